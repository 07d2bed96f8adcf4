/*
 * Works out when an event, an occurrence of a series or a task reminds, whether a stored reminder
 * is due, and which moment a due reminder shows. RemindTime picks a moment from the remind type.
 * The record overload and OccurrenceRemindTime feed it an item's own fields or one occurrence's
 * start and length. IsDue compares the stored next reminder with a moment, less DueTolerance. The
 * C++ filters and the SQL conditions below express one "may remind" rule, one for loaded records
 * and one for database queries.
 */
#include "model/events/RemindRule.h"

#include "foundation/core/kqUtils.h"
#include "foundation/db/kqDB.h"
#include "model/events/Event.h"
#include "model/events/EventTaskBaseRec.h"
#include "model/events/EventTaskUtils.h"
#include "model/events/Task.h"
#include "model/recurrence/RecurrenceInfo.h"

#include <algorithm>

namespace
{
bool IsNull(TDateTime AValue)
{
    return TDateUtils::IsNullDateTime(AValue);
}

// A null start or end gives a null reminder rather than a moment counted back from the null value.
TDateTime Before(TDateTime AValue, qint64 AMinutes)
{
    return IsNull(AValue) ? NullDateTime : TEventTaskUtils::IncMinutes(AValue, -AMinutes);
}

// A stored lead longer than a reminder takes (a file written elsewhere, an older program) counts
// as the longest: its reminder is a year ahead at most, never centuries back and due at once.
qint64 Lead(qint64 AMinutes)
{
    return std::min(AMinutes, TEventTaskUtils::MaxRemindMinutes);
}
} // namespace

bool TRemindRule::Reminds(int ARemindType)
{
    return ARemindType != rtNoRemind;
}

TDateTime TRemindRule::RemindTime(int ARemindType, qint64 ABeforeMinutes, TDateTime AStart, TDateTime AEnd,
                                  TDateTime ASpecialTime)
{
    switch (ARemindType)
    {
    case rtNoRemind:
        return NullDateTime;
    case rtBeforeStart:
        // For example, a 15-minute lead on a 10:00 start gives 9:45.
        return Before(AStart, Lead(ABeforeMinutes));
    case rtBeforeEnd:
        return Before(AEnd, Lead(ABeforeMinutes));
    case rtSpecialTime:
        return ASpecialTime;
    default:
        KQ_ASSERT(false && "remind type outside 0..3");
        return NullDateTime;
    }
}

TDateTime TRemindRule::RemindTime(const IEventInfo *AInfo)
{
    return RemindTime(AInfo->GetRemindType(), AInfo->GetRemindBeforeMinutes(), AInfo->GetStartTime(),
                      AInfo->GetEndTime(), AInfo->GetRemindSpecialTime());
}

// For example, with a 15-minute lead on a 60-minute occurrence at 10:00, Before gets 15 - 60 = -45
// minutes and returns 10:45, which is 15 minutes before the 11:00 end.
TDateTime TRemindRule::OccurrenceRemindTime(const IEventInfo *AInfo, TDateTime AOccurrenceStart,
                                            qint64 ADurationMinutes)
{
    // The end of the occurrence and the lead time are counted together, as one step from its start.
    if (AInfo->GetRemindType() == rtBeforeEnd)
        return Before(AOccurrenceStart, Lead(AInfo->GetRemindBeforeMinutes()) - ADurationMinutes);
    // The end passed on is null; only rtBeforeEnd would use it, and that type returned above.
    return RemindTime(AInfo->GetRemindType(), AInfo->GetRemindBeforeMinutes(), AOccurrenceStart, NullDateTime,
                      AInfo->GetRemindSpecialTime());
}

bool TRemindRule::IsDue(TDateTime ANextRemindTime, TDateTime AMoment)
{
    // TDateTime counts in days, so DueTolerance is five seconds. A reminder stored for 10:00:00 is
    // not due at 10:00:03, and it is due from about 10:00:05 on. A null next reminder is never
    // due.
    return !IsNull(ANextRemindTime) && ANextRemindTime <= AMoment - DueTolerance;
}

TDateTime TRemindRule::DueTime(int ARemindType, TDateTime AStart, TDateTime AEnd, TDateTime ANextRemindTime)
{
    // For example, a whole-day event from day 1 whose stored end is day 3 shows day 2 for a
    // before-end reminder. One TDateTime unit is one day.
    TDateTime due = AStart;
    if (ARemindType == rtBeforeEnd && !IsNull(AEnd))
    {
        due = AEnd;
        // The stored end of a whole-day item is the day after its last day.
        if (!IsNull(AStart) && TEventTaskUtils::IsWholeDaySpan(AStart, AEnd))
            due = AEnd - 1;
    }
    // A task may lack its start or its due time; a moment outside the calendar is never shown.
    if (IsNull(due))
        due = IsNull(AEnd) ? ANextRemindTime : AEnd;
    return due;
}

TDateTime TRemindRule::TaskDueTime(TDateTime AStart, TDateTime AEnd, TDateTime ANextRemindTime)
{
    // Unlike DueTime, the remind type and whole-day spans play no part here: a stored due time
    // wins as it is.
    if (!IsNull(AEnd))
        return AEnd;
    return IsNull(AStart) ? ANextRemindTime : AStart;
}

bool TRemindRule::EventMayRemind(const Qv::TEvent *AEvent, TDateTime AMoment)
{
    if (AEvent->GetDeletedFlag())
        return false;
    // A series is listed whatever its stored next reminder or AMoment, because each occurrence
    // works out its own reminder.
    if (AEvent->IsRecurring())
        return Reminds(AEvent->GetRemindType()) || AEvent->GetHasSpecialItem();
    const TDateTime next = AEvent->GetNextRemindTime();
    return Reminds(AEvent->GetRemindType()) && !IsNull(next) && next <= AMoment;
}

bool TRemindRule::TaskMayRemind(const TTask *ATask, TDateTime AMoment)
{
    const TDateTime next = ATask->GetNextRemindTime();
    return !ATask->GetDeletedFlag() && ATask->GetState() != tsCompleted && Reminds(ATask->GetRemindType()) &&
           !IsNull(next) && next <= AMoment;
}

QString TRemindRule::EventMayRemindCondition(TkqConnectionBase *AConnection, TDateTime AMoment)
{
    // The placeholders are %1 rpNone, %2 the moment, %3 false and %4 rtNoRemind. In SQL AND binds
    // tighter than OR, giving three branches: a single event that reminds by AMoment, a series
    // with no changed occurrences that reminds, and a series with changed occurrences. The last
    // two together match the recurring case of EventMayRemind.
    return QStringLiteral("(C_DeletedFlag = %3) AND ((C_RecurrencePattern = %1) AND (C_RemindType <> %4) AND "
                          "(C_NextRemindTime <= %2) OR (C_RecurrencePattern <> %1) AND (C_HasSpecialItem = %3) AND "
                          "(C_RemindType <> %4) OR (C_RecurrencePattern <> %1) AND (C_HasSpecialItem <> %3) )")
        .arg(QString::number(rpNone), AConnection->DateTimeToSQL(AMoment), AConnection->BoolToSQL(false),
             QString::number(rtNoRemind));
}

QString TRemindRule::TaskMayRemindCondition(TkqConnectionBase *AConnection, TDateTime AMoment)
{
    // QString::arg fills by placeholder number, not by position in the text: the moment becomes %1
    // and false becomes %4.
    return QStringLiteral(
               "(C_DeletedFlag = %4) AND (C_State <> %3) AND (C_RemindType <> %2) AND (C_NextRemindTime <= %1)")
        .arg(AConnection->DateTimeToSQL(AMoment), QString::number(rtNoRemind), QString::number(tsCompleted),
             AConnection->BoolToSQL(false));
}
