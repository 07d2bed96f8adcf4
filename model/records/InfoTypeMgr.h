#pragma once

#include "model/records/InfoTypeRegistry.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/datafile/QvDataMapperBase.h"

#include <QList>
#include <QStringList>

#include <vector>

// One type row of the open file (T_InfoType): a type id and its GUID.
class TInfoType : public TDomainObject
{
    KQ_DOMAIN_CLASS(TInfoType, TDomainObject)

public:
    QUuid GetInfoTypeGUID() const;
    // The class registered for the GUID; nullptr for a GUID of no registered class.
    const TDomainClass *GetInfoClass() const;
    // The fixed description of the kind; nullptr for a GUID of no known kind.
    const TInfoTypeDef *GetInfoTypeDef() const;
};

class TInfoTypeMapper : public TQvDataMapper
{
    KQ_MAPPER_CLASS(TInfoTypeMapper)
};

struct TRootFolderInfo
{
    int ID = MinInt;
    QString Name;
};

// The type rows and root folders of the open file, and the lookups between class, GUID, type id
// and root folder. Empty while no file is open. Root-folder names are those at opening time.
class TInfoTypeMgr : public IQvDBFileListener
{
public:
    TInfoTypeMgr();
    ~TInfoTypeMgr() override;

    static TInfoTypeMgr *GetInstance(bool ACreate = true);
    // Unregisters the instance from the data file and frees it.
    static void FreeInstance();

    int Count() const
    {
        return static_cast<int>(FTypes.size());
    }
    TInfoType *Item(int AIndex) const
    {
        return FTypes.at(AIndex).get();
    }

    // nullptr when none.
    TInfoType *FindByGUID(const QUuid &AGUID) const;
    // Letter case ignored.
    TInfoType *FindByGUIDString(const QString &AGUID) const;
    TInfoType *FindByID(int AID) const;
    // The class name of the kind, letter case ignored.
    TInfoType *FindByClassName(const QString &AClassName) const;
    const TDomainClass *GetInfoClass(int AInfoTypeID) const;
    // Asserts for a name of no registered kind.
    QList<const TDomainClass *> GetInfoClassesByNames(const QStringList &AClassNames) const;

    // ID MinInt and an empty name when the type has no root folder.
    TRootFolderInfo GetRootFolderInfo(int AInfoTypeID) const;
    int GetRootFolderID(int AInfoTypeID) const;
    QString GetRootFolderName(int AInfoTypeID) const;

    void FileOpened(TQvDBFileBase *AFile) override;
    void FileClosing(TQvDBFileBase *AFile) override;

private:
    struct TRootFolder
    {
        int ID;
        int InfoTypeID;
        QString Name;
    };
    void Clear();

    std::vector<TDomainPtr<TInfoType>> FTypes;
    QList<TRootFolder> FRootFolders;
};
