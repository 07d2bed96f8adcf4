#pragma once

#include "platform/db/DataSet.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

// One SQLCipher database file, its statements and its data sets.

class ESQLiteError : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
    // An error that SQLite reported: AMessage is the text for the user (SQLiteErrorText),
    // AOriginalText SQLite's own, kept for the log.
    ESQLiteError(const QString &AMessage, int AResultCode, const QString &AOriginalText);
    // SQLite's extended result code; 0 for errors of this layer's own.
    int ResultCode() const
    {
        return FResultCode;
    }
    QString OriginalText() const
    {
        return FOriginalText;
    }

private:
    int FResultCode = 0;
    QString FOriginalText;
};
// The file cannot be opened as a data file; Reason says why.
class ESQLiteInvalidFile : public ESQLiteError
{
public:
    enum TReason
    {
        irNotADataFile, // empty, a plain SQLite file, not a whole number of pages, not encrypted
        irMissing,
        irBrokenLink,   // a symbolic link whose target does not exist
        irNotAFile,     // a folder, a FIFO, a device
        irNoPermission, // this user may not read it (or write it, for a writable open)
        irCannotOpen    // any other failure of the system to open it
    };
    explicit ESQLiteInvalidFile(const QString &AMessage, TReason AReason = irNotADataFile)
        : ESQLiteError(AMessage), FReason(AReason)
    {
    }
    TReason Reason() const
    {
        return FReason;
    }

private:
    TReason FReason;
};
// The file is encrypted, but not with this key.
class ESQLiteInvalidPassword : public ESQLiteError
{
public:
    using ESQLiteError::ESQLiteError;
};
// Another program (or another open of this program) holds the file's lock.
class ESQLiteFileInUse : public ESQLiteError
{
public:
    using ESQLiteError::ESQLiteError;
};

// The user's text for an error SQLite reported on AFileName (empty: no file is named): full disk,
// read-only file, input/output error, busy, damaged file, refused data and the like each have a
// Chinese sentence of their own.
QString SQLiteErrorText(int AResultCode, const QString &AFileName);

enum class TOpenMode
{
    omReadOnly = 0,     // read-only; rows read once
    omDisconnected = 1, // editable, detached from the database
    omEditable = 2      // editable, attached: posts and deletes write through
};

class TSQLiteDatabase : public TDataSetProvider
{
public:
    enum TOpenFlag
    {
        ofCreate = 1,   // create the file when missing or empty (an existing file is opened as it is)
        ofReadOnly = 2, // open without writing
        ofNoLock = 4,   // do not take the advisory lock
        // A second connection of this process to a file that another one holds open: no advisory
        // lock and no check of the file's form, since opening and closing the file to check it
        // would drop the locks SQLite holds on it for the other connection.
        ofBeside = 8
    };

    TSQLiteDatabase();
    ~TSQLiteDatabase() override;

    // Opens with the passphrase (sqlite3_key with explicit length; SQLCipher 3 settings set
    // explicitly), foreign keys on, journal mode DELETE, the Jet-compatible functions registered,
    // and an advisory flock held on the file. Raises ESQLiteInvalidFile, ESQLiteInvalidPassword or
    // ESQLiteFileInUse; nothing stays open after a failure.
    void Open(const QString &AFileName, const QByteArray &APassphrase, int AFlags = 0);
    void Close(); // detaches every data set still alive; rolls back an open transaction
    bool IsOpen() const;
    bool IsReadOnly() const;
    QString FileName() const;
    // The key the connection was opened with, in the form further connections to the file open
    // with quickest (TKeyDerivation::RawKey, or the passphrase of a new file). A secret: kept in
    // memory only, forgotten on Close.
    QByteArray Key() const;
    sqlite3 *Handle() const;
    // Rows inserted, changed or deleted by every statement completed on the connection so far,
    // those of triggers included: equal counts before and after some work mean it wrote nothing.
    qint64 TotalChanges() const;
    // Tables whose rows do not count in DataChanges: what the program stores as it goes (a list's
    // layout), which no query result depends on. Names are compared regardless of letter case.
    void SetQuietTables(const QStringList &ANames);
    // A count that changes whenever a row of any other table is written, or rows change in a way
    // SQLite does not report row by row: equal values mean no data a query reads changed between.
    qint64 DataChanges() const;
    // One row written to a table other than the quiet ones.
    struct TRowWrite
    {
        qint64 Position; // the WritePosition the write made
        QByteArray Table;
        qint64 RowId;
        bool Deleted; // else inserted or updated
    };
    // A position that grows with every row written to a table other than the quiet ones, and
    // whenever rows are seen to have changed in a way SQLite does not report row by row.
    qint64 WritePosition() const;
    // The rows written since APosition (a WritePosition of this open), oldest first, rolled back
    // ones too. False when that is not known: many thousands of rows were written since, or rows
    // changed in a way SQLite does not report row by row.
    bool RowsWrittenSince(qint64 APosition, std::vector<TRowWrite> &AWrites) const;

    // Runs exactly one statement (a text holding a second statement is refused with ESQLiteError)
    // and returns the number of rows changed.
    int ExecSQL(const QString &ASQL);
    // The same with bound parameters (?1, ?2, ... or ?).
    int ExecSQL(const QString &ASQL, const QVariantList &AParams);
    // The same for a statement run many times (a bulk insert): it stays prepared until Close.
    int ExecPrepared(const QString &ASQL, const QVariantList &AParams);

    // Runs a query into a new data set. Field types come from the declared column types.
    std::unique_ptr<TDataSet> OpenQuery(const QString &ASQL, TOpenMode AMode);
    std::unique_ptr<TDataSet> OpenQuery(const QString &ASQL, const QVariantList &AParams, TOpenMode AMode);
    // The rows of ATable that ARest selects ("WHERE ... ORDER BY ...", may be empty), read with only
    // the columns AColumns and the table's key: a list showing a few columns of a wide table. The
    // data set has every column of the table, the key and AColumns first, the others after them in
    // the table's order; their values are read by key when one of them is first needed (see
    // TDataSet::SetPartialRows), so every reader sees whole rows. Names that are no columns of the
    // table are left out; a table without a key of one column is read whole. Requery keeps the form.
    std::unique_ptr<TDataSet> OpenColumns(const QString &ATable, const QStringList &AColumns, const QString &ARest,
                                          const QVariantList &AParams, TOpenMode AMode);
    // Runs APart(connection, i) for every i below ACount, each on a connection of its own to the
    // same file (TSQLiteBackgroundReader::TParts::Run).
    using TPartRunner =
        std::function<void(int ACount, const std::function<void(TSQLiteDatabase &ADatabase, int APart)> &APart)>;
    // OpenColumns of the rows AWhere selects (may be empty: all), a large table read in up to
    // AParts ranges of its rows side by side, each by ARun on a connection of its own; the rows
    // come in the order and with the values one read gives, and the data set is this connection's
    // as if it had read them.
    std::unique_ptr<TDataSet> OpenColumnsInParts(const QString &ATable, const QStringList &AColumns,
                                                 const QString &AWhere, const QVariantList &AParams, TOpenMode AMode,
                                                 int AParts, const TPartRunner &ARun);
    // Takes a data set that another connection to the same file read (a reader in another thread,
    // see SQLiteBackgroundReader.h) as if this one had read it with AMode: values its rows still
    // miss are read here from now on, and an attached mode writes its posts and deletes here.
    void Adopt(TDataSet *ADataSet, TOpenMode AMode);
    // Re-runs a data set's query (ASQL empty: its own command text) into the same data set,
    // keeping its open mode; controls are told once.
    void Requery(TDataSet *ADataSet, const QString &ASQL = QString());
    // An empty in-memory data set with a table's columns (the table must exist).
    std::unique_ptr<TDataSet> CreateTableStructure(const QString &ATableName);

    // A single value (first column of the first row; Null when there is no row).
    QVariant SelectValue(const QString &ASQL, const QVariantList &AParams = {});

    // Transactions. A rollback restores every row that attached data sets posted or deleted since
    // the transaction began (values, original values and whether the database holds them), so a
    // save retried after a failed transaction writes its changes again. A transaction begun inside
    // another is a savepoint, opened at its first write; a level whose only write is one row
    // inserted by an attached data set (its key known, its table without triggers) needs none: its
    // rollback deletes that row again.
    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // 0 outside a transaction, 1 in the transaction, deeper levels for nested ones.
    int TransactionLevel() const;

    // Column and key information of a table (cached; emptied on Close).
    QList<TFieldDef> TableColumns(const QString &ATableName);
    bool TableExists(const QString &ATableName);

    // Writes a complete copy of the database to AFileName encrypted with APassphrase
    // (sqlcipher_export into an attached database). The target must not exist.
    void ExportTo(const QString &AFileName, const QByteArray &APassphrase);

    // Every statement that reaches SQLite, with its bound values expanded (tests watch it).
    void SetTraceCallback(std::function<void(const QString &)> ACallback);

    // Whether the file looks like a data file of ours before any key is tried: exists, is a
    // readable regular file, not empty, not a plain SQLite file, a whole number of pages, and its
    // first page looks encrypted (random bytes). Raises ESQLiteInvalidFile with the reason otherwise.
    static void CheckFileFormat(const QString &AFileName);

    // TDataSetProvider
    void ApplyInsert(TDataSet *ADataSet, const QVector<QVariant> &AValues) override;
    void ApplyUpdate(TDataSet *ADataSet, const QVector<QVariant> &AOriginal, const QVector<QVariant> &AValues,
                     const QList<int> &AChanged) override;
    void ApplyDelete(TDataSet *ADataSet, const QVector<QVariant> &AOriginal) override;
    void RowChanging(TDataSet *ADataSet, const TDataSet::TRowSnapshot &ABefore) override;
    void DataSetDestroyed(TDataSet *ADataSet) override;
    void DataSetAttached(TDataSet *ADataSet) override;

private:
    // ExportTo for a read-only connection: SQLite's backup into a new keyed database.
    void BackupTo(const QString &AFileName, const QByteArray &APassphrase);
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};

// The functions every connection registers, available to other SQLite handles too (the data
// set's filter evaluation uses them on a private in-memory database):
//   like(pattern, text[, escape])  Jet's LIKE: %, _ and [..] (a literal character or a class,
//                                  [!..] negated), letter case ignored for all of Unicode
//   Year(d), Month(d), Day(d), Hour(d), Minute(d), Second(d), DateValue(d), DatePart(interval, d)
//                                  on the stored text form 'YYYY-MM-DD HH:MM:SS'
void RegisterJetFunctions(sqlite3 *AHandle);

// Jet LIKE matching, as the registered like() does it.
bool JetLikeMatch(const QString &APattern, const QString &AText);

// The stored text form of a date-time ('YYYY-MM-DD HH:MM:SS', rounded to the second) and back.
QString DateTimeToStoredText(TDateTime AValue);
bool StoredTextToDateTime(const QString &AText, TDateTime &AValue);
