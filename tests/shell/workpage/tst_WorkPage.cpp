/*
 * Checks how a main window's edit commands (cut, copy, paste, delete, select all) are split
 * between the focused text box and the work page, and also how page classes are looked up, the
 * caption strip and the null page. TFakePage answers with whatever a test puts in States and
 * records in Calls each command that reaches it, so a test can tell commands the page got from
 * those a text box took. init builds a new main form for every test, holding a client panel with
 * the page, a line edit, a text edit and a button, registers it as the main form and waits until
 * it is active. cleanup undoes this, and the null page is freed once after the last test. Each
 * test moves the focus and then checks GetPageEditCommandStates, the Page* commands, the text
 * boxes, the clipboard and Calls.
 */
#include "foundation/ui/KqPanel.h"
#include "KqTest.h"
#include "shell/workpage/WorkPageBaseFrm.h"
#include "foundation/ui/kqUIUtils.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

// Registering the type lets addColumn and QFETCH carry expected states in the data-driven rows.
Q_DECLARE_METATYPE(TEditCommandStates)

// A page with a selection of its own, counting what the commands asked of it.
class TFakePage : public TWorkPageBaseForm
{
    Q_OBJECT
public:
    explicit TFakePage(QWidget *AOwner = nullptr) : TWorkPageBaseForm(AOwner)
    {
    }
    // Copies States field by field, so a test decides exactly what the page reports whenever the
    // routing asks the page.
    void GetEditCommandStates(bool &ACanCut, bool &ACanCopy, bool &ACanPaste, bool &ACanDelete,
                              bool &ACanSelectAll) override
    {
        ACanCut = States.CanCut;
        ACanCopy = States.CanCopy;
        ACanPaste = States.CanPaste;
        ACanDelete = States.CanDelete;
        ACanSelectAll = States.CanSelectAll;
    }
    // Each override only records its name, so Calls shows which commands got through, in order,
    // without changing anything.
    void CutToClipboard() override
    {
        Calls << QStringLiteral("Cut");
    }
    void CopyToClipboard() override
    {
        Calls << QStringLiteral("Copy");
    }
    void PasteFromClipboard() override
    {
        Calls << QStringLiteral("Paste");
    }
    void DeleteSelection() override
    {
        Calls << QStringLiteral("Delete");
    }
    void SelectAll() override
    {
        Calls << QStringLiteral("SelectAll");
    }

    // Left at its defaults until a test sets it; WithoutATextBoxThePageDecides expects that
    // default page to report a default TEditCommandStates.
    TEditCommandStates States;
    // Starts empty for each test, because init makes a new page every time.
    QStringList Calls;
};

// The edit commands of a main window routed to the focused text box or to the page, offscreen.
class TestWorkPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> FMain;
    // These point into FMain's widget tree and are owned by it, so they are valid only between
    // init and cleanup.
    TFakePage *FPage = nullptr;
    QLineEdit *FEdit = nullptr;
    QTextEdit *FMemo = nullptr;
    QPushButton *FButton = nullptr;

    // processEvents lets the focus change be delivered before QApplication::focusWidget is
    // compared.
    void Focus(QWidget *AWidget)
    {
        AWidget->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), AWidget);
    }

    // Arguments go in the fixed order cut, copy, paste, delete, select all; for example,
    // States(false, true, false, true, false) enables only copy and delete.
    static TEditCommandStates States(bool ACut, bool ACopy, bool APaste, bool ADelete, bool ASelectAll)
    {
        TEditCommandStates states;
        states.CanCut = ACut;
        states.CanCopy = ACopy;
        states.CanPaste = APaste;
        states.CanDelete = ADelete;
        states.CanSelectAll = ASelectAll;
        return states;
    }

private slots:
    // Runs before each test function, so each test starts with a fresh page, empty Calls and empty
    // text boxes.
    void init()
    {
        FMain = std::make_unique<QWidget>();
        FMain->setObjectName(QStringLiteral("MainForm"));
        FMain->resize(500, 300);
        auto *layout = new QVBoxLayout(FMain.get());
        auto *client = new QWidget(FMain.get());
        client->setObjectName(QStringLiteral("pnlClient"));
        layout->addWidget(client);
        auto *clientLayout = new QVBoxLayout(client);
        clientLayout->setContentsMargins(0, 0, 0, 0);

        // The page is made through its class object with the client panel as owner; the
        // static_cast assumes Of<TFakePage> creates a TFakePage.
        FPage = static_cast<TFakePage *>(TWorkPageClass::Of<TFakePage>()->Create(client));
        clientLayout->addWidget(FPage);
        FEdit = new QLineEdit(FPage);
        FMemo = new QTextEdit(FPage);
        FButton = new QPushButton(QStringLiteral("按钮"), FPage);
        FPage->PageLayout()->addWidget(FEdit);
        FPage->PageLayout()->addWidget(FMemo);
        FPage->PageLayout()->addWidget(FButton);

        // FMain is registered as the main form before it is shown, and cleanup unregisters it
        // before destroying it, so no destroyed widget stays registered.
        TUIUtils::SetMainForm(FMain.get());
        FMain->show();
        FMain->activateWindow();
        // Waiting for activation matters because the command states depend on which window is
        // active (see AnotherActiveWindowDisablesEverything).
        QVERIFY(QTest::qWaitForWindowActive(FMain.get()));
        // Clears the clipboard so no text left by an earlier test enables paste; the row "empty
        // box, empty clipboard" relies on this.
        QGuiApplication::clipboard()->clear();
    }
    void cleanup()
    {
        TUIUtils::SetMainForm(nullptr);
        FMain.reset();
    }
    void cleanupTestCase()
    {
        // Frees the shared null page once, after every test has run.
        TWorkPageBaseForm::FreeNullPage();
    }

    // Of must return the same object on each call, and inheritance must hold in one direction
    // only.
    void PagesAreMadeFromTheirClass()
    {
        const TWorkPageClass *pageClass = TWorkPageClass::Of<TFakePage>();
        QCOMPARE(pageClass, TWorkPageClass::Of<TFakePage>());
        QCOMPARE(pageClass->ClassName(), QStringLiteral("TFakePage"));
        QVERIFY(pageClass->InheritsFrom(TWorkPageClass::Of<TWorkPageBaseForm>()));
        QVERIFY(!TWorkPageClass::Of<TWorkPageBaseForm>()->InheritsFrom(pageClass));
        // A page lives inside its owner, not as a window of its own.
        QVERIFY(!FPage->isWindow());
        QCOMPARE(FPage->window(), FMain.get());
    }

    // The caption is kept as given but shown after a leading blank: "联系人" is shown as " 联系人", and
    // the text width is measured on the shown text, blank included. A longer caption must measure
    // wider.
    void CaptionStripShowsTheCaptionAfterABlank()
    {
        QCOMPARE(FPage->pnlCaption->objectName(), QStringLiteral("pnlCaption"));
        QCOMPARE(FPage->pnlCaption->height(), 22);
        QVERIFY(FPage->pnlCaption->font().bold());
        QCOMPARE(FPage->pnlCaption->font().pixelSize(), 14);
        FPage->SetPageCaption(QStringLiteral("联系人"));
        QCOMPARE(FPage->GetPageCaption(), QStringLiteral("联系人"));
        QCOMPARE(FPage->pnlCaption->GetCaption(), QStringLiteral(" 联系人"));
        const int width = FPage->GetCaptionTextWidth();
        QCOMPARE(width, QFontMetrics(FPage->pnlCaption->font()).horizontalAdvance(QStringLiteral(" 联系人")));
        FPage->SetPageCaption(QStringLiteral("联系人 - 所有联系人"));
        QVERIFY(FPage->GetCaptionTextWidth() > width);
        const QImage image = FPage->grab().toImage();
        QVERIFY(!image.isNull());
        // When KQ_SCREENSHOTS names a folder, the rendered page is saved there to be looked at by
        // eye.
        const QString folder = qEnvironmentVariable("KQ_SCREENSHOTS");
        if (!folder.isEmpty())
            QVERIFY(image.save(folder + QStringLiteral("/workpage.png")));
    }

    // GetNullPage must return the same instance each time. CanLeavePage must agree and clear the
    // message, and after FreeNullPage a new null page must still be available.
    void NullPageStandsInWithNothingToDo()
    {
        TWorkPageBaseForm *page = TWorkPageBaseForm::GetNullPage();
        QVERIFY(qobject_cast<TNullWorkPageForm *>(page));
        QCOMPARE(TWorkPageBaseForm::GetNullPage(), page);
        QString message = QStringLiteral("x");
        QVERIFY(page->CanLeavePage(message));
        QVERIFY(message.isEmpty());
        QVERIFY(!page->SupportsInfoActions() && !page->SupportsContactActions() && !page->SupportsCalendarActions());

        // Without a page the null page answers: nothing to do outside a text box.
        Focus(FButton);
        // With no page and a button focused, every command is reported disabled, and
        // PageSelectAll(nullptr) must return without doing anything.
        QCOMPARE(GetPageEditCommandStates(nullptr), TEditCommandStates());
        PageSelectAll(nullptr);
        TWorkPageBaseForm::FreeNullPage();
        QVERIFY(TWorkPageBaseForm::GetNullPage() != nullptr);
    }

    // The rows' rule: select all is always on in a text box. Paste needs a writable box and text
    // on the clipboard. Copy needs a selection. Cut and delete need a selection in a writable box.
    void StatesFollowTheFocusedTextBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<TEditCommandStates>("expected");
        QTest::newRow("empty box, text on clipboard")
            << QString() << false << false << QStringLiteral("剪贴板") << States(false, false, true, false, true);
        QTest::newRow("empty box, empty clipboard")
            << QString() << false << false << QString() << States(false, false, false, false, true);
        QTest::newRow("text selected") << QStringLiteral("张三") << true << false << QStringLiteral("剪贴板")
                                       << States(true, true, true, true, true);
        QTest::newRow("text not selected")
            << QStringLiteral("张三") << false << false << QString() << States(false, false, false, false, true);
        QTest::newRow("read-only, text selected") << QStringLiteral("张三") << true << true << QStringLiteral("剪贴板")
                                                  << States(false, true, false, false, true);
        QTest::newRow("read-only, nothing selected")
            << QStringLiteral("张三") << false << true << QStringLiteral("剪贴板")
            << States(false, false, false, false, true);
    }
    void StatesFollowTheFocusedTextBox()
    {
        QFETCH(QString, text);
        QFETCH(bool, selectAll);
        QFETCH(bool, readOnly);
        QFETCH(QString, clipboard);
        QFETCH(TEditCommandStates, expected);
        // The page's own answer must not leak in while a text box has the focus.
        FPage->States = States(true, true, true, true, true);
        // The clipboard is only set when the row gives text; otherwise it stays as init cleared
        // it.
        if (!clipboard.isEmpty())
            QGuiApplication::clipboard()->setText(clipboard);
        FEdit->setText(text);
        FEdit->setReadOnly(readOnly);
        Focus(FEdit);
        if (selectAll)
            FEdit->selectAll();
        else
            FEdit->deselect();
        QCOMPARE(GetPageEditCommandStates(FPage), expected);
    }

    // With a button focused, the page's answer is passed through unchanged, starting from a page
    // whose States is all false.
    void WithoutATextBoxThePageDecides()
    {
        Focus(FButton);
        QCOMPARE(GetPageEditCommandStates(FPage), TEditCommandStates());
        FPage->States = States(false, true, false, true, false);
        QCOMPARE(GetPageEditCommandStates(FPage), FPage->States);

        // Only copy and delete are enabled, so Calls must end up as exactly Copy, then Delete; the
        // three disabled commands are dropped before reaching the page.
        PageCopy(FPage);
        PageDeleteSelection(FPage);
        // Disabled commands never reach the page.
        PageCut(FPage);
        PagePaste(FPage);
        PageSelectAll(FPage);
        QCOMPARE(FPage->Calls, (QStringList{QStringLiteral("Copy"), QStringLiteral("Delete")}));
    }

    // FEdit and the page would allow everything, but once another top-level window is active,
    // every state must be false and a cut must change neither that window's box nor the page.
    void AnotherActiveWindowDisablesEverything()
    {
        FPage->States = States(true, true, true, true, true);
        QGuiApplication::clipboard()->setText(QStringLiteral("剪贴板"));
        FEdit->setText(QStringLiteral("张三"));
        Focus(FEdit);
        FEdit->selectAll();
        // The other window lives on the stack and closes when this test returns, before cleanup
        // runs.
        QWidget editWindow;
        auto *other = new QLineEdit(QStringLiteral("李四"), &editWindow);
        editWindow.show();
        editWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editWindow));
        other->setFocus();
        other->selectAll();
        QCOMPARE(GetPageEditCommandStates(FPage), TEditCommandStates());
        PageCut(FPage);
        QCOMPARE(other->text(), QStringLiteral("李四"));
        QVERIFY(FPage->Calls.isEmpty());
    }

    // Select "张三" in "张三丰" and cut: "丰" is left and the clipboard holds "张三". Select all and
    // paste: the text becomes "张三". Select all, copy and delete: the box is emptied and the
    // clipboard still holds "张三". The page is never called, because the focused box takes every
    // command.
    void CommandsGoToTheFocusedTextBox()
    {
        FPage->States = States(true, true, true, true, true);
        FEdit->setText(QStringLiteral("张三丰"));
        Focus(FEdit);
        FEdit->setSelection(0, 2);
        PageCut(FPage);
        QCOMPARE(FEdit->text(), QStringLiteral("丰"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("张三"));
        PageSelectAll(FPage);
        QCOMPARE(FEdit->selectedText(), QStringLiteral("丰"));
        PagePaste(FPage);
        QCOMPARE(FEdit->text(), QStringLiteral("张三"));
        PageSelectAll(FPage);
        PageCopy(FPage);
        PageDeleteSelection(FPage);
        QCOMPARE(FEdit->text(), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("张三"));
        QVERIFY(FPage->Calls.isEmpty());

        // A multi-line box: delete removes the selection only.
        FMemo->setPlainText(QStringLiteral("第一行\n第二行"));
        Focus(FMemo);
        QTextCursor cursor = FMemo->textCursor();
        cursor.setPosition(0);
        // Position 4 covers the three characters of "第一行" plus the newline, so deleting must leave
        // just "第二行".
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        FMemo->setTextCursor(cursor);
        PageDeleteSelection(FPage);
        QCOMPARE(FMemo->toPlainText(), QStringLiteral("第二行"));

        // A read-only box copies but is never changed.
        FEdit->setText(QStringLiteral("只读"));
        // In a read-only box, cut, paste and delete must leave the text as it is, copy must still
        // fill the clipboard, and the page must not be called.
        FEdit->setReadOnly(true);
        Focus(FEdit);
        FEdit->selectAll();
        PageCut(FPage);
        PagePaste(FPage);
        PageDeleteSelection(FPage);
        QCOMPARE(FEdit->text(), QStringLiteral("只读"));
        PageCopy(FPage);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("只读"));
        QVERIFY(FPage->Calls.isEmpty());
    }
};

// The macro prepares the environment before the application object is built, then runs the test
// object.
KQ_TEST_MAIN(TestWorkPage)
#include "tst_WorkPage.moc"
