#pragma once

#include "model/recurrence/RecurrencePattern.h"

// Every N-th month or year from the first occurrence, on the day that the sub-pattern derives from the first
// occurrence's place in its month (the same day number, the same workday ordinal, the same n-th weekday, ...). All
// month and year arithmetic is done in the description's calendar.
class TMonthlyAnnuallyRecurrenceBase : public TRecurrencePatternBase
{
public:
    using TRecurrencePatternBase::TRecurrencePatternBase;

    TDateTime GetFirstOccurrenceFromStart(TDateTime ADate, TDateTime AFirst) const override;
    int CountBetweenOccurrences(TDateTime AFirst, TDateTime ALast) const override;
    TDateTime GetNthOccurrenceFromStart(int AN, TDateTime AFirst) const override;
    bool IsOccurrenceDate(TDateTime ADate) const override;
    bool IsValid() const override;

    // One of the msp... values; asserts a value outside them.
    virtual int GetSubPattern() const = 0;
    virtual TDateTime AddPeriods(int AN, TDateTime ADate) const = 0;
    virtual int PeriodsBetween(TDateTime ADateA, TDateTime ADateB) const = 0;
    // The date whose month the sub-pattern is applied to, for a date of the period.
    virtual TDateTime NormalizeDate(TDateTime APeriodDate, TDateTime AFirst) const = 0;

protected:
    // The day of the period date's month that corresponds to the first occurrence; the empty date when the month
    // has none or lies beyond the calendar.
    TDateTime ApplySubPattern(TDateTime APeriodDate, TDateTime AFirst) const;
    // How many periods the description's calendar can hold at most.
    virtual qint64 GetMaxPeriods() const = 0;
};
