#include "calendar-ui/reminders/Reminder.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/core/kqUtils.h"
#include "foundation/domain/kqDomainDataSet.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/events/Event.h"
#include "model/events/EventGateway.h"
#include "model/events/EventTaskUtils.h"
#include "model/events/RemindRule.h"
#include "model/events/Task.h"
#include "model/events/TaskGateway.h"
#include "platform/system/ScopeExit.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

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
    BeginFill(ANextRebuild, SelectRows(ANextRebuild));
    FillSome(QDeadlineTimer(QDeadlineTimer::Forever));
}

IkqPendingRowsPtr TRemindEventTaskDataSetBase::StartReading(TDateTime ANextRebuild, std::function<void()> ADone)
{
    // A part at a time: only the rows of a part or two are in memory at once, not those of the
    // whole table, beside the rows the list keeps of them.
    std::tie(FNextRowID, FLastRowID) = TQvDataGateway::RowIDRange(FClass->GetTableName());
    FNextRebuild = ANextRebuild;
    FPartRead = std::move(ADone);
    return ReadPart();
}

IkqPendingRowsPtr TRemindEventTaskDataSetBase::ReadPart()
{
    const qint64 last = std::min(FLastRowID, FNextRowID + ReadPartRows - 1);
    // The last part reads on to the end of the table: rows added after the parts were laid out,
    // before the list follows the model, are read with it.
    const qint64 to = last < FLastRowID ? last : std::numeric_limits<qint64>::max();
    IkqPendingRowsPtr part = SelectRowsInBackground(FNextRebuild, FNextRowID, to, FPartRead);
    FNextRowID = last + 1;
    return part;
}

void TRemindEventTaskDataSetBase::BeginFill(TDateTime ANextRebuild, IkqPendingRows &ARead)
{
    BeginFill(ANextRebuild, ARead.Take());
    ReadNextPart();
}

void TRemindEventTaskDataSetBase::ReadNextPart()
{
    if (FNextRowID <= FLastRowID)
        FNextPart = ReadPart();
}

bool TRemindEventTaskDataSetBase::TakeNextPart(const QDeadlineTimer &ADeadline)
{
    // A list filled at once waits for the part; one filled in slices comes back when it is there.
    if (!FNextPart->IsDone() && !ADeadline.isForever())
        return false;
    const IkqPendingRowsPtr part = std::move(FNextPart);
    FFilling = std::make_unique<TDomainDataSet>(part->Take(), FClass);
    FFilling->First();
    ReadNextPart();
    return true;
}

bool TRemindEventTaskDataSetBase::IsWaitingForRows() const
{
    return !FFilling && FNextPart && !FNextPart->IsDone();
}

void TRemindEventTaskDataSetBase::BeginFill(TDateTime ANextRebuild, const IDataSetSourcePtr &ARows)
{
    FNextRebuild = ANextRebuild;
    FRows.clear();
    FRowIndex.clear();
    FShown.clear();
    FReported.clear();
    FNextPart.reset();
    FFilling = std::make_unique<TDomainDataSet>(ARows, FClass);
    FFilling->First();
    FFillMoment = NowDateTime();
    Follow(true);
}

bool TRemindEventTaskDataSetBase::FillSome(const QDeadlineTimer &ADeadline)
{
    int count = 0;
    while (FFilling || FNextPart)
    {
        if (!FFilling && !TakeNextPart(ADeadline))
            return false;
        while (!FFilling->Eof())
        {
            auto *record = dynamic_cast<TEventTaskBase *>(FFilling->GetRowObject());
            KQ_ASSERT(record != nullptr);
            if (!FReported.contains(record->GetID()))
                FillRow(record);
            FFilling->Next();
            if (++count % 64 == 0 && !FFilling->Eof() && ADeadline.hasExpired())
                return false;
        }
        // The part's rows are gone through: their memory goes to the next part.
        FFilling.reset();
        if (FNextPart && ADeadline.hasExpired())
            return false;
    }
    FReported.clear();
    return true;
}

void TRemindEventTaskDataSetBase::FillRow(TEventTaskBase *ARecord)
{
    // A single record is judged on the row itself; only a series needs a copy of its own.
    TDomainObjectPtr copy;
    if (ARecord->IsRecurring())
    {
        copy = CopyOf(ARecord);
        ARecord = dynamic_cast<TEventTaskBase *>(copy.get());
    }
    TRemindRow row;
    if (Accepts(ARecord) && MakeRow(ARecord, FFillMoment, row))
        AppendRow(row);
}

void TRemindEventTaskDataSetBase::AppendRow(const TRemindRow &ARow)
{
    FRowIndex.insert(ARow.ID, int(FRows.size()));
    FRows.push_back(ARow);
    // Most rows name the same sound: tens of thousands of them share one copy of its file name.
    if (FRows.size() > 1 && FRows[FRows.size() - 2].SoundFile == ARow.SoundFile)
        FRows.back().SoundFile = FRows[FRows.size() - 2].SoundFile;
}

const TRemindRow *TRemindEventTaskDataSetBase::FindRow(int AID) const
{
    const int index = IndexOf(AID);
    return index < 0 ? nullptr : &FRows[index];
}

int TRemindEventTaskDataSetBase::IndexOf(int AID) const
{
    return FRowIndex.value(AID, -1);
}

bool TRemindEventTaskDataSetBase::IsDue(const TRemindRow &ARow, TDateTime AMoment)
{
    return TRemindRule::IsDue(ARow.NextRemindTime, AMoment);
}

TDateTime TRemindEventTaskDataSetBase::GetDueTime(int AKind, const TRemindRow &ARow)
{
    if (AKind == rkTask)
        return TRemindRule::TaskDueTime(ARow.StartTime, ARow.EndTime, ARow.NextRemindTime);
    return TRemindRule::DueTime(ARow.RemindType, ARow.StartTime, ARow.EndTime, ARow.NextRemindTime);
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
    return TRemindRule::Reminds(ARow.RemindType) && !IsNull(ARow.NextRemindTime);
}

void TRemindEventTaskDataSetBase::Scan(TDateTime AMoment)
{
    size_t position = 0;
    Scan(AMoment, position, QDeadlineTimer(QDeadlineTimer::Forever));
}

bool TRemindEventTaskDataSetBase::Scan(TDateTime AMoment, size_t &APosition, const QDeadlineTimer &ADeadline)
{
    const QList<IReminderWindow *> windows = FReminder->GetWindows();
    for (IReminderWindow *window : windows)
        window->BeginUpdate();
    const auto endUpdate = qScopeGuard([&windows] {
        for (IReminderWindow *window : windows)
            window->EndUpdate();
    });
    for (int count = 1; APosition < FRows.size(); ++APosition, ++count)
    {
        const TRemindRow &row = FRows[APosition];
        if (IsDue(row, AMoment))
            ShowRow(row, FShown.contains(row.ID));
        else if (FShown.contains(row.ID))
            RemoveShown(row.ID);
        if (count % 64 == 0 && ADeadline.hasExpired())
        {
            ++APosition;
            break;
        }
    }
    return APosition >= FRows.size();
}

void TRemindEventTaskDataSetBase::ShowRow(const TRemindRow &ARow, bool AShown)
{
    const TDateTime due = GetDueTime(FKind, ARow);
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
    // Reported by the model while the list fills: its row as read no longer counts.
    if (FFilling || FNextPart)
        FReported.insert(AID);
    if (FShown.contains(AID))
        RemoveShown(AID);
    const int index = IndexOf(AID);
    if (index < 0)
        return;
    // The last row takes its place: the rows' order is of no account (the windows sort their lines).
    FRowIndex.remove(AID);
    if (index != int(FRows.size()) - 1)
    {
        FRows[size_t(index)] = std::move(FRows.back());
        FRowIndex.insert(FRows[size_t(index)].ID, index);
    }
    FRows.pop_back();
}

void TRemindEventTaskDataSetBase::PutRow(TEventTaskBase *ARecord)
{
    const int id = ARecord->GetID();
    if (FFilling || FNextPart)
        FReported.insert(id);
    const TDateTime now = NowDateTime();
    TRemindRow row;
    if (!Accepts(ARecord) || !MakeRow(ARecord, now, row))
    {
        DeleteRow(id);
        return;
    }
    const int index = IndexOf(id);
    if (index < 0)
        AppendRow(row);
    else
        FRows[size_t(index)] = row;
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

IkqPendingRowsPtr TRemindEventDataSet::SelectRowsInBackground(TDateTime ANextRebuild, qint64 AFromRowID,
                                                              qint64 AToRowID, std::function<void()> ADone)
{
    return TEventGateway::FindEventsToRemindInBackground(ANextRebuild, AFromRowID, AToRowID, std::move(ADone));
}

bool TRemindEventDataSet::Accepts(TEventTaskBase *ARecord) const
{
    return TRemindRule::EventMayRemind(static_cast<Qv::TEvent *>(ARecord), GetNextRebuild());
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
            if (TRemindRule::Reminds(ARow.RemindType) && IsNull(remind))
                remind = TRemindRule::RemindTime(item);
        }
        else if (TRemindRule::Reminds(remindType) && IsNull(remind))
            remind = event->GetOccurrenceRemindTime(occurrence);
        if (TRemindRule::Reminds(ARow.RemindType) && !IsNull(remind))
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

IkqPendingRowsPtr TRemindTaskDataSet::SelectRowsInBackground(TDateTime ANextRebuild, qint64 AFromRowID, qint64 AToRowID,
                                                             std::function<void()> ADone)
{
    return TTaskGateway::FindTasksToRemindInBackground(ANextRebuild, AFromRowID, AToRowID, std::move(ADone));
}

bool TRemindTaskDataSet::Accepts(TEventTaskBase *ARecord) const
{
    return TRemindRule::TaskMayRemind(static_cast<TTask *>(ARecord), GetNextRebuild());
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
    ++FWork;
    EndScan();
    FRebuild.reset();
    FEventList.reset();
    FTaskList.reset();
}

struct TReminder::TRebuild
{
    std::unique_ptr<TRemindEventDataSet> Events;
    std::unique_ptr<TRemindTaskDataSet> Tasks;
    IkqPendingRowsPtr EventRows;
    IkqPendingRowsPtr TaskRows;
    bool HadLists = false;
    // The rows are taken and the lists being filled, in slices or not.
    bool Filling = false;
    bool Sliced = false;
    // The filling waits for the rows of a list's next part: the end of that read goes on with it.
    bool Waiting = false;
};

void TReminder::RebuildDueLists()
{
    TQvDBFileBase *file = TQvDBFileBase::GetInstance(false);
    if (file == nullptr || !file->IsOpen())
        return;
    FNextRebuildTime = NowDateTime() + 1;
    const bool hadLists = FEventList || FTaskList;
    FreeLists();
    // Made completely before they replace nothing: a failing query leaves no half list behind.
    auto rebuild = std::make_unique<TRebuild>();
    rebuild->HadLists = hadLists;
    rebuild->Events = std::make_unique<TRemindEventDataSet>(this);
    rebuild->Tasks = std::make_unique<TRemindTaskDataSet>(this);
    // A file of usual size is read here at once: the lists, and the reminder window with what fell
    // due, are there when the main window first takes input. The rows of a large one are read in
    // the background and the lists filled in slices, so that the main window answers meanwhile.
    if (TQvDataGateway::HighestID(Qv::TEvent::ClassInfo()) + TQvDataGateway::HighestID(TTask::ClassInfo()) <
        LargeFileRows)
    {
        rebuild->Events->Open(FNextRebuildTime);
        rebuild->Tasks->Open(FNextRebuildTime);
        rebuild->Filling = true;
        FRebuild = std::move(rebuild);
        ContinueRebuild();
        return;
    }
    const quint64 work = FWork;
    const auto done = [this, work] {
        TCommandGuard::Run([this, work] {
            if (work != FWork || !FRebuild)
                return;
            if (!FRebuild->Filling)
                FinishRebuild(true);
            else if (std::exchange(FRebuild->Waiting, false))
                ContinueRebuild();
        });
    };
    rebuild->EventRows = rebuild->Events->StartReading(FNextRebuildTime, done);
    rebuild->TaskRows = rebuild->Tasks->StartReading(FNextRebuildTime, done);
    FRebuild = std::move(rebuild);
    FinishRebuild(false);
}

void TReminder::FinishRebuild(bool ASliced)
{
    if (!FRebuild || FRebuild->Filling || !FRebuild->EventRows->IsDone() || !FRebuild->TaskRows->IsDone())
        return;
    FRebuild->Filling = true;
    FRebuild->Sliced = ASliced;
    {
        const TScopeFail dropRebuild([&] {
            // A failed read leaves no half list behind, and no rebuild that never ends.
            FRebuild.reset();
        });
        FRebuild->Events->BeginFill(FNextRebuildTime, *FRebuild->EventRows);
        FRebuild->Tasks->BeginFill(FNextRebuildTime, *FRebuild->TaskRows);
        FRebuild->EventRows.reset();
        FRebuild->TaskRows.reset();
    }
    ContinueRebuild();
}

void TReminder::ContinueRebuild()
{
    if (!FRebuild || !FRebuild->Filling)
        return;
    const QDeadlineTimer deadline(FRebuild->Sliced ? QDeadlineTimer(SliceMilliseconds)
                                                   : QDeadlineTimer(QDeadlineTimer::Forever));
    bool filled = false;
    bool waiting = false;
    {
        const TScopeFail dropRebuild([&] { FRebuild.reset(); });
        TRemindEventDataSet *events = FRebuild->Events.get();
        TRemindTaskDataSet *tasks = FRebuild->Tasks.get();
        // While the events wait for their next rows, the tasks go on.
        const bool eventsFilled = events->FillSome(deadline);
        const bool eventsWait = !eventsFilled && events->IsWaitingForRows();
        const bool tasksFilled = (eventsFilled || eventsWait) && tasks->FillSome(deadline);
        const bool tasksWait = !tasksFilled && tasks->IsWaitingForRows();
        filled = eventsFilled && tasksFilled;
        waiting = (eventsFilled || eventsWait) && (tasksFilled || tasksWait) && !filled;
    }
    if (waiting)
    {
        FRebuild->Waiting = true;
        return;
    }
    if (!filled)
    {
        RunSoon(&TReminder::ContinueRebuild);
        return;
    }
    const std::unique_ptr<TRebuild> rebuild = std::move(FRebuild);
    FEventList = std::move(rebuild->Events);
    FTaskList = std::move(rebuild->Tasks);
    if (rebuild->HadLists)
        for (IReminderWindow *window : QList<IReminderWindow *>(FWindows))
            window->Clear();
    if (!rebuild->Sliced)
    {
        Scan();
        return;
    }
    if (!FActive)
        return;
    // A list filled in slices may list thousands: it is scanned in slices too.
    // The windows take its lines in one update, sorted and shown once at its end.
    FScanning = true;
    FEventScanPosition = 0;
    FTaskScanPosition = 0;
    FScanMoment = NowDateTime();
    FScanWindows = FWindows;
    for (IReminderWindow *window : FScanWindows)
        window->BeginUpdate();
    ContinueScan();
}

void TReminder::ContinueScan()
{
    if (!FScanning)
        return;
    if (FActive && FEventList && FTaskList)
    {
        const QDeadlineTimer deadline(SliceMilliseconds);
        bool scanned = false;
        {
            const TScopeFail endScan([&] {
                // The next tick scans again, as any scan would after a failure.
                EndScan();
            });
            scanned = FEventList->Scan(FScanMoment, FEventScanPosition, deadline) &&
                      FTaskList->Scan(FScanMoment, FTaskScanPosition, deadline);
        }
        if (!scanned)
        {
            RunSoon(&TReminder::ContinueScan);
            return;
        }
    }
    EndScan();
}

void TReminder::EndScan()
{
    if (!FScanning)
        return;
    FScanning = false;
    const QList<IReminderWindow *> windows = std::exchange(FScanWindows, {});
    for (IReminderWindow *window : windows)
        if (FWindows.contains(window))
            window->EndUpdate();
}

void TReminder::RunSoon(void (TReminder::*AStep)())
{
    const quint64 work = FWork;
    QTimer::singleShot(0, this, [this, work, AStep] {
        TCommandGuard::Run([this, work, AStep] {
            if (work == FWork)
                (this->*AStep)();
        });
    });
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
    // A scan in slices going on is as fresh.
    if (!FActive || !FEventList || !FTaskList || FScanning)
        return;
    const TDateTime now = NowDateTime();
    FEventList->Scan(now);
    FTaskList->Scan(now);
}
