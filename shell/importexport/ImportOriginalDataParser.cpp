/*
 * Reads the texts of an import file as typed values for a table's columns: text as it stands,
 * whole numbers (also percentages and the texts of enumerated columns), 64-bit numbers, floating
 * numbers in the system's or the C form, booleans, and dates and times in many written forms. A
 * date is tried as year first, as "a/b/year", with dots, and as eight bare digits, in that order;
 * failing all four, the text is tried as a time of day alone. Whatever follows the date loses any
 * trailing offset from UTC and is read as a time of day. ReadsDayFirst is run over a whole file's
 * values so that SetDayFirst can settle "a/b/year" before ToDateTime reads any value.
 */
#include "shell/importexport/ImportOriginalDataParser.h"

#include "foundation/core/kqUtils.h"
#include "shell/importexport/ImportExportEnumTexts.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

bool TImportOriginalDataParser::ToString(const QString &, const QString &AValue, QVariant &AResult)
{
    // Accepted untrimmed, so blanks and line ends stay as the file has them.
    AResult = AValue;
    return true;
}

bool TImportOriginalDataParser::TextToDateTime(const QString &AText, TDateTime &AValue, bool ADayFirst)
{
    TDateTimeParts parts;
    if (!TextToDateTimeParts(AText, parts, ADayFirst))
        return false;
    // The HasDate and HasTime flags are dropped: a time alone gives just the value of its time of
    // day.
    AValue = parts.Value;
    return true;
}

namespace
{
// "a/b/year" with an optional time of day after it.
const QRegularExpression &SlashDatePattern()
{
    // Shared by ReadsDayFirst and TextToDateTimeParts, so both agree on which texts have this
    // form; group 4 holds what follows the first blank.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})(?:\\s+(.*))?$"));
    return pattern;
}

// A year as written: two digits as spreadsheets read them, 00-49 in this century, 50-99 in the
// last.
int FullYear(const QString &AYear)
{
    const int year = AYear.toInt();
    // "27" gives 2027, "85" gives 1985, "2027" stays 2027.
    return AYear.size() != 2 ? year : year + (year < 50 ? 2000 : 1900);
}
} // namespace

bool TImportOriginalDataParser::ReadsDayFirst(const QStringList &ATexts)
{
    bool dayFirst = false;
    for (const QString &text : ATexts)
    {
        const QRegularExpressionMatch match = SlashDatePattern().match(text.trimmed());
        if (!match.hasMatch())
            continue;
        const int first = match.captured(1).toInt();
        const int second = match.captured(2).toInt();
        // A second number of 13-31 can only be a day, so the file is month first and the scan
        // stops, whatever earlier values showed.
        if (second > 12 && second <= 31)
            return false;
        // Once a first number of 13-31 is seen the answer stays true, unless a later value ends
        // the scan: "13/01/2027" then "05/01/2027" gives true, and adding "01/25/2027" gives
        // false.
        dayFirst = dayFirst || (first > 12 && first <= 31 && second >= 1);
    }
    // False also when no value has this form, or every one has both numbers within 1-12.
    return dayFirst;
}

bool TImportOriginalDataParser::TextToDateTimeParts(const QString &AText, TDateTimeParts &AParts, bool ADayFirst)
{
    // Reset first, so a failed read leaves no parts of an earlier text.
    AParts = TDateTimeParts();
    QString text = AText.trimmed();
    if (text.isEmpty())
        return false;
    // A time of day: "9:05", "09:05:30", or as Chinese writes the clock ("14时30分", "14点半",
    // "9点", "9点05分"), optionally with a part of the day (上午/下午/晚上/..., AM/PM); after a date
    // also the compact form of iCalendar ("140000", "1400").
    static const QRegularExpression timePattern(
        QStringLiteral("^(上午|下午|中午|晚上|傍晚|凌晨|早上|早晨|午前|午後|AM|PM)?\\s*(\\d{1,2})(?:[:：](\\d{1,2})(?:["
                       ":：](\\d{1,2}))?|"
                       "\\s*[点时]钟?\\s*(?:(半)|(\\d{1,2})\\s*分?(?:\\s*(\\d{1,2})\\s*秒)?)?)\\s*(上午|下午|AM|PM)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression compactTimePattern(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2})?$"));
    // A time of day after a date may name its offset from UTC ("Z", "+08:00", "-0500").
    static const QRegularExpression zonePattern(QStringLiteral("(?:\\s*(Z)|\\s*([+-])(\\d{2}):?(\\d{2})?)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    // The time may follow the date without a blank after "日" or "号", or where it begins with a
    // part of the day ("2027年1月4日14时30分", "2027/1/4下午2:30").
    static const QRegularExpression datePattern(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})(?:\\s*[日号])?"
                       "(?:(?:[T\\s]+|(?<=[日号])|(?=上午|下午|中午|晚上|傍晚|凌晨|早上|早晨|午前|午後))(.*))?$"));
    const QRegularExpression &usDatePattern = SlashDatePattern();
    // Day, month and year between dots, as Europe writes a date ("02.03.1985", "4.1.27").
    static const QRegularExpression dottedDatePattern(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})(?:\\s+(.*))?$"));
    static const QRegularExpression compactDatePattern(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:[T\\s]+(.*))?$"));
    // Reads the clock forms first, then the compact digits; the patterns are static locals, so the
    // lambda needs no captures.
    const auto parseTime = [](const QString &ATime, TDateTime &ATimeValue) {
        const QRegularExpressionMatch match = timePattern.match(ATime.trimmed());
        if (!match.hasMatch())
        {
            // The groups are read before the match is checked; with no match they are empty, and
            // the hasMatch test then refuses the text. "1430" gives 14:30:00, "2530" fails on its
            // hour.
            const QRegularExpressionMatch compact = compactTimePattern.match(ATime.trimmed());
            const int hour = compact.captured(1).toInt();
            const int minute = compact.captured(2).toInt();
            const int second = compact.captured(3).toInt();
            if (!compact.hasMatch() || hour > 23 || minute > 59 || second > 59)
                return false;
            ATimeValue = EncodeTime(hour, minute, second);
            return true;
        }
        int hour = match.captured(2).toInt();
        // "半" means 30; otherwise only one of group 3 (colon form) or group 6 (Chinese form) is
        // filled, so joining them picks it: "14:05" gives "05", hence 5.
        const int minute = !match.captured(5).isEmpty() ? 30 : (match.captured(3) + match.captured(6)).toInt();
        const int second = (match.captured(4) + match.captured(7)).toInt();
        // The part of the day may stand before or after the time; upper-cased so that "pm" matches
        // "PM".
        const QString marker = (match.captured(1) + match.captured(8)).toUpper();
        static const QStringList afternoon{QStringLiteral("PM"), QStringLiteral("下午"), QStringLiteral("晚上"),
                                           QStringLiteral("傍晚"), QStringLiteral("午後")};
        static const QStringList morning{QStringLiteral("AM"),   QStringLiteral("上午"), QStringLiteral("凌晨"),
                                         QStringLiteral("早上"), QStringLiteral("早晨"), QStringLiteral("午前")};
        // (Noon: "中午12点" is 12:00, "中午1点" 13:00.)
        if (afternoon.contains(marker) || (marker == QStringLiteral("中午") && hour < 11))
        {
            // "下午3:05" and "3:05 PM" become 15:05; "12 PM" stays 12.
            if (hour < 12)
                hour += 12;
        }
        else if (morning.contains(marker) && hour == 12)
            hour = 0;
        // Checked after the shift: "下午11点" gives 23 and passes, "25:00" fails.
        if (hour > 23 || minute > 59 || second > 59)
            return false;
        ATimeValue = EncodeTime(hour, minute, second);
        return true;
    };
    int year = 0;
    int month = 0;
    int day = 0;
    QString rest;
    QRegularExpressionMatch match = datePattern.match(text);
    // "2027-1-4 9:05" leaves "9:05" in rest; "2027年1月4日14时30分" leaves "14时30分".
    if (match.hasMatch())
    {
        year = match.captured(1).toInt();
        month = match.captured(2).toInt();
        day = match.captured(3).toInt();
        rest = match.captured(4);
    }
    else if ((match = usDatePattern.match(text)).hasMatch())
    {
        // Day first swaps the two numbers: "05/01/2027" is 5 January then, otherwise 1 May.
        month = match.captured(ADayFirst ? 2 : 1).toInt();
        day = match.captured(ADayFirst ? 1 : 2).toInt();
        year = FullYear(match.captured(3));
        rest = match.captured(4);
    }
    else if ((match = dottedDatePattern.match(text)).hasMatch())
    {
        // Dotted dates are read day first whatever the file's setting: "02.03.85" is 2 March 1985.
        day = match.captured(1).toInt();
        month = match.captured(2).toInt();
        year = FullYear(match.captured(3));
        rest = match.captured(4);
    }
    else if ((match = compactDatePattern.match(text)).hasMatch())
    {
        // "19790118" gives 18 January 1979.
        year = match.captured(1).toInt();
        month = match.captured(2).toInt();
        day = match.captured(3).toInt();
        rest = match.captured(4);
    }
    else
    {
        // No date form matched: the whole text must be a time of day, and HasDate stays false.
        TDateTime time = 0;
        if (!parseTime(text, time))
            return false;
        AParts.Value = time;
        AParts.HasTime = true;
        return true;
    }
    // Refuses impossible dates such as 2027-2-30 or month 13.
    if (!QDate::isValid(year, month, day))
        return false;
    TDateTime time = 0;
    rest = rest.trimmed();
    const QRegularExpressionMatch zone = zonePattern.match(rest);
    // The offset must follow a time: a rest of only "Z" or "+08:00" starts at 0, is not taken as
    // an offset and then fails as a time.
    const bool zoned = zone.hasMatch() && zone.capturedStart() > 0;
    if (zoned)
        rest.truncate(zone.capturedStart());
    const bool hasTime = !rest.isEmpty();
    if (hasTime && !parseTime(rest, time))
        return false;
    AParts.Value = EncodeDate(year, month, day) + time;
    if (zoned)
    {
        // The moment in the local time of this computer, as the program keeps every time.
        const int offset = zone.capturedLength(1) > 0
                               ? 0
                               : (zone.captured(2) == QLatin1String("-") ? -1 : 1) *
                                     (zone.captured(3).toInt() * 3600 + zone.captured(4).toInt() * 60);
        // (No place is more than 14 hours from UTC, either way.)
        if (std::abs(offset) > 14 * 3600)
            return false;
        // The clock reading is taken as a moment at that offset and moved to local time:
        // "2027-01-04 14:00Z" on a computer at UTC+8 becomes 22:00.
        const QDateTime local = DateTimeToQDateTime(AParts.Value);
        const QDateTime moment(local.date(), local.time(), Qt::OffsetFromUTC, offset);
        AParts.Value = QDateTimeToDateTime(moment.toLocalTime());
    }
    AParts.HasDate = true;
    AParts.HasTime = hasTime;
    return true;
}

bool TImportOriginalDataParser::IsDateWithoutYear(const QString &AText)
{
    // Three forms: "--MM-DD" or "--MMDD", "M-D" with "-", "/" or ".", and "M月D日".
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:--(\\d{2})-?(\\d{2})|(\\d{1,2})\\s*[-/.]\\s*(\\d{1,2})|(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*[日号]?)$"));
    const QRegularExpressionMatch match = pattern.match(AText.trimmed());
    if (!match.hasMatch())
        return false;
    // Groups 1, 3 and 5 each start a month-and-day pair; the first filled pair decides. "11-16" is
    // read as month 11, day 16, so "16-11" is refused.
    for (int group = 1; group <= 5; group += 2)
        if (!match.captured(group).isEmpty())
            // Any year will do to test the day, as long as it is a leap year (--02-29).
            return QDate::isValid(2000, match.captured(group).toInt(), match.captured(group + 1).toInt());
    return false;
}

bool TImportOriginalDataParser::IsNoDate(const QString &AText)
{
    // Only zeros between the separators: "0/0/00", "00-00-0000".
    static const QRegularExpression pattern(QStringLiteral("^0+[-/.]0+[-/.]0+$"));
    return pattern.match(AText.trimmed()).hasMatch();
}

bool TImportOriginalDataParser::ToDateTime(const QString &, const QString &AValue, QVariant &AResult)
{
    TDateTime value = 0;
    // Reads "a/b/year" as SetDayFirst last set it, month first until then.
    if (!TextToDateTime(AValue, value, FDayFirst))
        return false;
    AResult = DateTimeToVariant(value);
    return true;
}

bool TImportOriginalDataParser::ToBoolean(const QString &, const QString &AValue, QVariant &AResult)
{
    // Every text is taken; which ones count as true is up to TkqUtils::TextToBool.
    AResult = TkqUtils::TextToBool(AValue.trimmed());
    return true;
}

bool TImportOriginalDataParser::ToInteger(const QString &AColumn, const QString &AValue, QVariant &AResult)
{
    bool ok = false;
    // A percentage is its number ("50%").
    QString number = AValue.trimmed();
    // Both the ASCII and the full-width percent sign are dropped: "50%" gives 50.
    if (number.endsWith(QLatin1Char('%')) || number.endsWith(QChar(u'％')))
        number.chop(1);
    const int value = number.trimmed().toInt(&ok);
    if (ok)
    {
        AResult = value;
        return true;
    }
    // Only a text that is no number is looked up among the column's enumerated texts for
    // FTableName; a negative value from TextToValue means the text is not one of them.
    if (const TImportExportEnumTexts::TEntry *entry = TImportExportEnumTexts::Find(FTableName, AColumn))
    {
        const int known = entry->TextToValue(AValue.trimmed());
        if (known < 0)
            return false;
        AResult = known;
        return true;
    }
    return false;
}

bool TImportOriginalDataParser::ToInt64(const QString &, const QString &AValue, QVariant &AResult)
{
    bool ok = false;
    // No percent sign and no enumerated texts here, only a plain number.
    const qint64 value = AValue.trimmed().toLongLong(&ok);
    if (ok)
        AResult = value;
    return ok;
}

bool TImportOriginalDataParser::ToFloat(const QString &, const QString &AValue, QVariant &AResult)
{
    bool ok = false;
    // The system locale first, so "3,5" reads as 3.5 where the comma is the decimal sign; then the
    // C form "3.5".
    double value = QLocale::system().toDouble(AValue.trimmed(), &ok);
    if (!ok)
        value = AValue.trimmed().toDouble(&ok);
    // A result that is not finite is refused even when the text was read.
    if (ok && std::isfinite(value))
        AResult = value;
    return ok && std::isfinite(value);
}
