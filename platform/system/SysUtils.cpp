/*
 * Implements the exception root, which keeps a UTF-8 copy of its message for what(), the assertion
 * and abort raisers, and the conversions between TDateTime and Qt's date types. Most conversions
 * go through the pair DateTimeToQDateTime and QDateTimeToDateTime, which split a value at whole
 * days and treat the rest as the time of day.
 */
#include "platform/system/SysUtils.h"

#include "platform/system/Clock.h"

#include <QFileInfo>

#include <cmath>

// The UTF-8 copy is stored so that what() can hand out a pointer that lives as long as the
// exception itself.
Exception::Exception(const QString &AMessage) : FMessage(AMessage), FUtf8(AMessage.toUtf8())
{
}

Exception::~Exception() = default;

void Exception::SetMessage(const QString &AMessage)
{
    FMessage = AMessage;
    // Both members are replaced together; otherwise what() would still report the old text.
    FUtf8 = AMessage.toUtf8();
}

const char *Exception::what() const noexcept
{
    return FUtf8.constData();
}

void RaiseAssertion(const char *AFile, int ALine, const char *ACondition)
{
    // Only the file's base name is reported, e.g. "src/db/DataSet.cpp" becomes "DataSet".
    const QString unit = QFileInfo(QString::fromUtf8(AFile)).completeBaseName();
    throw EAssertionFailed(
        QStringLiteral("Assertion failed (%1) (%2, line %3)").arg(QString::fromUtf8(ACondition), unit).arg(ALine));
}

void Abort()
{
    throw EAbort(QStringLiteral("Operation aborted"));
}

namespace
{
const QDate BaseDate(1899, 12, 30);
constexpr qint64 MSecsPerDay = 86400000;
} // namespace

QDateTime DateTimeToQDateTime(TDateTime AValue)
{
    // Round to the millisecond first, then split into whole days and time of day. Negative values
    // keep the Delphi convention: the integral part is the day, the fraction the time of day.
    const qint64 total = static_cast<qint64>(std::llround(AValue * MSecsPerDay));
    // Example: -1.25 gives total -108000000, days -1 (division truncates toward zero) and msecs
    // -21600000, turned into 06:00, so the result is 1899-12-29 06:00.
    qint64 days = total / MSecsPerDay;
    qint64 msecs = total % MSecsPerDay;
    if (msecs < 0)
        msecs = -msecs;
    return QDateTime(BaseDate.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)), Qt::UTC);
}

TDateTime QDateTimeToDateTime(const QDateTime &AValue)
{
    // An invalid QDateTime maps to NullDateTime.
    if (!AValue.isValid())
        return NullDateTime;
    const qint64 days = BaseDate.daysTo(AValue.date());
    const double frac = AValue.time().msecsSinceStartOfDay() / static_cast<double>(MSecsPerDay);
    // This is the inverse of the split above: 1899-12-29 06:00 gives days -1 and frac 0.25, and so
    // -1.25.
    return days >= 0 ? days + frac : days - frac;
}

TDateTime QDateToDateTime(const QDate &AValue)
{
    if (!AValue.isValid())
        return NullDateTime;
    return static_cast<double>(BaseDate.daysTo(AValue));
}

QDate DateTimeToQDate(TDateTime AValue)
{
    return DateTimeToQDateTime(AValue).date();
}

TDateTime EncodeDate(int AYear, int AMonth, int ADay)
{
    return QDateToDateTime(QDate(AYear, AMonth, ADay));
}

TDateTime EncodeTime(int AHour, int AMinute, int ASecond, int AMilliSecond)
{
    // Only a time-of-day fraction is produced, e.g. 12:00 gives 43200000 / 86400000 = 0.5. Inputs
    // are not range-checked, so 25 hours gives more than 1.
    return ((AHour * 3600.0 + AMinute * 60.0 + ASecond) * 1000.0 + AMilliSecond) / MSecsPerDay;
}

TDateTime NowDateTime()
{
    const QDateTime now = TClock::Now();
    // The clock's wall-clock date and time are rewrapped with the UTC marker, so they convert
    // unchanged.
    return QDateTimeToDateTime(QDateTime(now.date(), now.time(), Qt::UTC));
}

bool VariantIsDateTime(const QVariant &AValue)
{
    const int type = AValue.metaType().id();
    return type == QMetaType::QDateTime || type == QMetaType::QDate;
}

TDateTime VariantToDateTime(const QVariant &AValue)
{
    if (!AValue.isValid() || AValue.isNull())
        return NullDateTime;
    switch (AValue.metaType().id())
    {
    case QMetaType::QDateTime: {
        const QDateTime dt = AValue.toDateTime();
        return QDateTimeToDateTime(QDateTime(dt.date(), dt.time(), Qt::UTC));
    }
    case QMetaType::QDate:
        return QDateToDateTime(AValue.toDate());
    case QMetaType::QString: {
        // The text is tried first in the "yyyy-MM-dd HH:mm:ss" form, then as ISO. Text that
        // neither form reads gives NullDateTime.
        QDateTime dt = QDateTime::fromString(AValue.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(AValue.toString(), Qt::ISODate);
        if (!dt.isValid())
            return NullDateTime;
        return QDateTimeToDateTime(QDateTime(dt.date(), dt.time(), Qt::UTC));
    }
    default:
        // Any other type, such as a number, is taken to be a TDateTime already.
        return AValue.toDouble();
    }
}

QVariant DateTimeToVariant(TDateTime AValue)
{
    return QVariant(DateTimeToQDateTime(AValue));
}
