#include "model/records/InfoCopier.h"

#include "model/records/Folder.h"
#include "model/records/InfoObject.h"

TInfoCopier::TInfoCopier(const TInfoObjectClass *AInfoClass, int AFolderID)
    : FInfoClass(AInfoClass), FFolderID(AFolderID)
{
}

TInfoCopier::~TInfoCopier() = default;

QList<int> TInfoCopier::Copy(const QList<int> &AIDs)
{
    QList<int> copies;
    const QString folderName = TDomainObject::GetNameOfID(TFolder::ClassInfo(), FFolderID);
    for (const int id : AIDs)
    {
        TDomainObjectPtr record = FInfoClass->Create(id, false);
        auto *info = dynamic_cast<TInfoObject *>(record.get());
        if (info == nullptr || info->IsNew())
            continue;
        TDomainObjectPtr cloned = info->Clone(false);
        auto *copy = dynamic_cast<TInfoObject *>(cloned.get());
        copy->ClearID();
        copy->Duplicate();
        copy->GetFolders()->Clear();
        copy->GetFolders()->Add(FFolderID, folderName);
        copy->Save();
        copies << copy->GetID();
    }
    return copies;
}
