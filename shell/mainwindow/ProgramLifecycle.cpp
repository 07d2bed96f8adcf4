#include "shell/mainwindow/ProgramLifecycle.h"

#include "shell/mainwindow/MainFrm.h"
#include "shell/mainwindow/ReminderHooks.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "shell/mainwindow/TBXThemeFrm.h"
#include "shell/desktopnotes/DesktopStickyNoteManager.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/workpage/WorkPageBaseFrm.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "model/records/ImagesForm.h"
#include "foundation/app/kqCommandGuard.h"
#include "foundation/app/kqGuiStartup.h"
#include "foundation/app/kqUniqueAppInstance.h"
#include "foundation/richtext/RVStyleFrm.h"
#include "foundation/ui/kqUIUtils.h"
#include "platform/system/DialogService.h"
#include "platform/system/ExitTrap.h"
#include "platform/system/IniFiles.h"
#include "platform/system/TerminationSignals.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <utility>

QString DataFileArgument(const QStringList &AArguments)
{
    for (int i = 1; i < AArguments.size(); ++i)
    {
        const QString argument = AArguments.at(i).trimmed();
        const QUrl url(argument);
        const QFileInfo file(url.isLocalFile() ? url.toLocalFile() : argument);
        if (!argument.isEmpty() && file.isFile())
            return file.absoluteFilePath();
    }
    return QString();
}

// -- Program start and end -----------------------------------------------------------------------

namespace
{
QPointer<TImagesForm> ImagesFormInstance;
QPointer<TTBXThemeForm> ThemeFormInstance;
QPointer<TTerminationSignals> TerminationSignalsInstance;

// One step of the program's end: an error is said (in the log only once the program ends by a
// signal), and the end goes on with the next step.
void RunEndStep(const std::function<void()> &AStep, const std::function<QString(const QString &)> &AText = {})
{
    try
    {
        AStep();
    }
    catch (const std::exception &e)
    {
        qWarning().noquote() << "At the program's end:" << QString::fromUtf8(e.what());
        const QString text = TCommandGuard::ErrorText(e);
        try
        {
            TMsgBoxUtils::ShowError(AText ? AText(text) : text, nullptr, mboTaskModal | mboTopMost);
        }
        catch (...)
        {
            qCritical("The error box could not be shown.");
        }
    }
    catch (...)
    {
        qCritical("A step of the program's end failed with an unknown error.");
    }
}
} // namespace

namespace
{
// Nobody is there to answer: no box may wait, and the edit windows go without asking, their
// changes unsaved.
void EndWithoutTheUser()
{
    TDialogService::SetProgramEnding(true);
    if (TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance())
        editors->AgreeToCloseAll();
}

// A dialog or menu whose loop runs when exit() comes is often an object on the stack of the command
// that opened it, the child of a window that the end deletes: deleted with its parent, it would
// be freed as if it came from the heap. The command never returns to that loop (the process ends
// right after the end), so each such window leaves its parent and is left alone.
void LetGoOfWindowsInLoops()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->parentWidget() && window->isVisible() &&
            (window->windowModality() != Qt::NonModal || window->windowType() == Qt::Popup))
            window->setParent(nullptr, window->windowFlags());
}

// exit() called under the running program: a library gave up, above all Qt once the connection to
// the display broke. The program ends as a termination signal ends it, with no loop left to run
// and nothing shown: each box an end step would show goes to the log.
void EndProgramOnExit()
{
    static bool told = false;
    if (!std::exchange(told, true))
    {
        qWarning("The program ends from outside its loop (the display went away?).");
        LetGoOfWindowsInLoops();
        EndWithoutTheUser();
    }
    ShutdownProgram();
}
} // namespace

void EndProgramOnSignal(int ASignal)
{
    qWarning("Signal %d: the program ends.", ASignal);
    EndWithoutTheUser();
    // Every loop ends, the modal ones of open dialogs too (each answers as cancelled); the program
    // then ends as after Exit, closing its file.
    QCoreApplication::exit(0);
    // Before the main loop runs, exit() would be forgotten when it starts.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

TProgramStart StartProgram(QApplication *AApplication)
{
    bool previousInstance = false;
    try
    {
        previousInstance = TUniqueAppInstance::HasPreviousInstance(TUniqueAppInstance::ProgramInstanceName(),
                                                                   DataFileArgument(QCoreApplication::arguments()));
    }
    catch (const std::exception &e)
    {
        // Said in a box (with Qt's Chinese buttons), and the program ends before its loop.
        LoadQtChineseTranslations(AApplication);
        TCommandGuard::ShowError(e);
        return TProgramStart::Failed;
    }
    if (previousInstance)
        return TProgramStart::OtherInstanceRuns;
    // From here to the end of ShutdownProgram, an exit() under the program ends it in order. Qt
    // says so before its own, when the connection to the display broke (from its event processing
    // and from Xlib's handler of a broken connection alike): the end then runs with everything alive.
    TExitTrap::ExpectExitAfterMessage(QStringLiteral("The X11 connection broke"), 1);
    TExitTrap::Arm(&EndProgramOnExit);
    // The guard is this copy's: no other copy can be writing the options now, so a copy of them that
    // a write stopped midway (a kill) left beside them is a leftover, and goes.
    TCustomIniFile::RemoveLeftoverCopies(TAppInfo::GetOptionsFileName());
    // A termination signal (kill, the session's end) ends the program as Exit does.
    TerminationSignalsInstance = new TTerminationSignals(AApplication);
    QObject::connect(TerminationSignalsInstance.data(), &TTerminationSignals::Received, AApplication,
                     [](int ASignal) { TCommandGuard::Run([ASignal] { EndProgramOnSignal(ASignal); }); });
    SetApplicationTitle();
    AApplication->setWindowIcon(TImagesForm::ProgramIcon());
    StartGuiFoundation(AApplication);
    auto *mainForm = new TMainForm();
    TUIUtils::SetMainForm(mainForm);
    // Queued: the open asks its questions outside the socket's handler.
    QObject::connect(
        TUniqueAppInstance::Instance(), &TUniqueAppInstance::FileOpenRequested, mainForm,
        [mainForm](const QString &AFileName) {
            TCommandGuard::Run([&] { mainForm->OpenRequestedFile(AFileName); }, mainForm);
        },
        Qt::QueuedConnection);
    ImagesFormInstance = new TImagesForm(AApplication);
    ThemeFormInstance = new TTBXThemeForm(AApplication);
    CreateRVStyleForm();
    // Sticky notes marked for the desktop come up with every file the window opens.
    TDesktopStickyNoteManager::Start();
    // Made before the initial file opens, so that what fell due while the program was closed
    // shows at the first scan.
    if (TReminderHooks::Instance().CreateWindow)
        TReminderHooks::Instance().CreateWindow();
    mainForm->showMaximized();
    return TProgramStart::Started;
}

void ShutdownProgram()
{
    // Each step runs once: ShutdownProgram called again by an exit() from inside a step (the display
    // went away while the program ended) goes on after that step.
    static int begun = 0;
    int step = 0;
    const auto once = [&step](const std::function<void()> &AStep) {
        if (step++ < begun)
            return;
        begun = step;
        AStep();
    };
    static bool withWindows = false;
    once([] { withWindows = TMainForm::Instance() != nullptr; });
    // The desktop notes go first, each storing its rectangle while the file is still open.
    once([] { RunEndStep([] { TDesktopStickyNoteManager::FreeInstance(); }); });
    if (withWindows)
    {
        once([] {
            TMainForm *mainForm = TMainForm::Instance();
            TUIUtils::SetMainForm(nullptr);
            delete mainForm;
        });
        once([] {
            if (TReminderHooks::Instance().FreeWindow)
                TReminderHooks::Instance().FreeWindow();
        });
        once([] { FreeRVStyleForm(); });
        once([] { delete ThemeFormInstance.data(); });
        once([] { delete ImagesFormInstance.data(); });
        once([] { StopGuiFoundation(); });
    }
    once([] { RunEndStep([] { FinalizeShellUnits(); }); });
    once([] { TWorkPageBaseForm::FreeNullPage(); });
    // The file closes while every listener and option store is still registered, so each saves
    // what it holds into the file before the units go. A file that cannot be written (its folder
    // gone, a full disk) is closed all the same, and the user is told.
    once([] {
        if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsOpen())
        {
            const QString fileName = file->GetFileName();
            RunEndStep([file] { file->Close(); },
                       [&fileName](const QString &AError) {
                           return QStringLiteral("关闭文件 %1 时出错。\n可能原因是：\n%2").arg(fileName, AError);
                       });
        }
    });
    once([] { RunEndStep([] { FinalizeModelUnits(); }); });
    once([] { TUniqueAppInstance::ReleaseInstance(); });
    // From here a termination signal ends the process at once, as it did before the start.
    once([] { delete TerminationSignalsInstance.data(); });
    TDialogService::SetProgramEnding(false);
    TExitTrap::Disarm();
    begun = 0;
}
