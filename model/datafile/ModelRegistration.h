#pragma once

// Registers the classes of the information model with the program's registries and makes the
// objects that must exist from the start, in the start-up order (the data-file listeners hear in
// the order they register: calendar manager, information types, per-file options, ...). Called
// once at start-up and by tests.
void RegisterModelUnits();
// Program end: closes the open data file (its listeners are told) and frees what the
// registration made, in reverse order.
void FinalizeModelUnits();
