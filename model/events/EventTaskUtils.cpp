/*
 * Gathers helpers shared by event and task code. They convert between minutes and amounts of time
 * units, give fixed display texts and preset value lists, and do arithmetic on TDateTime values
 * counted in days. They also parse typed or imported dates, times, priorities and states, and pack
 * festival and calendar ids into one 64-bit key. The functions keep no state; the only shared data
 * are the constant text tables and preset lists, indexed by the header's unit, priority and state
 * constants. Input parsers report failure through an optional error callback and return the
 * caller's default.
 */
#include "model/events/EventTaskUtils.h"

#include "model/events/EventTaskBaseRec.h"

#include "model/calendars/CalendarArithmetic.h"
#include "model/records/ImagesStore.h"
#include "model/options/Options.h"
#include "model/recurrence/RecurrenceInfo.h"
#include "model/recurrence/RecurrencePattern.h"
#include "foundation/core/kqUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Unit lengths in minutes, used as divisors by MinutesToAmountAndUnit and as factors by
// AmountToMinutes.
constexpr qint64 MinutesPerHour = 60;
constexpr qint64 MinutesPerDay = 1440;
constexpr qint64 MinutesPerWeek = 10080;

// Indexed by the tu constants, so the order must match tuMinute to tuYear.
const char *const TimeUnitNames[] = {"分钟", "小时", "天", "周", "月", "年"};

// The preset lead times and snooze amounts, by unit.
const QList<int> &PresetAmounts(int AUnit)
{
    // The lists are function statics, so the returned references stay valid after the call; months
    // and years fall to the empty list.
    static const QList<int> minutes{0, 5, 10, 15, 30};
    static const QList<int> hours{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 18};
    static const QList<int> days{1, 2, 3, 4, 5};
    static const QList<int> weeks{1, 2};
    static const QList<int> none;
    switch (AUnit)
    {
    case tuMinute:
        return minutes;
    case tuHour:
        return hours;
    case tuDay:
        return days;
    case tuWeek:
        return weeks;
    default:
        return none;
    }
}

bool IsValidUnit(int AUnit)
{
    // Accepts all six units, minutes to years, while AmountToMinutes and MaxRemindMinutes accept
    // only minutes to weeks.
    return AUnit >= tuMinute && AUnit <= tuYear;
}

// Indexed by the pr and ts constants, in the same order.
const char *const PriorityTexts[] = {"低", "普通", "高"};
const char *const TaskStateTexts[] = {"未开始", "进行中", "已完成", "正在等待其他人", "已推迟"};

// Within a millisecond of midnight.
bool IsMidnight(TDateTime AValue)
{
    return DateTimeToQDateTime(AValue).time().msecsSinceStartOfDay() == 0;
}

// Days between the dates of two date-times.
int DaysBetweenDates(TDateTime AFrom, TDateTime ATo)
{
    // Only calendar dates count, not times: 23:59 on one day to 00:01 on the next gives 1.
    return int(DateTimeToQDate(AFrom).daysTo(DateTimeToQDate(ATo)));
}

TDateTime Failed(bool AShowError, const TEventTaskUtils::TErrorProc &AOnError, TDateTime ADefault)
{
    // The callback runs only when the caller asks for an error and one was given; the default is
    // returned either way.
    if (AShowError && AOnError)
        AOnError();
    return ADefault;
}

} // namespace

void TEventTaskUtils::MinutesToAmountAndUnit(qint64 AMinutes, qint64 &AAmount, int &AUnit)
{
    // Checked from the largest unit down, so 10080 gives 1 week, not 7 days. 1500 fails the week
    // and day tests (1500 - 1440 = 60) and gives 25 hours; 90 gives 90 minutes.
    if (AMinutes % MinutesPerWeek == 0)
    {
        AUnit = tuWeek;
        AAmount = AMinutes / MinutesPerWeek;
    }
    else if (AMinutes % MinutesPerDay == 0)
    {
        AUnit = tuDay;
        AAmount = AMinutes / MinutesPerDay;
    }
    else if (AMinutes % MinutesPerHour == 0)
    {
        AUnit = tuHour;
        AAmount = AMinutes / MinutesPerHour;
    }
    else
    {
        AUnit = tuMinute;
        AAmount = AMinutes;
    }
}

qint64 TEventTaskUtils::AmountToMinutes(int AUnit, qint64 AAmount)
{
    // The table is indexed by unit, which is why only minutes to weeks are accepted.
    static const qint64 factors[] = {1, MinutesPerHour, MinutesPerDay, MinutesPerWeek};
    KQ_ASSERT(AUnit >= tuMinute && AUnit <= tuWeek);
    qint64 result = 0;
    // The builtin reports overflow instead of wrapping, so an oversized amount saturates above any
    // limit rather than turning small or negative.
    if (__builtin_mul_overflow(AAmount, factors[AUnit], &result))
        return std::numeric_limits<qint64>::max();
    return result;
}

qint64 TEventTaskUtils::MaxRemindAmount(int AUnit)
{
    // Five digits are typed at most.
    constexpr qint64 MaxTyped = 99999;
    static_assert(MaxRemindMinutes == 366 * MinutesPerDay);
    KQ_ASSERT(AUnit >= tuMinute && AUnit <= tuWeek);
    // MaxRemindMinutes is 527040. For hours, 527040 / 60 = 8784 stays below 99999; for minutes,
    // the typed limit of 99999 wins.
    return std::min(MaxTyped, MaxRemindMinutes / AmountToMinutes(AUnit, 1));
}

QString TEventTaskUtils::GetTimeUnitName(int AUnit, bool, int ACaseMode)
{
    KQ_ASSERT(IsValidUnit(AUnit));
    return TStrUtils::ChangeCase(QString::fromUtf8(TimeUnitNames[AUnit]), ACaseMode);
}

int TEventTaskUtils::GetDefaultAmountOfUnit(int AUnit)
{
    KQ_ASSERT(IsValidUnit(AUnit));
    return AUnit == tuMinute ? 30 : 1;
}

int TEventTaskUtils::GetDefaultSnoozeAmount(int AUnit)
{
    KQ_ASSERT(IsValidUnit(AUnit));
    return AUnit == tuMinute ? 5 : 1;
}

int TEventTaskUtils::RecurrencePatternToTimeUnit(int APattern)
{
    // Any pattern other than these four falls back to days.
    switch (APattern)
    {
    case rpDaily:
        return tuDay;
    case rpWeekly:
        return tuWeek;
    case rpMonthly:
        return tuMonth;
    case rpAnnually:
        return tuYear;
    default:
        return tuDay;
    }
}

int TEventTaskUtils::TimeUnitToRecurrencePattern(int AUnit)
{
    // Minutes and hours have no pattern and map to daily, so converting them back gives days, not
    // the original unit.
    switch (AUnit)
    {
    case tuDay:
        return rpDaily;
    case tuWeek:
        return rpWeekly;
    case tuMonth:
        return rpMonthly;
    case tuYear:
        return rpAnnually;
    default:
        return rpDaily;
    }
}

void TEventTaskUtils::FillAmountItems(QStringList &AList, int AUnit, bool AWithZero)
{
    AList.clear();
    // Only the minute presets hold 0, so AWithZero matters only for that unit.
    for (int amount : PresetAmounts(AUnit))
        if (amount != 0 || AWithZero)
            AList.append(QString::number(amount));
}

void TEventTaskUtils::FillHalfHourTimes(QStringList &AList)
{
    AList.clear();
    // Each step is 30 minutes: step 3 gives 1:30, step 47 gives 23:30.
    for (int halfHour = 0; halfHour < 48; ++halfHour)
        AList.append(TDateUtils::FormatTime(EncodeTime(halfHour / 2, (halfHour % 2) * 30, 0)));
}

void TEventTaskUtils::FillCompletionPercentItems(QStringList &AList)
{
    AList = QStringList{QStringLiteral("0"), QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("75"),
                        QStringLiteral("100")};
}

QString TEventTaskUtils::GetPriorityText(int APriority)
{
    KQ_ASSERT(APriority >= prLow && APriority <= prHigh);
    return QString::fromUtf8(PriorityTexts[APriority]);
}

QString TEventTaskUtils::GetPriorityItemText(int APriority)
{
    return GetPriorityText(APriority);
}

int TEventTaskUtils::GetPriorityImageIndex(int APriority)
{
    KQ_ASSERT(APriority >= prLow && APriority <= prHigh);
    // Normal priority has no image and answers -1.
    if (APriority == prLow)
        return TImagesStore::GetLowPriorityImageIndex();
    if (APriority == prHigh)
        return TImagesStore::GetHighPriorityImageIndex();
    return -1;
}

QString TEventTaskUtils::GetTaskStateText(int AState)
{
    KQ_ASSERT(AState >= tsNotStarted && AState <= tsDeferred);
    return QString::fromUtf8(TaskStateTexts[AState]);
}

qint64 TEventTaskUtils::GetDurationMinutes(TDateTime AStart, TDateTime AEnd)
{
    // Measured in milliseconds between the converted values; the division truncates, so 119999 ms
    // counts as 1 minute.
    const qint64 msecs = DateTimeToQDateTime(AStart).msecsTo(DateTimeToQDateTime(AEnd));
    return msecs > 0 ? msecs / 60000 : 0;
}

qint64 TEventTaskUtils::GetDurationMinutes(const IEventInfo *AInfo)
{
    KQ_ASSERT(AInfo != nullptr);
    return GetDurationMinutes(AInfo->GetStartTime(), AInfo->GetEndTime());
}

TDateTime TEventTaskUtils::IncMinutes(TDateTime AValue, qint64 AMinutes)
{
    // TDateTime counts days, so minutes are divided by 1440: 90 minutes add 0.0625.
    return AValue + static_cast<double>(AMinutes) / 1440.0;
}

void TEventTaskUtils::CopyEventInfo(const IEventInfo *ASource, IWritableEventInfo *ATarget)
{
    KQ_ASSERT(ASource != nullptr && ATarget != nullptr);
    // MinInt means no label. A labelled source hands over its label instead of a colour; an
    // unlabelled one hands over its own colour.
    if (ASource->GetLabelID() != MinInt)
        ATarget->SetLabelID(ASource->GetLabelID());
    else
        ATarget->SetColor(ASource->GetColor());
    ATarget->SetContent(ASource->GetContent());
    ATarget->SetPlace(ASource->GetPlace());
    ATarget->SetStartTime(ASource->GetStartTime());
    ATarget->SetEndTime(ASource->GetEndTime());
    ATarget->SetWholeDayFlag(ASource->GetWholeDayFlag());
    ATarget->SetPriority(ASource->GetPriority());
    ATarget->SetRemindType(ASource->GetRemindType());
    ATarget->SetRemindBeforeMinutes(ASource->GetRemindBeforeMinutes());
    ATarget->SetRemindSpecialTime(ASource->GetRemindSpecialTime());
    ATarget->SetRemindSoundFile(ASource->GetRemindSoundFile());
    // The comment is copied as a field value and is skipped when either side has no comment field.
    TField *sourceComment = ASource->GetCommentField();
    TField *targetComment = ATarget->GetCommentField();
    if (sourceComment != nullptr && targetComment != nullptr)
        targetComment->SetValue(sourceComment->Value());
}

bool TEventTaskUtils::IsWholeDaySpan(TDateTime AStart, TDateTime AEnd)
{
    // Null dates count as midnight, so a span with an empty end is whole-day when its start is at
    // midnight.
    auto midnight = [](TDateTime AValue) { return TDateUtils::IsNullDateTime(AValue) || IsMidnight(AValue); };
    return midnight(AStart) && midnight(AEnd);
}

bool TEventTaskUtils::OverlapsRange(TDateTime AStart, TDateTime AEnd, TDateTime AFirst, TDateTime ARangeEnd)
{
    // An end before the start is raised to the start, which makes such an item one without length.
    // For the range [10, 11), start 9.5 and end 10 fails both tests, but start 10 and end 10
    // passes through the second.
    const TDateTime end = qMax(AStart, AEnd);
    return AStart < ARangeEnd && (end > AFirst || AStart >= AFirst);
}

QList<TDateTime> TEventTaskUtils::OccurrencesOverlapping(const TRecurrencePatternBase &APattern, TDateTime ATimeOfDay,
                                                         TDateTime ALength, TDateTime AFirst, TDateTime ARangeEnd)
{
    QList<TDateTime> result;
    // The walk starts as many days back as one occurrence can reach.
    const TDateTime walkFrom = TDateUtils::DateOf(AFirst) - std::ceil(ATimeOfDay + ALength);
    for (const TDateTime date : APattern.GetOccurrenceDates(walkFrom, ARangeEnd))
    {
        // Each pattern date keeps only its day, and the time of day is added, so every occurrence
        // starts at the same clock time.
        const TDateTime occurrence = TDateUtils::DateOf(date) + ATimeOfDay;
        // The walk starts early on purpose, so this filter drops the occurrences that end before
        // the range.
        if (OverlapsRange(occurrence, occurrence + ALength, AFirst, ARangeEnd))
            result.append(occurrence);
    }
    return result;
}

QString TEventTaskUtils::GetDaysLeftText(const QString &AText, TDateTime AReference)
{
    if (AText.trimmed().isEmpty())
        return QString();
    TDateTime date = 0;
    if (!TryTextToDate(AText, date))
        date = NowDateTime();
    const int days = DaysBetweenDates(AReference, date);
    // Compared by day only: a date three days ahead gives "3", and any past date gives "已过期".
    if (days >= 2)
        return QString::number(days);
    if (days == 1)
        return QStringLiteral("明天");
    if (days == 0)
        return QStringLiteral("今天");
    return QStringLiteral("已过期");
}

QString TEventTaskUtils::GetDueText(TDateTime ADue, TDateTime AReference)
{
    // -3 days takes the last branch and gives "已过期 3 天" before the full stop is added.
    const int days = DaysBetweenDates(AReference, ADue);
    QString text;
    if (days >= 2)
        text = QStringLiteral("%1 天内到期").arg(days);
    else if (days == 1)
        text = QStringLiteral("明天到期");
    else if (days == 0)
        text = QStringLiteral("今天到期");
    else if (days == -1)
        text = QStringLiteral("昨天到期");
    else
        text = QStringLiteral("已过期 %1 天").arg(-days);
    return TStrUtils::AppendFullStop(text);
}

TDateTime TEventTaskUtils::GetDateValue(TDateTime ADate, bool AShowError, const TErrorProc &AOnError,
                                        const TCalendarArithmetic *AArithmetic, TDateTime ADefault)
{
    // The edit control's null value and a null date-time both count as empty, and empty fails even
    // without an arithmetic.
    const bool empty = ADate == DateEditNullDate || TDateUtils::IsNullDateTime(ADate);
    if (!empty && (AArithmetic == nullptr || AArithmetic->IsDateInRange(ADate)))
        return ADate;
    return Failed(AShowError, AOnError, ADefault);
}

TDateTime TEventTaskUtils::GetTimeFromText(const QString &AText, bool AShowError, const TErrorProc &AOnError,
                                           TDateTime ADefault)
{
    QString text = AText.trimmed();
    // Chinese and English half-day markers, before or after the time.
    bool pm = false;
    bool am = false;
    // Every occurrence of a marker is removed, in any letter case, so the remaining text holds
    // only the time.
    for (const QString &marker : {QStringLiteral("下午"), QStringLiteral("晚上"), QStringLiteral("PM")})
        if (text.contains(marker, Qt::CaseInsensitive))
        {
            pm = true;
            text.remove(marker, Qt::CaseInsensitive);
        }
    for (const QString &marker :
         {QStringLiteral("上午"), QStringLiteral("凌晨"), QStringLiteral("早上"), QStringLiteral("AM")})
        if (text.contains(marker, Qt::CaseInsensitive))
        {
            am = true;
            text.remove(marker, Qt::CaseInsensitive);
        }
    text = text.trimmed();
    // Replacing the full-width colon lets "3：05" parse with the same formats.
    text.replace(QChar(0xFF1A), QLatin1Char(':')); // full-width colon

    QTime time;
    // Seconds are tried first; "9:30" fails H:m:s and is read by H:m.
    for (const QString &format : {QStringLiteral("H:m:s"), QStringLiteral("H:m")})
    {
        time = QTime::fromString(text, format);
        if (time.isValid())
            break;
    }
    // A text with both a morning and an afternoon marker is rejected.
    if (!time.isValid() || (am && pm))
        return Failed(AShowError, AOnError, ADefault);
    if (am || pm)
    {
        // With a marker the hour must be 1 to 12, so "下午 15:00" and "AM 0:30" fail.
        if (time.hour() > 12 || time.hour() == 0)
            return Failed(AShowError, AOnError, ADefault);
        // 12 AM gives 0 and 12 PM gives 12; "下午 3:05" gives 3 + 12 = 15.
        const int hour = (time.hour() % 12) + (pm ? 12 : 0);
        time = QTime(hour, time.minute(), time.second());
    }
    // Answered as a fraction of a day: 15:05 is 54300000 ms, about 0.6285.
    return time.msecsSinceStartOfDay() / 86400000.0;
}

bool TEventTaskUtils::TryTextToDate(const QString &AText, TDateTime &ADate)
{
    const QString text = AText.trimmed();
    if (text.isEmpty())
        return false;
    // The date part comes first; a time after it is ignored.
    const QString datePart = text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    // The first format that gives a valid date wins; the formats differ only in their separators.
    for (const QString &format : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy.M.d"),
                                  QStringLiteral("yyyy年M月d日")})
    {
        const QDate date = QDate::fromString(datePart, format);
        if (date.isValid())
        {
            ADate = QDateToDateTime(date);
            return true;
        }
    }
    return false;
}

QString TEventTaskUtils::GetStoredSoundFileName(const QString &APath)
{
    if (APath.isEmpty())
        return APath;
    const QFileInfo info(APath);
    // Both folders are cleaned and end in one slash, so a trailing separator or a difference in
    // letter case still matches.
    const QString folder = QDir::cleanPath(info.absolutePath()) + QLatin1Char('/');
    const QString soundFolder = QDir::cleanPath(TAppInfo::GetSoundFolder()) + QLatin1Char('/');
    if (folder.compare(soundFolder, Qt::CaseInsensitive) == 0)
        return info.fileName();
    return APath;
}

QString TEventTaskUtils::GetSoundFilePath(const QString &AStored)
{
    // A stored value containing a slash is taken as a full path; a bare name is joined to the
    // sound folder.
    if (AStored.isEmpty() || AStored.contains(QLatin1Char('/')))
        return AStored;
    return TAppInfo::GetSoundFolder() + AStored;
}

qint64 TEventTaskUtils::MakeFestivalKey(int AFestivalID, int ACalendarID)
{
    // Going through quint32 stops a negative festival id from sign-extending into the calendar
    // half: festival 5 and calendar 2 give 0x0000000200000005.
    return qint64((quint64(quint32(ACalendarID)) << 32) | quint64(quint32(AFestivalID)));
}

int TEventTaskUtils::GetFestivalIDOfKey(qint64 AKey)
{
    // The low half is the festival id, which undoes MakeFestivalKey.
    return int(quint32(quint64(AKey) & 0xFFFFFFFFu));
}

int TEventTaskUtils::GetCalendarIDOfKey(qint64 AKey)
{
    return int(quint32(quint64(AKey) >> 32));
}

QVariant TEventTaskUtils::FestivalKeyToVariant(qint64 AKey)
{
    return QVariant::fromValue<qint64>(AKey);
}

qint64 TEventTaskUtils::VariantToFestivalKey(const QVariant &AValue)
{
    return AValue.toLongLong();
}

int TEventTaskUtils::ParsePriority(const QString &AText)
{
    const QString text = AText.trimmed();
    // The English words are matched with their letter case, because contains is given no case
    // option. A text holding both "Low" and "High" reads as low, since low is tested first.
    if (text.compare(QStringLiteral("低"), Qt::CaseInsensitive) == 0 || text.contains(QLatin1String("Low")))
        return prLow;
    if (text.compare(QStringLiteral("高"), Qt::CaseInsensitive) == 0 || text.contains(QLatin1String("High")))
        return prHigh;
    return prNormal;
}

int TEventTaskUtils::ParseTaskState(const QString &AText)
{
    const QString text = AText.trimmed();
    // The tests run in this order, and a text that matches none of them is treated as not started.
    if (text == QStringLiteral("进行中") || text.contains(QLatin1String("Progress")))
        return tsInProgress;
    if (text == QStringLiteral("已完成") || text.contains(QLatin1String("Complet")))
        return tsCompleted;
    if (text == QStringLiteral("正在等待其他人") || text.contains(QLatin1String("Await")))
        return tsWaiting;
    if (text == QStringLiteral("已推迟") || text.contains(QLatin1String("Postpon")))
        return tsDeferred;
    return tsNotStarted;
}
