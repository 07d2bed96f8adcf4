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
    // The ids of the domain objects of the selected rows (their keys), in row order; the data set's
    // position and the selection stay as they are.
    QList<int> GetSelectedIDs() const;
    // The grid's sort fields, in sort order.
    void GetSortInfo(TDataSetSortInfo *ASortInfo) const;
    bool HasSelection() const;
    void SelectFocusedRecordOnly();
    // Exactly one selected row, and it is the focused one.
    bool IsFocusedRecordOnlySelection() const;

    // How often the selection was read (each read is one pass over it): a command reads it once.
    int SelectionReads() const
    {
        return FSelectionReads;
    }

private:
    QList<int> SelectedRows() const;

    QPointer<TGridView> FView;
    TDomainDataSet *FDataSet;
    mutable int FSelectionReads = 0;
};
