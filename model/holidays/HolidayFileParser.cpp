/*
 * Reads holiday definition INI files into THolidayFileInfo. Parse reads the Info section first. It
 * then passes each Gregorian and Lunar list through ParseList with ParseDateSpec, and each Special
 * list with ParseSpecialSpec, all for the year before the current one. An entry that fails goes to
 * the skipped list and does not stop the reading. A date spec gives a month and then either a day
 * number, counted from the month end when negative, or a count and a weekday, each mapped to an
 * annual sub-pattern.
 */
#include "model/holidays/HolidayFileParser.h"

#include "foundation/core/kqUtils.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/CalendarArithmetic.h"
#include "model/calendars/CalendarMgr.h"
#include "model/calendars/DateHelper.h"
#include "model/calendars/EasterCalc.h"
#include "model/recurrence/RecurrenceInfo.h"
#include "platform/system/Clock.h"
#include "platform/system/IniFiles.h"
#include <QUuid>

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace
{
// The festival ID stored on holidays based on Easter.
constexpr int EasterFestivalID = 1;

bool ParseInt(const QString &AText, int &AValue)
{
    bool ok = false;
    // Surrounding spaces are ignored. An empty or non-numeric text returns false.
    AValue = AText.trimmed().toInt(&ok);
    return ok;
}

bool YearInRange(const TCalendarArithmetic &AArithmetic, int AYear)
{
    int minYear = 0, maxYear = 0, month = 0, day = 0;
    // Only the year bounds are compared. The month and day that GetMinYMD and GetMaxYMD return are
    // thrown away.
    AArithmetic.GetMinYMD(minYear, month, day);
    AArithmetic.GetMaxYMD(maxYear, month, day);
    // The first and last years may be partial: a day outside them is caught by the date checks.
    return AYear >= minYear && AYear <= maxYear;
}

// Adds the holidays of one list value; a value with an odd number of parts is skipped whole.
template <class TParsePair>
void ParseList(const QString &AValue, THolidayFileInfo &AInfo, QStringList &ASkipped, TParsePair AParsePair)
{
    // Parts alternate between spec and name: "1.1,A,5.1,B" gives two pairs. KeepEmptyParts keeps a
    // trailing empty part, so "1.1,A," has three parts and is skipped whole.
    const QStringList parts = AValue.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() % 2 != 0)
    {
        ASkipped.append(AValue);
        return;
    }
    for (int i = 0; i < parts.size(); i += 2)
    {
        const QString spec = parts[i].trimmed();
        const QString name = parts[i + 1].trimmed();
        THolidayInfo holiday;
        holiday.Name = name;
        // An empty name, or a spec the callback rejects, skips only that pair.
        if (name.isEmpty() || !AParsePair(spec, holiday))
            ASkipped.append(spec + QLatin1Char(',') + name);
        else
            AInfo.GetHolidays().append(holiday);
    }
}
} // namespace

int THolidayFileParser::ParseWeekday(const QString &AText)
{
    static const char *const Names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int i = 0; i < 7; ++i)
        if (AText.startsWith(QLatin1String(Names[i]), Qt::CaseInsensitive))
            return i + 1;
    return 0;
}

bool THolidayFileParser::ParseDateSpec(const QString &ASpec, const TCalendarArithmetic &AArithmetic, int AYear,
                                       TDateTime &ADate, quint8 &ASubPattern)
{
    // "5.1", "12.-1" and "5.2Sun" each split into two parts. A spec with no dot or with two dots
    // fails.
    const QStringList parts = ASpec.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return false;
    int month = 0;
    if (!ParseInt(parts[0], month) || month < 1 || month > AArithmetic.GetMonthCount())
        return false;
    if (!YearInRange(AArithmetic, AYear) || !AArithmetic.IsValidMonth(AYear, month))
        return false;
    const int daysInMonth = AArithmetic.GetDaysInMonth(AYear, month);
    TDateTime date = NullDateTime;
    int day = 0;
    if (ParseInt(parts[1], day))
    {
        // Day 0 names no day; a day beyond the month's length in that year would be encoded as a
        // day of the next month.
        if (day == 0 || day > daysInMonth)
            return false;
        if (day > 0)
        {
            date = AArithmetic.EncodeDate(AYear, month, day);
            ASubPattern = mspDayNumber;
        }
        else
        {
            // In a month of 31 days, day -1 gives 31 and day -3 gives 29. A count past the month's
            // start, such as -40, gives 31 - 40 + 1 = -8, which is raised to day 1.
            date = AArithmetic.EncodeDate(AYear, month, qMax(1, daysInMonth + day + 1));
            ASubPattern = mspDayFromEnd;
        }
    }
    else
    {
        const QString text = parts[1].trimmed();
        int last = -1;
        // last is the index of the final digit, so "-2Mon" splits into "-2" and "Mon". A text with
        // no digit, such as "Mon", fails.
        for (int i = 0; i < text.size(); ++i)
            if (text.at(i).isDigit())
                last = i;
        if (last < 0)
            return false;
        // A count beyond the weekdays the month has gives its last such weekday ("5.6Sun"), or its
        // first one for a count from the end ("5.-9Mon"). The smallest integer counts as the next one
        // up, so that turning it round for the count from the end cannot overflow.
        int count = 0;
        if (!ParseInt(text.left(last + 1), count) || count == 0)
            return false;
        count = qMax(count, -std::numeric_limits<int>::max());
        const int weekday = ParseWeekday(text.mid(last + 1));
        if (weekday == 0)
            return false;
        // Both weekday searches start from the first day of the month in that calendar.
        const TDateHelper helper(AArithmetic, AArithmetic.EncodeDate(AYear, month, 1));
        if (count > 0)
        {
            date = helper.GetNthWeekdayOfMonth(weekday, count);
            ASubPattern = mspNthWeekday;
        }
        else
        {
            date = helper.GetNthLastWeekdayOfMonth(weekday, -count);
            ASubPattern = mspLastWeekday;
        }
    }
    // A null date from either branch rejects the spec, and ADate is then left unchanged.
    if (TDateUtils::IsNullDateTime(date))
        return false;
    ADate = date;
    return true;
}

bool THolidayFileParser::ParseSpecialSpec(const QString &ASpec, int AYear, TDateTime &ADate)
{
    if (!ASpec.startsWith(QLatin1String("Easter"), Qt::CaseInsensitive))
        return false;
    int offset = 0;
    // The text after "Easter" must be a number: "Easter+39" gives 39 and "Easter-2" gives -2. A
    // plain "Easter" fails.
    if (!ParseInt(ASpec.mid(6), offset) || ASpec.mid(6).trimmed().isEmpty())
        return false;
    if (AYear < TEasterCalc::FirstYear || AYear > TEasterCalc::LastYear)
        return false;
    // The offset is added in days to Easter Sunday of AYear.
    ADate = TEasterCalc::GetEasterDate(AYear) + offset;
    return true;
}

IHolidayFileInfoPtr THolidayFileParser::Parse(const QString &AFileName)
{
    // Every path returns a non-null info. A path that is not a file gives an empty info that still
    // counts as readable.
    auto info = std::make_shared<THolidayFileInfo>();
    if (!QFileInfo(AFileName).isFile())
        return info;
    {
        // The probe only tests that the file can be read. It closes at the end of its block,
        // before TMemIniFile reads the file.
        QFile probe(AFileName);
        if (!probe.open(QIODevice::ReadOnly))
        {
            info->FReadable = false;
            return info;
        }
    }
    TMemIniFile ini(AFileName);
    const QString infoSection = QStringLiteral("Info");
    info->FTitle = ini.ReadString(infoSection, QStringLiteral("Title"), QString()).trimmed();
    info->FPlace = ini.ReadString(infoSection, QStringLiteral("Place"), QString()).trimmed();
    const QString folder = ini.ReadString(infoSection, QStringLiteral("Folder"), QString());
    if (!folder.isEmpty())
        info->FFolderPath = folder.split(QLatin1Char('\\'));

    TCalendarMgr *mgr = TCalendarMgr::GetInstance(false);
    TCalendar *gregorian = mgr ? mgr->GetDefaultCalendar() : nullptr;
    // Without a default calendar, only the title, place and folder are kept and no holidays are
    // read.
    if (gregorian == nullptr)
        return info;
    // The same year number is passed to the arithmetic of every calendar.
    const int year = TClock::Today().year() - 1;

    auto readLists = [&](const QString &ASection, TCalendar *ACalendar) {
        const TCalendarArithmetic *arithmetic = ACalendar->GetArithmetic();
        if (arithmetic == nullptr)
            return;
        const int calendarID = ACalendar->GetID();
        for (const QString &key : ini.ReadSection(ASection))
            ParseList(ini.ReadString(ASection, key, QString()), *info, info->FSkipped,
                      [&](const QString &ASpec, THolidayInfo &AHoliday) {
                          if (!ParseDateSpec(ASpec, *arithmetic, year, AHoliday.StartDate, AHoliday.SubPattern))
                              return false;
                          AHoliday.Pattern = rpAnnually;
                          AHoliday.CalendarID = calendarID;
                          AHoliday.FestivalID = NoFestivalID;
                          return true;
                      });
    };
    readLists(QStringLiteral("Gregorian"), gregorian);
    // The Lunar section is read only when a calendar with this GUID is registered.
    if (TCalendar *lunar = mgr->FindByGUID(QUuid(QStringLiteral("{F4507597-E5E4-434A-AF5A-7507613FEF82}"))))
        readLists(QStringLiteral("Lunar"), lunar);
    const QString special = QStringLiteral("Special");
    const int gregorianID = gregorian->GetID();
    for (const QString &key : ini.ReadSection(special))
        ParseList(ini.ReadString(special, key, QString()), *info, info->FSkipped,
                  [&](const QString &ASpec, THolidayInfo &AHoliday) {
                      if (!ParseSpecialSpec(ASpec, year, AHoliday.StartDate))
                          return false;
                      // Special holidays use the regular pattern on the Gregorian calendar, with
                      // sub-pattern 0 and the Easter festival.
                      AHoliday.Pattern = rpRegular;
                      AHoliday.CalendarID = gregorianID;
                      AHoliday.SubPattern = 0;
                      AHoliday.FestivalID = EasterFestivalID;
                      return true;
                  });
    return info;
}
