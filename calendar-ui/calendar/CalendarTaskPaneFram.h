#pragma once

#include "model/options/FileOptions.h"
#include "platform/system/SysUtils.h"

#include <QFrame>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class ICalendarViewAction;
class TGridView;
class TInfoViewController;
class TInfoViewDataSet;
class TTaskViewEventHandler;

// The task list beside the calendar ("任务板"): the tasks of all folders, filtered by the view kind
// of the per-file options, with new, edit, delete and mark-completed.
class TCalendarTaskPaneFrame : public QFrame
{
    Q_OBJECT
public:
    // The first and last day selected in the calendar's date navigator.
    using TSelectedDaysCallback = std::function<void(TDateTime &AFirst, TDateTime &ALast)>;

    TCalendarTaskPaneFrame(QWidget *AOwner, ICalendarViewAction *AViewAction, TSelectedDaysCallback ASelectedDays);
    ~TCalendarTaskPaneFrame() override;

    // Applies the filter of the current view kind.
    void Refresh();
    bool DependsOnSelectedDays() const;
    // The filter condition of the view kind and options (empty: every task).
    QString GetFilterText() const;
    // The grid layout a new data file starts with, as setting text.
    static QString GetDefaultGridViewSettingText();
    static QString GetFilterText(TCalendarTaskPaneViewKind AKind, bool AIncludeNoEndTime, TDateTime AToday,
                                 TDateTime AFirst, TDateTime ALast);
    // Marks the selected tasks completed (state 2); the list follows through the notifications.
    void MarkSelectedCompleted();
    static void MarkCompleted(int ATaskID);

    TGridView *grdTasks;
    QMenu *pmTasks;
    QAction *actInsert;
    QAction *actEdit;
    QAction *actDelete;
    QAction *actMarkAsCompleted;

    TInfoViewDataSet *DataSet() const
    {
        return FDataSet.get();
    }

    // The grid's layout into the per-file options, which are then saved.
    void SaveGridSetting();

protected:
    // A left double click on the grid below its rows makes a new task (the grid's own signal
    // comes only over a row).
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
    void UpdateActions();

    ICalendarViewAction *FViewAction;
    TSelectedDaysCallback FSelectedDays;
    std::unique_ptr<TInfoViewDataSet> FDataSet;
    std::unique_ptr<TInfoViewController> FController;
    std::unique_ptr<TTaskViewEventHandler> FPainter;
};
