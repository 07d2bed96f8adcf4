/*
 * Exercises TDataSet: its cursor and edit states, typed fields, bookmarks, filters, sorts, column
 * conversion and an optional provider that writes changes through. Most tests start from People(),
 * eight rows with nulls and with Chinese and Latin names, and the expected id lists in the data
 * rows refer to that fixture. TRecorder records, in order, the Before and After handler events and
 * the data events sent to controls. TFakeProvider records the insert, update and delete calls and
 * the row snapshots an attached data set sends it. Several tests compare LIKE conditions judged in
 * C++ with SQLite's verdict on the same rows.
 */
#include "platform/db/DataSet.h"
#include "KqTest.h"
#include "platform/db/SQLiteDatabase.h"

#include <QCollator>
#include <QElapsedTimer>

#include <atomic>
#include <map>
#include <numeric>

namespace
{
// Builds a field definition in which a key field is also required; any other field may hold null.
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

// Every fixture moment is a UTC QDateTime, so the expected texts and day values need no zone.
QDateTime When(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0, int ASecond = 0)
{
    return QDateTime(QDate(AYear, AMonth, ADay), QTime(AHour, AMinute, ASecond), Qt::UTC);
}

// C_ID, C_Name, C_Flag, C_When, C_Amount, C_Memo
std::unique_ptr<TDataSet> People()
{
    auto ds = std::make_unique<TDataSet>();
    ds->SetFieldDefs({Def("C_ID", TFieldType::ftInteger, 0, true), Def("C_Name", TFieldType::ftWideString, 50),
                      Def("C_Flag", TFieldType::ftBoolean), Def("C_When", TFieldType::ftDateTime),
                      Def("C_Amount", TFieldType::ftFloat), Def("C_Memo", TFieldType::ftMemo)});
    // Facts the expected lists rely on: C_Flag is True for ids 1, 3, 6 and 8; id 3 has no date and
    // no amount; id 6 has no name; only ids 2 and 3 have a memo.
    std::vector<QVector<QVariant>> rows;
    rows.push_back({1, QStringLiteral("张三"), true, When(2024, 3, 7, 14, 5, 9), 10.5, QVariant()});
    rows.push_back({2, QStringLiteral("李四"), false, When(2023, 12, 31, 23, 59, 59), 3.0, QStringLiteral("memo")});
    rows.push_back({3, QStringLiteral("abc"), true, QVariant(), QVariant(), QStringLiteral("x")});
    rows.push_back({4, QStringLiteral("ABD"), false, When(2024, 1, 1), -1.0, QVariant()});
    rows.push_back({5, QStringLiteral("王五"), false, When(2024, 6, 1, 8), 7.25, QVariant()});
    rows.push_back({6, QVariant(), true, When(2022, 2, 2), 0.0, QVariant()});
    rows.push_back({7, QStringLiteral("赵六"), false, When(2024, 3, 7), 1.0, QVariant()});
    rows.push_back({8, QStringLiteral("阿强"), true, When(2021, 1, 1), 2.0, QVariant()});
    ds->LoadRows(std::move(rows), true);
    return ds;
}

// Collects the ids of the visible rows in shown order, reading by row index through ValueAt, so
// the list follows the current sort and filter.
QList<int> VisibleIds(TDataSet *ADataSet)
{
    QList<int> ids;
    for (int row = 0; row < ADataSet->RecordCount(); ++row)
        ids << ADataSet->ValueAt(row, 0).toInt();
    return ids;
}

// Counts what a data set tells its controls and its event handlers.
struct TRecorder
{
    explicit TRecorder(TDataSet *ADataSet)
    {
        // count builds one handler per event name, and each handler appends that name. Events
        // therefore keeps the order the events arrived in, which tests compare as a whole list.
        auto count = [this](const char *AName) {
            return [this, AName](TDataSet *) { Events << QString::fromLatin1(AName); };
        };
        Connections.push_back(ADataSet->BeforeScroll.Connect(count("BeforeScroll")));
        Connections.push_back(ADataSet->AfterScroll.Connect(count("AfterScroll")));
        Connections.push_back(ADataSet->BeforePost.Connect(count("BeforePost")));
        Connections.push_back(ADataSet->AfterPost.Connect(count("AfterPost")));
        Connections.push_back(ADataSet->BeforeInsert.Connect(count("BeforeInsert")));
        Connections.push_back(ADataSet->AfterInsert.Connect(count("AfterInsert")));
        Connections.push_back(ADataSet->BeforeEdit.Connect(count("BeforeEdit")));
        Connections.push_back(ADataSet->AfterEdit.Connect(count("AfterEdit")));
        Connections.push_back(ADataSet->BeforeCancel.Connect(count("BeforeCancel")));
        Connections.push_back(ADataSet->AfterCancel.Connect(count("AfterCancel")));
        Connections.push_back(ADataSet->BeforeDelete.Connect(count("BeforeDelete")));
        Connections.push_back(ADataSet->AfterDelete.Connect(count("AfterDelete")));
        // Data events also carry an info value, which is dropped here; only the kind of event is
        // kept.
        Connections.push_back(
            ADataSet->OnDataEvent.Connect([this](TDataSet *, TDataEvent AEvent, int) { Data << AEvent; }));
    }
    int Count(const char *AName) const
    {
        return int(Events.count(QString::fromLatin1(AName)));
    }
    int DataCount(TDataEvent AEvent) const
    {
        return int(Data.count(AEvent));
    }
    void Clear()
    {
        Events.clear();
        Data.clear();
    }
    QStringList Events;
    QList<TDataEvent> Data;
    // The connection handles are kept for as long as the recorder lives.
    std::vector<TConnection> Connections;
};

// A provider that records what an attached data set asks it to write.
class TFakeProvider : public TDataSetProvider
{
public:
    void ApplyInsert(TDataSet *, const QVector<QVariant> &AValues) override
    {
        // Each call is logged with the row's first value, the C_ID in these tests, so the log
        // reads like insert 20.
        Calls << QStringLiteral("insert %1").arg(AValues.value(0).toInt());
    }
    void ApplyUpdate(TDataSet *, const QVector<QVariant> &AOriginal, const QVector<QVariant> &,
                     const QList<int> &AChanged) override
    {
        QStringList changed;
        for (int field : AChanged)
            changed << QString::number(field);
        // Logs the key as it was before the edit, followed by the indexes of the changed fields.
        // Changing only C_Amount gives update 1 [4].
        Calls << QStringLiteral("update %1 [%2]").arg(AOriginal.value(0).toInt()).arg(changed.join(QLatin1Char(',')));
    }
    void ApplyDelete(TDataSet *, const QVector<QVariant> &AOriginal) override
    {
        Calls << QStringLiteral("delete %1").arg(AOriginal.value(0).toInt());
    }
    void RowChanging(TDataSet *, const TDataSet::TRowSnapshot &ABefore) override
    {
        // restoreSnapshotBringsRowsBack and likeFollowsEveryChangeOfTheRows hand these snapshots
        // back to RestoreRowSnapshot.
        Snapshots << ABefore;
    }
    // Called when the data set is destroyed, and, as attachedPostsOnlyChangedFields shows, also on
    // Detach.
    void DataSetDestroyed(TDataSet *ADataSet) override
    {
        Forgotten << ADataSet;
    }
    void DataSetAttached(TDataSet *ADataSet) override
    {
        Attached << ADataSet;
    }

    QStringList Calls;
    QList<TDataSet::TRowSnapshot> Snapshots;
    QList<TDataSet *> Forgotten, Attached;
};
} // namespace

class TestDataSet : public QObject
{
    Q_OBJECT

private slots:
    void navigationFlagsAndScrollEvents()
    {
        auto ds = People();
        TRecorder rec(ds.get());
        QVERIFY(ds->Bof());
        QVERIFY(!ds->Eof());
        QCOMPARE(ds->RecNo(), 1);
        QCOMPARE(ds->RecordCount(), 8);

        ds->Next();
        QCOMPARE(ds->RecNo(), 2);
        QVERIFY(!ds->Bof() && !ds->Eof());
        // MoveBy returns how many rows the cursor actually moved. From row 2, moving ten forward
        // stops at row 8 after 6 rows and sets Eof because the end was hit.
        QCOMPARE(ds->MoveBy(10), 6);
        QCOMPARE(ds->RecNo(), 8);
        QVERIFY(ds->Eof());
        rec.Clear();
        ds->Next(); // already past the end: nothing moves, no AfterScroll
        QCOMPARE(ds->RecNo(), 8);
        QCOMPARE(rec.Count("AfterScroll"), 0);

        ds->First();
        QVERIFY(ds->Bof());
        // Prior on the first row stays there and keeps Bof set.
        ds->Prior();
        QCOMPARE(ds->RecNo(), 1);
        QVERIFY(ds->Bof());
        // On the first row nothing can move back, so MoveBy gives 0.
        QCOMPARE(ds->MoveBy(-3), 0);

        ds->Last();
        // Last sets Eof at once, even though the cursor stands on a row.
        QVERIFY(ds->Eof() && !ds->Bof());
        QCOMPARE(ds->MoveBy(-2), -2);
        QCOMPARE(ds->RecNo(), 6);
        // SetRecNo counts from 1, and field names are found regardless of letter case.
        ds->SetRecNo(3);
        QCOMPARE(ds->FieldByName("c_id")->AsInteger(), 3);

        int loop = 0;
        // Reaching the last row by Next leaves Eof false; only the Next that fails sets it. That
        // is why the loop counts all 8 rows.
        for (ds->First(); !ds->Eof(); ds->Next())
            ++loop;
        QCOMPARE(loop, 8);

        // With no rows both flags are set, RecNo is 0, fields read as null, and Next does nothing.
        TDataSet empty;
        empty.SetFieldDefs({Def("C_ID", TFieldType::ftInteger)});
        QVERIFY(empty.Bof() && empty.Eof() && empty.IsEmpty());
        QCOMPARE(empty.RecNo(), 0);
        QVERIFY(empty.Fields(0)->IsNull());
        empty.Next();
        QCOMPARE(empty.RecNo(), 0);
    }

    // A name is found by where its characters lie before it is hashed: the same name object
    // holding another name, or the same name after the fields changed, still finds the right field.
    void fieldsFoundByNameFollowTheNameAndTheStructure()
    {
        auto ds = People();
        QString name = QString::fromLatin1("C_Name");
        const QChar *chars = name.constData();
        QCOMPARE(ds->FindField(name), ds->Fields(1));
        QCOMPARE(ds->FindField(name), ds->Fields(1));
        // The check that follows proves the characters were rewritten at the same address. This is
        // the case where a lookup must follow the new text and not the old one.
        name.data()[2] = QLatin1Char('M');
        name.data()[3] = QLatin1Char('e');
        name.data()[4] = QLatin1Char('m');
        name.data()[5] = QLatin1Char('o');
        QCOMPARE(name.constData(), chars); // written in place
        QCOMPARE(ds->FindField(name), ds->Fields(5));
        name.data()[2] = QLatin1Char('m');
        QCOMPARE(ds->FindField(name), ds->Fields(5)); // "C_memo": letter case ignored
        name.data()[2] = QLatin1Char('X');
        // C_Xemo names no field, so the lookup gives nullptr.
        QCOMPARE(ds->FindField(name), nullptr);

        const QString when = QStringLiteral("C_When");
        QCOMPARE(ds->FieldByName(when), ds->Fields(3));
        // New field definitions drop what earlier lookups found: C_When is now field 0 and must be
        // found there.
        ds->SetFieldDefs({Def("C_When", TFieldType::ftDateTime), Def("C_ID", TFieldType::ftInteger, 0, true)});
        QCOMPARE(ds->FieldByName(when), ds->Fields(0));
        QCOMPARE(ds->FieldByName(when)->FieldName(), when);
    }

    void editInsertPostCancelDelete()
    {
        auto ds = People();
        TRecorder rec(ds.get());
        ds->SetRecNo(2);

        // Post and Cancel outside the edit states do nothing at all.
        rec.Clear();
        ds->Post();
        ds->Cancel();
        QVERIFY(rec.Events.isEmpty());
        QCOMPARE(ds->State(), TDataSetState::dsBrowse);

        // A field cannot be written in browse state.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->FieldByName("C_Name")->SetAsString(QStringLiteral("x")));

        // Edit clears the Modified flag set here, so only writes made during the edit count as
        // changes.
        ds->SetModified(true);
        ds->Edit();
        QCOMPARE(ds->State(), TDataSetState::dsEdit);
        QVERIFY(!ds->Modified()); // reset on entering edit state
        ds->FieldByName("C_Name")->SetAsString(QStringLiteral("李四四"));
        QVERIFY(ds->Modified());
        // While the new value is pending, OldValue holds the value from before this edit.
        QCOMPARE(ds->FieldByName("C_Name")->OldValue().toString(), QStringLiteral("李四"));
        ds->Cancel();
        // Cancel restores the row and clears Modified.
        QCOMPARE(ds->FieldByName("C_Name")->AsString(), QStringLiteral("李四"));
        QVERIFY(!ds->Modified());

        ds->Edit();
        ds->FieldByName("C_Amount")->SetAsFloat(4.5);
        ds->Post();
        QCOMPARE(ds->State(), TDataSetState::dsBrowse);
        QVERIFY(!ds->Modified());
        QCOMPARE(ds->FieldByName("C_Amount")->AsFloat(), 4.5);

        // Insert goes before the current row; Cancel removes it and comes back.
        rec.Clear();
        ds->Insert();
        QCOMPARE(ds->State(), TDataSetState::dsInsert);
        QCOMPARE(ds->RecNo(), 2);
        // Insert adds the blank row at once, so RecordCount is 9 before the row is posted. The
        // cursor stays at position 2, now on the new row.
        QCOMPARE(ds->RecordCount(), 9);
        QVERIFY(ds->FieldByName("C_ID")->IsNull());
        QCOMPARE(rec.Events, QStringList({"BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll"}));
        ds->Cancel();
        QCOMPARE(ds->RecordCount(), 8);
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 2);
        // One AfterScroll came with the insert and one with the cancel back to id 2.
        QCOMPARE(rec.Count("AfterScroll"), 2);

        // Delete in insert state is Cancel.
        ds->Append();
        // Append places the new row after the last one, at position 9.
        QCOMPARE(ds->RecNo(), 9);
        ds->FieldByName("C_ID")->SetAsInteger(99);
        ds->Delete();
        QCOMPARE(ds->RecordCount(), 8);
        QCOMPARE(ds->State(), TDataSetState::dsBrowse);
        // Option 0 means an exact, case-sensitive match, and the cancelled 99 is not found.
        QVERIFY(!ds->Locate("C_ID", 99, 0));

        // Appended and posted, the row stays at the end.
        ds->Append();
        ds->FieldByName("C_ID")->SetAsInteger(9);
        ds->Post();
        QCOMPARE(ds->RecordCount(), 9);
        ds->Last();
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 9);

        // Deleting moves to the next row, or to the previous one at the end.
        ds->SetRecNo(3);
        ds->Delete();
        // Deleting id 3 at position 3 moves the cursor to id 4, the row that took its place.
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 4);
        ds->Last();
        ds->Delete();
        // Deleting the appended id 9, the last row, moves back to id 8 and leaves Eof clear.
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 8);
        QCOMPARE(ds->RecordCount(), 7);
        QVERIFY(!ds->Eof());

        // Delete while editing deletes the row, edits and all.
        ds->First();
        ds->Edit();
        ds->FieldByName("C_Name")->SetAsString(QStringLiteral("gone"));
        ds->Delete();
        QCOMPARE(ds->State(), TDataSetState::dsBrowse);
        QVERIFY(!ds->Locate("C_ID", 1, 0));
        // The pending name was never posted, so no row holds it after the delete.
        QVERIFY(!ds->Locate("C_Name", QStringLiteral("gone"), 0));
    }

    void editOnEmptyInsertsAndNewRecordDefaults()
    {
        TDataSet ds;
        ds.SetFieldDefs({Def("C_ID", TFieldType::ftInteger), Def("C_Name", TFieldType::ftWideString, 20)});
        auto connection =
            ds.OnNewRecord.Connect([](TDataSet *AData) { AData->FieldByName("C_Name")->SetAsString("默认"); });
        // Edit with no rows starts an insert, which runs OnNewRecord to fill in defaults.
        ds.Edit();
        QCOMPARE(ds.State(), TDataSetState::dsInsert);
        QCOMPARE(ds.FieldByName("C_Name")->AsString(), QStringLiteral("默认"));
        QVERIFY(!ds.Modified()); // defaults are not the user's changes

        // CheckBrowseMode cancels an untouched new row and posts a changed one.
        ds.CheckBrowseMode();
        QVERIFY(ds.IsEmpty());
        ds.Append();
        ds.FieldByName("C_ID")->SetAsInteger(1);
        ds.First(); // navigation posts the pending change
        QCOMPARE(ds.RecordCount(), 1);
        QCOMPARE(ds.State(), TDataSetState::dsBrowse);

        // Without a database the data set holds a posted row: its next edit knows the values it
        // started from, and Cancel puts them back.
        ds.Edit();
        QCOMPARE(ds.State(), TDataSetState::dsEdit);
        ds.FieldByName("C_ID")->SetAsInteger(2);
        QList<int> edited;
        // EditedFields reports whether any field changed and lists the changed indexes, here only
        // C_ID, field 0. EditStartValue gives 1, the posted value the edit started from.
        QVERIFY(ds.EditedFields(edited));
        QCOMPARE(edited, QList<int>{0});
        QCOMPARE(ds.EditStartValue(0).toInt(), 1);
        ds.Cancel();
        QCOMPARE(ds.RecordCount(), 1);
        QCOMPARE(ds.FieldByName("C_ID")->AsInteger(), 1);
    }

    void fieldChangeOnEveryWrite()
    {
        auto ds = People();
        TField *name = ds->FieldByName("C_Name");
        int changes = 0;
        QList<int> fieldEvents;
        auto c1 = name->OnChange.Connect([&](TField *AField) {
            QCOMPARE(AField, name);
            ++changes;
        });
        auto c2 = ds->OnDataEvent.Connect([&](TDataSet *, TDataEvent AEvent, int AInfo) {
            if (AEvent == TDataEvent::deFieldChange)
                fieldEvents << AInfo;
        });
        ds->Edit();
        name->SetAsString(QStringLiteral("张三"));
        name->SetAsString(QStringLiteral("张三")); // the same value still counts as a write
        name->Clear();
        QCOMPARE(changes, 3);
        // The data event's info value is the field's index, 1 for C_Name, sent once per write.
        QCOMPARE(fieldEvents, QList<int>({1, 1, 1}));
        QVERIFY(name->IsNull());
        ds->Cancel();
        // Cancel undoes all three writes and restores the loaded name.
        QCOMPARE(name->AsString(), QStringLiteral("张三"));
    }

    void readOnlyRefusesEdits()
    {
        auto ds = People();
        ds->SetReadOnly(true);
        QVERIFY(!ds->CanModify());
        // A read-only data set refuses edit and insert states and deletion, and the rows stay as
        // they were.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->Edit());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->Insert());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->Delete());
        QCOMPARE(ds->RecordCount(), 8);
        ds->Close();
        QVERIFY(!ds->Active());
        QCOMPARE(ds->State(), TDataSetState::dsInactive);
        // Once closed, even navigation raises.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->First());
    }

    void controlsAndEventsDisabled()
    {
        auto ds = People();
        TRecorder rec(ds.get());
        ds->DisableControls();
        // Disabling nests, so two calls need two EnableControls before controls hear anything
        // again.
        ds->DisableControls();
        ds->Next();
        ds->Edit();
        ds->FieldByName("C_Name")->SetAsString(QStringLiteral("x"));
        ds->Post();
        ds->SetSort(QStringLiteral("C_Name"));
        ds->EnableControls();
        QVERIFY(rec.Data.isEmpty()); // still disabled once
        QVERIFY(ds->ControlsDisabled());
        // The single AfterScroll comes from the Next. The Before and After handlers ran while
        // controls were disabled.
        QCOMPARE(rec.Count("AfterScroll"), 1); // events are not controls
        ds->EnableControls();
        // All the changes made while controls were disabled reach them as one deDataSetChange.
        QCOMPARE(rec.Data, QList<TDataEvent>({TDataEvent::deDataSetChange}));
        ds->EnableControls(); // unbalanced: ignored
        QCOMPARE(rec.Data.size(), 1);

        ds->First();
        rec.Clear();
        // DisableEvents silences only the Before and After handlers. Data events still reach the
        // controls, as the check after EnableEvents shows.
        ds->DisableEvents();
        ds->Edit();
        ds->FieldByName("C_Name")->SetAsString(QStringLiteral("y"));
        ds->Post();
        ds->Next();
        ds->EnableEvents();
        QVERIFY(rec.Events.isEmpty());
        QVERIFY(!rec.Data.isEmpty()); // controls still hear about it
        ds->Next();
        // Once events are enabled again, the handlers hear the next scroll.
        QCOMPARE(rec.Count("AfterScroll"), 1);
    }

    void fieldConversions_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("fails");
        // Short names for the field types the rows use.
        const int i = int(TFieldType::ftInteger), s = int(TFieldType::ftSmallint), w = int(TFieldType::ftWord),
                  b = int(TFieldType::ftBoolean), f = int(TFieldType::ftFloat), d = int(TFieldType::ftDateTime),
                  t = int(TFieldType::ftWideString), l = int(TFieldType::ftLargeint);
        QTest::newRow("int from text") << i << QVariant("12") << QVariant(12) << false;
        // A float written to an integer field is rounded: 2.6 gives 3.
        QTest::newRow("int from float rounds") << i << QVariant(2.6) << QVariant(3) << false;
        QTest::newRow("int from junk") << i << QVariant("12a") << QVariant() << true;
        // Blank text clears an integer field instead of failing.
        QTest::newRow("int from blank is null") << i << QVariant(" ") << QVariant() << false;
        // 2 to the power 40 does not fit ftInteger but fits ftLargeint, as the next row shows.
        QTest::newRow("int too large") << i << QVariant(qint64(1) << 40) << QVariant() << true;
        QTest::newRow("largeint") << l << QVariant(qint64(1) << 40) << QVariant(qint64(1) << 40) << false;
        QTest::newRow("smallint range") << s << QVariant(40000) << QVariant() << true;
        QTest::newRow("tinyint unsigned") << w << QVariant(-1) << QVariant() << true;
        // The text -1 reads as true for a boolean field, the same value the filters use for True.
        QTest::newRow("bool from -1 text") << b << QVariant("-1") << QVariant(true) << false;
        QTest::newRow("bool from True") << b << QVariant("True") << QVariant(true) << false;
        QTest::newRow("bool from 0") << b << QVariant(0) << QVariant(false) << false;
        QTest::newRow("bool from junk") << b << QVariant("maybe") << QVariant() << true;
        QTest::newRow("float from text") << f << QVariant("2.5") << QVariant(2.5) << false;
        QTest::newRow("date from stored text")
            << d << QVariant("2024-03-07 14:05:09") << QVariant(When(2024, 3, 7, 14, 5, 9)) << false;
        // 23:59:59.600 rounds up to the next second, which is midnight of the following day.
        QTest::newRow("date rounds to the second")
            << d << QVariant(QDateTime(QDate(2024, 3, 7), QTime(23, 59, 59, 600), Qt::UTC))
            << QVariant(When(2024, 3, 8)) << false;
        // A number is taken as a day count whose fraction is the time of day, so .5 gives 12:00.
        QTest::newRow("date from day number") << d << QVariant(45358.5) << QVariant(When(2024, 3, 7, 12)) << false;
        // NullDateTime written as a value clears the field.
        QTest::newRow("empty date is null") << d << QVariant(NullDateTime) << QVariant() << false;
        QTest::newRow("date from junk") << d << QVariant("tomorrow") << QVariant() << true;
        // A boolean written to a text field becomes True, the same text typedAccessors reads from
        // C_Flag.
        QTest::newRow("text from bool") << t << QVariant(true) << QVariant(QStringLiteral("True")) << false;
        // Dates become text in the form yyyy-MM-dd HH:mm:ss.
        QTest::newRow("text from date") << t << QVariant(When(2024, 1, 2, 3, 4, 5))
                                        << QVariant(QStringLiteral("2024-01-02 03:04:05")) << false;
        // Empty text stays an empty string, not null, unlike the blank text written to an integer
        // field above.
        QTest::newRow("empty text stays text") << t << QVariant(QString("")) << QVariant(QString("")) << false;
    }
    void fieldConversions()
    {
        QFETCH(int, type);
        QFETCH(QVariant, input);
        QFETCH(QVariant, expected);
        QFETCH(bool, fails);
        TDataSet ds;
        ds.SetFieldDefs({Def("V", TFieldType(type))});
        // Append puts the data set into insert state, since fields cannot be written while
        // browsing.
        ds.Append();
        TField *field = ds.Fields(0);
        if (fails)
        {
            // For failing rows only the EDatabaseError is checked; the field's value afterwards is
            // not examined.
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, field->SetValue(input));
            return;
        }
        field->SetValue(input);
        QCOMPARE(field->Value(), expected);
        // An invalid expected QVariant means the field must end up null.
        QCOMPARE(field->IsNull(), !expected.isValid());
    }

    void typedAccessors()
    {
        auto ds = People();
        QCOMPARE(ds->FieldByName("C_Flag")->AsString(), QStringLiteral("True"));
        QCOMPARE(ds->FieldByName("C_When")->AsString(), QStringLiteral("2024-03-07 14:05:09"));
        QCOMPARE(ds->FieldByName("C_When")->AsDateTime(), EncodeDate(2024, 3, 7) + EncodeTime(14, 5, 9));
        // Row 3, id 3, has neither a date nor an amount.
        ds->SetRecNo(3);
        QCOMPARE(ds->FieldByName("C_When")->AsDateTime(), 0.0); // a null date reads as 0
        QCOMPARE(ds->FieldByName("C_Amount")->AsFloat(), 0.0);
        // The text abc cannot be read as an integer.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->FieldByName("C_Name")->AsInteger());
        ds->Edit();
        ds->FieldByName("C_When")->SetAsDateTime(NullDateTime);
        QVERIFY(ds->FieldByName("C_When")->IsNull());
        // Empty text clears a date field just as NullDateTime does.
        ds->FieldByName("C_When")->SetAsString(QString());
        QVERIFY(ds->FieldByName("C_When")->IsNull());
        // Bytes written to a memo come back as the same text through AsString.
        ds->FieldByName("C_Memo")->SetAsBytes(QByteArray("字节"));
        QCOMPARE(ds->FieldByName("C_Memo")->AsString(), QStringLiteral("字节"));
        QVERIFY(ds->FindField("nope") == nullptr);
        // FindField gives nullptr for an unknown name, while FieldByName raises.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->FieldByName("nope"));
    }

    void locate_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QVariant>("values");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("expectedId"); // 0: not found
        QTest::newRow("chinese exact") << "C_Name" << QVariant(QStringLiteral("王五")) << 0 << 5;
        // Without options the match is exact, so ABC does not find abc.
        QTest::newRow("case counts by default") << "C_Name" << QVariant("ABC") << 0 << 0;
        QTest::newRow("case ignored") << "C_Name" << QVariant("ABC") << int(loCaseInsensitive) << 3;
        QTest::newRow("partial") << "C_Name" << QVariant("ab") << int(loPartialKey) << 3;
        QTest::newRow("partial case ignored")
            << "C_Name" << QVariant("AB") << int(loPartialKey | loCaseInsensitive) << 3;
        // A partial key matches the start of the value: 阿 finds 阿强, id 8.
        QTest::newRow("partial chinese") << "C_Name" << QVariant(QStringLiteral("阿")) << int(loPartialKey) << 8;
        QTest::newRow("no partial without option") << "C_Name" << QVariant(QStringLiteral("阿")) << 0 << 0;
        // A text value is converted to the field's type, and the field name's case does not
        // matter.
        QTest::newRow("integer from text") << "c_id" << QVariant("7") << 0 << 7;
        // Several fields are separated by ';' and take a list of values. The integer 3 matches id
        // 2's float amount 3.0.
        QTest::newRow("two fields") << "C_Flag;C_Amount" << QVariant(QVariantList{false, 3}) << 0 << 2;
        QTest::newRow("two fields no match") << "C_Flag;C_Amount" << QVariant(QVariantList{true, 3}) << 0 << 0;
        // An invalid QVariant finds the null name, id 6.
        QTest::newRow("null") << "C_Name" << QVariant() << 0 << 6;
        QTest::newRow("date") << "C_When" << QVariant(When(2024, 1, 1)) << 0 << 4;
        // A value the field cannot take gives not found rather than an exception.
        QTest::newRow("unconvertible value") << "C_ID" << QVariant("x") << 0 << 0;
    }
    void locate()
    {
        QFETCH(QString, fields);
        QFETCH(QVariant, values);
        QFETCH(int, options);
        QFETCH(int, expectedId);
        auto ds = People();
        // The cursor starts on the last row, id 8. A failed search leaves it there, which the else
        // branch checks.
        ds->Last();
        TRecorder rec(ds.get());
        QCOMPARE(ds->Locate(fields, values, options), expectedId != 0);
        if (expectedId)
        {
            QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), expectedId);
            QVERIFY(!ds->Bof() && !ds->Eof());
            // A successful Locate fires one AfterScroll and clears the Eof that Last set. This
            // holds even in the partial chinese row, which finds id 8 where the cursor already
            // stood.
            QCOMPARE(rec.Count("AfterScroll"), 1);
        }
        else
        {
            QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 8); // the cursor stays
            QCOMPARE(rec.Count("AfterScroll"), 0);
        }
    }

    void lookupDoesNotMove()
    {
        auto ds = People();
        ds->SetRecNo(4);
        QCOMPARE(ds->Lookup("C_ID", 5, "C_Name").toString(), QStringLiteral("王五"));
        // Several result fields come back as a QVariantList, in the order they are named.
        QCOMPARE(ds->Lookup("C_ID", 2, "C_Name;C_Amount"), QVariant(QVariantList{QStringLiteral("李四"), 3.0}));
        // A key that matches no row gives an invalid QVariant.
        QVERIFY(!ds->Lookup("C_ID", 42, "C_Name").isValid());
        QCOMPARE(ds->RecNo(), 4);
    }

    void sort_data()
    {
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QList<int>>("ids");
        // Nulls first, then the Chinese locale's order: Chinese names by pinyin (a, li, wang,
        // zhang, zhao) before Latin letters, whose case is ignored.
        QTest::newRow("name") << "C_Name" << QList<int>{6, 8, 2, 5, 1, 7, 3, 4};
        // Descending reverses everything, including the null name, which now comes last.
        QTest::newRow("name desc") << "c_name DESC" << QList<int>{4, 3, 7, 1, 5, 2, 8, 6};
        // Null comes first, then 2021 (8), 2022 (6), 2023-12-31 (2), 2024-01-01 (4), 2024-03-07 at
        // midnight (7) before 14:05 the same day (1), and June (5).
        QTest::newRow("date, nulls first") << "C_When" << QList<int>{3, 8, 6, 2, 4, 7, 1, 5};
        // Ascending C_Flag puts the True rows 1, 8, 6 and 3 first. Within each flag the amounts
        // run downward, and id 3's null amount comes last.
        QTest::newRow("two keys") << "C_Flag, C_Amount DESC" << QList<int>{1, 8, 6, 3, 5, 2, 7, 4};
        // ORDER BY and brackets are accepted. The order is null (3), -1 (4), 0 (6), 1 (7), 2 (8),
        // 3 (2), 7.25 (5), 10.5 (1).
        QTest::newRow("order by words and brackets") << "ORDER BY [C_Amount] ASC" << QList<int>{3, 4, 6, 7, 8, 2, 5, 1};
        // An empty sort restores the load order, even after the C_ID DESC sort set just before.
        QTest::newRow("none") << "" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    }
    void sort()
    {
        QFETCH(QString, orderBy);
        QFETCH(QList<int>, ids);
        auto ds = People();
        ds->SetRecNo(2); // 李四
        const TBookmark bookmark = ds->GetBookmark();
        // Another order is set first, so each row shows that its sort replaces an existing sort
        // and does not only start from load order.
        ds->SetSort(QStringLiteral("C_ID DESC"));
        ds->SetSort(orderBy);
        QCOMPARE(VisibleIds(ds.get()), ids);
        // The cursor stays on its row, and bookmarks survive the new order.
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 2);
        ds->First();
        ds->GotoBookmark(bookmark);
        QCOMPARE(ds->FieldByName("C_Name")->AsString(), QStringLiteral("李四"));
    }

    // Many rows are keyed and sorted in slices, each in a thread, then merged: the order must be
    // a stable sort's by QCollator's comparison (equal texts keep the order the rows came in).
    void manyRowsSortAsTheCollatorOrdersThem_data()
    {
        QTest::addColumn<bool>("descending");
        QTest::newRow("ascending") << false;
        QTest::newRow("descending") << true;
    }
    void manyRowsSortAsTheCollatorOrdersThem()
    {
        QFETCH(bool, descending);
        // Texts equal to the collator (letter case; a composed and a decomposed accent), Chinese,
        // Latin, digits, full-width digits, punctuation, empty and null values.
        const QStringList texts{QStringLiteral("王小明"),      QStringLiteral("wang"),
                                QStringLiteral("Wang"),        QStringLiteral("WANG"),
                                QStringLiteral("李四"),        QStringLiteral("Li Si"),
                                QStringLiteral("张三"),        QStringLiteral("zhang san"),
                                QStringLiteral("阿"),          QStringLiteral("啊"),
                                QStringLiteral("Ärger"),       QStringLiteral("arger"),
                                QStringLiteral("e\u0301cole"), QStringLiteral("\u00e9cole"),
                                QStringLiteral("ecole"),       QStringLiteral("123"),
                                QStringLiteral("12"),          QStringLiteral("２３"),
                                QStringLiteral("-dash"),       QStringLiteral("_under"),
                                QStringLiteral(" space"),      QString(),
                                QStringLiteral("null")};
        const int count = 45000;
        TDataSet ds;
        ds.SetFieldDefs({Def("C_ID", TFieldType::ftInteger), Def("C_Name", TFieldType::ftWideString, 50)});
        std::vector<QVector<QVariant>> rows;
        QList<QVariant> names;
        for (int i = 0; i < count; ++i)
        {
            // 7919 is not a multiple of the 23 texts, so i * 7919 % 23 reaches each text in a
            // scattered order. Equal texts therefore lie far apart in load order.
            const QString text = texts.at(i * 7919 % texts.size());
            QVariant name;
            // The entry null stands for a null value. Every fifth row gets a suffix from 0 to 12,
            // so near-equal texts occur too.
            if (text != QStringLiteral("null"))
                name = i % 5 == 0 ? text + QString::number(i % 13) : text;
            names.push_back(name);
            rows.push_back({i, name});
        }
        ds.LoadRows(std::move(rows), true);
        ds.SetSort(descending ? QStringLiteral("C_Name DESC") : QStringLiteral("C_Name"));

        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // The expected order is the row indexes stably sorted by the same collator, with case
        // ignored.
        QList<int> expected(count);
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](int A, int B) {
            const QVariant &a = names.at(A);
            const QVariant &b = names.at(B);
            int r;
            // A null sorts before any text. Descending flips the comparison, so nulls come last,
            // while rows that compare equal keep their load order instead of being reversed.
            if (!a.isValid() || !b.isValid())
                r = a.isValid() == b.isValid() ? 0 : (a.isValid() ? 1 : -1);
            else
                r = collator.compare(a.toString(), b.toString());
            return descending ? r > 0 : r < 0;
        });
        QCOMPARE(VisibleIds(&ds), expected);
    }

    void sortRejectsUnknownField()
    {
        auto ds = People();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->SetSort(QStringLiteral("C_Nope")));
        // A refused sort leaves the previous sort, which was empty.
        QCOMPARE(ds->Sort(), QString());
    }

    void filter_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("like prefix") << QStringLiteral("C_Name LIKE '张%'") << QList<int>{1};
        // '=' on text ignores letter case here. A field with BINARY collation differs, as
        // filterWithBinaryCollation shows.
        QTest::newRow("nocase equality") << "C_Name = 'ABC'" << QList<int>{3};
        QTest::newRow("like ignores case") << "C_Name LIKE 'ab%'" << QList<int>{3, 4};
        QTest::newRow("in list") << "C_ID IN (2, 4, 6)" << QList<int>{2, 4, 6};
        // True compares as -1, which selects rows 1, 3, 6 and 8.
        QTest::newRow("boolean literal") << "C_Flag = -1" << QList<int>{1, 3, 6, 8};
        // Dates compare with quoted yyyy-MM-dd HH:mm:ss texts. The 1 January and both 7 March rows
        // are inside the range (4, 7, 1); June (5) is not.
        QTest::newRow("date literal range")
            << "C_When >= '2024-01-01 00:00:00' AND C_When < '2024-03-08 00:00:00'" << QList<int>{1, 4, 7};
        QTest::newRow("is null") << "C_Name IS NULL OR C_Amount IS NULL" << QList<int>{3, 6};
        QTest::newRow("is not null") << "C_Memo IS NOT NULL" << QList<int>{2, 3};
        // NOT (C_ID > 2) keeps 1 and 2. The right side adds 4, the only False row with a negative
        // amount.
        QTest::newRow("not and parentheses")
            << "NOT (C_ID > 2) OR (C_Amount < 0 AND C_Flag = 0)" << QList<int>{1, 2, 4};
        // Year and Month read parts of the date, and id 3's null date matches neither.
        QTest::newRow("jet date function") << "Year(C_When) = 2024 AND Month(C_When) = 3" << QList<int>{1, 7};
        // 2.5 excludes 2.0 (id 8) and keeps 3.0 (id 2).
        QTest::newRow("number compare") << "C_Amount > 2.5" << QList<int>{1, 2, 5};
        QTest::newRow("bracketed name") << "[C_ID] <= 2" << QList<int>{1, 2};
        QTest::newRow("nothing") << "C_ID > 100" << QList<int>{};
    }
    void filter()
    {
        QFETCH(QString, condition);
        QFETCH(QList<int>, ids);
        auto ds = People();
        ds->SetFilter(condition);
        QCOMPARE(ds->RecordCount(), 8); // not filtered yet
        TRecorder rec(ds.get());
        ds->SetFiltered(true);
        QCOMPARE(VisibleIds(ds.get()), ids);
        QCOMPARE(ds->RecNo(), ids.isEmpty() ? 0 : 1);
        QCOMPARE(ds->IsEmpty(), ids.isEmpty());
        // Turning the filter on scrolls once, to the first visible row, or to RecNo 0 when no row
        // is left.
        QCOMPARE(rec.Count("AfterScroll"), 1);
        ds->SetFiltered(false);
        QCOMPARE(ds->RecordCount(), 8);
    }

    // Rows appended as loaded, one after another, each with its place known at once: the rows
    // already there keep theirs, a new row the filter hides has none.
    void rowsAppendedAsLoadedKeepEveryPlace()
    {
        auto ds = People();
        ds->SetFilter(QStringLiteral("C_Flag = -1"));
        ds->SetFiltered(true);
        ds->Last();
        const TBookmark last = ds->GetBookmark(); // 阿强, the fourth visible row
        QCOMPARE(ds->RowOfBookmark(last), 3);
        QList<TBookmark> added;
        for (int i = 0; i < 4; ++i)
        {
            // Even i are True and pass the filter (ids 100 and 102); odd ones are hidden.
            ds->AppendLoadedRow(
                {100 + i, QStringLiteral("新%1").arg(i), i % 2 == 0, QVariant(), QVariant(), QVariant()}, true);
            const int before = ds->RecNo();
            // Last goes to the last visible row, so after a hidden append it lands on the earlier
            // added row. added therefore holds 100, 100, 102, 102.
            ds->Last();
            added << ds->GetBookmark();
            // Goes back to where the cursor was, so each append starts from the same position.
            ds->SetRecNo(before);
            QCOMPARE(ds->RowOfBookmark(last), 3);
        }
        QCOMPARE(VisibleIds(ds.get()), (QList<int>{1, 3, 6, 8, 100, 102}));
        // 100 and 102 follow the four old visible rows, at places 4 and 5.
        QCOMPARE(ds->RowOfBookmark(added.at(0)), 4);
        QCOMPARE(ds->RowOfBookmark(added.at(2)), 5);
        ds->GotoBookmark(added.at(2));
        QCOMPARE(ds->FieldByName(QStringLiteral("C_ID"))->AsInteger(), 102);
        // Shown again without the filter, every row has its place.
        ds->SetFiltered(false);
        QCOMPARE(VisibleIds(ds.get()), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 100, 101, 102, 103}));
        ds->GotoBookmark(last);
        QCOMPARE(ds->RecNo(), 8);
    }

    void filterWithBinaryCollation()
    {
        TDataSet ds;
        TFieldDef name = Def("C_Code", TFieldType::ftWideString, 10);
        // BINARY collation makes '=' case-sensitive, so only ABC matches.
        name.Collation = QStringLiteral("BINARY");
        ds.SetFieldDefs({Def("C_ID", TFieldType::ftInteger), name});
        std::vector<QVector<QVariant>> rows{{1, "abc"}, {2, "ABC"}};
        ds.LoadRows(std::move(rows), true);
        ds.SetFilter(QStringLiteral("C_Code = 'ABC'"));
        ds.SetFiltered(true);
        QCOMPARE(VisibleIds(&ds), QList<int>({2}));
    }

    void likeBracketEscapes_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("found");
        // Inside brackets, %, _ and * are literal characters.
        QTest::newRow("escaped wildcards") << QStringLiteral("50[%][_]off[*]") << QStringList{"50%_off*"};
        QTest::newRow("escaped, then any") << QStringLiteral("50[%]%") << QStringList{"50%_off*", "50%_offer"};
        // An unbracketed % matches any run of characters, so the 500 row matches too.
        QTest::newRow("unescaped") << QStringLiteral("50%off%")
                                   << QStringList{"50%_off*", "50x_off*", "50%_offer", "500_off*"};
        // [[] is a literal [, and the 1] after it is literal as well.
        QTest::newRow("literal bracket") << QStringLiteral("a[[]1]") << QStringList{"a[1]"};
        QTest::newRow("class") << QStringLiteral("a[0-9]") << QStringList{"a1"};
        // [!0-9] matches any character except a digit. Case is ignored, so Apfel matches, but Ä is
        // not a and does not.
        QTest::newRow("negated class") << QStringLiteral("a[!0-9]%") << QStringList{"a[1]", "Apfel"};
        QTest::newRow("one char") << QStringLiteral("a_") << QStringList{"a1"};
        QTest::newRow("unicode case") << QStringLiteral("ä%") << QStringList{"Äpfel", "äpfel"};
        QTest::newRow("unicode case upper pattern") << QStringLiteral("ÄPFEL") << QStringList{"Äpfel", "äpfel"};
        // The pattern is pasted between quotes, so its own quote closes the pattern and adds
        // ESCAPE '!'. With that, !% is a literal %.
        QTest::newRow("escape clause") << QStringLiteral("50!%%' ESCAPE '!") << QStringList{"50%_off*", "50%_offer"};
    }
    void likeBracketEscapes()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, found);
        const QStringList names{"50%_off*", "50x_off*", "50%_offer", "500_off*", "a[1]",
                                "a1",       "Äpfel",    "äpfel",     "Apfel"};
        TDataSet ds;
        ds.SetFieldDefs({Def("C_Name", TFieldType::ftWideString, 20)});
        std::vector<QVector<QVariant>> rows;
        for (const QString &name : names)
            rows.push_back({name});
        ds.LoadRows(std::move(rows), true);
        // The pattern goes between single quotes exactly as given, which the escape-clause row
        // relies on.
        ds.SetFilter(QStringLiteral("C_Name LIKE '%1'").arg(pattern));
        ds.SetFiltered(true);
        QStringList visible;
        for (int row = 0; row < ds.RecordCount(); ++row)
            visible << ds.ValueAt(row, 0).toString();
        QCOMPARE(visible, found);
    }

    void jetLikeMatch_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("empty any") << "%"
                                   << "" << true;
        // _ needs exactly one character, so empty text fails.
        QTest::newRow("one needs a char") << "_"
                                          << "" << false;
        // A surrogate pair counts as a single character for _.
        QTest::newRow("surrogate pair is one char") << QStringLiteral("𠀀_") << QStringLiteral("𠀀x") << true;
        // Both % must be tried at more than one place before the second ab lines up with the end
        // of the text.
        QTest::newRow("backtracking") << "%ab%ab"
                                      << "xxabyyab" << true;
        // * is not a wildcard for this matcher.
        QTest::newRow("star is literal") << "a*c"
                                         << "abc" << false;
        // An unclosed [ is taken literally.
        QTest::newRow("unclosed bracket literal") << "[ab"
                                                  << "[ab" << true;
        // Ranges ignore case: b lies in A-C, and x matches X.
        QTest::newRow("range ignores case") << "[A-C]x"
                                            << "bX" << true;
        // Case folding covers Greek, so σ matches the capital Σ.
        QTest::newRow("greek case") << QStringLiteral("σ%") << QStringLiteral("Σίσυφος") << true;
    }
    void jetLikeMatch()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QCOMPARE(JetLikeMatch(pattern, text), matches);
    }

    // Conditions of LIKE tests joined by OR and AND are judged in C++; SQLite judges the same
    // condition with a term that takes it off that path ("AND 1 = 1"): both give the same rows.
    void likeConditionsJudgedAsSQLiteJudgesThem_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::newRow("prefix or part") << QStringLiteral("C_Name LIKE 'ab%' OR C_Memo LIKE '%;x%'");
        QTest::newRow("and over null") << QStringLiteral("(C_Name LIKE 'a%' OR C_Name LIKE '张%') AND C_Memo LIKE '%'");
        QTest::newRow("or over null") << QStringLiteral("C_Memo LIKE '%;ab;%' OR C_Name LIKE '%'");
        // A doubled quote in the pattern is a literal quote, which matches Ab'x.
        QTest::newRow("quote in the pattern") << QStringLiteral("[C_Name] LIKE '%''%'");
        QTest::newRow("keywords in lower case, unicode case") << QStringLiteral("c_name like 'É%'");
        // A name in double quotes is accepted just like one in brackets.
        QTest::newRow("brackets") << QStringLiteral("C_Name LIKE '[[]x%' OR \"C_Name\" LIKE '%[%]%'");
        QTest::newRow("repeated tests") << QStringLiteral("(C_Name LIKE 'a' OR C_Name LIKE 'a') OR (C_Name LIKE 'a')");
        QTest::newRow("one character") << QStringLiteral("C_Name LIKE '_'");
        QTest::newRow("sharp s") << QStringLiteral("C_Name LIKE 'STRASS%' OR C_Name LIKE 'ss'");
        QTest::newRow("and binds closer than or")
            << QStringLiteral("C_Name LIKE 'x%' AND C_Memo LIKE '%' OR C_Name LIKE '50%'");
        // LIKE over an integer field is judged on both paths over the same ids, 10 to 31.
        QTest::newRow("number field") << QStringLiteral("C_ID LIKE '1%'");
        QTest::newRow("folding into and out of Latin-1")
            << QStringLiteral("C_Name LIKE 'µ%' OR C_Name LIKE '%ÿ_s' OR C_Name LIKE 'ünï%'");
        QTest::newRow("surrogate pairs") << QStringLiteral("C_Name LIKE '_x' OR C_Name LIKE '𐐨%' OR C_Name LIKE '%𠀀'");
        QTest::newRow("class over greek") << QStringLiteral("C_Name LIKE '%[ο-σ]' AND C_Name LIKE 'Σ%'");
        QTest::newRow("long texts") << QStringLiteral("C_Name LIKE '%9z' OR C_Memo LIKE '长%长' OR C_Memo LIKE '%a_'");
    }
    void likeConditionsJudgedAsSQLiteJudgesThem()
    {
        QFETCH(QString, condition);
        TDataSet ds;
        ds.SetFieldDefs({Def("C_ID", TFieldType::ftInteger), Def("C_Name", TFieldType::ftWideString, 20),
                         Def("C_Memo", TFieldType::ftMemo)});
        // Texts LIKE keeps one byte a character (all below U+0100 once folded) and in UTF-16, with
        // headers of one and two bytes, after one another in every order.
        const QVariantList names{"abc",
                                 "ABD",
                                 "Ab'x",
                                 QStringLiteral("Éclair"),
                                 QStringLiteral("éclair"),
                                 "[x]",
                                 "50%",
                                 "a",
                                 QVariant(),
                                 QStringLiteral("张三"),
                                 "ß",
                                 "Straße",
                                 "x1",
                                 "",
                                 QStringLiteral("µm"),
                                 QStringLiteral("ŸES"),
                                 QStringLiteral("𐐀x"),
                                 QStringLiteral("ÜNÏCÖDÉ"),
                                 QStringLiteral("ΣΊΣΥΦΟΣ"),
                                 QStringLiteral("x𠀀"),
                                 QString(QStringLiteral("0123456789")).repeated(20) + QLatin1Char('Z'),
                                 QStringLiteral("Ω")};
        const QVariantList memos{";x;y",
                                 QVariant(),
                                 ";ab;xy;",
                                 "",
                                 QString(QStringLiteral("长")).repeated(70),
                                 QString(QLatin1Char('A')).repeated(63) + QLatin1Char('B')};
        std::vector<QVector<QVariant>> rows;
        // Memos are paired with names cyclically through i % 6, so each memo appears beside
        // several names. Ids start at 10.
        for (int i = 0; i < names.size(); ++i)
            rows.push_back({i + 10, names.at(i), memos.at(i % memos.size())});
        ds.LoadRows(std::move(rows), true);
        ds.SetFilter(QStringLiteral("(%1) AND 1 = 1").arg(condition));
        ds.SetFiltered(true);
        const QList<int> bySQLite = VisibleIds(&ds);
        ds.SetFilter(condition);
        QCOMPARE(VisibleIds(&ds), bySQLite);
        ds.SetFiltered(false);
        QList<int> found;
        // FindFirst and FindNext over the unfiltered rows must reach the same rows in the same
        // order.
        for (bool ok = ds.FindFirst(); ok; ok = ds.FindNext())
            found << ds.FieldByName(QStringLiteral("C_ID"))->AsInteger();
        QCOMPARE(found, bySQLite);
    }

    // FindFirst and FindNext keep their verdicts while the rows stay as they are and judge a row
    // again once it changes, also far down a large data set.
    void findFollowsEditsInsertsAndDeletes()
    {
        TDataSet ds;
        ds.SetFieldDefs({Def("C_ID", TFieldType::ftInteger), Def("C_Name", TFieldType::ftWideString, 20)});
        std::vector<QVector<QVariant>> rows;
        for (int i = 0; i < 5000; ++i)
            rows.push_back({i, i == 4000 ? QStringLiteral("ab4000") : QStringLiteral("x%1").arg(i)});
        ds.LoadRows(std::move(rows), true);
        auto id = [&ds] { return ds.FieldByName(QStringLiteral("C_ID"))->AsInteger(); };
        ds.SetFilter(QStringLiteral("C_Name LIKE 'ab%'"));
        QVERIFY(ds.FindFirst());
        // At first only id 4000 matches.
        QCOMPARE(id(), 4000);
        QVERIFY(!ds.FindNext());

        // RecNo counts from 1 and ids from 0, so RecNo 11 is id 10.
        ds.SetRecNo(11);
        ds.Edit();
        ds.FieldByName(QStringLiteral("C_Name"))->SetAsString(QStringLiteral("AB10"));
        ds.Post();
        QVERIFY(ds.FindFirst());
        QCOMPARE(id(), 10);
        QVERIFY(ds.FindNext());
        QCOMPARE(id(), 4000);

        ds.Append();
        ds.FieldByName(QStringLiteral("C_ID"))->SetAsInteger(5000);
        ds.FieldByName(QStringLiteral("C_Name"))->SetAsString(QStringLiteral("abc"));
        ds.Post();
        // RecNo 4001 is id 4000, which stops matching after this edit.
        ds.SetRecNo(4001);
        ds.Edit();
        ds.FieldByName(QStringLiteral("C_Name"))->SetAsString(QStringLiteral("y"));
        ds.Post();
        ds.SetRecNo(11);
        // Deleting id 10 leaves only the appended 5000 as a match.
        ds.Delete();
        QVERIFY(ds.FindFirst());
        QCOMPARE(id(), 5000);
        QVERIFY(!ds.FindNext());
    }

    // The folded texts made with the rows (as a list's read makes them) are there before the first
    // find, for the text fields named only; a changed row is folded again when next searched, and
    // they stay when the rows are set aside, while those a search made go.
    void textsFoldedWithTheRowsAreReadyBeforeTheFirstFind()
    {
        TDataSet ds;
        ds.SetFieldDefs({Def("C_ID", TFieldType::ftInteger), Def("C_Name", TFieldType::ftWideString, 20),
                         Def("C_Memo", TFieldType::ftMemo)});
        std::vector<QVector<QVariant>> rows;
        for (int i = 0; i < 3000; ++i)
            rows.push_back({i, i % 1000 == 7 ? QStringLiteral("Ab张%1").arg(i) : QStringLiteral("x%1").arg(i),
                            i % 2 ? QVariant() : QVariant(QStringLiteral("memo"))});
        ds.LoadRows(std::move(rows), true);
        // Loading alone folds nothing.
        QVERIFY(!ds.HasFoldedTexts(QStringLiteral("C_Name")));
        // Names are matched ignoring case. A non-text field and an unknown name are skipped
        // without an error.
        ds.FoldTexts({QStringLiteral("c_name"), QStringLiteral("C_ID"), QStringLiteral("C_Nope")});
        QVERIFY(ds.HasFoldedTexts(QStringLiteral("C_Name")));
        QVERIFY(!ds.HasFoldedTexts(QStringLiteral("C_ID")));
        QVERIFY(!ds.HasFoldedTexts(QStringLiteral("C_Memo")));
        auto id = [&ds] { return ds.FieldByName(QStringLiteral("C_ID"))->AsInteger(); };
        auto found = [&] {
            QList<int> ids;
            for (bool ok = ds.FindFirst(); ok; ok = ds.FindNext())
                ids << id();
            return ids;
        };
        ds.SetFilter(QStringLiteral("C_Name LIKE 'ab张%'"));
        // Rows with i % 1000 == 7 hold the matching names.
        QCOMPARE(found(), (QList<int>{7, 1007, 2007}));

        ds.SetRecNo(11);
        ds.Edit();
        ds.FieldByName(QStringLiteral("C_Name"))->SetAsString(QStringLiteral("AB张"));
        ds.Post();
        // After the posted edit, HasFoldedTexts reports false for C_Name until the next search
        // folds the texts again.
        QVERIFY(!ds.HasFoldedTexts(QStringLiteral("C_Name")));
        QCOMPARE(found(), (QList<int>{7, 10, 1007, 2007}));
        QVERIFY(ds.HasFoldedTexts(QStringLiteral("C_Name")));

        ds.SetFilter(QStringLiteral("C_Memo LIKE 'me%'"));
        // The filter over C_Memo folds that column too. The even rows carry the memo, which makes
        // 1500.
        ds.SetFiltered(true);
        QCOMPARE(ds.RecordCount(), 1500);
        ds.SetFiltered(false);
        QVERIFY(ds.HasFoldedTexts(QStringLiteral("C_Memo")));
        // ReleaseCaches drops the texts the search folded and keeps those FoldTexts asked for.
        ds.ReleaseCaches();
        QVERIFY(ds.HasFoldedTexts(QStringLiteral("C_Name")));
        QVERIFY(!ds.HasFoldedTexts(QStringLiteral("C_Memo")));
        ds.SetFilter(QStringLiteral("C_Name LIKE 'ab%'"));
        QCOMPARE(found(), (QList<int>{7, 10, 1007, 2007}));
    }

    // Filter and find judge LIKE conditions over texts folded once per row: after every kind of
    // change (edit, cancelled edit, insert, cancelled insert, delete, a deleted row brought back,
    // a value set to NULL, many edits) they give what SQLite gives over the values as they are.
    void likeFollowsEveryChangeOfTheRows()
    {
        TFakeProvider provider;
        TDataSet ds;
        ds.SetFieldDefs({Def("C_ID", TFieldType::ftInteger), Def("C_Name", TFieldType::ftWideString, 20),
                         Def("C_Memo", TFieldType::ftMemo)});
        std::vector<QVector<QVariant>> rows;
        for (int i = 0; i < 3000; ++i)
            rows.push_back({i,
                            i % 700 == 5 ? QStringLiteral("Ab%1").arg(i)
                                         : (i % 2 ? QStringLiteral("x%1") : QStringLiteral("叉%1")).arg(i),
                            i % 1000 == 7 ? QStringLiteral(";y;AB") : QString()});
        ds.LoadRows(std::move(rows), true);
        // The provider collects row snapshots, and one of them brings a deleted row back below.
        ds.AttachProvider(&provider);
        // Matches names starting with ab (ids 5, 705, 1405, 2105, 2805) and memos containing ;ab,
        // the ;y;AB of ids 7, 1007 and 2007.
        const QString condition = QStringLiteral("C_Name LIKE 'ab%' OR C_Memo LIKE '%;ab%'");
        auto id = [&ds] { return ds.FieldByName(QStringLiteral("C_ID"))->AsInteger(); };
        // Leaves the row in edit state; each caller posts or cancels it.
        auto setName = [&ds](int ARecNo, const QVariant &AName) {
            ds.SetRecNo(ARecNo);
            ds.Edit();
            ds.FieldByName(QStringLiteral("C_Name"))->SetValue(AName);
        };
        // expected is SQLite's answer through the AND 1 = 1 form, and found is the C++ answer.
        // Both are gathered with the filter off, and the plain condition is then also checked as a
        // filter.
        auto check = [&](const char *AStep) {
            ds.SetFiltered(false);
            ds.SetFilter(QStringLiteral("(%1) AND 1 = 1").arg(condition));
            QList<int> expected;
            for (bool ok = ds.FindFirst(); ok; ok = ds.FindNext())
                expected << id();
            ds.SetFilter(condition);
            QList<int> found;
            for (bool ok = ds.FindFirst(); ok; ok = ds.FindNext())
                found << id();
            QVERIFY2(found == expected, AStep);
            ds.SetFiltered(true);
            QVERIFY2(VisibleIds(&ds) == expected, AStep);
            ds.SetFiltered(false);
        };
        check("loaded");

        // RecNo 101 is id 100, whose name now matches.
        setName(101, QStringLiteral("aBc"));
        ds.Post();
        check("edited");
        setName(201, QStringLiteral("abz"));
        ds.Cancel();
        check("edit cancelled");
        // RecNo 6 is id 5, one of the matching names, which is edited away.
        setName(6, QStringLiteral("zz"));
        ds.Post();
        check("match edited away");
        ds.SetRecNo(300);
        // Inserts before position 300, with id 9000.
        ds.Insert();
        ds.FieldByName(QStringLiteral("C_ID"))->SetAsInteger(9000);
        ds.FieldByName(QStringLiteral("C_Name"))->SetAsString(QStringLiteral("ABnew"));
        ds.Post();
        check("inserted");
        ds.Append();
        ds.FieldByName(QStringLiteral("C_Name"))->SetAsString(QStringLiteral("abgone"));
        ds.Cancel();
        check("insert cancelled");
        // Id 705 matches by name. Its deletion snapshot is the last one the provider receives.
        QVERIFY(ds.Locate(QStringLiteral("C_ID"), 705, 0));
        ds.Delete();
        check("deleted");
        // Brings the deleted row back from that snapshot.
        ds.RestoreRowSnapshot(provider.Snapshots.last());
        check("deleted row back");
        // Id 1405 matches by name. Once set to NULL, it must drop out on both paths.
        QVERIFY(ds.Locate(QStringLiteral("C_ID"), 1405, 0));
        ds.Edit();
        ds.FieldByName(QStringLiteral("C_Name"))->Clear();
        ds.Post();
        check("set to NULL");
        // Most rows edited again and again: the texts of the others (of both widths) move when
        // the texts of changed rows are dropped.
        for (int pass = 0; pass < 4; ++pass)
        {
            for (int recNo = 1; recNo <= ds.RecordCount(); ++recNo)
            {
                // Each pass skips the rows with recNo % 4 == pass, so each pass leaves a different
                // quarter as it was.
                if (recNo % 4 == pass)
                    continue;
                // Every third name matches ab%, and the others alternate between Latin and CJK
                // text.
                const QString name = (recNo + pass) % 3 == 0 ? QStringLiteral("ab-%1-张-%1")
                                     : recNo % 2             ? QStringLiteral("n%1")
                                                             : QStringLiteral("名%1");
                setName(recNo, name.arg(recNo));
                ds.Post();
            }
            check("most rows edited");
        }
    }

    void badFilterRaisesAndChangesNothing()
    {
        auto ds = People();
        ds->SetFilter(QStringLiteral("C_ID = 1"));
        ds->SetFiltered(true);
        QCOMPARE(ds->RecordCount(), 1);
        // While filtered, SetFilter checks a new condition at once. A syntax error, an unknown
        // field and an extra statement all raise.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->SetFilter(QStringLiteral("C_ID = = 2")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->SetFilter(QStringLiteral("C_Nope = 2")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->SetFilter(QStringLiteral("1); DELETE FROM x; --")));
        // The failed conditions left the old one in place.
        QCOMPARE(ds->Filter(), QStringLiteral("C_ID = 1"));
        QCOMPARE(ds->RecordCount(), 1);

        ds->SetFiltered(false);
        // While not filtered, the broken condition is accepted. The error comes with
        // SetFiltered(true), which then stays off.
        ds->SetFilter(QStringLiteral("C_ID ="));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->SetFiltered(true));
        QVERIFY(!ds->Filtered());
        QCOMPARE(ds->RecordCount(), 8);
    }

    void findFirstAndNextWhileNotFiltered()
    {
        auto ds = People();
        ds->SetSort(QStringLiteral("C_ID DESC"));
        // The filter is not turned on. FindFirst and FindNext use it over the C_ID DESC order,
        // where 8, 6, 3 and 1 are True.
        ds->SetFilter(QStringLiteral("C_Flag = -1"));
        QVERIFY(ds->FindFirst());
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 8);
        QVERIFY(ds->FindNext());
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 6);
        // A row changed meanwhile is judged by its new values.
        ds->Next();
        // The Next from id 6 reached id 5, which is made True here.
        ds->Edit();
        ds->FieldByName("C_Flag")->SetAsBoolean(true);
        ds->Post();
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 5);
        // RecNo 3 is id 6 in this order. The next search finds the newly True id 5.
        ds->SetRecNo(3);
        QVERIFY(ds->FindNext());
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 5);
        QVERIFY(ds->FindNext());
        QVERIFY(ds->FindNext());
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 1);
        // After the last match, FindNext fails and leaves the cursor on id 1.
        QVERIFY(!ds->FindNext());
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 1);
        QCOMPARE(ds->RecordCount(), 8);
    }

    void bookmarksAcrossFilter()
    {
        auto ds = People();
        ds->SetRecNo(5);
        const TBookmark wang = ds->GetBookmark();
        // RowOfBookmark counts from 0, so RecNo 5 is row 4.
        QCOMPARE(ds->RowOfBookmark(wang), 4);
        ds->SetFilter(QStringLiteral("C_Flag = -1"));
        ds->SetFiltered(true);
        // Id 5 is False, so the filter hides both the row and its bookmark.
        QVERIFY(!ds->BookmarkValid(wang));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->GotoBookmark(wang));
        ds->SetFiltered(false);
        QVERIFY(ds->BookmarkValid(wang));
        ds->GotoBookmark(wang);
        QCOMPARE(ds->FieldByName("C_Name")->AsString(), QStringLiteral("王五"));
        // BookmarkAt gives back the same bookmark for that row.
        QCOMPARE(ds->BookmarkAt(ds->RowOfBookmark(wang)), wang);
        ds->Delete();
        QVERIFY(!ds->BookmarkValid(wang));
        // A reload invalidates old bookmarks even though the rows look alike.
        const TBookmark first = ds->BookmarkAt(0);
        std::vector<QVector<QVariant>> rows{{1, "a", false, QVariant(), QVariant(), QVariant()}};
        ds->LoadRows(std::move(rows), true);
        QVERIFY(!ds->BookmarkValid(first));
        // NullBookmark is not valid.
        QVERIFY(!ds->BookmarkValid(NullBookmark));
    }

    void removeRowsTakesManyOutInOnePass_data()
    {
        QTest::addColumn<QList<int>>("gone");
        QTest::addColumn<int>("currentBefore");
        QTest::addColumn<int>("currentAfter");
        QTest::newRow("the current row stays") << QList<int>{2, 4, 8} << 5 << 5;
        // In C_ID DESC order, 5 is followed by 4, which stays. Id 6 is filtered out but is removed
        // anyway, so the cursor goes to 4.
        QTest::newRow("the current row goes: the next that stays") << QList<int>{5, 6} << 5 << 4;
        // Ids 1 and 2 are the last rows in this order, so the cursor on 1 moves back to 3.
        QTest::newRow("the last rows go: the last that stays") << QList<int>{1, 2} << 1 << 3;
        QTest::newRow("every row goes") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << 3 << -1;
        // No key matches, so nothing is removed and there is neither an event nor a scroll.
        QTest::newRow("none of them is there") << QList<int>{42} << 3 << 3;
    }
    void removeRowsTakesManyOutInOnePass()
    {
        QFETCH(QList<int>, gone);
        QFETCH(int, currentBefore);
        QFETCH(int, currentAfter);
        auto ds = People();
        ds->SetSort(QStringLiteral("C_ID DESC"));
        // Rows filtered out go too, and stay gone once the filter ends.
        ds->SetFilter(QStringLiteral("C_ID <> 6"));
        ds->SetFiltered(true);
        ds->Locate(QStringLiteral("C_ID"), currentBefore, 0);
        int scrolls = 0;
        int changes = 0;
        const TConnection scrolled = ds->AfterScroll.Connect([&scrolls](TDataSet *) { ++scrolls; });
        const TConnection changed = ds->OnDataEvent.Connect([&changes](TDataSet *, TDataEvent AEvent, int) {
            changes += AEvent == TDataEvent::deDataSetChange ? 1 : 0;
        });
        // The bookmark of the first shown row, id 8, is checked below whenever 8 stays.
        const TBookmark kept = ds->BookmarkAt(0);
        // The predicate receives each row's value of field 0, the C_ID.
        const int removed = ds->RemoveRows(0, [&gone](const QVariant &AKey) { return gone.contains(AKey.toInt()); });
        // The count includes every matching row, hidden ones too.
        QCOMPARE(removed, gone.contains(42) ? 0 : int(gone.size()));
        // The whole removal sends one deDataSetChange, and none when nothing was removed.
        QCOMPARE(changes, removed > 0 ? 1 : 0);
        QCOMPARE(scrolls, currentAfter == currentBefore ? 0 : 1);
        QCOMPARE(ds->IsEmpty() ? -1 : ds->FieldByName("C_ID")->AsInteger(), currentAfter);
        QList<int> expected;
        for (int id = 8; id >= 1; --id)
            if (!gone.contains(id))
                expected << id;
        ds->SetFiltered(false);
        QCOMPARE(VisibleIds(ds.get()), expected);
        if (!gone.contains(8))
            QVERIFY(ds->BookmarkValid(kept));
        // The sort still holds for the rows that stay, and a row posted later finds its place.
        ds->SetSort(QStringLiteral("C_ID"));
        std::sort(expected.begin(), expected.end());
        QCOMPARE(VisibleIds(ds.get()), expected);
    }

    void postedRowsStayVisibleUntilRefiltered()
    {
        auto ds = People();
        ds->SetFilter(QStringLiteral("C_Flag = 0"));
        ds->SetFiltered(true);
        QCOMPARE(ds->RecordCount(), 4);
        ds->Edit();
        ds->FieldByName("C_Flag")->SetAsBoolean(true);
        ds->Post();
        // The edited row no longer meets C_Flag = 0, but it stays shown until the filter is
        // applied again.
        QCOMPARE(ds->RecordCount(), 4);
        ds->SetFiltered(false);
        ds->SetFiltered(true);
        QCOMPARE(ds->RecordCount(), 3);
    }

    // A column converted in place: every row (those filtered out too) in one pass, as if read so,
    // without an edit of any row; the cursor, the view and what a find searches follow.
    void convertColumnChangesEveryRowInPlace()
    {
        auto ds = People();
        ds->SetSort(QStringLiteral("C_ID DESC"));
        const auto found = [&ds] {
            QList<int> ids;
            for (bool ok = ds->FindFirst(); ok; ok = ds->FindNext())
                ids << ds->FieldByName("C_ID")->AsInteger();
            return ids;
        };
        // What a find searches is made before the values change.
        ds->SetFilter(QStringLiteral("C_Name LIKE 'ab%'"));
        // Found in C_ID DESC order.
        QCOMPARE(found(), QList<int>({4, 3}));
        ds->SetFilter(QStringLiteral("C_Flag = 0"));
        ds->SetFiltered(true);
        QVERIFY(ds->Locate(QStringLiteral("C_ID"), 4, 0));
        const QList<int> shown = VisibleIds(ds.get());
        // C_Flag = 0 shows 7, 5, 4 and 2, with the cursor on 4.
        QCOMPARE(shown, QList<int>({7, 5, 4, 2}));
        TRecorder recorder(ds.get());
        int fieldChanges = 0;
        const TConnection changed = ds->FieldByName("C_Name")->OnChange.Connect([&](TField *) { ++fieldChanges; });
        QList<QVariant> seen;
        const int converted = ds->ConvertColumn(1, [&seen](const QVariant &AValue) {
            seen << AValue;
            // Prefixes each name with ab-, and returns a null as it is.
            return AValue.isNull() ? AValue : QVariant(QStringLiteral("ab-") + AValue.toString());
        });
        // 7 of the 8 values changed. The converter saw all eight, filtered-out rows included, and
        // left id 6's null as it was.
        QCOMPARE(converted, 7);
        QCOMPARE(seen.size(), 8);
        QCOMPARE(seen.count(QVariant()), 1);
        QCOMPARE(recorder.Events, QStringList());
        // There are no Before or After events and no field OnChange; the controls get a single
        // deDataSetChange.
        QCOMPARE(recorder.Data, QList<TDataEvent>{TDataEvent::deDataSetChange});
        QCOMPARE(fieldChanges, 0);
        QCOMPARE(ds->State(), TDataSetState::dsBrowse);
        QVERIFY(!ds->Modified());
        QCOMPARE(VisibleIds(ds.get()), shown);
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 4);
        QCOMPARE(ds->FieldByName("C_Name")->AsString(), QStringLiteral("ab-ABD"));
        // OldValue equals the new value, so the conversion does not leave a pending change.
        QCOMPARE(ds->FieldByName("C_Name")->OldValue().toString(), QStringLiteral("ab-ABD"));
        ds->SetFiltered(false);
        ds->SetFilter(QStringLiteral("C_Name LIKE 'ab%'"));
        // A find after the conversion searches the new values.
        QCOMPARE(found(), QList<int>({8, 7, 5, 4, 3, 2, 1})); // every name but the Null one
        QCOMPARE(ds->Lookup(QStringLiteral("C_ID"), 2, QStringLiteral("C_Name")).toString(), QStringLiteral("ab-李四"));
        QVERIFY(ds->Lookup(QStringLiteral("C_ID"), 6, QStringLiteral("C_Name")).isNull());
        // An edit afterwards starts from the converted value.
        ds->Edit();
        // The finds left the cursor on id 1, the last match, so the edit starts from ab-张三.
        QCOMPARE(ds->FieldByName("C_Name")->AsString(), QStringLiteral("ab-张三"));
        ds->Cancel();
    }

    // Sorted by the converted column, the rows are sorted again by the new values, the cursor on its row.
    void convertColumnSortedByItSortsAgain()
    {
        auto ds = People();
        ds->SetSort(QStringLiteral("C_Amount, C_ID"));
        QVERIFY(ds->Locate(QStringLiteral("C_ID"), 5, 0));
        // Negates the amounts. Sorted ascending with nulls first, the order is 3, then -10.5 (1),
        // -7.25 (5), -3 (2), -2 (8), -1 (7), -0 (6) and 1 (4).
        ds->ConvertColumn(
            4, [](const QVariant &AValue) { return AValue.isNull() ? AValue : QVariant(-AValue.toDouble()); });
        QCOMPARE(VisibleIds(ds.get()), QList<int>({3, 1, 5, 2, 8, 7, 6, 4}));
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 5);
        // The cursor stays on id 5, now third.
        QCOMPARE(ds->RecNo(), 3);
    }

    // Refused while a row is edited and on a data set that writes through; a converter that raises
    // half-way leaves every row as it was.
    void convertColumnRefusedOrFailedChangesNothing()
    {
        TFakeProvider provider;
        auto ds = People();
        const auto upper = [](const QVariant &AValue) { return QVariant(AValue.toString().toUpper()); };
        ds->Edit();
        // Conversion is refused while a row is being edited.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->ConvertColumn(1, upper));
        ds->Cancel();
        // Field 6 lies past C_Memo, the last of People's six fields.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->ConvertColumn(6, upper));
        int calls = 0;
        QVERIFY_THROWS_EXCEPTION(Exception, ds->ConvertColumn(1, [&calls](const QVariant &AValue) {
            if (++calls == 4)
                throw Exception(QStringLiteral("cannot"));
            return QVariant(AValue.toString().toUpper());
        }));
        // The converter raised on its fourth call, after returning upper-case values three times;
        // id 3's name is still as loaded.
        QCOMPARE(ds->Lookup(QStringLiteral("C_ID"), 3, QStringLiteral("C_Name")).toString(), QStringLiteral("abc"));
        ds->AttachProvider(&provider);
        // With a provider attached, conversion is refused and no write reaches the provider.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->ConvertColumn(1, upper));
        QCOMPARE(ds->Lookup(QStringLiteral("C_ID"), 3, QStringLiteral("C_Name")).toString(), QStringLiteral("abc"));
        QVERIFY(provider.Calls.isEmpty());
    }

    // Many rows are converted by several threads at once, each value once; an error in any of them
    // leaves every row as it was.
    void convertColumnOfManyRows()
    {
        TDataSet ds;
        ds.SetFieldDefs({Def("C_ID", TFieldType::ftInteger, 0, true), Def("C_Name", TFieldType::ftWideString, 50)});
        constexpr int Count = 30000;
        std::vector<QVector<QVariant>> rows;
        for (int id = 0; id < Count; ++id)
            rows.push_back({id, QStringLiteral("n%1").arg(id)});
        ds.LoadRows(std::move(rows), true);
        ds.SetSort(QStringLiteral("C_ID DESC"));
        // One value out of 30000 raises, and the check of row 0 shows the rows stay as loaded.
        QVERIFY_THROWS_EXCEPTION(Exception, ds.ConvertColumn(1, [](const QVariant &AValue) {
            if (AValue.toString() == QStringLiteral("n20000"))
                throw Exception(QStringLiteral("cannot"));
            return QVariant(AValue.toString().toUpper());
        }));
        QCOMPARE(ds.ValueAt(0, 1).toString(), QStringLiteral("n29999"));
        // The counter is atomic because the converter may run on several threads at once.
        std::atomic<int> calls{0};
        QCOMPARE(ds.ConvertColumn(1,
                                  [&calls](const QVariant &AValue) {
                                      ++calls;
                                      return QVariant(AValue.toString().toUpper());
                                  }),
                 Count);
        // Each of the 30000 values was converted exactly once.
        QCOMPARE(calls.load(), Count);
        // In C_ID DESC order, row r holds id 29999 - r.
        for (int row = 0; row < Count; ++row)
            QCOMPARE(ds.ValueAt(row, 1).toString(), QStringLiteral("N%1").arg(Count - 1 - row));
    }

    // Rows read with their first fields only: a column they hold is converted without reading the
    // others; one they lack is read for every row at once, in one call, before it is converted.
    void convertColumnOfPartialRows_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("reads");
        QTest::newRow("a column the rows hold") << 1 << 0;
        QTest::newRow("a column read later") << 2 << 1;
    }
    void convertColumnOfPartialRows()
    {
        QFETCH(int, field);
        QFETCH(int, reads);
        TDataSet ds;
        ds.SetFieldDefs({Def("C_ID", TFieldType::ftInteger, 0, true), Def("C_Name", TFieldType::ftWideString, 50),
                         Def("C_Memo", TFieldType::ftMemo)});
        int calls = 0;
        size_t asked = 0;
        // Rows hold their first 2 fields. The loader receives the rows that lack the rest and
        // appends C_Memo to each.
        ds.SetPartialRows(2, [&](const std::vector<QVector<QVariant> *> &ARows) {
            ++calls;
            asked += ARows.size();
            for (QVector<QVariant> *row : ARows)
                row->append(QStringLiteral("memo %1").arg(row->at(0).toInt()));
        });
        std::vector<QVector<QVariant>> rows;
        for (int id = 1; id <= 1000; ++id)
            rows.push_back({id, QStringLiteral("name %1").arg(id)});
        ds.LoadRows(std::move(rows), true);
        QCOMPARE(ds.ConvertColumn(field, [](const QVariant &AValue) { return QVariant(AValue.toString() + "!"); }),
                 1000);
        QCOMPARE(calls, reads);
        // For C_Memo, a single call receives all 1000 rows; for C_Name there is no call.
        QCOMPARE(int(asked), reads * 1000);
        QCOMPARE(ds.ValueAt(999, field).toString(), QString::fromUtf8(field == 1 ? "name 1000!" : "memo 1000!"));
        // The other values come as before, and the converted value stays.
        QCOMPARE(ds.ValueAt(499, 2).toString(), QString::fromUtf8(field == 1 ? "memo 500" : "memo 500!"));
        QCOMPARE(ds.ValueAt(499, 1).toString(), QString::fromUtf8(field == 1 ? "name 500!" : "name 500"));
    }

    // Rows take what another data set holds for them, matched by field name, where they stand: shown
    // or filtered out, the cursor and the events left alone, finds and a later sort following the
    // new values; a partial row takes only what it holds and reads the rest later.
    void rewriteRowsTakesStoredValuesWhereTheRowsStand()
    {
        TFakeProvider provider;
        auto ds = People();
        ds->SetSort(QStringLiteral("C_Amount, C_ID"));
        std::map<int, TBookmark> bookmark;
        // Bookmarks are keyed by id and taken before filtering, so hidden rows can be named too.
        for (int row = 0; row < ds->RecordCount(); ++row)
            bookmark[ds->ValueAt(row, 0).toInt()] = ds->BookmarkAt(row);
        ds->SetFilter(QStringLiteral("C_Flag <> 0"));
        ds->SetFiltered(true);
        // C_Flag <> 0 shows the True rows by amount: null (3), 0 (6), 2 (8), 10.5 (1).
        QCOMPARE(VisibleIds(ds.get()), QList<int>({3, 6, 8, 1}));
        QVERIFY(ds->Locate(QStringLiteral("C_ID"), 1, 0));
        // The stored rows: other columns, in another order, one the data set lacks; a Null.
        TDataSet stored;
        stored.SetFieldDefs({Def("C_Extra", TFieldType::ftInteger), Def("C_Amount", TFieldType::ftFloat),
                             Def("C_ID", TFieldType::ftInteger), Def("C_Name", TFieldType::ftWideString, 50)});
        std::vector<QVector<QVariant>> rows;
        rows.push_back({9, 99.5, 1, QStringLiteral("张三丰")});
        rows.push_back({9, 3.0, 2, QStringLiteral("李四四")}); // filtered out
        rows.push_back({9, -5.0, 8, QVariant()});
        rows.push_back({9, QVariant(), 3, QStringLiteral("abc")}); // as it was: no change
        stored.LoadRows(std::move(rows), true);
        TRecorder recorder(ds.get());
        // Each pair is a target bookmark and a stored row index, and C_Extra has no field to go
        // to. The NullBookmark pair and id 3's unchanged values change nothing, so 3 rows change:
        // ids 1, 2 and 8.
        QCOMPARE(
            ds->RewriteRows(
                stored, {{bookmark[1], 0}, {bookmark[2], 1}, {bookmark[8], 2}, {bookmark[3], 3}, {NullBookmark, 0}}),
            3);
        QCOMPARE(recorder.Events, QStringList());
        QCOMPARE(recorder.Data, QList<TDataEvent>{TDataEvent::deDataSetChange});
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 1);
        QCOMPARE(ds->FieldByName("C_Name")->AsString(), QStringLiteral("张三丰"));
        // The rewritten values become the row's stored state: OldValue matches them and Modified
        // stays false.
        QCOMPARE(ds->FieldByName("C_Name")->OldValue().toString(), QStringLiteral("张三丰"));
        QCOMPARE(ds->FieldByName("C_Amount")->AsFloat(), 99.5);
        QVERIFY(ds->FieldByName("C_Flag")->AsBoolean());
        QVERIFY(!ds->Modified());
        // Rows keep their places until sorted again; then the new values count.
        QCOMPARE(VisibleIds(ds.get()), QList<int>({3, 6, 8, 1}));
        ds->SetSort(ds->Sort());
        // After sorting again the order is 3 (null), 8 (-5), 6 (0), 1 (99.5).
        QCOMPARE(VisibleIds(ds.get()), QList<int>({3, 8, 6, 1}));
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 1);
        QVERIFY(ds->Lookup(QStringLiteral("C_ID"), 8, QStringLiteral("C_Name")).isNull());
        ds->SetFilter(QStringLiteral("C_Name LIKE '%四四' OR C_Name LIKE '张%'"));
        // The new filter finds the rewritten names of ids 2 and 1, ordered by their amounts, 3.0
        // and then 99.5.
        QCOMPARE(VisibleIds(ds.get()), QList<int>({2, 1}));
        // Not while a row is edited, nor through a provider.
        ds->Edit();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->RewriteRows(stored, {{bookmark[1], 0}}));
        ds->Cancel();
        ds->AttachProvider(&provider);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->RewriteRows(stored, {{bookmark[1], 2}}));
        QCOMPARE(ds->Lookup(QStringLiteral("C_ID"), 1, QStringLiteral("C_Name")).toString(), QStringLiteral("张三丰"));
        QVERIFY(provider.Calls.isEmpty());

        // Partial rows: what they hold is rewritten and nothing is read for it; the rest is read
        // when asked for, as the database holds it then.
        TDataSet partial;
        partial.SetFieldDefs({Def("C_ID", TFieldType::ftInteger, 0, true), Def("C_Name", TFieldType::ftWideString, 50),
                              Def("C_Amount", TFieldType::ftFloat)});
        int reads = 0;
        // Rows hold C_ID and C_Name, and C_Amount comes from the loader as id * 100.
        partial.SetPartialRows(2, [&reads](const std::vector<QVector<QVariant> *> &ARows) {
            ++reads;
            for (QVector<QVariant> *row : ARows)
                row->append(row->at(0).toInt() * 100.0);
        });
        std::vector<QVector<QVariant>> first;
        first.push_back({1, QStringLiteral("甲")});
        first.push_back({8, QStringLiteral("乙")});
        partial.LoadRows(std::move(first), true);
        // Stored rows 0 and 2 go to ids 1 and 8. Only the held C_Name is taken, so nothing needs
        // to be read.
        QCOMPARE(partial.RewriteRows(stored, {{partial.BookmarkAt(0), 0}, {partial.BookmarkAt(1), 2}}), 2);
        QCOMPARE(reads, 0);
        QCOMPARE(partial.ValueAt(0, 1).toString(), QStringLiteral("张三丰"));
        QVERIFY(partial.ValueAt(1, 1).isNull());
        // C_Amount is read from the loader as 8 * 100, not taken from the stored -5.0. This is the
        // single read.
        QCOMPARE(partial.ValueAt(1, 2).toDouble(), 800.0);
        QCOMPARE(reads, 1);
    }

    void attachedPostsOnlyChangedFields()
    {
        TFakeProvider provider;
        auto ds = People();
        ds->AttachProvider(&provider);
        QCOMPARE(provider.Attached.size(), 1);
        QVERIFY(ds->IsAttached());

        ds->Edit();
        ds->Post(); // nothing changed: nothing written, nothing journaled
        QVERIFY(provider.Calls.isEmpty());
        QVERIFY(provider.Snapshots.isEmpty());

        ds->Edit();
        ds->FieldByName("C_Amount")->SetAsFloat(99);
        ds->FieldByName("C_Name")->SetAsString(QStringLiteral("张三")); // written, but the same value
        ds->Post();
        QCOMPARE(provider.Calls, QStringList{"update 1 [4]"});
        QCOMPARE(provider.Snapshots.size(), 1);
        QCOMPARE(provider.Snapshots.first().Original.value(4).toDouble(), 10.5);
        // After the post, the written value becomes the old value.
        QCOMPARE(ds->FieldByName("C_Amount")->OldValue().toDouble(), 99.0);

        ds->Append();
        ds->FieldByName("C_ID")->SetAsInteger(20);
        ds->Post();
        ds->Delete();
        QCOMPARE(provider.Calls, QStringList({"update 1 [4]", "insert 20", "delete 20"}));
        // The delete's snapshot is marked Deleted.
        QVERIFY(provider.Snapshots.last().Deleted);

        ds->Detach();
        QCOMPARE(provider.Forgotten.size(), 1);
        ds->First();
        ds->Delete();
        // Once detached, the delete is not sent, and the log still holds three calls.
        QCOMPARE(provider.Calls.size(), 3);
    }

    void restoreSnapshotBringsRowsBack()
    {
        TFakeProvider provider;
        auto ds = People();
        ds->AttachProvider(&provider);
        ds->SetRecNo(3);
        ds->Delete();
        ds->First();
        ds->Edit();
        ds->FieldByName("C_Name")->SetAsString(QStringLiteral("新"));
        ds->Post();
        ds->Edit();
        // One snapshot comes from the delete of id 3 and one from the posted name change. The
        // second Edit has not written anything.
        QCOMPARE(provider.Snapshots.size(), 2);

        // Undo newest first: the edited row keeps its new value but forgets it was written.
        ds->RestoreRowSnapshot(provider.Snapshots.at(1));
        QCOMPARE(ds->FieldByName("C_Name")->AsString(), QStringLiteral("新"));
        QCOMPARE(ds->FieldByName("C_Name")->OldValue().toString(), QStringLiteral("张三"));
        // Modified, because the edit buffer now differs from the restored old value.
        QVERIFY(ds->Modified());
        ds->RestoreRowSnapshot(provider.Snapshots.at(0));
        QCOMPARE(ds->RecordCount(), 8);
        QCOMPARE(VisibleIds(ds.get()), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(ds->FieldByName("C_ID")->AsInteger(), 1); // still on the edited row
        provider.Calls.clear();
        ds->Post();
        // The name counts as changed again and is written once more.
        QCOMPARE(provider.Calls, QStringList{"update 1 [1]"});
    }

    void destroyingTellsTheProvider()
    {
        TFakeProvider provider;
        TDataSet *raw = nullptr;
        {
            auto ds = People();
            raw = ds.get();
            ds->AttachProvider(&provider);
        }
        // The provider is told on destruction, with the address the data set had.
        QCOMPARE(provider.Forgotten, QList<TDataSet *>{raw});
    }

    // Filter and sort over 100,000 rows give the right rows in the right order. (Their speed is
    // measured by bench/listpage, not here: a time limit in a test fails on a busy machine.)
    // A row saved while the rows are sorted moves to its place without sorting all rows again; the
    // order is the one a whole sort gives, also among rows that sort equal.
    void keptSortFollowsEachChangedRow_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::newRow("text") << QStringLiteral("C_Name");
        QTest::newRow("text descending, then number") << QStringLiteral("C_Name DESC, C_Amount");
        QTest::newRow("date-time, then id descending") << QStringLiteral("C_When, C_ID DESC");
        QTest::newRow("number descending only") << QStringLiteral("C_Amount DESC");
    }
    void keptSortFollowsEachChangedRow()
    {
        QFETCH(QString, sort);
        const QStringList names{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("abc"),
                                QStringLiteral("ABC"),  QStringLiteral("王五"), QString()};
        // Field 1 cycles through the names, one of them null. Field 2 is null when seed % 7 == 0
        // and field 3 when seed % 5 == 0. The other values come from small sets, so ties are
        // common.
        const auto valueOf = [&](int AField, int ASeed) -> QVariant {
            switch (AField)
            {
            case 1:
                return names.at(ASeed % names.size()).isNull() ? QVariant() : QVariant(names.at(ASeed % names.size()));
            case 2:
                return ASeed % 7 == 0 ? QVariant() : QVariant(When(2020 + ASeed % 3, 1 + ASeed % 2, 1));
            default:
                return ASeed % 5 == 0 ? QVariant() : QVariant(double(ASeed % 4));
            }
        };
        TDataSet kept;
        const QList<TFieldDef> defs{Def("C_ID", TFieldType::ftInteger, 0, true),
                                    Def("C_Name", TFieldType::ftWideString, 50), Def("C_When", TFieldType::ftDateTime),
                                    Def("C_Amount", TFieldType::ftFloat)};
        kept.SetFieldDefs(defs);
        std::vector<QVector<QVariant>> rows;
        // Each field uses a different seed (i, i * 3, i * 5), so the columns do not change in
        // step.
        for (int i = 0; i < 60; ++i)
            rows.push_back({i, valueOf(1, i), valueOf(2, i * 3), valueOf(3, i * 5)});
        kept.LoadRows(std::move(rows), true);
        kept.SetSort(sort);
        const auto sortedAtOnce = [&] {
            // The rows as they are shown now, the changed one where it was, sorted all at once.
            TDataSet whole;
            whole.SetFieldDefs(defs);
            std::vector<QVector<QVariant>> copy;
            for (int row = 0; row < kept.RecordCount(); ++row)
                copy.push_back(
                    {kept.ValueAt(row, 0), kept.ValueAt(row, 1), kept.ValueAt(row, 2), kept.ValueAt(row, 3)});
            whole.LoadRows(std::move(copy), true);
            whole.SetSort(sort);
            return VisibleIds(&whole);
        };
        for (int step = 0; step < 40; ++step)
        {
            const int seed = step * 37 + 11;
            // Every fourth step appends a row with id 1000 + step, and the other steps edit a row
            // picked by the seed. For example, step 0 has seed 11 and edits RecNo 12.
            if (step % 4 == 3)
            {
                kept.Append();
                kept.Fields(0)->SetValue(1000 + step);
            }
            else
            {
                kept.SetRecNo(1 + seed % kept.RecordCount());
                kept.Edit();
            }
            // Each step writes one of the three sort columns, in turn.
            kept.Fields(1 + step % 3)->SetValue(valueOf(1 + step % 3, seed));
            kept.Post();
            // The expectation is taken after the Post and before the kept data set is sorted
            // again.
            const QList<int> expected = sortedAtOnce();
            const int current = kept.Fields(0)->AsInteger();
            kept.SetSort(sort);
            QCOMPARE(kept.Fields(0)->AsInteger(), current); // the changed row stays current
            QCOMPARE(VisibleIds(&kept), expected);
        }
    }

    // Ending a filter shows every row as a whole sort of them gives (the data set keeps that order
    // aside while filtered instead of sorting again), whatever happened while filtered or before.
    void endingFilterShowsTheWholeSort()
    {
        TDataSet ds;
        ds.SetFieldDefs({Def("C_ID", TFieldType::ftInteger, 0, true), Def("C_Name", TFieldType::ftWideString, 50)});
        // Many rows sort equal ("abc" and "ABC" too): their order is the one they were loaded in.
        const QVariantList names{QStringLiteral("张三"), QStringLiteral("abc"),  QVariant(),
                                 QStringLiteral("ABC"),  QStringLiteral("李四"), QStringLiteral("abd")};
        std::vector<QVector<QVariant>> rows;
        // 7 is one more than a multiple of 6, so i * 7 % 6 equals i % 6 and the names repeat in
        // order.
        for (int i = 0; i < 40; ++i)
            rows.push_back({i, names.at(i * 7 % names.size())});
        ds.LoadRows(std::move(rows), true);
        ds.SetSort(QStringLiteral("C_Name"));
        // Matches abc, ABC and abd, since case is ignored.
        const QString filter = QStringLiteral("C_Name LIKE 'a%'");
        const auto filterOn = [&] {
            ds.SetFilter(filter);
            ds.SetFiltered(true);
        };
        const auto setName = [&](int AId, const QString &AName) {
            QVERIFY(ds.Locate(QStringLiteral("C_ID"), AId, 0));
            ds.Edit();
            ds.FieldByName(QStringLiteral("C_Name"))->SetAsString(AName);
            ds.Post();
        };
        const auto endAndCheck = [&](const char *AStep) {
            ds.SetFiltered(false);
            const QList<int> shown = VisibleIds(&ds);
            // A filter that every row meets sorts them all afresh.
            ds.SetFilter(QStringLiteral("C_ID >= 0"));
            ds.SetFiltered(true);
            const QList<int> sortedAfresh = VisibleIds(&ds);
            QVERIFY2(sortedAfresh.size() == ds.RecordCount() && shown == sortedAfresh, AStep);
            ds.SetFiltered(false);
        };

        filterOn();
        // The filter must hide some rows, or ending it would show nothing new.
        QVERIFY(ds.RecordCount() < 40);
        endAndCheck("filtered");
        filterOn();
        ds.SetSort(QStringLiteral("C_ID DESC"));
        endAndCheck("another sort while filtered");
        ds.SetSort(QStringLiteral("C_Name"));
        filterOn();
        ds.SetSort(QStringLiteral("C_ID DESC"));
        ds.SetSort(QStringLiteral("C_Name"));
        endAndCheck("another sort and back while filtered");
        filterOn();
        setName(1, QStringLiteral("ABC"));
        setName(7, QStringLiteral("张三"));
        endAndCheck("rows edited while filtered");
        setName(0, QStringLiteral("abc"));
        filterOn();
        endAndCheck("row edited before filtering");
        ds.SetSort(QStringLiteral("C_ID DESC"));
        ds.SetSort(QStringLiteral("C_Name"));
        filterOn();
        endAndCheck("sorted twice before filtering");
        filterOn();
        ds.First();
        ds.Delete();
        ds.Append();
        ds.FieldByName(QStringLiteral("C_ID"))->SetAsInteger(100);
        ds.FieldByName(QStringLiteral("C_Name"))->SetAsString(QStringLiteral("ab"));
        ds.Post();
        endAndCheck("rows deleted and added while filtered");
        filterOn();
        // Switching to another filter while filtered must also end in the whole sort.
        ds.SetFilter(QStringLiteral("C_Name LIKE '张%'"));
        endAndCheck("another filter");
    }

    void largeSortAndFilterGiveTheRightRows()
    {
        const int count = 100000;
        TDataSet ds;
        ds.SetFieldDefs({Def("C_ID", TFieldType::ftInteger), Def("C_Name", TFieldType::ftWideString, 50),
                         Def("C_When", TFieldType::ftDateTime), Def("C_Flag", TFieldType::ftBoolean)});
        const QString family = QStringLiteral("赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨");
        std::vector<QVector<QVariant>> rows;
        rows.reserve(count);
        int expected = 0;
        for (int i = 0; i < count; ++i)
        {
            // Years cycle through 2000 to 2024, and every third row is True.
            const int year = 2000 + i % 25;
            const bool flag = i % 3 == 0;
            const QChar surname = family.at(i % family.size());
            // Mirrors the filter: a 李 name with a year from 2010 on, or True, with AND binding
            // first.
            if ((surname == QChar(0x674E) && year >= 2010) || flag) // 李
                ++expected;
            // i * 7919 % 100000 numbers the names without repeats, because 7919 shares no factor
            // with 100000.
            rows.push_back({i, surname + QString::number(i * 7919 % count) + QStringLiteral("x"),
                            When(year, 1 + i % 12, 1 + i % 28), flag});
        }
        ds.LoadRows(std::move(rows), true);

        QElapsedTimer timer;
        timer.start();
        ds.SetFilter(QStringLiteral("C_Name LIKE '李%' AND C_When >= '2010-01-01 00:00:00' OR C_Flag = -1"));
        ds.SetFiltered(true);
        const qint64 filterMs = timer.restart();
        QCOMPARE(ds.RecordCount(), expected);
        ds.SetFiltered(false);
        timer.restart();
        ds.SetSort(QStringLiteral("C_Name, C_ID DESC"));
        const qint64 sortMs = timer.elapsed();
        // The times are logged for reading only and are not asserted.
        qInfo("filter %lld ms, sort %lld ms over %d rows", filterMs, sortMs, count);
        QCOMPARE(ds.RecordCount(), count);
        // Pinyin order: 陈 (chen) first, 周 (zhou) last.
        QVERIFY(ds.ValueAt(0, 1).toString().startsWith(QStringLiteral("陈")));
        QVERIFY(ds.ValueAt(count - 1, 1).toString().startsWith(QStringLiteral("周")));
    }
};

KQ_TEST_MAIN(TestDataSet)
#include "tst_DataSet.moc"
