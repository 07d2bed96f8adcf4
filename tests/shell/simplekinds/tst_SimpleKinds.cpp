/*
 * Tests the seven simple record kinds end to end, on a new temporary data file for each test. It
 * covers each kind's list page, edit window and all-fields details frame, the masking and
 * scrambling of secrets, the address buttons, sticky-note sizing, colour and transparency, and the
 * e-mail page's grid bands. initTestCase registers every unit and routes shell opening into
 * FOpened, so no address is really opened. init installs scripted dialogs, opens the file and
 * builds a main widget whose vertical layout hosts one list page at a time. ShowPage swaps pages
 * by deleting the old direct children, and cleanup deletes edit windows before the main widget,
 * then closes the file.
 */
#include "platform/system/DialogService.h"
#include "shell/simplekinds/EditEmailAccountFrm.h"
#include "shell/simplekinds/EditFTPAccountFrm.h"
#include "shell/simplekinds/EditFavoriteURLFrm.h"
#include "shell/editwindow/EditInfoAllFieldsFram.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/simplekinds/EditNoteFrm.h"
#include "shell/simplekinds/EditPasswordFrm.h"
#include "shell/simplekinds/EditSoftRegCodeFrm.h"
#include "shell/simplekinds/EditStickyNoteFrm.h"
#include "shell/simplekinds/EmailAccountAllFieldsFram.h"
#include "shell/simplekinds/EmailAccountViewFrm.h"
#include "shell/simplekinds/FTPAccountAllFieldsFram.h"
#include "shell/simplekinds/FTPAccountViewFrm.h"
#include "shell/simplekinds/FavoriteURLAllFieldsFram.h"
#include "shell/simplekinds/FavoriteURLViewFrm.h"
#include "foundation/core/FoundationRegistration.h"
#include "platform/widgets/GridBands.h"
#include "platform/widgets/GridView.h"
#include "model/records/ImagesForm.h"
#include "shell/listpage/InfoCommentFram.h"
#include "shell/listpage/InfoDetailsFram.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "KqTest.h"
#include "TestEditWindows.h"
#include "model/datafile/ModelRegistration.h"
#include "shell/simplekinds/NoteAllFieldsFram.h"
#include "shell/simplekinds/NoteViewFrm.h"
#include "shell/simplekinds/PasswordAllFieldsFram.h"
#include "shell/simplekinds/PasswordViewFrm.h"
#include "model/datafile/QvDBFileBase.h"
#include "platform/system/ShellOpen.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "shell/simplekinds/SoftRegCodeAllFieldsFram.h"
#include "shell/simplekinds/SoftRegCodeViewFrm.h"
#include "shell/simplekinds/StickyNoteAllFieldsFram.h"
#include "model/records/StickyNoteMapper.h"
#include "shell/simplekinds/StickyNoteViewFrm.h"
#include "shell/listpage/ViewSetting.h"
#include "foundation/db/kqDB.h"
#include "foundation/db/kqSQLiteDB.h"
#include "platform/db/SQLiteDatabase.h"
#include "foundation/ui/kqUIUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// The list pages, edit windows and all-fields frames of the seven simple kinds, offscreen on a new
// data file.
namespace
{
// Registers the all-fields frames, list pages and editors of all seven kinds, one call each;
// initTestCase calls it after the generic units.
void RegisterSimpleKindUnits()
{
    RegisterNoteAllFieldsFramUnit();
    RegisterStickyNoteAllFieldsFramUnit();
    RegisterPasswordAllFieldsFramUnit();
    RegisterSoftRegCodeAllFieldsFramUnit();
    RegisterEmailAccountAllFieldsFramUnit();
    RegisterFTPAccountAllFieldsFramUnit();
    RegisterFavoriteURLAllFieldsFramUnit();
    RegisterNoteViewFrmUnit();
    RegisterStickyNoteViewFrmUnit();
    RegisterPasswordViewFrmUnit();
    RegisterSoftRegCodeViewFrmUnit();
    RegisterEmailAccountViewFrmUnit();
    RegisterFTPAccountViewFrmUnit();
    RegisterFavoriteURLViewFrmUnit();
    RegisterEditNoteFrmUnit();
    RegisterEditStickyNoteFrmUnit();
    RegisterEditPasswordFrmUnit();
    RegisterEditSoftRegCodeFrmUnit();
    RegisterEditEmailAccountFrmUnit();
    RegisterEditFTPAccountFrmUnit();
    RegisterEditFavoriteURLFrmUnit();
}

// Maps a class name to one of the seven kinds' class infos by linear search; any other name, such
// as TContact, gives nullptr.
const TInfoObjectClass *KindClass(const QString &AClassName)
{
    const QList<const TInfoObjectClass *> kinds{
        TNote::ClassInfo(),         TStickyNote::ClassInfo(), TPassword::ClassInfo(),   TSoftRegCode::ClassInfo(),
        TEmailAccount::ClassInfo(), TFTPAccount::ClassInfo(), TFavoriteURL::ClassInfo()};
    for (const TInfoObjectClass *infoClass : kinds)
        if (infoClass->ClassName() == AClassName)
            return infoClass;
    return nullptr;
}

using KqTest::EditWindows;

// What the user types into a line edit or memo: key by key, as the bindings hear it (QTest's key
// clicks take Latin-1 only, so each character goes as a key event carrying its text).
void TypeInto(QWidget *AControl, const QString &AText)
{
    // Only line edits and plain-text memos are accepted; any other control fails the test.
    QVERIFY(qobject_cast<QLineEdit *>(AControl) || qobject_cast<QPlainTextEdit *>(AControl));
    // Ctrl+A, then Delete, clears whatever the control held before typing starts.
    QTest::keyClick(AControl, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(AControl, Qt::Key_Delete);
    for (const QChar ch : AText)
    {
        // A newline goes as Return, so a memo breaks the line as it would on a user's Enter.
        if (ch == QLatin1Char('\n'))
        {
            QTest::keyClick(AControl, Qt::Key_Return);
            continue;
        }
        // Key_unknown with the character as the event text lets any Unicode character through,
        // such as the Chinese titles used below.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        // sendEvent delivers synchronously, so the whole text is in place when TypeInto returns.
        QApplication::sendEvent(AControl, &press);
        QApplication::sendEvent(AControl, &release);
    }
}

// The text the grid shows for a record's column.
QString CellText(TInfoViewBaseForm *APage, int AID, const QString &AColumn)
{
    // Finds the record's row by C_ID in the page's dataset, then reads the grid model at that row;
    // RecNo is 1-based, hence the minus one.
    TDataSet *dataSet = APage->GetDataSet()->GetDataSet();
    if (!dataSet->Locate(QStringLiteral("C_ID"), AID, 0))
        return QStringLiteral("<no row>");
    const TDataSetModel *model = APage->GetGridView()->DataModel();
    // The column comes from the model's field-to-column map, so the header's visual order does not
    // matter.
    return model->data(model->index(dataSet->RecNo() - 1, model->ColumnOfField(AColumn))).toString();
}

QString StoredText(const QString &ATable, const QString &AColumn, int AID)
{
    // Reads the raw column text straight from the file through a query, not through a record
    // object, so it shows what is actually stored.
    return TQvDBFileBase::GetInstance()
        ->GetConnection()
        ->OpenQuery(QStringLiteral("SELECT %1 FROM %2 WHERE C_ID = %3").arg(AColumn, ATable).arg(AID), 0)
        ->Fields(0)
        ->AsString();
}
} // namespace

class TestSimpleKinds : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> FMain;
    // Recreated for each test; tests read its MessageBoxes to see what was asked.
    std::unique_ptr<TScriptedDialogService> FDialogs;
    // URLs the shell opener was asked to open, collected instead of being opened; cleared in init.
    QList<QUrl> FOpened;

    // Opens a new-record editor for F's info class, with no parent, and casts it; if another
    // editor class opens, the cast gives nullptr.
    template <class F> F *OpenNew()
    {
        auto *form = qobject_cast<F *>(TEditInfoBaseForm::OpenNewInfoEditor(nullptr, F::StaticInfoClass(), {}, MinInt));
        return form;
    }
    template <class F> F *OpenStored(int AID)
    {
        // Opens stored record AID in F's editor and casts the result, as OpenNew does.
        return qobject_cast<F *>(TEditInfoBaseForm::OpenEditor(nullptr, F::StaticInfoClass(), MinInt, AID));
    }

    TInfoViewBaseForm *ShowPage(const TInfoObjectClass *AInfoClass)
    {
        // A kind with no view class gets no page: nullptr.
        const TInfoViewClass *viewClass = TInfoViewBaseForm::FindViewClass(AInfoClass);
        if (!viewClass)
            return nullptr;
        // Only one page at a time: earlier pages directly under the main widget are deleted first.
        for (TInfoViewBaseForm *old : FMain->findChildren<TInfoViewBaseForm *>(QString(), Qt::FindDirectChildrenOnly))
            delete old;
        // The new page is parented to and laid out in the main widget, bound to the kind's type
        // ID, then asked to show all its records.
        TInfoViewBaseForm *page = viewClass->Create(FMain.get());
        FMain->layout()->addWidget(page);
        page->SetInfoTypeID(AInfoClass->GetInfoTypeID());
        page->ShowAllInfos();
        page->show();
        return page;
    }

    int NewPassword(const QString &ATitle, const QString &APassword)
    {
        // Creates, fills and saves a password, then returns its new ID.
        auto password = TPassword::Create(MinInt, true);
        password->SetTitle(ATitle);
        password->SetPassword(APassword);
        password->Save();
        return password->GetID();
    }

private slots:
    void initTestCase()
    {
        // Generic units come before the simple kinds' own registrations; init's comment relies on
        // all pages being registered before any file opens.
        RegisterFoundationUnits();
        RegisterModelUnits();
        RegisterShellUnits();
        RegisterInfoViewDataSetUnit();
        RegisterViewSettingUnit();
        RegisterEditInfoBaseFrmUnit();
        RegisterInfoViewBaseFrmUnit();
        RegisterSimpleKindUnits();
        // The shared small images, which start-up makes and the pages show.
        if (!TImagesForm::Instance())
            new TImagesForm(qApp);
        // Every shell open goes to FOpened and reports success, so tests count what would have
        // been opened without launching anything; cleanupTestCase clears the opener.
        TShellOpen::SetOpener([this](const QUrl &AUrl) {
            FOpened << AUrl;
            return true;
        });
    }

    void cleanupTestCase()
    {
        TShellOpen::SetOpener({});
    }

    void init()
    {
        // Dialogs and the list of opened URLs are reset for each test.
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        FOpened.clear();
        // The pages are registered first, so the new file's templates hold their layouts.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        // The main widget becomes the registered main form and is waited for until exposed, so
        // focus and clicks work on its pages.
        FMain = std::make_unique<QWidget>();
        FMain->resize(900, 520);
        auto *layout = new QVBoxLayout(FMain.get());
        layout->setContentsMargins(0, 0, 0, 0);
        TUIUtils::SetMainForm(FMain.get());
        FMain->show();
        QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    }

    void cleanup()
    {
        // Edit windows go before the main form is unset and the main widget deleted; the file
        // closes only after all its views are gone.
        KqTest::DeleteEditWindows();
        TUIUtils::SetMainForm(nullptr);
        FMain.reset();
        TQvDBFileBase::GetInstance()->Close();
        FDialogs.reset();
        // Passing -1 undoes the 0 or 1 that transparencyIsOfferedOnlyWithLayeredWindows sets.
        TEditStickyNoteForm::SetLayeredWindowsAvailable(-1);
    }

    // Each kind's row gives the registered editor and details-frame class names, the control that
    // takes focus first, the visible column captions in order starting with the uncaptioned icon
    // column, and the initial sort field and direction.
    void everyKindHasItsPageEditorAndDetailsFrame_data()
    {
        QTest::addColumn<QString>("infoClass");
        QTest::addColumn<QString>("editorClass");
        QTest::addColumn<QString>("frameClass");
        QTest::addColumn<QString>("firstFocus");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("sortField");
        QTest::addColumn<bool>("descending");
        // Notes and sticky notes sort by last change, newest first; every other kind sorts
        // ascending by its name column.
        QTest::newRow("note") << "TNote"
                              << "TEditNoteForm"
                              << "TNoteAllFieldsFrame"
                              << "edtTitle" << QStringList{"", "标题", "创建时间", "更改时间"}
                              << "C_LastModificationTime" << true;
        QTest::newRow("sticky note") << "TStickyNote"
                                     << "TEditStickyNoteForm"
                                     << "TStickyNoteAllFieldsFrame"
                                     << "mmContent" << QStringList{"", "在桌面显示", "内容", "创建时间", "更改时间"}
                                     << "C_LastModificationTime" << true;
        QTest::newRow("password") << "TPassword"
                                  << "TEditPasswordForm"
                                  << "TPasswordAllFieldsFrame"
                                  << "edtTitle" << QStringList{"", "标题", "用户名", "帐号", "密码", "相关网址"}
                                  << "C_Title" << false;
        QTest::newRow("software code") << "TSoftRegCode"
                                       << "TEditSoftRegCodeForm"
                                       << "TSoftRegCodeAllFieldsFrame"
                                       << "edtSoftwareName"
                                       << QStringList{"", "软件名称", "软件版本号", "注册用户名", "注册码", "软件网址"}
                                       << "C_SoftwareName" << false;
        // The e-mail captions repeat one caption for the incoming and outgoing server addresses;
        // only their bands tell them apart.
        QTest::newRow("e-mail account") << "TEmailAccount"
                                        << "TEditEmailAccountForm"
                                        << "TEmailAccountAllFieldsFrame"
                                        << "edtEmailAddress"
                                        << QStringList{"",       "邮件地址", "Webmail网址", "服务器地址",
                                                       "帐户名", "密码",     "服务器地址"}
                                        << "C_EmailAddress" << false;
        QTest::newRow("FTP account") << "TFTPAccount"
                                     << "TEditFTPAccountForm"
                                     << "TFTPAccountAllFieldsFrame"
                                     << "edtName" << QStringList{"", "名称", "服务器", "端口号", "用户名", "密码"}
                                     << "C_Name" << false;
        QTest::newRow("favourite URL") << "TFavoriteURL"
                                       << "TEditFavoriteURLForm"
                                       << "TFavoriteURLAllFieldsFrame"
                                       << "edtTitle" << QStringList{"", "标题", "网址", "登录用户名", "登录密码"}
                                       << "C_Title" << false;
    }
    void everyKindHasItsPageEditorAndDetailsFrame()
    {
        QFETCH(QString, infoClass);
        QFETCH(QString, editorClass);
        QFETCH(QString, frameClass);
        QFETCH(QString, firstFocus);
        QFETCH(QStringList, columns);
        QFETCH(QString, sortField);
        QFETCH(bool, descending);
        const TInfoObjectClass *kind = KindClass(infoClass);
        QVERIFY(kind);
        // The editor class is looked up by class name, the details frame by class info.
        QCOMPARE(TEditInfoBaseForm::FindEditorClass(infoClass)->ClassName(), editorClass);
        QCOMPARE(TInfoDetailsFrame::FindDetailsFrameClass(kind)->ClassName(), frameClass);

        // A new data file's template layout of the kind carries the initial sort.
        QString layout;
        // The template layout text must mention the sort field; on failure the whole text is
        // printed.
        TInfoViewBaseForm::GetDefaultGridViewSettingText(TInfoViewBaseForm::FindViewClass(kind), layout);
        QVERIFY2(layout.contains(sortField), qPrintable(layout));

        TInfoViewBaseForm *page = ShowPage(kind);
        QVERIFY(page);
        QCOMPARE(page->GetDetailsFrame()->metaObject()->className(), frameClass.toLatin1());
        const QByteArray commentFrame = page->GetCommentFrame()->metaObject()->className();
        // Notes get an advanced rich-text comment frame, sticky notes a memo one, and all other
        // kinds the ordinary rich-text one.
        if (infoClass == QLatin1String("TNote"))
            QCOMPARE(commentFrame, QByteArray("TInfoAdvancedRichViewEditCommentFrame"));
        else if (infoClass == QLatin1String("TStickyNote"))
            QCOMPARE(commentFrame, QByteArray("TInfoMemoCommentFrame"));
        else
            QCOMPARE(commentFrame, QByteArray("TInfoRichViewEditCommentFrame"));
        // The visible columns in order, the icon column (no caption) first.
        TGridView *grid = page->GetGridView();
        QStringList shown;
        QHeaderView *header = grid->horizontalHeader();
        // Walks the header in visual order and skips hidden sections.
        for (int visual = 0; visual < header->count(); ++visual)
        {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                shown << grid->model()
                             ->headerData(logical, Qt::Horizontal)
                             .toString()
                             .remove(QRegularExpression(QStringLiteral("\\s*[▲▼]\\d*$")));
        }
        QCOMPARE(shown, columns);
        // The first visual column is the icon column, whose field name is the grid's object name
        // plus Icon.
        QCOMPARE(grid->DataModel()->FieldNameOfColumn(header->logicalIndex(0)),
                 grid->objectName() + QStringLiteral("Icon"));
        // value(0) gives a default setting when no sort is set, so the comparison fails instead of
        // indexing out of range.
        QCOMPARE(grid->SortFields().value(0).FieldName, sortField);
        QCOMPARE(grid->SortFields().value(0).Descending, descending);

        TEditInfoBaseForm *editor = TEditInfoBaseForm::OpenNewInfoEditor(nullptr, kind, {}, MinInt);
        QVERIFY(editor);
        QCOMPARE(editor->metaObject()->className(), editorClass.toLatin1());
        QCOMPARE(editor->GetInitialFocusControl()->objectName(), firstFocus);
        // Focus arrives asynchronously, so it is polled.
        QTRY_COMPARE(QApplication::focusWidget(), editor->GetInitialFocusControl());
    }

    void hidePasswordBoxShowsThePasswordAndReopeningHidesItAgain()
    {
        auto *form = OpenNew<TEditPasswordForm>();
        QVERIFY(form);
        // A new password editor starts with its hide box ticked and the field masked.
        QVERIFY(form->cbHidePassword->isChecked());
        QCOMPARE(form->edtPassword->echoMode(), QLineEdit::Password);
        TypeInto(form->edtTitle, QStringLiteral("网银"));
        TypeInto(form->edtPassword, QStringLiteral("s3cret!x"));
        // Eight typed characters show as eight asterisks.
        QCOMPARE(form->edtPassword->displayText(), QStringLiteral("********"));

        // click() both toggles the box and emits its signals, so the echo mode follows it.
        form->cbHidePassword->click();
        QCOMPARE(form->edtPassword->echoMode(), QLineEdit::Normal);
        QCOMPARE(form->edtPassword->displayText(), QStringLiteral("s3cret!x"));
        // The box is no column: unticking it changes nothing in the record.
        QCOMPARE(form->GetInfo()->GetDataSet()->FieldByName(QStringLiteral("C_Password"))->AsString(),
                 QStringLiteral("s3cret!x"));

        // Saves, then closes through the action; the QPointer becomes null once the window is
        // deleted, which is polled.
        QVERIFY(form->ValidateAndSave());
        const int id = form->GetInfoID();
        QPointer<TEditPasswordForm> closed = form;
        form->actFileClose->trigger();
        QTRY_VERIFY(closed.isNull());

        // On reopening, the box is ticked and the field masked again, so unticking was never
        // stored.
        form = OpenStored<TEditPasswordForm>(id);
        QVERIFY(form);
        QVERIFY(form->cbHidePassword->isChecked());
        QCOMPARE(form->edtPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(form->edtPassword->text(), QStringLiteral("s3cret!x"));
        QCOMPARE(form->edtPassword->displayText(), QStringLiteral("********"));
    }

    void secretsShowMaskedInTheListAndTheDetails()
    {
        // Two passwords, so the masked text is checked on one specific row.
        const int id = NewPassword(QStringLiteral("邮箱"), QStringLiteral("abcd1234"));
        NewPassword(QStringLiteral("另一个"), QStringLiteral("x"));
        TInfoViewBaseForm *page = ShowPage(TPassword::ClassInfo());
        // One asterisk per character: eight for the eight-character password.
        QCOMPARE(CellText(page, id, QStringLiteral("C_Password")), QStringLiteral("********"));
        QCOMPARE(CellText(page, id, QStringLiteral("C_Title")), QStringLiteral("邮箱"));
        auto *details = qobject_cast<TPasswordAllFieldsFrame *>(page->GetDetailsFrame());
        QVERIFY(details);
        // The details frame fills in later, so its row is polled.
        QTRY_COMPARE(details->grdAllFields->RowText(QStringLiteral("C_Password")), QStringLiteral("********"));
        QCOMPARE(details->grdAllFields->RowText(QStringLiteral("C_Title")), QStringLiteral("邮箱"));
        // The masked cell is not edited in place, so its editor never shows the secret.
        const TDataSetModel *model = page->GetGridView()->DataModel();
        // The icon column shows the kind's picture on every row.
        const QModelIndex icon = model->index(page->GetDataSet()->GetDataSet()->RecNo() - 1,
                                              model->ColumnOfField(page->GetGridView()->objectName() + "Icon"));
        // The icon cell at the current row carries a picture and no text.
        QVERIFY(!model->data(icon, Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(model->data(icon, Qt::DisplayRole).toString().isEmpty());
        // The password cell at the current row lacks ItemIsEditable.
        QVERIFY(!(model->flags(model->index(page->GetDataSet()->GetDataSet()->RecNo() - 1,
                                            model->ColumnOfField(QStringLiteral("C_Password")))) &
                  Qt::ItemIsEditable));

        // A secret is never offered to find, import or export.
        QVERIFY(!page->IsExportableColumn(QStringLiteral("C_Password")));
        QVERIFY(!page->IsFindableColumn(QStringLiteral("C_Password")));
        // The title stays exportable, so the refusal applies to the secret column only.
        QVERIFY(page->IsExportableColumn(QStringLiteral("C_Title")));

        // The row still holds the password itself, and the file its scrambled form.
        QCOMPARE(page->GetDataSet()->GetDataSet()->FieldByName(QStringLiteral("C_Password"))->AsString(),
                 QStringLiteral("abcd1234"));
        // The stored text is non-empty and differs from the plain password, yet a fresh record
        // object reads it back as typed.
        const QString stored = StoredText(QStringLiteral("T_Password"), QStringLiteral("C_Password"), id);
        QVERIFY(!stored.isEmpty());
        QVERIFY(stored != QStringLiteral("abcd1234"));
        QCOMPARE(TPassword::Create(id, false)->GetPassword(), QStringLiteral("abcd1234"));
    }

    // A list of passwords is unscrambled in one pass over the rows it read: the secrets come with
    // the list's one read, whether their column shows or not, and no row is read again for them,
    // however many rows there are. Empty, long and non-ASCII secrets show as typed, a stored text
    // that does not unscramble keeps its text, and a row saved after the list was read (in its edit
    // window, or in the list itself) shows what it holds now.
    void aPasswordListIsUnscrambledInOnePass_data()
    {
        // 40 and 700 rows, the second size also with the password column hidden.
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("40 passwords") << 40 << false;
        QTest::newRow("700 passwords") << 700 << false;
        QTest::newRow("700 passwords, their column hidden") << 700 << true;
    }
    void aPasswordListIsUnscrambledInOnePass()
    {
        QFETCH(int, count);
        QFETCH(bool, hidden);
        QString longSecret;
        // Repeats a six-character chunk 42 times to reach 252, then adds three characters for
        // exactly 255.
        while (longSecret.size() < 252)
            longSecret += QStringLiteral("密码Ab1-");
        longSecret += QStringLiteral("终结符");
        QCOMPARE(longSecret.size(), 255);
        // The first four passwords take these secrets in order: empty, 255 characters long, mixed
        // scripts with an emoji, and padded with blanks; the rest get secret-N.
        const QStringList special = {QString(), longSecret, QStringLiteral("口令 ü ß 🔑 ключ"),
                                     QStringLiteral("  spaces  ")};
        QHash<int, QString> expected;
        TkqConnectionBase *connection = TQvDBFileBase::GetInstance()->GetConnection();
        // All inserts and the damaging update run in one transaction, committed before any page
        // reads.
        connection->BeginTrans();
        for (int i = 0; i < count; ++i)
        {
            const QString secret = i < special.size() ? special.at(i) : QStringLiteral("secret-%1").arg(i);
            // Titles are zero-padded to four digits, so i = 7 gives a title ending in 0007.
            expected.insert(NewPassword(QStringLiteral("标题%1").arg(i, 4, 10, QLatin1Char('0')), secret), secret);
        }
        const int damaged = NewPassword(QStringLiteral("损坏的"), QStringLiteral("x"));
        // Overwrites one stored password with text that was never scrambled; the list must show it
        // unchanged.
        connection->ExecSQL(
            QStringLiteral("UPDATE T_Password SET C_Password = 'zz-not-scrambled' WHERE C_ID = %1").arg(damaged));
        expected.insert(damaged, QStringLiteral("zz-not-scrambled"));
        connection->CommitTrans();
        if (hidden)
        {
            // The page keeps its layout in the file when it goes; the next page reads without the column.
            TInfoViewBaseForm *first = ShowPage(TPassword::ClassInfo());
            // Loading must finish before the column is hidden, so the layout kept when ShowPage
            // deletes this page has it hidden.
            QTRY_VERIFY(!first->IsLoading());
            first->GetGridView()->SetColumnVisible(QStringLiteral("C_Password"), false);
        }

        // The trace callback sees each SQL statement the SQLite database runs; only reads from
        // T_Password are kept.
        TSQLiteDatabase *database = dynamic_cast<TkqSQLiteConnection *>(connection)->Database();
        QStringList reads;
        // Matches a SELECT from T_Password whether the table name is quoted or not.
        static const QRegularExpression readsPasswords(QStringLiteral("^SELECT .* FROM \"?T_Password\"?"));
        database->SetTraceCallback([&reads](const QString &ASQL) {
            if (readsPasswords.match(ASQL).hasMatch())
                reads << ASQL;
        });
        // The guard clears the callback even if a check returns early, since the callback holds
        // reads by reference.
        const auto untrace = qScopeGuard([database] { database->SetTraceCallback(nullptr); });
        TInfoViewBaseForm *page = ShowPage(TPassword::ClassInfo());
        QTRY_VERIFY(!page->IsLoading());
        // The seeded rows plus the damaged one.
        QCOMPARE(page->GetGridView()->model()->rowCount(), count + 1);
        const QList<TGridColumnSetting> columns = page->GetGridView()->ColumnSettings();
        const auto secretColumn = std::find_if(columns.begin(), columns.end(), [](const TGridColumnSetting &AColumn) {
            return AColumn.FieldName == QStringLiteral("C_Password");
        });
        QVERIFY(secretColumn != columns.end());
        // The kept layout carried over: the column is hidden exactly in the hidden case.
        QCOMPARE(secretColumn->Visible, !hidden);
        // The list's read, and the rest of the record the details pane shows.
        QVERIFY2(reads.size() <= 2, qPrintable(reads.join(QLatin1Char('\n'))));
        // The list's first read names C_Password, so the secrets come with it even when their
        // column is hidden.
        QVERIFY(reads.first().contains(QLatin1String("C_Password")));
        // Tracing stops here, so later reads are not collected.
        database->SetTraceCallback(nullptr);

        TDataSet *rows = page->GetDataSet()->GetDataSet();
        // Locates a row by ID and returns its password as the dataset holds it.
        const auto shown = [rows](int AID) {
            return rows->Locate(QStringLiteral("C_ID"), AID, 0)
                       ? rows->FieldByName(QStringLiteral("C_Password"))->AsString()
                       : QStringLiteral("<no row>");
        };
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
            QCOMPARE(shown(it.key()), it.value());
        // The file keeps the scrambled texts.
        const int firstID = expected.key(special.at(1));
        // The file still holds the long secret in scrambled form, not as typed.
        QVERIFY(StoredText(QStringLiteral("T_Password"), QStringLiteral("C_Password"), firstID) != longSecret);

        // Saved in its edit window after the list was read.
        const int editedID = expected.key(special.at(2));
        {
            // A separate record object saves a new password; the list is expected to show it,
            // which is polled.
            auto password = TPassword::Create(editedID, true);
            password->SetPassword(QStringLiteral("新的 ключ ✓"));
            password->Save();
        }
        QTRY_COMPARE(shown(editedID), QStringLiteral("新的 ключ ✓"));
        // Edited in the list: the secret stays as it was, in the list and in the file.
        const int renamedID = expected.key(QStringLiteral("secret-7"));
        QVERIFY(rows->Locate(QStringLiteral("C_ID"), renamedID, 0));
        // Only the title is edited through the page's dataset; the password must come back
        // unchanged.
        page->GetDataSet()->Edit();
        rows->FieldByName(QStringLiteral("C_Title"))->SetAsString(QStringLiteral("改名"));
        page->GetDataSet()->Post();
        QCOMPARE(StoredText(QStringLiteral("T_Password"), QStringLiteral("C_Title"), renamedID),
                 QStringLiteral("改名"));
        QCOMPARE(shown(renamedID), QStringLiteral("secret-7"));
        // Both the untouched secret and the newly saved one read back through fresh records as
        // plain text.
        QCOMPARE(TPassword::Create(renamedID, false)->GetPassword(), QStringLiteral("secret-7"));
        QCOMPARE(TPassword::Create(editedID, false)->GetPassword(), QStringLiteral("新的 ключ ✓"));
        QCOMPARE(shown(firstID), longSecret);
        QCOMPARE(shown(damaged), QStringLiteral("zz-not-scrambled"));
    }

    void emailAccountSecretsAndAuthenticationShowAsText()
    {
        // Outgoing settings differ from incoming, with their own password and authentication type
        // 1.
        auto account = TEmailAccount::Create(MinInt, true);
        account->SetEmailAddress(QStringLiteral("me@example.com"));
        account->SetIncomingPassword(QStringLiteral("pop3pw"));
        account->SetOutgoingSameAsIncoming(false);
        account->SetOutgoingPassword(QStringLiteral("smtp-password"));
        account->SetOutgoingAuthenticationType(1);
        account->Save();
        TInfoViewBaseForm *page = ShowPage(TEmailAccount::ClassInfo());
        const int id = account->GetID();
        // Six and thirteen asterisks, one per character of each password.
        QCOMPARE(CellText(page, id, QStringLiteral("C_IncomingPassword")), QStringLiteral("******"));
        QCOMPARE(CellText(page, id, QStringLiteral("C_OutgoingPassword")), QStringLiteral("*************"));
        // Type 1 shows as its text, not as the number, in the grid and in the details.
        QCOMPARE(CellText(page, id, QStringLiteral("C_OutgoingAuthenticationType")), QStringLiteral("要求身份验证"));
        auto *details = qobject_cast<TEmailAccountAllFieldsFrame *>(page->GetDetailsFrame());
        QVERIFY(details);
        QTRY_COMPARE(details->grdAllFields->RowText(QStringLiteral("C_OutgoingPassword")),
                     QStringLiteral("*************"));
        QCOMPARE(details->grdAllFields->RowText(QStringLiteral("C_OutgoingAuthenticationType")),
                 QStringLiteral("要求身份验证"));
        // The details frame shows the incoming-server category.
        QVERIFY(details->IsCategoryShown(QStringLiteral("接收邮件服务器")));
    }

    // Each row gives the typed address, the URL expected to open (empty for none) and whether a
    // refusal message appears; blank input opens nothing and shows no message.
    void addressButtonsOpenOnlyWebAndMailAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << ""
                               << "" << false;
        QTest::newRow("blanks") << "   "
                                << "" << false;
        QTest::newRow("https") << "https://bank.example.com/login"
                               << "https://bank.example.com/login" << false;
        QTest::newRow("without scheme") << "www.example.com"
                                        << "http://www.example.com" << false;
        QTest::newRow("ftp") << "ftp://files.example.com"
                             << "ftp://files.example.com" << false;
        // Local paths, file URLs, shares and script URLs are refused with a message that quotes
        // the trimmed text.
        QTest::newRow("a file path") << "/etc/passwd"
                                     << "" << true;
        QTest::newRow("a file URL") << "file:///bin/sh"
                                    << "" << true;
        QTest::newRow("a windows path") << "C:\\Windows\\notepad.exe"
                                        << "" << true;
        QTest::newRow("a share") << "\\\\server\\share"
                                 << "" << true;
        QTest::newRow("script") << "javascript:alert(1)"
                                << "" << true;
    }
    void addressButtonsOpenOnlyWebAndMailAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        QFETCH(bool, refused);
        auto *form = OpenNew<TEditPasswordForm>();
        QVERIFY(form);
        form->edtLocation->setText(text);
        form->btnLocation->click();
        // Each click opens at most one URL.
        QCOMPARE(FOpened.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(FOpened.first().toString(), opened);
        QCOMPARE(FDialogs->MessageBoxes.size(), refused ? 1 : 0);
        if (refused)
            QVERIFY(FDialogs->MessageBoxes.first().Text.contains(text.trimmed()));
    }

    void emailAddressButtonStartsAMessageToTheAddressOnly()
    {
        auto *form = OpenNew<TEditEmailAccountForm>();
        QVERIFY(form);
        // An empty address opens nothing.
        form->btnEmailAddress->click();
        QVERIFY(FOpened.isEmpty());
        form->edtEmailAddress->setText(QStringLiteral("me@example.com?cc=other@example.com&body=x"));
        form->btnEmailAddress->click();
        QCOMPARE(FOpened.size(), 1);
        const QUrl url = FOpened.first();
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        // Everything after the address stays part of the address: no added recipient or body.
        QVERIFY(!url.hasQuery());
        // The query-like tail is percent-encoded into the address (? as %3F, = as %3D), so the
        // mailto URL has no query.
        QVERIFY(url.toString(QUrl::FullyEncoded).contains(QStringLiteral("%3Fcc%3D")));

        form->edtWebmailURL->setText(QStringLiteral("mail.example.com"));
        form->btnWebmailURL->click();
        QCOMPARE(FOpened.size(), 2);
        QCOMPARE(FOpened.last().toString(), QStringLiteral("http://mail.example.com"));
    }

    void emailAccountBoxesAndListAreStored()
    {
        auto *form = OpenNew<TEditEmailAccountForm>();
        QVERIFY(form);
        TypeInto(form->edtEmailAddress, QStringLiteral("box@example.com"));
        // Pairs each check box with the column it should be stored in.
        const QList<QPair<QCheckBox *, QString>> boxes{
            {form->cbOutgoingSameAsIncoming, "C_OutgoingSameAsIncoming"},
            {form->cbIncomingUseSecurePasswordAuth, "C_IncomingUseSecurePasswordAuth"},
            {form->cbIncomingRequireSSL, "C_IncomingRequireSSL"},
            {form->cbOutgoingUseSecurePasswordAuth, "C_OutgoingUseSecurePasswordAuth"},
            {form->cbOutgoingRequireSSL, "C_OutgoingRequireSSL"}};
        // Every box turns from what a new account has, so a box bound to no column or the wrong one shows.
        QList<bool> expected;
        for (const auto &box : boxes)
        {
            // The state after the click is what must be stored.
            box.first->click();
            expected << box.first->isChecked();
        }
        // Index 1 of the authentication list is stored as 1.
        form->cboOutgoingAuthenticationType->setCurrentIndex(1);
        QVERIFY(form->ValidateAndSave());

        // Reads the saved account back by ID and checks each box's column; a mismatch names the
        // column.
        auto stored = TEmailAccount::Create(form->GetInfoID(), false);
        for (int n = 0; n < boxes.size(); ++n)
            QVERIFY2(stored->FieldByName(boxes[n].second)->AsBoolean() == expected[n], qPrintable(boxes[n].second));
        QCOMPARE(stored->GetOutgoingAuthenticationType(), 1);
    }

    // Each row's controls come in groups of four: object name, typed text, column, expected stored
    // value.
    void eachEditorSavesANewRecordThatItsPageShows_data()
    {
        QTest::addColumn<QString>("infoClass");
        QTest::addColumn<QStringList>("controls"); // object name, text, field, expected stored value
        QTest::newRow("note") << "TNote" << QStringList{"edtTitle", "会议纪要", "C_Title", "会议纪要"};
        // The sticky-note text holds a newline, which TypeInto sends as Return.
        QTest::newRow("sticky note") << "TStickyNote"
                                     << QStringList{"mmContent", "买牛奶\n取快递", "C_Content", "买牛奶\n取快递"};
        QTest::newRow("password")
            << "TPassword"
            << QStringList{"edtTitle",        "论坛",        "C_Title",         "论坛",        "edtLocation",
                           "bbs.example.com", "C_Location",  "bbs.example.com", "edtUserName", "张三",
                           "C_UserName",      "张三",        "edtAccountID",    "zs001",       "C_AccountID",
                           "zs001",           "edtPassword", "pw-123",          "C_Password",  "pw-123"};
        QTest::newRow("software code") << "TSoftRegCode" << QStringList{"edtSoftwareName",    "压缩工具",
                                                                        "C_SoftwareName",     "压缩工具",
                                                                        "edtSoftwareURL",     "zip.example.com",
                                                                        "C_SoftwareURL",      "zip.example.com",
                                                                        "edtRegUserName",     "李四",
                                                                        "C_RegUserName",      "李四",
                                                                        "edtSoftwareVersion", "5.1",
                                                                        "C_SoftwareVersion",  "5.1",
                                                                        "edtRegCode",         "AAAA-BBBB",
                                                                        "C_RegCode",          "AAAA-BBBB"};
        QTest::newRow("e-mail account") << "TEmailAccount" << QStringList{"edtEmailAddress",     "a@example.com",
                                                                          "C_EmailAddress",      "a@example.com",
                                                                          "edtIncomingHost",     "pop.example.com",
                                                                          "C_IncomingHost",      "pop.example.com",
                                                                          "edtIncomingUserName", "a",
                                                                          "C_IncomingUserName",  "a",
                                                                          "edtIncomingPassword", "in-pw",
                                                                          "C_IncomingPassword",  "in-pw",
                                                                          "edtOutgoingPort",     "587",
                                                                          "C_OutgoingPort",      "587"};
        QTest::newRow("FTP account") << "TFTPAccount"
                                     << QStringList{
                                            "edtName",         "站点",   "C_Name",          "站点",    "edtHost",
                                            "ftp.example.com", "C_Host", "ftp.example.com", "edtPort", "2121",
                                            "C_Port",          "2121",   "edtPassword",     "ftp-pw",  "C_Password",
                                            "ftp-pw"};
        QTest::newRow("favourite URL") << "TFavoriteURL" << QStringList{"edtURL",      "https://news.example.com",
                                                                        "C_URL",       "https://news.example.com",
                                                                        "edtUserName", "wang",
                                                                        "C_UserName",  "wang",
                                                                        "edtPassword", "url-pw",
                                                                        "C_Password",  "url-pw"};
    }
    void eachEditorSavesANewRecordThatItsPageShows()
    {
        QFETCH(QString, infoClass);
        QFETCH(QStringList, controls);
        const TInfoObjectClass *kind = KindClass(infoClass);
        TEditInfoBaseForm *form = TEditInfoBaseForm::OpenNewInfoEditor(nullptr, kind, {}, MinInt);
        QVERIFY(form);
        // Steps through the groups four at a time, typing each text into its named control.
        for (int n = 0; n < controls.size(); n += 4)
        {
            auto *control = form->findChild<QWidget *>(controls[n]);
            QVERIFY2(control, qPrintable(controls[n]));
            TypeInto(control, controls[n + 1]);
        }
        QVERIFY(form->IsModified());
        QVERIFY(form->ValidateAndSave());
        const int id = form->GetInfoID();
        // A saved record has a real ID, not MinInt, and no message box was raised.
        QVERIFY(id != MinInt);
        QVERIFY(FDialogs->MessageBoxes.isEmpty());

        TInfoViewBaseForm *page = ShowPage(kind);
        TDataSet *rows = page->GetDataSet()->GetDataSet();
        // The new record is found in the freshly shown page by ID, and each column holds what was
        // typed.
        QVERIFY(rows->Locate(QStringLiteral("C_ID"), id, 0));
        for (int n = 0; n < controls.size(); n += 4)
            QCOMPARE(rows->FieldByName(controls[n + 2])->AsString(), controls[n + 3]);
        // The page shows the new record under its name.
        QCOMPARE(page->GetFocusedInfo()->GetID(), id);
        QVERIFY(!page->GetFocusedInfo()->GetName().isEmpty());

        // Pictures of the page and of the record's window, for a look by eye when asked for.
        const QString folder = qEnvironmentVariable("KQ_SCREENSHOTS");
        // Pictures are taken only when KQ_SCREENSHOTS names a folder, which is created if missing.
        if (!folder.isEmpty())
        {
            QDir().mkpath(folder);
            // The class name without its leading T names the files.
            const QString name = infoClass.mid(1);
            // The details pane is turned on before the grab if it was off.
            page->SetDetailsFieldRange(0);
            if (!page->GetViewSetting()->GetGeneralSetting()->GetShowDetails())
                page->ToggleShowDetails();
            FMain->grab().save(folder + QStringLiteral("/%1-list.png").arg(name));
            form->grab().save(folder + QStringLiteral("/%1-edit.png").arg(name));
            // If the editor has a pcMain tab widget, each tab after the first is grabbed as well.
            if (auto *tabs = form->findChild<QTabWidget *>(QStringLiteral("pcMain")))
                for (int n = 1; n < tabs->count(); ++n)
                {
                    tabs->setCurrentIndex(n);
                    form->grab().save(folder + QStringLiteral("/%1-edit-tab%2.png").arg(name).arg(n));
                }
        }
    }

    // A text box takes as many characters as it holds (QLineEdit's length); a paste longer than
    // that keeps its start, and the user is told, at the paste, that the rest was not taken.
    void aPasteTheSubjectCannotHoldIsTold_data()
    {
        // 32767 is QLineEdit's default maxLength: pastes of that length or more are cut to it and
        // a warning is shown; one character fewer goes in whole, with no warning.
        QTest::addColumn<int>("pasted");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("told");
        QTest::newRow("100,000 characters") << 100000 << 32767 << true;
        QTest::newRow("as many as it holds") << 32767 << 32767 << true;
        QTest::newRow("fewer") << 32766 << 32766 << false;
    }
    void aPasteTheSubjectCannotHoldIsTold()
    {
        QFETCH(int, pasted);
        QFETCH(int, stored);
        QFETCH(bool, told);
        auto *form = OpenNew<TEditNoteForm>();
        QVERIFY(form);
        // The editor is shown and activated so the paste shortcut reaches the focused title.
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        form->edtTitle->setFocus();
        // The clipboard gets a run of x as long as the row's pasted count, and Ctrl+V pastes it.
        QApplication::clipboard()->setText(QString(pasted, QLatin1Char('x')));
        QTest::keyClick(form->edtTitle, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->edtTitle->text().size(), stored);
        if (told)
        {
            // The warning may come after the paste returns, so it is polled; its text names the
            // limit.
            QTRY_COMPARE(FDialogs->MessageBoxes.size(), 1);
            QCOMPARE(FDialogs->MessageBoxes.first().Icon, QMessageBox::Warning);
            QVERIFY2(FDialogs->MessageBoxes.first().Text.contains(QStringLiteral("32767")),
                     qPrintable(FDialogs->MessageBoxes.first().Text));
        }
        QVERIFY(form->ValidateAndSave());
        // Pending events run after the save, so any second warning would show in the count.
        QCoreApplication::processEvents();
        QCOMPARE(FDialogs->MessageBoxes.size(), told ? 1 : 0);
        // The file holds exactly as many characters as the box did.
        QCOMPARE(StoredText(QStringLiteral("T_Note"), QStringLiteral("C_Title"), form->GetInfoID()).size(), stored);
    }

    void stickyNoteAutoSizeAloneEnablesSaving()
    {
        // Saved first, then given a hand-set 300 by 200 size written straight through the mapper,
        // so the stored note no longer sizes to its content.
        auto note = TStickyNote::Create(MinInt, true);
        note->SetContent(QStringLiteral("第一行\n第二行比第一行长"));
        note->Save();
        // The desktop window was resized by hand: it no longer follows its text.
        note->SetFormWidth(300);
        note->SetFormHeight(200);
        TStickyNoteMapper().UpdateFormBounds(note.get());
        const int id = note->GetID();
        QVERIFY(!TStickyNote::Create(id, false)->IsSizedToContent());

        auto *form = OpenStored<TEditStickyNoteForm>(id);
        QVERIFY(form);
        // The editor opens with auto-size off and nothing modified.
        QVERIFY(!form->cbAutoSize->isChecked());
        QVERIFY(!form->IsModified());
        // Ticking auto-size alone counts as the form's own change and makes it modified.
        form->cbAutoSize->click();
        QVERIFY(form->HasOwnChanges());
        QVERIFY(form->IsModified());
        QVERIFY(form->ValidateAndSave());
        // Saving clears both flags.
        QVERIFY(!form->HasOwnChanges());
        QVERIFY(!form->IsModified());

        auto stored = TStickyNote::Create(id, false);
        QVERIFY(stored->IsSizedToContent());
        // The stored bounds now take the size computed from the content.
        QCOMPARE(TStickyNoteGateway::GetFormBounds(id).size(), stored->ComputeSizeFromContent());
        // Position is the desktop window's business, never the editor's.
        QCOMPARE(TStickyNoteGateway::GetFormBounds(id).topLeft(), QPoint(10, 10));
    }

    void stickyNoteSettingsColourAndFontReachTheNote()
    {
        auto *form = OpenNew<TEditStickyNoteForm>();
        QVERIFY(form);
        TypeInto(form->mmContent, QStringLiteral("便笺"));
        // Gradient off, and 50 percent transparency picked by item data.
        form->cbUseGradientBackground->setChecked(false);
        form->cboTransparency->setCurrentIndex(form->cboTransparency->findData(50));
        const QColor color(204, 255, 204);
        // Choosing the back colour colours the memo's base at once.
        form->cpBackColor->ChooseColor(color);
        QCOMPARE(form->mmContent->palette().color(QPalette::Base), color);
        QFont font(QStringLiteral("WenQuanYi Micro Hei"), 14);
        // The scripted font dialog answers with a 14-point font.
        FDialogs->AnswerFontDialog(font);
        form->actActionFont->trigger();
        QCOMPARE(form->mmContent->font().pointSize(), 14);
        // The text colour beside the font: the memo shows it, and the font dialog keeps it.
        QCOMPARE(form->cpFontColor->Color(), QColor(Qt::black));
        // A dark red text colour shows in the memo at once and is still there after a second font
        // dialog.
        const QColor textColor(128, 0, 0);
        form->cpFontColor->ChooseColor(textColor);
        QCOMPARE(form->mmContent->palette().color(QPalette::Text), textColor);
        FDialogs->AnswerFontDialog(font);
        form->actActionFont->trigger();
        QCOMPARE(form->mmContent->palette().color(QPalette::Text), textColor);
        QVERIFY(form->ValidateAndSave());

        auto stored = TStickyNote::Create(form->GetInfoID(), false);
        // The back colour is stored as a value and turned back into a colour with ValueToColor.
        QCOMPARE(TStickyNote::ValueToColor(stored->GetBackColor()), color);
        QCOMPARE(stored->GetFont().pointSize(), 14);
        QCOMPARE(stored->GetFontQColor(), textColor);
        QCOMPARE(stored->GetSettings()->GetFormUseGradientBackground(), false);
        QCOMPARE(stored->GetSettings()->GetFormTransparency(), 50);
    }

    void transparencyIsOfferedOnlyWithLayeredWindows_data()
    {
        // 1 and 0 as the layered-windows setting; cleanup passes -1 afterwards.
        QTest::addColumn<int>("layered");
        QTest::newRow("layered windows") << 1;
        QTest::newRow("none") << 0;
    }
    void transparencyIsOfferedOnlyWithLayeredWindows()
    {
        QFETCH(int, layered);
        TEditStickyNoteForm::SetLayeredWindowsAvailable(layered);
        auto *form = OpenNew<TEditStickyNoteForm>();
        QVERIFY(form);
        // Without layered windows, both the transparency list and its label are hidden.
        QCOMPARE(form->cboTransparency->isHidden(), layered == 0);
        QCOMPARE(form->lblTransparency->isHidden(), layered == 0);
        // Every choice of the list is visible without scrolling: 0 to 90 in steps of 10.
        QCOMPARE(form->cboTransparency->count(), 10);
        // Ten choices, and all ten are visible at once.
        QCOMPARE(form->cboTransparency->maxVisibleItems(), 10);
        QCOMPARE(form->cboTransparency->itemText(0), QStringLiteral("不透明"));
        // A new note starts 30 percent transparent.
        QCOMPARE(form->cboTransparency->currentData().toInt(), 30);
        // The editor's minimum size is at least 385 by 200.
        QVERIFY(form->minimumWidth() >= 385 && form->minimumHeight() >= 200);
    }

    void emailPageKeepsItsIconBandFirstAndColumnsInTheirBands()
    {
        auto *page = qobject_cast<TEmailAccountViewForm *>(ShowPage(TEmailAccount::ClassInfo()));
        QVERIFY(page);
        TGridBands *bands = page->grdListBands;
        QVERIFY(bands->isVisible());
        // The bands start in this order: icon, general, incoming, outgoing.
        QCOMPARE(bands->BandOrder(),
                 (QList<int>{page->bndIcon, page->bndGeneral, page->bndIncoming, page->bndOutgoing}));
        // The icon band is not movable.
        QVERIFY(!bands->BandMovable(page->bndIcon));

        // Dragging "发送邮件服务器" by its caption before the icon band: it moves, the icon band comes back first.
        const QRect outgoing = bands->BandRect(page->bndOutgoing);
        const QRect icon = bands->BandRect(page->bndIcon);
        QVERIFY(!outgoing.isEmpty() && !icon.isEmpty());
        // Drags from the centre of the outgoing band's caption to just inside the icon band's left
        // edge.
        QTest::mousePress(bands, Qt::LeftButton, {}, outgoing.center());
        QTest::mouseMove(bands, QPoint(icon.left() + 1, icon.center().y()));
        QTest::mouseRelease(bands, Qt::LeftButton, {}, QPoint(icon.left() + 1, icon.center().y()));
        // The outgoing band lands second, and the icon band stays first.
        QCOMPARE(bands->BandOrder(),
                 (QList<int>{page->bndIcon, page->bndOutgoing, page->bndGeneral, page->bndIncoming}));
        TGridView *grid = page->GetGridView();
        // The icon column still leads the grid's column order.
        QCOMPARE(grid->ColumnOrder().first(), grid->objectName() + QStringLiteral("Icon"));

        // The icon band cannot be dragged at all.
        QTest::mousePress(bands, Qt::LeftButton, {}, bands->BandRect(page->bndIcon).center());
        // Dragging the icon band to the far right leaves it first.
        QTest::mouseRelease(bands, Qt::LeftButton, {}, QPoint(bands->width() - 2, 5));
        QCOMPARE(bands->BandOrder().first(), page->bndIcon);

        // A column dragged out of its band goes back; within its band it may move.
        QHeaderView *header = grid->horizontalHeader();
        const TDataSetModel *model = grid->DataModel();
        // Gives a field's visual header position through its model column.
        auto visual = [&](const QString &AField) { return header->visualIndex(model->ColumnOfField(AField)); };
        // Presses in the moving section, moves the section to the target's visual position, then
        // releases, so the page handles the move as a user drag.
        auto userMove = [&](const QString &AField, const QString &ATarget) {
            const int from = visual(AField);
            const QPoint inSection(header->sectionViewportPosition(header->logicalIndex(from)) + 2, 2);
            QTest::mousePress(header->viewport(), Qt::LeftButton, {}, inSection);
            header->moveSection(from, visual(ATarget));
            QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, inSection);
            QCoreApplication::processEvents();
        };
        // Moving the address to the incoming user name, in another band, is undone: it stays
        // before the incoming host and in the general band.
        userMove(QStringLiteral("C_EmailAddress"), QStringLiteral("C_IncomingUserName"));
        QVERIFY(visual(QStringLiteral("C_EmailAddress")) < visual(QStringLiteral("C_IncomingHost")));
        QCOMPARE(bands->BandOfColumn(QStringLiteral("C_EmailAddress")), page->bndGeneral);
        // Within the general band the move holds: the webmail URL sits just before the address.
        userMove(QStringLiteral("C_WebmailURL"), QStringLiteral("C_EmailAddress"));
        QCOMPARE(visual(QStringLiteral("C_WebmailURL")) + 1, visual(QStringLiteral("C_EmailAddress")));

        // A layout applied column by column that splits bands is put together again.
        QList<TGridColumnSetting> settings = grid->ColumnSettings();
        // Swapping the second and last settings splits bands; afterwards each band's columns must
        // sit together again.
        std::swap(settings[1], settings[settings.size() - 1]);
        grid->SetColumnSettings(settings);
        QCoreApplication::processEvents();
        for (int band : bands->BandOrder())
        {
            QList<int> positions;
            for (const QString &name : bands->BandColumns(band))
                positions << visual(name);
            std::sort(positions.begin(), positions.end());
            // Together means the sorted positions span as many places as there are columns, for
            // example 3, 4, 5 for three columns.
            QCOMPARE(positions.last() - positions.first() + 1, positions.size());
        }
        QCOMPARE(bands->BandOrder().first(), page->bndIcon);
    }

    void emailColumnsAreNamedByBandAndColumn()
    {
        TInfoViewBaseForm *page = ShowPage(TEmailAccount::ClassInfo());
        QStringList captions, fields;
        // Fills captions and fields in parallel; e-mail captions join band and column with a bar.
        page->GetColumnList(captions, fields);
        QCOMPARE(captions.value(fields.indexOf(QStringLiteral("C_IncomingHost"))),
                 QStringLiteral("接收邮件服务器|服务器地址"));
        QCOMPARE(captions.value(fields.indexOf(QStringLiteral("C_OutgoingPassword"))),
                 QStringLiteral("发送邮件服务器|密码"));
        QCOMPARE(captions.value(fields.indexOf(QStringLiteral("C_EmailAddress"))), QStringLiteral("通用|邮件地址"));
    }
};

// KQ_TEST_MAIN supplies main for this class; the .moc include compiles this file's Q_OBJECT code.
KQ_TEST_MAIN(TestSimpleKinds)
#include "tst_SimpleKinds.moc"
