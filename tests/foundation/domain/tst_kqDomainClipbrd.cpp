/*
 * Exercises TDomainClipboard, a singleton holding copied or cut records per domain class, against
 * people stored through TFixture. Copy stores records to be pasted as new ones; Cut first runs the
 * class mapper's delete check and leaves the move to the next paste, while a later copy or Clear
 * drops the cut with the file untouched. Paste saves records, calling an optional prepare method
 * on each before saving, and stops at the first record the schema refuses, whose message reaches
 * the hook that init installs. Batch variants replace the content only after their last batch.
 */
#include "KqTest.h"
#include "TestDomain.h"
#include "foundation/domain/kqDomainClipbrd.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "platform/system/ScopeExit.h"

using namespace TestDomain;

namespace
{
// A second class, so that content per class can be told apart.
class TNote : public TDomainObject
{
    KQ_DOMAIN_CLASS(TNote, TDomainObject)
};
KQ_DEFINE_DOMAIN_CLASS(TNote)

// The person class under a name that differs only in letter case.
class TOddCaseMeta : public TPerson::TMetaClass
{
public:
    // Same class info as TPerson but a lower-case class name, used to show that clipboard content
    // is looked up by the exact class name.
    QString ClassName() const override
    {
        return QStringLiteral("tperson");
    }
};

// Refuses to delete records named "锁定".
class TLockingMapper : public TTestMapper
{
public:
    // Cutting runs this check on each record; the thrown message reaches the message hook and the
    // whole cut is refused.
    void ValidateDelete(TDomainObject *AObject) override
    {
        if (AObject->GetFieldValue(QStringLiteral("C_Name")).toString() == QStringLiteral("锁定"))
            throw Exception(QStringLiteral("记录已锁定"));
    }
};

// Saves a new person and returns the key the save assigned, which is known only after Save.
int AddPerson(const QString &AName, int AAge)
{
    auto person = TPerson::Create(MinInt, true);
    person->SetPersonName(AName);
    person->SetAge(AAge);
    person->Save();
    return person->GetID();
}

// The condition is put into the SQL text as given; the default 1=1 counts every row.
int CountPeople(TFixture &AFixture, const QString &AWhere = QStringLiteral("1=1"))
{
    return AFixture.Connection()
        ->Database()
        ->SelectValue(QStringLiteral("SELECT COUNT(*) FROM T_Person WHERE %1").arg(AWhere))
        .toInt();
}

// Keys of all stored people with exactly this name, ascending, so tests can tell how many copies a
// paste wrote and which keys they got.
QList<int> KeysNamed(TFixture &AFixture, const QString &AName)
{
    IDataSetSourcePtr rows =
        AFixture.Connection()->OpenQuery(QStringLiteral("SELECT C_ID FROM T_Person WHERE C_Name = %1 ORDER BY C_ID")
                                             .arg(AFixture.Connection()->StrToSQL(AName)),
                                         0);
    QList<int> keys;
    for (rows->First(); !rows->Eof(); rows->Next())
        keys << rows->Fields(0)->AsInteger();
    return keys;
}
} // namespace

// Cut, copy and paste of records through the in-process clipboard.
class TestDomainClipboard : public QObject
{
    Q_OBJECT

    QStringList FMessages;

private slots:
    void init()
    {
        // Collects every message the checker would show, so tests can compare refusals by text;
        // cleared first because the list outlives a single test function.
        FMessages.clear();
        TkqDataChecker::SetShowMessageHook([this](const QString &AMessage) { FMessages << AMessage; });
    }
    void cleanup()
    {
        TkqDataChecker::SetShowMessageHook(nullptr);
        // Drops the singleton so the next test gets an empty clipboard from GetInstance(true).
        TDomainClipboard::FreeInstance();
    }

    void contentPerClassWithLetterCase()
    {
        TFixture fixture;
        // TNote records are stored in T_Note; the pasted note later keeps the first note's name,
        // which this table allows.
        fixture.Connection()->ExecSQL(
            QStringLiteral("CREATE TABLE T_Note (C_ID INT NOT NULL PRIMARY KEY, C_Name VARCHAR(50) COLLATE NOCASE)"));
        auto *clipboard = TDomainClipboard::GetInstance(true);
        // GetInstance(false) returns the instance made by the call above.
        QCOMPARE(TDomainClipboard::GetInstance(false), clipboard);
        QVERIFY(!clipboard->HasData(TPerson::ClassInfo()));
        // An empty clipboard has nothing to paste, so Paste reports false.
        QVERIFY(!clipboard->Paste(TPerson::ClassInfo(), nullptr));

        auto first = TPerson::Create(AddPerson(QStringLiteral("张三"), 30), false);
        auto second = TPerson::Create(AddPerson(QStringLiteral("Bob"), 25), false);
        auto note = TNote::Create(MinInt, false);
        note->SetName(QStringLiteral("便笺"));
        note->Save();
        clipboard->Copy(first.get());
        clipboard->Copy(note.get());
        clipboard->Copy(second.get()); // replaces the first person, keeps the note
        QVERIFY(clipboard->HasData(TNote::ClassInfo()));
        static const TOddCaseMeta oddCase;
        // TOddCaseMeta's class name differs only in letter case and finds no content.
        QVERIFY(!clipboard->HasData(&oddCase));

        // Names are unique: each new record is renamed while it is prepared.
        int pasted = 0;
        // Paste runs the prepare method once on each record before saving it; two pastes of the
        // one copied person give "Bob 1" and "Bob 2", where the stored name "Bob" would otherwise
        // clash.
        const TDomainClipboard::TPrepareMethod rename(
            [&](TDomainObject *AObject) { AObject->SetName(QStringLiteral("Bob %1").arg(++pasted)); }, &pasted);
        QVERIFY(clipboard->Paste(TPerson::ClassInfo(), nullptr, rename));
        QVERIFY(clipboard->Paste(TPerson::ClassInfo(), nullptr, rename));
        const QList<int> copies =
            KeysNamed(fixture, QStringLiteral("Bob 1")) + KeysNamed(fixture, QStringLiteral("Bob 2"));
        QCOMPARE(copies.size(), 2);
        // Copies are new records with keys of their own, neither of them the original's key.
        QVERIFY(copies[0] != copies[1] && !copies.contains(second->GetID()));
        // Fields other than the renamed name come from the copied record: Bob's age 25.
        QCOMPARE(TPerson::Create(copies[1], false)->Age(), 25);
        // 张三 was replaced by Bob at the third Copy, so no copy of it was written.
        QCOMPARE(KeysNamed(fixture, QStringLiteral("张三")).size(), 1);
        // Paste without a prepare method; the note's copy keeps its name.
        QVERIFY(clipboard->Paste(TNote::ClassInfo(), nullptr));
        QCOMPARE(fixture.Connection()->Database()->SelectValue(QStringLiteral("SELECT COUNT(*) FROM T_Note")).toInt(),
                 2);
        // No record was refused along the way.
        QVERIFY(FMessages.isEmpty());
    }

    void cutMovesOnlyWhenPasted()
    {
        TFixture fixture;
        auto *clipboard = TDomainClipboard::GetInstance(true);
        const int id = AddPerson(QStringLiteral("李四"), 40);
        auto person = TPerson::Create(id, false);
        // Cut returns true once the delete check passes.
        QVERIFY(clipboard->Cut(person.get(), nullptr));
        QVERIFY(clipboard->HasCutData(TPerson::ClassInfo()));
        QCOMPARE(CountPeople(fixture), 1); // nothing is deleted by the cut itself

        // Pasting moves the record as the file holds it now (changed since the cut), under its key;
        // nothing is inserted or deleted, and the cut is spent.
        {
            // Changed and saved after the cut, so the paste below must take the record as the file
            // holds it, not as it was at cut time.
            auto changed = TPerson::Create(id, true);
            changed->SetAge(41);
            changed->Save();
        }
        // Records events for TPerson; a moved record shows as a single change under its key, with
        // no insert or delete.
        TRecordingObserver observer(TPerson::ClassInfo());
        int prepared = 0;
        const TDomainClipboard::TPrepareMethod prepare(
            [&](TDomainObject *AObject) {
                ++prepared;
                AObject->SetName(QStringLiteral("李四%1").arg(prepared));
            },
            &prepared);
        QVERIFY(clipboard->Paste(TPerson::ClassInfo(), nullptr, prepare));
        QCOMPARE(observer.Events, QStringList{QStringLiteral("changed %1").arg(id)});
        // The name comes from prepare, the age 41 from the change saved after the cut.
        QCOMPARE(TPerson::Create(id, false)->Name(), QStringLiteral("李四1"));
        QCOMPARE(TPerson::Create(id, false)->Age(), 41);
        QVERIFY(!clipboard->HasCutData(TPerson::ClassInfo()));
        QVERIFY(!clipboard->HasData(TPerson::ClassInfo()));
        // A spent cut leaves nothing to paste, so Paste fails without calling prepare, which stays
        // at 1.
        QVERIFY(!clipboard->Paste(TPerson::ClassInfo(), nullptr, prepare));
        QCOMPARE(prepared, 1);
        QCOMPARE(CountPeople(fixture), 1);
    }

    void cutThenCopyOrCloseLosesNothing()
    {
        TFixture fixture;
        auto *clipboard = TDomainClipboard::GetInstance(true);
        const int cut = AddPerson(QStringLiteral("王五"), 20);
        const int copied = AddPerson(QStringLiteral("赵六"), 60);
        QVERIFY(clipboard->CutByIDs(TPerson::ClassInfo(), {cut}, nullptr));
        // A copy replaces the class's cut content, so the cut is dropped and the record keeps its
        // stored name.
        clipboard->CopyByIDs(TPerson::ClassInfo(), {copied});
        QVERIFY(!clipboard->HasCutData(TPerson::ClassInfo()));
        QCOMPARE(StoredNameOf(cut), QStringLiteral("王五"));

        QVERIFY(clipboard->CutByIDs(TPerson::ClassInfo(), {cut}, nullptr));
        clipboard->Clear(); // the data file closes
        QVERIFY(!clipboard->HasData(TPerson::ClassInfo()));
        QCOMPARE(StoredNameOf(cut), QStringLiteral("王五"));
        // An empty key list cuts nothing and returns false; copying an empty list below stores
        // nothing either.
        QVERIFY(!clipboard->CutByIDs(TPerson::ClassInfo(), {}, nullptr));
        clipboard->CopyByIDs(TPerson::ClassInfo(), {});
        QVERIFY(!clipboard->HasData(TPerson::ClassInfo()));
    }

    void refusedCutChangesNothing()
    {
        TFixture fixture;
        static const TDataMapperClassOf<TLockingMapper> lockingClass(QStringLiteral("TLockingMapper"));
        // From here TPerson records use TLockingMapper, so deleting the record named 锁定 is
        // refused.
        TMapperRegistry::RegisterMapper(TPerson::ClassInfo(), &lockingClass);
        auto *clipboard = TDomainClipboard::GetInstance(true);
        const int free = AddPerson(QStringLiteral("甲"), 20);
        const int locked = AddPerson(QStringLiteral("锁定"), 21);
        const int other = AddPerson(QStringLiteral("乙"), 22);
        // Content from before the refused cut, which the refusal must leave in place.
        clipboard->CopyByIDs(TPerson::ClassInfo(), {other});

        // One locked record among three refuses the whole cut: a single message, no cut content,
        // and nothing deleted, so three people remain.
        QVERIFY(!clipboard->CutByIDs(TPerson::ClassInfo(), {free, locked, other}, nullptr));
        QCOMPARE(FMessages, QStringList{QStringLiteral("记录已锁定")});
        QVERIFY(!clipboard->HasCutData(TPerson::ClassInfo()));
        QCOMPARE(CountPeople(fixture), 3);
        // A single-record cut is refused the same way and adds a second message.
        QVERIFY(!clipboard->Cut(TPerson::Create(locked, false).get(), nullptr));
        QCOMPARE(FMessages.size(), 2);

        // The earlier content is still there: pasting it copies 乙 (its name is taken: refused).
        QVERIFY(!clipboard->Paste(TPerson::ClassInfo(), nullptr));
        // The schema's duplicate-name message arrives through the hook, while Paste itself only
        // returns false.
        QCOMPARE(FMessages.last(), QStringLiteral("姓名不能重复！"));
        QCOMPARE(CountPeople(fixture), 3);
    }

    void pasteStopsAtFirstInvalidRecord()
    {
        TFixture fixture;
        auto *clipboard = TDomainClipboard::GetInstance(true);
        const int a = AddPerson(QStringLiteral("甲"), 20);
        const int b = AddPerson(QStringLiteral("乙"), 21);
        const int c = AddPerson(QStringLiteral("丙"), 22);
        clipboard->CopyByIDs(TPerson::ClassInfo(), {a, 999, b, c}); // a key without record is left out
        int calls = 0;
        // The first new record becomes "甲副本", the second is named 甲, which is taken, so Paste
        // stops there and the third is never prepared: calls ends at 2.
        const TDomainClipboard::TPrepareMethod prepare(
            [&](TDomainObject *AObject) {
                ++calls;
                // The second new record gets a name that is taken.
                AObject->SetName(calls == 2 ? QStringLiteral("甲") : AObject->GetName() + QStringLiteral("副本"));
            },
            &calls);
        QVERIFY(!clipboard->Paste(TPerson::ClassInfo(), nullptr, prepare));
        QCOMPARE(calls, 2);
        QCOMPARE(FMessages, QStringList{QStringLiteral("姓名不能重复！")});
        QCOMPARE(KeysNamed(fixture, QStringLiteral("甲副本")).size(), 1); // the first one stays
        // Three stored people plus the one copy saved before the refusal.
        QCOMPARE(CountPeople(fixture), 4);
    }

    // Copy and cut of many records as jobs: the records read a batch at a time, one query per
    // batch; the clipboard takes them, in the order given, only once the last batch ran, so that
    // a job left early (cancelled, or a cut refused) leaves the earlier content.
    void copyAndCutInBatchesStoreOnlyWhenDone()
    {
        TFixture fixture;
        auto *clipboard = TDomainClipboard::GetInstance(true);
        QList<int> ids;
        for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                                    QStringLiteral("丁"), QStringLiteral("戊")})
            ids << AddPerson(name, 30);
        // Earlier content of one record, which must stay until the batch copy completes.
        clipboard->CopyByIDs(TPerson::ClassInfo(), {ids[0]});
        // Five keys, one of them without a record, in an order different from key order.
        const QList<int> chosen{ids[4], ids[2], 999, ids[3], ids[1]};

        QStringList statements;
        fixture.Connection()->Database()->SetTraceCallback([&](const QString &ASQL) { statements << ASQL; });
        // Clears the trace even when a failing QCOMPARE returns early, since the callback captures
        // the local statements list.
        const TScopeExit untrace([&] { fixture.Connection()->Database()->SetTraceCallback(nullptr); });
        std::unique_ptr<IBatchJob> copy = clipboard->CopyInBatches(TPerson::ClassInfo(), chosen);
        // Batch size 2 over five keys gives batches of 2, 2 and 1: three IN queries and no per-key
        // selects.
        copy->SetBatchSize(2);
        copy->RunBatch();
        QCOMPARE(copy->Done(), 2);
        // After one batch the clipboard still holds the earlier single record.
        QCOMPARE(clipboard->Count(TPerson::ClassInfo()), 1);
        while (!copy->Finished())
            copy->RunBatch();
        fixture.Connection()->Database()->SetTraceCallback(nullptr);
        QCOMPARE(statements.filter(QStringLiteral("FROM T_Person WHERE C_ID IN (")).size(), 3);
        QVERIFY(statements.filter(QStringLiteral("FROM T_Person WHERE C_ID = ")).isEmpty());
        // Key 999 finds no record, so four of the five chosen keys are stored.
        QCOMPARE(clipboard->Count(TPerson::ClassInfo()), 4);
        QVERIFY(!clipboard->HasCutData(TPerson::ClassInfo()));
        // Pasted in the order chosen, each a copy of its record.
        int pasted = 0;
        const TDomainClipboard::TPrepareMethod rename(
            [&](TDomainObject *AObject) { AObject->SetName(AObject->GetName() + QString::number(++pasted)); }, &pasted);
        // Paste follows the chosen order, which the running number shows: 戊, 丙, 丁 and 乙 get 1 to
        // 4.
        QVERIFY(clipboard->Paste(TPerson::ClassInfo(), nullptr, rename));
        for (const QString &name :
             {QStringLiteral("戊1"), QStringLiteral("丙2"), QStringLiteral("丁3"), QStringLiteral("乙4")})
            QCOMPARE(KeysNamed(fixture, name).size(), 1);

        // A cut refused in its second batch stores nothing.
        static const TDataMapperClassOf<TLockingMapper> lockingClass(QStringLiteral("TLockingMapper"));
        TMapperRegistry::RegisterMapper(TPerson::ClassInfo(), &lockingClass);
        const int locked = AddPerson(QStringLiteral("锁定"), 21);
        // The first batch of two passes the delete check and the second, holding 锁定, is refused;
        // Done stays 2 and the four copied records remain.
        std::unique_ptr<IBatchJob> cut =
            clipboard->CutInBatches(TPerson::ClassInfo(), {ids[1], ids[2], locked}, nullptr);
        cut->SetBatchSize(2);
        while (!cut->Finished())
            cut->RunBatch();
        QCOMPARE(cut->Done(), 2);
        QCOMPARE(FMessages, QStringList{QStringLiteral("记录已锁定")});
        QCOMPARE(clipboard->Count(TPerson::ClassInfo()), 4);
        QVERIFY(!clipboard->HasCutData(TPerson::ClassInfo()));
        // An empty key list yields no job at all.
        QVERIFY(clipboard->CutInBatches(TPerson::ClassInfo(), {}, nullptr) == nullptr);
    }

private:
    // Reads the name back from the file through a fresh object rather than a held one.
    static QString StoredNameOf(int AID)
    {
        return TPerson::Create(AID, false)->Name();
    }
};

KQ_TEST_MAIN(TestDomainClipboard)
#include "tst_kqDomainClipbrd.moc"
