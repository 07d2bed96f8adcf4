/*
 * Checks the small custom widgets and helper functions one at a time under the Qt Test framework:
 * colour scheme lookup, panel captions, group and separator lines, tree views, weekday
 * conversions, spin-edit limits and the colour combo box. Each data-driven test has a _data slot
 * that fills a table of rows and a slot of the same name that fetches each row's values by column
 * name. Tests that depend on real layout show the widget, wait for it to be exposed, then poll
 * with QTRY_ macros, because geometry settles only after events are processed. The last test saves
 * a screenshot of several controls laid out in one form.
 */
#include "KqTest.h"

#include "platform/widgets/DataBinding.h"
#include "platform/db/DataSet.h"
#include "foundation/ui/KqPanel.h"
#include "foundation/ui/kqCheckTree.h"
#include "foundation/ui/kqCtrlPanel.h"
#include "foundation/grid/kqCxUtils.h"
#include "foundation/ui/kqDBColorImageComboBox.h"
#include "foundation/ui/kqGroupLine.h"
#include "foundation/ui/kqOffice2003Colors.h"
#include "foundation/ui/kqSepLine.h"
#include "foundation/grid/kqTMSUtils.h"
#include "foundation/ui/kqTreeView.h"

#include <QDoubleSpinBox>
#include <QImage>
#include <QScrollBar>
#include <QVBoxLayout>

class TestKqSmallControls : public QObject
{
    Q_OBJECT

private slots:
    void ColorSchemes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QColor>("captionStart");
        QTest::addColumn<QColor>("barStop");
        QTest::newRow("blue") << "NormalColor" << 0 << QColor(89, 135, 214) << QColor(160, 191, 245);
        QTest::newRow("silver") << "Metallic" << 1 << QColor(165, 164, 189) << QColor(216, 216, 230);
        QTest::newRow("olive") << "HomeStead" << 2 << QColor(175, 192, 130) << QColor(218, 218, 170);
        // An empty name and an unrecognised one both fall back to scheme 3, so the last two rows
        // expect the same colours as the classic row.
        QTest::newRow("classic") << "" << 3 << QColor(128, 128, 128) << QColor(214, 210, 202);
        QTest::newRow("unknown") << "Royale" << 3 << QColor(128, 128, 128) << QColor(214, 210, 202);
    }
    void ColorSchemes()
    {
        QFETCH(QString, name);
        QFETCH(int, scheme);
        QFETCH(QColor, captionStart);
        QFETCH(QColor, barStop);
        QCOMPARE(TkqOffice2003Colors::GetColorSchemeOf(name), scheme);
        QColor a, b, c, d;
        // GetSchemeColors fills four colours by reference; only the first and fourth are compared,
        // against the captionStart and barStop columns.
        TkqOffice2003Colors::GetSchemeColors(scheme, a, b, c, d);
        QCOMPARE(a, captionStart);
        QCOMPARE(d, barStop);
    }

    void PanelCaptionStyleOverridesColours()
    {
        TKqPanel panel;
        panel.SetCaption(QStringLiteral("联系人"));
        // Turning the caption style on forces the gradient on and takes its colours from the
        // current scheme instead of the panel's own settings.
        panel.SetOffice2003CaptionStyle(true);
        QVERIFY(panel.GetGradient());
        QCOMPARE(panel.GetGradientStartColor(), TkqOffice2003Colors::GetCaptionGradientStartColor());
        // While the style is on, explicit colours and switching the gradient off are both
        // overridden: the panel still reports a gradient with the scheme's stop colour.
        panel.SetGradientColors(Qt::red, Qt::green);
        panel.SetGradient(false);
        QVERIFY(panel.GetGradient());
        QCOMPARE(panel.GetGradientStopColor(), TkqOffice2003Colors::GetCaptionGradientStopColor());
        panel.SetOffice2003CaptionStyle(false);
        // Once the style is off, SetGradientColors takes effect again.
        panel.SetGradientColors(Qt::red, Qt::green);
        QCOMPARE(panel.GetGradientStartColor(), QColor(Qt::red));
    }

    void GroupLineAndSepLine()
    {
        TkqGroupLine line(QStringLiteral("提醒"));
        // By default one space pads each side of the caption; the next two calls change that to
        // three spaces before and none after.
        QCOMPARE(line.GetDisplayText(), QStringLiteral(" 提醒 "));
        line.SetAddSpacesBeforeLabelCaption(3);
        line.SetAddSpacesAfterLabelCaption(0);
        QCOMPARE(line.GetDisplayText(), QStringLiteral("   提醒"));
        // The line's height is its font's metrics height plus one, and it is recomputed after
        // setFont, as the 30-pixel font shows.
        QCOMPARE(line.height(), line.fontMetrics().height() + 1);
        QFont big = line.font();
        big.setPixelSize(30);
        line.setFont(big);
        QCOMPARE(line.height(), line.fontMetrics().height() + 1);

        TkqSepLine sep;
        // A new separator is 60 by 2; switching it to vertical swaps the two dimensions.
        QCOMPARE(sep.size(), QSize(60, 2));
        sep.SetOrientation(TkqSepLineOrientation::sloVertical);
        QCOMPARE(sep.size(), QSize(2, 60));
        // An orientation value outside the enumeration raises EAssertionFailed instead of being
        // stored.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, sep.SetOrientation(TkqSepLineOrientation(5)));
    }

    void TreesAndPanels()
    {
        TkqTreeView tree;
        tree.SetNoScroll(true);
        QCOMPARE(tree.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        TkqCheckTree checks;
        auto *item = new QTreeWidgetItem(&checks, {QStringLiteral("工作")});
        item->setCheckState(0, Qt::Checked);
        // A 4-pixel font would make text rows shorter than the check-state image, yet the row size
        // hint must still be at least StateImageHeight.
        QFont tiny = checks.font();
        tiny.setPixelSize(4);
        checks.setFont(tiny);
        QVERIFY(checks.sizeHintForRow(0) >= checks.StateImageHeight());

        QWidget bar;
        auto *panel = new TkqCtrlPanel(&bar);
        panel->setObjectName("npContact");
        // The search among bar's children ignores case, so the upper-case name finds npContact; a
        // name with no matching panel gives nullptr.
        QCOMPARE(TTMSUtils::FindNavBarPanelByName(&bar, "NPCONTACT"), panel);
        QCOMPARE(TTMSUtils::FindNavBarPanelByName(&bar, "npDiary"), nullptr);
    }

    // A deep folder tree in a narrow pane scrolls sideways to the end of its deepest name; a
    // shallow one fills the pane, so a selected row is highlighted across it.
    void DeepTreeScrollsSideways()
    {
        TkqTreeView tree;
        tree.resize(160, 200);
        QTreeWidgetItem *parent = new QTreeWidgetItem(&tree, {QStringLiteral("我的联系人")});
        for (int depth = 1; depth <= 8; ++depth)
            parent = new QTreeWidgetItem(parent, {QStringLiteral("第%1层的文件夹").arg(depth)});
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // While the tree is collapsed, its single column is exactly as wide as the viewport;
        // expanding the eight nested levels makes the indented text wider than 160 pixels, so the
        // column grows past the viewport and the scroll bar gets a range.
        QTRY_COMPARE(tree.columnWidth(0), tree.viewport()->width());
        tree.expandAll();
        QTRY_VERIFY(tree.columnWidth(0) > tree.viewport()->width());
        QTRY_VERIFY(tree.horizontalScrollBar()->maximum() > 0);
        // The deepest name can be scrolled fully into view.
        tree.scrollToItem(parent);
        tree.horizontalScrollBar()->setValue(tree.horizontalScrollBar()->maximum());
        const QRect deepest = tree.visualItemRect(parent);
        // After scrolling to the far right, the deepest row's right edge must lie inside the
        // viewport, with one pixel of slack; on failure the message prints both values.
        QVERIFY2(deepest.right() <= tree.viewport()->width() + 1,
                 qPrintable(QStringLiteral("%1 > %2").arg(deepest.right()).arg(tree.viewport()->width())));
        tree.collapseAll();
        // Collapsing the tree again shrinks the column back to the viewport width.
        QTRY_COMPARE(tree.columnWidth(0), tree.viewport()->width());
    }

    void WeekdayTranslations_data()
    {
        QTest::addColumn<int>("iso");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("startOfWeek");
        // Day numbers keep ISO values except Sunday, which becomes 0; the start of week is (iso
        // mod 7) + 1, so Saturday 6 gives 7 and Sunday 7 gives 1.
        QTest::newRow("Monday") << 1 << 1 << 2;
        QTest::newRow("Saturday") << 6 << 6 << 7;
        QTest::newRow("Sunday") << 7 << 0 << 1;
    }
    void WeekdayTranslations()
    {
        QFETCH(int, iso);
        QFETCH(int, day);
        QFETCH(int, startOfWeek);
        QCOMPARE(TcxUtils::WeekDayToDay(iso), day);
        QCOMPARE(TcxUtils::ToCxStartOfWeek(iso), startOfWeek);
    }

    void WeekdaySetsAndSpinEdits()
    {
        // Monday..Friday (62) becomes bits 1..5; Sunday (bit 7) becomes bit 0.
        QCOMPARE(int(TcxUtils::WeekDaysToDays(62)), 62);
        QCOMPARE(int(TcxUtils::WeekDaysToDays(1 << 7)), 1);
        QDoubleSpinBox spin;
        // The limits and the value lose their fractions: 1.7 gives a minimum of 1, 9.9 gives a
        // maximum of 9 and 9.5 gives 9.
        spin.setRange(1.7, 9.9);
        spin.setValue(9.5);
        QCOMPARE(TcxUtils::GetSpinEditMinValue(&spin), 1);
        QCOMPARE(TcxUtils::GetSpinEditMaxValue(&spin), 9);
        QCOMPARE(TcxUtils::GetSpinEditValueInRange(&spin), 9);
        // Icon kinds 0 through 11 are accepted; 12 and -1 lie just outside the range on either
        // side.
        QVERIFY(IsValidDiaryIconKind(0));
        QVERIFY(IsValidDiaryIconKind(11));
        QVERIFY(!IsValidDiaryIconKind(12));
        QVERIFY(!IsValidDiaryIconKind(-1));
    }

    void ColorComboShowsSwatchesAndBinds()
    {
        TkqDBColorImageComboBox combo;
        combo.AddColorItem(QStringLiteral("无"), clDefaultColor, 0, clDefaultColor);
        // Colour values are in blue-green-red byte order: 0x0000FF is the item whose swatch is
        // drawn as pure red, as the pixel checks below show. The third argument is stored under
        // TagRole.
        combo.AddColorItem(QStringLiteral("红色"), 0x0000FF, 1, 0x0000FF);
        combo.AddColorItem(QStringLiteral("蓝色"), 0xFF0000, 2, 0xFF0000);
        const QImage none = combo.itemIcon(0).pixmap(16, 16).toImage();
        const QImage red = combo.itemIcon(1).pixmap(16, 16).toImage();
        // The default-colour item's swatch shows the palette's Base colour; the red swatch has a
        // black border at (1,1) and a fully transparent pixel at (0,0).
        QCOMPARE(QColor(none.pixel(8, 8)), QApplication::palette().color(QPalette::Base));
        QCOMPARE(QColor(red.pixel(8, 8)), QColor(255, 0, 0));
        QCOMPARE(QColor(red.pixel(1, 1)), QColor(Qt::black));
        QCOMPARE(qAlpha(red.pixel(0, 0)), 0);
        QCOMPARE(combo.itemData(2, TkqDBColorImageComboBox::TagRole).toInt(), 2);

        // This builds a one-row dataset whose integer C_Color field holds 0xFF0000; binding
        // selects the item with that colour (index 2), and choosing index 1 writes 0x0000FF back
        // into the field.
        TDataSet ds;
        TFieldDef def;
        def.Name = "C_Color";
        def.DataType = TFieldType::ftInteger;
        ds.SetFieldDefs({def});
        std::vector<QVector<QVariant>> rows;
        rows.push_back({0xFF0000});
        ds.LoadRows(std::move(rows), false);
        TDataBinding binding(&ds);
        binding.Bind(&combo, "C_Color");
        QCOMPARE(combo.currentIndex(), 2);
        combo.setCurrentIndex(1);
        QCOMPARE(ds.FieldByName("C_Color")->AsInteger(), 0x0000FF);
    }

    void GrabControls()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *panel = new TKqPanel;
        panel->SetCaption(QStringLiteral("联系人"));
        panel->SetOffice2003CaptionStyle(true);
        panel->setMinimumHeight(50);
        layout->addWidget(panel);
        layout->addWidget(new TkqGroupLine(QStringLiteral("提醒设置")));
        auto *sep = new TkqSepLine;
        layout->addWidget(sep);
        auto *combo = new TkqDBColorImageComboBox;
        combo->AddColorItem(QStringLiteral("红色"), 0x0000FF, 0, 0x0000FF);
        layout->addWidget(combo);
        form.resize(240, 160);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // grab renders the shown form to a pixmap; save returns false when the file at ShotPath
        // cannot be written, and that fails the test.
        QVERIFY(form.grab().save(KqTest::ShotPath(QStringLiteral("kqSmallControls.png"))));
    }
};

KQ_TEST_MAIN(TestKqSmallControls)
#include "tst_kqSmallControls.moc"
