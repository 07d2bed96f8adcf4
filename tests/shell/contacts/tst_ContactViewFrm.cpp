/*
 * Drives the contact list page and the contact all-fields frame offscreen, each test on a fresh
 * temporary data file, and checks columns, captions, sort order, the frame's field ranges, lunar
 * birthdays, locating and filtering, typing on the grid, quick actions and save conflicts between
 * the page's comment pane and the contact edit window. initTestCase registers the units once,
 * writes the two Contact options and sends every shell open into FOpened. init installs a scripted
 * dialog service, resets the IM titles, creates the file and shows the host widget FMain, and
 * cleanup undoes these steps in reverse order. The helpers create rows through TContact and read
 * them back either through the grid model or by direct SQL, so that shown values and stored values
 * can be compared.
 */
#include "model/contacts/Contact.h"
#include "shell/contacts/ContactAllFieldsFram.h"
#include "shell/contacts/ContactViewFrm.h"
#include "shell/contacts/EditContactFrm.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/listpage/InfoCommentFram.h"
#include "shell/saving/SaveConflictQuestion.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "platform/widgets/DBRichTextEdit.h"
#include "TestEditWindows.h"
#include "TestTyping.h"
#include "platform/system/DialogService.h"
#include "foundation/core/FoundationRegistration.h"
#include "platform/widgets/GridView.h"
#include "model/records/ImagesForm.h"
#include "shell/listpage/InfoActions.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "KqTest.h"
#include "model/datafile/ModelRegistration.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/datafile/QvDBFileBase.h"
#include "platform/system/ShellOpen.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "shell/listpage/ViewSetting.h"
#include "foundation/db/kqDB.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/ui/kqDateEdit.h"
#include "foundation/core/kqCalendarStore.h"
#include "platform/widgets/DataSetModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QMenu>
#include <QMessageBox>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <memory>

// The contact list page and the contact all-fields frame, offscreen on a new data file.
namespace
{
// Written into the Contact options as the SurnameManager value by initTestCase; it is used as it
// stands and is read nowhere else in these tests.
const QString SurnameGUID = QStringLiteral("{053E96C7-6E09-4EF3-A722-CD818A949C7E}");
// Written into the Contact options as the AbbrArithmetic value by initTestCase, alongside
// SurnameGUID.
const QString AbbrGUID = QStringLiteral("{9FBBC9F2-6363-48AF-AFF7-D62C7B026CAB}");

// Creates the contact through TContact rather than SQL, so the model's save path runs; MinInt is
// passed as the ID for a new record. The result of FieldByName is used without a check, so each
// key in AValues must name a real contact field. Returns GetID after the save, which the tests use
// to locate the row in the page.
int NewContact(const QString &AFullName, const QVariantMap &AValues = {})
{
    auto contact = TContact::Create(MinInt, true);
    contact->SetFullName(AFullName);
    // QVariantMap iterates in key order, so the values are set in alphabetical order of field
    // name, all after the full name.
    for (auto it = AValues.cbegin(); it != AValues.cend(); ++it)
        contact->FieldByName(it.key())->SetValue(it.value());
    contact->Save();
    return contact->GetID();
}

// Writes straight to the open file's connection and skips the model's save, so a test can store
// values that a save would rearrange.
void ExecSQL(const QString &ASQL)
{
    TQvDBFileBase::GetInstance()->GetConnection()->ExecSQL(ASQL);
}

// The captions of the columns shown, in grid order.
QStringList ShownCaptions(TGridView *AGrid)
{
    QStringList captions;
    const QHeaderView *header = AGrid->horizontalHeader();
    // Walks the header in visual order and maps each position to its logical section, so the list
    // follows what the user sees even when columns were moved; hidden sections are skipped. The
    // icon column contributes an empty caption.
    for (int visual = 0; visual < header->count(); ++visual)
    {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            captions << AGrid->DataModel()->Caption(AGrid->DataModel()->FieldNameOfColumn(logical));
    }
    return captions;
}

QString CellText(TInfoViewBaseForm *APage, int AID, const QString &AColumn)
{
    // Locate moves the data set's cursor to the row, so a call also changes the focused record of
    // the page.
    TDataSet *dataSet = APage->GetDataSet()->GetDataSet();
    // A readable marker rather than an empty string, so that a failed comparison shows that the
    // row was missing.
    if (!dataSet->Locate(QStringLiteral("C_ID"), AID, 0))
        return QStringLiteral("<no row>");
    const TDataSetModel *model = APage->GetGridView()->DataModel();
    // RecNo counts from 1 and model rows from 0, so the third record (RecNo 3) is read from model
    // row 2.
    return model->data(model->index(dataSet->RecNo() - 1, model->ColumnOfField(AColumn))).toString();
}

QString Stored(int AID, const QString &AColumn)
{
    // Reads the first column of the first result row as a string; the column name and the ID are
    // spliced into the SQL text with arg.
    return TQvDBFileBase::GetInstance()
        ->GetConnection()
        ->OpenQuery(QStringLiteral("SELECT %1 FROM T_Contact WHERE C_ID = %2").arg(AColumn).arg(AID), 0)
        ->Fields(0)
        ->AsString();
}

using KqTest::TypeInto;

// The field rows of the frame that the current range shows.
QStringList VisibleRows(TContactAllFieldsFrame *AFrame)
{
    QStringList names;
    // Visits every item of the tree, including nested ones, and keeps only those not hidden, since
    // a field range works by hiding rows.
    for (QTreeWidgetItemIterator it(AFrame->grdAllFields); *it; ++it)
        if (!(*it)->isHidden())
            names << TInfoAllFieldsFrame::RowName(*it).mid(TInfoAllFieldsFrame::RowNamePrefix().size());
    return names;
}
} // namespace

// Every slot runs between init and cleanup, so each test starts with its own data file, dialog
// service and host widget.
class TestContactViewFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> FMain;
    // Records each message box that is asked for and answers with what was queued through
    // AnswerMessageBox; it is recreated in every init, so MessageBoxes starts empty in each test.
    std::unique_ptr<TScriptedDialogService> FDialogs;
    // URLs handed to the shell opener installed in initTestCase; cleared in init.
    QList<QUrl> FOpened;

    TContactViewForm *ShowPage()
    {
        // Returns nullptr when no view class is registered for TContact, which callers catch with
        // QVERIFY.
        const TInfoViewClass *viewClass = TInfoViewBaseForm::FindViewClass(TContact::ClassInfo());
        if (!viewClass)
            return nullptr;
        // The page is parented to FMain and added to its layout, so deleting FMain in cleanup
        // deletes the page too.
        auto *page = qobject_cast<TContactViewForm *>(viewClass->Create(FMain.get()));
        FMain->layout()->addWidget(page);
        // The info type is set before ShowAllInfos is called.
        page->SetInfoTypeID(TContact::ClassInfo()->GetInfoTypeID());
        page->ShowAllInfos();
        page->show();
        return page;
    }

    TContactAllFieldsFrame *Details(TInfoViewBaseForm *APage)
    {
        // Yields nullptr when the page's details frame is not a contact all-fields frame.
        return qobject_cast<TContactAllFieldsFrame *>(APage->GetDetailsFrame());
    }

private slots:
    void initTestCase()
    {
        // Sets the application folder before the units register; cleanupTestCase clears it again.
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        RegisterFoundationUnits();
        RegisterModelUnits();
        RegisterShellUnits();
        RegisterContactAllFieldsFramUnit();
        RegisterContactViewFrmUnit();
        RegisterInfoActionsUnit();
        // Created only once, parented to the application, so it lives until the program exits.
        if (!TImagesForm::Instance())
            new TImagesForm(qApp);
        TOptions *options = TOptions::GetInstance();
        options->Ini()->WriteString(QStringLiteral("Contact"), QStringLiteral("SurnameManager"), SurnameGUID);
        options->Ini()->WriteString(QStringLiteral("Contact"), QStringLiteral("AbbrArithmetic"), AbbrGUID);
        // The lambda captures this, so cleanupTestCase resets the opener before the fixture goes
        // away. Returning true reports the open as handled without launching anything.
        TShellOpen::SetOpener([this](const QUrl &AUrl) {
            FOpened << AUrl;
            return true;
        });
    }

    void cleanupTestCase()
    {
        TShellOpen::SetOpener({});
        TAppInfo::SetAppFolder(QString());
    }

    void init()
    {
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        FOpened.clear();
        // imTitlesFollowTheOptions renames title 2, so every test starts again from IM1 to IM4.
        for (int i = 1; i <= 4; ++i)
            TOptions::GetInstance()->SetIMTitle(i, QStringLiteral("IM%1").arg(i));
        // The page is registered first, so the new file's template holds its layout.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        FMain = std::make_unique<QWidget>();
        // Gives the page a fixed area to lay out in for the clicks and screenshots taken later.
        FMain->resize(1000, 620);
        auto *layout = new QVBoxLayout(FMain.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Cleared in cleanup before FMain is destroyed, so the main form never points to a freed
        // widget.
        TUIUtils::SetMainForm(FMain.get());
        FMain->show();
        // Focus, mouse clicks and visualRect need the window exposed on screen.
        QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    }

    void cleanup()
    {
        // The main form is cleared first, then the widgets and their pages are deleted, and only
        // then is the file closed under them; the dialog service goes last.
        TUIUtils::SetMainForm(nullptr);
        FMain.reset();
        TQvDBFileBase::GetInstance()->Close();
        FDialogs.reset();
    }

    void listsContactsWithTheirColumns()
    {
        // Gender 1 is expected to show as "女" in the grid.
        const int zhang = NewContact(QStringLiteral("张三"), {{"C_Company", "星光公司"},
                                                              {"C_BusinessPhone", "010-12345678"},
                                                              {"C_Mobile", "13800000001"},
                                                              {"C_Email", "zhangsan@example.com"},
                                                              {"C_Gender", 1}});
        NewContact(QStringLiteral("李四"), {{"C_Gender", 2}});
        TContactViewForm *page = ShowPage();
        QVERIFY(page);
        QVERIFY(page->SupportsContactActions());
        TGridView *grid = page->GetGridView();
        // The icon first, then the fields in their order; the template shows these.
        QCOMPARE(grid->ColumnOrder().first(), grid->objectName() + QStringLiteral("Icon"));
        // 57 entries: the icon column and 56 field columns, of which the last four, from index 53,
        // are the IM columns.
        QCOMPARE(grid->ColumnOrder().size(), 57);
        QCOMPARE(grid->ColumnOrder().mid(1, 8), (QStringList{"C_Title", "C_Salutation", "C_FirstName", "C_MiddleName",
                                                             "C_LastName", "C_FullName", "C_Company", "C_Nickname"}));
        QCOMPARE(grid->ColumnOrder().mid(53), (QStringList{"C_IM", "C_IM2", "C_IM3", "C_IM4"}));
        // Only seven columns are visible, and the first caption is empty because it belongs to the
        // icon column.
        QCOMPARE(ShownCaptions(grid), (QStringList{"", "姓名", "单位", "单位电话", "家庭电话", "手机", "电子邮件"}));
        QCOMPARE(grid->DataModel()->Caption("C_BusinessState"), QString("省/市/自治区(单位)"));
        // This caption comes from the IM title that init set, not from a fixed label.
        QCOMPARE(grid->DataModel()->Caption("C_IM3"), QString("IM3"));
        // "表示为" is hidden, so the template sorts by "姓名".
        QCOMPARE(grid->SortFields(), (QList<TGridSortField>{{"C_FullName", false}}));
        // Exactly the two contacts created above, so the new file starts with no contacts.
        QCOMPARE(page->GetDataSet()->GetDataSet()->RecordCount(), 2);
        QCOMPARE(CellText(page, zhang, "C_FullName"), QString("张三"));
        QCOMPARE(CellText(page, zhang, "C_Company"), QString("星光公司"));
        QCOMPARE(CellText(page, zhang, "C_Email"), QString("zhangsan@example.com"));
        QCOMPARE(CellText(page, zhang, "C_Gender"), QString("女"));
        // The icon is the contact picture, not sortable and out of the column chooser.
        QVERIFY(!page->IsSortableColumn(grid->objectName() + QStringLiteral("Icon")));
        QStringList captions, fields;
        // Fills the caption and field lists of the column chooser; only the captions are checked
        // here.
        page->GetColumnList(captions, fields);
        QVERIFY(captions.contains("纪念日"));
        QVERIFY(page->IsExportableColumn("C_Gender"));
    }

    void allFieldsFrameShowsTheFieldRanges()
    {
        // Gender 2 counts as not given, which the filled and unfilled ranges rely on below.
        const int id = NewContact(QStringLiteral("王五"), {{"C_HomeCity", "杭州"},
                                                           {"C_BusinessCity", "上海"},
                                                           {"C_BusinessPhone", "021-1234"},
                                                           {"C_Email", "wangwu@example.com"},
                                                           {"C_Gender", 2}});
        TContactViewForm *page = ShowPage();
        TContactAllFieldsFrame *frame = Details(page);
        QVERIFY(frame);
        // The frame shows the focused row, so the row is located before any range is checked.
        QVERIFY(page->GetDataSet()->GetDataSet()->Locate("C_ID", id, 0));
        // Every row, in order, named after its column.
        page->SetDetailsFieldRange(0);
        const QStringList all = VisibleRows(frame);
        // The frame lists 56 rows, one per field, without the icon column.
        QCOMPARE(all.size(), 56);
        QCOMPARE(all.mid(0, 3), (QStringList{"C_Title", "C_Salutation", "C_FullName"}));
        QCOMPARE(all.mid(15, 2), (QStringList{"C_HomeStreet", "C_HomeCity"}));
        QCOMPARE(all.mid(25, 2), (QStringList{"C_PersonalWebPage", "C_Company"}));
        QCOMPARE(all.mid(42, 2), (QStringList{"C_BusinessWebPage", "C_Email"}));
        QCOMPARE(all.last(), QString("C_IM4"));
        QVERIFY(frame->FindRow("grdAllFieldsC_HomeStreet"));
        QCOMPARE(frame->FieldRow("C_BusinessZipcode")->text(0), QString("邮政编码(单位)"));

        QStringList captions;
        QList<int> ranges;
        // The range IDs run 0 to 4 in the same order as their captions: all, filled, unfilled,
        // business, home.
        page->GetDetailsFieldRangeItems(captions, ranges);
        QCOMPARE(captions, (QStringList{"所有字段", "已填充字段", "未填充字段", "单位信息字段", "家庭信息字段"}));
        QCOMPARE(ranges, (QList<int>{0, 1, 2, 3, 4}));

        // Range 3 keeps the 11 business rows, including the business web page.
        page->SetDetailsFieldRange(3);
        QVERIFY(page->IsDetailsFieldRange(3));
        QCOMPARE(VisibleRows(frame),
                 (QStringList{"C_BusinessStreet", "C_BusinessCity", "C_BusinessState", "C_BusinessZipcode",
                              "C_BusinessCountry", "C_BusinessPhone", "C_BusinessPhone2", "C_BusinessPhone3",
                              "C_BusinessPhone4", "C_BusinessFax", "C_BusinessWebPage"}));
        // Range 4 keeps the 10 home rows; the personal web page is not among them.
        page->SetDetailsFieldRange(4);
        QCOMPARE(VisibleRows(frame),
                 (QStringList{"C_HomeStreet", "C_HomeCity", "C_HomeState", "C_HomeZipcode", "C_HomeCountry",
                              "C_HomePhone", "C_HomePhone2", "C_HomePhone3", "C_HomePhone4", "C_HomeFax"}));

        // Gender 2 is not given: an empty field, not a filled one.
        page->SetDetailsFieldRange(1);
        QStringList filled = VisibleRows(frame);
        QVERIFY(filled.contains("C_HomeCity") && filled.contains("C_BusinessPhone") && filled.contains("C_Email"));
        QVERIFY(!filled.contains("C_Gender"));
        QVERIFY(!filled.contains("C_Nickname"));
        // Range 2 is the complement of range 1: the unset gender is listed and the filled home
        // city is not.
        page->SetDetailsFieldRange(2);
        QVERIFY(VisibleRows(frame).contains("C_Gender"));
        QVERIFY(!VisibleRows(frame).contains("C_HomeCity"));

        // Gender 0 is filled in and shows as its text.
        auto contact = TContact::Create(id, true);
        contact->SetGender(0);
        contact->Save();
        page->RefreshPage();
        QVERIFY(page->GetDataSet()->GetDataSet()->Locate("C_ID", id, 0));
        page->SetDetailsFieldRange(1);
        // Polls until the frame shows the row, which allows for updates that arrive through the
        // event loop.
        QTRY_VERIFY(VisibleRows(frame).contains("C_Gender"));
        QCOMPARE(frame->grdAllFields->RowText("C_Gender"), QString("男"));
    }

    // A birthday of the lunar calendar shows in the details pane as the contact window's date box
    // shows it, after the calendar's name; an ordinary date shows as a date and is edited in the pane.
    void aLunarBirthdayShowsAsTheWindowShowsIt()
    {
        IkqCalendarStore *store = GetCalendarStore();
        QVERIFY(store);
        QList<int> ids;
        // Gathers the calendar IDs the store reports for argument 3, then finds the one named
        // "农历"; MinInt marks that none was found.
        store->GetCalendarIDs(3, ids);
        int lunar = MinInt;
        // If two calendars shared the name, the last one would win.
        for (const int id : ids)
            if (store->GetCalendarName(id) == QStringLiteral("农历"))
                lunar = id;
        // The test needs a calendar other than the default, or the birthday would show as an
        // ordinary date.
        QVERIFY(lunar != MinInt && lunar != store->GetDefaultCalendarID());
        // The birthday is given the lunar calendar ID; the anniversary has no calendar field set,
        // so it stays an ordinary date.
        const int id =
            NewContact(QStringLiteral("赵六"), {{"C_Birthday", DateTimeToVariant(EncodeDate(1958, 2, 25))},
                                                {"C_BirthdayCalendarID", lunar},
                                                {"C_Anniversary", DateTimeToVariant(EncodeDate(1985, 4, 12))}});
        TContactViewForm *page = ShowPage();
        // ToggleShowDetails flips the setting, so it is only called when the details pane is off.
        if (!page->GetViewSetting()->GetGeneralSetting()->GetShowDetails())
            page->ToggleShowDetails();
        TContactAllFieldsFrame *frame = Details(page);
        QVERIFY(page->GetDataSet()->GetDataSet()->Locate("C_ID", id, 0));
        const QString shown = frame->grdAllFields->RowText("C_Birthday");
        QVERIFY2(shown.startsWith(QStringLiteral("农历")) && shown.contains(QStringLiteral("正月初八")),
                 qPrintable(shown));
        // A lunar birthday is shown as text, so its row must not be editable in the pane.
        QVERIFY(!(frame->FieldRow("C_Birthday")->flags() & Qt::ItemIsEditable));
        // The ordinary anniversary beside it is a date, edited in the pane as before.
        QCOMPARE(frame->grdAllFields->RowText("C_Anniversary"),
                 TDataSetModel::DisplayText(page->GetDataSet()->GetDataSet()->FieldByName("C_Anniversary"),
                                            DateTimeToVariant(EncodeDate(1985, 4, 12))));
        QVERIFY(frame->FieldRow("C_Anniversary")->flags() & Qt::ItemIsEditable);
        // A screenshot only; the result of save is not checked.
        page->grab().save(KqTest::ShotPath(QStringLiteral("contact-lunar-birthday.png")));

        // The window shows the calendar in its list and the date in that calendar beside it.
        auto *window =
            qobject_cast<TEditContactForm *>(TEditInfoBaseForm::OpenEditor(nullptr, TContact::ClassInfo(), MinInt, id));
        QVERIFY(window);
        // The guard closes the window on every way out, including a failed QVERIFY that returns
        // early.
        const auto closeWindow = qScopeGuard([window] { window->close(); });
        QVERIFY(window->deBirthday->CalendarCombo() && window->deBirthday->CalendarTextEditor());
        // The pane's text is built from the combo's current calendar name, a space, and the
        // calendar text editor's content.
        QCOMPARE(shown, window->deBirthday->CalendarCombo()->currentText() + QLatin1Char(' ') +
                            window->deBirthday->CalendarTextEditor()->text());

        // Back to the ordinary calendar: the pane follows the record and shows the date again.
        window->deBirthday->CalendarCombo()->setCurrentIndex(
            window->deBirthday->CalendarCombo()->findData(store->GetDefaultCalendarID()));
        // Save without closing; with no other edits pending no question may appear.
        window->actFileSave->trigger();
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
        // Polls until the pane has followed the saved record and dropped the lunar text; it must
        // still show a date.
        QTRY_VERIFY(!frame->grdAllFields->RowText("C_Birthday").contains(QStringLiteral("农历")));
        QVERIFY(!frame->grdAllFields->RowText("C_Birthday").isEmpty());
    }

    void imTitlesFollowTheOptions()
    {
        NewContact(QStringLiteral("赵六"));
        TContactViewForm *page = ShowPage();
        // A second frame, as on the contact edit window's "所有字段" tab.
        auto other = std::make_unique<TContactAllFieldsFrame>();
        QCOMPARE(other->FieldRow("C_IM2")->text(0), QString("IM2"));
        TOptions::GetInstance()->SetIMTitle(2, QStringLiteral("微信"));
        // Other groups leave the captions alone.
        TOptionsNotificationMgr::GetInstance()->NotifyOptionsChanged(ocbGeneral);
        QCOMPARE(page->GetGridView()->DataModel()->Caption("C_IM2"), QString("IM2"));
        // After the contact group is notified, the grid, the page's frame and the separate frame
        // all show the new title, while the other IM titles keep their own.
        TOptionsNotificationMgr::GetInstance()->NotifyOptionsChanged(ocbContact);
        QCOMPARE(page->GetGridView()->DataModel()->Caption("C_IM2"), QString("微信"));
        QCOMPARE(Details(page)->FieldRow("C_IM2")->text(0), QString("微信"));
        QCOMPARE(other->FieldRow("C_IM2")->text(0), QString("微信"));
        QCOMPARE(other->FieldRow("C_IM")->text(0), QString("IM1"));
        // Freed pages and frames are no longer told.
        other.reset();
        // The page is a child of FMain; deleting it removes it from the parent, so cleanup does
        // not free it a second time. The notification after this only has to run without reaching
        // freed objects.
        delete page;
        TOptionsNotificationMgr::GetInstance()->NotifyOptionsChanged(ocbContact);
    }

    void sortsByTitleWhenShownElseByFullName()
    {
        // A bare page with no parent and no shown data, owned by the unique_ptr; only its grid's
        // sort order is used.
        std::unique_ptr<TInfoViewBaseForm> bare(TInfoViewClass::Of<TContactViewForm>()->CreateBare(nullptr));
        auto *page = qobject_cast<TContactViewForm *>(bare.get());
        TGridView *grid = page->GetGridView();
        // Counts every SortChanged signal, so the test can tell whether ApplyTitleSortOrder
        // reports its changes.
        QSignalSpy sortChanged(grid, &TGridView::SortChanged);
        QCOMPARE(grid->SortFields(), (QList<TGridSortField>{{"C_FullName", false}}));
        grid->SetColumnVisible("C_Title", true);
        // With the title column visible, the sort switches to C_Title with the same flag false.
        page->ApplyTitleSortOrder();
        QCOMPARE(grid->SortFields(), (QList<TGridSortField>{{"C_Title", false}}));
        // Both hidden: the order stays as it was.
        grid->SetColumnVisible("C_Title", false);
        grid->SetColumnVisible("C_FullName", false);
        // A custom order set by hand; it may emit a signal, so the baseline is taken after it.
        grid->SetSortFields({{"C_Company", true}});
        const int told = sortChanged.count();
        page->ApplyTitleSortOrder();
        QCOMPARE(grid->SortFields(), (QList<TGridSortField>{{"C_Company", true}}));
        grid->SetColumnVisible("C_FullName", true);
        // With the full name visible again and the title hidden, the order returns to C_FullName.
        page->ApplyTitleSortOrder();
        QCOMPARE(grid->SortFields(), (QList<TGridSortField>{{"C_FullName", false}}));
        // The saved layout does not hear of it.
        QCOMPARE(sortChanged.count(), told);
        // Any signal blocking used around the sort change must be undone afterwards.
        QVERIFY(!grid->signalsBlocked());
    }

    void locateFindsByPinyinAbbreviation()
    {
        NewContact(QStringLiteral("李四"));
        const int zhang = NewContact(QStringLiteral("张三"));
        NewContact(QStringLiteral("王五"));
        NewContact(QStringLiteral("赵六"));
        TContactViewForm *page = ShowPage();
        TDataSet *rows = page->GetDataSet()->GetDataSet();
        // The cursor moves to the last row first, so a passing locate proves it moved the focus.
        rows->Last();
        QVERIFY(page->GetFocusedInfo()->GetID() != zhang);
        // false locates: the focus moves to the match and all four rows stay.
        page->LocateOrFilter(false, QStringLiteral("ZS"));
        QCOMPARE(page->GetFocusedInfo()->GetID(), zhang);
        QCOMPARE(page->GetFocusedInfo()->GetName(), QString("张三"));
        QCOMPARE(rows->RecordCount(), 4);
        // Filtering keeps only the matches; lower case finds the same.
        page->LocateOrFilter(true, QStringLiteral("zs"));
        QCOMPARE(rows->RecordCount(), 1);
        QCOMPARE(page->GetFocusedInfo()->GetID(), zhang);
        // Clearing the filter brings back all four rows.
        page->ClearFilter();
        QCOMPARE(rows->RecordCount(), 4);
    }

    // Typing on a focused row finds the next contact whose sorted column begins with the text;
    // nothing is edited in place, so no field changes.
    void typingFindsTheNextMatchingContactAndEditsNothing()
    {
        NewContact(QStringLiteral("李四"));
        NewContact(QStringLiteral("张三"));
        const int wang = NewContact(QStringLiteral("王芳"));
        NewContact(QStringLiteral("赵六"));
        TContactViewForm *page = ShowPage();
        TGridView *grid = page->GetGridView();
        grid->setFocus();
        TDataSet *rows = page->GetDataSet()->GetDataSet();
        // Starts on the first row, which must not already be the target.
        rows->First();
        QVERIFY(page->GetFocusedInfo()->GetID() != wang);
        // Saved so the text can be compared after the key press.
        const QString before = CellText(page, wang, "C_FullName");

        // Key code 0 with only text, so the grid must act on the typed text rather than on a key
        // code.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("王"));
        QApplication::sendEvent(grid, &key);
        QCOMPARE(page->GetFocusedInfo()->GetID(), wang);
        QVERIFY(!grid->IsEditing());
        // The data set must still be browsing; a typed key must not start an edit of the row.
        QCOMPARE(rows->State(), TDataSetState::dsBrowse);
        QCOMPARE(CellText(page, wang, "C_FullName"), before);
        // Reads the contact back from the file to prove nothing was saved.
        QCOMPARE(TContact::Create(wang, false)->GetFullName(), QStringLiteral("王芳"));

        // A click on the selected row opens no editor either; F2 does, on the first column that can be
        // edited when the focused cell is the icon.
        const QRect cell = grid->visualRect(grid->currentIndex());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        // Waits past the double-click interval so that this click cannot pair with a later one
        // into a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QVERIFY(!grid->IsEditing());
        // F2 is the one key that must open an editor here.
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(grid->IsEditing());
    }

    void focusedContactOffersItsQuickActions()
    {
        const int id = NewContact(QStringLiteral("孙七"));
        NewContact(QStringLiteral("周八"), {{"C_Email", "zhou@example.com"}});
        // Only the third address: written past the compaction that a save does.
        ExecSQL(QStringLiteral("UPDATE T_Contact SET C_Email3 = 'sun@example.com', "
                               "C_BusinessWebPage = 'www.sun.example.com' WHERE C_ID = %1")
                    .arg(id));
        TContactViewForm *page = ShowPage();
        QVERIFY(page->GetDataSet()->GetDataSet()->Locate("C_ID", id, 0));
        // A menu that already holds an edit item and a separator; BuildMenu adds its actions after
        // the separator and returns how many it added.
        QMenu menu;
        menu.addAction(QStringLiteral("编辑"));
        QAction *separator = menu.addSeparator();
        QCOMPARE(TInfoActionsBuilder::BuildMenu(page->GetFocusedInfo(), &menu, separator), 2);
        const QList<QAction *> items = menu.actions();
        // Four items: the edit item, the separator and the two quick actions, in that order.
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.at(2)->text(), QString("发送邮件到: sun@example.com"));
        QCOMPARE(items.at(3)->text(), QString("浏览网页: www.sun.example.com"));
        // Both triggers reach the opener installed in initTestCase, which stores their URLs in
        // FOpened.
        items.at(2)->trigger();
        items.at(3)->trigger();
        QCOMPARE(FOpened.size(), 2);
        // The mail URL's path holds the contact's name followed by the address in angle brackets.
        QCOMPARE(FOpened.at(0).path(QUrl::FullyDecoded), QString("孙七 <sun@example.com>"));
        QCOMPARE(FOpened.at(1), QUrl("http://www.sun.example.com"));
        // The menu follows the focused row.
        QVERIFY(page->GetDataSet()->GetDataSet()->Locate("C_FullName", QStringLiteral("周八"), 0));
        // Built again on the same menu: the total of three items shows the earlier quick actions
        // were replaced, not kept.
        QCOMPARE(TInfoActionsBuilder::BuildMenu(page->GetFocusedInfo(), &menu, separator), 1);
        QCOMPARE(menu.actions().size(), 3);
        QCOMPARE(menu.actions().last()->text(), QString("发送邮件到: zhou@example.com"));
    }

    // A contact edited at once in the page's comment pane and in its window: each save writes what
    // it changed, so the note typed in the page and the company and position changed in the window
    // are all kept, whichever saves last. A note changed in both is not overwritten unasked: the
    // later save asks which note to keep, naming the contact and the field. The page's pending note
    // is saved when the window's save is told, after it (取消 leaves it pending in the page, beside
    // the window's other changes); a note
    // the page saved first (its row left) is followed by the window's save (取消 leaves the window
    // open, nothing of it saved). Page, window and file then agree.
    void contactEditedInThePageAndTheWindowKeepsBoth_data()
    {
        // pageSavesFirst picks whether the page posts its note before the window saves; windowNote
        // is typed into the window first, empty for none; answer is queued for the question,
        // NoButton meaning none may appear; keptNote must be in the stored comment.
        QTest::addColumn<bool>("pageSavesFirst");
        QTest::addColumn<QString>("windowNote");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("keptNote");
        // NoButton stands for rows in which no question may be asked at all.
        const int none = QMessageBox::NoButton;
        const int yes = QMessageBox::Yes;
        const int no = QMessageBox::No;
        const int cancel = QMessageBox::Cancel;
        QTest::newRow("pending note in the page") << false << QString() << none << "页面备注";
        QTest::newRow("pending note in the page, note in the window too, 是")
            << false << "窗口备注" << yes << "页面备注";
        QTest::newRow("pending note in the page, note in the window too, 否")
            << false << "窗口备注" << no << "窗口备注";
        QTest::newRow("pending note in the page, note in the window too, 取消")
            << false << "窗口备注" << cancel << "窗口备注";
        // The same note on both sides counts as no conflict, so nothing is asked.
        QTest::newRow("pending note in the page, the same note in the window")
            << false << "页面备注" << none << "页面备注";
        QTest::newRow("note saved by the page first") << true << QString() << none << "页面备注";
        QTest::newRow("note saved by the page first, note in the window too, 是")
            << true << "窗口备注" << yes << "窗口备注";
        QTest::newRow("note saved by the page first, note in the window too, 否")
            << true << "窗口备注" << no << "页面备注";
        QTest::newRow("note saved by the page first, note in the window too, 取消")
            << true << "窗口备注" << cancel << "页面备注";
    }
    void contactEditedInThePageAndTheWindowKeepsBoth()
    {
        QFETCH(bool, pageSavesFirst);
        QFETCH(QString, windowNote);
        QFETCH(int, answer);
        QFETCH(QString, keptNote);
        // The company and position changed later in the window start from these stored values.
        const int id = NewContact(QStringLiteral("张三"), {{QStringLiteral("C_Company"), QStringLiteral("旧公司")},
                                                           {QStringLiteral("C_WorkPosition"), QStringLiteral("职员")}});
        TContactViewForm *page = ShowPage();
        QVERIFY(page);
        // Shows the comment pane only when it is off, since the call flips it.
        if (!page->GetViewSetting()->GetGeneralSetting()->GetShowComment())
            page->ToggleShowComment();
        auto *pane = qobject_cast<TInfoRichViewEditCommentFrame *>(page->GetCommentFrame());
        QVERIFY(pane);
        QVERIFY(page->GetDataSet()->GetDataSet()->Locate(QStringLiteral("C_ID"), id, 0));
        auto *window =
            qobject_cast<TEditContactForm *>(TEditInfoBaseForm::OpenEditor(nullptr, TContact::ClassInfo(), MinInt, id));
        QVERIFY(window);
        // Deletes every edit window the test opened, on each way out of the test.
        const auto closeWindows = qScopeGuard([] { KqTest::DeleteEditWindows(); });

        // selectAll first, so the typed note replaces the whole window comment.
        if (!windowNote.isEmpty())
        {
            window->edtCommentAll->rveMain->setFocus();
            window->edtCommentAll->rveMain->selectAll();
            TypeInto(window->edtCommentAll->rveMain, windowNote);
        }
        pane->edtComment->rveMain->setFocus();
        TypeInto(pane->edtComment->rveMain, QStringLiteral("页面备注"));
        if (pageSavesFirst)
        {
            // Posts the pane's edit, so the page writes its note before the window saves.
            page->GetDataSet()->PostIfEditing();
            QVERIFY(Stored(id, QStringLiteral("C_Comment")).contains(QStringLiteral("页面备注")));
            // The open window shows the note saved in the page, unless it has a note of its own.
            QCOMPARE(window->edtCommentAll->rveMain->toPlainText(),
                     windowNote.isEmpty() ? QStringLiteral("页面备注") : windowNote);
        }
        window->cboCompany->lineEdit()->selectAll();
        TypeInto(window->cboCompany->lineEdit(), QStringLiteral("新公司"));
        window->cboWorkPosition->lineEdit()->selectAll();
        TypeInto(window->cboWorkPosition->lineEdit(), QStringLiteral("经理"));
        // The answer must be queued before the save, because the question is asked during it.
        if (answer != QMessageBox::NoButton)
            FDialogs->AnswerMessageBox(QMessageBox::StandardButton(answer));
        window->actFileSaveAndClose->trigger();

        if (answer == QMessageBox::NoButton)
            QVERIFY(FDialogs->MessageBoxes.isEmpty());
        else
        {
            QCOMPARE(FDialogs->MessageBoxes.size(), 1);
            const TMessageBoxRequest &question = FDialogs->MessageBoxes.first();
            QCOMPARE(question.Icon, QMessageBox::Question);
            QCOMPARE(question.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // The place named is the side whose save asks: the edit window when the page saved
            // first, else the main window.
            const QString place = pageSavesFirst ? QStringLiteral("编辑窗口中") : QStringLiteral("主窗口中");
            QCOMPARE(question.Text, QStringLiteral("“张三”的“备注”在%1和别处都已更改，别处的更改已经保存。\n\n"
                                                   "是：保留%1的内容\n否：保留别处保存的内容\n"
                                                   "取消：返回编辑，暂不保存")
                                        .arg(place));
        }
        // Called off in the window: it stays open with its changes, none of them saved.
        const bool windowKept = pageSavesFirst && answer == QMessageBox::Cancel;
        // Called off in the page: its note stays typed there, not saved.
        const bool pagePending = !pageSavesFirst && answer == QMessageBox::Cancel;
        // Only 取消 in the window keeps it open; every other row closes it with save and close.
        QCOMPARE(window->isVisible(), windowKept);
        const QString company = windowKept ? QStringLiteral("旧公司") : QStringLiteral("新公司");
        QCOMPARE(Stored(id, QStringLiteral("C_Company")), company);
        QCOMPARE(Stored(id, QStringLiteral("C_WorkPosition")),
                 windowKept ? QStringLiteral("职员") : QStringLiteral("经理"));
        const QString note = Stored(id, QStringLiteral("C_Comment"));
        QVERIFY2(note.contains(keptNote), qPrintable(note));
        TDataSet *rows = page->GetDataSet()->GetDataSet();
        QVERIFY(rows->Locate(QStringLiteral("C_ID"), id, 0));
        // A note left pending in the page: the row shows the window's company beside it.
        QCOMPARE(rows->FieldByName(QStringLiteral("C_Company"))->AsString(), company);
        // A pending note lives only in the page's unsaved row, so the row's comment is compared
        // with the stored note only when nothing is pending.
        if (!pagePending)
            QCOMPARE(rows->FieldByName(QStringLiteral("C_Comment"))->AsString(), note);
        QCOMPARE(pane->edtComment->rveMain->toPlainText(), pagePending ? QStringLiteral("页面备注") : keptNote);
        if (windowKept)
        {
            QVERIFY(window->edtCommentAll->rveMain->toPlainText().contains(windowNote));
            QCOMPARE(window->cboCompany->currentText(), QStringLiteral("新公司"));
        }
        if (pagePending)
        {
            // Saved later (the row left), the page asks again, and 是 keeps its note.
            FDialogs->AnswerMessageBox(QMessageBox::Yes);
            page->GetDataSet()->PostIfEditing();
            QCOMPARE(FDialogs->MessageBoxes.size(), 2);
            QVERIFY(Stored(id, QStringLiteral("C_Comment")).contains(QStringLiteral("页面备注")));
            QCOMPARE(Stored(id, QStringLiteral("C_Company")), QStringLiteral("新公司"));
        }
    }

    // The question names the fields as the contact's window labels them, else as the list's
    // columns do, and leaves out columns nobody sees (the save then keeps its own values without
    // asking). While the program ends nobody is asked: the save made then keeps its values.
    void conflictQuestionNamesTheFieldsAndWaitsForNobodyAtTheEnd()
    {
        const int id = NewContact(QStringLiteral("张三"), {{QStringLiteral("C_Company"), QStringLiteral("旧公司")}});
        TContactViewForm *page = ShowPage();
        QVERIFY(page);
        QVERIFY(page->GetDataSet()->GetDataSet()->Locate(QStringLiteral("C_ID"), id, 0));
        // Built by hand, as a save of the page's row would fill it.
        TSaveConflict conflict;
        conflict.Object = page->GetDataSet()->GetRowObject();
        // As a save of the row carries it: the page marks its row as edited there.
        conflict.Place = conflict.Object->GetEditPlace();
        QCOMPARE(conflict.Place, static_cast<QObject *>(page));
        conflict.FieldNames = QStringList{QStringLiteral("C_Company"), QStringLiteral("C_LastModificationTime")};
        // With no window open the company is named by its list column caption, and
        // C_LastModificationTime, which no one sees, is left out.
        QCOMPARE(TSaveConflictQuestion::FieldCaptions(conflict), QStringList{QStringLiteral("单位")});
        auto *window =
            qobject_cast<TEditContactForm *>(TEditInfoBaseForm::OpenEditor(nullptr, TContact::ClassInfo(), MinInt, id));
        QVERIFY(window);
        const auto closeWindows = qScopeGuard([] { KqTest::DeleteEditWindows(); });
        // With the contact's window open, the fields take the window's labels.
        conflict.FieldNames << QStringLiteral("C_Comment");
        QCOMPARE(TSaveConflictQuestion::FieldCaptions(conflict),
                 QStringList({QStringLiteral("单位名称"), QStringLiteral("备注")}));

        FDialogs->AnswerMessageBox(QMessageBox::No);
        // 否 keeps what is already stored, and exactly one question is asked.
        QCOMPARE(TSaveConflictQuestion::Ask(conflict), TSaveConflictChoice::KeepStored);
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QVERIFY(FDialogs->MessageBoxes.first().Text.startsWith(
            QStringLiteral("“张三”的“单位名称”、“备注”在主窗口中和别处")));

        // A copy naming only a field nobody sees: it keeps its own values without asking.
        TSaveConflict unseen = conflict;
        unseen.FieldNames = QStringList{QStringLiteral("C_LastModificationTime")};
        QCOMPARE(TSaveConflictQuestion::Ask(unseen), TSaveConflictChoice::KeepThis);
        // While the program ends nothing is asked either; the guard resets the flag even when a
        // check fails.
        TDialogService::SetProgramEnding(true);
        const auto notEnding = qScopeGuard([] { TDialogService::SetProgramEnding(false); });
        QCOMPARE(TSaveConflictQuestion::Ask(conflict), TSaveConflictChoice::KeepThis);
        // Still one box: neither of the last two calls asked.
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
    }

    void demoFileListsEveryContactWithItsActions()
    {
        const QString demo = KqTest::ProgramFolder() + QStringLiteral("/Demo.qvf");
        // Skipped rather than failed when the demo file is not there.
        if (!QFile::exists(demo))
            QSKIP("the build has not made the demo file");
        // The file made by init is closed first, and a copy is opened so the demo itself is never
        // changed.
        TQvDBFileBase::GetInstance()->Close();
        const QString copy = KqTest::NewTempFileName();
        QVERIFY(QFile::copy(demo, copy));
        // Makes the copy writable, since it keeps the source file's permissions.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        TQvDBFileBase::GetInstance()->Open(copy, QString());
        TkqConnectionBase *connection = TQvDBFileBase::GetInstance()->GetConnection();
        const int count =
            connection->OpenQuery("SELECT COUNT(*) FROM T_Contact WHERE C_DeletedFlag = 0", 0)->Fields(0)->AsInteger();
        QVERIFY(count >= 5);
        TContactViewForm *page = ShowPage();
        TDataSet *rows = page->GetDataSet()->GetDataSet();
        QCOMPARE(rows->RecordCount(), count);
        QMenu menu;
        QAction *separator = menu.addSeparator();
        // For each row, one quick action is expected per non-blank address or web page among the
        // six fields, and the menu holds those plus the separator, so the previous row's actions
        // must have been removed.
        for (rows->First(); !rows->Eof(); rows->Next())
        {
            int expected = 0;
            for (const char *field :
                 {"C_Email", "C_Email2", "C_Email3", "C_Email4", "C_PersonalWebPage", "C_BusinessWebPage"})
                expected += rows->FieldByName(field)->AsString().trimmed().isEmpty() ? 0 : 1;
            QCOMPARE(TInfoActionsBuilder::BuildMenu(page->GetFocusedInfo(), &menu, separator), expected);
            QCOMPARE(menu.actions().size(), expected + 1);
        }
        // KQ_SCREENSHOTS chooses the folder if it is set, otherwise the temporary path.
        const QString folder = qEnvironmentVariable("KQ_SCREENSHOTS", KqTest::TempPath());
        QDir().mkpath(folder);
        if (!page->GetViewSetting()->GetGeneralSetting()->GetShowDetails())
            page->ToggleShowDetails();
        // All fields are shown, and the first row is focused for the picture.
        page->SetDetailsFieldRange(0);
        rows->First();
        QVERIFY(FMain->grab().save(folder + QStringLiteral("/contact-page-demo.png")));
    }

    void pictureOfThePage()
    {
        NewContact(QStringLiteral("张三"), {{"C_Company", "星光公司"},
                                            {"C_BusinessPhone", "010-12345678"},
                                            {"C_HomePhone", "010-87654321"},
                                            {"C_Mobile", "13800000001"},
                                            {"C_Email", "zhangsan@example.com"},
                                            {"C_BusinessCity", "北京"},
                                            {"C_Gender", 0}});
        NewContact(QStringLiteral("李四"), {{"C_Company", "远航贸易"}, {"C_Mobile", "13900000002"}});
        NewContact(QStringLiteral("王五"), {{"C_Email", "wangwu@example.com"}});
        TContactViewForm *page = ShowPage();
        if (!page->GetViewSetting()->GetGeneralSetting()->GetShowDetails())
            page->ToggleShowDetails();
        // Locates the first contact by its abbreviation, so the details pane shows a filled row.
        page->LocateOrFilter(false, QStringLiteral("ZS"));
        QVERIFY(page->pnlDetails->isVisible());
        QVERIFY(Details(page)->isVisible());
        const QString folder = qEnvironmentVariable("KQ_SCREENSHOTS", KqTest::TempPath());
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/contact-page.png");
        QVERIFY(FMain->grab().save(file));
        // A non-empty file proves that the grab was actually written.
        QVERIFY(QFileInfo(file).size() > 0);
    }
};

KQ_TEST_MAIN(TestContactViewFrm)
#include "tst_ContactViewFrm.moc"
