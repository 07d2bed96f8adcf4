#pragma once

#include "foundation/domain/kqDomainBase.h"
#include "shell/importexport/CSVFileReader.h"
#include "shell/importexport/ImportInfoHelper.h"
#include "shell/importexport/ImportResult.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class IImportOriginalDataParser;
class TDataSet;
class TDomainClass;
class TField;
class TImportColumnPlan;
class TkqTableDef;

// Builds one record of the import at a time in the row the import keeps for it: the defaults of a
// new record, the values of the mapped columns converted for their fields, the values the kind
// places itself, the kind's repairs and the table's checks. Notes what became of each value (stored,
// refused by its field, left without one), told to the result once the record is stored.
class TImportRecordBuilder
{
public:
    TImportRecordBuilder(const TImportColumnPlan &APlan, TImportInfoHelper *AHelper, IImportOriginalDataParser *AParser,
                         IImportDataProvider *AProvider, IDataSetSourcePtr ARow, const TDomainClass *AInfoClass,
                         const QString &ATable);
    ~TImportRecordBuilder();

    // The provider's current record; raises what the kind's rules or the table refuse. None when no
    // value of the record reached a field (its mapped columns are empty, or hold only values their
    // fields refuse): a record of the kind's defaults alone is a blank row, not stored.
    std::optional<TImportedRow> Build();
    // The values of the record just built that its fields refused, each named with the record.
    QList<TImportFileProblem> RefusedValues(const TImportedRow &ARecord) const;
    // What the fields refused of the record just built, one text per value.
    QStringList RefusalTexts() const;
    // The record just built was stored: what became of its values is counted.
    void Count();
    // The counts per column into the result.
    void Tally(TImportResult &AResult) const;

private:
    enum TCount
    {
        Taken,
        Refused,
        Left
    };
    class TColumnRules;
    // A value whose shape cannot be its column's is refused and noted (true then).
    bool Refuse(int ASource, TField *AColumn, const QString &AText);

    const TImportColumnPlan &FPlan;
    TImportInfoHelper *FHelper;
    IImportOriginalDataParser *FParser;
    IImportDataProvider *FProvider;
    IDataSetSourcePtr FRow;
    TDataSet *FRowSet;
    const TDomainClass *FInfoClass;
    std::unique_ptr<TColumnRules> FColumnRules;
    // The schema's own checks of the table (looked up once, not per record).
    const TkqTableDef *FTableDef = nullptr;
    QString FTable;
    TDomainObjectPtr FInfo;
    QList<QPair<int, QVariant>> FDefaults;
    // What became of the current record's values, counted per column once the record is stored.
    QList<QPair<int, TCount>> FCounts;
    QList<QPair<int, QString>> FSkipped;
    QHash<QString, TField *> FRoutedColumns;
    TImportRouteSink FSink;
    QList<int> FTaken;
    QList<int> FRefused;
    QList<int> FLeft;
};
