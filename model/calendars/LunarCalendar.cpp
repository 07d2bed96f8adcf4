/*
 * Implements the Chinese lunar calendar from the packed year tables LunarLeapMonths,
 * LunarMonthDays and LunarSolarTerms. A lunar day is addressed by its day index, counted from the
 * lunar new year of 1901. ToGregorian and FromGregorian turn that index into Gregorian dates and
 * back with QDate. YearStarts caches where each year begins in days and in months, so conversions
 * and month arithmetic find a year by binary search. Month ordinals run 1..12, or 1..13 with the
 * leap month right after the plain month of its number. The festivals are the 24 solar terms.
 */
#include "model/calendars/LunarCalendar.h"

#include <algorithm>
#include <array>
#include <utility>

namespace
{
// {F4507597-E5E4-434A-AF5A-7507613FEF82}
constexpr QUuid LunarCalendarGUID(0xF4507597, 0xE5E4, 0x434A, 0xAF, 0x5A, 0x75, 0x07, 0x61, 0x3F, 0xEF, 0x82);

QString LunarCalendarName()
{
    return QStringLiteral("农历");
}

// Indexed by plain month number minus one; GetMonthName adds the month character and, for a leap
// month, a prefix.
const char16_t *const MonthNumberNames[12] = {u"正", u"二", u"三", u"四", u"五",   u"六",
                                              u"七", u"八", u"九", u"十", u"十一", u"十二"};
// The digits one to ten, which the day names use for the units of days 1..29.
const char16_t *const DayDigitNames[10] = {u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十"};
// Ten stems and twelve branches; Animals is indexed like EarthlyBranches, so one branch index
// picks both.
const char16_t HeavenlyStems[] = u"甲乙丙丁戊己庚辛壬癸";
const char16_t EarthlyBranches[] = u"子丑寅卯辰巳午未申酉戌亥";
const char16_t Animals[] = u"鼠牛虎兔龙蛇马羊猴鸡狗猪";
const char16_t *const SolarTermNames[TLunarCalendar::SolarTermCount] = {
    u"小寒", u"大寒", u"立春", u"雨水", u"惊蛰", u"春分", u"清明", u"谷雨", u"立夏", u"小满", u"芒种", u"夏至",
    u"小暑", u"大暑", u"立秋", u"处暑", u"白露", u"秋分", u"寒露", u"霜降", u"立冬", u"小雪", u"大雪", u"冬至"};

// Lunar 1901, month 1, day 1: day index 0 of the calendar.
constexpr int FirstDayYear = 1901;
// FirstDayYear, FirstDayMonth and FirstDayDay give the Gregorian date of day index 0; GetMinDate
// encodes it, and the conversions count days from it.
constexpr int FirstDayMonth = 2;
constexpr int FirstDayDay = 19;

// Each byte holds two years: an even year offset reads the high nibble, an odd one the low nibble,
// and 0 means no leap month. Offset 5, for example, reads the low nibble of byte 2.
int LeapOf(int AYear)
{
    const int i = AYear - LunarFirstYear;
    const quint8 pair = LunarLeapMonths[i / 2];
    return i % 2 == 0 ? pair >> 4 : pair & 0x0F;
}

int MonthsOf(int AYear)
{
    // A leap month adds a thirteenth month to the year.
    return LeapOf(AYear) > 0 ? 13 : 12;
}

// Length of the month at ordinal AIndex (1-based, the leap month counted where it falls) of the year.
int DaysOfIndex(int AYear, int AIndex)
{
    // Ordinal 1 reads bit 15 and ordinal 13 reads bit 3, so a year's month lengths occupy bits 15
    // down to 3. A set bit means 30 days and a clear bit 29.
    return (LunarMonthDays[AYear - LunarFirstYear] >> (16 - AIndex)) & 1 ? 30 : 29;
}

// Where each year starts, counted in days from day index 0 and in months from the first month, so that a
// conversion goes straight to its year instead of walking every year before it.
struct TYearStarts
{
    // Days[i] is the day index of the first day of year offset i, and Months[i] is the number of
    // months before that year, both counted from the first supported year.
    std::array<int, LunarYearCount + 1> Days{};   // the last entry is the number of supported days
    std::array<int, LunarYearCount + 1> Months{}; // the last entry is the number of supported months
};

const TYearStarts &YearStarts()
{
    // Filled once, on first use, by summing every month of every year; C++ initializes this static
    // only once, even when several threads make the first call together.
    static const TYearStarts starts = [] {
        TYearStarts s;
        for (int i = 0; i < LunarYearCount; ++i)
        {
            const int year = LunarFirstYear + i;
            int days = 0;
            for (int k = 1; k <= MonthsOf(year); ++k)
                days += DaysOfIndex(year, k);
            // A first year of 12 months and 354 days makes Days[1] = 354 and Months[1] = 12.
            s.Days[i + 1] = s.Days[i] + days;
            s.Months[i + 1] = s.Months[i] + MonthsOf(year);
        }
        return s;
    }();
    return starts;
}

void CheckYear(int AYear)
{
    KQ_ASSERT(AYear >= LunarFirstYear && AYear <= LunarLastYear);
}

std::unique_ptr<TCalendarArithmetic> CreateLunarCalendar()
{
    return std::make_unique<TLunarCalendar>();
}
} // namespace

const TCalendarClassInfo &TLunarCalendar::ClassInfo()
{
    static const TCalendarClassInfo info{LunarCalendarGUID, LunarCalendarName(), false, &CreateLunarCalendar};
    return info;
}

QUuid TLunarCalendar::GetGUID() const
{
    return LunarCalendarGUID;
}

QString TLunarCalendar::GetName() const
{
    return LunarCalendarName();
}

bool TLunarCalendar::IsGregorian() const
{
    return false;
}

void TLunarCalendar::GetMinYMD(int &AYear, int &AMonth, int &ADay) const
{
    AYear = FirstYear;
    AMonth = 1;
    ADay = 1;
}

void TLunarCalendar::GetMaxYMD(int &AYear, int &AMonth, int &ADay) const
{
    AYear = LastYear;
    // The last supported day is the last day of the last month of the last year.
    AMonth = GetLastMonthOfYear(LastYear);
    ADay = GetDaysInMonth(AYear, AMonth);
}

int TLunarCalendar::GetMonthCount() const
{
    return 12;
}

int TLunarCalendar::GetMaxDaysInMonth() const
{
    return 30;
}

int TLunarCalendar::GetMaxDaysOfMonth(int AMonth) const
{
    // Any month number, leap or plain, may have 30 days in some year.
    return 30;
}

QList<int> TLunarCalendar::GetFestivalIDs() const
{
    QList<int> ids;
    // Ids 1..24 follow the order of SolarTermNames, so id - 1 indexes the name.
    for (int id = 1; id <= SolarTermCount; ++id)
        ids.append(id);
    return ids;
}

bool TLunarCalendar::IsFestivalGregorianDated(int AFestivalID) const
{
    return true;
}

QString TLunarCalendar::GetFestivalName(int AFestivalID) const
{
    KQ_ASSERT(AFestivalID >= 1 && AFestivalID <= SolarTermCount);
    return QString::fromUtf16(SolarTermNames[AFestivalID - 1]);
}

void TLunarCalendar::GetFestivalFirstYMD(int AFestivalID, int &AYear, int &AMonth, int &ADay) const
{
    KQ_ASSERT(AFestivalID >= 1 && AFestivalID <= SolarTermCount);
    AYear = FirstYear;
    AMonth = 1;
    ADay = 1;
}

void TLunarCalendar::GetFestivalLastYMD(int AFestivalID, int &AYear, int &AMonth, int &ADay) const
{
    // The last lunar month and day, read as a Gregorian date; every solar term of the last Gregorian year falls
    // before it.
    KQ_ASSERT(AFestivalID >= 1 && AFestivalID <= SolarTermCount);
    AYear = LastYear;
    AMonth = 12;
    ADay = GetDaysInMonth(LastYear, 12);
}

bool TLunarCalendar::GetFestivalMonthDay(int AYear, int AFestivalID, int &AMonth, int &ADay) const
{
    if (AYear < FirstYear || AYear > LastYear || AFestivalID < 1 || AFestivalID > SolarTermCount)
        return false;
    // AYear and AMonth are Gregorian here. Each Gregorian month holds two terms, ids 2k-1 and 2k
    // in month k, stored in one byte per month. Odd ids take 15 minus the high nibble, and even
    // ids take 15 plus the low nibble. Id 3, for example, is the first term of month 2.
    AMonth = (AFestivalID - 1) / 2 + 1;
    const quint8 terms = LunarSolarTerms[(AYear - FirstYear) * 12 + AMonth - 1];
    ADay = AFestivalID % 2 == 1 ? 15 - (terms >> 4) : 15 + (terms & 0x0F);
    return true;
}

int TLunarCalendar::GetMonthsInYear(int AYear) const
{
    CheckYear(AYear);
    return MonthsOf(AYear);
}

int TLunarCalendar::GetDaysInMonth(int AYear, int AMonth) const
{
    CheckYear(AYear);
    const int plain = GetPlainMonth(AMonth);
    KQ_ASSERT(plain >= 1 && plain <= 12);
    const int leap = LeapOf(AYear);
    // The leap month and the months after it sit one place later in the year than their numbers.
    const bool shifted = leap > 0 && (leap < plain || (leap == plain && IsLeapMonth(AMonth)));
    // With leap month 4: month 3 reads ordinal 3, month 4 ordinal 4, leap month 4 ordinal 5, and
    // month 5 ordinal 6.
    return DaysOfIndex(AYear, shifted ? plain + 1 : plain);
}

int TLunarCalendar::GetMonthOfIndex(int AYear, int AIndex) const
{
    KQ_ASSERT(AIndex >= 1 && AIndex <= GetMonthsInYear(AYear));
    const int leap = LeapOf(AYear);
    // With leap month 4: ordinals 1..4 are months 1..4, ordinal 5 is leap month 4, and ordinal 6
    // is month 5. Without a leap month, ordinal and number agree.
    if (leap == 0 || AIndex <= leap)
        return AIndex;
    if (AIndex == leap + 1)
        return MakeLeapMonth(leap);
    return AIndex - 1;
}

int TLunarCalendar::GetIndexOfMonth(int AYear, int AMonth) const
{
    KQ_ASSERT(IsValidMonth(AYear, AMonth));
    const int plain = GetPlainMonth(AMonth);
    const int leap = LeapOf(AYear);
    // Inverse of GetMonthOfIndex: in a year with leap month 4, plain month 4 stays at ordinal 4,
    // while leap month 4 and every later month move up one ordinal.
    if (leap == 0 || plain < leap || (plain == leap && !IsLeapMonth(AMonth)))
        return plain;
    return plain + 1;
}

bool TLunarCalendar::IsValidMonth(int AYear, int AMonth) const
{
    if (AYear < FirstYear || AYear > LastYear)
        return false;
    const int plain = GetPlainMonth(AMonth);
    if (plain < 1 || plain > 12)
        return false;
    if (AMonth == plain)
        return true;
    // A leap-month code is valid only in the year whose leap month has that number.
    return AMonth == MakeLeapMonth(plain) && LeapOf(AYear) == plain;
}

void TLunarCalendar::ToGregorian(int AYear, int AMonth, int ADay, int &AGregorianYear, int &AGregorianMonth,
                                 int &AGregorianDay) const
{
    // A lunar date that does not exist must not quietly turn into another day.
    KQ_ASSERT(IsValidMonth(AYear, AMonth));
    KQ_ASSERT(ADay >= 1 && ADay <= GetDaysInMonth(AYear, AMonth));
    // Day index = start of the year + lengths of the ordinals before this month + ADay - 1.
    // Ordinal 3, after months of 30 and 29 days, at day 5 adds 30 + 29 + 4.
    int dayIndex = YearStarts().Days[AYear - FirstYear];
    const int index = GetIndexOfMonth(AYear, AMonth);
    for (int k = 1; k < index; ++k)
        dayIndex += DaysOfIndex(AYear, k);
    dayIndex += ADay - 1;
    const QDate date = QDate(FirstDayYear, FirstDayMonth, FirstDayDay).addDays(dayIndex);
    AGregorianYear = date.year();
    AGregorianMonth = date.month();
    AGregorianDay = date.day();
}

void TLunarCalendar::FromGregorian(int AGregorianYear, int AGregorianMonth, int AGregorianDay, int &AYear, int &AMonth,
                                   int &ADay) const
{
    const QDate date(AGregorianYear, AGregorianMonth, AGregorianDay);
    KQ_ASSERT(date.isValid());
    // Checked against the total number of supported days before narrowing to int, so a date before
    // day index 0 or past the last supported day asserts.
    const qint64 dayIndex = QDate(FirstDayYear, FirstDayMonth, FirstDayDay).daysTo(date);
    KQ_ASSERT(dayIndex >= 0 && dayIndex < YearStarts().Days[LunarYearCount]);
    DayIndexToDate(static_cast<int>(dayIndex), AYear, AMonth, ADay);
}

QString TLunarCalendar::GetMonthName(int AMonth) const
{
    const int plain = GetPlainMonth(AMonth);
    KQ_ASSERT(plain >= 1 && plain <= 12);
    // A leap month gets the leap prefix in front of the same name its plain month has.
    const QString name = QStringLiteral("%1月").arg(QString::fromUtf16(MonthNumberNames[plain - 1]));
    return IsLeapMonth(AMonth) ? QStringLiteral("闰%1").arg(name) : name;
}

QString TLunarCalendar::FormatDateYMD(int AYear, int AMonth, int ADay) const
{
    // The numeric year, the month name and the day name are joined with no separators.
    return GetYearText(AYear) + GetMonthName(AMonth) + GetDayName(ADay);
}

QString TLunarCalendar::FormatLongDateYMD(int AYear, int AMonth, int ADay, bool ACyclicYear) const
{
    if (!ACyclicYear)
        return FormatDateYMD(AYear, AMonth, ADay);
    // The cyclic form replaces only the year text; the month and day names stay the same.
    return GetYearName(AYear) + GetMonthName(AMonth) + GetDayName(ADay);
}

QString TLunarCalendar::PrefixWithName(const QString &AText) const
{
    return GetName() + AText;
}

QString TLunarCalendar::GetDayText(int AYear, int AMonth, int ADay, int AFlags) const
{
    // Flags are tried in this order: a solar term on the date wins, then the month name on day 1,
    // then month plus day, else the day name alone. Only the first term found is shown.
    if (AFlags & DayTextFestival)
    {
        // The unqualified EncodeDate is the calendar's own, so the lunar date becomes a stored day
        // before its terms are looked up.
        const QList<int> terms = GetFestivalsOnDate(EncodeDate(AYear, AMonth, ADay));
        if (!terms.isEmpty())
            return GetFestivalName(terms.first());
    }
    if (ADay == 1 && (AFlags & DayTextMonthOnFirstDay))
        return GetMonthName(AMonth);
    if (AFlags & DayTextMonthPrefix)
        return GetMonthName(AMonth) + GetDayName(ADay);
    return GetDayName(ADay);
}

int TLunarCalendar::GetDateOrder() const
{
    return DateOrderYMD;
}

TDateTime TLunarCalendar::GetMinDate() const
{
    return ::EncodeDate(FirstDayYear, FirstDayMonth, FirstDayDay);
}

TDateTime TLunarCalendar::GetMaxDate() const
{
    // The total number of supported days minus one is the day index of the last supported day.
    return GetMinDate() + YearStarts().Days[LunarYearCount] - 1;
}

TDateTime TLunarCalendar::IncMonth(int AMonths, TDateTime ADate) const
{
    // A date outside the tables gives the empty date.
    if (!IsDateInRange(ADate))
        return NullDateTime;
    int year, month, day;
    DecodeDate(ADate, year, month, day);
    // Count in months since the first supported month; the leap months count like any other.
    const TYearStarts &starts = YearStarts();
    // target is the absolute month ordinal, 0 for the first month of the first year; qint64 keeps
    // a large AMonths from overflowing before the range check.
    const qint64 target = qint64(starts.Months[year - FirstYear]) + GetIndexOfMonth(year, month) - 1 + AMonths;
    if (target < 0 || target >= starts.Months[LunarYearCount])
        return NullDateTime;
    // upper_bound finds the first year start above target, so the year before it holds target.
    // With Months starting 0, 12, 25, target 12 lands in year index 1 at ordinal 1.
    const auto next = std::upper_bound(starts.Months.begin(), starts.Months.end(), static_cast<int>(target));
    const int yearIndex = static_cast<int>(next - starts.Months.begin()) - 1;
    const int newYear = FirstYear + yearIndex;
    const int newMonth = GetMonthOfIndex(newYear, static_cast<int>(target) - starts.Months[yearIndex] + 1);
    // The day is clamped to the new month, so day 30 moved into a 29-day month becomes day 29.
    return EncodeDate(newYear, newMonth, std::min(day, GetDaysInMonth(newYear, newMonth)));
}

TDateTime TLunarCalendar::IncYear(int AYears, TDateTime ADate) const
{
    if (!IsDateInRange(ADate))
        return NullDateTime;
    int year, month, day;
    DecodeDate(ADate, year, month, day);
    const qint64 newYear = qint64(year) + AYears;
    if (newYear < FirstYear || newYear > LastYear)
        return NullDateTime;
    // A leap month keeps its leap code only when the new year has a leap month of the same number;
    // otherwise it becomes the plain month.
    if (IsLeapMonth(month) && GetLeapMonth(static_cast<int>(newYear)) != GetPlainMonth(month))
        month = GetPlainMonth(month);
    return EncodeDate(static_cast<int>(newYear), month,
                      std::min(day, GetDaysInMonth(static_cast<int>(newYear), month)));
}

int TLunarCalendar::MonthsBetween(TDateTime ADateA, TDateTime ADateB) const
{
    TDateTime earlier = ADateA;
    TDateTime later = ADateB;
    if (later < earlier)
        std::swap(earlier, later);
    int year1, month1, day1, year2, month2, day2;
    DecodeDate(earlier, year1, month1, day1);
    DecodeDate(later, year2, month2, day2);
    const TYearStarts &starts = YearStarts();
    // The difference of the absolute month ordinals, leap months included; days are ignored, so
    // two days of the same month give 0.
    return (starts.Months[year2 - FirstYear] + GetIndexOfMonth(year2, month2)) -
           (starts.Months[year1 - FirstYear] + GetIndexOfMonth(year1, month1));
}

int TLunarCalendar::GetLeapMonth(int AYear)
{
    CheckYear(AYear);
    return LeapOf(AYear);
}

int TLunarCalendar::GetDaysInYear(int AYear)
{
    CheckYear(AYear);
    const TYearStarts &starts = YearStarts();
    // Consecutive year starts differ by that year's length in days.
    return starts.Days[AYear - FirstYear + 1] - starts.Days[AYear - FirstYear];
}

void TLunarCalendar::DayIndexToDate(int ADayIndex, int &AYear, int &AMonth, int &ADay)
{
    const TYearStarts &starts = YearStarts();
    KQ_ASSERT(ADayIndex >= 0);
    KQ_ASSERT(ADayIndex < starts.Days[LunarYearCount]);
    // Same search as in IncMonth, over day starts: yearIndex is the year that holds the day index.
    const auto next = std::upper_bound(starts.Days.begin(), starts.Days.end(), ADayIndex);
    const int yearIndex = static_cast<int>(next - starts.Days.begin()) - 1;
    const int year = FirstYear + yearIndex;
    int rest = ADayIndex - starts.Days[yearIndex];
    int index = 1;
    // Takes off each full month until the rest fits in the current one. Rest 35 after a 30-day
    // first month leaves rest 5 in ordinal 2, which is day 6.
    while (rest >= DaysOfIndex(year, index))
        rest -= DaysOfIndex(year, index++);
    const int leap = LeapOf(year);
    AYear = year;
    // Maps the ordinal to a month code the same way GetMonthOfIndex does.
    if (leap == 0 || index <= leap)
        AMonth = index;
    else if (index == leap + 1)
        AMonth = MakeLeapMonth(leap);
    else
        AMonth = index - 1;
    ADay = rest + 1;
}

QString TLunarCalendar::GetDayName(int ADay)
{
    KQ_ASSERT(ADay >= 1 && ADay <= 30);
    // Days 1..10 get one prefix, 11..19 the ten-prefix plus a digit, and 21..29 another prefix
    // plus a digit; 20 and 30 have names of their own. ADay % 10 - 1 picks the digit, so day 25
    // takes DayDigitNames[4].
    if (ADay <= 10)
        return QStringLiteral("初%1").arg(QString::fromUtf16(DayDigitNames[ADay - 1]));
    if (ADay < 20)
        return QStringLiteral("十%1").arg(QString::fromUtf16(DayDigitNames[ADay % 10 - 1]));
    if (ADay == 20)
        return QStringLiteral("二十");
    if (ADay < 30)
        return QStringLiteral("廿%1").arg(QString::fromUtf16(DayDigitNames[ADay % 10 - 1]));
    return QStringLiteral("三十");
}

QString TLunarCalendar::GetYearText(int AYear)
{
    return QStringLiteral("%1年").arg(AYear);
}

QString TLunarCalendar::GetYearName(int AYear)
{
    // Year 4 gives stem 0 and branch 0, and the pair repeats every 60 years. The double modulo
    // keeps years below 4 non-negative: year 1 gives (-3 % 10 + 10) % 10 = 7.
    const int stem = ((AYear - 4) % 10 + 10) % 10;
    const int branch = ((AYear - 4) % 12 + 12) % 12;
    return QStringLiteral("%1%2年(%3)")
        .arg(QChar(HeavenlyStems[stem]), QChar(EarthlyBranches[branch]), QChar(Animals[branch]));
}
