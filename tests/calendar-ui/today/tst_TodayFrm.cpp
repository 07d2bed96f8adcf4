/*
 * Tests the Today page against a fresh data file with a mock clock. Each test creates events and
 * tasks through the domain classes and sets how many days the page covers and whether tasks
 * without a due time appear. It then builds the page and compares the texts of its event and task
 * rows with the expected lists. init installs the clock, the scripted dialog service, a new
 * temporary file and a host widget, and cleanup removes them in reverse order. The helpers above
 * the test class keep record setup to one call per record.
 */
#include "calendar-ui/CalendarUiRegistration.h"
#include "calendar-ui/today/TodayEventViewFram.h"
#include "calendar-ui/today/TodayFrm.h"
#include "calendar-ui/today/TodayTaskViewFram.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/core/kqUtils.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/EventTaskUtils.h"
#include "model/events/Task.h"
#include "model/options/FileOptions.h"
#include "model/records/ImagesForm.h"
#include "platform/system/Clock.h"
#include "platform/system/DialogService.h"
#include "platform/system/ScopeExit.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "shell/workpage/WorkPageShower.h"
#include "KqTest.h"

#include <QAction>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

// The Today page on a data file, the clock standing on Tuesday 10 February 2026.
namespace
{
// Adds the encoded date and the encoded time of day, so At(2026, 2, 10, 14) is 14:00 on 10
// February. Leaving out the hour and minute gives midnight, which the whole-day and
// midnight-boundary cases rely on.
TDateTime At(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0)
{
    return EncodeDate(AYear, AMonth, ADay) + EncodeTime(AHour, AMinute, 0);
}

// Builds a single, non-recurring event through Create with MinInt, the same call every test uses
// for a new record. It saves the event and returns its ID so a test can reload the event or
// compare it with an opened editor.
int NewEvent(const QString &AContent, TDateTime AStart, TDateTime AEnd, bool AWholeDay = false,
             const QString &APlace = QString())
{
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
    event->SetContent(AContent);
    event->SetPlace(APlace);
    event->SetStartTime(AStart);
    event->SetEndTime(AEnd);
    event->SetWholeDayFlag(AWholeDay);
    event->Save();
    return event->GetID();
}

// Only edits the recurrence of AInfo, so the caller must still Save the record. The mask has one
// bit per weekday, and the tests number the days from Sunday: Monday 5 Jan 2026 passes 1, and
// Friday passes 5, which gives mask 0x20. The series has no end and starts on ARangeStart.
void MakeWeekly(TEventTaskBase *AInfo, int AWeekday, TDateTime ARangeStart)
{
    TEventTaskRecurrence *recurrence = AInfo->GetRecurrenceInfo();
    recurrence->SetPattern(rpWeekly);
    recurrence->SetWeekdays(quint8(1 << AWeekday));
    recurrence->SetFrequency(1);
    recurrence->SetRangeType(rrtNoEnd);
    recurrence->SetRangeStartDate(ARangeStart);
}

// Passing NullDateTime leaves the task without any due time, which the option for tasks without a
// due time is about. The state defaults to not started, so the task counts as open.
int NewTask(const QString &AContent, TDateTime AEnd, int AState = tsNotStarted)
{
    TDomainPtr<TTask> task = TTask::Create(MinInt, true);
    task->SetContent(AContent);
    if (AEnd != NullDateTime)
    {
        // Due at a time of day, or on a whole day when the time is midnight.
        task->SetWholeDayFlag(TDateUtils::DateOf(AEnd) == AEnd);
        task->SetEndTime(AEnd);
    }
    task->SetState(AState);
    task->Save();
    return task->GetID();
}

// An event of a table row: a single one, or weekly on AWeekday from the week of its start.
struct TEventSpec
{
    QString Content;
    TDateTime Start;
    TDateTime End;
    bool WholeDay = false;
    // A value of -1 keeps the event single. Any value of 0 or more makes it weekly on that day
    // through MakeWeekly, with the range starting on the date of Start.
    int Weekday = -1;
};

// Stands in for the work-page shower so that the caption-link test can see which list pages the
// page asks for. It records every request as a pair of kind and info type.
class TRecordingShower : public IWorkPageShower
{
public:
    QList<QPair<int, int>> Shown;
    void ShowWorkPage(TWorkPageKind AKind, int AInfoTypeID) override
    {
        Shown << qMakePair(int(AKind), AInfoTypeID);
    }
    // Always reports the Today page with MinInt as its type, whatever has been requested.
    void GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID) override
    {
        AKind = wpkToday;
        AInfoTypeID = MinInt;
    }
};
} // namespace

// Lets QTest::addColumn and QFETCH carry a list of TEventSpec in the data-driven overlap test.
Q_DECLARE_METATYPE(QList<TEventSpec>)

class TestTodayFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> FMain;
    // Installed in init, so a dialog that any test raises goes to this service instead of blocking
    // on a real box.
    std::unique_ptr<TScriptedDialogService> FDialogs;
    // Fixes "now" at 15:00 on Tuesday 10 February 2026 for each test.
    // theReferenceDayStaysUntilRefreshed moves it forward with Set.
    std::unique_ptr<TMockClock> FClock;

    // Writes to the options of the file that init opened, so it only works between init and
    // cleanup. Every test calls it before ShowToday.
    void SetTodayOptions(int ADays, bool ANoEndTime)
    {
        TGeneralFileOptions *options = TFileOptions::GetInstance()->GetGeneralFileOptions();
        options->SetShowDaysInToday(ADays);
        options->SetShowNoEndTimeTaskInTodayTaskView(ANoEndTime);
    }

    // Parents the page to FMain, so FMain.reset in cleanup destroys the page. Adding it to the
    // layout gives it the host's 1000×600 size.
    TTodayForm *ShowToday()
    {
        auto *page = new TTodayForm(FMain.get());
        FMain->layout()->addWidget(page);
        page->show();
        return page;
    }

private slots:
    void initTestCase()
    {
        KqTest::RegisterProgramUnits();
        KqTest::EnsureImagesForm();
    }

    // The clock goes first, so everything created later sees 15:00 on 10 February. A new temporary
    // file per test keeps records from leaking between tests. The host widget has zero margins and
    // fills its size with the page.
    void init()
    {
        FClock = std::make_unique<TMockClock>(QDateTime(QDate(2026, 2, 10), QTime(15, 0)));
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        FMain = std::make_unique<QWidget>();
        FMain->resize(1000, 600);
        auto *layout = new QVBoxLayout(FMain.get());
        layout->setContentsMargins(0, 0, 0, 0);
        FMain->show();
    }

    // Runs in reverse order of init. The page goes before the file it shows is closed, and the
    // file is closed while the dialog service and the clock are still installed.
    void cleanup()
    {
        FMain.reset();
        TQvDBFileBase::GetInstance()->Close();
        FDialogs.reset();
        FClock.reset();
    }

    // The rows depend only on the number of days. Last week's meeting never appears. The daily
    // meeting, already over at 15:00, still leads today's rows because rows sort by start time.
    // Friday's weekly meeting needs the 7-day range, since Friday 13 February is the fourth day.
    void eventsAreGroupedByDayForTheConfiguredDays_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("rows");
        const QStringList today{"今天 (星期二)", "09:00 - 10:00 | 每日晨会", "14:00 - 15:00 | 今天的会 (会议室)"};
        QTest::newRow("one day") << 1 << today;
        QTest::newRow("three days") << 3
                                    << today + QStringList{"明天 (星期三)", "全天事件 | 明天全天", "2026/2/12 (星期四)",
                                                           "全天事件 | 零点到零点"};
        QTest::newRow("a week") << 7 << today + QStringList{"明天 (星期三)",      "全天事件 | 明天全天",
                                                            "2026/2/12 (星期四)", "全天事件 | 零点到零点",
                                                            "2026/2/13 (星期五)", "15:00 - 16:00 | 每周五例会"};
    }
    void eventsAreGroupedByDayForTheConfiguredDays()
    {
        QFETCH(int, days);
        QFETCH(QStringList, rows);
        NewEvent(QStringLiteral("今天的会"), At(2026, 2, 10, 14), At(2026, 2, 10, 15), false, QStringLiteral("会议室"));
        NewEvent(QStringLiteral("上周的会"), At(2026, 2, 3, 14), At(2026, 2, 3, 15));
        // This whole-day event ends at midnight on the 12th, so it is listed on Wednesday only,
        // not on Thursday.
        NewEvent(QStringLiteral("明天全天"), At(2026, 2, 11), At(2026, 2, 12), true);
        // Midnight to midnight without the whole-day flag reads as a whole day too.
        NewEvent(QStringLiteral("零点到零点"), At(2026, 2, 12), At(2026, 2, 13));
        {
            // A daily meeting since last year, this morning's already over at 15:00: still today's.
            TDomainPtr<Qv::TEvent> daily = Qv::TEvent::Create(MinInt, true);
            daily->SetContent(QStringLiteral("每日晨会"));
            daily->SetStartTime(At(2025, 1, 6, 9));
            daily->SetEndTime(At(2025, 1, 6, 10));
            TEventTaskRecurrence *recurrence = daily->GetRecurrenceInfo();
            recurrence->SetPattern(rpDaily);
            recurrence->SetDailySubPattern(dspEveryNDays);
            recurrence->SetFrequency(1);
            recurrence->SetRangeType(rrtNoEnd);
            recurrence->SetRangeStartDate(EncodeDate(2025, 1, 6));
            daily->Save();
            TDomainPtr<Qv::TEvent> weekly = Qv::TEvent::Create(MinInt, true);
            weekly->SetContent(QStringLiteral("每周五例会"));
            weekly->SetStartTime(At(2025, 1, 3, 15));
            weekly->SetEndTime(At(2025, 1, 3, 16));
            // Weekday 5 is Friday, and 3 January 2025 is itself a Friday, so the series' first
            // occurrence is its range start.
            MakeWeekly(weekly.get(), 5, EncodeDate(2025, 1, 3));
            weekly->Save();
        }
        // Only the task view reads the flag for tasks without a due time. Events are unaffected by
        // it.
        SetTodayOptions(days, true);
        TTodayForm *page = ShowToday();
        QCOMPARE(page->frmEvents->RowTexts(), rows);
        QCOMPARE(page->GetPageCaption(), QStringLiteral("今日"));
        QVERIFY2(page->lblDate->text().startsWith(QStringLiteral("星期二 2026年2月10日")),
                 qPrintable(page->lblDate->text()));
        // The 41st day is the 31 days of January plus 10.
        QVERIFY(page->lblWeekAndDay->text().endsWith(QStringLiteral("第41天")));
        // Group rows cannot be opened; a data row opens its record.
        QList<int> opened;
        // The hook takes the place of opening an editor and keeps only the record ID it is given.
        // Row 0 is the date heading, and row 2 is today's 14:00 meeting.
        TInfoViewController::SetOpenEditorHook([&](QObject *, const TDomainClass *, int, int AID) { opened << AID; });
        page->frmEvents->OpenViewRow(0);
        page->frmEvents->SetHotRow(0);
        // A heading row refuses to become the hot row, so the hot row stays -1.
        QCOMPARE(page->frmEvents->GetHotRow(), -1);
        page->frmEvents->OpenViewRow(2);
        // Clears the hook so later tests open real editors.
        TInfoViewController::SetOpenEditorHook({});
        QCOMPARE(opened.size(), 1);
        QCOMPARE(Qv::TEvent::Create(opened.constFirst(), true)->GetContent(), QStringLiteral("今天的会"));
    }

    // A recurring event opens the record's own editor, by a click as by "编辑": the series, not the
    // occurrence the row shows.
    void aRecurringEventOpensTheEventItself()
    {
        // A weekly Tuesday series that began on 6 January 2026, so today's row is an occurrence of
        // it rather than the record's own dates.
        TDomainPtr<Qv::TEvent> weekly = Qv::TEvent::Create(MinInt, true);
        weekly->SetContent(QStringLiteral("每周二例会"));
        weekly->SetStartTime(At(2026, 1, 6, 16));
        weekly->SetEndTime(At(2026, 1, 6, 17));
        MakeWeekly(weekly.get(), 2, EncodeDate(2026, 1, 6));
        weekly->Save();
        SetTodayOptions(1, false);
        TTodayForm *page = ShowToday();
        QCOMPARE(page->frmEvents->RowTexts(), (QStringList{"今天 (星期二)", "16:00 - 17:00 | 每周二例会"}));
        QTableView *grid = page->frmEvents->grdView;
        // Finds the first visible column, because a hidden column's visualRect would not give a
        // point inside row 1 to click.
        int column = 0;
        while (grid->isColumnHidden(column))
            ++column;
        // Row 1 is the occurrence, since row 0 is the day heading.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(1, column)).center());
        TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance();
        // TScopeExit frees every editor even when a QCOMPARE below fails and returns early, so no
        // editor window outlives the test.
        const TScopeExit closeEditors([editors] { editors->FreeAll(); });
        QCOMPARE(editors->Count(), 1);
        TEditInfoBaseForm *editor = editors->Item(0);
        QCOMPARE(editor->GetInfoID(), weekly->GetID());
        // An invalid key is what marks an editor as editing the whole record instead of a single
        // occurrence.
        QVERIFY2(!editor->GetKey().isValid(), "the editor edits one occurrence");
        QVERIFY(editor->isVisible());
        // "编辑" on the row, with that editor gone, opens the series' editor again.
        editors->FreeAll();
        QCOMPARE(editors->Count(), 0);
        // The edit action follows the current index, so the row must be made current before the
        // action is checked and triggered.
        grid->setCurrentIndex(grid->model()->index(1, column));
        QVERIFY(page->frmEvents->actEdit->isEnabled());
        page->frmEvents->actEdit->trigger();
        QCOMPARE(editors->Count(), 1);
        // Looks the editor up with an empty key, which is the series' editor, not an occurrence's.
        QVERIFY(editors->FindEditor(Qv::TEvent::ClassInfo()->GetInfoTypeID(), QVariant(), weekly->GetID()));
    }

    // A row marked "◂" carries an event over from an earlier day. An event ending exactly at
    // midnight of the first day, as "到零点为止" does, is not listed, so the end is exclusive. A
    // whole-day span ending at midnight of the 13th covers the 10th to the 12th only. Monday
    // night's weekly occurrence, running 9 February 23:00 to 10 February 02:00, shows today even
    // though the series started weeks earlier.
    void anEventIsListedUnderEveryDayItOverlaps_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QList<TEventSpec>>("events");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("overnight into the first day")
            << 1
            << QList<TEventSpec>{{QStringLiteral("昨夜值班"), At(2026, 2, 9, 23), At(2026, 2, 10, 2)},
                                 {QStringLiteral("到零点为止"), At(2026, 2, 9, 22), At(2026, 2, 10)},
                                 {QStringLiteral("今天的会"), At(2026, 2, 10, 1), At(2026, 2, 10, 3)}}
            << QStringList{"今天 (星期二)", "◂ 23:00 - 02:00 | 昨夜值班", "01:00 - 03:00 | 今天的会"};
        QTest::newRow("overnight into the last day and out of it")
            << 2
            << QList<TEventSpec>{{QStringLiteral("今夜值班"), At(2026, 2, 10, 23), At(2026, 2, 11, 2)},
                                 {QStringLiteral("明夜值班"), At(2026, 2, 11, 23), At(2026, 2, 12, 1)}}
            << QStringList{"今天 (星期二)", "23:00 - 02:00 | 今夜值班", "明天 (星期三)", "◂ 23:00 - 02:00 | 今夜值班",
                           "23:00 - 01:00 | 明夜值班"};
        QTest::newRow("three days")
            << 7
            << QList<TEventSpec>{{QStringLiteral("三天研讨会"), At(2026, 2, 11, 9), At(2026, 2, 13, 17)},
                                 {QStringLiteral("三天假期"), At(2026, 2, 10), At(2026, 2, 13), true}}
            << QStringList{"今天 (星期二)",
                           "全天事件 | 三天假期",
                           "明天 (星期三)",
                           "◂ 全天事件 | 三天假期",
                           "09:00 - 17:00 | 三天研讨会",
                           "2026/2/12 (星期四)",
                           "◂ 全天事件 | 三天假期",
                           "◂ 09:00 - 17:00 | 三天研讨会",
                           "2026/2/13 (星期五)",
                           "◂ 09:00 - 17:00 | 三天研讨会"};
        // Last Monday's occurrence runs into Tuesday; the next one is a week away.
        QTest::newRow("weekly occurrence past midnight")
            << 1 << QList<TEventSpec>{{QStringLiteral("周一夜班"), At(2026, 1, 5, 23), At(2026, 1, 6, 2), false, 1}}
            << QStringList{"今天 (星期二)", "◂ 23:00 - 02:00 | 周一夜班"};
    }
    void anEventIsListedUnderEveryDayItOverlaps()
    {
        QFETCH(int, days);
        QFETCH(QList<TEventSpec>, events);
        QFETCH(QStringList, rows);
        // Each spec becomes one saved event, and it turns weekly only when it names a weekday.
        for (const TEventSpec &spec : events)
        {
            TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
            event->SetContent(spec.Content);
            event->SetStartTime(spec.Start);
            event->SetEndTime(spec.End);
            event->SetWholeDayFlag(spec.WholeDay);
            if (spec.Weekday >= 0)
                MakeWeekly(event.get(), spec.Weekday, TDateUtils::DateOf(spec.Start));
            event->Save();
        }
        SetTodayOptions(days, false);
        TTodayForm *page = ShowToday();
        QCOMPARE(page->frmEvents->RowTexts(), rows);
    }

    // Tasks are listed in due order, with those without a due time first. Whole-day due dates show
    // no time. The task from last year is overdue and not started, so it stays. The task completed
    // long ago is gone. The task completed today stays because it is due today. Next month's task
    // is outside the 7 days.
    void tasksAreTheDueTheOverdueAndOptionallyThoseWithoutDueTime_data()
    {
        QTest::addColumn<bool>("noEndTime");
        QTest::addColumn<QStringList>("rows");
        const QStringList dated{"2025/3/1 12:00 | 去年过期", "2026/2/10 | 今天完成", "2026/2/12 18:00 | 周四到期"};
        QTest::newRow("without the tasks without due time") << false << dated;
        QTest::newRow("with them") << true << QStringList{"没有截止"} + dated;
    }
    void tasksAreTheDueTheOverdueAndOptionallyThoseWithoutDueTime()
    {
        QFETCH(bool, noEndTime);
        QFETCH(QStringList, rows);
        NewTask(QStringLiteral("去年过期"), At(2025, 3, 1, 12));
        NewTask(QStringLiteral("早已完成"), At(2025, 3, 1, 12), tsCompleted);
        NewTask(QStringLiteral("今天完成"), At(2026, 2, 10), tsCompleted);
        NewTask(QStringLiteral("周四到期"), At(2026, 2, 12, 18));
        NewTask(QStringLiteral("下月到期"), At(2026, 3, 12, 18));
        // Has no due time, so its row appears only when the option is set.
        NewTask(QStringLiteral("没有截止"), NullDateTime);
        SetTodayOptions(7, noEndTime);
        TTodayForm *page = ShowToday();
        QCOMPARE(page->frmTasks->RowTexts(), rows);
    }

    // The weekly task was due Thursday 5 February at 17:00 and is overdue on the 10th. It sorts
    // before the single task that was due on the 6th.
    void aTaskMarkedCompletedLeavesAndItsNextOccurrenceComes()
    {
        const int once = NewTask(QStringLiteral("过期一次"), At(2026, 2, 6, 18));
        int weeklyID = MinInt;
        {
            TDomainPtr<TTask> weekly = TTask::Create(MinInt, true);
            weekly->SetContent(QStringLiteral("每周报告"));
            weekly->SetWholeDayFlag(false);
            weekly->SetStartTime(At(2026, 2, 5, 9));
            weekly->SetEndTime(At(2026, 2, 5, 17));
            MakeWeekly(weekly.get(), 4, EncodeDate(2026, 2, 5));
            weekly->Save();
            weeklyID = weekly->GetID();
        }
        SetTodayOptions(7, false);
        TTodayForm *page = ShowToday();
        QCOMPARE(page->frmTasks->RowTexts(), (QStringList{"2026/2/5 17:00 | 每周报告", "2026/2/6 18:00 | 过期一次"}));
        // Row 1 is the single task "过期一次". Marking it completed saves the state to the record and
        // drops the task from the list, since it is both overdue and done.
        QVERIFY(page->frmTasks->FocusViewRow(1));
        page->frmTasks->MarkFocusedCompleted();
        QCOMPARE(TTask::Create(once, true)->GetState(), tsCompleted);
        QCOMPARE(page->frmTasks->RowTexts(), QStringList{"2026/2/5 17:00 | 每周报告"});
        QVERIFY(page->frmTasks->FocusViewRow(0));
        page->frmTasks->MarkFocusedCompleted();
        // The completed copy is overdue and done: it stays away; the series comes back due next
        // Thursday.
        QCOMPARE(page->frmTasks->RowTexts(), QStringList{"2026/2/12 17:00 | 每周报告"});
        // The series itself stays not started. Completing the overdue occurrence does not complete
        // the recurring task.
        QCOMPARE(TTask::Create(weeklyID, true)->GetState(), tsNotStarted);
    }

    // The page picks up events that are saved after it is shown. With 2 days, Wednesday's
    // appointment falls within range and the one on 18 February does not.
    void eventsSavedElsewhereJoinWhenTheyFallInTheRange()
    {
        SetTodayOptions(2, false);
        TTodayForm *page = ShowToday();
        QCOMPARE(page->frmEvents->RowTexts(), QStringList());
        NewEvent(QStringLiteral("新约会"), At(2026, 2, 11, 10), At(2026, 2, 11, 11));
        NewEvent(QStringLiteral("下周约会"), At(2026, 2, 18, 10), At(2026, 2, 18, 11));
        QCOMPARE(page->frmEvents->RowTexts(), (QStringList{"明天 (星期三)", "10:00 - 11:00 | 新约会"}));
    }

    // Moving the clock to 00:05 on the 11th leaves the page on the 10th until RefreshPage. After
    // the refresh, the same meeting is listed under today, a Wednesday.
    void theReferenceDayStaysUntilRefreshed()
    {
        SetTodayOptions(1, false);
        NewEvent(QStringLiteral("明天的会"), At(2026, 2, 11, 9), At(2026, 2, 11, 10));
        TTodayForm *page = ShowToday();
        QCOMPARE(page->frmEvents->RowTexts(), QStringList());
        FClock->Set(QDateTime(QDate(2026, 2, 11), QTime(0, 5)));
        QVERIFY(page->lblDate->text().contains(QStringLiteral("2月10日")));
        page->RefreshPage();
        QVERIFY(page->lblDate->text().contains(QStringLiteral("2月11日")));
        QCOMPARE(page->frmEvents->RowTexts(), (QStringList{"今天 (星期三)", "09:00 - 10:00 | 明天的会"}));
    }

    // Each caption link should ask the shower for the list page of its record type.
    void theCaptionLinksShowTheListPages()
    {
        TRecordingShower shower;
        SetWorkPageShower(&shower);
        TTodayForm *page = ShowToday();
        page->lblEvents->linkActivated(QStringLiteral("#"));
        page->lblTasks->linkActivated(QStringLiteral("#"));
        // QTRY_COMPARE waits for both requests, since they may arrive after linkActivated returns.
        QTRY_COMPARE(shower.Shown.size(), 2);
        // Removes the stack shower before any QCOMPARE can return early and leave a dangling
        // pointer behind.
        SetWorkPageShower(nullptr);
        // Looks the record class up by name to get the info type ID that the shower must have
        // received.
        const auto typeOf = [](const QString &AName) {
            return static_cast<const TInfoObjectClass *>(FindInfoClassByName(AName))->GetInfoTypeID();
        };
        QCOMPARE(shower.Shown.at(0), qMakePair(int(wpkInfo), typeOf(QStringLiteral("TEvent"))));
        QCOMPARE(shower.Shown.at(1), qMakePair(int(wpkInfo), typeOf(QStringLiteral("TTask"))));
    }
};

KQ_TEST_MAIN(TestTodayFrm)
#include "tst_TodayFrm.moc"
