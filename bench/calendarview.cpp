// Calendar view benchmark: a data file of 50,000 single events and 1,000 recurring ones (daily,
// weekly, monthly, yearly and lunar yearly) spread over ten years. Measured: showing a month view
// (the adapter loads the range and expands the occurrences, the scheduler lays out and paints into
// an offscreen image), a week view, and moving to the next month. The baseline, measured in the same
// run, reads the same range's rows with a raw prepared statement.

#include "BenchSupport.h"
#include "calendar-ui/calendar/QvCxSchedulerStorage.h"
#include "foundation/db/kqSQLiteDB.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/EventGateway.h"
#include "model/recurrence/RecurrenceInfo.h"
#include "platform/scheduler/Scheduler.h"
#include "platform/system/Clock.h"

#include <sqlcipher/sqlite3.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace
{
constexpr int SingleCount = 50000;
constexpr int RecurringCount = 1000;
constexpr int Rounds = 5;

TDateTime At(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0)
{
    return EncodeDate(AYear, AMonth, ADay) + EncodeTime(AHour, AMinute, 0);
}

// Single events over 2021..2030 through one prepared statement (columns the calendar reads; the
// rest keep their defaults).
void FillSingleEvents(sqlite3 *ADb)
{
    sqlite3_exec(ADb, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    // Prepared once and rebound for each row. C_DeletedFlag, C_RecurrencePattern and
    // C_HasSpecialItem are fixed at 0, so every row is a live single event.
    sqlite3_prepare_v2(ADb,
                       "INSERT INTO T_Event (C_ID, C_CreationTime, C_LastModificationTime, C_DeletedFlag, C_Content, "
                       "C_StartTime, C_EndTime, C_WholeDayFlag, C_RecurrencePattern, C_HasSpecialItem) "
                       "VALUES (?, ?, ?, 0, ?, ?, ?, ?, 0, 0)",
                       -1, &stmt, nullptr);
    // Start of the ten-year spread.
    const QDateTime first(QDate(2021, 1, 1), QTime(8, 0), Qt::UTC);
    for (int row = 1; row <= SingleCount; ++row)
    {
        // Spread evenly over the ten years, at varying hours; every 20th one lasts three days.
        const QDateTime start = first.addSecs(qint64(row) * (3650LL * 86400 / SingleCount)).addSecs((row % 9) * 3600);
        const QDateTime end = row % 20 == 0 ? start.addDays(3) : start.addSecs(3600);
        // This format orders as text in the same way as in time. RawRows depends on that, because
        // it compares these strings with < and >=.
        const QByteArray startText = start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        const QByteArray endText = end.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        const QByteArray content = QStringLiteral("事件 %1").arg(row).toUtf8();
        // IDs run from 20000001 to 20050000.
        sqlite3_bind_int(stmt, 1, 20000000 + row);
        sqlite3_bind_text(stmt, 2, startText.constData(), int(startText.size()), SQLITE_TRANSIENT);
        // Creation and modification times are both set to the start.
        sqlite3_bind_text(stmt, 3, startText.constData(), int(startText.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, content.constData(), int(content.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 5, startText.constData(), int(startText.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 6, endText.constData(), int(endText.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 7, 0);
        sqlite3_step(stmt);
        // Reset lets the same statement run again. The next iteration overwrites all seven bound
        // values.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(ADb, "COMMIT", nullptr, nullptr, nullptr);
}

// Recurring events through the model, so their recurrence columns are what the editor writes.
void FillRecurringEvents()
{
    for (int i = 0; i < RecurringCount; ++i)
    {
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        // Day 1..28 exists in every month, so every start date is valid. For example, i = 13 gives
        // 2024-02-14 at 10:30.
        const TDateTime startDate = EncodeDate(2021 + i % 10, 1 + i % 12, 1 + i % 28);
        const TDateTime start = startDate + EncodeTime(7 + i % 10, (i % 2) * 30, 0);
        event->SetContent(QStringLiteral("定期 %1").arg(i));
        event->SetStartTime(start);
        // TDateTime counts days, so 1/24 is one hour.
        event->SetEndTime(start + 1.0 / 24);
        TEventTaskRecurrence *recurrence = event->GetRecurrenceInfo();
        // i % 5 gives 200 events of each kind.
        switch (i % 5)
        {
        case 0:
            recurrence->SetPattern(rpDaily);
            recurrence->SetDailySubPattern(dspEveryNDays);
            break;
        case 1:
            recurrence->SetPattern(rpWeekly);
            // Sets a single weekday bit, 1 << 1 up to 1 << 7. For example, i = 1 sets 1 << 2.
            recurrence->SetWeekdays(quint8(1 << (1 + i % 7)));
            break;
        case 2:
            recurrence->SetPattern(rpMonthly);
            recurrence->SetMonthlySubPattern(mspDayNumber);
            break;
        case 3:
            recurrence->SetPattern(rpAnnually);
            recurrence->SetAnnualSubPattern(mspDayNumber);
            break;
        default:
            // The fifth kind uses calendar ID 2 instead of the default.
            recurrence->SetCalendarID(2);
            recurrence->SetPattern(rpAnnually);
            recurrence->SetAnnualSubPattern(mspDayNumber);
            break;
        }
        recurrence->SetFrequency(1);
        // With no end, any event whose range starts before the view may recur inside it.
        recurrence->SetRangeType(rrtNoEnd);
        recurrence->SetRangeStartDate(startDate);
        event->Save();
    }
}

// The baseline: the rows of the range, every column read, through one raw prepared statement.
double RawRows(sqlite3 *ADb, const QDate &AFirst, const QDate &ALast, int &ARows)
{
    // The stopwatch starts before prepare, so statement preparation is part of the baseline.
    const Bench::TStopwatch watch;
    sqlite3_stmt *stmt = nullptr;
    // Selects single events that start before the day after the view and either start inside the
    // view or still run at its start. It also selects recurring rows whose range began before the
    // view ends.
    sqlite3_prepare_v2(
        ADb,
        "SELECT * FROM T_Event WHERE C_DeletedFlag = 0 AND ((C_RecurrencePattern = 0 AND C_StartTime < ? "
        "AND (C_StartTime >= ? OR C_EndTime > ?)) OR (C_RecurrencePattern <> 0 AND "
        "C_RecurrenceStartDate < ?))",
        -1, &stmt, nullptr);
    const QByteArray from = AFirst.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
    // The upper bound is exclusive: midnight of the day after the last visible day.
    const QByteArray to = ALast.addDays(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
    // Bind order follows the placeholders: 1 is the end, 2 and 3 are the start, 4 is the end.
    sqlite3_bind_text(stmt, 1, to.constData(), int(to.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, from.constData(), int(from.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, from.constData(), int(from.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 4, to.constData(), int(to.size()), SQLITE_TRANSIENT);
    ARows = 0;
    qint64 sink = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
    {
        ++ARows;
        // Asking for each column's byte count makes SQLite produce every value, so the baseline
        // pays for reading whole rows.
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            sink += sqlite3_column_bytes(stmt, c);
    }
    sqlite3_finalize(stmt);
    const double elapsed = watch.Ms();
    // Byte counts are never negative, so this always returns elapsed. The test only ties the
    // result to the sum of the reads.
    return sink < 0 ? -elapsed : elapsed;
}

void Paint(TScheduler &AScheduler, QImage &AImage)
{
    // The painter ends when Paint returns, so drawing is finished before the caller reads its
    // stopwatch.
    QPainter painter(&AImage);
    AScheduler.render(&painter);
}

} // namespace

int main(int argc, char *argv[])
{
    // The view's months lie far from "today", so the adapter's first load does not cover them.
    TClock::SetSource([] { return QDateTime(QDate(2021, 6, 15), QTime(9, 0), Qt::UTC); });
    // The clock source is set before the program and file exist, so everything that asks for
    // "today" sees 2021-06-15.
    Bench::TProgram program(argc, argv);
    QTextStream &out = program.Out();
    TQvDBFileBase *file = TQvDBFileBase::GetInstance();
    file->NewFile(program.FilePath(QStringLiteral("bench.qvf")), QString());
    // The raw handle of the file's own connection. Filling and the baseline query therefore work
    // on the same database as the adapter.
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(file->GetConnection());
    sqlite3 *db = connection->Database()->Handle();
    // Single events go in raw, then the recurring ones go through the model.
    FillSingleEvents(db);
    FillRecurringEvents();

    const QDate month(2026, 3, 1);
    // Starting at 1e300 lets the first std::min take the first round's time.
    double raw = 1e300;
    double rawNext = 1e300;
    double monthView = 1e300;
    double weekView = 1e300;
    double nextMonth = 1e300;
    int rows = 0;
    int nextRows = 0;
    int items = 0;
    // One offscreen image is reused by every round. Each scheduler is sized to match it.
    QImage image(1100, 760, QImage::Format_ARGB32_Premultiplied);
    for (int round = 0; round < Rounds; ++round)
    {
        // A new scheduler and a new storage each round, so no loaded range carries over between
        // rounds.
        TScheduler scheduler;
        scheduler.resize(image.size());
        scheduler.ShowMonth(month);
        const QDate first = scheduler.FirstVisibleDay();
        const QDate last = scheduler.LastVisibleDay();
        // The baseline asks for exactly the scheduler's visible days, so it covers the same range
        // as the view.
        raw = std::min(raw, RawRows(db, first, last, rows));

        Bench::TStopwatch watch;
        TQvCxSchedulerStorage storage;
        // The adapter's own first load (around "today") is not part of the view.
        const double made = watch.Ms();
        // The restart drops the storage's construction from the month view time.
        watch.Restart();
        scheduler.SetStorage(storage.GetSchedulerStorage());
        // The storage is attached before the range is loaded. Loading, expanding and painting are
        // all timed together.
        storage.LoadRange(QDateToDateTime(first), QDateToDateTime(last));
        Paint(scheduler, image);
        monthView = std::min(monthView, watch.Ms());
        // Counted after the month load, before the week and next-month steps change the storage.
        items = storage.GetSchedulerStorage()->Count();
        Q_UNUSED(made);

        watch.Restart();
        // The week lies inside the month already loaded.
        scheduler.ShowWeek(QDate(2026, 3, 11));
        storage.LoadRange(QDateToDateTime(scheduler.FirstVisibleDay()), QDateToDateTime(scheduler.LastVisibleDay()));
        Paint(scheduler, image);
        weekView = std::min(weekView, watch.Ms());

        // Shows the next month only to learn its visible days and time their raw rows. It then
        // returns to the month, so the timed step below is a real move from one month to the next.
        scheduler.ShowMonth(month.addMonths(1));
        const QDate nextFirst = scheduler.FirstVisibleDay();
        const QDate nextLast = scheduler.LastVisibleDay();
        rawNext = std::min(rawNext, RawRows(db, nextFirst, nextLast, nextRows));
        scheduler.ShowMonth(month);
        watch.Restart();
        scheduler.ShowMonth(month.addMonths(1));
        storage.LoadRange(QDateToDateTime(nextFirst), QDateToDateTime(nextLast));
        Paint(scheduler, image);
        nextMonth = std::min(nextMonth, watch.Ms());
        // Locals are destroyed in reverse order, so storage goes before scheduler. Detaching here
        // keeps the scheduler from holding the storage's scheduler storage after that.
        scheduler.SetStorage(nullptr);
    }

    out << QStringLiteral("calendar view benchmark: %1 single and %2 recurring events over ten years\n")
               .arg(SingleCount)
               .arg(RecurringCount);
    out << QStringLiteral("baseline: raw prepared statement over the month view's 42 days: %1 rows in %2 ms\n")
               .arg(rows)
               .arg(raw, 0, 'f', 2);
    // Each ratio divides by the month view's raw time.
    out << QStringLiteral("month view (load, expand, lay out, paint): %1 ms, ratio %2 (%3 items after the month)\n")
               .arg(monthView, 0, 'f', 2)
               .arg(monthView / raw, 0, 'f', 1)
               .arg(items);
    out << QStringLiteral("week view of a loaded range: %1 ms, ratio %2\n")
               .arg(weekView, 0, 'f', 2)
               .arg(weekView / raw, 0, 'f', 1);
    // The next month is compared with the raw time of its own range, not the first month's.
    out << QStringLiteral("next month (load the new weeks, lay out, paint): %1 ms, ratio %2 to its raw rows (%3 rows, "
                          "%4 ms); aim well under 50 ms\n")
               .arg(nextMonth, 0, 'f', 2)
               .arg(nextMonth / rawNext, 0, 'f', 1)
               .arg(nextRows)
               .arg(rawNext, 0, 'f', 2);
    // Closes the data file once all timings are printed.
    file->Close();
    return 0;
}
