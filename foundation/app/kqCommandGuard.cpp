/*
 * Runs commands and event handling so that no exception gets further: an EAbort ends quietly, any
 * other error is logged and its text is reported. Report sends the text to the hook set by
 * SetErrorHook when there is one, otherwise to the error box owned by the given window.
 * TGuardedApplication passes every event through Run, so a handler's exception ends only that
 * event.
 */
#include "foundation/app/kqCommandGuard.h"

#include "foundation/core/kqErrorText.h"
#include "foundation/ui/kqUIUtils.h"
#include "platform/system/SysUtils.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

namespace
{
TCommandGuard::TErrorHook &ErrorHook()
{
    static TCommandGuard::TErrorHook hook;
    return hook;
}

// A set hook takes the text and no box is shown; otherwise a failure while showing the box is
// logged and swallowed.
void Report(const QString &AText, QWidget *AOwner)
{
    if (const TCommandGuard::TErrorHook &hook = ErrorHook())
    {
        hook(AText);
        return;
    }
    // Showing the box must not throw out of the guard either.
    try
    {
        TMsgBoxUtils::ShowError(AText, AOwner);
    }
    catch (...)
    {
        qCritical("The error box could not be shown.");
    }
}
} // namespace

bool TCommandGuard::Run(const std::function<void()> &ACommand, QWidget *AOwner)
{
    // Held as a QPointer so that, if the command deletes its owner window, the error box gets
    // nullptr instead of a dangling widget.
    QPointer<QWidget> owner(AOwner);
    try
    {
        ACommand();
        return true;
    }
    catch (const EAbort &)
    {
    }
    catch (const std::exception &e)
    {
        ShowError(e, owner.data());
    }
    catch (...)
    {
        qCritical("A command failed with an unknown error.");
        // Anything not derived from std::exception gets the generic text; only the log says it was
        // unknown.
        Report(UnknownErrorText(), owner.data());
    }
    return false;
}

QString TCommandGuard::ErrorText(const std::exception &AError)
{
    return TErrorText::Of(AError);
}

QString TCommandGuard::UnknownErrorText()
{
    return TErrorText::Unknown();
}

void TCommandGuard::ShowError(const std::exception &AError, QWidget *AOwner)
{
    qWarning().noquote() << "Command failed:" << QString::fromUtf8(AError.what());
    Report(ErrorText(AError), AOwner);
}

void TCommandGuard::SetErrorHook(TErrorHook AHook)
{
    ErrorHook() = std::move(AHook);
}

TGuardedApplication::TGuardedApplication(int &AArgc, char **AArgv) : QApplication(AArgc, AArgv)
{
}

bool TGuardedApplication::notify(QObject *AReceiver, QEvent *AEvent)
{
    bool result = false;
    // When the event's handling throws, the error is reported and the event counts as not handled
    // (false).
    TCommandGuard::Run([&] { result = QApplication::notify(AReceiver, AEvent); });
    return result;
}
