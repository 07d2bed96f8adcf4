/*
 * Lists the Today page's tasks and lets the focused one be completed. The constructor sets the
 * end-time and subject columns, their captions, a painter over the model and grid, and a
 * context-menu action. LoadTasks builds a date-range dataset from the gateway query and sets the
 * same range as its filter before handing it to the base frame. UpdateMenu keeps the extra action
 * in step with Edit.
 */
#include "calendar-ui/today/TodayTaskViewFram.h"

#include "calendar-ui/eventlists/EventTaskViewEventHandlers.h"
#include "calendar-ui/today/DateRangeTaskViewDataSet.h"
#include "foundation/app/kqCommandGuard.h"
#include "foundation/core/kqUtils.h"
#include "model/events/EventTaskUtils.h"
#include "model/events/Task.h"
#include "model/events/TaskGateway.h"
#include "platform/widgets/DataSetModel.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

TTodayTaskViewFrame::TTodayTaskViewFrame(QWidget *AOwner) : TTodayEventTaskViewBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("TodayTaskViewFrame"));
    TDataSetModel *model = DataModel();
    model->SetColumns({QStringLiteral("C_EndTime"), QStringLiteral("C_Content")});
    model->SetCaption(QStringLiteral("C_EndTime"), QStringLiteral("截止日期"));
    model->SetCaption(QStringLiteral("C_Content"), QStringLiteral("主题"));
    FPainter = std::make_unique<TTaskViewEventHandler>(model, grdView);
    SetViewModel(model);
    grdView->setColumnWidth(0, 110);

    actMarkCompleted = pmView->addAction(QStringLiteral("标记为已完成"));
    actMarkCompleted->setObjectName(QStringLiteral("actMarkCompleted"));
    ConnectCommand(actMarkCompleted, &QAction::triggered, this, [this] { MarkFocusedCompleted(); });
}

TTodayTaskViewFrame::~TTodayTaskViewFrame()
{
    FPainter.reset();
}

const TDomainClass *TTodayTaskViewFrame::GetInfoClass() const
{
    return TTask::ClassInfo();
}

void TTodayTaskViewFrame::LoadTasks(TDateTime AReferenceDay, int ADays, bool AIncludeNoEndTime)
{
    const TDateTime day = TDateUtils::DateOf(AReferenceDay);
    // The range is inclusive: ADays 7 gives last = day + 6, and ADays 0 or below is taken as 1, so
    // last = day.
    const TDateTime last = day + qMax(1, ADays) - 1;
    std::unique_ptr<TInfoViewDataSet> dataSet = TDateRangeTaskViewDataSet::ClassInfo()->CreateForRecordset(
        TTaskGateway::FindTodayTasks(AIncludeNoEndTime, day, last, 1), QStringLiteral("ORDER BY C_EndTime"),
        TTask::ClassInfo());
    // The filter uses the same flag, first day and last day as the query above.
    dataSet->SetFilter(TTaskGateway::GetTodayTasksCondition(AIncludeNoEndTime, day, last));
    SetDataSet(std::move(dataSet));
}

void TTodayTaskViewFrame::MarkFocusedCompleted()
{
    TInfoViewDataSet *dataSet = GetDataSet();
    // An absent or empty dataset has no focused row to complete.
    if (!dataSet || dataSet->GetDataSet()->IsEmpty())
        return;
    // The task is loaded again by the focused row's ID; one that comes back new or already
    // completed is left unchanged and not saved.
    TDomainPtr<TTask> task = TTask::Create(dataSet->GetRowObject()->GetID(), true);
    if (task->IsNew() || task->GetState() == tsCompleted)
        return;
    task->SetState(tsCompleted);
    task->Save();
}

void TTodayTaskViewFrame::UpdateMenu()
{
    TTodayEventTaskViewBaseFrame::UpdateMenu();
    // The base update runs first so that the Edit action's state is current before this action
    // copies it.
    actMarkCompleted->setEnabled(actEdit->isEnabled());
}
