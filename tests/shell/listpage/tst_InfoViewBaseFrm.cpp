/*
 * Tests the list page of records (TInfoViewBaseForm) through a small notes page and a small edit
 * window declared here, over a new temporary data file for each test. init creates two note
 * folders under the note root, puts three live notes and one deleted note in them, then lays the
 * page into a main widget and shows it. cleanup closes the edit windows, clears the domain
 * clipboard and closes the file, so every test starts from the same rows. Tests drive the page
 * through its commands, the grid's model and simulated mouse and keys. They check the result in
 * the grid (Titles) and in the file (direct SQL counts). Message boxes go to a scripted dialog
 * service, and modal folder dialogs are answered by zero-delay timers that fire inside the
 * dialog's loop.
 */
#include "KqTest.h"
#include "platform/system/Clock.h"
#include "TestBusyReader.h"
#include "TestEditWindows.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/db/kqSQLiteDB.h"
#include "foundation/domain/kqDataChecker.h"
#include "foundation/domain/kqDataSchema.h"
#include "foundation/domain/kqDomainClipbrd.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "foundation/grid/kqCxGridExtender.h"
#include "foundation/ui/kqCheckTree.h"
#include "foundation/ui/kqUIUtils.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/contacts/Contact.h"
#include "model/records/Folder.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/Note.h"
#include "platform/db/SQLiteBackgroundReader.h"
#include "platform/system/DialogService.h"
#include "platform/db/SQLiteDatabase.h"
#include "platform/system/ScopeExit.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/GridView.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/folders/SelectFolderFrm.h"
#include "shell/folders/SelectFoldersFrm.h"
#include "shell/listpage/InfoBatchRun.h"
#include "shell/listpage/InfoCommentFram.h"
#include "shell/listpage/InfoRecordNavigator.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/listpage/ViewSetting.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "shell/widgets/FolderTreeWidgets.h"
#include "foundation/ui/kqTreeView.h"

#include <QRegularExpression>

#include <QDir>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

// A list page over notes as a per-kind page declares one: an icon column, the title, the
// creation time shown as date and time, read-only.
class TTestNoteViewForm : public TInfoViewBaseForm
{
    Q_OBJECT
    KQ_INFO_VIEW_CLASS(TNote)

public:
    // Declares the columns in display order: an unbound, fixed-width image column named after the
    // grid's object name plus "Icon", the title, and a read-only date-time creation column. The
    // default sort is on C_Title, which lists titles in ascending order (a1 before a2) in the
    // tests.
    explicit TTestNoteViewForm(QWidget *AOwner = nullptr) : TInfoViewBaseForm(AOwner)
    {
        TGridColumnDef icon;
        icon.Name = GetGridView()->objectName() + QStringLiteral("Icon");
        icon.Width = 20;
        icon.FixedWidth = true;
        icon.Display = TColumnDisplay::cdImage;
        icon.Unbound = true;
        // Every row gets the same image index whatever the data set and row. The column has no
        // field behind it, so its display text stays empty, as columnsShowAsDeclared checks.
        icon.ImageIndex = [](TDataSet *, int) { return 36; };
        TGridColumnDef title;
        title.Name = QStringLiteral("C_Title");
        title.Caption = QStringLiteral("标题");
        title.Width = 200;
        TGridColumnDef created;
        created.Name = QStringLiteral("C_CreationTime");
        created.Caption = QStringLiteral("创建时间");
        created.Display = TColumnDisplay::cdDateTime;
        // Read-only keeps the creation cells from being editable, while the title column stays
        // editable; columnsShowAsDeclared checks both flags.
        created.ReadOnly = true;
        created.Width = 150;
        GetGridView()->SetColumnDefs({icon, title, created});
        GetGridView()->SetSortFields({{QStringLiteral("C_Title"), false}});
    }

protected:
    // A memo shows what it is bound to, so the test can see it let go of the rows.
    TInfoCommentFrame *CreateCommentFrame(QWidget *AParent) override
    {
        // deleteMovesToRecycleBinAndUndeleteBringsBack and deletedFolderLeavesThePageWithoutRows
        // cast GetCommentFrame() to this type, so returning another frame type breaks those tests.
        return new TInfoMemoCommentFrame(AParent);
    }
};

// The smallest edit window of notes: the base's load, save and close.
class TTestEditNoteForm : public TEditInfoBaseForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TNote)

public:
    // Adds nothing to the base. initTestCase registers it as the editor class, and the tests reach
    // its windows through EditWindows().
    explicit TTestEditNoteForm(QObject *AOwner = nullptr) : TEditInfoBaseForm(AOwner)
    {
    }
};

namespace
{
// The info type id of TNote. The folders, the template setting and the page are all tied to this
// kind.
int NoteType()
{
    return TNote::ClassInfo()->GetInfoTypeID();
}

// Creates and saves a folder of the note kind under AParentID and returns the id it was saved
// with. MinInt as the id to Create is the value these tests use for a record not yet stored.
int NewFolder(int AParentID, const QString &AName)
{
    auto folder = TFolder::Create(MinInt, true);
    folder->SetInfoTypeID(NoteType());
    folder->SetParentID(AParentID);
    folder->SetName(AName);
    folder->Save();
    return folder->GetID();
}

// Saves a new note titled ATitle, linked to AFolderID unless that is MinInt, and returns its id.
// Because the save goes through the model, a page showing a matching list takes the note in
// without a new query (see savedRecordOfAnotherFolderStaysAway), unlike the raw SQL writes some
// tests use.
int NewNote(const QString &ATitle, int AFolderID)
{
    auto note = TNote::Create(MinInt, true);
    note->SetTitle(ATitle);
    if (AFolderID != MinInt)
        note->GetFolders()->Add(AFolderID, QString());
    note->Save();
    return note->GetID();
}

// Deletes through the model. The tests afterwards find the note in the recycle bin list and
// GetDeletedFlag set, so this moves the note to the bin rather than removing its row.
void DeleteNote(int AID)
{
    auto note = TNote::Create(AID, true);
    note->Delete();
}

// The stored template layout for notes (folder MinInt, type vstTemplate), as grid text followed by
// general text. layoutBelongsToItsFolderAndLeavesTheTemplate compares it before and after it
// changes a folder's layout.
QString TemplateText()
{
    auto setting = TViewSetting::Create(NoteType(), false, MinInt, vstTemplate);
    return setting->GetGridSettingText() + setting->GetGeneralSettingText();
}

// Whether the notes' rows were read since the last look, from the statements the file's
// connection ran (the look-up of the row ids of records a list took in reads no rows).
class TNoteReads
{
public:
    // Hooks the trace callback of the open file's SQLite database, so that every statement the
    // connection runs from now on is recorded. It needs an open file whose connection is a
    // TkqSQLiteConnection.
    TNoteReads()
        : FDatabase(dynamic_cast<TkqSQLiteConnection *>(TQvDBFileBase::GetInstance()->GetConnection())->Database())
    {
        FDatabase->SetTraceCallback([this](const QString &ASQL) { FStatements << ASQL; });
    }
    ~TNoteReads()
    {
        // Unhooks the callback before FStatements is destroyed, because the lambda captures this
        // and must not run after the object is gone.
        FDatabase->SetTraceCallback(nullptr);
    }
    // Copies are forbidden because the callback captures this. A copy would record nothing, and
    // the first destructor would remove the hook of the other copy.
    TNoteReads(const TNoteReads &) = delete;
    TNoteReads &operator=(const TNoteReads &) = delete;
    bool Happened()
    {
        // The pattern matches a SELECT from T_Note, quoted or not, whose column list does not
        // start with "rowid, ". For example, SELECT * FROM "T_Note" WHERE ... counts, but SELECT
        // rowid, C_ID FROM T_Note ... does not. A space is required after the table name.
        static const QRegularExpression read(QStringLiteral("^SELECT (?!rowid, ).* FROM \"?T_Note\"? "));
        // Only statements since the previous Happened or Forget are looked at, because the list is
        // cleared whether the result is true or false.
        const bool happened = !FStatements.filter(read).isEmpty();
        Forget();
        return happened;
    }
    void Forget()
    {
        FStatements.clear();
    }

private:
    // Not owned. It is the database of the file open at construction, and that file must stay open
    // until this object is destroyed.
    TSQLiteDatabase *FDatabase;
    QStringList FStatements;
};

using KqTest::EditWindows;
} // namespace

// Qt Test runs each private slot as a test, with init before and cleanup after each one, and
// initTestCase and cleanupTestCase once around all of them.
class TestInfoViewBaseFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TImagesForm> FImages;
    // The top-level widget that holds the page. Resetting it also deletes the page, so FPage is
    // set to null after each reset.
    std::unique_ptr<QWidget> FMain;
    // Not owned. It is a child of FMain, made in init through the view class registered for TNote;
    // some tests replace it.
    TTestNoteViewForm *FPage = nullptr;
    // Made fresh in init and reset in cleanup. MessageBoxes records each box shown, and
    // AnswerMessageBox queues the button that the next box gets.
    std::unique_ptr<TScriptedDialogService> FDialogs;
    // Ids set in init for each test: the note root, folders 甲 (A) and 乙 (B), notes a1 and a2 in A,
    // b1 in B, and gone in A but moved to the bin. They are MinInt before init runs.
    int FRoot = MinInt;
    int FFolderA = MinInt;
    int FFolderB = MinInt;
    int FNoteA1 = MinInt;
    int FNoteA2 = MinInt;
    int FNoteB = MinInt;
    int FNoteDeleted = MinInt;

    TGridView *Grid() const
    {
        return FPage->GetGridView();
    }

    // The titles of the grid's rows, in the order shown.
    QStringList Titles() const
    {
        QStringList titles;
        const TDataSetModel *model = Grid()->DataModel();
        // The title column is found by field name, because the icon column comes first and the
        // columns can move.
        const int column = model->ColumnOfField(QStringLiteral("C_Title"));
        // Rows follow the model's order, which is the grid's sort. With no data set bound,
        // rowCount is 0 and the list is empty, as rowsReadInTheBackground expects while loading.
        for (int row = 0; row < model->rowCount(); ++row)
            titles << model->data(model->index(row, column)).toString();
        return titles;
    }

    // Runs ASQL on the open file and returns the first field of the first row as an integer. The
    // tests pass it SELECT count(*) queries to check the file apart from the grid.
    static int Count(const QString &ASQL)
    {
        return TQvDBFileBase::GetInstance()->GetConnection()->OpenQuery(ASQL, 0)->GetDataSet()->Fields(0)->AsInteger();
    }

    // ACount notes written straight into the table (in the recycle bin when AInBin), in one
    // transaction: a list long enough for commands that run in batches.
    void AddNotes(int ACount, bool AInBin)
    {
        // The rows go past the model, so no page hears of them; each test shows its list only
        // after adding them.
        TkqConnectionBase *connection = TQvDBFileBase::GetInstance()->GetConnection();
        connection->BeginTrans();
        for (int i = 0; i < ACount; ++i)
            connection->ExecSQL(QStringLiteral("INSERT INTO T_Note (C_ID, C_CreationTime, C_LastModificationTime, "
                                               "C_DeletedFlag, C_Title) VALUES (%1, '2024-01-01 08:00:00', "
                                               "'2024-01-01 08:00:00', %2, 'n%3')")
                                    .arg(500000 + i)
                                    .arg(connection->BoolToSQL(AInBin))
                                    .arg(i, 5, 10, QLatin1Char('0')));
        connection->CommitTrans();
    }

    // The folders dialog, once it shows, is answered with the folder named AName alone checked.
    void AnswerFoldersWith(const QString &AName)
    {
        // The caller then opens the dialog modally and is blocked; this zero-delay timer fires
        // inside the dialog's loop. A QVERIFY failure inside the lambda returns only from the
        // lambda, and the failure is still recorded for the test.
        QTimer::singleShot(0, this, [AName]() {
            auto *dialog = qobject_cast<TSelectFoldersForm *>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            // Every item at any depth is set: the one with the exact name is checked and all
            // others unchecked, so folders the records had before are dropped.
            for (QTreeWidgetItemIterator it(dialog->tvFolders); *it != nullptr; ++it)
                (*it)->setCheckState(0, (*it)->text(0) == AName ? Qt::Checked : Qt::Unchecked);
            dialog->btnOK->click();
        });
    }

    void SelectRowOf(const QString &ATitle)
    {
        // The row is found by its shown title; the QVERIFY below fails the test if the title is
        // not listed.
        const int row = int(Titles().indexOf(ATitle));
        QVERIFY(row >= 0);
        // Column 1 is the title column, because column 0 is the icon. ClearAndSelect with Rows
        // makes this row the only selection and the current row.
        Grid()->selectionModel()->setCurrentIndex(Grid()->model()->index(row, 1),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // RecNo counts from 1, so grid row 0 is record 1. This checks that moving the grid's
        // current row also moved the data set's cursor.
        QCOMPARE(FPage->GetDataSet()->GetDataSet()->RecNo(), row + 1);
    }

private slots:
    void initTestCase()
    {
        RegisterFoundationUnits();
        RegisterModelUnits();
        RegisterShellUnits();
        RegisterInfoViewDataSetUnit();
        RegisterViewSettingUnit();
        RegisterEditInfoBaseFrmUnit();
        RegisterInfoViewBaseFrmUnit();
        // Lives for the whole run and is freed last in cleanupTestCase.
        FImages = std::make_unique<TImagesForm>();
        // After these two registrations, FindViewClass(TNote) in init gives TTestNoteViewForm, and
        // opening a note makes a TTestEditNoteForm.
        TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TTestEditNoteForm>());
        TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TTestNoteViewForm>());
        // A rule that a grid row can break: notes must have a title here.
        TkqDataSchema *schema = TkqDataSchema::GetInstance(true);
        // The notes table definition is reused if one exists. The C_Title field definition added
        // here, with this caption, is the rule behind the refusals in
        // invalidRowStopsLeavingWithItsMessageUntilDiscarded and
        // inPlaceEditStartsWithF2AndKeepsTheRules. The second of those tests checks that the
        // message holds this caption.
        TkqTableDef *notes = schema->FindTableDef(QStringLiteral("T_Note"));
        if (!notes)
            notes = schema->AddTableDef(QStringLiteral("T_Note"));
        notes->AddFieldDef(QStringLiteral("C_Title"), QStringLiteral("标题"), TFieldType::ftString, true, 0);
        // A new file's template rows take the page class's grid layout.
        static TViewSettingDefaultLayoutProvider layouts;
        // The provider is static, so the pointer the registry keeps stays valid for the whole run;
        // cleanupTestCase clears it. Template layouts in each new file then come from the text
        // that defaultGridLayoutComesFromThePageClass parses.
        layouts.SetGridTextFunc(&TInfoViewBaseForm::GetDefaultGridViewSettingTextOfClass);
        TDefaultLayoutRegistry::SetProvider(&layouts);
    }

    void cleanupTestCase()
    {
        // Undoes the registrations of initTestCase: the provider first, then the view class, and
        // the images form last.
        TDefaultLayoutRegistry::SetProvider(nullptr);
        TInfoViewBaseForm::UnregisterViewClass(TInfoViewClass::Of<TTestNoteViewForm>());
        FImages.reset();
    }

    void init()
    {
        // A new scripted service for each test, so message boxes counted in one test never carry
        // over into the next.
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        // Each test gets a new, empty temporary file, and the note root folder is read from it
        // after it is created.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        FRoot = TInfoTypeMgr::GetInstance()->GetRootFolderID(NoteType());
        FFolderA = NewFolder(FRoot, QStringLiteral("甲"));
        FFolderB = NewFolder(FRoot, QStringLiteral("乙"));
        FNoteA1 = NewNote(QStringLiteral("a1"), FFolderA);
        FNoteA2 = NewNote(QStringLiteral("a2"), FFolderA);
        FNoteB = NewNote(QStringLiteral("b1"), FFolderB);
        // gone is saved in A and then deleted, so it appears only in the recycle bin list and
        // never in A's list.
        FNoteDeleted = NewNote(QStringLiteral("gone"), FFolderA);
        DeleteNote(FNoteDeleted);

        FMain = std::make_unique<QWidget>();
        // Without margins the page fills the widget, and panesFollowTheLayout measures pane
        // heights against the page's height.
        FMain->resize(800, 600);
        auto *layout = new QVBoxLayout(FMain.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Created through the class registered for TNote, as a page is normally made. The
        // static_cast holds because initTestCase registered TTestNoteViewForm for notes.
        FPage =
            static_cast<TTestNoteViewForm *>(TInfoViewBaseForm::FindViewClass(TNote::ClassInfo())->Create(FMain.get()));
        layout->addWidget(FPage);
        // The page shows no rows until a test calls one of its Show commands, as
        // freshPageHasNothingToActOn checks.
        FPage->SetInfoTypeID(NoteType());
        // cleanup clears this before FMain is freed, so no main form is left pointing at a deleted
        // widget.
        TUIUtils::SetMainForm(FMain.get());
        FMain->show();
        // Waiting until the window is exposed gives the grid real geometry for the mouse clicks
        // and visualRect calls in the tests.
        QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    }

    void cleanup()
    {
        // Edit windows go first, while the file they belong to is still open.
        KqTest::DeleteEditWindows();
        TUIUtils::SetMainForm(nullptr);
        // Freeing FMain deletes the page too, so FPage is cleared. Some tests have already reset
        // FMain or replaced FPage, and this handles both.
        FMain.reset();
        FPage = nullptr;
        // The clipboard may not exist, and GetInstance(false) can return null, hence the check.
        if (TDomainClipboard *clipboard = TDomainClipboard::GetInstance(false))
            clipboard->Clear();
        // The file closes after the page and the clipboard that hold its records are gone.
        TQvDBFileBase::GetInstance()->Close();
        FDialogs.reset();
    }

    // Uses a standalone grid over an in-memory data set to check column definitions, display
    // kinds, sorting and selection, apart from the page.
    void gridColumnsKeepTheirLayoutAndShowTheirKind()
    {
        TDataSet rows;
        const TFieldDef id = KqTest::Column(QStringLiteral("C_ID"), TFieldType::ftInteger);
        const TFieldDef secret = KqTest::Column(QStringLiteral("C_Secret"), TFieldType::ftWideString, 20);
        const TFieldDef when = KqTest::Column(QStringLiteral("C_When"), TFieldType::ftDateTime);
        // C_ID is a field of the rows but has no column definition. The second row is null in both
        // declared columns, to check that nulls show as empty text and not as a mask or a date.
        rows.SetFieldDefs({id, secret, when});
        std::vector<QVector<QVariant>> values;
        values.push_back({1, QStringLiteral("pa55w0rd"), QDateTime(QDate(2024, 3, 7), QTime(0, 0), Qt::UTC)});
        values.push_back({2, QVariant(), QVariant()});
        rows.LoadRows(std::move(values), false);

        TGridView grid;
        TGridColumnDef secretDef;
        secretDef.Name = QStringLiteral("C_Secret");
        secretDef.Display = TColumnDisplay::cdMasked;
        secretDef.Sortable = false;
        secretDef.Width = 77;
        TGridColumnDef whenDef;
        whenDef.Name = QStringLiteral("C_When");
        whenDef.Display = TColumnDisplay::cdDateTime;
        grid.SetColumnDefs({secretDef, whenDef});
        // Only the declared columns appear, so the model has two columns even before rows are
        // bound.
        QCOMPARE(grid.model()->columnCount(), 2);
        grid.SetDataSet(&rows);
        const TDataSetModel *model = grid.DataModel();
        // The display role shows a mask of asterisks, while the edit role gives the stored text,
        // so an editor sees the real value.
        QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("********"));
        QCOMPARE(model->data(model->index(0, 0), Qt::EditRole).toString(), QStringLiteral("pa55w0rd"));
        QVERIFY(model->data(model->index(1, 0)).toString().isEmpty());
        // Date and time show as year/month/day without leading zeros and hours:minutes, here for a
        // UTC value at midnight.
        QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("2024/3/7 00:00"));
        QVERIFY(model->data(model->index(1, 1)).toString().isEmpty());
        // A column that does not sort ignores header clicks and sort requests.
        grid.ClickColumnHeader(0, false);
        // The click on the header of the unsortable column added no sort field.
        QVERIFY(grid.SortFields().isEmpty());
        grid.SetSortFields({{QStringLiteral("C_Secret"), false}, {QStringLiteral("C_When"), true}});
        // Of the two requested fields only C_When stays, because C_Secret has Sortable off.
        QCOMPARE(grid.SortFields().size(), 1);
        // Without rows the declared columns stay, with the widths the user gave them.
        grid.SetColumnWidthByName(QStringLiteral("C_When"), 123);
        // The checks that follow show that unbinding keeps the two columns, the width set by name
        // and the one sort field.
        grid.SetDataSet(nullptr, true);
        QCOMPARE(model->columnCount(), 2);
        QCOMPARE(grid.ColumnWidthByName(QStringLiteral("C_When")), 123);
        QCOMPARE(grid.SortFields().size(), 1);
        // Multi-select is switched on before rebinding. selectAll then selects both rows, and
        // SelectedRows reports them as row indexes from 0.
        grid.SetMultiSelect(true);
        grid.SetDataSet(&rows, true);
        grid.selectAll();
        QCOMPARE(grid.SelectedRows(), (QList<int>{0, 1}));
    }

    void freshPageHasNothingToActOn()
    {
        QVERIFY(FPage->GetDataSet() == nullptr);
        // Every flag starts true, so the call must clear each one. A page with no data set enables
        // none of the edit commands.
        bool cut = true, copy = true, paste = true, del = true, selectAll = true;
        FPage->GetEditCommandStates(cut, copy, paste, del, selectAll);
        QVERIFY(!cut && !copy && !paste && !del && !selectAll);
        QVERIFY(!FPage->CanEdit());
        QVERIFY(!FPage->CanDelete());
        QVERIFY(!FPage->CanUndelete());
        // The message starts non-empty to check that CanLeavePage clears it when leaving is
        // allowed.
        QString message = QStringLiteral("x");
        QVERIFY(FPage->CanLeavePage(message));
        QVERIFY(message.isEmpty());
    }

    // Each row pairs a mode with the titles expected in order. The root holds no note directly,
    // the recycle bin only gone, and a find takes an SQL condition on C_Title.
    void eachModeListsItsRecords_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("folder A") << "A" << QStringList{"a1", "a2"};
        QTest::newRow("folder B") << "B" << QStringList{"b1"};
        QTest::newRow("root folder") << "root" << QStringList{};
        QTest::newRow("all records") << "all" << QStringList{"a1", "a2", "b1"};
        QTest::newRow("recycle bin") << "deleted" << QStringList{"gone"};
        QTest::newRow("find") << "find" << QStringList{"a2"};
        // An empty condition finds every live record.
        QTest::newRow("find everything") << "find all" << QStringList{"a1", "a2", "b1"};
    }
    void eachModeListsItsRecords()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, titles);
        if (mode == QLatin1String("A"))
            FPage->ShowFolder(FFolderA);
        else if (mode == QLatin1String("B"))
            FPage->ShowFolder(FFolderB);
        else if (mode == QLatin1String("root"))
            FPage->ShowFolder(FRoot);
        else if (mode == QLatin1String("all"))
            FPage->ShowAllInfos();
        else if (mode == QLatin1String("deleted"))
            FPage->ShowDeletedInfos();
        else if (mode == QLatin1String("find"))
            FPage->ShowFindResults(QStringLiteral("C_Title LIKE 'a2%'"));
        else
            FPage->ShowFindResults(QString());
        QCOMPARE(Titles(), titles);
        // The view-setting type for each mode: 0 for all records, 1 for the recycle bin, 3 for
        // both find rows, and 2 for any folder, the root included.
        QCOMPARE(FPage->GetViewSettingType(), mode == QLatin1String("all")             ? 0
                                              : mode == QLatin1String("deleted")       ? 1
                                              : mode.startsWith(QLatin1String("find")) ? 3
                                                                                       : 2);
        // The undelete command is visible only in recycle-bin mode.
        QCOMPARE(FPage->IsUndeleteVisible(), mode == QLatin1String("deleted"));
    }

    // Read in the background, the rows come while the page answers; a record saved meanwhile is
    // among them, a quick filter issued meanwhile waits for them, and a page closed meanwhile is
    // no trouble.
    void rowsReadInTheBackground()
    {
        // The scope guard turns background reading off again even when a QVERIFY returns early, so
        // the other tests read in the foreground.
        TSQLiteBackgroundReader::SetEnabled(true);
        const TScopeExit off([] { TSQLiteBackgroundReader::SetEnabled(false); });
        // The reader is busy with other reads: the page shows no rows yet.
        TBusyReader busy(
            dynamic_cast<TkqSQLiteConnection *>(TQvDBFileBase::GetInstance()->GetConnection())->BackgroundReader());
        // While busy holds the connection's background reader, this load waits. IsLoading stays
        // true and no data set is bound, and the 50 ms wait shows that the load does not finish on
        // its own.
        FPage->ShowFolder(FFolderA);
        QVERIFY(FPage->IsLoading());
        QVERIFY(FPage->GetDataSet() == nullptr);
        QCOMPARE(Titles(), QStringList());
        QTest::qWait(50);
        QVERIFY(FPage->IsLoading());
        // Releasing lets the waiting read run. QTRY_VERIFY runs the event loop until the page has
        // taken the rows.
        busy.Release();
        QTRY_VERIFY(!FPage->IsLoading());
        QCOMPARE(Titles(), (QStringList{"a1", "a2"}));
        // What a locate searches was folded in the reader's thread, with the rows.
        QVERIFY(FPage->GetDataSet()->GetDataSet()->HasFoldedTexts(QStringLiteral("C_Title")));

        // The read ends before the record is saved (no event is handled meanwhile, so the page
        // takes the rows only afterwards): the page reads them again.
        FPage->ShowFolder(FFolderB);
        // This thread sleeps without handling events, which gives the background read of B time to
        // end before b0 is saved.
        QThread::msleep(300);
        NewNote(QStringLiteral("b0"), FFolderB);
        QTRY_VERIFY(!FPage->IsLoading());
        QCOMPARE(Titles(), (QStringList{"b0", "b1"}));

        FPage->ShowFolder(FFolderA);
        // LocateOrFilter returns with no load pending, and the filter applies to A's full list.
        FPage->LocateOrFilter(true, QStringLiteral("a2"));
        QVERIFY(!FPage->IsLoading());
        QCOMPARE(Titles(), QStringList{"a2"});

        // Occupying the reader makes the all-records read wait. The page is then destroyed with
        // FMain while it waits, and FPage is cleared for cleanup. After Release, the 100 ms wait
        // lets the finished read arrive with no page left to take it.
        busy.Occupy();
        FPage->ShowAllInfos();
        QVERIFY(FPage->IsLoading());
        FMain.reset();
        FPage = nullptr;
        busy.Release();
        QTest::qWait(100);
    }

    // A list left is shown again as it was when its scope comes back with nothing written since;
    // a write the list never saw, or a quick filter it was left with, means reading it again.
    void leftListShowsAgainUntilSomethingIsWritten()
    {
        TkqConnectionBase *connection = TQvDBFileBase::GetInstance()->GetConnection();
        // Created after init's writes, so only statements run from here on count.
        TNoteReads reads;

        FPage->ShowFolder(FFolderA);
        // The current row moves to a2 before A is left, so the RecNo check below shows that a list
        // shown again starts from its first row.
        Grid()->setCurrentIndex(Grid()->model()->index(1, 1));
        FPage->ShowFolder(FFolderB);
        QCOMPARE(Titles(), QStringList{"b1"});
        QVERIFY(reads.Happened());
        // The layout stored as a page goes changes no list.
        connection->ExecSQL(QStringLiteral("UPDATE T_ViewSetting SET C_GeneralViewSetting = C_GeneralViewSetting"));
        FPage->ShowFolder(FFolderA);
        QVERIFY(!reads.Happened());
        QCOMPARE(Titles(), (QStringList{"a1", "a2"}));
        QCOMPARE(FPage->GetDataSet()->GetDataSet()->RecNo(), 1); // from the first row, as a list just read

        FPage->ShowFolder(FFolderB);
        QVERIFY(!reads.Happened());
        // A raw UPDATE goes past the model, so the kept list of A never hears of it and is read
        // again when A comes back.
        connection->ExecSQL(QStringLiteral("UPDATE T_Note SET C_Title = 'a1x' WHERE C_ID = %1").arg(FNoteA1));
        FPage->ShowFolder(FFolderA);
        QVERIFY(reads.Happened());
        QCOMPARE(Titles(), (QStringList{"a1x", "a2"}));

        // Left with a quick filter on, A is read again when it comes back and shows unfiltered,
        // with both rows.
        FPage->LocateOrFilter(true, QStringLiteral("a2"));
        FPage->ShowFolder(FFolderB);
        FPage->ShowFolder(FFolderA);
        QVERIFY(reads.Happened());
        QCOMPARE(Titles(), (QStringList{"a1x", "a2"}));
    }

    // A list's searched texts are folded as its rows are read, ready for the first locate, and stay
    // with the rows while they wait. A single list of many rows is kept as long as its rows fit
    // the memory the kept lists may take, however many they are.
    void bigLeftListKeepsItsFoldedTextsAndShowsAgain()
    {
        TkqConnectionBase *connection = TQvDBFileBase::GetInstance()->GetConnection();
        const int count = 160000;
        // One recursive INSERT writes count rows with ids from 1000000 and titles n plus the id;
        // for example, id 1159000 gets the title n1159000. The rows go past the model.
        connection->ExecSQL(
            QStringLiteral("INSERT INTO T_Note (C_ID, C_CreationTime, C_LastModificationTime, C_DeletedFlag, C_Title) "
                           "WITH RECURSIVE n(i) AS (SELECT 1000000 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "SELECT i, %2, %2, %3, 'n' || i FROM n")
                .arg(1000000 + count - 1)
                .arg(connection->DateTimeToSQL(NowDateTime()), connection->BoolToSQL(false)));
        TNoteReads reads;
        FPage->ShowAllInfos();
        QVERIFY(reads.Happened());
        const TDataSet *rows = FPage->GetDataSet()->GetDataSet();
        // count + 3: the three live notes from init are listed too, and gone is deleted.
        QCOMPARE(rows->RecordCount(), count + 3);
        QVERIFY(rows->HasFoldedTexts(QStringLiteral("C_Title")));
        // The list must fit in KeptBytesLimit to be kept when left, which the second half of the
        // test relies on.
        QVERIFY(rows->MemoryUsed() < TkqConnectionBase::KeptBytesLimit);

        FPage->ShowFolder(FFolderB);
        // Statements run while B was shown are dropped, so the check below sees only what showing
        // all records again runs.
        reads.Forget();
        FPage->ShowAllInfos();
        QVERIFY(!reads.Happened());
        QCOMPARE(FPage->GetDataSet()->GetDataSet()->RecordCount(), count + 3);
        QVERIFY(FPage->GetDataSet()->GetDataSet()->HasFoldedTexts(QStringLiteral("C_Title")));
        // A locate (false) moves without filtering. The upper-case N1159 lands on n1159000, the
        // first title in sort order that holds n1159, so the search ignores case.
        FPage->LocateOrFilter(false, QStringLiteral("N1159"));
        QCOMPARE(FPage->GetDataSet()->GetDataSet()->FieldByName(QStringLiteral("C_Title"))->AsString(),
                 QStringLiteral("n1159000"));
    }

    // Saves a left list took in (from its page or while it waited) leave it as the file holds it:
    // it shows again without a read. A write it never saw of any of its rows, a row it took in
    // and that was written again afterwards, or a folder link written under a folder's list, mean
    // reading it again.
    void leftListTakesBackTheSavesItSaw()
    {
        TkqConnectionBase *connection = TQvDBFileBase::GetInstance()->GetConnection();
        TNoteReads reads;
        // Saves through the model, so the shown and kept lists are told of it, unlike the
        // connection->ExecSQL writes below.
        auto retitle = [](int AID, const QString &ATitle) {
            auto note = TNote::Create(AID, true);
            note->SetTitle(ATitle);
            note->Save();
        };

        FPage->ShowAllInfos();
        // a1 is saved while the all-records list is shown, so that list takes the save in.
        // Happened is true here from the first reads of both lists.
        retitle(FNoteA1, QStringLiteral("a1 shown"));
        FPage->ShowFolder(FFolderB);
        QVERIFY(reads.Happened());
        // Saved while the list waits: it follows the notification.
        retitle(FNoteA2, QStringLiteral("a2 waiting"));
        // The kept all-records list takes in both a2's new title and the new note, and is shown
        // below without a read.
        const int added = NewNote(QStringLiteral("added"), FFolderB);
        reads.Forget();
        FPage->ShowAllInfos();
        QVERIFY(!reads.Happened());
        QCOMPARE(Titles(), (QStringList{"a1 shown", "a2 waiting", "added", "b1"}));

        // A row written again behind the list's back after it took its save in.
        retitle(FNoteA1, QStringLiteral("a1 again"));
        FPage->ShowFolder(FFolderB);
        // a1 was saved through the model and then rewritten by raw SQL, which the kept list never
        // saw, so it is read again and shows the raw title.
        connection->ExecSQL(QStringLiteral("UPDATE T_Note SET C_Title = 'a1 raw' WHERE C_ID = %1").arg(FNoteA1));
        reads.Forget();
        FPage->ShowAllInfos();
        QVERIFY(reads.Happened());
        QCOMPARE(Titles(), (QStringList{"a1 raw", "a2 waiting", "added", "b1"}));

        // A folder's list: a record's save keeps it, a link to the folder written elsewhere does not.
        FPage->ShowFolder(FFolderA);
        // a2 is saved while A is shown, so A's list takes the save in and is kept when left.
        retitle(FNoteA2, QStringLiteral("a2 in A"));
        FPage->ShowFolder(FFolderB);
        reads.Forget();
        FPage->ShowFolder(FFolderA);
        QVERIFY(!reads.Happened());
        QCOMPARE(Titles(), (QStringList{"a1 raw", "a2 in A"}));
        FPage->ShowFolder(FFolderB);
        // Moving the new note's folder link into A by raw SQL changes which rows A holds without
        // touching T_Note, and A is read again to list it.
        connection->ExecSQL(
            QStringLiteral("UPDATE T_InfoFolder SET C_FolderID = %1 WHERE C_InfoID = %2").arg(FFolderA).arg(added));
        reads.Forget();
        FPage->ShowFolder(FFolderA);
        QVERIFY(reads.Happened());
        QCOMPARE(Titles(), (QStringList{"a1 raw", "a2 in A", "added"}));

        // Set aside and taken back, a list locates and filters as before.
        FPage->LocateOrFilter(true, QStringLiteral("add"));
        // The filter on "add" leaves only the note titled added, then ClearFilter restores the
        // list before A is left.
        QCOMPARE(Titles(), QStringList{"added"});
        FPage->ClearFilter();
        FPage->ShowFolder(FFolderB);
        reads.Forget();
        FPage->ShowFolder(FFolderA);
        QVERIFY(!reads.Happened());
        // A locate without filter moves to a2 in A, the second row in title order after a1 raw, so
        // RecNo is 2.
        FPage->LocateOrFilter(false, QStringLiteral("a2"));
        QCOMPARE(FPage->GetDataSet()->GetDataSet()->RecNo(), 2);
        FPage->LocateOrFilter(true, QStringLiteral("a1"));
        QCOMPARE(Titles(), QStringList{"a1 raw"});
        FPage->ClearFilter();

        // A record moved to the recycle bin: a delete tells a list nothing of the row's new
        // state, so the recycle bin's list waiting beside is read again and shows it.
        FPage->ShowDeletedInfos();
        QCOMPARE(Titles(), QStringList{"gone"});
        FPage->ShowFolder(FFolderA);
        // Deleted through the model while A is shown. The recycle bin's kept list is read again
        // when shown, and A, shown afterwards, lists only its live rows.
        DeleteNote(FNoteA1);
        reads.Forget();
        FPage->ShowDeletedInfos();
        QVERIFY(reads.Happened());
        QCOMPARE(Titles(), (QStringList{"a1 raw", "gone"}));
        FPage->ShowFolder(FFolderA);
        QCOMPARE(Titles(), (QStringList{"a2 in A", "added"}));
    }

    // Checks the columns the constructor declares, as the page shows them: names, order,
    // editability, sortability, findability and captions.
    void columnsShowAsDeclared()
    {
        FPage->ShowFolder(FFolderA);
        const TDataSetModel *model = Grid()->DataModel();
        // grdListMainViewIcon is the icon column's name, built from the grid's object name plus
        // Icon in the constructor.
        const int icon = model->ColumnOfField(QStringLiteral("grdListMainViewIcon"));
        const int created = model->ColumnOfField(QStringLiteral("C_CreationTime"));
        QCOMPARE(icon, 0);
        QVERIFY(model->data(model->index(0, icon), Qt::DisplayRole).toString().isEmpty());
        // Only the title cell is editable, because the icon is unbound and the creation time is
        // read-only.
        QVERIFY(!(model->flags(model->index(0, icon)) & Qt::ItemIsEditable));
        QVERIFY(!(model->flags(model->index(0, created)) & Qt::ItemIsEditable));
        QVERIFY(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
        // Date and time, also for a time of day at midnight.
        const QString text = model->data(model->index(0, created)).toString();
        QVERIFY2(text.contains(QLatin1Char(' ')) && text.contains(QLatin1Char(':')), qPrintable(text));
        QVERIFY(!FPage->IsSortableColumn(QStringLiteral("grdListMainViewIcon")));
        QVERIFY(FPage->IsSortableColumn(QStringLiteral("C_Title")));
        QVERIFY(!FPage->IsFindableColumn(QStringLiteral("C_CreationTime")));
        QVERIFY(FPage->IsFindableColumn(QStringLiteral("C_Title")));
        QStringList captions, names;
        FPage->GetColumnList(captions, names);
        // GetColumnList gives names and captions in column order, with the icon first.
        QCOMPARE(names, (QStringList{"grdListMainViewIcon", "C_Title", "C_CreationTime"}));
        QCOMPARE(captions.at(1), QStringLiteral("标题"));
        // Moving the icon column away puts it back in front.
        QHeaderView *header = Grid()->horizontalHeader();
        // Dragging the icon section to visual position 2; the page moves it back to position 0.
        header->moveSection(0, 2);
        QCOMPARE(header->visualIndex(icon), 0);
        QCOMPARE(FPage->GetNewInfoCaption(), QStringLiteral("新备忘"));
    }

    void newInfoOpensAnEditorForTheFolderAndTheSavedRowJoinsWithoutQuery()
    {
        FPage->ShowFolder(FFolderA);
        // The data set pointer is kept to check, after the save, that the rows were not replaced
        // by a new query.
        TDataSet *rows = FPage->GetDataSet()->GetDataSet();
        QVERIFY(FPage->CanInsert());
        FPage->NewInfo();
        const QList<TEditInfoBaseForm *> windows = EditWindows();
        QCOMPARE(windows.size(), 1);
        TEditInfoBaseForm *editor = windows.first();
        // The new note starts in the folder being shown, A.
        QCOMPARE(editor->GetFolderID(), FFolderA);
        auto *note = dynamic_cast<TNote *>(editor->GetInfo());
        QVERIFY(note != nullptr);
        QVERIFY(note->GetFolders()->ContainsID(FFolderA));
        note->SetTitle(QStringLiteral("a0"));
        QVERIFY(editor->SaveInfo());
        // The same rows, one more: the notification added it.
        QCOMPARE(FPage->GetDataSet()->GetDataSet(), rows);
        QStringList titles = Titles();
        // Sorted before comparing, because where the new row sits in the grid is not checked here.
        titles.sort();
        QCOMPARE(titles, (QStringList{"a0", "a1", "a2"}));
    }

    void doubleClicksEditTheRowOrStartANewRecord()
    {
        FPage->ShowFolder(FFolderA);
        QWidget *viewport = Grid()->viewport();
        const QRect cell = Grid()->visualRect(Grid()->model()->index(1, 1));
        // A real double click starts with a click, which moves to the row.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
        // The double click on a2's cell opens an edit window for a2.
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
        QList<TEditInfoBaseForm *> windows = EditWindows();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first()->GetInfoID(), FNoteA2);
        // No editor opened in the cell: the double click belongs to the edit window.
        QVERIFY(Grid()->viewport()->findChildren<QLineEdit *>().isEmpty());
        // Ten pixels above the viewport's bottom there is no row, so a double click there opens a
        // window for a new record in A.
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(10, viewport->height() - 10));
        windows = EditWindows();
        QCOMPARE(windows.size(), 2);
        bool hasNew = false;
        // The new record has no id to look for yet, so it is found as the window that is not a2's
        // and whose folder is A.
        for (TEditInfoBaseForm *window : windows)
            hasNew = hasNew || (window->GetInfoID() != FNoteA2 && window->GetFolderID() == FFolderA);
        QVERIFY(hasNew);
    }

    // Selecting all of A's rows, then editing and deleting them as one command.
    void severalSelectedRowsEditAndDeleteTogether()
    {
        FPage->ShowFolder(FFolderA);
        FPage->SelectAll();
        QCOMPARE(FPage->GetSelectedIDs().size(), 2);
        QVERIFY(FPage->CanEdit());
        // One edit window is opened for each selected record.
        FPage->EditSelected();
        QCOMPARE(EditWindows().size(), 2);
        KqTest::DeleteEditWindows();
        FPage->SelectAll();
        FPage->DeleteSelected();
        // The delete of the selection runs as a command that may take time; IsBusy is polled for
        // up to 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!FPage->IsBusy(), 60000);
        QCOMPARE(Titles(), QStringList{});
        // Moving to the recycle bin asks nothing, unlike a delete for good from the bin, which
        // answers one box in manySelectedRowsGoInBatchesAndTheOthersStay.
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
        FPage->ShowDeletedInfos();
        QCOMPARE(Titles(), (QStringList{"a1", "a2", "gone"}));
    }

    // false lists live rows and moves them into the bin; true lists rows already in the bin and
    // deletes them for good.
    void manySelectedRowsGoInBatchesAndTheOthersStay_data()
    {
        QTest::addColumn<bool>("inBin");
        QTest::newRow("into the recycle bin") << false;
        QTest::newRow("out of the recycle bin for good") << true;
    }
    void manySelectedRowsGoInBatchesAndTheOthersStay()
    {
        QFETCH(bool, inBin);
        AddNotes(5100, inBin);
        if (inBin)
            FPage->ShowDeletedInfos();
        else
            FPage->ShowAllInfos();
        const int listed = Grid()->model()->rowCount();
        // Every row but the last hundred, as a drag or shift-click selects them: one range.
        Grid()->selectionModel()->select(
            QItemSelection(Grid()->model()->index(0, 0), Grid()->model()->index(listed - 101, 1)),
            QItemSelectionModel::ClearAndSelect);
        // Rows 0 to listed - 101 are selected, so the last 100 rows are left out; their titles
        // must be all that stays listed.
        const QStringList kept = Titles().mid(listed - 100);
        TkqCxGridTableViewExtender *extender = FPage->GetController()->GetExtender();
        // The count before the command is taken so the check below sees only the reads this
        // command makes.
        const int readsBefore = extender->SelectionReads();
        if (inBin)
            FDialogs->AnswerMessageBox(QMessageBox::Yes);
        FPage->DeleteSelected();
        // While the command runs the page takes no other command on records.
        QVERIFY(FPage->IsBusy());
        // While busy, the page refuses a second delete.
        QVERIFY(!FPage->CanDelete());
        QTRY_VERIFY_WITH_TIMEOUT(!FPage->IsBusy(), 60000);
        // The selection is read exactly once for the whole command, not once per batch.
        QCOMPARE(extender->SelectionReads() - readsBefore, 1);
        QCOMPARE(FDialogs->MessageBoxes.size(), inBin ? 1 : 0);
        QCOMPARE(Titles(), kept);
        const QString stored = inBin ? QStringLiteral("SELECT count(*) FROM T_Note WHERE C_DeletedFlag <> 0")
                                     : QStringLiteral("SELECT count(*) FROM T_Note WHERE C_DeletedFlag = 0");
        // Exactly the 100 unselected notes remain in the listed state. Init's notes sort first and
        // were selected, so they are removed too.
        QCOMPARE(Count(stored), 100);
    }

    void cancelLeavesDoneRecordsDoneAndTheRestAsTheyWere()
    {
        AddNotes(5000, false);
        FPage->ShowAllInfos();
        const int listed = Grid()->model()->rowCount();
        // ShowAfter 0 makes the progress dialog show at once. The guard restores 1000, the value
        // the other tests run with, on any exit.
        TInfoBatchRun::SetShowAfter(0);
        const TScopeExit restore([] { TInfoBatchRun::SetShowAfter(1000); });
        FPage->SelectAll();
        FPage->DeleteSelected();
        // The first batch runs on the next turn of the event loop, a small one, so that however
        // slow its records are the progress shows within the first second.
        QCoreApplication::processEvents();
        // After one turn of the event loop the first batch has run and the dialog is up,
        // non-modal, so the page stays usable.
        TInfoBatchRun *run = FPage->GetController()->GetBatchRun();
        QVERIFY(run->ProgressDialog() != nullptr);
        QVERIFY(run->ProgressDialog()->isVisible());
        QVERIFY(!run->ProgressDialog()->isModal());
        const int done = run->Command().Done();
        QCOMPARE(done, TInfoBatchRun::FirstBatchSize);
        auto *cancel = run->ProgressDialog()->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        // A Return, to the dialog or to its button, is no click of 取消: the command goes on.
        QVERIFY(!cancel->isDefault());
        // The button is neither default nor auto-default, so Return and Enter cannot press it.
        QVERIFY(!cancel->autoDefault());
        run->ProgressDialog()->activateWindow();
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return);
        QTest::keyClick(run->ProgressDialog(), Qt::Key_Enter);
        QVERIFY(!run->WasCancelled());
        QCOMPARE(run->Command().Done(), done);
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
        // The click cancels the command. Done is still the first batch, so no further batch ran
        // before the cancel.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!FPage->IsBusy(), 60000);
        QVERIFY(run->WasCancelled());
        QCOMPARE(run->Command().Done(), done);
        // One message says what was done and that the rest is as it was.
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        // One information box reports done and the rest as listed - done.
        QCOMPARE(FDialogs->MessageBoxes.first().Icon, QMessageBox::Information);
        QCOMPARE(FDialogs->MessageBoxes.first().Text,
                 QStringLiteral("已取消删除：已删除 %1 项记录，其余 %2 项记录保持原样。").arg(done).arg(listed - done));
        // The grid drops exactly the done rows.
        QCOMPARE(Grid()->model()->rowCount(), listed - done);
        // done + 1, because gone was already in the bin.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Note WHERE C_DeletedFlag <> 0")), done + 1);
        FPage->ShowDeletedInfos();
        QCOMPARE(Grid()->model()->rowCount(), done + 1);
    }

    void leavingThePageFinishesTheCommand()
    {
        AddNotes(4500, true);
        FPage->ShowDeletedInfos();
        FPage->SelectAll();
        // The undelete of 4500 rows is still running when CanLeavePage is called. CanLeavePage
        // finishes it before it returns true, so IsBusy is false right after.
        FPage->UndeleteSelected();
        QVERIFY(FPage->IsBusy());
        QString message;
        QVERIFY(FPage->CanLeavePage(message));
        QVERIFY(!FPage->IsBusy());
        QCOMPARE(Titles(), QStringList{});
        FPage->ShowAllInfos();
        // 4500 + 4: the added notes, plus init's a1, a2 and b1, plus gone, which was in the bin
        // and was undeleted with the rest.
        QCOMPARE(Grid()->model()->rowCount(), 4500 + 4);
    }

    // a3, saved into A, joins A's rows without a new query (the pointer is unchanged), while b2,
    // saved into B, does not appear.
    void savedRecordOfAnotherFolderStaysAway()
    {
        FPage->ShowFolder(FFolderA);
        TDataSet *rows = FPage->GetDataSet()->GetDataSet();
        NewNote(QStringLiteral("a3"), FFolderA);
        NewNote(QStringLiteral("b2"), FFolderB);
        QCOMPARE(FPage->GetDataSet()->GetDataSet(), rows);
        QCOMPARE(Titles(), (QStringList{"a1", "a2", "a3"}));
    }

    void deleteMovesToRecycleBinAndUndeleteBringsBack()
    {
        FPage->ShowFolder(FFolderA);
        SelectRowOf(QStringLiteral("a2"));
        QVERIFY(FPage->CanDelete());
        // Moves a2 to the bin without any message box.
        FPage->DeleteSelection();
        QCOMPARE(Titles(), QStringList{"a1"});
        QVERIFY(FDialogs->MessageBoxes.isEmpty());

        FPage->ShowDeletedInfos();
        QCOMPARE(Titles(), (QStringList{"a2", "gone"}));
        // Each flag starts opposite to what is expected, so the call must set every one. In the
        // bin, cut, copy and paste are off, while delete (for good) and select all are on.
        bool cut = true, copy = true, paste = true, del = false, selectAll = false;
        FPage->GetEditCommandStates(cut, copy, paste, del, selectAll);
        QVERIFY(!cut && !copy && !paste && del && selectAll);
        QVERIFY(!FPage->CanEdit());
        QVERIFY(!FPage->CanCopyToFolder() && !FPage->CanEditFolders() && !FPage->CanEditCategories() &&
                !FPage->CanEditContacts());
        QVERIFY(FPage->CanUndelete());
        // Rows in the bin are not editable in the grid.
        QVERIFY(!(Grid()->model()->flags(Grid()->model()->index(0, 1)) & Qt::ItemIsEditable));
        // Nor can its comment be typed into; a folder's list takes input there again.
        auto *comment = qobject_cast<TInfoMemoCommentFrame *>(FPage->GetCommentFrame());
        QVERIFY(comment);
        QVERIFY(comment->mmComment->isReadOnly());
        SelectRowOf(QStringLiteral("a2"));
        FPage->UndeleteSelected();
        QCOMPARE(Titles(), QStringList{"gone"});
        // The rows that stay are still read-only.
        QVERIFY(!(Grid()->model()->flags(Grid()->model()->index(0, 1)) & Qt::ItemIsEditable));

        FPage->ShowFolder(FFolderA);
        QCOMPARE(Titles(), (QStringList{"a1", "a2"}));
        // The same comment frame object becomes writable again in a folder's list, so the page
        // keeps one frame across modes.
        QVERIFY(!comment->mmComment->isReadOnly());
    }

    void severalRowsUndeleteAtOnce()
    {
        DeleteNote(FNoteA1);
        DeleteNote(FNoteB);
        FPage->ShowDeletedInfos();
        // Sorted by title: a1, b1, gone.
        QCOMPARE(Titles(), (QStringList{"a1", "b1", "gone"}));
        FPage->SelectAll();
        QCOMPARE(FPage->GetSelectedIDs().size(), 3);
        FPage->UndeleteSelected();
        QTRY_VERIFY_WITH_TIMEOUT(!FPage->IsBusy(), 60000);
        QCOMPARE(Titles(), QStringList{});
        FPage->ShowAllInfos();
        // All four are live now. gone is among them because it was selected too.
        QCOMPARE(Titles(), (QStringList{"a1", "a2", "b1", "gone"}));
    }

    void layoutBelongsToItsFolderAndLeavesTheTemplate()
    {
        // Read before any change, to show at the end that A's layout went to A's own setting and
        // not to the template.
        const QString templateBefore = TemplateText();
        FPage->ShowFolder(FFolderA);
        const int templateWidth = Grid()->ColumnWidthByName(QStringLiteral("C_Title"));
        Grid()->SetColumnWidthByName(QStringLiteral("C_Title"), 333);
        FPage->SortByColumn(QStringLiteral("C_Title"));
        // Direction 2 sorts descending, so a2 comes before a1. HasSortOrder(1) and HasSortOrder(2)
        // below tell the two directions apart.
        FPage->SetSortDirection(2);
        QCOMPARE(Titles(), (QStringList{"a2", "a1"}));

        FPage->ShowFolder(FFolderB);
        // B shows the template's width and the ascending sort.
        QCOMPARE(Grid()->ColumnWidthByName(QStringLiteral("C_Title")), templateWidth);
        QVERIFY(FPage->HasSortOrder(1));
        QVERIFY(!FPage->HasSortOrder(2));

        FPage->ShowFolder(FFolderA);
        QCOMPARE(Grid()->ColumnWidthByName(QStringLiteral("C_Title")), 333);
        QVERIFY(FPage->HasSortOrder(2));
        QCOMPARE(Titles(), (QStringList{"a2", "a1"}));
        QCOMPARE(TemplateText(), templateBefore);
    }

    void storedSortNamesOnlyColumnsOfTheTable()
    {
        // A folder's row written by something else, naming a column that does not exist.
        {
            // The setting is saved directly, outside the page, with an unknown column first and
            // C_Title descending second.
            auto setting = TViewSetting::Create(NoteType(), false, FFolderA, vstFolder);
            TGridViewSetting *grid = setting->GetGridSetting();
            grid->GetSortInfo()->Clear();
            grid->GetSortInfo()->AddField(QStringLiteral("C_Nothing"), TSortDirection::sdAscending);
            grid->GetSortInfo()->AddField(QStringLiteral("C_Title"), TSortDirection::sdDescending);
            setting->Save();
        }
        FPage->ShowFolder(FFolderA);
        // The unknown name is dropped from the data set's sort text and from the grid's sorted
        // columns, while the C_Title sort still applies: a2 before a1.
        QCOMPARE(Titles(), (QStringList{"a2", "a1"}));
        QVERIFY(!FPage->GetDataSet()->GetSortText().contains(QStringLiteral("C_Nothing"), Qt::CaseInsensitive));
        QVERIFY(!FPage->IsSortedColumn(QStringLiteral("C_Nothing")));
    }

    void invalidRowStopsLeavingWithItsMessageUntilDiscarded()
    {
        FPage->ShowFolder(FFolderA);
        SelectRowOf(QStringLiteral("a1"));
        TDataSet *rows = FPage->GetDataSet()->GetDataSet();
        // An empty title breaks the title rule added in initTestCase. The edit is pending in the
        // rows and has not been posted.
        rows->Edit();
        rows->FieldByName(QStringLiteral("C_Title"))->SetAsString(QString());
        QString message;
        QVERIFY(!FPage->CanLeavePage(message));
        QVERIFY2(!message.isEmpty(), "the page must say why it cannot be left");
        // Discarding the edit removes the reason not to leave, and CanLeavePage clears the message
        // again.
        FPage->CancelPendingEdit();
        QVERIFY(FPage->CanLeavePage(message));
        QVERIFY(message.isEmpty());
        // Leaving after the cancel keeps both stored titles.
        FPage->LeavingPage();
        QCOMPARE(Titles(), (QStringList{"a1", "a2"}));
    }

    // A click on another row while the row's edit cannot be written (the file refuses it): the
    // user reads why, the row stays with its edit, and the file keeps what it had.
    void aRowThatCannotBeWrittenIsNotLeftAndSaysWhy()
    {
        FPage->ShowFolder(FFolderA);
        SelectRowOf(QStringLiteral("a1"));
        // A trigger that aborts every update of T_Note makes the post fail in the file itself
        // rather than at the rules.
        TQvDBFileBase::GetInstance()->GetConnection()->ExecSQL(
            QStringLiteral("CREATE TRIGGER T_NoWrite BEFORE UPDATE ON T_Note BEGIN SELECT RAISE(ABORT, 'no'); END"));
        TDataSet *rows = FPage->GetDataSet()->GetDataSet();
        rows->Edit();
        rows->FieldByName(QStringLiteral("C_Title"))->SetAsString(QStringLiteral("a9"));
        // The row to click is whichever row is not current.
        const int other = Grid()->currentIndex().row() == 0 ? 1 : 0;
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          Grid()->visualRect(Grid()->model()->index(other, 1)).center());
        QTRY_COMPARE(FDialogs->MessageBoxes.size(), 1);
        // The refusal from the file shows as a critical box.
        QCOMPARE(FDialogs->MessageBoxes.first().Icon, QMessageBox::Critical);
        // The edit stays pending, the selection is only the current row, and the current row did
        // not move to the clicked one.
        QCOMPARE(rows->FieldByName(QStringLiteral("C_Title"))->AsString(), QStringLiteral("a9"));
        QCOMPARE(Grid()->SelectedRows(), QList<int>{Grid()->currentIndex().row()});
        QVERIFY(Grid()->currentIndex().row() != other);
        // The trigger is dropped before the cancel. The stored title, read back through the model,
        // is still a1.
        TQvDBFileBase::GetInstance()->GetConnection()->ExecSQL(QStringLiteral("DROP TRIGGER T_NoWrite"));
        FPage->CancelPendingEdit();
        QCOMPARE(TNote::Create(FNoteA1, false)->GetTitle(), QStringLiteral("a1"));
    }

    // A cell is edited in place only after F2; a value the rules refuse is refused with their
    // message, as in the edit window, and the stored record keeps its value.
    void inPlaceEditStartsWithF2AndKeepsTheRules()
    {
        FPage->ShowFolder(FFolderA);
        SelectRowOf(QStringLiteral("a1"));
        Grid()->setFocus();
        const QRect cell = Grid()->visualRect(Grid()->currentIndex());
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        // Qt starts a click-to-edit only after the double-click interval has passed. This wait
        // lets such an edit begin if it would, before the check that none did.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QVERIFY(!Grid()->IsEditing());

        QTest::keyClick(Grid(), Qt::Key_F2);
        QVERIFY(Grid()->IsEditing());
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QStringList said;
        // The hook catches the rules' message instead of a box. The guard removes it even when a
        // check returns early.
        TkqDataChecker::SetShowMessageHook([&said](const QString &AMessage) { said << AMessage; });
        const TScopeExit unhook([] { TkqDataChecker::SetShowMessageHook(nullptr); });
        // An empty title submitted with Return is refused by the title rule, and the editor
        // closes.
        editor->clear();
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!Grid()->IsEditing());
        // The rules' own message, once; no second box for the refusal.
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QStringLiteral("标题")), qPrintable(said.first()));
        // No box from the scripted service, so the hook's message is the only one the refusal
        // produced.
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
        QCOMPARE(TNote::Create(FNoteA1, false)->GetTitle(), QStringLiteral("a1"));
        QCOMPARE(Titles(), (QStringList{"a1", "a2"}));
    }

    // The Delete key on a focused row deletes its record to the recycle bin; no field changes.
    void deleteKeyOnARowDeletesTheRecord()
    {
        FPage->ShowFolder(FFolderA);
        SelectRowOf(QStringLiteral("a2"));
        Grid()->setFocus();
        // Delete on a focused row that is not being edited acts on the record, not on the cell:
        // the title is unchanged and the deleted flag is set.
        QTest::keyClick(Grid(), Qt::Key_Delete);
        QCOMPARE(Titles(), QStringList{"a1"});
        auto stored = TNote::Create(FNoteA2, false);
        QVERIFY(stored->GetDeletedFlag());
        QCOMPARE(stored->GetTitle(), QStringLiteral("a2"));
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
    }

    // Enter on a focused row opens its record, as a double click does, and edits no cell.
    void enterOpensTheFocusedRecord()
    {
        FPage->ShowFolder(FFolderA);
        SelectRowOf(QStringLiteral("a2"));
        Grid()->setFocus();
        // Return opens the record, as a double click does, and starts no cell edit.
        QTest::keyClick(Grid(), Qt::Key_Return);
        const QList<TEditInfoBaseForm *> windows = EditWindows();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first()->GetInfoID(), FNoteA2);
        QVERIFY(!Grid()->IsEditing());
    }

    // A valid pending edit does not stop leaving, and after LeavingPage the file holds the new
    // title.
    void leavingPostsAValidEdit()
    {
        FPage->ShowFolder(FFolderA);
        SelectRowOf(QStringLiteral("a1"));
        TDataSet *rows = FPage->GetDataSet()->GetDataSet();
        rows->Edit();
        rows->FieldByName(QStringLiteral("C_Title"))->SetAsString(QStringLiteral("a9"));
        QString message;
        QVERIFY(FPage->CanLeavePage(message));
        FPage->LeavingPage();
        auto stored = TNote::Create(FNoteA1, false);
        QCOMPARE(stored->GetTitle(), QStringLiteral("a9"));
    }

    void deletedFolderLeavesThePageWithoutRows()
    {
        FPage->ShowFolder(FFolderA);
        // The comment pane is shown, so its memo is bound to the rows and gives a data source to
        // watch being released.
        FPage->ToggleShowComment();
        auto *memo = static_cast<TInfoMemoCommentFrame *>(FPage->GetCommentFrame());
        QVERIFY(memo->GetDataSource() != nullptr);
        Grid()->SetColumnWidthByName(QStringLiteral("C_Title"), 321);
        {
            // The folder is deleted through the model in its own scope, so its object is freed
            // before the checks.
            auto folder = TFolder::Create(FFolderA, true);
            folder->Delete();
        }
        // Every holder of the rows lets go: the page, its view setting, the grid, the controller
        // and the memo.
        QVERIFY(FPage->GetDataSet() == nullptr);
        QVERIFY(FPage->GetViewSetting() == nullptr);
        QVERIFY(Grid()->DataSet() == nullptr);
        QVERIFY(FPage->GetController()->GetDataSet() == nullptr);
        QVERIFY(memo->GetDataSource() == nullptr);
        QCOMPARE(Grid()->model()->rowCount(), 0);
        // Painting and the commands reach nothing that is gone.
        FPage->grab();
        QVERIFY(!FPage->CanEdit());
        // The page still works afterwards with another folder.
        FPage->ShowFolder(FFolderB);
        QCOMPARE(Titles(), QStringList{"b1"});
    }

    void foldersDialogSavesTheSelectedRecord()
    {
        FPage->ShowFolder(FFolderA);
        SelectRowOf(QStringLiteral("a2"));
        QVERIFY(FPage->CanEditFolders());
        bool shown = false;
        // The timer runs inside the modal dialog's loop. shown is checked after
        // EditSelectedFolders returns, to prove that the dialog was opened.
        QTimer::singleShot(0, this, [&shown]() {
            auto *dialog = qobject_cast<TSelectFoldersForm *>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            shown = true;
            const QList<QTreeWidgetItem *> items =
                dialog->tvFolders->findItems(QStringLiteral("乙"), Qt::MatchExactly | Qt::MatchRecursive);
            QCOMPARE(items.size(), 1);
            // Only 乙 is checked, on top of the folders the dialog shows for a2, so a2 keeps A and
            // gains B.
            items.first()->setCheckState(0, Qt::Checked);
            dialog->btnOK->click();
        });
        FPage->EditSelectedFolders();
        QVERIFY(shown);
        auto stored = TNote::Create(FNoteA2, false);
        QVERIFY(stored->GetFolders()->ContainsID(FFolderA));
        QVERIFY(stored->GetFolders()->ContainsID(FFolderB));
        FPage->ShowFolder(FFolderB);
        QCOMPARE(Titles(), (QStringList{"a2", "b1"}));
    }

    void manySelectedRecordsGetTheFoldersChosenOnce()
    {
        // 2500 notes with no folder are added to the three live ones.
        AddNotes(2500, false);
        FPage->ShowAllInfos();
        FPage->SelectAll();
        // total counts every listed row, and all of them are selected.
        const int total = Grid()->model()->rowCount();
        // The dialog shows the focused record's folders (a1's: 甲); 乙 is added.
        int shown = 0;
        QTimer::singleShot(0, this, [&shown]() {
            auto *dialog = qobject_cast<TSelectFoldersForm *>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            ++shown;
            const QList<QTreeWidgetItem *> items =
                dialog->tvFolders->findItems(QStringLiteral("乙"), Qt::MatchExactly | Qt::MatchRecursive);
            QCOMPARE(items.size(), 1);
            items.first()->setCheckState(0, Qt::Checked);
            dialog->btnOK->click();
        });
        FPage->EditSelectedFolders();
        // The dialog shows once for the whole selection, not once for each record.
        QCOMPARE(shown, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!FPage->IsBusy(), 120000);
        const QString inFolder =
            QStringLiteral("SELECT count(*) FROM T_InfoFolder JOIN T_Note ON T_Note.C_ID = C_InfoID "
                           "WHERE C_FolderID = %1 AND C_DeletedFlag = 0");
        // Every live note is now in both A and B, including the added notes that had no folder.
        // The folders shown for a1, with B added, were given to each record.
        QCOMPARE(Count(inFolder.arg(FFolderA)), total);
        QCOMPARE(Count(inFolder.arg(FFolderB)), total);
        FPage->ShowFolder(FFolderB);
        QCOMPARE(Grid()->model()->rowCount(), total);

        // A copy of each selected record into one folder chosen once.
        FPage->ShowFolder(FFolderA);
        FPage->SelectAll();
        // The id is copied so that the lambda does not capture this.
        const int folderB = FFolderB;
        QTimer::singleShot(0, this, [&shown, folderB]() {
            auto *dialog = qobject_cast<TSelectFolderForm *>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            ++shown;
            // The single-folder dialog is answered by making B's node current.
            dialog->tvFolders->setCurrentItem(TFolderTreeWidgets::FindNode(dialog->tvFolders, folderB));
            dialog->btnOK->click();
        });
        FPage->CopySelectedToFolder();
        QCOMPARE(shown, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!FPage->IsBusy(), 120000);
        QCOMPARE(Count(inFolder.arg(FFolderA)), total);
        // A copy is one new live note for each selected record, linked only to B. B then holds
        // twice total, the live count doubles and A is unchanged.
        QCOMPARE(Count(inFolder.arg(FFolderB)), 2 * total);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Note WHERE C_DeletedFlag = 0")), 2 * total);
    }

    // Folders chosen for several records reach the folder's list on show: the records moved out of
    // it leave it at once, and the other folder lists them.
    void foldersOfSeveralRecordsReachTheListShown()
    {
        FPage->ShowFolder(FFolderA);
        FPage->SelectAll();
        QCOMPARE(Titles(), (QStringList{"a1", "a2"}));
        // The answer leaves only B checked, which moves a1 and a2 out of A.
        AnswerFoldersWith(QStringLiteral("乙"));
        FPage->EditSelectedFolders();
        QTRY_VERIFY(!FPage->IsBusy());
        // A's list, still shown, empties as soon as the command ends.
        QCOMPARE(Titles(), QStringList());
        FPage->ShowFolder(FFolderB);
        QCOMPARE(Titles(), (QStringList{"a1", "a2", "b1"}));
    }

    // On a list of every record the rows of records given folders together stay, showing what was
    // stored (their modification time), and the focused record shows its new folders.
    void foldersOfSeveralRecordsReachTheRowsAndTheFocusedRecord()
    {
        FPage->ShowAllInfos();
        FPage->SelectAll();
        QCOMPARE(Titles(), (QStringList{"a1", "a2", "b1"}));
        auto *focused = dynamic_cast<TInfoObject *>(FPage->GetFocusedInfo());
        QVERIFY(focused != nullptr);
        const int focusedID = focused->GetID();
        QVERIFY(focused->GetFolders()->ContainsID(FFolderA));
        // The mock clock fixes the time that saves stamp, so rows refreshed by this command can be
        // told from older ones.
        const TMockClock clock(QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9)));
        AnswerFoldersWith(QStringLiteral("乙"));
        FPage->EditSelectedFolders();
        QTRY_VERIFY(!FPage->IsBusy());
        QCOMPARE(Titles(), (QStringList{"a1", "a2", "b1"}));
        // The focused object is fetched again: it has the same id, and its folders are the new
        // ones.
        focused = dynamic_cast<TInfoObject *>(FPage->GetFocusedInfo());
        QCOMPARE(focused->GetID(), focusedID);
        QVERIFY(!focused->GetFolders()->ContainsID(FFolderA));
        QVERIFY(focused->GetFolders()->ContainsID(FFolderB));
        TDataSet *rows = FPage->GetDataSet()->GetDataSet();
        const int key = rows->FieldByName(QStringLiteral("C_ID"))->Index();
        const int modified = rows->FieldByName(QStringLiteral("C_LastModificationTime"))->Index();
        for (int row = 0; row < rows->RecordCount(); ++row)
        {
            // Each row's modification time must equal the stored one and carry the mocked date, so
            // the rows took in the stored values; b1 is among them because it was selected.
            auto stored = TNote::Create(rows->ValueAt(row, key).toInt(), false);
            QCOMPARE(rows->ValueAt(row, modified).toDateTime(),
                     stored->GetFieldValue(QStringLiteral("C_LastModificationTime")).toDateTime());
            QCOMPARE(rows->ValueAt(row, modified).toDateTime().date(), QDate(2031, 5, 6));
            QVERIFY(stored->GetFolders()->ContainsID(FFolderB));
        }
    }

    void quickFilterAndLocate()
    {
        FPage->ShowAllInfos();
        // The filter keeps a1 and a2 and hides b1.
        FPage->LocateOrFilter(true, QStringLiteral("a"));
        QCOMPARE(Titles(), (QStringList{"a1", "a2"}));
        FPage->ClearFilter();
        QCOMPARE(Titles(), (QStringList{"a1", "a2", "b1"}));
        // A locate keeps all three rows and moves the focus to b1, grid row 2.
        FPage->LocateOrFilter(false, QStringLiteral("b"));
        QCOMPARE(Titles().size(), 3);
        QCOMPARE(FPage->GetFocusedInfo()->GetID(), FNoteB);
        QCOMPARE(Grid()->currentIndex().row(), 2);
    }

    void navigationPaneFilterRestrictsTheRows()
    {
        // A filter source standing in for a navigation pane. The page asks it for a condition on
        // each load, and sets and gets the settings text through it.
        struct TFilter : IInfoViewFilterInfo
        {
            QString Condition;
            QString Setting;
            QString GetFilterSettingsText() override
            {
                return Setting;
            }
            void SetFilterSettingsText(const QString &AText) override
            {
                Setting = AText;
            }
            QString GetFilterCondition() override
            {
                return Condition;
            }
        } filter;
        FPage->SetFilterInfo(&filter);
        filter.Condition = QStringLiteral("C_Title = 'a2'");
        FPage->ShowFolder(FFolderA);
        QCOMPARE(Titles(), QStringList{"a2"});
        // Those who count the rows hear of the change.
        int changes = 0;
        const IInfoRecordNavigator::TChangeListener listener([&](IInfoRecordNavigator *) { ++changes; }, &changes);
        FPage->AddChangeListener(listener);
        // After SetListFilter with an empty string both of A's notes are listed, and the listener
        // heard exactly one change.
        FPage->SetListFilter(QString());
        FPage->RemoveChangeListener(listener);
        QCOMPARE(Titles(), (QStringList{"a1", "a2"}));
        QCOMPARE(changes, 1);

        // A condition the rows cannot take fails the load and leaves nothing half-bound.
        filter.Condition = QStringLiteral("C_Title = = (");
        bool failed = false;
        try
        {
            // An SQL condition that cannot parse makes ShowFolder throw an Exception, which the
            // test catches.
            FPage->ShowFolder(FFolderB);
        }
        catch (const Exception &)
        {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(FPage->GetDataSet() == nullptr);
        QVERIFY(Grid()->DataSet() == nullptr);
        QVERIFY(FPage->GetController()->GetDataSet() == nullptr);
        // With the filter source removed, RefreshPage reloads B, the folder whose load failed, and
        // lists b1.
        FPage->SetFilterInfo(nullptr);
        FPage->RefreshPage();
        QCOMPARE(Titles(), QStringList{"b1"});
    }

    void recordNavigatorWalksTheGridOrder()
    {
        FPage->ShowAllInfos();
        int changes = 0;
        struct TCounter
        {
            int *Count;
            void Changed(IInfoRecordNavigator *)
            {
                ++*Count;
            }
        } counter{&changes};
        // The listener is bound to a member function of a stack object; removal below passes an
        // equal listener built the same way.
        FPage->AddChangeListener(IInfoRecordNavigator::TChangeListener(&counter, &TCounter::Changed));
        // The order is the grid's title order: a1, a2, b1.
        QCOMPARE(FPage->GetFirstID(), FNoteA1);
        QCOMPARE(FPage->GetNextID(FNoteA1), FNoteA2);
        QCOMPARE(FPage->GetLastID(), FNoteB);
        // Next is still offered on the last record; nextRecordOnTheLastRowClosesTheEditWindow
        // relies on this to close the window.
        QVERIFY(FPage->CanGoNext(FNoteB));
        // Past either end there is no record, and the focus stays on the end row.
        QCOMPARE(FPage->GetNextID(FNoteB), MinInt);
        QCOMPARE(FPage->GetDataSet()->GetRowObject()->GetID(), FNoteB);
        QCOMPARE(FPage->GetPriorID(FNoteB), FNoteA2);
        QCOMPARE(FPage->GetFirstID(), FNoteA1);
        QCOMPARE(FPage->GetPriorID(FNoteA1), MinInt);
        QCOMPARE(FPage->GetDataSet()->GetRowObject()->GetID(), FNoteA1);
        changes = 0;
        // A note saved into B changes the all-records list, and the listener hears of it.
        NewNote(QStringLiteral("a5"), FFolderB);
        QVERIFY(changes > 0);
        FPage->RemoveChangeListener(IInfoRecordNavigator::TChangeListener(&counter, &TCounter::Changed));

        // A list of one record offers no moves at all.
        FPage->ShowFolder(NewFolder(FRoot, QStringLiteral("丙")));
        // The new folder holds just c1; with MinInt as the current id, no move is offered.
        NewNote(QStringLiteral("c1"), FPage->GetFolderID());
        QCOMPARE(Titles(), QStringList{"c1"});
        QVERIFY(!FPage->CanGoFirst(MinInt) && !FPage->CanGoNext(MinInt) && !FPage->CanGoPrior(MinInt));
    }

    // "下一条记录" on the last record of the list closes the edit window; a pending change is
    // asked about first, and Cancel keeps the window.
    void nextRecordOnTheLastRowClosesTheEditWindow()
    {
        FPage->ShowAllInfos();
        // The page becomes the navigator that edit windows use. The guard removes it on any exit
        // so that no freed page stays registered.
        SetInfoRecordNavigator(FPage);
        const TScopeExit forget([] { SetInfoRecordNavigator(nullptr); });
        QCOMPARE(FPage->GetLastID(), FNoteB);
        FPage->EditSelected();
        QCOMPARE(EditWindows().size(), 1);
        QPointer<TEditInfoBaseForm> editor = EditWindows().constFirst();
        QCOMPARE(editor->GetInfoID(), FNoteB);
        QVERIFY(editor->actViewNextRecord->isEnabled());
        // A pending change makes the move ask first. Cancel is queued, so the window stays on b1.
        dynamic_cast<TNote *>(editor->GetInfo())->SetTitle(QStringLiteral("b 改"));
        FDialogs->AnswerMessageBox(QMessageBox::Cancel);
        editor->actViewNextRecord->trigger();
        QApplication::processEvents();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->GetInfoID(), FNoteB);
        // No lets the move go past the end, which closes the window. The QPointer turns null if
        // the window is deleted.
        FDialogs->AnswerMessageBox(QMessageBox::No);
        editor->actViewNextRecord->trigger();
        QTRY_VERIFY(!editor || !editor->isVisible());
        QCOMPARE(FDialogs->MessageBoxes.size(), 2);
    }

    // Copy to a folder, and copy and paste through the clipboard, of several records: each new
    // record keeps the original's values, categories and contacts; the folders are the one chosen
    // (the copy) or the list's (the paste).
    void copiesOfSeveralRecordsKeepTheirLinks()
    {
        auto category = TCategory::Create(MinInt, true);
        category->SetInfoTypeID(NoteType());
        category->SetName(QStringLiteral("重要"));
        category->Save();
        auto contact = TContact::Create(MinInt, true);
        contact->SetFullName(QStringLiteral("张三"));
        contact->Save();
        // Both of A's notes get content, the category and the contact. a1 also gets folder B, to
        // show that a copy takes the chosen folder and not the original's folders.
        for (int id : {FNoteA1, FNoteA2})
        {
            auto note = TNote::Create(id, true);
            note->SetContent(QStringLiteral("内容 %1").arg(id).toUtf8());
            note->GetCategories()->Add(category->GetID(), QString());
            note->GetContacts()->Add(contact->GetID(), QString());
            if (id == FNoteA1)
                note->GetFolders()->Add(FFolderB, QString());
            note->Save();
        }
        // Title, content, folders, categories and contacts of the folder's records, by title.
        const auto recordsIn = [](int AFolderID) {
            // Reads a folder's live notes straight from the file and formats each as
            // title|content|folders|categories|contacts. The list is sorted, so the comparison
            // ignores grid order.
            IDataSetSourcePtr rows = TQvDBFileBase::GetInstance()->GetConnection()->OpenQuery(
                QStringLiteral("SELECT C_ID FROM T_Note WHERE C_DeletedFlag = 0 AND C_ID IN (SELECT C_InfoID FROM "
                               "T_InfoFolder WHERE C_FolderID = %1)")
                    .arg(AFolderID),
                0);
            QStringList records;
            for (rows->First(); !rows->Eof(); rows->Next())
            {
                auto note = TNote::Create(rows->Fields(0)->AsInteger(), false);
                records << QStringList{note->GetTitle(), QString::fromUtf8(note->GetContent()),
                                       note->GetFolders()->GetNamesText(), note->GetCategories()->GetNamesText(),
                                       note->GetContacts()->GetNamesText()}
                               .join(u'|');
            }
            records.sort();
            return records;
        };
        const QString contentA1 = QStringLiteral("内容 %1").arg(FNoteA1);
        const QString contentA2 = QStringLiteral("内容 %1").arg(FNoteA2);

        FPage->ShowFolder(FFolderA);
        FPage->SelectAll();
        const int target = NewFolder(FRoot, QStringLiteral("丙"));
        QTimer::singleShot(0, this, [target]() {
            auto *dialog = qobject_cast<TSelectFolderForm *>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            dialog->tvFolders->setCurrentItem(TFolderTreeWidgets::FindNode(dialog->tvFolders, target));
            dialog->btnOK->click();
        });
        FPage->CopySelectedToFolder();
        QTRY_VERIFY_WITH_TIMEOUT(!FPage->IsBusy(), 60000);
        // A copy to a folder gets the prefix 复件 in its title and only the target folder. It keeps
        // the content, the category and the contact.
        QCOMPARE(recordsIn(target), (QStringList{QStringLiteral("复件 a1|%1|丙|重要|张三").arg(contentA1),
                                                 QStringLiteral("复件 a2|%1|丙|重要|张三").arg(contentA2)}));

        FPage->ShowFolder(FFolderA);
        FPage->SelectAll();
        FPage->CopyToClipboard();
        QTRY_VERIFY_WITH_TIMEOUT(!FPage->IsBusy(), 60000);
        // The clipboard counts notes by class: two.
        QCOMPARE(TDomainClipboard::GetInstance(false)->Count(TNote::ClassInfo()), 2);
        const int pasted = NewFolder(FRoot, QStringLiteral("丁"));
        FPage->ShowFolder(pasted);
        FPage->PasteFromClipboard();
        QTRY_VERIFY_WITH_TIMEOUT(!FPage->IsBusy(), 60000);
        // Pasted records keep the original titles and are in the shown folder only.
        QCOMPARE(recordsIn(pasted), (QStringList{QStringLiteral("a1|%1|丁|重要|张三").arg(contentA1),
                                                 QStringLiteral("a2|%1|丁|重要|张三").arg(contentA2)}));
        // The originals are unchanged by both commands, and a1 is still in A and B.
        QCOMPARE(recordsIn(FFolderA), (QStringList{QStringLiteral("a1|%1|甲, 乙|重要|张三").arg(contentA1),
                                                   QStringLiteral("a2|%1|甲|重要|张三").arg(contentA2)}));
    }

    // A cut or copy of many records reads them in batches, with the progress shown after a while;
    // a cancelled one leaves the clipboard as it was.
    void aCancelledCopyLeavesTheClipboardAsItWas()
    {
        AddNotes(5000, false);
        FPage->ShowAllInfos();
        // The clipboard first holds one copied note, b1, and the cancelled cut below must leave it
        // so.
        SelectRowOf(QStringLiteral("b1"));
        FPage->CopyToClipboard();
        TDomainClipboard *clipboard = TDomainClipboard::GetInstance(false);
        QCOMPARE(clipboard->Count(TNote::ClassInfo()), 1);
        TInfoBatchRun::SetShowAfter(0);
        const TScopeExit restore([] { TInfoBatchRun::SetShowAfter(1000); });
        FPage->SelectAll();
        const int listed = Grid()->model()->rowCount();
        FPage->CutToClipboard();
        QVERIFY(FPage->IsBusy());
        QCoreApplication::processEvents();
        TInfoBatchRun *run = FPage->GetController()->GetBatchRun();
        QVERIFY(run->ProgressDialog() != nullptr && run->ProgressDialog()->isVisible());
        // The progress label names the command and the number of records.
        QCOMPARE(run->ProgressDialog()->labelText(), QStringLiteral("正在剪切 %1 项记录，请稍候...").arg(listed));
        QTest::mouseClick(run->ProgressDialog()->findChild<QPushButton *>(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!FPage->IsBusy(), 60000);
        QVERIFY(run->WasCancelled());
        QCOMPARE(clipboard->Count(TNote::ClassInfo()), 1);
        // There is no cut data, so the cancelled cut did not replace the copy.
        QVERIFY(!clipboard->HasCutData(TNote::ClassInfo()));
        // The selection stays for the next command.
        QCOMPARE(FPage->GetSelectedIDs().size(), listed);

        // With ShowAfter back at 1000, this copy finishes without the test pressing anything.
        TInfoBatchRun::SetShowAfter(1000);
        FPage->CopyToClipboard();
        QTRY_VERIFY_WITH_TIMEOUT(!FPage->IsBusy(), 60000);
        // The finished copy replaces the clipboard's content with all the listed records.
        QCOMPARE(clipboard->Count(TNote::ClassInfo()), listed);
        QVERIFY(!clipboard->HasCutData(TNote::ClassInfo()));
    }

    void pasteIntoFolderPutsRecordsThereOnly()
    {
        FPage->ShowFolder(FFolderA);
        SelectRowOf(QStringLiteral("a1"));
        FPage->CopyToClipboard();
        FPage->ShowFolder(FFolderB);
        bool cut = false, copy = false, paste = false, del = false, selectAll = false;
        // Paste is enabled once a copy of a1 is on the clipboard.
        FPage->GetEditCommandStates(cut, copy, paste, del, selectAll);
        QVERIFY(paste);
        FPage->PasteFromClipboard();
        QStringList titles = Titles();
        titles.sort();
        // Sorted before comparing, because where the pasted row sits is not checked.
        QCOMPARE(titles, (QStringList{"a1", "b1"}));
        FPage->ShowFolder(FFolderA);
        // A is unchanged: the paste put the record in B only.
        QCOMPARE(Titles(), (QStringList{"a1", "a2"}));
    }

    void manyRecordsCutAndPastedMoveInBatches()
    {
        AddNotes(2500, false);
        FPage->ShowAllInfos();
        FPage->SelectAll();
        const int total = Grid()->model()->rowCount();
        FPage->CutToClipboard();
        QTRY_VERIFY_WITH_TIMEOUT(!FPage->IsBusy(), 60000);
        // The cut read the selection once. On this fresh page the extender's count is exactly 1.
        QCOMPARE(FPage->GetController()->GetExtender()->SelectionReads(), 1);
        FPage->ShowFolder(FFolderB);
        FPage->PasteFromClipboard();
        // A paste of many cut records also runs as a busy command.
        QVERIFY(FPage->IsBusy());
        QTRY_VERIFY_WITH_TIMEOUT(!FPage->IsBusy(), 120000);
        // Every record moved into the folder: its copy there, the original in the recycle bin.
        QCOMPARE(Grid()->model()->rowCount(), total);
        // The live count is total, because each original went to the bin as its copy joined B.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Note WHERE C_DeletedFlag = 0")), total);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoFolder JOIN T_Note ON T_Note.C_ID = C_InfoID "
                                      "WHERE C_FolderID = %1 AND C_DeletedFlag = 0")
                           .arg(FFolderB)),
                 total);
        // The paste uses up the cut data.
        QVERIFY(!TDomainClipboard::GetInstance(false)->HasCutData(TNote::ClassInfo()));
    }

    // Records cut or copied in one data file are never pasted into another: when the file closes
    // the clipboard forgets them (a cut record stays where it was), so another file's page offers
    // no paste and a paste there adds nothing.
    void theClipboardBelongsToItsFile()
    {
        // As the main window does: the page goes before its file closes, a new one comes after.
        const auto switchFile = [this](const std::function<void()> &AOpen) {
            // The page lives in FMain's layout, and deleting the widget removes it from there
            // before the file closes.
            delete FPage;
            FPage = nullptr;
            TQvDBFileBase::GetInstance()->Close();
            AOpen();
            FPage = static_cast<TTestNoteViewForm *>(
                TInfoViewBaseForm::FindViewClass(TNote::ClassInfo())->Create(FMain.get()));
            FMain->layout()->addWidget(FPage);
            FPage->SetInfoTypeID(NoteType());
        };
        // The first file's name, kept so the file can be reopened below.
        const QString first = TQvDBFileBase::GetInstance()->GetFileName();
        FPage->ShowFolder(FFolderA);
        SelectRowOf(QStringLiteral("a1"));
        FPage->CutToClipboard();
        FPage->ShowFolder(FFolderB);
        bool cut = false, copy = false, paste = false, del = false, selectAll = false;
        FPage->GetEditCommandStates(cut, copy, paste, del, selectAll);
        QVERIFY(paste);

        // A new, empty file with its own folders and notes.
        switchFile([] { TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString()); });
        const int root = TInfoTypeMgr::GetInstance()->GetRootFolderID(NoteType());
        NewNote(QStringLiteral("other"), root);
        FPage->ShowFolder(root);
        // No paste is offered, and PasteFromClipboard adds nothing: only the note made here is
        // listed.
        FPage->GetEditCommandStates(cut, copy, paste, del, selectAll);
        QVERIFY(!paste);
        FPage->PasteFromClipboard();
        QCOMPARE(Titles(), QStringList{"other"});

        switchFile([&first] { TQvDBFileBase::GetInstance()->Open(first, QString()); });
        FPage->ShowFolder(FFolderA);
        // Back in the first file, a1 is still in A, so the cut was never carried out.
        QCOMPARE(Titles(), (QStringList{"a1", "a2"}));
    }

    void panesFollowTheLayout()
    {
        // Notes start with the comment pane alone, half the page high.
        FPage->ShowFolder(FFolderA);
        // The lower pane holds the details and the comment. Here only the comment shows.
        QVERIFY(!FPage->pnlDetailsComment->isHidden());
        QVERIFY(FPage->pnlDetails->isHidden());
        QVERIFY(!FPage->pnlComment->isHidden());
        // Half the page's height, rounded, with 2 pixels of slack in the check.
        const int expected = qRound(FPage->height() * 50.0 / 100.0);
        QVERIFY2(qAbs(FPage->pnlDetailsComment->height() - expected) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(FPage->pnlDetailsComment->height()).arg(expected)));
        FPage->ToggleShowDetails();
        QVERIFY(!FPage->pnlDetails->isHidden() && !FPage->pnlComment->isHidden());
        // Details at the left by default: the comment pane takes the right side.
        QCOMPARE(FPage->spltrDetails->indexOf(FPage->pnlDetails), 0);
        // Index 0 of spltrDetails is the left side; moving the details off the left puts the
        // comment there.
        FPage->SetDetailsAtLeft(false);
        QCOMPARE(FPage->spltrDetails->indexOf(FPage->pnlComment), 0);
        // Pixel sizes for the list and the lower pane; the 160 is checked again when A comes back.
        FPage->spltrList->setSizes({400, 160});
        QApplication::processEvents();
        // A screenshot is saved for people to look at; the test only requires that the save
        // succeeds.
        QVERIFY(FPage->grab().save(KqTest::ShotPath(QStringLiteral("infoview-page.png"))));

        // The proportions and positions belong to folder A's layout.
        FPage->ShowFolder(FFolderB);
        // B shows its own layout, with the details hidden, and A brings back its details, the
        // swapped order and the 160-pixel height.
        QVERIFY(FPage->pnlDetails->isHidden());
        FPage->ShowFolder(FFolderA);
        QVERIFY(!FPage->pnlDetails->isHidden() && !FPage->pnlComment->isHidden());
        QCOMPARE(FPage->spltrDetails->indexOf(FPage->pnlComment), 0);
        QVERIFY2(qAbs(FPage->pnlDetailsComment->height() - 160) <= 2,
                 qPrintable(QString::number(FPage->pnlDetailsComment->height())));
        // With both panes hidden, their container is hidden too.
        FPage->ToggleShowComment();
        FPage->ToggleShowDetails();
        QVERIFY(FPage->pnlDetailsComment->isHidden());
    }

    // A page left and made again (as a switch of pages does: hidden, freed, a new one laid out
    // before it shows) gives the panes the sizes the user dragged them to.
    void panesKeepTheirSizesWhenThePageComesBack()
    {
        FMain->resize(1000, 700);
        FPage->ShowFolder(FFolderA);
        FPage->ToggleShowDetails();
        QApplication::processEvents();
        FPage->spltrList->setSizes({450, 200});
        // The inner width is the lower pane's width minus 4 pixels, so the comment side gets 300
        // of it.
        const int inner = FPage->pnlDetailsComment->width() - 4;
        FPage->spltrDetails->setSizes({inner - 300, 300});
        QApplication::processEvents();
        const int lowerHeight = FPage->pnlDetailsComment->height();
        const int commentWidth = FPage->pnlComment->width();
        QVERIFY2(qAbs(commentWidth - 300) <= 2, qPrintable(QString::number(commentWidth)));

        // Mimics a switch of pages: the old page is hidden and freed, and the new one is made
        // hidden, laid out and given A before it is shown.
        FPage->hide();
        delete FPage;
        FPage =
            static_cast<TTestNoteViewForm *>(TInfoViewBaseForm::FindViewClass(TNote::ClassInfo())->Create(FMain.get()));
        FPage->hide();
        FMain->layout()->addWidget(FPage);
        FPage->SetInfoTypeID(NoteType());
        FPage->ShowFolder(FFolderA);
        FPage->show();
        QApplication::processEvents();
        QVERIFY(!FPage->pnlDetails->isHidden() && !FPage->pnlComment->isHidden());
        // Both sizes come back within 2 pixels of those the user set.
        QVERIFY2(qAbs(FPage->pnlComment->width() - commentWidth) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(FPage->pnlComment->width()).arg(commentWidth)));
        QVERIFY2(qAbs(FPage->pnlDetailsComment->height() - lowerHeight) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(FPage->pnlDetailsComment->height()).arg(lowerHeight)));
    }

    void defaultGridLayoutComesFromThePageClass()
    {
        QString text;
        // The default text lists the three declared columns, with C_Title at index 1 after the
        // icon, and the one sort field from the constructor.
        TInfoViewBaseForm::GetDefaultGridViewSettingText(TInfoViewClass::Of<TTestNoteViewForm>(), text);
        TGridViewSetting setting;
        setting.LoadFromXml(text);
        QCOMPARE(setting.GetColumnInfoCount(), 3);
        QCOMPARE(setting.GetColumnInfo(1)->ColumnName(), QStringLiteral("C_Title"));
        QCOMPARE(setting.GetSortInfo()->GetCount(), 1);
        QCOMPARE(setting.GetSortInfo()->GetFieldName(0), QStringLiteral("C_Title"));
    }
};

KQ_TEST_MAIN(TestInfoViewBaseFrm)
#include "tst_InfoViewBaseFrm.moc"
