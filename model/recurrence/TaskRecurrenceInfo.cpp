#include "model/recurrence/TaskRecurrenceInfo.h"

#include "model/events/EventTaskUtils.h"
#include "model/calendars/GregorianCalendar.h"
#include "foundation/core/kqUtils.h"

namespace
{
const TCalendarArithmetic &ArithmeticOf(const IRecurrenceInfo &AInfo)
{
    static const TGregorianCalendar Gregorian;
    const TCalendarArithmetic *arithmetic = AInfo.GetCalendarArithmetic();
    return arithmetic != nullptr ? *arithmetic : Gregorian;
}

// No calendar spans this many days, months or years.
constexpr qint64 MaxStepAmount = 10000000;

qint64 GetFrequencyOrOne(const IRecurrenceInfo &AInfo)
{
    return qMax(AInfo.GetFrequency(), 1);
}

QString Format(const QString &AFormat, const QStringList &AArgs)
{
    QString result = AFormat;
    for (const QString &arg : AArgs)
        result = result.arg(arg);
    return result;
}
} // namespace

// TTaskRecurrenceInfo

TTaskRecurrenceInfo::TTaskRecurrenceInfo(const IRecurrenceInfo *ASource, const ITaskRecurrenceInfo *ATaskSource)
    : TRecurrenceInfo(ASource)
{
    // The base constructor could only take the event defaults.
    if (ASource == nullptr)
        SetDefaults();
    if (ATaskSource != nullptr)
        CopyTaskRecurrenceInfo(*ATaskSource, *this);
}

TDateTime TTaskRecurrenceInfo::GetDefaultStartTime() const
{
    return 0;
}

qint64 TTaskRecurrenceInfo::GetDefaultDuration() const
{
    return -1;
}

QString TTaskRecurrenceInfo::GetDescription() const
{
    if (!FRecurrenceOnCompletionTime)
        return TRecurrenceInfo::GetDescription();
    const int unit = TEventTaskUtils::RecurrencePatternToTimeUnit(GetPattern());
    const QString unitName = unit >= tuDay && unit <= tuYear ? TEventTaskUtils::GetTimeUnitName(unit) : QString();
    const QString patternText =
        Format(QStringLiteral("每当任务完成后第 %1 %2重新生成新任务"), {QString::number(GetFrequency()), unitName});
    const TCalendarArithmetic &calendar = ArithmeticOf(*this);
    QString rangeText = calendar.FormatDate(GetRangeStartDate());
    if (GetRangeType() == rrtTimes)
        rangeText = Format(QStringLiteral("%1，%2"), {rangeText, QStringLiteral("重复%1次后结束").arg(GetTimes())});
    QString rangeAndTime = rangeText;
    const TDateTime endTime = GetEndTime();
    if (!TDateUtils::SameTime(endTime, GetStartTime()))
        rangeAndTime = Format(QStringLiteral("%1，%2"),
                              {rangeText, Format(QStringLiteral("从 %1 到 %2"), {TDateUtils::FormatTime(GetStartTime()),
                                                                                 TDateUtils::FormatTime(endTime)})});
    return Format(QStringLiteral("%1，生效时间: %2。"), {patternText, rangeAndTime});
}

bool TTaskRecurrenceInfo::SameAs(const TRecurrenceInfo *AOther) const
{
    auto *other = dynamic_cast<const TTaskRecurrenceInfo *>(AOther);
    KQ_ASSERT(other != nullptr);
    return TRecurrenceInfo::SameAs(AOther) && IsSameOnCompletionFlag(*this, *other);
}

void TTaskRecurrenceInfo::CopyTaskRecurrenceInfo(const ITaskRecurrenceInfo &ASource,
                                                 IWritableTaskRecurrenceInfo &ATarget)
{
    ATarget.SetRecurrenceOnCompletionTime(ASource.GetRecurrenceOnCompletionTime());
}

bool TTaskRecurrenceInfo::IsSameOnCompletionFlag(const ITaskRecurrenceInfo &A, const ITaskRecurrenceInfo &B)
{
    return A.GetRecurrenceOnCompletionTime() == B.GetRecurrenceOnCompletionTime();
}

// TRecurrenceOnCompletionTimePattern

TDateTime TRecurrenceOnCompletionTimePattern::ClampToCalendarRange(const IRecurrenceInfo &AInfo, TDateTime ADate)
{
    const TCalendarArithmetic &calendar = ArithmeticOf(AInfo);
    if (ADate < calendar.GetMinDate())
        return calendar.GetMinDate();
    if (ADate > calendar.GetMaxDate())
        return calendar.GetMaxDate();
    return ADate;
}

TDateTime TRecurrenceOnCompletionTimePattern::GetFirstOccurrence(const IRecurrenceInfo &AInfo, TDateTime ADate)
{
    return ClampToCalendarRange(AInfo, ADate);
}

TDateTime TRecurrenceOnCompletionTimePattern::AddSteps(const IRecurrenceInfo &AInfo, TDateTime ADate, qint64 ASteps)
{
    const TCalendarArithmetic &calendar = ArithmeticOf(AInfo);
    const qint64 amount = ASteps * GetFrequencyOrOne(AInfo);
    TDateTime result = NullDateTime;
    try
    {
        // Beyond the calendar's range the arithmetic has no answer: the series then ends at its
        // last representable day rather than failing the save.
        if (amount > MaxStepAmount || amount < -MaxStepAmount)
            return calendar.GetMaxDate();
        switch (AInfo.GetPattern())
        {
        case rpDaily:
            result = ADate + static_cast<double>(amount);
            break;
        case rpWeekly:
            result = ADate + static_cast<double>(amount * 7);
            break;
        case rpMonthly:
            result = calendar.IncMonth(static_cast<int>(amount), ClampToCalendarRange(AInfo, ADate));
            break;
        case rpAnnually:
            result = calendar.IncYear(static_cast<int>(amount), ClampToCalendarRange(AInfo, ADate));
            break;
        default:
            return NullDateTime;
        }
    }
    catch (const Exception &)
    {
        return calendar.GetMaxDate();
    }
    return ClampToCalendarRange(AInfo, result);
}

TDateTime TRecurrenceOnCompletionTimePattern::GetNextOccurrence(const IRecurrenceInfo &AInfo, TDateTime ACompletionDate)
{
    return AddSteps(AInfo, ACompletionDate, 1);
}

TDateTime TRecurrenceOnCompletionTimePattern::GetNthOccurrence(const IRecurrenceInfo &AInfo, int AN, TDateTime AStart)
{
    return AddSteps(AInfo, AStart, static_cast<qint64>(AN) - 1);
}
