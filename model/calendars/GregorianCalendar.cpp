/*
 * Implements Gregorian calendar arithmetic by handing most questions straight to QDate and a fixed
 * Chinese QLocale, with the year, month and day conversions as identities. Its one festival,
 * Easter, takes its dates from TEasterCalc and exists only within that class's year range.
 * ClassInfo bundles the GUID, the name, a flag and a factory that creates new instances.
 */
#include "model/calendars/GregorianCalendar.h"

#include "model/calendars/EasterCalc.h"

#include <QLocale>

#include <utility>

namespace
{
// Functions, not globals: ClassInfo() may be asked before main() by other static objects.
QString SGregorianCalendarName()
{
    return QStringLiteral("公历");
}
QString SEasterName()
{
    return QStringLiteral("复活节");
}

// {18BDB340-2564-4BF5-8C92-B18201693949}
constexpr QUuid GregorianCalendarGUID(0x18BDB340, 0x2564, 0x4BF5, 0x8C, 0x92, 0xB1, 0x82, 0x01, 0x69, 0x39, 0x49);

// Every text of the program is Chinese, so dates are written the Chinese way whatever the machine's locale.
QLocale ProgramLocale()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}

// Each call returns a new, separately owned calendar object.
std::unique_ptr<TCalendarArithmetic> CreateGregorianCalendar()
{
    return std::make_unique<TGregorianCalendar>();
}
} // namespace

const TCalendarClassInfo &TGregorianCalendar::ClassInfo()
{
    // Built on the first call and returned by reference afterwards, so every caller sees the same
    // object.
    static const TCalendarClassInfo info{GregorianCalendarGUID, SGregorianCalendarName(), true,
                                         &CreateGregorianCalendar};
    return info;
}

QUuid TGregorianCalendar::GetGUID() const
{
    return GregorianCalendarGUID;
}

QString TGregorianCalendar::GetName() const
{
    return SGregorianCalendarName();
}

bool TGregorianCalendar::IsGregorian() const
{
    return true;
}

void TGregorianCalendar::GetMinYMD(int &AYear, int &AMonth, int &ADay) const
{
    AYear = 100;
    AMonth = 1;
    ADay = 1;
}

void TGregorianCalendar::GetMaxYMD(int &AYear, int &AMonth, int &ADay) const
{
    AYear = 9999;
    AMonth = 12;
    ADay = 31;
}

int TGregorianCalendar::GetMonthCount() const
{
    return 12;
}

int TGregorianCalendar::GetMaxDaysInMonth() const
{
    return 31;
}

int TGregorianCalendar::GetMaxDaysOfMonth(int AMonth) const
{
    // February is given 29 days because this is the longest it gets in any year, not its length in
    // a given year.
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    KQ_ASSERT(AMonth >= 1 && AMonth <= 12);
    return days[AMonth - 1];
}

QList<int> TGregorianCalendar::GetFestivalIDs() const
{
    return {EasterFestivalID};
}

bool TGregorianCalendar::IsFestivalGregorianDated(int AFestivalID) const
{
    return true;
}

QString TGregorianCalendar::GetFestivalName(int AFestivalID) const
{
    KQ_ASSERT(AFestivalID == EasterFestivalID);
    return SEasterName();
}

void TGregorianCalendar::GetFestivalFirstYMD(int AFestivalID, int &AYear, int &AMonth, int &ADay) const
{
    KQ_ASSERT(AFestivalID == EasterFestivalID);
    // The festival span runs from the first day of the formula's first year to the last day of its
    // last year.
    AYear = TEasterCalc::FirstYear;
    AMonth = 1;
    ADay = 1;
}

void TGregorianCalendar::GetFestivalLastYMD(int AFestivalID, int &AYear, int &AMonth, int &ADay) const
{
    KQ_ASSERT(AFestivalID == EasterFestivalID);
    AYear = TEasterCalc::LastYear;
    AMonth = 12;
    ADay = 31;
}

bool TGregorianCalendar::GetFestivalMonthDay(int AYear, int AFestivalID, int &AMonth, int &ADay) const
{
    KQ_ASSERT(AFestivalID == EasterFestivalID);
    // Years outside the formula report no Easter instead of tripping the assertion in
    // GetEasterDay.
    if (AYear < TEasterCalc::FirstYear || AYear > TEasterCalc::LastYear)
        return false;
    const int d = TEasterCalc::GetEasterDay(AYear);
    // D = 3 gives April 3, and D = -2 gives March 29.
    AMonth = d > 0 ? 4 : 3;
    ADay = d > 0 ? d : 31 + d;
    return true;
}

int TGregorianCalendar::GetMonthsInYear(int AYear) const
{
    return 12;
}

int TGregorianCalendar::GetDaysInMonth(int AYear, int AMonth) const
{
    KQ_ASSERT(AMonth >= 1 && AMonth <= 12);
    // QDate decides leap years, so February gives 29 in a leap year and 28 otherwise.
    return QDate(AYear, AMonth, 1).daysInMonth();
}

int TGregorianCalendar::GetMonthOfIndex(int AYear, int AIndex) const
{
    KQ_ASSERT(AIndex >= 1 && AIndex <= 12);
    // With no leap months, a month's ordinal in its year is its number.
    return AIndex;
}

int TGregorianCalendar::GetIndexOfMonth(int AYear, int AMonth) const
{
    KQ_ASSERT(AMonth >= 1 && AMonth <= 12);
    return AMonth;
}

bool TGregorianCalendar::IsValidMonth(int AYear, int AMonth) const
{
    return AMonth >= 1 && AMonth <= 12;
}

void TGregorianCalendar::ToGregorian(int AYear, int AMonth, int ADay, int &AGregorianYear, int &AGregorianMonth,
                                     int &AGregorianDay) const
{
    AGregorianYear = AYear;
    AGregorianMonth = AMonth;
    AGregorianDay = ADay;
}

void TGregorianCalendar::FromGregorian(int AGregorianYear, int AGregorianMonth, int AGregorianDay, int &AYear,
                                       int &AMonth, int &ADay) const
{
    AYear = AGregorianYear;
    AMonth = AGregorianMonth;
    ADay = AGregorianDay;
}

QString TGregorianCalendar::GetMonthName(int AMonth) const
{
    KQ_ASSERT(AMonth >= 1 && AMonth <= 12);
    return ProgramLocale().monthName(AMonth, QLocale::LongFormat);
}

QString TGregorianCalendar::FormatDateYMD(int AYear, int AMonth, int ADay) const
{
    return FormatDate(EncodeDate(AYear, AMonth, ADay));
}

QString TGregorianCalendar::FormatLongDateYMD(int AYear, int AMonth, int ADay, bool ACyclicYear) const
{
    return FormatLongDate(EncodeDate(AYear, AMonth, ADay), ACyclicYear);
}

QString TGregorianCalendar::GetDayText(int AYear, int AMonth, int ADay, int AFlags) const
{
    // Every flag is ignored: the day text is always the plain day number.
    return QString::number(ADay);
}

TDateTime TGregorianCalendar::GetMinDate() const
{
    // The explicit :: selects the global Gregorian encoder rather than the calendar's own
    // EncodeDate.
    return ::EncodeDate(100, 1, 1);
}

TDateTime TGregorianCalendar::GetMaxDate() const
{
    return ::EncodeDate(9999, 12, 31);
}

QString TGregorianCalendar::FormatDate(TDateTime ADate) const
{
    const QLocale locale = ProgramLocale();
    // The pattern comes from the same Chinese locale as the month names, so the output does not
    // follow the machine's settings.
    return locale.toString(DateTimeToQDate(ADate), locale.dateFormat(QLocale::ShortFormat));
}

QString TGregorianCalendar::FormatLongDate(TDateTime ADate, bool ACyclicYear) const
{
    const QLocale locale = ProgramLocale();
    return locale.toString(DateTimeToQDate(ADate), locale.dateFormat(QLocale::LongFormat));
}

TDateTime TGregorianCalendar::IncMonth(int AMonths, TDateTime ADate) const
{
    // QDate::addMonths clamps the day to the length of the target month, as the date library's IncMonth does.
    return QDateToDateTime(DateTimeToQDate(ADate).addMonths(AMonths));
}

TDateTime TGregorianCalendar::IncYear(int AYears, TDateTime ADate) const
{
    // A year is twelve months, so February 29 plus one year clamps to February 28.
    return IncMonth(12 * AYears, ADate);
}

int TGregorianCalendar::MonthsBetween(TDateTime ADateA, TDateTime ADateB) const
{
    // The dates are put in order so the result is never negative.
    QDate earlier = DateTimeToQDate(ADateA);
    QDate later = DateTimeToQDate(ADateB);
    if (later < earlier)
        std::swap(earlier, later);
    // Only years and months count: the 31st of one month to the 1st of the next gives 1, and two
    // days of the same month give 0.
    return (later.year() - earlier.year()) * 12 + later.month() - earlier.month();
}
