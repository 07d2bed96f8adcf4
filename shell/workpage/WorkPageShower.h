#pragma once

#include "model/options/FileOptions.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class TDomainClass;
class TWorkPageClass;

// The kinds of work page (TWorkPageKind, with the per-file options that store the start page)
// also travel in the main window's page message, so their values never change.

// The highest value of TWorkPageKind; anything above it is no page kind.
constexpr int WorkPageKindHigh = wpkRecycleBin;

// Shows a page by kind. The main window implements it and forwards to the navigator of the panel
// it selects; the navigators implement it to select the matching node.
class IWorkPageShower
{
public:
    virtual ~IWorkPageShower() = default;
    // AInfoTypeID matters for wpkInfo and is the type to start with for find and recycle bin.
    virtual void ShowWorkPage(TWorkPageKind AKind, int AInfoTypeID) = 0;
    virtual void GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID) = 0;
};

// The main window's page shower; nullptr while there is no main window. The main window sets
// itself when made and clears it when destroyed.
IWorkPageShower *GetWorkPageShower();
void SetWorkPageShower(IWorkPageShower *AShower);

// One entry of the Go-to menu: a page kind, for list pages with the information class.
struct TWorkPageKindInfo
{
    TWorkPageKind Kind;
    const TDomainClass *InfoClass; // nullptr for the pages of no single type
    QString Caption;
    int ImageIndex;
};

// The page classes of the kinds that have no information type (Today, the calendar), filled at
// start-up by the library that makes them; nullptr for a kind nobody registered.
void RegisterWorkPageClass(TWorkPageKind AKind, const TWorkPageClass *APageClass);
const TWorkPageClass *FindWorkPageClass(TWorkPageKind AKind);

// Today, the calendar, the list page of each kind in the program's fixed order, find and the
// recycle bin; kinds whose class is not registered are left out. Built anew on each call.
QList<TWorkPageKindInfo> GetWorkPageKindInfos();
// The registered information class named so; nullptr when none.
const TDomainClass *FindInfoClassByName(const QString &AClassName);
