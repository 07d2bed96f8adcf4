#pragma once

#include "model/events/EventTaskBase.h"
#include "model/events/EventTaskUtils.h"
#include "model/recurrence/TaskRecurrenceInfo.h"

// The to-do item: a state, a completion percentage, an optional start and due time and an optional
// recurrence. A recurring task is one series row whose current occurrence is the task itself:
// completing it stores a completed copy that points back to the series and moves the series on to
// its next occurrence, not started.

class TTask : public TEventTaskBase, public IWritableTaskRecurrenceInfo
{
    KQ_DOMAIN_CLASS(TTask, TEventTaskBase)

public:
    ~TTask() override;

    // "C_State": tsNotStarted .. tsDeferred (EventTaskUtils).
    int GetState() const;
    void SetState(int AValue);
    bool GetCompletedFlag() const;
    void SetCompletedFlag(bool AValue);
    int GetCompletionPercent() const;
    void SetCompletionPercent(int AValue);
    TDateTime GetCompletionTime() const;
    void SetCompletionTime(TDateTime AValue);
    bool GetEndTimeIsNull() const;
    // Only True may be set: the task then loses its due time.
    void SetEndTimeIsNull(bool AValue);
    TDateTime GetScheduledTime() const;
    void SetScheduledTime(TDateTime AValue);
    // MinInt for a series and for a plain task.
    int GetRegularTaskID() const;
    void SetRegularTaskID(int AValue);
    TDateTime GetFirstDueStartTime() const;
    void SetFirstDueStartTime(TDateTime AValue);
    TDateTime GetFirstDueEndTime() const;
    void SetFirstDueEndTime(TDateTime AValue);
    int GetRecurrenceLeftTimes() const;
    void SetRecurrenceLeftTimes(int AValue);

    // ITaskRecurrenceInfo, IWritableTaskRecurrenceInfo
    bool GetRecurrenceOnCompletionTime() const override;
    void SetRecurrenceOnCompletionTime(bool AValue) override;

    // The last state other than completed; tsNotStarted for a task loaded completed.
    int GetLastNonCompletedState() const
    {
        return FLastState;
    }
    // The completed copy stored by the last save that completed an occurrence; nullptr otherwise.
    TTask *GetCompletedCopy() const
    {
        return FCompletedCopy.get();
    }

    // A series with a due time but no start time.
    bool IsDueTimeOnly() const;

    TDateTime GetOccurrenceStartTime() const override;
    qint64 GetOccurrenceDuration() const override;
    void SetOccurrenceStartTime(TDateTime AValue) override;
    void SetOccurrenceDuration(qint64 AValue) override;
    const TDomainClass *GetLabelClass() const override;
    std::unique_ptr<TRecurrenceInfo> CreateRecurrenceCopy() const override;

    void SetModified(bool AValue) override;
    // The state, the percent complete, the completion time and the completed flag follow each
    // other: one group. So do the due time and its "no due time" flag.
    QList<QStringList> GetFieldGroups() const override;
    void PrepareForSave() override;
    // The completion step of a series, inside the save transaction.
    void BeforeSave() override;
    void Changed() override;

    // The id of the task label row of that label type; MinInt when there is none.
    static int FindLabelIDOfType(int ALabelType);

protected:
    void InitNew() override;
    void AfterCreate() override;

private:
    void RememberState();
    TDateTime GetNextStartAfterCompletion();
    void AdvanceSeries(TDateTime ANextStart);

    // One handler per coupling, so that each pair suppresses only its own way back.
    void EndTimeChanged();
    void EndTimeIsNullChanged();
    void StateChangedSetPercent();
    void PercentChangedSetState();
    void StateChangedSetCompletionTime();
    void CompletionTimeChangedSetState();
    void StateChangedSetFlag();
    void FlagChangedSetState();
    void StateChangedRememberLast();

    int FLoadedState = 0;
    int FLastState = 0;
    TDomainPtr<TTask> FCompletedCopy;
};

// Gives a task without start and due time the range start as due time (task editor).
void EnsureTaskEndTime(TTask *ATask);

// Registers the task class with the information-type registry and its mapper (start-up).
void RegisterTaskClasses();
