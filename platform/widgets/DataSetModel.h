#pragma once

#include "platform/db/DataSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <functional>

// How a column shows its values.
enum class TColumnDisplay
{
    cdDefault,  // DisplayText of the field's type
    cdMasked,   // a secret: one "*" per character
    cdDateTime, // short date, a blank and short time, also for midnight
    cdImage     // a picture of the image provider; no text, edited only through a column's choices
};

// One choice of a column whose values are picked from a drop-down list (an image column's kinds):
// its text, the value it stores and its picture (-1 for none).
struct TColumnEditItem
{
    QString Text;
    QVariant Value;
    int ImageIndex = -1;
};
using TColumnEditItems = QList<TColumnEditItem>;

// The picture of an index of the program's shared image list (empty icon for an unknown index).
using TImageProvider = std::function<QIcon(int AIndex)>;
// The image index that a row of an image column shows; -1 for none.
using TRowImageIndex = std::function<int(TDataSet *ADataSet, int ARow)>;
// The text of a value in a column of its own format.
using TValueText = std::function<QString(const QVariant &AValue)>;
// The text of a cell made from its whole row (columns that combine fields or show a value against
// a moment); ARow is the row as the model shows it.
using TRowText = std::function<QString(TDataSet *ADataSet, int ARow)>;
// A cell's look for one role (background, foreground, font); an invalid value leaves the default.
// Painters that chain keep the style they replaced and ask it first.
using TCellStyle = std::function<QVariant(TDataSet *ADataSet, int ARow, const QString &AColumnName, int ARole)>;

// A table model over a data set: one row per visible record, one column per shown field. Rows
// follow the data set (inserts, deletes, sorts and filters through its data events), and an edited
// cell is written through the data set: the cursor moves to the row, the field takes the value and
// the row is posted, so an attached data set writes it to the database at once.
class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The field index of a column is available to views in this role.
    static constexpr int FieldIndexRole = Qt::UserRole + 1;
    // The raw field value (QVariant(), a QDateTime for dates, ...) in this role.
    static constexpr int FieldValueRole = Qt::UserRole + 2;

    explicit TDataSetModel(QObject *AParent = nullptr);
    explicit TDataSetModel(TDataSet *ADataSet, QObject *AParent = nullptr);
    ~TDataSetModel() override;

    TDataSet *DataSet() const
    {
        return FDataSet;
    }
    void SetDataSet(TDataSet *ADataSet);

    // The fields shown, in this order; all fields of the data set when never set or set empty.
    // Without a data set the model keeps these columns (and no rows), so that a view keeps its
    // column layout while its data set is replaced. With one, names that are not fields of it are
    // left out unless declared unbound.
    void SetColumns(const QStringList &AFieldNames);
    QStringList Columns() const;
    int FieldIndexOfColumn(int AColumn) const;
    int ColumnOfField(const QString &AFieldName) const; // -1 when the field is not shown
    QString FieldNameOfColumn(int AColumn) const;

    // Header texts; the field name when no caption is set.
    void SetCaption(const QString &AFieldName, const QString &ACaption);
    QString Caption(const QString &AFieldName) const;
    // A mark after the caption of sorted columns: "▲" or "▼", followed by the column's place in a
    // sort of several columns.
    void SetSortMarks(const QStringList &AFieldNames, const QList<bool> &ADescending);

    // Cells of a read-only model or column never start an editor.
    void SetReadOnly(bool AValue);
    bool ReadOnly() const
    {
        return FReadOnly;
    }
    void SetColumnReadOnly(const QString &AFieldName, bool AValue);
    bool IsColumnReadOnly(const QString &AFieldName) const;

    // Columns that a click on their header does not sort by (image and unbound columns never sort).
    void SetColumnSortable(const QString &AColumnName, bool AValue);
    bool IsColumnSortable(const QString &AColumnName) const;
    void SetColumnDisplay(const QString &AColumnName, TColumnDisplay ADisplay);
    TColumnDisplay ColumnDisplay(const QString &AColumnName) const;
    // Own text of a column's values (enumerations); the display kind still applies to the rest.
    void SetColumnTextFunction(const QString &AColumnName, const TValueText &AFunction);
    // Own text of a column made from the whole row; it wins over the value's text function.
    void SetColumnRowText(const QString &AColumnName, const TRowText &AFunction);
    // The look of every cell (Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole); empty: the
    // view's defaults.
    void SetCellStyle(const TCellStyle &AStyle);
    const TCellStyle &CellStyle() const
    {
        return FCellStyle;
    }
    // Shows every cell again (texts or looks that depend on more than the row's values).
    void RefreshCells();
    // The image index of each row of an image column; without one the field's integer value.
    void SetColumnImageIndex(const QString &AColumnName, const TRowImageIndex &AFunction);
    // The choices a cell of the column is edited with, in a drop-down list of ADropDownRows rows
    // (0: all of them); an image column with choices can be edited. Empty: edited as its type is.
    void SetColumnEditItems(const QString &AColumnName, const TColumnEditItems &AItems, int ADropDownRows = 0);
    TColumnEditItems ColumnEditItems(const QString &AColumnName) const;
    int ColumnDropDownRows(const QString &AColumnName) const;
    // A column that no field backs (an icon column): kept whatever the data set's fields.
    void SetColumnUnbound(const QString &AColumnName, bool AValue);
    bool IsColumnUnbound(const QString &AColumnName) const;
    // The pictures of image columns; without one the default provider (set once at start-up).
    void SetImageProvider(const TImageProvider &AProvider);
    static void SetDefaultImageProvider(const TImageProvider &AProvider);
    QIcon ImageOf(int AIndex) const;

    // The message of the last edit that the data set refused (empty after a successful one).
    QString LastError() const
    {
        return FLastError;
    }

    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
    bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole = Qt::EditRole) override;

    // How a value is shown: dates and times in the Chinese short formats, booleans as check boxes.
    static QString DisplayText(const TField *AField, const QVariant &AValue);
    // The text of a column in its display kind (cdImage: empty).
    static QString DisplayText(const TField *AField, const QVariant &AValue, TColumnDisplay ADisplay);
    // One "*" per character of the text, so that the length shows but not the secret.
    static QString MaskedText(const QString &AText);
    // Short date, a blank and short time in the Chinese formats; empty for Null.
    static QString DateTimeText(const QVariant &AValue);

signals:
    // The data set's cursor moved to this row (-1 when empty).
    void CurrentRowChanged(int ARow);
    // A cell edit was refused; the data set is back in browse state with the row unchanged.
    void EditFailed(const QString &AMessage);

private:
    void DataEvent(TDataSet *ADataSet, TDataEvent AEvent, int AInfo);
    void Rebuild();

    struct TModelColumn
    {
        QString Name;
        int FieldIndex = -1; // -1: no field backs the column
        QString Key;         // the name in lower case, as the column settings are kept
    };
    int ColumnOfFieldIndex(int AFieldIndex) const;

    TDataSet *FDataSet = nullptr;
    TConnection FDataEventConnection;
    QStringList FColumnNames;          // as set
    QList<TModelColumn> FColumns;      // as shown
    QHash<QString, QString> FCaptions; // lower-case field name -> caption
    QHash<QString, QString> FSortMarks;
    QSet<QString> FReadOnlyColumns;
    QSet<QString> FUnsortableColumns;
    QSet<QString> FUnboundColumns;
    QHash<QString, TColumnDisplay> FDisplays;
    QHash<QString, TValueText> FTextFunctions;
    QHash<QString, TRowImageIndex> FImageIndexes;
    QHash<QString, QPair<TColumnEditItems, int>> FEditItems;
    QHash<QString, TRowText> FRowTexts;
    TCellStyle FCellStyle;
    TImageProvider FImageProvider;
    bool FReadOnly = false;
    int FRowCount = 0;
    QString FLastError;
};
