#include "model/recurrence/RegularRecurrence.h"

#include "foundation/core/kqUtils.h"

namespace
{
class EFestivalCalendar : public Exception
{
public:
    using Exception::Exception;
};
} // namespace

TDateTime TRegularRecurrence::GetMaxDate() const
{
    return std::min(TRecurrencePatternBase::GetMaxDate(),
                    GetFestivalCalendar().GetFestivalLastDate(GetInfo().GetFestivalID()));
}

TDateTime TRegularRecurrence::GetMinDate() const
{
    return std::max(TRecurrencePatternBase::GetMinDate(),
                    GetFestivalCalendar().GetFestivalFirstDate(GetInfo().GetFestivalID()));
}

TDateTime TRegularRecurrence::GetFirstOccurrenceFromStart(TDateTime ADate, TDateTime AFirst) const
{
    const TDateTime date = std::max(ADate, AFirst);
    const TCalendarArithmetic &arithmetic = GetArithmetic();
    const int frequency = GetFrequency();
    const int rest = arithmetic.YearsBetween(date, AFirst) % frequency;
    const TDateTime year = rest == 0 ? date : arithmetic.IncYear(frequency - rest, date);
    if (TDateUtils::IsNullDate(year))
        return NullDateTime;
    TDateTime result = GetOccurrenceInYearOf(year);
    if (!TDateUtils::IsNullDate(result) && result < date)
    {
        const TDateTime nextYear = arithmetic.IncYear(frequency, year);
        result = TDateUtils::IsNullDate(nextYear) ? NullDateTime : GetOccurrenceInYearOf(nextYear);
    }
    return result;
}

int TRegularRecurrence::CountBetweenOccurrences(TDateTime AFirst, TDateTime ALast) const
{
    return GetArithmetic().YearsBetween(AFirst, ALast) / GetFrequency() + 1;
}

TDateTime TRegularRecurrence::GetNthOccurrenceFromStart(int AN, TDateTime AFirst) const
{
    const qint64 years = static_cast<qint64>(GetFrequency()) * (AN - 1);
    if (years > MaxYearSpan)
        return GetMaxDate();
    const TDateTime year = GetArithmetic().IncYear(static_cast<int>(years), AFirst);
    const TDateTime result = TDateUtils::IsNullDate(year) ? NullDateTime : GetOccurrenceInYearOf(year);
    return TDateUtils::IsNullDate(result) ? GetMaxDate() : result;
}

bool TRegularRecurrence::IsOccurrenceDate(TDateTime ADate) const
{
    Q_UNUSED(ADate);
    return true;
}

bool TRegularRecurrence::IsValid() const
{
    return true;
}

TDateTime TRegularRecurrence::GetOccurrenceInYearOf(TDateTime ADate) const
{
    const TDateTime festival = GetFestivalCalendar().GetFestivalDateInYearOf(GetInfo().GetFestivalID(), ADate);
    if (TDateUtils::IsNullDate(festival))
        return NullDateTime;
    return GetArithmetic().IncDay(TRecurrenceInfo::GetFestivalDayOffset(GetInfo()), true, festival);
}

const TCalendarArithmetic &TRegularRecurrence::GetFestivalCalendar() const
{
    const TCalendarArithmetic *calendar = GetInfo().GetCalendarArithmetic();
    if (calendar == nullptr || !calendar->GetFestivalIDs().contains(GetInfo().GetFestivalID()))
        throw EFestivalCalendar(QStringLiteral("festival %1 of calendar %2 is not loaded")
                                    .arg(GetInfo().GetFestivalID())
                                    .arg(GetInfo().GetCalendarID()));
    return *calendar;
}
