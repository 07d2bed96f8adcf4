#pragma once

// The data file's classes: the SQLite data file as the data-file class, the product mapper as the
// default mapper, the per-table key generator and the product schema. Called at start-up before
// any listener registers with the data file.
void RegisterDataFileUnits();
// Makes the information-type manager and registers it with the data file. Listeners hear of files
// in registration order: call this right after the calendar manager has registered.
void RegisterInfoTypeMgr();
// Program end: closes the open file (its listeners are told) and frees the data file, the key
// generator, the schema and the option stores.
void FinalizeDataFileUnits();
