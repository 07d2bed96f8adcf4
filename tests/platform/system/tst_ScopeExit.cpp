#include "platform/system/ScopeExit.h"
#include "KqTest.h"

#include <stdexcept>

// The clean-up runs on every way out of a scope; the first error is the one that reaches the caller.
class TestScopeExit : public QObject
{
    Q_OBJECT

private slots:
    void cleanUpRunsOnEveryWayOut()
    {
        int runs = 0;
        {
            const TScopeExit cleanup([&] { ++runs; });
            QCOMPARE(runs, 0);
        }
        QCOMPARE(runs, 1);

        try
        {
            const TScopeExit cleanup([&] { ++runs; });
            throw std::runtime_error("body");
        }
        catch (const std::runtime_error &error)
        {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("body"));
        }
        QCOMPARE(runs, 2);
    }

    void errorOfTheCleanUpReachesTheCallerOnANormalExit()
    {
        bool caught = false;
        try
        {
            const TScopeExit cleanup([] { throw std::runtime_error("cleanup"); });
        }
        catch (const std::runtime_error &error)
        {
            caught = QString::fromUtf8(error.what()) == QStringLiteral("cleanup");
        }
        QVERIFY(caught);
    }

    void whileUnwindingTheFirstErrorWins()
    {
        QString reported;
        try
        {
            const TScopeExit cleanup([] { throw std::runtime_error("cleanup"); });
            throw std::runtime_error("body");
        }
        catch (const std::runtime_error &error)
        {
            reported = QString::fromUtf8(error.what());
        }
        QCOMPARE(reported, QStringLiteral("body"));
    }

    void guardMadeDuringUnwindingStillReportsItsOwnError()
    {
        // A clean-up in a destructor that runs while another error unwinds: the guard made there
        // counts the errors already in flight, so a failure of its own clean-up still reaches the
        // code that called it.
        struct TProbe
        {
            bool *Caught;
            ~TProbe()
            {
                try
                {
                    const TScopeExit cleanup([] { throw std::logic_error("inner"); });
                }
                catch (const std::logic_error &)
                {
                    *Caught = true;
                }
            }
        };
        bool caught = false;
        try
        {
            TProbe probe{&caught};
            throw std::runtime_error("outer");
        }
        catch (const std::runtime_error &)
        {
        }
        QVERIFY(caught);
    }

    // The undoing guard runs only when an error leaves its scope, and the error goes on unchanged
    // even when the undoing fails too.
    void failGuardRunsOnlyOnAnError()
    {
        int runs = 0;
        {
            const TScopeFail undo([&] { ++runs; });
        }
        QCOMPARE(runs, 0);

        QString reported;
        try
        {
            const TScopeFail undo([&] { ++runs; });
            const TScopeFail failingUndo([] { throw std::runtime_error("undo"); });
            throw std::runtime_error("body");
        }
        catch (const std::runtime_error &error)
        {
            reported = QString::fromUtf8(error.what());
        }
        QCOMPARE(runs, 1);
        QCOMPARE(reported, QStringLiteral("body"));
    }
};

KQ_TEST_MAIN(TestScopeExit)
#include "tst_ScopeExit.moc"
