#pragma once

// The on-completion flag of a task's recurrence: the next occurrence is counted from the moment the
// current one was completed instead of following the pattern.
class ITaskRecurrenceInfo
{
public:
    virtual ~ITaskRecurrenceInfo() = default;
    virtual bool GetRecurrenceOnCompletionTime() const = 0;
};

class IWritableTaskRecurrenceInfo : public ITaskRecurrenceInfo
{
public:
    virtual void SetRecurrenceOnCompletionTime(bool AValue) = 0;
};
