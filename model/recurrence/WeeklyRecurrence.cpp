#include "model/recurrence/WeeklyRecurrence.h"

#include "foundation/core/kqUtils.h"

TDateTime TWeeklyRecurrence::GetFirstOccurrenceFromStart(TDateTime ADate, TDateTime AFirst) const
{
    const TDateTime date = std::max(ADate, AFirst);
    const quint8 weekdays = GetWeekdays();
    if (weekdays == 0)
        return NullDateTime;
    const int firstDayOfWeek = GetInfo().GetFirstDayOfWeek();
    const qint64 frequency = GetFrequency();
    // The first occurrence's weekday in the week of the date tells how many weeks lie between the two.
    TDateTime day = TCalendarUtils::GetWeekdayInWeek(TCalendarUtils::DayOfTheWeek(AFirst), firstDayOfWeek, date);
    const qint64 rest = static_cast<qint64>(day - AFirst) / 7 % frequency;
    if (rest != 0)
        day += 7.0 * (frequency - rest);
    const TDateTime last = GetMaxDate();
    for (;;)
    {
        const TDateTime weekStart = day - (TCalendarUtils::DayOfTheWeek(day) - firstDayOfWeek + 7) % 7;
        if (weekStart > last)
            return NullDateTime;
        for (int i = 0; i < 7; ++i)
        {
            const TDateTime candidate = weekStart + i;
            if (candidate >= date && TCalendarUtils::IsDayInWeekdays(weekdays, candidate))
                return candidate;
        }
        day += 7.0 * frequency;
    }
}

int TWeeklyRecurrence::CountBetweenOccurrences(TDateTime AFirst, TDateTime ALast) const
{
    return CountDaysInSetBetween(GetWeekdays(), AFirst, ALast, GetFrequency());
}

TDateTime TWeeklyRecurrence::GetNthOccurrenceFromStart(int AN, TDateTime AFirst) const
{
    const int perPeriod = TCalendarUtils::CountWeekdays(GetWeekdays());
    if (perPeriod == 0)
        return NullDateTime;
    TDateTime result = AFirst + 7.0 * GetFrequency() * ((AN - 1) / perPeriod);
    const TDateTime last = GetMaxDate();
    for (int step = 0; step < (AN - 1) % perPeriod && result <= last; ++step)
        result = GetFirstOccurrenceFromStart(result + 1, AFirst);
    // Running out of the calendar on the way means the occurrence lies beyond it.
    return TDateUtils::IsNullDate(result) ? last : result;
}

bool TWeeklyRecurrence::IsOccurrenceDate(TDateTime ADate) const
{
    return TCalendarUtils::IsDayInWeekdays(GetWeekdays(), ADate);
}

bool TWeeklyRecurrence::IsValid() const
{
    return GetWeekdays() != 0;
}

quint8 TWeeklyRecurrence::GetWeekdays() const
{
    return GetInfo().GetWeekdays() & 0xFE;
}
