#pragma once

#include <QObject>

// Keeps Enter (and F4) in an editable box with inline completion from replacing what the box shows
// by a completion that no typing asked for. Qt accepts the completer's current completion on Enter
// whenever the text is selected to its end; after a text set by the program (a stored time, a
// contact's company) and Tab into the box, which selects it all, that completion is a stale one,
// the list's first item: Enter turned "17:00" into "00:00". A completion the user typed towards
// (the box shows it) is still taken. Installed on the application by the GUI start-up.
class TInlineCompletionGuard : public QObject
{
    Q_OBJECT
public:
    static void Install();
    static void Uninstall();
    static bool IsInstalled();

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    using QObject::QObject;
};
