/*
 * Holds the fixed table of the eleven information kinds and a process-wide map from kind GUID to
 * the domain class that implements it. TInfoTypeDefs answers lookups by GUID, class name and id by
 * scanning the static table, and returns pointers into it that stay valid for the program's life.
 * TInfoTypeRegistry keeps registrations in a hash plus a list of GUIDs in first-registration
 * order. EnumInfoClasses follows that list, while ShownInfoClasses follows the table's ShownOrder
 * and skips kinds with no class.
 */
#include "model/records/InfoTypeRegistry.h"

#include "platform/system/SysUtils.h"

#include <QHash>

#include <algorithm>

namespace
{
// Parses GUID text for the table entries; text that does not parse gives the null QUuid.
QUuid G(const char *AText)
{
    return QUuid(QString::fromLatin1(AText));
}

struct TRegistryData
{
    // Order holds each GUID once, at the place of its first registration, because the hash keeps
    // no order of its own.
    QList<QUuid> Order;
    QHash<QUuid, const TDomainClass *> Classes;
};

TRegistryData &Registry()
{
    static TRegistryData data;
    return data;
}
} // namespace

QString TInfoTypeDef::GUIDText() const
{
    return GUID.toString(QUuid::WithBraces).toUpper();
}

QString TInfoTypeDef::AllItemsCaption() const
{
    // Each of these three caption methods puts a fixed literal prefix before the kind's Caption.
    return QStringLiteral("所有") + Caption;
}

QString TInfoTypeDef::DeletedItemsCaption() const
{
    return QStringLiteral("已删除") + Caption;
}

QString TInfoTypeDef::MyItemsCaption() const
{
    return QStringLiteral("我的") + Caption;
}

const QList<TInfoTypeDef> &TInfoTypeDefs::All()
{
    // Built once on first call. The table lists the kinds by ID 1 to 11, the order the header ties
    // to the file format, so entries must not be reordered or renumbered. ShownOrder differs from
    // ID: TContact has 1 and TEvent 2, so InShownOrder starts with ids 11 and 10 and then TTask.
    static const QList<TInfoTypeDef> defs{
        {1, QStringLiteral("TTask"), QStringLiteral("T_Task"), G("{47666590-780C-470F-B438-15A3C1AA6DCD}"),
         QStringLiteral("任务"), QStringLiteral("C_Content"), 27, 3},
        {2, QStringLiteral("TDiary"), QStringLiteral("T_Diary"), G("{79217745-85A5-4CE2-8D49-4B258413DF85}"),
         QStringLiteral("日记"), QStringLiteral("C_Title"), 25, 4},
        {3, QStringLiteral("TStickyNote"), QStringLiteral("T_StickyNote"), G("{47B7F892-2151-4845-91AE-DFC602E2250A}"),
         QStringLiteral("桌面便笺"), QStringLiteral("C_Content"), 45, 5},
        {4, QStringLiteral("TNote"), QStringLiteral("T_Note"), G("{F0E23D57-9C71-416C-ACF2-188CD6A1F961}"),
         QStringLiteral("备忘"), QStringLiteral("C_Title"), 36, 6},
        {5, QStringLiteral("TPassword"), QStringLiteral("T_Password"), G("{A1120A99-F390-4D3A-A399-873D53A42E07}"),
         QStringLiteral("密码"), QStringLiteral("C_Title"), 37, 7},
        {6, QStringLiteral("TSoftRegCode"), QStringLiteral("T_SoftRegCode"),
         G("{EB6503F3-D358-4BA4-A870-65608EEEDFBB}"), QStringLiteral("软件注册码"), QStringLiteral("C_SoftwareName"),
         46, 8},
        {7, QStringLiteral("TEmailAccount"), QStringLiteral("T_EmailAccount"),
         G("{522D427E-5C2E-4062-9801-F8527A965D6D}"), QStringLiteral("Email帐户"), QStringLiteral("C_EmailAddress"), 47,
         9},
        {8, QStringLiteral("TFTPAccount"), QStringLiteral("T_FTPAccount"), G("{51D66487-9855-47B3-9A37-F50D1C048641}"),
         QStringLiteral("FTP帐户"), QStringLiteral("C_Name"), 48, 10},
        {9, QStringLiteral("TFavoriteURL"), QStringLiteral("T_FavoriteURL"),
         G("{B3DF3288-F6F2-40F3-A0A9-6A03386083AB}"), QStringLiteral("网址"), QStringLiteral("C_Title"), 39, 11},
        {10, QStringLiteral("TEvent"), QStringLiteral("T_Event"), G("{F5E19E90-33F6-4115-92E6-075576E1DC86}"),
         QStringLiteral("事件"), QStringLiteral("C_Content"), 26, 2},
        {11, QStringLiteral("TContact"), QStringLiteral("T_Contact"), G("{110E1CE1-5702-4992-8160-FE3E9D078F36}"),
         QStringLiteral("联系人"), QStringLiteral("C_Title"), 21, 1},
    };
    return defs;
}

const TInfoTypeDef *TInfoTypeDefs::FindByGUID(const QUuid &AGUID)
{
    for (const TInfoTypeDef &def : All())
        if (def.GUID == AGUID)
            return &def;
    return nullptr;
}

const TInfoTypeDef *TInfoTypeDefs::FindByClassName(const QString &AClassName)
{
    for (const TInfoTypeDef &def : All())
        if (def.ClassName.compare(AClassName, Qt::CaseInsensitive) == 0)
            return &def;
    return nullptr;
}

const TInfoTypeDef *TInfoTypeDefs::FindByID(int AID)
{
    for (const TInfoTypeDef &def : All())
        if (def.ID == AID)
            return &def;
    return nullptr;
}

QList<const TInfoTypeDef *> TInfoTypeDefs::InShownOrder()
{
    QList<const TInfoTypeDef *> result;
    for (const TInfoTypeDef &def : All())
        result.append(&def);
    // stable_sort keeps table order for equal ShownOrder values; in the current table every
    // ShownOrder from 1 to 11 appears once.
    std::stable_sort(result.begin(), result.end(),
                     [](const TInfoTypeDef *A, const TInfoTypeDef *B) { return A->ShownOrder < B->ShownOrder; });
    return result;
}

void TInfoTypeRegistry::RegisterInfoClass(const QUuid &AGUID, const TDomainClass *AClass)
{
    KQ_ASSERT(AClass != nullptr);
    // Only GUIDs of the fixed kinds may be registered, which keeps Order a subset of the table.
    KQ_ASSERT(TInfoTypeDefs::FindByGUID(AGUID) != nullptr);
    TRegistryData &data = Registry();
    // Registering a GUID again replaces its class but keeps its first place in Order, so Count
    // does not grow from duplicates.
    if (!data.Classes.contains(AGUID))
        data.Order.append(AGUID);
    data.Classes.insert(AGUID, AClass);
}

const TDomainClass *TInfoTypeRegistry::FindInfoClass(const QUuid &AGUID)
{
    return Registry().Classes.value(AGUID, nullptr);
}

QList<const TDomainClass *> TInfoTypeRegistry::EnumInfoClasses()
{
    const TRegistryData &data = Registry();
    // Only the count is checked. Because Order has no duplicates and only holds known kinds, equal
    // counts mean every kind is registered exactly once.
    KQ_ASSERT(data.Order.size() == TInfoTypeDefs::All().size());
    QList<const TDomainClass *> result;
    for (const QUuid &guid : data.Order)
        result.append(data.Classes.value(guid));
    return result;
}

QList<const TDomainClass *> TInfoTypeRegistry::ShownInfoClasses()
{
    QList<const TDomainClass *> result;
    for (const TInfoTypeDef *def : TInfoTypeDefs::InShownOrder())
        if (const TDomainClass *infoClass = FindInfoClass(def->GUID))
            result.append(infoClass);
    return result;
}

int TInfoTypeRegistry::Count()
{
    return Registry().Order.size();
}

void TInfoTypeRegistry::Clear()
{
    // Both containers are cleared together so Order and Classes never disagree.
    Registry().Order.clear();
    Registry().Classes.clear();
}
