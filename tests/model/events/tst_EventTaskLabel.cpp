/*
 * Checks the default names and colours of a new data file's event and task labels, the refusal of
 * label types outside the table, how a label table's name gives its items' table, and what
 * deleting a label does to the rows that carry it. initTestCase registers the data-file units and
 * both label mappers, then opens one fresh temporary file that every test method shares. The
 * helpers write rows straight into that file with SQL, and LabelsOf reads them back. The two
 * deletion tests run in order on the same rows: the task test expects event 2 and task 1 exactly
 * as the event test left them.
 */
#include "model/datafile/DataFileRegistration.h"
#include "model/events/EventLabel.h"
#include "model/events/EventLabelMapper.h"
#include "model/events/EventTaskLabelMapperBase.h"
#include "KqTest.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/events/TaskLabel.h"
#include "model/events/TaskLabelMapper.h"
#include "foundation/domain/kqMapperRegistry.h"

// The default labels of a new data file and what deleting a label does to the items that carry it.
namespace
{
// The connection of the file opened in initTestCase; every helper below writes and reads through
// it.
TkqConnectionBase *Connection()
{
    return GetDataFileConnection();
}

// ALabelID goes into the SQL unquoted, so "2" stores the number 2 and "NULL" stores a null label;
// every other column gets a fixed value.
void InsertEvent(int AID, const QString &ALabelID, int AColor)
{
    Connection()->ExecSQL(
        QStringLiteral("INSERT INTO T_Event (C_ID, C_CreationTime, C_LastModificationTime, C_DeletedFlag, "
                       "C_HasSpecialItem, C_AnniversaryType, C_LabelID, C_Color, C_StartTime, C_EndTime, "
                       "C_WholeDayFlag, C_Priority, C_RemindType, C_RecurrencePattern, C_CalendarID, C_Workdays, "
                       "C_FirstDayOfWeek, C_ConsiderDST) VALUES (%1, '2024-01-01 00:00:00', '2024-01-01 00:00:00', "
                       "0, 0, 0, %2, %3, '2024-01-01 09:00:00', '2024-01-01 10:00:00', 0, 1, 0, 0, 1, 62, 7, 0)")
            .arg(AID)
            .arg(ALabelID)
            .arg(AColor));
}

// The occurrence scheduled on day AID of January.
void InsertOccurrence(int AID, int AEventID, const QString &ALabelID, int AColor)
{
    // The five arguments fill %1 to %5 in number order, so the last one, AID padded to two digits,
    // is the day: AID 2 gives '2024-01-02 09:00:00'. AID must therefore be a valid day of January.
    Connection()->ExecSQL(
        QStringLiteral("INSERT INTO T_EventItem (C_ID, C_CreationTime, C_LastModificationTime, C_EventID, "
                       "C_ScheduledTime, C_LabelID, C_Color, C_StartTime, C_EndTime, C_WholeDayFlag, C_Priority, "
                       "C_RemindType, C_UseOwnLabelAndColor, C_UseOwnContent, C_UseOwnPlace, C_UseOwnTimeSetting, "
                       "C_UseOwnPriority, C_UseOwnRemindSetting, C_UseOwnRemindSoundFile, C_UseOwnComment) VALUES "
                       "(%1, '2024-01-01 00:00:00', '2024-01-01 00:00:00', %2, '2024-01-%5 09:00:00', %3, %4, "
                       "'2024-01-01 09:00:00', '2024-01-01 10:00:00', 0, 1, 0, -1, 0, 0, 0, 0, 0, 0, 0)")
            .arg(AID)
            .arg(AEventID)
            .arg(ALabelID)
            .arg(AColor)
            .arg(AID, 2, 10, QLatin1Char('0')));
}

// Like InsertEvent, this fills every listed column with a fixed value; only the id, label and
// colour vary.
void InsertTask(int AID, const QString &ALabelID, int AColor)
{
    Connection()->ExecSQL(
        QStringLiteral("INSERT INTO T_Task (C_ID, C_CreationTime, C_LastModificationTime, C_DeletedFlag, "
                       "C_LabelID, C_Color, C_EndTimeIsNull, C_WholeDayFlag, C_Priority, C_State, C_CompletedFlag, "
                       "C_CompletionPercent, C_RemindType, C_RecurrencePattern, C_RecurrenceOnCompletionTime, "
                       "C_CalendarID, C_Workdays, C_FirstDayOfWeek, C_ConsiderDST) VALUES (%1, "
                       "'2024-01-01 00:00:00', '2024-01-01 00:00:00', 0, %2, %3, -1, 0, 1, 0, 0, 0, 0, 0, 0, 1, "
                       "62, 7, 0)")
            .arg(AID)
            .arg(ALabelID)
            .arg(AColor));
}

// "label/colour" of every row of the table, by id.
QStringList LabelsOf(const QString &ATable)
{
    // The strings come in C_ID order, so the tests can compare them by position.
    QStringList result;
    const IDataSetSourcePtr rows =
        Connection()->OpenReadOnly(QStringLiteral("SELECT C_LabelID, C_Color FROM %1 ORDER BY C_ID").arg(ATable));
    for (rows->First(); !rows->Eof(); rows->Next())
    {
        TField *label = rows->FieldByName(QStringLiteral("C_LabelID"));
        // A null label reads "null", and the colour reads as its decimal text: 0x20000000 reads
        // "536870912".
        result.append(QStringLiteral("%1/%2").arg(label->IsNull() ? QStringLiteral("null") : label->AsString(),
                                                  rows->FieldByName(QStringLiteral("C_Color"))->AsString()));
    }
    return result;
}
} // namespace

class TestEventTaskLabel : public QObject
{
    Q_OBJECT

private slots:
    // The file created here starts with the default labels, which later tests create by id and
    // delete.
    void initTestCase()
    {
        RegisterDataFileUnits();
        TEventLabelMapper::Register();
        TTaskLabelMapper::Register();
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
    }
    // Clearing the registry undoes the two mapper registrations made in initTestCase.
    void cleanupTestCase()
    {
        FinalizeDataFileUnits();
        TMapperRegistry::Clear();
    }

    // Eleven rows, types 0 to 10. Type 0 is "无" for both kinds, with colour 0x20000000. Task type
    // n is named "自定义n". Event names turn custom only from type 7 on, so event type 7 is "自定义1".
    void newFileHoldsTheDefaultLabels_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("eventName");
        QTest::addColumn<QString>("taskName");
        QTest::addColumn<int>("color");
        QTest::newRow("0") << 0 << "无"
                           << "无" << 0x20000000;
        QTest::newRow("1") << 1 << "重要"
                           << "自定义1" << 0x8496FC;
        QTest::newRow("2") << 2 << "商务"
                           << "自定义2" << 0xE49E84;
        QTest::newRow("3") << 3 << "个人"
                           << "自定义3" << 0x64DEA4;
        QTest::newRow("4") << 4 << "节日"
                           << "自定义4" << 0x74B6FC;
        QTest::newRow("5") << 5 << "生日"
                           << "自定义5" << 0xF4A6C4;
        QTest::newRow("6") << 6 << "纪念日"
                           << "自定义6" << 0xC4CEA4;
        QTest::newRow("7") << 7 << "自定义1"
                           << "自定义7" << 0xD4E6E4;
        QTest::newRow("8") << 8 << "自定义2"
                           << "自定义8" << 0xF4EE84;
        QTest::newRow("9") << 9 << "自定义3"
                           << "自定义9" << 0x84CED4;
        QTest::newRow("10") << 10 << "自定义4"
                            << "自定义10" << 0x74E6FC;
    }
    // Each type is checked three ways: by the static name function, through the class info, and on
    // a label created from the id that GetLabelID gives for the type.
    void newFileHoldsTheDefaultLabels()
    {
        QFETCH(int, type);
        QFETCH(QString, eventName);
        QFETCH(QString, taskName);
        QFETCH(int, color);

        QCOMPARE(TEventLabel::GetDefaultLabelName(type), eventName);
        QCOMPARE(TTaskLabel::GetDefaultLabelName(type), taskName);
        QCOMPARE(TEventTaskLabelDefaults::GetColor(type), color);
        // The label options reach the names through the class.
        const TEventTaskLabelClass *eventClass = TEventLabel::ClassInfo();
        const TEventTaskLabelClass *taskClass = TTaskLabel::ClassInfo();
        QCOMPARE(eventClass->GetDefaultLabelName(type), eventName);
        QCOMPARE(taskClass->GetDefaultLabelName(type), taskName);

        const int id = TEventTaskLabelDefaults::GetLabelID(type);
        auto eventLabel = TEventLabel::Create(id, false);
        QCOMPARE(eventLabel->GetName(), eventName);
        QCOMPARE(eventLabel->GetColor(), color);
        QCOMPARE(eventLabel->GetLabelType(), type);
        auto taskLabel = TTaskLabel::Create(id, false);
        QCOMPARE(taskLabel->GetName(), taskName);
        QCOMPARE(taskLabel->GetColor(), color);
        QCOMPARE(taskLabel->GetLabelType(), type);
    }

    // Event names and colours assert outside 0 to 10, but task names have no upper bound: type 11
    // gives "自定义11".
    void labelTypeOutsideTheTableIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TEventLabel::GetDefaultLabelName(11));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TEventLabel::GetDefaultLabelName(-1));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TEventTaskLabelDefaults::GetColor(11));
        QCOMPARE(TTaskLabel::GetDefaultLabelName(11), QStringLiteral("自定义11"));
        QCOMPARE(TEventLabel::ClassInfo()->GetTableName(), QStringLiteral("T_EventLabel"));
        QCOMPARE(TTaskLabel::ClassInfo()->GetTableName(), QStringLiteral("T_TaskLabel"));
    }

    // Only a trailing "Label" is dropped, whatever its case, and the rest keeps its own case:
    // "T_TASKLABEL" gives "T_TASK". A name without that suffix, or with nothing before it, fails
    // an assertion.
    void itemTableFollowsFromTheLabelTable()
    {
        QCOMPARE(TEventTaskLabelMapperBase::GetItemTableName(QStringLiteral("T_EventLabel")),
                 QStringLiteral("T_Event"));
        QCOMPARE(TEventTaskLabelMapperBase::GetItemTableName(QStringLiteral("T_TASKLABEL")), QStringLiteral("T_TASK"));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TEventTaskLabelMapperBase::GetItemTableName(QStringLiteral("T_Event")));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TEventTaskLabelMapperBase::GetItemTableName(QStringLiteral("Label")));
    }

    // Events 1 and 3 carry event label 2; event 3 has its own colour 0x123456. Event 2 carries
    // label 3. Occurrence 1 carries label 2, and occurrence 2 is already null. Task 1 carries task
    // label 2, which has the same id.
    void deletingAnEventLabelDetachesItsEventsAndOccurrencesOnly()
    {
        InsertEvent(1, QStringLiteral("2"), 0x8496FC);
        InsertEvent(2, QStringLiteral("3"), 0xE49E84);
        InsertEvent(3, QStringLiteral("2"), 0x123456);
        InsertOccurrence(1, 2, QStringLiteral("2"), 0x8496FC);
        InsertOccurrence(2, 2, QStringLiteral("NULL"), 0x20000000);
        InsertTask(1, QStringLiteral("2"), 0x8496FC);

        auto label = TEventLabel::Create(2, true);
        label->Delete();

        QVERIFY(!TQvDataGateway::ObjectExists(TEventLabel::ClassInfo(), 2));
        QVERIFY(TQvDataGateway::ObjectExists(TTaskLabel::ClassInfo(), 2));
        // Both events of label 2 fall back to a null label and colour 0x20000000, whatever colour
        // they had. Event 2 and task 1 keep theirs, and task label 2 still exists.
        QCOMPARE(LabelsOf(QStringLiteral("T_Event")),
                 (QStringList{"null/536870912", QStringLiteral("3/%1").arg(0xE49E84), "null/536870912"}));
        QCOMPARE(LabelsOf(QStringLiteral("T_EventItem")), (QStringList{"null/536870912", "null/536870912"}));
        QCOMPARE(LabelsOf(QStringLiteral("T_Task")), (QStringList{QStringLiteral("2/%1").arg(0x8496FC)}));
    }

    // Task 1, still on label 2 from the test above, keeps its label. Only the new task 2 is
    // detached, and event 2 keeps event label 3, which shares the deleted label's id.
    void deletingATaskLabelDetachesItsTasksOnly()
    {
        auto label = TTaskLabel::Create(3, true);
        InsertTask(2, QStringLiteral("3"), 0xE49E84);
        label->Delete();
        QVERIFY(!TQvDataGateway::ObjectExists(TTaskLabel::ClassInfo(), 3));
        QCOMPARE(LabelsOf(QStringLiteral("T_Task")),
                 (QStringList{QStringLiteral("2/%1").arg(0x8496FC), "null/536870912"}));
        QCOMPARE(LabelsOf(QStringLiteral("T_Event")).at(1), QStringLiteral("3/%1").arg(0xE49E84));
    }
};

KQ_TEST_MAIN(TestEventTaskLabel)
#include "tst_EventTaskLabel.moc"
