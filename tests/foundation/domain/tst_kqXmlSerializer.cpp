/*
 * Tests that TXmlSerializer turns QObject settings into XML text and reads them back. Each fixture
 * class publishes its values as Q_PROPERTY members. Classes that carry lists also implement
 * ISerializableList through TOwnedItems, and their items appear as child elements marked
 * IsListItem. Golden texts pin the exact output for the program's settings shapes, and each text
 * is read into a fresh instance made from the metaobject and written again. Other tests cover how
 * numbers, booleans, enumerations and sets are read, the error types raised for malformed or
 * unconvertible text, the property-walk layer (TPublishedPropItem, TPublishedPropIterator,
 * TTypInfoUtils) and the XML document layer.
 */
#include "foundation/domain/ISerializableList.h"
#include "KqTest.h"
#include "foundation/core/kqTypInfo.h"
#include "foundation/domain/kqXML.h"
#include "foundation/domain/kqXmlSerializer.h"

#include <cmath>
#include <limits>

// Settings classes with the shapes of the program's stored settings (sort info, grid layouts, view
// settings, per-file options, note settings, list filters) and one class with every kind of property.
// They live in a namespace of their own: the stored texts name classes without it.
namespace Shapes
{
// A plain enumeration, as shared enumerations are declared, next to Q_ENUM ones inside classes.
enum TSortDirection
{
    sdNone,
    sdAscending,
    sdDescending
};

// Holds list items through unique_ptr, so they are freed with the settings object that inherits
// this list. AddNew appends a default-constructed TItem and returns it as a QObject for the caller
// to fill. Clear drops every item, which the list-replacing tests observe through GetCount. Item
// gives typed access for assertions. Both accessors index through vector::at, so an index outside
// 0..GetCount()-1 throws std::out_of_range rather than reading past the end.
template <class TItem> class TOwnedItems : public ISerializableList
{
public:
    QObject *AddNew() override
    {
        FItems.push_back(std::make_unique<TItem>());
        return FItems.back().get();
    }
    void Clear() override
    {
        FItems.clear();
    }
    int GetCount() const override
    {
        return int(FItems.size());
    }
    QObject *GetItem(int AIndex) const override
    {
        return FItems.at(size_t(AIndex)).get();
    }
    TItem *Item(int AIndex) const
    {
        return FItems.at(size_t(AIndex)).get();
    }

protected:
    std::vector<std::unique_ptr<TItem>> FItems;
};

// There is no Q_INVOKABLE constructor, so newInstance on this metaobject would yield null.
// Instances come only from TOwnedItems::AddNew, whether in fixture code or in the reader.
class TFieldSortInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString FieldName MEMBER FieldName)
    Q_PROPERTY(Shapes::TSortDirection SortDirection MEMBER SortDirection)
public:
    QString FieldName;
    // The default is sdAscending, ordinal 1, which is the value the golden texts show as
    // SortDirection="1".
    TSortDirection SortDirection = sdAscending;
};

// QObject comes first among the bases so the metaobject describes this class. The Q_INVOKABLE
// constructor lets MakeBlank create an empty instance through metaObject()->newInstance().
class TDataSetSortInfo : public QObject, public TOwnedItems<TFieldSortInfo>
{
    Q_OBJECT
public:
    Q_INVOKABLE TDataSetSortInfo() = default;
    TFieldSortInfo *AddField(const QString &AFieldName, TSortDirection ADirection)
    {
        // AddNew in this list always creates a TFieldSortInfo, so the static_cast matches the real
        // type of the item.
        auto *item = static_cast<TFieldSortInfo *>(AddNew());
        item->FieldName = AFieldName;
        item->SortDirection = ADirection;
        return item;
    }
};

class TGridColumnInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ColumnName MEMBER ColumnName)
    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(bool Fixed MEMBER Fixed)
public:
    QString ColumnName;
    int Width = 0;
    bool Visible = false;
    bool Fixed = false;
};

// The golden text writes the two string properties as attributes, the SortInfo object as a child
// element named after the property, and then its own column items as IsListItem children. SortInfo
// has only a READ accessor, so the reader has to fill the object the grid already owns instead of
// assigning a new one.
class TGridViewSetting : public QObject, public TOwnedItems<TGridColumnInfo>
{
    Q_OBJECT
    Q_PROPERTY(QString StretchColumnName MEMBER StretchColumnName)
    Q_PROPERTY(Shapes::TDataSetSortInfo *SortInfo READ GetSortInfo)
    Q_PROPERTY(QString FilterInfo MEMBER FilterInfo)
public:
    Q_INVOKABLE TGridViewSetting() = default;
    // Never returns null, because FSortInfo is created with the grid and never reset.
    TDataSetSortInfo *GetSortInfo() const
    {
        return FSortInfo.get();
    }
    // The parameters take AFixed before AVisible, while the properties are declared Visible then
    // Fixed. For example, ("colID", 40, true, false) is written as Visible="0" Fixed="1".
    void AddColumnInfo(const QString &AName, int AWidth, bool AFixed, bool AVisible)
    {
        auto *item = static_cast<TGridColumnInfo *>(AddNew());
        item->ColumnName = AName;
        item->Width = AWidth;
        item->Fixed = AFixed;
        item->Visible = AVisible;
    }
    QString StretchColumnName;
    QString FilterInfo;

private:
    // Because the sort list always exists, a grid with no sort fields still writes an empty
    // <SortInfo/> element, as the "grid layout without columns" row expects.
    std::unique_ptr<TDataSetSortInfo> FSortInfo = std::make_unique<TDataSetSortInfo>();
};

// The golden text lists attributes in Q_PROPERTY declaration order, not in the order MakeShape
// assigns them. Booleans appear as 1 or 0, a whole double such as 60 has no fraction, and
// LocateOrFilterType appears as its ordinal.
class TGeneralViewSetting : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool AllowToggleShowDetails MEMBER AllowToggleShowDetails)
    Q_PROPERTY(bool ShowDetails MEMBER ShowDetails)
    Q_PROPERTY(bool AllowSetShowDetailsFieldRange MEMBER AllowSetShowDetailsFieldRange)
    Q_PROPERTY(int ShowDetailsFieldRange MEMBER ShowDetailsFieldRange)
    Q_PROPERTY(bool ShowDetailsAtLeft MEMBER ShowDetailsAtLeft)
    Q_PROPERTY(bool AllowToggleShowComment MEMBER AllowToggleShowComment)
    Q_PROPERTY(bool ShowComment MEMBER ShowComment)
    Q_PROPERTY(double CommentWidthPercent MEMBER CommentWidthPercent)
    Q_PROPERTY(double DetailsCommentHeightPercent MEMBER DetailsCommentHeightPercent)
    Q_PROPERTY(TLocateOrFilterType LocateOrFilterType MEMBER LocateOrFilterType)
    Q_PROPERTY(bool ShowRecordsOfSubFolders MEMBER ShowRecordsOfSubFolders)
public:
    Q_INVOKABLE TGeneralViewSetting() = default;
    // The enum is declared after the Q_PROPERTY that names it. Q_ENUM registers it with the
    // metaobject so the property is typed as an enumeration.
    enum TLocateOrFilterType
    {
        loftLocate,
        loftFilter
    };
    Q_ENUM(TLocateOrFilterType)
    bool AllowToggleShowDetails = false;
    bool ShowDetails = false;
    bool AllowSetShowDetailsFieldRange = false;
    int ShowDetailsFieldRange = 0;
    bool ShowDetailsAtLeft = false;
    bool AllowToggleShowComment = false;
    bool ShowComment = false;
    double CommentWidthPercent = 0;
    double DetailsCommentHeightPercent = 0;
    TLocateOrFilterType LocateOrFilterType = loftLocate;
    bool ShowRecordsOfSubFolders = false;
};

// Its three Q_ENUM types are written by ordinal. For example, cvkMonth is the third enumerator and
// becomes CalendarViewKind="2", and ctpvkTasksOfSelectedDays also becomes "2".
class TGeneralFileOptions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TWorkPageKind StartupShowWorkPageKind MEMBER StartupShowWorkPageKind)
    Q_PROPERTY(QString StartupShowInfoTypeGUIDString MEMBER StartupShowInfoTypeGUIDString)
    Q_PROPERTY(TCalendarViewKind CalendarViewKind MEMBER CalendarViewKind)
    Q_PROPERTY(bool ShowCalendarTaskPane MEMBER ShowCalendarTaskPane)
    Q_PROPERTY(TCalendarTaskPaneViewKind CalendarTaskPaneViewKind MEMBER CalendarTaskPaneViewKind)
    Q_PROPERTY(bool ShowNoEndTimeTaskInCalendarTaskPane MEMBER ShowNoEndTimeTaskInCalendarTaskPane)
    Q_PROPERTY(int ShowDaysInToday MEMBER ShowDaysInToday)
    Q_PROPERTY(bool ShowNoEndTimeTaskInTodayTaskView MEMBER ShowNoEndTimeTaskInTodayTaskView)
public:
    Q_INVOKABLE TGeneralFileOptions() = default;
    enum TWorkPageKind
    {
        wpkInfo,
        wpkToday,
        wpkCalendar,
        wpkAdvancedFind,
        wpkRecycleBin
    };
    Q_ENUM(TWorkPageKind)
    enum TCalendarViewKind
    {
        cvkDay,
        cvkWeek,
        cvkMonth
    };
    Q_ENUM(TCalendarViewKind)
    enum TCalendarTaskPaneViewKind
    {
        ctpvkAllTasks,
        ctpvkTasksOfToday,
        ctpvkTasksOfSelectedDays,
        ctpvkTaskOfNext7Days,
        ctpvkOverdueTasks,
        ctpvkCompletedTasksOfSelectedDays
    };
    Q_ENUM(TCalendarTaskPaneViewKind)
    TWorkPageKind StartupShowWorkPageKind = wpkInfo;
    QString StartupShowInfoTypeGUIDString;
    TCalendarViewKind CalendarViewKind = cvkDay;
    bool ShowCalendarTaskPane = false;
    TCalendarTaskPaneViewKind CalendarTaskPaneViewKind = ctpvkAllTasks;
    bool ShowNoEndTimeTaskInCalendarTaskPane = false;
    int ShowDaysInToday = 0;
    bool ShowNoEndTimeTaskInTodayTaskView = false;
};

// Holds two plain values. The "note" shape expects FormUseGradientBackground="1" and
// FormTransparency="30".
class TStickyNoteSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool FormUseGradientBackground MEMBER FormUseGradientBackground)
    Q_PROPERTY(int FormTransparency MEMBER FormTransparency)
public:
    Q_INVOKABLE TStickyNoteSettings() = default;
    bool FormUseGradientBackground = false;
    int FormTransparency = 0;
};

// Only one enum property. efkHighPriority is the seventh enumerator, so it is written as
// FilterKind="6".
class TEventViewFilter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TEventFilterKind FilterKind MEMBER FilterKind)
public:
    Q_INVOKABLE TEventViewFilter() = default;
    enum TEventFilterKind
    {
        efkAll,
        efkToday,
        efkLater7Days,
        efkLater30Days,
        efkNotOverdue,
        efkOverdue,
        efkHighPriority
    };
    Q_ENUM(TEventFilterKind)
    TEventFilterKind FilterKind = efkAll;
};

// Declares no properties of its own. It serializes to a bare <TEmptySettings/>, and an iterator
// over it is done at once, so the inherited objectName is neither written nor walked.
class TEmptySettings : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE TEmptySettings() = default;
};

// It has no Q_INVOKABLE constructor and is created only through TOwnedItems::AddNew. Weight
// carries the extreme doubles in the round-trip test.
class TListEntry : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(double Weight MEMBER Weight)
public:
    QString Caption;
    double Weight = 0;
};

// A nested object that holds its own sort list, which puts a list two levels below TAllKinds. It
// is reachable only through the read-only Inner property, so reading fills this existing instance.
class TInnerSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Note MEMBER Note)
    Q_PROPERTY(int Level MEMBER Level)
    Q_PROPERTY(Shapes::TDataSetSortInfo *Order READ GetOrder)
public:
    TDataSetSortInfo *GetOrder() const
    {
        return FOrder.get();
    }
    QString Note;
    int Level = 0;

private:
    // Created with the object, so the Order property always yields a list for reading and writing.
    std::unique_ptr<TDataSetSortInfo> FOrder = std::make_unique<TDataSetSortInfo>();
};

// A base class with one property. The iterator test uses it to show that inherited properties come
// before the derived class's own.
class TBaseKinds : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER Count)
public:
    int Count = 0;
};

// Every kind of property the serializer handles, plus some it must leave alone.
class TAllKinds : public TBaseKinds, public TOwnedItems<TListEntry>
{
    Q_OBJECT
public:
    // clBlue has ordinal 2, so the round-trip test looks for Color="2".
    enum TColor
    {
        clRed,
        clGreen,
        clBlue
    };
    Q_ENUM(TColor)
    enum TDay
    {
        // Each flag is a single bit. dMonday | dSunday is 2 + 128 = 130, the mask the round-trip
        // test expects in Days="130". dTuesday | dSunday is 4 + 128 = 132.
        dMonday = 1 << 1,
        dTuesday = 1 << 2,
        dSunday = 1 << 7
    };
    // Q_FLAG registers TDays so that the Days property is reported as tkSet instead of a plain
    // integer.
    Q_DECLARE_FLAGS(TDays, TDay)
    Q_FLAG(TDays)

private:
    // Access labels do not hide Q_PROPERTY declarations from moc, so every property listed here is
    // still published and walked. Anything (QVariant) and Names (QStringList) are kinds the
    // serializer must skip. ReadOnly has no WRITE, so it can be written out but not set.
    Q_PROPERTY(qint16 Small MEMBER Small)
    Q_PROPERTY(quint8 Byte MEMBER Byte)
    Q_PROPERTY(uint Big MEMBER Big)
    Q_PROPERTY(char Letter MEMBER Letter)
    Q_PROPERTY(QChar WideLetter MEMBER WideLetter)
    Q_PROPERTY(bool Flag MEMBER Flag)
    Q_PROPERTY(TColor Color MEMBER Color)
    Q_PROPERTY(Shapes::TSortDirection Direction MEMBER Direction)
    Q_PROPERTY(TDays Days READ GetDays WRITE SetDays)
    Q_PROPERTY(qint64 Huge MEMBER Huge)
    Q_PROPERTY(quint64 Unsigned64 MEMBER Unsigned64)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(float Single MEMBER Single)
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(Shapes::TInnerSettings *Inner READ GetInner)
    Q_PROPERTY(QVariant Anything MEMBER Anything)
    Q_PROPERTY(QStringList Names MEMBER Names)
    Q_PROPERTY(QString ReadOnly READ GetReadOnly)
public:
    TInnerSettings *GetInner() const
    {
        return FInner.get();
    }
    // Returns a constant, so a ReadOnly attribute in the text cannot change what a later write
    // produces.
    QString GetReadOnly() const
    {
        return QStringLiteral("fixed");
    }
    TDays GetDays() const
    {
        return Days;
    }
    // Serves as the WRITE accessor of Days. Both the reader and TPublishedPropItem::SetOrdValue
    // reach the field through it.
    void SetDays(TDays AValue)
    {
        Days = AValue;
    }

    qint16 Small = 0;
    quint8 Byte = 0;
    // A uint above INT_MAX tests the 32-bit ordinal path. SetOrdValue(-1) stores 4294967295, and
    // GetOrdValue then reports -1.
    uint Big = 0;
    // A char property is reported as tkChar and written as its character code. 'Z' becomes
    // Letter="90".
    char Letter = 0;
    QChar WideLetter;
    bool Flag = false;
    TColor Color = clRed;
    TSortDirection Direction = sdNone;
    // Default-constructed, so the set is empty until assigned.
    TDays Days;
    qint64 Huge = 0;
    quint64 Unsigned64 = 0;
    double Ratio = 0;
    float Single = 0;
    QString Text;
    // Kept outside the serializer's kinds. The round-trip test checks that it is never written and
    // that reading leaves the target's own value alone.
    QVariant Anything;
    QStringList Names;

private:
    // Owned here and created with the object, so GetInner never returns null.
    std::unique_ptr<TInnerSettings> FInner = std::make_unique<TInnerSettings>();
};

// Object properties that may be empty or lead back to their owner.
class TLinked : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(Shapes::TLinked *Other MEMBER Other)
public:
    QString Name;
    // Not owned. Null by default, and a null Other makes the property disappear from the written
    // text. The tests point two instances at each other to form a cycle.
    TLinked *Other = nullptr;
};
} // namespace Shapes

using namespace Shapes;

namespace
{
// Builds one fixture per shape name used in goldenTexts_data. Every value assigned here shows up
// in the matching golden string, so a change on one side needs the same change on the other. An
// unknown name stops the test through qFatal.
std::unique_ptr<QObject> MakeShape(const QString &AShape)
{
    if (AShape == QLatin1String("sort info"))
    {
        auto sortInfo = std::make_unique<TDataSetSortInfo>();
        sortInfo->AddField(QStringLiteral("C_Name"), sdAscending);
        return sortInfo;
    }
    if (AShape == QLatin1String("grid"))
    {
        auto grid = std::make_unique<TGridViewSetting>();
        grid->StretchColumnName = QStringLiteral("C_Name");
        // The order of AddField calls sets the order of TFieldSortInfo elements inside <SortInfo>.
        // C_Name comes first with SortDirection="1", then C_Birthday with "2".
        grid->GetSortInfo()->AddField(QStringLiteral("C_Name"), sdAscending);
        grid->GetSortInfo()->AddField(QStringLiteral("C_Birthday"), sdDescending);
        grid->AddColumnInfo(QStringLiteral("colName"), 120, false, true);
        grid->AddColumnInfo(QStringLiteral("colID"), 40, true, false);
        return grid;
    }
    if (AShape == QLatin1String("empty grid"))
    {
        auto grid = std::make_unique<TGridViewSetting>();
        grid->StretchColumnName = QStringLiteral("C_Content");
        // The "<>" in this filter must come out escaped as &lt;&gt; in the attribute value of the
        // golden text.
        grid->FilterInfo = QStringLiteral("C_State <> 2");
        return grid;
    }
    if (AShape == QLatin1String("general view"))
    {
        // The contact's defaults.
        auto view = std::make_unique<TGeneralViewSetting>();
        view->AllowToggleShowDetails = true;
        view->ShowDetails = true;
        view->ShowDetailsAtLeft = true;
        view->AllowToggleShowComment = true;
        view->ShowComment = true;
        view->DetailsCommentHeightPercent = 25;
        view->CommentWidthPercent = 60;
        view->AllowSetShowDetailsFieldRange = true;
        view->ShowDetailsFieldRange = 1;
        // loftLocate is already the default. Assigning it still produces LocateOrFilterType="0",
        // because every published property is written, defaults included.
        view->LocateOrFilterType = TGeneralViewSetting::loftLocate;
        return view;
    }
    if (AShape == QLatin1String("file options"))
    {
        auto options = std::make_unique<TGeneralFileOptions>();
        options->StartupShowWorkPageKind = TGeneralFileOptions::wpkInfo;
        // The value is an arbitrary string, and the golden text expects it unchanged as an
        // attribute.
        options->StartupShowInfoTypeGUIDString = QStringLiteral("{110E1CE1-5702-4992-8160-FE3E9D078F36}");
        options->CalendarViewKind = TGeneralFileOptions::cvkMonth;
        options->ShowCalendarTaskPane = true;
        options->CalendarTaskPaneViewKind = TGeneralFileOptions::ctpvkTasksOfSelectedDays;
        options->ShowNoEndTimeTaskInCalendarTaskPane = true;
        options->ShowDaysInToday = 7;
        options->ShowNoEndTimeTaskInTodayTaskView = true;
        return options;
    }
    if (AShape == QLatin1String("note"))
    {
        auto note = std::make_unique<TStickyNoteSettings>();
        note->FormUseGradientBackground = true;
        note->FormTransparency = 30;
        return note;
    }
    if (AShape == QLatin1String("filter"))
    {
        auto filter = std::make_unique<TEventViewFilter>();
        filter->FilterKind = TEventViewFilter::efkHighPriority;
        return filter;
    }
    if (AShape == QLatin1String("empty"))
        return std::make_unique<TEmptySettings>();
    // qFatal aborts, so control never reaches the end of the function without a return.
    qFatal("unknown shape");
}

// newInstance succeeds only for classes with a Q_INVOKABLE constructor and returns null otherwise.
// goldenTexts guards against that with QVERIFY(blank). The returned object is owned by the
// unique_ptr.
std::unique_ptr<QObject> MakeBlank(const QObject *AModel)
{
    return std::unique_ptr<QObject>(AModel->metaObject()->newInstance());
}
} // namespace

class TestXmlSerializer : public QObject
{
    Q_OBJECT

private slots:
    // Each expected text has no XML declaration and no whitespace between elements. Attributes
    // follow declaration order, and empty elements use the short form.
    void goldenTexts_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sort list with one field")
            << "sort info"
            << R"(<TDataSetSortInfo><TFieldSortInfo IsListItem="True" FieldName="C_Name" SortDirection="1"/></TDataSetSortInfo>)";
        // FilterInfo was never set but still appears as FilterInfo="", so empty strings are
        // written. The object property comes before the grid's own list items.
        QTest::newRow("grid layout")
            << "grid"
            << R"(<TGridViewSetting StretchColumnName="C_Name" FilterInfo=""><SortInfo>)"
               R"(<TFieldSortInfo IsListItem="True" FieldName="C_Name" SortDirection="1"/>)"
               R"(<TFieldSortInfo IsListItem="True" FieldName="C_Birthday" SortDirection="2"/></SortInfo>)"
               R"(<TGridColumnInfo IsListItem="True" ColumnName="colName" Width="120" Visible="1" Fixed="0"/>)"
               R"(<TGridColumnInfo IsListItem="True" ColumnName="colID" Width="40" Visible="0" Fixed="1"/>)"
               R"(</TGridViewSetting>)";
        // With no columns and no sort fields, the text keeps the empty <SortInfo/> element and has
        // no TGridColumnInfo children.
        QTest::newRow("grid layout without columns")
            << "empty grid"
            << R"(<TGridViewSetting StretchColumnName="C_Content" FilterInfo="C_State &lt;&gt; 2"><SortInfo/></TGridViewSetting>)";
        QTest::newRow("general view setting of contacts")
            << "general view"
            << R"(<TGeneralViewSetting AllowToggleShowDetails="1" ShowDetails="1" AllowSetShowDetailsFieldRange="1" )"
               R"(ShowDetailsFieldRange="1" ShowDetailsAtLeft="1" AllowToggleShowComment="1" ShowComment="1" )"
               R"(CommentWidthPercent="60" DetailsCommentHeightPercent="25" LocateOrFilterType="0" )"
               R"(ShowRecordsOfSubFolders="0"/>)";
        QTest::newRow("default file options")
            << "file options"
            << R"(<TGeneralFileOptions StartupShowWorkPageKind="0" )"
               R"(StartupShowInfoTypeGUIDString="{110E1CE1-5702-4992-8160-FE3E9D078F36}" CalendarViewKind="2" )"
               R"(ShowCalendarTaskPane="1" CalendarTaskPaneViewKind="2" ShowNoEndTimeTaskInCalendarTaskPane="1" )"
               R"(ShowDaysInToday="7" ShowNoEndTimeTaskInTodayTaskView="1"/>)";
        QTest::newRow("new sticky note")
            << "note"
            << R"(<TStickyNoteSettings FormUseGradientBackground="1" FormTransparency="30"/>)";
        QTest::newRow("event filter") << "filter"
                                      << R"(<TEventViewFilter FilterKind="6"/>)";
        QTest::newRow("no properties") << "empty"
                                       << R"(<TEmptySettings/>)";
    }
    // The first comparison pins what the writer produces. The second reads that text into a
    // default-constructed instance and writes it again. An attribute the reader failed to apply
    // would leave the blank's default in place and, where that default differs, change the second
    // text.
    void goldenTexts()
    {
        QFETCH(QString, shape);
        QFETCH(QString, expected);
        const auto object = MakeShape(shape);
        QCOMPARE(TXmlSerializer::Serialize(object.get()), expected);

        // The stored text reads into a fresh object that writes the same text again.
        const auto blank = MakeBlank(object.get());
        // Fails here, not later with a null dereference, for any shape whose class lacks a
        // Q_INVOKABLE constructor.
        QVERIFY(blank);
        TXmlSerializer::Deserialize(blank.get(), expected);
        QCOMPARE(TXmlSerializer::Serialize(blank.get()), expected);
    }

    // The source values sit at or near type limits: int and qint64 minimums, quint8 255, a uint
    // above INT_MAX, and quint64 maximum. The Text mixes quotes, angle brackets, ampersand,
    // apostrophe, CR LF, tab and a character outside the Basic Multilingual Plane, all of which
    // must survive attribute escaping. The nested Inner/Order list and three list items with
    // extreme weights cover recursion.
    void everyKindRoundTrips()
    {
        TAllKinds source;
        source.Count = std::numeric_limits<int>::min();
        source.Small = -12345;
        source.Byte = 255;
        // 4000000000 does not fit in a signed 32-bit int, so this checks that the unsigned value
        // comes back intact.
        source.Big = 4000000000u;
        source.Letter = 'Z';
        source.WideLetter = QChar(0x4E2D); // 中
        source.Flag = true;
        source.Color = TAllKinds::clBlue;
        source.Direction = sdDescending;
        // The TDays cast on the first flag makes operator| yield a flags value. The mask is 2 |
        // 128 = 130.
        source.Days = TAllKinds::TDays(TAllKinds::dMonday) | TAllKinds::dSunday;
        source.Huge = std::numeric_limits<qint64>::min();
        source.Unsigned64 = std::numeric_limits<quint64>::max();
        source.Ratio = 1.0 / 3.0;
        source.Single = 0.1f;
        source.Text = QStringLiteral("张三 \"引号\" <a> & 'b'\r\n第二行\t制表 \U0001F600");
        source.GetInner()->Note = QStringLiteral("内层");
        source.GetInner()->Level = 42;
        source.GetInner()->GetOrder()->AddField(QStringLiteral("C_Date"), sdDescending);
        // Each pair holds a UTF-8 literal and a weight. The caption is decoded with fromUtf8
        // before assignment, and the loop adds three list items in order.
        for (const auto &[caption, weight] : {std::pair{"甲", 0.5}, std::pair{"乙", 1e-300}, std::pair{"丙", -2.5e300}})
        {
            auto *entry = static_cast<TListEntry *>(source.AddNew());
            entry->Caption = QString::fromUtf8(caption);
            entry->Weight = weight;
        }
        // A variant and a string list are set to show that non-empty values of kinds the
        // serializer does not handle are still left out.
        source.Anything = 7;
        source.Names = QStringList{QStringLiteral("x")};

        const QString text = TXmlSerializer::Serialize(&source);
        // Ordinals as decimal integers: a set as its mask, an enumeration by number, a char by its code.
        QVERIFY2(text.contains(QStringLiteral(" Days=\"130\"")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(" Color=\"2\"")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(" Letter=\"90\"")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(" WideLetter=\"20013\"")), qPrintable(text));
        // Kinds the serializer does not handle are not written.
        QVERIFY2(!text.contains(QStringLiteral("Anything")) && !text.contains(QStringLiteral("Names")),
                 qPrintable(text));
        // objectName, inherited from QObject, is not written.
        QVERIFY2(!text.contains(QStringLiteral("objectName")), qPrintable(text));

        TAllKinds target;
        // Given a value different from the source's 7. Because Anything is absent from the text,
        // reading must leave this 1 alone, as checked at the end.
        target.Anything = 1;
        TXmlSerializer::Deserialize(&target, text);
        QCOMPARE(target.Count, source.Count);
        QCOMPARE(target.Small, source.Small);
        QCOMPARE(target.Byte, source.Byte);
        QCOMPARE(target.Big, source.Big);
        QCOMPARE(target.Letter, source.Letter);
        QCOMPARE(target.WideLetter, source.WideLetter);
        QCOMPARE(target.Flag, source.Flag);
        QCOMPARE(target.Color, source.Color);
        QCOMPARE(target.Direction, source.Direction);
        QCOMPARE(target.Days, source.Days);
        QCOMPARE(target.Huge, source.Huge);
        QCOMPARE(target.Unsigned64, source.Unsigned64);
        // QVERIFY with == is used instead of QCOMPARE because QCOMPARE compares floating point
        // values fuzzily, and the round trip must be exact.
        QVERIFY(target.Ratio == source.Ratio);
        QVERIFY(target.Single == source.Single);
        QCOMPARE(target.Text, source.Text);
        QCOMPARE(target.GetInner()->Note, source.GetInner()->Note);
        QCOMPARE(target.GetInner()->Level, 42);
        QCOMPARE(target.GetInner()->GetOrder()->GetCount(), 1);
        QCOMPARE(target.GetInner()->GetOrder()->Item(0)->FieldName, QStringLiteral("C_Date"));
        QCOMPARE(target.GetInner()->GetOrder()->Item(0)->SortDirection, sdDescending);
        QCOMPARE(target.GetCount(), 3);
        for (int i = 0; i < 3; ++i)
        {
            QCOMPARE(target.Item(i)->Caption, source.Item(i)->Caption);
            QVERIFY(target.Item(i)->Weight == source.Item(i)->Weight);
        }
        QCOMPARE(target.Anything, QVariant(1));
        // Writing the read-back object must reproduce the first text character for character.
        QCOMPARE(TXmlSerializer::Serialize(&target), text);
    }

    // Each row pairs a double with the shortest text that reads back to the same value. For
    // example, 1/3 needs 16 significant digits, and std::numeric_limits<double>::max() needs 17.
    void floatsKeepTheirValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 25.0 << "25";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("third") << 1.0 / 3.0 << "0.3333333333333333";
        QTest::newRow("date-time") << 45000.75 << "45000.75";
        // 4.9e-324 is the smallest positive denormal, and the literal rounds to the same value as
        // 5e-324, so the shorter "5e-324" is the expected text.
        QTest::newRow("tiny") << 4.9e-324 << "5e-324";
        QTest::newRow("largest") << std::numeric_limits<double>::max() << "1.7976931348623157e+308";
        QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << "-INF";
    }
    // Checks that FloatToText produces the expected text, and that TextToFloat reports success and
    // returns exactly the same bits.
    void floatsKeepTheirValue()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(TXmlSerializer::FloatToText(value), text);
        double back = 0;
        QVERIFY(TXmlSerializer::TextToFloat(text, back));
        QVERIFY(back == value);
        // signbit is compared separately so a sign lost on negative values such as -INF would be
        // caught.
        QCOMPARE(std::signbit(back), std::signbit(value));
    }

    // Texts another writer might produce. The reader must accept a comma as decimal separator, an
    // upper-case exponent, surrounding blanks and NAN.
    void floatsFromOtherTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("comma separator") << "62,5" << 62.5;
        QTest::newRow("upper-case exponent") << "1E20" << 1e20;
        QTest::newRow("blanks") << " 50 " << 50.0;
        // NaN never equals itself, so the test branches to std::isnan for this row.
        QTest::newRow("nan") << "NAN" << std::numeric_limits<double>::quiet_NaN();
    }
    // Goes through Deserialize and a real double property, so these forms are tested where
    // attributes are actually read.
    void floatsFromOtherTexts()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        TGeneralViewSetting view;
        TXmlSerializer::Deserialize(&view,
                                    QStringLiteral("<TGeneralViewSetting CommentWidthPercent=\"%1\"/>").arg(text));
        if (std::isnan(expected))
            QVERIFY(std::isnan(view.CommentWidthPercent));
        else
            QVERIFY(view.CommentWidthPercent == expected);
    }

    // An empty text and a whitespace-only text must each leave every value and both lists
    // untouched without throwing. A comment-only text, by contrast, raises an error in the
    // malformed-text test.
    void readingKeepsWhatTheTextLacks()
    {
        TGridViewSetting grid;
        grid.StretchColumnName = QStringLiteral("C_Name");
        grid.FilterInfo = QStringLiteral("kept");
        grid.GetSortInfo()->AddField(QStringLiteral("C_A"), sdAscending);
        grid.AddColumnInfo(QStringLiteral("a"), 10, false, true);

        for (const QString &blank : {QString(), QStringLiteral("  \r\n\t ")})
        {
            // Deserialize runs twice on the same grid, once per blank text, and the checks after
            // each call show that nothing was cleared.
            TXmlSerializer::Deserialize(&grid, blank);
            QCOMPARE(grid.FilterInfo, QStringLiteral("kept"));
            QCOMPARE(grid.GetCount(), 1);
            QCOMPARE(grid.GetSortInfo()->GetCount(), 1);
        }

        // No attribute for FilterInfo, no SortInfo element: both stay; the column list is replaced.
        TXmlSerializer::Deserialize(&grid, QStringLiteral("<TGridViewSetting StretchColumnName=\"C_Title\"/>"));
        // An attribute that is present is applied. A missing attribute (FilterInfo) and a missing
        // object element (SortInfo) leave the old values. The grid's own list is cleared even
        // though the text has no items, so a read always replaces it.
        QCOMPARE(grid.StretchColumnName, QStringLiteral("C_Title"));
        QCOMPARE(grid.FilterInfo, QStringLiteral("kept"));
        QCOMPARE(grid.GetSortInfo()->GetCount(), 1);
        QCOMPARE(grid.GetCount(), 0);
    }

    // Three existing columns are loaded first so the test can show that the read discards them.
    void listReadReplacesItems()
    {
        TGridViewSetting grid;
        for (int i = 0; i < 3; ++i)
            grid.AddColumnInfo(QStringLiteral("old%1").arg(i), 10, false, true);
        // Element names of items are not compared; the list makes its own items. Whitespace, a
        // declaration and long-form empty elements, as other writers produce them, read alike.
        TXmlSerializer::Deserialize(&grid,
                                    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                                   "<Anything>\r\n"
                                                   "  <TGridColumnInfo IsListItem=\"True\" ColumnName=\"a\" "
                                                   "Width=\"50\" Visible=\"1\" Fixed=\"0\"></TGridColumnInfo>\r\n"
                                                   "  <Other IsListItem=\"true\" ColumnName=\"b\" Width=\"60\"/>\r\n"
                                                   "  <NotAnItem ColumnName=\"c\"/>\r\n"
                                                   "  <Zero IsListItem=\"0\" ColumnName=\"d\"/>\r\n"
                                                   "</Anything>\r\n"));
        // Of the four children, only those whose IsListItem is "True" or "true" become items. A
        // missing attribute and "0" both mean the element is not an item. Element names are
        // ignored, and so is the root name "Anything".
        QCOMPARE(grid.GetCount(), 2);
        QCOMPARE(grid.Item(0)->ColumnName, QStringLiteral("a"));
        QCOMPARE(grid.Item(0)->Width, 50);
        QCOMPARE(grid.Item(0)->Visible, true);
        QCOMPARE(grid.Item(1)->ColumnName, QStringLiteral("b"));
        QCOMPARE(grid.Item(1)->Width, 60);
        // Item b has no Visible attribute, so it keeps the default false of a new TGridColumnInfo.
        QCOMPARE(grid.Item(1)->Visible, false);
    }

    // An element that carries IsListItem is read as a list item of the enclosing object, even when
    // its name matches an object property.
    void listItemElementIsNotReadIntoAProperty()
    {
        TGridViewSetting grid;
        grid.GetSortInfo()->AddField(QStringLiteral("C_Kept"), sdAscending);
        TXmlSerializer::Deserialize(
            &grid, QStringLiteral("<TGridViewSetting><SortInfo IsListItem=\"True\" ColumnName=\"col\">"
                                  "<TFieldSortInfo IsListItem=\"True\" FieldName=\"C_New\" SortDirection=\"2\"/>"
                                  "</SortInfo></TGridViewSetting>"));
        // The nested TFieldSortInfo inside the misnamed element is not applied to SortInfo, so its
        // existing C_Kept field survives.
        QCOMPARE(grid.GetSortInfo()->GetCount(), 1);
        QCOMPARE(grid.GetSortInfo()->Item(0)->FieldName, QStringLiteral("C_Kept"));
        // It is a list item of the grid itself.
        QCOMPARE(grid.GetCount(), 1);
        // The element's own attributes went into a new column item. ColumnName="col" comes from
        // the SortInfo element itself.
        QCOMPARE(grid.Item(0)->ColumnName, QStringLiteral("col"));
    }

    // Booleans read "True" and "-1" as true, and "0" and "false" as false. An enumeration reads
    // its ordinal, and an integer may be surrounded by blanks.
    void booleansAndEnumerationsFromText()
    {
        TGeneralViewSetting view;
        TXmlSerializer::Deserialize(&view,
                                    QStringLiteral("<TGeneralViewSetting ShowDetails=\"True\" ShowComment=\"-1\" "
                                                   "LocateOrFilterType=\"1\" ShowDetailsFieldRange=\" 2 \"/>"));
        QVERIFY(view.ShowDetails);
        QVERIFY(view.ShowComment);
        // LocateOrFilterType="1" maps to the second enumerator, loftFilter.
        QCOMPARE(view.LocateOrFilterType, TGeneralViewSetting::loftFilter);
        QCOMPARE(view.ShowDetailsFieldRange, 2);
        TXmlSerializer::Deserialize(&view,
                                    QStringLiteral("<TGeneralViewSetting ShowDetails=\"0\" ShowComment=\"false\"/>"));
        QVERIFY(!view.ShowDetails);
        QVERIFY(!view.ShowComment);
    }

    // Every row must raise EkqXMLError. The rows cover an unclosed tag, a mismatched end tag, text
    // without markup, two root elements, a repeated attribute, a DOCTYPE with entity declarations,
    // an entity XML does not predefine, and a document with no element.
    void malformedTextChangesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("unclosed") << "<TGridViewSetting StretchColumnName=\"x\"";
        QTest::newRow("mismatched") << "<TGridViewSetting><SortInfo></TGridViewSetting>";
        QTest::newRow("plain text") << "C_Name";
        QTest::newRow("two roots") << "<TGridViewSetting/><TGridViewSetting/>";
        QTest::newRow("duplicate attribute") << "<TGridViewSetting FilterInfo=\"a\" FilterInfo=\"b\"/>";
        // The internal DTD defines nested entities. The test expects this input to be rejected
        // outright rather than expanded.
        QTest::newRow("entity declarations") << "<!DOCTYPE a [<!ENTITY e \"eeeeeeeeee\"><!ENTITY f "
                                                "\"&e;&e;&e;&e;\">]><TGridViewSetting FilterInfo=\"&f;\"/>";
        QTest::newRow("unknown entity") << "<TGridViewSetting FilterInfo=\"&nbsp;\"/>";
        // A comment alone has no document element, so it counts as malformed, unlike blank text.
        QTest::newRow("comment only") << "<!-- nothing -->";
    }
    // After each failure the grid still has FilterInfo "kept" and its one column. The test expects
    // the text to be rejected before any property or list is changed.
    void malformedTextChangesNothing()
    {
        QFETCH(QString, text);
        TGridViewSetting grid;
        grid.FilterInfo = QStringLiteral("kept");
        grid.AddColumnInfo(QStringLiteral("a"), 10, false, true);
        bool raised = false;
        try
        {
            TXmlSerializer::Deserialize(&grid, text);
        }
        catch (const EkqXMLError &E)
        {
            raised = true;
            QVERIFY2(E.Message().startsWith(QStringLiteral("XML 文本格式错误")), qPrintable(E.Message()));
        }
        QVERIFY(raised);
        // Also covers the mismatched row, where the root's list would otherwise already have been
        // cleared.
        QCOMPARE(grid.FilterInfo, QStringLiteral("kept"));
        QCOMPARE(grid.GetCount(), 1);
    }

    // Each text is well-formed XML whose attribute cannot convert to its property's type. The
    // expected EkqXMLConvertError must name that property in curly quotes.
    void unconvertibleAttributeNamesTheProperty_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("property");
        QTest::newRow("word for an integer") << "<TAllKinds Count=\"many\"/>"
                                             << "Count";
        // 99999999999 exceeds the int range and must not wrap. The next rows exceed quint8 (256)
        // and qint16 (-40000).
        QTest::newRow("integer too large") << "<TAllKinds Count=\"99999999999\"/>"
                                           << "Count";
        QTest::newRow("byte out of range") << "<TAllKinds Byte=\"256\"/>"
                                           << "Byte";
        QTest::newRow("short out of range") << "<TAllKinds Small=\"-40000\"/>"
                                            << "Small";
        QTest::newRow("float with two points") << "<TAllKinds Ratio=\"1.2.3\"/>"
                                               << "Ratio";
        // An empty string is not a valid qint64, even though an empty string is a valid QString
        // value.
        QTest::newRow("empty Int64") << "<TAllKinds Huge=\"\"/>"
                                     << "Huge";
    }
    void unconvertibleAttributeNamesTheProperty()
    {
        QFETCH(QString, text);
        QFETCH(QString, property);
        TAllKinds object;
        try
        {
            TXmlSerializer::Deserialize(&object, text);
            QFAIL("no conversion error");
        }
        catch (const EkqXMLConvertError &E)
        {
            // The message must contain the property name enclosed in “ and ”.
            QVERIFY2(E.Message().contains(QStringLiteral("“%1”").arg(property)), qPrintable(E.Message()));
        }
        // Count stays 0 in every row, either because its own conversion failed or because the text
        // never set it.
        QCOMPARE(object.Count, 0);
    }

    void readOnlyAndEmptyObjectPropertiesAreSafe()
    {
        // first.Other is still null at this point, so the Other element is absent from the written
        // text.
        TLinked first;
        first.Name = QStringLiteral("a");
        // An object property holding nothing is left out.
        QCOMPARE(TXmlSerializer::Serialize(&first), QStringLiteral("<TLinked Name=\"a\"/>"));

        // A property that leads back to an object being written ends the walk there.
        TLinked second;
        // Linking the two instances to each other forms a cycle. When writing, second's Other
        // points back to first, which is already being written, so that property is omitted.
        second.Name = QStringLiteral("b");
        first.Other = &second;
        second.Other = &first;
        const QString text = TXmlSerializer::Serialize(&first);
        QCOMPARE(text, QStringLiteral("<TLinked Name=\"a\"><Other Name=\"b\"/></TLinked>"));
        // The innermost Other element leads back to first, which is being read. Its Name="e" is
        // not applied, so first keeps "c" while second takes "d".
        TXmlSerializer::Deserialize(
            &first, QStringLiteral("<TLinked Name=\"c\"><Other Name=\"d\"><Other Name=\"e\"/></Other></TLinked>"));
        QCOMPARE(first.Name, QStringLiteral("c"));
        QCOMPARE(second.Name, QStringLiteral("d"));

        // A read-only property is written but never set.
        TAllKinds kinds;
        // A property with only a READ accessor still appears in the written text.
        QVERIFY(TXmlSerializer::Serialize(&kinds).contains(QStringLiteral(" ReadOnly=\"fixed\"")));
        // On reading, the ReadOnly attribute is skipped without error, and the Count after it is
        // still applied.
        TXmlSerializer::Deserialize(&kinds, QStringLiteral("<TAllKinds ReadOnly=\"changed\" Count=\"3\"/>"));
        QCOMPARE(kinds.Count, 3);
        QCOMPARE(kinds.GetReadOnly(), QStringLiteral("fixed"));
    }

    // U+0001 and a lone high surrogate cannot be carried in XML text. The test expects each to
    // read back as U+FFFD, while the characters around them are kept.
    void charactersXmlCannotCarryStayReadable()
    {
        TGridViewSetting grid;
        // The literal is split after \x01 so that the "b" is not taken as another hex digit of the
        // escape.
        grid.FilterInfo = QStringLiteral("a\x01"
                                         "b") +
                          QChar(0xD800) + QStringLiteral("c");
        const QString text = TXmlSerializer::Serialize(&grid);
        TGridViewSetting back;
        TXmlSerializer::Deserialize(&back, text);
        QCOMPARE(back.FilterInfo, QStringLiteral("a\uFFFDb\uFFFDc"));
    }

    // --- the property walk underneath ---

    void propertyKinds_data()
    {
        // Maps each TAllKinds property to the kind the walk reports. Integers up to 32 bits,
        // signed or not, are tkInteger. bool and both enum styles are tkEnumeration, flags are
        // tkSet, and both 64-bit integers are tkInt64. double and float are tkFloat, QString is
        // tkLString and QObject pointers are tkClass.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("int") << "Count" << int(tkInteger);
        QTest::newRow("short") << "Small" << int(tkInteger);
        QTest::newRow("byte") << "Byte" << int(tkInteger);
        QTest::newRow("unsigned") << "Big" << int(tkInteger);
        QTest::newRow("char") << "Letter" << int(tkChar);
        QTest::newRow("QChar") << "WideLetter" << int(tkWChar);
        QTest::newRow("bool") << "Flag" << int(tkEnumeration);
        QTest::newRow("Q_ENUM") << "Color" << int(tkEnumeration);
        QTest::newRow("plain enum") << "Direction" << int(tkEnumeration);
        QTest::newRow("flags") << "Days" << int(tkSet);
        QTest::newRow("qint64") << "Huge" << int(tkInt64);
        QTest::newRow("quint64") << "Unsigned64" << int(tkInt64);
        QTest::newRow("double") << "Ratio" << int(tkFloat);
        QTest::newRow("float") << "Single" << int(tkFloat);
        QTest::newRow("string") << "Text" << int(tkLString);
        QTest::newRow("object") << "Inner" << int(tkClass);
        QTest::newRow("variant") << "Anything" << int(tkVariant);
        QTest::newRow("list") << "Names" << int(tkDynArray);
    }
    // A fresh TAllKinds per row; CreateByName returns an item whose GetKind is compared as an int.
    void propertyKinds()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        TAllKinds object;
        QCOMPARE(int(TPublishedPropItem::CreateByName(&object, name)->GetKind()), kind);
    }

    // The iterator yields TBaseKinds' Count first, then TAllKinds' properties in declaration
    // order. tkOrdinals covers integer, char, wide char, enumeration and set kinds, but not
    // tkInt64, so Huge and Unsigned64 are absent.
    void iteratorWalksAncestorsFirstAndFiltersKinds()
    {
        TAllKinds object;
        QStringList names;
        for (TPublishedPropIterator it(&object, tkOrdinals); !it.IsDone(); it.Next())
            names << it.Current()->GetName();
        QCOMPARE(names, (QStringList{"Count", "Small", "Byte", "Big", "Letter", "WideLetter", "Flag", "Color",
                                     "Direction", "Days"}));

        // tkStrings matches the two QString properties, Text and ReadOnly. A new iterator is
        // already positioned on the first match.
        TPublishedPropIterator strings(&object, tkStrings);
        QCOMPARE(strings.Count(), 2);
        QCOMPARE(strings.Current()->GetName(), QStringLiteral("Text"));
        strings.Next();
        strings.Next();
        QVERIFY(strings.IsDone());
        // Once IsDone is true, Current throws EAssertionFailed instead of returning a stale item.
        // First rewinds to the first match.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, strings.Current());
        strings.First();
        QCOMPARE(strings.Current()->GetName(), QStringLiteral("Text"));

        TEmptySettings empty;
        // With no kind argument the iterator uses its default filter. A class that declares
        // nothing still starts out done, so objectName is not counted.
        QVERIFY(TPublishedPropIterator(&empty).IsDone());
    }

    // Name lookup ignores letter case, since "text" finds Text. Every typed accessor checks the
    // property kind before acting.
    void typedAccessChecksTheKind()
    {
        TAllKinds object;
        const auto text = TPublishedPropItem::CreateByName(&object, QStringLiteral("text"));
        text->SetStringValue(QStringLiteral("值"));
        QCOMPARE(object.Text, QStringLiteral("值"));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, text->GetOrdValue());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, text->SetFloatValue(1));
        // An unknown name throws from CreateByName itself, and setting a property without WRITE
        // throws as well.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TPublishedPropItem::CreateByName(&object, QStringLiteral("Nope")));
        QVERIFY_THROWS_EXCEPTION(
            EAssertionFailed,
            TPublishedPropItem::CreateByName(&object, QStringLiteral("ReadOnly"))->SetStringValue(""));

        const auto days = TPublishedPropItem::CreateByName(&object, QStringLiteral("Days"));
        // For a set, the ordinal is the raw mask: 4 | 128 = 132, applied through SetDays.
        days->SetOrdValue(TAllKinds::dTuesday | TAllKinds::dSunday);
        QCOMPARE(object.Days, TAllKinds::TDays(TAllKinds::dTuesday) | TAllKinds::dSunday);
        const auto big = TPublishedPropItem::CreateByName(&object, QStringLiteral("Big"));
        // -1 as a 32-bit pattern is 4294967295 in the uint. GetOrdValue returns the same pattern
        // as a signed int, so it reads -1.
        big->SetOrdValue(-1);
        QCOMPARE(object.Big, 4294967295u);
        QCOMPARE(big->GetOrdValue(), -1);

        const auto inner = TPublishedPropItem::CreateByName(&object, QStringLiteral("Inner"));
        QCOMPARE(inner->GetObjectValue(), object.GetInner());
        // GetObjectValueOfClass returns the held object when it inherits the given class, QObject
        // included, and null otherwise.
        QCOMPARE(inner->GetObjectValueOfClass(&TInnerSettings::staticMetaObject), object.GetInner());
        QCOMPARE(inner->GetObjectValueOfClass(&QObject::staticMetaObject), object.GetInner());
        QVERIFY(inner->GetObjectValueOfClass(&TListEntry::staticMetaObject) == nullptr);
        // A clone refers to the same property of the same owning object.
        const auto clone = inner->Clone();
        QCOMPARE(clone->GetName(), QStringLiteral("Inner"));
        QCOMPARE(clone->GetObject(), &object);
    }

    void findPropertySearchesNestedObjects()
    {
        TAllKinds object;
        object.GetInner()->Note = QStringLiteral("深处");
        // Letter case ignored; the object's own properties before those of its objects.
        auto found = TTypInfoUtils::FindProperty(&object, QStringLiteral("NOTE"), tkStrings);
        // FindProperty ignores case, looks at the object's own properties before those of its
        // objects, and returns an item bound to the object where the match was found.
        QVERIFY(found);
        QCOMPARE(found->GetObject(), object.GetInner());
        QCOMPARE(found->GetStringValue(), QStringLiteral("深处"));
        // Note is a string, so restricting the search to tkOrdinals finds nothing. Count is found
        // on the outer object itself.
        QVERIFY(!TTypInfoUtils::FindProperty(&object, QStringLiteral("Note"), tkOrdinals));
        QCOMPARE(TTypInfoUtils::FindProperty(&object, QStringLiteral("count"), tkOrdinals)->GetObject(), &object);

        QString value;
        QVERIFY(TTypInfoUtils::GetStringPropByName(&object, QStringLiteral("Note"), value));
        QCOMPARE(value, QStringLiteral("深处"));
        // Level exists but is an integer, so the string getter reports failure.
        QVERIFY(!TTypInfoUtils::GetStringPropByName(&object, QStringLiteral("Level"), value));

        QObject *order = nullptr;
        // Finds Order on the nested Inner and checks that the value inherits TDataSetSortInfo.
        QVERIFY(TTypInfoUtils::GetObjectPropByName(&object, QStringLiteral("Order"),
                                                   &TDataSetSortInfo::staticMetaObject, order));
        QCOMPARE(order, object.GetInner()->GetOrder());
        QVERIFY(!TTypInfoUtils::GetObjectPropByName(&object, QStringLiteral("Order"), &TListEntry::staticMetaObject,
                                                    order));
        // On a class mismatch the out parameter is reset to null, not left at its previous value.
        QVERIFY(order == nullptr);

        // Objects that lead back to each other are searched once each.
        TLinked first;
        TLinked second;
        first.Other = &second;
        second.Other = &first;
        // The search through a cycle of two objects ends and reports no match.
        QVERIFY(!TTypInfoUtils::FindProperty(&first, QStringLiteral("Missing"), tkAny));
    }

    void classNamesLeaveNamespacesOut()
    {
        TFieldSortInfo item;
        QCOMPARE(QString::fromLatin1(item.metaObject()->className()), QStringLiteral("Shapes::TFieldSortInfo"));
        // GetClassName drops the namespace that metaObject()->className() includes, and leaves a
        // class outside any namespace unchanged.
        QCOMPARE(TTypInfoUtils::GetClassName(&item), QStringLiteral("TFieldSortInfo"));
        QCOMPARE(TTypInfoUtils::GetClassName(this), QStringLiteral("TestXmlSerializer"));
    }

    // --- the document underneath ---

    void documentKeepsAttributeOrder()
    {
        // The text mixes predefined entities and character references. After loading, &#10;, &#13;
        // and &#9; in attribute values become a real newline, carriage return and tab, and XML()
        // writes them back as the same references. That makes the round trip exact, attribute
        // order z, b, a included.
        const QString text =
            QStringLiteral("<r z=\"1\" b=\"&lt;&amp;&quot;\" a=\"x&#10;y&#13;&#9;\"><c/><d>t&lt;</d></r>");
        // A new document has no root, and its XML() is an empty string.
        const IkqXMLDocument document = TkqXMLDocFactory::NewDocument();
        QVERIFY(document->DocumentElement() == nullptr);
        QCOMPARE(document->XML(), QString());
        document->LoadFromXML(text);
        const TkqXMLNode *root = document->DocumentElement();
        QCOMPARE(root->AttributeName(0), QStringLiteral("z"));
        QCOMPARE(root->AttributeName(2), QStringLiteral("a"));
        QCOMPARE(root->GetAttribute(QStringLiteral("a")), QStringLiteral("x\ny\r\t"));
        QCOMPARE(root->FindNode(QStringLiteral("d"))->Text(), QStringLiteral("t<"));
        QCOMPARE(document->XML(), text);

        // CreateDocumentElement replaces the loaded root, since the later XML() shows only <n>.
        TkqXMLNode *node = document->CreateDocumentElement(QStringLiteral("n"));
        node->SetAttribute(QStringLiteral("b"), QStringLiteral("1"));
        node->SetAttribute(QStringLiteral("a"), QStringLiteral("2"));
        // Setting an attribute that already exists changes its value in place. b stays first,
        // giving b="3" a="2".
        node->SetAttribute(QStringLiteral("b"), QStringLiteral("3"));
        QCOMPARE(document->XML(), QStringLiteral("<n b=\"3\" a=\"2\"/>"));
        // Names that are not valid XML names, one containing a space and one starting with a
        // digit, raise EAssertionFailed for elements and attributes alike.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, node->AddChild(QStringLiteral("a b")));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, node->SetAttribute(QStringLiteral("1x"), QString()));
    }
};

KQ_TEST_MAIN(TestXmlSerializer)
#include "tst_kqXmlSerializer.moc"
