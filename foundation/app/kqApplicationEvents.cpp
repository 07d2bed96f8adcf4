#include "foundation/app/kqApplicationEvents.h"

#include "platform/system/DialogService.h"
#include "foundation/ui/kqDialogs.h"
#include "foundation/core/kqUtils.h"

#include <QApplication>
#include <QWidget>

namespace
{
bool GInstalled = false;

// The window that owns a common dialog: what the dialog itself would take as its owner window.
QWidget *OwnerOfDialog(QObject *ADialog)
{
    if (ADialog == nullptr)
        return nullptr;
    if (auto *common = qobject_cast<TkqCommonDialog *>(ADialog))
        return common->OwnerWindow();
    if (auto *widget = qobject_cast<QWidget *>(ADialog))
        return widget->parentWidget() != nullptr ? widget->parentWidget()->window() : nullptr;
    for (QObject *o = ADialog->parent(); o != nullptr; o = o->parent())
        if (auto *widget = qobject_cast<QWidget *>(o))
            return widget->window();
    return QApplication::activeWindow();
}

// Gives AWindow the keyboard focus of the desktop, when it can take it.
QWidget *Activate(QWidget *AWindow)
{
    if (AWindow == nullptr)
        return nullptr;
    QWidget *window = AWindow->window();
    window->raise();
    if (window->isVisible())
        window->activateWindow();
    return window;
}

// The box or system dialog the dialog service is running over AOwner, if one is up.
QWidget *ModalWindowAbove(QWidget *AOwner)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal != nullptr && modal != AOwner ? modal : nullptr;
}
} // namespace

TModalFormMonitor *TModalFormMonitor::GetInstance()
{
    static TModalFormMonitor *instance = new TModalFormMonitor;
    return instance;
}

void TModalFormMonitor::Install()
{
    if (GInstalled)
        return;
    GInstalled = true;
    TModalFormMonitor *monitor = GetInstance();
    TkqBaseForm::SetModalRegistry(monitor);
    // The owner of a message box comes only from the message-box utilities: the dialog service
    // does not know it for a task-modal box (that box has no owner window, yet it still blocks
    // the window the user was in).
    TMsgBoxUtils::SetMessageBoxOwnerHook([monitor](QWidget *AOwner) { monitor->SetMessageBoxOwner(AOwner); });
    TDialogService::SetModalHook([monitor](QWidget *, bool AStarting) {
        if (AStarting)
            monitor->BeginModalLoop();
        else
            monitor->EndModalLoop();
    });
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        monitor->FStateConnection = connect(app, &QGuiApplication::applicationStateChanged, monitor,
                                            &TModalFormMonitor::ApplicationStateChanged);
}

void TModalFormMonitor::Uninstall()
{
    if (!GInstalled)
        return;
    GInstalled = false;
    TModalFormMonitor *monitor = GetInstance();
    if (TkqBaseForm::ModalRegistry() == monitor)
        TkqBaseForm::SetModalRegistry(nullptr);
    TMsgBoxUtils::SetMessageBoxOwnerHook({});
    TDialogService::SetModalHook({});
    disconnect(monitor->FStateConnection);
}

bool TModalFormMonitor::IsInstalled()
{
    return GInstalled;
}

void TModalFormMonitor::ApplicationStateChanged(Qt::ApplicationState AState)
{
    if (AState == Qt::ApplicationActive)
        BringModalWindowToFront();
}

void TModalFormMonitor::SetModalForm(QWidget *AForm)
{
    FModalForm = AForm;
}

void TModalFormMonitor::SetModalDialog(QObject *ADialog)
{
    FModalDialog = ADialog;
    FModalDialogOwner = OwnerOfDialog(ADialog);
}

void TModalFormMonitor::SetMessageBoxOwner(QWidget *AOwner)
{
    FMessageBoxOwner = AOwner;
}

void TModalFormMonitor::BeginModalLoop()
{
    ++FModalDepth;
}

void TModalFormMonitor::EndModalLoop()
{
    if (FModalDepth > 0)
        --FModalDepth;
}

void TModalFormMonitor::BringToFront(QWidget *AWindow)
{
    QList<QWidget *> chain;
    for (QWidget *w = AWindow != nullptr ? AWindow->window() : nullptr; w != nullptr;
         w = w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr)
        chain.prepend(w);
    for (QWidget *w : chain)
    {
        if (w->isMinimized())
            w->showNormal();
        w->raise();
    }
}

QWidget *TModalFormMonitor::BringModalWindowToFront()
{
    if (FMessageBoxOwner != nullptr)
    {
        BringToFront(FMessageBoxOwner);
        // The box is a window of its own here: it comes up above its owner.
        if (QWidget *box = ModalWindowAbove(FMessageBoxOwner->window()))
            return Activate(box);
        return Activate(FMessageBoxOwner);
    }
    if (FModalDialog != nullptr)
    {
        if (FModalDialogOwner != nullptr)
            BringToFront(FModalDialogOwner);
        if (auto *widget = qobject_cast<QWidget *>(FModalDialog.data()))
            return Activate(widget);
        if (QWidget *dialog = ModalWindowAbove(FModalDialogOwner))
            return Activate(dialog);
        return Activate(FModalDialogOwner);
    }
    if (FModalDepth > 0 && FModalForm != nullptr)
    {
        BringToFront(FModalForm);
        return Activate(FModalForm);
    }
    return nullptr;
}
