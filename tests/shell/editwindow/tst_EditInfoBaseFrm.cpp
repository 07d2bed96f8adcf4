/*
 * Exercises the edit-window base class against a new temporary data file per test, through a note
 * editor, an all-fields frame and a list navigator declared in the anonymous namespace. Tests open
 * windows only through the static OpenEditor and OpenNewInfoEditor entry points, act by typing or
 * by triggering the window's actions, and then check the window's state, the form registry, the
 * message boxes recorded by the scripted dialog service and what the database holds. initTestCase
 * registers the units and the two classes once, and init installs fresh dialogs and a fresh file.
 * cleanup must clear the navigator, free every registered window and flush deferred deletes before
 * it closes the file.
 */
#include "platform/system/DialogService.h"
#include "shell/editwindow/EditInfoAllFieldsFram.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "model/contacts/Contact.h"
#include "model/records/Folder.h"
#include "model/records/InfoLinksJob.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/core/FoundationRegistration.h"
#include "model/records/ImagesForm.h"
#include "shell/listpage/InfoDetailsFram.h"
#include "model/records/InfoTypeMgr.h"
#include "KqTest.h"
#include "model/datafile/ModelRegistration.h"
#include "model/records/Note.h"
#include "model/datafile/QvDBFileBase.h"
#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDataSchema.h"
#include "foundation/core/kqUtils.h"
#include "foundation/ui/kqUIUtils.h"

#include <QLabel>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

// The edit-window base on a real data file, through a small note window defined here: the
// registry, saving, deleting, record navigation, the close question and the record deleted
// elsewhere.
namespace
{
// Note editor reduced to two line edits and an all-fields tab in the base's client area, with only
// the title bound to a field. Its counters record how often the base calls the overridden hooks,
// so tests can tell a reused window from a new one and a reload from none.
class TTestNoteForm : public TEditInfoBaseForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TNote)

public:
    // Only edtTitle is bound (to C_Title), so focus and text in edtOther never touch the record;
    // tests use edtOther as the place focus moves to away from the title. tabAllFields gets
    // stretch factor 1 so it takes the height left over.
    explicit TTestNoteForm(QObject *AOwner = nullptr) : TEditInfoBaseForm(AOwner)
    {
        edtTitle = new QLineEdit(this);
        edtTitle->setObjectName(QStringLiteral("edtTitle"));
        edtOther = new QLineEdit(this);
        edtOther->setObjectName(QStringLiteral("edtOther"));
        tabAllFields = new QWidget(this);
        tabAllFields->setObjectName(QStringLiteral("tabAllFields"));
        ClientLayout()->addWidget(edtTitle);
        ClientLayout()->addWidget(edtOther);
        ClientLayout()->addWidget(tabAllFields, 1);
        BindControl(edtTitle, QStringLiteral("C_Title"));
    }
    // Read from the shared static so a test can set how many closed windows of this class are kept
    // idle before it opens any; init puts it back to 0.
    int MaxHiddenInstances() const override
    {
        return HiddenInstances;
    }
    // A reused idle window keeps this at 1, which shows initialization runs once per window and
    // not once per record.
    void InitializeForm() override
    {
        ++InitializeCalls;
    }
    // The base hook runs first, then the count rises; bringing back a window already open for a
    // record leaves the count unchanged.
    void InfoLoaded() override
    {
        TEditInfoBaseForm::InfoLoaded();
        ++LoadedCalls;
    }
    QWidget *GetInitialFocusControl() override
    {
        return edtTitle;
    }
    // The base builds its all-fields frame inside this tab, and AllFieldsFrame finds it again by
    // searching the tab's children.
    QWidget *GetAllFieldsFrameParent() override
    {
        return tabAllFields;
    }
    // findChild returns nullptr while the base has not yet placed a frame in the tab.
    TEditInfoAllFieldsFrame *AllFieldsFrame() const
    {
        return tabAllFields->findChild<TEditInfoAllFieldsFrame *>();
    }
    // Only counts: tests expect 1 after a good save and 0 when the field check rejects the save.
    void RefreshAfterSave() override
    {
        ++RefreshCalls;
    }

    // Static inline, so every instance and the test slots share one value without a separate
    // definition.
    static inline int HiddenInstances = 0;
    QLineEdit *edtTitle;
    QLineEdit *edtOther;
    QWidget *tabAllFields;
    int InitializeCalls = 0;
    int LoadedCalls = 0;
    int RefreshCalls = 0;
};

// The all-fields frame the note kind would register.
class TTestNoteAllFieldsFrame : public TInfoAllFieldsFrame
{
    Q_OBJECT
public:
    // Two rows keyed by field name; the tests read the grid row keyed C_Title.
    explicit TTestNoteAllFieldsFrame(QWidget *AOwner = nullptr) : TInfoAllFieldsFrame(AOwner)
    {
        AddFieldRow(QString(), QStringLiteral("C_Title"), QStringLiteral("标题"));
        AddFieldRow(QString(), QStringLiteral("C_CreationTime"), QStringLiteral("创建时间"));
    }
};

// A list of note ids standing in for the main window's current list page.
class TFakeNavigator : public IInfoRecordNavigator
{
public:
    // The window compares this kind with its own; a different kind makes it switch all four record
    // commands off.
    int GetInfoTypeID() override
    {
        return TypeID;
    }
    bool CanGoFirst(int ACurrentID) override
    {
        return !IDs.isEmpty() && IDs.first() != ACurrentID;
    }
    // An id missing from the list (index -1) can go prior exactly when it could go last, matching
    // GetPriorID, which then jumps to the last id. Example: IDs {a, c}, current b gives index -1,
    // and CanGoLast(b) is true.
    bool CanGoPrior(int ACurrentID) override
    {
        const int index = IDs.indexOf(ACurrentID);
        return index < 0 ? CanGoLast(ACurrentID) : index > 0;
    }
    // Mirrors CanGoPrior: an id outside the list can go next when it could go first. Inside the
    // list, only the last index returns false.
    bool CanGoNext(int ACurrentID) override
    {
        const int index = IDs.indexOf(ACurrentID);
        return index < 0 ? CanGoFirst(ACurrentID) : index < IDs.size() - 1;
    }
    bool CanGoLast(int ACurrentID) override
    {
        return !IDs.isEmpty() && IDs.last() != ACurrentID;
    }
    // QList::value with a default returns MinInt on an empty list instead of reading out of range,
    // so MinInt here means no record.
    int GetFirstID() override
    {
        return IDs.value(0, MinInt);
    }
    // At index 0, value(-1, MinInt) gives MinInt. Example: IDs {a, b, c}, current b, index 1,
    // returns a.
    int GetPriorID(int ACurrentID) override
    {
        const int index = IDs.indexOf(ACurrentID);
        return index < 0 ? GetLastID() : IDs.value(index - 1, MinInt);
    }
    // At the last index, index + 1 is out of range and MinInt comes back. The final navigation
    // test relies on this with IDs {a} and current a to reach the end of the list.
    int GetNextID(int ACurrentID) override
    {
        const int index = IDs.indexOf(ACurrentID);
        return index < 0 ? GetFirstID() : IDs.value(index + 1, MinInt);
    }
    int GetLastID() override
    {
        return IDs.isEmpty() ? MinInt : IDs.last();
    }
    // The open window registers here. SetIDs calls every listener, which is how the window
    // recomputes its record commands.
    void AddChangeListener(const TChangeListener &AListener) override
    {
        Listeners.Add(AListener);
    }
    void RemoveChangeListener(const TChangeListener &AListener) override
    {
        Listeners.Remove(AListener);
    }
    // The list is replaced before the listeners are called, so they already see the new ids.
    void SetIDs(const QList<int> &AIDs)
    {
        IDs = AIDs;
        Listeners.Call(this);
    }

    // Kind reported to the window; 0 until a test sets the note kind.
    int TypeID = 0;
    QList<int> IDs;
    TMethodList<IInfoRecordNavigator *> Listeners;
};

// Info type id of notes, used for folders, categories and the navigator's kind.
int NoteType()
{
    return TNote::ClassInfo()->GetInfoTypeID();
}

// Parent of every folder NewFolder makes, and the folder a record walked to through the navigator
// reports.
int RootFolder()
{
    return TInfoTypeMgr::GetInstance()->GetRootFolderID(NoteType());
}

// MinInt as id with true makes an object for a record not yet stored; the save assigns the id that
// is returned.
int NewNote(const QString &ATitle)
{
    auto note = TNote::Create(MinInt, true);
    note->SetTitle(ATitle);
    note->Save();
    return note->GetID();
}

// The folder is saved at once so its id can be passed to editors and link jobs.
int NewFolder(const QString &AName)
{
    auto folder = TFolder::Create(MinInt, true);
    folder->SetInfoTypeID(NoteType());
    folder->SetParentID(RootFolder());
    folder->SetName(AName);
    folder->Save();
    return folder->GetID();
}

// Counts all rows of T_Note by SQL, independently of any window's object; tests compare counts
// before and after an action.
int CountNotes()
{
    return GetDataFileConnection()
        ->OpenQuery(QStringLiteral("SELECT COUNT(*) FROM T_Note"), 0)
        ->GetDataSet()
        ->Fields(0)
        ->AsInteger();
}

// A fresh object loaded from the file, so the result is what is stored and not what a window holds
// unsaved.
QString TitleOf(int AID)
{
    return TNote::Create(AID, false)->GetTitle();
}

// Opens a stored record with no owner, or returns the window already editing it. The cast holds
// because initTestCase registers TTestNoteForm as the editor class.
TTestNoteForm *Open(int AID, int AFolderID = MinInt)
{
    return static_cast<TTestNoteForm *>(TEditInfoBaseForm::OpenEditor(nullptr, TNote::ClassInfo(), AFolderID, AID));
}

// The optional callback fills in the new record's starting values before the window shows them.
TTestNoteForm *OpenNew(int AFolderID = MinInt, const TInitInfoCallback &ACallback = {})
{
    return static_cast<TTestNoteForm *>(
        TEditInfoBaseForm::OpenNewInfoEditor(nullptr, TNote::ClassInfo(), ACallback, AFolderID));
}

// Runs what windows post to themselves and frees what they gave up.
void ProcessEvents()
{
    // processEvents called outside a running event loop does not carry out deleteLater requests,
    // so they are sent explicitly. Without this, QPointer guards on closed windows would still be
    // set.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Types into an edit as the user would (Chinese text included, which key clicks cannot send).
void Type(QLineEdit *AEdit, const QString &AText)
{
    // Moves the cursor to the end without selecting and inserts there, so the text joins what the
    // edit already holds. A loaded title followed by a typed suffix gives one longer unsaved
    // title.
    AEdit->setFocus();
    AEdit->end(false);
    AEdit->insert(AText);
}

TEditInfoFormRegistry *Registry()
{
    // Shared registry of open and idle edit windows, consulted by every test for counts.
    return TEditInfoFormRegistry::GetInstance();
}
} // namespace

// Slots run in declaration order with init before and cleanup after each test. Only the registered
// classes and FImages outlive a single test.
class TestEditInfoBaseFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedDialogService> FDialogs;
    // Created in initTestCase and kept for the whole run; released last in cleanupTestCase.
    std::unique_ptr<TImagesForm> FImages;

private slots:
    // Open's cast depends on the editor class registered here, and the all-fields tab test depends
    // on the frame class registered for notes.
    void initTestCase()
    {
        RegisterFoundationUnits();
        RegisterModelUnits();
        RegisterEditInfoBaseFrmUnit();
        InstallDataCheckerMessageBox();
        FImages = std::make_unique<TImagesForm>();
        TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TTestNoteForm>());
        TInfoDetailsFrame::RegisterDetailsFrameClass(TNote::ClassInfo(),
                                                     TInfoDetailsFrameClass::Of<TTestNoteAllFieldsFrame>());
    }
    void init()
    {
        // A new scripted service per test, so MessageBoxes starts empty and queued answers cannot
        // carry over from an earlier test.
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        // Every test starts with no closed windows kept idle unless it sets a count itself.
        TTestNoteForm::HiddenInstances = 0;
        // Each test gets its own new file, so ids and row counts start fresh.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QStringLiteral("密码"));
    }
    void cleanup()
    {
        // A test's navigator is a local of that test and is already gone here, so it is unset
        // before the windows are freed.
        SetInfoRecordNavigator(nullptr);
        Registry()->FreeAll();
        // Flushes the deferred deletes of the freed windows while the file they read from is still
        // open.
        ProcessEvents();
        TQvDBFileBase::GetInstance()->Close();
        // Reset only after the windows are gone, so anything shown while freeing still reaches the
        // scripted service.
        FDialogs.reset();
    }
    void cleanupTestCase()
    {
        // Undoes initTestCase's registrations in roughly reverse order.
        FinalizeEditInfoBaseFrmUnit();
        TInfoDetailsFrame::UnregisterDetailsFrameClass(QStringLiteral("TNote"));
        TEditInfoBaseForm::UnregisterEditorClass(TEditInfoFormClass::Of<TTestNoteForm>());
        FinalizeModelUnits();
        FImages.reset();
    }

    void theWindowHasItsCommandsMenusAndToolbar()
    {
        const int id = NewNote(QStringLiteral("购物清单"));
        TTestNoteForm *form = Open(id);
        QCOMPARE(form->InitializeCalls, 1);
        QCOMPARE(form->windowTitle(), QStringLiteral("购物清单 - 备忘"));
        QVERIFY(form->parentWidget() == nullptr);
        QCOMPARE(form->actFileSaveAndClose->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(form->actFileSaveAndNew->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(form->actFileDelete->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
        QCOMPARE(form->actViewPriorRecord->shortcut(), QKeySequence(QStringLiteral("Ctrl+PgUp")));
        QCOMPARE(form->actViewNextRecord->shortcut(), QKeySequence(QStringLiteral("Ctrl+PgDown")));
        // Separators become "-" so a menu's layout can be compared as one list of strings.
        const auto texts = [](QMenu *AMenu) {
            QStringList result;
            for (QAction *action : AMenu->actions())
                result << (action->isSeparator() ? QStringLiteral("-") : action->text());
            return result;
        };
        QCOMPARE(texts(form->mnuFile), QStringList({"保存并关闭", "保存并增加", "-", "保存", "删除", "-", "关闭"}));
        QCOMPARE(texts(form->mnuView), QStringList({"第一条记录", "上一条记录", "下一条记录", "最后一条记录"}));
        QCOMPARE(texts(form->mnuAction),
                 QStringList({"复制到文件夹...", "-", "所属文件夹...", "所属类别...", "相关联系人..."}));
        QCOMPARE(form->tbMainMenu->actions().size(), 3);
        // Save and delete sit hidden on the toolbar for the kinds that want them.
        QVERIFY(!form->tbiFileSave->isVisible() && !form->tbiFileDelete->isVisible());
        QVERIFY(!form->tbiSaveSeparator->isVisible());
        QVERIFY(form->actActionCopyTo->isEnabled());
        // No navigator: the record commands are off.
        QVERIFY(!form->actViewNextRecord->isEnabled());
        // The initial focus control gets the focus only once posted events have run.
        ProcessEvents();
        QCOMPARE(form->focusWidget(), form->edtTitle);

        // Resized and laid out before grabbing so the image has content; the test requires only a
        // saved, non-null image.
        form->resize(520, 300);
        QCoreApplication::processEvents();
        const QImage image = form->grab().toImage();
        QVERIFY(image.save(QStringLiteral("/tmp/editwin_base.png")));
        QVERIFY(!image.isNull());
    }

    void aRecordAlreadyOpenComesBackInItsWindow()
    {
        const int id = NewNote(QStringLiteral("会议"));
        const int folder = NewFolder(QStringLiteral("工作"));
        TTestNoteForm *form = Open(id);
        // The typed part is appended, so the edit holds the loaded title followed by it, unsaved.
        Type(form->edtTitle, QStringLiteral("纪要"));
        form->showMinimized();
        ProcessEvents();

        // Opening the same id again, even with a folder, returns the existing window: it is
        // restored from minimized and only its folder changes, with no reload (LoadedCalls stays
        // 1).
        QCOMPARE(Open(id, folder), form);
        QCOMPARE(Registry()->Count(), 1);
        QVERIFY(!form->isMinimized());
        QVERIFY(form->isVisible());
        // Only the folder changed; the unsaved text is untouched.
        QCOMPARE(form->GetFolderID(), folder);
        QCOMPARE(form->edtTitle->text(), QStringLiteral("会议纪要"));
        QCOMPARE(form->LoadedCalls, 1);
    }

    void closedWindowsAreFreedOrKeptIdleForReuse()
    {
        const int a = NewNote(QStringLiteral("甲"));
        const int b = NewNote(QStringLiteral("乙"));

        // Without hidden instances every closed window goes.
        QPointer<TTestNoteForm> freed = Open(a);
        // With HiddenInstances 0 the close succeeds and the window is deleted once deferred
        // deletes run.
        QVERIFY(freed->close());
        ProcessEvents();
        QVERIFY(freed.isNull());
        QCOMPARE(Registry()->Count(), 0);

        // Now one closed window may be kept: closing hides it and clears its record (id MinInt)
        // instead of freeing it.
        TTestNoteForm::HiddenInstances = 1;
        QPointer<TTestNoteForm> form = Open(a);
        QVERIFY(form->close());
        ProcessEvents();
        QVERIFY(!form.isNull());
        QVERIFY(form->IsIdle() && !form->isVisible());
        QCOMPARE(form->GetInfoID(), MinInt);
        QCOMPARE(Registry()->CountIdle(&TTestNoteForm::staticMetaObject), 1);

        // Opening another record reuses the idle window and loads b into it, without a second
        // InitializeForm.
        QCOMPARE(Open(b), form.data());
        QVERIFY(form->isVisible());
        QCOMPARE(form->GetInfoID(), b);
        QCOMPARE(form->edtTitle->text(), QStringLiteral("乙"));
        QCOMPARE(form->InitializeCalls, 1);

        // A new record reuses an idle window too, but never one that edits a new record.
        QVERIFY(form->close());
        // The idle window is reused for a new record. Since it now edits a new record, the next
        // OpenNew creates a second window, giving two registered.
        QCOMPARE(OpenNew(), form.data());
        QVERIFY(form->IsNewInfo());
        TTestNoteForm *second = OpenNew();
        QVERIFY(second != form.data());
        QCOMPARE(Registry()->Count(), 2);

        // Only one idle window of the class is kept: the second closed one is freed.
        QVERIFY(form->close());
        QPointer<TTestNoteForm> secondGuard = second;
        QVERIFY(second->close());
        ProcessEvents();
        QVERIFY(secondGuard.isNull());
        QCOMPARE(Registry()->Count(), 1);
    }

    void ownersAndTheRegistryFreeTheWindows()
    {
        auto owner = std::make_unique<QObject>();
        QPointer<TEditInfoBaseForm> owned =
            TEditInfoBaseForm::OpenEditor(owner.get(), TNote::ClassInfo(), MinInt, NewNote(QStringLiteral("甲")));
        // Destroying the owner destroys the window it owns, and the registry drops it.
        owner.reset();
        QVERIFY(owned.isNull());
        QCOMPARE(Registry()->Count(), 0);

        // At program end the registry frees the windows of the application and those without owner.
        QPointer<TEditInfoBaseForm> ofApp =
            TEditInfoBaseForm::OpenEditor(qApp, TNote::ClassInfo(), MinInt, NewNote(QStringLiteral("乙")));
        QPointer<TEditInfoBaseForm> ownerless = Open(NewNote(QStringLiteral("丙")));
        Type(static_cast<TTestNoteForm *>(ownerless.data())->edtTitle, QStringLiteral("改"));
        // Finalizing frees the application-owned and the ownerless window without a question about
        // the unsaved title.
        FinalizeEditInfoBaseFrmUnit();
        QVERIFY(ofApp.isNull());
        QVERIFY(ownerless.isNull());
        // Nothing is asked at that point any more.
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
        // Registered again so cleanup's FreeAll and the later tests find the unit in place.
        RegisterEditInfoBaseFrmUnit();
    }

    void aNewRecordIsSavedIntoTheFolderGiven()
    {
        const int folder = NewFolder(QStringLiteral("私人"));
        const int before = CountNotes();
        TTestNoteForm *form =
            OpenNew(folder, [](TInfoObject *AInfo) { static_cast<TNote *>(AInfo)->SetTitle(QStringLiteral("初值")); });
        QCOMPARE(form->edtTitle->text(), QStringLiteral("初值"));
        // The callback's values are the starting state, not a change.
        QVERIFY(!form->IsModified());
        // Copy-to stays off while the record has no stored id and turns on after the first save.
        QVERIFY(!form->actActionCopyTo->isEnabled());

        // Cleared first so the title becomes exactly the typed text; the window title follows the
        // edit at once.
        form->edtTitle->clear();
        Type(form->edtTitle, QStringLiteral("新备忘"));
        QCOMPARE(form->windowTitle(), QStringLiteral("新备忘 - 备忘"));
        // One save: one new row, a real id in the window, modified state cleared, RefreshAfterSave
        // called once, and the folder given at opening stored as the record's only folder.
        form->actFileSave->trigger();
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
        QCOMPARE(CountNotes(), before + 1);
        const int id = form->GetInfoID();
        QVERIFY(id != MinInt);
        QVERIFY(!form->IsModified());
        QVERIFY(form->actActionCopyTo->isEnabled());
        QCOMPARE(form->RefreshCalls, 1);
        auto stored = TNote::Create(id, false);
        QCOMPARE(stored->GetTitle(), QStringLiteral("新备忘"));
        QCOMPARE(stored->GetFolders()->GetIDs(), QList<int>({folder}));

        // Save and close.
        QPointer<TTestNoteForm> guard = form;
        Type(form->edtTitle, QStringLiteral("2"));
        form->actFileSaveAndClose->trigger();
        ProcessEvents();
        QVERIFY(guard.isNull());
        QCOMPARE(TitleOf(id), QStringLiteral("新备忘2"));
    }

    void saveAndNewStartsANewRecordInTheSameFolder()
    {
        const int folder = NewFolder(QStringLiteral("读书"));
        TTestNoteForm *form = OpenNew(folder);
        Type(form->edtTitle, QStringLiteral("第一本"));
        const int before = CountNotes();
        // Stores the record, then starts an empty new record in the same folder in the same
        // window.
        form->actFileSaveAndNew->trigger();
        QCOMPARE(CountNotes(), before + 1);
        QVERIFY(form->IsNewInfo());
        QVERIFY(form->edtTitle->text().isEmpty());
        QCOMPARE(form->GetFolderID(), folder);
        QCOMPARE(form->GetInfo()->GetFolders()->GetIDs(), QList<int>({folder}));

        // An unchanged new record writes nothing and starts another new one; the empty title
        // box that has the focus is no change either.
        form->edtTitle->setFocus();
        QVERIFY(!form->IsModified());
        form->actFileSaveAndNew->trigger();
        QCOMPARE(CountNotes(), before + 1);
        QVERIFY(form->IsNewInfo());
        QCOMPARE(Registry()->Count(), 1);
    }

    void deleteMovesTheRecordToTheRecycleBin()
    {
        const int id = NewNote(QStringLiteral("旧事"));
        QPointer<TTestNoteForm> form = Open(id);

        // Scripted No: the confirmation is recorded with Yes as its default button, but nothing is
        // deleted and the window stays.
        FDialogs->AnswerMessageBox(QMessageBox::No);
        form->actFileDelete->trigger();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.at(0).Text, QStringLiteral("确实要删除“旧事”吗？"));
        QCOMPARE(FDialogs->MessageBoxes.at(0).DefaultButton, QMessageBox::Yes);
        QVERIFY(form && form->isVisible());
        QVERIFY(!TNote::Create(id, false)->GetDeletedFlag());

        // Yes flags the record deleted and closes the window. No notice of the delete is added
        // because this window made it, so two boxes in total.
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        form->actFileDelete->trigger();
        ProcessEvents();
        QVERIFY(form.isNull());
        QVERIFY(TNote::Create(id, false)->GetDeletedFlag());
        // Its own delete is no news to show.
        QCOMPARE(FDialogs->MessageBoxes.size(), 2);

        // An untouched new record just goes, without a question.
        QPointer<TTestNoteForm> fresh = OpenNew();
        const int before = CountNotes();
        fresh->actFileDelete->trigger();
        ProcessEvents();
        QVERIFY(fresh.isNull());
        QCOMPARE(FDialogs->MessageBoxes.size(), 2);
        QCOMPARE(CountNotes(), before);
    }

    void recordCommandsWalkTheNavigatorsList()
    {
        const int a = NewNote(QStringLiteral("一"));
        const int b = NewNote(QStringLiteral("二"));
        const int c = NewNote(QStringLiteral("三"));
        TFakeNavigator navigator;
        navigator.TypeID = NoteType();
        navigator.IDs = {a, b, c};
        // Installs the navigator the windows consult for their record commands.
        SetInfoRecordNavigator(&navigator);

        // b is in the middle of {a, b, c}, so all four commands are on.
        TTestNoteForm *form = Open(b);
        const auto states = [form] {
            return QList<bool>({form->actViewFirstRecord->isEnabled(), form->actViewPriorRecord->isEnabled(),
                                form->actViewNextRecord->isEnabled(), form->actViewLastRecord->isEnabled()});
        };
        QCOMPARE(states(), QList<bool>({true, true, true, true}));
        // After next, c is last: next and last turn off while first and prior stay on.
        form->actViewNextRecord->trigger();
        QCOMPARE(form->GetInfoID(), c);
        QCOMPARE(form->edtTitle->text(), QStringLiteral("三"));
        QCOMPARE(states(), QList<bool>({true, true, false, false}));
        form->actViewFirstRecord->trigger();
        QCOMPARE(form->GetInfoID(), a);
        QCOMPARE(states(), QList<bool>({false, false, true, true}));
        form->actViewLastRecord->trigger();
        QCOMPARE(form->GetInfoID(), c);
        form->actViewPriorRecord->trigger();
        QCOMPARE(form->GetInfoID(), b);
        // Navigation was opened without a folder, so the window reports the note root folder.
        QCOMPARE(form->GetFolderID(), RootFolder());

        // Unsaved changes ask first; Cancel stays on the record with its text.
        Type(form->edtTitle, QStringLiteral("改"));
        // Cancel keeps record b and its typed text; the question quotes the title as it stands
        // unsaved.
        FDialogs->AnswerMessageBox(QMessageBox::Cancel);
        form->actViewNextRecord->trigger();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.at(0).Text, QStringLiteral("是否保存对“二改”的更改？"));
        QCOMPARE(form->GetInfoID(), b);
        QCOMPARE(form->edtTitle->text(), QStringLiteral("二改"));
        // Yes saves and moves on.
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        form->actViewNextRecord->trigger();
        QCOMPARE(form->GetInfoID(), c);
        QCOMPARE(TitleOf(b), QStringLiteral("二改"));

        // A list change from the navigator updates the commands.
        navigator.SetIDs({a, c});
        QCOMPARE(states(), QList<bool>({true, true, false, false}));
        // A record open in another window: that window comes up and this one goes.
        TTestNoteForm *other = Open(a);
        QVERIFY(other != form);
        QPointer<TTestNoteForm> guard = form;
        // First is a, already open in other. Instead of loading it here, other is brought up and
        // this window closes, leaving only other registered.
        form->actViewFirstRecord->trigger();
        ProcessEvents();
        QVERIFY(guard.isNull());
        QCOMPARE(Registry()->Count(), 1);
        QCOMPARE(Registry()->Item(0), other);

        // A list of another kind leaves all four off.
        navigator.TypeID = NoteType() + 1;
        navigator.SetIDs({a, c});
        QCOMPARE(QList<bool>({other->actViewFirstRecord->isEnabled(), other->actViewPriorRecord->isEnabled(),
                              other->actViewNextRecord->isEnabled(), other->actViewLastRecord->isEnabled()}),
                 QList<bool>({false, false, false, false}));
        // The end of the list closes the window.
        navigator.TypeID = NoteType();
        // With IDs {a}, GetNextID(a) returns MinInt, the end of the list. GoNextRecord is called
        // directly because the disabled command would not fire; reaching the end closes the
        // window.
        navigator.SetIDs({a});
        QPointer<TTestNoteForm> otherGuard = other;
        other->GoNextRecord();
        ProcessEvents();
        QVERIFY(otherGuard.isNull());
    }

    void aFailedCheckFocusesTheControlAndKeepsTheChanges()
    {
        // C_Title is added only if the schema lacks it, with 20 as its size, fewer than the 30
        // characters typed below; the display name given here must appear in the check's message.
        TkqDataSchema *schema = TkqDataSchema::GetInstance(true);
        TkqTableDef *table = schema->FindTableDef(QStringLiteral("T_Note"));
        if (!table)
            table = schema->AddTableDef(QStringLiteral("T_Note"));
        if (!table->FindFieldDef(QStringLiteral("C_Title")))
            table->AddFieldDef(QStringLiteral("C_Title"), QStringLiteral("主题"), TFieldType::ftString, false, 20);

        const int id = NewNote(QStringLiteral("短"));
        TTestNoteForm *form = Open(id);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        Type(form->edtTitle, QString(30, QLatin1Char('x')));
        form->edtOther->setFocus();
        ProcessEvents();
        QCOMPARE(form->focusWidget(), form->edtOther);
        // The check rejects the save: one message naming the field, focus back on the edit bound
        // to C_Title, the window still open and modified, the file unchanged and no refresh.
        form->actFileSaveAndClose->trigger();
        ProcessEvents();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QVERIFY(FDialogs->MessageBoxes.at(0).Text.contains(QStringLiteral("主题")));
        QCOMPARE(form->focusWidget(), form->edtTitle);
        QVERIFY(form->isVisible());
        QVERIFY(form->IsModified());
        QCOMPARE(TitleOf(id), QStringLiteral("短"));
        QCOMPARE(form->RefreshCalls, 0);
    }

    void theAllFieldsTabFollowsTheRecord()
    {
        const int a = NewNote(QStringLiteral("一"));
        const int b = NewNote(QStringLiteral("二"));
        TFakeNavigator navigator;
        navigator.TypeID = NoteType();
        navigator.IDs = {a, b};
        SetInfoRecordNavigator(&navigator);
        TTestNoteForm *form = Open(a);
        // The base created the frame inside the tab returned by GetAllFieldsFrameParent.
        TEditInfoAllFieldsFrame *frame = form->AllFieldsFrame();
        QVERIFY(frame != nullptr);
        QCOMPARE(frame->lblFieldRangeTypes->text(), QStringLiteral("选自:"));
        QCOMPARE(frame->cboFieldRangeTypes->count(), 3);
        QCOMPARE(frame->cboFieldRangeTypes->itemText(1), QStringLiteral("已填充字段"));
        QCOMPARE(frame->cboFieldRangeTypes->currentData().toInt(), 0);
        TInfoAllFieldsFrame *inner = frame->GetAllFieldsFrame();
        // The inner grid reads the window's own record data set, so it shows unsaved values too.
        QCOMPARE(inner->GetDataSet(), form->GetInfo()->GetDataSet());
        QCOMPARE(inner->grdAllFields->RowText(QStringLiteral("C_Title")), QStringLiteral("一"));

        // Picking combo index 2 sets the inner frame's field range to 2.
        frame->cboFieldRangeTypes->setCurrentIndex(2);
        QCOMPARE(inner->GetFieldRange(), 2);

        // Another record: the same frame shows it.
        form->actViewNextRecord->trigger();
        QCOMPARE(form->AllFieldsFrame(), frame);
        QCOMPARE(inner->GetDataSet(), form->GetInfo()->GetDataSet());
        QCOMPARE(inner->grdAllFields->RowText(QStringLiteral("C_Title")), QStringLiteral("二"));
        // Typing shows in the grid at once.
        Type(form->edtTitle, QStringLiteral("改"));
        QCOMPARE(inner->grdAllFields->RowText(QStringLiteral("C_Title")), QStringLiteral("二改"));
    }

    // The save that the close question starts may fail in the database: the user is told, and the
    // window stays with the changes.
    void aDatabaseErrorOfTheCloseQuestionsSaveIsShown()
    {
        const int id = NewNote(QStringLiteral("原文"));
        QPointer<TTestNoteForm> form = Open(id);
        Type(form->edtTitle, QStringLiteral("已改"));
        // A trigger that aborts every update of T_Note makes the save fail in the database with
        // the trigger's message.
        GetDataFileConnection()->ExecSQL(QStringLiteral(
            "CREATE TRIGGER T_NoteFails BEFORE UPDATE ON T_Note BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));

        // Yes to the close question starts a save that fails: close returns false and two boxes
        // are recorded, the question and a critical error carrying the database message. Text and
        // modified state stay, and the file is unchanged.
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        QVERIFY(!form->close());
        ProcessEvents();
        QVERIFY(form && form->isVisible());
        QCOMPARE(FDialogs->MessageBoxes.size(), 2);
        QCOMPARE(FDialogs->MessageBoxes.at(1).Icon, QMessageBox::Critical);
        QVERIFY(FDialogs->MessageBoxes.at(1).Text.contains(QStringLiteral("磁盘已满")));
        QVERIFY(form->IsModified());
        QCOMPARE(form->edtTitle->text(), QStringLiteral("原文已改"));
        QCOMPARE(TitleOf(id), QStringLiteral("原文"));

        // The main window's close stops too, and once the database works again the save goes.
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        // CloseQueryAll asks the same window, its save fails again, and the whole close stops.
        QVERIFY(!Registry()->CloseQueryAll());
        GetDataFileConnection()->ExecSQL(QStringLiteral("DROP TRIGGER T_NoteFails"));
        // With the trigger gone, the same answer lets the save through and the close succeed.
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        QVERIFY(Registry()->CloseQueryAll());
        QCOMPARE(TitleOf(id), QStringLiteral("原文已改"));

        // The save commands show their database errors the same way, and keep the window open.
        Type(form->edtTitle, QStringLiteral("再改"));
        GetDataFileConnection()->ExecSQL(QStringLiteral(
            "CREATE TRIGGER T_NoteFails BEFORE UPDATE ON T_Note BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
        const int boxes = FDialogs->MessageBoxes.size();
        // The command saves without a question, so only the critical error box is added.
        form->actFileSaveAndClose->trigger();
        ProcessEvents();
        QVERIFY(form && form->isVisible() && form->IsModified());
        QCOMPARE(FDialogs->MessageBoxes.size(), boxes + 1);
        QCOMPARE(FDialogs->MessageBoxes.last().Icon, QMessageBox::Critical);
        // Dropped again so later saves to this file succeed.
        GetDataFileConnection()->ExecSQL(QStringLiteral("DROP TRIGGER T_NoteFails"));
    }

    // A name of any length is quoted on one line: the question of a 40,000-character name was a box
    // taller than the screen, its buttons out of reach.
    void theCloseQuestionQuotesALongNameOnOneLine()
    {
        QPointer<TTestNoteForm> form = Open(NewNote(QStringLiteral("名")));
        Type(form->edtTitle, QString(40000, QChar(0x957F)));
        FDialogs->AnswerMessageBox(QMessageBox::Cancel);
        QVERIFY(!form->close());
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        const TMessageBoxRequest request = FDialogs->MessageBoxes.at(0);
        // The quoted name is shortened and ends with an ellipsis, so the whole question stays
        // under 80 characters.
        QVERIFY2(request.Text.startsWith(QStringLiteral("是否保存对“名长长")) &&
                     request.Text.endsWith(QStringLiteral("…”的更改？")) && request.Text.size() < 80,
                 qPrintable(request.Text.left(100)));
        // Builds the box the Qt dialog service would show and measures it: at most the screen's
        // width and half its height.
        const std::unique_ptr<QMessageBox> box = TQtDialogService::BuildMessageBox(request);
        box->show();
        QVERIFY(box->grab().save(KqTest::ShotPath(QStringLiteral("close-question-long-name.png"))));
        const QRect screen = box->screen()->availableGeometry();
        QVERIFY2(box->width() <= screen.width() && box->height() <= screen.height() / 2,
                 qPrintable(QStringLiteral("%1 x %2").arg(box->width()).arg(box->height())));
        box->hide();
        // Line breaks of a name (a sticky note's text) do not make it a paragraph either.
        QCOMPARE(TMsgBoxUtils::QuotedName(QStringLiteral("第一行\n\t第二行  ")), QStringLiteral("第一行 第二行"));
    }

    void closeQueryAllStopsAtTheFirstRefusal()
    {
        TTestNoteForm *first = Open(NewNote(QStringLiteral("甲")));
        TTestNoteForm *second = Open(NewNote(QStringLiteral("乙")));
        Type(first->edtTitle, QStringLiteral("1"));
        Type(second->edtTitle, QStringLiteral("2"));
        // Cancel on the first window's question stops CloseQueryAll: one box, naming the first
        // window's title, so the windows are asked in the order they were opened.
        FDialogs->AnswerMessageBox(QMessageBox::Cancel);
        QVERIFY(!Registry()->CloseQueryAll());
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QVERIFY(FDialogs->MessageBoxes.at(0).Text.contains(QStringLiteral("甲1")));

        // One No per window lets both drop their changes and the close go through.
        FDialogs->AnswerMessageBox(QMessageBox::No);
        FDialogs->AnswerMessageBox(QMessageBox::No);
        QVERIFY(Registry()->CloseQueryAll());
        // Freeing everything asks nothing more.
        Registry()->FreeAll();
        QCOMPARE(Registry()->Count(), 0);
        QCOMPARE(FDialogs->MessageBoxes.size(), 3);
    }

    // Records given folders together by a command on many rows: the window of another record lets
    // them pass by their rows alone; the window of one of them is told of it as of a save
    // elsewhere, and a save of the window afterwards keeps both the typed text and the new folder.
    void foldersGivenToManyRecordsReachTheWindowOfOneOfThem()
    {
        const int folder = NewFolder(QStringLiteral("文件夹"));
        const int own = NewNote(QStringLiteral("自己"));
        const int other = NewNote(QStringLiteral("别人"));
        QPointer<TTestNoteForm> form = Open(own);
        Type(form->edtTitle, QStringLiteral("之续"));
        TDomainNotificationMgr *notifications = TDomainNotificationMgr::GetInstance();
        TDomainBatch batch;
        batch.Class = TNote::ClassInfo();
        batch.Kind = TDomainBatch::bkChanged;
        batch.IDs = {other};
        const IDataSetSourcePtr rows =
            TDomainNotificationMgr::ReadStored(TNote::ClassInfo(), {own, other}, GetDataFileConnection());
        batch.Rows = rows->GetDataSet();
        // A change batch naming only the other record: the manager needs no objects, since its
        // rows are enough.
        QVERIFY(!notifications->NeedsObjects(batch));
        // Adding the id of the record open in the window makes the manager need objects.
        batch.IDs << own;
        QVERIFY(notifications->NeedsObjects(batch));

        // The job runs batch by batch until finished, giving the folder to both notes.
        TInfoLinksJob job(TNote::ClassInfo(), TAssociatedInfoType::aitFolder, {folder}, {own, other});
        while (!job.Finished())
            job.RunBatch();
        ProcessEvents();
        // The window is told of the change as of a save elsewhere: it stays modified and keeps the
        // typed text.
        QVERIFY(form && form->IsModified());
        QCOMPARE(form->edtTitle->text(), QStringLiteral("自己之续"));
        // The save stores both the typed title and the folder the job gave.
        form->actFileSave->trigger();
        auto stored = TNote::Create(own, false);
        QCOMPARE(stored->GetTitle(), QStringLiteral("自己之续"));
        QCOMPARE(stored->GetFolders()->GetIDs(), QList<int>({folder}));
        QCOMPARE(TNote::Create(other, false)->GetFolders()->GetIDs(), QList<int>({folder}));
    }

    // Links changed by a command on many records reach the open window of one of them, and its
    // save applies what the window added and removed to what the file holds: both are kept.
    void linksChangedElsewhereJoinTheWindowsOwn_data()
    {
        // One row per link kind: folders, categories and related contacts.
        QTest::addColumn<int>("type");
        QTest::newRow("folders") << int(TAssociatedInfoType::aitFolder);
        QTest::newRow("categories") << int(TAssociatedInfoType::aitCategory);
        QTest::newRow("related contacts") << int(TAssociatedInfoType::aitContact);
    }

    void linksChangedElsewhereJoinTheWindowsOwn()
    {
        QFETCH(int, type);
        const auto linkType = static_cast<TAssociatedInfoType>(type);
        QList<int> linked; // A, B, C
        for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")})
        {
            if (linkType == TAssociatedInfoType::aitFolder)
                linked << NewFolder(name);
            else if (linkType == TAssociatedInfoType::aitCategory)
            {
                auto category = TCategory::Create(MinInt, true);
                category->SetInfoTypeID(NoteType());
                category->SetName(name);
                category->Save();
                linked << category->GetID();
            }
            else
            {
                auto contact = TContact::Create(MinInt, true);
                contact->SetFullName(name);
                contact->Save();
                linked << contact->GetID();
            }
        }
        // The two casts give the conditional operator one common pointer type, since folders and
        // categories return different list classes.
        const auto listOf = [linkType](TInfoObject *AInfo) -> TAssociatedInfos * {
            return linkType == TAssociatedInfoType::aitFolder ? static_cast<TAssociatedInfos *>(AInfo->GetFolders())
                   : linkType == TAssociatedInfoType::aitCategory
                       ? static_cast<TAssociatedInfos *>(AInfo->GetCategories())
                       : AInfo->GetContacts();
        };
        const int own = NewNote(QStringLiteral("自己"));
        const int other = NewNote(QStringLiteral("别人"));
        // Both notes start linked to A.
        for (const int id : {own, other})
        {
            auto note = TNote::Create(id, true);
            listOf(note.get())->Add(linked.at(0), QString());
            note->Save();
        }
        QPointer<TTestNoteForm> form = Open(own);
        QCOMPARE(listOf(form->GetInfo())->GetIDs(), QList<int>{linked.at(0)});

        // After the job, the window's list holds only B: A is gone and B is there, for this record
        // as for the other.
        TInfoLinksJob job(TNote::ClassInfo(), linkType, {linked.at(1)}, {own, other});
        while (!job.Finished())
            job.RunBatch();
        ProcessEvents();
        QVERIFY(form);
        QCOMPARE(listOf(form->GetInfo())->GetIDs(), QList<int>{linked.at(1)});

        // The window adds C. Its save applies that addition to what the file holds, so the stored
        // links become {B, C}.
        listOf(form->GetInfo())->Add(linked.at(2), QString());
        form->actFileSave->trigger();
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
        QList<int> stored = listOf(TNote::Create(own, false).get())->GetIDs();
        // Sorted because the stored order of links is not what the test checks.
        std::sort(stored.begin(), stored.end());
        QCOMPARE(stored, (QList<int>{linked.at(1), linked.at(2)}));
        QCOMPARE(listOf(TNote::Create(other, false).get())->GetIDs(), QList<int>{linked.at(1)});
    }

    void anUnchangedRecordDeletedElsewhereClosesItsWindow()
    {
        const int id = NewNote(QStringLiteral("别处"));
        QPointer<TTestNoteForm> form = Open(id);
        // Deleted through another object of the same record; with no unsaved text, the window
        // closes without a message.
        TNote::Create(id, true)->Delete();
        ProcessEvents();
        QVERIFY(form.isNull());
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
    }

    // The user's unsaved text outlives a delete made elsewhere: the window tells, keeps the text
    // as a new record, and a save stores it as one.
    void unsavedTextOfARecordDeletedElsewhereIsKept()
    {
        const int folder = NewFolder(QStringLiteral("文件夹"));
        auto original = TNote::Create(MinInt, true);
        original->SetTitle(QStringLiteral("草稿"));
        original->GetFolders()->Add(folder, QStringLiteral("文件夹"));
        original->Save();
        const int id = original->GetID();
        // Released so only the window holds an object of this record.
        original.reset();

        QPointer<TTestNoteForm> form = Open(id);
        Type(form->edtTitle, QStringLiteral("之续"));
        // The delete arrives while the window holds unsaved text.
        TNote::Create(id, true)->Delete();
        ProcessEvents();
        QVERIFY(form && form->isVisible());
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.at(0).Icon, QMessageBox::Warning);
        QVERIFY(FDialogs->MessageBoxes.at(0).Text.startsWith(QStringLiteral("“草稿之续”已在别处被删除。")));
        // The window turns its record into a new one, still modified, with the typed title and, as
        // the save shows, the original folder.
        QVERIFY(form->IsNewInfo());
        QVERIFY(form->IsModified());
        QCOMPARE(form->edtTitle->text(), QStringLiteral("草稿之续"));

        const int before = CountNotes();
        // The save writes one new row under a new id; the deleted record keeps its old title and
        // its deleted flag.
        form->actFileSave->trigger();
        QCOMPARE(CountNotes(), before + 1);
        const int copy = form->GetInfoID();
        QVERIFY(copy != id && copy != MinInt);
        auto stored = TNote::Create(copy, false);
        QCOMPARE(stored->GetTitle(), QStringLiteral("草稿之续"));
        QVERIFY(!stored->GetDeletedFlag());
        QCOMPARE(stored->GetFolders()->GetIDs(), QList<int>({folder}));
        // The deleted record stays as it was, in the recycle bin.
        QVERIFY(TNote::Create(id, false)->GetDeletedFlag());
        QCOMPARE(TitleOf(id), QStringLiteral("草稿"));
    }
};

KQ_TEST_MAIN(TestEditInfoBaseFrm)
#include "tst_EditInfoBaseFrm.moc"
