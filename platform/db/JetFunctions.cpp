// The SQL functions every connection registers so that the queries written for the old database
// engine run unchanged: its LIKE and its date functions.

#include "platform/db/JetLikeMatcher.h"
#include "platform/db/SQLiteDatabase.h"
#include "platform/db/SQLiteValues.h"

#include <QVarLengthArray>

#include <algorithm>
#include <vector>

using namespace kq_sqlite;

namespace
{
using TCodePoints = QVarLengthArray<char32_t, 256>;

// Maps one code point to exactly one folded code point, so folding never changes the count of
// characters in a text.
inline char32_t Fold(char32_t ACode)
{
    return QChar::toCaseFolded(ACode);
}

// Letter case is ignored by folding both the pattern and the text.
template <class TChar> void FoldedCodePoints(const TChar *AText, qsizetype ALength, TCodePoints &AResult)
{
    // Never more code points than UTF-16 units: written in place, then cut to the length.
    AResult.resize(ALength);
    // Writes into the buffer that was just sized; n counts the code points produced so far.
    char32_t *out = AResult.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < ALength;)
    {
        const char16_t c = AText[i];
        // The common cases without the tables: ASCII, and the CJK ideographs, which have no case.
        if (c < 0x80)
        {
            // Only A to Z change here, by adding 0x20 ('Q', 0x51, becomes 'q', 0x71); digits and
            // punctuation pass unchanged.
            out[n++] = c >= u'A' && c <= u'Z' ? char32_t(c + 0x20) : char32_t(c);
            ++i;
        }
        else if (c >= 0x3400 && c < 0xA000)
        {
            // The range U+3400 to U+9FFF passes through unchanged without a table lookup.
            out[n++] = c;
            ++i;
        }
        else if (QChar::isHighSurrogate(c) && i + 1 < ALength && QChar::isLowSurrogate(AText[i + 1]))
        {
            // A well-formed surrogate pair becomes one code point and uses up two units; a lone
            // surrogate falls to the last branch and is folded as itself.
            out[n++] = Fold(QChar::surrogateToUcs4(c, AText[i + 1]));
            i += 2;
        }
        else
        {
            out[n++] = Fold(c);
            ++i;
        }
    }
    // n can only be smaller than ALength, by one for each surrogate pair.
    AResult.resize(n);
}

// A compiled LIKE pattern: every token but "any characters" matches exactly one character.
class TLikePattern
{
public:
    // The pattern is folded in the same way as the texts, so matching compares folded code points;
    // AEscape must already be folded, and 0 means no escape character.
    TLikePattern(const char16_t *APattern, qsizetype ALength, char32_t AEscape) : FEscape(AEscape)
    {
        TCodePoints p;
        FoldedCodePoints(APattern, ALength, p);
        const qsizetype n = p.size();
        for (qsizetype i = 0; i < n;)
        {
            const char32_t c = p[i];
            // The escape makes the next character a literal, including %, _, [ and the escape
            // itself; an escape that ends the pattern has nothing after it and is kept as an
            // ordinary character.
            if (AEscape && c == AEscape && i + 1 < n)
            {
                AddLiteral(p[i + 1]);
                i += 2;
                continue;
            }
            if (c == U'%')
            {
                // A run of % becomes a single Any token: "a%%b" gives Literal a, Any, Literal b,
                // which matches the same texts with less backtracking.
                if (FTokens.empty() || FTokens.back().Kind != TKind::Any)
                    FTokens.push_back({TKind::Any, 0, false, 0, 0});
                ++i;
                continue;
            }
            if (c == U'_')
            {
                FTokens.push_back({TKind::One, 0, false, 0, 0});
                ++i;
                continue;
            }
            if (c == U'[')
            {
                qsizetype j = i + 1;
                bool negated = false;
                // "[!" negates only when something other than ']' follows, so "[!]" is a class
                // that holds '!' itself.
                if (j + 1 < n && p[j] == U'!' && p[j + 1] != U']')
                {
                    negated = true;
                    ++j;
                }
                qsizetype close = j;
                // The first ']' closes the class, so ']' can never be a member of a class.
                while (close < n && p[close] != U']')
                    ++close;
                if (close >= n)
                {
                    // An unclosed bracket stands for itself.
                    AddLiteral(c);
                    ++i;
                    continue;
                }
                if (close > j || negated)
                {
                    const int first = int(FRanges.size());
                    for (qsizetype m = j; m < close;)
                    {
                        // A range needs a character after '-' before the close: "[a-c-]" gives the
                        // range a..c and then the single character '-'.
                        if (m + 2 < close && p[m + 1] == U'-')
                        {
                            char32_t lo = p[m], hi = p[m + 2];
                            // A reversed range such as "z-a" matches the same characters as "a-z".
                            if (lo > hi)
                                std::swap(lo, hi);
                            FRanges.push_back({lo, hi});
                            m += 3;
                        }
                        else
                        {
                            FRanges.push_back({p[m], p[m]});
                            ++m;
                        }
                    }
                    // The token refers to its ranges as the half-open span [first, end) in
                    // FRanges, which all classes share.
                    FTokens.push_back({TKind::Class, 0, negated, first, int(FRanges.size())});
                }
                // "[]" is the zero-length text and matches nothing.
                i = close + 1;
                continue;
            }
            AddLiteral(c);
            ++i;
        }
    }

    char32_t Escape() const
    {
        return FEscape;
    }

    // AText: code points (char32_t), characters below U+0100 one byte each (uchar), or UTF-16
    // (char16_t, a surrogate pair being one character); ALength counts its units.
    template <class TChar> bool Matches(const TChar *AText, qsizetype ALength) const
    {
        // This is greedy matching with a single backtrack point. starP is the token after the
        // latest Any and starT is the text position that Any last gave up. Only Any varies in
        // length, and a later Any replaces the earlier one. Trace "%ab" against "aab": Any sets
        // starP=1 and starT=0, 'a' matches, 'b' fails against 'a', so the Any takes one more
        // character and 'a','b' then match at 1 and 2.
        const qsizetype m = qsizetype(FTokens.size());
        qsizetype ti = 0, pi = 0, starP = -1, starT = 0;
        while (ti < ALength)
        {
            if (pi < m && FTokens[pi].Kind == TKind::Any)
            {
                starP = ++pi;
                starT = ti;
                continue;
            }
            qsizetype next = ti;
            if (pi < m && TokenMatches(FTokens[pi], NextChar(AText, ALength, next)))
            {
                ++pi;
                ti = next;
                continue;
            }
            if (starP >= 0)
            {
                pi = starP;
                // starT moves forward one whole character, so in UTF-16 a surrogate pair is
                // skipped as a unit.
                NextChar(AText, ALength, starT);
                ti = starT;
                continue;
            }
            return false;
        }
        // Trailing Any tokens match the empty rest of the text, so "ab%" matches "ab".
        while (pi < m && FTokens[pi].Kind == TKind::Any)
            ++pi;
        return pi == m;
    }

private:
    enum class TKind
    {
        Literal,
        One,
        Any,
        Class
    };
    struct TToken
    {
        TKind Kind;
        char32_t Char;
        bool Negated;
        int FirstRange, EndRange;
    };

    // The character at AIndex, which moves past it.
    static char32_t NextChar(const char32_t *AText, qsizetype, qsizetype &AIndex)
    {
        // The text is expected to be folded already; this overload and the uchar one read one unit
        // per character.
        return AText[AIndex++];
    }
    static char32_t NextChar(const uchar *AText, qsizetype, qsizetype &AIndex)
    {
        return AText[AIndex++];
    }
    // Joins a surrogate pair into one code point, so "_" matches a whole character outside the
    // BMP.
    static char32_t NextChar(const char16_t *AText, qsizetype ALength, qsizetype &AIndex)
    {
        const char16_t c = AText[AIndex++];
        if (QChar::isHighSurrogate(c) && AIndex < ALength && QChar::isLowSurrogate(AText[AIndex]))
            return QChar::surrogateToUcs4(c, AText[AIndex++]);
        return c;
    }

    void AddLiteral(char32_t AChar)
    {
        FTokens.push_back({TKind::Literal, AChar, false, 0, 0});
    }

    bool TokenMatches(const TToken &AToken, char32_t AChar) const
    {
        switch (AToken.Kind)
        {
        case TKind::Literal:
            return AToken.Char == AChar;
        case TKind::One:
            return true;
        // A linear scan of the token's ranges; Negated flips the result, so "[!0-9]" accepts any
        // character that is not a digit.
        case TKind::Class: {
            bool inside = false;
            for (int r = AToken.FirstRange; r < AToken.EndRange && !inside; ++r)
                inside = AChar >= FRanges[r].first && AChar <= FRanges[r].second;
            return inside != AToken.Negated;
        }
        // Matches handles Any tokens before it calls TokenMatches, so this case is not reached
        // from there.
        case TKind::Any:
            return true;
        }
        return false;
    }

    std::vector<TToken> FTokens;
    // Every class token's ranges are stored in this one pool and addressed by index.
    std::vector<std::pair<char32_t, char32_t>> FRanges;
    // Kept so that a cached pattern compiled with a different escape can be recognised and
    // rebuilt.
    char32_t FEscape;
};

// The destructor that sqlite3_set_auxdata calls when SQLite drops a cached pattern.
void DeletePattern(void *APattern)
{
    delete static_cast<TLikePattern *>(APattern);
}

// SQLite calls like(pattern, text[, escape]) for "text LIKE pattern". A NULL in any argument gives
// NULL, which follows SQL's three-valued logic.
void LikeFunction(sqlite3_context *AContext, int AArgc, sqlite3_value **AArgv)
{
    for (int i = 0; i < AArgc; ++i)
        if (sqlite3_value_type(AArgv[i]) == SQLITE_NULL)
        {
            sqlite3_result_null(AContext);
            return;
        }
    char32_t escape = 0;
    if (AArgc == 3)
    {
        // The escape is folded so that it compares equal to the folded pattern. It must fold to
        // exactly one code point, so '' or 'ab' is an error. The byte count is halved to give
        // UTF-16 units.
        const char16_t *e = static_cast<const char16_t *>(sqlite3_value_text16(AArgv[2]));
        const int bytes = sqlite3_value_bytes16(AArgv[2]);
        TCodePoints escapeChars;
        FoldedCodePoints(e, bytes / 2, escapeChars);
        if (escapeChars.size() != 1)
        {
            sqlite3_result_error(AContext, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = escapeChars[0];
    }
    // The compiled pattern is cached as auxdata of argument 0, which SQLite can keep across rows
    // while that argument stays constant. Because the cache is keyed only to the pattern, the
    // escape is compared explicitly.
    auto *pattern = static_cast<TLikePattern *>(sqlite3_get_auxdata(AContext, 0));
    if (!pattern || pattern->Escape() != escape)
    {
        const char16_t *p = static_cast<const char16_t *>(sqlite3_value_text16(AArgv[0]));
        const int bytes = sqlite3_value_bytes16(AArgv[0]);
        pattern = new TLikePattern(p, bytes / 2, escape);
        // SQLite owns the pattern from here on (and frees it at once when it cannot keep it).
        sqlite3_set_auxdata(AContext, 0, pattern, &DeletePattern);
        // The pattern is read back because SQLite may already have deleted it through
        // DeletePattern, and then this is null.
        pattern = static_cast<TLikePattern *>(sqlite3_get_auxdata(AContext, 0));
        if (!pattern)
        {
            // When nothing can be cached, the pattern is compiled for this row only and freed when
            // the call returns.
            TLikePattern local(p, bytes / 2, escape);
            const char16_t *t = static_cast<const char16_t *>(sqlite3_value_text16(AArgv[1]));
            TCodePoints text;
            FoldedCodePoints(t, sqlite3_value_bytes16(AArgv[1]) / 2, text);
            sqlite3_result_int(AContext, local.Matches(text.constData(), text.size()) ? 1 : 0);
            return;
        }
    }
    const char16_t *t = static_cast<const char16_t *>(sqlite3_value_text16(AArgv[1]));
    TCodePoints text;
    FoldedCodePoints(t, sqlite3_value_bytes16(AArgv[1]) / 2, text);
    sqlite3_result_int(AContext, pattern->Matches(text.constData(), text.size()) ? 1 : 0);
}

// The date-time an argument stands for: the stored text form, or a day number.
bool ArgumentDate(sqlite3_value *AValue, TDateParts &AParts)
{
    // Text must be in the stored form and name a valid date-time. A number is read as a day number
    // and rounded to the second. NULL, blobs and invalid values return false, and every caller
    // turns that into SQL NULL.
    switch (sqlite3_value_type(AValue))
    {
    case SQLITE_TEXT: {
        const char *text = reinterpret_cast<const char *>(sqlite3_value_text(AValue));
        return ParseDateParts(text, sqlite3_value_bytes(AValue), AParts) && DateTimeFromParts(AParts).isValid();
    }
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const QDateTime dt = RoundToSecond(DateTimeToQDateTime(sqlite3_value_double(AValue)));
        if (!dt.isValid())
            return false;
        dt.date().getDate(&AParts.Year, &AParts.Month, &AParts.Day);
        AParts.Hour = dt.time().hour();
        AParts.Minute = dt.time().minute();
        AParts.Second = dt.time().second();
        AParts.MSec = 0;
        return true;
    }
    default:
        return false;
    }
}

// One instance exists for each TDateParts member: Year(x) uses &TDateParts::Year and returns that
// part as an integer.
template <int TDateParts::*Member> void DatePartFunction(sqlite3_context *AContext, int, sqlite3_value **AArgv)
{
    TDateParts parts;
    if (!ArgumentDate(AArgv[0], parts))
    {
        sqlite3_result_null(AContext);
        return;
    }
    sqlite3_result_int(AContext, parts.*Member);
}

// Keeps the date and sets the time to midnight UTC, returning it in the stored text form;
// SQLITE_TRANSIENT makes SQLite copy the stack buffer.
void DateValueFunction(sqlite3_context *AContext, int, sqlite3_value **AArgv)
{
    TDateParts parts;
    if (!ArgumentDate(AArgv[0], parts))
    {
        sqlite3_result_null(AContext);
        return;
    }
    char buffer[32];
    const int length =
        FormatStoredDateTime(QDateTime(QDate(parts.Year, parts.Month, parts.Day), QTime(0, 0), Qt::UTC), buffer);
    sqlite3_result_text(AContext, buffer, length, SQLITE_TRANSIENT);
}

// Days since the first day of the week (AFirstDay 1 = Sunday ... 7 = Saturday).
int DaysIntoWeek(const QDate &ADate, int AFirstDay)
{
    // Qt numbers Monday 1 to Sunday 7, and % 7 turns this into Sunday 0 to Saturday 6. For a
    // Wednesday (3) with AFirstDay 2 (Monday), (3 - 1 + 7) % 7 = 2 days into the week; the +7
    // keeps the result non-negative.
    const int sunday0 = ADate.dayOfWeek() % 7;
    return (sunday0 - (AFirstDay - 1) + 7) % 7;
}

// The first day of week 1 of AYear: the week holding 1 January (AFirstWeek 1), the first week with
// at least four days of the year (2), or the first full week (3).
QDate FirstWeekStart(int AYear, int AFirstDay, int AFirstWeek)
{
    const QDate jan1(AYear, 1, 1);
    const int offset = DaysIntoWeek(jan1, AFirstDay);
    switch (AFirstWeek)
    {
    case 2:
        // An offset of 3 leaves 1 to 4 January, four days of the year, in that week, so week 1
        // starts 3 days before 1 January. An offset of 4 leaves only three days, so week 1 starts
        // 3 days after it.
        return offset <= 3 ? jan1.addDays(-offset) : jan1.addDays(7 - offset);
    case 3:
        // A full week lies inside the year only when 1 January is itself the first day of the
        // week.
        return offset == 0 ? jan1 : jan1.addDays(7 - offset);
    default:
        return jan1.addDays(-offset);
    }
}

int WeekOfYear(const QDate &ADate, int AFirstDay, int AFirstWeek)
{
    // A date before week 1 of its own year is counted from week 1 of the previous year, so early
    // January can give 52 or 53. The result is the number of whole weeks since the start, plus
    // one.
    QDate start = FirstWeekStart(ADate.year(), AFirstDay, AFirstWeek);
    if (ADate < start)
        start = FirstWeekStart(ADate.year() - 1, AFirstDay, AFirstWeek);
    return int(start.daysTo(ADate) / 7) + 1;
}

void DatePartByInterval(sqlite3_context *AContext, int AArgc, sqlite3_value **AArgv)
{
    if (sqlite3_value_type(AArgv[0]) == SQLITE_NULL)
    {
        sqlite3_result_null(AContext);
        return;
    }
    // The interval ignores letter case and surrounding spaces, so " WW " selects "ww".
    const QString interval =
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(AArgv[0]))).trimmed().toLower();
    TDateParts parts;
    if (!ArgumentDate(AArgv[1], parts))
    {
        sqlite3_result_null(AContext);
        return;
    }
    // The optional third and fourth arguments choose the first day of the week and the rule for
    // week 1; when they are absent, NULL or out of range, both default to 1.
    int firstDay = 1;
    int firstWeek = 1;
    if (AArgc > 2 && sqlite3_value_type(AArgv[2]) != SQLITE_NULL)
        firstDay = sqlite3_value_int(AArgv[2]);
    if (AArgc > 3 && sqlite3_value_type(AArgv[3]) != SQLITE_NULL)
        firstWeek = sqlite3_value_int(AArgv[3]);
    if (firstDay < 1 || firstDay > 7)
        firstDay = 1; // 0 asks for the system's setting; the engine's own default is Sunday
    if (firstWeek < 1 || firstWeek > 3)
        firstWeek = 1;
    const QDate date(parts.Year, parts.Month, parts.Day);
    int result = 0;
    if (interval == QLatin1String("yyyy"))
        result = parts.Year;
    else if (interval == QLatin1String("q"))
        result = (parts.Month - 1) / 3 + 1;
    else if (interval == QLatin1String("m"))
        result = parts.Month;
    else if (interval == QLatin1String("y"))
        result = date.dayOfYear();
    else if (interval == QLatin1String("d"))
        result = parts.Day;
    else if (interval == QLatin1String("w"))
        result = DaysIntoWeek(date, firstDay) + 1;
    else if (interval == QLatin1String("ww"))
        result = WeekOfYear(date, firstDay, firstWeek);
    else if (interval == QLatin1String("h"))
        result = parts.Hour;
    else if (interval == QLatin1String("n"))
        result = parts.Minute;
    else if (interval == QLatin1String("s"))
        result = parts.Second;
    else
    {
        // An unknown interval is an SQL error that stops the statement, not a NULL result.
        sqlite3_result_error(AContext, "DatePart: unknown interval", -1);
        return;
    }
    sqlite3_result_int(AContext, result);
}

void Register(sqlite3 *AHandle, const char *AName, int AArgs,
              void (*AFunction)(sqlite3_context *, int, sqlite3_value **))
{
    // SQLITE_DETERMINISTIC tells SQLite that equal arguments always give equal results. A failure
    // throws ESQLiteError carrying SQLite's own message.
    const int rc = sqlite3_create_function_v2(AHandle, AName, AArgs, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              AFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw ESQLiteError(QStringLiteral("Cannot register the SQL function %1: %2")
                               .arg(QString::fromLatin1(AName), QString::fromUtf8(sqlite3_errmsg(AHandle))));
}
} // namespace

void RegisterJetFunctions(sqlite3 *AHandle)
{
    // Defining like with 2 and 3 arguments replaces SQLite's built-in LIKE operator and its ESCAPE
    // form on this connection.
    Register(AHandle, "like", 2, &LikeFunction);
    Register(AHandle, "like", 3, &LikeFunction);
    // Each DatePartFunction instance returns one part of the date; an invalid or NULL argument
    // gives NULL.
    Register(AHandle, "Year", 1, &DatePartFunction<&TDateParts::Year>);
    Register(AHandle, "Month", 1, &DatePartFunction<&TDateParts::Month>);
    Register(AHandle, "Day", 1, &DatePartFunction<&TDateParts::Day>);
    Register(AHandle, "Hour", 1, &DatePartFunction<&TDateParts::Hour>);
    Register(AHandle, "Minute", 1, &DatePartFunction<&TDateParts::Minute>);
    Register(AHandle, "Second", 1, &DatePartFunction<&TDateParts::Second>);
    Register(AHandle, "DateValue", 1, &DateValueFunction);
    Register(AHandle, "DatePart", 2, &DatePartByInterval);
    Register(AHandle, "DatePart", 3, &DatePartByInterval);
    Register(AHandle, "DatePart", 4, &DatePartByInterval);
}

// Compiles the pattern anew on every call, with no escape character; TJetLikeMatcher keeps one
// compiled pattern for repeated tests.
bool JetLikeMatch(const QString &APattern, const QString &AText)
{
    const TLikePattern pattern(reinterpret_cast<const char16_t *>(APattern.constData()), APattern.size(), 0);
    TCodePoints text;
    FoldedCodePoints(reinterpret_cast<const char16_t *>(AText.constData()), AText.size(), text);
    return pattern.Matches(text.constData(), text.size());
}

// Keeps the compiled pattern behind a pointer so that TLikePattern stays private to this file.
struct TJetLikeMatcher::TImpl
{
    explicit TImpl(const QString &APattern)
        : Pattern(reinterpret_cast<const char16_t *>(APattern.constData()), APattern.size(), 0)
    {
    }
    TLikePattern Pattern;
};

TJetLikeMatcher::TJetLikeMatcher(const QString &APattern) : d(std::make_unique<TImpl>(APattern))
{
}

// The special members are defaulted here, where TImpl is complete, because destroying the
// unique_ptr needs its full type.
TJetLikeMatcher::~TJetLikeMatcher() = default;
TJetLikeMatcher::TJetLikeMatcher(TJetLikeMatcher &&) noexcept = default;
TJetLikeMatcher &TJetLikeMatcher::operator=(TJetLikeMatcher &&) noexcept = default;

// Folds the text on every call, as LIKE in SQL does.
bool TJetLikeMatcher::Matches(const QString &AText) const
{
    TCodePoints text;
    FoldedCodePoints(reinterpret_cast<const char16_t *>(AText.constData()), AText.size(), text);
    return d->Pattern.Matches(text.constData(), text.size());
}

// Expects text already folded by JetLikeFold and stored one byte per character, as TFoldedColumn's
// narrow texts are.
bool TJetLikeMatcher::MatchesFolded(const uchar *AText, qsizetype ALength) const
{
    return d->Pattern.Matches(AText, ALength);
}

// Expects folded UTF-16 as produced by JetLikeFold, as TFoldedColumn's wide texts are.
bool TJetLikeMatcher::MatchesFolded(const char16_t *AText, qsizetype ALength) const
{
    return d->Pattern.Matches(AText, ALength);
}

// Folds in the same way as FoldedCodePoints but writes UTF-16. It returns true when every folded
// code point is below U+0100, so the caller can store the text one byte per character. An empty
// text also returns true.
bool JetLikeFold(const QString &AText, std::u16string &AOut)
{
    AOut.clear();
    const qsizetype length = AText.size();
    const char16_t *text = reinterpret_cast<const char16_t *>(AText.constData());
    AOut.reserve(size_t(length));
    char32_t widest = 0;
    for (qsizetype i = 0; i < length;)
    {
        const char16_t c = text[i];
        char32_t folded;
        // As FoldedCodePoints: ASCII and the CJK ideographs without the tables.
        if (c < 0x80)
            folded = c >= u'A' && c <= u'Z' ? char32_t(c + 0x20) : char32_t(c);
        else if (c >= 0x3400 && c < 0xA000)
            folded = c;
        else if (QChar::isHighSurrogate(c) && i + 1 < length && QChar::isLowSurrogate(text[i + 1]))
        {
            folded = Fold(QChar::surrogateToUcs4(c, text[i + 1]));
            // Skips the low surrogate; the ++i below moves past the high one.
            ++i;
        }
        else
            folded = Fold(c);
        ++i;
        widest = std::max(widest, folded);
        // A folded code point outside the BMP is written back as a surrogate pair.
        if (QChar::requiresSurrogates(folded))
        {
            AOut.push_back(QChar::highSurrogate(folded));
            AOut.push_back(QChar::lowSurrogate(folded));
        }
        else
            AOut.push_back(char16_t(folded));
    }
    return widest < 0x100;
}

QString DateTimeToStoredText(TDateTime AValue)
{
    // Turns a day number into the stored text form that ArgumentDate and StoredTextToDateTime
    // parse.
    return StoredDateTimeText(DateTimeToQDateTime(AValue));
}

bool StoredTextToDateTime(const QString &AText, TDateTime &AValue)
{
    TDateParts parts;
    // On failure AValue is left unchanged: text that does not parse, or parts that form no valid
    // date-time, return false.
    if (!ParseDateParts(AText, parts))
        return false;
    const QDateTime dt = DateTimeFromParts(parts);
    if (!dt.isValid())
        return false;
    AValue = QDateTimeToDateTime(dt);
    return true;
}
