#pragma once

#include "platform/system/SysUtils.h"
#include "shell/importexport/ImportExportEnumTexts.h"
#include "shell/listpage/InfoImportExportIntf.h"

#include <QHash>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QSaveFile;
class TDataSet;
class TDomainClass;
class TGridViewSetting;

// The export: the records of a list (a data set of one kind) go field by field through a formatter,
// which gives each value the text the user knows (the same texts the CSV import reads back), to a
// writer of comma-separated or HTML files. A writer replaces its target only when it has been
// written whole.

// GUID {21AAE425-2C46-4B9C-9F05-FD4971800EB4}
class IExportFileWriter
{
public:
    virtual ~IExportFileWriter() = default;
    // False for files read back by programs (CSV), true for files read by people (HTML).
    virtual bool IsForDisplay() = 0;
    virtual void SetGridViewSetting(TGridViewSetting *ASetting) = 0;
    virtual void WriteHeader(const TExportableFieldInfoDynArray &AFields) = 0;
    // One text per field, in field order.
    virtual void WriteRow(const QStringList &AValues) = 0;
    // Writes the file; raises an error in Chinese when it cannot (the target is then untouched).
    virtual void Finish() = 0;
};
using IExportFileWriterPtr = std::shared_ptr<IExportFileWriter>;

// GUID {AD723D39-B195-41D1-8E85-D4B886CF802E}
class IExportFieldFormatter
{
public:
    virtual ~IExportFieldFormatter() = default;
    virtual QString FormatValue(const QString &AFieldName, const QVariant &AValue) = 0;
};

// Texts of one table's values: "是"/"否" for yes-no columns, the texts of enumerated columns (a
// value the table does not know is written as its number), dates without a time of day as dates,
// an event's separate date and time columns in the short date and time formats.
class TExportFieldFormatter : public IExportFieldFormatter
{
public:
    explicit TExportFieldFormatter(const QString &ATableName) : FTableName(ATableName)
    {
    }
    QString FormatValue(const QString &AFieldName, const QVariant &AValue) override;

    static QString FormatDate(TDateTime AValue);
    static QString FormatDateTime(TDateTime AValue);

private:
    QString FTableName;
    // The enumeration texts of each field asked for (nullptr: none).
    QHash<QString, const TImportExportEnumTexts::TEntry *> FEntries;
};

// An export file written as it grows: text gathered in a small buffer goes, as UTF-8, to a
// temporary file beside the target whenever the buffer is full, and the temporary file replaces the
// target on Commit. Dropped before that, it leaves the target as it was. Opening and every write
// raise an error in Chinese when they fail.
class TExportFileStream
{
public:
    explicit TExportFileStream(const QString &AFileName);
    ~TExportFileStream();
    TExportFileStream(const TExportFileStream &) = delete;
    TExportFileStream &operator=(const TExportFileStream &) = delete;

    // The text not yet written: appended to by the writer, written by WriteIfFull and Commit.
    QString &Text()
    {
        return FText;
    }
    void WriteIfFull()
    {
        if (FText.size() >= ChunkSize)
            WriteText();
    }
    void Write(const QByteArray &ABytes);
    void WriteText();
    void Commit();

private:
    static constexpr qsizetype ChunkSize = 64 * 1024;
    void Raise();

    QString FFileName;
    std::unique_ptr<QSaveFile> FFile;
    QString FText;
};

// A comma-separated file: the captions, then one line per record; a value with a blank, a control
// character, a quote or a comma is quoted (line breaks stay inside the quotes). Written as UTF-8
// with a byte-order mark (so spreadsheets and this program's import read it alike) and CR LF.
// Every field is written, hidden columns included.
class TCSVFileWriter : public IExportFileWriter
{
public:
    explicit TCSVFileWriter(const QString &AFileName);
    ~TCSVFileWriter() override;
    bool IsForDisplay() override
    {
        return false;
    }
    void SetGridViewSetting(TGridViewSetting *) override
    {
    }
    void WriteHeader(const TExportableFieldInfoDynArray &AFields) override;
    void WriteRow(const QStringList &AValues) override;
    void Finish() override;

    static QString FormatLine(const QStringList &AValues);
    // The same appended to a text.
    static void AppendLine(QString &AText, const QStringList &AValues);

private:
    QString FFileName;
    std::unique_ptr<TExportFileStream> FStream;
};

// An HTML file made from a template: "%title%", "%gridheader%" and "%gridcontent%" (letter case
// ignored) are replaced in the template only, so a value that reads like a marker stays text. Every
// text is escaped; every kind of line end in a value becomes a line break. Columns hidden in the
// grid layout are left out. Written as UTF-8; a template without a charset gets one declared. The
// header row is the table's head (<thead>), so that a printed list repeats it on every page.
class THtmlFileWriter : public IExportFileWriter
{
public:
    THtmlFileWriter(const QString &AFileName, const QString &ATitle, const QString &ATemplateFileName);
    // Writes into AText instead of a file (a report that never goes to disk); AText must outlive
    // the writer.
    THtmlFileWriter(QString *AText, const QString &ATitle, const QString &ATemplateFileName);
    ~THtmlFileWriter() override;
    bool IsForDisplay() override
    {
        return true;
    }
    void SetGridViewSetting(TGridViewSetting *ASetting) override
    {
        FSetting = ASetting;
    }
    void WriteHeader(const TExportableFieldInfoDynArray &AFields) override;
    void WriteRow(const QStringList &AValues) override;
    void Finish() override;

    // The text of a cell: escaped, line ends as <br>, an empty text as &nbsp;.
    static QString CellText(const QString &AValue);
    // The same appended to a text.
    static void AppendCellText(QString &AText, const QString &AValue);
    // The template with its markers replaced, in one pass over the template.
    static QString FillTemplate(const QString &ATemplate, const QString &ATitle, const QString &AHeader,
                                const QString &AContent);
    // The template cut at each "%gridcontent%", the title and header filled into the pieces.
    static QStringList SplitAtContent(const QString &ATemplate, const QString &ATitle, const QString &AHeader);

private:
    bool IsWritten(int AField) const;
    // Where the text goes now: the file's buffer or the text in memory.
    QString &Out();

    QString FFileName;
    QString *FTarget = nullptr;
    QString FTitle;
    QString FTemplateFileName;
    TGridViewSetting *FSetting = nullptr;
    QList<bool> FWritten;
    // The filled template's pieces around the rows. With one place for the rows, the first piece
    // is written before them and the rows go to the file as they come; otherwise the rows are
    // kept until Finish.
    QStringList FPieces;
    std::unique_ptr<TExportFileStream> FStream;
    QString FContent;
    bool FHasRows = false;
};

// What a kind reads for a field. The event handler reads the start and end columns for the page's
// separate date and time fields.
class TExportInfoHelper
{
public:
    explicit TExportInfoHelper(bool AForDisplay) : FForDisplay(AForDisplay)
    {
    }
    virtual ~TExportInfoHelper() = default;
    virtual QString GetDataFieldName(const QString &AFieldName);
    // The value of the field in a row of the data set (AColumn is the data set's field index).
    virtual QVariant GetExportValue(TDataSet *ADataSet, int ARow, int AColumn, const QString &AFieldName);

    using TFactory = std::function<std::unique_ptr<TExportInfoHelper>(bool AForDisplay)>;
    static void RegisterHelper(const QString &AInfoClassName, TFactory AFactory);
    static std::unique_ptr<TExportInfoHelper> CreateHelper(const TDomainClass *AInfoClass, bool AForDisplay);

protected:
    bool FForDisplay;
};

class TExporter
{
public:
    // Told the records done and the total; setting AAbort stops the run and nothing is written.
    using TProgressCallback = std::function<void(int APosition, bool &AAbort, int ATotal)>;

    // Writes the visible rows of the data set, in their order; answers the number of records
    // written, -1 when cancelled. An error of the data set or the writer leaves the target as it
    // was and is raised.
    static int Export(int AInfoTypeID, TDataSet *ARecordSource, const TProgressCallback &AProgress,
                      IExportFieldFormatter *AFormatter, IExportFileWriter *AWriter,
                      const TExportableFieldInfoDynArray &AFields, TGridViewSetting *ASetting);
};

// The exportable fields of a kind for a grid layout, from a page of the kind's list page class
// (made without an owner and freed again); a kind without a page has none.
class TExportableFieldInfoProvider : public IExportableFieldInfoProvider
{
public:
    explicit TExportableFieldInfoProvider(int AInfoTypeID) : FInfoTypeID(AInfoTypeID)
    {
    }
    void GetExportableFields(TGridViewSetting *ASetting, TExportableFieldInfoDynArray &AFields) override;

private:
    int FInfoTypeID;
};

// Start-up: the event handler.
void RegisterExporterUnit();
