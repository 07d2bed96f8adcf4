#include "calendar-ui/CalendarUiRegistration.h"
#include "foundation/core/FoundationRegistration.h"
#include "shell/mainwindow/MainFrm.h"
#include "model/datafile/ModelRegistration.h"
#include "shell/mainwindow/ShellRegistration.h"

#include "foundation/app/kqCommandGuard.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    TGuardedApplication app(argc, argv);
    RegisterFoundationUnits();
    RegisterModelUnits();
    RegisterShellUnits();
    RegisterCalendarUiUnits();
    if (!StartProgram(&app))
    {
        // Another instance runs and has been brought to the front.
        ShutdownProgram();
        return 0;
    }
    const int result = app.exec();
    ShutdownProgram();
    return result;
}
