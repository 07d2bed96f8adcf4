#pragma once

#include "model/recurrence/RecurrenceInfo.h"

#include <QList>

// Computes the occurrences of one recurrence description: the first occurrence on or after a date, the occurrence
// in progress or next at a moment, the next one after a moment, the n-th one, and how many fall between two dates.
//
// A pattern keeps only a reference to its description (owned by the event, task or TRecurrenceInfo that made the
// pattern) and reads every value through it at each call. All dates here are whole days; the moment-based
// operations add the description's start time and duration. The empty date (NullDateTime) means "no occurrence".
//
// D0, the first occurrence, is the first date on or after the range start that the pattern accepts. Weekly,
// monthly, annual and festival patterns count their periods from it, and every later occurrence is computed from
// D0 arithmetically: only D0 itself and the steps inside one period are found day by day.
class TRecurrencePatternBase
{
public:
    explicit TRecurrencePatternBase(const IRecurrenceInfo *AInfo);
    virtual ~TRecurrencePatternBase();
    TRecurrencePatternBase(const TRecurrencePatternBase &) = delete;
    TRecurrencePatternBase &operator=(const TRecurrencePatternBase &) = delete;

    const IRecurrenceInfo &GetInfo() const
    {
        return *FInfo;
    }

    // The first and last dates that can hold an occurrence: the range of the calendar the pattern is computed in.
    virtual TDateTime GetMaxDate() const;
    virtual TDateTime GetMinDate() const;
    // The first occurrence on or after ADate, given the first occurrence AFirst (ADate before AFirst counts as
    // AFirst).
    virtual TDateTime GetFirstOccurrenceFromStart(TDateTime ADate, TDateTime AFirst) const = 0;
    // The number of occurrences from one occurrence to a later one, both included.
    virtual int CountBetweenOccurrences(TDateTime AFirst, TDateTime ALast) const = 0;
    // The AN-th occurrence, AFirst being the first.
    virtual TDateTime GetNthOccurrenceFromStart(int AN, TDateTime AFirst) const = 0;
    // The test by which the first occurrence is found stepping day by day.
    virtual bool IsOccurrenceDate(TDateTime ADate) const = 0;
    virtual TDateTime FindOccurrenceByStepping(TDateTime ADate) const;
    // Whether the description can have occurrences at all.
    virtual bool IsValid() const = 0;

    TDateTime GetFirstOccurrenceFrom(TDateTime ADate) const;
    TDateTime GetFirstOccurrenceAfter(TDateTime ADate) const;
    // The AN-th occurrence counted from the first one on or after ADate; the last date of the calendar when the
    // count reaches beyond it.
    TDateTime GetNthOccurrence(int AN, TDateTime ADate) const;
    // The number of occurrences in [AFrom, ATo].
    int CountOccurrences(TDateTime AFrom, TDateTime ATo) const;
    // The date of the first occurrence that starts after the moment.
    TDateTime GetNextOccurrence(TDateTime AMoment) const;
    // The date of the occurrence in progress at the moment, or else of the next one.
    TDateTime GetCurrentOrNextOccurrence(TDateTime AMoment) const;
    // The dates of the occurrence in progress at AMoment (or else the next one) and of each later one that starts
    // before the day AEnd: what GetCurrentOrNextOccurrence and then GetNextOccurrence from each occurrence's start
    // yield, with D0 found once rather than at every step.
    QList<TDateTime> GetOccurrenceDates(TDateTime AMoment, TDateTime AEnd) const;
    bool IsOccurrenceInBounds(TDateTime ADate) const;
    quint8 GetRestDays() const;
    TDateTime GetRangeEndDateTime() const;

protected:
    TDateTime DoGetFirstOccurrenceFrom(TDateTime ADate) const;
    TDateTime FindOccurrence(bool AStartOnly, TDateTime AMoment) const;

    // The arithmetic of the calendar the pattern is computed in; raises when that calendar is not loaded.
    const TCalendarArithmetic &GetArithmetic() const;
    // The description's frequency; raises for a damaged value below 1.
    int GetFrequency() const;
    quint8 GetWorkdays() const;
    TDateTime GetRangeStartDate() const;
    // How many days of the set lie between two days of the set, both included, when only every AWeekStep-th week
    // counts.
    static int CountDaysInSetBetween(quint8 ADays, TDateTime AFirst, TDateTime ALast, int AWeekStep);

    // More periods than any calendar spans: an n-th occurrence that far away lies beyond every calendar.
    static constexpr qint64 MaxYearSpan = 10000;

private:
    const IRecurrenceInfo *FInfo;
};
