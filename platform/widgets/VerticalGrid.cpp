/*
 * Shows the current record of a TDataSet as a two-column tree: captions in column 0, values in
 * column 1, optionally grouped under bold category items. A row is told apart from a category by
 * carrying FieldNameRole data. SetDataSet subscribes to the data set's events, and DataEvent
 * reshows the affected rows through ShowRow. ShowRow fills the value from the field, or from the
 * row's display function, and UpdateFlags then decides whether the cell can be edited. User edits
 * come back through itemChanged to ItemChanged and on to SetRowValue, which writes the field,
 * posts when FPostOnEdit is set, and reshows the row. FShowing keeps ShowRow's own writes from
 * being taken as edits.
 */
#include "platform/widgets/VerticalGrid.h"

#include "platform/widgets/DataSetModel.h"

#include <QHeaderView>
#include <QStyle>

TVerticalGrid::TVerticalGrid(QWidget *AParent) : QTreeWidget(AParent)
{
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setAlternatingRowColors(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->setStretchLastSection(true);
    // The starting caption width; AddRow only ever widens it.
    setColumnWidth(0, 120);
    // itemChanged fires for the grid's own setText and setCheckState as well as for user edits, so
    // ItemChanged has to filter those out.
    connect(this, &QTreeWidget::itemChanged, this, &TVerticalGrid::ItemChanged);
}

TVerticalGrid::~TVerticalGrid() = default;

void TVerticalGrid::SetDataSet(TDataSet *ADataSet)
{
    FDataEventConnection = TConnection();
    FDataSet = ADataSet;
    if (FDataSet)
        FDataEventConnection = FDataSet->OnDataEvent.Connect(this, &TVerticalGrid::DataEvent);
    // Rows added before the data set was set are shown again against the new one.
    Refresh();
}

QTreeWidgetItem *TVerticalGrid::CategoryItem(const QString &ACaption) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
    {
        QTreeWidgetItem *item = topLevelItem(i);
        // Items with FieldNameRole data are field rows, so a row whose caption equals the category
        // caption is never taken for the category.
        if (!item->data(0, FieldNameRole).isValid() && item->text(0) == ACaption)
            return item;
    }
    return nullptr;
}

QTreeWidgetItem *TVerticalGrid::AddCategory(const QString &ACaption)
{
    // Asking for the same caption twice returns the existing category rather than adding a
    // duplicate.
    if (QTreeWidgetItem *existing = CategoryItem(ACaption))
        return existing;
    auto *item = new QTreeWidgetItem(this, QStringList{ACaption});
    item->setFirstColumnSpanned(true);
    // Only enabled, so a category can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
    item->setBackground(0, palette().button());
    item->setExpanded(true);
    return item;
}

QTreeWidgetItem *TVerticalGrid::AddRow(const QString &ACategory, const QString &AFieldName, const QString &ACaption,
                                       bool AReadOnly)
{
    // Blocks itemChanged while the new row is filled in.
    const QSignalBlocker blocker(this);
    QTreeWidgetItem *item =
        ACategory.isEmpty() ? new QTreeWidgetItem(this) : new QTreeWidgetItem(AddCategory(ACategory));
    item->setText(0, ACaption.isEmpty() ? AFieldName : ACaption);
    item->setData(0, FieldNameRole, AFieldName);
    item->setData(0, ReadOnlyRole, AReadOnly);
    ShowRow(item);
    // The caption column widens to its longest caption, indentation and the cell's margins
    // included: a caption cut short says nothing of its value.
    const int depth = (rootIsDecorated() ? 1 : 0) + (item->parent() ? 1 : 0);
    const int needed = depth * indentation() + fontMetrics().horizontalAdvance(item->text(0)) +
                       2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
    if (columnWidth(0) < needed)
        setColumnWidth(0, needed);
    return item;
}

void TVerticalGrid::ClearRows()
{
    // Both containers are keyed by item pointer, so they are emptied along with the items that
    // clear() deletes.
    FDisplayFuncs.clear();
    FShownByFunc.clear();
    clear();
}

void TVerticalGrid::SetRowDisplayFunc(QTreeWidgetItem *ARow, TDisplayFunc AFunc)
{
    TTextFunc text;
    if (AFunc)
        text = [AFunc = std::move(AFunc)](const TField *AField) -> std::optional<QString> { return AFunc(AField); };
    SetRowTextFunc(ARow, std::move(text));
}

void TVerticalGrid::SetRowTextFunc(QTreeWidgetItem *ARow, TTextFunc AFunc)
{
    // A null item or a category row is ignored.
    if (!ARow || IsCategoryRow(ARow))
        return;
    if (AFunc)
        FDisplayFuncs.insert(ARow, std::move(AFunc));
    else
        FDisplayFuncs.remove(ARow);
    const QSignalBlocker blocker(this);
    ShowRow(ARow);
}

QString TVerticalGrid::RowFieldName(const QTreeWidgetItem *AItem)
{
    return AItem ? AItem->data(0, FieldNameRole).toString() : QString();
}

bool TVerticalGrid::IsCategoryRow(const QTreeWidgetItem *AItem)
{
    // A null item counts as neither a row nor a category.
    return AItem && !AItem->data(0, FieldNameRole).isValid();
}

QList<QTreeWidgetItem *> TVerticalGrid::RowItems() const
{
    QList<QTreeWidgetItem *> rows;
    // The iterator walks every level depth first, and category items are skipped.
    QTreeWidgetItemIterator it(const_cast<TVerticalGrid *>(this));
    for (; *it; ++it)
        if ((*it)->data(0, FieldNameRole).isValid())
            rows << *it;
    return rows;
}

QTreeWidgetItem *TVerticalGrid::RowItem(const QString &AFieldName) const
{
    for (QTreeWidgetItem *item : RowItems())
        if (item->data(0, FieldNameRole).toString().compare(AFieldName, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

QString TVerticalGrid::RowText(const QString &AFieldName) const
{
    const QTreeWidgetItem *item = RowItem(AFieldName);
    return item ? item->text(1) : QString();
}

void TVerticalGrid::SetReadOnly(bool AValue)
{
    FReadOnly = AValue;
    Refresh();
}

void TVerticalGrid::UpdateFlags(QTreeWidgetItem *AItem)
{
    const TField *field = FDataSet ? FDataSet->FindField(AItem->data(0, FieldNameRole).toString()) : nullptr;
    // Every condition must hold. A row shown by a function is never editable, and neither is a
    // blob field or an empty data set.
    const bool editable = field && !FReadOnly && !AItem->data(0, ReadOnlyRole).toBool() &&
                          !FShownByFunc.contains(AItem) && FDataSet->CanModify() && !FDataSet->IsEmpty() &&
                          field->DataType() != TFieldType::ftBlob;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        flags |= field->DataType() == TFieldType::ftBoolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    AItem->setFlags(flags);
}

void TVerticalGrid::ShowRow(QTreeWidgetItem *AItem)
{
    // FShowing stays set for the whole call, so the itemChanged signals caused by setText and
    // setCheckState are ignored.
    FShowing = true;
    TField *field = FDataSet ? FDataSet->FindField(AItem->data(0, FieldNameRole).toString()) : nullptr;
    const bool hasRow = field && FDataSet->Active() && !FDataSet->IsEmpty();
    const auto display = FDisplayFuncs.constFind(AItem);
    std::optional<QString> shown;
    // A row of a name that no field has shows what its display function makes of the record.
    if (display != FDisplayFuncs.constEnd() && !field)
        shown = FDataSet && FDataSet->Active() && !FDataSet->IsEmpty() ? (*display)(nullptr) : QString();
    else if (display != FDisplayFuncs.constEnd())
        shown = hasRow ? (*display)(field) : QString();
    // A text function that returns nullopt falls back to the field's normal display.
    if (shown)
    {
        FShownByFunc.insert(AItem);
        AItem->setText(1, *shown);
    }
    else
    {
        FShownByFunc.remove(AItem);
        if (field && field->DataType() == TFieldType::ftBoolean)
        {
            AItem->setText(1, QString());
            // Without a record the box is shown unchecked.
            AItem->setCheckState(1, hasRow && field->AsBoolean() ? Qt::Checked : Qt::Unchecked);
        }
        else
            AItem->setText(1, hasRow ? TDataSetModel::DisplayText(field, field->Value()) : QString());
    }
    UpdateFlags(AItem);
    FShowing = false;
}

void TVerticalGrid::Refresh()
{
    for (QTreeWidgetItem *item : RowItems())
        ShowRow(item);
}

void TVerticalGrid::DataEvent(TDataSet *ADataSet, TDataEvent AEvent, int AInfo)
{
    Q_UNUSED(ADataSet);
    // A field change with a valid index reshows only that field's row and the function rows. Any
    // other event, or an index out of range, reshows every row.
    if (AEvent == TDataEvent::deFieldChange && AInfo >= 0 && AInfo < FDataSet->FieldCount())
    {
        if (QTreeWidgetItem *item = RowItem(FDataSet->Fields(AInfo)->FieldName()))
            ShowRow(item);
        // Rows whose text a function makes may read any field of the record: they follow every field.
        for (QTreeWidgetItem *item : RowItems())
            if (FDisplayFuncs.contains(item))
                ShowRow(item);
        return;
    }
    Refresh();
}

bool TVerticalGrid::SetRowValue(const QString &AFieldName, const QVariant &AValue)
{
    QTreeWidgetItem *item = RowItem(AFieldName);
    FLastError.clear();
    // The flags already sum up every condition of UpdateFlags, so an uneditable cell is refused
    // here with an error text naming the field.
    if (!item || !(item->flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
    {
        FLastError = QStringLiteral("字段 %1 不能编辑").arg(AFieldName);
        return false;
    }
    TField *field = FDataSet->FieldByName(AFieldName);
    QVariant value = AValue;
    // Empty text for a field that is not text becomes a null value, so clearing a number cell
    // stores null rather than converting "".
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty() && !field->IsText())
        value = QVariant();
    // The state is read before Edit(), so that the handler can tell whether this call began the
    // edit.
    const bool wasEditing = FDataSet->State() == TDataSetState::dsEdit || FDataSet->State() == TDataSetState::dsInsert;
    try
    {
        FDataSet->Edit();
        field->SetValue(value);
        if (FPostOnEdit)
            FDataSet->Post();
    }
    catch (const Exception &E)
    {
        FLastError = E.Message();
        // Without posting, other values of the record may be pending: only an edit this call
        // began is cancelled.
        if (FPostOnEdit || !wasEditing)
            try
            {
                FDataSet->Cancel();
            }
            catch (...)
            {
            }
    }
    // The row is reshown either way, so after a failure the cell shows the field's actual value
    // again.
    ShowRow(item);
    if (!FLastError.isEmpty())
    {
        emit EditFailed(FLastError);
        return false;
    }
    return true;
}

void TVerticalGrid::ItemChanged(QTreeWidgetItem *AItem, int AColumn)
{
    // Skips the grid's own writes, the caption column, a grid without a data set and category
    // rows.
    if (FShowing || AColumn != 1 || !FDataSet || !AItem->data(0, FieldNameRole).isValid())
        return;
    const QString name = AItem->data(0, FieldNameRole).toString();
    const TField *field = FDataSet->FindField(name);
    if (!field)
        return;
    // A boolean passes its check state; other fields pass their text, which SetRowValue may turn
    // into null.
    if (field->DataType() == TFieldType::ftBoolean)
        SetRowValue(name, AItem->checkState(1) == Qt::Checked);
    else
        SetRowValue(name, AItem->text(1));
}
