#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How the find page talks to a list page: the fields it may search and the execution of a
// condition text.

// A caption shown to the user and the columns it stands for; searching the caption searches all
// of them.
struct TFindFieldInfo
{
    QString Caption;
    QStringList FieldNames;
};
using TFindFieldInfoDynArray = QList<TFindFieldInfo>;

// The kinds of fields asked for.
enum TFindFieldKind
{
    ffkText = 0,
    ffkDate = 1
};

// GUID {50D4AD6C-D948-42A8-B4CF-9615907FFF14}
class IFindFieldInfoProvider
{
public:
    virtual ~IFindFieldInfoProvider() = default;
    virtual void GetFindFieldInfos(int AKind, TFindFieldInfoDynArray &AInfos) = 0;
};

// GUID {C94AF841-DACD-4070-924C-842821CBD415}
class IFindExecutor
{
public:
    virtual ~IFindExecutor() = default;
    // Applies the condition and returns the number of records found.
    virtual int ExecuteFind(const QString &ACondition) = 0;
    virtual void ClearFindResult() = 0;
};
