/*
 * Stores information records in the data file: each record's row and its contact, folder and
 * category links, the move into and out of the recycle bin through C_DeletedFlag, and deletion for
 * good together with the rows that depend on it. Insert and Update write the row through the base
 * mapper and then the links; SaveCommitted later records those links as the base that the next
 * update merges against. Delete either flags the record or, for a record already flagged, calls
 * TInfoObjectGateway::DeleteDependentRows before removing the row. The gateway also builds the
 * WHERE conditions for live, folder and recycle-bin lists, and TRecycleBinManager empties the bin
 * table by table, in batches of keys.
 */
#include "model/records/InfoObjectMapperBase.h"

#include "model/records/Folder.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/InfoLinksMerge.h"
#include "model/records/PreloadedLinks.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "platform/system/ScopeExit.h"

namespace
{
TInfoObject *AsInfo(TDomainObject *AObject)
{
    // Every mapper entry point narrows its object here, so an object that is not a record fails
    // the assertion at the point of entry.
    auto *info = dynamic_cast<TInfoObject *>(AObject);
    KQ_ASSERT(info != nullptr);
    return info;
}

QString TrueLiteral()
{
    // Booleans are written as the open data file's connection spells them in SQL, so the flag
    // conditions built below match its dialect.
    return OpenDataFileConnection()->BoolToSQL(true);
}

QString FalseLiteral()
{
    return OpenDataFileConnection()->BoolToSQL(false);
}

// Resolves class name to definition, definition to GUID, and GUID to the type of the open file,
// whose ID is what the link tables store in C_InfoTypeID.
int InfoTypeIDOfClassName(const QString &AClassName)
{
    TInfoTypeMgr *mgr = TInfoTypeMgr::GetInstance(false);
    KQ_ASSERT(mgr != nullptr);
    // By the kind's GUID: the kind's class need not be registered to purge its rows.
    const TInfoTypeDef *def = TInfoTypeDefs::FindByClassName(AClassName);
    KQ_ASSERT(def != nullptr);
    TInfoType *type = mgr->FindByGUID(def->GUID);
    KQ_ASSERT(type != nullptr);
    return type->GetID();
}

const TInfoTypeDef &DefOfTable(const QString &ATable)
{
    // The match ignores case, and the definition's own TableName is returned, so callers can
    // compare that spelling exactly against "T_Contact", "T_Event" or "T_Task".
    for (const TInfoTypeDef &def : TInfoTypeDefs::All())
        if (def.TableName.compare(ATable, Qt::CaseInsensitive) == 0)
            return def;
    KQ_ASSERT(false && "no information kind has this table");
    return TInfoTypeDefs::All().first();
}
} // namespace

// TInfoObjectMapper ---------------------------------------------------------------------------------

void TInfoObjectMapper::Insert(TDomainObject *AObject)
{
    TInfoObject *info = AsInfo(AObject);
    // The row goes first; with AAll true every created list is then written whole, since a new
    // record has no stored links to merge with.
    TQvModificationTrackObjectMapperBase::Insert(AObject);
    SaveAssociations(info, true);
}

void TInfoObjectMapper::Update(TDomainObject *AObject)
{
    TInfoObject *info = AsInfo(AObject);
    // On update only the modified lists are written, each merged with what is stored.
    TQvModificationTrackObjectMapperBase::Update(AObject);
    SaveAssociations(info, false);
}

void TInfoObjectMapper::SaveAssociations(TInfoObject *AInfo, bool AAll)
{
    const int typeID = AInfo->GetInfoTypeID();
    const int id = AInfo->GetID();
    for (const TAssociatedInfoType type :
         {TAssociatedInfoType::aitContact, TAssociatedInfoType::aitFolder, TAssociatedInfoType::aitCategory})
    {
        TAssociatedInfos *list = AInfo->GetAssociatedInfos(type);
        // A list that was never created (null) is skipped, and on update so is one nobody changed.
        if (list == nullptr || !(AAll || list->GetModified()))
            continue;
        // A stored record's links: what this save added and removed, applied to what the file
        // holds now, so that links changed elsewhere meanwhile stay.
        if (!AAll)
        {
            const std::unique_ptr<TAssociatedInfos> stored = TInfoLinksMerge::ReadStored(AInfo, type);
            // Worked case: base {1,2}, list now {2,3} (1 removed, 3 added), file now {1,2,4}
            // because 4 was linked elsewhere; the list becomes {2,3,4}.
            TInfoLinksMerge::Apply(list, *stored, list->GetBaseIDs());
        }
        // All of this kind's links for the record are deleted and the list is inserted item by
        // item, so afterwards the stored set equals the list; an empty list removes every link of
        // that kind.
        ExecSQL(TAssociatedInfoTypeUtils::GetDeleteSQL(type, typeID, id));
        for (const TAssociatedInfo *item : *list)
            ExecSQL(TAssociatedInfoTypeUtils::GetInsertSQL(type, typeID, id, item->ID));
    }
}

void TInfoObjectMapper::SaveCommitted(TDomainObject *AObject)
{
    TQvModificationTrackObjectMapperBase::SaveCommitted(AObject);
    const TInfoObject *info = AsInfo(AObject);
    for (const TAssociatedInfoType type :
         {TAssociatedInfoType::aitContact, TAssociatedInfoType::aitFolder, TAssociatedInfoType::aitCategory})
        if (TAssociatedInfos *list = info->GetAssociatedInfos(type))
            list->SetBaseIDs(list->GetIDs());
}

void TInfoObjectMapper::Delete(TDomainObject *AObject)
{
    TInfoObject *info = AsInfo(AObject);
    // Two stages: the first Delete only flags the record, and a second Delete on a flagged record
    // removes it for good.
    if (info->GetDeletedFlag())
        DeleteForGood(info);
    else
        SetDeletedState(info, true);
}

void TInfoObjectMapper::DeleteForGood(TInfoObject *AInfo)
{
    const QString table = AInfo->GetTableName();
    // The key query reads the record's own row, so the dependent rows must go before the base
    // Delete removes that row; in the other order the query would find no key and the dependents
    // would remain.
    TInfoObjectGateway::DeleteDependentRows(
        table, AInfo->GetInfoTypeID(),
        QStringLiteral("SELECT C_ID FROM %1 WHERE C_ID = %2").arg(table).arg(AInfo->GetID()));
    TQvModificationTrackObjectMapperBase::Delete(AInfo);
}

void TInfoObjectMapper::SetDeletedState(TInfoObject *AInfo, bool ADeleted)
{
    // The table is updated unconditionally; the object is synchronised only when its flag differs.
    ExecSQL(QStringLiteral("UPDATE %1 SET C_DeletedFlag = %2 WHERE C_ID = %3")
                .arg(AInfo->GetTableName(), GetConnection()->BoolToSQL(ADeleted))
                .arg(AInfo->GetID()));
    if (AInfo->GetDeletedFlag() == ADeleted)
        return;
    TDataSet *dataSet = AInfo->GetDataSet();
    // The dataset's Modified flag and state are captured so the flag change can be made without
    // counting as an unsaved edit.
    const bool wasModified = dataSet->Modified();
    const TDataSetState state = dataSet->State();
    const bool editing = state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
    // If the caller was already editing or inserting, the new flag joins their pending edit and is
    // written by their own Post.
    if (!editing)
        dataSet->Edit();
    AInfo->SetDeletedFlag(ADeleted);
    // A row of a shared list was not being edited: leave it as it was found.
    if (!editing)
        dataSet->Post();
    // Restoring Modified keeps a later save from treating the flag as a user change.
    dataSet->SetModified(wasModified);
}

void TInfoObjectMapper::SetDeletedStates(const QString &ATable, const QString &AKeys, bool ADeleted)
{
    TkqConnectionBase *connection = GetConnection();
    // Only rows in the opposite state are touched, so repeating the call changes nothing. AKeys is
    // spliced into the statement as given.
    ExecSQL(QStringLiteral("UPDATE %1 SET C_DeletedFlag = %2 WHERE C_ID IN (%3) AND C_DeletedFlag = %4")
                .arg(ATable, connection->BoolToSQL(ADeleted), AKeys, connection->BoolToSQL(!ADeleted)));
}

std::vector<TDomainBatch> TInfoObjectMapper::TakeMovedAlong()
{
    return {};
}

void TInfoObjectMapper::DeleteManyForGood(const QString &ATable, int AInfoTypeID, const QString &AKeys)
{
    // One condition serves both statements: keys among AKeys whose rows are in the recycle bin.
    // Dependents go first because their subquery finds keys through the rows the final DELETE
    // removes.
    const QString condition = QStringLiteral("C_ID IN (%1) AND C_DeletedFlag = %2").arg(AKeys, TrueLiteral());
    TInfoObjectGateway::DeleteDependentRows(ATable, AInfoTypeID,
                                            QStringLiteral("SELECT C_ID FROM %1 WHERE %2").arg(ATable, condition));
    ExecSQL(QStringLiteral("DELETE FROM %1 WHERE %2").arg(ATable, condition));
}

bool TInfoObjectMapper::CopiesAsRows() const
{
    // By default a copy of a kind is made as rows; CopyOwnRows and CopiesWritten add nothing, and
    // RunCopies runs the work directly.
    return true;
}

void TInfoObjectMapper::CopyOwnRows(const TDomainClass *, const QString &)
{
}

void TInfoObjectMapper::CopiesWritten(const QString &)
{
}

void TInfoObjectMapper::RunCopies(const std::function<void()> &AWork)
{
    AWork();
}

void TInfoObjectMapper::Undelete(TInfoObject *AInfo)
{
    KQ_ASSERT(AInfo->GetDeletedFlag());
    // The object's flag is true here, so SetDeletedState both clears the column and updates the
    // object.
    SetDeletedState(AInfo, false);
}

void TInfoObjectMapper::UndeleteInTransaction(TInfoObject *AInfo)
{
    BeginTrans();
    {
        // Undelete and the commit run inside the guarded block, so the rollback covers them.
        const TScopeFail rollback([this] { RollbackTrans(); });
        Undelete(AInfo);
        CommitTrans();
    }
    // Observers hear "changed" only after the block, once the commit has been made.
    TDomainNotificationMgr::GetInstance()->NotifyChanged(AInfo, GetConnection());
}

namespace
{
void FillList(TAssociatedInfos *AList, const IDataSetSourcePtr &ASource, const QString &ANameColumn)
{
    // The list is rebuilt from scratch, one item per row (C_ID and the given name column); an
    // empty result leaves it empty.
    AList->Clear();
    TDataSet *dataSet = ASource->GetDataSet();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        AList->Add(dataSet->FieldByName(QStringLiteral("C_ID"))->AsInteger(),
                   dataSet->FieldByName(ANameColumn)->AsString());
}
} // namespace

void TInfoObjectMapper::LoadContacts(TAssociatedInfos *AList)
{
    // Links already preloaded for the owner fill the list without a query; each of the three
    // loaders queries only when Fill returns false.
    if (TPreloadedLinks::Fill(AList, TAssociatedInfoType::aitContact))
        return;
    TInfoObject *owner = AList->GetOwner();
    FillList(AList, TContactGateway::SelectContactsOfInfo(owner->GetInfoTypeID(), owner->GetID()),
             QStringLiteral("C_Title"));
}

void TInfoObjectMapper::LoadFolders(TAssociatedInfos *AList)
{
    if (TPreloadedLinks::Fill(AList, TAssociatedInfoType::aitFolder))
        return;
    TInfoObject *owner = AList->GetOwner();
    FillList(AList, TFolderGateway::SelectFoldersOfInfo(owner->GetInfoTypeID(), owner->GetID(), 0),
             QStringLiteral("C_Name"));
}

void TInfoObjectMapper::LoadCategories(TAssociatedInfos *AList)
{
    if (TPreloadedLinks::Fill(AList, TAssociatedInfoType::aitCategory))
        return;
    TInfoObject *owner = AList->GetOwner();
    FillList(AList, TCategoryGateway::SelectCategoriesOfInfo(owner->GetInfoTypeID(), owner->GetID(), 0),
             QStringLiteral("C_Name"));
}

// TInfoObjectGateway ------------------------------------------------------------------------------------

QString TInfoObjectGateway::UndeletedInfosCondition()
{
    // The trailing space lets AExtra ("AND ..." or "ORDER BY ...") be appended directly.
    return QStringLiteral("C_DeletedFlag = %1 ").arg(FalseLiteral());
}

QString TInfoObjectGateway::UndeletedInfosInFolderCondition(int AInfoTypeID, int AFolderID)
{
    return UndeletedInfosInFoldersCondition(AInfoTypeID, {AFolderID});
}

QString TInfoObjectGateway::UndeletedInfosInFoldersCondition(int AInfoTypeID, const QList<int> &AFolderIDs)
{
    // Example: type 5 and folders {3,7} give "C_DeletedFlag = <false> AND C_ID IN (SELECT C_InfoID
    // FROM T_InfoFolder WHERE C_InfoTypeID = 5 AND C_FolderID IN (3,7)) ".
    QStringList ids;
    for (int id : AFolderIDs)
        ids << QString::number(id);
    // The keys of the records in the folders come from one read of the links of those folders and
    // that kind (the link table's index by folder holds the kind and the record's key), and each
    // record is then found by its key. A test of each record against the links would read the
    // whole table, and without the kind the whole link table for every record.
    return QStringLiteral("C_DeletedFlag = %1 AND C_ID IN (SELECT C_InfoID FROM T_InfoFolder WHERE "
                          "C_InfoTypeID = %2 AND C_FolderID IN (%3)) ")
        .arg(FalseLiteral())
        .arg(AInfoTypeID)
        .arg(ids.join(QLatin1Char(',')));
}

QString TInfoObjectGateway::DeletedInfosCondition()
{
    return QStringLiteral("C_DeletedFlag = %1 ").arg(TrueLiteral());
}

QString TInfoObjectGateway::RecycleBinCondition(const QString &ATable)
{
    // DefOfTable normalises the spelling, so "t_event" also takes the event branch.
    if (DefOfTable(ATable).TableName != QLatin1String("T_Event"))
        return DeletedInfosCondition();
    // The events of a contact in the recycle bin are its own there: they leave it with the
    // contact, restored or deleted for good. The contact of each deleted event is looked up by its
    // key: the contacts are not read.
    return QStringLiteral("C_DeletedFlag = %1 AND NOT EXISTS (SELECT 1 FROM T_Contact c WHERE c.C_ID = "
                          "C_AnniversaryContactID AND c.C_DeletedFlag = %1) ")
        .arg(TrueLiteral());
}

IDataSetSourcePtr TInfoObjectGateway::SelectUndeletedInfos(const QString &ATable, quint8 AMode, const QString &AExtra,
                                                           const QStringList &AColumns)
{
    return TQvDataGateway::SelectColumnsWhere(ATable, AColumns, AMode, UndeletedInfosCondition() + AExtra);
}

IDataSetSourcePtr TInfoObjectGateway::SelectUndeletedInfosInFolder(const QString &ATable, quint8 AMode, int AFolderID,
                                                                   const QString &AExtra, const QStringList &AColumns)
{
    // The kind's type ID is derived from the table through its class name, so callers pass only
    // the table.
    return TQvDataGateway::SelectColumnsWhere(
        ATable, AColumns, AMode,
        UndeletedInfosInFolderCondition(InfoTypeIDOfClassName(DefOfTable(ATable).ClassName), AFolderID) + AExtra);
}

IDataSetSourcePtr TInfoObjectGateway::SelectUndeletedInfosInFolders(const QString &ATable, quint8 AMode,
                                                                    const QList<int> &AFolderIDs, const QString &AExtra,
                                                                    const QStringList &AColumns)
{
    return TQvDataGateway::SelectColumnsWhere(
        ATable, AColumns, AMode,
        UndeletedInfosInFoldersCondition(InfoTypeIDOfClassName(DefOfTable(ATable).ClassName), AFolderIDs) + AExtra);
}

IDataSetSourcePtr TInfoObjectGateway::SelectDeletedInfos(const QString &ATable, quint8 AMode, const QString &AExtra,
                                                         const QStringList &AColumns)
{
    // The bin listing uses RecycleBinCondition rather than DeletedInfosCondition, which hides
    // events that belong to a deleted contact.
    return TQvDataGateway::SelectColumnsWhere(ATable, AColumns, AMode, RecycleBinCondition(ATable) + AExtra);
}

void TInfoObjectGateway::DeleteDependentRows(const QString &ATable, int AInfoTypeID, const QString &AKeySelect)
{
    TkqConnectionBase *connection = OpenDataFileConnection();
    // The definition's spelling of the table makes the exact comparisons below independent of the
    // caller's case.
    const QString table = DefOfTable(ATable).TableName;
    const auto exec = [connection](const QString &ASQL) { connection->ExecSQL(ASQL); };
    // AKeys goes inside IN (...), so a comma-separated key list and a SELECT subquery both work.
    const auto deleteOwnLinks = [&exec](int ATypeID, const QString &AKeys) {
        for (const QString &linkTable :
             {QStringLiteral("T_InfoFolder"), QStringLiteral("T_InfoCategory"), QStringLiteral("T_InfoContact")})
            exec(QStringLiteral("DELETE FROM %1 WHERE C_InfoTypeID = %2 AND C_InfoID IN (%3)")
                     .arg(linkTable)
                     .arg(ATypeID)
                     .arg(AKeys));
    };
    const auto deleteEventChildren = [&exec](const QString &AKeys) {
        for (const QString &childTable :
             {QStringLiteral("T_EventItem"), QStringLiteral("T_DeletedEventItem"), QStringLiteral("T_EventAttachment")})
            exec(QStringLiteral("DELETE FROM %1 WHERE C_EventID IN (%2)").arg(childTable, AKeys));
    };

    // Every kind loses its own links first, whatever else depends on it.
    deleteOwnLinks(AInfoTypeID, AKeySelect);
    if (table == QLatin1String("T_Contact"))
    {
        // Other records' links to the contact stay while it is in the recycle bin; they go with it.
        exec(QStringLiteral("DELETE FROM T_InfoContact WHERE C_ContactID IN (%1)").arg(AKeySelect));
        exec(QStringLiteral("DELETE FROM T_ContactPhoto WHERE C_ContactID IN (%1)").arg(AKeySelect));
        // The birthday and anniversary events of the contact, with what depends on them.
        const QString events =
            QStringLiteral("SELECT C_ID FROM T_Event WHERE C_AnniversaryContactID IN (%1)").arg(AKeySelect);
        // The events' links and child rows are deleted while the events still exist, because the
        // events subquery reads T_Event; the events themselves go last.
        deleteOwnLinks(InfoTypeIDOfClassName(QStringLiteral("TEvent")), events);
        deleteEventChildren(events);
        exec(QStringLiteral("DELETE FROM T_Event WHERE C_AnniversaryContactID IN (%1)").arg(AKeySelect));
    }
    else if (table == QLatin1String("T_Event"))
        deleteEventChildren(AKeySelect);
    else if (table == QLatin1String("T_Task"))
    {
        // Task attachments go with the task.
        exec(QStringLiteral("DELETE FROM T_TaskAttachment WHERE C_TaskID IN (%1)").arg(AKeySelect));
        // Completed copies of a series that goes stay as plain tasks.
        exec(QStringLiteral("UPDATE T_Task SET C_RegularTaskID = NULL WHERE C_RegularTaskID IN (%1)").arg(AKeySelect));
    }
}

void TInfoObjectGateway::PurgeDeletedInfosOfTable(const QString &ATable)
{
    const TInfoTypeDef &def = DefOfTable(ATable);
    TkqConnectionBase *connection = OpenDataFileConnection();
    // The kind's table is read once, for the keys of its records in the recycle bin (what went
    // there along with a record of another kind goes with that record); every later statement finds
    // its rows by those keys, a batch of them at a time. A kind with nothing there costs that read.
    QList<int> keys;
    {
        const IDataSetSourcePtr found = connection->OpenQuery(
            QStringLiteral("SELECT C_ID FROM %1 WHERE %2").arg(def.TableName, RecycleBinCondition(def.TableName)), 0);
        TDataSet *rows = found->GetDataSet();
        keys.reserve(rows->RecordCount());
        for (rows->First(); !rows->Eof(); rows->Next())
            keys << rows->Fields(0)->AsInteger();
    }
    // An empty bin for the kind ends here, before the type lookup.
    if (keys.isEmpty())
        return;
    const int typeID = InfoTypeIDOfClassName(def.ClassName);
    // Example: 4500 keys give batches starting at 0, 2000 and 4000, of 2000, 2000 and 500 keys;
    // mid stops at the end of the list.
    constexpr qsizetype BatchSize = 2000;
    for (qsizetype at = 0; at < keys.size(); at += BatchSize)
    {
        QStringList batch;
        for (const int key : keys.mid(at, BatchSize))
            batch << QString::number(key);
        const QString keyList = batch.join(QLatin1Char(','));
        // Each batch passes its literal key list rather than a subquery, so its dependents and
        // rows are found by key; the dependents go before the rows.
        DeleteDependentRows(def.TableName, typeID, keyList);
        connection->ExecSQL(QStringLiteral("DELETE FROM %1 WHERE C_ID IN (%2)").arg(def.TableName, keyList));
    }
}

void TInfoObjectGateway::PurgeDeletedInfos(const TDomainClass *AClass)
{
    KQ_ASSERT(AClass != nullptr);
    // The class's table name selects the kind; any transaction is the caller's.
    PurgeDeletedInfosOfTable(AClass->GetTableName());
}

IDataSetSourcePtr TContactGateway::SelectContactsOfInfo(int AInfoTypeID, int AInfoID)
{
    // The contacts linked to the record, with C_Title as the name column that LoadContacts reads.
    return OpenDataFileConnection()->OpenQuery(TAssociatedInfoTypeUtils::GetSelectSQL(TAssociatedInfoType::aitContact,
                                                                                      QStringLiteral("C_Title"),
                                                                                      AInfoTypeID, AInfoID),
                                               0);
}

// TRecycleBinManager ------------------------------------------------------------------------------------

QStringList TRecycleBinManager::PurgeOrder()
{
    QStringList classNames;
    // Purge order follows the order in which the kinds are shown.
    for (const TInfoTypeDef *def : TInfoTypeDefs::InShownOrder())
        classNames.append(def->ClassName);
    return classNames;
}

void TRecycleBinManager::EmptyAll()
{
    // Every table's purge runs in one transaction, so everything is emptied or nothing is.
    RunInDataFileTransaction([] {
        for (const QString &className : PurgeOrder())
            TInfoObjectGateway::PurgeDeletedInfosOfTable(TInfoTypeDefs::FindByClassName(className)->TableName);
    });
}

void TRecycleBinManager::EmptyInfoType(int AInfoTypeID)
{
    TInfoTypeMgr *mgr = TInfoTypeMgr::GetInstance(false);
    KQ_ASSERT(mgr != nullptr);
    // The ID must belong to the manager's types and have a definition, from which the table name
    // comes.
    TInfoType *type = mgr->FindByID(AInfoTypeID);
    KQ_ASSERT(type != nullptr && type->GetInfoTypeDef() != nullptr);
    const QString table = type->GetInfoTypeDef()->TableName;
    RunInDataFileTransaction([&table] { TInfoObjectGateway::PurgeDeletedInfosOfTable(table); });
}

void TRecycleBinManager::EmptyInfoClass(const TDomainClass *AClass)
{
    // Runs in whatever transaction the caller holds.
    TInfoObjectGateway::PurgeDeletedInfos(AClass);
}

void RegisterInfoObjectClasses()
{
    // Only the base record class is registered here.
    TMapperRegistry::RegisterMapper(TInfoObject::ClassInfo(), TInfoObjectMapper::ClassInfo());
}
