/*
 * Exercises the scheduler widget and its item storage against a fixed clock. It covers storage
 * range queries, ordering and batched change signals, then the layout of items in the day, week
 * and month views, hit testing, keyboard and mouse handling, in-place editing, the date-text hook
 * and the date navigator. Each test gets a fresh clock, storage and shown scheduler from init().
 * cleanup() tears them down scheduler first, because the scheduler was handed a raw pointer to the
 * storage. Item times are TDateTime day numbers built with At(), so one hour is 1/24 and half an
 * hour 1/48.
 */
#include "KqTest.h"

#include "platform/scheduler/KqCxSchedulerDrawExtender.h"
#include "platform/scheduler/Scheduler.h"
#include "platform/system/Clock.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace
{
// Adds the date's day number and the time's fraction of a day. Seconds are always zero, and an
// omitted hour and minute give midnight, so At(y, m, d) is the start of that day.
TDateTime At(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0)
{
    return EncodeDate(AYear, AMonth, ADay) + EncodeTime(AHour, AMinute, 0);
}

// Sets only the caption, times and whole-day flag. The ID keeps its default and is assigned by
// TSchedulerStorage::AddItem, whose return value the tests keep.
TSchedulerItem Item(const QString &ACaption, TDateTime AStart, TDateTime AFinish, bool AAllDay = false)
{
    TSchedulerItem item;
    item.Caption = ACaption;
    item.Start = AStart;
    item.Finish = AFinish;
    item.AllDay = AAllDay;
    return item;
}

// True when any rectangle of one list overlaps any of the other. An item can be drawn as several
// rectangles, one per day column or week row, so all pairs are tried; an empty list gives false.
bool Intersect(const QList<QRect> &A, const QList<QRect> &B)
{
    for (const QRect &a : A)
        for (const QRect &b : B)
            if (a.intersects(b))
                return true;
    return false;
}
} // namespace

class TestScheduler : public QObject
{
    Q_OBJECT

    std::unique_ptr<TMockClock> FClock;
    std::unique_ptr<TSchedulerStorage> FStorage;
    std::unique_ptr<TScheduler> FScheduler;

    // The tests send key and mouse input to this child, not to the scheduler itself.
    QWidget *View()
    {
        return FScheduler->ViewArea();
    }

private slots:
    // The clock is fixed at 9:10 on the day most tests display. The window is shown and exposed
    // first so that ItemRects, TimeRect and DayHeaderRect return rectangles from a real 1000 by
    // 700 layout.
    void init()
    {
        FClock = std::make_unique<TMockClock>(QDateTime(QDate(2026, 3, 11), QTime(9, 10)));
        FStorage = std::make_unique<TSchedulerStorage>();
        FScheduler = std::make_unique<TScheduler>();
        // Storage is attached before any item exists; later tests add items after choosing a view
        // and expect the view to follow without further calls.
        FScheduler->SetStorage(FStorage.get());
        FScheduler->resize(1000, 700);
        FScheduler->show();
        QVERIFY(QTest::qWaitForWindowExposed(FScheduler.get()));
    }

    // dateTextHook() installs a lambda that captures its locals by reference. Clearing the hook
    // here means no later paint can reach those dead locals, even when that test fails before its
    // own reset. The scheduler then goes before the storage it points at.
    void cleanup()
    {
        SetSchedulerDateTextHook({});
        FScheduler.reset();
        FStorage.reset();
        FClock.reset();
    }

    // Range queries find items by overlap, also those that began long before the range.
    void storageRangeByOverlap()
    {
        // Overlap case for the week-long range that starts on the first of the month. This
        // whole-day item began weeks earlier and ends two days into the range, so it must be found
        // although its start lies far outside.
        const int longOne = FStorage->AddItem(Item("long", At(2026, 1, 20), At(2026, 3, 3), true));
        const int inside = FStorage->AddItem(Item("inside", At(2026, 3, 2, 10), At(2026, 3, 2, 11)));
        // Ends two days before the range, the plain miss.
        FStorage->AddItem(Item("before", At(2026, 2, 27, 10), At(2026, 2, 27, 11)));
        // Its finish equals the range start exactly, and the expected result excludes it: touching
        // at midnight is not an overlap.
        const int endsAtStart = FStorage->AddItem(Item("ends at midnight", At(2026, 2, 28, 23), At(2026, 3, 1)));
        QList<int> ids;
        for (const TSchedulerItem *item : FStorage->ItemsInRange(At(2026, 3, 1), At(2026, 3, 8)))
            ids.append(item->ID);
        // Results come in start order, so the long item, which began weeks earlier, is first.
        QCOMPARE(ids, QList<int>({longOne, inside}));
        QVERIFY(!ids.contains(endsAtStart));
        // The quick question agrees: a day only the long item reaches, and days with nothing.
        QVERIFY(FStorage->AnyItemInRange(At(2026, 2, 1), At(2026, 2, 2)));
        QVERIFY(FStorage->AnyItemInRange(At(2026, 3, 2), At(2026, 3, 3)));
        // The long item finishes at the midnight that starts this range, and no hit is expected:
        // an item's finish is exclusive.
        QVERIFY(!FStorage->AnyItemInRange(At(2026, 3, 3), At(2026, 3, 4)));
        // This range ends at the midnight when the long item starts, so the range's end is
        // exclusive too.
        QVERIFY(!FStorage->AnyItemInRange(At(2026, 1, 19), At(2026, 1, 20)));

        // Between BeginUpdate and EndUpdate, the add and the removal are expected to produce a
        // single Changed emission.
        QSignalSpy changed(FStorage.get(), &TSchedulerStorage::Changed);
        FStorage->BeginUpdate();
        FStorage->AddItem(Item("a", At(2026, 3, 4, 8), At(2026, 3, 4, 9)));
        FStorage->RemoveItem(inside);
        FStorage->EndUpdate();
        QCOMPARE(changed.count(), 1);
        // FindItem gives null for a removed id.
        QVERIFY(!FStorage->FindItem(inside));
    }

    // Items added out of order in several batches, with removals between them, come back sorted by
    // start (longer first) and each is found by its id.
    void storageOrderAfterMixedChanges()
    {
        // ids keeps the surviving ids in insertion order. Once sorted, expected holds (start, id)
        // pairs in the order the storage must report, with equal starts broken by the smaller id.
        QList<int> ids;
        std::vector<std::pair<double, int>> expected; // (start, id)
        quint32 seed = 7;
        // A fixed seed makes every run build the same starts; the low 8 bits of each state are
        // shifted away before use.
        const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        for (int batch = 0; batch < 4; ++batch)
        {
            for (int i = 0; i < 50; ++i)
            {
                // Starts fall on hundredths of a day, from 0 to 39.99 days after the first of the
                // month, so 200 draws may share a start and exercise the tie order. Each item
                // lasts half a day.
                const double start = At(2026, 3, 1) + double(next() % 4000) / 100;
                const int id = FStorage->AddItem(Item(QString::number(i), start, start + 0.5));
                ids.append(id);
                expected.push_back({start, id});
            }
            // A removal from the sorted run while the new batch is still unsorted; every other batch
            // is looked at, so the next one lands on a sorted run.
            const int gone = ids.takeAt(int(next() % qMin(ids.size(), 40 * (batch + 1))));
            QVERIFY(FStorage->RemoveItem(gone));
            std::erase_if(expected, [gone](const auto &APair) { return APair.second == gone; });
            if (batch % 2 == 1)
                QVERIFY(FStorage->FindItem(ids.first()));
        }
        // std::sort orders pairs by start and then by id, which matches the storage's tie rule
        // checked below.
        std::sort(expected.begin(), expected.end());
        const QList<const TSchedulerItem *> items = FStorage->Items();
        // 4 batches of 50 items minus 4 removals leaves 196 items.
        QCOMPARE(size_t(items.size()), expected.size());
        for (qsizetype i = 0; i < items.size(); ++i)
        {
            QCOMPARE(items[i]->Start, expected[size_t(i)].first);
            // Equal starts must come in increasing id order, which here is the order the items
            // were added.
            if (i > 0 && items[i]->Start == items[i - 1]->Start)
                QVERIFY(items[i]->ID > items[i - 1]->ID);
        }
        for (int id : ids)
            QCOMPARE(FStorage->FindItem(id)->ID, id);
    }

    // Overlapping items of the day view stand side by side; whole-day items sit in the band.
    void dayViewOverlapAndHitTest()
    {
        // Scrolled to 8:00 so the items from 9:00 to 14:00 have on-screen rectangles.
        FScheduler->ShowDay(QDate(2026, 3, 11));
        FScheduler->ScrollToTime(EncodeTime(8, 0, 0));
        // A and B overlap from 10:00 to 11:00 and must share the column. C at 13:00 overlaps
        // nothing, and W is a whole-day item for the band.
        const int a = FStorage->AddItem(Item("A", At(2026, 3, 11, 9), At(2026, 3, 11, 11)));
        const int b = FStorage->AddItem(Item("B", At(2026, 3, 11, 10), At(2026, 3, 11, 12)));
        const int c = FStorage->AddItem(Item("C", At(2026, 3, 11, 13), At(2026, 3, 11, 14)));
        const int whole = FStorage->AddItem(Item("W", At(2026, 3, 11), At(2026, 3, 12), true));
        const QList<QRect> ra = FScheduler->ItemRects(a);
        const QList<QRect> rb = FScheduler->ItemRects(b);
        const QList<QRect> rc = FScheduler->ItemRects(c);
        QCOMPARE(ra.size(), 1);
        QCOMPARE(rb.size(), 1);
        QVERIFY(!Intersect(ra, rb));
        QVERIFY(rb.first().left() > ra.first().left());
        // When A and B split the column, A is under two thirds of C's full width; a layout that
        // gave A the whole column would fail this.
        QVERIFY(ra.first().width() < rc.first().width() * 2 / 3); // a lone item takes the whole column
        // y grows downward, so a later time must sit lower.
        QVERIFY(rc.first().top() > ra.first().bottom());
        QCOMPARE(FScheduler->ItemRects(whole).size(), 1);
        // The whole-day band lies above the timed rows.
        QVERIFY(FScheduler->ItemRects(whole).first().bottom() < ra.first().top());

        // The centre of each item's first rectangle must hit that item, the whole-day band
        // included.
        for (int id : {a, b, c, whole})
        {
            const TSchedulerHitInfo hit = FScheduler->HitTest(FScheduler->ItemRects(id).first().center());
            QCOMPARE(hit.Kind, TSchedulerHitInfo::Item);
            QCOMPARE(hit.ItemID, id);
        }
        // An empty half hour: 15:30 on the day.
        const QRect slot = FScheduler->TimeRect(At(2026, 3, 11, 15, 30));
        const TSchedulerHitInfo hit = FScheduler->HitTest(slot.center());
        QCOMPARE(hit.Kind, TSchedulerHitInfo::TimeSlot);
        // The hit's Time is the start of the slot, compared exactly with the value built by At.
        QCOMPARE(hit.Time, At(2026, 3, 11, 15, 30));
        // The view opened at the work start, or as near as the last hours of the day allow.
        QVERIFY(FScheduler->TopRow() >= 14 && FScheduler->TopRow() <= 16);
    }

    // The week's boxes start on the configured first day, side by side; overlapping items stack
    // in their box, and an item of three days is one bar across their boxes.
    void weekViewBoxes()
    {
        // 7 makes Sunday the first day, so the week around the shown Wednesday runs from the
        // Sunday three days before to the Saturday after.
        FScheduler->SetFirstDayOfWeek(7);
        FScheduler->ShowWeek(QDate(2026, 3, 11));
        QCOMPARE(FScheduler->FirstVisibleDay(), QDate(2026, 3, 8));
        QCOMPARE(FScheduler->LastVisibleDay(), QDate(2026, 3, 14));
        const int a = FStorage->AddItem(Item("A", At(2026, 3, 11, 9), At(2026, 3, 11, 11)));
        const int b = FStorage->AddItem(Item("B", At(2026, 3, 11, 10), At(2026, 3, 11, 12)));
        // Runs from 9:00 on the Tuesday to 18:00 on the Thursday, three boxes drawn as a single
        // bar.
        const int trip = FStorage->AddItem(Item("trip", At(2026, 3, 10, 9), At(2026, 3, 12, 18)));
        QVERIFY(!Intersect(FScheduler->ItemRects(a), FScheduler->ItemRects(b)));
        QCOMPARE(FScheduler->ItemRects(trip).size(), 1);
        const QRect bar = FScheduler->ItemRects(trip).first();
        // The bar's left end lies in the first day's box and its right end in the third day's box.
        QVERIFY(FScheduler->TimeRect(At(2026, 3, 10)).contains(bar.topLeft()));
        QVERIFY(FScheduler->TimeRect(At(2026, 3, 12)).contains(bar.topRight()));
        const QRect box = FScheduler->TimeRect(At(2026, 3, 11));
        for (int id : {a, b})
        {
            // Both overlapping items stack inside the Wednesday box without leaving it.
            QVERIFY(box.contains(FScheduler->ItemRects(id).first()));
            QCOMPARE(FScheduler->HitTest(FScheduler->ItemRects(id).first().center()).ItemID, id);
        }
        // The header of the week's first day, the Sunday, must hit as DayHeader carrying its own
        // date.
        const QRect header = FScheduler->DayHeaderRect(QDate(2026, 3, 8));
        QCOMPARE(FScheduler->HitTest(header.center()).Kind, TSchedulerHitInfo::DayHeader);
        QCOMPARE(FScheduler->HitTest(header.center()).Date, QDate(2026, 3, 8));
    }

    // An item that runs past midnight shows in both days with the time it really starts: in the
    // day view in each day's column, from 22:00 and from the top; in the week and month views as
    // one bar across the two days.
    void headerTextsFitTheirWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("hook");
        QTest::addColumn<QString>("caption");
        const QString hook = QStringLiteral("十一月初六");
        const QString caption = QStringLiteral("12月14日 周一");
        // Widths use the application font, the same metrics passed to FitHeaderTexts, so each
        // row's width is the exact pixel size at which a layout just fits.
        const QFontMetrics metrics(QApplication::font());
        // The two-space gap between the second calendar's text and the caption, which the test
        // below also adds.
        const int gap = metrics.horizontalAdvance(QStringLiteral("  "));
        // Exactly the width of the full hook, gap and full caption: the boundary at which nothing
        // has to shorten.
        const int whole = metrics.horizontalAdvance(hook) + gap + metrics.horizontalAdvance(caption);
        // The width of the hook, the gap and the shorter caption of the second row. One pixel less
        // is the third row: the shorter caption no longer fits beside the hook, so the hook is
        // dropped and the whole caption kept.
        const int shortWhole =
            metrics.horizontalAdvance(hook) + gap + metrics.horizontalAdvance(QStringLiteral("14日 周一"));
        QTest::newRow("wide: both whole") << whole << hook << caption;
        QTest::newRow("a week's column: the caption loses its month")
            << shortWhole << hook << QStringLiteral("14日 周一");
        QTest::newRow("narrower: the caption alone") << shortWhole - 1 << QString() << caption;
        // Half the caption's width forces elision. The expected text is computed with
        // QFontMetrics::elidedText at that width, so the row holds whatever the font.
        QTest::newRow("too narrow even for the caption: it is elided")
            << metrics.horizontalAdvance(caption) / 2 << QString()
            << metrics.elidedText(caption, Qt::ElideRight, metrics.horizontalAdvance(caption) / 2);
    }

    // The second calendar's text and the date never run into each other in a narrow header.
    void headerTextsFitTheirWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, hook);
        QFETCH(QString, caption);
        QString shownHook = QStringLiteral("十一月初六");
        QString shownCaption = QStringLiteral("12月14日 周一");
        const QFontMetrics metrics(QApplication::font());
        // FitHeaderTexts edits both strings in place; an empty hook means it was dropped.
        TScheduler::FitHeaderTexts(metrics, width, shownHook, shownCaption);
        QCOMPARE(shownHook, hook);
        QCOMPARE(shownCaption, caption);
        // The used width is measured again from the results, adding the gap only when the hook is
        // kept, and must not exceed the given width in any row.
        const int used = shownHook.isEmpty()
                             ? metrics.horizontalAdvance(shownCaption)
                             : metrics.horizontalAdvance(shownHook) + metrics.horizontalAdvance(QStringLiteral("  ")) +
                                   metrics.horizontalAdvance(shownCaption);
        QVERIFY(used <= width);
    }

    void overnightItemShowsInBothDays_data()
    {
        // view is 0 for the day view over two days, 1 for the week view and 2 for the month view.
        // texts lists the expected text of each of the overnight item's rectangles, in order.
        QTest::addColumn<int>("view");
        QTest::addColumn<QStringList>("texts");
        // In the day view, the second day's piece carries the continuation mark and the real start
        // time, while the first shows only the caption.
        QTest::newRow("day") << 0 << QStringList{"夜班", "◂ 22:00 夜班"};
        QTest::newRow("week") << 1 << QStringList{"22:00 夜班"};
        QTest::newRow("month") << 2 << QStringList{"22:00 夜班"};
    }

    void overnightItemShowsInBothDays()
    {
        QFETCH(int, view);
        QFETCH(QStringList, texts);
        // Runs from 22:00 to 2:00 the next day, four hours across midnight.
        const int night = FStorage->AddItem(Item("夜班", At(2026, 3, 10, 22), At(2026, 3, 11, 2)));
        // A one-hour item on the second day, which must take the line under the bar.
        const int morning = FStorage->AddItem(Item("早会", At(2026, 3, 11, 9), At(2026, 3, 11, 10)));
        if (view == 0)
        {
            // Two day columns, scrolled to the top so the second day's early piece is on screen.
            FScheduler->ShowDays(QDate(2026, 3, 10), QDate(2026, 3, 11));
            FScheduler->ScrollToTime(0);
        }
        else
            view == 1 ? FScheduler->ShowWeek(QDate(2026, 3, 10)) : FScheduler->ShowMonth(QDate(2026, 3, 10));
        const QList<QRect> rects = FScheduler->ItemRects(night);
        QCOMPARE(FScheduler->ItemTexts(night), texts);
        if (view == 0)
        {
            // From 22:00 in the first day's column, from midnight to 2:00 in the second's.
            QCOMPARE(rects.size(), 2);
            const QRect from = FScheduler->TimeRect(At(2026, 3, 10, 22));
            // Each piece starts one pixel below the top of its slot's rectangle.
            QCOMPARE(rects[0].top(), from.top() + 1);
            QVERIFY(rects[0].left() >= from.left() && rects[0].right() <= from.right());
            const QRect midnight = FScheduler->TimeRect(At(2026, 3, 11, 0));
            QCOMPARE(rects[1].top(), midnight.top() + 1);
            QVERIFY(rects[1].left() >= midnight.left() && rects[1].right() <= midnight.right());
            // The second piece ends inside the 1:30 slot, before the 2:00 slot begins, so the 2:00
            // finish is exclusive.
            QVERIFY(rects[1].bottom() < FScheduler->TimeRect(At(2026, 3, 11, 2)).top());
            QVERIFY(rects[1].bottom() > FScheduler->TimeRect(At(2026, 3, 11, 1, 30)).top());
            return;
        }
        QCOMPARE(rects.size(), 1);
        // One bar runs from the first day's box into the second day's box.
        QVERIFY(FScheduler->TimeRect(At(2026, 3, 10)).contains(rects.first().topLeft()));
        QVERIFY(FScheduler->TimeRect(At(2026, 3, 11)).contains(rects.first().topRight()));
        // The next day's own item takes the line under the bar; a click on the bar names the day
        // under the mouse.
        QCOMPARE(FScheduler->ItemTexts(morning), QStringList{"09:00 早会"});
        QVERIFY(!Intersect(rects, FScheduler->ItemRects(morning)));
        // A point on the bar's line but over the second day's box. The hit names the item and that
        // day, not the item's start day.
        const QPoint onSecondDay(FScheduler->TimeRect(At(2026, 3, 11)).center().x(), rects.first().center().y());
        QCOMPARE(FScheduler->HitTest(onSecondDay).ItemID, night);
        QCOMPARE(FScheduler->HitTest(onSecondDay).Date, QDate(2026, 3, 11));
    }

    // An item of several days is one bar to the end of its week, and one more in the next week
    // marked as going on; a whole-day item shows no time.
    void multiDayItemIsOneBarPerWeek()
    {
        // The month view starts weeks on Monday, so the trip from Thursday to the next Wednesday
        // crosses a week boundary after the Sunday.
        FScheduler->ShowMonth(QDate(2026, 3, 11));
        // From 9:00 Thursday to 18:00 the next Wednesday: four days in its first week and three in
        // the next.
        const int trip = FStorage->AddItem(Item("出差", At(2026, 3, 12, 9), At(2026, 3, 18, 18)));
        // A whole-day item whose midnight finish is three days after its start, so it covers three
        // days.
        const int holiday = FStorage->AddItem(Item("假期", At(2026, 3, 20), At(2026, 3, 23), true));
        const QList<QRect> rects = FScheduler->ItemRects(trip);
        QCOMPARE(rects.size(), 2);
        QVERIFY(FScheduler->TimeRect(At(2026, 3, 12)).contains(rects[0].topLeft()));
        QVERIFY(FScheduler->TimeRect(At(2026, 3, 15)).contains(rects[0].topRight()));
        QVERIFY(FScheduler->TimeRect(At(2026, 3, 16)).contains(rects[1].topLeft()));
        QVERIFY(FScheduler->TimeRect(At(2026, 3, 18)).contains(rects[1].topRight()));
        // Both bars show the start time, and the one continuing from the week before is marked.
        QCOMPARE(FScheduler->ItemTexts(trip), (QStringList{"09:00 出差", "◂ 09:00 出差"}));
        QCOMPARE(FScheduler->ItemRects(holiday).size(), 1);
        // The midnight finish is exclusive, so the bar ends in the box of the day before it.
        QVERIFY(FScheduler->TimeRect(At(2026, 3, 22)).contains(FScheduler->ItemRects(holiday).first().topRight()));
        // Whole-day items show only the caption, with no time.
        QCOMPARE(FScheduler->ItemTexts(holiday), QStringList{"假期"});
        // Both bars of the third week share its lines without overlapping.
        QVERIFY(!Intersect(rects, FScheduler->ItemRects(holiday)));
    }

    // Six weeks; a full day shows the "more" marker, which opens that day.
    void monthViewOverflow()
    {
        // With Monday first, the grid for this month starts on the Monday before the month's first
        // day and spans six weeks: 42 days, a daysTo of 41 from first to last.
        FScheduler->ShowMonth(QDate(2026, 3, 20));
        QCOMPARE(FScheduler->FirstVisibleDay(), QDate(2026, 2, 23));
        QCOMPARE(FScheduler->FirstVisibleDay().daysTo(FScheduler->LastVisibleDay()), 41);
        // Twenty items are added in one batch at 8:00, 8:01 and so on to 8:19, all ending at 9:00
        // on one day, more than a month cell holds.
        FStorage->BeginUpdate();
        QList<int> ids;
        for (int i = 0; i < 20; ++i)
            ids.append(FStorage->AddItem(Item(QString::number(i), At(2026, 3, 11, 8, i), At(2026, 3, 11, 9))));
        FStorage->EndUpdate();
        // The earliest item gets a rectangle, and the latest gets none because the cell is full.
        QVERIFY(!FScheduler->ItemRects(ids.first()).isEmpty());
        QVERIFY(FScheduler->ItemRects(ids.last()).isEmpty());
        const QRect cell = FScheduler->TimeRect(At(2026, 3, 11));
        // The marker sits in the cell's bottom right corner.
        const TSchedulerHitInfo hit = FScheduler->HitTest(cell.bottomRight() - QPoint(7, 5));
        QCOMPARE(hit.Kind, TSchedulerHitInfo::MoreMarker);
        QCOMPARE(hit.Date, QDate(2026, 3, 11));
        QSignalSpy viewChanged(FScheduler.get(), &TScheduler::ViewTypeChanged);
        // A click at the same point must switch to the day view of that day and emit
        // ViewTypeChanged exactly once.
        QTest::mouseClick(View(), Qt::LeftButton, {}, cell.bottomRight() - QPoint(7, 5));
        QCOMPARE(FScheduler->ViewType(), TSchedulerViewType::Day);
        QCOMPARE(FScheduler->FirstVisibleDay(), QDate(2026, 3, 11));
        QCOMPARE(viewChanged.count(), 1);
    }

    void keyboardNavigation_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("finish");
        QTest::addColumn<QDate>("firstVisible");
        // Times are day numbers, so one day is 1.0 and half an hour is 1/48; day is midnight of
        // the shown day.
        const double day = At(2026, 3, 11);
        const double half = 1.0 / 48;
        const double nineAm = At(2026, 3, 11, 9);
        // From a 9:00–9:30 selection, Down moves it to 9:30–10:00, and the first visible day
        // stays.
        QTest::newRow("day down") << 0 << int(Qt::Key_Down) << false << nineAm + half << nineAm + 2 * half
                                  << QDate(2026, 3, 11);
        // With Shift the start stays at 9:00 and the finish grows by one slot, to 10:00.
        QTest::newRow("day shift down") << 0 << int(Qt::Key_Down) << true << nineAm << nineAm + 2 * half
                                        << QDate(2026, 3, 11);
        // Right moves the selection by a whole day, to 9:00–9:30 the next day, and the one-day
        // view follows it.
        QTest::newRow("day right leaves the view")
            << 0 << int(Qt::Key_Right) << false << nineAm + 1 << nineAm + 1 + half << QDate(2026, 3, 12);
        // In the week view, a whole-day selection moves by one day, and the Monday-first week
        // still starts on the same Monday.
        QTest::newRow("week right") << 1 << int(Qt::Key_Right) << false << day + 1 << day + 2 << QDate(2026, 3, 9);
        // In the month view, Down moves seven days, and the grid, which starts in the month
        // before, stays put.
        QTest::newRow("month down a week")
            << 2 << int(Qt::Key_Down) << false << day + 7 << day + 8 << QDate(2026, 2, 23);
        // Shift+Right keeps the start and extends the finish by one day, to two days in all.
        QTest::newRow("month shift right") << 2 << int(Qt::Key_Right) << true << day << day + 2 << QDate(2026, 2, 23);
    }

    void keyboardNavigation()
    {
        QFETCH(int, view);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(double, start);
        QFETCH(double, finish);
        QFETCH(QDate, firstVisible);
        const QDate date(2026, 3, 11);
        // The day view selects a half hour; the week and month views select the whole day.
        if (view == 0)
        {
            FScheduler->ShowDay(date);
            FScheduler->SelectTime(At(2026, 3, 11, 9), At(2026, 3, 11, 9, 30));
        }
        else
        {
            view == 1 ? FScheduler->ShowWeek(date) : FScheduler->ShowMonth(date);
            FScheduler->SelectTime(At(2026, 3, 11), At(2026, 3, 12));
        }
        QTest::keyClick(View(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        // Compared with a tolerance because the expected values are sums of fractions of a day in
        // double.
        QVERIFY(qAbs(FScheduler->SelStart() - start) < 1e-6);
        QVERIFY(qAbs(FScheduler->SelFinish() - finish) < 1e-6);
        QCOMPARE(FScheduler->FirstVisibleDay(), firstVisible);
    }

    // Tab walks the items in time order; Enter opens, Delete asks, F2 edits in place.
    void keyboardItems()
    {
        // late is added before early, so Tab's order must come from the times, not from insertion.
        FScheduler->ShowWeek(QDate(2026, 3, 11));
        const int late = FStorage->AddItem(Item("late", At(2026, 3, 12, 15), At(2026, 3, 12, 16)));
        const int early = FStorage->AddItem(Item("early", At(2026, 3, 10, 8), At(2026, 3, 10, 9)));
        QSignalSpy open(FScheduler.get(), &TScheduler::ItemOpenRequested);
        QSignalSpy remove(FScheduler.get(), &TScheduler::DeleteRequested);
        // Delete with no item selected must emit nothing.
        QTest::keyClick(View(), Qt::Key_Delete);
        QCOMPARE(remove.count(), 0); // nothing selected
        // The first Tab selects the earliest item, and the next moves to the following one.
        QTest::keyClick(View(), Qt::Key_Tab);
        QCOMPARE(FScheduler->SelectedItemIDs(), QList<int>({early}));
        QTest::keyClick(View(), Qt::Key_Tab);
        QCOMPARE(FScheduler->SelectedItemIDs(), QList<int>({late}));
        QTest::keyClick(View(), Qt::Key_Return);
        QCOMPARE(open.count(), 1);
        // The signal's first argument is the opened item's ID.
        QCOMPARE(open.first().first().toInt(), late);
        QTest::keyClick(View(), Qt::Key_Delete);
        QCOMPARE(remove.count(), 1);
        // A removed item leaves the selection.
        FStorage->RemoveItem(late);
        QVERIFY(FScheduler->SelectedItemIDs().isEmpty());
    }

    void mouseSelectionAndDoubleClick()
    {
        // Three day columns, scrolled to 8:00 so the 10:00 to 14:00 slots are on screen.
        FScheduler->ShowDays(QDate(2026, 3, 11), QDate(2026, 3, 13));
        FScheduler->ScrollToTime(EncodeTime(8, 0, 0));
        const int a = FStorage->AddItem(Item("A", At(2026, 3, 12, 9), At(2026, 3, 12, 10)));
        QSignalSpy create(FScheduler.get(), &TScheduler::NewItemRequested);
        QSignalSpy open(FScheduler.get(), &TScheduler::ItemOpenRequested);
        const QPoint from = FScheduler->TimeRect(At(2026, 3, 11, 10)).center();
        const QPoint to = FScheduler->TimeRect(At(2026, 3, 11, 11)).center();
        QTest::mousePress(View(), Qt::LeftButton, {}, from);
        // A move event built by hand with the left button reported as held, so the view sees a
        // drag between press and release.
        QMouseEvent move(QEvent::MouseMove, to, View()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(View(), &move);
        QTest::mouseRelease(View(), Qt::LeftButton, {}, to);
        // A drag from the 10:00 slot to the 11:00 slot covers both end slots. The finish is the
        // end of the slot under the mouse, 11:30, hence the tolerance.
        QCOMPARE(FScheduler->SelStart(), At(2026, 3, 11, 10));
        QVERIFY(qAbs(FScheduler->SelFinish() - At(2026, 3, 11, 11, 30)) < 1e-6);
        // A double-click on an empty slot must request a new item and move the selection to that
        // slot.
        QTest::mouseDClick(View(), Qt::LeftButton, {}, FScheduler->TimeRect(At(2026, 3, 13, 14)).center());
        QCOMPARE(create.count(), 1);
        QCOMPARE(FScheduler->SelStart(), At(2026, 3, 13, 14));
        // A double-click on an item must request it to be opened and must select it.
        QTest::mouseDClick(View(), Qt::LeftButton, {}, FScheduler->ItemRects(a).first().center());
        QCOMPARE(open.count(), 1);
        QCOMPARE(FScheduler->SelectedItemIDs(), QList<int>({a}));
    }

    void inplaceEditing()
    {
        FScheduler->ShowDay(QDate(2026, 3, 11));
        FScheduler->ScrollToTime(EncodeTime(8, 0, 0));
        const int locked = FStorage->AddItem(Item("locked", At(2026, 3, 11, 9), At(2026, 3, 11, 10)));
        const int open = FStorage->AddItem(Item("old", At(2026, 3, 11, 11), At(2026, 3, 11, 12)));
        // The veto returns true to allow editing, so only the item named locked is refused.
        FScheduler->SetInplaceEditVeto([locked](const TSchedulerItem &AItem) { return AItem.ID != locked; });
        QSignalSpy edited(FScheduler.get(), &TScheduler::InplaceEdited);
        // StartInplaceEdit reports false when the veto refuses.
        QVERIFY(!FScheduler->StartInplaceEdit(locked));
        FScheduler->SelectItem(open);
        // F2 edits the selected item in place, and InplaceEditor returns the editor while it is
        // open.
        QTest::keyClick(View(), Qt::Key_F2);
        QVERIFY(FScheduler->InplaceEditor());
        QTest::keyClicks(FScheduler->InplaceEditor(), "new");
        // Escape discards the typed text: the caption stays and InplaceEdited is not emitted.
        QTest::keyClick(FScheduler->InplaceEditor(), Qt::Key_Escape);
        QCOMPARE(FStorage->FindItem(open)->Caption, QString("old"));
        QCOMPARE(edited.count(), 0);
        QVERIFY(FScheduler->StartInplaceEdit(open));
        QTest::keyClicks(FScheduler->InplaceEditor(), "new");
        // Return writes the text into the storage and emits InplaceEdited once, with the previous
        // caption as its second argument.
        QTest::keyClick(FScheduler->InplaceEditor(), Qt::Key_Return);
        QCOMPARE(FStorage->FindItem(open)->Caption, QString("new"));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.first().at(1).toString(), QString("old"));
    }

    // Day headers ask for the month prefix and festival; month cells for festival and month name.
    void dateTextHook()
    {
        QList<QList<bool>> flags;
        QList<QDate> dates;
        // Each call's three flags and date are recorded, and a text is written so painting has
        // something to draw.
        SetSchedulerDateTextHook([&](bool APrefix, bool AFestival, bool AMonthName, QString &AText, TDateTime ADate) {
            flags.append({APrefix, AFestival, AMonthName});
            dates.append(DateTimeToQDate(ADate));
            AText = QStringLiteral("初%1").arg(DateTimeToQDate(ADate).day());
        });
        FScheduler->ShowDay(QDate(2026, 3, 11));
        // repaint() paints at once, so every hook call for this view has happened before the
        // count.
        FScheduler->ViewArea()->repaint();
        // One call, for the single day header of the day view.
        QCOMPARE(flags.size(), 1);
        QCOMPARE(flags.first(), QList<bool>({true, true, false}));
        flags.clear();
        dates.clear();
        FScheduler->ShowMonth(QDate(2026, 3, 11));
        FScheduler->ViewArea()->repaint();
        // 42 calls, one per cell of the six-week grid, the first for the grid's first day.
        QCOMPARE(flags.size(), 42);
        QCOMPARE(flags.first(), QList<bool>({false, true, true}));
        QCOMPARE(dates.first(), QDate(2026, 2, 23));
        // Without a hook the text is cleared.
        SetSchedulerDateTextHook({});
        QString text = QStringLiteral("stale");
        // With no hook set, GetSchedulerDateText overwrites the given text with an empty string
        // instead of leaving it.
        GetSchedulerDateText(true, true, true, text, At(2026, 3, 11));
        QVERIFY(text.isEmpty());
    }

    // The navigator: a day click keeps the view kind, a drag over days shows those days, the week
    // margin shows the week.
    void navigatorPicks()
    {
        TDateNavigator *navigator = FScheduler->DateNavigator();
        QSignalSpy range(FScheduler.get(), &TScheduler::VisibleRangeChanged);
        FScheduler->ShowWeek(QDate(2026, 3, 11));
        // The spy is cleared after ShowWeek so that only the navigator's change is counted.
        range.clear();
        // A click on a day two weeks later keeps the week view and moves it to that week's Monday.
        // It emits VisibleRangeChanged once and selects from that day's midnight.
        QTest::mouseClick(navigator, Qt::LeftButton, {}, navigator->DayRect(QDate(2026, 3, 25)).center());
        QCOMPARE(FScheduler->ViewType(), TSchedulerViewType::Week);
        QCOMPARE(FScheduler->FirstVisibleDay(), QDate(2026, 3, 23));
        QCOMPARE(range.count(), 1);
        QCOMPARE(FScheduler->SelStart(), At(2026, 3, 25));

        const QPoint from = navigator->DayRect(QDate(2026, 3, 4)).center();
        const QPoint to = navigator->DayRect(QDate(2026, 3, 6)).center();
        // Press, a hand-built move with the left button held, and release form a drag across three
        // navigator days.
        QTest::mousePress(navigator, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, navigator->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(navigator, &move);
        QTest::mouseRelease(navigator, Qt::LeftButton, {}, to);
        // A drag over days becomes a day view showing exactly those days, although the view was a
        // week before.
        QCOMPARE(FScheduler->ViewType(), TSchedulerViewType::Day);
        QCOMPARE(FScheduler->FirstVisibleDay(), QDate(2026, 3, 4));
        QCOMPARE(FScheduler->LastVisibleDay(), QDate(2026, 3, 6));

        const QRect day = navigator->DayRect(QDate(2026, 3, 18));
        // x = 2 lies left of the day cells, in the week margin, on the chosen day's row. The click
        // shows the week holding that day, from its Monday.
        QTest::mouseClick(navigator, Qt::LeftButton, {}, QPoint(2, day.center().y()));
        QCOMPARE(FScheduler->ViewType(), TSchedulerViewType::Week);
        QCOMPARE(FScheduler->FirstVisibleDay(), QDate(2026, 3, 16));
    }
};

// The .moc include after this line is needed because a Q_OBJECT class is declared in this source
// file.
KQ_TEST_MAIN(TestScheduler)
#include "tst_Scheduler.moc"
