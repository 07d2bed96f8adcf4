/*
 * Writes imported records through nested transactions on one connection: the constructor opens the
 * import's transaction, BeginRecord opens a batch savepoint inside it when none is open, Write
 * inserts the row and its folder link and keeps the record, and CommitBatch closes the savepoint.
 * Commit ends the import; without it, the destructor rolls back every level the writer opened.
 */
#include "shell/importexport/ImportBatchWriter.h"

#include "foundation/db/kqSQLiteDB.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLiteDatabase.h"
#include "platform/system/SysUtils.h"
#include "shell/importexport/ImportResult.h"

#include <QStringList>

TImportBatchWriter::TImportBatchWriter(TkqSQLiteConnection *AConnection, TDataSet *ARow, const QString &ATable,
                                       int AInfoTypeID, int AFolderID, TImportResult &AResult)
    : FConnection(AConnection), FResult(AResult), FInfoTypeID(AInfoTypeID), FFolderID(AFolderID)
{
    QStringList columns;
    QStringList params;
    for (int i = 0; i < ARow->FieldCount(); ++i)
    {
        columns << ARow->Fields(i)->FieldName();
        params << QStringLiteral("?%1").arg(i + 1);
    }
    FInsertSQL = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(ATable, columns.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
    FLinkSQL = QStringLiteral("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (?1, ?2, ?3)");
    FBatch.reserve(BatchSize);
    // FBaseLevel is the level before the import's transaction: with it at 0, the import's
    // transaction is level 1 and a batch savepoint is level 2.
    FBaseLevel = FConnection->GetTransactionLevel();
    FConnection->BeginTrans();
}

TImportBatchWriter::~TImportBatchWriter()
{
    if (!FFinished)
        while (FConnection->GetTransactionLevel() > FBaseLevel)
            FConnection->RollbackTrans();
}

bool TImportBatchWriter::BeginRecord()
{
    // No batch is open only when the level is exactly one above the base. The change counter taken
    // here lets Fail see whether a record that never reached Write still changed the database.
    const bool begin = FConnection->GetTransactionLevel() == FBaseLevel + 1;
    if (begin)
        FConnection->BeginTrans();
    FChangesBefore = FConnection->Database()->TotalChanges();
    FWrote = false;
    return begin;
}

void TImportBatchWriter::WriteRow(const TImportedRow &ARecord)
{
    FConnection->ExecPrepared(FInsertSQL, ARecord.Values);
    FConnection->ExecPrepared(FLinkSQL, {FInfoTypeID, ARecord.ID, FFolderID});
}

void TImportBatchWriter::Write(TImportedRow &&ARecord)
{
    // This is set before writing, so a record whose insert or link throws still has its batch
    // redone.
    FWrote = true;
    WriteRow(ARecord);
    FBatch.push_back(std::move(ARecord));
    ++FResult.Imported;
}

void TImportBatchWriter::AddFailure(int ALine, const std::exception &AError)
{
    ++FResult.Failed;
    const auto *error = dynamic_cast<const Exception *>(&AError);
    FResult.Failures.append(
        {ALine,
         QStringLiteral("第 %1 行：%2").arg(ALine).arg(error ? error->Message() : QStringLiteral("无法保存该记录。"))});
}

void TImportBatchWriter::Fail(int ALine, const std::exception &AError)
{
    if (FWrote || FConnection->Database()->TotalChanges() != FChangesBefore)
        RedoBatch();
    AddFailure(ALine, AError);
}

void TImportBatchWriter::CommitIfFull()
{
    if (int(FBatch.size()) >= BatchSize)
        CommitBatch();
}

void TImportBatchWriter::CommitBatch()
{
    if (FConnection->GetTransactionLevel() > FBaseLevel + 1)
        FConnection->CommitTrans();
    FBatch.clear();
}

void TImportBatchWriter::Commit()
{
    FConnection->CommitTrans();
    FFinished = true;
}

// The batch without the record that failed: rolled back, then its earlier records again, each in a
// savepoint of its own (a record refused now fails alone; nothing is known to cause it).
void TImportBatchWriter::RedoBatch()
{
    // Undoes the batch savepoint along with the failed record's changes, and a fresh savepoint is
    // opened for the replayed records.
    FConnection->RollbackTrans();
    std::vector<TImportedRow> earlier;
    earlier.swap(FBatch);
    FConnection->BeginTrans();
    for (TImportedRow &record : earlier)
    {
        FConnection->BeginTrans();
        try
        {
            WriteRow(record);
            FConnection->CommitTrans();
            FBatch.push_back(std::move(record));
        }
        catch (const EAbort &)
        {
            throw;
        }
        catch (const std::exception &AError)
        {
            FConnection->RollbackTrans();
            // The record was counted when it was first written, so dropping it now takes it off
            // Imported.
            --FResult.Imported;
            AddFailure(record.Line, AError);
        }
    }
}
