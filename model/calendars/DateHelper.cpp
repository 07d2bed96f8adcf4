/*
 * Answers month-relative questions about one date in one calendar. The constructor strips the time
 * and decodes year, month and day once, and every method then works from those fields through the
 * calendar it was given. Only a reference to that calendar is kept, so the calendar must outlive
 * the helper. Day sets and weekdays are tested day by day between FirstDayOfMonth and
 * LastDayOfMonth, which step back and forward from the stored date by whole days instead of
 * encoding again.
 */
#include "model/calendars/DateHelper.h"

#include "foundation/core/kqUtils.h"

#include <algorithm>

TDateHelper::TDateHelper(const TCalendarArithmetic &AArithmetic, TDateTime ADate)
    : FArithmetic(AArithmetic), FDate(TDateUtils::DateOf(ADate))
{
    KQ_ASSERT(AArithmetic.IsDateInRange(FDate));
    FArithmetic.DecodeDate(FDate, FYear, FMonth, FDay);
}

int TDateHelper::GetDaysInMonth() const
{
    return FArithmetic.GetDaysInMonth(FYear, FMonth);
}

TDateTime TDateHelper::GetDayOfMonth(int AN) const
{
    // Out-of-range requests land on the nearest month edge: day 0 gives day 1, and day 35 of a
    // 30-day month gives day 30.
    return FArithmetic.EncodeDate(FYear, FMonth, std::clamp(AN, 1, GetDaysInMonth()));
}

TDateTime TDateHelper::GetDayFromMonthEnd(int AN) const
{
    const int days = GetDaysInMonth();
    // In a 29-day month, AN = 1 gives day 29, AN = 3 gives day 27, and AN = 40 clamps to day 1.
    return FArithmetic.EncodeDate(FYear, FMonth, std::clamp(days - AN + 1, 1, days));
}

int TDateHelper::GetDayIndexFromMonthEnd() const
{
    // Day 28 of a 30-day month gives 3.
    return GetDaysInMonth() - FDay + 1;
}

int TDateHelper::GetIndexInDaySet(quint8 ADays) const
{
    int count = 0;
    // Dates are whole day numbers here, so adding 1 moves to the next day whichever calendar the
    // month belongs to.
    for (TDateTime day = FirstDayOfMonth(); day <= FDate; day += 1)
        if (TCalendarUtils::IsDayInWeekdays(ADays, day))
            ++count;
    return count;
}

int TDateHelper::GetIndexInDaySetFromEnd(quint8 ADays) const
{
    int count = 0;
    const TDateTime last = LastDayOfMonth();
    for (TDateTime day = FDate; day <= last; day += 1)
        if (TCalendarUtils::IsDayInWeekdays(ADays, day))
            ++count;
    return count;
}

TDateTime TDateHelper::FindNthDayInSet(quint8 ADays, int AN) const
{
    if (AN < 1)
        return NullDateTime;
    TDateTime found = NullDateTime;
    int count = 0;
    const TDateTime last = LastDayOfMonth();
    // When the set has fewer than AN days in the month, found keeps the last match, so AN = 9 with
    // four matching days returns the fourth.
    for (TDateTime day = FirstDayOfMonth(); day <= last; day += 1)
        if (TCalendarUtils::IsDayInWeekdays(ADays, day))
        {
            found = day;
            if (++count == AN)
                break;
        }
    return found;
}

TDateTime TDateHelper::FindNthDayInSetFromEnd(quint8 ADays, int AN) const
{
    if (AN < 1)
        return NullDateTime;
    TDateTime found = NullDateTime;
    int count = 0;
    const TDateTime first = FirstDayOfMonth();
    for (TDateTime day = LastDayOfMonth(); day >= first; day -= 1)
        if (TCalendarUtils::IsDayInWeekdays(ADays, day))
        {
            found = day;
            if (++count == AN)
                break;
        }
    return found;
}

int TDateHelper::GetWeekdayOrdinal() const
{
    // Day 15 gives 14 / 7 + 1 = 3, because days 1 and 8 hold the same weekday earlier in the
    // month.
    return (FDay - 1) / 7 + 1;
}

TDateTime TDateHelper::GetFirstWeekdayOfMonth(int AWeekday) const
{
    const TDateTime last = LastDayOfMonth();
    for (TDateTime day = FirstDayOfMonth(); day <= last; day += 1)
        if (TCalendarUtils::DayOfTheWeek(day) == AWeekday)
            return day;
    return NullDateTime;
}

TDateTime TDateHelper::GetLastWeekdayOfMonth(int AWeekday) const
{
    const TDateTime first = FirstDayOfMonth();
    for (TDateTime day = LastDayOfMonth(); day >= first; day -= 1)
        if (TCalendarUtils::DayOfTheWeek(day) == AWeekday)
            return day;
    return NullDateTime;
}

TDateTime TDateHelper::GetNthWeekdayOfMonth(int AWeekday, int AN) const
{
    // An ordinal below 1 would start before the month and step further away from it for ever.
    if (AN < 1)
        return NullDateTime;
    const TDateTime first = GetFirstWeekdayOfMonth(AWeekday);
    if (TDateUtils::IsNullDate(first))
        return NullDateTime;
    // More than five weeks never stay in a month, so larger ordinals need not be walked back week by week.
    TDateTime day = first + 7.0 * (std::min(AN, 6) - 1);
    // Example: the first Monday falls on day 3 and AN = 5, which gives day 31. In a 30-day month
    // that day lies outside, so one step back gives day 24.
    while (!IsInMonth(day))
        day -= 7;
    return day;
}

TDateTime TDateHelper::GetNthLastWeekdayOfMonth(int AWeekday, int AN) const
{
    if (AN < 1)
        return NullDateTime;
    const TDateTime last = GetLastWeekdayOfMonth(AWeekday);
    if (TDateUtils::IsNullDate(last))
        return NullDateTime;
    TDateTime day = last - 7.0 * (std::min(AN, 6) - 1);
    // Mirror of the forward search: the start moves back by AN - 1 weeks, then forward until it is
    // inside the month again.
    while (!IsInMonth(day))
        day += 7;
    return day;
}

bool TDateHelper::IsLastWeekdayOfMonth(int AWeekday) const
{
    // The same weekday a week later stays in the month unless this is its last occurrence.
    return TCalendarUtils::DayOfTheWeek(FDate) == AWeekday && !IsInMonth(FDate + 7);
}

bool TDateHelper::IsLastWeekdayOfMonthOf(const TCalendarArithmetic &AArithmetic, int AWeekday, TDateTime ADate)
{
    const TDateTime date = TDateUtils::DateOf(ADate);
    // Same test without building a helper, so no range assertion or decoding takes place.
    return TCalendarUtils::DayOfTheWeek(date) == AWeekday && !AArithmetic.IsSameMonth(date, date + 7);
}

bool TDateHelper::IsInMonth(TDateTime ADate) const
{
    return FArithmetic.IsSameMonth(FDate, ADate);
}

TDateTime TDateHelper::FirstDayOfMonth() const
{
    // Day 12 lies 11 days after day 1, so subtracting FDay - 1 reaches the month start.
    return FDate - (FDay - 1);
}

TDateTime TDateHelper::LastDayOfMonth() const
{
    return FDate + (GetDaysInMonth() - FDay);
}
