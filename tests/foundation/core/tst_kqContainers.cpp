/*
 * Tests the container and callback types: owning and non-owning object lists, an extended list
 * with change hooks, string-keyed maps with a letter-case rule, method lists, an integer list, a
 * string stack, interface queries and a procedure caller. The helpers in the anonymous namespace
 * let the tests observe effects. TTrackedItem appends its name to a shared log when destroyed, so
 * a test reads which items a container freed and in what order. TRecordingList logs its hooks, and
 * TReceiver logs each of its methods that runs. Index and state errors are checked as assertions
 * caught by KqTest::RaisesAssertion.
 */
#include "KqTest.h"
#include "foundation/core/kqClasses.h"
#include "foundation/core/kqContnrs.h"
#include "foundation/core/kqObjectList.h"
#include "foundation/core/kqProcTypes.h"

namespace
{
// An item that writes its name into a shared log when it is destroyed.
struct TTrackedItem
{
    // The log pointer may be null; such an item logs nothing when destroyed, which suits items
    // whose freeing a test does not watch.
    TTrackedItem(const QString &AName, QStringList *ALog) : Name(AName), Log(ALog)
    {
    }
    ~TTrackedItem()
    {
        if (Log)
            Log->append(Name);
    }
    QString Name;
    QStringList *Log;
};

// Supplies CloneItem so that Assign into an owning list can copy items. Each clone appends an
// apostrophe to the name, so "x" clones to "x'", and shares the source's log.
class TClonableList : public TkqObjectList<TTrackedItem>
{
public:
    using TkqObjectList::TkqObjectList;
    TTrackedItem *CloneItem(int AIndex) const override
    {
        return new TTrackedItem(GetItem(AIndex)->Name + QStringLiteral("'"), GetItem(AIndex)->Log);
    }
};

// Records the hooks of an extended list in the order they run.
class TRecordingList : public TkqObjectListEx<TTrackedItem>
{
public:
    using TkqObjectListEx::TkqObjectListEx;
    QStringList Events;

protected:
    // Runs before an item is deleted, with the item still alive, so its name can still be read.
    void ItemDeleting(TTrackedItem *AItem) override
    {
        Events.append(QStringLiteral("deleting ") + AItem->Name);
    }
    // Logs the count after each change, so deleting one of three items logs "changed 2".
    void Changed() override
    {
        Events.append(QStringLiteral("changed %1").arg(GetCount()));
    }
};

class IGreeter
{
public:
    virtual ~IGreeter() = default;
    virtual QString Greet() const = 0;
};

class IUnused
{
public:
    virtual ~IUnused() = default;
    virtual void Nothing() = 0;
};

// Implements IGreeter but not IUnused, giving QueryInterface one interface to find and one to
// miss.
class TGreeter : public TNoRefInterfacedObject, public IGreeter
{
public:
    QString Greet() const override
    {
        return QStringLiteral("hi");
    }
};

// Stands in for a domain object in calls that must receive one.
class TFakeDomainObject : public TNoRefInterfacedObject
{
public:
    // Incremented by TReceiver::Domain, so a test can tell whether the procedure caller really
    // reached the domain method.
    int Calls = 0;
};

struct TCallRecord
{
    int Number;
    QString Text;
};

// Each method appends a tag to Calls, so the test can compare the order in which the procedure
// caller or a method list ran them.
class TReceiver
{
public:
    QStringList Calls;
    void Plain()
    {
        Calls.append(QStringLiteral("plain"));
    }
    void Other()
    {
        Calls.append(QStringLiteral("other"));
    }
    void Notify(TGreeter *ASender)
    {
        Calls.append(QStringLiteral("notify ") + ASender->Greet());
    }
    void Domain(TFakeDomainObject *AObject)
    {
        ++AObject->Calls;
        Calls.append(QStringLiteral("domain"));
    }
    void Record(const TCallRecord &ARecord)
    {
        Calls.append(QStringLiteral("%1 %2").arg(ARecord.Number).arg(ARecord.Text));
    }
};

} // namespace

class TestKqContainers : public QObject
{
    Q_OBJECT

private slots:
    void noRefObjectAnswersItsInterfaces()
    {
        TGreeter greeter;
        // QueryInterface returns a pointer for an implemented interface and nullptr for any other.
        QVERIFY(greeter.QueryInterface<IGreeter>() != nullptr);
        QCOMPARE(greeter.QueryInterface<IGreeter>()->Greet(), QStringLiteral("hi"));
        QVERIFY(greeter.QueryInterface<IUnused>() == nullptr);
        TNoRefInterfacedObject *base = &greeter;
        // Supports works from a base pointer and yields the IGreeter subobject, the same address
        // static_cast gives, and nullptr for a null object.
        QVERIFY(Supports<IGreeter>(base) == static_cast<IGreeter *>(&greeter));
        QVERIFY(Supports<IUnused>(base) == nullptr);
        QVERIFY(Supports<IGreeter>(static_cast<TNoRefInterfacedObject *>(nullptr)) == nullptr);

        // A list that serves an interface, owning its items like any object list.
        struct TGreeterList : TNoRefInterfacedObjectList<TGreeter>, IGreeter
        {
            QString Greet() const override
            {
                return QString::number(GetCount());
            }
        } list;
        // The item added here is owned and freed by the list, as OwnsObjects confirms below.
        list.Add(new TGreeter);
        QCOMPARE(list.QueryInterface<IGreeter>()->Greet(), QStringLiteral("1"));
        QVERIFY(list.OwnsObjects());
    }

    void owningListFreesWhatLeavesIt()
    {
        QStringList freed;
        {
            TkqObjectList<TTrackedItem> list;
            auto *a = new TTrackedItem(QStringLiteral("a"), &freed);
            QCOMPARE(list.Add(a), 0);
            QCOMPARE(list.Add(new TTrackedItem(QStringLiteral("b"), &freed)), 1);
            list.Add(new TTrackedItem(QStringLiteral("c"), &freed));
            list.Add(new TTrackedItem(QStringLiteral("d"), &freed));

            // Setting the item a slot already holds frees nothing; freeing it would leave the list
            // holding a freed item.
            list.SetItem(0, a); // the same item again: nothing may be freed
            QVERIFY(freed.isEmpty());
            // Replacing a slot's item with a different one frees the old item at once.
            list.SetItem(0, new TTrackedItem(QStringLiteral("a2"), &freed));
            QCOMPARE(freed, QStringList{QStringLiteral("a")});

            list.Delete(1);
            QCOMPARE(freed.last(), QStringLiteral("b"));
            TTrackedItem *c = list.GetItem(1);
            // Remove returns the index the item had, 1, and frees it; a second Remove finds
            // nothing and returns -1.
            QCOMPARE(list.Remove(c), 1);
            QCOMPARE(freed.last(), QStringLiteral("c"));
            QCOMPARE(list.Remove(c), -1);
            QCOMPARE(list.GetCount(), 2);
            QCOMPARE(list.Last()->Name, QStringLiteral("d"));
        }
        // Destroying the list frees the rest.
        QCOMPARE(freed, (QStringList{"a", "b", "c", "a2", "d"}));
    }

    void nonOwningListFreesNothing()
    {
        QStringList freed;
        TTrackedItem a(QStringLiteral("a"), &freed), b(QStringLiteral("b"), &freed);
        {
            // A list built with false does not own its items; these items live on the stack, and
            // every call below that would free in an owning list leaves them alone.
            TkqObjectList<TTrackedItem> list(false);
            list.Add(&a);
            list.Add(&b);
            list.Exchange(0, 1);
            QCOMPARE(list.GetItem(0), &b);
            list.SetItem(0, &a);
            list.Delete(1);
            list.Add(&b);
            list.Clear();
            list.Add(&a);
        }
        QVERIFY(freed.isEmpty());
    }

    void listIndexErrorsAreAssertions()
    {
        TkqObjectList<TTrackedItem> list;
        // An index outside the list, including Last on an empty list, raises an assertion instead
        // of reading out of range.
        QVERIFY(KqTest::RaisesAssertion([&] { list.GetItem(0); }));
        QVERIFY(KqTest::RaisesAssertion([&] { list.Delete(-1); }));
        QVERIFY(KqTest::RaisesAssertion([&] { list.Last(); }));
    }

    void assignClonesIntoOwningListsAndSharesOtherwise()
    {
        QStringList freed;
        TClonableList source;
        source.Add(new TTrackedItem(QStringLiteral("x"), &freed));
        source.Add(new TTrackedItem(QStringLiteral("y"), &freed));
        TClonableList target;
        target.Add(new TTrackedItem(QStringLiteral("old"), &freed));
        // Assign into an owning list frees the target's own items and then fills it with clones,
        // so only "old" is freed and the source items stay untouched.
        target.Assign(source);
        QCOMPARE(freed, QStringList{QStringLiteral("old")});
        QCOMPARE(target.GetCount(), 2);
        QCOMPARE(target.GetItem(0)->Name, QStringLiteral("x'"));
        QCOMPARE(target.GetItem(1)->Name, QStringLiteral("y'"));
        QVERIFY(target.GetItem(0) != source.GetItem(0));

        TkqObjectList<TTrackedItem> shared(false);
        TkqObjectList<TTrackedItem> sharedSource(false);
        sharedSource.Add(source.GetItem(1));
        // Between non-owning lists, Assign copies the pointers, so both lists hold the same item.
        shared.Assign(sharedSource);
        QCOMPARE(shared.GetItem(0), source.GetItem(1));

        // Assign between lists of different ownership raises an assertion, and so does Assign into
        // an owning list whose type gives no CloneItem.
        QVERIFY(KqTest::RaisesAssertion([&] { shared.Assign(source); })); // different ownership
        TkqObjectList<TTrackedItem> plainOwning;
        TkqObjectList<TTrackedItem> plainTarget;
        plainOwning.Add(new TTrackedItem(QStringLiteral("z"), nullptr));
        QVERIFY(KqTest::RaisesAssertion([&] { plainTarget.Assign(plainOwning); })); // no CloneItem
    }

    void extendedListReportsEveryChange()
    {
        QStringList freed;
        TRecordingList list;
        // Modified starts false and turns true once an item is added.
        QVERIFY(!list.GetModified());
        auto *a = new TTrackedItem(QStringLiteral("a"), &freed);
        list.Add(a);
        list.Add(new TTrackedItem(QStringLiteral("b"), &freed));
        list.Add(new TTrackedItem(QStringLiteral("c"), &freed));
        QVERIFY(list.GetModified());

        list.SetModified(false);
        list.Events.clear();
        // Setting the same item and removing an item the list does not hold are no-ops, so they
        // neither raise Modified nor fire any hook.
        list.SetItem(0, a);
        QVERIFY(!list.GetModified());
        QVERIFY(list.Events.isEmpty());
        TTrackedItem stranger(QStringLiteral("stranger"), nullptr);
        QCOMPARE(list.Remove(&stranger), -1);
        QVERIFY(!list.GetModified());

        // Exchange fires Changed once, with the count unchanged.
        list.Exchange(0, 2);
        QVERIFY(list.GetModified());
        QCOMPARE(list.Events, QStringList{QStringLiteral("changed 3")});

        // Clear deletes one by one from the last: each item announced before it goes, and still alive then.
        list.Events.clear();
        // After Exchange(0, 2) the order is c, b, a, so deleting from the last removes a first,
        // then b, then c, with each deletion announced and followed by a Changed carrying the new
        // count.
        list.Clear();
        QCOMPARE(list.Events,
                 (QStringList{"deleting a", "changed 2", "deleting b", "changed 1", "deleting c", "changed 0"}));
        QCOMPARE(freed, (QStringList{"a", "b", "c"}));

        list.Events.clear();
        list.Clear(); // an empty list changes nothing
        QVERIFY(list.Events.isEmpty());
    }

    void mapLetterCaseRule_data()
    {
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<bool>("found");
        QTest::newRow("insensitive, other case") << false << "t_contact" << true;
        QTest::newRow("insensitive, same case") << false << "T_Contact" << true;
        QTest::newRow("sensitive, other case") << true << "t_contact" << false;
        QTest::newRow("sensitive, same case") << true << "T_Contact" << true;
        // The Chinese key differs from the stored one entirely, so it is absent under either rule;
        // no case folding can make it match.
        QTest::newRow("insensitive, Chinese") << false << "联系人" << false;
    }
    void mapLetterCaseRule()
    {
        QFETCH(bool, caseSensitive);
        QFETCH(QString, lookup);
        QFETCH(bool, found);
        int value = 7;
        // The first constructor argument is false because these stack ints must not be freed by
        // the map; the second sets the letter-case rule under test.
        std::shared_ptr<IkqStrObjMap<int>> map = std::make_shared<TkqHashStrObjMap<int>>(false, caseSensitive);
        map->Put(QStringLiteral("T_Contact"), &value);
        QCOMPARE(map->ContainsKey(lookup), found);
        QCOMPARE(map->GetItem(lookup), found ? &value : nullptr);
        // A second put under the other spelling replaces or adds according to the same rule.
        int other = 8;
        map->Put(lookup, &other);
        // When the lookup already matched, Put replaces the value and the count stays 1; otherwise
        // it adds a second entry and the count is 2.
        QCOMPARE(map->GetCount(), found ? 1 : 2);
    }

    void owningMapFreesReplacedRemovedAndRemainingValues()
    {
        QStringList freed;
        {
            auto map = std::make_shared<TkqHashStrObjMap<TTrackedItem>>(true, true);
            auto *first = new TTrackedItem(QStringLiteral("first"), &freed);
            map->Put(QStringLiteral("k"), first);
            // Putting the same object again under the same key leaves one entry and frees nothing.
            map->Put(QStringLiteral("k"), first); // same object: one entry, nothing freed
            QCOMPARE(map->GetCount(), 1);
            QVERIFY(freed.isEmpty());
            // SetItem on an existing key frees the replaced value straight away.
            map->SetItem(QStringLiteral("k"), new TTrackedItem(QStringLiteral("second"), &freed));
            QCOMPARE(freed, QStringList{QStringLiteral("first")});
            QCOMPARE(map->GetItem(QStringLiteral("k"))->Name, QStringLiteral("second"));

            map->Put(QStringLiteral("gone"), new TTrackedItem(QStringLiteral("gone"), &freed));
            map->Put(QStringLiteral("kept"), new TTrackedItem(QStringLiteral("kept"), &freed));
            // Removing a key that is absent does nothing and frees nothing.
            map->Remove(QStringLiteral("missing"));
            QCOMPARE(map->GetItem(QStringLiteral("missing")), nullptr);
            map->Remove(QStringLiteral("gone"));
            QCOMPARE(freed.last(), QStringLiteral("gone"));
            QCOMPARE(map->GetItem(QStringLiteral("kept"))->Name, QStringLiteral("kept"));
            QCOMPARE(map->GetCount(), 2);
        }
        // Destroying the map freed the remaining values in entry order, second then kept, after
        // the first and gone freed earlier.
        QCOMPARE(freed, (QStringList{"first", "gone", "second", "kept"}));

        freed.clear();
        TTrackedItem stays(QStringLiteral("stays"), &freed), replacement(QStringLiteral("replacement"), &freed);
        {
            // A non-owning map frees nothing, neither on replacement nor on Clear.
            auto map = std::make_shared<TkqHashStrObjMap<TTrackedItem>>(false, true);
            map->Put(QStringLiteral("a"), &stays);
            map->Put(QStringLiteral("a"), &replacement);
            map->Clear();
            QCOMPARE(map->GetCount(), 0);
        }
        QVERIFY(freed.isEmpty());
    }

    void mapIteratorWalksInsertionOrder()
    {
        int a = 1, b = 2, c = 3;
        auto map = std::make_shared<TkqHashStrObjMap<int>>(false, false);
        map->Put(QStringLiteral("zeta"), &a);
        map->Put(QStringLiteral("alpha"), &b);
        map->Put(QStringLiteral("mid"), &c);
        map->Remove(QStringLiteral("alpha"));
        // The map ignores letter case, so after alpha's removal ALPHA is a new entry at the end
        // and keeps the spelling of this Put.
        map->Put(QStringLiteral("ALPHA"), &b); // back at the end, lookups still right after the removal
        QCOMPARE(map->GetItem(QStringLiteral("mid")), &c);

        QStringList keys;
        QList<int> values;
        auto it = map->NewIterator();
        // The iterator walks insertion order, not key order, and Current calls past the end
        // assert; First rewinds to the first entry.
        for (; !it->IsDone(); it->Next())
        {
            keys << it->CurrentKey();
            values << *it->CurrentObject();
        }
        QCOMPARE(keys, (QStringList{"zeta", "mid", "ALPHA"}));
        QCOMPARE(values, (QList<int>{1, 3, 2}));
        QVERIFY(KqTest::RaisesAssertion([&] { it->CurrentKey(); }));
        QVERIFY(KqTest::RaisesAssertion([&] { it->CurrentObject(); }));
        it->First();
        QCOMPARE(it->CurrentKey(), QStringLiteral("zeta"));

        auto emptyMap = std::make_shared<TkqHashStrObjMap<int>>(false, false);
        // An iterator on an empty map is done at once.
        QVERIFY(emptyMap->NewIterator()->IsDone());
    }

    void methodListFindsAndRemovesFirstEntry()
    {
        TReceiver r1, r2;
        TMethodList<> list;
        // Entries compare equal when the receiver and the member function are both the same; Add
        // returns the new index, 0 for the first entry.
        QCOMPARE(list.Add(TMethod<>(&r1, &TReceiver::Plain)), 0);
        list.Add(TMethod<>(&r2, &TReceiver::Plain));
        list.Add(TMethod<>(&r1, &TReceiver::Plain)); // duplicates are kept
        QCOMPARE(list.IndexOf(TMethod<>(&r2, &TReceiver::Plain)), 1);
        QCOMPARE(list.IndexOf(TMethod<>(&r1, &TReceiver::Other)), -1);
        // Remove drops only the first matching entry and returns its index, so the later duplicate
        // moves down to index 1.
        QCOMPARE(list.Remove(TMethod<>(&r1, &TReceiver::Plain)), 0);
        QCOMPARE(list.GetCount(), 2);
        QCOMPARE(list.IndexOf(TMethod<>(&r1, &TReceiver::Plain)), 1);
        QCOMPARE(list.Remove(TMethod<>(&r1, &TReceiver::Other)), -1);
        // After the removal each receiver has one entry left, so each logs plain once.
        list.Call();
        QCOMPARE(r1.Calls, QStringList{QStringLiteral("plain")});
        QCOMPARE(r2.Calls, QStringList{QStringLiteral("plain")});
    }

    void methodListCallSurvivesListenersChangingTheList()
    {
        // A listener that can remove another entry from the list, or destroy the whole list, from
        // inside its own handler.
        struct TListener
        {
            TMethodList<int> *List = nullptr;
            TListener *Victim = nullptr;
            QList<int> Got;
            bool DestroyList = false;
            std::unique_ptr<TMethodList<int>> *Owner = nullptr;
            void On(int AValue)
            {
                Got << AValue;
                if (Victim)
                    List->Remove(TMethod<int>(Victim, &TListener::On));
                if (DestroyList)
                    Owner->reset();
            }
        };
        auto owner = std::make_unique<TMethodList<int>>();
        TListener first, second, third;
        first.List = owner.get();
        first.Victim = &second;
        owner->Add(TMethod<int>(&first, &TListener::On));
        owner->Add(TMethod<int>(&second, &TListener::On));
        owner->Add(TMethod<int>(&third, &TListener::On));
        // The first listener removes the second before its turn, so Call skips it and still
        // reaches the third.
        owner->Call(5);
        QCOMPARE(first.Got, QList<int>{5});
        QVERIFY(second.Got.isEmpty()); // removed before its turn
        QCOMPARE(third.Got, QList<int>{5});

        // A listener that destroys the list ends the call without touching the freed list.
        first.Victim = nullptr;
        first.DestroyList = true;
        first.Owner = &owner;
        // The first listener resets the owning pointer during the call, so the list is freed
        // mid-call and the third listener gets no 6.
        owner->Call(6);
        QVERIFY(!owner);
        QCOMPARE(first.Got, (QList<int>{5, 6}));
        QCOMPARE(third.Got, QList<int>{5});
    }

    void integerListAndStringStack()
    {
        TIntegerList ints;
        ints.Add(4);
        // AddArray appends in order and keeps duplicates.
        ints.AddArray({7, 4, 9});
        QCOMPARE(ints.ToArray(), (QList<int>{4, 7, 4, 9}));
        QCOMPARE(ints.IndexOf(4), 0);
        QCOMPARE(ints.IndexOf(5), -1);
        // IndexOf and Remove act on the first occurrence; Remove returns its index, 0, and the
        // later 4 stays in the list.
        QCOMPARE(ints.Remove(4), 0);
        QCOMPARE(ints.ToArray(), (QList<int>{7, 4, 9}));
        QCOMPARE(ints.Remove(5), -1);
        QCOMPARE(ints.GetItem(2), 9);
        QVERIFY(KqTest::RaisesAssertion([&] { ints.GetItem(3); }));

        TStringStack stack;
        // Peek and Pop on an empty stack raise assertions.
        QVERIFY(KqTest::RaisesAssertion([&] { stack.Peek(); }));
        stack.Push(QStringLiteral("a"));
        stack.Push(QStringLiteral("b"));
        stack.Push(QStringLiteral("b"));
        QCOMPARE(stack.GetCount(), 3);
        // The stack is last in, first out, and a pushed duplicate is kept as its own entry.
        QCOMPARE(stack.Pop(), QStringLiteral("b"));
        QCOMPARE(stack.Pop(), QStringLiteral("b"));
        QCOMPARE(stack.Peek(), QStringLiteral("a"));
        QCOMPARE(stack.Pop(), QStringLiteral("a"));
        QVERIFY(KqTest::RaisesAssertion([&] { stack.Pop(); }));
    }

    void procCallerRunsTheFormThatIsSet()
    {
        TReceiver receiver;
        TGreeter sender;
        TCallProcInfo info;
        // A fresh TCallProcInfo has no form set, so Call asserts.
        QVERIFY(KqTest::RaisesAssertion([&] { TProcCaller::Call(info); }));

        // Each Set call replaces the previous form; Form reports the last one set, and Reset
        // returns to the state in which Call asserts.
        TProcCaller::SetMethod(info, TMethod<>(&receiver, &TReceiver::Plain));
        TProcCaller::Call(info);
        TProcCaller::SetNotifyMethod(info, TMethod<TGreeter *>(&receiver, &TReceiver::Notify), &sender);
        TProcCaller::Call(info);
        TProcCaller::SetRecordMethod(info, TMethod<const TCallRecord &>(&receiver, &TReceiver::Record),
                                     TCallRecord{3, QStringLiteral("rec")});
        TProcCaller::Call(info);
        QCOMPARE(receiver.Calls, (QStringList{"plain", "notify hi", "3 rec"}));
        QCOMPARE(info.Form, TCallProcForm::cpfRecordMethod);

        TProcCaller::Reset(info);
        QVERIFY(KqTest::RaisesAssertion([&] { TProcCaller::Call(info); }));
    }

    void procCallerChecksTheDomainObject()
    {
        TReceiver receiver;
        TFakeDomainObject domainObject;
        TGreeter notDomainObject;
        const TMethod<TFakeDomainObject *> method(&receiver, &TReceiver::Domain);
        TCallProcInfo info;

        TNoRefInterfacedObject *asBase = &domainObject;
        // The object is passed as a base pointer, and the setter never asserts; the type check
        // happens in Call, which asserts for a null object or an object of the wrong type.
        TProcCaller::SetDomainObjectMethod<TFakeDomainObject>(info, method, asBase);
        TProcCaller::Call(info);
        QCOMPARE(domainObject.Calls, 1);

        TProcCaller::SetDomainObjectMethod<TFakeDomainObject>(info, method,
                                                              static_cast<TNoRefInterfacedObject *>(&notDomainObject));
        QVERIFY(KqTest::RaisesAssertion([&] { TProcCaller::Call(info); }));
        TProcCaller::SetDomainObjectMethod<TFakeDomainObject>(info, method,
                                                              static_cast<TNoRefInterfacedObject *>(nullptr));
        QVERIFY(KqTest::RaisesAssertion([&] { TProcCaller::Call(info); }));
        // Only the first, valid call reached Domain.
        QCOMPARE(receiver.Calls, QStringList{QStringLiteral("domain")});
    }
};

KQ_TEST_MAIN(TestKqContainers)
#include "tst_kqContainers.moc"
