#pragma once

#include "model/calendars/CalendarArithmetic.h"
#include "foundation/core/kqClasses.h"

#include <QString>

#include <functional>

// The description of a recurring event or task: the kind of repetition and its parameters, the time of day and
// length of each occurrence, the calendar in which months, years and festivals are counted, and the range in
// which occurrences happen. The occurrences themselves are computed by the pattern classes (RecurrencePattern).

// Pattern kinds, as stored in "C_RecurrencePattern".
constexpr int rpNone = 0;
constexpr int rpDaily = 1;
constexpr int rpWeekly = 2;
constexpr int rpMonthly = 3;
constexpr int rpAnnually = 4;
constexpr int rpRegular = 5; // yearly on a festival of a calendar, shifted by a number of days

// Range types, as stored in "C_RecurrenceRangeType".
constexpr int rrtNoEnd = 0;
constexpr int rrtEndDate = 1;
constexpr int rrtTimes = 2; // the range end date is then the date of the last occurrence

// Daily sub-patterns.
constexpr int dspEveryNDays = 0;
constexpr int dspWorkdays = 1;
constexpr int dspRestDays = 2;

// Monthly and annual sub-patterns: how the day in each month (or in the month of each year) follows from the
// first occurrence.
constexpr int mspDayNumber = 0;      // the same day number, the month's last day when the month is shorter
constexpr int mspDayFromEnd = 1;     // the same position counted back from the month end
constexpr int mspWorkday = 2;        // the same ordinal among the month's workdays
constexpr int mspWorkdayFromEnd = 3; // the same, counted back from the month end
constexpr int mspRestDay = 4;        // the same ordinal among the month's rest days
constexpr int mspRestDayFromEnd = 5; // the same, counted back from the month end
constexpr int mspNthWeekday = 6;     // the same weekday with the same ordinal, the last one when the month has fewer
constexpr int mspLastWeekday = 7;    // the last day of the month with the same weekday

constexpr int NoFestivalID = -1;
constexpr quint8 DefaultWorkdays = 62; // Monday to Friday

// Read access to a recurrence description. Weekday sets are bytes with bit d for ISO day d (1 Monday .. 7
// Sunday); rest days are the complement of the workdays within days 1..7. Dates are whole days, the start time a
// time of day, the duration minutes (-1: no length, for tasks).
class IRecurrenceInfo
{
public:
    virtual ~IRecurrenceInfo() = default;
    virtual int GetPattern() const = 0;
    virtual TDateTime GetStartTime() const = 0;
    virtual qint64 GetDuration() const = 0;
    virtual int GetRangeType() const = 0;
    virtual TDateTime GetRangeStartDate() const = 0;
    virtual TDateTime GetRangeEndDate() const = 0;
    virtual int GetTimes() const = 0;
    virtual int GetFrequency() const = 0;
    virtual int GetCalendarID() const = 0;
    // The arithmetic of the calendar row; nullptr when that calendar is not loaded.
    virtual const TCalendarArithmetic *GetCalendarArithmetic() const = 0;
    virtual quint8 GetWorkdays() const = 0;
    virtual int GetFirstDayOfWeek() const = 0;
    virtual int GetDailySubPattern() const = 0;
    virtual quint8 GetWeekdays() const = 0;
    virtual int GetMonthlySubPattern() const = 0;
    virtual int GetAnnualSubPattern() const = 0;
    virtual int GetFestivalID() const = 0;
};

class IWritableRecurrenceInfo : public IRecurrenceInfo
{
public:
    virtual void SetPattern(int AValue) = 0;
    virtual void SetStartTime(TDateTime AValue) = 0;
    virtual void SetDuration(qint64 AValue) = 0;
    virtual void SetRangeType(int AValue) = 0;
    virtual void SetRangeStartDate(TDateTime AValue) = 0;
    virtual void SetRangeEndDate(TDateTime AValue) = 0;
    virtual void SetTimes(int AValue) = 0;
    virtual void SetFrequency(int AValue) = 0;
    virtual void SetFirstDayOfWeek(int AValue) = 0;
    virtual void SetWorkdays(quint8 AValue) = 0;
    virtual void SetCalendarID(int AValue) = 0;
    virtual void SetDailySubPattern(int AValue) = 0;
    virtual void SetWeekdays(quint8 AValue) = 0;
    virtual void SetMonthlySubPattern(int AValue) = 0;
    virtual void SetAnnualSubPattern(int AValue) = 0;
    virtual void SetFestivalID(int AValue) = 0;
};

// What recurrence descriptions need of the calendars of the open data file and of the calendar options. The
// calendar manager serves it while a data file is open and registers it with SetRecurrenceCalendarProvider.
class IRecurrenceCalendarProvider
{
public:
    virtual ~IRecurrenceCalendarProvider() = default;
    // The id of the default (Gregorian) calendar row.
    virtual int GetDefaultCalendarID() const = 0;
    // The arithmetic of the calendar row with that id; nullptr when no such row is loaded.
    virtual const TCalendarArithmetic *GetCalendarArithmetic(int ACalendarID) const = 0;
    // The display name ("C_Name") of the calendar row.
    virtual QString GetCalendarName(int ACalendarID) const = 0;
    // The calendar options: the working days and the first day of the week (ISO day number).
    virtual quint8 GetWorkdays() const = 0;
    virtual int GetFirstDayOfWeek() const = 0;
};

// Not owned; nullptr clears it. Without a provider no calendar is loaded, the default calendar id is 1 and the
// options have their defaults (workdays Monday to Friday, weeks starting on Sunday).
void SetRecurrenceCalendarProvider(IRecurrenceCalendarProvider *AProvider);
IRecurrenceCalendarProvider *GetRecurrenceCalendarProvider();

// The only error of a description that reaches the user; created without a text it says "非法重复周期。".
class EInvalidRecurrenceInfoException : public Exception
{
public:
    EInvalidRecurrenceInfoException();
    using Exception::Exception;
};

// The in-memory description: used by the recurrence editor, by the scheduler storage, to keep the recurrence of a
// record as it was loaded, and to build holiday events. Non-counted: its owner frees it.
class TRecurrenceInfo : public TNoRefInterfacedObject, public IWritableRecurrenceInfo
{
public:
    static constexpr qint64 MinDuration = 0;
    static constexpr qint64 MaxDuration = 32767;
    static constexpr int MinFrequency = 1;
    static constexpr int MaxFrequency = 32767;
    static constexpr int MinTimes = 1;
    static constexpr int MaxTimes = 32767;

    // A copy of the source, or the defaults without one. A derived class with defaults of its own calls
    // SetDefaults() again in its constructor, since a constructor cannot reach a derived override.
    explicit TRecurrenceInfo(const IRecurrenceInfo *ASource = nullptr);
    ~TRecurrenceInfo() override;

    void AssignFrom(const IRecurrenceInfo &ASource);
    void SetDefaults();
    virtual TDateTime GetDefaultStartTime() const;
    virtual qint64 GetDefaultDuration() const;
    virtual QString GetDescription() const;
    virtual bool SameAs(const TRecurrenceInfo *AOther) const;
    bool SameAsInfo(const IRecurrenceInfo *AOther) const;
    // Raises EInvalidRecurrenceInfoException for a description that can have no occurrence.
    virtual void Validate() const;

    // The time of day at which each occurrence ends (the start time for a task without length).
    TDateTime GetEndTime() const;
    QString GetMonthlySubPatternText(int ASubPattern, TDateTime ADate) const;
    QString GetAnnualSubPatternText(int ASubPattern, TDateTime ADate) const;
    QString GetMonthlyPatternDayText() const;
    QString GetAnnualPatternDayText() const;
    int GetEffectiveCalendarID() const;
    const TCalendarArithmetic *GetEffectiveArithmetic() const;
    // The festival's name, with the distance of the range start from it: "复活节前3天", "复活节后第3天".
    QString GetFestivalText() const;

    // The time the defaults are taken from; nullptr restores the system clock. For tests.

    static void CheckDuration(qint64 AMinutes);
    static void CheckFrequency(int AValue);
    static void CheckTimes(int AValue);
    // Writes the defaults of a new description into any writable description.
    static void InitRecurrenceInfo(IWritableRecurrenceInfo &ATarget, TDateTime AStart, qint64 ADuration);
    static void CopyRecurrenceInfo(const IRecurrenceInfo &ASource, IWritableRecurrenceInfo &ATarget);
    static bool IsSameRecurrence(const IRecurrenceInfo &A, const IRecurrenceInfo &B);
    // The day texts of the sub-patterns for a date in its month of the calendar: "第15天", "倒数第2个工作日",
    // "第5个星期二", "最后一个星期一"; the annual ones lead with the month name: "三月第15天".
    static QString GetMonthlyDayText(int ASubPattern, const TCalendarArithmetic &AArithmetic, TDateTime ADate,
                                     quint8 AWorkdays);
    static QString GetAnnualDayText(int ASubPattern, const TCalendarArithmetic &AArithmetic, TDateTime ADate,
                                    quint8 AWorkdays);
    // The calendar in which the pattern is computed: the default calendar for a festival pattern whose festival is
    // Gregorian-dated, else the description's own calendar.
    static int GetEffectiveCalendarIDOf(const IRecurrenceInfo &AInfo);
    static const TCalendarArithmetic *GetEffectiveArithmeticOf(const IRecurrenceInfo &AInfo);
    // Signed days from the festival's date in the year of the range start to the range start (negative when the
    // range start lies before the festival); 0 when the festival has no date that year.
    static int GetFestivalDayOffset(const IRecurrenceInfo &AInfo);

    int GetPattern() const override;
    TDateTime GetStartTime() const override;
    qint64 GetDuration() const override;
    int GetRangeType() const override;
    TDateTime GetRangeStartDate() const override;
    TDateTime GetRangeEndDate() const override;
    int GetTimes() const override;
    int GetFrequency() const override;
    int GetCalendarID() const override;
    const TCalendarArithmetic *GetCalendarArithmetic() const override;
    quint8 GetWorkdays() const override;
    int GetFirstDayOfWeek() const override;
    int GetDailySubPattern() const override;
    quint8 GetWeekdays() const override;
    int GetMonthlySubPattern() const override;
    int GetAnnualSubPattern() const override;
    int GetFestivalID() const override;

    void SetPattern(int AValue) override;
    void SetStartTime(TDateTime AValue) override;
    void SetDuration(qint64 AValue) override;
    void SetRangeType(int AValue) override;
    void SetRangeStartDate(TDateTime AValue) override;
    void SetRangeEndDate(TDateTime AValue) override;
    void SetTimes(int AValue) override;
    void SetFrequency(int AValue) override;
    void SetFirstDayOfWeek(int AValue) override;
    void SetWorkdays(quint8 AValue) override;
    void SetCalendarID(int AValue) override;
    void SetDailySubPattern(int AValue) override;
    void SetWeekdays(quint8 AValue) override;
    void SetMonthlySubPattern(int AValue) override;
    void SetAnnualSubPattern(int AValue) override;
    void SetFestivalID(int AValue) override;

private:
    int FPattern = rpNone;
    TDateTime FStartTime = 0;
    qint64 FDuration = 0;
    int FRangeType = rrtNoEnd;
    TDateTime FRangeStartDate = 0;
    TDateTime FRangeEndDate = 0;
    int FTimes = 0;
    int FFrequency = 1;
    int FCalendarID = 0;
    quint8 FWorkdays = DefaultWorkdays;
    int FFirstDayOfWeek = 7;
    int FDailySubPattern = dspEveryNDays;
    quint8 FWeekdays = 0;
    int FMonthlySubPattern = mspDayNumber;
    int FAnnualSubPattern = mspDayNumber;
    int FFestivalID = NoFestivalID;
};
