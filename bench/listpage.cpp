// List-page benchmark: a data file of 100,000 notes; the time to open the program's notes list page
// on all records (view setting, list data set, its sort, grid, frames) against the time to load the
// same rows into a data set alone, both measured in the same run.

#include "foundation/core/FoundationRegistration.h"
#include "platform/widgets/GridView.h"
#include "model/records/InfoTypeMgr.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "model/datafile/ModelRegistration.h"
#include "model/records/Note.h"
#include "shell/simplekinds/NoteViewFrm.h"
#include "model/datafile/QvDBFileBase.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "shell/listpage/ViewSetting.h"
#include "foundation/db/kqSQLiteDB.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace
{
int RowCount = 100000;

void FillNotes(sqlite3 *ADb)
{
    sqlite3_exec(ADb, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(ADb,
                       "INSERT INTO T_Note (C_ID, C_CreationTime, C_LastModificationTime, C_DeletedFlag, C_Title) "
                       "VALUES (?, ?, ?, 0, ?)",
                       -1, &stmt, nullptr);
    for (int row = 1; row <= RowCount; ++row)
    {
        // Titles in an order unlike the keys, so that the sort has work to do.
        const QByteArray title =
            QStringLiteral("备忘 %1 号").arg((row * 7919) % RowCount, 6, 10, QLatin1Char('0')).toUtf8();
        const QByteArray time = QStringLiteral("2024-%1-%2 10:%3:00")
                                    .arg(1 + row % 12, 2, 10, QLatin1Char('0'))
                                    .arg(1 + row % 28, 2, 10, QLatin1Char('0'))
                                    .arg(row % 60, 2, 10, QLatin1Char('0'))
                                    .toUtf8();
        sqlite3_bind_int(stmt, 1, 10000000 + row);
        sqlite3_bind_text(stmt, 2, time.constData(), int(time.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, time.constData(), int(time.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(ADb, "COMMIT", nullptr, nullptr, nullptr);
}

// The page's own sort ("C_LastModificationTime DESC").
QString PageSortText;

// The rows as a plain query gives them, optionally sorted in memory as the page sorts them.
__attribute__((noinline)) double DataSetAlone(int &ARows, bool ASorted)
{
    QElapsedTimer timer;
    timer.start();
    IDataSetSourcePtr source = TQvDBFileBase::GetInstance()->GetConnection()->OpenDisconnected(
        QStringLiteral("SELECT * FROM T_Note WHERE C_DeletedFlag = 0"));
    if (ASorted)
        source->GetDataSet()->SetSort(PageSortText);
    ARows = source->GetDataSet()->RecordCount();
    return timer.nsecsElapsed() / 1e6;
}

__attribute__((noinline)) double OpenPage(int &ARows)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<TInfoViewBaseForm> page(TInfoViewClass::Of<TNoteViewForm>()->Create(nullptr));
    page->resize(1000, 700);
    page->SetInfoTypeID(TNote::ClassInfo()->GetInfoTypeID());
    page->ShowAllInfos();
    page->show();
    QCoreApplication::processEvents();
    ARows = page->GetGridView()->model()->rowCount();
    PageSortText = TGridView::SortText(page->GetGridView()->SortFields());
    const double elapsed = timer.nsecsElapsed() / 1e6;
    page->hide();
    return elapsed;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        RowCount = QString::fromLocal8Bit(argv[1]).toInt(); // a smaller run for profiling
    QTextStream out(stdout);
    QTemporaryDir dir;
    RegisterFoundationUnits();
    RegisterModelUnits();
    RegisterShellUnits();

    TQvDBFileBase *file = TQvDBFileBase::GetInstance();
    file->NewFile(dir.path() + QStringLiteral("/bench.qvf"), QString());
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(file->GetConnection());
    FillNotes(connection->Database()->Handle());

    // Each measured five times in turn, the best run counting, so that neither a cold cache nor
    // a busy machine favours one side.
    int dataSetRows = 0;
    int pageRows = 0;
    double alone = 1e300;
    double sorted = 1e300;
    double page = 1e300;
    OpenPage(pageRows); // learns the page's sort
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
    out << QStringLiteral("open:  data set alone %1 ms, notes list page %2 ms, ratio %3 (aim: within 1.5)\n")
               .arg(alone, 0, 'f', 1)
               .arg(page, 0, 'f', 1)
               .arg(page / alone, 0, 'f', 2);
    out << QStringLiteral("       the page's sort (%1): data set alone and sorted %2 ms, ratio of the page to it %3\n")
               .arg(PageSortText)
               .arg(sorted, 0, 'f', 1)
               .arg(page / sorted, 0, 'f', 2);
    file->Close();
    FinalizeShellUnits();
    return 0;
}
