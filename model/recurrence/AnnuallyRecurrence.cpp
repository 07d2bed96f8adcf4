/*
 * Year steps for the annual pattern, done in the description's calendar arithmetic; the shared
 * base then applies the sub-pattern within the month that NormalizeDate picks.
 */
#include "model/recurrence/AnnuallyRecurrence.h"

int TAnnuallyRecurrence::GetSubPattern() const
{
    const int subPattern = GetInfo().GetAnnualSubPattern();
    KQ_ASSERT(subPattern >= mspDayNumber && subPattern <= mspLastWeekday);
    return subPattern;
}

TDateTime TAnnuallyRecurrence::AddPeriods(int AN, TDateTime ADate) const
{
    return GetArithmetic().IncYear(AN, ADate);
}

int TAnnuallyRecurrence::PeriodsBetween(TDateTime ADateA, TDateTime ADateB) const
{
    return GetArithmetic().YearsBetween(ADateA, ADateB);
}

TDateTime TAnnuallyRecurrence::NormalizeDate(TDateTime APeriodDate, TDateTime AFirst) const
{
    const TCalendarArithmetic &arithmetic = GetArithmetic();
    int year, month, day, firstYear, firstMonth, firstDay;
    arithmetic.DecodeDate(APeriodDate, year, month, day);
    arithmetic.DecodeDate(AFirst, firstYear, firstMonth, firstDay);
    // The first occurrence's month number is reused in the period's year; when that year lacks it,
    // as with a lunar leap month, the plain month is taken, and day 1 of it is returned for the
    // sub-pattern to work on.
    if (!arithmetic.IsValidMonth(year, firstMonth))
        firstMonth = TCalendarArithmetic::GetPlainMonth(firstMonth);
    return arithmetic.EncodeDate(year, firstMonth, 1);
}

qint64 TAnnuallyRecurrence::GetMaxPeriods() const
{
    return MaxYearSpan;
}
