/*
 * Tests the recycle-bin navigator pane on a fresh temporary data file that is seeded with live and
 * deleted records of four kinds. For each test, init makes a new file, installs a scripted dialog
 * service and builds a host window that embeds the pane; cleanup tears these down in reverse order
 * and closes the file. The host counts page creations and leave questions through its base's
 * CallCount, so tests can check how often the pane builds a page. Tests drive the pane through
 * ShowWorkPage, ShowSelectedPage, mouse clicks and the context-menu signal. They then compare the
 * shown page's type, caption and listed names with the seeded records.
 */
#include "KqTest.h"
#include "TestPageHost.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/core/kqUtils.h"
#include "foundation/ui/kqTreeView.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/system/DialogService.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/GridView.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "shell/workpage/WorkPageBaseFrm.h"
#include "shell/navigation/RecycleBinNavigatorFram.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

#include <memory>

// The recycle-bin pane over a data file holding live and deleted records of several kinds.
namespace
{
// Looks the class up by name in the info-type manager, then fetches its info class by the type's
// ID; a name no type carries gives nullptr.
const TInfoObjectClass *InfoClassOf(const QString &AClassName)
{
    TInfoType *type = TInfoTypeMgr::GetInstance()->FindByClassName(AClassName);
    return type ? static_cast<const TInfoObjectClass *>(TInfoTypeMgr::GetInstance()->GetInfoClass(type->GetID()))
                : nullptr;
}

int TypeOf(const QString &AClassName)
{
    // Expects a class name the info-type manager knows; every caller passes one of the seeded
    // kinds.
    return InfoClassOf(AClassName)->GetInfoTypeID();
}

// A saved record of the class named so; deleted (into the recycle bin) when ADeleted.
int NewRecord(const QString &AClassName, const QString &AName, bool ADeleted)
{
    // MinInt as the ID makes a new object, the same value the tests use throughout for a record
    // that has no ID yet.
    TDomainObjectPtr object = InfoClassOf(AClassName)->Create(MinInt, true);
    auto *info = dynamic_cast<TInfoObject *>(object.get());
    // Sets whichever column is the kind's name field, so Names() later reads the record back by
    // that same field.
    info->FieldByName(InfoClassOf(AClassName)->GetNameFieldName())->SetAsString(AName);
    if (AClassName == QLatin1String("TContact"))
        info->FieldByName(QStringLiteral("C_FullName"))->SetAsString(AName);
    // The record is saved and its ID read before it is deleted, so a deleted record keeps its ID
    // and a flagged row in its table.
    info->Save();
    const int id = info->GetID();
    if (ADeleted)
        info->Delete();
    return id;
}

// Counts a table's rows by C_DeletedFlag: ADeleted picks nonzero flags, otherwise zero ones; after
// init, CountRows("T_Contact", true) is 2 and CountRows("T_Contact", false) is 1.
int CountRows(const QString &ATable, bool ADeleted)
{
    return GetDataFileConnection()
        ->OpenQuery(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE C_DeletedFlag %2 0").arg(ATable, ADeleted ? "<>" : "="), 0)
        ->GetDataSet()
        ->Fields(0)
        ->AsInteger();
}

// The main window with the pane.
class TTestHost : public TTestPaneWindow<TRecycleBinNavigatorFrame>
{
public:
    TTestHost()
    {
        resize(900, 500);
    }

    // The names the page lists, sorted.
    QStringList Names() const
    {
        QStringList names;
        TInfoViewBaseForm *page = Page();
        // The name field comes from the page's own view class, so the one helper serves every
        // kind.
        const QString field = static_cast<const TInfoObjectClass *>(page->GetViewInfoClass())->GetNameFieldName();
        TDataSet *rows = page->GetDataSet()->GetDataSet();
        // Walks the page's dataset from First to Eof, collecting every listed row's name.
        for (rows->First(); !rows->Eof(); rows->Next())
            names << rows->FieldByName(field)->AsString();
        // Sorted so comparisons do not depend on the grid's sort order.
        names.sort();
        return names;
    }
    int Created() const
    {
        // The number of recorded "Create:" calls, that is, pages the pane has built so far.
        return CallCount(QStringLiteral("Create:"));
    }
    // The pane never asks: a recycle-bin page holds no edit.
    int LeaveQuestions() const
    {
        return CallCount(QStringLiteral("CanLeave"));
    }
};
} // namespace

class TestRecycleBinNavigatorFram : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedDialogService> FDialogs;
    // Made fresh in init and reset in cleanup before FDialogs, so the host never outlives the
    // dialog service.
    std::unique_ptr<TTestHost> FHost;

private slots:
    void initTestCase()
    {
        // Registers the shell units once for the whole run; cleanupTestCase finalizes shell units,
        // then model units.
        KqTest::StartShellUnits();
    }

    void cleanupTestCase()
    {
        FinalizeShellUnits();
        FinalizeModelUnits();
    }

    void init()
    {
        // Every test starts on a new temporary data file, so no records carry over between tests.
        TQvDBFileBase::GetInstance(true)->NewFile(KqTest::NewTempFileName(), QString());
        // The scripted dialogs are installed before any record or window exists, so every message
        // box is recorded and answered by script.
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        // Seeds three contacts (one live, two deleted), two notes (one of each), one deleted
        // password and one deleted sticky note; favourite URLs get none, which the "none deleted"
        // row relies on.
        NewRecord(QStringLiteral("TContact"), QStringLiteral("张三"), false);
        NewRecord(QStringLiteral("TContact"), QStringLiteral("李四"), true);
        NewRecord(QStringLiteral("TContact"), QStringLiteral("王五"), true);
        NewRecord(QStringLiteral("TNote"), QStringLiteral("留着的备忘"), false);
        NewRecord(QStringLiteral("TNote"), QStringLiteral("删掉的备忘"), true);
        NewRecord(QStringLiteral("TPassword"), QStringLiteral("旧邮箱"), true);
        NewRecord(QStringLiteral("TStickyNote"), QStringLiteral("便笺"), true);
        // The host, and the pane in it, is made only after all the records exist.
        FHost = std::make_unique<TTestHost>();
        FHost->show();
    }

    void cleanup()
    {
        // Reverse order of init: host first, then dialogs, then the data file.
        FHost.reset();
        FDialogs.reset();
        TQvDBFileBase::GetInstance()->Close();
    }

    // One node per kind that has a list page, in the fixed order, captioned with the kind's
    // deleted-records caption; nothing is selected before the pane is first shown.
    void listsTheKindsInTheirOrder()
    {
        QStringList captions;
        // Collects every top-level node's caption in tree order.
        for (int i = 0; i < FHost->Navigator->tvInfoTypes->topLevelItemCount(); ++i)
            captions << FHost->Navigator->tvInfoTypes->topLevelItem(i)->text(0);
        // Eight kinds in a fixed order, with the sticky note second, ahead of notes and passwords.
        QCOMPARE(captions, (QStringList{"已删除联系人", "已删除桌面便笺", "已删除备忘", "已删除密码",
                                        "已删除软件注册码", "已删除Email帐户", "已删除FTP帐户", "已删除网址"}));
        // MinInt means no type is selected yet, and the zero count shows that no page was built.
        QCOMPARE(FHost->Navigator->GetInfoTypeID(), MinInt);
        QCOMPARE(FHost->Created(), 0);
    }

    // Each kind's page lists exactly that kind's deleted records; the page and the empty command
    // take the node's caption; the pane never asks the old page whether it may be left.
    void eachKindShowsItsDeletedRecords_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("names");
        // Each row gives a class, its node caption and the sorted names of that kind's deleted
        // records only; the live contact and the live note must not appear.
        QTest::newRow("contacts") << "TContact" << QStringLiteral("已删除联系人") << QStringList{"李四", "王五"};
        QTest::newRow("notes") << "TNote" << QStringLiteral("已删除备忘") << QStringList{"删掉的备忘"};
        QTest::newRow("passwords") << "TPassword" << QStringLiteral("已删除密码") << QStringList{"旧邮箱"};
        QTest::newRow("sticky notes") << "TStickyNote" << QStringLiteral("已删除桌面便笺") << QStringList{"便笺"};
        // Favourite URLs have no seeded records, so the page lists nothing but still takes its
        // caption.
        QTest::newRow("none deleted") << "TFavoriteURL" << QStringLiteral("已删除网址") << QStringList{};
    }
    void eachKindShowsItsDeletedRecords()
    {
        QFETCH(QString, className);
        QFETCH(QString, caption);
        QFETCH(QStringList, names);
        // Showing by type ID selects that node and builds its page.
        FHost->Navigator->ShowWorkPage(wpkRecycleBin, TypeOf(className));
        QCOMPARE(FHost->Navigator->GetInfoTypeID(), TypeOf(className));
        QVERIFY(FHost->Page());
        QCOMPARE(FHost->Page()->GetInfoTypeID(), TypeOf(className));
        // The page is in deleted-records mode, which is why live records are absent from Names().
        QVERIFY(FHost->Page()->IsShowingDeletedInfos());
        QCOMPARE(FHost->Names(), names);
        QCOMPARE(FHost->Caption, caption);
        // The empty command's text is a fixed prefix plus the node's caption, so it follows the
        // selection.
        QCOMPARE(FHost->Navigator->actEmptyDeletedInfos->text(), QStringLiteral("清空") + caption);
        // No leave question was asked when switching from any earlier page.
        QCOMPARE(FHost->LeaveQuestions(), 0);
    }

    // Without a type the first node (contacts) is shown; an unknown type keeps the selection; the
    // same node shown again builds a new page; a right click selects its node before the menu.
    void selectionAndNewPages()
    {
        // With nothing selected, ShowSelectedPage falls to the first node, contacts, and builds
        // page 1.
        FHost->Navigator->ShowSelectedPage();
        QCOMPARE(FHost->Navigator->GetInfoTypeID(), TypeOf(QStringLiteral("TContact")));
        QCOMPARE(FHost->Created(), 1);
        // MinInt as the type keeps the current node, yet a second page is still built.
        FHost->Navigator->ShowWorkPage(wpkRecycleBin, MinInt);
        QCOMPARE(FHost->Navigator->GetInfoTypeID(), TypeOf(QStringLiteral("TContact")));
        QCOMPARE(FHost->Created(), 2);
        // 9999 matches no type: the selection stays on contacts and a third page is built.
        FHost->Navigator->ShowWorkPage(wpkRecycleBin, 9999);
        QCOMPARE(FHost->Navigator->GetInfoTypeID(), TypeOf(QStringLiteral("TContact")));
        QCOMPARE(FHost->Created(), 3);
        // kind and typeID start at values other than the expected ones, so the checks prove both
        // outputs were written.
        TWorkPageKind kind = wpkInfo;
        int typeID = MinInt;
        FHost->Navigator->GetShownWorkPage(kind, typeID);
        QCOMPARE(kind, wpkRecycleBin);
        QCOMPARE(typeID, TypeOf(QStringLiteral("TContact")));

        // A click on another node shows it.
        TkqTreeView *tree = FHost->Navigator->tvInfoTypes;
        // NodeOfType maps a type ID to its tree item; the click lands at the centre of that item's
        // rect in viewport coordinates.
        QTreeWidgetItem *notes = FHost->Navigator->NodeOfType(TypeOf(QStringLiteral("TNote")));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(notes).center());
        QCOMPARE(FHost->Caption, QStringLiteral("已删除备忘"));
        QCOMPARE(FHost->Names(), QStringList{"删掉的备忘"});
        // The click built the fourth page.
        QCOMPARE(FHost->Created(), 4);

        QTreeWidgetItem *passwords = FHost->Navigator->NodeOfType(TypeOf(QStringLiteral("TPassword")));
        // Emits the context-menu signal at the password node's centre; the pane selects and shows
        // that node before it pops up the menu.
        emit tree->customContextMenuRequested(tree->visualItemRect(passwords).center());
        QCOMPARE(FHost->Caption, QStringLiteral("已删除密码"));
        QCOMPARE(FHost->Names(), QStringList{"旧邮箱"});
        // The menu appears asynchronously, so its visibility is polled.
        QTRY_VERIFY(FHost->Navigator->pmInfoTypes->isVisible());
        // The menu holds exactly one action, the empty command, now retitled for passwords.
        QCOMPARE(FHost->Navigator->pmInfoTypes->actions(), QList<QAction *>{FHost->Navigator->actEmptyDeletedInfos});
        QCOMPARE(FHost->Navigator->actEmptyDeletedInfos->text(), QStringLiteral("清空已删除密码"));
        // Hidden so the open popup does not stay over later tests.
        FHost->Navigator->pmInfoTypes->hide();
    }

    // Emptying one kind: No (the default) changes nothing; Yes removes that kind's deleted records
    // for good and no other kind's, and the page shows the empty bin.
    void emptyingOneKindLeavesTheOthers()
    {
        FHost->Navigator->ShowWorkPage(wpkRecycleBin, TypeOf(QStringLiteral("TContact")));
        QCOMPARE(FHost->Names(), (QStringList{"李四", "王五"}));

        // The scripted No answers the next confirmation; the request's text, buttons and default
        // button are recorded for the checks below.
        FDialogs->AnswerMessageBox(QMessageBox::No);
        FHost->Navigator->actEmptyDeletedInfos->trigger();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        const TMessageBoxRequest question = FDialogs->MessageBoxes.at(0);
        QCOMPARE(question.Text, QStringLiteral("确实要清空所有已删除联系人吗？"));
        QCOMPARE(question.Buttons, QMessageBox::Yes | QMessageBox::No);
        // No is the default button, so pressing Enter at the question keeps the records.
        QCOMPARE(question.DefaultButton, QMessageBox::No);
        // After No, both deleted contacts are still in the table and on the page.
        QCOMPARE(CountRows(QStringLiteral("T_Contact"), true), 2);
        QCOMPARE(FHost->Names(), (QStringList{"李四", "王五"}));

        // Yes this time: only the deleted contact rows go, and the one live contact stays.
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        FHost->Navigator->actEmptyDeletedInfos->trigger();
        QCOMPARE(CountRows(QStringLiteral("T_Contact"), true), 0);
        QCOMPARE(CountRows(QStringLiteral("T_Contact"), false), 1);
        // The page reloads: both its dataset and its grid model hold zero rows.
        QCOMPARE(FHost->Names(), QStringList{});
        QCOMPARE(FHost->Page()->GetGridView()->DataModel()->rowCount(), 0);
        // Deleted notes, passwords and sticky notes are untouched, one row each.
        QCOMPARE(CountRows(QStringLiteral("T_Note"), true), 1);
        QCOMPARE(CountRows(QStringLiteral("T_Password"), true), 1);
        QCOMPARE(CountRows(QStringLiteral("T_StickyNote"), true), 1);

        // Switching to notes shows that their deleted record is still there.
        FHost->Navigator->ShowWorkPage(wpkRecycleBin, TypeOf(QStringLiteral("TNote")));
        QCOMPARE(FHost->Names(), QStringList{"删掉的备忘"});
        // The grab is saved under KqTest::ShotPath, and the save must succeed.
        QVERIFY(FHost->grab().save(KqTest::ShotPath(QStringLiteral("recycle-bin-notes.png"))));
    }
};

// KQ_TEST_MAIN supplies main for this class; the .moc include compiles the Q_OBJECT code declared
// in this file.
KQ_TEST_MAIN(TestRecycleBinNavigatorFram)
#include "tst_RecycleBinNavigatorFram.moc"
