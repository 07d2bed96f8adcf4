#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QWidget;

// The keyboard between the panes of a window: F6 (Shift+F6 backwards) goes from pane to pane, as
// in a file manager, and so do Tab and Shift+Tab while a pane itself has the focus; inside a pane
// the arrow keys move. The panes are asked for each time, since pages come and go: each entry is a
// pane (a list, a tree, a details or comment pane, a text box) or a container whose first control
// that takes the Tab key stands for it.
class TPaneFocusCycler : public QObject
{
    Q_OBJECT
public:
    using TPanesFunction = std::function<QList<QWidget *>()>;

    TPaneFocusCycler(QWidget *AWindow, TPanesFunction APanes);

    // The controls that stand for the panes now, in order; hidden, disabled and repeated ones left
    // out.
    QList<QWidget *> Stops() const;
    // The stop the focus is in (the stop itself or a control inside it), nullptr when none.
    QWidget *CurrentStop() const;
    // Gives the focus to the next (or previous) stop, from the first (last) one when the focus is
    // in none; false when there is no stop.
    bool Cycle(bool AForward);

    // The control that stands for APane: the pane itself when it takes the Tab key, else its first
    // such control; nullptr when none is shown.
    static QWidget *FocusTarget(QWidget *APane);

private:
    QWidget *FWindow;
    TPanesFunction FPanes;
};
