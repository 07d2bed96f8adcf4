#include "platform/system/ProcessProtection.h"
#include "KqTest.h"

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The program's memory stays its own: no core file, no attaching.
class TestProcessProtection : public QObject
{
    Q_OBJECT

private slots:
    // A crash after the protection leaves no core, even where cores were allowed before it.
    void crashWritesNoCore()
    {
        rlimit limit{};
        QCOMPARE(getrlimit(RLIMIT_CORE, &limit), 0);
        if (limit.rlim_max == 0)
            QSKIP("this system allows no core files at all");
        // A core, should one be written, goes to the test's own folder.
        const QByteArray folder = QFile::encodeName(KqTest::TempPath());
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0)
        {
            // Only system calls here: the child of a threaded program.
            const rlimit allowed{limit.rlim_max, limit.rlim_max};
            setrlimit(RLIMIT_CORE, &allowed);
            if (chdir(folder.constData()) != 0)
                _exit(2);
            if (!ProtectProcessMemory())
                _exit(3);
            signal(SIGABRT, SIG_DFL);
            abort();
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
        QCOMPARE(WTERMSIG(status), SIGABRT);
        QVERIFY(!WCOREDUMP(status));
    }

    // What the program sets at start reads back in the running process.
    void limitAndFlagReadBack()
    {
        QVERIFY(ProtectProcessMemory());
        rlimit limit{};
        QCOMPARE(getrlimit(RLIMIT_CORE, &limit), 0);
        QCOMPARE(limit.rlim_cur, rlim_t(0));
        QCOMPARE(limit.rlim_max, rlim_t(0));
        QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
        // A second call (a later start-up step) changes nothing and still succeeds.
        QVERIFY(ProtectProcessMemory());
    }
};

KQ_TEST_MAIN(TestProcessProtection)
#include "tst_ProcessProtection.moc"
