/*
 * The event list page: it defines the grid columns, computes the date, time, days-left and end
 * texts of each row from the row's start and end fields, and reloads the page when the day moves
 * past the data set's reference time. Opening or deleting one selected recurring row asks whether
 * the shown occurrence or the whole series is meant, and it takes that occurrence from a freshly
 * loaded copy of the event. Every other case goes to the base form. Import, export and find use
 * one shared table to split the start and end into separate date and time fields, and import
 * offers extra calendar fields.
 */
#include "calendar-ui/eventlists/EventViewFrm.h"

#include "calendar-ui/eventlists/EventAllFieldsFram.h"
#include "calendar-ui/eventlists/EventTaskViewEventHandlers.h"
#include "calendar-ui/eventlists/EventViewDataSet.h"
#include "calendar-ui/eventlists/QueryEventKindFrm.h"
#include "foundation/app/kqCommandGuard.h"
#include "foundation/db/kqFind.h"
#include "foundation/ui/kqUIUtils.h"
#include "model/events/EventTaskUtils.h"
#include "model/records/ImagesStore.h"
#include "platform/system/Clock.h"
#include "platform/widgets/GridView.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/simplekinds/PasswordViewFrm.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

namespace
{
// Built once on the first call, so every cell formats its dates and times with the same locale,
// whatever the system locale is.
const QLocale &ChineseLocale()
{
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}

// Reads the cell by row index rather than through the current record. A missing field, an invalid
// cell or a null cell gives NullDateTime, which the text helpers turn into an empty string.
TDateTime ValueAtRow(TDataSet *ADataSet, int ARow, const QString &AField)
{
    const TField *field = ADataSet->FindField(AField);
    if (!field)
        return NullDateTime;
    const QVariant value = ADataSet->ValueAt(ARow, field->Index());
    return value.isValid() && !value.isNull() ? VariantToDateTime(value) : NullDateTime;
}

// Every column built here is read-only. AUnbound marks columns with no stored field behind them,
// such as "StartTime_Time" and "DaysLeft", whose text comes only from AText.
TGridColumnDef RowTextColumn(const QString &AName, const QString &ACaption, int AWidth, bool AVisible, bool AUnbound,
                             TRowText AText)
{
    TGridColumnDef def;
    def.Name = AName;
    def.Caption = ACaption;
    def.Width = AWidth;
    def.Visible = AVisible;
    def.Unbound = AUnbound;
    def.ReadOnly = true;
    def.RowText = std::move(AText);
    return def;
}
} // namespace

// TEventViewTexts

QString TEventViewTexts::DateText(TDateTime AValue)
{
    // An empty cell, such as an event with no start, shows no text instead of a date near the null
    // value.
    if (TDateUtils::IsNullDateTime(AValue))
        return QString();
    return ChineseLocale().toString(DateTimeToQDateTime(AValue).date(), QLocale::ShortFormat);
}

QString TEventViewTexts::TimeText(TDateTime AStart, TDateTime AEnd, TDateTime AValue)
{
    if (TDateUtils::IsNullDateTime(AValue))
        return QString();
    // The whole-day test comes first, so a whole-day event shows "全天" in both time columns instead
    // of midnight.
    if (TEventTaskUtils::IsWholeDaySpan(AStart, AEnd))
        return QStringLiteral("全天");
    return ChineseLocale().toString(DateTimeToQDateTime(AValue).time(), QLocale::ShortFormat);
}

QString TEventViewTexts::EndDateText(TDateTime AStart, TDateTime AEnd)
{
    if (TDateUtils::IsNullDateTime(AEnd))
        return QString();
    // Example: a whole-day event from day 10 00:00 to day 11 00:00 gives AEnd - 1 = day 10, so the
    // column shows the last day covered, not day 11. Requiring AEnd > AStart keeps an empty span
    // from stepping back a day.
    if (!TDateUtils::IsNullDateTime(AStart) && TEventTaskUtils::IsWholeDaySpan(AStart, AEnd) && AEnd > AStart)
        return DateText(AEnd - 1);
    return DateText(AEnd);
}

QString TEventViewTexts::DaysLeftText(TDateTime AStart, TDateTime AReference)
{
    if (TDateUtils::IsNullDateTime(AStart))
        return QString();
    // Only the ISO date of the start is passed, so its time of day is dropped and whole calendar
    // days are counted from AReference.
    return TEventTaskUtils::GetDaysLeftText(DateTimeToQDateTime(AStart).date().toString(Qt::ISODate), AReference);
}

void TEventViewTexts::RowTimes(TDataSet *ADataSet, int ARow, TDateTime &AStart, TDateTime &AEnd)
{
    AStart = ValueAtRow(ADataSet, ARow, QStringLiteral("C_StartTime"));
    AEnd = ValueAtRow(ADataSet, ARow, QStringLiteral("C_EndTime"));
}

// TEventViewForm

TEventViewForm::TEventViewForm(QWidget *AOwner) : TInfoViewBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EventViewForm"));
    using U = TSimpleKindViewUtils;
    // A null priority counts as normal. Any stored value outside prLow..prHigh shows no text.
    TGridColumnDef priority =
        U::Column(QStringLiteral("C_Priority"), QStringLiteral("优先级"), 60, TColumnDisplay::cdDefault, false);
    priority.ReadOnly = true;
    priority.Text = [](const QVariant &AValue) {
        const int value = AValue.isNull() ? prNormal : AValue.toInt();
        return value >= prLow && value <= prHigh ? TEventTaskUtils::GetPriorityText(value) : QString();
    };
    const auto start = [](TDataSet *ADataSet, int ARow) {
        return TEventViewTexts::DateText(ValueAtRow(ADataSet, ARow, QStringLiteral("C_StartTime")));
    };
    const auto time = [](TDataSet *ADataSet, int ARow) {
        TDateTime startTime, endTime;
        TEventViewTexts::RowTimes(ADataSet, ARow, startTime, endTime);
        return TEventViewTexts::TimeText(startTime, endTime, startTime);
    };
    // Captures this and calls GetReferenceTime at paint time, so the days left are counted from
    // the moment the rows were loaded, not from the moment of painting.
    const auto daysLeft = [this](TDataSet *ADataSet, int ARow) {
        return TEventViewTexts::DaysLeftText(ValueAtRow(ADataSet, ARow, QStringLiteral("C_StartTime")),
                                             GetReferenceTime());
    };
    const auto endDate = [](TDataSet *ADataSet, int ARow) {
        TDateTime startTime, endTime;
        TEventViewTexts::RowTimes(ADataSet, ARow, startTime, endTime);
        return TEventViewTexts::EndDateText(startTime, endTime);
    };
    const auto endTime = [](TDataSet *ADataSet, int ARow) {
        TDateTime startTime, end;
        TEventViewTexts::RowTimes(ADataSet, ARow, startTime, end);
        return TEventViewTexts::TimeText(startTime, end, end);
    };
    // This column is bound to C_StartTime but shows only the date part; the time part is shown by
    // the unbound "StartTime_Time" column.
    TGridColumnDef date = RowTextColumn(QStringLiteral("C_StartTime"), QStringLiteral("日期"), 90, true, false, start);
    TGridColumnDef color =
        U::Column(QStringLiteral("C_Color"), QStringLiteral("颜色"), 40, TColumnDisplay::cdDefault, false);
    color.ReadOnly = true;
    // The cell shows the colour as the row's background; the stored colour number is no text.
    color.Text = [](const QVariant &) { return QString(); };
    U::SetupGrid(grdListMainView,
                 {U::IconColumn(grdListMainView, TImagesStore::GetEventImageIndex()), priority, date,
                  RowTextColumn(QStringLiteral("StartTime_Time"), QStringLiteral("时间"), 60, true, true, time),
                  RowTextColumn(QStringLiteral("DaysLeft"), QStringLiteral("剩余天数"), 70, true, true, daysLeft),
                  U::Column(QStringLiteral("C_Content"), QStringLiteral("主题"), 260),
                  U::Column(QStringLiteral("C_Place"), QStringLiteral("地点"), 120),
                  RowTextColumn(QStringLiteral("C_EndTime"), QStringLiteral("结束日期"), 90, false, false, endDate),
                  RowTextColumn(QStringLiteral("EndTime_Time"), QStringLiteral("结束时间"), 60, false, true, endTime),
                  color},
                 QStringLiteral("C_StartTime"), false);
    // The handler is destroyed explicitly in the destructor, so it is gone before the grid it
    // works on.
    FPainter = std::make_unique<TEventViewEventHandler>(grdListMainView);

    // The timer is a child of the form and fires every minute, so a day change is noticed at most
    // about a minute after midnight.
    FDateTimer = new QTimer(this);
    FDateTimer->setInterval(60 * 1000);
    ConnectCommand(FDateTimer, &QTimer::timeout, this, [this] { CheckDateChanged(); });
    FDateTimer->start();
}

TEventViewForm::~TEventViewForm()
{
    // The painter puts back the grid's look while the grid still exists.
    FPainter.reset();
}

TEventViewDataSet *TEventViewForm::GetEventDataSet() const
{
    // Null when the page's data set is absent or of another kind; every caller in this file checks
    // for that.
    return dynamic_cast<TEventViewDataSet *>(GetDataSet());
}

TDateTime TEventViewForm::GetReferenceTime() const
{
    const TEventViewDataSet *dataSet = GetEventDataSet();
    return dataSet ? dataSet->GetReferenceTime() : NowDateTime();
}

void TEventViewForm::CheckDateChanged()
{
    const TEventViewDataSet *dataSet = GetEventDataSet();
    if (!dataSet || !isVisible())
        return;
    // Only the dates are compared. Example: rows loaded at 23:30 keep their reference date until
    // the first tick after midnight; RefreshPage then reloads them, the reference time becomes the
    // new now, and later ticks find the dates equal again. A hidden page is skipped until it is
    // visible.
    if (TDateUtils::DateOf(dataSet->GetReferenceTime()) != TDateUtils::DateOf(NowDateTime()))
        RefreshPage();
}

void TEventViewForm::DetailsFrameCreated()
{
    TInfoViewBaseForm::DetailsFrameCreated();
    // The details frame takes its time from the same reference time, so its days left agree with
    // the grid's.
    if (auto *frame = dynamic_cast<TEventAllFieldsFrame *>(GetDetailsFrame()))
        frame->SetTimeSource([this] { return GetReferenceTime(); });
}

TDateTime TEventViewForm::FocusedOccurrence(bool &ARecurring)
{
    ARecurring = false;
    TEventViewDataSet *dataSet = GetEventDataSet();
    auto *event = dataSet ? dataSet->GetRowObjectAs<Qv::TEvent>() : nullptr;
    if (!event || !event->HasRecord() || !event->IsRecurring())
        return NullDateTime;
    ARecurring = true;
    // The row's start and end were rewritten to the shown occurrence, so the occurrence is
    // computed again from the event as stored. Unlike ShownOccurrenceOf, no recurrence end is
    // substituted here.
    TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(event->GetID(), true);
    // A series whose last occurrence has passed has no occurrence to speak of: only the series is
    // offered, never a phantom occurrence at its stored start.
    return stored->GetCurrentOrNextOccurrence(dataSet->GetReferenceTime());
}

void TEventViewForm::EditSelected()
{
    TEventViewDataSet *dataSet = GetEventDataSet();
    // No event data set, no selection, or a multi-selection keeps the base behaviour.
    if (!dataSet || !HasSelection() || GetSelectedIDs().size() != 1)
    {
        TInfoViewBaseForm::EditSelected();
        return;
    }
    bool recurring = false;
    const TDateTime occurrence = FocusedOccurrence(recurring);
    if (!recurring || occurrence == NullDateTime)
    {
        TInfoViewBaseForm::EditSelected();
        return;
    }
    // Pending grid edits are saved before the question, so the editor or the base action sees what
    // was typed.
    dataSet->SaveChanges();
    auto *event = dataSet->GetRowObjectAs<Qv::TEvent>();
    bool thisOccurrence = true;
    // thisOccurrence goes in as true and comes back with the user's choice. A false return
    // (cancelled) does nothing at all.
    if (!TQueryEventKindForm::Execute(TQueryEventKindForm::qekOpen, event->GetDisplayName(), thisOccurrence,
                                      TUIUtils::MainForm()))
        return;
    if (!thisOccurrence)
    {
        TInfoViewBaseForm::EditSelected();
        return;
    }
    // The occurrence travels as a date-time key: the event window edits that occurrence alone.
    TEditInfoBaseForm::OpenEditorWithKey(qApp, Qv::TEvent::ClassInfo(), MinInt, DateTimeToVariant(occurrence),
                                         event->GetID());
}

void TEventViewForm::DeleteSelected()
{
    TEventViewDataSet *dataSet = GetEventDataSet();
    if (!dataSet || IsShowingDeletedInfos() || !HasSelection() || GetSelectedIDs().size() != 1)
    {
        TInfoViewBaseForm::DeleteSelected();
        return;
    }
    bool recurring = false;
    const TDateTime occurrence = FocusedOccurrence(recurring);
    if (!recurring || occurrence == NullDateTime)
    {
        TInfoViewBaseForm::DeleteSelected();
        return;
    }
    dataSet->SaveChanges();
    // The id is kept so that the event can be reloaded from the file below, instead of using the
    // rewritten row object.
    const int id = dataSet->GetRowObject()->GetID();
    bool thisOccurrence = true;
    if (!TQueryEventKindForm::Execute(TQueryEventKindForm::qekDelete, dataSet->GetRowObject()->GetDisplayName(),
                                      thisOccurrence, TUIUtils::MainForm()))
        return;
    if (!thisOccurrence)
    {
        TInfoViewBaseForm::DeleteSelected();
        return;
    }
    // On the fresh copy, a changed occurrence at that time is removed through its item; any other
    // occurrence is removed through DeleteOccurrence.
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(id, true);
    if (event->GetHasSpecialItem() && event->HasSpecialItem(occurrence))
        event->RemoveSpecialItem(occurrence);
    else
        event->DeleteOccurrence(occurrence);
    // Saving the series stores the removal; the row is not edited here.
    event->Save();
}

TDomainObject *TEventViewForm::GetSelectedInfo()
{
    // The row shows an occurrence, not the stored series: the caller gets the event as stored.
    TDomainObject *row = GetFocusedInfo();
    // No focused row, or a row with no stored record, gives nullptr.
    if (!row || !row->HasRecord())
        return nullptr;
    // release hands the caller a newly created event that the caller then owns.
    return Qv::TEvent::Create(row->GetID(), true).release();
}

void RegisterEventViewFrmUnit()
{
    // Registers the page as the list view class of TEvent at start-up.
    TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TEventViewForm>());
}

// --- import and export ------------------------------------------------------------------------

namespace
{
// One row of the table: the grid column, the field name used in transfer files, and that field's
// caption.
struct TDateTimePartField
{
    const char *Column;
    const char *Field;
    const char *Caption;
};
// The start and end each appear as a date part and a time part. The two unbound time columns keep
// their own names as field names.
const TDateTimePartField DateTimePartFields[] = {{"C_StartTime", "StartTime_Date", "开始日期"},
                                                 {"StartTime_Time", "StartTime_Time", "开始时间"},
                                                 {"C_EndTime", "EndTime_Date", "结束日期"},
                                                 {"EndTime_Time", "EndTime_Time", "结束时间"}};

// A case-insensitive linear search of the table; any other column gives nullptr.
const TDateTimePartField *DateTimePartOf(const QString &AColumnName)
{
    for (const TDateTimePartField &part : DateTimePartFields)
        if (AColumnName.compare(QLatin1String(part.Column), Qt::CaseInsensitive) == 0)
            return &part;
    return nullptr;
}

bool IsEventTransferColumn(const QString &AColumnName)
{
    // Priority is transferable in addition to the date and time parts, although it is read-only in
    // the grid.
    return DateTimePartOf(AColumnName) || AColumnName.compare(QLatin1String("C_Priority"), Qt::CaseInsensitive) == 0;
}
} // namespace

bool TEventViewForm::IsImportableColumn(const QString &AColumnName)
{
    return IsEventTransferColumn(AColumnName) || TInfoViewBaseForm::IsImportableColumn(AColumnName);
}

bool TEventViewForm::IsExportableColumn(const QString &AColumnName)
{
    return IsEventTransferColumn(AColumnName) || TInfoViewBaseForm::IsExportableColumn(AColumnName);
}

void TEventViewForm::GetImportableFields(TFieldNameDisplayNamePairDynArray &AFields)
{
    TInfoViewBaseForm::GetImportableFields(AFields);
    // Entries are replaced in place, so the base order of fields is kept.
    for (TFieldNameDisplayNamePair &field : AFields)
        if (const TDateTimePartField *part = DateTimePartOf(field.FieldName))
            field = {QString::fromLatin1(part->Field), QString::fromUtf8(part->Caption)};
    // Not a column of the list, but files of other calendars say which events are all-day.
    AFields.append({QStringLiteral("C_WholeDayFlag"), QStringLiteral("全天事件")});
    // Whether and when the event reminds, as calendars write it: on or off, and the moment.
    AFields.append({QStringLiteral("RemindOn"), QStringLiteral("提醒")});
    AFields.append({QStringLiteral("Remind_Date"), QStringLiteral("提醒日期")});
    AFields.append({QStringLiteral("Remind_Time"), QStringLiteral("提醒时间")});
    // Some calendars give how long an event lasts in place of its end.
    AFields.append({QStringLiteral("Duration"), QStringLiteral("时长")});
}

void TEventViewForm::GetFindFieldInfos(int AKind, TFindFieldInfoDynArray &AInfos)
{
    TInfoViewBaseForm::GetFindFieldInfos(AKind, AInfos);
    // The grid shows the start and end as texts of their own, which the base does not offer.
    if (AKind == ffkDate)
    {
        // Added only for date finds, which are the only kind these fields fit.
        TFindUtils::AddFindFieldInfo(AInfos, QStringLiteral("开始时间"), QStringLiteral("C_StartTime"));
        TFindUtils::AddFindFieldInfo(AInfos, QStringLiteral("结束时间"), QStringLiteral("C_EndTime"));
    }
}

void TEventViewForm::GetExportableFields(TGridViewSetting *ASetting, TExportableFieldInfoDynArray &AFields)
{
    TInfoViewBaseForm::GetExportableFields(ASetting, AFields);
    // Export renames the date and time columns by the same table as import, so an exported file
    // can be imported again with the same field names.
    for (TExportableFieldInfo &field : AFields)
        if (const TDateTimePartField *part = DateTimePartOf(field.ColumnName))
        {
            field.FieldName = QString::fromLatin1(part->Field);
            field.Caption = QString::fromUtf8(part->Caption);
        }
}
