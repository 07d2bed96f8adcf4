#pragma once

#include "platform/system/SysUtils.h"
#include "shell/mainwindow/CalendarViewIntf.h"
#include "shell/workpage/WorkPageBaseFrm.h"

class QLabel;
class TKqPanel;
class TTodayEventViewFrame;
class TTodayTaskViewFrame;

// The Today page "今日": today's date with its week and day numbers on the caption strip, the
// events of the coming days grouped by day on the left (three fifths of the width) and the tasks
// that are due, overdue or without a due date on the right, with links to the event and task
// lists and to a new event or task. The reference day is fixed when the page is made or
// refreshed; the lists follow saves and deletes in between.
class TTodayForm : public TWorkPageBaseForm, public ICalendarViewAction
{
    Q_OBJECT
public:
    explicit TTodayForm(QWidget *AOwner = nullptr);
    ~TTodayForm() override;

    TDateTime GetReferenceDay() const
    {
        return FReferenceDay;
    }
    // Reference day := today; the labels and both lists again.
    void RefreshPage() override;
    void RefreshLabels();
    void RebuildLists();
    // The option groups that changed: 4 the calendar settings (labels), 8 the Today settings
    // (lists).
    void OptionsChanged(quint8 AChangedBits);

    // ICalendarViewAction: the page's new records, each in the root folder of its type.
    void NewEvent() override;
    void NewWholeDayEvent() override;
    void NewRecurrenceEvent() override;
    void NewTask() override;
    void NewDiary() override;
    // Shows the list page of events or of tasks (after the click that asked for it has returned).
    void ShowEventList();
    void ShowTaskList();

    QLabel *lblDate;
    QLabel *lblWeekAndDay;
    QWidget *pnlEvents;
    TKqPanel *pnlEventsCaption;
    QLabel *lblEvents;
    QLabel *lblNewEvent;
    TTodayEventViewFrame *frmEvents;
    QWidget *pnlTasks;
    TKqPanel *pnlTasksCaption;
    QLabel *lblTasks;
    QLabel *lblNewTask;
    TTodayTaskViewFrame *frmTasks;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void PlaceLabels();
    void PlacePanels();
    void ShowInfoList(const QString &AClassName);

    TDateTime FReferenceDay = 0;
    bool FOptionsSubscribed = false;
};

// Start-up registration: the page the calendars pane and the Go-to menu show as "今日".
void RegisterTodayFrmUnit();
