#pragma once

#include "model/events/EventTaskLabelMapperBase.h"

// The mapper of task labels.
class TTaskLabelMapper : public TEventTaskLabelMapperBase
{
    KQ_MAPPER_CLASS(TTaskLabelMapper)

public:
    // Registers the mapper for TTaskLabel (start-up).
    static void Register();
};
