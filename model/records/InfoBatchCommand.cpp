/*
 * Runs a set-based change over records picked by key, one batch at a time. Each RunBatch takes the
 * next slice of sorted, unique keys, keeps only the records still in the state the command starts
 * from, changes them in one data-file transaction and counts the slice done. It then notifies
 * observers of those records and of any other kinds' records the mapper moved along. RunAll
 * repeats RunBatch until Finished.
 */
#include "model/records/InfoBatchCommand.h"

#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoObjectMapperBase.h"

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

TInfoKeysJob::TInfoKeysJob(QList<int> AIDs) : FIDs(std::move(AIDs))
{
}

void TInfoKeysJob::SortKeys()
{
    std::sort(FIDs.begin(), FIDs.end());
    // std::unique drops only adjacent repeats, so the sort must come first: {3,1,3} becomes {1,3}.
    FIDs.erase(std::unique(FIDs.begin(), FIDs.end()), FIDs.end());
}

TInfoBatchCommand::TInfoBatchCommand(const TDomainClass *AInfoClass, TKind AKind, QList<int> AIDs)
    : TInfoKeysJob(std::move(AIDs)), FInfoClass(AInfoClass), FKind(AKind)
{
    KQ_ASSERT(dynamic_cast<const TInfoObjectClass *>(AInfoClass) != nullptr);
    // Done here so that Total and NextBatchIDs both see the deduplicated list.
    SortKeys();
}

QString TInfoKeysJob::KeyList(const QList<int> &AIDs)
{
    QStringList keys;
    keys.reserve(AIDs.size());
    for (int id : AIDs)
        keys << QString::number(id);
    return keys.join(u',');
}

void TInfoBatchCommand::RunBatch()
{
    if (Finished())
        return;
    const QList<int> ids = NextBatchIDs();
    TkqConnectionBase *connection = OpenDataFileConnection();
    const QString table = FInfoClass->GetTableName();
    const QString keyField = FInfoClass->GetKeyFieldName();
    // The records the batch changes: those in the state it starts from.
    const bool fromBin = FKind != bcMoveToRecycleBin;
    const QString condition =
        QStringLiteral("%1 IN (%2) AND C_DeletedFlag = %3").arg(keyField, KeyList(ids), connection->BoolToSQL(fromBin));

    TDomainBatch batch;
    batch.Class = FInfoClass;
    batch.Kind = FKind == bcUndelete ? TDomainBatch::bkChanged : TDomainBatch::bkDeleted;
    // Undelete gives 0, move to bin gives 1 and delete for good gives -1.
    batch.DeletedFlag = FKind == bcUndelete ? 0 : (FKind == bcMoveToRecycleBin ? 1 : -1);
    TDomainNotificationMgr *notifications = TDomainNotificationMgr::GetInstance();
    std::vector<TDomainObjectPtr> objects;
    bool needsObjects = false;
    // Records of other kinds that moved along (a contact's birthday and anniversary events).
    std::vector<TDomainBatch> movedAlong;

    std::unique_ptr<TDataMapper> mapper = TMapperRegistry::GetMapperClass(FInfoClass)->Create();
    auto *infoMapper = dynamic_cast<TInfoObjectMapper *>(mapper.get());
    KQ_ASSERT(infoMapper != nullptr);
    RunInDataFileTransaction([&] {
        const IDataSetSourcePtr found =
            connection->OpenQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(keyField, table, condition), 0);
        TDataSet *rows = found->GetDataSet();
        batch.IDs.reserve(rows->RecordCount());
        for (rows->First(); !rows->Eof(); rows->Next())
            batch.IDs << rows->Fields(0)->AsInteger();
        if (batch.IDs.isEmpty())
            return;
        const QString keys = KeyList(batch.IDs);
        needsObjects = notifications->NeedsObjects(batch);
        switch (FKind)
        {
        case bcMoveToRecycleBin:
            infoMapper->SetDeletedStates(table, keys, true);
            movedAlong = infoMapper->TakeMovedAlong();
            break;
        case bcUndelete:
            infoMapper->SetDeletedStates(table, keys, false);
            movedAlong = infoMapper->TakeMovedAlong();
            break;
        case bcDeleteForGood:
            // Records deleted for good are shown to observers as they were.
            if (needsObjects)
                objects = TDomainNotificationMgr::LoadStandAlone(FInfoClass, batch.IDs, connection);
            infoMapper->DeleteManyForGood(table, AsInfoClass(FInfoClass)->GetInfoTypeID(), keys);
            break;
        }
    });
    // Runs only after the transaction returns, so a batch whose transaction throws is not counted
    // and can be run again.
    CountDone(int(ids.size()));
    if (batch.IDs.isEmpty())
        return;
    // For the kinds that keep the rows, objects are loaded after commit so observers see the new
    // state.
    if (needsObjects && FKind != bcDeleteForGood)
        objects = TDomainNotificationMgr::LoadStandAlone(FInfoClass, batch.IDs, connection);
    notifications->NotifyBatch(batch, objects);
    // Each batch moved along is announced on its own, with objects loaded only when its observers
    // need them.
    for (const TDomainBatch &along : movedAlong)
        notifications->NotifyBatch(along, notifications->NeedsObjects(along) ? TDomainNotificationMgr::LoadStandAlone(
                                                                                   along.Class, along.IDs, connection)
                                                                             : std::vector<TDomainObjectPtr>());
}

void TInfoBatchCommand::RunAll()
{
    while (!Finished())
        RunBatch();
}
