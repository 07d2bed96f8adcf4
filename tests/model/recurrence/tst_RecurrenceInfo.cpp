/*
 * Unit tests for TRecurrenceInfo. They cover its defaults, its Chinese description texts, the day
 * texts for monthly and annual sub-patterns, the limit checks and validation, end times,
 * comparison and copying, festival offsets, the effective calendar, and behaviour with no calendar
 * provider installed. Before each test, init installs a fresh TFakeRecurrenceCalendars as the
 * calendar provider and pins the clock. Each TRecurrenceInfo built afterwards therefore reads its
 * calendars, workdays, first weekday and current date from those two sources. Data-driven rows
 * carry a TInfoSpec, which Fill copies onto a new description before its text is compared.
 */
#include "FakeRecurrenceCalendars.h"
#include "platform/system/Clock.h"
#include "KqTest.h"
#include "model/recurrence/RecurrenceInfo.h"
#include "foundation/core/kqUtils.h"

namespace
{
// Returns a date with no time part. Adding a T value to it gives a full date-time, as init does
// for the clock.
TDateTime D(int AYear, int AMonth, int ADay)
{
    return EncodeDate(AYear, AMonth, ADay);
}

// Seconds are always zero, so every time built here falls on a whole minute.
TDateTime T(int AHour, int AMinute)
{
    return EncodeTime(AHour, AMinute, 0);
}

// A description of any kind; ASubPattern goes to the field of the kind (daily or monthly or annual sub-pattern,
// weekday set, festival id).
struct TInfoSpec
{
    // The defaults describe a daily, every-one, Gregorian description with no end and no length.
    // Each row overrides only the fields it needs.
    int Pattern = rpDaily;
    int Frequency = 1;
    int SubPattern = 0;
    int CalendarID = TFakeRecurrenceCalendars::GregorianID;
    int RangeType = rrtNoEnd;
    TDateTime RangeStart = 0;
    TDateTime RangeEnd = 0;
    // Duration is in minutes. In the expected texts, 0, -1 and 1440 add no time span, while 90
    // adds "09:00 到 10:30" from Fill's fixed 09:00 start.
    qint64 Duration = 0;
    // Uses ISO numbering, so 1 is Monday and 7 is Sunday. In the weekly rows, this decides which
    // chosen weekday is listed first.
    int FirstDayOfWeek = 1;
};

// Sets every general field first. The switch then sets only the field that belongs to the
// pattern's kind, so other kinds' fields keep their defaults. A pattern outside the five cases
// gets no kind field. Workdays 62 is Weekdays({1..5}), i.e. 2+4+8+16+32, Monday to Friday.
void Fill(TRecurrenceInfo &AInfo, const TInfoSpec &ASpec)
{
    AInfo.SetPattern(ASpec.Pattern);
    AInfo.SetFrequency(ASpec.Frequency);
    AInfo.SetCalendarID(ASpec.CalendarID);
    AInfo.SetRangeType(ASpec.RangeType);
    AInfo.SetRangeStartDate(ASpec.RangeStart);
    AInfo.SetRangeEndDate(ASpec.RangeEnd);
    AInfo.SetStartTime(T(9, 0));
    AInfo.SetDuration(ASpec.Duration);
    AInfo.SetWorkdays(62);
    AInfo.SetFirstDayOfWeek(ASpec.FirstDayOfWeek);
    switch (ASpec.Pattern)
    {
    case rpDaily:
        AInfo.SetDailySubPattern(ASpec.SubPattern);
        break;
    case rpWeekly:
        AInfo.SetWeekdays(static_cast<quint8>(ASpec.SubPattern));
        break;
    case rpMonthly:
        AInfo.SetMonthlySubPattern(ASpec.SubPattern);
        break;
    case rpAnnually:
        AInfo.SetAnnualSubPattern(ASpec.SubPattern);
        break;
    case rpRegular:
        AInfo.SetFestivalID(ASpec.SubPattern);
        break;
    }
}

constexpr int WinterSolstice = 24; // 冬至, the last solar term of the lunar calendar
} // namespace

// Lets TInfoSpec be stored in a QVariant, which QTest::addColumn and QFETCH need for the spec
// column.
Q_DECLARE_METATYPE(TInfoSpec)

class TestRecurrenceInfo : public QObject
{
    Q_OBJECT

private:
    // Owns the provider. The provider installs itself on construction and uninstalls itself on
    // destruction, so resetting this pointer removes it.
    std::unique_ptr<TFakeRecurrenceCalendars> FCalendars;

private slots:
    // Runs before every test. The pinned clock reads Monday 1 January 2024, 09:10, and the
    // defaults test derives its range start and start time from that moment.
    void init()
    {
        FCalendars = std::make_unique<TFakeRecurrenceCalendars>();
        TClock::SetSource([] { return DateTimeToQDateTime(D(2024, 1, 1) + T(9, 10)); });
    }
    // Clears the clock source, then destroys the provider, whose destructor uninstalls it. The
    // next init starts from nothing.
    void cleanup()
    {
        TClock::SetSource({});
        FCalendars.reset();
    }

    // The provider's workdays and first weekday are changed before the description is constructed,
    // and the description reports them. Ten weekly Mondays from 1 January run 1, 8, 15, 22, 29
    // January, then 5, 12, 19, 26 February, and 4 March, which is the expected range end. A
    // 60-minute length gives the 10:30 end in the text.
    void defaultsOfANewDescription()
    {
        FCalendars->Workdays = Weekdays({1, 2, 3, 4, 5, 6});
        FCalendars->FirstDayOfWeek = 1;
        const TRecurrenceInfo info;
        QCOMPARE(info.GetPattern(), rpWeekly);
        QVERIFY(TDateUtils::SameDateTime(info.GetStartTime(), T(9, 30)));
        QCOMPARE(info.GetDuration(), 60);
        QCOMPARE(info.GetRangeType(), rrtNoEnd);
        QCOMPARE(info.GetRangeStartDate(), D(2024, 1, 1));
        QCOMPARE(info.GetRangeEndDate(), D(2024, 3, 4));
        QCOMPARE(info.GetTimes(), 10);
        QCOMPARE(info.GetFrequency(), 1);
        QCOMPARE(info.GetWeekdays(), Weekdays({1}));
        QCOMPARE(info.GetFestivalID(), NoFestivalID);
        QCOMPARE(info.GetCalendarID(), TFakeRecurrenceCalendars::GregorianID);
        QCOMPARE(info.GetCalendarArithmetic(), &FCalendars->Gregorian);
        QCOMPARE(info.GetWorkdays(), Weekdays({1, 2, 3, 4, 5, 6}));
        QCOMPARE(info.GetFirstDayOfWeek(), 1);
        QCOMPARE(info.GetDailySubPattern(), 0);
        QCOMPARE(info.GetMonthlySubPattern(), 0);
        QCOMPARE(info.GetAnnualSubPattern(), 0);
        QCOMPARE(info.GetDescription(), QStringLiteral("每周的星期一发生，生效时间: 2024/1/1，从 09:30 到 10:30。"));
    }

    // Rows reuse one spec, s, so a row inherits earlier overrides until spec() rebuilds it. For
    // example, the 90-minute row keeps the 31 March end date. A frequency of 1 drops the count, so
    // the text reads "每天" instead of "每 1 天".
    void descriptions_data()
    {
        QTest::addColumn<TInfoSpec>("spec");
        QTest::addColumn<QString>("expected");
        const auto spec = [](int APattern, int AFrequency, int ASub, TDateTime AStart) {
            TInfoSpec result;
            result.Pattern = APattern;
            result.Frequency = AFrequency;
            result.SubPattern = ASub;
            result.RangeStart = AStart;
            return result;
        };
        TInfoSpec s = spec(rpDaily, 3, dspEveryNDays, D(2024, 3, 1));
        s.RangeType = rrtEndDate;
        s.RangeEnd = D(2024, 3, 31);
        QTest::newRow("every 3 days with an end") << s << "每 3 天发生，生效时间: 2024/3/1 至 2024/3/31。";
        s.RangeType = rrtTimes;
        s.Frequency = 1;
        s.Duration = 90;
        QTest::newRow("every day, 90 minutes") << s << "每天发生，生效时间: 2024/3/1 至 2024/3/31，从 09:00 到 10:30。";
        s = spec(rpDaily, 1, dspWorkdays, D(2024, 3, 1));
        s.Duration = 1440;
        QTest::newRow("every workday, a whole day long") << s << "每个工作日发生，生效时间: 2024/3/1。";
        s = spec(rpDaily, 1, dspRestDays, D(2024, 3, 2));
        s.Duration = -1;
        QTest::newRow("every rest day, no length") << s << "每个休息日发生，生效时间: 2024/3/2。";
        // Weekdays({1, 7}) sets bits 1 and 7, giving 2 + 128 = 130. The next two rows reorder the
        // listed days by changing only the first weekday.
        s = spec(rpWeekly, 2, Weekdays({1, 7}), D(2024, 1, 1));
        QTest::newRow("weeks from Monday") << s << "每 2 周后的星期一, 星期日发生，生效时间: 2024/1/1。";
        s.FirstDayOfWeek = 7;
        QTest::newRow("weeks from Sunday") << s << "每 2 周后的星期日, 星期一发生，生效时间: 2024/1/1。";
        s.Frequency = 1;
        QTest::newRow("every week") << s << "每周的星期日, 星期一发生，生效时间: 2024/1/1。";
        QTest::newRow("monthly") << spec(rpMonthly, 1, mspDayNumber, D(2024, 1, 15))
                                 << "每月的第15天发生，生效时间: 2024/1/15。";
        // 30 January 2024 is the fifth Tuesday of its month: 2, 9, 16, 23, 30.
        QTest::newRow("every 3 months on the fifth Tuesday")
            << spec(rpMonthly, 3, mspNthWeekday, D(2024, 1, 30)) << "每 3 个月的第5个星期二发生，生效时间: 2024/1/30。";
        s = spec(rpMonthly, 1, mspDayNumber, D(2024, 2, 10));
        s.CalendarID = TFakeRecurrenceCalendars::LunarID;
        // With the lunar calendar, the expected text shows the range start as a lunar date, not as
        // 2024/2/10.
        QTest::newRow("lunar monthly") << s << "农历每月的第1天发生，生效时间: 2024年正月初一。";
        s.Frequency = 2;
        QTest::newRow("lunar every 2 months") << s << "农历每 2 个月的第1天发生，生效时间: 2024年正月初一。";
        // 27 May 2024 is the last Monday of May, because a week later falls in June.
        QTest::newRow("yearly on the last Monday") << spec(rpAnnually, 1, mspLastWeekday, D(2024, 5, 27))
                                                   << "每年的五月最后一个星期一发生，生效时间: 2024/5/27。";
        s = spec(rpAnnually, 2, mspDayNumber, D(2024, 2, 24));
        s.CalendarID = TFakeRecurrenceCalendars::LunarID;
        QTest::newRow("lunar every 2 years") << s << "农历每 2 年的正月第15天发生，生效时间: 2024年正月十五。";
        // Festival 1 appears as Easter in the expected texts. Easter 2024 is 31 March, so a 28
        // March start reads as three days before it.
        QTest::newRow("3 days before Easter")
            << spec(rpRegular, 1, 1, D(2024, 3, 28)) << "每年的复活节前3天发生，生效时间: 2024/3/28。";
        QTest::newRow("every 4 years on Easter")
            << spec(rpRegular, 4, 1, D(2024, 3, 31)) << "每 4 年的复活节发生，生效时间: 2024/3/31。";
        // A solar term is dated in Gregorian terms, so it is described and counted in the Gregorian calendar.
        s = spec(rpRegular, 1, WinterSolstice, D(2024, 12, 23));
        // The calendar is set to lunar, yet the expected text is dated and worded in Gregorian
        // terms.
        s.CalendarID = TFakeRecurrenceCalendars::LunarID;
        QTest::newRow("2 days after the winter solstice") << s << "每年的冬至后第2天发生，生效时间: 2024/12/23。";
    }
    void descriptions()
    {
        QFETCH(TInfoSpec, spec);
        QFETCH(QString, expected);
        // Any field that Fill does not set takes its default from the provider and the clock.
        TRecurrenceInfo info;
        Fill(info, spec);
        QCOMPARE(info.GetDescription(), expected);
    }

    void noDescriptionWithoutRecurrence()
    {
        TRecurrenceInfo info;
        info.SetPattern(rpNone);
        // A description that does not recur has an empty text.
        QCOMPARE(info.GetDescription(), QString());
    }

    // The date 12 March 2024 is a Tuesday, and workdays are Monday to Friday. Day number 12; from
    // the end, 31 − 12 + 1 = 20. Workdays: 1, 4–8, 11, 12, so it is the 8th. Workdays from the
    // end: 12–15, 18–22, 25–29, so 14. Rest days before it: 2, 3, 9, 10, so 4. Rest days after it:
    // 16, 17, 23, 24, 30, 31, so 6. Tuesdays: 5, 12, so the 2nd.
    void dayTexts_data()
    {
        QTest::addColumn<int>("subPattern");
        QTest::addColumn<TDateTime>("date");
        QTest::addColumn<QString>("monthly");
        QTest::addColumn<QString>("annual");
        const TDateTime tuesday = D(2024, 3, 12);
        QTest::newRow("day number") << mspDayNumber << tuesday << "第12天"
                                    << "三月第12天";
        QTest::newRow("day from the end") << mspDayFromEnd << tuesday << "倒数第20天"
                                          << "三月倒数第20天";
        QTest::newRow("workday") << mspWorkday << tuesday << "第8个工作日"
                                 << "三月第8个工作日";
        QTest::newRow("workday from the end") << mspWorkdayFromEnd << tuesday << "倒数第14个工作日"
                                              << "三月倒数第14个工作日";
        QTest::newRow("rest day") << mspRestDay << tuesday << "第4个休息日"
                                  << "三月第4个休息日";
        QTest::newRow("rest day from the end") << mspRestDayFromEnd << tuesday << "倒数第6个休息日"
                                               << "三月倒数第6个休息日";
        QTest::newRow("n-th weekday") << mspNthWeekday << tuesday << "第2个星期二"
                                      << "三月第2个星期二";
        // The last-weekday text names the date's weekday even though 12 March is not the month's
        // last Tuesday.
        QTest::newRow("last weekday") << mspLastWeekday << tuesday << "最后一个星期二"
                                      << "三月最后一个星期二";
        // Friday 1 March comes before the month's first rest day: the pattern would start on Saturday 2 March,
        // the first rest day, and the text says so instead of failing on an ordinal of 0.
        QTest::newRow("a workday before the first rest day") << mspRestDay << D(2024, 3, 1) << "第1个休息日"
                                                             << "三月第1个休息日";
        QTest::newRow("two-digit ordinal") << mspDayNumber << D(2024, 3, 31) << "第31天"
                                           << "三月第31天";
    }
    void dayTexts()
    {
        QFETCH(int, subPattern);
        QFETCH(TDateTime, date);
        QFETCH(QString, monthly);
        QFETCH(QString, annual);
        // The annual text is the monthly text with the month's name in front.
        QCOMPARE(TRecurrenceInfo::GetMonthlyDayText(subPattern, FCalendars->Gregorian, date, 62), monthly);
        QCOMPARE(TRecurrenceInfo::GetAnnualDayText(subPattern, FCalendars->Gregorian, date, 62), annual);
    }

    void lunarDayTexts()
    {
        // 25 July 2025 is 闰六月初一; that leap month has 29 days, so 22 August 2025 is its last day.
        QCOMPARE(TRecurrenceInfo::GetAnnualDayText(mspDayNumber, FCalendars->Lunar, D(2025, 7, 25), 62),
                 QStringLiteral("闰六月第1天"));
        // The annual text keeps the leap-month marker, and the last day of the leap month counts
        // as the first from the end.
        QCOMPARE(TRecurrenceInfo::GetMonthlyDayText(mspDayFromEnd, FCalendars->Lunar, D(2025, 8, 22), 62),
                 QStringLiteral("倒数第1天"));
    }

    void aSubPatternOutsideItsValuesIsRefused()
    {
        // Sub-pattern values 8 and -1 are expected to fail an assertion rather than produce text.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TRecurrenceInfo::GetMonthlyDayText(8, FCalendars->Gregorian, D(2024, 3, 1), 62));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TRecurrenceInfo::GetAnnualDayText(-1, FCalendars->Gregorian, D(2024, 3, 1), 62));
    }

    void limits()
    {
        // Returns the message of an EInvalidRecurrenceInfoException, or an empty string when the
        // check passes. Any other exception escapes and fails the test.
        const auto message = [](auto ACheck) {
            try
            {
                ACheck();
            }
            catch (const EInvalidRecurrenceInfoException &e)
            {
                return e.Message();
            }
            return QString();
        };
        const QString frequency = QStringLiteral("请输入一个有效的重复周期频率。重复周期频率只能在 1 至 32767 之间。");
        // The bounds are inclusive: frequency and times run from 1 to 32767, and duration from 0
        // to 32767. The value just outside each bound is refused.
        QCOMPARE(message([] { TRecurrenceInfo::CheckFrequency(0); }), frequency);
        QCOMPARE(message([] { TRecurrenceInfo::CheckFrequency(32768); }), frequency);
        QCOMPARE(message([] { TRecurrenceInfo::CheckFrequency(1); }), QString());
        QCOMPARE(message([] { TRecurrenceInfo::CheckFrequency(32767); }), QString());
        const QString duration = QStringLiteral("请输入一个有效的持续时间量。持续时间量只能在 0 至 32767 之间。");
        QCOMPARE(message([] { TRecurrenceInfo::CheckDuration(-1); }), duration);
        QCOMPARE(message([] { TRecurrenceInfo::CheckDuration(32768); }), duration);
        QCOMPARE(message([] { TRecurrenceInfo::CheckDuration(0); }), QString());
        QCOMPARE(message([] { TRecurrenceInfo::CheckDuration(32767); }), QString());
        const QString times = QStringLiteral("请输入一个有效的重复次数。重复次数只能在 1 至 32767 之间。");
        QCOMPARE(message([] { TRecurrenceInfo::CheckTimes(0); }), times);
        QCOMPARE(message([] { TRecurrenceInfo::CheckTimes(32768); }), times);
        QCOMPARE(message([] { TRecurrenceInfo::CheckTimes(32767); }), QString());
    }

    void validation()
    {
        TRecurrenceInfo info;
        // A fresh description, weekly on Monday, validates without throwing.
        info.Validate();
        info.SetWeekdays(0);
        try
        {
            info.Validate();
            QFAIL("a weekly description without weekdays passed");
        }
        catch (const EInvalidRecurrenceInfoException &e)
        {
            QCOMPARE(e.Message(), QStringLiteral("非法重复周期。"));
        }
        // Switching to daily makes the description valid again, even though the weekday set is
        // still empty.
        info.SetPattern(rpDaily);
        info.Validate();
    }

    void endTime()
    {
        TRecurrenceInfo info;
        info.SetStartTime(T(23, 30));
        info.SetDuration(90);
        // 23:30 plus 90 minutes wraps past midnight to 01:00. Lengths of -1 and 1440 both leave
        // the end equal to the start.
        QVERIFY(TDateUtils::SameTime(info.GetEndTime(), T(1, 0)));
        info.SetDuration(-1);
        QVERIFY(TDateUtils::SameTime(info.GetEndTime(), T(23, 30)));
        info.SetDuration(1440);
        QVERIFY(TDateUtils::SameTime(info.GetEndTime(), T(23, 30)));
    }

    void comparison()
    {
        TRecurrenceInfo a, b;
        QVERIFY(a.SameAs(&b));
        QVERIFY(!a.SameAs(nullptr));

        // Nothing else counts once neither recurs.
        a.SetPattern(rpNone);
        b.SetPattern(rpNone);
        b.SetRangeStartDate(D(2030, 1, 1));
        QVERIFY(a.SameAs(&b));

        TRecurrenceInfo c, d;
        d.SetMonthlySubPattern(mspLastWeekday);
        // d differs from c only in fields the comparison ignores: a monthly sub-pattern on a
        // weekly description, a date part on the start time and a time part on the range start.
        d.SetStartTime(D(2020, 5, 5) + c.GetStartTime());
        d.SetRangeStartDate(c.GetRangeStartDate() + T(15, 0));
        QVERIFY(c.SameAs(&d));
        QVERIFY(c.SameAsInfo(&d));
        d.SetWeekdays(Weekdays({2}));
        QVERIFY(!c.SameAs(&d));
        d.SetWeekdays(c.GetWeekdays());
        d.SetFrequency(2);
        QVERIFY(!c.SameAs(&d));
        d.SetFrequency(1);
        d.SetCalendarID(TFakeRecurrenceCalendars::LunarID);
        // The weekday set, the frequency and the calendar each make two descriptions differ.
        QVERIFY(!c.SameAs(&d));
        // Two calendars that are not loaded have no arithmetic to tell them apart.
        c.SetCalendarID(7);
        d.SetCalendarID(8);
        // Calendars 7 and 8 have no arithmetic from the provider, so they compare equal.
        QVERIFY(c.SameAs(&d));
    }

    void copying()
    {
        TRecurrenceInfo source;
        source.SetPattern(rpMonthly);
        source.SetMonthlySubPattern(mspWorkdayFromEnd);
        source.SetFrequency(3);
        source.SetRangeType(rrtTimes);
        source.SetTimes(7);
        source.SetRangeStartDate(D(2024, 5, 6));
        source.SetRangeEndDate(D(2025, 11, 27));
        source.SetStartTime(T(14, 0));
        source.SetDuration(45);
        source.SetWorkdays(Weekdays({1, 2, 3}));
        source.SetFirstDayOfWeek(3);
        source.SetCalendarID(TFakeRecurrenceCalendars::LunarID);
        source.SetWeekdays(Weekdays({5}));

        TRecurrenceInfo target;
        target.SetWeekdays(Weekdays({2}));
        // Copies the general fields and the monthly sub-pattern. The source's weekday set, Friday,
        // does not overwrite the target's Tuesday because the source is monthly.
        target.AssignFrom(source);
        QVERIFY(target.SameAs(&source));
        QCOMPARE(target.GetMonthlySubPattern(), mspWorkdayFromEnd);
        QCOMPARE(target.GetTimes(), 7);
        QCOMPARE(target.GetCalendarID(), TFakeRecurrenceCalendars::LunarID);
        QCOMPARE(target.GetWorkdays(), Weekdays({1, 2, 3}));
        QCOMPARE(target.GetFirstDayOfWeek(), 3);
        // Only the field of the kind travels with it.
        QCOMPARE(target.GetWeekdays(), Weekdays({2}));

        // Constructing from a pointer gives a description equal to its source.
        const TRecurrenceInfo copy(&source);
        QVERIFY(copy.SameAs(&source));

        TRecurrenceInfo none;
        none.SetPattern(rpNone);
        none.SetFrequency(9);
        target.AssignFrom(none);
        QCOMPARE(target.GetPattern(), rpNone);
        // Copying from a description that does not recur changes the pattern only, so the
        // frequency stays 3 instead of becoming 9.
        QCOMPARE(target.GetFrequency(), 3);

        none.SetPattern(6);
        // Pattern 6 is expected to make AssignFrom fail an assertion.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, target.AssignFrom(none));
    }

    void festivalOffsets_data()
    {
        QTest::addColumn<TDateTime>("rangeStart");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        // The offset is the range start's distance from Easter in the same year: 28 March is −3
        // and 1 April is +1. A year with no Easter date yields 0 and the bare name.
        QTest::newRow("3 days before Easter 2024") << D(2024, 3, 28) << -3 << "复活节前3天";
        QTest::newRow("on Easter") << D(2024, 3, 31) << 0 << "复活节";
        QTest::newRow("the day after") << D(2024, 4, 1) << 1 << "复活节后第1天";
        QTest::newRow("a year without Easter data") << D(2150, 4, 1) << 0 << "复活节";
    }
    void festivalOffsets()
    {
        QFETCH(TDateTime, rangeStart);
        QFETCH(int, offset);
        QFETCH(QString, text);
        TRecurrenceInfo info;
        info.SetPattern(rpRegular);
        info.SetFestivalID(1);
        info.SetRangeStartDate(rangeStart);
        QCOMPARE(TRecurrenceInfo::GetFestivalDayOffset(info), offset);
        QCOMPARE(info.GetFestivalText(), text);
    }

    void effectiveCalendar()
    {
        TRecurrenceInfo info;
        info.SetCalendarID(TFakeRecurrenceCalendars::LunarID);
        info.SetPattern(rpMonthly);
        QCOMPARE(info.GetEffectiveCalendarID(), TFakeRecurrenceCalendars::LunarID);
        QCOMPARE(info.GetEffectiveArithmetic(), &FCalendars->Lunar);
        info.SetPattern(rpRegular);
        info.SetFestivalID(WinterSolstice);
        // A solar-term festival switches the effective calendar from lunar to Gregorian.
        QCOMPARE(info.GetEffectiveCalendarID(), TFakeRecurrenceCalendars::GregorianID);
        QCOMPARE(info.GetEffectiveArithmetic(), &FCalendars->Gregorian);
        FCalendars->LunarLoaded = false;
        // With the lunar calendar not loaded, the effective calendar stays lunar and has no
        // arithmetic.
        QCOMPARE(info.GetEffectiveCalendarID(), TFakeRecurrenceCalendars::LunarID);
        QCOMPARE(info.GetEffectiveArithmetic(), nullptr);
    }

    void withoutCalendarProvider()
    {
        // Destroying the provider uninstalls it, so the description falls back to calendar 1, no
        // arithmetic, DefaultWorkdays and Sunday as the first weekday.
        FCalendars.reset();
        const TRecurrenceInfo info;
        QCOMPARE(info.GetCalendarID(), 1);
        QCOMPARE(info.GetCalendarArithmetic(), nullptr);
        QCOMPARE(info.GetWorkdays(), DefaultWorkdays);
        QCOMPARE(info.GetFirstDayOfWeek(), 7);
        // Dates of a calendar that is not loaded are still shown, in Gregorian terms.
        QCOMPARE(info.GetDescription(), QStringLiteral("每周的星期一发生，生效时间: 2024/1/1，从 09:30 到 10:30。"));
    }
};

// The .moc include below is required because the Q_OBJECT class is declared in this .cpp file.
KQ_TEST_MAIN(TestRecurrenceInfo)
#include "tst_RecurrenceInfo.moc"
