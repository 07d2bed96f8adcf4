#include "DataSetModel.h"

#include <QDateTime>
#include <QLocale>

namespace
{
QLocale ChineseLocale()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}
} // namespace

TDataSetModel::TDataSetModel(QObject *AParent) : QAbstractTableModel(AParent)
{
}

TDataSetModel::TDataSetModel(TDataSet *ADataSet, QObject *AParent) : QAbstractTableModel(AParent)
{
    SetDataSet(ADataSet);
}

TDataSetModel::~TDataSetModel() = default;

void TDataSetModel::SetDataSet(TDataSet *ADataSet)
{
    beginResetModel();
    FDataEventConnection = TConnection();
    FDataSet = ADataSet;
    if (FDataSet)
        FDataEventConnection = FDataSet->OnDataEvent.Connect(this, &TDataSetModel::DataEvent);
    Rebuild();
    endResetModel();
}

void TDataSetModel::Rebuild()
{
    FColumnFields.clear();
    FRowCount = 0;
    if (!FDataSet || !FDataSet->Active())
        return;
    if (FColumnNames.isEmpty())
    {
        for (int i = 0; i < FDataSet->FieldCount(); ++i)
            FColumnFields << i;
    }
    else
    {
        for (const QString &name : FColumnNames)
            if (const TField *field = FDataSet->FindField(name))
                FColumnFields << field->Index();
    }
    FRowCount = FDataSet->RecordCount();
}

void TDataSetModel::SetColumns(const QStringList &AFieldNames)
{
    beginResetModel();
    FColumnNames = AFieldNames;
    Rebuild();
    endResetModel();
}

QStringList TDataSetModel::Columns() const
{
    QStringList names;
    for (int column = 0; column < FColumnFields.size(); ++column)
        names << FieldNameOfColumn(column);
    return names;
}

int TDataSetModel::FieldIndexOfColumn(int AColumn) const
{
    return FColumnFields.value(AColumn, -1);
}

int TDataSetModel::ColumnOfField(const QString &AFieldName) const
{
    if (!FDataSet)
        return -1;
    const TField *field = FDataSet->FindField(AFieldName);
    return field ? FColumnFields.indexOf(field->Index()) : -1;
}

QString TDataSetModel::FieldNameOfColumn(int AColumn) const
{
    const int index = FieldIndexOfColumn(AColumn);
    return (FDataSet && index >= 0 && index < FDataSet->FieldCount()) ? FDataSet->Fields(index)->FieldName()
                                                                      : QString();
}

void TDataSetModel::SetCaption(const QString &AFieldName, const QString &ACaption)
{
    FCaptions.insert(AFieldName.toLower(), ACaption);
    const int column = ColumnOfField(AFieldName);
    if (column >= 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

QString TDataSetModel::Caption(const QString &AFieldName) const
{
    return FCaptions.value(AFieldName.toLower(), AFieldName);
}

void TDataSetModel::SetSortMarks(const QStringList &AFieldNames, const QList<bool> &ADescending)
{
    FSortMarks.clear();
    for (int i = 0; i < AFieldNames.size(); ++i)
    {
        QString mark = ADescending.value(i) ? QStringLiteral("▼") : QStringLiteral("▲");
        if (AFieldNames.size() > 1)
            mark += QString::number(i + 1);
        FSortMarks.insert(AFieldNames.at(i).toLower(), mark);
    }
    if (!FColumnFields.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(FColumnFields.size()) - 1);
}

void TDataSetModel::SetReadOnly(bool AValue)
{
    FReadOnly = AValue;
}

void TDataSetModel::SetColumnReadOnly(const QString &AFieldName, bool AValue)
{
    if (AValue)
        FReadOnlyColumns.insert(AFieldName.toLower());
    else
        FReadOnlyColumns.remove(AFieldName.toLower());
}

int TDataSetModel::rowCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : FRowCount;
}

int TDataSetModel::columnCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : int(FColumnFields.size());
}

QString TDataSetModel::DisplayText(const TField *AField, const QVariant &AValue)
{
    if (!AValue.isValid() || AValue.isNull())
        return QString();
    switch (AField ? AField->DataType() : TFieldType::ftUnknown)
    {
    case TFieldType::ftDateTime: {
        const TDateTime value = VariantToDateTime(AValue);
        const QDateTime dateTime = DateTimeToQDateTime(value);
        // A value without a time of day is a date; one on day 0 is a time of day.
        if (dateTime.time() == QTime(0, 0))
            return ChineseLocale().toString(dateTime.date(), QLocale::ShortFormat);
        if (value >= 0 && value < 1)
            return ChineseLocale().toString(dateTime.time(), QLocale::ShortFormat);
        return ChineseLocale().toString(dateTime.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
               ChineseLocale().toString(dateTime.time(), QLocale::ShortFormat);
    }
    case TFieldType::ftBoolean:
        return QString();
    case TFieldType::ftBlob:
        return QStringLiteral("(二进制)");
    default:
        return AValue.toString();
    }
}

QVariant TDataSetModel::data(const QModelIndex &AIndex, int ARole) const
{
    if (!FDataSet || !AIndex.isValid() || AIndex.row() >= FRowCount)
        return QVariant();
    const int fieldIndex = FieldIndexOfColumn(AIndex.column());
    if (fieldIndex < 0)
        return QVariant();
    const TField *field = FDataSet->Fields(fieldIndex);
    const QVariant value = FDataSet->ValueAt(AIndex.row(), fieldIndex);
    switch (ARole)
    {
    case Qt::DisplayRole:
        return DisplayText(field, value);
    case Qt::EditRole:
        if (field->DataType() == TFieldType::ftBoolean)
            return QVariant();
        if (field->DataType() == TFieldType::ftDateTime && value.isValid())
            return DateTimeToQDateTime(VariantToDateTime(value));
        return value;
    case Qt::CheckStateRole:
        if (field->DataType() == TFieldType::ftBoolean)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case FieldIndexRole:
        return fieldIndex;
    case FieldValueRole:
        return value;
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
        return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
    const QString name = FieldNameOfColumn(ASection);
    if (name.isEmpty())
        return QVariant();
    const QString mark = FSortMarks.value(name.toLower());
    return mark.isEmpty() ? Caption(name) : Caption(name) + QLatin1Char(' ') + mark;
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &AIndex) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(AIndex);
    if (!AIndex.isValid() || !FDataSet)
        return result;
    const QString name = FieldNameOfColumn(AIndex.column());
    const bool editable = !FReadOnly && FDataSet->CanModify() && !FReadOnlyColumns.contains(name.toLower());
    const int fieldIndex = FieldIndexOfColumn(AIndex.column());
    const TFieldType type = fieldIndex >= 0 ? FDataSet->Fields(fieldIndex)->DataType() : TFieldType::ftUnknown;
    if (type == TFieldType::ftBoolean)
        return editable ? (result | Qt::ItemIsUserCheckable) : result;
    if (editable && type != TFieldType::ftBlob)
        result |= Qt::ItemIsEditable;
    return result;
}

bool TDataSetModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
    if (!FDataSet || !AIndex.isValid() || !(flags(AIndex) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int fieldIndex = FieldIndexOfColumn(AIndex.column());
    TField *field = FDataSet->Fields(fieldIndex);
    QVariant value = AValue;
    if (ARole == Qt::CheckStateRole)
        value = AValue.toInt() == Qt::Checked;
    else if (ARole != Qt::EditRole)
        return false;
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty() && !field->IsText())
        value = QVariant();
    else if (value.typeId() == QMetaType::QDateTime)
        value = DateTimeToVariant(QDateTimeToDateTime(value.toDateTime()));
    FLastError.clear();
    try
    {
        FDataSet->SetRecNo(AIndex.row() + 1);
        FDataSet->Edit();
        field->SetValue(value);
        FDataSet->Post();
        return true;
    }
    catch (const Exception &E)
    {
        FLastError = E.Message();
    }
    catch (const std::exception &E)
    {
        FLastError = QString::fromUtf8(E.what());
    }
    try
    {
        FDataSet->Cancel();
    }
    catch (...)
    {
    }
    emit EditFailed(FLastError);
    return false;
}

void TDataSetModel::DataEvent(TDataSet *ADataSet, TDataEvent AEvent, int AInfo)
{
    Q_UNUSED(ADataSet);
    const int count = (FDataSet && FDataSet->Active()) ? FDataSet->RecordCount() : 0;
    if (AEvent == TDataEvent::deDataSetChange || count != FRowCount)
    {
        beginResetModel();
        Rebuild();
        endResetModel();
        if (AEvent == TDataEvent::deDataSetChange || AEvent == TDataEvent::deDataSetScroll)
            emit CurrentRowChanged(FDataSet ? FDataSet->RecNo() - 1 : -1);
        return;
    }
    const int current = FDataSet->RecNo() - 1;
    switch (AEvent)
    {
    case TDataEvent::deFieldChange: {
        const int column = FColumnFields.indexOf(AInfo);
        if (current >= 0 && column >= 0)
            emit dataChanged(index(current, column), index(current, column));
        break;
    }
    case TDataEvent::deRecordChange:
    case TDataEvent::deUpdateState: {
        const int row = AEvent == TDataEvent::deRecordChange ? AInfo : current;
        if (row >= 0 && row < FRowCount && !FColumnFields.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(FColumnFields.size()) - 1));
        break;
    }
    case TDataEvent::deDataSetScroll:
        emit CurrentRowChanged(current);
        break;
    default:
        break;
    }
}
