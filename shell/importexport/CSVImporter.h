#pragma once

#include "shell/importexport/CSVFileReader.h"
#include "shell/importexport/ImportFieldMatchRule.h"
#include "shell/importexport/ImportInfoHelper.h"
#include "shell/importexport/ImportOriginalDataParser.h"
#include "shell/importexport/ImportResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The CSV import: a reader that turns a file into header names and records (CSVFileReader), a
// parser that turns the texts into the values of the target columns (ImportOriginalDataParser),
// per-kind helpers that repair what a file cannot know (ImportInfoHelper and its descendants), and
// the importer that writes the records in one transaction.

// What the result page says of an import: its headline and the lines of its list (each line of
// the file not read, each record not stored, each value left out of a stored record, each column
// whose values reached no field with their count). The headline says "导入成功" only when the
// whole file arrived; otherwise how many records and values were left.
struct TImportSummary
{
    QString Headline;
    QStringList Lines;
    static TImportSummary Of(const TImportResult &AResult, const QList<TImportFileProblem> &AFileProblems);
};

class TImporter
{
public:
    // Told the records done and the total; setting AAbort cancels (everything is rolled back).
    using TProgressCallback = std::function<void(int APosition, bool &AAbort, int ATotal)>;

    // Appends one record of the type per record of the provider, inside one transaction on the
    // open data file, each record in a savepoint of its own: a record that the kind's field rules
    // or the database refuse is rolled back alone, counted as failed and the run goes on. Each
    // record is linked to the folder. A file that lacks a column every record of the kind needs
    // (TImportInfoHelper::RefusedFile) stores none, all refused in one line. A cancel rolls
    // everything back. An error outside the records
    // (of the provider or the progress callback) rolls everything back and is raised.
    static TImportResult Import(IImportFieldMapping *AMapping, IImportDataProvider *AProvider,
                                const TProgressCallback &AProgress, int AFolderID, int AInfoTypeID,
                                IImportOriginalDataParser *AParser);
};

// Start-up: the handlers of contacts, events, tasks, diaries and e-mail accounts.
void RegisterCSVImporterUnit();
