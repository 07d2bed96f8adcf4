/*
 * Exercises domain objects (TPerson) saved through data mappers onto the fixture's SQLite
 * connection, with inserted, changed and deleted notifications collected by TRecordingObserver
 * through TDomainNotificationMgr. Watch hooks the database trace callback so that each SQL
 * statement run afterwards lands in FStatements, letting tests check statement order and exact
 * text. The tests cover creating, loading, saving and deleting, retrying after saves refused by
 * triggers, observer registration and failures, copies and mementos, views that follow a cursor,
 * field change handlers, updates limited to changed columns, notifications held until the
 * outermost commit, the mapper registry, and a destroy listener that throws.
 */
#include "KqTest.h"
#include "TestDomain.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/domain/kqMapperRegistry.h"

using namespace TestDomain;

// Domain objects, mappers and notifications on a real encrypted data file.
class TestPersistence : public QObject
{
    Q_OBJECT

    QStringList FStatements;

    // Clearing first makes indexes into FStatements refer only to statements run after this call;
    // the callback captures this, so it writes into this test object's list.
    void Watch(TFixture &AFixture)
    {
        FStatements.clear();
        AFixture.Connection()->Database()->SetTraceCallback([this](const QString &ASQL) { FStatements << ASQL; });
    }

private slots:
    void newObjectHasOneEmptyRowInInsertState()
    {
        TFixture fixture;
        // MinInt as the key yields a new object: InitNew runs once, AfterRead never, and the blank
        // row does not count as a modification.
        auto person = TPerson::Create(MinInt, true);
        QVERIFY(person->IsNew());
        QCOMPARE(person->GetDataSet()->State(), TDataSetState::dsInsert);
        QCOMPARE(person->InitNewCalls, 1);
        QCOMPARE(person->AfterReadCalls, 0);
        QVERIFY(!person->GetModified());
        QCOMPARE(person->GetDisplayName(), QStringLiteral("未命名"));
    }

    void createSaveLoadDeleteEachInOneTransaction()
    {
        TFixture fixture;
        // The observer records each notification as text such as "inserted 1", plus the person's
        // name at that moment.
        TRecordingObserver observer(TPerson::ClassInfo());
        Watch(fixture);

        auto person = TPerson::Create(MinInt, true);
        person->SetPersonName(QStringLiteral("张三"));
        person->SetAge(30);
        QVERIFY(person->GetModified());
        person->Save();
        // In a fresh fixture the first insert gets ID 1.
        QCOMPARE(person->GetID(), 1);
        QVERIFY(!person->GetModified());
        // After a successful first save the object's row moves from insert to edit state, ready
        // for further changes.
        QCOMPARE(person->GetDataSet()->State(), TDataSetState::dsEdit);
        QCOMPARE(observer.Events, QStringList{QStringLiteral("inserted 1")});
        const int begin = FStatements.indexOf(QRegularExpression(QStringLiteral("^BEGIN.*")));
        const int insert = FStatements.indexOf(QRegularExpression(QStringLiteral("^INSERT INTO \"?T_Person.*")));
        const int commit = FStatements.indexOf(QRegularExpression(QStringLiteral("^COMMIT.*")));
        // BEGIN before INSERT before COMMIT proves the save ran in its own transaction; on failure
        // the whole trace is printed.
        QVERIFY2(begin >= 0 && begin < insert && insert < commit, qPrintable(FStatements.join(QLatin1Char('\n'))));

        auto second = TPerson::Create(MinInt, false); // a detached new record inserts through the table
        second->SetPersonName(QStringLiteral("李四"));
        second->Save();
        QCOMPARE(second->GetID(), 2);

        // Loading key 1 reads the saved row, so AfterRead runs once and the object is no longer
        // new.
        auto loaded = TPerson::Create(1, true);
        QVERIFY(!loaded->IsNew());
        QCOMPARE(loaded->AfterReadCalls, 1);
        QCOMPARE(loaded->Name(), QStringLiteral("张三"));
        QCOMPARE(loaded->Age(), 30);
        loaded->SetAge(31);
        loaded->Save();
        QCOMPARE(observer.Events.last(), QStringLiteral("changed 1"));

        // A detached object loaded by key 2 can be changed and saved, and a fresh load sees the
        // new age.
        auto detached = TPerson::Create(2, false);
        detached->SetAge(40);
        detached->Save();
        QCOMPARE(TPerson::Create(2, false)->Age(), 40);

        loaded->Delete();
        QCOMPARE(observer.Events.last(), QStringLiteral("deleted 1"));
        QCOMPARE(observer.Names.last(), QStringLiteral("张三")); // values still readable
        // After deletion, loading key 1 finds no row and gives a new object.
        QVERIFY(TPerson::Create(1, false)->IsNew());
        // Five events in order: inserted 1, inserted 2, changed 1, changed 2, deleted 1.
        QCOMPARE(observer.Events.size(), 5);
    }

    void unchangedSaveStillNotifiesAndNewDeleteDoesNothing()
    {
        TFixture fixture;
        auto person = TPerson::Create(MinInt, true);
        person->SetPersonName(QStringLiteral("王五"));
        person->Save();
        // Registered after the first save, this observer sees only the second one.
        TRecordingObserver observer(TPerson::ClassInfo());
        person->Save();
        // A save with no edits is still reported as a change.
        QCOMPARE(observer.Events, QStringList{QStringLiteral("changed 1")});
        auto fresh = TPerson::Create(MinInt, true);
        // Deleting an object that was never saved sends no notification.
        fresh->Delete();
        QCOMPARE(observer.Events.size(), 1);
    }

    void missingKeyGivesNewObject()
    {
        TFixture fixture;
        // Key 42 is absent from the empty table, so the result is a new object initialised as
        // such.
        auto person = TPerson::Create(42, true);
        QVERIFY(person->IsNew());
        QCOMPARE(person->InitNewCalls, 1);
        QCOMPARE(person->AfterReadCalls, 0);
    }

    void failedFirstSaveStaysNewAndRetryInserts()
    {
        TFixture fixture;
        auto *db = fixture.Connection()->Database();
        db->ExecSQL(QStringLiteral("CREATE TABLE T_Fail (C_ID INT)"));
        db->ExecSQL(QStringLiteral("INSERT INTO T_Fail VALUES (1)"));
        // The trigger refuses inserts into T_Person while T_Fail holds a row; deleting that row
        // later lifts the refusal.
        db->ExecSQL(QStringLiteral("CREATE TRIGGER FailPerson BEFORE INSERT ON T_Person "
                                   "WHEN EXISTS (SELECT 1 FROM T_Fail) BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        TRecordingObserver observer(TPerson::ClassInfo());

        auto person = TPerson::Create(MinInt, true);
        person->SetPersonName(QStringLiteral("赵六"));
        person->SetAge(20);
        QVERIFY_THROWS_EXCEPTION(Exception, person->Save());
        // A refused first save leaves the object new, keeps the entered values and sends no
        // notification.
        QVERIFY(person->IsNew());
        QCOMPARE(person->Name(), QStringLiteral("赵六")); // what the user entered is kept
        QVERIFY(observer.Events.isEmpty());

        db->ExecSQL(QStringLiteral("DELETE FROM T_Fail"));
        person->Save();
        QVERIFY(!person->IsNew());
        // The retry inserts and reports whatever ID it was given, rather than assuming 1.
        QCOMPARE(observer.Events, QStringList{QStringLiteral("inserted %1").arg(person->GetID())});
        auto stored = TPerson::Create(person->GetID(), false);
        QCOMPARE(stored->Name(), QStringLiteral("赵六"));
        QCOMPARE(stored->Age(), 20);
    }

    void failedUpdateIsWrittenOnRetry()
    {
        TFixture fixture;
        auto *db = fixture.Connection()->Database();
        auto person = TPerson::Create(MinInt, true);
        person->SetPersonName(QStringLiteral("孙七"));
        person->Save();
        db->ExecSQL(QStringLiteral("CREATE TABLE T_Fail (C_ID INT)"));
        db->ExecSQL(QStringLiteral("INSERT INTO T_Fail VALUES (1)"));
        db->ExecSQL(QStringLiteral("CREATE TRIGGER FailUpdate BEFORE UPDATE ON T_Person "
                                   "WHEN EXISTS (SELECT 1 FROM T_Fail) BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        person->SetAge(55);
        // The refused update must not lose the pending age, so the retry below writes 55.
        QVERIFY_THROWS_EXCEPTION(Exception, person->Save());
        db->ExecSQL(QStringLiteral("DELETE FROM T_Fail"));
        person->Save();
        QCOMPARE(TPerson::Create(person->GetID(), false)->Age(), 55);
    }

    void everyObserverIsToldBeforeTheFirstErrorIsRaised()
    {
        TFixture fixture;
        TRecordingObserver first(TPerson::ClassInfo());
        TRecordingObserver second(TPerson::ClassInfo());
        // The first observer throws; the second must still be told, and only then is the error
        // raised from Save.
        first.Throw = true;
        auto person = TPerson::Create(MinInt, true);
        person->SetPersonName(QStringLiteral("周八"));
        QVERIFY_THROWS_EXCEPTION(Exception, person->Save());
        QCOMPARE(first.Events.size(), 1);
        QCOMPARE(second.Events.size(), 1);
        QVERIFY(!TPerson::Create(person->GetID(), false)->IsNew()); // committed all the same
    }

    void observersByExactClassNameAndOncePerRegistration()
    {
        TFixture fixture;
        TRecordingObserver observer(TPerson::ClassInfo());
        // A second registration of the same observer is ignored.
        TDomainNotificationMgr::GetInstance()->RegisterInsertedObserver(&observer, TPerson::ClassInfo(), true);
        TRecordingObserver other(TDomainObject::ClassInfo()); // the base class is a different key
        auto person = TPerson::Create(MinInt, true);
        person->SetPersonName(QStringLiteral("吴九"));
        person->Save();
        // Only one event despite the duplicate registration, and the base-class observer receives
        // none, since observers are keyed by exact class.
        QCOMPARE(observer.Events.size(), 1);
        QVERIFY(other.Events.isEmpty());
    }

    void cloneLeavesOriginalUntouched()
    {
        TFixture fixture;
        auto person = TPerson::Create(MinInt, true);
        person->SetPersonName(QStringLiteral("郑十"));
        person->Save();
        QVERIFY(!person->GetModified());
        // Cloning copies the ID, field values and domain class without marking the original
        // modified.
        auto copy = person->Clone(false);
        QVERIFY(!person->GetModified());
        QCOMPARE(copy->GetID(), person->GetID());
        QCOMPARE(copy->GetFieldValue(QStringLiteral("C_Name")).toString(), QStringLiteral("郑十"));
        QCOMPARE(copy->GetDomainClass(), TPerson::ClassInfo());
    }

    void ownCopyCarriesUnsavedEditsAndMementoRestores()
    {
        TFixture fixture;
        auto person = TPerson::Create(MinInt, true);
        person->SetPersonName(QStringLiteral("钱一"));
        person->Save();
        person->SetAge(12);
        // The copy picks up the unsaved age 12, not the stored value.
        auto copy = TPerson::CreateCopy(person.get(), false);
        QCOMPARE(copy->Age(), 12);
        auto memento = person->CreateMemento();
        person->SetAge(99);
        // The memento taken at age 12 brings the object back from 99 to 12.
        person->RestoreMemento(memento);
        QCOMPARE(person->Age(), 12);
        // Field names are given as one semicolon-separated string, matched against a list of
        // values in the same order.
        QVERIFY(person->HasFieldValues(QStringLiteral("C_Name;C_Age"), QVariantList{QStringLiteral("钱一"), 12}));
        QVERIFY(!person->HasFieldValues(QStringLiteral("C_Name"), QStringLiteral("钱二")));
    }

    void viewFollowsCursorAndLeavesOthersHandlers()
    {
        TFixture fixture;
        for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")})
        {
            auto person = TPerson::Create(MinInt, true);
            person->SetPersonName(name);
            person->Save();
        }
        IDataSetSourcePtr list =
            fixture.Connection()->OpenQuery(QStringLiteral("SELECT * FROM T_Person ORDER BY C_ID"), 1);
        // The view follows the list's cursor: two moves give two change calls and two listener
        // calls, and the initial position counts for neither.
        auto view = TPerson::CreateOnSource(list, false, false, true);
        int listenerCalls = 0;
        // TMethod pairs the lambda with the address of its counter.
        view->AddChangeListener(TMethod<TDomainObject *>([&](TDomainObject *) { ++listenerCalls; }, &listenerCalls));
        QCOMPARE(view->GetID(), 1);
        list->Next();
        QCOMPARE(view->GetID(), 2);
        list->Next();
        QCOMPARE(view->GetID(), 3);
        QCOMPARE(view->ChangedCalls, 2);
        QCOMPARE(listenerCalls, 2);

        int otherCalls = 0;
        // An unrelated handler connected straight to the field's OnChange must survive the view's
        // destruction.
        TConnection other =
            list->FieldByName(QStringLiteral("C_Name"))->OnChange.Connect([&](TField *) { ++otherCalls; });
        auto secondView = TPerson::CreateOnSource(list, false, false, false);
        int viewHandlerCalls = 0;
        secondView->AddFieldChangeHandler(QStringLiteral("C_Name"),
                                          TMethod<>([&] { ++viewHandlerCalls; }, &viewHandlerCalls));
        // Freeing secondView must disconnect only the handler it added, before the field is
        // changed below.
        secondView.reset();
        list->Edit();
        list->FieldByName(QStringLiteral("C_Name"))->SetAsString(QStringLiteral("丁"));
        QCOMPARE(otherCalls, 1);       // freeing a view removed only its own handler
        QCOMPARE(viewHandlerCalls, 0); // and its own is gone
        view.reset();
        list->Next(); // no dangling handler of the freed view
    }

    void notifiedRowViewIsStandAloneCopy()
    {
        TFixture fixture;
        auto person = TPerson::Create(MinInt, true);
        person->SetPersonName(QStringLiteral("原名"));
        person->Save();
        IDataSetSourcePtr list = fixture.Connection()->OpenQuery(QStringLiteral("SELECT * FROM T_Person"), 2);
        // Changes through this view are reported with a separate object that has its own row
        // source, not with the view itself.
        auto view = TPerson::CreateOnSource(list, false, true, false);
        TRecordingObserver observer(TPerson::ClassInfo());
        TDomainObject *seen = nullptr;
        // TCapture stores the object passed to ObjectChanged and whether its row source differs
        // from the view's.
        struct TCapture : IDomainChangeObserver
        {
            TDomainObject **Seen;
            TDomainObject *View;
            bool OwnsRow = false;
            void ObjectInserted(TDomainObject *) override
            {
            }
            void ObjectChanged(TDomainObject *AObject) override
            {
                *Seen = AObject;
                OwnsRow = AObject->GetRowSource() != View->GetRowSource();
            }
            void ObjectDeleted(TDomainObject *) override
            {
            }
        } capture;
        capture.Seen = &seen;
        capture.View = view.get();
        TDomainNotificationMgr::GetInstance()->RegisterChangedObserver(&capture, TPerson::ClassInfo(), true);
        view->Edit();
        view->SetPersonName(QStringLiteral("新名"));
        view->Save();
        // Unregistered before capture goes out of scope, so the manager keeps no pointer to it.
        TDomainNotificationMgr::GetInstance()->RegisterChangedObserver(&capture, TPerson::ClassInfo(), false);
        QVERIFY(seen != nullptr && seen != view.get());
        QVERIFY(capture.OwnsRow);
        // The recording observer sees the new name, and the stored row holds it as well.
        QCOMPARE(observer.Names, QStringList{QStringLiteral("新名")});
        QCOMPARE(TPerson::Create(person->GetID(), false)->Name(), QStringLiteral("新名"));
    }

    void exclusiveHandlerPairDoesNotPingPong()
    {
        TFixture fixture;
        auto person = TPerson::Create(MinInt, true);
        int nameCalls = 0;
        int codeCalls = 0;
        TPerson *p = person.get();
        const TMethod<> onName(
            [&] {
                ++nameCalls;
                // Setting C_Code would fire onCode, which sets C_Name again; the exclusive pair
                // keeps the partner from running while one of them runs.
                p->FieldByName(QStringLiteral("C_Code"))->SetAsString(p->Name().toUpper());
            },
            &nameCalls);
        const TMethod<> onCode(
            [&] {
                ++codeCalls;
                p->SetPersonName(p->FieldByName(QStringLiteral("C_Code"))->AsString().toLower());
            },
            &codeCalls);
        person->AddFieldChangeHandler(QStringLiteral("C_Name"), onName);
        person->AddFieldChangeHandler(QStringLiteral("C_Code"), onCode);
        person->AddExclusiveHandlerPair(onName, onCode);
        person->SetPersonName(QStringLiteral("abc"));
        QCOMPARE(nameCalls, 1);
        QCOMPARE(codeCalls, 0);
        // The name handler ran once and the code handler not at all, yet C_Code holds the
        // uppercase name.
        QCOMPARE(person->FieldByName(QStringLiteral("C_Code"))->AsString(), QStringLiteral("ABC"));

        person->BeginUpdate();
        person->SetPersonName(QStringLiteral("xyz"));
        person->EndUpdate();
        QCOMPARE(nameCalls, 1); // nothing runs inside BeginUpdate/EndUpdate, nor afterwards
        person->RemoveFieldChangeHandler(QStringLiteral("C_Name"), onName);
        person->SetPersonName(QStringLiteral("def"));
        // After removal, name changes no longer reach onName.
        QCOMPARE(nameCalls, 1);
    }

    void updateNamesOnlyChangedColumnsAndFindsRowByKey()
    {
        TFixture fixture;
        auto person = TPerson::Create(MinInt, true);
        person->SetPersonName(QStringLiteral("张三"));
        person->SetAge(30);
        person->Save();
        auto loaded = TPerson::Create(person->GetID(), true);
        Watch(fixture);
        loaded->SetAge(31);
        loaded->Save();
        const QStringList updates = FStatements.filter(QRegularExpression(QStringLiteral("^UPDATE")));
        // The update sets only the changed column, finds the row by its key, and quotes
        // identifiers.
        QCOMPARE(updates, QStringList{QStringLiteral("UPDATE \"T_Person\" SET \"C_Age\" = 31 WHERE \"C_ID\" = 1")});
    }

    void fieldValuesAreCopiedByName()
    {
        // Two data sets with the same number of fields in another order.
        auto makeDataSet = [](const QStringList &ANames) {
            auto dataSet = std::make_unique<TDataSet>();
            QList<TFieldDef> defs;
            for (const QString &name : ANames)
            {
                TFieldDef def;
                def.Name = name;
                def.DataType = TFieldType::ftWideString;
                defs << def;
            }
            dataSet->SetFieldDefs(defs);
            dataSet->Append();
            return dataSet;
        };
        auto source = makeDataSet({QStringLiteral("C_A"), QStringLiteral("C_B")});
        auto dest = makeDataSet({QStringLiteral("C_B"), QStringLiteral("C_A")});
        source->FieldByName(QStringLiteral("C_A"))->SetAsString(QStringLiteral("a"));
        source->FieldByName(QStringLiteral("C_B"))->SetAsString(QStringLiteral("b"));
        // Values are matched by field name, so C_A reaches C_A although the columns are in a
        // different order.
        TDataSetUtils::CopyFieldValues(source.get(), dest.get());
        QCOMPARE(dest->FieldByName(QStringLiteral("C_A"))->AsString(), QStringLiteral("a"));
        QCOMPARE(dest->FieldByName(QStringLiteral("C_B"))->AsString(), QStringLiteral("b"));
    }

    void savesInsideATransactionAreToldAtItsOutermostCommit()
    {
        TFixture fixture;
        TkqSQLiteConnection *connection = fixture.Connection();
        TRecordingObserver observer(TPerson::ClassInfo());
        auto save = [](const QString &AName) {
            auto person = TPerson::Create(MinInt, true);
            person->SetPersonName(AName);
            person->Save();
        };

        connection->BeginTrans();
        save(QStringLiteral("甲"));
        // Inside an open transaction the notification is held back.
        QVERIFY(observer.Events.isEmpty()); // not final yet
        connection->RollbackTrans();
        QVERIFY(observer.Events.isEmpty()); // and never: the rollback took it back

        // Saves 乙 in the outer level, 丙 in an inner level that is rolled back, then 丁; the commit
        // reports 乙 and 丁 only, leaves nothing pending and the table holds 2 rows.
        connection->BeginTrans();
        save(QStringLiteral("乙"));
        connection->BeginTrans();
        save(QStringLiteral("丙"));
        connection->RollbackTrans(); // only the inner level is undone
        save(QStringLiteral("丁"));
        connection->CommitTrans();
        QCOMPARE(observer.Names, (QStringList{QStringLiteral("乙"), QStringLiteral("丁")}));
        QCOMPARE(observer.Events.size(), 2);
        QCOMPARE(TDomainNotificationMgr::GetInstance()->PendingCount(), 0);
        QCOMPARE(connection->Database()->SelectValue(QStringLiteral("SELECT COUNT(*) FROM T_Person")).toInt(), 2);
    }

    // A save that fails after its row was written, in the middle of a transaction of many, takes
    // back its row and what it wrote after it; the saves before and after it stay, and the
    // observers hear of those at the commit.
    void failingSaveInATransactionOfManyTakesBackOnlyItself()
    {
        TFixture fixture;
        TkqSQLiteConnection *connection = fixture.Connection();
        connection->ExecSQL(QStringLiteral(
            "CREATE TABLE T_Tag (C_PersonID INT NOT NULL, C_Tag VARCHAR(20) NOT NULL CHECK (C_Tag <> '坏'))"));
        // Writes a second row after the object's own, as mappers of records with links do.
        class TTaggingMapper : public TTestMapper
        {
        public:
            void Insert(TDomainObject *AObject) override
            {
                // The person row is written first; a tag of '坏' then fails the CHECK, so the save
                // fails after its own row is already in the table.
                TTestMapper::Insert(AObject);
                GetConnection()->ExecSQL(QStringLiteral("INSERT INTO T_Tag VALUES (%1, %2)")
                                             .arg(AObject->GetID())
                                             .arg(GetConnection()->StrToSQL(static_cast<TPerson *>(AObject)->Name())));
            }
        };
        // Static, so the pointer handed to the registry stays valid after this function returns.
        static const TDataMapperClassOf<TTaggingMapper> taggingClass(QStringLiteral("TTaggingMapper"));
        TMapperRegistry::RegisterMapper(TPerson::ClassInfo(), &taggingClass);
        TRecordingObserver observer(TPerson::ClassInfo());

        connection->BeginTrans();
        TDomainObjectPtr failed;
        for (const QString &name :
             {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("坏"), QStringLiteral("丁")})
        {
            auto person = TPerson::Create(MinInt, true);
            person->SetPersonName(name);
            if (name == QStringLiteral("坏"))
            {
                // The failing save throws and the object stays new, but the outer transaction
                // stays open for the saves that follow.
                QVERIFY_THROWS_EXCEPTION(Exception, person->Save());
                QVERIFY(person->IsNew());
                // Kept so it can be saved again after the commit.
                failed = std::move(person);
            }
            else
                person->Save();
        }
        QVERIFY(connection->InTransaction());
        connection->CommitTrans();

        auto *db = connection->Database();
        // Collects the first column of every row the query returns.
        const auto names = [db](const QString &ASQL) {
            auto rows = db->OpenQuery(ASQL, TOpenMode::omReadOnly);
            QStringList result;
            for (int row = 0; row < rows->RecordCount(); ++row)
                result << rows->ValueAt(row, 0).toString();
            return result;
        };
        const QStringList saved{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丁")};
        QCOMPARE(names(QStringLiteral("SELECT C_Name FROM T_Person ORDER BY C_ID")), saved);
        QCOMPARE(names(QStringLiteral("SELECT C_Tag FROM T_Tag ORDER BY C_PersonID")), saved);
        QCOMPARE(observer.Names, saved);
        // Three inserted events: one each for 甲, 乙 and 丁, none for the failed save.
        QCOMPARE(observer.Events.filter(QStringLiteral("inserted")).size(), 3);

        // Once its input is mended, the failed record saves as a new one.
        failed->FieldByName(QStringLiteral("C_Name"))->SetAsString(QStringLiteral("戊"));
        // Still new, so the retry inserts a new row and its notification names 戊.
        failed->Save();
        QCOMPARE(names(QStringLiteral("SELECT C_Name FROM T_Person ORDER BY C_ID")).last(), QStringLiteral("戊"));
        QCOMPARE(observer.Names.last(), QStringLiteral("戊"));
    }

    // A notification held back until the commit shows the row as that save wrote it, not as the
    // object is by the time of the commit, and each save of one object is told on its own.
    void heldBackNotificationsShowTheRowAsSaved()
    {
        TFixture fixture;
        TkqSQLiteConnection *connection = fixture.Connection();
        TRecordingObserver observer(TPerson::ClassInfo());
        connection->BeginTrans();
        auto person = TPerson::Create(MinInt, true);
        person->SetPersonName(QStringLiteral("甲"));
        person->Save();
        person->SetPersonName(QStringLiteral("乙"));
        // Two saves in one transaction give two events, each carrying the name as that save wrote
        // it; 丙 is never saved so it appears nowhere.
        person->Save();
        person->SetPersonName(QStringLiteral("丙")); // never saved
        connection->CommitTrans();
        const QString id = QString::number(person->GetID());
        QCOMPARE(observer.Events, (QStringList{QStringLiteral("inserted ") + id, QStringLiteral("changed ") + id}));
        QCOMPARE(observer.Names, (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    }

    void mapperRegistryByExactNameWithDefault()
    {
        TFixture fixture;
        class TOtherMapper : public TTestMapper
        {
        };
        static const TDataMapperClassOf<TOtherMapper> otherClass(QStringLiteral("TOtherMapper"));
        TMapperRegistry::RegisterMapper(TPerson::ClassInfo(), &otherClass);
        // A registration for TPerson replaces the default, while the base class still gets
        // TTestMapper.
        QCOMPARE(TMapperRegistry::GetMapperClass(TPerson::ClassInfo()), &otherClass);
        QCOMPARE(TMapperRegistry::GetMapperClass(TDomainObject::ClassInfo()), TTestMapper::ClassInfo());
        TMapperRegistry::Clear();
        // After Clear, looking up a mapper class fails an assertion.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TMapperRegistry::GetMapperClass(TPerson::ClassInfo()));
    }

    // A destroy listener that fails while the object is freed through its owning pointer does not
    // end the program: the failure is logged and the object goes all the same.
    void failingDestroyListenerDoesNotEndTheProgram()
    {
        TFixture fixture;
        int calls = 0;
        {
            auto person = TPerson::Create(MinInt, true);
            // The listener throws when the object is freed at the closing brace of this block.
            person->AddDestroyListener(TMethod<TDomainObject *>(
                [&calls](TDomainObject *) {
                    ++calls;
                    throw Exception(QStringLiteral("listener failed"));
                },
                &calls));
            // Expected here, before the block ends, because the message is logged while the object
            // is destroyed.
            QTest::ignoreMessage(QtCriticalMsg, "Freeing a domain object failed: listener failed");
        }
        QCOMPARE(calls, 1);
        // The fixture is still usable afterwards, and a new object can be created.
        auto next = TPerson::Create(MinInt, true);
        QVERIFY(next->IsNew());
    }
};

KQ_TEST_MAIN(TestPersistence)
#include "tst_kqPersistence.moc"
