/*
 * Starts and stops the library's user-interface services as one step each, guarded by a flag so
 * that repeated calls do nothing. StartGuiFoundation loads Qt's Chinese translations only for an
 * application object not yet translated, then installs the edit menu, the inline-completion guard,
 * the modal-window monitor, the hint window and the data checker's message box. StopGuiFoundation
 * removes them in the reverse order.
 */
#include "foundation/app/kqGuiStartup.h"

#include "platform/system/DialogService.h"
#include "foundation/ui/HookEditMenu.h"
#include "foundation/app/kqApplicationEvents.h"
#include "foundation/domain/kqDataChecker.h"
#include "foundation/ui/kqDataEditorBaseFrm.h"
#include "foundation/ui/kqHintWindow.h"
#include "foundation/ui/kqInlineCompletionGuard.h"

#include <QApplication>
#include <QPointer>

namespace
{
bool GStarted = false;
// Translations are loaded once per application object: a second start after a stop must not
// stack a second translator.
QPointer<QApplication> GTranslatedApplication;
} // namespace

void StartGuiFoundation(QApplication *AApplication)
{
    if (GStarted)
        return;
    GStarted = true;
    // A null application gets no translations but the services are still installed.
    if (AApplication != nullptr && GTranslatedApplication != AApplication)
    {
        LoadQtChineseTranslations(AApplication);
        GTranslatedApplication = AApplication;
    }
    THookEditPopupMenu::Create();
    TInlineCompletionGuard::Install();
    TModalFormMonitor::Install();
    TkqHintWindow::Install();
    InstallDataCheckerMessageBox();
}

void StopGuiFoundation()
{
    if (!GStarted)
        return;
    GStarted = false;
    // Clearing the data checker's hook undoes InstallDataCheckerMessageBox, the last step of the
    // start.
    TkqDataChecker::SetShowMessageHook({});
    TkqHintWindow::Uninstall();
    TModalFormMonitor::Uninstall();
    TInlineCompletionGuard::Uninstall();
    delete THookEditPopupMenu::Instance();
}
