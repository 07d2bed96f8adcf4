/*
 * Checks TDateHelper, which answers positional questions about its date within that date's month
 * in a given calendar. It covers place counted from the month start or end, place among the days
 * of a weekday set, and the nth or nth-last occurrence of a weekday. Each slot builds a helper
 * from a calendar and a 2024 date and compares results with worked dates, once in the lunar
 * calendar, whose months start on other days. Counts beyond the month clamp to the first or last
 * match, while empty sets and counts of zero or less give NullDateTime.
 */
#include "model/calendars/DateHelper.h"
#include "model/calendars/GregorianCalendar.h"
#include "KqTest.h"
#include "model/calendars/LunarCalendar.h"

namespace
{
TDateTime D(int AYear, int AMonth, int ADay)
{
    return EncodeDate(AYear, AMonth, ADay);
}

// Weekday sets are bit masks where bit n stands for weekday n, as the weekend mask below shows:
// bits 1 to 5 give 2 + 4 + 8 + 16 + 32 = 62.
constexpr quint8 MondayToFriday = 62;
constexpr int Monday = 1, Tuesday = 2, Saturday = 6, Sunday = 7;
} // namespace

class TestDateHelper : public QObject
{
    Q_OBJECT

private:
    TGregorianCalendar FGregorian;
    TLunarCalendar FLunar;

private slots:
    void positionsFromTheMonthEnd()
    {
        // Positions from the end start at 1 for the last day, so 31 March is 1 and 30 March is 2.
        QCOMPARE(TDateHelper(FGregorian, D(2024, 3, 31)).GetDayIndexFromMonthEnd(), 1);
        QCOMPARE(TDateHelper(FGregorian, D(2024, 3, 30)).GetDayIndexFromMonthEnd(), 2);
        const TDateHelper march(FGregorian, D(2024, 3, 12));
        // A position past the month start clamps to the 1st rather than leaving the month: March
        // has 31 days, so 40 lands on 1 March.
        QCOMPARE(march.GetDayFromMonthEnd(40), D(2024, 3, 1));
        QCOMPARE(march.GetDayFromMonthEnd(1), D(2024, 3, 31));
        const TDateHelper february(FGregorian, D(2024, 2, 10));
        QCOMPARE(february.GetDaysInMonth(), 29);
        QCOMPARE(february.GetDayOfMonth(31), D(2024, 2, 29));
        QCOMPARE(february.GetDayOfMonth(0), D(2024, 2, 1));
    }

    void daysOfAWeekdaySet()
    {
        // 1 and 8 March 2024 are Fridays, so the workdays up to the 8th are 1 and 4 to 8 March,
        // index 6. From the end they are the 8th plus three full weeks to the 29th, 1 + 15 = 16.
        const TDateHelper friday(FGregorian, D(2024, 3, 8));
        QCOMPARE(friday.GetIndexInDaySet(MondayToFriday), 6);
        QCOMPARE(friday.GetIndexInDaySetFromEnd(MondayToFriday), 16);
        // March 2024 has 21 workdays, so the 30th is the last one.
        QCOMPARE(friday.FindNthDayInSet(MondayToFriday, 30), D(2024, 3, 29));
        QCOMPARE(friday.FindNthDayInSet(MondayToFriday, 6), D(2024, 3, 8));
        QCOMPARE(friday.FindNthDayInSetFromEnd(MondayToFriday, 1), D(2024, 3, 29));
        QCOMPARE(friday.FindNthDayInSetFromEnd(MondayToFriday, 2), D(2024, 3, 28));
        QCOMPARE(friday.FindNthDayInSetFromEnd(MondayToFriday, 99), D(2024, 3, 1));
        const quint8 weekend = (1 << Saturday) | (1 << Sunday);
        // Only Saturday 2 and Sunday 3 March precede the 8th in the weekend set, so the index is
        // 2.
        QCOMPARE(friday.GetIndexInDaySet(weekend), 2);
        QCOMPARE(friday.FindNthDayInSet(weekend, 1), D(2024, 3, 2));
    }

    void anEmptySetHasNoDays()
    {
        const TDateHelper helper(FGregorian, D(2024, 3, 8));
        QCOMPARE(helper.FindNthDayInSet(0, 1), NullDateTime);
        QCOMPARE(helper.FindNthDayInSetFromEnd(0, 1), NullDateTime);
        QCOMPARE(helper.GetIndexInDaySet(0), 0);
        QCOMPARE(helper.GetIndexInDaySetFromEnd(0), 0);
        QCOMPARE(helper.FindNthDayInSet(MondayToFriday, 0), NullDateTime);
    }

    void nthWeekdays_data()
    {
        QTest::addColumn<TDateTime>("month");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<int>("n");
        QTest::addColumn<TDateTime>("fromStart");
        QTest::addColumn<TDateTime>("fromEnd");
        // February 2024 starts on Thursday and has four Tuesdays (6, 13, 20, 27), so the fifth
        // clamps to the last and the fifth-last to the first.
        QTest::newRow("fifth Tuesday of a month with four")
            << D(2024, 2, 1) << Tuesday << 5 << D(2024, 2, 27) << D(2024, 2, 6);
        QTest::newRow("fifth Tuesday of a month with five")
            << D(2024, 4, 1) << Tuesday << 5 << D(2024, 4, 30) << D(2024, 4, 2);
        QTest::newRow("second Monday") << D(2024, 1, 15) << Monday << 2 << D(2024, 1, 8) << D(2024, 1, 22);
        // January 2024 starts on Monday, giving Mondays 1, 8, 15, 22, 29; n = 1000 clamps to 29 or
        // 1.
        QTest::newRow("a count far beyond the month")
            << D(2024, 1, 15) << Monday << 1000 << D(2024, 1, 29) << D(2024, 1, 1);
        // There is no 0th or -1st weekday: once the walk started before the month it never came back into it.
        QTest::newRow("zeroth") << D(2024, 1, 15) << Monday << 0 << NullDateTime << NullDateTime;
        QTest::newRow("negative") << D(2024, 1, 15) << Monday << -1 << NullDateTime << NullDateTime;
    }
    void nthWeekdays()
    {
        QFETCH(TDateTime, month);
        QFETCH(int, weekday);
        QFETCH(int, n);
        QFETCH(TDateTime, fromStart);
        QFETCH(TDateTime, fromEnd);
        const TDateHelper helper(FGregorian, month);
        QCOMPARE(helper.GetNthWeekdayOfMonth(weekday, n), fromStart);
        QCOMPARE(helper.GetNthLastWeekdayOfMonth(weekday, n), fromEnd);
    }

    void weekdayOrdinalAndLastWeekday()
    {
        // The ordinal is (day - 1) / 7 + 1: day 30 gives 5, day 7 gives 1, day 8 gives 2.
        QCOMPARE(TDateHelper(FGregorian, D(2024, 1, 30)).GetWeekdayOrdinal(), 5);
        QCOMPARE(TDateHelper(FGregorian, D(2024, 1, 7)).GetWeekdayOrdinal(), 1);
        QCOMPARE(TDateHelper(FGregorian, D(2024, 1, 8)).GetWeekdayOrdinal(), 2);
        // 29 January 2024 is the final Monday; asking for Tuesday fails because the date is not a
        // Tuesday.
        QVERIFY(TDateHelper(FGregorian, D(2024, 1, 29)).IsLastWeekdayOfMonth(Monday));
        QVERIFY(!TDateHelper(FGregorian, D(2024, 1, 29)).IsLastWeekdayOfMonth(Tuesday));
        QVERIFY(!TDateHelper(FGregorian, D(2024, 1, 22)).IsLastWeekdayOfMonth(Monday));
        QVERIFY(TDateHelper::IsLastWeekdayOfMonthOf(FGregorian, Monday, D(2024, 1, 29)));
        QVERIFY(!TDateHelper::IsLastWeekdayOfMonthOf(FGregorian, Monday, D(2024, 1, 22)));
        QCOMPARE(TDateHelper(FGregorian, D(2024, 1, 5)).GetFirstWeekdayOfMonth(Sunday), D(2024, 1, 7));
        QCOMPARE(TDateHelper(FGregorian, D(2024, 1, 5)).GetLastWeekdayOfMonth(Sunday), D(2024, 1, 28));
    }

    // Lunar 2024 正月 runs from Saturday 10 February to Saturday 9 March (29 days); 二月 starts on Sunday 10 March.
    void monthsOfTheLunarCalendar()
    {
        const TDateHelper helper(FLunar, D(2024, 2, 15));
        QCOMPARE(helper.GetDay(), 6);
        QCOMPARE(helper.GetDaysInMonth(), 29);
        QCOMPARE(helper.GetDayOfMonth(30), D(2024, 3, 9));
        QCOMPARE(helper.GetDayFromMonthEnd(1), D(2024, 3, 9));
        QCOMPARE(helper.GetFirstWeekdayOfMonth(Saturday), D(2024, 2, 10));
        QCOMPARE(helper.GetLastWeekdayOfMonth(Saturday), D(2024, 3, 9));
        // Saturdays of this lunar month are 10, 17, 24 February and 2, 9 March, so the fifth is
        // its last day.
        QCOMPARE(helper.GetNthWeekdayOfMonth(Saturday, 5), D(2024, 3, 9));
        // The fifth Sunday would be 10 March, already in 二月.
        QCOMPARE(helper.GetNthWeekdayOfMonth(Sunday, 5), D(2024, 3, 3));
        QVERIFY(TDateHelper::IsLastWeekdayOfMonthOf(FLunar, Sunday, D(2024, 3, 3)));
        // 3 March is the last Sunday of its lunar month but not of Gregorian March, which still
        // has Sundays 10 to 31.
        QVERIFY(!TDateHelper::IsLastWeekdayOfMonthOf(FGregorian, Sunday, D(2024, 3, 3)));
        // 15 February is a Thursday after the weekend of 10 and 11 February, so it is the fourth
        // workday of the lunar month.
        QCOMPARE(helper.GetIndexInDaySet(MondayToFriday), 4);
    }

    void aDateOutsideTheCalendarIsRefused()
    {
        // The helper's constructor itself raises EAssertionFailed for a date the lunar calendar
        // does not cover.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TDateHelper(FLunar, D(1900, 1, 1)));
    }
};

KQ_TEST_MAIN(TestDateHelper)
#include "tst_DateHelper.moc"
