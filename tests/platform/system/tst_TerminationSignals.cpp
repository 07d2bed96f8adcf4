#include "platform/system/TerminationSignals.h"
#include "KqTest.h"

#include <QSignalSpy>

#include <csignal>

// A signal that asks the program to end reaches the event loop as a Qt signal, each time it
// comes; what the signals did before comes back when the watcher goes.
namespace
{
volatile sig_atomic_t GEarlierHandlerRuns = 0;

void EarlierHandler(int)
{
    GEarlierHandlerRuns = GEarlierHandlerRuns + 1;
}
} // namespace

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void eachSignalReachesTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void eachSignalReachesTheEventLoop()
    {
        QFETCH(int, signalNumber);
        QVERIFY(TTerminationSignals::Watched().contains(signalNumber));
        GEarlierHandlerRuns = 0;
        struct sigaction earlier = {};
        earlier.sa_handler = EarlierHandler;
        sigemptyset(&earlier.sa_mask);
        struct sigaction saved = {};
        QCOMPARE(::sigaction(signalNumber, &earlier, &saved), 0);
        {
            TTerminationSignals watcher;
            QSignalSpy received(&watcher, &TTerminationSignals::Received);
            // Nothing is handled inside the handler itself: the Qt signal comes from the loop.
            QCOMPARE(::raise(signalNumber), 0);
            QCOMPARE(::raise(signalNumber), 0);
            QCOMPARE(received.count(), 0);
            QTRY_COMPARE(received.count(), 2);
            QCOMPARE(received.at(0).at(0).toInt(), signalNumber);
            QCOMPARE(received.at(1).at(0).toInt(), signalNumber);
            QCOMPARE(int(GEarlierHandlerRuns), 0);
        }
        // The watcher gone, the earlier handler has the signal again.
        QCOMPARE(::raise(signalNumber), 0);
        QCOMPARE(int(GEarlierHandlerRuns), 1);
        ::sigaction(signalNumber, &saved, nullptr);
    }
};

KQ_TEST_MAIN(TestTerminationSignals)
#include "tst_TerminationSignals.moc"
