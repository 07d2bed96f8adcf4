/*
 * Drives the navigation bar through its buttons on an offscreen widget. Before each test, init
 * builds a fresh five-panel bar whose activation query adds every panel it is asked about to
 * FAsked and answers with FAllow. Tests click buttons, drag the grip and send context-menu events.
 * They then check the active panel, the caption label, the stacked page, the counts of the Change,
 * SplitterPositionChanged and PopupMenu signals, and how the buttons split into large and small
 * ones. The last test builds its own ten-panel bar and can save a picture of it.
 */
#include "KqTest.h"
#include "platform/widgets/NavBar.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>

#include <memory>

// The navigation bar driven through its buttons, offscreen.
class TestNavBar : public QObject
{
    Q_OBJECT

    std::unique_ptr<TNavBar> FBar;
    // Every panel the activation query was called with, in call order; MakeBar clears it so each
    // test starts with an empty list.
    QList<TNavBarPanel *> FAsked;
    // What the query answers: true lets the switch go ahead, false refuses it. MakeBar resets it
    // to true for every new bar.
    bool FAllow = true;

    // Five panels; index 4 ("pnlFive") gets the top button.
    void MakeBar()
    {
        FBar = std::make_unique<TNavBar>();
        FBar->resize(200, 480);
        const QStringList names = {QStringLiteral("pnlOne"), QStringLiteral("pnlTwo"), QStringLiteral("pnlThree"),
                                   QStringLiteral("pnlFour"), QStringLiteral("pnlFive")};
        const QStringList captions = {QStringLiteral("回收站"), QStringLiteral("搜索"), QStringLiteral("网址收藏夹"),
                                      QStringLiteral("联系人"), QStringLiteral("日历")};
        for (int i = 0; i < names.size(); ++i)
            FBar->AddPanel(names.at(i), captions.at(i));
        FAsked.clear();
        FAllow = true;
        // The query is installed after the panels are added, so adding them cannot record
        // anything. The lambda captures this, so the bar must be destroyed before the test object,
        // which cleanup does.
        FBar->SetPanelActivateQuery([this](TNavBarPanel *APanel) {
            FAsked.append(APanel);
            return FAllow;
        });
        // The bar is shown so that the isVisible checks on buttons, the grip and inserted trees
        // can hold.
        FBar->show();
    }

    QString CaptionText() const
    {
        // The caption label is found by its object name; if the bar named it differently,
        // findChild would return null and this would crash.
        return FBar->findChild<QLabel *>(QStringLiteral("NavBarCaption"))->text();
    }
    QWidget *CurrentPage() const
    {
        // Takes the first QStackedWidget child, which these tests treat as the bar's page stack.
        return FBar->findChild<QStackedWidget *>()->currentWidget();
    }

private slots:
    // Runs before every test function and every data row, so each test starts with panel 0 active
    // and the query allowing switches.
    void init()
    {
        MakeBar();
    }
    void cleanup()
    {
        // Destroys the bar before the next init builds a new one; GrabTenPanels has already reset
        // it itself, so this reset does nothing there.
        FBar.reset();
    }

    void ClickingAButtonSwitchesPanels()
    {
        // The first panel added is active from the start.
        QCOMPARE(FBar->ActivePanelIndex(), 0);
        QCOMPARE(CaptionText(), QStringLiteral("回收站"));
        QSignalSpy change(FBar.get(), &TNavBar::Change);
        // The name lookup ignores case: "PNLFOUR" finds the panel added as "pnlFour".
        TNavBarPanel *contact = FBar->FindPanel(QStringLiteral("PNLFOUR"));
        QVERIFY(contact);
        QCOMPARE(contact->PanelIndex(), 3);

        QTest::mouseClick(FBar->PanelButton(contact), Qt::LeftButton);
        QCOMPARE(FBar->ActivePanel(), contact);
        QCOMPARE(change.count(), 1);
        // The query receives the panel that was clicked, exactly once.
        QCOMPARE(FAsked, QList<TNavBarPanel *>{contact});
        QCOMPARE(CurrentPage(), contact);
        QCOMPARE(CaptionText(), QStringLiteral("联系人"));
        // Only the active panel's button has its "active" property set to true.
        QVERIFY(FBar->PanelButton(contact)->property("active").toBool());
        QVERIFY(!FBar->PanelButton(FBar->Panels(0))->property("active").toBool());

        // The active panel's button again: nothing is asked, nothing changes.
        QTest::mouseClick(FBar->PanelButton(contact), Qt::LeftButton);
        // Clicking the active button again neither calls the query nor emits Change.
        QCOMPARE(change.count(), 1);
        QCOMPARE(FAsked.size(), 1);
    }

    void APanelCanRefuseToBeLeft()
    {
        QSignalSpy change(FBar.get(), &TNavBar::Change);
        // From here on the query refuses every switch.
        FAllow = false;
        TNavBarPanel *calendars = FBar->Panels(4);
        QTest::mouseClick(FBar->PanelButton(calendars), Qt::LeftButton);
        QCOMPARE(FAsked, QList<TNavBarPanel *>{calendars});
        QCOMPARE(FBar->ActivePanelIndex(), 0);
        QCOMPARE(CurrentPage(), FBar->Panels(0));
        QCOMPARE(CaptionText(), QStringLiteral("回收站"));
        // A refused switch leaves index, page and caption on panel 0 and emits nothing.
        QCOMPARE(change.count(), 0);

        // Switching in code asks too, also while the host has the bar's signals blocked.
        FBar->blockSignals(true);
        // A switch made in code also calls the query, even with signals blocked, so FAsked grows
        // to 2; a refusal makes the call return false.
        QVERIFY(!FBar->SetActivePanel(calendars));
        QCOMPARE(FAsked.size(), 2);
        FAllow = true;
        QVERIFY(FBar->SetActivePanel(calendars));
        FBar->blockSignals(false);
        QCOMPARE(FBar->ActivePanel(), calendars);
        // The accepted switch emitted Change while signals were blocked, so the spy still counts
        // 0.
        QCOMPARE(change.count(), 0);

        // An index past the last panel (7 with five panels) and a null panel both return false and
        // leave calendars active.
        QVERIFY(!FBar->SetActivePanelIndex(7));
        QVERIFY(!FBar->SetActivePanel(nullptr));
        QCOMPARE(FBar->ActivePanel(), calendars);
    }

    // Each row gives the position asked for and the position kept; values are clamped to
    // 0..PanelCount, so 9 keeps 5 and -2 keeps 0.
    void SplitterPositionSplitsLargeAndSmallButtons_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("expected");
        QTest::newRow("all large") << 5 << 5;
        QTest::newRow("three large") << 3 << 3;
        QTest::newRow("none large") << 0 << 0;
        QTest::newRow("too many") << 9 << 5;
        QTest::newRow("negative") << -2 << 0;
    }
    void SplitterPositionSplitsLargeAndSmallButtons()
    {
        QFETCH(int, position);
        QFETCH(int, expected);
        // Fresh bars start with all five buttons large.
        QCOMPARE(FBar->SplitterPosition(), 5);
        FBar->SetSplitterPosition(position);
        QCOMPARE(FBar->SplitterPosition(), expected);
        for (int i = 0; i < FBar->PanelCount(); ++i)
        {
            TNavBarPanel *panel = FBar->Panels(i);
            // The panels with the highest indexes keep the large buttons.
            const bool large = i >= FBar->PanelCount() - expected;
            QCOMPARE(FBar->IsLargeButtonShown(panel), large);
            QAbstractButton *button = FBar->PanelButton(panel);
            QVERIFY(button->isVisible());
            QCOMPARE(button->objectName().startsWith(QStringLiteral("btnLarge_")), large);
            // Whether large or small, each button is visible and its tooltip is the panel's
            // caption while no hint is set.
            QCOMPARE(button->toolTip(), panel->Caption());
        }
    }

    void SmallButtonsActivateTheirPanels()
    {
        // Position 2 makes panels 0 to 2 small, so panel 1 gets a small button.
        FBar->SetSplitterPosition(2);
        TNavBarPanel *find = FBar->Panels(1);
        QAbstractButton *button = FBar->PanelButton(find);
        QVERIFY(!FBar->IsLargeButtonShown(find));
        QVERIFY(!button->icon().isNull()); // the caption's first character stands in for an image
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(FBar->ActivePanel(), find);
    }

    void DraggingTheGripShowsMoreButtons()
    {
        // Starts with one large button; the drag below must add two more.
        FBar->SetSplitterPosition(1);
        QSignalSpy moved(FBar.get(), &TNavBar::SplitterPositionChanged);
        QWidget *grip = FBar->findChild<QWidget *>(QStringLiteral("NavBarGrip"));
        QVERIFY(grip);
        const QPoint start(20, 3);
        QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, start);
        // The move event is built by hand so that its button state holds the left button, as in a
        // real drag. With this bar size, moving 70 pixels up raises the position from 1 to 3.
        QMouseEvent move(QEvent::MouseMove, QPointF(start.x(), start.y() - 70),
                         QPointF(grip->mapToGlobal(QPoint(start.x(), start.y() - 70))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grip, &move);
        QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, QPoint(start.x(), start.y() - 70));
        QCOMPARE(FBar->SplitterPosition(), 3);
        // The whole drag emits the signal once.
        QCOMPARE(moved.count(), 1);
    }

    void ContextMenuOnlyOverTheButtons()
    {
        QSignalSpy popup(FBar.get(), &TNavBar::PopupMenu);
        QAbstractButton *button = FBar->PanelButton(FBar->Panels(2));
        // The event is sent at local point (5,5); PopupMenu carries the matching global position,
        // checked next.
        QContextMenuEvent overButton(QContextMenuEvent::Mouse, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &overButton);
        QCOMPARE(popup.count(), 1);
        QCOMPARE(popup.at(0).at(0).toPoint(), button->mapToGlobal(QPoint(5, 5)));

        // A tree inside a panel keeps its own menu: nothing reaches the bar's menu from there.
        auto *tree = new QTreeWidget;
        // InsertClientControl reparents the tree to the panel, as the next line checks.
        FBar->Panels(0)->InsertClientControl(tree);
        QCOMPARE(tree->parentWidget(), FBar->Panels(0));
        // Lets pending events run so the tree is visible before the check.
        QCoreApplication::processEvents();
        QVERIFY(tree->isVisible());
        QContextMenuEvent overTree(QContextMenuEvent::Mouse, QPoint(5, 5), tree->mapToGlobal(QPoint(5, 5)));
        // The event goes to the viewport, where a tree receives mouse context-menu events.
        QApplication::sendEvent(tree->viewport(), &overTree);
        QCOMPARE(popup.count(), 1);
    }

    void PanelTextsFollowTheirPanels()
    {
        TNavBarPanel *panel = FBar->Panels(4);
        // Panel setters update the button at once; nothing is processed between them and the
        // checks.
        panel->SetCaption(QStringLiteral("日程"));
        panel->SetHint(QStringLiteral("日程安排"));
        panel->SetIcon(FBar->style()->standardIcon(QStyle::SP_DirHomeIcon));
        auto *button = qobject_cast<QToolButton *>(FBar->PanelButton(panel));
        QCOMPARE(button->text(), QStringLiteral("日程"));
        // Once a hint is set, it replaces the caption as the tooltip.
        QCOMPARE(button->toolTip(), QStringLiteral("日程安排"));
        QVERIFY(!button->icon().isNull());
    }

    // The ten panels a host shows, as a picture (saved when KQ_SCREENSHOTS names a folder).
    void GrabTenPanels()
    {
        // Drops the shared bar so only this one exists; the later reset in cleanup then has
        // nothing to destroy.
        FBar.reset();
        TNavBar bar;
        bar.resize(196, 560);
        const QStringList captions = {QStringLiteral("回收站"),
                                      QStringLiteral("搜索"),
                                      QStringLiteral("网址收藏夹"),
                                      QStringLiteral("密码管理器"),
                                      QStringLiteral("桌面便笺 & 备忘"),
                                      QStringLiteral("日记"),
                                      QStringLiteral("任务"),
                                      QStringLiteral("事件"),
                                      QStringLiteral("联系人"),
                                      QStringLiteral("日历")};
        // One icon per caption; the loop indexes both lists by i, so they must stay the same
        // length.
        const QList<QStyle::StandardPixmap> icons = {QStyle::SP_TrashIcon,         QStyle::SP_FileDialogContentsView,
                                                     QStyle::SP_DirLinkIcon,       QStyle::SP_DriveHDIcon,
                                                     QStyle::SP_FileIcon,          QStyle::SP_FileDialogDetailedView,
                                                     QStyle::SP_DialogApplyButton, QStyle::SP_MessageBoxInformation,
                                                     QStyle::SP_DirHomeIcon,       QStyle::SP_FileDialogListView};
        for (int i = 0; i < captions.size(); ++i)
            bar.AddPanel(QStringLiteral("pnl%1").arg(i), captions.at(i), bar.style()->standardIcon(icons.at(i)));
        // Seven large buttons and three small ones, for panels 0 to 2.
        bar.SetSplitterPosition(7);
        auto *tree = new QTreeWidget;
        tree->setHeaderHidden(true);
        for (const QString &text : {QStringLiteral("所有联系人"), QStringLiteral("我的联系人"), QStringLiteral("同事")})
            tree->addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
        bar.Panels(8)->InsertClientControl(tree);
        QVERIFY(bar.SetActivePanel(bar.Panels(8)));
        // "&" in a caption is shown, not taken as a mnemonic.
        auto *notes = qobject_cast<QToolButton *>(bar.PanelButton(bar.Panels(4)));
        // The button text doubles the ampersand so that it is shown as a single character.
        QCOMPARE(notes->text(), QStringLiteral("桌面便笺 && 备忘"));
        bar.show();
        const QImage image = bar.grab().toImage();
        // The grabbed image is the widget size scaled by the device pixel ratio.
        QCOMPARE(image.size(), bar.size() * image.devicePixelRatio());
        // Seven large buttons and the row of three small ones below them.
        QCOMPARE(bar.findChildren<QToolButton *>().count(), 20);
        // Each of the ten panels has both a large and a small button (20 in all), so visibility
        // and the btnSmall_ prefix pick out the three small ones shown.
        int shownSmall = 0;
        for (QToolButton *button : bar.findChildren<QToolButton *>())
            if (button->isVisible() && button->objectName().startsWith(QStringLiteral("btnSmall_")))
                ++shownSmall;
        QCOMPARE(shownSmall, 3);
        // The picture is written only when the variable names a folder; otherwise the test only
        // checks the grab.
        const QString folder = qEnvironmentVariable("KQ_SCREENSHOTS");
        if (!folder.isEmpty())
            QVERIFY(image.save(folder + QStringLiteral("/navbar.png")));
    }
};

KQ_TEST_MAIN(TestNavBar)
#include "tst_NavBar.moc"
