#pragma once

#include "platform/system/Method.h"
#include "platform/system/SysUtils.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <functional>

// General helpers: classes of static functions only.
//
// Text positions follow the library's convention: they count from 1, and 0 means "not found".

// Floating-point comparison. A tolerance of 0 means the default one: 1e-12 relative to the
// smaller magnitude, at least 1e-12 (1e-16 for extended precision).
class TMathUtils
{
public:
    static bool SameValue(double A, double B, double AEpsilon = 0);
    static bool IsGreater(double A, double B, double AEpsilon = 0);
    static bool IsGreaterOrEqual(double A, double B, double AEpsilon = 0);
    static bool IsLess(double A, double B, double AEpsilon = 0);
    static bool IsLessOrEqual(double A, double B, double AEpsilon = 0);
    static bool SameValueExtended(long double A, long double B, long double AEpsilon = 0);
    static bool IsLessExtended(long double A, long double B, long double AEpsilon = 0);
};

class TkqUtils
{
public:
    static QVariant IfThen(bool ACondition, const QVariant &ATrue, const QVariant &AFalse);
    // Same size and bytes; asserts that both are below 2 GB.
    static bool SameStreamContent(const QByteArray &A, const QByteArray &B);
    // Same receiver and member.
    template <class... Args> static bool SameMethod(const TMethod<Args...> &A, const TMethod<Args...> &B)
    {
        return A == B;
    }
    // Two dates compare as date-times (within a millisecond), two floating-point numbers within
    // the default tolerance, anything else by QVariant's own equality.
    static bool SameVariantValue(const QVariant &A, const QVariant &B);
    // Accepts the braced form "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" only.
    static bool TryStrToGUID(const QString &S, QUuid &AGUID);
    static bool StrInArray(const QString &S, const QStringList &AValues, bool AIgnoreCase);
    static QString BoolToYesNo(bool AValue);
    // True for "是", "真", "Yes", "True", "Y", "T" (any letter case) and any integer but 0.
    static bool TextToBool(const QString &S);
    // 0 gives "0"; otherwise two digits at least, with a trailing zero of a two-digit part dropped
    // (1 gives "01", 10 gives "1", 12 gives "12", 100 gives "100").
    static QString FormatVersionPart(int N);
    // "3.05.02 (Build 7)"; the release part is left out when it is 0: "3.1 (Build 120)".
    static QString FormatVersion(int AMajor, int AMinor, int ARelease, int ABuild);
};

class TStrUtils
{
public:
    // The smallest position of any of ASubs in S (0 when none) and, in AIndex, the index of that
    // substring in ASubs (-1 when none); on a tie the earlier substring wins.
    static int FirstPosOfAny(const QStringList &ASubs, const QString &S, int &AIndex);
    // Position of the last occurrence; overlapping occurrences count.
    static int LastPos(const QString &ASub, const QString &S);
    static int LastPosOfAny(const QStringList &ASubs, const QString &S);
    // Whether some character lies outside the codes 32 to 126.
    static bool ContainsNonAsciiChar(const QString &S);
    static QString JoinStrings(const QStringList &AList, const QString &ASeparator);
    static QString JoinIntegers(const QList<int> &AValues, const QString &ASeparator);
    static QString AppendFullStop(const QString &S);
    static QString GetFirstLine(const QString &S);
    // "1" to "9" for 1 to 9, the number itself from 10 on; asserts N > 0.
    static QString OrdinalToText(int N);
    // The parts between occurrences of ADelimiter, empty parts kept; the empty text gives one empty
    // part. With AMaxCount > 0 at most AMaxCount parts, the last holding the unsplit rest.
    static QStringList Split(const QString &S, const QString &ADelimiter, int AMaxCount = 0);
    // Cuts at the earliest occurrence of any delimiter; empty parts (the final rest included) are
    // kept only when AKeepEmpty.
    static QStringList SplitByAny(const QString &S, const QStringList &ADelimiters, bool AKeepEmpty, int AMaxCount = 0);
    // 0 lower case, 1 upper case, 2 first character upper and the rest lower; asserts the mode.
    static QString ChangeCase(const QString &S, int AMode);
    // The UTF-8 bytes of S as two upper-case hex digits each, low nibble first ("A" gives "14").
    static QString HexEncode(const QString &S);
    // The reverse of HexEncode; a text of odd length gives the empty string. Never fails: a digit
    // other than 0-9, A-F (or a-f) contributes the low four bits of its character code.
    static QString HexDecode(const QString &S);
    static QString HexEncodeBytes(const QByteArray &ABytes);
    static QByteArray HexDecodeBytes(const QString &S);
};

class TCharUtils
{
public:
    static bool IsDigit(QChar C);
    // ASCII letters only.
    static bool IsLetter(QChar C);
    static bool IsPrintableAscii(QChar C);
};

// The pending edit of the focused control is handed on to its field before a save. The widget
// library installs what does it (TUIUtils::CommitActiveControlEdit) when it is loaded; a program
// without widgets has no pending edit, and the call does nothing.
class TPendingEditUtils
{
public:
    static void CommitActiveEdit();
    static void SetActiveEditCommitter(std::function<void()> ACommitter);
};

// File attributes as FindFiles understands them. On Linux: read-only = the owner may not write,
// hidden = the name starts with a dot, directory and symbolic link as the file system says, and
// every entry that is no directory carries faArchive.
enum TkqFileAttr : int
{
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
    faSymLink = 0x40,
    faAnyFile = 0xFF
};

class TFileUtils
{
public:
    // Whether the file may be overwritten now: no other open file holds its lock (the program's
    // open data files hold an exclusive flock) and it can be opened for reading and writing. A
    // missing file counts as free when its folder exists and is writable; nothing is created.
    static bool CanOpenExclusively(const QString &AFileName);
    // The same, with the reason in AReason when the answer is false: the file is open in another
    // program ("文件 %1 正被其他程序打开，不能被覆盖。"), its folder is missing, or writing is not
    // permitted.
    static bool CanOpenExclusively(const QString &AFileName, QString &AReason);
    static QString ExtractFileNameNoExt(const QString &APath);
    // Full paths (AFolder with a trailing "/" plus the entry name) of the entries of AFolder that
    // match AMask (wildcards, letter case ignored) and whose attributes share a bit with AAttr:
    // faAnyFile gives every entry, faArchive every entry that is no directory.
    static QStringList FindFiles(const QString &AFolder, const QString &AMask, int AAttr);
    // The user's documents folder, created when missing.
    static QString GetMyDocumentsFolder();
    // Creates a new empty file with the prefix "KQT" in the temporary folder and returns its name;
    // the empty string when no file could be created.
    static QString GetTempFileName();
    // The temporary folder with a trailing "/".
    static QString GetTempPath();
    // Hidden means a name that starts with a dot on Linux: nothing to set; answers true when the
    // file exists.
    static bool SetFileHidden(const QString &AFileName, bool AHidden);
    // Read-only clears every write permission; writable gives the owner write permission back.
    // Other permissions are kept.
    static bool SetFileReadOnly(const QString &AFileName, bool AReadOnly);
};

// The null conventions of stored values: the null date is 3000000.0, the null integer MinInt.
class TDBUtils
{
public:
    static bool IsNullDate(TDateTime AValue);
    static bool IsNullTime(TDateTime AValue);
    static bool IsNullDateTime(TDateTime AValue);
    static bool IsNullInt(int AValue);
};

// Dates that respect the null date: it is a value of its own and never raises.
class TDateUtils
{
public:
    static bool IsNullDate(TDateTime AValue);
    static bool IsNullDateTime(TDateTime AValue);
    static TDateTime DateOf(TDateTime AValue);
    static TDateTime TimeOf(TDateTime AValue);
    static TDateTime CombineDateTime(TDateTime ADatePart, TDateTime ATimePart);
    // Both null, or both not null and on the same day / at the same time of day / within a millisecond.
    static bool SameDate(TDateTime A, TDateTime B);
    static bool SameTime(TDateTime A, TDateTime B);
    static bool SameDateTime(TDateTime A, TDateTime B);
    // A minus B in whole minutes, seconds and milliseconds of both ignored; 0 when either is null.
    static qint64 MinutesDiff(TDateTime A, TDateTime B);
    // The next half-hour mark after ANow (after the present time without an argument).
    static TDateTime NextHalfHour();
    static TDateTime NextHalfHour(TDateTime ANow);
    static TDateTime FirstDayOfMonth(int AYear, int AMonth);
    static TDateTime LastDayOfMonth(int AYear, int AMonth);
    static void DecodeDate(TDateTime ADate, int &AYear, int &AMonth, int &ADay);
    // In the program's locale (Chinese): "09:05" and "2024/3/5 09:05".
    static QString FormatTime(TDateTime AValue);
    static QString DateTimeToText(TDateTime AValue);
    // A date typed whole as year, month and day with "-", "/" or "." between them ("2027-03-01",
    // "2027/3/1", "27.3.1") or as eight digits ("20270301"): a two-digit year is the one of that ending
    // nearest to ACurrentYear (at most 49 years later). An invalid date for a text of another form or
    // a day the month does not have.
    static QDate ParseTypedDate(const QString &AText, int ACurrentYear);
};

// Weekdays are ISO numbers, 1 Monday to 7 Sunday; a weekday set is a byte with bit d for day d.
// First-week rules: 1 the week of 1 January, 2 the first full week, 3 the first week with at least
// four days in the new year, 0 the locale's rule.
class TCalendarUtils
{
public:
    // The program's locale, whatever the machine's.
    static QLocale Locale();
    static int DayOfTheWeek(TDateTime ADate);
    static bool IsDayInWeekdays(quint8 ADays, TDateTime ADate);
    static bool IsWorkday(quint8 AWorkdays, TDateTime ADate);
    static bool IsRestDay(quint8 ARestDays, TDateTime ADate);
    // The first day after the date part of ADate whose weekday is in ADays; the null date when
    // ADays is empty.
    static TDateTime NextDayInWeekdays(quint8 ADays, TDateTime ADate);
    static int CountWeekdays(quint8 ADays);
    static quint8 InvertWeekdays(quint8 ADays);
    // How many of the weekdays AFromDay to AToDay are in the set; 0 when AToDay < AFromDay.
    static int CountWeekdaysInRange(quint8 ADays, int AFromDay, int AToDay);
    static int NextWeekday(int ADay);
    // The day with weekday AWeekday in the week (starting at AFirstDayOfWeek) that holds ADate.
    static TDateTime GetWeekdayInWeek(int AWeekday, int AFirstDayOfWeek, TDateTime ADate);
    // The locale's long day name ("星期一").
    static QString GetDayName(int ADay);
    // The names of the days in the set, in the seven-day order from AFirstDay, joined with ", ".
    static QString WeekdaysToText(quint8 ADays, int AFirstDay);
    // 1 Y-M-D, 2 Y-D-M, 3 M-Y-D, 4 M-D-Y, 5 D-Y-M, 6 D-M-Y, after the locale's short date format.
    static int GetDateOrder();
    static int GetDateOrder(const QString &AShortDateFormat);
    // The locale's first-week rule: the Chinese locale counts from the week of 1 January (1).
    static int GetLocaleFirstWeekOfYear();
    // Asserts that ADate has no time of day. The days of January before week 1 belong to the last
    // week of the previous year; a December week that counts as the next year's first gives 1.
    static int WeekOfYear(int AFirstDayOfWeek, int ARule, TDateTime ADate);
    // 1 for 1 January; asserts that ADate has no time of day.
    static int DayOfYear(TDateTime ADate);
};

// Fonts stored as text: "\"宋体\", 9, [Bold|Italic]" and, with the colour, ", [clRed]" after it.
// Colours are written as the name of a standard colour (clRed) or as "#rrggbb".
class TFontUtils
{
public:
    static QString FontToText(const QFont &AFont, const QColor &AColor, bool AWithColor);
    static QString FontToText(const QFont &AFont);
    // "宋体, 9".
    static QString FontToShortText(const QFont &AFont);
    // Reads what FontToText wrote; parsing stops at the first error and keeps what was read until then.
    static void TextToFont(const QString &AText, QFont &AFont, QColor &AColor, bool AWithColor);
    static void TextToFont(const QString &AText, QFont &AFont);
    static QString ColorToText(const QColor &AColor);
    // A standard colour name, "#rrggbb" or "$00bbggrr"; an invalid QColor when the text is none.
    static QColor TextToColor(const QString &AText);
};

class QPainter;
class QRect;
class TOSUtils
{
public:
    // Kept for callers that choose a look by system version; every supported system qualifies.
    static bool IsWindowsXPOrLater();
};

class TGraphicsUtils
{
public:
    // ASteps bands from AFromColor to AToColor across the width (horizontal) or the height.
    static void DrawGradient(QPainter *ACanvas, const QColor &AFromColor, bool AHorizontal, const QRect &ARect,
                             int ASteps, const QColor &AToColor);
};

// Starting with the session: an XDG autostart entry named after the program file
// (~/.config/autostart/<name>.desktop) whose Exec line runs ACommand.
class TRegistryUtils
{
public:
    static bool IsAutoRunEnabled(const QString &ACommand);
    static void SetAutoRun(const QString &ACommand, bool AEnable);
    // The entry's file; ACommand is the program path, optionally followed by arguments.
    static QString AutoRunFileName(const QString &ACommand);
    // ACommand split into program and arguments (a quoted program path may hold blanks).
    static QStringList SplitCommand(const QString &ACommand);
    // One argument of a desktop entry's Exec line: quoted, with the characters that are special
    // inside the quotes (", `, $ and \) escaped, then escaped again as the entry's string value
    // (each backslash doubled); "%" is doubled because it introduces the launcher's field codes.
    static QString QuoteExecArgument(const QString &AArgument);
};
