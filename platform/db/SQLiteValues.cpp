/*
 * Converts values between the data-set layer's QVariant forms and SQLite's storage classes.
 * Reading goes through ReadColumn, which picks a branch by field type and then by storage class,
 * and falls back to ConvertToFieldType on the column's text. Writing goes through BindValue for
 * statement parameters and ResultValue for function results. Date-times travel as 'YYYY-MM-DD
 * HH:MM:SS' text, built by FormatStoredDateTime and read back by ParseDateParts and
 * DateTimeFromParts, rounded to the second and marked Qt::UTC. True is written as -1 and false as
 * 0, and integer conversion maps booleans the same way.
 */
#include "platform/db/SQLiteValues.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace kq_sqlite
{
namespace
{
inline bool IsDigit(char AChar)
{
    return AChar >= '0' && AChar <= '9';
}

// Reads between AMin and AMax digits at APos.
bool ReadNumber(const char *AText, int ALength, int &APos, int AMin, int AMax, int &AValue)
{
    int count = 0;
    int value = 0;
    // Stops at the first non-digit, at ALength or after AMax digits, leaving APos there; with AMax
    // 2, '123' yields 12 with APos on '3', which the caller's separator check then rejects.
    while (APos < ALength && count < AMax && IsDigit(AText[APos]))
    {
        value = value * 10 + (AText[APos] - '0');
        ++APos;
        ++count;
    }
    AValue = value;
    // Fewer than AMin digits fails, but APos and AValue are still updated.
    return count >= AMin;
}

// Relative tolerance: a value counts as the null date-time when it lies within DateTolerance times
// NullDateTime of it.
constexpr double DateTolerance = 1e-9;

bool IsNullDateTimeValue(double AValue)
{
    return std::fabs(AValue - NullDateTime) < DateTolerance * NullDateTime;
}

// Turns a day count into a date-time rounded to the second; NaN, infinities and the null date-time
// become Null rather than a date-time.
QVariant DateTimeFromDays(double ADays)
{
    if (!std::isfinite(ADays) || IsNullDateTimeValue(ADays))
        return QVariant();
    return QVariant(RoundToSecond(DateTimeToQDateTime(ADays)));
}

// The exact integer parse comes first so large values keep all 64 bits; only then is the text read
// as a double, so '12.6' gives 13 and '1e3' gives 1000. The 9.2e18 bound keeps llround inside
// qint64.
bool ParseInt64(const QString &AText, qint64 &AValue)
{
    bool ok = false;
    AValue = AText.toLongLong(&ok);
    if (ok)
        return true;
    const double d = AText.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 9.2e18)
        return false;
    AValue = std::llround(d);
    return true;
}

bool ParseBool(const QString &AText, bool &AValue)
{
    // Words are matched after trimming and lowercasing, so ' YES ' is true; any other text must
    // parse as a number, and any nonzero number, such as '-1' or '0.5', is true.
    const QString t = AText.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("yes") || t == QLatin1String("y"))
    {
        AValue = true;
        return true;
    }
    if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("no") || t == QLatin1String("n"))
    {
        AValue = false;
        return true;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        return false;
    AValue = d != 0;
    return true;
}

QString FloatText(double AValue)
{
    // Fifteen significant digits in 'g' form, so 0.1 prints as '0.1' rather than its full binary
    // expansion; very large or small values use exponent form.
    return QString::number(AValue, 'g', 15);
}

// Integer conversion shared by the integer field types; ARangeMin/Max bound the result.
QVariant ToInteger(const QVariant &AValue, qint64 AMin, qint64 AMax, bool ALarge, bool &AOk)
{
    // Every source type is first brought to a qint64 n and then checked once against [AMin, AMax];
    // a failed conversion or an out-of-range n both give Null with AOk false. Blank text instead
    // returns Null with AOk still true, so it counts as a Null value, not a failure.
    qint64 n = 0;
    AOk = true;
    switch (AValue.typeId())
    {
    case QMetaType::Bool:
        // True becomes -1, matching how booleans are bound.
        n = AValue.toBool() ? -1 : 0;
        break;
    case QMetaType::Int:
        // The usual case, read directly rather than through the general conversion.
        n = *static_cast<const int *>(AValue.constData());
        break;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        n = AValue.toLongLong();
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 u = AValue.toULongLong();
        // Unsigned values above qint64's maximum cannot be represented; AOk is cleared, and the
        // check below returns Null.
        if (u > quint64(std::numeric_limits<qint64>::max()))
            AOk = false;
        n = qint64(u);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = AValue.toDouble();
        // The same 9.2e18 bound as ParseInt64; llround rounds halves away from zero, so 2.5
        // becomes 3 and -2.5 becomes -3.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            AOk = false;
        else
            n = std::llround(d);
        break;
    }
    case QMetaType::QString: {
        const QString t = AValue.toString().trimmed();
        if (t.isEmpty())
            return QVariant();
        AOk = ParseInt64(t, n);
        break;
    }
    case QMetaType::QByteArray: {
        const QString t = QString::fromUtf8(AValue.toByteArray()).trimmed();
        if (t.isEmpty())
            return QVariant();
        AOk = ParseInt64(t, n);
        break;
    }
    // Dates, lists and any other type have no integer form.
    default:
        AOk = false;
        break;
    }
    if (!AOk || n < AMin || n > AMax)
    {
        AOk = false;
        return QVariant();
    }
    // Only ftLargeint asks for a qint64 variant; after the range check, the other integer types
    // fit an int.
    return ALarge ? QVariant(n) : QVariant(int(n));
}
} // namespace

bool ParseDateParts(const char *AText, int ALength, TDateParts &AParts)
{
    // Leading and trailing spaces are ignored by moving pos and shrinking ALength. The year takes
    // 1 to 5 digits, and the date separator may be '-' or '/', but the second separator must match
    // the first, so '2024-1/5' fails.
    int pos = 0;
    while (pos < ALength && AText[pos] == ' ')
        ++pos;
    while (ALength > pos && AText[ALength - 1] == ' ')
        --ALength;
    TDateParts parts;
    if (!ReadNumber(AText, ALength, pos, 1, 5, parts.Year))
        return false;
    if (pos >= ALength || (AText[pos] != '-' && AText[pos] != '/'))
        return false;
    const char separator = AText[pos++];
    if (!ReadNumber(AText, ALength, pos, 1, 2, parts.Month))
        return false;
    if (pos >= ALength || AText[pos] != separator)
        return false;
    ++pos;
    if (!ReadNumber(AText, ALength, pos, 1, 2, parts.Day))
        return false;
    // Any text after the day starts a time part: hours take 1 or 2 digits, minutes and seconds
    // exactly 2.
    if (pos < ALength)
    {
        if (AText[pos] != ' ' && AText[pos] != 'T')
            return false;
        ++pos;
        if (!ReadNumber(AText, ALength, pos, 1, 2, parts.Hour))
            return false;
        if (pos >= ALength || AText[pos] != ':')
            return false;
        ++pos;
        if (!ReadNumber(AText, ALength, pos, 2, 2, parts.Minute))
            return false;
        if (pos < ALength && AText[pos] == ':')
        {
            ++pos;
            if (!ReadNumber(AText, ALength, pos, 2, 2, parts.Second))
                return false;
            if (pos < ALength && AText[pos] == '.')
            {
                ++pos;
                // Only the first three fraction digits count and the rest are skipped; shorter
                // fractions are scaled up, so '.5' gives 500 ms and '.12345' gives 123.
                int digits = 0;
                int msec = 0;
                while (pos < ALength && IsDigit(AText[pos]))
                {
                    if (digits < 3)
                        msec = msec * 10 + (AText[pos] - '0');
                    ++digits;
                    ++pos;
                }
                if (digits == 0)
                    return false;
                for (int i = digits; i < 3; ++i)
                    msec *= 10;
                parts.MSec = msec;
            }
        }
        // One trailing 'Z' is accepted and ignored; any other leftover character fails.
        if (pos < ALength && AText[pos] == 'Z')
            ++pos;
        if (pos != ALength)
            return false;
    }
    // These are range checks only; a day the month lacks, such as 02-31, passes here and is
    // rejected by DateTimeFromParts.
    if (parts.Month < 1 || parts.Month > 12 || parts.Day < 1 || parts.Day > 31 || parts.Hour > 23 ||
        parts.Minute > 59 || parts.Second > 59)
        return false;
    AParts = parts;
    return true;
}

bool ParseDateParts(const QString &AText, TDateParts &AParts)
{
    // Copies the text into a byte buffer for the char parser, passing the length so no terminator
    // is needed; texts of 64 characters or more, and any non-ASCII character, fail at once.
    char buffer[64];
    const int length = AText.size();
    if (length >= int(sizeof(buffer)))
        return false;
    for (int i = 0; i < length; ++i)
    {
        const char16_t c = AText.at(i).unicode();
        if (c > 127)
            return false;
        buffer[i] = char(c);
    }
    return ParseDateParts(buffer, length, AParts);
}

QDateTime DateTimeFromParts(const TDateParts &AParts)
{
    // QDate rejects impossible days such as February 30, giving an invalid result.
    const QDate date(AParts.Year, AParts.Month, AParts.Day);
    if (!date.isValid())
        return QDateTime();
    return QDateTime(date, QTime(AParts.Hour, AParts.Minute, AParts.Second, AParts.MSec), Qt::UTC);
}

QDateTime RoundToSecond(const QDateTime &AValue)
{
    // Drops the milliseconds and rounds half up: 12:00:00.500 becomes 12:00:01, and 23:59:59.700
    // rolls into the next day through addSecs. The result keeps the wall-clock fields and is
    // marked Qt::UTC, whatever the input's time spec.
    if (!AValue.isValid())
        return QDateTime();
    const QTime time = AValue.time();
    QDateTime result(AValue.date(), QTime(time.hour(), time.minute(), time.second()), Qt::UTC);
    if (time.msec() >= 500)
        result = result.addSecs(1);
    return result;
}

int FormatStoredDateTime(const QDateTime &AValue, char *ABuffer)
{
    // A value of whole seconds (nearly every value stored) is written as it is.
    const QDateTime value = AValue.time().msec() == 0 ? AValue : RoundToSecond(AValue);
    // Years 0 to 9999 are written by hand as exactly 19 characters plus a terminator; other years
    // go through snprintf, whose length varies with the year and whose return value gives it.
    int year = 0, month = 0, day = 0;
    value.date().getDate(&year, &month, &day);
    const QTime time = value.time();
    if (year >= 0 && year <= 9999)
    {
        // Writes a two-digit field; every value passed here lies in 0 to 99.
        auto put2 = [](char *p, int v) {
            p[0] = char('0' + v / 10);
            p[1] = char('0' + v % 10);
        };
        ABuffer[0] = char('0' + year / 1000);
        ABuffer[1] = char('0' + year / 100 % 10);
        ABuffer[2] = char('0' + year / 10 % 10);
        ABuffer[3] = char('0' + year % 10);
        ABuffer[4] = '-';
        put2(ABuffer + 5, month);
        ABuffer[7] = '-';
        put2(ABuffer + 8, day);
        ABuffer[10] = ' ';
        put2(ABuffer + 11, time.hour());
        ABuffer[13] = ':';
        put2(ABuffer + 14, time.minute());
        ABuffer[16] = ':';
        put2(ABuffer + 17, time.second());
        ABuffer[19] = 0;
        return 19;
    }
    return std::snprintf(ABuffer, 32, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, time.hour(), time.minute(),
                         time.second());
}

QString StoredDateTimeText(const QDateTime &AValue)
{
    char buffer[32];
    const int length = FormatStoredDateTime(AValue, buffer);
    // Latin-1 suffices because the buffer holds only ASCII digits, separators and a minus sign.
    return QString::fromLatin1(buffer, length);
}

bool IsTextType(TFieldType AType)
{
    return AType == TFieldType::ftString || AType == TFieldType::ftWideString || AType == TFieldType::ftMemo;
}

bool IsIntegerType(TFieldType AType)
{
    return AType == TFieldType::ftSmallint || AType == TFieldType::ftInteger || AType == TFieldType::ftWord ||
           AType == TFieldType::ftLargeint;
}

QVariant ConvertToFieldType(const QVariant &AValue, TFieldType AType, bool &AOk)
{
    // Null input returns Null with AOk true for every field type; each type then dispatches on the
    // variant's type id, and blank text mostly gives Null rather than a failure.
    AOk = true;
    if (!AValue.isValid())
        return QVariant();
    const int typeId = AValue.typeId();
    switch (AType)
    {
    case TFieldType::ftSmallint:
        return ToInteger(AValue, -32768, 32767, false, AOk);
    case TFieldType::ftWord:
        return ToInteger(AValue, 0, 255, false, AOk);
    case TFieldType::ftInteger:
        return ToInteger(AValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), false, AOk);
    case TFieldType::ftLargeint:
        return ToInteger(AValue, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), true, AOk);
    case TFieldType::ftBoolean:
        switch (typeId)
        {
        case QMetaType::Bool:
            return AValue;
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QString text = AValue.toString();
            if (text.trimmed().isEmpty())
                return QVariant();
            bool b = false;
            AOk = ParseBool(text, b);
            return AOk ? QVariant(b) : QVariant();
        }
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            AOk = false;
            return QVariant();
        default: {
            bool ok = false;
            const double d = AValue.toDouble(&ok);
            AOk = ok;
            return ok ? QVariant(d != 0) : QVariant();
        }
        }
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        switch (typeId)
        {
        case QMetaType::Bool:
            // True becomes -1.0, consistent with the integer conversion.
            return QVariant(AValue.toBool() ? -1.0 : 0.0);
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            // A date or date-time becomes its day-count double from VariantToDateTime.
            return QVariant(VariantToDateTime(AValue));
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QString text = AValue.toString().trimmed();
            if (text.isEmpty())
                return QVariant();
            bool ok = false;
            const double d = text.toDouble(&ok);
            AOk = ok;
            return ok ? QVariant(d) : QVariant();
        }
        default: {
            bool ok = false;
            const double d = AValue.toDouble(&ok);
            AOk = ok;
            return ok ? QVariant(d) : QVariant();
        }
        }
    case TFieldType::ftDateTime:
        switch (typeId)
        {
        case QMetaType::QDateTime: {
            const QDateTime dt = AValue.toDateTime();
            if (!dt.isValid())
                return QVariant();
            // Rounding comes before the null check, so a value that rounds onto the null date-time
            // reads as Null.
            const QDateTime rounded = RoundToSecond(dt);
            if (IsNullDateTimeValue(QDateTimeToDateTime(rounded)))
                return QVariant();
            return QVariant(rounded);
        }
        case QMetaType::QDate: {
            const QDate date = AValue.toDate();
            if (!date.isValid())
                return QVariant();
            // A bare date becomes midnight of that day, marked Qt::UTC.
            return QVariant(QDateTime(date, QTime(0, 0), Qt::UTC));
        }
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QString text = AValue.toString().trimmed();
            if (text.isEmpty())
                return QVariant();
            TDateParts parts;
            // Text that does not parse, or names an impossible day, is a failure with AOk false,
            // not Null.
            if (ParseDateParts(text, parts))
            {
                const QDateTime dt = DateTimeFromParts(parts);
                if (dt.isValid())
                    return QVariant(RoundToSecond(dt));
            }
            AOk = false;
            return QVariant();
        }
        case QMetaType::Bool:
            AOk = false;
            return QVariant();
        default: {
            bool ok = false;
            // Numbers are read as day counts; NaN or infinity fails, while the null date-time
            // gives Null with AOk true.
            const double d = AValue.toDouble(&ok);
            if (!ok || !std::isfinite(d))
            {
                AOk = false;
                return QVariant();
            }
            return DateTimeFromDays(d);
        }
        }
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
        switch (typeId)
        {
        case QMetaType::QString:
            return AValue;
        case QMetaType::QByteArray:
            return QVariant(QString::fromUtf8(AValue.toByteArray()));
        case QMetaType::Bool:
            // Booleans become 'True' or 'False', texts that ParseBool reads back.
            return QVariant(AValue.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
        case QMetaType::Double:
        case QMetaType::Float:
            return QVariant(FloatText(AValue.toDouble()));
        case QMetaType::QDateTime:
            // Date-times take the stored text form, the same text BindValue would write.
            return QVariant(StoredDateTimeText(AValue.toDateTime()));
        case QMetaType::QDate:
            return QVariant(AValue.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        default:
            if (!AValue.canConvert<QString>())
            {
                AOk = false;
                return QVariant();
            }
            return QVariant(AValue.toString());
        }
    case TFieldType::ftBlob:
        switch (typeId)
        {
        case QMetaType::QByteArray:
            return AValue;
        case QMetaType::QString:
            return QVariant(AValue.toString().toUtf8());
        default:
            if (!AValue.canConvert<QString>())
            {
                AOk = false;
                return QVariant();
            }
            // Other convertible values become the UTF-8 bytes of their text.
            return QVariant(AValue.toString().toUtf8());
        }
    case TFieldType::ftUnknown:
        return AValue;
    }
    return AValue;
}

TFieldType FieldTypeOfStorageClass(int AStorageClass)
{
    // Maps each SQLite storage class to the widest field type for it; SQLITE_NULL and any other
    // code give ftUnknown.
    switch (AStorageClass)
    {
    case SQLITE_INTEGER:
        return TFieldType::ftLargeint;
    case SQLITE_FLOAT:
        return TFieldType::ftFloat;
    case SQLITE_TEXT:
        return TFieldType::ftWideString;
    case SQLITE_BLOB:
        return TFieldType::ftBlob;
    default:
        return TFieldType::ftUnknown;
    }
}

namespace
{
QString ColumnText(sqlite3_stmt *AStmt, int AColumn)
{
    // sqlite3_column_text comes before sqlite3_column_bytes, so the count measures the UTF-8 form
    // just produced; a NULL column gives a null pointer with 0 bytes and thus an empty QString.
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(AStmt, AColumn));
    return QString::fromUtf8(text, sqlite3_column_bytes(AStmt, AColumn));
}

// A text (or blob) in a column of another type: converted when it can be, else kept as text so
// that nothing the file holds is hidden.
QVariant ConvertedText(sqlite3_stmt *AStmt, int AColumn, TFieldType AType)
{
    // For an integer field that holds 'abc', ParseInt64 fails and the QString 'abc' is returned;
    // blank text converts to Null with ok true, so Null is returned.
    const QVariant text(ColumnText(AStmt, AColumn));
    bool ok = false;
    const QVariant converted = ConvertToFieldType(text, AType, ok);
    return ok ? converted : text;
}
} // namespace

QVariant ReadColumn(sqlite3_stmt *AStmt, int AColumn, TFieldType AType, TTextBlocks *ATexts)
{
    // Text fields are served without asking the storage class. For the other field types, SQL NULL
    // gives Null, matching storage classes are read natively, and the remaining classes are
    // handled per type, mostly through ConvertedText.
    if (AType == TFieldType::ftString || AType == TFieldType::ftWideString || AType == TFieldType::ftMemo)
    {
        // Text needs no look at the storage class first: only NULL gives no text at all.
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(AStmt, AColumn));
        if (!text)
            return QVariant();
        const int bytes = sqlite3_column_bytes(AStmt, AColumn);
        // With ATexts, the bytes are decoded through its AddUtf8; otherwise, QString::fromUtf8
        // decodes them.
        return QVariant(ATexts ? ATexts->AddUtf8(text, bytes) : QString::fromUtf8(text, bytes));
    }
    const int storage = sqlite3_column_type(AStmt, AColumn);
    if (storage == SQLITE_NULL)
        return QVariant();
    switch (AType)
    {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
        if (storage == SQLITE_INTEGER)
            return QVariant(int(sqlite3_column_int64(AStmt, AColumn)));
        if (storage == SQLITE_FLOAT)
            return QVariant(int(std::llround(sqlite3_column_double(AStmt, AColumn))));
        return ConvertedText(AStmt, AColumn, AType);
    case TFieldType::ftLargeint:
        if (storage == SQLITE_INTEGER)
            return QVariant(qint64(sqlite3_column_int64(AStmt, AColumn)));
        if (storage == SQLITE_FLOAT)
            return QVariant(qint64(std::llround(sqlite3_column_double(AStmt, AColumn))));
        return ConvertedText(AStmt, AColumn, AType);
    case TFieldType::ftBoolean:
        if (storage == SQLITE_INTEGER)
            return QVariant(sqlite3_column_int64(AStmt, AColumn) != 0);
        if (storage == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(AStmt, AColumn) != 0);
        return ConvertedText(AStmt, AColumn, AType);
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(AStmt, AColumn));
        return ConvertedText(AStmt, AColumn, AType);
    case TFieldType::ftDateTime:
        // Stored text is parsed and rounded to the second only when it has a fraction; text that
        // is not a valid date-time is returned as a QString rather than lost.
        if (storage == SQLITE_TEXT)
        {
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(AStmt, AColumn));
            TDateParts parts;
            if (ParseDateParts(text, sqlite3_column_bytes(AStmt, AColumn), parts))
            {
                QDateTime dt = DateTimeFromParts(parts);
                if (dt.isValid())
                    return QVariant(parts.MSec ? RoundToSecond(dt) : dt);
            }
            return QVariant(ColumnText(AStmt, AColumn));
        }
        // Numeric storage is a day count, taking the same path as ConvertToFieldType.
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return DateTimeFromDays(sqlite3_column_double(AStmt, AColumn));
        return QVariant(ColumnText(AStmt, AColumn));
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
        return QVariant(ColumnText(AStmt, AColumn)); // read above
    case TFieldType::ftBlob: {
        const char *data = static_cast<const char *>(sqlite3_column_blob(AStmt, AColumn));
        const int size = sqlite3_column_bytes(AStmt, AColumn);
        // An empty blob gives an empty QByteArray in a valid variant, distinct from the Null
        // returned for SQL NULL above.
        return QVariant(size ? QByteArray(data, size) : QByteArray("", 0));
    }
    case TFieldType::ftUnknown:
        // Unknown fields keep SQLite's own class: INTEGER as qint64, REAL as double, BLOB as
        // bytes, and text otherwise.
        switch (storage)
        {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(AStmt, AColumn)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(AStmt, AColumn));
        case SQLITE_BLOB: {
            const char *data = static_cast<const char *>(sqlite3_column_blob(AStmt, AColumn));
            const int size = sqlite3_column_bytes(AStmt, AColumn);
            return QVariant(size ? QByteArray(data, size) : QByteArray("", 0));
        }
        default:
            return QVariant(ColumnText(AStmt, AColumn));
        }
    }
    return QVariant();
}

void BindValue(sqlite3_stmt *AStmt, int AIndex, const QVariant &AValue)
{
    // An invalid variant binds NULL. Every binding passes SQLITE_TRANSIENT, so SQLite copies the
    // data and the stack buffers below may go out of scope on return.
    if (!AValue.isValid())
    {
        sqlite3_bind_null(AStmt, AIndex);
        return;
    }
    switch (AValue.typeId())
    {
    case QMetaType::Bool:
        // True binds as -1, which ParseBool and the numeric checks read back as true.
        sqlite3_bind_int(AStmt, AIndex, AValue.toBool() ? -1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        sqlite3_bind_int(AStmt, AIndex, AValue.toInt());
        return;
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Types that may exceed an int bind as 64-bit integers.
        sqlite3_bind_int64(AStmt, AIndex, AValue.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(AStmt, AIndex, AValue.toDouble());
        return;
    case QMetaType::QString: {
        // Converted here rather than by SQLite: the data file stores UTF-8, and Qt's conversion is
        // the faster one. A short text without surrogates (a name, a number, an address: nearly
        // every value of a record) is converted on the stack, saving an allocation per value;
        // SQLite copies it either way.
        const QString &string = *static_cast<const QString *>(AValue.constData());
        // Each UTF-16 unit outside the surrogate range needs at most 3 UTF-8 bytes, so 256 units
        // fit the 768-byte buffer.
        char buffer[3 * 256];
        if (string.size() <= 256)
        {
            char *out = buffer;
            bool done = true;
            for (const QChar ch : string)
            {
                const char16_t code = ch.unicode();
                // One, two or three bytes per unit by the UTF-8 layout; a surrogate would need the
                // four-byte form, so encoding stops and the toUtf8 path below takes over.
                if (code < 0x80)
                    *out++ = char(code);
                else if (code < 0x800)
                {
                    *out++ = char(0xC0 | (code >> 6));
                    *out++ = char(0x80 | (code & 0x3F));
                }
                else if (QChar::isSurrogate(code))
                {
                    done = false;
                    break;
                }
                else
                {
                    *out++ = char(0xE0 | (code >> 12));
                    *out++ = char(0x80 | ((code >> 6) & 0x3F));
                    *out++ = char(0x80 | (code & 0x3F));
                }
            }
            if (done)
            {
                sqlite3_bind_text(AStmt, AIndex, buffer, int(out - buffer), SQLITE_TRANSIENT);
                return;
            }
        }
        const QByteArray text = string.toUtf8();
        sqlite3_bind_text(AStmt, AIndex, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = AValue.toByteArray();
        // An empty QByteArray binds a zero-length blob, so it is stored as a BLOB, not as NULL.
        if (bytes.isEmpty())
            sqlite3_bind_zeroblob(AStmt, AIndex, 0);
        else
            sqlite3_bind_blob(AStmt, AIndex, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = AValue.toDateTime();
        if (!dt.isValid())
        {
            sqlite3_bind_null(AStmt, AIndex);
            return;
        }
        char buffer[32];
        const int length = FormatStoredDateTime(dt, buffer);
        sqlite3_bind_text(AStmt, AIndex, buffer, length, SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDate: {
        const QDate date = AValue.toDate();
        if (!date.isValid())
        {
            sqlite3_bind_null(AStmt, AIndex);
            return;
        }
        char buffer[32];
        // A date binds as midnight, in the same stored text form as a date-time.
        const int length = FormatStoredDateTime(QDateTime(date, QTime(0, 0), Qt::UTC), buffer);
        sqlite3_bind_text(AStmt, AIndex, buffer, length, SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QString text = AValue.toString();
        // Other types go through toString and bind as UTF-16; the byte length is the number of
        // units times two.
        sqlite3_bind_text16(AStmt, AIndex, text.constData(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
        return;
    }
    }
}

void ResultValue(sqlite3_context *AContext, const QVariant &AValue)
{
    // Follows BindValue's mapping, except that text is passed as UTF-16. Bool, Int, LongLong,
    // Double, QString, QByteArray and QDateTime are read straight from constData; other types fall
    // to the inner switch.
    if (!AValue.isValid())
    {
        sqlite3_result_null(AContext);
        return;
    }
    switch (AValue.typeId())
    {
    case QMetaType::Bool:
        sqlite3_result_int(AContext, *static_cast<const bool *>(AValue.constData()) ? -1 : 0);
        return;
    case QMetaType::Int:
        sqlite3_result_int(AContext, *static_cast<const int *>(AValue.constData()));
        return;
    case QMetaType::LongLong:
        sqlite3_result_int64(AContext, *static_cast<const qlonglong *>(AValue.constData()));
        return;
    case QMetaType::Double:
        sqlite3_result_double(AContext, *static_cast<const double *>(AValue.constData()));
        return;
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(AValue.constData());
        sqlite3_result_text16(AContext, text.constData(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray &bytes = *static_cast<const QByteArray *>(AValue.constData());
        if (bytes.isEmpty())
            sqlite3_result_zeroblob(AContext, 0);
        else
            sqlite3_result_blob(AContext, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime &dt = *static_cast<const QDateTime *>(AValue.constData());
        if (!dt.isValid())
        {
            sqlite3_result_null(AContext);
            return;
        }
        char buffer[32];
        const int length = FormatStoredDateTime(dt, buffer);
        sqlite3_result_text(AContext, buffer, length, SQLITE_TRANSIENT);
        return;
    }
    default:
        // Rarer numeric types convert through QVariant; anything else, QDate included, becomes its
        // toString text.
        switch (AValue.typeId())
        {
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            sqlite3_result_int(AContext, AValue.toInt());
            return;
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            sqlite3_result_int64(AContext, AValue.toLongLong());
            return;
        case QMetaType::Float:
            sqlite3_result_double(AContext, AValue.toDouble());
            return;
        default: {
            const QString text = AValue.toString();
            sqlite3_result_text16(AContext, text.constData(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
            return;
        }
        }
    }
}

const char *SkipBlanks(const char *AText)
{
    const char *p = AText;
    while (*p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == ';')
        {
            ++p;
            continue;
        }
        if (p[0] == '-' && p[1] == '-')
        {
            // The newline itself is left for the whitespace branch.
            while (*p && *p != '\n')
                ++p;
            continue;
        }
        if (p[0] == '/' && p[1] == '*')
        {
            p += 2;
            while (*p && !(p[0] == '*' && p[1] == '/'))
                ++p;
            if (*p)
                p += 2;
            continue;
        }
        break;
    }
    return p;
}

bool IsBlankTail(const char *ATail)
{
    // A null pointer counts as blank, as does a tail that holds only what SkipBlanks skips.
    return !ATail || !*SkipBlanks(ATail);
}

QString QuoteIdentifier(const QString &AName)
{
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    QString result = AName;
    result.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + result + QLatin1Char('"');
}
} // namespace kq_sqlite
