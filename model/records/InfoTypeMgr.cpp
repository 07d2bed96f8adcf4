/*
 * Keeps one process-wide manager that, as a data-file listener, loads the T_InfoType rows and the
 * parentless T_Folder rows when the current file opens, and drops them when it closes or when a
 * load fails. Each loaded TInfoType reads its GUID from its own row. It then resolves its
 * implementing class through TInfoTypeRegistry and its fixed kind description through
 * TInfoTypeDefs. Lookups by GUID, id and class name are linear scans over the loaded rows, and
 * root-folder queries map a type id to a folder loaded for it. FreeInstance unregisters the
 * manager as a listener before freeing it.
 */
#include "model/records/InfoTypeMgr.h"

#include "foundation/core/kqUtils.h"
#include "platform/system/ScopeExit.h"

#include <memory>

KQ_DEFINE_DOMAIN_CLASS(TInfoType)

QUuid TInfoType::GetInfoTypeGUID() const
{
    // guid starts as the null QUuid and the parse result is ignored, so a row whose C_InfoTypeGUID
    // text does not parse matches no registered class or kind definition.
    QUuid guid;
    TkqUtils::TryStrToGUID(FieldByName(QStringLiteral("C_InfoTypeGUID"))->AsString(), guid);
    return guid;
}

const TDomainClass *TInfoType::GetInfoClass() const
{
    return TInfoTypeRegistry::FindInfoClass(GetInfoTypeGUID());
}

const TInfoTypeDef *TInfoType::GetInfoTypeDef() const
{
    return TInfoTypeDefs::FindByGUID(GetInfoTypeGUID());
}

namespace
{
// The owning pointer lives in a function-local static. It starts empty and is filled only by
// GetInstance with ACreate true.
std::unique_ptr<TInfoTypeMgr> &Instance()
{
    static std::unique_ptr<TInfoTypeMgr> instance;
    return instance;
}
} // namespace

TInfoTypeMgr::TInfoTypeMgr() = default;

TInfoTypeMgr::~TInfoTypeMgr() = default;

TInfoTypeMgr *TInfoTypeMgr::GetInstance(bool ACreate)
{
    // With ACreate false this returns nullptr while no instance exists, rather than creating one;
    // a second call with true returns the same object.
    if (!Instance() && ACreate)
        Instance() = std::make_unique<TInfoTypeMgr>();
    return Instance().get();
}

void TInfoTypeMgr::FreeInstance()
{
    // Unregistering happens before reset so that the data file's listener list never keeps a
    // pointer to the freed manager; with no instance the reset does nothing.
    if (Instance())
        TQvDBFileBase::UnregisterListener(Instance().get());
    Instance().reset();
}

TInfoType *TInfoTypeMgr::FindByGUID(const QUuid &AGUID) const
{
    for (const auto &type : FTypes)
        if (type->GetInfoTypeGUID() == AGUID)
            return type.get();
    return nullptr;
}

TInfoType *TInfoTypeMgr::FindByGUIDString(const QString &AGUID) const
{
    QUuid guid;
    // Surrounding spaces are trimmed first; text that does not parse gives nullptr without
    // scanning the rows.
    if (!TkqUtils::TryStrToGUID(AGUID.trimmed(), guid))
        return nullptr;
    return FindByGUID(guid);
}

TInfoType *TInfoTypeMgr::FindByID(int AID) const
{
    for (const auto &type : FTypes)
        if (type->GetID() == AID)
            return type.get();
    return nullptr;
}

TInfoType *TInfoTypeMgr::FindByClassName(const QString &AClassName) const
{
    for (const auto &type : FTypes)
    {
        const TDomainClass *infoClass = type->GetInfoClass();
        const TInfoTypeDef *def = type->GetInfoTypeDef();
        // The registered class's name wins, and the fixed definition's name is used only when no
        // class is registered for the GUID. A type with neither gets an empty name, which is
        // skipped, so an empty AClassName never finds a type.
        const QString name = infoClass ? infoClass->ClassName() : (def ? def->ClassName : QString());
        if (!name.isEmpty() && name.compare(AClassName, Qt::CaseInsensitive) == 0)
            return type.get();
    }
    return nullptr;
}

const TDomainClass *TInfoTypeMgr::GetInfoClass(int AInfoTypeID) const
{
    TInfoType *type = FindByID(AInfoTypeID);
    return type ? type->GetInfoClass() : nullptr;
}

QList<const TDomainClass *> TInfoTypeMgr::GetInfoClassesByNames(const QStringList &AClassNames) const
{
    QList<const TDomainClass *> result;
    for (const QString &name : AClassNames)
    {
        // An unknown name or a kind with no registered class asserts, yet nullptr is still
        // appended, so the result has one entry per input name, in input order.
        TInfoType *type = FindByClassName(name);
        const TDomainClass *infoClass = type ? type->GetInfoClass() : nullptr;
        KQ_ASSERT(infoClass != nullptr);
        result.append(infoClass);
    }
    return result;
}

TRootFolderInfo TInfoTypeMgr::GetRootFolderInfo(int AInfoTypeID) const
{
    // FRootFolders was filled in C_Order order, so if several root folders share a type id the
    // first by C_Order wins. With none, the result is the default of ID MinInt and an empty name.
    for (const TRootFolder &folder : FRootFolders)
        if (folder.InfoTypeID == AInfoTypeID)
            return TRootFolderInfo{folder.ID, folder.Name};
    return TRootFolderInfo();
}

int TInfoTypeMgr::GetRootFolderID(int AInfoTypeID) const
{
    return GetRootFolderInfo(AInfoTypeID).ID;
}

QString TInfoTypeMgr::GetRootFolderName(int AInfoTypeID) const
{
    return GetRootFolderInfo(AInfoTypeID).Name;
}

void TInfoTypeMgr::FileOpened(TQvDBFileBase *AFile)
{
    // Only the program's current file object counts; opening any other file object leaves the
    // loaded lists as they are.
    if (AFile != TQvDBFileBase::GetInstance(false))
        return;
    // Clearing first drops rows from an earlier load. The scope-fail guard clears again if either
    // select or a row creation throws, so a failed open leaves both lists empty rather than half
    // filled.
    Clear();
    const TScopeFail clear([this] { Clear(); });
    const IDataSetSourcePtr rows =
        TQvDataGateway::SelectAll(QStringLiteral("T_InfoType"), QStringLiteral("C_ID"), QStringLiteral("*"), 0);
    for (rows->First(); !rows->Eof(); rows->Next())
    {
        TDomainPtr<TInfoType> type = TInfoType::CreateOnSource(rows, true, false, true);
        FTypes.push_back(std::move(type));
    }
    // Root folders are the T_Folder rows with a null C_ParentID; only their id, type id and name
    // are read.
    const IDataSetSourcePtr folders = TQvDataGateway::SelectWhere(QStringLiteral("T_Folder"), QStringLiteral("C_Order"),
                                                                  QStringLiteral("C_ID, C_InfoTypeID, C_Name"), 0,
                                                                  QStringLiteral("C_ParentID IS NULL"));
    for (folders->First(); !folders->Eof(); folders->Next())
        FRootFolders.append(TRootFolder{folders->FieldByName(QStringLiteral("C_ID"))->AsInteger(),
                                        folders->FieldByName(QStringLiteral("C_InfoTypeID"))->AsInteger(),
                                        folders->FieldByName(QStringLiteral("C_Name"))->AsString()});
}

void TInfoTypeMgr::FileClosing(TQvDBFileBase *AFile)
{
    // Closing any file other than the current one is ignored, matching FileOpened.
    if (AFile == TQvDBFileBase::GetInstance(false))
        Clear();
}

void TInfoTypeMgr::Clear()
{
    FTypes.clear();
    FRootFolders.clear();
}
