#pragma once

#include "model/events/EventTaskMapperBase.h"

// Validates and stores tasks.
class TTaskMapper : public TEventTaskMapperBase
{
    KQ_MAPPER_CLASS(TTaskMapper)

public:
    // Rejects a start later than the due time.
    void Validate(TDomainObject *AObject) override;
    // A new series saved already completed is first stored not started, then completed, so that
    // the completion step treats it as a stored series.
    void SaveInTransaction(TDomainObject *AObject) override;
};
