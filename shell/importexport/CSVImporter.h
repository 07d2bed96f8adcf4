#pragma once

#include "platform/system/SysUtils.h"
#include "shell/importexport/ImportFieldMatchRule.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class TDomainClass;
class TDomainObject;
class TField;

// The CSV import: a reader that turns a file into header names and records, a parser that turns
// the texts into the values of the target columns, per-kind helpers that repair what a file cannot
// know, and the importer that writes the records in one transaction.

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

// Reads a CSV file: UTF-8 with or without a byte-order mark, UTF-16 with its mark, anything else as
// GB18030 (which reads plain ASCII and the Chinese code page alike). The first line that is not
// blank holds the column names, with the CSV rules (quotes, commas, blanks inside names); every
// later record ends where the CSV rules end it, so a quoted value may span lines. Blank lines are
// passed over. A record with fewer values than there are columns has the missing values at its end
// empty (spreadsheets leave out the empty cells at the end of a row). A record with more values,
// or with a quote that is never closed, is left out and reported with its line number; extra values
// that are all empty (trailing commas) do not count. A file that cannot be read, is empty, is not text, or has no
// record is refused: IsValid is false and GetErrorText says why.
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
    int GetRecordLineNumber() override
    {
        return Eof() ? 0 : FRecordLines.at(FRecord);
    }

    // The text of a file as this reader decodes it; false (AError says why) for bytes that are not
    // text.
    static bool DecodeText(const QByteArray &ABytes, QString &AText, QString &AError);

private:
    void Read(const QByteArray &ABytes);

    QString FFileName;
    QString FErrorText;
    QStringList FFieldNames;
    QStringList FValues; // FFieldNames.size() per record
    QList<int> FRecordLines;
    QList<TImportFileProblem> FProblems;
    int FRecord = 0;
};

// GUID {4FDE1435-DCAE-4622-801E-A07031E4E0F4}
// Converts a source text for a column; false when it cannot.
class IImportOriginalDataParser
{
public:
    virtual ~IImportOriginalDataParser() = default;
    virtual bool ToString(const QString &AColumn, const QString &AValue, QVariant &AResult) = 0;
    virtual bool ToDateTime(const QString &AColumn, const QString &AValue, QVariant &AResult) = 0;
    virtual bool ToBoolean(const QString &AColumn, const QString &AValue, QVariant &AResult) = 0;
    virtual bool ToInteger(const QString &AColumn, const QString &AValue, QVariant &AResult) = 0;
    virtual bool ToInt64(const QString &AColumn, const QString &AValue, QVariant &AResult) = 0;
    virtual bool ToFloat(const QString &AColumn, const QString &AValue, QVariant &AResult) = 0;
};

// Texts for the columns of one table. Dates are read in the forms people and programs write them
// ("2024-3-5", "2024/3/5", "2024.3.5", "2024年3月5日", "3/5/2024", each with an optional time
// "9:05", "09:05:30", "下午 3:05" or "3:05 PM"), a time alone gives a time of day. Whole numbers of
// an enumerated column may also be given as its texts (TImportExportEnumTexts). A text keeps its
// line ends as the file has them.
class TImportOriginalDataParser : public IImportOriginalDataParser
{
public:
    explicit TImportOriginalDataParser(const QString &ATableName) : FTableName(ATableName)
    {
    }
    bool ToString(const QString &AColumn, const QString &AValue, QVariant &AResult) override;
    bool ToDateTime(const QString &AColumn, const QString &AValue, QVariant &AResult) override;
    bool ToBoolean(const QString &AColumn, const QString &AValue, QVariant &AResult) override;
    bool ToInteger(const QString &AColumn, const QString &AValue, QVariant &AResult) override;
    bool ToInt64(const QString &AColumn, const QString &AValue, QVariant &AResult) override;
    bool ToFloat(const QString &AColumn, const QString &AValue, QVariant &AResult) override;

    // Also the eight digits of a date without separators ("19790118").
    static bool TextToDateTime(const QString &AText, TDateTime &AValue);
    // A month and day without a year: "--11-16", "11-16", "11月16日".
    static bool IsDateWithoutYear(const QString &AText);
    // The form some programs write for no date at all ("0/0/00").
    static bool IsNoDate(const QString &AText);

private:
    QString FTableName;
};

// Where a kind places the values of the columns it handles itself (see TImportInfoHelper::Prepare).
struct TImportRouteSink
{
    // Converts the text for the field and stores it, counted for the source column; false when the
    // field cannot take it (the value is then named as refused).
    std::function<bool(const QString &AField, const QString &AText, int ASource)> Place;
    // A value of the column that was used without a field of its own (a label that chose the field).
    std::function<void(int ASource)> Taken;
    // A value that found no free field: named on the result page with its column.
    std::function<void(int ASource)> Left;
    // A value that cannot be stored, with the reason in the user's words.
    std::function<void(int ASource, const QString &AText, const QString &AReason)> Refuse;
};

// What a kind does with the values of a record being imported. One handler per information class,
// found by its class name (letter case counts); a class without one gets the base handler.
class TImportInfoHelper
{
public:
    virtual ~TImportInfoHelper() = default;
    // Told the file's column names and the target field of each ("" = none) before the first
    // record. Returns the columns the kind places itself, record by record, in RouteRecord: values
    // whose field another column names (a "Type" or "Label" column beside a value) and values that
    // several columns make together. The base handles none.
    virtual QList<int> Prepare(const QStringList &AHeaders, const QStringList &ATargets);
    // Places the current record's values of the columns Prepare returned; runs after the other
    // columns' values are set.
    virtual void RouteRecord(IImportDataProvider *AProvider, TDomainObject *AInfo, const TImportRouteSink &ASink);
    // The column whose value the kind makes another column's from ("" when none): a message about
    // the column names the file's column of that one.
    virtual QString DerivedFrom(const QString &AColumn);
    virtual void BeforeSetFields(TDomainObject *AInfo);
    // The kind's repairs, then the record's own preparation for saving, its key and its creation
    // and change times (the time stamp when one is set, else the current time).
    virtual void FinishRecord(TDomainObject *AInfo);
    // The creation and change time of the records finished from now on; NullDateTime: the current
    // time of each. An import takes the time once per batch of records, not once per record.
    void SetTimeStamp(TDateTime AValue)
    {
        FTimeStamp = AValue;
    }
    // The column that receives a target field's value.
    virtual QString GetDataFieldName(const QString &ATargetField);
    // An empty value leaves a text column's text; anything else is stored. The comment (a binary
    // column of formatted text) takes plain text: the values of several columns each on a line.
    virtual void SetFieldValue(TField *AField, const QString &ATargetField, const QVariant &AValue);

    using TFactory = std::function<std::unique_ptr<TImportInfoHelper>()>;
    static void RegisterHelper(const QString &AInfoClassName, TFactory AFactory);
    static std::unique_ptr<TImportInfoHelper> CreateHelper(const TDomainClass *AInfoClass);

protected:
    // Whether a date is the empty date or lies inside the range of the calendar with that id.
    static bool IsDateInCalendarRange(TDateTime ADate, int ACalendarID);
    static bool IsEmptyDate(TField *AField);
    // Keeps the date part of a set date.
    static void KeepDatePart(TField *AField);
    // The comment's text, stored so that the comment reads it back as plain text.
    static void FinishComment(TDomainObject *AInfo);

private:
    TDateTime FTimeStamp = NullDateTime;
    const TDomainClass *FKeyClass = nullptr;
    QString FKeyTable;
    QString FKeyField;
};

// The outcome of an import.
struct TImportResult
{
    int Imported = 0;
    int Failed = 0;
    bool Cancelled = false;
    // One line per failed record: its line in the file and the reason.
    QList<TImportFileProblem> Failures;
    // One line per value of an imported record that its field could not take (a date without a
    // year, a number that is none): the record is imported without it.
    QList<TImportFileProblem> SkippedValues;
    // Columns whose values reached no field: the column's name and the count of its values (those
    // not empty) left out of the imported records.
    struct TLeftColumn
    {
        QString Header;
        int Values = 0;
    };
    QList<TLeftColumn> LeftColumns;
    // Per column of the file: the values stored in a field and the values a field refused.
    QList<int> TakenByColumn;
    QList<int> RefusedByColumn;
    // Whether the mapping of a column worked: it placed values and its field refused no more of
    // them than it took. Only such a mapping is worth remembering.
    bool ColumnWorked(int AColumn) const
    {
        const int refused = RefusedByColumn.value(AColumn);
        return refused == 0 || TakenByColumn.value(AColumn) > refused;
    }
};

class TImporter
{
public:
    // Told the records done and the total; setting AAbort cancels (everything is rolled back).
    using TProgressCallback = std::function<void(int APosition, bool &AAbort, int ATotal)>;

    // Appends one record of the type per record of the provider, inside one transaction on the
    // open data file, each record in a savepoint of its own: a record that the kind's field rules
    // or the database refuse is rolled back alone, counted as failed and the run goes on. Each
    // record is linked to the folder. A cancel rolls everything back. An error outside the records
    // (of the provider or the progress callback) rolls everything back and is raised.
    static TImportResult Import(IImportFieldMapping *AMapping, IImportDataProvider *AProvider,
                                const TProgressCallback &AProgress, int AFolderID, int AInfoTypeID,
                                IImportOriginalDataParser *AParser);
};

// Start-up: the handlers of contacts, events, tasks, diaries and e-mail accounts.
void RegisterCSVImporterUnit();
