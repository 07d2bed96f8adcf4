#include "KqTest.h"
#include "model/contacts/ChineseScript.h"
#include "model/events/EventHeaderReader.h"
#include "model/events/EventTaskUtils.h"

namespace
{
// The fields of the columns of an event's file; AValues: a value of each column, when given.
QStringList Read(const QStringList &AHeaders, const QStringList &AValues = {}, const QStringList &AFields = {})
{
    QList<TEventHeaderReader::TColumn> columns;
    for (int i = 0; i < AHeaders.size(); ++i)
        columns.append({AHeaders.at(i), QString(), false, {AValues.value(i)}});
    return TEventHeaderReader(AFields).Read(columns);
}
} // namespace

// How the header of a calendar's file names its columns: a kind of field and the part of a moment,
// in any calendar's words; a column of unknown words by the shape of its values.
class TestEventHeaderReader : public QObject
{
    Q_OBJECT

private slots:
    void headersOfCalendars_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("meeting system")
            << QStringList{"会议主题", "会议日期", "开始时刻", "结束时刻", "会议室", "提醒", "会议组织者", "参会人"}
            << QStringList{"周例会", "2026-12-28", "09:00", "10:00", "A301", "会前30分钟", "王芳", "全体"}
            << QStringList{"C_Content", "StartTime_Date", "StartTime_Time", "EndTime_Time", "C_Place", "RemindOn", "",
                           ""};
        QTest::newRow("iCalendar")
            << QStringList{"SUMMARY", "DTSTART", "DTEND", "LOCATION", "DESCRIPTION", "UID", "DTSTAMP"}
            << QStringList{"Review", "20261228T140000", "20261228T150000", "Room 4", "Q4", "a1@x", "20261201T000000Z"}
            << QStringList{"C_Content", "StartTime_Time", "EndTime_Time", "C_Place", "C_Comment", "", ""};
        QTest::newRow("English calendar")
            << QStringList{"Subject",       "Start Date",    "Start Time",      "End Date",
                           "End Time",      "All day event", "Reminder on/off", "Reminder Date",
                           "Reminder Time", "Location",      "Description",     "Show time as"}
            << QStringList{"Review", "12/28/2026", "2:00 PM", "12/28/2026", "3:00 PM", "False",
                           "True",   "12/28/2026", "1:45 PM", "Room 4",     "Q4",      "2"}
            << QStringList{"C_Content",    "StartTime_Date", "StartTime_Time", "EndTime_Date",
                           "EndTime_Time", "C_WholeDayFlag", "RemindOn",       "Remind_Date",
                           "Remind_Time",  "C_Place",        "C_Comment",      ""};
        QTest::newRow("date and times of no side")
            << QStringList{"日期", "时间", "结束", "事项", "地点"}
            << QStringList{"2026/12/28", "22:00", "01:30", "值班", "机房"}
            << QStringList{"StartTime_Date", "StartTime_Time", "EndTime_Time", "C_Content", "C_Place"};
        QTest::newRow("Date alone, Where, Alarm")
            << QStringList{"Title", "Date", "From", "Until", "Where", "Alarm", "Notes"}
            << QStringList{"Dentist", "2027-01-12", "10:00", "10:30", "Clinic", "15 minutes before", ""}
            << QStringList{"C_Content", "StartTime_Date", "StartTime_Time", "EndTime_Time",
                           "C_Place",   "RemindOn",       "C_Comment"};
        // The record's bookkeeping is no start, whatever it holds, and a length is the duration; a
        // reminder's time holding its lead is the reminder's switch.
        QTest::newRow("bookkeeping, length, lead")
            << QStringList{"名称", "创建时间", "开始时间", "时长", "提醒时间", "最后修改时间"}
            << QStringList{"体检", "2026/12/01 08:00", "2027/1/8 9:00", "1:00", "提前1天", "2026/12/02 08:00"}
            << QStringList{"C_Content", "", "StartTime_Time", "Duration", "RemindOn", ""};
        // Headers the words do not know, by their values: date-times the start and then the end,
        // times of day after a date the start's and end's times.
        QTest::newRow("unknown words, date-times")
            << QStringList{"名称", "从", "到", "备忘"}
            << QStringList{"年会", "2027/1/20 18:00", "2027/1/20 21:00", "带节目"}
            << QStringList{"C_Content", "StartTime_Time", "EndTime_Time", "C_Comment"};
        QTest::newRow("unknown words, date and times")
            << QStringList{"事项", "哪天", "几点", "到几点"} << QStringList{"值班", "2027-01-20", "8:00", "17:30"}
            << QStringList{"C_Content", "StartTime_Date", "StartTime_Time", "EndTime_Time"};
        QTest::newRow("Traditional characters")
            << QStringList{"會議主題", "開始時間", "結束時間", "全天", "地點", "提醒", "備註"}
            << QStringList{"讀書會", "2027/1/15 19:00", "2027/1/15 21:30", "否", "圖書館", "提前15分鐘", ""}
            << QStringList{"C_Content", "StartTime_Time", "EndTime_Time", "C_WholeDayFlag",
                           "C_Place",   "RemindOn",       "C_Comment"};
        // "主旨" is the subject as Traditional-Chinese programs write it.
        QTest::newRow("Traditional subject word")
            << QStringList{"主旨", "開始日期", "開始時間", "地點"}
            << QStringList{"部門會議", "2027/1/4", "上午 09:00:00", "十樓會議室"}
            << QStringList{"C_Content", "StartTime_Date", "StartTime_Time", "C_Place"};
        // With no subject column, notes whose header names the event are its subject; beside a
        // subject they stay notes. A column of clock times in Chinese is the time.
        QTest::newRow("notes naming the event, no subject")
            << QStringList{"日期", "时间", "活动内容", "地点", "备注"}
            << QStringList{"2027年1月4日", "14点半", "部门例会", "A301", "带材料"}
            << QStringList{"StartTime_Date", "StartTime_Time", "C_Content", "C_Place", "C_Comment"};
        QTest::newRow("notes naming the event beside a subject")
            << QStringList{"会议主题", "会议日期", "会议内容"} << QStringList{"周会", "2027-01-04", "过需求"}
            << QStringList{"C_Content", "StartTime_Date", "C_Comment"};
        QTest::newRow("unknown words, Chinese clock")
            << QStringList{"事项", "哪天", "几点"} << QStringList{"值班", "2027-01-20", "14时30分"}
            << QStringList{"C_Content", "StartTime_Date", "StartTime_Time"};
        // A range of times in one cell is the start's time (and the end's), after a date a
        // date-time; Japanese and shift-roster words.
        QTest::newRow("a range of times, Japanese words")
            << QStringList{"件名", "日付", "時間帯", "場所", "説明", "アラーム"}
            << QStringList{"定例会議", "2027/01/04", "10:00-11:00", "第1会議室", "進捗", "15分前"}
            << QStringList{"C_Content", "StartTime_Date", "StartTime_Time", "C_Place", "C_Comment", "RemindOn"};
        QTest::newRow("a date and a range, unknown word")
            << QStringList{"事项", "时段"} << QStringList{"值班", "2027-01-20 8:00-17:30"}
            << QStringList{"C_Content", "StartTime_Time"};
        QTest::newRow("shift roster") << QStringList{"日期", "班次", "时段"}
                                      << QStringList{"2027年1月4日", "夜班", "22:00～06:00"}
                                      << QStringList{"StartTime_Date", "C_Content", "StartTime_Time"};
        QTest::newRow("Japanese start and end")
            << QStringList{"開始日", "開始時刻", "終了日", "終了時刻", "終日"}
            << QStringList{"2027/01/04", "10:00", "2027/01/04", "11:00", "FALSE"}
            << QStringList{"StartTime_Date", "StartTime_Time", "EndTime_Date", "EndTime_Time", "C_WholeDayFlag"};
        // A task's start and due are whole moments of their own.
        QTest::newRow("tasks") << QStringList{"任务名称", "开始日期", "截止日期", "状态",
                                              "完成率",   "完成日期", "负责人"}
                               << QStringList{"写报告", "2027-01-04", "2027-01-08", "进行中", "50", "", "张三"}
                               << QStringList{"C_Content",           "C_StartTime",      "C_EndTime", "C_State",
                                              "C_CompletionPercent", "C_CompletionTime", ""};
        // A percentage sign names the percent complete.
        QTest::newRow("tasks, % Complete") << QStringList{"Title", "Due Date", "Status", "% Complete"}
                                           << QStringList{"Renew passport", "1/29/2027", "In Progress", "25%"}
                                           << QStringList{"C_Content", "C_EndTime", "C_State", "C_CompletionPercent"};
    }

    void headersOfCalendars()
    {
        QFETCH(QStringList, headers);
        QFETCH(QStringList, values);
        QFETCH(QStringList, fields);
        const QStringList taskFields{"C_Content",      "C_StartTime",         "C_EndTime",
                                     "C_State",        "C_CompletionPercent", "C_CompletionTime",
                                     "C_WholeDayFlag", "C_Priority",          "C_Comment"};
        QCOMPARE(Read(headers, values,
                      QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("tasks")) ? taskFields
                                                                                                      : QStringList()),
                 fields);
    }

    // What the rules gave stays, except a reminder's date or time whose values are neither.
    void rulesFieldsStay()
    {
        QList<TEventHeaderReader::TColumn> columns{{"Time", "StartTime_Time", false, {"9:00"}},
                                                   {"提醒时间", "Remind_Time", false, {"会前30分钟"}},
                                                   {"Alarm time", "Remind_Time", true, {"会前30分钟"}},
                                                   {"开始", "", false, {"2027-01-05"}}};
        QCOMPARE(TEventHeaderReader({}).Read(columns),
                 (QStringList{"StartTime_Time", "RemindOn", "Remind_Time", "StartTime_Date"}));
    }

    // Without OpenCC's configuration the words of an event's header still read in Simplified
    // characters.
    void traditionalWordsWithoutTheConverter()
    {
        const TChineseScript table(QStringLiteral("no-such-configuration.json"));
        QVERIFY(!table.IsLoaded());
        QCOMPARE(table.Convert(
                     QStringLiteral("開始時刻 結束時間 地點 會議室 備註 詳細內容 優先級 狀態 進度 與會者 鬧鐘 事項")),
                 QStringLiteral("开始时刻 结束时间 地点 会议室 备注 详细内容 优先级 状态 进度 与会者 闹钟 事项"));
        QCOMPARE(table.Convert(QStringLiteral("提前兩小時 無 關閉 沒有 禮拜")),
                 QStringLiteral("提前两小时 无 关闭 没有 礼拜"));
    }

    void calendarEndsAndLeadUnits()
    {
        QVERIFY(TEventHeaderReader::IsCalendarEnd(QStringLiteral("DTEND")));
        QVERIFY(TEventHeaderReader::IsCalendarEnd(QStringLiteral("DTEND;VALUE=DATE")));
        QVERIFY(!TEventHeaderReader::IsCalendarEnd(QStringLiteral("End Date")));
        QCOMPARE(TEventHeaderReader::LeadUnitOf(QStringLiteral("提前提醒(分钟)")), tuMinute);
        QCOMPARE(TEventHeaderReader::LeadUnitOf(QStringLiteral("Reminder (hours)")), tuHour);
        QCOMPARE(TEventHeaderReader::LeadUnitOf(QStringLiteral("提前天数")), tuDay);
        QCOMPARE(TEventHeaderReader::LeadUnitOf(QStringLiteral("提醒")), -1);
    }
};

KQ_TEST_MAIN(TestEventHeaderReader)
#include "tst_EventHeaderReader.moc"
