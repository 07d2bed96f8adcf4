/*
 * Builds the Today page and keeps it current. The constructor fills the caption strip with two
 * date labels and splits an unlaid-out body into an events panel and a tasks panel, each with a
 * caption panel of links; it subscribes to option changes and ends with RefreshPage once both list
 * frames exist. RefreshPage fixes the reference day, and both the labels and the lists are built
 * from it. Panels and labels are placed by hand on every resize, and the link and new-record
 * commands open editors or defer a page switch.
 */
#include "calendar-ui/today/TodayFrm.h"

#include "calendar-ui/calendar/QvCalendarUtils.h"
#include "calendar-ui/today/TodayEventViewFram.h"
#include "calendar-ui/today/TodayTaskViewFram.h"
#include "foundation/app/kqCommandGuard.h"
#include "foundation/core/kqUtils.h"
#include "foundation/ui/KqPanel.h"
#include "model/events/Event.h"
#include "model/events/EventTaskUtils.h"
#include "model/events/Task.h"
#include "model/options/FileOptions.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeRegistry.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/workpage/WorkPageShower.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// The constructor and the destructor both build the handler here, so adding and removing use the
// same form and member.
TOptionsNotificationMgr::THandler OptionsHandler(TTodayForm *AForm)
{
    return TOptionsNotificationMgr::THandler(AForm, &TTodayForm::OptionsChanged);
}

// The caption is HTML-escaped inside an anchor whose href is only "#"; the click is used through
// linkActivated, not the target. The flags let both mouse and keyboard activate the link.
QLabel *NewLink(const QString &AName, const QString &ACaption, QWidget *AParent)
{
    auto *label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(ACaption.toHtmlEscaped()), AParent);
    label->setObjectName(AName);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// The labels are reparented to the panel, so the parent given to NewLink only holds them until
// here. The stretch pushes the new-record link to the right edge, and the list link on the left is
// made bold.
TKqPanel *NewCaptionPanel(const QString &AName, QWidget *AParent, QLabel *ALink, QLabel *ANewLink)
{
    auto *panel = new TKqPanel(AParent);
    panel->setObjectName(AName);
    panel->SetOffice2003CaptionStyle(true);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(6, 3, 6, 3);
    ALink->setParent(panel);
    ANewLink->setParent(panel);
    QFont font = ALink->font();
    font.setBold(true);
    ALink->setFont(font);
    layout->addWidget(ALink);
    layout->addStretch();
    layout->addWidget(ANewLink);
    return panel;
}

// Returns null when no file options instance comes back; RebuildLists then falls back to its own
// defaults.
TGeneralFileOptions *GeneralFileOptions()
{
    TFileOptions *options = TFileOptions::GetInstance(false);
    return options ? options->GetGeneralFileOptions() : nullptr;
}
} // namespace

TTodayForm::TTodayForm(QWidget *AOwner) : TWorkPageBaseForm(AOwner)
{
    setObjectName(QStringLiteral("TodayForm"));
    SetPageCaption(QStringLiteral("今日"));
    lblDate = new QLabel(pnlCaption);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblWeekAndDay = new QLabel(pnlCaption);
    lblWeekAndDay->setObjectName(QStringLiteral("lblWeekAndDay"));
    for (QLabel *label : {lblDate, lblWeekAndDay})
    {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
    }
    // Two rows of labels: the strip takes the caption panel's whole height.
    const int captionHeight = 2 * fontMetrics().height() + 12;
    // Example: a font height of 15 gives 2 * 15 + 12 = 42 pixels, enough for PlaceLabels' rows at
    // y 4 and y 21.
    pnlCaption->setFixedHeight(captionHeight);
    pnlCaption->SetCaptionHeight(captionHeight);

    // The body has no layout of its own: PlacePanels sets the geometry of both panels from the
    // body's size.
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("pnlBody"));
    PageLayout()->addWidget(body, 1);

    pnlEvents = new QWidget(body);
    pnlEvents->setObjectName(QStringLiteral("pnlEvents"));
    lblEvents = NewLink(QStringLiteral("lblEvents"), QStringLiteral("事件"), pnlEvents);
    lblNewEvent = NewLink(QStringLiteral("lblNewEvent"), QStringLiteral("新事件"), pnlEvents);
    pnlEventsCaption = NewCaptionPanel(QStringLiteral("pnlEventsCaption"), pnlEvents, lblEvents, lblNewEvent);
    frmEvents = new TTodayEventViewFrame(pnlEvents);
    auto *eventsLayout = new QVBoxLayout(pnlEvents);
    eventsLayout->setContentsMargins(0, 0, 2, 0);
    eventsLayout->setSpacing(0);
    eventsLayout->addWidget(pnlEventsCaption);
    eventsLayout->addWidget(frmEvents, 1);

    pnlTasks = new QWidget(body);
    pnlTasks->setObjectName(QStringLiteral("pnlTasks"));
    lblTasks = NewLink(QStringLiteral("lblTasks"), QStringLiteral("任务"), pnlTasks);
    lblNewTask = NewLink(QStringLiteral("lblNewTask"), QStringLiteral("新任务"), pnlTasks);
    pnlTasksCaption = NewCaptionPanel(QStringLiteral("pnlTasksCaption"), pnlTasks, lblTasks, lblNewTask);
    frmTasks = new TTodayTaskViewFrame(pnlTasks);
    auto *tasksLayout = new QVBoxLayout(pnlTasks);
    tasksLayout->setContentsMargins(2, 0, 0, 0);
    tasksLayout->setSpacing(0);
    tasksLayout->addWidget(pnlTasksCaption);
    tasksLayout->addWidget(frmTasks, 1);

    // Each link's activation runs its command through ConnectCommand rather than calling it
    // straight from the signal.
    ConnectCommand(lblEvents, &QLabel::linkActivated, this, [this] { ShowEventList(); });
    ConnectCommand(lblTasks, &QLabel::linkActivated, this, [this] { ShowTaskList(); });
    ConnectCommand(lblNewEvent, &QLabel::linkActivated, this, [this] { NewEvent(); });
    ConnectCommand(lblNewTask, &QLabel::linkActivated, this, [this] { NewTask(); });

    // The flag records that a handler was added, so the destructor removes one only in that case.
    if (TOptionsNotificationMgr *mgr = TOptionsNotificationMgr::GetInstance())
    {
        mgr->AddOptionsChangedHandler(OptionsHandler(this));
        FOptionsSubscribed = true;
    }
    RefreshPage();
}

TTodayForm::~TTodayForm()
{
    if (FOptionsSubscribed)
        if (TOptionsNotificationMgr *mgr = TOptionsNotificationMgr::GetInstance(false))
            mgr->RemoveOptionsChangedHandler(OptionsHandler(this));
}

// Only the date part of the current time is kept, so both lists and the labels count from midnight
// of today.
void TTodayForm::RefreshPage()
{
    FReferenceDay = TDateUtils::DateOf(NowDateTime());
    RefreshLabels();
    RebuildLists();
}

void TTodayForm::RefreshLabels()
{
    lblDate->setText(TQvCalendarUtils::GetDateCaption(FReferenceDay));
    lblWeekAndDay->setText(TQvCalendarUtils::GetWeekAndDayText(FReferenceDay));
    lblDate->adjustSize();
    lblWeekAndDay->adjustSize();
    PlaceLabels();
}

void TTodayForm::RebuildLists()
{
    TGeneralFileOptions *options = GeneralFileOptions();
    // Without options the page shows 7 days and includes tasks that have no end time.
    const int days = options ? options->ShowDaysInToday() : 7;
    const bool noEndTime = options ? options->ShowNoEndTimeTaskInTodayTaskView() : true;
    frmEvents->LoadEvents(FReferenceDay, days);
    frmTasks->LoadTasks(FReferenceDay, days, noEndTime);
}

// The bits are tested independently: 12 (4 | 8) refreshes both the labels and the lists, and 1
// refreshes neither.
void TTodayForm::OptionsChanged(quint8 AChangedBits)
{
    if (AChangedBits & 4)
        RefreshLabels();
    if (AChangedBits & 8)
        RebuildLists();
}

void TTodayForm::PlaceLabels()
{
    // Example: a caption text 80 wide and a line height of 15 put both labels at x 88, at y 4 and
    // y 4 + 15 + 2 = 21.
    const int left = GetCaptionTextWidth() + 8;
    const int lineHeight = fontMetrics().height();
    lblDate->move(left, 4);
    lblWeekAndDay->move(left, 4 + lineHeight + 2);
}

void TTodayForm::PlacePanels()
{
    QWidget *body = pnlEvents->parentWidget();
    const int width = body->width();
    // Integer division leaves the remainder to the tasks panel: a width of 999 gives events 599
    // and tasks 400.
    const int eventsWidth = width * 3 / 5;
    pnlEvents->setGeometry(0, 0, eventsWidth, body->height());
    pnlTasks->setGeometry(eventsWidth, 0, width - eventsWidth, body->height());
}

void TTodayForm::resizeEvent(QResizeEvent *AEvent)
{
    TWorkPageBaseForm::resizeEvent(AEvent);
    // The body's own size follows in the same layout pass.
    QTimer::singleShot(0, this, [this] {
        PlacePanels();
        PlaceLabels();
    });
    PlacePanels();
    PlaceLabels();
}

void TTodayForm::ShowInfoList(const QString &AClassName)
{
    // The cast assumes the class found under this name is an info object class; an unknown name
    // returns without doing anything.
    const auto *infoClass = static_cast<const TInfoObjectClass *>(FindInfoClassByName(AClassName));
    if (!infoClass)
        return;
    const int typeID = infoClass->GetInfoTypeID();
    // The main window switches pages after this click has been handled: this page goes with it.
    QTimer::singleShot(0, qApp, [typeID] {
        TCommandGuard::Run([typeID] {
            if (IWorkPageShower *shower = GetWorkPageShower())
                shower->ShowWorkPage(wpkInfo, typeID);
        });
    });
}

void TTodayForm::ShowEventList()
{
    ShowInfoList(QStringLiteral("TEvent"));
}

void TTodayForm::ShowTaskList()
{
    ShowInfoList(QStringLiteral("TTask"));
}

void TTodayForm::NewEvent()
{
    // Opens a blank event editor with no initializer.
    TEditInfoBaseForm::OpenNewInfoEditor(qApp, Qv::TEvent::ClassInfo(), {}, MinInt);
}

void TTodayForm::NewWholeDayEvent()
{
    const TDateTime day = FReferenceDay;
    TEditInfoBaseForm::OpenNewInfoEditor(
        qApp, Qv::TEvent::ClassInfo(),
        [day](TInfoObject *AInfo) {
            auto *event = dynamic_cast<Qv::TEvent *>(AInfo);
            KQ_ASSERT(event != nullptr);
            event->SetStartTime(day);
            event->SetEndTime(day + 1);
            event->SetWholeDayFlag(true);
            event->SetRemindBeforeMinutes(1440);
        },
        MinInt);
}

void TTodayForm::NewRecurrenceEvent()
{
    TEditInfoBaseForm::OpenNewInfoEditor(
        qApp, Qv::TEvent::ClassInfo(),
        [](TInfoObject *AInfo) {
            auto *event = dynamic_cast<Qv::TEvent *>(AInfo);
            KQ_ASSERT(event != nullptr);
            TRecurrenceInfo::InitRecurrenceInfo(
                *event->GetRecurrenceInfo(), event->GetStartTime(),
                TEventTaskUtils::GetDurationMinutes(event->GetStartTime(), event->GetEndTime()));
        },
        MinInt);
}

void TTodayForm::NewTask()
{
    const TDateTime day = FReferenceDay;
    TEditInfoBaseForm::OpenNewInfoEditor(
        qApp, TTask::ClassInfo(),
        [day](TInfoObject *AInfo) {
            auto *task = dynamic_cast<TTask *>(AInfo);
            KQ_ASSERT(task != nullptr);
            task->SetStartTime(day);
            task->SetEndTime(day);
        },
        MinInt);
}

void TTodayForm::NewDiary()
{
    const TDomainClass *diary = FindInfoClassByName(QStringLiteral("TDiary"));
    // Does nothing unless both the diary class and an editor class for it are registered.
    if (diary && TEditInfoBaseForm::FindEditorClass(QStringLiteral("TDiary")))
        TEditInfoBaseForm::OpenNewInfoEditor(qApp, diary, {}, MinInt);
}

void RegisterTodayFrmUnit()
{
    // Registers the form under the Today page kind.
    RegisterWorkPageClass(wpkToday, TWorkPageClass::Of<TTodayForm>());
}
