/*
 * A frameless tool window shows one sticky note on the desktop and lets the user move and resize
 * it with the mouse. It works on its own copy of the note. ApplyNote puts that copy's rectangle,
 * colours, font and opacity on the window, and NoteChanged swaps in a fresh copy while keeping the
 * window's place. SaveBounds writes the window's rectangle back into the copy and, when the data
 * file is open and writable, into the file. A press becomes a move or a resize according to
 * HitTest, and a right click opens the menu of edit, close and delete.
 */
#include "shell/desktopnotes/DesktopStickyNoteFrm.h"

#include "shell/desktopnotes/DesktopStickyNoteManager.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/core/kqUtils.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/StickyNote.h"
#include "model/records/StickyNoteMapper.h"
#include "shell/editwindow/EditInfoBaseFrm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <limits>

namespace
{
// The frame strips that resize the window, and the length of a corner along its edges.
constexpr int FrameSize = 4;
constexpr int CornerSize = 16;
// The least of a window that must lie on a screen for the user to reach it; also its least size.
constexpr int MinVisible = 20;
// The gradient of the background runs from the note's colour to white in this many bands.
constexpr int GradientBands = 64;

TStickyNote *AsNote(TDomainObject *AObject)
{
    // Asserted rather than handled: callers use the result at once as a sticky note.
    auto *note = dynamic_cast<TStickyNote *>(AObject);
    KQ_ASSERT(note != nullptr);
    return note;
}

// How far a point lies from a rectangle (0 inside).
double DistanceTo(const QRect &ARect, const QPoint &APoint)
{
    // dx is how far the point lies left of the left edge or right of the right edge, and 0 between
    // them; dy likewise. Example: a rectangle spanning x 0 to 99 and a point at x 130 give dx 31.
    const int dx = qMax(qMax(ARect.left() - APoint.x(), 0), APoint.x() - ARect.right());
    const int dy = qMax(qMax(ARect.top() - APoint.y(), 0), APoint.y() - ARect.bottom());
    return std::hypot(double(dx), double(dy));
}

QList<QRect> AvailableScreens()
{
    QList<QRect> screens;
    // The available geometry leaves out areas the window system reserves, so a note is not kept
    // under them.
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    return screens;
}
} // namespace

// Tool keeps the window off the taskbar, and the stays-on-bottom hint keeps it below other
// windows.
TDesktopStickyNoteForm::TDesktopStickyNoteForm(TStickyNote *ANote)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::NoDropShadowWindowHint),
      FNote(ANote->Clone(false))
{
    setObjectName(QStringLiteral("DesktopStickyNoteForm"));
    // Showing or lowering a note never takes the focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The manager frees the window itself, so a close must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Notes on the desktop do not keep the program running once its main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Mouse tracking delivers moves without a pressed button, which UpdateCursor needs to show the
    // resize cursors.
    setMouseTracking(true);
    setAutoFillBackground(false);

    actProperties = new QAction(QStringLiteral("编辑"), this);
    actProperties->setObjectName(QStringLiteral("actProperties"));
    actProperties->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    actClose = new QAction(QStringLiteral("关闭"), this);
    actClose->setObjectName(QStringLiteral("actClose"));
    actDelete = new QAction(QStringLiteral("删除"), this);
    actDelete->setObjectName(QStringLiteral("actDelete"));
    actDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    for (QAction *action : {actProperties, actClose, actDelete})
        action->setShortcutContext(Qt::WindowShortcut);
    addActions({actProperties, actClose, actDelete});
    pmMain = new QMenu(this);
    pmMain->setObjectName(QStringLiteral("pmMain"));
    pmMain->addActions({actProperties, actClose, actDelete});

    // "关闭" and "删除" end in a notification that makes the manager take this window away; it
    // hides it at once and frees it once the command has returned.
    ConnectCommand(actProperties, &QAction::triggered, this, [this] { EditNote(); });
    ConnectCommand(actClose, &QAction::triggered, this, [this] { CloseNote(); });
    ConnectCommand(actDelete, &QAction::triggered, this, [this] { DeleteNote(); });
}

TDesktopStickyNoteForm::~TDesktopStickyNoteForm() = default;

int TDesktopStickyNoteForm::GetNoteID() const
{
    return FNote->GetID();
}

TStickyNote *TDesktopStickyNoteForm::GetNote() const
{
    return AsNote(FNote.get());
}

void TDesktopStickyNoteForm::ShowOnDesktop()
{
    // ApplyNote sets the stored rectangle first, so the clamp below works on it.
    ApplyNote();
    setGeometry(ClampToScreens(geometry(), AvailableScreens()));
    show();
    // Shown and then lowered, so the note starts out below windows that are already open.
    lower();
}

void TDesktopStickyNoteForm::ApplyNote()
{
    TStickyNote *note = GetNote();
    setWindowTitle(note->GetName());
    // A stored size below 20 pixels is raised to 20, the least the mouse resize allows too.
    const QRect bounds(note->GetFormLeft(), note->GetFormTop(), qMax(MinVisible, note->GetFormWidth()),
                       qMax(MinVisible, note->GetFormHeight()));
    // An equal rectangle is skipped, so the window is not moved needlessly.
    if (bounds != geometry())
        setGeometry(bounds);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, TStickyNote::ValueToColor(note->GetBackColor()));
    colours.setColor(QPalette::WindowText, note->GetFontQColor());
    setPalette(colours);
    setFont(note->GetFont());
    setWindowOpacity(OpacityOf(note->GetSettings()->GetFormTransparency()));
    update();
}

qreal TDesktopStickyNoteForm::OpacityOf(int ATransparency)
{
    // Example: 30 gives 255 - 7650/100 = 255 - 76 = 179, an opacity of 179/255, about 0.70; the
    // subtracted part is rounded down.
    const int alpha = 255 - TStickyNoteSettings::NormalizeTransparency(ATransparency) * 255 / 100;
    return alpha / 255.0;
}

void TDesktopStickyNoteForm::NoteChanged(TStickyNote *ANote)
{
    KQ_ASSERT(ANote->GetID() == GetNoteID());
    // A fresh copy, so the window does not keep a pointer into the caller's note.
    TDomainObjectPtr copy = ANote->Clone(false);
    TStickyNote *note = AsNote(copy.get());
    // The window stays where the user put it; it follows the size of its text only when the note
    // is sized to its text.
    const QRect current = geometry();
    const bool sizedToContent = note->IsSizedToContent();
    note->SetFormLeft(current.left());
    note->SetFormTop(current.top());
    if (!sizedToContent)
    {
        note->SetFormWidth(current.width());
        note->SetFormHeight(current.height());
    }
    // The old copy goes only after the new one is complete; ApplyNote then puts the window at the
    // kept place, with the new or the kept size.
    FNote = std::move(copy);
    ApplyNote();
}

void TDesktopStickyNoteForm::SaveBounds()
{
    TStickyNote *note = GetNote();
    const QRect bounds = geometry();
    // Nothing happens when the window has neither moved nor been resized, so repeated calls write
    // nothing.
    if (bounds == note->GetFormBounds())
        return;
    note->SetFormLeft(bounds.left());
    note->SetFormTop(bounds.top());
    note->SetFormWidth(bounds.width());
    note->SetFormHeight(bounds.height());
    // The copy is updated even when no file is open or the file is read-only; only the write to
    // the file is left out then.
    const TQvDBFileBase *file = TQvDBFileBase::GetInstance(false);
    if (!file || !file->IsOpen() || file->IsReadOnly())
        return;
    // Goes through the mapper rather than through the note's Save.
    TStickyNoteMapper().UpdateFormBounds(note);
}

void TDesktopStickyNoteForm::EditNote()
{
    // The rectangle is stored first, so the edit window opens with the place the window has now.
    SaveBounds();
    TEditInfoBaseForm::OpenEditor(qApp, TStickyNote::ClassInfo(), MinInt, GetNoteID());
}

void TDesktopStickyNoteForm::CloseNote()
{
    SaveBounds();
    // Loaded again by its ID rather than taken from the window's copy; a note that comes back new
    // is left alone.
    TDomainPtr<TStickyNote> note = TStickyNote::Create(GetNoteID(), true);
    if (note->IsNew())
        return;
    note->SetShowOnDesktop(false);
    // The change notification makes the manager free this window.
    note->Save();
}

void TDesktopStickyNoteForm::DeleteNote()
{
    // The manager removes the note, and its deletion notification takes this window away.
    TDesktopStickyNoteManager::GetInstance()->DeleteNote(GetNoteID());
}

// Example for a 200×100 window: (2, 50) lies in the left strip and gives the left edge; (2, 10) is
// within 16 of the top and gives the top-left corner; (100, 50) gives no edge, which means a move.
Qt::Edges TDesktopStickyNoteForm::HitTest(const QPoint &APos, const QSize &ASize)
{
    const int x = APos.x();
    const int y = APos.y();
    const int w = ASize.width();
    const int h = ASize.height();
    // The top and bottom strips are decided before the left and right ones.
    if (y <= FrameSize)
    {
        // Along the top and bottom strips the corners reach 16 pixels in, farther than the 4-pixel
        // strip is deep.
        if (x <= CornerSize)
            return Qt::TopEdge | Qt::LeftEdge;
        if (x >= w - CornerSize)
            return Qt::TopEdge | Qt::RightEdge;
        return Qt::TopEdge;
    }
    if (y >= h - FrameSize)
    {
        if (x <= CornerSize)
            return Qt::BottomEdge | Qt::LeftEdge;
        if (x >= w - CornerSize)
            return Qt::BottomEdge | Qt::RightEdge;
        return Qt::BottomEdge;
    }
    if (x <= FrameSize)
    {
        if (y <= CornerSize)
            return Qt::TopEdge | Qt::LeftEdge;
        if (y >= h - CornerSize)
            return Qt::BottomEdge | Qt::LeftEdge;
        return Qt::LeftEdge;
    }
    if (x >= w - FrameSize)
    {
        if (y <= CornerSize)
            return Qt::TopEdge | Qt::RightEdge;
        if (y >= h - CornerSize)
            return Qt::BottomEdge | Qt::RightEdge;
        return Qt::RightEdge;
    }
    // No edge: the press moves the whole window.
    return {};
}

QRect TDesktopStickyNoteForm::ClampToScreens(const QRect &ARect, const QList<QRect> &AScreens)
{
    // With no screens there is nothing to clamp to, so the rectangle is kept as it is.
    if (AScreens.isEmpty())
        return ARect;
    // A window narrower or lower than 20 only needs its full width or height visible.
    const int needWidth = qMin(MinVisible, ARect.width());
    const int needHeight = qMin(MinVisible, ARect.height());
    const QRect *nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::max();
    for (const QRect &screen : AScreens)
    {
        const QRect visible = ARect.intersected(screen);
        // Enough of it on any one screen keeps the rectangle unchanged.
        if (visible.width() >= needWidth && visible.height() >= needHeight)
            return ARect;
        // Nearness is measured from the rectangle's centre; on a tie the first screen wins.
        const double distance = DistanceTo(screen, ARect.center());
        if (distance < nearestDistance)
        {
            nearestDistance = distance;
            nearest = &screen;
        }
    }
    // Shrunk to fit the nearest screen, then moved inside it. Example: for a screen at 0,0 of
    // 1920×1080 and a 300×200 rectangle at (2000, 100), left is bounded to 1920 - 300 = 1620 and
    // top stays 100.
    QRect clamped(ARect.topLeft(), ARect.size().boundedTo(nearest->size()));
    clamped.moveLeft(qBound(nearest->left(), clamped.left(), nearest->left() + nearest->width() - clamped.width()));
    clamped.moveTop(qBound(nearest->top(), clamped.top(), nearest->top() + nearest->height() - clamped.height()));
    return clamped;
}

void TDesktopStickyNoteForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor back = palette().color(QPalette::Window);
    const QRect area = rect();
    if (GetNote()->GetSettings()->GetFormUseGradientBackground())
    {
        const QColor white(Qt::white);
        for (int band = 0; band < GradientBands; ++band)
        {
            // Band edges come from the height, so the bands cover it without gaps even when it is
            // not a multiple of 64.
            const int top = area.height() * band / GradientBands;
            const int bottom = area.height() * (band + 1) / GradientBands;
            // Band 0 has the note's colour and band 63 pure white; for example, a red of 200 in
            // band 63 gives 200 + 55·63/63 = 255.
            const auto mix = [band](int AFrom, int ATo) { return AFrom + (ATo - AFrom) * band / (GradientBands - 1); };
            painter.fillRect(
                QRect(0, top, area.width(), bottom - top),
                QColor(mix(back.red(), white.red()), mix(back.green(), white.green()), mix(back.blue(), white.blue())));
        }
    }
    else
        painter.fillRect(area, back);
    // The text as written: from the top left, its own line breaks only.
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    // Inset by 2 pixels at the top and left.
    painter.drawText(area.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs,
                     GetNote()->GetContent());
}

void TDesktopStickyNoteForm::UpdateCursor(Qt::Edges AEdges)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    // Corners on the same diagonal share a cursor: top-left with bottom-right, and top-right with
    // bottom-left.
    if (AEdges == (Qt::TopEdge | Qt::LeftEdge) || AEdges == (Qt::BottomEdge | Qt::RightEdge))
        shape = Qt::SizeFDiagCursor;
    else if (AEdges == (Qt::TopEdge | Qt::RightEdge) || AEdges == (Qt::BottomEdge | Qt::LeftEdge))
        shape = Qt::SizeBDiagCursor;
    else if (AEdges == Qt::TopEdge || AEdges == Qt::BottomEdge)
        shape = Qt::SizeVerCursor;
    else if (AEdges == Qt::LeftEdge || AEdges == Qt::RightEdge)
        shape = Qt::SizeHorCursor;
    // Anything else, no edge included, gets the arrow.
    setCursor(shape);
}

void TDesktopStickyNoteForm::mousePressEvent(QMouseEvent *AEvent)
{
    if (AEvent->button() != Qt::LeftButton)
    {
        // Other buttons go to the base class; the right button's menu opens on release.
        QWidget::mousePressEvent(AEvent);
        return;
    }
    FDragging = true;
    // The edges are chosen once, at the press, so the drag goes on resizing the same edges after
    // the pointer leaves the strip.
    FDragEdges = HitTest(AEvent->position().toPoint(), size());
    // The start point and rectangle are kept so each move is computed from the press, not added up
    // step by step.
    FDragStart = AEvent->globalPosition().toPoint();
    FDragGeometry = geometry();
    AEvent->accept();
}

void TDesktopStickyNoteForm::mouseMoveEvent(QMouseEvent *AEvent)
{
    if (!FDragging)
    {
        // Without a drag, a move only sets the cursor for the part under the pointer.
        UpdateCursor(HitTest(AEvent->position().toPoint(), size()));
        return;
    }
    const QPoint delta = AEvent->globalPosition().toPoint() - FDragStart;
    QRect bounds = FDragGeometry;
    if (!FDragEdges)
        bounds.translate(delta);
    else
    {
        if (FDragEdges & Qt::LeftEdge)
            bounds.setLeft(qMin(bounds.left() + delta.x(), bounds.right() - MinVisible + 1));
        if (FDragEdges & Qt::RightEdge)
            bounds.setRight(qMax(bounds.right() + delta.x(), bounds.left() + MinVisible - 1));
        if (FDragEdges & Qt::TopEdge)
            bounds.setTop(qMin(bounds.top() + delta.y(), bounds.bottom() - MinVisible + 1));
        if (FDragEdges & Qt::BottomEdge)
            bounds.setBottom(qMax(bounds.bottom() + delta.y(), bounds.top() + MinVisible - 1));
    }
    setGeometry(bounds);
    AEvent->accept();
}

void TDesktopStickyNoteForm::mouseReleaseEvent(QMouseEvent *AEvent)
{
    if (AEvent->button() == Qt::LeftButton)
    {
        // The drag ends here; the new rectangle reaches the note only when SaveBounds runs.
        FDragging = false;
        AEvent->accept();
        return;
    }
    if (AEvent->button() == Qt::RightButton)
    {
        pmMain->popup(AEvent->globalPosition().toPoint());
        AEvent->accept();
        return;
    }
    QWidget::mouseReleaseEvent(AEvent);
}

void TDesktopStickyNoteForm::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    // Only a double-click inside the frame opens the edit window; a double-click on the frame is
    // passed on.
    if (AEvent->button() == Qt::LeftButton && !HitTest(AEvent->position().toPoint(), size()))
    {
        // The press of the double-click started a drag; it is ended so the next move does not
        // shift the window.
        FDragging = false;
        actProperties->trigger();
        AEvent->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(AEvent);
}

void TDesktopStickyNoteForm::closeEvent(QCloseEvent *AEvent)
{
    // The program's own closing of its windows (at its end) goes through; the manager frees this
    // window later. Refusing it would stop the program from ending.
    if (!AEvent->spontaneous())
    {
        QWidget::closeEvent(AEvent);
        return;
    }
    // The window system's close is refused; CloseNote runs queued, after this event has been
    // handled.
    AEvent->ignore();
    QMetaObject::invokeMethod(
        this, [this] { TCommandGuard::Run([this] { CloseNote(); }, this); }, Qt::QueuedConnection);
}
