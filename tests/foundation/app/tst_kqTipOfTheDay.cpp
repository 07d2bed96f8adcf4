/*
 * Tests the tip-of-the-day window. ShowTipOfTheDay loads one tip per line from a file, clamps the
 * index read from an ITipsOptions to the tips that exist, and writes the index back as the user
 * moves through the tips. Closing the window steps to the next tip. The window is a single
 * instance found through Instance(); it is deleted in cleanup or when its owner is deleted. The
 * in-memory options stand in for stored settings, so each test can set the index and the start-up
 * flag and then read back what the window wrote.
 */
#include "KqTest.h"

#include "foundation/app/kqTipOfTheDayFrm.h"
#include "foundation/core/kqTipOfTheDayIntf.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

// Keeps the tip index and the show-at-startup flag in plain fields, so tests set them before a
// window opens and read them afterwards.
class TMemTipsOptions : public ITipsOptions
{
public:
    int Index = 0;
    bool ShowAtStartup = true;
    int GetCurrTipIndex() override
    {
        return Index;
    }
    void SetCurrTipIndex(int AValue) override
    {
        Index = AValue;
    }
    bool GetShowTipsAtStartup() override
    {
        return ShowAtStartup;
    }
    void SetShowTipsAtStartup(bool AValue) override
    {
        ShowAtStartup = AValue;
    }
};

class TestKqTipOfTheDay : public QObject
{
    Q_OBJECT

    static QString WriteTips(int ACount)
    {
        // Writes ACount CRLF-terminated numbered lines to a new temporary file. If the file cannot
        // be opened, an empty name is returned.
        const QString name = KqTest::NewTempFileName(".txt");
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        for (int i = 1; i <= ACount; ++i)
            file.write(QStringLiteral("第%1条提示\r\n").arg(i).toUtf8());
        return name;
    }

    // The window writes to its options until it is gone, so they live in the fixture.
    TMemTipsOptions options;

private slots:
    void init()
    {
        // Every test starts with index 0 and startup tips on.
        options = TMemTipsOptions();
    }
    void cleanup()
    {
        // Deleting a null Instance() is a no-op, so tests whose window is already gone are
        // unaffected.
        delete TTipOfTheDayForm::Instance();
    }

    void MissingFileGivesEmptyTipAndDisabledButtons()
    {
        options.Index = 3;
        auto *form = TTipOfTheDayForm::ShowTipOfTheDay(KqTest::TempPath() + "/none.txt", &options);
        QCOMPARE(form->windowTitle(), QStringLiteral("每日一帖"));
        QCOMPARE(form->lblTitle->text(), QStringLiteral("您知道吗？"));
        QCOMPARE(form->mmoTip->toPlainText(), QString());
        QVERIFY(!form->btnNext->isEnabled());
        QVERIFY(!form->btnPrev->isEnabled());
        // With no tips to show, the window writes -1 back as the index.
        QCOMPARE(options.Index, -1);
        QVERIFY(form->chkShowTipsAtStartup->isChecked());
    }

    void StoredIndexIsKeptInRange_data()
    {
        QTest::addColumn<int>("tips");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        // The stored index is clamped to the tips that exist: with 3 tips, index 7 becomes 2, the
        // last tip; -4 becomes 0; and with 5 tips, 1 stays 1.
        QTest::newRow("above") << 3 << 7 << 2;
        QTest::newRow("below") << 3 << -4 << 0;
        QTest::newRow("inside") << 5 << 1 << 1;
    }
    void StoredIndexIsKeptInRange()
    {
        QFETCH(int, tips);
        QFETCH(int, stored);
        QFETCH(int, shown);
        options.Index = stored;
        auto *form = TTipOfTheDayForm::ShowTipOfTheDay(WriteTips(tips), &options);
        QCOMPARE(form->GetTipIndex(), shown);
        QCOMPARE(options.Index, shown);
        // Tip numbers in the file start at 1, so index shown shows line shown + 1.
        QCOMPARE(form->mmoTip->toPlainText(), QStringLiteral("第%1条提示").arg(shown + 1));
    }

    void NavigationWrapsAndClosingAdvances()
    {
        options.Index = 1;
        auto *form = TTipOfTheDayForm::ShowTipOfTheDay(WriteTips(5), &options);
        QTest::mouseClick(form->btnNext, Qt::LeftButton);
        QTest::mouseClick(form->btnNext, Qt::LeftButton);
        // Starting at 1, two clicks on Next give 3, which is the fourth line.
        QCOMPARE(options.Index, 3);
        QCOMPARE(form->mmoTip->toPlainText(), QStringLiteral("第4条提示"));
        QVERIFY(form->close());
        // The window may already be gone after close, or deleted later; either way the test waits
        // until Instance() is null.
        QVERIFY(TTipOfTheDayForm::Instance() == nullptr ||
                QTest::qWaitFor([] { return !TTipOfTheDayForm::Instance(); }));
        // Closing steps the index once more, from 3 to 4, so the next start shows the following
        // tip.
        QCOMPARE(options.Index, 4);

        options.Index = 0;
        form = TTipOfTheDayForm::ShowTipOfTheDay(WriteTips(3), &options);
        QTest::mouseClick(form->btnPrev, Qt::LeftButton);
        // Prev from index 0 wraps to the last of 3 tips (2), and Next from 2 wraps back to 0.
        QCOMPARE(form->GetTipIndex(), 2);
        QTest::mouseClick(form->btnNext, Qt::LeftButton);
        QCOMPARE(form->GetTipIndex(), 0);
        QCOMPARE(form->mmoTip->toPlainText(), QStringLiteral("第1条提示"));
    }

    // Escape closes the window as its close button does, with the same step to the next tip.
    void EscapeClosesTheWindow()
    {
        options.Index = 0;
        // QPointer turns null when the window is deleted, which is how the test sees Escape close
        // it.
        QPointer<TTipOfTheDayForm> form = TTipOfTheDayForm::ShowTipOfTheDay(WriteTips(3), &options);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.data()));
        QTest::keyClick(form->mmoTip, Qt::Key_Escape);
        QTRY_VERIFY(!form);
        // Closing with Escape steps the index too, from 0 to 1.
        QCOMPARE(options.Index, 1);
    }

    void CheckBoxStoresAtOnce()
    {
        options.ShowAtStartup = false;
        auto *form = TTipOfTheDayForm::ShowTipOfTheDay(WriteTips(2), &options);
        QVERIFY(!form->chkShowTipsAtStartup->isChecked());
        // The click alone must update the options, with no OK or close in between.
        form->chkShowTipsAtStartup->click();
        QVERIFY(options.ShowAtStartup);
    }

    void OwnTaskbarButtonYetFreedWithItsOwner()
    {
        auto *owner = new QWidget;
        // Passing owner is expected to tie the window's lifetime to the owner without making the
        // owner its parent.
        QPointer<TTipOfTheDayForm> form = TTipOfTheDayForm::ShowTipOfTheDay(WriteTips(2), &options, owner);
        QVERIFY(qobject_cast<TkqAppWindowBaseForm *>(form.data()) != nullptr);
        QCOMPARE(form->parentWidget(), nullptr); // no owner window: a taskbar button of its own
        QVERIFY(form->isWindow());
        QCOMPARE(form->font().families().constFirst(), QStringLiteral("宋体"));
        QCOMPARE(form->mmoTip->font().pixelSize(), 14);
        // Minimum, maximum and current size are all equal, so the window cannot be resized.
        QCOMPARE(form->size(), form->minimumSize()); // a single border: fixed size
        QCOMPARE(form->size(), form->maximumSize());
        delete owner;
        // Deleting the owner must delete the window too, which clears both the QPointer and
        // Instance().
        QTRY_VERIFY(!form);
        QCOMPARE(TTipOfTheDayForm::Instance(), nullptr);
    }

    void SecondRequestOnlyBringsItToFront()
    {
        auto *first = TTipOfTheDayForm::ShowTipOfTheDay(WriteTips(4), &options);
        first->NextTip();
        // The second call returns the open window unchanged: it keeps its 4 tips and index 1, and
        // the 2-tip file is not loaded.
        auto *second = TTipOfTheDayForm::ShowTipOfTheDay(WriteTips(2), &options);
        QCOMPARE(second, first);
        QCOMPARE(second->GetTips().size(), 4);
        QCOMPARE(second->GetTipIndex(), 1);
    }

    void ShippedTipsAreChinese()
    {
        const QString name = KqTest::ProgramFolder() + "/Language/Chs/Tips.txt";
        auto *form = TTipOfTheDayForm::ShowTipOfTheDay(name, &options);
        // The shipped tips file is expected to hold at least 20 tips, each longer than 10
        // characters once trimmed.
        QVERIFY(form->GetTips().size() >= 20);
        for (const QString &tip : form->GetTips())
            QVERIFY2(tip.trimmed().size() > 10, qPrintable(tip));
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Saves a screenshot of the exposed window to the shot folder.
        QVERIFY(form->grab().save(KqTest::ShotPath(QStringLiteral("kqTipOfTheDay.png"))));
    }
};

KQ_TEST_MAIN(TestKqTipOfTheDay)
#include "tst_kqTipOfTheDay.moc"
