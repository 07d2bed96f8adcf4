#include "KqTest.h"
#include "foundation/core/kqUtils.h"
#include "foundation/db/kqDB.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/Task.h"
#include "model/options/Options.h"
#include "model/records/Diary.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/system/Clock.h"
#include "shell/importexport/CSVImporter.h"
#include "shell/importexport/ExportFrm.h"
#include "shell/importexport/Exporter.h"

#include <QFile>
#include <QRadioButton>

#include <functional>

// Events, tasks and diary entries go out to CSV through the fields their list pages offer and come
// back through the import as the same records.
namespace
{
int TypeOf(const QString &AClassName)
{
    return TInfoTypeMgr::GetInstance()->FindByClassName(AClassName)->GetID();
}

QString ExportCSV(int AType)
{
    TExportableFieldInfoDynArray fields;
    TExportableFieldInfoProvider(AType).GetExportableFields(nullptr, fields);
    const QString table = TInfoTypeMgr::GetInstance()->GetInfoClass(AType)->GetTableName();
    IDataSetSourcePtr rows = TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(
        QStringLiteral("SELECT * FROM %1 ORDER BY C_ID").arg(table));
    const QString fileName = KqTest::NewTempFileName(QStringLiteral(".csv"));
    TExportFieldFormatter formatter(table);
    TCSVFileWriter writer(fileName);
    TExporter::Export(AType, rows->GetDataSet(), {}, &formatter, &writer, fields, nullptr);
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("<no byte-order mark>");
    return QString::fromUtf8(bytes.mid(3));
}

QStringList Rows(const QString &ASQL)
{
    QStringList values;
    IDataSetSourcePtr rows = TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(ASQL);
    for (rows->First(); !rows->Eof(); rows->Next())
        values << rows->Fields(0)->AsString();
    return values;
}

int Count(const QString &ASQL)
{
    return TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(ASQL)->Fields(0)->AsInteger();
}

int ImportCSV(int AType, const QString &AText)
{
    const QString fileName = KqTest::NewTempFileName(QStringLiteral(".csv"));
    KqTest::WriteTextFile(fileName, AText);
    TCSVFileReader reader(fileName);
    TImportFieldMatchRuleManager rules(AType);
    TFieldNameDisplayNamePairDynArray fields;
    TImportableFieldInfoProvider(AType).GetImportableFields(fields);
    TImportTableDataFieldMapping mapping(reader.GetFieldNames(), rules.MatchRule(), fields);
    TImportOriginalDataParser parser(TInfoTypeMgr::GetInstance()->GetInfoClass(AType)->GetTableName());
    return TImporter::Import(&mapping, &reader, {}, TInfoTypeMgr::GetInstance()->GetRootFolderID(AType), AType, &parser)
        .Imported;
}

// A file of import/calendars imported as kind AClassName with the mapping its words propose: the
// result, the texts of the problems named on the result page (the reader's error when it could not
// read the file) and the columns left, as "header=values".
struct TFixtureImport
{
    TImportResult Result;
    QStringList Problems;
    QStringList LeftColumns;
};

TFixtureImport ImportCalendarFixture(const QString &AClassName, const QString &AFixture)
{
    const int type = TypeOf(AClassName);
    TFixtureImport import;
    TCSVFileReader reader(KqTest::FixturePath(QStringLiteral("import/calendars/") + AFixture));
    if (!reader.IsValid())
    {
        import.Problems << reader.GetErrorText();
        return import;
    }
    TFieldNameDisplayNamePairDynArray fields;
    TImportableFieldInfoProvider(type).GetImportableFields(fields);
    TImportFieldMatchRuleManager rules(type);
    TImportTableDataFieldMapping mapping(&reader, rules, fields);
    TImportOriginalDataParser parser(TInfoTypeMgr::GetInstance()->GetInfoClass(type)->GetTableName());
    import.Result =
        TImporter::Import(&mapping, &reader, {}, TInfoTypeMgr::GetInstance()->GetRootFolderID(type), type, &parser);
    for (const TImportFileProblem &problem : import.Result.Failures + import.Result.SkippedValues)
        import.Problems << problem.Text;
    for (const TImportResult::TLeftColumn &column : import.Result.LeftColumns)
        import.LeftColumns << QStringLiteral("%1=%2").arg(column.Header).arg(column.Values);
    return import;
}
} // namespace

class TestEventTaskTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The shipped import rules of the program folder.
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        KqTest::RegisterProgramUnits();
        KqTest::EnsureImagesForm();
    }

    void cleanupTestCase()
    {
        TAppInfo::SetAppFolder(QString());
    }

    void init()
    {
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
    }

    void cleanup()
    {
        TQvDBFileBase::GetInstance()->Close();
    }

    // The event page offers the start and end as date and time fields and the priority.
    void eventFields()
    {
        TFieldNameDisplayNamePairDynArray fields;
        TImportableFieldInfoProvider(TypeOf("TEvent")).GetImportableFields(fields);
        QStringList names;
        for (const TFieldNameDisplayNamePair &field : fields)
            names << field.FieldName + QLatin1Char('=') + field.DisplayName;
        for (const char *expected : {"StartTime_Date=开始日期", "StartTime_Time=开始时间", "EndTime_Date=结束日期",
                                     "EndTime_Time=结束时间", "C_Priority=优先级", "C_Content=主题"})
            QVERIFY2(names.contains(QString::fromUtf8(expected)), qPrintable(names.join(QLatin1Char(' '))));
        QVERIFY(!names.join(QLatin1Char(' ')).contains(QStringLiteral("DaysLeft")));
    }

    // Events of a calendar: the columns map by themselves; dates without times and rows marked
    // all-day are all-day events over their days; what ended before the import has no reminder.
    void calendarExports_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("mapped");
        QTest::addColumn<QStringList>("expected");

        QFile officeSuite(KqTest::FixturePath(QStringLiteral("import/office-suite-events.csv")));
        QVERIFY(officeSuite.open(QIODevice::ReadOnly));
        // Content|start|end|all-day (-1)|remind type|priority|place
        QTest::newRow("office suite") << officeSuite.readAll()
                                      << QStringList{"Subject=C_Content",         "Start Date=StartTime_Date",
                                                     "Start Time=StartTime_Time", "End Date=EndTime_Date",
                                                     "End Time=EndTime_Time",     "All day event=C_WholeDayFlag",
                                                     "Reminder on/off=RemindOn",  "Reminder Date=Remind_Date",
                                                     "Reminder Time=Remind_Time", "Description=C_Comment",
                                                     "Location=C_Place",          "Priority=C_Priority"}
                                      // Reminders the file switches off stay off.
                                      << QStringList{"国庆节|2025-10-01 00:00:00|2025-10-10 00:00:00|-1|0|1|",
                                                     "项目评审|2025-03-05 14:30:00|2025-03-05 16:00:00|0|0|2|3号会议室",
                                                     "出差|2025-05-06 00:00:00|2025-05-09 00:00:00|-1|0|1|上海",
                                                     "元旦|2026-01-01 00:00:00|2026-01-02 00:00:00|-1|0|1|",
                                                     "年会|2026-01-20 09:00:00|2026-01-20 12:00:00|0|1|0|大礼堂"};
        QTest::newRow("web calendar, Chinese headers")
            << QStringLiteral("主题,开始日期,开始时间,结束日期,结束时间,全天事件,说明,地点\r\n"
                              "国庆节,2025/10/1,,2025/10/9,,TRUE,,\r\n"
                              "早会,2025/6/3,9:00,2025/6/3,9:30,FALSE,每日,A区\r\n"
                              "体检,2025/5/20\r\n")
                   .toUtf8()
            << QStringList{"主题=C_Content",          "开始日期=StartTime_Date",
                           "开始时间=StartTime_Time", "结束日期=EndTime_Date",
                           "结束时间=EndTime_Time",   "全天事件=C_WholeDayFlag",
                           "说明=C_Comment",          "地点=C_Place"}
            // A file without a reminder column switches no reminder on.
            << QStringList{"国庆节|2025-10-01 00:00:00|2025-10-10 00:00:00|-1|0|1|",
                           "早会|2025-06-03 09:00:00|2025-06-03 09:30:00|0|0|1|A区",
                           "体检|2025-05-20 00:00:00|2025-05-21 00:00:00|-1|0|1|"};
    }

    void calendarExports()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, mapped);
        QFETCH(QStringList, expected);
        TMockClock clock(QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
        const TInfoType *type = TInfoTypeMgr::GetInstance()->FindByClassName(QStringLiteral("TEvent"));
        QVERIFY(type);
        const QString fileName = KqTest::NewTempFileName(QStringLiteral(".csv"));
        {
            QFile file(fileName);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        TCSVFileReader reader(fileName);
        QVERIFY(reader.IsValid());
        TFieldNameDisplayNamePairDynArray fields;
        TImportableFieldInfoProvider(type->GetID()).GetImportableFields(fields);
        TImportFieldMatchRuleManager rules(type->GetID());
        TImportTableDataFieldMapping mapping(reader.GetFieldNames(), rules.MatchRule(), fields);
        // Every header listed maps to its field, every other one to nothing.
        QStringList targets;
        QStringList expectedTargets;
        for (int i = 0; i < mapping.GetSourceCount(); ++i)
        {
            targets << mapping.GetSourceName(i) + QLatin1Char('=') + mapping.GetTargetFieldAt(i);
            QString expectedTarget;
            for (const QString &pair : std::as_const(mapped))
                if (pair.section(QLatin1Char('='), 0, 0) == mapping.GetSourceName(i))
                    expectedTarget = pair.section(QLatin1Char('='), 1);
            expectedTargets << mapping.GetSourceName(i) + QLatin1Char('=') + expectedTarget;
        }
        QCOMPARE(targets, expectedTargets);
        TImportOriginalDataParser parser(QStringLiteral("T_Event"));
        const TImportResult result = TImporter::Import(
            &mapping, &reader, {}, TInfoTypeMgr::GetInstance()->GetRootFolderID(type->GetID()), type->GetID(), &parser);
        QCOMPARE(result.Failed, 0);
        QCOMPARE(Rows(QStringLiteral("SELECT C_Content || '|' || C_StartTime || '|' || C_EndTime || '|' || "
                                     "C_WholeDayFlag || '|' || C_RemindType || '|' || C_Priority || '|' || "
                                     "ifnull(C_Place, '') FROM T_Event ORDER BY C_ID")),
                 expected);
        // Nothing past is due: the reminders left are those of events still to come.
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Event WHERE C_NextRemindTime < '2025-06-01 10:00:00'")),
                 0);
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Event WHERE C_RemindType <> 0 AND "
                                      "C_NextRemindTime IS NULL")),
                 0);
    }

    // A calendar exported by an office suite, imported with the mapping the rules propose: every
    // event with its start, end, all-day flag, priority, place, description in the comment, and the
    // reminder the file gives (off where it is off, its moment where it has one, a new event's where
    // it says only "on"); what has no field is named with the count of its values. The suite's
    // Chinese version writes "提醒器开/关" with 是 and 否 and "0/0/00" for no reminder date: an event
    // the file has without a reminder gets none.
    void officeSuiteCalendarKeepsEveryValue_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("nextReminders");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("usualCells");
        // Content|start|end|all-day|priority|remind type|minutes before|place|comment
        QTest::newRow("English header")
            << QDateTime(QDate(2025, 1, 1), QTime(8, 0)) << "import/moving-in/office-calendar.csv"
            << QStringList{"国庆节|2025-10-01 00:00:00|2025-10-09 00:00:00|-1|1|0|||",
                           "项目评审|2025-03-05 14:30:00|2025-03-05 16:00:00|0|2|1|15|3号会议室|带上样机\n提前打印材料",
                           "出差|2025-05-06 00:00:00|2025-05-09 00:00:00|-1|1|1|900|上海|住锦江饭店",
                           "元旦|2026-01-01 00:00:00|2026-01-02 00:00:00|-1|1|0|||",
                           "年会|2026-01-20 09:00:00|2026-01-20 12:00:00|0|1|1|30|大礼堂|",
                           "牙医复诊|2025-06-03 10:00:00|2025-06-03 10:30:00|0|0|1|120||"}
            << QStringList{"", "2025-03-05 14:15:00", "2025-05-05 09:00:00",
                           "", "2026-01-20 08:30:00", "2025-06-03 08:00:00"}
            << QStringList{"Categories=1", "Show time as=1"} // "not private", an ordinary sensitivity and "busy"
            << 17;
        QTest::newRow("Chinese header, reminder switch")
            << QDateTime(QDate(2029, 12, 1), QTime(8, 0)) << "import/chinese/office-calendar-zh.csv"
            << QStringList{"国庆节|2030-10-01 00:00:00|2030-10-09 00:00:00|-1|1|0|||",
                           "项目评审|2030-03-05 14:30:00|2030-03-05 "
                           "16:00:00|0|2|1|15|3号会议室|带上样机\r\n提前打印材料",
                           "出差|2030-05-06 00:00:00|2030-05-09 00:00:00|-1|1|0||上海|住锦江饭店",
                           "年会|2030-01-20 09:00:00|2030-01-20 12:00:00|0|1|0||大礼堂|",
                           "牙医复诊|2030-06-03 10:00:00|2030-06-03 10:30:00|0|0|0|||",
                           "周例会|2030-06-04 09:00:00|2030-06-04 10:00:00|0|1|0||二楼会议室|"}
            << QStringList{"", "2030-03-05 14:15:00", "", "", "", ""}
            << QStringList{"类别=1", "显示时间为=1"} // "0/0/00", "not private", an ordinary sensitivity and "busy"
            << 5 + 6 + 6 + 5;
    }

    void officeSuiteCalendarKeepsEveryValue()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, fixture);
        QFETCH(QStringList, events);
        QFETCH(QStringList, nextReminders);
        QFETCH(QStringList, left);
        QFETCH(int, usualCells);
        TMockClock clock(now);
        const int type = TypeOf(QStringLiteral("TEvent"));
        TCSVFileReader reader(KqTest::FixturePath(fixture));
        QVERIFY(reader.IsValid());
        TFieldNameDisplayNamePairDynArray fields;
        TImportableFieldInfoProvider(type).GetImportableFields(fields);
        TImportFieldMatchRuleManager rules(type);
        TImportTableDataFieldMapping mapping(reader.GetFieldNames(), rules.MatchRule(), fields);
        TImportOriginalDataParser parser(QStringLiteral("T_Event"));
        const TImportResult result =
            TImporter::Import(&mapping, &reader, {}, TInfoTypeMgr::GetInstance()->GetRootFolderID(type), type, &parser);
        QCOMPARE(result.Failed, 0);
        QCOMPARE(result.Imported, 6);
        QCOMPARE(Rows(QStringLiteral(
                     "SELECT C_Content || '|' || C_StartTime || '|' || C_EndTime || '|' || C_WholeDayFlag || '|' || "
                     "C_Priority || '|' || C_RemindType || '|' || "
                     "CASE C_RemindType WHEN 1 THEN C_RemindBeforeMinutes ELSE '' END || '|' || "
                     "ifnull(C_Place, '') || '|' || ifnull(CAST(C_Comment AS TEXT), '') FROM T_Event ORDER BY C_ID")),
                 events);
        // Each reminder's next moment follows what the file said.
        QCOMPARE(Rows(QStringLiteral("SELECT ifnull(C_NextRemindTime, '') FROM T_Event ORDER BY C_ID")), nextReminders);
        QStringList leftColumns;
        int leftValues = 0;
        for (const TImportResult::TLeftColumn &column : result.LeftColumns)
        {
            leftColumns << QStringLiteral("%1=%2").arg(column.Header).arg(column.Values);
            leftValues += column.Values;
        }
        QCOMPARE(leftColumns, left);
        QVERIFY(result.SkippedValues.isEmpty());
        // At least 95 of every hundred values are in their place; the cells that only restate the
        // usual setting do not count.
        int values = -usualCells;
        for (reader.First(); !reader.Eof(); reader.Next())
            for (int i = 0; i < reader.GetFieldCount(); ++i)
                if (!reader.GetFieldValue(i).trimmed().isEmpty())
                    ++values;
        QVERIFY2((values - leftValues) * 100 >= values * 95, qPrintable(QString::number(values)));
    }

    // Events of calendar apps, imported with the mapping the rules propose: a Chinese app's export
    // (UTF-8 with a byte-order mark) gives the start and end as one cell of date and time (a date
    // alone for an all-day event) and the reminder as its lead; an English add-on's writes years
    // of two digits, times with AM/PM and the lead in English. Every event lands on the day and at
    // the time the file gives, reminds with the lead the file gives and only when the file
    // switches its reminder on; a record whose start cannot be read is not stored and is named
    // with its line.
    void calendarAppsPutEveryEventOnItsDay_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("mapped");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("nextReminders");
        QTest::addColumn<QStringList>("failures");
        // Content|start|end|all-day|remind type|minutes before|place|comment
        QTest::newRow("Chinese calendar app")
            << "import/moving-in/calendar-app-events.csv"
            << QStringList{"标题=C_Content",        "开始时间=StartTime_Time",
                           "结束时间=EndTime_Time", "全天=C_WholeDayFlag",
                           "地点=C_Place",          "提醒=RemindOn"}
            << QStringList{"项目周会|2026-12-28 14:00:00|2026-12-28 15:00:00|0|1|15|3号会议室|",
                           "年终总结|2026-12-30 09:30:00|2026-12-30 11:00:00|0|1|60|大会议室|",
                           "元旦假期|2027-01-01 00:00:00|2027-01-04 00:00:00|-1|1|900||",
                           "体检|2027-01-08 00:00:00|2027-01-09 00:00:00|-1|1|2880|市医院|",
                           "牙医复诊|2027-01-12 10:00:00|2027-01-12 10:30:00|0|1|0||",
                           "读书会|2027-01-15 19:00:00|2027-01-15 21:00:00|0|0||图书馆|",
                           "跨年晚会|2026-12-31 20:00:00|2027-01-01 00:30:00|0|0||滨江大道，观景台|",
                           "出差|2027-01-20 08:00:00|2027-01-22 18:00:00|0|1|1380|上海|",
                           "家长会|2027-01-16 15:00:00|2027-01-16 16:30:00|0|0||实验小学|"}
            << QStringList{"2026-12-28 13:45:00",
                           "2026-12-30 08:30:00",
                           "2026-12-31 09:00:00",
                           "2027-01-06 00:00:00",
                           "2027-01-12 10:00:00",
                           "",
                           "",
                           "2027-01-19 09:00:00",
                           ""}
            << QStringList{"第 8 行：“开始时间”的值“2027/2/29 09:00”不是能识别的日期或时间，这条记录未导入。",
                           "第 11 行：“开始时间”的值“下周二”不是能识别的日期或时间，这条记录未导入。"};
        QTest::newRow("English add-on, two-digit years")
            << "import/moving-in/calendar-addon-events.csv"
            << QStringList{"Title=C_Content",       "Start Date=StartTime_Date", "Start Time=StartTime_Time",
                           "End Date=EndTime_Date", "End Time=EndTime_Time",     "All Day=C_WholeDayFlag",
                           "Location=C_Place",      "Notes=C_Comment",           "Alarm=RemindOn"}
            << QStringList{"Team sync|2026-12-21 14:00:00|2026-12-21 15:00:00|0|1|15|Room 4|Weekly",
                           "Year-end review|2026-12-30 09:30:00|2026-12-30 11:00:00|0|1|60|Main hall|",
                           "New Year|2027-01-01 00:00:00|2027-01-02 00:00:00|-1|0|||",
                           "Flight to Berlin|2027-01-05 23:45:00|2027-01-06 06:10:00|0|1|1440|PEK T3|Overnight, seat "
                           "32A",
                           "Dentist|2027-01-12 10:00:00|2027-01-12 10:30:00|0|1|0||",
                           "Old anniversary|1998-05-20 12:00:00|1998-05-20 13:00:00|0|0|||",
                           "Conference|2027-01-20 08:00:00|2027-01-22 18:00:00|0|0||Hall B|"}
            << QStringList{"2026-12-21 13:45:00",
                           "2026-12-30 08:30:00",
                           "",
                           "2027-01-04 23:45:00",
                           "2027-01-12 10:00:00",
                           "",
                           ""}
            << QStringList{"第 8 行：“Start Date”的值“02/29/27”不是能识别的日期或时间，这条记录未导入。",
                           "第 10 行：“Start Date”的值“TBD”不是能识别的日期或时间，这条记录未导入。",
                           "第 11 行：没有开始日期，这条记录未导入。"};
    }

    void calendarAppsPutEveryEventOnItsDay()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, mapped);
        QFETCH(QStringList, events);
        QFETCH(QStringList, nextReminders);
        QFETCH(QStringList, failures);
        // A week before the first event: the day of the import is none of the file's days.
        TMockClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        const int type = TypeOf(QStringLiteral("TEvent"));
        TCSVFileReader reader(KqTest::FixturePath(fixture));
        QVERIFY(reader.IsValid());
        TFieldNameDisplayNamePairDynArray fields;
        TImportableFieldInfoProvider(type).GetImportableFields(fields);
        TImportFieldMatchRuleManager rules(type);
        TImportTableDataFieldMapping mapping(reader.GetFieldNames(), rules.MatchRule(), fields);
        QStringList targets;
        for (int i = 0; i < mapping.GetSourceCount(); ++i)
            if (!mapping.GetTargetFieldAt(i).isEmpty())
                targets << mapping.GetSourceName(i) + QLatin1Char('=') + mapping.GetTargetFieldAt(i);
        QCOMPARE(targets, mapped);
        TImportOriginalDataParser parser(QStringLiteral("T_Event"));
        const TImportResult result =
            TImporter::Import(&mapping, &reader, {}, TInfoTypeMgr::GetInstance()->GetRootFolderID(type), type, &parser);
        QCOMPARE(result.Imported, events.size());
        QStringList failed;
        for (const TImportFileProblem &failure : result.Failures)
            failed << failure.Text;
        QCOMPARE(failed, failures);
        QCOMPARE(Rows(QStringLiteral(
                     "SELECT C_Content || '|' || C_StartTime || '|' || C_EndTime || '|' || C_WholeDayFlag || '|' || "
                     "C_RemindType || '|' || CASE C_RemindType WHEN 1 THEN C_RemindBeforeMinutes ELSE '' END || '|' || "
                     "ifnull(C_Place, '') || '|' || ifnull(CAST(C_Comment AS TEXT), '') FROM T_Event ORDER BY C_ID")),
                 events);
        QCOMPARE(Rows(QStringLiteral("SELECT ifnull(C_NextRemindTime, '') FROM T_Event ORDER BY C_ID")), nextReminders);
        // Nothing of the file is left unsaid: every value is in a field, and nothing is on the
        // day of the import.
        QVERIFY(result.SkippedValues.isEmpty());
        QVERIFY(result.LeftColumns.isEmpty());
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Event WHERE C_StartTime LIKE '2026-12-14%'")), 0);
        // The result page names the records left with their lines.
        const TImportSummary summary = TImportSummary::Of(result, {});
        for (const QString &failure : std::as_const(failures))
            QVERIFY(summary.Lines.contains(failure));
        QVERIFY(summary.Headline.contains(QStringLiteral("%1 条记录未能导入").arg(failures.size())));
    }

    // Calendars whose headers no rule lists, imported with the default mapping, which reads each
    // header by its words (a meeting system's "会议日期", "开始时刻", "会议室"; iCalendar's
    // "DTSTART", "DTEND"; Traditional characters): every event on the day and at the time the file
    // gives (a meeting past midnight ends the next morning, an all-day end as iCalendar writes it is
    // the day after the last), reminding with the lead the file gives and only where it switches a
    // reminder on; what is no field of an event (an organiser) is named.
    void calendarsReadByTheirWords_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("left");
        // The values named on the result page, besides the columns left.
        QTest::addColumn<QStringList>("problems");
        // Content|start|end|all-day|remind type|minutes before|place|comment
        QTest::newRow("meeting system, GB18030")
            << QDateTime(QDate(2027, 1, 1), QTime(8, 0)) << "oa-meetings.csv"
            << QStringList{"部门周例会|2027-01-04 09:00:00|2027-01-04 10:00:00|0|1|30|A301|",
                           "项目评审会|2027-01-05 14:30:00|2027-01-05 16:00:00|0|1|60|B205|",
                           "年度预算讨论|2027-01-06 10:00:00|2027-01-06 11:30:00|0|1|1440|董事会议室|",
                           "系统切换值班|2027-01-06 22:00:00|2027-01-07 01:30:00|0|1|30|机房|",
                           "新员工培训|2027-01-07 09:30:00|2027-01-07 12:00:00|0|1|20160|培训室|",
                           "客户来访|2027-01-07 15:00:00|2027-01-07 16:00:00|0|0||C102|",
                           "技术分享|2027-01-08 16:00:00|2027-01-08 17:00:00|0|0||A301|",
                           "季度总结会|2027-01-11 13:30:00|2027-01-11 17:30:00|0|1|30|大会议室|"}
            << QStringList{"组织者=8"} << QStringList{};
        QTest::newRow("iCalendar to CSV")
            << QDateTime(QDate(2026, 12, 20), QTime(8, 0)) << "ical-export.csv"
            << QStringList{"Design review|2026-12-28 14:00:00|2026-12-28 15:30:00|0|0||Room 4|Bring the mock-ups",
                           "New Year's Eve|2026-12-31 00:00:00|2027-01-01 00:00:00|-1|0|||",
                           "Release night|2027-01-05 23:00:00|2027-01-06 02:00:00|0|0||Ops room|Deploy, then watch",
                           "Winter break|2027-02-01 00:00:00|2027-02-04 00:00:00|-1|0||Home|Three days off",
                           "Dentist|2027-01-12 10:00:00|2027-01-12 10:30:00|0|0||Clinic|"}
            << QStringList{} << QStringList{};
        QTest::newRow("English calendar")
            << QDateTime(QDate(2027, 1, 1), QTime(8, 0)) << "english-calendar.csv"
            << QStringList{"Board meeting|2027-01-18 09:00:00|2027-01-18 11:00:00|0|1|15|Board room|Quarterly figures",
                           "Spring Festival|2027-02-06 00:00:00|2027-02-13 00:00:00|-1|0|||Family",
                           "Night flight|2027-01-22 23:40:00|2027-01-23 06:15:00|0|1|120|PEK T3|Seat 32A",
                           "Lunch with Ann|2027-01-19 12:30:00|2027-01-19 13:30:00|0|0||Cafe Rio|"}
            << QStringList{} << QStringList{};
        QTest::newRow("Traditional characters")
            << QDateTime(QDate(2026, 12, 20), QTime(8, 0)) << "traditional-calendar.csv"
            << QStringList{"讀書會|2027-01-15 19:00:00|2027-01-15 21:30:00|0|1|15|市立圖書館|第三章",
                           "春節假期|2027-02-06 00:00:00|2027-02-13 00:00:00|-1|0|||",
                           "跨年晚會|2026-12-31 21:00:00|2027-01-01 00:30:00|0|1|60|信義廣場|",
                           "牙醫複診|2027-01-20 10:00:00|2027-01-20 10:30:00|0|1|1440|仁愛診所|"}
            << QStringList{} << QStringList{};
        // Dates "day/month/year": the days past the 12th show the order, for every date of the
        // file ("04/01/2027" is 4 January). The duration ("1:30") gives the end.
        QTest::newRow("day first, English")
            << QDateTime(QDate(2027, 1, 1), QTime(8, 0)) << "day-month-calendar.csv"
            << QStringList{"Team stand-up|2027-01-04 09:00:00|2027-01-04 09:15:00|0|1|10|Room 2|",
                           "Budget review|2027-01-05 14:30:00|2027-01-05 16:00:00|0|1|60|Board room|Bring Q4 figures",
                           "Dentist|2027-01-07 08:45:00|2027-01-07 09:15:00|0|1|1440|Smile Clinic|",
                           "Quarterly planning|2027-01-13 10:00:00|2027-01-13 13:00:00|0|1|30|Main hall|",
                           "Lunch with Sam|2027-01-14 12:30:00|2027-01-14 13:30:00|0|0||Cafe Nero|",
                           "Parents' evening|2027-01-19 18:00:00|2027-01-19 20:00:00|0|1|120|St Mary's School|",
                           "Car service|2027-01-21 08:00:00|2027-01-21 09:00:00|0|0||Kwik Fit|",
                           "Book club|2027-01-26 19:30:00|2027-01-26 21:00:00|0|1|15|Library|Chapter 4",
                           "Flight to Lisbon|2027-02-02 06:40:00|2027-02-02 09:25:00|0|1|1440|LHR T5|Seat 14C",
                           "Conference|2027-02-03 09:00:00|2027-02-03 17:00:00|0|0||Lisbon Congress Centre|",
                           "Return flight|2027-02-05 21:10:00|2027-02-05 23:45:00|0|1|120|LIS|",
                           "Anniversary dinner|2027-02-11 19:00:00|2027-02-11 21:30:00|0|1|60|The Ivy|"}
            << QStringList{} << QStringList{};
        // Big5, the subject as "主旨", times "上午 09:00:00" / "下午 02:30:00".
        QTest::newRow("Traditional, Big5")
            << QDateTime(QDate(2027, 1, 1), QTime(8, 0)) << "big5-calendar.csv"
            << QStringList{"部門會議|2027-01-04 09:00:00|2027-01-04 10:00:00|0|1|15|十樓會議室|",
                           "專案檢討|2027-01-05 14:30:00|2027-01-05 16:00:00|0|1|60|第二會議室|準備簡報",
                           "牙醫門診|2027-01-06 11:00:00|2027-01-06 11:30:00|0|1|1440|仁愛診所|",
                           "尾牙|2027-01-15 18:00:00|2027-01-15 21:30:00|0|1|120|君悅酒店|",
                           "跨夜值班|2027-01-08 22:00:00|2027-01-09 06:00:00|0|1|30|機房|",
                           "春節連假|2027-02-05 00:00:00|2027-02-11 00:00:00|-1|0|||",
                           "家長會|2027-01-16 09:30:00|2027-01-16 11:30:00|0|0||信義國小|",
                           "讀書會|2027-01-20 19:00:00|2027-01-20 21:00:00|0|1|15|市立圖書館|第五章",
                           "健康檢查|2027-01-22 08:00:00|2027-01-22 12:00:00|0|1|1440|臺大醫院|空腹",
                           "中午聚餐|2027-01-25 12:00:00|2027-01-25 13:30:00|0|0||鼎泰豐|"}
            << QStringList{} << QStringList{};
        // A plan kept in a spreadsheet: "2027年1月4日", the times as people type them ("上午9:00",
        // "14时30分", "14点半", "9点", "全天"), the event named by "活动内容", the length in hours
        // or minutes ("半天" says none: named).
        QTest::newRow("spreadsheet plan, GB18030")
            << QDateTime(QDate(2027, 1, 1), QTime(8, 0)) << "activity-plan-gb18030.csv"
            << QStringList{"部门例会|2027-01-04 09:00:00|2027-01-04 10:00:00|0|0||A301|",
                           "项目评审|2027-01-05 14:30:00|2027-01-05 16:00:00|0|0||B205|带上评审材料",
                           "安全培训|2027-01-06 14:30:00|2027-01-06 16:00:00|0|0||培训室|",
                           "技术分享|2027-01-07 14:30:00|2027-01-07 15:30:00|0|0||A301|主题：数据库优化",
                           "客户来访|2027-01-08 10:00:00|2027-01-08 12:00:00|0|0||C102|",
                           "新员工入职培训|2027-01-11 09:00:00|2027-01-11 12:00:00|0|0||培训室|",
                           "预算讨论|2027-01-12 15:00:00|2027-01-12 15:45:00|0|0||董事会议室|",
                           "消防演练|2027-01-13 08:30:00|2027-01-13 09:00:00|0|0||全楼|",
                           "读书会|2027-01-14 16:00:00|2027-01-14 17:30:00|0|0||图书角|",
                           "部门聚餐|2027-01-15 17:30:00|2027-01-15 20:00:00|0|0||滨江饭店|AA制",
                           "季度总结会|2027-01-18 09:00:00|2027-01-18 10:00:00|0|0||大会议室|",
                           "拓展训练|2027-01-20 00:00:00|2027-01-21 00:00:00|-1|0||郊野公园|"}
            << QStringList{"星期=12", "负责人=12"}
            << QStringList{"第 12 行（季度总结会）：“时长”的值“半天”不是能识别的时长，未导入。"};
        // A team scheduling tool (UTF-8 with a byte-order mark, CRLF): the start and the end as one
        // range in the time column ("9am-10:30am", "2:00-3:30 PM", "22:00-01:30" over midnight,
        // "12:00–13:00", "16:00 to 17:00", "11:00-1:00 PM"), "All day", and leads before the start
        // or before the end: one before the end that comes after the start reminds at its moment
        // and is named.
        QTest::newRow("team scheduling tool, time ranges")
            << QDateTime(QDate(2027, 1, 1), QTime(8, 0)) << "team-schedule.csv"
            << QStringList{"Sprint planning|2027-01-04 09:00:00|2027-01-04 10:30:00|0|1|15|Room Blue|Bring the backlog",
                           "Design review|2027-01-05 14:00:00|2027-01-05 15:30:00|0|1|60|Room Red|",
                           "Release window|2027-01-06 22:00:00|2027-01-07 01:30:00|0|3||Ops room|Deploy, then watch",
                           "Company offsite|2027-01-08 00:00:00|2027-01-09 00:00:00|-1|0||Lakeside Lodge|",
                           "Lunch & learn|2027-01-11 12:00:00|2027-01-11 13:00:00|0|0||Cafeteria|Pizza provided",
                           "Retrospective|2027-01-12 16:00:00|2027-01-12 17:00:00|0|1|60|Room Blue|",
                           "Client call|2027-01-13 11:00:00|2027-01-13 13:00:00|0|1|10|Phone|Dial-in: 555-0100"}
            << QStringList{}
            << QStringList{
                   "第 4 行（Release window）：“Alert”的值“30 minutes before the end”是在事件结束前提醒，这一时刻"
                   "（2027-01-07 01:00）在事件开始之后，而事件的提醒只能设在开始前：已按这一时刻提醒导入。"};
        // A shift roster with a title and a paragraph of notes above its header: each shift's
        // hours as one range ("22:00～06:00" and "22:00至次日06:00" end the next morning,
        // "下午2:00-10:00" is 14:00 to 22:00, "8点-16点").
        QTest::newRow("shift roster, notes above the header")
            << QDateTime(QDate(2027, 1, 1), QTime(8, 0)) << "shift-roster.csv"
            << QStringList{"早班|2027-01-04 08:00:00|2027-01-04 16:00:00|0|0|||",
                           "夜班|2027-01-04 22:00:00|2027-01-05 06:00:00|0|0|||次日交班",
                           "中班|2027-01-05 14:00:00|2027-01-05 22:00:00|0|0|||",
                           "早班|2027-01-06 08:00:00|2027-01-06 16:00:00|0|0|||带教新人",
                           "夜班|2027-01-07 22:00:00|2027-01-08 06:00:00|0|0|||",
                           "行政班|2027-01-08 09:00:00|2027-01-08 17:30:00|0|0|||月度例会"}
            << QStringList{"科室=6"} << QStringList{};
        // A Japanese calendar: 件名, 開始日, 開始時刻, 終了日, 終了時刻, 終日, 場所, 説明, アラーム;
        // "午後2:00", leads "15分前", "1時間前", "1日前".
        QTest::newRow("Japanese calendar")
            << QDateTime(QDate(2027, 1, 1), QTime(8, 0)) << "japanese-calendar.csv"
            << QStringList{"定例会議|2027-01-04 10:00:00|2027-01-04 11:00:00|0|1|15|第1会議室|週次の進捗確認",
                           "顧客訪問|2027-01-05 14:00:00|2027-01-05 15:30:00|0|1|60|東京本社|",
                           "新年会|2027-01-08 18:30:00|2027-01-08 21:00:00|0|0||銀座|会費5000円",
                           "有給休暇|2027-01-11 00:00:00|2027-01-13 00:00:00|-1|0|||",
                           "歯医者|2027-01-13 09:30:00|2027-01-13 10:00:00|0|1|1440|さくら歯科|"}
            << QStringList{} << QStringList{};
    }

    void calendarsReadByTheirWords()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, fixture);
        QFETCH(QStringList, events);
        QFETCH(QStringList, left);
        QFETCH(QStringList, problems);
        TMockClock clock(now);
        const TFixtureImport import = ImportCalendarFixture(QStringLiteral("TEvent"), fixture);
        QCOMPARE(import.Problems, problems);
        QCOMPARE(import.Result.Imported, events.size());
        QCOMPARE(Rows(QStringLiteral(
                     "SELECT C_Content || '|' || C_StartTime || '|' || C_EndTime || '|' || C_WholeDayFlag || '|' || "
                     "C_RemindType || '|' || CASE C_RemindType WHEN 1 THEN C_RemindBeforeMinutes ELSE '' END || '|' || "
                     "ifnull(C_Place, '') || '|' || ifnull(CAST(C_Comment AS TEXT), '') FROM T_Event ORDER BY C_ID")),
                 events);
        QCOMPARE(import.LeftColumns, left);
    }

    // A task list whose headers no rule lists: the subject, the start and due dates, the state and
    // the percent complete by their words; the person in charge is no field of a task.
    void tasksReadByTheirWords()
    {
        const int type = TypeOf(QStringLiteral("TTask"));
        const QString fileName = KqTest::NewTempFileName(QStringLiteral(".csv"));
        KqTest::WriteTextFile(fileName, QStringLiteral("任务名称,负责人,开始日期,截止日期,当前状态,完成进度\n"
                                                       "写年终报告,张三,2027/1/4,2027/1/8,进行中,50\n"
                                                       "订会议室,李四,2027/1/5,2027/1/5,未开始,0\n"));
        TCSVFileReader reader(fileName);
        TFieldNameDisplayNamePairDynArray fields;
        TImportableFieldInfoProvider(type).GetImportableFields(fields);
        TImportFieldMatchRuleManager rules(type);
        TImportTableDataFieldMapping mapping(&reader, rules, fields);
        TImportOriginalDataParser parser(QStringLiteral("T_Task"));
        const TImportResult result =
            TImporter::Import(&mapping, &reader, {}, TInfoTypeMgr::GetInstance()->GetRootFolderID(type), type, &parser);
        QCOMPARE(result.Imported, 2);
        QCOMPARE(Rows(QStringLiteral("SELECT C_Content || '|' || C_StartTime || '|' || C_EndTime || '|' || C_State || "
                                     "'|' || C_CompletionPercent FROM T_Task ORDER BY C_ID")),
                 (QStringList{"写年终报告|2027-01-04 00:00:00|2027-01-08 00:00:00|1|50",
                              "订会议室|2027-01-05 00:00:00|2027-01-05 00:00:00|0|0"}));
        QCOMPARE(result.LeftColumns.size(), 1);
        QCOMPARE(result.LeftColumns.first().Header, QStringLiteral("负责人"));
    }

    // Task lists of other programs with the default mapping: every task with its dates, its
    // priority, its state in the words of that list ("等待中", "Waiting on someone else",
    // "Deferred") and its percent complete written as a percentage ("50%", under "% Complete").
    void taskListsReadByTheirWords_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<QStringList>("left");
        // The values named on the result page.
        QTest::addColumn<QStringList>("problems");
        // Content|start|due|priority|state|percent|completed|comment
        QTest::newRow("Chinese task list")
            << "task-list-zh.csv"
            << QStringList{"写年终总结|2027-01-04 00:00:00|2027-01-08 00:00:00|2|1|50||",
                           "订年会场地|2027-01-04 00:00:00|2027-01-06 00:00:00|2|2|100|2027-01-01 00:00:00|已付定金",
                           "整理报销单|2027-01-05 00:00:00|2027-01-15 00:00:00|1|0|0||",
                           "更新通讯录||2027-01-20 00:00:00|0|0|0||",
                           "准备培训材料|2027-01-06 00:00:00|2027-01-12 00:00:00|1|1|30||第二章还没写",
                           "服务器续费|2027-01-07 00:00:00|2027-01-10 00:00:00|2|3|0||等财务审批",
                           "年度考核表|2027-01-08 00:00:00|2027-01-22 00:00:00|1|1|75||",
                           "采购办公用品|2027-01-11 00:00:00|2027-01-13 00:00:00|0|4|10||",
                           "客户回访|2027-01-11 00:00:00|2027-01-29 00:00:00|1|1|20||共12家",
                           "清理共享盘|2027-01-14 00:00:00|2027-01-31 00:00:00|0|0|0||"}
            << QStringList{"负责人=10"} << QStringList{};
        QTest::newRow("to-do list export")
            << "todo-export.csv"
            << QStringList{"Renew passport|2027-01-04 00:00:00|2027-01-29 00:00:00|2|1|25||Photos taken",
                           "File expense report|2027-01-04 00:00:00|2027-01-08 00:00:00|1|2|100|2027-01-07 00:00:00|",
                           "Call plumber||2027-01-06 00:00:00|2|0|0||",
                           "Plan team offsite|2027-01-11 00:00:00|2027-02-12 00:00:00|1|1|40||Venue shortlisted",
                           "Read design doc|2027-01-05 00:00:00|2027-01-07 00:00:00|0|2|100|2027-01-06 00:00:00|",
                           "Update CV|||0|4|0||",
                           "Book dentist|2027-01-12 00:00:00|2027-01-15 00:00:00|1|3|0||Waiting for clinic",
                           "Clean garage|2027-01-16 00:00:00|2027-01-17 00:00:00|0|0|0||",
                           "Tax return|2027-01-18 00:00:00|2027-01-31 00:00:00|2|1|60||",
                           "Buy birthday gift|2027-01-20 00:00:00|2027-01-24 00:00:00|1|0|0||For Anna"}
            << QStringList{} << QStringList{};
        // A project tool's list: priorities as words ("紧急" is high) and as ranks ("P1", "P3": of
        // three, 1 the most urgent); a state no list uses ("挂起") is named, not taken for 未开始.
        QTest::newRow("project tool, priority words and ranks")
            << "project-tasks.csv"
            << QStringList{"需求评审|2027-01-04 00:00:00|2027-01-06 00:00:00|2|1|40||",
                           "接口联调|2027-01-05 00:00:00|2027-01-12 00:00:00|2|0|0||",
                           "编写文档|2027-01-04 00:00:00|2027-01-08 00:00:00|1|2|100|2027-01-01 00:00:00|",
                           "性能测试|2027-01-11 00:00:00|2027-01-20 00:00:00|0|1|10||等测试环境",
                           "发布上线|2027-01-21 00:00:00|2027-01-21 00:00:00|2|0|0||",
                           "归档资料||2027-01-29 00:00:00|0|0|0||"}
            << QStringList{} << QStringList{"第 5 行（性能测试）：“状态”的值“挂起”不是该列能识别的值，未导入。"};
        // An issue tracker's export: priorities 1 to 5 (1-2 high, 3 normal, 4-5 low).
        QTest::newRow("issue tracker, priorities 1 to 5")
            << "tracker-tasks.csv"
            << QStringList{"Fix login bug||2027-01-08 00:00:00|2|1|50||", "Update docs||2027-01-15 00:00:00|1|0|0||",
                           "Refactor parser||2027-01-29 00:00:00|0|0|0||",
                           "Security audit||2027-01-06 00:00:00|2|2|100|2027-01-01 00:00:00|",
                           "Clean backlog||2027-01-31 00:00:00|0|0|0||"}
            << QStringList{}
            << QStringList{"第 6 行（Clean backlog）：“Status”的值“On hold”不是该列能识别的值，未导入。"};
    }

    void taskListsReadByTheirWords()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, tasks);
        QFETCH(QStringList, left);
        QFETCH(QStringList, problems);
        TMockClock clock(QDateTime(QDate(2027, 1, 1), QTime(8, 0)));
        const TFixtureImport import = ImportCalendarFixture(QStringLiteral("TTask"), fixture);
        QCOMPARE(import.Problems, problems);
        QCOMPARE(
            Rows(QStringLiteral("SELECT C_Content || '|' || ifnull(C_StartTime, '') || '|' || ifnull(C_EndTime, '') "
                                "|| '|' || C_Priority || '|' || C_State || '|' || C_CompletionPercent || '|' || "
                                "ifnull(C_CompletionTime, '') || '|' || ifnull(CAST(C_Comment AS TEXT), '') "
                                "FROM T_Task ORDER BY C_ID")),
            tasks);
        QCOMPARE(import.LeftColumns, left);
    }

    // The layouts the rules know map as they did: the words of their headers add nothing and
    // take nothing away.
    void knownLayoutsMapAsTheRulesSay_data()
    {
        QTest::addColumn<QString>("fixture");
        for (const char *fixture : {"import/office-suite-events.csv", "import/moving-in/office-calendar.csv",
                                    "import/chinese/office-calendar-zh.csv", "import/moving-in/calendar-app-events.csv",
                                    "import/moving-in/calendar-addon-events.csv"})
            QTest::newRow(fixture) << QString::fromLatin1(fixture);
    }

    void knownLayoutsMapAsTheRulesSay()
    {
        QFETCH(QString, fixture);
        const int type = TypeOf(QStringLiteral("TEvent"));
        TCSVFileReader reader(KqTest::FixturePath(fixture));
        TFieldNameDisplayNamePairDynArray fields;
        TImportableFieldInfoProvider(type).GetImportableFields(fields);
        TImportFieldMatchRuleManager rules(type);
        TImportTableDataFieldMapping byRules(reader.GetFieldNames(), rules.MatchRule(), fields);
        TImportTableDataFieldMapping byWords(&reader, rules, fields);
        for (int i = 0; i < byRules.GetSourceCount(); ++i)
            QCOMPARE(byWords.GetSourceName(i) + QLatin1Char('=') + byWords.GetTargetFieldAt(i),
                     byRules.GetSourceName(i) + QLatin1Char('=') + byRules.GetTargetFieldAt(i));
    }

    void readsBack_data()
    {
        QTest::addColumn<QString>("className");
        QTest::newRow("events") << "TEvent";
        QTest::newRow("tasks") << "TTask";
        QTest::newRow("diary") << "TDiary";
    }

    void readsBack()
    {
        QFETCH(QString, className);
        TMockClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        const int type = TypeOf(className);
        const TDomainClass *infoClass = TInfoTypeMgr::GetInstance()->GetInfoClass(type);
        for (int i = 0; i < 3; ++i)
        {
            TDomainObjectPtr info = infoClass->Create(MinInt, true);
            const auto set = [&](const char *AField, const QVariant &AValue) {
                if (TField *field = info->GetDataSet()->FindField(QLatin1String(AField)))
                    field->SetValue(AValue);
            };
            const QString text = QStringLiteral("第%1条, \"引号\"\n第二行").arg(i);
            set("C_Content", text);
            set("C_Place", QStringLiteral("会议室 %1").arg(i));
            set("C_Title", text);
            set("C_Priority", i);
            set("C_State", i + 2);
            set("C_IconKind", i * 4);
            set("C_Date", DateTimeToVariant(EncodeDate(2024, 3, 5 + i)));
            // The second record lasts whole days, the others from 14:30 to 16:00.
            const TDateTime day = EncodeDate(2024, 3, 5 + i);
            set("C_StartTime", DateTimeToVariant(i == 1 ? day : day + EncodeTime(14, 30, 0)));
            set("C_EndTime", DateTimeToVariant(i == 1 ? day + 2 : day + EncodeTime(16, 0, 0)));
            info->Save();
        }
        const QString exported = ExportCSV(type);
        QCOMPARE(exported.count(QStringLiteral("\r\n")), 4);
        QVERIFY(exported.contains(QStringLiteral("第二行")));

        TQvDBFileBase::GetInstance()->Close();
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        QCOMPARE(ImportCSV(type, exported), 3);
        QCOMPARE(ExportCSV(type), exported);
    }

    // Tasks come back from their CSV file with everything the list shows of them: compared with the
    // stored tasks, not with another export.
    void tasksKeepTheirDatesStateAndPriority()
    {
        TMockClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        struct TTaskFixture
        {
            const char *Content;
            int Priority;
            int State;
            int Percent;
            TDateTime Start;
            TDateTime Due;
            TDateTime Completed;
        };
        const TTaskFixture fixtures[] = {
            {"写周报", prHigh, tsInProgress, 40, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 10), NullDateTime},
            {"交材料", prLow, tsCompleted, 100, EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 5), EncodeDate(2024, 2, 4)},
            {"装修", prNormal, tsDeferred, 30, NullDateTime, NullDateTime, NullDateTime},
            {"等回复", prHigh, tsWaiting, 0, NullDateTime, EncodeDate(2024, 6, 1), NullDateTime},
            {"新任务", prNormal, tsNotStarted, 0, EncodeDate(2024, 7, 1), NullDateTime, NullDateTime},
            {"备份", prNormal, tsNotStarted, 0, EncodeDate(2024, 8, 3) + EncodeTime(9, 0, 0),
             EncodeDate(2024, 8, 3) + EncodeTime(18, 30, 0), NullDateTime},
        };
        for (const TTaskFixture &fixture : fixtures)
        {
            TDomainPtr<TTask> task = TTask::Create(MinInt, true);
            task->SetContent(QString::fromUtf8(fixture.Content));
            task->SetWholeDayFlag(TDateUtils::SameTime(fixture.Due, 0) || fixture.Due == NullDateTime);
            task->SetPriority(fixture.Priority);
            if (fixture.Start != NullDateTime)
                task->SetStartTime(fixture.Start);
            if (fixture.Due != NullDateTime)
                task->SetEndTime(fixture.Due);
            task->SetState(fixture.State);
            task->SetCompletionPercent(fixture.Percent);
            task->SetState(fixture.State);
            if (fixture.Completed != NullDateTime)
                task->SetCompletionTime(fixture.Completed);
            task->Save();
        }
        const QString fields =
            QStringLiteral("C_Content || '|' || C_Priority || '|' || C_State || '|' || C_CompletionPercent || '|' || "
                           "ifnull(C_StartTime, '') || '|' || ifnull(C_EndTime, '') || '|' || C_EndTimeIsNull || "
                           "'|' || ifnull(C_CompletionTime, '') || '|' || C_CompletedFlag || '|' || C_WholeDayFlag");
        const QString query = QStringLiteral("SELECT %1 FROM T_Task ORDER BY C_ID").arg(fields);
        const QStringList stored = Rows(query);
        QCOMPARE(stored.size(), 6);
        // What the tasks were given, as stored (a check of the fixture itself).
        QCOMPARE(stored.at(1), QStringLiteral("交材料|0|2|100|2024-02-01 00:00:00|2024-02-05 00:00:00|0|"
                                              "2024-02-04 00:00:00|-1|-1"));
        QCOMPARE(stored.at(2), QStringLiteral("装修|1|4|30|||-1||0|-1"));
        QCOMPARE(stored.at(5), QStringLiteral("备份|1|0|0|2024-08-03 09:00:00|2024-08-03 18:30:00|0||0|0"));

        const QString exported = ExportCSV(TypeOf(QStringLiteral("TTask")));
        const QString header = exported.section(QStringLiteral("\r\n"), 0, 0);
        for (const char *caption : {"优先级", "主题", "截止日期", "开始日期", "状态", "完成率(%)", "完成日期"})
            QVERIFY2(header.split(QLatin1Char(',')).contains(QString::fromUtf8(caption)), qPrintable(header));
        QVERIFY2(exported.contains(QStringLiteral("正在等待其他人")), qPrintable(exported));

        TQvDBFileBase::GetInstance()->Close();
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        QCOMPARE(ImportCSV(TypeOf(QStringLiteral("TTask")), exported), 6);
        QCOMPARE(Rows(query), stored);
    }

    // Every range of the export gives a series as its list shows it: at its current or next
    // occurrence, not at its first one.
    void everyRangeGivesTheShownOccurrence()
    {
        TMockClock clock(QDateTime(QDate(2026, 2, 10), QTime(9, 30)));
        const int type = TypeOf(QStringLiteral("TEvent"));
        const int root = TInfoTypeMgr::GetInstance()->GetRootFolderID(type);
        {
            TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
            event->SetContent(QStringLiteral("每日晨会"));
            event->SetStartTime(EncodeDate(2025, 1, 6) + EncodeTime(10, 0, 0));
            event->SetEndTime(EncodeDate(2025, 1, 6) + EncodeTime(11, 0, 0));
            TEventTaskRecurrence *recurrence = event->GetRecurrenceInfo();
            recurrence->SetPattern(rpDaily);
            recurrence->SetDailySubPattern(dspEveryNDays);
            recurrence->SetFrequency(1);
            recurrence->SetRangeStartDate(EncodeDate(2025, 1, 6));
            recurrence->SetRangeType(rrtNoEnd);
            event->GetFolders()->Clear();
            event->GetFolders()->Add(root, QString());
            event->Save();
        }
        QWidget box;
        TRangeRadios radios;
        radios.Create(&box);
        TInfoRecordRangeSelectionController range(radios.CurrentView, nullptr, nullptr, root, type, radios.All,
                                                  radios.FolderAndSubFolders, radios.Folder);
        for (QRadioButton *radio : {radios.Folder, radios.FolderAndSubFolders, radios.All})
        {
            radio->setChecked(true);
            TDataSet *rows = range.GetRecordSource();
            QVERIFY(rows);
            QCOMPARE(rows->RecordCount(), 1);
            rows->First();
            QCOMPARE(DateTimeToQDateTime(rows->FieldByName(QStringLiteral("C_StartTime"))->AsDateTime()),
                     QDateTime(QDate(2026, 2, 10), QTime(10, 0)));
            QCOMPARE(DateTimeToQDateTime(rows->FieldByName(QStringLiteral("C_EndTime"))->AsDateTime()),
                     QDateTime(QDate(2026, 2, 10), QTime(11, 0)));
        }
    }
};

KQ_TEST_MAIN(TestEventTaskTransfer)
#include "tst_EventTaskTransfer.moc"
