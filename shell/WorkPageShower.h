#pragma once

#include <QtGlobal>

// The kinds of work page. The values are stored in the per-file options as the start page and
// travel in the main window's page message, so they never change.
enum TWorkPageKind : quint8
{
    wpkInfo = 0, // the list page of one information type
    wpkToday = 1,
    wpkCalendar = 2,
    wpkAdvancedFind = 3,
    wpkRecycleBin = 4
};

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
