#pragma once

#include "model/recurrence/RecurrencePattern.h"

// On a set of weekdays of every N-th week, weeks starting on the description's first day of week and counted from
// the week of the first occurrence.
class TWeeklyRecurrence : public TRecurrencePatternBase
{
public:
    using TRecurrencePatternBase::TRecurrencePatternBase;

    TDateTime GetFirstOccurrenceFromStart(TDateTime ADate, TDateTime AFirst) const override;
    int CountBetweenOccurrences(TDateTime AFirst, TDateTime ALast) const override;
    TDateTime GetNthOccurrenceFromStart(int AN, TDateTime AFirst) const override;
    bool IsOccurrenceDate(TDateTime ADate) const override;
    bool IsValid() const override;

private:
    quint8 GetWeekdays() const;
};
