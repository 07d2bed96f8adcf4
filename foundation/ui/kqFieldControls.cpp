/*
 * Finds the control of an editor window that edits a given column, so that the editor can focus
 * it. When fcoControlMap is set, FindFieldControl first asks the editor for an explicit control
 * map. Otherwise, or when the map has no match, it walks the editor's widget tree and matches by
 * data binding or by object name, as the option bits allow. Column names and control names are
 * compared without the schema's column prefix and without regard to letter case.
 */
#include "foundation/ui/kqFieldControls.h"

#include "foundation/domain/kqDataSchema.h"
#include "foundation/ui/kqUIUtils.h"

#include <QWidget>

namespace
{
// Strips the prefix only when one is configured; with a prefix "fld", "FLDName" becomes "Name" and
// "Name" stays as it is.
QString WithoutColumnPrefix(const QString &AName)
{
    const QString prefix = TkqDataSchema::GetColumnPrefix();
    if (!prefix.isEmpty() && AName.startsWith(prefix, Qt::CaseInsensitive))
        return AName.mid(prefix.size());
    return AName;
}

bool SameColumn(const QString &A, const QString &B)
{
    return WithoutColumnPrefix(A).compare(WithoutColumnPrefix(B), Qt::CaseInsensitive) == 0;
}

bool IsBoundTo(QWidget *AControl, const QString &AFieldName)
{
    const QVariant dataField = AControl->property("DataField");
    if (!dataField.isValid() || !AControl->property("DataSource").isValid())
        return false;
    return dataField.toString().compare(AFieldName, Qt::CaseInsensitive) == 0;
}

// Depth first. A control's binding is tested before its children, but its name only after all of
// its children, so a deeper name match wins over an enclosing one. fcoMatchTable turns the binding
// test off. A control or column whose name is empty after stripping never matches by name.
QWidget *SearchControls(QWidget *AControl, const QString &AFieldName, quint8 AOptions)
{
    if ((AOptions & fcoDataBinding) != 0 && (AOptions & fcoMatchTable) == 0 && IsBoundTo(AControl, AFieldName))
        return AControl;
    const QList<QWidget *> children = AControl->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (QWidget *hit = SearchControls(child, AFieldName, AOptions))
            return hit;
    const QString column = WithoutColumnPrefix(AFieldName);
    const QString name = WithoutColumnPrefix(AControl->objectName());
    if (column.isEmpty() || name.isEmpty())
        return nullptr;
    if ((AOptions & fcoSameName) != 0 && name.compare(column, Qt::CaseInsensitive) == 0)
        return AControl;
    if ((AOptions & fcoNameContains) != 0 && name.contains(column, Qt::CaseInsensitive))
        return AControl;
    return nullptr;
}
} // namespace

TCtrlFieldMapItem *TCtrlFieldMap::Add(QWidget *AControl, const QString &AFieldName, const QString &ATableName)
{
    auto *item = new TCtrlFieldMapItem{AControl, AFieldName, ATableName};
    Add(item);
    return item;
}

QWidget *TCtrlFieldMap::FindControl(const QString &AFieldName, const QString &ATableName, const QString &AMainTableName,
                                    bool AMatchTable) const
{
    for (const TCtrlFieldMapItem *item : *this)
    {
        if (!SameColumn(item->FieldName, AFieldName))
            continue;
        if (AMatchTable)
        {
            // An item without its own table belongs to the main table: it matches only when the
            // failing table is the main table.
            const bool sameTable = item->TableName.isEmpty()
                                       ? AMainTableName.compare(ATableName, Qt::CaseInsensitive) == 0
                                       : item->TableName.compare(ATableName, Qt::CaseInsensitive) == 0;
            if (!sameTable)
                continue;
        }
        return item->Control;
    }
    return nullptr;
}

void IControlDataEditor::FocusFieldControl(const QString &AFieldName, const QString &ATableName)
{
    if (QWidget *control = TkqFieldControls::FindFieldControl(this, AFieldName, ATableName))
        TUIUtils::FocusAndSelectAll(control);
}

QWidget *TkqFieldControls::FindFieldControl(IControlDataEditor *AEditor, const QString &AFieldName,
                                            const QString &ATableName)
{
    if (AEditor == nullptr)
        return nullptr;
    const quint8 options = AEditor->GetFieldControlOptions();
    if ((options & fcoControlMap) != 0)
    {
        // The map is filled again on every call. When it has no match, the widget tree search
        // below still runs.
        TCtrlFieldMap map;
        AEditor->FillControlFieldMap(&map);
        if (QWidget *control =
                map.FindControl(AFieldName, ATableName, AEditor->GetMainTableName(), (options & fcoMatchTable) != 0))
            return control;
    }
    QWidget *root = AEditor->GetEditorControl();
    return root != nullptr ? SearchControls(root, AFieldName, options) : nullptr;
}
