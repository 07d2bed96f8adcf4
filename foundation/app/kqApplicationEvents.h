#pragma once

#include "foundation/ui/kqBaseFrm.h"

#include <QObject>
#include <QPointer>

class QWidget;

// Remembers which modal window, common dialog or message box is open, so that the window the
// user left comes back to the front when the program is activated again. The base windows and
// the common dialogs report to it as their modal registry; the message-box utilities tell it the
// owner of the box that is up; the dialog service tells it when a box or dialog starts and ends.
class TModalFormMonitor : public QObject, public IModalRegistry
{
    Q_OBJECT
public:
    static TModalFormMonitor *GetInstance();
    // Makes the monitor the base windows' modal registry, the message-box utilities' owner hook
    // and the dialog service's modal hook, and brings the modal window back whenever the
    // application becomes active. Installing again changes nothing.
    static void Install();
    // Undoes Install (at program end): the hooks it set are cleared.
    static void Uninstall();
    static bool IsInstalled();

    void SetModalForm(QWidget *AForm) override;
    QWidget *GetModalForm() const override
    {
        return FModalForm;
    }
    // A common dialog (a TkqCommonDialog, or a dialog widget); its owner window is taken now,
    // while the window that opened it is still the active one.
    void SetModalDialog(QObject *ADialog) override;
    QObject *GetModalDialog() const override
    {
        return FModalDialog;
    }
    QWidget *GetModalDialogOwner() const
    {
        return FModalDialogOwner;
    }
    void SetMessageBoxOwner(QWidget *AOwner);
    QWidget *GetMessageBoxOwner() const
    {
        return FMessageBoxOwner;
    }
    void BeginModalLoop() override;
    void EndModalLoop() override;
    int GetModalDepth() const
    {
        return FModalDepth;
    }

    // Brings back, first match wins: the message box's owner (and the box), the common dialog's
    // owner (and the dialog), the modal window while a modal loop runs. The window that ends up
    // active is returned, nullptr when nothing modal is open.
    QWidget *BringModalWindowToFront();

    // Raises the window and the windows that own it, outermost first.
    static void BringToFront(QWidget *AWindow);

private:
    TModalFormMonitor() = default;
    void ApplicationStateChanged(Qt::ApplicationState AState);

    int FModalDepth = 0;
    QPointer<QWidget> FModalForm;
    QPointer<QObject> FModalDialog;
    QPointer<QWidget> FModalDialogOwner;
    QPointer<QWidget> FMessageBoxOwner;
    QMetaObject::Connection FStateConnection;
};
