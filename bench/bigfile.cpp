// Large-file benchmark: on a data file made by make_bigfile (100,000 contacts, 100,000 notes, ...),
// the figures a user feels, each against reading the same rows with a raw prepared statement in the
// same run, with the milliseconds and the peak memory (VmHWM) beside them:
//   - opening the file and the contact list page on all records (what the start shows);
//   - locating in the contact list (the toolbar box): the first locate in the list just read, then
//     a single letter and longer texts;
//   - switching to the notes list page and back to contacts, and the first locate there;
//   - the peak memory with the contact list shown and after the notes page;
//   - folder pages of the contacts beside the whole list read the same way: the smallest folder
//     (two records), the folder of most records and the root folder (see make_bigfile);
//   - the whole program (bin/infokeeper) started on the file as a user starts it: its peak memory
//     a second after the contact list showed, beside the list page's.
//
//   bigfile [--at-once] [data file]   (--at-once: lists read on the user's thread; default file:
//                          bigfile.qvf beside this program, made by ../tools/make_bigfile
//                          on first use)

#include "BenchSupport.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/db/kqSQLiteDB.h"
#include "model/contacts/Contact.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "model/records/Note.h"
#include "platform/db/SQLiteBackgroundReader.h"
#include "platform/widgets/GridView.h"
#include "shell/contacts/ContactViewFrm.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "shell/simplekinds/NoteViewFrm.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <memory>

namespace
{
using Bench::Median;
using Bench::PeakMB;

QTextStream Out(stdout);

// Reads the undeleted rows of a table with a raw prepared statement, the columns AColumns (every
// column when empty) of every row as its value (texts decoded): the baselines.
double RawRead(sqlite3 *ADb, const char *ATable, int &ARows, const QStringList &AColumns = {})
{
    const QByteArray selected = AColumns.isEmpty() ? QByteArray("*") : AColumns.join(QLatin1Char(',')).toUtf8();
    return Bench::RawRead(ADb, "SELECT " + selected + " FROM " + ATable + " WHERE C_DeletedFlag = 0", {}, ARows);
}

// Makes a list page as the main window does and shows all its records. AAnswerMs: until the
// window handles input again (the rows are read in the background meanwhile); AMs: until the rows
// show.
template <class T>
std::unique_ptr<TInfoViewBaseForm> OpenPage(const TDomainClass *AInfoClass, double &AMs, double *AAnswerMs = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<TInfoViewBaseForm> page(TInfoViewClass::Of<T>()->Create(nullptr));
    page->resize(1000, 700);
    page->SetInfoTypeID(dynamic_cast<const TInfoObjectClass *>(AInfoClass)->GetInfoTypeID());
    page->ShowAllInfos();
    page->show();
    QCoreApplication::processEvents();
    if (AAnswerMs)
        *AAnswerMs = timer.nsecsElapsed() / 1e6;
    while (page->IsLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    AMs = timer.nsecsElapsed() / 1e6;
    return page;
}

// Makes a contact list page as the main window does when a folder is clicked, AMs until its rows
// show.
std::unique_ptr<TInfoViewBaseForm> OpenFolderPage(int AFolderID, double &AMs)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<TInfoViewBaseForm> page(TInfoViewClass::Of<TContactViewForm>()->Create(nullptr));
    page->resize(1000, 700);
    page->SetInfoTypeID(dynamic_cast<const TInfoObjectClass *>(TContact::ClassInfo())->GetInfoTypeID());
    page->ShowFolder(AFolderID);
    page->show();
    while (page->IsLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    AMs = timer.nsecsElapsed() / 1e6;
    return page;
}

// The contact folder named AName (the first of that name), MinInt when there is none.
int ContactFolderID(const QString &AName)
{
    const int typeID = dynamic_cast<const TInfoObjectClass *>(TContact::ClassInfo())->GetInfoTypeID();
    TkqConnectionBase *connection = TQvDBFileBase::GetInstance()->GetConnection();
    const IDataSetSourcePtr rows =
        connection->OpenQuery(QStringLiteral("SELECT min(C_ID) FROM T_Folder WHERE C_InfoTypeID = %1 AND C_Name = %2")
                                  .arg(typeID)
                                  .arg(connection->StrToSQL(AName)),
                              0);
    TField *id = rows->GetDataSet()->Fields(0);
    return id->IsNull() ? MinInt : id->AsInteger();
}

// The whole program started on AFileName with a home of its own, as a user starts it: AShownMs
// until its log says the contact list shows (its rows read and sorted), APeakMB its peak memory a
// second after that. False when it did not show the list within a minute.
bool RunWholeProgram(const QString &AProgram, const QString &AFileName, double &AShownMs, double &APeakMB)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    // A folder of its own for the single-instance lock: no other copy running takes the file over.
    const QString runtime = home.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("infokeeper.lists.info=true"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    program.start(AProgram, {AFileName});
    if (!program.waitForStarted())
        return false;
    QByteArray log;
    bool shown = false;
    while (!shown && timer.elapsed() < 60000 && program.state() == QProcess::Running)
    {
        program.waitForReadyRead(20);
        log += program.readAll();
        for (const QByteArray &line : log.split('\n'))
            if (line.contains("TContact: ") && line.contains(" rows shown"))
                shown = true;
    }
    AShownMs = timer.nsecsElapsed() / 1e6;
    if (shown)
    {
        QThread::sleep(1);
        QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmHWM:"))
                    APeakMB = line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    program.terminate();
    if (!program.waitForFinished(10000))
    {
        program.kill();
        program.waitForFinished();
    }
    return shown;
}

// APeakMB: the peak memory when the figure had been measured.
void Row(const QString &AFigure, double AMs, double ABaseline, double APeakMB, const QString &AAim)
{
    Out << QStringLiteral("%1 %2 ms  ratio %3  VmHWM %4 MB  (aim: %5)\n")
               .arg(AFigure, -44)
               .arg(AMs, 8, 'f', 1)
               .arg(AMs / ABaseline, 6, 'f', 2)
               .arg(APeakMB, 6, 'f', 0)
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
    QApplication app(argc, argv);
    const QString binFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    // --at-once: lists read on the user's thread, as before they were read in the background.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.removeAll(QStringLiteral("--at-once")) > 0)
        TSQLiteBackgroundReader::SetEnabled(false);
    const QString fileName = !arguments.isEmpty() ? arguments.first() : QString();
    // The benchmark works on a copy: opening writes the file's flags.
    QTemporaryDir work;
    const QString copy = Bench::CopyOfBigFile(fileName, work);
    if (copy.isEmpty())
        return 1;
    TAppInfo::SetAppFolder(binFolder);
    RegisterFoundationUnits();
    RegisterModelUnits();
    RegisterShellUnits();
    const double startMB = PeakMB();

    QElapsedTimer timer;
    timer.start();
    TQvDBFileBase *file = TQvDBFileBase::GetInstance();
    file->Open(copy, QString());
    const double openMs = timer.nsecsElapsed() / 1e6;
    double contactPageMs = 0;
    double contactAnswerMs = 0;
    std::unique_ptr<TInfoViewBaseForm> page =
        OpenPage<TContactViewForm>(TContact::ClassInfo(), contactPageMs, &contactAnswerMs);
    const int contactRows = page->GetGridView()->model()->rowCount();
    // The columns the list read with its rows (the others are read when a record needs them).
    const auto firstColumns = [](const TDataSet *ADataSet) {
        QStringList names;
        for (int i = 0; i < ADataSet->LoadedFieldCount(); ++i)
            names << ADataSet->FieldDefs().at(i).Name;
        return names;
    };
    const QStringList contactColumns = firstColumns(page->GetDataSet()->GetDataSet());
    const double contactsMB = PeakMB();

    // The first locate in the list just read, as the toolbar box makes it.
    const bool folded = page->GetDataSet()->GetDataSet()->HasFoldedTexts(QStringLiteral("C_FullName"));
    timer.restart();
    page->LocateOrFilter(false, QStringLiteral("王"));
    QCoreApplication::processEvents();
    const double firstLocateMs = timer.nsecsElapsed() / 1e6;
    const double firstLocateMB = PeakMB();

    // Locate as the toolbar box does, a new text each time; then the same text again (the next
    // match). Each text three times, the median counting.
    const QStringList texts{QStringLiteral("z"),    QStringLiteral("王"),   QStringLiteral("zhw"),
                            QStringLiteral("欧阳"), QStringLiteral("李晓"), QStringLiteral("qqqq")};
    std::vector<double> locates;
    std::vector<double> singleLetter;
    for (int run = 0; run < 3; ++run)
        for (const QString &text : texts)
        {
            timer.restart();
            page->LocateOrFilter(false, text);
            QCoreApplication::processEvents();
            const double ms = timer.nsecsElapsed() / 1e6;
            (text.size() == 1 && text.at(0).unicode() < 128 ? singleLetter : locates).push_back(ms);
        }
    const double locatesMB = PeakMB();
    std::vector<double> nexts;
    for (int run = 0; run < 5; ++run)
    {
        timer.restart();
        page->LocateOrFilter(false, QStringLiteral("王"));
        QCoreApplication::processEvents();
        nexts.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double nextsMB = PeakMB();
    std::vector<double> filters;
    for (const QString &text : {QStringLiteral("zh"), QStringLiteral("王")})
    {
        timer.restart();
        page->LocateOrFilter(true, text);
        QCoreApplication::processEvents();
        filters.push_back(timer.nsecsElapsed() / 1e6);
    }
    page->ClearFilter();
    const double filtersMB = PeakMB();

    // A record saved elsewhere (an edit window) while the list shows: the list takes the new
    // values and keeps its order.
    std::vector<double> saves;
    {
        TDataSet *rows = page->GetDataSet()->GetDataSet();
        const int key = rows->FieldByName(QStringLiteral("C_ID"))->Index();
        for (int run = 0; run < 5; ++run)
        {
            const int id = rows->ValueAt(run * 997 % rows->RecordCount(), key).toInt();
            auto contact = TContact::Create(id, true);
            contact->SetMobile(QStringLiteral("1390000%1").arg(run));
            timer.restart();
            contact->Save();
            QCoreApplication::processEvents();
            saves.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    const double savesMB = PeakMB();

    // Page switches as the main window makes them: the old page goes, the new one is made.
    timer.restart();
    page.reset();
    double notesPageMs = 0;
    double notesAnswerMs = 0;
    page = OpenPage<TNoteViewForm>(TNote::ClassInfo(), notesPageMs, &notesAnswerMs);
    const int noteRows = page->GetGridView()->model()->rowCount();
    const QStringList noteColumns = firstColumns(page->GetDataSet()->GetDataSet());
    const double toNotesMs = timer.nsecsElapsed() / 1e6;
    const double notesMB = PeakMB();
    timer.restart();
    page.reset();
    double backAnswerMs = 0;
    double backPageMs = 0;
    page = OpenPage<TContactViewForm>(TContact::ClassInfo(), backPageMs, &backAnswerMs);
    const double toContactsMs = timer.nsecsElapsed() / 1e6;
    const double backMB = PeakMB();
    // The same two switches again, nothing written since the lists showed: the lists left are
    // shown again as they were.
    double ignoredMs = 0;
    timer.restart();
    page.reset();
    double notesAgainAnswerMs = 0;
    page = OpenPage<TNoteViewForm>(TNote::ClassInfo(), ignoredMs, &notesAgainAnswerMs);
    const double toNotesAgainMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    page.reset();
    double backAgainAnswerMs = 0;
    page = OpenPage<TContactViewForm>(TContact::ClassInfo(), ignoredMs, &backAgainAnswerMs);
    const double toContactsAgainMs = timer.nsecsElapsed() / 1e6;
    // The first locate in the list shown again (a locate leaves its condition with the rows, which
    // are then not kept: it comes last).
    timer.restart();
    page->LocateOrFilter(false, QStringLiteral("李晓"));
    QCoreApplication::processEvents();
    const double backLocateMs = timer.nsecsElapsed() / 1e6;
    const double againMB = PeakMB();
    page.reset();

    // Folder pages, each read afresh: the whole list again (nothing kept), the smallest folder,
    // the folder of most records and the root folder with the records filed there. Files made
    // before make_bigfile filed its records have no such folders: their figures are left out.
    struct TFolderFigure
    {
        QString Name;
        int ID = MinInt;
        int Rows = 0;
        double Ms = 0;
    };
    std::vector<TFolderFigure> folderFigures{
        {QStringLiteral("同事")}, {QStringLiteral("客户")}, {QStringLiteral("联系人")}};
    double wholeListMs = 0;
    double foldersMB = 0;
    if (std::all_of(folderFigures.begin(), folderFigures.end(), [](TFolderFigure &AFigure) {
            AFigure.ID = ContactFolderID(AFigure.Name);
            return AFigure.ID != MinInt;
        }))
    {
        file->GetConnection()->DropKeptRows();
        page = OpenPage<TContactViewForm>(TContact::ClassInfo(), wholeListMs);
        page.reset();
        for (TFolderFigure &figure : folderFigures)
        {
            file->GetConnection()->DropKeptRows();
            page = OpenFolderPage(figure.ID, figure.Ms);
            figure.Rows = page->GetGridView()->model()->rowCount();
            page.reset();
        }
        foldersMB = PeakMB();
    }

    // The baselines, last, so that their memory does not count in the peaks above.
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(file->GetConnection());
    sqlite3 *raw = connection->Database()->Handle();
    int rawContactRows = 0;
    int rawNoteRows = 0;
    std::vector<double> rawContacts;
    std::vector<double> rawNotes;
    std::vector<double> rawContactColumns;
    std::vector<double> rawNoteColumns;
    int ignored = 0;
    for (int run = 0; run < 3; ++run)
    {
        rawContacts.push_back(RawRead(raw, "T_Contact", rawContactRows));
        rawNotes.push_back(RawRead(raw, "T_Note", rawNoteRows));
        rawContactColumns.push_back(RawRead(raw, "T_Contact", ignored, contactColumns));
        rawNoteColumns.push_back(RawRead(raw, "T_Note", ignored, noteColumns));
    }
    const double contactsWhole = Median(rawContacts);
    const double notesWhole = Median(rawNotes);
    // The lists read the columns they show first: the ratios are to a raw read of those columns.
    const double contactsBase = Median(rawContactColumns);
    const double notesBase = Median(rawNoteColumns);

    Out << QStringLiteral("large-file benchmark on %1: %2 contacts (raw %3), %4 notes (raw %5); "
                          "VmHWM before opening %6 MB\n")
               .arg(QFileInfo(fileName.isEmpty() ? copy : fileName).fileName())
               .arg(contactRows)
               .arg(rawContactRows)
               .arg(noteRows)
               .arg(rawNoteRows)
               .arg(startMB, 0, 'f', 0);
    Out << QStringLiteral("baselines: raw read of the contact rows with the %1 columns the list reads first %2 ms "
                          "(all columns %3 ms), of the note rows with %4 columns %5 ms (all columns %6 ms); "
                          "ratios below are to the raw read of the rows and columns the figure shows\n")
               .arg(contactColumns.size())
               .arg(contactsBase, 0, 'f', 1)
               .arg(contactsWhole, 0, 'f', 1)
               .arg(noteColumns.size())
               .arg(notesBase, 0, 'f', 1)
               .arg(notesWhole, 0, 'f', 1);
    Row(QStringLiteral("open the file and the contact list"), openMs + contactPageMs, contactsBase, contactsMB,
        QStringLiteral("within 1.5x"));
    Row(QStringLiteral("  of which the contact list page"), contactPageMs, contactsBase, contactsMB,
        QStringLiteral("-"));
    Row(QStringLiteral("  the window answers again after"), openMs + contactAnswerMs, contactsBase, contactsMB,
        QStringLiteral("300 ms"));
    Row(QStringLiteral("first locate in the list just read"), firstLocateMs, contactsBase, firstLocateMB,
        QStringLiteral("under 50 ms"));
    Out << QStringLiteral("  (the searched texts were folded with the rows: %1)\n")
               .arg(folded ? QStringLiteral("yes") : QStringLiteral("no"));
    Row(QStringLiteral("locate a single letter (median)"), Median(singleLetter), contactsBase, locatesMB,
        QStringLiteral("under 50 ms"));
    Row(QStringLiteral("locate a longer text (median)"), Median(locates), contactsBase, locatesMB,
        QStringLiteral("under 50 ms"));
    Row(QStringLiteral("locate the same text again (median)"), Median(nexts), contactsBase, nextsMB,
        QStringLiteral("under 50 ms"));
    Row(QStringLiteral("quick filter (median)"), Median(filters), contactsBase, filtersMB, QStringLiteral("-"));
    Row(QStringLiteral("save a contact while the list shows (median)"), Median(saves), contactsBase, savesMB,
        QStringLiteral("-"));
    Row(QStringLiteral("switch to the notes page"), toNotesMs, notesBase, notesMB, QStringLiteral("under 200 ms"));
    Row(QStringLiteral("  the window answers again after"), toNotesMs - notesPageMs + notesAnswerMs, notesBase, notesMB,
        QStringLiteral("200 ms"));
    Row(QStringLiteral("switch back to contacts"), toContactsMs, contactsBase, backMB, QStringLiteral("under 200 ms"));
    Row(QStringLiteral("  the window answers again after"), toContactsMs - backPageMs + backAnswerMs, contactsBase,
        backMB, QStringLiteral("200 ms"));
    Row(QStringLiteral("switch to notes again, nothing written since"), toNotesAgainMs, notesBase, againMB,
        QStringLiteral("under 200 ms"));
    Row(QStringLiteral("switch back to contacts again"), toContactsAgainMs, contactsBase, againMB,
        QStringLiteral("under 200 ms"));
    Row(QStringLiteral("  then the first locate there"), backLocateMs, contactsBase, againMB,
        QStringLiteral("under 50 ms"));
    if (wholeListMs > 0)
    {
        Out << QStringLiteral("folder pages of the contacts, each read afresh; the whole list read again the same way "
                              "%1 ms (ratio %2):\n")
                   .arg(wholeListMs, 0, 'f', 1)
                   .arg(wholeListMs / contactsBase, 0, 'f', 2);
        const QStringList aims{QStringLiteral("under 100 ms"), QStringLiteral("within 2x of the whole list"),
                               QStringLiteral("within 2x of the whole list")};
        for (size_t i = 0; i < folderFigures.size(); ++i)
        {
            const TFolderFigure &figure = folderFigures[i];
            Row(QStringLiteral("  folder %1 (%2 rows)").arg(figure.Name).arg(figure.Rows), figure.Ms, contactsBase,
                foldersMB, aims.at(int(i)));
            Out << QStringLiteral("    %1x the whole list\n").arg(figure.Ms / wholeListMs, 0, 'f', 2);
        }
    }
    else
        Out << QStringLiteral("folder pages: the file has no contact folders 同事, 客户 (made before make_bigfile "
                              "filed its records)\n");
    Out << QStringLiteral("peak memory: with the contact list shown %1 MB, after the notes page %2 MB, "
                          "after switching back and forth %3 MB (aim: under 150 MB)\n")
               .arg(contactsMB, 0, 'f', 0)
               .arg(notesMB, 0, 'f', 0)
               .arg(againMB, 0, 'f', 0);
    file->Close();
    FinalizeShellUnits();

    // The whole program on the same file (closed here first), after this process's figures so that
    // neither competes with the other.
    double programShownMs = 0;
    double programMB = 0;
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/infokeeper");
    if (RunWholeProgram(program, copy, programShownMs, programMB))
        Out << QStringLiteral("whole program (bin/infokeeper %1): the contact list shows %2 ms after the start; "
                              "peak memory a second later %3 MB, the list page alone %4 MB "
                              "(aim: under 150 MB at scale 1, under 450 MB at scale 3)\n")
                   .arg(QFileInfo(copy).fileName())
                   .arg(programShownMs, 0, 'f', 0)
                   .arg(programMB, 0, 'f', 0)
                   .arg(contactsMB, 0, 'f', 0);
    else
        Out << QStringLiteral("whole program: %1 did not show the contact list within a minute\n").arg(program);
    return 0;
}
