#pragma once

#include "platform/db/SQLiteBackgroundReader.h"
#include "platform/db/SQLiteDatabase.h"
#include "foundation/db/kqDB.h"

#include <functional>

// The connection on one encrypted SQLite (SQLCipher) data file. A failed open becomes exactly one
// of the database exceptions: the invalid-password one or the invalid-format one.
class TkqSQLiteConnection : public TkqConnectionBase
{
public:
    TkqSQLiteConnection();
    ~TkqSQLiteConnection() override;

    TSQLiteDatabase *Database() const
    {
        return FDatabase.get();
    }
    QString FileName() const;
    // Opening read-only (a file the user may not write); set before Open.
    void SetReadOnly(bool AValue)
    {
        FReadOnly = AValue;
    }
    bool ReadOnly() const
    {
        return FReadOnly;
    }
    // Opening without the advisory lock, for a file whose lock the caller holds itself (a copy
    // being written); set before Open.
    void SetNoLock(bool AValue)
    {
        FNoLock = AValue;
    }

    void BeginTrans() override;
    void CommitTrans() override;
    void RollbackTrans() override;
    bool InTransaction() const override;
    int GetTransactionLevel() const override;

    IDataSetSourcePtr OpenReadOnly(const QString &ASQL) override;
    IDataSetSourcePtr OpenDisconnected(const QString &ASQL) override;
    IDataSetSourcePtr OpenEditable(const QString &ASQL) override;
    IDataSetSourcePtr OpenColumns(const QString &ATable, const QStringList &AColumns, const QString &ARest,
                                  quint8 AMode) override;
    // Read on a second connection to the file in a thread of its own (TSQLiteBackgroundReader),
    // opened with the key kept in memory by PrepareBackgroundReads or the first such read; the
    // rows are taken over by this connection. Read here at once inside a transaction, and again
    // here when anything was written on this connection since the read began (the read may not
    // have seen it).
    IkqPendingRowsPtr OpenColumnsInBackground(const QString &ATable, const QStringList &AColumns, const QString &AWhere,
                                              quint8 AMode, const QString &AOrderBy, const QStringList &AFolded,
                                              std::function<void()> ADone) override;
    IkqPendingRowsPtr OpenQueryInBackground(const QString &ASQL, quint8 AMode, std::function<void()> ADone) override;
    // Makes the reader, whose connections open meanwhile in its threads (deriving their keys).
    void PrepareBackgroundReads() override;
    qint64 ChangeCount() const override;
    qint64 WritePosition() const override;
    bool RowsWrittenSince(qint64 APosition, std::vector<TkqRowWrite> &AWrites) const override;
    void SetQuietTables(const QStringList &ANames) override;
    // The reader OpenColumnsInBackground reads with, made at first use (the file must be open).
    TSQLiteBackgroundReader *BackgroundReader();
    int ExecSQL(const QString &ASQL) override;
    // Bound parameters, for values that come from users or files.
    int ExecSQL(const QString &ASQL, const QVariantList &AParams) override;
    // The same for a statement run many times: prepared once, kept while the file is open.
    int ExecPrepared(const QString &ASQL, const QVariantList &AParams);
    IDataSetSourcePtr OpenQuery(const QString &ASQL, const QVariantList &AParams, quint8 AMode);
    using TkqConnectionBase::OpenQuery;

    bool IsConnectedDataSet(TDataSet *ADataSet) const override;
    void Requery(const IDataSetSourcePtr &ASource, const QString &ASQL) override;
    void ApplySort(const IDataSetSourcePtr &ASource, const QString &AOrderBy, bool ARequery) override;

    // 'YYYY-MM-DD HH:MM:SS', the form in which the data file stores date-times.
    QString DateTimeToSQL(TDateTime AValue) const override;

    // Raises what an open would raise for a file that cannot be a data file whatever the key:
    // EkqDBCannotOpenFile (missing, not a file, not readable) or EkqDBInvalidFileFormat.
    static void CheckFile(const QString &AFileName);

    // The UTF-8 bytes of a password as the file's key.
    static QByteArray PassphraseOf(const QString &APassword);

protected:
    std::unique_ptr<TDataSet> CreateTableDataSet(const QString &ATable, bool AEditable) override;
    std::unique_ptr<TDataSet> CreateDataSetFromStructure(TDataSet *AStructure) override;
    void DoOpen(const QString &AFileName, const QString &APassword) override;
    void DoClose() override;
    bool DoGetConnected() const override;

private:
    // Open, outside a transaction, with the key known, and reading in the background switched on.
    bool CanReadInBackground() const;

    std::unique_ptr<TSQLiteDatabase> FDatabase;
    bool FReadOnly = false;
    bool FNoLock = false;
    // The key of the open file as derived (TSQLiteDatabase::Key), for the background reader's
    // connections; never stored anywhere.
    QByteArray FPassphrase;
    std::unique_ptr<TSQLiteBackgroundReader> FReader;
};
