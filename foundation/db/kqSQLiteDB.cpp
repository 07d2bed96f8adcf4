/*
 * Implements the database connection over an SQLite database object. It opens the file with a
 * passphrase and turns open failures into the connection's exception types, and it also handles
 * transactions, queries in three open modes, and change tracking. The key derived at open is kept
 * in FPassphrase, so a background reader created on demand can open its own connections to the
 * same file. Background reads hand back TBackgroundRows, which give up the rows read elsewhere
 * only when this connection wrote nothing since the read began, and otherwise read the rows again
 * here. The reader is always dropped and the key bytes zeroed before the database closes.
 */
#include "foundation/db/kqSQLiteDB.h"

#include "foundation/db/kqDB.h"

#include "foundation/core/kqMessages.h"
#include "platform/system/ScopeExit.h"

#include <exception>

// The database object exists from construction on, though it is not open, so every method can use
// FDatabase without a null check.
TkqSQLiteConnection::TkqSQLiteConnection() : FDatabase(std::make_unique<TSQLiteDatabase>())
{
}

TkqSQLiteConnection::~TkqSQLiteConnection()
{
    // Kept lists hold data sets attached to the database: they go while it is there.
    DropKeptRows();
    // Cached table structures are released while the database is still there.
    ClearStructureCache();
    FReader.reset();
    // The key bytes are overwritten before the buffer is released.
    FPassphrase.fill('\0');
    FDatabase->Close();
}

QString TkqSQLiteConnection::FileName() const
{
    return FDatabase->FileName();
}

QByteArray TkqSQLiteConnection::PassphraseOf(const QString &APassword)
{
    // The passphrase is the UTF-8 bytes of the password.
    return APassword.toUtf8();
}

namespace
{
// The open errors of the database as the connection's: a wrong key, a file in use, a file of
// another kind, a file that cannot be read at all.
[[noreturn]] void RaiseOpenError(std::exception_ptr AError)
{
    try
    {
        // Rethrowing lets the catch clauses below pick the translation by exception type; they are
        // tried in order and the first match wins.
        std::rethrow_exception(AError);
    }
    catch (const ESQLiteInvalidPassword &)
    {
        throw EkqDBInvalidPassword(SkqPasswordInvalid());
    }
    catch (const ESQLiteFileInUse &E)
    {
        throw EkqDBFileInUse(E.Message());
    }
    catch (const ESQLiteInvalidFile &E)
    {
        // Only the not-a-data-file reason counts as a wrong format; any other reason reports as a
        // file that cannot be opened, with the database's message.
        if (E.Reason() == ESQLiteInvalidFile::irNotADataFile)
            throw EkqDBInvalidFileFormat(SkqFileFormatInvalid());
        throw EkqDBCannotOpenFile(E.Message());
    }
    catch (const ESQLiteError &E)
    {
        // SQLite failed on a file of the right form: a damaged page, an input/output error.
        if (E.ResultCode() != 0)
            throw EkqDBCannotOpenFile(E.Message());
        // A zero result code means SQLite reported no failure of its own, so the file is treated
        // as a wrong format.
        throw EkqDBInvalidFileFormat(SkqFileFormatInvalid());
    }
    catch (const EDatabaseError &)
    {
        // Any other database error during open counts as a wrong file format.
        throw EkqDBInvalidFileFormat(SkqFileFormatInvalid());
    }
}
} // namespace

void TkqSQLiteConnection::CheckFile(const QString &AFileName)
{
    try
    {
        // Checks the format of a file without opening this connection; only database errors are
        // translated, and other exceptions pass through unchanged.
        TSQLiteDatabase::CheckFileFormat(AFileName);
    }
    catch (const EDatabaseError &)
    {
        RaiseOpenError(std::current_exception());
    }
}

void TkqSQLiteConnection::DoOpen(const QString &AFileName, const QString &APassword)
{
    // The earlier reader and key are dropped first, so a failed open leaves neither behind and
    // background reads stay off.
    FReader.reset();
    FPassphrase.fill('\0');
    FPassphrase.clear();
    try
    {
        // The read-only and no-lock settings are combined into the open flags.
        FDatabase->Open(AFileName, PassphraseOf(APassword),
                        (FReadOnly ? TSQLiteDatabase::ofReadOnly : 0) | (FNoLock ? TSQLiteDatabase::ofNoLock : 0));
    }
    catch (const EDatabaseError &)
    {
        RaiseOpenError(std::current_exception());
    }
    // An open call that returned without throwing but left the database closed is reported as a
    // wrong format.
    if (!FDatabase->IsOpen())
        throw EkqDBInvalidFileFormat(SkqFileFormatInvalid());
    // The key derived already: the reader's connections open without deriving it again.
    FPassphrase = FDatabase->Key();
}

// Unlike the destructor, this keeps the database object for a later open.
void TkqSQLiteConnection::DoClose()
{
    // The reader's reads stop and its connection closes before this one lets go of the file.
    FReader.reset();
    FPassphrase.fill('\0');
    FPassphrase.clear();
    FDatabase->Close();
}

bool TkqSQLiteConnection::DoGetConnected() const
{
    return FDatabase->IsOpen();
}

void TkqSQLiteConnection::BeginTrans()
{
    FDatabase->BeginTransaction();
}

void TkqSQLiteConnection::CommitTrans()
{
    FDatabase->Commit();
    // Only the commit that ends the outermost transaction triggers the hook: a commit from level 2
    // to 1 does not, and a commit from 1 to 0 does.
    if (!FDatabase->InTransaction())
        AfterOutermostCommit();
}

void TkqSQLiteConnection::RollbackTrans()
{
    // The level is read before the rollback changes it, so AfterRollback learns which level was
    // undone.
    const int level = FDatabase->TransactionLevel();
    FDatabase->Rollback();
    AfterRollback(level);
}

int TkqSQLiteConnection::GetTransactionLevel() const
{
    return FDatabase->TransactionLevel();
}

bool TkqSQLiteConnection::InTransaction() const
{
    return FDatabase->InTransaction();
}

IDataSetSourcePtr TkqSQLiteConnection::OpenReadOnly(const QString &ASQL)
{
    return TDataSetSource::Wrap(FDatabase->OpenQuery(ASQL, TOpenMode::omReadOnly));
}

IDataSetSourcePtr TkqSQLiteConnection::OpenDisconnected(const QString &ASQL)
{
    return TDataSetSource::Wrap(FDatabase->OpenQuery(ASQL, TOpenMode::omDisconnected));
}

IDataSetSourcePtr TkqSQLiteConnection::OpenEditable(const QString &ASQL)
{
    return TDataSetSource::Wrap(FDatabase->OpenQuery(ASQL, TOpenMode::omEditable));
}

IDataSetSourcePtr TkqSQLiteConnection::OpenColumns(const QString &ATable, const QStringList &AColumns,
                                                   const QString &ARest, quint8 AMode)
{
    // Modes 0 to 2 map directly onto TOpenMode.
    KQ_ASSERT(AMode <= 2);
    return TDataSetSource::Wrap(
        FDatabase->OpenColumns(ATable, AColumns, ARest, QVariantList(), static_cast<TOpenMode>(AMode)));
}

namespace
{
// Rows read by the background reader, taken over by the connection; read again there when they
// may be out of date.
class TBackgroundRows : public IkqPendingRows
{
public:
    using TReadHere = std::function<IDataSetSourcePtr()>;
    // The change count and file name are taken when the rows are created, before the read starts,
    // so Take can tell whether anything was written meanwhile.
    TBackgroundRows(TkqSQLiteConnection *AConnection, quint8 AMode, TReadHere AReadHere)
        : FConnection(AConnection), FMode(AMode), FReadHere(std::move(AReadHere)),
          FChanges(AConnection->Database()->TotalChanges()), FFileName(AConnection->Database()->FileName())
    {
    }
    template <class TJob> void Start(TJob AJob, std::function<void()> ADone)
    {
        // The reader calls ADone when the read completes.
        FRead = FConnection->BackgroundReader()->Start(std::move(AJob), std::move(ADone));
    }
    ~TBackgroundRows() override
    {
        // Rows dropped without being taken stop their read.
        if (FRead)
            FRead->Cancel();
    }
    bool IsDone() const override
    {
        // Rows that were taken or cancelled count as done.
        return !FRead || FRead->IsDone();
    }
    IDataSetSourcePtr Take() override
    {
        // Rows can be taken only once.
        if (!FRead)
            throw EDatabaseError(QStringLiteral("The rows were taken already"));
        // Moving the read out empties FRead, so a second Take throws and the destructor does not
        // cancel the read.
        const std::shared_ptr<TSQLiteBackgroundReader::TRead> read = std::move(FRead);
        TSQLiteDatabase *database = FConnection->Database();
        // Whatever this connection wrote since the read began, committed or not, the read may not
        // have seen: the rows are read again here.
        if (database->IsOpen() && !database->InTransaction() && database->FileName() == FFileName &&
            database->TotalChanges() == FChanges)
        {
            std::unique_ptr<TDataSet> dataSet;
            try
            {
                // A failed read is not reported from here.
                dataSet = read->Take();
            }
            catch (...)
            {
                // Read again below, where an error reaches the user as any read's would.
            }
            if (dataSet)
            {
                // The background read was disconnected; adoption attaches it to this database in
                // the mode the caller asked for.
                database->Adopt(dataSet.get(), static_cast<TOpenMode>(FMode));
                return TDataSetSource::Wrap(std::move(dataSet));
            }
        }
        else
            read->Cancel();
        // Reached when the file changed, a transaction is open, something was written, or the
        // background read failed; the rows are then read on this connection.
        return FReadHere();
    }
    void Cancel() override
    {
        // After this, IsDone is true and Take throws.
        if (FRead)
            FRead->Cancel();
        FRead.reset();
    }

private:
    TkqSQLiteConnection *FConnection;
    quint8 FMode;
    TReadHere FReadHere;
    qint64 FChanges;
    QString FFileName;
    std::shared_ptr<TSQLiteBackgroundReader::TRead> FRead;
};
} // namespace

bool TkqSQLiteConnection::CanReadInBackground() const
{
    // A transaction must not be open, and the key must be present because the reader's connections
    // open with it.
    return TSQLiteBackgroundReader::Enabled() && FDatabase->IsOpen() && !FDatabase->InTransaction() &&
           !FPassphrase.isEmpty();
}

IkqPendingRowsPtr TkqSQLiteConnection::OpenColumnsInBackground(const QString &ATable, const QStringList &AColumns,
                                                               const QString &AWhere, quint8 AMode,
                                                               const QString &AOrderBy, const QStringList &AFolded,
                                                               std::function<void()> ADone)
{
    KQ_ASSERT(AMode <= 2);
    // Without background reads, the base implementation serves the request.
    if (!CanReadInBackground())
        return TkqConnectionBase::OpenColumnsInBackground(ATable, AColumns, AWhere, AMode, AOrderBy, AFolded,
                                                          std::move(ADone));
    // The read-here path produces the same end state as the background one: the full WHERE clause,
    // an in-memory sort, folded texts and the first row current.
    auto rows =
        std::make_shared<TBackgroundRows>(this, AMode, [this, ATable, AColumns, AWhere, AMode, AOrderBy, AFolded] {
            const IDataSetSourcePtr source = OpenColumns(ATable, AColumns, WhereClause(AWhere), AMode);
            if (!AOrderBy.trimmed().isEmpty())
                ApplySort(source, AOrderBy, false);
            source->GetDataSet()->FoldTexts(AFolded);
            source->GetDataSet()->First();
            return source;
        });
    // The background data set sorts in memory, so it takes the order text without its ORDER BY.
    const QString sort = TDataSetSortInfo::StripOrderBy(AOrderBy).trimmed();
    rows->Start(
        [ATable, AColumns, AWhere, sort, AFolded](TSQLiteDatabase &ADatabase,
                                                  const TSQLiteBackgroundReader::TParts &AParts) {
            // A large table is read in parts side by side.
            std::unique_ptr<TDataSet> dataSet = ADatabase.OpenColumnsInParts(
                ATable, AColumns, AWhere, QVariantList(), TOpenMode::omDisconnected, AParts.Count(),
                [&AParts](int ACount, const std::function<void(TSQLiteDatabase &, int)> &APart) {
                    // Each part is handed to the reader, which runs the parts side by side.
                    AParts.Run(ACount, APart);
                });
            if (!sort.isEmpty())
                dataSet->SetSort(sort);
            // What a locate or quick filter searches, ready for the first one.
            dataSet->FoldTexts(AFolded);
            // On the first row shown, as a list starts: the row the data set completes first.
            dataSet->First();
            return dataSet;
        },
        std::move(ADone));
    // The caller takes the rows once IsDone is true, or cancels them.
    return rows;
}

IkqPendingRowsPtr TkqSQLiteConnection::OpenQueryInBackground(const QString &ASQL, quint8 AMode,
                                                             std::function<void()> ADone)
{
    KQ_ASSERT(AMode <= 2);
    if (!CanReadInBackground())
        return TkqConnectionBase::OpenQueryInBackground(ASQL, AMode, std::move(ADone));
    auto rows = std::make_shared<TBackgroundRows>(
        this, AMode, [this, ASQL, AMode] { return TkqConnectionBase::OpenQuery(ASQL, AMode); });
    // The read is always disconnected; the requested mode is applied when Take adopts the data
    // set.
    rows->Start([ASQL](TSQLiteDatabase &ADatabase) { return ADatabase.OpenQuery(ASQL, TOpenMode::omDisconnected); },
                std::move(ADone));
    return rows;
}

qint64 TkqSQLiteConnection::ChangeCount() const
{
    // Gives -1 while the database is closed.
    return FDatabase->IsOpen() ? FDatabase->DataChanges() : -1;
}

qint64 TkqSQLiteConnection::WritePosition() const
{
    return FDatabase->IsOpen() ? FDatabase->WritePosition() : -1;
}

bool TkqSQLiteConnection::RowsWrittenSince(qint64 APosition, std::vector<TkqRowWrite> &AWrites) const
{
    // AWrites is cleared first, so a false result leaves it empty.
    AWrites.clear();
    std::vector<TSQLiteDatabase::TRowWrite> writes;
    if (!FDatabase->IsOpen() || !FDatabase->RowsWrittenSince(APosition, writes))
        return false;
    AWrites.reserve(writes.size());
    for (const TSQLiteDatabase::TRowWrite &write : writes)
        AWrites.push_back({write.Position, QString::fromUtf8(write.Table), write.RowId, write.Deleted});
    return true;
}

void TkqSQLiteConnection::SetQuietTables(const QStringList &ANames)
{
    FDatabase->SetQuietTables(ANames);
}

void TkqSQLiteConnection::PrepareBackgroundReads()
{
    // Creates the reader ahead of the first background read, but only when background reads are
    // possible.
    if (CanReadInBackground())
        BackgroundReader();
}

TSQLiteBackgroundReader *TkqSQLiteConnection::BackgroundReader()
{
    KQ_ASSERT(FDatabase->IsOpen());
    // The reader is replaced when there is none, when it reads another file, or when its
    // passphrase no longer matches, as after opening a different file.
    if (!FReader || FReader->FileName() != FDatabase->FileName() || !FReader->HasPassphrase(FPassphrase))
        FReader = std::make_unique<TSQLiteBackgroundReader>(FDatabase->FileName(), FPassphrase);
    return FReader.get();
}

IDataSetSourcePtr TkqSQLiteConnection::OpenQuery(const QString &ASQL, const QVariantList &AParams, quint8 AMode)
{
    KQ_ASSERT(AMode <= 2);
    // Parameters are passed with the query text rather than written into it.
    return TDataSetSource::Wrap(FDatabase->OpenQuery(ASQL, AParams, static_cast<TOpenMode>(AMode)));
}

int TkqSQLiteConnection::ExecSQL(const QString &ASQL)
{
    return FDatabase->ExecSQL(ASQL);
}

int TkqSQLiteConnection::ExecSQL(const QString &ASQL, const QVariantList &AParams)
{
    return FDatabase->ExecSQL(ASQL, AParams);
}

int TkqSQLiteConnection::ExecPrepared(const QString &ASQL, const QVariantList &AParams)
{
    return FDatabase->ExecPrepared(ASQL, AParams);
}

bool TkqSQLiteConnection::IsConnectedDataSet(TDataSet *ADataSet) const
{
    KQ_ASSERT(ADataSet != nullptr);
    // Rows read through another connection (the file that a save as copies) are not this one's.
    return ADataSet->IsAttached() && ADataSet->Provider() == FDatabase.get();
}

void TkqSQLiteConnection::Requery(const IDataSetSourcePtr &ASource, const QString &ASQL)
{
    KQ_ASSERT(ASource != nullptr);
    TDataSet *dataSet = ASource->GetDataSet();
    // Controls stay disabled during the requery; the scope guard re-enables them even if Requery
    // throws.
    dataSet->DisableControls();
    const TScopeExit cleanup([&] { dataSet->EnableControls(); });
    FDatabase->Requery(dataSet, ASQL);
}

void TkqSQLiteConnection::ApplySort(const IDataSetSourcePtr &ASource, const QString &AOrderBy, bool ARequery)
{
    KQ_ASSERT(ASource != nullptr);
    TDataSet *dataSet = ASource->GetDataSet();
    // With a requery, the ORDER BY in the command text is replaced and the rows are read again;
    // without one, the rows are sorted in memory.
    if (ARequery)
        Requery(ASource, TDataSetSortInfo::ReplaceOrderBy(dataSet->CommandText(), AOrderBy));
    else
        dataSet->SetSort(TDataSetSortInfo::StripOrderBy(AOrderBy));
}

QString TkqSQLiteConnection::DateTimeToSQL(TDateTime AValue) const
{
    // Dates reach SQL as quoted text in the same form used to store them, so date conditions
    // compare against the stored text.
    return StrToSQL(DateTimeToStoredText(AValue));
}

std::unique_ptr<TDataSet> TkqSQLiteConnection::CreateTableDataSet(const QString &ATable, bool AEditable)
{
    // A read-only data set takes its structure straight from the database.
    if (!AEditable)
        return FDatabase->CreateTableStructure(ATable);
    // Every new record asks for an empty row of its table: build it from the cached structure
    // rather than preparing a query each time.
    std::unique_ptr<TDataSet> dataSet = CreateDataSetFromStructure(GetTableStructure(ATable));
    // Attaching the editable data set to this database is what makes IsConnectedDataSet true for
    // it.
    dataSet->AttachProvider(FDatabase.get());
    return dataSet;
}

std::unique_ptr<TDataSet> TkqSQLiteConnection::CreateDataSetFromStructure(TDataSet *AStructure)
{
    KQ_ASSERT(AStructure != nullptr);
    auto dataSet = std::make_unique<TDataSet>();
    // Only field definitions and command text are copied, never rows, which gives a new record its
    // empty row.
    dataSet->SetFieldDefsFrom(*AStructure);
    dataSet->SetCommandText(AStructure->CommandText());
    return dataSet;
}
