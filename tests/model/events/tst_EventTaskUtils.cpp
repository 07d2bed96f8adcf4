/*
 * Checks the helpers that events and tasks share: turning minutes into an amount of a time unit
 * and back, preset value lists and display texts, the mapping between recurrence patterns and time
 * units, due and days-left texts measured from a fixed moment, parsing imported priority and state
 * words, whole-day spans and durations, reading times from text, checking dates against a
 * calendar, storing sound file names, and festival keys. initTestCase opens the calendar data file
 * and keeps the program folder that the sound test builds its paths from; cleanupTestCase closes
 * the file.
 */
#include "model/calendars/Calendar.h"
#include "model/calendars/CalendarMapper.h"
#include "model/calendars/CalendarMgr.h"
#include "model/calendars/CalendarRegistry.h"
#include "model/datafile/DataFileRegistration.h"
#include "model/events/EventTaskUtils.h"
#include "KqTest.h"
#include "model/calendars/LunarCalendar.h"
#include "model/options/Options.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/recurrence/RecurrenceInfo.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/core/kqUtils.h"

#include <limits>

// The shared texts, value lists and conversions of events and tasks.
namespace
{
// The moment is the sum of the encoded date and the time of day: At(2024, 3, 5, 22, 30) is 5 March
// 2024 at 22:30.
TDateTime At(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0)
{
    return EncodeDate(AYear, AMonth, ADay) + EncodeTime(AHour, AMinute, 0);
}
} // namespace

class TestEventTaskUtils : public QObject
{
    Q_OBJECT

    QString FAppFolder;

private slots:
    void initTestCase()
    {
        // A locale that allows every calendar, so the lunar calendar is usable.
        FAppFolder = KqTest::OpenCalendarDataFile();
    }
    void cleanupTestCase()
    {
        KqTest::CloseCalendarDataFile();
    }

    // Each row expects the largest unit that divides the minutes exactly. 2880 is 2 × 1440, so 2
    // days, and 20160 is 2 × 10080, so 2 weeks. 1500 is 25 whole hours but not whole days, and 90
    // is not whole hours, so it stays minutes. Zero divides by any unit, so it comes out as 0
    // weeks.
    void minutesBecomeTheLargestExactUnit_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<int>("unit");
        QTest::newRow("2 days") << qint64(2880) << qint64(2) << tuDay;
        QTest::newRow("90 minutes") << qint64(90) << qint64(90) << tuMinute;
        QTest::newRow("2 weeks") << qint64(20160) << qint64(2) << tuWeek;
        QTest::newRow("3 hours") << qint64(180) << qint64(3) << tuHour;
        QTest::newRow("zero") << qint64(0) << qint64(0) << tuWeek;
        QTest::newRow("25 hours") << qint64(1500) << qint64(25) << tuHour;
    }
    void minutesBecomeTheLargestExactUnit()
    {
        QFETCH(qint64, minutes);
        QFETCH(qint64, amount);
        QFETCH(int, unit);
        // The -1 starting values make sure the function writes both outputs.
        qint64 gotAmount = -1;
        int gotUnit = -1;
        TEventTaskUtils::MinutesToAmountAndUnit(minutes, gotAmount, gotUnit);
        QCOMPARE(gotAmount, amount);
        QCOMPARE(gotUnit, unit);
        // Converting the amount and unit back must give the original minutes.
        QCOMPARE(TEventTaskUtils::AmountToMinutes(gotUnit, gotAmount), minutes);
    }

    void amountToMinutesGuardsItsRange()
    {
        QCOMPARE(TEventTaskUtils::AmountToMinutes(tuHour, 5), qint64(300));
        // The product of max/100 and 10080 minutes per week overflows qint64, and the result is
        // held at qint64's maximum. Months have no fixed number of minutes, so they fail an
        // assertion, as does -1.
        QCOMPARE(TEventTaskUtils::AmountToMinutes(tuWeek, std::numeric_limits<qint64>::max() / 100),
                 std::numeric_limits<qint64>::max());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TEventTaskUtils::AmountToMinutes(tuMonth, 1));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TEventTaskUtils::AmountToMinutes(-1, 1));
    }

    void presetListsAndTexts()
    {
        QStringList list{QStringLiteral("old")};
        // Each Fill call replaces the whole list, so "old" is gone after the first. The flag adds
        // a leading 0 for minutes, and months give an empty list.
        TEventTaskUtils::FillAmountItems(list, tuHour, false);
        QCOMPARE(list, QString("1 2 3 4 5 6 7 8 9 10 11 12 18").split(' '));
        TEventTaskUtils::FillAmountItems(list, tuMinute, false);
        QCOMPARE(list, QString("5 10 15 30").split(' '));
        TEventTaskUtils::FillAmountItems(list, tuMinute, true);
        QCOMPARE(list, QString("0 5 10 15 30").split(' '));
        TEventTaskUtils::FillAmountItems(list, tuMonth, true);
        QVERIFY(list.isEmpty());

        TEventTaskUtils::FillHalfHourTimes(list);
        QCOMPARE(list.size(), 48);
        QCOMPARE(list.first(), QStringLiteral("00:00"));
        // Index 19 is nineteen half hours after midnight: 09:30.
        QCOMPARE(list.at(19), QStringLiteral("09:30"));
        QCOMPARE(list.last(), QStringLiteral("23:30"));
        TEventTaskUtils::FillCompletionPercentItems(list);
        QCOMPARE(list, QString("0 25 50 75 100").split(' '));

        QCOMPARE(TEventTaskUtils::GetTimeUnitName(tuWeek, true), QStringLiteral("周"));
        QCOMPARE(TEventTaskUtils::GetPriorityItemText(prHigh), QStringLiteral("高"));
        QCOMPARE(TEventTaskUtils::GetDefaultAmountOfUnit(tuMinute), 30);
        QCOMPARE(TEventTaskUtils::GetDefaultAmountOfUnit(tuYear), 1);
        QCOMPARE(TEventTaskUtils::GetDefaultSnoozeAmount(tuMinute), 5);
        QCOMPARE(TEventTaskUtils::GetDefaultSnoozeAmount(tuHour), 1);
        // Each of these values lies just outside its text table, so each fails an assertion.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TEventTaskUtils::GetTimeUnitName(6));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TEventTaskUtils::GetPriorityText(3));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TEventTaskUtils::GetPriorityImageIndex(-1));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TEventTaskUtils::GetTaskStateText(5));
    }

    void patternsAndUnitsMapBothWays_data()
    {
        QTest::addColumn<int>("pattern");
        QTest::addColumn<int>("unit");
        QTest::newRow("daily") << rpDaily << tuDay;
        QTest::newRow("weekly") << rpWeekly << tuWeek;
        QTest::newRow("monthly") << rpMonthly << tuMonth;
        QTest::newRow("annually") << rpAnnually << tuYear;
    }
    // The four patterns map one to one with their units. rpRegular reads as days and hours read as
    // daily, so outside these four the mapping does not go back. Those two checks are the same on
    // every row.
    void patternsAndUnitsMapBothWays()
    {
        QFETCH(int, pattern);
        QFETCH(int, unit);
        QCOMPARE(TEventTaskUtils::RecurrencePatternToTimeUnit(pattern), unit);
        QCOMPARE(TEventTaskUtils::TimeUnitToRecurrencePattern(unit), pattern);
        QCOMPARE(TEventTaskUtils::RecurrencePatternToTimeUnit(rpRegular), tuDay);
        QCOMPARE(TEventTaskUtils::TimeUnitToRecurrencePattern(tuHour), rpDaily);
    }

    // Days are counted by calendar date from 5 March 22:30, not by spans of 24 hours. So 6 March
    // 00:10 is "明天" though it is 1 h 40 min away, and 4 March 23:59 is "昨天", already expired. 1
    // January 2025 is 26 days of March plus 275 days from April to December plus one, which is
    // 302.
    void dueAndDaysLeftTexts_data()
    {
        QTest::addColumn<TDateTime>("due");
        QTest::addColumn<QString>("dueText");
        QTest::addColumn<QString>("daysLeft");
        QTest::newRow("in 3 days") << At(2024, 3, 8, 1) << "3 天内到期。"
                                   << "3";
        QTest::newRow("tomorrow early") << At(2024, 3, 6, 0, 10) << "明天到期。"
                                        << "明天";
        QTest::newRow("today") << At(2024, 3, 5, 8) << "今天到期。"
                               << "今天";
        QTest::newRow("yesterday") << At(2024, 3, 4, 23, 59) << "昨天到期。"
                                   << "已过期";
        QTest::newRow("two days ago") << At(2024, 3, 3) << "已过期 2 天。"
                                      << "已过期";
        QTest::newRow("year end") << At(2025, 1, 1) << "302 天内到期。"
                                  << "302";
    }
    void dueAndDaysLeftTexts()
    {
        QFETCH(TDateTime, due);
        QFETCH(QString, dueText);
        QFETCH(QString, daysLeft);
        const TDateTime reference = At(2024, 3, 5, 22, 30);
        QCOMPARE(TEventTaskUtils::GetDueText(due, reference), dueText);
        // The due date is given as ISO text and as DateTimeToText's form, and both must give the
        // same days-left text.
        QCOMPARE(TEventTaskUtils::GetDaysLeftText(DateTimeToQDate(due).toString("yyyy-MM-dd"), reference), daysLeft);
        QCOMPARE(TEventTaskUtils::GetDaysLeftText(TDateUtils::DateTimeToText(due), reference), daysLeft);
    }

    void daysLeftOfBlankAndNonDateTexts()
    {
        // Blank text gives an empty result, and text that is not a date gives "今天". A Chinese date
        // like "2024年3月7日" is read: two days after 5 March.
        QCOMPARE(TEventTaskUtils::GetDaysLeftText(QStringLiteral("  "), At(2024, 3, 5)), QString());
        QCOMPARE(TEventTaskUtils::GetDaysLeftText(QStringLiteral("下周"), NowDateTime()), QStringLiteral("今天"));
        QCOMPARE(TEventTaskUtils::GetDaysLeftText(QStringLiteral("2024年3月7日"), At(2024, 3, 5)), QStringLiteral("2"));
    }

    // The words match case-sensitively: "HIGH" and "completed" stay normal and not started, while
    // "Very Low" still reads as low. Each text is parsed both ways, so a priority word leaves the
    // state at not started, and a state word leaves the priority at normal.
    void importedPriorityAndStateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("priority");
        QTest::addColumn<int>("state");
        QTest::newRow("low") << "低" << prLow << tsNotStarted;
        QTest::newRow("Low english") << "Very Low" << prLow << tsNotStarted;
        QTest::newRow("high") << "高" << prHigh << tsNotStarted;
        QTest::newRow("HIGH is not High") << "HIGH" << prNormal << tsNotStarted;
        QTest::newRow("Completed") << "Completed" << prNormal << tsCompleted;
        QTest::newRow("completed lower case") << "completed" << prNormal << tsNotStarted;
        QTest::newRow("in progress") << "In Progress" << prNormal << tsInProgress;
        QTest::newRow("waiting") << "正在等待其他人" << prNormal << tsWaiting;
        QTest::newRow("deferred") << "Postponed" << prNormal << tsDeferred;
        QTest::newRow("done chinese") << "已完成" << prNormal << tsCompleted;
        QTest::newRow("empty") << "" << prNormal << tsNotStarted;
    }
    void importedPriorityAndStateTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, priority);
        QFETCH(int, state);
        QCOMPARE(TEventTaskUtils::ParsePriority(text), priority);
        QCOMPARE(TEventTaskUtils::ParseTaskState(text), state);
    }

    void spansAndDurations()
    {
        // A span is whole days when both ends fall at midnight, or when the start is at midnight
        // and the end is null. An end one minute past midnight, or a start at noon, is not.
        QVERIFY(TEventTaskUtils::IsWholeDaySpan(At(2024, 3, 5), At(2024, 3, 6)));
        QVERIFY(TEventTaskUtils::IsWholeDaySpan(At(2024, 3, 5), NullDateTime));
        QVERIFY(!TEventTaskUtils::IsWholeDaySpan(At(2024, 3, 5), At(2024, 3, 6, 0, 1)));
        QVERIFY(!TEventTaskUtils::IsWholeDaySpan(At(1899, 12, 29, 12), At(2024, 3, 6)));
        // From 9:00 to 10:30 the next day is 1440 + 90 = 1530 minutes. An end before the start
        // gives 0, not a negative duration.
        QCOMPARE(TEventTaskUtils::GetDurationMinutes(At(2024, 3, 5, 9), At(2024, 3, 6, 10, 30)), qint64(1530));
        QCOMPARE(TEventTaskUtils::GetDurationMinutes(At(2024, 3, 6), At(2024, 3, 5)), qint64(0));
    }

    void timeFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TDateTime>("time");
        QTest::addColumn<bool>("valid");
        QTest::newRow("h:mm") << "9:30" << EncodeTime(9, 30, 0) << true;
        QTest::newRow("with seconds") << "09:30:15" << EncodeTime(9, 30, 15) << true;
        QTest::newRow("chinese afternoon") << "下午 3:05" << EncodeTime(15, 5, 0) << true;
        QTest::newRow("PM") << "3:05 PM" << EncodeTime(15, 5, 0) << true;
        QTest::newRow("midnight AM") << "12:00 AM" << EncodeTime(0, 0, 0) << true;
        QTest::newRow("full-width colon") << "18：00" << EncodeTime(18, 0, 0) << true;
        QTest::newRow("25 o'clock") << "25:00" << 0.0 << false;
        QTest::newRow("PM after 12") << "13:00 PM" << 0.0 << false;
        QTest::newRow("words") << "中午" << 0.0 << false;
    }
    // With reporting on, text that is not a valid time calls the callback once and returns the
    // fallback. With reporting off, the callback is not called, so errors stays where the first
    // call left it. Times are compared within 1e-9 because they are fractions of a day.
    void timeFromText()
    {
        QFETCH(QString, text);
        QFETCH(TDateTime, time);
        QFETCH(bool, valid);
        const TDateTime fallback = EncodeTime(7, 0, 0);
        int errors = 0;
        const TDateTime result = TEventTaskUtils::GetTimeFromText(
            text, true, [&errors] { ++errors; }, fallback);
        QVERIFY(std::abs(result - (valid ? time : fallback)) < 1e-9);
        QCOMPARE(errors, valid ? 0 : 1);
        // Not asked to report: silently the default.
        TEventTaskUtils::GetTimeFromText(
            text, false, [&errors] { ++errors; }, fallback);
        QCOMPARE(errors, valid ? 0 : 1);
    }

    // The year 1800 lies outside the lunar calendar, so it returns the fallback and is reported
    // once. Without a calendar the same date passes. DateEditNullDate returns the fallback without
    // any report, even with reporting on and a null callback, so errors stays at 1.
    void dateValueMustLieInTheCalendar()
    {
        TLunarCalendar lunar;
        const TDateTime fallback = At(2000, 1, 1);
        int errors = 0;
        auto report = [&errors] { ++errors; };
        QCOMPARE(TEventTaskUtils::GetDateValue(At(2024, 3, 5), true, report, &lunar, fallback), At(2024, 3, 5));
        QCOMPARE(TEventTaskUtils::GetDateValue(At(1800, 3, 5), true, report, &lunar, fallback), fallback);
        QCOMPARE(errors, 1);
        QCOMPARE(TEventTaskUtils::GetDateValue(At(1800, 3, 5), true, report, nullptr, fallback), At(1800, 3, 5));
        QCOMPARE(TEventTaskUtils::GetDateValue(DateEditNullDate, true, nullptr, nullptr, fallback), fallback);
        QCOMPARE(TEventTaskUtils::GetDateValue(DateEditNullDate, false, report, nullptr, fallback), fallback);
        QCOMPARE(errors, 1);
    }

    // A sound directly in the program's Sound folder is stored by its bare name, and the folder
    // name matches whatever its case. A sound in a subfolder keeps its full path both ways, and an
    // empty name stays empty.
    void soundsOfTheProgramFolderAreStoredByName()
    {
        const QString sound = FAppFolder + QStringLiteral("Sound/Ding.wav");
        QCOMPARE(TEventTaskUtils::GetStoredSoundFileName(sound), QStringLiteral("Ding.wav"));
        QCOMPARE(TEventTaskUtils::GetSoundFilePath(QStringLiteral("Ding.wav")), sound);
        QCOMPARE(TEventTaskUtils::GetStoredSoundFileName(FAppFolder + QStringLiteral("SOUND/Ding.wav")),
                 QStringLiteral("Ding.wav"));
        const QString elsewhere = FAppFolder + QStringLiteral("Sound/Mine/Ding.wav");
        QCOMPARE(TEventTaskUtils::GetStoredSoundFileName(elsewhere), elsewhere);
        QCOMPARE(TEventTaskUtils::GetSoundFilePath(elsewhere), elsewhere);
        QCOMPARE(TEventTaskUtils::GetSoundFilePath(QString()), QString());
    }

    void festivalKeysCarryFestivalAndCalendar()
    {
        // The calendar id sits in the high 32 bits and the festival id in the low ones: (2 << 32)
        // + 24.
        const qint64 key = TEventTaskUtils::MakeFestivalKey(24, 2);
        QCOMPARE(key, (qint64(2) << 32) + 24);
        QCOMPARE(TEventTaskUtils::GetFestivalIDOfKey(key), 24);
        QCOMPARE(TEventTaskUtils::GetCalendarIDOfKey(key), 2);
        const QVariant value = TEventTaskUtils::FestivalKeyToVariant(key);
        QCOMPARE(value.typeId(), QMetaType::LongLong);
        QCOMPARE(TEventTaskUtils::VariantToFestivalKey(value), key);
        // A negative festival id, here -1 with calendar 1, still reads back as -1.
        QCOMPARE(TEventTaskUtils::GetFestivalIDOfKey(TEventTaskUtils::MakeFestivalKey(-1, 1)), -1);
    }
};

KQ_TEST_MAIN(TestEventTaskUtils)
#include "tst_EventTaskUtils.moc"
