#pragma once

#include "model/contacts/ContactHeaderReader.h"

#include <QList>
#include <QString>
#include <QStringList>

// How the header of a file of events or tasks names its columns, whatever calendar wrote it. A
// header is read as a kind of field (the subject, the start, the end, all-day, the place, the
// reminder, the notes, the priority; a task's state, percent complete and completion date) and the
// qualifiers that say which part of it the column holds: a date ("开始日期", "Start Date"), a time
// of day ("开始时刻", "Start Time"), or both ("开始时间" holding "2026/12/28 14:00", "DTSTART"). The
// date and the time columns of one side make one moment. A date with no side ("日期", "会议日期",
// "Date") is the start's date, a time with no side the start's time (then the end's), as long as
// the values are dates or times. A column whose header says nothing known takes its part by the
// shape of its values: a column of date-times or of dates is the start, then the end; one of times
// the start's time, then the end's. A header of a record's bookkeeping ("创建时间", "Last
// Modified", "DTSTAMP", "UID") or of a person ("组织者", "参会人", "Attendees") is no field,
// whatever its values; one of a length ("时长", "Duration") is the event's duration, never a
// start or an end.
//
// The reader completes a mapping: the columns the rules gave a field keep it, except a reminder's
// date or time column whose values are neither ("提醒时间" holding "会前30分钟"): it is the
// reminder's switch, which reads the lead.
class TEventHeaderReader
{
public:
    // A column as a contact file's header reader takes it: its header, the field the rules gave it,
    // whether the user chose that field, some of its values.
    using TColumn = TContactHeaderReader::TColumn;

    // AFields: the fields of the kind that may be given (an event's date and time parts of its
    // start and end, a task's start and due dates), empty for an event's.
    explicit TEventHeaderReader(const QStringList &AFields);

    // The field of each column, "" for none.
    QStringList Read(const QList<TColumn> &AColumns) const;

    // Whether the words of a header say what it is: a field of an event or a task, or something
    // known to be none (a person, the record's bookkeeping).
    static bool Knows(const QString &AHeader);

    // Whether a header names an end as iCalendar writes it ("DTEND"): the moment after the event,
    // for an all-day event the day after its last day.
    static bool IsCalendarEnd(const QString &AHeader);
    // The unit a header gives the numbers of a reminder column ("提前分钟数", "Reminder (hours)"):
    // tuMinute, tuHour, tuDay or tuWeek; -1 when it names none.
    static int LeadUnitOf(const QString &AHeader);
    // Whether a reminder column's header ties its leads to the event's end ("结束前提醒",
    // "Reminder before end").
    static bool NamesEndReminder(const QString &AHeader);

    // A time range written in one cell: "14:00-15:30", "14:00～15:30", "14:00—15:30", "14:00 至
    // 15:30", "下午2:00-3:30", "9am-10:30am", "2:00 to 3:30 PM", "22:00至次日06:00", a date before it ("2027-01-04
    // 14:00-15:30", "2027年1月4日14:00-15:30"). Each side's time of day as written ("9:00" for an
    // hour alone, "9am") and the part of the day written with it (上午, 下午, AM, PM, ...; "a.m." as
    // "AM"), the date as written ("" for none). Each time has minutes, a "点"/"时", or a part of the day: "1-4" is no
    // range. A date and time with an offset from UTC ("2027-01-04 14:00:00-05:00") is none.
    struct TTimeRange
    {
        QString Date;
        QString From;
        QString FromDay;
        QString To;
        QString ToDay;
    };
    static bool ReadTimeRange(const QString &AText, TTimeRange &ARange);

private:
    bool Offers(const QString &AField) const;

    QStringList FFields;
};
