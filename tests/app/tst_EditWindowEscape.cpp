/*
 * Checks Escape in the edit windows against a scripted dialog service that records each message
 * box and gives the answers queued before it. Each row opens a new editor of one information
 * class. The row sends Escape to the open popup if there is one, else to the focused widget, and
 * checks whether the window or only the popup closed. It also checks whether the save question was
 * asked. QPointer guards let each check tell a deleted window from a hidden one.
 */
#include "KqTest.h"
#include "TestTyping.h"
#include "model/options/Options.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/InfoObject.h"
#include "platform/system/DialogService.h"
#include "foundation/ui/kqDateEdit.h"
#include "shell/editwindow/EditInfoBaseFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextEdit>

// Escape in every edit window: it closes the window as 关闭 does, with the save question when
// something changed; a drop-down that is open takes the key itself and closes only that.
class TestEditWindowEscape : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedDialogService> FDialogs;

    // Returns nullptr when no editor class is registered for the name. The short wait lets the
    // activation settle before keys are sent.
    static QPointer<TEditInfoBaseForm> OpenNew(const QString &AInfoClass)
    {
        const TEditInfoFormClass *editorClass = TEditInfoBaseForm::FindEditorClass(AInfoClass);
        if (editorClass == nullptr)
            return nullptr;
        QPointer<TEditInfoBaseForm> form =
            TEditInfoBaseForm::OpenNewInfoEditor(nullptr, editorClass->InfoClass(), {}, MinInt);
        if (form)
        {
            form->activateWindow();
            QTest::qWait(20);
        }
        return form;
    }

    static void Escape()
    {
        // An open popup is the target first, since it takes the keyboard while shown; only without
        // one does the key go to the focused widget.
        QWidget *target = QApplication::activePopupWidget();
        if (target == nullptr)
            target = QApplication::focusWidget();
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::qWait(10);
    }

private slots:
    void initTestCase()
    {
        KqTest::RegisterEditWindowUnits();
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        // Each run works on a new temporary data file, so every editor opens against an empty
        // store.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
    }

    void cleanupTestCase()
    {
        TQvDBFileBase::GetInstance()->Close();
        TAppInfo::SetAppFolder(QString());
    }

    void init()
    {
        // Clearing per row makes the message counts below start from zero.
        FDialogs->MessageBoxes.clear();
    }

    void escapeClosesAsCloseDoes_data()
    {
        QTest::addColumn<QString>("infoClass");
        for (const char *name : {"TContact", "TEmailAccount", "TFTPAccount", "TPassword", "TSoftRegCode",
                                 "TFavoriteURL", "TNote", "TStickyNote", "TEvent", "TTask", "TDiary"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void escapeClosesAsCloseDoes()
    {
        QFETCH(QString, infoClass);
        QPointer<TEditInfoBaseForm> form = OpenNew(infoClass);
        QVERIFY2(form, qPrintable(infoClass));
        // The guard captures form by reference, so it deletes whatever window form points to when
        // the test ends.
        const auto close = qScopeGuard([&form] { delete form.data(); });
        QVERIFY(form->isVisible());
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus != nullptr && form->isAncestorOf(focus), qPrintable(infoClass));

        // Unchanged: the window goes without a word.
        Escape();
        // The window may be hidden or already deleted, which nulls the QPointer; either counts as
        // closed.
        QVERIFY(!form || !form->isVisible());
        QVERIFY(FDialogs->MessageBoxes.isEmpty());

        // Changed: the save question, and Cancel keeps the window and what was typed.
        form = OpenNew(infoClass);
        QVERIFY(form);
        // Typing into the first focused control is what makes the record modified. The failure
        // text names that control's class to show which editor could not take the text.
        QVERIFY2(KqTest::TypeIntoFocus(QStringLiteral("abc")),
                 qPrintable(QStringLiteral("%1: the first control is %2")
                                .arg(infoClass,
                                     QApplication::focusWidget()
                                         ? QString::fromLatin1(QApplication::focusWidget()->metaObject()->className())
                                         : QStringLiteral("none"))));
        QVERIFY(form->IsModified());
        // The answer is queued before the key, so the scripted service answers the save question
        // that Escape raises.
        FDialogs->AnswerMessageBox(QMessageBox::Cancel);
        Escape();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.constFirst().Icon, QMessageBox::Question);
        QVERIFY(form && form->isVisible());
        QVERIFY(form->IsModified());
        // No: the changes are dropped and the window goes.
        FDialogs->AnswerMessageBox(QMessageBox::No);
        Escape();
        // The second question comes on the second Escape, so the count reaches two.
        QCOMPARE(FDialogs->MessageBoxes.size(), 2);
        QVERIFY(!form || !form->isVisible());
    }

    // An open drop-down closes on Escape and the window stays; the next Escape closes the window.
    void escapeInAnOpenDropDownClosesOnlyThat_data()
    {
        QTest::addColumn<QString>("infoClass");
        QTest::addColumn<QString>("combo");
        QTest::newRow("task state") << "TTask"
                                    << "cboState";
        QTest::newRow("event reminder unit") << "TEvent"
                                             << "cboRemindUnit";
    }
    void escapeInAnOpenDropDownClosesOnlyThat()
    {
        QFETCH(QString, infoClass);
        QFETCH(QString, combo);
        QPointer<TEditInfoBaseForm> form = OpenNew(infoClass);
        QVERIFY(form);
        const auto close = qScopeGuard([&form] { delete form.data(); });
        auto *box = form->findChild<QComboBox *>(combo);
        QVERIFY2(box, qPrintable(combo));
        // The combo may be disabled while it waits for another field, so it is enabled to let the
        // popup open.
        box->setEnabled(true);
        box->setFocus();
        box->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        Escape();
        // Popups close through events, so the check retries until none is active.
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QVERIFY(form->isVisible());
        // The offscreen platform leaves the popup's window active; a desktop gives the keyboard
        // back to the window.
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow());
        // Focus must be back on the combo for the next Escape to reach the window's close
        // handling.
        QCOMPARE(QApplication::focusWidget(), box);
        Escape();
        QVERIFY(!form || !form->isVisible());
    }

    // In a date box, Escape closes what the box has open and only that: the drop-down calendar,
    // the popup of a lunar date, or the typing of a date (the box shows the date it had). The next
    // Escape closes the window, which holds no change.
    void escapeInADateBoxClosesOnlyWhatItHasOpen_data()
    {
        QTest::addColumn<QString>("infoClass");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("open"); // "calendar", "lunar" or "typing"
        QTest::newRow("birthday, calendar") << "TContact"
                                            << "deBirthday"
                                            << "calendar";
        QTest::newRow("birthday, lunar") << "TContact"
                                         << "deBirthday"
                                         << "lunar";
        QTest::newRow("birthday, typing") << "TContact"
                                          << "deBirthday"
                                          << "typing";
        QTest::newRow("task due, calendar") << "TTask"
                                            << "deEndDate"
                                            << "calendar";
        QTest::newRow("task due, typing") << "TTask"
                                          << "deEndDate"
                                          << "typing";
        QTest::newRow("event start, typing") << "TEvent"
                                             << "deStartDate"
                                             << "typing";
    }
    void escapeInADateBoxClosesOnlyWhatItHasOpen()
    {
        QFETCH(QString, infoClass);
        QFETCH(QString, box);
        QFETCH(QString, open);
        QPointer<TEditInfoBaseForm> form = OpenNew(infoClass);
        QVERIFY(form);
        const auto close = qScopeGuard([&form] { delete form.data(); });
        auto *dateBox = form->findChild<TkqDateEditBase *>(box);
        QVERIFY2(dateBox, qPrintable(box));
        // Each ancestor that is a tab page becomes its tab widget's current page, so the box is
        // visible and can take focus.
        for (QWidget *child = dateBox; child->parentWidget(); child = child->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(child->parentWidget()->parentWidget()))
                tabs->setCurrentWidget(child);
        if (open == QLatin1String("lunar"))
        {
            QComboBox *calendars = dateBox->CalendarCombo();
            QVERIFY(calendars && calendars->count() > 1);
            // Picking the lunar entry by its text swaps in the lunar text editor that the popup
            // needs.
            calendars->setCurrentIndex(calendars->findText(QStringLiteral("农历")));
            QVERIFY(dateBox->CalendarTextEditor() != nullptr);
            QVERIFY(dateBox->ShowPopup());
            QTRY_VERIFY(QApplication::activePopupWidget() == dateBox->Popup());
            // The calendar chosen is a change of the record's: the question then comes.
            FDialogs->AnswerMessageBox(QMessageBox::No);
        }
        else
        {
            QDateEdit *editor = dateBox->DateEditor();
            QVERIFY(editor);
            QTRY_VERIFY(editor->isVisible());
            editor->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(editor->hasFocus());
            const QString before = editor->findChild<QLineEdit *>()->text();
            if (open == QLatin1String("calendar"))
            {
                // A click 6 pixels in from the right edge, at mid height, is expected to open the
                // drop-down calendar, as the next wait checks.
                QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() - 6, editor->height() / 2));
                QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
            }
            else
            {
                editor->selectAll();
                // "2026-0" is an incomplete date, so Escape must throw the typing away and restore
                // the earlier text.
                QTest::keyClicks(editor, QStringLiteral("2026-0"));
                QCOMPARE(editor->findChild<QLineEdit *>()->text(), QStringLiteral("2026-0"));
            }
            Escape();
            QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
            QVERIFY(form && form->isVisible());
            QCOMPARE(editor->findChild<QLineEdit *>()->text(), before);
        }
        if (open == QLatin1String("lunar"))
        {
            Escape();
            QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
            QVERIFY(form && form->isVisible());
        }
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow());
        // Only the lunar row changed the record, so only it expects the question answered by the
        // queued No.
        const qsizetype messages = open == QLatin1String("lunar") ? 1 : 0;
        // No message may appear before the final Escape; any question belongs to the closing.
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
        Escape();
        QVERIFY(!form || !form->isVisible());
        QCOMPARE(FDialogs->MessageBoxes.size(), messages);
    }
};

KQ_TEST_MAIN(TestEditWindowEscape)
#include "tst_EditWindowEscape.moc"
