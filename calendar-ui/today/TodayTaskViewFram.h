#pragma once

#include "calendar-ui/today/TodayEventTaskViewBaseFram.h"

#include <memory>

class TTaskViewEventHandler;

// The tasks on the Today page: unfinished ones due before the end of the page's days (overdue ones
// stay however old), any task due within those days, and, when the option says so, the tasks
// without a due time. "标记为已完成" completes the focused task.
class TTodayTaskViewFrame : public TTodayEventTaskViewBaseFrame
{
    Q_OBJECT
public:
    explicit TTodayTaskViewFrame(QWidget *AOwner = nullptr);
    ~TTodayTaskViewFrame() override;

    const TDomainClass *GetInfoClass() const override;

    void LoadTasks(TDateTime AReferenceDay, int ADays, bool AIncludeNoEndTime);
    // Loads the focused task and, unless it is completed already, completes and saves it; the
    // notification of the save updates the list.
    void MarkFocusedCompleted();

    QAction *actMarkCompleted;

protected:
    void UpdateMenu() override;

private:
    std::unique_ptr<TTaskViewEventHandler> FPainter;
};
