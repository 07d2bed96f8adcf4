#pragma once

#include "model/records/InfoObjectMapperBase.h"

class TContact;
class TContactPhotos;

// The yearly events that remind of contacts' birthdays and anniversaries. They are events, written
// by the event mapper; the contact mapper reaches them through this interface, which the event
// unit registers at start-up (TContactMapper::SetAnniversaryEvents).
class IContactAnniversaryEvents
{
public:
    virtual ~IContactAnniversaryEvents() = default;
    // Finds or creates the contact's event of that kind (TContactAnniversaryKind) and saves it
    // from the contact's current date, calendar and name, reminding ARemindBeforeMinutes ahead.
    virtual void SaveAnniversaryEvent(TContact *AContact, int AKind, int ARemindBeforeMinutes) = 0;
    // Deletes the contact's events of that kind.
    virtual void DeleteAnniversaryEvents(TContact *AContact, int AKind) = 0;
    // The birthday and anniversary events of the contacts with the keys AContactKeys ("1,2,3") go
    // into the recycle bin with them (ADeleted) or come back out with them: back, those of a day
    // the contact reminds of (one deleted on its own turned that off, and stays). The contacts'
    // remind flags stay as they are. Answers the events moved, as a batch to tell their observers
    // once the transaction is committed (empty IDs when none moved).
    virtual TDomainBatch MoveAnniversaryEvents(const QString &AContactKeys, bool ADeleted) = 0;
};

class TContactMapper : public TInfoObjectMapper
{
    KQ_MAPPER_CLASS(TContactMapper)

public:
    // Clears the list, then one photo per stored row, in order.
    virtual void LoadPhotos(TContactPhotos *AList);

    // Writes the contact, then brings its birthday and anniversary events up to date.
    void Save(TDomainObject *AObject) override;
    void Insert(TDomainObject *AObject) override;
    void Update(TDomainObject *AObject) override;
    // A live contact moves to the recycle bin with every link of other records to it intact, so
    // that restoring it loses nothing; those links, its photos and its events go only when it is
    // deleted for good or the recycle bin is emptied. Its birthday and anniversary events go into
    // the recycle bin with it and come back with it (one contact or many), so that a contact in the
    // recycle bin reminds of nothing; their observers hear of them when the transaction commits.
    void Delete(TDomainObject *AObject) override;
    void Undelete(TInfoObject *AInfo) override;
    void SetDeletedStates(const QString &ATable, const QString &AKeys, bool ADeleted) override;
    std::vector<TDomainBatch> TakeMovedAlong() override;

    // A copy takes the contact's photo rows; a copy that reminds of its birthday or anniversary
    // gets its event, as a saved copy does (its name is not the contact's).
    void CopyOwnRows(const TDomainClass *AClass, const QString &AWithKeys) override;
    void CopiesWritten(const QString &AWithKeys) override;
    void RunCopies(const std::function<void()> &AWork) override;

    // Rewrites the photo rows of the contact.
    void SavePhotos(TContact *AContact);

    // Not owned; nullptr unregisters. Without it the remind flags are stored but no event is kept.
    static void SetAnniversaryEvents(IContactAnniversaryEvents *AEvents);
    static IContactAnniversaryEvents *GetAnniversaryEvents();

private:
    // Moves the events of the contacts AKeys along with them (MoveAnniversaryEvents) and keeps the
    // batch for TakeMovedAlong.
    void MoveEventsAlong(const QString &AKeys, bool ADeleted);
    // For one contact moved on its own: its events' observers hear of each as of a single record
    // (when the transaction commits).
    void TellEachMovedAlong();

    std::vector<TDomainBatch> FMovedAlong;

    void UpdateAnniversaryEvent(TContact *AContact, int AKind, bool ARemindChanged, bool ARemind, bool ADateChanged,
                                bool ANameChanged, int ARemindBeforeDays);
};

// Registers the contact class with the information-type registry and its mapper (start-up).
void RegisterContactClasses();
