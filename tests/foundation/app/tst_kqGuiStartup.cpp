/*
 * Tests StartGuiFoundation and StopGuiFoundation, which install and remove the GUI services: the
 * edit menu, completion guard, hint window, modal form monitor, and the dialog-service and
 * data-checker hooks. It also tests TModalFormMonitor, which tracks message-box owners, modal
 * forms, common dialogs and their nesting depth. TWatchingDialogService snapshots the monitor
 * whenever a box or file dialog is requested, so a test can compare the state inside a modal loop
 * with the state after it. init starts the foundation before every test and cleanup stops it.
 * Modal tests queue zero-delay timers before ShowModal or exec, because those calls block until
 * their loop ends.
 */
#include "KqTest.h"

#include "platform/system/DialogService.h"
#include "foundation/ui/HookEditMenu.h"
#include "foundation/ui/kqInlineCompletionGuard.h"
#include "foundation/app/kqApplicationEvents.h"
#include "foundation/ui/kqBaseFrm.h"
#include "foundation/domain/kqDataChecker.h"
#include "foundation/domain/kqDataSchema.h"
#include "foundation/ui/kqDialogs.h"
#include "foundation/app/kqGuiStartup.h"
#include "foundation/ui/kqHintWindow.h"
#include "foundation/ui/kqUIUtils.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <functional>

namespace
{
// What the monitor knew while the dialog service showed a box or a dialog.
struct TMonitorState
{
    // Owner the monitor reports for the message box that is up; null when no box is open.
    QWidget *BoxOwner = nullptr;
    QObject *Dialog = nullptr;
    QWidget *DialogOwner = nullptr;
    QWidget *Form = nullptr;
    // Number of modal loops the monitor counts as open: boxes, forms and common dialogs.
    int Depth = 0;
};

// Copies the monitor's getters into a value, so a state captured inside a modal loop stays
// unchanged after the loop has moved on.
TMonitorState MonitorState()
{
    TModalFormMonitor *monitor = TModalFormMonitor::GetInstance();
    return {monitor->GetMessageBoxOwner(), monitor->GetModalDialog(), monitor->GetModalDialogOwner(),
            monitor->GetModalForm(), monitor->GetModalDepth()};
}

// A scripted service that also notes the monitor's state at each box and file dialog, and can
// run something while a box is up (a box opened from a timer inside another box's loop).
class TWatchingDialogService : public TScriptedDialogService
{
public:
    // State is recorded before the nested action runs, so States holds the outer box and then the
    // inner one. AfterNested is taken once the inner box has returned while the outer call is
    // still running.
    QMessageBox::StandardButton MessageBox(const TMessageBoxRequest &ARequest) override
    {
        States << MonitorState();
        if (WhileBoxIsUp)
        {
            // The action is moved out and the member cleared before it runs, so the nested box's
            // own call finds no action and does not recurse.
            auto run = std::move(WhileBoxIsUp);
            WhileBoxIsUp = nullptr;
            run();
            AfterNested << MonitorState();
        }
        return TScriptedDialogService::MessageBox(ARequest);
    }
    // File dialogs go into the same States list as boxes, so the two can be compared by order.
    QString FileDialog(const TFileDialogRequest &ARequest) override
    {
        States << MonitorState();
        return TScriptedDialogService::FileDialog(ARequest);
    }
    QList<TMonitorState> States;
    QList<TMonitorState> AfterNested;
    std::function<void()> WhileBoxIsUp;
};

// A check rule that always throws the not-null exception with a message, table and column, so
// TkqDataChecker::Check fails.
struct TFailingRule
{
    void Run()
    {
        throw EkqFieldCannotBeNullException(QStringLiteral("姓名不能为空！"), QStringLiteral("T_Contact"),
                                            QStringLiteral("C_Name"));
    }
};

// The active window once AWindow has become it, or whatever is active after a second.
QWidget *WaitForActive(QWidget *AWindow)
{
    // The wait's result is dropped: on a timeout the caller gets whichever window is active and
    // compares it itself.
    static_cast<void>(QTest::qWaitFor([AWindow]() { return QApplication::activeWindow() == AWindow; }, 1000));
    return QApplication::activeWindow();
}

// A top-level window that is shown and active, as the window the user works in.
std::unique_ptr<QWidget> ActiveWindow(const QString &AName)
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(AName);
    window->resize(200, 100);
    window->show();
    // activateWindow only asks the window system; callers wait with qWaitForWindowActive before
    // they rely on it.
    window->activateWindow();
    return window;
}

// A shown top-level window that counts how often Qt blocks it for a modal window.
class TBlockedWindow : public QWidget
{
public:
    TBlockedWindow()
    {
        resize(80, 40);
        show();
    }
    int Blocked = 0;

protected:
    // Counts WindowBlocked events and passes every event on to QWidget, so the window otherwise
    // behaves normally.
    bool event(QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::WindowBlocked)
            ++Blocked;
        return QWidget::event(AEvent);
    }
};
} // namespace

class TestKqGuiStartup : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Every test starts with the services wired. StartupWiresTheServices also stops and
        // restarts them itself.
        StartGuiFoundation(qApp);
    }
    void cleanup()
    {
        StopGuiFoundation();
    }

    void StartupWiresTheServices()
    {
        QVERIFY(THookEditPopupMenu::Instance() != nullptr);
        QVERIFY(TInlineCompletionGuard::IsInstalled());
        QVERIFY(TkqHintWindow::Instance() != nullptr);
        QVERIFY(TModalFormMonitor::IsInstalled());
        // The form registry must be the monitor itself, so forms report their modal loops to it.
        QCOMPARE(TkqBaseForm::ModalRegistry(), TModalFormMonitor::GetInstance());
        QVERIFY(bool(TDialogService::ModalHook()));
        QVERIFY(bool(TkqDataChecker::GetShowMessageHook()));
        // Qt's own buttons read Chinese.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));

        // Starting twice changes nothing: the same menu, one translator.
        THookEditPopupMenu *menu = THookEditPopupMenu::Instance();
        // A second start must reuse the existing menu instead of making a new one.
        StartGuiFoundation(qApp);
        QCOMPARE(THookEditPopupMenu::Instance(), menu);

        StopGuiFoundation();
        QVERIFY(THookEditPopupMenu::Instance() == nullptr);
        QVERIFY(!TInlineCompletionGuard::IsInstalled());
        QVERIFY(TkqHintWindow::Instance() == nullptr);
        QVERIFY(!TModalFormMonitor::IsInstalled());
        QVERIFY(TkqBaseForm::ModalRegistry() == nullptr);
        QVERIFY(!TDialogService::ModalHook());
        QVERIFY(!TkqDataChecker::GetShowMessageHook());
        TScriptedDialogService dialogs;
        dialogs.Install();
        TFailingRule rule;
        // After the stop the check still fails, but no box reaches the scripted service because
        // the show-message hook is gone.
        QVERIFY(!TkqDataChecker::Check(nullptr, TMethod<>(&rule, &TFailingRule::Run)));
        QVERIFY(dialogs.MessageBoxes.isEmpty()); // nothing wired after the stop

        // A fresh start after a stop must wire the services again; cleanup then stops them once
        // more.
        StartGuiFoundation(qApp);
        QVERIFY(THookEditPopupMenu::Instance() != nullptr);
        QVERIFY(TModalFormMonitor::IsInstalled());
    }

    void FailedCheckShowsItsMessageThroughTheDialogService()
    {
        auto window = ActiveWindow(QStringLiteral("editor"));
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        TWatchingDialogService dialogs;
        dialogs.Install();
        TFailingRule rule;
        QVERIFY(!TkqDataChecker::Check(nullptr, TMethod<>(&rule, &TFailingRule::Run)));
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
        const TMessageBoxRequest &box = dialogs.MessageBoxes.constFirst();
        QCOMPARE(box.Text, QStringLiteral("姓名不能为空！"));
        QCOMPARE(box.Caption, QStringLiteral("个人信息管家"));
        QCOMPARE(box.Icon, QMessageBox::Information);
        QCOMPARE(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The box is requested task-modal and top-most, with no owner window.
        QVERIFY(box.TopMost);
        QCOMPARE(box.Owner, nullptr); // task-modal: no owner window...
        // ...yet the monitor knows which window the box blocks, and counts its modal loop.
        QCOMPARE(dialogs.States.constFirst().BoxOwner, window.get());
        QCOMPARE(dialogs.States.constFirst().Depth, 1);
        // Once the box returns, the monitor is back to no owner and depth 0.
        QCOMPARE(MonitorState().BoxOwner, nullptr);
        QCOMPARE(MonitorState().Depth, 0);
    }

    void MessageBoxOwnerComesFromTheMessageBoxPath_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("givenOwner");
        QTest::addColumn<bool>("ownerInRequest");
        // For example, mboTaskModal with no owner: the request carries no owner, yet the monitor
        // still names the active window.
        QTest::newRow("task-modal") << int(mboTaskModal) << false << false;
        QTest::newRow("task-modal, top-most, owner given") << int(mboTaskModal | mboTopMost) << true << false;
        QTest::newRow("owned by the given window") << 0 << true << true;
        QTest::newRow("owned by the active window") << 0 << false << true;
    }
    void MessageBoxOwnerComesFromTheMessageBoxPath()
    {
        QFETCH(int, options);
        QFETCH(bool, givenOwner);
        QFETCH(bool, ownerInRequest);
        auto active = ActiveWindow(QStringLiteral("active"));
        QVERIFY(QTest::qWaitForWindowActive(active.get()));
        QWidget given;
        auto *edit = new QLineEdit(&given);
        // The given window is expected only when an owner is passed and mboTaskModal is off;
        // otherwise it is the active window. In the second row mboTaskModal is set, so expected is
        // active even though an owner is given, and the request's Owner stays null.
        QWidget *expected = givenOwner && !(options & mboTaskModal) ? &given : active.get();
        TWatchingDialogService dialogs;
        dialogs.Install();
        // The edit control is passed rather than its window; the expectation is that it resolves
        // to its top-level widget, given.
        TMsgBoxUtils::ShowWarning(QStringLiteral("提醒"), givenOwner ? edit : nullptr, options);
        QCOMPARE(dialogs.MessageBoxes.constFirst().Owner, ownerInRequest ? expected : nullptr);
        QCOMPARE(dialogs.States.constFirst().BoxOwner, expected);
        QCOMPARE(dialogs.States.constFirst().Depth, 1);
        QCOMPARE(MonitorState().BoxOwner, nullptr);
        QCOMPARE(MonitorState().Depth, 0);
    }

    void NestedBoxHandsBackTheOuterOwner()
    {
        QWidget outerOwner;
        QWidget innerOwner;
        TWatchingDialogService dialogs;
        dialogs.Install();
        // Runs inside the outer box's MessageBox call and opens an inner box with a different
        // owner.
        dialogs.WhileBoxIsUp = [&innerOwner]() { TMsgBoxUtils::ShowInfo(QStringLiteral("内"), &innerOwner); };
        QVERIFY(TMsgBoxUtils::ConfirmYesNo(QStringLiteral("外"), 1, &outerOwner));
        QCOMPARE(dialogs.States.size(), 2);
        QCOMPARE(dialogs.States.at(1).BoxOwner, &innerOwner);
        // Inside the inner box, both boxes count, so the depth is 2.
        QCOMPARE(dialogs.States.at(1).Depth, 2);
        // After the inner box returns, the monitor must report the outer owner and depth 1 again,
        // not null.
        QCOMPARE(dialogs.AfterNested.constFirst().BoxOwner, &outerOwner); // the outer box is still up
        QCOMPARE(dialogs.AfterNested.constFirst().Depth, 1);
        QCOMPARE(MonitorState().BoxOwner, nullptr);
    }

    void ModalWindowsAndCommonDialogsRegister()
    {
        TWatchingDialogService dialogs;
        dialogs.Install();
        TkqBaseForm form;
        form.setObjectName(QStringLiteral("form"));
        auto *button = new QPushButton(QStringLiteral("浏览..."), &form);
        // The dialog is built with a button inside the form; the monitor is expected to report the
        // button's window, the form, as the dialog's owner.
        TkqOpenDialog dialog(button); // a control's dialog: its window owns it
        TMonitorState inForm;
        // This timer is queued before ShowModal, so it fires inside the form's modal loop. It
        // records the state, preloads the file dialog's answer so Execute succeeds unattended,
        // runs the dialog, and then ends the loop with mrOk.
        QTimer::singleShot(0, &form, [&]() {
            inForm = MonitorState();
            dialogs.AnswerFileDialog(QStringLiteral("/tmp/a.csv"));
            QVERIFY(dialog.Execute());
            form.SetModalResult(mrOk);
        });
        QCOMPARE(form.ShowModal(), int(mrOk));
        QCOMPARE(inForm.Form, &form);
        QCOMPARE(inForm.Depth, 1);
        const TMonitorState inDialog = dialogs.States.constFirst();
        QCOMPARE(inDialog.Dialog, &dialog);
        QCOMPARE(inDialog.DialogOwner, &form);
        // The form's loop and the dialog's loop together give a depth of 2.
        QCOMPARE(inDialog.Depth, 2);
        // Opening a file dialog must not set a message-box owner.
        QCOMPARE(inDialog.BoxOwner, nullptr); // a file dialog is no message box
        const TMonitorState after = MonitorState();
        QCOMPARE(after.Dialog, nullptr);
        QCOMPARE(after.Form, nullptr);
        QCOMPARE(after.Depth, 0);
    }

    // The font dialog throws. The exception must pass through Execute to the caller, yet the
    // monitor's depth and dialog must be reset to 0 and null.
    void FailingDialogStillEndsItsModalLoop()
    {
        struct TBrokenService : TScriptedDialogService
        {
            bool FontDialog(QWidget *, QFont &) override
            {
                throw Exception(QStringLiteral("字体列表不可用"));
            }
        } dialogs;
        dialogs.Install();
        TkqFontDialog font;
        QVERIFY_THROWS_EXCEPTION(Exception, font.Execute());
        QCOMPARE(MonitorState().Depth, 0);
        QCOMPARE(MonitorState().Dialog, nullptr);
    }

    void ActivationBringsBackTheBoxAndTheModalWindow()
    {
        // A real box over a modal window: the user switches to another window and comes back.
        auto main = ActiveWindow(QStringLiteral("main"));
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        auto elsewhere = std::make_unique<QWidget>();
        elsewhere->setObjectName(QStringLiteral("elsewhere"));
        elsewhere->show();
        TkqBaseForm form(main.get());
        form.setObjectName(QStringLiteral("form"));
        form.resize(240, 120);
        QWidget *box = nullptr;
        bool isMessageBox = false;
        QList<QWidget *> activeAfterSwitch;
        bool boxCameBack = false;
        QWidget *activeAfterForm = nullptr;
        // The outer timer runs inside the form's loop. It queues the inner timer and then opens a
        // real box, so the inner timer runs inside the box's loop. There it switches to elsewhere,
        // simulates reactivation, expects the box to come back active, and presses Escape. Once
        // the box closes, the outer timer repeats the switch for the form and then cancels it.
        QTimer::singleShot(0, &form, [&]() {
            QTimer::singleShot(0, &form, [&]() {
                box = QApplication::activeModalWidget();
                isMessageBox = qobject_cast<QMessageBox *>(box) != nullptr;
                elsewhere->activateWindow();
                activeAfterSwitch << WaitForActive(elsewhere.get());
                // Emits applicationStateChanged by hand, as if the program had just been activated
                // again; the box is then expected to become active.
                emit qApp->applicationStateChanged(Qt::ApplicationActive);
                boxCameBack = WaitForActive(box) == box;
                QTest::keyClick(box, Qt::Key_Escape);
            });
            TMsgBoxUtils::ConfirmYesNo(QStringLiteral("是否删除选中的记录？"), 1, &form);
            elsewhere->activateWindow();
            activeAfterSwitch << WaitForActive(elsewhere.get());
            emit qApp->applicationStateChanged(Qt::ApplicationActive);
            activeAfterForm = WaitForActive(&form);
            form.SetModalResult(mrCancel);
        });
        form.ShowModal();
        QVERIFY(isMessageBox);
        QCOMPARE(activeAfterSwitch, (QList<QWidget *>{elsewhere.get(), elsewhere.get()})); // the user did leave
        QVERIFY(boxCameBack);
        QCOMPARE(activeAfterForm, &form);
        // After ShowModal returns, no modal window is left to bring forward, so the call returns
        // null.
        QCOMPARE(TModalFormMonitor::GetInstance()->BringModalWindowToFront(), nullptr); // nothing modal is left
    }

    // A maximised window hidden in the tray with a modal window open over it, both minimised by
    // the desktop: restoring brings the window back maximised and the modal window on top with the
    // keyboard, whether the modal window told the monitor about itself or not.
    void RestoringAWindowBringsBackItsModalWindow_data()
    {
        QTest::addColumn<bool>("baseForm");
        QTest::newRow("base window") << true;
        QTest::newRow("plain Qt dialog") << false;
    }
    void RestoringAWindowBringsBackItsModalWindow()
    {
        QFETCH(bool, baseForm);
        auto main = std::make_unique<QWidget>();
        main->setObjectName(QStringLiteral("main"));
        main->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        TkqBaseForm form(main.get());
        QDialog dialog(main.get());
        // The same path runs with a TkqBaseForm, which reports itself to the monitor, or with a
        // plain QDialog, which does not. Both are parented to main.
        QWidget *modal = baseForm ? static_cast<QWidget *>(&form) : &dialog;
        modal->resize(240, 120);
        bool mainRestored = false, mainMaximized = false, modalShown = false;
        QWidget *active = nullptr;
        QTimer::singleShot(0, modal, [&] {
            modal->showMinimized();
            main->showMinimized();
            main->hide();
            // Runs inside the modal loop after both windows were minimised and main was hidden.
            // main is expected back, visible and maximised, and the modal window shown and active.
            TModalFormMonitor::RestoreWindow(main.get());
            mainRestored = main->isVisible() && !main->isMinimized();
            mainMaximized = main->isMaximized();
            modalShown = modal->isVisible() && !modal->isMinimized();
            active = WaitForActive(modal);
            // Escape ends the modal loop for both window kinds, so ShowModal or exec returns.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        if (baseForm)
            form.ShowModal();
        else
            dialog.exec();
        QVERIFY(mainRestored);
        QVERIFY(mainMaximized);
        QVERIFY(modalShown);
        QCOMPARE(active, modal);
        QVERIFY(!modal->isVisible());
    }

    // The tray icon's window must stay usable while a modal window is open; another window of the
    // program is blocked. Qt tells a window that it is blocked with a WindowBlocked event.
    void UnblockedWindowIsNotBlockedByAModalWindow()
    {
        TBlockedWindow tray, other;
        tray.setObjectName(QStringLiteral("tray"));
        other.setObjectName(QStringLiteral("other"));
        QVERIFY(QTest::qWaitForWindowExposed(&tray) && QTest::qWaitForWindowExposed(&other));
        // tray is registered before the form opens, so when the form opens other receives one
        // WindowBlocked event and tray receives none.
        TModalFormMonitor::GetInstance()->AddUnblockedWindow(&tray);
        TkqBaseForm form;
        form.resize(200, 100);
        // The timer ends the loop at once; the blocking events were already sent when the form was
        // shown modal.
        QTimer::singleShot(0, &form, [&] { form.SetModalResult(mrCancel); });
        form.ShowModal();
        QCOMPARE(other.Blocked, 1);
        QCOMPARE(tray.Blocked, 0);
    }
};

KQ_TEST_MAIN(TestKqGuiStartup)
#include "tst_kqGuiStartup.moc"
