/*
 * Drives the folder, category and contact-link dialogs of the shell offscreen, each test against a
 * fresh data file. The helpers in the anonymous namespace build folders, categories, notes and
 * contacts through the domain objects, then read the results back with raw SQL over the record and
 * link tables. TDialogDriver polls for the active modal widget and runs queued steps on each
 * dialog in turn, inside that dialog's own modal loop. TScriptedDialogService, held in FDialogs,
 * records every message box and supplies queued answers. init opens a new file and installs a new
 * service before each test and cleanup tears both down, so no rows or recorded messages carry over
 * between tests.
 */
#include "shell/folders/CategoryManagerFrm.h"
#include "model/contacts/Contact.h"
#include "platform/system/DialogService.h"
#include "shell/folders/EditCategoryFrm.h"
#include "shell/folders/EditFolderFrm.h"
#include "shell/editwindow/EditInfoContactsCategoriesFram.h"
#include "model/records/Folder.h"
#include "model/records/FolderUtils.h"
#include "platform/widgets/GridView.h"
#include "model/records/InfoTypeMgr.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "KqTest.h"
#include "model/datafile/ModelRegistration.h"
#include "shell/folders/NewFolderFrm.h"
#include "model/records/Note.h"
#include "shell/folders/QueryDeleteFolderFrm.h"
#include "model/datafile/QvDBFileBase.h"
#include "shell/folders/SelectCategoriesFrm.h"
#include "shell/editwindow/SelectContactsFrm.h"
#include "shell/folders/SelectFolderFrm.h"
#include "shell/folders/SelectFoldersFrm.h"
#include "shell/widgets/FolderTreeWidgets.h"
#include "foundation/ui/kqCheckTree.h"
#include "foundation/ui/kqDataEditorBaseFrm.h"
#include "foundation/domain/kqDomainDataSet.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/domain/kqDomainObjectList.h"
#include "foundation/ui/kqTreeView.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <deque>
#include <functional>
#include <memory>

// The links frame, the contact picker and the folder and category dialogs, offscreen on real data
// files. Modal dialogs are driven from inside their own modal loop; message boxes are answered by
// the scripted dialog service.
namespace
{
// The info-type ID that every note-side helper and test passes for notes. The contact tests
// instead read their type from TContact's class info.
const int NoteType = 4;

// Only usable between init and cleanup, because init is what creates and opens the data file.
TkqConnectionBase *Connection()
{
    return GetDataFileConnection();
}

// Returns the first field of the first row as an integer. Every caller passes an aggregate (COUNT
// or MAX), which always yields exactly one row.
int Count(const QString &ASQL)
{
    return Connection()->OpenQuery(ASQL, 0)->GetDataSet()->Fields(0)->AsInteger();
}

// Reads the name through the domain class's ID lookup rather than through SQL. NewNote and
// NewContact use it to label a folder link with its current name.
QString FolderName(int AID)
{
    return TDomainObject::GetNameOfID(TFolder::ClassInfo(), AID);
}

// A folder whose info type cannot be found is reported as MinInt. Only a folder that resolves is
// loaded, and only to read its parent ID.
int FolderParent(int AID)
{
    return TFolderMapper::GetInfoTypeIDOfFolder(AID) == MinInt ? MinInt : TFolder::Create(AID, false)->GetParentID();
}

// Exactly one row with this ID means the folder exists. The tests use it both before and after a
// delete.
bool FolderExists(int AID)
{
    return Count(QStringLiteral("SELECT COUNT(*) FROM T_Folder WHERE C_ID = %1").arg(AID)) == 1;
}

// The parent of every top-level note folder. It is also the proposed parent when a new folder is
// given MinInt, and it cannot itself be deleted (see
// deletingAFolderWithSubFoldersOrTheRootIsRefused).
int NoteRoot()
{
    return TInfoTypeMgr::GetInstance()->GetRootFolderID(NoteType);
}

using KqTest::NewFolder;

// MinInt with true makes a new, unsaved category. Its ID is read only after Save, because the
// tests compare it against rows in the file. NewNote and NewContact follow the same pattern.
int NewCategory(int AInfoTypeID, const QString &AName)
{
    auto category = TCategory::Create(MinInt, true);
    category->SetInfoTypeID(AInfoTypeID);
    category->SetName(AName);
    category->Save();
    return category->GetID();
}

int NewNote(const QString &ATitle, const QList<int> &AFolderIDs)
{
    auto note = TNote::Create(MinInt, true);
    note->SetTitle(ATitle);
    // Each folder is linked under its current name. An empty list leaves the note in no folder,
    // which copyToFolderNeedsAChosenFolder relies on.
    for (int folderID : AFolderIDs)
        note->GetFolders()->Add(folderID, FolderName(folderID));
    note->Save();
    return note->GetID();
}

int NewContact(const QString &ATitle, const QString &ACompany, int AFolderID)
{
    auto contact = TContact::Create(MinInt, true);
    contact->SetFullName(ATitle);
    contact->SetTitle(ATitle);
    contact->SetCompany(ACompany);
    // Every contact gets the same work position; only name, company and folder differ between
    // them.
    contact->SetWorkPosition(QStringLiteral("经理"));
    contact->GetFolders()->Add(AFolderID, FolderName(AFolderID));
    contact->Save();
    return contact->GetID();
}

// Returns the linked IDs of one record from a link table, sorted ascending. Comparisons therefore
// do not depend on the order in which links were added: a note linked to other and then target
// reads back as {other, target} because other was created first.
QList<int> LinkedIDs(const QString &ATable, const QString &AColumn, int AInfoID)
{
    QList<int> ids;
    IDataSetSourcePtr rows = Connection()->OpenQuery(
        QStringLiteral("SELECT %2 FROM %1 WHERE C_InfoID = %3 ORDER BY %2").arg(ATable, AColumn).arg(AInfoID), 0);
    for (TDataSet *dataSet = rows->GetDataSet(); !dataSet->Eof(); dataSet->Next())
        ids << dataSet->Fields(0)->AsInteger();
    return ids;
}

// Gives the folder IDs the note is linked to in the file, which can differ from its unsaved
// in-memory list.
QList<int> FoldersOfInfo(int AInfoID)
{
    return LinkedIDs(QStringLiteral("T_InfoFolder"), QStringLiteral("C_FolderID"), AInfoID);
}

// A deleted note stays as a row with a nonzero C_DeletedFlag, so "deleted" here means moved to the
// recycle bin. A note with no row at all also yields false.
bool IsDeleted(int ANoteID)
{
    return Count(QStringLiteral("SELECT COUNT(*) FROM T_Note WHERE C_ID = %1 AND C_DeletedFlag <> 0").arg(ANoteID)) ==
           1;
}

// Walks the whole tree depth first and returns the first node whose column-0 text matches. With
// two nodes of the same name, the first one met wins; that is why
// moveFolderRefusesItselfAndItsDescendants finds its duplicated folder name by ID through FindNode
// instead.
QTreeWidgetItem *NodeNamed(QTreeWidget *ATree, const QString &AText)
{
    for (QTreeWidgetItemIterator it(ATree); *it != nullptr; ++it)
        if ((*it)->text(0) == AText)
            return *it;
    return nullptr;
}

// A failing QVERIFY only returns from this helper. The failure is recorded, but the calling step
// carries on with whatever node was current before.
void SelectNode(QTreeWidget *ATree, const QString &AText)
{
    QTreeWidgetItem *node = NodeNamed(ATree, AText);
    QVERIFY2(node != nullptr, qPrintable(AText));
    ATree->setCurrentItem(node);
}

// Resizing to the current size and then processing events lets pending layout and paint events run
// first, so the picture shows the form as the checks left it. The PNG goes into the directory that
// initTestCase creates, and a failed save fails the test.
void Grab(QWidget *AForm, const QString &AName)
{
    AForm->resize(AForm->size());
    QCoreApplication::processEvents();
    QVERIFY(AForm->grab().save(QStringLiteral("/tmp/links/%1.png").arg(AName)));
}

// The titles shown by a grid, in row order.
QStringList GridTitles(TGridView *AGrid)
{
    // Reads the model, not the view, so rows outside the visible area still count. The title
    // column is found by its field name, C_Title.
    QStringList titles;
    TDataSetModel *model = AGrid->DataModel();
    const int column = model->ColumnOfField(QStringLiteral("C_Title"));
    for (int row = 0; row < model->rowCount(); ++row)
        titles << model->data(model->index(row, column)).toString();
    return titles;
}

// Clears the selection first, so exactly the listed titles end up selected. Each title is matched
// to its first row in GridTitles order, and the whole row is selected. A title not found in the
// grid fails the check and ends the helper early.
void SelectGridRows(TGridView *AGrid, const QStringList &ATitles)
{
    AGrid->clearSelection();
    const QStringList titles = GridTitles(AGrid);
    for (const QString &title : ATitles)
    {
        const int row = titles.indexOf(title);
        QVERIFY2(row >= 0, qPrintable(title));
        AGrid->selectionModel()->select(AGrid->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Counts the change notifications of categories while it lives.
class TChangeCounter : public IDomainChangeObserver
{
public:
    // Registers for TCategory change notifications on construction and unregisters in the
    // destructor. It must therefore be a local that lives exactly as long as the span being
    // counted; categoryManagerOKWithoutChangesWritesNothing creates it only after its setup
    // categories are saved.
    TChangeCounter()
    {
        TDomainNotificationMgr::GetInstance()->RegisterChangedObserver(this, TCategory::ClassInfo(), true);
    }
    ~TChangeCounter() override
    {
        TDomainNotificationMgr::GetInstance()->RegisterChangedObserver(this, TCategory::ClassInfo(), false);
    }
    // Inserts and deletes are ignored: only ObjectChanged counts.
    void ObjectInserted(TDomainObject *) override
    {
    }
    void ObjectChanged(TDomainObject *) override
    {
        ++Changes;
    }
    void ObjectDeleted(TDomainObject *) override
    {
    }
    // Starts at zero. A test reads it after the dialog closes to prove that OK wrote nothing.
    int Changes = 0;
};

// Counts every notification of one class.
class TNotificationCounter : public IDomainChangeObserver
{
public:
    // Registers for inserts, changes and deletes of the given class. A test creating it after its
    // setup records means those records' own inserts are not counted.
    explicit TNotificationCounter(const TDomainClass *AClass) : FClass(AClass)
    {
        Register(true);
    }
    ~TNotificationCounter() override
    {
        Register(false);
    }
    void ObjectInserted(TDomainObject *) override
    {
        ++FCount;
    }
    void ObjectChanged(TDomainObject *) override
    {
        ++FCount;
    }
    void ObjectDeleted(TDomainObject *) override
    {
        ++FCount;
    }
    // The sum of inserts, changes and deletes seen since construction.
    // aFailedFolderDeleteLeavesEverythingAsItWas expects zero after a rolled-back delete.
    int Total() const
    {
        return FCount;
    }

private:
    // The same flag both registers and unregisters, so the constructor and destructor stay
    // symmetric across all three notification kinds.
    void Register(bool ARegister)
    {
        TDomainNotificationMgr *notifications = TDomainNotificationMgr::GetInstance();
        notifications->RegisterInsertedObserver(this, FClass, ARegister);
        notifications->RegisterChangedObserver(this, FClass, ARegister);
        notifications->RegisterDeletedObserver(this, FClass, ARegister);
    }
    const TDomainClass *FClass;
    int FCount = 0;
};

// Answers the modal dialogs of a test in order: each step runs on the next dialog that comes up,
// inside that dialog's modal loop. A dialog still open after its step is cancelled, so that a
// failed check never hangs the run (LeftOpen); a dialog without a step is cancelled too (Stray).
class TDialogDriver : public QObject
{
public:
    // Polling starts as soon as the driver exists. Steps queued afterwards are still matched,
    // because each poll reads the queue at the moment a new modal widget appears.
    TDialogDriver()
    {
        Schedule();
    }

    // Queues a step for the next modal dialog whose objectName equals AName. Steps may also be
    // queued from inside a running step: selectCategoriesChangesTheRecordsLinks queues the
    // category-list step and then clicks the button that opens that nested dialog. The cast cannot
    // yield null for a correct name, because the name is checked before the action runs.
    template <class T> void On(const QString &AName, std::function<void(T *)> AAction)
    {
        FSteps.push_back({AName, [AAction](QWidget *AForm) { AAction(qobject_cast<T *>(AForm)); }});
    }
    // Every step ran on the dialog it was meant for, and no other dialog came up.
    bool Done() const
    {
        // A test can call this several times with the same driver. Each call checks the steps
        // queued so far and the mismatches collected since construction.
        return FSteps.empty() && Missing.isEmpty() && Stray.isEmpty();
    }

    // Names of queued steps that met a dialog with a different objectName. Such a step is
    // consumed, and the dialog is cancelled instead.
    QStringList Missing;
    // ObjectNames of modal dialogs that came up while no step was queued.
    QStringList Stray;
    // Counts only the steps that actually ran on their named dialog.
    // selectCategoriesChangesTheRecordsLinks, for example, expects 2: the outer picker and the
    // nested category list.
    int Runs = 0;
    // Set when a step returned with its form still at mrNone, which means the step never reached
    // OK or Cancel.
    bool LeftOpen = false;

private:
    struct TStep
    {
        QString Name;
        std::function<void(QWidget *)> Action;
    };

    // A fresh single-shot timer each time, so that the poll also runs inside nested modal loops.
    void Schedule()
    {
        // The context object makes Qt drop the pending call once the driver is destroyed. A poll
        // therefore never runs on a dead driver, even though polling otherwise never stops.
        QTimer::singleShot(5, this, [this] { Poll(); });
    }

    // A TkqBaseForm is ended through its modal result, just as its own buttons end it. Any other
    // widget is closed.
    static void Cancel(QWidget *AForm)
    {
        if (auto *form = qobject_cast<TkqBaseForm *>(AForm))
            form->SetModalResult(mrCancel);
        else
            AForm->close();
    }

    // Rescheduling comes first so that the next poll is already pending when the step below opens
    // a nested modal dialog. The timer then fires inside that nested loop and drives the child,
    // which is how the category list or rename dialog opened from within a step gets answered.
    void Poll()
    {
        Schedule();
        QWidget *modal = QApplication::activeModalWidget();
        // A dialog already handled is skipped while it stays the active modal widget. This covers,
        // for instance, the outer dialog becoming active again after a nested one closes. Entries
        // are QPointers, which turn null once their widget is deleted, so a new dialog at a reused
        // address is not mistaken for an old one.
        if (modal == nullptr || FHandled.contains(modal))
            return;
        FHandled.append(modal);
        if (FSteps.empty())
        {
            Stray << modal->objectName();
            Cancel(modal);
            return;
        }
        // The step is taken off the queue whether or not the names match. A mismatch therefore
        // consumes it, and later steps are not shifted onto the wrong dialogs.
        const TStep step = FSteps.front();
        FSteps.pop_front();
        if (modal->objectName() != step.Name)
        {
            Missing << step.Name;
            Cancel(modal);
            return;
        }
        ++Runs;
        // The step may end with the dialog deleted. The guard then yields null, the cast gives
        // null, and no LeftOpen is recorded.
        QPointer<QWidget> guard(modal);
        step.Action(modal);
        auto *form = qobject_cast<TkqBaseForm *>(guard.data());
        // Cancelling here ends a dialog the step left open, so the modal loop returns and a failed
        // check inside a step cannot hang the run.
        if (form != nullptr && form->ModalResult() == mrNone)
        {
            LeftOpen = true;
            form->SetModalResult(mrCancel);
        }
    }

    // A FIFO queue: steps are matched in the order the dialogs come up.
    std::deque<TStep> FSteps;
    // Handled dialogs are never removed from this list; deleted ones simply become null entries.
    QList<QPointer<QWidget>> FHandled;
};
} // namespace

// Each test builds its own data file in init. Checks count message boxes from zero because
// FDialogs is recreated for every test.
class TestLinksAndFolderDialogs : public QObject
{
    Q_OBJECT

    QString FFileName;
    // Replaced in every init and reset in every cleanup. MessageBoxes and queued answers therefore
    // belong to a single test.
    std::unique_ptr<TScriptedDialogService> FDialogs;

    // Texts of every message box the scripted service recorded, in the order they were shown.
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const TMessageBoxRequest &request : FDialogs->MessageBoxes)
            texts << request.Text;
        return texts;
    }

private slots:
    void initTestCase()
    {
        // Registrations that outlive every test's file, done once for the whole run and undone in
        // cleanupTestCase.
        RegisterModelUnits();
        RegisterInfoViewDataSetUnit();
        // Paired with SetShowMessageHook(nullptr) in cleanupTestCase, which removes the hook
        // again.
        InstallDataCheckerMessageBox();
        // The output directory for Grab; a failed save there fails the calling test.
        QDir().mkpath(QStringLiteral("/tmp/links"));
    }
    void init()
    {
        // A new temp file per test, created with a password, so no test sees another test's
        // folders, categories or notes.
        FFileName = KqTest::NewTempFileName();
        TQvDBFileBase::GetInstance()->NewFile(FFileName, QStringLiteral("链接密码"));
        FDialogs = std::make_unique<TScriptedDialogService>();
        // Installed after the file exists, so every message from this test lands in this service's
        // MessageBoxes.
        FDialogs->Install();
    }
    void cleanup()
    {
        // The service is dropped before the file closes, the reverse of the order init sets them
        // up.
        FDialogs.reset();
        TQvDBFileBase::GetInstance()->Close();
    }
    void cleanupTestCase()
    {
        TkqDataChecker::SetShowMessageHook(nullptr);
        FinalizeModelUnits();
    }

    // New folder: proposed under the root, an empty or trimmed-empty name and a sibling's name are
    // refused with the schema's message and the dialog stays; a good name is saved trimmed.
    void newFolderRefusesBadNamesAndSavesTheTrimmedName()
    {
        // An existing sibling named 工作 is created first, so the second attempt in the dialog hits
        // the duplicate-name check.
        const int root = NoteRoot();
        const int existing = NewFolder(NoteType, root, QStringLiteral("工作"));
        TDialogDriver driver;
        driver.On<TNewFolderForm>(QStringLiteral("NewFolderForm"), [&](TNewFolderForm *AForm) {
            QCOMPARE(AForm->windowTitle(), QStringLiteral("新文件夹"));
            QCOMPARE(TFolderTreeWidgets::NodeData(AForm->tvFolders->currentItem()), root);
            Grab(AForm, QStringLiteral("NewFolderForm"));
            // A name of spaces only is refused. The dialog stays open at mrNone and records
            // exactly one message, whose text is not compared here.
            AForm->edtName->setText(QStringLiteral("   "));
            AForm->btnOK->click();
            QCOMPARE(AForm->ModalResult(), int(mrNone));
            QCOMPARE(FDialogs->MessageBoxes.size(), 1);
            // The sibling's name, in other letter case, is taken too.
            AForm->edtName->setText(QStringLiteral("工作"));
            // The duplicate attempt adds the second message, and this time its text is compared as
            // well.
            AForm->btnOK->click();
            QCOMPARE(AForm->ModalResult(), int(mrNone));
            QCOMPARE(FDialogs->MessageBoxes.size(), 2);
            QCOMPARE(FDialogs->MessageBoxes.last().Text, QStringLiteral("名称不能重复！"));
            // Quotes, a semicolon and surrounding spaces: the name must be saved with only the
            // outer spaces trimmed and everything else kept verbatim.
            AForm->edtName->setText(QStringLiteral("  项目 ' \"; DROP  "));
            AForm->btnOK->click();
        });
        int newID = MinInt;
        // MinInt as the parent makes the dialog propose the note root, as the check at the top of
        // the step shows. newID is an out parameter that receives the saved folder's ID.
        QVERIFY(TNewFolderForm::Execute(NoteType, MinInt, nullptr, newID));
        QVERIFY(!driver.LeftOpen);
        QVERIFY(driver.Done());
        // Checked before more steps are queued on the same driver, so later Execute calls add to
        // this count.
        QCOMPARE(driver.Runs, 1);
        QVERIFY(newID != MinInt && newID != existing);
        QCOMPARE(FolderName(newID), QStringLiteral("项目 ' \"; DROP"));
        QCOMPARE(FolderParent(newID), root);

        // The same name below another parent is fine.
        driver.On<TNewFolderForm>(QStringLiteral("NewFolderForm"), [&](TNewFolderForm *AForm) {
            QCOMPARE(TFolderTreeWidgets::NodeData(AForm->tvFolders->currentItem()), existing);
            AForm->edtName->setText(QStringLiteral("工作"));
            AForm->btnOK->click();
        });
        int childID = MinInt;
        // Passing existing as the parent makes the dialog propose that folder, and a child named
        // like its parent is accepted.
        QVERIFY(TNewFolderForm::Execute(NoteType, existing, nullptr, childID));
        QCOMPARE(FolderParent(childID), existing);

        driver.On<TNewFolderForm>(QStringLiteral("NewFolderForm"),
                                  [](TNewFolderForm *AForm) { AForm->btnCancel->click(); });
        int none = MinInt;
        // On Cancel, Execute returns false and leaves the out parameter exactly as passed in, here
        // MinInt.
        QVERIFY(!TNewFolderForm::Execute(NoteType, MinInt, nullptr, none));
        QCOMPARE(none, MinInt);
        QVERIFY(driver.Done());
    }

    void editFolderRenamesAndRefusesASiblingsName()
    {
        const int root = NoteRoot();
        // Two siblings under the root, so renaming 甲 to 乙 must fail the duplicate-name check.
        const int a = NewFolder(NoteType, root, QStringLiteral("甲"));
        NewFolder(NoteType, root, QStringLiteral("乙"));
        TDialogDriver driver;
        driver.On<TEditFolderForm>(QStringLiteral("EditFolderForm"), [&](TEditFolderForm *AForm) {
            // Both the read-only old name and the editable new name start out as the folder's
            // current name.
            QCOMPARE(AForm->stOldName->text(), QStringLiteral("甲"));
            QCOMPARE(AForm->edtNewName->text(), QStringLiteral("甲"));
            Grab(AForm, QStringLiteral("EditFolderForm"));
            AForm->edtNewName->setText(QStringLiteral("乙"));
            AForm->btnOK->click();
            QCOMPARE(AForm->ModalResult(), int(mrNone));
            QCOMPARE(MessageTexts(), QStringList{QStringLiteral("名称不能重复！")});
            // An empty name is refused as well: the dialog stays at mrNone.
            AForm->edtNewName->setText(QString());
            AForm->btnOK->click();
            QCOMPARE(AForm->ModalResult(), int(mrNone));
            // The third attempt succeeds, and the saved name is trimmed of its surrounding spaces.
            AForm->edtNewName->setText(QStringLiteral(" 甲方资料 "));
            AForm->btnOK->click();
        });
        QVERIFY(TEditFolderForm::Execute(a, nullptr));
        QVERIFY(!driver.LeftOpen);
        QVERIFY(driver.Done());
        QCOMPARE(FolderName(a), QStringLiteral("甲方资料"));

        // On Cancel, the typed name is discarded and the file keeps the previous name.
        driver.On<TEditFolderForm>(QStringLiteral("EditFolderForm"), [](TEditFolderForm *AForm) {
            AForm->edtNewName->setText(QStringLiteral("不保存"));
            AForm->btnCancel->click();
        });
        QVERIFY(!TEditFolderForm::Execute(a, nullptr));
        QCOMPARE(FolderName(a), QStringLiteral("甲方资料"));
    }

    // Moving a folder: itself and its sub-folders are refused as targets, a target that already
    // has a folder of that name fails the name check, and a good target is saved.
    void moveFolderRefusesItselfAndItsDescendants()
    {
        // Tree: root > 甲 (a) > 乙 (b) > 丙 (c), and root > 丁 (d) > another 甲. 丙 and 乙 are unique
        // names, so SelectNode is safe for them; 甲 appears twice, so a and d are found by ID
        // instead.
        const int root = NoteRoot();
        const int a = NewFolder(NoteType, root, QStringLiteral("甲"));
        const int b = NewFolder(NoteType, a, QStringLiteral("乙"));
        const int c = NewFolder(NoteType, b, QStringLiteral("丙"));
        const int d = NewFolder(NoteType, root, QStringLiteral("丁"));
        NewFolder(NoteType, d, QStringLiteral("甲"));
        TDialogDriver driver;
        driver.On<TSelectFolderForm>(QStringLiteral("SelectFolderForm"), [&](TSelectFolderForm *AForm) {
            QCOMPARE(AForm->windowTitle(), QStringLiteral("移动文件夹"));
            // The dialog opens on the folder's current parent.
            QCOMPARE(AForm->GetSelectedFolderID(), root);
            Grab(AForm, QStringLiteral("SelectFolderForm_Move"));
            // Each refused target adds one message. After 丙, 乙 and a itself there are 3 messages,
            // all the same, and the test checks the last one.
            for (const QString &target : {QStringLiteral("丙"), QStringLiteral("乙")})
            {
                SelectNode(AForm->tvFolders, target);
                AForm->btnOK->click();
                QCOMPARE(AForm->ModalResult(), int(mrNone));
            }
            AForm->tvFolders->setCurrentItem(TFolderTreeWidgets::FindNode(AForm->tvFolders, a));
            AForm->btnOK->click();
            QCOMPARE(AForm->ModalResult(), int(mrNone));
            QCOMPARE(FDialogs->MessageBoxes.size(), 3);
            QCOMPARE(FDialogs->MessageBoxes.last().Text,
                     QStringLiteral("不能将文件夹移动到它自身或它的子文件夹中，请选择其他文件夹。"));
            // 丁 already holds a 甲: the dialog comes back after the name check's message.
            AForm->tvFolders->setCurrentItem(TFolderTreeWidgets::FindNode(AForm->tvFolders, d));
            // Choosing d adds a fourth message (the name check), and the first dialog ends. A new
            // SelectFolderForm then comes up for the second step, already pointed at d.
            AForm->btnOK->click();
        });
        driver.On<TSelectFolderForm>(QStringLiteral("SelectFolderForm"), [&](TSelectFolderForm *AForm) {
            QCOMPARE(FDialogs->MessageBoxes.last().Text, QStringLiteral("名称不能重复！"));
            QCOMPARE(AForm->GetSelectedFolderID(), d);
            // c is still a descendant of a, so this adds a fifth message and the dialog stays.
            AForm->tvFolders->setCurrentItem(TFolderTreeWidgets::FindNode(AForm->tvFolders, c));
            AForm->btnOK->click();
            QCOMPARE(AForm->ModalResult(), int(mrNone));
            AForm->tvFolders->setCurrentItem(TFolderTreeWidgets::FindNode(AForm->tvFolders, root));
            // The root is a's current parent. Choosing it ends the dialog without a message, so
            // there are still 5 messages, and MoveFolder returns false.
            AForm->btnOK->click();
        });
        QVERIFY(!TSelectFolderForm::MoveFolder(a, nullptr));
        QVERIFY(!driver.LeftOpen);
        QVERIFY(driver.Done());
        QCOMPARE(driver.Runs, 2);
        QCOMPARE(FDialogs->MessageBoxes.size(), 5);
        // Back to where it was: nothing to do, nothing written.
        QCOMPARE(FolderParent(a), root);

        driver.On<TSelectFolderForm>(QStringLiteral("SelectFolderForm"), [&](TSelectFolderForm *AForm) {
            AForm->tvFolders->setCurrentItem(TFolderTreeWidgets::FindNode(AForm->tvFolders, d));
            AForm->btnOK->click();
        });
        // Moving b carries its sub-folder with it: c keeps b as its parent.
        QVERIFY(TSelectFolderForm::MoveFolder(b, nullptr));
        QCOMPARE(FolderParent(b), d);
        QCOMPARE(FolderParent(c), b);
    }

    void deletingAnEmptyFolderAsksTheShortQuestion()
    {
        const int a = NewFolder(NoteType, NoteRoot(), QStringLiteral("空"));
        // The queued No makes Execute return false and keep the folder. The recorded message is
        // the short question, with Yes as its default button.
        FDialogs->AnswerMessageBox(QMessageBox::No);
        QVERIFY(!TQueryDeleteFolderForm::Execute(NoteType, a, nullptr));
        QVERIFY(FolderExists(a));
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("确实要删除“空”吗？")});
        QCOMPARE(FDialogs->MessageBoxes.first().DefaultButton, QMessageBox::Yes);
        // The next queued answer is Yes, and the folder is deleted.
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        QVERIFY(TQueryDeleteFolderForm::Execute(NoteType, a, nullptr));
        QVERIFY(!FolderExists(a));
    }

    void deletingAFolderWithSubFoldersOrTheRootIsRefused()
    {
        const int a = NewFolder(NoteType, NoteRoot(), QStringLiteral("父"));
        NewFolder(NoteType, a, QStringLiteral("子"));
        // Neither call opens a dialog, and no answers are queued. Each refusal only adds one
        // message box, so two calls give exactly 2.
        QVERIFY(!TQueryDeleteFolderForm::Execute(NoteType, a, nullptr));
        QVERIFY(!TQueryDeleteFolderForm::Execute(NoteType, NoteRoot(), nullptr));
        QVERIFY(FolderExists(a));
        QVERIFY(FolderExists(NoteRoot()));
        QCOMPARE(FDialogs->MessageBoxes.size(), 2);
    }

    void deletingAFolderWithRecords_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("move the records") << true;
        QTest::newRow("delete the records") << false;
    }
    // Runs once with the records moved to another folder and once with them deleted.
    void deletingAFolderWithRecords()
    {
        QFETCH(bool, move);
        const int root = NoteRoot();
        const int doomed = NewFolder(NoteType, root, QStringLiteral("旧项目"));
        const int other = NewFolder(NoteType, root, QStringLiteral("其他"));
        const int target = NewFolder(NoteType, root, QStringLiteral("归档"));
        // Three notes, all linked to the folder being deleted: one only there, one also in other,
        // and one already in the move target.
        const int only = NewNote(QStringLiteral("只在旧项目"), {doomed});
        const int shared = NewNote(QStringLiteral("也在其他"), {doomed, other});
        const int already = NewNote(QStringLiteral("已在归档"), {doomed, target});
        TDialogDriver driver;
        driver.On<TQueryDeleteFolderForm>(QStringLiteral("QueryDeleteFolderForm"), [&](TQueryDeleteFolderForm *AForm) {
            QCOMPARE(AForm->lblPrompt->text(), QStringLiteral("文件夹“旧项目”中包含有备忘记录。请选择:"));
            QVERIFY(AForm->rbMoveToOtherFolder->isChecked());
            // The folder being deleted is not offered as a target, and the proposed target is the
            // note root.
            QVERIFY(TFolderTreeWidgets::FindNode(AForm->tvFolderList, doomed) == nullptr);
            QCOMPARE(AForm->GetTargetFolderID(), root);
            QVERIFY(!AForm->lblProgressPrompt->isVisible());
            Grab(AForm, QStringLiteral("QueryDeleteFolderForm"));
            // With move, the default radio button is kept and only the target changes. With
            // delete, the radio button is switched.
            if (move)
                AForm->tvFolderList->setCurrentItem(TFolderTreeWidgets::FindNode(AForm->tvFolderList, target));
            else
                AForm->rbDeleteAllRecords->setChecked(true);
            AForm->btnOK->click();
        });
        QVERIFY(TQueryDeleteFolderForm::Execute(NoteType, doomed, nullptr));
        QVERIFY(!driver.LeftOpen);
        QVERIFY(driver.Done());
        QVERIFY(!FolderExists(doomed));
        // In both cases no link row is left pointing at the deleted folder.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_InfoFolder WHERE C_FolderID = %1").arg(doomed)), 0);
        if (move)
        {
            // With move, the note that was only in the doomed folder moves to target. shared keeps
            // other and gains target. already ends with one target link, not two.
            QCOMPARE(FoldersOfInfo(only), QList<int>{target});
            QCOMPARE(FoldersOfInfo(shared), (QList<int>{other, target}));
            QCOMPARE(FoldersOfInfo(already), QList<int>{target});
            QVERIFY(!IsDeleted(only));
        }
        else
        {
            // Only the record that lived in this folder alone goes to the recycle bin.
            QVERIFY(IsDeleted(only));
            QVERIFY(!IsDeleted(shared));
            QVERIFY(!IsDeleted(already));
            // The notes that were also in another folder survive and simply lose their link to the
            // deleted folder.
            QCOMPARE(FoldersOfInfo(shared), QList<int>{other});
            QCOMPARE(FoldersOfInfo(already), QList<int>{target});
        }
    }

    // An error on the way (here the folder itself cannot be deleted) undoes every record already
    // moved or deleted: the folder and its records stay as they were, the dialog stays open with the
    // message, and no list hears of a change.
    void aFailedFolderDeleteLeavesEverythingAsItWas_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("move the records") << true;
        QTest::newRow("delete the records") << false;
    }
    // Runs for both the move and the delete path.
    void aFailedFolderDeleteLeavesEverythingAsItWas()
    {
        QFETCH(bool, move);
        const int doomed = NewFolder(NoteType, NoteRoot(), QStringLiteral("旧项目"));
        const int target = NewFolder(NoteType, NoteRoot(), QStringLiteral("归档"));
        const int first = NewNote(QStringLiteral("第一"), {doomed});
        const int second = NewNote(QStringLiteral("第二"), {doomed});
        // A trigger makes the final folder delete fail with its own message, after the records
        // have already been processed. Each test has its own file, so the trigger only lives in
        // this test's file even if a check ends the test before the DROP below.
        Connection()->ExecSQL(
            QStringLiteral("CREATE TRIGGER trgKeepFolder BEFORE DELETE ON T_Folder WHEN OLD.C_ID = %1 "
                           "BEGIN SELECT RAISE(ABORT, '文件夹被锁定'); END")
                .arg(doomed));
        // Created after the notes are saved, so only notifications caused by the dialog are
        // counted.
        TNotificationCounter counter(TNote::ClassInfo());
        bool stayedOpen = false;
        TDialogDriver driver;
        driver.On<TQueryDeleteFolderForm>(QStringLiteral("QueryDeleteFolderForm"), [&](TQueryDeleteFolderForm *AForm) {
            if (move)
                AForm->tvFolderList->setCurrentItem(TFolderTreeWidgets::FindNode(AForm->tvFolderList, target));
            else
                AForm->rbDeleteAllRecords->setChecked(true);
            AForm->btnOK->click();
            // Read before Cancel: after the failure, the form must still be at mrNone with OK
            // usable again.
            stayedOpen = AForm->ModalResult() == mrNone && AForm->btnOK->isEnabled();
            AForm->btnCancel->click();
        });
        QVERIFY(!TQueryDeleteFolderForm::Execute(NoteType, doomed, nullptr));
        QVERIFY(driver.Done());
        QVERIFY(stayedOpen);
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        // The single message carries the text raised by the trigger.
        QVERIFY(FDialogs->MessageBoxes.at(0).Text.contains(QStringLiteral("文件夹被锁定")));
        QVERIFY(FolderExists(doomed));
        // Both notes are still linked only to the folder and neither is marked deleted, so the
        // work on both paths was undone.
        QCOMPARE(FoldersOfInfo(first), QList<int>{doomed});
        QCOMPARE(FoldersOfInfo(second), QList<int>{doomed});
        QVERIFY(!IsDeleted(first) && !IsDeleted(second));
        QCOMPARE(counter.Total(), 0);
        Connection()->ExecSQL(QStringLiteral("DROP TRIGGER trgKeepFolder"));
    }

    void cancellingTheDeleteDialogChangesNothing()
    {
        const int doomed = NewFolder(NoteType, NoteRoot(), QStringLiteral("保留"));
        const int note = NewNote(QStringLiteral("笔记"), {doomed});
        TDialogDriver driver;
        // Delete-all is chosen but never confirmed; Cancel must leave the folder, its link and the
        // note untouched.
        driver.On<TQueryDeleteFolderForm>(QStringLiteral("QueryDeleteFolderForm"), [](TQueryDeleteFolderForm *AForm) {
            AForm->rbDeleteAllRecords->setChecked(true);
            AForm->btnCancel->click();
        });
        QVERIFY(!TQueryDeleteFolderForm::Execute(NoteType, doomed, nullptr));
        QVERIFY(FolderExists(doomed));
        QCOMPARE(FoldersOfInfo(note), QList<int>{doomed});
        QVERIFY(!IsDeleted(note));
    }

    void copyToFolderSavesASeparateRecord()
    {
        const int a = NewFolder(NoteType, NoteRoot(), QStringLiteral("甲"));
        const int b = NewFolder(NoteType, NoteRoot(), QStringLiteral("乙"));
        // The source note is in two folders and one category. The copy must end up in only the
        // chosen folder but keep the category.
        const int cat = NewCategory(NoteType, QStringLiteral("重要"));
        auto note = TNote::Create(MinInt, true);
        note->SetTitle(QStringLiteral("原件"));
        note->GetFolders()->Add(a, QStringLiteral("甲"));
        note->GetFolders()->Add(b, QStringLiteral("乙"));
        note->GetCategories()->Add(cat, QStringLiteral("重要"));
        note->Save();
        const int original = note->GetID();
        TDialogDriver driver;
        driver.On<TSelectFolderForm>(QStringLiteral("SelectFolderForm"), [&](TSelectFolderForm *AForm) {
            QCOMPARE(AForm->windowTitle(), QStringLiteral("选择文件夹"));
            QCOMPARE(AForm->lblPrompt->text(), QStringLiteral("请选择文件夹:"));
            QCOMPARE(AForm->GetSelectedFolderID(), a);
            Grab(AForm, QStringLiteral("SelectFolderForm_Copy"));
            AForm->btnOK->click();
        });
        // Execute is given the note object and the folder to propose, here a.
        QVERIFY(TSelectFolderForm::Execute(note.get(), a, nullptr));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Note")), 2);
        // Exactly two notes exist, so the largest ID other than the original's is the copy.
        const int copy = Count(QStringLiteral("SELECT MAX(C_ID) FROM T_Note WHERE C_ID <> %1").arg(original));
        QCOMPARE(FoldersOfInfo(copy), QList<int>{a});
        QCOMPARE(FoldersOfInfo(original), (QList<int>{a, b}));
        QCOMPARE(LinkedIDs(QStringLiteral("T_InfoCategory"), QStringLiteral("C_CategoryID"), copy), QList<int>{cat});
        // The copy's title is prefixed, while the in-memory original keeps its title and ID: the
        // copy is saved as a separate record, not by changing this object.
        QCOMPARE(TNote::Create(copy, false)->GetTitle(), QStringLiteral("复件 原件"));
        QCOMPARE(note->GetTitle(), QStringLiteral("原件"));
        QCOMPARE(note->GetID(), original);
    }

    // A record in no folder (shown in the all-records list) starts the dialog without a selected
    // folder: OK then asks for a folder and stays; nothing is saved until one is chosen.
    void copyToFolderNeedsAChosenFolder()
    {
        const int a = NewFolder(NoteType, NoteRoot(), QStringLiteral("甲"));
        // A note with no folder, opened below with MinInt as its folder.
        const int original = NewNote(QStringLiteral("无处"), {});
        auto note = TNote::Create(original, false);
        bool stayed = false;
        TDialogDriver driver;
        driver.On<TSelectFolderForm>(QStringLiteral("SelectFolderForm"), [&](TSelectFolderForm *AForm) {
            // The selection is cleared so that no folder is chosen. OK then records the request
            // for a folder and leaves the dialog at mrNone.
            AForm->tvFolders->clearSelection();
            QCOMPARE(AForm->GetSelectedFolderID(), MinInt);
            AForm->btnOK->click();
            stayed = AForm->ModalResult() == mrNone;
            AForm->tvFolders->setCurrentItem(TFolderTreeWidgets::FindNode(AForm->tvFolders, a));
            AForm->btnOK->click();
        });
        QVERIFY(TSelectFolderForm::Execute(note.get(), MinInt, nullptr));
        QVERIFY(driver.Done());
        QVERIFY(stayed);
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("请选择一个目标文件夹。")});
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Note")), 2);
        const int copy = Count(QStringLiteral("SELECT MAX(C_ID) FROM T_Note WHERE C_ID <> %1").arg(original));
        QCOMPARE(FoldersOfInfo(copy), QList<int>{a});
        // No link row points to a folder missing from T_Folder. Nothing half-saved was left behind
        // by the refused OK.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_InfoFolder WHERE C_FolderID NOT IN "
                                      "(SELECT C_ID FROM T_Folder)")),
                 0);
    }

    // The folder check list of a record: at least one folder, the changes reach the record's list
    // and its save; folders made and renamed elsewhere show at once.
    void selectFoldersChangesTheRecordsLinks()
    {
        const int a = NewFolder(NoteType, NoteRoot(), QStringLiteral("甲"));
        const int b = NewFolder(NoteType, NoteRoot(), QStringLiteral("乙"));
        auto note = TNote::Create(NewNote(QStringLiteral("笔记"), {a}), true);
        int added = MinInt;
        TDialogDriver driver;
        driver.On<TSelectFoldersForm>(QStringLiteral("SelectFoldersForm"), [&](TSelectFoldersForm *AForm) {
            QTreeWidget *tree = AForm->tvFolders;
            // The tree starts with the note's own folder ticked and every other folder unticked.
            QCOMPARE(TFolderTreeWidgets::FindNode(tree, a)->checkState(0), Qt::Checked);
            QCOMPARE(TFolderTreeWidgets::FindNode(tree, b)->checkState(0), Qt::Unchecked);
            // Unticking the only ticked folder makes OK refuse with one message, and the dialog
            // stays.
            TFolderTreeWidgets::FindNode(tree, a)->setCheckState(0, Qt::Unchecked);
            AForm->btnOK->click();
            QCOMPARE(AForm->ModalResult(), int(mrNone));
            QCOMPARE(MessageTexts(), QStringList{QStringLiteral("请至少选择一个文件夹。")});
            // Elsewhere: a new folder below 乙 and a new name for 甲.
            added = NewFolder(NoteType, b, QStringLiteral("新建"));
            auto renamed = TFolder::Create(a, true);
            renamed->SetName(QStringLiteral("甲改"));
            renamed->Save();
            QTreeWidgetItem *addedNode = TFolderTreeWidgets::FindNode(tree, added);
            QVERIFY(addedNode != nullptr);
            QCOMPARE(addedNode->parent(), TFolderTreeWidgets::FindNode(tree, b));
            QCOMPARE(addedNode->checkState(0), Qt::Unchecked);
            QCOMPARE(TFolderTreeWidgets::FindNode(tree, a)->text(0), QStringLiteral("甲改"));
            addedNode->setCheckState(0, Qt::Checked);
            TFolderTreeWidgets::FindNode(tree, b)->setCheckState(0, Qt::Checked);
            Grab(AForm, QStringLiteral("SelectFoldersForm"));
            AForm->btnOK->click();
        });
        // OK changes only the in-memory folder list. The file is written by the Save that follows.
        QVERIFY(TSelectFoldersForm::Execute(note.get(), nullptr));
        QVERIFY(!driver.LeftOpen);
        QVERIFY(driver.Done());
        QVERIFY(note->IsFoldersModified());
        QCOMPARE(note->GetFolders()->GetIDs().size(), 2);
        note->Save();
        // Sorted by ID: b was created before added, so the order is {b, added}.
        QCOMPARE(FoldersOfInfo(note->GetID()), (QList<int>{b, added}));
    }

    // The category check list of a record, with the category list opened from it.
    void selectCategoriesChangesTheRecordsLinks()
    {
        const int red = NewCategory(NoteType, QStringLiteral("红"));
        const int green = NewCategory(NoteType, QStringLiteral("绿"));
        // A category of another info type, which must not appear in the note's list; hence the
        // list holds 2 items.
        NewCategory(2, QStringLiteral("别的类型"));
        auto note = TNote::Create(NewNote(QStringLiteral("笔记"), {NoteRoot()}), true);
        note->GetCategories()->Add(red, QStringLiteral("红"));
        note->Save();
        TDialogDriver driver;
        driver.On<TSelectCategoriesForm>(QStringLiteral("SelectCategoriesForm"), [&](TSelectCategoriesForm *AForm) {
            QCOMPARE(AForm->lbCategories->count(), 2);
            QCOMPARE(AForm->ItemOfCategory(red)->checkState(), Qt::Checked);
            // The memo lists the ticked names, joined with ", ", and follows each tick change.
            QCOMPARE(AForm->mmSelectedCategories->toPlainText(), QStringLiteral("红"));
            AForm->ItemOfCategory(green)->setCheckState(Qt::Checked);
            QCOMPARE(AForm->mmSelectedCategories->toPlainText(), QStringLiteral("红, 绿"));
            // The category list: a new one, saved with OK, appears here unticked.
            driver.On<TCategoryManagerForm>(QStringLiteral("CategoryManagerForm"), [](TCategoryManagerForm *AList) {
                AList->edtNewCategory->setText(QStringLiteral(" 蓝 "));
                AList->actAdd->trigger();
                AList->btnOK->click();
            });
            // On return, the list has been reloaded with the new category 蓝, unticked, while 绿
            // keeps its tick.
            AForm->btnCategoryList->click();
            QListWidgetItem *blue = nullptr;
            for (int i = 0; i < AForm->lbCategories->count(); ++i)
                if (AForm->lbCategories->item(i)->text() == QStringLiteral("蓝"))
                    blue = AForm->lbCategories->item(i);
            QVERIFY(blue != nullptr);
            QCOMPARE(blue->checkState(), Qt::Unchecked);
            // Sorted the Chinese way (by pinyin), not by code point.
            QStringList shown;
            for (int i = 0; i < AForm->lbCategories->count(); ++i)
                shown << AForm->lbCategories->item(i)->text();
            QCOMPARE(shown, (QStringList{QStringLiteral("红"), QStringLiteral("蓝"), QStringLiteral("绿")}));
            AForm->ItemOfCategory(red)->setCheckState(Qt::Unchecked);
            QCOMPARE(AForm->mmSelectedCategories->toPlainText(), QStringLiteral("绿"));
            Grab(AForm, QStringLiteral("SelectCategoriesForm"));
            AForm->btnOK->click();
        });
        // Runs must come to 2: the picker plus the nested list.
        QVERIFY(TSelectCategoriesForm::Execute(note.get(), nullptr));
        QVERIFY(!driver.LeftOpen);
        QVERIFY(driver.Done());
        QCOMPARE(driver.Runs, 2);
        QCOMPARE(note->GetCategories()->GetNamesText(), QStringLiteral("绿"));
        note->Save();
        QCOMPARE(LinkedIDs(QStringLiteral("T_InfoCategory"), QStringLiteral("C_CategoryID"), note->GetID()),
                 QList<int>{green});
        // The new category was written by the category list's OK, not by the note's Save.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Category WHERE C_InfoTypeID = %1 AND C_Name = '蓝'")
                           .arg(NoteType)),
                 1);
    }

    // Adding, renaming and deleting in the category list; Cancel writes nothing, OK writes all.
    void categoryManagerWritesOnlyOnOK_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("cancel") << false;
        QTest::newRow("ok") << true;
    }
    void categoryManagerWritesOnlyOnOK()
    {
        // Runs once ending with Cancel and once ending with OK; the same edits are made in both.
        QFETCH(bool, ok);
        // abc is never touched; its row must survive in both runs.
        const int keep = NewCategory(NoteType, QStringLiteral("abc"));
        const int doomed = NewCategory(NoteType, QStringLiteral("旧的"));
        auto note = TNote::Create(MinInt, true);
        note->SetTitle(QStringLiteral("有类别"));
        note->GetCategories()->Add(doomed, QStringLiteral("旧的"));
        note->Save();
        // The queued Yes answers the delete question asked below.
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        TDialogDriver driver;
        driver.On<TCategoryManagerForm>(QStringLiteral("CategoryManagerForm"), [&](TCategoryManagerForm *AForm) {
            QCOMPARE(AForm->lbCategories->count(), 2);
            // With no text typed and no item current, both Add and Edit start disabled.
            QVERIFY(!AForm->actAdd->isEnabled());
            QVERIFY(!AForm->actEdit->isEnabled());
            // A name already in the list, in other letter case, is refused.
            AForm->edtNewCategory->setText(QStringLiteral("ABC"));
            AForm->actAdd->trigger();
            QCOMPARE(AForm->lbCategories->count(), 2);
            QCOMPARE(MessageTexts(), QStringList{QStringLiteral("名称不能重复！")});
            AForm->edtNewCategory->setText(QStringLiteral("新类别"));
            AForm->actAdd->trigger();
            QCOMPARE(AForm->lbCategories->count(), 3);
            // A successful add clears the input box.
            QVERIFY(AForm->edtNewCategory->text().isEmpty());
            // An unsaved addition counts for duplicates too.
            AForm->edtNewCategory->setText(QStringLiteral("新类别"));
            AForm->actAdd->trigger();
            QCOMPARE(AForm->lbCategories->count(), 3);
            // Rename the new one.
            AForm->lbCategories->setCurrentItem(
                AForm->lbCategories->findItems(QStringLiteral("新类别"), Qt::MatchExactly).first());
            QVERIFY(AForm->actEdit->isEnabled());
            driver.On<TEditCategoryForm>(QStringLiteral("EditCategoryForm"), [](TEditCategoryForm *AEdit) {
                QCOMPARE(AEdit->stOldName->text(), QStringLiteral("新类别"));
                Grab(AEdit, QStringLiteral("EditCategoryForm"));
                AEdit->edtNewName->setText(QStringLiteral("改名后"));
                AEdit->btnOK->click();
            });
            // The rename dialog edits the unsaved addition within the list, so the file never sees
            // the intermediate name 新类别.
            AForm->actEdit->trigger();
            QCOMPARE(AForm->lbCategories->findItems(QStringLiteral("改名后"), Qt::MatchExactly).size(), 1);
            // Delete 旧的, after the question.
            AForm->lbCategories->setCurrentItem(
                AForm->lbCategories->findItems(QStringLiteral("旧的"), Qt::MatchExactly).first());
            // After the queued Yes, 旧的 leaves the list, bringing it back to 2 items.
            AForm->actDelete->trigger();
            QCOMPARE(FDialogs->MessageBoxes.last().Text, QStringLiteral("确实要删除“旧的”吗？"));
            QCOMPARE(AForm->lbCategories->count(), 2);
            Grab(AForm, QStringLiteral("CategoryManagerForm"));
            (ok ? AForm->btnOK : AForm->btnCancel)->click();
        });
        QCOMPARE(TCategoryManagerForm::Execute(NoteType, nullptr), ok);
        QVERIFY(!driver.LeftOpen);
        QVERIFY(driver.Done());
        const QString names =
            QStringLiteral("SELECT COUNT(*) FROM T_Category WHERE C_InfoTypeID = %1 AND C_Name = '%2'");
        QCOMPARE(Count(names.arg(NoteType).arg(QStringLiteral("改名后"))), ok ? 1 : 0);
        QCOMPARE(Count(names.arg(NoteType).arg(QStringLiteral("新类别"))), 0);
        QCOMPARE(Count(names.arg(NoteType).arg(QStringLiteral("旧的"))), ok ? 0 : 1);
        QCOMPARE(Count(names.arg(NoteType).arg(QStringLiteral("abc"))), 1);
        // With OK, deleting 旧的 also removed the note's link to it. With Cancel, the link and the
        // category remain.
        QCOMPARE(LinkedIDs(QStringLiteral("T_InfoCategory"), QStringLiteral("C_CategoryID"), note->GetID()),
                 ok ? QList<int>{} : QList<int>{doomed});
        Q_UNUSED(keep);
    }

    // OK on an untouched list writes nothing: no category is told to have changed.
    void categoryManagerOKWithoutChangesWritesNothing()
    {
        NewCategory(NoteType, QStringLiteral("甲"));
        NewCategory(NoteType, QStringLiteral("乙"));
        // Created after the setup categories are saved, so their own saves are not counted.
        TChangeCounter counter;
        TDialogDriver driver;
        driver.On<TCategoryManagerForm>(QStringLiteral("CategoryManagerForm"),
                                        [](TCategoryManagerForm *AForm) { AForm->btnOK->click(); });
        QVERIFY(TCategoryManagerForm::Execute(NoteType, nullptr));
        QVERIFY(driver.Done());
        QCOMPARE(counter.Changes, 0);
    }

    // Renaming in the category list: other letter case is a change and is checked; a refused name
    // is put back; Cancel restores the category.
    void editCategoryChecksAgainstTheList()
    {
        NewCategory(NoteType, QStringLiteral("abc"));
        NewCategory(NoteType, QStringLiteral("xyz"));
        // Loads the note categories into an in-memory list. The rename dialog checks names against
        // this list, not against the file.
        TDomainDataSet rows(TCategoryGateway::SelectCategoriesOfInfoType(NoteType, 1), TCategory::ClassInfo());
        std::unique_ptr<TDomainObjectList> list = TDomainObjectList::CreateFromDataSet(&rows);
        QCOMPARE(list->GetCount(), 2);
        // The list order is not relied on: abc and xyz are picked by name.
        auto *abc = static_cast<TCategory *>(list->GetItem(0)->GetName() == QStringLiteral("abc") ? list->GetItem(0)
                                                                                                  : list->GetItem(1));
        auto *xyz = static_cast<TCategory *>(abc == list->GetItem(0) ? list->GetItem(1) : list->GetItem(0));
        TDialogDriver driver;
        driver.On<TEditCategoryForm>(QStringLiteral("EditCategoryForm"), [&](TEditCategoryForm *AForm) {
            // Renaming xyz to ABC clashes with abc regardless of case. The dialog stays, and xyz
            // keeps its old name in memory.
            AForm->edtNewName->setText(QStringLiteral("ABC"));
            AForm->btnOK->click();
            QCOMPARE(AForm->ModalResult(), int(mrNone));
            QCOMPARE(xyz->GetName(), QStringLiteral("xyz"));
            AForm->btnCancel->click();
        });
        QVERIFY(!TEditCategoryForm::Execute(xyz, list.get(), nullptr));
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("名称不能重复！")});
        driver.On<TEditCategoryForm>(QStringLiteral("EditCategoryForm"), [](TEditCategoryForm *AForm) {
            // Renaming abc to ABC changes only its case. The dialog accepts this, and no second
            // message is recorded.
            AForm->edtNewName->setText(QStringLiteral("ABC"));
            AForm->btnOK->click();
        });
        QVERIFY(TEditCategoryForm::Execute(abc, list.get(), nullptr));
        QCOMPARE(abc->GetName(), QStringLiteral("ABC"));
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
    }

    // The contact picker composes a list: add (once), remove, filter by text across folders; OK
    // replaces the record's contacts, Cancel leaves them; the links frame shows the result.
    void contactPickerComposesTheListAndTheFrameShowsIt()
    {
        const int contactType = TContact::ClassInfo()->GetInfoTypeID();
        const int contactRoot = TInfoTypeMgr::GetInstance()->GetRootFolderID(contactType);
        // Two contact folders: 同事 holds only 张三, and 朋友 holds 李四 and 王五.
        const int colleagues = NewFolder(contactType, contactRoot, QStringLiteral("同事"));
        const int friends = NewFolder(contactType, contactRoot, QStringLiteral("朋友"));
        const int zhang = NewContact(QStringLiteral("张三"), QStringLiteral("甲公司"), colleagues);
        const int li = NewContact(QStringLiteral("李四"), QStringLiteral("乙公司"), friends);
        const int wang = NewContact(QStringLiteral("王五"), QStringLiteral("丙公司"), friends);
        auto note = TNote::Create(NewNote(QStringLiteral("会议纪要"), {NoteRoot()}), true);

        TEditInfoContactsCategoriesFrame frame;
        // A width of 401 is split into panels of 200 and 201: the contacts panel gets half,
        // rounded down, and the categories panel takes the rest.
        frame.resize(401, 24);
        frame.show();
        frame.SetInfo(note.get());
        QVERIFY(frame.btnContacts->isEnabled());
        QVERIFY(frame.edtContacts->text().isEmpty());
        QCOMPARE(frame.pnlContacts->width(), 200);
        QCOMPARE(frame.pnlCategories->width(), 201);

        TDialogDriver driver;
        driver.On<TSelectContactsForm>(QStringLiteral("SelectContactsForm"), [&](TSelectContactsForm *AForm) {
            QCOMPARE(AForm->windowTitle(), QStringLiteral("相关联系人"));
            QVERIFY(GridTitles(AForm->grdSelectedContactsMainView).isEmpty());
            QVERIFY(TFolderTreeWidgets::IsAllItemsNode(AForm->tvFolders->currentItem()));
            // All contacts are listed, sorted by title: 李四, 王五, 张三.
            QCOMPARE(GridTitles(AForm->grdContactsMainView),
                     (QStringList{QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("张三")}));
            QCOMPARE(AForm->cbFieldGroupKind->itemText(1), QStringLiteral("姓名相关字段"));
            QCOMPARE(AForm->cbTextConditionKind->count(), 3);
            QCOMPARE(AForm->cbTextConditionKind->currentText(), QStringLiteral("包含"));
            QVERIFY(!AForm->actFilter->isEnabled());
            QVERIFY(!AForm->actCancelFilter->isEnabled());

            // Adding 张三 and 李四 twice leaves two entries: a contact already chosen is not added
            // again.
            SelectGridRows(AForm->grdContactsMainView, {QStringLiteral("张三"), QStringLiteral("李四")});
            QVERIFY(AForm->actSelect->isEnabled());
            AForm->btnSelect->click();
            // Again: no second row.
            AForm->actSelect->trigger();
            QCOMPARE(AForm->GetSelectedContactIDs().size(), 2);
            QCOMPARE(GridTitles(AForm->grdSelectedContactsMainView),
                     (QStringList{QStringLiteral("李四"), QStringLiteral("张三")}));

            // A text filter stays in force in another folder.
            AForm->cbFieldGroupKind->setCurrentIndex(1);
            AForm->edtTextConditionText->setText(QStringLiteral(" 王 "));
            QVERIFY(AForm->actFilter->isEnabled());
            QTest::keyClick(AForm->edtTextConditionText, Qt::Key_Return);
            QCOMPARE(GridTitles(AForm->grdContactsMainView), QStringList{QStringLiteral("王五")});
            QVERIFY(AForm->actCancelFilter->isEnabled());
            // The filter stays in force across folders: 同事 shows nothing, and 朋友 shows only 王五.
            SelectNode(AForm->tvFolders, QStringLiteral("同事"));
            QVERIFY(GridTitles(AForm->grdContactsMainView).isEmpty());
            SelectNode(AForm->tvFolders, QStringLiteral("朋友"));
            QCOMPARE(GridTitles(AForm->grdContactsMainView), QStringList{QStringLiteral("王五")});
            SelectGridRows(AForm->grdContactsMainView, {QStringLiteral("王五")});
            AForm->actSelect->trigger();
            // Cancelling the filter clears the text. The grid shows the whole current folder, 朋友.
            AForm->btnCancelFilter->click();
            QVERIFY(AForm->edtTextConditionText->text().isEmpty());
            QCOMPARE(GridTitles(AForm->grdContactsMainView),
                     (QStringList{QStringLiteral("李四"), QStringLiteral("王五")}));
            // Quotes in the filter text are data, not SQL.
            AForm->edtTextConditionText->setText(QStringLiteral("李' OR '1'='1"));
            AForm->actFilter->trigger();
            QVERIFY(GridTitles(AForm->grdContactsMainView).isEmpty());
            AForm->actCancelFilter->trigger();

            // Remove 张三 again.
            SelectGridRows(AForm->grdSelectedContactsMainView, {QStringLiteral("张三")});
            QVERIFY(AForm->actUnselect->isEnabled());
            AForm->btnUnselect->click();
            QCOMPARE(GridTitles(AForm->grdSelectedContactsMainView),
                     (QStringList{QStringLiteral("李四"), QStringLiteral("王五")}));
            // A header click sorts the composed list the other way.
            AForm->grdSelectedContactsMainView->ClickColumnHeader(0, false);
            QCOMPARE(GridTitles(AForm->grdSelectedContactsMainView),
                     (QStringList{QStringLiteral("王五"), QStringLiteral("李四")}));
            SelectNode(AForm->tvFolders,
                       TFolderTreeWidgets::FindNode(AForm->tvFolders, TFolderUtils::AllItemsNodeData)->text(0));
            Grab(AForm, QStringLiteral("SelectContactsForm"));
            AForm->btnOK->click();
        });
        // The frame's button opens the picker for the bound note and updates the frame afterwards.
        frame.btnContacts->click();
        QVERIFY(!driver.LeftOpen);
        QVERIFY(driver.Done());
        QCOMPARE(driver.Runs, 1);
        QCOMPARE(note->GetContacts()->GetIDs(), (QList<int>{wang, li}));
        // The frame lists the names sorted, whatever the order of linking.
        QCOMPARE(frame.edtContacts->text(), QStringLiteral("李四, 王五"));
        note->Save();
        // The saved links are read back sorted by ID: li was created before wang.
        QCOMPARE(LinkedIDs(QStringLiteral("T_InfoContact"), QStringLiteral("C_ContactID"), note->GetID()),
                 (QList<int>{li, wang}));

        // Cancel after selecting and unselecting leaves the contacts as they were.
        driver.On<TSelectContactsForm>(QStringLiteral("SelectContactsForm"), [&](TSelectContactsForm *AForm) {
            QCOMPARE(GridTitles(AForm->grdSelectedContactsMainView),
                     (QStringList{QStringLiteral("李四"), QStringLiteral("王五")}));
            SelectGridRows(AForm->grdContactsMainView, {QStringLiteral("张三")});
            AForm->actSelect->trigger();
            SelectGridRows(AForm->grdSelectedContactsMainView, {QStringLiteral("李四"), QStringLiteral("王五")});
            AForm->actUnselect->trigger();
            QCOMPARE(GridTitles(AForm->grdSelectedContactsMainView), QStringList{QStringLiteral("张三")});
            AForm->btnCancel->click();
        });
        // Execute is called directly, with the frame as parent. On Cancel, both the contact list
        // and its modified flag stay as they were.
        QVERIFY(!TSelectContactsForm::Execute(note.get(), &frame));
        QCOMPARE(note->GetContacts()->GetIDs(), (QList<int>{wang, li}));
        QVERIFY(!note->IsContactsModified());
        Q_UNUSED(zhang);
    }

    void aContactIsNotLinkedToItself()
    {
        const int contactType = TContact::ClassInfo()->GetInfoTypeID();
        const int root = TInfoTypeMgr::GetInstance()->GetRootFolderID(contactType);
        const int zhang = NewContact(QStringLiteral("张三"), QString(), root);
        const int li = NewContact(QStringLiteral("李四"), QString(), root);
        auto contact = TContact::Create(zhang, true);
        TDialogDriver driver;
        driver.On<TSelectContactsForm>(QStringLiteral("SelectContactsForm"), [&](TSelectContactsForm *AForm) {
            SelectGridRows(AForm->grdContactsMainView, {QStringLiteral("张三"), QStringLiteral("李四")});
            AForm->actSelect->trigger();
            // The contact being edited is dropped from the selection, so only li remains.
            QCOMPARE(AForm->GetSelectedContactIDs(), QList<int>{li});
            AForm->btnOK->click();
        });
        QVERIFY(TSelectContactsForm::Execute(contact.get(), nullptr));
        QCOMPARE(contact->GetContacts()->GetIDs(), QList<int>{li});
    }

    // The links frame follows its record: no record or no row disables both buttons; a new record
    // being inserted enables them; the category button's result shows through the change events.
    void linksFrameFollowsItsRecord()
    {
        TEditInfoContactsCategoriesFrame frame;
        // With no record bound, both buttons are disabled.
        QVERIFY(!frame.btnContacts->isEnabled());
        QVERIFY(!frame.btnCategories->isEnabled());
        QCOMPARE(frame.btnContacts->text(), QStringLiteral("联系人..."));
        QCOMPARE(frame.btnCategories->text(), QStringLiteral("类别..."));

        const int a = NewCategory(NoteType, QStringLiteral("乙类"));
        const int b = NewCategory(NoteType, QStringLiteral("甲类"));
        auto fresh = TNote::Create(MinInt, true);
        // An unsaved new record is enough to enable both buttons.
        frame.SetInfo(fresh.get());
        QVERIFY(frame.btnContacts->isEnabled());
        QVERIFY(frame.btnCategories->isEnabled());
        // The categories are added in the order 乙类, 甲类, but the frame shows them sorted: 甲类, 乙类.
        fresh->GetCategories()->Add(a, QStringLiteral("乙类"));
        fresh->GetCategories()->Add(b, QStringLiteral("甲类"));
        QCOMPARE(frame.edtCategories->text(), QStringLiteral("甲类, 乙类"));

        TDialogDriver driver;
        driver.On<TSelectCategoriesForm>(QStringLiteral("SelectCategoriesForm"), [&](TSelectCategoriesForm *AForm) {
            AForm->ItemOfCategory(a)->setCheckState(Qt::Unchecked);
            AForm->btnOK->click();
        });
        // The frame's text updates from the record's change events after the dialog closes with
        // OK.
        frame.btnCategories->click();
        QCOMPARE(driver.Runs, 1);
        QCOMPARE(frame.edtCategories->text(), QStringLiteral("甲类"));
        frame.resize(500, 24);
        QCoreApplication::processEvents();
        Grab(&frame, QStringLiteral("EditInfoContactsCategoriesFrame"));

        // Freed while bound: the frame lets go.
        fresh.reset();
        QCOMPARE(frame.GetInfo(), nullptr);
        QVERIFY(!frame.btnContacts->isEnabled());
        QVERIFY(frame.edtCategories->text().isEmpty());

        // A row of a list data set that has no current row.
        NewNote(QStringLiteral("笔记"), {NoteRoot()});
        // The query returns no rows, so the data set has no current row. Binding its row object
        // must leave the frame disabled and empty.
        TDomainDataSet rows(Connection()->OpenQuery(QStringLiteral("SELECT * FROM T_Note WHERE 1 = 0"), 1),
                            TNote::ClassInfo());
        frame.SetInfo(static_cast<TInfoObject *>(rows.GetRowObject()));
        QVERIFY(!frame.btnContacts->isEnabled());
        QVERIFY(frame.edtContacts->text().isEmpty());
        // Unbinds while rows still exists, since rows is destroyed before frame (reverse
        // declaration order).
        frame.SetInfo(nullptr);
    }

    // Rebinding moves the frame's listeners: the old record's changes no longer reach it.
    void linksFrameListensOnlyToItsRecord()
    {
        auto first = TNote::Create(MinInt, true);
        auto second = TNote::Create(MinInt, true);
        TEditInfoContactsCategoriesFrame frame;
        frame.SetInfo(first.get());
        // Contact IDs here are only held in memory: the frame shows whatever names the record's
        // list holds.
        first->GetContacts()->Add(1, QStringLiteral("某人"));
        QCOMPARE(frame.edtContacts->text(), QStringLiteral("某人"));
        frame.SetInfo(second.get());
        QVERIFY(frame.edtContacts->text().isEmpty());
        // After rebinding, additions to first no longer reach the frame; only second's own
        // addition shows.
        first->GetContacts()->Add(2, QStringLiteral("别人"));
        second->GetContacts()->Add(3, QStringLiteral("第三人"));
        QCOMPARE(frame.edtContacts->text(), QStringLiteral("第三人"));
        // Destroying the old record does not touch the current binding.
        first.reset();
        QCOMPARE(frame.GetInfo(), second.get());
        frame.SetInfo(nullptr);
        // After unbinding, changes to the record no longer reach the frame.
        second->GetContacts()->Add(4, QStringLiteral("又一人"));
        QVERIFY(frame.edtContacts->text().isEmpty());
    }
};

// The test object is declared with Q_OBJECT in this .cpp, so the moc output included below is
// needed for its slots.
KQ_TEST_MAIN(TestLinksAndFolderDialogs)
#include "tst_LinksAndFolderDialogs.moc"
