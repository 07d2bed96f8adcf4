/*
 * Tests tasks on a temporary data file that all test functions share, so rows pile up from one
 * test to the next. initTestCase registers the units, calendars and mappers, then routes the clock
 * to FNow. init resets FNow to 2024-03-05 17:30 before each test, so completion times and
 * reminders follow from that moment or from values a test sets. Tests drive TTask through setters
 * and Save, and Save on a recurring task is where completion takes effect: it writes a completed
 * copy and moves the series on. Storage is proved by Reopen followed by reloading with Create(id,
 * false). The save-conflict tests install a TSaveConflicts hook and the read test a SQLite trace
 * callback, and both are removed by scope guards.
 */
#include "model/calendars/CalendarMapper.h"
#include "platform/system/Clock.h"
#include "model/calendars/CalendarMgr.h"
#include "model/calendars/CalendarRegistry.h"
#include "model/datafile/DataFileRegistration.h"
#include "model/records/Folder.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "KqTest.h"
#include "TestEventTimes.h"
#include "model/options/Options.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Task.h"
#include "model/events/TaskGateway.h"
#include "model/events/TaskLabel.h"
#include "model/events/TaskLabelMapper.h"
#include "model/events/TaskMapper.h"
#include "foundation/domain/kqDataSchema.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/domain/kqSaveConflict.h"
#include "foundation/core/kqUtils.h"
#include "foundation/db/kqSQLiteDB.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <functional>

// Tasks on a real data file: defaults, the couplings of state, percentage, completion time and due
// time, the completion step of recurring series (by pattern and on completion), the reminder of a
// series, validation and the storage of every column.

namespace
{
using KqTest::At;
using KqTest::QueryCount;
using KqTest::TimeText;

// Makes a recurrence that repeats every AFrequency days from ARangeStart with no end.
void MakeDaily(TTask *ATask, TDateTime ARangeStart, int AFrequency = 1)
{
    TEventTaskRecurrence *recurrence = ATask->GetRecurrenceInfo();
    recurrence->SetPattern(rpDaily);
    recurrence->SetDailySubPattern(dspEveryNDays);
    recurrence->SetFrequency(AFrequency);
    recurrence->SetRangeType(rrtNoEnd);
    recurrence->SetRangeStartDate(ARangeStart);
}

// A daily series from 5 March 2024, 09:00 to 18:00.
TDomainPtr<TTask> NewDailySeries(const QString &AContent)
{
    // The task is not saved here; callers adjust it further and save it themselves.
    TDomainPtr<TTask> task = TTask::Create(MinInt, true);
    task->SetContent(AContent);
    task->SetWholeDayFlag(false);
    task->SetStartTime(At(2024, 3, 5, 9));
    task->SetEndTime(At(2024, 3, 5, 18));
    MakeDaily(task.get(), EncodeDate(2024, 3, 5));
    return task;
}

// A recurrence info not tied to any task, whose steps are counted from a completion time. The
// unique_ptr owns it and callers bind a reference to it.
std::unique_ptr<TTaskRecurrenceInfo> OnCompletion(int APattern, int AFrequency)
{
    auto info = std::make_unique<TTaskRecurrenceInfo>();
    info->SetPattern(APattern);
    info->SetFrequency(AFrequency);
    info->SetRecurrenceOnCompletionTime(true);
    return info;
}
} // namespace

class TestTask : public QObject
{
    Q_OBJECT

    QString FFileName;
    // The time the clock reports. It stays 0 until init sets it before each test.
    TDateTime FNow = 0;

    // Objects loaded before the close are not refreshed, so callers drop them first and reload
    // afterwards, as everyColumnSurvivesReopening does with task.reset().
    void Reopen()
    {
        TQvDBFileBase::GetInstance()->Close();
        TQvDBFileBase::GetInstance()->Open(FFileName, QString());
    }

    // For a series, this Save is the step that writes the completed copy and advances the series.
    void Complete(TTask *ATask)
    {
        ATask->SetState(tsCompleted);
        ATask->Save();
    }

private slots:
    // The clock source lambda captures this, so cleanupTestCase clears it before anything else.
    void initTestCase()
    {
        RegisterDataFileUnits();
        RegisterInfoTypeMgr();
        TCalendarRegistry::RegisterCalendars();
        TCalendarMapper::Register();
        TCalendarMgr::RegisterInstance();
        RegisterInfoObjectClasses();
        RegisterFolderClasses();
        TTaskLabelMapper::Register();
        RegisterTaskClasses();
        TClock::SetSource([this] { return DateTimeToQDateTime(FNow); });
        FFileName = KqTest::NewTempFileName();
        TQvDBFileBase::GetInstance()->NewFile(FFileName, QString());
    }
    void cleanupTestCase()
    {
        TClock::SetSource({});
        TCalendarMgr::UnregisterInstance();
        FinalizeDataFileUnits();
        TMapperRegistry::Clear();
        TInfoTypeRegistry::Clear();
        TCalendarRegistry::Clear();
    }
    // Runs before every test function, so a test that moves FNow does not affect the next one.
    void init()
    {
        FNow = At(2024, 3, 5, 17, 30);
    }

    // --- recurrence on completion ---

    void onCompletionSteps_data()
    {
        QTest::addColumn<int>("pattern");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<TDateTime>("completed");
        QTest::addColumn<QString>("next");
        // Every two weeks: 2024-03-10 plus 14 days gives 2024-03-24.
        QTest::newRow("two weeks") << rpWeekly << 2 << At(2024, 3, 10) << "2024-03-24 00:00";
        // One month after January 31 is clamped to February's last day, 29 in 2024.
        QTest::newRow("month end to a shorter month") << rpMonthly << 1 << At(2024, 1, 31) << "2024-02-29 00:00";
        // One year after a leap day is clamped to 2025-02-28.
        QTest::newRow("leap day to next year") << rpAnnually << 1 << At(2024, 2, 29) << "2025-02-28 00:00";
        // Three days from 2024-12-30 crosses the year and gives 2025-01-02.
        QTest::newRow("three days") << rpDaily << 3 << At(2024, 12, 30) << "2025-01-02 00:00";
        // rpRegular gives a null result, which TimeText shows as "-".
        QTest::newRow("festival pattern has no step") << rpRegular << 1 << At(2024, 3, 10) << "-";
    }
    void onCompletionSteps()
    {
        QFETCH(int, pattern);
        QFETCH(int, frequency);
        QFETCH(TDateTime, completed);
        QFETCH(QString, next);
        const auto holder = OnCompletion(pattern, frequency);
        const TTaskRecurrenceInfo &info = *holder;
        // The step is taken from the completion time alone; a midnight completion gives a midnight
        // result.
        QCOMPARE(TimeText(TRecurrenceOnCompletionTimePattern::GetNextOccurrence(info, completed)), next);
    }

    void onCompletionNthAndCalendarRange()
    {
        const auto holder = OnCompletion(rpDaily, 2);
        const TTaskRecurrenceInfo &info = *holder;
        // Every two days starting 2024-03-01 counts that day as the first occurrence, so the third
        // is 2024-03-05 (03-01, 03-03, 03-05).
        QCOMPARE(TimeText(TRecurrenceOnCompletionTimePattern::GetNthOccurrence(info, 3, At(2024, 3, 1))),
                 QStringLiteral("2024-03-05 00:00"));
        // The calendar's maximum date caps every step.
        const TDateTime max = TCalendarMgr::GetInstance()->GetCalendarArithmetic(info.GetCalendarID())->GetMaxDate();
        // A completion past the maximum date, or a step of 32000 years, both come back as exactly
        // the maximum.
        QCOMPARE(TRecurrenceOnCompletionTimePattern::GetNextOccurrence(info, max + 10), max);
        QCOMPARE(
            TRecurrenceOnCompletionTimePattern::GetNextOccurrence(*OnCompletion(rpAnnually, 32000), At(2024, 1, 1)),
            max);
    }

    void taskRecurrenceDefaultsCopyAndDescription()
    {
        // A default info has a duration of -1, meaning no length, a start time of 0 and no
        // on-completion flag.
        TTaskRecurrenceInfo defaults;
        QCOMPARE(defaults.GetDuration(), qint64(-1));
        QCOMPARE(defaults.GetStartTime(), TDateTime(0));
        QVERIFY(!defaults.GetRecurrenceOnCompletionTime());

        const auto holder = OnCompletion(rpDaily, 3);
        TTaskRecurrenceInfo &info = *holder;
        info.SetRangeType(rrtTimes);
        info.SetTimes(5);
        info.SetRangeStartDate(EncodeDate(2024, 3, 1));
        // The date is formatted through the info's own calendar, so the expected text matches the
        // one GetDescription builds.
        const QString date = TCalendarMgr::GetInstance()
                                 ->GetCalendarArithmetic(info.GetCalendarID())
                                 ->FormatDate(EncodeDate(2024, 3, 1));
        QCOMPARE(info.GetDescription(),
                 QStringLiteral("每当任务完成后第 3 天重新生成新任务，生效时间: %1，重复5次后结束。").arg(date));

        // The copy takes its source twice; SameAs counts the on-completion flag, and turning it
        // off also changes the description.
        TTaskRecurrenceInfo copy(&info, &info);
        QVERIFY(copy.SameAs(&info));
        copy.SetRecurrenceOnCompletionTime(false);
        QVERIFY(!copy.SameAs(&info));
        QVERIFY(copy.GetDescription() != info.GetDescription());
    }

    // --- the task ---

    void newTaskDefaultsAndKind()
    {
        // A new task is not started, at 0%, with no end time, whole-day, and has a lead of 1440
        // minutes (one day).
        TDomainPtr<TTask> task = TTask::Create(MinInt, true);
        QCOMPARE(task->GetState(), tsNotStarted);
        QCOMPARE(task->GetCompletionPercent(), 0);
        QVERIFY(task->GetEndTimeIsNull());
        QVERIFY(task->GetWholeDayFlag());
        QCOMPARE(task->GetRemindBeforeMinutes(), qint64(1440));
        QVERIFY(!task->GetCompletedFlag());
        QVERIFY(!task->GetRecurrenceOnCompletionTime());
        // The default label is the one of NoneLabelType, and it must exist in the file, so it is
        // not MinInt.
        QCOMPARE(task->GetLabelID(), TTask::FindLabelIDOfType(TEventTaskLabelDefaults::NoneLabelType));
        QVERIFY(task->GetLabelID() != MinInt);
        // The class info carries the table, type GUID, caption and image index, and looking up its
        // GUID in the registry returns the same pointer.
        const auto *meta = TTask::ClassInfo();
        QCOMPARE(meta->GetTableName(), QStringLiteral("T_Task"));
        QCOMPARE(meta->GetInfoTypeGUID(), QUuid(QStringLiteral("{47666590-780C-470F-B438-15A3C1AA6DCD}")));
        QCOMPARE(meta->GetAllItemsCaption(), QStringLiteral("所有任务"));
        QCOMPARE(meta->GetImageIndex(), 27);
        QCOMPARE(TInfoTypeRegistry::FindInfoClass(meta->GetInfoTypeGUID()), meta);
    }

    // After a completion, lowering the percentage returns the task to the state it had before. The
    // exception is "not started", which becomes "in progress" because some work is now done.
    void percentageFollowsTheLastState_data()
    {
        QTest::addColumn<int>("lastState");
        QTest::addColumn<int>("expected");
        QTest::newRow("waiting") << tsWaiting << tsWaiting;
        QTest::newRow("not started") << tsNotStarted << tsInProgress;
        QTest::newRow("deferred") << tsDeferred << tsDeferred;
    }
    void percentageFollowsTheLastState()
    {
        QFETCH(int, lastState);
        QFETCH(int, expected);
        TDomainPtr<TTask> task = TTask::Create(MinInt, true);
        task->SetState(lastState);
        task->SetState(tsCompleted);
        // Completing sets the percentage to 100.
        QCOMPARE(task->GetCompletionPercent(), 100);
        // Leaving 100% clears the completed flag and the completion time as well.
        task->SetCompletionPercent(40);
        QCOMPARE(task->GetState(), expected);
        QVERIFY(!task->GetCompletedFlag());
        QCOMPARE(TimeText(task->GetCompletionTime()), QStringLiteral("-"));
    }

    void completingAndReopeningAPlainTask()
    {
        TDomainPtr<TTask> task = TTask::Create(MinInt, true);
        task->SetWholeDayFlag(false);
        // A timed task records the clock's time as its completion time, 17:30 as set by init.
        task->SetState(tsCompleted);
        QCOMPARE(task->GetCompletionPercent(), 100);
        QVERIFY(task->GetCompletedFlag());
        QCOMPARE(TimeText(task->GetCompletionTime()), QStringLiteral("2024-03-05 17:30"));
        task->SetState(tsNotStarted);
        QCOMPARE(TimeText(task->GetCompletionTime()), QStringLiteral("-"));
        QVERIFY(!task->GetCompletedFlag());

        task->SetWholeDayFlag(true);
        // The completed flag drives the state too; on a whole-day task the completion time is
        // midnight.
        task->SetCompletedFlag(true);
        QCOMPARE(task->GetState(), tsCompleted);
        QCOMPARE(TimeText(task->GetCompletionTime()), QStringLiteral("2024-03-05 00:00"));
        // Clearing the completion time reopens the task as not started.
        task->SetCompletionTime(NullDateTime);
        QCOMPARE(task->GetState(), tsNotStarted);
        // An out-of-range 101% leaves the state unchanged.
        task->SetCompletionPercent(101);
        QCOMPARE(task->GetState(), tsNotStarted);

        // Setting an end clears the null flag, and setting the null flag back makes the end read
        // as null.
        task->SetEndTime(At(2024, 3, 6));
        QVERIFY(!task->GetEndTimeIsNull());
        task->SetEndTimeIsNull(true);
        QCOMPARE(TimeText(task->GetEndTime()), QStringLiteral("-"));
    }

    void remindTimeOfATask()
    {
        TDomainPtr<TTask> task = TTask::Create(MinInt, true);
        task->SetContent(QStringLiteral("交报告"));
        // The task is whole-day by default, so its end is 2024-03-08 00:00, and one day before it
        // is 2024-03-07 00:00.
        task->SetEndTime(At(2024, 3, 8));
        task->SetRemindType(rtBeforeEnd);
        // The default lead of a task is one day.
        QCOMPARE(TimeText(task->GetRemindTime()), QStringLiteral("2024-03-07 00:00"));
        // Save stores the computed reminder as the next remind time.
        task->Save();
        QCOMPARE(TimeText(task->GetNextRemindTime()), QStringLiteral("2024-03-07 00:00"));
        FNow = At(2024, 3, 7, 0, 5);
        // A snooze of ten minutes, 10/1440 of a day: 00:05 plus 10 minutes is 00:15, and the
        // reloaded task reports the stored time.
        task->SetNextRemindTime(FNow + 10.0 / 1440);
        task->Save();
        QCOMPARE(TimeText(TTask::Create(task->GetID(), false)->GetRemindTime()), QStringLiteral("2024-03-07 00:15"));
        // With no start time, Save turns rtBeforeStart into rtNoRemind and clears the next remind
        // time.
        task->SetRemindType(rtBeforeStart);
        task->Save();
        // No start time: nothing to remind before.
        QCOMPARE(task->GetRemindType(), rtNoRemind);
        QCOMPARE(TimeText(task->GetNextRemindTime()), QStringLiteral("-"));
    }

    void dailySeriesAdvancesOncePerCompletion()
    {
        TDomainPtr<TTask> series = NewDailySeries(QStringLiteral("日报"));
        series->SetRemindType(rtBeforeStart);
        series->SetRemindBeforeMinutes(30);
        series->Save();
        // The scheduled time starts as the start time, and the first due end is the first end.
        QCOMPARE(TimeText(series->GetScheduledTime()), QStringLiteral("2024-03-05 09:00"));
        QCOMPARE(TimeText(series->GetFirstDueEndTime()), QStringLiteral("2024-03-05 18:00"));
        // A snooze of the first occurrence must not carry over to the next one.
        series->SetNextRemindTime(At(2024, 3, 5, 9, 5));
        series->Save();

        // Completion saves a copy that points back through RegularTaskID and keeps the finished
        // occurrence's times. The series moves on one day and resets its state and percentage. Its
        // reminder is recomputed as 09:00 minus 30 minutes, which is 08:30 on 03-06, and the
        // snooze at 09:05 is dropped.
        Complete(series.get());
        TTask *copy = series->GetCompletedCopy();
        QVERIFY(copy != nullptr);
        QCOMPARE(copy->GetRegularTaskID(), series->GetID());
        const int copyID = copy->GetID();
        QCOMPARE(copy->GetState(), tsCompleted);
        QCOMPARE(TimeText(copy->GetStartTime()), QStringLiteral("2024-03-05 09:00"));
        QCOMPARE(TimeText(series->GetStartTime()), QStringLiteral("2024-03-06 09:00"));
        QCOMPARE(TimeText(series->GetEndTime()), QStringLiteral("2024-03-06 18:00"));
        QCOMPARE(TimeText(series->GetScheduledTime()), QStringLiteral("2024-03-06 09:00"));
        QCOMPARE(series->GetState(), tsNotStarted);
        QCOMPARE(series->GetCompletionPercent(), 0);
        QCOMPARE(TimeText(series->GetNextRemindTime()), QStringLiteral("2024-03-06 08:30"));

        // Saving again without completing moves nothing.
        series->SetPlace(QStringLiteral("办公室"));
        // A save that completes nothing moves nothing, and GetCompletedCopy reports no copy for
        // it.
        series->Save();
        QVERIFY(series->GetCompletedCopy() == nullptr);
        QCOMPARE(TimeText(series->GetStartTime()), QStringLiteral("2024-03-06 09:00"));

        // Completing a series reloaded from the file works the same way: it moves to 03-07, and
        // two copies now refer to the series.
        TDomainPtr<TTask> stored = TTask::Create(series->GetID(), true);
        Complete(stored.get());
        QCOMPARE(TimeText(stored->GetStartTime()), QStringLiteral("2024-03-07 09:00"));
        QCOMPARE(
            QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_Task WHERE C_RegularTaskID = %1").arg(series->GetID())),
            2);
        // A completed copy is no series of its own.
        TDomainPtr<TTask> firstCopy = TTask::Create(copyID, true);
        // The copy keeps its link after an edit, and completing the copy writes no copy of its
        // own.
        QCOMPARE(firstCopy->GetRegularTaskID(), series->GetID());
        QVERIFY(!firstCopy->IsRecurrenceChanged());
        firstCopy->SetState(tsInProgress);
        firstCopy->Save();
        QCOMPARE(firstCopy->GetRegularTaskID(), series->GetID());
        Complete(firstCopy.get());
        QVERIFY(firstCopy->GetCompletedCopy() == nullptr);
    }

    void snoozedFixedTimeReminderIsRecomputedOnCompletion()
    {
        // A daily series whose reminder is the fixed time 08:00, later snoozed to 08:10.
        TDomainPtr<TTask> series = TTask::Create(MinInt, true);
        series->SetContent(QStringLiteral("浇花"));
        MakeDaily(series.get(), EncodeDate(2024, 3, 5));
        series->SetRemindType(rtSpecialTime);
        series->SetRemindSpecialTime(At(2024, 3, 5, 8));
        series->Save();
        series->SetNextRemindTime(At(2024, 3, 5, 8, 10));
        series->Save();
        QCOMPARE(TimeText(series->GetNextRemindTime()), QStringLiteral("2024-03-05 08:10"));
        Complete(series.get());
        QVERIFY(series->GetCompletedCopy() != nullptr);
        QCOMPARE(series->GetState(), tsNotStarted);
        // Completion recomputes the reminder from the special time, 2024-03-05 08:00, rather than
        // keeping the snooze.
        QCOMPARE(TimeText(series->GetNextRemindTime()), QStringLiteral("2024-03-05 08:00"));
    }

    void dueTimeOnlySeries()
    {
        TDomainPtr<TTask> series = TTask::Create(MinInt, true);
        // Only an end time is set, so the series is due-time-only and has no occurrence length
        // (-1).
        series->SetWholeDayFlag(false);
        series->SetEndTime(At(2024, 3, 5, 18));
        MakeDaily(series.get(), EncodeDate(2024, 3, 5), 2);
        series->Save();
        QVERIFY(series->IsDueTimeOnly());
        QCOMPARE(series->GetOccurrenceDuration(), qint64(-1));
        // Every two days: the end moves from 03-05 to 03-07 18:00, and the start stays null.
        Complete(series.get());
        QCOMPARE(TimeText(series->GetStartTime()), QStringLiteral("-"));
        QCOMPARE(TimeText(series->GetEndTime()), QStringLiteral("2024-03-07 18:00"));
    }

    void onCompletionSeriesCountsFromTheCompletion()
    {
        TDomainPtr<TTask> series = NewDailySeries(QStringLiteral("换滤芯"));
        TEventTaskRecurrence *recurrence = series->GetRecurrenceInfo();
        recurrence->SetPattern(rpWeekly);
        recurrence->SetFrequency(2);
        recurrence->SetRangeType(rrtTimes);
        recurrence->SetTimes(2);
        series->SetRecurrenceOnCompletionTime(true);
        // Counted range of two: after the first save one occurrence is left, since the current one
        // counts.
        series->Save();
        QCOMPARE(series->GetRecurrenceLeftTimes(), 1);

        // The completion time is 2024-03-10 20:00. The next occurrence is two weeks after that
        // date, 03-24, and it keeps the 09:00–18:00 times.
        FNow = At(2024, 3, 10, 20);
        Complete(series.get());
        QVERIFY(series->GetCompletedCopy() != nullptr);
        QCOMPARE(TimeText(series->GetStartTime()), QStringLiteral("2024-03-24 09:00"));
        QCOMPARE(TimeText(series->GetEndTime()), QStringLiteral("2024-03-24 18:00"));
        QCOMPARE(series->GetRecurrenceLeftTimes(), 0);

        // The counted range is used up: the last occurrence simply stays completed.
        Complete(series.get());
        QVERIFY(series->GetCompletedCopy() == nullptr);
        QCOMPARE(series->GetState(), tsCompleted);
    }

    // The range ends on the first day, so completing leaves no next occurrence: no copy, the state
    // stays completed, and no row is added.
    void seriesWhoseRangeEndedStaysCompleted()
    {
        TDomainPtr<TTask> series = NewDailySeries(QStringLiteral("短期"));
        series->GetRecurrenceInfo()->SetRangeType(rrtEndDate);
        series->GetRecurrenceInfo()->SetRangeEndDate(EncodeDate(2024, 3, 5));
        series->Save();
        const int before = QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_Task"));
        Complete(series.get());
        QVERIFY(series->GetCompletedCopy() == nullptr);
        QCOMPARE(series->GetState(), tsCompleted);
        QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_Task")), before);
    }

    void newSeriesSavedCompletedIsCompletedOnce()
    {
        // A series that is saved completed on its first save is still completed only once: one
        // copy is written and the series moves to 03-06, not started.
        TDomainPtr<TTask> series = NewDailySeries(QStringLiteral("新建即完成"));
        series->SetState(tsCompleted);
        series->Save();
        QVERIFY(!series->IsNew());
        QCOMPARE(
            QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_Task WHERE C_RegularTaskID = %1").arg(series->GetID())),
            1);
        QCOMPARE(TimeText(series->GetStartTime()), QStringLiteral("2024-03-06 09:00"));
        QCOMPARE(series->GetState(), tsNotStarted);
    }

    void startAfterDueIsRejected()
    {
        TDomainPtr<TTask> task = TTask::Create(MinInt, true);
        task->SetWholeDayFlag(false);
        task->SetStartTime(At(2024, 3, 5, 10));
        task->SetEndTime(At(2024, 3, 5, 9));
        // Validate throws EkqInvalidFieldValueException naming the message, the table and the
        // start field; it passes once the end is after the start.
        try
        {
            task->Validate();
            QFAIL("no error");
        }
        catch (const EkqInvalidFieldValueException &e)
        {
            QCOMPARE(e.Message(), QStringLiteral("开始时间不能晚于截止时间。"));
            QCOMPARE(e.TableName(), QStringLiteral("T_Task"));
            QCOMPARE(e.FieldName(), QStringLiteral("C_StartTime"));
        }
        task->SetEndTime(At(2024, 3, 5, 11));
        task->Validate();
    }

    void todayAndRemindQueries()
    {
        // Every task left by earlier tests is marked deleted, so only the five made here take
        // part.
        TQvDataGateway::GetConnection()->ExecSQL(QStringLiteral("UPDATE T_Task SET C_DeletedFlag = %1")
                                                     .arg(TQvDataGateway::GetConnection()->BoolToSQL(true)));
        // ARemind only decides whether a reminder of rtBeforeEnd with a 60-minute lead is set. The
        // reminder then comes from the end less 60 minutes, which matches the times given (11:00
        // for a 12:00 end).
        const auto make = [](const QString &AContent, TDateTime AEnd, int AState, TDateTime ARemind) {
            TDomainPtr<TTask> task = TTask::Create(MinInt, true);
            task->SetContent(AContent);
            task->SetWholeDayFlag(false);
            task->SetEndTime(AEnd);
            task->SetState(AState);
            if (!TDateUtils::IsNullDateTime(ARemind))
            {
                task->SetRemindType(rtBeforeEnd);
                task->SetRemindBeforeMinutes(60);
            }
            task->Save();
        };
        make(QStringLiteral("过期未完成"), At(2024, 3, 1, 12), tsInProgress, At(2024, 3, 1, 11));
        make(QStringLiteral("过期已完成"), At(2024, 3, 1, 12), tsCompleted, At(2024, 3, 1, 11));
        make(QStringLiteral("今天已完成"), At(2024, 3, 5, 12), tsCompleted, NullDateTime);
        make(QStringLiteral("明天"), At(2024, 3, 6, 12), tsNotStarted, At(2024, 3, 6, 11));
        make(QStringLiteral("无截止"), NullDateTime, tsNotStarted, NullDateTime);

        // Gathers the C_Content of every row and sorts it, so the comparisons do not depend on the
        // query's row order.
        const auto contents = [](const IDataSetSourcePtr &ASource) {
            QStringList result;
            TDataSet *dataSet = ASource->GetDataSet();
            for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
                result << dataSet->FieldByName(QStringLiteral("C_Content"))->AsString();
            result.sort();
            return result;
        };
        // For 2024-03-05 the list holds the overdue uncompleted task and the task completed today.
        // It leaves out the overdue completed one, tomorrow's task and the one with no due time.
        QCOMPARE(contents(TTaskGateway::FindTodayTasks(false, At(2024, 3, 5), At(2024, 3, 5), 0)),
                 QStringList({QStringLiteral("今天已完成"), QStringLiteral("过期未完成")}));
        // With the first argument true, the task with no due time is listed too.
        QCOMPARE(contents(TTaskGateway::FindTodayTasks(true, At(2024, 3, 5), At(2024, 3, 5), 0)),
                 QStringList({QStringLiteral("今天已完成"), QStringLiteral("无截止"), QStringLiteral("过期未完成")}));
        // At 17:00 on 03-05, only the overdue uncompleted task is due. The completed one is
        // excluded, and tomorrow's reminder is at 03-06 11:00, which is later.
        IDataSetSourcePtr due = TTaskGateway::FindTasksToRemind(At(2024, 3, 5, 17));
        QCOMPARE(contents(due), QStringList({QStringLiteral("过期未完成")}));
        // The reminder query leaves out the comment column.
        QVERIFY(due->GetDataSet()->FindField(QStringLiteral("C_Comment")) == nullptr);
    }

    void occurrenceTimesOfASeries()
    {
        TDomainPtr<TTask> series = NewDailySeries(QStringLiteral("时段"));
        // Before the save the occurrence length is -1. After it, the recurrence holds the start as
        // a time of day on day zero (1899-12-30) and a duration of 540 minutes, the nine hours
        // from 09:00 to 18:00.
        QCOMPARE(series->GetOccurrenceDuration(), qint64(-1));
        series->Save();
        TEventTaskRecurrence *recurrence = series->GetRecurrenceInfo();
        QCOMPARE(TimeText(recurrence->GetStartTime()), QStringLiteral("1899-12-30 09:00"));
        QCOMPARE(recurrence->GetDuration(), qint64(540));
        recurrence->SetDuration(60);
        // The first due end is the start plus the duration: 09:00 plus 60 minutes gives 10:00.
        // With a start of 08:00 it gives 08:00–09:00, and a duration of -1 gives no end.
        QCOMPARE(TimeText(series->GetFirstDueEndTime()), QStringLiteral("2024-03-05 10:00"));
        recurrence->SetStartTime(EncodeTime(8, 0, 0));
        QCOMPARE(TimeText(series->GetFirstDueStartTime()), QStringLiteral("2024-03-05 08:00"));
        QCOMPARE(TimeText(series->GetFirstDueEndTime()), QStringLiteral("2024-03-05 09:00"));
        recurrence->SetDuration(-1);
        QCOMPARE(TimeText(series->GetFirstDueEndTime()), QStringLiteral("-"));
        QCOMPARE(recurrence->GetDuration(), qint64(-1));

        // A due end before the start gives no negative length.
        series->SetFirstDueEndTime(At(2024, 3, 5, 7));
        // The length is clamped at 0.
        QCOMPARE(series->GetOccurrenceDuration(), qint64(0));

        TDomainPtr<TTask> plain = TTask::Create(MinInt, true);
        plain->GetRecurrenceInfo()->SetRangeStartDate(EncodeDate(2024, 3, 9));
        // A task with no end takes its recurrence range start date, 03-09, as its end time.
        EnsureTaskEndTime(plain.get());
        QCOMPARE(TimeText(plain->GetEndTime()), QStringLiteral("2024-03-09 00:00"));
        QVERIFY(!plain->GetEndTimeIsNull());
    }

    void everyColumnSurvivesReopening()
    {
        // The other task is saved to give C_RegularTaskID a real ID to point to, and the label for
        // NoneLabelType + 1 must exist.
        TDomainPtr<TTask> other = TTask::Create(MinInt, true);
        other->Save();
        const int labelID = TTask::FindLabelIDOfType(TEventTaskLabelDefaults::NoneLabelType + 1);
        QVERIFY(labelID != MinInt);
        const int calendarID = TCalendarMgr::GetInstance()->GetDefaultCalendarID();

        // Each entry names a column for the failure message and gives a setter, a getter and the
        // value expected after reopening.
        struct TColumn
        {
            const char *Name;
            std::function<void(TTask *)> Set;
            std::function<QVariant(TTask *)> Get;
            QVariant Expected;
        };
        // Times are compared as text, so a null time reads as "-".
        const auto d = [](TDateTime AValue) { return QVariant(TimeText(AValue)); };
        // In an order that the couplings leave alone.
        const QList<TColumn> columns = {
            {"C_LabelID", [&](TTask *t) { t->SetLabelID(labelID); }, [](TTask *t) { return QVariant(t->GetLabelID()); },
             labelID},
            {"C_Color", [](TTask *t) { t->SetColor(0x123456); }, [](TTask *t) { return QVariant(t->GetColor()); },
             0x123456},
            {"C_Content", [](TTask *t) { t->SetContent(QStringLiteral("全部列")); },
             [](TTask *t) { return QVariant(t->GetContent()); }, QStringLiteral("全部列")},
            {"C_Place", [](TTask *t) { t->SetPlace(QStringLiteral("会议室")); },
             [](TTask *t) { return QVariant(t->GetPlace()); }, QStringLiteral("会议室")},
            {"C_WholeDayFlag", [](TTask *t) { t->SetWholeDayFlag(false); },
             [](TTask *t) { return QVariant(t->GetWholeDayFlag()); }, false},
            {"C_StartTime", [](TTask *t) { t->SetStartTime(At(2024, 4, 1, 8, 15)); },
             [&](TTask *t) { return d(t->GetStartTime()); }, "2024-04-01 08:15"},
            {"C_EndTime", [](TTask *t) { t->SetEndTime(At(2024, 4, 2, 17, 45)); },
             [&](TTask *t) { return d(t->GetEndTime()); }, "2024-04-02 17:45"},
            {"C_EndTimeIsNull", [](TTask *) {}, [](TTask *t) { return QVariant(t->GetEndTimeIsNull()); }, false},
            {"C_Priority", [](TTask *t) { t->SetPriority(epHigh); },
             [](TTask *t) { return QVariant(t->GetPriority()); }, epHigh},
            {"C_RemindType", [](TTask *t) { t->SetRemindType(rtBeforeStart); },
             [](TTask *t) { return QVariant(t->GetRemindType()); }, rtBeforeStart},
            {"C_RemindBeforeMinutes", [](TTask *t) { t->SetRemindBeforeMinutes(95); },
             [](TTask *t) { return QVariant(t->GetRemindBeforeMinutes()); }, qint64(95)},
            {"C_RemindSpecialTime", [](TTask *t) { t->SetRemindSpecialTime(At(2024, 3, 31, 7)); },
             [&](TTask *t) { return d(t->GetRemindSpecialTime()); }, "2024-03-31 07:00"},
            {"C_NextRemindTime", [](TTask *t) { t->SetNextRemindTime(At(2024, 4, 1, 6, 50)); },
             [&](TTask *t) { return d(t->GetNextRemindTime()); }, "2024-04-01 06:50"},
            {"C_RemindSoundFile", [](TTask *t) { t->SetRemindSoundFile(QStringLiteral("/音效/叮.wav")); },
             [](TTask *t) { return QVariant(t->GetRemindSoundFile()); }, QStringLiteral("/音效/叮.wav")},
            {"C_RecurrenceFrequency", [](TTask *t) { t->SetRecurrenceFrequency(4); },
             [](TTask *t) { return QVariant(t->GetRecurrenceFrequency()); }, 4},
            {"C_RecurrenceSubPattern", [](TTask *t) { t->SetRecurrenceSubPattern(2); },
             [](TTask *t) { return QVariant(t->GetRecurrenceSubPattern()); }, 2},
            {"C_RecurrenceFestivalIdentifier", [](TTask *t) { t->SetRecurrenceFestivalIdentifier(7); },
             [](TTask *t) { return QVariant(t->GetRecurrenceFestivalIdentifier()); }, 7},
            {"C_CalendarID", [&](TTask *t) { t->SetCalendarIDValue(calendarID); },
             [](TTask *t) { return QVariant(t->GetCalendarIDValue()); }, calendarID},
            {"C_Workdays", [](TTask *t) { t->SetWorkdaysValue(0x1E); },
             [](TTask *t) { return QVariant(int(t->GetWorkdaysValue())); }, 0x1E},
            {"C_FirstDayOfWeek", [](TTask *t) { t->SetFirstDayOfWeekValue(1); },
             [](TTask *t) { return QVariant(t->GetFirstDayOfWeekValue()); }, 1},
            {"C_RecurrenceRangeType", [](TTask *t) { t->SetRecurrenceRangeType(rrtTimes); },
             [](TTask *t) { return QVariant(t->GetRecurrenceRangeType()); }, rrtTimes},
            {"C_RecurrenceStartDate", [](TTask *t) { t->SetRecurrenceStartDate(EncodeDate(2024, 4, 1)); },
             [&](TTask *t) { return d(t->GetRecurrenceStartDate()); }, "2024-04-01 00:00"},
            {"C_RecurrenceEndDate", [](TTask *t) { t->SetRecurrenceEndDate(EncodeDate(2024, 6, 30)); },
             [&](TTask *t) { return d(t->GetRecurrenceEndDate()); }, "2024-06-30 00:00"},
            {"C_RecurrenceTimes", [](TTask *t) { t->SetRecurrenceTimes(12); },
             [](TTask *t) { return QVariant(t->GetRecurrenceTimes()); }, 12},
            {"C_ConsiderDST", [](TTask *) {}, [](TTask *t) { return QVariant(t->GetConsiderDST()); }, false},
            {"C_CompletionPercent", [](TTask *t) { t->SetCompletionPercent(35); },
             [](TTask *t) { return QVariant(t->GetCompletionPercent()); }, 35},
            {"C_State", [](TTask *t) { t->SetState(tsWaiting); }, [](TTask *t) { return QVariant(t->GetState()); },
             tsWaiting},
            {"C_CompletedFlag", [](TTask *) {}, [](TTask *t) { return QVariant(t->GetCompletedFlag()); }, false},
            {"C_CompletionTime", [](TTask *) {}, [&](TTask *t) { return d(t->GetCompletionTime()); }, "-"},
            {"C_ScheduledTime", [](TTask *t) { t->SetScheduledTime(At(2024, 4, 1, 8, 15)); },
             [&](TTask *t) { return d(t->GetScheduledTime()); }, "2024-04-01 08:15"},
            {"C_RegularTaskID", [&](TTask *t) { t->SetRegularTaskID(other->GetID()); },
             [](TTask *t) { return QVariant(t->GetRegularTaskID()); }, other->GetID()},
            {"C_FirstDueStartTime", [](TTask *t) { t->SetFirstDueStartTime(At(2024, 3, 1, 8, 15)); },
             [&](TTask *t) { return d(t->GetFirstDueStartTime()); }, "2024-03-01 08:15"},
            {"C_FirstDueEndTime", [](TTask *t) { t->SetFirstDueEndTime(At(2024, 3, 2, 17, 45)); },
             [&](TTask *t) { return d(t->GetFirstDueEndTime()); }, "2024-03-02 17:45"},
            {"C_RecurrenceOnCompletionTime", [](TTask *t) { t->SetRecurrenceOnCompletionTime(true); },
             [](TTask *t) { return QVariant(t->GetRecurrenceOnCompletionTime()); }, true},
            {"C_Comment",
             [](TTask *t) {
                 // The comment field is written directly, so the record is put into edit mode
                 // first.
                 t->Edit();
                 t->GetCommentField()->SetAsBytes(QByteArrayLiteral("{\\rtf1 \\u20219?}"));
             },
             [](TTask *t) { return QVariant(t->GetCommentField()->AsBytes()); },
             QByteArrayLiteral("{\\rtf1 \\u20219?}")},
            {"C_RecurrenceLeftTimes", [](TTask *t) { t->SetRecurrenceLeftTimes(9); },
             [](TTask *t) { return QVariant(t->GetRecurrenceLeftTimes()); }, 9},
        };

        // The setters run in list order, and the test then adds one attachment and saves. The
        // pointer is dropped before Reopen so that only the file's values are read.
        TDomainPtr<TTask> task = TTask::Create(MinInt, true);
        for (const TColumn &column : columns)
            column.Set(task.get());
        task->GetAttachments()->Add(QStringLiteral("/文档/计划.txt"), QStringLiteral("计划"));
        task->Save();
        const int id = task->GetID();
        task.reset();
        Reopen();

        TDomainPtr<TTask> stored = TTask::Create(id, false);
        for (const TColumn &column : columns)
            QVERIFY2(column.Get(stored.get()) == column.Expected, column.Name);
        // Recurrence fields are stored even though no pattern is set, so the pattern stays rpNone.
        QCOMPARE(stored->GetRecurrencePatternValue(), rpNone);
        QCOMPARE(stored->GetAttachments()->GetCount(), 1);
        QCOMPARE(stored->GetAttachments()->GetItem(0)->GetComment(), QStringLiteral("计划"));
        QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_TaskAttachment WHERE C_TaskID = %1").arg(id)), 1);
    }

    // One task held in two places (an edit window's object and a list's): the state, the percent
    // complete, the completion time and the flag follow each other, so a change of one of them in
    // each place is one question about them all, and the answer keeps them all from one place: no
    // task completed at 60%. A change of another field there asks nothing.
    void stateChangedInTwoPlacesIsSettledWhole_data()
    {
        QTest::addColumn<int>("percentHere");
        QTest::addColumn<int>("stateThere"); // -1: the subject changed there instead
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("percentKept");
        QTest::addColumn<int>("stateKept");
        // KeepThis keeps the saving object's whole group of fields, while KeepStored keeps the one
        // already in the file.
        const int keepThis = int(TSaveConflictChoice::KeepThis);
        const int keepStored = int(TSaveConflictChoice::KeepStored);
        // 60% here against "completed" there. KeepThis gives 60% in progress, and KeepStored gives
        // 100% completed.
        QTest::newRow("60% here, completed there, 是") << 60 << int(tsCompleted) << keepThis << 60 << int(tsInProgress);
        QTest::newRow("60% here, completed there, 否")
            << 60 << int(tsCompleted) << keepStored << 100 << int(tsCompleted);
        // 100% here against "waiting" there. KeepThis gives 100% completed, and KeepStored gives
        // waiting at the stored 30%.
        QTest::newRow("100% here, waiting there, 是") << 100 << int(tsWaiting) << keepThis << 100 << int(tsCompleted);
        QTest::newRow("100% here, waiting there, 否") << 100 << int(tsWaiting) << keepStored << 30 << int(tsWaiting);
        // Only the content changed there, so no question is asked, and both changes survive: 60%
        // here and the new content there.
        QTest::newRow("60% here, the subject there") << 60 << -1 << -1 << 60 << int(tsInProgress);
    }
    void stateChangedInTwoPlacesIsSettledWhole()
    {
        QFETCH(int, percentHere);
        QFETCH(int, stateThere);
        QFETCH(int, answer);
        auto stored = TTask::Create(MinInt, true);
        stored->SetContent(QStringLiteral("写周报"));
        stored->SetCompletionPercent(30);
        stored->Save();
        const int id = stored->GetID();
        QStringList asked;
        // The hook records the field names of each question and returns the case's answer; the
        // scope guard removes it even when a check fails.
        TSaveConflicts::SetHook([&](const TSaveConflict &AConflict) {
            asked << AConflict.FieldNames;
            return TSaveConflictChoice(answer);
        });
        const auto unhook = qScopeGuard([] { TSaveConflicts::SetHook(nullptr); });
        // Two objects on the same row. The second one saves first, so the first one's save meets
        // the changed row.
        auto here = TTask::Create(id, true);
        auto there = TTask::Create(id, true);
        here->SetCompletionPercent(percentHere);
        if (stateThere < 0)
            there->SetContent(QStringLiteral("写月报"));
        else
            there->SetState(stateThere);
        there->Save();
        here->Save();
        // With no answer expected, nothing may be asked. Otherwise the state, the percentage and
        // the flag must all be asked about together, compared without regard to case.
        if (answer < 0)
            QVERIFY2(asked.isEmpty(), qPrintable(asked.join(QLatin1Char(','))));
        else
            for (const char *field : {"C_State", "C_CompletionPercent", "C_CompletedFlag"})
                QVERIFY2(asked.contains(QLatin1String(field), Qt::CaseInsensitive), qPrintable(asked.join(',')));
        auto reloaded = TTask::Create(id, false);
        QTEST(reloaded->GetCompletionPercent(), "percentKept");
        QTEST(reloaded->GetState(), "stateKept");
        // The flag and the completion time must match the kept state, so the file never holds a
        // task completed at 60%.
        QCOMPARE(reloaded->GetCompletedFlag(), reloaded->GetState() == tsCompleted);
        QCOMPARE(TDateUtils::IsNullDateTime(reloaded->GetCompletionTime()), reloaded->GetState() != tsCompleted);
        QCOMPARE(reloaded->GetContent(), stateThere < 0 ? QStringLiteral("写月报") : QStringLiteral("写周报"));
        // The place that saved last shows what the file holds.
        QCOMPARE(here->GetState(), reloaded->GetState());
        QCOMPARE(here->GetCompletionPercent(), reloaded->GetCompletionPercent());
        QCOMPARE(here->GetCompletedFlag(), reloaded->GetCompletedFlag());
    }

    // A save over a stored task reads the task's row once, whether it comes from an edit window's
    // row of the file or from a row of its own (the reminder window's 暂停 and 标记完成), and
    // writes only what it changed: a field saved elsewhere meanwhile stays, and the saving object
    // shows it afterwards.
    void aSaveReadsTheRowOnce_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("complete");
        QTest::newRow("edit window") << true << true;
        QTest::newRow("snoozed apart") << false << false;
        QTest::newRow("completed apart") << false << true;
    }
    void aSaveReadsTheRowOnce()
    {
        QFETCH(bool, connected);
        QFETCH(bool, complete);
        auto stored = TTask::Create(MinInt, true);
        stored->SetContent(QStringLiteral("写周报"));
        stored->SetEndTime(At(2024, 3, 8));
        stored->SetRemindType(rtBeforeEnd);
        stored->Save();
        const int id = stored->GetID();
        // The task is loaded, connected or on its own, before another save changes its content, so
        // the loaded row is stale by the time it is saved.
        auto task = TTask::Create(id, connected);
        stored->SetContent(QStringLiteral("写月报"));
        stored->Save();

        // The trace needs the SQLite database under the connection. The pattern matches a SELECT
        // from T_Task that names this row's C_ID.
        TSQLiteDatabase *database = dynamic_cast<TkqSQLiteConnection *>(GetDataFileConnection())->Database();
        QStringList reads;
        const QRegularExpression readsTheRow(
            QStringLiteral("^SELECT .* FROM \"?T_Task\"? WHERE .*\\bC_ID = %1\\b").arg(id));
        database->SetTraceCallback([&](const QString &ASQL) {
            if (readsTheRow.match(ASQL).hasMatch())
                reads << ASQL;
        });
        const auto untrace = qScopeGuard([database] { database->SetTraceCallback(nullptr); });
        task->Edit();
        if (complete)
            task->SetState(tsCompleted);
        else
            task->SetNextRemindTime(At(2024, 3, 7, 9));
        task->Save();
        // Tracing stops before the checks, so reloading for the checks is not counted.
        database->SetTraceCallback(nullptr);
        // Exactly one read of the row may happen during the save.
        QVERIFY2(reads.size() == 1, qPrintable(reads.join(QLatin1Char('\n'))));

        auto reloaded = TTask::Create(id, false);
        QCOMPARE(reloaded->GetState(), complete ? tsCompleted : tsNotStarted);
        if (!complete)
            QCOMPARE(TimeText(reloaded->GetNextRemindTime()), QStringLiteral("2024-03-07 09:00"));
        // The content saved meanwhile is kept, the saving object shows it, and the object is
        // unmodified after its save.
        QCOMPARE(reloaded->GetContent(), QStringLiteral("写月报"));
        QCOMPARE(task->GetContent(), QStringLiteral("写月报"));
        QVERIFY(!task->GetModified());
    }
};

KQ_TEST_MAIN(TestTask)
#include "tst_Task.moc"
