#include "calendar-ui/reminders/Reminder.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/core/kqUtils.h"
#include "foundation/domain/kqDomainDataSet.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "model/events/Event.h"
#include "model/events/EventGateway.h"
#include "model/events/EventTaskUtils.h"
#include "model/events/Task.h"
#include "model/events/TaskGateway.h"

#include <QScopeGuard>
#include <QTimer>

namespace
{
bool IsNull(TDateTime AValue)
{
    return TDateUtils::IsNullDateTime(AValue);
}

// Enough steps to walk a daily series over more than two years; a dismissal never needs more.
constexpr int MaxOccurrenceSteps = 1000;

// A stand-alone copy of an event or task with its own values: a series loads its occurrence lists
// into it, which must neither follow a data-set cursor nor be an edit window's own. Its contacts,
// folders, categories and attachments are of no use to a reminder and are not copied (each would
// be read from the file).
TDomainObjectPtr CopyOf(TDomainObject *AObject)
{
    return AObject->GetDomainClass()->CreateOnSource(AObject->GetRowSource(), true, false, false);
}

// Freed by UnregisterInstance at program end; a run that never calls it (a test) leaves the service
// to the process end rather than destroying a timer after the application has gone.
TReminder *&Instance()
{
    static TReminder *instance = nullptr;
    return instance;
}

// The reminder moment of a changed occurrence by its own settings.
TDateTime OwnRemindTime(const IEventInfo *AInfo)
{
    switch (AInfo->GetRemindType())
    {
    case rtBeforeStart:
        return IsNull(AInfo->GetStartTime())
                   ? NullDateTime
                   : TEventTaskUtils::IncMinutes(AInfo->GetStartTime(), -AInfo->GetRemindBeforeMinutes());
    case rtBeforeEnd:
        return IsNull(AInfo->GetEndTime())
                   ? NullDateTime
                   : TEventTaskUtils::IncMinutes(AInfo->GetEndTime(), -AInfo->GetRemindBeforeMinutes());
    case rtSpecialTime:
        return AInfo->GetRemindSpecialTime();
    default:
        return NullDateTime;
    }
}
} // namespace

// TRemindEventTaskDataSetBase -----------------------------------------------------------------------

TRemindEventTaskDataSetBase::TRemindEventTaskDataSetBase(TReminder *AReminder, int AKind, const TDomainClass *AClass)
    : FReminder(AReminder), FKind(AKind), FClass(AClass)
{
}

TRemindEventTaskDataSetBase::~TRemindEventTaskDataSetBase()
{
    Follow(false);
}

void TRemindEventTaskDataSetBase::Follow(bool AOn)
{
    if (FFollowing == AOn)
        return;
    TDomainNotificationMgr *mgr = TDomainNotificationMgr::GetInstance();
    mgr->RegisterInsertedObserver(this, FClass, AOn);
    mgr->RegisterChangedObserver(this, FClass, AOn);
    mgr->RegisterDeletedObserver(this, FClass, AOn);
    FFollowing = AOn;
}

void TRemindEventTaskDataSetBase::Open(TDateTime ANextRebuild)
{
    FNextRebuild = ANextRebuild;
    FRows.clear();
    FShown.clear();
    const TDateTime now = NowDateTime();
    TDomainDataSet rows(SelectRows(ANextRebuild), FClass);
    for (rows.First(); !rows.Eof(); rows.Next())
    {
        // A single record is judged on the row itself; only a series needs a copy of its own.
        auto *record = dynamic_cast<TEventTaskBase *>(rows.GetRowObject());
        KQ_ASSERT(record != nullptr);
        TDomainObjectPtr copy;
        if (record->IsRecurring())
        {
            copy = CopyOf(record);
            record = dynamic_cast<TEventTaskBase *>(copy.get());
        }
        TRemindRow row;
        if (Accepts(record) && MakeRow(record, now, row))
            FRows.push_back(row);
    }
    Follow(true);
}

const TRemindRow *TRemindEventTaskDataSetBase::FindRow(int AID) const
{
    const int index = IndexOf(AID);
    return index < 0 ? nullptr : &FRows[index];
}

int TRemindEventTaskDataSetBase::IndexOf(int AID) const
{
    for (int i = 0; i < int(FRows.size()); ++i)
        if (FRows[i].ID == AID)
            return i;
    return -1;
}

bool TRemindEventTaskDataSetBase::IsDue(const TRemindRow &ARow, TDateTime AMoment)
{
    return !IsNull(ARow.NextRemindTime) && ARow.NextRemindTime <= AMoment - TReminder::DueTolerance;
}

TDateTime TRemindEventTaskDataSetBase::GetDueTime(const TRemindRow &ARow)
{
    TDateTime due = ARow.StartTime;
    if (ARow.RemindType == rtBeforeEnd && !IsNull(ARow.EndTime))
    {
        due = ARow.EndTime;
        // The stored end of a whole-day item is the day after its last day.
        if (!IsNull(ARow.StartTime) && TEventTaskUtils::IsWholeDaySpan(ARow.StartTime, ARow.EndTime))
            due = ARow.EndTime - 1;
    }
    // A task may lack its start or its due time; a moment outside the calendar is never shown.
    if (IsNull(due))
        due = IsNull(ARow.EndTime) ? ARow.NextRemindTime : ARow.EndTime;
    return due;
}

bool TRemindEventTaskDataSetBase::MakeRow(TEventTaskBase *ARecord, TDateTime, TRemindRow &ARow) const
{
    ARow.ID = ARecord->GetID();
    ARow.OccurrenceID = MinInt;
    ARow.RemindType = ARecord->GetRemindType();
    ARow.StartTime = ARecord->GetStartTime();
    ARow.EndTime = ARecord->GetEndTime();
    ARow.NextRemindTime = ARecord->GetNextRemindTime();
    ARow.SoundFile = ARecord->GetRemindSoundFile();
    ARow.Place = ARecord->GetPlace();
    ARow.Content = ARecord->GetContent();
    return ARow.RemindType != rtNoRemind && !IsNull(ARow.NextRemindTime);
}

void TRemindEventTaskDataSetBase::Scan(TDateTime AMoment)
{
    const QList<IReminderWindow *> windows = FReminder->GetWindows();
    for (IReminderWindow *window : windows)
        window->BeginUpdate();
    const auto endUpdate = qScopeGuard([&windows] {
        for (IReminderWindow *window : windows)
            window->EndUpdate();
    });
    for (const TRemindRow &row : FRows)
    {
        if (IsDue(row, AMoment))
            ShowRow(row, FShown.contains(row.ID));
        else if (FShown.contains(row.ID))
            RemoveShown(row.ID);
    }
}

void TRemindEventTaskDataSetBase::ShowRow(const TRemindRow &ARow, bool AShown)
{
    const TDateTime due = GetDueTime(ARow);
    FShown.insert(ARow.ID, ARow.OccurrenceID);
    for (IReminderWindow *window : FReminder->GetWindows())
    {
        if (AShown)
            window->UpdateItem(FKind, ARow.ID, ARow.OccurrenceID, ARow.SoundFile, ARow.StartTime, ARow.EndTime, due,
                               ARow.Place, ARow.Content);
        else
            window->AddItem(FKind, ARow.ID, ARow.OccurrenceID, ARow.SoundFile, ARow.StartTime, ARow.EndTime, due,
                            ARow.Place, ARow.Content);
    }
}

void TRemindEventTaskDataSetBase::RemoveShown(int AID)
{
    const int occurrenceID = FShown.value(AID, MinInt);
    FShown.remove(AID);
    for (IReminderWindow *window : FReminder->GetWindows())
        window->RemoveItem(FKind, AID, occurrenceID);
}

void TRemindEventTaskDataSetBase::DeleteRow(int AID)
{
    if (FShown.contains(AID))
        RemoveShown(AID);
    const int index = IndexOf(AID);
    if (index >= 0)
        FRows.erase(FRows.begin() + index);
}

void TRemindEventTaskDataSetBase::PutRow(TEventTaskBase *ARecord)
{
    const int id = ARecord->GetID();
    const TDateTime now = NowDateTime();
    TRemindRow row;
    if (!Accepts(ARecord) || !MakeRow(ARecord, now, row))
    {
        DeleteRow(id);
        return;
    }
    const int index = IndexOf(id);
    if (index < 0)
        FRows.push_back(row);
    else
        FRows[index] = row;
    const bool shown = FShown.contains(id);
    // A switched-off service raises nothing new; what it shows still follows the record.
    if (IsDue(row, now) && (shown || FReminder->GetActive()))
        ShowRow(row, shown);
    else if (shown)
        RemoveShown(id);
}

TEventTaskBase *TRemindEventTaskDataSetBase::CheckedRecord(TDomainObject *AObject) const
{
    KQ_ASSERT(AObject != nullptr && AObject->GetDomainClass() == FClass);
    return static_cast<TEventTaskBase *>(AObject);
}

void TRemindEventTaskDataSetBase::ObjectInserted(TDomainObject *AObject)
{
    ObjectChanged(AObject);
}

void TRemindEventTaskDataSetBase::ObjectChanged(TDomainObject *AObject)
{
    CheckedRecord(AObject);
    TDomainObjectPtr copy = CopyOf(AObject);
    PutRow(static_cast<TEventTaskBase *>(copy.get()));
}

void TRemindEventTaskDataSetBase::ObjectDeleted(TDomainObject *AObject)
{
    DeleteRow(CheckedRecord(AObject)->GetID());
}

// TRemindEventDataSet -------------------------------------------------------------------------------

TRemindEventDataSet::TRemindEventDataSet(TReminder *AReminder)
    : TRemindEventTaskDataSetBase(AReminder, rkEvent, Qv::TEvent::ClassInfo())
{
}

IDataSetSourcePtr TRemindEventDataSet::SelectRows(TDateTime ANextRebuild)
{
    return TEventGateway::FindEventsToRemind(ANextRebuild);
}

bool TRemindEventDataSet::Accepts(TEventTaskBase *ARecord) const
{
    auto *event = static_cast<Qv::TEvent *>(ARecord);
    if (event->GetDeletedFlag())
        return false;
    if (event->IsRecurring())
        return event->GetRemindType() != rtNoRemind || event->GetHasSpecialItem();
    const TDateTime next = event->GetNextRemindTime();
    return event->GetRemindType() != rtNoRemind && !IsNull(next) && next <= GetNextRebuild();
}

bool TRemindEventDataSet::MakeRow(TEventTaskBase *ARecord, TDateTime AMoment, TRemindRow &ARow) const
{
    if (!ARecord->IsRecurring())
        return TRemindEventTaskDataSetBase::MakeRow(ARecord, AMoment, ARow);
    auto *event = static_cast<Qv::TEvent *>(ARecord);
    TDateTime occurrence = event->GetCurrentOrNextOccurrence(AMoment);
    if (IsNull(occurrence))
        return false;
    TDateTime next = event->GetNextRemindTime();
    const int remindType = event->GetRemindType();
    // A dismissal stores the reminder of a later occurrence: the row stands for that one.
    if (!IsNull(next) && (remindType == rtBeforeStart || remindType == rtBeforeEnd))
    {
        for (int step = 0; step < MaxOccurrenceSteps; ++step)
        {
            const TDateTime following = event->GetNextOccurrence(occurrence);
            if (IsNull(following))
                break;
            const TDateTime remind = event->GetOccurrenceRemindTime(following);
            if (IsNull(remind) || remind > next)
                break;
            occurrence = following;
        }
    }
    // An occurrence that does not remind (a changed one whose reminder was cleared, or one of a
    // series that reminds only in changed occurrences) hands over to the next one that does, so
    // the row never waits for the next rebuild while a later reminder falls due.
    const TDateTime horizon = GetNextRebuild() + 366;
    const bool hasSpecialItems = event->GetHasSpecialItem();
    for (int step = 0; step < MaxOccurrenceSteps && !IsNull(occurrence) && occurrence <= horizon; ++step)
    {
        ARow.ID = event->GetID();
        ARow.OccurrenceID = MinInt;
        ARow.StartTime = occurrence;
        ARow.EndTime = TEventTaskUtils::IncMinutes(occurrence, event->GetOccurrenceDuration());
        ARow.RemindType = remindType;
        ARow.SoundFile = event->GetRemindSoundFile();
        ARow.Place = event->GetPlace();
        ARow.Content = event->GetContent();
        TDateTime remind = next;
        if (TEventItem *item = hasSpecialItems ? event->FindSpecialItem(occurrence) : nullptr)
        {
            ARow.OccurrenceID = item->GetID();
            ARow.StartTime = item->GetStartTime();
            ARow.EndTime = item->GetEndTime();
            ARow.RemindType = item->GetRemindType();
            ARow.SoundFile = item->GetRemindSoundFile();
            ARow.Place = item->GetPlace();
            ARow.Content = item->GetContent();
            if (ARow.RemindType != rtNoRemind && IsNull(remind))
                remind = OwnRemindTime(item);
        }
        else if (remindType != rtNoRemind && IsNull(remind))
            remind = event->GetOccurrenceRemindTime(occurrence);
        if (ARow.RemindType != rtNoRemind && !IsNull(remind))
        {
            ARow.NextRemindTime = remind;
            return true;
        }
        // The stored time belonged to the occurrence passed over.
        next = NullDateTime;
        occurrence = event->GetNextOccurrence(occurrence);
    }
    return false;
}

// TRemindTaskDataSet --------------------------------------------------------------------------------

TRemindTaskDataSet::TRemindTaskDataSet(TReminder *AReminder)
    : TRemindEventTaskDataSetBase(AReminder, rkTask, TTask::ClassInfo())
{
}

IDataSetSourcePtr TRemindTaskDataSet::SelectRows(TDateTime ANextRebuild)
{
    return TTaskGateway::FindTasksToRemind(ANextRebuild);
}

bool TRemindTaskDataSet::Accepts(TEventTaskBase *ARecord) const
{
    auto *task = static_cast<TTask *>(ARecord);
    const TDateTime next = task->GetNextRemindTime();
    return !task->GetDeletedFlag() && task->GetRemindType() != rtNoRemind && !IsNull(next) &&
           next <= GetNextRebuild() && task->GetState() != tsCompleted;
}

// TReminder ------------------------------------------------------------------------------------------

TReminder::TReminder() : FTimer(new QTimer(this))
{
    FTimer->setInterval(TimerInterval);
    ConnectCommand(FTimer, &QTimer::timeout, this, [this] { TimerTick(); });
}

TReminder::~TReminder()
{
    FTimer->stop();
    FreeLists();
}

TReminder *TReminder::GetInstance(bool ACreate)
{
    if (!Instance() && ACreate)
        Instance() = new TReminder();
    return Instance();
}

void TReminder::RegisterInstance()
{
    TQvDBFileBase::RegisterListener(GetInstance(true));
}

void TReminder::UnregisterInstance()
{
    if (!Instance())
        return;
    TQvDBFileBase::UnregisterListener(Instance());
    delete Instance();
    Instance() = nullptr;
}

void TReminder::SetActive(bool AOn)
{
    FActive = AOn;
    if (AOn)
        Scan();
}

void TReminder::AddWindow(IReminderWindow *AWindow)
{
    TReminder *reminder = GetInstance(true);
    if (!reminder->FWindows.contains(AWindow))
        reminder->FWindows.append(AWindow);
}

void TReminder::RemoveWindow(IReminderWindow *AWindow)
{
    if (TReminder *reminder = GetInstance(false))
        reminder->FWindows.removeAll(AWindow);
}

void TReminder::FileOpened(TQvDBFileBase *AFile)
{
    if (AFile == nullptr || AFile != TQvDBFileBase::GetInstance(false))
        return;
    SetActive(false);
    RebuildDueLists();
    FTimer->start();
}

void TReminder::FileClosing(TQvDBFileBase *AFile)
{
    if (AFile == nullptr || AFile != TQvDBFileBase::GetInstance(false))
        return;
    FTimer->stop();
    for (IReminderWindow *window : QList<IReminderWindow *>(FWindows))
        window->Clear();
    FreeLists();
}

void TReminder::FreeLists()
{
    FEventList.reset();
    FTaskList.reset();
}

void TReminder::RebuildDueLists()
{
    TQvDBFileBase *file = TQvDBFileBase::GetInstance(false);
    if (file == nullptr || !file->IsOpen())
        return;
    FNextRebuildTime = NowDateTime() + 1;
    const bool hadLists = FEventList || FTaskList;
    FreeLists();
    // Made completely before they replace nothing: a failing query leaves no half list behind.
    auto events = std::make_unique<TRemindEventDataSet>(this);
    events->Open(FNextRebuildTime);
    auto tasks = std::make_unique<TRemindTaskDataSet>(this);
    tasks->Open(FNextRebuildTime);
    FEventList = std::move(events);
    FTaskList = std::move(tasks);
    if (hadLists)
        for (IReminderWindow *window : QList<IReminderWindow *>(FWindows))
            window->Clear();
    Scan();
}

void TReminder::TimerTick()
{
    if (NowDateTime() > FNextRebuildTime)
        RebuildDueLists();
    else
        Scan();
}

void TReminder::Scan()
{
    if (!FActive || !FEventList || !FTaskList)
        return;
    const TDateTime now = NowDateTime();
    FEventList->Scan(now);
    FTaskList->Scan(now);
}
