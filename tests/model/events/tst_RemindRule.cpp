/*
 * Checks the reminder rule in four ways: the reminder time for each remind type and lead, the
 * reminder of one occurrence of a series, the due check, and whether the record filters agree with
 * their SQL counterparts. initTestCase registers the units, installs a mock clock and creates a
 * fresh data file that every case shares. Each filter case first saves a record and then
 * overwrites its columns with plain SQL. It then reloads the record and asks both TRemindRule and
 * the gateway query about the same Moment, and the two answers must match the expected value.
 * cleanupTestCase closes the file before finalizing the model units and only then releases the
 * clock.
 */
#include "KqTest.h"
#include "TestEventTimes.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/core/kqUtils.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/EventGateway.h"
#include "model/events/RemindRule.h"
#include "model/events/Task.h"
#include "model/events/TaskGateway.h"
#include "model/options/Options.h"
#include "platform/system/Clock.h"

#include <limits>

// The reminder rule: the moments it gives, and its "may remind" filter, where the C++ filter over
// a record and the SQL condition over its table must agree on every case.
namespace
{
using KqTest::At;

// The moment the filters are asked about.
const TDateTime Moment = At(2030, 1, 1, 9, 30);

// Where a row's stored next reminder lies relative to Moment; rows hold it as an int column, so
// the data rows cast each value with int().
enum TNext
{
    nxNone,   // no stored reminder
    nxBefore, // before the moment
    nxAt,     // at the moment itself
    nxAfter,  // after the moment
};

// Turns a TNext into the stored time: nxBefore gives 09:00 and nxAfter gives 10:00, half an hour
// either side of Moment (09:30). nxNone, or any value not listed, gives NullDateTime.
TDateTime NextOf(int ANext)
{
    switch (ANext)
    {
    case nxBefore:
        return At(2030, 1, 1, 9);
    case nxAt:
        return Moment;
    case nxAfter:
        return At(2030, 1, 1, 10);
    default:
        return NullDateTime;
    }
}

// Sets the row's columns as the case has them, past the record's own rules for them.
void SetColumns(const QString &ATable, int AID, const QStringList &AAssignments)
{
    // The assignments are joined by commas into one UPDATE, and the row ID fills %3 through a
    // second arg() call after the table and the assignment list.
    GetDataFileConnection()->ExecSQL(QStringLiteral("UPDATE %1 SET %2 WHERE C_ID = %3")
                                         .arg(ATable, AAssignments.join(QStringLiteral(", ")))
                                         .arg(AID));
}

// nxNone writes SQL NULL; any other value writes the time in the connection's own SQL literal
// form, so the stored text matches what the gateway query compares against.
QString NextAssignment(int ANext)
{
    TkqConnectionBase *connection = GetDataFileConnection();
    return ANext == nxNone ? QStringLiteral("C_NextRemindTime = NULL")
                           : QStringLiteral("C_NextRemindTime = %1").arg(connection->DateTimeToSQL(NextOf(ANext)));
}

// Writes the boolean through BoolToSQL so the literal is the one this connection stores and
// queries for flags.
QString BoolAssignment(const QString &AColumn, bool AValue)
{
    return QStringLiteral("%1 = %2").arg(AColumn, GetDataFileConnection()->BoolToSQL(AValue));
}

// True when the query's data set holds a row whose C_ID equals AID, found with Locate and no
// search options.
bool Selected(const IDataSetSourcePtr &ARows, int AID)
{
    return ARows->GetDataSet()->Locate(QStringLiteral("C_ID"), AID, {});
}
} // namespace

class TestRemindRule : public QObject
{
    Q_OBJECT

    std::unique_ptr<TMockClock> FClock;

private slots:
    // Units are registered before the file is created. FClock keeps the mock clock (2029-12-01
    // 09:00) alive for the whole run.
    void initTestCase()
    {
        RegisterFoundationUnits();
        RegisterModelUnits();
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        FClock = std::make_unique<TMockClock>(QDateTime(QDate(2029, 12, 1), QTime(9, 0)));
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
    }

    void cleanupTestCase()
    {
        // GetInstance(false) may return null, so the file is closed only when an instance exists
        // and is open.
        if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsOpen())
            file->Close();
        FinalizeModelUnits();
        // The clock is released only after the model units are finalized.
        FClock.reset();
    }

    // Leads are given in minutes. The last argument of RemindTime is 2029-12-31 20:00, which is
    // the time the rtSpecialTime row expects, whatever the start and end are.
    void remindTimes_data()
    {
        QTest::addColumn<int>("remindType");
        QTest::addColumn<TDateTime>("start");
        QTest::addColumn<TDateTime>("end");
        QTest::addColumn<TDateTime>("expected");
        QTest::addColumn<qint64>("lead");
        const TDateTime start = At(2030, 1, 1, 10);
        const TDateTime end = At(2030, 1, 1, 12);
        const TDateTime special = At(2029, 12, 31, 20);
        QTest::newRow("no reminder") << rtNoRemind << start << end << NullDateTime << qint64(15);
        // The start is 10:00, and 10:00 minus 15 minutes gives 09:45.
        QTest::newRow("before the start") << rtBeforeStart << start << end << At(2030, 1, 1, 9, 45) << qint64(15);
        // The end is 12:00, and 12:00 minus 15 minutes gives 11:45.
        QTest::newRow("before the end") << rtBeforeEnd << start << end << At(2030, 1, 1, 11, 45) << qint64(15);
        QTest::newRow("at its own moment") << rtSpecialTime << start << end << special << qint64(15);
        // A missing start or a missing end leaves nothing to count from, so the result is null.
        QTest::newRow("before a missing start") << rtBeforeStart << NullDateTime << end << NullDateTime << qint64(15);
        QTest::newRow("before a missing end") << rtBeforeEnd << start << NullDateTime << NullDateTime << qint64(15);
        // A lead stored longer than a reminder takes counts as a year (366 days).
        QTest::newRow("a year before the start")
            << rtBeforeStart << start << end << At(2028, 12, 31, 10) << qint64(366 * 1440);
        // 99999 days is far beyond the cap and gives the same result as 366 days: 2030-01-01 10:00
        // less 366 days is 2028-12-31 10:00.
        QTest::newRow("99999 days before the start")
            << rtBeforeStart << start << end << At(2028, 12, 31, 10) << qint64(99999) * 1440;
        // 99999 weeks, at 10080 minutes per week, is capped too and is counted from the 12:00 end,
        // giving 2028-12-31 12:00.
        QTest::newRow("99999 weeks before the end")
            << rtBeforeEnd << start << end << At(2028, 12, 31, 12) << qint64(99999) * 10080;
        // The largest qint64 would overflow any conversion into days, yet it still ends at the
        // one-year cap.
        QTest::newRow("an amount past 64 bits before the start")
            << rtBeforeStart << start << end << At(2028, 12, 31, 10) << std::numeric_limits<qint64>::max();
    }

    void remindTimes()
    {
        QFETCH(int, remindType);
        QFETCH(TDateTime, start);
        QFETCH(TDateTime, end);
        QFETCH(TDateTime, expected);
        QFETCH(qint64, lead);
        // The comparison goes through TimeText, so a null result compares equal to a null expected
        // value.
        const TDateTime remind = TRemindRule::RemindTime(remindType, lead, start, end, At(2029, 12, 31, 20));
        QCOMPARE(KqTest::TimeText(remind), KqTest::TimeText(expected));
    }

    // An occurrence reminds as its series does, counted from its own start and length.
    void occurrenceRemindsFromItsOwnStart()
    {
        // A new event is created and never saved; only its in-memory fields feed
        // OccurrenceRemindTime.
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        event->SetStartTime(At(2030, 1, 1, 10));
        event->SetEndTime(At(2030, 1, 1, 11));
        event->SetRemindType(rtBeforeEnd);
        event->SetRemindBeforeMinutes(15);
        // The occurrence starts at 08:00 and lasts 90 minutes, so it ends at 09:30, and 15 minutes
        // before that end is 09:15.
        QCOMPARE(KqTest::TimeText(TRemindRule::OccurrenceRemindTime(event.get(), At(2030, 1, 5, 8), 90)),
                 QStringLiteral("2030-01-05 09:15"));
        event->SetRemindType(rtBeforeStart);
        // Counted from the occurrence's own start: 08:00 minus 15 minutes gives 07:45.
        QCOMPARE(KqTest::TimeText(TRemindRule::OccurrenceRemindTime(event.get(), At(2030, 1, 5, 8), 90)),
                 QStringLiteral("2030-01-05 07:45"));
        // A lead stored longer than a reminder takes counts as a year, from the end too.
        event->SetRemindBeforeMinutes(qint64(99999) * 1440);
        // The lead is capped at 366 days: 2030-01-05 08:00 less 366 days is 2029-01-04 08:00.
        QCOMPARE(KqTest::TimeText(TRemindRule::OccurrenceRemindTime(event.get(), At(2030, 1, 5, 8), 90)),
                 QStringLiteral("2029-01-04 08:00"));
        event->SetRemindType(rtBeforeEnd);
        // The same cap counted from the occurrence end at 09:30 gives 2029-01-04 09:30.
        QCOMPARE(KqTest::TimeText(TRemindRule::OccurrenceRemindTime(event.get(), At(2030, 1, 5, 8), 90)),
                 QStringLiteral("2029-01-04 09:30"));
    }

    void dueOnceTheMomentHasPassed()
    {
        const TDateTime remind = At(2030, 1, 1, 9);
        // A reminder is not due at exactly its own time, is due once twice DueTolerance has
        // passed, and a null reminder is never due.
        QVERIFY(!TRemindRule::IsDue(remind, remind));
        QVERIFY(TRemindRule::IsDue(remind, remind + 2 * TRemindRule::DueTolerance));
        QVERIFY(!TRemindRule::IsDue(NullDateTime, remind + 1));
        // A whole-day item reminding before its end shows its last day.
        QCOMPARE(KqTest::TimeText(TRemindRule::DueTime(rtBeforeEnd, At(2030, 1, 1, 0), At(2030, 1, 3, 0), remind)),
                 QStringLiteral("2030-01-02 00:00"));
        // With rtBeforeStart and a null start, DueTime falls back to the end time, 2030-01-03
        // 08:00.
        QCOMPARE(KqTest::TimeText(TRemindRule::DueTime(rtBeforeStart, NullDateTime, At(2030, 1, 3, 8), remind)),
                 QStringLiteral("2030-01-03 08:00"));
    }

    // For single events, only a stored next time at or before Moment, or rtSpecialTime, lets them
    // through. A series passes even with a later or missing stored time. A series with rtNoRemind
    // passes only when C_HasSpecialItem is set. Deleted events never pass.
    void eventFiltersAgree_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("series");
        QTest::addColumn<bool>("changedOccurrences");
        QTest::addColumn<int>("remindType");
        QTest::addColumn<int>("next");
        QTest::addColumn<bool>("expected");
        QTest::newRow("single, due before") << false << false << false << rtBeforeStart << int(nxBefore) << true;
        QTest::newRow("single, due at the moment") << false << false << false << rtBeforeStart << int(nxAt) << true;
        QTest::newRow("single, due later") << false << false << false << rtBeforeStart << int(nxAfter) << false;
        QTest::newRow("single, no stored time") << false << false << false << rtBeforeStart << int(nxNone) << false;
        QTest::newRow("single, no reminder") << false << false << false << rtNoRemind << int(nxBefore) << false;
        QTest::newRow("single, own moment") << false << false << false << rtSpecialTime << int(nxBefore) << true;
        QTest::newRow("single, deleted") << true << false << false << rtBeforeStart << int(nxBefore) << false;
        QTest::newRow("series, reminding later") << false << true << false << rtBeforeStart << int(nxAfter) << true;
        QTest::newRow("series, no stored time") << false << true << false << rtBeforeEnd << int(nxNone) << true;
        QTest::newRow("series, no reminder") << false << true << false << rtNoRemind << int(nxNone) << false;
        QTest::newRow("series, no reminder, changed occurrences")
            << false << true << true << rtNoRemind << int(nxNone) << true;
        QTest::newRow("series, deleted") << true << true << true << rtBeforeStart << int(nxBefore) << false;
    }

    void eventFiltersAgree()
    {
        QFETCH(bool, deleted);
        QFETCH(bool, series);
        QFETCH(bool, changedOccurrences);
        QFETCH(int, remindType);
        QFETCH(int, next);
        QFETCH(bool, expected);
        // The event is saved with real content and times to get an ID; the flags, remind type and
        // next time are then written by SetColumns.
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        event->SetContent(QStringLiteral("会议"));
        event->SetStartTime(At(2030, 1, 1, 10));
        event->SetEndTime(At(2030, 1, 1, 11));
        // Only series rows get a daily recurrence with no end, starting 2030-01-01.
        if (series)
        {
            TEventTaskRecurrence *recurrence = event->GetRecurrenceInfo();
            recurrence->SetPattern(rpDaily);
            recurrence->SetDailySubPattern(dspEveryNDays);
            recurrence->SetFrequency(1);
            recurrence->SetRangeType(rrtNoEnd);
            recurrence->SetRangeStartDate(EncodeDate(2030, 1, 1));
        }
        event->Save();
        const int id = event->GetID();
        SetColumns(QStringLiteral("T_Event"), id,
                   {BoolAssignment(QStringLiteral("C_DeletedFlag"), deleted),
                    BoolAssignment(QStringLiteral("C_HasSpecialItem"), changedOccurrences),
                    QStringLiteral("C_RemindType = %1").arg(remindType), NextAssignment(next)});

        // Reloading from the file makes the predicate read the overwritten columns rather than the
        // object that was saved.
        const TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(id, false);
        // The record filter and the SQL query must both give the expected answer, which is what
        // keeps them in agreement.
        QCOMPARE(TRemindRule::EventMayRemind(stored.get(), Moment), expected);
        QCOMPARE(Selected(TEventGateway::FindEventsToRemind(Moment), id), expected);
    }

    // For tasks, a completed state or the deleted flag excludes the task, and so do a missing
    // stored next time and a later stored next time; rtSpecialTime passes.
    void taskFiltersAgree_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("remindType");
        QTest::addColumn<int>("next");
        QTest::addColumn<bool>("expected");
        QTest::newRow("due before") << false << tsNotStarted << rtBeforeEnd << int(nxBefore) << true;
        QTest::newRow("due at the moment") << false << tsInProgress << rtBeforeEnd << int(nxAt) << true;
        QTest::newRow("due later") << false << tsNotStarted << rtBeforeEnd << int(nxAfter) << false;
        QTest::newRow("no stored time") << false << tsNotStarted << rtBeforeStart << int(nxNone) << false;
        QTest::newRow("no reminder") << false << tsNotStarted << rtNoRemind << int(nxBefore) << false;
        QTest::newRow("own moment") << false << tsNotStarted << rtSpecialTime << int(nxBefore) << true;
        QTest::newRow("completed") << false << tsCompleted << rtBeforeEnd << int(nxBefore) << false;
        QTest::newRow("deleted") << true << tsNotStarted << rtBeforeEnd << int(nxBefore) << false;
    }

    void taskFiltersAgree()
    {
        QFETCH(bool, deleted);
        QFETCH(int, state);
        QFETCH(int, remindType);
        QFETCH(int, next);
        QFETCH(bool, expected);
        // The task is saved with content only; state, remind type and next time all come from the
        // SQL update.
        TDomainPtr<TTask> task = TTask::Create(MinInt, true);
        task->SetContent(QStringLiteral("写报告"));
        task->Save();
        const int id = task->GetID();
        SetColumns(QStringLiteral("T_Task"), id,
                   {BoolAssignment(QStringLiteral("C_DeletedFlag"), deleted), QStringLiteral("C_State = %1").arg(state),
                    QStringLiteral("C_RemindType = %1").arg(remindType), NextAssignment(next)});

        const TDomainPtr<TTask> stored = TTask::Create(id, false);
        // The same agreement check as for events, this time against FindTasksToRemind.
        QCOMPARE(TRemindRule::TaskMayRemind(stored.get(), Moment), expected);
        QCOMPARE(Selected(TTaskGateway::FindTasksToRemind(Moment), id), expected);
    }
};

KQ_TEST_MAIN(TestRemindRule)
#include "tst_RemindRule.moc"
