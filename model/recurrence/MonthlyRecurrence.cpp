/*
 * Month steps for the monthly pattern in the description's calendar; the base class uses them to
 * find and count occurrences.
 */
#include "model/recurrence/MonthlyRecurrence.h"

int TMonthlyRecurrence::GetSubPattern() const
{
    const int subPattern = GetInfo().GetMonthlySubPattern();
    KQ_ASSERT(subPattern >= mspDayNumber && subPattern <= mspLastWeekday);
    return subPattern;
}

TDateTime TMonthlyRecurrence::AddPeriods(int AN, TDateTime ADate) const
{
    return GetArithmetic().IncMonth(AN, ADate);
}

int TMonthlyRecurrence::PeriodsBetween(TDateTime ADateA, TDateTime ADateB) const
{
    return GetArithmetic().MonthsBetween(ADateA, ADateB);
}

TDateTime TMonthlyRecurrence::NormalizeDate(TDateTime APeriodDate, TDateTime AFirst) const
{
    // The month reached by AddPeriods is already the period's month, so the date is used
    // unchanged.
    Q_UNUSED(AFirst);
    return APeriodDate;
}

qint64 TMonthlyRecurrence::GetMaxPeriods() const
{
    // Thirteen months in a lunar leap year.
    return 13 * MaxYearSpan;
}
