/*
 * Qt Test cases for the grid view customizer, the column chooser form and the grid extender.
 * init() builds a fresh four-column data set before each test, and MakeGrid wraps it in a
 * TGridView with captions, an empty-captioned icon column that is hidden from customization, and a
 * fixed size. Settings move as XML from GetViewSettingXml into a TGridViewSetting and back onto a
 * grid through ApplySetting. The chooser form edits a setting through a customizer and writes it
 * to the grid on OK. The extender test reads selected keys and the sort order of a domain data
 * set.
 */
#include "KqTest.h"
#include "TestDomain.h"

#include "platform/db/DataSet.h"
#include "platform/system/DialogService.h"
#include "platform/widgets/GridBands.h"
#include "platform/widgets/GridView.h"
#include "foundation/grid/kqCustomizeGridColumnsFram.h"
#include "foundation/grid/kqCustomizeGridColumnsFrm.h"
#include "foundation/grid/kqCxGridExtender.h"
#include "foundation/grid/kqCxGridViewCustomizer.h"
#include "foundation/domain/kqDomainDataSet.h"
#include "foundation/domain/kqGridViewSetting.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

// Holds the data set that every grid from MakeGrid is bound to; init() replaces it before each
// test function, so no test sees another's rows.
class TestKqGridViewCustomizer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TDataSet> FDataSet;

    // Builds a field definition with only a name and a type set; the other members keep their
    // defaults.
    static TFieldDef Def(const QString &AName, TFieldType AType)
    {
        TFieldDef def;
        def.Name = AName;
        def.DataType = AType;
        return def;
    }

    std::unique_ptr<TGridView> MakeGrid()
    {
        // Every grid shares FDataSet, so two grids built in one test show the same rows and
        // columns.
        auto grid = std::make_unique<TGridView>();
        grid->SetDataSet(FDataSet.get());
        // The icon column gets an empty caption and is kept out of customization, which is why the
        // chooser offers three of the four columns.
        grid->DataModel()->SetCaption("C_Icon", QString());
        grid->DataModel()->SetCaption("C_Name", QStringLiteral("姓名"));
        grid->DataModel()->SetCaption("C_Phone", QStringLiteral("手机"));
        grid->DataModel()->SetCaption("C_Birthday", QStringLiteral("生日"));
        TcxGridViewCustomizer::SetHiddenFromCustomization(grid.get(), {"C_Icon"});
        // A fixed size gives StretchColumn a known viewport width to share out.
        grid->resize(400, 200);
        return grid;
    }

private slots:
    void init()
    {
        FDataSet = std::make_unique<TDataSet>();
        FDataSet->SetFieldDefs({Def("C_Icon", TFieldType::ftInteger), Def("C_Name", TFieldType::ftWideString),
                                Def("C_Phone", TFieldType::ftWideString), Def("C_Birthday", TFieldType::ftDateTime)});
        // Two rows whose birthdays are null variants.
        std::vector<QVector<QVariant>> rows;
        rows.push_back({1, QStringLiteral("张三"), "138", QVariant()});
        rows.push_back({2, QStringLiteral("李四"), "139", QVariant()});
        FDataSet->LoadRows(std::move(rows), false);
    }

    void ReadAndApplyRoundTrip()
    {
        auto source = MakeGrid();
        // Each entry is a name, a width and a visibility flag: C_Birthday is the one stored as
        // hidden, and the order given becomes the column order.
        source->SetColumnSettings(
            {{"C_Icon", 20, true}, {"C_Phone", 90, true}, {"C_Name", 120, true}, {"C_Birthday", 70, false}});
        source->SetSortFields({{"C_Name", false}, {"C_Phone", true}});
        // The XML string is the only thing the target grid learns from the source grid.
        const QString xml = TcxGridViewCustomizer::GetViewSettingXml(source.get());

        TGridViewSetting setting("C_Name", xml);
        // The setting lists columns in grid order, so index 1 is C_Phone and index 3 is the hidden
        // C_Birthday.
        QCOMPARE(setting.GetColumnInfoCount(), 4);
        QCOMPARE(setting.GetColumnInfo(1)->ColumnName(), QStringLiteral("C_Phone"));
        QVERIFY(setting.GetColumnInfo(0)->Fixed());
        QVERIFY(!setting.GetColumnInfo(3)->Visible());
        QCOMPARE(setting.GetSortInfo()->GetCount(), 2);

        auto target = MakeGrid();
        // Applying the parsed setting to a fresh grid restores order, width, visibility and both
        // sort keys with their directions.
        TcxGridViewCustomizer(target.get()).ApplySetting(&setting);
        QCOMPARE(target->ColumnOrder(), (QStringList{"C_Icon", "C_Phone", "C_Name", "C_Birthday"}));
        QCOMPARE(target->ColumnWidthByName("C_Phone"), 90);
        QVERIFY(!target->IsColumnVisible("C_Birthday"));
        QCOMPARE(target->SortFields(), (QList<TGridSortField>{{"C_Name", false}, {"C_Phone", true}}));
    }

    // The setting names three columns while the grid has four, so applying it changes nothing: not
    // the order, not C_Name's visibility, and not the sort, although the setting carries its own
    // sort field.
    void OtherColumnCountChangesNothing()
    {
        auto grid = MakeGrid();
        grid->SetSortFields({{"C_Phone", false}});
        const QStringList before = grid->ColumnOrder();
        TGridViewSetting setting;
        setting.AddColumnInfo("C_Birthday", 50, false, true);
        setting.AddColumnInfo("C_Name", 50, false, false);
        setting.AddColumnInfo("C_Phone", 50, false, true);
        setting.GetSortInfo()->AddField("C_Name", TSortDirection::sdDescending);
        TcxGridViewCustomizer(grid.get()).ApplySetting(&setting);
        QCOMPARE(grid->ColumnOrder(), before);
        QVERIFY(grid->IsColumnVisible("C_Name"));
        // The grid keeps its own single sort key, not the C_Name key in the setting.
        QCOMPARE(grid->SortFields(), (QList<TGridSortField>{{"C_Phone", false}}));
    }

    // The setting has four entries, as many as the grid has columns, though one of them (C_Gone)
    // names no column; that entry is skipped and the other three still apply.
    void UnknownColumnIsSkipped()
    {
        auto grid = MakeGrid();
        TGridViewSetting setting;
        setting.AddColumnInfo("C_Icon", 20, true, true);
        setting.AddColumnInfo("C_Gone", 50, false, true);
        setting.AddColumnInfo("C_Birthday", 66, false, true);
        setting.AddColumnInfo("C_Name", 77, false, false);
        TcxGridViewCustomizer(grid.get()).ApplySetting(&setting);
        QCOMPARE(grid->ColumnWidthByName("C_Birthday"), 66);
        QVERIFY(!grid->IsColumnVisible("C_Name"));
        // The icon column stays first, as it is in the setting.
        QCOMPARE(grid->ColumnOrder().first(), QStringLiteral("C_Icon"));
    }

    // Only visible columns count: the icon (20) and phone (80) columns take 100 pixels, C_Birthday
    // is hidden, so C_Name is stretched to the viewport width minus 100.
    void StretchTakesTheRest()
    {
        auto grid = MakeGrid();
        grid->SetColumnSettings(
            {{"C_Icon", 20, true}, {"C_Name", 100, true}, {"C_Phone", 80, true}, {"C_Birthday", 70, false}});
        TcxGridViewCustomizer customizer(grid.get());
        customizer.StretchColumn("C_Name");
        QCOMPARE(grid->ColumnWidthByName("C_Name"), grid->viewport()->width() - 100);
        QCOMPARE(customizer.GetColumnCaption("C_Phone"), QStringLiteral("手机"));
        // A caption is looked up by column name, and an unknown name gives an empty string.
        QCOMPARE(customizer.GetColumnCaption("C_Gone"), QString());
    }

    void BandPaths_data()
    {
        // Each row pairs two captions and whether IsSameBandPath treats them as being in the same
        // band.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // Two captions without a band are in the same (empty) band.
        QTest::newRow("plain") << "姓名"
                               << "手机" << true;
        QTest::newRow("same band") << "联系|姓名"
                                   << "联系|手机" << true;
        // Band names are compared without regard to case.
        QTest::newRow("band case") << "Band|A"
                                   << "band|B" << true;
        QTest::newRow("other band") << "联系|姓名"
                                    << "地址|城市" << false;
        // A banded caption and a caption without a band are never in the same band.
        QTest::newRow("band and plain") << "联系|姓名"
                                        << "姓名" << false;
    }
    void BandPaths()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(TkqCxGridUtils::IsSameBandPath(a, b), same);
    }

    void ColumnChooser()
    {
        // The scripted service records message boxes and stands in for real dialogs, so the
        // warning below does not block the test.
        TScriptedDialogService dialogs;
        dialogs.Install();
        auto grid = MakeGrid();
        TGridViewSetting setting;
        TcxGridViewCustomizer customizer(grid.get());
        // Building the form fills the empty setting from the customizer's grid and lists the
        // captions of the customizable columns.
        TCustomizeGridColumnsForm form(&setting, &customizer, nullptr);
        QCOMPARE(form.windowTitle(), QStringLiteral("显示字段"));
        QListWidget *list = form.frmColumns->lbColumns;
        QCOMPARE(list->count(), 3); // the icon column is not offered
        QCOMPARE(list->item(0)->text(), QStringLiteral("姓名"));
        // The first row cannot move up, but it can move down.
        QVERIFY(!form.frmColumns->actMoveUp->isEnabled());
        QVERIFY(form.frmColumns->actMoveDown->isEnabled());

        // With every column unchecked, OK must be refused.
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
        form.show();
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        // Exactly one warning is shown, owned by the form; the form stays open and has no modal
        // result.
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
        QCOMPARE(dialogs.MessageBoxes[0].Text, QStringLiteral("请选择至少一个显示的字段！"));
        QCOMPARE(dialogs.MessageBoxes[0].Caption, QStringLiteral("个人信息管家"));
        QCOMPARE(dialogs.MessageBoxes[0].Owner, &form);
        QVERIFY(form.isVisible());
        QCOMPARE(form.ModalResult(), int(mrNone));

        // Items 0 and 2 are checked again, so item 1, the phone column, stays unchecked.
        list->item(0)->setCheckState(Qt::Checked);
        list->item(2)->setCheckState(Qt::Checked);
        // Two Up moves take the last row to the top, where Up is disabled again.
        list->setCurrentRow(2);
        form.frmColumns->actMoveUp->trigger(); // 生日 before 手机
        form.frmColumns->actMoveUp->trigger(); // 生日 before 姓名
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(!form.frmColumns->actMoveUp->isEnabled());
        // Saves a picture of the form to the test's output path and checks that the save worked.
        QVERIFY(form.grab().save(KqTest::ShotPath(QStringLiteral("kqCustomizeGridColumns.png"))));
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        QCOMPARE(form.ModalResult(), int(mrOk));
        // The icon column keeps the first place; the chosen order follows it, and the unchecked
        // phone column is hidden but keeps its place at the end.
        QCOMPARE(grid->ColumnOrder(), (QStringList{"C_Icon", "C_Birthday", "C_Name", "C_Phone"}));
        QVERIFY(!grid->IsColumnVisible("C_Phone"));
        QVERIFY(grid->IsColumnVisible("C_Birthday"));
    }

    void ColumnChooserRunsModally()
    {
        auto grid = MakeGrid();
        // The grid is shown so that it has a window to own the modal form.
        grid->show();
        TGridViewSetting setting;
        TcxGridViewCustomizer customizer(grid.get());
        const QStringList order = grid->ColumnOrder();
        // Cancel leaves the grid as it was; Enter presses "确定", which applies the choice.
        for (const bool ok : {false, true})
        {
            // Set by the timer callback; it stays null if the callback never finds the form.
            TCustomizeGridColumnsForm *shown = nullptr;
            // The zero-delay timer is armed before Execute and fires inside its modal loop, once
            // the form is the active modal widget. A failed check in the lambda only returns from
            // the lambda, so the test checks afterwards that shown was set.
            QTimer::singleShot(0, this, [&shown, &grid, ok]() {
                shown = qobject_cast<TCustomizeGridColumnsForm *>(QApplication::activeModalWidget());
                QVERIFY(shown);
                QCOMPARE(shown->parentWidget(), grid->window()); // owned by the grid's window
                // Each pass unchecks item 1, the phone column, before closing the form.
                shown->frmColumns->lbColumns->item(1)->setCheckState(Qt::Unchecked);
                if (ok)
                    QTest::keyClick(shown->frmColumns->lbColumns, Qt::Key_Return);
                else
                    QTest::mouseClick(shown->btnCancel, Qt::LeftButton);
            });
            // Execute returns true only for the pass that accepts; after Cancel the phone column
            // stays visible, after Enter it is hidden, and the order is unchanged both times.
            QCOMPARE(TCustomizeGridColumnsForm::Execute(&setting, &customizer, grid.get()), ok);
            QVERIFY(shown != nullptr);
            QCOMPARE(grid->IsColumnVisible("C_Phone"), !ok);
            QCOMPARE(grid->ColumnOrder(), order);
        }
    }

    // Columns of two bands with the same captions, as an account's incoming and outgoing server:
    // the chooser tells them apart by their band and keeps each in its band.
    void BandedColumnChooser()
    {
        // An empty data set (no rows loaded) is enough, because the test only needs columns and
        // captions.
        TDataSet rows;
        rows.SetFieldDefs({Def("C_Icon", TFieldType::ftInteger), Def("C_InHost", TFieldType::ftWideString),
                           Def("C_InPort", TFieldType::ftInteger), Def("C_OutHost", TFieldType::ftWideString),
                           Def("C_OutPort", TFieldType::ftInteger)});
        rows.LoadRows({}, false);
        TGridView grid;
        grid.SetDataSet(&rows);
        grid.DataModel()->SetCaption("C_Icon", QString());
        // The two host columns and the two port columns share captions, so only their bands tell
        // them apart in the chooser.
        for (const char *name : {"C_InHost", "C_OutHost"})
            grid.DataModel()->SetCaption(name, QStringLiteral("服务器地址"));
        for (const char *name : {"C_InPort", "C_OutPort"})
            grid.DataModel()->SetCaption(name, QStringLiteral("端口号"));
        TGridBands bands(&grid);
        // The icon column gets a band without a caption.
        const int icon = bands.AddBand(QString(), false);
        const int incoming = bands.AddBand(QStringLiteral("接收邮件服务器"));
        const int outgoing = bands.AddBand(QStringLiteral("发送邮件服务器"));
        bands.SetColumnBand("C_Icon", icon);
        bands.SetColumnBand("C_InHost", incoming);
        bands.SetColumnBand("C_InPort", incoming);
        bands.SetColumnBand("C_OutHost", outgoing);
        bands.SetColumnBand("C_OutPort", outgoing);

        TcxGridViewCustomizer customizer(&grid);
        // A banded column's caption is its band caption and its own caption joined by '|'.
        QCOMPARE(customizer.GetColumnCaption("C_OutPort"), QStringLiteral("发送邮件服务器|端口号"));
        QCOMPARE(customizer.GetColumnCaption("C_Gone"), QString());
        TGridViewSetting setting;
        // Building the form fills the setting; the checks below read the setting and the form's
        // list.
        TCustomizeGridColumnsForm form(&setting, &customizer, nullptr);
        // The captionless icon column stays fixed though its band gives it a path.
        QVERIFY(setting.GetColumnInfo(0)->Fixed());
        // Four lines with band paths are listed, and the captionless icon column is not among
        // them.
        QListWidget *list = form.frmColumns->lbColumns;
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        QCOMPARE(lines,
                 (QStringList{QStringLiteral("接收邮件服务器|服务器地址"), QStringLiteral("接收邮件服务器|端口号"),
                              QStringLiteral("发送邮件服务器|服务器地址"), QStringLiteral("发送邮件服务器|端口号")}));

        // The last column of a band goes no further down, the first of the next no further up.
        list->setCurrentRow(1);
        QVERIFY(form.frmColumns->actMoveUp->isEnabled());
        QVERIFY(!form.frmColumns->actMoveDown->isEnabled());
        // Row 2 is the first row of the outgoing band: Up is disabled and triggering it leaves the
        // current row at 2.
        list->setCurrentRow(2);
        QVERIFY(!form.frmColumns->actMoveUp->isEnabled());
        QVERIFY(form.frmColumns->actMoveDown->isEnabled());
        form.frmColumns->actMoveUp->trigger();
        QCOMPARE(list->currentRow(), 2);
        // Down moves the outgoing host below the outgoing port inside the same band, so after OK
        // the grid shows port before host and the port stays in its band.
        form.frmColumns->actMoveDown->trigger();
        QCOMPARE(list->currentRow(), 3);
        form.show();
        QVERIFY(form.grab().save(KqTest::ShotPath(QStringLiteral("kqCustomizeGridColumnsBanded.png"))));
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        QCOMPARE(form.ModalResult(), int(mrOk));
        QCOMPARE(grid.ColumnOrder(), (QStringList{"C_Icon", "C_InHost", "C_InPort", "C_OutPort", "C_OutHost"}));
        QCOMPARE(bands.BandOfColumn("C_OutPort"), outgoing);
    }

    void ExtenderSelectionOfDomainRows()
    {
        using namespace TestDomain;
        // The fixture provides a database connection for the domain objects below.
        TFixture fixture;
        QList<int> ids;
        for (const QString &name : {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")})
        {
            // Each person is saved, and its ID is kept in insertion order.
            auto person = TPerson::Create(MinInt, true);
            person->SetPersonName(name);
            person->Save();
            ids.append(person->GetID());
        }
        // Ordering by C_ID puts the rows in the same order as ids, so grid row 1 is ids[1].
        TDomainDataSet people(fixture.Connection()->OpenQuery("SELECT * FROM T_Person ORDER BY C_ID", 1),
                              TPerson::ClassInfo());
        TGridView grid;
        grid.SetDataSet(people.GetDataSet());
        // An extender without a domain data set reports no selection and no keys.
        TkqCxGridTableViewExtender none(&grid);
        QVERIFY(!none.HasSelection());
        QVERIFY(none.GetSelectedKeys().isEmpty());

        TkqCxGridTableViewExtender extender(&grid, &people);
        grid.setCurrentIndex(grid.model()->index(1, 0));
        // After the focused record alone is selected, a second row is added through the selection
        // model, so the selection is no longer focused-only.
        extender.SelectFocusedRecordOnly();
        QVERIFY(extender.IsFocusedRecordOnlySelection());
        grid.selectionModel()->select(grid.model()->index(2, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(extender.HasSelection());
        QVERIFY(!extender.IsFocusedRecordOnlySelection());
        // Keys are the record IDs as strings, in row order.
        QCOMPARE(extender.GetSelectedKeys(), (QStringList{QString::number(ids[1]), QString::number(ids[2])}));
        QCOMPARE(extender.GetSelectedIDs(), (QList<int>{ids[1], ids[2]}));
        QCOMPARE(people.GetDataSet()->RecNo(), 2); // the cursor is where it was
        QCOMPARE(extender.GetSelectedKeys().size(), 2);

        // The second member true becomes sdDescending in the sort info the extender reads from the
        // grid.
        grid.SetSortFields({{"C_Name", true}});
        TDataSetSortInfo sortInfo;
        extender.GetSortInfo(&sortInfo);
        QCOMPARE(sortInfo.GetCount(), 1);
        QCOMPARE(sortInfo.GetFieldName(0), QStringLiteral("C_Name"));
        QCOMPARE(sortInfo.GetDirection(0), TSortDirection::sdDescending);
    }
};

KQ_TEST_MAIN(TestKqGridViewCustomizer)
#include "tst_kqGridViewCustomizer.moc"
