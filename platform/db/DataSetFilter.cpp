/*
 * Judges a data set's client-side filter condition over rows held in memory. Each filter opens its
 * own in-memory SQLite database and shows the rows there as the virtual table kq_rows, whose
 * columns copy the fields' affinity and collation. It prepares "SELECT rowid … WHERE (condition)"
 * once, and each evaluation points the table at the rows, steps the statement and marks the rowids
 * it returns. A condition made only of LIKE tests on text fields is also parsed into a tree that
 * is judged in C++, on the row values or on a TFoldedColumn's packed folded texts. That tree falls
 * back to SQLite when a text field holds a value of another type.
 */
#include "platform/db/DataSetFilter.h"

#include "platform/db/JetLikeMatcher.h"
#include "platform/db/SQLiteDatabase.h"
#include "platform/db/SQLiteValues.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <optional>

using namespace kq_sqlite;

namespace
{
// The declared type that gives a virtual-table column the affinity the field's column has in a table.
const char *DeclaredType(TFieldType AType)
{
    // SQLite takes a column's affinity from its declared type by substring rules: "INTEGER",
    // "SMALLINT" and "BIGINT" contain INT and get INTEGER affinity, "VARCHAR" and "LONGTEXT" get
    // TEXT, "FLOAT" gets REAL, and "YESNO", "CURRENCY" and "DATETIME" get NUMERIC, so comparisons
    // convert values as a stored column would.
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
    // ftUnknown declares no type, which gives the column BLOB (no) affinity, so its values are
    // compared as they are.
    return "";
}

QString CollationOf(const TFieldDef &ADef)
{
    // Any name other than BINARY or RTRIM, including an empty or unknown one, becomes NOCASE, so
    // the COLLATE clause in the schema always names a collation SQLite has built in.
    const QString name = ADef.Collation.trimmed().toUpper();
    if (name == QLatin1String("BINARY") || name == QLatin1String("RTRIM"))
        return name;
    return QStringLiteral("NOCASE");
}
} // namespace

// A condition of LIKE tests on text fields joined by OR and AND, with parentheses:
//   condition := term {OR term};  term := factor {AND factor};
//   factor := ( condition ) | field LIKE 'pattern'
// judged as SQLite judges it: like(pattern, text) with the connections' Jet LIKE, NULL for a NULL
// value, and OR and AND over true, false and NULL.
struct TDataSetFilter::TLikeCondition
{
    // A Like node uses Field, Pattern and Matcher; an Or or And node uses only Items, which the
    // parser keeps free of nested nodes of its own kind.
    struct TNode
    {
        enum class TKind
        {
            Like,
            Or,
            And
        } Kind = TKind::Like;
        int Field = -1;
        QString Pattern;
        std::unique_ptr<TJetLikeMatcher> Matcher;
        std::vector<TNode> Items;
    };
    TNode Root;
    // Each field appears once, in the order the tests first name it; Prefetch and EvaluateFolded
    // walk this list instead of the tree.
    std::vector<int> Fields; // the fields the tests read

    // A value of a type a text field does not hold: the caller asks SQLite instead.
    struct TOtherValue
    {
    };

    // The condition parsed, or nothing when it has another form (or names a field the rows lack,
    // which SQLite reports).
    static std::unique_ptr<TLikeCondition> Parse(const QList<TFieldDef> &ADefs, const QString &ACondition)
    {
        // The text has already been prepared by SQLite in the constructor, so any failure here
        // only means the condition is not of the LIKE-only form, and the caller keeps the SQLite
        // path.
        TParser parser{ADefs, ACondition};
        auto result = std::make_unique<TLikeCondition>();
        if (!parser.Condition(result->Root) || !parser.AtEnd())
            return nullptr;
        // Collected only after a whole parse succeeded, so Fields never names a field from a
        // partial tree.
        result->CollectFields(result->Root);
        return result;
    }

    // Asks the processor for the texts a later row's tests read (the rows lie scattered in
    // memory, in the order shown).
    void Prefetch(const QVector<QVariant> &AValues) const
    {
        // Only a hint to the processor: a field past the row's end (a partial row) or a value that
        // is not text is passed over, and nothing is read.
        for (int field : Fields)
            if (field < AValues.size())
            {
                const QVariant &value = AValues.at(field);
                if (value.typeId() == QMetaType::QString)
                    __builtin_prefetch(static_cast<const QString *>(value.constData())->constData());
            }
    }

    // 1 true, 0 false, -1 NULL: AND and OR over the leaves, each LIKE judged by ALike.
    template <class TLike> static int JudgeTree(const TNode &ANode, const TLike &ALike)
    {
        // Three-valued logic as SQL has it. OR over (NULL, false) gives -1 and over (NULL, true)
        // gives 1; AND over (true, NULL) gives -1 and over (NULL, false) gives 0. A deciding value
        // ends the loop early, so later leaves are not judged.
        switch (ANode.Kind)
        {
        case TNode::TKind::Like:
            return ALike(ANode);
        case TNode::TKind::Or: {
            int result = 0;
            for (const TNode &item : ANode.Items)
            {
                const int r = JudgeTree(item, ALike);
                if (r == 1)
                    return 1;
                if (r < 0)
                    result = -1;
            }
            return result;
        }
        case TNode::TKind::And: {
            int result = 1;
            for (const TNode &item : ANode.Items)
            {
                const int r = JudgeTree(item, ALike);
                if (r == 0)
                    return 0;
                if (r < 0)
                    result = -1;
            }
            return result;
        }
        }
        // Reached only for a kind outside the enum; taken as NULL.
        return -1;
    }

    // The condition over the values of one row.
    static int Judge(const TNode &ANode, const QVector<QVariant> &AValues)
    {
        return JudgeTree(ANode, [&AValues](const TNode &ALikeNode) {
            // A field the row does not hold, as in a partial row, reads as NULL, as the virtual
            // table's Column reports it.
            if (ALikeNode.Field >= AValues.size())
                return -1;
            const QVariant &value = AValues.at(ALikeNode.Field);
            if (!value.isValid())
                return -1;
            // Any other type (a number in a text column, say) would be converted by SQLite before
            // LIKE compares it; the exception stops the whole pass so that every row is judged by
            // SQLite instead.
            if (value.typeId() != QMetaType::QString)
                throw TOtherValue();
            return ALikeNode.Matcher->Matches(*static_cast<const QString *>(value.constData())) ? 1 : 0;
        });
    }

    // The same over the folded texts of row AStorage.
    static int JudgeFolded(const TNode &ANode, int AStorage, const std::vector<TFoldedColumn> &AColumns)
    {
        // The column list is indexed by field number, and AStorage picks the row's slot in each
        // column, so the same tree serves every row without reading its values.
        return JudgeTree(ANode, [AStorage, &AColumns](const TNode &ALikeNode) {
            const TFoldedColumn::TText text = AColumns[size_t(ALikeNode.Field)].Text(AStorage);
            switch (text.Kind)
            {
            case TFoldedColumn::TKind::Null:
                return -1;
            case TFoldedColumn::TKind::Narrow:
                return ALikeNode.Matcher->MatchesFolded(static_cast<const uchar *>(text.Data), text.Length) ? 1 : 0;
            case TFoldedColumn::TKind::Wide:
                return ALikeNode.Matcher->MatchesFolded(static_cast<const char16_t *>(text.Data), text.Length) ? 1 : 0;
            case TFoldedColumn::TKind::Other:
                break;
            }
            // A value that is not text cannot be judged on folded texts; EvaluateFolded catches
            // this and answers false.
            throw TOtherValue();
        });
    }

private:
    void CollectFields(const TNode &ANode)
    {
        if (ANode.Kind == TNode::TKind::Like)
        {
            if (std::find(Fields.begin(), Fields.end(), ANode.Field) == Fields.end())
                Fields.push_back(ANode.Field);
            return;
        }
        for (const TNode &item : ANode.Items)
            CollectFields(item);
    }

    // A recursive-descent parser over the filter text. Pos only advances on success within each
    // rule, but a failed rule leaves Pos where it stopped, so any failure must abandon the whole
    // parse.
    struct TParser
    {
        const QList<TFieldDef> &Defs;
        const QString &Text;
        qsizetype Pos = 0;

        void SkipBlanks()
        {
            while (Pos < Text.size() && Text.at(Pos).isSpace())
                ++Pos;
        }
        bool AtEnd()
        {
            SkipBlanks();
            return Pos >= Text.size();
        }
        bool Peek(QChar AChar)
        {
            SkipBlanks();
            return Pos < Text.size() && Text.at(Pos) == AChar;
        }
        static bool IsWordChar(QChar AChar)
        {
            return AChar.unicode() < 128 && (AChar.isLetterOrNumber() || AChar == QLatin1Char('_'));
        }
        // A keyword as a whole word, letter case ignored.
        bool Keyword(QLatin1StringView AWord)
        {
            SkipBlanks();
            // Requires the next character not to continue a word, so "ORDER" is not read as OR and
            // "ANDY" not as AND.
            const qsizetype end = Pos + AWord.size();
            if (end > Text.size() || QStringView(Text).mid(Pos, AWord.size()).compare(AWord, Qt::CaseInsensitive) != 0)
                return false;
            if (end < Text.size() && IsWordChar(Text.at(end)))
                return false;
            Pos = end;
            return true;
        }
        std::optional<QString> Identifier()
        {
            SkipBlanks();
            if (Pos >= Text.size())
                return std::nullopt;
            const QChar first = Text.at(Pos);
            QChar close;
            // Bracketed, double-quoted and backtick-quoted names are taken; a bracket has no
            // doubling rule, so "[a]]" is rejected later by AtEnd or the keyword check.
            if (first == QLatin1Char('['))
                close = QLatin1Char(']');
            else if (first == QLatin1Char('"') || first == QLatin1Char('`'))
                close = first;
            if (!close.isNull())
            {
                const qsizetype end = Text.indexOf(close, Pos + 1);
                if (end < 0)
                    return std::nullopt;
                const QString name = Text.mid(Pos + 1, end - Pos - 1);
                // A doubled quote inside a quoted name: left to SQLite.
                if (end + 1 < Text.size() && Text.at(end + 1) == close && close != QLatin1Char(']'))
                    return std::nullopt;
                Pos = end + 1;
                return name;
            }
            // A name must start with an ASCII letter or underscore; anything else, including
            // non-ASCII names, leaves the condition to SQLite.
            if (!(first.unicode() < 128 && (first.isLetter() || first == QLatin1Char('_'))))
                return std::nullopt;
            const qsizetype start = Pos;
            while (Pos < Text.size() && IsWordChar(Text.at(Pos)))
                ++Pos;
            // A qualified name or a function call: left to SQLite.
            if (Pos < Text.size() && (Text.at(Pos) == QLatin1Char('.') || Text.at(Pos) == QLatin1Char('(')))
                return std::nullopt;
            return Text.mid(start, Pos - start);
        }
        std::optional<QString> StringLiteral()
        {
            SkipBlanks();
            if (Pos >= Text.size() || Text.at(Pos) != QLatin1Char('\''))
                return std::nullopt;
            QString result;
            // A doubled quote stands for one quote: 'O''Brien' gives O'Brien. An unterminated
            // literal answers nothing; SQLite has already refused such a text at prepare.
            for (qsizetype i = Pos + 1; i < Text.size(); ++i)
            {
                if (Text.at(i) != QLatin1Char('\''))
                {
                    result.append(Text.at(i));
                    continue;
                }
                if (i + 1 < Text.size() && Text.at(i + 1) == QLatin1Char('\''))
                {
                    result.append(QLatin1Char('\''));
                    ++i;
                    continue;
                }
                Pos = i + 1;
                return result;
            }
            return std::nullopt;
        }
        // The field SQLite's virtual table names so: the first of that name, ASCII letter case
        // ignored; only text fields, whose values are texts.
        int FieldOf(const QString &AName) const
        {
            // Only the first field of the name counts, so a repeated name whose first field is not
            // text answers -1 even when a later one is text.
            for (int i = 0; i < Defs.size(); ++i)
                if (Defs.at(i).Name.compare(AName, Qt::CaseInsensitive) == 0)
                    return IsTextType(Defs.at(i).DataType) ? i : -1;
            return -1;
        }

        bool Factor(TNode &ANode)
        {
            // A parenthesised group is parsed as a whole condition, which lets OR appear inside an
            // AND.
            if (Peek(QLatin1Char('(')))
            {
                ++Pos;
                if (!Condition(ANode) || !Peek(QLatin1Char(')')))
                    return false;
                ++Pos;
                return true;
            }
            const std::optional<QString> name = Identifier();
            // Forms such as "x NOT LIKE 'a'", "NOT x LIKE 'a'" or a LIKE with ESCAPE fail here or
            // at the end check, and go to SQLite.
            if (!name || !Keyword(QLatin1StringView("LIKE")))
                return false;
            const std::optional<QString> pattern = StringLiteral();
            if (!pattern)
                return false;
            const int field = FieldOf(*name);
            if (field < 0)
                return false;
            // The matcher is built once per test here, not per row, so judging a row only runs the
            // prepared pattern.
            ANode.Kind = TNode::TKind::Like;
            ANode.Field = field;
            ANode.Pattern = *pattern;
            ANode.Matcher = std::make_unique<TJetLikeMatcher>(*pattern);
            return true;
        }
        bool Sequence(TNode &ANode, TNode::TKind AKind, QLatin1StringView AWord, bool (TParser::*AItem)(TNode &))
        {
            TNode first;
            if (!(this->*AItem)(first))
                return false;
            // A single item without the joining word stays as it is, with no one-child Or or And
            // around it.
            if (!Keyword(AWord))
            {
                ANode = std::move(first);
                return true;
            }
            ANode.Kind = AKind;
            ANode.Items.clear();
            Add(ANode, std::move(first));
            do
            {
                TNode next;
                if (!(this->*AItem)(next))
                    return false;
                Add(ANode, std::move(next));
            } while (Keyword(AWord));
            return true;
        }
        // OR and AND are associative over true, false and NULL, and a test repeated in one of
        // them changes nothing: nested ones of the same kind are merged and repeated tests go.
        static void Add(TNode &AParent, TNode &&AItem)
        {
            // Flattening example: "a LIKE 'x' OR (b LIKE 'y' OR a LIKE 'x')" becomes one OR with
            // two leaves. Patterns are compared exactly, so 'X' and 'x' stay as two tests.
            if (AItem.Kind == AParent.Kind)
            {
                for (TNode &item : AItem.Items)
                    Add(AParent, std::move(item));
                return;
            }
            if (AItem.Kind == TNode::TKind::Like)
                for (const TNode &item : AParent.Items)
                    if (item.Kind == TNode::TKind::Like && item.Field == AItem.Field && item.Pattern == AItem.Pattern)
                        return;
            AParent.Items.push_back(std::move(AItem));
        }
        bool Term(TNode &ANode)
        {
            // AND groups factors inside each OR term, so AND binds tighter than OR, as in SQL.
            return Sequence(ANode, TNode::TKind::And, QLatin1StringView("AND"), &TParser::Factor);
        }
        bool Condition(TNode &ANode)
        {
            return Sequence(ANode, TNode::TKind::Or, QLatin1StringView("OR"), &TParser::Term);
        }
    };
};

// The virtual table "kq_rows": one row per entry of the owner's row list, rowid = its index.
struct TFilterModule
{
    // Owner lets the callbacks reach the filter's schema and the rows of the evaluation in
    // progress.
    struct TVtab
    {
        sqlite3_vtab Base;
        TDataSetFilter *Owner;
    };
    struct TCursor
    {
        sqlite3_vtab_cursor Base;
        // The index of the current row in the owner's row list, also given out as its rowid.
        qint64 Pos;
    };

    static int Connect(sqlite3 *ADb, void *AAux, int, const char *const *, sqlite3_vtab **AVtab, char **)
    {
        auto *owner = static_cast<TDataSetFilter *>(AAux);
        // AAux is the filter passed to sqlite3_create_module, so every connection declares that
        // filter's own columns.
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
        // No constraint is claimed and a fixed cost is given, so SQLite always does a full scan
        // and tests the WHERE clause itself on each row.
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
        // Each scan starts at the first row; arguments are ignored since BestIndex offers no
        // constraints.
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
        // FRows is set only while EvaluateInSQLite steps the statement; at other times it is null.
        return reinterpret_cast<TVtab *>(ACursor->pVtab)->Owner->FRows;
    }
    static int Eof(sqlite3_vtab_cursor *ACursor)
    {
        const auto *rows = Rows(ACursor);
        // With no rows attached the scan ends at once, so stepping outside an evaluation yields no
        // rows rather than reading freed memory.
        return !rows || reinterpret_cast<TCursor *>(ACursor)->Pos >= qint64(rows->size());
    }
    static int Column(sqlite3_vtab_cursor *ACursor, sqlite3_context *AContext, int AColumn)
    {
        const QVector<QVariant> &row = *(*Rows(ACursor))[size_t(reinterpret_cast<TCursor *>(ACursor)->Pos)];
        // Columns past the row's end (partial rows) read as NULL, matching the fast path's
        // treatment of a missing field.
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
        // Built once, on first use, in a thread-safe static; xCreate and xConnect share Connect
        // because the table keeps no stored state to create or destroy.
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
    // A table needs at least one column, so a data set without fields gets a placeholder one,
    // which every row reads as NULL.
    if (columns.isEmpty())
        columns << QStringLiteral("kq_no_column");
    FSchema = (QStringLiteral("CREATE TABLE x(") + columns.join(QLatin1Char(',')) + QLatin1Char(')')).toUtf8();

    // The lambda releases the statement and the database itself because an exception thrown from a
    // constructor means the destructor never runs.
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
        // RegisterJetFunctions reports failure by throwing; it is turned into the same "Invalid
        // filter condition" error as other setup failures.
        RegisterJetFunctions(FDb);
    }
    catch (const EDatabaseError &E)
    {
        fail(E.Message());
    }
    // The virtual table lives in the temp schema of this private database, so each filter has its
    // own kq_rows bound to itself.
    if (sqlite3_create_module(FDb, "kq_rows", TFilterModule::Module(), this) != SQLITE_OK ||
        sqlite3_exec(FDb, "CREATE VIRTUAL TABLE temp.kq_rows USING kq_rows", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(FDb)));

    // The closing parenthesis goes on a new line so that a trailing "--" comment in the condition
    // cannot hide it.
    const QByteArray sql =
        (QStringLiteral("SELECT rowid FROM temp.kq_rows WHERE (") + ACondition + QStringLiteral("\n)")).toUtf8();
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(FDb, sql.constData(), int(sql.size()), &FStmt, &tail) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(FDb)));
    // The text after the prepared statement must be blank, so a condition that closes the
    // parenthesis and adds a second statement is refused; a condition that prepares to nothing
    // also fails.
    if (!FStmt || !IsBlankTail(tail))
        fail(QStringLiteral("not a single condition"));
    // Parsed last, after SQLite has accepted the text; a null result leaves every evaluation to
    // SQLite.
    FLike = TLikeCondition::Parse(ADefs, ACondition);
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
    if (FLike)
    {
        try
        {
            const size_t count = ARows.size();
            AMatch.assign(count, 0);
            for (size_t i = 0; i < count; ++i)
            {
                // Rows lie scattered in memory: the row eight ahead has its value array
                // prefetched, and the row four ahead, by then likely loaded, has its texts
                // prefetched.
                if (i + 8 < count)
                    __builtin_prefetch(ARows[i + 8]->constData());
                if (i + 4 < count)
                    FLike->Prefetch(*ARows[i + 4]);
                // Only a true result selects the row; NULL counts as not matching, as in a WHERE
                // clause.
                AMatch[i] = TLikeCondition::Judge(FLike->Root, *ARows[i]) == 1;
            }
            return;
        }
        catch (const TLikeCondition::TOtherValue &)
        {
            // A text field holding another type of value: SQLite converts it as it does.
        }
    }
    EvaluateInSQLite(ARows, AMatch);
}

void TDataSetFilter::EvaluateInSQLite(const std::vector<const QVector<QVariant> *> &ARows, std::vector<char> &AMatch)
{
    AMatch.assign(ARows.size(), 0);
    // The virtual table reads this pointer while the statement steps; it is cleared before
    // returning or throwing, so it never outlives ARows.
    FRows = &ARows;
    sqlite3_reset(FStmt);
    int rc;
    while ((rc = sqlite3_step(FStmt)) == SQLITE_ROW)
    {
        const qint64 row = sqlite3_column_int64(FStmt, 0);
        // A rowid is the index into ARows, so each returned row marks its own entry; one outside
        // the range is passed over.
        if (row >= 0 && row < qint64(AMatch.size()))
            AMatch[size_t(row)] = 1;
    }
    FRows = nullptr;
    if (rc != SQLITE_DONE)
    {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(FDb));
        // The statement is reset so the next evaluation can step it again after the error.
        sqlite3_reset(FStmt);
        throw EDatabaseError(QStringLiteral("Invalid filter condition \"%1\": %2").arg(FCondition, reason));
    }
    sqlite3_reset(FStmt);
}

const std::vector<int> &TDataSetFilter::LikeFields() const
{
    // A function-local empty vector gives a reference that stays valid when there is no LIKE-only
    // condition.
    static const std::vector<int> none;
    return FLike ? FLike->Fields : none;
}

bool TDataSetFilter::EvaluateFolded(const std::vector<int> &AStorage, const std::vector<TFoldedColumn> &AColumns,
                                    std::vector<char> &AMatch) const
{
    // Answers false when the condition has no LIKE-only form or meets a value that is not text;
    // the caller must then judge the rows another way, and AMatch may be partly filled.
    if (!FLike)
        return false;
    const size_t count = AStorage.size();
    AMatch.assign(count, 0);
    try
    {
        for (size_t i = 0; i < count; ++i)
        {
            if (i + 8 < count)
                for (int field : FLike->Fields)
                    AColumns[size_t(field)].Prefetch(AStorage[i + 8]);
            AMatch[i] = TLikeCondition::JudgeFolded(FLike->Root, AStorage[i], AColumns) == 1;
        }
    }
    catch (const TLikeCondition::TOtherValue &)
    {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TFoldedColumn

void TFoldedColumn::Clear()
{
    // Dropping the text and every slot leaves no live bytes, so FLive restarts at zero.
    FText.clear();
    FSlots.clear();
    FLive = 0;
}

size_t TFoldedColumn::Extent(quint32 ASlot) const
{
    // The extent runs from the slot's first byte (the header) through padding to the text's end. A
    // narrow text of 3 characters with a one-byte header takes 4 bytes; anything not text takes
    // none.
    const TText text = TextAt(ASlot);
    if (text.Kind != TKind::Narrow && text.Kind != TKind::Wide)
        return 0;
    const uchar *end = static_cast<const uchar *>(text.Data) + text.Length * (text.Kind == TKind::Wide ? 2 : 1);
    return size_t(end - (FText.data() + ASlot));
}

void TFoldedColumn::Invalidate(int AStorage)
{
    // A row beyond the slots has nothing stored, so there is nothing to release.
    if (size_t(AStorage) >= FSlots.size())
        return;
    quint32 &slot = FSlots[size_t(AStorage)];
    // Only slots below Other hold an offset into FText; their bytes stop counting as live, though
    // they stay in FText until Compact.
    if (slot < Other)
        FLive -= Extent(slot);
    slot = Stale;
}

void TFoldedColumn::Append(const std::u16string &AFolded, bool ANarrow)
{
    const size_t length = AFolded.size();
    // The header is a 7-bit varint of length*2 plus a wide flag. A narrow text of 3 characters
    // gives 6, one byte 0x06; a wide text of 100 gives 201, written as 0xC9 then 0x01.
    quint64 header = (quint64(length) << 1) | (ANarrow ? 0 : 1);
    do
    {
        FText.push_back(uchar((header & 0x7F) | (header > 0x7F ? 0x80 : 0)));
        header >>= 7;
    } while (header != 0);
    if (ANarrow)
    {
        // A narrow fold fits each character in one byte, so only the low byte is kept.
        for (char16_t c : AFolded)
            FText.push_back(uchar(c));
        return;
    }
    // Wide text must start at an even offset for char16_t reads, so an odd offset after the header
    // gets one zero byte.
    if (FText.size() & 1)
        FText.push_back(0);
    const size_t start = FText.size();
    FText.resize(start + 2 * length);
    std::memcpy(FText.data() + start, AFolded.data(), 2 * length);
}

bool TFoldedColumn::Set(int AStorage, const QVariant &AValue)
{
    if (size_t(AStorage) >= FSlots.size())
        FSlots.resize(size_t(AStorage) + 1, Stale);
    Invalidate(AStorage);
    quint32 &slot = FSlots[size_t(AStorage)];
    // Null and Other are marks, not offsets, and add nothing to FText.
    if (!AValue.isValid())
        slot = Null;
    else if (AValue.typeId() != QMetaType::QString)
        slot = Other;
    else
    {
        // The buffer is reused across calls on each thread, so folding many values does not
        // allocate each time.
        thread_local std::u16string folded;
        const bool narrow = JetLikeFold(*static_cast<const QString *>(AValue.constData()), folded);
        const size_t start = FText.size();
        // Room for the header, the padding and the text, below the marks.
        if (start + 12 + 2 * folded.size() >= Other)
            return false;
        Append(folded, narrow);
        slot = quint32(start);
        // FLive counts the header and padding as well as the text, the same span Extent later
        // subtracts.
        FLive += FText.size() - start;
        if (folded.capacity() > 65536)
            std::u16string().swap(folded); // a long memo's room is not kept
    }
    return true;
}

void TFoldedColumn::Reserve(size_t ARows, size_t ABytes)
{
    FSlots.reserve(ARows);
    FText.reserve(ABytes);
}

void TFoldedColumn::Compact()
{
    // Compacts only when at least half the buffer is dead plus 4 KiB: with FLive at 10000 bytes,
    // only once FText reaches 24096 bytes.
    if (FText.size() < 2 * FLive + 4096)
        return;
    std::vector<uchar> text;
    text.reserve(FLive + FLive / 16 + 64);
    for (quint32 &slot : FSlots)
    {
        // Mark slots hold no bytes and keep their values.
        if (slot >= Other)
            continue;
        const size_t extent = Extent(slot);
        // A wide text moves to an offset of the same parity: its header is followed by the same
        // padding, and the text stays at an even offset.
        if (TextAt(slot).Kind == TKind::Wide && (text.size() & 1) != (slot & 1))
            text.push_back(0);
        const quint32 start = quint32(text.size());
        text.insert(text.end(), FText.begin() + slot, FText.begin() + slot + extent);
        // Slots are rewritten in slot order, so texts keep their relative order, and each new
        // offset is below the old one.
        slot = start;
    }
    // The old buffer is released when text goes out of scope, freeing the dead bytes.
    FText.swap(text);
}

bool TDataSetFilter::Matches(const QVector<QVariant> &AValues)
{
    // One row goes through Evaluate, so a single row takes the same LIKE path or SQLite path as
    // many rows do.
    const std::vector<const QVector<QVariant> *> rows{&AValues};
    std::vector<char> match;
    Evaluate(rows, match);
    return match.front() != 0;
}
