#include "model/recurrence/RecurrencePattern.h"

#include "foundation/core/kqUtils.h"

#include <cmath>

namespace
{
// A calendar row that is not loaded, a damaged frequency: the searches catch it and find no occurrence.
class ERecurrenceCalc : public Exception
{
public:
    using Exception::Exception;
};

void CheckWholeDay(TDateTime ADate)
{
    KQ_ASSERT(ADate == std::trunc(ADate));
}

// Moments compare to the millisecond, so that a start time built from text and one built by adding a time of day
// to a date agree.
constexpr qint64 MSecsPerDay = 86400000;

qint64 Milliseconds(TDateTime AValue)
{
    return std::llround(AValue * double(MSecsPerDay));
}
} // namespace

TRecurrencePatternBase::TRecurrencePatternBase(const IRecurrenceInfo *AInfo) : FInfo(AInfo)
{
    KQ_ASSERT(AInfo != nullptr);
}

TRecurrencePatternBase::~TRecurrencePatternBase() = default;

TDateTime TRecurrencePatternBase::GetMaxDate() const
{
    return GetArithmetic().GetMaxDate();
}

TDateTime TRecurrencePatternBase::GetMinDate() const
{
    return GetArithmetic().GetMinDate();
}

TDateTime TRecurrencePatternBase::FindOccurrenceByStepping(TDateTime ADate) const
{
    const TDateTime last = GetMaxDate();
    for (TDateTime day = ADate; day <= last; day += 1)
        if (IsOccurrenceInBounds(day))
            return day;
    return NullDateTime;
}

TDateTime TRecurrencePatternBase::GetFirstOccurrenceFrom(TDateTime ADate) const
{
    CheckWholeDay(ADate);
    return DoGetFirstOccurrenceFrom(ADate);
}

TDateTime TRecurrencePatternBase::GetFirstOccurrenceAfter(TDateTime ADate) const
{
    CheckWholeDay(ADate);
    return DoGetFirstOccurrenceFrom(ADate + 1);
}

TDateTime TRecurrencePatternBase::GetNthOccurrence(int AN, TDateTime ADate) const
{
    CheckWholeDay(ADate);
    if (AN < 1)
        return NullDateTime;
    const TDateTime first = DoGetFirstOccurrenceFrom(ADate);
    if (TDateUtils::IsNullDate(first))
        return NullDateTime;
    try
    {
        const TDateTime result = GetNthOccurrenceFromStart(AN, first);
        // A count that reaches past the calendar ends at its last date, as a range of that many occurrences does.
        const TDateTime last = GetMaxDate();
        return TDateUtils::IsNullDate(result) || result <= last ? result : last;
    }
    catch (const std::exception &)
    {
        return NullDateTime;
    }
}

int TRecurrencePatternBase::CountOccurrences(TDateTime AFrom, TDateTime ATo) const
{
    CheckWholeDay(AFrom);
    CheckWholeDay(ATo);
    try
    {
        const TDateTime first = DoGetFirstOccurrenceFrom(AFrom);
        if (TDateUtils::IsNullDate(first) || ATo < first)
            return 0;
        const TDateTime last = GetFirstOccurrenceFromStart(ATo, first);
        if (TDateUtils::IsNullDate(last) || first > last)
            return 0;
        const int count = CountBetweenOccurrences(first, last);
        return last == ATo ? count : count - 1;
    }
    catch (const std::exception &)
    {
        return 0;
    }
}

TDateTime TRecurrencePatternBase::GetNextOccurrence(TDateTime AMoment) const
{
    return FindOccurrence(true, AMoment);
}

TDateTime TRecurrencePatternBase::GetCurrentOrNextOccurrence(TDateTime AMoment) const
{
    return FindOccurrence(false, AMoment);
}

QList<TDateTime> TRecurrencePatternBase::GetOccurrenceDates(TDateTime AMoment, TDateTime AEnd) const
{
    QList<TDateTime> dates;
    TDateTime date = FindOccurrence(false, AMoment);
    if (TDateUtils::IsNullDate(date) || date >= AEnd)
        return dates;
    try
    {
        const TDateTime first = DoGetFirstOccurrenceFrom(GetRangeStartDate());
        const int rangeType = FInfo->GetRangeType();
        const bool rangeEnds = rangeType == rrtEndDate || rangeType == rrtTimes;
        const TDateTime rangeEnd = rangeEnds ? GetRangeEndDateTime() : 0;
        const TDateTime minDate = GetMinDate();
        const TDateTime maxDate = GetMaxDate();
        dates.append(date);
        // The next occurrence after the start of this one is the first one from the day after it, within the same
        // bounds as FindOccurrence holds each result to.
        while (!TDateUtils::IsNullDate(first))
        {
            const TDateTime next = GetFirstOccurrenceFromStart(date + 1, first);
            if (TDateUtils::IsNullDate(next) || next <= date || next >= AEnd)
                break;
            if ((rangeEnds && next > rangeEnd) || next < minDate || next > maxDate)
                break;
            dates.append(next);
            date = next;
        }
    }
    catch (const std::exception &)
    {
        // As the stepping: no further occurrence.
    }
    return dates;
}

bool TRecurrencePatternBase::IsOccurrenceInBounds(TDateTime ADate) const
{
    CheckWholeDay(ADate);
    return GetMinDate() <= ADate && ADate <= GetMaxDate() && IsOccurrenceDate(ADate);
}

quint8 TRecurrencePatternBase::GetRestDays() const
{
    return TCalendarUtils::InvertWeekdays(FInfo->GetWorkdays());
}

TDateTime TRecurrencePatternBase::GetRangeEndDateTime() const
{
    return TDateUtils::DateOf(FInfo->GetRangeEndDate()) + TDateUtils::TimeOf(FInfo->GetStartTime());
}

TDateTime TRecurrencePatternBase::DoGetFirstOccurrenceFrom(TDateTime ADate) const
{
    try
    {
        if (!IsValid())
            return NullDateTime;
        GetFrequency();
        const TDateTime result = FindOccurrenceByStepping(std::max(ADate, GetMinDate()));
        return TDateUtils::IsNullDate(result) || result > GetMaxDate() ? NullDateTime : result;
    }
    catch (const std::exception &)
    {
        return NullDateTime;
    }
}

TDateTime TRecurrencePatternBase::FindOccurrence(bool AStartOnly, TDateTime AMoment) const
{
    try
    {
        const TDateTime first = DoGetFirstOccurrenceFrom(GetRangeStartDate());
        if (TDateUtils::IsNullDate(first))
            return NullDateTime;
        const qint64 moment = Milliseconds(AMoment);
        const qint64 startTime = Milliseconds(TDateUtils::TimeOf(FInfo->GetStartTime()));
        const qint64 duration = FInfo->GetDuration() * 60000;
        // An occurrence is wanted when it starts after the moment or, unless only starts count, is still running.
        const auto acceptable = [&](TDateTime ADay) {
            const qint64 start = Milliseconds(ADay) + startTime;
            return start > moment || (!AStartOnly && moment < start + duration);
        };

        TDateTime result;
        if (acceptable(first))
            result = first;
        else
        {
            // An occurrence still running at the moment may have begun days before it (one that begins
            // in the evening and ends after midnight, or one of several days): the search starts as
            // many days back as one occurrence lasts, and goes past those that are over.
            const qint64 reach = AStartOnly ? 0 : startTime + duration;
            TDateTime day = TDateUtils::DateOf(AMoment) - TDateTime(reach / MSecsPerDay);
            if (day <= first)
                day = first + 1;
            result = GetFirstOccurrenceFromStart(day, first);
            while (!TDateUtils::IsNullDate(result) && !acceptable(result))
            {
                const TDateTime next = GetFirstOccurrenceFromStart(result + 1, first);
                if (TDateUtils::IsNullDate(next) || next <= result)
                    return NullDateTime;
                result = next;
            }
        }
        if (TDateUtils::IsNullDate(result))
            return NullDateTime;
        // The first occurrence is held to the range end as well: a range that closes before the pattern's first
        // day has no occurrence at all.
        const int rangeType = FInfo->GetRangeType();
        if ((rangeType == rrtEndDate || rangeType == rrtTimes) && result > GetRangeEndDateTime())
            return NullDateTime;
        if (result < GetMinDate() || result > GetMaxDate())
            return NullDateTime;
        return result;
    }
    catch (const std::exception &)
    {
        return NullDateTime;
    }
}

const TCalendarArithmetic &TRecurrencePatternBase::GetArithmetic() const
{
    const TCalendarArithmetic *arithmetic = TRecurrenceInfo::GetEffectiveArithmeticOf(*FInfo);
    if (arithmetic == nullptr)
        throw ERecurrenceCalc(QStringLiteral("calendar %1 is not loaded").arg(FInfo->GetCalendarID()));
    return *arithmetic;
}

int TRecurrencePatternBase::GetFrequency() const
{
    const int frequency = FInfo->GetFrequency();
    if (frequency < 1)
        throw ERecurrenceCalc(QStringLiteral("recurrence frequency %1").arg(frequency));
    return frequency;
}

quint8 TRecurrencePatternBase::GetWorkdays() const
{
    return FInfo->GetWorkdays() & 0xFE;
}

TDateTime TRecurrencePatternBase::GetRangeStartDate() const
{
    return TDateUtils::DateOf(FInfo->GetRangeStartDate());
}

int TRecurrencePatternBase::CountDaysInSetBetween(quint8 ADays, TDateTime AFirst, TDateTime ALast, int AWeekStep)
{
    const int days = TCalendarUtils::CountWeekdays(ADays);
    const qint64 weeks = static_cast<qint64>(ALast - AFirst) / 7 / AWeekStep;
    const int firstDay = TCalendarUtils::DayOfTheWeek(AFirst);
    const int lastDay = TCalendarUtils::DayOfTheWeek(ALast);
    qint64 count = days * weeks;
    if (firstDay < lastDay)
        count += TCalendarUtils::CountWeekdaysInRange(ADays, firstDay, lastDay);
    else if (firstDay == lastDay)
        count += 1;
    else
        count += days - TCalendarUtils::CountWeekdaysInRange(ADays, lastDay, firstDay) + 2;
    return static_cast<int>(std::min<qint64>(count, std::numeric_limits<int>::max()));
}
