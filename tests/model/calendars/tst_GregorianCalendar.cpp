/*
 * Checks the Gregorian calendar arithmetic, its single Easter festival and the registry of
 * calendar systems. Easter is verified for 1900 to 2099 against a fixture file read by ReadDates,
 * both through TEasterCalc and through the calendar's festival queries. Years outside that span
 * must give no date or raise EAssertionFailed. Other slots cover month lengths, month and year
 * stepping with day clamping, differences, range limits, decoding before 1899-12-30 and text
 * formatting, and the last checks that both calendar systems are listed in registration order and
 * created from their GUIDs.
 */
#include "model/calendars/CalendarClasses.h"
#include "model/calendars/EasterCalc.h"
#include "model/calendars/GregorianCalendar.h"
#include "KqTest.h"
#include "model/calendars/LunarCalendar.h"

#include <QFile>

namespace
{
TDateTime D(int AYear, int AMonth, int ADay)
{
    return EncodeDate(AYear, AMonth, ADay);
}

// The dates of a golden file: one ISO date per line, "#" lines are comments.
QList<QDate> ReadDates(const QString &AName)
{
    // An unopenable fixture yields an empty list, which the caller's size check then reports; a
    // non-blank line that is not an ISO date is kept as an invalid QDate for the caller to catch.
    QList<QDate> dates;
    QFile file(KqTest::FixturePath(AName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return dates;
    while (!file.atEnd())
    {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            dates.append(QDate::fromString(line, Qt::ISODate));
    }
    return dates;
}
} // namespace

class TestGregorianCalendar : public QObject
{
    Q_OBJECT

private:
    TGregorianCalendar FCalendar;

private slots:
    void easterMatchesPublishedDates()
    {
        // Line i must be Easter of 1900 + i, so the 200 dates cover 1900 through 2099 in order
        // without gaps; the year check catches a shifted or malformed line.
        const QList<QDate> dates = ReadDates(QStringLiteral("easter/easter-sundays.txt"));
        QCOMPARE(dates.size(), 200);
        for (int i = 0; i < dates.size(); ++i)
        {
            const int year = 1900 + i;
            const QDate expected = dates[i];
            QVERIFY2(expected.isValid() && expected.year() == year, qPrintable(QString::number(year)));
            QCOMPARE(DateTimeToQDate(TEasterCalc::GetEasterDate(year)), expected);
            int month = 0, day = 0;
            QVERIFY(FCalendar.GetFestivalMonthDay(year, TGregorianCalendar::EasterFestivalID, month, day));
            QCOMPARE(QDate(year, month, day), expected);
            // Easter is the only festival on its day, and the Sunday a week before has none.
            QCOMPARE(FCalendar.GetFestivalsOnDate(QDateToDateTime(expected)), QList<int>{1});
            QVERIFY(FCalendar.GetFestivalsOnDate(QDateToDateTime(expected.addDays(-7))).isEmpty());
        }
    }

    void easterDayOfTheFormula_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("day");
        // GetEasterDay counts from 31 March: 0 is 31 March, -8 is 31 - 8 = 23 March, and positive
        // values are days of April, so 15 is 15 April.
        QTest::newRow("2024: D = 0 is 31 March") << 2024 << 0;
        QTest::newRow("2008: D = -8 is 23 March") << 2008 << -8;
        QTest::newRow("1900: 15 April") << 1900 << 15;
        QTest::newRow("2099: 12 April") << 2099 << 12;
    }
    void easterDayOfTheFormula()
    {
        QFETCH(int, year);
        QFETCH(int, day);
        QCOMPARE(TEasterCalc::GetEasterDay(year), day);
    }

    void easterOutsideItsYears()
    {
        int month = 0, day = 0;
        // The calendar's festival queries report years outside 1900 to 2099 with false or
        // NullDateTime, while TEasterCalc itself asserts.
        QVERIFY(!FCalendar.GetFestivalMonthDay(1899, 1, month, day));
        QVERIFY(!FCalendar.GetFestivalMonthDay(2100, 1, month, day));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TEasterCalc::GetEasterDate(2100));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TEasterCalc::GetEasterDay(1899));
        QCOMPARE(FCalendar.GetFestivalDate(2100, 1), NullDateTime);
        QCOMPARE(FCalendar.GetFestivalDateInYearOf(1, D(2150, 6, 1)), NullDateTime);
        // Only the year of the given date counts, so 18:00 on 31 December 2024 still yields Easter
        // 2024, 31 March, with no time fraction.
        QCOMPARE(FCalendar.GetFestivalDateInYearOf(1, D(2024, 12, 31) + 0.75), D(2024, 3, 31));
    }

    void festivalDescription()
    {
        // The calendar exposes one festival, ID 1, listed among the Gregorian-dated festivals and
        // none among the calendar-dated ones.
        QCOMPARE(FCalendar.GetFestivalIDs(), QList<int>{1});
        QCOMPARE(FCalendar.GetFestivalName(1), QStringLiteral("复活节"));
        QCOMPARE(FCalendar.GetGregorianDatedFestivals(), QList<int>{1});
        QVERIFY(FCalendar.GetCalendarDatedFestivals().isEmpty());
        QVERIFY(!FCalendar.HasCalendarDatedFestivals());
        // The festival's span is whole years, from 1 January 1900 to 31 December 2099.
        QCOMPARE(FCalendar.GetFestivalFirstDate(1), D(1900, 1, 1));
        QCOMPARE(FCalendar.GetFestivalLastDate(1), D(2099, 12, 31));
        // Easter 2025 is 20 April, so the 20th matches and the 21st does not.
        QVERIFY(FCalendar.IsFestivalOn(2025, 4, 1, 20));
        QVERIFY(!FCalendar.IsFestivalOn(2025, 4, 1, 21));
        QVERIFY(FCalendar.IsFestivalDate(1, D(2024, 3, 31) + 0.5));
        // Unknown festival IDs, here 2 and 0, raise EAssertionFailed instead of returning false.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.GetFestivalName(2));
        int year = 0, month = 0, day = 0;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.GetFestivalFirstYMD(0, year, month, day));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.GetFestivalMonthDay(2024, 2, month, day));
    }

    void monthLengths()
    {
        // GetMaxDaysOfMonth is the longest a month can be in any year, so February gives 29.
        QCOMPARE(FCalendar.GetMaxDaysOfMonth(2), 29);
        QCOMPARE(FCalendar.GetMaxDaysOfMonth(4), 30);
        // 1900 is a century year not divisible by 400 and so common, while 2000 is divisible by
        // 400 and leap.
        QCOMPARE(FCalendar.GetDaysInMonth(1900, 2), 28);
        QCOMPARE(FCalendar.GetDaysInMonth(2000, 2), 29);
        QCOMPARE(FCalendar.GetDaysInMonth(2023, 2), 28);
        QCOMPARE(FCalendar.GetDaysInMonth(2024, 12), 31);
        QCOMPARE(FCalendar.GetMonthsInYear(2024), 12);
        QCOMPARE(FCalendar.GetLastMonthOfYear(2024), 12);
        QVERIFY(FCalendar.IsValidMonth(1, 12));
        QVERIFY(!FCalendar.IsValidMonth(2024, 13));
        // A leap month built by MakeLeapMonth never exists in the Gregorian calendar.
        QVERIFY(!FCalendar.IsValidMonth(2024, TCalendarArithmetic::MakeLeapMonth(4)));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.GetMaxDaysOfMonth(13));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.GetMonthOfIndex(2024, 0));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.GetIndexOfMonth(2024, 13));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.GetMonthName(0));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.EncodeDate(2023, 2, 29));
    }

    void monthsBetween_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<int>("months");
        // Months count as differences of year * 12 + month: one day across a month end is 1, the
        // same month is 0, 2023-01 to 2024-03 is 14, and 1999-12 to 2100-01 is 101 * 12 - 11 =
        // 1201.
        QTest::newRow("next day, next month") << D(2024, 1, 31) << D(2024, 2, 1) << 1;
        QTest::newRow("later date first") << D(2024, 3, 1) << D(2023, 1, 31) << 14;
        QTest::newRow("same month") << D(2024, 3, 1) << D(2024, 3, 31) + 0.99 << 0;
        QTest::newRow("across centuries") << D(1999, 12, 31) << D(2100, 1, 1) << 1201;
    }
    void monthsBetween()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(int, months);
        QCOMPARE(FCalendar.MonthsBetween(a, b), months);
        // Both argument orders must give the same non-negative count.
        QCOMPARE(FCalendar.MonthsBetween(b, a), months);
    }

    void incMonthAndYear_data()
    {
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("years");
        QTest::addColumn<double>("date");
        QTest::addColumn<double>("expected");
        // The day of month is kept unless the target month is shorter, then it clamps to its last
        // day: 31 January plus one month is 29 February in 2024 and 28 February in 2023.
        QTest::newRow("day clamped in a leap year") << 1 << 0 << D(2024, 1, 31) << D(2024, 2, 29);
        QTest::newRow("day clamped") << 1 << 0 << D(2023, 1, 31) << D(2023, 2, 28);
        QTest::newRow("backwards") << -1 << 0 << D(2024, 3, 31) << D(2024, 2, 29);
        QTest::newRow("over the year end") << 13 << 0 << D(2024, 12, 15) << D(2026, 1, 15);
        QTest::newRow("time of day dropped") << 2 << 0 << D(2024, 5, 5) + 0.5 << D(2024, 7, 5);
        QTest::newRow("29 February to a common year") << 0 << 1 << D(2024, 2, 29) << D(2025, 2, 28);
        QTest::newRow("years") << 0 << 10 << D(2015, 6, 30) << D(2025, 6, 30);
    }
    void incMonthAndYear()
    {
        QFETCH(int, months);
        QFETCH(int, years);
        QFETCH(double, date);
        QFETCH(double, expected);
        const TDateTime result = years != 0 ? FCalendar.IncYear(years, date) : FCalendar.IncMonth(months, date);
        QCOMPARE(DateTimeToQDate(result), DateTimeToQDate(expected));
        // Comparing the raw value as well as the QDate checks that the result carries no time
        // fraction, as in the noon row.
        QCOMPARE(result, expected);
    }

    void incDay_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("keepInYear");
        QTest::addColumn<double>("date");
        QTest::addColumn<double>("expected");
        // With keepInYear the result clamps to 1 January or 31 December of the starting year;
        // without it the step crosses into the next year.
        QTest::newRow("kept at the year end") << 10 << true << D(2024, 12, 25) << D(2024, 12, 31);
        QTest::newRow("kept at the year start") << -30 << true << D(2024, 1, 10) << D(2024, 1, 1);
        QTest::newRow("inside the year") << 5 << true << D(2024, 12, 20) << D(2024, 12, 25);
        QTest::newRow("free to leave the year") << 10 << false << D(2024, 12, 25) << D(2025, 1, 4);
        // A zero step still drops the time of day, returning midnight of the same date.
        QTest::newRow("no days to the start") << 0 << true << D(2024, 7, 1) + 0.25 << D(2024, 7, 1);
    }
    void incDay()
    {
        QFETCH(int, days);
        QFETCH(bool, keepInYear);
        QFETCH(double, date);
        QFETCH(double, expected);
        QCOMPARE(FCalendar.IncDay(days, keepInYear, date), expected);
    }

    void yearsAndRange()
    {
        QCOMPARE(FCalendar.GetMinDate(), D(100, 1, 1));
        QCOMPARE(FCalendar.GetMaxDate(), D(9999, 12, 31));
        // The maximum date is inclusive for its whole day, so a fraction on 31 December 9999 is in
        // range, while NullDateTime is not.
        QVERIFY(FCalendar.IsDateInRange(D(9999, 12, 31) + 0.9));
        QVERIFY(!FCalendar.IsDateInRange(D(99, 12, 31)));
        QVERIFY(!FCalendar.IsDateInRange(NullDateTime));
        QCOMPARE(FCalendar.StartOfYear(D(2024, 7, 9) + 0.5), D(2024, 1, 1));
        QCOMPARE(FCalendar.EndOfYear(D(2024, 7, 9)), D(2024, 12, 31));
        QVERIFY(FCalendar.IsSameMonth(D(2024, 7, 1), D(2024, 7, 31)));
        QVERIFY(!FCalendar.IsSameMonth(D(2024, 7, 1), D(2023, 7, 1)));
        QVERIFY(FCalendar.IsSameYear(D(2024, 1, 1), D(2024, 12, 31)));
        QVERIFY(!FCalendar.IsSameYear(D(2024, 1, 1), NullDateTime));
        // YearsBetween ignores argument order and the day within the year: 2030 - 2024 = 6
        // although the dates are just over five years apart.
        QCOMPARE(FCalendar.YearsBetween(D(2030, 1, 1), D(2024, 12, 31)), 6);
        int year = 0, month = 0, day = 0;
        // Before 1899-12-30 the day is the integral part and the fraction still counts forward: -1.25 is 06:00.
        FCalendar.DecodeDate(D(1899, 12, 29) - 0.25, year, month, day);
        QCOMPARE(QDate(year, month, day), QDate(1899, 12, 29));
        QCOMPARE(FCalendar.EncodeDate(100, 1, 1), FCalendar.GetMinDate());
    }

    void texts()
    {
        QCOMPARE(FCalendar.GetName(), QStringLiteral("公历"));
        // The calendar name and the text are joined with one space.
        QCOMPARE(FCalendar.PrefixWithName(QStringLiteral("2024年")), QStringLiteral("公历 2024年"));
        QCOMPARE(FCalendar.GetMonthName(1), QStringLiteral("一月"));
        QCOMPARE(FCalendar.GetMonthName(12), QStringLiteral("十二月"));
        // The short format drops the time and writes year/month/day without leading zeros.
        QCOMPARE(FCalendar.FormatDate(D(2024, 3, 31) + 0.5), QStringLiteral("2024/3/31"));
        QCOMPARE(FCalendar.FormatDateYMD(2024, 3, 31), QStringLiteral("2024/3/31"));
        QVERIFY(FCalendar.FormatLongDate(D(2024, 3, 31), true).startsWith(QStringLiteral("2024年3月31日")));
        QCOMPARE(FCalendar.FormatLongDateYMD(2024, 3, 31, false), FCalendar.FormatLongDate(D(2024, 3, 31), false));
        // With these flags the text for 31 March 2024 is still just the day number.
        QCOMPARE(FCalendar.GetDayText(2024, 3, 31, DayTextMonthPrefix | DayTextFestival), QStringLiteral("31"));
        QCOMPARE(FCalendar.GetDayTextOfDate(0, D(2024, 3, 7)), QStringLiteral("7"));
        QCOMPARE(FCalendar.GetDateOrder(), DateOrderSystem);
    }

    void calendarSystemsInRegistrationOrder()
    {
        // The first registered class is the default and is created as TGregorianCalendar below;
        // the second is the lunar one.
        const QList<const TCalendarClassInfo *> &classes = GetCalendarClasses();
        QCOMPARE(classes.size(), 2);
        QCOMPARE(classes[0]->GUID.toString(QUuid::WithBraces).toUpper(),
                 QStringLiteral("{18BDB340-2564-4BF5-8C92-B18201693949}"));
        QCOMPARE(classes[0]->Name, QStringLiteral("公历"));
        QVERIFY(classes[0]->IsDefault);
        QCOMPARE(classes[1]->GUID.toString(QUuid::WithBraces).toUpper(),
                 QStringLiteral("{F4507597-E5E4-434A-AF5A-7507613FEF82}"));
        QCOMPARE(classes[1]->Name, QStringLiteral("农历"));
        QVERIFY(!classes[1]->IsDefault);

        // Stored GUID texts may come in either letter case.
        const std::unique_ptr<TCalendarArithmetic> gregorian = TCalendarArithmeticFactory::CreateArithmetic(
            QUuid::fromString(QStringLiteral("{18bdb340-2564-4bf5-8c92-b18201693949}")));
        QVERIFY(dynamic_cast<TGregorianCalendar *>(gregorian.get()));
        QCOMPARE(gregorian->GetGUID(), classes[0]->GUID);
        const std::unique_ptr<TCalendarArithmetic> lunar =
            TCalendarArithmeticFactory::CreateArithmetic(classes[1]->GUID);
        QVERIFY(dynamic_cast<TLunarCalendar *>(lunar.get()));
        QCOMPARE(lunar->GetGUID(), classes[1]->GUID);
        QCOMPARE(lunar->GetName(), classes[1]->Name);
        // A random or null GUID gives no arithmetic object and no class info.
        QVERIFY(!TCalendarArithmeticFactory::CreateArithmetic(QUuid::createUuid()));
        QVERIFY(!FindCalendarClass(QUuid()));

        QStringList registered;
        // The callback runs once per class in order; writing the name only when FindCalendarClass
        // finds the GUID also checks that each reported GUID resolves, and the flag is printed as
        // 1 or 0.
        RegisterCalendarClasses([&](const QUuid &AGUID, const QString &AName, bool AIsDefault) {
            registered << QStringLiteral("%1 %2").arg(FindCalendarClass(AGUID) ? AName : QString()).arg(AIsDefault);
        });
        QCOMPARE(registered, (QStringList{QStringLiteral("公历 1"), QStringLiteral("农历 0")}));
    }
};

KQ_TEST_MAIN(TestGregorianCalendar)
#include "tst_GregorianCalendar.moc"
