#pragma once

#include "shell/mainwindow/CalendarViewIntf.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class QToolBar;
class QWidget;
class TWorkPageBaseForm;

// The main window's calendar commands: the view kinds day, week and month, today, go to date, the
// task pane and its view kinds, and the quick-new commands of the calendar and Today pages. The
// actions belong to the main window (they carry its object names); they show only on the pages
// that offer them, and the new-record ones only when the edit window of their kind exists.
class TCalendarCommands : public QObject, public ICalendarViewKindListener
{
    Q_OBJECT
public:
    // ACurrentPage answers the page shown now (nullptr when none).
    TCalendarCommands(QWidget *AOwner, std::function<TWorkPageBaseForm *()> ACurrentPage);
    ~TCalendarCommands() override;

    // The View menu gets the view kinds and the task-pane items, the Action menu today, go to date
    // and the quick-new items, the toolbar today and the view kinds (before ABefore).
    void AddToMenus(QMenu *AViewMenu, QMenu *AActionMenu, QToolBar *AToolbar, QAction *ABefore);
    // Shows the commands the current page supports and checks the per-file options.
    void UpdateForPage();
    // A new page: a calendar page gets this as its view-kind listener.
    void PageCreated(TWorkPageBaseForm *APage);

    // ICalendarViewKindListener: checks the view command of the kind.
    void ViewKindChanged(TCalendarViewKind AKind) override;

    QAction *actViewCalendarDay;
    QAction *actViewCalendarWeek;
    QAction *actViewCalendarMonth;
    QAction *actViewCalendarTaskPane;
    QMenu *mnuViewCalendarTaskPaneView = nullptr;
    QAction *actViewCalendarTaskPaneViewAll;
    QAction *actViewCalendarTaskPaneViewToday;
    QAction *actViewCalendarTaskPaneViewSelectedDays;
    QAction *actViewCalendarTaskPaneViewNext7Days;
    QAction *actViewCalendarTaskPaneViewOverdue;
    QAction *actViewCalendarTaskPaneViewCompletedTasksOfSelectedDays;
    QAction *actViewCalendarTaskPaneViewIncludeNoEndTimeTasks;
    QAction *actActionCalendarToday;
    QAction *actActionCalendarGotoDate;
    QAction *actCalendarViewActionNewEvent;
    QAction *actCalendarViewActionNewWholeDayEvent;
    QAction *actCalendarViewActionNewRecurrenceEvent;
    QAction *actCalendarViewActionNewTask;
    QAction *actCalendarViewActionNewDiary;

private:
    QAction *Make(const QString &AName, const QString &ACaption, const QString &AHint = {});
    // The calendar page shown; raises when another page is shown (a command of the calendar
    // reached some other page).
    ICalendarPage *CalendarPage() const;
    ICalendarViewAction *ViewActionPage() const;
    void SetTaskPaneViewKind(int AKind);
    void SaveFileOptions();

    QWidget *FOwner;
    std::function<TWorkPageBaseForm *()> FCurrentPage;
    QActionGroup *FViewKinds;
    QActionGroup *FTaskPaneKinds;
    QList<QAction *> FTaskPaneKindActions;
    QList<QAction *> FCalendarOnly;
    QList<QPointer<QMenu>> FCalendarMenus;
    QAction *FSeparator = nullptr;
};
