/*
 * Implements the shared parts of the database layer: the counted data-set holder, field value
 * comparison and copying, the connection base, SQL literals and sort orders with ORDER BY
 * rewriting. Concrete connections supply the pure virtuals (opening, transactions, data set
 * creation). Open and Close clear the table-structure cache and the kept rows before handing over
 * to DoOpen and DoClose, so neither outlives a file. Background reads in the base finish at once
 * and are announced later through the event loop. Sort orders own their items and turn them into a
 * clause that ReplaceOrderBy splices into a statement.
 */
#include "foundation/db/kqDB.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

TDataSetSource::TDataSetSource(std::unique_ptr<TDataSet> ADataSet) : FDataSet(std::move(ADataSet))
{
    KQ_ASSERT(FDataSet != nullptr);
}

TDataSetSource::~TDataSetSource() = default;

IDataSetSourcePtr TDataSetSource::Wrap(std::unique_ptr<TDataSet> ADataSet)
{
    return std::make_shared<TDataSetSource>(std::move(ADataSet));
}

// Null and invalid count as the same, so two nulls match and a null never matches a value. Dates
// compare as day fractions within one millisecond (1/86400000 of a day). Floats use a tolerance of
// 1e-12 scaled by A's magnitude, at least 1: 1000000.0 and 1000000.0000001 differ by 1e-7, below
// 1e-6, so they count as the same.
bool TDataSetUtils::SameFieldValue(const QVariant &A, const QVariant &B)
{
    const bool aNull = !A.isValid() || A.isNull();
    const bool bNull = !B.isValid() || B.isNull();
    if (aNull || bNull)
        return aNull && bNull;
    if (VariantIsDateTime(A) || VariantIsDateTime(B))
        return std::fabs(VariantToDateTime(A) - VariantToDateTime(B)) < 1.0 / 86400000.0;
    const int ta = A.metaType().id();
    const int tb = B.metaType().id();
    if (ta == QMetaType::Double || tb == QMetaType::Double || ta == QMetaType::Float || tb == QMetaType::Float)
        return std::fabs(A.toDouble() - B.toDouble()) <= 1e-12 * std::max(1.0, std::fabs(A.toDouble()));
    // Text is compared in text form, so a string "5" matches an integer 5.
    if (ta == QMetaType::QString || tb == QMetaType::QString)
        return A.toString() == B.toString();
    if (ta == QMetaType::QByteArray || tb == QMetaType::QByteArray)
        return A.toByteArray() == B.toByteArray();
    // Every other pairing falls back to QVariant equality.
    return A == B;
}

void TDataSetUtils::CopyFieldValues(TDataSet *ASource, TDataSet *ADest)
{
    KQ_ASSERT(ASource != nullptr && ADest != nullptr);
    // The destination's fields drive the loop, so source fields it lacks are ignored.
    for (int i = 0; i < ADest->FieldCount(); ++i)
    {
        TField *dest = ADest->Fields(i);
        TField *source = ASource->FindField(dest->FieldName());
        if (source == nullptr)
            continue;
        const QVariant value = source->Value();
        if (source->IsNull())
        {
            // Clearing only a non-null destination leaves an unchanged field unwritten.
            if (!dest->IsNull())
                dest->Clear();
        }
        else if (dest->IsNull() || !SameFieldValue(value, dest->Value()))
            dest->SetValue(value);
    }
}

// ARow and ASaved must not be null. AEdited holds field indices of ARow, and those fields keep the
// edit's values.
void TDataSetUtils::TakeStoredValues(TDataSet *ARow, const QList<int> &AEdited, const TDataSet *ASaved)
{
    if (ASaved->IsEmpty())
        return;
    for (int i = 0; i < ARow->FieldCount(); ++i)
    {
        if (AEdited.contains(i))
            continue;
        TField *field = ARow->Fields(i);
        const TField *saved = ASaved->FindField(field->FieldName());
        if (saved == nullptr)
            continue;
        const QVariant value = saved->Value();
        // Only differing values are taken, so fields already equal are not touched.
        if (!SameFieldValue(value, field->Value()))
            ARow->TakeStoredValue(i, value);
    }
}

void TDataSetUtils::CopySourceFieldValues(const IDataSetSourcePtr &ASource, const IDataSetSourcePtr &ADest)
{
    CopyFieldValues(ASource->GetDataSet(), ADest->GetDataSet());
}

struct TkqConnectionBase::TStructureCache
{
    // Keyed by the table name in lower case: the database ignores the letter case of names.
    QHash<QString, std::shared_ptr<TDataSet>> Tables;
    // The table last asked for, by its name as given: a run of saves asks for one table again and
    // again, and need not fold its name each time.
    QString LastName;
    // Points into a data set owned by Tables, so it must be reset whenever Tables is cleared.
    TDataSet *Last = nullptr;
};

TkqConnectionBase::TkqConnectionBase() : FStructureCache(std::make_unique<TStructureCache>())
{
}

TkqConnectionBase::~TkqConnectionBase() = default;

void TkqConnectionBase::Open(const QString &AFileName, const QString &APassword)
{
    // Cleared before DoOpen so that no structure or kept rows from the previous file are used on
    // the new one.
    ClearStructureCache();
    DropKeptRows();
    DoOpen(AFileName, APassword);
}

void TkqConnectionBase::Close()
{
    ClearStructureCache();
    DropKeptRows();
    // Read before DoClose, because after closing the connection no longer reports a transaction.
    const bool inTransaction = GetConnected() && InTransaction();
    DoClose();
    if (inTransaction)
        AfterRollback(1); // closing rolled the open transaction back
}

qint64 TkqConnectionBase::ChangeCount() const
{
    // -1 means unknown, which makes KeepRows keep nothing and TakeKeptRows drop everything.
    return -1;
}

qint64 TkqConnectionBase::WritePosition() const
{
    return -1;
}

bool TkqConnectionBase::RowsWrittenSince(qint64 APosition, std::vector<TkqRowWrite> &AWrites) const
{
    Q_UNUSED(APosition);
    AWrites.clear();
    return false;
}

bool IkqKeptRows::StillCurrent(TkqConnectionBase &AConnection)
{
    Q_UNUSED(AConnection);
    // Returning false drops kept rows at the first write after they showed.
    return false;
}

void TkqConnectionBase::SetQuietTables(const QStringList &ANames)
{
    Q_UNUSED(ANames);
}

void TkqConnectionBase::KeepRows(const QString &AKey, std::unique_ptr<IkqKeptRows> ARows, qsizetype ABytes,
                                 qint64 AChanges)
{
    // Invalid keys, empty rows, a closed connection or an open transaction keep nothing.
    if (!ARows || AKey.isEmpty() || !GetConnected() || InTransaction())
        return;
    const qint64 changes = ChangeCount();
    // A count that moved since AChanges keeps the rows only if they took in the writes. The
    // current count, not AChanges, is what is stored.
    if (changes < 0 || (changes != AChanges && !ARows->StillCurrent(*this)))
        return;
    // An entry under the same key is replaced, not duplicated.
    std::erase_if(FKept, [&](const TKept &AKept) { return AKept.Key == AKey; });
    FKept.push_back({AKey, std::move(ARows), ABytes, changes});
    // Between a list going and the next one coming, three at most wait.
    if (FKept.size() > 3)
        FKept.erase(FKept.begin());
}

std::unique_ptr<IkqKeptRows> TkqConnectionBase::TakeKeptRows(const QString &AKey)
{
    // The pass below drops every entry when the count is unknown, keeps entries whose count still
    // matches, and keeps others only if they took in the writes, moving them to the current count.
    const qint64 changes = ChangeCount();
    // Rows written over go, unless they took in what was written.
    std::erase_if(FKept, [&](TKept &AKept) {
        if (changes < 0)
            return true;
        if (AKept.Changes == changes)
            return false;
        if (!GetConnected() || InTransaction() || !AKept.Rows->StillCurrent(*this))
            return true;
        AKept.Changes = changes;
        return false;
    });
    std::unique_ptr<IkqKeptRows> rows;
    // Inside a transaction or when closed, the wanted rows stay in the list and nothing is handed
    // out.
    if (GetConnected() && !InTransaction())
        for (auto it = FKept.begin(); it != FKept.end(); ++it)
            if (it->Key == AKey)
            {
                rows = std::move(it->Rows);
                FKept.erase(it);
                break;
            }
    // The taken entry no longer counts. The oldest go until the rest fit: entries of 200 and 100
    // MiB total 300, above 256 MiB, so the 200 MiB one goes.
    qsizetype total = 0;
    for (const TKept &kept : FKept)
        total += kept.Bytes;
    while (!FKept.empty() && total > KeptBytesLimit)
    {
        total -= FKept.front().Bytes;
        FKept.erase(FKept.begin());
    }
    return rows;
}

void TkqConnectionBase::DropKeptRows()
{
    // Each goes before the next is touched: a list's rows may reach the connection as they go.
    while (!FKept.empty())
    {
        // Moved out and popped before the reset, so FKept no longer holds the entry when the rows'
        // destructor runs.
        std::unique_ptr<IkqKeptRows> rows = std::move(FKept.back().Rows);
        FKept.pop_back();
        rows.reset();
    }
}

void TkqConnectionBase::ClearStructureCache()
{
    // Last is reset with the names, since the data sets it pointed into go with Tables.
    FStructureCache->Last = nullptr;
    FStructureCache->LastName.clear();
    FStructureCache->Tables.clear();
}

IDataSetSourcePtr TkqConnectionBase::OpenColumns(const QString &ATable, const QStringList &AColumns,
                                                 const QString &ARest, quint8 AMode)
{
    Q_UNUSED(AColumns);
    // AColumns is ignored and every column is read: table T with ARest "WHERE A=1" gives "SELECT *
    // FROM T WHERE A=1".
    return OpenQuery(QStringLiteral("SELECT * FROM %1 %2").arg(ATable, ARest), AMode);
}

namespace
{
// Rows read at once, handed over as a background read would hand them.
class TReadyRows : public IkqPendingRows, public std::enable_shared_from_this<TReadyRows>
{
public:
    explicit TReadyRows(IDataSetSourcePtr ASource) : FSource(std::move(ASource))
    {
    }
    // Must run on an instance owned by a shared_ptr, since it calls shared_from_this. The queued
    // call runs ADone only after the current call returns. The weak pointer skips it when the rows
    // were released or cancelled before then.
    void Announce(std::function<void()> ADone)
    {
        if (!ADone || QCoreApplication::instance() == nullptr)
            return;
        const std::weak_ptr<TReadyRows> weak = shared_from_this();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, done = std::move(ADone)] {
                const std::shared_ptr<TReadyRows> rows = weak.lock();
                if (rows && !rows->FCancelled)
                    done();
            },
            Qt::QueuedConnection);
    }
    bool IsDone() const override
    {
        return true;
    }
    // The move leaves FSource empty, so a second Take, or a Take after Cancel, throws.
    IDataSetSourcePtr Take() override
    {
        if (!FSource)
            throw EDatabaseError(QStringLiteral("The rows were taken already"));
        return std::move(FSource);
    }
    void Cancel() override
    {
        FCancelled = true;
        FSource.reset();
    }

private:
    IDataSetSourcePtr FSource;
    bool FCancelled = false;
};
} // namespace

QString TkqConnectionBase::WhereClause(const QString &AWhere)
{
    // A whitespace-only condition counts as empty; any other is appended untrimmed.
    return AWhere.trimmed().isEmpty() ? QString() : QStringLiteral("WHERE ") + AWhere;
}

IkqPendingRowsPtr TkqConnectionBase::OpenColumnsInBackground(const QString &ATable, const QStringList &AColumns,
                                                             const QString &AWhere, quint8 AMode,
                                                             const QString &AOrderBy, const QStringList &AFolded,
                                                             std::function<void()> ADone)
{
    // Reads synchronously; the sort is applied in memory without a requery, then texts are folded
    // before the rows are wrapped.
    const IDataSetSourcePtr source = OpenColumns(ATable, AColumns, WhereClause(AWhere), AMode);
    if (!AOrderBy.trimmed().isEmpty())
        ApplySort(source, AOrderBy, false);
    source->GetDataSet()->FoldTexts(AFolded);
    auto rows = std::make_shared<TReadyRows>(source);
    rows->Announce(std::move(ADone));
    return rows;
}

IkqPendingRowsPtr TkqConnectionBase::OpenQueryInBackground(const QString &ASQL, quint8 AMode,
                                                           std::function<void()> ADone)
{
    auto rows = std::make_shared<TReadyRows>(OpenQuery(ASQL, AMode));
    rows->Announce(std::move(ADone));
    return rows;
}

void TkqConnectionBase::PrepareBackgroundReads()
{
}

IDataSetSourcePtr TkqConnectionBase::OpenQuery(const QString &ASQL, quint8 AMode)
{
    // Modes 0, 1 and 2 map to read-only, detached and attached. Any other mode asserts, and an
    // empty pointer comes back if execution goes on.
    switch (AMode)
    {
    case 0:
        return OpenReadOnly(ASQL);
    case 1:
        return OpenDisconnected(ASQL);
    case 2:
        return OpenEditable(ASQL);
    default:
        KQ_ASSERT(false && "unsupported open mode");
    }
    return {};
}

IDataSetSourcePtr TkqConnectionBase::OpenEmptyTable(const QString &ATable, bool AConnected)
{
    // Attached gives a fresh editable table data set. Otherwise an in-memory one is built from the
    // cached structure.
    if (AConnected)
        return TDataSetSource::Wrap(CreateTableDataSet(ATable, true));
    return TDataSetSource::Wrap(CreateDataSetFromStructure(GetTableStructure(ATable)));
}

TDataSet *TkqConnectionBase::GetTableStructure(const QString &ATable)
{
    TStructureCache &cache = *FStructureCache;
    // The fast path compares exact names. "Orders" then "orders" misses it but finds the same hash
    // entry under "orders". The returned data set belongs to the cache until ClearStructureCache.
    if (cache.Last != nullptr && ATable == cache.LastName)
        return cache.Last;
    const QString key = ATable.toLower();
    auto it = cache.Tables.find(key);
    if (it == cache.Tables.end())
        it = cache.Tables.insert(key, std::shared_ptr<TDataSet>(CreateTableDataSet(ATable, false)));
    cache.LastName = ATable;
    cache.Last = it.value().get();
    return cache.Last;
}

QString TkqConnectionBase::GetColumnList(const QString &ATable, quint8 AKind)
{
    KQ_ASSERT(AKind <= 3);
    TDataSet *structure = GetTableStructure(ATable);
    QStringList names;
    for (int i = 0; i < structure->FieldCount(); ++i)
    {
        const TFieldType type = structure->Fields(i)->DataType();
        bool take = false;
        switch (AKind)
        {
        case 0:
            take = true;
            break;
        case 1:
            // Kind 1 leaves out only ftBlob, so memo columns stay. A kind above 3 takes nothing
            // and yields an empty string.
            take = type != TFieldType::ftBlob;
            break;
        case 2:
            take = type == TFieldType::ftString || type == TFieldType::ftWideString || type == TFieldType::ftMemo;
            break;
        case 3:
            take = type == TFieldType::ftString || type == TFieldType::ftWideString;
            break;
        }
        if (take)
            names << structure->Fields(i)->FieldName();
    }
    return names.join(QLatin1Char(','));
}

bool TkqConnectionBase::IsConnectedSource(const IDataSetSourcePtr &ASource) const
{
    return ASource && IsConnectedDataSet(ASource->GetDataSet());
}

QString TkqConnectionBase::IntToSQL(int AValue) const
{
    return QString::number(AValue);
}

QString TkqConnectionBase::Int64ToSQL(qint64 AValue) const
{
    return QString::number(AValue);
}

namespace
{
// "." whatever the locale, the shortest text that reads back as the same double, and at least one
// decimal so that the literal stays a floating-point one.
QString RoundTripFloat(double AValue)
{
    // QString::number always writes "." as the decimal point. 3 gives "3", made "3.0". "1e+20" has
    // an exponent, and "nan" and "inf" contain n or i, so they stay as they are.
    QString text = QString::number(AValue, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')) &&
        !text.contains(QLatin1Char('i')))
        text += QStringLiteral(".0");
    return text;
}
} // namespace

QString TkqConnectionBase::FloatToSQL(double AValue) const
{
    return RoundTripFloat(AValue);
}

QString TkqConnectionBase::CurrToSQL(double AValue) const
{
    // Currency keeps four decimals.
    return RoundTripFloat(std::round(AValue * 10000.0) / 10000.0);
}

QString TkqConnectionBase::BoolToSQL(bool AValue) const
{
    return AValue ? QStringLiteral("-1") : QStringLiteral("0");
}

QString TkqConnectionBase::StrToSQL(const QString &AValue) const
{
    QString text = AValue;
    // Quotes are doubled: O'Brien becomes 'O''Brien'.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString TkqConnectionBase::WideStrToSQL(const QString &AValue) const
{
    // The data file holds Unicode text: no conversion to a narrower code page, which would turn
    // characters outside it into question marks.
    return StrToSQL(AValue);
}

QString TkqConnectionBase::VariantToSQL(const QVariant &AValue) const
{
    // Null values must be written as NULL by the caller; this only forms literals for values.
    KQ_ASSERT(AValue.isValid() && !AValue.isNull());
    switch (AValue.metaType().id())
    {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
        return IntToSQL(AValue.toInt());
    // UInt goes through the 64-bit path, since its upper half does not fit in int.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Int64ToSQL(AValue.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToSQL(AValue.toDouble());
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        // Dates go through TDateTime and the subclass's DateTimeToSQL.
        return DateTimeToSQL(VariantToDateTime(AValue));
    case QMetaType::QString:
        return WideStrToSQL(AValue.toString());
    case QMetaType::Bool:
        return BoolToSQL(AValue.toBool());
    default:
        KQ_ASSERT(false && "no SQL literal for this value type");
    }
    return {};
}

QString TkqConnectionBase::GetAnyCharsWildcard() const
{
    return QStringLiteral("%");
}

QString TkqConnectionBase::GetOneCharWildcard() const
{
    return QStringLiteral("_");
}

QString TkqConnectionBase::EscapeLikePattern(const QString &AText, quint8 AMode) const
{
    // The data file's LIKE reads brackets as a literal character, and doubled wildcards as two
    // wildcards; so both modes escape with brackets, and "[" itself is escaped first, or text such
    // as a[1] would be read as a character class.
    KQ_ASSERT(AMode <= 1);
    // AMode only passes the assertion; both modes escape alike. "50%_a[1]" becomes
    // "50[%][_]a[[]1]". Wildcards are compared as one-character strings.
    const QString anyChars = GetAnyCharsWildcard();
    const QString oneChar = GetOneCharWildcard();
    QString result;
    result.reserve(AText.size() + 8);
    for (const QChar c : AText)
    {
        const QString s(c);
        if (c == QLatin1Char('[') || s == anyChars || s == oneChar || c == QLatin1Char('*'))
            result += QLatin1Char('[') + s + QLatin1Char(']');
        else
            result += c;
    }
    return result;
}

QString TkqConnectionBase::GetIsNullText() const
{
    return QStringLiteral("IS NULL");
}

TFieldSortInfo::TFieldSortInfo(QObject *AParent) : QObject(AParent)
{
}

void TFieldSortInfo::SetSortDirectionOrdinal(int AValue)
{
    // Out-of-range ordinals fall back to ascending, not to none: 7 gives ascending.
    FSortDirection = (AValue >= sdNone && AValue <= sdDescending) ? static_cast<TSortDirection>(AValue) : sdAscending;
}

TDataSetSortInfo::TDataSetSortInfo(QObject *AParent) : QObject(AParent)
{
}

TDataSetSortInfo::~TDataSetSortInfo()
{
    // Items have no QObject parent, so they must be deleted here.
    Clear();
}

TFieldSortInfo *TDataSetSortInfo::AddField(const QString &AFieldName, TSortDirection ADirection)
{
    // Created without a parent; FItems owns it until Clear deletes it.
    auto *item = new TFieldSortInfo();
    item->SetFieldName(AFieldName);
    item->SetSortDirection(ADirection);
    FItems.append(item);
    return item;
}

QObject *TDataSetSortInfo::AddNew()
{
    return AddField(QString(), sdAscending);
}

void TDataSetSortInfo::Clear()
{
    qDeleteAll(FItems);
    FItems.clear();
}

int TDataSetSortInfo::GetCount() const
{
    return FItems.size();
}

QObject *TDataSetSortInfo::GetItem(int AIndex) const
{
    return FItems.at(AIndex);
}

TFieldSortInfo *TDataSetSortInfo::GetFieldSortInfo(int AIndex) const
{
    return FItems.at(AIndex);
}

QString TDataSetSortInfo::GetFieldName(int AIndex) const
{
    return FItems.at(AIndex)->FieldName();
}

TSortDirection TDataSetSortInfo::GetDirection(int AIndex) const
{
    return FItems.at(AIndex)->SortDirection();
}

QString TDataSetSortInfo::GetOrderByClause() const
{
    if (FItems.isEmpty())
        return QString();
    // The leading space lets the clause be appended to a statement directly. Columns A ascending
    // and B descending give " ORDER BY A,B DESC". Names are not quoted.
    QString clause = QStringLiteral(" ORDER BY");
    for (int i = 0; i < FItems.size(); ++i)
    {
        clause += i == 0 ? QStringLiteral(" ") : QStringLiteral(",");
        clause += FItems[i]->FieldName();
        if (FItems[i]->SortDirection() == sdDescending)
            clause += QStringLiteral(" DESC");
    }
    return clause;
}

namespace
{
bool IsIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Position of the statement's own ORDER BY (outside quotes, brackets and parentheses, as whole
// words), or -1.
int FindTopLevelOrderBy(const QString &ASQL)
{
    int depth = 0;
    const int n = ASQL.size();
    for (int i = 0; i < n; ++i)
    {
        const QChar c = ASQL[i];
        // Quoted text and bracketed names are skipped whole, so an ORDER BY inside them is never
        // found. A doubled quote continues the text; brackets have no doubling.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('['))
        {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            for (++i; i < n; ++i)
            {
                if (ASQL[i] == close)
                {
                    if (close != QLatin1Char(']') && i + 1 < n && ASQL[i + 1] == close)
                        ++i; // a doubled quote stays inside the text
                    else
                        break;
                }
            }
            continue;
        }
        // Only depth 0 counts, so an ORDER BY inside a subquery is passed over.
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (c == QLatin1Char('O') || c == QLatin1Char('o')) &&
                 (i == 0 || !IsIdentifierChar(ASQL[i - 1])) &&
                 ASQL.mid(i, 5).compare(QLatin1String("ORDER"), Qt::CaseInsensitive) == 0 &&
                 (i + 5 >= n || !IsIdentifierChar(ASQL[i + 5])))
        {
            // Any whitespace run, including line breaks, may separate ORDER and BY. "SELECT * FROM
            // T ORDER BY A" returns 16, the position of its O.
            int j = i + 5;
            while (j < n && ASQL[j].isSpace())
                ++j;
            if (ASQL.mid(j, 2).compare(QLatin1String("BY"), Qt::CaseInsensitive) == 0 &&
                (j + 2 >= n || !IsIdentifierChar(ASQL[j + 2])))
                return i;
        }
    }
    return -1;
}
} // namespace

QString TDataSetSortInfo::ReplaceOrderBy(const QString &ASQL, const QString &AOrderBy)
{
    const int pos = FindTopLevelOrderBy(ASQL);
    if (pos < 0)
        return ASQL + AOrderBy;
    // Everything from ORDER onwards is replaced, including any text after the clause. With " ORDER
    // BY B", "SELECT * FROM T ORDER BY A" becomes "SELECT * FROM T  ORDER BY B".
    return ASQL.left(pos) + AOrderBy;
}

QString TDataSetSortInfo::StripOrderBy(const QString &AOrderBy)
{
    QString text = AOrderBy;
    static const QRegularExpression orderBy(QStringLiteral("ORDER\\s+BY"), QRegularExpression::CaseInsensitiveOption);
    // Every occurrence is removed, not only a leading one: " ORDER BY A,B DESC" gives "A,B DESC".
    text.remove(orderBy);
    return text.trimmed();
}
