#include "platform/db/SQLiteDatabase.h"

#include "platform/db/KeyDerivation.h"
#include "platform/db/SQLiteValues.h"
#include "platform/system/ScopeExit.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <array>
#include <iterator>
#include <type_traits>
#include <cerrno>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kq_sqlite;

namespace
{
// SQLCipher 3's settings, set explicitly so that a later SQLCipher (whose defaults differ) reads
// the file the same way; the key derivation's cost is the program's own unless the test support
// lowered it (KeyDerivation.h). ASchema names an attached database ("kq_export."), or is empty.
QByteArray CipherSettings(int AIterations, const QByteArray &ASchema = QByteArray())
{
    return "PRAGMA " + ASchema + "kdf_iter = " + QByteArray::number(AIterations) + "; PRAGMA " + ASchema +
           "cipher_page_size = 1024; PRAGMA " + ASchema + "cipher_use_hmac = ON;";
}
constexpr qint64 PageSize = 1024;
// A table read in parts (OpenColumnsInParts) has at least this many rows per part.
constexpr qint64 MinRowsPerPart = 10000;
constexpr qint64 MaxKeySpan = qint64(1) << 40;
const char ExportSchema[] = "kq_export";

// What the user reads of an error: a sentence of ours, except for a trigger of the file that refused
// the change, whose own words (RAISE) are written for the user.
QString UserErrorText(int ACode, const QString &AFileName, const QString &AOriginal)
{
    if (ACode == SQLITE_CONSTRAINT_TRIGGER && !AOriginal.isEmpty())
        return AOriginal;
    return SQLiteErrorText(ACode, AFileName);
}

// An error SQLite reported on ADb: the user reads a sentence of ours, the log keeps SQLite's text
// (never a statement, which may hold what the user typed).
[[noreturn]] void ThrowSQLiteError(sqlite3 *ADb, const QString &AFileName, int AResultCode = 0)
{
    const int code = ADb ? sqlite3_extended_errcode(ADb) : AResultCode;
    const QString original = ADb ? QString::fromUtf8(sqlite3_errmsg(ADb)) : QString::fromUtf8(sqlite3_errstr(code));
    qWarning().noquote() << QStringLiteral("SQLite error %1 on \"%2\": %3").arg(code).arg(AFileName, original);
    throw ESQLiteError(UserErrorText(code, AFileName, original), code, original);
}

// The system's error of a failed open(2) on a data file, as the reason and the user's text.
[[noreturn]] void ThrowOpenError(const QString &AFileName, int AErrno, bool AWriting)
{
    qWarning().noquote()
        << QStringLiteral("Cannot open \"%1\": %2").arg(AFileName, QString::fromLocal8Bit(std::strerror(AErrno)));
    switch (AErrno)
    {
    case ENOENT:
        throw ESQLiteInvalidFile(QStringLiteral("文件 %1 不存在。").arg(AFileName), ESQLiteInvalidFile::irMissing);
    case EACCES:
    case EPERM:
        throw ESQLiteInvalidFile(
            (AWriting ? QStringLiteral("没有写入文件 %1 的权限。") : QStringLiteral("没有读取文件 %1 的权限。"))
                .arg(AFileName),
            ESQLiteInvalidFile::irNoPermission);
    case EROFS:
        throw ESQLiteInvalidFile(QStringLiteral("文件 %1 所在的磁盘是只读的，不能写入。").arg(AFileName),
                                 ESQLiteInvalidFile::irNoPermission);
    case EISDIR:
        throw ESQLiteInvalidFile(QStringLiteral("%1 不是一个文件。").arg(AFileName), ESQLiteInvalidFile::irNotAFile);
    case ENOSPC:
        throw ESQLiteInvalidFile(QStringLiteral("磁盘空间已满，不能建立文件 %1。").arg(AFileName),
                                 ESQLiteInvalidFile::irCannotOpen);
    default:
        throw ESQLiteInvalidFile(QStringLiteral("不能打开文件 %1（系统错误代码 %2）。").arg(AFileName).arg(AErrno),
                                 ESQLiteInvalidFile::irCannotOpen);
    }
}

// The salt of an existing data file: its first bytes. Empty when they cannot be read.
QByteArray ReadSalt(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray salt = file.read(TKeyDerivation::SaltSize);
    return salt.size() == TKeyDerivation::SaltSize ? salt : QByteArray();
}

// Every page of a data file is encrypted, so its first page reads as random bytes: 1,024 random
// bytes hold about 251 of the 256 byte values, text or a picture's header far fewer.
bool LooksEncrypted(const QByteArray &AFirstPage)
{
    bool seen[256] = {};
    int distinct = 0;
    for (const char c : AFirstPage)
    {
        bool &flag = seen[static_cast<unsigned char>(c)];
        if (!flag)
        {
            flag = true;
            ++distinct;
        }
    }
    return AFirstPage.size() >= PageSize && distinct >= 200;
}

// Owns a prepared statement.
class TStatement
{
public:
    explicit TStatement(sqlite3_stmt *AStmt = nullptr) : FStmt(AStmt)
    {
    }
    ~TStatement()
    {
        if (FStmt)
            sqlite3_finalize(FStmt);
    }
    TStatement(const TStatement &) = delete;
    TStatement &operator=(const TStatement &) = delete;
    sqlite3_stmt *Get() const
    {
        return FStmt;
    }
    operator sqlite3_stmt *() const
    {
        return FStmt;
    }

private:
    sqlite3_stmt *FStmt;
};

QString FirstWord(const char *ASQL)
{
    const char *p = SkipBlanks(ASQL);
    const char *start = p;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'))
        ++p;
    return QString::fromLatin1(start, int(p - start)).toUpper();
}

// The table and key through which an attached data set writes its rows.
struct TWriteTarget
{
    QString Table;
    // INSERT statements by the set of non-null fields (bit i = field i), for up to 64 fields.
    QHash<quint64, QString> InsertSQL;
    QList<int> Keys;         // field indexes of the key columns
    QVector<bool> Writable;  // per field: the first field for its column
    QStringList ColumnNames; // per field: the column's name in the table
    // Whether the table has triggers (in the file or temporary ones), as of the trigger serial
    // it was looked up at (-1: not yet).
    bool HasTriggers = false;
    int TriggersCheckedAt = -1;
    QString DeleteSQL; // made when first needed
};
} // namespace

struct TSQLiteDatabase::TPrivate
{
    sqlite3 *Db = nullptr;
    // Rows written, counted by SQLite's update hook: of the quiet tables, and of the others.
    QList<QByteArray> QuietTables; // lower case
    qint64 QuietWrites = 0;
    qint64 OtherWrites = 0;
    // DataChanges: raised whenever the writes of other tables, or the writes no hook reported,
    // are seen to differ from the last look.
    mutable qint64 DataEpoch = 0;
    mutable qint64 SeenOtherWrites = 0;
    mutable qint64 SeenUnhooked = 0;
    // The rows of the other tables written since WriteLogStart (a WritePosition), for
    // RowsWrittenSince: at most WriteLogLimit; beyond, the log starts again empty. The position
    // counts the rows written and each time writes no hook reported were seen, which empty the
    // log as well.
    static constexpr size_t WriteLogLimit = 20000;
    mutable std::vector<TRowWrite> WriteLog;
    mutable qint64 WriteLogStart = 0;
    mutable qint64 SeenUnhookedWrites = 0;
    mutable qint64 UnhookedLooks = 0;
    QByteArray LastTable; // the name of the table last written, shared by its entries
    qint64 Position() const
    {
        return OtherWrites + UnhookedLooks;
    }
    void CatchUpWithUnhooked() const
    {
        const qint64 unhooked = Unhooked();
        if (unhooked == SeenUnhookedWrites)
            return;
        SeenUnhookedWrites = unhooked;
        ++UnhookedLooks;
        WriteLog.clear();
        WriteLogStart = Position();
    }
    static void UpdateHook(void *AData, int AOperation, const char *, const char *ATable, sqlite3_int64 ARowId)
    {
        auto *self = static_cast<TPrivate *>(AData);
        const qsizetype length = qsizetype(std::strlen(ATable));
        for (const QByteArray &quiet : std::as_const(self->QuietTables))
            if (quiet.size() == length && qstrnicmp(quiet.constData(), ATable, length) == 0)
            {
                ++self->QuietWrites;
                return;
            }
        ++self->OtherWrites;
        if (self->WriteLog.size() >= WriteLogLimit)
        {
            self->WriteLog.clear();
            self->WriteLogStart = self->Position() - 1;
        }
        if (self->LastTable.size() != length || std::memcmp(self->LastTable.constData(), ATable, size_t(length)) != 0)
            self->LastTable = QByteArray(ATable, length);
        self->WriteLog.push_back({self->Position(), self->LastTable, ARowId, AOperation == SQLITE_DELETE});
    }
    qint64 Unhooked() const
    {
        return qint64(sqlite3_total_changes(Db)) - QuietWrites - OtherWrites;
    }
    QString FileName;
    bool ReadOnly = false;
    int LockFd = -1;
    QByteArray Key; // what the connection was keyed with (Key())

    int Level = 0;             // transaction nesting: 1 is the transaction, deeper levels are savepoints
    std::vector<size_t> Marks; // journal size when each level began

    // A nested level opens its savepoint only when a write needs it, since a savepoint makes
    // SQLite copy (and encrypt) every page a write touches first. Levels 1..Protected have theirs
    // (level 1: the transaction itself); the deeper ones have written nothing yet, or one row
    // inserted without a savepoint, which a rollback of its level deletes again (Undo). Any
    // further write opens the missing savepoints first.
    int Protected = 0;
    struct TUndoInsert
    {
        bool Active = false;
        int Level = 0;     // the level whose rollback deletes the row
        int CoveredTo = 0; // levels up to this one had their savepoint before the insert
        QString DeleteSQL;
        QVector<QVariant> Keys;
    };
    TUndoInsert Undo;
    // Raised whenever a statement that creates or drops a trigger is prepared on the connection.
    int TriggerSerial = 0;
    struct TJournalEntry
    {
        TDataSet *DataSet;
        TDataSet::TRowSnapshot Snapshot;
    };
    std::vector<TJournalEntry> Journal;
    QSet<TDataSet *> DataSets; // attached and alive

    QHash<QString, QList<TFieldDef>> Tables; // by letter-case-folded table name
    // Lives while the file is open: data sets with partial rows read their other values only then.
    std::shared_ptr<char> Alive;
    QHash<QByteArray, sqlite3_stmt *> Statements;

    std::function<void(const QString &)> Trace;
    bool TraceSuspended = false;

    void CheckOpen() const
    {
        if (!Db)
            throw ESQLiteError(QStringLiteral("The database is not open"));
    }

    [[noreturn]] void RaiseError() const
    {
        if (!Db)
            throw ESQLiteError(QStringLiteral("The database is not open"));
        ThrowSQLiteError(Db, FileName);
    }

    void Exec(const char *ASQL)
    {
        if (sqlite3_exec(Db, ASQL, nullptr, nullptr, nullptr) != SQLITE_OK)
            RaiseError();
    }

    // Exactly one statement; a second one in the text is refused before anything runs.
    sqlite3_stmt *PrepareSingle(const QString &ASQL)
    {
        CheckOpen();
        const QByteArray sql = ASQL.toUtf8();
        const char *end = sql.constData() + sql.size();
        const char *tail = sql.constData();
        sqlite3_stmt *stmt = nullptr;
        while (!stmt && tail < end && !IsBlankTail(tail))
        {
            const char *before = tail;
            if (sqlite3_prepare_v2(Db, tail, int(end - tail), &stmt, &tail) != SQLITE_OK)
                RaiseError();
            if (tail == before)
                break;
        }
        if (!stmt)
            throw ESQLiteError(QStringLiteral("No statement in \"%1\"").arg(ASQL.left(500)));
        if (!IsBlankTail(tail))
        {
            sqlite3_finalize(stmt);
            throw ESQLiteError(QStringLiteral("Only one statement may be run at a time: \"%1\"").arg(ASQL.left(500)));
        }
        return stmt;
    }

    void BindAll(sqlite3_stmt *AStmt, const QVariantList &AParams)
    {
        const int count = sqlite3_bind_parameter_count(AStmt);
        if (count != AParams.size())
            throw ESQLiteError(
                QStringLiteral("The statement takes %1 parameters, %2 were given").arg(count).arg(AParams.size()));
        // Every statement bound here is new or cleared, so its parameters are NULL already: a
        // missing value needs no call (a wide record is mostly empty columns).
        for (int i = 0; i < count; ++i)
            if (AParams.at(i).isValid())
                BindValue(AStmt, i + 1, AParams.at(i));
    }

    // A cached statement for the writes of attached data sets, reset and unbound.
    sqlite3_stmt *Cached(const QString &ASQL)
    {
        sqlite3_stmt *stmt = RecentStatement(ASQL);
        if (!stmt)
        {
            const QByteArray sql = ASQL.toUtf8();
            stmt = Statements.value(sql);
            if (!stmt)
            {
                if (sqlite3_prepare_v2(Db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
                    RaiseError();
                Statements.insert(sql, stmt);
            }
            Recent[RecentNext] = {ASQL, stmt};
            RecentNext = (RecentNext + 1) % int(Recent.size());
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return stmt;
    }
    // The last few texts looked up: a caller that runs the same text again (a bulk insert,
    // thousands of times) finds its statement by comparing the texts, without converting and
    // hashing the whole text each time.
    struct TRecent
    {
        QString SQL;
        sqlite3_stmt *Stmt = nullptr;
    };
    std::array<TRecent, 4> Recent;
    int RecentNext = 0;
    sqlite3_stmt *RecentStatement(const QString &ASQL) const
    {
        for (const TRecent &recent : Recent)
            if (recent.Stmt && recent.SQL == ASQL)
                return recent.Stmt;
        return nullptr;
    }
    void StepWrite(sqlite3_stmt *AStmt)
    {
        const int rc = sqlite3_step(AStmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        {
            // The error is read before the reset, which would report it a second time.
            const int code = sqlite3_extended_errcode(Db);
            const QString original = QString::fromUtf8(sqlite3_errmsg(Db));
            sqlite3_reset(AStmt);
            qWarning().noquote() << QStringLiteral("SQLite error %1 on \"%2\": %3").arg(code).arg(FileName, original);
            throw ESQLiteError(UserErrorText(code, FileName, original), code, original);
        }
        sqlite3_reset(AStmt);
    }
    // Transaction statements run once per save: keep them prepared.
    void ExecCached(const QString &ASQL)
    {
        CheckOpen();
        StepWrite(Cached(ASQL));
    }

    static QString SavepointName(int ALevel)
    {
        return QStringLiteral("kq_level_%1").arg(ALevel - 1);
    }
    // Called before every write. True when the write is the first of levels still without a
    // savepoint and AUndoable (a single-row insert its caller can delete again): it then runs
    // without one, and the caller records its undo once it has succeeded. Otherwise every level
    // has its savepoint when this returns.
    bool ProtectWrite(bool AUndoable)
    {
        if (Level <= Protected)
            return false;
        if (AUndoable && !Undo.Active)
            return true;
        while (Protected < Level)
        {
            ExecCached(QStringLiteral("SAVEPOINT ") + SavepointName(Protected + 1));
            ++Protected;
        }
        return false;
    }
    void RecordUndo(const QString &ADeleteSQL, QVector<QVariant> AKeys)
    {
        Undo.Active = true;
        Undo.Level = Level;
        Undo.CoveredTo = Protected;
        Undo.DeleteSQL = ADeleteSQL;
        Undo.Keys = OwnedValues(AKeys);
    }
    // The level ending by a commit hands an undo it owns to the level around it, unless that
    // level's savepoint (or the transaction) already covers the insert.
    void PassUndoOutward(int AEndingLevel)
    {
        if (!Undo.Active || Undo.Level != AEndingLevel)
            return;
        if (AEndingLevel - 1 <= Undo.CoveredTo)
            Undo = TUndoInsert();
        else
            Undo.Level = AEndingLevel - 1;
    }
    // The level ending by a rollback deletes the row it inserted without a savepoint.
    void RunUndo(int AEndingLevel)
    {
        if (!Undo.Active || Undo.Level != AEndingLevel)
            return;
        const TUndoInsert undo = std::move(Undo);
        Undo = TUndoInsert();
        // After an error SQLite may have rolled the whole transaction back, the row with it.
        if (sqlite3_get_autocommit(Db))
            return;
        sqlite3_stmt *stmt = Cached(undo.DeleteSQL);
        for (int i = 0; i < undo.Keys.size(); ++i)
            BindValue(stmt, i + 1, undo.Keys.at(i));
        StepWrite(stmt);
    }
    void ResetTransactionState()
    {
        Level = 0;
        Protected = 0;
        Marks.clear();
        Undo = TUndoInsert();
    }
    static int Authorizer(void *AContext, int AAction, const char *, const char *, const char *, const char *)
    {
        switch (AAction)
        {
        case SQLITE_CREATE_TRIGGER:
        case SQLITE_CREATE_TEMP_TRIGGER:
        case SQLITE_DROP_TRIGGER:
        case SQLITE_DROP_TEMP_TRIGGER:
            ++static_cast<TPrivate *>(AContext)->TriggerSerial;
            break;
        default:
            break;
        }
        return SQLITE_OK;
    }
    bool TableHasTriggers(TSQLiteDatabase *AOwner, TWriteTarget &ATarget)
    {
        if (ATarget.TriggersCheckedAt != TriggerSerial)
        {
            const int serial = TriggerSerial;
            ATarget.HasTriggers =
                AOwner
                    ->SelectValue(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 "
                                                 "COLLATE NOCASE UNION ALL SELECT 1 FROM sqlite_temp_master WHERE type "
                                                 "= 'trigger' AND tbl_name = ?1 COLLATE NOCASE"),
                                  {ATarget.Table})
                    .isValid();
            ATarget.TriggersCheckedAt = serial;
        }
        return ATarget.HasTriggers;
    }
    void FinalizeStatements()
    {
        for (sqlite3_stmt *stmt : std::as_const(Statements))
            sqlite3_finalize(stmt);
        Statements.clear();
        Recent = {};
    }

    // Write targets by the data set's table and column names: every new record of a table has
    // the same columns, so the target is worked out once.
    QHash<QString, TWriteTarget> WriteTargets;
    // The signature last worked out and the definitions it was worked out from (held, so that
    // their memory is not reused while they are remembered): data sets made from one table's
    // structure share their definitions.
    QList<TFieldDef> LastDefs;
    QString LastSignature;

    TWriteTarget &CachedWriteTarget(TSQLiteDatabase *AOwner, TDataSet *ADataSet)
    {
        CheckOpen();
        const QList<TFieldDef> &defs = ADataSet->FieldDefs();
        if (defs.constData() != LastDefs.constData() || defs.size() != LastDefs.size() || LastDefs.isEmpty())
        {
            QString signature;
            for (const TFieldDef &def : defs)
            {
                signature += def.TableName;
                signature += QLatin1Char('.');
                signature += def.OriginName;
                signature += QLatin1Char(',');
            }
            LastDefs = defs;
            LastSignature = signature;
        }
        const QString &signature = LastSignature;
        auto it = WriteTargets.find(signature);
        if (it == WriteTargets.end())
            it = WriteTargets.insert(signature, WriteTarget(AOwner, ADataSet));
        return it.value();
    }

    TWriteTarget WriteTarget(TSQLiteDatabase *AOwner, TDataSet *ADataSet)
    {
        CheckOpen();
        const QList<TFieldDef> &defs = ADataSet->FieldDefs();
        TWriteTarget target;
        if (defs.isEmpty())
            throw EDatabaseError(QStringLiteral("The data set has no columns to write"));
        target.Table = defs.first().TableName;
        for (const TFieldDef &def : defs)
            if (def.TableName.isEmpty() || def.OriginName.isEmpty() ||
                QString::compare(def.TableName, target.Table, Qt::CaseInsensitive) != 0)
                throw EDatabaseError(
                    QStringLiteral("The data set cannot be written: its columns do not all come from one table"));
        const QList<TFieldDef> columns = AOwner->TableColumns(target.Table);
        QSet<QString> seen;
        target.Writable.resize(defs.size());
        for (int i = 0; i < defs.size(); ++i)
        {
            const QString folded = defs.at(i).OriginName.toCaseFolded();
            target.Writable[i] = !seen.contains(folded);
            seen.insert(folded);
            target.ColumnNames << defs.at(i).OriginName;
        }
        for (const TFieldDef &column : columns)
        {
            if (!column.InPrimaryKey)
                continue;
            int field = -1;
            for (int i = 0; i < defs.size() && field < 0; ++i)
                if (QString::compare(defs.at(i).OriginName, column.Name, Qt::CaseInsensitive) == 0)
                    field = i;
            if (field < 0)
                throw EDatabaseError(QStringLiteral("The data set cannot be written: it lacks the key column %1 of %2")
                                         .arg(column.Name, target.Table));
            target.Keys << field;
        }
        if (target.Keys.isEmpty())
            throw EDatabaseError(
                QStringLiteral("The data set cannot be written: table %1 has no key").arg(target.Table));
        return target;
    }

    const QString &DeleteSQL(TWriteTarget &ATarget) const
    {
        if (ATarget.DeleteSQL.isEmpty())
            ATarget.DeleteSQL =
                QStringLiteral("DELETE FROM %1 WHERE %2").arg(QuoteIdentifier(ATarget.Table), KeyCondition(ATarget, 1));
        return ATarget.DeleteSQL;
    }
    QString KeyCondition(const TWriteTarget &ATarget, int AFirstParam) const
    {
        QStringList terms;
        for (int i = 0; i < ATarget.Keys.size(); ++i)
            terms << QStringLiteral("%1 = ?%2")
                         .arg(QuoteIdentifier(ATarget.ColumnNames.at(ATarget.Keys.at(i))))
                         .arg(AFirstParam + i);
        return terms.join(QLatin1String(" AND "));
    }
    void BindKeys(sqlite3_stmt *AStmt, const TWriteTarget &ATarget, const QVector<QVariant> &AOriginal, int AFirstParam)
    {
        for (int i = 0; i < ATarget.Keys.size(); ++i)
        {
            const QVariant key = AOriginal.value(ATarget.Keys.at(i));
            if (!key.isValid())
                throw ESQLiteError(QStringLiteral("The row cannot be found: its key column %1 is empty")
                                       .arg(ATarget.ColumnNames.at(ATarget.Keys.at(i))));
            BindValue(AStmt, AFirstParam + i, key);
        }
    }

    void ForgetDataSet(TDataSet *ADataSet)
    {
        DataSets.remove(ADataSet);
        if (Journal.empty())
            return;
        std::vector<TJournalEntry> kept;
        kept.reserve(Journal.size());
        std::vector<size_t> marks = Marks;
        for (size_t i = 0; i < Journal.size(); ++i)
        {
            if (Journal[i].DataSet == ADataSet)
            {
                for (size_t m = 0; m < Marks.size(); ++m)
                    if (Marks[m] > i)
                        --marks[m];
            }
            else
                kept.push_back(std::move(Journal[i]));
        }
        Journal.swap(kept);
        Marks.swap(marks);
    }

    // Restores the rows journaled since AMark, newest first.
    void RestoreJournal(size_t AMark)
    {
        std::exception_ptr failure;
        for (size_t i = Journal.size(); i > AMark; --i)
        {
            const TJournalEntry &entry = Journal[i - 1];
            try
            {
                entry.DataSet->RestoreRowSnapshot(entry.Snapshot);
            }
            catch (...)
            {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        Journal.resize(AMark);
        if (failure)
            std::rethrow_exception(failure);
    }

    static int TraceCallback(unsigned AType, void *AContext, void *AStmt, void *AText)
    {
        auto *self = static_cast<TPrivate *>(AContext);
        if (AType != SQLITE_TRACE_STMT || !self->Trace)
            return 0;
        const char *text = static_cast<const char *>(AText);
        if (text && text[0] == '-' && text[1] == '-')
            return 0; // a trigger's body, not a statement of ours
        char *expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(AStmt));
        const QString sql = QString::fromUtf8(expanded ? expanded : (text ? text : ""));
        sqlite3_free(expanded);
        try
        {
            self->Trace(sql);
        }
        catch (...)
        {
            // Nothing may unwind through SQLite.
        }
        return 0;
    }
    void InstallTrace()
    {
        if (Db)
        {
            const bool on = Trace && !TraceSuspended;
            sqlite3_trace_v2(Db, on ? SQLITE_TRACE_STMT : 0, on ? &TraceCallback : nullptr, this);
        }
    }
    // sqlcipher_export clears the trace function but not the trace mask, and SQLCipher 3.4 then
    // calls a null pointer; so no trace may be installed while it runs.
    struct TTraceOff
    {
        TTraceOff(TPrivate *AOwner, bool AActive) : Owner(AOwner), Active(AActive && !AOwner->TraceSuspended)
        {
            if (Active)
            {
                Owner->TraceSuspended = true;
                Owner->InstallTrace();
            }
        }
        ~TTraceOff()
        {
            if (Active)
            {
                Owner->TraceSuspended = false;
                Owner->InstallTrace();
            }
        }
        TPrivate *Owner;
        bool Active;
    };
    static bool RunsExport(const QString &ASQL)
    {
        return ASQL.contains(QLatin1String("sqlcipher_export"), Qt::CaseInsensitive);
    }

    // A query's columns and rows.
    // A data set just given its fields takes the rows of ASQL and the open mode AMode.
    // ARows: the rows (TDataSet::LoadRows), or the parts of the rows (LoadRowParts).
    template <class TRows>
    static void FillOpened(TSQLiteDatabase *AOwner, TDataSet &ADataSet, const QString &ASQL,
                           const QVariantList &AParams, TRows &&ARows, TTextBlocksPtr ATexts, TOpenMode AMode)
    {
        ADataSet.SetCommandText(ASQL);
        ADataSet.SetCommandParams(AParams);
        ADataSet.SetReadOnly(AMode == TOpenMode::omReadOnly);
        if constexpr (std::is_same_v<std::decay_t<TRows>, std::vector<std::vector<QVector<QVariant>>>>)
            ADataSet.LoadRowParts(std::forward<TRows>(ARows), true, std::move(ATexts));
        else
            ADataSet.LoadRows(std::forward<TRows>(ARows), true, std::move(ATexts));
        if (AMode != TOpenMode::omDisconnected)
            ADataSet.AttachProvider(AOwner);
    }
    // ATexts (may be null): where the rows' texts are kept; without it each text has its own.
    void RunQuery(TSQLiteDatabase *AOwner, const QString &ASQL, const QVariantList &AParams, QList<TFieldDef> &ADefs,
                  std::vector<QVector<QVariant>> &ARows, TTextBlocks *ATexts = nullptr);
    // Rows of ADataSet hold their first ALoaded values (the table's key first); the others are
    // read on this connection by key when first needed.
    void InstallCompleter(TSQLiteDatabase *AOwner, TDataSet &ADataSet, int ALoaded);

    // The columns OpenColumns reads of a table: Select reads them ("SELECT ... FROM table"), Others
    // are the table's other columns, read when needed; Whole: every column is read (the table has
    // no key of one column, or every column was asked for). Typed: each column read has a type.
    struct TColumnChoice
    {
        QString Table;
        QString Select;
        QList<TFieldDef> Others;
        bool Whole = false;
        bool Typed = true;
    };
    TColumnChoice ChooseColumns(TSQLiteDatabase *AOwner, const QString &ATable, const QStringList &AColumns);
    // The data set of the rows ARest selects, read by AChoice's Select in one go.
    std::unique_ptr<TDataSet> ReadChosen(TSQLiteDatabase *AOwner, const TColumnChoice &AChoice, const QString &ARest,
                                         const QVariantList &AParams, TOpenMode AMode);
    // The data set of rows read by AChoice's Select in parts (ADefs: their columns).
    std::unique_ptr<TDataSet> OpenChosen(TSQLiteDatabase *AOwner, const TColumnChoice &AChoice, const QString &ASQL,
                                         const QVariantList &AParams, QList<TFieldDef> &&ADefs,
                                         std::vector<std::vector<QVector<QVariant>>> &&AParts, TTextBlocksPtr ATexts,
                                         TOpenMode AMode);
};

void TSQLiteDatabase::TPrivate::InstallCompleter(TSQLiteDatabase *AOwner, TDataSet &ADataSet, int ALoaded)
{
    const QList<TFieldDef> &defs = ADataSet.FieldDefs();
    QStringList others;
    for (int i = ALoaded; i < defs.size(); ++i)
        others << QuoteIdentifier(defs.at(i).OriginName.isEmpty() ? defs.at(i).Name : defs.at(i).OriginName);
    // The other values of a row, read by its key: the key first, then the others in field order.
    const TFieldDef &key = defs.first();
    const QString completion = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (")
                                   .arg(QuoteIdentifier(key.OriginName.isEmpty() ? key.Name : key.OriginName),
                                        others.join(QStringLiteral(", ")), QuoteIdentifier(key.TableName));
    const std::weak_ptr<char> alive = Alive;
    ADataSet.SetPartialRows(ALoaded, [this, AOwner, alive, completion](const std::vector<QVector<QVariant> *> &ARows) {
        if (alive.expired())
            throw ESQLiteError(QStringLiteral("The database is closed"));
        constexpr size_t Chunk = 500;
        for (size_t start = 0; start < ARows.size(); start += Chunk)
        {
            const size_t end = std::min(ARows.size(), start + Chunk);
            QHash<qint64, QVector<QVariant> *> byKey;
            QVariantList keys;
            QString sql = completion;
            for (size_t i = start; i < end; ++i)
            {
                const qint64 rowKey = ARows[i]->at(0).toLongLong();
                byKey.insert(rowKey, ARows[i]);
                keys << rowKey;
                sql += i == start ? QStringLiteral("?") : QStringLiteral(",?");
            }
            sql += QLatin1Char(')');
            QList<TFieldDef> found;
            std::vector<QVector<QVariant>> values;
            RunQuery(AOwner, sql, keys, found, values);
            for (QVector<QVariant> &rowValues : values)
                if (QVector<QVariant> *row = byKey.value(rowValues.at(0).toLongLong()))
                {
                    row->reserve(row->size() + rowValues.size() - 1);
                    for (qsizetype v = 1; v < rowValues.size(); ++v)
                        row->append(std::move(rowValues[v]));
                }
        }
    });
}

void TSQLiteDatabase::TPrivate::RunQuery(TSQLiteDatabase *AOwner, const QString &ASQL, const QVariantList &AParams,
                                         QList<TFieldDef> &ADefs, std::vector<QVector<QVariant>> &ARows,
                                         TTextBlocks *ATexts)
{
    const TTraceOff traceOff(this, RunsExport(ASQL));
    TStatement stmt(PrepareSingle(ASQL));
    BindAll(stmt, AParams);
    const int count = sqlite3_column_count(stmt);
    ADefs.clear();
    std::vector<TFieldType> types(size_t(count), TFieldType::ftUnknown);
    for (int i = 0; i < count; ++i)
    {
        TFieldDef def;
        def.Name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        const char *decl = sqlite3_column_decltype(stmt, i);
        int size = 0;
        def.DataType = FieldTypeFromDeclType(decl ? QString::fromUtf8(decl) : QString(), &size);
        def.Size = size;
        const char *table = sqlite3_column_table_name(stmt, i);
        const char *origin = sqlite3_column_origin_name(stmt, i);
        if (table && origin)
        {
            def.TableName = QString::fromUtf8(table);
            def.OriginName = QString::fromUtf8(origin);
            const QList<TFieldDef> columns = AOwner->TableColumns(def.TableName);
            for (const TFieldDef &column : columns)
                if (QString::compare(column.Name, def.OriginName, Qt::CaseInsensitive) == 0)
                {
                    def.Required = column.Required;
                    def.InPrimaryKey = column.InPrimaryKey;
                    def.Collation = column.Collation;
                    break;
                }
        }
        types[size_t(i)] = def.DataType;
        ADefs << def;
    }
    ARows.clear();
    ARows.reserve(256);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
    {
        // With blocks, the row's values are theirs too.
        QVector<QVariant> values;
        QVariant *out = nullptr;
        if (ATexts)
            out = ATexts->AddValues(count);
        else
        {
            values.resize(count);
            out = values.data();
        }
        for (int i = 0; i < count; ++i)
        {
            TFieldType type = types[size_t(i)];
            if (type == TFieldType::ftUnknown)
            {
                // A column without a declared type takes its type from its first value.
                const int storage = sqlite3_column_type(stmt, i);
                if (storage != SQLITE_NULL)
                {
                    type = FieldTypeOfStorageClass(storage);
                    types[size_t(i)] = type;
                    ADefs[i].DataType = type;
                }
            }
            out[i] = ReadColumn(stmt, i, type, ATexts);
        }
        ARows.push_back(ATexts ? BorrowedRow(out, count) : std::move(values));
    }
    if (rc != SQLITE_DONE)
        RaiseError();
}

// ---------------------------------------------------------------------------------------------

TSQLiteDatabase::TSQLiteDatabase() : d(std::make_unique<TPrivate>())
{
}

TSQLiteDatabase::~TSQLiteDatabase()
{
    try
    {
        Close();
    }
    catch (...)
    {
    }
}

ESQLiteError::ESQLiteError(const QString &AMessage, int AResultCode, const QString &AOriginalText)
    : EDatabaseError(AMessage), FResultCode(AResultCode), FOriginalText(AOriginalText)
{
}

namespace
{
// Why a file that is open can no longer be written, as far as its name tells now.
QString MovedFileText(const QString &AFileName)
{
    const QString advice =
        QStringLiteral("修改不能再保存到该文件中。可以用“文件”菜单中的“另存为”把数据保存到其他位置。");
    if (AFileName.isEmpty())
        return QStringLiteral("数据文件已被删除或移走，") + advice;
    const QFileInfo info(AFileName);
    if (!QFileInfo(info.absolutePath()).isDir())
        return QStringLiteral("文件 %1 所在的文件夹已被删除或移走，").arg(AFileName) + advice;
    if (!info.exists())
        return QStringLiteral("文件 %1 已被删除或移走，").arg(AFileName) + advice;
    return QStringLiteral("文件 %1 已被其他文件替换，").arg(AFileName) + advice;
}
} // namespace

QString SQLiteErrorText(int AResultCode, const QString &AFileName)
{
    // "文件 /a/b.qvf" with a space before the text that follows it, so a path never runs into a word.
    const QString file = AFileName.isEmpty() ? QStringLiteral("数据文件") : QStringLiteral("文件 %1").arg(AFileName);
    const QString fileSp = AFileName.isEmpty() ? file : file + QLatin1Char(' ');
    switch (AResultCode & 0xFF)
    {
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间已满，不能写入%1。请腾出磁盘空间后再试。").arg(file);
    case SQLITE_READONLY:
        // SQLite stops writing into a file whose name no longer leads to it: it was deleted or
        // moved, or its folder was.
        if (AResultCode == SQLITE_READONLY_DBMOVED)
            return MovedFileText(AFileName);
        return QStringLiteral("%1是只读的，不能保存修改。").arg(fileSp);
    case SQLITE_IOERR:
        return QStringLiteral("读写%1时发生输入输出错误，可能是磁盘已满、已被移除或已损坏。").arg(fileSp);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("%1正被其他程序使用，请稍后再试。").arg(fileSp);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("%1已损坏。").arg(fileSp);
    case SQLITE_CANTOPEN:
        return QStringLiteral("不能打开%1，或不能在它所在的文件夹中建立临时文件。").arg(file);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有访问%1的权限。").arg(fileSp);
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足，操作未能完成。");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return QStringLiteral("对%1的操作被中断。").arg(fileSp);
    case SQLITE_TOOBIG:
        return QStringLiteral("数据太大，不能保存到%1中。").arg(fileSp);
    case SQLITE_CONSTRAINT:
        switch (AResultCode)
        {
        case SQLITE_CONSTRAINT_NOTNULL:
            return QStringLiteral("有必须填写的数据项为空，不能保存到%1中。").arg(fileSp);
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return QStringLiteral("数据与%1中已有的记录重复，不能保存。").arg(fileSp);
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            return QStringLiteral("数据引用的记录在%1中已不存在，不能保存。").arg(fileSp);
        default:
            return QStringLiteral("数据不符合%1的要求，不能保存。").arg(fileSp);
        }
    default:
        return QStringLiteral("访问%1时出错（错误代码 %2）。").arg(fileSp).arg(AResultCode);
    }
}

void TSQLiteDatabase::CheckFileFormat(const QString &AFileName)
{
    const QByteArray path = QFile::encodeName(AFileName);
    struct stat status;
    if (::stat(path.constData(), &status) != 0)
    {
        const int error = errno;
        struct stat link;
        if (error == ENOENT && ::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            throw ESQLiteInvalidFile(QStringLiteral("%1 是一个链接，但它指向的文件不存在。").arg(AFileName),
                                     ESQLiteInvalidFile::irBrokenLink);
        ThrowOpenError(AFileName, error, false);
    }
    if (!S_ISREG(status.st_mode))
        throw ESQLiteInvalidFile(QStringLiteral("%1 不是一个文件。").arg(AFileName), ESQLiteInvalidFile::irNotAFile);
    // Opened without blocking and read with plain calls, so nothing here can wait on a device.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        ThrowOpenError(AFileName, errno, false);
    QByteArray head(int(PageSize), '\0');
    const ssize_t read = ::pread(fd, head.data(), size_t(head.size()), 0);
    ::close(fd);
    const QString invalid = QStringLiteral("文件 %1 不是有效的数据文件。").arg(AFileName);
    if (read < 0)
        throw ESQLiteInvalidFile(invalid, ESQLiteInvalidFile::irCannotOpen);
    head.truncate(int(read));
    if (status.st_size == 0)
        throw ESQLiteInvalidFile(invalid);
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        throw ESQLiteInvalidFile(invalid);
    if (status.st_size % PageSize != 0)
        throw ESQLiteInvalidFile(invalid);
    // Only a file that may be a data file under another password is worth asking one for.
    if (!LooksEncrypted(head))
        throw ESQLiteInvalidFile(invalid);
}

void TSQLiteDatabase::Open(const QString &AFileName, const QByteArray &APassphrase, int AFlags)
{
    Close();
    const bool readOnly = AFlags & ofReadOnly;
    const QFileInfo info(AFileName);
    const bool missing = !info.exists() && !info.isSymLink();
    // With ofCreate an empty file (a reserved temporary name) becomes a new database as well.
    const bool isNew = (AFlags & ofCreate) && !readOnly && (missing || (info.isFile() && info.size() == 0));
    if (!isNew && !(AFlags & ofBeside))
        CheckFileFormat(AFileName);
    // SQLCipher takes an empty key as "no encryption": it never opens a data file and never
    // makes one.
    if (APassphrase.isEmpty())
        throw ESQLiteInvalidPassword(QStringLiteral("An empty passphrase does not open an encrypted file"));

    const QByteArray path = QFile::encodeName(AFileName);
    sqlite3 *db = nullptr;
    int fd = -1;
    bool created = false;
    QByteArray key;
    const auto forgetKey = qScopeGuard([&key] { key.fill('\0'); });
    {
        // A failed open leaves no handle, no lock and no file it made.
        const TScopeFail closeAll([&] {
            if (db)
                sqlite3_close_v2(db);
            if (fd >= 0)
                ::close(fd);
            if (created)
                QFile::remove(AFileName);
        });
        if (!(AFlags & (ofNoLock | ofBeside)))
        {
            int mode = (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
            if (isNew && missing)
                mode |= O_CREAT | O_EXCL;
            fd = ::open(path.constData(), mode, 0666);
            if (fd < 0)
                ThrowOpenError(AFileName, errno, !readOnly);
            created = isNew && missing;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            {
                if (errno == EWOULDBLOCK)
                    throw ESQLiteFileInUse(QStringLiteral("文件 %1 正被其他程序使用，不能打开。").arg(AFileName));
                throw ESQLiteError(QStringLiteral("不能锁定文件 %1（系统错误代码 %2）。").arg(AFileName).arg(errno));
            }
        }
        else
            created = isNew && missing;

        // A writable connection may create files: ATTACH (the copies of ExportTo) inherits these
        // flags. The data file itself exists by now unless it is new.
        // The connection serves one thread, so SQLite's per-call connection mutex is left out.
        const int openFlags =
            SQLITE_OPEN_NOMUTEX | (readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
        // The key of an existing file is derived here, once, into the form SQLCipher takes as it
        // is: the connections opened beside this one (background reads) take it so. A new file
        // gets its salt from SQLCipher, which derives its key.
        const QByteArray salt = isNew || TKeyDerivation::IsRawKey(APassphrase) ? QByteArray() : ReadSalt(AFileName);
        auto keyFor = [&](int AIterations) {
            const QByteArray raw =
                salt.isEmpty() ? QByteArray() : TKeyDerivation::RawKey(APassphrase, salt, AIterations);
            return raw.isEmpty() ? APassphrase : raw;
        };
        // Opens, keys and reads page 1 at a cost of key derivation; the result of the read.
        auto openKeyed = [&](int AIterations) {
            const int openResult = sqlite3_open_v2(path.constData(), &db, openFlags, nullptr);
            if (openResult != SQLITE_OK)
                ThrowSQLiteError(db, AFileName, openResult);
            // Another connection of this process (a background reader) may hold a lock for a moment.
            sqlite3_busy_timeout(db, 5000);
            key.fill('\0');
            key = keyFor(AIterations);
            if (sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK ||
                sqlite3_exec(db, CipherSettings(AIterations).constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                ThrowSQLiteError(db, AFileName);
            return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        };
        // The first read decrypts page 1: "not a database" then means a key that does not fit,
        // since the file's form was checked above.
        int rc = openKeyed(TKeyDerivation::Iterations());
        // Under the tests' lower cost, a file made at the program's own (the demo file, a fixture)
        // is tried at that one.
        if (rc == SQLITE_NOTADB && !isNew && TKeyDerivation::Iterations() != TKeyDerivation::DefaultIterations)
        {
            sqlite3_close_v2(db);
            db = nullptr;
            rc = openKeyed(TKeyDerivation::DefaultIterations);
        }
        if (rc == SQLITE_NOTADB)
        {
            if (isNew)
                throw ESQLiteInvalidFile(QStringLiteral("文件 %1 不是有效的数据文件。").arg(AFileName));
            throw ESQLiteInvalidPassword(QStringLiteral("The passphrase does not open \"%1\"").arg(AFileName));
        }
        if (rc != SQLITE_OK)
            ThrowSQLiteError(db, AFileName);
        if (sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
            ThrowSQLiteError(db, AFileName);
        // A new file gets its first page at once, so that it is a complete (encrypted) data file
        // even when it is closed before anything is written.
        if (isNew && sqlite3_exec(db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr) != SQLITE_OK)
            ThrowSQLiteError(db, AFileName);
        RegisterJetFunctions(db);
        sqlite3_set_authorizer(db, &TPrivate::Authorizer, d.get());
    }
    d->Db = db;
    d->Key = std::exchange(key, QByteArray());
    d->QuietWrites = d->OtherWrites = 0;
    d->SeenOtherWrites = d->SeenUnhooked = 0;
    d->WriteLog.clear();
    d->WriteLogStart = d->SeenUnhookedWrites = d->UnhookedLooks = 0;
    ++d->DataEpoch;
    sqlite3_update_hook(db, &TPrivate::UpdateHook, d.get());
    d->Alive = std::make_shared<char>(0);
    d->LockFd = fd;
    d->FileName = AFileName;
    d->ReadOnly = readOnly;
    d->InstallTrace();
}

void TSQLiteDatabase::Close()
{
    if (!d->Db)
        return;
    std::exception_ptr failure;
    if (d->Level > 0)
    {
        // The rows written in the unfinished transaction go back to what the file holds.
        if (!sqlite3_get_autocommit(d->Db))
            sqlite3_exec(d->Db, "ROLLBACK", nullptr, nullptr, nullptr);
        try
        {
            d->RestoreJournal(0);
        }
        catch (...)
        {
            failure = std::current_exception();
        }
    }
    d->ResetTransactionState();
    d->Journal.clear();
    d->Alive.reset();
    const QSet<TDataSet *> dataSets = d->DataSets;
    for (TDataSet *dataSet : dataSets)
        if (d->DataSets.contains(dataSet))
            dataSet->Detach();
    d->DataSets.clear();
    d->FinalizeStatements();
    sqlite3_close_v2(d->Db);
    d->Db = nullptr;
    d->Key.fill('\0');
    d->Key.clear();
    if (d->LockFd >= 0)
    {
        ::close(d->LockFd);
        d->LockFd = -1;
    }
    d->Tables.clear();
    d->WriteTargets.clear();
    d->FileName.clear();
    d->ReadOnly = false;
    if (failure)
        std::rethrow_exception(failure);
}

bool TSQLiteDatabase::IsOpen() const
{
    return d->Db != nullptr;
}

bool TSQLiteDatabase::IsReadOnly() const
{
    return d->ReadOnly;
}

QString TSQLiteDatabase::FileName() const
{
    return d->FileName;
}

sqlite3 *TSQLiteDatabase::Handle() const
{
    return d->Db;
}

QByteArray TSQLiteDatabase::Key() const
{
    d->CheckOpen();
    return d->Key;
}

qint64 TSQLiteDatabase::TotalChanges() const
{
    d->CheckOpen();
    return sqlite3_total_changes(d->Db);
}

void TSQLiteDatabase::SetQuietTables(const QStringList &ANames)
{
    d->QuietTables.clear();
    for (const QString &name : ANames)
        d->QuietTables << name.toLower().toUtf8();
}

qint64 TSQLiteDatabase::WritePosition() const
{
    d->CheckOpen();
    d->CatchUpWithUnhooked();
    return d->Position();
}

bool TSQLiteDatabase::RowsWrittenSince(qint64 APosition, std::vector<TRowWrite> &AWrites) const
{
    d->CheckOpen();
    AWrites.clear();
    // Rows SQLite changed without telling (the truncate optimization of a DELETE without WHERE):
    // what came before is unknown.
    d->CatchUpWithUnhooked();
    if (APosition < d->WriteLogStart || APosition > d->Position())
        return false;
    const auto from = std::upper_bound(d->WriteLog.begin(), d->WriteLog.end(), APosition,
                                       [](qint64 AAt, const TRowWrite &AWrite) { return AAt < AWrite.Position; });
    AWrites.assign(from, d->WriteLog.end());
    return true;
}

qint64 TSQLiteDatabase::DataChanges() const
{
    d->CheckOpen();
    const qint64 unhooked = d->Unhooked();
    if (d->OtherWrites != d->SeenOtherWrites || unhooked != d->SeenUnhooked)
    {
        ++d->DataEpoch;
        d->SeenOtherWrites = d->OtherWrites;
        d->SeenUnhooked = unhooked;
    }
    return d->DataEpoch;
}

int TSQLiteDatabase::ExecSQL(const QString &ASQL)
{
    return ExecSQL(ASQL, QVariantList());
}

int TSQLiteDatabase::ExecSQL(const QString &ASQL, const QVariantList &AParams)
{
    const TPrivate::TTraceOff traceOff(d.get(), TPrivate::RunsExport(ASQL));
    TStatement stmt(d->PrepareSingle(ASQL));
    d->BindAll(stmt, AParams);
    d->ProtectWrite(false);
    const int before = sqlite3_total_changes(d->Db);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
    {
    }
    if (rc != SQLITE_DONE)
        d->RaiseError();
    const QString word = FirstWord(sqlite3_sql(stmt));
    if (word == QLatin1String("CREATE") || word == QLatin1String("ALTER") || word == QLatin1String("DROP"))
    {
        d->Tables.clear();
        d->WriteTargets.clear();
    }
    return sqlite3_total_changes(d->Db) != before ? sqlite3_changes(d->Db) : 0;
}

int TSQLiteDatabase::ExecPrepared(const QString &ASQL, const QVariantList &AParams)
{
    d->CheckOpen();
    sqlite3_stmt *stmt = d->Cached(ASQL);
    d->BindAll(stmt, AParams);
    d->ProtectWrite(false);
    d->StepWrite(stmt);
    return sqlite3_changes(d->Db);
}

std::unique_ptr<TDataSet> TSQLiteDatabase::OpenQuery(const QString &ASQL, TOpenMode AMode)
{
    return OpenQuery(ASQL, QVariantList(), AMode);
}

std::unique_ptr<TDataSet> TSQLiteDatabase::OpenQuery(const QString &ASQL, const QVariantList &AParams, TOpenMode AMode)
{
    QList<TFieldDef> defs;
    std::vector<QVector<QVariant>> rows;
    auto texts = std::make_shared<TTextBlocks>();
    d->RunQuery(this, ASQL, AParams, defs, rows, texts.get());
    auto dataSet = std::make_unique<TDataSet>();
    dataSet->SetFieldDefs(defs);
    d->FillOpened(this, *dataSet, ASQL, AParams, std::move(rows), std::move(texts), AMode);
    return dataSet;
}

TSQLiteDatabase::TPrivate::TColumnChoice TSQLiteDatabase::TPrivate::ChooseColumns(TSQLiteDatabase *AOwner,
                                                                                  const QString &ATable,
                                                                                  const QStringList &AColumns)
{
    CheckOpen();
    const QList<TFieldDef> columns = AOwner->TableColumns(ATable);
    if (columns.isEmpty())
        throw ESQLiteError(QStringLiteral("The table %1 does not exist").arg(ATable));
    int key = -1;
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).InPrimaryKey)
            key = key == -1 ? i : -2;
    TColumnChoice choice;
    const QString table = QuoteIdentifier(columns.first().TableName);
    QList<int> chosen;
    if (key >= 0)
    {
        chosen << key;
        for (const QString &name : AColumns)
            for (int i = 0; i < columns.size(); ++i)
                if (!chosen.contains(i) && QString::compare(columns.at(i).Name, name, Qt::CaseInsensitive) == 0)
                    chosen << i;
    }
    choice.Table = table;
    if (chosen.isEmpty() || chosen.size() == columns.size())
    {
        choice.Select = QStringLiteral("SELECT * FROM %1").arg(table);
        choice.Whole = true;
        for (const TFieldDef &column : columns)
            choice.Typed = choice.Typed && column.DataType != TFieldType::ftUnknown;
        return choice;
    }
    QStringList selected;
    for (int i : chosen)
    {
        selected << QuoteIdentifier(columns.at(i).Name);
        choice.Typed = choice.Typed && columns.at(i).DataType != TFieldType::ftUnknown;
    }
    for (int i = 0; i < columns.size(); ++i)
        if (!chosen.contains(i))
            choice.Others << columns.at(i);
    choice.Select = QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QStringLiteral(", ")), table);
    return choice;
}

std::unique_ptr<TDataSet> TSQLiteDatabase::TPrivate::OpenChosen(TSQLiteDatabase *AOwner, const TColumnChoice &AChoice,
                                                                const QString &ASQL, const QVariantList &AParams,
                                                                QList<TFieldDef> &&ADefs,
                                                                std::vector<std::vector<QVector<QVariant>>> &&AParts,
                                                                TTextBlocksPtr ATexts, TOpenMode AMode)
{
    const int loaded = int(ADefs.size());
    if (!AChoice.Whole)
        ADefs << AChoice.Others;
    auto dataSet = std::make_unique<TDataSet>();
    dataSet->SetFieldDefs(ADefs);
    if (!AChoice.Whole)
        InstallCompleter(AOwner, *dataSet, loaded);
    FillOpened(AOwner, *dataSet, ASQL, AParams, std::move(AParts), std::move(ATexts), AMode);
    return dataSet;
}

std::unique_ptr<TDataSet> TSQLiteDatabase::TPrivate::ReadChosen(TSQLiteDatabase *AOwner, const TColumnChoice &AChoice,
                                                                const QString &ARest, const QVariantList &AParams,
                                                                TOpenMode AMode)
{
    const QString sql = AChoice.Select + QLatin1Char(' ') + ARest;
    if (AChoice.Whole)
        return AOwner->OpenQuery(sql, AParams, AMode);
    QList<TFieldDef> defs;
    std::vector<QVector<QVariant>> rows;
    auto texts = std::make_shared<TTextBlocks>();
    RunQuery(AOwner, sql, AParams, defs, rows, texts.get());
    std::vector<std::vector<QVector<QVariant>>> parts(1);
    parts.front() = std::move(rows);
    return OpenChosen(AOwner, AChoice, sql, AParams, std::move(defs), std::move(parts), std::move(texts), AMode);
}

std::unique_ptr<TDataSet> TSQLiteDatabase::OpenColumns(const QString &ATable, const QStringList &AColumns,
                                                       const QString &ARest, const QVariantList &AParams,
                                                       TOpenMode AMode)
{
    return d->ReadChosen(this, d->ChooseColumns(this, ATable, AColumns), ARest, AParams, AMode);
}

std::unique_ptr<TDataSet> TSQLiteDatabase::OpenColumnsInParts(const QString &ATable, const QStringList &AColumns,
                                                              const QString &AWhere, const QVariantList &AParams,
                                                              TOpenMode AMode, int AParts, const TPartRunner &ARun)
{
    const TPrivate::TColumnChoice choice = d->ChooseColumns(this, ATable, AColumns);
    const QString where = AWhere.trimmed();
    const QString rest = where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where;
    // The rows in key (rowid) order, as a scan of the table gives them, in ranges of about the
    // same size.
    qint64 first = 0;
    qint64 last = -1;
    {
        // Each in a query of its own, which reads one end of the table rather than all of it.
        TStatement stmt(d->PrepareSingle(
            QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)").arg(choice.Table)));
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
        {
            first = sqlite3_column_int64(stmt, 0);
            last = sqlite3_column_int64(stmt, 1);
        }
    }
    // Keys spread far apart (or beyond the range of a difference) say nothing of where the rows
    // lie: such a table is read in one go.
    const bool spread = last > first && (first < -MaxKeySpan || last > MaxKeySpan);
    const qint64 span = spread ? 0 : last - first + 1;
    const int parts = int(std::clamp<qint64>(span / MinRowsPerPart, 1, std::max(1, AParts)));
    // A column whose type its first value decides is read in one go, as its first value is the
    // whole result's.
    if (parts <= 1 || !choice.Typed)
        return d->ReadChosen(this, choice, rest, AParams, AMode);
    const QString partSql =
        QStringLiteral("%1 WHERE %2rowid >= ? AND rowid < ?")
            .arg(choice.Select, where.isEmpty() ? QString() : QStringLiteral("(%1) AND ").arg(where));
    struct TPartRows
    {
        QList<TFieldDef> Defs;
        std::vector<QVector<QVariant>> Rows;
        TTextBlocksPtr Texts = std::make_shared<TTextBlocks>();
    };
    std::vector<TPartRows> results(static_cast<size_t>(parts));
    ARun(parts, [&](TSQLiteDatabase &ADatabase, int APart) {
        QVariantList params = AParams;
        params << first + span * APart / parts << first + span * (APart + 1) / parts;
        TPartRows &result = results[size_t(APart)];
        ADatabase.d->RunQuery(&ADatabase, partSql, params, result.Defs, result.Rows, result.Texts.get());
    });
    std::vector<std::vector<QVector<QVariant>>> rows;
    rows.reserve(results.size());
    TTextBlocksPtr texts = results.front().Texts;
    for (size_t i = 0; i < results.size(); ++i)
    {
        rows.push_back(std::move(results[i].Rows));
        if (i > 0)
            texts->Absorb(std::move(*results[i].Texts));
    }
    // The data set reads as one read on this connection would have: its query is the whole one.
    const QString sql = choice.Select + QLatin1Char(' ') + rest;
    return d->OpenChosen(this, choice, sql, AParams, std::move(results.front().Defs), std::move(rows), std::move(texts),
                         AMode);
}

void TSQLiteDatabase::Adopt(TDataSet *ADataSet, TOpenMode AMode)
{
    KQ_ASSERT(ADataSet);
    d->CheckOpen();
    const int loaded = ADataSet->LoadedFieldCount();
    if (loaded < ADataSet->FieldCount())
        d->InstallCompleter(this, *ADataSet, loaded);
    ADataSet->SetReadOnly(AMode == TOpenMode::omReadOnly);
    if (AMode != TOpenMode::omDisconnected && !ADataSet->IsAttached())
        ADataSet->AttachProvider(this);
}

void TSQLiteDatabase::Requery(TDataSet *ADataSet, const QString &ASQL)
{
    KQ_ASSERT(ADataSet);
    const QString sql = ASQL.isEmpty() ? ADataSet->CommandText() : ASQL;
    const QVariantList params = ASQL.isEmpty() ? ADataSet->CommandParams() : QVariantList();
    if (sql.trimmed().isEmpty())
        throw ESQLiteError(QStringLiteral("The data set has no query to run again"));
    const bool attach = ADataSet->IsAttached();
    if (ADataSet->Active())
        ADataSet->CheckBrowseMode();
    // The query runs first, so that a failing one leaves the data set as it was.
    QList<TFieldDef> defs;
    std::vector<QVector<QVariant>> rows;
    auto texts = std::make_shared<TTextBlocks>();
    d->RunQuery(this, sql, params, defs, rows, texts.get());
    ADataSet->DisableControls();
    const TScopeExit cleanup([&] { ADataSet->EnableControls(); });
    bool same = defs.size() == ADataSet->FieldDefs().size();
    for (int i = 0; same && i < defs.size(); ++i)
    {
        const TFieldDef &a = defs.at(i);
        const TFieldDef &b = ADataSet->FieldDefs().at(i);
        same = a.Name == b.Name && a.DataType == b.DataType && a.Size == b.Size && a.TableName == b.TableName &&
               a.OriginName == b.OriginName && a.Required == b.Required && a.InPrimaryKey == b.InPrimaryKey &&
               a.Collation == b.Collation;
    }
    // A data set of partial rows reads its first fields again and keeps the others to read later.
    const int loaded = ADataSet->LoadedFieldCount();
    if (!same && loaded < ADataSet->FieldCount() && defs.size() == loaded)
    {
        same = true;
        for (int i = 0; same && i < loaded; ++i)
            same = defs.at(i).Name == ADataSet->FieldDefs().at(i).Name &&
                   defs.at(i).TableName == ADataSet->FieldDefs().at(i).TableName;
    }
    if (!same)
        ADataSet->SetFieldDefs(defs);
    ADataSet->SetCommandText(sql);
    ADataSet->SetCommandParams(params);
    ADataSet->LoadRows(std::move(rows), true, std::move(texts));
    if (attach)
        ADataSet->AttachProvider(this);
}

std::unique_ptr<TDataSet> TSQLiteDatabase::CreateTableStructure(const QString &ATableName)
{
    d->CheckOpen();
    if (!TableExists(ATableName))
        throw ESQLiteError(QStringLiteral("The table %1 does not exist").arg(ATableName));
    const QList<TFieldDef> defs = TableColumns(ATableName);
    auto dataSet = std::make_unique<TDataSet>();
    dataSet->SetFieldDefs(defs);
    dataSet->SetCommandText(QStringLiteral("SELECT * FROM %1 WHERE 1<>1").arg(QuoteIdentifier(ATableName)));
    return dataSet;
}

QVariant TSQLiteDatabase::SelectValue(const QString &ASQL, const QVariantList &AParams)
{
    const TPrivate::TTraceOff traceOff(d.get(), TPrivate::RunsExport(ASQL));
    TStatement stmt(d->PrepareSingle(ASQL));
    d->BindAll(stmt, AParams);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return QVariant();
    if (rc != SQLITE_ROW)
        d->RaiseError();
    if (sqlite3_column_count(stmt) == 0)
        return QVariant();
    const char *decl = sqlite3_column_decltype(stmt, 0);
    return ReadColumn(stmt, 0, FieldTypeFromDeclType(decl ? QString::fromUtf8(decl) : QString()));
}

void TSQLiteDatabase::BeginTransaction()
{
    d->CheckOpen();
    if (d->Level == 0)
    {
        d->ExecCached(QStringLiteral("BEGIN"));
        d->Protected = 1;
    }
    // A nested level's savepoint waits for the level's first write (ProtectWrite).
    d->Marks.push_back(d->Journal.size());
    ++d->Level;
}

void TSQLiteDatabase::Commit()
{
    d->CheckOpen();
    if (d->Level == 0)
        throw ESQLiteError(QStringLiteral("No transaction is active"));
    if (d->Level == 1)
    {
        // A failed COMMIT leaves the transaction open for the caller's rollback.
        d->ExecCached(QStringLiteral("COMMIT"));
        d->Journal.clear();
        d->ResetTransactionState();
        return;
    }
    if (d->Level <= d->Protected)
    {
        d->ExecCached(QStringLiteral("RELEASE ") + TPrivate::SavepointName(d->Level));
        d->Protected = d->Level - 1;
    }
    d->PassUndoOutward(d->Level);
    d->Marks.pop_back();
    --d->Level;
}

void TSQLiteDatabase::Rollback()
{
    d->CheckOpen();
    if (d->Level == 0)
        throw ESQLiteError(QStringLiteral("No transaction is active"));
    std::exception_ptr failure;
    if (d->Level == 1)
    {
        // SQLite may have ended the transaction itself after an I/O error.
        if (!sqlite3_get_autocommit(d->Db))
            d->Exec("ROLLBACK");
        d->Undo = TPrivate::TUndoInsert();
        d->Protected = 0;
    }
    else
    {
        if (d->Level <= d->Protected)
        {
            const QByteArray name = TPrivate::SavepointName(d->Level).toUtf8();
            d->Exec(("ROLLBACK TO " + name + "; RELEASE " + name).constData());
            d->Protected = d->Level - 1;
        }
        // The level's rows are gone or going: the in-memory rows follow even when the delete of
        // an insert fails.
        try
        {
            d->RunUndo(d->Level);
        }
        catch (...)
        {
            failure = std::current_exception();
        }
    }
    const size_t mark = d->Marks.back();
    d->Marks.pop_back();
    --d->Level;
    d->RestoreJournal(mark);
    if (failure)
        std::rethrow_exception(failure);
}

int TSQLiteDatabase::TransactionLevel() const
{
    return d->Level;
}

bool TSQLiteDatabase::InTransaction() const
{
    return d->Level > 0;
}

QList<TFieldDef> TSQLiteDatabase::TableColumns(const QString &ATableName)
{
    d->CheckOpen();
    const QString key = ATableName.toCaseFolded();
    const auto cached = d->Tables.constFind(key);
    if (cached != d->Tables.constEnd())
        return cached.value();
    QString tableName = ATableName;
    {
        TStatement stmt(d->PrepareSingle(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE")));
        d->BindAll(stmt, {ATableName});
        if (sqlite3_step(stmt) == SQLITE_ROW)
            tableName = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    }
    QList<TFieldDef> columns;
    TStatement stmt(d->PrepareSingle(QStringLiteral("PRAGMA table_info(%1)").arg(QuoteIdentifier(tableName))));
    const QByteArray table = tableName.toUtf8();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
    {
        TFieldDef def;
        def.Name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        int size = 0;
        def.DataType = FieldTypeFromDeclType(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2))), &size);
        def.Size = size;
        def.Required = sqlite3_column_int(stmt, 3) != 0;
        def.InPrimaryKey = sqlite3_column_int(stmt, 5) > 0;
        def.TableName = tableName;
        def.OriginName = def.Name;
        const char *collation = nullptr;
        const QByteArray column = def.Name.toUtf8();
        if (sqlite3_table_column_metadata(d->Db, nullptr, table.constData(), column.constData(), nullptr, &collation,
                                          nullptr, nullptr, nullptr) == SQLITE_OK &&
            collation)
            def.Collation = QString::fromUtf8(collation);
        columns << def;
    }
    if (rc != SQLITE_DONE)
        d->RaiseError();
    if (!columns.isEmpty())
        d->Tables.insert(key, columns);
    return columns;
}

bool TSQLiteDatabase::TableExists(const QString &ATableName)
{
    return SelectValue(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1 "
                                      "COLLATE NOCASE UNION ALL SELECT 1 FROM sqlite_temp_master WHERE type IN "
                                      "('table', 'view') AND name = ?1 COLLATE NOCASE"),
                       {ATableName})
        .isValid();
}

void TSQLiteDatabase::ExportTo(const QString &AFileName, const QByteArray &APassphrase)
{
    d->CheckOpen();
    if (d->Level > 0)
        throw ESQLiteError(QStringLiteral("A copy cannot be written inside a transaction"));
    if (APassphrase.isEmpty())
        throw ESQLiteError(QStringLiteral("An empty passphrase would leave the copy unencrypted"));
    // An empty file is a name the caller reserved (and may hold locked) for the copy.
    if (const QFileInfo target(AFileName); target.exists() && (!target.isFile() || target.size() > 0))
        throw ESQLiteError(QStringLiteral("The file \"%1\" already exists").arg(AFileName));
    if (d->ReadOnly)
    {
        // A read-only connection attaches read-only too: the copy is written through a connection
        // of its own, page by page from this one.
        BackupTo(AFileName, APassphrase);
        return;
    }
    const int userVersion = SelectValue(QStringLiteral("PRAGMA user_version")).toInt();

    // The passphrase is bound, never part of a statement's text, and no statement of the export
    // reaches the trace.
    const TPrivate::TTraceOff traceOff(d.get(), true);
    bool attached = false;
    // Only the copy is written here: a disk that fills up is the copy's, and the user is told the
    // name of the file that could not be written, not the name of the file copied. The export
    // function hands on the full disk as a message only, and a write cut short by the size limit
    // of the file system or the user's quota as a general error: the system's error tells.
    auto raise = [this, &AFileName]() {
        const int code = sqlite3_extended_errcode(d->Db);
        const int system = sqlite3_system_errno(d->Db);
        const QString original = QString::fromUtf8(sqlite3_errmsg(d->Db));
        if ((code & 0xFF) == SQLITE_FULL || original == QLatin1String(sqlite3_errstr(SQLITE_FULL)) ||
            system == ENOSPC || system == EFBIG || system == EDQUOT)
        {
            qWarning().noquote() << QStringLiteral("SQLite error %1 (system error %2) writing \"%3\": %4")
                                        .arg(code)
                                        .arg(system)
                                        .arg(AFileName, original);
            throw ESQLiteError(SQLiteErrorText(SQLITE_FULL, AFileName), SQLITE_FULL, original);
        }
        d->RaiseError();
    };
    auto run = [&raise, this](const QByteArray &ASQL) {
        if (sqlite3_exec(d->Db, ASQL.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            raise();
    };
    // A failed export leaves the connection as it was and no part of the copy.
    const TScopeFail undo([&] {
        if (attached)
            sqlite3_exec(d->Db, "DETACH DATABASE kq_export", nullptr, nullptr, nullptr);
        sqlite3_exec(d->Db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        QFile::remove(AFileName);
        QFile::remove(AFileName + QStringLiteral("-journal"));
    });
    {
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(d->Db, "ATTACH DATABASE ?1 AS kq_export KEY ?2", -1, &raw, nullptr) != SQLITE_OK)
            d->RaiseError();
        TStatement stmt(raw);
        const QByteArray path = QFile::encodeName(AFileName);
        sqlite3_bind_text(stmt, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(stmt, 2, APassphrase.constData(), int(APassphrase.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            d->RaiseError();
        attached = true;
    }
    run(CipherSettings(TKeyDerivation::Iterations(), QByteArray(ExportSchema) + '.'));
    // Rows are copied table by table, children possibly before their parents.
    run("PRAGMA foreign_keys = OFF");
    run(QByteArray("SELECT sqlcipher_export('") + ExportSchema + "')");
    run(QByteArray("PRAGMA ") + ExportSchema + ".user_version = " + QByteArray::number(userVersion));
    run("PRAGMA foreign_keys = ON");
    run(QByteArray("DETACH DATABASE ") + ExportSchema);
    attached = false;
}

void TSQLiteDatabase::BackupTo(const QString &AFileName, const QByteArray &APassphrase)
{
    sqlite3 *target = nullptr;
    const auto closeTarget = qScopeGuard([&] {
        if (target)
            sqlite3_close_v2(target);
    });
    const TScopeFail removeCopy([&] {
        if (target)
            sqlite3_close_v2(target);
        target = nullptr;
        QFile::remove(AFileName);
        QFile::remove(AFileName + QStringLiteral("-journal"));
    });
    const QByteArray path = QFile::encodeName(AFileName);
    const int openResult = sqlite3_open_v2(path.constData(), &target,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (openResult != SQLITE_OK)
        ThrowSQLiteError(target, AFileName, openResult);
    if (sqlite3_key(target, APassphrase.constData(), int(APassphrase.size())) != SQLITE_OK ||
        sqlite3_exec(target, CipherSettings(TKeyDerivation::Iterations()).constData(), nullptr, nullptr, nullptr) !=
            SQLITE_OK)
        ThrowSQLiteError(target, AFileName);
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", d->Db, "main");
    if (!backup)
        ThrowSQLiteError(target, AFileName);
    const int stepResult = sqlite3_backup_step(backup, -1);
    const int finishResult = sqlite3_backup_finish(backup);
    if (stepResult != SQLITE_DONE || finishResult != SQLITE_OK)
        ThrowSQLiteError(target, AFileName, stepResult != SQLITE_DONE ? stepResult : finishResult);
    if (sqlite3_close_v2(target) != SQLITE_OK)
        ThrowSQLiteError(target, AFileName);
    target = nullptr;
}

void TSQLiteDatabase::SetTraceCallback(std::function<void(const QString &)> ACallback)
{
    d->Trace = std::move(ACallback);
    d->InstallTrace();
}

// ---------------------------------------------------------------------------------------------
// Writing through attached data sets

void TSQLiteDatabase::ApplyInsert(TDataSet *ADataSet, const QVector<QVariant> &AValues)
{
    TWriteTarget &target = d->CachedWriteTarget(this, ADataSet);
    QList<int> fields;
    quint64 mask = 0;
    for (int i = 0; i < AValues.size() && i < target.Writable.size(); ++i)
    {
        if (!target.Writable.at(i) || !AValues.at(i).isValid())
            continue;
        fields << i;
        if (i < 64)
            mask |= quint64(1) << i;
    }
    const bool cacheable = target.Writable.size() <= 64;
    QString sql = cacheable ? target.InsertSQL.value(mask) : QString();
    if (sql.isEmpty())
    {
        QStringList columns;
        QStringList params;
        for (int field : std::as_const(fields))
        {
            columns << QuoteIdentifier(target.ColumnNames.at(field));
            params << QStringLiteral("?%1").arg(params.size() + 1);
        }
        sql = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QuoteIdentifier(target.Table))
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(QuoteIdentifier(target.Table), columns.join(QLatin1String(", ")),
                                           params.join(QLatin1String(", ")));
        if (cacheable)
            target.InsertSQL.insert(mask, sql);
    }
    sqlite3_stmt *stmt = d->Cached(sql);
    for (int i = 0; i < fields.size(); ++i)
        BindValue(stmt, i + 1, AValues.at(fields.at(i)));
    // A row whose key is known and whose table has no triggers is exactly one row: a level
    // without a savepoint yet can delete it again instead of opening one.
    bool undoable = d->Level > d->Protected && !d->Undo.Active;
    for (int i = 0; undoable && i < target.Keys.size(); ++i)
    {
        const QVariant key = AValues.value(target.Keys.at(i));
        undoable = key.isValid() && !key.isNull();
    }
    undoable = undoable && !d->TableHasTriggers(this, target);
    const bool unprotected = d->ProtectWrite(undoable);
    d->StepWrite(stmt);
    if (unprotected)
    {
        QVector<QVariant> keys;
        keys.reserve(target.Keys.size());
        for (int field : std::as_const(target.Keys))
            keys << AValues.value(field);
        d->RecordUndo(d->DeleteSQL(target), std::move(keys));
    }
}

void TSQLiteDatabase::ApplyUpdate(TDataSet *ADataSet, const QVector<QVariant> &AOriginal,
                                  const QVector<QVariant> &AValues, const QList<int> &AChanged)
{
    const TWriteTarget &target = d->CachedWriteTarget(this, ADataSet);
    QStringList assignments;
    QList<int> fields;
    for (int field : AChanged)
    {
        if (field < 0 || field >= target.Writable.size() || !target.Writable.at(field))
            continue;
        fields << field;
        assignments << QStringLiteral("%1 = ?%2").arg(QuoteIdentifier(target.ColumnNames.at(field))).arg(fields.size());
    }
    if (fields.isEmpty())
        return;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(QuoteIdentifier(target.Table), assignments.join(QLatin1String(", ")),
                                 d->KeyCondition(target, int(fields.size()) + 1));
    sqlite3_stmt *stmt = d->Cached(sql);
    for (int i = 0; i < fields.size(); ++i)
        BindValue(stmt, i + 1, AValues.value(fields.at(i)));
    d->BindKeys(stmt, target, AOriginal, int(fields.size()) + 1);
    d->ProtectWrite(false);
    d->StepWrite(stmt);
    if (sqlite3_changes(d->Db) == 0)
        throw ESQLiteError(QStringLiteral("The row to update no longer exists in %1").arg(target.Table));
}

void TSQLiteDatabase::ApplyDelete(TDataSet *ADataSet, const QVector<QVariant> &AOriginal)
{
    TWriteTarget &target = d->CachedWriteTarget(this, ADataSet);
    sqlite3_stmt *stmt = d->Cached(d->DeleteSQL(target));
    d->BindKeys(stmt, target, AOriginal, 1);
    d->ProtectWrite(false);
    d->StepWrite(stmt);
}

void TSQLiteDatabase::RowChanging(TDataSet *ADataSet, const TDataSet::TRowSnapshot &ABefore)
{
    d->DataSets.insert(ADataSet);
    if (d->Level > 0)
        d->Journal.push_back({ADataSet, ABefore});
}

void TSQLiteDatabase::DataSetDestroyed(TDataSet *ADataSet)
{
    d->ForgetDataSet(ADataSet);
}

void TSQLiteDatabase::DataSetAttached(TDataSet *ADataSet)
{
    d->DataSets.insert(ADataSet);
}
