#pragma once

#include "model/calendars/CalendarArithmetic.h"
#include "model/calendars/LunarCalendarData.h"

// The Chinese lunisolar calendar ("农历") for the lunar years 1901..2100: from 19 February 1901 (lunar 1901,
// 正月初一) to 28 January 2101 (lunar 2100, 十二月廿九). Its festivals are the 24 solar terms (ids 1..24, 小寒 to
// 冬至, two per Gregorian month), Gregorian-dated, for the Gregorian years 1901..2100.
class TLunarCalendar : public TCalendarArithmetic
{
public:
    static constexpr int FirstYear = LunarFirstYear;
    static constexpr int LastYear = LunarLastYear;
    static constexpr int SolarTermCount = 24;

    // GUID {F4507597-E5E4-434A-AF5A-7507613FEF82}, name "农历", not the registry's default.
    static const TCalendarClassInfo &ClassInfo();

    QUuid GetGUID() const override;
    QString GetName() const override;
    bool IsGregorian() const override;
    void GetMinYMD(int &AYear, int &AMonth, int &ADay) const override;
    void GetMaxYMD(int &AYear, int &AMonth, int &ADay) const override;
    int GetMonthCount() const override;
    int GetMaxDaysInMonth() const override;
    int GetMaxDaysOfMonth(int AMonth) const override;
    QList<int> GetFestivalIDs() const override;
    bool IsFestivalGregorianDated(int AFestivalID) const override;
    QString GetFestivalName(int AFestivalID) const override;
    void GetFestivalFirstYMD(int AFestivalID, int &AYear, int &AMonth, int &ADay) const override;
    void GetFestivalLastYMD(int AFestivalID, int &AYear, int &AMonth, int &ADay) const override;
    bool GetFestivalMonthDay(int AYear, int AFestivalID, int &AMonth, int &ADay) const override;
    int GetMonthsInYear(int AYear) const override;
    int GetDaysInMonth(int AYear, int AMonth) const override;
    int GetMonthOfIndex(int AYear, int AIndex) const override;
    int GetIndexOfMonth(int AYear, int AMonth) const override;
    bool IsValidMonth(int AYear, int AMonth) const override;
    void ToGregorian(int AYear, int AMonth, int ADay, int &AGregorianYear, int &AGregorianMonth,
                     int &AGregorianDay) const override;
    void FromGregorian(int AGregorianYear, int AGregorianMonth, int AGregorianDay, int &AYear, int &AMonth,
                       int &ADay) const override;
    // "正月" .. "十二月", a leap month "闰四月".
    QString GetMonthName(int AMonth) const override;
    // "2024年正月初一"; the long form with the cyclic year "甲辰年(龙)正月初一".
    QString FormatDateYMD(int AYear, int AMonth, int ADay) const override;
    QString FormatLongDateYMD(int AYear, int AMonth, int ADay, bool ACyclicYear) const override;
    // The name and the text without a blank: "农历正月初一".
    QString PrefixWithName(const QString &AText) const override;
    QString GetDayText(int AYear, int AMonth, int ADay, int AFlags) const override;
    int GetDateOrder() const override;
    TDateTime GetMinDate() const override;
    TDateTime GetMaxDate() const override;
    // Dates outside the calendar's range, and results beyond it, give the empty date.
    TDateTime IncMonth(int AMonths, TDateTime ADate) const override;
    TDateTime IncYear(int AYears, TDateTime ADate) const override;
    int MonthsBetween(TDateTime ADateA, TDateTime ADateB) const override;

    // The number of the month that the year's leap month follows, 0 when the year has none.
    static int GetLeapMonth(int AYear);
    static int GetDaysInYear(int AYear);
    // Days since 19 February 1901 to lunar year, month value and day.
    static void DayIndexToDate(int ADayIndex, int &AYear, int &AMonth, int &ADay);
    // "初一" .. "三十".
    static QString GetDayName(int ADay);
    // "2024年".
    static QString GetYearText(int AYear);
    // The sexagenary year name with its animal: "甲辰年(龙)".
    static QString GetYearName(int AYear);
};
