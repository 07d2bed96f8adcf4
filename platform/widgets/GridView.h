#pragma once

#include "platform/widgets/DataSetModel.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <exception>

// One column of a grid's layout.
class TGridBands;

struct TGridColumnSetting
{
    QString FieldName;
    int Width = 0; // pixels; 0 keeps the current width
    bool Visible = true;
    bool operator==(const TGridColumnSetting &) const = default;
};

// One field of a grid's sort.
struct TGridSortField
{
    QString FieldName;
    bool Descending = false;
    bool operator==(const TGridSortField &) const = default;
};

// The declaration of one column of a grid: its name (the field's, or an own name for an unbound
// column), header text, starting width and how it shows and edits its values.
struct TGridColumnDef
{
    QString Name;
    QString Caption;
    int Width = 0;           // pixels, widened to show each of EditItems whole; 0 keeps the default
    bool FixedWidth = false; // the user cannot resize it
    bool Visible = true;
    bool ReadOnly = false;
    bool Sortable = true;
    TColumnDisplay Display = TColumnDisplay::cdDefault;
    bool Unbound = false;
    TRowImageIndex ImageIndex;  // image columns: the index per row (default: the field's value)
    TValueText Text;            // own text of the values
    TRowText RowText;           // own text made from the whole row (wins over Text)
    TColumnEditItems EditItems; // the choices a cell is edited with, in a drop-down list
    int DropDownRows = 0;       // rows the drop-down shows at once; 0: all
};

// A grid over a data set: the current row follows the data set's cursor and the other way round;
// column order, widths and visibility can be read and set as one layout; sorting is the data set's
// client-side sort. A click on a header sorts by that column alone (a second click reverses it);
// with Ctrl held the column is added to the sort, or reversed when it is already part of it.
class TGridView : public QTableView
{
    Q_OBJECT
public:
    explicit TGridView(QWidget *AParent = nullptr);
    ~TGridView() override;

    TDataSetModel *DataModel() const
    {
        return FModel;
    }
    TDataSet *DataSet() const
    {
        return FModel->DataSet();
    }
    void SetDataSet(TDataSet *ADataSet);
    // AKeepSort keeps the sort fields (and their marks) that the data set's fields still name;
    // otherwise the sort is cleared. The data set is not sorted again here.
    void SetDataSet(TDataSet *ADataSet, bool AKeepSort);

    // Declares the grid's columns in this order, with their properties; they stay while data sets
    // come and go.
    void SetColumnDefs(const QList<TGridColumnDef> &ADefs);
    bool IsColumnSortable(const QString &AColumnName) const
    {
        return FModel->IsColumnSortable(AColumnName);
    }

    // Several rows selectable (Ctrl and Shift with the mouse); the current row is still the data
    // set's.
    void SetMultiSelect(bool AValue);
    bool MultiSelect() const;
    // The rows of the selection, in row order; read in one pass over the selection's ranges.
    QList<int> SelectedRows() const;
    // Some cell is selected.
    bool HasSelectedRows() const;
    // The one row that the selection covers; -1 when none is selected or more than one.
    int SoleSelectedRow() const;

    // Whether the grid sorts its data set itself (the default) or only keeps the sort fields and
    // marks and tells SortChanged, so that the data set's owner sorts it.
    void SetSortsDataSet(bool AValue)
    {
        FSortsDataSet = AValue;
    }
    bool SortsDataSet() const
    {
        return FSortsDataSet;
    }

    // The layout: every column of the model, in the order shown.
    QList<TGridColumnSetting> ColumnSettings() const;
    // Columns that the layout does not name keep their place after the named ones; names that
    // the grid does not have are ignored.
    void SetColumnSettings(const QList<TGridColumnSetting> &ASettings);
    // The field names in the order shown (hidden ones included).
    QStringList ColumnOrder() const;
    void SetColumnVisible(const QString &AFieldName, bool AVisible);
    bool IsColumnVisible(const QString &AFieldName) const;
    void SetColumnWidthByName(const QString &AFieldName, int AWidth);
    int ColumnWidthByName(const QString &AFieldName) const;

    // The sort, applied to the data set at once; fields the data set lacks are dropped, and so are
    // columns that do not sort. Without a data set the sortable declared columns count.
    QList<TGridSortField> SortFields() const
    {
        return FSortFields;
    }
    void SetSortFields(const QList<TGridSortField> &AFields);
    // The data set's ORDER BY text of a sort ("C_Name, C_ID DESC").
    static QString SortText(const QList<TGridSortField> &AFields);
    // What a header click does; AAdd is the Ctrl key.
    void ClickColumnHeader(int ALogicalColumn, bool AAdd);

    // The row of band captions over the grid's columns, or none; a TGridBands made over the grid
    // names itself here.
    TGridBands *Bands() const;
    void SetBands(TGridBands *ABands);

    // The data set's field at the current cell's column (empty when none).
    QString FocusedFieldName() const;

    // The slot that opens the editor of a cell, beside the edit() overridden below.
    using QTableView::edit;

    // A cell editor is open.
    bool IsEditing() const
    {
        return state() == QAbstractItemView::EditingState;
    }

    // Type-ahead: moves to the next row whose sorted column (without a sort, the current column)
    // begins with the text typed so far; keys typed in quick succession make one text.
    void keyboardSearch(const QString &ASearch) override;

signals:
    void SortChanged();
    void LayoutChanged();
    // The data set's row could not be left for the row clicked or keyed to (its edit could not be
    // saved): the row and the selection stay where the edit is, and the error comes here, after the
    // input event, for its owner to tell. A refusal already told (EAbort) does not.
    void RowChangeFailed(std::exception_ptr AError);

protected:
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;
    // F2 on a cell that cannot be edited (the icon column) edits the row's first editable column.
    bool edit(const QModelIndex &AIndex, EditTrigger ATrigger, QEvent *AEvent) override;
    void currentChanged(const QModelIndex &ACurrent, const QModelIndex &APrevious) override;
    // The arrow keys move from a current cell in a hidden column (a column hidden after it became
    // current) as from the row's first shown column, instead of not at all.
    QModelIndex moveCursor(CursorAction AAction, Qt::KeyboardModifiers AModifiers) override;

private:
    // The width a column needs to show each of these choices whole.
    int ChoicesWidth(const TColumnEditItems &AItems) const;

    void HeaderClicked(int ALogicalIndex);
    void DataSetRowChanged(int ARow);
    // The cursor's row could not be left for the current index: the view goes back to it, and
    // AError (none for a refusal already told) goes to RowChangeFailed.
    void KeepDataSetRow(std::exception_ptr AError);
    void ApplySort();
    // The header marks of FSortFields, without sorting anything.
    void ShowSortMarks();
    bool CanSortBy(const QString &AFieldName) const;

    TDataSetModel *FModel;
    QList<TGridSortField> FSortFields;
    bool FSyncing = false;
    bool FSortsDataSet = true;
    Qt::KeyboardModifiers FClickModifiers;
    QString FSearchText;
    QElapsedTimer FSearchTimer;
    QPointer<TGridBands> FBands;
};
