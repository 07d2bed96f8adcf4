#include "model/records/InfoLinksJob.h"

#include "foundation/domain/kqDomainNotificationMgr.h"
#include "model/records/InfoObject.h"
#include "model/records/PreloadedLinks.h"
#include "platform/system/SysUtils.h"

#include <QStringList>

#include <utility>
#include <vector>

TInfoLinksJob::TInfoLinksJob(const TInfoObjectClass *AInfoClass, TAssociatedInfoType AType, QList<int> ALinkedIDs,
                             QList<int> AIDs)
    : TInfoKeysJob(std::move(AIDs)), FInfoClass(AInfoClass), FType(AType), FLinkedIDs(std::move(ALinkedIDs))
{
    KQ_ASSERT(AInfoClass != nullptr);
    SortKeys();
    // A link listed twice is one link.
    QList<int> linked;
    for (const int id : std::as_const(FLinkedIDs))
        if (!linked.contains(id))
            linked << id;
    FLinkedIDs = linked;
}

void TInfoLinksJob::RunBatch()
{
    if (Finished())
        return;
    const QList<int> ids = NextBatchIDs();
    TkqConnectionBase *connection = OpenDataFileConnection();
    const QString table = FInfoClass->GetTableName();
    const QString keyField = FInfoClass->GetKeyFieldName();
    const int typeID = FInfoClass->GetInfoTypeID();
    const QString word = TAssociatedInfoTypeUtils::GetWord(FType);

    TDomainBatch batch;
    batch.Class = FInfoClass;
    batch.Kind = TDomainBatch::bkChanged;
    batch.DeletedFlag = -1;
    RunInDataFileTransaction([&] {
        // The records the batch changes: those still in the file and not in the recycle bin.
        const IDataSetSourcePtr found = connection->OpenQuery(
            QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3) AND C_DeletedFlag = %4 ORDER BY %1")
                .arg(keyField, table, KeyList(ids), connection->BoolToSQL(false)),
            0);
        TDataSet *rows = found->GetDataSet();
        batch.IDs.reserve(rows->RecordCount());
        for (rows->First(); !rows->Eof(); rows->Next())
            batch.IDs << rows->Fields(0)->AsInteger();
        if (batch.IDs.isEmpty())
            return;
        const QString keys = KeyList(batch.IDs);
        // As the save of each record stamps it.
        connection->ExecSQL(QStringLiteral("UPDATE %1 SET C_LastModificationTime = %2 WHERE %3 IN (%4)")
                                .arg(table, connection->DateTimeToSQL(NowDateTime()), keyField, keys));
        connection->ExecSQL(QStringLiteral("DELETE FROM T_Info%1 WHERE C_InfoTypeID = %2 AND C_InfoID IN (%3)")
                                .arg(word)
                                .arg(typeID)
                                .arg(keys));
        if (FLinkedIDs.isEmpty())
            return;
        // Each record's links in the order chosen; a folder, category or contact no longer in the
        // file is left out.
        QStringList chosen;
        chosen.reserve(FLinkedIDs.size());
        for (qsizetype i = 0; i < FLinkedIDs.size(); ++i)
            chosen << QStringLiteral("(%1, %2)").arg(FLinkedIDs.at(i)).arg(i);
        connection->ExecSQL(
            QStringLiteral("WITH C (C_LinkedID, C_Order) AS (VALUES %1) INSERT INTO T_Info%2 (C_InfoTypeID, C_InfoID, "
                           "C_%2ID) SELECT %3, r.%4, t.C_ID FROM %5 r JOIN C JOIN T_%2 t ON t.C_ID = C.C_LinkedID "
                           "WHERE r.%4 IN (%6) ORDER BY r.%4, C.C_Order")
                .arg(chosen.join(QStringLiteral(", ")), word)
                .arg(typeID)
                .arg(keyField, table, keys));
    });
    CountDone(int(ids.size()));
    if (batch.IDs.isEmpty())
        return;
    // The records as stored now, told together, by their rows alone where every observer follows
    // them so (a list takes the rows in where they stand); else as objects, with their links read
    // together for the observers that look at them (a folder's list asks each record whether it is
    // still in the folder), not with a query for each record.
    TDomainNotificationMgr *notifications = TDomainNotificationMgr::GetInstance();
    const IDataSetSourcePtr stored = TDomainNotificationMgr::ReadStored(FInfoClass, batch.IDs, connection);
    TDataSet *rows = stored->GetDataSet();
    batch.IDs.clear();
    const int keyIndex = rows->FieldByName(keyField)->Index();
    for (int row = 0; row < rows->RecordCount(); ++row)
        batch.IDs << rows->ValueAt(row, keyIndex).toInt();
    batch.Rows = rows;
    if (!notifications->NeedsObjects(batch))
    {
        notifications->NotifyBatch(batch, {});
        return;
    }
    batch.Rows = nullptr;
    const TPreloadedLinks links(typeID, batch.IDs);
    const std::vector<TDomainObjectPtr> objects =
        TDomainNotificationMgr::StandAloneObjects(FInfoClass, rows, connection);
    batch.IDs.clear();
    batch.Objects.reserve(objects.size());
    for (const TDomainObjectPtr &object : objects)
    {
        batch.IDs << object->GetID();
        batch.Objects.push_back(object.get());
    }
    notifications->NotifyBatch(batch, objects);
}
