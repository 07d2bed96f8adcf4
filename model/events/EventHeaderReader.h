#pragma once

#include <QString>

// How the header of a file of events names its columns, whatever calendar wrote it.
class TEventHeaderReader
{
public:
    // Whether a header names an end as iCalendar writes it ("DTEND"): the moment after the event,
    // for an all-day event the day after its last day.
    static bool IsCalendarEnd(const QString &AHeader);
    // The unit a header gives the numbers of a reminder column ("提前分钟数", "Reminder (hours)"):
    // tuMinute, tuHour, tuDay or tuWeek; -1 when it names none.
    static int LeadUnitOf(const QString &AHeader);
};
