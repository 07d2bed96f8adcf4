#pragma once

#include "platform/system/Method.h"

// Record navigation over the rows of a list, by record id, in the list's shown filter and sort
// order. Asking never moves the list: a pending change of its current row is saved first and its
// position is restored afterwards. Implemented by the list data set, by the list page (forwarding
// to its data set) and by the main window (forwarding to the current list page).
class IInfoRecordNavigator
{
public:
    // Told, with the navigator as sender, when the list's rows or order change.
    using TChangeListener = TMethod<IInfoRecordNavigator *>;

    virtual ~IInfoRecordNavigator() = default;
    virtual int GetInfoTypeID() = 0;
    // The list has rows and its first row is not ACurrentID.
    virtual bool CanGoFirst(int ACurrentID) = 0;
    // ACurrentID is in the list and a row precedes it; for an id not in the list, as CanGoLast.
    virtual bool CanGoPrior(int ACurrentID) = 0;
    // ACurrentID is in the list and a row follows it; for an id not in the list, as CanGoFirst.
    virtual bool CanGoNext(int ACurrentID) = 0;
    // The list has rows and its last row is not ACurrentID.
    virtual bool CanGoLast(int ACurrentID) = 0;
    virtual int GetFirstID() = 0;
    // The row before ACurrentID; the last row for an id not in the list.
    virtual int GetPriorID(int ACurrentID) = 0;
    // The row after ACurrentID; the first row for an id not in the list.
    virtual int GetNextID(int ACurrentID) = 0;
    virtual int GetLastID() = 0;
    virtual void AddChangeListener(const TChangeListener &AListener) = 0;
    virtual void RemoveChangeListener(const TChangeListener &AListener) = 0;
};

// The main window's record navigator, which edit windows use for their first, prior, next and last
// record commands; nullptr while there is no main window. The main window sets and clears it.
IInfoRecordNavigator *GetInfoRecordNavigator();
void SetInfoRecordNavigator(IInfoRecordNavigator *ANavigator);
