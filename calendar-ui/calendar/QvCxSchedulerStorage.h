#pragma once

#include "platform/scheduler/SchedulerStorage.h"
#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDomainBase.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

namespace Qv
{
class TEvent;
}

// One occurrence of a recurring event by its scheduled time.
struct TEventIDScheduledTimePair
{
    int EventID;
    TDateTime ScheduledTime;
};

// What one delete command of the calendar page changed: events gone as a whole, single
// occurrences gone, and events whose items must be built again.
class TReloadEventParas
{
public:
    void AddDeletedEvent(int AID);
    void AddDeletedOccurrence(int AID, TDateTime ATime);
    void AddReloadEvent(int AID);
    bool Matches(int AID, TDateTime ATime) const;
    bool IsDeletedEvent(int AID) const
    {
        return FDeletedEvents.contains(AID);
    }
    QList<int> ReloadEvents() const
    {
        return FReloadEvents;
    }
    QList<int> DeletedEvents() const
    {
        return FDeletedEvents;
    }
    QList<TEventIDScheduledTimePair> DeletedOccurrences() const
    {
        return FDeletedOccurrences;
    }

private:
    QList<int> FDeletedEvents;
    QList<TEventIDScheduledTimePair> FDeletedOccurrences;
    QList<int> FReloadEvents;
};

// Feeds the events of the open data file into the scheduler's item store, month by month as the
// user moves: a month is queried once, the first time a shown range touches it. A month holds
// every item that overlaps it, also one that began earlier and runs into it. A recurring event
// becomes one item per occurrence, changed occurrences with their own values and at their own
// dates, deleted ones left out. Every item carries the custom fields "EventID" and
// "ScheduledTime". Inserts, changes and deletes of events follow through domain notifications
// without querying again.
class TQvCxSchedulerStorage : public IDomainChangeObserver
{
public:
    static constexpr int MinYear = 1;
    static constexpr int MaxYear = 9999;
    // The rows of the events that may show in [AFrom, ATo] (whole days): whole rows, or rows with
    // the columns of a single event's item only (the series among them are then read by key).
    using TRangeQuery = std::function<IDataSetSourcePtr(TDateTime AFrom, TDateTime ATo)>;

    // Loads the months from today - 5 to today + 6 through AQuery (the event gateway's range query
    // when empty).
    explicit TQvCxSchedulerStorage(TRangeQuery AQuery = {});
    ~TQvCxSchedulerStorage() override;
    TQvCxSchedulerStorage(const TQvCxSchedulerStorage &) = delete;
    TQvCxSchedulerStorage &operator=(const TQvCxSchedulerStorage &) = delete;

    TSchedulerStorage *GetSchedulerStorage() const
    {
        return FStorage.get();
    }

    // Loads the months from the earlier to the later of the two dates.
    void LoadRange(TDateTime A, TDateTime B);
    void LoadMonths(int AFirstYear, int AFirstMonth, int ALastYear, int ALastMonth);
    // Forgets every loaded month and loads the given range again (a refresh of the page).
    void Reload(TDateTime AFrom, TDateTime ATo);
    // Merged runs of consecutive loaded months, as [day 1 of the first, last day of the last].
    QList<QPair<TDateTime, TDateTime>> GetLoadedRanges() const;
    QStringList LoadedMonths() const
    {
        return FLoadedMonths;
    }
    static QString MonthKey(int AYear, int AMonth);

    int GetEventID(const TSchedulerItem &AItem) const;
    TDateTime GetScheduledTime(const TSchedulerItem &AItem) const;
    bool IsOccurrence(const TSchedulerItem &AItem) const;

    void BeginUpdate();
    void EndUpdate();
    int LockCount() const
    {
        return FLockCount;
    }

    void ApplyReloadParas(const TReloadEventParas &AParas);

    // IDomainChangeObserver
    void ObjectInserted(TDomainObject *AObject) override;
    void ObjectChanged(TDomainObject *AObject) override;
    void ObjectDeleted(TDomainObject *AObject) override;

private:
    void AddEvent(Qv::TEvent *AEvent, TDateTime AFirst, TDateTime ALast);
    void AddEventToLoadedRanges(Qv::TEvent *AEvent);
    // APlain: the series' values for a plain occurrence (PlainOccurrence), or nullptr to read them.
    void AddOccurrence(Qv::TEvent *AEvent, int AEventID, TDateTime ATime, const TSchedulerItem *APlain);
    // The caption, place, colour, whole-day flag and length (as Finish) of a series' occurrences.
    TSchedulerItem PlainOccurrence(Qv::TEvent *AEvent) const;
    // Adds the item of an event (ATime: its scheduled time, the null date for a single event)
    // with its times made whole for the scheduler and its custom values, and notes it present.
    void StoreItem(int AEventID, TDateTime ATime, TSchedulerItem AItem);
    void RemoveEvent(int AEventID);
    void ReloadEvent(int AEventID);
    static qint64 TimeKey(TDateTime ATime);

    TRangeQuery FQuery;
    std::unique_ptr<TSchedulerStorage> FStorage;
    int FEventIDField;
    int FScheduledTimeField;
    QStringList FLoadedMonths; // sorted
    // The occurrences present, per event, by scheduled time (-1 for a single event): each shows once.
    QHash<int, QSet<qint64>> FPresent;
    int FLockCount = 0;
};
