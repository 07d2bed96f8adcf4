#include "KqTest.h"
#include "TestDomain.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/domain/kqDomainObjectList.h"
#include "foundation/domain/kqLiveDomainDataSet.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/domain/kqSaveConflict.h"
#include "platform/system/ScopeExit.h"

using namespace TestDomain;

namespace
{
int AddPerson(const QString &AName, int AAge)
{
    auto person = TPerson::Create(MinInt, true);
    person->SetPersonName(AName);
    person->SetAge(AAge);
    person->Save();
    return person->GetID();
}

// Keys 1 to 4.
void AddPeople()
{
    AddPerson(QStringLiteral("张三"), 30);
    AddPerson(QStringLiteral("bob"), 25);
    AddPerson(QStringLiteral("李四"), 40);
    AddPerson(QStringLiteral("Alice"), 35);
}

IDataSetSourcePtr OpenPeople(TFixture &AFixture, const QString &AWhere = QStringLiteral("1=1"))
{
    return AFixture.Connection()->OpenQuery(QStringLiteral("SELECT * FROM T_Person WHERE %1 ORDER BY C_ID").arg(AWhere),
                                            1);
}

// A view of adults only that counts what the notifications did to it.
class TAdultsDataSet : public TLiveDomainDataSet
{
public:
    using TLiveDomainDataSet::TLiveDomainDataSet;
    int Appends = 0;
    int Updates = 0;
    int Deletes = 0;
    // Follows changed records told by their rows alone.
    bool FollowsRows = false;
    // The records whose saves the rows were told to follow.
    QList<int> TakenIn;

protected:
    void TookIn(int AID) override
    {
        TakenIn << AID;
    }
    bool AcceptsObject(TDomainObject *AObject) override
    {
        return AObject->GetIntegerField(QStringLiteral("C_Age")) >= 18;
    }
    bool TakesRows() const override
    {
        return FollowsRows;
    }
    std::vector<bool> AcceptsRows(const TDataSet &ARows) override
    {
        std::vector<bool> accepted;
        const int age = ARows.FieldByName(QStringLiteral("C_Age"))->Index();
        for (int row = 0; row < ARows.RecordCount(); ++row)
            accepted.push_back(ARows.ValueAt(row, age).toInt() >= 18);
        return accepted;
    }
    void AfterAppendRow() override
    {
        ++Appends;
    }
    void AfterUpdateRow() override
    {
        ++Updates;
    }
    void AfterDeleteRow() override
    {
        ++Deletes;
    }
};

// Refuses to delete records named "锁定".
class TLockingMapper : public TTestMapper
{
public:
    void ValidateDelete(TDomainObject *AObject) override
    {
        if (AObject->GetFieldValue(QStringLiteral("C_Name")).toString() == QStringLiteral("锁定"))
            throw Exception(QStringLiteral("记录已锁定"));
    }
};

QVariant ValueOf(TLiveDomainDataSet &AGrid, int AID, const QString &AField)
{
    TDataSet *dataSet = AGrid.GetDataSet();
    const int key = dataSet->FieldByName(QStringLiteral("C_ID"))->Index();
    for (int row = 0; row < dataSet->RecordCount(); ++row)
        if (dataSet->ValueAt(row, key).toInt() == AID)
            return dataSet->ValueAt(row, dataSet->FieldByName(AField)->Index());
    return QStringLiteral("<no row>");
}

QString StoredName(int AID)
{
    return TPerson::Create(AID, false)->Name();
}
} // namespace

// The live data set behind editable grids, and the list of stand-alone objects saved in one go.
class TestLiveDomainDataSet : public QObject
{
    Q_OBJECT

    QStringList FMessages;
    QStringList FStatements;

    void Watch(TFixture &AFixture)
    {
        FStatements.clear();
        AFixture.Connection()->Database()->SetTraceCallback([this](const QString &ASQL) { FStatements << ASQL; });
    }

private slots:
    void init()
    {
        FMessages.clear();
        TkqDataChecker::SetShowMessageHook([this](const QString &AMessage) { FMessages << AMessage; });
    }
    void cleanup()
    {
        TkqDataChecker::SetShowMessageHook(nullptr);
    }

    void gridEditIsSavedOnceAndReachesOtherGrids()
    {
        TFixture fixture;
        AddPeople();
        TRecordingObserver observer(TPerson::ClassInfo());
        TAdultsDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        TAdultsDataSet other(OpenPeople(fixture), nullptr, TPerson::ClassInfo());

        QVERIFY(grid.LocateID(2));
        grid.Edit();
        grid.GetRowObjectAs<TPerson>()->SetAge(26);
        grid.Post();
        QCOMPARE(observer.Events, QStringList{QStringLiteral("changed 2")});
        QCOMPARE(TPerson::Create(2, false)->Age(), 26);
        QCOMPARE(grid.Updates, 0); // its own save is not applied back
        QCOMPARE(other.Updates, 1);
        QCOMPARE(ValueOf(other, 2, QStringLiteral("C_Age")).toInt(), 26);
        QCOMPARE(grid.GetDataSet()->State(), TDataSetState::dsBrowse);

        // A row added in the grid gets its key from the mapper.
        grid.GetDataSet()->Append();
        grid.GetRowObjectAs<TPerson>()->SetPersonName(QStringLiteral("王五"));
        grid.GetRowObjectAs<TPerson>()->SetAge(50);
        grid.Post();
        QCOMPARE(grid.GetRowObject()->GetID(), 5);
        QCOMPARE(observer.Events.last(), QStringLiteral("inserted 5"));
        QCOMPARE(StoredName(5), QStringLiteral("王五"));
        QCOMPARE(grid.Appends, 0);
        QCOMPARE(other.Appends, 1);
        QCOMPARE(ValueOf(other, 5, QStringLiteral("C_Name")).toString(), QStringLiteral("王五"));
    }

    void changesSavedElsewhereAreFollowedWithoutQuerying()
    {
        TFixture fixture;
        AddPeople();
        TAdultsDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        QVERIFY(grid.LocateID(3));
        Watch(fixture);

        const int added = AddPerson(QStringLiteral("赵六"), 60);
        QCOMPARE(grid.GetDataSet()->RecordCount(), 5);
        QCOMPARE(ValueOf(grid, added, QStringLiteral("C_Name")).toString(), QStringLiteral("赵六"));
        QCOMPARE(grid.GetRowObject()->GetID(), 3); // the cursor stays

        auto first = TPerson::Create(1, true);
        first->SetPersonName(QStringLiteral("张三丰"));
        first->Save();
        QCOMPARE(ValueOf(grid, 1, QStringLiteral("C_Name")).toString(), QStringLiteral("张三丰"));
        QCOMPARE(grid.GetRowObject()->GetID(), 3);

        first->Delete();
        QCOMPARE(grid.GetDataSet()->RecordCount(), 4);
        QCOMPARE(ValueOf(grid, 1, QStringLiteral("C_Name")).toString(), QStringLiteral("<no row>"));
        QCOMPARE(grid.GetRowObject()->GetID(), 3);

        TPerson::Create(3, false)->Delete(); // the record under the cursor
        QCOMPARE(grid.GetDataSet()->RecordCount(), 3);
        QVERIFY(grid.GetRowObject()->GetID() != 3);
        QCOMPARE(grid.Appends + grid.Updates + grid.Deletes, 4);

        const QString query = grid.GetDataSet()->CommandText();
        QVERIFY2(!FStatements.contains(query), qPrintable(FStatements.join(u'\n')));
    }

    // New records saved in one transaction are told when it commits: a list takes them in
    // together (its steps after an append run once), other observers hear each one.
    void insertsCommittedTogetherJoinTheListTogether()
    {
        TFixture fixture;
        AddPeople();
        TRecordingObserver observer(TPerson::ClassInfo());
        TAdultsDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        QVERIFY(grid.LocateID(3));

        fixture.Connection()->BeginTrans();
        AddPerson(QStringLiteral("王五"), 50);
        AddPerson(QStringLiteral("小明"), 8);
        AddPerson(QStringLiteral("赵六"), 60);
        QVERIFY(observer.Events.isEmpty());
        QCOMPARE(grid.GetDataSet()->RecordCount(), 4);
        fixture.Connection()->CommitTrans();

        QCOMPARE(observer.Events, (QStringList{QStringLiteral("inserted 5"), QStringLiteral("inserted 6"),
                                               QStringLiteral("inserted 7")}));
        QCOMPARE(observer.Names, (QStringList{QStringLiteral("王五"), QStringLiteral("小明"), QStringLiteral("赵六")}));
        QCOMPARE(grid.Appends, 1);
        QCOMPARE(grid.GetDataSet()->RecordCount(), 6);
        QCOMPARE(ValueOf(grid, 5, QStringLiteral("C_Name")).toString(), QStringLiteral("王五"));
        QCOMPARE(ValueOf(grid, 6, QStringLiteral("C_Name")).toString(), QStringLiteral("<no row>"));
        QCOMPARE(ValueOf(grid, 7, QStringLiteral("C_Age")).toInt(), 60);
        QCOMPARE(grid.GetRowObject()->GetID(), 3); // the cursor stays

        // None of them belongs in the view: nothing is appended.
        fixture.Connection()->BeginTrans();
        AddPerson(QStringLiteral("小红"), 6);
        AddPerson(QStringLiteral("小刚"), 7);
        fixture.Connection()->CommitTrans();
        QCOMPARE(observer.Events.size(), 5);
        QCOMPARE(grid.Appends, 1);
        QCOMPARE(grid.GetDataSet()->RecordCount(), 6);
    }

    void aLongRunJoinsTheListOnceAfterItsLastPart()
    {
        TFixture fixture;
        AddPeople();
        TRecordingObserver observer(TPerson::ClassInfo());
        TAdultsDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        QVERIFY(grid.LocateID(3));

        // More new records than one part hands over, adults among them in every part but the last,
        // which appends nothing and still ends the run.
        fixture.Connection()->BeginTrans();
        for (int i = 0; i < 1201; ++i)
            AddPerson(QStringLiteral("人%1").arg(i), i % 4 == 0 && i < 1000 ? 30 : 10);
        fixture.Connection()->CommitTrans();

        QCOMPARE(observer.Events.size(), 1201);
        QCOMPARE(grid.Appends, 1);
        QCOMPARE(grid.GetDataSet()->RecordCount(), 4 + 250);
        QCOMPARE(grid.GetRowObject()->GetID(), 3);

        // A later single save is told and appended on its own.
        AddPerson(QStringLiteral("赵六"), 60);
        QCOMPARE(grid.Appends, 2);
        QCOMPARE(grid.GetDataSet()->RecordCount(), 4 + 251);
    }

    void viewRulesDecideWhatStays()
    {
        TFixture fixture;
        AddPeople();
        TAdultsDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        grid.SetFilter(QStringLiteral("C_Name <> 'bob'"));
        QVERIFY(grid.LocateID(4));

        // bob is filtered out by the grid's own filter but belongs to the view: still updated.
        auto bob = TPerson::Create(2, true);
        bob->SetAge(27);
        bob->Save();
        QCOMPARE(grid.Updates, 1);
        QVERIFY(grid.GetFiltered());
        QCOMPARE(grid.GetDataSet()->RecordCount(), 3);
        grid.SetFiltered(false);
        QCOMPARE(ValueOf(grid, 2, QStringLiteral("C_Age")).toInt(), 27);
        grid.SetFiltered(true);
        QCOMPARE(grid.GetRowObject()->GetID(), 4);

        // No longer an adult: the row leaves this view, and the record stays in the file.
        auto li = TPerson::Create(3, true);
        li->SetAge(12);
        li->Save();
        QCOMPARE(grid.Deletes, 1);
        QCOMPARE(ValueOf(grid, 3, QStringLiteral("C_Name")).toString(), QStringLiteral("<no row>"));
        QCOMPARE(StoredName(3), QStringLiteral("李四"));
        QCOMPARE(grid.GetRowObject()->GetID(), 4);

        // A child that is inserted does not enter the view at all.
        AddPerson(QStringLiteral("小明"), 8);
        QCOMPARE(grid.Appends, 0);
    }

    // Records changed together and told by their objects: each row follows as for one change (the
    // grid's filter does not hide a row from it, a row no longer in the view leaves, a record newly
    // in it joins), the steps after a change run once, the cursor stays on its row.
    void changesToldTogetherAreFollowedAsEachAlone_data()
    {
        QTest::addColumn<bool>("byRows");
        QTest::newRow("told by objects") << false;
        QTest::newRow("told by their rows alone") << true;
    }
    void changesToldTogetherAreFollowedAsEachAlone()
    {
        QFETCH(bool, byRows);
        TFixture fixture;
        AddPeople();
        AddPerson(QStringLiteral("小明"), 8);
        TAdultsDataSet grid(OpenPeople(fixture, QStringLiteral("C_Age >= 18")), nullptr, TPerson::ClassInfo());
        grid.FollowsRows = byRows;
        grid.SetFilter(QStringLiteral("C_Name <> 'bob'"));
        QVERIFY(grid.LocateID(4));
        // The records are stored, then told together, as a command on many rows tells them.
        const auto tell = [&fixture, byRows](const QList<QPair<int, int>> &AAges) {
            TDomainBatch batch;
            batch.Class = TPerson::ClassInfo();
            batch.Kind = TDomainBatch::bkChanged;
            for (const auto &[id, age] : AAges)
            {
                fixture.Connection()->ExecSQL(
                    QStringLiteral("UPDATE T_Person SET C_Age = %1 WHERE C_ID = %2").arg(age).arg(id));
                batch.IDs << id;
            }
            TDomainNotificationMgr *notifications = TDomainNotificationMgr::GetInstance();
            if (byRows)
            {
                const IDataSetSourcePtr rows =
                    TDomainNotificationMgr::ReadStored(TPerson::ClassInfo(), batch.IDs, fixture.Connection());
                QCOMPARE(rows->GetDataSet()->RecordCount(), int(batch.IDs.size()));
                batch.Rows = rows->GetDataSet();
                // The grid follows them without an object made for each.
                QVERIFY(!notifications->NeedsObjects(batch));
                notifications->NotifyBatch(batch, {});
                return;
            }
            const std::vector<TDomainObjectPtr> objects =
                TDomainNotificationMgr::LoadStandAlone(TPerson::ClassInfo(), batch.IDs, fixture.Connection());
            QCOMPARE(objects.size(), size_t(batch.IDs.size()));
            for (const TDomainObjectPtr &object : objects)
                batch.Objects.push_back(object.get());
            notifications->NotifyBatch(batch, objects);
        };
        // bob (filtered out) and Alice older, 李四 a child now, 小明 grown up.
        tell({{2, 26}, {3, 12}, {4, 36}, {5, 19}});

        QCOMPARE(grid.Updates, 1);
        QCOMPARE(grid.Deletes, 1);
        QCOMPARE(grid.Appends, 1);
        QCOMPARE(grid.GetRowObject()->GetID(), 4);
        // The current row shows what was stored.
        QCOMPARE(grid.GetRowObject()->GetIntegerField(QStringLiteral("C_Age")), 36);
        QVERIFY(grid.GetFiltered());
        grid.SetFiltered(false);
        QCOMPARE(ValueOf(grid, 2, QStringLiteral("C_Age")).toInt(), 26);
        QCOMPARE(ValueOf(grid, 3, QStringLiteral("C_Name")).toString(), QStringLiteral("<no row>"));
        QCOMPARE(ValueOf(grid, 4, QStringLiteral("C_Age")).toInt(), 36);
        QCOMPARE(ValueOf(grid, 5, QStringLiteral("C_Age")).toInt(), 19);
        QCOMPARE(ValueOf(grid, 5, QStringLiteral("C_Name")).toString(), QStringLiteral("小明"));
        QCOMPARE(ValueOf(grid, 1, QStringLiteral("C_Age")).toInt(), 30);
        QCOMPARE(grid.GetDataSet()->RecordCount(), 4);
        grid.SetFiltered(true);

        // Rows come and go between two such batches: the next one still finds each record's row.
        auto alice = TPerson::Create(4, true);
        alice->Delete();
        const int newcomer = AddPerson(QStringLiteral("王五"), 50);
        tell({{1, 31}, {5, 20}, {newcomer, 51}});
        grid.SetFiltered(false);
        QCOMPARE(ValueOf(grid, 1, QStringLiteral("C_Age")).toInt(), 31);
        QCOMPARE(ValueOf(grid, 5, QStringLiteral("C_Age")).toInt(), 20);
        QCOMPARE(ValueOf(grid, newcomer, QStringLiteral("C_Age")).toInt(), 51);
        QCOMPARE(ValueOf(grid, 4, QStringLiteral("C_Name")).toString(), QStringLiteral("<no row>"));
        QCOMPARE(grid.GetDataSet()->RecordCount(), 4);
    }

    void emptyViewIsReadOnly()
    {
        TFixture fixture;
        TLiveDomainDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        QVERIFY(grid.GetReadOnly());
        AddPerson(QStringLiteral("甲"), 20);
        QVERIFY(!grid.GetReadOnly());
        grid.SetForceReadOnly(true);
        QVERIFY(grid.GetReadOnly());
        AddPerson(QStringLiteral("乙"), 21);
        QVERIFY(grid.GetReadOnly());
        grid.SetForceReadOnly(false);
        QVERIFY(!grid.GetReadOnly());
    }

    void invalidRowKeepsCursorAndShowsMessageOnce()
    {
        TFixture fixture;
        AddPeople();
        TLiveDomainDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        QVERIFY(grid.LocateID(2));
        grid.Edit();
        grid.GetRowObjectAs<TPerson>()->SetPersonName(QString());
        QString message;
        QVERIFY(!grid.ValidateCurrent(message));
        QCOMPARE(message, QStringLiteral("姓名不能为空！"));
        QVERIFY(FMessages.isEmpty()); // the silent check shows nothing
        QVERIFY_THROWS_EXCEPTION(EAbort, grid.Next());
        QCOMPARE(FMessages, QStringList{QStringLiteral("姓名不能为空！")});
        QCOMPARE(grid.GetRowObject()->GetID(), 2);
        QCOMPARE(grid.GetDataSet()->State(), TDataSetState::dsEdit);

        // A duplicate name (letter case ignored by the file) is refused the same way.
        grid.GetRowObjectAs<TPerson>()->SetPersonName(QStringLiteral("ALICE"));
        QVERIFY_THROWS_EXCEPTION(EAbort, grid.Post());
        QCOMPARE(FMessages.last(), QStringLiteral("姓名不能重复！"));

        grid.GetRowObjectAs<TPerson>()->SetPersonName(QStringLiteral("Bobby"));
        grid.Next();
        QCOMPARE(grid.GetRowObject()->GetID(), 3);
        QCOMPARE(StoredName(2), QStringLiteral("Bobby"));
    }

    void pendingEditIsNeverDroppedSilently()
    {
        TFixture fixture;
        AddPeople();
        TLiveDomainDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        QVERIFY(grid.LocateID(1));
        grid.Edit();
        grid.GetRowObjectAs<TPerson>()->SetPersonName(QStringLiteral("名字实在是太长了不能保存的"));
        // A filter change first saves the row: an invalid one is told and refuses the change.
        QVERIFY_THROWS_EXCEPTION(EAbort, grid.SetFilter(QStringLiteral("C_Age > 30")));
        QCOMPARE(FMessages, QStringList{QStringLiteral("姓名不能超过10个字符或汉字！")});
        QCOMPARE(grid.GetFilter(), QString());
        QCOMPARE(grid.GetDataSet()->State(), TDataSetState::dsEdit);
        QCOMPARE(grid.GetRowObjectAs<TPerson>()->Name(), QStringLiteral("名字实在是太长了不能保存的"));
        QCOMPARE(StoredName(1), QStringLiteral("张三"));

        grid.GetRowObjectAs<TPerson>()->SetPersonName(QStringLiteral("张三丰"));
        grid.SetFilter(QStringLiteral("C_Age >= 30"));
        QCOMPARE(StoredName(1), QStringLiteral("张三丰"));
        QCOMPARE(grid.GetRowObject()->GetID(), 1);
        QCOMPARE(grid.GetDataSet()->State(), TDataSetState::dsBrowse);
    }

    void pendingRowIsSavedBeforeChangesFromElsewhere()
    {
        TFixture fixture;
        AddPeople();
        TLiveDomainDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        QVERIFY(grid.LocateID(2));
        grid.Edit();
        grid.GetRowObjectAs<TPerson>()->SetAge(28);
        const int added = AddPerson(QStringLiteral("赵六"), 60);
        QCOMPARE(TPerson::Create(2, false)->Age(), 28); // saved, not just posted
        QCOMPARE(ValueOf(grid, added, QStringLiteral("C_Name")).toString(), QStringLiteral("赵六"));
        QCOMPARE(grid.GetRowObject()->GetID(), 2);

        // A pending row that is refused stays as the user left it, still in its edit; the change is
        // applied to the other rows all the same, so the list shows what the file holds.
        grid.Edit();
        grid.GetRowObjectAs<TPerson>()->SetPersonName(QString());
        auto li = TPerson::Create(3, true);
        li->SetAge(41);
        li->Save();
        QCOMPARE(FMessages, QStringList{QStringLiteral("姓名不能为空！")});
        QCOMPARE(grid.GetDataSet()->State(), TDataSetState::dsEdit);
        QCOMPARE(grid.GetRowObject()->GetID(), 2);
        QCOMPARE(grid.GetRowObjectAs<TPerson>()->Name(), QString());
        QVERIFY(grid.GetDataSet()->Modified());
        QCOMPARE(ValueOf(grid, 3, QStringLiteral("C_Age")).toInt(), 41);
        QCOMPARE(TPerson::Create(3, false)->Age(), 41);
    }

    // A pending row that is refused stays as the user left it, and records added and deleted
    // elsewhere meanwhile, one by one or together, still join and leave the list; the deletion of
    // the pending row's own record leaves that row with what was typed.
    void aRefusedPendingRowLetsAddsAndDeletesThrough_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("one added") << "add";
        QTest::newRow("added together") << "add together";
        QTest::newRow("one deleted") << "delete";
        QTest::newRow("deleted together") << "delete together";
        QTest::newRow("its own record deleted") << "delete own";
    }
    void aRefusedPendingRowLetsAddsAndDeletesThrough()
    {
        QFETCH(QString, change);
        TFixture fixture;
        AddPeople();
        TLiveDomainDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        QVERIFY(grid.LocateID(2));
        grid.Edit();
        grid.GetRowObjectAs<TPerson>()->SetPersonName(QString());
        grid.GetRowObjectAs<TPerson>()->SetAge(29);
        QList<int> added;
        QList<int> deleted;
        if (change == QLatin1String("add"))
            added << AddPerson(QStringLiteral("赵六"), 60);
        else if (change == QLatin1String("add together"))
        {
            fixture.Connection()->BeginTrans();
            added << AddPerson(QStringLiteral("王五"), 50) << AddPerson(QStringLiteral("小明"), 8);
            fixture.Connection()->CommitTrans();
        }
        else if (change == QLatin1String("delete"))
        {
            TPerson::Create(3, false)->Delete();
            deleted << 3;
        }
        else if (change == QLatin1String("delete together"))
        {
            fixture.Connection()->BeginTrans();
            TPerson::Create(3, false)->Delete();
            TPerson::Create(4, false)->Delete();
            fixture.Connection()->CommitTrans();
            deleted << 3 << 4;
        }
        else
            TPerson::Create(2, false)->Delete();
        QVERIFY(!FMessages.isEmpty());
        QCOMPARE(FMessages.first(), QStringLiteral("姓名不能为空！"));
        QCOMPARE(grid.GetDataSet()->State(), TDataSetState::dsEdit);
        QCOMPARE(grid.GetRowObject()->GetID(), 2);
        QCOMPARE(grid.GetRowObjectAs<TPerson>()->Name(), QString());
        QCOMPARE(grid.GetRowObjectAs<TPerson>()->Age(), 29);
        for (const int id : std::as_const(added))
            QCOMPARE(ValueOf(grid, id, QStringLiteral("C_Name")).toString(), TPerson::Create(id, false)->Name());
        for (const int id : std::as_const(deleted))
            QCOMPARE(ValueOf(grid, id, QStringLiteral("C_Name")).toString(), QStringLiteral("<no row>"));
        QCOMPARE(grid.GetDataSet()->RecordCount(), 4 + int(added.size()) - int(deleted.size()));
    }

    // A new row that is refused cannot be set aside: records added elsewhere meanwhile have no row
    // yet, and the list is not told it took them in (it reads them when next shown).
    void aRefusedNewRowLeavesRecordsAddedElsewhereToBeRead_data()
    {
        QTest::addColumn<bool>("together");
        QTest::addColumn<bool>("byRows");
        QTest::newRow("one added") << false << false;
        QTest::newRow("added together") << true << false;
        QTest::newRow("added together, told by rows") << true << true;
    }
    void aRefusedNewRowLeavesRecordsAddedElsewhereToBeRead()
    {
        QFETCH(bool, together);
        QFETCH(bool, byRows);
        TFixture fixture;
        AddPeople();
        TAdultsDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        grid.FollowsRows = byRows;
        const int rows = grid.GetDataSet()->RecordCount();
        grid.GetDataSet()->Append();
        grid.GetRowObjectAs<TPerson>()->SetAge(33);
        QList<int> added;
        if (together)
            fixture.Connection()->BeginTrans();
        added << AddPerson(QStringLiteral("赵六"), 60);
        if (together)
        {
            added << AddPerson(QStringLiteral("小明"), 8);
            fixture.Connection()->CommitTrans();
        }
        QCOMPARE(FMessages.value(0), QStringLiteral("姓名不能为空！"));
        QCOMPARE(grid.GetDataSet()->State(), TDataSetState::dsInsert);
        QCOMPARE(grid.GetDataSet()->RecordCount(), rows + 1);
        for (const int id : std::as_const(added))
        {
            QCOMPARE(ValueOf(grid, id, QStringLiteral("C_Name")).toString(), QStringLiteral("<no row>"));
            QVERIFY2(!grid.TakenIn.contains(id), qPrintable(QString::number(id)));
        }
    }

    // The same record saved from a grid row and from an object of its own (an edit window's): each
    // save writes what it changed, so the other's fields stay; a field both changed keeps the value
    // of the save that came last. The grid's pending row is saved when the other save is told, so
    // after it; a row posted first is saved before. Grid row, object and file then show the same.
    void bothSavesOfOneRecordKeepTheirChanges_data()
    {
        QTest::addColumn<bool>("rowSavedFirst");
        QTest::addColumn<QString>("otherName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("age");
        QTest::newRow("pending row: name here, age there") << false << QString() << "张三丰" << 31;
        QTest::newRow("pending row: name in both") << false << "张老三"
                                                   << "张三丰" << 31;
        QTest::newRow("row saved first: name here, age there") << true << QString() << "张三丰" << 31;
        QTest::newRow("row saved first: name in both") << true << "张老三"
                                                       << "张老三" << 31;
    }
    void bothSavesOfOneRecordKeepTheirChanges()
    {
        QFETCH(bool, rowSavedFirst);
        QFETCH(QString, otherName);
        QFETCH(QString, name);
        QFETCH(int, age);
        TFixture fixture;
        AddPeople();
        auto other = TPerson::Create(1, true);
        TLiveDomainDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        QVERIFY(grid.LocateID(1));
        grid.Edit();
        grid.GetRowObjectAs<TPerson>()->SetPersonName(QStringLiteral("张三丰"));
        if (rowSavedFirst)
            grid.PostIfEditing();
        if (!otherName.isEmpty())
            other->SetPersonName(otherName);
        other->SetAge(31);
        other->Save();
        grid.PostIfEditing();
        QVERIFY(FMessages.isEmpty());

        const auto stored = TPerson::Create(1, false);
        QCOMPARE(stored->Name(), name);
        QCOMPARE(stored->Age(), age);
        QCOMPARE(ValueOf(grid, 1, QStringLiteral("C_Name")).toString(), name);
        QCOMPARE(ValueOf(grid, 1, QStringLiteral("C_Age")).toInt(), age);
        if (rowSavedFirst)
        {
            // The object saved last holds what the file holds.
            QCOMPARE(other->Name(), name);
            QCOMPARE(other->Age(), age);
        }
    }

    // A field changed in a grid row and in an object of its own (an edit window's), both saved: the
    // later save asks, before it writes, which value the field keeps, naming the field; this one,
    // the stored one (which the saving row or object then shows), or nothing saved at all. The
    // other fields both changed are kept either way.
    void aFieldSavedInBothPlacesIsSettledBeforeTheLaterSave_data()
    {
        QTest::addColumn<bool>("rowSavedFirst");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("age");
        const int keepThis = int(TSaveConflictChoice::KeepThis);
        const int keepStored = int(TSaveConflictChoice::KeepStored);
        const int cancel = int(TSaveConflictChoice::Cancel);
        QTest::newRow("pending row saved last, keeps its own") << false << keepThis << "张三丰" << 31;
        QTest::newRow("pending row saved last, keeps the stored") << false << keepStored << "张老三" << 31;
        QTest::newRow("pending row saved last, called off") << false << cancel << "张老三" << 31;
        QTest::newRow("object saved last, keeps its own") << true << keepThis << "张老三" << 31;
        QTest::newRow("object saved last, keeps the stored") << true << keepStored << "张三丰" << 31;
        QTest::newRow("object saved last, called off") << true << cancel << "张三丰" << 30;
    }
    void aFieldSavedInBothPlacesIsSettledBeforeTheLaterSave()
    {
        QFETCH(bool, rowSavedFirst);
        QFETCH(int, choice);
        QFETCH(QString, name);
        QFETCH(int, age);
        TFixture fixture;
        AddPeople();
        QList<TSaveConflict> asked;
        TSaveConflicts::SetHook([&](const TSaveConflict &AConflict) {
            asked << AConflict;
            return TSaveConflictChoice(choice);
        });
        const TScopeExit unhook([] { TSaveConflicts::SetHook(nullptr); });
        auto other = TPerson::Create(1, true);
        TLiveDomainDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        QVERIFY(grid.LocateID(1));
        grid.Edit();
        grid.GetRowObjectAs<TPerson>()->SetPersonName(QStringLiteral("张三丰"));
        if (rowSavedFirst)
            grid.PostIfEditing();
        other->SetPersonName(QStringLiteral("张老三"));
        other->SetAge(31);
        bool calledOff = false;
        try
        {
            other->Save();
        }
        catch (const EAbort &)
        {
            calledOff = true;
        }
        const bool pendingLeft = !rowSavedFirst && choice == int(TSaveConflictChoice::Cancel);
        // The row saved again asks again.
        if (pendingLeft)
            QVERIFY_THROWS_EXCEPTION(EAbort, grid.PostIfEditing());
        else
            grid.PostIfEditing();

        QCOMPARE(asked.size(), pendingLeft ? 2 : 1);
        QCOMPARE(asked.first().FieldNames, QStringList{QStringLiteral("C_Name")});
        QCOMPARE(asked.first().Object, rowSavedFirst ? static_cast<TDomainObject *>(other.get()) : grid.GetRowObject());
        QVERIFY(asked.first().CanCancel);
        QCOMPARE(calledOff, rowSavedFirst && choice == int(TSaveConflictChoice::Cancel));
        const auto stored = TPerson::Create(1, false);
        QCOMPARE(stored->Name(), name);
        QCOMPARE(stored->Age(), age);
        // The place that saved last shows the value kept; a save called off keeps its own edit.
        if (rowSavedFirst)
            QCOMPARE(other->Name(), calledOff ? QStringLiteral("张老三") : name);
        else
        {
            QCOMPARE(grid.GetDataSet()->State() == TDataSetState::dsEdit, pendingLeft);
            QCOMPARE(ValueOf(grid, 1, QStringLiteral("C_Name")).toString(),
                     pendingLeft ? QStringLiteral("张三丰") : name);
            // Beside a name left pending, the row shows the age the other save stored.
            QCOMPARE(ValueOf(grid, 1, QStringLiteral("C_Age")).toInt(), age);
        }
    }

    // Nothing is asked where nothing of the other save is lost: the same value saved in both
    // places. A list that goes saves its pending row and cannot call the save off.
    void noQuestionWithoutALoss()
    {
        TFixture fixture;
        AddPeople();
        QList<TSaveConflict> asked;
        TSaveConflicts::SetHook([&](const TSaveConflict &AConflict) {
            asked << AConflict;
            return TSaveConflictChoice::Cancel;
        });
        const TScopeExit unhook([] { TSaveConflicts::SetHook(nullptr); });
        {
            auto other = TPerson::Create(2, true);
            TLiveDomainDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
            QVERIFY(grid.LocateID(2));
            grid.Edit();
            grid.GetRowObjectAs<TPerson>()->SetPersonName(QStringLiteral("Bob"));
            other->SetPersonName(QStringLiteral("Bob"));
            other->Save();
            grid.PostIfEditing();
            QVERIFY(asked.isEmpty());
            QCOMPARE(TPerson::Create(2, false)->Name(), QStringLiteral("Bob"));
        }
        {
            // A save that cannot be called off: the answer 取消 is not offered, the save goes on.
            auto other = TPerson::Create(4, true);
            auto mine = TPerson::Create(4, true);
            other->SetAge(45);
            other->Save();
            mine->SetAge(50);
            const TSaveConflicts::TNoCancel lastChance;
            mine->Save();
            QCOMPARE(asked.size(), 1);
            QVERIFY(!asked.first().CanCancel);
            QCOMPARE(TPerson::Create(4, false)->Age(), 50);
        }
    }

    void destructionSavesOrTellsWhyNot()
    {
        TFixture fixture;
        AddPeople();
        {
            TLiveDomainDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
            QVERIFY(grid.LocateID(4));
            grid.Edit();
            grid.GetRowObjectAs<TPerson>()->SetAge(36);
        }
        QCOMPARE(TPerson::Create(4, false)->Age(), 36);
        QVERIFY(FMessages.isEmpty());
        {
            TLiveDomainDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
            QVERIFY(grid.LocateID(4));
            grid.Edit();
            grid.GetRowObjectAs<TPerson>()->SetAge(MinInt);
        }
        QCOMPARE(FMessages, QStringList{QStringLiteral("年龄不能为空！")});
        QCOMPARE(TPerson::Create(4, false)->Age(), 36);
    }

    void gridDeleteChecksDeletesAndTellsOthers()
    {
        TFixture fixture;
        AddPeople();
        const int locked = AddPerson(QStringLiteral("锁定"), 70);
        static const TDataMapperClassOf<TLockingMapper> lockingClass(QStringLiteral("TLockingMapper"));
        TMapperRegistry::RegisterMapper(TPerson::ClassInfo(), &lockingClass);
        TRecordingObserver observer(TPerson::ClassInfo());
        TAdultsDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        TAdultsDataSet other(OpenPeople(fixture), nullptr, TPerson::ClassInfo());

        QVERIFY(grid.LocateID(locked));
        QVERIFY_THROWS_EXCEPTION(EAbort, grid.Delete());
        QCOMPARE(FMessages, QStringList{QStringLiteral("记录已锁定")});
        QCOMPARE(grid.GetDataSet()->RecordCount(), 5);
        QVERIFY(observer.Events.isEmpty());

        QVERIFY(grid.LocateID(2));
        grid.Delete();
        QCOMPARE(observer.Events, QStringList{QStringLiteral("deleted 2")});
        QVERIFY(TPerson::Create(2, false)->IsNew());
        QCOMPARE(grid.GetDataSet()->RecordCount(), 4);
        QCOMPARE(grid.Deletes, 0);
        QCOMPARE(other.Deletes, 1);
        QCOMPARE(other.GetDataSet()->RecordCount(), 4);

        // The next deletion elsewhere is not mistaken for the echo of the grid's own.
        TPerson::Create(1, false)->Delete();
        QCOMPARE(grid.Deletes, 1);
    }

    void listFindsDuplicatesWithoutLetterCaseAndSkipsMarked()
    {
        TFixture fixture;
        AddPeople();
        TLiveDomainDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        auto list = TDomainObjectList::CreateFromDataSet(&grid);
        QCOMPARE(list->GetCount(), 4);
        QVERIFY(grid.Eof());
        TDomainObject *alice = list->GetItem(3);
        TPerson *bob = dynamic_cast<TPerson *>(list->GetItem(1));
        QVERIFY(bob != nullptr);
        QVERIFY(list->FindDuplicate(QStringLiteral("C_Name"), QStringLiteral("ALICE"), nullptr, MinInt));
        QVERIFY(!list->FindDuplicate(QStringLiteral("C_Name"), QStringLiteral("ALICE"), alice, MinInt));
        QVERIFY(!list->FindDuplicate(QStringLiteral("C_Name"), QStringLiteral("alice"), nullptr, 4));
        QVERIFY(list->FindDuplicate(QStringLiteral("C_Name;C_Age"), QVariantList{QStringLiteral("李四"), 40}, nullptr,
                                    MinInt));
        QVERIFY(!list->FindDuplicate(QStringLiteral("C_Name;C_Age"), QVariantList{QStringLiteral("李四"), 41}, nullptr,
                                     MinInt));

        bob->SetPersonName(QStringLiteral("alice"));
        QVERIFY_THROWS_EXCEPTION(EkqDupFieldValueException, list->Validate(bob));
        QCOMPARE(list->MarkDeleted(alice), 0);
        QCOMPARE(list->MarkDeleted(alice), 0);
        QVERIFY(list->IsMarkedDeleted(alice));
        list->Validate(bob); // takes over the name of a member being deleted
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, list->AddObject(TDomainObjectPtr()));

        // A new member marked deleted is no change; stored members marked deleted are.
        TDomainObjectList fresh;
        auto newcomer = TPerson::Create(MinInt, false);
        TDomainObject *added = newcomer.get();
        fresh.Append(std::move(newcomer));
        fresh.MarkAllDeleted();
        QVERIFY(fresh.IsMarkedDeleted(added));
        QVERIFY(!fresh.IsModified());
        list->MarkAllDeleted();
        QVERIFY(list->IsModified());
    }

    void listSavesInOneTransactionDeletingFirst()
    {
        TFixture fixture;
        AddPeople();
        auto *db = fixture.Connection()->Database();
        db->ExecSQL(QStringLiteral("CREATE UNIQUE INDEX PersonName ON T_Person (C_Name)"));
        TLiveDomainDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        auto list = TDomainObjectList::CreateFromDataSet(&grid);
        QVERIFY(!list->IsModified());
        TDomainObject *alice = list->GetItem(3);
        auto *bob = dynamic_cast<TPerson *>(list->GetItem(1));
        bob->SetPersonName(QStringLiteral("Alice"));
        list->MarkDeleted(alice);
        auto newcomer = TPerson::Create(MinInt, false);
        newcomer->SetPersonName(QStringLiteral("新人"));
        newcomer->SetAge(22);
        list->AddObject(std::move(newcomer));
        QVERIFY(list->IsModified());

        Watch(fixture);
        list->SaveChanges();
        QVERIFY(FStatements.first().startsWith(QStringLiteral("BEGIN")));
        QVERIFY(FStatements.last().startsWith(QStringLiteral("COMMIT")));
        QCOMPARE(FStatements.filter(QRegularExpression(QStringLiteral("^(BEGIN|COMMIT)"))).size(), 2);
        const int deleteAt = FStatements.indexOf(QRegularExpression(QStringLiteral("^DELETE.*")));
        const int updateAt = FStatements.indexOf(QRegularExpression(QStringLiteral("^UPDATE.*")));
        QVERIFY(deleteAt >= 0 && deleteAt < updateAt);
        QVERIFY(TPerson::Create(4, false)->IsNew());
        QCOMPARE(StoredName(2), QStringLiteral("Alice"));
        QCOMPARE(StoredName(5), QStringLiteral("新人"));
        QCOMPARE(list->GetCount(), 5); // members stay
    }

    void failedListSaveWritesNothingAndCanBeRetried()
    {
        TFixture fixture;
        AddPeople();
        auto *db = fixture.Connection()->Database();
        db->ExecSQL(QStringLiteral("CREATE TABLE T_Fail (C_ID INT)"));
        db->ExecSQL(QStringLiteral("INSERT INTO T_Fail VALUES (1)"));
        db->ExecSQL(QStringLiteral("CREATE TRIGGER FailNew BEFORE INSERT ON T_Person "
                                   "WHEN EXISTS (SELECT 1 FROM T_Fail) BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        TLiveDomainDataSet grid(OpenPeople(fixture), nullptr, TPerson::ClassInfo());
        auto list = TDomainObjectList::CreateFromDataSet(&grid);
        list->MarkDeleted(list->GetItem(0));
        auto *bob = dynamic_cast<TPerson *>(list->GetItem(1));
        bob->SetAge(99);
        auto newcomer = TPerson::Create(MinInt, false);
        newcomer->SetPersonName(QStringLiteral("新人"));
        newcomer->SetAge(22);
        TDomainObject *added = newcomer.get();
        list->AddObject(std::move(newcomer));

        QVERIFY_THROWS_EXCEPTION(Exception, list->SaveChanges());
        QCOMPARE(StoredName(1), QStringLiteral("张三")); // the deletion was rolled back
        QCOMPARE(TPerson::Create(2, false)->Age(), 25);
        QVERIFY(bob->GetModified());
        QVERIFY(added->IsNew());
        QVERIFY(list->IsModified());

        db->ExecSQL(QStringLiteral("DELETE FROM T_Fail"));
        list->SaveChanges();
        QVERIFY(TPerson::Create(1, false)->IsNew());
        QCOMPARE(TPerson::Create(2, false)->Age(), 99);
        QVERIFY(!added->IsNew());
        QCOMPARE(StoredName(added->GetID()), QStringLiteral("新人"));
    }
};

KQ_TEST_MAIN(TestLiveDomainDataSet)
#include "tst_kqLiveDomainDataSet.moc"
