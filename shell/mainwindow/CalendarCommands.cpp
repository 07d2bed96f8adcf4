/*
 * Creates and synchronizes the main window's calendar commands. The constructor makes every
 * QAction, owned by and added to the owner widget, and groups the view kinds and task-pane kinds
 * into exclusive action groups. Each command's lambda looks up the current page through
 * FCurrentPage only when triggered. AddToMenus places the same actions into menus and the toolbar,
 * and UpdateForPage, rerun whenever those menus open, hides commands the current page cannot serve
 * and copies per-file options into check marks. Calendar pages report view-kind changes back
 * through ViewKindChanged once PageCreated has registered this object.
 */
#include "shell/mainwindow/CalendarCommands.h"

#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/workpage/WorkPageBaseFrm.h"
#include "foundation/app/kqCommandGuard.h"
#include "model/options/FileOptions.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

namespace
{
bool FileOptionsLoaded()
{
    // Passing false lets the call return null, which happens when no file options exist. The
    // result is true only for an existing, loaded instance.
    TFileOptions *options = TFileOptions::GetInstance(false);
    return options && options->IsLoaded();
}

bool EditorExists(const char *AClassName)
{
    // The edit-window registry is keyed by class name; a null result means no edit window of that
    // kind exists.
    return TEditInfoBaseForm::FindEditorClass(QString::fromLatin1(AClassName)) != nullptr;
}
} // namespace

TCalendarCommands::TCalendarCommands(QWidget *AOwner, std::function<TWorkPageBaseForm *()> ACurrentPage)
    : QObject(AOwner), FOwner(AOwner), FCurrentPage(std::move(ACurrentPage))
{
    actViewCalendarDay = Make(QStringLiteral("actViewCalendarDay"), QStringLiteral("天"), QStringLiteral("按天显示"));
    actViewCalendarWeek = Make(QStringLiteral("actViewCalendarWeek"), QStringLiteral("周"), QStringLiteral("按周显示"));
    actViewCalendarMonth =
        Make(QStringLiteral("actViewCalendarMonth"), QStringLiteral("月"), QStringLiteral("按月显示"));
    // A QActionGroup is exclusive by default, so checking one view kind unchecks the other two.
    FViewKinds = new QActionGroup(this);
    const QList<QPair<QAction *, TCalendarViewKind>> kinds = {{actViewCalendarDay, TCalendarViewKind::cvkDay},
                                                              {actViewCalendarWeek, TCalendarViewKind::cvkWeek},
                                                              {actViewCalendarMonth, TCalendarViewKind::cvkMonth}};
    for (const auto &[action, kind] : kinds)
    {
        action->setCheckable(true);
        FViewKinds->addAction(action);
        // The init-capture copies kind, because a structured binding cannot be captured directly
        // before C++20. CalendarPage throws if the shown page is not a calendar page.
        ConnectCommand(action, &QAction::triggered, this, [this, kind = kind] { CalendarPage()->SetViewKind(kind); });
    }

    actViewCalendarTaskPane = Make(QStringLiteral("actViewCalendarTaskPane"), QStringLiteral("任务板"));
    actViewCalendarTaskPane->setCheckable(true);
    // Flips the stored option instead of reading the action's checked state. After saving and
    // updating the pane, UpdateForPage resets the check mark from the option.
    ConnectCommand(actViewCalendarTaskPane, &QAction::triggered, this, [this] {
        TGeneralFileOptions *options = TFileOptions::GetInstance()->GetGeneralFileOptions();
        options->SetShowCalendarTaskPane(!options->ShowCalendarTaskPane());
        SaveFileOptions();
        CalendarPage()->UpdateTaskPaneVisibility();
        UpdateForPage();
    });
    actViewCalendarTaskPaneViewAll = Make(QStringLiteral("actViewCalendarTaskPaneViewAll"), QStringLiteral("全部任务"));
    actViewCalendarTaskPaneViewToday =
        Make(QStringLiteral("actViewCalendarTaskPaneViewToday"), QStringLiteral("今日任务"));
    actViewCalendarTaskPaneViewSelectedDays =
        Make(QStringLiteral("actViewCalendarTaskPaneViewSelectedDays"), QStringLiteral("所选日期当前任务"));
    actViewCalendarTaskPaneViewNext7Days =
        Make(QStringLiteral("actViewCalendarTaskPaneViewNext7Days"), QStringLiteral("随后7天任务"));
    actViewCalendarTaskPaneViewOverdue =
        Make(QStringLiteral("actViewCalendarTaskPaneViewOverdue"), QStringLiteral("过期任务"));
    actViewCalendarTaskPaneViewCompletedTasksOfSelectedDays =
        Make(QStringLiteral("actViewCalendarTaskPaneViewCompletedTasksOfSelectedDays"),
             QStringLiteral("所选日期内已完成任务"));
    // The order is the mapping: each action's index is the integer value of
    // TCalendarTaskPaneViewKind. It is stored as the action's data, passed to SetTaskPaneViewKind
    // and used by UpdateForPage to check the action, so reordering changes which filter each
    // command selects.
    FTaskPaneKindActions = {
        actViewCalendarTaskPaneViewAll,          actViewCalendarTaskPaneViewToday,
        actViewCalendarTaskPaneViewSelectedDays, actViewCalendarTaskPaneViewNext7Days,
        actViewCalendarTaskPaneViewOverdue,      actViewCalendarTaskPaneViewCompletedTasksOfSelectedDays};
    FTaskPaneKinds = new QActionGroup(this);
    for (int tag = 0; tag < FTaskPaneKindActions.size(); ++tag)
    {
        QAction *action = FTaskPaneKindActions.at(tag);
        action->setCheckable(true);
        action->setData(tag);
        FTaskPaneKinds->addAction(action);
        ConnectCommand(action, &QAction::triggered, this, [this, tag] { SetTaskPaneViewKind(tag); });
    }
    actViewCalendarTaskPaneViewIncludeNoEndTimeTasks = Make(
        QStringLiteral("actViewCalendarTaskPaneViewIncludeNoEndTimeTasks"), QStringLiteral("包括不带到期时间的任务"));
    actViewCalendarTaskPaneViewIncludeNoEndTimeTasks->setCheckable(true);
    // Follows the same pattern as the task-pane toggle, but only reapplies the pane's filter.
    ConnectCommand(actViewCalendarTaskPaneViewIncludeNoEndTimeTasks, &QAction::triggered, this, [this] {
        TGeneralFileOptions *options = TFileOptions::GetInstance()->GetGeneralFileOptions();
        options->SetShowNoEndTimeTaskInCalendarTaskPane(!options->ShowNoEndTimeTaskInCalendarTaskPane());
        SaveFileOptions();
        CalendarPage()->RefreshTaskPane();
        UpdateForPage();
    });

    actActionCalendarToday =
        Make(QStringLiteral("actActionCalendarToday"), QStringLiteral("今日"), QStringLiteral("转到今日"));
    actActionCalendarGotoDate = Make(QStringLiteral("actActionCalendarGotoDate"), QStringLiteral("转到日期..."));
    ConnectCommand(actActionCalendarToday, &QAction::triggered, this, [this] { CalendarPage()->GoToToday(); });
    ConnectCommand(actActionCalendarGotoDate, &QAction::triggered, this, [this] { CalendarPage()->GoToDate(); });

    actCalendarViewActionNewEvent = Make(QStringLiteral("actCalendarViewActionNewEvent"), QStringLiteral("新事件"));
    actCalendarViewActionNewWholeDayEvent =
        Make(QStringLiteral("actCalendarViewActionNewWholeDayEvent"), QStringLiteral("新全天事件"));
    actCalendarViewActionNewRecurrenceEvent =
        Make(QStringLiteral("actCalendarViewActionNewRecurrenceEvent"), QStringLiteral("新定期事件"));
    actCalendarViewActionNewTask = Make(QStringLiteral("actCalendarViewActionNewTask"), QStringLiteral("新任务"));
    actCalendarViewActionNewDiary = Make(QStringLiteral("actCalendarViewActionNewDiary"), QStringLiteral("新日记"));
    // These go to any page that implements ICalendarViewAction, such as the Today page, not only
    // to calendar pages.
    ConnectCommand(actCalendarViewActionNewEvent, &QAction::triggered, this, [this] { ViewActionPage()->NewEvent(); });
    ConnectCommand(actCalendarViewActionNewWholeDayEvent, &QAction::triggered, this,
                   [this] { ViewActionPage()->NewWholeDayEvent(); });
    ConnectCommand(actCalendarViewActionNewRecurrenceEvent, &QAction::triggered, this,
                   [this] { ViewActionPage()->NewRecurrenceEvent(); });
    ConnectCommand(actCalendarViewActionNewTask, &QAction::triggered, this, [this] { ViewActionPage()->NewTask(); });
    ConnectCommand(actCalendarViewActionNewDiary, &QAction::triggered, this, [this] { ViewActionPage()->NewDiary(); });

    // Only shown on calendar pages. The task-pane kind actions are not listed here; they are
    // hidden through their submenu in FCalendarMenus, once AddToMenus has built it.
    FCalendarOnly = {actViewCalendarDay,      actViewCalendarWeek,    actViewCalendarMonth,
                     actViewCalendarTaskPane, actActionCalendarToday, actActionCalendarGotoDate};
    // First sync. No menus exist yet, so only action visibility and check marks are set.
    UpdateForPage();
}

TCalendarCommands::~TCalendarCommands() = default;

QAction *TCalendarCommands::Make(const QString &AName, const QString &ACaption, const QString &AHint)
{
    // Added to the owner widget as well, so the actions belong to the main window even outside a
    // menu. An empty hint sets no tooltip and no status tip.
    auto *action = new QAction(ACaption, FOwner);
    action->setObjectName(AName);
    if (!AHint.isEmpty())
    {
        action->setToolTip(AHint);
        action->setStatusTip(AHint);
    }
    FOwner->addAction(action);
    return action;
}

void TCalendarCommands::AddToMenus(QMenu *AViewMenu, QMenu *AActionMenu, QToolBar *AToolbar, QAction *ABefore)
{
    if (AViewMenu)
    {
        // Each target is optional; a null menu or toolbar is skipped.
        FSeparator = AViewMenu->addSeparator();
        AViewMenu->addAction(actViewCalendarDay);
        AViewMenu->addAction(actViewCalendarWeek);
        AViewMenu->addAction(actViewCalendarMonth);
        AViewMenu->addSeparator();
        AViewMenu->addAction(actViewCalendarTaskPane);
        mnuViewCalendarTaskPaneView = AViewMenu->addMenu(QStringLiteral("任务板视图"));
        mnuViewCalendarTaskPaneView->setObjectName(QStringLiteral("actViewCalendarTaskPaneView"));
        for (QAction *action : std::as_const(FTaskPaneKindActions))
            mnuViewCalendarTaskPaneView->addAction(action);
        mnuViewCalendarTaskPaneView->addSeparator();
        mnuViewCalendarTaskPaneView->addAction(actViewCalendarTaskPaneViewIncludeNoEndTimeTasks);
        // Held as a QPointer, so UpdateForPage skips the submenu once it has been destroyed.
        FCalendarMenus.append(mnuViewCalendarTaskPaneView);
        // Visibility and checks are recomputed each time the menu opens, since the shown page may
        // have changed.
        connect(AViewMenu, &QMenu::aboutToShow, this, [this] { UpdateForPage(); });
    }
    if (AActionMenu)
    {
        AActionMenu->addSeparator();
        AActionMenu->addAction(actActionCalendarToday);
        AActionMenu->addAction(actActionCalendarGotoDate);
        AActionMenu->addSeparator();
        for (QAction *action :
             {actCalendarViewActionNewEvent, actCalendarViewActionNewWholeDayEvent,
              actCalendarViewActionNewRecurrenceEvent, actCalendarViewActionNewTask, actCalendarViewActionNewDiary})
            AActionMenu->addAction(action);
        connect(AActionMenu, &QMenu::aboutToShow, this, [this] { UpdateForPage(); });
    }
    if (AToolbar)
    {
        // Each insertion goes before ABefore, so the four actions keep this order, followed by one
        // separator.
        for (QAction *action : {actActionCalendarToday, actViewCalendarDay, actViewCalendarWeek, actViewCalendarMonth})
            AToolbar->insertAction(ABefore, action);
        AToolbar->insertSeparator(ABefore);
    }
    UpdateForPage();
}

void TCalendarCommands::UpdateForPage()
{
    TWorkPageBaseForm *page = FCurrentPage ? FCurrentPage() : nullptr;
    // A calendar page must both declare support and implement ICalendarPage. The quick-new
    // commands below need only ICalendarViewAction.
    const bool calendar = page && page->SupportsCalendarActions() && dynamic_cast<ICalendarPage *>(page);
    for (QAction *action : std::as_const(FCalendarOnly))
        action->setVisible(calendar);
    for (const QPointer<QMenu> &menu : std::as_const(FCalendarMenus))
        if (menu)
            menu->menuAction()->setVisible(calendar);
    const bool viewActions = page && dynamic_cast<ICalendarViewAction *>(page);
    // A new record needs its edit window; until one exists the command is hidden, not dead.
    actCalendarViewActionNewEvent->setVisible(viewActions && EditorExists("TEvent"));
    actCalendarViewActionNewWholeDayEvent->setVisible(viewActions && EditorExists("TEvent"));
    actCalendarViewActionNewRecurrenceEvent->setVisible(viewActions && EditorExists("TEvent"));
    actCalendarViewActionNewTask->setVisible(viewActions && EditorExists("TTask"));
    actCalendarViewActionNewDiary->setVisible(viewActions && EditorExists("TDiary"));
    // With no calendar page or no loaded file options, the check marks keep their previous state.
    if (!calendar || !FileOptionsLoaded())
        return;
    TGeneralFileOptions *options = TFileOptions::GetInstance()->GetGeneralFileOptions();
    actViewCalendarTaskPane->setChecked(options->ShowCalendarTaskPane());
    const int kind = int(options->CalendarTaskPaneViewKind());
    // An option value outside 0–5 leaves the group's current check unchanged.
    if (kind >= 0 && kind < FTaskPaneKindActions.size())
        FTaskPaneKindActions.at(kind)->setChecked(true);
    actViewCalendarTaskPaneViewIncludeNoEndTimeTasks->setChecked(options->ShowNoEndTimeTaskInCalendarTaskPane());
    // The cast cannot fail here, because calendar was true.
    ViewKindChanged(dynamic_cast<ICalendarPage *>(page)->GetViewKind());
}

void TCalendarCommands::PageCreated(TWorkPageBaseForm *APage)
{
    // Pages that are not calendar pages are ignored. Registering the same listener twice fails the
    // page's assertion, so this must run once per page.
    if (auto *calendar = dynamic_cast<ICalendarPage *>(APage))
    {
        calendar->AddViewListener(this);
        ViewKindChanged(calendar->GetViewKind());
    }
}

void TCalendarCommands::ViewKindChanged(TCalendarViewKind AKind)
{
    // An unknown kind fails the assertion and changes no check mark.
    switch (AKind)
    {
    case TCalendarViewKind::cvkDay:
        actViewCalendarDay->setChecked(true);
        break;
    case TCalendarViewKind::cvkWeek:
        actViewCalendarWeek->setChecked(true);
        break;
    case TCalendarViewKind::cvkMonth:
        actViewCalendarMonth->setChecked(true);
        break;
    default:
        KQ_ASSERT(false);
    }
}

ICalendarPage *TCalendarCommands::CalendarPage() const
{
    // Throws when no page is shown or when the page is not a calendar page. Only the command
    // lambdas call it.
    TWorkPageBaseForm *page = FCurrentPage ? FCurrentPage() : nullptr;
    auto *calendar = dynamic_cast<ICalendarPage *>(page);
    if (!calendar)
        throw Exception(QStringLiteral("无效的类型转换。"));
    return calendar;
}

ICalendarViewAction *TCalendarCommands::ViewActionPage() const
{
    TWorkPageBaseForm *page = FCurrentPage ? FCurrentPage() : nullptr;
    auto *actions = dynamic_cast<ICalendarViewAction *>(page);
    if (!actions)
        throw Exception(QStringLiteral("无效的类型转换。"));
    return actions;
}

void TCalendarCommands::SetTaskPaneViewKind(int AKind)
{
    TGeneralFileOptions *options = TFileOptions::GetInstance()->GetGeneralFileOptions();
    // The int is cast to the enum unchecked; it comes from the tags 0–5 set in the constructor.
    // The group has already checked the triggered action, so UpdateForPage is not needed.
    options->SetCalendarTaskPaneViewKind(TCalendarTaskPaneViewKind(AKind));
    SaveFileOptions();
    CalendarPage()->RefreshTaskPane();
}

void TCalendarCommands::SaveFileOptions()
{
    TFileOptions::GetInstance()->Save();
}
