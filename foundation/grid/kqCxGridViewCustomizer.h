#pragma once

#include "foundation/grid/kqGridViewCustomizer.h"

#include <QPointer>
#include <QStringList>

class TGridView;

// The customizer of the program's grids. A grid column's name is the name of its field.
class TcxGridViewCustomizer : public TGridViewCustomizer
{
public:
    // Asserts that there is a grid.
    explicit TcxGridViewCustomizer(TGridView *AView);

    TGridView *GetTableView() const;

    // The full caption: "band|caption" for a column of a band (TkqCxGridUtils::GetColumnFullCaption).
    QString GetColumnCaption(const QString &AColumnName) const override;
    QString GetColumnFieldName(const QString &AColumnName) const override;
    bool CanSortColumn(const QString &AColumnName) const override;
    void StretchColumn(const QString &AColumnName) override;
    void ReadSetting(TGridViewSetting *ASetting) override;
    void ApplySetting(TGridViewSetting *ASetting) override;

    // The XML of a fresh setting read from the grid, and reading a grid into a setting.
    static QString GetViewSettingXml(TGridView *AView);
    static void ReadViewSetting(TGridView *AView, TGridViewSetting *ASetting);

    // Columns that the user may not choose (an icon column, a key column): they keep their place
    // at the front and never appear in the column chooser.
    static void SetHiddenFromCustomization(TGridView *AView, const QStringList &AColumnNames);
    static bool IsHiddenFromCustomization(TGridView *AView, const QString &AColumnName);

private:
    QPointer<TGridView> FView;
};

class TkqCxGridUtils
{
public:
    // By shown position; a missing column on either side compares equal.
    static int CompareColumnPositions(TGridView *AView, const QString &A, const QString &B);
    // The column's band caption and its own caption joined with "|", the caption alone for a column
    // in no band (or a grid without bands); empty when the grid has no such column.
    static QString GetColumnFullCaption(TGridView *AView, const QString &AColumnName);
    // "|"-joined captions whose last "|" lies at the same position and whose parts up to it are
    // equal without regard to letter case.
    static bool IsSameBandPath(const QString &A, const QString &B);
};
