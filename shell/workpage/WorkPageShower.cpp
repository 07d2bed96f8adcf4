/*
 * Keeps the process-wide registry of work-page classes by kind and the pointer to the main
 * window's page shower. It also builds the Go-to menu entries from what is registered and from the
 * shown information classes.
 */
#include "shell/workpage/WorkPageShower.h"

#include "model/records/InfoObject.h"
#include "model/records/InfoTypeRegistry.h"

#include <QHash>

namespace
{
IWorkPageShower *GShower = nullptr;

QHash<int, const TWorkPageClass *> &PageClasses()
{
    // A function-local static is constructed on first use, so registrations from other units'
    // start-up code find the hash ready.
    static QHash<int, const TWorkPageClass *> Classes;
    return Classes;
}
} // namespace

void RegisterWorkPageClass(TWorkPageKind AKind, const TWorkPageClass *APageClass)
{
    // A null class unregisters the kind. Registering a kind again replaces the earlier class.
    if (APageClass)
        PageClasses().insert(int(AKind), APageClass);
    else
        PageClasses().remove(int(AKind));
}

const TWorkPageClass *FindWorkPageClass(TWorkPageKind AKind)
{
    // value() yields nullptr for a kind never registered.
    return PageClasses().value(int(AKind));
}

IWorkPageShower *GetWorkPageShower()
{
    return GShower;
}

void SetWorkPageShower(IWorkPageShower *AShower)
{
    GShower = AShower;
}

const TDomainClass *FindInfoClassByName(const QString &AClassName)
{
    const TInfoTypeDef *def = TInfoTypeDefs::FindByClassName(AClassName);
    return def ? TInfoTypeRegistry::FindInfoClass(def->GUID) : nullptr;
}

QList<TWorkPageKindInfo> GetWorkPageKindInfos()
{
    QList<TWorkPageKindInfo> infos;
    // Today and the calendar appear only when registered. Find and the recycle bin are always
    // appended, after the information classes.
    if (FindWorkPageClass(wpkToday))
        infos.append({wpkToday, nullptr, QStringLiteral("今日"), 35});
    if (FindWorkPageClass(wpkCalendar))
        infos.append({wpkCalendar, nullptr, QStringLiteral("日历"), 24});
    for (const TDomainClass *domainClass : TInfoTypeRegistry::ShownInfoClasses())
    {
        const TInfoObjectClass *infoClass = AsInfoClass(domainClass);
        infos.append({wpkInfo, infoClass, infoClass->GetInfoTypeCaption(), infoClass->GetImageIndex()});
    }
    infos.append({wpkAdvancedFind, nullptr, QStringLiteral("搜索"), 44});
    infos.append({wpkRecycleBin, nullptr, QStringLiteral("回收站"), 20});
    return infos;
}
