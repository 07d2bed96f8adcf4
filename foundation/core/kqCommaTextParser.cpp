/*
 * Splits text into records with a four-state scanner over FText, keeping FPos and a line count as
 * it goes. ReadRecord calls ScanRecord and, when a quoted field runs unclosed to the end of the
 * text, remembers that quote in FUnclosedQuotes, rewinds position and line to the record's start
 * and scans again, now treating that quote as plain text. ReadLine and SkipLineEnd share the same
 * position, so records and raw lines can be mixed.
 */
#include "foundation/core/kqCommaTextParser.h"

namespace
{
const QChar CharQuote = QLatin1Char('"');
const QChar CharCR = QLatin1Char('\r');
const QChar CharLF = QLatin1Char('\n');

bool IsLineEnd(QChar ACh)
{
    return ACh == CharCR || ACh == CharLF;
}

// Where the scanner is: at a field's start, inside an unquoted field, inside quotes, or just after
// a quote within quotes, which either closes the quoted part or, when doubled, stands for one
// quote.
enum TScanState
{
    ssFieldStart,
    ssUnquoted,
    ssQuoted,
    ssQuoteInQuoted
};
} // namespace

TCommaTextParser::TCommaTextParser(const QString &AText, QChar ASeparator) : FText(AText), FSeparator(ASeparator)
{
}

bool TCommaTextParser::AtEnd() const
{
    return FPos >= FText.size();
}

bool TCommaTextParser::SkipLineEnd()
{
    if (AtEnd())
        return false;
    // CR LF counts as one line end; a CR or an LF alone counts as one too.
    if (FText.at(FPos) == CharCR)
    {
        ++FPos;
        if (FPos < FText.size() && FText.at(FPos) == CharLF)
            ++FPos;
    }
    else if (FText.at(FPos) == CharLF)
        ++FPos;
    else
        return false;
    ++FLine;
    return true;
}

bool TCommaTextParser::ReadLine(QString &ALine)
{
    ALine.clear();
    if (AtEnd())
        return false;
    const qsizetype start = FPos;
    // Ignores quotes: a quoted field with a line break in it is cut at that break.
    while (FPos < FText.size() && !IsLineEnd(FText.at(FPos)))
        ++FPos;
    ALine = FText.mid(start, FPos - start);
    SkipLineEnd();
    return true;
}

bool TCommaTextParser::ReadRecord(QStringList &ARecord)
{
    ARecord.clear();
    if (AtEnd())
        return false;
    const qsizetype start = FPos;
    const int startLine = FLine;
    FRecordHadUnclosedQuote = false;
    // Each failed scan adds one position to FUnclosedQuotes, so the loop ends, since the text
    // holds only so many quotes.
    while (!ScanRecord(ARecord))
    {
        FRecordHadUnclosedQuote = true;
        ARecord.clear();
        FPos = start;
        // The line count is restored too, because the failed scan counted line breaks inside the
        // quote.
        FLine = startLine;
    }
    FRecordLine = startLine;
    return true;
}

bool TCommaTextParser::ScanRecord(QStringList &ARecord)
{
    const qsizetype count = FText.size();
    TScanState state = ssFieldStart;
    QString field;
    qsizetype openingQuote = -1;
    while (FPos < count)
    {
        const QChar ch = FText.at(FPos);
        switch (state)
        {
        case ssFieldStart:
            if (ch == FSeparator)
            {
                ARecord.append(QString());
                ++FPos;
            }
            else if (IsLineEnd(ch))
            {
                // An empty line, or the empty last field after a trailing comma.
                ARecord.append(QString());
                SkipLineEnd();
                return true;
            }
            else if (ch == CharQuote && !FUnclosedQuotes.contains(FPos))
            {
                openingQuote = FPos;
                field.clear();
                state = ssQuoted;
                ++FPos;
            }
            else
            {
                field = ch;
                state = ssUnquoted;
                ++FPos;
            }
            break;
        case ssUnquoted:
            if (ch == FSeparator)
            {
                ARecord.append(field);
                field.clear();
                state = ssFieldStart;
                ++FPos;
            }
            else if (IsLineEnd(ch))
            {
                ARecord.append(field);
                SkipLineEnd();
                return true;
            }
            else
            {
                // The text up to the next separator or line end in one piece.
                qsizetype end = FPos + 1;
                while (end < count && FText.at(end) != FSeparator && !IsLineEnd(FText.at(end)))
                    ++end;
                field += QStringView(FText).mid(FPos, end - FPos);
                FPos = end;
            }
            break;
        case ssQuoted:
            if (ch == CharQuote)
            {
                state = ssQuoteInQuoted;
                ++FPos;
            }
            else
            {
                // The text up to the next quote in one piece. Line ends inside a quoted field still
                // count as lines of the text.
                qsizetype end = FPos;
                for (; end < count && FText.at(end) != CharQuote; ++end)
                {
                    const QChar c = FText.at(end);
                    // Counts CR LF once: an LF right after a CR adds nothing, while a lone LF or
                    // any CR adds a line.
                    if (c == CharLF ? (end == 0 || FText.at(end - 1) != CharCR) : c == CharCR)
                        ++FLine;
                }
                field += QStringView(FText).mid(FPos, end - FPos);
                FPos = end;
            }
            break;
        case ssQuoteInQuoted:
            if (ch == FSeparator)
            {
                ARecord.append(field);
                field.clear();
                state = ssFieldStart;
                ++FPos;
            }
            else if (IsLineEnd(ch))
            {
                ARecord.append(field);
                SkipLineEnd();
                return true;
            }
            else if (ch == CharQuote)
            {
                // A doubled quote inside quotes gives one quote: the field "b""c" is read as b"c.
                field += CharQuote;
                state = ssQuoted;
                ++FPos;
            }
            else
            {
                // The quote closed the field's quoted part; what follows up to the next separator is
                // plain text, so a stray quote cannot run on over the following records.
                field += ch;
                // For "ab"x,y the first field comes out as abx.
                state = ssUnquoted;
                ++FPos;
            }
            break;
        }
    }

    // The text ends without a line end after this record.
    switch (state)
    {
    case ssFieldStart:
        // Only reached after a comma: the record ends with an empty field.
        ARecord.append(QString());
        break;
    case ssUnquoted:
    case ssQuoteInQuoted:
        ARecord.append(field);
        break;
    case ssQuoted:
        // For "ab,c with no closing quote, the quote at the record's start is remembered, and the
        // rescan yields the fields "ab and c.
        FUnclosedQuotes.append(openingQuote);
        return false;
    }
    return true;
}

QList<QStringList> TCommaTextParser::ParseRecords(const QString &AText)
{
    QList<QStringList> result;
    TCommaTextParser parser(AText);
    QStringList record;
    while (parser.ReadRecord(record))
        result.append(record);
    return result;
}

QStringList TCommaTextParser::Parse(const QString &AText)
{
    QStringList result;
    TCommaTextParser parser(AText);
    // Appending a QStringList to a QStringList adds its fields one by one, which makes the result
    // flat.
    QStringList record;
    while (parser.ReadRecord(record))
        result.append(record);
    return result;
}
