#pragma once

#include "DataSetModel.h"

#include <QList>
#include <QStringList>
#include <QTableView>

// One column of a grid's layout.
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

    // The sort, applied to the data set at once; fields the data set lacks are dropped.
    QList<TGridSortField> SortFields() const
    {
        return FSortFields;
    }
    void SetSortFields(const QList<TGridSortField> &AFields);
    // The data set's ORDER BY text of a sort ("C_Name, C_ID DESC").
    static QString SortText(const QList<TGridSortField> &AFields);
    // What a header click does; AAdd is the Ctrl key.
    void ClickColumnHeader(int ALogicalColumn, bool AAdd);

    // The data set's field at the current cell's column (empty when none).
    QString FocusedFieldName() const;

signals:
    void SortChanged();
    void LayoutChanged();

protected:
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;
    void currentChanged(const QModelIndex &ACurrent, const QModelIndex &APrevious) override;

private:
    void HeaderClicked(int ALogicalIndex);
    void DataSetRowChanged(int ARow);
    void ApplySort();

    TDataSetModel *FModel;
    QList<TGridSortField> FSortFields;
    bool FSyncing = false;
    Qt::KeyboardModifiers FClickModifiers;
};
