/*
 * Tests that TkqStack asserts on an empty pop, and tests TOnChangedEventManager, which blocks
 * signals of registered controls between DisableEvents and EnableEvents. Pairs nest, and only the
 * outermost EnableEvents unblocks the controls. A control already blocked before registration
 * stays blocked. Deleted controls are skipped, and destroying a disabled manager unblocks the
 * surviving controls. Registering controls while disabled, an extra EnableEvents, or a name that
 * is not an existing signal each raise an assertion.
 */
#include "KqTest.h"
#include "foundation/ui/kqEventManager.h"
#include "platform/system/SysUtils.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

class TestKqEventManager : public QObject
{
    Q_OBJECT

private slots:
    void stackRefusesToPopWhenEmpty()
    {
        TkqStack<int> stack;
        QVERIFY(stack.IsEmpty());
        // Popping an empty stack must assert instead of returning a value.
        QVERIFY(KqTest::RaisesAssertion([&] { stack.Pop(); }));
    }

    void eventManagerSilencesRegisteredControlsAndNests()
    {
        QRadioButton radio;
        // Without this, Qt refuses to uncheck a lone auto-exclusive button, and the
        // setChecked(false) below would not emit toggled.
        radio.setAutoExclusive(false);
        QLineEdit edit;
        QComboBox combo;
        combo.addItems({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
        QLineEdit alreadyQuiet;
        // Blocked before registration, so the manager must leave it blocked after enabling.
        alreadyQuiet.blockSignals(true);
        QSignalSpy radioSpy(&radio, &QRadioButton::toggled);
        QSignalSpy editSpy(&edit, &QLineEdit::textChanged);
        QSignalSpy comboSpy(&combo, &QComboBox::currentIndexChanged);
        QSignalSpy quietSpy(&alreadyQuiet, &QLineEdit::textChanged);

        TOnChangedEventManager manager;
        manager.SetRadioButtons({&radio});
        manager.SetEditProperties({&edit, &alreadyQuiet});
        manager.AddObjectEvent(&combo, "currentIndexChanged");
        QVERIFY(!manager.IsDisabled());

        manager.DisableEvents();
        // Two calls make two nested levels, and each needs its own EnableEvents.
        manager.DisableEvents();
        QVERIFY(manager.IsDisabled());
        // Registering controls while disabled is expected to assert.
        QVERIFY(KqTest::RaisesAssertion([&] { manager.AddObjectEvent(&combo, "currentIndexChanged"); }));
        QVERIFY(KqTest::RaisesAssertion([&] { manager.SetRadioButtons({}); }));
        radio.setChecked(true);
        edit.setText(QStringLiteral("载入"));
        combo.setCurrentIndex(1);
        manager.EnableEvents(); // inner pair: still silent
        QVERIFY(manager.IsDisabled());
        combo.setCurrentIndex(2);
        edit.setText(QStringLiteral("仍在载入"));
        QCOMPARE(radioSpy.count() + editSpy.count() + comboSpy.count(), 0);

        manager.EnableEvents();
        QVERIFY(!manager.IsDisabled());
        // An EnableEvents with no matching DisableEvents is expected to assert.
        QVERIFY(KqTest::RaisesAssertion([&] { manager.EnableEvents(); }));
        radio.setChecked(false);
        edit.setText(QStringLiteral("用户输入"));
        combo.setCurrentIndex(0);
        alreadyQuiet.setText(QStringLiteral("x"));
        QCOMPARE(radioSpy.count(), 1);
        QCOMPARE(editSpy.count(), 1);
        QCOMPARE(comboSpy.count(), 1);
        QCOMPARE(quietSpy.count(), 0); // blocked before the pair, blocked after it
        QVERIFY(alreadyQuiet.signalsBlocked());
    }

    void eventManagerSkipsDestroyedControlsAndUnblocksOnDestruction()
    {
        QLineEdit survivor;
        QSignalSpy spy(&survivor, &QLineEdit::textChanged);
        {
            auto *doomed = new QLineEdit;
            TOnChangedEventManager manager;
            // doomed is deleted while its signals are blocked, so the manager must not touch it
            // when it later unblocks.
            manager.SetEditProperties({doomed, &survivor});
            manager.DisableEvents();
            delete doomed;
            QVERIFY(survivor.signalsBlocked());
        } // destroyed while disabled
        QVERIFY(!survivor.signalsBlocked());
        survivor.setText(QStringLiteral("a"));
        QCOMPARE(spy.count(), 1);
    }

    void eventManagerRequiresAnExistingSignal()
    {
        QComboBox combo;
        TOnChangedEventManager manager;
        QVERIFY(KqTest::RaisesAssertion([&] { manager.AddObjectEvent(&combo, "noSuchSignal"); }));
        // setCurrentIndex is a slot, not a signal, so it is rejected like an unknown name.
        QVERIFY(KqTest::RaisesAssertion([&] { manager.AddObjectEvent(&combo, "setCurrentIndex"); })); // a slot
        QVERIFY(KqTest::RaisesAssertion([&] { manager.AddObjectEvent(nullptr, "destroyed"); }));
        // A signature with its argument list is accepted.
        manager.AddObjectEvent(&combo, "currentIndexChanged(int)");
    }
};

KQ_TEST_MAIN(TestKqEventManager)
#include "tst_kqEventManager.moc"
