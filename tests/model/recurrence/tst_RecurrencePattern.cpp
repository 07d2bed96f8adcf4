/*
 * Checks the recurrence patterns that TRecurrencePatternFactory builds from a TRecurrenceInfo. The
 * expected series come from a golden JSON file, and hand-picked cases cover short months, leap
 * months, festivals and the ends of a calendar's data. Each test resets the shared FInfo, changes
 * a few fields, creates a pattern from its address and compares the pattern's answers as ISO date
 * texts. Walk steps through a series as a scheduler does, using GetCurrentOrNextOccurrence and
 * then GetNextOccurrence. VerifyListedAsWalked checks that GetOccurrenceDates lists the same
 * dates. init rebuilds the fake calendars before each test function and data row, and cleanup
 * drops them.
 */
#include "FakeRecurrenceCalendars.h"
#include "KqTest.h"
#include "model/recurrence/RecurrencePatternFactory.h"
#include "foundation/core/kqUtils.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{
// Builds a date with no time part through EncodeDate. Tests add T(...) to it to get a moment on
// that day.
TDateTime D(int AYear, int AMonth, int ADay)
{
    return EncodeDate(AYear, AMonth, ADay);
}

// Gives a time of day as the value EncodeTime returns, with seconds fixed at 0. D(2024, 1, 4) +
// T(9, 30) is half past nine on that day.
TDateTime T(int AHour, int AMinute)
{
    return EncodeTime(AHour, AMinute, 0);
}

// Reads an ISO text such as 2024-01-31 from the golden file. A missing key or unparsable text
// gives NullDateTime, which Texts shows as (none).
TDateTime IsoDate(const QJsonValue &AValue)
{
    const QDate date = QDate::fromString(AValue.toString(), Qt::ISODate);
    return date.isValid() ? QDateToDateTime(date) : NullDateTime;
}

// Turns a JSON array of day numbers into a bit set, with bit n set for day n. So [1, 2, 3, 4, 5]
// gives 2 + 4 + 8 + 16 + 32 = 62, the workday value Reset uses. A missing array gives 0.
quint8 WeekdaySet(const QJsonValue &AValue)
{
    quint8 set = 0;
    for (const QJsonValue &day : AValue.toArray())
        set |= static_cast<quint8>(1u << day.toInt());
    return set;
}

// Dates as text, so that a failing comparison shows which occurrence went wrong.
QStringList Texts(const QList<TDateTime> &ADates)
{
    QStringList texts;
    for (TDateTime date : ADates)
        texts.append(TDateUtils::IsNullDate(date) ? QStringLiteral("(none)")
                                                  : DateTimeToQDate(date).toString(Qt::ISODate));
    return texts;
}

// Reads the golden series from the fixtures folder. A file that cannot be opened and JSON that
// does not parse both give an empty object, which agreesWithRfc5545_data reports as a missing
// file.
QJsonObject ReadGoldenFile()
{
    QFile file(KqTest::FixturePath(QStringLiteral("rrule/occurrences.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Length of each occurrence in minutes, the unit SetDuration takes
// (runningOccurrencesFromEarlierDays passes 3 * 1440 for three days). With the 09:00 start, an
// occurrence runs until 10:00.
constexpr int Duration = 60;
} // namespace

class TestRecurrencePattern : public QObject
{
    Q_OBJECT

private:
    // Recreated for each test function and data row. Its Lunar member supplies expected lunar
    // dates, and nothingWithoutTheCalendar switches LunarLoaded off.
    std::unique_ptr<TFakeRecurrenceCalendars> FCalendars;
    // Shared description that each test first resets through Reset. Patterns are created from its
    // address, so a test must change FInfo before it calls CreatePattern.
    TRecurrenceInfo FInfo;

    // A description starting its occurrences at 09:00 for an hour, in the Gregorian calendar with workdays Monday
    // to Friday, without end.
    void Reset(int APattern, TDateTime ARangeStart, int AFrequency = 1)
    {
        FInfo.SetPattern(APattern);
        FInfo.SetStartTime(T(9, 0));
        FInfo.SetDuration(Duration);
        FInfo.SetRangeType(rrtNoEnd);
        FInfo.SetRangeStartDate(ARangeStart);
        // The end date only matters once a test switches the range type. Setting it to the start
        // keeps it from holding a value an earlier test left behind.
        FInfo.SetRangeEndDate(ARangeStart);
        FInfo.SetTimes(1);
        FInfo.SetFrequency(AFrequency);
        FInfo.SetCalendarID(TFakeRecurrenceCalendars::GregorianID);
        // Bits 1 to 5, as WeekdaySet builds them: 62 is binary 0111110.
        FInfo.SetWorkdays(62);
        FInfo.SetFirstDayOfWeek(1);
        FInfo.SetDailySubPattern(dspEveryNDays);
        // No weekdays are set, so a weekly pattern needs the test to choose them. The weekly row
        // of descriptionsWithoutOccurrences relies on this empty set.
        FInfo.SetWeekdays(0);
        FInfo.SetMonthlySubPattern(mspDayNumber);
        FInfo.SetAnnualSubPattern(mspDayNumber);
        FInfo.SetFestivalID(NoFestivalID);
    }

    // The series as the scheduler walks it: the occurrence current at the range start, then each next one after
    // the start of the last.
    QList<TDateTime> Walk(const TRecurrencePatternBase &APattern, int ACount)
    {
        QList<TDateTime> dates;
        // The first element is the occurrence running at the range start or the next one after it.
        // The range start is a whole date, so this is the first occurrence on or after that day.
        TDateTime date = APattern.GetCurrentOrNextOccurrence(FInfo.GetRangeStartDate());
        while (dates.size() < ACount)
        {
            dates.append(date);
            // A null date ends the series. It stays in the list as an end marker, which
            // agreesWithRfc5545 and easterEndsWithItsData look for.
            if (TDateUtils::IsNullDate(date))
                break;
            // Asks from the exact start of the last occurrence. An occurrence starting at that
            // moment does not count as next, so the walk moves strictly forward instead of
            // returning the same date again.
            date = APattern.GetNextOccurrence(date + TDateUtils::TimeOf(FInfo.GetStartTime()));
        }
        return dates;
    }

    QList<TDateTime> Walk(int ACount)
    {
        // Creates a fresh pattern from the current FInfo, so every change made after Reset is
        // included.
        return Walk(*TRecurrencePatternFactory::CreatePattern(&FInfo), ACount);
    }

    // The list of a range's occurrences agrees with the walk: from the range start, and from the middle of an
    // occurrence (which is still listed), up to the day after the last walked date or up to that date itself.
    void VerifyListedAsWalked(const QList<TDateTime> &AWalked)
    {
        const auto pattern = TRecurrencePatternFactory::CreatePattern(&FInfo);
        QList<TDateTime> walked = AWalked;
        // A trailing null marks that the walk reached the end of the series. It is removed for
        // these comparisons, and AWalked is checked for it again below.
        walked.removeAll(NullDateTime);
        QVERIFY(!walked.isEmpty());
        const TDateTime rangeStart = FInfo.GetRangeStartDate();
        // GetOccurrenceDates leaves out an occurrence on the end day itself. Ending one day after
        // the last walked date lists all of them, and ending on that date lists all but the last.
        // CountOccurrences differs: its end day counts.
        QCOMPARE(Texts(pattern->GetOccurrenceDates(rangeStart, walked.last() + 1)), Texts(walked));
        QCOMPARE(Texts(pattern->GetOccurrenceDates(rangeStart, walked.last())),
                 Texts(walked.mid(0, walked.size() - 1)));
        const int middle = int(walked.size() / 2);
        // Half an hour into the middle occurrence's 09:00 to 10:00 slot. That occurrence is still
        // running, so a list from this moment starts with it.
        const TDateTime running = walked[middle] + TDateUtils::TimeOf(FInfo.GetStartTime()) + T(0, 30);
        QCOMPARE(Texts(pattern->GetOccurrenceDates(running, walked.last() + 1)), Texts(walked.mid(middle)));
        // Where the walk found the end of the series, so does the list.
        if (AWalked.last() == NullDateTime)
            QCOMPARE(Texts(pattern->GetOccurrenceDates(rangeStart, walked.last() + 3650)), Texts(walked));
    }

private slots:
    void init()
    {
        FCalendars = std::make_unique<TFakeRecurrenceCalendars>();
    }
    void cleanup()
    {
        FCalendars.reset();
    }

    void agreesWithRfc5545_data()
    {
        const QJsonObject golden = ReadGoldenFile();
        // Without the golden file the data function fails, instead of quietly yielding no rows.
        QVERIFY2(!golden.isEmpty(), "tests/fixtures/rrule/occurrences.json is missing");
        QTest::addColumn<QJsonObject>("testCase");
        for (const QJsonValue &value : golden.value(QStringLiteral("cases")).toArray())
        {
            const QJsonObject testCase = value.toObject();
            // Each golden case becomes one data row, named by its name key and carrying the whole
            // case object.
            QTest::newRow(qPrintable(testCase.value(QStringLiteral("name")).toString())) << testCase;
        }
    }
    void agreesWithRfc5545()
    {
        QFETCH(QJsonObject, testCase);
        const QJsonObject info = testCase.value(QStringLiteral("info")).toObject();
        // Missing keys read as 0, so a case can leave out fields that do not apply to it.
        const auto number = [&](const char *AName) { return info.value(QLatin1String(AName)).toInt(); };
        const TDateTime rangeStart = IsoDate(info.value(QStringLiteral("rangeStart")));
        Reset(number("pattern"), rangeStart, number("frequency"));
        FInfo.SetRangeType(number("rangeType"));
        // Only an ending range reads rangeEnd, and only a counted range reads times. Otherwise the
        // values Reset set stay.
        if (FInfo.GetRangeType() != rrtNoEnd)
            FInfo.SetRangeEndDate(IsoDate(info.value(QStringLiteral("rangeEnd"))));
        if (FInfo.GetRangeType() == rrtTimes)
            FInfo.SetTimes(number("times"));
        // The golden file lists days as arrays. WeekdaySet turns them into the stored bit sets,
        // for example [1, 3] into 2 + 8 = 10.
        FInfo.SetWorkdays(WeekdaySet(info.value(QStringLiteral("workdays"))));
        FInfo.SetFirstDayOfWeek(number("firstDayOfWeek"));
        FInfo.SetDailySubPattern(number("dailySubPattern"));
        FInfo.SetWeekdays(WeekdaySet(info.value(QStringLiteral("weekdays"))));
        FInfo.SetMonthlySubPattern(number("monthlySubPattern"));
        FInfo.SetAnnualSubPattern(number("annualSubPattern"));
        FInfo.SetFestivalID(number("festival"));

        QList<TDateTime> expected;
        for (const QJsonValue &date : testCase.value(QStringLiteral("occurrences")).toArray())
            expected.append(IsoDate(date));
        QVERIFY(!expected.isEmpty());
        // complete marks a case whose occurrences list is the whole series, so nothing may follow
        // its last date.
        const bool complete = testCase.value(QStringLiteral("complete")).toBool();
        const auto pattern = TRecurrencePatternFactory::CreatePattern(&FInfo);

        // A complete series has nothing after its last occurrence.
        QList<TDateTime> walked = Walk(*pattern, expected.size() + (complete ? 1 : 0));
        // A complete case walks one date more than it expects. That extra date must be the null
        // end marker, and it is taken off before the rest is compared.
        if (complete)
            QCOMPARE(Texts({walked.takeLast()}), Texts({NullDateTime}));
        QCOMPARE(Texts(walked), Texts(expected));
        // The null marker is put back, so VerifyListedAsWalked also checks that a range reaching
        // ten years past the end lists nothing more.
        VerifyListedAsWalked(complete ? walked + QList<TDateTime>({NullDateTime}) : walked);
        // The checks below would only repeat a failure already reported, so the row stops here.
        if (QTest::currentTestFailed())
            return;

        const TDateTime startTime = T(9, 0);
        for (int i = 0; i < expected.size(); ++i)
        {
            const TDateTime date = expected[i];
            const QString where = Texts({date}).first();
            // GetNthOccurrence counts from 1, so expected[0] is occurrence number 1.
            QCOMPARE(Texts({pattern->GetNthOccurrence(i + 1, rangeStart)}), Texts({date}));
            QVERIFY2(pattern->CountOccurrences(rangeStart, date) == i + 1, qPrintable(where));
            // The day before an occurrence must count one fewer. The exception is when that day is
            // itself the previous occurrence, as in a daily series where date - 1 equals
            // expected[i - 1].
            if (i > 0 && date - 1 > expected[i - 1])
                QVERIFY2(pattern->CountOccurrences(rangeStart, date - 1) == i, qPrintable(where));
            // Asking from an occurrence's own date gives that date back.
            QCOMPARE(pattern->GetFirstOccurrenceFrom(date), date);
            // Half an hour into an occurrence it is the current one, and the next one is the one after it.
            const TDateTime running = date + startTime + T(0, 30);
            QCOMPARE(Texts({pattern->GetCurrentOrNextOccurrence(running)}), Texts({date}));
            if (i + 1 < expected.size())
                QCOMPARE(Texts({pattern->GetNextOccurrence(running)}), Texts({expected[i + 1]}));
        }
    }

    // RFC 5545 skips the months without a 31st; here the occurrence moves to the month's last day.
    void the31stInShortMonths()
    {
        Reset(rpMonthly, D(2024, 1, 31));
        QCOMPARE(Texts(Walk(7)), Texts({D(2024, 1, 31), D(2024, 2, 29), D(2024, 3, 31), D(2024, 4, 30), D(2024, 5, 31),
                                        D(2024, 6, 30), D(2024, 7, 31)}));
        const auto pattern = TRecurrencePatternFactory::CreatePattern(&FInfo);
        QCOMPARE(pattern->GetNthOccurrence(2, D(2024, 1, 31)), D(2024, 2, 29));
        // The 13th occurrence from January 2024 is January 2025, and the 14th is February 2025.
        // That month has no 29th, so the occurrence falls on its last day, the 28th.
        QCOMPARE(pattern->GetNthOccurrence(14, D(2024, 1, 31)), D(2025, 2, 28));
        // Both ends count: January 31, February 29, March 31 and April 30 give 4. Ending on April
        // 29 leaves April out and gives 3.
        QCOMPARE(pattern->CountOccurrences(D(2024, 1, 31), D(2024, 4, 30)), 4);
        QCOMPARE(pattern->CountOccurrences(D(2024, 1, 31), D(2024, 4, 29)), 3);
    }

    void the29thOfFebruaryInOtherYears()
    {
        // From 29 February of a leap year, the common years fall back to the 28th, and 2028
        // returns to the 29th.
        Reset(rpAnnually, D(2024, 2, 29));
        QCOMPARE(Texts(Walk(5)),
                 Texts({D(2024, 2, 29), D(2025, 2, 28), D(2026, 2, 28), D(2027, 2, 28), D(2028, 2, 29)}));
    }

    // RFC 5545 skips the months without a fifth Tuesday; here the last Tuesday stands in.
    void theFifthWeekdayInMonthsWithFour()
    {
        // 30 January 2024 is the fifth Tuesday of its month (the 2nd, 9th, 16th, 23rd and 30th).
        // Later months use their fifth Tuesday where they have one, as April 30 shows, and their
        // last Tuesday otherwise.
        Reset(rpMonthly, D(2024, 1, 30));
        FInfo.SetMonthlySubPattern(mspNthWeekday);
        QCOMPARE(Texts(Walk(7)), Texts({D(2024, 1, 30), D(2024, 2, 27), D(2024, 3, 26), D(2024, 4, 30), D(2024, 5, 28),
                                        D(2024, 6, 25), D(2024, 7, 30)}));
    }

    void theLastWeekdayStartsOnTheLastOfTheRangeStartsMonth()
    {
        // 8 January 2024 is a Monday. With mspLastWeekday the first occurrence is the last Monday
        // of that same month, 29 January, which lies after the range start.
        Reset(rpMonthly, D(2024, 1, 8));
        FInfo.SetMonthlySubPattern(mspLastWeekday);
        const auto pattern = TRecurrencePatternFactory::CreatePattern(&FInfo);
        QCOMPARE(pattern->GetFirstOccurrenceFrom(D(2024, 1, 8)), D(2024, 1, 29));
        QCOMPARE(Texts(Walk(3)), Texts({D(2024, 1, 29), D(2024, 2, 26), D(2024, 3, 25)}));
    }

    void occurrencesAtAMoment()
    {
        // Every third day from 1 January 2024, so occurrences fall on the 1st, 4th, 7th and so on,
        // each from 09:00 to 10:00.
        Reset(rpDaily, D(2024, 1, 1), 3);
        const auto pattern = TRecurrencePatternFactory::CreatePattern(&FInfo);
        // At noon on the 5th nothing runs, and the next start is on the 7th.
        QCOMPARE(pattern->GetNextOccurrence(D(2024, 1, 5) + T(12, 0)), D(2024, 1, 7));
        QCOMPARE(pattern->GetCurrentOrNextOccurrence(D(2024, 1, 4) + T(9, 30)), D(2024, 1, 4));
        QCOMPARE(pattern->GetNextOccurrence(D(2024, 1, 4) + T(9, 30)), D(2024, 1, 7));
        // An occurrence that has just ended is no longer current; one that starts exactly now is not next.
        QCOMPARE(pattern->GetCurrentOrNextOccurrence(D(2024, 1, 4) + T(10, 0)), D(2024, 1, 7));
        QCOMPARE(pattern->GetNextOccurrence(D(2024, 1, 4) + T(9, 0)), D(2024, 1, 7));
        // A moment before the range start gives the first occurrence of the series.
        QCOMPARE(pattern->GetNextOccurrence(D(2023, 6, 1)), D(2024, 1, 1));
    }

    // An occurrence that began on an earlier day and still runs is the current one: one from the evening
    // to past midnight, and one of several days.
    void runningOccurrencesFromEarlierDays_data()
    {
        QTest::addColumn<int>("pattern");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<TDateTime>("startTime");
        QTest::addColumn<int>("duration"); // minutes
        QTest::addColumn<TDateTime>("moment");
        QTest::addColumn<TDateTime>("current");
        QTest::addColumn<TDateTime>("next");
        // Every third day from 2024-01-01, 22:00 to 02:00.
        QTest::newRow("past midnight, running")
            << int(rpDaily) << 3 << T(22, 0) << 240 << D(2024, 1, 5) + T(1, 0) << D(2024, 1, 4) << D(2024, 1, 7);
        // At 02:00 the 240 minutes from 22:00 on the 4th are over, so both current and next are
        // the 7th.
        QTest::newRow("past midnight, over")
            << int(rpDaily) << 3 << T(22, 0) << 240 << D(2024, 1, 5) + T(2, 0) << D(2024, 1, 7) << D(2024, 1, 7);
        // At 21:00 on the 4th that evening's occurrence has not started yet, so it is both
        // current-or-next and next.
        QTest::newRow("past midnight, before it starts")
            << int(rpDaily) << 3 << T(22, 0) << 240 << D(2024, 1, 4) + T(21, 0) << D(2024, 1, 4) << D(2024, 1, 4);
        // Every day, three days long: the earliest still running is current.
        QTest::newRow("three days long") << int(rpDaily) << 1 << T(9, 0) << 3 * 1440 << D(2024, 1, 10) + T(8, 0)
                                         << D(2024, 1, 7) << D(2024, 1, 10);
        // At 01:00 on the 2nd, the occurrence from 22:00 on 1 January is still running. It stays
        // current even though that moment lies after the range start day.
        QTest::newRow("the first of the series, running the next day")
            << int(rpDaily) << 3 << T(22, 0) << 240 << D(2024, 1, 2) + T(1, 0) << D(2024, 1, 1) << D(2024, 1, 4);
    }
    // In the three-days-long row, at 08:00 on the 10th the occurrences of the 7th, 8th and 9th all
    // still run (the 7th's ends at 09:00 on the 10th). The earliest, the 7th, is current, and the
    // 10th's, starting at 09:00, is next.
    void runningOccurrencesFromEarlierDays()
    {
        QFETCH(int, pattern);
        QFETCH(int, frequency);
        QFETCH(TDateTime, startTime);
        QFETCH(int, duration);
        QFETCH(TDateTime, moment);
        QFETCH(TDateTime, current);
        QFETCH(TDateTime, next);
        // Every row starts its series on 1 January 2024. Only the frequency, start time and
        // duration come from the data.
        Reset(pattern, D(2024, 1, 1), frequency);
        FInfo.SetStartTime(startTime);
        FInfo.SetDuration(duration);
        const auto recurrence = TRecurrencePatternFactory::CreatePattern(&FInfo);
        QCOMPARE(Texts({recurrence->GetCurrentOrNextOccurrence(moment)}), Texts({current}));
        QCOMPARE(Texts({recurrence->GetNextOccurrence(moment)}), Texts({next}));
    }

    void theRangeEnd()
    {
        Reset(rpDaily, D(2024, 1, 1));
        FInfo.SetRangeType(rrtEndDate);
        FInfo.SetRangeEndDate(D(2024, 1, 20));
        const auto pattern = TRecurrencePatternFactory::CreatePattern(&FInfo);
        // The last occurrence ends at 10:00 on the end date, and nothing follows it.
        QCOMPARE(pattern->GetNextOccurrence(D(2024, 1, 20) + T(10, 0)), NullDateTime);
        // At 08:00 on the end date, that day's occurrence is still ahead.
        QCOMPARE(pattern->GetNextOccurrence(D(2024, 1, 20) + T(8, 0)), D(2024, 1, 20));
        QCOMPARE(pattern->GetCurrentOrNextOccurrence(D(2024, 1, 20) + T(9, 30)), D(2024, 1, 20));
        // The range end moment is the end date plus the start time, so it is the last occurrence's
        // start and not the end of that day.
        QCOMPARE(pattern->GetRangeEndDateTime(), D(2024, 1, 20) + T(9, 0));
    }

    // Weekly on Mondays from a Saturday, with a range that closes on the Sunday: the first Monday is already
    // outside the range, so there is no occurrence at all.
    void aRangeThatEndsBeforeTheFirstOccurrence()
    {
        Reset(rpWeekly, D(2024, 1, 6));
        FInfo.SetWeekdays(Weekdays({1}));
        FInfo.SetRangeType(rrtEndDate);
        FInfo.SetRangeEndDate(D(2024, 1, 7));
        const auto pattern = TRecurrencePatternFactory::CreatePattern(&FInfo);
        // When the range closes before the first match, both queries give the null date.
        QCOMPARE(pattern->GetCurrentOrNextOccurrence(D(2024, 1, 6)), NullDateTime);
        QCOMPARE(pattern->GetNextOccurrence(D(2024, 1, 6)), NullDateTime);
    }

    void counts_data()
    {
        QTest::addColumn<TDateTime>("from");
        QTest::addColumn<TDateTime>("to");
        QTest::addColumn<int>("count");
        QTest::newRow("up to the day before the next") << D(2024, 1, 15) << D(2024, 2, 10) << 1;
        QTest::newRow("up to the next") << D(2024, 1, 15) << D(2024, 2, 15) << 2;
        // Monthly on the 15th with both ends counted: January 2024 through January 2025 gives 13
        // dates.
        QTest::newRow("a year") << D(2024, 1, 15) << D(2025, 1, 15) << 13;
        QTest::newRow("the first alone") << D(2024, 1, 15) << D(2024, 1, 15) << 1;
        // An end before the start counts nothing.
        QTest::newRow("backwards") << D(2024, 3, 15) << D(2024, 1, 15) << 0;
    }
    void counts()
    {
        QFETCH(TDateTime, from);
        QFETCH(TDateTime, to);
        QFETCH(int, count);
        Reset(rpMonthly, D(2024, 1, 15));
        QCOMPARE(TRecurrencePatternFactory::CreatePattern(&FInfo)->CountOccurrences(from, to), count);
    }

    // Lunar months are periods of their own, the leap month among them; a day beyond a 29-day month moves to its
    // last day.
    void monthlyInTheLunarCalendar()
    {
        const TLunarCalendar &lunar = FCalendars->Lunar;
        // Starts on the 30th of the sixth lunar month. The pattern works in lunar terms once the
        // calendar ID is switched below.
        Reset(rpMonthly, lunar.EncodeDate(2025, 6, 30));
        FInfo.SetCalendarID(TFakeRecurrenceCalendars::LunarID);
        const QList<TDateTime> walked = Walk(4);
        QCOMPARE(Texts(walked), Texts({lunar.EncodeDate(2025, 6, 30),
                                       lunar.EncodeDate(2025, TCalendarArithmetic::MakeLeapMonth(6), 29),
                                       lunar.EncodeDate(2025, 7, 30), lunar.EncodeDate(2025, 8, 29)}));
        VerifyListedAsWalked(walked);
        // 闰六月 of 2025 runs from 25 July to 22 August.
        QCOMPARE(walked[0], D(2025, 7, 24));
        QCOMPARE(walked[1], D(2025, 8, 22));
        // Counting from the first to the fourth walked date includes both ends, giving 4.
        QCOMPARE(TRecurrencePatternFactory::CreatePattern(&FInfo)->CountOccurrences(walked[0], walked[3]), 4);
    }

    // 闰二月初五 of 2023 (26 March 2023): the years without that leap month use 二月初五.
    void annualOnALunarLeapMonth()
    {
        const TLunarCalendar &lunar = FCalendars->Lunar;
        const TDateTime first = lunar.EncodeDate(2023, TCalendarArithmetic::MakeLeapMonth(2), 5);
        QCOMPARE(first, D(2023, 3, 26));
        Reset(rpAnnually, first);
        FInfo.SetCalendarID(TFakeRecurrenceCalendars::LunarID);
        // 2024 and 2025 have no leap second month, so their occurrences fall on the fifth day of
        // the regular second month.
        QCOMPARE(Texts(Walk(3)), Texts({first, lunar.EncodeDate(2024, 2, 5), lunar.EncodeDate(2025, 2, 5)}));
        // Walks a second time only to hand the same dates to VerifyListedAsWalked.
        VerifyListedAsWalked(Walk(3));
        QCOMPARE(lunar.EncodeDate(2024, 2, 5), D(2024, 3, 14));
        const auto pattern = TRecurrencePatternFactory::CreatePattern(&FInfo);
        // GetNthOccurrence agrees with the walk: the 3rd occurrence is the one in 2025.
        QCOMPARE(pattern->GetNthOccurrence(3, first), lunar.EncodeDate(2025, 2, 5));
    }

    void easterEndsWithItsData()
    {
        // rpRegular follows festival 1's date each year. Its data is bounded by the dates checked
        // below.
        Reset(rpRegular, D(2024, 3, 31));
        FInfo.SetFestivalID(1);
        const auto pattern = TRecurrencePatternFactory::CreatePattern(&FInfo);
        // The pattern's dates are bounded by the festival data, from 1900 through 2099.
        QCOMPARE(pattern->GetMaxDate(), D(2099, 12, 31));
        QCOMPARE(pattern->GetMinDate(), D(1900, 1, 1));
        // From 2024, the 76th occurrence is the 2099 one (2024 + 75), the last year with data.
        QCOMPARE(pattern->GetNthOccurrence(76, D(2024, 3, 31)), D(2099, 4, 12));
        // Asked for one beyond the data, GetNthOccurrence gives the pattern's last date, not null.
        // The next occurrence after the 2099 one, however, is null.
        QCOMPARE(pattern->GetNthOccurrence(77, D(2024, 3, 31)), D(2099, 12, 31));
        QCOMPARE(pattern->GetNextOccurrence(D(2099, 4, 12) + T(9, 0)), NullDateTime);
        QCOMPARE(pattern->CountOccurrences(D(2024, 3, 31), D(2099, 4, 12)), 76);
        QCOMPARE(pattern->CountOccurrences(D(2024, 3, 31), D(2099, 4, 11)), 75);
        // The list of a range's occurrences ends with the calendar's data as well.
        const QList<TDateTime> walked = Walk(77);
        QCOMPARE(walked.last(), NullDateTime);
        VerifyListedAsWalked(walked);
    }

    // The solar terms belong to the lunar calendar but are dated in Gregorian terms, so their years are Gregorian
    // years. An offset that would leave the year stops at its first day.
    void solarTermsWithAnOffset()
    {
        constexpr int MinorCold = 1; // 小寒, 5 or 6 January
        const TLunarCalendar &lunar = FCalendars->Lunar;
        QCOMPARE(lunar.GetFestivalDate(2024, MinorCold), D(2024, 1, 6));
        Reset(rpRegular, D(2024, 1, 1));
        FInfo.SetCalendarID(TFakeRecurrenceCalendars::LunarID);
        FInfo.SetFestivalID(MinorCold);
        // The offset matches the range start: 1 January is five days before the festival's 2024
        // date, 6 January.
        QCOMPARE(TRecurrenceInfo::GetFestivalDayOffset(FInfo), -5);
        QList<TDateTime> expected;
        for (int year = 2024; year < 2034; ++year)
            expected.append(std::max(lunar.GetFestivalDate(year, MinorCold) - 5, D(year, 1, 1)));
        QVERIFY(expected.contains(D(2025, 1, 1))); // 小寒 2025 is on 5 January
        QCOMPARE(Texts(Walk(expected.size())), Texts(expected));
        VerifyListedAsWalked(expected);
    }

    void nothingWithoutTheCalendar()
    {
        // With the lunar calendar unloaded, each query on a lunar pattern answers null or 0 and
        // does not raise.
        FCalendars->LunarLoaded = false;
        Reset(rpMonthly, D(2024, 1, 15));
        FInfo.SetCalendarID(TFakeRecurrenceCalendars::LunarID);
        const auto pattern = TRecurrencePatternFactory::CreatePattern(&FInfo);
        QCOMPARE(pattern->GetFirstOccurrenceFrom(D(2024, 1, 15)), NullDateTime);
        QCOMPARE(pattern->GetCurrentOrNextOccurrence(D(2024, 1, 15)), NullDateTime);
        QCOMPARE(pattern->GetNthOccurrence(3, D(2024, 1, 15)), NullDateTime);
        QCOMPARE(pattern->CountOccurrences(D(2024, 1, 15), D(2024, 5, 15)), 0);
    }

    void descriptionsWithoutOccurrences_data()
    {
        QTest::addColumn<int>("pattern");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<int>("subPattern");
        QTest::addColumn<int>("workdays");
        // Reset leaves the weekdays empty, so a weekly pattern has no day to fall on.
        QTest::newRow("weekly without weekdays") << rpWeekly << 1 << 0 << 62;
        QTest::newRow("every workday without workdays") << rpDaily << 1 << int(dspWorkdays) << 0;
        // 254 sets bits 1 to 7, making every day a workday, so there are no rest days.
        QTest::newRow("every rest day without rest days") << rpDaily << 1 << int(dspRestDays) << 254;
        QTest::newRow("monthly on a workday without workdays") << rpMonthly << 1 << int(mspWorkdayFromEnd) << 0;
        // A frequency of 0 yields a pattern without occurrences rather than an error.
        QTest::newRow("a damaged frequency") << rpMonthly << 0 << int(mspDayNumber) << 62;
        QTest::newRow("a damaged sub-pattern") << rpAnnually << 1 << 9 << 62;
    }
    void descriptionsWithoutOccurrences()
    {
        QFETCH(int, pattern);
        QFETCH(int, frequency);
        QFETCH(int, subPattern);
        QFETCH(int, workdays);
        Reset(pattern, D(2024, 1, 15), frequency);
        // The column value goes into the daily, monthly and annual sub-pattern alike, so each row
        // needs only one column.
        FInfo.SetWorkdays(static_cast<quint8>(workdays));
        FInfo.SetDailySubPattern(subPattern);
        FInfo.SetMonthlySubPattern(subPattern);
        FInfo.SetAnnualSubPattern(subPattern);
        const auto recurrence = TRecurrencePatternFactory::CreatePattern(&FInfo);
        QCOMPARE(recurrence->GetFirstOccurrenceFrom(D(2024, 1, 15)), NullDateTime);
        QCOMPARE(recurrence->GetNextOccurrence(D(2024, 1, 15)), NullDateTime);
        QCOMPARE(recurrence->GetNthOccurrence(2, D(2024, 1, 15)), NullDateTime);
        QCOMPARE(recurrence->CountOccurrences(D(2024, 1, 1), D(2024, 12, 31)), 0);
    }

    // A count that reaches past the calendar ends on its last date.
    void countsBeyondTheCalendar_data()
    {
        QTest::addColumn<int>("pattern");
        QTest::addColumn<int>("subPattern");
        QTest::newRow("daily") << rpDaily << 0;
        // The weekly row uses this column for its weekdays, 1 and 3, which are written through
        // SetWeekdays. The other rows pass 0.
        QTest::newRow("weekly") << rpWeekly << int(Weekdays({1, 3}));
        QTest::newRow("monthly") << rpMonthly << 0;
        QTest::newRow("annually") << rpAnnually << 0;
    }
    void countsBeyondTheCalendar()
    {
        QFETCH(int, pattern);
        QFETCH(int, subPattern);
        // The largest frequency combined with the largest count pushes the Nth occurrence far past
        // the calendar's end, where it stops at 9999-12-31.
        Reset(pattern, D(2024, 1, 15), TRecurrenceInfo::MaxFrequency);
        FInfo.SetWeekdays(static_cast<quint8>(subPattern));
        const auto recurrence = TRecurrencePatternFactory::CreatePattern(&FInfo);
        QCOMPARE(recurrence->GetNthOccurrence(TRecurrenceInfo::MaxTimes, D(2024, 1, 15)), D(9999, 12, 31));
        QCOMPARE(recurrence->GetNthOccurrence(1, D(2024, 1, 15)), D(2024, 1, 15));
        // Occurrence numbers start at 1, so 0 gives the null date.
        QCOMPARE(recurrence->GetNthOccurrence(0, D(2024, 1, 15)), NullDateTime);
    }

    void lunarPatternsStartWithTheCalendar()
    {
        // 1880 lies before the lunar calendar's data. The first occurrence is the calendar's first
        // date, 19 February 1901, and a start past its last date gives nothing.
        Reset(rpDaily, D(1880, 1, 1));
        FInfo.SetCalendarID(TFakeRecurrenceCalendars::LunarID);
        const auto pattern = TRecurrencePatternFactory::CreatePattern(&FInfo);
        QCOMPARE(pattern->GetFirstOccurrenceFrom(D(1880, 1, 1)), D(1901, 2, 19));
        QCOMPARE(pattern->GetFirstOccurrenceFrom(FCalendars->Lunar.GetMaxDate() + 1), NullDateTime);
    }

    void misuseIsRefused()
    {
        Reset(rpDaily, D(2024, 1, 15));
        const auto pattern = TRecurrencePatternFactory::CreatePattern(&FInfo);
        // GetFirstOccurrenceFrom takes a whole date. The same date at 09:00 raises
        // EAssertionFailed.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, pattern->GetFirstOccurrenceFrom(D(2024, 1, 15) + T(9, 0)));
        // A count's end must also be a whole date; adding 0.5 makes it noon, which is refused.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, pattern->CountOccurrences(D(2024, 1, 15), D(2024, 2, 1) + 0.5));
        FInfo.SetPattern(rpNone);
        // The factory itself refuses rpNone and the pattern value 6.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TRecurrencePatternFactory::CreatePattern(&FInfo));
        FInfo.SetPattern(6);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TRecurrencePatternFactory::CreatePattern(&FInfo));
        Reset(rpMonthly, D(2024, 1, 15));
        // CreatePattern accepts monthly sub-pattern 8, and the pattern refuses it only when a date
        // is tested.
        FInfo.SetMonthlySubPattern(8);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TRecurrencePatternFactory::CreatePattern(&FInfo)->IsOccurrenceDate(D(2024, 1, 15)));
    }

    void restDaysAreTheOtherDaysOfTheWeek()
    {
        Reset(rpDaily, D(2024, 1, 15));
        // Rest days are the days from 1 to 7 that are not workdays: with workdays 1, 2, 3, 4 and 7
        // they are 5 and 6.
        FInfo.SetWorkdays(Weekdays({1, 2, 3, 4, 7}));
        QCOMPARE(TRecurrencePatternFactory::CreatePattern(&FInfo)->GetRestDays(), Weekdays({5, 6}));
    }
};

KQ_TEST_MAIN(TestRecurrencePattern)
#include "tst_RecurrencePattern.moc"
