/*
 * Writes changed occurrences through the modification-tracking base mapper; after each insert,
 * update or delete, the series event's C_HasSpecialItem is recomputed from the rows now stored.
 */
#include "model/events/EventItemMapper.h"

#include "model/events/EventItem.h"
#include "model/events/EventMapper.h"

namespace
{
// Asserts that the object really is a TEventItem before it is used.
TEventItem *AsItem(TDomainObject *AObject)
{
    auto *item = dynamic_cast<TEventItem *>(AObject);
    KQ_ASSERT(item != nullptr);
    return item;
}
} // namespace

void TEventItemMapper::Insert(TDomainObject *AObject)
{
    TEventItem *item = AsItem(AObject);
    TQvModificationTrackObjectMapperBase::Insert(AObject);
    TEventMapper::UpdateHasSpecialItem(item->GetEventID());
}

void TEventItemMapper::Update(TDomainObject *AObject)
{
    TEventItem *item = AsItem(AObject);
    TQvModificationTrackObjectMapperBase::Update(AObject);
    TEventMapper::UpdateHasSpecialItem(item->GetEventID());
}

void TEventItemMapper::Delete(TDomainObject *AObject)
{
    // The event key is read before the base delete runs, and the flag is then recomputed for that
    // key.
    const int eventID = AsItem(AObject)->GetEventID();
    TQvModificationTrackObjectMapperBase::Delete(AObject);
    TEventMapper::UpdateHasSpecialItem(eventID);
}
