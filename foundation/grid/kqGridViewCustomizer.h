#pragma once

#include <QString>

class TGridViewSetting;

// Reads a grid's layout into a TGridViewSetting and applies one back. A setting is applied only
// when it holds exactly as many columns as the grid, so a setting stored for another set of
// columns leaves the grid as designed.
class TGridViewCustomizer
{
public:
    virtual ~TGridViewCustomizer() = default;

    // The column's full caption: its band's caption and its own joined with "|" for a column of a
    // band, else its caption (empty when there is no such column).
    virtual QString GetColumnCaption(const QString &AColumnName) const = 0;
    virtual QString GetColumnFieldName(const QString &AColumnName) const = 0;
    virtual bool CanSortColumn(const QString &AColumnName) const = 0;
    // The named column, when visible, takes the width that the other visible columns leave.
    virtual void StretchColumn(const QString &AColumnName) = 0;
    virtual void ReadSetting(TGridViewSetting *ASetting) = 0;
    virtual void ApplySetting(TGridViewSetting *ASetting) = 0;
};
