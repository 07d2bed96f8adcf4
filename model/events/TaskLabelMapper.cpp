/*
 * Registers TTaskLabelMapper in the mapper registry as the mapper of TTaskLabel.
 */
#include "model/events/TaskLabelMapper.h"

#include "model/events/TaskLabel.h"
#include "foundation/domain/kqMapperRegistry.h"

void TTaskLabelMapper::Register()
{
    TMapperRegistry::RegisterMapper(TTaskLabel::ClassInfo(), ClassInfo());
}
