#pragma once

#include "platform/db/DataSet.h"

#include <QHash>
#include <QSet>
#include <QTreeWidget>

#include <functional>
#include <optional>

// A property sheet of one record: the fields of a data set's current row as rows of two columns
// (caption, value), grouped under category rows. Values follow the data set's cursor; an edited
// value is written through the data set and, unless SetPostOnEdit(false), posted at once.
class TVerticalGrid : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TVerticalGrid(QWidget *AParent = nullptr);
    ~TVerticalGrid() override;

    TDataSet *DataSet() const
    {
        return FDataSet;
    }
    void SetDataSet(TDataSet *ADataSet);

    // A category row (made when missing); rows of an empty category stand at the top level.
    QTreeWidgetItem *AddCategory(const QString &ACaption);
    // A field row under its category; ACaption empty shows the field name.
    QTreeWidgetItem *AddRow(const QString &ACategory, const QString &AFieldName, const QString &ACaption = QString(),
                            bool AReadOnly = false);
    void ClearRows();

    // The text a row shows for its field in place of the field's own display text (masked secrets,
    // numbers shown by their meaning). A row with such a text is not edited through the grid, since
    // its shown text is not the value. An empty function restores the field's own text.
    using TDisplayFunc = std::function<QString(const TField *AField)>;
    void SetRowDisplayFunc(QTreeWidgetItem *ARow, TDisplayFunc AFunc);
    // A row that shows a text of its own for some records only (a date of another calendar): the
    // function's text when it gives one, the row then not edited through the grid; otherwise the
    // field's own text, edited as any other. The row follows every field of the record.
    using TTextFunc = std::function<std::optional<QString>(const TField *AField)>;
    void SetRowTextFunc(QTreeWidgetItem *ARow, TTextFunc AFunc);
    bool HasRowDisplayFunc(const QTreeWidgetItem *ARow) const
    {
        return FDisplayFuncs.contains(ARow);
    }

    // The field a row shows, empty for a category row.
    static QString RowFieldName(const QTreeWidgetItem *AItem);
    static bool IsCategoryRow(const QTreeWidgetItem *AItem);
    // Every field row in display order (categories' rows in their category's place).
    QList<QTreeWidgetItem *> FieldRows() const
    {
        return RowItems();
    }

    QTreeWidgetItem *CategoryItem(const QString &ACaption) const;
    QTreeWidgetItem *RowItem(const QString &AFieldName) const;
    QString RowText(const QString &AFieldName) const;
    // Writes and posts a value as an edit of the row's cell would; false (with LastError) when
    // the row is read-only or the data set refuses it.
    bool SetRowValue(const QString &AFieldName, const QVariant &AValue);
    QString LastError() const
    {
        return FLastError;
    }

    // Whether an edited value is posted at once (the default) or left in the data set's edit state
    // for its owner to post or cancel with the rest of the record (an editor window's record).
    void SetPostOnEdit(bool AValue)
    {
        FPostOnEdit = AValue;
    }
    bool PostOnEdit() const
    {
        return FPostOnEdit;
    }

    void SetReadOnly(bool AValue);
    bool ReadOnly() const
    {
        return FReadOnly;
    }
    // Shows the current row's values again.
    void Refresh();

signals:
    void EditFailed(const QString &AMessage);

private:
    static constexpr int FieldNameRole = Qt::UserRole + 1;
    static constexpr int ReadOnlyRole = Qt::UserRole + 2;
    void DataEvent(TDataSet *ADataSet, TDataEvent AEvent, int AInfo);
    void ItemChanged(QTreeWidgetItem *AItem, int AColumn);
    void ShowRow(QTreeWidgetItem *AItem);
    void UpdateFlags(QTreeWidgetItem *AItem);
    QList<QTreeWidgetItem *> RowItems() const;

    TDataSet *FDataSet = nullptr;
    TConnection FDataEventConnection;
    QHash<const QTreeWidgetItem *, TTextFunc> FDisplayFuncs;
    // The rows whose shown text is their function's, not their field's.
    QSet<const QTreeWidgetItem *> FShownByFunc;
    bool FReadOnly = false;
    bool FPostOnEdit = true;
    bool FShowing = false;
    QString FLastError;
};
