#pragma once

#include "platform/system/SysUtils.h"

#include <QString>

class IEventInfo;
class TkqConnectionBase;
class TTask;
namespace Qv
{
class TEvent;
}

// When an event, an occurrence of a series or a task reminds, and when its reminder is due: the one
// rule the records, their gateways' queries and the reminder service follow.
//
// An item reminds when its remind type is not rtNoRemind: rtBeforeStart and rtBeforeEnd remind the
// set minutes before its start or end, rtSpecialTime at its own moment. The moment of the next
// reminder is stored with the record (C_NextRemindTime, moved on by a snooze or a dismissal); it is
// due once the clock has passed it by DueTolerance.
class TRemindRule
{
public:
    // How long past its moment a reminder falls due: a timer that fires a little early does not
    // show it before its time.
    static constexpr TDateTime DueTolerance = 5.0 / 86400.0;

    static bool Reminds(int ARemindType);
    // The moment an item from AStart to AEnd reminds at; null when it does not remind, or when the
    // start or end its reminder counts from is missing.
    static TDateTime RemindTime(int ARemindType, qint64 ABeforeMinutes, TDateTime AStart, TDateTime AEnd,
                                TDateTime ASpecialTime);
    // By the item's own settings, start and end (an event, a task, a changed occurrence).
    static TDateTime RemindTime(const IEventInfo *AInfo);
    // An occurrence of the series AInfo starting at AOccurrenceStart and lasting ADurationMinutes.
    static TDateTime OccurrenceRemindTime(const IEventInfo *AInfo, TDateTime AOccurrenceStart, qint64 ADurationMinutes);

    // Whether a reminder stored for ANextRemindTime is due at AMoment.
    static bool IsDue(TDateTime ANextRemindTime, TDateTime AMoment);
    // The moment a due reminder of an event shows as its time: its end for a reminder before the
    // end (the last day of a whole-day event), else its start; when that is missing, the other one
    // or the reminder's own moment.
    static TDateTime DueTime(int ARemindType, TDateTime AStart, TDateTime AEnd, TDateTime ANextRemindTime);
    // The same for a task: its due time as stored and shown everywhere (a due date is the day
    // itself, not a day after the last), whichever moment it reminds before; its start when it has
    // no due time, else the reminder's own moment.
    static TDateTime TaskDueTime(TDateTime AStart, TDateTime AEnd, TDateTime ANextRemindTime);

    // "May remind by AMoment": the records the reminder service lists until AMoment. An event or a
    // task in the recycle bin never does, nor a completed task. A single event or a task does when
    // it reminds and its next reminder lies at or before AMoment; a series does when it reminds or
    // has changed occurrences (which remind by their own settings). The C++ filters and the SQL
    // conditions over T_Event and T_Task say the same.
    static bool EventMayRemind(const Qv::TEvent *AEvent, TDateTime AMoment);
    static bool TaskMayRemind(const TTask *ATask, TDateTime AMoment);
    static QString EventMayRemindCondition(TkqConnectionBase *AConnection, TDateTime AMoment);
    static QString TaskMayRemindCondition(TkqConnectionBase *AConnection, TDateTime AMoment);
};
