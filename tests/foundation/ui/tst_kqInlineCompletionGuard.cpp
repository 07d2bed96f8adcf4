/*
 * Tests TInlineCompletionGuard, which is installed before each data row and removed after it. Each
 * row uses an editable combo box with four time items and no insertion. The row sets the edit
 * text, selects it as Tab would, and may type more. It then presses a key and compares the combo
 * box's current text with the expected one.
 */
#include "KqTest.h"

#include "foundation/ui/kqInlineCompletionGuard.h"

#include <QComboBox>
#include <QLineEdit>

// Enter in an editable box with inline completion keeps the text the box shows, unless the user
// typed towards the completion shown.
class TestKqInlineCompletionGuard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        TInlineCompletionGuard::Install();
    }
    void cleanup()
    {
        TInlineCompletionGuard::Uninstall();
    }

    void enterKeepsTheTextShown_data()
    {
        QTest::addColumn<QString>("set");   // text the program sets, selected as Tab selects it
        QTest::addColumn<QString>("typed"); // then typed by the user
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set, Enter") << "17:00" << QString() << int(Qt::Key_Return) << "17:00";
        QTest::newRow("set, keypad Enter") << "17:00" << QString() << int(Qt::Key_Enter) << "17:00";
        QTest::newRow("set, F4") << "17:00" << QString() << int(Qt::Key_F4) << "17:00";
        QTest::newRow("set, not in the list") << "8:15" << QString() << int(Qt::Key_Return) << "8:15";
        // Typing "1" replaces the selection, and the completion shown is "10:00", so Enter accepts
        // it.
        QTest::newRow("typed towards a completion") << "17:00"
                                                    << "1" << int(Qt::Key_Return) << "10:00";
        // No item starts with "9:4", so the typed text stays.
        QTest::newRow("typed past the list") << "17:00"
                                             << "9:4" << int(Qt::Key_Return) << "9:4";
    }
    void enterKeepsTheTextShown()
    {
        QFETCH(QString, set);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, expected);
        QWidget window;
        auto *combo = new QComboBox(&window);
        combo->setEditable(true);
        // NoInsert keeps Enter from adding the text as a new item.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(
            {QStringLiteral("00:00"), QStringLiteral("09:00"), QStringLiteral("10:00"), QStringLiteral("17:00")});
        window.show();
        window.activateWindow();
        // The window must be active so the key events reach the focused line edit.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        combo->setEditText(set);
        combo->lineEdit()->setFocus();
        // Selecting all mimics the selection Tab leaves, which typing then replaces.
        combo->lineEdit()->selectAll();
        if (!typed.isEmpty())
            QTest::keyClicks(combo->lineEdit(), typed);
        QTest::keyClick(combo->lineEdit(), Qt::Key(key));
        QCOMPARE(combo->currentText(), expected);
    }
};

KQ_TEST_MAIN(TestKqInlineCompletionGuard)
#include "tst_kqInlineCompletionGuard.moc"
