#pragma once

#include "model/recurrence/RecurrencePattern.h"

// Every N-th year on a festival of the description's calendar, shifted by the days between the festival and the
// range start (kept within the year). Years are counted in the effective calendar: the default calendar for a
// Gregorian-dated festival.
class TRegularRecurrence : public TRecurrencePatternBase
{
public:
    using TRecurrencePatternBase::TRecurrencePatternBase;

    // The calendar's range narrowed to the years for which the festival has data.
    TDateTime GetMaxDate() const override;
    TDateTime GetMinDate() const override;
    TDateTime GetFirstOccurrenceFromStart(TDateTime ADate, TDateTime AFirst) const override;
    int CountBetweenOccurrences(TDateTime AFirst, TDateTime ALast) const override;
    TDateTime GetNthOccurrenceFromStart(int AN, TDateTime AFirst) const override;
    bool IsOccurrenceDate(TDateTime ADate) const override;
    bool IsValid() const override;

private:
    // The occurrence in the year of the date; the empty date when the festival has no date that year.
    TDateTime GetOccurrenceInYearOf(TDateTime ADate) const;
    const TCalendarArithmetic &GetFestivalCalendar() const;
};
