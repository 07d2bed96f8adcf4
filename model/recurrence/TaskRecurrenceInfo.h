#pragma once

#include "model/recurrence/RecurrenceInfo.h"
#include "model/recurrence/TaskRecurrenceIntf.h"

// The recurrence description of a task: that of an event plus the on-completion flag. With the flag
// the pattern value only selects the unit of the step (days, weeks, months, years) and the
// frequency is the number of units.
class TTaskRecurrenceInfo : public TRecurrenceInfo, public IWritableTaskRecurrenceInfo
{
public:
    // The recurrence of ASource (or the task defaults), then the flag of ATaskSource when given.
    explicit TTaskRecurrenceInfo(const IRecurrenceInfo *ASource = nullptr,
                                 const ITaskRecurrenceInfo *ATaskSource = nullptr);

    // Today at 00:00.
    TDateTime GetDefaultStartTime() const override;
    // A task has no length by default.
    qint64 GetDefaultDuration() const override;
    QString GetDescription() const override;
    // Asserts that AOther is a task description.
    bool SameAs(const TRecurrenceInfo *AOther) const override;

    bool GetRecurrenceOnCompletionTime() const override
    {
        return FRecurrenceOnCompletionTime;
    }
    void SetRecurrenceOnCompletionTime(bool AValue) override
    {
        FRecurrenceOnCompletionTime = AValue;
    }

    static void CopyTaskRecurrenceInfo(const ITaskRecurrenceInfo &ASource, IWritableTaskRecurrenceInfo &ATarget);
    static bool IsSameOnCompletionFlag(const ITaskRecurrenceInfo &A, const ITaskRecurrenceInfo &B);

private:
    bool FRecurrenceOnCompletionTime = false;
};

// The dates of a series that recurs on completion. Months and years are counted in the
// description's calendar; every result lies within that calendar's range.
class TRecurrenceOnCompletionTimePattern
{
public:
    static TDateTime ClampToCalendarRange(const IRecurrenceInfo &AInfo, TDateTime ADate);
    static TDateTime GetFirstOccurrence(const IRecurrenceInfo &AInfo, TDateTime ADate);
    // The completion date plus one step; the empty date for a pattern without on-completion step.
    static TDateTime GetNextOccurrence(const IRecurrenceInfo &AInfo, TDateTime ACompletionDate);
    // AStart plus (AN - 1) steps.
    static TDateTime GetNthOccurrence(const IRecurrenceInfo &AInfo, int AN, TDateTime AStart);

private:
    static TDateTime AddSteps(const IRecurrenceInfo &AInfo, TDateTime ADate, qint64 ASteps);
};
