#include "model/events/EventHeaderReader.h"

#include "model/contacts/HeaderWords.h"
#include "model/contacts/ValueShapes.h"
#include "model/events/EventTaskUtils.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace
{
enum class TRole
{
    None,   // nothing the words know: read by the shape of the values
    Ignore, // known to be no field (a person, the record's bookkeeping)
    Duration,
    Subject,
    Start,
    End,
    Date, // a date of no side
    Time, // a time of no side
    AllDay,
    Place,
    Notes,
    Priority,
    Reminder,
    State,
    Percent,
    Completed
};

// Which part of a moment a header names: the date, the time of day, both or neither ("DTSTART").
enum TPart
{
    ptNone = 0,
    ptDate = 1,
    ptTime = 2,
    ptBoth = ptDate | ptTime
};

struct TReading
{
    TRole Role = TRole::None;
    int Part = ptNone;
    // Notes whose header also names the event ("活动内容", "会议内容"): the subject of a file that
    // names no other.
    bool Named = false;
};

bool NamesSubject(const THeaderWords &AHeader)
{
    return AHeader.Has({"主题", "主旨",  "标题",  "题目", "名称",    "事项", "事件",    "日程",  "活动",
                        "议题", "会议",  "任务",  "班次", "件名",    "予定", "subject", "title", "summary",
                        "name", "event", "topic", "what", "caption", "task", "shift"});
}

int PartOf(const THeaderWords &AHeader)
{
    return (AHeader.Has({"日期", "date", "day"}) ? ptDate : ptNone) |
           (AHeader.Has({"时间", "时刻", "time", "datetime"}) ? ptTime : ptNone);
}

TReading Understand(const QString &AText)
{
    const THeaderWords header(AText);
    // A person ("组织者", "参会人", "负责人") or the record's bookkeeping: no field, even
    // where a word of another kind is in it ("会议组织者", "创建时间").
    const QString &bare = header.Bare();
    if (bare.endsWith(QStringLiteral("人")) || bare.endsWith(QStringLiteral("者")) ||
        header.Has({"人员",       "创建",     "修改",       "更新",         "录入",  "时区",     "重复",
                    "类型",       "类别",     "分类",       "标签",         "编号",  "序号",     "organizer",
                    "organiser",  "attendee", "attendees",  "participants", "owner", "created",  "modified",
                    "updated",    "dtstamp",  "stamp",      "uid",          "id",    "timezone", "zone",
                    "recurrence", "rrule",    "categories", "category",     "type",  "label"}))
        return {TRole::Ignore};
    // How long the event lasts: its end where the file gives none.
    if (header.Has({"时长", "持续", "历时", "duration", "length"}))
        return {TRole::Duration};
    const int part = PartOf(header);
    if (header.Has({"全天", "整天", "终日", "all day", "allday", "whole day"}))
        return {TRole::AllDay};
    if (header.Has({"提醒", "闹钟", "提前", "alarm", "alarms", "reminder", "reminders", "alert", "notification",
                    "valarm", "trigger", "アラーム", "リマインダー"}))
        return {TRole::Reminder, part};
    if (header.Has({"完成日期", "完成时间", "completed", "completion", "date completed"}))
        return {TRole::Completed};
    if (header.Has({"完成率", "完成度", "进度", "百分比", "percent", "progress"}) ||
        header.Text().contains(QLatin1Char('%')))
        return {TRole::Percent};
    if (header.Has({"状态", "status", "state"}))
        return {TRole::State};
    if (header.Has({"地点", "地址", "位置", "场所", "会议室", "会场", "房间", "场地", "location", "place", "where",
                    "venue", "room", "address"}))
        return {TRole::Place};
    if (header.Has({"备注", "描述", "说明", "説明", "详情", "详细", "内容", "注释", "纪要", "备忘", "メモ",
                    "description", "notes", "note", "comments", "comment", "details", "memo", "body"}))
        return {TRole::Notes, ptNone, NamesSubject(header)};
    if (header.Has({"优先", "重要性", "重要程度", "紧急", "priority", "importance"}))
        return {TRole::Priority};
    if (header.Has({"开始", "起始", "始于", "start", "starts", "begin", "begins", "from", "dtstart"}))
        return {TRole::Start, part};
    if (header.Has({"结束", "截止", "终止", "终了", "到期", "止于", "end", "ends", "finish", "until", "due", "dtend",
                    "deadline"}))
        return {TRole::End, part};
    if (part == ptDate)
        return {TRole::Date};
    if (part != ptNone)
        return {TRole::Time};
    if (NamesSubject(header))
        return {TRole::Subject};
    return {};
}

// The shape all the values given of a column share: date-times, dates or times; ptNone when they
// share none (or none is given). Time ranges in one cell are times, or date-times after a date.
int ShapeOf(const QStringList &AValues)
{
    if (TValueShapes::AllOf(AValues, [](const QString &AText) { return TValueShapes::IsDateTime(AText); }))
        return ptBoth;
    if (TValueShapes::AllOf(AValues, [](const QString &AText) { return TValueShapes::IsDate(AText); }))
        return ptDate;
    if (TValueShapes::AllOf(AValues, [](const QString &AText) { return TValueShapes::IsTime(AText); }))
        return ptTime;
    // (Among ranges, a time or a date-time alone, or a word for all day in place of the times.)
    static const QRegularExpression allDay(QStringLiteral("^(?:全天|全日|整天|all[- ]?day)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    int shape = ptNone;
    bool ranges = false;
    for (const QString &value : AValues)
    {
        if (value.trimmed().isEmpty() || allDay.match(value.trimmed()).hasMatch())
            continue;
        TEventHeaderReader::TTimeRange range;
        const bool isRange = TEventHeaderReader::ReadTimeRange(value, range);
        ranges = ranges || isRange;
        const int part = isRange                           ? (range.Date.isEmpty()               ? ptTime
                                                              : TValueShapes::IsDate(range.Date) ? ptBoth
                                                                                                 : ptNone)
                         : TValueShapes::IsDateTime(value) ? ptBoth
                         : TValueShapes::IsTime(value)     ? ptTime
                                                           : ptNone;
        if (part == ptNone || (shape != ptNone && shape != part))
            return ptNone;
        shape = part;
    }
    return ranges ? shape : ptNone;
}

} // namespace

TEventHeaderReader::TEventHeaderReader(const QStringList &AFields) : FFields(AFields)
{
}

bool TEventHeaderReader::Offers(const QString &AField) const
{
    static const QStringList eventFields{
        "C_Content",   "C_Place",        "C_Comment",      "C_Priority",   "C_WholeDayFlag", "RemindOn", "Remind_Date",
        "Remind_Time", "StartTime_Date", "StartTime_Time", "EndTime_Date", "EndTime_Time",   "Duration"};
    return (FFields.isEmpty() ? eventFields : FFields).contains(AField, Qt::CaseInsensitive);
}

QStringList TEventHeaderReader::Read(const QList<TColumn> &AColumns) const
{
    const qsizetype count = AColumns.size();
    QStringList fields;
    QList<TReading> readings;
    QList<int> shapes;
    for (const TColumn &column : AColumns)
    {
        fields << column.Field;
        readings << Understand(column.Header);
        shapes << ShapeOf(column.Values);
    }
    // The date and the time of each side: their fields, and the columns that hold them already.
    const bool parts = Offers(QStringLiteral("StartTime_Date"));
    struct TSide
    {
        QString DateField;
        QString TimeField;
        bool HasDate = false;
        bool HasTime = false;
    };
    std::array<TSide, 2> sides{TSide{parts ? QStringLiteral("StartTime_Date") : QStringLiteral("C_StartTime"),
                                     parts ? QStringLiteral("StartTime_Time") : QStringLiteral("C_StartTime")},
                               TSide{parts ? QStringLiteral("EndTime_Date") : QStringLiteral("C_EndTime"),
                                     parts ? QStringLiteral("EndTime_Time") : QStringLiteral("C_EndTime")}};
    const auto note = [&](const QString &AField) {
        for (TSide &side : sides)
        {
            side.HasDate = side.HasDate || AField.compare(side.DateField, Qt::CaseInsensitive) == 0;
            side.HasTime = side.HasTime || AField.compare(side.TimeField, Qt::CaseInsensitive) == 0;
        }
    };
    // A reminder's date or time column of values that are neither is its switch.
    for (qsizetype i = 0; i < count; ++i)
    {
        const TColumn &column = AColumns.at(i);
        const bool remindPart = column.Field.compare(QLatin1String("Remind_Date"), Qt::CaseInsensitive) == 0 ||
                                column.Field.compare(QLatin1String("Remind_Time"), Qt::CaseInsensitive) == 0;
        if (!column.Fixed && remindPart && shapes.at(i) == ptNone &&
            TValueShapes::AllOf(column.Values, [](const QString &) { return true; }))
            fields[i] = Offers(QStringLiteral("RemindOn")) ? QStringLiteral("RemindOn") : QString();
        note(fields.at(i));
    }
    // A side's part for a column: the date column when it holds dates alone, else the time
    // column, which reads a date and a time whole.
    const auto place = [&](qsizetype AIndex, int ASide, int APart) {
        TSide &side = sides[ASide];
        const bool date =
            (APart == ptDate && shapes.at(AIndex) != ptTime) || (APart == ptNone && shapes.at(AIndex) == ptDate);
        const QString field = date ? side.DateField : side.TimeField;
        if (!Offers(field) || (!parts && (side.HasDate || side.HasTime)))
            return;
        fields[AIndex] = field;
        note(field);
    };
    // First the headers that name their kind, then the dates and times of no side, then the
    // columns the words do not know, by their values.
    QList<qsizetype> noSide;
    QList<qsizetype> unknown;
    bool subject = false;
    for (qsizetype i = 0; i < count; ++i)
        subject = subject || fields.at(i).compare(QLatin1String("C_Content"), Qt::CaseInsensitive) == 0;
    // No column names the subject: notes that name the event are it.
    bool named = subject;
    for (qsizetype i = 0; i < count; ++i)
        named = named || readings.at(i).Role == TRole::Subject;
    for (qsizetype i = 0; i < count && !named; ++i)
        if (readings.at(i).Named && fields.at(i).isEmpty() && !AColumns.at(i).Fixed)
        {
            readings[i].Role = TRole::Subject;
            named = true;
        }
    for (qsizetype i = 0; i < count; ++i)
    {
        if (!fields.at(i).isEmpty() || AColumns.at(i).Fixed)
            continue;
        const TReading reading = readings.at(i);
        QString field;
        switch (reading.Role)
        {
        case TRole::Start:
        case TRole::End:
            place(i, reading.Role == TRole::Start ? 0 : 1, reading.Part);
            continue;
        case TRole::Date:
        case TRole::Time:
            noSide << i;
            continue;
        case TRole::None:
            unknown << i;
            continue;
        case TRole::Subject:
            // One subject: a second column of its words is left to be named.
            field = subject ? QString() : QStringLiteral("C_Content");
            subject = subject || !field.isEmpty();
            break;
        case TRole::Reminder:
            field = reading.Part == ptDate   ? QStringLiteral("Remind_Date")
                    : reading.Part == ptTime ? QStringLiteral("Remind_Time")
                                             : QStringLiteral("RemindOn");
            if (reading.Part != ptNone && shapes.at(i) == ptNone)
                field = QStringLiteral("RemindOn");
            break;
        case TRole::AllDay:
            field = QStringLiteral("C_WholeDayFlag");
            break;
        case TRole::Place:
            field = QStringLiteral("C_Place");
            break;
        case TRole::Notes:
            field = QStringLiteral("C_Comment");
            break;
        case TRole::Priority:
            field = QStringLiteral("C_Priority");
            break;
        case TRole::State:
            field = QStringLiteral("C_State");
            break;
        case TRole::Percent:
            field = QStringLiteral("C_CompletionPercent");
            break;
        case TRole::Completed:
            field = QStringLiteral("C_CompletionTime");
            break;
        case TRole::Duration:
            field = QStringLiteral("Duration");
            break;
        case TRole::Ignore:
            break;
        }
        if (!field.isEmpty() && Offers(field))
            fields[i] = field;
    }
    // A date or a time of no side, or a column of such values: the start's part while the start
    // lacks it, then the end's.
    const auto placeFree = [&](qsizetype AIndex, int APart) {
        for (int side = 0; side < 2; ++side)
        {
            const bool free = APart == ptDate   ? !sides[side].HasDate
                              : APart == ptTime ? !sides[side].HasTime
                                                : !sides[side].HasDate && !sides[side].HasTime;
            if (free)
            {
                place(AIndex, side, APart == ptBoth ? ptTime : APart);
                return;
            }
        }
    };
    for (const qsizetype i : std::as_const(noSide))
        if (shapes.at(i) != ptNone)
            placeFree(i, readings.at(i).Role == TRole::Date && shapes.at(i) != ptTime ? ptDate : ptTime);
    for (const qsizetype i : std::as_const(unknown))
        if (shapes.at(i) != ptNone)
            placeFree(i, shapes.at(i));
    return fields;
}

bool TEventHeaderReader::Knows(const QString &AHeader)
{
    return Understand(AHeader).Role != TRole::None;
}

bool TEventHeaderReader::IsCalendarEnd(const QString &AHeader)
{
    return THeaderWords(AHeader).Has({"dtend"});
}

int TEventHeaderReader::LeadUnitOf(const QString &AHeader)
{
    const THeaderWords header(AHeader);
    return header.Read<int>({{tuMinute, {"分钟", "minutes", "minute", "mins", "min"}},
                             {tuHour, {"小时", "hours", "hour", "hrs", "hr"}},
                             {tuDay, {"天数", "days", "day"}}},
                            -1);
}

bool TEventHeaderReader::NamesEndReminder(const QString &AHeader)
{
    const THeaderWords header(AHeader);
    return header.Has({"结束前", "结束时", "到期前", "截止前", "end", "ends", "related end", "related=end"});
}

bool TEventHeaderReader::ReadTimeRange(const QString &AText, TTimeRange &ARange)
{
    ARange = TTimeRange();
    // A time: its part of the day before or after it, then its hour and minutes ("14:00"), or
    // its hour in Chinese ("2点", "2点半", "14时30分").
    static const QString dayPart = QStringLiteral("上午|下午|中午|晚上|傍晚|凌晨|早上|早晨|午前|午後");
    static const QString time =
        QStringLiteral(
            "(?:(%1|am|pm)\\s*)?(\\d{1,2}(?:[:：]\\d{2}([:：]\\d{2})?|\\s*[点时]钟?(?:\\s*半|\\s*\\d{1,2}\\s*分?)?)?)"
            "\\s*(am|pm|a\\.m\\.|p\\.m\\.|上午|下午)?")
            .arg(dayPart);
    static const QRegularExpression pattern(
        QStringLiteral("^(?:(.*?\\S)(?:\\s+|(?<=[日号])|(?=%1)))?%2\\s*(-|–|—|―|－|~|～|〜|至|到|to|until|till)\\s*(?:"
                       "次日|翌日|next day)?\\s*%3$")
            .arg(dayPart, time, time),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(AText.trimmed());
    if (!match.hasMatch())
        return false;
    const auto dayOf = [](const QString &ABefore, const QString &AAfter) {
        return (ABefore.isEmpty() ? AAfter : ABefore).toUpper().remove(QLatin1Char('.'));
    };
    // Each time says it is one: by its minutes, its "点", or its part of the day.
    const auto isTime = [](const QString &ATime, const QString &ADay) {
        return !ADay.isEmpty() || std::any_of(ATime.cbegin(), ATime.cend(), [](QChar AChar) {
            return AChar == QLatin1Char(':') || AChar == QChar(u'：') || AChar == QChar(u'点') || AChar == QChar(u'时');
        });
    };
    ARange.Date = match.captured(1).trimmed();
    ARange.From = match.captured(3).trimmed();
    ARange.FromDay = dayOf(match.captured(2), match.captured(5));
    ARange.To = match.captured(8).trimmed();
    ARange.ToDay = dayOf(match.captured(7), match.captured(10));
    // (An offset from UTC after a time with seconds: "14:00:00-05:00".)
    const bool offset = match.captured(6) == QLatin1String("-") && !match.captured(4).isEmpty() &&
                        match.captured(9).isEmpty() && ARange.ToDay.isEmpty();
    if (offset || !isTime(ARange.From, ARange.FromDay) || !isTime(ARange.To, ARange.ToDay))
    {
        ARange = TTimeRange();
        return false;
    }
    // An hour alone beside its part of the day ("9am") is on the hour.
    for (QString *hour : {&ARange.From, &ARange.To})
        if (!isTime(*hour, QString()))
            *hour += QStringLiteral(":00");
    return true;
}
