#include "platform/db/DataSet.h"

#include "platform/db/DataSetFilter.h"
#include "platform/db/SQLiteDatabase.h"
#include "platform/db/SQLiteValues.h"
#include "platform/system/ScopeExit.h"

#include <QCollator>
#include <QLocale>

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <numeric>
#include <string>
#include <system_error>
#include <thread>

using namespace kq_sqlite;

// ---------------------------------------------------------------------------------------------
// Field types

TFieldType FieldTypeFromDeclType(const QString &ADeclType, int *ASize)
{
    if (ASize)
        *ASize = 0;
    const QString decl = ADeclType.trimmed().toUpper();
    if (decl.isEmpty())
        return TFieldType::ftUnknown;
    QString base = decl;
    int size = 0;
    const int open = decl.indexOf(QLatin1Char('('));
    if (open >= 0)
    {
        base = decl.left(open).trimmed();
        const int close = decl.indexOf(QLatin1Char(')'), open);
        const QString inside = decl.mid(open + 1, close < 0 ? -1 : close - open - 1);
        size = inside.section(QLatin1Char(','), 0, 0).trimmed().toInt();
    }
    // Only the first word names the type ("VARCHAR(50) COLLATE ..." never reaches here, but
    // "CHARACTER VARYING" and "DOUBLE PRECISION" do).
    const QString word = base.section(QLatin1Char(' '), 0, 0);

    auto sized = [&](TFieldType AType) {
        if (ASize)
            *ASize = size;
        return AType;
    };
    if (word == QLatin1String("INT") || word == QLatin1String("INTEGER") || word == QLatin1String("LONG") ||
        word == QLatin1String("COUNTER") || word == QLatin1String("AUTOINCREMENT") || word == QLatin1String("INT4"))
        return TFieldType::ftInteger;
    if (word == QLatin1String("SMALLINT") || word == QLatin1String("SHORT") || word == QLatin1String("INT2"))
        return TFieldType::ftSmallint;
    if (word == QLatin1String("TINYINT") || word == QLatin1String("BYTE"))
        return TFieldType::ftWord;
    if (word == QLatin1String("BIGINT") || word == QLatin1String("INT8"))
        return TFieldType::ftLargeint;
    if (word == QLatin1String("YESNO") || word == QLatin1String("BIT") || word == QLatin1String("BOOLEAN") ||
        word == QLatin1String("LOGICAL") || word == QLatin1String("BOOL"))
        return TFieldType::ftBoolean;
    if (word == QLatin1String("FLOAT") || word == QLatin1String("DOUBLE") || word == QLatin1String("REAL") ||
        word == QLatin1String("SINGLE") || word == QLatin1String("NUMERIC") || word == QLatin1String("DECIMAL") ||
        word == QLatin1String("NUMBER"))
        return TFieldType::ftFloat;
    if (word == QLatin1String("CURRENCY") || word == QLatin1String("MONEY"))
        return TFieldType::ftCurrency;
    if (word == QLatin1String("DATETIME") || word == QLatin1String("DATE") || word == QLatin1String("TIME") ||
        word == QLatin1String("TIMESTAMP"))
        return TFieldType::ftDateTime;
    if (word == QLatin1String("VARCHAR") || word == QLatin1String("NVARCHAR") || word == QLatin1String("CHAR") ||
        word == QLatin1String("NCHAR") || word == QLatin1String("CHARACTER") || word == QLatin1String("VARYING") ||
        word == QLatin1String("STRING") || word == QLatin1String("ALPHANUMERIC"))
        return sized(TFieldType::ftWideString);
    if (word == QLatin1String("TEXT"))
        return open >= 0 ? sized(TFieldType::ftWideString) : TFieldType::ftMemo;
    if (word == QLatin1String("LONGTEXT") || word == QLatin1String("MEMO") || word == QLatin1String("NOTE") ||
        word == QLatin1String("LONGCHAR") || word == QLatin1String("CLOB") || word == QLatin1String("NTEXT") ||
        word == QLatin1String("MEDIUMTEXT"))
        return TFieldType::ftMemo;
    if (word == QLatin1String("IMAGE") || word == QLatin1String("BLOB") || word == QLatin1String("LONGBINARY") ||
        word == QLatin1String("OLEOBJECT") || word == QLatin1String("GENERAL") || word == QLatin1String("BINARY") ||
        word == QLatin1String("VARBINARY"))
        return TFieldType::ftBlob;
    // Anything else follows SQLite's own affinity rules.
    if (decl.contains(QLatin1String("INT")))
        return TFieldType::ftLargeint;
    if (decl.contains(QLatin1String("CHAR")) || decl.contains(QLatin1String("CLOB")) ||
        decl.contains(QLatin1String("TEXT")))
        return TFieldType::ftMemo;
    if (decl.contains(QLatin1String("BLOB")))
        return TFieldType::ftBlob;
    if (decl.contains(QLatin1String("REAL")) || decl.contains(QLatin1String("FLOA")) ||
        decl.contains(QLatin1String("DOUB")))
        return TFieldType::ftFloat;
    return TFieldType::ftUnknown;
}

namespace
{
struct TRow
{
    QVector<QVariant> Values;
    QVector<QVariant> Original; // as the database holds the row; Nulls for a row it does not hold
    bool InDatabase = false;
    bool Deleted = false;
};

// Collation keys of the order QCollator gives for Chinese (China), case insensitive, made by ICU
// straight into a caller's buffer: keying 100,000 rows costs no allocation per row, and the
// rows of a slice are keyed in a thread of its own. Two keys compare with strcmp as the texts do
// with QCollator::compare.
class TCollationKeys
{
public:
    TCollationKeys()
    {
        UErrorCode status = U_ZERO_ERROR;
        const QByteArray name = QLocale(QLocale::Chinese, QLocale::China).bcp47Name().replace('-', '_').toLatin1();
        FCollator = ucol_open(name.constData(), &status);
        if (U_FAILURE(status))
        {
            // Without the collation data of the language: the root order.
            status = U_ZERO_ERROR;
            FCollator = ucol_open("", &status);
        }
        if (U_FAILURE(status) || FCollator == nullptr)
            throw EDatabaseError(QStringLiteral("The collation of the sort is not available"));
        // As QCollator sets its collator up.
        ucol_setAttribute(FCollator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(FCollator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        ucol_setAttribute(FCollator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(FCollator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    }
    ~TCollationKeys()
    {
        ucol_close(FCollator);
    }
    TCollationKeys(const TCollationKeys &) = delete;
    TCollationKeys &operator=(const TCollationKeys &) = delete;

    // Appends AText's key to ABuffer, its terminating zero byte included.
    void Append(const QString &AText, std::string &ABuffer) const
    {
        const auto *text = reinterpret_cast<const UChar *>(AText.constData());
        const auto length = int32_t(AText.size());
        const size_t at = ABuffer.size();
        size_t room = 16 + size_t(AText.size()) * 4;
        for (;;)
        {
            ABuffer.resize(at + room);
            const int32_t size = ucol_getSortKey(FCollator, text, length,
                                                 reinterpret_cast<uint8_t *>(ABuffer.data() + at), int32_t(room));
            if (size_t(size) <= room)
            {
                // The size counts the terminating zero.
                ABuffer.resize(at + size_t(std::max(size, 1)));
                ABuffer.back() = '\0';
                return;
            }
            room = size_t(size);
        }
    }

private:
    UCollator *FCollator = nullptr;
};

struct TSortField
{
    int Field;
    bool Descending;
};

[[noreturn]] void RaiseClosed()
{
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

bool SameDef(const TFieldDef &A, const TFieldDef &B)
{
    return A.Name == B.Name && A.DataType == B.DataType && A.Size == B.Size && A.Required == B.Required &&
           A.InPrimaryKey == B.InPrimaryKey && A.TableName == B.TableName && A.OriginName == B.OriginName &&
           A.Collation == B.Collation;
}

template <class T> int Compare3(const T &A, const T &B)
{
    return A < B ? -1 : (B < A ? 1 : 0);
}

bool IsNumberType(int ATypeId)
{
    switch (ATypeId)
    {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Booleans order as their stored values -1 and 0 do, as an ORDER BY in the database would.
double NumberOf(const QVariant &AValue)
{
    if (AValue.typeId() == QMetaType::Bool)
        return AValue.toBool() ? -1.0 : 0.0;
    return AValue.toDouble();
}

// Null first, then numbers, then texts (and date-times, which the database holds as text), then
// bytes, as SQLite orders mixed values.
int TypeRank(int ATypeId)
{
    if (IsNumberType(ATypeId))
        return 1;
    if (ATypeId == QMetaType::QByteArray)
        return 3;
    return 2;
}

int CompareValues(const QVariant &A, const QVariant &B)
{
    const bool aNull = !A.isValid();
    const bool bNull = !B.isValid();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    const int ta = A.typeId();
    const int tb = B.typeId();
    if (ta == tb)
    {
        switch (ta)
        {
        case QMetaType::Int:
            return Compare3(*static_cast<const int *>(A.constData()), *static_cast<const int *>(B.constData()));
        case QMetaType::LongLong:
            return Compare3(*static_cast<const qlonglong *>(A.constData()),
                            *static_cast<const qlonglong *>(B.constData()));
        case QMetaType::Double:
            return Compare3(*static_cast<const double *>(A.constData()), *static_cast<const double *>(B.constData()));
        case QMetaType::Bool:
            return Compare3(NumberOf(A), NumberOf(B));
        case QMetaType::QDateTime:
            return Compare3(*static_cast<const QDateTime *>(A.constData()),
                            *static_cast<const QDateTime *>(B.constData()));
        case QMetaType::QString:
            return QString::compare(*static_cast<const QString *>(A.constData()),
                                    *static_cast<const QString *>(B.constData()), Qt::CaseInsensitive);
        case QMetaType::QByteArray:
            return Compare3(*static_cast<const QByteArray *>(A.constData()),
                            *static_cast<const QByteArray *>(B.constData()));
        default:
            break;
        }
    }
    const int ra = TypeRank(ta);
    const int rb = TypeRank(tb);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 1)
        return Compare3(NumberOf(A), NumberOf(B));
    if (ra == 3)
        return Compare3(A.toByteArray(), B.toByteArray());
    auto text = [](const QVariant &V) {
        return V.typeId() == QMetaType::QDateTime ? StoredDateTimeText(V.toDateTime()) : V.toString();
    };
    return QString::compare(text(A), text(B), Qt::CaseInsensitive);
}

bool ValuesEqual(const QVariant &A, const QVariant &B)
{
    const bool aNull = !A.isValid();
    const bool bNull = !B.isValid();
    if (aNull || bNull)
        return aNull == bNull;
    if (A.typeId() == B.typeId())
        return A == B;
    if (IsNumberType(A.typeId()) && IsNumberType(B.typeId()))
        return NumberOf(A) == NumberOf(B);
    return false;
}

QString IdentifierText(QString AName)
{
    AName = AName.trimmed();
    if (AName.size() >= 2 && ((AName.startsWith(QLatin1Char('[')) && AName.endsWith(QLatin1Char(']'))) ||
                              (AName.startsWith(QLatin1Char('"')) && AName.endsWith(QLatin1Char('"'))) ||
                              (AName.startsWith(QLatin1Char('`')) && AName.endsWith(QLatin1Char('`')))))
        AName = AName.mid(1, AName.size() - 2);
    return AName;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TDataSet::TPrivate

namespace
{
// The fields of one structure in one allocation (a data set is made per saved record).
class TFieldBlock
{
public:
    TFieldBlock() = default;
    TFieldBlock(const TFieldBlock &) = delete;
    TFieldBlock &operator=(const TFieldBlock &) = delete;
    ~TFieldBlock()
    {
        clear();
    }
    void assign(TDataSet *ADataSet, const QList<TFieldDef> &ADefs)
    {
        clear();
        if (ADefs.isEmpty())
            return;
        FData = static_cast<TField *>(::operator new(sizeof(TField) * size_t(ADefs.size())));
        for (int i = 0; i < ADefs.size(); ++i)
        {
            new (FData + i) TField(ADataSet, i, ADefs.at(i));
            ++FSize;
        }
    }
    void clear()
    {
        for (size_t i = FSize; i-- > 0;)
            FData[i].~TField();
        ::operator delete(FData);
        FData = nullptr;
        FSize = 0;
    }
    size_t size() const
    {
        return FSize;
    }
    TField *operator[](size_t AIndex) const
    {
        return FData + AIndex;
    }

private:
    TField *FData = nullptr;
    size_t FSize = 0;
};
} // namespace

struct TDataSet::TPrivate
{
    explicit TPrivate(TDataSet *AOwner) : Q(AOwner)
    {
    }

    TDataSet *Q;
    QList<TFieldDef> Defs;
    TFieldBlock Fields;
    QHash<QString, int> Names;       // as written
    QHash<QString, int> FoldedNames; // letter case folded
    // The fields last found by their name as written, in slots chosen by where the name's
    // characters lie: the same name object looked up again (the model's literal names, thousands
    // of times over an import) is found without hashing it. A slot only says where to look; the
    // name is compared with the field's before it counts.
    struct TNameHit
    {
        const QChar *Chars = nullptr;
        int Index = -1;
    };
    mutable std::array<TNameHit, 256> NameHits; // 256: the slot is the top 8 bits of a hash
    bool Active = false;
    QString CommandText;
    QVariantList CommandParams;
    bool ReadOnly = false;
    TDataSetProvider *Provider = nullptr;

    // Rows are never moved within a generation, so that a bookmark (generation and index) stays
    // valid whatever the order and filter; deleted rows stay behind as tombstones.
    std::vector<TRow> Rows;
    quint32 Generation = 1;
    std::vector<int> Order; // live rows in their natural order (as loaded, with inserted rows)
    std::vector<int> View;  // visible rows: filtered and sorted
    mutable std::vector<int> PosInView;
    mutable bool PosValid = false;
    int Current = -1;
    bool Bof = true;
    bool Eof = true;

    TDataSetState State = TDataSetState::dsInactive;
    bool Modified = false;
    QVector<QVariant> EditBackup;            // the row's values when the edit began
    bool EditNewRow = false;                 // the insert state made the row
    TBookmark ReturnBookmark = NullBookmark; // the row that was current before Insert/Append

    int ControlsDisabled = 0;
    int EventsDisabled = 0;

    QString SortText;
    std::vector<TSortField> SortFields;
    QString FilterText;
    bool Filtered = false;
    std::unique_ptr<TDataSetFilter> FilterEval; // FilterText compiled while filtering

    quint64 RowsVersion = 0; // raised by every change of values or rows
    std::unique_ptr<TDataSetFilter> FindEval;
    quint64 FindVersion = ~quint64(0);
    std::vector<char> FindMatch; // by storage index: a row's verdict for FindEval
    // The folded texts of the text fields that LIKE conditions read, by field index, kept from the
    // first condition reading a field on and marked stale row by row as values change.
    std::vector<TFoldedColumn> Folded;
    std::vector<char> FoldedKept; // 0: none, FoldedBySearch or FoldedWithRows
    static constexpr char FoldedBySearch = 1;
    static constexpr char FoldedWithRows = 2; // by FoldTexts: stays over ReleaseCaches
    // The view was sorted by SortedBy, and since then only the rows Unsorted changed or joined (a
    // row may be named more than once).
    bool ViewSorted = false;
    std::vector<TSortField> SortedBy;
    std::vector<int> Unsorted;
    // The view holding every row of the natural order, sorted (what RebuildView makes without a
    // filter), while WholeViewValid: kept aside while a filter shows fewer rows, so that ending the
    // filter takes it back instead of keying and sorting every row again. It stays valid while
    // no row changes, comes or goes (RowsVersion) under the same sort.
    std::vector<int> WholeView;
    bool WholeViewValid = false;
    bool WholeViewShown = false; // View is the whole view (and WholeView empty)
    quint64 WholeViewVersion = 0;
    std::vector<TSortField> WholeViewSort;
    // Partial rows: rows loaded with their first LoadedCount values only (-1: every row is whole).
    int LoadedCount = -1;
    TRowCompleter Completer;
    // The positions in the view of the rows CompleteAround read last (none while equal).
    int CompletedFirst = 0;
    int CompletedLast = 0;
    // The blocks the loaded rows' texts lie in (none when each text has its own).
    TTextBlocksPtr Texts;
    static constexpr char FindUnjudged = 0;
    static constexpr char FindNotMatched = 1;
    static constexpr char FindMatched = 2;

    // --- helpers

    void CheckActive() const
    {
        if (!Active)
            RaiseClosed();
    }
    // In an edit of a stored row: the database now holds AValue in the field AField of the current
    // row. Its original and the edit's start take it; answers the row and the value as the field
    // holds it.
    std::pair<TRow *, QVariant> TakeStoredValue(int AField, const QVariant &AValue)
    {
        CheckActive();
        TRow *row = CurrentRow();
        if (State != TDataSetState::dsEdit || !row)
            throw EDatabaseError(QStringLiteral("Dataset not in edit mode"));
        if (AField < 0 || AField >= Q->FieldCount())
            throw EDatabaseError(QStringLiteral("Field index out of range"));
        if (IsShort(*row))
            CompleteRows({View[size_t(Current)]});
        const QVariant value = Q->Fields(AField)->ConvertValue(AValue);
        if (row->InDatabase && AField < row->Original.size())
            row->Original[AField] = value;
        if (AField < EditBackup.size())
            EditBackup[AField] = value;
        return {row, value};
    }
    void CheckCanModify() const
    {
        if (!Q->CanModify())
            throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    }
    bool Editing() const
    {
        return State == TDataSetState::dsEdit || State == TDataSetState::dsInsert;
    }

    void Fire(TEvent<TDataSet *> &AEvent)
    {
        if (EventsDisabled == 0)
            AEvent(Q);
    }
    void DataEvent(TDataEvent AEvent, int AInfo)
    {
        if (ControlsDisabled == 0)
            Q->OnDataEvent(Q, AEvent, AInfo);
    }
    void SetState(TDataSetState AState)
    {
        if (State == AState)
            return;
        State = AState;
        Modified = false;
        DataEvent(TDataEvent::deUpdateState, 0);
    }

    TRow *CurrentRow()
    {
        if (Current < 0 || Current >= int(View.size()))
            return nullptr;
        return &Rows[size_t(View[size_t(Current)])];
    }
    const TRow *CurrentRow() const
    {
        return const_cast<TPrivate *>(this)->CurrentRow();
    }

    // --- partial rows
    bool PartialRows() const
    {
        return LoadedCount >= 0 && LoadedCount < int(Fields.size());
    }
    bool IsShort(const TRow &ARow) const
    {
        return !ARow.Deleted && ARow.Values.size() < qsizetype(Fields.size());
    }
    // Reads the missing values of the rows AStorage that lack some; raises when they cannot be read.
    void CompleteRows(const std::vector<int> &AStorage)
    {
        std::vector<int> rows;
        std::vector<QVector<QVariant> *> values;
        for (int storage : AStorage)
            if (IsShort(Rows[size_t(storage)]))
            {
                rows.push_back(storage);
                values.push_back(&Rows[size_t(storage)].Values);
            }
        if (rows.empty())
            return;
        if (Completer)
            Completer(values);
        const qsizetype fieldCount = qsizetype(Fields.size());
        for (int storage : rows)
        {
            TRow &row = Rows[size_t(storage)];
            row.Values.resize(fieldCount);
            row.Original = row.InDatabase ? row.Values : QVector<QVariant>(fieldCount);
        }
    }
    void CompleteAllRows()
    {
        CompleteRows(Order);
    }
    // Reads the missing values of AStorage and of the rows shown near it, as a grid or a pass over
    // the rows reads them next. A row next to those read last (a pass, a grid scrolled or walked row
    // by row, either way) brings a large block; a row far from them (a locate, a jump to a record)
    // only a few around it, each read from its own place in the file: a single record's pane does
    // not wait for hundreds of rows it does not show.
    void CompleteAround(int AStorage)
    {
        constexpr int Before = 32;
        constexpr int Block = 256;
        constexpr int JumpBefore = 2;
        constexpr int JumpBlock = 16;
        const int pos = ViewPos(AStorage);
        if (pos < 0)
        {
            CompleteRows({AStorage});
            return;
        }
        const bool walking =
            CompletedLast > CompletedFirst && pos >= CompletedFirst - Block && pos < CompletedLast + Block;
        // Walking up the rows, the block lies mostly before the row.
        const int before = !walking ? JumpBefore : pos < CompletedFirst ? Block - Before : Before;
        std::vector<int> rows;
        const int first = std::max(0, pos - before);
        const int last = std::min(int(View.size()), first + (walking ? Block : JumpBlock));
        for (int p = first; p < last; ++p)
            rows.push_back(View[size_t(p)]);
        CompleteRows(rows);
        CompletedFirst = first;
        CompletedLast = last;
    }
    // Every row holds AFields (field indexes), read where missing.
    template <class TList> void NeedFields(const TList &AFields)
    {
        if (!PartialRows())
            return;
        for (int field : AFields)
            if (field >= LoadedCount)
            {
                CompleteAllRows();
                return;
            }
    }
    // Every row holds the fields ACondition may read (those it names).
    void NeedFieldsOf(const QString &ACondition)
    {
        if (!PartialRows())
            return;
        for (int field = LoadedCount; field < int(Fields.size()); ++field)
            if (ACondition.contains(Defs.at(field).Name, Qt::CaseInsensitive))
            {
                CompleteAllRows();
                return;
            }
    }
    // A row's value, read from the database first when the row lacks it.
    const QVariant &ValueOf(int AStorage, int AField)
    {
        const TRow &row = Rows[size_t(AStorage)];
        if (AField >= row.Values.size() && IsShort(row))
            CompleteAround(AStorage);
        static const QVariant Null;
        return AField < row.Values.size() ? row.Values.at(AField) : Null;
    }

    TBookmark MakeBookmark(int AStorage) const
    {
        return (quint64(Generation) << 32) | quint64(AStorage + 1);
    }
    int StorageOfBookmark(TBookmark ABookmark, bool AAllowDeleted) const
    {
        if (ABookmark == NullBookmark || quint32(ABookmark >> 32) != Generation)
            return -1;
        const qint64 index = qint64(ABookmark & 0xffffffffu) - 1;
        if (index < 0 || index >= qint64(Rows.size()))
            return -1;
        if (!AAllowDeleted && Rows[size_t(index)].Deleted)
            return -1;
        return int(index);
    }
    int ViewPos(int AStorage) const
    {
        if (!PosValid)
        {
            PosInView.assign(Rows.size(), -1);
            for (size_t i = 0; i < View.size(); ++i)
                PosInView[size_t(View[i])] = int(i);
            PosValid = true;
        }
        if (AStorage < 0 || AStorage >= int(PosInView.size()))
            return -1;
        return PosInView[size_t(AStorage)];
    }

    // Puts a row into the natural order just before the row visible at AViewPos (or at the end).
    void InsertIntoOrder(int AStorage, int AViewPos)
    {
        if (AViewPos >= 0 && AViewPos < int(View.size()))
        {
            const auto it = std::find(Order.begin(), Order.end(), View[size_t(AViewPos)]);
            Order.insert(it, AStorage);
        }
        else
            Order.push_back(AStorage);
    }
    // A row's values changed (or the row came or went): its folded texts are computed again when
    // next read.
    void ValuesChanged(int AStorage)
    {
        if (ViewSorted)
            Unsorted.push_back(AStorage);
        for (size_t f = 0; f < FoldedKept.size(); ++f)
            if (FoldedKept[f])
                Folded[f].Invalidate(AStorage);
    }
    // The folded texts that AFilter's LIKE tests read, computed for the rows AStorage; false when
    // the condition is not judged by them.
    bool PrepareFolded(const TDataSetFilter &AFilter, const std::vector<int> &AStorage)
    {
        const std::vector<int> &fields = AFilter.LikeFields();
        if (fields.empty())
            return false;
        if (Folded.size() < Fields.size())
        {
            Folded.resize(Fields.size());
            FoldedKept.resize(Fields.size(), 0);
        }
        NeedFields(fields);
        for (int field : fields)
        {
            TFoldedColumn &column = Folded[size_t(field)];
            if (!FoldedKept[size_t(field)])
                FoldedKept[size_t(field)] = FoldedBySearch;
            column.Compact();
            for (int storage : AStorage)
                if (column.IsStale(storage) && !column.Set(storage, Rows[size_t(storage)].Values.at(field)))
                    return false;
        }
        return true;
    }
    // Judges the rows AStorage by AFilter, through the folded texts where it can.
    void JudgeRows(TDataSetFilter &AFilter, const std::vector<int> &AStorage, std::vector<char> &AMatch)
    {
        NeedFieldsOf(AFilter.Condition());
        if (PrepareFolded(AFilter, AStorage) && AFilter.EvaluateFolded(AStorage, Folded, AMatch))
            return;
        std::vector<const QVector<QVariant> *> values;
        values.reserve(AStorage.size());
        for (int storage : AStorage)
            values.push_back(&Rows[size_t(storage)].Values);
        AFilter.Evaluate(values, AMatch);
    }

    void RemoveRow(int AStorage)
    {
        const auto it = std::find(Order.begin(), Order.end(), AStorage);
        if (it != Order.end())
            Order.erase(it);
        const auto vit = std::find(View.begin(), View.end(), AStorage);
        if (vit != View.end())
            View.erase(vit);
        TRow &row = Rows[size_t(AStorage)];
        row.Deleted = true;
        ValuesChanged(AStorage);
        row.Values = QVector<QVariant>();
        row.Original = QVector<QVariant>();
        PosValid = false;
    }

    // Fields by name.
    int IndexOf(const QString &AName) const
    {
        // The texts a caller names fields with are mostly constants: a hit is found by where the
        // text lies, in one of two slots (two names that share a slot do not push each other out
        // in turn). Fibonacci hashing: names that lie at even distances apart spread over all
        // slots.
        const QChar *chars = AName.constData();
        const size_t slot = size_t((quint64(quintptr(chars)) * 0x9E3779B97F4A7C15ULL) >> 56);
        for (const size_t at : {slot, slot ^ 1})
        {
            const TNameHit &hit = NameHits[at];
            if (hit.Chars == chars && hit.Index >= 0 && hit.Index < Defs.size())
            {
                const QString &name = Defs.at(hit.Index).Name;
                if (name.size() == AName.size() &&
                    (name.constData() == chars ||
                     std::memcmp(name.constData(), chars, size_t(name.size()) * sizeof(QChar)) == 0))
                    return hit.Index;
            }
        }
        const auto it = Names.constFind(AName);
        if (it != Names.constEnd())
        {
            NameHits[slot ^ 1] = NameHits[slot];
            NameHits[slot] = {chars, it.value()};
            return it.value();
        }
        return FoldedNames.value(AName.toCaseFolded(), -1);
    }
    void BuildNames()
    {
        Names.clear();
        FoldedNames.clear();
        for (int i = 0; i < Defs.size(); ++i)
        {
            if (!Names.contains(Defs.at(i).Name))
                Names.insert(Defs.at(i).Name, i);
            const QString folded = Defs.at(i).Name.toCaseFolded();
            if (!FoldedNames.contains(folded))
                FoldedNames.insert(folded, i);
        }
    }
    QList<int> FieldList(const QString &ANames) const
    {
        QList<int> result;
        const QStringList names = ANames.split(QLatin1Char(';'));
        for (const QString &name : names)
        {
            const QString trimmed = name.trimmed();
            if (trimmed.isEmpty())
                continue;
            const int index = IndexOf(trimmed);
            if (index < 0)
                throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(trimmed));
            result << index;
        }
        return result;
    }

    // Sort.
    std::vector<TSortField> ParseSort(const QString &AOrderBy) const
    {
        std::vector<TSortField> result;
        QString text = AOrderBy.trimmed();
        if (text.startsWith(QLatin1String("ORDER"), Qt::CaseInsensitive))
        {
            text = text.mid(5).trimmed();
            if (text.startsWith(QLatin1String("BY"), Qt::CaseInsensitive))
                text = text.mid(2).trimmed();
        }
        if (text.isEmpty())
            return result;
        const QStringList parts = text.split(QLatin1Char(','));
        for (const QString &part : parts)
        {
            QString item = part.trimmed();
            if (item.isEmpty())
                continue;
            bool descending = false;
            const QStringList words = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.size() > 1)
            {
                const QString last = words.last().toUpper();
                if (last == QLatin1String("DESC") || last == QLatin1String("ASC"))
                {
                    descending = last == QLatin1String("DESC");
                    item = item.left(item.lastIndexOf(words.last())).trimmed();
                }
            }
            QString name = IdentifierText(item);
            int index = IndexOf(name);
            if (index < 0 && name.contains(QLatin1Char('.')))
                index = IndexOf(IdentifierText(name.section(QLatin1Char('.'), -1)));
            if (index < 0)
                throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
            result.push_back({index, descending});
        }
        return result;
    }

    // Sorting many rows shares the work between threads: into how many slices n rows go.
    static size_t SliceCount(size_t ARowCount)
    {
        constexpr size_t RowsPerSlice = 20000;
        const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
        return std::clamp<size_t>(ARowCount / RowsPerSlice, 1, threads);
    }
    static size_t SliceBound(size_t ARowCount, size_t ASliceCount, size_t ASlice)
    {
        return ARowCount * ASlice / ASliceCount;
    }
    // AWork(i) for each i below ACount, the first in this thread and the others each in a thread of
    // its own (in this thread when the system gives no more threads); an exception of any is
    // raised here once all have ended.
    template <class F> static void RunTogether(size_t ACount, const F &AWork)
    {
        std::vector<std::exception_ptr> errors(ACount);
        const auto run = [&](size_t AIndex) {
            try
            {
                AWork(AIndex);
            }
            catch (...)
            {
                errors[AIndex] = std::current_exception();
            }
        };
        std::vector<std::thread> threads;
        threads.reserve(ACount);
        std::vector<size_t> here{0};
        for (size_t i = 1; i < ACount; ++i)
        {
            try
            {
                threads.emplace_back(run, i);
            }
            catch (const std::system_error &)
            {
                here.push_back(i);
            }
        }
        for (const size_t i : here)
            run(i);
        for (std::thread &thread : threads)
            thread.join();
        for (const std::exception_ptr &error : errors)
            if (error)
                std::rethrow_exception(error);
    }
    // AWork(slice, from, to) for each of ASliceCount slices of ARowCount rows, as RunTogether.
    template <class F> static void RunSliced(size_t ARowCount, size_t ASliceCount, const F &AWork)
    {
        RunTogether(ASliceCount, [&](size_t ASlice) {
            AWork(ASlice, SliceBound(ARowCount, ASliceCount, ASlice), SliceBound(ARowCount, ASliceCount, ASlice + 1));
        });
    }

    // One key per row when every value of the field in ARows is a number, or every value a
    // date-time (nulls aside); ANumeric tells whether the keys were made.
    void FillNumericKeys(int AField, const std::vector<int> &ARows, bool &ANumeric, std::vector<double> &AKeys,
                         std::vector<char> &ANull) const
    {
        const size_t n = ARows.size();
        AKeys.assign(n, 0.0);
        ANull.assign(n, 0);
        int kind = 0; // 1 numbers, 2 date-times
        for (size_t i = 0; i < n; ++i)
        {
            const QVariant &value = Rows[size_t(ARows[i])].Values.at(AField);
            if (!value.isValid())
            {
                ANull[i] = 1;
                continue;
            }
            const int typeId = value.typeId();
            const int valueKind = typeId == QMetaType::QDateTime ? 2 : (IsNumberType(typeId) ? 1 : 0);
            if (valueKind == 0 || (kind != 0 && valueKind != kind))
            {
                ANumeric = false;
                AKeys.clear();
                return;
            }
            kind = valueKind;
            if (valueKind == 1)
                AKeys[i] = NumberOf(value);
            else
            {
                // Wall-clock order, as the stored text of the value sorts.
                const QDateTime &dateTime = *static_cast<const QDateTime *>(value.constData());
                AKeys[i] = double(dateTime.date().toJulianDay()) * 86400000.0 + dateTime.time().msecsSinceStartOfDay();
            }
        }
        ANumeric = true;
    }

    void SortRows(std::vector<int> &ARows) const
    {
        if (SortFields.empty() || ARows.size() < 2)
            return;
        const size_t n = ARows.size();
        struct TKeyColumn
        {
            int Field;
            bool Descending;
            bool Text;
            std::vector<std::string> KeyBuffers; // the text keys of each slice of rows, one after another
            std::vector<const char *> Keys;      // each row's key in them
            std::vector<char> Null;
            // Numbers and date-times compare through one precomputed key per row: comparing
            // QDateTime values directly converts time zones on every comparison.
            bool Numeric = false;
            std::vector<double> Numbers;
        };
        std::vector<TKeyColumn> columns;
        for (const TSortField &sort : SortFields)
        {
            TKeyColumn column{sort.Field, sort.Descending, IsTextType(Defs.at(sort.Field).DataType), {}, {}, {}, false,
                              {}};
            if (column.Text)
            {
                column.Null.resize(n);
                // Each slice keyed in a thread, with a collator of its own, into a buffer of its own.
                column.KeyBuffers.resize(SliceCount(n));
                column.Keys.resize(n);
                RunSliced(n, column.KeyBuffers.size(), [&](size_t ASlice, size_t AFrom, size_t ATo) {
                    TCollationKeys keys;
                    std::string &buffer = column.KeyBuffers[ASlice];
                    std::vector<size_t> offsets(ATo - AFrom);
                    for (size_t i = AFrom; i < ATo; ++i)
                    {
                        const QVariant &value = Rows[size_t(ARows[i])].Values.at(sort.Field);
                        offsets[i - AFrom] = buffer.size();
                        if (!value.isValid())
                        {
                            column.Null[i] = 1;
                            keys.Append(QString(), buffer);
                        }
                        else if (value.typeId() == QMetaType::QString)
                            keys.Append(*static_cast<const QString *>(value.constData()), buffer);
                        else
                            keys.Append(value.toString(), buffer);
                    }
                    for (size_t i = AFrom; i < ATo; ++i)
                        column.Keys[i] = buffer.data() + offsets[i - AFrom];
                });
            }
            else
                FillNumericKeys(column.Field, ARows, column.Numeric, column.Numbers, column.Null);
            columns.push_back(std::move(column));
        }
        std::vector<int> perm(n);
        std::iota(perm.begin(), perm.end(), 0);
        const auto less = [&](int A, int B) {
            for (const TKeyColumn &column : columns)
            {
                int r;
                if (column.Text || column.Numeric)
                {
                    const bool aNull = column.Null[size_t(A)];
                    const bool bNull = column.Null[size_t(B)];
                    if (aNull || bNull)
                        r = aNull == bNull ? 0 : (aNull ? -1 : 1);
                    else if (column.Text)
                        r = std::strcmp(column.Keys[size_t(A)], column.Keys[size_t(B)]);
                    else
                        r = Compare3(column.Numbers[size_t(A)], column.Numbers[size_t(B)]);
                }
                else
                    r = CompareValues(Rows[size_t(ARows[size_t(A)])].Values.at(column.Field),
                                      Rows[size_t(ARows[size_t(B)])].Values.at(column.Field));
                if (r != 0)
                    return column.Descending ? r > 0 : r < 0;
            }
            return false;
        };
        // Each slice sorted in a thread, then the slices merged in pairs: merging keeps the
        // order of equal rows, so the result is a stable sort's.
        const size_t sliceCount = SliceCount(n);
        std::vector<size_t> bounds;
        RunSliced(n, sliceCount, [&](size_t, size_t AFrom, size_t ATo) {
            std::stable_sort(perm.begin() + std::ptrdiff_t(AFrom), perm.begin() + std::ptrdiff_t(ATo), less);
        });
        for (size_t i = 0; i <= sliceCount; ++i)
            bounds.push_back(SliceBound(n, sliceCount, i));
        while (bounds.size() > 2)
        {
            // Neighbouring slices in pairs, each pair merged in a thread; a slice left over waits
            // for the next round.
            std::vector<size_t> merged;
            for (size_t i = 0; i + 2 < bounds.size(); i += 2)
                merged.push_back(bounds[i]);
            const size_t pairs = merged.size();
            RunTogether(pairs, [&](size_t APair) {
                const auto at = [&](size_t AIndex) { return perm.begin() + std::ptrdiff_t(bounds[AIndex]); };
                std::inplace_merge(at(2 * APair), at(2 * APair + 1), at(2 * APair + 2), less);
            });
            if (bounds.size() % 2 == 0)
                merged.push_back(bounds[bounds.size() - 2]);
            merged.push_back(bounds.back());
            bounds.swap(merged);
        }
        std::vector<int> sorted(n);
        for (size_t i = 0; i < n; ++i)
            sorted[i] = ARows[size_t(perm[i])];
        ARows.swap(sorted);
    }

    // Filter.
    bool HasFilter() const
    {
        return Filtered && !FilterText.trimmed().isEmpty();
    }
    TDataSetFilter &FilterEvaluator()
    {
        if (!FilterEval || FilterEval->Condition() != FilterText)
            FilterEval = std::make_unique<TDataSetFilter>(Defs, FilterText);
        return *FilterEval;
    }
    std::vector<int> FilterRows(const std::vector<int> &ARows, TDataSetFilter &AFilter)
    {
        std::vector<char> match;
        JudgeRows(AFilter, ARows, match);
        std::vector<int> result;
        result.reserve(ARows.size());
        for (size_t i = 0; i < ARows.size(); ++i)
            if (match[i])
                result.push_back(ARows[i]);
        return result;
    }
    // The visible rows afresh from the natural order: filtered, then sorted.
    void RebuildView()
    {
        const bool wholeFits = WholeViewFits();
        std::vector<int> view;
        bool filtered = false;
        if (HasFilter())
        {
            try
            {
                view = FilterRows(Order, FilterEvaluator());
                filtered = true;
            }
            catch (const EDatabaseError &)
            {
                // A condition that no longer fits the fields (after a new structure) switches
                // filtering off instead of hiding every row.
                Filtered = false;
                FilterEval.reset();
            }
        }
        if (filtered)
        {
            NeedSortFields();
            SortRows(view);
            if (!wholeFits)
                DropWholeView();
            else if (WholeViewShown)
            {
                // The whole view goes aside while the filter shows fewer rows.
                WholeView.swap(View);
                WholeViewShown = false;
            }
        }
        else
        {
            if (wholeFits && WholeViewShown)
                view = View;
            else if (wholeFits)
                view.swap(WholeView);
            else
            {
                view = Order;
                NeedSortFields();
                SortRows(view);
            }
        }
        View.swap(view);
        if (!filtered)
            KeepWholeView();
        PosValid = false;
        MarkSorted();
    }
    bool WholeViewFits() const
    {
        if (!WholeViewValid || WholeViewVersion != RowsVersion || WholeViewSort.size() != SortFields.size())
            return false;
        for (size_t i = 0; i < SortFields.size(); ++i)
            if (WholeViewSort[i].Field != SortFields[i].Field ||
                WholeViewSort[i].Descending != SortFields[i].Descending)
                return false;
        return true;
    }
    // The view (which must be the whole view) is kept as that.
    void KeepWholeView()
    {
        std::vector<int>().swap(WholeView);
        WholeViewValid = true;
        WholeViewShown = true;
        WholeViewVersion = RowsVersion;
        WholeViewSort = SortFields;
    }
    void DropWholeView()
    {
        WholeViewValid = false;
        WholeViewShown = false;
        std::vector<int>().swap(WholeView);
    }
    void MarkSorted()
    {
        ViewSorted = !SortFields.empty();
        SortedBy = SortFields;
        Unsorted.clear();
    }
    // Re-sorts the visible rows only; without a sort they take the natural order again.
    void ResortView()
    {
        // Under the sort it was made with, with no row changed since, the whole view stays as
        // it is (and the view too).
        if (!WholeViewFits())
            DropWholeView();
        if (SortFields.empty())
        {
            std::vector<int> view;
            view.reserve(View.size());
            for (int storage : Order)
                if (ViewPos(storage) >= 0)
                    view.push_back(storage);
            View.swap(view);
            if (View.size() == Order.size())
                KeepWholeView();
        }
        else if (!ResortChangedRow())
        {
            // Every row in the natural order sorts to what RebuildView makes without a filter.
            const bool whole = View == Order;
            DropWholeView();
            NeedSortFields();
            SortRows(View);
            if (whole)
                KeepWholeView();
        }
        PosValid = false;
        MarkSorted();
    }
    // Compares two rows as SortRows orders them.
    int CompareRows(int AStorageA, int AStorageB, QCollator &ACollator) const
    {
        for (const TSortField &sort : SortFields)
        {
            const QVariant &a = Rows[size_t(AStorageA)].Values.at(sort.Field);
            const QVariant &b = Rows[size_t(AStorageB)].Values.at(sort.Field);
            int r;
            if (!a.isValid() || !b.isValid())
                r = a.isValid() == b.isValid() ? 0 : (a.isValid() ? 1 : -1);
            else if (IsTextType(Defs.at(sort.Field).DataType))
                r = ACollator.compare(
                    a.typeId() == QMetaType::QString ? *static_cast<const QString *>(a.constData()) : a.toString(),
                    b.typeId() == QMetaType::QString ? *static_cast<const QString *>(b.constData()) : b.toString());
            else if (IsNumberType(a.typeId()) && IsNumberType(b.typeId()))
                r = Compare3(NumberOf(a), NumberOf(b));
            else if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
            {
                const auto wallClock = [](const QVariant &AValue) {
                    const QDateTime &dateTime = *static_cast<const QDateTime *>(AValue.constData());
                    return double(dateTime.date().toJulianDay()) * 86400000.0 + dateTime.time().msecsSinceStartOfDay();
                };
                r = Compare3(wallClock(a), wallClock(b));
            }
            else
                r = CompareValues(a, b);
            if (r != 0)
                return sort.Descending ? -r : r;
        }
        return 0;
    }
    // A sorted view in which one row changed or joined since: the row moves to its place, where a
    // stable sort of the whole view would put it, without keying every row again. False when the
    // view needs a whole sort.
    bool ResortChangedRow()
    {
        if (!ViewSorted || SortedBy.size() != SortFields.size())
            return false;
        for (size_t i = 0; i < SortFields.size(); ++i)
            if (SortedBy[i].Field != SortFields[i].Field || SortedBy[i].Descending != SortFields[i].Descending)
                return false;
        if (Unsorted.empty())
            return true; // nothing changed since the view was sorted
        const int storage = Unsorted.front();
        for (int other : Unsorted)
            if (other != storage)
                return false;
        const int old = ViewPos(storage);
        if (old < 0)
            return true; // not shown: the others keep their order
        NeedSortFields();
        View.erase(View.begin() + old);
        PosValid = false;
        QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const auto lo = std::lower_bound(View.begin(), View.end(), storage,
                                         [&](int AOther, int ARow) { return CompareRows(AOther, ARow, collator) < 0; });
        const auto hi = std::upper_bound(lo, View.end(), storage,
                                         [&](int ARow, int AOther) { return CompareRows(ARow, AOther, collator) < 0; });
        // Among rows that sort equal, a stable sort keeps the order they had.
        const int pos = std::clamp(old, int(lo - View.begin()), int(hi - View.begin()));
        View.insert(View.begin() + pos, storage);
        return true;
    }
    void NeedSortFields()
    {
        std::vector<int> fields;
        for (const TSortField &sort : SortFields)
            fields.push_back(sort.Field);
        NeedFields(fields);
    }

    void ResetRows()
    {
        Rows.clear();
        Order.clear();
        View.clear();
        PosInView.clear();
        PosValid = false;
        ++Generation;
        Current = -1;
        Bof = Eof = true;
        EditBackup.clear();
        EditNewRow = false;
        Folded.clear();
        FoldedKept.clear();
        ViewSorted = false;
        Unsorted.clear();
        DropWholeView();
        ++RowsVersion;
    }

    // The cursor on the first visible row (none when the view is empty), at the beginning.
    void ToFirstRow()
    {
        Current = View.empty() ? -1 : 0;
        Bof = true;
        Eof = View.empty();
    }
    // The view rebuilt after a change of the filter, the cursor back on its first row.
    void Refilter()
    {
        Fire(Q->BeforeScroll);
        RebuildView();
        ToFirstRow();
        DataEvent(TDataEvent::deDataSetChange, 0);
        Fire(Q->AfterScroll);
    }

    // Moving the cursor with the scroll events around it.
    void MoveTo(int APos)
    {
        Fire(Q->BeforeScroll);
        Current = APos;
        Bof = Eof = View.empty();
        DataEvent(TDataEvent::deDataSetScroll, Current);
        Fire(Q->AfterScroll);
    }

    void SetFieldValue(int AField, const QVariant &AValue)
    {
        CheckActive();
        if (!Editing())
            throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
        TRow *row = CurrentRow();
        if (!row)
            throw EDatabaseError(QStringLiteral("Dataset has no current record"));
        if (IsShort(*row))
            CompleteRows({View[size_t(Current)]});
        row->Values[AField] = AValue;
        if (ViewSorted)
            Unsorted.push_back(View[size_t(Current)]);
        if (size_t(AField) < FoldedKept.size() && FoldedKept[size_t(AField)])
            Folded[size_t(AField)].Invalidate(View[size_t(Current)]);
        Modified = true;
        ++RowsVersion;
        DataEvent(TDataEvent::deFieldChange, AField);
        TField *field = Fields[size_t(AField)];
        field->OnChange(field);
    }

    QList<int> ChangedFields(const TRow &ARow) const
    {
        QList<int> changed;
        for (int i = 0; i < ARow.Values.size(); ++i)
            if (!ValuesEqual(ARow.Values.at(i), ARow.Original.value(i)))
                changed << i;
        return changed;
    }

    void BeginInsert(bool AAppend);
    // New field definitions (see SetFieldDefs); the names looked up as in ANamesOf when given.
    void SetStructure(const QList<TFieldDef> &ADefs, const TPrivate *ANamesOf);
    bool Find(bool AFirst);
    // The search values of a Locate or Lookup converted to the fields' types; false when one
    // cannot be, so that no row can match.
    bool PrepareSearch(const QList<int> &AFields, const QVariant &AValues, QVector<QVariant> &ASearch) const;
    bool RowMatches(const TRow &ARow, const QList<int> &AFields, const QVector<QVariant> &ASearch,
                    TLocateOptions AOptions) const;
    int FindRow(const QList<int> &AFields, const QVector<QVariant> &ASearch, TLocateOptions AOptions) const;
};

void TDataSet::TPrivate::BeginInsert(bool AAppend)
{
    CheckActive();
    CheckCanModify();
    Q->CheckBrowseMode();
    Fire(Q->BeforeInsert);
    Fire(Q->BeforeScroll);
    const TBookmark returnTo = Q->GetBookmark();
    TRow row;
    row.Values = QVector<QVariant>(int(Fields.size()));
    // Not shared with the values: the first value written would copy them all.
    row.Original = QVector<QVariant>(int(Fields.size()));
    const int storage = int(Rows.size());
    Rows.push_back(std::move(row));
    ValuesChanged(storage);
    const int pos = (AAppend || Current < 0) ? int(View.size()) : Current;
    InsertIntoOrder(storage, pos);
    View.insert(View.begin() + pos, storage);
    PosValid = false;
    Current = pos;
    Bof = Eof = false;
    EditNewRow = true;
    EditBackup.clear();
    ReturnBookmark = returnTo;
    ++RowsVersion;
    SetState(TDataSetState::dsInsert);
    {
        // A failed OnNewRecord leaves no new row behind.
        const TScopeFail removeRow([&] {
            RemoveRow(storage);
            const int back = StorageOfBookmark(ReturnBookmark, false);
            Current = back >= 0 ? ViewPos(back) : std::min(Current, int(View.size()) - 1);
            Bof = Eof = View.empty();
            EditNewRow = false;
            SetState(TDataSetState::dsBrowse);
            DataEvent(TDataEvent::deDataSetChange, 0);
        });
        Q->OnNewRecord(Q);
    }
    // Defaults written by OnNewRecord do not count as the user's changes.
    Modified = false;
    DataEvent(TDataEvent::deDataSetChange, 0);
    Fire(Q->AfterInsert);
    Fire(Q->AfterScroll);
}

bool TDataSet::TPrivate::PrepareSearch(const QList<int> &AFields, const QVariant &AValues,
                                       QVector<QVariant> &ASearch) const
{
    QVariantList values;
    if (AValues.typeId() == QMetaType::QVariantList)
        values = AValues.toList();
    else if (AValues.typeId() == QMetaType::QStringList && AFields.size() > 1)
    {
        const QStringList list = AValues.toStringList();
        for (const QString &item : list)
            values << item;
    }
    else
        values << AValues;
    if (values.size() != AFields.size())
        throw EDatabaseError(QStringLiteral("The number of search values does not match the number of fields"));
    ASearch.clear();
    for (int i = 0; i < AFields.size(); ++i)
    {
        const TFieldType type = Defs.at(AFields.at(i)).DataType;
        const QVariant &value = values.at(i);
        if (!value.isValid())
        {
            ASearch << QVariant();
            continue;
        }
        if (IsTextType(type))
        {
            ASearch << QVariant(value.typeId() == QMetaType::QDateTime ? StoredDateTimeText(value.toDateTime())
                                                                       : value.toString());
            continue;
        }
        bool ok = false;
        const QVariant converted = ConvertToFieldType(value, type, ok);
        if (!ok)
            return false;
        ASearch << converted;
    }
    return true;
}

bool TDataSet::TPrivate::RowMatches(const TRow &ARow, const QList<int> &AFields, const QVector<QVariant> &ASearch,
                                    TLocateOptions AOptions) const
{
    const Qt::CaseSensitivity cs = (AOptions & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < AFields.size(); ++i)
    {
        const QVariant &value = ARow.Values.at(AFields.at(i));
        const QVariant &search = ASearch.at(i);
        if (!search.isValid() || !value.isValid())
        {
            if (search.isValid() != value.isValid())
                return false;
            continue;
        }
        if (IsTextType(Defs.at(AFields.at(i)).DataType))
        {
            const QString &wanted = *static_cast<const QString *>(search.constData());
            const QString text = value.typeId() == QMetaType::QString ? *static_cast<const QString *>(value.constData())
                                                                      : value.toString();
            const bool match =
                (AOptions & loPartialKey) ? text.startsWith(wanted, cs) : QString::compare(text, wanted, cs) == 0;
            if (!match)
                return false;
            continue;
        }
        if (!ValuesEqual(value, search))
            return false;
    }
    return true;
}

int TDataSet::TPrivate::FindRow(const QList<int> &AFields, const QVector<QVariant> &ASearch,
                                TLocateOptions AOptions) const
{
    for (size_t pos = 0; pos < View.size(); ++pos)
        if (RowMatches(Rows[size_t(View[pos])], AFields, ASearch, AOptions))
            return int(pos);
    return -1;
}

bool TDataSet::TPrivate::Find(bool AFirst)
{
    CheckActive();
    Q->CheckBrowseMode();
    const int start = AFirst ? 0 : Current + 1;
    if (start < 0 || start >= int(View.size()))
        return false;
    if (FilterText.trimmed().isEmpty())
    {
        MoveTo(start);
        return true;
    }
    if (!FindEval || FindEval->Condition() != FilterText)
    {
        FindEval = std::make_unique<TDataSetFilter>(Defs, FilterText);
        FindVersion = ~quint64(0);
    }
    // The rows are judged in the order shown, from the start, a growing slice at a time, and the
    // verdicts kept until the rows change: a search stops at the first match without judging the
    // rows after it, and the next search goes on from there.
    if (FindVersion != RowsVersion)
    {
        FindMatch.assign(Rows.size(), FindUnjudged);
        FindVersion = RowsVersion;
    }
    if (FindMatch.size() < Rows.size())
        FindMatch.resize(Rows.size(), FindUnjudged);
    std::vector<int> judged;
    std::vector<char> match;
    size_t slice = 1024;
    for (int pos = start; pos < int(View.size()); slice *= 2)
    {
        const int end = int(std::min(View.size(), size_t(pos) + slice));
        judged.clear();
        for (int p = pos; p < end; ++p)
        {
            const int storage = View[size_t(p)];
            if (FindMatch[size_t(storage)] == FindUnjudged)
                judged.push_back(storage);
        }
        if (!judged.empty())
        {
            JudgeRows(*FindEval, judged, match);
            for (size_t i = 0; i < judged.size(); ++i)
                FindMatch[size_t(judged[i])] = match[i] ? FindMatched : FindNotMatched;
        }
        for (; pos < end; ++pos)
            if (FindMatch[size_t(View[size_t(pos)])] == FindMatched)
            {
                MoveTo(pos);
                return true;
            }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// TField

TField::TField(TDataSet *ADataSet, int AIndex, const TFieldDef &ADef) : FDataSet(ADataSet), FIndex(AIndex), FDef(ADef)
{
}

bool TField::IsBlob() const
{
    return FDef.DataType == TFieldType::ftBlob || FDef.DataType == TFieldType::ftMemo;
}

bool TField::IsText() const
{
    return IsTextType(FDef.DataType);
}

bool TField::IsNumber() const
{
    return IsIntegerType(FDef.DataType) || FDef.DataType == TFieldType::ftFloat ||
           FDef.DataType == TFieldType::ftCurrency;
}

bool TField::IsNull() const
{
    TDataSet::TPrivate *d = FDataSet->d.get();
    const TRow *row = d->CurrentRow();
    return !row || !d->ValueOf(d->View[size_t(d->Current)], FIndex).isValid();
}

QVariant TField::Value() const
{
    TDataSet::TPrivate *d = FDataSet->d.get();
    const TRow *row = d->CurrentRow();
    return row ? OwnedValue(d->ValueOf(d->View[size_t(d->Current)], FIndex)) : QVariant();
}

QVariant TField::OldValue() const
{
    TDataSet::TPrivate *d = FDataSet->d.get();
    const TRow *row = d->CurrentRow();
    if (row && d->IsShort(*row))
        d->CompleteRows({d->View[size_t(d->Current)]});
    return row ? OwnedValue(row->Original.value(FIndex)) : QVariant();
}

QVariant TField::ConvertValue(const QVariant &AValue) const
{
    bool ok = false;
    const QVariant result = ConvertToFieldType(AValue, FDef.DataType, ok);
    if (!ok)
        throw EDatabaseError(
            QStringLiteral("'%1' is not a valid value for field '%2'").arg(AValue.toString(), FDef.Name));
    return result;
}

bool TField::Holds(const QVariant &AValue) const
{
    if (AValue.isValid() == IsNull())
        return false;
    if (!AValue.isValid())
        return true;
    bool ok = false;
    const QVariant converted = ConvertToFieldType(AValue, FDef.DataType, ok);
    return ok && converted == Value();
}

void TField::SetValue(const QVariant &AValue)
{
    // A value that is already of the field's type is stored as it is, without a converted copy.
    const int typeId = AValue.typeId();
    if ((IsText() && typeId == QMetaType::QString) ||
        (FDef.DataType == TFieldType::ftInteger && typeId == QMetaType::Int) ||
        (FDef.DataType == TFieldType::ftBoolean && typeId == QMetaType::Bool))
        FDataSet->d->SetFieldValue(FIndex, AValue);
    else
        FDataSet->d->SetFieldValue(FIndex, ConvertValue(AValue));
}

void TField::Clear()
{
    FDataSet->d->SetFieldValue(FIndex, QVariant());
}

namespace
{
[[noreturn]] void RaiseNotA(const TField *AField, const QVariant &AValue, const char *AKind)
{
    throw EDatabaseError(QStringLiteral("'%1' is not a valid %2 value (field '%3')")
                             .arg(AValue.toString(), QLatin1String(AKind), AField->FieldName()));
}
} // namespace

QString TField::AsString() const
{
    const QVariant value = Value();
    switch (value.typeId())
    {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return StoredDateTimeText(value.toDateTime());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

void TField::SetAsString(const QString &AValue)
{
    if (!IsText() && FDef.DataType != TFieldType::ftBlob && AValue.trimmed().isEmpty())
        Clear();
    else
        SetValue(QVariant(AValue));
}

qint64 TField::AsLargeInt() const
{
    const QVariant value = Value();
    switch (value.typeId())
    {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            RaiseNotA(this, value, "integer");
        return std::llround(d);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            RaiseNotA(this, value, "integer");
        return n;
    }
    case QMetaType::QDateTime:
        RaiseNotA(this, value, "integer");
    default:
        return value.toLongLong();
    }
}

int TField::AsInteger() const
{
    const qint64 n = AsLargeInt();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        RaiseNotA(this, Value(), "integer");
    return int(n);
}

void TField::SetAsInteger(int AValue)
{
    SetValue(QVariant(AValue));
}

void TField::SetAsLargeInt(qint64 AValue)
{
    SetValue(QVariant(AValue));
}

double TField::AsFloat() const
{
    const QVariant value = Value();
    switch (value.typeId())
    {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QDateTime:
        return QDateTimeToDateTime(value.toDateTime());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            RaiseNotA(this, value, "floating-point");
        return d;
    }
    default:
        return value.toDouble();
    }
}

void TField::SetAsFloat(double AValue)
{
    SetValue(QVariant(AValue));
}

TDateTime TField::AsDateTime() const
{
    const QVariant value = Value();
    switch (value.typeId())
    {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::QDateTime:
        return QDateTimeToDateTime(value.toDateTime());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        TDateTime result = 0;
        if (!StoredTextToDateTime(value.toString().trimmed(), result))
            RaiseNotA(this, value, "date-time");
        return result;
    }
    case QMetaType::Bool:
        RaiseNotA(this, value, "date-time");
    default:
        return value.toDouble();
    }
}

void TField::SetAsDateTime(TDateTime AValue)
{
    if (FDef.DataType == TFieldType::ftFloat || FDef.DataType == TFieldType::ftCurrency)
        SetValue(QVariant(AValue));
    else
        SetValue(DateTimeToVariant(AValue));
}

bool TField::AsBoolean() const
{
    const QVariant value = Value();
    switch (value.typeId())
    {
    case QMetaType::UnknownType:
        return false;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        const QVariant converted = ConvertToFieldType(value, TFieldType::ftBoolean, ok);
        if (!ok)
            RaiseNotA(this, value, "Boolean");
        return converted.toBool();
    }
    case QMetaType::QDateTime:
        RaiseNotA(this, value, "Boolean");
    default:
        return value.toDouble() != 0;
    }
}

void TField::SetAsBoolean(bool AValue)
{
    SetValue(QVariant(AValue));
}

QByteArray TField::AsBytes() const
{
    const QVariant value = Value();
    switch (value.typeId())
    {
    case QMetaType::UnknownType:
        return QByteArray();
    case QMetaType::QByteArray:
        return value.toByteArray();
    default:
        return AsString().toUtf8();
    }
}

void TField::SetAsBytes(const QByteArray &AValue)
{
    SetValue(QVariant(AValue));
}

// ---------------------------------------------------------------------------------------------
// TDataSet: structure and provider

TDataSet::TDataSet() : d(std::make_unique<TPrivate>(this))
{
}

TDataSet::~TDataSet()
{
    if (d->Provider)
    {
        TDataSetProvider *provider = d->Provider;
        d->Provider = nullptr;
        provider->DataSetDestroyed(this);
    }
}

void TDataSet::SetFieldDefs(const QList<TFieldDef> &ADefs)
{
    d->SetStructure(ADefs, nullptr);
}

void TDataSet::SetFieldDefsFrom(const TDataSet &AStructure)
{
    d->SetStructure(AStructure.d->Defs, AStructure.d.get());
}

void TDataSet::TPrivate::SetStructure(const QList<TFieldDef> &ADefs, const TPrivate *ANamesOf)
{
    Q->Detach();
    TPrivate *d = this;
    bool same = ADefs.size() == d->Defs.size() && int(d->Fields.size()) == ADefs.size();
    for (int i = 0; same && i < ADefs.size(); ++i)
        same = SameDef(ADefs.at(i), d->Defs.at(i));
    if (!same)
    {
        // Handlers stay with the fields they were connected to; a new structure has new fields.
        d->Fields.clear();
        d->Defs = ADefs;
        d->NameHits = {};
        d->Fields.assign(Q, d->Defs);
        if (ANamesOf != nullptr)
        {
            // Implicitly shared: copied without building them again.
            d->Names = ANamesOf->Names;
            d->FoldedNames = ANamesOf->FoldedNames;
        }
        else
            d->BuildNames();
        d->FilterEval.reset();
        d->LoadedCount = -1;
        d->Completer = nullptr;
        d->FindEval.reset();
        try
        {
            d->SortFields = d->ParseSort(d->SortText);
        }
        catch (const EDatabaseError &)
        {
            d->SortText.clear();
            d->SortFields.clear();
        }
    }
    d->ResetRows();
    d->Texts.reset();
    d->Active = true;
    d->State = TDataSetState::dsBrowse;
    d->Modified = false;
    d->DataEvent(TDataEvent::deUpdateState, 0);
    d->DataEvent(TDataEvent::deDataSetChange, 0);
}

const QList<TFieldDef> &TDataSet::FieldDefs() const
{
    return d->Defs;
}

int TDataSet::FieldCount() const
{
    return int(d->Fields.size());
}

TField *TDataSet::Fields(int AIndex) const
{
    if (AIndex < 0 || AIndex >= int(d->Fields.size()))
        throw EDatabaseError(QStringLiteral("Field index out of range: %1").arg(AIndex));
    return d->Fields[size_t(AIndex)];
}

TField *TDataSet::FieldByName(const QString &AName) const
{
    TField *field = FindField(AName);
    if (!field)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(AName));
    return field;
}

TField *TDataSet::FindField(const QString &AName) const
{
    const int index = d->IndexOf(AName);
    return index < 0 ? nullptr : d->Fields[size_t(index)];
}

QStringList TDataSet::FieldNames() const
{
    QStringList names;
    for (const TFieldDef &def : d->Defs)
        names << def.Name;
    return names;
}

bool TDataSet::Active() const
{
    return d->Active;
}

void TDataSet::Close()
{
    if (!d->Active)
        return;
    d->ResetRows();
    d->Texts.reset();
    d->Active = false;
    d->Modified = false;
    d->State = TDataSetState::dsInactive;
    d->DataEvent(TDataEvent::deUpdateState, 0);
    d->DataEvent(TDataEvent::deDataSetChange, 0);
}

QString TDataSet::CommandText() const
{
    return d->CommandText;
}

void TDataSet::SetCommandText(const QString &ASQL)
{
    d->CommandText = ASQL;
}

QVariantList TDataSet::CommandParams() const
{
    return d->CommandParams;
}

void TDataSet::SetCommandParams(const QVariantList &AParams)
{
    d->CommandParams = AParams;
}

bool TDataSet::ReadOnly() const
{
    return d->ReadOnly;
}

void TDataSet::SetReadOnly(bool AValue)
{
    d->ReadOnly = AValue;
}

bool TDataSet::CanModify() const
{
    return d->Active && !d->ReadOnly;
}

bool TDataSet::IsAttached() const
{
    return d->Provider != nullptr;
}

TDataSetProvider *TDataSet::Provider() const
{
    return d->Provider;
}

void TDataSet::AttachProvider(TDataSetProvider *AProvider)
{
    if (AProvider == d->Provider)
        return;
    Detach();
    d->Provider = AProvider;
    if (AProvider)
        AProvider->DataSetAttached(this);
}

void TDataSet::Detach()
{
    if (!d->Provider)
        return;
    TDataSetProvider *provider = d->Provider;
    d->Provider = nullptr;
    provider->DataSetDestroyed(this);
}

// ---------------------------------------------------------------------------------------------
// TDataSet: state and editing

TDataSetState TDataSet::State() const
{
    return d->State;
}

bool TDataSet::Modified() const
{
    return d->Modified;
}

void TDataSet::SetModified(bool AValue)
{
    d->Modified = AValue;
}

void TDataSet::Insert()
{
    d->BeginInsert(false);
}

void TDataSet::Append()
{
    d->BeginInsert(true);
}

void TDataSet::Edit()
{
    d->CheckActive();
    if (d->Editing())
        return;
    if (d->View.empty())
    {
        Insert();
        return;
    }
    d->CheckCanModify();
    d->Fire(BeforeEdit);
    TRow *row = d->CurrentRow();
    // An edit and its save work on the whole row.
    d->CompleteRows({d->View[size_t(d->Current)]});
    d->EditBackup = row->Values;
    d->EditNewRow = false;
    d->SetState(row->InDatabase ? TDataSetState::dsEdit : TDataSetState::dsInsert);
    d->Modified = false;
    d->DataEvent(TDataEvent::deRecordChange, d->Current);
    d->Fire(AfterEdit);
}

void TDataSet::Post()
{
    if (!d->Active || !d->Editing())
        return;
    d->Fire(BeforePost);
    // A BeforePost handler may have posted or cancelled the row itself.
    if (!d->Editing())
        return;
    TRow *row = d->CurrentRow();
    if (!row)
        return;
    if (d->Provider)
    {
        const bool insert = !row->InDatabase;
        const QList<int> changed = insert ? QList<int>() : d->ChangedFields(*row);
        if (insert || !changed.isEmpty())
        {
            TRowSnapshot before;
            before.Bookmark = d->MakeBookmark(d->View[size_t(d->Current)]);
            before.Values = OwnedValues(row->Values);
            before.Original = OwnedValues(row->Original);
            before.InDatabase = row->InDatabase;
            before.Position = d->Current;
            d->Provider->RowChanging(this, before);
            if (insert)
                d->Provider->ApplyInsert(this, row->Values);
            else
                d->Provider->ApplyUpdate(this, row->Original, row->Values, changed);
            row = d->CurrentRow();
            row->Original = row->Values;
            row->InDatabase = true;
        }
    }
    else
    {
        // Without a database the data set itself holds what is posted: a later edit of the row is an
        // edit of a held row, which knows the values it started from.
        row->Original = row->Values;
        row->InDatabase = true;
    }
    d->EditNewRow = false;
    d->EditBackup.clear();
    ++d->RowsVersion;
    d->SetState(TDataSetState::dsBrowse);
    d->Modified = false;
    d->DataEvent(TDataEvent::deRecordChange, d->Current);
    d->Fire(AfterPost);
}

bool TDataSet::EditedFields(QList<int> &AFields) const
{
    AFields.clear();
    const TRow *row = d->CurrentRow();
    if (!d->Active || d->State != TDataSetState::dsEdit || !row || d->EditBackup.size() != row->Values.size())
        return false;
    for (int i = 0; i < row->Values.size(); ++i)
        if (!ValuesEqual(row->Values.at(i), d->EditBackup.at(i)))
            AFields << i;
    return true;
}

QVariant TDataSet::EditStartValue(int AField) const
{
    const TRow *row = d->CurrentRow();
    if (!d->Active || d->State != TDataSetState::dsEdit || !row || AField < 0 || AField >= d->EditBackup.size())
        return QVariant();
    return OwnedValue(d->EditBackup.at(AField));
}

void TDataSet::TakeStoredValue(int AField, const QVariant &AValue)
{
    const auto [row, value] = d->TakeStoredValue(AField, AValue);
    row->Values[AField] = value;
    d->ValuesChanged(d->View[size_t(d->Current)]);
    ++d->RowsVersion;
    d->DataEvent(TDataEvent::deFieldChange, AField);
}

void TDataSet::KeepOverStoredValue(int AField, const QVariant &AStored)
{
    const auto [row, value] = d->TakeStoredValue(AField, AStored);
    if (!ValuesEqual(row->Values.at(AField), value))
        d->Modified = true;
}

void TDataSet::Cancel()
{
    if (!d->Active || !d->Editing())
        return;
    d->Fire(BeforeCancel);
    const bool newRow = d->EditNewRow;
    if (newRow)
        d->Fire(BeforeScroll);
    if (!d->Editing())
        return;
    if (newRow)
    {
        if (d->Current >= 0 && d->Current < int(d->View.size()))
            d->RemoveRow(d->View[size_t(d->Current)]);
        const int back = d->StorageOfBookmark(d->ReturnBookmark, false);
        const int backPos = back >= 0 ? d->ViewPos(back) : -1;
        d->Current = backPos >= 0 ? backPos : std::min(d->Current, int(d->View.size()) - 1);
        d->Bof = d->Eof = d->View.empty();
    }
    else if (TRow *row = d->CurrentRow())
    {
        row->Values = d->EditBackup;
        d->ValuesChanged(d->View[size_t(d->Current)]);
    }
    d->EditNewRow = false;
    d->EditBackup.clear();
    ++d->RowsVersion;
    d->SetState(TDataSetState::dsBrowse);
    d->Modified = false;
    d->DataEvent(newRow ? TDataEvent::deDataSetChange : TDataEvent::deRecordChange, newRow ? 0 : d->Current);
    d->Fire(AfterCancel);
    if (newRow)
        d->Fire(AfterScroll);
}

void TDataSet::Delete()
{
    d->CheckActive();
    if (d->State == TDataSetState::dsInsert && d->EditNewRow)
    {
        Cancel();
        return;
    }
    if (d->View.empty())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    d->CheckCanModify();
    d->Fire(BeforeDelete);
    d->Fire(BeforeScroll);
    // A handler may have moved the cursor or emptied the rows.
    TRow *row = d->CurrentRow();
    if (!row)
        return;
    const int storage = d->View[size_t(d->Current)];
    if (d->Provider && row->InDatabase)
    {
        // The row is kept whole for a rollback to bring back.
        d->CompleteRows({storage});
        TRowSnapshot before;
        before.Bookmark = d->MakeBookmark(storage);
        before.Values = OwnedValues(d->Editing() && !d->EditBackup.isEmpty() ? d->EditBackup : row->Values);
        before.Original = OwnedValues(row->Original);
        before.InDatabase = true;
        before.Deleted = true;
        before.Position = d->Current;
        d->Provider->RowChanging(this, before);
        d->Provider->ApplyDelete(this, row->Original);
    }
    d->RemoveRow(storage);
    if (d->Current >= int(d->View.size()))
        d->Current = int(d->View.size()) - 1;
    d->Bof = d->Eof = d->View.empty();
    d->EditNewRow = false;
    d->EditBackup.clear();
    ++d->RowsVersion;
    d->SetState(TDataSetState::dsBrowse);
    d->Modified = false;
    d->DataEvent(TDataEvent::deDataSetChange, 0);
    d->Fire(AfterDelete);
    d->Fire(AfterScroll);
}

int TDataSet::RemoveRows(int AField, const std::function<bool(const QVariant &)> &AMatch)
{
    d->CheckActive();
    if (d->Editing())
        throw EDatabaseError(QStringLiteral("Cannot remove rows while a row is being edited"));
    if (AField < 0 || AField >= int(d->Fields.size()))
        return 0;
    std::vector<char> gone(d->Rows.size(), 0);
    int count = 0;
    for (const int storage : d->Order)
        if (AMatch(d->ValueOf(storage, AField)))
        {
            gone[size_t(storage)] = 1;
            ++count;
        }
    if (count == 0)
        return 0;
    const int oldCurrent = d->Current;
    const int oldStorage = oldCurrent >= 0 && oldCurrent < int(d->View.size()) ? d->View[size_t(oldCurrent)] : -1;
    // The new place of the cursor: its own row, else the first row after it that stays.
    int newCurrent = -1;
    int kept = 0;
    for (size_t i = 0; i < d->View.size(); ++i)
    {
        if (gone[size_t(d->View[i])])
            continue;
        if (newCurrent < 0 && int(i) >= oldCurrent)
            newCurrent = kept;
        ++kept;
    }
    if (newCurrent < 0)
        newCurrent = kept - 1;
    const auto isGone = [&gone](int AStorage) { return gone[size_t(AStorage)] != 0; };
    d->Order.erase(std::remove_if(d->Order.begin(), d->Order.end(), isGone), d->Order.end());
    d->View.erase(std::remove_if(d->View.begin(), d->View.end(), isGone), d->View.end());
    d->WholeView.erase(std::remove_if(d->WholeView.begin(), d->WholeView.end(), isGone), d->WholeView.end());
    d->Unsorted.erase(std::remove_if(d->Unsorted.begin(), d->Unsorted.end(), isGone), d->Unsorted.end());
    for (size_t storage = 0; storage < gone.size(); ++storage)
    {
        if (!gone[storage])
            continue;
        TRow &row = d->Rows[storage];
        row.Deleted = true;
        for (size_t f = 0; f < d->FoldedKept.size(); ++f)
            if (d->FoldedKept[f])
                d->Folded[f].Invalidate(int(storage));
        row.Values = QVector<QVariant>();
        row.Original = QVector<QVariant>();
    }
    d->PosValid = false;
    d->Current = newCurrent;
    d->Bof = d->Eof = d->View.empty();
    ++d->RowsVersion;
    d->DataEvent(TDataEvent::deDataSetChange, 0);
    const int newStorage = d->Current >= 0 ? d->View[size_t(d->Current)] : -1;
    if (newStorage != oldStorage)
        d->Fire(AfterScroll);
    return count;
}

int TDataSet::ConvertColumn(int AField, const std::function<QVariant(const QVariant &)> &AConvert)
{
    d->CheckActive();
    if (d->Editing())
        throw EDatabaseError(QStringLiteral("Cannot convert values while a row is being edited"));
    if (d->Provider)
        throw EDatabaseError(QStringLiteral("Cannot convert the values of a dataset that writes to the database"));
    if (AField < 0 || AField >= int(d->Fields.size()))
        throw EDatabaseError(QStringLiteral("Field index out of range"));
    d->NeedFields(std::vector<int>{AField});
    // Every new value first, the rows shared out between threads when there are many: the rows
    // change only once all of them are known. Every row holds the field now.
    const TField *field = d->Fields[size_t(AField)];
    const std::vector<int> &order = d->Order;
    std::vector<QVariant> converted(order.size());
    std::vector<char> differs(order.size(), 0);
    constexpr size_t RowsPerSlice = 4000;
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    const size_t slices = std::clamp<size_t>(order.size() / RowsPerSlice, 1, threads);
    d->RunSliced(order.size(), slices, [&](size_t, size_t AFrom, size_t ATo) {
        for (size_t i = AFrom; i < ATo; ++i)
        {
            const QVariant &value = d->Rows[size_t(order[i])].Values.at(AField);
            converted[i] = field->ConvertValue(AConvert(value));
            differs[i] = !ValuesEqual(converted[i], value);
        }
    });
    std::vector<std::pair<int, QVariant>> changes;
    for (size_t i = 0; i < order.size(); ++i)
        if (differs[i])
            changes.emplace_back(order[i], std::move(converted[i]));
    converted = {};
    if (changes.empty())
        return 0;
    const bool folded = size_t(AField) < d->FoldedKept.size() && d->FoldedKept[size_t(AField)];
    for (auto &[storage, value] : changes)
    {
        TRow &row = d->Rows[size_t(storage)];
        // A row read as the database holds it shares its values with its original: they stay
        // shared, rather than each taking a copy of its own.
        const bool shared = row.InDatabase && row.Original.constData() == row.Values.constData() &&
                            row.Original.size() == row.Values.size();
        row.Values[AField] = std::move(value);
        if (shared)
            row.Original = row.Values;
        else if (row.InDatabase && AField < row.Original.size())
            row.Original[AField] = row.Values.at(AField);
        if (folded)
            d->Folded[size_t(AField)].Invalidate(storage);
    }
    const auto reads = [AField](const std::vector<TSortField> &ASort) {
        return std::any_of(ASort.begin(), ASort.end(),
                           [AField](const TSortField &AOne) { return AOne.Field == AField; });
    };
    // The whole view kept aside stays in its order when its sort does not read the field.
    const bool wholeViewFitted = d->WholeViewValid && d->WholeViewVersion == d->RowsVersion;
    ++d->RowsVersion;
    if (wholeViewFitted && !reads(d->WholeViewSort))
        d->WholeViewVersion = d->RowsVersion;
    if (reads(d->SortFields))
    {
        // Sorted again by the new values.
        const TBookmark current = GetBookmark();
        d->ViewSorted = false;
        d->Unsorted.clear();
        d->ResortView();
        if (current != NullBookmark)
            d->Current = RowOfBookmark(current);
    }
    d->DataEvent(TDataEvent::deDataSetChange, 0);
    return int(changes.size());
}

int TDataSet::RewriteRows(const TDataSet &ASource, const std::vector<std::pair<TBookmark, int>> &ARows)
{
    d->CheckActive();
    if (d->Editing())
        throw EDatabaseError(QStringLiteral("Cannot rewrite rows while a row is being edited"));
    if (d->Provider)
        throw EDatabaseError(QStringLiteral("Cannot rewrite the rows of a dataset that writes to the database"));
    if (ARows.empty())
        return 0;
    // The source's column of each field, found once.
    const int fieldCount = int(d->Fields.size());
    std::vector<int> columns(size_t(fieldCount), -1);
    for (int i = 0; i < fieldCount; ++i)
        if (const TField *source = ASource.FindField(d->Fields[size_t(i)]->FieldName()))
            columns[size_t(i)] = source->Index();
    std::vector<char> sortField(size_t(fieldCount), 0);
    for (const TSortField &sort : d->SortFields)
        sortField[size_t(sort.Field)] = 1;
    std::vector<char> changedField(size_t(fieldCount), 0);
    int rowsChanged = 0;
    for (const auto &[bookmark, sourceRow] : ARows)
    {
        const int storage = d->StorageOfBookmark(bookmark, false);
        if (storage < 0 || sourceRow < 0 || sourceRow >= ASource.RecordCount())
            continue;
        TRow &row = d->Rows[size_t(storage)];
        // A row read as the database holds it shares its values with its original: they stay
        // shared, rather than each taking a copy of its own.
        const bool shared = row.InDatabase && row.Original.constData() == row.Values.constData() &&
                            row.Original.size() == row.Values.size();
        bool changed = false;
        bool resort = false;
        const int held = int(row.Values.size());
        for (int i = 0; i < held && i < fieldCount; ++i)
        {
            if (columns[size_t(i)] < 0)
                continue;
            const QVariant source = ASource.ValueAt(sourceRow, columns[size_t(i)]);
            QVariant value = source.isNull() ? QVariant() : d->Fields[size_t(i)]->ConvertValue(source);
            if (ValuesEqual(value, row.Values.at(i)))
                continue;
            row.Values[i] = std::move(value);
            if (!shared && row.InDatabase && i < row.Original.size())
                row.Original[i] = row.Values.at(i);
            if (size_t(i) < d->FoldedKept.size() && d->FoldedKept[size_t(i)])
                d->Folded[size_t(i)].Invalidate(storage);
            changedField[size_t(i)] = 1;
            resort = resort || sortField[size_t(i)] != 0;
            changed = true;
        }
        if (!changed)
            continue;
        if (shared)
            row.Original = row.Values;
        if (resort && d->ViewSorted)
            d->Unsorted.push_back(storage);
        ++rowsChanged;
    }
    if (rowsChanged == 0)
        return 0;
    // The whole view kept aside stays in its order when its sort reads none of the fields changed.
    const bool wholeViewFitted = d->WholeViewValid && d->WholeViewVersion == d->RowsVersion;
    ++d->RowsVersion;
    if (wholeViewFitted &&
        std::none_of(d->WholeViewSort.begin(), d->WholeViewSort.end(),
                     [&changedField](const TSortField &AOne) { return changedField[size_t(AOne.Field)] != 0; }))
        d->WholeViewVersion = d->RowsVersion;
    d->DataEvent(TDataEvent::deDataSetChange, 0);
    return rowsChanged;
}

void TDataSet::CheckBrowseMode()
{
    d->CheckActive();
    if (!d->Editing())
        return;
    if (d->Modified)
        Post();
    else
        Cancel();
}

// ---------------------------------------------------------------------------------------------
// TDataSet: navigation

void TDataSet::First()
{
    d->CheckActive();
    CheckBrowseMode();
    d->Fire(BeforeScroll);
    d->ToFirstRow();
    d->DataEvent(TDataEvent::deDataSetScroll, d->Current);
    d->Fire(AfterScroll);
}

void TDataSet::Last()
{
    d->CheckActive();
    CheckBrowseMode();
    d->Fire(BeforeScroll);
    d->Current = int(d->View.size()) - 1;
    d->Eof = true;
    d->Bof = d->View.empty();
    d->DataEvent(TDataEvent::deDataSetScroll, d->Current);
    d->Fire(AfterScroll);
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

int TDataSet::MoveBy(int ADistance)
{
    d->CheckActive();
    CheckBrowseMode();
    d->Fire(BeforeScroll);
    if ((ADistance > 0 && d->Eof) || (ADistance < 0 && d->Bof) || ADistance == 0)
        return 0;
    const int count = int(d->View.size());
    if (count == 0)
    {
        d->Bof = d->Eof = true;
        d->Fire(AfterScroll);
        return 0;
    }
    d->Bof = d->Eof = false;
    qint64 target = qint64(d->Current) + ADistance;
    if (target >= count)
    {
        target = count - 1;
        d->Eof = true;
    }
    if (target < 0)
    {
        target = 0;
        d->Bof = true;
    }
    const int moved = int(target) - d->Current;
    d->Current = int(target);
    d->DataEvent(TDataEvent::deDataSetScroll, d->Current);
    d->Fire(AfterScroll);
    return moved;
}

bool TDataSet::Bof() const
{
    return d->Bof;
}

bool TDataSet::Eof() const
{
    return d->Eof;
}

bool TDataSet::IsEmpty() const
{
    return d->View.empty();
}

int TDataSet::RecordCount() const
{
    return int(d->View.size());
}

int TDataSet::RecNo() const
{
    return d->Current + 1;
}

void TDataSet::SetRecNo(int AValue)
{
    d->CheckActive();
    CheckBrowseMode();
    if (d->View.empty())
        return;
    const int pos = std::clamp(AValue, 1, int(d->View.size())) - 1;
    if (pos == d->Current)
        return;
    d->MoveTo(pos);
}

QVariant TDataSet::ValueAt(int ARow, int AField) const
{
    if (ARow < 0 || ARow >= int(d->View.size()) || AField < 0 || AField >= int(d->Fields.size()))
        return QVariant();
    try
    {
        return OwnedValue(d->ValueOf(d->View[size_t(ARow)], AField));
    }
    catch (const EDatabaseError &)
    {
        // A grid drawing a value that cannot be read shows it empty; reading it again tries again.
        return QVariant();
    }
}

QVector<QVariant> TDataSet::CurrentValues() const
{
    const TRow *row = d->CurrentRow();
    if (!row)
        return QVector<QVariant>();
    if (d->IsShort(*row))
        d->CompleteAround(d->View[size_t(d->Current)]);
    return OwnedValues(row->Values);
}

TBookmark TDataSet::BookmarkAt(int ARow) const
{
    if (ARow < 0 || ARow >= int(d->View.size()))
        return NullBookmark;
    return d->MakeBookmark(d->View[size_t(ARow)]);
}

int TDataSet::RowOfBookmark(const TBookmark &ABookmark) const
{
    const int storage = d->StorageOfBookmark(ABookmark, false);
    return storage < 0 ? -1 : d->ViewPos(storage);
}

bool TDataSet::Locate(const QString &AFieldNames, const QVariant &AValues, TLocateOptions AOptions)
{
    d->CheckActive();
    CheckBrowseMode();
    const QList<int> fields = d->FieldList(AFieldNames);
    if (fields.isEmpty())
        throw EDatabaseError(QStringLiteral("Locate needs at least one field"));
    QVector<QVariant> search;
    const bool possible = d->PrepareSearch(fields, AValues, search);
    d->NeedFields(fields);
    d->Fire(BeforeScroll);
    const int pos = possible ? d->FindRow(fields, search, AOptions) : -1;
    if (pos < 0)
        return false;
    d->Current = pos;
    d->Bof = d->Eof = false;
    d->DataEvent(TDataEvent::deDataSetScroll, d->Current);
    d->Fire(AfterScroll);
    return true;
}

QVariant TDataSet::Lookup(const QString &AKeyFields, const QVariant &AKeyValues, const QString &AResultFields)
{
    d->CheckActive();
    const QList<int> fields = d->FieldList(AKeyFields);
    const QList<int> results = d->FieldList(AResultFields);
    if (fields.isEmpty() || results.isEmpty())
        throw EDatabaseError(QStringLiteral("Lookup needs key and result fields"));
    QVector<QVariant> search;
    if (!d->PrepareSearch(fields, AKeyValues, search))
        return QVariant();
    d->NeedFields(fields);
    const int pos = d->FindRow(fields, search, 0);
    if (pos < 0)
        return QVariant();
    const int storage = d->View[size_t(pos)];
    if (results.size() == 1)
        return OwnedValue(d->ValueOf(storage, results.first()));
    QVariantList values;
    for (int field : results)
        values << OwnedValue(d->ValueOf(storage, field));
    return values;
}

TBookmark TDataSet::GetBookmark() const
{
    return BookmarkAt(d->Current);
}

bool TDataSet::BookmarkValid(const TBookmark &ABookmark) const
{
    return RowOfBookmark(ABookmark) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark &ABookmark)
{
    d->CheckActive();
    CheckBrowseMode();
    const int pos = RowOfBookmark(ABookmark);
    if (pos < 0)
        throw EDatabaseError(QStringLiteral("Record not found"));
    d->MoveTo(pos);
}

void TDataSet::DisableControls()
{
    ++d->ControlsDisabled;
}

void TDataSet::EnableControls()
{
    if (d->ControlsDisabled == 0)
        return;
    if (--d->ControlsDisabled == 0)
        d->DataEvent(TDataEvent::deDataSetChange, 0);
}

bool TDataSet::ControlsDisabled() const
{
    return d->ControlsDisabled > 0;
}

void TDataSet::DisableEvents()
{
    ++d->EventsDisabled;
}

void TDataSet::EnableEvents()
{
    if (d->EventsDisabled > 0)
        --d->EventsDisabled;
}

bool TDataSet::EventsDisabled() const
{
    return d->EventsDisabled > 0;
}

// ---------------------------------------------------------------------------------------------
// TDataSet: sort and filter

void TDataSet::SetSort(const QString &AOrderBy)
{
    std::vector<TSortField> fields = d->ParseSort(AOrderBy);
    if (d->Active)
        CheckBrowseMode();
    d->SortText = AOrderBy.trimmed();
    d->SortFields = std::move(fields);
    if (!d->Active)
        return;
    const TBookmark current = GetBookmark();
    d->ResortView();
    if (current != NullBookmark)
        d->Current = RowOfBookmark(current);
    d->DataEvent(TDataEvent::deDataSetChange, 0);
}

QString TDataSet::Sort() const
{
    return d->SortText;
}

void TDataSet::SetFilter(const QString &ACondition)
{
    if (d->Filtered && d->Active && !ACondition.trimmed().isEmpty())
    {
        // Compiled first, so that a condition that cannot be parsed changes nothing.
        auto compiled = std::make_unique<TDataSetFilter>(d->Defs, ACondition);
        CheckBrowseMode();
        d->FilterText = ACondition;
        d->FilterEval = std::move(compiled);
    }
    else
    {
        if (d->Active && d->Filtered)
            CheckBrowseMode();
        d->FilterText = ACondition;
    }
    if (!d->Active || !d->Filtered)
        return;
    d->Refilter();
}

QString TDataSet::Filter() const
{
    return d->FilterText;
}

void TDataSet::SetFiltered(bool AValue)
{
    if (AValue == d->Filtered)
        return;
    if (!d->Active)
    {
        d->Filtered = AValue;
        return;
    }
    if (AValue && !d->FilterText.trimmed().isEmpty())
        d->FilterEvaluator();
    CheckBrowseMode();
    d->Filtered = AValue;
    d->Refilter();
}

bool TDataSet::Filtered() const
{
    return d->Filtered;
}

bool TDataSet::FindFirst()
{
    return d->Find(true);
}

bool TDataSet::FindNext()
{
    return d->Find(false);
}

// ---------------------------------------------------------------------------------------------
// TDataSet: loading and restoring

void TDataSet::SetPartialRows(int ALoadedCount, TRowCompleter ACompleter)
{
    if (ALoadedCount < 0 || ALoadedCount > FieldCount())
        throw EDatabaseError(QStringLiteral("Partial rows need between 0 and %1 fields").arg(FieldCount()));
    // Rows already held stay as they are: the short ones still need the completer.
    d->LoadedCount = ALoadedCount;
    d->Completer = std::move(ACompleter);
}

void TDataSet::FoldTexts(const QStringList &AFieldNames)
{
    d->CheckActive();
    const int loaded = LoadedFieldCount();
    if (d->Folded.size() < d->Fields.size())
    {
        d->Folded.resize(d->Fields.size());
        d->FoldedKept.resize(d->Fields.size(), 0);
    }
    for (const QString &name : AFieldNames)
    {
        const int field = d->IndexOf(name);
        if (field < 0 || field >= loaded || !d->Fields[size_t(field)]->IsText())
            continue;
        TFoldedColumn &column = d->Folded[size_t(field)];
        d->FoldedKept[size_t(field)] = TPrivate::FoldedWithRows;
        // Most texts searched are short names: about a dozen bytes a row.
        column.Reserve(d->Rows.size(), d->Order.size() * 12);
        for (int storage : d->Order)
            if (column.IsStale(storage) && !column.Set(storage, d->Rows[size_t(storage)].Values.at(field)))
                break; // no room: the search folds what is left, or judges without them
    }
}

bool TDataSet::HasFoldedTexts(const QString &AFieldName) const
{
    const int field = d->IndexOf(AFieldName);
    if (field < 0 || size_t(field) >= d->FoldedKept.size() || !d->FoldedKept[size_t(field)])
        return false;
    const TFoldedColumn &column = d->Folded[size_t(field)];
    return std::none_of(d->Order.begin(), d->Order.end(), [&](int AStorage) { return column.IsStale(AStorage); });
}

void TDataSet::ReleaseCaches()
{
    // The folded texts made with the rows stay: the next search of the rows needs them at once.
    for (size_t f = 0; f < d->FoldedKept.size(); ++f)
        if (d->FoldedKept[f] != TPrivate::FoldedWithRows)
        {
            d->Folded[f] = TFoldedColumn();
            d->FoldedKept[f] = 0;
        }
    std::vector<char>().swap(d->FindMatch);
    d->FindEval.reset();
    d->FindVersion = ~quint64(0);
    std::vector<int>().swap(d->PosInView);
    d->PosValid = false;
}

qsizetype TDataSet::MemoryUsed() const
{
    size_t bytes = d->Rows.capacity() * sizeof(TRow);
    if (d->Texts)
        bytes += size_t(d->Texts->MemoryUsed());
    // Values and texts of their own: rows changed or added since loading.
    for (const TRow &row : d->Rows)
        for (const QVector<QVariant> *values : {&row.Values, &row.Original})
        {
            if (values->capacity() == 0 ||
                (values == &row.Original && row.Original.constData() == row.Values.constData()))
                continue;
            bytes += size_t(values->capacity()) * sizeof(QVariant) + 16;
            for (const QVariant &value : *values)
                if (value.typeId() == QMetaType::QString)
                {
                    const QString &text = *static_cast<const QString *>(value.constData());
                    if (!IsBorrowedText(text))
                        bytes += size_t(text.capacity()) * sizeof(QChar) + 16;
                }
        }
    for (const std::vector<int> *rows : {&d->Order, &d->View, &d->PosInView, &d->WholeView, &d->Unsorted})
        bytes += rows->capacity() * sizeof(int);
    bytes += d->FindMatch.capacity();
    for (const TFoldedColumn &column : d->Folded)
        bytes += column.MemoryUsed();
    return qsizetype(bytes);
}

int TDataSet::LoadedFieldCount() const
{
    return d->PartialRows() ? d->LoadedCount : FieldCount();
}

void TDataSet::LoadRows(std::vector<QVector<QVariant>> &&ARows, bool AInDatabase, TTextBlocksPtr ATexts)
{
    std::vector<std::vector<QVector<QVariant>>> parts(1);
    parts.front() = std::move(ARows);
    LoadRowParts(std::move(parts), AInDatabase, std::move(ATexts));
}

void TDataSet::LoadRowParts(std::vector<std::vector<QVector<QVariant>>> &&AParts, bool AInDatabase,
                            TTextBlocksPtr ATexts)
{
    const int fieldCount = int(d->Fields.size());
    const TDataSetState oldState = d->State;
    d->ResetRows();
    d->Texts = std::move(ATexts);
    size_t count = 0;
    for (const std::vector<QVector<QVariant>> &part : AParts)
        count += part.size();
    d->Rows.reserve(count);
    const QVector<QVariant> nulls(fieldCount);
    const int partial = d->PartialRows() ? d->LoadedCount : -1;
    for (std::vector<QVector<QVariant>> &part : AParts)
    {
        for (QVector<QVariant> &values : part)
        {
            if (values.size() != fieldCount && values.size() != partial)
                values.resize(fieldCount);
            TRow row;
            row.Values = std::move(values);
            row.Original = AInDatabase ? row.Values : nulls;
            row.InDatabase = AInDatabase;
            d->Rows.push_back(std::move(row));
        }
        part = {};
    }
    AParts.clear();
    d->Order.resize(d->Rows.size());
    std::iota(d->Order.begin(), d->Order.end(), 0);
    d->Active = true;
    d->State = TDataSetState::dsBrowse;
    d->Modified = false;
    d->RebuildView();
    d->ToFirstRow();
    if (oldState != TDataSetState::dsBrowse)
        d->DataEvent(TDataEvent::deUpdateState, 0);
    d->DataEvent(TDataEvent::deDataSetChange, 0);
    d->Fire(AfterScroll);
}

void TDataSet::AppendLoadedRow(QVector<QVariant> &&AValues, bool AInDatabase)
{
    d->CheckActive();
    const int fieldCount = int(d->Fields.size());
    if (AValues.size() != fieldCount)
        AValues.resize(fieldCount);
    TRow row;
    row.Values = std::move(AValues);
    row.Original = AInDatabase ? row.Values : QVector<QVariant>(fieldCount);
    row.InDatabase = AInDatabase;
    const int storage = int(d->Rows.size());
    d->Rows.push_back(std::move(row));
    d->ValuesChanged(storage);
    d->Order.push_back(storage);
    const bool visible = !d->HasFilter() || d->FilterEvaluator().Matches(d->Rows.back().Values);
    if (visible)
        d->View.push_back(storage);
    // The positions of the other rows stay: the one of the new row is added to them (many rows
    // appended one by one find their places without the whole view read again).
    if (d->PosValid && int(d->PosInView.size()) == storage)
        d->PosInView.push_back(visible ? int(d->View.size()) - 1 : -1);
    else
        d->PosValid = false;
    ++d->RowsVersion;
    const bool wasEmpty = d->Current < 0;
    if (wasEmpty && !d->View.empty())
    {
        d->Current = 0;
        d->Bof = true;
        d->Eof = false;
    }
    d->DataEvent(TDataEvent::deDataSetChange, 0);
    if (wasEmpty && !d->View.empty())
        d->Fire(AfterScroll);
}

void TDataSet::RestoreRowSnapshot(const TRowSnapshot &ASnapshot)
{
    if (!d->Active)
        return;
    const int storage = d->StorageOfBookmark(ASnapshot.Bookmark, true);
    if (storage < 0)
        return;
    TRow &row = d->Rows[size_t(storage)];
    const int fieldCount = int(d->Fields.size());
    if (row.Deleted)
    {
        if (!ASnapshot.Deleted)
            return;
        row.Deleted = false;
        row.Values = ASnapshot.Values;
        row.Original = ASnapshot.Original;
        row.Values.resize(fieldCount);
        row.Original.resize(fieldCount);
        row.InDatabase = ASnapshot.InDatabase;
        d->ValuesChanged(storage);
        const int pos = std::clamp(ASnapshot.Position, 0, int(d->View.size()));
        d->InsertIntoOrder(storage, pos);
        d->View.insert(d->View.begin() + pos, storage);
        d->PosValid = false;
        if (d->Current < 0)
            d->Current = pos;
        else if (pos <= d->Current)
            ++d->Current;
        d->Bof = d->Eof = false;
    }
    else
    {
        row.Original = ASnapshot.Original;
        row.Original.resize(fieldCount);
        row.InDatabase = ASnapshot.InDatabase;
        const bool isCurrent = d->CurrentRow() == &row;
        if (isCurrent && d->Editing() && !d->EditNewRow)
        {
            // The row being edited now holds changes the database does not have.
            if (!row.InDatabase && d->State == TDataSetState::dsEdit)
            {
                d->State = TDataSetState::dsInsert;
                d->DataEvent(TDataEvent::deUpdateState, 0);
            }
            d->Modified = true;
        }
        else if (isCurrent && d->Editing())
            d->Modified = true;
    }
    ++d->RowsVersion;
    d->DataEvent(TDataEvent::deDataSetChange, 0);
}
