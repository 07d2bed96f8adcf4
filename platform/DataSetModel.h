#pragma once

#include "DataSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>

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

signals:
    // The data set's cursor moved to this row (-1 when empty).
    void CurrentRowChanged(int ARow);
    // A cell edit was refused; the data set is back in browse state with the row unchanged.
    void EditFailed(const QString &AMessage);

private:
    void DataEvent(TDataSet *ADataSet, TDataEvent AEvent, int AInfo);
    void Rebuild();

    TDataSet *FDataSet = nullptr;
    TConnection FDataEventConnection;
    QStringList FColumnNames;          // as set
    QList<int> FColumnFields;          // field index per column
    QHash<QString, QString> FCaptions; // lower-case field name -> caption
    QHash<QString, QString> FSortMarks;
    QSet<QString> FReadOnlyColumns;
    bool FReadOnly = false;
    int FRowCount = 0;
    QString FLastError;
};
