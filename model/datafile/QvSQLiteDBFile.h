#pragma once

#include "model/datafile/QvDBFileBase.h"

// The data file as an encrypted SQLite (SQLCipher) database.
class TQvSQLiteDBFile : public TQvDBFileBase
{
public:
    // The statements that build the tables of an empty data file, in creation order.
    static const QStringList &TableStatements();
    // The indexes on the columns that refer to other rows, made after the tables. Each is made
    // only where it is missing, so the same statements complete a file made without them.
    static const QStringList &IndexStatements();

    void CheckFile(const QString &AFileName) override;

protected:
    std::unique_ptr<TkqConnectionBase> CreateDatabase(const QString &AFileName, const QString &AUserPassword) override;
    void CreateTables(TkqConnectionBase *AConnection) override;
    // Makes the indexes a file made without them lacks (IndexStatements).
    bool CompleteSchema(TkqConnectionBase *AConnection) override;
    // The upkeep mark is the database's user version.
    int ReadUpkeepMark(TkqConnectionBase *AConnection) override;
    void WriteUpkeepMark(TkqConnectionBase *AConnection, int AMark) override;
    std::unique_ptr<TkqConnectionBase> NewConnection() override;
    std::unique_ptr<TkqConnectionBase> NewReadOnlyConnection() override;
    std::unique_ptr<TkqConnectionBase> NewUnlockedConnection() override;
    QByteArray DerivedKey(TkqConnectionBase *AConnection) const override;
    // Kept at the length the password dialogs have always allowed (16 characters after the prefix).
    int GetMaxPasswordLength() const override
    {
        return 20;
    }
    void ExportDatabase(TkqConnectionBase *AConnection, const QString &AFileName,
                        const QString &ADatabasePassword) override;
    bool CanWrite(TkqConnectionBase *AConnection) const override;
    // Every write needs a journal beside the file: in a folder that became read-only while the
    // file was open, the flag goes in with the journal kept in memory.
    void MarkClosedNormally(TkqConnectionBase *AConnection) override;
};
