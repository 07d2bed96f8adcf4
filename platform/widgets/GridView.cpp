/*
 * Shows a data set in a QTableView through its own TDataSetModel and keeps the view's current row
 * and the data set's cursor in step both ways. FSyncing stops each side from echoing the other.
 * When the data set refuses to move its cursor, the selection goes back to the cursor's row and
 * the error is reported once the view's event is done. Header clicks build the sort fields (Ctrl
 * adds a field or flips one), the model shows their marks, and the data set sorts by them when
 * FSortsDataSet is set. A private delegate edits columns with choices in a drop-down list.
 * Type-ahead search, jumping to an editable column and stepping off hidden columns complete the
 * keyboard handling.
 */
#include "platform/widgets/GridView.h"

#include "platform/widgets/GridBands.h"
#include "platform/system/SysUtils.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

namespace
{
// The drop-down list a cell with choices is edited in. A choice picked in its open list (a click,
// Enter) is written at once; one stepped to with the keys or the wheel on the closed box only
// shows in the box, and is written on Enter or when the cell is left, as with a text cell
// (Escape keeps the old value).
class TCellChoiceBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    // Whether the box's value changes by a key or the wheel on the closed box.
    bool Stepping() const
    {
        return FStepping;
    }

protected:
    void keyPressEvent(QKeyEvent *AEvent) override
    {
        // FStepping is true only while the base class handles the key, so an activated signal
        // emitted from inside, a step on the closed box, is seen as stepping; the rollback puts it
        // back even when the handler leaves early.
        const QScopedValueRollback stepping(FStepping, true);
        QComboBox::keyPressEvent(AEvent);
        // Enter confirms the choice (the delegate writes it) and goes no further: the list must
        // not take it as Enter on the record.
        if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter)
            AEvent->accept();
    }
    void wheelEvent(QWheelEvent *AEvent) override
    {
        // The wheel steps the same way as the keys and writes nothing at once.
        const QScopedValueRollback stepping(FStepping, true);
        QComboBox::wheelEvent(AEvent);
    }

private:
    bool FStepping = false;
};

// Cells of a column with choices are edited in a drop-down list of them (pictures and texts).
// Other cells are edited as Qt edits their type.
class TGridItemDelegate : public QStyledItemDelegate
{
public:
    TGridItemDelegate(TGridView *AGrid) : QStyledItemDelegate(AGrid), FGrid(AGrid)
    {
    }

    QWidget *createEditor(QWidget *AParent, const QStyleOptionViewItem &AOption,
                          const QModelIndex &AIndex) const override
    {
        TDataSetModel *model = FGrid->DataModel();
        const QString column = model->FieldNameOfColumn(AIndex.column());
        const TColumnEditItems items = model->ColumnEditItems(column);
        // Without choices, Qt's editor for the value's type is used.
        if (items.isEmpty())
            return QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
        auto *combo = new TCellChoiceBox(AParent);
        combo->setObjectName(QStringLiteral("cbCellChoice"));
        for (const TColumnEditItem &item : items)
            combo->addItem(item.ImageIndex >= 0 ? model->ImageOf(item.ImageIndex) : QIcon(), item.Text, item.Value);
        const int rows = model->ColumnDropDownRows(column);
        // 0 rows means the whole list shows without scrolling.
        combo->setMaxVisibleItems(rows > 0 ? rows : int(items.size()));
        // createEditor is const, but commitData and closeEditor need a non-const sender; the
        // delegate as context ends the connection with it.
        auto *self = const_cast<TGridItemDelegate *>(this);
        connect(combo, &QComboBox::activated, self, [self, combo] {
            if (combo->Stepping())
                return;
            // The value is committed before the editor is closed, so the choice is written while
            // the box still exists.
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        return combo;
    }

    void setEditorData(QWidget *AEditor, const QModelIndex &AIndex) const override
    {
        auto *combo = qobject_cast<QComboBox *>(AEditor);
        // The object name tells this box apart from any other combo box editor, which goes to the
        // default handling.
        if (!combo || combo->objectName() != QLatin1String("cbCellChoice"))
            return QStyledItemDelegate::setEditorData(AEditor, AIndex);
        const QVariant value = AIndex.data(Qt::EditRole);
        int found = -1;
        // Values are compared as QVariants. A cell value that is none of the choices leaves the
        // box empty at -1, and setModelData then writes nothing.
        for (int i = 0; i < combo->count() && found < 0; ++i)
            if (combo->itemData(i) == value)
                found = i;
        combo->setCurrentIndex(found);
    }

    void setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const override
    {
        auto *combo = qobject_cast<QComboBox *>(AEditor);
        if (!combo || combo->objectName() != QLatin1String("cbCellChoice"))
            return QStyledItemDelegate::setModelData(AEditor, AModel, AIndex);
        // The model writes nothing for the choice the cell holds already.
        if (combo->currentIndex() >= 0)
            AModel->setData(AIndex, combo->currentData(), Qt::EditRole);
    }

    // A list of choices is at least as wide as its longest choice with its arrow, so that no choice
    // shows cut in a narrow column: it reaches over the cells to the right, or to the left where the
    // list ends.
    void updateEditorGeometry(QWidget *AEditor, const QStyleOptionViewItem &AOption,
                              const QModelIndex &AIndex) const override
    {
        auto *combo = qobject_cast<QComboBox *>(AEditor);
        if (!combo || combo->objectName() != QLatin1String("cbCellChoice"))
            return QStyledItemDelegate::updateEditorGeometry(AEditor, AOption, AIndex);
        QRect rect = AOption.rect;
        // Example: a cell at x 300 and 60 wide, a box needing 140 and a viewport 400 wide. The
        // box's right edge would be 439, so it is moved to end at 399 and starts at 260. When the
        // cell itself ends beyond the viewport, the box ends with the cell instead.
        rect.setWidth(std::max(rect.width(), combo->sizeHint().width()));
        const int right = FGrid->viewport()->width() - 1;
        if (rect.right() > right)
            rect.moveRight(std::max(right, AOption.rect.right()));
        if (rect.left() < 0)
            rect.moveLeft(0);
        combo->setGeometry(rect);
    }

private:
    TGridView *FGrid;
};
} // namespace

TGridView::TGridView(QWidget *AParent) : QTableView(AParent), FModel(new TDataSetModel(this))
{
    // The model is a child of the view and lives as long as it.
    setModel(FModel);
    setItemDelegate(new TGridItemDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing start an editor; typed text on a cell that cannot be edited goes
    // to keyboardSearch instead.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setVisible(false);
    // Rows are as tall as the font plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // The data set sorts; the view only reports clicks.
    setSortingEnabled(false);
    // Header presses and releases are watched for their modifiers; see eventFilter.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TGridView::HeaderClicked);
    // LayoutChanged lets TGridBands regroup and lets owners store the layout after a drag or
    // resize.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TGridView::LayoutChanged);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TGridView::LayoutChanged);
    connect(FModel, &TDataSetModel::CurrentRowChanged, this, &TGridView::DataSetRowChanged);
    // A reset loses the current index, so it is put back on the cursor's row; RecNo is 1-based,
    // hence the -1.
    connect(FModel, &QAbstractItemModel::modelReset, this,
            [this]() { DataSetRowChanged(DataSet() ? DataSet()->RecNo() - 1 : -1); });
}

TGridView::~TGridView() = default;

TGridBands *TGridView::Bands() const
{
    return FBands;
}

void TGridView::SetBands(TGridBands *ABands)
{
    FBands = ABands;
}

void TGridView::keyboardSearch(const QString &ASearch)
{
    if (ASearch.isEmpty() || !FModel || FModel->rowCount() == 0)
        return;
    // Keys typed within the application's keyboard input interval extend the search text; a longer
    // pause starts a new one.
    const bool continues = FSearchTimer.isValid() && FSearchTimer.elapsed() <= QApplication::keyboardInputInterval();
    FSearchTimer.start();
    FSearchText = continues ? FSearchText + ASearch : ASearch;

    int column = -1;
    // The search column is the first sort field's column when it is shown, else the current
    // column, else the first column on screen.
    if (!FSortFields.isEmpty())
        column = FModel->ColumnOfField(FSortFields.constFirst().FieldName);
    if (column < 0)
        column = currentIndex().isValid() ? currentIndex().column() : horizontalHeader()->logicalIndex(0);
    if (column < 0)
        return;

    // A growing text may still match the current row; a new text, or the same key pressed again
    // ("王", "王王"), moves on to the next row that begins with it.
    QString text = FSearchText;
    // A text made of one repeated character is searched as that character alone.
    const bool repeatedKey = text.size() > 1 && text.count(text.at(0)) == text.size();
    if (repeatedKey)
        text = text.left(1);
    const int rows = FModel->rowCount();
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    // A growing text starts at the current row, which may still match; any other text starts at
    // the next row. With no current row, current + 1 starts at row 0.
    const int first = (FSearchText.size() > 1 && !repeatedKey && current >= 0) ? current : current + 1;
    for (int i = 0; i < rows; ++i)
    {
        // Wraps past the last row; rows is never 0 here thanks to the early return.
        const int row = (first + i) % rows;
        // The shown text is compared, so dates and other formatted values match as they are
        // displayed.
        const QString shown = FModel->data(FModel->index(row, column), Qt::DisplayRole).toString();
        if (!shown.startsWith(text, Qt::CaseInsensitive))
            continue;
        // The row changes but the user's column is kept.
        const int keepColumn = currentIndex().isValid() ? currentIndex().column() : column;
        setCurrentIndex(FModel->index(row, keepColumn));
        scrollTo(currentIndex());
        return;
    }
}

bool TGridView::edit(const QModelIndex &AIndex, EditTrigger ATrigger, QEvent *AEvent)
{
    // F2 on a cell that cannot be edited opens the first visible editable cell of the row, in
    // screen order. When there is none, the base call below declines to edit.
    if (ATrigger == EditKeyPressed && AIndex.isValid() && !(FModel->flags(AIndex) & Qt::ItemIsEditable))
    {
        const QHeaderView *header = horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual)
        {
            const int column = header->logicalIndex(visual);
            const QModelIndex cell = FModel->index(AIndex.row(), column);
            if (header->isSectionHidden(column) || !(FModel->flags(cell) & Qt::ItemIsEditable))
                continue;
            setCurrentIndex(cell);
            return QTableView::edit(cell, ATrigger, AEvent);
        }
    }
    return QTableView::edit(AIndex, ATrigger, AEvent);
}

void TGridView::SetDataSet(TDataSet *ADataSet)
{
    SetDataSet(ADataSet, false);
}

void TGridView::SetDataSet(TDataSet *ADataSet, bool AKeepSort)
{
    FModel->SetDataSet(ADataSet);
    // Sort fields survive only when asked for and only when the new data set can still sort by
    // them; the marks are refreshed either way.
    const QList<TGridSortField> previous = FSortFields;
    FSortFields.clear();
    if (AKeepSort)
        for (const TGridSortField &field : previous)
            if (CanSortBy(field.FieldName))
                FSortFields << field;
    ShowSortMarks();
}

int TGridView::ChoicesWidth(const TColumnEditItems &AItems) const
{
    // As the cells draw a value: the text between the margins of the style's focus frame, after
    // its picture.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const TColumnEditItem &item : AItems)
    {
        int width = metrics.horizontalAdvance(item.Text) + 2 * margin;
        if (item.ImageIndex >= 0)
            width += (iconSize().isValid() ? iconSize().width()
                                           : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this)) +
                     margin;
        widest = qMax(widest, width);
    }
    return widest;
}

void TGridView::SetColumnDefs(const QList<TGridColumnDef> &ADefs)
{
    QStringList names;
    for (const TGridColumnDef &def : ADefs)
    {
        names << def.Name;
        // Every setting is stored before SetColumns, because the model drops names that are not
        // fields unless they are already marked unbound.
        FModel->SetColumnUnbound(def.Name, def.Unbound);
        FModel->SetColumnDisplay(def.Name, def.Display);
        FModel->SetColumnReadOnly(def.Name, def.ReadOnly);
        FModel->SetColumnSortable(def.Name, def.Sortable);
        FModel->SetColumnTextFunction(def.Name, def.Text);
        FModel->SetColumnRowText(def.Name, def.RowText);
        FModel->SetColumnImageIndex(def.Name, def.ImageIndex);
        FModel->SetColumnEditItems(def.Name, def.EditItems, def.DropDownRows);
        FModel->SetCaption(def.Name, def.Caption);
    }
    FModel->SetColumns(names);
    QHeaderView *header = horizontalHeader();
    // Blocked header signals keep each move and resize from reaching LayoutChanged and the bands'
    // move check one by one.
    const QSignalBlocker blocker(header);
    for (const TGridColumnDef &def : ADefs)
    {
        const int logical = FModel->ColumnOfField(def.Name);
        if (logical < 0)
            continue;
        // A column's logical index is its place in names, so moving it to that visual slot, left
        // to right, restores the defined order.
        header->moveSection(header->visualIndex(logical), logical);
        if (def.Width > 0)
            header->resizeSection(logical, qMax(def.Width, ChoicesWidth(def.EditItems)));
        header->setSectionResizeMode(logical, def.FixedWidth ? QHeaderView::Fixed : QHeaderView::Interactive);
        header->setSectionHidden(logical, !def.Visible);
    }
}

void TGridView::SetMultiSelect(bool AValue)
{
    setSelectionMode(AValue ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TGridView::MultiSelect() const
{
    return selectionMode() == QAbstractItemView::ExtendedSelection;
}

QList<int> TGridView::SelectedRows() const
{
    QList<int> rows;
    if (!selectionModel() || !model())
        return rows;
    // One pass over the selection's ranges (a row selected cell by cell counts too), not over its
    // cells: a whole list selected is one range of every row and column.
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty())
        return rows;
    const int rowCount = model()->rowCount();
    // One flag per row marks each row once, however many ranges cover it. Rows past the model's
    // end are clipped. Example: ranges over rows 2–4 and 3–5 give [2, 3, 4, 5], in ascending
    // order.
    std::vector<char> selected(size_t(qMax(rowCount, 0)), 0);
    int count = 0;
    for (const QItemSelectionRange &range : selection)
    {
        if (!range.isValid())
            continue;
        const int last = qMin(range.bottom(), rowCount - 1);
        for (int row = qMax(range.top(), 0); row <= last; ++row)
            if (!selected[size_t(row)])
            {
                selected[size_t(row)] = 1;
                ++count;
            }
    }
    rows.reserve(count);
    for (int row = 0; row < rowCount; ++row)
        if (selected[size_t(row)])
            rows << row;
    return rows;
}

bool TGridView::HasSelectedRows() const
{
    return selectionModel() && selectionModel()->hasSelection();
}

int TGridView::SoleSelectedRow() const
{
    if (!selectionModel())
        return -1;
    int row = -1;
    for (const QItemSelectionRange &range : selectionModel()->selection())
    {
        if (!range.isValid())
            continue;
        // -1 for a range over several rows or for ranges on different rows; several cells of one
        // row still give that row, and no selection gives -1.
        if (range.top() != range.bottom() || (row >= 0 && range.top() != row))
            return -1;
        row = range.top();
    }
    return row;
}

bool TGridView::CanSortBy(const QString &AFieldName) const
{
    if (!FModel->IsColumnSortable(AFieldName))
        return false;
    // An active data set can sort by any of its fields, shown or not; otherwise the field needs a
    // column in the model.
    if (DataSet() && DataSet()->Active())
        return DataSet()->FindField(AFieldName) != nullptr;
    return FModel->ColumnOfField(AFieldName) >= 0;
}

QStringList TGridView::ColumnOrder() const
{
    QStringList names;
    const QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        names << FModel->FieldNameOfColumn(header->logicalIndex(visual));
    return names;
}

QList<TGridColumnSetting> TGridView::ColumnSettings() const
{
    QList<TGridColumnSetting> settings;
    const QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
    {
        const int logical = header->logicalIndex(visual);
        TGridColumnSetting setting;
        setting.FieldName = FModel->FieldNameOfColumn(logical);
        setting.Visible = !header->isSectionHidden(logical);
        // A hidden section reports width 0; its width to come back with is kept by the header.
        setting.Width = header->sectionSize(logical);
        settings << setting;
    }
    return settings;
}

void TGridView::SetColumnSettings(const QList<TGridColumnSetting> &ASettings)
{
    QHeaderView *header = horizontalHeader();
    const QSignalBlocker blocker(header);
    int visual = 0;
    for (const TGridColumnSetting &setting : ASettings)
    {
        const int logical = FModel->ColumnOfField(setting.FieldName);
        if (logical < 0)
            continue;
        // Only fields that are found take a slot, so unknown names leave no gap. Columns not
        // listed end up after the listed ones, in their previous relative order.
        header->moveSection(header->visualIndex(logical), visual++);
        // A width of 0 keeps the width the header remembers.
        if (setting.Width > 0)
            header->resizeSection(logical, setting.Width);
        header->setSectionHidden(logical, !setting.Visible);
    }
    // The signals were blocked during the loop, so the layout is announced once here and
    // TGridBands regroups its bands after it.
    emit LayoutChanged();
}

void TGridView::SetColumnVisible(const QString &AFieldName, bool AVisible)
{
    const int logical = FModel->ColumnOfField(AFieldName);
    if (logical >= 0)
        horizontalHeader()->setSectionHidden(logical, !AVisible);
}

bool TGridView::IsColumnVisible(const QString &AFieldName) const
{
    const int logical = FModel->ColumnOfField(AFieldName);
    return logical >= 0 && !horizontalHeader()->isSectionHidden(logical);
}

void TGridView::SetColumnWidthByName(const QString &AFieldName, int AWidth)
{
    const int logical = FModel->ColumnOfField(AFieldName);
    if (logical >= 0)
        horizontalHeader()->resizeSection(logical, AWidth);
}

int TGridView::ColumnWidthByName(const QString &AFieldName) const
{
    const int logical = FModel->ColumnOfField(AFieldName);
    // 0 for a field that has no column.
    return logical >= 0 ? horizontalHeader()->sectionSize(logical) : 0;
}

QString TGridView::SortText(const QList<TGridSortField> &AFields)
{
    QStringList parts;
    for (const TGridSortField &field : AFields)
        parts << (field.Descending ? field.FieldName + QStringLiteral(" DESC") : field.FieldName);
    return parts.join(QStringLiteral(", "));
}

void TGridView::SetSortFields(const QList<TGridSortField> &AFields)
{
    FSortFields.clear();
    for (const TGridSortField &field : AFields)
        if (CanSortBy(field.FieldName))
            FSortFields << field;
    ApplySort();
}

void TGridView::ApplySort()
{
    if (FSortsDataSet && DataSet() && DataSet()->Active())
        DataSet()->SetSort(SortText(FSortFields));
    ShowSortMarks();
    emit SortChanged();
}

void TGridView::ShowSortMarks()
{
    QStringList names;
    QList<bool> descending;
    for (const TGridSortField &field : FSortFields)
    {
        names << field.FieldName;
        descending << field.Descending;
    }
    FModel->SetSortMarks(names, descending);
}

void TGridView::ClickColumnHeader(int ALogicalColumn, bool AAdd)
{
    const QString name = FModel->FieldNameOfColumn(ALogicalColumn);
    if (name.isEmpty() || !CanSortBy(name))
        return;
    int found = -1;
    for (int i = 0; i < FSortFields.size(); ++i)
        if (FSortFields.at(i).FieldName.compare(name, Qt::CaseInsensitive) == 0)
            found = i;
    if (AAdd)
    {
        // A Ctrl-click flips a field that is already sorted by, or adds a new field ascending at
        // the end.
        if (found >= 0)
            FSortFields[found].Descending = !FSortFields.at(found).Descending;
        else
            FSortFields << TGridSortField{name, false};
    }
    else
    {
        // A plain click toggles a sort on that column alone. Sorted by Name ascending, a click on
        // Name gives Name DESC, and the next click gives ascending again. When sorted by Name and
        // Date, a click on Name gives Name ascending alone.
        const bool descending = found >= 0 && FSortFields.size() == 1 && !FSortFields.at(found).Descending;
        FSortFields = {TGridSortField{name, descending}};
    }
    ApplySort();
}

bool TGridView::eventFilter(QObject *AObject, QEvent *AEvent)
{
    // The click signal carries no modifiers: remember those of the press that led to it.
    if (AObject == horizontalHeader()->viewport() &&
        (AEvent->type() == QEvent::MouseButtonPress || AEvent->type() == QEvent::MouseButtonRelease))
        FClickModifiers = static_cast<QMouseEvent *>(AEvent)->modifiers();
    return QTableView::eventFilter(AObject, AEvent);
}

void TGridView::HeaderClicked(int ALogicalIndex)
{
    ClickColumnHeader(ALogicalIndex, FClickModifiers & Qt::ControlModifier);
}

QString TGridView::FocusedFieldName() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? FModel->FieldNameOfColumn(current.column()) : QString();
}

QModelIndex TGridView::moveCursor(CursorAction AAction, Qt::KeyboardModifiers AModifiers)
{
    const QModelIndex current = currentIndex();
    // A current cell in a hidden column, hidden after it was focused, is moved to the first
    // visible column on screen without touching the selection, so arrow keys start from a cell the
    // user can see.
    if (current.isValid() && isColumnHidden(current.column()))
    {
        const QHeaderView *header = horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual)
        {
            const int column = header->logicalIndex(visual);
            if (isColumnHidden(column))
                continue;
            selectionModel()->setCurrentIndex(model()->index(current.row(), column, current.parent()),
                                              QItemSelectionModel::NoUpdate);
            break;
        }
    }
    return QTableView::moveCursor(AAction, AModifiers);
}

void TGridView::currentChanged(const QModelIndex &ACurrent, const QModelIndex &APrevious)
{
    QTableView::currentChanged(ACurrent, APrevious);
    // Only a change of row moves the cursor. FSyncing skips changes made by DataSetRowChanged,
    // which follow the cursor already.
    if (FSyncing || !DataSet() || !ACurrent.isValid() || ACurrent.row() == APrevious.row())
        return;
    if (DataSet()->RecNo() == ACurrent.row() + 1)
        return;
    // SetRecNo reports the move back through CurrentRowChanged; FSyncing makes DataSetRowChanged
    // ignore that echo.
    FSyncing = true;
    try
    {
        DataSet()->SetRecNo(ACurrent.row() + 1);
    }
    catch (const EAbort &)
    {
        // Refused by a check that has told the user why.
        KeepDataSetRow(nullptr);
        return;
    }
    catch (...)
    {
        KeepDataSetRow(std::current_exception());
        return;
    }
    FSyncing = false;
}

void TGridView::KeepDataSetRow(std::exception_ptr AError)
{
    // A row that cannot be left (a refused post) keeps the cursor; the view follows it back.
    FSyncing = false;
    // The view returns to the cursor's row at once; the queued call repeats this after the view's
    // own handling of the click.
    DataSetRowChanged(DataSet()->RecNo() - 1);
    // Once the click or key is done (its own selection of the row it aimed at comes after this),
    // the selection is the cursor's row again, and the error is told outside the view's handling.
    QMetaObject::invokeMethod(
        this,
        [this, AError] {
            // RecNo 0 or less means there is no current record, and the selection is left alone.
            if (DataSet() && DataSet()->RecNo() > 0)
            {
                DataSetRowChanged(DataSet()->RecNo() - 1);
                if (currentIndex().isValid())
                    selectionModel()->select(currentIndex(),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
            // Emitted from the queued call, so a handler that shows a message runs outside the
            // view's mouse or key handling.
            if (AError)
                emit RowChangeFailed(AError);
        },
        Qt::QueuedConnection);
}

void TGridView::DataSetRowChanged(int ARow)
{
    if (FSyncing)
        return;
    FSyncing = true;
    // Rows out of range, such as -1 for an empty data set, leave the view as it is.
    if (ARow >= 0 && ARow < FModel->rowCount())
    {
        const int column = currentIndex().isValid() ? currentIndex().column() : horizontalHeader()->logicalIndex(0);
        const QModelIndex target = FModel->index(ARow, std::max(column, 0));
        // The current column is kept. ClearAndSelect with Rows selects the whole row and drops any
        // other selected rows. FSyncing keeps currentChanged from writing this move back to the
        // data set.
        if (currentIndex() != target)
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    FSyncing = false;
}
