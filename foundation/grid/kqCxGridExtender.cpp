/*
 * Reads a grid's selection as row numbers and turns those rows into values of the domain data
 * set's key field, read by row index without moving the data set's cursor. SelectedRows is the
 * path the key and id lookups take to the selection, and it counts each pass in FSelectionReads.
 * FView is a QPointer, so the methods that check it treat a grid destroyed after construction as
 * having no selection.
 */
#include "foundation/grid/kqCxGridExtender.h"

#include "platform/widgets/GridView.h"
#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDomainBase.h"
#include "foundation/domain/kqDomainDataSet.h"

#include <QItemSelectionModel>

TkqCxGridTableViewExtender::TkqCxGridTableViewExtender(TGridView *AView, TDomainDataSet *ADataSet)
    : FView(AView), FDataSet(ADataSet)
{
    KQ_ASSERT(AView != nullptr);
}

QList<int> TkqCxGridTableViewExtender::SelectedRows() const
{
    if (FView == nullptr)
        return {};
    // The counter goes up once per call, so two key lookups in one command show as two reads.
    ++FSelectionReads;
    return FView->SelectedRows();
}

QStringList TkqCxGridTableViewExtender::GetSelectedKeys() const
{
    QStringList keys;
    if (FDataSet == nullptr)
        return keys;
    TDataSet *dataSet = FDataSet->GetDataSet();
    // The key column's index is looked up once by the domain class's key field name, and each
    // selected row is then read at that index.
    const int keyIndex = dataSet->FieldByName(FDataSet->GetDomainClass()->GetKeyFieldName())->Index();
    const QList<int> rows = SelectedRows();
    keys.reserve(rows.size());
    for (int row : rows)
        keys.append(dataSet->ValueAt(row, keyIndex).toString());
    return keys;
}

QList<int> TkqCxGridTableViewExtender::GetSelectedIDs() const
{
    QList<int> ids;
    if (FDataSet == nullptr)
        return ids;
    // The key of a row is its object's id: read where the rows are, without moving the cursor.
    TDataSet *dataSet = FDataSet->GetDataSet();
    const int keyIndex = dataSet->FieldByName(FDataSet->GetDomainClass()->GetKeyFieldName())->Index();
    const QList<int> rows = SelectedRows();
    ids.reserve(rows.size());
    for (int row : rows)
    {
        const QVariant key = dataSet->ValueAt(row, keyIndex);
        // Rows with a null key are skipped, so the list can be shorter than the selection.
        if (!key.isNull())
            ids.append(key.toInt());
    }
    return ids;
}

void TkqCxGridTableViewExtender::GetSortInfo(TDataSetSortInfo *ASortInfo) const
{
    // Cleared first, so the result holds only the grid's current sort fields.
    ASortInfo->Clear();
    for (const TGridSortField &field : FView->SortFields())
        ASortInfo->AddField(field.FieldName,
                            field.Descending ? TSortDirection::sdDescending : TSortDirection::sdAscending);
}

bool TkqCxGridTableViewExtender::HasSelection() const
{
    return FDataSet != nullptr && FView != nullptr && FView->HasSelectedRows();
}

void TkqCxGridTableViewExtender::SelectFocusedRecordOnly()
{
    const QModelIndex current = FView->currentIndex();
    FView->clearSelection();
    // Without a focused index, the selection stays cleared.
    if (current.isValid())
        FView->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool TkqCxGridTableViewExtender::IsFocusedRecordOnlySelection() const
{
    if (FView == nullptr)
        return false;
    const int row = FView->SoleSelectedRow();
    // A negative row from SoleSelectedRow, or a sole selected row that is not the focused one,
    // gives false.
    return row >= 0 && row == FView->currentIndex().row();
}
