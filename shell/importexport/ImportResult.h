#pragma once

#include "shell/importexport/CSVFileReader.h"

#include <QList>
#include <QString>
#include <QVariantList>

// A record built for the table: the values of its row in column order, its key and its line in the
// file.
struct TImportedRow
{
    QVariantList Values;
    int ID = 0;
    int Line = 0;
};

// The outcome of an import.
struct TImportResult
{
    int Imported = 0;
    int Failed = 0;
    bool Cancelled = false;
    // One line per failed record: its line in the file and the reason.
    QList<TImportFileProblem> Failures;
    // One line per record left out because none of its values reached a field.
    QList<TImportFileProblem> SkippedRecords;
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
    bool ColumnWorked(int AColumn) const;
};
