/*
 * Drives the advanced find end to end. TTestHost shows a TAdvancedFindNavigatorFrame, whose
 * ShowWorkPage opens a list page carrying a TAdvancedFindForm. Each case sets that form's combo
 * boxes and edits, clicks its buttons, and reads the page's data set. init builds a new data file
 * for every case with three folders under the root, one category, 300 filler contacts, four named
 * contacts and one deleted contact. cleanup destroys the window before closing the file. A
 * TScriptedDialogService installed per case collects message boxes so cases can count them and
 * read them.
 */
#include "KqTest.h"
#include "TestPageHost.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/db/kqDB.h"
#include "foundation/ui/kqCheckTree.h"
#include "foundation/ui/kqDateEdit.h"
#include "model/contacts/Contact.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/records/Folder.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/PasswordObject.h"
#include "platform/system/DialogService.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/GridView.h"
#include "shell/find/AdvancedFindFrm.h"
#include "shell/find/AdvancedFindNavigatorFram.h"
#include "shell/find/FindFieldGroupInfo.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/mainwindow/ShellRegistration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidgetItemIterator>

#include <memory>

// The advanced find: its pane, the condition form over a list page, and what a search finds in a
// data file of a few hundred records.
namespace
{
// initTestCase stores these two values in the options under Contact, SurnameManager and
// AbbrArithmetic.
const QString SurnameGUID = QStringLiteral("{053E96C7-6E09-4EF3-A722-CD818A949C7E}");
const QString AbbrGUID = QStringLiteral("{9FBBC9F2-6363-48AF-AFF7-D62C7B026CAB}");

// Finds an info type's ID by class name, or returns MinInt when no type has that name.
int TypeOf(const QString &AClassName)
{
    TInfoType *type = TInfoTypeMgr::GetInstance()->FindByClassName(AClassName);
    return type ? type->GetID() : MinInt;
}

int ContactType()
{
    return TContact::ClassInfo()->GetInfoTypeID();
}

int NewFolder(int AParentID, const QString &AName)
{
    // MinInt as the ID asks for a new record. The ID is read after Save.
    auto folder = TFolder::Create(MinInt, true);
    folder->SetInfoTypeID(ContactType());
    folder->SetParentID(AParentID);
    folder->SetName(AName);
    folder->Save();
    return folder->GetID();
}

int NewCategory(const QString &AName)
{
    auto category = TCategory::Create(MinInt, true);
    category->SetInfoTypeID(ContactType());
    category->SetName(AName);
    category->Save();
    return category->GetID();
}

int NewContact(const QString &AFullName, int AFolderID, const QVariantMap &AValues = {}, int ACategoryID = MinInt)
{
    auto contact = TContact::Create(MinInt, true);
    contact->SetFullName(AFullName);
    // Each key is a column name set through FieldByName, for example C_HomeCity.
    for (auto it = AValues.cbegin(); it != AValues.cend(); ++it)
        contact->FieldByName(it.key())->SetValue(it.value());
    // The folder list is cleared first so that the contact lies in AFolderID alone. A category is
    // added only when one is given, since MinInt means none.
    contact->GetFolders()->Clear();
    contact->GetFolders()->Add(AFolderID, QString());
    if (ACategoryID != MinInt)
        contact->GetCategories()->Add(ACategoryID, QString());
    contact->Save();
    return contact->GetID();
}

// The main window with the pane; its list pages search in the pane's folders.
class TTestHost : public TTestPaneWindow<TAdvancedFindNavigatorFrame>
{
public:
    TTestHost()
    {
        FindFoldersInfo = Navigator;
        // The size statesAndPrompts returns to after it shrinks the window to 1000 by 600.
        resize(1100, 700);
    }
};

// A form with an executor that fails, for the state after an error.
class TFailingExecutor : public IFindExecutor, public IFindFieldInfoProvider
{
public:
    int ExecuteFind(const QString &) override
    {
        // Every search throws, with the message that aFailedSearchEndsWithItsMessage looks for in
        // the error box.
        throw Exception(QStringLiteral("磁盘已满"));
    }
    void ClearFindResult() override
    {
    }
    // Offers one text entry, 姓名 on C_FullName, and no date entries.
    void GetFindFieldInfos(int AKind, TFindFieldInfoDynArray &AInfos) override
    {
        AInfos.clear();
        if (AKind == ffkText)
            TFindUtils::AddFindFieldInfo(AInfos, QStringLiteral("姓名"), QStringLiteral("C_FullName"));
    }
};
} // namespace

class TestAdvancedFind : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedDialogService> FDialogs;
    // Reset in cleanup before the data file is closed.
    std::unique_ptr<TTestHost> FHost;
    // The root, folder A, A1 under A, B and the category. init sets them again for each case.
    int FRoot = MinInt;
    int FFolderA = MinInt;
    int FFolderA1 = MinInt;
    int FFolderB = MinInt;
    int FClients = MinInt;
    // The named contacts' IDs by full name, so a case can reopen a record.
    QMap<QString, int> FIDs;

    TAdvancedFindForm *Form() const
    {
        TInfoViewBaseForm *page = FHost->Page();
        // Null until the host shows a page.
        return page ? page->GetFindForm() : nullptr;
    }

    // The names the list shows, sorted.
    QStringList FoundNames() const
    {
        QStringList names;
        TDataSet *rows = FHost->Page()->GetDataSet()->GetDataSet();
        // Walks the page's data set from First to Eof, which moves its cursor. The sort makes
        // comparisons independent of the list's row order.
        for (rows->First(); !rows->Eof(); rows->Next())
            names << rows->FieldByName(QStringLiteral("C_FullName"))->AsString();
        names.sort();
        return names;
    }

    // Matches an entry by caption, or by a field list holding exactly that one column, such as
    // C_Birthday. A group that lists several columns matches only by its caption. Returns -1 when
    // nothing matches.
    static int FieldEntry(const TFindFieldInfoDynArray &AInfos, const QString &ACaptionOrField)
    {
        for (int i = 0; i < AInfos.size(); ++i)
            if (AInfos.at(i).Caption == ACaptionOrField || AInfos.at(i).FieldNames == QStringList{ACaptionOrField})
                return i;
        return -1;
    }

    void SetText(const QString &AField, int AKind, const QString &AValue)
    {
        TAdvancedFindForm *form = Form();
        const int entry = FieldEntry(form->GetTextFieldInfos(), AField);
        // QVERIFY2 returns only from this helper, so the case still runs on after a missing entry,
        // with the failure recorded.
        QVERIFY2(entry >= 0, qPrintable(AField));
        // The entry's index in the infos is used as the combo index, and AKind as the condition
        // combo's index.
        form->cbTextField->setCurrentIndex(entry);
        form->cbTextCondition->setCurrentIndex(AKind);
        form->edtText->setEditText(AValue);
    }

    void SetDate(const QString &AField, int AKind, TDateTime ADate)
    {
        TAdvancedFindForm *form = Form();
        const int entry = FieldEntry(form->GetDateFieldInfos(), AField);
        QVERIFY2(entry >= 0, qPrintable(AField));
        form->cbDateField->setCurrentIndex(entry);
        form->cbDateCondition->setCurrentIndex(AKind);
        form->deDate->SetDate(ADate);
    }

    void CheckFolders(const QList<int> &AFolderIDs, bool ASubFolders)
    {
        TkqCheckTree *tree = FHost->Navigator->tvFolders;
        // Unchecks every node first, so only the given folders end up checked.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            (*it)->setCheckState(0, Qt::Unchecked);
        for (const int id : AFolderIDs)
            FHost->Navigator->FolderNode(id)->setCheckState(0, Qt::Checked);
        FHost->Navigator->cbIncludeSubFolders->setChecked(ASubFolders);
    }

private slots:
    void initTestCase()
    {
        KqTest::StartShellUnits();
        TOptions *options = TOptions::GetInstance();
        options->Ini()->WriteString(QStringLiteral("Contact"), QStringLiteral("SurnameManager"), SurnameGUID);
        options->Ini()->WriteString(QStringLiteral("Contact"), QStringLiteral("AbbrArithmetic"), AbbrGUID);
    }

    void cleanupTestCase()
    {
        TAppInfo::SetAppFolder(QString());
    }

    void init()
    {
        // A new service per case, so MessageBoxes holds only this case's boxes.
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        // Titles IM1 to IM4, which instantMessengerTitlesFollowTheOptions expects to see as the IM
        // field captions.
        for (int i = 1; i <= 4; ++i)
            TOptions::GetInstance()->SetIMTitle(i, QStringLiteral("IM%1").arg(i));
        // A new file under a new temp name for every case, so records never pass from one case to
        // the next.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        FRoot = TInfoTypeMgr::GetInstance()->GetRootFolderID(ContactType());
        FFolderA = NewFolder(FRoot, QStringLiteral("同事"));
        FFolderA1 = NewFolder(FFolderA, QStringLiteral("项目组"));
        FFolderB = NewFolder(FRoot, QStringLiteral("朋友"));
        FClients = NewCategory(QStringLiteral("客户"));

        auto *connection = TQvDBFileBase::GetInstance()->GetConnection();
        // For i = 7 a filler gets 联系人007, 13800000007, zsxqq7, 500强企业7 and a1部. So the 139 prefix
        // must not match its mobile. zs_ would match zsxqq7, 50% would match 500强企业7, and a[1]
        // would match a1部, but only if those signs were read as patterns. Even i goes to the root
        // and odd i to B.
        connection->BeginTrans();
        // Look-alikes of every record below that a search done wrong would find as well.
        for (int i = 0; i < 300; ++i)
            NewContact(QStringLiteral("联系人%1").arg(i, 3, 10, QLatin1Char('0')), i % 2 ? FFolderB : FRoot,
                       {{QStringLiteral("C_Company"), QStringLiteral("500强企业%1").arg(i)},
                        {QStringLiteral("C_Department"), QStringLiteral("a1部")},
                        {QStringLiteral("C_IM"), QStringLiteral("zsxqq%1").arg(i)},
                        {QStringLiteral("C_Email"), QStringLiteral("user%1@example.com").arg(i)},
                        {QStringLiteral("C_HomeCity"), QStringLiteral("上海")},
                        {QStringLiteral("C_Mobile"), QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'))}});
        // The named contacts below are saved one at a time, outside this transaction.
        connection->CommitTrans();
        FIDs.clear();
        FIDs[QStringLiteral("张三")] =
            NewContact(QStringLiteral("张三"), FFolderA,
                       {{QStringLiteral("C_HomeCity"), QStringLiteral("北京")},
                        {QStringLiteral("C_Mobile"), QStringLiteral("13900001111")},
                        {QStringLiteral("C_Email"), QStringLiteral("Zhang@Example.com")},
                        {QStringLiteral("C_PersonalWebPage"), QStringLiteral("http://zhang.example.org")},
                        {QStringLiteral("C_IM"), QStringLiteral("zs_qq")},
                        {QStringLiteral("C_Birthday"), QDateTime(QDate(1980, 5, 3), QTime(0, 0), Qt::UTC)}});
        // 李四's birthday has a time of 08:30 UTC and 张三's has midnight, so date searches must
        // compare whole days.
        FIDs[QStringLiteral("李四")] =
            NewContact(QStringLiteral("李四"), FFolderA1,
                       {{QStringLiteral("C_Company"), QStringLiteral("50%折扣店")},
                        {QStringLiteral("C_Birthday"), QDateTime(QDate(1980, 5, 4), QTime(8, 30), Qt::UTC)}});
        // 王五 is the only contact in the 客户 category, and its department a[1]组 is what the bracket
        // row searches for.
        FIDs[QStringLiteral("王五")] = NewContact(
            QStringLiteral("王五"), FFolderB, {{QStringLiteral("C_Department"), QStringLiteral("a[1]组")}}, FClients);
        FIDs[QStringLiteral("O'Brien")] = NewContact(QStringLiteral("O'Brien"), FRoot);
        // 张已删 holds 北京 like 张三 but is deleted right away, so a search that returned deleted
        // records would list it.
        const int gone =
            NewContact(QStringLiteral("张已删"), FFolderA, {{QStringLiteral("C_HomeCity"), QStringLiteral("北京")}});
        TContact::Create(gone, true)->Delete();

        FHost = std::make_unique<TTestHost>();
        TUIUtils::SetMainForm(FHost.get());
        FHost->show();
        // The page opens only after the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(FHost.get()));
        // Form() stays null until this opens the contact find page.
        FHost->Navigator->ShowWorkPage(wpkAdvancedFind, ContactType());
        QVERIFY(Form() != nullptr);
    }

    void cleanup()
    {
        // The main form pointer is cleared before the window it points at is destroyed. The file
        // is closed only after the window is gone.
        TUIUtils::SetMainForm(nullptr);
        FHost.reset();
        TQvDBFileBase::GetInstance()->Close();
        FDialogs.reset();
    }

    void contactFieldGroups()
    {
        TFindFieldInfoDynArray infos;
        TFindFieldGroupInfo::GetFindFieldInfos(TContact::ClassInfo(), ffkText, infos);
        // [不限] comes first, then one entry per group. Group 4 lists 16 phone columns and group 7
        // the four IM columns.
        QCOMPARE(infos.size(), 8);
        QCOMPARE(infos[0].Caption, QStringLiteral("[不限]"));
        QVERIFY(infos[0].FieldNames.contains(QStringLiteral("C_Company")));
        QVERIFY(infos[0].FieldNames.contains(QStringLiteral("C_FullNameAbbr")));
        QCOMPARE(infos[1].Caption, QStringLiteral("姓名相关字段"));
        QCOMPARE(infos[4].Caption, QStringLiteral("电话号码、手机等相关字段"));
        QCOMPARE(infos[4].FieldNames.size(), 16);
        QCOMPARE(infos[7].FieldNames, (QStringList{"C_IM", "C_IM2", "C_IM3", "C_IM4"}));
        // Every column a group names is a column of the table.
        const QStringList all = infos[0].FieldNames;
        for (int group = 0; group < TContactFieldGroupInfo::GroupCount; ++group)
            for (const QString &field : TContactFieldGroupInfo::GetFieldNames(group))
                QVERIFY2(all.contains(field), qPrintable(field));
        // Asking for the caption of group 7 must fail an assertion.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TContactFieldGroupInfo::GetCaption(7));
        // The class offers no date entries; dates come from the page.
        TFindFieldGroupInfo::GetFindFieldInfos(TContact::ClassInfo(), ffkDate, infos);
        QVERIFY(infos.isEmpty());

        // The page adds its own columns; dates end with the two times of every record.
        TInfoViewBaseForm *page = FHost->Page();
        page->GetFindFieldInfos(ffkText, infos);
        QCOMPARE(infos[1].Caption, QStringLiteral("姓名相关字段"));
        // The page keeps the class's eight entries at the front and adds its own single-column
        // entries after them, so C_FullName comes after index 7.
        QVERIFY(FieldEntry(infos, QStringLiteral("C_FullName")) > 7);
        page->GetFindFieldInfos(ffkDate, infos);
        QVERIFY(FieldEntry(infos, QStringLiteral("C_Birthday")) >= 0);
        QCOMPARE(infos.last().Caption, QStringLiteral("上次更改时间"));
        // The last two date entries are the creation time and then the last-change time.
        QCOMPARE(infos[infos.size() - 2].FieldNames, QStringList{QStringLiteral("C_CreationTime")});
        // A kind of 2 must fail an assertion.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, page->GetFindFieldInfos(2, infos));
    }

    void searchesFindExactlyTheMatchingRecords_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        const QString any = QStringLiteral("[不限]");
        QTest::newRow("name group, Chinese") << "姓名相关字段" << int(tckContains) << "张" << QStringList{"张三"};
        // ZS is not in any full name, so it can only match the name's abbreviation. No filler name
        // starts with it.
        QTest::newRow("name group, abbreviation start")
            << "姓名相关字段" << int(tckStartsWith) << "ZS" << QStringList{"张三"};
        QTest::newRow("name group equals") << "姓名相关字段" << int(tckEquals) << "张三" << QStringList{"张三"};
        QTest::newRow("company group, percent is a percent")
            << "所属单位相关字段" << int(tckContains) << "50%" << QStringList{"李四"};
        QTest::newRow("address group") << "地址相关字段" << int(tckContains) << "北京" << QStringList{"张三"};
        QTest::newRow("phone group starts with")
            << "电话号码、手机等相关字段" << int(tckStartsWith) << "139" << QStringList{"张三"};
        QTest::newRow("e-mail group equals, letter case ignored")
            << "电子邮件地址相关字段" << int(tckEquals) << "ZHANG@EXAMPLE.COM" << QStringList{"张三"};
        QTest::newRow("web group") << "网页相关字段" << int(tckContains) << "zhang.example" << QStringList{"张三"};
        QTest::newRow("IM group, underscore is an underscore")
            << "即时通信号码相关字段" << int(tckStartsWith) << "zs_" << QStringList{"张三"};
        QTest::newRow("any field, brackets are brackets") << any << int(tckContains) << "a[1]" << QStringList{"王五"};
        // The quote must not break the query that the search builds.
        QTest::newRow("any field, quote") << any << int(tckContains) << "O'Bri" << QStringList{"O'Brien"};
        QTest::newRow("any field, contains is case-blind")
            << any << int(tckContains) << "o'brien" << QStringList{"O'Brien"};
        // Equals compares whole values: 北京 equals 张三's home city. The deleted 张已删, holding the
        // same value, stays out.
        QTest::newRow("any field equals") << any << int(tckEquals) << "北京" << QStringList{"张三"};
        QTest::newRow("nothing to find") << any << int(tckContains) << "不存在" << QStringList{};
    }
    void searchesFindExactlyTheMatchingRecords()
    {
        QFETCH(QString, field);
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        SetText(field, kind, value);
        Form()->btnFind->click();
        QCOMPARE(FoundNames(), expected);
        // The form's count must agree with the rows shown, and the form must have moved to the
        // results state.
        QCOMPARE(Form()->GetFoundCount(), expected.size());
        QCOMPARE(Form()->GetState(), int(TAdvancedFindForm::fsResults));
    }

    void datesCategoriesAndTheirLogic()
    {
        TAdvancedFindForm *form = Form();
        // "On the day" takes every time of that day and nothing of the next.
        SetDate(QStringLiteral("C_Birthday"), dckOn, EncodeDate(1980, 5, 3));
        form->btnFind->click();
        QCOMPARE(FoundNames(), QStringList{QStringLiteral("张三")});
        form->btnNewFind->click();
        SetDate(QStringLiteral("C_Birthday"), dckOnOrAfter, EncodeDate(1980, 5, 3));
        form->btnFind->click();
        QCOMPARE(FoundNames(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));

        // A date and a text: either (the default) or both.
        form->btnNewFind->click();
        SetText(QStringLiteral("所属单位相关字段"), tckContains, QStringLiteral("50%"));
        SetDate(QStringLiteral("C_Birthday"), dckBefore, EncodeDate(1980, 5, 4));
        form->btnFind->click();
        // With or, 50% finds 李四 and "before 5-4" finds 张三, so both are listed.
        QCOMPARE(FoundNames(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
        form->btnNewFind->click();
        // The conditions are still there after New find, so only the logic changes. No contact
        // meets both conditions.
        form->rbAnd->setChecked(true);
        form->btnFind->click();
        QCOMPARE(FoundNames(), QStringList());

        // Categories alone.
        form->btnNewFind->click();
        form->btnClear->click();
        // Clear resets the text condition to contains and empties the text, so the category alone
        // limits the search.
        QCOMPARE(form->cbTextCondition->currentIndex(), int(tckContains));
        QCOMPARE(form->edtText->currentText(), QString());
        // The category is added straight into the form's condition info, without the category
        // dialog.
        form->GetConditionInfo()->GetCategories()->Add(FClients, QStringLiteral("客户"));
        form->btnFind->click();
        QCOMPARE(FoundNames(), QStringList{QStringLiteral("王五")});
        // A new search keeps the conditions and empties the list.
        form->btnNewFind->click();
        QCOMPARE(FHost->Page()->GetDataSet()->GetDataSet()->RecordCount(), 0);
        QCOMPARE(form->GetConditionInfo()->GetCategories()->GetCount(), 1);
        QCOMPARE(form->GetState(), int(TAdvancedFindForm::fsEntering));
    }

    // A date typed that is no date stops the search before it runs, for every condition on a date:
    // the click on "开始搜索" that takes the focus from the box searches nothing, the box says so once
    // and keeps the focus and the text, and the conditions stay open. Mended, the search runs by the
    // date typed; "清除条件" empties the box whatever it holds.
    void aDateThatIsNoDateSearchesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        const QStringList both{QStringLiteral("张三"), QStringLiteral("李四")};
        QTest::newRow("早于") << int(dckBefore) << QStringList{QStringLiteral("张三")};
        QTest::newRow("早于或等于") << int(dckOnOrBefore) << both;
        QTest::newRow("晚于") << int(dckAfter) << QStringList();
        QTest::newRow("晚于或等于") << int(dckOnOrAfter) << QStringList{QStringLiteral("李四")};
        QTest::newRow("等于") << int(dckOn) << QStringList{QStringLiteral("李四")};
    }
    void aDateThatIsNoDateSearchesNothing()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        TAdvancedFindForm *form = Form();
        // The data tags are the kinds' captions, so this checks GetDateConditionKindText for each
        // kind.
        QCOMPARE(TFindUtils::GetDateConditionKindText(kind), QString::fromUtf8(QTest::currentDataTag()));
        // With tckAny the text takes no value, so the date alone decides the result.
        SetText(QStringLiteral("姓名相关字段"), tckAny, QString());
        SetDate(QStringLiteral("C_Birthday"), kind, TkqDateEditBase::NullDate);
        QDateEdit *editor = form->deDate->DateEditor();
        // A real mouse click moves the focus to the button, which a call to click() would not do.
        const auto search = [&] { QTest::mouseClick(form->btnFind, Qt::LeftButton); };
        editor->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, QStringLiteral("1970-13-45"));
        search();
        QTRY_VERIFY(editor->hasFocus());
        QCoreApplication::processEvents();
        // Exactly one box: the rejected date is reported only once.
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes[0].Icon, QMessageBox::Critical);
        QVERIFY2(FDialogs->MessageBoxes[0].Text.contains(QStringLiteral("“1970-13-45”不是有效的日期")),
                 qPrintable(FDialogs->MessageBoxes[0].Text));
        QCOMPARE(form->GetState(), int(TAdvancedFindForm::fsEntering));
        QCOMPARE(FHost->Page()->GetDataSet()->GetDataSet()->RecordCount(), 0);
        QVERIFY(form->gbDate->isEnabled() && form->btnFind->isEnabled() && !form->btnNewFind->isEnabled());
        QCOMPARE(editor->text(), QStringLiteral("1970-13-45"));

        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("1980-05-04"));
        // For the mended date 1980-05-04: before finds 张三 alone, on or before finds both, and
        // after finds none, because 李四's 08:30 is on that day, not after it. On or after and on
        // both find 李四.
        search();
        QCOMPARE(form->GetState(), int(TAdvancedFindForm::fsResults));
        QCOMPARE(FoundNames(), expected);
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);

        form->btnNewFind->click();
        editor->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(editor->hasFocus());
        editor->selectAll();
        // February 30 is no date either, yet Clear empties the box without any message.
        QTest::keyClicks(editor, QStringLiteral("2023-02-30"));
        QTest::mouseClick(form->btnClear, Qt::LeftButton);
        QVERIFY(form->deDate->IsDateNull());
        QCOMPARE(editor->text().trimmed(), QString());
        QVERIFY(!form->deDate->HoldsTextThatIsNoDate());
        QCoreApplication::processEvents();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
    }

    void foldersLimitTheSearch_data()
    {
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<bool>("subFolders");
        QTest::addColumn<QStringList>("expected");
        const QStringList named{"O'Brien", "张三", "李四", "王五"};
        QTest::newRow("root with sub-folders: everything") << QStringList{"root"} << true << named;
        QTest::newRow("root alone") << QStringList{"root"} << false << QStringList{"O'Brien"};
        QTest::newRow("folder with sub-folders") << QStringList{"A"} << true << QStringList{"张三", "李四"};
        QTest::newRow("folder alone") << QStringList{"A"} << false << QStringList{"张三"};
        // A1 is searched although A is unchecked; checking a child does not bring in its parent.
        QTest::newRow("sub-folder under an unchecked parent") << QStringList{"A1"} << true << QStringList{"李四"};
        QTest::newRow("two folders") << QStringList{"A1", "B"} << false << QStringList{"李四", "王五"};
        QTest::newRow("no folder: nothing") << QStringList{} << true << QStringList{};
    }
    void foldersLimitTheSearch()
    {
        QFETCH(QStringList, checked);
        QFETCH(bool, subFolders);
        QFETCH(QStringList, expected);
        const QMap<QString, int> folders{{"root", FRoot}, {"A", FFolderA}, {"A1", FFolderA1}, {"B", FFolderB}};
        QList<int> ids;
        for (const QString &name : checked)
            ids << folders.value(name);
        CheckFolders(ids, subFolders);
        // Only the named records: the filler records have no text in the office column.
        SetText(QStringLiteral("姓名相关字段"), tckAny, QString());
        Form()->btnFind->click();
        QStringList found = FoundNames();
        found.removeIf([](const QString &AName) { return AName.startsWith(QStringLiteral("联系人")); });
        QCOMPARE(found, expected);
        if (checked.isEmpty())
            QCOMPARE(FHost->Navigator->GetFoldersCondition(), QStringLiteral("1<>1"));
        if (checked == QStringList{"root"} && subFolders)
            QVERIFY(!FHost->Navigator->GetFoldersCondition().contains(QStringLiteral("T_InfoFolder")));
    }

    void resultsFollowEditsAndTheRecycleBin()
    {
        SetText(QStringLiteral("地址相关字段"), tckContains, QStringLiteral("北京"));
        Form()->btnFind->click();
        QCOMPARE(FoundNames(), QStringList{QStringLiteral("张三")});
        // Edited so that it no longer matches: it stays, rewritten.
        auto contact = TContact::Create(FIDs.value(QStringLiteral("张三")), true);
        contact->FieldByName(QStringLiteral("C_HomeCity"))->SetValue(QStringLiteral("广州"));
        contact->SetFullName(QStringLiteral("张三丰"));
        contact->Save();
        // The shown row takes the new name although 广州 no longer matches 北京: after an edit the row
        // is updated, not filtered out.
        QCOMPARE(FoundNames(), QStringList{QStringLiteral("张三丰")});
        // A new record that matches does not join the results.
        NewContact(QStringLiteral("赵六"), FFolderA, {{QStringLiteral("C_HomeCity"), QStringLiteral("北京")}});
        QCOMPARE(FoundNames(), QStringList{QStringLiteral("张三丰")});
        // Moved to the recycle bin: it leaves.
        contact->Delete();
        QCOMPARE(FoundNames(), QStringList());
        // Searching again finds what matches now.
        Form()->btnRefresh->click();
        // 赵六 now matches, and 张三丰 is neither a match nor outside the recycle bin.
        QCOMPARE(FoundNames(), QStringList{QStringLiteral("赵六")});
    }

    void secretColumnsAreNeverSearched()
    {
        const int passwordType = TypeOf(QStringLiteral("TPassword"));
        auto password = TPassword::Create(MinInt, true);
        password->SetTitle(QStringLiteral("网上银行"));
        password->SetUserName(QStringLiteral("bob"));
        password->SetPassword(QStringLiteral("hunter2"));
        password->Save();

        TFindFieldInfoDynArray infos;
        TFindFieldGroupInfo::GetFindFieldInfos(TPassword::ClassInfo(), ffkText, infos);
        QCOMPARE(infos.size(), 1);
        QVERIFY(infos[0].FieldNames.contains(QStringLiteral("C_UserName")));
        // The password class has a single [不限] entry. It lists the user name but never the
        // password.
        QVERIFY(!infos[0].FieldNames.contains(QStringLiteral("C_Password")));

        FHost->Navigator->SelectInfoType(passwordType);
        QCOMPARE(FHost->Page()->GetInfoTypeID(), passwordType);
        // Choosing the password type opens a new page and renames the window.
        QCOMPARE(FHost->Caption, QStringLiteral("搜索密码"));
        FHost->Page()->GetFindFieldInfos(ffkText, infos);
        for (const TFindFieldInfo &info : infos)
            QVERIFY2(!info.FieldNames.contains(QStringLiteral("C_Password")), qPrintable(info.Caption));
        SetText(QStringLiteral("[不限]"), tckContains, QStringLiteral("hunter2"));
        Form()->btnFind->click();
        // hunter2 finds nothing. BOB finds the user name bob, since contains ignores letter case.
        QCOMPARE(Form()->GetFoundCount(), 0);
        Form()->btnNewFind->click();
        SetText(QStringLiteral("[不限]"), tckContains, QStringLiteral("BOB"));
        Form()->btnFind->click();
        QCOMPARE(Form()->GetFoundCount(), 1);
    }

    void statesAndPrompts()
    {
        TAdvancedFindForm *form = Form();
        QCOMPARE(FHost->Caption, QStringLiteral("搜索联系人"));
        QCOMPARE(form->lblPrompt->text(), QStringLiteral(" 搜索条件指定完毕后，请单击“开始搜索”按钮执行搜索。"));
        QVERIFY(form->btnFind->isEnabled() && !form->btnNewFind->isEnabled() && !form->btnRefresh->isEnabled());
        // The value edit shows only for a condition that takes a value.
        form->cbTextCondition->setCurrentIndex(tckAny);
        QVERIFY(form->edtText->isHidden());
        QVERIFY(form->deDate->isHidden());
        form->cbDateCondition->setCurrentIndex(dckBefore);
        // The date edit shows only once a date condition that takes a date is chosen.
        QVERIFY(!form->deDate->isHidden());
        // The date box is wide enough to read a date in the window's first size (which a 1024 pixels
        // wide screen holds).
        FHost->resize(1000, 600);
        QTRY_COMPARE(FHost->width(), 1000);
        QCoreApplication::processEvents();
        QDateEdit *editor = form->deDate->DateEditor();
        // The editor must fit the width of a date string plus 16 pixels of room.
        QVERIFY2(editor->width() >= editor->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-14")) + 16,
                 qPrintable(QString::number(editor->width())));
        FHost->resize(1100, 700);

        SetText(QStringLiteral("姓名相关字段"), tckContains, QStringLiteral("张"));
        // Return in the text box starts the search the same way the Find button does.
        QTest::keyClick(form->edtText->lineEdit(), Qt::Key_Return);
        QCOMPARE(form->lblPrompt->text(), QStringLiteral(" 搜索完毕，共查找到 1 条记录。"));
        // In the results state every condition control is disabled until New find.
        QVERIFY(!form->btnFind->isEnabled() && !form->btnClear->isEnabled() && !form->gbText->isEnabled());
        QVERIFY(!form->rbOr->isEnabled() && !form->btnCategories->isEnabled());
        QVERIFY(form->btnNewFind->isEnabled() && form->btnRefresh->isEnabled());
        // The text went into the recently used list.
        QCOMPARE(form->edtText->itemText(0), QStringLiteral("张"));

        form->btnNewFind->click();
        QVERIFY(form->btnFind->isEnabled() && form->gbText->isEnabled());
        SetText(QStringLiteral("姓名相关字段"), tckContains, QStringLiteral("不存在的人"));
        form->btnFind->click();
        QCOMPARE(form->lblPrompt->text(), QStringLiteral(" 搜索完毕，没有找到符合查找条件的记录。"));
        QVERIFY(FHost->grab().save(KqTest::ShotPath(QStringLiteral("advanced-find-none.png"))));

        form->btnNewFind->click();
        // Every filler's mobile is 138 followed by eight zero-padded digits, so it contains a 0
        // and all 300 fillers match.
        SetText(QStringLiteral("[不限]"), tckContains, QStringLiteral("0"));
        form->btnFind->click();
        QVERIFY(form->GetFoundCount() > 100);
        QVERIFY(FHost->grab().save(KqTest::ShotPath(QStringLiteral("advanced-find-results.png"))));
    }

    void aFailedSearchEndsWithItsMessage()
    {
        TFailingExecutor executor;
        TAdvancedFindForm form;
        // A form on its own, outside the host, with one object acting as both executor and field
        // provider.
        form.SetUp(TContact::ClassInfo(), &executor, &executor);
        form.edtText->setEditText(QStringLiteral("x"));
        form.btnFind->click();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes[0].Icon, QMessageBox::Critical);
        QVERIFY(FDialogs->MessageBoxes[0].Text.contains(QStringLiteral("磁盘已满")));
        // After the error the form still reaches the results state with New find enabled, so the
        // user can start over.
        QCOMPARE(form.GetState(), int(TAdvancedFindForm::fsResults));
        QVERIFY(form.btnNewFind->isEnabled());
    }

    void paneTypesAndRefusedChange()
    {
        TAdvancedFindNavigatorFrame *pane = FHost->Navigator;
        QCOMPARE(pane->cbInfoType->itemText(0), QStringLiteral("联系人"));
        QVERIFY(pane->cbInfoType->count() >= 8);
        TWorkPageKind kind = wpkInfo;
        int typeID = MinInt;
        pane->GetShownWorkPage(kind, typeID);
        QCOMPARE(kind, wpkAdvancedFind);
        QCOMPARE(typeID, ContactType());
        // The pane opens with the root checked and sub-folders included, which is why a search in
        // init's page covers every folder.
        QVERIFY(pane->FolderNode(FRoot)->checkState(0) == Qt::Checked);
        QVERIFY(pane->cbIncludeSubFolders->isChecked());

        // The page refuses to be left: the type stays and the user reads why.
        FHost->AllowLeave = false;
        FHost->RefusalMessage = QStringLiteral("当前记录没有保存。");
        TInfoViewBaseForm *page = FHost->Page();
        pane->SelectInfoType(TypeOf(QStringLiteral("TNote")));
        QCOMPARE(pane->GetInfoTypeID(), ContactType());
        QCOMPARE(FHost->Page(), page);
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes[0].Text, FHost->RefusalMessage);
        FHost->AllowLeave = true;
        FHost->RefusalMessage.clear();
        pane->SelectInfoType(TypeOf(QStringLiteral("TNote")));
        QCOMPARE(pane->GetInfoTypeID(), TypeOf(QStringLiteral("TNote")));
        QVERIFY(FHost->Page() != page);
        QVERIFY(FHost->Page()->IsFindPage());
        // Asking the pane for a plain info page fails an assertion.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, pane->ShowWorkPage(wpkInfo, ContactType()));
    }

    // A kind without folders (the diary, whose pages this program lacks) hides the folder part: the
    // kind's box stays right under its label, the room left goes below the controls.
    void aKindWithoutFoldersKeepsItsBoxUnderItsLabel()
    {
        TAdvancedFindNavigatorFrame *pane = FHost->Navigator;
        // Handles the posted layout requests now, so the geometries are up to date before they are
        // measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY2(pane->tvFolders->height() > pane->height() / 2, "the shown tree takes the room");
        for (QWidget *part :
             std::initializer_list<QWidget *>{pane->lblFolders, pane->tvFolders, pane->cbIncludeSubFolders})
            part->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(pane->height() > 300);
        // From the label's top to the box: the label's own line and the spacing, no more.
        const int gap = pane->cbInfoType->geometry().top() - pane->lblInfoType->geometry().top() -
                        pane->lblInfoType->sizeHint().height();
        // The gap may be at most two layout spacings plus 2 pixels; with a spacing of 6 that is
        // 14.
        QVERIFY2(gap <= 2 * pane->layout()->spacing() + 2, qPrintable(QString::number(gap)));
    }

    void instantMessengerTitlesFollowTheOptions()
    {
        TAdvancedFindForm *form = Form();
        const int entry = FieldEntry(form->GetTextFieldInfos(), QStringLiteral("C_IM2"));
        QVERIFY(entry >= 0);
        QCOMPARE(form->cbTextField->itemText(entry), QStringLiteral("IM2"));
        form->cbTextField->setCurrentIndex(entry);
        // Renaming IM2 and sending the contact options change must retitle the entry without
        // moving the selection.
        TOptions::GetInstance()->SetIMTitle(2, QStringLiteral("微信"));
        TOptionsNotificationMgr::GetInstance()->NotifyOptionsChanged(ocbContact);
        QCOMPARE(form->cbTextField->currentIndex(), entry);
        QCOMPARE(form->cbTextField->currentText(), QStringLiteral("微信"));
    }
};

KQ_TEST_MAIN(TestAdvancedFind)
#include "tst_AdvancedFind.moc"
