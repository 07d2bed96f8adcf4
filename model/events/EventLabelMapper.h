#pragma once

#include "model/events/EventTaskLabelMapperBase.h"

// The mapper of event labels. A deleted label is also taken off the changed occurrences that carry
// it: the database would refuse the delete while one of them still refers to the label.
class TEventLabelMapper : public TEventTaskLabelMapperBase
{
    KQ_MAPPER_CLASS(TEventLabelMapper)

public:
    // Registers the mapper for TEventLabel (start-up).
    static void Register();

protected:
    QStringList GetReferringTables(const QString &ALabelTableName) const override;
};
