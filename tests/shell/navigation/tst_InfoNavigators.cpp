/*
 * Qt tests for the info navigator frame and the multi-type navigator that wraps it. Each test runs
 * against a fresh writable copy of the demo data file, inside a main window split into a navigator
 * host and a page host. Three test list-page classes and an ID filter frame are registered once,
 * so the navigator has a page class for contacts, passwords and FTP accounts, and a filter frame
 * for FTP accounts only. TTestPageHost records each request the navigator makes (Create, Caption,
 * Activate, CanLeave, Leaving) in Calls, and can refuse a page change. Modal dialogs are driven by
 * OnModal timers. Message boxes go to TScriptedDialogService, which records them and answers as
 * scripted.
 */
#include "model/contacts/Contact.h"
#include "shell/listpage/CustomizeInfoViewFrm.h"
#include "platform/system/DialogService.h"
#include "shell/folders/EditFolderFrm.h"
#include "model/records/Folder.h"
#include "model/records/FolderUtils.h"
#include "foundation/core/FoundationRegistration.h"
#include "platform/widgets/GridView.h"
#include "model/records/ImagesForm.h"
#include "shell/navigation/InfoNavigatorFram.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/listpage/InfoViewFilterFram.h"
#include "KqTest.h"
#include "TestPageHost.h"
#include "model/datafile/ModelRegistration.h"
#include "shell/navigation/MultiTypesInfoNavigatorFram.h"
#include "shell/folders/NewFolderFrm.h"
#include "model/options/Options.h"
#include "model/records/PasswordObject.h"
#include "shell/folders/QueryDeleteFolderFrm.h"
#include "model/datafile/QvDBFileBase.h"
#include "shell/folders/SelectFolderFrm.h"
#include "shell/listpage/ViewSetting.h"
#include "shell/widgets/FolderTreeWidgets.h"
#include "foundation/ui/kqTreeView.h"
#include "foundation/ui/kqUIUtils.h"

#include <QMenu>
#include <QRadioButton>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace
{
// dynamic_cast gives null for a class that is not a record class; every caller here passes record
// classes and uses the result without checking it.
const TInfoObjectClass *InfoClassOf(const TDomainClass *AClass)
{
    return dynamic_cast<const TInfoObjectClass *>(AClass);
}

// Dereferences InfoClassOf directly, so it must only be given a record class such as TContact or
// TPassword.
int TypeOf(const TDomainClass *AClass)
{
    return InfoClassOf(AClass)->GetInfoTypeID();
}

// One column, the record's name: enough for a page to show its rows.
void DeclareNameColumn(TInfoViewBaseForm *APage, const TDomainClass *AInfoClass)
{
    // The column reads the class's name field, so the same helper serves all three page classes.
    TGridColumnDef name;
    name.Name = InfoClassOf(AInfoClass)->GetNameFieldName();
    name.Caption = QStringLiteral("名称");
    name.Width = 200;
    // Replaces the grid's column list with this single column, so rows show nothing but the name.
    APage->GetGridView()->SetColumnDefs({name});
}
} // namespace

// Page class for contacts, bound to TContact by the macro; the listener logs its class name as
// "Create:TTestContactViewForm" when the navigator asks for a contact page.
class TTestContactViewForm : public TInfoViewBaseForm
{
    Q_OBJECT
    KQ_INFO_VIEW_CLASS(TContact)

public:
    explicit TTestContactViewForm(QWidget *AOwner = nullptr) : TInfoViewBaseForm(AOwner)
    {
        DeclareNameColumn(this, InfoClass());
    }
};

// Password page; the multi-type test expects this class first, because TPassword is the first type
// in its list.
class TTestPasswordViewForm : public TInfoViewBaseForm
{
    Q_OBJECT
    KQ_INFO_VIEW_CLASS(TPassword)

public:
    explicit TTestPasswordViewForm(QWidget *AOwner = nullptr) : TInfoViewBaseForm(AOwner)
    {
        DeclareNameColumn(this, InfoClass());
    }
};

// FTP account page; it is the only type with a registered filter frame, so its navigator shows the
// filter panel.
class TTestFTPAccountViewForm : public TInfoViewBaseForm
{
    Q_OBJECT
    KQ_INFO_VIEW_CLASS(TFTPAccount)

public:
    explicit TTestFTPAccountViewForm(QWidget *AOwner = nullptr) : TInfoViewBaseForm(AOwner)
    {
        DeclareNameColumn(this, InfoClass());
    }
};

// A filter on record ids, stored as a number.
class TTestIDFilter : public TInfoViewFilter
{
    Q_OBJECT
    Q_PROPERTY(int MinID READ GetMinID WRITE SetMinID)
public:
    // Exposed as the MinID property, which the filter settings text reads and writes as MinID="…".
    int GetMinID() const
    {
        return FMinID;
    }
    void SetMinID(int AValue)
    {
        FMinID = AValue;
    }
    QString GetConditionText() const override
    {
        // Zero or below means no condition at all. For example, MinID 5 gives "C_ID > 5", while
        // MinID 0 gives an empty string, which the page treats as unfiltered.
        return FMinID <= 0 ? QString() : QStringLiteral("C_ID > %1").arg(FMinID);
    }

private:
    // Starting at 0 means a new filter adds no condition until the check box is ticked.
    int FMinID = 0;
};

// Registered for "TFTPAccount" in initTestCase; the navigator creates one whenever it shows that
// type, and drops it for other types.
class TTestIDFilterFrame : public TInfoViewFilterFrame
{
    Q_OBJECT
public:
    explicit TTestIDFilterFrame(QWidget *AOwner = nullptr) : TInfoViewFilterFrame(AOwner)
    {
        auto *layout = new QVBoxLayout(this);
        chkFilter = new QCheckBox(QStringLiteral("只看新记录"), this);
        layout->addWidget(chkFilter);
        // Ticking writes Threshold into the filter and unticking writes 0; DoFilterChanged then
        // pushes the new condition to the shown page. The cast holds because GetFilter returns the
        // object made by CreateFilter.
        connect(chkFilter, &QCheckBox::toggled, this, [this](bool AChecked) {
            static_cast<TTestIDFilter *>(GetFilter())->SetMinID(AChecked ? Threshold : 0);
            DoFilterChanged();
        });
    }
    // The navigator sizes pnlFilter from this height; the multi-type test expects 30 plus the
    // panel's frame width on both sides.
    int GetContentHeight() const override
    {
        return 30;
    }

    // Public, so the test can tick it and read it back after settings are loaded.
    QCheckBox *chkFilter;
    // Static and shared by every frame; the test sets it before ticking, and it keeps its value
    // for later tests.
    static inline int Threshold = 0;

protected:
    // The filter object of the frame comes only from here, which is what the static_casts in this
    // class rely on.
    TInfoViewFilter *CreateFilter() override
    {
        return new TTestIDFilter();
    }
    // Runs when settings are loaded into the filter; the box shows ticked exactly when MinID is
    // above zero, so loading MinID="0" unticks it.
    void UpdateControlsFromFilter() override
    {
        chkFilter->setChecked(static_cast<TTestIDFilter *>(GetFilter())->GetMinID() > 0);
    }
};

// Each test builds its widgets in init and tears them down in cleanup; test case setup registers
// classes once for the whole run.
class TestInfoNavigators : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedDialogService> FDialogs;
    // Owns the main window; FNavHost and FPageHost are its children, so the raw pointers are valid
    // only between init and cleanup.
    std::unique_ptr<QWidget> FMain;
    QWidget *FNavHost = nullptr;
    QWidget *FPageHost = nullptr;
    // Built over FPageHost; it creates the pages there and logs each request in Calls.
    std::unique_ptr<TTestPageHost> FListener;
    // Created once in initTestCase and kept for the whole run, then released in cleanupTestCase.
    std::unique_ptr<TImagesForm> FImages;

    // The contact type ID, read from the TContact class rather than hard-coded.
    static int ContactType()
    {
        return TypeOf(TContact::ClassInfo());
    }
    // Every type has one root folder; the tests use it as the parent of new top-level folders and
    // as the page's fallback folder.
    static int RootOf(int AInfoTypeID)
    {
        return TInfoTypeMgr::GetInstance()->GetRootFolderID(AInfoTypeID);
    }
    static int NewFolder(int AInfoTypeID, int AParentID, const QString &AName)
    {
        // Creates the folder through the data layer, not through the navigator, so the navigator
        // must pick it up on its own.
        return KqTest::NewFolder(AInfoTypeID, AParentID, AName);
    }
    static int NewContact(const QString &AName, int AFolderID)
    {
        // The new contact is filed in exactly the one folder given, saved, and the ID it received
        // is returned.
        auto contact = TContact::Create(MinInt, true);
        contact->SetFullName(AName);
        contact->GetFolders()->Add(AFolderID, QString());
        contact->Save();
        return contact->GetID();
    }
    static int ParentOf(int AFolderID)
    {
        // Reads the stored parent from the file, so it checks what was saved rather than what the
        // tree shows.
        return TFolder::Create(AFolderID, false)->GetParentID();
    }
    static bool FolderExists(int AFolderID)
    {
        // A folder exists when loading its ID does not give back a new object.
        return !TFolder::Create(AFolderID, false)->IsNew();
    }

    // The folder tree as text: "name(child,child)" in tree order.
    static QString TreeText(QTreeWidget *ATree)
    {
        // std::function captured by reference lets the lambda call itself. Example: a root with
        // children A and B, where A holds C, gives "root(A(C),B)".
        const std::function<QString(QTreeWidgetItem *)> text = [&](QTreeWidgetItem *ANode) {
            QStringList children;
            for (int i = 0; i < ANode->childCount(); ++i)
                children << text(ANode->child(i));
            // A leaf prints its bare name; a node with children adds them in brackets.
            return children.isEmpty() ? ANode->text(0)
                                      : ANode->text(0) + QLatin1Char('(') + children.join(QLatin1Char(',')) + ')';
        };
        QStringList top;
        for (int i = 0; i < ATree->topLevelItemCount(); ++i)
            top << text(ATree->topLevelItem(i));
        // Top-level nodes are joined with commas, so a tree with one root gives a single
        // "name(...)" string.
        return top.join(QLatin1Char(','));
    }
    static bool AllExpanded(QTreeWidget *ATree)
    {
        bool expanded = true;
        const std::function<void(QTreeWidgetItem *)> check = [&](QTreeWidgetItem *ANode) {
            // Only nodes with children count; a collapsed leaf does not make the result false.
            if (ANode->childCount() > 0 && !ANode->isExpanded())
                expanded = false;
            for (int i = 0; i < ANode->childCount(); ++i)
                check(ANode->child(i));
        };
        for (int i = 0; i < ATree->topLevelItemCount(); ++i)
            check(ATree->topLevelItem(i));
        return expanded;
    }

    // A click on the node, as the user makes it.
    static void ClickNode(QTreeWidget *ATree, QTreeWidgetItem *ANode, Qt::MouseButton AButton = Qt::LeftButton)
    {
        // Scrolling first gives the node an on-screen rectangle; a node outside the viewport would
        // give an invalid rectangle and fail the check.
        ATree->scrollToItem(ANode);
        const QRect rect = ATree->visualItemRect(ANode);
        QVERIFY(rect.isValid());
        // The click goes to the viewport, so it runs the tree's own mouse handling, including
        // selection changes and the navigator's veto of a page change.
        QTest::mouseClick(ATree->viewport(), AButton, Qt::NoModifier, rect.center());
    }

    // Runs AAction on the modal dialog of class T once it is up.
    template <class T> static void OnModal(std::function<void(T *)> AAction)
    {
        // The dialog's exec blocks the call that opens it, so the action has to be queued before
        // that call. A parentless timer polls the active modal widget every 10 ms.
        auto *timer = new QTimer();
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, AAction] {
            // qobject_cast gives null for a modal widget of another class, so the timer waits
            // until a dialog of class T is the active one.
            if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget()))
            {
                // The timer is stopped and scheduled for deletion before the action, so the action
                // runs once even if it spins the event loop.
                timer->stop();
                timer->deleteLater();
                // Runs inside the dialog's event loop; a click on OK or Cancel ends exec and hands
                // control back to the test line that opened it.
                AAction(dialog);
            }
        });
        timer->start();
    }

    // With AWithListener false the navigator has no page host, which the first test uses to check
    // that ShowSelectedPage is refused.
    TInfoNavigatorFrame *NewNavigator(int AInfoTypeID, bool AWithListener = true)
    {
        auto *navigator = new TInfoNavigatorFrame(FNavHost);
        FNavHost->layout()->addWidget(navigator);
        if (AWithListener)
            navigator->SetListener(FListener.get());
        // Setting the type fills both trees but creates no page: the next test expects Calls to be
        // empty until ShowSelectedPage.
        navigator->SetInfoTypeID(AInfoTypeID);
        // The page host asks FilterInfo for the filter condition, so it must point at the
        // navigator that drives it.
        FListener->FilterInfo = navigator;
        navigator->show();
        return navigator;
    }

    void Grab(const QString &AFileName)
    {
        // Processes pending layout and paint events so the image shows the current state.
        QCoreApplication::processEvents();
        QVERIFY(FMain->grab().save(AFileName));
    }

private slots:
    void initTestCase()
    {
        // The app folder has to be set first: the demo file and other program files are found
        // relative to it.
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        RegisterFoundationUnits();
        RegisterModelUnits();
        FImages = std::make_unique<TImagesForm>();
        RegisterInfoViewDataSetUnit();
        RegisterViewSettingUnit();
        RegisterInfoViewBaseFrmUnit();
        // Registering the page classes lets the navigator create a page for each of the three
        // types used in these tests.
        TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TTestContactViewForm>());
        TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TTestPasswordViewForm>());
        TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TTestFTPAccountViewForm>());
        // Only TFTPAccount gets a filter frame; contacts and passwords therefore show no filter
        // panel.
        TInfoViewFilterFrame::RegisterFilterFrameClass(QStringLiteral("TFTPAccount"),
                                                       TInfoViewFilterFrameClass::Of<TTestIDFilterFrame>());
    }

    void cleanupTestCase()
    {
        // Undoes the registration so later test runs in the same process start without the frame.
        TInfoViewFilterFrame::UnregisterFilterFrameClass(QStringLiteral("TFTPAccount"));
        FImages.reset();
        TAppInfo::SetAppFolder(QString());
    }

    void init()
    {
        // Installed before the file is opened, so every message box in the test is recorded and
        // answered from the script.
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        // A copy of the demo file: opening writes to it.
        const QString copy = KqTest::NewTempFileName();
        QVERIFY(QFile::copy(KqTest::ProgramFolder() + QStringLiteral("/Demo.qvf"), copy));
        // Makes the copy writable for the owner whatever permissions the source file has.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        TQvDBFileBase::GetInstance()->Open(copy, QString());
        // Every test assumes an open file, so a failed open stops the test here.
        QVERIFY(TQvDBFileBase::GetInstance()->IsOpen());

        FMain = std::make_unique<QWidget>();
        FMain->resize(760, 520);
        auto *layout = new QHBoxLayout(FMain.get());
        layout->setContentsMargins(0, 0, 0, 0);
        FNavHost = new QWidget(FMain.get());
        // The navigator column has a fixed width; the page host takes the rest through its stretch
        // factor of 1.
        FNavHost->setFixedWidth(230);
        FNavHost->setLayout(new QVBoxLayout());
        FNavHost->layout()->setContentsMargins(0, 0, 0, 0);
        FPageHost = new QWidget(FMain.get());
        FPageHost->setLayout(new QVBoxLayout());
        FPageHost->layout()->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(FNavHost);
        layout->addWidget(FPageHost, 1);
        FListener = std::make_unique<TTestPageHost>(FPageHost);
        // Folder dialogs take the main form as parent; the new-folder test checks this.
        TUIUtils::SetMainForm(FMain.get());
        FMain->show();
        // Until the window is exposed, item rectangles and synthetic clicks are not reliable.
        QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    }

    void cleanup()
    {
        // Teardown runs in reverse order of init: the page host goes first while the window still
        // exists, the main form is cleared before the window is destroyed, then the file closes
        // and the dialog service goes last.
        FListener.reset();
        TUIUtils::SetMainForm(nullptr);
        FMain.reset();
        TQvDBFileBase::GetInstance()->Close();
        FDialogs.reset();
    }

    void oneTypeShowsTheAllRecordsNodeAndTheWholeFolderTree()
    {
        // No listener: the navigator only shows its trees and cannot produce a page.
        TInfoNavigatorFrame *navigator = NewNavigator(ContactType(), false);
        const TInfoObjectClass *contact = InfoClassOf(TContact::ClassInfo());

        // The separator caption starts with a space.
        QCOMPARE(navigator->pnlInfoFolderSepBar->GetCaption(), QStringLiteral(" 我的联系人"));
        QCOMPARE(navigator->tvInfos->topLevelItemCount(), 1);
        QTreeWidgetItem *all = navigator->tvInfos->topLevelItem(0);
        QCOMPARE(all->text(0), contact->GetAllItemsCaption());
        QCOMPARE(all->data(0, TFolderUtils::ImageIndexRole).toInt(), contact->GetAllItemsImageIndex());
        QVERIFY(all->isSelected());
        QCOMPARE(navigator->GetLastShownNode(), all);
        // MinInt is the folder ID reported while the all-records node is selected.
        QCOMPARE(navigator->GetSelectedFolderID(), MinInt);

        // Every folder of the type, one root, fully expanded, as a freshly filled tree shows them.
        QTreeWidget expected;
        // A tree filled straight from the file is the reference; the navigator must match it node
        // for node.
        TFolderTreeWidgets::FillFolderTree(ContactType(), &expected, false, false);
        QCOMPARE(TreeText(navigator->tvInfoFolder), TreeText(&expected));
        QCOMPARE(navigator->tvInfoFolder->topLevelItemCount(), 1);
        // NodeData gives the folder ID stored in a node; the one top-level node is the type's root
        // folder.
        QCOMPARE(TFolderTreeWidgets::NodeData(navigator->tvInfoFolder->topLevelItem(0)), RootOf(ContactType()));
        QVERIFY(navigator->tvInfoFolder->topLevelItem(0)->childCount() > 0);
        QVERIFY(AllExpanded(navigator->tvInfoFolder));
        // The all-records node holds the selection, so no folder node is selected.
        QVERIFY(navigator->tvInfoFolder->selectedItems().isEmpty());

        // Contacts have no filter frame; the link is there.
        QVERIFY(navigator->GetFilterFrame() == nullptr);
        QVERIFY(navigator->pnlFilter->isHidden());
        QVERIFY(navigator->pnlFilterSepBar->isHidden());
        QVERIFY(navigator->lblCustomizeView->isVisible());
        QVERIFY(navigator->lblCustomizeView->text().contains(QStringLiteral("自定义当前视图...")));
        QCOMPARE(navigator->GetFilterSettingsText(), QString());
        QCOMPARE(navigator->GetFilterCondition(), QString());

        // Seeded with other values, so the comparisons prove GetShownWorkPage wrote both of them.
        TWorkPageKind kind = wpkToday;
        int typeID = MinInt;
        navigator->GetShownWorkPage(kind, typeID);
        QCOMPARE(kind, wpkInfo);
        QCOMPARE(typeID, ContactType());

        // Without a listener, there is no page to show; an unknown type is refused.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, navigator->ShowSelectedPage());
        // 987654 is not a registered type, so setting it fails an assertion, raised as
        // EAssertionFailed.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, navigator->SetInfoTypeID(987654));
        Grab(QStringLiteral("/tmp/navpanes_contacts.png"));
    }

    void selectingNodesShowsTheListPageInTheRightMode()
    {
        TInfoNavigatorFrame *navigator = NewNavigator(ContactType());
        QVERIFY(FListener->Calls.isEmpty());

        // The panel is activated: a new page, all records.
        navigator->ShowSelectedPage();
        const QString allCaption = InfoClassOf(TContact::ClassInfo())->GetAllItemsCaption();
        // The first request creates the page of the registered class, sets the all-records
        // caption, and activates it.
        QCOMPARE(FListener->Calls, (QStringList{QStringLiteral("Create:TTestContactViewForm"),
                                                QStringLiteral("Caption:") + allCaption, QStringLiteral("Activate")}));
        TInfoViewBaseForm *page = FListener->Page();
        QVERIFY(page != nullptr);
        QVERIFY(page->IsShowingAllInfos());
        // The all-records row count is the baseline for the folder views below.
        const int allRows = page->GetGridView()->model()->rowCount();
        QVERIFY(allRows > 0);

        // A folder reuses the page: the page may be left, then it shows the folder's records.
        QTreeWidgetItem *root = navigator->tvInfoFolder->topLevelItem(0);
        QTreeWidgetItem *folder = root->child(0);
        FListener->Calls.clear();
        ClickNode(navigator->tvInfoFolder, folder);
        // Leaving the current view is asked first and then announced; there is no Create, because
        // the page is kept and only its folder and caption change.
        QCOMPARE(FListener->Calls, (QStringList{QStringLiteral("CanLeave"), QStringLiteral("Leaving"),
                                                QStringLiteral("Caption:") + folder->text(0)}));
        QCOMPARE(FListener->Page(), page);
        QCOMPARE(page->GetFolderID(), TFolderTreeWidgets::NodeData(folder));
        QVERIFY(!page->IsShowingAllInfos());
        // Selecting a folder clears the all-records tree, so the two trees never both hold a
        // selection.
        QVERIFY(navigator->tvInfos->selectedItems().isEmpty());
        QCOMPARE(navigator->GetSelectedFolderID(), TFolderTreeWidgets::NodeData(folder));
        QCOMPARE(navigator->GetLastShownNode(), folder);

        // The root folder shows the root folder's own records, not all of them.
        ClickNode(navigator->tvInfoFolder, root);
        QCOMPARE(page->GetFolderID(), RootOf(ContactType()));
        QVERIFY(!page->IsShowingAllInfos());
        // The root folder lists only its own records, so it shows fewer rows than the all-records
        // view.
        QVERIFY(page->GetGridView()->model()->rowCount() < allRows);

        // Back to every record.
        FListener->Calls.clear();
        ClickNode(navigator->tvInfos, navigator->tvInfos->topLevelItem(0));
        QCOMPARE(FListener->Calls, (QStringList{QStringLiteral("CanLeave"), QStringLiteral("Leaving"),
                                                QStringLiteral("Caption:") + allCaption}));
        QVERIFY(page->IsShowingAllInfos());
        QCOMPARE(page->GetGridView()->model()->rowCount(), allRows);
        QVERIFY(navigator->tvInfoFolder->selectedItems().isEmpty());
        QCOMPARE(navigator->GetSelectedFolderID(), MinInt);

        // A page of this type requested from outside: a new page for the selected node.
        ClickNode(navigator->tvInfoFolder, folder);
        FListener->Calls.clear();
        // Even though a page of this type exists, an outside request makes a new one for the
        // selected folder.
        navigator->ShowWorkPage(wpkInfo, ContactType());
        QCOMPARE(FListener->Calls,
                 (QStringList{QStringLiteral("Create:TTestContactViewForm"),
                              QStringLiteral("Caption:") + folder->text(0), QStringLiteral("Activate")}));
        QCOMPARE(FListener->Page()->GetFolderID(), TFolderTreeWidgets::NodeData(folder));
        // Contacts have no calendar page, so that kind is refused.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, navigator->ShowWorkPage(wpkCalendar, ContactType()));
        Grab(QStringLiteral("/tmp/navpanes_contacts_page.png"));

        // The link customises the page shown.
        bool opened = false;
        // Queued before the link fires, because the customise dialog runs modally inside the
        // link's handler.
        OnModal<TCustomizeInfoViewForm>([&](TCustomizeInfoViewForm *ADialog) {
            opened = true;
            ADialog->btnCancel->click();
        });
        // The signal is emitted directly instead of clicking the link text, which would need the
        // link's position.
        emit navigator->lblCustomizeView->linkActivated(QStringLiteral("customize"));
        QVERIFY(opened);
    }

    void aRightClickSelectsTheFolderAndOpensThePopup()
    {
        TInfoNavigatorFrame *navigator = NewNavigator(ContactType());
        navigator->ShowSelectedPage();
        QMenu menu;
        menu.addAction(QStringLiteral("新建文件夹..."));
        // The navigator keeps the menu pointer it was given; the menu stays owned by the test.
        navigator->SetFolderPopupMenu(&menu);
        QCOMPARE(navigator->GetFolderPopupMenu(), &menu);
        QTreeWidgetItem *folder = navigator->tvInfoFolder->topLevelItem(0)->child(0);
        bool shown = false;
        connect(&menu, &QMenu::aboutToShow, this, [&] {
            shown = true;
            // Checked inside aboutToShow, proving the right-clicked folder was selected before the
            // menu appears.
            QCOMPARE(navigator->GetSelectedFolderID(), TFolderTreeWidgets::NodeData(folder));
        });
        // The popup's own event loop would block the test, so a timer closes the menu after 50 ms.
        QTimer::singleShot(50, &menu, [&] { menu.close(); });
        ClickNode(navigator->tvInfoFolder, folder, Qt::RightButton);
        // The context-menu signal is emitted with a direct connection at the node's centre, as the
        // tree would do on a right click.
        QMetaObject::invokeMethod(navigator->tvInfoFolder, "customContextMenuRequested", Qt::DirectConnection,
                                  Q_ARG(QPoint, navigator->tvInfoFolder->visualItemRect(folder).center()));
        QTRY_VERIFY(shown);
        // The right click also moves the page to that folder.
        QCOMPARE(FListener->Page()->GetFolderID(), TFolderTreeWidgets::NodeData(folder));
    }

    void aRefusedPageChangeBouncesBackAndTellsWhy()
    {
        TInfoNavigatorFrame *navigator = NewNavigator(ContactType());
        navigator->ShowSelectedPage();
        TInfoViewBaseForm *page = FListener->Page();
        FListener->AllowLeave = false;
        FListener->RefusalMessage = QStringLiteral("姓名不能为空。");
        FListener->Calls.clear();

        QTreeWidgetItem *folder = navigator->tvInfoFolder->topLevelItem(0)->child(0);
        ClickNode(navigator->tvInfoFolder, folder);
        // Only CanLeave is asked; after a refusal there is no Leaving and no caption change.
        QCOMPARE(FListener->Calls, QStringList{QStringLiteral("CanLeave")});
        // The message box may be shown after the click returns, so the count is polled.
        QTRY_COMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.at(0).Text, QStringLiteral("姓名不能为空。"));
        // The page stays on all records and the selection jumps back to the all-records node.
        QVERIFY(page->IsShowingAllInfos());
        QVERIFY(navigator->tvInfos->topLevelItem(0)->isSelected());
        QVERIFY(navigator->tvInfoFolder->selectedItems().isEmpty());
        QCOMPARE(navigator->GetRefusalMessage(), QStringLiteral("姓名不能为空。"));

        // A refusal without a message bounces back silently.
        FListener->RefusalMessage.clear();
        ClickNode(navigator->tvInfoFolder, folder);
        // The bounce-back may be deferred, so the selection is polled; the message box count stays
        // at one.
        QTRY_VERIFY(navigator->tvInfoFolder->selectedItems().isEmpty());
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);

        // Once the page agrees, the click goes through.
        FListener->AllowLeave = true;
        ClickNode(navigator->tvInfoFolder, folder);
        QCOMPARE(page->GetFolderID(), TFolderTreeWidgets::NodeData(folder));
    }

    void newRenameAndMoveThroughTheFolderDialogs()
    {
        TInfoNavigatorFrame *navigator = NewNavigator(ContactType());
        navigator->ShowSelectedPage();
        const int root = RootOf(ContactType());
        const int parent = NewFolder(ContactType(), root, QStringLiteral("项目"));
        QTreeWidgetItem *parentNode = TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, parent);
        QVERIFY(parentNode != nullptr);
        ClickNode(navigator->tvInfoFolder, parentNode);
        // A folder is selected, so a new folder can be made under it.
        QVERIFY(navigator->CanNewFolder());

        // New: under the selected folder.
        OnModal<TNewFolderForm>([](TNewFolderForm *ADialog) {
            QCOMPARE(ADialog->parentWidget(), TUIUtils::MainForm());
            // The spaces around the name are trimmed, as the check below shows.
            ADialog->edtName->setText(QStringLiteral("  子项目 "));
            ADialog->btnOK->click();
        });
        navigator->NewFolder();
        // New folders are added as the parent's last child.
        QTreeWidgetItem *child = parentNode->child(parentNode->childCount() - 1);
        QCOMPARE(child->text(0), QStringLiteral("子项目"));
        const int childID = TFolderTreeWidgets::NodeData(child);
        QCOMPARE(ParentOf(childID), parent);
        QVERIFY(parentNode->isExpanded());
        // The selection stays where it was.
        QCOMPARE(navigator->GetSelectedFolderID(), parent);

        // A cancelled dialog changes nothing.
        const QString before = TreeText(navigator->tvInfoFolder);
        // Cancel adds nothing, so the tree text must match the snapshot.
        OnModal<TNewFolderForm>([](TNewFolderForm *ADialog) { ADialog->btnCancel->click(); });
        navigator->NewFolder();
        QCOMPARE(TreeText(navigator->tvInfoFolder), before);

        // Rename the shown folder: node and page caption follow.
        ClickNode(navigator->tvInfoFolder, child);
        QVERIFY(navigator->CanEditFolderProperties());
        OnModal<TEditFolderForm>([](TEditFolderForm *ADialog) {
            ADialog->edtNewName->setText(QStringLiteral("改名项目"));
            ADialog->btnOK->click();
        });
        navigator->EditFolderProperties();
        QCOMPARE(child->text(0), QStringLiteral("改名项目"));
        // Renaming the shown folder also updates the page caption through the listener.
        QCOMPARE(FListener->Caption, QStringLiteral("改名项目"));
        QCOMPARE(TFolder::Create(childID, false)->GetName(), QStringLiteral("改名项目"));

        // The root folder may be renamed, not deleted or moved.
        QTreeWidgetItem *rootNode = navigator->tvInfoFolder->topLevelItem(0);
        ClickNode(navigator->tvInfoFolder, rootNode);
        QVERIFY(navigator->CanEditFolderProperties());
        QVERIFY(!navigator->CanDeleteFolder());
        QVERIFY(!navigator->CanMoveFolderTo());
        QVERIFY(!navigator->CanMoveFolderUp());
        QVERIFY(!navigator->CanMoveFolderDown());

        // Move to: the folder itself and its sub-folders are refused inside the dialog.
        ClickNode(navigator->tvInfoFolder, parentNode);
        QVERIFY(navigator->CanMoveFolderTo());
        const int other = NewFolder(ContactType(), root, QStringLiteral("归档"));
        QStringList refusals;
        OnModal<TSelectFolderForm>([&](TSelectFolderForm *ADialog) {
            QCOMPARE(ADialog->windowTitle(), QStringLiteral("移动文件夹"));
            QCOMPARE(ADialog->lblPrompt->text(), QStringLiteral("将文件夹移动到新的父文件夹下:"));
            // The dialog opens on the folder's current parent, which is the root here.
            QCOMPARE(ADialog->GetSelectedFolderID(), root);
            // OK on the folder itself, then on its own child: each is refused with a message box,
            // and the dialog stays open.
            ADialog->tvFolders->setCurrentItem(TFolderTreeWidgets::FindNode(ADialog->tvFolders, parent));
            ADialog->btnOK->click();
            ADialog->tvFolders->setCurrentItem(TFolderTreeWidgets::FindNode(ADialog->tvFolders, childID));
            ADialog->btnOK->click();
            // The messages are read inside the dialog, before the final OK closes it.
            for (const TMessageBoxRequest &request : FDialogs->MessageBoxes)
                refusals << request.Text;
            QVERIFY(ADialog->isVisible());
            ADialog->tvFolders->setCurrentItem(TFolderTreeWidgets::FindNode(ADialog->tvFolders, other));
            // A valid target at last; OK closes the dialog and the move goes ahead.
            ADialog->btnOK->click();
        });
        navigator->MoveFolderTo();
        QCOMPARE(refusals, (QStringList{QStringLiteral("不能将文件夹移动到该文件夹的自身下。"),
                                        QStringLiteral("不能将文件夹移动到该文件夹的子文件夹下。")}));
        QCOMPARE(ParentOf(parent), other);
        QTreeWidgetItem *otherNode = TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, other);
        QCOMPARE(parentNode->parent(), otherNode);
        // The moved folder is added as the new parent's last child, with its subtree and its
        // expanded state kept.
        QCOMPARE(otherNode->child(otherNode->childCount() - 1), parentNode);
        QCOMPARE(parentNode->child(0), child);
        QVERIFY(parentNode->isExpanded());
        QCOMPARE(navigator->GetSelectedFolderID(), parent);

        // To the parent it already has: nothing changes, nothing is said.
        FDialogs->MessageBoxes.clear();
        // OK on the preselected folder, which is the current parent, changes nothing and shows no
        // message.
        OnModal<TSelectFolderForm>([](TSelectFolderForm *ADialog) { ADialog->btnOK->click(); });
        navigator->MoveFolderTo();
        QCOMPARE(ParentOf(parent), other);
        QVERIFY(FDialogs->MessageBoxes.isEmpty());

        // A name already used below the target: refused with the message.
        NewFolder(ContactType(), root, QStringLiteral("项目"));
        OnModal<TSelectFolderForm>([&](TSelectFolderForm *ADialog) {
            ADialog->tvFolders->setCurrentItem(TFolderTreeWidgets::FindNode(ADialog->tvFolders, root));
            ADialog->btnOK->click();
        });
        navigator->MoveFolderTo();
        QCOMPARE(ParentOf(parent), other);
        // The list was cleared before the earlier move, so this clash is the only box.
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.at(0).Text,
                 QStringLiteral("文件夹不能移动到目标位置，因为该父文件夹下已存在同名子文件夹。"));

        // What the navigator shows is what a fresh tree reads from the file.
        QTreeWidget fresh;
        TFolderTreeWidgets::FillFolderTree(ContactType(), &fresh, false, false);
        QCOMPARE(TreeText(navigator->tvInfoFolder), TreeText(&fresh));
    }

    void moveUpAndDownExchangeThePlaces()
    {
        TInfoNavigatorFrame *navigator = NewNavigator(ContactType());
        navigator->ShowSelectedPage();
        const int root = RootOf(ContactType());
        const int holder = NewFolder(ContactType(), root, QStringLiteral("排序"));
        const int a = NewFolder(ContactType(), holder, QStringLiteral("甲"));
        const int b = NewFolder(ContactType(), holder, QStringLiteral("乙"));
        const int c = NewFolder(ContactType(), holder, QStringLiteral("丙"));
        QTreeWidgetItem *holderNode = TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, holder);
        // Children keep the order they were made in: a, b, c.
        QCOMPARE(TreeText(navigator->tvInfoFolder).contains(QStringLiteral("排序(甲,乙,丙)")), true);

        ClickNode(navigator->tvInfoFolder, TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, a));
        // The first child cannot move up, and the last cannot move down.
        QVERIFY(!navigator->CanMoveFolderUp());
        QVERIFY(navigator->CanMoveFolderDown());
        ClickNode(navigator->tvInfoFolder, TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, c));
        QVERIFY(navigator->CanMoveFolderUp());
        QVERIFY(!navigator->CanMoveFolderDown());

        // Each move swaps the folder with its neighbour: a,b,c becomes a,c,b, then c,a,b after the
        // second Up, then a,c,b after the Down.
        navigator->MoveFolderUp();
        QCOMPARE(holderNode->child(1)->text(0), QStringLiteral("丙"));
        QCOMPARE(holderNode->child(2)->text(0), QStringLiteral("乙"));
        QCOMPARE(navigator->GetSelectedFolderID(), c);
        navigator->MoveFolderUp();
        QCOMPARE(holderNode->child(0)->text(0), QStringLiteral("丙"));
        QVERIFY(!navigator->CanMoveFolderUp());
        navigator->MoveFolderDown();
        QCOMPARE(holderNode->child(1)->text(0), QStringLiteral("丙"));
        QCOMPARE(navigator->GetSelectedFolderID(), c);
        // The selection and the shown page both follow the moved folder.
        QCOMPARE(FListener->Page()->GetFolderID(), c);

        // The order is stored: a new navigator reads the same.
        QTreeWidget fresh;
        TFolderTreeWidgets::FillFolderTree(ContactType(), &fresh, false, false);
        QCOMPARE(TreeText(navigator->tvInfoFolder), TreeText(&fresh));
        // A tree read from the file keeps the final order a,c,b, so the order is saved, not just
        // shown.
        QVERIFY(TreeText(&fresh).contains(QStringLiteral("排序(甲,丙,乙)")));
        // b is only there as the middle neighbour, so it is never read.
        Q_UNUSED(b);
    }

    void deletingFoldersAndTheShownOneMovesThePage()
    {
        TInfoNavigatorFrame *navigator = NewNavigator(ContactType());
        navigator->ShowSelectedPage();
        const int root = RootOf(ContactType());
        const int parent = NewFolder(ContactType(), root, QStringLiteral("待删"));
        const int child = NewFolder(ContactType(), parent, QStringLiteral("空的"));

        // A folder with sub-folders is not deleted.
        ClickNode(navigator->tvInfoFolder, TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, parent));
        QVERIFY(navigator->CanDeleteFolder());
        // A folder with subfolders is refused with one message box and no question.
        navigator->DeleteFolder();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.at(0).Text, QStringLiteral("文件夹“待删”包含子文件夹，不能被删除。"));
        QVERIFY(FolderExists(parent));

        // An empty folder: one question; No keeps it, Yes deletes it. It was shown: the page goes
        // to the folder above.
        ClickNode(navigator->tvInfoFolder, TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, child));
        QCOMPARE(FListener->Page()->GetFolderID(), child);
        FDialogs->MessageBoxes.clear();
        // The scripted answer is used by the next question box.
        FDialogs->AnswerMessageBox(QMessageBox::No);
        navigator->DeleteFolder();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.at(0).Text, QStringLiteral("确实要删除“空的”吗？"));
        QVERIFY(FolderExists(child));
        QVERIFY(TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, child) != nullptr);

        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        navigator->DeleteFolder();
        QVERIFY(!FolderExists(child));
        QVERIFY(TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, child) == nullptr);
        QCOMPARE(navigator->GetSelectedFolderID(), parent);
        // The page moves to the parent, possibly later, so the folder ID is polled.
        QTRY_COMPARE(FListener->Page()->GetFolderID(), parent);
        QCOMPARE(FListener->Caption, QStringLiteral("待删"));
        QCOMPARE(navigator->GetLastShownNode(), TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, parent));

        // A folder with records: the dialog moves them to the folder chosen there.
        const int full = NewFolder(ContactType(), root, QStringLiteral("有记录"));
        // One contact in the folder makes the delete go through the query dialog instead of a
        // plain question.
        const int contactID = NewContact(QStringLiteral("王小明"), full);
        ClickNode(navigator->tvInfoFolder, TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, full));
        QCOMPARE(FListener->Page()->GetGridView()->model()->rowCount(), 1);
        OnModal<TQueryDeleteFolderForm>([&](TQueryDeleteFolderForm *ADialog) {
            // Moving the records elsewhere is preselected; the test picks the destination folder
            // and confirms.
            QVERIFY(ADialog->rbMoveToOtherFolder->isChecked());
            ADialog->tvFolderList->setCurrentItem(TFolderTreeWidgets::FindNode(ADialog->tvFolderList, parent));
            ADialog->btnOK->click();
        });
        navigator->DeleteFolder();
        QVERIFY(!FolderExists(full));
        QVERIFY(TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, full) == nullptr);
        // A top-level folder below the root: the page goes to the root folder.
        QTRY_COMPARE(FListener->Page()->GetFolderID(), root);
        auto contact = TContact::Create(contactID, false);
        // The contact ends up in exactly one folder, the chosen one.
        QCOMPARE(contact->GetFolders()->GetCount(), 1);
        QVERIFY(contact->GetFolders()->ContainsID(parent));
        Grab(QStringLiteral("/tmp/navpanes_after_delete.png"));
    }

    void foldersChangedElsewhereShowAtOnce()
    {
        TInfoNavigatorFrame *navigator = NewNavigator(ContactType());
        navigator->ShowSelectedPage();
        const int root = RootOf(ContactType());

        // Made through the data layer, not the navigator; the node still appears as the root's
        // last child, with an icon.
        const int made = NewFolder(ContactType(), root, QStringLiteral("外部新建"));
        QTreeWidgetItem *node = TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, made);
        QVERIFY(node != nullptr);
        QCOMPARE(node->parent(), navigator->tvInfoFolder->topLevelItem(0));
        QCOMPARE(node->parent()->indexOfChild(node), node->parent()->childCount() - 1);
        QVERIFY(!node->icon(0).isNull());
        // A folder of another type is not this navigator's.
        const int passwordFolder =
            NewFolder(TypeOf(TPassword::ClassInfo()), RootOf(TypeOf(TPassword::ClassInfo())), QStringLiteral("别类"));
        // A password folder never appears in the contact navigator.
        QVERIFY(TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, passwordFolder) == nullptr);

        ClickNode(navigator->tvInfoFolder, node);
        FListener->Calls.clear();
        // Saved through the data layer while the folder is shown.
        auto folder = TFolder::Create(made, true);
        folder->SetName(QStringLiteral("外部改名"));
        folder->Save();
        QCOMPARE(node->text(0), QStringLiteral("外部改名"));
        // A rename elsewhere only updates the caption: the page is neither left nor recreated.
        QCOMPARE(FListener->Calls, QStringList{QStringLiteral("Caption:外部改名")});

        const int newParent = NewFolder(ContactType(), root, QStringLiteral("新上级"));
        folder = TFolder::Create(made, true);
        folder->SetParentID(newParent);
        folder->Save();
        // A new parent moves the node in the tree, and the node keeps its selection.
        QCOMPARE(node->parent(), TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, newParent));
        QVERIFY(node->isSelected());
        QCOMPARE(navigator->GetSelectedFolderID(), made);

        // The shown folder deleted elsewhere: the page shows the folder above.
        folder = TFolder::Create(made, true);
        // The shown folder is deleted from outside the navigator; both the selection and the page
        // fall back to its parent.
        folder->Delete();
        QVERIFY(TFolderTreeWidgets::FindNode(navigator->tvInfoFolder, made) == nullptr);
        QCOMPARE(navigator->GetSelectedFolderID(), newParent);
        QTRY_COMPARE(FListener->Page()->GetFolderID(), newParent);
        QCOMPARE(FListener->Caption, QStringLiteral("新上级"));

        QTreeWidget fresh;
        TFolderTreeWidgets::FillFolderTree(ContactType(), &fresh, false, false);
        // After all the outside changes, the tree still matches a fresh read of the file.
        QCOMPARE(TreeText(navigator->tvInfoFolder), TreeText(&fresh));
    }

    void severalTypesShareOneNavigator()
    {
        auto *multi = new TMultiTypesInfoNavigatorFrame(FNavHost);
        FNavHost->layout()->addWidget(multi);
        const QList<const TDomainClass *> classes = TInfoTypeMgr::GetInstance()->GetInfoClassesByNames(
            {QStringLiteral("TPassword"), QStringLiteral("TSoftRegCode"), QStringLiteral("TEmailAccount"),
             QStringLiteral("TFTPAccount")});
        // An empty type list fails an assertion.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, multi->SetInfoClasses({}));
        // The factory sets the classes before the listener: no page yet.
        multi->SetInfoClasses(classes);
        multi->show();
        // One node per class, in the order given, each captioned with its type caption.
        QCOMPARE(multi->tvInfoTypes->topLevelItemCount(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(multi->tvInfoTypes->topLevelItem(i)->text(0), InfoClassOf(classes.at(i))->GetInfoTypeCaption());
        QVERIFY(multi->tvInfoTypes->topLevelItem(0)->isSelected());
        const int passwordType = TypeOf(TPassword::ClassInfo());
        const int ftpType = TypeOf(TFTPAccount::ClassInfo());
        QCOMPARE(multi->GetInfoTypeID(), passwordType);
        QCOMPARE(multi->GetInfoNavigator()->GetInfoTypeID(), passwordType);
        // No listener yet, so selecting the first type created no page.
        QVERIFY(FListener->Calls.isEmpty());
        // The list is as high as its nodes.
        QTreeWidget *types = multi->tvInfoTypes;
        // Node height is the distance between the tops of the first two rows.
        const int nodeHeight =
            types->visualItemRect(types->topLevelItem(1)).top() - types->visualItemRect(types->topLevelItem(0)).top();
        // The panel fits four rows plus padding: for example, with rows 20 high, the first row top
        // at 1 and the tree at y 2, the height is 80 + 2 + 4 + 8 = 94.
        QCOMPARE(multi->pnlInfoTypes->height(),
                 nodeHeight * 4 + 2 * types->visualItemRect(types->topLevelItem(0)).top() + 2 * types->y() + 8);
        QVERIFY(multi->GetInfoNavigator()->pnlFilter->isHidden());

        multi->SetListener(FListener.get());
        FListener->FilterInfo = multi;
        QCOMPARE(multi->GetListener(), FListener.get());
        multi->ShowSelectedPage();
        QCOMPARE(FListener->Calls.first(), QStringLiteral("Create:TTestPasswordViewForm"));
        QVERIFY(FListener->Page()->IsShowingAllInfos());

        // FTP accounts: folder tree and filter of that type, and its all-records page.
        const int ftpFolder = NewFolder(ftpType, RootOf(ftpType), QStringLiteral("服务器"));
        FListener->Calls.clear();
        ClickNode(multi->tvInfoTypes, multi->tvInfoTypes->topLevelItem(3));
        // Changing type asks and announces leaving, then creates a page of the new type's class
        // showing all its records.
        QCOMPARE(FListener->Calls,
                 (QStringList{QStringLiteral("CanLeave"), QStringLiteral("Leaving"),
                              QStringLiteral("Create:TTestFTPAccountViewForm"),
                              QStringLiteral("Caption:") + InfoClassOf(TFTPAccount::ClassInfo())->GetAllItemsCaption(),
                              QStringLiteral("Activate")}));
        TInfoNavigatorFrame *inner = multi->GetInfoNavigator();
        QCOMPARE(inner->GetInfoTypeID(), ftpType);
        // The inner navigator switches its folder tree, caption and filter to the new type.
        QCOMPARE(inner->pnlInfoFolderSepBar->GetCaption(),
                 QStringLiteral(" ") + InfoClassOf(TFTPAccount::ClassInfo())->GetMyItemsCaption());
        QCOMPARE(TFolderTreeWidgets::NodeData(inner->tvInfoFolder->topLevelItem(0)), RootOf(ftpType));
        QVERIFY(TFolderTreeWidgets::FindNode(inner->tvInfoFolder, ftpFolder) != nullptr);
        QVERIFY(inner->GetFilterFrame() != nullptr);
        QVERIFY(!inner->pnlFilter->isHidden());
        QCOMPARE(inner->pnlFilter->height(), 30 + 2 * inner->pnlFilter->frameWidth());
        TInfoViewBaseForm *page = FListener->Page();
        QCOMPARE(page->GetInfoTypeID(), ftpType);
        QVERIFY(page->IsShowingAllInfos());
        TWorkPageKind kind = wpkToday;
        int shownType = MinInt;
        multi->GetShownWorkPage(kind, shownType);
        QCOMPARE(kind, wpkInfo);
        QCOMPARE(shownType, ftpType);

        // The filter frame's changes reach the page's list; its settings go through the navigator.
        const int rows = page->GetGridView()->model()->rowCount();
        QVERIFY(rows > 0);
        // Set before ticking, so the condition carries this exact number.
        TTestIDFilterFrame::Threshold = 2147483000;
        static_cast<TTestIDFilterFrame *>(inner->GetFilterFrame())->chkFilter->setChecked(true);
        // The frame's change reaches the page's data set filter, and the same condition is
        // returned through the navigator.
        QCOMPARE(page->GetDataSet()->GetFilter(), QStringLiteral("C_ID > 2147483000"));
        QCOMPARE(multi->GetFilterCondition(), QStringLiteral("C_ID > 2147483000"));
        // The settings text holds the filter's properties as attributes.
        QVERIFY(multi->GetFilterSettingsText().contains(QStringLiteral("MinID=\"2147483000\"")));
        // Loading MinID="0" empties the condition and unticks the box through
        // UpdateControlsFromFilter.
        multi->SetFilterSettingsText(QStringLiteral("<TTestIDFilter MinID=\"0\"/>"));
        QCOMPARE(multi->GetFilterCondition(), QString());
        QVERIFY(!static_cast<TTestIDFilterFrame *>(inner->GetFilterFrame())->chkFilter->isChecked());
        // A damaged stored setting changes nothing and never reaches the condition.
        multi->SetFilterSettingsText(QStringLiteral("<TTestIDFilter MinID=\"1; DROP TABLE T_Folder\"/>"));
        QCOMPARE(multi->GetFilterCondition(), QString());
        multi->SetFilterSettingsText(QStringLiteral("<TTestIDFilter MinID="));
        QCOMPARE(multi->GetFilterCondition(), QString());
        Grab(QStringLiteral("/tmp/navpanes_passwords_ftp.png"));

        // Folder commands act on the inner navigator.
        ClickNode(inner->tvInfoFolder, TFolderTreeWidgets::FindNode(inner->tvInfoFolder, ftpFolder));
        QCOMPARE(multi->GetSelectedFolderID(), ftpFolder);
        // Folder commands on the wrapper act on the inner navigator's selected folder.
        QVERIFY(multi->CanDeleteFolder());
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        multi->DeleteFolder();
        QVERIFY(!FolderExists(ftpFolder));
        // The deleted folder sat directly under the root, so the page falls back to the root.
        QTRY_COMPARE(FListener->Page()->GetFolderID(), RootOf(ftpType));

        // A page of a type asked for from outside selects its node; a type without a node is ignored.
        FListener->Calls.clear();
        // Requesting another listed type selects its node and shows its page; passwords have no
        // filter frame, so the panel hides.
        multi->ShowWorkPage(wpkInfo, passwordType);
        QVERIFY(multi->tvInfoTypes->topLevelItem(0)->isSelected());
        QCOMPARE(FListener->Page()->GetInfoTypeID(), passwordType);
        QVERIFY(inner->GetFilterFrame() == nullptr);
        QVERIFY(inner->pnlFilter->isHidden());
        // Asked again for the type it shows: a fresh page anyway.
        FListener->Calls.clear();
        // Asking again for the type already shown still creates a fresh page.
        multi->ShowWorkPage(wpkRecycleBin, passwordType);
        QVERIFY(FListener->Calls.contains(QStringLiteral("Create:TTestPasswordViewForm")));
        FListener->Calls.clear();
        // Contacts are not in this navigator's list, so the request makes no calls.
        multi->ShowWorkPage(wpkInfo, ContactType());
        QVERIFY(FListener->Calls.isEmpty());

        // A refused type change bounces back to the type shown.
        FListener->AllowLeave = false;
        FListener->RefusalMessage = QStringLiteral("请先保存。");
        ClickNode(multi->tvInfoTypes, multi->tvInfoTypes->topLevelItem(3));
        // The refused click on the FTP node bounces back to the password node, and the message is
        // shown.
        QTRY_VERIFY(multi->tvInfoTypes->topLevelItem(0)->isSelected());
        QCOMPARE(multi->GetInfoTypeID(), passwordType);
        QTRY_COMPARE(FDialogs->MessageBoxes.last().Text, QStringLiteral("请先保存。"));
        Grab(QStringLiteral("/tmp/navpanes_passwords.png"));
    }
};

KQ_TEST_MAIN(TestInfoNavigators)
#include "tst_InfoNavigators.moc"
