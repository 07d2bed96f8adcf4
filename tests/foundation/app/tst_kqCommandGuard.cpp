/*
 * Tests the command guard. TCommandGuard::Run runs a command, turns whatever it throws into a
 * false result, and passes the text it chooses to an error hook. init installs that hook and
 * cleanup removes it. ConnectCommand connects a signal to a slot that runs through the same guard.
 * With no hook installed, the message goes to the installed dialog service instead. Anything
 * thrown outside the guard, from an event handler or a timer, is caught by TGuardedApplication,
 * logged as a warning and shown; main builds that application class so this backstop is exercised.
 */
#include "KqTest.h"
#include "foundation/app/kqCommandGuard.h"
#include "platform/system/DialogService.h"
#include "platform/system/SysUtils.h"

#include <QAction>
#include <QTimer>

#include <stdexcept>

namespace
{
// An object whose handler of user events fails.
class TFailingReceiver : public QObject
{
public:
    // Counts User events that reached the handler, so the test can prove the event was delivered
    // once before the handler threw.
    int Events = 0;
    bool event(QEvent *AEvent) override
    {
        // Only User events throw; every other event gets QObject's normal handling, so the object
        // still works inside the event loop.
        if (AEvent->type() != QEvent::User)
            return QObject::event(AEvent);
        ++Events;
        throw std::runtime_error("handler failed");
    }
};
} // namespace

class TestKqCommandGuard : public QObject
{
    Q_OBJECT

    QStringList FShown;

private slots:
    void init()
    {
        FShown.clear();
        // init runs before every test function and every data row. FShown then starts empty and
        // collects each text the guard would show, instead of opening a box.
        TCommandGuard::SetErrorHook([this](const QString &AText) { FShown << AText; });
    }
    void cleanup()
    {
        // Clears the hook so that no later code calls a lambda holding this fixture's pointer.
        TCommandGuard::SetErrorHook({});
    }

    void errorsBecomeMessages_data()
    {
        QTest::addColumn<int>("kind");
        // kind picks what the command throws (0 throws nothing); ok is the result Run must return.
        QTest::addColumn<QString>("shown"); // empty: nothing shown
        QTest::addColumn<bool>("ok");
        QTest::newRow("no error") << 0 << QString() << true;
        // EAbort is the silent failure: Run still returns false but shows no text.
        QTest::newRow("silent abort") << 1 << QString() << false;
        QTest::newRow("program's own error keeps its text") << 2 << QStringLiteral("无法保存记录。") << false;
        // The exception's own English text is not shown; the guard's generic unknown-error text
        // replaces it.
        QTest::newRow("foreign error in Chinese") << 3 << TCommandGuard::UnknownErrorText() << false;
        QTest::newRow("out of memory") << 4 << QStringLiteral("内存不足，操作未能完成。") << false;
        // Throwing an int, which is no std::exception, is still caught and mapped to the
        // unknown-error text.
        QTest::newRow("not an exception") << 5 << TCommandGuard::UnknownErrorText() << false;
    }
    void errorsBecomeMessages()
    {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        QFETCH(bool, ok);
        // For kind 0 the switch matches no case and the lambda returns normally, so Run returns
        // true.
        const bool result = TCommandGuard::Run([kind] {
            switch (kind)
            {
            case 1:
                throw EAbort(QString());
            case 2:
                throw Exception(QStringLiteral("无法保存记录。"));
            case 3:
                throw std::runtime_error("database or disk is full");
            case 4:
                throw std::bad_alloc();
            case 5:
                throw 42;
            }
        });
        QCOMPARE(result, ok);
        // An empty expected text means no entry at all, not one empty entry.
        QCOMPARE(FShown, shown.isEmpty() ? QStringList() : QStringList{shown});
    }

    // A command connected through the guard that throws leaves the sender usable.
    void connectedCommandKeepsWorking()
    {
        QAction action;
        int runs = 0;
        // The action is both sender and context object, so the connection lasts as long as the
        // action does.
        ConnectCommand(&action, &QAction::triggered, &action, [&runs] {
            ++runs;
            throw Exception(QStringLiteral("命令失败。"));
        });
        // Triggering twice shows that the first throw left the connection intact: runs reaches 2
        // and each failure is shown once.
        action.trigger();
        action.trigger();
        QCOMPARE(runs, 2);
        QCOMPARE(FShown, (QStringList{QStringLiteral("命令失败。"), QStringLiteral("命令失败。")}));
    }

    // Without a hook the error goes to the error box, with the error icon.
    void errorBoxHasErrorIcon()
    {
        // Undoes the hook that init set, so Run falls back to the dialog service.
        TCommandGuard::SetErrorHook({});
        TScriptedDialogService dialogs;
        // Install makes this scripted service the one used, and it records boxes instead of
        // showing them.
        dialogs.Install();
        TCommandGuard::Run([] { throw Exception(QStringLiteral("出错了。")); });
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
        QCOMPARE(dialogs.MessageBoxes.first().Text, QStringLiteral("出错了。"));
        QCOMPARE(dialogs.MessageBoxes.first().Icon, QMessageBox::Critical);
    }

    // What escapes a handler anyway (an event handler, a timer) reaches the application's
    // backstop: it is logged and shown, and the event loop goes on.
    void eventLoopBackstopLogsAndShows()
    {
        // The backstop exists only in TGuardedApplication; this fails if the test started with a
        // plain application object.
        QVERIFY(qobject_cast<TGuardedApplication *>(qApp));
        TFailingReceiver receiver;
        // ignoreMessage both expects and silences the warning; the test fails if that exact text
        // is not logged.
        QTest::ignoreMessage(QtWarningMsg, "Command failed: handler failed");
        // postEvent takes ownership of the heap event, and processEvents delivers it, so the throw
        // happens inside the event loop rather than in this test.
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(receiver.Events, 1);
        QCOMPARE(FShown, QStringList{TCommandGuard::UnknownErrorText()});

        QTest::ignoreMessage(QtWarningMsg, "Command failed: reminder failed");
        bool later = false;
        // The 0 ms timer throws from the event loop. The 5 ms timer that sets later runs only if
        // the loop kept going after that throw.
        QTimer::singleShot(0, qApp, [] { throw std::runtime_error("reminder failed"); });
        QTimer::singleShot(5, qApp, [&later] { later = true; });
        QTRY_VERIFY(later);
        QCOMPARE(FShown.size(), 2);
    }
};

// The program's own application class, so that its backstop is under test.
int main(int argc, char *argv[])
{
    // The environment is prepared before the application object exists, and the application is
    // prepared before any test runs.
    KqTest::PrepareEnvironment();
    TGuardedApplication app(argc, argv);
    KqTest::PrepareApplication(app);
    TestKqCommandGuard tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_kqCommandGuard.moc"
