#include "platform/scheduler/SchedulerStorage.h"

#include <algorithm>
#include <cmath>

namespace
{
// By start, then longer first, then by id.
template <typename T> bool StartLess(const T &A, const T &B)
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
    // It waits at the end until the order is next asked for.
    FItems.push_back(std::move(AItem));
    Modified();
    return FItems.back().ID;
}

bool TSchedulerStorage::RemoveItem(int AID)
{
    const int position = PositionOf(AID);
    if (position < 0)
        return false;
    return RemoveItems([AID](const TSchedulerItem &AItem) { return AItem.ID == AID; }) > 0;
}

int TSchedulerStorage::RemoveItems(const std::function<bool(const TSchedulerItem &)> &APredicate)
{
    // Close the gaps in place, keeping the order of the rest, and note where each item went.
    std::vector<int> moved(FItems.size(), -1);
    size_t kept = 0;
    size_t keptSorted = 0;
    double longest = 0;
    for (size_t i = 0; i < FItems.size(); ++i)
    {
        if (APredicate(FItems[i]))
            continue;
        if (kept != i)
            FItems[kept] = std::move(FItems[i]);
        longest = std::max(longest, FItems[kept].Finish - FItems[kept].Start);
        moved[i] = int(kept);
        if (i < FSortedCount)
            ++keptSorted;
        ++kept;
    }
    const int removed = int(FItems.size() - kept);
    if (removed == 0)
        return 0;
    FItems.erase(FItems.begin() + std::ptrdiff_t(kept), FItems.end());
    FLongest = longest;
    // The sorted keys keep their order; those of removed items go, the rest follow their items.
    std::erase_if(FOrder, [&moved](const TOrderKey &AKey) { return moved[size_t(AKey.Position)] < 0; });
    for (TOrderKey &key : FOrder)
        key.Position = moved[size_t(key.Position)];
    FSortedCount = keptSorted;
    Modified();
    return removed;
}

void TSchedulerStorage::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    FOrder.clear();
    FSortedCount = 0;
    FLongest = 0;
    Modified();
}

bool TSchedulerStorage::SetItemCaption(int AID, const QString &ACaption)
{
    const int position = PositionOf(AID);
    if (position < 0)
        return false;
    FItems[size_t(position)].Caption = ACaption;
    Modified();
    return true;
}

int TSchedulerStorage::PositionOf(int AID) const
{
    // Ids grow as items are added, and removals keep the order.
    const auto found = std::lower_bound(FItems.begin(), FItems.end(), AID,
                                        [](const TSchedulerItem &AItem, int AValue) { return AItem.ID < AValue; });
    return found != FItems.end() && found->ID == AID ? int(found - FItems.begin()) : -1;
}

const TSchedulerItem *TSchedulerStorage::FindItem(int AID) const
{
    const int position = PositionOf(AID);
    return position < 0 ? nullptr : &FItems[size_t(position)];
}

QList<const TSchedulerItem *> TSchedulerStorage::Items() const
{
    EnsureSorted();
    QList<const TSchedulerItem *> result;
    result.reserve(qsizetype(FOrder.size()));
    for (const TOrderKey &key : FOrder)
        result.append(&FItems[size_t(key.Position)]);
    return result;
}

QList<const TSchedulerItem *> TSchedulerStorage::ItemsInRange(TDateTime AFrom, TDateTime ATo) const
{
    EnsureSorted();
    QList<const TSchedulerItem *> result;
    // No item starts earlier than the longest item's length before AFrom and still reaches it.
    const TDateTime earliest = AFrom - FLongest - 1.0 / 86400;
    auto it = std::lower_bound(FOrder.begin(), FOrder.end(), earliest,
                               [](const TOrderKey &AKey, TDateTime AValue) { return AKey.Start < AValue; });
    for (; it != FOrder.end() && it->Start < ATo; ++it)
    {
        const TDateTime finish = it->Finish > it->Start ? it->Finish : it->Start;
        if (finish > AFrom || (it->Start >= AFrom))
            result.append(&FItems[size_t(it->Position)]);
    }
    return result;
}

bool TSchedulerStorage::AnyItemInRange(TDateTime AFrom, TDateTime ATo) const
{
    EnsureSorted();
    const auto byStart = [](const TOrderKey &AKey, TDateTime AValue) { return AKey.Start < AValue; };
    // One that starts inside the range answers at once; else one of those that started before it
    // may still run into it.
    const auto from = std::lower_bound(FOrder.begin(), FOrder.end(), AFrom, byStart);
    if (from != FOrder.end() && from->Start < ATo)
        return true;
    for (auto it = std::lower_bound(FOrder.begin(), from, AFrom - FLongest - 1.0 / 86400, byStart); it != from; ++it)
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
    if (FSortedCount == FItems.size())
        return;
    // Sort the keys of the items added since, and merge them in (at the end when they all start
    // after the last one, as when the user moves on to the next month).
    const size_t sorted = FOrder.size();
    for (size_t i = FSortedCount; i < FItems.size(); ++i)
    {
        const TSchedulerItem &item = FItems[i];
        FOrder.push_back({item.Start, item.Finish, item.ID, int(i)});
    }
    const auto middle = FOrder.begin() + std::ptrdiff_t(sorted);
    std::sort(middle, FOrder.end(), StartLess<TOrderKey>);
    if (sorted > 0 && StartLess(*middle, *(middle - 1)))
        std::inplace_merge(FOrder.begin(), middle, FOrder.end(), StartLess<TOrderKey>);
    FSortedCount = FItems.size();
}
