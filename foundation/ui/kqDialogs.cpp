/*
 * Runs the common dialogs modally through the platform dialog service. Execute registers the
 * dialog with the form's modal registry, lets the subclass's DoExecute show it over the owner
 * window, and unregisters it afterwards. The destructor also unregisters, so the registry is not
 * left pointing at a destroyed dialog.
 */
#include "foundation/ui/kqDialogs.h"

#include "foundation/ui/kqBaseFrm.h"

#include "platform/system/DialogService.h"
#include "platform/system/ScopeExit.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

TkqCommonDialog::TkqCommonDialog(QObject *AOwner) : QObject(AOwner)
{
}

TkqCommonDialog::~TkqCommonDialog()
{
    if (IModalRegistry *registry = TkqBaseForm::ModalRegistry(); registry && registry->GetModalDialog() == this)
        registry->SetModalDialog(nullptr);
}

QWidget *TkqCommonDialog::OwnerWindow() const
{
    if (auto *widget = qobject_cast<QWidget *>(parent()))
        return widget->window();
    return QApplication::activeWindow();
}

bool TkqCommonDialog::Execute()
{
    IModalRegistry *registry = TkqBaseForm::ModalRegistry();
    if (registry)
        registry->SetModalDialog(this);
    // The guard detects a dialog destroyed while DoExecute runs. In that case its destructor has
    // already unregistered it.
    QPointer<TkqCommonDialog> guard(this);
    bool result = false;
    // The cleanup runs on every exit, including an exception from DoExecute. It clears the
    // registry only if the registry still holds this dialog.
    const TScopeExit cleanup([&] {
        if (guard && registry && registry->GetModalDialog() == this)
            registry->SetModalDialog(nullptr);
    });
    result = DoExecute(OwnerWindow());
    return result;
}

bool TkqFileDialog::DoExecute(QWidget *AOwnerWindow)
{
    TFileDialogRequest request;
    request.Owner = AOwnerWindow;
    request.Save = IsSaveDialog();
    request.Caption = Title;
    request.Folder = InitialDir;
    request.FileName = FileName;
    request.Filter = Filter;
    request.DefaultSuffix = DefaultExt;
    request.ConfirmOverwrite = Options & ofOverwritePrompt;
    request.FileMustExist = Options & ofFileMustExist;
    request.PathMustExist = Options & ofPathMustExist;
    request.HideReadOnly = Options & ofHideReadOnly;
    const QString chosen = TDialogService::FileDialog(request);
    // An empty result means the user cancelled, and FileName keeps its previous value.
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

TkqFileDialog *TkqOpenDialog::Create(QObject *AOwner)
{
    return new TkqOpenDialog(AOwner);
}

TkqFileDialog *TkqOpenPictureDialog::Create(QObject *AOwner)
{
    return new TkqOpenPictureDialog(AOwner);
}

TkqFileDialog *TkqSaveDialog::Create(QObject *AOwner)
{
    return new TkqSaveDialog(AOwner);
}

bool TkqColorDialog::DoExecute(QWidget *AOwnerWindow)
{
    return TDialogService::ColorDialog(AOwnerWindow, Color);
}

bool TkqFontDialog::DoExecute(QWidget *AOwnerWindow)
{
    return TDialogService::FontDialog(AOwnerWindow, Font);
}
