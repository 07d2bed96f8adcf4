/*
 * Checks the small system helpers. A day count held in a double converts to a UTC QDateTime and
 * back, both directly and through a QVariant. The assertion macro throws with its source file and
 * line in the message. A TEvent keeps dispatching correctly while its handlers disconnect
 * themselves, each other or the event itself. A TMethod compares equal by receiver and member.
 */
#include "KqTest.h"
#include "platform/system/Method.h"
#include "platform/system/SysUtils.h"

class TestSysUtils : public QObject
{
    Q_OBJECT

private slots:
    void dateTimeRoundTrip_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("base") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
        QTest::newRow("noon") << 45000.5 << QDateTime(QDate(2023, 3, 15), QTime(12, 0), Qt::UTC);
        // The whole part picks the day and the fraction is the time of day whatever the sign:
        // -1.25 is 1899-12-29 06:00, not 1.25 days back, which would be 12-28 18:00.
        QTest::newRow("before base") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC);
        // 14:05:09 is 50709 seconds, so the fraction is 50709 / 86400, about 0.58691.
        QTest::newRow("seconds") << 45000.0 + (14 * 3600 + 5 * 60 + 9) / 86400.0
                                 << QDateTime(QDate(2023, 3, 15), QTime(14, 5, 9), Qt::UTC);
    }
    void dateTimeRoundTrip()
    {
        QFETCH(double, value);
        QFETCH(QDateTime, expected);
        QCOMPARE(DateTimeToQDateTime(value), expected);
        // Compared within 1e-9 days, under a tenth of a millisecond, since a fraction such as
        // 50709 / 86400 has no exact binary form.
        QVERIFY(qAbs(QDateTimeToDateTime(expected) - value) < 1e-9);
        QCOMPARE(VariantToDateTime(DateTimeToVariant(value)), QDateTimeToDateTime(expected));
    }

    void assertionNamesUnitAndLine()
    {
        try
        {
            // The condition is false, so the macro throws; QFAIL is reached only if it does not.
            KQ_ASSERT(1 + 1 == 3);
            QFAIL("no assertion raised");
        }
        catch (const EAssertionFailed &E)
        {
            QVERIFY(E.Message().contains(QStringLiteral("tst_SysUtils")));
            QVERIFY(E.Message().contains(QStringLiteral("line")));
        }
    }

    void eventHandlersMayUnsubscribeWhileRaised()
    {
        TEvent<int> event;
        QList<QString> calls;
        // Declared before the first handler so that handler can capture it by reference.
        TConnection second;
        TConnection first = event.Connect([&](int v) {
            calls << QStringLiteral("first %1").arg(v);
            second.Disconnect(); // removing a later handler during the call skips it
        });
        second = event.Connect([&](int v) { calls << QStringLiteral("second %1").arg(v); });
        TConnection third = event.Connect([&](int v) { calls << QStringLiteral("third %1").arg(v); });
        event(7);
        // The second handler is skipped in this very dispatch because the first removed it, and
        // the count of 2 shows it stays removed.
        QCOMPARE(calls, (QList<QString>{QStringLiteral("first 7"), QStringLiteral("third 7")}));
        QCOMPARE(event.Count(), 2);
        {
            TConnection scoped = event.Connect([&](int) { calls << QStringLiteral("scoped"); });
            QCOMPARE(event.Count(), 3);
        }
        // Destroying the connection at the end of the block unsubscribed it.
        QCOMPARE(event.Count(), 2);
    }

    void aLoneHandlerMayEndItsEventWhileRaised()
    {
        // The handler unsubscribes and destroys the event it was called by, then still uses what
        // it holds (the sanitizer build sees a handler freed under it).
        auto event = std::make_unique<TEvent<int>>();
        QList<QString> calls;
        TConnection connection;
        connection = event->Connect([&, text = QStringLiteral("lone %1")](int v) {
            connection.Disconnect();
            event.reset();
            calls << text.arg(v);
        });
        (*event)(4);
        QCOMPARE(calls, QList<QString>{QStringLiteral("lone 4")});
        // After the reset the pointer is null and the connection reports itself disconnected,
        // though the dispatch that did both has returned.
        QVERIFY(!event);
        QVERIFY(!connection.Connected());
    }

    void connectionOutlivingEventIsHarmless()
    {
        TConnection connection;
        {
            TEvent<> event;
            connection = event.Connect([] {});
        }
        // The connection outlives its event; Disconnect then does nothing harmful and Connected
        // reads false.
        connection.Disconnect();
        QVERIFY(!connection.Connected());
    }

    void methodsCompareByReceiverAndMember()
    {
        struct Receiver
        {
            int Count = 0;
            void A(int v)
            {
                Count += v;
            }
            void B(int v)
            {
                Count -= v;
            }
        } r1, r2;
        const TMethod<int> a1(&r1, &Receiver::A);
        // Equal only when both receiver and member match; a different member or a different
        // receiver makes them unequal.
        QVERIFY(a1 == TMethod<int>(&r1, &Receiver::A));
        QVERIFY(!(a1 == TMethod<int>(&r1, &Receiver::B)));
        QVERIFY(!(a1 == TMethod<int>(&r2, &Receiver::A)));
        // Calling a1 calls r1.A(5), so Count goes from 0 to 5.
        a1(5);
        QCOMPARE(r1.Count, 5);
    }
};

KQ_TEST_MAIN(TestSysUtils)
#include "tst_SysUtils.moc"
