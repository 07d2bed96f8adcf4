// Selection benchmark: on a data file made by make_bigfile (100,000 contacts, ...), the contact
// list page on all records, every row selected, and the commands a user runs on them, each
// against the same rows' plain SQL update in one transaction (a raw statement on the file's own
// handle) measured in the same run:
//   - reading the selection (the ids of the selected rows);
//   - Delete: every contact into the recycle bin, until the list is empty;
//   - Undelete from the recycle bin's list, until that list is empty;
//   - Copy to a folder: a copy of every row in the kind's root folder, until the last copy is
//     saved and listed. Beside it, for reference, the same copy as SQL alone: the rows, their
//     category and contact links and the folder link, each one INSERT ... SELECT, committed.
//   - the same Copy to a folder through the program's main window, on a fresh copy of the file:
//     the window's contact list on all records, every row selected, the window's command
//     "复制到文件夹", until the last copy is listed (the progress window, the status bar, the
//     details pane and the window's commands following it as they do for a user), with the time
//     until the progress window showed and the longest the window did not answer.
//   - 所属文件夹 through the program's main window, on a fresh copy of the file: every row of the
//     window's contact list put into the same two folders (the root folder and the kind's first
//     folder), beside the same change as SQL alone (the modification time stamped, the old folder
//     links deleted, the two new ones inserted, committed), with the same times of the window.
//   - 所属类别 the same way, on another fresh copy: every row of the window's contact list given
//     the same two categories alone (the kind's first two), beside the same change as SQL alone.
//
//   selection [data file]   (default: bigfile.qvf beside this program, made by
//                            ../tools/make_bigfile on first use)

#include "BenchSupport.h"
#include "foundation/db/kqSQLiteDB.h"
#include "model/contacts/Contact.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/widgets/GridView.h"
#include "shell/contacts/ContactViewFrm.h"
#include "shell/folders/SelectCategoriesFrm.h"
#include "shell/folders/SelectFolderFrm.h"
#include "shell/folders/SelectFoldersFrm.h"
#include "foundation/ui/kqCheckTree.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/mainwindow/MainFrm.h"
#include "shell/mainwindow/ReminderHooks.h"
#include "model/records/ImagesForm.h"
#include "foundation/app/kqGuiStartup.h"
#include "foundation/ui/kqUIUtils.h"
#include "shell/widgets/FolderTreeWidgets.h"
#include "foundation/ui/kqTreeView.h"

#include <QPushButton>

#include <sqlcipher/sqlite3.h>

#include <QAction>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QProgressDialog>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <memory>

namespace
{
void WaitUntil(const std::function<bool()> &ADone)
{
    while (!ADone())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
}

// The plain SQL update of the chosen rows (the table ATable) in one transaction.
__attribute__((noinline)) double RawUpdate(sqlite3 *ADb, bool ADeleted, const char *ATable = "temp.T_Chosen")
{
    const Bench::TStopwatch watch;
    sqlite3_exec(ADb, "BEGIN", nullptr, nullptr, nullptr);
    const QByteArray sql = QByteArrayLiteral("UPDATE T_Contact SET C_DeletedFlag = ") + (ADeleted ? "-1" : "0") +
                           " WHERE C_ID IN (SELECT C_ID FROM " + ATable + ")";
    sqlite3_exec(ADb, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(ADb, "COMMIT", nullptr, nullptr, nullptr);
    return watch.Ms();
}

// The columns of ATable but its key.
QStringList ColumnsButKey(sqlite3 *ADb, const char *ATable)
{
    QStringList columns;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(ADb, (QByteArrayLiteral("PRAGMA table_info(") + ATable + ")").constData(), -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        if (const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
            name != QLatin1String("C_ID"))
            columns << name;
    sqlite3_finalize(stmt);
    return columns;
}

int Count(sqlite3 *ADb, const char *ASql)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(ADb, ASql, -1, &stmt, nullptr);
    const int count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return count;
}

// A copy of the rows of temp.T_Copied as SQL alone, in one transaction: each row with a new key
// (past every key in the file), its category and contact links, and its link to AFolderID.
__attribute__((noinline)) double RawCopy(sqlite3 *ADb, int AInfoTypeID, int AFolderID)
{
    const QString columns = ColumnsButKey(ADb, "T_Contact").join(QStringLiteral(", "));
    const QString offset = QString::number(Count(ADb, "SELECT max(C_ID) FROM T_Contact"));
    const QString typeID = QString::number(AInfoTypeID);
    const QStringList statements = {
        QStringLiteral("INSERT INTO T_Contact (C_ID, %1) SELECT C_ID + %2, %1 FROM T_Contact WHERE C_ID IN (SELECT "
                       "C_ID FROM temp.T_Copied) ORDER BY C_ID")
            .arg(columns, offset),
        QStringLiteral("INSERT INTO T_InfoCategory (C_InfoTypeID, C_InfoID, C_CategoryID) SELECT C_InfoTypeID, "
                       "C_InfoID + %1, C_CategoryID FROM T_InfoCategory WHERE C_InfoTypeID = %2 AND C_InfoID IN "
                       "(SELECT C_ID FROM temp.T_Copied)")
            .arg(offset, typeID),
        QStringLiteral("INSERT INTO T_InfoContact (C_InfoTypeID, C_InfoID, C_ContactID) SELECT C_InfoTypeID, "
                       "C_InfoID + %1, C_ContactID FROM T_InfoContact WHERE C_InfoTypeID = %2 AND C_InfoID IN "
                       "(SELECT C_ID FROM temp.T_Copied)")
            .arg(offset, typeID),
        QStringLiteral("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) SELECT %1, C_ID + %2, %3 FROM "
                       "temp.T_Copied ORDER BY C_ID")
            .arg(typeID, offset)
            .arg(AFolderID)};
    const Bench::TStopwatch watch;
    sqlite3_exec(ADb, "BEGIN", nullptr, nullptr, nullptr);
    for (const QString &statement : statements)
        sqlite3_exec(ADb, statement.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(ADb, "COMMIT", nullptr, nullptr, nullptr);
    return watch.Ms();
}

// A table of links of records: the folders' (T_InfoFolder, C_FolderID) or the categories'.
struct TLinkTable
{
    const char *Table;
    const char *LinkedColumn;
};
constexpr TLinkTable FolderLinks{"T_InfoFolder", "C_FolderID"};
constexpr TLinkTable CategoryLinks{"T_InfoCategory", "C_CategoryID"};

// The rows of temp.T_Chosen linked to ALinkedIDs alone as SQL alone, in one transaction: their
// modification time stamped, their links of the table ALinks replaced.
__attribute__((noinline)) double RawLinks(sqlite3 *ADb, const TLinkTable &ALinks, int AInfoTypeID,
                                          const QList<int> &ALinkedIDs)
{
    const QString typeID = QString::number(AInfoTypeID);
    const QString table = QLatin1String(ALinks.Table);
    QStringList statements = {
        QStringLiteral("UPDATE T_Contact SET C_LastModificationTime = '2030-01-01 08:00:00' WHERE C_ID IN (SELECT C_ID "
                       "FROM temp.T_Chosen)"),
        QStringLiteral("DELETE FROM %1 WHERE C_InfoTypeID = %2 AND C_InfoID IN (SELECT C_ID FROM temp.T_Chosen)")
            .arg(table, typeID)};
    for (const int linked : ALinkedIDs)
        statements << QStringLiteral("INSERT INTO %1 (C_InfoTypeID, C_InfoID, %2) SELECT %3, C_ID, %4 "
                                     "FROM temp.T_Chosen ORDER BY C_ID")
                          .arg(table, QLatin1String(ALinks.LinkedColumn), typeID)
                          .arg(linked);
    const Bench::TStopwatch watch;
    sqlite3_exec(ADb, "BEGIN", nullptr, nullptr, nullptr);
    for (const QString &statement : statements)
        sqlite3_exec(ADb, statement.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(ADb, "COMMIT", nullptr, nullptr, nullptr);
    return watch.Ms();
}

// Every row of the page selected, then ACommand run until the page is done with it.
__attribute__((noinline)) double RunOnAll(TInfoViewBaseForm *APage, void (TInfoViewBaseForm::*ACommand)())
{
    APage->SelectAll();
    const Bench::TStopwatch watch;
    (APage->*ACommand)();
    WaitUntil([APage] { return !APage->IsBusy(); });
    return watch.Ms();
}

void ShowPage(TInfoViewBaseForm *APage, bool ADeleted)
{
    if (ADeleted)
        APage->ShowDeletedInfos();
    else
        APage->ShowAllInfos();
    WaitUntil([APage] { return !APage->IsLoading(); });
}

// Answers the folder dialog of Copy to folder with the folder AFolderID, once it shows.
void AnswerFolderDialog(int AFolderID)
{
    QTimer::singleShot(0, [AFolderID] {
        auto *dialog = qobject_cast<TSelectFolderForm *>(QApplication::activeModalWidget());
        if (dialog == nullptr)
        {
            AnswerFolderDialog(AFolderID);
            return;
        }
        dialog->tvFolders->setCurrentItem(TFolderTreeWidgets::FindNode(dialog->tvFolders, AFolderID));
        dialog->btnOK->click();
    });
}

// Answers the folders dialog of 所属文件夹 with the folders AFolderIDs alone, once it shows.
void AnswerFoldersDialog(const QList<int> &AFolderIDs)
{
    QTimer::singleShot(0, [AFolderIDs] {
        auto *dialog = qobject_cast<TSelectFoldersForm *>(QApplication::activeModalWidget());
        if (dialog == nullptr)
        {
            AnswerFoldersDialog(AFolderIDs);
            return;
        }
        for (QTreeWidgetItemIterator it(dialog->tvFolders); *it != nullptr; ++it)
            (*it)->setCheckState(0,
                                 AFolderIDs.contains(TFolderTreeWidgets::NodeData(*it)) ? Qt::Checked : Qt::Unchecked);
        dialog->btnOK->click();
    });
}

// Answers the categories dialog of 所属类别 with the categories ACategoryIDs alone, once it shows.
void AnswerCategoriesDialog(const QList<int> &ACategoryIDs)
{
    QTimer::singleShot(0, [ACategoryIDs] {
        auto *dialog = qobject_cast<TSelectCategoriesForm *>(QApplication::activeModalWidget());
        if (dialog == nullptr)
        {
            AnswerCategoriesDialog(ACategoryIDs);
            return;
        }
        for (int i = 0; i < dialog->lbCategories->count(); ++i)
            dialog->lbCategories->item(i)->setCheckState(Qt::Unchecked);
        for (const int category : ACategoryIDs)
            dialog->ItemOfCategory(category)->setCheckState(Qt::Checked);
        dialog->btnOK->click();
    });
}

struct TWindowCopy
{
    double Ms = 0;            // from the command to the last copy listed
    double ProgressMs = -1;   // from the command to the progress window showing (-1: never)
    double LongestWaitMs = 0; // the longest the window did not answer meanwhile
    int Selected = 0;
    int Copies = 0;     // what the count of the command grew by (the copies saved)
    int CountAfter = 0; // that count after the command (for 所属文件夹 and 所属类别: the records linked
                        // to both folders or categories)
    int ListedAfter = 0;
};

// A command on every contact as a user gives it: the program's main window on AFileName (closed),
// its contact list on all records, every row selected, the window's command AAction, its dialog
// answered by AAnswer. The copy into AFolderID ("复制到文件夹"), the folders AFolderIDs
// ("所属文件夹") or the categories ACategoryIDs ("所属类别").
__attribute__((noinline)) TWindowCopy RunThroughWindow(const QString &AFileName, const char *AAction,
                                                       const std::function<void()> &AAnswer,
                                                       const std::function<int(sqlite3 *)> &ACount)
{
    TWindowCopy result;
    TOptions::GetInstance()->SetShowTipsAtStartup(false);
    // What the program's start makes around its window.
    StartGuiFoundation(qApp);
    auto form = std::make_unique<TMainForm>();
    TUIUtils::SetMainForm(form.get());
    auto images = std::make_unique<TImagesForm>(nullptr);
    if (TReminderHooks::Instance().CreateWindow)
        TReminderHooks::Instance().CreateWindow();
    form->SetCommandLine({QCoreApplication::applicationFilePath(), AFileName});
    form->resize(1200, 800);
    form->show();
    WaitUntil([&form] { return !form->IsFirstShow(); });
    const int contactType = TContact::ClassInfo()->GetInfoTypeID();
    form->ShowWorkPage(wpkInfo, contactType);
    TInfoViewBaseForm *page = form->GetCurrentInfoView();
    if (qEnvironmentVariableIsSet("KQ_BENCH_ALL"))
        ShowPage(page, false);
    WaitUntil([page] { return !page->IsLoading(); });
    page->SelectAll();
    result.Selected = int(page->GetSelectedIDs().size());
    sqlite3 *db =
        dynamic_cast<TkqSQLiteConnection *>(TQvDBFileBase::GetInstance()->GetConnection())->Database()->Handle();
    const int countBefore = ACount(db);

    // The window's answers: a timer due every 10 ms, late by as long as the window did not answer.
    Bench::TStopwatch watch;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        result.LongestWaitMs = std::max(result.LongestWaitMs, double(sinceTick.nsecsElapsed()) / 1e6 - 10);
        sinceTick.restart();
        if (result.ProgressMs < 0)
            if (auto *progress = form->findChild<QProgressDialog *>(QStringLiteral("BatchProgressForm"));
                progress != nullptr && progress->isVisible())
                result.ProgressMs = watch.Ms();
    });
    QAction *action = form->findChild<QAction *>(QLatin1String(AAction));
    AAnswer();
    watch.Restart();
    sinceTick.start();
    ticks.start();
    action->trigger();
    WaitUntil([page] { return !page->IsBusy(); });
    result.Ms = watch.Ms();
    ticks.stop();
    result.CountAfter = ACount(db);
    result.Copies = result.CountAfter - countBefore;
    result.ListedAfter = page->GetGridView()->model()->rowCount();
    form->close();
    TUIUtils::SetMainForm(nullptr);
    form.reset();
    if (TReminderHooks::Instance().FreeWindow)
        TReminderHooks::Instance().FreeWindow();
    images.reset();
    StopGuiFoundation();
    TQvDBFileBase::GetInstance()->Close();
    return result;
}

__attribute__((noinline)) TWindowCopy CopyThroughWindow(const QString &AFileName, int AFolderID)
{
    return RunThroughWindow(
        AFileName, "actActionInfoCopyTo", [AFolderID] { AnswerFolderDialog(AFolderID); },
        [](sqlite3 *ADb) { return Count(ADb, "SELECT count(*) FROM T_Contact"); });
}

// The records of the kind linked to every one of ALinkedIDs in the table ALinks; with AChosenOnly,
// of the rows of temp.T_Chosen alone (not the copies made since).
int LinkedToAll(sqlite3 *ADb, const TLinkTable &ALinks, int AInfoTypeID, const QList<int> &ALinkedIDs,
                bool AChosenOnly = false)
{
    QStringList linked;
    for (const int id : ALinkedIDs)
        linked << QString::number(id);
    return Count(ADb,
                 QStringLiteral("SELECT count(*) FROM (SELECT C_InfoID FROM %1 WHERE C_InfoTypeID = %2 "
                                "AND %3 IN (%4)%5 GROUP BY C_InfoID HAVING count(*) = %6)")
                     .arg(QLatin1String(ALinks.Table))
                     .arg(AInfoTypeID)
                     .arg(QLatin1String(ALinks.LinkedColumn), linked.join(u','),
                          AChosenOnly ? QStringLiteral(" AND C_InfoID IN (SELECT C_ID FROM temp.T_Chosen)") : QString())
                     .arg(ALinkedIDs.size())
                     .toUtf8()
                     .constData());
}

__attribute__((noinline)) TWindowCopy FoldersThroughWindow(const QString &AFileName, int AInfoTypeID,
                                                           const QList<int> &AFolderIDs)
{
    return RunThroughWindow(
        AFileName, "actActionInfoFolders", [AFolderIDs] { AnswerFoldersDialog(AFolderIDs); },
        [AInfoTypeID, AFolderIDs](sqlite3 *ADb) { return LinkedToAll(ADb, FolderLinks, AInfoTypeID, AFolderIDs); });
}

__attribute__((noinline)) TWindowCopy CategoriesThroughWindow(const QString &AFileName, int AInfoTypeID,
                                                              const QList<int> &ACategoryIDs)
{
    return RunThroughWindow(
        AFileName, "actActionInfoCategories", [ACategoryIDs] { AnswerCategoriesDialog(ACategoryIDs); },
        [AInfoTypeID, ACategoryIDs](sqlite3 *ADb) {
            return LinkedToAll(ADb, CategoryLinks, AInfoTypeID, ACategoryIDs);
        });
}

// The window's figures of a command on the links of every row: its time beside ABaselineMs, the
// rows linked to all of ALabel's links after it and after the SQL alone (ARawLinked), the times of
// the window.
void PrintLinksLine(QTextStream &AOut, const QString &ALabel, const QString &ACommand, double ABaselineMs,
                    const TWindowCopy &AWindow, int ARawLinked, const QString &AWhat)
{
    AOut << Bench::RatioLine(ALabel, QStringLiteral("the same as SQL alone"), ABaselineMs, ACommand, AWindow.Ms,
                             QStringLiteral("3"));
    AOut << QStringLiteral("          %1 rows selected, %2 of them in both %3 after (%4 after the SQL); %5 "
                           "rows listed after\n")
                .arg(AWindow.Selected)
                .arg(AWindow.CountAfter)
                .arg(AWhat)
                .arg(ARawLinked)
                .arg(AWindow.ListedAfter);
    AOut << QStringLiteral("          the progress window showed after %1 ms; the window answered within %2 ms "
                           "throughout\n")
                .arg(AWindow.ProgressMs, 0, 'f', 0)
                .arg(AWindow.LongestWaitMs, 0, 'f', 0);
}
} // namespace

int main(int argc, char *argv[])
{
    Bench::TProgram program(argc, argv);
    QTextStream &out = program.Out();
    TAppInfo::SetAppFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QTemporaryDir work;
    const QString copy = Bench::CopyOfBigFile(arguments.isEmpty() ? QString() : arguments.first(), work);
    QTemporaryDir windowWork;
    const QString windowCopy = Bench::CopyOfBigFile(arguments.isEmpty() ? QString() : arguments.first(), windowWork);
    QTemporaryDir foldersWork;
    const QString foldersCopy = Bench::CopyOfBigFile(arguments.isEmpty() ? QString() : arguments.first(), foldersWork);
    QTemporaryDir categoriesWork;
    const QString categoriesCopy =
        Bench::CopyOfBigFile(arguments.isEmpty() ? QString() : arguments.first(), categoriesWork);
    if (copy.isEmpty() || windowCopy.isEmpty() || foldersCopy.isEmpty() || categoriesCopy.isEmpty())
        return 1;
    TQvDBFileBase *file = TQvDBFileBase::GetInstance();
    file->Open(copy, QString());
    sqlite3 *db = dynamic_cast<TkqSQLiteConnection *>(file->GetConnection())->Database()->Handle();
    // The rows every command works on: the live contacts.
    sqlite3_exec(db, "CREATE TEMP TABLE T_Chosen AS SELECT C_ID FROM T_Contact WHERE C_DeletedFlag = 0", nullptr,
                 nullptr, nullptr);
    const int chosen = Count(db, "SELECT count(*) FROM temp.T_Chosen");

    // The baselines first, each undone at once (the undo is the other one's baseline), the best of
    // three.
    double rawDelete = 1e300;
    double rawUndelete = 1e300;
    for (int run = 0; run < 3; ++run)
    {
        rawDelete = std::min(rawDelete, RawUpdate(db, true));
        rawUndelete = std::min(rawUndelete, RawUpdate(db, false));
    }

    std::unique_ptr<TInfoViewBaseForm> page(TInfoViewClass::Of<TContactViewForm>()->Create(nullptr));
    page->resize(1000, 700);
    page->SetInfoTypeID(TContact::ClassInfo()->GetInfoTypeID());
    page->show();
    ShowPage(page.get(), false);
    const int listed = page->GetGridView()->model()->rowCount();

    page->SelectAll();
    Bench::TStopwatch watch;
    const int selected = int(page->GetSelectedIDs().size());
    const double selectionMs = watch.Ms();

    const double deleteMs = RunOnAll(page.get(), &TInfoViewBaseForm::DeleteSelected);
    const int leftInList = page->GetGridView()->model()->rowCount();
    const int inBin = Count(db, "SELECT count(*) FROM T_Contact WHERE C_DeletedFlag <> 0");

    ShowPage(page.get(), true);
    const int binListed = page->GetGridView()->model()->rowCount();
    const double undeleteMs = RunOnAll(page.get(), &TInfoViewBaseForm::UndeleteSelected);
    const int leftInBin = page->GetGridView()->model()->rowCount();
    const int live = Count(db, "SELECT count(*) FROM T_Contact WHERE C_DeletedFlag = 0");

    // Copy to a folder: every row of the list, into the kind's root folder.
    ShowPage(page.get(), false);
    page->SelectAll();
    QStringList copiedIDs;
    for (const int id : page->GetSelectedIDs())
        copiedIDs << QString::number(id);
    sqlite3_exec(
        db,
        ("CREATE TEMP TABLE T_Copied AS SELECT C_ID FROM T_Contact WHERE C_ID IN (" + copiedIDs.join(u',') + ")")
            .toUtf8()
            .constData(),
        nullptr, nullptr, nullptr);
    double rawCopyBase = 1e300;
    for (int run = 0; run < 3; ++run)
        rawCopyBase = std::min(rawCopyBase, RawUpdate(db, false, "temp.T_Copied"));
    const int root = TInfoTypeMgr::GetInstance()->GetRootFolderID(TContact::ClassInfo()->GetInfoTypeID());
    const int contactsBefore = Count(db, "SELECT count(*) FROM T_Contact");
    AnswerFolderDialog(root);
    watch.Restart();
    page->CopySelectedToFolder();
    WaitUntil([&page] { return !page->IsBusy(); });
    const double copyMs = watch.Ms();
    const int copies = Count(db, "SELECT count(*) FROM T_Contact") - contactsBefore;
    const int copied = int(copiedIDs.size());
    const int listedAfterCopy = page->GetGridView()->model()->rowCount();
    // The same copy as SQL alone, after the program's (each run adds the rows it copies), the best
    // of three.
    const int contactsBeforeRaw = Count(db, "SELECT count(*) FROM T_Contact");
    double rawCopy = 1e300;
    for (int run = 0; run < 3; ++run)
        rawCopy = std::min(rawCopy, RawCopy(db, TContact::ClassInfo()->GetInfoTypeID(), root));
    const int rawCopies = Count(db, "SELECT count(*) FROM T_Contact") - contactsBeforeRaw;
    // 所属文件夹 as SQL alone: every live contact into the root folder and the kind's first folder,
    // the best of three.
    const int contactType = TContact::ClassInfo()->GetInfoTypeID();
    const QList<int> twoFolders{
        root, Count(db, QStringLiteral("SELECT min(C_ID) FROM T_Folder WHERE C_InfoTypeID = %1 AND C_ID <> %2")
                            .arg(contactType)
                            .arg(root)
                            .toUtf8()
                            .constData())};
    double rawFolders = 1e300;
    for (int run = 0; run < 3; ++run)
        rawFolders = std::min(rawFolders, RawLinks(db, FolderLinks, contactType, twoFolders));
    const int rawInFolders = LinkedToAll(db, FolderLinks, contactType, twoFolders, true);
    // 所属类别 as SQL alone: every live contact given the kind's first two categories alone, the best
    // of three (none in a file without contact categories).
    const auto nthCategory = [db, contactType](int AIndex) {
        return Count(db, QStringLiteral("SELECT C_ID FROM T_Category WHERE C_InfoTypeID = %1 ORDER BY C_ID "
                                        "LIMIT 1 OFFSET %2")
                             .arg(contactType)
                             .arg(AIndex)
                             .toUtf8()
                             .constData());
    };
    const QList<int> twoCategories{nthCategory(0), nthCategory(1)};
    const bool hasCategories = !twoCategories.contains(-1);
    double rawCategories = 1e300;
    for (int run = 0; hasCategories && run < 3; ++run)
        rawCategories = std::min(rawCategories, RawLinks(db, CategoryLinks, contactType, twoCategories));
    const int rawInCategories = hasCategories ? LinkedToAll(db, CategoryLinks, contactType, twoCategories, true) : 0;

    out << QStringLiteral("selection benchmark, %1 contacts listed, %2 selected\n").arg(listed).arg(selected);
    out << QStringLiteral("selection: the ids of %1 selected rows in %2 ms\n")
               .arg(selected)
               .arg(selectionMs, 0, 'f', 1);
    out << Bench::RatioLine(QStringLiteral("delete:   "), QStringLiteral("plain SQL update"), rawDelete,
                            QStringLiteral("select all, Delete"), deleteMs, QStringLiteral("3"));
    out << QStringLiteral("          %1 rows left in the list, %2 contacts in the recycle bin\n")
               .arg(leftInList)
               .arg(inBin);
    out << Bench::RatioLine(QStringLiteral("undelete: "), QStringLiteral("plain SQL update"), rawUndelete,
                            QStringLiteral("select all, Undelete"), undeleteMs, QStringLiteral("3"));
    out << QStringLiteral("          the recycle bin listed %1, %2 left in it; %3 of %4 contacts live again\n")
               .arg(binListed)
               .arg(leftInBin)
               .arg(live)
               .arg(chosen);
    out << Bench::RatioLine(QStringLiteral("copy:     "), QStringLiteral("plain SQL update"), rawCopyBase,
                            QStringLiteral("Copy to folder"), copyMs, QStringLiteral("3"));
    out << QStringLiteral("          %1 rows selected, %2 copies saved (%3 ms a copy), %4 rows listed after\n")
               .arg(copied)
               .arg(copies)
               .arg(copies > 0 ? copyMs / copies : 0.0, 0, 'f', 3)
               .arg(listedAfterCopy);
    out << QStringLiteral("          for reference: the same copy as SQL alone (%1 rows a run) %2 ms, %3 times the "
                          "update; Copy to folder is %4 times it\n")
               .arg(rawCopies / 3)
               .arg(rawCopy, 0, 'f', 1)
               .arg(rawCopy / rawCopyBase, 0, 'f', 2)
               .arg(copyMs / rawCopy, 0, 'f', 2);
    page.reset();
    file->Close();

    // The same copy through the main window, on a fresh copy of the file.
    const TWindowCopy window = CopyThroughWindow(windowCopy, root);
    out << Bench::RatioLine(QStringLiteral("window:   "), QStringLiteral("plain SQL update"), rawCopyBase,
                            QStringLiteral("the window's 复制到文件夹"), window.Ms, QStringLiteral("3"));
    out << QStringLiteral("          %1 rows selected, %2 copies saved (%3 ms a copy), %4 rows listed after; %5 times "
                          "the list page's Copy to folder, %6 times the copy as SQL alone\n")
               .arg(window.Selected)
               .arg(window.Copies)
               .arg(window.Copies > 0 ? window.Ms / window.Copies : 0.0, 0, 'f', 3)
               .arg(window.ListedAfter)
               .arg(window.Ms / copyMs, 0, 'f', 2)
               .arg(window.Ms / rawCopy, 0, 'f', 2);
    out << QStringLiteral("          the progress window showed after %1 ms; the window answered within %2 ms "
                          "throughout\n")
               .arg(window.ProgressMs, 0, 'f', 0)
               .arg(window.LongestWaitMs, 0, 'f', 0);

    // 所属文件夹 through the main window, on another fresh copy of the file.
    const TWindowCopy folders = FoldersThroughWindow(foldersCopy, contactType, twoFolders);
    PrintLinksLine(out, QStringLiteral("folders:  "), QStringLiteral("the window's 所属文件夹"), rawFolders, folders,
                   rawInFolders, QStringLiteral("folders"));

    // 所属类别 through the main window, on another fresh copy of the file.
    if (!hasCategories)
    {
        out << QStringLiteral("categories: the file has fewer than two contact categories, 所属类别 not measured\n");
        return 0;
    }
    const TWindowCopy categories = CategoriesThroughWindow(categoriesCopy, contactType, twoCategories);
    PrintLinksLine(out, QStringLiteral("categories: "), QStringLiteral("the window's 所属类别"), rawCategories,
                   categories, rawInCategories, QStringLiteral("categories"));
    return 0;
}
