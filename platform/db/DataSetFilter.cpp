#include "platform/db/DataSetFilter.h"

#include "platform/db/SQLiteDatabase.h"
#include "platform/db/SQLiteValues.h"

#include <QSet>

using namespace kq_sqlite;

namespace
{
// The declared type that gives a virtual-table column the affinity the field's column has in a table.
const char *DeclaredType(TFieldType AType)
{
    switch (AType)
    {
    case TFieldType::ftSmallint:
        return "SMALLINT";
    case TFieldType::ftInteger:
        return "INTEGER";
    case TFieldType::ftWord:
        return "TINYINT";
    case TFieldType::ftLargeint:
        return "BIGINT";
    case TFieldType::ftBoolean:
        return "YESNO";
    case TFieldType::ftFloat:
        return "FLOAT";
    case TFieldType::ftCurrency:
        return "CURRENCY";
    case TFieldType::ftDateTime:
        return "DATETIME";
    case TFieldType::ftString:
    case TFieldType::ftWideString:
        return "VARCHAR";
    case TFieldType::ftMemo:
        return "LONGTEXT";
    case TFieldType::ftBlob:
        return "BLOB";
    case TFieldType::ftUnknown:
        break;
    }
    return "";
}

QString CollationOf(const TFieldDef &ADef)
{
    const QString name = ADef.Collation.trimmed().toUpper();
    if (name == QLatin1String("BINARY") || name == QLatin1String("RTRIM"))
        return name;
    return QStringLiteral("NOCASE");
}
} // namespace

// The virtual table "kq_rows": one row per entry of the owner's row list, rowid = its index.
struct TFilterModule
{
    struct TVtab
    {
        sqlite3_vtab Base;
        TDataSetFilter *Owner;
    };
    struct TCursor
    {
        sqlite3_vtab_cursor Base;
        qint64 Pos;
    };

    static int Connect(sqlite3 *ADb, void *AAux, int, const char *const *, sqlite3_vtab **AVtab, char **)
    {
        auto *owner = static_cast<TDataSetFilter *>(AAux);
        const int rc = sqlite3_declare_vtab(ADb, owner->FSchema.constData());
        if (rc != SQLITE_OK)
            return rc;
        auto *vtab = new TVtab{};
        vtab->Owner = owner;
        *AVtab = &vtab->Base;
        return SQLITE_OK;
    }
    static int BestIndex(sqlite3_vtab *, sqlite3_index_info *AInfo)
    {
        AInfo->estimatedCost = 1e6;
        return SQLITE_OK;
    }
    static int Disconnect(sqlite3_vtab *AVtab)
    {
        delete reinterpret_cast<TVtab *>(AVtab);
        return SQLITE_OK;
    }
    static int Open(sqlite3_vtab *, sqlite3_vtab_cursor **ACursor)
    {
        auto *cursor = new TCursor{};
        *ACursor = &cursor->Base;
        return SQLITE_OK;
    }
    static int Close(sqlite3_vtab_cursor *ACursor)
    {
        delete reinterpret_cast<TCursor *>(ACursor);
        return SQLITE_OK;
    }
    static int Filter(sqlite3_vtab_cursor *ACursor, int, const char *, int, sqlite3_value **)
    {
        reinterpret_cast<TCursor *>(ACursor)->Pos = 0;
        return SQLITE_OK;
    }
    static int Next(sqlite3_vtab_cursor *ACursor)
    {
        ++reinterpret_cast<TCursor *>(ACursor)->Pos;
        return SQLITE_OK;
    }
    static const std::vector<const QVector<QVariant> *> *Rows(sqlite3_vtab_cursor *ACursor)
    {
        return reinterpret_cast<TVtab *>(ACursor->pVtab)->Owner->FRows;
    }
    static int Eof(sqlite3_vtab_cursor *ACursor)
    {
        const auto *rows = Rows(ACursor);
        return !rows || reinterpret_cast<TCursor *>(ACursor)->Pos >= qint64(rows->size());
    }
    static int Column(sqlite3_vtab_cursor *ACursor, sqlite3_context *AContext, int AColumn)
    {
        const QVector<QVariant> &row = *(*Rows(ACursor))[size_t(reinterpret_cast<TCursor *>(ACursor)->Pos)];
        if (AColumn >= 0 && AColumn < row.size())
            ResultValue(AContext, row.at(AColumn));
        else
            sqlite3_result_null(AContext);
        return SQLITE_OK;
    }
    static int Rowid(sqlite3_vtab_cursor *ACursor, sqlite_int64 *ARowid)
    {
        *ARowid = reinterpret_cast<TCursor *>(ACursor)->Pos;
        return SQLITE_OK;
    }

    static const sqlite3_module *Module()
    {
        static const sqlite3_module module = [] {
            sqlite3_module m{};
            m.iVersion = 0;
            m.xCreate = &Connect;
            m.xConnect = &Connect;
            m.xBestIndex = &BestIndex;
            m.xDisconnect = &Disconnect;
            m.xDestroy = &Disconnect;
            m.xOpen = &Open;
            m.xClose = &Close;
            m.xFilter = &Filter;
            m.xNext = &Next;
            m.xEof = &Eof;
            m.xColumn = &Column;
            m.xRowid = &Rowid;
            return m;
        }();
        return &module;
    }
};

TDataSetFilter::TDataSetFilter(const QList<TFieldDef> &ADefs, const QString &ACondition) : FCondition(ACondition)
{
    QStringList columns;
    QSet<QString> used;
    for (int i = 0; i < ADefs.size(); ++i)
    {
        const TFieldDef &def = ADefs.at(i);
        QString name = def.Name;
        // A repeated name (a join of two tables) is reachable under its first occurrence only.
        if (name.isEmpty() || used.contains(name.toCaseFolded()))
            name = QStringLiteral("kq_column_%1").arg(i);
        used.insert(name.toCaseFolded());
        QString column = QuoteIdentifier(name) + QLatin1Char(' ') + QLatin1String(DeclaredType(def.DataType));
        if (IsTextType(def.DataType))
            column += QLatin1String(" COLLATE ") + CollationOf(def);
        columns << column;
    }
    if (columns.isEmpty())
        columns << QStringLiteral("kq_no_column");
    FSchema = (QStringLiteral("CREATE TABLE x(") + columns.join(QLatin1Char(',')) + QLatin1Char(')')).toUtf8();

    auto fail = [this](const QString &AReason) {
        const QString message = QStringLiteral("Invalid filter condition \"%1\": %2").arg(FCondition, AReason);
        if (FStmt)
            sqlite3_finalize(FStmt);
        FStmt = nullptr;
        if (FDb)
            sqlite3_close_v2(FDb);
        FDb = nullptr;
        throw EDatabaseError(message);
    };

    if (sqlite3_open_v2(":memory:", &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot open the evaluation database"));
    try
    {
        RegisterJetFunctions(FDb);
    }
    catch (const EDatabaseError &E)
    {
        fail(E.Message());
    }
    if (sqlite3_create_module(FDb, "kq_rows", TFilterModule::Module(), this) != SQLITE_OK ||
        sqlite3_exec(FDb, "CREATE VIRTUAL TABLE temp.kq_rows USING kq_rows", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(FDb)));

    const QByteArray sql =
        (QStringLiteral("SELECT rowid FROM temp.kq_rows WHERE (") + ACondition + QStringLiteral("\n)")).toUtf8();
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(FDb, sql.constData(), int(sql.size()), &FStmt, &tail) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(FDb)));
    if (!FStmt || !IsBlankTail(tail))
        fail(QStringLiteral("not a single condition"));
}

TDataSetFilter::~TDataSetFilter()
{
    if (FStmt)
        sqlite3_finalize(FStmt);
    if (FDb)
        sqlite3_close_v2(FDb);
}

void TDataSetFilter::Evaluate(const std::vector<const QVector<QVariant> *> &ARows, std::vector<char> &AMatch)
{
    AMatch.assign(ARows.size(), 0);
    FRows = &ARows;
    sqlite3_reset(FStmt);
    int rc;
    while ((rc = sqlite3_step(FStmt)) == SQLITE_ROW)
    {
        const qint64 row = sqlite3_column_int64(FStmt, 0);
        if (row >= 0 && row < qint64(AMatch.size()))
            AMatch[size_t(row)] = 1;
    }
    FRows = nullptr;
    if (rc != SQLITE_DONE)
    {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(FDb));
        sqlite3_reset(FStmt);
        throw EDatabaseError(QStringLiteral("Invalid filter condition \"%1\": %2").arg(FCondition, reason));
    }
    sqlite3_reset(FStmt);
}

bool TDataSetFilter::Matches(const QVector<QVariant> &AValues)
{
    const std::vector<const QVector<QVariant> *> rows{&AValues};
    std::vector<char> match;
    Evaluate(rows, match);
    return match.front() != 0;
}
