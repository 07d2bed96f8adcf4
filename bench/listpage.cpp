// List-page benchmark: a data file of 100,000 notes; the time to open the program's notes list page
// on all records (view setting, list data set, its sort, grid, frames) against the time to load the
// same rows into a data set alone, both measured in the same run. Then the same for the event list
// on 50,000 events of which 1,000 recur (each recurring row is placed at its next occurrence).

#include "BenchSupport.h"
#include "calendar-ui/eventlists/EventViewFrm.h"
#include "platform/widgets/GridView.h"
#include "model/records/InfoTypeMgr.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "model/records/Note.h"
#include "shell/simplekinds/NoteViewFrm.h"
#include "model/datafile/QvDBFileBase.h"
#include "shell/listpage/ViewSetting.h"
#include "foundation/db/kqSQLiteDB.h"

#include <sqlcipher/sqlite3.h>

#include <memory>

namespace
{
// Number of notes written; main replaces it through Bench::RowCountArgument, while the event
// counts below stay fixed whatever the argument.
int RowCount = 100000;

// Writes RowCount undeleted notes straight through the SQLite handle in one transaction, so the
// fill skips the program's own save path and commits once rather than once per row; keys run
// upward from 10000001, one per row.
void FillNotes(sqlite3 *ADb)
{
    sqlite3_exec(ADb, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(ADb,
                       "INSERT INTO T_Note (C_ID, C_CreationTime, C_LastModificationTime, C_DeletedFlag, C_Title) "
                       "VALUES (?, ?, ?, 0, ?)",
                       -1, &stmt, nullptr);
    // With RowCount at 100000, row 1 is titled with 007919 and row 13 with 002947, since 13 * 7919
    // is 102947; the last row gives 000000.
    for (int row = 1; row <= RowCount; ++row)
    {
        // Titles in an order unlike the keys, so that the sort has work to do.
        const QByteArray title =
            QStringLiteral("备忘 %1 号").arg((row * 7919) % RowCount, 6, 10, QLatin1Char('0')).toUtf8();
        // Row 1 gets 2024-02-02 10:01:00 and row 12 gets 2024-01-13 10:12:00; the day never passes
        // 28, so every date exists, and both time columns take this same text.
        const QByteArray time = QStringLiteral("2024-%1-%2 10:%3:00")
                                    .arg(1 + row % 12, 2, 10, QLatin1Char('0'))
                                    .arg(1 + row % 28, 2, 10, QLatin1Char('0'))
                                    .arg(row % 60, 2, 10, QLatin1Char('0'))
                                    .toUtf8();
        sqlite3_bind_int(stmt, 1, 10000000 + row);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which the binding needs because the
        // QByteArrays end with this pass of the loop.
        sqlite3_bind_text(stmt, 2, time.constData(), int(time.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, time.constData(), int(time.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        // sqlite3_reset readies the statement for the next row but keeps its bindings; here all
        // four parameters are bound again on each pass anyway.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(ADb, "COMMIT", nullptr, nullptr, nullptr);
}

int EventCount = 50000;
int RecurringCount = 1000;

void FillEvents(sqlite3 *ADb)
{
    sqlite3_exec(ADb, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(ADb,
                       "INSERT INTO T_Event (C_ID, C_CreationTime, C_LastModificationTime, C_DeletedFlag, "
                       "C_HasSpecialItem, C_AnniversaryType, C_Color, C_Content, C_Place, C_StartTime, C_EndTime, "
                       "C_WholeDayFlag, C_Priority, C_RemindType, C_RecurrencePattern, C_RecurrenceFrequency, "
                       "C_RecurrenceSubPattern, C_CalendarID, C_Workdays, C_FirstDayOfWeek, C_ConsiderDST, "
                       "C_RecurrenceRangeType, C_RecurrenceStartDate) "
                       "VALUES (?, ?, ?, 0, 0, 0, 536870912, ?, ?, ?, ?, 0, 1, 0, ?, ?, ?, 1, 62, 1, 0, ?, ?)",
                       -1, &stmt, nullptr);
    // Every 50th event recurs: daily, weekly on its weekday, monthly on its day and yearly.
    const int every = EventCount / RecurringCount;
    // With 50,000 events and 1,000 recurring, every is 50, so rows 50, 100 and so on up to 50,000
    // recur.
    for (int row = 1; row <= EventCount; ++row)
    {
        // Start dates spread over 3,650 days from 2020-01-01; row 1 lands 619 days in, as 7919 %
        // 3650 is 619.
        const QDate date = QDate(2020, 1, 1).addDays((row * 7919) % 3650);
        const QByteArray start = (date.toString(Qt::ISODate) + QStringLiteral(" 09:00:00")).toUtf8();
        const QByteArray end = (date.toString(Qt::ISODate) + QStringLiteral(" 10:00:00")).toUtf8();
        const QByteArray content = QStringLiteral("事件 %1").arg(row).toUtf8();
        const QByteArray place = QStringLiteral("会议室 %1").arg(row % 20).toUtf8();
        sqlite3_bind_int(stmt, 1, 10000000 + row);
        sqlite3_bind_text(stmt, 2, start.constData(), int(start.size()), SQLITE_TRANSIENT);
        // Creation and modification times both take the start text.
        sqlite3_bind_text(stmt, 3, start.constData(), int(start.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, content.constData(), int(content.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 5, place.constData(), int(place.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 6, start.constData(), int(start.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 7, end.constData(), int(end.size()), SQLITE_TRANSIENT);
        if (row % every == 0)
        {
            // Row 50 gives 1 + 1 % 4 = 2, weekly; row 100 gives 3, monthly; 150 gives 4, yearly;
            // 200 wraps to 1, daily.
            const int pattern = 1 + (row / every) % 4; // daily, weekly, monthly, yearly
            sqlite3_bind_int(stmt, 8, pattern);
            sqlite3_bind_int(stmt, 9, 1);
            // Weekly rows set the bit of their weekday, as QDate::dayOfWeek answers 1 for Monday
            // to 7 for Sunday, so a Wednesday gives 1 << 3 = 8; the other patterns bind 0.
            sqlite3_bind_int(stmt, 10, pattern == 2 ? (1 << date.dayOfWeek()) : 0);
            sqlite3_bind_int(stmt, 11, 0);
            const QByteArray rangeStart = (date.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")).toUtf8();
            // The recurrence starts at midnight of the event's own date.
            sqlite3_bind_text(stmt, 12, rangeStart.constData(), int(rangeStart.size()), SQLITE_TRANSIENT);
        }
        else
        {
            // sqlite3_reset keeps the last bindings, so a plain row has to set pattern 0 and clear
            // parameters 9 to 12 here; otherwise it would inherit the previous recurring row's
            // recurrence.
            sqlite3_bind_int(stmt, 8, 0);
            for (int column = 9; column <= 12; ++column)
                sqlite3_bind_null(stmt, column);
        }
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(ADb, "COMMIT", nullptr, nullptr, nullptr);
}

// Baseline for the event list: every undeleted event read into a disconnected data set and sorted
// in memory by its stored start time, recurring rows staying at their stored dates; ARows receives
// the count, and the time covers query, load and sort.
__attribute__((noinline)) double EventRowsAlone(int &ARows)
{
    const Bench::TStopwatch watch;
    IDataSetSourcePtr source = TQvDBFileBase::GetInstance()->GetConnection()->OpenDisconnected(
        QStringLiteral("SELECT * FROM T_Event WHERE C_DeletedFlag = 0"));
    source->GetDataSet()->SetSort(QStringLiteral("C_StartTime"));
    ARows = source->GetDataSet()->RecordCount();
    return watch.Ms();
}

// Opens the event list page on all events and counts its grid's rows; processEvents lets what show
// queued run before the count and the stopwatch reading, so it falls inside the time, while hiding
// and the page's deletion on return come after the reading and are not timed.
__attribute__((noinline)) double OpenEventPage(int &ARows)
{
    const Bench::TStopwatch watch;
    std::unique_ptr<TInfoViewBaseForm> page(TInfoViewClass::Of<TEventViewForm>()->Create(nullptr));
    page->resize(1000, 700);
    page->SetInfoTypeID(Qv::TEvent::ClassInfo()->GetInfoTypeID());
    page->ShowAllInfos();
    page->show();
    QCoreApplication::processEvents();
    ARows = page->GetGridView()->model()->rowCount();
    const double elapsed = watch.Ms();
    page->hide();
    return elapsed;
}

// The page's own sort ("C_LastModificationTime DESC").
QString PageSortText;

// The rows as a plain query gives them, optionally sorted in memory as the page sorts them.
__attribute__((noinline)) double DataSetAlone(int &ARows, bool ASorted)
{
    const Bench::TStopwatch watch;
    IDataSetSourcePtr source = TQvDBFileBase::GetInstance()->GetConnection()->OpenDisconnected(
        QStringLiteral("SELECT * FROM T_Note WHERE C_DeletedFlag = 0"));
    // Unsorted this is the bare read; sorted it applies PageSortText, which stays empty until
    // OpenPage has run once.
    if (ASorted)
        source->GetDataSet()->SetSort(PageSortText);
    ARows = source->GetDataSet()->RecordCount();
    return watch.Ms();
}

// Same steps as OpenEventPage for the notes page, and it also stores the grid's sort fields as
// text in PageSortText for DataSetAlone; that text is taken before the stopwatch is read, so it
// counts in the page's time.
__attribute__((noinline)) double OpenPage(int &ARows)
{
    const Bench::TStopwatch watch;
    std::unique_ptr<TInfoViewBaseForm> page(TInfoViewClass::Of<TNoteViewForm>()->Create(nullptr));
    page->resize(1000, 700);
    page->SetInfoTypeID(TNote::ClassInfo()->GetInfoTypeID());
    page->ShowAllInfos();
    page->show();
    QCoreApplication::processEvents();
    ARows = page->GetGridView()->model()->rowCount();
    PageSortText = TGridView::SortText(page->GetGridView()->SortFields());
    const double elapsed = watch.Ms();
    page->hide();
    return elapsed;
}
} // namespace

int main(int argc, char *argv[])
{
    Bench::TProgram program(argc, argv);
    RowCount = Bench::RowCountArgument(RowCount);
    QTextStream &out = program.Out();

    TQvDBFileBase *file = TQvDBFileBase::GetInstance();
    file->NewFile(program.FilePath(QStringLiteral("bench.qvf")), QString());
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(file->GetConnection());
    // The notes go in through the raw handle of the new file's SQLite connection.
    FillNotes(connection->Database()->Handle());

    // Each measured five times in turn, the best run counting, so that neither a cold cache nor
    // a busy machine favours one side.
    int dataSetRows = 0;
    int pageRows = 0;
    // 1e300 lies above any real time, so the first run's figure always replaces it.
    double alone = 1e300;
    double sorted = 1e300;
    double page = 1e300;
    // Its time is thrown away; it has to come before the loop because DataSetAlone with sorting
    // reads PageSortText.
    OpenPage(pageRows); // learns the page's sort
    // The three measurements alternate within each run and each keeps its minimum over five runs,
    // while the row counts keep the last run's values.
    for (int run = 0; run < 5; ++run)
    {
        alone = std::min(alone, DataSetAlone(dataSetRows, false));
        sorted = std::min(sorted, DataSetAlone(dataSetRows, true));
        page = std::min(page, OpenPage(pageRows));
    }

    out << QStringLiteral("list page benchmark, %1 notes (data set %2 rows, page %3 rows)\n")
               .arg(RowCount)
               .arg(dataSetRows)
               .arg(pageRows);
    out << Bench::RatioLine(QStringLiteral("open:  "), QStringLiteral("data set alone"), alone,
                            QStringLiteral("notes list page"), page, QStringLiteral("1.5"));
    // For example a page of 300 ms against a sorted data set of 200 ms prints a ratio of 1.50.
    out << QStringLiteral("       the page's sort (%1): data set alone and sorted %2 ms, ratio of the page to it %3\n")
               .arg(PageSortText)
               .arg(sorted, 0, 'f', 1)
               .arg(page / sorted, 0, 'f', 2);
    // The notes file is closed before the event file is created on the same file object.
    file->Close();

    // The event list.
    file->NewFile(program.FilePath(QStringLiteral("events.qvf")), QString());
    FillEvents(dynamic_cast<TkqSQLiteConnection *>(file->GetConnection())->Database()->Handle());
    int eventRows = 0;
    int eventPageRows = 0;
    double eventsAlone = 1e300;
    double eventPage = 1e300;
    // An unmeasured opening first, as for the notes; no sort is learned here, since EventRowsAlone
    // sorts by C_StartTime itself.
    OpenEventPage(eventPageRows);
    for (int run = 0; run < 5; ++run)
    {
        eventsAlone = std::min(eventsAlone, EventRowsAlone(eventRows));
        eventPage = std::min(eventPage, OpenEventPage(eventPageRows));
    }
    out << QStringLiteral("event list, %1 events of which %2 recur (data set %3 rows, page %4 rows)\n")
               .arg(EventCount)
               .arg(RecurringCount)
               .arg(eventRows)
               .arg(eventPageRows);
    out << Bench::RatioLine(QStringLiteral("open:  "), QStringLiteral("data set alone and sorted"), eventsAlone,
                            QStringLiteral("event list page"), eventPage, QStringLiteral("1.5"));
    file->Close();
    return 0;
}
