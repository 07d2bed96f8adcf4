#include "KqTest.h"
#include "model/options/Options.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/InfoObject.h"
#include "platform/system/DialogService.h"
#include "shell/editwindow/EditInfoBaseFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTextEdit>

// Escape in every edit window: it closes the window as 关闭 does, with the save question when
// something changed; a drop-down that is open takes the key itself and closes only that.
class TestEditWindowEscape : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedDialogService> FDialogs;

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

    // Types into the control that has the keyboard (an edit of text of some kind).
    static bool TypeIntoFocus(const QString &AText)
    {
        QWidget *focus = QApplication::focusWidget();
        if (!qobject_cast<QLineEdit *>(focus) && !qobject_cast<QPlainTextEdit *>(focus) &&
            !qobject_cast<QTextEdit *>(focus) && !(focus && qobject_cast<QTextEdit *>(focus->parentWidget())))
            return false;
        QTest::keyClicks(focus, AText);
        return true;
    }

    static void Escape()
    {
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
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
    }

    void cleanupTestCase()
    {
        TQvDBFileBase::GetInstance()->Close();
        TAppInfo::SetAppFolder(QString());
    }

    void init()
    {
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
        const auto close = qScopeGuard([&form] { delete form.data(); });
        QVERIFY(form->isVisible());
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus != nullptr && form->isAncestorOf(focus), qPrintable(infoClass));

        // Unchanged: the window goes without a word.
        Escape();
        QVERIFY(!form || !form->isVisible());
        QVERIFY(FDialogs->MessageBoxes.isEmpty());

        // Changed: the save question, and Cancel keeps the window and what was typed.
        form = OpenNew(infoClass);
        QVERIFY(form);
        QVERIFY2(TypeIntoFocus(QStringLiteral("abc")),
                 qPrintable(QStringLiteral("%1: the first control is %2")
                                .arg(infoClass,
                                     QApplication::focusWidget()
                                         ? QString::fromLatin1(QApplication::focusWidget()->metaObject()->className())
                                         : QStringLiteral("none"))));
        QVERIFY(form->IsModified());
        FDialogs->AnswerMessageBox(QMessageBox::Cancel);
        Escape();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.constFirst().Icon, QMessageBox::Question);
        QVERIFY(form && form->isVisible());
        QVERIFY(form->IsModified());
        // No: the changes are dropped and the window goes.
        FDialogs->AnswerMessageBox(QMessageBox::No);
        Escape();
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
        box->setEnabled(true);
        box->setFocus();
        box->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        Escape();
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QVERIFY(form->isVisible());
        // The offscreen platform leaves the popup's window active; a desktop gives the keyboard
        // back to the window.
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), box);
        Escape();
        QVERIFY(!form || !form->isVisible());
    }
};

KQ_TEST_MAIN(TestEditWindowEscape)
#include "tst_EditWindowEscape.moc"
