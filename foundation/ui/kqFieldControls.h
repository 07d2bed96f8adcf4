#pragma once

#include "foundation/core/kqObjectList.h"
#include "foundation/domain/kqDataChecker.h"

#include <QString>

class QWidget;

// Which control of an editor window edits a column: the data checker focuses it when a rule on
// the column fails.

// Bits of IControlDataEditor::GetFieldControlOptions.
enum TFieldControlOption
{
    fcoMatchTable = 1,   // a mapped control counts only for the failing table; no binding search
    fcoDataBinding = 2,  // search controls whose DataField property names the column
    fcoSameName = 4,     // a control named like the column (both without the column prefix)
    fcoNameContains = 8, // a control whose name contains the column name (both without the prefix)
    fcoControlMap = 16   // ask the editor for an explicit control map first
};

class TCtrlFieldMapItem
{
public:
    QWidget *Control = nullptr;
    QString FieldName;
    QString TableName; // may be empty
};

class TCtrlFieldMap : public TkqObjectList<TCtrlFieldMapItem>
{
public:
    using TkqObjectList<TCtrlFieldMapItem>::Add;
    TCtrlFieldMapItem *Add(QWidget *AControl, const QString &AFieldName, const QString &ATableName = QString());
    // The first item for the column (both without the column prefix, letter case ignored) and, when
    // AMatchTable, for ATableName, or without a table while AMainTableName is ATableName.
    QWidget *FindControl(const QString &AFieldName, const QString &ATableName, const QString &AMainTableName,
                         bool AMatchTable) const;
};

// An editor window of controls (the editor base window implements it): it says how its controls
// are found, and focuses the one it finds for a failing column.
class IControlDataEditor : public IDataEditor
{
public:
    virtual quint8 GetFieldControlOptions() = 0;
    virtual QWidget *GetEditorControl() = 0;
    virtual void FillControlFieldMap(TCtrlFieldMap *AMap) = 0;
    virtual QString GetMainTableName() = 0;
    // The control TkqFieldControls::FindFieldControl finds, focused with its text selected.
    void FocusFieldControl(const QString &AFieldName, const QString &ATableName) override;
};

class TkqFieldControls
{
public:
    TkqFieldControls() = delete;
    // The control that edits a column, by the editor's options; nullptr when there is none.
    static QWidget *FindFieldControl(IControlDataEditor *AEditor, const QString &AFieldName, const QString &ATableName);
};
