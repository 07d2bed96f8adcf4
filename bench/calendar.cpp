// 1. Lunar calendar conversions: every day from the first to the last supported lunar day (1901-02-19 to
// 2101-01-28) is converted to its lunar year, month and day and back to the date. The baseline, measured in the
// same run, is a plain loop over the same days that takes each date apart into its Gregorian year, month and
// day and puts it together again. The lunar calendar should cost a small multiple of that.
//
// 2. Recurring events in a month view: 1,000 recurring events of every kind are expanded over the 42 days that a
// month view shows, each by its first occurrence in the view and then occurrence after occurrence. The baseline
// is a plain loop over the same events and days that only asks whether each day's weekday is in a set.

#include "model/calendars/GregorianCalendar.h"
#include "model/calendars/LunarCalendar.h"
#include "model/recurrence/RecurrencePatternFactory.h"
#include "foundation/core/kqUtils.h"

#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int Rounds = 7;

// The best of several rounds, in nanoseconds, so that a busy moment of the machine does not count.
template <class F> qint64 BestOf(F AWork)
{
    qint64 best = -1;
    for (int round = 0; round < Rounds; ++round)
    {
        QElapsedTimer timer;
        timer.start();
        AWork();
        const qint64 elapsed = timer.nsecsElapsed();
        best = best < 0 ? elapsed : std::min(best, elapsed);
    }
    return best;
}
} // namespace

// The calendars of a new data file, as the calendar manager serves them to recurrence descriptions.
class TBenchCalendars : public IRecurrenceCalendarProvider
{
public:
    int GetDefaultCalendarID() const override
    {
        return 1;
    }
    const TCalendarArithmetic *GetCalendarArithmetic(int ACalendarID) const override
    {
        return ACalendarID == 1   ? static_cast<const TCalendarArithmetic *>(&FGregorian)
               : ACalendarID == 2 ? &FLunar
                                  : nullptr;
    }
    QString GetCalendarName(int ACalendarID) const override
    {
        return GetCalendarArithmetic(ACalendarID)->GetName();
    }
    quint8 GetWorkdays() const override
    {
        return 62;
    }
    int GetFirstDayOfWeek() const override
    {
        return 1;
    }

private:
    TGregorianCalendar FGregorian;
    TLunarCalendar FLunar;
};

// One event of each of twenty kinds, repeated: daily, workdays, weekly on several days, monthly and annual
// sub-patterns in both calendars, Easter with an offset; range starts spread over the four years before the view.
std::vector<std::unique_ptr<TRecurrenceInfo>> MakeEvents(int ACount)
{
    std::vector<std::unique_ptr<TRecurrenceInfo>> events;
    for (int i = 0; i < ACount; ++i)
    {
        auto info = std::make_unique<TRecurrenceInfo>();
        const TDateTime start = EncodeDate(2020, 1, 1) + (i * 37) % 1460;
        info->SetRangeStartDate(start);
        info->SetStartTime(EncodeTime(8 + i % 10, 0, 0));
        info->SetDuration(60);
        info->SetFrequency(1 + i % 3);
        info->SetCalendarID(1);
        const int kind = i % 20;
        if (kind < 3)
        {
            info->SetPattern(rpDaily);
            info->SetDailySubPattern(kind);
        }
        else if (kind < 6)
        {
            info->SetPattern(rpWeekly);
            info->SetWeekdays(static_cast<quint8>(((i * 13) % 127) << 1 | 2));
        }
        else if (kind < 18)
        {
            info->SetPattern(kind < 14 ? rpMonthly : rpAnnually);
            const int subPattern = kind % 8;
            info->SetMonthlySubPattern(subPattern);
            info->SetAnnualSubPattern(subPattern);
            info->SetCalendarID(kind % 3 == 0 ? 2 : 1);
        }
        else
        {
            info->SetPattern(rpRegular);
            info->SetFestivalID(1);
            info->SetRangeStartDate(EncodeDate(2020, 4, 12) + (kind == 18 ? -2 : 49));
        }
        events.push_back(std::move(info));
    }
    return events;
}

int BenchLunarConversions()
{
    const TLunarCalendar calendar;
    const TDateTime first = calendar.GetMinDate();
    const TDateTime last = calendar.GetMaxDate();
    const int days = static_cast<int>(last - first) + 1;

    long long baselineSum = 0;
    int baselineWrong = 0;
    const qint64 baseline = BestOf([&] {
        baselineSum = 0;
        baselineWrong = 0;
        for (TDateTime date = first; date <= last; date += 1)
        {
            const QDate parts = DateTimeToQDate(date);
            baselineSum += parts.year() + parts.month() + parts.day();
            if (EncodeDate(parts.year(), parts.month(), parts.day()) != date)
                ++baselineWrong;
        }
    });

    long long lunarSum = 0;
    int lunarWrong = 0;
    const qint64 lunar = BestOf([&] {
        lunarSum = 0;
        lunarWrong = 0;
        for (TDateTime date = first; date <= last; date += 1)
        {
            int year, month, day;
            calendar.DecodeDate(date, year, month, day);
            lunarSum += year + month + day;
            if (calendar.EncodeDate(year, month, day) != date)
                ++lunarWrong;
        }
    });

    std::printf("days converted:            %d (%s .. %s)\n", days,
                qPrintable(DateTimeToQDate(first).toString(Qt::ISODate)),
                qPrintable(DateTimeToQDate(last).toString(Qt::ISODate)));
    std::printf("baseline (Gregorian parts and back): %8.3f ms  %6.1f ns/day  (checksum %lld)\n", baseline / 1e6,
                double(baseline) / days, baselineSum);
    std::printf("lunar date and back:                 %8.3f ms  %6.1f ns/day  (checksum %lld)\n", lunar / 1e6,
                double(lunar) / days, lunarSum);
    std::printf("ratio lunar / baseline:              %8.2f\n", double(lunar) / double(baseline));
    if (baselineWrong != 0 || lunarWrong != 0)
    {
        std::printf("round trips that missed: baseline %d, lunar %d\n", baselineWrong, lunarWrong);
        return 1;
    }
    return 0;
}

int BenchRecurrenceExpansion()
{
    constexpr int EventCount = 1000;
    constexpr int ViewDays = 42;
    TBenchCalendars calendars;
    SetRecurrenceCalendarProvider(&calendars);
    const auto events = MakeEvents(EventCount);
    std::vector<std::unique_ptr<TRecurrencePatternBase>> patterns;
    for (const auto &event : events)
        patterns.push_back(TRecurrencePatternFactory::CreatePattern(event.get()));
    // The month view of March 2024, from Monday 26 February to Sunday 7 April.
    const TDateTime first = EncodeDate(2024, 2, 26);
    const TDateTime last = first + ViewDays - 1;

    long long baselineSum = 0;
    const qint64 baseline = BestOf([&] {
        baselineSum = 0;
        for (const auto &event : events)
        {
            const quint8 days = event->GetWeekdays() | event->GetWorkdays();
            for (TDateTime date = first; date <= last; date += 1)
                if (TCalendarUtils::IsDayInWeekdays(days, date))
                    baselineSum += static_cast<long long>(date);
        }
    });

    long long occurrences = 0;
    int outside = 0;
    const qint64 expansion = BestOf([&] {
        occurrences = 0;
        outside = 0;
        for (size_t i = 0; i < patterns.size(); ++i)
        {
            const TRecurrencePatternBase &pattern = *patterns[i];
            const TDateTime startTime = events[i]->GetStartTime();
            for (TDateTime date = pattern.GetCurrentOrNextOccurrence(first);
                 !TDateUtils::IsNullDate(date) && date <= last; date = pattern.GetNextOccurrence(date + startTime))
            {
                ++occurrences;
                if (date < first || !pattern.IsOccurrenceDate(date))
                    ++outside;
            }
        }
    });
    SetRecurrenceCalendarProvider(nullptr);

    std::printf("\nrecurring events expanded:  %d over %d days (%s .. %s), %lld occurrences\n", EventCount, ViewDays,
                qPrintable(DateTimeToQDate(first).toString(Qt::ISODate)),
                qPrintable(DateTimeToQDate(last).toString(Qt::ISODate)), occurrences);
    std::printf("baseline (each day of each event):   %8.3f ms  %6.1f ns/event-day  (checksum %lld)\n", baseline / 1e6,
                double(baseline) / (EventCount * ViewDays), baselineSum);
    std::printf("occurrences of each event:           %8.3f ms  %6.1f ns/event-day\n", expansion / 1e6,
                double(expansion) / (EventCount * ViewDays));
    std::printf("ratio expansion / baseline:          %8.2f\n", double(expansion) / double(baseline));
    if (occurrences == 0 || outside != 0)
    {
        std::printf("expansion went wrong: %lld occurrences, %d outside the view or the pattern\n", occurrences,
                    outside);
        return 1;
    }
    return 0;
}

int main()
{
    const int lunar = BenchLunarConversions();
    const int recurrence = BenchRecurrenceExpansion();
    return lunar != 0 || recurrence != 0 ? 1 : 0;
}
