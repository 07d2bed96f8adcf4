/*
 * Tests the field-control lookup and the data checker against one two-page editor. A schema with
 * "T_" and "C_" prefixes is registered before any test runs and removed afterwards. Each test
 * installs a hook that collects shown messages in FMessages, and the hook is removed after the
 * test. failingColumnControlIsFound runs FindFieldControl once per lookup option and compares the
 * object name it finds. The other tests run Check and CheckSilently on TFailing methods and
 * inspect the returned flag, the message, the current tab page and focus.
 */
#include "KqTest.h"
#include "foundation/ui/kqFieldControls.h"
#include "foundation/domain/kqDataSchema.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// Product prefixes, so that control names are compared without "C_".
class TPrefixSchema : public TkqDataSchema
{
public:
    // The prefixes are set in the constructor, so an instance built through the schema registry
    // already has them.
    TPrefixSchema()
    {
        SetTablePrefix(QStringLiteral("T_"));
        SetColumnPrefix(QStringLiteral("C_"));
    }
};

// An editor with two tab pages: names on the first, a second name edit of another table and a
// data-bound age box on the second.
class TTestEditor : public IControlDataEditor
{
public:
    // Root owns the layout and the tab widget, and addTab reparents both pages, so every control
    // is deleted along with the member Root. Name is on page 0 and its text is preset so selection
    // can be compared later. Title's object name equals its column without the prefix. Age sits on
    // page 1 and carries DataField and DataSource properties, which the data-binding row expects
    // the lookup to use.
    TTestEditor()
    {
        Root.setObjectName(QStringLiteral("frmEdit"));
        auto *layout = new QVBoxLayout(&Root);
        auto *tabs = new QTabWidget(&Root);
        layout->addWidget(tabs);
        auto *first = new QWidget;
        auto *second = new QWidget;
        tabs->addTab(first, QStringLiteral("常规"));
        tabs->addTab(second, QStringLiteral("其他"));
        Name = new QLineEdit(first);
        Name->setObjectName(QStringLiteral("edtName"));
        Name->setText(QStringLiteral("张三"));
        Title = new QLineEdit(first);
        Title->setObjectName(QStringLiteral("Title"));
        FolderName = new QLineEdit(second);
        FolderName->setObjectName(QStringLiteral("edtFolder"));
        FolderName->setText(QStringLiteral("工作"));
        Age = new QSpinBox(second);
        Age->setObjectName(QStringLiteral("spnAge"));
        Age->setProperty("DataField", QStringLiteral("C_Age"));
        Age->setProperty("DataSource", QStringLiteral("dsPerson"));
        Tabs = tabs;
    }

    // Tests set Options before each lookup; the default of 0 is the "no option" case, which finds
    // nothing.
    quint8 GetFieldControlOptions() override
    {
        return Options;
    }
    QWidget *GetEditorControl() override
    {
        return &Root;
    }
    // Order matters: FolderName is the first entry for C_Name and is tagged with T_Folder, while
    // Name has no table. The "first entry" row expects edtFolder without table matching. With
    // fcoMatchTable, T_Person is expected to pick Name, the untagged entry, which stands for the
    // main table returned below.
    void FillControlFieldMap(TCtrlFieldMap *AMap) override
    {
        AMap->Add(FolderName, QStringLiteral("C_Name"), QStringLiteral("T_Folder"));
        AMap->Add(Name, QStringLiteral("C_Name"));
    }
    QString GetMainTableName() override
    {
        return QStringLiteral("T_Person");
    }

    quint8 Options = 0;
    QWidget Root;
    // Kept so tests can read which page was brought forward.
    QTabWidget *Tabs;
    QLineEdit *Name;
    QLineEdit *Title;
    QLineEdit *FolderName;
    QSpinBox *Age;
};

// Each method ends one way: it throws a column error, throws a plain database error, aborts,
// throws a foreign exception, or returns normally. Tests hand these methods to the checker through
// TMethod.
class TFailing
{
public:
    void NameEmpty()
    {
        throw EkqFieldCannotBeNullException(QStringLiteral("姓名不能为空！"), Table, QStringLiteral("C_Name"));
    }
    void AgeEmpty()
    {
        throw EkqFieldCannotBeNullException(QStringLiteral("年龄不能为空！"), QStringLiteral("T_Person"),
                                            QStringLiteral("C_Age"));
    }
    void TitleTooLong()
    {
        throw EkqFieldSizeTooLongException(QStringLiteral("标题太长"), QStringLiteral("T_Person"),
                                           QStringLiteral("c_title"));
    }
    void Other()
    {
        throw EDatabaseError(QStringLiteral("磁盘已满"));
    }
    void Aborted()
    {
        // A silent abort: otherOutcomes expects false with no message shown.
        Abort();
    }
    void Foreign()
    {
        // Not a database error, so the checker is expected to let it pass through Check.
        throw std::runtime_error("not ours");
    }
    void Fine()
    {
    }
    QString Table = QStringLiteral("T_Person");
};
} // namespace

// The data checker: the failing column's control is focused, the message is shown once or handed back.
class TestDataChecker : public QObject
{
    Q_OBJECT

    QStringList FMessages;

private slots:
    // Registration must come before GetInstance so the instance created here is a TPrefixSchema.
    void initTestCase()
    {
        TkqDataSchema::RegisterSchemaClass<TPrefixSchema>();
        TkqDataSchema::GetInstance(true);
    }
    void cleanupTestCase()
    {
        // Passing nullptr removes the registration.
        TkqDataSchema::RegisterSchemaClass(nullptr);
    }
    void init()
    {
        FMessages.clear();
        // The hook captures this test object; cleanup resets it to nullptr so it is never called
        // after the test ends.
        TkqDataChecker::SetShowMessageHook([this](const QString &AMessage) { FMessages << AMessage; });
    }
    void cleanup()
    {
        TkqDataChecker::SetShowMessageHook(nullptr);
    }

    // Each row gives an option mask, the failing table and column, and the expected objectName; an
    // empty name means no control is found.
    void failingColumnControlIsFound_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("control");
        // With the prefix removed, "C_Name" becomes "Name", which is contained in "edtName".
        QTest::newRow("name contains the column") << int(fcoNameContains) << "T_Person"
                                                  << "C_Name"
                                                  << "edtName";
        // "C_Name" becomes "Name", which differs from "edtName", so the exact-name rule finds
        // nothing.
        QTest::newRow("same name needs the exact name") << int(fcoSameName) << "T_Person"
                                                        << "C_Name"
                                                        << "";
        // "c_title" becomes "title", which equals "Title" once case is ignored.
        QTest::newRow("same name, letter case ignored") << int(fcoSameName) << "T_Person"
                                                        << "c_title"
                                                        << "Title";
        QTest::newRow("data binding") << int(fcoDataBinding) << "T_Person"
                                      << "C_Age"
                                      << "spnAge";
        // Adding fcoMatchTable to fcoDataBinding is expected to find nothing, even though spnAge
        // is bound to C_Age.
        QTest::newRow("binding is off when tables are matched") << int(fcoDataBinding | fcoMatchTable) << "T_Person"
                                                                << "C_Age"
                                                                << "";
        QTest::newRow("control map, first entry") << int(fcoControlMap) << "T_Person"
                                                  << "C_Name"
                                                  << "edtFolder";
        QTest::newRow("control map by table") << int(fcoControlMap | fcoMatchTable) << "T_Folder"
                                              << "C_Name"
                                              << "edtFolder";
        QTest::newRow("control map, main table") << int(fcoControlMap | fcoMatchTable) << "T_Person"
                                                 << "C_Name"
                                                 << "edtName";
        QTest::newRow("no option") << 0 << "T_Person"
                                   << "C_Name"
                                   << "";
    }
    void failingColumnControlIsFound()
    {
        QFETCH(int, options);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, control);
        TTestEditor editor;
        editor.Options = quint8(options);
        // A null result is turned into an empty name so rows expecting no control can compare.
        QWidget *found = TkqFieldControls::FindFieldControl(&editor, column, table);
        QCOMPARE(found ? found->objectName() : QString(), control);
    }

    // The window must be shown and active, otherwise focusWidget stays null and the focus checks
    // fail.
    void checkFocusesAndShowsOnce()
    {
        TTestEditor editor;
        editor.Options = fcoDataBinding;
        editor.Root.show();
        editor.Root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor.Root));
        TFailing failing;
        // AgeEmpty names C_Age, which data binding maps to spnAge on page 1, so Check returns
        // false, passes the message to the hook once, and moves page 1 forward.
        QVERIFY(!TkqDataChecker::Check(&editor, TMethod<>(&failing, &TFailing::AgeEmpty)));
        QCOMPARE(FMessages, QStringList{QStringLiteral("年龄不能为空！")});
        QCOMPARE(editor.Tabs->currentIndex(), 1); // its page was brought forward
        QCOMPARE(QApplication::focusWidget(), editor.Age);

        // Switching to fcoNameContains means NameEmpty's C_Name now resolves to edtName on page 0.
        editor.Options = fcoNameContains;
        QString message;
        // CheckSilently returns the message through its out parameter instead of calling the hook.
        // It still moves the page back, focuses the control and selects its text.
        QVERIFY(!TkqDataChecker::CheckSilently(&editor, message, TMethod<>(&failing, &TFailing::NameEmpty)));
        QCOMPARE(message, QStringLiteral("姓名不能为空！"));
        QCOMPARE(FMessages.size(), 1); // nothing shown
        QCOMPARE(editor.Tabs->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), editor.Name);
        QCOMPARE(editor.Name->selectedText(), QStringLiteral("张三"));
    }

    void otherOutcomes()
    {
        TFailing failing;
        QString message = QStringLiteral("old");
        // A null editor is allowed when nothing fails. On success the "old" message is cleared to
        // an empty string.
        QVERIFY(TkqDataChecker::CheckSilently(nullptr, message, TMethod<>(&failing, &TFailing::Fine)));
        QCOMPARE(message, QString());
        QVERIFY(TkqDataChecker::Check(nullptr, TMethod<>(&failing, &TFailing::Fine)));
        // A plain database error has no column, so only its own message reaches the hook.
        QVERIFY(!TkqDataChecker::Check(nullptr, TMethod<>(&failing, &TFailing::Other)));
        QCOMPARE(FMessages, QStringList{QStringLiteral("磁盘已满")});
        QVERIFY(!TkqDataChecker::Check(nullptr, TMethod<>(&failing, &TFailing::Aborted)));
        QCOMPARE(FMessages.size(), 1); // a silent abort stays silent
        // A non-database exception is expected to escape Check unchanged.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 TkqDataChecker::Check(nullptr, TMethod<>(&failing, &TFailing::Foreign)));

        // Without a hook (no user interface yet) a failed check still answers false.
        TkqDataChecker::SetShowMessageHook(nullptr);
        QVERIFY(!TkqDataChecker::Check(nullptr, TMethod<>(&failing, &TFailing::NameEmpty)));
    }
};

KQ_TEST_MAIN(TestDataChecker)
#include "tst_kqDataChecker.moc"
