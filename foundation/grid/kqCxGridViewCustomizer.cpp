/*
 * Maps a TGridView's columns to and from a TGridViewSetting. ReadSetting records each model
 * column's width, visibility and fixed flag in shown order, plus the grid's sort fields.
 * ApplySetting rebuilds the column layout and the sort from such a setting, putting fixed columns
 * first. The list of columns kept out of the chooser is stored as a dynamic property on the grid
 * itself, so every customizer of that grid sees it. TkqCxGridUtils supplies the position
 * comparison and the band-qualified captions that the chooser's band-path test works on.
 */
#include "foundation/grid/kqCxGridViewCustomizer.h"

#include "platform/widgets/GridBands.h"
#include "platform/widgets/GridView.h"
#include "platform/system/SysUtils.h"
#include "foundation/domain/kqGridViewSetting.h"

#include <QHeaderView>

namespace
{
// Dynamic property name under which the grid carries its list of columns hidden from the chooser.
constexpr const char *HiddenProperty = "kqHiddenFromCustomization";
}

TcxGridViewCustomizer::TcxGridViewCustomizer(TGridView *AView) : FView(AView)
{
    KQ_ASSERT(AView != nullptr);
}

TGridView *TcxGridViewCustomizer::GetTableView() const
{
    KQ_ASSERT(FView != nullptr);
    return FView;
}

void TcxGridViewCustomizer::SetHiddenFromCustomization(TGridView *AView, const QStringList &AColumnNames)
{
    AView->setProperty(HiddenProperty, AColumnNames);
}

bool TcxGridViewCustomizer::IsHiddenFromCustomization(TGridView *AView, const QString &AColumnName)
{
    // An unset property gives an empty list, so the column counts as not hidden; names compare
    // without regard to letter case.
    return AView->property(HiddenProperty).toStringList().contains(AColumnName, Qt::CaseInsensitive);
}

QString TcxGridViewCustomizer::GetColumnCaption(const QString &AColumnName) const
{
    return TkqCxGridUtils::GetColumnFullCaption(GetTableView(), AColumnName);
}

QString TcxGridViewCustomizer::GetColumnFieldName(const QString &AColumnName) const
{
    // A column's name is its field name, so a known column returns its own name and an unknown one
    // an empty string.
    return GetTableView()->DataModel()->ColumnOfField(AColumnName) < 0 ? QString() : AColumnName;
}

bool TcxGridViewCustomizer::CanSortColumn(const QString &AColumnName) const
{
    TGridView *view = GetTableView();
    return view->isSortingEnabled() || view->DataModel()->ColumnOfField(AColumnName) >= 0;
}

void TcxGridViewCustomizer::StretchColumn(const QString &AColumnName)
{
    TGridView *view = GetTableView();
    if (view->DataModel()->ColumnOfField(AColumnName) < 0 || !view->IsColumnVisible(AColumnName))
        return;
    int others = 0;
    for (const TGridColumnSetting &column : view->ColumnSettings())
        if (column.Visible && column.FieldName.compare(AColumnName, Qt::CaseInsensitive) != 0)
            others += view->ColumnWidthByName(column.FieldName);
    // Example: a viewport 800 wide with other visible columns of 300 and 250 gives 250; when the
    // others already exceed the viewport, the width is 0.
    view->SetColumnWidthByName(AColumnName, qMax(0, view->viewport()->width() - others));
}

void TcxGridViewCustomizer::ReadSetting(TGridViewSetting *ASetting)
{
    TGridView *view = GetTableView();
    ASetting->ClearColumnInfos();
    const QStringList columns = view->DataModel()->Columns();
    for (const QString &name : columns)
    {
        // A column without a caption of its own (an icon column) is fixed, whatever band it is in.
        const bool fixed =
            IsHiddenFromCustomization(view, name) || view->DataModel()->Caption(name).trimmed().isEmpty();
        ASetting->AddColumnInfo(name, view->ColumnWidthByName(name), fixed, view->IsColumnVisible(name));
    }
    // Columns are added in model order, then reordered by the grid's shown position, which is the
    // order the chooser lists and ApplySetting reads back.
    ASetting->SortColumnInfos(
        [view](const QString &A, const QString &B) { return TkqCxGridUtils::CompareColumnPositions(view, A, B); });
    TDataSetSortInfo *sortInfo = ASetting->GetSortInfo();
    sortInfo->Clear();
    for (const TGridSortField &field : view->SortFields())
        sortInfo->AddField(field.FieldName,
                           field.Descending ? TSortDirection::sdDescending : TSortDirection::sdAscending);
}

void TcxGridViewCustomizer::ApplySetting(TGridViewSetting *ASetting)
{
    TGridView *view = GetTableView();
    QStringList order = view->ColumnOrder();
    // A setting taken from another set of columns is ignored whole, leaving the grid untouched.
    if (ASetting->GetColumnInfoCount() != order.size())
        return;
    // Names are matched without regard to letter case; from then on, the grid's own spelling taken
    // from order is used.
    auto indexOf = [&order](const QString &AName) {
        for (int i = 0; i < order.size(); ++i)
            if (order.at(i).compare(AName, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    QHash<QString, TGridColumnSetting> settings;
    for (const TGridColumnSetting &column : view->ColumnSettings())
        settings.insert(column.FieldName, column);
    QStringList putAside;
    for (int i = 0; i < ASetting->GetColumnInfoCount(); ++i)
    {
        const TGridColumnInfo *info = ASetting->GetColumnInfo(i);
        const int at = indexOf(info->ColumnName());
        if (at < 0)
            continue;
        const QString name = order.at(at);
        if (info->Fixed())
        {
            putAside.append(name);
            continue;
        }
        settings[name].Width = info->Width();
        settings[name].Visible = info->Visible();
        // Each non-fixed column goes to its setting index. For order [A, B, C] and setting [C, A
        // (fixed), B]: C moves from 2 to 0, giving [C, A, B]; A is put aside; B stays at 2. The
        // loop below then moves A to the front, giving [A, C, B].
        order.move(at, qMin(i, order.size() - 1));
    }
    int j = 0;
    for (const QString &name : putAside)
    {
        // Hidden columns stay wherever the moves above left them; other fixed columns fill the
        // front places in setting order.
        if (IsHiddenFromCustomization(view, name))
            continue;
        order.move(indexOf(name), qMin(j, order.size() - 1));
        ++j;
    }
    QList<TGridColumnSetting> layout;
    for (const QString &name : order)
        layout.append(settings.value(name));
    // Updates are held off while the layout and the sort change together, and turned back on once
    // both are set.
    view->setUpdatesEnabled(false);
    view->SetColumnSettings(layout);
    QList<TGridSortField> sortFields;
    const TDataSetSortInfo *sortInfo = ASetting->GetSortInfo();
    for (int i = 0; i < sortInfo->GetCount(); ++i)
    {
        const int at = indexOf(sortInfo->GetFieldName(i));
        const TSortDirection direction = sortInfo->GetDirection(i);
        // Sort fields of columns the grid lacks, and fields with no direction, are dropped.
        if (at >= 0 && direction != TSortDirection::sdNone)
            sortFields.append({order.at(at), direction == TSortDirection::sdDescending});
    }
    view->SetSortFields(sortFields);
    view->setUpdatesEnabled(true);
}

QString TcxGridViewCustomizer::GetViewSettingXml(TGridView *AView)
{
    TGridViewSetting setting;
    ReadViewSetting(AView, &setting);
    return setting.SaveToXml();
}

void TcxGridViewCustomizer::ReadViewSetting(TGridView *AView, TGridViewSetting *ASetting)
{
    // A temporary customizer on AView does the reading; it asserts when AView is nullptr.
    TcxGridViewCustomizer(AView).ReadSetting(ASetting);
}

int TkqCxGridUtils::CompareColumnPositions(TGridView *AView, const QString &A, const QString &B)
{
    const QStringList order = AView->ColumnOrder();
    // QStringList::indexOf matches letter case exactly, so any other spelling counts as missing.
    // Example: for order [A, B, C], comparing C with A gives 2 - 0 = 2.
    const int a = order.indexOf(A);
    const int b = order.indexOf(B);
    if (a < 0 || b < 0)
        return 0;
    return a - b;
}

QString TkqCxGridUtils::GetColumnFullCaption(TGridView *AView, const QString &AColumnName)
{
    if (AView->DataModel()->ColumnOfField(AColumnName) < 0)
        return QString();
    // A grid with a bands object asks it for the band-qualified caption; otherwise the column's
    // own caption is returned.
    if (TGridBands *bands = AView->Bands())
        return bands->FullCaption(AColumnName);
    return AView->DataModel()->Caption(AColumnName);
}

bool TkqCxGridUtils::IsSameBandPath(const QString &A, const QString &B)
{
    const int posA = A.lastIndexOf(QLatin1Char('|'));
    const int posB = B.lastIndexOf(QLatin1Char('|'));
    // Positions must match first, so "Ab|x" and "AB|y" share a path but "Ab|x" and "Abc|x" do not.
    // Two captions without "|" both give -1 and empty prefixes, so they count as the same path.
    return posA == posB && A.left(qMax(0, posA)).compare(B.left(qMax(0, posB)), Qt::CaseInsensitive) == 0;
}
