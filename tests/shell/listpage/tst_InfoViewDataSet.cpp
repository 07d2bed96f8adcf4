/*
 * Checks the list data set of the list pages and its controller against a data file that init
 * creates fresh for each test and cleanup closes. The helpers at the top build folders, notes and
 * contacts through their domain objects, so each save goes through the mappers and reaches open
 * lists as a change notice. Lists of a named scope are opened through the registry of data set
 * classes. Each test compares the ids of a list's rows, often sorted, with the ids it expects or
 * with a list of the same scope opened afresh. The later tests drive the controller over a grid
 * view whose selection SelectRows sets, with message boxes answered by a scripted dialog service.
 */
#include "model/contacts/Contact.h"
#include "platform/system/DialogService.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "model/records/Folder.h"
#include "foundation/core/FoundationRegistration.h"
#include "platform/widgets/GridView.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "KqTest.h"
#include "model/records/InfoLinksJob.h"
#include "model/datafile/ModelRegistration.h"
#include "model/records/Note.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/datafile/QvDataMapperBase.h"
#include "foundation/grid/kqCxGridExtender.h"
#include "foundation/db/kqDB.h"
#include "foundation/domain/kqMapperRegistry.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

// The list data set of the list pages and its controller, on real encrypted data files with notes,
// contacts and folders; the controller's grid runs offscreen.
namespace
{
// Used as the info type of every note folder made here, and compared with the info type that note
// lists report.
const int NoteType = 4;

TkqConnectionBase *Connection()
{
    // Helpers and direct queries use the connection of the data file that init opened, the same
    // file the lists read.
    return GetDataFileConnection();
}

// Runs the query and returns the first field of the first row as an integer. Callers mostly pass
// SELECT COUNT(*), but controllerDeletesFocusedRecord also uses it to read a deleted flag
// directly.
int Count(const QString &ASQL)
{
    IDataSetSourcePtr rows = Connection()->OpenQuery(ASQL, 0);
    return rows->GetDataSet()->Fields(0)->AsInteger();
}

int NoteRoot()
{
    // Asked of the info type manager on every call rather than kept, because each test works in
    // the data file its own init created.
    return TInfoTypeMgr::GetInstance()->GetRootFolderID(NoteType);
}

int NewFolder(int AParentID, const QString &AName)
{
    // MinInt with true makes a new folder; Save gives it the id that GetID returns afterwards.
    // MinInt stands for "no id" throughout these tests.
    auto folder = TFolder::Create(MinInt, true);
    folder->SetInfoTypeID(NoteType);
    folder->SetParentID(AParentID);
    folder->SetName(AName);
    folder->Save();
    return folder->GetID();
}

// With no folders the note belongs to no folder. With ADeleted the note is saved first and then
// deleted, which moves it into the recycle bin, as the bin lists in the tests below show.
int NewNote(const QString &ATitle, const QList<int> &AFolderIDs = {}, bool ADeleted = false)
{
    auto note = TNote::Create(MinInt, true);
    note->SetTitle(ATitle);
    for (int folderID : AFolderIDs)
        note->GetFolders()->Add(folderID, QString());
    note->Save();
    if (ADeleted)
        note->Delete();
    return note->GetID();
}

// The full-name abbreviation is given wrapped in semicolons, such as ";zs;", because the quick
// filter matches it with LIKE '%;text%'. The title abbreviation is cleared, so only the full-name
// one can match.
int NewContact(const QString &AFullName, const QString &ATitle, const QString &AFullNameAbbr)
{
    auto contact = TContact::Create(MinInt, true);
    contact->SetFullName(AFullName);
    contact->SetTitle(ATitle);
    contact->SetFullNameAbbr(AFullNameAbbr);
    contact->SetTitleAbbr(QString());
    contact->Save();
    return contact->GetID();
}

// The ids of the visible rows, in their order.
QList<int> RowIDs(TInfoViewDataSet *ADataSet)
{
    QList<int> ids;
    TDataSet *dataSet = ADataSet->GetDataSet();
    // The position of the key column is looked up once, so each row is then read by index.
    const int key = dataSet->FieldByName(QStringLiteral("C_ID"))->Index();
    // Rows are read by index through ValueAt rather than by moving the cursor.
    // rowsSavedElsewhereTakeTheirSortedPlace relies on this when it reads the current row after
    // listing.
    for (int row = 0; row < dataSet->RecordCount(); ++row)
        ids << dataSet->ValueAt(row, key).toInt();
    return ids;
}

// Takes its argument by value, so the caller's list keeps its order. It is used wherever the order
// of rows is not what a test checks.
QList<int> Sorted(QList<int> AIDs)
{
    std::sort(AIDs.begin(), AIDs.end());
    return AIDs;
}

QString Title(TInfoViewDataSet *ADataSet)
{
    // Reads the row object of the current row, so the result shows whatever LocateID, First or a
    // locate step made current.
    return ADataSet->GetRowObject()->FieldByName(QStringLiteral("C_Title"))->AsString();
}

std::unique_ptr<TInfoViewDataSet> Scope(const QList<int> &ASubFolderIDs, bool AIncludeSubFolders, bool ADeleted,
                                        bool AAll, int AFolderID, const TDomainClass *AClass = TNote::ClassInfo(),
                                        const QString &ASort = QString())
{
    // Asks the registry for the data set class of AClass, so a registered descendant is built in
    // place of the base class. ADeleted selects the recycle bin and AAll every record of the kind,
    // both with MinInt as the folder. ASort is a clause such as " ORDER BY C_Title", which the
    // list turns into its in-memory sort.
    return TInfoViewDataSet::FindDataSetClass(AClass)->Create(nullptr, ASubFolderIDs, AIncludeSubFolders, ASort,
                                                              ADeleted, AAll, AFolderID, AClass);
}

std::unique_ptr<TInfoViewDataSet> AllNotes(const QString &ASort = QString())
{
    // Every live note of the kind, with no folder.
    return Scope({}, false, false, true, MinInt, TNote::ClassInfo(), ASort);
}

// root > A > B, root > C.
struct TFolders
{
    int Root, A, B, C;
};

TFolders NewFolders()
{
    // Starts zeroed, and each folder is created after its parent, so A has an id before B is filed
    // under it.
    TFolders folders{};
    folders.Root = NoteRoot();
    folders.A = NewFolder(folders.Root, QStringLiteral("A"));
    folders.B = NewFolder(folders.A, QStringLiteral("B"));
    folders.C = NewFolder(folders.Root, QStringLiteral("C"));
    return folders;
}

// One note in each folder, one linked to no folder and one deleted in A, by the names the scopes'
// tables use.
QMap<QString, int> NewNoteInEach(const TFolders &AFolders)
{
    // Each note's title is also its key in the map. Of these titles only "a" matches the find
    // condition C_Title LIKE 'a%' that OpenScope uses.
    QMap<QString, int> notes{{"none", NewNote("none")},
                             {"root", NewNote("root", {AFolders.Root})},
                             {"a", NewNote("a", {AFolders.A})},
                             {"b", NewNote("b", {AFolders.B})},
                             {"c", NewNote("c", {AFolders.C})}};
    // The deleted note is saved with its flag already set, in a single save. So when the whole set
    // is made inside one transaction, its way into the bin is part of that transaction too.
    auto deleted = TNote::Create(MinInt, true);
    deleted->SetTitle(QStringLiteral("deleted"));
    deleted->GetFolders()->Add(AFolders.A, QString());
    deleted->SetDeletedFlag(true);
    deleted->Save();
    notes.insert(QStringLiteral("deleted"), deleted->GetID());
    return notes;
}

// The list of a scope named as the scope tables name it.
std::unique_ptr<TInfoViewDataSet> OpenScope(const QString &AScope, const TFolders &AFolders)
{
    // The all-records list shows every live note of the kind, whatever its folders.
    if (AScope == "all")
        return AllNotes();
    // The recycle bin, with no folder.
    if (AScope == "deleted")
        return Scope({}, false, true, false, MinInt);
    // Folder A alone: B's notes stay out.
    if (AScope == "a")
        return Scope({}, false, false, false, AFolders.A);
    if (AScope == "a+")
        return Scope({AFolders.B}, true, false, false, AFolders.A);
    if (AScope == "root+")
        return Scope({AFolders.A, AFolders.B, AFolders.C}, true, false, false, AFolders.Root);
    if (AScope == "found")
        return TInfoViewDataSet::ClassInfo()->CreateFindResults(QStringLiteral("C_Title LIKE 'a%'"), QString(),
                                                                TNote::ClassInfo());
    // Any other name, "root" among them, gives the root folder alone, which lists only the note
    // linked to the root itself.
    return Scope({}, false, false, false, AFolders.Root);
}

// Counts the change notices of a navigator.
class TListenerSpy
{
public:
    // Has the signature that TMethod<IInfoRecordNavigator *> wraps. The row count is taken during
    // the notice, so a test sees what a listener saw at that moment.
    void Changed(IInfoRecordNavigator *ASender)
    {
        ++Calls;
        Sender = ASender;
        // Only list data sets have rows to count; for any other sender, Rows keeps its last value.
        if (auto *dataSet = dynamic_cast<TInfoViewDataSet *>(ASender))
            Rows = dataSet->GetDataSet()->RecordCount();
    }
    int Calls = 0;
    IInfoRecordNavigator *Sender = nullptr;
    // The rows the list had when it told (what a status bar would count).
    int Rows = -1;
};

// A descendant, to see the registry hand it out and the construction reach its overrides.
class TCountingDataSet : public TInfoViewDataSet
{
public:
    using TInfoViewDataSet::TInfoViewDataSet;
    // Static because the registry, not the test, creates the instances. The test resets it before
    // counting.
    static int LoadedCalls;

protected:
    // Runs once for each load, both for a scope list and for find results, as
    // registryHandsOutRegisteredClassAndFallsBack counts.
    void AfterDataLoaded() override
    {
        ++LoadedCalls;
        // Sorting comes after this step, so a computed order could rely on it.
        QVERIFY(GetDataSet()->Sort().isEmpty());
    }
};
int TCountingDataSet::LoadedCalls = 0;

// The smallest edit window of notes, for the controller's default way of opening editors.
class TPlainNoteForm : public TEditInfoBaseForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TNote)

public:
    // One line edit bound to the title column. That is enough for the registry to create and show
    // one window per record in controllerOpensEditWindowsThroughTheRegistry.
    explicit TPlainNoteForm(QObject *AOwner = nullptr) : TEditInfoBaseForm(AOwner)
    {
        auto *title = new QLineEdit(this);
        ClientLayout()->addWidget(title);
        BindControl(title, QStringLiteral("C_Title"));
    }
};

// Refuses to delete the note titled "b".
class TRefusingNoteMapper : public TInfoObjectMapper
{
    KQ_MAPPER_CLASS(TRefusingNoteMapper)

public:
    void Delete(TDomainObject *AObject) override
    {
        // A single-record delete of note b fails before the base mapper runs, so that record is
        // not touched. Other titles pass through to the base mapper.
        if (AObject->FieldByName(QStringLiteral("C_Title"))->AsString() == QLatin1String("b"))
            throw EDatabaseError(QStringLiteral("refused"));
        TInfoObjectMapper::Delete(AObject);
    }
    // Many records go into the recycle bin by key, in one statement of a batch.
    void SetDeletedStates(const QString &ATable, const QString &AKeys, bool ADeleted) override
    {
        // The base statement runs first and the throw comes after it, so records really are marked
        // deleted when the error rises. The later count of zero deleted notes therefore shows that
        // the whole batch was rolled back. Restoring from the bin (ADeleted false) passes through
        // unchanged.
        TInfoObjectMapper::SetDeletedStates(ATable, AKeys, ADeleted);
        if (ADeleted)
            throw EDatabaseError(QStringLiteral("refused"));
    }
};
} // namespace

// Registrations last for the whole run. Each test gets a new data file from init, so records made
// in one test never show up in another.
class TestInfoViewDataSet : public QObject
{
    Q_OBJECT

    QString FFileName;
    // Created once the units are registered, and released last in cleanupTestCase.
    std::unique_ptr<TImagesForm> FImages;

private slots:
    void initTestCase()
    {
        // Units are registered before anything creates domain objects, edit forms or lists. The
        // plain note form is registered last, so the controller's default way of opening editors
        // has a form for notes.
        RegisterFoundationUnits();
        RegisterModelUnits();
        RegisterEditInfoBaseFrmUnit();
        RegisterInfoViewDataSetUnit();
        FImages = std::make_unique<TImagesForm>();
        TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TPlainNoteForm>());
    }
    void init()
    {
        // A new temporary file for every test, created with a password. Every helper and list then
        // works in it.
        FFileName = KqTest::NewTempFileName();
        TQvDBFileBase::GetInstance()->NewFile(FFileName, QStringLiteral("列表密码"));
    }
    void cleanup()
    {
        // The editor hook is cleared first, so a hook set by controllerEditsSelectedRecords cannot
        // catch editors opened by later tests. Open edit windows are then freed, and the events
        // this queues are handled before the data file is closed.
        TInfoViewController::SetOpenEditorHook(nullptr);
        TEditInfoFormRegistry::GetInstance()->FreeAll();
        QCoreApplication::processEvents();
        TQvDBFileBase::GetInstance()->Close();
    }
    void cleanupTestCase()
    {
        // Edit forms and their class are finalized before the model units, and the images form is
        // released last.
        FinalizeEditInfoBaseFrmUnit();
        TEditInfoBaseForm::UnregisterEditorClass(TEditInfoFormClass::Of<TPlainNoteForm>());
        FinalizeModelUnits();
        FImages.reset();
    }

    void scopesListTheirRows_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QStringList>("expected");
        // Expected names are keys of NewNoteInEach's map. The deleted note appears only in the
        // recycle bin, and the root with sub-folders also takes the note linked to no folder.
        QTest::newRow("all records") << "all" << QStringList{"none", "root", "a", "b", "c"};
        QTest::newRow("recycle bin") << "deleted" << QStringList{"deleted"};
        QTest::newRow("folder") << "a" << QStringList{"a"};
        QTest::newRow("folder with sub-folders") << "a+" << QStringList{"a", "b"};
        QTest::newRow("root with sub-folders: the whole kind") << "root+" << QStringList{"none", "root", "a", "b", "c"};
        QTest::newRow("root alone") << "root" << QStringList{"root"};
    }
    void scopesListTheirRows()
    {
        QFETCH(QString, scope);
        QFETCH(QStringList, expected);
        // root > A > B, root > C; one note in each, one linked to no folder, one deleted in A.
        const TFolders folders = NewFolders();
        const QMap<QString, int> notes = NewNoteInEach(folders);
        // Opened after all notes exist, so this checks the rows as first read, not notices.
        std::unique_ptr<TInfoViewDataSet> ds = OpenScope(scope, folders);
        QList<int> ids;
        for (const QString &name : expected)
            ids << notes.value(name);
        QCOMPARE(Sorted(RowIDs(ds.get())), Sorted(ids));
        // Only the recycle bin list is forced read-only; every other scope allows editing.
        QCOMPARE(ds->GetForceReadOnly(), scope == "deleted");
        // Every scope, the bin and the root with sub-folders included, reports the note kind.
        QCOMPARE(ds->GetInfoTypeID(), NoteType);
    }

    // New records saved in one transaction join the open lists of their scopes together, each row
    // as the list read afresh shows it.
    void newRecordsSavedTogetherJoinTheirScopes_data()
    {
        // Reuses the scope rows, so each list must take in the new notes exactly as that scope
        // lists them.
        scopesListTheirRows_data();
        // Find results never gain rows from new records, so no new ids are expected beyond those
        // read first.
        QTest::newRow("find results") << "found" << QStringList{};
    }
    void newRecordsSavedTogetherJoinTheirScopes()
    {
        QFETCH(QString, scope);
        QFETCH(QStringList, expected);
        const TFolders folders = NewFolders();
        // The list reads this first set; the second set, made below, must be added to it.
        NewNoteInEach(folders); // the notes the list reads first
        std::unique_ptr<TInfoViewDataSet> ds = OpenScope(scope, folders);
        QList<int> ids = RowIDs(ds.get());
        QMap<QString, int> notes;
        // All six notes of the second set, the deleted one included, are saved in a single
        // transaction, and the open list must take in every one of its scope.
        RunInDataFileTransaction([&] { notes = NewNoteInEach(folders); });
        for (const QString &name : expected)
            ids << notes.value(name);
        QCOMPARE(Sorted(RowIDs(ds.get())), Sorted(ids));

        // Comparing with a list read afresh checks every column of each joined row, not only that
        // the row is there. Field counts are compared first, so the column loop covers the same
        // fields on both sides.
        std::unique_ptr<TInfoViewDataSet> fresh = OpenScope(scope, folders);
        TDataSet *rows = ds->GetDataSet();
        TDataSet *read = fresh->GetDataSet();
        QCOMPARE(rows->FieldCount(), read->FieldCount());
        for (const int id : ids)
        {
            QVERIFY(ds->LocateID(id));
            QVERIFY(fresh->LocateID(id));
            for (int i = 0; i < rows->FieldCount(); ++i)
                QVERIFY2(rows->Fields(i)->Value() == read->FieldByName(rows->Fields(i)->FieldName())->Value(),
                         qPrintable(rows->Fields(i)->FieldName()));
        }
    }

    // Records given folders together (a command on many selected rows) follow in every open list
    // as the list read afresh shows them: rows rewritten, rows leaving, rows joining, also rows a
    // filter hides.
    void recordsGivenFoldersTogetherFollowTheirScopes_data()
    {
        newRecordsSavedTogetherJoinTheirScopes_data();
    }
    void recordsGivenFoldersTogetherFollowTheirScopes()
    {
        QFETCH(QString, scope);
        const TFolders folders = NewFolders();
        const QMap<QString, int> notes = NewNoteInEach(folders);
        std::unique_ptr<TInfoViewDataSet> ds = OpenScope(scope, folders);
        TDataSet *rows = ds->GetDataSet();
        // A filter hiding note a is on while the links change, so the list must also update a row
        // it does not show. The filter is lifted before the comparison.
        rows->SetFilter(QStringLiteral("C_Title <> 'a'"));
        rows->SetFiltered(true);
        // The five notes come from every scope: c is already in C, a and b are in A's branch,
        // "none" has no folder and "deleted" is in the bin.
        const QList<int> moved{notes.value("c"), notes.value("a"), notes.value("none"), notes.value("b"),
                               notes.value("deleted")};
        // Gives the five notes folder C, two per batch, so the job takes three batches, and each
        // batch mixes notes of different scopes.
        TInfoLinksJob job(TNote::ClassInfo(), TAssociatedInfoType::aitFolder, {folders.C}, moved);
        job.SetBatchSize(2);
        // The batches run by hand until the job reports it is finished; no controller is involved.
        while (!job.Finished())
            job.RunBatch();
        rows->SetFiltered(false);

        std::unique_ptr<TInfoViewDataSet> fresh = OpenScope(scope, folders);
        TDataSet *read = fresh->GetDataSet();
        // Both the set of ids and, below, every column of every row must match the fresh list.
        QCOMPARE(Sorted(RowIDs(ds.get())), Sorted(RowIDs(fresh.get())));
        for (const int id : RowIDs(fresh.get()))
        {
            QVERIFY(ds->LocateID(id));
            QVERIFY(fresh->LocateID(id));
            for (int i = 0; i < rows->FieldCount(); ++i)
                QVERIFY2(rows->Fields(i)->Value() == read->FieldByName(rows->Fields(i)->FieldName())->Value(),
                         qPrintable(rows->Fields(i)->FieldName()));
        }
    }

    void scopeWithoutFolderMustBeAllOrDeleted()
    {
        // Neither all records nor the recycle bin, and no folder id: such a list has no scope, and
        // creating it fails with an assertion.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, Scope({}, false, false, false, MinInt));
    }

    void registryHandsOutRegisteredClassAndFallsBack()
    {
        // With nothing registered for TNote, the base class comes back.
        QCOMPARE(TInfoViewDataSet::FindDataSetClass(QStringLiteral("TNote")), TInfoViewDataSet::ClassInfo());
        TInfoViewDataSet::RegisterDataSetClass(QStringLiteral("TNote"),
                                               TInfoViewDataSetClass::Of<TCountingDataSet>("TCountingDataSet"));
        // Class names are matched with their letter case.
        QCOMPARE(TInfoViewDataSet::FindDataSetClass(QStringLiteral("TNOTE")), TInfoViewDataSet::ClassInfo());
        NewNote("x");
        // Reset right before the lists are created, so it counts only their loads.
        TCountingDataSet::LoadedCalls = 0;
        {
            // A sort clause is given, so AfterDataLoaded's check that the sort is still empty
            // shows that sorting comes after that step.
            std::unique_ptr<TInfoViewDataSet> ds = AllNotes(QStringLiteral(" ORDER BY C_Title DESC"));
            QVERIFY(dynamic_cast<TCountingDataSet *>(ds.get()) != nullptr);
            QCOMPARE(TCountingDataSet::LoadedCalls, 1);
            // The clause is kept as the data set's sort, without ORDER BY and the leading space.
            QCOMPARE(ds->GetDataSet()->Sort(), QStringLiteral("C_Title DESC"));
            // Find results of the same class also come from the registered class and load once
            // more, making two loads in all.
            std::unique_ptr<TInfoViewDataSet> found = TInfoViewDataSet::FindDataSetClass(TNote::ClassInfo())
                                                          ->CreateFindResults(QString(), QString(), TNote::ClassInfo());
            QVERIFY(dynamic_cast<TCountingDataSet *>(found.get()) != nullptr);
            QCOMPARE(TCountingDataSet::LoadedCalls, 2);
        }
        // The registry is not reset by init, so the class is unregistered here and later tests get
        // the base class again.
        TInfoViewDataSet::UnregisterDataSetClass(QStringLiteral("TNote"));
        QCOMPARE(TInfoViewDataSet::FindDataSetClass(TNote::ClassInfo())->ClassName(),
                 QStringLiteral("TInfoViewDataSet"));
    }

    void notificationsJoinAndLeaveWithoutRequery()
    {
        const int a = NewFolder(NoteRoot(), QStringLiteral("A"));
        const int c = NewFolder(NoteRoot(), QStringLiteral("C"));
        const int first = NewNote("first", {a});
        // Saved and then moved into the bin, so the bin list starts with this note.
        const int binned = NewNote("binned", {a}, true);
        auto folderList = Scope({}, false, false, false, a);
        auto bin = Scope({}, false, true, false, MinInt);
        TDataSet *rows = folderList->GetDataSet();
        // A row written past the mapper is not announced: it shows only if the list were queried again.
        Connection()->ExecSQL(QStringLiteral("UPDATE T_Note SET C_Title = 'raw' WHERE C_ID = %1").arg(first));

        // joined is saved into A and must join; elsewhere is saved into C and must never join A's
        // list.
        const int joined = NewNote("joined", {a});
        const int elsewhere = NewNote("elsewhere", {c});
        // The same data set object is still in place, so rows were added without reading the list
        // again.
        QCOMPARE(folderList->GetDataSet(), rows);
        QCOMPARE(Sorted(RowIDs(folderList.get())), Sorted({first, joined}));
        QVERIFY(folderList->LocateID(first));
        // The title still reads first, not raw, which shows that the list was not read again.
        QCOMPARE(Title(folderList.get()), QStringLiteral("first"));

        // Moved to another folder: leaves; moved back: joins again.
        auto moved = TNote::Create(joined, true);
        moved->GetFolders()->Remove(a);
        moved->GetFolders()->Add(c, QString());
        moved->Save();
        QCOMPARE(RowIDs(folderList.get()), QList<int>{first});
        moved->GetFolders()->Add(a, QString());
        moved->Save();
        QCOMPARE(Sorted(RowIDs(folderList.get())), Sorted({first, joined}));

        // To the recycle bin: leaves the folder; deleted there for good: leaves the recycle-bin list.
        QCOMPARE(RowIDs(bin.get()), QList<int>{binned});
        // Create with false is enough to delete. The live note goes into the bin and so leaves the
        // folder list.
        TNote::Create(joined, false)->Delete();
        QCOMPARE(RowIDs(folderList.get()), QList<int>{first});
        // Deleting a note that is already in the bin removes it for good, so it also leaves the
        // bin list.
        TNote::Create(binned, false)->Delete();
        QVERIFY(RowIDs(bin.get()).isEmpty());
        QVERIFY(!RowIDs(folderList.get()).contains(elsewhere));
    }

    // A list sorted otherwise than its rows were read starts at its first row as shown.
    void sortedListStartsAtItsFirstRow()
    {
        NewNote("m");
        NewNote("z");
        NewNote("a");
        auto list = AllNotes(QStringLiteral(" ORDER BY C_Title DESC"));
        // RecNo counts from 1. With m, z and a sorted by title descending, the first row shown is
        // z, whichever row was read first.
        QCOMPARE(list->GetDataSet()->RecNo(), 1);
        QCOMPARE(Title(list.get()), QStringLiteral("z"));
    }

    void rowsSavedElsewhereTakeTheirSortedPlace()
    {
        const int b = NewNote("b");
        const int d = NewNote("d");
        // Sorted ascending: b before d.
        auto list = Scope({}, false, false, true, MinInt, TNote::ClassInfo(), QStringLiteral(" ORDER BY C_Title"));
        QCOMPARE(RowIDs(list.get()), (QList<int>{b, d}));
        QVERIFY(list->LocateID(d));
        // c and a are saved after the list is open and take their sorted places, giving a, b, c,
        // d.
        const int c = NewNote("c");
        const int a = NewNote("a");
        QCOMPARE(RowIDs(list.get()), (QList<int>{a, b, c, d}));
        // The current row stays current while others join.
        QCOMPARE(Title(list.get()), QStringLiteral("d"));
        // Renaming a to e moves its row from first place to last: b, c, d, a.
        auto renamed = TNote::Create(a, true);
        renamed->SetTitle(QStringLiteral("e"));
        renamed->Save();
        QCOMPARE(RowIDs(list.get()), (QList<int>{b, c, d, a}));
    }

    void subFolderCreatedBelowTheFolderJoins()
    {
        const int a = NewFolder(NoteRoot(), QStringLiteral("A"));
        const int c = NewFolder(NoteRoot(), QStringLiteral("C"));
        // The same folder with and without its sub-folders. The sub-folder list starts empty and
        // is grown only from folder notices.
        auto list = Scope({}, true, false, false, a);
        auto plain = Scope({}, false, false, false, a);

        const int d = NewFolder(a, QStringLiteral("D"));
        const int e = NewFolder(d, QStringLiteral("E"));
        // A folder below C is outside A's branch and must not enter the sub-folder ids.
        NewFolder(c, QStringLiteral("outside"));
        // D joins as A's child and E through D, as A's grandchild.
        QCOMPARE(Sorted(list->GetSubFolderIDs()), Sorted({d, e}));
        const int inE = NewNote("in E", {e});
        QCOMPARE(RowIDs(list.get()), QList<int>{inE});
        // Without sub-folders, a note in E does not belong to A's list.
        QVERIFY(RowIDs(plain.get()).isEmpty());

        // Moved out of the folder's branch with its own sub-folder: their records no longer join.
        auto folder = TFolder::Create(d, true);
        folder->SetParentID(c);
        folder->Save();
        // Moving D under C takes E along, so the list's sub-folder ids become empty.
        QCOMPARE(list->GetSubFolderIDs(), QList<int>{});
        NewNote("in D", {d});
        NewNote("in E again", {e});
        // Notes in D and E now stay out; only the earlier row remains.
        QCOMPARE(RowIDs(list.get()), QList<int>{inE});
        // And moved back, sub-folder and all.
        folder->SetParentID(a);
        folder->Save();
        QCOMPARE(Sorted(list->GetSubFolderIDs()), Sorted({d, e}));
        const int again = NewNote("in E once more", {e});
        QCOMPARE(Sorted(RowIDs(list.get())), Sorted({inE, again}));

        // Moving E from under D to directly under A keeps it in the branch, so the ids stay d and
        // e.
        auto leaf = TFolder::Create(e, true);
        leaf->SetParentID(a);
        leaf->Save();
        QCOMPARE(Sorted(list->GetSubFolderIDs()), Sorted({d, e}));
        // A folder created under A and then deleted leaves the ids as they were.
        const int x = NewFolder(a, QStringLiteral("X"));
        TFolder::Create(x, false)->Delete();
        QCOMPARE(Sorted(list->GetSubFolderIDs()), Sorted({d, e}));
    }

    void rootListWithSubFoldersFollowsRecordsOfNoFolder()
    {
        const int a = NewFolder(NoteRoot(), QStringLiteral("A"));
        // The root, with A given as its sub-folder. loose is linked to no folder, yet it joins, as
        // the root with sub-folders covers the whole kind.
        auto list = Scope({a}, true, false, false, NoteRoot());
        const int loose = NewNote("loose");
        QCOMPARE(RowIDs(list.get()), QList<int>{loose});
        // Moved into the recycle bin, it leaves the list again.
        TNote::Create(loose, false)->Delete();
        QVERIFY(RowIDs(list.get()).isEmpty());
    }

    void undeleteLeavesBinAndJoinsAllRecords()
    {
        const int id = NewNote("back", {}, true);
        auto bin = Scope({}, false, true, false, MinInt);
        auto all = AllNotes();
        QCOMPARE(RowIDs(bin.get()), QList<int>{id});
        QVERIFY(RowIDs(all.get()).isEmpty());
        auto note = TNote::Create(id, true);
        // Undeleting through a plain mapper in its own transaction is announced: the note leaves
        // the bin and joins the all-records list.
        TInfoObjectMapper().UndeleteInTransaction(note.get());
        QVERIFY(RowIDs(bin.get()).isEmpty());
        QCOMPARE(RowIDs(all.get()), QList<int>{id});
    }

    void findResultsNeverGainButFollowTheirRecords()
    {
        const int apple = NewNote("apple");
        const int apricot = NewNote("apricot");
        NewNote("banana");
        auto found = TInfoViewDataSet::ClassInfo()->CreateFindResults(QStringLiteral("C_Title LIKE 'ap%'"), QString(),
                                                                      TNote::ClassInfo());
        QVERIFY(found->IsRecordsetBased());
        QCOMPARE(Sorted(RowIDs(found.get())), Sorted({apple, apricot}));

        // apex matches the condition, yet it joins no find results.
        NewNote("apex");
        QCOMPARE(Sorted(RowIDs(found.get())), Sorted({apple, apricot}));

        // Renamed so that it no longer matches: the row stays and shows the new title, because the
        // condition is not applied again.
        auto edited = TNote::Create(apple, true);
        edited->SetTitle(QStringLiteral("cherry"));
        edited->Save();
        QCOMPARE(Sorted(RowIDs(found.get())), Sorted({apple, apricot}));
        QVERIFY(found->LocateID(apple));
        QCOMPARE(Title(found.get()), QStringLiteral("cherry"));

        // A delete still takes the row out of find results.
        TNote::Create(apricot, false)->Delete();
        QCOMPARE(RowIDs(found.get()), QList<int>{apple});
    }

    void findResultsLeaveTheRecycleBinOut_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("includeDeleted");
        QTest::addColumn<QStringList>("expected");
        // With no condition, find results still leave the bin note out.
        QTest::newRow("empty condition") << QString() << false << QStringList{"live", "other"};
        QTest::newRow("condition") << "C_Title LIKE '%e%'" << false << QStringList{"live", "other"};
        // gone is left out even though the second term matches it, so keeping the bin out covers
        // the whole condition, not only its last term.
        QTest::newRow("condition with OR") << "C_Title = 'live' OR C_Title = 'gone'" << false << QStringList{"live"};
        // Only when deleted records are asked for does gone join.
        QTest::newRow("deleted asked for") << QString() << true << QStringList{"live", "other", "gone"};
    }
    void findResultsLeaveTheRecycleBinOut()
    {
        QFETCH(QString, condition);
        QFETCH(bool, includeDeleted);
        QFETCH(QStringList, expected);
        NewNote("live");
        NewNote("other");
        NewNote("gone", {}, true);
        auto found = TInfoViewDataSet::ClassInfo()->CreateFindResults(condition, QStringLiteral(" ORDER BY C_Title"),
                                                                      TNote::ClassInfo(), includeDeleted);
        QStringList titles;
        // Walks the list with its own First, Eof and Next, which move its current row.
        for (found->First(); !found->Eof(); found->Next())
            titles << Title(found.get());
        // Both sides are sorted, because the list's order is not what this checks.
        titles.sort();
        expected.sort();
        QCOMPARE(titles, expected);
    }

    void quickFilterCondition()
    {
        auto notes = AllNotes();
        // Worked example: the text ab becomes a prefix match on the title, C_Title LIKE 'ab%'.
        QCOMPARE(notes->BuildQuickFilter(QStringLiteral("ab")), QStringLiteral("C_Title LIKE 'ab%'"));
        // Worked example of escaping: % becomes [%], _ becomes [_], [ becomes [[], ] stays, the
        // quote is doubled, and the trailing % keeps it a prefix match. So 5%_[x]' gives
        // 5[%][_][[]x]''%.
        QCOMPARE(notes->BuildQuickFilter(QStringLiteral("5%_[x]'")), QStringLiteral("C_Title LIKE '5[%][_][[]x]''%'"));
        auto contacts = Scope({}, false, false, true, MinInt, TContact::ClassInfo());
        // Contacts test both the title and the full name as prefixes, each paired with the two
        // abbreviation columns matched as ;text anywhere.
        QCOMPARE(contacts->BuildQuickFilter(QStringLiteral("zs")),
                 QStringLiteral("(C_Title LIKE 'zs%' OR C_FullNameAbbr LIKE '%;zs%' OR C_TitleAbbr LIKE '%;zs%') OR "
                                "(C_FullName LIKE 'zs%' OR C_FullNameAbbr LIKE '%;zs%' OR C_TitleAbbr LIKE '%;zs%')"));
    }

    void quickFilterMatchesTextLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // % must match only itself: 500 does not begin with 50%.
        QTest::newRow("percent") << "50%" << QStringList{"50%折扣"};
        // a_ must not match axb, as it would if _ were a wildcard.
        QTest::newRow("underscore") << "a_" << QStringList{"a_b"};
        QTest::newRow("bracket") << "[x" << QStringList{"[x]"};
        QTest::newRow("quote") << "O'N" << QStringList{"O'Neil"};
        QTest::newRow("star") << "a*" << QStringList{"a*c"};
        // The upper-case A matches a_b, axb and a*c, so the prefix match ignores letter case.
        QTest::newRow("prefix, any letter case") << "A" << QStringList{"a*c", "a_b", "axb"};
        // Plain digits match both titles that start with them.
        QTest::newRow("digits") << "50" << QStringList{"500", "50%折扣"};
    }
    void quickFilterMatchesTextLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // Titles are chosen so each special character has a near miss: 500 for %, axb for _, x and
        // [x] for the bracket, ON for the quote.
        for (const char *title : {"50%折扣", "500", "a_b", "axb", "[x]", "x", "O'Neil", "ON", "a*c"})
            NewNote(QString::fromUtf8(title));
        auto ds = AllNotes();
        // true selects filter mode, so the list must be filtered afterwards.
        ds->LocateOrFilter(true, text);
        QVERIFY(ds->GetFiltered());
        QStringList titles;
        for (ds->First(); !ds->Eof(); ds->Next())
            titles << Title(ds.get());
        titles.sort();
        expected.sort();
        QCOMPARE(titles, expected);
    }

    void contactQuickFilterUsesNamesAndAbbreviations()
    {
        const int zhang = NewContact(QStringLiteral("张三"), QStringLiteral("张经理"), QStringLiteral(";zs;"));
        const int li = NewContact(QStringLiteral("李四"), QStringLiteral("老李"), QStringLiteral(";ls;"));
        auto ds = Scope({}, false, false, true, MinInt, TContact::ClassInfo());
        // zs matches only the contact whose abbreviation holds ;zs;.
        ds->LocateOrFilter(true, QStringLiteral("zs"));
        QCOMPARE(RowIDs(ds.get()), QList<int>{zhang});
        // This text begins only li's full name.
        ds->LocateOrFilter(true, QStringLiteral("李"));
        QCOMPARE(RowIDs(ds.get()), QList<int>{li});
        // This text begins only li's title, so the title column is searched as well as the full
        // name.
        ds->LocateOrFilter(true, QStringLiteral("老"));
        QCOMPARE(RowIDs(ds.get()), QList<int>{li});
    }

    // A page hands over the fields it shows: the rows are read with those first, and whatever
    // reads another field of a row (the details pane, a sort, a save elsewhere) gets its value.
    void listsReadTheShownFieldsFirst()
    {
        const int zhang = NewContact(QStringLiteral("张三"), QStringLiteral("张经理"), QStringLiteral(";zs;"));
        const int li = NewContact(QStringLiteral("李四"), QStringLiteral("老李"), QStringLiteral(";ls;"));
        auto edited = TContact::Create(li, true);
        edited->SetCompany(QStringLiteral("甲公司"));
        edited->SetMobile(QStringLiteral("139"));
        edited->Save();
        const TDomainClass *contactClass = TContact::ClassInfo();
        // The last argument names the fields the page shows; the rows are read with those first.
        auto ds = TInfoViewDataSet::FindDataSetClass(contactClass)
                      ->Create(nullptr, {}, false, QString(), false, true, MinInt, contactClass,
                               {QStringLiteral("C_Company")});
        TDataSet *rows = ds->GetDataSet();
        // Fewer than half of the contact's fields have been read, and C_Mobile is not the last of
        // those read.
        QVERIFY(rows->LoadedFieldCount() < rows->FieldCount() / 2);
        QVERIFY(rows->FieldDefs().at(rows->LoadedFieldCount() - 1).Name != QStringLiteral("C_Mobile"));
        ds->LocateOrFilter(true, QStringLiteral("ls"));
        QCOMPARE(RowIDs(ds.get()), QList<int>{li});
        // The row object still gives the mobile number, which was not read with the rows.
        QCOMPARE(ds->GetRowObject()->FieldByName(QStringLiteral("C_Mobile"))->AsString(), QStringLiteral("139"));
        ds->ClearQuickFilter();
        // Sorting by a field not read first still orders the rows: li, with mobile 139, comes
        // before zhang, who has none, in descending order.
        ds->SetSortText(QStringLiteral("ORDER BY C_Mobile DESC"));
        QCOMPARE(RowIDs(ds.get()), (QList<int>{li, zhang}));

        // A save elsewhere rewrites both a field the list did not read first and one it shows.
        // Both show their new values, and 100 still sorts above an empty mobile.
        edited->SetMobile(QStringLiteral("100"));
        edited->SetCompany(QStringLiteral("乙公司"));
        edited->Save();
        QVERIFY(ds->LocateID(li));
        QCOMPARE(ds->GetRowObject()->FieldByName(QStringLiteral("C_Mobile"))->AsString(), QStringLiteral("100"));
        QCOMPARE(ds->GetRowObject()->FieldByName(QStringLiteral("C_Company"))->AsString(), QStringLiteral("乙公司"));
        QCOMPARE(RowIDs(ds.get()), (QList<int>{li, zhang}));
    }

    void quickLocateSteps()
    {
        for (const char *title : {"ab1", "b", "ab2", "c"})
            NewNote(QString::fromLatin1(title));
        auto ds = AllNotes(QStringLiteral("ORDER BY C_Title"));
        TListenerSpy spy;
        ds->AddChangeListener(TMethod<IInfoRecordNavigator *>(&spy, &TListenerSpy::Changed));

        // false means locate: the filter stays off and the first match becomes current.
        ds->LocateOrFilter(false, QStringLiteral("ab"));
        QVERIFY(!ds->GetFiltered());
        QCOMPARE(Title(ds.get()), QStringLiteral("ab1"));
        ds->LocateOrFilter(false, QStringLiteral("ab"));
        QCOMPARE(Title(ds.get()), QStringLiteral("ab2"));
        // No further match: back to the first.
        ds->LocateOrFilter(false, QStringLiteral("ab"));
        QCOMPARE(Title(ds.get()), QStringLiteral("ab1"));
        QCOMPARE(RowIDs(ds.get()).size(), 4);
        // Locating moves only the current row, so no listener is told.
        QCOMPARE(spy.Calls, 0);

        // Filter mode with the same text filters, and tells the listeners.
        ds->LocateOrFilter(true, QStringLiteral("ab"));
        QVERIFY(ds->GetFiltered());
        QCOMPARE(RowIDs(ds.get()).size(), 2);
        QCOMPARE(spy.Calls, 1);
        QCOMPARE(spy.Sender, static_cast<IInfoRecordNavigator *>(ds.get()));
        // Locating again ends the filtering: all rows, the first match current, listeners told.
        ds->LocateOrFilter(false, QStringLiteral("ab"));
        QVERIFY(!ds->GetFiltered());
        QCOMPARE(RowIDs(ds.get()).size(), 4);
        QCOMPARE(Title(ds.get()), QStringLiteral("ab1"));
        QCOMPARE(spy.Calls, 2);

        // c in filter mode leaves one row, and empty text in filter mode clears the filter. Each
        // change tells once: filter, end of filter, c, clear, making four calls.
        ds->LocateOrFilter(true, QStringLiteral("c"));
        QCOMPARE(RowIDs(ds.get()).size(), 1);
        ds->LocateOrFilter(true, QString());
        QVERIFY(!ds->GetFiltered());
        QVERIFY(ds->GetExtraFilter().isEmpty());
        QCOMPARE(spy.Calls, 4);
        // Nothing was filtered: clearing tells nobody.
        ds->ClearQuickFilter();
        QCOMPARE(spy.Calls, 4);
    }

    // Locating step by step visits exactly the rows the quick filter of the same text shows, in the
    // list's order, and then starts over.
    void quickLocateVisitsTheQuickFilterRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("title beginning") << QStringLiteral("张");
        QTest::newRow("full name only") << QStringLiteral("王");
        QTest::newRow("abbreviation part") << QStringLiteral("zs");
        QTest::newRow("letter case") << QStringLiteral("ZS");
        QTest::newRow("bracket taken literally") << QStringLiteral("[x");
        QTest::newRow("percent taken literally") << QStringLiteral("5%");
        QTest::newRow("underscore taken literally") << QStringLiteral("a_");
        QTest::newRow("no match") << QStringLiteral("qqq");
    }
    void quickLocateVisitsTheQuickFilterRows()
    {
        QFETCH(QString, text);
        NewContact(QStringLiteral("张三"), QStringLiteral("张经理"), QStringLiteral(";zs;zjl;"));
        NewContact(QStringLiteral("王五"), QStringLiteral("老王"), QStringLiteral(";ww;"));
        NewContact(QStringLiteral("张三丰"), QStringLiteral("张真人"), QStringLiteral(";zsf;"));
        NewContact(QStringLiteral("[x]"), QStringLiteral("5%折扣"), QString());
        NewContact(QStringLiteral("a_b"), QStringLiteral("axb"), QStringLiteral(";ab;"));
        // The contacts are chosen so several texts match more than one row. zs is found in three
        // abbreviations, ;zsf; among them, and [x begins one full name and another title.
        NewContact(QStringLiteral("赵四"), QStringLiteral("[x"), QStringLiteral(";zs;"));
        auto ds = Scope({}, false, false, true, MinInt, TContact::ClassInfo(), QStringLiteral(" ORDER BY C_Title"));
        // The quick filter of the same text gives the expected rows in the list's order. It is
        // cleared before locating.
        ds->LocateOrFilter(true, text);
        const QList<int> filtered = RowIDs(ds.get());
        ds->ClearQuickFilter();
        QCOMPARE(RowIDs(ds.get()).size(), 6);

        ds->First();
        const int before = ds->GetRowObject()->GetID();
        QList<int> visited;
        // One step more than there are matches. With two matches, the steps visit the first, the
        // second, and then the first again.
        for (int step = 0; step <= filtered.size(); ++step)
        {
            ds->LocateOrFilter(false, text);
            visited << ds->GetRowObject()->GetID();
        }
        QCOMPARE(RowIDs(ds.get()).size(), 6);
        // With no match, the current row stays where First put it.
        if (filtered.isEmpty())
        {
            QCOMPARE(visited, QList<int>{before});
            return;
        }
        QCOMPARE(visited.mid(0, filtered.size()), filtered);
        QCOMPARE(visited.last(), filtered.first());
    }

    // Locate judges the rows as they are now: rows that joined, changed or went since the last
    // locate of the same text.
    void quickLocateFollowsEditsInsertsAndDeletes()
    {
        const int ab1 = NewNote("ab1");
        const int ab3 = NewNote("ab3");
        const int b = NewNote("b");
        auto ds = AllNotes(QStringLiteral("ORDER BY C_Title"));
        ds->LocateOrFilter(false, QStringLiteral("ab"));
        QCOMPARE(Title(ds.get()), QStringLiteral("ab1"));

        // ab2 sorts between ab1 and ab3, so it is found next from ab1 even though it joined after
        // the first locate.
        const int ab2 = NewNote("ab2");
        ds->LocateOrFilter(false, QStringLiteral("ab"));
        QCOMPARE(ds->GetRowObject()->GetID(), ab2);

        auto renamed = TNote::Create(ab3, true);
        renamed->SetTitle(QStringLiteral("zz"));
        renamed->Save();
        // ab3 no longer matches: from ab2 back to the first match.
        ds->LocateOrFilter(false, QStringLiteral("ab"));
        QCOMPARE(ds->GetRowObject()->GetID(), ab1);

        // ab1 goes into the bin and b becomes ab0. Since ab3 is already zz, text a matches only
        // ab0 and ab2, and the third step returns to b.
        TNote::Create(ab1, false)->Delete();
        auto other = TNote::Create(b, true);
        other->SetTitle(QStringLiteral("ab0"));
        other->Save();
        ds->LocateOrFilter(false, QStringLiteral("a"));
        QCOMPARE(ds->GetRowObject()->GetID(), b);
        ds->LocateOrFilter(false, QStringLiteral("a"));
        QCOMPARE(ds->GetRowObject()->GetID(), ab2);
        ds->LocateOrFilter(false, QStringLiteral("a"));
        QCOMPARE(ds->GetRowObject()->GetID(), b);
        // The order by title is ab0, ab2, zz.
        QCOMPARE(RowIDs(ds.get()), (QList<int>{b, ab2, ab3}));
    }

    void quickLocateWithListFilterReturnsToFirstMatch()
    {
        for (const char *title : {"ab1", "ab2", "ab3", "b"})
            NewNote(QString::fromLatin1(title));
        auto ds = AllNotes(QStringLiteral("ORDER BY C_Title"));
        // A list filter, not a quick filter, hides ab1, so the visible rows are ab2, ab3 and b.
        ds->SetFilter(QStringLiteral("C_Title <> 'ab1'"));
        ds->LocateOrFilter(false, QStringLiteral("ab"));
        QCOMPARE(Title(ds.get()), QStringLiteral("ab2"));
        ds->LocateOrFilter(false, QStringLiteral("ab"));
        QCOMPARE(Title(ds.get()), QStringLiteral("ab2"));
        // The list filter alone stays in force.
        QVERIFY(ds->GetFiltered());
        QVERIFY(ds->GetExtraFilter().isEmpty());
        QCOMPARE(RowIDs(ds.get()).size(), 3);

        // A quick filter on top of it, then located: the quick part goes, the list filter stays.
        ds->LocateOrFilter(true, QStringLiteral("ab"));
        QCOMPARE(RowIDs(ds.get()).size(), 2);
        // Moved to the last filtered row, so the locate has to drop the quick filter and still
        // come back to ab2.
        ds->Last();
        ds->LocateOrFilter(false, QStringLiteral("ab"));
        QCOMPARE(Title(ds.get()), QStringLiteral("ab2"));
        QVERIFY(ds->GetFiltered());
        QCOMPARE(RowIDs(ds.get()).size(), 3);
    }

    void navigation()
    {
        const int n1 = NewNote("1");
        const int n2 = NewNote("2");
        const int n3 = NewNote("3");
        // The bin note is not a row of the all-records list, so it stands for an id the list
        // lacks.
        const int stranger = NewNote("4", {}, true);
        auto ds = AllNotes(QStringLiteral("ORDER BY C_Title"));
        QVERIFY(ds->LocateID(n2));

        // Each CanGo check is asked from the given id, not the current row. From n2 every way is
        // open; from n1 neither first nor prior; from n3 neither last nor next.
        QVERIFY(ds->CanGoFirst(n2));
        QVERIFY(!ds->CanGoFirst(n1));
        QVERIFY(ds->CanGoLast(n2));
        QVERIFY(!ds->CanGoLast(n3));
        QVERIFY(ds->CanGoNext(n2));
        QVERIFY(!ds->CanGoNext(n3));
        QVERIFY(ds->CanGoPrior(n2));
        QVERIFY(!ds->CanGoPrior(n1));
        // An id not in the list: as first and last.
        QVERIFY(ds->CanGoNext(stranger));
        QVERIFY(ds->CanGoPrior(stranger));
        // Asking never moves the list.
        QVERIFY(ds->IsAtID(n2));

        // An id missing from the list goes next to the first row (n1) and prior to the last (n3).
        QCOMPARE(ds->GetNextID(stranger), n1);
        QCOMPARE(ds->GetPriorID(stranger), n3);
        QCOMPARE(ds->GetNextID(n1), n2);
        QCOMPARE(ds->GetPriorID(n2), n1);
        // At the last row, next stays there and returns n3.
        QCOMPARE(ds->GetNextID(n3), n3);
        QCOMPARE(ds->GetFirstID(), n1);
        QCOMPARE(ds->GetLastID(), n3);
        // Unlike the CanGo checks, the Get calls move the list: after GetLastID the current row is
        // n3.
        QVERIFY(ds->IsAtID(n3));

        // A recycle bin list of contacts, empty because none exist. Nothing is allowed and ids
        // come back as MinInt.
        auto empty = Scope({}, false, true, false, MinInt, TContact::ClassInfo());
        QVERIFY(!empty->CanGoFirst(n1));
        QVERIFY(!empty->CanGoNext(n1));
        QVERIFY(!empty->CanGoPrior(n1));
        QCOMPARE(empty->GetFirstID(), MinInt);
        QCOMPARE(empty->GetNextID(n1), MinInt);
    }

    void navigationSavesPendingRowFirst()
    {
        const int id = NewNote("before");
        NewNote("other");
        auto ds = AllNotes();
        QVERIFY(ds->LocateID(id));
        // The title is changed in edit state and not posted. The navigation check below must save
        // it first, as the stored title then shows.
        ds->Edit();
        ds->GetRowObject()->FieldByName(QStringLiteral("C_Title"))->SetValue(QStringLiteral("after"));
        // Either check is enough to post the pending row; where the row sits decides which of them
        // is true.
        QVERIFY(ds->CanGoNext(id) || ds->CanGoPrior(id));
        QCOMPARE(TNote::Create(id, false)->GetTitle(), QStringLiteral("after"));
    }

    void listenersToldOfChanges()
    {
        const int id = NewNote("x");
        auto ds = AllNotes();
        TListenerSpy spy;
        const TMethod<IInfoRecordNavigator *> listener(&spy, &TListenerSpy::Changed);
        ds->AddChangeListener(listener);

        // Each note that joins, each rewrite and each delete is one notice.
        NewNote("appended");
        QCOMPARE(spy.Calls, 1);
        auto note = TNote::Create(id, true);
        note->SetTitle(QStringLiteral("rewritten"));
        note->Save();
        QCOMPARE(spy.Calls, 2);
        note->Delete();
        QCOMPARE(spy.Calls, 3);

        // Posted in the grid: saved and told.
        ds->First();
        ds->Edit();
        ds->GetDataSet()->FieldByName(QStringLiteral("C_Title"))->SetValue(QStringLiteral("typed"));
        ds->Post();
        QCOMPARE(spy.Calls, 4);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Note WHERE C_Title = 'typed'")), 1);

        // A new sort tells once; the same sort again is no change and tells nobody.
        ds->SetSortText(QStringLiteral(" ORDER BY C_Title"));
        QCOMPARE(spy.Calls, 5);
        ds->SetSortText(QStringLiteral(" ORDER BY C_Title"));
        QCOMPARE(spy.Calls, 5);

        // A filtered list tells once its filter is back: a record saved elsewhere that leaves
        // the shown rows is not counted, nor are the rows filtered out before.
        NewNote("kept");
        ds->SetFilter(QStringLiteral("C_Title <> 'hidden'"));
        const int shown = ds->GetDataSet()->RecordCount();
        // The last visible row is renamed to the title the filter hides, so it leaves the shown
        // rows. The listener must count one row less, which means the filter was back in force
        // before it was told.
        auto kept = TNote::Create(RowIDs(ds.get()).constLast(), true);
        kept->SetTitle(QStringLiteral("hidden"));
        kept->Save();
        QCOMPARE(ds->GetDataSet()->RecordCount(), shown - 1);
        QCOMPARE(spy.Rows, shown - 1);

        // Removed with the same TMethod value that was added above.
        ds->RemoveChangeListener(listener);
        const int calls = spy.Calls;
        NewNote("unheard");
        QCOMPARE(spy.Calls, calls);
    }

    void storedSortTextNamesOnlyColumns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sortText");
        QTest::addColumn<QString>("dataSetSort");
        QTest::newRow("clause") << " ORDER BY C_Title DESC"
                                << " ORDER BY C_Title DESC"
                                << "C_Title DESC";
        // Names are matched regardless of case and written as the field is named. ASC is dropped,
        // and the names are joined with commas and no spaces.
        QTest::newRow("two fields, letter case") << "order by c_title asc, C_ID desc"
                                                 << " ORDER BY C_Title,C_ID DESC"
                                                 << "C_Title,C_ID DESC";
        // A name that is no field of the list is dropped, and the rest is kept.
        QTest::newRow("unknown field dropped") << "ORDER BY C_Bogus, C_Title"
                                               << " ORDER BY C_Title"
                                               << "C_Title";
        // Text with a statement separator is rejected whole, leaving no sort.
        QTest::newRow("statement") << "ORDER BY C_Title; DROP TABLE T_Note"
                                   << ""
                                   << "";
        // The subquery is not a column and is dropped; the plain column stays.
        QTest::newRow("expression") << "ORDER BY (SELECT 1), C_ID"
                                    << " ORDER BY C_ID"
                                    << "C_ID";
        // Brackets around a name are removed.
        QTest::newRow("bracketed name") << "ORDER BY [C_Title] DESC"
                                        << " ORDER BY C_Title DESC"
                                        << "C_Title DESC";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void storedSortTextNamesOnlyColumns()
    {
        QFETCH(QString, text);
        QFETCH(QString, sortText);
        QFETCH(QString, dataSetSort);
        NewNote("b");
        NewNote("a");
        // Checked both as the clause given at creation and, below, through SetSortText on an open
        // list.
        auto ds = AllNotes(text);
        QCOMPARE(ds->GetSortText(), sortText);
        QCOMPARE(ds->GetDataSet()->Sort(), dataSetSort);
        auto other = AllNotes();
        other->SetSortText(text);
        QCOMPARE(other->GetSortText(), sortText);
        QCOMPARE(other->GetDataSet()->Sort(), dataSetSort);
        // Both notes still exist, so nothing in the sort text was run as SQL.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Note")), 2);
    }

    void sortTextSortsInMemory()
    {
        NewNote("b");
        NewNote("c");
        NewNote("a");
        auto ds = AllNotes(QStringLiteral(" ORDER BY C_Title DESC"));
        ds->First();
        QCOMPARE(Title(ds.get()), QStringLiteral("c"));
        TDataSet *rows = ds->GetDataSet();
        // Changing the sort keeps the same data set object: the rows are reordered in memory, not
        // read again.
        ds->SetSortText(QStringLiteral(" ORDER BY C_Title"));
        QCOMPARE(ds->GetDataSet(), rows);
        ds->First();
        QCOMPARE(Title(ds.get()), QStringLiteral("a"));
    }

    // The controller, over an offscreen grid.

    void controllerDeletesFocusedRecord()
    {
        const int first = NewNote("first");
        const int second = NewNote("second");
        auto ds = AllNotes(QStringLiteral("ORDER BY C_Title"));
        TGridView grid;
        // The grid shows the list's data set while the controller works on the list, so both are
        // switched together, as in the bin part below.
        grid.SetDataSet(ds->GetDataSet());
        TInfoViewController controller(&grid, ds.get());
        TScriptedDialogService dialogs;
        // Once installed, the scripted service records each message box and answers with whatever
        // was set before.
        dialogs.Install();

        // Row 0, which is first in title order, selected and focused.
        SelectRows(grid, {0}, 0);
        QVERIFY(controller.HasSelection());
        QVERIFY(controller.CanEditSelection());
        // Outside the bin, deleting asks nothing and moves the record into the bin.
        controller.DeleteSelected();
        QVERIFY(dialogs.MessageBoxes.isEmpty());
        QCOMPARE(RowIDs(ds.get()), QList<int>{second});
        auto bin = Scope({}, false, true, false, MinInt);
        QCOMPARE(RowIDs(bin.get()), QList<int>{first});
        // Count reads the first field of the row, here the deleted flag itself, which must be set.
        QCOMPARE(Count(QStringLiteral("SELECT C_DeletedFlag FROM T_Note WHERE C_ID = %1").arg(first)) != 0, true);

        // In the recycle bin: asked with the name; No keeps it, Yes deletes it for good.
        grid.SetDataSet(bin->GetDataSet());
        controller.SetDataSet(bin.get());
        SelectRows(grid, {0}, 0);
        QVERIFY(controller.HasSelection());
        // Bin rows can be selected but not edited.
        QVERIFY(!controller.CanEditSelection());
        // The answer is set before the call, and the message box then takes it.
        dialogs.AnswerMessageBox(QMessageBox::No);
        controller.DeleteSelected();
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
        QCOMPARE(dialogs.MessageBoxes.at(0).Text, QStringLiteral("确实要删除“first”吗？"));
        QCOMPARE(dialogs.MessageBoxes.at(0).DefaultButton, QMessageBox::Yes);
        QCOMPARE(RowIDs(bin.get()), QList<int>{first});
        dialogs.AnswerMessageBox(QMessageBox::Yes);
        controller.DeleteSelected();
        QVERIFY(RowIDs(bin.get()).isEmpty());
        // After Yes the row is gone from the table, not only from the bin.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Note WHERE C_ID = %1").arg(first)), 0);

        // With no list, the controller reports no selection and nothing to edit.
        controller.SetDataSet(nullptr);
        QVERIFY(!controller.HasSelection());
        QVERIFY(!controller.CanEditSelection());
    }

    void controllerDeletesSeveralRecords()
    {
        for (const char *title : {"a", "b", "c", "d"})
            NewNote(QString::fromLatin1(title));
        auto ds = AllNotes(QStringLiteral("ORDER BY C_Title"));
        TGridView grid;
        grid.SetDataSet(ds->GetDataSet());
        TInfoViewController controller(&grid, ds.get());
        TScriptedDialogService dialogs;
        dialogs.Install();

        // A filter that hides nothing is set only so that it can be seen restored after the
        // delete.
        ds->SetFilter(QStringLiteral("C_Title <> 'zz'"));
        // Rows a, c and d are selected with c focused, and b is left.
        SelectRows(grid, {0, 2, 3}, 2);
        controller.DeleteSelected();
        // Several records are deleted as a command that keeps running after the call, so the test
        // waits until the controller is no longer busy.
        QTRY_VERIFY(!controller.IsBusy());
        QVERIFY(dialogs.MessageBoxes.isEmpty());
        QCOMPARE(RowIDs(ds.get()).size(), 1);
        QCOMPARE(Title(ds.get()), QStringLiteral("b"));
        auto bin = Scope({}, false, true, false, MinInt, TNote::ClassInfo(), QStringLiteral("ORDER BY C_Title"));
        QCOMPARE(RowIDs(bin.get()).size(), 3);
        // The list's filter is back in force afterwards.
        QCOMPARE(ds->GetFilter(), QStringLiteral("C_Title <> 'zz'"));
        QVERIFY(ds->GetFiltered());
        // Afterwards at most the focused row is selected.
        QVERIFY(controller.GetExtender()->IsFocusedRecordOnlySelection() || !controller.HasSelection());

        grid.SetDataSet(bin->GetDataSet());
        controller.SetDataSet(bin.get());
        // In the bin, two of its three rows are selected; the question for several records names
        // none of them.
        SelectRows(grid, {0, 1}, 0);
        dialogs.AnswerMessageBox(QMessageBox::No);
        controller.DeleteSelected();
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
        QCOMPARE(dialogs.MessageBoxes.at(0).Text, QStringLiteral("确实要删除选中的所有记录吗？"));
        QCOMPARE(RowIDs(bin.get()).size(), 3);
        SelectRows(grid, {0, 1}, 0);
        dialogs.AnswerMessageBox(QMessageBox::Yes);
        controller.DeleteSelected();
        QTRY_VERIFY(!controller.IsBusy());
        QCOMPARE(RowIDs(bin.get()).size(), 1);
        // Rows 0 and 1 of the bin in title order are a and c, now deleted for good. b (live) and d
        // (in the bin) remain: two notes.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Note")), 2);
    }

    // The rows a command in batches adds stay where they joined until its last batch is done; the
    // list is then sorted once.
    void aCommandInBatchesSortsTheListWhenItEnds()
    {
        const int b = NewNote("b");
        const int c = NewNote("c");
        auto ds = AllNotes(QStringLiteral("ORDER BY C_Title"));
        TGridView grid;
        grid.SetDataSet(ds->GetDataSet());
        TInfoViewController controller(&grid, ds.get());
        // One new record a batch; each batch first notes the list's rows as shown.
        class TNewNotesJob : public TBatchJobBase
        {
        public:
            // Keeps the list and a reference to the caller's log, so each batch can record the
            // rows.
            TNewNotesJob(TInfoViewDataSet *AList, QList<QList<int>> &ASeen) : FList(AList), FSeen(ASeen)
            {
            }
            int Total() const override
            {
                // Two batches, so RunBatch runs twice.
                return 2;
            }
            void RunBatch() override
            {
                // Records the rows before adding, so the second entry shows a appended after b and
                // c rather than sorted in.
                FSeen << RowIDs(FList);
                // The first batch adds a and the second adds bb; Done counts the batches finished
                // so far.
                FAdded << NewNote(Done() == 0 ? QStringLiteral("a") : QStringLiteral("bb"));
                CountDone(1);
            }
            QList<int> FAdded;

        private:
            TInfoViewDataSet *FList;
            QList<QList<int>> &FSeen;
        };
        QList<QList<int>> seen;
        auto job = std::make_unique<TNewNotesJob>(ds.get(), seen);
        TNewNotesJob *steps = job.get();
        controller.RunJob(std::move(job), QStringLiteral("正在复制"));
        QTRY_VERIFY(!controller.IsBusy());
        const int a = steps->FAdded.value(0);
        const int bb = steps->FAdded.value(1);
        // Worked order: before the first batch b, c; before the second b, c, a, with the new row
        // left where it joined.
        QCOMPARE(seen, (QList<QList<int>>{{b, c}, {b, c, a}}));
        // After the last batch the list is sorted once: a, b, bb, c.
        QCOMPARE(RowIDs(ds.get()), (QList<int>{a, b, bb, c}));
        // Without a command the list sorts at once again.
        const int aa = NewNote("aa");
        // aa takes its place at once, between a and b.
        QCOMPARE(RowIDs(ds.get()), (QList<int>{a, aa, b, bb, c}));
    }

    void controllerStopsAtRefusedDeleteAndRestoresTheList()
    {
        for (const char *title : {"a", "b", "c"})
            NewNote(QString::fromLatin1(title));
        // The previous mapper is kept and put back after the command, as the registry outlives
        // this test.
        const TDataMapperClass *previous = TMapperRegistry::GetMapperClass(TNote::ClassInfo());
        TMapperRegistry::RegisterMapper(TNote::ClassInfo(), TRefusingNoteMapper::ClassInfo());
        auto ds = AllNotes(QStringLiteral("ORDER BY C_Title"));
        ds->SetFilter(QStringLiteral("C_Title <> 'zz'"));
        TGridView grid;
        grid.SetDataSet(ds->GetDataSet());
        TInfoViewController controller(&grid, ds.get());
        // With all three rows selected, the delete goes through SetDeletedStates in a batch, and
        // this mapper makes that fail after its statement has run.
        SelectRows(grid, {0, 1, 2}, 0);
        TScriptedDialogService dialogs;
        dialogs.Install();
        controller.DeleteSelected();
        QTRY_VERIFY(!controller.IsBusy());
        TMapperRegistry::RegisterMapper(TNote::ClassInfo(), previous);
        // The refusal is shown as an error; the batch it ended is rolled back whole, and the list is
        // usable as before.
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
        QCOMPARE(dialogs.MessageBoxes.at(0).Icon, QMessageBox::Critical);
        // No note is left marked deleted, even though the statement ran.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Note WHERE C_DeletedFlag <> 0")), 0);
        QCOMPARE(RowIDs(ds.get()).size(), 3);
        // Controls are enabled again and the list filter is back, so the list works as before.
        QVERIFY(!ds->GetDataSet()->ControlsDisabled());
        QVERIFY(ds->GetFiltered());
        QCOMPARE(ds->GetFilter(), QStringLiteral("C_Title <> 'zz'"));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void controllerEditsSelectedRecords()
    {
        const int a = NewNote("a");
        const int b = NewNote("b");
        const int c = NewNote("c");
        auto ds = AllNotes(QStringLiteral("ORDER BY C_Title"));
        TGridView grid;
        grid.SetDataSet(ds->GetDataSet());
        TInfoViewController controller(&grid, ds.get());
        QList<QList<int>> opened;
        // The hook replaces opening real windows and logs the folder and record id of each call.
        TInfoViewController::SetOpenEditorHook(
            [&opened](QObject *AOwner, const TDomainClass *AClass, int AFolderID, int AInfoID) {
                // Editors are given the application object as their owner.
                QCOMPARE(AOwner, QCoreApplication::instance());
                QCOMPARE(AClass, static_cast<const TDomainClass *>(TNote::ClassInfo()));
                opened << QList<int>{AFolderID, AInfoID};
            });

        SelectRows(grid, {1}, 1);
        // A pending change of the row is saved before its editor opens.
        ds->Edit();
        ds->GetRowObject()->FieldByName(QStringLiteral("C_Title"))->SetValue(QStringLiteral("b2"));
        // 77 is passed through unchanged as the editor's folder id.
        controller.EditSelected(77);
        QCOMPARE(opened, (QList<QList<int>>{{77, b}}));
        QCOMPARE(TNote::Create(b, false)->GetTitle(), QStringLiteral("b2"));

        opened.clear();
        SelectRows(grid, {0, 2}, 2);
        // Two rows selected: one editor call for each, in row order, with MinInt as no folder.
        controller.EditSelected(MinInt);
        QCOMPARE(opened, (QList<QList<int>>{{MinInt, a}, {MinInt, c}}));
    }

    void controllerOpensEditWindowsThroughTheRegistry()
    {
        const int a = NewNote("a");
        NewNote("b");
        const int c = NewNote("c");
        auto ds = AllNotes(QStringLiteral("ORDER BY C_Title"));
        TGridView grid;
        grid.SetDataSet(ds->GetDataSet());
        TInfoViewController controller(&grid, ds.get());
        SelectRows(grid, {0, 2}, 0);
        // With no hook set, the registered plain note form opens, one visible window per selected
        // record, found by note type and record id.
        controller.EditSelected(NoteRoot());
        TEditInfoFormRegistry *registry = TEditInfoFormRegistry::GetInstance();
        QCOMPARE(registry->Count(), 2);
        for (int id : {a, c})
        {
            TEditInfoBaseForm *form = registry->FindEditor(NoteType, QVariant(), id);
            QVERIFY(form != nullptr);
            QVERIFY(form->isVisible());
        }
    }

private:
    // Sets the current index with NoUpdate, so focusing by itself selects nothing. Each listed row
    // is then selected across all its columns, with ClearAndSelect replacing any earlier
    // selection. The focused row need not be among the selected ones.
    static void SelectRows(TGridView &AGrid, const QList<int> &ARows, int AFocusedRow)
    {
        QAbstractItemModel *model = AGrid.model();
        AGrid.selectionModel()->setCurrentIndex(model->index(AFocusedRow, 0), QItemSelectionModel::NoUpdate);
        QItemSelection selection;
        for (int row : ARows)
            selection.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
        AGrid.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
};

// Creates the application and runs the test class. The moc include below supplies the meta-object
// code for the Q_OBJECT classes defined in this file.
KQ_TEST_MAIN(TestInfoViewDataSet)
#include "tst_InfoViewDataSet.moc"
