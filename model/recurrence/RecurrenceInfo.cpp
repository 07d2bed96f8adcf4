/*
 * Holds one recurrence description, fills it with defaults, copies it from and compares it with
 * any IRecurrenceInfo, and renders it as the text the user reads. A process-wide calendar
 * provider, set through SetRecurrenceCalendarProvider, supplies calendar arithmetic by ID, the
 * default calendar, the workdays and the first day of the week. When no provider is set, calendar
 * lookups give null, descriptions fall back to Gregorian arithmetic and defaults to the constants
 * below. The static helpers work on the interfaces, so they serve other implementations as well as
 * this class.
 */
#include "model/recurrence/RecurrenceInfo.h"

#include "model/calendars/DateHelper.h"
#include "model/calendars/GregorianCalendar.h"
#include "foundation/core/kqUtils.h"

namespace
{
// Not owned; null until SetRecurrenceCalendarProvider is called, and every use checks for null.
IRecurrenceCalendarProvider *GProvider = nullptr;

// Fallbacks used by InitRecurrenceInfo and the effective-calendar lookup when no provider is set.
constexpr int DefaultCalendarID = 1;
constexpr int DefaultFirstDayOfWeek = 7;
constexpr int DefaultTimes = 10;

// Texts of the descriptions. Placeholders %1, %2, %3 take, in this order, the frequency, the day or weekday text and
// the calendar name wherever a text uses them.
QString SInvalidRecurrence()
{
    return QStringLiteral("非法重复周期。");
}
QString SInvalidDuration()
{
    return QStringLiteral("请输入一个有效的持续时间量。持续时间量只能在 %1 至 %2 之间。");
}
QString SInvalidFrequency()
{
    return QStringLiteral("请输入一个有效的重复周期频率。重复周期频率只能在 %1 至 %2 之间。");
}
QString SInvalidTimes()
{
    return QStringLiteral("请输入一个有效的重复次数。重复次数只能在 %1 至 %2 之间。");
}

// Indexed directly by the monthly sub-pattern value, so the order must follow the msp... values
// from mspDayNumber; %1 is the ordinal, or the weekday name in the last entry, and the n-th
// weekday text adds the weekday as %2.
const QString SMonthlyDayTexts[] = {QStringLiteral("第%1天"),       QStringLiteral("倒数第%1天"),
                                    QStringLiteral("第%1个工作日"), QStringLiteral("倒数第%1个工作日"),
                                    QStringLiteral("第%1个休息日"), QStringLiteral("倒数第%1个休息日"),
                                    QStringLiteral("第%1个%2"),     QStringLiteral("最后一个%1")};
// Same order as the monthly texts, with the month name first as %1 and every other part moved up
// by one.
const QString SAnnualDayTexts[] = {QStringLiteral("%1第%2天"),       QStringLiteral("%1倒数第%2天"),
                                   QStringLiteral("%1第%2个工作日"), QStringLiteral("%1倒数第%2个工作日"),
                                   QStringLiteral("%1第%2个休息日"), QStringLiteral("%1倒数第%2个休息日"),
                                   QStringLiteral("%1第%2个%3"),     QStringLiteral("%1最后一个%2")};

QString SEveryWorkday()
{
    return QStringLiteral("每个工作日发生");
}
QString SEveryRestDay()
{
    return QStringLiteral("每个休息日发生");
}
QString SEveryDay()
{
    return QStringLiteral("每天发生");
}
QString SEveryNDays()
{
    return QStringLiteral("每 %1 天发生");
}
QString SEveryWeek()
{
    return QStringLiteral("每周的%2发生");
}
QString SEveryNWeeks()
{
    return QStringLiteral("每 %1 周后的%2发生");
}
QString SEveryMonth(bool AGregorian)
{
    return AGregorian ? QStringLiteral("每月的%2发生") : QStringLiteral("%3每月的%2发生");
}
QString SEveryNMonths(bool AGregorian)
{
    return AGregorian ? QStringLiteral("每 %1 个月的%2发生") : QStringLiteral("%3每 %1 个月的%2发生");
}
QString SEveryYear(bool AGregorian)
{
    return AGregorian ? QStringLiteral("每年的%2发生") : QStringLiteral("%3每年的%2发生");
}
QString SEveryNYears(bool AGregorian)
{
    return AGregorian ? QStringLiteral("每 %1 年的%2发生") : QStringLiteral("%3每 %1 年的%2发生");
}
QString SFestivalBefore()
{
    return QStringLiteral("%1前%2天");
}
QString SFestivalAfter()
{
    return QStringLiteral("%1后第%2天");
}
QString SDateRange()
{
    return QStringLiteral("%1 至 %2");
}
QString STimeRange()
{
    return QStringLiteral("从 %1 到 %2");
}
QString SRangeAndTime()
{
    return QStringLiteral("%1，%2");
}
QString SDescription()
{
    return QStringLiteral("%1，生效时间: %2。");
}

// Fills %1 .. %9 by position, so that a text may leave out an argument (the frequency of "每周的%2发生") or put
// them in another order (QString::arg would shift the arguments onto the placeholders that are present).
QString Format(const QString &AFormat, const QStringList &AArgs)
{
    QString result;
    result.reserve(AFormat.size() + 16);
    for (qsizetype i = 0; i < AFormat.size(); ++i)
    {
        const QChar c = AFormat[i];
        // Only % followed by 1 to 9 is a placeholder, so %0, a trailing % or %% are copied as they
        // are; a single digit is read, so %10 is %1 followed by 0.
        if (c == QLatin1Char('%') && i + 1 < AFormat.size() && AFormat[i + 1] >= QLatin1Char('1') &&
            AFormat[i + 1] <= QLatin1Char('9'))
        {
            const int index = AFormat[i + 1].digitValue() - 1;
            // Every placeholder needs an argument at its position; for the once-a-week text the
            // list still carries the frequency at index 0 so that %2 finds the weekday text.
            KQ_ASSERT(index < AArgs.size());
            result += AArgs[index];
            ++i;
        }
        else
            result += c;
    }
    return result;
}

// Descriptions of a calendar that is not loaded still need dates and month names; they are given in Gregorian
// terms, the calendar every data file has.
const TCalendarArithmetic &ArithmeticOrGregorian(const TCalendarArithmetic *AArithmetic)
{
    // Built once on first use and kept for the life of the process, so the returned reference
    // stays valid.
    static const TGregorianCalendar Gregorian;
    return AArithmetic != nullptr ? *AArithmetic : Gregorian;
}

QString CalendarName(int ACalendarID, const TCalendarArithmetic &AArithmetic)
{
    // The provider's name for the ID is preferred; without a provider the arithmetic names itself,
    // which is the Gregorian one when the calendar was not found.
    return GProvider != nullptr ? GProvider->GetCalendarName(ACalendarID) : AArithmetic.GetName();
}

TDateTime Now()
{
    return NowDateTime();
}

void CheckRange(qint64 AValue, qint64 AMin, qint64 AMax, const QString &AFormat)
{
    // AFormat takes the minimum as %1 and the maximum as %2; both bounds are inclusive.
    if (AValue < AMin || AValue > AMax)
        throw EInvalidRecurrenceInfoException(AFormat.arg(AMin).arg(AMax));
}

bool IsValidPattern(int APattern)
{
    return APattern >= rpNone && APattern <= rpRegular;
}

bool IsValidMonthlySubPattern(int ASubPattern)
{
    return ASubPattern >= mspDayNumber && ASubPattern <= mspLastWeekday;
}

// The ordinal of a sub-pattern's day text and, for the weekday sub-patterns, the weekday name.
void GetDayTextParts(int ASubPattern, const TCalendarArithmetic &AArithmetic, TDateTime ADate, quint8 AWorkdays,
                     QString &AOrdinal, QString &AWeekdayName)
{
    KQ_ASSERT(IsValidMonthlySubPattern(ASubPattern));
    const TDateHelper helper(AArithmetic, ADate);
    // Rest days are every weekday that is not a workday, so one workday set drives both kinds of
    // ordinal.
    const quint8 restDays = TCalendarUtils::InvertWeekdays(AWorkdays);
    int ordinal = 0;
    switch (ASubPattern)
    {
    case mspDayNumber:
        ordinal = helper.GetDay();
        break;
    case mspDayFromEnd:
        ordinal = helper.GetDayIndexFromMonthEnd();
        break;
    case mspWorkday:
        ordinal = helper.GetIndexInDaySet(AWorkdays);
        break;
    case mspWorkdayFromEnd:
        ordinal = helper.GetIndexInDaySetFromEnd(AWorkdays);
        break;
    case mspRestDay:
        ordinal = helper.GetIndexInDaySet(restDays);
        break;
    case mspRestDayFromEnd:
        ordinal = helper.GetIndexInDaySetFromEnd(restDays);
        break;
    case mspNthWeekday:
        ordinal = helper.GetWeekdayOrdinal();
        break;
    default:
        break;
    }
    // A date before the month's first workday (or after its last one, counting from the end) has no ordinal of
    // its own; the pattern then starts on the next day of the set, the first one of its month, so that is the text
    // the editor offers for it.
    AOrdinal = TStrUtils::OrdinalToText(qMax(ordinal, 1));
    AWeekdayName = TCalendarUtils::GetDayName(TCalendarUtils::DayOfTheWeek(ADate));
}

QString TimeText(TDateTime AValue)
{
    return TDateUtils::FormatTime(AValue);
}
} // namespace

void SetRecurrenceCalendarProvider(IRecurrenceCalendarProvider *AProvider)
{
    GProvider = AProvider;
}

IRecurrenceCalendarProvider *GetRecurrenceCalendarProvider()
{
    return GProvider;
}

EInvalidRecurrenceInfoException::EInvalidRecurrenceInfoException() : Exception(SInvalidRecurrence())
{
}

// A null source gives the defaults: a weekly pattern starting at the next half hour with a
// 60-minute duration.
TRecurrenceInfo::TRecurrenceInfo(const IRecurrenceInfo *ASource)
{
    if (ASource != nullptr)
        CopyRecurrenceInfo(*ASource, *this);
    else
        SetDefaults();
}

TRecurrenceInfo::~TRecurrenceInfo() = default;

void TRecurrenceInfo::AssignFrom(const IRecurrenceInfo &ASource)
{
    CopyRecurrenceInfo(ASource, *this);
}

void TRecurrenceInfo::SetDefaults()
{
    InitRecurrenceInfo(*this, GetDefaultStartTime(), GetDefaultDuration());
}

TDateTime TRecurrenceInfo::GetDefaultStartTime() const
{
    // InitRecurrenceInfo splits this value into the range start date and the start time.
    return TDateUtils::NextHalfHour(Now());
}

qint64 TRecurrenceInfo::GetDefaultDuration() const
{
    return 60;
}

QString TRecurrenceInfo::GetDescription() const
{
    // A description with no pattern has empty text; any other pattern must be one of the valid
    // values.
    if (FPattern == rpNone)
        return QString();
    KQ_ASSERT(IsValidPattern(FPattern));
    // Without a provider, or with a calendar that is not found, the texts use Gregorian dates and
    // month names, which also selects the texts without a calendar name.
    const TCalendarArithmetic &calendar = ArithmeticOrGregorian(GetCalendarArithmetic());
    const bool gregorian = calendar.IsGregorian();
    const QString frequency = QString::number(FFrequency);
    // A frequency of 1 selects the texts without a number, every day rather than every 1 days.
    const bool once = FFrequency == 1;
    QString patternText;
    switch (FPattern)
    {
    case rpDaily:
        KQ_ASSERT(FDailySubPattern >= dspEveryNDays && FDailySubPattern <= dspRestDays);
        if (FDailySubPattern == dspWorkdays)
            patternText = SEveryWorkday();
        else if (FDailySubPattern == dspRestDays)
            patternText = SEveryRestDay();
        else
            patternText = once ? SEveryDay() : SEveryNDays().arg(frequency);
        break;
    case rpWeekly:
        // Format rather than arg, because the once-a-week text has only %2 and arg would give it
        // the frequency.
        patternText = Format(once ? SEveryWeek() : SEveryNWeeks(),
                             {frequency, TCalendarUtils::WeekdaysToText(FWeekdays, FFirstDayOfWeek)});
        break;
    case rpMonthly:
        // The calendar name fills %3 only in the non-Gregorian texts; the Gregorian ones leave it
        // out, so one argument list serves both.
        patternText = Format(once ? SEveryMonth(gregorian) : SEveryNMonths(gregorian),
                             {frequency, GetMonthlyPatternDayText(), CalendarName(FCalendarID, calendar)});
        break;
    case rpAnnually:
        patternText = Format(once ? SEveryYear(gregorian) : SEveryNYears(gregorian),
                             {frequency, GetAnnualPatternDayText(), CalendarName(FCalendarID, calendar)});
        break;
    case rpRegular: {
        // Year texts and calendar name follow the effective calendar, the default one when the
        // festival is dated in Gregorian terms, while the festival name comes from the stored
        // calendar.
        const int effectiveID = GetEffectiveCalendarID();
        const TCalendarArithmetic &effective = ArithmeticOrGregorian(GetEffectiveArithmetic());
        patternText = Format(once ? SEveryYear(effective.IsGregorian()) : SEveryNYears(effective.IsGregorian()),
                             {frequency, GetFestivalText(), CalendarName(effectiveID, effective)});
        break;
    }
    }

    // The range is formatted in the effective calendar too; with an end it reads as start to end,
    // with no end only the start date is shown.
    const TCalendarArithmetic &effective = ArithmeticOrGregorian(GetEffectiveArithmetic());
    QString rangeText = effective.FormatDate(FRangeStartDate);
    if (FRangeType != rrtNoEnd)
        rangeText = SDateRange().arg(rangeText, effective.FormatDate(FRangeEndDate));
    const TDateTime endTime = GetEndTime();
    QString rangeAndTime = rangeText;
    // The time range is added only when the end time differs from the start time; a duration of -1
    // gives an end equal to the start and shows the range alone.
    if (!TDateUtils::SameTime(endTime, FStartTime))
        rangeAndTime = SRangeAndTime().arg(rangeText, STimeRange().arg(TimeText(FStartTime), TimeText(endTime)));
    return SDescription().arg(patternText, rangeAndTime);
}

bool TRecurrenceInfo::SameAs(const TRecurrenceInfo *AOther) const
{
    return AOther != nullptr && IsSameRecurrence(*this, *AOther);
}

bool TRecurrenceInfo::SameAsInfo(const IRecurrenceInfo *AOther) const
{
    return AOther != nullptr && IsSameRecurrence(*this, *AOther);
}

void TRecurrenceInfo::Validate() const
{
    // Only the weekly pattern is checked here, and a failure throws with the generic
    // invalid-recurrence text; durations, frequencies and counts go through the Check... methods.
    if (FPattern == rpWeekly && (FWeekdays & 0xFE) == 0)
        throw EInvalidRecurrenceInfoException();
}

TDateTime TRecurrenceInfo::GetEndTime() const
{
    // A duration of -1 gives the start time as the end time.
    if (FDuration == -1)
        return FStartTime;
    // The duration is in minutes, 1440 to a day: 90 minutes adds 90 / 1440 = 0.0625 of a day, so a
    // start at 10:00 ends at 11:30.
    return TDateUtils::TimeOf(FStartTime + FDuration / 1440.0);
}

QString TRecurrenceInfo::GetMonthlySubPatternText(int ASubPattern, TDateTime ADate) const
{
    return GetMonthlyDayText(ASubPattern, ArithmeticOrGregorian(GetCalendarArithmetic()), ADate, FWorkdays);
}

QString TRecurrenceInfo::GetAnnualSubPatternText(int ASubPattern, TDateTime ADate) const
{
    return GetAnnualDayText(ASubPattern, ArithmeticOrGregorian(GetCalendarArithmetic()), ADate, FWorkdays);
}

QString TRecurrenceInfo::GetMonthlyPatternDayText() const
{
    // The range start date serves as the first occurrence whose place in its month the text
    // describes.
    return GetMonthlySubPatternText(FMonthlySubPattern, FRangeStartDate);
}

QString TRecurrenceInfo::GetAnnualPatternDayText() const
{
    return GetAnnualSubPatternText(FAnnualSubPattern, FRangeStartDate);
}

int TRecurrenceInfo::GetEffectiveCalendarID() const
{
    return GetEffectiveCalendarIDOf(*this);
}

const TCalendarArithmetic *TRecurrenceInfo::GetEffectiveArithmetic() const
{
    return GetEffectiveArithmeticOf(*this);
}

QString TRecurrenceInfo::GetFestivalText() const
{
    const TCalendarArithmetic *calendar = GetCalendarArithmetic();
    // Without the stored calendar's arithmetic there is no festival name, so the text is empty.
    if (calendar == nullptr)
        return QString();
    const QString name = calendar->GetFestivalName(FFestivalID);
    // Days from the festival in the range start's year to the range start: a festival on day 100
    // and a range start on day 97 give -3, a text naming the festival with 3 days before it.
    const int offset = GetFestivalDayOffset(*this);
    if (offset < 0)
        return Format(SFestivalBefore(), {name, QString::number(-offset)});
    if (offset > 0)
        return Format(SFestivalAfter(), {name, QString::number(offset)});
    return name;
}

void TRecurrenceInfo::CheckDuration(qint64 AMinutes)
{
    // Each check throws EInvalidRecurrenceInfoException with the allowed minimum and maximum in
    // its text; an in-range value returns without effect.
    CheckRange(AMinutes, MinDuration, MaxDuration, SInvalidDuration());
}

void TRecurrenceInfo::CheckFrequency(int AValue)
{
    CheckRange(AValue, MinFrequency, MaxFrequency, SInvalidFrequency());
}

void TRecurrenceInfo::CheckTimes(int AValue)
{
    CheckRange(AValue, MinTimes, MaxTimes, SInvalidTimes());
}

void TRecurrenceInfo::InitRecurrenceInfo(IWritableRecurrenceInfo &ATarget, TDateTime AStart, qint64 ADuration)
{
    // The defaults describe one weekly occurrence on the start date's weekday, with no end date.
    ATarget.SetPattern(rpWeekly);
    ATarget.SetStartTime(TDateUtils::TimeOf(AStart));
    ATarget.SetDuration(ADuration);
    ATarget.SetRangeType(rrtNoEnd);
    const TDateTime rangeStart = TDateUtils::DateOf(AStart);
    ATarget.SetRangeStartDate(rangeStart);
    // Times and end date are filled although the range has no end, and they agree: ten weekly
    // occurrences end (10 - 1) * 1 * 7 = 63 days after the range start.
    ATarget.SetTimes(DefaultTimes);
    ATarget.SetFrequency(1);
    ATarget.SetRangeEndDate(rangeStart + (DefaultTimes - 1) * 1 * 7);
    ATarget.SetCalendarID(GProvider != nullptr ? GProvider->GetDefaultCalendarID() : DefaultCalendarID);
    ATarget.SetWorkdays(GProvider != nullptr ? GProvider->GetWorkdays() : DefaultWorkdays);
    ATarget.SetFirstDayOfWeek(GProvider != nullptr ? GProvider->GetFirstDayOfWeek() : DefaultFirstDayOfWeek);
    ATarget.SetDailySubPattern(dspEveryNDays);
    // The weekday mask gets one bit, at the position DayOfTheWeek returns for the range start.
    ATarget.SetWeekdays(static_cast<quint8>(1u << TCalendarUtils::DayOfTheWeek(rangeStart)));
    ATarget.SetMonthlySubPattern(mspDayNumber);
    ATarget.SetAnnualSubPattern(mspDayNumber);
    ATarget.SetFestivalID(NoFestivalID);
}

void TRecurrenceInfo::CopyRecurrenceInfo(const IRecurrenceInfo &ASource, IWritableRecurrenceInfo &ATarget)
{
    const int pattern = ASource.GetPattern();
    KQ_ASSERT(IsValidPattern(pattern));
    ATarget.SetPattern(pattern);
    // For no pattern only the pattern is written, and the target keeps all its other values.
    if (pattern == rpNone)
        return;
    ATarget.SetStartTime(ASource.GetStartTime());
    ATarget.SetDuration(ASource.GetDuration());
    ATarget.SetRangeType(ASource.GetRangeType());
    ATarget.SetRangeStartDate(ASource.GetRangeStartDate());
    ATarget.SetRangeEndDate(ASource.GetRangeEndDate());
    ATarget.SetTimes(ASource.GetTimes());
    ATarget.SetFrequency(ASource.GetFrequency());
    ATarget.SetWorkdays(ASource.GetWorkdays());
    ATarget.SetFirstDayOfWeek(ASource.GetFirstDayOfWeek());
    ATarget.SetCalendarID(ASource.GetCalendarID());
    // Only the sub-field of the source's pattern is copied; the target keeps the other patterns'
    // sub-fields, and IsSameRecurrence likewise compares only that one.
    switch (pattern)
    {
    case rpDaily:
        ATarget.SetDailySubPattern(ASource.GetDailySubPattern());
        break;
    case rpWeekly:
        ATarget.SetWeekdays(ASource.GetWeekdays());
        break;
    case rpMonthly:
        ATarget.SetMonthlySubPattern(ASource.GetMonthlySubPattern());
        break;
    case rpAnnually:
        ATarget.SetAnnualSubPattern(ASource.GetAnnualSubPattern());
        break;
    case rpRegular:
        ATarget.SetFestivalID(ASource.GetFestivalID());
        break;
    }
}

bool TRecurrenceInfo::IsSameRecurrence(const IRecurrenceInfo &A, const IRecurrenceInfo &B)
{
    // Two descriptions with no pattern are equal whatever their other fields hold.
    if (A.GetPattern() == rpNone && B.GetPattern() == rpNone)
        return true;
    if (A.GetPattern() != B.GetPattern())
        return false;
    const TCalendarArithmetic *calendarA = A.GetCalendarArithmetic();
    const TCalendarArithmetic *calendarB = B.GetCalendarArithmetic();
    // Calendars match when the lookups give the same object, including both null, or objects with
    // the same GUID; one null and one found never match.
    const bool sameCalendar = calendarA == calendarB || (calendarA != nullptr && calendarB != nullptr &&
                                                         calendarA->GetGUID() == calendarB->GetGUID());
    if (!TDateUtils::SameTime(A.GetStartTime(), B.GetStartTime()) || A.GetDuration() != B.GetDuration() ||
        A.GetRangeType() != B.GetRangeType() || !TDateUtils::SameDate(A.GetRangeStartDate(), B.GetRangeStartDate()) ||
        !TDateUtils::SameDate(A.GetRangeEndDate(), B.GetRangeEndDate()) || A.GetTimes() != B.GetTimes() ||
        A.GetFrequency() != B.GetFrequency() || !sameCalendar || A.GetWorkdays() != B.GetWorkdays() ||
        A.GetFirstDayOfWeek() != B.GetFirstDayOfWeek())
        return false;
    switch (A.GetPattern())
    {
    case rpDaily:
        return A.GetDailySubPattern() == B.GetDailySubPattern();
    case rpWeekly:
        return A.GetWeekdays() == B.GetWeekdays();
    case rpMonthly:
        return A.GetMonthlySubPattern() == B.GetMonthlySubPattern();
    case rpAnnually:
        return A.GetAnnualSubPattern() == B.GetAnnualSubPattern();
    case rpRegular:
        return A.GetFestivalID() == B.GetFestivalID();
    default:
        return true;
    }
}

QString TRecurrenceInfo::GetMonthlyDayText(int ASubPattern, const TCalendarArithmetic &AArithmetic, TDateTime ADate,
                                           quint8 AWorkdays)
{
    QString ordinal, weekday;
    GetDayTextParts(ASubPattern, AArithmetic, ADate, AWorkdays, ordinal, weekday);
    const QString &format = SMonthlyDayTexts[ASubPattern];
    // The n-th weekday text takes ordinal and weekday, the last-weekday text only the weekday,
    // every other text only the ordinal.
    if (ASubPattern == mspNthWeekday)
        return format.arg(ordinal, weekday);
    return format.arg(ASubPattern == mspLastWeekday ? weekday : ordinal);
}

QString TRecurrenceInfo::GetAnnualDayText(int ASubPattern, const TCalendarArithmetic &AArithmetic, TDateTime ADate,
                                          quint8 AWorkdays)
{
    QString ordinal, weekday;
    GetDayTextParts(ASubPattern, AArithmetic, ADate, AWorkdays, ordinal, weekday);
    int year, month, day;
    // The month name comes from ADate's month in the given calendar, so each calendar names its
    // own months.
    AArithmetic.DecodeDate(ADate, year, month, day);
    const QString monthName = AArithmetic.GetMonthName(month);
    const QString &format = SAnnualDayTexts[ASubPattern];
    if (ASubPattern == mspNthWeekday)
        return format.arg(monthName, ordinal, weekday);
    return format.arg(monthName, ASubPattern == mspLastWeekday ? weekday : ordinal);
}

int TRecurrenceInfo::GetEffectiveCalendarIDOf(const IRecurrenceInfo &AInfo)
{
    // Only a regular pattern can move: when the stored calendar knows the festival and dates it in
    // Gregorian terms, the default calendar's ID is used; otherwise the stored ID stays.
    if (AInfo.GetPattern() == rpRegular)
    {
        const TCalendarArithmetic *calendar = AInfo.GetCalendarArithmetic();
        if (calendar != nullptr && calendar->GetFestivalIDs().contains(AInfo.GetFestivalID()) &&
            calendar->IsFestivalGregorianDated(AInfo.GetFestivalID()))
            return GProvider != nullptr ? GProvider->GetDefaultCalendarID() : DefaultCalendarID;
    }
    return AInfo.GetCalendarID();
}

const TCalendarArithmetic *TRecurrenceInfo::GetEffectiveArithmeticOf(const IRecurrenceInfo &AInfo)
{
    const int id = GetEffectiveCalendarIDOf(AInfo);
    // The stored calendar's lookup is reused when the ID did not change; otherwise the provider
    // supplies the other one, and without a provider there is none.
    if (id == AInfo.GetCalendarID())
        return AInfo.GetCalendarArithmetic();
    return GProvider != nullptr ? GProvider->GetCalendarArithmetic(id) : nullptr;
}

int TRecurrenceInfo::GetFestivalDayOffset(const IRecurrenceInfo &AInfo)
{
    const TCalendarArithmetic *calendar = AInfo.GetCalendarArithmetic();
    // No calendar, or no festival date in the range start's year, gives 0, which GetFestivalText
    // renders as the festival name alone.
    if (calendar == nullptr)
        return 0;
    const TDateTime rangeStart = TDateUtils::DateOf(AInfo.GetRangeStartDate());
    const TDateTime festival = calendar->GetFestivalDateInYearOf(AInfo.GetFestivalID(), rangeStart);
    if (TDateUtils::IsNullDate(festival))
        return 0;
    return static_cast<int>(rangeStart - festival);
}

int TRecurrenceInfo::GetPattern() const
{
    return FPattern;
}

TDateTime TRecurrenceInfo::GetStartTime() const
{
    return FStartTime;
}

qint64 TRecurrenceInfo::GetDuration() const
{
    return FDuration;
}

int TRecurrenceInfo::GetRangeType() const
{
    return FRangeType;
}

TDateTime TRecurrenceInfo::GetRangeStartDate() const
{
    return FRangeStartDate;
}

TDateTime TRecurrenceInfo::GetRangeEndDate() const
{
    return FRangeEndDate;
}

int TRecurrenceInfo::GetTimes() const
{
    return FTimes;
}

int TRecurrenceInfo::GetFrequency() const
{
    return FFrequency;
}

int TRecurrenceInfo::GetCalendarID() const
{
    return FCalendarID;
}

const TCalendarArithmetic *TRecurrenceInfo::GetCalendarArithmetic() const
{
    // Looked up through the provider on every call rather than kept, so a provider set later takes
    // effect at once; null without a provider.
    return GProvider != nullptr ? GProvider->GetCalendarArithmetic(FCalendarID) : nullptr;
}

quint8 TRecurrenceInfo::GetWorkdays() const
{
    return FWorkdays;
}

int TRecurrenceInfo::GetFirstDayOfWeek() const
{
    return FFirstDayOfWeek;
}

int TRecurrenceInfo::GetDailySubPattern() const
{
    return FDailySubPattern;
}

quint8 TRecurrenceInfo::GetWeekdays() const
{
    return FWeekdays;
}

int TRecurrenceInfo::GetMonthlySubPattern() const
{
    return FMonthlySubPattern;
}

int TRecurrenceInfo::GetAnnualSubPattern() const
{
    return FAnnualSubPattern;
}

int TRecurrenceInfo::GetFestivalID() const
{
    return FFestivalID;
}

void TRecurrenceInfo::SetPattern(int AValue)
{
    FPattern = AValue;
}

void TRecurrenceInfo::SetStartTime(TDateTime AValue)
{
    FStartTime = AValue;
}

void TRecurrenceInfo::SetDuration(qint64 AValue)
{
    FDuration = AValue;
}

void TRecurrenceInfo::SetRangeType(int AValue)
{
    FRangeType = AValue;
}

void TRecurrenceInfo::SetRangeStartDate(TDateTime AValue)
{
    FRangeStartDate = AValue;
}

void TRecurrenceInfo::SetRangeEndDate(TDateTime AValue)
{
    FRangeEndDate = AValue;
}

void TRecurrenceInfo::SetTimes(int AValue)
{
    FTimes = AValue;
}

void TRecurrenceInfo::SetFrequency(int AValue)
{
    FFrequency = AValue;
}

void TRecurrenceInfo::SetFirstDayOfWeek(int AValue)
{
    FFirstDayOfWeek = AValue;
}

void TRecurrenceInfo::SetWorkdays(quint8 AValue)
{
    FWorkdays = AValue;
}

void TRecurrenceInfo::SetCalendarID(int AValue)
{
    FCalendarID = AValue;
}

void TRecurrenceInfo::SetDailySubPattern(int AValue)
{
    FDailySubPattern = AValue;
}

void TRecurrenceInfo::SetWeekdays(quint8 AValue)
{
    FWeekdays = AValue;
}

void TRecurrenceInfo::SetMonthlySubPattern(int AValue)
{
    FMonthlySubPattern = AValue;
}

void TRecurrenceInfo::SetAnnualSubPattern(int AValue)
{
    FAnnualSubPattern = AValue;
}

void TRecurrenceInfo::SetFestivalID(int AValue)
{
    FFestivalID = AValue;
}
