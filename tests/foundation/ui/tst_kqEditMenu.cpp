/*
 * Tests the shared edit popup menu, the modal form monitor and the hint window. init creates the
 * single menu and cleanup deletes it, so each test function starts with a new instance. Tests
 * reach the menu through a simulated context-menu event or by calling TryShowMenu directly. They
 * then check Target, the enabled state of each action and what triggering an action does. The
 * monitor and the hint window are singletons, so their tests put the shared state back before they
 * end.
 */
#include "KqTest.h"

#include "foundation/ui/HookEditMenu.h"
#include "foundation/app/kqApplicationEvents.h"
#include "foundation/ui/kqDialogs.h"
#include "foundation/ui/kqHintWindow.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>

class TestKqEditMenu : public QObject
{
    Q_OBJECT

    static bool SendContextMenu(QWidget *AWidget)
    {
        // Sends the event at local point (2,2) together with its global position. Returns true
        // only if the event was delivered and accepted.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), AWidget->mapToGlobal(QPoint(2, 2)));
        return QApplication::sendEvent(AWidget, &event) && event.isAccepted();
    }

private slots:
    void init()
    {
        // Each test function gets a freshly created shared menu.
        THookEditPopupMenu::Create();
    }
    void cleanup()
    {
        // Deleting the instance lets the next init build a new one.
        delete THookEditPopupMenu::Instance();
    }

    void CreatingAgainGivesTheSameMenu()
    {
        // A second Create returns the existing menu instead of building another.
        QCOMPARE(THookEditPopupMenu::Create(), THookEditPopupMenu::Instance());
        THookEditPopupMenu *menu = THookEditPopupMenu::Instance();
        QStringList captions;
        // Separators are skipped. Each caption is joined to its shortcut text with "|", in menu
        // order.
        for (QAction *action : menu->pmEdit->actions())
            if (!action->isSeparator())
                captions << action->text() + "|" + action->shortcut().toString();
        QCOMPARE(captions, (QStringList{"撤销(&U)|Ctrl+Z", "剪切(&T)|Ctrl+X", "复制(&C)|Ctrl+C", "粘贴(&P)|Ctrl+V",
                                        "删除(&D)|Del", "全选(&A)|Ctrl+A"}));
    }

    void RightClickShowsTheSharedMenu()
    {
        QWidget form;
        auto *plain = new QLineEdit("abc", &form);
        auto *own = new QLineEdit("def", &form);
        // With a custom policy the widget emits its own signal, and the test expects the shared
        // menu to stay hidden.
        own->setContextMenuPolicy(Qt::CustomContextMenu);
        auto *cell = new QLineEdit(&form);
        // The test expects TryShowMenu to refuse a line edit with this object name.
        cell->setObjectName("TRVTableInplaceEdit");
        auto *memo = new QPlainTextEdit("text", &form);
        auto *spin = new QSpinBox(&form);
        form.show();
        THookEditPopupMenu *menu = THookEditPopupMenu::Instance();

        QVERIFY(SendContextMenu(plain));
        QCOMPARE(menu->Target(), plain);
        // Polls because the popup need not be visible the moment sendEvent returns.
        QTRY_VERIFY(menu->pmEdit->isVisible());
        menu->pmEdit->hide();

        QSignalSpy ownMenu(own, &QWidget::customContextMenuRequested);
        SendContextMenu(own);
        QCOMPARE(ownMenu.count(), 1);
        QVERIFY(!menu->pmEdit->isVisible());

        QVERIFY(!menu->TryShowMenu(cell, QPoint()));
        // A plain text edit's viewport is accepted, and the target becomes the edit itself.
        QVERIFY(menu->TryShowMenu(memo->viewport(), QPoint()));
        QCOMPARE(menu->Target(), memo);
        menu->pmEdit->hide();
        // The spin box's inner line edit is accepted as a target.
        QVERIFY(menu->TryShowMenu(spin->findChild<QLineEdit *>(), QPoint()));
        menu->pmEdit->hide();

        // Once the menu is disabled it refuses even a plain line edit.
        menu->SetEnabled(false);
        QVERIFY(!menu->TryShowMenu(plain, QPoint()));
        QVERIFY(!THookEditPopupMenu::IsEditLike(&form));
    }

    // A password field is expected to disable copy, cut, delete and paste. A read-only field
    // allows copy but not cut.
    void EnabledStates()
    {
        QWidget form;
        auto *password = new QLineEdit("secret", &form);
        password->setEchoMode(QLineEdit::Password);
        password->selectAll();
        auto *readOnly = new QLineEdit("shown", &form);
        readOnly->setReadOnly(true);
        readOnly->selectAll();
        THookEditPopupMenu *menu = THookEditPopupMenu::Instance();
        // Clearing the clipboard keeps paste's state from depending on earlier tests.
        QApplication::clipboard()->clear();

        QVERIFY(menu->TryShowMenu(password, QPoint()));
        QVERIFY(!menu->acEditCopy->isEnabled());
        QVERIFY(!menu->acEditCut->isEnabled());
        QVERIFY(!menu->acEditDel->isEnabled());
        QVERIFY(!menu->acEditPaste->isEnabled());
        menu->pmEdit->hide();

        QVERIFY(menu->TryShowMenu(readOnly, QPoint()));
        QVERIFY(menu->acEditCopy->isEnabled());
        QVERIFY(!menu->acEditCut->isEnabled());
        menu->pmEdit->hide();
    }

    // UpdateActions is called after each change because the test reads enabled states only after
    // it. The cut empties the edit, so pasting twice gives the text doubled.
    void CommandsActOnTheTarget()
    {
        QWidget form;
        auto *edit = new QLineEdit("个人信息", &form);
        THookEditPopupMenu *menu = THookEditPopupMenu::Instance();
        QVERIFY(menu->TryShowMenu(edit, QPoint()));
        menu->acSelectAll->trigger();
        QCOMPARE(edit->selectedText(), QStringLiteral("个人信息"));
        menu->UpdateActions();
        QVERIFY(menu->acEditCut->isEnabled());
        menu->acEditCut->trigger();
        QCOMPARE(edit->text(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("个人信息"));
        menu->UpdateActions();
        QVERIFY(menu->acEditPaste->isEnabled());
        QVERIFY(menu->acUnDo->isEnabled());
        menu->acEditPaste->trigger();
        menu->acEditPaste->trigger();
        QCOMPARE(edit->text(), QStringLiteral("个人信息个人信息"));
        menu->pmEdit->hide();
    }

    // The monitor is a process-wide instance and starts with no modal window to bring forward.
    void MonitorBringsBackTheModalWindow()
    {
        TModalFormMonitor *monitor = TModalFormMonitor::GetInstance();
        QCOMPARE(monitor->BringModalWindowToFront(), nullptr);

        QWidget main;
        QDialog modal(&main);
        monitor->SetModalForm(&modal);
        QCOMPARE(monitor->BringModalWindowToFront(), nullptr); // no modal loop runs
        // Only once a modal loop is running is the registered form returned.
        monitor->BeginModalLoop();
        QCOMPARE(monitor->BringModalWindowToFront(), &modal);

        QDialog fileDialog(&modal);
        // A dialog opened over the modal form takes precedence over it.
        monitor->SetModalDialog(&fileDialog);
        QCOMPARE(monitor->BringModalWindowToFront(), &fileDialog);

        // A common dialog is no widget: its owner window comes back (the system dialog, when one
        // is up, comes above it).
        auto *browse = new QLineEdit(&modal);
        TkqOpenDialog openDialog(browse);
        monitor->SetModalDialog(&openDialog);
        QCOMPARE(monitor->GetModalDialogOwner(), &modal);
        QCOMPARE(monitor->BringModalWindowToFront(), &modal);

        // A message-box owner also resolves to the modal form.
        monitor->SetMessageBoxOwner(&modal);
        QCOMPARE(monitor->BringModalWindowToFront(), &modal);
        // State is undone in reverse order and the form is cleared last, so later tests see an
        // empty monitor.
        monitor->SetMessageBoxOwner(nullptr);
        monitor->SetModalDialog(nullptr);
        monitor->EndModalLoop();
        QCOMPARE(monitor->GetModalDepth(), 0);
        QCOMPARE(monitor->BringModalWindowToFront(), nullptr);
        monitor->SetModalForm(nullptr);
    }

    // Install creates a top-level hint. Its rectangle is the text size plus 6 in width and 8 in
    // height, so 100x16 text gives a 106x24 rectangle. A point near the screen's bottom-right must
    // still give a rectangle inside the available area.
    void HintWindowHasNoOwnerAndFitsItsText()
    {
        TkqHintWindow::Install();
        TkqHintWindow *hint = TkqHintWindow::Instance();
        QVERIFY(hint != nullptr);
        QCOMPARE(hint->parentWidget(), nullptr);
        const QString text = QStringLiteral("单击此处新建联系人");
        const QRect rect = hint->CalcHintRect(text, QPoint(10, 10));
        const QSize textSize = hint->fontMetrics().size(0, text);
        QCOMPARE(rect.width(), textSize.width() + 6);
        QCOMPARE(rect.height(), textSize.height() + 8);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect atEdge = hint->CalcHintRect(text, screen.bottomRight() - QPoint(2, 2));
        QVERIFY(screen.contains(atEdge));

        QWidget form;
        auto *edit = new QLineEdit(&form);
        edit->setToolTip(text);
        form.show();
        // A tooltip event on an edit with a tooltip is expected to show the hint with that text,
        // without activating it.
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(edit, &event);
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), text);
        QVERIFY(hint->testAttribute(Qt::WA_ShowWithoutActivating));
        // Saves a picture of the hint under the test screenshot path.
        QVERIFY(hint->grab().save(KqTest::ShotPath(QStringLiteral("kqHintWindow.png"))));
        // Uninstall is expected to remove the instance.
        TkqHintWindow::Uninstall();
        QVERIFY(TkqHintWindow::Instance() == nullptr);
    }
};

KQ_TEST_MAIN(TestKqEditMenu)
#include "tst_kqEditMenu.moc"
