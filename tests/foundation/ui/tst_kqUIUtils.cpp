/*
 * Tests the shared message box, cursor, focus, shell, autostart, help and internet helpers, mostly
 * without showing real dialogs or launching programs. In most message box tests, a scripted dialog
 * service is installed inside the test; it records each message box request and returns either a
 * scripted answer or the default button. A shell opener set once in initTestCase appends every URL
 * that would be opened to FOpened, which init clears before each test. Global state such as the
 * main form and the owner hook is set inside a test and reset before that test's checks.
 * realMessageBox shows genuine boxes and closes them with key presses from zero-delay timers.
 */
#include "platform/system/DialogService.h"
#include "KqTest.h"
#include "platform/system/ShellOpen.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/core/kqVersionInfo.h"
#include "foundation/app/kqCheckForSoftUpdates.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// FOpened collects, in order, the URLs handed to the replacement shell opener, so tests can check
// what would have been opened.
class TestKqUIUtils : public QObject
{
    Q_OBJECT

    QList<QUrl> FOpened;

private slots:
    void initTestCase()
    {
        // Qt's own Chinese translations supply the button texts that realMessageBox compares.
        QVERIFY(LoadQtChineseTranslations(QCoreApplication::instance()));
        // No browser or program is launched during the run: every URL is appended to FOpened and
        // reported as opened.
        TShellOpen::SetOpener([this](const QUrl &AUrl) {
            FOpened << AUrl;
            return true;
        });
    }

    void init()
    {
        FOpened.clear();
    }

    void messageBoxRequests_data()
    {
        QTest::addColumn<int>("kind"); // 0 info, 1 warning, 2 yes/no, 3 yes/no/cancel
        QTest::addColumn<int>("defaultButton");
        // options is a mask tested against mboTopMost and mboTaskModal after the call;
        // defaultButton 0 keeps Yes as the default, while 2 and 3 choose No and Cancel, as
        // expectedDefault shows.
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("expectedDefault");
        QTest::addColumn<int>("icon");
        QTest::newRow("info") << 0 << 0 << 0 << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                              << int(QMessageBox::Information);
        QTest::newRow("warning") << 1 << 0 << 0 << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                                 << int(QMessageBox::Warning);
        QTest::newRow("yes/no default 0") << 2 << 0 << 0 << int(QMessageBox::Yes | QMessageBox::No)
                                          << int(QMessageBox::Yes) << int(QMessageBox::Question);
        QTest::newRow("yes/no default 2") << 2 << 2 << 0 << int(QMessageBox::Yes | QMessageBox::No)
                                          << int(QMessageBox::No) << int(QMessageBox::Question);
        QTest::newRow("three default 3, task-modal top-most")
            << 3 << 3 << 3 << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) << int(QMessageBox::Cancel)
            << int(QMessageBox::Question);
    }

    void messageBoxRequests()
    {
        QFETCH(int, kind);
        QFETCH(int, defaultButton);
        QFETCH(int, options);
        QFETCH(int, buttons);
        QFETCH(int, expectedDefault);
        QFETCH(int, icon);
        QWidget mainForm;
        TUIUtils::SetMainForm(&mainForm);
        QWidget *owned = nullptr;
        // The hook reports the owner each box is given, and null owners are ignored, so a
        // task-modal box leaves owned at nullptr.
        TMsgBoxUtils::SetMessageBoxOwnerHook([&owned](QWidget *AOwner) {
            if (AOwner)
                owned = AOwner;
        });
        // With no answer scripted, the installed service returns each box's default button; that
        // is why ConfirmYesNo yields true only when Yes is the default, and ConfirmYesNoCancel
        // yields 3 when Cancel is the default.
        TScriptedDialogService dialogs;
        dialogs.Install();
        switch (kind)
        {
        case 0:
            TMsgBoxUtils::ShowInfo(QStringLiteral("信息"), nullptr, options);
            break;
        case 1:
            TMsgBoxUtils::ShowWarning(QStringLiteral("信息"), nullptr, options);
            break;
        case 2:
            QCOMPARE(TMsgBoxUtils::ConfirmYesNo(QStringLiteral("信息"), defaultButton, nullptr, options),
                     expectedDefault == QMessageBox::Yes);
            break;
        default:
            QCOMPARE(TMsgBoxUtils::ConfirmYesNoCancel(QStringLiteral("信息"), defaultButton, nullptr, options), 3);
        }
        // The hook and the main form are reset before the checks below, so a failing check cannot
        // leave them pointing at mainForm after it is destroyed.
        TMsgBoxUtils::SetMessageBoxOwnerHook({});
        TUIUtils::SetMainForm(nullptr);
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
        const TMessageBoxRequest request = dialogs.MessageBoxes.constFirst();
        QCOMPARE(request.Caption, QStringLiteral("个人信息管家"));
        // The caption is the product name from the version info queried with an empty argument,
        // not a per-call title.
        QCOMPARE(request.Caption, TkqVersionInfo::GetProductName(QString()));
        QCOMPARE(int(request.Buttons), buttons);
        QCOMPARE(int(request.DefaultButton), expectedDefault);
        QCOMPARE(int(request.Icon), icon);
        QCOMPARE(request.TopMost, bool(options & mboTopMost));
        // Without an owner given, the main form owns the box, except a task-modal box has none.
        QCOMPARE(request.Owner, (options & mboTaskModal) ? nullptr : &mainForm);
        QVERIFY(!(options & mboTaskModal) || owned == nullptr);
        QVERIFY((options & mboTaskModal) || owned == &mainForm);
    }

    void messageBoxAnswers()
    {
        TScriptedDialogService dialogs;
        dialogs.Install();
        // AnswerMessageBox sets the button the next box returns; ConfirmYesNoCancel maps Yes, No
        // and Cancel to 1, 2 and 3.
        dialogs.AnswerMessageBox(QMessageBox::No);
        QVERIFY(!TMsgBoxUtils::ConfirmYesNo(QStringLiteral("?")));
        for (const auto &[answer, result] :
             {std::pair{QMessageBox::Yes, 1}, std::pair{QMessageBox::No, 2}, std::pair{QMessageBox::Cancel, 3}})
        {
            dialogs.AnswerMessageBox(answer);
            QCOMPARE(TMsgBoxUtils::ConfirmYesNoCancel(QStringLiteral("?")), result);
        }
        // Ok is not one of the yes/no/cancel buttons, and a default index of 4 is outside the
        // choices; both raise EAssertionFailed.
        dialogs.AnswerMessageBox(QMessageBox::Ok);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TMsgBoxUtils::ConfirmYesNoCancel(QStringLiteral("?")));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TMsgBoxUtils::ConfirmYesNo(QStringLiteral("?"), 4));
        QWidget owner;
        auto *child = new QLineEdit(&owner);
        dialogs.MessageBoxes.clear();
        // When a child widget is given as owner, the box is owned by the child's window rather
        // than the child itself.
        TMsgBoxUtils::ShowInfo(QStringLiteral("x"), child);
        QCOMPARE(dialogs.MessageBoxes.at(0).Owner, &owner);
    }

    void realMessageBox()
    {
        // The box as the user sees it: product caption, Chinese buttons, the default preselected.
        QString title;
        QStringList texts;
        QString defaultText;
        // ConfirmYesNoCancel blocks until the box closes, so this timer fires inside the box's
        // modal loop; the lambda reads the active modal box, saves a picture and presses Return to
        // accept the preselected default.
        QTimer::singleShot(0, this, [&]() {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            for (QAbstractButton *button : box->buttons())
                texts << button->text();
            defaultText = box->defaultButton()->text();
            QVERIFY(box->grab().save(QDir::tempPath() + QStringLiteral("/kq-gui1-confirm.png")));
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Default index 2 preselects No, so Return makes the call return 2.
        QCOMPARE(TMsgBoxUtils::ConfirmYesNoCancel(QStringLiteral("是否保存对“张三”的修改？"), 2), 2);
        QCOMPARE(title, QStringLiteral("个人信息管家"));
        // Button order depends on the platform style, so the texts are sorted before they are
        // compared.
        texts.sort();
        QCOMPARE(texts, (QStringList{"取消", "否(&N)", "是(&Y)"}));
        QCOMPARE(defaultText, QStringLiteral("否(&N)"));

        QTimer::singleShot(0, this, [&]() {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            texts = {box->buttons().constFirst()->text()};
            QVERIFY(box->grab().save(QDir::tempPath() + QStringLiteral("/kq-gui1-info.png")));
            // Escape closes the single-button information box.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        TMsgBoxUtils::ShowInfo(QStringLiteral("导出成功！共导出了 3 条记录。"));
        QCOMPARE(texts, QStringList{QStringLiteral("确定")});
    }

    void waitCursorNests()
    {
        QWidget mainForm;
        mainForm.setCursor(Qt::IBeamCursor);
        TUIUtils::SetMainForm(&mainForm);
        // Wait-cursor requests nest and also change the main form's cursor: the inner true and
        // false pair leaves the cursor waiting, and only the outermost false removes the override
        // and restores the form's IBeam cursor.
        TUIUtils::ShowWaitCursor(true);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QCOMPARE(mainForm.cursor().shape(), Qt::WaitCursor);
        TUIUtils::ShowWaitCursor(true);
        TUIUtils::ShowWaitCursor(false);
        QCOMPARE(mainForm.cursor().shape(), Qt::WaitCursor);
        TUIUtils::ShowWaitCursor(false);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(mainForm.cursor().shape(), Qt::IBeamCursor);

        // The cursor comes back also when the method raises.
        QVERIFY_THROWS_EXCEPTION(Exception, TUIUtils::RunWithWaitCursor(false, []() {
                                     QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
                                     throw Exception(QStringLiteral("x"));
                                 }));
        QVERIFY(!QApplication::overrideCursor());
        QObject *seen = nullptr;
        // RunNotifyWithWaitCursor passes the given object on as the sender and restores the form's
        // cursor after the call.
        TUIUtils::RunNotifyWithWaitCursor(&mainForm, false, [&seen](QObject *ASender) { seen = ASender; });
        QCOMPARE(seen, &mainForm);
        QCOMPARE(mainForm.cursor().shape(), Qt::IBeamCursor);
        TUIUtils::SetMainForm(nullptr);
        // Without a main form only the screen cursor changes.
        TUIUtils::ShowWaitCursor(true);
        TUIUtils::ShowWaitCursor(false);
        QVERIFY(!QApplication::overrideCursor());
    }

    void suspendEventHandler()
    {
        QLineEdit edit;
        QSignalSpy spy(&edit, &QLineEdit::textChanged);
        // Suspensions are kept per signal name: releasing editingFinished leaves textChanged
        // blocked, so setting "b" emits nothing.
        TUIUtils::SuspendEventHandler(&edit, QStringLiteral("textChanged"), true);
        TUIUtils::SuspendEventHandler(&edit, QStringLiteral("editingFinished"), true);
        edit.setText(QStringLiteral("a"));
        TUIUtils::SuspendEventHandler(&edit, QStringLiteral("editingFinished"), false);
        edit.setText(QStringLiteral("b"));
        QCOMPARE(spy.count(), 0); // the outer suspension still holds
        TUIUtils::SuspendEventHandler(&edit, QStringLiteral("textChanged"), false);
        edit.setText(QStringLiteral("c"));
        QCOMPARE(spy.count(), 1);
        // Naming a signal the object lacks, or releasing a signal that is not suspended, raises
        // EAssertionFailed.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TUIUtils::SuspendEventHandler(&edit, QStringLiteral("noSuchSignal"), true));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TUIUtils::SuspendEventHandler(&edit, QStringLiteral("textChanged"), false));
    }

    void focusAndForms()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *tabs = new QTabWidget;
        auto *first = new QLineEdit;
        auto *page2 = new QWidget;
        auto *second = new QPlainTextEdit(QStringLiteral("第二页的文字"));
        (new QVBoxLayout(page2))->addWidget(second);
        tabs->addTab(first, QStringLiteral("常规"));
        tabs->addTab(page2, QStringLiteral("备注"));
        layout->addWidget(tabs);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // FocusAndSelectAll switches the tab widget to the page that holds the editor, focuses the
        // editor and selects all of its text; focus arrives through events, hence QTRY_COMPARE.
        TUIUtils::FocusAndSelectAll(second);
        QCOMPARE(tabs->currentWidget(), page2);
        QTRY_COMPARE(QApplication::focusWidget(), second);
        QCOMPARE(second->textCursor().selectedText(), QStringLiteral("第二页的文字"));
        // The selection state is 2 while all the text is selected and 1 after the cursor moves to
        // the end, leaving nothing selected.
        QCOMPARE(TUIUtils::GetFocusedEditSelectionState(), 2);
        second->moveCursor(QTextCursor::End);
        QCOMPARE(TUIUtils::GetFocusedEditSelectionState(), 1);
        QVERIFY(!TUIUtils::IsFocusedEditReadOnly());
        // Making the editor read-only also paints its Base colour with the palette's Button
        // colour.
        TUIUtils::SetEditReadOnly(second, true);
        QVERIFY(TUIUtils::IsFocusedEditReadOnly());
        QCOMPARE(second->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));

        // FindForm climbs to the top-level widget, returns a top-level widget as itself and gives
        // nullptr for an object that is not a widget; GetParentForm gives nullptr for a top-level
        // widget.
        QCOMPARE(TUIUtils::FindForm(second), &form);
        QCOMPARE(TUIUtils::FindForm(&form), &form);
        QCOMPARE(TUIUtils::FindForm(this), nullptr);
        QCOMPARE(TUIUtils::GetParentForm(second), &form);
        QCOMPARE(TUIUtils::GetParentForm(&form), nullptr);
        // No main form is set at this point, so a null control gives nullptr.
        QCOMPARE(TUIUtils::ControlOrMainForm(nullptr), nullptr);

        // Disabling with both flags set reaches the children; re-enabling with both flags clear
        // enables only tabs itself.
        TUIUtils::DisableControl(tabs, true, true);
        QVERIFY(!second->isEnabled());
        TUIUtils::DisableControl(tabs, false, false);
        QVERIFY(tabs->isEnabled());
        QVERIFY(!second->isEnabled()); // a child disabled on its own stays so
    }

    void adjustDropDownRows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        // Row counts are clamped to the range 8 to 64: 3 becomes 8, 1000 becomes 64, and values in
        // between pass through.
        QTest::newRow("below 8") << 3 << 8;
        QTest::newRow("8") << 8 << 8;
        QTest::newRow("middle") << 20 << 20;
        QTest::newRow("64") << 64 << 64;
        QTest::newRow("above") << 1000 << 64;
    }

    void adjustDropDownRows()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        QCOMPARE(TUIUtils::AdjustDropDownRows(count), rows);
    }

    void commitGridEditor()
    {
        QTableWidget table(1, 1);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.setItem(0, 0, new QTableWidgetItem);
        table.editItem(table.item(0, 0));
        // editItem opens a line edit inside the viewport; CommitControlEdit writes its text into
        // the item while the editor is still open.
        auto *editor = table.viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("提交"));
        TUIUtils::CommitControlEdit(editor);
        QCOMPARE(table.item(0, 0)->text(), QStringLiteral("提交"));
    }

    void systemMenu()
    {
        QWidget window;
        // Switching item 0xF060 off clears the window's close-button hint, and switching it on
        // restores the hint; a child widget or an unhandled item number returns false.
        QVERIFY(TUIUtils::EnableSystemMenuItem(&window, 0xF060, false));
        QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(TUIUtils::EnableSystemMenuItem(&window, 0xF060, true));
        QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
        QLineEdit child(&window);
        QVERIFY(!TUIUtils::EnableSystemMenuItem(&child, 0xF060, false));
        QVERIFY(!TUIUtils::EnableSystemMenuItem(&window, 0x1234, false));
    }

    void showForm()
    {
        QWidget form;
        form.showMinimized();
        // ShowForm restores a minimised form and leaves it visible.
        TUIUtils::ShowForm(&form);
        QVERIFY(!form.isMinimized());
        QVERIFY(form.isVisible());
    }

    void shellUtils()
    {
        // A bare host gets the http scheme and returns 0; a javascript address returns 1 and a
        // missing file returns 3. Neither of those reaches the opener, as the final isEmpty check
        // shows.
        QCOMPARE(TShellUtils::OpenURL(QStringLiteral("www.example.com")), 0);
        QCOMPARE(FOpened.takeLast(), QUrl(QStringLiteral("http://www.example.com")));
        QCOMPARE(TShellUtils::OpenURL(QStringLiteral("javascript:alert(1)")), 1);
        QCOMPARE(TShellUtils::OpenFile(QStringLiteral("/no/such/file")), 3);
        TShellUtils::SendMail(QStringLiteral("a@example.com"), QStringLiteral("张三"));
        // The mailto address carries the display name in UTF-8 percent-encoding, followed by the
        // address in encoded angle brackets.
        QCOMPARE(FOpened.takeLast().toEncoded(), QByteArray("mailto:%E5%BC%A0%E4%B8%89%20%3Ca@example.com%3E"));
        QVERIFY(FOpened.isEmpty());
    }

    void autoRun()
    {
        const QString program = QStringLiteral("/opt/个人 程序/infokeeper");
        const QString command = QLatin1Char('"') + program + QStringLiteral("\" /startup");
        // SplitCommand strips the quotes around a program path that contains a space and keeps the
        // argument separate.
        QCOMPARE(TRegistryUtils::SplitCommand(command), (QStringList{program, "/startup"}));
        const QString entry = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                              QStringLiteral("/autostart/infokeeper.desktop");
        // The autostart entry lives under the user's config folder and is named after the
        // program's file name.
        QCOMPARE(TRegistryUtils::AutoRunFileName(command), entry);
        QVERIFY(!TRegistryUtils::IsAutoRunEnabled(command));
        TRegistryUtils::SetAutoRun(command, true);
        QVERIFY(TRegistryUtils::IsAutoRunEnabled(command));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Each argument is quoted separately on the Exec line.
        QVERIFY2(text.contains(QStringLiteral("\nExec=\"/opt/个人 程序/infokeeper\" \"/startup\"\n")),
                 qPrintable(text));
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        file.close();
        // Characters the Exec line would read specially are escaped.
        TRegistryUtils::SetAutoRun(QStringLiteral("/opt/a$b%c/infokeeper"), true);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("Exec=\"/opt/a\\\\$b%%c/infokeeper\"")));
        file.close();
        // Disabling autostart deletes the entry file.
        TRegistryUtils::SetAutoRun(command, false);
        QVERIFY(!TRegistryUtils::IsAutoRunEnabled(command));
        QVERIFY(!QFileInfo::exists(entry));
    }

    void help()
    {
        const QString folder = KqTest::TempPath() + QStringLiteral("/help");
        QDir().mkpath(folder);
        for (const QString &name : {QStringLiteral("index.htm"), QStringLiteral("contacts.htm")})
        {
            QFile file(folder + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<html></html>");
        }
        QFile outside(KqTest::TempPath() + QStringLiteral("/secret.htm"));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.close();
        const QString index = folder + QStringLiteral("/index.htm");
        const QUrl indexUrl = QUrl::fromLocalFile(index);

        // Topics resolve relative to the index file's folder. An empty topic gives the index
        // itself, a fragment is kept, a bare fragment attaches to the index, and a missing file or
        // a path leaving the folder falls back to the index URL.
        QCOMPARE(THelpUtils::HelpUrl(index, QString()), indexUrl);
        QCOMPARE(THelpUtils::HelpUrl(index, QStringLiteral("contacts.htm#edit")).fileName(),
                 QStringLiteral("contacts.htm"));
        QCOMPARE(THelpUtils::HelpUrl(index, QStringLiteral("contacts.htm#edit")).fragment(), QStringLiteral("edit"));
        QCOMPARE(THelpUtils::HelpUrl(index, QStringLiteral("#today")).fragment(), QStringLiteral("today"));
        QCOMPARE(THelpUtils::HelpUrl(index, QStringLiteral("missing.htm")), indexUrl);
        QCOMPARE(THelpUtils::HelpUrl(index, QStringLiteral("../secret.htm")), indexUrl);
        // Without an index file, the URL is empty.
        QVERIFY(THelpUtils::HelpUrl(folder + QStringLiteral("/none.htm"), QString()).isEmpty());

        THelpUtils::ShowHelp(index, QStringLiteral("contacts.htm#edit"));
        QCOMPARE(FOpened.size(), 1);
        QCOMPARE(FOpened.constFirst().fragment(), QStringLiteral("edit"));
        // ShowHelp opens nothing when the index is missing, so FOpened still holds one URL.
        THelpUtils::ShowHelp(folder + QStringLiteral("/none.htm"), QStringLiteral("contacts.htm"));
        QCOMPARE(FOpened.size(), 1);
    }

    void internetRefusesPlainAddresses_data()
    {
        QTest::addColumn<QString>("url");
        // Every row, whatever its scheme or cause of failure, must raise EGetURLException with the
        // same message naming the URL.
        QTest::newRow("http") << "http://example.com/ver.txt";
        QTest::newRow("ftp") << "ftp://example.com/ver.txt";
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("garbage") << "not a url";
        // Nothing listens on this port: the request fails without waiting for a network.
        QTest::newRow("unreachable") << "https://127.0.0.1:9/ver.txt";
    }

    void internetRefusesPlainAddresses()
    {
        QFETCH(QString, url);
        try
        {
            TInternetUtils::GetURLText(url, 5000);
            QFAIL("no exception");
        }
        catch (const EGetURLException &E)
        {
            QCOMPARE(E.Message(), QStringLiteral("Cannot open url '%1'").arg(url));
        }
    }

    // ---- tree and list views

    void treeAndListNodesByData()
    {
        QTreeWidget tree;
        auto *root = new QTreeWidgetItem(&tree, {QStringLiteral("根")});
        auto *child = new QTreeWidgetItem(root, {QStringLiteral("子")});
        auto *twin = new QTreeWidgetItem(&tree, {QStringLiteral("同值")});
        auto *noData = new QTreeWidgetItem(&tree, {QStringLiteral("无")});
        TTreeViewUtils::SetNodeData(root, 1);
        TTreeViewUtils::SetNodeData(child, 5);
        TTreeViewUtils::SetNodeData(twin, 5);
        QCOMPARE(TTreeViewUtils::FindNodeByData(&tree, 5), child);   // depth first: the child before the later root
        QCOMPARE(TTreeViewUtils::FindNodeByData(&tree, 0), nullptr); // a node without data matches nothing
        // An item without data reads as 0, while an empty selection reads as MinInt.
        QCOMPARE(TTreeViewUtils::GetNodeData(noData), 0);
        QCOMPARE(TTreeViewUtils::GetSelectedNodeData(&tree), MinInt);
        TTreeViewUtils::SelectNodeByData(&tree, 5);
        QCOMPARE(tree.currentItem(), child);
        QCOMPARE(TTreeViewUtils::GetSelectedNodeData(&tree), 5);
        TTreeViewUtils::SelectNodeByData(&tree, 42); // nothing found: selection unchanged
        QCOMPARE(tree.currentItem(), child);
        tree.setSelectionMode(QAbstractItemView::MultiSelection);
        twin->setSelected(true);
        root->setSelected(true);
        QCOMPARE(TTreeViewUtils::GetSelectedNodeData(&tree), 1); // first in node order

        QListWidget list;
        for (int id : {10, 20, 30})
        {
            auto *item = new QListWidgetItem(QString::number(id), &list);
            item->setData(Qt::UserRole, id);
        }
        // List items are matched on their UserRole data, not on their text.
        QCOMPARE(TListViewUtils::FindItemByData(&list, 20), list.item(1));
        QCOMPARE(TListViewUtils::FindItemByData(&list, 25), nullptr);
    }

    // ---- day names

    void fillDayNames()
    {
        QListWidget list;
        list.addItem(QStringLiteral("旧"));
        // Existing items are cleared first. The second argument is the first day of the week as an
        // ISO number, 7 for Sunday, and each item stores its own ISO number as data.
        TUIUtils::FillDayNames(&list, 7);
        QCOMPARE(list.count(), 7);
        QCOMPARE(list.item(0)->text(), QStringLiteral("星期日"));
        QCOMPARE(list.item(0)->data(Qt::UserRole).toInt(), 7);
        QCOMPARE(list.item(1)->data(Qt::UserRole).toInt(), 1);
        QCOMPARE(list.item(6)->text(), QStringLiteral("星期六"));

        QComboBox combo;
        // Starting the week on Monday puts Sunday last, at index 6, still with data 7.
        TUIUtils::FillDayNames(&combo, 1);
        QCOMPARE(combo.count(), 7);
        QCOMPARE(combo.itemText(6), QStringLiteral("星期日"));
        QCOMPARE(combo.itemData(6).toInt(), 7);
    }

    void gradient()
    {
        QImage image(100, 10, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        // Four bands across 100 pixels are 25 pixels wide each, and each band adds a quarter of
        // the colour difference: x=30 lies in band 1 at (50,25,10), and band 3 ends at
        // (150,75,30).
        TGraphicsUtils::DrawGradient(&painter, QColor(0, 0, 0), true, image.rect(), 4, QColor(200, 100, 40));
        painter.end();
        QCOMPARE(image.pixelColor(0, 5), QColor(0, 0, 0));
        QCOMPARE(image.pixelColor(30, 5), QColor(50, 25, 10));
        QCOMPARE(image.pixelColor(99, 5), QColor(150, 75, 30)); // the last band stops one step short
        for (int x = 0; x < 100; ++x)
            QVERIFY(image.pixelColor(x, 0) != QColor(Qt::magenta)); // no gaps
    }
};

KQ_TEST_MAIN(TestKqUIUtils)
#include "tst_kqUIUtils.moc"
