#pragma once

#include "model/datafile/QvDataMapperBase.h"

// Stores changed occurrences; every write keeps the series event's C_HasSpecialItem up to date.
class TEventItemMapper : public TQvModificationTrackObjectMapperBase
{
    KQ_MAPPER_CLASS(TEventItemMapper)

public:
    void Insert(TDomainObject *AObject) override;
    void Update(TDomainObject *AObject) override;
    void Delete(TDomainObject *AObject) override;
};
