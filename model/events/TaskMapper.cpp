/*
 * Adds a start-before-due check to the base validation. Saves a recurring task that is new and
 * already completed in two steps inside one transaction.
 */
#include "model/events/TaskMapper.h"

#include "model/events/Task.h"
#include "foundation/domain/kqDataSchema.h"
#include "foundation/core/kqUtils.h"
#include "platform/system/ScopeExit.h"

namespace
{
TTask *AsTask(TDomainObject *AObject)
{
    // The assertion catches any object of another class that is passed to this mapper.
    auto *task = dynamic_cast<TTask *>(AObject);
    KQ_ASSERT(task != nullptr);
    return task;
}
} // namespace

void TTaskMapper::Validate(TDomainObject *AObject)
{
    TTask *task = AsTask(AObject);
    TEventTaskMapperBase::Validate(AObject);
    const TDateTime start = task->GetStartTime();
    const TDateTime end = task->GetEndTime();
    // The check is skipped when either date is null, so a task with only a start or only a due
    // time always passes.
    if (!TDateUtils::IsNullDateTime(start) && !TDateUtils::IsNullDateTime(end) && start > end)
        throw EkqInvalidFieldValueException(QStringLiteral("开始时间不能晚于截止时间。"), QStringLiteral("T_Task"),
                                            QStringLiteral("C_StartTime"));
}

void TTaskMapper::SaveInTransaction(TDomainObject *AObject)
{
    TTask *task = AsTask(AObject);
    // Every other task takes the ordinary single save.
    if (!(task->IsNew() && task->IsRecurring() && task->GetState() == tsCompleted))
    {
        TEventTaskMapperBase::SaveInTransaction(AObject);
        return;
    }
    const TDateTime completionTime = task->GetCompletionTime();
    BeginTrans();
    const TScopeFail rollback([&] {
        RollbackTrans();
        // Nothing of the two saves remains: the task is new and completed again, so that a retry
        // takes the same path.
        task->Edit();
        // The first save may already have given the task an ID. The ID is cleared only when the
        // task no longer counts as new.
        if (!task->IsNew())
            task->ClearID();
        task->SetState(tsCompleted);
        if (!TDateUtils::IsNullDateTime(completionTime))
            task->SetCompletionTime(completionTime);
    });
    // The first save stores the series as not started. The second save sets the state back to
    // completed, so its completion handling runs on a series that is already stored. Both saves
    // happen before the single commit.
    task->SetState(tsNotStarted);
    TEventTaskMapperBase::SaveInTransaction(AObject);
    task->SetState(tsCompleted);
    // The user's completion time, not the moment of this second save.
    if (!TDateUtils::IsNullDateTime(completionTime))
        task->SetCompletionTime(completionTime);
    TEventTaskMapperBase::SaveInTransaction(AObject);
    CommitTrans();
}
