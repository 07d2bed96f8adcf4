#include "calendar-ui/CalendarUiRegistration.h"
#include "foundation/core/FoundationRegistration.h"
#include "shell/mainwindow/ProgramLifecycle.h"
#include "model/datafile/ModelRegistration.h"
#include "model/options/Options.h"
#include "shell/mainwindow/ShellRegistration.h"

#include "foundation/app/kqCommandGuard.h"
#include "platform/db/SQLiteBackgroundReader.h"
#include "platform/system/ProcessProtection.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before anything is read: the data file's key and the passwords shown never reach a core file
    // or another process of the user.
    ProtectProcessMemory();
    // Before any thread runs (Qt starts some of its own), so that every thread shares the one heap.
    TSQLiteBackgroundReader::PrepareHeap();
    // Every text of the program is Chinese: Qt's own dialogs show their dates the Chinese way too,
    // whatever the session's language (an explicit LC_ALL still rules).
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_TIME", "zh_CN.UTF-8");
    TGuardedApplication app(argc, argv);
    RegisterFoundationUnits();
    RegisterModelUnits();
    RegisterShellUnits();
    RegisterCalendarUiUnits();
    const TProgramStart start = StartProgram(&app);
    if (start != TProgramStart::Started)
    {
        // Another instance runs and has been brought to the front, or the start failed and said why.
        ShutdownProgram();
        FinalizeCalendarUiUnits();
        return start == TProgramStart::Failed ? 1 : 0;
    }
    // Earlier versions left the lists they printed on disk, in plain text.
    TAppInfo::RemoveLeftoverReports();
    const int result = app.exec();
    ShutdownProgram();
    FinalizeCalendarUiUnits();
    return result;
}
