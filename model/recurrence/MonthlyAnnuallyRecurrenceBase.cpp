/*
 * Shared occurrence logic for the monthly and annual patterns. Subclasses supply the period step
 * (months or years), the period count between two dates, the month a period date is normalized to,
 * the sub-pattern and the calendar's period limit. An occurrence is found by stepping whole
 * multiples of the frequency from the first occurrence, then placing the day in the reached month
 * through ApplySubPattern, which reads the first occurrence's position in its own month. A null or
 * out-of-range date from any step ends the search with the null date or the maximum date.
 */
#include "model/recurrence/MonthlyAnnuallyRecurrenceBase.h"

#include "model/calendars/DateHelper.h"
#include "foundation/core/kqUtils.h"

TDateTime TMonthlyAnnuallyRecurrenceBase::GetFirstOccurrenceFromStart(TDateTime ADate, TDateTime AFirst) const
{
    const TDateTime date = std::max(ADate, AFirst);
    const int frequency = GetFrequency();
    // Example with frequency 3 months, the day-number sub-pattern, a first occurrence on January
    // 15 and a search from April 20: the rest is 0, April 15 lies before April 20, so the next
    // period, July, gives July 15.
    const int rest = PeriodsBetween(date, AFirst) % frequency;
    TDateTime period = rest == 0 ? date : AddPeriods(frequency - rest, date);
    if (TDateUtils::IsNullDate(period))
        return NullDateTime;
    period = NormalizeDate(period, AFirst);
    TDateTime result = ApplySubPattern(period, AFirst);
    // A null result, a month without the wanted day, is returned as it stands; only a day earlier
    // than the search date moves on by one frequency.
    if (!TDateUtils::IsNullDate(result) && result < date)
        result = ApplySubPattern(AddPeriods(frequency, period), AFirst);
    return result;
}

int TMonthlyAnnuallyRecurrenceBase::CountBetweenOccurrences(TDateTime AFirst, TDateTime ALast) const
{
    return PeriodsBetween(AFirst, ALast) / GetFrequency() + 1;
}

TDateTime TMonthlyAnnuallyRecurrenceBase::GetNthOccurrenceFromStart(int AN, TDateTime AFirst) const
{
    // The product is taken in 64 bits and checked against the calendar's limit before it is
    // narrowed for AddPeriods; beyond the limit the maximum date is returned, not the null one.
    const qint64 periods = static_cast<qint64>(GetFrequency()) * (AN - 1);
    if (periods > GetMaxPeriods())
        return GetMaxDate();
    const TDateTime period = AddPeriods(static_cast<int>(periods), AFirst);
    if (TDateUtils::IsNullDate(period) || !GetArithmetic().IsDateInRange(period))
        return GetMaxDate();
    return ApplySubPattern(period, AFirst);
}

bool TMonthlyAnnuallyRecurrenceBase::IsOccurrenceDate(TDateTime ADate) const
{
    switch (GetSubPattern())
    {
    case mspWorkday:
    case mspWorkdayFromEnd:
        return TCalendarUtils::IsDayInWeekdays(GetWorkdays(), ADate);
    case mspRestDay:
    case mspRestDayFromEnd:
        return TCalendarUtils::IsDayInWeekdays(GetRestDays(), ADate);
    case mspLastWeekday:
        return TDateHelper::IsLastWeekdayOfMonthOf(GetArithmetic(), TCalendarUtils::DayOfTheWeek(GetRangeStartDate()),
                                                   ADate);
    default:
        return true;
    }
}

bool TMonthlyAnnuallyRecurrenceBase::IsValid() const
{
    switch (GetSubPattern())
    {
    case mspWorkday:
    case mspWorkdayFromEnd:
        return GetWorkdays() != 0;
    case mspRestDay:
    case mspRestDayFromEnd:
        return GetRestDays() != 0;
    default:
        return true;
    }
}

TDateTime TMonthlyAnnuallyRecurrenceBase::ApplySubPattern(TDateTime APeriodDate, TDateTime AFirst) const
{
    const TCalendarArithmetic &arithmetic = GetArithmetic();
    if (TDateUtils::IsNullDate(APeriodDate) || !arithmetic.IsDateInRange(APeriodDate))
        return NullDateTime;
    const TDateHelper period(arithmetic, APeriodDate);
    const TDateHelper first(arithmetic, AFirst);
    const int weekday = TCalendarUtils::DayOfTheWeek(AFirst);
    const quint8 workdays = GetWorkdays();
    const quint8 restDays = GetRestDays();
    switch (GetSubPattern())
    {
    case mspDayNumber:
        return period.GetDayOfMonth(first.GetDay());
    case mspDayFromEnd:
        return period.GetDayFromMonthEnd(first.GetDayIndexFromMonthEnd());
    case mspWorkday:
        return period.FindNthDayInSet(workdays, first.GetIndexInDaySet(workdays));
    case mspWorkdayFromEnd:
        return period.FindNthDayInSetFromEnd(workdays, first.GetIndexInDaySetFromEnd(workdays));
    case mspRestDay:
        return period.FindNthDayInSet(restDays, first.GetIndexInDaySet(restDays));
    case mspRestDayFromEnd:
        return period.FindNthDayInSetFromEnd(restDays, first.GetIndexInDaySetFromEnd(restDays));
    case mspNthWeekday:
        return period.GetNthWeekdayOfMonth(weekday, first.GetWeekdayOrdinal());
    default:
        return period.GetLastWeekdayOfMonth(weekday);
    }
}
