#pragma once

#include "model/contacts/ContactMapper.h"
#include "model/events/EventItem.h"
#include "model/events/EventTaskBase.h"
#include "foundation/domain/kqDomainObjectList.h"

#include <QList>

#include <memory>

// The calendar event: a single appointment or a recurring series, optionally the yearly reminder
// of a contact's birthday or anniversary. Single occurrences of a series can be deleted or changed
// without touching the series.

class TContact;

// Anniversary types, as stored in "C_AnniversaryType".
constexpr int atOrdinary = 0;
constexpr int atBirthday = 1;
constexpr int atAnniversary = 2;

// The deleted occurrences of one event, by scheduled start.
class TDeletedEventItems
{
public:
    // Loads the stored ones when AEventID is not MinInt.
    explicit TDeletedEventItems(int AEventID);

    // Nothing when already present.
    void Add(TDateTime AStart);
    // Same date-time within a millisecond.
    bool Contains(TDateTime AStart) const;
    int GetCount() const
    {
        return FItems.size();
    }
    TDateTime GetItem(int AIndex) const
    {
        return FItems.at(AIndex);
    }
    void Clear();
    void Load();
    // For a saved event (AEventID overrides the id given at creation, for an event saved since).
    void Save(int AEventID = MinInt);
    bool GetModified() const
    {
        return FModified;
    }
    void SetModified(bool AValue)
    {
        FModified = AValue;
    }

private:
    int FEventID;
    QList<TDateTime> FItems;
    bool FModified = false;
};

// The changed occurrences of one event. Members marked for deletion stay members until saved.
class TSpecialEventItems
{
public:
    // With a series, the stored occurrences are loaded at once. ASeries is not owned.
    TSpecialEventItems(int AEventID, const IEventInfo *ASeries);

    void Load(int AEventID, const IEventInfo *ASeries);
    // The member not marked for deletion at that scheduled start (within a millisecond).
    TEventItem *Find(TDateTime AStart) const;
    TEventItem *FindByID(int AID) const;
    TEventItem *GetOrCreate(TDateTime AStart);
    bool Contains(TDateTime AStart) const
    {
        return Find(AStart) != nullptr;
    }
    void Remove(TDateTime AStart);
    void Clear();
    int GetCount() const
    {
        return FList.GetCount();
    }
    TEventItem *GetItem(int AIndex) const;
    bool IsMarkedDeleted(TEventItem *AItem) const;
    // Members not marked for deletion.
    int GetLiveCount() const;
    bool IsModified() const;
    // Marks for deletion the changed members that equal the series again; the others take the
    // event id (when known). Nothing without a series.
    void DropUnchanged(int AEventID = MinInt);
    // DropUnchanged, then writes the members. Nothing without a series.
    void Save(int AEventID = MinInt);

private:
    int FEventID;
    const IEventInfo *FSeries;
    TDomainObjectList FList;
};

// In a namespace of its own: the platform's multicast event template owns the global name.
namespace Qv
{
class TEvent : public TEventTaskBase
{
    KQ_DOMAIN_CLASS(TEvent, TEventTaskBase)

public:
    ~TEvent() override;

    bool GetHasSpecialItem() const;
    void SetHasSpecialItem(bool AValue);
    int GetAnniversaryContactID() const;
    void SetAnniversaryContactID(int AValue);
    int GetAnniversaryType() const;
    void SetAnniversaryType(int AValue);

    TDateTime GetOccurrenceStartTime() const override;
    qint64 GetOccurrenceDuration() const override;
    void SetOccurrenceStartTime(TDateTime AValue) override;
    void SetOccurrenceDuration(qint64 AValue) override;
    const TDomainClass *GetLabelClass() const override;
    std::unique_ptr<TRecurrenceInfo> CreateRecurrenceCopy() const override;
    // Only a single event keeps its next remind time; the reminders of a series are per occurrence.
    void UpdateNextRemindTime() override;
    TDateTime GetNextOccurrence(TDateTime AMoment) override;
    TDateTime GetCurrentOrNextOccurrence(TDateTime AMoment) override;
    // The first start from AStart on that is no deleted occurrence.
    TDateTime SkipDeletedOccurrences(TDateTime AStart);
    // When the reminder of the occurrence starting at AOccurrenceStart falls due; asserts a remind
    // type in 0..3 (the empty date for 0).
    TDateTime GetOccurrenceRemindTime(TDateTime AOccurrenceStart) const;

    // Occurrences by their scheduled start.
    TDeletedEventItems *GetDeletedItems();
    TSpecialEventItems *GetSpecialItems();
    void DeleteOccurrence(TDateTime AStart);
    bool IsOccurrenceDeleted(TDateTime AStart);
    bool HasSpecialItem(TDateTime AStart);
    TEventItem *FindSpecialItem(TDateTime AStart);
    TEventItem *GetOrCreateSpecialItem(TDateTime AStart);
    void RemoveSpecialItem(TDateTime AStart);
    bool AreDeletedItemsModified() const;
    bool AreSpecialItemsModified() const;
    // How many stored changed and deleted occurrences the next save drops (PrepareForSave): those
    // of a series whose recurrence changed since it was loaded, else none.
    int CountOccurrencesDroppedBySave();

    bool GetModified() const override;
    void SetModified(bool AValue) override;
    void PrepareForSave() override;
    void Changed() override;

    // The contact's event of that type: the stored one (taken out of the recycle bin), else a new
    // one for the contact. Not marked modified.
    static TDomainPtr<TEvent> CreateForContact(int AContactID, bool AConnected, int AType);
    // CreateForContact, a new one put into the events' root folder, then set up from the contact.
    static TDomainPtr<TEvent> GetAnniversaryEvent(TContact *AContact, int AType, bool AConnected,
                                                  int ARemindBeforeMinutes);
    void SetupAnniversaryEvent(TContact *AContact, int AType, int ARemindBeforeMinutes);
    // The reminder of the occurrence starting at AOccurrenceStart has been handled.
    static void DismissOccurrenceReminder(int AEventID, TDateTime AOccurrenceStart);
    static void ClearSpecialItemReminder(int AEventID, int ASpecialItemID);

    // The id of the label row of that label type; MinInt when there is none.
    static int FindLabelIDOfType(int ALabelType);

protected:
    void InitNew() override;
    void AfterCreate() override;

private:
    void RecurrenceStartDateChanged();
    void FreeOccurrenceLists();

    std::unique_ptr<TDeletedEventItems> FDeletedItems;
    std::unique_ptr<TSpecialEventItems> FSpecialItems;
};
} // namespace Qv

// Keeps the birthday and anniversary events of contacts for the contact mapper.
class TEventAnniversaryEvents : public IContactAnniversaryEvents
{
public:
    void SaveAnniversaryEvent(TContact *AContact, int AKind, int ARemindBeforeMinutes) override;
    void DeleteAnniversaryEvents(TContact *AContact, int AKind) override;
    TDomainBatch MoveAnniversaryEvents(const QString &AContactKeys, bool ADeleted) override;
};

// Registers the event class with the information-type registry, its mapper, the changed-occurrence
// mapper and the anniversary events of the contact mapper (start-up); the reverse at the end.
void RegisterEventClasses();
void UnregisterEventClasses();
