/*
 * Tests TDomainDataSet and TDomainDataSetEx, which wrap a query's data set and keep a row object
 * of the given domain class on the current record. Each test stores six people through AddPeople
 * and opens them in key order. Filtering joins a main and an extra filter, with SetFilter clearing
 * the extra one, and keeps the cursor on its record while that record still passes; PushState and
 * PopState save and restore filters and position as a stack. The Ex variant, which needs detached
 * rows, adds sorting in memory and bookmarks.
 */
#include "KqTest.h"
#include "TestDomain.h"
#include "foundation/domain/kqDomainDataSet.h"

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

// Chinese and ASCII names, keys 1 to 6 in this order.
void AddPeople()
{
    AddPerson(QStringLiteral("张三"), 30);
    AddPerson(QStringLiteral("bob"), 25);
    AddPerson(QStringLiteral("李四"), 40);
    AddPerson(QStringLiteral("Alice"), 35);
    AddPerson(QStringLiteral("王五"), 20);
    AddPerson(QStringLiteral("alice 2"), 50);
}

// Rows in key order, so positions match the keys 1 to 6 that AddPeople gives.
IDataSetSourcePtr OpenPeople(TFixture &AFixture)
{
    return AFixture.Connection()->OpenQuery(QStringLiteral("SELECT * FROM T_Person ORDER BY C_ID"), 1);
}

// Reads C_Name of each visible row by row index, in the data set's current filter and sort order.
QStringList Names(TDomainDataSet &ADataSet)
{
    QStringList names;
    TDataSet *dataSet = ADataSet.GetDataSet();
    for (int row = 0; row < dataSet->RecordCount(); ++row)
        names << dataSet->ValueAt(row, dataSet->FieldByName(QStringLiteral("C_Name"))->Index()).toString();
    return names;
}

// The row object, cast to TPerson, stands for the current record.
QString CurrentName(TDomainDataSet &ADataSet)
{
    return ADataSet.GetRowObjectAs<TPerson>()->Name();
}
} // namespace

// Domain data sets over a query of Chinese and ASCII names: filters, states, bookmarks, locate, sort.
class TestDomainDataSet : public QObject
{
    Q_OBJECT

private slots:
    void combinedFilter_data()
    {
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("combined");
        QTest::addColumn<QStringList>("names");
        // The main filter is trimmed; ages 40, 35 and 50 reach 35.
        QTest::newRow("main only") << QStringLiteral(" C_Age >= 35 ") << QString() << QStringLiteral("C_Age >= 35")
                                   << QStringList{QStringLiteral("李四"), QStringLiteral("Alice"),
                                                  QStringLiteral("alice 2")};
        // LIKE here ignores letter case: 'ALICE%' matches Alice and "alice 2".
        QTest::newRow("extra only") << QString() << QStringLiteral("C_Name LIKE 'ALICE%'")
                                    << QStringLiteral("C_Name LIKE 'ALICE%'")
                                    << QStringList{QStringLiteral("Alice"), QStringLiteral("alice 2")};
        // Two filters are each put in brackets and joined with AND, so the OR stays inside its own
        // part: 张三 passes by name, 王五 by age 20.
        QTest::newRow("both") << QStringLiteral("C_Age < 45") << QStringLiteral("C_Name LIKE '%三' OR C_Age = 20")
                              << QStringLiteral("(C_Age < 45) AND (C_Name LIKE '%三' OR C_Age = 20)")
                              << QStringList{QStringLiteral("张三"), QStringLiteral("王五")};
        // A main filter of blanks trims to nothing, turns filtering off and shows all six, though
        // C_Age > 0 was set before.
        QTest::newRow("blanks switch filtering off")
            << QStringLiteral("   ") << QString() << QString()
            << QStringList{QStringLiteral("张三"),  QStringLiteral("bob"),  QStringLiteral("李四"),
                           QStringLiteral("Alice"), QStringLiteral("王五"), QStringLiteral("alice 2")};
    }
    void combinedFilter()
    {
        QFETCH(QString, main);
        QFETCH(QString, extra);
        QFETCH(QString, combined);
        QFETCH(QStringList, names);
        TFixture fixture;
        AddPeople();
        TDomainDataSet people(OpenPeople(fixture), TPerson::ClassInfo());
        // Set first so that every row shows SetFilter replacing, not adding to, an earlier filter.
        people.SetFilter(QStringLiteral("C_Age > 0"));
        people.SetFilter(main);
        if (!extra.isEmpty())
            people.SetExtraFilter(extra);
        QCOMPARE(people.GetCombinedFilter(), combined);
        QCOMPARE(people.GetFiltered(), !combined.isEmpty());
        QCOMPARE(Names(people), names);
        // Controls are turned off while refiltering and must be back on afterwards.
        QVERIFY(!people.GetDataSet()->ControlsDisabled());
    }

    void setFilterClearsExtraAndKeepsRecord()
    {
        TFixture fixture;
        AddPeople();
        TDomainDataSet people(OpenPeople(fixture), TPerson::ClassInfo());
        // Age over 100 matches nobody, leaving the data set empty.
        people.SetExtraFilter(QStringLiteral("C_Age > 100"));
        QVERIFY(people.GetDataSet()->IsEmpty());
        people.SetFilter(QStringLiteral("C_Age >= 30"));
        QCOMPARE(people.GetExtraFilter(), QString());
        QVERIFY(people.LocateID(4));
        QCOMPARE(CurrentName(people), QStringLiteral("Alice"));
        // Alice still passes: the cursor stays on her.
        people.SetExtraFilter(QStringLiteral("C_Name <> '张三'"));
        QCOMPARE(people.GetRowObject()->GetID(), 4);
        // She no longer passes: the cursor goes where the data set puts it.
        people.SetFilter(QStringLiteral("C_Age < 30"));
        // Ages under 30 leave bob (25) and 王五 (20); Alice is out and the cursor lands on bob,
        // first in key order.
        QCOMPARE(CurrentName(people), QStringLiteral("bob"));
    }

    void unparsableFilterRaisesAndRestores()
    {
        TFixture fixture;
        AddPeople();
        TDomainDataSet people(OpenPeople(fixture), TPerson::ClassInfo());
        QVERIFY(people.LocateID(3));
        // A filter the engine cannot parse raises EDatabaseError, yet controls come back on and
        // the cursor is back on key 3.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, people.SetFilter(QStringLiteral("C_Age >>> (")));
        QVERIFY(!people.GetDataSet()->ControlsDisabled());
        QCOMPARE(people.GetRowObject()->GetID(), 3);
    }

    void locateIDAndLocateText()
    {
        TFixture fixture;
        AddPeople();
        TDomainDataSet people(OpenPeople(fixture), TPerson::ClassInfo());
        int scrolls = 0;
        // Counts cursor moves, so a locate that finds the current record can be seen not to move.
        TConnection watch = people.GetDataSet()->AfterScroll.Connect([&](TDataSet *) { ++scrolls; });
        QVERIFY(people.LocateID(5));
        QCOMPARE(CurrentName(people), QStringLiteral("王五"));
        QCOMPARE(scrolls, 1);
        QVERIFY(people.LocateID(5)); // already there: no move
        QCOMPARE(scrolls, 1);
        // A missing key returns false and leaves the cursor on 5.
        QVERIFY(!people.LocateID(99));
        QCOMPARE(people.GetRowObject()->GetID(), 5);
        // A whole match ignoring case finds Alice (4), not "alice 2", which is longer.
        QVERIFY(people.GetDataSet()->Locate(QStringLiteral("C_Name"), QStringLiteral("ALICE"), loCaseInsensitive));
        QCOMPARE(people.GetRowObject()->GetID(), 4);
        // A partial key matches names starting with the text: 李 finds 李四.
        QVERIFY(people.GetDataSet()->Locate(QStringLiteral("C_Name"), QStringLiteral("李"), loPartialKey));
        QCOMPARE(people.GetRowObject()->GetID(), 3);
        auto stored = TPerson::Create(1, false);
        // Locates by the object's key, here 1.
        QVERIFY(people.LocateObject(stored.get()));
        QCOMPARE(CurrentName(people), QStringLiteral("张三"));
    }

    void locateTable_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QVariant>("values");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("id");
        QTest::newRow("Chinese, exact") << "C_Name" << QVariant(QStringLiteral("李四")) << 0 << 3;
        // An exact match with letter case counting finds neither Alice nor "alice 2": id 0 means
        // no match.
        QTest::newRow("ASCII, letter case counts") << "C_Name" << QVariant(QStringLiteral("ALICE")) << 0 << 0;
        QTest::newRow("ASCII, letter case ignored")
            << "C_Name" << QVariant(QStringLiteral("ALICE")) << int(loCaseInsensitive) << 4;
        QTest::newRow("Chinese, partial") << "C_Name" << QVariant(QStringLiteral("王")) << int(loPartialKey) << 5;
        // The trailing blank in "ALICE " rules out "Alice", leaving "alice 2".
        QTest::newRow("partial and case")
            << "C_Name" << QVariant(QStringLiteral("ALICE ")) << int(loPartialKey | loCaseInsensitive) << 6;
        // Several fields are joined by semicolons and take their values as a list, all of which
        // must match.
        QTest::newRow("two fields") << "C_Name;C_Age" << QVariant(QVariantList{QStringLiteral("bob"), 25}) << 0 << 2;
        QTest::newRow("two fields, no match")
            << "C_Name;C_Age" << QVariant(QVariantList{QStringLiteral("bob"), 26}) << 0 << 0;
    }
    void locateTable()
    {
        QFETCH(QString, fields);
        QFETCH(QVariant, values);
        QFETCH(int, options);
        QFETCH(int, id);
        TFixture fixture;
        AddPeople();
        TDomainDataSet people(OpenPeople(fixture), TPerson::ClassInfo());
        // Starts on the last row, key 6, so a failed Locate can be seen to leave the cursor there.
        people.Last();
        QCOMPARE(people.GetDataSet()->Locate(fields, values, options), id != 0);
        QCOMPARE(people.GetRowObject()->GetID(), id != 0 ? id : 6);
    }

    void sortTable_data()
    {
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QList<int>>("ids");
        // Ascending age: 王五 20, bob 25, 张三 30, Alice 35, 李四 40, alice 2 50.
        QTest::newRow("age") << "C_Age" << QList<int>{5, 2, 1, 4, 3, 6};
        // The clause may come with or without a leading ORDER BY.
        QTest::newRow("age descending") << " ORDER BY C_Age DESC" << QList<int>{6, 3, 4, 1, 2, 5};
        // An empty key list makes sortTable check relative name order instead of exact keys.
        QTest::newRow("name descending, key") << "C_Name DESC, C_ID" << QList<int>{};
        QTest::newRow("key descending") << "C_ID DESC" << QList<int>{6, 5, 4, 3, 2, 1};
    }
    void sortTable()
    {
        QFETCH(QString, orderBy);
        QFETCH(QList<int>, ids);
        TFixture fixture;
        AddPeople();
        TDomainDataSetEx people(OpenPeople(fixture), fixture.Connection(), TPerson::ClassInfo());
        QVERIFY(people.LocateID(4));
        people.SetSort(orderBy);
        QCOMPARE(people.GetRowObject()->GetID(), 4); // the cursor stays on its record
        QList<int> sorted;
        for (people.First(); !people.Eof(); people.Next())
            sorted << people.GetRowObject()->GetID();
        if (ids.isEmpty())
        {
            // Descending names: each Latin or Chinese name after the one that follows it.
            const QStringList names = Names(people);
            QVERIFY(names.indexOf(QStringLiteral("张三")) < names.indexOf(QStringLiteral("李四")));
            QVERIFY(names.indexOf(QStringLiteral("bob")) < names.indexOf(QStringLiteral("alice 2")));
            QVERIFY(names.indexOf(QStringLiteral("alice 2")) < names.indexOf(QStringLiteral("Alice")));
        }
        else
            QCOMPARE(sorted, ids);
    }

    void pushAndPopState()
    {
        TFixture fixture;
        AddPeople();
        TDomainDataSet people(OpenPeople(fixture), TPerson::ClassInfo());
        people.SetFilter(QStringLiteral("C_Age >= 25"));
        people.SetExtraFilter(QStringLiteral("C_Name <> 'bob'"));
        // Filter options are part of the state that PopState brings back.
        people.SetFilterOptions(foCaseInsensitive);
        QVERIFY(people.LocateID(3));
        // Saves both filters, their options, whether filtering is on, and the current record.
        people.PushState();

        people.SetFilter(QStringLiteral("C_Age = 20"));
        people.SetFilterOptions(0);
        people.SetFiltered(false);
        people.Last();
        // With filtering off all six rows show and Last reaches key 6.
        QCOMPARE(people.GetRowObject()->GetID(), 6);

        people.PopState();
        QCOMPARE(people.GetFilter(), QStringLiteral("C_Age >= 25"));
        QCOMPARE(people.GetExtraFilter(), QStringLiteral("C_Name <> 'bob'"));
        QCOMPARE(people.GetFilterOptions(), int(foCaseInsensitive));
        QVERIFY(people.GetFiltered());
        QCOMPARE(people.GetRowObject()->GetID(), 3);
        // Age 25 or more without bob leaves four: 张三, 李四, Alice and alice 2.
        QCOMPARE(Names(people).size(), 4);
        // States form a stack; popping with none pushed fails an assertion.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, people.PopState());
    }

    void bookmarksSurviveSortAndSkipDeletedRows()
    {
        TFixture fixture;
        AddPeople();
        TDomainDataSetEx people(OpenPeople(fixture), fixture.Connection(), TPerson::ClassInfo());
        QVERIFY(people.LocateID(2));
        people.SaveBookmark();
        // Sorting reorders rows, yet the saved bookmark still finds bob.
        people.SetSort(QStringLiteral("C_Age DESC"));
        people.First();
        people.RestoreBookmark();
        QCOMPARE(CurrentName(people), QStringLiteral("bob"));

        people.SaveBookmark();
        people.GetDataSet()->Delete(); // a detached row leaves the memory only
        const int after = people.GetRowObject()->GetID();
        people.RestoreBookmark(); // its row is gone: the cursor stays where it is
        QCOMPARE(people.GetRowObject()->GetID(), after);
        // The file still holds bob, so Delete on detached rows changed memory only.
        QCOMPARE(TPerson::Create(2, false)->Name(), QStringLiteral("bob"));
    }

    void sortInMemoryOnlyWhenTheClauseChanges()
    {
        TFixture fixture;
        AddPeople();
        TDomainDataSetEx people(OpenPeople(fixture), fixture.Connection(), TPerson::ClassInfo());
        people.SetSort(QStringLiteral(" ORDER BY C_Name"));
        // Chinese names in pinyin order, Latin ones without regard to letter case.
        const QStringList sorted = Names(people);
        const auto before = [&](const char *A, const char *B) {
            return sorted.indexOf(QString::fromUtf8(A)) < sorted.indexOf(QString::fromUtf8(B));
        };
        QVERIFY2(before("李四", "王五") && before("王五", "张三"), qPrintable(sorted.join(u',')));
        QVERIFY2(before("Alice", "alice 2") && before("alice 2", "bob"), qPrintable(sorted.join(u',')));
        auto newcomer = TPerson::Create(MinInt, false);
        newcomer->SetPersonName(QStringLiteral("阿朱"));
        newcomer->SetAge(18);
        QVERIFY(people.LocateID(3));
        // Appends a row for the unsaved newcomer at the end, without moving the cursor or sorting
        // again.
        people.AppendObject(newcomer.get());
        QCOMPARE(people.GetRowObject()->GetID(), 3); // the cursor stays
        QCOMPARE(Names(people).last(), QStringLiteral("阿朱"));
        // Differs from the earlier clause only in letter case, which SetSort treats as the same
        // clause.
        people.SetSort(QStringLiteral(" order by c_name"));
        QCOMPARE(Names(people).last(), QStringLiteral("阿朱")); // same clause: not sorted again
        // A new clause sorts again; 18 is the lowest age, so the newcomer comes first.
        people.SetSort(QStringLiteral("C_Age"));
        QCOMPARE(Names(people).first(), QStringLiteral("阿朱"));
        QVERIFY(TPerson::Create(7, false)->IsNew()); // appending wrote nothing
    }

    void exNeedsDetachedRows()
    {
        TFixture fixture;
        // The query opened here gives attached rows, which TDomainDataSetEx rejects by assertion.
        IDataSetSourcePtr attached = fixture.Connection()->OpenQuery(QStringLiteral("SELECT * FROM T_Person"), 2);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TDomainDataSetEx(attached, fixture.Connection(), TPerson::ClassInfo()));
    }

    void findFirstAndNextUseFilterTextWhileUnfiltered()
    {
        TFixture fixture;
        AddPeople();
        TDomainDataSet people(OpenPeople(fixture), TPerson::ClassInfo());
        // Sets filter text on the inner data set only, so filtering stays off and FindFirst and
        // FindNext search with that text.
        people.GetDataSet()->SetFilter(QStringLiteral("C_Name LIKE '%ali%'"));
        QVERIFY(!people.GetFiltered());
        QVERIFY(people.FindFirst());
        // '%ali%' matches Alice (4) and "alice 2" (6) regardless of letter case, and nothing after
        // them.
        QCOMPARE(people.GetRowObject()->GetID(), 4);
        QVERIFY(people.FindNext());
        QCOMPARE(people.GetRowObject()->GetID(), 6);
        QVERIFY(!people.FindNext());
        people.GetDataSet()->SetFilter(QStringLiteral("C_Name LIKE ("));
        QVERIFY(!people.FindFirst()); // never raises
    }

    void rowObjectFollowsCursorAndLeavesWithTheDataSet()
    {
        TFixture fixture;
        AddPeople();
        IDataSetSourcePtr source = OpenPeople(fixture);
        {
            TDomainDataSet people(source, TPerson::ClassInfo());
            QCOMPARE(CurrentName(people), QStringLiteral("张三"));
            people.Next();
            QCOMPARE(CurrentName(people), QStringLiteral("bob"));
            QVERIFY(people.IsAtID(2));
            // The domain data set hooks one AfterScroll handler to keep its row object on the
            // current record.
            QCOMPARE(source->GetDataSet()->AfterScroll.Count(), 1);
        }
        // Its handler went with it, while the source lives on.
        QCOMPARE(source->GetDataSet()->AfterScroll.Count(), 0);
        source->Next(); // no handler of the freed row object is left behind
        TDomainDataSet empty(fixture.Connection()->OpenQuery(QStringLiteral("SELECT * FROM T_Person WHERE 1=0"), 1),
                             TPerson::ClassInfo());
        // With no rows there is no current record, so not even MinInt counts as the current key.
        QVERIFY(!empty.IsAtID(MinInt));
    }
};

KQ_TEST_MAIN(TestDomainDataSet)
#include "tst_kqDomainDataSet.moc"
