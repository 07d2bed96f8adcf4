#include "CalendarUiRegistration.h"
#include "FoundationRegistration.h"
#include "MainFrm.h"
#include "ModelRegistration.h"
#include "ShellRegistration.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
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
