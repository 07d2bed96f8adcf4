/*
 * Models calendar events and the occurrences of a series that were deleted or changed on their
 * own. TDeletedEventItems keeps the deleted starts as a plain list read through TEventGateway and
 * written by TEventMapper. TSpecialEventItems keeps the changed occurrences as a domain object
 * list whose removals stay marked until SaveChanges. TEvent creates both lists only when first
 * asked for them and drops them whenever it changes or is marked unmodified, so each new use reads
 * storage again. PrepareForSave empties both lists when the recurrence changed and recomputes the
 * stored C_HasSpecialItem flag, which occurrence queries check before reading deleted starts.
 * Registration wires the class into the type and mapper registries, gives the contact mapper its
 * anniversary hooks, and adds a repair step that runs when a data file opens.
 */
#include "model/events/Event.h"

#include "model/contacts/Contact.h"
#include "model/events/EventGateway.h"
#include "model/events/EventItemGateway.h"
#include "model/events/EventItemMapper.h"
#include "model/events/EventLabel.h"
#include "model/events/EventMapper.h"
#include "model/events/EventTaskUtils.h"
#include "model/events/RemindRule.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/InfoTypeRegistry.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/core/kqUtils.h"

#include <QDebug>

namespace
{
// A function-local static: it is made on first use and keeps one address, which
// UnregisterEventClasses compares against what the contact mapper holds.
TEventAnniversaryEvents &AnniversaryEvents()
{
    static TEventAnniversaryEvents events;
    return events;
}

// As a file opens for writing without its upkeep mark, the events of its contacts in the recycle
// bin that a file written before they went there along with their contact left outside it go there
// too (TEventMapper::RecycleEventsOfRecycledContacts): a contact in the recycle bin reminds of
// nothing, whichever program put it there. Run before anything is read from the file; a failure
// leaves the events where they were, outside the recycle bin, and the file opens all the same.
void RecycleEventsOfRecycledContacts(TkqConnectionBase *AConnection)
{
    // Only a positive count is logged; when nothing moved, nothing is written.
    if (const int moved = TEventMapper::RecycleEventsOfRecycledContacts(AConnection); moved > 0)
        qInfo().noquote() << QStringLiteral("%1 events of contacts in the recycle bin went there with them").arg(moved);
}
} // namespace

// TDeletedEventItems

TDeletedEventItems::TDeletedEventItems(int AEventID) : FEventID(AEventID)
{
    // MinInt stands for an event not saved yet: there is nothing stored, so the list starts empty
    // and unmodified.
    if (FEventID != MinInt)
        Load();
}

void TDeletedEventItems::Add(TDateTime AStart)
{
    // A start already present, as SameDateTime judges it, leaves both the list and the modified
    // flag unchanged.
    if (Contains(AStart))
        return;
    FItems.append(AStart);
    FModified = true;
}

bool TDeletedEventItems::Contains(TDateTime AStart) const
{
    // Linear scan using SameDateTime rather than exact equality, so starts that differ only inside
    // its tolerance count as the same.
    for (const TDateTime item : FItems)
        if (TDateUtils::SameDateTime(item, AStart))
            return true;
    return false;
}

void TDeletedEventItems::Clear()
{
    // Marks the list modified even when it was already empty, so the next save writes the empty
    // set.
    FItems.clear();
    FModified = true;
}

void TDeletedEventItems::Load()
{
    // Replaces the list in hand, so unsaved additions are lost and the modified flag resets.
    FItems = TEventGateway::GetDeletedOccurrenceTimes(FEventID);
    FModified = false;
}

// An event that was new when the list was made gets its id here after its own save; with no id at
// all, nothing is written.
void TDeletedEventItems::Save(int AEventID)
{
    if (AEventID != MinInt)
        FEventID = AEventID;
    if (FEventID == MinInt)
        return;
    TEventMapper::SaveDeletedItems(this, FEventID);
}

// TSpecialEventItems

TSpecialEventItems::TSpecialEventItems(int AEventID, const IEventInfo *ASeries) : FEventID(AEventID), FSeries(ASeries)
{
    if (FSeries)
        Load(AEventID, ASeries);
}

void TSpecialEventItems::Load(int AEventID, const IEventInfo *ASeries)
{
    // Both the id and the series are replaced before the MinInt check, so a later save uses them
    // even when nothing is read here.
    FEventID = AEventID;
    FSeries = ASeries;
    if (FEventID == MinInt)
        return;
    IDataSetSourcePtr source = TEventItemGateway::FindItemsOfEvent(FEventID, 0);
    TDataSet *dataSet = source->GetDataSet();
    QList<TDateTime> starts;
    // All scheduled starts are gathered before any item is made; each item is then built by
    // CreateForOccurrence from the event id, that start and the series, and the list owns it.
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        starts.append(dataSet->FieldByName(QStringLiteral("C_ScheduledTime"))->AsDateTime());
    for (const TDateTime start : starts)
        FList.AddObject(TDomainObjectPtr(TEventItem::CreateForOccurrence(FEventID, start, FSeries).release()));
}

TEventItem *TSpecialEventItems::GetItem(int AIndex) const
{
    return static_cast<TEventItem *>(FList.GetItem(AIndex));
}

bool TSpecialEventItems::IsMarkedDeleted(TEventItem *AItem) const
{
    return FList.IsMarkedDeleted(AItem);
}

TEventItem *TSpecialEventItems::Find(TDateTime AStart) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        TEventItem *item = GetItem(i);
        // Members marked for deletion are skipped, so removing a start and creating it again
        // yields the new member.
        if (!FList.IsMarkedDeleted(item) && TDateUtils::SameDateTime(item->GetScheduledTime(), AStart))
            return item;
    }
    return nullptr;
}

TEventItem *TSpecialEventItems::FindByID(int AID) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        TEventItem *item = GetItem(i);
        // New members have no stored id yet and are skipped, so only stored occurrences can match
        // an id.
        if (!FList.IsMarkedDeleted(item) && !item->IsNew() && item->GetID() == AID)
            return item;
    }
    return nullptr;
}

// Returns the live member at that start, else appends a new one; the list owns it, and the
// returned pointer stays valid as long as the list does.
TEventItem *TSpecialEventItems::GetOrCreate(TDateTime AStart)
{
    if (TEventItem *item = Find(AStart))
        return item;
    TDomainPtr<TEventItem> item = TEventItem::CreateForOccurrence(FEventID, AStart, FSeries);
    TEventItem *result = item.get();
    FList.AddObject(TDomainObjectPtr(item.release()));
    return result;
}

void TSpecialEventItems::Remove(TDateTime AStart)
{
    // Only marks the member; its row goes at SaveChanges. A start with no live member changes
    // nothing.
    if (TEventItem *item = Find(AStart))
        FList.MarkDeleted(item);
}

void TSpecialEventItems::Clear()
{
    FList.MarkAllDeleted();
}

int TSpecialEventItems::GetLiveCount() const
{
    int count = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (!FList.IsMarkedDeleted(GetItem(i)))
            ++count;
    return count;
}

bool TSpecialEventItems::IsModified() const
{
    return FList.IsModified();
}

// Only live members with unsaved edits are looked at: one that equals the series again is marked
// for deletion, so no stored row restates the series; the others take the event id, which a new
// event gets only after its own save.
void TSpecialEventItems::DropUnchanged(int AEventID)
{
    if (FSeries == nullptr)
        return;
    if (AEventID != MinInt)
        FEventID = AEventID;
    for (int i = 0; i < GetCount(); ++i)
    {
        TEventItem *item = GetItem(i);
        if (FList.IsMarkedDeleted(item) || !item->GetModified())
            continue;
        if (!item->IsDifferentFromSeries())
            FList.MarkDeleted(item);
        else if (FEventID != MinInt)
            item->SetEventID(FEventID);
    }
}

void TSpecialEventItems::Save(int AEventID)
{
    if (FSeries == nullptr)
        return;
    if (AEventID != MinInt)
        FEventID = AEventID;
    // By here an id must be known, either from creation or passed in.
    KQ_ASSERT(FEventID != MinInt);
    // Called without an argument because FEventID has just been set.
    DropUnchanged();
    FList.SaveChanges();
}

// TEvent

namespace Qv
{
KQ_DEFINE_DOMAIN_CLASS(TEvent)

TEvent::~TEvent() = default;

bool TEvent::GetHasSpecialItem() const
{
    return TEventInfoColumns::GetBool(this, QStringLiteral("C_HasSpecialItem"));
}

void TEvent::SetHasSpecialItem(bool AValue)
{
    TEventInfoColumns::SetBool(this, QStringLiteral("C_HasSpecialItem"), AValue);
}

int TEvent::GetAnniversaryContactID() const
{
    return GetIntegerField(QStringLiteral("C_AnniversaryContactID"));
}

void TEvent::SetAnniversaryContactID(int AValue)
{
    SetIntegerField(QStringLiteral("C_AnniversaryContactID"), AValue);
}

int TEvent::GetAnniversaryType() const
{
    const int value = GetIntegerField(QStringLiteral("C_AnniversaryType"));
    // A row without a value counts as an ordinary event.
    return value == MinInt ? atOrdinary : value;
}

void TEvent::SetAnniversaryType(int AValue)
{
    SetIntegerField(QStringLiteral("C_AnniversaryType"), AValue);
}

int TEvent::FindLabelIDOfType(int ALabelType)
{
    return TEventTaskLabelBase::FindIDOfType(QStringLiteral("T_EventLabel"), ALabelType);
}

// New events get the label of the None type, a start from NextHalfHour of now, an end 60 minutes
// later and a reminder 30 minutes before the start.
void TEvent::InitNew()
{
    TEventTaskBase::InitNew();
    SetHasSpecialItem(false);
    SetAnniversaryType(atOrdinary);
    const int labelID = FindLabelIDOfType(TEventTaskLabelDefaults::NoneLabelType);
    SetLabelID(labelID);
    // The field handlers are not installed yet: the colour follows the label here.
    if (labelID != MinInt)
        LabelIDChanged();
    SetWholeDayFlag(false);
    const TDateTime start = TDateUtils::NextHalfHour(Now());
    SetStartTime(start);
    SetEndTime(TEventTaskUtils::IncMinutes(start, 60));
    SetRemindType(rtBeforeStart);
    SetRemindBeforeMinutes(30);
}

void TEvent::AfterCreate()
{
    TEventTaskBase::AfterCreate();
    // Without a row source there is no field to watch, so the handler is installed only with one.
    if (GetRowSource())
        AddFieldChangeHandler(QStringLiteral("C_RecurrenceStartDate"),
                              TMethod<>(this, &TEvent::RecurrenceStartDateChanged));
}

void TEvent::RecurrenceStartDateChanged()
{
    // Keeps the time of day of the start, moving the start and end onto the new range start date.
    if (IsRecurring())
        SetOccurrenceStartTime(TDateUtils::TimeOf(GetStartTime()));
}

void TEvent::FreeOccurrenceLists()
{
    // The next GetDeletedItems or GetSpecialItems makes a fresh list from storage; unsaved
    // occurrence edits are lost.
    FDeletedItems.reset();
    FSpecialItems.reset();
}

void TEvent::Changed()
{
    // Lists are dropped before the base class reacts, so anything it triggers sees lists read from
    // storage.
    FreeOccurrenceLists();
    TEventTaskBase::Changed();
}

bool TEvent::AreDeletedItemsModified() const
{
    return FDeletedItems && FDeletedItems->GetModified();
}

bool TEvent::AreSpecialItemsModified() const
{
    return FSpecialItems && FSpecialItems->IsModified();
}

int TEvent::CountOccurrencesDroppedBySave()
{
    // A new event has nothing stored, and an unchanged recurrence keeps its exceptions, so both
    // give zero.
    if (IsNew() || !IsRecurrenceChanged())
        return 0;
    // The stored ones: a validation before the save prepares it, and has emptied the lists in hand.
    return int(TEventGateway::GetDeletedOccurrenceTimes(GetID()).size()) +
           TEventItemGateway::FindItemsOfEvent(GetID(), 0)->GetDataSet()->RecordCount();
}

bool TEvent::GetModified() const
{
    // An event counts as modified when either occurrence list has unsaved changes, even if its own
    // fields are unchanged.
    return TEventTaskBase::GetModified() || AreDeletedItemsModified() || AreSpecialItemsModified();
}

void TEvent::SetModified(bool AValue)
{
    TEventTaskBase::SetModified(AValue);
    // After a save or a discard the lists are dropped, so the next use reads what storage now
    // holds.
    if (!AValue)
        FreeOccurrenceLists();
}

void TEvent::PrepareForSave()
{
    TEventTaskBase::PrepareForSave();
    // A new recurrence moves every occurrence: the exceptions of the old one would land on the
    // wrong days.
    if (IsRecurrenceChanged())
    {
        GetDeletedItems()->Clear();
        GetSpecialItems()->Clear();
        TEventTaskBaseRec::SetNextRemindTime(NullDateTime);
    }
    // Runs before the flag is worked out, so occurrences that equal the series again do not count
    // toward it.
    if (AreSpecialItemsModified())
        GetSpecialItems()->DropUnchanged();
    // The flag is recomputed only when a list changed; otherwise the stored value stays.
    if (AreDeletedItemsModified() || AreSpecialItemsModified())
        SetHasSpecialItem(GetDeletedItems()->GetCount() > 0 || GetSpecialItems()->GetLiveCount() > 0);
}

const TDomainClass *TEvent::GetLabelClass() const
{
    return TEventLabel::ClassInfo();
}

std::unique_ptr<TRecurrenceInfo> TEvent::CreateRecurrenceCopy() const
{
    return std::make_unique<TRecurrenceInfo>(GetRecurrenceInfo());
}

void TEvent::UpdateNextRemindTime()
{
    // A recurring event keeps no next remind time of its own here.
    if (!IsRecurring())
        TEventTaskBase::UpdateNextRemindTime();
}

TDateTime TEvent::GetOccurrenceStartTime() const
{
    return TDateUtils::TimeOf(GetStartTime());
}

qint64 TEvent::GetOccurrenceDuration() const
{
    const TDateTime start = GetStartTime();
    const TDateTime end = GetEndTime();
    // A missing start or end gives a duration of zero.
    if (TDateUtils::IsNullDateTime(start) || TDateUtils::IsNullDateTime(end))
        return 0;
    return TEventTaskUtils::GetDurationMinutes(start, end);
}

void TEvent::SetOccurrenceStartTime(TDateTime AValue)
{
    // Single events ignore this. Example: start 09:00, end 10:30 (90 minutes) and a range starting
    // on day D give start D 09:00 and end D 10:30; without a range start date only the time is
    // kept.
    if (!IsRecurring())
        return;
    const qint64 duration = GetOccurrenceDuration();
    const TDateTime rangeStart = GetRecurrenceStartDate();
    const TDateTime time = TDateUtils::TimeOf(AValue);
    const TDateTime start = TDateUtils::IsNullDateTime(rangeStart) ? time : TDateUtils::DateOf(rangeStart) + time;
    SetStartTime(start);
    SetEndTime(TEventTaskUtils::IncMinutes(start, duration));
}

void TEvent::SetOccurrenceDuration(qint64 AValue)
{
    const TDateTime start = GetStartTime();
    // Single events and events without a start are left unchanged.
    if (!IsRecurring() || TDateUtils::IsNullDateTime(start))
        return;
    SetEndTime(TEventTaskUtils::IncMinutes(start, AValue));
}

TDateTime TEvent::SkipDeletedOccurrences(TDateTime AStart)
{
    if (TDateUtils::IsNullDateTime(AStart))
        return AStart;
    // The stored flag stands for changed and deleted occurrences alike: without it, and with no
    // list in hand (one changed but not saved yet), there are none to read (each read is a query).
    if (!FDeletedItems && !GetHasSpecialItem())
        return AStart;
    // Each deleted start is replaced by the pattern's next occurrence, rebuilt as that date plus
    // the event's own time of day. Example: a daily 09:00 series with D and D+1 deleted turns D
    // 09:00 into D+2 09:00; when the pattern runs out the result is the empty date.
    TDeletedEventItems *deleted = GetDeletedItems();
    if (deleted->GetCount() == 0)
        return AStart;
    TRecurrencePatternBase *pattern = GetRecurrencePatternObject();
    TDateTime start = AStart;
    while (!TDateUtils::IsNullDateTime(start) && deleted->Contains(start))
    {
        const TDateTime date = pattern->GetNextOccurrence(start);
        start = TDateUtils::IsNullDateTime(date) ? NullDateTime
                                                 : TDateUtils::DateOf(date) + TDateUtils::TimeOf(GetStartTime());
    }
    return start;
}

TDateTime TEvent::GetNextOccurrence(TDateTime AMoment)
{
    // Both queries take the base class result and then step past deleted starts.
    return SkipDeletedOccurrences(TEventTaskBase::GetNextOccurrence(AMoment));
}

TDateTime TEvent::GetCurrentOrNextOccurrence(TDateTime AMoment)
{
    return SkipDeletedOccurrences(TEventTaskBase::GetCurrentOrNextOccurrence(AMoment));
}

TDateTime TEvent::GetOccurrenceRemindTime(TDateTime AOccurrenceStart) const
{
    return TRemindRule::OccurrenceRemindTime(this, AOccurrenceStart, GetOccurrenceDuration());
}

TDeletedEventItems *TEvent::GetDeletedItems()
{
    // A new event passes MinInt, so its list starts empty without a read.
    if (!FDeletedItems)
        FDeletedItems = std::make_unique<TDeletedEventItems>(IsNew() ? MinInt : GetID());
    return FDeletedItems.get();
}

TSpecialEventItems *TEvent::GetSpecialItems()
{
    if (!FSpecialItems)
        FSpecialItems = std::make_unique<TSpecialEventItems>(IsNew() ? MinInt : GetID(), this);
    return FSpecialItems.get();
}

void TEvent::DeleteOccurrence(TDateTime AStart)
{
    // A deleted occurrence has no changes of its own any more.
    GetSpecialItems()->Remove(AStart);
    GetDeletedItems()->Add(AStart);
}

bool TEvent::IsOccurrenceDeleted(TDateTime AStart)
{
    return GetDeletedItems()->Contains(AStart);
}

bool TEvent::HasSpecialItem(TDateTime AStart)
{
    return GetSpecialItems()->Contains(AStart);
}

TEventItem *TEvent::FindSpecialItem(TDateTime AStart)
{
    return GetSpecialItems()->Find(AStart);
}

TEventItem *TEvent::GetOrCreateSpecialItem(TDateTime AStart)
{
    return GetSpecialItems()->GetOrCreate(AStart);
}

void TEvent::RemoveSpecialItem(TDateTime AStart)
{
    GetSpecialItems()->Remove(AStart);
}

TDomainPtr<TEvent> TEvent::CreateForContact(int AContactID, bool AConnected, int AType)
{
    // Looks up the contact's stored event of that type; the first row found is used.
    IDataSetSourcePtr source = TEventGateway::FindAnniversaryEvents(AContactID, AType, true, 0);
    TDataSet *dataSet = source->GetDataSet();
    TDomainPtr<TEvent> event;
    if (!dataSet->IsEmpty())
    {
        event = TEvent::Create(dataSet->FieldByName(QStringLiteral("C_ID"))->AsInteger(), AConnected);
        // A stored event in the recycle bin is taken out of it.
        if (event->GetDeletedFlag())
        {
            event->Edit();
            event->SetDeletedFlag(false);
        }
    }
    else
    {
        event = TEvent::Create(MinInt, AConnected);
        event->SetAnniversaryContactID(AContactID);
        event->SetAnniversaryType(AType);
    }
    // Clears the modified state set by the restore or the new field values, and drops the
    // occurrence lists.
    event->SetModified(false);
    return event;
}

TDomainPtr<TEvent> TEvent::GetAnniversaryEvent(TContact *AContact, int AType, bool AConnected, int ARemindBeforeMinutes)
{
    TDomainPtr<TEvent> event = CreateForContact(AContact->GetID(), AConnected, AType);
    // Only a new event is placed in the root folder of the events' information type; a stored one
    // keeps its folders.
    if (event->IsNew())
    {
        const int typeID = TEvent::ClassInfo()->GetInfoTypeID();
        TInfoTypeMgr *mgr = TInfoTypeMgr::GetInstance(false);
        KQ_ASSERT(mgr != nullptr);
        event->GetFolders()->Add(mgr->GetRootFolderID(typeID), mgr->GetRootFolderName(typeID));
    }
    event->SetupAnniversaryEvent(AContact, AType, ARemindBeforeMinutes);
    return event;
}

void TEvent::SetupAnniversaryEvent(TContact *AContact, int AType, int ARemindBeforeMinutes)
{
    // Only birthday and anniversary types can be set up; the contact's name is built into the
    // content and the matching label and calendar are set.
    KQ_ASSERT(AType == atBirthday || AType == atAnniversary);
    Edit();
    SetAnniversaryContactID(AContact->GetID());
    SetAnniversaryType(AType);
    const QString name = AContact->GetName();
    TDateTime rangeStart;
    if (AType == atBirthday)
    {
        SetContent(QStringLiteral("%1的生日").arg(name));
        SetLabelID(FindLabelIDOfType(TEventTaskLabelDefaults::BirthdayLabelType));
        SetCalendarIDValue(AContact->GetBirthdayCalendarID());
        rangeStart = AContact->GetBirthday();
    }
    else
    {
        SetContent(QStringLiteral("%1的纪念日").arg(name));
        SetLabelID(FindLabelIDOfType(TEventTaskLabelDefaults::AnniversaryLabelType));
        SetCalendarIDValue(AContact->GetAnniversaryCalendarID());
        rangeStart = AContact->GetAnniversary();
    }
    SetRecurrenceStartDate(rangeStart);
    SetRemindType(rtBeforeStart);
    SetRemindBeforeMinutes(ARemindBeforeMinutes);
    // A yearly series on the same day number every year, starting from the contact's date.
    TEventTaskRecurrence *recurrence = GetRecurrenceInfo();
    recurrence->SetPattern(rpAnnually);
    recurrence->SetAnnualSubPattern(mspDayNumber);
    recurrence->SetFrequency(1);
    recurrence->SetTimes(100);
    recurrence->SetRangeType(rrtNoEnd);
    TRecurrencePatternBase *pattern = GetRecurrencePatternObject();
    KQ_ASSERT(pattern != nullptr);
    // The pattern object is read after the recurrence fields are set, so the end date is the 100th
    // yearly occurrence counted from the contact's date.
    SetRecurrenceEndDate(pattern->GetNthOccurrence(100, rangeStart));
    // 1440 minutes is a whole day, starting at time 0, midnight.
    recurrence->SetDuration(1440);
    recurrence->SetStartTime(0);
}

void TEvent::DismissOccurrenceReminder(int AEventID, TDateTime AOccurrenceStart)
{
    TDomainPtr<TEvent> event = TEvent::Create(AEventID, false);
    KQ_ASSERT(!event->IsNew());
    event->Edit();
    event->TEventTaskBaseRec::SetNextRemindTime(NullDateTime);
    // A changed occurrence at that start only loses its own reminder; the series reminder is left
    // off.
    if (TEventItem *item = event->FindSpecialItem(AOccurrenceStart))
        item->SetRemindType(rtNoRemind);
    else
    {
        // The reminder moves to the first later occurrence whose reminder lies ahead: with a lead
        // time as long as the period, the next occurrence's reminder has passed already and would
        // fall due again at once.
        const TDateTime now = NowDateTime();
        TDateTime next = event->IsRecurring() ? event->GetNextOccurrence(AOccurrenceStart) : NullDateTime;
        TDateTime remind = NullDateTime;
        // At most 1000 steps, so a series whose reminders all lie in the past cannot loop forever.
        // Example: a yearly series with a lead time of 400 days has the next occurrence's reminder
        // already past, so the loop moves on a year.
        for (int step = 0; step < 1000 && !TDateUtils::IsNullDateTime(next); ++step)
        {
            remind = event->GetOccurrenceRemindTime(next);
            if (TDateUtils::IsNullDateTime(remind) || remind > now)
                break;
            next = event->GetNextOccurrence(next);
        }
        // With no later occurrence, no remind time, or a reminder still in the past after the
        // loop, the event's reminder is switched off.
        if (TDateUtils::IsNullDateTime(next) || TDateUtils::IsNullDateTime(remind) || remind <= now)
            event->SetRemindType(rtNoRemind);
        else
            event->SetNextRemindTime(remind);
    }
    event->Save();
}

void TEvent::ClearSpecialItemReminder(int AEventID, int ASpecialItemID)
{
    TDomainPtr<TEvent> event = TEvent::Create(AEventID, false);
    KQ_ASSERT(!event->IsNew());
    event->Edit();
    // FindByID matches only stored, live items; the event's next remind time is cleared whether or
    // not one is found.
    if (TEventItem *item = event->GetSpecialItems()->FindByID(ASpecialItemID))
        item->SetRemindType(rtNoRemind);
    event->TEventTaskBaseRec::SetNextRemindTime(NullDateTime);
    event->Save();
}

} // namespace Qv

// TEventAnniversaryEvents

void TEventAnniversaryEvents::SaveAnniversaryEvent(TContact *AContact, int AKind, int ARemindBeforeMinutes)
{
    // These three methods hand the work to TEventMapper unchanged.
    TEventMapper::SaveAnniversaryEvent(AContact, AKind, ARemindBeforeMinutes);
}

void TEventAnniversaryEvents::DeleteAnniversaryEvents(TContact *AContact, int AKind)
{
    TEventMapper::DeleteAnniversaryEvents(AContact, AKind);
}

TDomainBatch TEventAnniversaryEvents::MoveAnniversaryEvents(const QString &AContactKeys, bool ADeleted)
{
    return TEventMapper::MoveAnniversaryEvents(AContactKeys, ADeleted);
}

// Registration

void RegisterEventClasses()
{
    // Maps the information-type GUID to the class, then the class to its mapper; the
    // changed-occurrence classes are registered next.
    TInfoTypeRegistry::RegisterInfoClass(Qv::TEvent::ClassInfo()->GetInfoTypeGUID(), Qv::TEvent::ClassInfo());
    TMapperRegistry::RegisterMapper(Qv::TEvent::ClassInfo(), TEventMapper::ClassInfo());
    RegisterEventItemClasses();
    TContactMapper::SetAnniversaryEvents(&AnniversaryEvents());
    // Adds RecycleEventsOfRecycledContacts to the steps run as a data file opens.
    TQvDBFileBase::RegisterPutRightStep(&RecycleEventsOfRecycledContacts);
}

void UnregisterEventClasses()
{
    // Clears the contact mapper's hook only when it still points at this instance, so a hook
    // installed since is kept.
    if (TContactMapper::GetAnniversaryEvents() == &AnniversaryEvents())
        TContactMapper::SetAnniversaryEvents(nullptr);
    TQvDBFileBase::UnregisterPutRightStep(&RecycleEventsOfRecycledContacts);
}
