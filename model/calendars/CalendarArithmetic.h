#pragma once

#include "platform/system/SysUtils.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <memory>

// Every date of the model is stored as a Gregorian date-time. A calendar system turns such a date into the
// year, month and day of its own reckoning, names them and does month and year arithmetic in its own terms.
//
// Month values carry the month number 1..12 in their low 16 bits; a lunar leap month carries LeapMonthFlag in
// addition (leap month 4 is 65540). Operations that take a date work on its date part and give dates.

constexpr int LeapMonthFlag = 0x10000;

// Flags of GetDayText, combined with "or".
constexpr int DayTextMonthPrefix = 1;     // put the month name before the day name
constexpr int DayTextFestival = 2;        // show the name of a festival that falls on the day instead
constexpr int DayTextMonthOnFirstDay = 4; // show the month name alone on the first day of a month

// Date order codes of GetDateOrder (the order of the year, month and day selectors of the date edit control).
constexpr int DateOrderSystem = 0; // as the system's short date format
constexpr int DateOrderYMD = 1;
constexpr int DateOrderYDM = 2;
constexpr int DateOrderMYD = 3;
constexpr int DateOrderMDY = 4;
constexpr int DateOrderDYM = 5;
constexpr int DateOrderDMY = 6;

class TCalendarArithmetic;

// What the calendar registry and the arithmetic factory need of one calendar system: each calendar class
// offers one of these through its static ClassInfo().
struct TCalendarClassInfo
{
    QUuid GUID;
    QString Name;   // the display name, written into the calendar rows of a new data file
    bool IsDefault; // the registry's default calendar (the Gregorian one)
    std::unique_ptr<TCalendarArithmetic> (*Create)();
};

// The arithmetic of one calendar system. It holds no state: every operation is a pure function of its
// arguments, so one instance per calendar row can be shared freely on the user-interface thread.
class TCalendarArithmetic
{
public:
    virtual ~TCalendarArithmetic();

    static int GetPlainMonth(int AMonth)
    {
        return AMonth & 0xFFFF;
    }
    static bool IsLeapMonth(int AMonth)
    {
        return AMonth > 0xFFFF;
    }
    static int MakeLeapMonth(int APlainMonth)
    {
        return APlainMonth + LeapMonthFlag;
    }

    virtual QUuid GetGUID() const = 0;
    virtual QString GetName() const = 0;
    virtual bool IsGregorian() const = 0;
    virtual void GetMinYMD(int &AYear, int &AMonth, int &ADay) const = 0;
    virtual void GetMaxYMD(int &AYear, int &AMonth, int &ADay) const = 0;
    // The number of month numbers (not counting leap months), the longest month of any year, and the longest
    // that the given month number can be in any year.
    virtual int GetMonthCount() const = 0;
    virtual int GetMaxDaysInMonth() const = 0;
    virtual int GetMaxDaysOfMonth(int AMonth) const = 0;

    // Festivals are numbered from 1. A Gregorian-dated festival has its yearly date as a Gregorian month and
    // day (and its years are Gregorian years); a calendar-dated one in the calendar's own months and years.
    virtual QList<int> GetFestivalIDs() const = 0;
    virtual bool IsFestivalGregorianDated(int AFestivalID) const = 0;
    virtual QString GetFestivalName(int AFestivalID) const = 0;
    // The first and last dates for which the festival has data.
    virtual void GetFestivalFirstYMD(int AFestivalID, int &AYear, int &AMonth, int &ADay) const = 0;
    virtual void GetFestivalLastYMD(int AFestivalID, int &AYear, int &AMonth, int &ADay) const = 0;
    // The festival's month and day in that year; false when the year has no data.
    virtual bool GetFestivalMonthDay(int AYear, int AFestivalID, int &AMonth, int &ADay) const = 0;

    virtual int GetMonthsInYear(int AYear) const = 0;
    virtual int GetDaysInMonth(int AYear, int AMonth) const = 0;
    // Between the month value and its ordinal 1..GetMonthsInYear within the year.
    virtual int GetMonthOfIndex(int AYear, int AIndex) const = 0;
    virtual int GetIndexOfMonth(int AYear, int AMonth) const = 0;
    virtual bool IsValidMonth(int AYear, int AMonth) const = 0;

    virtual void ToGregorian(int AYear, int AMonth, int ADay, int &AGregorianYear, int &AGregorianMonth,
                             int &AGregorianDay) const = 0;
    virtual void FromGregorian(int AGregorianYear, int AGregorianMonth, int AGregorianDay, int &AYear, int &AMonth,
                               int &ADay) const = 0;

    virtual QString GetMonthName(int AMonth) const = 0;
    virtual QString FormatDateYMD(int AYear, int AMonth, int ADay) const = 0;
    // With ACyclicYear a calendar that has cyclic year names uses them in place of the year number.
    virtual QString FormatLongDateYMD(int AYear, int AMonth, int ADay, bool ACyclicYear) const = 0;
    // The text preceded by the calendar's name: "公历 2024年" by default.
    virtual QString PrefixWithName(const QString &AText) const;
    // The text of one day in a calendar grid or list; AFlags combines the DayText... flags.
    virtual QString GetDayText(int AYear, int AMonth, int ADay, int AFlags) const = 0;
    virtual int GetDateOrder() const;

    virtual TDateTime GetMinDate() const;
    virtual TDateTime GetMaxDate() const;
    virtual QString FormatDate(TDateTime ADate) const;
    virtual QString FormatLongDate(TDateTime ADate, bool ACyclicYear) const;
    virtual TDateTime IncMonth(int AMonths, TDateTime ADate) const = 0;
    virtual TDateTime IncYear(int AYears, TDateTime ADate) const = 0;
    // Calendar months from the earlier to the later date, ignoring the day; never negative.
    virtual int MonthsBetween(TDateTime ADateA, TDateTime ADateB) const = 0;

    TDateTime EncodeDate(int AYear, int AMonth, int ADay) const;
    void DecodeDate(TDateTime ADate, int &AYear, int &AMonth, int &ADay) const;
    bool IsDateInRange(TDateTime ADate) const;
    bool IsSameMonth(TDateTime ADateA, TDateTime ADateB) const;
    bool IsSameYear(TDateTime ADateA, TDateTime ADateB) const;
    int YearsBetween(TDateTime ADateA, TDateTime ADateB) const;
    TDateTime StartOfYear(TDateTime ADate) const;
    int GetLastMonthOfYear(int AYear) const;
    TDateTime EndOfYear(TDateTime ADate) const;
    // ADate + ADays. With AKeepInYear a result outside the date's calendar year becomes the first (ADays <= 0)
    // or last (ADays > 0) day of that year; a date outside the calendar's range has no year to keep to.
    TDateTime IncDay(int ADays, bool AKeepInYear, TDateTime ADate) const;
    // The festival's date in that year (a Gregorian year for a Gregorian-dated festival); the empty date when
    // the year has no data.
    TDateTime GetFestivalDate(int AYear, int AFestivalID) const;
    TDateTime GetFestivalDateInYearOf(int AFestivalID, TDateTime ADate) const;
    TDateTime GetFestivalFirstDate(int AFestivalID) const;
    TDateTime GetFestivalLastDate(int AFestivalID) const;
    bool IsFestivalOn(int AYear, int AMonth, int AFestivalID, int ADay) const;
    bool IsFestivalDate(int AFestivalID, TDateTime ADate) const;
    QList<int> GetFestivalsOnDate(TDateTime ADate) const;
    QList<int> GetGregorianDatedFestivals() const;
    QList<int> GetCalendarDatedFestivals() const;
    bool HasCalendarDatedFestivals() const;
    QString GetDayTextOfDate(int AFlags, TDateTime ADate) const;
};
