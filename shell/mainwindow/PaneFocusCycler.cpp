/*
 * Moves the keyboard focus between a window's panes. Stops asks the panes function afresh on each
 * call and maps each pane to the control that takes its focus. CurrentStop finds the stop holding
 * the focus now, and Cycle steps one stop on or back, wrapping around.
 */
#include "shell/mainwindow/PaneFocusCycler.h"

#include <QApplication>
#include <QWidget>

namespace
{
bool TakesTab(QWidget *AWidget)
{
    // Masking with TabFocus lets StrongFocus and WheelFocus widgets count too; ClickFocus and
    // NoFocus ones do not.
    return AWidget->isVisible() && AWidget->isEnabled() && (AWidget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}
} // namespace

TPaneFocusCycler::TPaneFocusCycler(QWidget *AWindow, TPanesFunction APanes)
    : QObject(AWindow), FWindow(AWindow), FPanes(std::move(APanes))
{
}

QWidget *TPaneFocusCycler::FocusTarget(QWidget *APane)
{
    if (APane == nullptr || !APane->isVisible() || !APane->isEnabled())
        return nullptr;
    if (TakesTab(APane))
        return APane;
    // A rich-text pane hands its focus to the editor, not to the first box of its toolbar.
    if (QWidget *proxy = APane->focusProxy(); proxy != nullptr && TakesTab(proxy))
        return proxy;
    // The focus chain holds the pane's controls in their Tab order.
    for (QWidget *w = APane->nextInFocusChain(); w != APane && w != nullptr; w = w->nextInFocusChain())
        if (APane->isAncestorOf(w) && TakesTab(w))
            return w->focusProxy() != nullptr ? w->focusProxy() : w;
    return nullptr;
}

QList<QWidget *> TPaneFocusCycler::Stops() const
{
    QList<QWidget *> stops;
    for (QWidget *pane : FPanes())
        if (QWidget *target = FocusTarget(pane); target != nullptr && !stops.contains(target))
            stops.append(target);
    return stops;
}

QWidget *TPaneFocusCycler::CurrentStop() const
{
    QWidget *focus = QApplication::focusWidget();
    // Focus in another top-level window, such as a dialog, is in no stop, so Cycle then starts
    // from an end.
    if (focus == nullptr || focus->window() != FWindow)
        return nullptr;
    for (QWidget *stop : Stops())
        if (stop == focus || stop->isAncestorOf(focus))
            return stop;
    return nullptr;
}

bool TPaneFocusCycler::Cycle(bool AForward)
{
    const QList<QWidget *> stops = Stops();
    if (stops.isEmpty())
        return false;
    const int current = stops.indexOf(CurrentStop());
    int next = 0;
    if (current < 0)
        next = AForward ? 0 : stops.size() - 1;
    else
        next = (current + (AForward ? 1 : stops.size() - 1)) % stops.size();
    stops.at(next)->setFocus(AForward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
