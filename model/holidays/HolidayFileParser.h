#pragma once

#include "platform/system/SysUtils.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// Holiday definition files ("*.qvh"): INI text with the sections "Info" (Title, Place, Folder),
// "Gregorian" and "Lunar" (lists "M.D,name,..." with the day forms D, -D, NWeekday and -NWeekday)
// and "Special" (movable feasts "Easter±K"). The reader turns a file into holidays, each with the
// day it fell on in the year before the current one and the yearly rule by which it recurs.

struct THolidayInfo
{
    QString Name;
    // The recurrence pattern: yearly on a month day (rpAnnually) or on a festival (rpRegular).
    quint8 Pattern = 0;
    TDateTime StartDate = NullDateTime;
    int CalendarID = MinInt;
    // The annual sub-pattern: day number, day from the month end, n-th or last weekday.
    quint8 SubPattern = 0;
    // Easter for the movable feasts; NoFestivalID otherwise.
    int FestivalID = -1;
    // Set by the import dialog.
    bool Selected = false;
};

class IHolidayFileInfo
{
public:
    virtual ~IHolidayFileInfo() = default;
    virtual QString GetTitle() const = 0;
    virtual QString GetPlace() const = 0;
    virtual QStringList GetFolderPath() const = 0;
    // The caller may change the Selected flags in place.
    virtual QList<THolidayInfo> &GetHolidays() = 0;
    // The entries that named no day ("spec,name"), for the message about a file the user chose.
    virtual QStringList GetSkippedEntries() const = 0;
    // False when the file exists but could not be read.
    virtual bool IsReadable() const = 0;
};
using IHolidayFileInfoPtr = std::shared_ptr<IHolidayFileInfo>;

class THolidayFileInfo : public IHolidayFileInfo
{
public:
    QString GetTitle() const override
    {
        return FTitle;
    }
    QString GetPlace() const override
    {
        return FPlace;
    }
    QStringList GetFolderPath() const override
    {
        return FFolderPath;
    }
    QList<THolidayInfo> &GetHolidays() override
    {
        return FHolidays;
    }
    QStringList GetSkippedEntries() const override
    {
        return FSkipped;
    }
    bool IsReadable() const override
    {
        return FReadable;
    }

private:
    friend class THolidayFileParser;
    QString FTitle;
    QString FPlace;
    QStringList FFolderPath;
    QList<THolidayInfo> FHolidays;
    QStringList FSkipped;
    bool FReadable = true;
};

class TCalendarArithmetic;

class THolidayFileParser
{
public:
    // Reads the whole file at once (UTF-8 or GB18030, whichever it is). A missing file reads as
    // an empty one; malformed values, pairs and dates are skipped one by one and listed.
    static IHolidayFileInfoPtr Parse(const QString &AFileName);

    // The day of one "Gregorian" or "Lunar" date rule in year AYear of the calendar, with its
    // sub-pattern; false when the rule names no day of that year.
    static bool ParseDateSpec(const QString &ASpec, const TCalendarArithmetic &AArithmetic, int AYear, TDateTime &ADate,
                              quint8 &ASubPattern);
    // The day of one "Special" date rule in the Gregorian year AYear; false when it is none.
    static bool ParseSpecialSpec(const QString &ASpec, int AYear, TDateTime &ADate);
    // 1 (Monday) .. 7 (Sunday) for a text beginning with a weekday's English abbreviation; 0 else.
    static int ParseWeekday(const QString &AText);
};
