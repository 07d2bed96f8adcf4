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
#include "platform/system/IniFiles.h"
#include "platform/system/TerminationSignals.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <functional>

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

void EndProgramOnSignal(int ASignal)
{
    qWarning("Signal %d: the program ends.", ASignal);
    // Nobody is there to answer: no box may wait, and the edit windows go without asking, their
    // changes unsaved.
    TDialogService::SetProgramEnding(true);
    if (TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance())
        editors->AgreeToCloseAll();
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
    // The desktop notes go first, each storing its rectangle while the file is still open.
    RunEndStep([] { TDesktopStickyNoteManager::FreeInstance(); });
    if (TMainForm *mainForm = TMainForm::Instance())
    {
        TUIUtils::SetMainForm(nullptr);
        delete mainForm;
        if (TReminderHooks::Instance().FreeWindow)
            TReminderHooks::Instance().FreeWindow();
        FreeRVStyleForm();
        delete ThemeFormInstance.data();
        delete ImagesFormInstance.data();
        StopGuiFoundation();
    }
    RunEndStep([] { FinalizeShellUnits(); });
    TWorkPageBaseForm::FreeNullPage();
    // The file closes while every listener and option store is still registered, so each saves
    // what it holds into the file before the units go. A file that cannot be written (its folder
    // gone, a full disk) is closed all the same, and the user is told.
    if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsOpen())
    {
        const QString fileName = file->GetFileName();
        RunEndStep([file] { file->Close(); },
                   [&fileName](const QString &AError) {
                       return QStringLiteral("关闭文件 %1 时出错。\n可能原因是：\n%2").arg(fileName, AError);
                   });
    }
    RunEndStep([] { FinalizeModelUnits(); });
    TUniqueAppInstance::ReleaseInstance();
    // From here a termination signal ends the process at once, as it did before the start.
    delete TerminationSignalsInstance.data();
    TDialogService::SetProgramEnding(false);
}
