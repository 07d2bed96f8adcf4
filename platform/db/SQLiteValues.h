#pragma once

#include "platform/db/DataSet.h"

#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QDateTime>
#include <QVariant>

// Conversions between the data-set layer's values and SQLite's, shared by the database, the data
// sets and the filter evaluator. Private to platform/db.
namespace kq_sqlite
{
// The parts of a stored date-time text.
struct TDateParts
{
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MSec = 0;
};

// Reads 'YYYY-MM-DD', optionally followed by ' HH:MM', ':SS' and '.fff' (a 'T' may stand for the
// blank). Months and days may have one digit. Returns false for anything else.
bool ParseDateParts(const char *AText, int ALength, TDateParts &AParts);
bool ParseDateParts(const QString &AText, TDateParts &AParts);
// A valid date-time (the Qt::UTC marker of SysUtils.h) from the parts, or an invalid one.
QDateTime DateTimeFromParts(const TDateParts &AParts);

// The stored text form 'YYYY-MM-DD HH:MM:SS' of a wall-clock time, rounded to the second; writes
// into ABuffer (at least 32 bytes) and returns the length.
int FormatStoredDateTime(const QDateTime &AValue, char *ABuffer);
QString StoredDateTimeText(const QDateTime &AValue);
// The same date-time rounded to the second, as a Qt::UTC wall-clock value.
QDateTime RoundToSecond(const QDateTime &AValue);

// Field values.
bool IsTextType(TFieldType AType);
bool IsIntegerType(TFieldType AType);
// Converts AValue to the in-memory type of AType; Null stays Null. AOk is false when it cannot.
QVariant ConvertToFieldType(const QVariant &AValue, TFieldType AType, bool &AOk);
// The field type that a value of SQLite's own storage class gives an expression column.
TFieldType FieldTypeOfStorageClass(int AStorageClass);

// Reading a result column into a value of the field's type; a text of a text field goes into
// ATexts when given.
QVariant ReadColumn(sqlite3_stmt *AStmt, int AColumn, TFieldType AType, TTextBlocks *ATexts = nullptr);

// Binding a value (of a field's type or any variant) as a parameter; booleans bind as -1 and 0,
// date-times as their stored text.
void BindValue(sqlite3_stmt *AStmt, int AIndex, const QVariant &AValue);
// The same as the result of an SQL function or a virtual-table column.
void ResultValue(sqlite3_context *AContext, const QVariant &AValue);

// The first character of a statement text after blanks, semicolons and comments (its end when
// there is nothing else).
const char *SkipBlanks(const char *AText);
// Whether the rest of a statement text holds nothing but blanks, semicolons and comments.
bool IsBlankTail(const char *ATail);

// A double-quoted SQL identifier.
QString QuoteIdentifier(const QString &AName);
} // namespace kq_sqlite
