/*
 * Finds daily occurrences in one of two ways: by a fixed step of N days counted from the first
 * occurrence, or by membership in the workday or rest-day weekday set, where the frequency plays
 * no part.
 */
#include "model/recurrence/DailyRecurrence.h"

#include "foundation/core/kqUtils.h"

TDateTime TDailyRecurrence::GetFirstOccurrenceFromStart(TDateTime ADate, TDateTime AFirst) const
{
    const TDateTime date = std::max(ADate, AFirst);
    if (GetSubPattern() == dspEveryNDays)
    {
        const qint64 frequency = GetFrequency();
        // Days since the first occurrence modulo the step: with frequency 3, a first occurrence on
        // day 0 and a search from day 7, the rest is 1 and day 9 is returned.
        const qint64 rest = static_cast<qint64>(date - AFirst) % frequency;
        return rest == 0 ? date : date + static_cast<double>(frequency - rest);
    }
    const quint8 days = GetDays();
    return TCalendarUtils::IsDayInWeekdays(days, date) ? date : TCalendarUtils::NextDayInWeekdays(days, date);
}

int TDailyRecurrence::CountBetweenOccurrences(TDateTime AFirst, TDateTime ALast) const
{
    if (GetSubPattern() == dspEveryNDays)
        return static_cast<int>(static_cast<qint64>(ALast - AFirst) / GetFrequency() + 1);
    return CountDaysInSetBetween(GetDays(), AFirst, ALast, 1);
}

TDateTime TDailyRecurrence::GetNthOccurrenceFromStart(int AN, TDateTime AFirst) const
{
    if (GetSubPattern() == dspEveryNDays)
        return AFirst + static_cast<double>(GetFrequency()) * (AN - 1);
    const quint8 days = GetDays();
    const int perWeek = TCalendarUtils::CountWeekdays(days);
    if (perWeek == 0)
        return NullDateTime;
    // Whole weeks first, then single steps through the set; with five workdays the 8th occurrence
    // is one week after the first plus two more workdays, which holds when the first occurrence is
    // itself in the set.
    TDateTime result = AFirst + 7.0 * ((AN - 1) / perWeek);
    for (int step = 0; step < (AN - 1) % perWeek; ++step)
        result = TCalendarUtils::NextDayInWeekdays(days, result);
    return result;
}

bool TDailyRecurrence::IsOccurrenceDate(TDateTime ADate) const
{
    return GetSubPattern() == dspEveryNDays || TCalendarUtils::IsDayInWeekdays(GetDays(), ADate);
}

bool TDailyRecurrence::IsValid() const
{
    return GetSubPattern() == dspEveryNDays || GetDays() != 0;
}

int TDailyRecurrence::GetSubPattern() const
{
    const int subPattern = GetInfo().GetDailySubPattern();
    KQ_ASSERT(subPattern >= dspEveryNDays && subPattern <= dspRestDays);
    return subPattern;
}

quint8 TDailyRecurrence::GetDays() const
{
    return GetSubPattern() == dspWorkdays ? GetWorkdays() : GetRestDays();
}
