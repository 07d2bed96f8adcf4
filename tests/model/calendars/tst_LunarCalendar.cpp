/*
 * Checks TLunarCalendar against golden fixture files of month starts, solar terms and year names,
 * and against hand-picked dates, limits, names and date arithmetic. ReadRows reads a fixture and
 * skips blank and '#' lines. ReadMonthStarts turns the month list into TMonthStart entries, and
 * the gap between two consecutive First dates is one month's length. A single calendar object,
 * FCalendar, serves every slot. L builds a date from lunar fields and D from Gregorian ones, and
 * each *_data table feeds the slot of the same name through QFETCH.
 */
#include "KqTest.h"
#include "model/calendars/LunarCalendar.h"
#include "model/calendars/LunarCalendarData.h"

#include <QFile>

namespace
{
// Builds a date from Gregorian year, month and day, for tests that name a civil date rather than a
// lunar one.
TDateTime D(int AYear, int AMonth, int ADay)
{
    return EncodeDate(AYear, AMonth, ADay);
}

// Added to a plain month number to make a leap month value, so 6 + Leap is the leap sixth month;
// every table here builds month values this way.
constexpr int Leap = LeapMonthFlag;

// The fields of each non-comment line of a golden file.
QList<QStringList> ReadRows(const QString &AName)
{
    QList<QStringList> rows;
    QFile file(KqTest::FixturePath(AName));
    // A file that cannot be opened gives an empty list, and the size checks in the slots that read
    // the month, term and year files then fail.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    while (!file.atEnd())
    {
        // The line is trimmed first, so a line of spaces or an indented '#' line is skipped too.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Fields are split on spaces with empty parts dropped, so runs of spaces between fields
        // are tolerated.
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            rows.append(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    return rows;
}

// One line of the golden month list: a lunar month and its Gregorian first day.
struct TMonthStart
{
    // The lunar year the month belongs to, taken from the first column.
    int Year;
    int Month; // month value, leap flag included
    // Gregorian first day of the month; the next entry's First is the day after this month ends.
    QDate First;
};

// Keeps the file's order, which the tests rely on to pair each month with the entry that follows
// it.
QList<TMonthStart> ReadMonthStarts()
{
    QList<TMonthStart> starts;
    for (const QStringList &row : ReadRows(QStringLiteral("lunar/lunar-months.txt")))
    {
        // The columns are lunar year, plain month, a leap column that is "1" for a leap month, and
        // an ISO date, so a row "2025 6 1 2025-07-25" becomes Year 2025, Month 6 + Leap, First
        // 2025-07-25.
        const int month = row[1].toInt() + (row[2] == QLatin1String("1") ? Leap : 0);
        starts.append({row[0].toInt(), month, QDate::fromString(row[3], Qt::ISODate)});
    }
    return starts;
}
} // namespace

class TestLunarCalendar : public QObject
{
    Q_OBJECT

private:
    // One instance serves every slot; static members such as GetLeapMonth are also called through
    // the class.
    TLunarCalendar FCalendar;

    // Lunar year, month value and day as a Gregorian date.
    TDateTime L(int AYear, int AMonth, int ADay) const
    {
        // Goes through EncodeDate, so a lunar date that does not exist raises the assertion that
        // misuseRaisesAssertions expects instead of yielding a date.
        return FCalendar.EncodeDate(AYear, AMonth, ADay);
    }

private slots:
    // Every day of the supported range, checked in both directions against the published calendar.
    void everyDayMatchesPublishedCalendar()
    {
        const QList<TMonthStart> starts = ReadMonthStarts();
        // The range holds 2473 lunar months (see the whole-range rows of the month arithmetic
        // tests), so a truncated golden file fails here.
        QVERIFY(starts.size() > 2400);
        // The first entry must start on GetMinDate, 19 February 1901.
        QCOMPARE(QDateToDateTime(starts.first().First), FCalendar.GetMinDate());
        // The last line is the first day after the range.
        QCOMPARE(QDateToDateTime(starts.last().First), FCalendar.GetMaxDate() + 1);
        int checkedDays = 0;
        // Stops one entry short because the last entry only marks the end; month i's length is the
        // gap to entry i + 1.
        for (int i = 0; i + 1 < starts.size(); ++i)
        {
            const TMonthStart &month = starts[i];
            const int length = static_cast<int>(month.First.daysTo(starts[i + 1].First));
            const QString where = QStringLiteral("lunar %1/%2").arg(month.Year).arg(month.Month);
            QVERIFY2(FCalendar.IsValidMonth(month.Year, month.Month), qPrintable(where));
            QVERIFY2(FCalendar.GetDaysInMonth(month.Year, month.Month) == length, qPrintable(where));
            for (int day = 1; day <= length; ++day)
            {
                const TDateTime date = QDateToDateTime(month.First.addDays(day - 1));
                int year = 0, value = 0, lunarDay = 0;
                // Half a day is added, so the decode must ignore the time of day: a date at noon
                // still belongs to the same lunar day.
                FCalendar.DecodeDate(date + 0.5, year, value, lunarDay);
                if (year != month.Year || value != month.Month || lunarDay != day)
                    QFAIL(qPrintable(QStringLiteral("%1 decodes to %2/%3/%4, expected %5/%6")
                                         .arg(month.First.addDays(day - 1).toString(Qt::ISODate))
                                         .arg(year)
                                         .arg(value)
                                         .arg(lunarDay)
                                         .arg(where)
                                         .arg(day)));
                // Compared against the midnight value, so the round trip holds only if EncodeDate
                // returns the whole day.
                if (FCalendar.EncodeDate(month.Year, month.Month, day) != date)
                    QFAIL(qPrintable(QStringLiteral("%1/%2 encodes wrongly").arg(where).arg(day)));
                ++checkedDays;
            }
        }
        // Every day between the first start and the end marker is visited exactly once, so the
        // count equals that span.
        QCOMPARE(checkedDays, static_cast<int>(starts.first().First.daysTo(starts.last().First)));
        // Any time on the last day, here 0.9 past midnight, is in range, but the next midnight is
        // not, nor half a day before the minimum.
        QVERIFY(FCalendar.IsDateInRange(FCalendar.GetMaxDate() + 0.9));
        QVERIFY(!FCalendar.IsDateInRange(FCalendar.GetMaxDate() + 1));
        QVERIFY(!FCalendar.IsDateInRange(FCalendar.GetMinDate() - 0.5));
    }

    // The order of the months within each year, as the published calendar has them.
    void yearsHaveThePublishedMonths()
    {
        const QList<TMonthStart> starts = ReadMonthStarts();
        QMap<int, QList<TMonthStart>> years;
        // Grouped by lunar year with the end marker left out; QMap keeps the years sorted for the
        // first and last key checks.
        for (int i = 0; i + 1 < starts.size(); ++i)
            years[starts[i].Year].append(starts[i]);
        QCOMPARE(years.firstKey(), TLunarCalendar::FirstYear);
        QCOMPARE(years.lastKey(), TLunarCalendar::LastYear);
        for (auto it = years.cbegin(); it != years.cend(); ++it)
        {
            const int year = it.key();
            const QList<TMonthStart> &months = it.value();
            QCOMPARE(FCalendar.GetMonthsInYear(year), months.size());
            // Stays 0 in a year without a leap month, as GetLeapMonth gives there; in 2023 the
            // third entry is 2 + Leap, so it becomes 2.
            int leap = 0;
            for (int index = 1; index <= months.size(); ++index)
            {
                const int value = months[index - 1].Month;
                QCOMPARE(FCalendar.GetMonthOfIndex(year, index), value);
                QCOMPARE(FCalendar.GetIndexOfMonth(year, value), index);
                if (TCalendarArithmetic::IsLeapMonth(value))
                    leap = TCalendarArithmetic::GetPlainMonth(value);
            }
            QCOMPARE(TLunarCalendar::GetLeapMonth(year), leap);
            // A year ends where the next lunar year's first month begins; for LastYear that is the
            // end marker, the day after GetMaxDate.
            const QDate next = year < TLunarCalendar::LastYear ? years[year + 1].first().First : starts.last().First;
            QCOMPARE(TLunarCalendar::GetDaysInYear(year), static_cast<int>(months.first().First.daysTo(next)));
        }
    }

    void solarTermsMatchReference()
    {
        const QList<QStringList> rows = ReadRows(QStringLiteral("lunar/lunar-solar-terms.txt"));
        // One row per year of the range, 1901 to 2100 inclusive, so 200 rows.
        QCOMPARE(rows.size(), TLunarCalendar::LastYear - TLunarCalendar::FirstYear + 1);
        for (const QStringList &row : rows)
        {
            const int year = row[0].toInt();
            // The year followed by 24 day-of-month fields, one per term id.
            QCOMPARE(row.size(), 25);
            for (int id = 1; id <= 24; ++id)
            {
                int month = 0, day = 0;
                QVERIFY(FCalendar.GetFestivalMonthDay(year, id, month, day));
                // Terms come two per Gregorian month, so the row holds only days: id 3 (立春, on 4
                // February in 2024) gives (3 - 1) / 2 + 1 = 2, and ids 23 and 24 give December.
                const QDate expected(year, (id - 1) / 2 + 1, row[id].toInt());
                if (QDate(year, month, day) != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 of %2 falls on %3-%4, expected %5")
                                         .arg(FCalendar.GetFestivalName(id))
                                         .arg(year)
                                         .arg(month)
                                         .arg(day)
                                         .arg(expected.toString(Qt::ISODate))));
                // GetFestivalDate must agree with the month and day that GetFestivalMonthDay
                // reported.
                QCOMPARE(FCalendar.GetFestivalDate(year, id), QDateToDateTime(expected));
            }
        }
    }

    // Walking every day finds the 24 terms of each year and nothing else.
    void everyTermDayIsFoundByDate()
    {
        int termDays = 0;
        // Walks Gregorian 1901 to 2100, which is wider than the lunar range that begins
        // 1901-02-19, because terms are placed by Gregorian year.
        for (TDateTime date = D(1901, 1, 1); date <= D(2100, 12, 31); date += 1)
        {
            const QList<int> terms = FCalendar.GetFestivalsOnDate(date);
            if (terms.isEmpty())
                continue;
            // No day may carry two terms.
            QCOMPARE(terms.size(), 1);
            QVERIFY(FCalendar.IsFestivalDate(terms.first(), date));
            ++termDays;
        }
        // 200 years times 24 terms is 4800 days, so a term the lookup misses, or one found on a
        // second day, changes the count.
        QCOMPARE(termDays, 24 * 200);
    }

    void yearNamesMatchReference()
    {
        const QList<QStringList> rows = ReadRows(QStringLiteral("lunar/lunar-years.txt"));
        QCOMPARE(rows.size(), 200);
        // Each row holds a year, its cyclic name and its animal, formatted as name年(animal); for
        // 2024 that is 甲辰年(龙).
        for (const QStringList &row : rows)
            QCOMPARE(TLunarCalendar::GetYearName(row[0].toInt()), QStringLiteral("%1年(%2)").arg(row[1], row[2]));
    }

    // Rows of the tables known from the published calendar. 2025 and 2050 differ from an older table that has
    // $9570 for 2025 (a 29-day third month) and puts 白露 2050 on 8 September.
    void tableRows_data()
    {
        // word is the raw LunarMonthDays entry, leap is the month GetLeapMonth must give, and
        // terms is the year's twelve LunarSolarTerms bytes as upper-case hex pairs.
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("leap");
        QTest::addColumn<QString>("terms");
        QTest::newRow("1901") << 1901 << 0x4AE0 << 0 << "96 B4 96 A6 97 97 78 79 79 69 78 77";
        QTest::newRow("1903") << 1903 << 0x5268 << 5 << "96 A5 87 96 87 87 79 69 69 69 78 78";
        QTest::newRow("1984") << 1984 << 0xB258 << 10 << "96 B4 A5 B5 A6 A6 87 88 88 78 87 87";
        QTest::newRow("2024") << 2024 << 0x4B60 << 0 << "95 B4 A5 B4 A5 A6 97 87 87 78 87 96";
        QTest::newRow("2025") << 2025 << 0xA570 << 6 << "A5 C3 A5 B5 A6 A6 87 88 88 78 87 86";
        QTest::newRow("2050") << 2050 << 0x55B0 << 3 << "A5 C3 A5 B5 A6 A6 87 88 88 78 87 87";
    }
    void tableRows()
    {
        QFETCH(int, year);
        QFETCH(int, word);
        QFETCH(int, leap);
        QFETCH(QString, terms);
        // Both tables are indexed from LunarFirstYear; LunarSolarTerms holds twelve bytes per
        // year, so 1903's bytes start at (1903 - LunarFirstYear) * 12.
        QCOMPARE(int(LunarMonthDays[year - LunarFirstYear]), word);
        QCOMPARE(TLunarCalendar::GetLeapMonth(year), leap);
        QStringList bytes;
        // Each byte is padded to two hex digits and upper-cased so it matches the spelling in the
        // data rows.
        for (int month = 0; month < 12; ++month)
            bytes << QStringLiteral("%1")
                         .arg(LunarSolarTerms[(year - LunarFirstYear) * 12 + month], 2, 16, QLatin1Char('0'))
                         .toUpper();
        QCOMPARE(bytes.join(QLatin1Char(' ')), terms);
    }

    // Where the references disagree, the Hong Kong Observatory's tables rule.
    void publishedDatesWhereReferencesDisagree()
    {
        // The eighth month of 2057 has 29 days, so 27 September is its 廿九 and the ninth month
        // starts the next day.
        QCOMPARE(FCalendar.FormatDate(D(2057, 9, 28)), QStringLiteral("2057年九月初一"));
        QCOMPARE(FCalendar.FormatDate(D(2057, 9, 27)), QStringLiteral("2057年八月廿九"));
        QCOMPARE(FCalendar.GetDaysInMonth(2057, 8), 29);
        QCOMPARE(FCalendar.GetDaysInMonth(2057, 9), 30);
        // 2025's third month runs to 三十, so the fourth month starts on 28 April.
        QCOMPARE(FCalendar.FormatDate(D(2025, 4, 28)), QStringLiteral("2025年四月初一"));
        QCOMPARE(FCalendar.FormatDate(D(2025, 4, 27)), QStringLiteral("2025年三月三十"));
        // 白露 is id 17, which the (id - 1) / 2 + 1 rule places in September.
        QCOMPARE(FCalendar.GetFestivalsOnDate(D(2050, 9, 7)), QList<int>{17});
        QCOMPARE(FCalendar.GetFestivalName(17), QStringLiteral("白露"));
    }

    void datesOfNote_data()
    {
        QTest::addColumn<double>("date");
        QTest::addColumn<QString>("text");
        // The first and last rows mark the edges of the range, the 2050/2051 and new-year rows
        // mark year boundaries, and the 2025 and 2033 rows check leap months written with 闰.
        QTest::newRow("first day") << D(1901, 2, 19) << "1901年正月初一";
        QTest::newRow("end of lunar 2050") << D(2051, 2, 10) << "2050年十二月廿九";
        QTest::newRow("lunar 2051 begins") << D(2051, 2, 11) << "2051年正月初一";
        QTest::newRow("last day") << D(2101, 1, 28) << "2100年十二月廿九";
        QTest::newRow("new year 2024") << D(2024, 2, 10) << "2024年正月初一";
        QTest::newRow("new year 2025") << D(2025, 1, 29) << "2025年正月初一";
        QTest::newRow("leap month 2025") << D(2025, 7, 25) << "2025年闰六月初一";
        QTest::newRow("leap eleventh month 2033") << D(2033, 12, 22) << "2033年闰十一月初一";
    }
    void datesOfNote()
    {
        QFETCH(double, date);
        QFETCH(QString, text);
        QCOMPARE(FCalendar.FormatDate(date), text);
        // With false the long format writes the year as a number and matches FormatDate; with true
        // it writes the cyclic name, as texts() shows.
        QCOMPARE(FCalendar.FormatLongDate(date, false), text);
    }

    void limits()
    {
        // The lunar range in Gregorian days; GetMinYMD and GetMaxYMD below give the same edges as
        // lunar fields.
        QCOMPARE(FCalendar.GetMinDate(), D(1901, 2, 19));
        QCOMPARE(FCalendar.GetMaxDate(), D(2101, 1, 28));
        int year = 0, month = 0, day = 0;
        FCalendar.GetMinYMD(year, month, day);
        QCOMPARE(QList<int>({year, month, day}), QList<int>({1901, 1, 1}));
        FCalendar.GetMaxYMD(year, month, day);
        QCOMPARE(QList<int>({year, month, day}), QList<int>({2100, 12, 29}));
        // Encoding the last lunar day gives back GetMaxDate.
        QCOMPARE(FCalendar.EncodeDate(year, month, day), FCalendar.GetMaxDate());
        // Term dates are bounded by Gregorian dates, from 1901-01-01 for term 1 to 2100-12-29 for
        // term 24, not by the lunar range.
        QCOMPARE(FCalendar.GetFestivalFirstDate(1), D(1901, 1, 1));
        QCOMPARE(FCalendar.GetFestivalLastDate(24), D(2100, 12, 29));
        // Years outside 1901–2100 and ids outside 1–24 return false here, while
        // GetFestivalName(25) asserts.
        QVERIFY(!FCalendar.GetFestivalMonthDay(1900, 1, month, day));
        QVERIFY(!FCalendar.GetFestivalMonthDay(2101, 1, month, day));
        QVERIFY(!FCalendar.GetFestivalMonthDay(2024, 25, month, day));
        QVERIFY(!FCalendar.GetFestivalMonthDay(2024, 0, month, day));
        QCOMPARE(FCalendar.GetFestivalDate(2101, 1), NullDateTime);
    }

    void description()
    {
        QCOMPARE(FCalendar.GetName(), QStringLiteral("农历"));
        QVERIFY(!FCalendar.IsGregorian());
        QCOMPARE(FCalendar.GetDateOrder(), DateOrderYMD);
        // Counts the 12 plain months, although a leap year has 13 (see monthsOfALeapYear).
        QCOMPARE(FCalendar.GetMonthCount(), 12);
        QCOMPARE(FCalendar.GetMaxDaysInMonth(), 30);
        QCOMPARE(FCalendar.GetMaxDaysOfMonth(2), 30);
        QCOMPARE(FCalendar.GetFestivalIDs().size(), 24);
        QCOMPARE(FCalendar.GetFestivalIDs().first(), 1);
        QCOMPARE(FCalendar.GetFestivalIDs().last(), 24);
        // Every term is dated by the Gregorian calendar, so both id lists match and there are no
        // calendar-dated festivals.
        QCOMPARE(FCalendar.GetGregorianDatedFestivals(), FCalendar.GetFestivalIDs());
        QVERIFY(!FCalendar.HasCalendarDatedFestivals());
        QCOMPARE(FCalendar.GetFestivalName(1), QStringLiteral("小寒"));
        QCOMPARE(FCalendar.GetFestivalName(24), QStringLiteral("冬至"));
    }

    void monthsOfALeapYear()
    {
        // 2023 has a leap second month, 13 months and 384 days; the leap month follows its plain
        // month, so index 3 holds 2 + Leap and plain 3 moves to index 4.
        QCOMPARE(TLunarCalendar::GetDaysInYear(2023), 384);
        QCOMPARE(TLunarCalendar::GetLeapMonth(2023), 2);
        QCOMPARE(FCalendar.GetMonthsInYear(2023), 13);
        QCOMPARE(FCalendar.GetMonthOfIndex(2023, 3), 2 + Leap);
        QCOMPARE(FCalendar.GetMonthOfIndex(2023, 4), 3);
        QCOMPARE(FCalendar.GetIndexOfMonth(2023, 3), 4);
        QCOMPARE(FCalendar.GetIndexOfMonth(2023, 2 + Leap), 3);
        // Gives the plain value 12, not an index.
        QCOMPARE(FCalendar.GetLastMonthOfYear(2023), 12);
        QCOMPARE(FCalendar.GetMonthName(2 + Leap), QStringLiteral("闰二月"));
    }

    void validMonths_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("valid");
        // A leap value is valid only in the year whose leap month it names.
        QTest::newRow("leap month of a year without one") << 2024 << 4 + Leap << false;
        QTest::newRow("the year's leap month") << 2023 << 2 + Leap << true;
        QTest::newRow("another leap month") << 2023 << 3 + Leap << false;
        // Adds twice the flag, a stray high bit, which must not pass as the leap second month of
        // 2023.
        QTest::newRow("a stray high bit") << 2023 << 2 + 2 * Leap << false;
        QTest::newRow("month 0") << 2024 << 0 << false;
        QTest::newRow("month 13") << 2024 << 13 << false;
        QTest::newRow("before the first year") << 1900 << 1 << false;
        QTest::newRow("after the last year") << 2101 << 1 << false;
        // The last month of the range is still valid.
        QTest::newRow("last month") << 2100 << 12 << true;
    }
    void validMonths()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(bool, valid);
        QCOMPARE(FCalendar.IsValidMonth(year, month), valid);
    }

    void misuseRaisesAssertions()
    {
        int year = 0, month = 0, day = 0;
        // Bad years, indexes, month values and day numbers raise EAssertionFailed rather than
        // returning a value.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.GetMonthsInYear(1900));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.GetDaysInMonth(2101, 1));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TLunarCalendar::GetLeapMonth(2101));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.GetMonthOfIndex(2024, 13));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.GetIndexOfMonth(2024, 4 + Leap));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.GetFestivalName(25));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.GetMonthName(13));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TLunarCalendar::GetDayName(0));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TLunarCalendar::GetDayName(31));
        // Day index -1 lies before the first day.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TLunarCalendar::DayIndexToDate(-1, year, month, day));
        // 18 February 1901 and 29 January 2101 are the days just outside GetMinDate and
        // GetMaxDate.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.FromGregorian(1901, 2, 18, year, month, day));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.FromGregorian(2101, 1, 29, year, month, day));
        // Lunar dates that do not exist never become another day.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.EncodeDate(2025, 4, 30));
        // 2024 has no leap month (GetLeapMonth gives 0 in tableRows), so its leap fourth month
        // cannot be encoded.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.EncodeDate(2024, 4 + Leap, 1));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FCalendar.EncodeDate(2101, 1, 1));
    }

    void incMonth_data()
    {
        QTest::addColumn<int>("months");
        QTest::addColumn<QList<int>>("from");
        QTest::addColumn<QList<int>>("to"); // empty: the empty date
        QTest::newRow("a year on") << 12 << QList<int>{2024, 1, 15} << QList<int>{2025, 1, 15};
        QTest::newRow("a year and a month on") << 13 << QList<int>{2024, 1, 15} << QList<int>{2025, 2, 15};
        QTest::newRow("into the leap month") << 1 << QList<int>{2025, 6, 1} << QList<int>{2025, 6 + Leap, 1};
        // From 4/29, three steps pass 5 and 6 and land on the leap sixth month, which counts as a
        // step of its own.
        QTest::newRow("the leap month counts") << 3 << QList<int>{2025, 4, 29} << QList<int>{2025, 6 + Leap, 29};
        // 3/30 plus four months reaches the leap sixth month, which has 29 days, so the day is
        // clamped to 29.
        QTest::newRow("day clamped in the leap month")
            << 4 << QList<int>{2025, 3, 30} << QList<int>{2025, 6 + Leap, 29};
        // With 2473 months in the range, 2472 steps from the first month reach 2100/12.
        QTest::newRow("across many years") << 2473 - 1 << QList<int>{1901, 1, 1} << QList<int>{2100, 12, 1};
        // 2100/12 is the last month; one more step leaves the range and gives the empty date.
        QTest::newRow("beyond the last month") << 1 << QList<int>{2100, 12, 5} << QList<int>{};
        QTest::newRow("no months") << 0 << QList<int>{2100, 12, 29} << QList<int>{2100, 12, 29};
        QTest::newRow("back out of the leap month") << -1 << QList<int>{2025, 6 + Leap, 1} << QList<int>{2025, 6, 1};
        QTest::newRow("back before the first month") << -1 << QList<int>{1901, 1, 1} << QList<int>{};
    }
    void incMonth()
    {
        QFETCH(int, months);
        QFETCH(QList<int>, from);
        QFETCH(QList<int>, to);
        // Half a day is added to the start, yet the result must equal a whole-day L value, so
        // IncMonth drops the time of day.
        const TDateTime result = FCalendar.IncMonth(months, L(from[0], from[1], from[2]) + 0.5);
        QCOMPARE(result, to.isEmpty() ? NullDateTime : L(to[0], to[1], to[2]));
    }

    void incMonthOutsideTheRange()
    {
        // 1 January 1901 comes before the first lunar day, so there is no lunar month to move
        // from.
        QCOMPARE(FCalendar.IncMonth(1, D(1901, 1, 1)), NullDateTime);
        QCOMPARE(FCalendar.IncMonth(1, NullDateTime), NullDateTime);
        // 29 January 2101 lies past GetMaxDate.
        QCOMPARE(FCalendar.IncYear(1, D(2101, 1, 29)), NullDateTime);
    }

    // Adding n months and counting the months between agree on every month start and on sample days.
    void incMonthAgreesWithMonthsBetween()
    {
        // Starts spaced 97 days apart fall on varied days of the month across the whole range.
        for (TDateTime date = FCalendar.GetMinDate(); date <= FCalendar.GetMaxDate(); date += 97)
            for (int months : {1, 2, 12, 13, 37, 250})
            {
                const TDateTime later = FCalendar.IncMonth(months, date);
                // Steps that leave the range give NullDateTime and are skipped.
                if (later == NullDateTime)
                    continue;
                QVERIFY(later > date);
                // MonthsBetween must give the step count in either argument order.
                if (FCalendar.MonthsBetween(date, later) != months || FCalendar.MonthsBetween(later, date) != months)
                    QFAIL(qPrintable(QStringLiteral("%1 + %2 months").arg(FCalendar.FormatDate(date)).arg(months)));
            }
    }

    void incYear_data()
    {
        QTest::addColumn<int>("years");
        QTest::addColumn<QList<int>>("from");
        QTest::addColumn<QList<int>>("to");
        // 2020 has a leap fourth month and 2021 has none, so the date falls back to the plain
        // fourth month.
        QTest::newRow("leap month to a year without it")
            << 1 << QList<int>{2020, 4 + Leap, 10} << QList<int>{2021, 4, 10};
        // 2001 and 2020 both have a leap fourth month, so the leap value is kept.
        QTest::newRow("leap month kept") << 19 << QList<int>{2001, 4 + Leap, 10} << QList<int>{2020, 4 + Leap, 10};
        // The first month of 2023 has 29 days, so day 30 is clamped.
        QTest::newRow("day clamped") << 1 << QList<int>{2022, 1, 30} << QList<int>{2023, 1, 29};
        QTest::newRow("to the last year") << 99 << QList<int>{2001, 12, 29} << QList<int>{2100, 12, 29};
        // 2100 + 1 lies past LastYear.
        QTest::newRow("beyond the last year") << 1 << QList<int>{2100, 1, 1} << QList<int>{};
        QTest::newRow("before the first year") << -1 << QList<int>{1901, 6, 1} << QList<int>{};
    }
    void incYear()
    {
        QFETCH(int, years);
        QFETCH(QList<int>, from);
        QFETCH(QList<int>, to);
        const TDateTime result = FCalendar.IncYear(years, L(from[0], from[1], from[2]));
        QCOMPARE(result, to.isEmpty() ? NullDateTime : L(to[0], to[1], to[2]));
    }

    void monthsBetween_data()
    {
        QTest::addColumn<QList<int>>("a");
        QTest::addColumn<QList<int>>("b");
        QTest::addColumn<int>("months");
        QTest::newRow("same year") << QList<int>{2024, 3, 1} << QList<int>{2024, 5, 1} << 2;
        QTest::newRow("over the new year") << QList<int>{2024, 12, 1} << QList<int>{2025, 1, 1} << 1;
        QTest::newRow("into the leap month") << QList<int>{2025, 6, 1} << QList<int>{2025, 6 + Leap, 1} << 1;
        // Days are ignored: 2024/7 to 2025/7 is 12 months plus 2025's leap sixth month, 13,
        // whichever date comes first.
        QTest::newRow("later first, days ignored") << QList<int>{2025, 7, 1} << QList<int>{2024, 7, 29} << 13;
        QTest::newRow("whole range") << QList<int>{1901, 1, 1} << QList<int>{2100, 12, 29} << 2473 - 1;
    }
    void monthsBetween()
    {
        QFETCH(QList<int>, a);
        QFETCH(QList<int>, b);
        QFETCH(int, months);
        QCOMPARE(FCalendar.MonthsBetween(L(a[0], a[1], a[2]), L(b[0], b[1], b[2])), months);
        QCOMPARE(FCalendar.MonthsBetween(L(b[0], b[1], b[2]), L(a[0], a[1], a[2])), months);
    }

    void yearArithmetic()
    {
        // Lunar 2024 runs from 10 February 2024 to 28 January 2025, the day before lunar 2025
        // begins.
        QCOMPARE(FCalendar.StartOfYear(D(2024, 6, 1)), D(2024, 2, 10));
        QCOMPARE(FCalendar.EndOfYear(D(2024, 6, 1)), D(2025, 1, 28));
        // The last year's end is cut at GetMaxDate.
        QCOMPARE(FCalendar.EndOfYear(D(2100, 6, 1)), FCalendar.GetMaxDate());
        QVERIFY(FCalendar.IsSameYear(D(2024, 2, 10), D(2025, 1, 28)));
        // 9 February 2024 still belongs to lunar 2023.
        QVERIFY(!FCalendar.IsSameYear(D(2024, 2, 9), D(2024, 2, 10)));
        QVERIFY(FCalendar.IsSameMonth(L(2025, 6 + Leap, 1), L(2025, 6 + Leap, 29)));
        QVERIFY(!FCalendar.IsSameMonth(L(2025, 6, 1), L(2025, 6 + Leap, 1)));
        // Counts lunar years, so two days one apart across the new year are 1 year apart.
        QCOMPARE(FCalendar.YearsBetween(D(2024, 2, 9), D(2024, 2, 10)), 1);
        // With true the result stays within the lunar year: 25 + 10 passes 2100's last day and
        // stops at GetMaxDate.
        QCOMPARE(FCalendar.IncDay(10, true, L(2100, 12, 25)), FCalendar.GetMaxDate());
        // Going back 5 days from 1/2 would leave lunar 2024, so the result stops at 1/1.
        QCOMPARE(FCalendar.IncDay(-5, true, L(2024, 1, 2)), L(2024, 1, 1));
        // With false the days are counted plainly: lunar 2024/1/2 is 11 February, and 5 days
        // earlier is 6 February.
        QCOMPARE(FCalendar.IncDay(-5, false, L(2024, 1, 2)), D(2024, 2, 6));
        // A term date before the first lunar day has no lunar year to be kept in.
        QCOMPARE(FCalendar.IncDay(3, true, D(1901, 1, 6)), D(1901, 1, 9));
    }

    void names_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("name");
        // Days 1–10 start with 初, 11–19 with 十 and 21–29 with 廿; 20 and 30 have names of their
        // own.
        QTest::newRow("1") << 1 << "初一";
        QTest::newRow("10") << 10 << "初十";
        QTest::newRow("11") << 11 << "十一";
        QTest::newRow("19") << 19 << "十九";
        QTest::newRow("20") << 20 << "二十";
        QTest::newRow("21") << 21 << "廿一";
        QTest::newRow("29") << 29 << "廿九";
        QTest::newRow("30") << 30 << "三十";
    }
    void names()
    {
        QFETCH(int, day);
        QFETCH(QString, name);
        QCOMPARE(TLunarCalendar::GetDayName(day), name);
    }

    void texts()
    {
        QCOMPARE(FCalendar.GetMonthName(1), QStringLiteral("正月"));
        QCOMPARE(FCalendar.GetMonthName(11), QStringLiteral("十一月"));
        QCOMPARE(FCalendar.GetMonthName(12), QStringLiteral("十二月"));
        QCOMPARE(FCalendar.GetMonthName(4 + Leap), QStringLiteral("闰四月"));
        // GetYearText writes the year as a number, while GetYearName writes the cyclic name with
        // the animal.
        QCOMPARE(TLunarCalendar::GetYearText(2024), QStringLiteral("2024年"));
        QCOMPARE(TLunarCalendar::GetYearName(2024), QStringLiteral("甲辰年(龙)"));
        QCOMPARE(TLunarCalendar::GetYearName(2023), QStringLiteral("癸卯年(兔)"));
        QCOMPARE(TLunarCalendar::GetYearName(1901), QStringLiteral("辛丑年(牛)"));
        QCOMPARE(FCalendar.FormatDateYMD(2024, 1, 1), QStringLiteral("2024年正月初一"));
        QCOMPARE(FCalendar.FormatLongDateYMD(2024, 1, 1, true), QStringLiteral("甲辰年(龙)正月初一"));
        QCOMPARE(FCalendar.FormatLongDate(D(2025, 7, 25), true), QStringLiteral("乙巳年(蛇)闰六月初一"));
        // Puts the calendar's name, 农历 from GetName, in front of the text.
        QCOMPARE(FCalendar.PrefixWithName(QStringLiteral("正月初一")), QStringLiteral("农历正月初一"));
    }

    void dayTexts_data()
    {
        QTest::addColumn<double>("date");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        // 24 February 2024 is day 15 of the first month, as lunar 2024 began on 10 February.
        QTest::newRow("plain") << D(2024, 2, 24) << 0 << "十五";
        QTest::newRow("with the month") << D(2024, 2, 24) << DayTextMonthPrefix << "正月十五";
        // This flag shows the month name alone on day 1 and the plain day name on other days.
        QTest::newRow("month on its first day") << D(2025, 7, 25) << DayTextMonthOnFirstDay << "闰六月";
        QTest::newRow("month only on the first day") << D(2025, 7, 26) << DayTextMonthOnFirstDay << "初二";
        // A term replaces the day text.
        QTest::newRow("solar term") << D(2024, 2, 4) << DayTextFestival << "立春";
        // The term wins over the month prefix.
        QTest::newRow("solar term before the month")
            << D(2024, 2, 4) << (DayTextFestival | DayTextMonthPrefix) << "立春";
        QTest::newRow("no term that day") << D(2024, 2, 5) << DayTextFestival << "廿六";
        // 4 February 2024 is 廿五 of the twelfth month of lunar 2023; without the term flag that
        // text shows.
        QTest::newRow("term flag off") << D(2024, 2, 4) << DayTextMonthPrefix << "十二月廿五";
    }
    void dayTexts()
    {
        QFETCH(double, date);
        QFETCH(int, flags);
        QFETCH(QString, text);
        QCOMPARE(FCalendar.GetDayTextOfDate(flags, date), text);
    }

    void solarTermsOf2024()
    {
        QCOMPARE(FCalendar.GetFestivalDate(2024, 1), D(2024, 1, 6));
        QCOMPARE(FCalendar.GetFestivalDate(2024, 24), D(2024, 12, 21));
        // Still found 0.99 into the day.
        QCOMPARE(FCalendar.GetFestivalsOnDate(D(2024, 2, 4) + 0.99), QList<int>{3});
        // Uses the Gregorian year of the given date: 1 January 2024 is lunar 2023, yet the result
        // is 21 December 2024.
        QCOMPARE(FCalendar.GetFestivalDateInYearOf(24, D(2024, 1, 1)), D(2024, 12, 21));
        // Arguments are year 2024, month 12, term 24 (冬至) and day 21.
        QVERIFY(FCalendar.IsFestivalOn(2024, 12, 24, 21));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this source file.
KQ_TEST_MAIN(TestLunarCalendar)
#include "tst_LunarCalendar.moc"
