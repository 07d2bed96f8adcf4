/*
 * Registers TTaskLabelMapper with the mapper registry for TTaskLabel objects.
 */
#include "TaskLabelMapper.h"

#include "TaskLabel.h"
#include "kqMapperRegistry.h"

void TTaskLabelMapper::Register()
{
    TMapperRegistry::RegisterMapper(TTaskLabel::ClassInfo(), ClassInfo());
}
