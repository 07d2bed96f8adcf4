#pragma once

#include "model/calendars/CalendarArithmetic.h"

// The Gregorian calendar: the default calendar of the program. Its one festival is Easter Sunday (id 1),
// known for the years 1900..2099.
class TGregorianCalendar : public TCalendarArithmetic
{
public:
    static constexpr int EasterFestivalID = 1;

    // GUID {18BDB340-2564-4BF5-8C92-B18201693949}, name "公历", the registry's default calendar.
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
    // The long month name of the Chinese locale: "一月" .. "十二月".
    QString GetMonthName(int AMonth) const override;
    QString FormatDateYMD(int AYear, int AMonth, int ADay) const override;
    QString FormatLongDateYMD(int AYear, int AMonth, int ADay, bool ACyclicYear) const override;
    QString GetDayText(int AYear, int AMonth, int ADay, int AFlags) const override;
    TDateTime GetMinDate() const override;
    TDateTime GetMaxDate() const override;
    // The short and long date formats of the Chinese locale, which the whole program uses.
    QString FormatDate(TDateTime ADate) const override;
    QString FormatLongDate(TDateTime ADate, bool ACyclicYear) const override;
    TDateTime IncMonth(int AMonths, TDateTime ADate) const override;
    TDateTime IncYear(int AYears, TDateTime ADate) const override;
    int MonthsBetween(TDateTime ADateA, TDateTime ADateB) const override;
};
