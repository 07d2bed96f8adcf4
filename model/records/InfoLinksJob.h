#pragma once

#include "model/records/InfoBatchCommand.h"
#include "model/datafile/QvDataMapperBase.h"

#include <QList>
#include <QString>

class TInfoObjectClass;

// One kind of link (folders, categories or related contacts) of many records of one kind set to
// the same list: the links chosen once for the rows selected in a list. Run in batches, each one
// transaction of a few set-based statements over the batch's keys; what it stores for a record is
// what a save of that record with only this list changed stores: the record's links of the kind
// replaced by the chosen ones (those still in the file), its modification time the time of the
// batch. Records in the recycle bin or no longer in the file are passed over. Once a batch is
// committed the observers hear of its records together, as changed (TDomainNotificationMgr::
// NotifyBatch): by their rows alone when every observer follows them so, else as objects with the
// records' links at hand for those that look at them (a folder's list). The
// batches run stay done when the rest is left; a batch that fails is rolled back whole and its
// error raised.
class TInfoLinksJob : public TInfoKeysJob
{
public:
    // ALinkedIDs: the keys of the folders, categories or contacts the records are to be linked to,
    // in the order the links are written.
    TInfoLinksJob(const TInfoObjectClass *AInfoClass, TAssociatedInfoType AType, QList<int> ALinkedIDs,
                  QList<int> AIDs);

    void RunBatch() override;

private:
    const TInfoObjectClass *FInfoClass;
    TAssociatedInfoType FType;
    QList<int> FLinkedIDs;
};
