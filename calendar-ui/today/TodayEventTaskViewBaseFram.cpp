/*
 * Builds the shared list frame of the Today page: a read-only table without headers over a
 * data-set model. The selection colours equal the normal ones, so the only visible mark is the
 * underline of the hot row. Mouse moves over the viewport set the hot row: this selects it,
 * changes the cursor, and makes the model's cell-style callback return an underlined font. A plain
 * left click focuses the row's record and opens it. The frame owns the data set and passes its
 * underlying TDataSet to the model; subclasses map view rows to data rows through DataRowOfViewRow
 * and may put their own model in front of the data model.
 */
#include "calendar-ui/today/TodayEventTaskViewBaseFram.h"

#include "foundation/app/kqCommandGuard.h"
#include "platform/widgets/DataSetModel.h"
#include "shell/editwindow/EditInfoBaseFrm.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

TTodayEventTaskViewBaseFrame::TTodayEventTaskViewBaseFrame(QWidget *AOwner) : QFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grdView = new QTableView(this);
    grdView->setObjectName(QStringLiteral("grdView"));
    grdView->horizontalHeader()->hide();
    grdView->verticalHeader()->hide();
    grdView->setShowGrid(false);
    grdView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdView->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdView->setFrameShape(QFrame::NoFrame);
    // Mouse tracking makes MouseMove arrive with no button pressed, which is what moves the hot
    // row.
    grdView->setMouseTracking(true);
    // The filter is installed on the viewport, where the mouse events of the cells arrive.
    grdView->viewport()->installEventFilter(this);
    grdView->horizontalHeader()->setStretchLastSection(true);
    // Each row is the font height plus 6 pixels.
    grdView->verticalHeader()->setDefaultSectionSize(grdView->fontMetrics().height() + 6);
    // The rows read as links: the window's colours everywhere, the hot row underlined.
    QPalette palette = grdView->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    {
        // Highlight becomes Base and HighlightedText becomes Text, so a selected row looks
        // unselected in both active and inactive windows.
        palette.setColor(group, QPalette::Highlight, palette.color(group, QPalette::Base));
        palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
    }
    grdView->setPalette(palette);
    layout->addWidget(grdView);

    FModel = new TDataSetModel(this);
    FModel->SetReadOnly(true);
    // The model asks the frame for each cell's style; only the font of the hot row differs.
    FModel->SetCellStyle(
        [this](TDataSet *, int ARow, const QString &, int ARole) { return FrameCellStyle(ARow, ARole); });

    pmView = new QMenu(this);
    pmView->setObjectName(QStringLiteral("pmView"));
    actEdit = pmView->addAction(QStringLiteral("编辑"));
    actEdit->setObjectName(QStringLiteral("actEdit"));
    ConnectCommand(actEdit, &QAction::triggered, this, [this] { OpenCurrentRecord(); });
    grdView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdView, &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
        // A right click on a row first moves the data set to that row, so the menu acts on the
        // clicked record; on empty space the current record stays.
        TCommandGuard::Run(
            [this, APos] {
                const QModelIndex index = grdView->indexAt(APos);
                if (index.isValid())
                    FocusViewRow(index.row());
                UpdateMenu();
                pmView->popup(grdView->viewport()->mapToGlobal(APos));
            },
            this);
    });
}

TTodayEventTaskViewBaseFrame::~TTodayEventTaskViewBaseFrame()
{
    // The model is detached here because the data set owned by FDataSet is destroyed with the
    // frame's members, before the child model is.
    FModel->SetDataSet(nullptr);
}

void TTodayEventTaskViewBaseFrame::SetViewModel(QAbstractItemModel *AModel)
{
    grdView->setModel(AModel);
}

void TTodayEventTaskViewBaseFrame::SetDataSet(std::unique_ptr<TInfoViewDataSet> ADataSet)
{
    // The hot row is cleared first, since its index refers to the old rows.
    SetHotRow(-1);
    // The model is pointed at the new data set before the move below releases the old one, so the
    // model never holds a destroyed data set.
    FModel->SetDataSet(ADataSet ? ADataSet->GetDataSet() : nullptr);
    FDataSet = std::move(ADataSet);
}

int TTodayEventTaskViewBaseFrame::DataRowOfViewRow(int AViewRow) const
{
    // In the base frame, view rows and data rows match one to one; any row out of range gives -1.
    return AViewRow >= 0 && AViewRow < FModel->rowCount() ? AViewRow : -1;
}

QStringList TTodayEventTaskViewBaseFrame::RowTexts() const
{
    QStringList rows;
    const QAbstractItemModel *model = grdView->model();
    if (!model)
        return rows;
    for (int row = 0; row < model->rowCount(); ++row)
    {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            if (!grdView->isColumnHidden(column))
            {
                const QString text = model->index(row, column).data().toString();
                // Empty cells are dropped, so a group row that fills only column 0 reads as its
                // text alone.
                if (!text.isEmpty())
                    cells << text;
            }
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

QVariant TTodayEventTaskViewBaseFrame::FrameCellStyle(int ARow, int ARole) const
{
    // Only the font role of the data row shown in the hot view row is styled; FHotRow is a view
    // row, so it is mapped first.
    if (ARole != Qt::FontRole || FHotRow < 0 || DataRowOfViewRow(FHotRow) != ARow)
        return QVariant();
    QFont font = grdView->font();
    font.setUnderline(true);
    return font;
}

void TTodayEventTaskViewBaseFrame::SetHotRow(int AViewRow)
{
    // A view row with no data row, such as a group row or one out of range, counts as none, so it
    // never becomes hot.
    const int row = DataRowOfViewRow(AViewRow) >= 0 ? AViewRow : -1;
    if (row == FHotRow)
        return;
    FHotRow = row;
    // The selection is cleared before the hot row is selected, so at most that one row is
    // selected.
    grdView->clearSelection();
    if (row >= 0)
    {
        grdView->selectRow(row);
        grdView->viewport()->setCursor(Qt::PointingHandCursor);
    }
    else
        grdView->viewport()->unsetCursor();
    // The cell styles are refreshed so the underline leaves the old row and appears on the new
    // one.
    FModel->RefreshCells();
    grdView->viewport()->update();
}

bool TTodayEventTaskViewBaseFrame::FocusViewRow(int AViewRow)
{
    const int dataRow = DataRowOfViewRow(AViewRow);
    if (dataRow < 0 || !FDataSet)
        return false;
    // SetRecNo counts from 1, so data row 0 is record 1.
    FDataSet->GetDataSet()->SetRecNo(dataRow + 1);
    return true;
}

void TTodayEventTaskViewBaseFrame::OpenViewRow(int AViewRow)
{
    if (FocusViewRow(AViewRow))
        OpenCurrentRecord();
}

void TTodayEventTaskViewBaseFrame::OpenCurrentRecord()
{
    // With no data set or no rows there is no record to open.
    if (!FDataSet || FDataSet->GetDataSet()->IsEmpty())
        return;
    const int id = FDataSet->GetRowObject()->GetID();
    const TInfoViewController::TOpenEditorHook &hook = TInfoViewController::GetOpenEditorHook();
    // When an open-editor hook is installed, it is called with the same arguments instead of the
    // edit form.
    if (hook)
        hook(qApp, GetInfoClass(), MinInt, id);
    else
        TEditInfoBaseForm::OpenEditor(qApp, GetInfoClass(), MinInt, id);
}

void TTodayEventTaskViewBaseFrame::UpdateMenu()
{
    // Edit is enabled only when the data set has rows and the view's current index lies on a data
    // row rather than a group row.
    actEdit->setEnabled(FDataSet && !FDataSet->GetDataSet()->IsEmpty() && grdView->currentIndex().isValid() &&
                        DataRowOfViewRow(grdView->currentIndex().row()) >= 0);
}

bool TTodayEventTaskViewBaseFrame::eventFilter(QObject *AObject, QEvent *AEvent)
{
    if (AObject == grdView->viewport())
    {
        switch (AEvent->type())
        {
        case QEvent::MouseMove: {
            const auto *event = static_cast<QMouseEvent *>(AEvent);
            SetHotRow(grdView->indexAt(event->position().toPoint()).row());
            break;
        }
        case QEvent::Leave:
            SetHotRow(-1);
            break;
        case QEvent::MouseButtonPress: {
            const auto *event = static_cast<QMouseEvent *>(AEvent);
            const QModelIndex index = grdView->indexAt(event->position().toPoint());
            // Only a plain left click on a data row opens it; clicks with modifiers, other buttons
            // and group rows fall through to the table's normal handling.
            if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier && index.isValid() &&
                DataRowOfViewRow(index.row()) >= 0)
            {
                // The current index is moved to the clicked cell before the open command runs.
                grdView->setCurrentIndex(index);
                TCommandGuard::Run([this, index] { OpenViewRow(index.row()); }, this);
                // The press is consumed, so the table does not also handle it.
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QFrame::eventFilter(AObject, AEvent);
}
