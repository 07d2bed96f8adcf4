#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class IImportDataProvider;
class IImportFieldMapping;
class TDataSet;
class TDomainClass;
class TField;
class TImportInfoHelper;

// What an import does with each column of the file, worked out once before the first record: the
// columns the kind places itself (TImportInfoHelper::Prepare), those mapped to a column of the
// table, and the rest, whose values are left out and counted.
class TImportColumnPlan
{
public:
    // The column and target of a mapped source column.
    struct TTarget
    {
        int Source;
        QString Field;
        TField *Column;
    };
    // What a column that reaches no field holds without it being data: the word address books
    // write for a setting left at its default (an ordinary priority or sensitivity, not private,
    // shown as busy, an internet address), in English or Chinese, a text they make of other
    // columns (an e-mail's display name, the initials), and in any column the marks of no date
    // ("0/0/00") and of a choice left open ("未指定"). Such cells are not counted as values left
    // out; any other text of the column is.
    struct TNoValueColumn
    {
        bool Derived = false;     // every text of the column restates others
        QStringList DefaultTexts; // the column's default words
        bool IsNoValue(const QString &ATrimmedText) const;
    };

    TImportColumnPlan(IImportFieldMapping *AMapping, IImportDataProvider *AProvider, TImportInfoHelper *AHelper,
                      TDataSet *ARow, const TDomainClass *AInfoClass);

    static TNoValueColumn NoValueColumnOf(const QString &AHeader);

    int SourceCount = 0;
    QStringList Headers;
    QStringList TargetFields;
    QList<int> Routed;
    QList<TTarget> Targets;
    QList<int> Unplaced;
    QList<TNoValueColumn> UnplacedNoValue;
    // The record's name in the messages about its values: the columns of the row that name it.
    QList<int> NameColumns;
    // The header that fills each column of the row, for the messages.
    QHash<QString, QString> SourceOfColumn;
};
