#include "foundation/grid/kqCxGridExtender.h"

#include "platform/widgets/GridView.h"
#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDomainBase.h"
#include "foundation/domain/kqDomainDataSet.h"

#include <QItemSelectionModel>

#include <algorithm>

TkqCxGridTableViewExtender::TkqCxGridTableViewExtender(TGridView *AView, TDomainDataSet *ADataSet)
    : FView(AView), FDataSet(ADataSet)
{
    KQ_ASSERT(AView != nullptr);
}

QList<int> TkqCxGridTableViewExtender::SelectedRows() const
{
    QList<int> rows;
    if (FView == nullptr || FView->selectionModel() == nullptr)
        return rows;
    for (const QModelIndex &index : FView->selectionModel()->selectedIndexes())
        if (!rows.contains(index.row()))
            rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList TkqCxGridTableViewExtender::GetSelectedKeys() const
{
    QStringList keys;
    if (FDataSet == nullptr)
        return keys;
    TDataSet *dataSet = FDataSet->GetDataSet();
    const int keyIndex = dataSet->FieldByName(FDataSet->GetDomainClass()->GetKeyFieldName())->Index();
    for (int row : SelectedRows())
        keys.append(dataSet->ValueAt(row, keyIndex).toString());
    return keys;
}

QList<int> TkqCxGridTableViewExtender::GetSelectedIDs() const
{
    QList<int> ids;
    const QStringList keys = GetSelectedKeys();
    if (keys.isEmpty())
        return ids;
    TDataSet *dataSet = FDataSet->GetDataSet();
    const QString keyField = FDataSet->GetDomainClass()->GetKeyFieldName();
    TField *field = dataSet->FieldByName(keyField);
    // Walking the rows moves the cursor; the user's selection must survive it.
    // Row numbers, not model indexes: re-enabling the data set's controls may reset the model.
    const QList<int> rows = SelectedRows();
    const int currentRow = FView->currentIndex().row();
    const int currentColumn = qMax(0, FView->currentIndex().column());
    dataSet->DisableControls();
    const TBookmark bookmark = dataSet->GetBookmark();
    for (const QString &key : keys)
        if (dataSet->Locate(keyField, field->ConvertValue(key), 0))
            ids.append(FDataSet->GetRowObject()->GetID());
    if (dataSet->BookmarkValid(bookmark))
        dataSet->GotoBookmark(bookmark);
    dataSet->EnableControls();
    QAbstractItemModel *model = FView->model();
    if (currentRow >= 0)
        FView->selectionModel()->setCurrentIndex(model->index(currentRow, currentColumn),
                                                 QItemSelectionModel::NoUpdate);
    QItemSelection selection;
    for (int row : rows)
        selection.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
    FView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    return ids;
}

void TkqCxGridTableViewExtender::GetSortInfo(TDataSetSortInfo *ASortInfo) const
{
    ASortInfo->Clear();
    for (const TGridSortField &field : FView->SortFields())
        ASortInfo->AddField(field.FieldName,
                            field.Descending ? TSortDirection::sdDescending : TSortDirection::sdAscending);
}

bool TkqCxGridTableViewExtender::HasSelection() const
{
    return FDataSet != nullptr && !SelectedRows().isEmpty();
}

void TkqCxGridTableViewExtender::SelectFocusedRecordOnly()
{
    const QModelIndex current = FView->currentIndex();
    FView->clearSelection();
    if (current.isValid())
        FView->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool TkqCxGridTableViewExtender::IsFocusedRecordOnlySelection() const
{
    const QList<int> rows = SelectedRows();
    return rows.size() == 1 && rows.first() == FView->currentIndex().row();
}
