#pragma once

#include "model/events/EventTaskMapperBase.h"

namespace Qv
{
class TEvent;
}
class TContact;
class TDeletedEventItems;

// Stores events with their changed and deleted occurrences, and keeps the remind flags of the
// contacts whose birthday or anniversary events move into and out of the recycle bin.
class TEventMapper : public TEventTaskMapperBase
{
    KQ_MAPPER_CLASS(TEventMapper)

public:
    void Insert(TDomainObject *AObject) override;
    void Update(TDomainObject *AObject) override;
    void Delete(TDomainObject *AObject) override;
    void Undelete(TInfoObject *AInfo) override;
    void SetDeletedStates(const QString &ATable, const QString &AKeys, bool ADeleted) override;
    // A copy of a series takes its changed occurrences (each a row with a key of its own) and its
    // deleted ones.
    void CopySavedApart(int AFromID, int AToID) override;

    static void UpdateHasSpecialItem(int AEventID);
    static void SaveDeletedItems(TDeletedEventItems *AList, int AEventID);
    static void SaveAnniversaryEvent(TContact *AContact, int AType, int ARemindBeforeMinutes);
    // With everything that depends on them.
    static void DeleteAnniversaryEvents(TContact *AContact, int AType);
    // The events of the contacts AContactKeys into the recycle bin with them or back out with
    // them (IContactAnniversaryEvents::MoveAnniversaryEvents).
    static TDomainBatch MoveAnniversaryEvents(const QString &AContactKeys, bool ADeleted);
    // The events of contacts in the recycle bin that are not there with them (a file written before
    // they went along with their contact) go there now, to come back with the contact. Answers how
    // many went. On AConnection, which must be open for writing.
    static int RecycleEventsOfRecycledContacts(TkqConnectionBase *AConnection);

private:
    void SaveOccurrences(Qv::TEvent *AEvent);
    void SetContactRemindFlag(Qv::TEvent *AEvent, bool AValue);
};
