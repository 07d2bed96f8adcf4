// Lunar calendar conversions: every day from the first to the last supported lunar day (1901-02-19 to
// 2101-01-28) is converted to its lunar year, month and day and back to the date. The baseline, measured in the
// same run, is a plain loop over the same days that takes each date apart into its Gregorian year, month and
// day and puts it together again. The lunar calendar should cost a small multiple of that.

#include "LunarCalendar.h"

#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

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

int main()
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
