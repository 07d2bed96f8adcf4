/*
 * Tests the list page's details, filter and comment frames against a new data file that holds
 * three saved passwords, from fully filled to empty, and sticky notes added later. Small
 * subclasses give a password kind its rows and an extra field range, supply a details frame
 * without a grid, and build a filter frame whose kind combo and text edit write a two-property
 * filter. initTestCase saves the passwords and keeps their IDs in FIDs in save order. Later tests
 * index FIDs 0 to 2 and walk T_Password ordered by C_ID on that basis. QtTest runs the slots in
 * declaration order, and some of them post changes to records 0 and 1 that later slots read back,
 * so test order matters.
 */
#include "model/datafile/DataFileRegistration.h"
#include "model/records/Folder.h"
#include "shell/listpage/InfoCommentFram.h"
#include "shell/listpage/InfoDetailsFram.h"
#include "model/records/InfoObjectMapperBase.h"
#include "shell/listpage/InfoViewFilterFram.h"
#include "KqTest.h"
#include "model/records/PasswordObject.h"
#include "model/datafile/QvDBFileBase.h"
#include "platform/widgets/RichTextCodec.h"
#include "model/records/StickyNote.h"
#include "model/records/StickyNoteMapper.h"
#include "foundation/db/kqDB.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "foundation/ui/kqEventManager.h"
#include "foundation/domain/kqMapperRegistry.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>

// A password kind's rows, as a kind's frame declares them: two categories, the secret masked.
class TTestPasswordAllFieldsFrame : public TInfoAllFieldsFrame
{
    Q_OBJECT
public:
    explicit TTestPasswordAllFieldsFrame(QWidget *AOwner = nullptr) : TInfoAllFieldsFrame(AOwner)
    {
        // Rows are grouped under their category caption, so these five rows give the grid two
        // top-level items, as allFieldsFrameShowsALoadedRecord checks.
        AddFieldRow(QStringLiteral("常规"), QStringLiteral("C_Title"), QStringLiteral("标题"));
        AddFieldRow(QStringLiteral("常规"), QStringLiteral("C_Location"), QStringLiteral("相关网址"));
        AddFieldRow(QStringLiteral("帐户"), QStringLiteral("C_UserName"), QStringLiteral("用户名"));
        AddFieldRow(QStringLiteral("帐户"), QStringLiteral("C_AccountID"), QStringLiteral("帐号"));
        // MaskedText() makes the grid show one asterisk per character and refuse edits on this
        // row, while the record's own value stays as it was.
        AddFieldRow(QStringLiteral("帐户"), QStringLiteral("C_Password"), QStringLiteral("密码"), MaskedText());
    }
};

// A frame with a range of its own, as the contact frame adds its business and home ranges.
class TTestRangesAllFieldsFrame : public TTestPasswordAllFieldsFrame
{
    Q_OBJECT
public:
    using TTestPasswordAllFieldsFrame::TTestPasswordAllFieldsFrame;
    // Row names are "grdAllFields" plus the field name, so under range 3 only
    // grdAllFieldsC_AccountID contains "Account"; C_UserName does not. The test row "a kind's own
    // range" therefore expects that single row and its category. Every other range falls through
    // to the base rule.
    bool IsFieldRowVisible(QTreeWidgetItem *ARow, TField *AField) const override
    {
        if (GetFieldRange() == 3)
            return RowName(ARow).contains(QStringLiteral("Account"));
        return TTestPasswordAllFieldsFrame::IsFieldRowVisible(ARow, AField);
    }
    // The base call replaces whatever AItems held with the three standard ranges, as
    // fieldRangeItemsAndPopupMenu shows by dropping an old entry. This one is appended after them,
    // giving ranges 0 to 3.
    void FillFieldRangeItems(TFieldRangeItems &AItems) const override
    {
        TTestPasswordAllFieldsFrame::FillFieldRangeItems(AItems);
        AItems << TFieldRangeItem{QStringLiteral("帐号字段"), 3};
    }
};

// A details frame that is no all-fields frame.
class TTestPlainDetailsFrame : public TInfoDetailsFrame
{
    Q_OBJECT
public:
    using TInfoDetailsFrame::TInfoDetailsFrame;
    // Only stores the object and builds no grid, which is why FindAllFieldsFrameClass must not
    // return this class.
    void SetInfoDataSet(TDomainObject *AInfo) override
    {
        Info = AInfo;
    }
    TDomainObject *Info = nullptr;
};

// A filter of a kind and a word; Text is declared first, so a bad Kind is read after Text was set.
class TTestFilter : public TInfoViewFilter
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    Q_PROPERTY(int Kind READ GetKind WRITE SetKind)
public:
    using TInfoViewFilter::TInfoViewFilter;
    // Each condition is added only when its value is set, and the parts are joined with AND. For
    // example, Kind 2 and Text "银" give "C_Kind = 2 AND C_Title LIKE '%银%'". Kind 0 and an empty
    // text give an empty string. In the LIKE pattern only %1 is substituted by arg; the other
    // percent signs stay literal.
    QString GetConditionText() const override
    {
        QStringList parts;
        if (FKind > 0)
            parts << QStringLiteral("C_Kind = %1").arg(FKind);
        if (!FText.isEmpty())
            parts << QStringLiteral("C_Title LIKE '%%1%'").arg(FText);
        return parts.join(QStringLiteral(" AND "));
    }
    QString GetText() const
    {
        return FText;
    }
    void SetText(const QString &AValue)
    {
        FText = AValue;
    }
    int GetKind() const
    {
        return FKind;
    }
    void SetKind(int AValue)
    {
        FKind = AValue;
    }

private:
    QString FText;
    // 0 means no kind condition, which matches the combo's first item at index 0.
    int FKind = 0;
};

// A filter frame with two controls: the combo's current index is the filter's Kind, and the line
// edit holds its Text. Each control change writes the filter and then reports it.
class TTestFilterFrame : public TInfoViewFilterFrame
{
    Q_OBJECT
public:
    explicit TTestFilterFrame(QWidget *AOwner = nullptr) : TInfoViewFilterFrame(AOwner)
    {
        cbKind = new QComboBox(this);
        cbKind->addItems({QStringLiteral("全部"), QStringLiteral("一"), QStringLiteral("二")});
        edtText = new QLineEdit(this);
        auto *layout = new QHBoxLayout(this);
        layout->addWidget(cbKind);
        layout->addWidget(edtText);
        // The filter is written before DoFilterChanged, so the condition handed to the change
        // handler already includes the new value. Selecting index 2 yields "C_Kind = 2". The
        // combo's item order must therefore match kinds 0, 1 and 2.
        connect(cbKind, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
            Filter()->SetKind(AIndex);
            DoFilterChanged();
        });
        connect(edtText, &QLineEdit::textChanged, this, [this](const QString &AText) {
            Filter()->SetText(AText);
            DoFilterChanged();
        });
    }
    TTestFilter *Filter() const
    {
        // The cast holds because CreateFilter below always returns a TTestFilter.
        return static_cast<TTestFilter *>(GetFilter());
    }

    QComboBox *cbKind;
    QLineEdit *edtText;
    // Counts UpdateControlsFromFilter calls so filterSettingRoundTrip can see that a blank setting
    // still refreshes the controls exactly once.
    int ControlUpdates = 0;

protected:
    void RegisterChangeEventControls(TOnChangedEventManager *AManager) override
    {
        // Handing both controls to the manager is what lets DisableChangeEvents silence them.
        // While it is disabled, moving the combo neither writes Kind nor notifies, as the
        // notification test checks with Kind staying 2.
        AManager->SetEditProperties({cbKind, edtText});
    }
    TInfoViewFilter *CreateFilter() override
    {
        return new TTestFilter;
    }
    // Setting the controls here emits their change signals. filterSettingRoundTrip expects zero
    // change notifications after a load, so these writes must not reach DoFilterChanged.
    void UpdateControlsFromFilter() override
    {
        ++ControlUpdates;
        cbKind->setCurrentIndex(Filter()->GetKind());
        edtText->setText(Filter()->GetText());
    }
};

// The details, filter and comment frames on a real data file.
class TestInfoFrames : public QObject
{
    Q_OBJECT

    struct TRecord
    {
        // Field order matches the brace lists in initTestCase: title, location, user name, account
        // ID, password, comment.
        QString Title, Location, UserName, AccountID, Password, Comment;
    };
    // IDs in save order: index 0 has every field filled, index 1 has only title, location and
    // comment, and index 2 has nothing.
    QList<int> FIDs;

    static QByteArray Comment(const QString &AText)
    {
        QTextDocument document;
        // The text is HTML-escaped before it goes into the bold paragraph, so the stored rich text
        // decodes back to exactly this plain text.
        document.setHtml(QStringLiteral("<p><b>%1</b></p>").arg(AText.toHtmlEscaped()));
        return TRichTextCodec::Encode(&document);
    }

    // Saves one password from ARecord and returns the ID it has after Save. An empty comment is
    // never written, so the third record has no comment bytes at all.
    static int SavePassword(const TRecord &ARecord)
    {
        auto password = TPassword::Create(MinInt, true);
        password->SetTitle(ARecord.Title);
        password->SetLocation(ARecord.Location);
        password->SetUserName(ARecord.UserName);
        password->SetAccountID(ARecord.AccountID);
        password->SetPassword(ARecord.Password);
        if (!ARecord.Comment.isEmpty())
            password->GetCommentField()->SetAsBytes(Comment(ARecord.Comment));
        password->Save();
        return password->GetID();
    }

    // The passwords as a list page holds them: one data set, one object viewing its current row.
    static IDataSetSourcePtr PasswordList()
    {
        // Ordered by C_ID, so First, Next, Next reach the records in FIDs order in the tests that
        // walk this list.
        return TQvDataGateway::GetConnection()->OpenQuery(QStringLiteral("SELECT * FROM T_Password ORDER BY C_ID"), 2);
    }

    // Walks the grid's rows in their order, so expected lists follow the AddFieldRow order, and
    // keeps only those the frame reports as shown.
    static QStringList ShownRows(const TInfoAllFieldsFrame &AFrame)
    {
        QStringList shown;
        for (QTreeWidgetItem *row : AFrame.grdAllFields->FieldRows())
            if (AFrame.IsRowShown(TVerticalGrid::RowFieldName(row)))
                shown << TVerticalGrid::RowFieldName(row);
        return shown;
    }

    // Checks only the two category captions the test frames declare, in that order.
    static QStringList ShownCategories(const TInfoAllFieldsFrame &AFrame)
    {
        QStringList shown;
        for (const QString &caption : {QStringLiteral("常规"), QStringLiteral("帐户")})
            if (AFrame.IsCategoryShown(caption))
                shown << caption;
        return shown;
    }

private slots:
    void initTestCase()
    {
        RegisterDataFileUnits();
        RegisterInfoTypeMgr();
        RegisterInfoObjectClasses();
        RegisterFolderClasses();
        RegisterPasswordClasses();
        RegisterStickyNoteClasses();
        // Each test works on this fresh temporary file, so the IDs in FIDs are the only passwords
        // T_Password holds until the comment tests change their contents.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        // Every field filled; the account fields empty; the title alone set to an empty text.
        FIDs << SavePassword({QStringLiteral("网上银行"), QStringLiteral("https://bank.example.cn"),
                              QStringLiteral("zhangsan"), QStringLiteral("6222 0001"), QStringLiteral("secret12"),
                              QStringLiteral("每月一日修改密码")});
        FIDs << SavePassword({QStringLiteral("论坛"), QStringLiteral("bbs.example.cn"), QString(), QString(), QString(),
                              QStringLiteral("只是看看")});
        FIDs << SavePassword({QString(), QString(), QString(), QString(), QString(), QString()});
    }

    void cleanupTestCase()
    {
        // Empties the frame class registries that detailsFrameRegistry and
        // filterFrameRegistryAndChangeNotification fill, then the units and registries set up in
        // initTestCase.
        TInfoDetailsFrame::FreeDetailsFrameClasses();
        TInfoViewFilterFrame::FreeFilterFrameClasses();
        FinalizeDataFileUnits();
        TMapperRegistry::Clear();
        TInfoTypeRegistry::Clear();
    }

    void detailsFrameRegistry()
    {
        // One class is registered through ClassInfo and one through a plain name string; both are
        // looked up by class name.
        TInfoDetailsFrame::RegisterDetailsFrameClass(TPassword::ClassInfo(),
                                                     TInfoDetailsFrameClass::Of<TTestRangesAllFieldsFrame>());
        TInfoDetailsFrame::RegisterDetailsFrameClass(QStringLiteral("TStickyNote"),
                                                     TInfoDetailsFrameClass::Of<TTestPlainDetailsFrame>());
        const TInfoDetailsFrameClass *passwordFrames = TInfoDetailsFrame::FindDetailsFrameClass(TPassword::ClassInfo());
        QCOMPARE(passwordFrames, TInfoDetailsFrameClass::Of<TTestRangesAllFieldsFrame>());
        // The all-fields lookup returns the same class entry when the registered frame is an
        // all-fields frame.
        QCOMPARE(TInfoAllFieldsFrame::FindAllFieldsFrameClass(TPassword::ClassInfo()), passwordFrames);
        // Registered, but no all-fields frame; and names are case-sensitive.
        QVERIFY(TInfoDetailsFrame::FindDetailsFrameClass(TStickyNote::ClassInfo()));
        QCOMPARE(TInfoAllFieldsFrame::FindAllFieldsFrameClass(TStickyNote::ClassInfo()), nullptr);
        QCOMPARE(TInfoDetailsFrame::FindDetailsFrameClass(QStringLiteral("tpassword")), nullptr);
        // TFTPAccount was never registered here, so its lookup is empty.
        QCOMPARE(TInfoDetailsFrame::FindDetailsFrameClass(TFTPAccount::ClassInfo()), nullptr);

        // The ranges a class offers, as the view settings dialog lists them.
        const TFieldRangeItems expected{{QStringLiteral("所有字段"), 0},
                                        {QStringLiteral("已填充字段"), 1},
                                        {QStringLiteral("未填充字段"), 2},
                                        {QStringLiteral("帐号字段"), 3}};
        // The class answers with the ranges its frame would fill: the three standard ranges plus
        // the one TTestRangesAllFieldsFrame appends.
        QCOMPARE(passwordFrames->GetFieldRangeItems(), expected);
        QVERIFY(TInfoDetailsFrameClass::Of<TTestPlainDetailsFrame>()->GetFieldRangeItems().isEmpty());

        std::unique_ptr<TInfoDetailsFrame> frame(passwordFrames->Create(nullptr));
        QVERIFY(qobject_cast<TTestRangesAllFieldsFrame *>(frame.get()));
        // A frame made through its class entry comes out with a 12-pixel font.
        QCOMPARE(frame->font().pixelSize(), 12);

        // Unregistering takes the name string and removes the entry for that class.
        TInfoDetailsFrame::UnregisterDetailsFrameClass(QStringLiteral("TStickyNote"));
        QCOMPARE(TInfoDetailsFrame::FindDetailsFrameClass(TStickyNote::ClassInfo()), nullptr);
    }

    void allFieldsFrameShowsALoadedRecord()
    {
        auto password = TPassword::Create(FIDs.at(0), true);
        TTestPasswordAllFieldsFrame frame;
        frame.SetInfoDataSet(password.get());
        QCOMPARE(frame.GetDataSet(), password->GetDataSet());
        // The grid's object name is the prefix of every row name, as the FindRow and RowName
        // checks below rely on.
        QCOMPARE(frame.grdAllFields->objectName(), QStringLiteral("grdAllFields"));
        QCOMPARE(frame.grdAllFields->topLevelItemCount(), 2);
        QCOMPARE(frame.FieldRow(QStringLiteral("C_Title"))->text(0), QStringLiteral("标题"));
        QCOMPARE(frame.grdAllFields->RowText(QStringLiteral("C_Title")), QStringLiteral("网上银行"));
        QCOMPARE(frame.grdAllFields->RowText(QStringLiteral("C_AccountID")), QStringLiteral("6222 0001"));
        // FindRow takes a row name, which is the grid's object name followed by the field name.
        QCOMPARE(frame.FindRow(QStringLiteral("grdAllFieldsC_UserName")), frame.FieldRow(QStringLiteral("C_UserName")));
        QCOMPARE(TInfoAllFieldsFrame::RowName(frame.FieldRow(QStringLiteral("C_Password"))),
                 QStringLiteral("grdAllFieldsC_Password"));

        // The secret shows as one "*" per character and cannot be edited as that text; the value
        // itself is untouched.
        QCOMPARE(frame.grdAllFields->RowText(QStringLiteral("C_Password")), QStringLiteral("********"));
        QVERIFY(!(frame.FieldRow(QStringLiteral("C_Password"))->flags() & Qt::ItemIsEditable));
        // SetRowValue reports failure on the masked row instead of writing the asterisks into the
        // record.
        QVERIFY(!frame.grdAllFields->SetRowValue(QStringLiteral("C_Password"), QStringLiteral("********")));
        QCOMPARE(password->GetPassword(), QStringLiteral("secret12"));

        // An edit in the grid reaches the record and waits for the window's save, as the edit
        // window's other controls do; cancelling the record drops it.
        QVERIFY(frame.grdAllFields->SetRowValue(QStringLiteral("C_UserName"), QStringLiteral("李四")));
        QCOMPARE(password->GetUserName(), QStringLiteral("李四"));
        // On a single loaded record the edit leaves the data set in dsEdit without posting. A
        // fresh load of the same ID still reads the old user name, and Cancel puts the old text
        // back in the grid.
        QCOMPARE(password->GetDataSet()->State(), TDataSetState::dsEdit);
        QCOMPARE(TPassword::Create(FIDs.at(0), true)->GetUserName(), QStringLiteral("zhangsan"));
        password->GetDataSet()->Cancel();
        QCOMPARE(frame.grdAllFields->RowText(QStringLiteral("C_UserName")), QStringLiteral("zhangsan"));

        frame.SetRowCaption(QStringLiteral("C_AccountID"), QStringLiteral("卡号"));
        QCOMPARE(frame.FieldRow(QStringLiteral("C_AccountID"))->text(0), QStringLiteral("卡号"));

        // A null record detaches the frame: it reports no data set and the rows show empty text.
        frame.SetInfoDataSet(nullptr);
        QCOMPARE(frame.GetDataSet(), nullptr);
        QCOMPARE(frame.grdAllFields->RowText(QStringLiteral("C_Title")), QString());
    }

    // record indexes FIDs, range is 0 for all, 1 for filled, 2 for empty and 3 for the frame's own
    // range. rows and categories are what must remain shown. For example, record 1 under range 1
    // keeps title and location, and since the account category then has no shown row, the category
    // goes too.
    void fieldRangeHidesRowsPerRecord_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("range");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("categories");
        const QStringList all{"C_Title", "C_Location", "C_UserName", "C_AccountID", "C_Password"};
        const QStringList both{"常规", "帐户"};
        QTest::newRow("all fields") << 1 << 0 << all << both;
        QTest::newRow("filled: an empty category goes too")
            << 1 << 1 << QStringList{"C_Title", "C_Location"} << QStringList{"常规"};
        QTest::newRow("empty: of a partly filled record")
            << 1 << 2 << QStringList{"C_UserName", "C_AccountID", "C_Password"} << QStringList{"帐户"};
        QTest::newRow("empty: of a full record nothing is left") << 0 << 2 << QStringList{} << QStringList{};
        QTest::newRow("filled: of a full record") << 0 << 1 << all << both;
        QTest::newRow("filled: of an empty record") << 2 << 1 << QStringList{} << QStringList{};
        QTest::newRow("empty: of an empty record") << 2 << 2 << all << both;
        QTest::newRow("a kind's own range") << 0 << 3 << QStringList{"C_AccountID"} << QStringList{"帐户"};
    }

    void fieldRangeHidesRowsPerRecord()
    {
        QFETCH(int, record);
        QFETCH(int, range);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, categories);
        IDataSetSourcePtr list = PasswordList();
        TDataSet *dataSet = list->GetDataSet();
        // The object views whatever row the list's cursor is on, so moving the cursor changes the
        // record the frame shows.
        auto current = TPassword::CreateOnSource(list, false, true, false);
        TTestRangesAllFieldsFrame frame;
        frame.SetInfoDataSet(current.get());
        // The range is set before the cursor moves. Locate must then re-evaluate the rows, not the
        // SetFieldRange call itself.
        frame.SetFieldRange(range);
        QCOMPARE(frame.GetFieldRange(), range);
        // Moving the list's cursor re-evaluates the rows for the record now current.
        QVERIFY(dataSet->Locate(QStringLiteral("C_ID"), FIDs.at(record), {}));
        QCOMPARE(ShownRows(frame), rows);
        QCOMPARE(ShownCategories(frame), categories);
    }

    void fieldRangeFollowsTheListAndIgnoresTheSameValue()
    {
        IDataSetSourcePtr list = PasswordList();
        TDataSet *dataSet = list->GetDataSet();
        auto current = TPassword::CreateOnSource(list, false, true, false);
        TTestPasswordAllFieldsFrame frame;
        frame.SetInfoDataSet(current.get());
        // frFilledFields is range 1.
        frame.SetFieldRange(TInfoAllFieldsFrame::frFilledFields);
        dataSet->First();
        // The first record has all five fields filled, so all five rows stay.
        QCOMPARE(ShownRows(frame).size(), 5);
        dataSet->Next();
        QCOMPARE(ShownRows(frame), (QStringList{"C_Title", "C_Location"}));
        QVERIFY(!frame.IsCategoryShown(QStringLiteral("帐户")));
        dataSet->Next();
        QVERIFY(ShownRows(frame).isEmpty());
        dataSet->First();
        QCOMPARE(ShownRows(frame).size(), 5);

        // On a list, an edit is posted at once, as the list grid posts its cells.
        QVERIFY(frame.grdAllFields->SetRowValue(QStringLiteral("C_AccountID"), QStringLiteral("6222 0002")));
        // Bound to a list, the edit is posted right away: the state is back to dsBrowse, and a
        // fresh load sees the new account ID. Record 0 keeps this value for later tests.
        QCOMPARE(dataSet->State(), TDataSetState::dsBrowse);
        QCOMPARE(TPassword::Create(FIDs.at(0), true)->GetAccountID(), QStringLiteral("6222 0002"));

        // The same range again applies nothing: a row shown by hand stays shown.
        dataSet->Next();
        frame.FieldRow(QStringLiteral("C_UserName"))->setHidden(false);
        frame.SetFieldRange(TInfoAllFieldsFrame::frFilledFields);
        QVERIFY(!frame.FieldRow(QStringLiteral("C_UserName"))->isHidden());
        // ApplyFieldRange re-evaluates even when the range is unchanged, so the empty user name
        // row is hidden again.
        frame.ApplyFieldRange();
        QVERIFY(frame.FieldRow(QStringLiteral("C_UserName"))->isHidden());

        // A range the frame does not know is a programming error.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, frame.SetFieldRange(7));
    }

    void fieldRangeItemsAndPopupMenu()
    {
        TTestPasswordAllFieldsFrame frame;
        TFieldRangeItems items{{QStringLiteral("旧"), 9}};
        frame.FillFieldRangeItems(items);
        QCOMPARE(items, (TFieldRangeItems{{QStringLiteral("所有字段"), 0},
                                          {QStringLiteral("已填充字段"), 1},
                                          {QStringLiteral("未填充字段"), 2}}));

        QMenu menu;
        menu.addAction(QStringLiteral("显示详细信息"));
        // With a popup menu set, the grid's context-menu request shows it; with nullptr nothing
        // pops up.
        frame.SetPopupMenu(&menu);
        frame.resize(300, 200);
        frame.show();
        // The grid must be on screen before the context-menu request, since the popup opens at a
        // position on the grid.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        emit frame.grdAllFields->customContextMenuRequested(QPoint(10, 10));
        QTRY_VERIFY(menu.isVisible());
        menu.hide();
        frame.SetPopupMenu(nullptr);
        emit frame.grdAllFields->customContextMenuRequested(QPoint(10, 10));
        // Lets any queued popup handling run before checking that the menu stayed hidden.
        QCoreApplication::processEvents();
        QVERIFY(!menu.isVisible());
    }

    void richTextCommentFrameFollowsTheCommentColumn()
    {
        IDataSetSourcePtr list = PasswordList();
        TDataSet *dataSet = list->GetDataSet();
        auto current = TPassword::CreateOnSource(list, false, true, false);
        TInfoRichViewEditCommentFrame frame;
        // The basic rich text frame uses the plain editor; TInfoAdvancedRichViewEditCommentFrame
        // below switches the advanced editor on.
        QVERIFY(!frame.edtComment->AdvancedEdit());
        QCOMPARE(frame.edtComment->objectName(), QStringLiteral("edtComment"));
        // The source and field bind the editor to the comment column of the current row. Moving
        // the cursor then reloads the editor, as the three reads below show.
        frame.SetDataSource(dataSet);
        frame.SetDataField(current->GetCommentFieldName());
        frame.SetInfo(current.get());
        dataSet->First();
        QCOMPARE(frame.edtComment->rveMain->toPlainText(), QStringLiteral("每月一日修改密码"));
        dataSet->Next();
        QCOMPARE(frame.edtComment->rveMain->toPlainText(), QStringLiteral("只是看看"));
        dataSet->Next();
        // Record 2 was saved without comment bytes, so the editor is empty.
        QCOMPARE(frame.edtComment->rveMain->toPlainText(), QString());

        // Typing writes the column; posting stores it in the file.
        dataSet->Prior();
        frame.edtComment->rveMain->moveCursor(QTextCursor::End);
        QTest::keyClicks(frame.edtComment->rveMain, QStringLiteral("ok"));
        QCOMPARE(dataSet->State(), TDataSetState::dsEdit);
        dataSet->Post();
        auto stored = TPassword::Create(FIDs.at(1), true);
        QTextDocument document;
        TRichTextCodec::Decode(&document, stored->GetCommentField()->AsBytes());
        QCOMPARE(document.toPlainText(), QStringLiteral("只是看看ok"));

        TInfoAdvancedRichViewEditCommentFrame advanced;
        QVERIFY(advanced.edtComment->AdvancedEdit());
    }

    // A list without a current record (an empty folder, a new file) has nothing to comment on:
    // both comment panes refuse input, so typing makes no row the list does not hold, and they
    // take input again once a record is there.
    void commentPanesOfAnEmptyListTakeNoInput()
    {
        // An in-memory data set with an ID and a memo column, loaded with no rows so it is active
        // but empty.
        TDataSet rows;
        rows.SetFieldDefs({KqTest::Column(QStringLiteral("C_ID"), TFieldType::ftInteger),
                           KqTest::Column(QStringLiteral("C_Comment"), TFieldType::ftMemo)});
        rows.LoadRows({}, false);
        QVERIFY(rows.Active() && rows.IsEmpty());

        TInfoRichViewEditCommentFrame rich;
        TInfoMemoCommentFrame memo;
        for (TInfoCommentFrame *frame :
             {static_cast<TInfoCommentFrame *>(&rich), static_cast<TInfoCommentFrame *>(&memo)})
        {
            frame->SetDataSource(&rows);
            frame->SetDataField(QStringLiteral("C_Comment"));
        }
        QVERIFY(rich.edtComment->rveMain->isReadOnly());
        QVERIFY(memo.mmComment->isReadOnly());
        QTest::keyClicks(rich.edtComment->rveMain, QStringLiteral("phantom"));
        QTest::keyClicks(memo.mmComment, QStringLiteral("phantom"));
        // The refused keystrokes created no row and left the data set browsing.
        QVERIFY(rows.IsEmpty());
        QCOMPARE(rows.State(), TDataSetState::dsBrowse);

        // A record arrives: the panes take input; it goes: they refuse it again.
        rows.Append();
        rows.FieldByName(QStringLiteral("C_ID"))->SetAsInteger(1);
        rows.Post();
        QVERIFY(!rich.edtComment->rveMain->isReadOnly());
        QVERIFY(!memo.mmComment->isReadOnly());
        rows.Delete();
        QVERIFY(rows.IsEmpty());
        QVERIFY(rich.edtComment->rveMain->isReadOnly());
        QVERIFY(memo.mmComment->isReadOnly());
        rich.SetDataSource(nullptr);
        memo.SetDataSource(nullptr);
    }

    void memoCommentFrameFollowsTheContentColumn()
    {
        // Two notes are saved into T_StickyNote, and the list below reads them back in C_ID order.
        for (const QString &content : {QStringLiteral("买菜\n买水果"), QStringLiteral("开会")})
        {
            auto note = TStickyNote::Create(MinInt, true);
            note->SetContent(content);
            note->Save();
        }
        IDataSetSourcePtr list =
            TQvDataGateway::GetConnection()->OpenQuery(QStringLiteral("SELECT * FROM T_StickyNote ORDER BY C_ID"), 2);
        TDataSet *dataSet = list->GetDataSet();
        auto current = TStickyNote::CreateOnSource(list, false, true, false);

        TInfoMemoCommentFrame frame;
        QCOMPARE(frame.mmComment->objectName(), QStringLiteral("mmComment"));
        // A column the data set lacks binds nothing and takes no input.
        frame.SetDataSource(dataSet);
        // Binding a column name the query does not return leaves the memo read-only and empty
        // instead of failing.
        frame.SetDataField(QStringLiteral("C_NoSuchColumn"));
        QVERIFY(frame.mmComment->isReadOnly());
        QVERIFY(frame.mmComment->toPlainText().isEmpty());

        // For a sticky note the comment field name is the content column, which holds the text
        // saved above.
        frame.SetDataField(current->GetCommentFieldName());
        QVERIFY(!frame.mmComment->isReadOnly());
        dataSet->First();
        QCOMPARE(frame.mmComment->toPlainText(), QStringLiteral("买菜\n买水果"));
        dataSet->Next();
        QCOMPARE(frame.mmComment->toPlainText(), QStringLiteral("开会"));
        frame.mmComment->moveCursor(QTextCursor::End);
        QTest::keyClicks(frame.mmComment, QStringLiteral("!"));
        // The typed character reaches the field unposted, and Cancel restores both the field and
        // the memo text.
        QCOMPARE(dataSet->FieldByName(current->GetCommentFieldName())->AsString(), QStringLiteral("开会!"));
        dataSet->Cancel();
        QCOMPARE(frame.mmComment->toPlainText(), QStringLiteral("开会"));

        // Dropping the data source makes the memo read-only again.
        frame.SetDataSource(nullptr);
        QVERIFY(frame.mmComment->isReadOnly());
    }

    void filterFrameRegistryAndChangeNotification()
    {
        // Registered through ClassInfo and found again through the plain class name.
        TInfoViewFilterFrame::RegisterFilterFrameClass(TPassword::ClassInfo(),
                                                       TInfoViewFilterFrameClass::Of<TTestFilterFrame>());
        QCOMPARE(TInfoViewFilterFrame::FindFilterFrameClass(QStringLiteral("TPassword")),
                 TInfoViewFilterFrameClass::Of<TTestFilterFrame>());
        QCOMPARE(TInfoViewFilterFrame::FindFilterFrameClass(TStickyNote::ClassInfo()), nullptr);

        std::unique_ptr<TInfoViewFilterFrame> created(
            TInfoViewFilterFrame::FindFilterFrameClass(TPassword::ClassInfo())->Create(nullptr));
        auto *frame = qobject_cast<TTestFilterFrame *>(created.get());
        QVERIFY(frame);
        // Creating through the class entry leaves the frame initialized with its filter already
        // made by CreateFilter.
        QVERIFY(frame->IsInitialized());
        QVERIFY(frame->Filter());
        QCOMPARE(frame->GetFilterText(), QString());
        QVERIFY(frame->GetContentHeight() > 0);

        QStringList conditions;
        // The handler gets the full condition text on each change, so the two control changes give
        // two entries, the second carrying both conditions.
        frame->SetOnFilterChanged([&conditions](const QString &ACondition) { conditions << ACondition; });
        frame->cbKind->setCurrentIndex(2);
        frame->edtText->insert(QStringLiteral("银"));
        QCOMPARE(conditions,
                 (QStringList{QStringLiteral("C_Kind = 2"), QStringLiteral("C_Kind = 2 AND C_Title LIKE '%银%'")}));

        // Suspended change events: the controls move, nobody is told.
        frame->DisableChangeEvents();
        frame->cbKind->setCurrentIndex(1);
        frame->EnableChangeEvents();
        QCOMPARE(conditions.size(), 2);
        QCOMPARE(frame->Filter()->GetKind(), 2);

        TInfoViewFilterFrame::UnregisterFilterFrameClass(QStringLiteral("TPassword"));
        QCOMPARE(TInfoViewFilterFrame::FindFilterFrameClass(TPassword::ClassInfo()), nullptr);
    }

    // Saves a filter to setting text and loads it into a second frame. The text holds &, <, > and
    // quotes, so both the escaping and the unescaping must round-trip.
    void filterSettingRoundTrip()
    {
        std::unique_ptr<TInfoViewFilterFrame> source(
            TInfoViewFilterFrameClass::Of<TTestFilterFrame>()->Create(nullptr));
        auto *first = static_cast<TTestFilterFrame *>(source.get());
        first->Filter()->SetKind(1);
        first->Filter()->SetText(QStringLiteral("邮箱 & <\"x\">"));
        const QString xml = first->GetFilterSettingText();
        QVERIFY2(xml.contains(QStringLiteral("Kind=\"1\"")), qPrintable(xml));

        std::unique_ptr<TInfoViewFilterFrame> target(
            TInfoViewFilterFrameClass::Of<TTestFilterFrame>()->Create(nullptr));
        auto *second = static_cast<TTestFilterFrame *>(target.get());
        int changes = 0;
        second->SetOnFilterChanged([&changes](const QString &) { ++changes; });
        // Loading sets the filter and then the controls, with zero change notifications, and
        // saving again gives the identical text.
        QVERIFY(second->SetFilterSettingText(xml));
        QCOMPARE(second->Filter()->GetKind(), 1);
        QCOMPARE(second->Filter()->GetText(), QStringLiteral("邮箱 & <\"x\">"));
        QCOMPARE(second->cbKind->currentIndex(), 1);
        QCOMPARE(second->edtText->text(), QStringLiteral("邮箱 & <\"x\">"));
        QCOMPARE(second->GetFilterText(), first->GetFilterText());
        QCOMPARE(changes, 0);
        QCOMPARE(second->GetFilterSettingText(), xml);

        // Blank text keeps the values but refreshes the controls.
        second->edtText->blockSignals(true);
        second->edtText->setText(QStringLiteral("手改"));
        second->edtText->blockSignals(false);
        const int updates = second->ControlUpdates;
        // A blank setting is accepted and leaves Kind and Text as they were, but still calls
        // UpdateControlsFromFilter once, so the hand-typed text is replaced.
        QVERIFY(second->SetFilterSettingText(QString()));
        QCOMPARE(second->ControlUpdates, updates + 1);
        QCOMPARE(second->edtText->text(), QStringLiteral("邮箱 & <\"x\">"));
        QCOMPARE(second->Filter()->GetKind(), 1);
    }

    void damagedFilterSettingKeepsTheFilter_data()
    {
        QTest::addColumn<QString>("xml");
        // One setting breaks off mid-attribute; the other is well-formed, but its Kind is not an
        // integer and is read after Text.
        QTest::newRow("malformed") << QStringLiteral("<TTestFilter Text=\"新\" Kind=");
        QTest::newRow("wrong kind of value") << QStringLiteral("<TTestFilter Text=\"新\" Kind=\"abc\"/>");
    }

    void damagedFilterSettingKeepsTheFilter()
    {
        QFETCH(QString, xml);
        std::unique_ptr<TInfoViewFilterFrame> created(
            TInfoViewFilterFrameClass::Of<TTestFilterFrame>()->Create(nullptr));
        auto *frame = static_cast<TTestFilterFrame *>(created.get());
        frame->Filter()->SetKind(2);
        frame->Filter()->SetText(QStringLiteral("旧"));
        // A failed load reports false and leaves both filter values and the edit's text as they
        // were, even when Text was read before the bad Kind.
        QVERIFY(!frame->SetFilterSettingText(xml));
        QCOMPARE(frame->Filter()->GetKind(), 2);
        QCOMPARE(frame->Filter()->GetText(), QStringLiteral("旧"));
        QCOMPARE(frame->edtText->text(), QStringLiteral("旧"));
        // A failed load must not leave change events disabled, or later control changes would go
        // unreported.
        QVERIFY(!frame->GetChangeEventManager()->IsDisabled());
    }

    void screenshots()
    {
        auto password = TPassword::Create(FIDs.at(0), true);
        QWidget window;
        window.setWindowTitle(QStringLiteral("详细信息与注释"));
        auto *layout = new QHBoxLayout(&window);
        auto *details = new TTestPasswordAllFieldsFrame;
        details->SetInfoDataSet(password.get());
        auto *comment = new TInfoRichViewEditCommentFrame;
        comment->SetDataSource(password->GetDataSet());
        comment->SetDataField(password->GetCommentFieldName());
        layout->addWidget(details, 2);
        layout->addWidget(comment, 3);
        window.resize(820, 260);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Grabs the window, with the details and the comment side by side, into the screenshot
        // path, and the save must succeed.
        QVERIFY(window.grab().save(KqTest::ShotPath(QStringLiteral("details-comment.png"))));

        // Under the empty range, record 1 shows only its account rows.
        details->SetFieldRange(TInfoAllFieldsFrame::frEmptyFields);
        auto other = TPassword::Create(FIDs.at(1), true);
        details->SetInfoDataSet(other.get());
        QVERIFY(details->grab().save(KqTest::ShotPath(QStringLiteral("empty-fields.png"))));
        // other is declared after window, so it is destroyed before the frames; both frames let go
        // of their records first.
        details->SetInfoDataSet(nullptr);
        comment->SetDataSource(nullptr);
    }
};

KQ_TEST_MAIN(TestInfoFrames)
#include "tst_InfoFrames.moc"
