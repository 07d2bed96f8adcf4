/*
 * Builds the field entries for the advanced find's text condition. The first entry, "[不限]", spans
 * every text column of the type's table except its scrambled secret columns. Contact classes and
 * their subclasses then get seven fixed groups from ContactGroups, in table order. Date conditions
 * get nothing from here.
 */
#include "shell/find/FindFieldGroupInfo.h"

#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDomainBase.h"
#include "model/contacts/Contact.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/PasswordObject.h"
#include "platform/system/SysUtils.h"

namespace
{
struct TGroup
{
    const char *Caption;
    const char *FieldNames;
};

// Sized by GroupCount and indexed by group number. Captions are read as UTF-8 and field lists as
// Latin-1 comma-separated names.
const TGroup ContactGroups[TContactFieldGroupInfo::GroupCount] = {
    {"姓名相关字段", "C_Title,C_TitleAbbr,C_FullName,C_FullNameAbbr"},
    {"所属单位相关字段", "C_Company,C_WorkPosition,C_Department,C_Office,C_Chief,C_Assistant"},
    {"地址相关字段", "C_HomeStreet,C_HomeCity,C_HomeState,C_HomeZipcode,C_HomeCountry,C_BusinessStreet,"
                     "C_BusinessCity,C_BusinessState,C_BusinessZipcode,C_BusinessCountry"},
    {"电话号码、手机等相关字段",
     "C_HomePhone,C_HomePhone2,C_HomePhone3,C_HomePhone4,C_HomeFax,C_BusinessPhone,C_BusinessPhone2,"
     "C_BusinessPhone3,C_BusinessPhone4,C_BusinessFax,C_Mobile,C_Mobile2,C_Mobile3,C_Mobile4,C_PAS,C_Pager"},
    {"电子邮件地址相关字段", "C_Email,C_Email2,C_Email3,C_Email4"},
    {"网页相关字段", "C_PersonalWebPage,C_BusinessWebPage"},
    {"即时通信号码相关字段", "C_IM,C_IM2,C_IM3,C_IM4"},
};
} // namespace

void TFindFieldGroupInfo::GetFindFieldInfos(const TDomainClass *AInfoClass, int AKind, TFindFieldInfoDynArray &AInfos)
{
    KQ_ASSERT(AInfoClass != nullptr);
    KQ_ASSERT(AKind == ffkText || AKind == ffkDate);
    AInfos.clear();
    // For the date kind, AInfos is left empty.
    if (AKind != ffkText)
        return;
    AInfos.append({QStringLiteral("[不限]"), GetAnyTextFieldNames(AInfoClass)});
    // InheritsFrom also gives the groups to subclasses of contacts.
    if (AInfoClass->InheritsFrom(TContact::ClassInfo()))
        TContactFieldGroupInfo::AddFindFieldInfos(AInfos);
}

QStringList TFindFieldGroupInfo::GetAnyTextFieldNames(const TDomainClass *AInfoClass)
{
    KQ_ASSERT(AInfoClass != nullptr);
    TkqConnectionBase *connection = GetDataFileConnection();
    KQ_ASSERT(connection != nullptr);
    // SkipEmptyParts turns an empty column list into an empty name list instead of one empty name.
    QStringList names =
        connection->GetColumnList(AInfoClass->GetTableName(), 2).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The secrets of the password-holding kinds are stored scrambled: searching their stored text
    // would match scrambled bytes, never what the user typed.
    if (const auto *passwordClass = dynamic_cast<const TPasswordObjectClass *>(AInfoClass))
        for (const QString &secret : passwordClass->GetScrambledFieldNames())
            names.removeAll(secret);
    return names;
}

QString TContactFieldGroupInfo::GetCaption(int AGroup)
{
    KQ_ASSERT(AGroup >= 0 && AGroup < GroupCount);
    return QString::fromUtf8(ContactGroups[AGroup].Caption);
}

QStringList TContactFieldGroupInfo::GetFieldNames(int AGroup)
{
    KQ_ASSERT(AGroup >= 0 && AGroup < GroupCount);
    // Plain split is enough here because each table entry is a non-empty list without blank names.
    return QString::fromLatin1(ContactGroups[AGroup].FieldNames).split(QLatin1Char(','));
}

void TContactFieldGroupInfo::AddFindFieldInfos(TFindFieldInfoDynArray &AInfos)
{
    for (int group = 0; group < GroupCount; ++group)
        AInfos.append({GetCaption(group), GetFieldNames(group)});
}
