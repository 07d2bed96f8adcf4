#pragma once

#include "foundation/db/kqFindIntf.h"

#include <QString>
#include <QStringList>

class TDomainClass;

// The searchable fields an information type offers to the advanced find before the list page adds
// its own columns: the entry over every text column of the type's table, and for contacts the
// groups of related contact fields.
class TFindFieldGroupInfo
{
public:
    TFindFieldGroupInfo() = delete;

    // AKind 0 (text): "[不限]" over the table's text columns, secret columns left out, then the
    // class's groups. AKind 1 (date): nothing here. AInfos is filled anew.
    static void GetFindFieldInfos(const TDomainClass *AInfoClass, int AKind, TFindFieldInfoDynArray &AInfos);
    // The text columns of the class's table that "[不限]" searches.
    static QStringList GetAnyTextFieldNames(const TDomainClass *AInfoClass);
};

// The seven groups of contact fields.
class TContactFieldGroupInfo
{
public:
    TContactFieldGroupInfo() = delete;

    static constexpr int GroupCount = 7;
    // AGroup 0..6; anything else is an internal error.
    static QString GetCaption(int AGroup);
    static QStringList GetFieldNames(int AGroup);
    // Appends the groups in order.
    static void AddFindFieldInfos(TFindFieldInfoDynArray &AInfos);
};
