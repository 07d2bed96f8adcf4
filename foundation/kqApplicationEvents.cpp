/*
 * Keeps one process-wide record of what is modal so the right window can be brought back to the
 * front. The dialog service's modal hook sets the message box owner and raises or lowers a nesting
 * depth; the modal form and dialog are set by callers. BringModalWindowToFront picks the message
 * box owner's window first, then the dialog, then the modal form, the form only while the depth is
 * above zero. Each choice has its owner windows raised first.
 */
#include "kqApplicationEvents.h"

#include "DialogService.h"

#include <QWidget>

TModalFormMonitor *TModalFormMonitor::GetInstance()
{
    // Created on the first call and never deleted; the function-local static is initialised only
    // once, even when threads race.
    static TModalFormMonitor *instance = new TModalFormMonitor;
    return instance;
}

void TModalFormMonitor::Install()
{
    TDialogService::SetModalHook([](QWidget *AOwner, bool AStarting) {
        TModalFormMonitor *monitor = GetInstance();
        monitor->SetMessageBoxOwner(AStarting ? AOwner : nullptr);
        if (AStarting)
            monitor->BeginModalLoop();
        else
            monitor->EndModalLoop();
    });
}

void TModalFormMonitor::SetModalForm(QWidget *AForm)
{
    FModalForm = AForm;
}

void TModalFormMonitor::SetModalDialog(QWidget *ADialog)
{
    FModalDialog = ADialog;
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
    // An End without a matching Begin leaves the depth at zero, so a later Begin still counts from
    // zero.
    if (FModalDepth > 0)
        --FModalDepth;
}

void TModalFormMonitor::BringToFront(QWidget *AWindow)
{
    QList<QWidget *> chain;
    // Climbs from the window through each owner's top-level window. Prepending puts the outermost
    // first, so each window is raised after its owner and ends up above it.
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
        FMessageBoxOwner->window()->activateWindow();
        return FMessageBoxOwner->window();
    }
    if (FModalDialog != nullptr)
    {
        if (QWidget *owner = FModalDialog->parentWidget())
            BringToFront(owner);
        FModalDialog->raise();
        FModalDialog->activateWindow();
        return FModalDialog;
    }
    if (FModalDepth > 0 && FModalForm != nullptr)
    {
        BringToFront(FModalForm);
        FModalForm->activateWindow();
        return FModalForm;
    }
    return nullptr;
}
