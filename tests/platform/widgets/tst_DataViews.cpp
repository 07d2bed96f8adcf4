/*
 * Exercises the data-aware widgets against TDataSet tables held in memory, plus one SQLite file.
 * TDataSetModel turns rows and fields into item-model rows and columns and follows inserts, edits,
 * deletes and sorting. TGridView keeps the grid's current row and the data set's record in step,
 * with multi-row selection, header-click sorting and saved column layouts. TDataBinding ties
 * single controls to fields both ways, and TVerticalGrid shows the current record as rows under
 * categories. People and TCard build the fixtures; TCard's change handlers write other columns, so
 * tests can check that those writes reach controls without being written back.
 */
#include "platform/widgets/DataBinding.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/GridView.h"
#include "KqTest.h"
#include "platform/db/SQLiteDatabase.h"
#include "platform/widgets/VerticalGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace
{
// A key field is also marked required, so every primary-key column built here is required too.
TFieldDef Def(const QString &AName, TFieldType AType, int ASize = 0, bool AKey = false)
{
    TFieldDef def;
    def.Name = AName;
    def.DataType = AType;
    def.Size = ASize;
    def.InPrimaryKey = AKey;
    def.Required = AKey;
    return def;
}

// Built in UTC, as DateTimeToQDateTime returns, so these values compare equal with no time-zone
// step.
QDateTime When(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0)
{
    return QDateTime(QDate(AYear, AMonth, ADay), QTime(AHour, AMinute), Qt::UTC);
}

// C_ID, C_Name, C_City, C_Age, C_Flag, C_When, C_Memo
std::unique_ptr<TDataSet> People()
{
    // Four rows with ids 1 to 4 in load order. Cities alternate 北京 and 上海, ages are 30, 25, 41, 25
    // and flags true, false, false, true. Row 3 has a Null date and only row 2 has a memo. The
    // sort, edit and binding checks below rely on these exact values.
    auto ds = std::make_unique<TDataSet>();
    ds->SetFieldDefs({Def("C_ID", TFieldType::ftInteger, 0, true), Def("C_Name", TFieldType::ftWideString, 50),
                      Def("C_City", TFieldType::ftWideString, 20), Def("C_Age", TFieldType::ftInteger),
                      Def("C_Flag", TFieldType::ftBoolean), Def("C_When", TFieldType::ftDateTime),
                      Def("C_Memo", TFieldType::ftMemo)});
    std::vector<QVector<QVariant>> rows;
    rows.push_back({1, QStringLiteral("张三"), QStringLiteral("北京"), 30, true, When(2024, 3, 7, 14, 5), QVariant()});
    rows.push_back(
        {2, QStringLiteral("李四"), QStringLiteral("上海"), 25, false, When(2023, 12, 31), QStringLiteral("备注")});
    rows.push_back({3, QStringLiteral("王五"), QStringLiteral("北京"), 41, false, QVariant(), QVariant()});
    rows.push_back({4, QStringLiteral("赵六"), QStringLiteral("上海"), 25, true, When(2022, 1, 2), QVariant()});
    ds->LoadRows(std::move(rows), true);
    return ds;
}

// A contact card whose field-change handlers fill other columns, as the records behind the edit
// windows do: the full name from surname and given name, the title from the full name, the postal
// code from the city. A new card starts in 北京. AEmpty leaves the data set without rows.
struct TCard
{
    // The card owns its data set, and the connections kept here hold the handlers subscribed for
    // as long as the card lives.
    std::unique_ptr<TDataSet> DataSet = std::make_unique<TDataSet>();
    std::vector<TConnection> Connections;
    // Counts calls of the full-name handler, so a check can tell one write per keystroke from
    // writes echoed back by controls that only display the column.
    int FullNameWrites = 0;

    explicit TCard(bool AEmpty = false)
    {
        DataSet->SetFieldDefs(
            {Def("C_ID", TFieldType::ftInteger, 0, true), Def("C_Surname", TFieldType::ftWideString, 20),
             Def("C_Given", TFieldType::ftWideString, 20), Def("C_FullName", TFieldType::ftWideString, 40),
             Def("C_Title", TFieldType::ftWideString, 50), Def("C_City", TFieldType::ftWideString, 20),
             Def("C_Zip", TFieldType::ftWideString, 6), Def("C_Score", TFieldType::ftFloat),
             Def("C_Memo", TFieldType::ftMemo)});
        std::vector<QVector<QVariant>> rows;
        if (!AEmpty)
            rows.push_back({1, QStringLiteral("张"), QStringLiteral("三"), QStringLiteral("张三"),
                            QStringLiteral("张三先生"), QStringLiteral("上海"), QStringLiteral("200000"), 0.1 + 0.2,
                            QVariant()});
        DataSet->LoadRows(std::move(rows), true);
        // Connected to both name parts, so a change to either rewrites the full name. That in turn
        // fires the full-name handler and rewrites the title: surname 张 and given name Xi三 give
        // 张Xi三, then 张Xi三先生.
        const auto composeName = [this](TField *) {
            F("C_FullName")->SetAsString(F("C_Surname")->AsString() + F("C_Given")->AsString());
        };
        Connections.push_back(F("C_Surname")->OnChange.Connect(composeName));
        Connections.push_back(F("C_Given")->OnChange.Connect(composeName));
        Connections.push_back(F("C_FullName")->OnChange.Connect([this](TField *AField) {
            ++FullNameWrites;
            F("C_Title")->SetAsString(AField->AsString() + QStringLiteral("先生"));
        }));
        Connections.push_back(F("C_City")->OnChange.Connect([this](TField *AField) {
            // A city not in the table gets an empty string from value(), so the postal code is
            // cleared rather than left as it was.
            static const QHash<QString, QString> zips{{QStringLiteral("北京"), QStringLiteral("100000")},
                                                      {QStringLiteral("上海"), QStringLiteral("200000")},
                                                      {QStringLiteral("广州"), QStringLiteral("510000")}};
            F("C_Zip")->SetAsString(zips.value(AField->AsString()));
        }));
        // Runs for each new record; setting the city here also fires the city handler, so a new
        // card starts with postal code 100000.
        Connections.push_back(DataSet->OnNewRecord.Connect([this](TDataSet *) {
            F("C_ID")->SetAsInteger(2);
            F("C_City")->SetAsString(QStringLiteral("北京"));
        }));
    }

    // Shorthand for FieldByName with a Latin-1 name.
    TField *F(const char *AName) const
    {
        return DataSet->FieldByName(QLatin1String(AName));
    }
};

// Reads the ids in model row order, so the list shows both the sort order and which rows are gone.
QList<int> ModelIds(const TDataSetModel &AModel)
{
    QList<int> ids;
    const int column = AModel.ColumnOfField(QStringLiteral("C_ID"));
    for (int row = 0; row < AModel.rowCount(); ++row)
        ids << AModel.data(AModel.index(row, column), Qt::EditRole).toInt();
    return ids;
}

// The middle of the section in the header viewport's coordinates, where clicks are sent;
// sectionViewportPosition already takes scrolling and moved sections into account.
QPoint HeaderPoint(QHeaderView *AHeader, int ALogical)
{
    return QPoint(AHeader->sectionViewportPosition(ALogical) + AHeader->sectionSize(ALogical) / 2,
                  AHeader->height() / 2);
}
} // namespace

class TestDataViews : public QObject
{
    Q_OBJECT

private slots:
    void modelFollowsInsertUpdateDelete()
    {
        auto ds = People();
        TDataSetModel model(ds.get());
        QCOMPARE(model.rowCount(), 4);
        // One model column per field definition: seven.
        QCOMPARE(model.columnCount(), 7);
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("张三"));
        // A boolean field is shown through the check state role, not as text.
        QCOMPARE(model.data(model.index(0, 4), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // A date with a time of day shows both parts; one at midnight shows the date alone.
        QCOMPARE(model.data(model.index(0, 5)).toString(), QStringLiteral("2024/3/7 14:05"));
        QCOMPARE(model.data(model.index(1, 5)).toString(), QStringLiteral("2023/12/31"));
        QVERIFY(model.data(model.index(2, 5)).toString().isEmpty()); // Null date

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // RecNo counts from 1, so record 2 is model row 1.
        ds->SetRecNo(2);
        ds->Edit();
        ds->FieldByName(QStringLiteral("C_Name"))->SetAsString(QStringLiteral("李四四"));
        // The model hears of the field write at once, before the post.
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last().at(0).toModelIndex().row(), 1);
        ds->Post();
        QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("李四四"));

        // An appended record, once posted, becomes the last model row, index 4.
        ds->Append();
        ds->FieldByName(QStringLiteral("C_ID"))->SetAsInteger(5);
        ds->FieldByName(QStringLiteral("C_Name"))->SetAsString(QStringLiteral("孙七"));
        ds->Post();
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.data(model.index(4, 1)).toString(), QStringLiteral("孙七"));

        // Deleting record 1, id 1, shifts the rest up, leaving ids 2, 3, 4, 5.
        ds->SetRecNo(1);
        ds->Delete();
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(ModelIds(model), (QList<int>{2, 3, 4, 5}));

        // Changes while controls are disabled reach the model once, when they are enabled again.
        ds->DisableControls();
        // Last is id 5, the row removed while controls are disabled.
        ds->Last();
        ds->Delete();
        ds->EnableControls();
        QCOMPARE(ModelIds(model), (QList<int>{2, 3, 4}));
    }

    void cellEditPostsToTheDatabase()
    {
        // A real database file, so the checks below read the posted values back with SQL rather
        // than from the data set.
        TSQLiteDatabase db;
        db.Open(KqTest::NewTempFileName(), "key", TSQLiteDatabase::ofCreate);
        db.ExecSQL(QStringLiteral("CREATE TABLE T_P (C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                                  "C_Name VARCHAR(20) COLLATE NOCASE, C_Age INT, C_Flag YESNO)"));
        db.ExecSQL(QStringLiteral("INSERT INTO T_P VALUES (1, 'a', 10, 0), (2, 'b', 20, 0)"));
        // Ordered by id, so grid row 1 is id 2, and column 1 is C_Name.
        auto ds = db.OpenQuery(QStringLiteral("SELECT * FROM T_P ORDER BY C_ID"), TOpenMode::omEditable);
        TGridView grid;
        grid.SetDataSet(ds.get());
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // Typing into a cell: the editor opens, Enter commits, the row is posted at once.
        const QModelIndex cell = grid.DataModel()->index(1, 1);
        grid.setCurrentIndex(cell);
        // setCurrentIndex moved the data set to record 2.
        QCOMPARE(ds->RecNo(), 2); // the cursor follows the grid
        grid.edit(cell);
        // The open editor is a line edit inside the viewport; the typing below goes to it.
        auto *editor = grid.viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("New "));
        // insert adds text without key events, the way input-method text arrives.
        editor->insert(QStringLiteral("名字")); // typed through an input method
        QTest::keyClick(editor, Qt::Key_Return);
        // Polled rather than checked once, so a commit that completes after the key event returns
        // is still seen.
        QTRY_COMPARE(ds->FieldByName(QStringLiteral("C_Name"))->AsString(), QStringLiteral("New 名字"));
        // Back in browse: the row was posted, not left in edit.
        QCOMPARE(ds->State(), TDataSetState::dsBrowse);
        QCOMPARE(db.SelectValue(QStringLiteral("SELECT C_Name FROM T_P WHERE C_ID = 2")).toString(),
                 QStringLiteral("New 名字"));

        // A check box cell posts too.
        QVERIFY(grid.DataModel()->setData(grid.DataModel()->index(0, 3), Qt::Checked, Qt::CheckStateRole));
        // Comparing with <> 0 reads 1 for any stored true value, whatever number the column keeps
        // for true.
        QCOMPARE(db.SelectValue(QStringLiteral("SELECT C_Flag <> 0 FROM T_P WHERE C_ID = 1")).toInt(), 1);

        // A refused value leaves the row as it was and says why.
        QSignalSpy failed(grid.DataModel(), &TDataSetModel::EditFailed);
        // Column 2 is C_Age. abc is not a number, so setData returns false and EditFailed fires
        // once with a message in LastError. The data set goes back to browse and the stored age
        // stays 10.
        QVERIFY(!grid.DataModel()->setData(grid.DataModel()->index(0, 2), QStringLiteral("abc")));
        QCOMPARE(failed.count(), 1);
        QVERIFY(!grid.DataModel()->LastError().isEmpty());
        QCOMPARE(ds->State(), TDataSetState::dsBrowse);
        QCOMPARE(db.SelectValue(QStringLiteral("SELECT C_Age FROM T_P WHERE C_ID = 1")).toInt(), 10);

        // Read-only models open no editor.
        grid.DataModel()->SetReadOnly(true);
        QVERIFY(!(grid.DataModel()->flags(cell) & Qt::ItemIsEditable));
    }

    // A cell committed as it shows (an editor opened and left, Enter without typing) writes
    // nothing, whatever its kind: no handler coupled to its column runs and the row is not posted.
    void aCellCommittedUnchangedWritesNothing_data()
    {
        // Each row names a cell and gives two values: value matches what the cell holds now, and
        // changed differs from it. Model row 0 is id 1; row 2 is id 3, whose date is Null.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("changed");
        const int edit = Qt::EditRole;
        QTest::newRow("text") << 0 << "C_Name" << QVariant(QStringLiteral("张三")) << edit
                              << QVariant(QStringLiteral("张三丰"));
        QTest::newRow("number") << 0 << "C_Age" << QVariant(30) << edit << QVariant(31);
        // The typed text 30 equals the stored integer 30 once converted, so it counts as
        // unchanged, while 0 differs.
        QTest::newRow("number as typed text")
            << 0 << "C_Age" << QVariant(QStringLiteral("30")) << edit << QVariant(QStringLiteral("0"));
        QTest::newRow("check box") << 0 << "C_Flag" << QVariant(int(Qt::Checked)) << int(Qt::CheckStateRole)
                                   << QVariant(int(Qt::Unchecked));
        QTest::newRow("date and time") << 0 << "C_When" << QVariant(When(2024, 3, 7, 14, 5)) << edit
                                       << QVariant(When(2024, 3, 8, 14, 5));
        // An empty string on a Null date counts as the Null it shows.
        QTest::newRow("empty date") << 2 << "C_When" << QVariant(QString()) << edit << QVariant(When(2024, 3, 8));
        QTest::newRow("empty memo") << 0 << "C_Memo" << QVariant(QString()) << edit << QVariant(QStringLiteral("备注"));
    }
    void aCellCommittedUnchangedWritesNothing()
    {
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, role);
        QFETCH(QVariant, changed);
        auto ds = People();
        TDataSetModel model(ds.get());
        const QModelIndex cell = model.index(row, model.ColumnOfField(field));
        int writes = 0;
        int posts = 0;
        // Counts writes to this one field and posts of the data set, the two things an unchanged
        // commit must not cause.
        const TConnection written = ds->FieldByName(field)->OnChange.Connect([&writes](TField *) { ++writes; });
        const TConnection posted = ds->AfterPost.Connect([&posts](TDataSet *) { ++posts; });
        // Puts the cursor on the cell's record, since RecNo is row + 1.
        ds->SetRecNo(row + 1);
        // Kept to show the stored value is untouched after the first commit.
        const QVariant before = ds->FieldByName(field)->Value();

        // setData still reports success though it writes nothing.
        QVERIFY(model.setData(cell, value, role));
        QCOMPARE(writes, 0);
        QCOMPARE(posts, 0);
        QCOMPARE(ds->State(), TDataSetState::dsBrowse);
        QCOMPARE(ds->FieldByName(field)->Value(), before);

        // A value that differs is written and posted.
        QVERIFY(model.setData(cell, changed, role));
        QCOMPARE(writes, 1);
        QCOMPARE(posts, 1);
        QVERIFY(ds->FieldByName(field)->Value() != before);
    }

    void cursorAndGridFollowEachOther()
    {
        auto ds = People();
        TGridView grid;
        grid.SetDataSet(ds.get());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Record 3 is grid row 2; Up moves the grid to row 1 and the data set follows to record 2.
        ds->SetRecNo(3);
        QCOMPARE(grid.currentIndex().row(), 2);
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(ds->RecNo(), 2);
    }

    // A click on another row while the row's edit cannot be saved: the row, its edit and the
    // selection stay where the edit is, and an error other than a refusal already told (an abort)
    // is handed on to be told (a file that cannot be written), not dropped.
    void aRowThatCannotBeLeftKeepsTheSelectionAndTellsWhy_data()
    {
        QTest::addColumn<bool>("abort");
        QTest::newRow("the save failed") << false;
        QTest::newRow("refused, already told") << true;
    }
    void aRowThatCannotBeLeftKeepsTheSelectionAndTellsWhy()
    {
        QFETCH(bool, abort);
        auto ds = People();
        // Every post is refused. With abort set, Abort() is called before the throw line;
        // otherwise the Exception carries the message checked at the end.
        const TConnection refuse = ds->BeforePost.Connect([abort](TDataSet *) {
            if (abort)
                Abort();
            throw Exception(QStringLiteral("文件是只读的，不能保存修改。"));
        });
        TGridView grid;
        grid.SetDataSet(ds.get());
        grid.resize(500, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy failed(&grid, &TGridView::RowChangeFailed);
        // The edit is left pending on record 1, so the click below has to post it before the row
        // can change.
        ds->Edit();
        ds->FieldByName(QStringLiteral("C_Memo"))->SetAsString(QStringLiteral("改"));

        // Clicks row index 2, column 1; moving there needs the pending post to succeed.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(2, 1)).center());
        QCOMPARE(ds->RecNo(), 1);
        QCOMPARE(ds->State(), TDataSetState::dsEdit);
        QCOMPARE(ds->FieldByName(QStringLiteral("C_Memo"))->AsString(), QStringLiteral("改"));
        // Polled, so a selection restored after the click's own processing is still seen.
        QTRY_COMPARE(grid.SelectedRows(), QList<int>{0});
        QCOMPARE(grid.currentIndex().row(), 0);
        if (abort)
        {
            // Waits a moment so that a late RowChangeFailed would have arrived before counting
            // none.
            QTest::qWait(50);
            QCOMPARE(failed.count(), 0);
            return;
        }
        QTRY_COMPARE(failed.count(), 1);
        try
        {
            // The signal carries a std::exception_ptr in a QVariant; rethrowing it lets the catch
            // read the message. An exception of another type would leave the slot unhandled and
            // fail it.
            std::rethrow_exception(failed.first().first().value<std::exception_ptr>());
        }
        catch (const Exception &e)
        {
            QCOMPARE(e.Message(), QStringLiteral("文件是只读的，不能保存修改。"));
        }
    }

    void selectedRowsComeFromTheSelectionsRanges_data()
    {
        QTest::addColumn<QList<QList<int>>>("ranges"); // top, left, bottom, right
        QTest::addColumn<QList<int>>("rows");
        // sole is the row when exactly one row has any selected cell, and -1 otherwise.
        QTest::addColumn<int>("sole");
        QTest::newRow("nothing") << QList<QList<int>>{} << QList<int>{} << -1;
        // People has seven columns, so 0 to 6 spans a whole row.
        QTest::newRow("one row, whole") << QList<QList<int>>{{2, 0, 2, 6}} << QList<int>{2} << 2;
        QTest::newRow("one row, cell by cell") << QList<QList<int>>{{1, 0, 1, 0}, {1, 3, 1, 3}} << QList<int>{1} << 1;
        // Rows given out of order come back sorted as 0, 2, 3. Row 2, with only one cell selected,
        // still counts, and with several rows sole is -1.
        QTest::newRow("rows picked one by one, out of order")
            << QList<QList<int>>{{3, 0, 3, 6}, {0, 0, 0, 6}, {2, 1, 2, 1}} << QList<int>{0, 2, 3} << -1;
        // Rows 0 to 2 and 1 to 3 overlap on 1 and 2, which still come back once each: 0, 1, 2, 3.
        QTest::newRow("ranges that overlap")
            << QList<QList<int>>{{0, 0, 2, 6}, {1, 2, 3, 4}} << QList<int>{0, 1, 2, 3} << -1;
    }
    void selectedRowsComeFromTheSelectionsRanges()
    {
        QFETCH(QList<QList<int>>, ranges);
        QFETCH(QList<int>, rows);
        QFETCH(int, sole);
        auto ds = People();
        TGridView grid;
        grid.SetMultiSelect(true);
        grid.SetDataSet(ds.get());
        QItemSelection selection;
        // All ranges are merged into one selection and applied with ClearAndSelect, so nothing
        // from an earlier state stays selected.
        for (const QList<int> &range : ranges)
            selection.merge(
                QItemSelection(grid.model()->index(range[0], range[1]), grid.model()->index(range[2], range[3])),
                QItemSelectionModel::Select);
        grid.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        QCOMPARE(grid.SelectedRows(), rows);
        QCOMPARE(grid.HasSelectedRows(), !rows.isEmpty());
        QCOMPARE(grid.SoleSelectedRow(), sole);
    }

    void selectAllOfManyRowsIsOneRange()
    {
        auto ds = std::make_unique<TDataSet>();
        QList<TFieldDef> defs;
        for (int column = 0; column < 20; ++column)
            defs << Def(QStringLiteral("C_%1").arg(column), TFieldType::ftInteger, 0, column == 0);
        ds->SetFieldDefs(defs);
        // 100000 rows of 20 columns, every value 1.
        std::vector<QVector<QVariant>> values(100000, QVector<QVariant>(20, 1));
        ds->LoadRows(std::move(values), false);
        TGridView grid;
        grid.SetMultiSelect(true);
        grid.SetDataSet(ds.get());
        grid.selectAll();
        // selectAll yields a single range, not one range per row.
        QCOMPARE(grid.selectionModel()->selection().size(), 1);
        const QList<int> selected = grid.SelectedRows();
        // All 100000 rows are expanded from that one range, in order from 0 to 99999.
        QCOMPARE(selected.size(), 100000);
        QCOMPARE(selected.first(), 0);
        QCOMPARE(selected.last(), 99999);
    }

    void sortByHeaderClicks()
    {
        auto ds = People();
        TGridView grid;
        grid.SetDataSet(ds.get());
        grid.resize(700, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView *header = grid.horizontalHeader();
        TDataSetModel *model = grid.DataModel();
        const int city = model->ColumnOfField(QStringLiteral("C_City"));
        const int age = model->ColumnOfField(QStringLiteral("C_Age"));

        // A plain click sorts by city alone.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, HeaderPoint(header, city));
        QCOMPARE(ds->Sort(), QStringLiteral("C_City"));
        // Ctrl adds age as a second sort key.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier, HeaderPoint(header, age));
        QCOMPARE(ds->Sort(), QStringLiteral("C_City, C_Age"));
        // Ctrl on a sorted column reverses it and keeps the others.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier, HeaderPoint(header, age));
        // Ages run descending within each city. 北京 gives id 3 (41) then id 1 (30); 上海 gives ids 2
        // and 4, both 25. That makes the order below 3, 1, 2, 4.
        QCOMPARE(ds->Sort(), QStringLiteral("C_City, C_Age DESC"));
        // 上海 (shang) before 北京 (bei)? No: the Chinese order puts 北京 first.
        QCOMPARE(ModelIds(*model), (QList<int>{3, 1, 2, 4}));
        // With several sort keys each header shows its direction and its place; with a single key
        // it shows the arrow alone, as further below.
        QCOMPARE(model->headerData(city, Qt::Horizontal).toString(), QStringLiteral("C_City ▲1"));
        QCOMPARE(model->headerData(age, Qt::Horizontal).toString(), QStringLiteral("C_Age ▼2"));

        // A plain click sorts by that column alone; a second one reverses it.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, HeaderPoint(header, age));
        // The plain click drops the city and sorts by age alone, ascending.
        QCOMPARE(ds->Sort(), QStringLiteral("C_Age"));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, HeaderPoint(header, age));
        QCOMPARE(ds->Sort(), QStringLiteral("C_Age DESC"));
        // Descending, the oldest row, id 3 at 41, comes first.
        QCOMPARE(ModelIds(*model).first(), 3);
        QCOMPARE(model->headerData(age, Qt::Horizontal).toString(), QStringLiteral("C_Age ▼"));

        // The flag in each pair asks for descending order; a field that does not exist is dropped
        // from the sort.
        grid.SetSortFields({{QStringLiteral("C_Flag"), true},
                            {QStringLiteral("NoSuchField"), false},
                            {QStringLiteral("C_ID"), false}});
        // Within the descending flag, ties go by id: false rows 2 and 3 come first, then true rows
        // 1 and 4, giving 2, 3, 1, 4.
        QCOMPARE(ds->Sort(), QStringLiteral("C_Flag DESC, C_ID"));
        // Jet's true is -1: descending puts false first.
        QCOMPARE(ModelIds(*model), (QList<int>{2, 3, 1, 4}));
    }

    void columnLayout()
    {
        auto ds = People();
        TGridView grid;
        grid.SetDataSet(ds.get());
        // Only these three fields become columns, in this order.
        grid.DataModel()->SetColumns({QStringLiteral("C_Name"), QStringLiteral("C_City"), QStringLiteral("C_Age")});
        grid.DataModel()->SetCaption(QStringLiteral("C_Name"), QStringLiteral("姓名"));
        // The caption replaces the field name in the header.
        QCOMPARE(grid.DataModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("姓名"));

        QSignalSpy layoutChanged(&grid, &TGridView::LayoutChanged);
        // Each setting is a name, a width and a visibility. The unknown name is skipped, the
        // listed columns come first in the given order and the unlisted C_City follows them.
        grid.SetColumnSettings({{QStringLiteral("C_Age"), 60, true},
                                {QStringLiteral("NoSuchField"), 10, true},
                                {QStringLiteral("C_Name"), 120, false}});
        // One LayoutChanged for the whole batch, not one per column.
        QCOMPARE(layoutChanged.count(), 1);
        QCOMPARE(grid.ColumnOrder(), (QStringList{"C_Age", "C_Name", "C_City"}));
        QCOMPARE(grid.ColumnWidthByName(QStringLiteral("C_Age")), 60);
        QVERIFY(!grid.IsColumnVisible(QStringLiteral("C_Name")));
        const QList<TGridColumnSetting> settings = grid.ColumnSettings();
        // Three settings: the unknown field yields none.
        QCOMPARE(settings.size(), 3);
        QCOMPARE(settings.at(0), (TGridColumnSetting{QStringLiteral("C_Age"), 60, true}));
        QCOMPARE(settings.at(1).Visible, false);

        // A layout read back and applied to a fresh grid gives the same layout.
        TGridView other;
        // Same columns as the first grid, so the saved settings apply to the same starting layout.
        other.SetDataSet(ds.get());
        other.DataModel()->SetColumns({QStringLiteral("C_Name"), QStringLiteral("C_City"), QStringLiteral("C_Age")});
        other.SetColumnSettings(settings);
        QCOMPARE(other.ColumnOrder(), grid.ColumnOrder());
        QCOMPARE(other.ColumnSettings().at(0), settings.at(0));
        QCOMPARE(other.ColumnSettings().at(1).Visible, false);
    }

    void bindingsWriteAndRead()
    {
        auto ds = People();
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *name = new QLineEdit;
        auto *memo = new QPlainTextEdit;
        auto *flag = new QCheckBox(QStringLiteral("标记"));
        auto *city = new QComboBox;
        city->addItems({QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州")});
        auto *age = new QSpinBox;
        age->setRange(0, 200);
        auto *date = new QDateEdit;
        auto *time = new QTimeEdit;
        for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(memo), static_cast<QWidget *>(flag),
                           static_cast<QWidget *>(city), static_cast<QWidget *>(age), static_cast<QWidget *>(date),
                           static_cast<QWidget *>(time)})
            layout->addWidget(w);
        TDataBinding binding(ds.get());
        binding.Bind(name, QStringLiteral("C_Name"));
        binding.Bind(memo, QStringLiteral("C_Memo"));
        binding.Bind(flag, QStringLiteral("C_Flag"));
        binding.Bind(city, QStringLiteral("C_City"));
        binding.Bind(age, QStringLiteral("C_Age"));
        binding.Bind(date, QStringLiteral("C_When"));
        // The lower-case name still finds the field; the date and the time control both show the
        // one C_When field.
        binding.Bind(time, QStringLiteral("c_when"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Reading: the current row, and again after every scroll.
        QCOMPARE(name->text(), QStringLiteral("张三"));
        // Record 1's values: flag true, 北京, age 30, 2024-03-07 14:05.
        QVERIFY(flag->isChecked());
        QCOMPARE(city->currentText(), QStringLiteral("北京"));
        QCOMPARE(age->value(), 30);
        QCOMPARE(date->date(), QDate(2024, 3, 7));
        QCOMPARE(time->time(), QTime(14, 5));
        // Moving the cursor refreshes every bound control.
        ds->Next();
        QCOMPARE(name->text(), QStringLiteral("李四"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("备注"));
        QVERIFY(!flag->isChecked());
        QCOMPARE(city->currentText(), QStringLiteral("上海"));

        // Writing: the user's typing goes into the field; the data set goes into edit state.
        name->selectAll();
        // The selected 李四 is replaced. The first keystroke puts the data set in edit state, and
        // each keystroke writes the field.
        QTest::keyClicks(name, QStringLiteral("Li "));
        QCOMPARE(ds->State(), TDataSetState::dsEdit);
        QCOMPARE(ds->FieldByName(QStringLiteral("C_Name"))->AsString(), QStringLiteral("Li "));
        name->insert(QStringLiteral("小四")); // typed through an input method
        QCOMPARE(ds->FieldByName(QStringLiteral("C_Name"))->AsString(), QStringLiteral("Li 小四"));
        // Clicks near the left edge, on the box rather than on the label text.
        QTest::mouseClick(flag, Qt::LeftButton, Qt::NoModifier, QPoint(8, flag->height() / 2));
        QVERIFY(ds->FieldByName(QStringLiteral("C_Flag"))->AsBoolean());
        city->setCurrentIndex(2);
        QCOMPARE(ds->FieldByName(QStringLiteral("C_City"))->AsString(), QStringLiteral("广州"));
        age->setValue(26);
        QCOMPARE(ds->FieldByName(QStringLiteral("C_Age"))->AsInteger(), 26);
        // A date edit keeps the time of day, a time edit the date.
        time->setTime(QTime(9, 30));
        // Time first, then date: each keeps the other's part, so the field ends as 2025-01-02
        // 09:30.
        date->setDate(QDate(2025, 1, 2));
        QCOMPARE(DateTimeToQDateTime(ds->FieldByName(QStringLiteral("C_When"))->AsDateTime()), When(2025, 1, 2, 9, 30));
        ds->Post();
        QCOMPARE(ds->State(), TDataSetState::dsBrowse);

        // A Null date shows as the blank minimum and writes back as Null.
        ds->Next();
        // Record 3's date is Null, shown as the control's minimum with blank text.
        QCOMPARE(date->dateTime(), date->minimumDateTime());
        QVERIFY(date->text().trimmed().isEmpty());
        date->setDate(QDate(2020, 5, 5));
        QVERIFY(!ds->FieldByName(QStringLiteral("C_When"))->IsNull());
        // Setting the minimum again writes Null rather than that date.
        date->setDateTime(date->minimumDateTime());
        QVERIFY(ds->FieldByName(QStringLiteral("C_When"))->IsNull());
        ds->Cancel();

        // A field written by code shows in its control.
        ds->Edit();
        // The code's write shows in the control at once, before any post, and Cancel shows the
        // stored name again.
        ds->FieldByName(QStringLiteral("C_Name"))->SetAsString(QStringLiteral("代码写入"));
        QCOMPARE(name->text(), QStringLiteral("代码写入"));
        ds->Cancel();
        QCOMPARE(name->text(), QStringLiteral("王五"));

        // The column-to-control lookup, also through the widget's own property.
        QCOMPARE(binding.ControlOfField(QStringLiteral("c_name")), name);
        // Lookups by field name ignore case, as the binding of c_when did.
        QCOMPARE(binding.FieldOfControl(age), QStringLiteral("C_Age"));
        QCOMPARE(name->property("DataField").toString(), QStringLiteral("C_Name"));
        QCOMPARE(TDataBinding::BindingOf(name), &binding);
        // No control is bound to C_ID, so the lookup gives null.
        QVERIFY(!binding.ControlOfField(QStringLiteral("C_ID")));

        // A bad value is refused without leaving the field changed.
        auto *ageText = new QLineEdit(&form);
        // A second control on C_Age. A line edit accepts any text, so the value is only checked
        // when written.
        binding.Bind(ageText, QStringLiteral("C_Age"));
        QSignalSpy failed(&binding, &TDataBinding::WriteFailed);
        ageText->setText(QStringLiteral("四十"));
        binding.WriteControl(ageText);
        QCOMPARE(failed.count(), 1);
        // The failed write leaves record 3's stored age, 41.
        QCOMPARE(ds->FieldByName(QStringLiteral("C_Age"))->AsInteger(), 41);
        ds->Cancel();

        // An unknown field and a widget kind the binding cannot handle both make Bind throw
        // EDatabaseError.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, binding.Bind(new QLineEdit(&form), QStringLiteral("C_Missing")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, binding.Bind(new QWidget(&form), QStringLiteral("C_Name")));

        // A destroyed control is forgotten.
        delete name;
        // Deleting the control drops it from the lookups, so it is not returned afterwards.
        QVERIFY(!binding.ControlOfField(QStringLiteral("C_Name")));
        ds->First();
    }

    void readOnlyBindingNeverWrites()
    {
        auto ds = People();
        QLineEdit edit;
        TDataBinding binding(ds.get());
        binding.SetReadOnly(true);
        // Typing into the control changes neither the state nor the value while the binding is
        // read-only.
        binding.Bind(&edit, QStringLiteral("C_Name"));
        QTest::keyClicks(&edit, QStringLiteral("x"));
        QCOMPARE(ds->State(), TDataSetState::dsBrowse);
        QCOMPARE(ds->FieldByName(QStringLiteral("C_Name"))->AsString(), QStringLiteral("张三"));
    }

    void handlerWrittenColumnsShowInTheirControls()
    {
        TCard card;
        TDataSet *ds = card.DataSet.get();
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *surname = new QLineEdit;
        auto *given = new QLineEdit;
        auto *fullName = new QLineEdit;
        auto *fullNameMemo = new QPlainTextEdit;
        auto *title = new QLineEdit;
        auto *city = new QComboBox;
        city->addItems({QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州")});
        auto *zip = new QLineEdit;
        TDataBinding binding(ds);
        // Two controls share C_FullName, so each write to it must refresh both.
        const QList<std::pair<QWidget *, const char *>> controls{{surname, "C_Surname"},
                                                                 {given, "C_Given"},
                                                                 {fullName, "C_FullName"},
                                                                 {fullNameMemo, "C_FullName"},
                                                                 {title, "C_Title"},
                                                                 {city, "C_City"},
                                                                 {zip, "C_Zip"}};
        for (const auto &[control, field] : controls)
        {
            layout->addWidget(control);
            binding.Bind(control, QLatin1String(field));
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The title composed when the card was loaded shows at once.
        QCOMPARE(title->text(), QStringLiteral("张三先生"));

        // Typing in the middle of the given name: the composed columns follow at every keystroke,
        // while the edit typed in keeps its text and cursor, and the data set's cursor stays put.
        given->setFocus();
        // With the cursor at the start, the typing lands before 三, and the cursor must end at 2
        // after two keys.
        given->setCursorPosition(0);
        QTest::keyClicks(given, QStringLiteral("Xi"));
        QCOMPARE(given->text(), QStringLiteral("Xi三"));
        QCOMPARE(given->cursorPosition(), 2);
        // Each keystroke runs composeName and then the title handler.
        QCOMPARE(fullName->text(), QStringLiteral("张Xi三"));
        QCOMPARE(fullNameMemo->toPlainText(), QStringLiteral("张Xi三"));
        QCOMPARE(title->text(), QStringLiteral("张Xi三先生"));
        QCOMPARE(surname->text(), QStringLiteral("张"));
        QCOMPARE(ds->State(), TDataSetState::dsEdit);
        QCOMPARE(ds->RecNo(), 1);

        // Typing into a composed column itself: its second control and the column composed from it
        // follow; reading them writes nothing back (one write a keystroke).
        const int writes = card.FullNameWrites;
        fullName->setFocus();
        fullName->end(false);
        QTest::keyClicks(fullName, QStringLiteral("ab"));
        // Two keys give two writes: refreshing fullNameMemo and the title from the field writes
        // nothing back to C_FullName.
        QCOMPARE(card.FullNameWrites, writes + 2);
        QCOMPARE(fullName->text(), QStringLiteral("张Xi三ab"));
        // The cursor stays at the end though the column changed under the control.
        QCOMPARE(fullName->cursorPosition(), fullName->text().size());
        QCOMPARE(fullNameMemo->toPlainText(), QStringLiteral("张Xi三ab"));
        QCOMPARE(title->text(), QStringLiteral("张Xi三ab先生"));
        QCOMPARE(given->text(), QStringLiteral("Xi三"));

        // Choosing the city fills the postal code.
        city->setCurrentIndex(2);
        // A programmatic index change writes the city too, and its handler fills the code of 广州.
        QCOMPARE(card.F("C_City")->AsString(), QStringLiteral("广州"));
        QCOMPARE(zip->text(), QStringLiteral("510000"));
        // The combo still shows its own choice after the round trip through the field.
        QCOMPARE(city->currentText(), QStringLiteral("广州"));

        // Cancelling shows the stored card again in every control.
        ds->Cancel();
        // Cancel puts back the given name 三, the full name 张三 and the stored code 200000.
        QCOMPARE(given->text(), QStringLiteral("三"));
        QCOMPARE(fullName->text(), QStringLiteral("张三"));
        QCOMPARE(zip->text(), QStringLiteral("200000"));
    }

    void typingIntoAnEmptyDataSetShowsTheNewRecord()
    {
        TCard card(true);
        TDataSet *ds = card.DataSet.get();
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *surname = new QLineEdit;
        auto *fullName = new QLineEdit;
        auto *city = new QComboBox;
        city->addItems({QStringLiteral("北京"), QStringLiteral("上海")});
        auto *zip = new QLineEdit;
        for (QWidget *w : {static_cast<QWidget *>(surname), static_cast<QWidget *>(fullName),
                           static_cast<QWidget *>(city), static_cast<QWidget *>(zip)})
            layout->addWidget(w);
        TDataBinding binding(ds);
        binding.Bind(surname, QStringLiteral("C_Surname"));
        binding.Bind(fullName, QStringLiteral("C_FullName"));
        binding.Bind(city, QStringLiteral("C_City"));
        binding.Bind(zip, QStringLiteral("C_Zip"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // An empty data set has no current record, so the combo shows no item.
        QCOMPARE(city->currentIndex(), -1);

        // The first keystroke inserts a row: the new record's defaults show, and the keystroke
        // is neither lost nor overwritten by the row's empty surname.
        surname->setFocus();
        // The keystroke appends a record; OnNewRecord sets the id and the city, and the city
        // handler sets the code. The W is then written to the surname.
        QTest::keyClicks(surname, QStringLiteral("W"));
        QCOMPARE(ds->State(), TDataSetState::dsInsert);
        // Exactly one record: the inserted one.
        QCOMPARE(ds->RecordCount(), 1);
        QCOMPARE(surname->text(), QStringLiteral("W"));
        QCOMPARE(card.F("C_Surname")->AsString(), QStringLiteral("W"));
        // The full name is composed from W and an empty given name.
        QCOMPARE(fullName->text(), QStringLiteral("W"));
        QCOMPARE(city->currentText(), QStringLiteral("北京"));
        QCOMPARE(zip->text(), QStringLiteral("100000"));
    }

    void untouchedTextControlLeavesItsField_data()
    {
        // Each row pairs a control kind with a field that either starts Null, on a new record or
        // in C_Memo of record 1, or shows a value other than the one it stores.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("newRecord");
        QTest::newRow("line edit, Null text of a new record") << "line"
                                                              << "C_Title" << true;
        QTest::newRow("plain text, Null memo while browsing") << "plain"
                                                              << "C_Memo" << false;
        QTest::newRow("rich text, Null memo of a new record") << "rich"
                                                              << "C_Memo" << true;
        QTest::newRow("editable combo, Null text of a new record") << "combo"
                                                                   << "C_Title" << true;
        // C_Score holds 0.1 + 0.2, which as a double is 0.30000000000000004; a rounded display
        // text written back would replace that value.
        QTest::newRow("line edit, number shown rounded") << "line"
                                                         << "C_Score" << false;
    }

    void untouchedTextControlLeavesItsField()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(bool, newRecord);
        TCard card;
        TDataSet *ds = card.DataSet.get();
        // Append puts the card in insert state with C_Title and C_Memo Null.
        if (newRecord)
            ds->Append();
        QScopedPointer<QWidget> control;
        if (kind == QLatin1String("line"))
            control.reset(new QLineEdit);
        else if (kind == QLatin1String("plain"))
            control.reset(new QPlainTextEdit);
        else if (kind == QLatin1String("rich"))
            control.reset(new QTextEdit);
        else
        {
            auto *combo = new QComboBox;
            combo->setEditable(true);
            control.reset(combo);
        }
        TDataBinding binding(ds);
        binding.Bind(control.get(), field);
        TField *target = ds->FieldByName(field);
        const QVariant before = target->Value();
        // The state is kept to check that the commit does not move browse into edit.
        const TDataSetState state = ds->State();

        // Committing the edit as it stands (the focused control when the window saves).
        binding.WriteControl(control.get());
        // Null must stay Null; the control's empty text must not become an empty string.
        QCOMPARE(target->IsNull(), before.isNull());
        QCOMPARE(target->Value(), before);
        // Nothing is marked modified, and the state is what it was.
        QVERIFY(!ds->Modified());
        QCOMPARE(ds->State(), state);

        // A real edit is still written.
        if (auto *edit = qobject_cast<QLineEdit *>(control.get()))
            edit->setText(QStringLiteral("7"));
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(control.get()))
            plain->setPlainText(QStringLiteral("7"));
        else if (auto *rich = qobject_cast<QTextEdit *>(control.get()))
            rich->setPlainText(QStringLiteral("7"));
        else
            qobject_cast<QComboBox *>(control.get())->setEditText(QStringLiteral("7"));
        // A real edit, 7, is written; for C_Score it reads back as 7.
        binding.WriteControl(control.get());
        QCOMPARE(target->AsString(), QStringLiteral("7"));
        QVERIFY(ds->Modified());
    }

    // An editable combo box set to write when the typing is done: its field sees the value typed,
    // once, at Enter or when an item is picked, never the keystrokes on the way; a value typed over
    // as it stood writes nothing. Bound before or after it is set, alike.
    void aComboWritingWhenDoneWritesTheTypedValueOnce_data()
    {
        // setFirst decides whether write-when-done is set before or after Bind; both must behave
        // the same.
        QTest::addColumn<bool>("setFirst");
        QTest::newRow("set before it is bound") << true;
        QTest::newRow("set after it is bound") << false;
    }
    void aComboWritingWhenDoneWritesTheTypedValueOnce()
    {
        QFETCH(bool, setFirst);
        auto ds = People();
        QComboBox combo;
        combo.setEditable(true);
        combo.addItems({QStringLiteral("0"), QStringLiteral("50"), QStringLiteral("100")});
        TDataBinding binding(ds.get());
        if (setFirst)
            TDataBinding::SetWriteWhenDone(&combo);
        binding.Bind(&combo, QStringLiteral("C_Age"));
        if (!setFirst)
            TDataBinding::SetWriteWhenDone(&combo);
        QStringList written;
        const TConnection connection =
            ds->FieldByName(QStringLiteral("C_Age"))->OnChange.Connect([&written](TField *AField) {
                written << AField->AsString();
            });
        // Record 1's age, 30, shows as the combo's text.
        QCOMPARE(combo.currentText(), QStringLiteral("30"));
        combo.show();
        QLineEdit *edit = combo.lineEdit();

        // Typed over as it stood: nothing written.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("30"));
        // Enter ends the typing with the value as it stood, 30, so nothing is written and the data
        // set stays in browse.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(written, QStringList());
        QCOMPARE(ds->State(), TDataSetState::dsBrowse);

        // Another value: written once, when Enter ends the typing.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("45"));
        // The keystrokes write nothing; only Enter writes 45, once.
        QCOMPARE(written, QStringList());
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(written, QStringList{QStringLiteral("45")});

        // An item picked from the list is written at once.
        combo.setCurrentIndex(2);
        // setCurrentIndex alone does not emit activated, which Qt sends only for the user's
        // choice, so the signal is emitted here as a pick from the list would.
        emit combo.activated(2);
        QCOMPARE(written, (QStringList{QStringLiteral("45"), QStringLiteral("100")}));

        // A control committed while typing (a window saving with the box focused) writes too.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("7"));
        // WriteControl commits the pending 7 without Enter, as the third write.
        binding.WriteControl(&combo);
        QCOMPARE(written.last(), QStringLiteral("7"));
        QCOMPARE(written.size(), 3);
    }

    void verticalGrid()
    {
        auto ds = People();
        TVerticalGrid grid;
        grid.SetDataSet(ds.get());
        grid.AddRow(QStringLiteral("常规"), QStringLiteral("C_Name"), QStringLiteral("姓名"));
        grid.AddRow(QStringLiteral("常规"), QStringLiteral("C_Age"), QStringLiteral("年龄"));
        grid.AddRow(QStringLiteral("其他"), QStringLiteral("C_Flag"), QStringLiteral("标记"));
        // The fourth argument makes this row read-only.
        grid.AddRow(QStringLiteral("其他"), QStringLiteral("C_ID"), QStringLiteral("编号"), true);
        // Two categories give two top-level items, with the field rows nested under them.
        QCOMPARE(grid.topLevelItemCount(), 2);
        QCOMPARE(grid.CategoryItem(QStringLiteral("常规"))->childCount(), 2);
        QCOMPARE(grid.RowText(QStringLiteral("C_Name")), QStringLiteral("张三"));
        // Column 1 holds the value, and a boolean shows as its check state.
        QCOMPARE(grid.RowItem(QStringLiteral("C_Flag"))->checkState(1), Qt::Checked);

        ds->Next();
        QCOMPARE(grid.RowText(QStringLiteral("C_Name")), QStringLiteral("李四"));
        // SetRowValue writes and posts, so the data set is back in browse.
        QVERIFY(grid.SetRowValue(QStringLiteral("C_Age"), QStringLiteral("27")));
        QCOMPARE(ds->State(), TDataSetState::dsBrowse);
        QCOMPARE(ds->FieldByName(QStringLiteral("C_Age"))->AsInteger(), 27);
        QCOMPARE(grid.RowText(QStringLiteral("C_Age")), QStringLiteral("27"));

        // Editing through the tree item, as the cell editor does.
        grid.RowItem(QStringLiteral("C_Flag"))->setCheckState(1, Qt::Checked);
        // Changing the item's check state or text writes the field, as the cell editor would.
        QVERIFY(ds->FieldByName(QStringLiteral("C_Flag"))->AsBoolean());
        grid.RowItem(QStringLiteral("C_Name"))->setText(1, QStringLiteral("李思"));
        QCOMPARE(ds->FieldByName(QStringLiteral("C_Name"))->AsString(), QStringLiteral("李思"));

        // The read-only row and a non-number are both refused; the shown age stays 27 and nothing
        // is left in edit.
        QVERIFY(!grid.SetRowValue(QStringLiteral("C_ID"), 9)); // read-only row
        QVERIFY(!grid.SetRowValue(QStringLiteral("C_Age"), QStringLiteral("abc")));
        QCOMPARE(grid.RowText(QStringLiteral("C_Age")), QStringLiteral("27"));
        QCOMPARE(ds->State(), TDataSetState::dsBrowse);
        grid.SetReadOnly(true);
        // A read-only grid refuses every row.
        QVERIFY(!grid.SetRowValue(QStringLiteral("C_Name"), QStringLiteral("x")));

        // A long caption under a category is shown whole: the caption column widens to it.
        grid.setColumnWidth(0, 60);
        // The caption column is narrowed to 60 before the long caption is added, so it has to
        // widen.
        grid.resize(400, 300);
        QTreeWidgetItem *longRow = grid.AddRow(QStringLiteral("其他"), QStringLiteral("C_Name"),
                                               QStringLiteral("登录验证使用安全密码验证方式"));
        const QRect caption = grid.visualItemRect(longRow);
        // The caption's left edge, indentation included, plus its text width must fit inside the
        // caption column.
        QVERIFY2(caption.left() + grid.fontMetrics().horizontalAdvance(longRow->text(0)) <= grid.columnWidth(0),
                 qPrintable(QStringLiteral("%1 + %2 > %3")
                                .arg(caption.left())
                                .arg(grid.fontMetrics().horizontalAdvance(longRow->text(0)))
                                .arg(grid.columnWidth(0))));
    }

    void screenshots()
    {
        auto ds = People();
        QWidget window;
        window.setWindowTitle(QStringLiteral("表格"));
        auto *layout = new QHBoxLayout(&window);
        auto *grid = new TGridView;
        grid->SetDataSet(ds.get());
        // Captions in field order, applied by field index.
        const QStringList captions{"编号", "姓名", "城市", "年龄", "标记", "时间", "备注"};
        for (int i = 0; i < captions.size(); ++i)
            grid->DataModel()->SetCaption(ds->Fields(i)->FieldName(), captions.at(i));
        // City ascending, age descending.
        grid->SetSortFields({{QStringLiteral("C_City"), false}, {QStringLiteral("C_Age"), true}});
        auto *sheet = new TVerticalGrid;
        sheet->SetDataSet(ds.get());
        sheet->AddRow(QStringLiteral("常规"), QStringLiteral("C_Name"), QStringLiteral("姓名"));
        sheet->AddRow(QStringLiteral("常规"), QStringLiteral("C_City"), QStringLiteral("城市"));
        sheet->AddRow(QStringLiteral("其他"), QStringLiteral("C_Flag"), QStringLiteral("标记"));
        sheet->AddRow(QStringLiteral("其他"), QStringLiteral("C_When"), QStringLiteral("时间"));
        layout->addWidget(grid, 3);
        layout->addWidget(sheet, 1);
        window.resize(900, 220);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage image = window.grab().toImage();
        QVERIFY(!image.isNull());
        // Checks only that the grab and the save succeeded; the picture itself is not compared.
        QVERIFY(image.save(KqTest::ShotPath(QStringLiteral("dataviews.png"))));
    }
};

KQ_TEST_MAIN(TestDataViews)
#include "tst_DataViews.moc"
