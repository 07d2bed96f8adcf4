/*
 * Deletes label rows after clearing them from the items that carry them, deriving the referring
 * tables from each label table's name.
 */
#include "model/events/EventTaskLabelMapperBase.h"

#include "model/events/EventTaskLabelBase.h"

namespace
{
const QString LabelSuffix = QStringLiteral("Label");
} // namespace

QString TEventTaskLabelMapperBase::GetItemTableName(const QString &ALabelTableName)
{
    KQ_ASSERT(ALabelTableName.endsWith(LabelSuffix, Qt::CaseInsensitive) &&
              ALabelTableName.size() > LabelSuffix.size());
    // "T_TaskLabel" loses its five suffix characters and gives "T_Task". The size check keeps a
    // bare "Label" from giving an empty name.
    return ALabelTableName.left(ALabelTableName.size() - LabelSuffix.size());
}

void TEventTaskLabelMapperBase::Delete(TDomainObject *AObject)
{
    // Detaching comes first, so no item row is left pointing at a key that the base deletion
    // removes.
    DetachItemsFromLabel(AObject);
    TQvDataMapper::Delete(AObject);
}

void TEventTaskLabelMapperBase::DetachItemsFromLabel(TDomainObject *ALabel)
{
    // Matching item rows lose their label and get EventTaskNoColor instead of keeping the deleted
    // label's colour.
    const QString detach = QStringLiteral("UPDATE %1 SET C_LabelID = NULL, C_Color = %2 WHERE C_LabelID = %3");
    for (const QString &table : GetReferringTables(ALabel->GetDomainClass()->GetTableName()))
        ExecSQL(detach.arg(table, QString::number(EventTaskNoColor), QString::number(ALabel->GetID())));
}

QStringList TEventTaskLabelMapperBase::GetReferringTables(const QString &ALabelTableName) const
{
    return {GetItemTableName(ALabelTableName)};
}
