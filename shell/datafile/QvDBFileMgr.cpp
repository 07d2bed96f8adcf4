#include "shell/datafile/QvDBFileMgr.h"

#include "shell/datafile/ChangePasswordFrm.h"
#include "shell/datafile/LoginFrm.h"
#include "shell/datafile/NewQvFileFrm.h"
#include "model/options/Options.h"
#include "shell/datafile/QueryOpenReadOnlyFileFrm.h"
#include "model/datafile/QvDBFileBase.h"
#include "shell/datafile/QvDialogFactory.h"
#include "foundation/ui/kqUIUtils.h"
#include "platform/system/DialogService.h"
#include "platform/system/ScopeExit.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace
{
QString OpenFailureMessage(const QString &AFileName, const QString &AError)
{
    return QStringLiteral("不能打开文件 %1。\n可能原因是：\n%2").arg(AFileName, AError);
}

TQvDBFileBase *DBFile()
{
    return TQvDBFileBase::GetInstance();
}
} // namespace

TQvDBFileMgr::TQvDBFileMgr(IQvDBFileMgrClient *AClient) : FClient(AClient)
{
    KQ_ASSERT(FClient != nullptr);
    if (TRecentFilesList *list = FClient->GetRecentFilesList())
        list->SetItems(TOptions::GetInstance()->LoadRecentFiles());
}

TQvDBFileMgr::~TQvDBFileMgr()
{
    try
    {
        if (TRecentFilesList *list = FClient->GetRecentFilesList())
            TOptions::GetInstance()->SaveRecentFiles(list->Items());
    }
    catch (...)
    {
        // The list is a convenience; a failed write must not stop the program from ending.
    }
}

QString TQvDBFileMgr::GetDefaultFileName()
{
    return QDir(TFileUtils::GetMyDocumentsFolder())
        .filePath(TAppInfo::GetDefaultDataFileBaseName() + QStringLiteral(".qvf"));
}

QString TQvDBFileMgr::GetDemoCopyFileName()
{
    // The program folder is read-only while the program runs, so the user's working copy of the
    // demo file goes to the user's data folder.
    return TAppInfo::GetUserDataFolder() +
           QStringLiteral("复件 %1").arg(QFileInfo(TAppInfo::GetDemoDataFileName()).fileName());
}

QWidget *TQvDBFileMgr::GetOwnerForm() const
{
    if (QWidget *owner = FClient->GetOwnerForm())
        return owner;
    return QApplication::activeWindow();
}

std::unique_ptr<TkqFileDialog> TQvDBFileMgr::CreateOpenDialog() const
{
    auto dialog = TQvDialogFactory::CreateOpenDialog(GetOwnerForm(), QString(), TQvDialogFactory::DataFileFilter());
    dialog->DefaultExt = TQvDialogFactory::DataFileExt();
    return dialog;
}

std::unique_ptr<TkqFileDialog> TQvDBFileMgr::CreateOpenOrNewDialog() const
{
    // A save dialog that does not ask before "overwriting": an existing file is opened, not replaced.
    auto dialog =
        TQvDialogFactory::CreateSaveDialog(GetOwnerForm(), QString(), TQvDialogFactory::DataFileFilter(),
                                           &TkqSaveDialog::Create, ofHideReadOnly | ofPathMustExist | ofEnableSizing);
    dialog->Title = QStringLiteral("打开或新建");
    dialog->DefaultExt = TQvDialogFactory::DataFileExt();
    return dialog;
}

std::unique_ptr<TkqFileDialog> TQvDBFileMgr::CreateSaveAsDialog() const
{
    auto dialog = TQvDialogFactory::CreateSaveDialog(GetOwnerForm(), QString(), TQvDialogFactory::DataFileFilter());
    dialog->Title = QStringLiteral("另存为");
    dialog->DefaultExt = TQvDialogFactory::DataFileExt();
    return dialog;
}

bool TQvDBFileMgr::CanCloseFile()
{
    // Opening or making another file closes this one: one whose folder went holds its data in the
    // open connection alone, one whose folder became read-only takes no change, and Save As is
    // offered first, as on the way out.
    return QuerySaveGoneFile() && FClient->CanCloseFile();
}

void TQvDBFileMgr::BeforeCloseFile()
{
    FClient->BeforeCloseFile();
}

QString TQvDBFileMgr::CurrentFileName() const
{
    TQvDBFileBase *file = DBFile();
    return file->IsOpen() ? file->GetFileName() : QString();
}

void TQvDBFileMgr::AddRecentFile(const QString &AFileName)
{
    if (TRecentFilesList *list = FClient->GetRecentFilesList())
        list->Add(AFileName);
}

void TQvDBFileMgr::FileOpened(const QString &AFileName, bool AAddToRecentFiles)
{
    FClient->FileOpened();
    if (AAddToRecentFiles)
        AddRecentFile(AFileName);
}

bool TQvDBFileMgr::OpenStartupFile(const QString &ARequestedFile)
{
    QString candidate;
    const TRecentFilesList *list = FClient->GetRecentFilesList();
    const QStringList recent = list ? list->Items() : QStringList();
    bool opened = false;
    if (!ARequestedFile.isEmpty())
        // A file the user named is opened, never created (a missing one leads to the open dialog).
        opened = OpenFile(ARequestedFile);
    else if (recent.isEmpty() && QFileInfo::exists(TAppInfo::GetDemoDataFileName()))
    {
        candidate = GetDemoCopyFileName();
        if (!QFileInfo::exists(candidate))
        {
            QString error;
            if (CopyDataFile(TAppInfo::GetDemoDataFileName(), candidate, error))
                TFileUtils::SetFileReadOnly(candidate, false);
            else
            {
                ShowDataFileError(CopyFailureMessage(TAppInfo::GetDemoDataFileName(), candidate, error));
                candidate.clear();
            }
        }
    }
    else if (!recent.isEmpty())
        candidate = recent.first();
    if (ARequestedFile.isEmpty())
    {
        if (candidate.isEmpty())
            candidate = GetDefaultFileName();
        const bool exists = QFileInfo::exists(candidate);
        // The file used last is gone (moved, renamed, deleted, its drive not there): the user hears
        // so before the new-file dialog offers a file of that name.
        if (!exists && !recent.isEmpty() && candidate == recent.first())
            TMsgBoxUtils::ShowWarning(
                QStringLiteral("上次使用的文件 %1 不存在，可能已被移动、改名或删除。\n\n"
                               "接下来可以在原位置新建一个文件；要打开其他文件，请在新建窗口中单击“取消”。")
                    .arg(QDir::toNativeSeparators(candidate)),
                nullptr, mboTaskModal | mboTopMost);
        opened = exists ? OpenFile(candidate) : NewFile(candidate);
    }
    while (!opened)
    {
        // A termination signal came while a question of the start was up (the session ended):
        // nobody is there to answer the next one, and the program ends without a file.
        if (TDialogService::ProgramEnding())
            return false;
        const QString question = QStringLiteral("要退出程序还是打开或新建其他%1文件？\n\n单击“是”直接退出程序；\n"
                                                "单击“否”打开或新建其他%1文件。")
                                     .arg(TAppInfo::GetProductName());
        if (TMsgBoxUtils::ConfirmYesNo(question, 2, nullptr, mboTaskModal | mboTopMost))
            return false;
        auto dialog = CreateOpenOrNewDialog();
        if (dialog->Execute() && !dialog->FileName.isEmpty())
            opened = QFileInfo::exists(dialog->FileName) ? OpenFile(dialog->FileName) : NewFile(dialog->FileName);
    }
    return true;
}

bool TQvDBFileMgr::OpenFile(const QString &AFileName)
{
    if (!CanCloseFile())
        return false;
    QString fileName = AFileName;
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
    {
        auto dialog = CreateOpenDialog();
        if (!fileName.isEmpty())
            dialog->InitialDir = QFileInfo(fileName).absolutePath();
        if (!dialog->Execute() || dialog->FileName.isEmpty())
            return false;
        fileName = dialog->FileName;
    }
    if (IsSameDataFile(fileName, CurrentFileName()))
        return false;
    // A file that can be no data file at all is reported at once, with its cause.
    try
    {
        DBFile()->CheckFile(fileName);
    }
    catch (const EkqDBCannotOpenFile &e)
    {
        ShowDataFileError(OpenFailureMessage(fileName, e.Message()));
        return false;
    }
    catch (const Exception &)
    {
        ShowDataFileError(QStringLiteral("%1 不是一个有效的%2文件。").arg(fileName, TAppInfo::GetProductName()));
        return false;
    }
    // A file in a folder that may not be written cannot take a single change either: it is
    // offered as a read-only file is, with a writable copy elsewhere.
    if ((IsFileReadOnly(fileName) || IsFolderReadOnly(fileName)) &&
        !TQueryOpenReadOnlyFileForm::Execute(fileName, GetOwnerForm()))
        return false;
    // The read-only dialog may have chosen a copy, which could be the open file again.
    if (IsSameDataFile(fileName, CurrentFileName()))
        return false;

    // One probe with the empty password tells a data file without password, one with a password,
    // and the reasons why a file is none.
    bool passwordProtected = false;
    try
    {
        DBFile()->TestPassword(fileName, QString());
    }
    catch (const EkqDBInvalidPassword &)
    {
        passwordProtected = true;
    }
    catch (const EQvDBFileNotCloseOK &)
    {
        // The open below asks for the repair.
    }
    catch (const EkqDBCannotOpenFile &e)
    {
        ShowDataFileError(OpenFailureMessage(fileName, e.Message()));
        return false;
    }
    catch (const EkqDBFileInUse &e)
    {
        ShowDataFileError(OpenFailureMessage(fileName, e.Message()));
        return false;
    }
    catch (const Exception &)
    {
        ShowDataFileError(QStringLiteral("%1 不是一个有效的%2文件。").arg(fileName, TAppInfo::GetProductName()));
        return false;
    }
    QString password;
    if (passwordProtected && !TLoginForm::Execute(fileName, password, GetOwnerForm()))
        return false;
    if (!OpenWithPassword(fileName, password))
        return false;
    FileOpened(fileName, true);
    return true;
}

bool TQvDBFileMgr::OpenWithPassword(const QString &AFileName, const QString &APassword)
{
    const QString previous = CurrentFileName();
    try
    {
        DBFile()->Open(AFileName, APassword, TQvDBFileBase::TBeforeCloseCallback(this, &TQvDBFileMgr::BeforeCloseFile));
        return true;
    }
    catch (const EQvDBFileNotCloseOK &)
    {
        return RepairAndOpen(AFileName, APassword);
    }
    catch (const EQvDBFileCannotWrite &e)
    {
        return OfferReadOnlyOpen(AFileName, APassword, e.Message());
    }
    catch (const std::exception &e)
    {
        // The file opened; the one before, gone from the disk (its folder removed) and given up by
        // the user, could not take its close flag. Nothing is left of it to complain about.
        if (!previous.isEmpty() && !QFileInfo::exists(previous) && CurrentFileName() == AFileName)
        {
            qWarning().noquote() << QStringLiteral("Closing \"%1\" before opening \"%2\":").arg(previous, AFileName)
                                 << QString::fromUtf8(e.what());
            return true;
        }
        ShowDataFileError(OpenFailureMessage(AFileName, ErrorText(e)));
        return false;
    }
}

bool TQvDBFileMgr::OfferReadOnlyOpen(const QString &AFileName, const QString &APassword, const QString &AReason)
{
    const QString question =
        QStringLiteral("%1\n\n要以只读方式打开文件 %2 吗？\n以只读方式打开时，对该文件的任何修改都不能保存。")
            .arg(AReason, AFileName);
    if (!TMsgBoxUtils::ConfirmYesNo(question, 1, nullptr, mboTaskModal | mboTopMost))
        return false;
    try
    {
        DBFile()->OpenReadOnly(AFileName, APassword,
                               TQvDBFileBase::TBeforeCloseCallback(this, &TQvDBFileMgr::BeforeCloseFile));
        return true;
    }
    catch (const std::exception &e)
    {
        ShowDataFileError(OpenFailureMessage(AFileName, ErrorText(e)));
        return false;
    }
}

bool TQvDBFileMgr::RepairAndOpen(const QString &AFileName, const QString &APassword)
{
    if (!TMsgBoxUtils::ConfirmYesNo(QStringLiteral("文件 %1 在上次打开后未正常关闭。修复此文件吗？").arg(AFileName), 1,
                                    nullptr, mboTaskModal | mboTopMost))
        return false;
    QString error;
    TUIUtils::ShowWaitCursor(true);
    try
    {
        DBFile()->Repair(AFileName, APassword, APassword);
        DBFile()->Open(AFileName, APassword, TQvDBFileBase::TBeforeCloseCallback(this, &TQvDBFileMgr::BeforeCloseFile));
    }
    catch (const std::exception &e)
    {
        error = ErrorText(e);
    }
    TUIUtils::ShowWaitCursor(false);
    if (error.isEmpty())
        return true;
    ShowDataFileError(OpenFailureMessage(AFileName, error));
    return false;
}

void TQvDBFileMgr::CloseCurrentFile()
{
    BeforeCloseFile();
    try
    {
        DBFile()->Close();
    }
    catch (const std::exception &e)
    {
        // The file is closed even when a listener failed; the work goes on with the closed file.
        ShowDataFileError(ErrorText(e));
    }
}

bool TQvDBFileMgr::NewFile(const QString &AFileName)
{
    if (!CanCloseFile())
        return false;
    if (!TNewQvFileForm::Execute(AFileName, GetOwnerForm(),
                                 TQvDBFileBase::TBeforeCloseCallback(this, &TQvDBFileMgr::BeforeCloseFile)))
        return false;
    FileOpened(DBFile()->GetFileName(), true);
    return true;
}

bool TQvDBFileMgr::SaveAs()
{
    TQvDBFileBase *file = DBFile();
    // The windows answer now and save once the copy is written, into the copy.
    if (!file->IsOpen() || !FClient->CanCloseFileForCopy())
        return false;
    bool copied = false;
    const TScopeExit keepWindowsChanges([&] {
        if (!copied)
            FClient->CopyNotMade();
    });
    auto dialog = CreateSaveAsDialog();
    dialog->InitialDir = QFileInfo(file->GetFileName()).absolutePath();
    if (!dialog->Execute() || dialog->FileName.isEmpty())
        return false;
    const QString newName = dialog->FileName;
    const QString oldName = file->GetFileName();
    if (IsSameDataFile(newName, oldName))
        return false;
    // Refused before anything closes: a file another program holds open is never replaced.
    QString reason;
    if (QFileInfo::exists(newName) && IsFileReadOnly(newName))
        reason = QStringLiteral("文件 %1 是只读文件，不能被覆盖。").arg(QDir::toNativeSeparators(newName));
    else if (QFileInfo::exists(newName))
        TFileUtils::CanOpenExclusively(newName, reason);
    if (!reason.isEmpty())
    {
        ShowDataFileError(CopyFailureMessage(oldName, newName, reason));
        return false;
    }
    const QString password = file->GetPassword();
    // The copy is written from the open file before it closes: it holds everything even when the
    // file on disk has gone (its folder removed), and a copy that fails leaves the file open.
    copied = true;
    QString error;
    {
        TUIUtils::ShowWaitCursor(true);
        const TScopeExit restoreCursor([] { TUIUtils::ShowWaitCursor(false); });
        try
        {
            file->SaveCopyAndClose(newName, TQvDBFileBase::TBeforeCloseCallback(this, &TQvDBFileMgr::BeforeCloseFile),
                                   [this] { FClient->SaveIntoCopy(); });
        }
        catch (const EQvDBFileCopyFailed &e)
        {
            copied = false;
            error = e.Message();
        }
        catch (const std::exception &e)
        {
            // The copy is in place; the old file had a complaint as it closed.
            qWarning().noquote() << QStringLiteral("Closing \"%1\" after saving it as \"%2\":").arg(oldName, newName)
                                 << QString::fromUtf8(e.what());
            error = ErrorText(e);
        }
    }
    if (!copied)
    {
        ShowDataFileError(CopyFailureMessage(oldName, newName, error));
        // The windows come back to the file, which is still open.
        FClient->FileReopened();
        return false;
    }
    // Said only while the old file is there to be used again: one already gone from the disk
    // (its folder removed) has nothing left to lose.
    if (!error.isEmpty() && QFileInfo::exists(oldName))
        ShowDataFileError(QStringLiteral("关闭文件 %1 时出错。\n可能原因是：\n%2").arg(oldName, error));
    if (!OpenWithPassword(newName, password))
        return false;
    FClient->FileReopened();
    AddRecentFile(newName);
    return true;
}

bool TQvDBFileMgr::QuerySaveGoneFile()
{
    TQvDBFileBase *file = DBFile();
    if (!file->IsOpen())
        return true;
    const QString fileName = file->GetFileName();
    const QFileInfo info(fileName);
    QString question;
    if (file->IsFileGone())
    {
        QString what;
        if (!QFileInfo(info.absolutePath()).isDir())
            what = QStringLiteral("文件 %1 所在的文件夹已被删除或移走").arg(fileName);
        else if (!info.exists())
            what = QStringLiteral("文件 %1 已被删除或移走").arg(fileName);
        else
            what = QStringLiteral("文件 %1 已被其他文件替换").arg(fileName);
        question =
            what + QStringLiteral("，打开的数据现在只保存在程序中，关闭后就会丢失。\n\n要先把数据另存为其他文件吗？");
    }
    else if (!file->IsReadOnly() && IsFolderReadOnly(fileName))
        // Opened to be written, its folder has since become read-only: no change can be saved
        // into it (each needs a journal beside it), and what the windows hold would stay unsaved.
        question = QStringLiteral("文件 %1 所在的文件夹现在是只读的，修改不能再保存到该文件中。\n\n"
                                  "要先把数据另存为其他文件吗？")
                       .arg(fileName);
    else
        return true;
    switch (TMsgBoxUtils::ConfirmYesNoCancel(question, 1, nullptr, mboTaskModal | mboTopMost))
    {
    case 1:
        return SaveAs();
    case 2:
        return true;
    default:
        return false;
    }
}

bool TQvDBFileMgr::ChangePassword()
{
    TQvDBFileBase *file = DBFile();
    if (!file->IsOpen() || !CanCloseFile())
        return false;
    const QString fileName = file->GetFileName();
    const QString oldPassword = file->GetPassword();
    QString newPassword;
    if (!TChangePasswordForm::Execute(oldPassword, newPassword, GetOwnerForm()) || newPassword == oldPassword)
        return false;
    CloseCurrentFile();

    QString password = newPassword;
    try
    {
        file->ChangePassword(fileName, oldPassword, newPassword);
    }
    catch (const std::exception &e)
    {
        ShowDataFileError(QStringLiteral("不能更改文件 %1 的密码。\n可能原因是：\n%2").arg(fileName, ErrorText(e)));
        password = oldPassword;
    }
    if (!OpenWithPassword(fileName, password))
        return false;
    FClient->FileReopened();
    return true;
}
