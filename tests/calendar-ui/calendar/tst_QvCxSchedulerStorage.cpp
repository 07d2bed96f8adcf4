/*
 * Builds TQvCxSchedulerStorage on a fresh temporary data file, with the clock fixed at 09:10 on 11
 * March 2026, and checks which scheduler items it holds. NewStorage wraps the event gateway's
 * range query in a counting callback, so tests see how many queries ran and over which spans;
 * constructing a storage runs one query at once. ItemsOf reads items back as start and caption
 * text and marks a repeated occurrence, which is how tests show nothing is added twice. Saves made
 * after a storage exists reach it by notification, while changes between BeginUpdate and EndUpdate
 * do not. cleanup clears the event tables after each test.
 */
#include "KqTest.h"

#include "calendar-ui/CalendarUiRegistration.h"
#include "calendar-ui/calendar/QvCxSchedulerStorage.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/core/kqUtils.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/EventGateway.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/recurrence/RecurrenceInfo.h"
#include "platform/system/Clock.h"
#include "shell/mainwindow/ShellRegistration.h"

#include <set>

// The scheduler's storage adapter on a real data file: months are read once, series are
// expanded with their changed and deleted occurrences, changes follow by notification, and events
// that run across month boundaries show wherever they are.
namespace
{
TDateTime At(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0)
{
    return EncodeDate(AYear, AMonth, ADay) + EncodeTime(AHour, AMinute, 0);
}

int SaveSingle(const QString &AContent, TDateTime AStart, TDateTime AEnd, bool AWholeDay = false)
{
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
    event->SetContent(AContent);
    event->SetStartTime(AStart);
    event->SetEndTime(AEnd);
    event->SetWholeDayFlag(AWholeDay);
    event->Save();
    return event->GetID();
}

// Wednesdays 10:00 to 11:00 from 4 February 2026.
TDomainPtr<Qv::TEvent> NewWeeklySeries(const QString &AContent)
{
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
    event->SetContent(AContent);
    event->SetStartTime(At(2026, 2, 4, 10));
    event->SetEndTime(At(2026, 2, 4, 11));
    TEventTaskRecurrence *recurrence = event->GetRecurrenceInfo();
    recurrence->SetPattern(rpWeekly);
    recurrence->SetWeekdays(1 << 3);
    recurrence->SetFrequency(1);
    recurrence->SetRangeType(rrtNoEnd);
    recurrence->SetRangeStartDate(EncodeDate(2026, 2, 4));
    return event;
}

// AEvery > 0: ACount occurrences, one every AEvery days, each as long as from AStart to AEnd.
int SaveEvent(TDateTime AStart, TDateTime AEnd, int AEvery, int ACount)
{
    if (AEvery == 0)
        return SaveSingle(QStringLiteral("夜班"), AStart, AEnd);
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
    event->SetContent(QStringLiteral("夜班"));
    event->SetStartTime(AStart);
    event->SetEndTime(AEnd);
    TEventTaskRecurrence *recurrence = event->GetRecurrenceInfo();
    recurrence->SetPattern(rpDaily);
    recurrence->SetDailySubPattern(dspEveryNDays);
    recurrence->SetFrequency(AEvery);
    recurrence->SetRangeType(rrtEndDate);
    recurrence->SetRangeStartDate(TDateUtils::DateOf(AStart));
    recurrence->SetRangeEndDate(TDateUtils::DateOf(AStart) + AEvery * (ACount - 1));
    event->Save();
    return event->GetID();
}

QString Day(TDateTime AValue)
{
    return DateTimeToQDateTime(AValue).toString(QStringLiteral("MM-dd HH:mm"));
}
} // namespace

class TestQvCxSchedulerStorage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TMockClock> FClock;
    // Number of queries and the spans asked for; both are reset by NewStorage before the storage's
    // first query.
    int FQueries = 0;
    QList<QPair<TDateTime, TDateTime>> FSpans;

    std::unique_ptr<TQvCxSchedulerStorage> NewStorage()
    {
        FQueries = 0;
        FSpans.clear();
        // The storage calls this for each range it loads; the tests read FQueries and FSpans to
        // see what was read.
        return std::make_unique<TQvCxSchedulerStorage>([this](TDateTime AFrom, TDateTime ATo) {
            ++FQueries;
            FSpans.append({AFrom, ATo});
            return TEventGateway::FindEventsInRange(AFrom, ATo, 0);
        });
    }

    // The items of one event as "start caption", sorted; each (event, occurrence) once.
    QStringList ItemsOf(TQvCxSchedulerStorage *AStorage, int AEventID, TDateTime AFrom = 0, TDateTime ATo = 1e7)
    {
        QStringList texts;
        std::set<double> seen;
        for (const TSchedulerItem *entry : AStorage->GetSchedulerStorage()->Items())
        {
            const TSchedulerItem &item = *entry;
            // An item counts if it ends after AFrom and starts before ATo; the default ATo of 1e7
            // days lies far beyond any date used here.
            if (AStorage->GetEventID(item) != AEventID || item.Finish <= AFrom || item.Start >= ATo)
                continue;
            // The key is the scheduled time, which stays the same when an occurrence is moved.
            const double key = AStorage->GetScheduledTime(item);
            // A second item with the same scheduled time adds DUPLICATE before its own text, so
            // any list comparison fails.
            if (!seen.insert(key).second)
                texts << QStringLiteral("DUPLICATE");
            texts << Day(item.Start) + QLatin1Char(' ') + item.Caption;
        }
        return texts;
    }

private slots:
    void initTestCase()
    {
        FClock = std::make_unique<TMockClock>(QDateTime(QDate(2026, 3, 11), QTime(9, 10)));
        KqTest::RegisterProgramUnits();
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
    }

    void cleanupTestCase()
    {
        TQvDBFileBase::GetInstance()->Close();
        FClock.reset();
    }

    void cleanup()
    {
        // The tables are emptied after each test, so every storage starts from only what that test
        // saves.
        TQvDataGateway::GetConnection()->ExecSQL(QStringLiteral("DELETE FROM T_EventItem"));
        TQvDataGateway::GetConnection()->ExecSQL(QStringLiteral("DELETE FROM T_DeletedEventItem"));
        TQvDataGateway::GetConnection()->ExecSQL(QStringLiteral("DELETE FROM T_Event"));
    }

    // Twelve months from today - 5 in one query; a range over loaded and new months queries only
    // the new ones and adds nothing twice.
    void monthsAreQueriedOnce()
    {
        const int inside = SaveSingle(QStringLiteral("三月"), At(2026, 3, 2, 9), At(2026, 3, 2, 10));
        const int later = SaveSingle(QStringLiteral("十一月"), At(2026, 11, 2, 9), At(2026, 11, 2, 10));
        std::unique_ptr<TQvCxSchedulerStorage> storage = NewStorage();
        // The single query comes from the constructor.
        QCOMPARE(FQueries, 1);
        // Today minus 5 months is October 2025, and twelve months from there end in September
        // 2026.
        QCOMPARE(storage->LoadedMonths().first(), QStringLiteral("202510"));
        QCOMPARE(storage->LoadedMonths().last(), QStringLiteral("202609"));
        QCOMPARE(storage->LoadedMonths().size(), 12);
        QCOMPARE(ItemsOf(storage.get(), inside).size(), 1);
        // November 2026 lies outside those twelve months.
        QVERIFY(ItemsOf(storage.get(), later).isEmpty());

        // 23 February to 5 April is all loaded already, so no query runs.
        storage->LoadRange(At(2026, 2, 23), At(2026, 4, 5));
        QCOMPARE(FQueries, 1);
        // August and September are loaded, so only October and November are read, in one span from
        // 1 October to the 30 November value checked below.
        storage->LoadRange(At(2026, 8, 20), At(2026, 11, 10));
        QCOMPARE(FQueries, 2);
        QCOMPARE(FSpans.last().first, At(2026, 10, 1));
        QCOMPARE(FSpans.last().second, At(2026, 11, 30));
        QCOMPARE(ItemsOf(storage.get(), inside).size(), 1);
        QCOMPARE(ItemsOf(storage.get(), later).size(), 1);
        // Months apart form their own ranges.
        storage->LoadMonths(2027, 3, 2027, 3);
        const auto ranges = storage->GetLoadedRanges();
        QCOMPARE(ranges.size(), 2);
        QCOMPARE(ranges.at(0).second, At(2026, 11, 30));
        QCOMPARE(ranges.at(1).first, At(2027, 3, 1));
        QCOMPARE(ranges.at(1).second, At(2027, 3, 31));
    }

    // A weekly series over the six weeks of the March month view: a deleted occurrence is left
    // out, a changed one shows on its new day only, with its own text.
    void weeklySeriesWithChangedAndDeletedOccurrences()
    {
        TDomainPtr<Qv::TEvent> series = NewWeeklySeries(QStringLiteral("例会"));
        series->Save();
        // The 11 March occurrence is deleted.
        series->DeleteOccurrence(At(2026, 3, 11, 10));
        TEventItem *moved = series->GetOrCreateSpecialItem(At(2026, 3, 18, 10));
        moved->SetContent(QStringLiteral("例会(改)"));
        // The 18 March occurrence moves to 20 March at 14:00 with its own text.
        moved->SetStartTime(At(2026, 3, 20, 14));
        moved->SetEndTime(At(2026, 3, 20, 15));
        // Scheduled in October (not loaded), moved into September (loaded).
        TEventItem *early = series->GetOrCreateSpecialItem(At(2026, 10, 7, 10));
        early->SetStartTime(At(2026, 9, 28, 10));
        early->SetEndTime(At(2026, 9, 28, 11));
        // Scheduled in September, moved out into October.
        TEventItem *late = series->GetOrCreateSpecialItem(At(2026, 9, 30, 10));
        late->SetStartTime(At(2026, 10, 2, 10));
        late->SetEndTime(At(2026, 10, 2, 11));
        series->Save();

        std::unique_ptr<TQvCxSchedulerStorage> storage = NewStorage();
        const int id = series->GetID();
        // The grid runs 23 February to 5 April, giving Wednesdays 25 February, 4, 11, 18 and 25
        // March and 1 April; 11 March is gone and 18 March appears only as the changed item on the
        // 20th.
        QCOMPARE(ItemsOf(storage.get(), id, At(2026, 2, 23), At(2026, 4, 6)),
                 QStringList({"02-25 10:00 例会", "03-04 10:00 例会", "03-20 14:00 例会(改)", "03-25 10:00 例会",
                              "04-01 10:00 例会"}));
        for (const TSchedulerItem *item : storage->GetSchedulerStorage()->Items())
            if (item->Caption == QStringLiteral("例会(改)"))
            {
                QVERIFY(storage->IsOccurrence(*item));
                // The moved item keeps its scheduled time of 18 March, not the day it shows on.
                QCOMPARE(storage->GetScheduledTime(*item), At(2026, 3, 18, 10));
            }
        // The 30 September occurrence now lies in October, which is not loaded, so it is absent;
        // the 7 October one shows on 28 September, inside the loaded months.
        QCOMPARE(ItemsOf(storage.get(), id, At(2026, 9, 21), At(2026, 10, 12)),
                 QStringList({"09-23 10:00 例会", "09-28 10:00 例会"}));
        // Loading October adds 2 October without repeating 28 September, which ItemsOf would mark
        // as DUPLICATE.
        storage->LoadRange(At(2026, 10, 1), At(2026, 10, 31));
        QCOMPARE(ItemsOf(storage.get(), id, At(2026, 9, 21), At(2026, 10, 12)),
                 QStringList({"09-23 10:00 例会", "09-28 10:00 例会", "10-02 10:00 例会"}));
    }

    // Inserts, changes and moves to the recycle bin follow without another query.
    void notificationsFollowWithoutQuerying()
    {
        // The storage exists before the save, so the new item can only arrive by notification.
        std::unique_ptr<TQvCxSchedulerStorage> storage = NewStorage();
        const int id = SaveSingle(QStringLiteral("新的"), At(2026, 3, 12, 9), At(2026, 3, 12, 10));
        QCOMPARE(ItemsOf(storage.get(), id), QStringList({"03-12 09:00 新的"}));
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(id, true);
        event->SetContent(QStringLiteral("改过"));
        event->SetStartTime(At(2026, 3, 13, 9));
        event->SetEndTime(At(2026, 3, 13, 10));
        event->Save();
        // The change moves the existing item; no second one appears.
        QCOMPARE(ItemsOf(storage.get(), id), QStringList({"03-13 09:00 改过"}));
        TDomainPtr<Qv::TEvent> series = NewWeeklySeries(QStringLiteral("周会"));
        series->Save();
        // Four March Wednesdays: 4, 11, 18 and 25.
        QCOMPARE(ItemsOf(storage.get(), series->GetID(), At(2026, 3, 1), At(2026, 4, 1)).size(), 4);
        event->Delete();
        QVERIFY(ItemsOf(storage.get(), id).isEmpty());
        // Locked: the page's own changes do not come back through the notifications.
        storage->BeginUpdate();
        series->Delete();
        storage->EndUpdate();
        // Still four: the delete made while locked did not reach the items.
        QCOMPARE(ItemsOf(storage.get(), series->GetID(), At(2026, 3, 1), At(2026, 4, 1)).size(), 4);
        // Only the constructor's query ran throughout.
        QCOMPARE(FQueries, 1);
    }

    // An event that runs across a month boundary shows in both months, once, whichever month is
    // loaded first; one that began before a loaded month and runs into it is found there.
    void multiDayEventInEveryMonthItTouches()
    {
        // January and February 2027 lie outside the months loaded at construction.
        const int id = SaveSingle(QStringLiteral("出差"), At(2027, 1, 30, 9), At(2027, 2, 2, 18));
        std::unique_ptr<TQvCxSchedulerStorage> storage = NewStorage();
        QVERIFY(ItemsOf(storage.get(), id).isEmpty());
        // Found with only February loaded, although it starts on 30 January.
        storage->LoadRange(At(2027, 2, 1), At(2027, 2, 28));
        QCOMPARE(ItemsOf(storage.get(), id), QStringList({"01-30 09:00 出差"}));
        // Loading January as well does not add it a second time.
        storage->LoadRange(At(2027, 1, 1), At(2027, 1, 31));
        QCOMPARE(ItemsOf(storage.get(), id), QStringList({"01-30 09:00 出差"}));
        // A whole-day event stored as one day covers that day.
        const int holiday = SaveSingle(QStringLiteral("元旦"), At(2027, 1, 1), At(2027, 1, 2), true);
        const TSchedulerItem *item = nullptr;
        for (const TSchedulerItem *candidate : storage->GetSchedulerStorage()->Items())
            if (storage->GetEventID(*candidate) == holiday)
                item = candidate;
        QVERIFY(item);
        QVERIFY(item->AllDay);
        // Ending at the next midnight must not make a second day, so first and last day are equal.
        QCOMPARE(item->FirstDay(), item->LastDay());
    }

    // Loading a month shows every occurrence that overlaps it, also one that began the day before
    // and runs past midnight into it, of a single event and of a series alike; one that ends at
    // the month's first midnight stays out.
    void monthShowsWhatRunsIntoIt_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("every");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("items");
        // every 0 saves a single event; for a series the range ends every * (count - 1) days after
        // the start date, for example 23 April + 7 = 30 April.
        QTest::newRow("single from the day before")
            << At(2024, 4, 30, 22) << At(2024, 5, 1, 2) << 0 << 1 << QStringList{"04-30 22:00 夜班"};
        QTest::newRow("single into the next month")
            << At(2024, 5, 31, 22) << At(2024, 6, 1, 2) << 0 << 1 << QStringList{"05-31 22:00 夜班"};
        QTest::newRow("single ending at midnight") << At(2024, 4, 30, 23) << At(2024, 5, 1) << 0 << 1 << QStringList();
        // Occurrences on 23 and 30 April, each ending at 05:00 the next day; only 30 April runs
        // into May.
        QTest::newRow("series from the day before")
            << At(2024, 4, 23, 9) << At(2024, 4, 24, 5) << 7 << 2 << QStringList{"04-30 09:00 夜班"};
        QTest::newRow("series into the next month") << At(2024, 5, 24, 22) << At(2024, 5, 25, 2) << 7 << 2
                                                    << QStringList{"05-24 22:00 夜班", "05-31 22:00 夜班"};
        // Daily on 28, 29 and 30 April at 23:00, each ending at midnight; the last ends at 1 May
        // 00:00, so nothing overlaps May.
        QTest::newRow("series ending at midnight") << At(2024, 4, 28, 23) << At(2024, 4, 29) << 1 << 3 << QStringList();
        // Occurrences on 22 and 29 April, each lasting three days; the 29 April one runs to 2 May.
        QTest::newRow("series of three days")
            << At(2024, 4, 22, 9) << At(2024, 4, 25, 9) << 7 << 2 << QStringList{"04-29 09:00 夜班"};
    }

    void monthShowsWhatRunsIntoIt()
    {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(int, every);
        QFETCH(int, count);
        QFETCH(QStringList, items);
        const int id = SaveEvent(start, end, every, count);
        std::unique_ptr<TQvCxSchedulerStorage> storage = NewStorage();
        // May 2024 lies far outside the loaded months, so this runs a query whose span must begin
        // on 1 May.
        storage->LoadMonths(2024, 5, 2024, 5);
        QCOMPARE(FSpans.last().first, At(2024, 5, 1));
        QCOMPARE(ItemsOf(storage.get(), id), items);
    }

    void reloadParasPrune_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("matches");
        QTest::addColumn<QString>("misses");
        // o:id:hour deleted occurrence, d:id deleted event, r:id reload; checks as id:hour.
        QTest::newRow("occurrence") << "o1:9"
                                    << "1:9"
                                    << "1:10 2:9";
        QTest::newRow("event swallows its occurrences") << "o1:9 d1"
                                                        << "1:9 1:10"
                                                        << "2:9";
        // Matches is true for an event marked for reload, so after d1 r1 event 1 still matches.
        QTest::newRow("reload wins over deletion") << "d1 r1"
                                                   << "1:9"
                                                   << "2:9";
        // Once event 1 is deleted any of its times match, hour 3 included, while event 2 matches
        // only its own recorded hour.
        QTest::newRow("occurrence of a deleted event is not recorded") << "d1 o1:9 o2:9"
                                                                       << "1:3 2:9"
                                                                       << "2:10";
    }

    void reloadParasPrune()
    {
        QFETCH(QString, steps);
        QFETCH(QString, matches);
        QFETCH(QString, misses);
        TReloadEventParas paras;
        // Each step is a letter, an ID and for o an hour on 1 March 2026.
        for (const QString &step : steps.split(QLatin1Char(' ')))
        {
            const QStringList parts = step.mid(1).split(QLatin1Char(':'));
            const int id = parts.at(0).toInt();
            if (step.startsWith(QLatin1Char('o')))
                paras.AddDeletedOccurrence(id, At(2026, 3, 1, parts.at(1).toInt()));
            else if (step.startsWith(QLatin1Char('d')))
                paras.AddDeletedEvent(id);
            else
                paras.AddReloadEvent(id);
        }
        const auto check = [&paras](const QString &AList, bool AExpected) {
            for (const QString &pair : AList.split(QLatin1Char(' ')))
            {
                const QStringList parts = pair.split(QLatin1Char(':'));
                QCOMPARE(paras.Matches(parts.at(0).toInt(), At(2026, 3, 1, parts.at(1).toInt())), AExpected);
            }
        };
        check(matches, true);
        check(misses, false);
        // For this row only, deleting the event must drop its already recorded occurrence.
        if (steps == QStringLiteral("o1:9 d1"))
            QVERIFY(paras.DeletedOccurrences().isEmpty());
    }

    // The storage's own query reads a single event's few columns first and a series' other
    // columns when it is expanded: the items are those of whole rows, with the events' values.
    void ownQueryGivesTheItemsOfWholeRows()
    {
        TDomainPtr<Qv::TEvent> coloured = Qv::TEvent::Create(MinInt, true);
        coloured->SetContent(QStringLiteral("看牙"));
        coloured->SetPlace(QStringLiteral("口腔医院"));
        coloured->SetColor(0x0000FF);
        coloured->SetStartTime(At(2026, 3, 9, 14));
        coloured->SetEndTime(At(2026, 3, 9, 15, 30));
        coloured->Save();
        // A whole-day event saved with equal start and end on 12 March.
        SaveSingle(QStringLiteral("植树节"), At(2026, 3, 12), At(2026, 3, 12), true);
        // An event whose end lies before its start.
        SaveSingle(QStringLiteral("倒着"), At(2026, 3, 20, 10), At(2026, 3, 20, 9));
        TDomainPtr<Qv::TEvent> series = NewWeeklySeries(QStringLiteral("例会"));
        series->SetPlace(QStringLiteral("三楼"));
        series->Save();
        series->DeleteOccurrence(At(2026, 3, 11, 10));
        series->GetOrCreateSpecialItem(At(2026, 3, 18, 10))->SetContent(QStringLiteral("例会(改)"));
        series->Save();

        const auto describe = [](TQvCxSchedulerStorage *AStorage) {
            QStringList texts;
            for (const TSchedulerItem *item : AStorage->GetSchedulerStorage()->Items())
                if (item->Start >= At(2026, 3, 1) && item->Start < At(2026, 4, 1))
                    texts << QStringLiteral("%1-%2 %3 %4 %5 %6 %7")
                                 .arg(Day(item->Start), Day(item->Finish), item->Caption, item->Location)
                                 .arg(item->AllDay)
                                 .arg(item->LabelColor.isValid() ? item->LabelColor.name() : QStringLiteral("-"))
                                 .arg(AStorage->IsOccurrence(*item));
            return texts;
        };
        // A default-constructed storage runs its own query, unlike the gateway-backed one beside
        // it.
        const TQvCxSchedulerStorage own;
        std::unique_ptr<TQvCxSchedulerStorage> whole = NewStorage();
        // 植树节 covers all of 12 March to 13 March 00:00, 倒着 finishes at its own start, the deleted
        // 11 March occurrence is absent and only series items flag as occurrences.
        QCOMPARE(
            describe(const_cast<TQvCxSchedulerStorage *>(&own)),
            QStringList({"03-04 10:00-03-04 11:00 例会 三楼 0 - 1", "03-09 14:00-03-09 15:30 看牙 口腔医院 0 #ff0000 0",
                         "03-12 00:00-03-13 00:00 植树节  1 - 0", "03-18 10:00-03-18 11:00 例会(改) 三楼 0 - 1",
                         "03-20 10:00-03-20 10:00 倒着  0 - 0", "03-25 10:00-03-25 11:00 例会 三楼 0 - 1"}));
        // Both ways of reading must give the same items field for field.
        QCOMPARE(describe(whole.get()), describe(const_cast<TQvCxSchedulerStorage *>(&own)));
    }

    // Rows written without notification (a holiday import) show after a reload of what is shown.
    void reloadReadsTheShownMonthsAgain()
    {
        std::unique_ptr<TQvCxSchedulerStorage> storage = NewStorage();
        const int id = SaveSingle(QStringLiteral("导入"), At(2026, 3, 15, 9), At(2026, 3, 15, 10));
        // Take it out of the items as if no notification had come.
        storage->GetSchedulerStorage()->RemoveItems(
            [&](const TSchedulerItem &AItem) { return storage->GetEventID(AItem) == id; });
        // Reloads the March month view's span, 23 February to 5 April.
        storage->Reload(At(2026, 2, 23), At(2026, 4, 5));
        QCOMPARE(ItemsOf(storage.get(), id), QStringList({"03-15 09:00 导入"}));
        // Afterwards only the three months of that span count as loaded, not the twelve read at
        // construction.
        QCOMPARE(storage->LoadedMonths(), QStringList({"202602", "202603", "202604"}));
    }
};

KQ_TEST_MAIN(TestQvCxSchedulerStorage)
#include "tst_QvCxSchedulerStorage.moc"
