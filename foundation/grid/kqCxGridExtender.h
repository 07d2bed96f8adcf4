#pragma once

#include <QPointer>
#include <QStringList>

class TGridView;
class TDomainDataSet;
class TDataSetSortInfo;

// Selection and sort of a grid that shows a domain data set.
class TkqCxGridTableViewExtender
{
public:
    // ADataSet may be nullptr: the grid then has no records to speak of.
    TkqCxGridTableViewExtender(TGridView *AView, TDomainDataSet *ADataSet = nullptr);

    // The record keys of the selected rows, in row order; empty without data set.
    QStringList GetSelectedKeys() const;
    // The ids of the domain objects of the selected rows; the data set's position is kept.
    QList<int> GetSelectedIDs() const;
    // The grid's sort fields, in sort order.
    void GetSortInfo(TDataSetSortInfo *ASortInfo) const;
    bool HasSelection() const;
    void SelectFocusedRecordOnly();
    // Exactly one selected row, and it is the focused one.
    bool IsFocusedRecordOnlySelection() const;

private:
    QList<int> SelectedRows() const;

    QPointer<TGridView> FView;
    TDomainDataSet *FDataSet;
};
