#pragma once

#include "shell/importexport/ImportResult.h"

#include <QString>

#include <exception>
#include <vector>

class TkqSQLiteConnection;
class TDataSet;

// Writes the imported records into their table and links each to the folder, inside one
// transaction that the writer begins when it is made and rolls back when it goes without Commit.
// Records are written in savepoints of up to BatchSize records. A savepoint per record made SQLite
// copy every page a record touched (encrypted, as the whole data file is) and took most of the
// import's time. A record that fails after it wrote something has its batch rolled back and the
// batch's earlier records written again, so that it still fails alone.
class TImportBatchWriter
{
public:
    static constexpr int BatchSize = 256;

    TImportBatchWriter(TkqSQLiteConnection *AConnection, TDataSet *ARow, const QString &ATable, int AInfoTypeID,
                       int AFolderID, TImportResult &AResult);
    ~TImportBatchWriter();
    TImportBatchWriter(const TImportBatchWriter &) = delete;
    TImportBatchWriter &operator=(const TImportBatchWriter &) = delete;

    // Before a record is built: opens the savepoint of a new batch when none is open (true then).
    bool BeginRecord();
    // Writes the record built and counts it as imported.
    void Write(TImportedRow &&ARecord);
    // The record of that line failed: counted with the reason; what it wrote is undone.
    void Fail(int ALine, const std::exception &AError);
    // Commits the batch once it holds BatchSize records.
    void CommitIfFull();
    void CommitBatch();
    // Commits the import's transaction.
    void Commit();

private:
    void WriteRow(const TImportedRow &ARecord);
    void AddFailure(int ALine, const std::exception &AError);
    void RedoBatch();

    TkqSQLiteConnection *FConnection;
    TImportResult &FResult;
    int FInfoTypeID;
    int FFolderID;
    QString FInsertSQL;
    QString FLinkSQL;
    std::vector<TImportedRow> FBatch;
    int FBaseLevel = 0;
    qint64 FChangesBefore = 0;
    bool FWrote = false;
    bool FFinished = false;
};
