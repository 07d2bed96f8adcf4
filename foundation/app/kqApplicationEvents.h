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
    // owner (and the dialog), the modal window while a modal loop runs (or a dialog it opened),
    // any other modal window that is up. A minimised one is shown again. The window that ends up
    // active is returned, nullptr when nothing modal is open.
    QWidget *BringModalWindowToFront();

    // Raises the window and the windows that own it, outermost first; a minimised one comes back
    // in the state it had before (maximised stays maximised).
    static void BringToFront(QWidget *AWindow);

    // Shows AWindow again as it was before it was minimised or hidden in the tray, brings it to the
    // front and then the modal window that is open above it, which gets the keyboard: what a click
    // on the tray icon, the tray's Restore and a second start of the program do.
    static void RestoreWindow(QWidget *AWindow);

    // A top-level window that an application-modal window must not block, so that the user can
    // still reach the program through it (the tray icon's own window is found without being
    // added). Kept until the window is gone.
    void AddUnblockedWindow(QWidget *AWindow);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    TModalFormMonitor() = default;
    void ApplicationStateChanged(Qt::ApplicationState AState);
    // Makes the unblocked windows transient for the modal window that is being shown: Qt blocks
    // no window that the top modal window stands above.
    void KeepUnblockedAbove(QWidget *AModal);

    int FModalDepth = 0;
    QPointer<QWidget> FModalForm;
    QPointer<QObject> FModalDialog;
    QPointer<QWidget> FModalDialogOwner;
    QPointer<QWidget> FMessageBoxOwner;
    QMetaObject::Connection FStateConnection;
    QList<QPointer<QWidget>> FUnblockedWindows;
};
