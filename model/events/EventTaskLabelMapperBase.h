#pragma once

#include "model/datafile/QvDataMapperBase.h"

// Deleting a label first takes it off the items that carry it: they keep no label and no colour.
class TEventTaskLabelMapperBase : public TQvDataMapper
{
    KQ_MAPPER_CLASS(TEventTaskLabelMapperBase)

public:
    void Delete(TDomainObject *AObject) override;
    void DetachItemsFromLabel(TDomainObject *ALabel);

    // The table of the items of a label table: "T_EventLabel" gives "T_Event"; asserts that the
    // label table ends with "Label".
    static QString GetItemTableName(const QString &ALabelTableName);

protected:
    // Every table whose rows refer to labels of that label table: the item table and, for events,
    // their changed occurrences.
    virtual QStringList GetReferringTables(const QString &ALabelTableName) const;
};
