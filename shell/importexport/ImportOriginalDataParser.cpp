#include "shell/importexport/ImportOriginalDataParser.h"

#include "foundation/core/kqUtils.h"
#include "shell/importexport/ImportExportEnumTexts.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

bool TImportOriginalDataParser::ToString(const QString &, const QString &AValue, QVariant &AResult)
{
    AResult = AValue;
    return true;
}

bool TImportOriginalDataParser::TextToDateTime(const QString &AText, TDateTime &AValue)
{
    TDateTimeParts parts;
    if (!TextToDateTimeParts(AText, parts))
        return false;
    AValue = parts.Value;
    return true;
}

bool TImportOriginalDataParser::TextToDateTimeParts(const QString &AText, TDateTimeParts &AParts)
{
    AParts = TDateTimeParts();
    QString text = AText.trimmed();
    if (text.isEmpty())
        return false;
    // A time of day: "9:05", "09:05:30", optionally with 上午/下午 or AM/PM; after a date also the
    // compact form of iCalendar ("140000", "1400").
    static const QRegularExpression timePattern(
        QStringLiteral("^(上午|下午|AM|PM)?\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*(上午|下午|AM|PM)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression compactTimePattern(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2})?$"));
    // A time of day after a date may name its offset from UTC ("Z", "+08:00", "-0500").
    static const QRegularExpression zonePattern(QStringLiteral("(?:\\s*(Z)|\\s*([+-])(\\d{2}):?(\\d{2})?)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression datePattern(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(?:[T\\s]+(.*))?$"));
    static const QRegularExpression usDatePattern(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})(?:\\s+(.*))?$"));
    // Day, month and year between dots, as Europe writes a date ("02.03.1985").
    static const QRegularExpression dottedDatePattern(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?:\\s+(.*))?$"));
    static const QRegularExpression compactDatePattern(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:[T\\s]+(.*))?$"));
    const auto parseTime = [](const QString &ATime, TDateTime &ATimeValue) {
        const QRegularExpressionMatch match = timePattern.match(ATime.trimmed());
        if (!match.hasMatch())
        {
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
        const int minute = match.captured(3).toInt();
        const int second = match.captured(4).isEmpty() ? 0 : match.captured(4).toInt();
        const QString marker = (match.captured(1) + match.captured(5)).toUpper();
        if (marker == QLatin1String("PM") || marker == QStringLiteral("下午"))
        {
            if (hour < 12)
                hour += 12;
        }
        else if ((marker == QLatin1String("AM") || marker == QStringLiteral("上午")) && hour == 12)
            hour = 0;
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
    if (match.hasMatch())
    {
        year = match.captured(1).toInt();
        month = match.captured(2).toInt();
        day = match.captured(3).toInt();
        rest = match.captured(4);
    }
    else if ((match = usDatePattern.match(text)).hasMatch())
    {
        month = match.captured(1).toInt();
        day = match.captured(2).toInt();
        year = match.captured(3).toInt();
        // Two digits: as spreadsheets read them, 00-49 in this century, 50-99 in the last.
        if (match.captured(3).size() == 2)
            year += year < 50 ? 2000 : 1900;
        rest = match.captured(4);
    }
    else if ((match = dottedDatePattern.match(text)).hasMatch())
    {
        day = match.captured(1).toInt();
        month = match.captured(2).toInt();
        year = match.captured(3).toInt();
        rest = match.captured(4);
    }
    else if ((match = compactDatePattern.match(text)).hasMatch())
    {
        year = match.captured(1).toInt();
        month = match.captured(2).toInt();
        day = match.captured(3).toInt();
        rest = match.captured(4);
    }
    else
    {
        TDateTime time = 0;
        if (!parseTime(text, time))
            return false;
        AParts.Value = time;
        AParts.HasTime = true;
        return true;
    }
    if (!QDate::isValid(year, month, day))
        return false;
    TDateTime time = 0;
    rest = rest.trimmed();
    const QRegularExpressionMatch zone = zonePattern.match(rest);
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
        if (offset / 3600 > 14)
            return false;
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
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:--(\\d{2})-?(\\d{2})|(\\d{1,2})\\s*[-/.]\\s*(\\d{1,2})|(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*[日号]?)$"));
    const QRegularExpressionMatch match = pattern.match(AText.trimmed());
    if (!match.hasMatch())
        return false;
    for (int group = 1; group <= 5; group += 2)
        if (!match.captured(group).isEmpty())
            // Any year will do to test the day, as long as it is a leap year (--02-29).
            return QDate::isValid(2000, match.captured(group).toInt(), match.captured(group + 1).toInt());
    return false;
}

bool TImportOriginalDataParser::IsNoDate(const QString &AText)
{
    static const QRegularExpression pattern(QStringLiteral("^0+[-/.]0+[-/.]0+$"));
    return pattern.match(AText.trimmed()).hasMatch();
}

bool TImportOriginalDataParser::ToDateTime(const QString &, const QString &AValue, QVariant &AResult)
{
    TDateTime value = 0;
    if (!TextToDateTime(AValue, value))
        return false;
    AResult = DateTimeToVariant(value);
    return true;
}

bool TImportOriginalDataParser::ToBoolean(const QString &, const QString &AValue, QVariant &AResult)
{
    AResult = TkqUtils::TextToBool(AValue.trimmed());
    return true;
}

bool TImportOriginalDataParser::ToInteger(const QString &AColumn, const QString &AValue, QVariant &AResult)
{
    bool ok = false;
    const int value = AValue.trimmed().toInt(&ok);
    if (ok)
    {
        AResult = value;
        return true;
    }
    if (const TImportExportEnumTexts::TEntry *entry = TImportExportEnumTexts::Find(FTableName, AColumn))
    {
        AResult = entry->TextToValue(AValue.trimmed());
        return true;
    }
    return false;
}

bool TImportOriginalDataParser::ToInt64(const QString &, const QString &AValue, QVariant &AResult)
{
    bool ok = false;
    const qint64 value = AValue.trimmed().toLongLong(&ok);
    if (ok)
        AResult = value;
    return ok;
}

bool TImportOriginalDataParser::ToFloat(const QString &, const QString &AValue, QVariant &AResult)
{
    bool ok = false;
    double value = QLocale::system().toDouble(AValue.trimmed(), &ok);
    if (!ok)
        value = AValue.trimmed().toDouble(&ok);
    if (ok && std::isfinite(value))
        AResult = value;
    return ok && std::isfinite(value);
}
