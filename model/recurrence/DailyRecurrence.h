#pragma once

#include "model/recurrence/RecurrencePattern.h"

// Every N days from the first occurrence, or every workday, or every rest day.
class TDailyRecurrence : public TRecurrencePatternBase
{
public:
    using TRecurrencePatternBase::TRecurrencePatternBase;

    TDateTime GetFirstOccurrenceFromStart(TDateTime ADate, TDateTime AFirst) const override;
    int CountBetweenOccurrences(TDateTime AFirst, TDateTime ALast) const override;
    TDateTime GetNthOccurrenceFromStart(int AN, TDateTime AFirst) const override;
    bool IsOccurrenceDate(TDateTime ADate) const override;
    bool IsValid() const override;

private:
    int GetSubPattern() const;
    // The workdays or the rest days, by the sub-pattern.
    quint8 GetDays() const;
};
