#include "platform/system/ExitTrap.h"
#include "KqTest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

// exit() under an armed program runs the program's end first, before any static object goes, and
// the process ends with the status; an exit() from inside the end goes on with it.
namespace
{
int GMarks = -1; // the pipe's end a child writes what ran into

void Mark(const char *AText)
{
    [[maybe_unused]] const ssize_t written = ::write(GMarks, AText, strlen(AText));
}

// An object made after the trap was armed, as the libraries' own are while a program runs.
struct TLateStatic
{
    ~TLateStatic()
    {
        Mark("static;");
    }
};

// The end in three steps, each run once; the second calls exit() when told to.
int GStep = 0;
bool GExitInsideTheEnd = false;
void End()
{
    while (GStep < 3)
    {
        const int step = GStep++;
        Mark(QByteArray("end").append(QByteArray::number(step)).append(';').constData());
        if (step == 1 && GExitInsideTheEnd)
            std::exit(4);
    }
}

struct TOutcome
{
    int Status = -1; // -1: not ended by itself (a signal)
    QString Marks;
};

// Runs AChild in a child process and returns how it ended and what it marked.
template <class F> TOutcome RunChild(F AChild)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(fds[0]);
        GMarks = fds[1];
        AChild();
        ::_exit(99); // the child did not end where it should have
    }
    ::close(fds[1]);
    TOutcome outcome;
    QByteArray marks;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        marks.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        outcome.Status = WEXITSTATUS(status);
    outcome.Marks = QString::fromLatin1(marks);
    return outcome;
}
} // namespace

class TestExitTrap : public QObject
{
    Q_OBJECT

private slots:
    void theEndRunsBeforeExitDestroysAnything_data()
    {
        QTest::addColumn<bool>("armed");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("exitInsideTheEnd");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("marks");
        QTest::newRow("exit() while armed") << true << false << false << 3 << "end0;end1;end2;";
        QTest::newRow("exit() announced by a message") << true << true << false << 5 << "end0;end1;end2;";
        QTest::newRow("exit() inside the end") << true << false << true << 4 << "end0;end1;end2;";
        QTest::newRow("announced, exit() inside the end") << true << true << true << 4 << "end0;end1;end2;";
        QTest::newRow("disarmed") << false << false << false << 3 << "static;";
    }
    void theEndRunsBeforeExitDestroysAnything()
    {
        QFETCH(bool, armed);
        QFETCH(bool, announced);
        QFETCH(bool, exitInsideTheEnd);
        QFETCH(int, status);
        QFETCH(QString, marks);
        const TOutcome outcome = RunChild([&] {
            GStep = 0;
            GExitInsideTheEnd = exitInsideTheEnd;
            TExitTrap::ExpectExitAfterMessage(QStringLiteral("连接已断开"), 5);
            TExitTrap::Arm(&End);
            if (!armed)
                TExitTrap::Disarm();
            static TLateStatic late;
            if (announced)
                qWarning("连接已断开 (1)");
            std::exit(3);
        });
        QCOMPARE(outcome.Status, status);
        QCOMPARE(outcome.Marks, marks);
    }

    // Another message, or the message from another thread, sets nothing off.
    void otherMessagesAreOnlyLogged()
    {
        const TOutcome outcome = RunChild([] {
            GStep = 0;
            GExitInsideTheEnd = false;
            TExitTrap::ExpectExitAfterMessage(QStringLiteral("连接已断开"), 5);
            TExitTrap::Arm(&End);
            qWarning("另一条消息: 连接已断开");
            std::thread other([] { qWarning("连接已断开 (another thread)"); });
            other.join();
            Mark("logged;");
            TExitTrap::Disarm();
            std::fflush(nullptr);
            ::_exit(0);
        });
        QCOMPARE(outcome.Status, 0);
        QCOMPARE(outcome.Marks, QStringLiteral("logged;"));
    }
};

KQ_TEST_MAIN(TestExitTrap)
#include "tst_ExitTrap.moc"
