#pragma once

#include "model/calendars/CalendarArithmetic.h"

// Questions about one date within its month of one calendar: which day of a weekday set it is, which is the n-th
// such day, the n-th or last given weekday, the position from the month end. Months are those of the calendar (a
// lunar month has 29 or 30 days); weekdays are the ISO weekdays of the Gregorian date (1 Monday .. 7 Sunday) and
// weekday sets are bytes with bit d for day d.
//
// Results are dates; the empty date (NullDateTime) when the month has no such day. "In the month" means
// TCalendarArithmetic::IsSameMonth with the helper's date.
class TDateHelper
{
public:
    // The date must lie in the calendar's range; it is decoded once here.
    TDateHelper(const TCalendarArithmetic &AArithmetic, TDateTime ADate);

    TDateTime GetDate() const
    {
        return FDate;
    }
    int GetYear() const
    {
        return FYear;
    }
    int GetMonth() const
    {
        return FMonth;
    }
    int GetDay() const
    {
        return FDay;
    }

    int GetDaysInMonth() const;
    // The date of day AN of the month, kept within 1..the month length.
    TDateTime GetDayOfMonth(int AN) const;
    // The day at position AN counted back from the month end (the last day is 1), kept within the month.
    TDateTime GetDayFromMonthEnd(int AN) const;
    int GetDayIndexFromMonthEnd() const;
    // How many days of the set lie from day 1 up to the date / from the date up to the last day, both included.
    int GetIndexInDaySet(quint8 ADays) const;
    int GetIndexInDaySetFromEnd(quint8 ADays) const;
    // The AN-th day of the set counted from day 1 / back from the last day; the last one found when the month has
    // fewer; the empty date when the month has none or AN is below 1.
    TDateTime FindNthDayInSet(quint8 ADays, int AN) const;
    TDateTime FindNthDayInSetFromEnd(quint8 ADays, int AN) const;
    // k when the date is the k-th day of its weekday in the month.
    int GetWeekdayOrdinal() const;
    TDateTime GetFirstWeekdayOfMonth(int AWeekday) const;
    TDateTime GetLastWeekdayOfMonth(int AWeekday) const;
    // The AN-th given weekday of the month counted from its start / back from its end; the last / first one when
    // the month has fewer. AN below 1 names no day and gives the empty date.
    TDateTime GetNthWeekdayOfMonth(int AWeekday, int AN) const;
    TDateTime GetNthLastWeekdayOfMonth(int AWeekday, int AN) const;
    // The date has that weekday and the same weekday a week later lies in another month.
    bool IsLastWeekdayOfMonth(int AWeekday) const;
    static bool IsLastWeekdayOfMonthOf(const TCalendarArithmetic &AArithmetic, int AWeekday, TDateTime ADate);

private:
    bool IsInMonth(TDateTime ADate) const;
    TDateTime FirstDayOfMonth() const;
    TDateTime LastDayOfMonth() const;

    const TCalendarArithmetic &FArithmetic;
    TDateTime FDate;
    int FYear = 0;
    int FMonth = 0;
    int FDay = 0;
};
