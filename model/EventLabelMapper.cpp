/*
 * Registers TEventLabelMapper for TEventLabel and lists the tables referring to a label table.
 */
#include "EventLabelMapper.h"

#include "EventLabel.h"
#include "kqMapperRegistry.h"

void TEventLabelMapper::Register()
{
    TMapperRegistry::RegisterMapper(TEventLabel::ClassInfo(), ClassInfo());
}

// Extends the base list with the label's item table, named GetItemTableName(ALabelTableName) plus
// "Item".
QStringList TEventLabelMapper::GetReferringTables(const QString &ALabelTableName) const
{
    QStringList tables = TEventTaskLabelMapperBase::GetReferringTables(ALabelTableName);
    tables.append(GetItemTableName(ALabelTableName) + QStringLiteral("Item"));
    return tables;
}
