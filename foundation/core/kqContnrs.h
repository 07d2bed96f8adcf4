#pragma once

#include "platform/system/Method.h"
#include "platform/system/SysUtils.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Walks the entries of a string-to-object map in insertion order. A new iterator stands on the
// first entry. It does not keep its map alive and must not outlive it.
template <class T> class IkqStrObjMapIterator
{
public:
    virtual ~IkqStrObjMapIterator() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool IsDone() const = 0;
    // Both assert that the iterator is not done.
    virtual QString CurrentKey() const = 0;
    virtual T *CurrentObject() const = 0;
};

// A map from strings to object pointers that keeps its entries in insertion order. Held through
// std::shared_ptr; an owning map deletes the objects it drops and, when destroyed, all it holds.
template <class T> class IkqStrObjMap
{
public:
    virtual ~IkqStrObjMap() = default;
    // The object under AKey, nullptr when there is none.
    virtual T *GetItem(const QString &AKey) const = 0;
    // Adds or replaces the entry; replacing by another object deletes the old one in an owning map.
    virtual void Put(const QString &AKey, T *AObject) = 0;
    virtual int GetCount() const = 0;
    virtual void SetItem(const QString &AKey, T *AObject) = 0;
    // Removes the entry (deleting its object in an owning map); a missing key does nothing.
    virtual void Remove(const QString &AKey) = 0;
    virtual void Clear() = 0;
    virtual bool ContainsKey(const QString &AKey) const = 0;
    virtual std::shared_ptr<IkqStrObjMapIterator<T>> NewIterator() const = 0;
};

template <class T> class TkqStrObjMapIterator;

// A hashed IkqStrObjMap. Ownership and letter-case rule are fixed at construction: a
// case-insensitive map finds "T_Contact" under "t_contact" and keeps the key as first put.
template <class T> class TkqHashStrObjMap : public IkqStrObjMap<T>
{
public:
    TkqHashStrObjMap(bool AOwnsObjects, bool ACaseSensitive)
        : FOwnsObjects(AOwnsObjects), FCaseSensitive(ACaseSensitive)
    {
    }
    TkqHashStrObjMap(const TkqHashStrObjMap &) = delete;
    TkqHashStrObjMap &operator=(const TkqHashStrObjMap &) = delete;
    ~TkqHashStrObjMap() override
    {
        Clear();
    }

    T *GetItem(const QString &AKey) const override
    {
        const int index = IndexOfKey(AKey);
        return index >= 0 ? FEntries[index].Object : nullptr;
    }

    void Put(const QString &AKey, T *AObject) override
    {
        const int index = IndexOfKey(AKey);
        if (index < 0)
        {
            FIndex.insert(HashKey(AKey), static_cast<int>(FEntries.size()));
            FEntries.push_back({AKey, AObject});
            return;
        }
        T *old = FEntries[index].Object;
        if (old == AObject)
            return;
        FEntries[index].Object = AObject;
        if (FOwnsObjects)
            delete old;
    }

    int GetCount() const override
    {
        return static_cast<int>(FEntries.size());
    }

    void SetItem(const QString &AKey, T *AObject) override
    {
        Put(AKey, AObject);
    }

    void Remove(const QString &AKey) override
    {
        const int index = IndexOfKey(AKey);
        if (index < 0)
            return;
        T *object = FEntries[index].Object;
        FIndex.remove(HashKey(AKey));
        FEntries.erase(FEntries.begin() + index);
        for (auto it = FIndex.begin(); it != FIndex.end(); ++it)
            if (it.value() > index)
                --it.value();
        if (FOwnsObjects)
            delete object;
    }

    void Clear() override
    {
        std::vector<TEntry> entries;
        entries.swap(FEntries);
        FIndex.clear();
        if (FOwnsObjects)
            for (const TEntry &entry : entries)
                delete entry.Object;
    }

    bool ContainsKey(const QString &AKey) const override
    {
        return IndexOfKey(AKey) >= 0;
    }

    std::shared_ptr<IkqStrObjMapIterator<T>> NewIterator() const override
    {
        return std::make_shared<TkqStrObjMapIterator<T>>(this);
    }

    bool OwnsObjects() const
    {
        return FOwnsObjects;
    }
    bool CaseSensitive() const
    {
        return FCaseSensitive;
    }
    // The entry at AIndex in insertion order (asserts the index).
    QString KeyAt(int AIndex) const
    {
        KQ_ASSERT(AIndex >= 0 && AIndex < GetCount());
        return FEntries[AIndex].Key;
    }
    T *ObjectAt(int AIndex) const
    {
        KQ_ASSERT(AIndex >= 0 && AIndex < GetCount());
        return FEntries[AIndex].Object;
    }

private:
    struct TEntry
    {
        QString Key;
        T *Object;
    };

    QString HashKey(const QString &AKey) const
    {
        return FCaseSensitive ? AKey : AKey.toCaseFolded();
    }
    int IndexOfKey(const QString &AKey) const
    {
        return FIndex.value(HashKey(AKey), -1);
    }

    std::vector<TEntry> FEntries;
    QHash<QString, int> FIndex;
    const bool FOwnsObjects;
    const bool FCaseSensitive;
};

template <class T> class TkqStrObjMapIterator : public IkqStrObjMapIterator<T>
{
public:
    explicit TkqStrObjMapIterator(const TkqHashStrObjMap<T> *AMap) : FMap(AMap)
    {
    }

    void First() override
    {
        FIndex = 0;
    }
    void Next() override
    {
        ++FIndex;
    }
    bool IsDone() const override
    {
        return FIndex < 0 || FIndex >= FMap->GetCount();
    }
    QString CurrentKey() const override
    {
        KQ_ASSERT(!IsDone());
        return FMap->KeyAt(FIndex);
    }
    T *CurrentObject() const override
    {
        KQ_ASSERT(!IsDone());
        return FMap->ObjectAt(FIndex);
    }

private:
    const TkqHashStrObjMap<T> *FMap;
    int FIndex = 0;
};

// One item of a method list: one method pointer (receiver and member), comparable with another.
template <class... Args> using TMethodObject = TMethod<Args...>;

// A list of method pointers, for listeners that are called one after the other. Methods compare
// by receiver and member, so a listener can be found and removed again; the same method may be
// added more than once, and Remove takes out only its first entry.
//
// Instantiate with the listeners' argument types: TMethodList<> for methods without arguments,
// TMethodList<TFoo *> for methods taking a sender or a domain object.
template <class... Args> class TMethodList
{
public:
    using TItem = TMethodObject<Args...>;

    TMethodList() = default;
    TMethodList(const TMethodList &) = delete;
    TMethodList &operator=(const TMethodList &) = delete;
    ~TMethodList()
    {
        *FAlive = false;
    }

    int Add(const TItem &AMethod)
    {
        FItems.push_back(AMethod);
        return static_cast<int>(FItems.size()) - 1;
    }
    int IndexOf(const TItem &AMethod) const
    {
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i] == AMethod)
                return static_cast<int>(i);
        return -1;
    }
    int Remove(const TItem &AMethod)
    {
        const int index = IndexOf(AMethod);
        if (index >= 0)
            FItems.erase(FItems.begin() + index);
        return index;
    }
    void Delete(int AIndex)
    {
        KQ_ASSERT(AIndex >= 0 && AIndex < GetCount());
        FItems.erase(FItems.begin() + AIndex);
    }
    void Clear()
    {
        FItems.clear();
    }
    const TItem &GetItem(int AIndex) const
    {
        KQ_ASSERT(AIndex >= 0 && AIndex < GetCount());
        return FItems[AIndex];
    }
    int GetCount() const
    {
        return static_cast<int>(FItems.size());
    }
    bool IsEmpty() const
    {
        return FItems.empty();
    }

    // Calls the methods that were in the list when the call began, in order. A method removed by
    // an earlier listener is skipped (its receiver may be gone), and a listener may destroy the
    // list itself: the remaining calls are then dropped.
    void Call(Args... AArgs) const
    {
        if (FItems.empty())
            return;
        const std::vector<TItem> snapshot = FItems;
        const std::shared_ptr<bool> alive = FAlive;
        for (const TItem &method : snapshot)
        {
            if (!*alive)
                return;
            if (IndexOf(method) >= 0)
                method(AArgs...);
        }
    }

private:
    std::vector<TItem> FItems;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// Integers in a plain list.
class TIntegerList
{
public:
    int Add(int AValue);
    void AddArray(const QList<int> &AValues);
    int GetItem(int AIndex) const;
    int GetCount() const
    {
        return static_cast<int>(FItems.size());
    }
    // The first index of AValue, -1 when none.
    int IndexOf(int AValue) const;
    // Removes the first occurrence; returns its former index or -1.
    int Remove(int AValue);
    void Clear()
    {
        FItems.clear();
    }
    QList<int> ToArray() const
    {
        return FItems;
    }

private:
    QList<int> FItems;
};

// A stack of strings; the same string may be pushed more than once.
class TStringStack
{
public:
    void Push(const QString &S)
    {
        FItems.append(S);
    }
    // Both assert that the stack is not empty.
    QString Peek() const;
    QString Pop();
    int GetCount() const
    {
        return static_cast<int>(FItems.size());
    }
    bool IsEmpty() const
    {
        return FItems.isEmpty();
    }

private:
    QStringList FItems;
};
