#include "foundation/app/kqApplicationEvents.h"

#include "platform/system/DialogService.h"
#include "foundation/ui/kqDialogs.h"
#include "foundation/ui/kqUIUtils.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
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

// Takes a minimised window out of the minimised state and leaves the rest of its state as it was:
// showNormal would also undo a maximised main window.
void Unminimize(QWidget *AWindow)
{
    if (AWindow->windowState() & Qt::WindowMinimized)
        AWindow->setWindowState((AWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
}

// Gives AWindow the keyboard focus of the desktop, when it can take it.
QWidget *Activate(QWidget *AWindow)
{
    if (AWindow == nullptr)
        return nullptr;
    QWidget *window = AWindow->window();
    Unminimize(window);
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
    {
        monitor->FStateConnection = connect(app, &QGuiApplication::applicationStateChanged, monitor,
                                            &TModalFormMonitor::ApplicationStateChanged);
        app->installEventFilter(monitor);
    }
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
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(monitor);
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
        Unminimize(w);
        w->raise();
    }
}

void TModalFormMonitor::RestoreWindow(QWidget *AWindow)
{
    if (AWindow == nullptr)
        return;
    QWidget *window = AWindow->window();
    Unminimize(window);
    window->show();
    window->raise();
    window->activateWindow();
    GetInstance()->BringModalWindowToFront();
}

void TModalFormMonitor::AddUnblockedWindow(QWidget *AWindow)
{
    if (AWindow == nullptr)
        return;
    FUnblockedWindows.removeIf([](const QPointer<QWidget> &AKnown) { return AKnown.isNull(); });
    if (!FUnblockedWindows.contains(AWindow->window()))
        FUnblockedWindows.append(AWindow->window());
}

bool TModalFormMonitor::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The show event comes before Qt registers the window as modal, so the unblocked windows are
    // transient for it by the time Qt decides which windows it blocks.
    if (AEvent->type() == QEvent::Show && AWatched->isWidgetType())
    {
        auto *widget = static_cast<QWidget *>(AWatched);
        if (widget->isWindow() && widget->windowModality() == Qt::ApplicationModal)
            KeepUnblockedAbove(widget);
    }
    return QObject::eventFilter(AWatched, AEvent);
}

void TModalFormMonitor::KeepUnblockedAbove(QWidget *AModal)
{
    QWindow *modal = AModal->windowHandle();
    if (modal == nullptr)
        return;
    QList<QWidget *> windows;
    for (const QPointer<QWidget> &window : std::as_const(FUnblockedWindows))
        if (window != nullptr)
            windows.append(window);
    // On X11 without a tray host of the desktop's own, Qt shows the tray icon in a top-level window
    // of its own class; an application-modal window would swallow every click on the icon.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->inherits("QSystemTrayIconSys") && !windows.contains(window))
            windows.append(window);
    for (QWidget *window : std::as_const(windows))
    {
        QWindow *handle = window->windowHandle();
        if (handle != nullptr && handle != modal && handle->transientParent() != modal)
            handle->setTransientParent(modal);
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
        // A dialog it opened in turn stays above it and keeps the keyboard.
        if (QWidget *above = ModalWindowAbove(FModalForm->window()))
            return Activate(above);
        return Activate(FModalForm);
    }
    // A modal window that told the monitor nothing (a Qt dialog run on its own) still goes with
    // its owner.
    if (QWidget *modal = QApplication::activeModalWidget())
    {
        BringToFront(modal);
        return Activate(modal);
    }
    return nullptr;
}
