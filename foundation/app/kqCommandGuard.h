#pragma once

#include <QApplication>
#include <QObject>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Every user command, timer and notification handler runs inside RunCommand: a silent abort
// (EAbort) ends the command quietly, every other error is logged and shown in the error box, and
// the program goes on. No exception ever reaches the event loop.
class TCommandGuard
{
public:
    // Runs ACommand; answers false when it ended with an error (shown already) or an abort.
    static bool Run(const std::function<void()> &ACommand, QWidget *AOwner = nullptr);

    // The text the user reads for an error: the program's own message for its exceptions, a
    // Chinese sentence for anything else (the original text goes to the log only).
    static QString ErrorText(const std::exception &AError);
    static QString UnknownErrorText();

    // Shows an error that was caught (not EAbort) the way the guard does.
    static void ShowError(const std::exception &AError, QWidget *AOwner = nullptr);

    // Tests replace what the guard does with an error; an empty hook restores the error box.
    using TErrorHook = std::function<void(const QString &AText)>;
    static void SetErrorHook(TErrorHook AHook);
};

// Connects ASignal of ASender to AFunctor running inside the command guard. AFunctor takes the
// signal's arguments or none.
template <class TSender, class TSignal, class TFunctor>
QMetaObject::Connection ConnectCommand(TSender *ASender, TSignal ASignal, QObject *AContext, TFunctor AFunctor)
{
    // The error box belongs to the context's window when the context is a widget.
    QWidget *owner = AContext && AContext->isWidgetType() ? static_cast<QWidget *>(AContext) : nullptr;
    return QObject::connect(ASender, ASignal, AContext, [functor = std::move(AFunctor), owner](auto &&...AArgs) {
        TCommandGuard::Run(
            [&] {
                if constexpr (std::is_invocable_v<const TFunctor &, decltype(AArgs)...>)
                    functor(std::forward<decltype(AArgs)>(AArgs)...);
                else
                    functor();
            },
            owner);
    });
}

// The last line of defence: an exception that escapes a handler anyway is shown and logged here
// instead of ending the program.
class TGuardedApplication : public QApplication
{
    Q_OBJECT
public:
    TGuardedApplication(int &AArgc, char **AArgv);
    bool notify(QObject *AReceiver, QEvent *AEvent) override;
};
