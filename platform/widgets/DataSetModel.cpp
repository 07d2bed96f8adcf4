/*
 * Presents a data set as a Qt table model, each row a record and each column either a field or an
 * unbound column filled by callbacks. Column settings live in hashes keyed by the lower-cased
 * column name, so lookups ignore letter case and survive a Rebuild. Rebuild turns the name list
 * into FColumns with field indexes and caches the record count; every change to the column layout
 * or the row count runs it inside beginResetModel/endResetModel. data reads cells by row through
 * ValueAt without moving the data set, while setData moves to the row, then edits and posts, or
 * cancels. DataEvent turns data set notifications into resets, cell repaints and
 * CurrentRowChanged.
 */
#include "platform/widgets/DataSetModel.h"

#include <QDateTime>
#include <QLocale>

namespace
{
// Built once: every cell of a date-time column formats through it.
const QLocale &ChineseLocale()
{
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}

// Short date and short time joined by one space; used for full date-time cells and cdDateTime
// columns.
QString DateAndTimeText(const QDateTime &ADateTime)
{
    return ChineseLocale().toString(ADateTime.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           ChineseLocale().toString(ADateTime.time(), QLocale::ShortFormat);
}

TImageProvider &DefaultImageProvider()
{
    // One provider shared by every model; ImageOf falls back to it only for a model with no
    // provider of its own.
    static TImageProvider provider;
    return provider;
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
    // The connection is reset before FDataSet changes; with a null data set it stays empty and the
    // model shows only the named columns with no rows.
    FDataEventConnection = TConnection();
    FDataSet = ADataSet;
    if (FDataSet)
        FDataEventConnection = FDataSet->OnDataEvent.Connect(this, &TDataSetModel::DataEvent);
    Rebuild();
    endResetModel();
}

void TDataSetModel::Rebuild()
{
    FColumns.clear();
    FRowCount = 0;
    // With no active data set the named columns are kept with field index -1 and the row count
    // stays 0, so a header can still show them.
    if (!FDataSet || !FDataSet->Active())
    {
        for (const QString &name : FColumnNames)
            FColumns << TModelColumn{name, -1, name.toLower()};
        return;
    }
    // An empty name list means every field in data set order; otherwise the list's order is kept
    // and a name the data set lacks, and that is not unbound, is left out, so column numbers can
    // differ from positions in FColumnNames.
    if (FColumnNames.isEmpty())
    {
        for (int i = 0; i < FDataSet->FieldCount(); ++i)
        {
            const QString name = FDataSet->Fields(i)->FieldName();
            FColumns << TModelColumn{name, i, name.toLower()};
        }
    }
    else
    {
        for (const QString &name : FColumnNames)
        {
            // Unbound names get field index -1, e.g. names {"Title", "Mark"} with "mark" unbound
            // give Title at its field's index and Mark at -1; a found field takes the field's own
            // spelling of its name.
            if (FUnboundColumns.contains(name.toLower()))
                FColumns << TModelColumn{name, -1, name.toLower()};
            else if (const TField *field = FDataSet->FindField(name))
                FColumns << TModelColumn{field->FieldName(), field->Index(), field->FieldName().toLower()};
        }
    }
    // Cached: rowCount and data check rows against it, and DataEvent compares it with the data
    // set's count to decide on a reset.
    FRowCount = FDataSet->RecordCount();
}

// Maps a field index to the column showing it, -1 when the field is not shown.
int TDataSetModel::ColumnOfFieldIndex(int AFieldIndex) const
{
    for (int column = 0; column < FColumns.size(); ++column)
        if (FColumns.at(column).FieldIndex == AFieldIndex)
            return column;
    return -1;
}

// An empty list returns to showing every field.
void TDataSetModel::SetColumns(const QStringList &AFieldNames)
{
    beginResetModel();
    FColumnNames = AFieldNames;
    Rebuild();
    endResetModel();
}

// The shown names, which can differ from what SetColumns was given: absent fields are dropped and
// found ones use the field's spelling.
QStringList TDataSetModel::Columns() const
{
    QStringList names;
    for (const TModelColumn &column : FColumns)
        names << column.Name;
    return names;
}

int TDataSetModel::FieldIndexOfColumn(int AColumn) const
{
    return AColumn >= 0 && AColumn < FColumns.size() ? FColumns.at(AColumn).FieldIndex : -1;
}

// Linear search ignoring letter case; the first match wins.
int TDataSetModel::ColumnOfField(const QString &AFieldName) const
{
    for (int column = 0; column < FColumns.size(); ++column)
        if (FColumns.at(column).Name.compare(AFieldName, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

QString TDataSetModel::FieldNameOfColumn(int AColumn) const
{
    return AColumn >= 0 && AColumn < FColumns.size() ? FColumns.at(AColumn).Name : QString();
}

// Stored even when no column shows the field yet, so it applies once the column appears; only a
// shown column's header is repainted.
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

// Each call replaces every mark. The direction comes from ADescending by position, false when that
// list is shorter; with several fields each mark carries its order: {"Name", "Date"} with {false,
// true} give "▲1" and "▼2", while a single field gets a bare "▲".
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
    // Every section is repainted, since marks may have left columns as well as joined them.
    if (!FColumns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(FColumns.size()) - 1);
}

void TDataSetModel::SetReadOnly(bool AValue)
{
    FReadOnly = AValue;
}

// Only stored, with no signal to views; flags reads the set on each call.
void TDataSetModel::SetColumnReadOnly(const QString &AFieldName, bool AValue)
{
    if (AValue)
        FReadOnlyColumns.insert(AFieldName.toLower());
    else
        FReadOnlyColumns.remove(AFieldName.toLower());
}

// Unlike flags, this does not ask whether the data set can be modified.
bool TDataSetModel::IsColumnReadOnly(const QString &AFieldName) const
{
    return FReadOnly || FReadOnlyColumns.contains(AFieldName.toLower()) ||
           (ColumnDisplay(AFieldName) == TColumnDisplay::cdImage && !FEditItems.contains(AFieldName.toLower())) ||
           IsColumnUnbound(AFieldName);
}

void TDataSetModel::SetColumnSortable(const QString &AColumnName, bool AValue)
{
    if (AValue)
        FUnsortableColumns.remove(AColumnName.toLower());
    else
        FUnsortableColumns.insert(AColumnName.toLower());
}

// Unbound and image columns are never sortable, whatever SetColumnSortable was told.
bool TDataSetModel::IsColumnSortable(const QString &AColumnName) const
{
    const QString key = AColumnName.toLower();
    return !FUnsortableColumns.contains(key) && !FUnboundColumns.contains(key) &&
           FDisplays.value(key, TColumnDisplay::cdDefault) != TColumnDisplay::cdImage;
}

// Repaints the whole column, since the display kind changes both its text and its decoration.
void TDataSetModel::SetColumnDisplay(const QString &AColumnName, TColumnDisplay ADisplay)
{
    FDisplays.insert(AColumnName.toLower(), ADisplay);
    const int column = ColumnOfField(AColumnName);
    if (column >= 0 && FRowCount > 0)
        emit dataChanged(index(0, column), index(FRowCount - 1, column));
}

TColumnDisplay TDataSetModel::ColumnDisplay(const QString &AColumnName) const
{
    return FDisplays.value(AColumnName.toLower(), TColumnDisplay::cdDefault);
}

void TDataSetModel::SetColumnTextFunction(const QString &AColumnName, const TValueText &AFunction)
{
    if (AFunction)
        FTextFunctions.insert(AColumnName.toLower(), AFunction);
    else
        FTextFunctions.remove(AColumnName.toLower());
}

void TDataSetModel::SetColumnImageIndex(const QString &AColumnName, const TRowImageIndex &AFunction)
{
    if (AFunction)
        FImageIndexes.insert(AColumnName.toLower(), AFunction);
    else
        FImageIndexes.remove(AColumnName.toLower());
}

// Edit items also make an image column editable (see IsColumnReadOnly and flags).
void TDataSetModel::SetColumnEditItems(const QString &AColumnName, const TColumnEditItems &AItems, int ADropDownRows)
{
    if (AItems.isEmpty())
        FEditItems.remove(AColumnName.toLower());
    else
        FEditItems.insert(AColumnName.toLower(), {AItems, ADropDownRows});
}

// A column without items yields a default-constructed pair: no items, and 0 drop-down rows from
// ColumnDropDownRows.
TColumnEditItems TDataSetModel::ColumnEditItems(const QString &AColumnName) const
{
    return FEditItems.value(AColumnName.toLower()).first;
}

int TDataSetModel::ColumnDropDownRows(const QString &AColumnName) const
{
    return FEditItems.value(AColumnName.toLower()).second;
}

// Rebuild reads the unbound set, so the change needs a full reset; a newly unbound column loses
// its field index even when a field of that name exists.
void TDataSetModel::SetColumnUnbound(const QString &AColumnName, bool AValue)
{
    beginResetModel();
    if (AValue)
        FUnboundColumns.insert(AColumnName.toLower());
    else
        FUnboundColumns.remove(AColumnName.toLower());
    Rebuild();
    endResetModel();
}

bool TDataSetModel::IsColumnUnbound(const QString &AColumnName) const
{
    return FUnboundColumns.contains(AColumnName.toLower());
}

void TDataSetModel::SetColumnRowText(const QString &AColumnName, const TRowText &AFunction)
{
    if (AFunction)
        FRowTexts.insert(AColumnName.toLower(), AFunction);
    else
        FRowTexts.remove(AColumnName.toLower());
}

void TDataSetModel::SetCellStyle(const TCellStyle &AStyle)
{
    FCellStyle = AStyle;
    RefreshCells();
}

void TDataSetModel::RefreshCells()
{
    if (FRowCount > 0 && !FColumns.isEmpty())
        emit dataChanged(index(0, 0), index(FRowCount - 1, int(FColumns.size()) - 1));
}

void TDataSetModel::SetImageProvider(const TImageProvider &AProvider)
{
    FImageProvider = AProvider;
}

void TDataSetModel::SetDefaultImageProvider(const TImageProvider &AProvider)
{
    DefaultImageProvider() = AProvider;
}

// A negative index shows no image; the model's own provider wins over the shared default, and with
// neither the icon is empty.
QIcon TDataSetModel::ImageOf(int AIndex) const
{
    if (AIndex < 0)
        return QIcon();
    const TImageProvider &provider = FImageProvider ? FImageProvider : DefaultImageProvider();
    return provider ? provider(AIndex) : QIcon();
}

int TDataSetModel::rowCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : FRowCount;
}

int TDataSetModel::columnCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : int(FColumns.size());
}

// One asterisk per character: the length stays visible, the text does not.
QString TDataSetModel::MaskedText(const QString &AText)
{
    return QString(AText.size(), QLatin1Char('*'));
}

// Shows date and time even when the time is midnight, unlike the ftDateTime case of DisplayText.
QString TDataSetModel::DateTimeText(const QVariant &AValue)
{
    if (!AValue.isValid() || AValue.isNull())
        return QString();
    return DateAndTimeText(DateTimeToQDateTime(VariantToDateTime(AValue)));
}

QString TDataSetModel::DisplayText(const TField *AField, const QVariant &AValue, TColumnDisplay ADisplay)
{
    switch (ADisplay)
    {
    case TColumnDisplay::cdMasked:
        return (!AValue.isValid() || AValue.isNull()) ? QString() : MaskedText(AValue.toString());
    case TColumnDisplay::cdDateTime:
        return DateTimeText(AValue);
    case TColumnDisplay::cdImage:
        return QString();
    default:
        return DisplayText(AField, AValue);
    }
}

// A null field pointer formats as ftUnknown, that is, plain toString.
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
        // Midnight is tested first, so a value of exactly 0 shows as a date; 0.5 has a time of day
        // and lies in [0, 1), so only the time shows; 2.5 shows both.
        if (value >= 0 && value < 1)
            return ChineseLocale().toString(dateTime.time(), QLocale::ShortFormat);
        return DateAndTimeText(dateTime);
    }
    // Boolean cells show no text; their state comes through Qt::CheckStateRole.
    case TFieldType::ftBoolean:
        return QString();
    // Binary content is never shown, only a fixed placeholder text.
    case TFieldType::ftBlob:
        return QStringLiteral("(二进制)");
    default:
        return AValue.toString();
    }
}

// The order of checks sets precedence: image decoration, then the cell style for background,
// foreground and font, then a row-text callback, then the field's value.
QVariant TDataSetModel::data(const QModelIndex &AIndex, int ARole) const
{
    if (!FDataSet || !AIndex.isValid() || AIndex.row() >= FRowCount)
        return QVariant();
    const QString key = FieldNameOfColumn(AIndex.column()).toLower();
    const TColumnDisplay display = FDisplays.value(key, TColumnDisplay::cdDefault);
    const int fieldIndex = FieldIndexOfColumn(AIndex.column());
    if (display == TColumnDisplay::cdImage && ARole == Qt::DecorationRole)
    {
        // A row callback picks the image index from the whole row and so also serves unbound
        // columns; otherwise the field's value is the index.
        const auto function = FImageIndexes.constFind(key);
        if (function != FImageIndexes.constEnd())
            return ImageOf((*function)(FDataSet, AIndex.row()));
        if (fieldIndex < 0)
            return QVariant();
        const QVariant value = FDataSet->ValueAt(AIndex.row(), fieldIndex);
        return value.isValid() ? QVariant(ImageOf(value.toInt())) : QVariant();
    }
    // The style's answer is returned even when empty, for every column including unbound ones.
    if (FCellStyle && (ARole == Qt::BackgroundRole || ARole == Qt::ForegroundRole || ARole == Qt::FontRole))
        return FCellStyle(FDataSet, AIndex.row(), FieldNameOfColumn(AIndex.column()), ARole);
    if (ARole == Qt::DisplayRole && display != TColumnDisplay::cdImage)
    {
        // Checked before the field index, which is what lets an unbound column (index -1) show
        // text.
        const auto rowText = FRowTexts.constFind(key);
        if (rowText != FRowTexts.constEnd())
            return (*rowText)(FDataSet, AIndex.row());
    }
    if (fieldIndex < 0)
        return QVariant();
    const TField *field = FDataSet->Fields(fieldIndex);
    const QVariant value = FDataSet->ValueAt(AIndex.row(), fieldIndex);
    switch (ARole)
    {
    case Qt::DisplayRole: {
        if (display != TColumnDisplay::cdImage)
        {
            // Value text callbacks apply only to bound columns and come before the display kind.
            const auto function = FTextFunctions.constFind(key);
            if (function != FTextFunctions.constEnd())
                return (*function)(value);
        }
        return DisplayText(field, value, display);
    }
    case Qt::EditRole:
        if (display == TColumnDisplay::cdImage && !FEditItems.contains(key))
            return QVariant();
        // Boolean cells give editors nothing: flags makes them checkable, never editable.
        if (field->DataType() == TFieldType::ftBoolean)
            return QVariant();
        // Editors get a QDateTime; setData converts it back.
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
    // E.g. caption "Title" with mark "▲1" shows "Title ▲1".
    return mark.isEmpty() ? Caption(name) : Caption(name) + QLatin1Char(' ') + mark;
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &AIndex) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(AIndex);
    if (!AIndex.isValid() || !FDataSet)
        return result;
    if (AIndex.column() >= FColumns.size())
        return result;
    // Asked for every row of a column (a header drawn over a selection of many rows): the
    // column's settings are looked up by its key, made once.
    const TModelColumn &column = FColumns.at(AIndex.column());
    const int fieldIndex = column.FieldIndex;
    // Editable needs a writable model, a bound column, a modifiable data set, a column not listed
    // read-only and, for an image column, edit items.
    const bool editable = !FReadOnly && fieldIndex >= 0 && FDataSet->CanModify() &&
                          !FReadOnlyColumns.contains(column.Key) &&
                          (FDisplays.value(column.Key, TColumnDisplay::cdDefault) != TColumnDisplay::cdImage ||
                           FEditItems.contains(column.Key));
    const TFieldType type = fieldIndex >= 0 ? FDataSet->Fields(fieldIndex)->DataType() : TFieldType::ftUnknown;
    // Boolean cells get a check box instead of an editor; blob cells are never editable.
    if (type == TFieldType::ftBoolean)
        return editable ? (result | Qt::ItemIsUserCheckable) : result;
    if (editable && type != TFieldType::ftBlob)
        result |= Qt::ItemIsEditable;
    return result;
}

bool TDataSetModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
    // Going through flags applies every read-only rule and ensures a bound column, so fieldIndex
    // below is not -1.
    if (!FDataSet || !AIndex.isValid() || !(flags(AIndex) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int fieldIndex = FieldIndexOfColumn(AIndex.column());
    TField *field = FDataSet->Fields(fieldIndex);
    QVariant value = AValue;
    if (ARole == Qt::CheckStateRole)
        value = AValue.toInt() == Qt::Checked;
    else if (ARole != Qt::EditRole)
        return false;
    // An emptied editor on a non-text field means Null; a QDateTime goes back into the data set's
    // date-time form.
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty() && !field->IsText())
        value = QVariant();
    else if (value.typeId() == QMetaType::QDateTime)
        value = DateTimeToVariant(QDateTimeToDateTime(value.toDateTime()));
    // Cleared first so LastError and EditFailed describe only this write.
    FLastError.clear();
    try
    {
        // Rows are 0-based and record numbers 1-based: row 0 is record 1.
        FDataSet->SetRecNo(AIndex.row() + 1);
        // A cell committed as it was is no edit: nothing is written, so no field coupled to it
        // follows (a task's state stays as it is when its percent is passed through), and an
        // empty text cell left empty stays Null.
        const bool emptyOverNull =
            field->IsNull() && value.typeId() == QMetaType::QString && value.toString().isEmpty();
        if (emptyOverNull || field->Holds(value))
            return true;
        // Each cell edit is posted at once; a failure in Edit, SetValue or Post lands in the
        // handlers below.
        FDataSet->Edit();
        field->SetValue(value);
        FDataSet->Post();
        return true;
    }
    catch (const EAbort &)
    {
        // Refused by a check that has already told the user why.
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
        // Leaves edit state; an exception from Cancel itself is swallowed so setData still returns
        // false.
        FDataSet->Cancel();
    }
    catch (...)
    {
    }
    // An EAbort leaves FLastError empty, so it sends no EditFailed.
    if (!FLastError.isEmpty())
        emit EditFailed(FLastError);
    return false;
}

void TDataSetModel::DataEvent(TDataSet *ADataSet, TDataEvent AEvent, int AInfo)
{
    Q_UNUSED(ADataSet);
    const int count = (FDataSet && FDataSet->Active()) ? FDataSet->RecordCount() : 0;
    // A data set change, or any event that finds the row count changed, rebuilds everything and
    // skips the finer handling below.
    if (AEvent == TDataEvent::deDataSetChange || count != FRowCount)
    {
        beginResetModel();
        Rebuild();
        endResetModel();
        // After a reset views lose their current index, so the current row is announced again; -1
        // with no data set.
        if (AEvent == TDataEvent::deDataSetChange || AEvent == TDataEvent::deDataSetScroll)
            emit CurrentRowChanged(FDataSet ? FDataSet->RecNo() - 1 : -1);
        return;
    }
    const int current = FDataSet->RecNo() - 1;
    switch (AEvent)
    {
    case TDataEvent::deFieldChange: {
        // AInfo is the changed field's index; a field not shown, or no current row, repaints
        // nothing.
        const int column = ColumnOfFieldIndex(AInfo);
        if (current >= 0 && column >= 0)
            emit dataChanged(index(current, column), index(current, column));
        break;
    }
    case TDataEvent::deRecordChange:
    case TDataEvent::deUpdateState: {
        // A record change names its row in AInfo; a state change repaints the current row; rows
        // outside the model are ignored.
        const int row = AEvent == TDataEvent::deRecordChange ? AInfo : current;
        if (row >= 0 && row < FRowCount && !FColumns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(FColumns.size()) - 1));
        break;
    }
    case TDataEvent::deDataSetScroll:
        emit CurrentRowChanged(current);
        break;
    default:
        break;
    }
}
