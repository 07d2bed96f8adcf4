#pragma once

#include "platform/system/SysUtils.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <vector>

// One item the scheduler shows. Times are TDateTime values; Finish is exclusive, and an item
// whose Finish does not lie after its Start still occupies its start's slot.
struct TSchedulerItem
{
    int ID = 0; // given by the storage
    QString Caption;
    QString Location;
    TDateTime Start = 0;
    TDateTime Finish = 0;
    bool AllDay = false;
    QColor LabelColor; // invalid: no colour of its own
    int State = 2;     // busy
    // Values of the storage's custom fields, by field index.
    QList<QVariant> CustomValues;

    QVariant CustomValue(int AIndex) const
    {
        return AIndex >= 0 && AIndex < CustomValues.size() ? CustomValues.at(AIndex) : QVariant();
    }
    // The first and the last whole day the item covers (an all-day item ending at midnight
    // does not cover the day that starts then).
    int FirstDay() const;
    int LastDay() const;
};

// The items of a scheduler. Every change raises Changed once the outermost update block ends, so
// a bulk change repaints once. Items stay where they were added (in the order of their ids, so an
// id is found by a binary search); a separate order of light keys sorts them by start for range
// queries, so that a month of new items neither moves the items already there nor sorts whole
// items.
class TSchedulerStorage : public QObject
{
    Q_OBJECT
public:
    explicit TSchedulerStorage(QObject *AParent = nullptr);

    // Custom fields carried by every item, in the order created; the index of the new one.
    int CreateCustomField(const QString &AName);
    int CustomFieldIndex(const QString &AName) const;
    int CustomFieldCount() const
    {
        return FCustomFields.size();
    }

    // Adds a copy of AItem with a fresh ID; answers the ID.
    int AddItem(TSchedulerItem AItem);
    // False when no item has that ID.
    bool RemoveItem(int AID);
    // Removes every item APredicate answers true for; answers how many went.
    int RemoveItems(const std::function<bool(const TSchedulerItem &)> &APredicate);
    void Clear();
    // Changes the caption of an item (in-place editing).
    bool SetItemCaption(int AID, const QString &ACaption);

    const TSchedulerItem *FindItem(int AID) const;
    int Count() const
    {
        return int(FItems.size());
    }
    // All items, sorted by start (then by longer first).
    QList<const TSchedulerItem *> Items() const;
    // The items that overlap [AFrom, ATo), sorted by start (then longer first).
    QList<const TSchedulerItem *> ItemsInRange(TDateTime AFrom, TDateTime ATo) const;
    // Whether any item overlaps [AFrom, ATo) (ItemsInRange not empty), without collecting them.
    bool AnyItemInRange(TDateTime AFrom, TDateTime ATo) const;

    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const
    {
        return FUpdateCount > 0;
    }

signals:
    void Changed();

private:
    // What the order sorts by, and where the item lies.
    struct TOrderKey
    {
        TDateTime Start;
        TDateTime Finish;
        int ID;
        int Position;
    };

    void Modified();
    void EnsureSorted() const;
    int PositionOf(int AID) const;

    QStringList FCustomFields;
    // In the order added, which is the order of their ids; a deque, so that adding never moves
    // the items already there.
    std::deque<TSchedulerItem> FItems;
    // Keys of FItems sorted by start (then longer first, then id): the first FSortedCount keys
    // cover FItems[0 .. FSortedCount); the items after them wait to be sorted in.
    mutable std::vector<TOrderKey> FOrder;
    mutable size_t FSortedCount = 0;
    double FLongest = 0; // the longest item's length in days (an upper bound)
    int FNextID = 1;
    int FUpdateCount = 0;
    bool FPendingChange = false;
};
