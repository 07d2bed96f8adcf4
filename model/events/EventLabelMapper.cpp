/*
 * Registers the event-label mapper and adds the table of changed occurrences to the base list of
 * tables that refer to a label.
 */
#include "model/events/EventLabelMapper.h"

#include "model/events/EventLabel.h"
#include "foundation/domain/kqMapperRegistry.h"

void TEventLabelMapper::Register()
{
    TMapperRegistry::RegisterMapper(TEventLabel::ClassInfo(), ClassInfo());
}

QStringList TEventLabelMapper::GetReferringTables(const QString &ALabelTableName) const
{
    QStringList tables = TEventTaskLabelMapperBase::GetReferringTables(ALabelTableName);
    // The name is the item table plus "Item": if GetItemTableName gives "T_Event", then
    // "T_EventItem" is added.
    tables.append(GetItemTableName(ALabelTableName) + QStringLiteral("Item"));
    return tables;
}
