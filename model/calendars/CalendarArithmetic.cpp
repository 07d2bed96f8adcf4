/*
 * Implements the calendar-neutral operations of TCalendarArithmetic on top of its pure virtual
 * primitives. EncodeDate maps the calendar's own year, month and day to a Gregorian triple with
 * ToGregorian and encodes that; DecodeDate reads the Gregorian triple and converts it back with
 * FromGregorian. The range, same-month, same-year, year-boundary and day-step operations are all
 * built from these two. The festival helpers pick the reckoning per festival: a Gregorian-dated
 * festival is encoded and decoded directly in Gregorian terms, while a calendar-dated one goes
 * through the calendar's own EncodeDate and DecodeDate.
 */
#include "model/calendars/CalendarArithmetic.h"

#include <cmath>
#include <cstdlib>

namespace
{
TDateTime DateOf(TDateTime AValue)
{
    // Negative date-times keep the day in their integral part, so truncation (not floor) gives the day.
    return std::trunc(AValue);
}

void DecodeGregorian(TDateTime ADate, int &AYear, int &AMonth, int &ADay)
{
    const QDate date = DateTimeToQDate(ADate);
    AYear = date.year();
    AMonth = date.month();
    ADay = date.day();
}

TDateTime EncodeGregorian(int AYear, int AMonth, int ADay)
{
    // Catches a calendar whose ToGregorian yields an impossible Gregorian triple.
    KQ_ASSERT(QDate::isValid(AYear, AMonth, ADay));
    return ::EncodeDate(AYear, AMonth, ADay);
}

// A Gregorian-dated festival counts its dates in Gregorian years, any other in the calendar's own.
TDateTime EncodeFestivalDate(const TCalendarArithmetic &ACalendar, int AFestivalID, int AYear, int AMonth, int ADay)
{
    return ACalendar.IsFestivalGregorianDated(AFestivalID) ? EncodeGregorian(AYear, AMonth, ADay)
                                                           : ACalendar.EncodeDate(AYear, AMonth, ADay);
}

// False when the festival is calendar-dated and the date lies outside the calendar's range.
bool DecodeFestivalDate(const TCalendarArithmetic &ACalendar, int AFestivalID, TDateTime ADate, int &AYear, int &AMonth,
                        int &ADay)
{
    // Gregorian decoding works for any date, so only the calendar-dated branch needs the range
    // check before DecodeDate.
    if (ACalendar.IsFestivalGregorianDated(AFestivalID))
        DecodeGregorian(ADate, AYear, AMonth, ADay);
    else if (ACalendar.IsDateInRange(ADate))
        ACalendar.DecodeDate(ADate, AYear, AMonth, ADay);
    else
        return false;
    return true;
}
} // namespace

TCalendarArithmetic::~TCalendarArithmetic() = default;

QString TCalendarArithmetic::PrefixWithName(const QString &AText) const
{
    return QStringLiteral("%1 %2").arg(GetName(), AText);
}

int TCalendarArithmetic::GetDateOrder() const
{
    // By default the system's short date format decides the selector order.
    return DateOrderSystem;
}

// The range ends are recomputed on each call from the calendar's own limits, passed through
// ToGregorian.
TDateTime TCalendarArithmetic::GetMinDate() const
{
    int year, month, day;
    GetMinYMD(year, month, day);
    return EncodeDate(year, month, day);
}

TDateTime TCalendarArithmetic::GetMaxDate() const
{
    int year, month, day;
    GetMaxYMD(year, month, day);
    return EncodeDate(year, month, day);
}

QString TCalendarArithmetic::FormatDate(TDateTime ADate) const
{
    int year, month, day;
    DecodeDate(ADate, year, month, day);
    return FormatDateYMD(year, month, day);
}

QString TCalendarArithmetic::FormatLongDate(TDateTime ADate, bool ACyclicYear) const
{
    int year, month, day;
    DecodeDate(ADate, year, month, day);
    return FormatLongDateYMD(year, month, day, ACyclicYear);
}

// The inverse of DecodeDate: calendar triple, then Gregorian triple, then date-time.
TDateTime TCalendarArithmetic::EncodeDate(int AYear, int AMonth, int ADay) const
{
    int year, month, day;
    ToGregorian(AYear, AMonth, ADay, year, month, day);
    return EncodeGregorian(year, month, day);
}

void TCalendarArithmetic::DecodeDate(TDateTime ADate, int &AYear, int &AMonth, int &ADay) const
{
    int year, month, day;
    DecodeGregorian(ADate, year, month, day);
    FromGregorian(year, month, day, AYear, AMonth, ADay);
}

// Truncating first keeps a time of day on the last day from counting as past the range.
bool TCalendarArithmetic::IsDateInRange(TDateTime ADate) const
{
    const TDateTime date = DateOf(ADate);
    return GetMinDate() <= date && date <= GetMaxDate();
}

bool TCalendarArithmetic::IsSameMonth(TDateTime ADateA, TDateTime ADateB) const
{
    // Dates outside the range are never in the same month, not even as each other, because
    // DecodeDate has no result for them.
    if (!IsDateInRange(ADateA) || !IsDateInRange(ADateB))
        return false;
    int yearA, monthA, dayA, yearB, monthB, dayB;
    DecodeDate(ADateA, yearA, monthA, dayA);
    DecodeDate(ADateB, yearB, monthB, dayB);
    return yearA == yearB && monthA == monthB;
}

bool TCalendarArithmetic::IsSameYear(TDateTime ADateA, TDateTime ADateB) const
{
    if (!IsDateInRange(ADateA) || !IsDateInRange(ADateB))
        return false;
    int yearA, monthA, dayA, yearB, monthB, dayB;
    DecodeDate(ADateA, yearA, monthA, dayA);
    DecodeDate(ADateB, yearB, monthB, dayB);
    return yearA == yearB;
}

// Unlike IsSameMonth, this decodes without a range check, so both dates must be in range. Only the
// year numbers count: the last day of one year and the first of the next give 1.
int TCalendarArithmetic::YearsBetween(TDateTime ADateA, TDateTime ADateB) const
{
    int yearA, monthA, dayA, yearB, monthB, dayB;
    DecodeDate(ADateA, yearA, monthA, dayA);
    DecodeDate(ADateB, yearB, monthB, dayB);
    return std::abs(yearA - yearB);
}

// Month value 1 here is the plain first month, without LeapMonthFlag.
TDateTime TCalendarArithmetic::StartOfYear(TDateTime ADate) const
{
    int year, month, day;
    DecodeDate(ADate, year, month, day);
    return EncodeDate(year, 1, 1);
}

int TCalendarArithmetic::GetLastMonthOfYear(int AYear) const
{
    // Maps the year's month count, read as an ordinal, to a month value, so when a leap month ends
    // the year the result carries LeapMonthFlag.
    return GetMonthOfIndex(AYear, GetMonthsInYear(AYear));
}

TDateTime TCalendarArithmetic::EndOfYear(TDateTime ADate) const
{
    int year, month, day;
    DecodeDate(ADate, year, month, day);
    const int lastMonth = GetLastMonthOfYear(year);
    // The last day is the day count of that last month in that year.
    return EncodeDate(year, lastMonth, GetDaysInMonth(year, lastMonth));
}

TDateTime TCalendarArithmetic::IncDay(int ADays, bool AKeepInYear, TDateTime ADate) const
{
    const TDateTime date = DateOf(ADate);
    const TDateTime result = date + ADays;
    // The plain sum is kept when keeping is off, when the result stays in the year, or when the
    // start date is out of range, because StartOfYear and EndOfYear would decode it unchecked.
    // Example: 10 days from 3 days before the year's end gives that year's last day.
    if (!AKeepInYear || !IsDateInRange(date) || IsSameYear(result, date))
        return result;
    // Zero never gets here, because the result is then the date itself.
    return ADays <= 0 ? StartOfYear(date) : EndOfYear(date);
}

TDateTime TCalendarArithmetic::GetFestivalDate(int AYear, int AFestivalID) const
{
    int month, day;
    if (!GetFestivalMonthDay(AYear, AFestivalID, month, day))
        return NullDateTime;
    return EncodeFestivalDate(*this, AFestivalID, AYear, month, day);
}

TDateTime TCalendarArithmetic::GetFestivalDateInYearOf(int AFestivalID, TDateTime ADate) const
{
    int year, month, day;
    // The year is read in the festival's own reckoning, Gregorian or calendar, and that year's
    // festival date is then looked up.
    if (!DecodeFestivalDate(*this, AFestivalID, ADate, year, month, day))
        return NullDateTime;
    return GetFestivalDate(year, AFestivalID);
}

TDateTime TCalendarArithmetic::GetFestivalFirstDate(int AFestivalID) const
{
    int year, month, day;
    // The data limits are encoded in the festival's reckoning, the same way as its yearly dates.
    GetFestivalFirstYMD(AFestivalID, year, month, day);
    return EncodeFestivalDate(*this, AFestivalID, year, month, day);
}

TDateTime TCalendarArithmetic::GetFestivalLastDate(int AFestivalID) const
{
    int year, month, day;
    GetFestivalLastYMD(AFestivalID, year, month, day);
    return EncodeFestivalDate(*this, AFestivalID, year, month, day);
}

bool TCalendarArithmetic::IsFestivalOn(int AYear, int AMonth, int AFestivalID, int ADay) const
{
    int month, day;
    // Compares the full month value, so a festival in leap month 4 does not match plain month 4.
    return GetFestivalMonthDay(AYear, AFestivalID, month, day) && month == AMonth && day == ADay;
}

bool TCalendarArithmetic::IsFestivalDate(int AFestivalID, TDateTime ADate) const
{
    int year, month, day;
    // Decoding in the festival's reckoning first makes a Gregorian-dated festival match on its
    // Gregorian month and day.
    return DecodeFestivalDate(*this, AFestivalID, ADate, year, month, day) &&
           IsFestivalOn(year, month, AFestivalID, day);
}

QList<int> TCalendarArithmetic::GetFestivalsOnDate(TDateTime ADate) const
{
    QList<int> result;
    // The result keeps the order of GetFestivalIDs, and each id decodes the date again.
    const QList<int> ids = GetFestivalIDs();
    for (int id : ids)
        if (IsFestivalDate(id, ADate))
            result.append(id);
    return result;
}

QList<int> TCalendarArithmetic::GetGregorianDatedFestivals() const
{
    // Together with GetCalendarDatedFestivals, this splits the ids into two disjoint lists.
    QList<int> result;
    const QList<int> ids = GetFestivalIDs();
    for (int id : ids)
        if (IsFestivalGregorianDated(id))
            result.append(id);
    return result;
}

QList<int> TCalendarArithmetic::GetCalendarDatedFestivals() const
{
    QList<int> result;
    const QList<int> ids = GetFestivalIDs();
    for (int id : ids)
        if (!IsFestivalGregorianDated(id))
            result.append(id);
    return result;
}

bool TCalendarArithmetic::HasCalendarDatedFestivals() const
{
    return !GetCalendarDatedFestivals().isEmpty();
}

QString TCalendarArithmetic::GetDayTextOfDate(int AFlags, TDateTime ADate) const
{
    int year, month, day;
    // Decodes in the calendar's own reckoning without a range check and passes the flags through
    // unchanged.
    DecodeDate(ADate, year, month, day);
    return GetDayText(year, month, day, AFlags);
}
