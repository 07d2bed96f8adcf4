#include "KqTest.h"
#include "platform/system/SingleInstance.h"
#include "foundation/app/kqUniqueAppInstance.h"
#include "foundation/ui/kqUIUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QProcess>
#include <QSignalSpy>
#include <QUuid>

#include <unistd.h>

namespace
{
const char *KeyVariable = "KQ_SINGLE_INSTANCE_KEY";
const char *ModeVariable = "KQ_SINGLE_INSTANCE_MODE";
const char *RuntimeVariable = "KQ_SINGLE_INSTANCE_RUNTIME";
// How long a copy of the program may take to start and end (a sanitizer build on a busy machine
// takes seconds); a copy that ends sooner is not waited for.
constexpr int ProcessTimeout = 30000;

QString NewKey()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// This test program started again as another instance of the program.
std::unique_ptr<QProcess> StartInstance(const QString &AKey, const QString &AMode)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(KeyVariable), AKey);
    environment.insert(QString::fromLatin1(ModeVariable), AMode);
    // The test harness gives every process its own folders; a copy started by the same user in
    // the same session shares the session's runtime folder.
    environment.insert(QString::fromLatin1(RuntimeVariable), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QCoreApplication::applicationFilePath(), QStringList());
    return process;
}
} // namespace

class TestKqUniqueAppInstance : public QObject
{
    Q_OBJECT

private slots:
    // A copy of this program started by StartInstance acts as another instance of the program
    // and ends here. Exit code 0: another instance ran and was woken; 1: this copy became the
    // running instance.
    void initTestCase()
    {
        const QString key = qEnvironmentVariable(KeyVariable);
        if (key.isEmpty())
            return;
        qputenv("XDG_RUNTIME_DIR", qgetenv(RuntimeVariable));
        const QString mode = qEnvironmentVariable(ModeVariable);
        const QString file = mode.startsWith(QLatin1String("open:")) ? mode.mid(5) : QString();
        const bool previous = TUniqueAppInstance::HasPreviousInstance(key, file);
        if (!previous && qEnvironmentVariable(ModeVariable) == QLatin1String("race"))
        {
            // Stay the running instance until the other copy, however slow its start (a sanitizer
            // build on a busy machine), has found it and woken it.
            QWidget mainForm;
            TUIUtils::SetMainForm(&mainForm);
            static_cast<void>(QTest::qWaitFor([&mainForm] { return mainForm.isVisible(); }, ProcessTimeout));
            TUIUtils::SetMainForm(nullptr);
        }
        ::_exit(previous ? 0 : 1);
    }

    void secondStartWakesTheFirst()
    {
        const QString key = NewKey();
        QVERIFY(!TUniqueAppInstance::HasPreviousInstance(key));
        QVERIFY(!TUniqueAppInstance::Instance()->MutexExists());
        QWidget mainForm;
        mainForm.setWindowTitle(QStringLiteral("个人信息管家"));
        mainForm.resize(300, 200);

        // A wake-up before the main form exists is ignored.
        auto early = StartInstance(key, QStringLiteral("second"));
        QTRY_COMPARE_WITH_TIMEOUT(early->state(), QProcess::NotRunning, ProcessTimeout);
        QCOMPARE(early->exitCode(), 0);
        QVERIFY(!mainForm.isVisible());

        TUIUtils::SetMainForm(&mainForm);
        mainForm.showMinimized();
        QTRY_VERIFY(mainForm.isMinimized());
        auto second = StartInstance(key, QStringLiteral("second"));
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, ProcessTimeout);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QTRY_VERIFY(!mainForm.isMinimized());
        QVERIFY(mainForm.isVisible());

        // A hidden main window (minimised to the tray) is shown.
        mainForm.hide();
        auto third = StartInstance(key, QStringLiteral("second"));
        QTRY_COMPARE_WITH_TIMEOUT(third->state(), QProcess::NotRunning, ProcessTimeout);
        QCOMPARE(third->exitCode(), 0);
        QTRY_VERIFY(mainForm.isVisible());

        TUIUtils::SetMainForm(nullptr);
        TUniqueAppInstance::ReleaseInstance();
        // Once the first instance has ended, the next start runs.
        auto after = StartInstance(key, QStringLiteral("second"));
        QTRY_COMPARE_WITH_TIMEOUT(after->state(), QProcess::NotRunning, ProcessTimeout);
        QCOMPARE(after->exitCode(), 1);
    }

    void secondStartHandsOverItsFile()
    {
        const QString key = NewKey();
        QVERIFY(!TUniqueAppInstance::HasPreviousInstance(key));
        QSignalSpy opened(TUniqueAppInstance::Instance(), &TUniqueAppInstance::FileOpenRequested);
        const QString file = QStringLiteral("/data/我的 信息\n第二份.qvf");
        auto second = StartInstance(key, QStringLiteral("open:") + file);
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, ProcessTimeout);
        QCOMPARE(second->exitCode(), 0);
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), file);

        // Requests that are not an absolute name in Base64 are dropped.
        for (const QByteArray &message :
             {QByteArray("open relative.qvf\n"), QByteArray("open ") + QByteArray("a.qvf").toBase64() + '\n',
              QByteArray("open !!!\n")})
        {
            QLocalSocket socket;
            socket.connectToServer(TSingleInstance(key).ServerName());
            QVERIFY(socket.waitForConnected(1000));
            socket.write(message);
            QVERIFY(socket.waitForBytesWritten(1000));
            QTest::qWait(50);
            socket.disconnectFromServer();
        }
        QTest::qWait(100);
        QCOMPARE(opened.count(), 1);
        TUniqueAppInstance::ReleaseInstance();
    }

    void twoStartsAtOnceRunOne()
    {
        for (int round = 0; round < 3; ++round)
        {
            const QString key = NewKey();
            auto a = StartInstance(key, QStringLiteral("race"));
            auto b = StartInstance(key, QStringLiteral("race"));
            QTRY_VERIFY_WITH_TIMEOUT(a->state() == QProcess::NotRunning && b->state() == QProcess::NotRunning,
                                     2 * ProcessTimeout);
            QList<int> codes{a->exitCode(), b->exitCode()};
            std::sort(codes.begin(), codes.end());
            QCOMPARE(codes, (QList<int>{0, 1}));
        }
    }

    void onlyTheWakeUpRequestCounts()
    {
        TSingleInstance guard(NewKey());
        QCOMPARE(guard.Acquire(), TSingleInstance::TResult::Primary);
        QCOMPARE(guard.Acquire(), TSingleInstance::TResult::Primary);
        QSignalSpy spy(&guard, &TSingleInstance::ActivationRequested);
        for (const QByteArray &message : {QByteArray("hello\n"), QByteArray(200, 'x'), QByteArray("activate\n")})
        {
            QLocalSocket socket;
            socket.connectToServer(guard.ServerName());
            QVERIFY(socket.waitForConnected(1000));
            socket.write(message);
            QVERIFY(socket.waitForBytesWritten(1000));
            QTest::qWait(50);
            socket.disconnectFromServer();
        }
        QTRY_COMPARE(spy.count(), 1);

        // Lock and socket live in the user's private folder, out of other users' reach.
        const QFileInfo folder(QFileInfo(guard.ServerName()).absolutePath());
        QCOMPARE(folder.absoluteFilePath(), QFileInfo(guard.LockFileName()).absolutePath());
        QCOMPARE(folder.ownerId(), ::getuid());
        QVERIFY(!(folder.permissions() &
                  (QFileDevice::WriteGroup | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther)));
        QVERIFY(QFileInfo::exists(guard.ServerName()));
        guard.Release();
        QVERIFY(!QFileInfo::exists(guard.LockFileName()));
    }

    // A folder where the lock file belongs is no running instance: the guard says it cannot make its
    // lock, naming it, instead of handing over to an instance that is not there.
    void aFolderInPlaceOfTheLockIsAnError()
    {
        const QString key = NewKey();
        TSingleInstance guard(key);
        QVERIFY(QDir().mkpath(guard.LockFileName()));
        const auto removeFolder = qScopeGuard([&] { QDir().rmdir(guard.LockFileName()); });
        QCOMPARE(guard.Acquire(), TSingleInstance::TResult::Error);
        QCOMPARE(guard.ErrorString(), QStringLiteral("不能建立锁文件 %1。").arg(guard.LockFileName()));
        QVERIFY(!QFileInfo::exists(guard.ServerName()));
        try
        {
            bool previous = true;
            TUniqueAppInstance instance(key, previous);
            QFAIL("the guard was made");
        }
        catch (const Exception &e)
        {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("创建互斥对象出错！\n不能建立锁文件 %1。").arg(guard.LockFileName()));
        }
    }

    void lockOfACrashedInstanceIsTakenOver()
    {
        const QString key = NewKey();
        TSingleInstance probe(key);
        // What a killed instance leaves behind: its lock file naming a process that is gone, and
        // its socket file.
        {
            QFile lock(probe.LockFileName());
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(QByteArray::number(0x7ffffff0) + "\ninfokeeper\n" + QSysInfo::machineHostName().toUtf8() + "\n");
            QFile socket(probe.ServerName());
            QVERIFY(socket.open(QIODevice::WriteOnly));
        }
        QVERIFY(!probe.OtherInstanceRuns());
        bool previous = true;
        TUniqueAppInstance instance(key, previous);
        QVERIFY(!previous);
        TSingleInstance other(key);
        QVERIFY(other.OtherInstanceRuns());
        QVERIFY_THROWS_EXCEPTION(Exception, TUniqueAppInstance(QString(), previous));
    }
};

KQ_TEST_MAIN(TestKqUniqueAppInstance)
#include "tst_kqUniqueAppInstance.moc"
