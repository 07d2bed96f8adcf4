#pragma once

#include <QString>
#include <QStringList>

class QApplication;

enum class TProgramStart
{
    Started,
    OtherInstanceRuns, // it has been asked to come to the front; nothing was shown
    Failed             // the single-instance guard could not be made; the error was shown
};

// The program's start: the single-instance guard, the termination signals, the application title,
// the user-interface services, the main window and the windows made after it. The units'
// registration has run. Anything but Started: the program ends without its event loop.
TProgramStart StartProgram(QApplication *AApplication);
// The windows in reverse order, then the units' singletons (which closes the open data file), then
// the instance guard. An error on the way is shown and the end goes on. Safe to call whatever
// StartProgram answered. From StartProgram to the end of ShutdownProgram, an exit() called under the
// program (Qt's, when the display went away) ends it the same way, as a termination signal does,
// without the display and before exit() destroys anything; the process then ends at once with
// exit()'s status. Each step runs once: an exit() from inside one goes on with the next.
void ShutdownProgram();
// What a termination signal does once it reaches the event loop: the program ends as Exit ends it,
// asking nothing. Edit windows close without saving, boxes and dialogs that are up answer as
// cancelled, and none shows any more.
void EndProgramOnSignal(int ASignal);
// The existing file named on the command line (a file manager's "file://" address included),
// made absolute against the current folder; empty when no argument names one, as for the
// start-up switch.
QString DataFileArgument(const QStringList &AArguments);
