// Large-file benchmark, the calendar side: on a data file made by make_bigfile (50,000 events of
// which 1,000 recurring, 20,000 tasks, ...), the pages a user switches to, each made as the main
// window makes it (the page made, shown and painted):
//   - the calendar page in the month view with its task pane, first opening;
//   - the Today page;
//   - the task list page and the event list page.
// Each figure is set against reading the rows it shows with a raw prepared statement in the same
// run, with the milliseconds and the peak memory (VmHWM) beside it.
//
//   bigcalendar [data file [runs]]   (default: bigfile.qvf beside this program, made by
//                                     ../tools/make_bigfile on first use; each page 5 times)

#include "calendar-ui/CalendarUiRegistration.h"
#include "calendar-ui/calendar/CalendarFrm.h"
#include "calendar-ui/calendar/CalendarTaskPaneFram.h"
#include "calendar-ui/eventlists/EventViewFrm.h"
#include "calendar-ui/eventlists/TaskViewFrm.h"
#include "calendar-ui/today/TodayEventViewFram.h"
#include "calendar-ui/today/TodayTaskViewFram.h"
#include "BenchSupport.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/db/kqSQLiteDB.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/Task.h"
#include "model/events/TaskGateway.h"
#include "model/options/FileOptions.h"
#include "model/options/Options.h"
#include "platform/db/DataSet.h"
#include "platform/scheduler/Scheduler.h"
#include "platform/system/Clock.h"
#include "platform/widgets/GridView.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "shell/workpage/WorkPageShower.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace
{
using Bench::Median;
using Bench::PeakMB;
using Bench::RawRead;

QTextStream Out(stdout);

QByteArray SqlDate(const QDate &ADate)
{
    return ADate.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
}

// The undeleted rows of a table, the columns AColumns (every column when empty).
QByteArray TableSql(const char *ATable, const QStringList &AColumns)
{
    const QByteArray selected = AColumns.isEmpty() ? QByteArray("*") : AColumns.join(QLatin1Char(',')).toUtf8();
    return "SELECT " + selected + " FROM " + ATable + " WHERE C_DeletedFlag = 0";
}

// The events a range of days shows: single ones that touch it, recurring ones begun before its end.
QByteArray EventRangeSql()
{
    return "SELECT * FROM T_Event WHERE C_DeletedFlag = 0 AND ((C_RecurrencePattern = 0 AND C_StartTime < ?1 "
           "AND (C_StartTime >= ?2 OR C_EndTime > ?2)) OR (C_RecurrencePattern <> 0 AND C_RecurrenceStartDate < ?1))";
}

QStringList LoadedColumns(const TDataSet *ADataSet)
{
    QStringList names;
    for (int i = 0; i < ADataSet->LoadedFieldCount(); ++i)
        names << ADataSet->FieldDefs().at(i).Name;
    return names;
}

// Shows a page and lets it lay out and paint.
void ShowPage(QWidget *APage)
{
    APage->resize(1100, 760);
    APage->show();
    QCoreApplication::processEvents();
    APage->grab();
}

template <class T> std::unique_ptr<TInfoViewBaseForm> OpenListPage(const TDomainClass *AInfoClass, double &AMs)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<TInfoViewBaseForm> page(TInfoViewClass::Of<T>()->Create(nullptr));
    page->SetInfoTypeID(dynamic_cast<const TInfoObjectClass *>(AInfoClass)->GetInfoTypeID());
    page->ShowAllInfos();
    ShowPage(page.get());
    AMs = timer.nsecsElapsed() / 1e6;
    return page;
}

std::unique_ptr<TWorkPageBaseForm> OpenWorkPage(TWorkPageKind AKind, double &AMs)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<TWorkPageBaseForm> page(FindWorkPageClass(AKind)->Create(nullptr));
    ShowPage(page.get());
    AMs = timer.nsecsElapsed() / 1e6;
    return page;
}

void Row(const QString &AFigure, double AMs, double ABaseline, const QString &AAim)
{
    Out << QStringLiteral("%1 %2 ms  ratio %3  VmHWM %4 MB  (aim: %5)\n")
               .arg(AFigure, -40)
               .arg(AMs, 8, 'f', 1)
               .arg(AMs / ABaseline, 6, 'f', 2)
               .arg(PeakMB(), 6, 'f', 0)
               .arg(AAim);
    Out.flush();
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Neither the settings nor the recently used files of whoever runs it are touched.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    // "Today" among the generated events and tasks (they lie around 1 December 2026).
    const QDate today(2026, 12, 13);
    TClock::SetSource([today] { return QDateTime(today, QTime(9, 0)); });
    QApplication app(argc, argv);
    const QString binFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    const QString fileName = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The benchmark works on a copy: opening writes the file's flags.
    QTemporaryDir work;
    const QString copy = Bench::CopyOfBigFile(fileName, work);
    if (copy.isEmpty())
        return 1;
    TAppInfo::SetAppFolder(binFolder);
    RegisterFoundationUnits();
    RegisterModelUnits();
    RegisterShellUnits();
    RegisterCalendarUiUnits();

    // Each page this many times (a single run for a profile).
    const int runs = argc > 2 ? qMax(1, QString::fromLocal8Bit(argv[2]).toInt()) : 5;
    TQvDBFileBase *file = TQvDBFileBase::GetInstance();
    file->Open(copy, QString());
    // The calendar opens in the month view.
    TFileOptions::GetInstance()->GetGeneralFileOptions()->SetCalendarViewKind(TCalendarViewKind::cvkMonth);
    const double openMB = PeakMB();

    // Each page several times, made anew as a page switch makes it; the median counts, the first
    // opening of the calendar on its own (what a user waits for after the start).
    std::vector<double> calendar;
    std::vector<double> todayPage;
    std::vector<double> tasks;
    std::vector<double> events;
    int paneRows = 0;
    int monthItems = 0;
    int todayEvents = 0;
    int todayTasks = 0;
    int taskRows = 0;
    int eventRows = 0;
    QStringList taskColumns;
    QStringList eventColumns;
    QDate first;
    QDate last;
    for (int run = 0; run < runs; ++run)
    {
        double ms = 0;
        {
            std::unique_ptr<TWorkPageBaseForm> page = OpenWorkPage(wpkCalendar, ms);
            calendar.push_back(ms);
            auto *scheduler = page->findChild<TScheduler *>();
            first = scheduler->FirstVisibleDay();
            last = scheduler->LastVisibleDay();
            monthItems = scheduler->Storage() ? scheduler->Storage()->Count() : 0;
            if (auto *pane = page->findChild<TCalendarTaskPaneFrame *>())
                paneRows = pane->grdTasks->model()->rowCount();
        }
        {
            std::unique_ptr<TWorkPageBaseForm> page = OpenWorkPage(wpkToday, ms);
            todayPage.push_back(ms);
            const auto rowsOf = [](const TTodayEventTaskViewBaseFrame *AFrame) {
                return AFrame && AFrame->GetDataSet() ? AFrame->GetDataSet()->GetDataSet()->RecordCount() : 0;
            };
            todayEvents = rowsOf(page->findChild<TTodayEventViewFrame *>());
            todayTasks = rowsOf(page->findChild<TTodayTaskViewFrame *>());
        }
        {
            std::unique_ptr<TInfoViewBaseForm> page = OpenListPage<TTaskViewForm>(TTask::ClassInfo(), ms);
            tasks.push_back(ms);
            taskRows = page->GetGridView()->model()->rowCount();
            taskColumns = LoadedColumns(page->GetDataSet()->GetDataSet());
        }
        {
            std::unique_ptr<TInfoViewBaseForm> page = OpenListPage<TEventViewForm>(Qv::TEvent::ClassInfo(), ms);
            events.push_back(ms);
            eventRows = page->GetGridView()->model()->rowCount();
            eventColumns = LoadedColumns(page->GetDataSet()->GetDataSet());
        }
    }
    const double pagesMB = PeakMB();

    // The calendar page's parts on their own: the event store's first load (the months around
    // today) and the task pane.
    std::vector<double> storeLoads;
    std::vector<double> panes;
    for (int run = 0; run < runs; ++run)
    {
        QElapsedTimer timer;
        timer.start();
        {
            TQvCxSchedulerStorage storage;
            storeLoads.push_back(timer.nsecsElapsed() / 1e6);
        }
        timer.restart();
        TCalendarTaskPaneFrame pane(nullptr, nullptr, [&](TDateTime &AFirst, TDateTime &ALast) {
            AFirst = QDateToDateTime(first);
            ALast = QDateToDateTime(last);
        });
        ShowPage(&pane);
        panes.push_back(timer.nsecsElapsed() / 1e6);
    }

    // The baselines, last, so that their memory does not count in the peaks above.
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(file->GetConnection());
    sqlite3 *raw = connection->Database()->Handle();
    std::vector<double> rawMonth;
    std::vector<double> rawToday;
    std::vector<double> rawTasks;
    std::vector<double> rawEvents;
    std::vector<double> rawPane;
    int rawMonthRows = 0;
    int rawTodayRows = 0;
    int rawTodayTaskRows = 0;
    // The days the Today page shows and its tasks (the same condition as the page's query).
    TGeneralFileOptions *general = TFileOptions::GetInstance()->GetGeneralFileOptions();
    const int todayDays = qMax(1, general->ShowDaysInToday());
    const QString todayTaskCondition = TTaskGateway::GetTodayTasksCondition(
        general->ShowNoEndTimeTaskInTodayTaskView(), QDateToDateTime(today), QDateToDateTime(today) + todayDays - 1);
    int rawTaskRows = 0;
    int rawEventRows = 0;
    int ignored = 0;
    const QStringList paneColumns{QStringLiteral("C_ID"),          QStringLiteral("C_CompletedFlag"),
                                  QStringLiteral("C_Content"),     QStringLiteral("C_EndTime"),
                                  QStringLiteral("C_State"),       QStringLiteral("C_Color"),
                                  QStringLiteral("C_WholeDayFlag")};
    for (int run = 0; run < runs; ++run)
    {
        rawMonth.push_back(RawRead(raw, EventRangeSql(), {SqlDate(last.addDays(1)), SqlDate(first)}, rawMonthRows));
        rawPane.push_back(RawRead(raw, TableSql("T_Task", paneColumns), {}, ignored));
        rawToday.push_back(
            RawRead(raw, EventRangeSql(), {SqlDate(today.addDays(todayDays)), SqlDate(today)}, rawTodayRows) +
            RawRead(raw, TableSql("T_Task", {}) + " AND (" + todayTaskCondition.toUtf8() + ")", {}, rawTodayTaskRows));
        rawTasks.push_back(RawRead(raw, TableSql("T_Task", taskColumns), {}, rawTaskRows));
        rawEvents.push_back(RawRead(raw, TableSql("T_Event", eventColumns), {}, rawEventRows));
    }
    const double monthBase = Median(rawMonth) + Median(rawPane);

    Out << QStringLiteral("large-file calendar benchmark on %1 (today %2); VmHWM after opening %3 MB\n")
               .arg(QFileInfo(fileName.isEmpty() ? copy : fileName).fileName(), today.toString(Qt::ISODate))
               .arg(openMB, 0, 'f', 0);
    Out << QStringLiteral(
               "month view %1..%2: %3 items (raw %4 event rows), task pane %5 rows; Today: %6 events "
               "(raw %7 rows), %8 tasks (raw %13); task list %9 rows (raw %10); event list %11 rows (raw %12)\n")
               .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate))
               .arg(monthItems)
               .arg(rawMonthRows)
               .arg(paneRows)
               .arg(todayEvents)
               .arg(rawTodayRows)
               .arg(todayTasks)
               .arg(taskRows)
               .arg(rawTaskRows)
               .arg(eventRows)
               .arg(rawEventRows)
               .arg(rawTodayTaskRows);
    Out << QStringLiteral("baselines (raw prepared statements, medians): the month's event rows (all columns) and the "
                          "task pane's columns of every task %1 ms; the Today page's event and task rows %2 ms; the "
                          "%3 columns the task list reads %4 ms; the %5 columns the event list reads %6 ms\n")
               .arg(monthBase, 0, 'f', 1)
               .arg(Median(rawToday), 0, 'f', 1)
               .arg(taskColumns.size())
               .arg(Median(rawTasks), 0, 'f', 1)
               .arg(eventColumns.size())
               .arg(Median(rawEvents), 0, 'f', 1);
    Row(QStringLiteral("calendar page, first opening"), calendar.front(), monthBase, QStringLiteral("under 300 ms"));
    Row(QStringLiteral("calendar page (median)"), Median(calendar), monthBase, QStringLiteral("under 300 ms"));
    Row(QStringLiteral("  of which the event store's first load"), Median(storeLoads), Median(rawMonth),
        QStringLiteral("-"));
    Row(QStringLiteral("  of which the task pane"), Median(panes), Median(rawPane), QStringLiteral("-"));
    Row(QStringLiteral("Today page (median)"), Median(todayPage), Median(rawToday), QStringLiteral("under 300 ms"));
    Row(QStringLiteral("task list page (median)"), Median(tasks), Median(rawTasks), QStringLiteral("under 300 ms"));
    Row(QStringLiteral("event list page (median)"), Median(events), Median(rawEvents), QStringLiteral("under 300 ms"));
    Out << QStringLiteral("peak memory after the pages: %1 MB\n").arg(pagesMB, 0, 'f', 0);
    file->Close();
    FinalizeShellUnits();
    return 0;
}
