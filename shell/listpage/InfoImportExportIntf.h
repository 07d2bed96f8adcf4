#pragma once

#include <QList>
#include <QString>

class TGridViewSetting;

// What a list page tells the CSV import and the export about the fields of its kind.

// A column of the kind's table (or a column of the page's own, such as an event's start date) and
// the caption the user knows it by.
struct TFieldNameDisplayNamePair
{
    QString FieldName;
    QString DisplayName;
};
using TFieldNameDisplayNamePairDynArray = QList<TFieldNameDisplayNamePair>;

// GUID {643411E2-B5AD-4C5F-8302-2A054DE4B193}
class IImportableFieldInfoProvider
{
public:
    virtual ~IImportableFieldInfoProvider() = default;
    // The fields a CSV column may be imported into, in the grid's order.
    virtual void GetImportableFields(TFieldNameDisplayNamePairDynArray &AFields) = 0;
};

// A field as the export writes it: the column read, its full caption and the name of its grid
// column (the key of the column in a grid view setting).
struct TExportableFieldInfo
{
    QString FieldName;
    QString Caption;
    QString ColumnName;
};
using TExportableFieldInfoDynArray = QList<TExportableFieldInfo>;

// GUID {A2E82726-348E-40CB-9C9F-BA225121DF12}
class IExportableFieldInfoProvider
{
public:
    virtual ~IExportableFieldInfoProvider() = default;
    // The fields written for a grid layout, in the layout's column order (the grid's order without
    // one).
    virtual void GetExportableFields(TGridViewSetting *ASetting, TExportableFieldInfoDynArray &AFields) = 0;
};
