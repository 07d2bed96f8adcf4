#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// GUID {2028547C-3D38-4992-BFAB-67A5A3A3BB4B}
class IImportDataProvider
{
public:
    virtual ~IImportDataProvider() = default;
    virtual int GetFieldCount() = 0;
    virtual QString GetFieldName(int AIndex) = 0;
    virtual int GetRecordCount() = 0;
    virtual void First() = 0;
    virtual bool Eof() = 0;
    virtual void Next() = 0;
    // The current record's value of a column, "" past the record's values.
    virtual QString GetFieldValue(int AIndex) = 0;
    // How many of the current record's columns may hold a value: the columns after them are empty.
    virtual int GetValueCount()
    {
        return GetFieldCount();
    }
    // The line of the file where the current record starts (0 when unknown).
    virtual int GetRecordLineNumber() = 0;
};
using IImportDataProviderPtr = std::shared_ptr<IImportDataProvider>;

// A line of the file that was not taken: its number and why, in the user's words.
struct TImportFileProblem
{
    int Line = 0;
    QString Text;
};

// Reads a CSV file. Its code page is found by TCodePageDetector (UTF-8 with or without a
// byte-order mark, UTF-16 and UTF-32, the Chinese, Japanese and Korean code pages, Windows-125x and
// ISO-8859). Its separator is the one of comma, semicolon, Tab and "|" that reads the first lines
// (with the CSV rules: a separator inside quotes does not count) as the most values in a header of
// two columns or more and rows no wider than it, a comma when none does (the full-width comma "，" of a
// list typed in Chinese counts as a separator too); when no header reads as
// more than one column, the one by which most of those lines read alike, as several values (lines
// of notes that read as one value each stand before the header). The first line that is not blank
// holds the column names, unless it is a spreadsheet's title (its first cell alone filled, in a row
// as wide as the table) over a row of two names or more: title rows are then passed over and named
// in ReadingNote. So are lines of notes narrower than the table (at least half the first rows
// below them are wider): the header is the first row below them whose cells are none of them a
// value and at least half of them words a header of contacts, events or tasks uses, no row after
// it wider; where no row is, the first line stays the header (see HeaderNote). The names are read with the CSV rules
// (quotes, separators, blanks inside names); every later record ends where the CSV rules end it, so a quoted value may
// span lines. Blank lines are passed over. A record with fewer values than there are columns has the missing values at
// its end empty (spreadsheets leave out the empty cells at the end of a row); a value a spreadsheet kept from being
// read as a number (="013800138000") is its text; they are not stored, so that a
// header of many columns over short rows takes no more memory than the file. A record with more
// values, or with a quote that is never closed, is left out and reported with its line number;
// extra values that are all empty (trailing separators) do not count. A file that cannot be read,
// is larger than SizeLimit, is empty, is not text, or has no record is refused: IsValid is false and
// GetErrorText says why.
class TCSVFileReader : public IImportDataProvider
{
public:
    explicit TCSVFileReader(const QString &AFileName);
    // The same over bytes already in memory (AFileName only names them in messages).
    TCSVFileReader(const QByteArray &ABytes, const QString &AFileName);

    bool IsValid() const
    {
        return FErrorText.isEmpty();
    }
    QString GetErrorText() const
    {
        return FErrorText;
    }
    const QList<TImportFileProblem> &GetProblems() const
    {
        return FProblems;
    }
    QStringList GetFieldNames() const
    {
        return FFieldNames;
    }
    // How the file was read when it was not plain: its code page other than UTF-8, its separator
    // other than the comma ("该文件按 Big5 编码读取，各列以分号分隔。"); "" otherwise.
    QString ReadingNote() const;
    QByteArray GetCodePage() const
    {
        return FCodePage;
    }
    QChar GetSeparator() const
    {
        return FSeparator;
    }
    // The memory the records' values take.
    qsizetype MemoryUsed() const;
    // The largest file read, in bytes (tests lower it).
    static qint64 SizeLimit();
    static void SetSizeLimit(qint64 ABytes);

    // When most later records hold more values than the header names columns (the header row is
    // not the first line: a paragraph of notes comes before it), what the first line holds and
    // that the header row must come first; "" otherwise.
    QString HeaderNote() const;

    int GetFieldCount() override
    {
        return FFieldNames.size();
    }
    QString GetFieldName(int AIndex) override
    {
        return FFieldNames.at(AIndex);
    }
    int GetRecordCount() override
    {
        return FRecordLines.size();
    }
    void First() override
    {
        FRecord = 0;
    }
    bool Eof() override
    {
        return FRecord >= FRecordLines.size();
    }
    void Next() override
    {
        ++FRecord;
    }
    QString GetFieldValue(int AIndex) override;
    int GetValueCount() override;
    int GetRecordLineNumber() override
    {
        return Eof() ? 0 : FRecordLines.at(FRecord);
    }

    // The text of a file as this reader decodes it and its code page; false (AError says why) for
    // bytes that are not text.
    static bool DecodeText(const QByteArray &ABytes, QString &AText, QString &AError);
    static bool DecodeText(const QByteArray &ABytes, QString &AText, QByteArray &ACodePage, QString &AError);

private:
    // Reads the bytes of a file of that size, unless it is above SizeLimit; memory that runs out
    // refuses the file too.
    void ReadWithinLimit(qint64 ASize, const std::function<QByteArray()> &ABytes);
    void Read(const QByteArray &ABytes);
    void ReadText(const QString &AText);

    QString FFileName;
    QString FErrorText;
    QStringList FFieldNames;
    // The records' values one after the other in one text, and where each one ends, counted from its
    // record's start (a record's values up to its last one that is not empty): a file of 100,000
    // records holds millions of values, which as texts of their own would lie scattered over memory,
    // each read a wait for it.
    QString FValues;
    QList<quint32> FValueEnds;
    // Per record: where its text starts in FValues and its first value in FValueEnds.
    QList<qsizetype> FRecordTexts;
    QList<qsizetype> FRecordValues;
    QList<int> FRecordLines;
    QByteArray FCodePage = "UTF-8";
    QChar FSeparator = QLatin1Char(',');
    QList<TImportFileProblem> FProblems;
    int FRecord = 0;
    int FHeaderLine = 0;
    // The spreadsheet's title rows passed over above the header.
    QStringList FTitles;
    // The lines of notes passed over above the header (as shown).
    QStringList FNotes;
    int FWiderRecords = 0;
};
