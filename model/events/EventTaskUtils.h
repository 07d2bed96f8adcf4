#pragma once

#include "platform/system/SysUtils.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class TCalendarArithmetic;
class TRecurrencePatternBase;

// Time units of reminder lead times, snooze amounts and periods.
constexpr int tuMinute = 0;
constexpr int tuHour = 1;
constexpr int tuDay = 2;
constexpr int tuWeek = 3;
constexpr int tuMonth = 4;
constexpr int tuYear = 5;

// Priorities and task states, as stored.
constexpr int prLow = 0;
constexpr int prNormal = 1;
constexpr int prHigh = 2;
constexpr int tsNotStarted = 0;
constexpr int tsInProgress = 1;
constexpr int tsCompleted = 2;
constexpr int tsWaiting = 3;
constexpr int tsDeferred = 4;

// The texts, value lists and conversions that the event and task windows, lists, reminders, import
// and export share.
class IEventInfo;
class IWritableEventInfo;

class TEventTaskUtils
{
public:
    // The largest unit that divides the minutes exactly (weeks, days, hours, else minutes); 0 minutes
    // gives 0 weeks.
    static void MinutesToAmountAndUnit(qint64 AMinutes, qint64 &AAmount, int &AUnit);
    // Minutes of units 0..3; the largest 64-bit value when the product overflows; asserts the unit.
    static qint64 AmountToMinutes(int AUnit, qint64 AAmount);
    // The longest lead of a reminder: a year (366 days) before the moment it counts from. The
    // reminder rule counts a longer stored lead as this one.
    static constexpr qint64 MaxRemindMinutes = 366 * 24 * 60;
    // The largest amount of units 0..3 a reminder's lead takes, five digits at most and no more
    // than MaxRemindMinutes (99999 minutes, 8784 hours, 366 days, 52 weeks).
    static qint64 MaxRemindAmount(int AUnit);
    // The unit's name through TStrUtils::ChangeCase (0 lower, 1 upper, 2 first upper); one name
    // serves one and several.
    static QString GetTimeUnitName(int AUnit, bool ASeveral = false, int ACaseMode = 0);
    static int GetDefaultAmountOfUnit(int AUnit);
    static int GetDefaultSnoozeAmount(int AUnit);
    static int RecurrencePatternToTimeUnit(int APattern);
    static int TimeUnitToRecurrencePattern(int AUnit);

    // Each Fill... replaces what the list or combo box held.
    // The preset amounts of the unit as decimal texts; 0 only with AWithZero.
    static void FillAmountItems(QStringList &AList, int AUnit, bool AWithZero);
    // 00:00 to 23:30 in steps of half an hour, in the program's short time format.
    static void FillHalfHourTimes(QStringList &AList);
    static void FillCompletionPercentItems(QStringList &AList);

    // These assert a known value.
    static QString GetPriorityText(int APriority);
    static QString GetPriorityItemText(int APriority);
    static int GetPriorityImageIndex(int APriority);
    static QString GetTaskStateText(int AState);

    // Whole minutes from start to end, 0 when the end lies before the start.
    static qint64 GetDurationMinutes(TDateTime AStart, TDateTime AEnd);
    // Whole minutes from the start to the end of an event or task, 0 when negative.
    static qint64 GetDurationMinutes(const IEventInfo *AInfo);
    // AValue moved by AMinutes minutes, backwards when negative.
    static TDateTime IncMinutes(TDateTime AValue, qint64 AMinutes);
    // Copies an event's or task's own values into another: the label when the source has one,
    // else its colour; content, place, times, whole-day flag, priority and the reminder; the
    // comment when both have one.
    static void CopyEventInfo(const IEventInfo *ASource, IWritableEventInfo *ATarget);
    // Both at midnight; an empty date counts as midnight.
    static bool IsWholeDaySpan(TDateTime AStart, TDateTime AEnd);
    // Whether what runs from AStart to AEnd overlaps [AFirst, ARangeEnd): it starts before the range
    // ends and ends after the range starts (one without length: starts within it). The rule by
    // which the calendar's views and the Today page select; an end before the start counts as none.
    static bool OverlapsRange(TDateTime AStart, TDateTime AEnd, TDateTime AFirst, TDateTime ARangeEnd);
    // The starts of a series' occurrences by APattern, each at ATimeOfDay and ALength days long, that
    // overlap [AFirst, ARangeEnd), in order: also one that began on an earlier day and runs into the
    // range. Deleted and changed occurrences are among them, at their scheduled starts.
    static QList<TDateTime> OccurrencesOverlapping(const TRecurrencePatternBase &APattern, TDateTime ATimeOfDay,
                                                   TDateTime ALength, TDateTime AFirst, TDateTime ARangeEnd);
    // Days from the reference day to the date of the text: the number from 2 on, "明天", "今天" or
    // "已过期"; empty for a blank text; a text that is no date counts as today.
    static QString GetDaysLeftText(const QString &AText, TDateTime AReference);
    // "3 天内到期。", "明天到期。", "今天到期。", "昨天到期。", "已过期 2 天。".
    static QString GetDueText(TDateTime ADue, TDateTime AReference);

    // The reporter of a wrong input: it tells the user (and may abort); nullptr for none.
    using TErrorProc = std::function<void()>;
    // The date when it lies within the calendar's supported dates (any date without an
    // arithmetic); otherwise, an empty date included, the error routine when given and AShowError,
    // and the default.
    static TDateTime GetDateValue(TDateTime ADate, bool AShowError, const TErrorProc &AOnError,
                                  const TCalendarArithmetic *AArithmetic, TDateTime ADefault);
    // The time of day typed ("9:30", "09:30:15", "下午 3:05", "3:05 PM"); on failure the error
    // routine when given and AShowError, and the default.
    static TDateTime GetTimeFromText(const QString &AText, bool AShowError, const TErrorProc &AOnError,
                                     TDateTime ADefault);
    // A date typed or shown as text ("2024-03-05", "2024/3/5 09:05", "2024年3月5日"); false when the
    // text holds none.
    static bool TryTextToDate(const QString &AText, TDateTime &ADate);

    // Sounds in the program's "Sound" folder are stored by bare name, any other by full path.
    static QString GetStoredSoundFileName(const QString &APath);
    static QString GetSoundFilePath(const QString &AStored);

    // The festival id in the low 32 bits, the calendar id in the high 32 bits.
    static qint64 MakeFestivalKey(int AFestivalID, int ACalendarID);
    static int GetFestivalIDOfKey(qint64 AKey);
    static int GetCalendarIDOfKey(qint64 AKey);
    static QVariant FestivalKeyToVariant(qint64 AKey);
    static qint64 VariantToFestivalKey(const QVariant &AValue);

    // Imported texts: "低" or containing "Low" is low, "高" or containing "High" is high, else normal.
    static int ParsePriority(const QString &AText);
    // Imported texts: the Chinese state names, or English words containing "Progress", "Complet",
    // "Await", "Postpon" (with their letter case); anything else is not started.
    static int ParseTaskState(const QString &AText);
};
