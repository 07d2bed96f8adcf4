/*
 * The calendar work page: a TScheduler widget fed by a TQvCxSchedulerStorage adapter that loads
 * the events of the shown days, a caption strip with date labels, an optional task pane, and
 * actions and popup menus that create, open and delete records. Scheduler signals reach the form's
 * handlers through ConnectCommand. Every date or view change goes through ShowDate, which sets the
 * selection and then calls DateNavigatorSelectionChanged to load the range, relabel and refresh
 * the task pane. New records open edit windows whose init callbacks read the scheduler's current
 * selection. Deletions collect their effects in TReloadEventParas, which go back to the storage in
 * one update.
 */
#include "calendar-ui/calendar/CalendarFrm.h"

#include "calendar-ui/calendar/CalendarGotoDateFrm.h"
#include "calendar-ui/calendar/CalendarTaskPaneFram.h"
#include "calendar-ui/calendar/CalendarsNavigatorFram.h"
#include "calendar-ui/calendar/QueryDeleteEventKindFrm.h"
#include "calendar-ui/calendar/QueryEditEventKindFrm.h"
#include "calendar-ui/calendar/QvCalendarUtils.h"
#include "calendar-ui/calendar/QvCxSchedulerDrawExtender.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/listpage/ViewSetting.h"
#include "shell/workpage/NavBarPanelInfo.h"
#include "shell/workpage/WorkPageShower.h"
#include "model/calendars/CalendarMgr.h"
#include "model/events/Event.h"
#include "model/events/Task.h"
#include "model/options/FileOptions.h"
#include "model/options/Options.h"
#include "model/records/Diary.h"
#include "model/records/InfoTypeMgr.h"
#include "foundation/app/kqCommandGuard.h"
#include "foundation/core/kqUtils.h"
#include "foundation/ui/KqPanel.h"
#include "platform/scheduler/Scheduler.h"
#include "platform/system/Clock.h"
#include "platform/system/ScopeExit.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// Height in pixels of the caption strip; the label rows sit at y 2 and at half of it (20).
constexpr int CaptionHeight = 40;

// One query shared by every page through a function-local static; each page's storage is built
// with whatever query was last set through SetRangeQueryForNewPages.
TQvCxSchedulerStorage::TRangeQuery &RangeQueryForNewPages()
{
    static TQvCxSchedulerStorage::TRangeQuery Value;
    return Value;
}

// The 1e-9 nudge keeps a value a hair below midnight from landing on the day before:
// 45000.9999999999 floors to day 45001, not 45000.
QDate ToQDate(TDateTime ADate)
{
    return DateTimeToQDate(std::floor(ADate + 1e-9));
}

TDateTime ToDateTime(const QDate &ADate)
{
    return QDateToDateTime(ADate);
}

// Whole days between two moments, as the calendar counts them.
int DaysBetween(TDateTime A, TDateTime B)
{
    // Order does not matter: moments 10.25 and 12.0 give floor(1.75) = 1 day.
    return int(std::floor(std::fabs(B - A) + 1e-9));
}

const TDomainClass *InfoClassNamed(const QString &AName)
{
    return FindInfoClassByName(AName);
}

// Guards every read of the general file options below; false when no file options instance is
// returned or it is not loaded yet.
bool IsOptionsLoaded()
{
    TFileOptions *options = TFileOptions::GetInstance(false);
    return options && options->IsLoaded();
}
} // namespace

// Order matters: the actions (CreateActions) and FStorage must exist before ShowDate at the end,
// because it calls UpdateActionStates and loads the storage.
TCalendarForm::TCalendarForm(QWidget *AOwner) : TWorkPageBaseForm(AOwner)
{
    setObjectName(QStringLiteral("CalendarForm"));
    schMain = new TScheduler(this);
    schMain->setObjectName(QStringLiteral("schMain"));
    PageLayout()->addWidget(schMain, 1);

    // 1. Options, 2. the scheduler's calendar settings.
    TOptionsNotificationMgr::GetInstance()->AddListener(this);
    ApplyCalendarOptions();

    // 3. The task pane in the scheduler's side box.
    if (IsOptionsLoaded())
    {
        // The pane is made only when file options are loaded, and it asks the page for the shown
        // day range through this callback.
        FTaskPane =
            new TCalendarTaskPaneFrame(schMain->ControlBox(), this, [this](TDateTime &AFirst, TDateTime &ALast) {
                GetSelectedDaysRange(AFirst, ALast);
            });
        schMain->ControlBoxLayout()->addWidget(FTaskPane);
    }
    // Runs even without a pane, so the scheduler's control box is hidden in that case.
    UpdateTaskPaneVisibility();

    // 4. Caption and the date labels.
    SetPageCaption(QStringLiteral("日历"));
    // Two rows of labels: the strip takes the panel's whole height.
    pnlCaption->setFixedHeight(CaptionHeight);
    pnlCaption->SetCaptionHeight(CaptionHeight);
    const auto makeLabel = [this](const char *AName) {
        auto *label = new QLabel(pnlCaption);
        label->setObjectName(QString::fromLatin1(AName));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
        return label;
    };
    lblDateCaption = makeLabel("lblDateCaption");
    QFont captionFont = lblDateCaption->font();
    captionFont.setBold(true);
    lblDateCaption->setFont(captionFont);
    lblWeekAndDay = makeLabel("lblWeekAndDay");
    lblDateRange = makeLabel("lblDateRange");
    lblSpareDateRange = makeLabel("lblSpareDateRange");
    lblDateRange->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSpareDateRange->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The left-hand labels start 8 pixels past the width of the page caption's text.
    const int left = GetCaptionTextWidth() + 8;
    lblDateCaption->move(left, 2);
    lblWeekAndDay->move(left, CaptionHeight / 2);
    // Resizes of the strip re-place the right-aligned range labels (see eventFilter).
    pnlCaption->installEventFilter(this);

    CreateActions();

    // 5. The adapter and its items.
    FStorage = std::make_unique<TQvCxSchedulerStorage>(RangeQueryForNewPages());
    schMain->SetStorage(FStorage->GetSchedulerStorage());
    // The callback's answer is whether the item maps to an event ID other than MinInt, the value
    // this form treats as "no event" everywhere.
    schMain->SetInplaceEditVeto([this](const TSchedulerItem &AItem) { return FStorage->GetEventID(AItem) != MinInt; });

    ConnectCommand(schMain, &TScheduler::VisibleRangeChanged, this,
                   [this](const QDate &AFirst, const QDate &ALast) { DateNavigatorSelectionChanged(AFirst, ALast); });
    ConnectCommand(schMain, &TScheduler::TimeSelectionChanged, this, [this] { UpdateDateCaption(); });
    ConnectCommand(schMain, &TScheduler::ViewTypeChanged, this, [this] { NotifyViewKindListeners(); });
    ConnectCommand(schMain, &TScheduler::ItemOpenRequested, this, [this](int AID) { OpenSchedulerEvent(AID); });
    ConnectCommand(schMain, &TScheduler::NewItemRequested, this, [this] {
        // When no TEvent edit window is registered the action is hidden, and a request from the
        // scheduler does nothing.
        if (actNewEvent->isVisible())
            NewEvent();
    });
    ConnectCommand(schMain, &TScheduler::DeleteRequested, this, [this] { DeleteSelectedEvents(); });
    ConnectCommand(schMain, &TScheduler::PopupAboutToShow, this, [this] { UpdateActionStates(); });
    ConnectCommand(schMain, &TScheduler::ItemSelectionChanged, this, [this] { UpdateActionStates(); });
    ConnectCommand(schMain, &TScheduler::InplaceEdited, this,
                   [this](int AID, const QString &AOld, const QString &ANew) { SaveInplaceCaption(AID, AOld, ANew); });

    // 6. The stored view kind, today.
    const TCalendarViewKind kind = IsOptionsLoaded()
                                       ? TFileOptions::GetInstance()->GetGeneralFileOptions()->CalendarViewKind()
                                       : TCalendarViewKind::cvkMonth;
    // This first ShowDate also loads the storage for the shown days and fills the labels.
    ShowDate(kind, QDateToDateTime(TClock::Today()));
}

TCalendarForm::~TCalendarForm()
{
    if (TOptionsNotificationMgr *notifications = TOptionsNotificationMgr::GetInstance(false))
        notifications->RemoveListener(this);
    // StoreViewKind saves the file options; an Exception from it is dropped so destruction carries
    // on.
    try
    {
        StoreViewKind();
    }
    catch (const Exception &)
    {
        // The file may be closing; the view kind is a convenience, not data.
    }
    // The scheduler is detached before the storage is destroyed, so it never holds a pointer to
    // freed storage.
    schMain->SetStorage(nullptr);
    FStorage.reset();
}

// Only pages constructed afterwards use the new query; existing pages keep the one their storage
// was built with.
void TCalendarForm::SetRangeQueryForNewPages(TQvCxSchedulerStorage::TRangeQuery AQuery)
{
    RangeQueryForNewPages() = std::move(AQuery);
}

void TCalendarForm::CreateActions()
{
    const auto make = [this](const char *AName, const char *ACaption) {
        auto *action = new QAction(QString::fromUtf8(ACaption), this);
        action->setObjectName(QString::fromLatin1(AName));
        return action;
    };
    actNewEvent = make("actNewEvent", "新事件");
    actNewWholeDayEvent = make("actNewWholeDayEvent", "新全天事件");
    actNewRecurrenceEvent = make("actNewRecurrenceEvent", "新定期事件");
    actNewTask = make("actNewTask", "新任务");
    actNewDiary = make("actNewDiary", "新日记");
    actToday = make("actToday", "今日");
    actGotoDate = make("actGotoDate", "转到日期...");
    actGotoThisDay = make("actGotoThisDay", "转到这一天");
    actEventOpen = make("actEventOpen", "打开");
    actEventOpenSeries = make("actEventOpenSeries", "编辑序列");
    actEventDelete = make("actEventDelete", "删除");
    ConnectCommand(actNewEvent, &QAction::triggered, this, [this] { NewEvent(); });
    ConnectCommand(actNewWholeDayEvent, &QAction::triggered, this, [this] { NewWholeDayEvent(); });
    ConnectCommand(actNewRecurrenceEvent, &QAction::triggered, this, [this] { NewRecurrenceEvent(); });
    ConnectCommand(actNewTask, &QAction::triggered, this, [this] { NewTask(); });
    ConnectCommand(actNewDiary, &QAction::triggered, this, [this] { NewDiary(); });
    ConnectCommand(actToday, &QAction::triggered, this, [this] { GoToToday(); });
    ConnectCommand(actGotoDate, &QAction::triggered, this, [this] { GoToDate(); });
    // Switches to the day view of the day the selection starts in.
    ConnectCommand(actGotoThisDay, &QAction::triggered, this,
                   [this] { ShowDate(TCalendarViewKind::cvkDay, std::floor(schMain->SelStart() + 1e-9)); });
    ConnectCommand(actEventOpen, &QAction::triggered, this, [this] {
        for (int id : SelectedEventItems())
            OpenSchedulerEvent(id);
    });
    // Opens the whole series for each selected occurrence; plain events are skipped, and the
    // opened list makes sure several selected occurrences of one series open its editor only once.
    ConnectCommand(actEventOpenSeries, &QAction::triggered, this, [this] {
        const TDomainClass *eventClass = InfoClassNamed(QStringLiteral("TEvent"));
        QList<int> opened;
        for (int id : SelectedEventItems())
        {
            const TSchedulerItem *item = FStorage->GetSchedulerStorage()->FindItem(id);
            if (!item || !FStorage->IsOccurrence(*item))
                continue;
            const int eventID = FStorage->GetEventID(*item);
            if (opened.contains(eventID))
                continue;
            opened.append(eventID);
            TEditInfoBaseForm::OpenEditor(window(), eventClass, MinInt, eventID);
        }
    });
    ConnectCommand(actEventDelete, &QAction::triggered, this, [this] { DeleteSelectedEvents(); });

    pmContent = new QMenu(this);
    pmContent->setObjectName(QStringLiteral("pmContent"));
    for (QAction *action : {actNewEvent, actNewWholeDayEvent, actNewRecurrenceEvent, actNewTask, actNewDiary})
        pmContent->addAction(action);
    pmContent->addSeparator();
    for (QAction *action : {actToday, actGotoDate, actGotoThisDay})
        pmContent->addAction(action);
    pmEvent = new QMenu(this);
    pmEvent->setObjectName(QStringLiteral("pmEvent"));
    for (QAction *action : {actEventOpen, actEventOpenSeries, actEventDelete})
        pmEvent->addAction(action);
    // Empty scheduler space gets pmContent, a clicked item gets pmEvent.
    schMain->SetContentPopupMenu(pmContent);
    schMain->SetItemPopupMenu(pmEvent);
    // Runs before FStorage exists (the constructor makes it after CreateActions), which is why
    // UpdateActionStates tolerates a null storage.
    UpdateActionStates();
}

// Called on popup, selection change, view kind change and after every ShowDate; visibility tracks
// which edit windows are registered, enabled state tracks the selection.
void TCalendarForm::UpdateActionStates()
{
    // New records need their edit windows: until a kind has one, its command is hidden.
    const bool events = TEditInfoBaseForm::FindEditorClass(QStringLiteral("TEvent"));
    actNewEvent->setVisible(events);
    actNewWholeDayEvent->setVisible(events);
    actNewRecurrenceEvent->setVisible(events);
    actNewTask->setVisible(TEditInfoBaseForm::FindEditorClass(QStringLiteral("TTask")));
    actNewDiary->setVisible(TEditInfoBaseForm::FindEditorClass(QStringLiteral("TDiary")));
    actGotoThisDay->setVisible(GetViewKind() != TCalendarViewKind::cvkDay);
    const QList<int> selected = SelectedEventItems();
    bool anyOccurrence = false;
    // FStorage is null when this runs from CreateActions during construction; then no item counts
    // as an occurrence.
    for (int id : selected)
        if (const TSchedulerItem *item = FStorage ? FStorage->GetSchedulerStorage()->FindItem(id) : nullptr)
            anyOccurrence = anyOccurrence || FStorage->IsOccurrence(*item);
    actEventOpen->setEnabled(!selected.isEmpty() && events);
    actEventOpen->setVisible(events);
    actEventOpenSeries->setEnabled(anyOccurrence && events);
    actEventOpenSeries->setVisible(events);
    actEventDelete->setEnabled(!selected.isEmpty());
}

QList<int> TCalendarForm::SelectedEventItems() const
{
    return schMain->SelectedItemIDs();
}

// On the first show the view is reapplied with FKeepTaskPaneOfSameDays set, so
// DateNavigatorSelectionChanged does not refresh the task pane again for the days it was already
// filtered for; the rollback clears the flag afterwards.
void TCalendarForm::showEvent(QShowEvent *AEvent)
{
    TWorkPageBaseForm::showEvent(AEvent);
    if (!FFirstShown)
    {
        FFirstShown = true;
        // The days shown are those the page was made with: the task pane was filtered for them.
        const QScopedValueRollback<bool> keep(FKeepTaskPaneOfSameDays, true);
        SetViewKind(GetViewKind());
    }
    // Every show re-places the right labels, since the strip may have been resized while hidden.
    PlaceRightLabels();
}

bool TCalendarForm::eventFilter(QObject *AObject, QEvent *AEvent)
{
    if (AObject == pnlCaption && AEvent->type() == QEvent::Resize)
        PlaceRightLabels();
    return TWorkPageBaseForm::eventFilter(AObject, AEvent);
}

// -- View kinds and dates ----------------------------------------------------------------------------

TCalendarViewKind TCalendarForm::GetViewKind() const
{
    // Any scheduler view type other than Month and Week counts as the day view.
    switch (schMain->ViewType())
    {
    case TSchedulerViewType::Month:
        return TCalendarViewKind::cvkMonth;
    case TSchedulerViewType::Week:
        return TCalendarViewKind::cvkWeek;
    default:
        return TCalendarViewKind::cvkDay;
    }
}

// Keeps the selected day and changes only the kind; ShowDate then reloads and relabels.
void TCalendarForm::SetViewKind(TCalendarViewKind AKind)
{
    ShowDate(AKind, std::floor(schMain->SelStart() + 1e-9));
}

void TCalendarForm::GoToToday()
{
    ShowDate(GetViewKind(), QDateToDateTime(TClock::Today()));
}

void TCalendarForm::GoToDate()
{
    TDateTime date = std::floor(schMain->SelStart() + 1e-9);
    TCalendarViewKind kind = GetViewKind();
    // The dialog may change both the date and the kind; when it returns false nothing changes.
    if (TCalendarGotoDateForm::Execute(date, kind, this))
        ShowDate(kind, date);
}

void TCalendarForm::ShowDate(TCalendarViewKind AKind, TDateTime ADate)
{
    // Example: with the time from NextHalfHour(now) at 14:30, the day view selects date+14:30 to
    // date+15:00 (1/48 of a day is 30 minutes) and scrolls to the earlier of work start and 14:30;
    // week and month views select the whole day date to date+1.
    const TDateTime date = std::floor(ADate + 1e-9);
    const TDateTime halfHour = TDateUtils::TimeOf(TDateUtils::NextHalfHour(NowDateTime()));
    const TDateTime start = date + halfHour;
    const QDate day = ToQDate(date);
    switch (AKind)
    {
    case TCalendarViewKind::cvkWeek:
        schMain->ShowWeek(day);
        schMain->SelectTime(date, date + 1);
        break;
    case TCalendarViewKind::cvkMonth:
        schMain->ShowMonth(day);
        schMain->SelectTime(date, date + 1);
        break;
    default:
        schMain->ShowDay(day);
        schMain->SelectTime(start, start + 1.0 / 48);
        schMain->ScrollToTime(qMin(schMain->WorkStart(), halfHour));
        break;
    }
    // Loads the storage for the days now shown and updates the range labels and task pane, then
    // the caption and actions follow the new selection.
    DateNavigatorSelectionChanged(schMain->FirstVisibleDay(), schMain->LastVisibleDay());
    UpdateDateCaption();
    UpdateActionStates();
}

void TCalendarForm::GetSelectedDaysRange(TDateTime &AFirst, TDateTime &ALast) const
{
    AFirst = ToDateTime(schMain->FirstVisibleDay());
    ALast = ToDateTime(schMain->LastVisibleDay());
}

// Reached both from ShowDate and from the scheduler's VisibleRangeChanged signal.
void TCalendarForm::DateNavigatorSelectionChanged(const QDate &AFirst, const QDate &ALast)
{
    FStorage->LoadRange(ToDateTime(AFirst), ToDateTime(ALast));
    UpdateDateRangeLabels(ToDateTime(AFirst), ToDateTime(ALast));
    // Only the day view's caption changes with the shown range here; other views update it through
    // TimeSelectionChanged and ShowDate.
    if (GetViewKind() == TCalendarViewKind::cvkDay)
        UpdateDateCaption();
    if (IsOptionsLoaded())
    {
        const TCalendarTaskPaneViewKind kind =
            TFileOptions::GetInstance()->GetGeneralFileOptions()->CalendarTaskPaneViewKind();
        // FTaskPaneDays holds the range of the last refresh; the pane is skipped only when the
        // keep flag is set and the range is unchanged.
        const bool sameDays = AFirst == FTaskPaneDays.first && ALast == FTaskPaneDays.second;
        // Only the two "of selected days" pane kinds depend on the shown days; other kinds are not
        // refreshed on navigation.
        if ((kind == TCalendarTaskPaneViewKind::ctpvkTasksOfSelectedDays ||
             kind == TCalendarTaskPaneViewKind::ctpvkCompletedTasksOfSelectedDays) &&
            !(FKeepTaskPaneOfSameDays && sameDays))
        {
            RefreshTaskPane();
            FTaskPaneDays = {AFirst, ALast};
        }
    }
}

void TCalendarForm::NotifyViewKindListeners()
{
    const TCalendarViewKind kind = GetViewKind();
    // A copy of the list is iterated, so a listener may add or remove listeners while being
    // notified.
    for (ICalendarViewKindListener *listener : QList<ICalendarViewKindListener *>(FViewListeners))
        listener->ViewKindChanged(kind);
    UpdateActionStates();
}

void TCalendarForm::AddViewListener(ICalendarViewKindListener *AListener)
{
    // Duplicates are refused by assertion, and RemoveViewListener removes every occurrence of the
    // pointer.
    KQ_ASSERT(!FViewListeners.contains(AListener));
    FViewListeners.append(AListener);
}

void TCalendarForm::RemoveViewListener(ICalendarViewKindListener *AListener)
{
    FViewListeners.removeAll(AListener);
}

void TCalendarForm::UpdateTaskPaneVisibility()
{
    const bool show =
        FTaskPane && IsOptionsLoaded() && TFileOptions::GetInstance()->GetGeneralFileOptions()->ShowCalendarTaskPane();
    schMain->SetControlBoxVisible(show);
}

void TCalendarForm::RefreshTaskPane()
{
    if (FTaskPane)
        FTaskPane->Refresh();
}

void TCalendarForm::RefreshPage()
{
    TWorkPageBaseForm::RefreshPage();
    // What changed while the page was away (a holiday import writes no notifications) shows only
    // after the shown months are read again.
    FStorage->Reload(ToDateTime(schMain->FirstVisibleDay()), ToDateTime(schMain->LastVisibleDay()));
    // Reselects the same day through ShowDate so the caption, labels and actions match the
    // reloaded data.
    SetViewKind(GetViewKind());
    RefreshTaskPane();
}

// Does nothing without loaded file options; otherwise saves them on every call, which the
// destructor relies on.
void TCalendarForm::StoreViewKind()
{
    if (!IsOptionsLoaded())
        return;
    TFileOptions::GetInstance()->GetGeneralFileOptions()->SetCalendarViewKind(GetViewKind());
    TFileOptions::GetInstance()->Save();
}

void TCalendarForm::ApplyCalendarOptions()
{
    // The scheduler takes the first day of week, work days and work hours from the program
    // options; the day view's scroll position in ShowDate uses this work start.
    TOptions *options = TOptions::GetInstance();
    schMain->SetFirstDayOfWeek(options->GetFirstDayOfWeek());
    schMain->SetWorkDays(options->GetWorkdays());
    schMain->SetWorkTime(options->GetWorkStart(), options->GetWorkFinish());
}

void TCalendarForm::OptionsChanged(quint8 AChangedBits)
{
    // Only changes flagged with ocbCalendar are handled; other option changes leave the page as it
    // is.
    if (!(AChangedBits & ocbCalendar))
        return;
    TCommandGuard::Run(
        [this] {
            ApplyCalendarOptions();
            UpdateDateCaption();
            UpdateDateRangeLabels(ToDateTime(schMain->FirstVisibleDay()), ToDateTime(schMain->LastVisibleDay()));
            // Redraws the same day so the new first day of week and work hours take effect on the
            // shown range.
            SetViewKind(GetViewKind());
        },
        this);
}

// -- Caption labels ------------------------------------------------------------------------------------

void TCalendarForm::UpdateDateCaption()
{
    // The captions describe the day the selection starts in, floored as in ToQDate.
    const TDateTime date = std::floor(schMain->SelStart() + 1e-9);
    lblDateCaption->setText(TQvCalendarUtils::GetDateCaption(date));
    lblDateCaption->adjustSize();
    lblWeekAndDay->setText(TQvCalendarUtils::GetWeekAndDayText(date));
    lblWeekAndDay->adjustSize();
}

void TCalendarForm::UpdateDateRangeLabels(TDateTime AFirst, TDateTime ALast)
{
    // One day gives a single date; otherwise "first 至 last" in the given format.
    const auto rangeText = [](const auto &AFormat, TDateTime AFrom, TDateTime ATo) {
        const QString first = AFormat(AFrom);
        if (TDateUtils::SameDate(AFrom, ATo))
            return first;
        return QStringLiteral("%1 至 %2").arg(first, AFormat(ATo));
    };
    TCalendarMgr *manager = TCalendarMgr::GetInstance(false);
    TCalendar *gregorian = manager ? manager->GetDefaultCalendar() : nullptr;
    const TCalendarArithmetic *defaultArithmetic = gregorian ? gregorian->GetArithmetic() : nullptr;
    const auto gregorianText = [defaultArithmetic](TDateTime ADate) {
        // Without a calendar manager or default calendar the locale's short date format is used.
        return defaultArithmetic ? defaultArithmetic->FormatDate(ADate)
                                 : TCalendarUtils::Locale().toString(DateTimeToQDate(ADate), QLocale::ShortFormat);
    };
    lblDateRange->setText(rangeText(gregorianText, AFirst, ALast));
    TCalendar *spare = manager ? manager->GetSpareCalendarFromOptions() : nullptr;
    const TCalendarArithmetic *spareArithmetic = spare ? spare->GetArithmetic() : nullptr;
    // The spare calendar line shows only when both ends of the range fall inside that calendar's
    // supported range; otherwise it is cleared and hidden.
    if (spareArithmetic && spareArithmetic->IsDateInRange(AFirst) && spareArithmetic->IsDateInRange(ALast))
    {
        const auto spareText = [spareArithmetic](TDateTime ADate) { return spareArithmetic->FormatDate(ADate); };
        lblSpareDateRange->setText(spareArithmetic->PrefixWithName(rangeText(spareText, AFirst, ALast)));
        lblSpareDateRange->show();
    }
    else
    {
        lblSpareDateRange->clear();
        lblSpareDateRange->hide();
    }
    PlaceRightLabels();
}

// Both range labels are right-aligned 8 pixels from the strip's right edge.
void TCalendarForm::PlaceRightLabels()
{
    lblDateRange->adjustSize();
    lblSpareDateRange->adjustSize();
    const int right = pnlCaption->width() - 8;
    // isVisibleTo(pnlCaption) checks the label's own visibility, so the layout is right even
    // before the page is shown.
    if (lblSpareDateRange->isVisibleTo(pnlCaption))
    {
        lblDateRange->move(right - lblDateRange->width(), lblDateCaption->y());
        lblSpareDateRange->move(right - lblSpareDateRange->width(), CaptionHeight / 2);
    }
    else
        lblDateRange->move(right - lblDateRange->width(), (CaptionHeight - lblDateRange->height()) / 2);
}

// -- New records -----------------------------------------------------------------------------------------

void TCalendarForm::NewEvent()
{
    OpenNewEventEditor(nekPlain);
}

void TCalendarForm::NewWholeDayEvent()
{
    OpenNewEventEditor(nekWholeDay);
}

void TCalendarForm::NewRecurrenceEvent()
{
    OpenNewEventEditor(nekRecurring);
}

void TCalendarForm::NewTask()
{
    OpenNewInfoEditor(QStringLiteral("TTask"), [this](TInfoObject *AInfo) { InitNewTask(AInfo); });
}

void TCalendarForm::NewDiary()
{
    OpenNewInfoEditor(QStringLiteral("TDiary"), [this](TInfoObject *AInfo) { InitNewDiary(AInfo); });
}

void TCalendarForm::OpenNewEventEditor(TNewEventKind AKind)
{
    // The kind must be stored first: InitNewEvent reads FNewEventKind later, from inside the
    // editor's init callback.
    FNewEventKind = AKind;
    OpenNewInfoEditor(QStringLiteral("TEvent"), [this](TInfoObject *AInfo) { InitNewEvent(AInfo); });
}

void TCalendarForm::OpenNewInfoEditor(const QString &AClassName, const std::function<void(TInfoObject *)> &AInit)
{
    const TDomainClass *infoClass = InfoClassNamed(AClassName);
    // Returns silently when the class or its edit window is not registered.
    if (!infoClass || !TEditInfoBaseForm::FindEditorClass(AClassName))
        return;
    const int typeID = static_cast<const TInfoObjectClass *>(infoClass)->GetInfoTypeID();
    // New records are placed in the root folder of their info type.
    const int rootFolder = TInfoTypeMgr::GetInstance()->GetRootFolderID(typeID);
    TEditInfoBaseForm::OpenNewInfoEditor(window(), infoClass, AInit, rootFolder);
}

void TCalendarForm::InitNewEvent(TInfoObject *AEvent)
{
    auto *event = dynamic_cast<Qv::TEvent *>(AEvent);
    KQ_ASSERT(event);
    const TDateTime selStart = schMain->SelStart();
    const TDateTime selFinish = schMain->SelFinish();
    TDateTime start;
    TDateTime end;
    bool wholeDay;
    const TCalendarViewKind kind = GetViewKind();
    // Week and month views, or a whole-day request in any view, derive times from whole days; the
    // day view otherwise copies the exact time selection.
    if (kind != TCalendarViewKind::cvkDay || FNewEventKind == nekWholeDay)
    {
        // Example: a month selection from day d to d+3 gives DaysBetween 3, so a whole-day event d
        // to d+3; a single-day selection d to d+1 gives 1 and so a 30-minute event starting at the
        // time from NextHalfHour(now) on day d.
        if (DaysBetween(selStart, selFinish) > 1 || FNewEventKind == nekWholeDay)
        {
            start = TDateUtils::DateOf(selStart);
            // Whole days run to the midnight after the selection; a selection inside one day
            // (the day view) covers that day rather than none of it.
            end = TDateUtils::DateOf(selFinish);
            // A whole-day request from the day view with 14:30 to 15:00 selected: end floors to d,
            // 15:00 lies past d, so end becomes d+1.
            if (selFinish > end + 1e-9)
                end += 1;
            // An empty selection still gives at least one whole day.
            if (end < start + 1)
                end = start + 1;
            wholeDay = true;
        }
        else
        {
            start = TDateUtils::DateOf(selStart) + TDateUtils::TimeOf(TDateUtils::NextHalfHour(NowDateTime()));
            // 30.0 / 1440 is 30 minutes as a fraction of a day.
            end = start + 30.0 / 1440;
            wholeDay = false;
        }
    }
    else
    {
        start = selStart;
        end = selFinish;
        wholeDay = false;
    }
    switch (FNewEventKind)
    {
    case nekPlain:
    case nekWholeDay:
        event->SetStartTime(start);
        event->SetEndTime(end);
        event->SetWholeDayFlag(wholeDay);
        break;
    case nekRecurring:
        // The recurrence gets the start and the length in minutes: a 30-minute slot gives 30,
        // three whole days give 4320.
        TRecurrenceInfo::InitRecurrenceInfo(*event->GetRecurrenceInfo(), start,
                                            qint64(std::llround((end - start) * 1440)));
        break;
    default:
        KQ_ASSERT(false);
    }
    // Whole-day events get a reminder 1440 minutes, one day, ahead.
    if (event->GetWholeDayFlag())
        event->SetRemindBeforeMinutes(1440);
}

void TCalendarForm::InitNewTask(TInfoObject *ATask)
{
    auto *task = dynamic_cast<TTask *>(ATask);
    KQ_ASSERT(task);
    const TDateTime start = TDateUtils::DateOf(schMain->SelStart());
    // The task's end is the last day inclusive: a month selection d to d+3 ends on d+2.
    TDateTime end = TDateUtils::DateOf(schMain->SelFinish()) - 1;
    // A selection that ends inside a day (the day view) ends on that day.
    if (schMain->SelFinish() > TDateUtils::DateOf(schMain->SelFinish()) + 1e-9)
        end += 1;
    task->SetStartTime(start);
    task->SetEndTime(qMax(start, end));
}

void TCalendarForm::InitNewDiary(TInfoObject *ADiary)
{
    auto *diary = dynamic_cast<TDiary *>(ADiary);
    KQ_ASSERT(diary);
    // A new diary is dated the day the selection starts in.
    diary->SetDate(TDateUtils::DateOf(schMain->SelStart()));
}

// -- Opening and deleting --------------------------------------------------------------------------------

void TCalendarForm::OpenSchedulerEvent(int AItemID)
{
    const TSchedulerItem *item = FStorage->GetSchedulerStorage()->FindItem(AItemID);
    const TDomainClass *eventClass = InfoClassNamed(QStringLiteral("TEvent"));
    // Does nothing for an unknown item or when events have no registered edit window.
    if (!item || !eventClass || !TEditInfoBaseForm::FindEditorClass(QStringLiteral("TEvent")))
        return;
    const int eventID = FStorage->GetEventID(*item);
    if (eventID == MinInt)
        return;
    // A plain event opens directly; an occurrence first asks whether to edit this occurrence or
    // the whole series.
    if (!FStorage->IsOccurrence(*item))
    {
        TEditInfoBaseForm::OpenEditor(window(), eventClass, MinInt, eventID);
        return;
    }
    const TDateTime scheduled = FStorage->GetScheduledTime(*item);
    // The event is loaded only to show its name in the question.
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(eventID, false);
    bool thisOccurrence = true;
    if (!TQueryEditEventKindForm::Execute(event->GetDisplayName(), thisOccurrence, this))
        return;
    if (thisOccurrence)
        TEditInfoBaseForm::OpenEditorWithKey(window(), eventClass, MinInt, DateTimeToVariant(scheduled), eventID);
    else
        TEditInfoBaseForm::OpenEditor(window(), eventClass, MinInt, eventID);
}

void TCalendarForm::DeleteSelectedEvents()
{
    const QList<int> items = SelectedEventItems();
    if (items.isEmpty())
        return;
    // The guards run in reverse order of declaration, so on any exit the collected changes reach
    // the storage first, while the update is still open, and EndUpdate follows.
    FStorage->BeginUpdate();
    const auto unlock = qScopeGuard([this] { FStorage->EndUpdate(); });
    TReloadEventParas paras;
    // Whatever was done before an error still leaves the scheduler.
    const auto apply = qScopeGuard([this, &paras] { FStorage->ApplyReloadParas(paras); });
    // Cancelling the question for one recurring event skips only that item; the loop goes on with
    // the rest.
    for (int id : items)
        DeleteSchedulerEvent(id, paras);
}

void TCalendarForm::DeleteSchedulerEvent(int AItemID, TReloadEventParas &AParas)
{
    const TSchedulerItem *item = FStorage->GetSchedulerStorage()->FindItem(AItemID);
    if (!item)
        return;
    const int eventID = FStorage->GetEventID(*item);
    const TDateTime scheduled = FStorage->GetScheduledTime(*item);
    // Gone already, in this command or before it (a series in the recycle bin is not deleted twice).
    if (eventID == MinInt || AParas.IsDeletedEvent(eventID))
        return;
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(eventID, true);
    // New or already deleted events are left alone.
    if (event->IsNew() || event->GetDeletedFlag())
        return;
    // Non-recurring events are deleted without a question.
    if (!event->IsRecurring())
    {
        event->Delete();
        AParas.AddDeletedEvent(eventID);
        return;
    }
    bool thisOccurrence = true;
    if (!TQueryDeleteEventKindForm::Execute(event->GetDisplayName(), thisOccurrence, this))
        return;
    if (!thisOccurrence)
    {
        event->Delete();
        AParas.AddDeletedEvent(eventID);
        return;
    }
    // If the occurrence has a special item, removing it makes the occurrence follow the series
    // again and the event is reloaded; otherwise that one occurrence is deleted from the series.
    if (event->HasSpecialItem(scheduled))
    {
        // A changed occurrence goes back to what the series says.
        event->RemoveSpecialItem(scheduled);
        event->Save();
        AParas.AddReloadEvent(eventID);
    }
    else
    {
        event->DeleteOccurrence(scheduled);
        event->Save();
        AParas.AddDeletedOccurrence(eventID, scheduled);
    }
}

void TCalendarForm::GetEditCommandStates(bool &ACanCut, bool &ACanCopy, bool &ACanPaste, bool &ACanDelete,
                                         bool &ACanSelectAll)
{
    // Only Delete is supported on this page, and only with a selection.
    ACanCut = ACanCopy = ACanPaste = ACanSelectAll = false;
    ACanDelete = !SelectedEventItems().isEmpty();
}

void TCalendarForm::DeleteSelection()
{
    DeleteSelectedEvents();
}

void TCalendarForm::SaveInplaceCaption(int AItemID, const QString &AOldCaption, const QString &ANewCaption)
{
    // Re-entrant calls while a caption is being saved are ignored; the guard below clears the flag
    // on every exit.
    if (FSavingCaption)
        return;
    FSavingCaption = true;
    const auto reset = qScopeGuard([this] { FSavingCaption = false; });
    const TSchedulerItem *item = FStorage->GetSchedulerStorage()->FindItem(AItemID);
    if (!item)
        return;
    const int eventID = FStorage->GetEventID(*item);
    const TDateTime scheduled = FStorage->GetScheduledTime(*item);
    FStorage->BeginUpdate();
    const auto unlock = qScopeGuard([this] { FStorage->EndUpdate(); });
    // When the method leaves by an exception, the scheduler item gets its old caption back.
    const TScopeFail restoreCaption([&] { FStorage->GetSchedulerStorage()->SetItemCaption(AItemID, AOldCaption); });
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(eventID, true);
    // A new event stops the save through Abort, which also restores the old caption.
    if (event->IsNew())
        Abort();
    // An occurrence stores its caption in the special item for its scheduled time, so the rest of
    // the series keeps its content.
    if (FStorage->IsOccurrence(*item))
    {
        TEventItem *special = event->GetOrCreateSpecialItem(scheduled);
        special->SetContent(ANewCaption);
        special->Validate();
    }
    else
        event->SetContent(ANewCaption);
    // The edit window validates before saving; a caption typed into the view must pass the
    // same rules (an empty content is refused).
    event->Validate();
    event->Save();
}

void RegisterCalendarFrmUnit()
{
    // Registers the page class, the calendars navigator frame and the scheduler draw extender.
    RegisterWorkPageClass(wpkCalendar, TWorkPageClass::Of<TCalendarForm>());
    RegisterNavigatorFrameClass(nkCalendars, &CreateCalendarsNavigatorFrame);
    RegisterQvCxSchedulerDrawExtenderUnit();
    // A new data file starts with the task pane's own layout.
    TViewSettingDefaultLayoutProvider::Instance()->SetTaskPaneTextFunc(
        &TCalendarTaskPaneFrame::GetDefaultGridViewSettingText);
}
