/*
 * A popup grid that picks rows × columns. Mouse events go through TrackMouse and key presses
 * through the switch in keyPressEvent; both grow the grid with SetGridSize and set the selection
 * with SetSelection, and paintEvent draws from FRowCount, FColCount, FSelRows and FSelCols. Every
 * way out goes through ClosePopup to hideEvent. hideEvent reads the selection, puts the grid back
 * to its minimum, fires LayoutChanged only for an accepted selection, and then fires Hidden.
 * FClosing keeps that report to one per showing until Popup clears it.
 */
#include "foundation/richtext/kqGridSizePicker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TkqGridSizePicker::TkqGridSizePicker(QWidget *AParent) : QWidget(AParent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("GridSizePicker"));
    // Mouse tracking lets mouseMoveEvent move the selection with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    // Sets the fixed window size before the first show.
    SetGridSize(MinRows, MinCols);
}

void TkqGridSizePicker::SetGridSize(int ARows, int ACols)
{
    FRowCount = qBound(MinRows, ARows, MaxRows);
    FColCount = qBound(MinCols, ACols, MaxCols);
    // Three pixels of margin on each side, plus one pitch per cell. The extra 29 in height is the
    // top margin (3), the status line (TextHeight 23) and the 3 pixels below it. Example: a 3×3
    // grid gives a window of 81×104.
    setFixedSize(FColCount * CellPitch + 6, FRowCount * CellPitch + 29);
    update();
}

void TkqGridSizePicker::SetSelection(int ARows, int ACols)
{
    // A selection with either side zero or negative is no selection at all, so both sides become
    // 0. Anything larger is cut to the grid shown.
    if (ARows <= 0 || ACols <= 0)
        ARows = ACols = 0;
    FSelRows = qMin(ARows, FRowCount);
    FSelCols = qMin(ACols, FColCount);
    update();
}

QString TkqGridSizePicker::StatusText() const
{
    if (FSelRows == 0 || FSelCols == 0)
        return QStringLiteral("取消");
    return QStringLiteral("%1行 ×%2列").arg(FSelRows).arg(FSelCols);
}

void TkqGridSizePicker::Popup(const QPoint &AGlobalPos)
{
    // Both flags are cleared so that hideEvent reports once more for this showing.
    FAccepted = false;
    FClosing = false;
    SetGridSize(MinRows, MinCols);
    SetSelection(0, 0);
    move(AGlobalPos);
    show();
    setFocus();
}

void TkqGridSizePicker::ClosePopup(bool AAccept)
{
    FAccepted = AAccept;
    // An already hidden widget gets no hide event, so hideEvent is called directly with null to
    // still fire the signals.
    if (isVisible())
        hide();
    else
        hideEvent(nullptr);
}

void TkqGridSizePicker::hideEvent(QHideEvent *AEvent)
{
    if (AEvent != nullptr)
        QWidget::hideEvent(AEvent);
    // hide() and the direct call from ClosePopup can both reach here for one showing; the second
    // one returns.
    if (FClosing)
        return;
    FClosing = true;
    // The selection is read before the reset below clears it.
    const int rows = FSelRows;
    const int cols = FSelCols;
    const bool accepted = FAccepted && rows > 0 && cols > 0;
    FAccepted = false;
    SetSelection(0, 0);
    SetGridSize(MinRows, MinCols);
    // LayoutChanged always comes before Hidden, so a Hidden handler sees the new table already
    // asked for.
    if (accepted)
        emit LayoutChanged(rows, cols);
    emit Hidden();
}

void TkqGridSizePicker::TrackMouse(const QPoint &APos, bool AGrow)
{
    // Maps a position to the cell under it, counted from 1 past the 3-pixel margin. With a pitch
    // of 25, x from 3 to 27 is column 1 and x 28 is column 2. Anything left of or above the margin
    // gives 0.
    const int col = APos.x() >= 3 ? (APos.x() - 3) / CellPitch + 1 : 0;
    const int row = APos.y() >= 3 ? (APos.y() - 3) / CellPitch + 1 : 0;
    // qMax only grows the grid, never shrinks it, and SetGridSize caps the growth at MaxRows and
    // MaxCols.
    if (AGrow && APos.x() >= 0 && APos.y() >= 0)
        SetGridSize(qMax(FRowCount, row), qMax(FColCount, col));
    // The test runs after any growth: a position still past the grid, or on the margin, clears the
    // selection. Anywhere else the selection reaches from the corner to the cell under the mouse.
    if (APos.x() < 3 || APos.y() < 3 || col > FColCount || row > FRowCount)
        SetSelection(0, 0);
    else
        SetSelection(row, col);
}

void TkqGridSizePicker::mouseMoveEvent(QMouseEvent *AEvent)
{
    // Holding either button while moving grows the grid.
    TrackMouse(AEvent->position().toPoint(), AEvent->buttons() & (Qt::LeftButton | Qt::RightButton));
}

void TkqGridSizePicker::mousePressEvent(QMouseEvent *AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    if (!rect().contains(pos))
    {
        // A click elsewhere ends the popup and still reaches the window under the mouse.
        setAttribute(Qt::WA_NoMouseReplay, false);
        ClosePopup(false);
        return;
    }
    // A right press grows the grid at once to reach the cell under it.
    TrackMouse(pos, AEvent->button() == Qt::RightButton);
    // A zero row count means the press fell on the margin or the status line, not on a cell.
    if (FSelRows == 0)
        ClosePopup(false);
}

void TkqGridSizePicker::mouseReleaseEvent(QMouseEvent *AEvent)
{
    // A release off the cells clears the selection but leaves the popup open.
    TrackMouse(AEvent->position().toPoint(), false);
    if (FSelRows > 0 && FSelCols > 0)
        ClosePopup(true);
}

void TkqGridSizePicker::keyPressEvent(QKeyEvent *AEvent)
{
    // From no selection, any arrow key starts at 1×1. For example, Right gives cols max(0+1) = 1
    // and rows max(1, 0) = 1.
    int rows = FSelRows;
    int cols = FSelCols;
    switch (AEvent->key())
    {
    case Qt::Key_Left:
        cols = qMax(1, cols - 1);
        rows = qMax(1, rows);
        break;
    case Qt::Key_Up:
        rows = qMax(1, rows - 1);
        cols = qMax(1, cols);
        break;
    case Qt::Key_Right:
        cols = qMin(MaxCols, cols + 1);
        rows = qMax(1, rows);
        break;
    case Qt::Key_Down:
        rows = qMin(MaxRows, rows + 1);
        cols = qMax(1, cols);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with no selection still closes; hideEvent then fires Hidden only.
        ClosePopup(true);
        return;
    case Qt::Key_Escape:
        ClosePopup(false);
        return;
    default:
        QWidget::keyPressEvent(AEvent);
        return;
    }
    if (rows > FRowCount || cols > FColCount)
        SetGridSize(qMax(rows, FRowCount), qMax(cols, FColCount));
    SetSelection(rows, cols);
}

void TkqGridSizePicker::paintEvent(QPaintEvent *AEvent)
{
    Q_UNUSED(AEvent);
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QColor highlight = palette().color(QPalette::Highlight);
    for (int r = 0; r < FRowCount; ++r)
        for (int c = 0; c < FColCount; ++c)
        {
            // Each cell is 23 pixels wide on a pitch of 25, which leaves a 2-pixel gap between
            // cells.
            const QRect cell(3 + c * CellPitch, 3 + r * CellPitch, CellSize, CellSize);
            const bool selected = r < FSelRows && c < FSelCols;
            painter.fillRect(cell, selected ? highlight : QColor(Qt::white));
            // A selected cell shows a highlight frame 4 pixels wide around a white centre.
            if (selected)
                painter.fillRect(cell.adjusted(4, 4, -4, -4), Qt::white);
            // A grey outer line and a black inner line frame every cell, selected or not.
            painter.setPen(Qt::gray);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.setPen(Qt::black);
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
        }
    painter.setPen(palette().color(QPalette::WindowText));
    // The status text sits in a band TextHeight high, 3 pixels above the bottom edge.
    painter.drawText(QRect(0, height() - TextHeight - 3, width(), TextHeight), Qt::AlignCenter, StatusText());
}
