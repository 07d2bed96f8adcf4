#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <exception>
#include <limits>

// The language-level basics every layer shares: the exception root, assertion errors, the
// date-time value used throughout the program, and the null conventions of stored values.

class Exception : public std::exception
{
public:
    explicit Exception(const QString &AMessage);
    ~Exception() override;
    QString Message() const
    {
        return FMessage;
    }
    void SetMessage(const QString &AMessage);
    const char *what() const noexcept override;

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Raised by KQ_ASSERT; names the unit (source file) and line.
class EAssertionFailed : public Exception
{
public:
    using Exception::Exception;
};

// A silent abort: the event loop's handler swallows it without a message box.
class EAbort : public Exception
{
public:
    using Exception::Exception;
};

// Errors raised by the data-set layer itself (missing field, wrong state, SQLite errors).
class EDatabaseError : public Exception
{
public:
    using Exception::Exception;
};

[[noreturn]] void RaiseAssertion(const char *AFile, int ALine, const char *ACondition);
[[noreturn]] void Abort();

#define KQ_ASSERT(cond)                                                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(cond))                                                                                                   \
            RaiseAssertion(__FILE__, __LINE__, #cond);                                                                 \
    } while (false)

// Days since 1899-12-30, the fraction being the time of day.
using TDateTime = double;

constexpr int MinInt = std::numeric_limits<int>::min();
// The stored "no date" value and the date edit's own null value.
constexpr TDateTime NullDateTime = 3000000.0;
constexpr TDateTime DateEditNullDate = -700000.0;

// Conversions between TDateTime and Qt's types. A QDateTime made here carries Qt::UTC only as a
// marker of a zone-less wall-clock time, so that no daylight-saving gap can shift it.
QDateTime DateTimeToQDateTime(TDateTime AValue);
TDateTime QDateTimeToDateTime(const QDateTime &AValue);
TDateTime QDateToDateTime(const QDate &AValue);
QDate DateTimeToQDate(TDateTime AValue);
TDateTime EncodeDate(int AYear, int AMonth, int ADay);
TDateTime EncodeTime(int AHour, int AMinute, int ASecond, int AMilliSecond = 0);
TDateTime NowDateTime();
// A QVariant holding a date or date-time (QDateTime, QDate) or a number, as TDateTime.
TDateTime VariantToDateTime(const QVariant &AValue);
// Whether the variant holds a date-time value (as opposed to a number or a text).
bool VariantIsDateTime(const QVariant &AValue);
// The variant form in which date-time values travel (a QDateTime as described above).
QVariant DateTimeToVariant(TDateTime AValue);
