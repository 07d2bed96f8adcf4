#include "KqTest.h"
#include "platform/db/SQLiteBackgroundReader.h"
#include "platform/db/SQLiteDatabase.h"
#include "platform/system/ScopeExit.h"

#include <QThread>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

namespace
{
const QByteArray TestKey("bg'Key2");

// A contact table of ACount rows, names in an order of their own (not the key's).
QString CreateDatabase(int ACount)
{
    const QString file = KqTest::NewTempFileName();
    TSQLiteDatabase db;
    db.Open(file, TestKey, TSQLiteDatabase::ofCreate);
    db.ExecSQL(QStringLiteral("CREATE TABLE T_Contact (C_ID INT NOT NULL PRIMARY KEY, C_Name VARCHAR(50) COLLATE "
                              "NOCASE, C_Mobile VARCHAR(30), C_Comment LONGTEXT, C_DeletedFlag YESNO)"));
    db.BeginTransaction();
    for (int id = 1; id <= ACount; ++id)
        db.ExecPrepared(QStringLiteral("INSERT INTO T_Contact VALUES (?, ?, ?, ?, 0)"),
                        {id, QStringLiteral("名%1").arg((id * 7919) % ACount, 5, 10, QLatin1Char('0')),
                         QStringLiteral("139%1").arg(id), QStringLiteral("备注 %1").arg(id)});
    db.Commit();
    db.Close();
    return file;
}

std::unique_ptr<TDataSet> SortedNames(TSQLiteDatabase &ADatabase)
{
    std::unique_ptr<TDataSet> rows =
        ADatabase.OpenColumns(QStringLiteral("T_Contact"), {QStringLiteral("C_Name")},
                              QStringLiteral("WHERE C_DeletedFlag = 0"), QVariantList(), TOpenMode::omDisconnected);
    rows->SetSort(QStringLiteral("C_Name DESC"));
    return rows;
}

QStringList Column(TDataSet *ADataSet, const QString &AField)
{
    const int field = ADataSet->FieldByName(AField)->Index();
    QStringList values;
    for (int row = 0; row < ADataSet->RecordCount(); ++row)
        values << ADataSet->ValueAt(row, field).toString();
    return values;
}
} // namespace

class TestSQLiteBackgroundReader : public QObject
{
    Q_OBJECT

private slots:
    // The rows come as the user's connection reads them, sorted, and the notification runs in the
    // user's thread; the connection that adopts them reads their other columns, also after the
    // reader is gone.
    void readsSortsAndHandsOver()
    {
        const QString file = CreateDatabase(1500);
        TSQLiteDatabase db;
        db.Open(file, TestKey);
        std::unique_ptr<TDataSet> expected = SortedNames(db);

        auto reader = std::make_unique<TSQLiteBackgroundReader>(file, TestKey);
        Qt::HANDLE jobThread = nullptr;
        Qt::HANDLE doneThread = nullptr;
        int done = 0;
        auto read = reader->Start(
            [&jobThread](TSQLiteDatabase &ADatabase) {
                jobThread = QThread::currentThreadId();
                return SortedNames(ADatabase);
            },
            [&] {
                doneThread = QThread::currentThreadId();
                ++done;
            });
        QTRY_COMPARE(done, 1);
        QVERIFY(read->IsDone());
        QVERIFY(jobThread != QThread::currentThreadId());
        QCOMPARE(doneThread, QThread::currentThreadId());
        std::unique_ptr<TDataSet> rows = read->Take();
        QVERIFY(rows);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, read->Take());
        reader.reset();

        db.Adopt(rows.get(), TOpenMode::omDisconnected);
        QCOMPARE(rows->RecordCount(), 1500);
        QCOMPARE(Column(rows.get(), QStringLiteral("C_Name")), Column(expected.get(), QStringLiteral("C_Name")));
        QCOMPARE(Column(rows.get(), QStringLiteral("C_Comment")), Column(expected.get(), QStringLiteral("C_Comment")));
        // The same sort again costs nothing and changes nothing.
        rows->SetSort(QStringLiteral("C_Name DESC"));
        QCOMPARE(Column(rows.get(), QStringLiteral("C_Mobile")), Column(expected.get(), QStringLiteral("C_Mobile")));
    }

    // A read sees the file as committed when it ran: not the user's open transaction, whose commit
    // is not refused meanwhile.
    void readsCommittedRowsOnly()
    {
        const QString file = CreateDatabase(50);
        TSQLiteDatabase db;
        db.Open(file, TestKey);
        db.BeginTransaction();
        db.ExecSQL(QStringLiteral("INSERT INTO T_Contact VALUES (51, '新', NULL, NULL, 0)"));
        TSQLiteBackgroundReader reader(file, TestKey);
        auto read = reader.Start(SortedNames, {});
        QCOMPARE(read->Take()->RecordCount(), 50);
        db.Commit();
        QCOMPARE(reader.Start(SortedNames, {})->Take()->RecordCount(), 51);
    }

    // Errors reach Take: a key that does not open the file, a query that fails; the reader goes
    // on with the next read.
    void errorsReachTake()
    {
        const QString file = CreateDatabase(10);
        {
            TSQLiteBackgroundReader wrongKey(file, QByteArray("other"));
            QVERIFY_THROWS_EXCEPTION(ESQLiteInvalidPassword, wrongKey.Start(SortedNames, {})->Take());
        }
        TSQLiteBackgroundReader reader(file, TestKey);
        auto failing = reader.Start(
            [](TSQLiteDatabase &ADatabase) {
                return ADatabase.OpenQuery(QStringLiteral("SELECT * FROM T_Nope"), TOpenMode::omDisconnected);
            },
            {});
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, failing->Take());
        QCOMPARE(reader.Start(SortedNames, {})->Take()->RecordCount(), 10);
    }

    // The parts of a read: each runs once, those running at once each on a connection of its own,
    // side by side when there are helpers, and all have ended when Run returns. The first failing
    // part (in the order of the parts) is the error Take raises.
    void partsOfARead()
    {
        const QString file = CreateDatabase(30);
        TSQLiteBackgroundReader reader(file, TestKey);
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<int> runs;
        std::vector<int> counts;
        std::set<sqlite3 *> busy;
        int maxBusy = 0;
        bool gaveUp = false;
        bool shared = false;
        bool endedBeforeReturn = false;
        int available = 0;
        auto read = reader.Start(
            TSQLiteBackgroundReader::TPartedJob([&](TSQLiteDatabase &ADatabase,
                                                    const TSQLiteBackgroundReader::TParts &AParts) {
                available = AParts.Count();
                runs.assign(size_t(available + 3), 0);
                counts.assign(runs.size(), 0);
                AParts.Run(int(runs.size()), [&](TSQLiteDatabase &APartDatabase, int APart) {
                    {
                        std::unique_lock<std::mutex> lock(mutex);
                        ++runs[size_t(APart)];
                        shared = shared || !busy.insert(APartDatabase.Handle()).second;
                        maxBusy = std::max(maxBusy, int(busy.size()));
                        changed.notify_all();
                        // Each part waits (a while at most) until two have run at once: the
                        // helpers may begin theirs before this thread begins the first, and
                        // one part alone may end before another begins.
                        if (available > 1 &&
                            !changed.wait_for(lock, std::chrono::seconds(10), [&] { return maxBusy > 1 || gaveUp; }))
                            gaveUp = true;
                    }
                    const int count =
                        APartDatabase.SelectValue(QStringLiteral("SELECT count(*) FROM T_Contact")).toInt();
                    const std::lock_guard<std::mutex> lock(mutex);
                    counts[size_t(APart)] = count;
                    busy.erase(APartDatabase.Handle());
                });
                endedBeforeReturn = busy.empty();
                return SortedNames(ADatabase);
            }),
            {});
        QCOMPARE(read->Take()->RecordCount(), 30);
        QVERIFY(available >= 1);
        QCOMPARE(runs, std::vector<int>(runs.size(), 1));
        QCOMPARE(counts, std::vector<int>(runs.size(), 30));
        QVERIFY(!shared);
        QVERIFY(endedBeforeReturn);
        QVERIFY(maxBusy >= std::min(available, 2));
        QVERIFY(maxBusy <= available);

        auto failing = reader.Start(TSQLiteBackgroundReader::TPartedJob(
                                        [](TSQLiteDatabase &ADatabase, const TSQLiteBackgroundReader::TParts &AParts) {
                                            AParts.Run(3, [](TSQLiteDatabase &APartDatabase, int APart) {
                                                if (APart == 1)
                                                    APartDatabase.SelectValue(QStringLiteral("SELECT * FROM T_Nope"));
                                                if (APart == 2)
                                                    throw EDatabaseError(QStringLiteral("second"));
                                            });
                                            return SortedNames(ADatabase);
                                        }),
                                    {});
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, failing->Take());
        QCOMPARE(reader.Start(SortedNames, {})->Take()->RecordCount(), 30);
    }

    // A cancelled read's parts stop: those running are interrupted, those not begun never run,
    // and the reader goes on with the next read.
    void cancelledPartsStop()
    {
        const QString file = CreateDatabase(30);
        TSQLiteBackgroundReader reader(file, TestKey);
        std::atomic<int> available{0};
        std::atomic<int> begun{0};
        std::atomic<int> interrupted{0};
        std::atomic<bool> ended{false};
        auto read = reader.Start(TSQLiteBackgroundReader::TPartedJob(
                                     [&](TSQLiteDatabase &ADatabase, const TSQLiteBackgroundReader::TParts &AParts) {
                                         available = AParts.Count();
                                         const TScopeExit end([&ended] { ended = true; });
                                         AParts.Run(AParts.Count() + 2, [&](TSQLiteDatabase &APartDatabase, int) {
                                             ++begun;
                                             try
                                             {
                                                 // Runs for many seconds unless interrupted.
                                                 APartDatabase.SelectValue(QStringLiteral(
                                                     "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                                     "WHERE x < 200000000) SELECT count(*) FROM c"));
                                             }
                                             catch (const ESQLiteError &)
                                             {
                                                 ++interrupted;
                                                 throw;
                                             }
                                         });
                                         return SortedNames(ADatabase);
                                     }),
                                 {});
        QTRY_VERIFY(available > 0 && begun == available);
        // Every running part is inside its statement by now.
        QThread::msleep(100);
        read->Cancel();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, read->Take());
        QCOMPARE(begun.load(), available.load());
        QCOMPARE(interrupted.load(), available.load());
        QCOMPARE(reader.Start(SortedNames, {})->Take()->RecordCount(), 30);
    }

    // A cancelled read gives no notification and no rows; a reader destroyed with reads queued
    // and running does not wait for them to end.
    void cancel()
    {
        const QString file = CreateDatabase(20);
        auto reader = std::make_unique<TSQLiteBackgroundReader>(file, TestKey);
        std::atomic<bool> release{false};
        int done = 0;
        auto blocking = reader->Start(
            [&release](TSQLiteDatabase &ADatabase) {
                while (!release)
                    QThread::msleep(1);
                return SortedNames(ADatabase);
            },
            [&done] { ++done; });
        auto queued = reader->Start(SortedNames, [&done] { ++done; });
        queued->Cancel();
        QVERIFY(queued->IsDone());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, queued->Take());
        blocking->Cancel();
        release = true;
        auto last = reader->Start(SortedNames, [&done] { done += 10; });
        QTRY_COMPARE(done, 10);
        QCoreApplication::processEvents();
        QCOMPARE(done, 10);

        // Both of the reader's threads are busy, so the last read waits in the queue.
        std::atomic<int> started{0};
        auto slowRead = [&started](TSQLiteDatabase &ADatabase) {
            ++started;
            QThread::msleep(150);
            return SortedNames(ADatabase);
        };
        auto running = reader->Start(slowRead, [&done] { ++done; });
        auto alsoRunning = reader->Start(slowRead, [&done] { ++done; });
        QTRY_COMPARE(started.load(), 2);
        auto pending = reader->Start(SortedNames, [&done] { ++done; });
        reader.reset();
        QVERIFY(running->IsDone());
        QVERIFY(alsoRunning->IsDone());
        QVERIFY(pending->IsDone());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, pending->Take());
        QCoreApplication::processEvents();
        QCOMPARE(done, 10);
    }
};

KQ_TEST_MAIN(TestSQLiteBackgroundReader)
#include "tst_SQLiteBackgroundReader.moc"
