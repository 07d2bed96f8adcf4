/*
 * Persists folders and categories and answers the queries about them. TFolder and TCategory read
 * and write their columns by name. The mappers extend deletion so that T_InfoFolder,
 * T_InfoCategory and T_ViewSetting keep no rows for a deleted folder or category. The gateways
 * build the WHERE clauses for listing folders by kind, parent or record. A folder's place is its
 * C_Order: a new folder takes it from GetNextOrder when first saved, and SwapFolderOrders
 * exchanges it between two folders.
 */
#include "model/records/Folder.h"

#include "model/records/InfoTypeMgr.h"
#include "foundation/domain/kqMapperRegistry.h"

KQ_DEFINE_DOMAIN_CLASS(TFolder)
KQ_DEFINE_DOMAIN_CLASS(TCategory)

namespace
{
const QString InfoTypeID = QStringLiteral("C_InfoTypeID");
const QString ParentID = QStringLiteral("C_ParentID");
const QString Order = QStringLiteral("C_Order");
} // namespace

// TFolder -----------------------------------------------------------------------------------------------

int TFolder::GetInfoTypeID() const
{
    return GetIntegerField(InfoTypeID);
}

void TFolder::SetInfoTypeID(int AValue)
{
    SetIntegerField(InfoTypeID, AValue);
}

int TFolder::GetOrder() const
{
    return GetIntegerField(Order);
}

void TFolder::SetOrder(int AValue)
{
    SetIntegerField(Order, AValue);
}

int TFolder::GetParentID() const
{
    return GetIntegerField(ParentID);
}

void TFolder::SetParentID(int AValue)
{
    SetIntegerField(ParentID, AValue);
}

void TFolder::PrepareForSave()
{
    TQvModificationTrackObjectBase::PrepareForSave();
    // Only a null order is replaced, so an order set before saving, or one already stored, is
    // kept. Example: if the largest C_Order in the table is 7, a new folder gets 8.
    if (FieldByName(Order)->IsNull())
        SetOrder(TFolderGateway::GetNextOrder());
}

// TCategory ---------------------------------------------------------------------------------------------

int TCategory::GetInfoTypeID() const
{
    return GetIntegerField(InfoTypeID);
}

void TCategory::SetInfoTypeID(int AValue)
{
    SetIntegerField(InfoTypeID, AValue);
}

// TFolderMapper -----------------------------------------------------------------------------------------

void TFolderMapper::Delete(TDomainObject *AObject)
{
    auto *folder = dynamic_cast<TFolder *>(AObject);
    KQ_ASSERT(folder != nullptr);
    // The order of steps matters. View settings go first, then records that live only in this
    // folder move to the root, then the remaining links of this folder are deleted, and only then
    // the folder row itself.
    DeleteViewSettingsOfFolder(folder->GetID());
    DetachInfosFromFolder(folder);
    // After the move, the links left here belong to records that are also filed elsewhere, so
    // deleting them drops no record from every folder view.
    ExecSQL(QStringLiteral("DELETE FROM T_InfoFolder WHERE C_FolderID = %1").arg(folder->GetID()));
    TQvModificationTrackObjectMapperBase::Delete(AObject);
}

void TFolderMapper::DeleteViewSettingsOfFolder(int AFolderID)
{
    ExecSQL(QStringLiteral("DELETE FROM T_ViewSetting WHERE C_FolderID = %1").arg(AFolderID));
}

void TFolderMapper::DetachInfosFromFolder(TFolder *AFolder)
{
    TInfoTypeMgr *mgr = TInfoTypeMgr::GetInstance(false);
    KQ_ASSERT(mgr != nullptr);
    // MinInt from the manager means the kind has no root folder. The assertions require that the
    // info-type manager already exists and that the kind has a root.
    const int rootID = mgr->GetRootFolderID(AFolder->GetInfoTypeID());
    KQ_ASSERT(rootID != MinInt);
    // Records found in no other folder would drop out of every folder view: they go to the root.
    ExecSQL(QStringLiteral("UPDATE T_InfoFolder SET C_FolderID = %1 WHERE C_FolderID = %2 AND NOT EXISTS ("
                           "SELECT C_InfoID FROM T_InfoFolder T2 WHERE T2.C_InfoTypeID = T_InfoFolder.C_InfoTypeID "
                           "AND T2.C_InfoID = T_InfoFolder.C_InfoID AND T2.C_FolderID <> T_InfoFolder.C_FolderID)")
                .arg(rootID)
                .arg(AFolder->GetID()));
}

void TFolderMapper::SwapFolderOrders(int AFolderID1, int AFolderID2)
{
    TDomainPtr<TFolder> folder1 = TFolder::Create(AFolderID1, false);
    TDomainPtr<TFolder> folder2 = TFolder::Create(AFolderID2, false);
    // Both ids must name stored folders rather than new objects.
    KQ_ASSERT(!folder1->IsNew() && !folder2->IsNew());
    const int order1 = folder1->GetOrder();
    folder1->SetOrder(folder2->GetOrder());
    folder2->SetOrder(order1);
    // Both saves run inside the same data-file transaction, so the two exchanged orders are
    // written together.
    RunInDataFileTransaction([&] {
        folder1->Save();
        folder2->Save();
    });
}

int TFolderMapper::GetInfoTypeIDOfFolder(int AFolderID)
{
    TDomainPtr<TFolder> folder = TFolder::Create(AFolderID, false);
    return folder->GetInfoTypeID();
}

void TCategoryMapper::Delete(TDomainObject *AObject)
{
    // The category's links are removed before its row, so no record keeps a link to a deleted
    // category.
    ExecSQL(QStringLiteral("DELETE FROM T_InfoCategory WHERE C_CategoryID = %1").arg(AObject->GetID()));
    TQvDataMapper::Delete(AObject);
}

// Gateways ----------------------------------------------------------------------------------------------

bool TFolderGateway::FolderNameExists(int AInfoTypeID, int AParentID, const QString &AName)
{
    // In SQL, = NULL matches nothing, so the top level, given as MinInt, needs IS NULL.
    const QString parent =
        AParentID == MinInt ? QStringLiteral("C_ParentID IS NULL") : QStringLiteral("C_ParentID = %1").arg(AParentID);
    // The name goes through StrToSQL for quoting, and the match on C_Name is exact. Any matching
    // row with the same kind and parent makes the result true.
    return !TQvDataGateway::SelectWhere(QStringLiteral("T_Folder"), QString(), QStringLiteral("*"), 0,
                                        QStringLiteral("C_InfoTypeID = %1 AND %2 AND C_Name = %3")
                                            .arg(AInfoTypeID)
                                            .arg(parent, OpenDataFileConnection()->StrToSQL(AName)))
                ->GetDataSet()
                ->IsEmpty();
}

IDataSetSourcePtr TFolderGateway::SelectFoldersOfInfoType(int AInfoTypeID, quint8 AMode)
{
    return TQvDataGateway::SelectWhere(QStringLiteral("T_Folder"), QStringLiteral("C_Order"), QStringLiteral("*"),
                                       AMode, QStringLiteral("C_InfoTypeID = %1").arg(AInfoTypeID));
}

IDataSetSourcePtr TFolderGateway::SelectRootFolders(quint8 AMode)
{
    // Unlike the other folder queries, this one spans every kind and sets no sort column.
    return TQvDataGateway::SelectWhere(QStringLiteral("T_Folder"), QString(),
                                       QStringLiteral("C_ID,C_InfoTypeID,C_Name"), AMode,
                                       QStringLiteral("C_ParentID IS NULL"));
}

IDataSetSourcePtr TFolderGateway::SelectFoldersOfInfo(int AInfoTypeID, int AInfoID, quint8 AMode)
{
    return TQvDataGateway::SelectWhere(
        QStringLiteral("T_Folder"), QStringLiteral("C_Order"), QStringLiteral("*"), AMode,
        QStringLiteral("C_ID IN (SELECT C_FolderID FROM T_InfoFolder WHERE C_InfoTypeID = %1 AND C_InfoID = %2)")
            .arg(AInfoTypeID)
            .arg(AInfoID));
}

IDataSetSourcePtr TFolderGateway::SelectChildFolders(int AInfoTypeID, int AParentID, quint8 AMode)
{
    QString where = QStringLiteral("C_InfoTypeID = %1 AND ").arg(AInfoTypeID);
    where +=
        AParentID == MinInt ? QStringLiteral("C_ParentID IS NULL") : QStringLiteral("C_ParentID = %1").arg(AParentID);
    return TQvDataGateway::SelectWhere(QStringLiteral("T_Folder"), QStringLiteral("C_Order"), QStringLiteral("*"),
                                       AMode, where);
}

bool TFolderGateway::HasChildFolders(int AInfoTypeID, int AParentID)
{
    // Reads the full child rows only to test whether any exist.
    return !SelectChildFolders(AInfoTypeID, AParentID, 0)->GetDataSet()->IsEmpty();
}

int TFolderGateway::GetNextOrder()
{
    const IDataSetSourcePtr source =
        OpenDataFileConnection()->OpenQuery(QStringLiteral("SELECT Max(C_Order) AS MaxOrder FROM T_Folder"), 0);
    TDataSet *dataSet = source->GetDataSet();
    // MAX over an empty table still yields one row with a null value. Both that case and a missing
    // row give 1.
    if (dataSet->IsEmpty())
        return 1;
    TField *field = dataSet->FieldByName(QStringLiteral("MaxOrder"));
    return field->IsNull() ? 1 : field->AsInteger() + 1;
}

IDataSetSourcePtr TCategoryGateway::SelectCategoriesOfInfo(int AInfoTypeID, int AInfoID, quint8 AMode)
{
    // In the table's order, as a read of the table gives.
    return TQvDataGateway::SelectWhere(
        QStringLiteral("T_Category"), QStringLiteral("rowid"), QStringLiteral("*"), AMode,
        QStringLiteral("C_ID IN (SELECT C_CategoryID FROM T_InfoCategory WHERE C_InfoTypeID = %1 AND C_InfoID = %2)")
            .arg(AInfoTypeID)
            .arg(AInfoID));
}

IDataSetSourcePtr TCategoryGateway::SelectCategoriesOfInfoType(int AInfoTypeID, quint8 AMode)
{
    return TQvDataGateway::SelectWhere(QStringLiteral("T_Category"), QString(), QStringLiteral("*"), AMode,
                                       QStringLiteral("C_InfoTypeID = %1").arg(AInfoTypeID));
}

void RegisterFolderClasses()
{
    TMapperRegistry::RegisterMapper(TFolder::ClassInfo(), TFolderMapper::ClassInfo());
    TMapperRegistry::RegisterMapper(TCategory::ClassInfo(), TCategoryMapper::ClassInfo());
}
