/*
 * Holds a to-do record whose fields are read and written by column name, with MinInt read as
 * "unset". When the record has a row source, AfterCreate installs change handlers in exclusive
 * pairs. These keep the state, percent, completion time and completed flag in step, and the due
 * time in step with its null flag. FLoadedState and FLastState are set again on load, on Changed
 * and when the record is marked unmodified. For a series, PrepareForSave stores the first due
 * times, the remaining count and the scheduled time. BeforeSave then turns a newly completed
 * series into a saved completed copy and moves the series on to its next occurrence.
 */
#include "model/events/Task.h"

#include "model/events/EventTaskLabelBase.h"
#include "model/events/EventTaskUtils.h"
#include "model/records/InfoTypeRegistry.h"
#include "model/events/TaskLabel.h"
#include "model/events/TaskMapper.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/core/kqUtils.h"

namespace
{
bool IsNull(TDateTime AValue)
{
    return TDateUtils::IsNullDateTime(AValue);
}
} // namespace

KQ_DEFINE_DOMAIN_CLASS(TTask)

TTask::~TTask() = default;

// Columns

int TTask::GetState() const
{
    const int value = GetIntegerField(QStringLiteral("C_State"));
    // An unset column reads as MinInt and is treated as not started.
    return value == MinInt ? tsNotStarted : value;
}

void TTask::SetState(int AValue)
{
    SetIntegerField(QStringLiteral("C_State"), AValue);
}

bool TTask::GetCompletedFlag() const
{
    return TEventInfoColumns::GetBool(this, QStringLiteral("C_CompletedFlag"));
}

void TTask::SetCompletedFlag(bool AValue)
{
    TEventInfoColumns::SetBool(this, QStringLiteral("C_CompletedFlag"), AValue);
}

int TTask::GetCompletionPercent() const
{
    const int value = GetIntegerField(QStringLiteral("C_CompletionPercent"));
    // An unset column reads as MinInt and is treated as 0 percent.
    return value == MinInt ? 0 : value;
}

void TTask::SetCompletionPercent(int AValue)
{
    SetIntegerField(QStringLiteral("C_CompletionPercent"), AValue);
}

TDateTime TTask::GetCompletionTime() const
{
    return GetDateTimeField(QStringLiteral("C_CompletionTime"));
}

void TTask::SetCompletionTime(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_CompletionTime"), AValue);
}

bool TTask::GetEndTimeIsNull() const
{
    return TEventInfoColumns::GetBool(this, QStringLiteral("C_EndTimeIsNull"));
}

void TTask::SetEndTimeIsNull(bool AValue)
{
    TEventInfoColumns::SetBool(this, QStringLiteral("C_EndTimeIsNull"), AValue);
}

TDateTime TTask::GetScheduledTime() const
{
    return GetDateTimeField(QStringLiteral("C_ScheduledTime"));
}

void TTask::SetScheduledTime(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_ScheduledTime"), AValue);
}

int TTask::GetRegularTaskID() const
{
    return GetIntegerField(QStringLiteral("C_RegularTaskID"));
}

void TTask::SetRegularTaskID(int AValue)
{
    SetIntegerField(QStringLiteral("C_RegularTaskID"), AValue);
}

TDateTime TTask::GetFirstDueStartTime() const
{
    return GetDateTimeField(QStringLiteral("C_FirstDueStartTime"));
}

void TTask::SetFirstDueStartTime(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_FirstDueStartTime"), AValue);
}

TDateTime TTask::GetFirstDueEndTime() const
{
    return GetDateTimeField(QStringLiteral("C_FirstDueEndTime"));
}

void TTask::SetFirstDueEndTime(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_FirstDueEndTime"), AValue);
}

int TTask::GetRecurrenceLeftTimes() const
{
    return GetIntegerField(QStringLiteral("C_RecurrenceLeftTimes"));
}

void TTask::SetRecurrenceLeftTimes(int AValue)
{
    SetIntegerField(QStringLiteral("C_RecurrenceLeftTimes"), AValue);
}

bool TTask::GetRecurrenceOnCompletionTime() const
{
    return TEventInfoColumns::GetBool(this, QStringLiteral("C_RecurrenceOnCompletionTime"));
}

void TTask::SetRecurrenceOnCompletionTime(bool AValue)
{
    TEventInfoColumns::SetBool(this, QStringLiteral("C_RecurrenceOnCompletionTime"), AValue);
}

int TTask::FindLabelIDOfType(int ALabelType)
{
    return TEventTaskLabelBase::FindIDOfType(QStringLiteral("T_TaskLabel"), ALabelType);
}

// Life cycle

void TTask::InitNew()
{
    TEventTaskBase::InitNew();
    const int labelID = FindLabelIDOfType(TEventTaskLabelDefaults::NoneLabelType);
    SetLabelID(labelID);
    // The field handlers are not installed yet: the colour follows the label here.
    if (labelID != MinInt)
        LabelIDChanged();
    SetEndTimeIsNull(true);
    SetWholeDayFlag(true);
    // 1440 minutes is a one-day lead.
    SetRemindBeforeMinutes(1440);
    SetState(tsNotStarted);
    SetCompletedFlag(false);
    SetCompletionPercent(0);
    SetRecurrenceOnCompletionTime(false);
}

void TTask::AfterCreate()
{
    TEventTaskBase::AfterCreate();
    if (GetRowSource())
    {
        // The lambda registers a handler and returns the same method object, so it can also be
        // passed to AddExclusiveHandlerPair.
        const auto add = [this](const char *AField, void (TTask::*AHandler)()) {
            const TMethod<> method(this, AHandler);
            AddFieldChangeHandler(QString::fromLatin1(AField), method);
            return method;
        };
        AddExclusiveHandlerPair(add("C_EndTime", &TTask::EndTimeChanged),
                                add("C_EndTimeIsNull", &TTask::EndTimeIsNullChanged));
        AddExclusiveHandlerPair(add("C_State", &TTask::StateChangedSetPercent),
                                add("C_CompletionPercent", &TTask::PercentChangedSetState));
        AddExclusiveHandlerPair(add("C_State", &TTask::StateChangedSetCompletionTime),
                                add("C_CompletionTime", &TTask::CompletionTimeChangedSetState));
        AddExclusiveHandlerPair(add("C_State", &TTask::StateChangedSetFlag),
                                add("C_CompletedFlag", &TTask::FlagChangedSetState));
        // This handler is not paired, so it runs on every state change, next to the three paired
        // C_State handlers.
        add("C_State", &TTask::StateChangedRememberLast);
    }
    RememberState();
}

void TTask::RememberState()
{
    if (!HasRecord())
        return;
    FLoadedState = GetState();
    // For a task loaded completed, FLastState starts as tsNotStarted. Reopening it through the
    // completion time then gives not started.
    FLastState = FLoadedState == tsCompleted ? tsNotStarted : FLoadedState;
}

void TTask::Changed()
{
    TEventTaskBase::Changed();
    RememberState();
}

void TTask::SetModified(bool AValue)
{
    TEventTaskBase::SetModified(AValue);
    // Only clearing the modified flag, as after a save, takes a new baseline; setting it keeps the
    // loaded state.
    if (!AValue)
        RememberState();
}

QList<QStringList> TTask::GetFieldGroups() const
{
    return {{QStringLiteral("C_State"), QStringLiteral("C_CompletionPercent"), QStringLiteral("C_CompletionTime"),
             QStringLiteral("C_CompletedFlag")},
            {QStringLiteral("C_EndTime"), QStringLiteral("C_EndTimeIsNull")}};
}

// Couplings

void TTask::EndTimeChanged()
{
    // Clearing the due time sets the flag; setting one clears it.
    SetEndTimeIsNull(IsNull(GetEndTime()));
}

void TTask::EndTimeIsNullChanged()
{
    KQ_ASSERT(GetEndTimeIsNull());
    SetEndTime(NullDateTime);
}

void TTask::StateChangedSetPercent()
{
    const int state = GetState();
    if (state == tsNotStarted)
        SetCompletionPercent(0);
    else if (state == tsCompleted)
        SetCompletionPercent(100);
}

// Values outside 0..100 leave the state unchanged. For example, setting 50% on a completed task
// whose last state was tsNotStarted gives tsInProgress, since "not started at 50%" would
// contradict itself.
void TTask::PercentChangedSetState()
{
    const int percent = GetCompletionPercent();
    if (percent == 0)
        SetState(tsNotStarted);
    else if (percent == 100)
        SetState(tsCompleted);
    else if (percent > 0 && percent < 100)
    {
        if (GetState() == tsCompleted)
            SetState(FLastState == tsNotStarted ? tsInProgress : FLastState);
        else
            SetState(tsInProgress);
    }
}

void TTask::StateChangedSetCompletionTime()
{
    if (GetState() != tsCompleted)
    {
        SetCompletionTime(NullDateTime);
        return;
    }
    const TDateTime now = Now();
    // A whole-day task records only the date of completion.
    SetCompletionTime(GetWholeDayFlag() ? TDateUtils::DateOf(now) : now);
}

void TTask::CompletionTimeChangedSetState()
{
    // Clearing the completion time of a completed task restores the last non-completed state.
    if (!IsNull(GetCompletionTime()))
        SetState(tsCompleted);
    else if (GetState() == tsCompleted)
        SetState(FLastState);
}

void TTask::StateChangedSetFlag()
{
    SetCompletedFlag(GetState() == tsCompleted);
}

void TTask::FlagChangedSetState()
{
    // Unticking the flag always gives not started, not FLastState.
    SetState(GetCompletedFlag() ? tsCompleted : tsNotStarted);
}

void TTask::StateChangedRememberLast()
{
    const int state = GetState();
    if (state != tsCompleted)
        FLastState = state;
}

// Occurrences

bool TTask::IsDueTimeOnly() const
{
    return IsNull(GetFirstDueStartTime()) && !IsNull(GetFirstDueEndTime());
}

TDateTime TTask::GetOccurrenceStartTime() const
{
    const TDateTime source = IsDueTimeOnly() ? GetFirstDueEndTime() : GetFirstDueStartTime();
    // A due-time-only series takes its time of day from the first due end. With neither time it
    // uses 0, which is midnight.
    return IsNull(source) ? 0 : TDateUtils::TimeOf(source);
}

qint64 TTask::GetOccurrenceDuration() const
{
    // -1 means one of the first due times is missing; a due end before the start counts as 0
    // minutes.
    const TDateTime start = GetFirstDueStartTime();
    const TDateTime end = GetFirstDueEndTime();
    if (IsNull(start) || IsNull(end))
        return -1;
    return qMax<qint64>(TEventTaskUtils::GetDurationMinutes(start, end), 0);
}

// The duration is kept. For example, a 9:00–10:30 occurrence moved to 14:00 gets start 14:00, and
// SetOccurrenceDuration(90) puts the end at 15:30.
void TTask::SetOccurrenceStartTime(TDateTime AValue)
{
    const qint64 duration = GetOccurrenceDuration();
    if (!IsRecurring() || duration < 0)
        return;
    const TDateTime start = GetFirstDueStartTime();
    if (!IsNull(start))
        SetFirstDueStartTime(TDateUtils::DateOf(start) + TDateUtils::TimeOf(AValue));
    SetOccurrenceDuration(duration);
}

void TTask::SetOccurrenceDuration(qint64 AValue)
{
    if (!IsRecurring())
        return;
    // For a due-time-only series the duration is laid back from the first due end instead of
    // forward from a start.
    if (IsDueTimeOnly())
    {
        if (AValue == -1)
            SetFirstDueStartTime(NullDateTime);
        else if (!IsNull(GetEndTime()))
            SetFirstDueStartTime(TEventTaskUtils::IncMinutes(GetFirstDueEndTime(), -AValue));
        return;
    }
    if (AValue == -1)
        SetFirstDueEndTime(NullDateTime);
    else if (!IsNull(GetFirstDueStartTime()))
        SetFirstDueEndTime(TEventTaskUtils::IncMinutes(GetFirstDueStartTime(), AValue));
}

const TDomainClass *TTask::GetLabelClass() const
{
    return TTaskLabel::ClassInfo();
}

std::unique_ptr<TRecurrenceInfo> TTask::CreateRecurrenceCopy() const
{
    if (!HasRecord())
        return nullptr;
    return std::make_unique<TTaskRecurrenceInfo>(GetRecurrenceInfo(), this);
}

// Saving

void TTask::PrepareForSave()
{
    TEventTaskBase::PrepareForSave();
    if (!IsRecurring())
        return;
    // Runs only for a new series that is not a completed copy, or when the recurrence was changed.
    // Otherwise the stored first times and counts stay.
    if (!((IsNew() && GetRegularTaskID() == MinInt) || IsRecurrenceChanged()))
        return;
    SetFirstDueStartTime(GetStartTime());
    SetFirstDueEndTime(GetEndTime());
    const int times = GetRecurrenceTimes();
    // The current occurrence counts as one, so a range of 5 times leaves 4.
    SetRecurrenceLeftTimes(times == MinInt ? MinInt : times - 1);
    const TDateTime rangeStart = GetRecurrenceStartDate();
    // The scheduled time is the range's first date plus the occurrence's time of day.
    SetScheduledTime(IsNull(rangeStart) ? NullDateTime : TDateUtils::DateOf(rangeStart) + GetOccurrenceStartTime());
    SetRegularTaskID(MinInt);
}

TDateTime TTask::GetNextStartAfterCompletion()
{
    // Completion-based recurrence counts the next date from the completion date. Otherwise the
    // pattern steps on from the scheduled time.
    if (GetRecurrenceOnCompletionTime())
    {
        TDateTime completed = GetCompletionTime();
        if (IsNull(completed))
            completed = Now();
        // Only a counted range runs out by number; an end date bounds the next start, and a series
        // without end goes on.
        switch (GetRecurrenceRangeType())
        {
        case rrtTimes:
            if (GetRecurrenceLeftTimes() == MinInt || GetRecurrenceLeftTimes() < 1)
                return NullDateTime;
            break;
        default:
            break;
        }
        const TDateTime date =
            TRecurrenceOnCompletionTimePattern::GetNextOccurrence(*GetRecurrenceInfo(), TDateUtils::DateOf(completed));
        if (IsNull(date))
            return NullDateTime;
        if (GetRecurrenceRangeType() == rrtEndDate && !IsNull(GetRecurrenceEndDate()) &&
            TDateUtils::DateOf(date) > TDateUtils::DateOf(GetRecurrenceEndDate()))
            return NullDateTime;
        // Only the date comes from the pattern; the time of day is the series' own.
        return TDateUtils::DateOf(date) + GetOccurrenceStartTime();
    }
    TRecurrencePatternBase *pattern = GetRecurrencePatternObject();
    TDateTime scheduled = GetScheduledTime();
    if (pattern == nullptr || IsNull(scheduled))
        return NullDateTime;
    const TDateTime date = pattern->GetNextOccurrence(scheduled);
    return IsNull(date) ? NullDateTime : TDateUtils::DateOf(date) + GetOccurrenceStartTime();
}

// Moves the series to ANextStart while keeping its shape. For example, a first occurrence
// 9:00–11:00, moved to 9:00 a week later, ends at 11:00 that day. A due-time-only series moves
// only its due time. A first end before the first start collapses to ANextStart.
void TTask::AdvanceSeries(TDateTime ANextStart)
{
    KQ_ASSERT(!IsNull(ANextStart));
    SetScheduledTime(ANextStart);
    const int left = GetRecurrenceLeftTimes();
    if (left != MinInt)
        SetRecurrenceLeftTimes(left - 1);
    const TDateTime firstStart = GetFirstDueStartTime();
    const TDateTime firstEnd = GetFirstDueEndTime();
    if (IsNull(firstStart))
    {
        if (!IsNull(firstEnd))
        {
            SetStartTime(NullDateTime);
            SetEndTime(ANextStart);
        }
    }
    else
    {
        SetStartTime(ANextStart);
        if (IsNull(firstEnd))
            SetEndTime(NullDateTime);
        else if (firstEnd < firstStart)
            SetEndTime(ANextStart);
        else
            SetEndTime(ANextStart + (firstEnd - firstStart));
    }
    SetState(tsNotStarted);
    // A snoozed reminder belonged to the occurrence just completed; the next one reminds afresh.
    TEventTaskBaseRec::SetNextRemindTime(NullDateTime);
    // Recomputes the reminder from the new start and end, now that no snoozed moment is stored.
    UpdateNextRemindTime();
}

void TTask::BeforeSave()
{
    TEventTaskBase::BeforeSave();
    FCompletedCopy.reset();
    // Acts only on a series row, never on a completed copy, and only when a state loaded as not
    // completed is saved as completed.
    if (!IsRecurring() || GetRegularTaskID() != MinInt || FLoadedState == tsCompleted || GetState() != tsCompleted)
        return;
    KQ_ASSERT(!IsNew());
    const TDateTime next = GetNextStartAfterCompletion();
    if (IsNull(next))
        return;
    // The copy is taken before AdvanceSeries, so it keeps the completed occurrence's times and
    // state. It is then saved pointing back to the series, and kept for GetCompletedCopy until the
    // next BeforeSave clears it.
    TDomainPtr<TTask> copy = TTask::CreateCopy(this, false);
    copy->ClearID();
    copy->SetRegularTaskID(GetID());
    AdvanceSeries(next);
    copy->Save();
    FCompletedCopy = std::move(copy);
}

void EnsureTaskEndTime(TTask *ATask)
{
    // Only a task with neither a start nor a due time is changed.
    if (IsNull(ATask->GetStartTime()) && IsNull(ATask->GetEndTime()))
        ATask->SetEndTime(ATask->GetRecurrenceStartDate());
}

void RegisterTaskClasses()
{
    // Links the task class to its information-type GUID and to TTaskMapper.
    TInfoTypeRegistry::RegisterInfoClass(TTask::ClassInfo()->GetInfoTypeGUID(), TTask::ClassInfo());
    TMapperRegistry::RegisterMapper(TTask::ClassInfo(), TTaskMapper::ClassInfo());
}
