#include "platform/scheduler/SchedulerStorage.h"

#include <algorithm>
#include <cmath>

namespace
{
bool ItemLess(const TSchedulerItem &A, const TSchedulerItem &B)
{
    if (A.Start != B.Start)
        return A.Start < B.Start;
    if (A.Finish != B.Finish)
        return A.Finish > B.Finish;
    return A.ID < B.ID;
}
} // namespace

int TSchedulerItem::FirstDay() const
{
    return int(std::floor(Start));
}

int TSchedulerItem::LastDay() const
{
    const int first = FirstDay();
    if (Finish <= Start)
        return first;
    // The finish is exclusive: an item that ends at midnight ends on the day before.
    const int last = int(std::ceil(Finish)) - 1;
    return std::max(first, last);
}

TSchedulerStorage::TSchedulerStorage(QObject *AParent) : QObject(AParent)
{
}

int TSchedulerStorage::CreateCustomField(const QString &AName)
{
    FCustomFields.append(AName);
    return FCustomFields.size() - 1;
}

int TSchedulerStorage::CustomFieldIndex(const QString &AName) const
{
    return FCustomFields.indexOf(AName);
}

int TSchedulerStorage::AddItem(TSchedulerItem AItem)
{
    AItem.ID = FNextID++;
    while (AItem.CustomValues.size() < FCustomFields.size())
        AItem.CustomValues.append(QVariant());
    FLongest = std::max(FLongest, AItem.Finish - AItem.Start);
    const bool appendKeepsOrder = FSorted && (FItems.empty() || !ItemLess(AItem, FItems.back()));
    if (!appendKeepsOrder && FSorted)
        FSortedCount = FItems.size();
    FItems.push_back(std::move(AItem));
    if (!appendKeepsOrder)
        FSorted = false;
    else if (FIndexValid)
        FIndexByID.insert(FItems.back().ID, int(FItems.size()) - 1);
    Modified();
    return FItems.back().ID;
}

bool TSchedulerStorage::RemoveItem(int AID)
{
    return RemoveItems([AID](const TSchedulerItem &AItem) { return AItem.ID == AID; }) > 0;
}

int TSchedulerStorage::RemoveItems(const std::function<bool(const TSchedulerItem &)> &APredicate)
{
    const auto oldSize = FItems.size();
    FItems.erase(std::remove_if(FItems.begin(), FItems.end(), APredicate), FItems.end());
    const int removed = int(oldSize - FItems.size());
    if (removed > 0)
    {
        // Removal keeps the order but moves the positions (and the end of a sorted run).
        FIndexValid = false;
        if (!FSorted)
            FSortedCount = 0;
        Modified();
    }
    return removed;
}

void TSchedulerStorage::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    FIndexByID.clear();
    FSorted = true;
    FIndexValid = true;
    FLongest = 0;
    Modified();
}

bool TSchedulerStorage::SetItemCaption(int AID, const QString &ACaption)
{
    EnsureSorted();
    const auto found = FIndexByID.constFind(AID);
    if (found == FIndexByID.cend())
        return false;
    FItems[*found].Caption = ACaption;
    Modified();
    return true;
}

const TSchedulerItem *TSchedulerStorage::FindItem(int AID) const
{
    EnsureSorted();
    const auto found = FIndexByID.constFind(AID);
    return found == FIndexByID.cend() ? nullptr : &FItems[*found];
}

const std::vector<TSchedulerItem> &TSchedulerStorage::Items() const
{
    EnsureSorted();
    return FItems;
}

QList<const TSchedulerItem *> TSchedulerStorage::ItemsInRange(TDateTime AFrom, TDateTime ATo) const
{
    EnsureSorted();
    QList<const TSchedulerItem *> result;
    // No item starts earlier than the longest item's length before AFrom and still reaches it.
    const TDateTime earliest = AFrom - FLongest - 1.0 / 86400;
    auto it = std::lower_bound(FItems.begin(), FItems.end(), earliest,
                               [](const TSchedulerItem &AItem, TDateTime AValue) { return AItem.Start < AValue; });
    for (; it != FItems.end() && it->Start < ATo; ++it)
    {
        const TDateTime finish = it->Finish > it->Start ? it->Finish : it->Start;
        if (finish > AFrom || (it->Start >= AFrom))
            result.append(&*it);
    }
    return result;
}

bool TSchedulerStorage::AnyItemInRange(TDateTime AFrom, TDateTime ATo) const
{
    EnsureSorted();
    const auto byStart = [](const TSchedulerItem &AItem, TDateTime AValue) { return AItem.Start < AValue; };
    // One that starts inside the range answers at once; else one of those that started before it
    // may still run into it.
    const auto from = std::lower_bound(FItems.begin(), FItems.end(), AFrom, byStart);
    if (from != FItems.end() && from->Start < ATo)
        return true;
    for (auto it = std::lower_bound(FItems.begin(), from, AFrom - FLongest - 1.0 / 86400, byStart); it != from; ++it)
        if (it->Finish > AFrom)
            return true;
    return false;
}

void TSchedulerStorage::BeginUpdate()
{
    ++FUpdateCount;
}

void TSchedulerStorage::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0 && FPendingChange)
    {
        FPendingChange = false;
        emit Changed();
    }
}

void TSchedulerStorage::Modified()
{
    if (FUpdateCount > 0)
    {
        FPendingChange = true;
        return;
    }
    emit Changed();
}

void TSchedulerStorage::EnsureSorted() const
{
    if (FSorted && FIndexValid)
        return;
    if (!FSorted)
    {
        // The items before the first one added out of order are still sorted: sort the rest and
        // merge the two runs.
        const auto middle = FItems.begin() + std::ptrdiff_t(std::min(FSortedCount, FItems.size()));
        std::sort(middle, FItems.end(), ItemLess);
        std::inplace_merge(FItems.begin(), middle, FItems.end(), ItemLess);
    }
    FIndexByID.clear();
    FIndexByID.reserve(int(FItems.size()));
    FLongest = 0;
    for (int i = 0; i < int(FItems.size()); ++i)
    {
        FIndexByID.insert(FItems[i].ID, i);
        FLongest = std::max(FLongest, FItems[i].Finish - FItems[i].Start);
    }
    FSorted = true;
    FIndexValid = true;
}
