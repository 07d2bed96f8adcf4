/*
 * Drives a shown TCalendarForm on a fresh temporary data file, with a mock clock fixed at 09:10 on
 * Wednesday 11 March 2026. It checks new records made from a scheduler selection, deletion through
 * the occurrence question, in-place caption edits, the caption strip, the week-and-day and
 * second-calendar texts, the task pane and the go-to-date dialog. Each test gets a new 1100x700
 * page from init and loses it in cleanup, which also clears the event tables and turns the second
 * calendar off. Dialog answers come from static hooks that the tests set and clear. T_Task is not
 * touched by cleanup, so each task test deletes its own rows.
 */
#include "KqTest.h"

#include "calendar-ui/CalendarUiRegistration.h"
#include "calendar-ui/calendar/CalendarFrm.h"
#include "calendar-ui/calendar/CalendarGotoDateFrm.h"
#include "foundation/app/kqCommandGuard.h"
#include <QLineEdit>
#include "calendar-ui/calendar/QueryEditEventKindFrm.h"
#include "calendar-ui/calendar/QvCalendarUtils.h"
#include "calendar-ui/calendar/QvCxSchedulerDrawExtender.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/core/kqUtils.h"
#include "model/calendars/CalendarMgr.h"
#include "model/calendars/LunarCalendar.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/events/Event.h"
#include "model/events/Task.h"
#include "model/options/Options.h"
#include "model/options/FileOptions.h"
#include "calendar-ui/calendar/CalendarTaskPaneFram.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "model/recurrence/RecurrenceInfo.h"
#include "platform/scheduler/Scheduler.h"
#include "platform/system/Clock.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/mainwindow/ShellRegistration.h"

#include "foundation/ui/KqPanel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include "foundation/ui/kqDateEdit.h"
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include "platform/widgets/GridView.h"

// The calendar page on a data file: new records from the selection, opening and deleting events
// and occurrences through scripted answers, the caption strip's labels and the second calendar's
// text in the views.
namespace
{
TDateTime At(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0)
{
    // TDateTime is a day number plus a fraction of a day, so At(2026, 3, 12, 9, 30) is the 12
    // March day number plus 9.5/24, about 0.396.
    return EncodeDate(AYear, AMonth, ADay) + EncodeTime(AHour, AMinute, 0);
}

TDomainPtr<Qv::TEvent> WeeklySeries(const QString &AContent)
{
    // MinInt with true is how these tests make a record that is not yet stored; Save then gives it
    // the ID that later lookups use.
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
    event->SetContent(AContent);
    event->SetStartTime(At(2026, 3, 2, 10));
    event->SetEndTime(At(2026, 3, 2, 11));
    TEventTaskRecurrence *recurrence = event->GetRecurrenceInfo();
    recurrence->SetPattern(rpWeekly);
    // The tests find occurrences of this series at 10:00 on 9, 16 and 23 March, one week apart,
    // counted from the 2 March range start.
    recurrence->SetWeekdays(1 << 1);
    recurrence->SetFrequency(1);
    recurrence->SetRangeType(rrtNoEnd);
    recurrence->SetRangeStartDate(EncodeDate(2026, 3, 2));
    event->Save();
    return event;
}

int SingleEvent(const QString &AContent, TDateTime AStart)
{
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
    event->SetContent(AContent);
    event->SetStartTime(AStart);
    // 1.0 / 24 of a day is one hour, so every single event here runs from AStart to an hour later.
    event->SetEndTime(AStart + 1.0 / 24);
    event->Save();
    return event->GetID();
}

// What the options dialog does when the user picks a second calendar.
void SetSpareCalendar(bool ALunar)
{
    // The notification after the option change is what a shown page reacts to; rangeLabels checks
    // the spare label straight after this call.
    TOptions::GetInstance()->SetSpareCalendarGUID(ALunar ? TLunarCalendar::ClassInfo().GUID : QUuid());
    TOptionsNotificationMgr::GetInstance()->NotifyOptionsChanged(ocbCalendar);
}
} // namespace

class TestCalendarFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TMockClock> FClock;
    // Made for each test by init and destroyed in cleanup; taskPaneOfTheDaysShownFromTheStart and
    // taskPaneLookAndLayout also replace it partway through.
    std::unique_ptr<TCalendarForm> FPage;

    // The scheduler items of an event, by their scheduled time (or start for a single event).
    QList<int> ItemsOf(int AEventID)
    {
        // Collects every item of the event, so a series yields one ID per loaded occurrence and a
        // single event yields one.
        QList<int> ids;
        for (const TSchedulerItem *item : FPage->Storage()->GetSchedulerStorage()->Items())
            if (FPage->Storage()->GetEventID(*item) == AEventID)
                ids.append(item->ID);
        return ids;
    }

    int ItemAt(int AEventID, TDateTime AStart)
    {
        for (const TSchedulerItem *item : FPage->Storage()->GetSchedulerStorage()->Items())
            if (FPage->Storage()->GetEventID(*item) == AEventID && qAbs(item->Start - AStart) < 1e-6)
                return item->ID;
        // 0 means no item of that event starts there; callers test the result as a bool.
        return 0;
    }

private slots:
    void initTestCase()
    {
        // Every expectation below that depends on "now" rests on this fixed time: the 09:30
        // half-hour start, overdue tasks, today's selection and the first visible day.
        FClock = std::make_unique<TMockClock>(QDateTime(QDate(2026, 3, 11), QTime(9, 10)));
        KqTest::RegisterProgramUnits();
        // The program folder is set before the data file is made; cleanupTestCase clears it again.
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        // Weeks from Monday, so the week of 2026-03-11 is 9 to 15 March.
        TOptions::GetInstance()->SetFirstDayOfWeek(1);
        // A new temporary data file, so the run starts with no records and
        // newFileHoldsTheTaskPaneLayout sees a new file's options.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        SetSpareCalendar(false);
    }

    void cleanupTestCase()
    {
        // The answer hook is static and outlives any test, so it is reset before the data file
        // closes.
        TQueryEventOccurrenceForm::SetAnswerHook({});
        TQvDBFileBase::GetInstance()->Close();
        TAppInfo::SetAppFolder(QString());
        FClock.reset();
    }

    void init()
    {
        FPage = std::make_unique<TCalendarForm>();
        FPage->resize(1100, 700);
        FPage->show();
        // Waiting for exposure makes sure the page is laid out before tests read geometry such as
        // label positions and column widths.
        QVERIFY(QTest::qWaitForWindowExposed(FPage.get()));
    }

    void cleanup()
    {
        // The page is destroyed first, so neither the option change nor the row deletes that
        // follow reach a live page.
        FPage.reset();
        SetSpareCalendar(false);
        // Only the event tables are cleared here; tests that add tasks delete T_Task rows
        // themselves.
        for (const char *table : {"T_EventItem", "T_DeletedEventItem", "T_Event"})
            TQvDataGateway::GetConnection()->ExecSQL(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }

    // A new data file holds the task pane's designed layout from the start: both shown columns in
    // their order and widths, the painters' fields hidden.
    void newFileHoldsTheTaskPaneLayout()
    {
        const QString text = TFileOptions::GetInstance()->GetCalendarTaskPaneGridViewSettingText();
        // A new file must hold exactly the pane's default setting text, not merely a text with the
        // same columns.
        QCOMPARE(text, TCalendarTaskPaneFrame::GetDefaultGridViewSettingText());
        const TGridViewSetting setting(QString(), text);
        int index = -1;
        // FindColumnInfoAndIndex also writes the column's position into index; the completed flag
        // must come first, at 36 pixels and visible.
        TGridColumnInfo *completed = setting.FindColumnInfoAndIndex(QStringLiteral("C_CompletedFlag"), index);
        QVERIFY(completed);
        QCOMPARE(index, 0);
        QCOMPARE(completed->Width(), 36);
        QVERIFY(completed->Visible());
        QVERIFY(setting.FindColumnInfoAndIndex(QStringLiteral("C_Content"), index));
        QCOMPARE(index, 1);
        // C_State is in the setting but hidden, so it can be used without showing as a column.
        TGridColumnInfo *state = setting.FindColumnInfo(QStringLiteral("C_State"));
        QVERIFY(state);
        QVERIFY(!state->Visible());
    }

    void newEventFromSelection_data()
    {
        // view is cast to TCalendarViewKind and kind to TCalendarForm::TNewEventKind; the row
        // names show 0 as day, 1 as week and 2 as month view, and kind 1 as whole day.
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("selStart");
        QTest::addColumn<double>("selFinish");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<bool>("wholeDay");
        // Now is 09:10, so the next half hour is 09:30.
        QTest::newRow("week, one day: half an hour at the next half hour")
            << 1 << 0 << At(2026, 3, 12) << At(2026, 3, 13) << At(2026, 3, 12, 9, 30) << At(2026, 3, 12, 10) << false;
        // A selection from 12 to 15 March spans three days, so the event becomes whole-day from 12
        // March 00:00 to 15 March 00:00 instead of the half-hour default.
        QTest::newRow("week, three days: whole days to the day after the last")
            << 1 << 0 << At(2026, 3, 12) << At(2026, 3, 15) << At(2026, 3, 12) << At(2026, 3, 15) << true;
        QTest::newRow("day view: the selected time") << 0 << 0 << At(2026, 3, 12, 14) << At(2026, 3, 12, 15, 30)
                                                     << At(2026, 3, 12, 14) << At(2026, 3, 12, 15, 30) << false;
        // In the day view a whole-day kind ignores the 14:00 to 14:30 selection and covers 12
        // March from midnight to midnight.
        QTest::newRow("day view, whole day: covers the selected day")
            << 0 << 1 << At(2026, 3, 12, 14) << At(2026, 3, 12, 14, 30) << At(2026, 3, 12) << At(2026, 3, 13) << true;
        QTest::newRow("month, whole day of one day")
            << 2 << 1 << At(2026, 3, 12) << At(2026, 3, 13) << At(2026, 3, 12) << At(2026, 3, 13) << true;
    }

    void newEventFromSelection()
    {
        QFETCH(int, view);
        QFETCH(int, kind);
        QFETCH(double, selStart);
        QFETCH(double, selFinish);
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(bool, wholeDay);
        // The order is that of the page in use: show the date, select a span, choose the kind, and
        // only then let InitNewEvent read all three.
        FPage->ShowDate(TCalendarViewKind(view), EncodeDate(2026, 3, 12));
        FPage->Scheduler()->SelectTime(selStart, selFinish);
        FPage->SetNewEventKind(TCalendarForm::TNewEventKind(kind));
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        FPage->InitNewEvent(event.get());
        // Times are compared as QDateTime so a failure prints readable dates and not day
        // fractions.
        QCOMPARE(DateTimeToQDateTime(event->GetStartTime()), DateTimeToQDateTime(start));
        QCOMPARE(DateTimeToQDateTime(event->GetEndTime()), DateTimeToQDateTime(end));
        QCOMPARE(event->GetWholeDayFlag(), wholeDay);
        if (wholeDay)
            QCOMPARE(event->GetRemindBeforeMinutes(), qint64(1440));
    }

    void newRecurringEventAndTask()
    {
        FPage->ShowDate(TCalendarViewKind::cvkDay, EncodeDate(2026, 3, 12));
        FPage->Scheduler()->SelectTime(At(2026, 3, 12, 14), At(2026, 3, 12, 15));
        FPage->SetNewEventKind(TCalendarForm::nekRecurring);
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        FPage->InitNewEvent(event.get());
        QVERIFY(event->IsRecurring());
        // The duration is in minutes: a selection from 14:00 to 15:00 gives 60.
        QCOMPARE(event->GetRecurrenceInfo()->GetDuration(), qint64(60));
        QCOMPARE(DateTimeToQDateTime(event->GetStartTime()), DateTimeToQDateTime(At(2026, 3, 12, 14)));

        FPage->ShowDate(TCalendarViewKind::cvkWeek, EncodeDate(2026, 3, 12));
        FPage->Scheduler()->SelectTime(At(2026, 3, 12), At(2026, 3, 13));
        TDomainPtr<TTask> task = TTask::Create(MinInt, true);
        FPage->InitNewTask(task.get());
        // A whole-day selection gives a task that starts and ends at 12 March 00:00, unlike an
        // event, which would run to the 13th.
        QCOMPARE(task->GetStartTime(), At(2026, 3, 12));
        QCOMPARE(task->GetEndTime(), At(2026, 3, 12));
        // An initialiser given the wrong kind of record fails loudly.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FPage->InitNewEvent(task.get()));
    }

    // Each selected occurrence of a series is one question; "this occurrence" for both removes
    // both, a single event goes without a question.
    void deleteAsksForEachSelectedOccurrence()
    {
        // The month view of March from a Monday-first week shows 23 February to 5 April, which
        // holds the 9 and 16 March occurrences.
        TDomainPtr<Qv::TEvent> series = WeeklySeries(QStringLiteral("周一例会"));
        const int single = SingleEvent(QStringLiteral("看牙"), At(2026, 3, 10, 15));
        FPage->ShowDate(TCalendarViewKind::cvkMonth, EncodeDate(2026, 3, 11));
        const int first = ItemAt(series->GetID(), At(2026, 3, 9, 10));
        const int second = ItemAt(series->GetID(), At(2026, 3, 16, 10));
        QVERIFY(first && second);
        int asked = 0;
        // QVERIFY and QCOMPARE contain a bare return for failures, which cannot compile in a
        // lambda returning int; wrapping each in a void lambda keeps the checks while the hook
        // still answers 1, the this-occurrence answer.
        TQueryEventOccurrenceForm::SetAnswerHook([&](bool ADelete, const QString &AName) {
            ++asked;
            [&] { QVERIFY(ADelete); }();
            [&] { QCOMPARE(AName, QStringLiteral("周一例会")); }();
            return 1;
        });
        FPage->Scheduler()->SelectItem(first);
        // Passing true adds to the selection, leaving three items selected: two occurrences of the
        // series and the single event.
        FPage->Scheduler()->SelectItem(second, true);
        FPage->Scheduler()->SelectItem(ItemsOf(single).first(), true);
        FPage->actEventDelete->trigger();
        // One question per selected occurrence; the single event is removed without one.
        QCOMPARE(asked, 2);
        QVERIFY(ItemsOf(single).isEmpty());
        QVERIFY(!ItemAt(series->GetID(), At(2026, 3, 9, 10)));
        QVERIFY(!ItemAt(series->GetID(), At(2026, 3, 16, 10)));
        // 23 March remains, so only the two chosen occurrences went and not the series.
        QVERIFY(ItemAt(series->GetID(), At(2026, 3, 23, 10)));
        // A fresh object for the stored ID makes the checks read what the delete wrote, not the
        // series object made earlier.
        TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(series->GetID(), false);
        QVERIFY(!stored->GetDeletedFlag());
        QVERIFY(stored->IsOccurrenceDeleted(At(2026, 3, 9, 10)));
        QVERIFY(stored->IsOccurrenceDeleted(At(2026, 3, 16, 10)));
        // The delete must leave the storage's update lock balanced; while it is held, changes
        // arriving by notification are ignored, as the storage test's locked delete shows.
        QCOMPARE(FPage->Storage()->LockCount(), 0);
    }

    // Cancel skips only that series; "the series" sends the other to the recycle bin once, even
    // with two of its occurrences selected.
    void cancelSkipsOnlyThatEventAndSeriesGoesOnce()
    {
        TDomainPtr<Qv::TEvent> kept = WeeklySeries(QStringLiteral("保留"));
        TDomainPtr<Qv::TEvent> gone = WeeklySeries(QStringLiteral("删除"));
        FPage->ShowDate(TCalendarViewKind::cvkMonth, EncodeDate(2026, 3, 11));
        TQueryEventOccurrenceForm::SetAnswerHook(
            [](bool, const QString &AName) { return AName == QStringLiteral("保留") ? 0 : 2; });
        FPage->Scheduler()->SelectItem(ItemAt(kept->GetID(), At(2026, 3, 9, 10)));
        FPage->Scheduler()->SelectItem(ItemAt(gone->GetID(), At(2026, 3, 9, 10)), true);
        // The second series is selected on both 9 and 16 March, so the test sees how two of its
        // occurrences are handled.
        FPage->Scheduler()->SelectItem(ItemAt(gone->GetID(), At(2026, 3, 16, 10)), true);
        FPage->DeleteSelection();
        // With the series answer every item of that event leaves the storage, not just the two
        // selected.
        QVERIFY(ItemsOf(gone->GetID()).isEmpty());
        QVERIFY(ItemAt(kept->GetID(), At(2026, 3, 9, 10)));
        TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(gone->GetID(), false);
        QVERIFY(stored->GetDeletedFlag()); // in the recycle bin, not deleted for good
        QVERIFY(!Qv::TEvent::Create(kept->GetID(), false)->GetDeletedFlag());
    }

    // This occurrence of a changed occurrence brings back the plain one at its scheduled time.
    void deleteChangedOccurrenceRestoresIt()
    {
        TDomainPtr<Qv::TEvent> series = WeeklySeries(QStringLiteral("例会"));
        // Only the text changes, so the changed occurrence keeps its 16 March 10:00 start and can
        // be found by it.
        series->GetOrCreateSpecialItem(At(2026, 3, 16, 10))->SetContent(QStringLiteral("改期"));
        series->Save();
        FPage->ShowDate(TCalendarViewKind::cvkWeek, EncodeDate(2026, 3, 16));
        const int changed = ItemAt(series->GetID(), At(2026, 3, 16, 10));
        QCOMPARE(FPage->Storage()->GetSchedulerStorage()->FindItem(changed)->Caption, QStringLiteral("改期"));
        // 1 is the this-occurrence answer.
        TQueryEventOccurrenceForm::SetAnswerHook([](bool, const QString &) { return 1; });
        FPage->Scheduler()->SelectItem(changed);
        FPage->DeleteSelection();
        // The item is looked up again after the delete instead of reusing changed, so the check
        // does not depend on whether the item kept its ID.
        const int plain = ItemAt(series->GetID(), At(2026, 3, 16, 10));
        QVERIFY(plain);
        QCOMPARE(FPage->Storage()->GetSchedulerStorage()->FindItem(plain)->Caption, QStringLiteral("例会"));
        // Restoring the plain occurrence must not mark it deleted in the series.
        QVERIFY(!Qv::TEvent::Create(series->GetID(), false)->IsOccurrenceDeleted(At(2026, 3, 16, 10)));
    }

    // A caption typed into the view that cannot be stored (here a save the file refuses) shows the
    // message and brings the old text back; a good one is saved once.
    void inplaceCaptionFailureRestores()
    {
        const int id = SingleEvent(QStringLiteral("原来"), At(2026, 3, 11, 14));
        FPage->ShowDate(TCalendarViewKind::cvkWeek, EncodeDate(2026, 3, 11));
        const int item = ItemsOf(id).first();
        // A temporary trigger aborts every UPDATE on T_Event, so saving the typed caption fails
        // inside the data file itself.
        TQvDataGateway::GetConnection()->ExecSQL(QStringLiteral(
            "CREATE TEMP TRIGGER refuse_event BEFORE UPDATE ON T_Event BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QString error;
        // The hook captures the message the command guard reports when the save fails.
        TCommandGuard::SetErrorHook([&](const QString &AText) { error = AText; });
        QVERIFY(FPage->Scheduler()->StartInplaceEdit(item));
        FPage->Scheduler()->InplaceEditor()->setText(QStringLiteral("不会保存"));
        // Return commits the in-place edit, which starts the save.
        QTest::keyClick(FPage->Scheduler()->InplaceEditor(), Qt::Key_Return);
        // Hook and trigger are removed before any check, since a failing QVERIFY returns at once
        // and would leave them in place for the second edit and later tests.
        TCommandGuard::SetErrorHook({});
        TQvDataGateway::GetConnection()->ExecSQL(QStringLiteral("DROP TRIGGER refuse_event"));
        QVERIFY(!error.isEmpty());
        QCOMPARE(FPage->Storage()->GetSchedulerStorage()->FindItem(item)->Caption, QStringLiteral("原来"));
        QCOMPARE(Qv::TEvent::Create(id, false)->GetContent(), QStringLiteral("原来"));
        // The update lock is released on the failure path too.
        QCOMPARE(FPage->Storage()->LockCount(), 0);

        QVERIFY(FPage->Scheduler()->StartInplaceEdit(item));
        FPage->Scheduler()->InplaceEditor()->setText(QStringLiteral("新的"));
        QTest::keyClick(FPage->Scheduler()->InplaceEditor(), Qt::Key_Return);
        QCOMPARE(Qv::TEvent::Create(id, false)->GetContent(), QStringLiteral("新的"));
        // A good save updates the existing item: the event still has exactly one item.
        QCOMPARE(ItemsOf(id).size(), 1);
    }

    void rangeLabels()
    {
        FPage->ShowDate(TCalendarViewKind::cvkWeek, EncodeDate(2026, 3, 11));
        // " 至 " joins the first and last days of the shown range.
        QVERIFY(FPage->lblDateRange->text().contains(QStringLiteral(" 至 ")));
        QVERIFY(FPage->lblSpareDateRange->isHidden());
        // Alone, the Gregorian label sits in the middle of the strip.
        const int middle = FPage->lblDateRange->geometry().center().y();
        // Alone, the label's centre must be within 2 pixels of the strip's vertical middle.
        QVERIFY(qAbs(middle - FPage->pnlCaption->height() / 2) <= 2);
        QVERIFY(!FPage->lblDateCaption->text().contains(QStringLiteral("农历")));

        SetSpareCalendar(true);
        QVERIFY(!FPage->lblSpareDateRange->isHidden());
        QVERIFY(FPage->lblSpareDateRange->text().startsWith(QStringLiteral("农历")));
        QVERIFY(FPage->lblSpareDateRange->text().contains(QStringLiteral(" 至 ")));
        // Once the second label shows, the Gregorian range moves up to the caption label's line to
        // make room.
        QCOMPARE(FPage->lblDateRange->y(), FPage->lblDateCaption->y());
        QVERIFY(FPage->lblDateCaption->text().contains(QStringLiteral("农历")));
        // One day shows one date, no range.
        FPage->ShowDate(TCalendarViewKind::cvkDay, EncodeDate(2026, 3, 11));
        QVERIFY(!FPage->lblDateRange->text().contains(QStringLiteral(" 至 ")));
        // The day view shows the same week-and-day text that weekAndDayText checks directly.
        QCOMPARE(FPage->lblWeekAndDay->text(), TQvCalendarUtils::GetWeekAndDayText(EncodeDate(2026, 3, 11)));
    }

    // The week of the year follows the first day of week and the first-week rule of the options;
    // the day of the year counts 1 January as day 1.
    void weekAndDayText_data()
    {
        // firstDay and rule go straight into the options; initTestCase uses 1 for weeks from
        // Monday, the rows use 7 for weeks from Sunday, and rules 0 to 3 are the locale's rule,
        // the week of 1 January, the first full week and the first four-day week.
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 January, week of 1 January") << 7 << 1 << QDate(2026, 1, 1) << QStringLiteral("第1周 第1天");
        QTest::newRow("1 January, the locale's rule") << 7 << 0 << QDate(2026, 1, 1) << QStringLiteral("第1周 第1天");
        // 1 January 2023 is a Sunday: with weeks from Monday it ends a week that begins in 2022.
        QTest::newRow("Sunday 1 January, week of 1 January")
            << 1 << 1 << QDate(2023, 1, 1) << QStringLiteral("第1周 第1天");
        // From Monday, the week of 26 December 2022 to 1 January 2023 has only one day of 2023, so
        // the full-week and four-day rules leave it in 2022 as week 52, while the day of the year
        // is still 1.
        QTest::newRow("Sunday 1 January, first full week")
            << 1 << 2 << QDate(2023, 1, 1) << QStringLiteral("第52周 第1天");
        QTest::newRow("Sunday 1 January, first four-day week")
            << 1 << 3 << QDate(2023, 1, 1) << QStringLiteral("第52周 第1天");
        QTest::newRow("Sunday 1 January, weeks from Sunday")
            << 7 << 2 << QDate(2023, 1, 1) << QStringLiteral("第1周 第1天");
        // 31 December 2024 (a Tuesday) is day 366.
        QTest::newRow("leap year's end, week of 1 January")
            << 1 << 1 << QDate(2024, 12, 31) << QStringLiteral("第1周 第366天");
        // The week from Monday 30 December 2024 has five days in 2025: the 1-January and four-day
        // rules make it week 1, the full-week rule keeps it as 2024's week 53.
        QTest::newRow("leap year's end, first full week")
            << 1 << 2 << QDate(2024, 12, 31) << QStringLiteral("第53周 第366天");
        QTest::newRow("leap year's end, first four-day week")
            << 1 << 3 << QDate(2024, 12, 31) << QStringLiteral("第1周 第366天");
        QTest::newRow("leap year's end, weeks from Sunday")
            << 7 << 1 << QDate(2024, 12, 31) << QStringLiteral("第1周 第366天");
    }
    void weekAndDayText()
    {
        QFETCH(int, firstDay);
        QFETCH(int, rule);
        QFETCH(QDate, date);
        QFETCH(QString, text);
        TOptions *options = TOptions::GetInstance();
        // Restores the first day and rule the other tests run with, also when the comparison
        // fails.
        const auto restore = qScopeGuard([options] {
            options->SetFirstDayOfWeek(1);
            options->SetFirstWeekOfYear(0);
        });
        options->SetFirstDayOfWeek(firstDay);
        options->SetFirstWeekOfYear(rule);
        // The time of day does not count.
        QCOMPARE(TQvCalendarUtils::GetWeekAndDayText(QDateToDateTime(date) + 0.75), text);
    }

    void secondCalendarText_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("cell");
        // The lunar calendar's festivals are the solar terms; its new year is the first day of 正月.
        QTest::newRow("lunar new year") << QDate(2026, 2, 17) << QStringLiteral("正月初一") << QStringLiteral("正月");
        QTest::newRow("first day of a lunar month")
            << QDate(2026, 3, 19) << QStringLiteral("二月初一") << QStringLiteral("二月");
        QTest::newRow("solar term") << QDate(2026, 3, 5) << QStringLiteral("惊蛰") << QStringLiteral("惊蛰");
        QTest::newRow("plain day") << QDate(2026, 3, 21) << QStringLiteral("二月初三") << QStringLiteral("初三");
    }

    void secondCalendarText()
    {
        QFETCH(QDate, date);
        QFETCH(QString, header);
        QFETCH(QString, cell);
        // Starting non-empty proves the function clears the text when there is no second calendar.
        QString text = QStringLiteral("stale");
        SpareCalendarDateText(true, true, false, text, QDateToDateTime(date));
        QVERIFY(text.isEmpty()); // no second calendar configured
        SetSpareCalendar(true);
        // The first flag pattern asks for the header text, as the data column names it.
        SpareCalendarDateText(true, true, false, text, QDateToDateTime(date));
        QCOMPARE(text, header);
        // This flag pattern asks for the shorter cell text, as the data column names it.
        SpareCalendarDateText(false, true, true, text, QDateToDateTime(date));
        QCOMPARE(text, cell);
        // Outside the lunar calendar's range the text is empty.
        SpareCalendarDateText(false, true, true, text, EncodeDate(1800, 1, 1));
        QVERIFY(text.isEmpty());
    }

    void taskPaneFilters_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("noEndTime");
        QTest::addColumn<QStringList>("tasks");
        // kind is cast to TCalendarTaskPaneViewKind; the row names show 0 as all, 1 as today, 2 as
        // the selected days, 4 as overdue and 5 as completed in the selected days.
        QTest::newRow("today") << 1 << false << QStringList{"今天", "昨天"};
        QTest::newRow("today, with tasks without a due date") << 1 << true << QStringList{"今天", "无期限", "昨天"};
        QTest::newRow("all, without tasks without a due date")
            << 0 << false << QStringList{"今天", "已完成", "昨天", "周日"};
        // Only 昨天 is undone and was due before now; 今天 is due at 18:00, after the 09:10 clock, and
        // 已完成 is done.
        QTest::newRow("overdue") << 4 << false << QStringList{"昨天"};
        QTest::newRow("completed in the selected days") << 5 << false << QStringList{"已完成"};
        // The shown week is 9 to 15 March, so every task due in it counts, done or not, and the
        // task without a due date is left out.
        QTest::newRow("the selected days") << 2 << false << QStringList{"今天", "昨天", "周日", "已完成"};
    }

    void taskPaneFilters()
    {
        QFETCH(int, kind);
        QFETCH(bool, noEndTime);
        QFETCH(QStringList, tasks);
        const auto task = [](const QString &AContent, TDateTime AEnd, bool ADone) {
            TDomainPtr<TTask> item = TTask::Create(MinInt, true);
            item->SetContent(AContent);
            item->SetStartTime(TDateUtils::DateOf(AEnd));
            // When AEnd is 0 the end time is set null, which is the task the rows call 无期限; its
            // start is then DateOf(0).
            if (AEnd == 0)
                item->SetEndTimeIsNull(true);
            else
                item->SetEndTime(AEnd);
            if (ADone)
                item->SetState(2);
            item->Save();
        };
        task(QStringLiteral("今天"), At(2026, 3, 11, 18), false);
        task(QStringLiteral("昨天"), At(2026, 3, 10, 18), false);
        task(QStringLiteral("已完成"), At(2026, 3, 10, 18), true);
        task(QStringLiteral("无期限"), 0, false);
        task(QStringLiteral("周日"), At(2026, 3, 15, 18), false);
        TGeneralFileOptions *options = TFileOptions::GetInstance()->GetGeneralFileOptions();
        options->SetCalendarTaskPaneViewKind(TCalendarTaskPaneViewKind(kind));
        options->SetShowNoEndTimeTaskInCalendarTaskPane(noEndTime);
        FPage->ShowDate(TCalendarViewKind::cvkWeek, EncodeDate(2026, 3, 11));
        // Options are set before the page shows the week, and the pane is then refreshed so it
        // reads them.
        FPage->RefreshTaskPane();
        QStringList shown;
        TDataSet *rows = FPage->TaskPane()->DataSet()->GetDataSet();
        for (rows->First(); !rows->Eof(); rows->Next())
            shown << rows->FieldByName(QStringLiteral("C_Content"))->AsString();
        // Both lists are sorted, so the pane's row order does not matter.
        shown.sort();
        tasks.sort();
        QCOMPARE(shown, tasks);
        // Removes this row's tasks, since cleanup does not clear T_Task.
        TQvDataGateway::GetConnection()->ExecSQL(QStringLiteral("DELETE FROM T_Task"));
    }

    // Showing the tasks of the days shown: a page made and shown lists those of the days it
    // shows, and follows when another month is shown.
    void taskPaneOfTheDaysShownFromTheStart()
    {
        const auto task = [](const QString &AContent, TDateTime AEnd) {
            TDomainPtr<TTask> item = TTask::Create(MinInt, true);
            item->SetContent(AContent);
            item->SetStartTime(TDateUtils::DateOf(AEnd));
            item->SetEndTime(AEnd);
            item->SetState(2);
            item->Save();
        };
        // The page stores its view kind when it goes: the new one is made after.
        FPage.reset();
        // Only the two tasks below exist, so the pane's list shows exactly which month it follows.
        TQvDataGateway::GetConnection()->ExecSQL(QStringLiteral("DELETE FROM T_Task"));
        task(QStringLiteral("三月"), At(2026, 3, 20, 18));
        task(QStringLiteral("五月"), At(2026, 5, 20, 18));
        TGeneralFileOptions *options = TFileOptions::GetInstance()->GetGeneralFileOptions();
        // The guard captures the current values before they are changed and puts them back,
        // clearing tasks as well, on every exit from the test.
        const auto restore = qScopeGuard([options, kind = options->CalendarTaskPaneViewKind(),
                                          noEndTime = options->ShowNoEndTimeTaskInCalendarTaskPane(),
                                          view = options->CalendarViewKind()] {
            options->SetCalendarTaskPaneViewKind(kind);
            options->SetShowNoEndTimeTaskInCalendarTaskPane(noEndTime);
            options->SetCalendarViewKind(view);
            TQvDataGateway::GetConnection()->ExecSQL(QStringLiteral("DELETE FROM T_Task"));
        });
        options->SetCalendarTaskPaneViewKind(TCalendarTaskPaneViewKind::ctpvkTasksOfSelectedDays);
        options->SetShowNoEndTimeTaskInCalendarTaskPane(false);
        // The stored month view makes the new page open on March from the clock, which holds 20
        // March but not 20 May.
        options->SetCalendarViewKind(TCalendarViewKind::cvkMonth);
        const auto shown = [](TCalendarForm *APage) {
            QStringList texts;
            TDataSet *rows = APage->TaskPane()->DataSet()->GetDataSet();
            for (rows->First(); !rows->Eof(); rows->Next())
                texts << rows->FieldByName(QStringLiteral("C_Content"))->AsString();
            return texts;
        };
        // Same steps as init, repeated only after the options are in place.
        FPage = std::make_unique<TCalendarForm>();
        FPage->resize(1100, 700);
        FPage->show();
        QVERIFY(QTest::qWaitForWindowExposed(FPage.get()));
        QCOMPARE(shown(FPage.get()), QStringList({"三月"}));
        // Showing another month must refresh the pane on its own, without RefreshTaskPane.
        FPage->ShowDate(TCalendarViewKind::cvkMonth, EncodeDate(2026, 5, 11));
        QCOMPARE(shown(FPage.get()), QStringList({"五月"}));
        FPage->ShowDate(TCalendarViewKind::cvkMonth, EncodeDate(2026, 3, 11));
        QCOMPARE(shown(FPage.get()), QStringList({"三月"}));
    }

    // The pane paints its rows as the task list does, and keeps its column layout in the file.
    void taskPaneLookAndLayout()
    {
        const auto task = [](const QString &AContent, TDateTime AEnd, int AState) {
            TDomainPtr<TTask> item = TTask::Create(MinInt, true);
            item->SetContent(AContent);
            item->SetStartTime(TDateUtils::DateOf(AEnd));
            item->SetEndTime(AEnd);
            item->SetState(AState);
            item->Save();
        };
        task(QStringLiteral("A 已完成"), At(2026, 3, 10, 18), 2);
        task(QStringLiteral("B 过期"), At(2026, 3, 10, 18), 0);
        task(QStringLiteral("C 明天"), At(2026, 3, 12, 18), 0);
        TGeneralFileOptions *options = TFileOptions::GetInstance()->GetGeneralFileOptions();
        options->SetCalendarTaskPaneViewKind(TCalendarTaskPaneViewKind::ctpvkAllTasks);
        FPage->RefreshTaskPane();
        QAbstractItemModel *model = FPage->TaskPane()->grdTasks->model();
        // Rows are found by their text, since the test does not rely on the pane's row order.
        QMap<QString, int> rows;
        const int content = FPage->TaskPane()->grdTasks->DataModel()->ColumnOfField(QStringLiteral("C_Content"));
        QVERIFY(content >= 0);
        for (int row = 0; row < model->rowCount(); ++row)
            rows.insert(model->index(row, content).data().toString(), row);
        QCOMPARE(rows.size(), 3);
        const auto cell = [&](const QString &AText, int ARole) {
            return model->index(rows.value(AText), content).data(ARole);
        };
        // A done task is struck out, an overdue one is red and a future one is plain, as in the
        // task list.
        QVERIFY(cell(QStringLiteral("A 已完成"), Qt::FontRole).value<QFont>().strikeOut());
        QCOMPARE(cell(QStringLiteral("B 过期"), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        QVERIFY(!cell(QStringLiteral("C 明天"), Qt::FontRole).value<QFont>().strikeOut());

        // The text column fills the pane; a width the user gives the check column comes back.
        TGridView *grid = FPage->TaskPane()->grdTasks;
        // The width is set on this page; destroying it and calling init builds a new page that
        // must read 52 back from the file.
        grid->SetColumnWidthByName(QStringLiteral("C_CompletedFlag"), 52);
        FPage.reset();
        init();
        grid = FPage->TaskPane()->grdTasks;
        QCOMPARE(grid->ColumnWidthByName(QStringLiteral("C_CompletedFlag")), 52);
        // No horizontal scroll range means the columns fit the viewport.
        QVERIFY(grid->horizontalScrollBar()->maximum() == 0);
        const int textWidth = grid->ColumnWidthByName(QStringLiteral("C_Content"));
        // The text column plus the 52-pixel check column reaches the viewport width within 2
        // pixels, so the text column takes up the rest.
        QVERIFY(textWidth + 52 >= grid->viewport()->width() - 2);
        TQvDataGateway::GetConnection()->ExecSQL(QStringLiteral("DELETE FROM T_Task"));
    }

    // A left double click below the pane's rows makes a new task, one on a row opens that task.
    void doubleClicksInTheTaskPane()
    {
        TDomainPtr<TTask> task = TTask::Create(MinInt, true);
        task->SetContent(QStringLiteral("写报告"));
        task->SetStartTime(EncodeDate(2026, 3, 11));
        task->SetEndTime(At(2026, 3, 11, 18));
        task->Save();
        const auto cleanUp =
            qScopeGuard([] { TQvDataGateway::GetConnection()->ExecSQL(QStringLiteral("DELETE FROM T_Task")); });
        TFileOptions::GetInstance()->GetGeneralFileOptions()->SetCalendarTaskPaneViewKind(
            TCalendarTaskPaneViewKind::ctpvkAllTasks);
        FPage->RefreshTaskPane();
        TGridView *grid = FPage->TaskPane()->grdTasks;
        QVERIFY(grid->isVisible());
        QCOMPARE(grid->model()->rowCount(), 1);
        TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance();
        const int before = editors->Count();
        // A point 4 pixels above the viewport's bottom; with a single row it must hit no row,
        // which the next line checks.
        const QPoint below(grid->viewport()->width() / 2, grid->viewport()->height() - 4);
        QVERIFY(!grid->indexAt(below).isValid());

        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, below);
        QCOMPARE(editors->Count(), before + 1);
        // QPointer becomes null once the editor is deleted, so QTRY_VERIFY can wait for the close
        // to finish before the next step.
        QPointer<TEditInfoBaseForm> editor = editors->Item(before);
        QCOMPARE(editor->InfoClass()->ClassName(), QStringLiteral("TTask"));
        // MinInt is the ID of a new, unsaved record, so the double click opened a new task.
        QCOMPARE(editor->GetInfoID(), MinInt);
        editor->close();
        QTRY_VERIFY(!editor);

        const int content = grid->DataModel()->ColumnOfField(QStringLiteral("C_Content"));
        const QPoint onRow = grid->visualRect(grid->model()->index(0, content)).center();
        // A click selects the row before the double click, as a user's would.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, onRow);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, onRow);
        // Still before + 1 because the first editor was deleted, so Item(before) is the new one.
        QCOMPARE(editors->Count(), before + 1);
        editor = editors->Item(before);
        QCOMPARE(editor->GetInfoID(), task->GetID());
        editor->close();
        QTRY_VERIFY(!editor);
    }

    // The dialog offers the three view kinds and no way to go to no date.
    void goToDateDialog()
    {
        TCalendarGotoDateForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("转到日期"));
        QStringList kinds;
        for (int i = 0; i < form.cbViewKind->count(); ++i)
            kinds << form.cbViewKind->itemText(i);
        // Exactly three kinds, in the order day, week, month.
        QCOMPARE(kinds, (QStringList{QStringLiteral("天"), QStringLiteral("周"), QStringLiteral("月")}));
        form.edtDate->SetDate(EncodeDate(2027, 2, 6));
        QVERIFY(form.btnOK->isEnabled());
        form.edtDate->ClearDate();
        // With the date cleared the dialog cannot be confirmed; setting a date again re-enables
        // OK.
        QVERIFY(!form.btnOK->isEnabled());
        form.edtDate->SetDate(EncodeDate(2027, 2, 6));
        QVERIFY(form.btnOK->isEnabled());
    }

    // The view kind commands and the go-to-date dialog through its scripted answer.
    void viewKindsAndGoToDate()
    {
        FPage->SetViewKind(TCalendarViewKind::cvkMonth);
        QCOMPARE(FPage->GetViewKind(), TCalendarViewKind::cvkMonth);
        // With weeks from Monday and 1 March 2026 a Sunday, the March month grid starts on Monday
        // 23 February.
        QCOMPARE(FPage->Scheduler()->FirstVisibleDay(), QDate(2026, 2, 23));
        // The hook answers in place of the dialog: it fills the date and kind out-parameters and
        // returns true, as OK would.
        TCalendarGotoDateForm::SetExecuteHook([](TDateTime &ADate, TCalendarViewKind &AKind) {
            ADate = EncodeDate(2027, 2, 6);
            AKind = TCalendarViewKind::cvkWeek;
            return true;
        });
        FPage->GoToDate();
        TCalendarGotoDateForm::SetExecuteHook({});
        QCOMPARE(FPage->GetViewKind(), TCalendarViewKind::cvkWeek);
        // The shown week must contain 6 February 2027, whichever weekday it starts on.
        QVERIFY(FPage->Scheduler()->FirstVisibleDay() <= QDate(2027, 2, 6));
        QVERIFY(FPage->Scheduler()->LastVisibleDay() >= QDate(2027, 2, 6));
        // February 2027 lies outside the months loaded when the page opened, so going there must
        // load it.
        QVERIFY(FPage->Storage()->LoadedMonths().contains(QStringLiteral("202702")));
        FPage->GoToToday();
        // Going to today selects 11 March from midnight.
        QCOMPARE(FPage->Scheduler()->SelStart(), At(2026, 3, 11));
    }
};

KQ_TEST_MAIN(TestCalendarFrm)
#include "tst_CalendarFrm.moc"
