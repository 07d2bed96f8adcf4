#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Splits comma-separated text into records of fields.
//
// A field is separated from the next by "," (or the separator given: a tab for a spreadsheet's text
// export), a record from the next by a line end: CR LF, a lone CR or a lone LF (files written on any
// system read alike). A field in double quotes may hold separators, line breaks and doubled quotes
// (one quote each); its line breaks are kept as they stand in the text. Once the closing quote has
// been seen, the rest of the field is read unquoted, so a quote in the wrong place never swallows the
// records after it. A quote that is never closed is read as an ordinary character,
// for the same reason. The last record needs no line end.
//
// Every record knows where it ends, so a record with too few or too many fields affects only itself.
// An empty line is a record of one empty field; the text after the last line end gives no record when
// it is empty.
//
// The text is scanned as UTF-16 and split only at the separator (a character of the BMP, such as the
// full-width comma of Chinese text), quotes and line ends, so characters outside the BMP are never cut.
class TCommaTextParser
{
public:
    explicit TCommaTextParser(const QString &AText, QChar ASeparator = QLatin1Char(','));

    // Reads the next record into ARecord; false (ARecord emptied) when the text is exhausted.
    bool ReadRecord(QStringList &ARecord);
    // Reads the next physical line as it stands, without its line end and without any CSV rule; for a
    // header line that follows rules of its own. False when the text is exhausted.
    bool ReadLine(QString &ALine);
    // True when no record is left.
    bool AtEnd() const;
    // Offset in the text where the next record starts.
    qsizetype Position() const
    {
        return FPos;
    }
    // 1-based line of the text where the record read last started (0 before the first one).
    int RecordLineNumber() const
    {
        return FRecordLine;
    }
    // Whether the record read last held a quote that is never closed (it was read as an ordinary
    // character); the record's fields are then rarely what the writer meant.
    bool RecordHadUnclosedQuote() const
    {
        return FRecordHadUnclosedQuote;
    }
    // 1-based line of the text at which the next record starts.
    int LineNumber() const
    {
        return FLine;
    }

    // All records of a text.
    static QList<QStringList> ParseRecords(const QString &AText);
    // All fields of all records of a text, in order, as one flat list.
    static QStringList Parse(const QString &AText);

private:
    // Scans one record from FPos; false when it meets a quote that is never closed (its position is then
    // remembered and the caller scans the record again).
    bool ScanRecord(QStringList &ARecord);
    // Skips the line end at FPos (CR LF, CR or LF) and counts the line; false when there is none.
    bool SkipLineEnd();

    QString FText;
    QChar FSeparator;
    qsizetype FPos = 0;
    int FLine = 1;
    int FRecordLine = 0;
    bool FRecordHadUnclosedQuote = false;
    // Positions of opening quotes that have no closing quote before the end of the text: they are read
    // as ordinary characters. In practice there is at most one, since a quote opening a field after it
    // finds its partner among the quote pairs that made the first one look unclosed.
    QList<qsizetype> FUnclosedQuotes;
};
