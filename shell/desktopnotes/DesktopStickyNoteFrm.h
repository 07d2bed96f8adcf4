#pragma once

#include "foundation/domain/kqDomainBase.h"

#include <QList>
#include <QRect>
#include <QWidget>

class QAction;
class QMenu;
class TStickyNote;

// A sticky note standing on the desktop: a window without border or taskbar button, below the
// other windows, in the note's colour, font and transparency. The whole inside moves the window;
// the edges and corners resize it. Its rectangle goes back into the note when the window goes
// (and before the note is edited or unmarked). The desktop-note manager makes and frees these
// windows.
class TDesktopStickyNoteForm : public QWidget
{
    Q_OBJECT
public:
    // The window keeps a detached copy of ANote.
    explicit TDesktopStickyNoteForm(TStickyNote *ANote);
    ~TDesktopStickyNoteForm() override;

    int GetNoteID() const;
    // The window's copy of its note.
    TStickyNote *GetNote() const;

    // Places the window on the note's rectangle (kept on a screen) and shows it without taking
    // the focus.
    void ShowOnDesktop();
    // The note's rectangle, colour, font and transparency on the window, then a repaint.
    void ApplyNote();
    // Its note was changed elsewhere (the edit window): the copy is replaced; the window keeps its
    // place, and its size too unless the note follows its text.
    void NoteChanged(TStickyNote *ANote);
    // Writes the window's rectangle into its copy and into the data file when it moved or was
    // resized; no notification.
    void SaveBounds();

    // "编辑": the note's edit window. "关闭": the note leaves the desktop (the note stays).
    // "删除": the note goes to the recycle bin without a question.
    void EditNote();
    void CloseNote();
    void DeleteNote();

    // Where a press at APos (inside a window of ASize) takes the window: the edges to move when
    // resizing; none means the press moves the whole window.
    static Qt::Edges HitTest(const QPoint &APos, const QSize &ASize);
    // ARect kept where the user can reach it: a rectangle with too little of itself on any of the
    // screens is moved (and shrunk when larger) into the screen nearest to it.
    static QRect ClampToScreens(const QRect &ARect, const QList<QRect> &AScreens);
    // The opacity of a transparency in percent (0: opaque; 30: 179 of 255).
    static qreal OpacityOf(int ATransparency);

    QAction *actProperties;
    QAction *actClose;
    QAction *actDelete;
    QMenu *pmMain;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    // Closed by the window system (Alt+F4): the note leaves the desktop as with "关闭".
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void UpdateCursor(Qt::Edges AEdges);

    TDomainObjectPtr FNote;
    // The drag under way: the edges held (none moves the window), where it started.
    bool FDragging = false;
    Qt::Edges FDragEdges;
    QPoint FDragStart;
    QRect FDragGeometry;
};
