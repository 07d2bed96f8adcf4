/*
 * Tests the diary feature from start to finish on a fresh temporary data file. It covers the
 * mapping between icon kinds and their texts, the date-range navigation pane with the list page it
 * filters, the entry pane inside that page, and the day window that shows all entries of one day
 * as tabs. The helpers in the anonymous namespace create rows through TDiary, read columns back
 * with plain SQL and drive line edits with key events. init runs before every test function and
 * data row: it sets a mock clock at 15:00 on 10 March 2026, installs a scripted dialog service and
 * opens a new file and a host widget, and cleanup removes them in reverse. A test that expects a
 * message box queues its answer with AnswerMessageBox before the action that asks.
 */
#include "calendar-ui/CalendarUiRegistration.h"
#include "calendar-ui/calendar/CalendarFrm.h"
#include "calendar-ui/diary/DiaryNavigatorFram.h"
#include "calendar-ui/diary/DiaryUtils.h"
#include "calendar-ui/diary/DiaryViewFrm.h"
#include "calendar-ui/diary/EditDiaryFram.h"
#include "calendar-ui/diary/EditDiaryFrm.h"
#include "shell/editwindow/EditInfoContactsCategoriesFram.h"
#include "calendar-ui/diary/InputDateFrm.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/core/kqUtils.h"
#include "foundation/db/kqDB.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "foundation/ui/kqTreeView.h"
#include "KqTest.h"
#include "TestEditWindows.h"
#include "TestPageHost.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/Diary.h"
#include "model/records/ImagesForm.h"
#include "model/records/ImagesStore.h"
#include "platform/scheduler/Scheduler.h"
#include "platform/system/Clock.h"
#include "platform/system/DialogService.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/DBRichTextEdit.h"
#include "platform/widgets/GridView.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/mainwindow/ShellRegistration.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <memory>

// The diary's navigation pane, list page and day window on a data file, the clock standing on
// Tuesday 10 March 2026.
namespace
{
int NewDiary(const QString &ATitle, const QDate &ADay, int AIconKind = 0)
{
    // MinInt as the ID asks for a new entry. The day window lists the same value for a tab that is
    // not yet saved, as the calendar test shows.
    TDomainPtr<TDiary> diary = TDiary::Create(MinInt, true);
    diary->SetTitle(ATitle);
    // Only the day is given, so the stored time is the start of that day;
    // selectedNodeFiltersThePage moves one row to 23:59 with SQL to test the other end of a range.
    diary->SetDate(QDateToDateTime(ADay));
    diary->SetIconKind(AIconKind);
    // The row is saved through the domain object rather than SQL, so a pane or window that is
    // already shown sees it; savedEntriesAddTheirYearAndMonthInOrder and
    // firstEntryOfAnEmptyListShowsItsDay rely on this.
    diary->Save();
    return diary->GetID();
}

TkqConnectionBase *Connection()
{
    // This is the connection of the file opened in init, so it is usable only between init's
    // NewFile and cleanup's Close.
    return TQvDBFileBase::GetInstance()->GetConnection();
}

QVariant Stored(const QString &AColumn, int AID)
{
    // Reads the column straight from T_Diary without going through a domain object, so a test sees
    // what was actually written to the file and not what a form still holds.
    return Connection()
        ->OpenQuery(QStringLiteral("SELECT %1 FROM T_Diary WHERE C_ID = %2").arg(AColumn).arg(AID), 0)
        ->Fields(0)
        ->Value();
}

// The subjects the page's grid shows, top to bottom.
QStringList ShownTitles(TInfoViewBaseForm *APage)
{
    QStringList titles;
    const TDataSetModel *model = APage->GetGridView()->DataModel();
    // The column is looked up by its field name, so the order of the grid's columns does not
    // matter; the data read is the display text.
    const int column = model->ColumnOfField(QStringLiteral("C_Title"));
    for (int row = 0; row < model->rowCount(); ++row)
        titles << model->data(model->index(row, column)).toString();
    return titles;
}

QStringList TabTexts(TEditDiaryForm *AForm)
{
    QStringList texts;
    // A hidden tab bar gives an empty list, so an empty result means the window shows one entry
    // with no tabs.
    if (!AForm->tcDiaries->isVisible())
        return texts;
    for (int i = 0; i < AForm->tcDiaries->count(); ++i)
        texts << AForm->tcDiaries->tabText(i);
    return texts;
}

// What the user types into a line edit: key by key, each character as a key event with its text.
void TypeInto(QLineEdit *AEdit, const QString &AText)
{
    AEdit->setFocus();
    // Select all and then Delete clear the edit first, so the typed text replaces the old text
    // instead of being added to it.
    QTest::keyClick(AEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(AEdit, Qt::Key_Delete);
    for (const QChar ch : AText)
    {
        // The events carry Key_unknown and the character as their text, so characters with no key
        // code, such as Chinese ones, are inserted as well. QLineEdit takes these as user input
        // and emits textEdited as well as textChanged.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(AEdit, &press);
        QApplication::sendEvent(AEdit, &release);
    }
}

} // namespace

// Each private slot is one test. The fields are rebuilt per test by init and released by cleanup.
class TestDiary : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> FMain;
    // Records every message box shown and hands out the answers queued with AnswerMessageBox, in
    // order.
    std::unique_ptr<TScriptedDialogService> FDialogs;
    // Sets "now" for the code under test; every expectation about today, this month and the last 7
    // or 30 days is worked out from its 10 March 2026.
    std::unique_ptr<TMockClock> FClock;
    std::unique_ptr<TTestPageHost> FHost;
    // Owned by FMain through the Qt parent, so it is only a plain pointer; it is set by ShowPane
    // alone and cleared in cleanup when FMain goes.
    TDiaryNavigatorFrame *FNavigator = nullptr;

    // The pane and the page as the main window puts them side by side.
    void ShowPane()
    {
        FNavigator = new TDiaryNavigatorFrame(FMain.get());
        FNavigator->setFixedWidth(180);
        FMain->layout()->addWidget(FNavigator);
        FHost = std::make_unique<TTestPageHost>(FMain.get());
        // Both links must be in place before ShowSelectedPage: the host asks the navigator for its
        // filter, and the navigator reports its node changes and leave requests to the host.
        FHost->FilterInfo = FNavigator;
        FNavigator->SetListener(FHost.get());
        // Opens the page for the current node, which is the root at first, so the host's Page() is
        // available from here on.
        FNavigator->ShowSelectedPage();
    }

    TEditDiaryForm *Open(int AID)
    {
        // Opens a window through the generic editor factory; qobject_cast gives null if that
        // window is not a diary form, which the callers check with QVERIFY.
        return qobject_cast<TEditDiaryForm *>(TEditInfoBaseForm::OpenEditor(nullptr, TDiary::ClassInfo(), MinInt, AID));
    }

private slots:
    void initTestCase()
    {
        // Runs once for the whole test run: it registers the program units, and EnsureImagesForm
        // provides the images the icon tests compare against.
        KqTest::RegisterProgramUnits();
        KqTest::EnsureImagesForm();
    }

    void init()
    {
        // 10 March 2026 is a Tuesday, which the day window's "星期二" check relies on.
        FClock = std::make_unique<TMockClock>(QDateTime(QDate(2026, 3, 10), QTime(15, 0)));
        FDialogs = std::make_unique<TScriptedDialogService>();
        // Installed before anything that could show a dialog, so no test blocks on a real message
        // box.
        FDialogs->Install();
        // A new temporary file for each test function and each data row, so rows never carry over
        // from one test to the next.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        FMain = std::make_unique<QWidget>();
        FMain->resize(900, 560);
        // A horizontal layout with no margins; ShowPane adds the navigator at the left.
        auto *layout = new QHBoxLayout(FMain.get());
        layout->setContentsMargins(0, 0, 0, 0);
        FMain->show();
    }

    void cleanup()
    {
        // The date hooks set in the tests capture local variables by reference, so the hook is
        // cleared before those locals are gone.
        TInputDateForm::SetExecuteHook({});
        // Edit windows are closed first, while their data file is still open.
        KqTest::DeleteEditWindows();
        FHost.reset();
        FNavigator = nullptr;
        // Resetting FMain also deletes the navigator it parents, which is why FNavigator was
        // cleared just before.
        FMain.reset();
        TQvDBFileBase::GetInstance()->Close();
        // The dialog service and the clock are released last, after everything that might still
        // use them.
        FDialogs.reset();
        FClock.reset();
    }

    // --- weather and mood icons ----------------------------------------------------------------

    void iconTextsOfImportedFiles_data()
    {
        // The rows set the matching rules. An English word is found inside a longer text but case
        // matters: "rain" gives 0, while "Heavy Rain" gives 4. "Partly Cloudy" wins over the
        // "Cloudy" it contains. A Chinese word counts only as the whole text: "晴" gives 3, but
        // "晴天" gives 0. Empty text gives 0.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("partly cloudy") << "Partly Cloudy" << 2;
        QTest::newRow("cloudy alone") << "Mostly Cloudy" << 1;
        QTest::newRow("rain in lower case") << "rain" << 0;
        QTest::newRow("rain inside a text") << "Heavy Rain" << 4;
        QTest::newRow("Chinese word, whole") << "晴" << 3;
        QTest::newRow("Chinese word inside a text") << "晴天" << 0;
        QTest::newRow("love") << "I Love it" << 11;
        QTest::newRow("empty") << "" << 0;
    }
    void iconTextsOfImportedFiles()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QCOMPARE(TDiaryUtils::TextToIconKind(text), kind);
    }

    void everyIconKindRoundTripsThroughItsTextAndItem()
    {
        // The combo box is filled directly, with no form around it.
        QComboBox items;
        TDiaryUtils::FillIconKindItems(&items);
        QCOMPARE(items.count(), 12);
        // All twelve kinds fit in the drop-down without scrolling.
        QCOMPARE(items.maxVisibleItems(), 12);
        // Each kind 0 to 11 must map to its text and back. The item at each index holds that kind
        // as its data and the same text. Only kind 0 has no icon.
        for (int kind = 0; kind < 12; ++kind)
        {
            const QString text = TDiaryUtils::IconKindToText(kind);
            QCOMPARE(TDiaryUtils::TextToIconKind(text), kind);
            QCOMPARE(items.itemData(kind).toInt(), kind);
            QCOMPARE(items.itemText(kind), text);
            QCOMPARE(items.itemIcon(kind).isNull(), kind == 0);
        }
        QCOMPARE(TDiaryUtils::IconKindToText(2), QStringLiteral("多云"));
        QCOMPARE(TDiaryUtils::IconKindToText(11), QStringLiteral("爱"));
        // 12 is one past the last kind, so the text lookup fails with an assertion exception
        // instead of returning a text.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TDiaryUtils::IconKindToText(12));
    }

    // --- the navigation pane --------------------------------------------------------------------

    void paneListsRangesYearsAndMonthsInOrder()
    {
        // The entries are created out of date order, so the order in the tree must come from the
        // pane and not from insertion.
        NewDiary(QStringLiteral("三月"), QDate(2026, 3, 10));
        NewDiary(QStringLiteral("去年"), QDate(2025, 12, 31));
        NewDiary(QStringLiteral("一月"), QDate(2026, 1, 5));
        ShowPane();
        QTreeWidgetItem *root = FNavigator->RootNode();
        QCOMPARE(root->text(0), QStringLiteral("所有日记"));
        QVERIFY(root->isExpanded());
        QStringList children;
        for (int i = 0; i < root->childCount(); ++i)
            children << root->child(i)->text(0);
        // Five fixed range nodes come first, then one node for each year that has entries, in
        // rising order.
        QCOMPARE(children, (QStringList{"今天", "本月", "本年", "最近7天", "最近30天", "2025年", "2026年"}));
        QTreeWidgetItem *year = FNavigator->FindNode(2026, 0);
        // A year lists only the months that have entries, in rising order; February is absent here
        // because it has none.
        QCOMPARE(year->childCount(), 2);
        QCOMPARE(year->child(0)->text(0), QStringLiteral("一月"));
        QCOMPARE(year->child(1)->text(0), QStringLiteral("三月"));
        // With nothing chosen yet, the root is selected and the host takes the page's caption.
        QCOMPARE(FNavigator->tvDateRange->currentItem(), root);
        QCOMPARE(FHost->Caption, QStringLiteral("日记"));
    }

    void selectedNodeFiltersThePage_data()
    {
        // year 0 with low 0 is the root node. year 0 with low 1 to 5 is one of the fixed ranges
        // named in the rows. A year with low 0 is the whole year, and with low 1 to 12 it is that
        // month.
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("low");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("all") << 0 << 0 << QStringList{"今天",       "三月四日",   "三月三日", "二月末",
                                                      "一月末深夜", "二零二五末", "去年初"};
        QTest::newRow("today") << 0 << 1 << QStringList{"今天"};
        QTest::newRow("this month") << 0 << 2 << QStringList{"今天", "三月四日", "三月三日"};
        QTest::newRow("this year") << 0 << 3 << QStringList{"今天", "三月四日", "三月三日", "二月末", "一月末深夜"};
        // Counted back from the clock: 10 March minus 6 days is 4 March, so the range is seven
        // days including today and 3 March falls outside.
        QTest::newRow("last 7 days: 4 to 10 March") << 0 << 4 << QStringList{"今天", "三月四日"};
        // 10 March minus 29 days is 9 February, 2026 being no leap year, so "last 30 days" is
        // today plus 29 earlier days and 28 February falls inside.
        QTest::newRow("last 30 days: from 9 February")
            << 0 << 5 << QStringList{"今天", "三月四日", "三月三日", "二月末"};
        // The expected titles are always newest first, which is the page's sort order.
        QTest::newRow("year 2025, 31 December included") << 2025 << 0 << QStringList{"二零二五末", "去年初"};
        // The upper end of a month must cover the whole of its last day, here the row moved to
        // 23:59 on 31 January.
        QTest::newRow("January, its last evening included") << 2026 << 1 << QStringList{"一月末深夜"};
        QTest::newRow("February, the 28th included") << 2026 << 2 << QStringList{"二月末"};
    }
    void selectedNodeFiltersThePage()
    {
        QFETCH(int, year);
        QFETCH(int, low);
        QFETCH(QStringList, titles);
        NewDiary(QStringLiteral("今天"), QDate(2026, 3, 10));
        NewDiary(QStringLiteral("三月四日"), QDate(2026, 3, 4));
        NewDiary(QStringLiteral("三月三日"), QDate(2026, 3, 3));
        NewDiary(QStringLiteral("二月末"), QDate(2026, 2, 28));
        // The ID is kept so that the SQL below can move only this row.
        const int late = NewDiary(QStringLiteral("一月末深夜"), QDate(2026, 1, 31));
        NewDiary(QStringLiteral("二零二五末"), QDate(2025, 12, 31));
        NewDiary(QStringLiteral("去年初"), QDate(2025, 1, 1));
        // A row written by another program, at 23:59 of the month's last day.
        Connection()->ExecSQL(QStringLiteral("UPDATE T_Diary SET C_Date = %1 WHERE C_ID = %2")
                                  .arg(Connection()->DateTimeToSQL(EncodeDate(2026, 1, 31) + EncodeTime(23, 59, 0)))
                                  .arg(late));
        ShowPane();
        // FindNode is not used for the root, because 0 and 0 address it only through RootNode
        // here.
        QTreeWidgetItem *node = low == 0 && year == 0 ? FNavigator->RootNode() : FNavigator->FindNode(year, low);
        QVERIFY(node);
        // Away and back, so that every row takes the route of a user's click.
        FNavigator->tvDateRange->setCurrentItem(FNavigator->FindNode(0, 1));
        FNavigator->tvDateRange->setCurrentItem(node);
        // The pane remembers the node whose page it last showed; that node must be the one chosen.
        QCOMPARE(FNavigator->GetLastShownNode(), node);
        QCOMPARE(ShownTitles(FHost->Page()), titles);
    }

    void savedEntriesAddTheirYearAndMonthInOrder()
    {
        NewDiary(QStringLiteral("三月"), QDate(2026, 3, 10));
        NewDiary(QStringLiteral("去年"), QDate(2025, 12, 31));
        ShowPane();
        // Saved after the pane is shown, so these entries reach it only through the save notices.
        NewDiary(QStringLiteral("六月"), QDate(2026, 6, 1));
        NewDiary(QStringLiteral("去年一月"), QDate(2025, 1, 20));
        NewDiary(QStringLiteral("更早"), QDate(2024, 5, 2));
        // An entry moved into a new month is an update.
        TDomainPtr<TDiary> moved = TDiary::Create(NewDiary(QStringLiteral("移动"), QDate(2026, 3, 1)), true);
        moved->SetDate(QDateToDateTime(QDate(2026, 2, 14)));
        moved->Save();
        QTreeWidgetItem *root = FNavigator->RootNode();
        QStringList years;
        // Starts at 5 to skip the five fixed range nodes, leaving only the year nodes.
        for (int i = 5; i < root->childCount(); ++i)
            years << root->child(i)->text(0);
        QCOMPARE(years, (QStringList{"2024年", "2025年", "2026年"}));
        const auto months = [this](int AYear) {
            QStringList texts;
            QTreeWidgetItem *year = FNavigator->FindNode(AYear, 0);
            for (int i = 0; i < year->childCount(); ++i)
                texts << year->child(i)->text(0);
            return texts;
        };
        QCOMPARE(months(2025), (QStringList{"一月", "十二月"}));
        // The new months sit in calendar order among the existing ones, not at the end.
        QCOMPARE(months(2026), (QStringList{"二月", "三月", "六月"}));
        // The shown page is not switched by a save.
        QCOMPARE(FNavigator->tvDateRange->currentItem(), root);
    }

    void refusedLeaveKeepsTheNodeAndSaysWhy()
    {
        NewDiary(QStringLiteral("今天"), QDate(2026, 3, 10));
        NewDiary(QStringLiteral("去年"), QDate(2025, 12, 31));
        ShowPane();
        // The host's page now refuses to be left and gives this message as its reason.
        FHost->AllowLeave = false;
        FHost->RefusalMessage = QStringLiteral("主题不能为空。");
        FNavigator->tvDateRange->setCurrentItem(FNavigator->FindNode(0, 1));
        // The current item is polled, because the pane may return to the root only after queued
        // events have run.
        QTRY_COMPARE(FNavigator->tvDateRange->currentItem(), FNavigator->RootNode());
        // The page still shows the root's filter with both entries, not today's single one.
        QCOMPARE(ShownTitles(FHost->Page()).size(), 2);
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        // The refusal reason reaches the user as one message box through the dialog service.
        QCOMPARE(FDialogs->MessageBoxes.constFirst().Text, QStringLiteral("主题不能为空。"));
    }

    void pageShowsIconDateAndSubjectNewestFirst()
    {
        NewDiary(QStringLiteral("旧的"), QDate(2026, 3, 1), 3);
        const int rainy = NewDiary(QStringLiteral("下雨"), QDate(2026, 3, 9), 4);
        ShowPane();
        TInfoViewBaseForm *page = FHost->Page();
        QVERIFY(qobject_cast<TDiaryViewForm *>(page));
        const TDataSetModel *model = page->GetGridView()->DataModel();
        QStringList captions;
        for (int i = 0; i < model->columnCount(); ++i)
            captions
                << model->headerData(i, Qt::Horizontal).toString().remove(QRegularExpression(QStringLiteral(" [▲▼]$")));
        QCOMPARE(captions.mid(0, 3), (QStringList{"图标", "日期", "主题"}));
        QCOMPARE(ShownTitles(page), (QStringList{"下雨", "旧的"}));
        const QModelIndex icon = model->index(0, model->ColumnOfField(QStringLiteral("C_IconKind")));
        // The icon column shows the kind only as a decoration, with no display text.
        QVERIFY(!model->data(icon, Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(model->data(icon, Qt::DisplayRole).toString(), QString());
        // The date uses the Chinese locale's short format.
        QCOMPARE(model->data(model->index(0, model->ColumnOfField(QStringLiteral("C_Date")))).toString(),
                 QLocale(QLocale::Chinese, QLocale::China).toString(QDate(2026, 3, 9), QLocale::ShortFormat));
        QVERIFY(!page->IsCopyToFolderVisible());
        QVERIFY(!page->IsFoldersVisible());
        QVERIFY(page->IsFindableColumn(QStringLiteral("C_Date")));
        QVERIFY(page->IsExportableColumn(QStringLiteral("C_IconKind")));
        QVERIFY(page->IsImportableColumn(QStringLiteral("C_Title")));
        // The comment pane is the entry itself, its day strip included.
        auto *frame = qobject_cast<TEditDiaryFrame *>(page->GetCommentFrame());
        QVERIFY(frame);
        // Selecting a row loads that entry into the comment pane.
        page->GetGridView()->setCurrentIndex(model->index(0, model->ColumnOfField(QStringLiteral("C_Title"))));
        QCOMPARE(frame->GetDiary()->GetID(), rainy);
        QCOMPARE(frame->edtTitle->text(), QStringLiteral("下雨"));
        QCOMPARE(frame->cbIconKind->currentData().toInt(), 4);
        QVERIFY(frame->lblDate->text().contains(QStringLiteral("2026年3月9日")));
        // The day of the year for 9 March: 31 days of January, 28 of February and 9 of March give
        // 68.
        QVERIFY(frame->lblWeekAndDay->text().contains(QStringLiteral("第68天")));
        // A title typed in the pane goes to the row.
        TypeInto(frame->edtTitle, QStringLiteral("大雨"));
        // Leaving the page saves the pane's pending edit, which Stored then reads from the file.
        page->LeavingPage();
        QCOMPARE(Stored(QStringLiteral("C_Title"), rainy).toString(), QStringLiteral("大雨"));
        // The window is resized again before the grab, so the screenshot always has the same size.
        FMain->resize(900, 560);
        QVERIFY(FMain->grab().save(KqTest::ShotPath(QStringLiteral("diary-page.png"))));

        // An entry in the recycle bin is shown, not changed: neither its subject, icon, text nor
        // links take input.
        page->DeleteSelection();
        page->ShowDeletedInfos();
        QCOMPARE(ShownTitles(page), (QStringList{"大雨"}));
        page->GetGridView()->setCurrentIndex(model->index(0, model->ColumnOfField(QStringLiteral("C_Title"))));
        QCOMPARE(frame->edtTitle->text(), QStringLiteral("大雨"));
        QVERIFY(frame->edtTitle->isReadOnly());
        QVERIFY(frame->edtContent->rveMain->isReadOnly());
        QVERIFY(!frame->cbIconKind->isEnabled());
        QVERIFY(!frame->frmLinks->btnContacts->isEnabled() && !frame->frmLinks->btnCategories->isEnabled());
        // Back on all entries, the same pane takes input again.
        page->ShowAllInfos();
        QVERIFY(!frame->edtTitle->isReadOnly());
        QVERIFY(!frame->edtContent->rveMain->isReadOnly());
        QVERIFY(frame->frmLinks->btnContacts->isEnabled());
    }

    // An entry edited at once in the page and in its window: the text typed in the page and the
    // subject changed in the window are both kept. The page's pending edit is saved when the
    // window's save is told: a subject changed in both is not overwritten unasked, the question
    // names the field, 是 keeps the page's subject, 否 the window's, 取消 leaves the page's edit
    // pending, unsaved.
    void entryEditedInThePageAndTheWindowKeepsBoth_data()
    {
        QTest::addColumn<QString>("pageTitle");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("keptTitle");
        // An empty pageTitle means the page changes only the text. NoButton means no question is
        // expected, so nothing is queued for it.
        QTest::newRow("text in the page, subject in the window") << QString() << int(QMessageBox::NoButton) << "新主题";
        QTest::newRow("subject in both, 是") << "页面主题" << int(QMessageBox::Yes) << "页面主题";
        QTest::newRow("subject in both, 否") << "页面主题" << int(QMessageBox::No) << "新主题";
        // On Cancel the window's subject is stored, but none of the page's edit is.
        QTest::newRow("subject in both, 取消") << "页面主题" << int(QMessageBox::Cancel) << "新主题";
    }
    void entryEditedInThePageAndTheWindowKeepsBoth()
    {
        QFETCH(QString, pageTitle);
        QFETCH(int, answer);
        QFETCH(QString, keptTitle);
        const int id = NewDiary(QStringLiteral("旧主题"), QDate(2026, 3, 9));
        ShowPane();
        TInfoViewBaseForm *page = FHost->Page();
        auto *pane = qobject_cast<TEditDiaryFrame *>(page->GetCommentFrame());
        QVERIFY(pane);
        const TDataSetModel *model = page->GetGridView()->DataModel();
        page->GetGridView()->setCurrentIndex(model->index(0, model->ColumnOfField(QStringLiteral("C_Title"))));
        QCOMPARE(pane->GetDiary()->GetID(), id);
        TEditDiaryForm *form = Open(id);
        QVERIFY(form);

        // Only key presses are sent to the rich editor, each carrying its character, and so "页面正文"
        // is typed into the pane's text.
        pane->edtContent->rveMain->setFocus();
        for (const QChar ch : QStringLiteral("页面正文"))
        {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(pane->edtContent->rveMain, &press);
        }
        // The subject is changed in the page only in the rows where both sides change it.
        if (!pageTitle.isEmpty())
            TypeInto(pane->edtTitle, pageTitle);
        TypeInto(form->frmDiary->edtTitle, QStringLiteral("新主题"));
        // The answer is queued before the save, because the question is asked during the save.
        if (answer != QMessageBox::NoButton)
            FDialogs->AnswerMessageBox(QMessageBox::StandardButton(answer));
        form->actFileSaveAndClose->trigger();
        QVERIFY(!form->isVisible());
        if (answer == QMessageBox::NoButton)
            QVERIFY(FDialogs->MessageBoxes.isEmpty());
        else
        {
            QCOMPARE(FDialogs->MessageBoxes.size(), 1);
            QCOMPARE(FDialogs->MessageBoxes.first().Icon, QMessageBox::Question);
            const QString text = FDialogs->MessageBoxes.first().Text;
            // The question names the "主题" field that was changed in both places.
            QVERIFY2(text.contains(QStringLiteral("的“主题”在主窗口中和别处都已更改")), qPrintable(text));
        }

        QCOMPARE(Stored(QStringLiteral("C_Title"), id).toString(), keptTitle);
        if (answer == QMessageBox::Cancel)
        {
            // Nothing of the page's edit is saved; it stays in the page as typed.
            QVERIFY(!Stored(QStringLiteral("C_Content"), id).toString().contains(QStringLiteral("页面正文")));
            QCOMPARE(pane->edtTitle->text(), pageTitle);
        }
        else
        {
            QVERIFY(Stored(QStringLiteral("C_Content"), id).toString().contains(QStringLiteral("页面正文")));
            QCOMPARE(ShownTitles(page), QStringList{keptTitle});
            QCOMPARE(pane->edtTitle->text(), keptTitle);
        }
        // In every row the pane's editor still holds the typed text, whether it was saved or not.
        QCOMPARE(pane->edtContent->rveMain->toPlainText(), QStringLiteral("页面正文"));
    }

    // The icon is changed in the grid through its drop-down of the twelve kinds, and the choice
    // is stored at once.
    void iconIsChangedInTheGrid()
    {
        const int rainy = NewDiary(QStringLiteral("下雨"), QDate(2026, 3, 9), 4);
        ShowPane();
        TInfoViewBaseForm *page = FHost->Page();
        TGridView *grid = page->GetGridView();
        const TDataSetModel *model = grid->DataModel();
        const QModelIndex icon = model->index(0, model->ColumnOfField(QStringLiteral("C_IconKind")));
        // The icon column is editable while the page shows ordinary entries.
        QVERIFY(model->flags(icon) & Qt::ItemIsEditable);
        grid->setFocus();
        grid->setCurrentIndex(icon);
        // F2 opens the cell's editor, a combo box named cbCellChoice inside the grid.
        QTest::keyClick(grid, Qt::Key_F2);
        auto *choices = grid->findChild<QComboBox *>(QStringLiteral("cbCellChoice"));
        QVERIFY(choices && choices->isVisible());
        QCOMPARE(choices->count(), TDiaryUtils::IconKindCount);
        QCOMPARE(choices->maxVisibleItems(), 12);
        // The drop-down opens on the kind already stored, here 4.
        QCOMPARE(choices->currentData().toInt(), 4);
        QCOMPARE(choices->itemText(6), QStringLiteral("高兴"));
        QVERIFY(!choices->itemIcon(6).isNull());
        choices->setCurrentIndex(6);
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to
        // commit the choice as a user's pick would.
        emit choices->activated(6);
        // Polled, because the editor is removed after the commit and not at once.
        QTRY_VERIFY(!grid->findChild<QComboBox *>(QStringLiteral("cbCellChoice")));
        QCOMPARE(Stored(QStringLiteral("C_IconKind"), rainy).toInt(), 6);
        // Both icons are compared as 16-pixel images, against the image store's icon for kind 6.
        QCOMPARE(model->data(icon, Qt::DecorationRole).value<QIcon>().pixmap(16).toImage(),
                 model->ImageOf(TImagesStore::GetDiaryIconImageIndex(6)).pixmap(16).toImage());

        // In the recycle bin the icon is shown, not changed.
        page->DeleteSelection();
        page->ShowDeletedInfos();
        // In the recycle bin the same cell refuses editing.
        QVERIFY(!(model->flags(model->index(0, icon.column())) & Qt::ItemIsEditable));
    }

    // --- the day window ---------------------------------------------------------------------------

    // The first entry of an empty list, saved in its window, shows its day in the pane at once.
    void firstEntryOfAnEmptyListShowsItsDay()
    {
        // February's entry keeps the list as a whole from being empty, while the "today" node
        // chosen below shows nothing.
        NewDiary(QStringLiteral("上月"), QDate(2026, 2, 1));
        ShowPane();
        FNavigator->tvDateRange->setCurrentItem(FNavigator->FindNode(0, 1));
        TInfoViewBaseForm *page = FHost->Page();
        QCOMPARE(ShownTitles(page), QStringList());
        auto *frame = qobject_cast<TEditDiaryFrame *>(page->GetCommentFrame());
        QVERIFY(frame);
        // With no row selected, the pane shows no date.
        QVERIFY(frame->lblDate->text().isEmpty());
        // Saving the first entry of the shown range both adds the row and loads it into the pane.
        NewDiary(QStringLiteral("今天"), QDate(2026, 3, 10));
        QCOMPARE(ShownTitles(page), QStringList{"今天"});
        QCOMPARE(frame->edtTitle->text(), QStringLiteral("今天"));
        QVERIFY2(frame->lblDate->text().contains(QStringLiteral("2026年3月10日")), qPrintable(frame->lblDate->text()));
    }

    void dayWindowShowsEveryEntryOfTheDayAsATab()
    {
        const int a = NewDiary(QStringLiteral("早上"), QDate(2026, 3, 10), 3);
        const int b = NewDiary(QStringLiteral("中午"), QDate(2026, 3, 10), 6);
        const int c = NewDiary(QStringLiteral("晚上"), QDate(2026, 3, 10), 11);
        // The only entry of 9 March, so its window shows no tabs.
        const int alone = NewDiary(QStringLiteral("昨天"), QDate(2026, 3, 9));
        TEditDiaryForm *single = Open(alone);
        QVERIFY(single);
        QCOMPARE(TabTexts(single), QStringList());
        QCOMPARE(single->frmDiary->edtTitle->text(), QStringLiteral("昨天"));

        TEditDiaryForm *form = Open(b);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(TabTexts(form), (QStringList{"早上", "中午", "晚上"}));
        QCOMPARE(form->GetTabInfoIDs(), (QList<int>{a, b, c}));
        // The tabs are in creation order, and the one opened is current: b is in the middle, at
        // index 1.
        QCOMPARE(form->tcDiaries->currentIndex(), 1);
        // Kind 11 gives the tab an icon.
        QVERIFY(!form->tcDiaries->tabIcon(2).isNull());
        QVERIFY(form->frmDiary->lblDate->text().contains(QStringLiteral("星期二")));
        QVERIFY(!form->actFileSaveAndNew->isVisible());
        QVERIFY(!form->actActionCopyTo->isVisible());
        QVERIFY(!form->actActionFolder->isVisible());
        QVERIFY(form->grab().save(KqTest::ShotPath(QStringLiteral("diary-window.png"))));

        // A tab chosen without changes loads that entry.
        form->tcDiaries->setCurrentIndex(2);
        QCOMPARE(form->GetInfoID(), c);
        QCOMPARE(form->frmDiary->edtTitle->text(), QStringLiteral("晚上"));
        QCOMPARE(form->tcDiaries->currentIndex(), 2);
        QVERIFY(FDialogs->MessageBoxes.isEmpty());

        // "新日记": today's new entry first, then the stored ones.
        form->actFileNewDiary->trigger();
        QVERIFY(form->IsNewInfo());
        // The new entry takes today's date from the mock clock.
        QCOMPARE(form->GetDiary()->GetDate(), QDateToDateTime(QDate(2026, 3, 10)));
        QCOMPARE(TabTexts(form), (QStringList{"日记", "早上", "中午", "晚上"}));
        QCOMPARE(form->tcDiaries->currentIndex(), 0);
        TypeInto(form->frmDiary->edtTitle, QStringLiteral("夜里"));
        // The tab's text follows the subject as it is typed.
        QCOMPARE(form->tcDiaries->tabText(0), QStringLiteral("夜里"));
        form->actFileSave->trigger();
        const int added = form->GetInfoID();
        QCOMPARE(form->GetTabInfoIDs(), (QList<int>{a, b, c, added}));
        // Once saved, the new entry's tab moves to the end, after the stored ones.
        QCOMPARE(form->tcDiaries->currentIndex(), 3);
        // The other window of the day hears of it; the window of another day does not.
        QCOMPARE(TabTexts(single), QStringList());
    }

    void choosingATabAsksAboutUnsavedText()
    {
        const int a = NewDiary(QStringLiteral("早上"), QDate(2026, 3, 10));
        const int b = NewDiary(QStringLiteral("中午"), QDate(2026, 3, 10));
        TEditDiaryForm *form = Open(a);
        TypeInto(form->frmDiary->edtTitle, QStringLiteral("早上好"));

        // Cancel: nothing moves, nothing is lost.
        FDialogs->AnswerMessageBox(QMessageBox::Cancel);
        form->tcDiaries->setCurrentIndex(1);
        QCOMPARE(form->GetInfoID(), a);
        QCOMPARE(form->tcDiaries->currentIndex(), 0);
        QCOMPARE(form->frmDiary->edtTitle->text(), QStringLiteral("早上好"));
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        // The question quotes the unsaved subject.
        QVERIFY(FDialogs->MessageBoxes.constFirst().Text.contains(QStringLiteral("早上好")));

        // Yes: saved, then the other entry.
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        form->tcDiaries->setCurrentIndex(1);
        QCOMPARE(form->GetInfoID(), b);
        QCOMPARE(Stored(QStringLiteral("C_Title"), a).toString(), QStringLiteral("早上好"));
        QCOMPARE(TabTexts(form), (QStringList{"早上好", "中午"}));

        // Closing with unsaved text asks too; cancel keeps the window.
        TypeInto(form->frmDiary->edtTitle, QStringLiteral("中午饭"));
        FDialogs->AnswerMessageBox(QMessageBox::Cancel);
        // close() returns false when the question is cancelled, and the window stays visible.
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        FDialogs->AnswerMessageBox(QMessageBox::No);
        QVERIFY(form->close());
        // Answering No closes without saving, so the stored subject is still "中午".
        QCOMPARE(Stored(QStringLiteral("C_Title"), b).toString(), QStringLiteral("中午"));
    }

    void changingTheDayMovesTheEntryWithItsText()
    {
        const int a = NewDiary(QStringLiteral("早上"), QDate(2026, 3, 10));
        const int b = NewDiary(QStringLiteral("中午"), QDate(2026, 3, 10));
        const int moved = NewDiary(QStringLiteral("昨天"), QDate(2026, 2, 27));
        // A second window, open on 10 March, which must hear about the move.
        TEditDiaryForm *dayWindow = Open(a);
        QCOMPARE(dayWindow->GetTabInfoIDs(), (QList<int>{a, b}));

        TEditDiaryForm *form = Open(moved);
        QCOMPARE(TabTexts(form), QStringList());
        // The subject is changed before the move, so the test also covers unsaved text that comes
        // along.
        TypeInto(form->frmDiary->edtTitle, QStringLiteral("补记"));
        QString caption;
        TDateTime initial = 0;
        // The hook stands in for the date dialog: it records the caption and the starting date,
        // answers 10 March and returns true as if OK was pressed.
        TInputDateForm::SetExecuteHook(
            [&](const QString &ACaption, const QString &, TDateTime AInitial, TDateTime &ADate) {
                caption = ACaption;
                initial = AInitial;
                ADate = QDateToDateTime(QDate(2026, 3, 10));
                return true;
            });
        form->actActionChangeDiaryDate->trigger();
        QCOMPARE(caption, QStringLiteral("更改日记日期"));
        // The dialog starts at the entry's own date.
        QCOMPARE(initial, QDateToDateTime(QDate(2026, 2, 27)));
        // Not saved yet: the entry has its own tab beside those of its new day, and keeps its text.
        QCOMPARE(form->GetInfoID(), moved);
        QCOMPARE(TabTexts(form), (QStringList{"补记", "早上", "中午"}));
        QCOMPARE(form->tcDiaries->currentIndex(), 0);
        QCOMPARE(form->frmDiary->edtTitle->text(), QStringLiteral("补记"));
        QVERIFY(form->frmDiary->lblDate->text().contains(QStringLiteral("3月10日")));
        form->actFileSave->trigger();
        // The month column is stored together with the date when the entry is saved.
        QCOMPARE(Stored(QStringLiteral("C_Month"), moved).toInt(), 3);
        QCOMPARE(form->GetTabInfoIDs(), (QList<int>{a, b, moved}));
        // After the save, the moved entry's tab comes after those of its new day.
        QCOMPARE(form->tcDiaries->currentIndex(), 2);
        // The window already open on that day gets the entry's tab.
        QCOMPARE(dayWindow->GetTabInfoIDs(), (QList<int>{a, b, moved}));
        QCOMPARE(dayWindow->GetInfoID(), a);

        // Moved away again: the day window drops its tab, and alone it shows none.
        TDomainPtr<TDiary> other = TDiary::Create(b, true);
        other->SetDate(QDateToDateTime(QDate(2026, 3, 11)));
        other->Save();
        QCOMPARE(dayWindow->GetTabInfoIDs(), (QList<int>{a, moved}));
        other->Delete();
        // form now lists a and the moved entry, the latter under its saved subject.
        QCOMPARE(TabTexts(form), (QStringList{"早上", "补记"}));
    }

    void goingToADayOpensItsFirstEntryOrANewOne()
    {
        const int a = NewDiary(QStringLiteral("早上"), QDate(2026, 3, 10));
        NewDiary(QStringLiteral("中午"), QDate(2026, 3, 10));
        const int other = NewDiary(QStringLiteral("别的日子"), QDate(2026, 3, 5));
        TEditDiaryForm *form = Open(other);
        QDate answer(2026, 3, 1);
        TDateTime initial = 0;
        TInputDateForm::SetExecuteHook(
            [&](const QString &ACaption, const QString &APrompt, TDateTime AInitial, TDateTime &ADate) {
                initial = AInitial;
                if (ACaption != QStringLiteral("转到日期") || APrompt != QStringLiteral("请输入日期:"))
                    return false;
                ADate = QDateToDateTime(answer);
                return true;
            });
        form->actActionGotoDate->trigger();
        // The dialog starts at today's date from the clock, not at the open entry's 5 March.
        QCOMPARE(initial, QDateToDateTime(QDate(2026, 3, 10)));
        // A day with no entries opens a new entry dated that day, with no tabs.
        QVERIFY(form->IsNewInfo());
        QCOMPARE(form->GetDiary()->GetDate(), QDateToDateTime(answer));
        QCOMPARE(TabTexts(form), QStringList());
        form->GetDiary()->SetIconKind(5);
        form->actFileSave->trigger();
        // After the save it is still the day's only entry, so there are still no tabs.
        QCOMPARE(TabTexts(form), QStringList());
        QCOMPARE(Stored(QStringLiteral("C_IconKind"), form->GetInfoID()).toInt(), 5);

        answer = QDate(2026, 3, 10);
        form->actActionGotoDate->trigger();
        // A day with entries opens its first one, with a tab for each entry.
        QCOMPARE(form->GetInfoID(), a);
        QCOMPARE(TabTexts(form), (QStringList{"早上", "中午"}));

        // A refused save question stays on the entry.
        TypeInto(form->frmDiary->edtTitle, QStringLiteral("改了"));
        // Cancel on the save question keeps the window on the changed entry.
        FDialogs->AnswerMessageBox(QMessageBox::Cancel);
        answer = QDate(2026, 3, 5);
        form->actActionGotoDate->trigger();
        QCOMPARE(form->GetInfoID(), a);
        QCOMPARE(form->frmDiary->edtTitle->text(), QStringLiteral("改了"));
    }

    void weatherAndMoodIconsRoundTrip()
    {
        TEditDiaryForm *form = qobject_cast<TEditDiaryForm *>(
            TEditInfoBaseForm::OpenNewInfoEditor(nullptr, TDiary::ClassInfo(), {}, MinInt));
        QVERIFY(form);
        QCOMPARE(form->frmDiary->cbIconKind->count(), 12);
        form->frmDiary->cbIconKind->setCurrentIndex(2);
        // Changing the icon alone is enough to mark the form as modified.
        QVERIFY(form->IsModified());
        form->actFileSave->trigger();
        const int id = form->GetInfoID();
        QCOMPARE(Stored(QStringLiteral("C_IconKind"), id).toInt(), 2);
        QVERIFY(form->close());
        TEditDiaryForm *again = Open(id);
        // The reopened window shows the stored kind by its text.
        QCOMPARE(again->frmDiary->cbIconKind->currentText(), QStringLiteral("多云"));
        QCOMPARE(TDiaryUtils::TextToIconKind(again->frmDiary->cbIconKind->currentText()), 2);
    }

    // "新日记" of the calendar page opens the day window on the selected day, among its entries.
    void calendarPageOpensTheDayWindowOnTheSelectedDay()
    {
        const int stored = NewDiary(QStringLiteral("那天"), QDate(2026, 3, 12));
        // The calendar page is a top-level window owned here, so it is destroyed when the test
        // ends.
        auto page = std::make_unique<TCalendarForm>();
        page->resize(900, 600);
        page->show();
        page->ShowDate(TCalendarViewKind::cvkMonth, EncodeDate(2026, 3, 12));
        // Selects the single day from 12 to 13 March; this is the day that NewDiary must use.
        page->Scheduler()->SelectTime(EncodeDate(2026, 3, 12), EncodeDate(2026, 3, 13));
        page->NewDiary();
        TEditDiaryForm *form = nullptr;
        // The diary window is found among the visible top-level windows, as the calendar page does
        // not return it.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *diaryForm = qobject_cast<TEditDiaryForm *>(widget); diaryForm && diaryForm->isVisible())
                form = diaryForm;
        QVERIFY(form);
        QVERIFY(form->IsNewInfo());
        QCOMPARE(form->GetDiary()->GetDate(), EncodeDate(2026, 3, 12));
        // The unsaved entry, listed as MinInt, comes before the entry already stored on that day.
        QCOMPARE(form->GetTabInfoIDs(), (QList<int>{MinInt, stored}));
    }
};

// The included moc output is needed because the Q_OBJECT class is declared in this .cpp file.
KQ_TEST_MAIN(TestDiary)
#include "tst_Diary.moc"
