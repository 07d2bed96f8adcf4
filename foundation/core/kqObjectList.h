#pragma once

#include "platform/system/SysUtils.h"
#include "foundation/core/kqClasses.h"

#include <utility>
#include <vector>

// An ordered list of object pointers that owns its items or not; the choice is fixed at
// construction. An owning list deletes an item when it leaves the list (replaced, deleted,
// removed, cleared) and all items when the list itself is destroyed.
//
// The changing operations are virtual so that descendants can watch or veto them; Remove and
// Assign go through the virtual Delete, Clear and Add, so one override covers every path.
template <class T> class TkqObjectList
{
public:
    // An owning list; the second form is CreateWithOwnership.
    TkqObjectList() : TkqObjectList(true)
    {
    }
    explicit TkqObjectList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects)
    {
    }
    TkqObjectList(const TkqObjectList &) = delete;
    TkqObjectList &operator=(const TkqObjectList &) = delete;
    virtual ~TkqObjectList()
    {
        // No hooks here: a descendant is already gone when the base is destroyed.
        if (FOwnsObjects)
            for (T *item : FItems)
                delete item;
    }

    // Appends and returns the new item's index.
    virtual int Add(T *AItem)
    {
        FItems.push_back(AItem);
        return static_cast<int>(FItems.size()) - 1;
    }

    // Replaces the item at AIndex; an owning list deletes the old item. Setting the item that is
    // already there changes nothing (and, above all, does not delete it).
    virtual void SetItem(int AIndex, T *AItem)
    {
        CheckIndex(AIndex);
        T *old = FItems[AIndex];
        if (old == AItem)
            return;
        FItems[AIndex] = AItem;
        if (FOwnsObjects)
            delete old;
    }

    // A new copy of the item at AIndex, owned by the caller. An owning list that is ever the
    // source of Assign must override it.
    virtual T *CloneItem(int AIndex) const
    {
        KQ_ASSERT(false && "an owning list that is assigned overrides CloneItem");
        return nullptr;
    }

    virtual void Delete(int AIndex)
    {
        CheckIndex(AIndex);
        T *item = FItems[AIndex];
        FItems.erase(FItems.begin() + AIndex);
        if (FOwnsObjects)
            delete item;
    }

    virtual void Clear()
    {
        std::vector<T *> items;
        items.swap(FItems);
        if (FOwnsObjects)
            for (T *item : items)
                delete item;
    }

    // Removes the item and returns its former index, or -1 when it is not in the list.
    virtual int Remove(T *AItem)
    {
        const int index = IndexOf(AItem);
        if (index >= 0)
            Delete(index);
        return index;
    }

    virtual void Exchange(int AIndex1, int AIndex2)
    {
        CheckIndex(AIndex1);
        CheckIndex(AIndex2);
        std::swap(FItems[AIndex1], FItems[AIndex2]);
    }

    T *GetItem(int AIndex) const
    {
        CheckIndex(AIndex);
        return FItems[AIndex];
    }
    T *operator[](int AIndex) const
    {
        return GetItem(AIndex);
    }
    int IndexOf(const T *AItem) const
    {
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i] == AItem)
                return static_cast<int>(i);
        return -1;
    }
    int GetCount() const
    {
        return static_cast<int>(FItems.size());
    }
    bool IsEmpty() const
    {
        return FItems.empty();
    }
    T *Last() const
    {
        KQ_ASSERT(!FItems.empty());
        return FItems.back();
    }
    bool OwnsObjects() const
    {
        return FOwnsObjects;
    }

    // Makes this list a copy of ASource: an owning list receives clones of the source's items
    // (CloneItem of the source), a non-owning list the same pointers. Both lists must have the
    // same ownership.
    void Assign(const TkqObjectList &ASource)
    {
        KQ_ASSERT(FOwnsObjects == ASource.FOwnsObjects);
        if (&ASource == this)
            return;
        Clear();
        for (int i = 0; i < ASource.GetCount(); ++i)
            Add(FOwnsObjects ? ASource.CloneItem(i) : ASource.FItems[i]);
    }

    auto begin() const
    {
        return FItems.cbegin();
    }
    auto end() const
    {
        return FItems.cend();
    }

protected:
    void CheckIndex(int AIndex) const
    {
        KQ_ASSERT(AIndex >= 0 && AIndex < static_cast<int>(FItems.size()));
    }

private:
    std::vector<T *> FItems;
    const bool FOwnsObjects;
};

// An object list that reports its changes: ItemDeleting just before an item leaves the list, and
// Changed after every change (Modified becomes true first). Replacing an item by itself is no change.
template <class T> class TkqObjectListEx : public TkqObjectList<T>
{
    using Base = TkqObjectList<T>;

public:
    TkqObjectListEx() = default;
    explicit TkqObjectListEx(bool AOwnsObjects) : Base(AOwnsObjects)
    {
    }

    int Add(T *AItem) override
    {
        const int index = Base::Add(AItem);
        DoChanged();
        return index;
    }

    void SetItem(int AIndex, T *AItem) override
    {
        if (Base::GetItem(AIndex) == AItem)
            return;
        Base::SetItem(AIndex, AItem);
        DoChanged();
    }

    void Delete(int AIndex) override
    {
        ItemDeleting(Base::GetItem(AIndex));
        Base::Delete(AIndex);
        DoChanged();
    }

    // One Delete per item, last item first, so every item gets its ItemDeleting.
    void Clear() override
    {
        for (int i = Base::GetCount() - 1; i >= 0; --i)
            Delete(i);
    }

    void Exchange(int AIndex1, int AIndex2) override
    {
        Base::Exchange(AIndex1, AIndex2);
        DoChanged();
    }

    bool GetModified() const
    {
        return FModified;
    }
    void SetModified(bool AValue)
    {
        FModified = AValue;
    }

protected:
    virtual void ItemDeleting(T *AItem)
    {
    }
    virtual void Changed()
    {
    }

private:
    void DoChanged()
    {
        FModified = true;
        Changed();
    }

    bool FModified = false;
};

// An object list that also offers interfaces without reference counting.
template <class T> class TNoRefInterfacedObjectList : public TkqObjectList<T>, public TNoRefInterfacedObject
{
public:
    TNoRefInterfacedObjectList() = default;
    explicit TNoRefInterfacedObjectList(bool AOwnsObjects) : TkqObjectList<T>(AOwnsObjects)
    {
    }
};
