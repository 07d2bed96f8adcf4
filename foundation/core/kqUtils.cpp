/*
 * Provides mostly static helpers grouped by topic: tolerant floating-point comparison, string
 * searching, splitting and hex encoding, file checks and listings, arithmetic on TDateTime day
 * counts, weekday bit sets and week numbering, text forms of fonts and colours, gradient painting,
 * and per-user autostart entries. Date and calendar routines go through DateTimeToQDate and
 * DateTimeToQDateTime, so every date part is taken after rounding to the millisecond. Null dates
 * are tested through TDBUtils everywhere, and two nulls compare equal. TextToFont and TextToColor
 * parse the forms that FontToText and ColorToText write. The only state kept between calls is the
 * one active-edit committer slot, which SetActiveEditCommitter fills and CommitActiveEdit runs.
 */
#include "foundation/core/kqUtils.h"

#include "foundation/core/kqMessages.h"
#include "foundation/core/kqVersionInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
// Relative tolerance for SameValue, and also its lower bound, so values near zero are compared
// with an absolute 1e-12.
constexpr double DoubleResolution = 1e-12;
constexpr long double ExtendedResolution = 1e-16L;
// One millisecond as a fraction of a day; TDateTime counts days, as TimeOf's division by 86400000
// shows.
constexpr double OneMillisecond = 1.0 / 86400000.0;
constexpr int MSecsPerMinute = 60000;
} // namespace

// ---------------------------------------------------------------------------------------------
// TMathUtils

bool TMathUtils::SameValue(double A, double B, double AEpsilon)
{
    // A zero epsilon means "choose one": the smaller magnitude times 1e-12, but never below 1e-12.
    // For 1e6 and 1e6 + 1e-7 the tolerance is 1e-6, so the two count as the same value.
    if (AEpsilon == 0)
        AEpsilon = std::max(std::min(std::fabs(A), std::fabs(B)) * DoubleResolution, DoubleResolution);
    return std::fabs(A - B) <= AEpsilon;
}

bool TMathUtils::IsGreater(double A, double B, double AEpsilon)
{
    // Values within the tolerance count as equal, so IsGreater and IsLess are false for them while
    // the OrEqual forms are true.
    return !SameValue(A, B, AEpsilon) && A > B;
}

bool TMathUtils::IsGreaterOrEqual(double A, double B, double AEpsilon)
{
    return SameValue(A, B, AEpsilon) || A > B;
}

bool TMathUtils::IsLess(double A, double B, double AEpsilon)
{
    return !SameValue(A, B, AEpsilon) && A < B;
}

bool TMathUtils::IsLessOrEqual(double A, double B, double AEpsilon)
{
    return SameValue(A, B, AEpsilon) || A < B;
}

bool TMathUtils::SameValueExtended(long double A, long double B, long double AEpsilon)
{
    // Same rule as SameValue, with the finer 1e-16 resolution for long double.
    if (AEpsilon == 0)
        AEpsilon = std::max(std::min(std::fabs(A), std::fabs(B)) * ExtendedResolution, ExtendedResolution);
    return std::fabs(A - B) <= AEpsilon;
}

bool TMathUtils::IsLessExtended(long double A, long double B, long double AEpsilon)
{
    return !SameValueExtended(A, B, AEpsilon) && A < B;
}

// ---------------------------------------------------------------------------------------------
// TkqUtils

QVariant TkqUtils::IfThen(bool ACondition, const QVariant &ATrue, const QVariant &AFalse)
{
    return ACondition ? ATrue : AFalse;
}

bool TkqUtils::SameStreamContent(const QByteArray &A, const QByteArray &B)
{
    constexpr qint64 TwoGB = qint64(1) << 31;
    // Both buffers must be smaller than 2 GB.
    KQ_ASSERT(A.size() < TwoGB && B.size() < TwoGB);
    return A.size() == B.size() && (A.isEmpty() || A == B);
}

bool TkqUtils::SameVariantValue(const QVariant &A, const QVariant &B)
{
    // Two date-times are compared with SameDateTime: they match within one millisecond, and two
    // null dates match each other.
    if (VariantIsDateTime(A) && VariantIsDateTime(B))
        return TDateUtils::SameDateTime(VariantToDateTime(A), VariantToDateTime(B));
    const auto isFloat = [](const QVariant &V) {
        const int type = V.metaType().id();
        return type == QMetaType::Double || type == QMetaType::Float;
    };
    // Both values must be double or float for the tolerant test; a mixed pair such as an int and a
    // double falls through to QVariant's own equality.
    if (isFloat(A) && isFloat(B))
        return TMathUtils::SameValue(A.toDouble(), B.toDouble());
    return A == B;
}

bool TkqUtils::TryStrToGUID(const QString &S, QUuid &AGUID)
{
    // Only the braced 8-4-4-4-12 hex form passes; text without braces returns false and leaves
    // AGUID untouched.
    static const QRegularExpression guidText(
        QStringLiteral("^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    if (!guidText.match(S).hasMatch())
        return false;
    AGUID = QUuid::fromString(S);
    return true;
}

bool TkqUtils::StrInArray(const QString &S, const QStringList &AValues, bool AIgnoreCase)
{
    return AValues.contains(S, AIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QString TkqUtils::BoolToYesNo(bool AValue)
{
    return AValue ? SkqYes() : SkqNo();
}

bool TkqUtils::TextToBool(const QString &S)
{
    // Matched without regard to letter case but without trimming, so " Yes" is not found here and
    // falls through to the number test.
    const QStringList trueTexts{
        SkqYes(), SkqTrue(), QStringLiteral("Yes"), QStringLiteral("True"), QStringLiteral("Y"), QStringLiteral("T")};
    if (StrInArray(S, trueTexts, true))
        return true;
    bool isNumber = false;
    // Any text that parses as a nonzero integer counts as true: "2" gives true, while "0" and
    // "abc" give false.
    const int value = S.trimmed().toInt(&isNumber);
    return isNumber && value != 0;
}

QString TkqUtils::FormatVersionPart(int N)
{
    if (N == 0)
        return QStringLiteral("0");
    // Pads to at least two digits, then drops a trailing zero of a two-digit result: 5 gives "05",
    // 10 gives "1", 50 gives "5", 12 stays "12".
    QString part = QString::asprintf("%.2d", N);
    if (part.length() == 2 && part[1] == QLatin1Char('0'))
        part.truncate(1);
    return part;
}

QString TkqUtils::FormatVersion(int AMajor, int AMinor, int ARelease, int ABuild)
{
    // The release part is shown only when nonzero: (2, 10, 0, 345) gives "2.1 (Build 345)" and (2,
    // 5, 3, 12) gives "2.05.03 (Build 12)".
    if (ARelease == 0)
        return QStringLiteral("%1.%2 (Build %3)").arg(AMajor).arg(FormatVersionPart(AMinor)).arg(ABuild);
    return QStringLiteral("%1.%2.%3 (Build %4)")
        .arg(AMajor)
        .arg(FormatVersionPart(AMinor), FormatVersionPart(ARelease))
        .arg(ABuild);
}

// ---------------------------------------------------------------------------------------------
// TStrUtils

int TStrUtils::FirstPosOfAny(const QStringList &ASubs, const QString &S, int &AIndex)
{
    // Returns the 1-based position of the earliest match of any of ASubs in S, or 0 when none
    // matches; AIndex receives the index of that entry, or -1.
    AIndex = -1;
    qsizetype best = -1;
    for (int i = 0; i < ASubs.size(); ++i)
    {
        // Empty entries are skipped, since an empty string would match at position 0 and hide
        // every real match.
        if (ASubs[i].isEmpty())
            continue;
        const qsizetype found = S.indexOf(ASubs[i]);
        // On a tie the earlier entry in ASubs wins, because only a strictly smaller position
        // replaces the best. For ASubs {"b", "a"} and S "cab" the result is 2 with AIndex 1.
        if (found >= 0 && (best < 0 || found < best))
        {
            best = found;
            AIndex = i;
        }
    }
    return static_cast<int>(best + 1);
}

int TStrUtils::LastPos(const QString &ASub, const QString &S)
{
    if (ASub.isEmpty())
        return 0;
    // 1-based position of the last match; lastIndexOf gives -1 when nothing is found, so the
    // result is then 0.
    return static_cast<int>(S.lastIndexOf(ASub) + 1);
}

int TStrUtils::LastPosOfAny(const QStringList &ASubs, const QString &S)
{
    int result = 0;
    // The greatest of the last positions, so 0 only when no entry occurs in S.
    for (const QString &sub : ASubs)
        result = std::max(result, LastPos(sub, S));
    return result;
}

bool TStrUtils::ContainsNonAsciiChar(const QString &S)
{
    // Any character outside codes 32 to 126 counts, so a tab or line break makes the result true,
    // as well as any non-ASCII letter.
    return std::any_of(S.begin(), S.end(), [](QChar C) { return !TCharUtils::IsPrintableAscii(C); });
}

QString TStrUtils::JoinStrings(const QStringList &AList, const QString &ASeparator)
{
    return AList.join(ASeparator);
}

QString TStrUtils::JoinIntegers(const QList<int> &AValues, const QString &ASeparator)
{
    QStringList texts;
    texts.reserve(AValues.size());
    for (int value : AValues)
        texts.append(QString::number(value));
    return texts.join(ASeparator);
}

QString TStrUtils::AppendFullStop(const QString &S)
{
    return SkqFullStopFormat().arg(S);
}

QString TStrUtils::GetFirstLine(const QString &S)
{
    // Stops at the first CR or LF, so a CRLF text loses its whole line ending.
    for (qsizetype i = 0; i < S.size(); ++i)
        if (S[i] == QLatin1Char('\r') || S[i] == QLatin1Char('\n'))
            return S.left(i);
    return S;
}

QString TStrUtils::OrdinalToText(int N)
{
    // N must be positive. 1 to 9 have texts of their own; larger numbers go through the general
    // format.
    KQ_ASSERT(N > 0);
    switch (N)
    {
    case 1:
        return SkqOrdinal1();
    case 2:
        return SkqOrdinal2();
    case 3:
        return SkqOrdinal3();
    case 4:
        return SkqOrdinal4();
    case 5:
        return SkqOrdinal5();
    case 6:
        return SkqOrdinal6();
    case 7:
        return SkqOrdinal7();
    case 8:
        return SkqOrdinal8();
    case 9:
        return SkqOrdinal9();
    default:
        return SkqOrdinalNumber().arg(N);
    }
}

QStringList TStrUtils::Split(const QString &S, const QString &ADelimiter, int AMaxCount)
{
    // With an empty delimiter the whole text is the only part.
    if (ADelimiter.isEmpty())
        return {S};
    QStringList parts;
    qsizetype start = 0;
    // AMaxCount of 0 or less means no limit. Otherwise at most AMaxCount parts are made, the last
    // one keeping the rest with its delimiters: "a,b,c" with limit 2 gives {"a", "b,c"}, and limit
    // 1 gives {S}.
    while (AMaxCount <= 0 || parts.size() < AMaxCount - 1)
    {
        const qsizetype found = S.indexOf(ADelimiter, start);
        if (found < 0)
            break;
        parts.append(S.mid(start, found - start));
        start = found + ADelimiter.size();
    }
    // The rest is always appended, so an empty S gives one empty part and a trailing delimiter
    // gives a trailing empty part.
    parts.append(S.mid(start));
    return parts;
}

QStringList TStrUtils::SplitByAny(const QString &S, const QStringList &ADelimiters, bool AKeepEmpty, int AMaxCount)
{
    QStringList parts;
    QString rest = S;
    // Dropped empty parts are not counted towards AMaxCount, because the limit is checked against
    // the parts actually kept. "a;;b" with ";" and AKeepEmpty false gives {"a", "b"}.
    while (AMaxCount <= 0 || parts.size() < AMaxCount - 1)
    {
        int index = -1;
        const int pos = FirstPosOfAny(ADelimiters, rest, index);
        // Position 0 means no delimiter is left in the rest; when it is positive, FirstPosOfAny
        // has also set index to a valid entry.
        if (pos == 0)
            break;
        const QString part = rest.left(pos - 1);
        if (AKeepEmpty || !part.isEmpty())
            parts.append(part);
        // Skips the delimiter that actually matched, so delimiters of different lengths can be
        // mixed.
        rest = rest.mid(pos - 1 + ADelimiters[index].size());
    }
    if (AKeepEmpty || !rest.isEmpty())
        parts.append(rest);
    return parts;
}

QString TStrUtils::ChangeCase(const QString &S, int AMode)
{
    switch (AMode)
    {
    case 0:
        return S.toLower();
    case 1:
        return S.toUpper();
    case 2:
        // Mode 2 capitalises: the first character upper case, all the rest lower case, so "hELLO"
        // becomes "Hello".
        return S.left(1).toUpper() + S.mid(1).toLower();
    default:
        KQ_ASSERT(AMode >= 0 && AMode <= 2);
        return QString();
    }
}

QString TStrUtils::HexEncodeBytes(const QByteArray &ABytes)
{
    static const char Digits[] = "0123456789ABCDEF";
    QString result;
    result.reserve(ABytes.size() * 2);
    for (char c : ABytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Each byte is written low nibble first: 0x3A becomes "A3". HexDecodeBytes reads pairs in
        // the same order, so the two round-trip.
        result.append(QLatin1Char(Digits[byte & 0x0F]));
        result.append(QLatin1Char(Digits[byte >> 4]));
    }
    return result;
}

QByteArray TStrUtils::HexDecodeBytes(const QString &S)
{
    // Text of odd length decodes to an empty array.
    if (S.size() % 2 != 0)
        return QByteArray();
    const auto nibble = [](QChar C) -> int {
        const char16_t u = C.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        // A character that is not a hex digit yields the low four bits of its code, so 'G' (0x47)
        // reads as 7.
        return u & 0x0F;
    };
    QByteArray result;
    result.reserve(S.size() / 2);
    for (qsizetype i = 0; i < S.size(); i += 2)
        result.append(static_cast<char>(nibble(S[i]) | (nibble(S[i + 1]) << 4)));
    return result;
}

QString TStrUtils::HexEncode(const QString &S)
{
    // The text is hex-encoded as its UTF-8 bytes, and HexDecode reads those bytes back as UTF-8.
    return HexEncodeBytes(S.toUtf8());
}

QString TStrUtils::HexDecode(const QString &S)
{
    return QString::fromUtf8(HexDecodeBytes(S));
}

// ---------------------------------------------------------------------------------------------
// TCharUtils

bool TCharUtils::IsDigit(QChar C)
{
    return C.unicode() >= u'0' && C.unicode() <= u'9';
}

bool TCharUtils::IsLetter(QChar C)
{
    const char16_t u = C.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool TCharUtils::IsPrintableAscii(QChar C)
{
    // Space (32) up to tilde (126); control characters and all non-ASCII characters are excluded.
    return C.unicode() >= 32 && C.unicode() <= 126;
}

// ---------------------------------------------------------------------------------------------
// TPendingEditUtils

namespace
{
std::function<void()> &ActiveEditCommitter()
{
    // One process-wide slot, created on first use and shared by both TPendingEditUtils methods.
    static std::function<void()> committer;
    return committer;
}
} // namespace

void TPendingEditUtils::CommitActiveEdit()
{
    // Nothing happens when no committer is set or when it holds an empty function.
    if (const std::function<void()> &committer = ActiveEditCommitter())
        committer();
}

void TPendingEditUtils::SetActiveEditCommitter(std::function<void()> ACommitter)
{
    // Replaces any previous committer; passing an empty function clears the slot.
    ActiveEditCommitter() = std::move(ACommitter);
}

// ---------------------------------------------------------------------------------------------
// TFileUtils

bool TFileUtils::CanOpenExclusively(const QString &AFileName)
{
    QString reason;
    return CanOpenExclusively(AFileName, reason);
}

bool TFileUtils::CanOpenExclusively(const QString &AFileName, QString &AReason)
{
    AReason.clear();
    // Each failure path sets AReason to a message naming the file or folder; on success AReason
    // stays empty.
    if (AFileName.isEmpty())
    {
        AReason = QStringLiteral("文件名为空。");
        return false;
    }
    const QFileInfo info(AFileName);
    // Nothing is created or opened for a missing file: it counts as free when its folder exists
    // and can be written to and entered.
    if (!info.exists())
    {
        // Asking must leave no trace: a missing file is free when it could be made there.
        const QFileInfo folder(info.absolutePath());
        if (!folder.isDir())
        {
            AReason = QStringLiteral("文件夹 %1 不存在。").arg(QDir::toNativeSeparators(info.absolutePath()));
            return false;
        }
        // Creating a file needs both write and search permission on the folder, hence W_OK | X_OK.
        if (::access(QFile::encodeName(folder.absoluteFilePath()).constData(), W_OK | X_OK) != 0)
        {
            AReason =
                QStringLiteral("没有在文件夹 %1 中创建文件的权限。").arg(QDir::toNativeSeparators(info.absolutePath()));
            return false;
        }
        return true;
    }
    // Opened for reading and writing to test write access. O_NONBLOCK keeps the open from waiting
    // on a FIFO, O_NOCTTY keeps a terminal device from becoming the controlling terminal, and
    // O_CLOEXEC keeps the descriptor from leaking into child processes.
    const int fd = ::open(QFile::encodeName(AFileName).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
    {
        const int error = errno;
        // Permission errors and a read-only file system get the plain permission message; every
        // other error is reported with the system's own text.
        if (error == EACCES || error == EPERM || error == EROFS)
            AReason = QStringLiteral("没有写入文件 %1 的权限。").arg(QDir::toNativeSeparators(AFileName));
        else
            AReason = QStringLiteral("不能打开文件 %1：%2")
                          .arg(QDir::toNativeSeparators(AFileName), QString::fromLocal8Bit(::strerror(error)));
        return false;
    }
    // A lock held through any other open file description, in this process or another, makes
    // this one fail; ours goes away with the descriptor.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    if (!free)
        AReason = QStringLiteral("文件 %1 正被其他程序打开，不能被覆盖。").arg(QDir::toNativeSeparators(AFileName));
    return free;
}

QString TFileUtils::ExtractFileNameNoExt(const QString &APath)
{
    return QFileInfo(APath).completeBaseName();
}

QStringList TFileUtils::FindFiles(const QString &AFolder, const QString &AMask, int AAttr)
{
    QString folder = AFolder;
    // The folder is given a trailing slash, so each returned path is simply folder plus file name.
    if (!folder.endsWith(QLatin1Char('/')))
        folder.append(QLatin1Char('/'));
    const QDir dir(folder);
    // Hidden and system entries are listed too, sorted by name; "." and ".." are left out.
    const QFileInfoList entries = dir.entryInfoList(
        QStringList{AMask}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QStringList result;
    for (const QFileInfo &entry : entries)
    {
        int attr = 0;
        if (entry.isDir())
            attr |= faDirectory;
        else
            attr |= faArchive; // the bit ordinary files carry, so that faAnyFile finds them
        if (entry.isSymLink())
            attr |= faSymLink;
        // A name beginning with a dot counts as hidden, as on Unix.
        if (entry.fileName().startsWith(QLatin1Char('.')))
            attr |= faHidden;
        if (!entry.permission(QFileDevice::WriteOwner))
            attr |= faReadOnly;
        // An entry is returned when any of its attribute bits is among AAttr, not only when all of
        // them are.
        if ((attr & AAttr) != 0)
            result.append(folder + entry.fileName());
    }
    return result;
}

QString TFileUtils::GetMyDocumentsFolder()
{
    // The folder is created when it does not yet exist; an empty result means the platform gives
    // no documents location.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

QString TFileUtils::GetTempFileName()
{
    // QTemporaryFile replaces the six X's with unique characters and creates the file.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/KQTXXXXXX.tmp"));
    // The file must outlive this object so the caller gets a name that already exists on disk; the
    // caller removes it.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const QString name = file.fileName();
    file.close();
    return name;
}

QString TFileUtils::GetTempPath()
{
    QString path = QDir::tempPath();
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));
    return path;
}

bool TFileUtils::SetFileHidden(const QString &AFileName, bool AHidden)
{
    return QFileInfo::exists(AFileName);
}

bool TFileUtils::SetFileReadOnly(const QString &AFileName, bool AReadOnly)
{
    if (!QFileInfo::exists(AFileName))
        return false;
    QFileDevice::Permissions permissions = QFile::permissions(AFileName);
    // Making a file read-only clears every write bit; making it writable again sets only the owner
    // and user write bits.
    if (AReadOnly)
        permissions &=
            ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther);
    else
        permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    return QFile::setPermissions(AFileName, permissions);
}

// ---------------------------------------------------------------------------------------------
// TDBUtils

bool TDBUtils::IsNullDate(TDateTime AValue)
{
    // A date is null when it equals NullDateTime within SameValue's tolerance.
    return TMathUtils::SameValue(AValue, NullDateTime);
}

bool TDBUtils::IsNullTime(TDateTime AValue)
{
    // Times and date-times use the same null test as dates.
    return IsNullDate(AValue);
}

bool TDBUtils::IsNullDateTime(TDateTime AValue)
{
    return IsNullDate(AValue);
}

bool TDBUtils::IsNullInt(int AValue)
{
    // MinInt marks a missing integer value.
    return AValue == MinInt;
}

// ---------------------------------------------------------------------------------------------
// TDateUtils
//
// Date and time parts are taken after rounding to the millisecond (DateTimeToQDateTime), so a
// value a hair below midnight counts as the next day, as everywhere else in the program.

bool TDateUtils::IsNullDate(TDateTime AValue)
{
    return TDBUtils::IsNullDate(AValue);
}

bool TDateUtils::IsNullDateTime(TDateTime AValue)
{
    return TDBUtils::IsNullDateTime(AValue);
}

TDateTime TDateUtils::DateOf(TDateTime AValue)
{
    // Round trip through QDate drops the time of day after millisecond rounding, so a value a hair
    // below midnight gives the following day.
    return QDateToDateTime(DateTimeToQDate(AValue));
}

TDateTime TDateUtils::TimeOf(TDateTime AValue)
{
    // Fraction of the day from the rounded time: 0.75 gives 18:00, which gives back 0.75.
    return DateTimeToQDateTime(AValue).time().msecsSinceStartOfDay() / 86400000.0;
}

TDateTime TDateUtils::CombineDateTime(TDateTime ADatePart, TDateTime ATimePart)
{
    const TDateTime date = DateOf(ADatePart);
    const TDateTime time = TimeOf(ATimePart);
    // Before the base date the fraction still counts forward from the day's start.
    return date >= 0 ? date + time : date - time;
}

bool TDateUtils::SameDate(TDateTime A, TDateTime B)
{
    const bool nullA = IsNullDate(A);
    const bool nullB = IsNullDate(B);
    // Two nulls are the same date; a null and a real date never are.
    if (nullA || nullB)
        return nullA && nullB;
    return DateTimeToQDate(A) == DateTimeToQDate(B);
}

bool TDateUtils::SameTime(TDateTime A, TDateTime B)
{
    const bool nullA = IsNullDate(A);
    const bool nullB = IsNullDate(B);
    if (nullA || nullB)
        return nullA && nullB;
    return DateTimeToQDateTime(A).time() == DateTimeToQDateTime(B).time();
}

bool TDateUtils::SameDateTime(TDateTime A, TDateTime B)
{
    const bool nullA = IsNullDate(A);
    const bool nullB = IsNullDate(B);
    if (nullA || nullB)
        return nullA && nullB;
    // Values less than one millisecond apart count as the same date-time.
    return std::fabs(A - B) < OneMillisecond;
}

qint64 TDateUtils::MinutesDiff(TDateTime A, TDateTime B)
{
    if (IsNullDate(A) || IsNullDate(B))
        return 0;
    // Each value is cut to its whole minute before subtracting, so 10:05:59 minus 10:04:01 gives
    // 1, not 2.
    const auto toMinute = [](TDateTime AValue) {
        const QDateTime dt = DateTimeToQDateTime(AValue);
        // Built in UTC so that no daylight-saving shift enters the difference.
        return QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute()), Qt::UTC);
    };
    // Positive when A is later than B; 0 when either is null.
    return toMinute(B).msecsTo(toMinute(A)) / MSecsPerMinute;
}

TDateTime TDateUtils::NextHalfHour()
{
    return NextHalfHour(NowDateTime());
}

TDateTime TDateUtils::NextHalfHour(TDateTime ANow)
{
    const QDateTime now = DateTimeToQDateTime(ANow);
    const int hour = now.time().hour();
    // Before minute 30 the result is half past the same hour: 10:00 and 10:29:59 both give 10:30,
    // while 10:30 gives 11:00.
    if (now.time().minute() < 30)
        return QDateTimeToDateTime(QDateTime(now.date(), QTime(hour, 30), Qt::UTC));
    // addSecs carries into the next day, so 23:45 gives 00:00 of the following date.
    return QDateTimeToDateTime(QDateTime(now.date(), QTime(hour, 0), Qt::UTC).addSecs(3600));
}

TDateTime TDateUtils::FirstDayOfMonth(int AYear, int AMonth)
{
    return EncodeDate(AYear, AMonth, 1);
}

TDateTime TDateUtils::LastDayOfMonth(int AYear, int AMonth)
{
    // daysInMonth takes leap years into account: February 2024 ends on day 29.
    return EncodeDate(AYear, AMonth, QDate(AYear, AMonth, 1).daysInMonth());
}

void TDateUtils::DecodeDate(TDateTime ADate, int &AYear, int &AMonth, int &ADay)
{
    DateTimeToQDate(ADate).getDate(&AYear, &AMonth, &ADay);
}

QString TDateUtils::FormatTime(TDateTime AValue)
{
    // Uses the program's fixed Chinese (China) locale, not the system one.
    return TCalendarUtils::Locale().toString(DateTimeToQDateTime(AValue).time(), QLocale::ShortFormat);
}

QString TDateUtils::DateTimeToText(TDateTime AValue)
{
    const QDateTime value = DateTimeToQDateTime(AValue);
    const QLocale locale = TCalendarUtils::Locale();
    return locale.toString(value.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(value.time(), QLocale::ShortFormat);
}

QDate TDateUtils::ParseTypedDate(const QString &AText, int ACurrentYear)
{
    static const QRegularExpression Form(
        QStringLiteral("^\\s*([0-9]{4}|[0-9]{2})([-/.])([0-9]{1,2})\\2([0-9]{1,2})\\s*$"));
    // Eight digits, as the year, month and day typed one after another without a separator.
    static const QRegularExpression Digits(QStringLiteral("^\\s*([0-9]{4})([0-9]{2})([0-9]{2})\\s*$"));
    // An eight-digit run is tried first and read as year, month, day: "20240315" gives 15 March
    // 2024.
    const QRegularExpressionMatch digits = Digits.match(AText);
    if (digits.hasMatch())
        return QDate(digits.captured(1).toInt(), digits.captured(2).toInt(), digits.captured(3).toInt());
    const QRegularExpressionMatch match = Form.match(AText);
    if (!match.hasMatch())
        return QDate();
    int year = match.captured(1).toInt();
    // Only year-month-day order is read, and the second separator must repeat the first (the \2
    // back-reference), so "2024-03/15" is rejected.
    if (match.capturedLength(1) == 2)
    {
        // A two-digit year is placed in the window from ACurrentYear - 50 to ACurrentYear + 49.
        // With 2024, "75" first becomes 2075, which is past 2073, so it turns into 1975; "30"
        // stays 2030.
        year += ACurrentYear - ACurrentYear % 100;
        if (year > ACurrentYear + 49)
            year -= 100;
        else if (year < ACurrentYear - 50)
            year += 100;
    }
    // QDate takes 31 February as invalid, never as a day of March.
    return QDate(year, match.captured(3).toInt(), match.captured(4).toInt());
}

// ---------------------------------------------------------------------------------------------
// TCalendarUtils

namespace
{
// Monday is bit 1 and Sunday bit 7, as QDate::dayOfWeek numbers them; bit 0 is never a weekday.
constexpr quint8 AllWeekdays = 0xFE; // bits 1 to 7

bool HasTimeOfDay(TDateTime ADate)
{
    // True when the rounded value has any time of day.
    return DateTimeToQDateTime(ADate).time().msecsSinceStartOfDay() != 0;
}
} // namespace

QLocale TCalendarUtils::Locale()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}

int TCalendarUtils::DayOfTheWeek(TDateTime ADate)
{
    return DateTimeToQDate(ADate).dayOfWeek();
}

bool TCalendarUtils::IsDayInWeekdays(quint8 ADays, TDateTime ADate)
{
    // Tests the bit whose number is the date's weekday.
    return (ADays & (1u << DayOfTheWeek(ADate))) != 0;
}

bool TCalendarUtils::IsWorkday(quint8 AWorkdays, TDateTime ADate)
{
    return IsDayInWeekdays(AWorkdays, ADate);
}

bool TCalendarUtils::IsRestDay(quint8 ARestDays, TDateTime ADate)
{
    return IsDayInWeekdays(ARestDays, ADate);
}

TDateTime TCalendarUtils::NextDayInWeekdays(quint8 ADays, TDateTime ADate)
{
    // An empty set, or one with only bit 0, would make the search below loop forever, so it gives
    // NullDateTime instead.
    if ((ADays & AllWeekdays) == 0)
        return NullDateTime;
    // The search starts on the following day, so the result is always after ADate's own day even
    // when that day is in the set.
    TDateTime day = TDateUtils::DateOf(ADate) + 1;
    while (!IsDayInWeekdays(ADays, day))
        day += 1;
    return day;
}

int TCalendarUtils::CountWeekdays(quint8 ADays)
{
    // Bit 0 is masked off, so only real weekdays are counted.
    return std::popcount(static_cast<unsigned>(ADays & AllWeekdays));
}

quint8 TCalendarUtils::InvertWeekdays(quint8 ADays)
{
    // Complements within bits 1 to 7 only, keeping bit 0 clear.
    return static_cast<quint8>(~ADays & AllWeekdays);
}

int TCalendarUtils::CountWeekdaysInRange(quint8 ADays, int AFromDay, int AToDay)
{
    int count = 0;
    // The range is clamped to 1..7; when AFromDay is greater than AToDay the count is 0.
    for (int day = std::max(AFromDay, 1); day <= std::min(AToDay, 7); ++day)
        if ((ADays & (1u << day)) != 0)
            ++count;
    return count;
}

int TCalendarUtils::NextWeekday(int ADay)
{
    // Wraps from 7 (Sunday) to 1 (Monday); 3 gives 4.
    return ADay % 7 + 1;
}

TDateTime TCalendarUtils::GetWeekdayInWeek(int AWeekday, int AFirstDayOfWeek, TDateTime ADate)
{
    KQ_ASSERT(AWeekday >= 1 && AWeekday <= 7 && AFirstDayOfWeek >= 1 && AFirstDayOfWeek <= 7);
    // When ADate already falls on that weekday it is returned unchanged, time of day included; the
    // steps below also keep it, since they move by whole days.
    if (DayOfTheWeek(ADate) == AWeekday)
        return ADate;
    // Back towards the week's first day: the weekday is found on the way when it lies earlier in the week.
    TDateTime day = ADate;
    for (;;)
    {
        const int weekday = DayOfTheWeek(day);
        if (weekday == AWeekday)
            return day;
        if (weekday == AFirstDayOfWeek)
            break;
        day -= 1;
    }
    // Not found before the week's first day, so the weekday lies later in the week. With Monday
    // first and ADate a Wednesday, Tuesday is found one step back, while Friday is found on the
    // second step forward after going back to Monday.
    day = ADate + 1;
    while (DayOfTheWeek(day) != AWeekday)
        day += 1;
    return day;
}

QString TCalendarUtils::GetDayName(int ADay)
{
    KQ_ASSERT(ADay >= 1 && ADay <= 7);
    return Locale().dayName(ADay, QLocale::LongFormat);
}

QString TCalendarUtils::WeekdaysToText(quint8 ADays, int AFirstDay)
{
    QStringList names;
    int day = AFirstDay;
    // Seven days starting at AFirstDay in cyclic order, so with Monday first a set holding Sunday
    // and Monday reads "Monday, Sunday".
    for (int i = 0; i < 7; ++i, day = NextWeekday(day))
        if ((ADays & (1u << day)) != 0)
            names.append(GetDayName(day));
    return names.join(QStringLiteral(", "));
}

int TCalendarUtils::GetDateOrder()
{
    return GetDateOrder(Locale().dateFormat(QLocale::ShortFormat));
}

// Returns 1 for year-month-day, 2 for year-day-month, 3 for month-year-day, 4 for month-day-year,
// 5 for day-year-month and 6 for day-month-year. "yyyy/M/d" gives 1 and "dd.MM.yyyy" gives 6.
int TCalendarUtils::GetDateOrder(const QString &AShortDateFormat)
{
    int posY = 0, posM = 0, posD = 0, next = 0;
    for (const QChar c : AShortDateFormat)
    {
        const QChar letter = c.toUpper();
        int *pos = letter == QLatin1Char('Y')   ? &posY
                   : letter == QLatin1Char('M') ? &posM
                   : letter == QLatin1Char('D') ? &posD
                                                : nullptr;
        // Only the first occurrence of each letter sets its position, so "dd" takes one slot.
        if (pos != nullptr && *pos == 0)
            *pos = ++next;
    }
    // A format missing any of the three letters falls back to 4, month-day-year.
    if (posY == 0 || posM == 0 || posD == 0)
        return 4;
    if (posY == 1)
        return posM == 2 ? 1 : 2;
    if (posM == 1)
        return posY == 2 ? 3 : 4;
    return posY == 2 ? 5 : 6;
}

int TCalendarUtils::GetLocaleFirstWeekOfYear()
{
    // Rule 1: the first week is the one that holds 1 January.
    return 1;
}

int TCalendarUtils::WeekOfYear(int AFirstDayOfWeek, int ARule, TDateTime ADate)
{
    KQ_ASSERT(!HasTimeOfDay(ADate));
    KQ_ASSERT(AFirstDayOfWeek >= 1 && AFirstDayOfWeek <= 7);
    // Rule 0 means the default from GetLocaleFirstWeekOfYear.
    if (ARule == 0)
        ARule = GetLocaleFirstWeekOfYear();
    KQ_ASSERT(ARule >= 1 && ARule <= 3);

    // Steps back to the most recent AFirstDayOfWeek: with Monday first, a Thursday goes back 3
    // days.
    const auto startOfWeek = [AFirstDayOfWeek](TDateTime ADay) {
        return ADay - (DayOfTheWeek(ADay) - AFirstDayOfWeek + 7) % 7;
    };
    const auto month = [](TDateTime ADay) { return DateTimeToQDate(ADay).month(); };

    const QDate date = DateTimeToQDate(ADate);
    const TDateTime january1 = EncodeDate(date.year(), 1, 1);
    TDateTime week1 = startOfWeek(january1);
    // Rule 2 needs a full week, so a week starting before 1 January is skipped. Rule 3 needs at
    // least four days in January, so the week is skipped when 1 January falls later than its
    // fourth day.
    if ((ARule == 2 && week1 < january1) || (ARule == 3 && week1 + 3 < january1))
        week1 += 7;

    // The days before the first week belong to the last week of the previous year, as in ISO 8601.
    if (ADate < week1)
        return WeekOfYear(AFirstDayOfWeek, ARule, january1 - 1);

    // In December a week that reaches into January can already be week 1 of the next year: under
    // rule 1 when its last day is in January, under rule 3 when its fourth day is. Rule 2 never
    // rolls over.
    if (date.month() == 12)
    {
        const TDateTime weekStart = startOfWeek(ADate);
        if ((ARule == 1 && month(weekStart + 6) == 1) || (ARule == 3 && month(weekStart + 3) == 1))
            return 1;
    }
    // Whole weeks since the first week's start. Under rule 3 with Monday first, 31 December 2020
    // is 367 days after 30 December 2019, which gives week 53.
    return static_cast<int>(ADate - week1) / 7 + 1;
}

int TCalendarUtils::DayOfYear(TDateTime ADate)
{
    KQ_ASSERT(!HasTimeOfDay(ADate));
    return DateTimeToQDate(ADate).dayOfYear();
}

// ---------------------------------------------------------------------------------------------
// TFontUtils

namespace
{
struct TColorName
{
    const char *Name;
    QRgb Value;
    bool Written; // false: understood when read, never written
};

// Searched in table order, so when two written entries share a value the first name is the one
// written.
const TColorName ColorNames[] = {
    {"clBlack", 0x000000, true},   {"clMaroon", 0x800000, true},     {"clGreen", 0x008000, true},
    {"clOlive", 0x808000, true},   {"clNavy", 0x000080, true},       {"clPurple", 0x800080, true},
    {"clTeal", 0x008080, true},    {"clGray", 0x808080, true},       {"clSilver", 0xC0C0C0, true},
    {"clRed", 0xFF0000, true},     {"clLime", 0x00FF00, true},       {"clYellow", 0xFFFF00, true},
    {"clBlue", 0x0000FF, true},    {"clFuchsia", 0xFF00FF, true},    {"clAqua", 0x00FFFF, true},
    {"clWhite", 0xFFFFFF, true},   {"clMoneyGreen", 0xC0DCC0, true}, {"clSkyBlue", 0xA6CAF0, true},
    {"clCream", 0xFFFBF0, true},   {"clMedGray", 0xA0A0A4, true},    {"clWindowText", 0x000000, false},
    {"clWindow", 0xFFFFFF, false}, {"clBtnFace", 0xF0F0F0, false},
};

// Same order as the flags in FontToText and the indexes used in TextToFont.
const char *const StyleNames[] = {"Bold", "Italic", "Underline", "Strikeout"};

int FontPointSize(const QFont &AFont)
{
    if (AFont.pointSize() > 0)
        return AFont.pointSize();
    // Pixel sizes are converted at 96 pixels per inch: 16 px gives 12 pt. A font with neither size
    // gives 0.
    if (AFont.pixelSize() > 0)
        return qRound(AFont.pixelSize() * 72.0 / 96.0);
    return 0;
}
} // namespace

QString TFontUtils::ColorToText(const QColor &AColor)
{
    const QRgb rgb = AColor.rgb() & 0xFFFFFF;
    // Only fully opaque colours are written by name.
    if (AColor.alpha() == 255)
        for (const TColorName &entry : ColorNames)
            if (entry.Written && entry.Value == rgb)
                return QLatin1String(entry.Name);
    // Any other colour is written as "#rrggbb", or as "#aarrggbb" when it is not opaque.
    return AColor.name(AColor.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

QColor TFontUtils::TextToColor(const QString &AText)
{
    const QString text = AText.trimmed();
    // Every name is understood when read, letter case ignored, including those never written.
    for (const TColorName &entry : ColorNames)
        if (text.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(entry.Value);
    if (text.startsWith(QLatin1Char('$')))
    {
        // A colour value with its bytes in blue-green-red order; system colours (high byte set) have no value here.
        bool ok = false;
        const qulonglong value = text.mid(1).toULongLong(&ok, 16);
        // Values above 0xFFFFFF, and text that is not hex, give an invalid colour.
        if (!ok || value > 0xFFFFFF)
            return QColor();
        // The low byte is red: "$0000FF" gives pure red.
        return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    }
    if (text.startsWith(QLatin1Char('#')))
        return QColor::fromString(text);
    return QColor();
}

QString TFontUtils::FontToText(const QFont &AFont, const QColor &AColor, bool AWithColor)
{
    QStringList styles;
    const bool set[] = {AFont.bold(), AFont.italic(), AFont.underline(), AFont.strikeOut()};
    for (int i = 0; i < 4; ++i)
        if (set[i])
            styles.append(QLatin1String(StyleNames[i]));
    // The form is the quoted family, the size in points and the styles joined by '|', for example
    // "\"Sans\", 10, [Bold|Underline]", followed by ", [clRed]" when the colour is included.
    QString text =
        QStringLiteral("\"%1\", %2, [%3]").arg(AFont.family()).arg(FontPointSize(AFont)).arg(styles.join('|'));
    if (AWithColor)
        text += QStringLiteral(", [%1]").arg(ColorToText(AColor));
    return text;
}

QString TFontUtils::FontToText(const QFont &AFont)
{
    return FontToText(AFont, QColor(), false);
}

QString TFontUtils::FontToShortText(const QFont &AFont)
{
    return QStringLiteral("%1, %2").arg(AFont.family()).arg(FontPointSize(AFont));
}

void TFontUtils::TextToFont(const QString &AText, QFont &AFont, QColor &AColor, bool AWithColor)
{
    // The name: quoted (it may hold commas) or up to the first comma.
    qsizetype comma;
    if (AText.startsWith(QLatin1Char('"')))
    {
        // A quoted name ends at the first quote followed by a comma; without one the font is left
        // unchanged.
        const qsizetype close = AText.indexOf(QStringLiteral("\","), 1);
        if (close < 0)
            return;
        AFont.setFamily(AText.mid(1, close - 1));
        comma = close + 1;
    }
    else
    {
        comma = AText.indexOf(QLatin1Char(','));
        if (comma < 0)
            return;
        AFont.setFamily(AText.left(comma).trimmed());
    }

    // Parsing stops at the first part that cannot be read, so the parts before it stay applied to
    // AFont.
    const qsizetype sizeEnd = AText.indexOf(QLatin1Char(','), comma + 1);
    bool ok = false;
    const int size = AText.mid(comma + 1, sizeEnd < 0 ? -1 : sizeEnd - comma - 1).trimmed().toInt(&ok);
    if (!ok)
        return;
    // A size of zero or less is accepted but keeps the font's current size.
    if (size > 0)
        AFont.setPointSize(size);
    if (sizeEnd < 0)
        return;

    const qsizetype stylesOpen = AText.indexOf(QLatin1Char('['), sizeEnd);
    const qsizetype stylesClose = stylesOpen < 0 ? -1 : AText.indexOf(QLatin1Char(']'), stylesOpen);
    if (stylesClose < 0)
        return;
    const QStringList styles = AText.mid(stylesOpen + 1, stylesClose - stylesOpen - 1).split(QLatin1Char('|'));
    const auto hasStyle = [&styles](int AIndex) {
        return styles.contains(QLatin1String(StyleNames[AIndex]), Qt::CaseInsensitive);
    };
    // All four styles are set, so a style missing from the list is switched off.
    AFont.setBold(hasStyle(0));
    AFont.setItalic(hasStyle(1));
    AFont.setUnderline(hasStyle(2));
    AFont.setStrikeOut(hasStyle(3));

    if (!AWithColor)
        return;
    // The colour lies between the next '[' after the styles and the last ']' in the text.
    const qsizetype colorOpen = AText.indexOf(QLatin1Char('['), stylesClose);
    const qsizetype colorClose = AText.lastIndexOf(QLatin1Char(']'));
    if (colorOpen < 0 || colorClose < colorOpen)
        return;
    const QColor color = TextToColor(AText.mid(colorOpen + 1, colorClose - colorOpen - 1));
    // A colour that does not parse leaves AColor as it was.
    if (color.isValid())
        AColor = color;
}

void TFontUtils::TextToFont(const QString &AText, QFont &AFont)
{
    QColor unused;
    TextToFont(AText, AFont, unused, false);
}

// ---------------------------------------------------------------------------------------------
// TOSUtils, TGraphicsUtils

bool TOSUtils::IsWindowsXPOrLater()
{
    return true;
}

void TGraphicsUtils::DrawGradient(QPainter *ACanvas, const QColor &AFromColor, bool AHorizontal, const QRect &ARect,
                                  int ASteps, const QColor &AToColor)
{
    if (!ACanvas || ARect.isEmpty())
        return;
    // At least one band is drawn, even for a zero or negative step count.
    const int steps = std::max(ASteps, 1);
    const int length = AHorizontal ? ARect.width() : ARect.height();
    const int dr = AToColor.red() - AFromColor.red();
    const int dg = AToColor.green() - AFromColor.green();
    const int db = AToColor.blue() - AFromColor.blue();
    // The painter's state is saved and put back, so the caller's painter settings survive the
    // call.
    ACanvas->save();
    for (int n = 0; n < steps; ++n)
    {
        // Band n takes the colour n/steps of the way from the start colour, so the last band stops
        // one step short of AToColor: black to white in 4 steps gives red levels 0, 64, 128 and
        // 191.
        const QColor color(AFromColor.red() + int(std::lround(double(n) * dr / steps)),
                           AFromColor.green() + int(std::lround(double(n) * dg / steps)),
                           AFromColor.blue() + int(std::lround(double(n) * db / steps)));
        // Band edges are rounded from the exact share: 100 pixels in 4 steps gives edges at 0, 25,
        // 50, 75 and 100.
        const int from = int(std::lround(double(n) * length / steps));
        const int to = int(std::lround(double(n + 1) * length / steps));
        // One pixel longer than the step, so that no gap shows between bands.
        const QRect band = AHorizontal ? QRect(ARect.left() + from, ARect.top(), to - from + 1, ARect.height())
                                       : QRect(ARect.left(), ARect.top() + from, ARect.width(), to - from + 1);
        // Clipped to ARect, so the extra pixel never spills outside it.
        ACanvas->fillRect(band.intersected(ARect), color);
    }
    ACanvas->restore();
}

// ---------------------------------------------------------------------------------------------
// TRegistryUtils

namespace
{
QString AutostartFolder()
{
    // The per-user autostart folder under the generic config location; each .desktop file in it
    // starts a program at login.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}
} // namespace

QString TRegistryUtils::QuoteExecArgument(const QString &AArgument)
{
    QString quoted;
    for (const QChar c : AArgument)
    {
        // Inside a quoted argument the double quote, backtick, dollar sign and backslash each get
        // a backslash in front.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // The whole value then has each backslash doubled once more, so "a$b" becomes "a\\$b" in the
    // written line.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // A percent sign starts a field code in an Exec line, so each one is doubled: "50%" becomes
    // "50%%".
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList TRegistryUtils::SplitCommand(const QString &ACommand)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    bool any = false;
    for (const QChar c : ACommand)
    {
        // Quote characters only toggle quoting and are dropped; there is no escape character, and
        // whitespace inside quotes stays in the argument.
        if (c == QLatin1Char('"'))
        {
            quoted = !quoted;
            any = true;
        }
        else if (c.isSpace() && !quoted)
        {
            // The flag counts a quote pair as content, so "" yields an empty argument while runs
            // of spaces yield none. "\"/opt/my app/run\" -x" gives {"/opt/my app/run", "-x"}.
            if (any)
                parts << current;
            current.clear();
            any = false;
        }
        else
        {
            current += c;
            any = true;
        }
    }
    if (any)
        parts << current;
    return parts;
}

QString TRegistryUtils::AutoRunFileName(const QString &ACommand)
{
    const QStringList parts = SplitCommand(ACommand);
    // The entry is named after the program file without its last extension, so "/opt/app/run.sh"
    // gives run.desktop; an empty command gives no name.
    const QString name = parts.isEmpty() ? QString() : TFileUtils::ExtractFileNameNoExt(parts.constFirst());
    if (name.isEmpty())
        return QString();
    return AutostartFolder() + QLatin1Char('/') + name + QStringLiteral(".desktop");
}

bool TRegistryUtils::IsAutoRunEnabled(const QString &ACommand)
{
    const QString fileName = AutoRunFileName(ACommand);
    return !fileName.isEmpty() && QFileInfo::exists(fileName);
}

void TRegistryUtils::SetAutoRun(const QString &ACommand, bool AEnable)
{
    const QString fileName = AutoRunFileName(ACommand);
    if (fileName.isEmpty())
        return;
    if (!AEnable)
    {
        // Disabling removes the entry file.
        QFile::remove(fileName);
        return;
    }
    const QStringList parts = SplitCommand(ACommand);
    QStringList exec;
    for (const QString &part : parts)
        exec << QuoteExecArgument(part);
    QDir().mkpath(AutostartFolder());
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so an existing
    // entry is never left half written.
    QSaveFile file(fileName);
    // A failure to open is silent and leaves any existing entry as it was.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nTerminal=false\n"
                                  "X-GNOME-Autostart-enabled=true\n")
                       .arg(TkqVersionInfo::GetProductName(QString()), exec.join(QLatin1Char(' ')));
    file.write(text.toUtf8());
    // Without this commit the written text is discarded when the QSaveFile goes out of scope.
    file.commit();
}
