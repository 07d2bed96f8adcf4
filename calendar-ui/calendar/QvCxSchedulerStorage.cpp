#include "calendar-ui/calendar/QvCxSchedulerStorage.h"

#include "foundation/core/kqUtils.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/events/Event.h"
#include "model/events/EventGateway.h"
#include "model/events/EventTaskUtils.h"
#include "model/events/EventTaskLabelBase.h"
#include "model/recurrence/RecurrenceInfo.h"
#include "model/recurrence/RecurrencePatternFactory.h"
#include "platform/system/Clock.h"

#include <cmath>

namespace
{
QColor ColorOf(int AColor)
{
    if (AColor == EventTaskNoColor || AColor == MinInt)
        return {};
    // Stored as 0x00BBGGRR.
    return QColor(AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
}

bool SameMoment(TDateTime A, TDateTime B)
{
    return std::fabs(A - B) * 86400000.0 < 1.0;
}

int MonthIndex(int AYear, int AMonth)
{
    return AYear * 12 + AMonth - 1;
}

// A copy of a series' recurrence that looks its calendar up once: the pattern asks for the
// calendar at every step, and the calendar manager finds it by walking its records.
class TSeriesRecurrence : public TRecurrenceInfo
{
public:
    explicit TSeriesRecurrence(const IRecurrenceInfo *ASource)
        : TRecurrenceInfo(ASource), FArithmetic(TRecurrenceInfo::GetCalendarArithmetic())
    {
    }
    const TCalendarArithmetic *GetCalendarArithmetic() const override
    {
        return FArithmetic;
    }

private:
    const TCalendarArithmetic *FArithmetic;
};

// The values of a single (non-recurring) event read straight from the current row of the range's
// rows, as the event's own accessors read them: a month holds thousands of single events, and
// making a whole event object of each costs more than the rest of the load. Valid() is false when
// the rows lack one of the columns; the rows are then walked as events.
class TSingleEventRow
{
public:
    explicit TSingleEventRow(const TDataSet *ARows)
        : FID(ARows->FindField(QStringLiteral("C_ID"))),
          FPattern(ARows->FindField(QStringLiteral("C_RecurrencePattern"))),
          FContent(ARows->FindField(QStringLiteral("C_Content"))), FPlace(ARows->FindField(QStringLiteral("C_Place"))),
          FStart(ARows->FindField(QStringLiteral("C_StartTime"))), FEnd(ARows->FindField(QStringLiteral("C_EndTime"))),
          FWholeDay(ARows->FindField(QStringLiteral("C_WholeDayFlag"))),
          FColor(ARows->FindField(QStringLiteral("C_Color")))
    {
    }
    static QStringList Columns()
    {
        return {QStringLiteral("C_ID"),           QStringLiteral("C_RecurrencePattern"),
                QStringLiteral("C_Content"),      QStringLiteral("C_Place"),
                QStringLiteral("C_StartTime"),    QStringLiteral("C_EndTime"),
                QStringLiteral("C_WholeDayFlag"), QStringLiteral("C_Color")};
    }
    bool Valid() const
    {
        return FID && FPattern && FContent && FPlace && FStart && FEnd && FWholeDay && FColor;
    }
    bool IsRecurring() const
    {
        return Integer(FPattern, 0) != rpNone;
    }
    int ID() const
    {
        return Integer(FID, MinInt);
    }
    TDateTime StartTime() const
    {
        return DateTime(FStart);
    }
    TDateTime EndTime() const
    {
        return DateTime(FEnd);
    }
    // The item of the event (times as stored, no id or custom values yet).
    TSchedulerItem Item() const
    {
        TSchedulerItem item;
        item.Caption = FContent->AsString();
        item.Location = FPlace->AsString();
        item.Start = StartTime();
        item.Finish = EndTime();
        item.AllDay = !FWholeDay->IsNull() && FWholeDay->AsBoolean();
        item.LabelColor = ColorOf(Integer(FColor, MinInt));
        item.State = 2;
        return item;
    }

private:
    static int Integer(const TField *AField, int ANull)
    {
        return AField->IsNull() ? ANull : AField->AsInteger();
    }
    static TDateTime DateTime(const TField *AField)
    {
        return AField->IsNull() ? NullDateTime : AField->AsDateTime();
    }

    TField *FID;
    TField *FPattern;
    TField *FContent;
    TField *FPlace;
    TField *FStart;
    TField *FEnd;
    TField *FWholeDay;
    TField *FColor;
};

} // namespace

// -- TReloadEventParas -------------------------------------------------------------------------------

void TReloadEventParas::AddDeletedEvent(int AID)
{
    FDeletedOccurrences.removeIf([AID](const TEventIDScheduledTimePair &APair) { return APair.EventID == AID; });
    if (!FDeletedEvents.contains(AID) && !FReloadEvents.contains(AID))
        FDeletedEvents.append(AID);
}

void TReloadEventParas::AddDeletedOccurrence(int AID, TDateTime ATime)
{
    if (FDeletedEvents.contains(AID) || FReloadEvents.contains(AID))
        return;
    for (const TEventIDScheduledTimePair &pair : std::as_const(FDeletedOccurrences))
        if (pair.EventID == AID && SameMoment(pair.ScheduledTime, ATime))
            return;
    FDeletedOccurrences.append({AID, ATime});
}

void TReloadEventParas::AddReloadEvent(int AID)
{
    FDeletedEvents.removeAll(AID);
    FDeletedOccurrences.removeIf([AID](const TEventIDScheduledTimePair &APair) { return APair.EventID == AID; });
    if (!FReloadEvents.contains(AID))
        FReloadEvents.append(AID);
}

bool TReloadEventParas::Matches(int AID, TDateTime ATime) const
{
    if (FDeletedEvents.contains(AID) || FReloadEvents.contains(AID))
        return true;
    for (const TEventIDScheduledTimePair &pair : FDeletedOccurrences)
        if (pair.EventID == AID && SameMoment(pair.ScheduledTime, ATime))
            return true;
    return false;
}

// -- TQvCxSchedulerStorage ---------------------------------------------------------------------------

TQvCxSchedulerStorage::TQvCxSchedulerStorage(TRangeQuery AQuery)
    : FQuery(std::move(AQuery)), FStorage(std::make_unique<TSchedulerStorage>())
{
    if (!FQuery)
        FQuery = [](TDateTime AFrom, TDateTime ATo) {
            // What a single event's item needs; the series are read whole by LoadMonths.
            return TEventGateway::FindEventsInRange(AFrom, ATo, 0, TSingleEventRow::Columns().join(QLatin1Char(',')));
        };
    FEventIDField = FStorage->CreateCustomField(QStringLiteral("EventID"));
    FScheduledTimeField = FStorage->CreateCustomField(QStringLiteral("ScheduledTime"));
    const QDate today = TClock::Today();
    const QDate first = today.addMonths(-5);
    const QDate last = today.addMonths(6);
    LoadMonths(first.year(), first.month(), last.year(), last.month());
    TDomainNotificationMgr *notifications = TDomainNotificationMgr::GetInstance();
    notifications->RegisterInsertedObserver(this, Qv::TEvent::ClassInfo(), true);
    notifications->RegisterChangedObserver(this, Qv::TEvent::ClassInfo(), true);
    notifications->RegisterDeletedObserver(this, Qv::TEvent::ClassInfo(), true);
}

TQvCxSchedulerStorage::~TQvCxSchedulerStorage()
{
    TDomainNotificationMgr *notifications = TDomainNotificationMgr::GetInstance();
    notifications->RegisterInsertedObserver(this, Qv::TEvent::ClassInfo(), false);
    notifications->RegisterChangedObserver(this, Qv::TEvent::ClassInfo(), false);
    notifications->UnregisterDeletedObserver(this, Qv::TEvent::ClassInfo());
    // A raised lock here is a page that lost track of its own updates; nothing to undo, so it is
    // only checked in debug runs rather than thrown out of a destructor.
    Q_ASSERT(FLockCount == 0);
}

QString TQvCxSchedulerStorage::MonthKey(int AYear, int AMonth)
{
    return QStringLiteral("%1%2").arg(AYear, 4, 10, QLatin1Char('0')).arg(AMonth, 2, 10, QLatin1Char('0'));
}

qint64 TQvCxSchedulerStorage::TimeKey(TDateTime ATime)
{
    if (TDateUtils::IsNullDateTime(ATime))
        return -1;
    return qint64(std::llround(ATime * 86400.0));
}

void TQvCxSchedulerStorage::LoadRange(TDateTime A, TDateTime B)
{
    int y1, m1, d1, y2, m2, d2;
    TDateUtils::DecodeDate(qMin(A, B), y1, m1, d1);
    TDateUtils::DecodeDate(qMax(A, B), y2, m2, d2);
    LoadMonths(y1, m1, y2, m2);
}

void TQvCxSchedulerStorage::LoadMonths(int AFirstYear, int AFirstMonth, int ALastYear, int ALastMonth)
{
    KQ_ASSERT(MonthIndex(AFirstYear, AFirstMonth) <= MonthIndex(ALastYear, ALastMonth));
    // Clamp to the years the calendar knows.
    int first = qMax(MonthIndex(AFirstYear, AFirstMonth), MonthIndex(MinYear, 1));
    int last = qMin(MonthIndex(ALastYear, ALastMonth), MonthIndex(MaxYear, 12));
    if (first > last)
        return;
    int firstMissing = -1;
    int lastMissing = -1;
    for (int m = first; m <= last; ++m)
        if (!FLoadedMonths.contains(MonthKey(m / 12, m % 12 + 1)))
        {
            if (firstMissing < 0)
                firstMissing = m;
            lastMissing = m;
        }
    if (firstMissing < 0)
        return;
    const TDateTime spanFirst = TDateUtils::FirstDayOfMonth(firstMissing / 12, firstMissing % 12 + 1);
    const TDateTime spanLast = TDateUtils::LastDayOfMonth(lastMissing / 12, lastMissing % 12 + 1);
    IDataSetSourcePtr rows = FQuery(spanFirst, spanLast);
    FStorage->BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { FStorage->EndUpdate(); });
    const TSingleEventRow single(rows->GetDataSet());
    const TDateTime spanEnd = TDateUtils::DateOf(spanLast) + 1;
    // Rows of a few columns: the series among them are read whole (but for the comment) by key,
    // in one query, and walked as events in the order of the rows.
    IDataSetSourcePtr series;
    QHash<int, int> seriesRows;
    TkqConnectionBase *connection = TQvDataGateway::GetConnection();
    if (single.Valid() && rows->FieldCount() < connection->GetTableStructure(QStringLiteral("T_Event"))->FieldCount())
    {
        QList<int> ids;
        for (rows->First(); !rows->Eof(); rows->Next())
            if (single.IsRecurring())
                ids << single.ID();
        if (!ids.isEmpty())
        {
            series = TQvDataGateway::SelectByIDs(QStringLiteral("T_Event"),
                                                 connection->GetColumnList(QStringLiteral("T_Event"), 1), 0, ids,
                                                 QStringLiteral("C_ID"));
            TDataSet *seriesSet = series->GetDataSet();
            const TField *key = seriesSet->FieldByName(QStringLiteral("C_ID"));
            for (seriesSet->First(); !seriesSet->Eof(); seriesSet->Next())
                seriesRows.insert(key->AsInteger(), seriesSet->RecNo());
        }
    }
    for (rows->First(); !rows->Eof(); rows->Next())
    {
        if (single.Valid() && !single.IsRecurring())
        {
            if (TEventTaskUtils::OverlapsRange(single.StartTime(), single.EndTime(), spanFirst, spanEnd))
            {
                const int eventID = single.ID();
                if (!FPresent[eventID].contains(TimeKey(NullDateTime)))
                    StoreItem(eventID, NullDateTime, single.Item());
            }
            continue;
        }
        IDataSetSourcePtr source = rows;
        if (series)
        {
            const auto at = seriesRows.constFind(single.ID());
            if (at == seriesRows.constEnd())
                continue; // gone since the rows were read
            series->GetDataSet()->SetRecNo(at.value());
            source = series;
        }
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::CreateOnSource(source, false, false, true);
        AddEvent(event.get(), spanFirst, spanLast);
    }
    for (int m = firstMissing; m <= lastMissing; ++m)
    {
        const QString key = MonthKey(m / 12, m % 12 + 1);
        const auto at = std::lower_bound(FLoadedMonths.begin(), FLoadedMonths.end(), key);
        if (at == FLoadedMonths.end() || *at != key)
            FLoadedMonths.insert(at, key);
    }
}

void TQvCxSchedulerStorage::Reload(TDateTime AFrom, TDateTime ATo)
{
    FStorage->BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { FStorage->EndUpdate(); });
    FStorage->Clear();
    FPresent.clear();
    FLoadedMonths.clear();
    LoadRange(AFrom, ATo);
}

QList<QPair<TDateTime, TDateTime>> TQvCxSchedulerStorage::GetLoadedRanges() const
{
    QList<QPair<TDateTime, TDateTime>> ranges;
    int runFirst = -1;
    int previous = -1;
    auto close = [&] {
        if (runFirst >= 0)
            ranges.append({TDateUtils::FirstDayOfMonth(runFirst / 12, runFirst % 12 + 1),
                           TDateUtils::LastDayOfMonth(previous / 12, previous % 12 + 1)});
    };
    for (const QString &key : FLoadedMonths)
    {
        const int month = MonthIndex(key.left(4).toInt(), key.mid(4, 2).toInt());
        if (runFirst < 0 || month != previous + 1)
        {
            close();
            runFirst = month;
        }
        previous = month;
    }
    close();
    return ranges;
}

int TQvCxSchedulerStorage::GetEventID(const TSchedulerItem &AItem) const
{
    const QVariant value = AItem.CustomValue(FEventIDField);
    return value.isValid() ? value.toInt() : MinInt;
}

TDateTime TQvCxSchedulerStorage::GetScheduledTime(const TSchedulerItem &AItem) const
{
    const QVariant value = AItem.CustomValue(FScheduledTimeField);
    return value.isValid() ? value.toDouble() : NullDateTime;
}

bool TQvCxSchedulerStorage::IsOccurrence(const TSchedulerItem &AItem) const
{
    return !TDateUtils::IsNullDateTime(GetScheduledTime(AItem));
}

void TQvCxSchedulerStorage::BeginUpdate()
{
    ++FLockCount;
}

void TQvCxSchedulerStorage::EndUpdate()
{
    if (FLockCount > 0)
        --FLockCount;
}

void TQvCxSchedulerStorage::AddEvent(Qv::TEvent *AEvent, TDateTime AFirst, TDateTime ALast)
{
    const TDateTime rangeEnd = TDateUtils::DateOf(ALast) + 1;
    if (!AEvent->IsRecurring())
    {
        // Only when it touches the range: an insert far away waits for its month.
        if (TEventTaskUtils::OverlapsRange(AEvent->GetStartTime(), AEvent->GetEndTime(), AFirst, rangeEnd))
            AddOccurrence(AEvent, AEvent->GetID(), NullDateTime, nullptr);
        return;
    }
    // The series' values are read once: a month of a daily series is dozens of occurrences, and
    // the record reads each value from its row by name. The pattern works on a copy of the
    // recurrence, and an occurrence starts at the series' time of day on the pattern's date, as
    // the event's own stepping does.
    const int eventID = AEvent->GetID();
    const TSchedulerItem plain = PlainOccurrence(AEvent);
    const TSeriesRecurrence recurrence(AEvent->GetRecurrenceInfo());
    const std::unique_ptr<TRecurrencePatternBase> pattern = TRecurrencePatternFactory::CreatePattern(&recurrence);
    const TDateTime timeOfDay = TDateUtils::TimeOf(AEvent->GetStartTime());
    const TDateTime length = plain.Finish;
    // The flag stands for changed and deleted occurrences alike: a series without it has no list
    // of either to read (each list is a query of its own).
    const bool hasSpecial = AEvent->GetHasSpecialItem();
    const bool hasDeleted = hasSpecial && AEvent->GetDeletedItems()->GetCount() > 0;
    // An occurrence that began on an earlier day and runs into the range shows in it too.
    for (const TDateTime occurrence :
         TEventTaskUtils::OccurrencesOverlapping(*pattern, timeOfDay, length, AFirst, rangeEnd))
    {
        if (hasDeleted && AEvent->IsOccurrenceDeleted(occurrence))
            continue;
        if (hasSpecial && AEvent->HasSpecialItem(occurrence))
            continue;
        AddOccurrence(AEvent, eventID, occurrence, &plain);
    }
    if (!hasSpecial)
        return;
    // Changed occurrences show at their own dates, wherever the series would have put them.
    TSpecialEventItems *items = AEvent->GetSpecialItems();
    for (int i = 0; i < items->GetCount(); ++i)
    {
        TEventItem *item = items->GetItem(i);
        if (items->IsMarkedDeleted(item))
            continue;
        if (TEventTaskUtils::OverlapsRange(item->GetStartTime(), item->GetEndTime(), AFirst, rangeEnd))
            AddOccurrence(AEvent, eventID, item->GetScheduledTime(), nullptr);
    }
}

TSchedulerItem TQvCxSchedulerStorage::PlainOccurrence(Qv::TEvent *AEvent) const
{
    TSchedulerItem item;
    item.Caption = AEvent->GetContent();
    item.Location = AEvent->GetPlace();
    // Whole minutes of the series' length; seconds are dropped.
    item.Finish = double(AEvent->GetOccurrenceDuration()) / 1440.0;
    item.AllDay = AEvent->GetWholeDayFlag();
    item.LabelColor = ColorOf(AEvent->GetColor());
    item.State = 2;
    return item;
}

void TQvCxSchedulerStorage::AddOccurrence(Qv::TEvent *AEvent, int AEventID, TDateTime ATime,
                                          const TSchedulerItem *APlain)
{
    const int eventID = AEventID;
    const qint64 key = TimeKey(ATime);
    if (FPresent[eventID].contains(key))
        return;
    TSchedulerItem item;
    if (key >= 0 && APlain)
    {
        // A plain occurrence of a series: the series' values at the scheduled time.
        item = *APlain;
        item.Start = ATime;
        item.Finish += ATime;
    }
    else
    {
        const IEventInfo *source = AEvent;
        if (key >= 0 && AEvent->GetHasSpecialItem())
            if (TEventItem *special = AEvent->FindSpecialItem(ATime))
                source = special;
        item.Caption = source->GetContent();
        item.Location = source->GetPlace();
        if (key >= 0 && source == AEvent)
        {
            item.Start = ATime;
            item.Finish = ATime + double(AEvent->GetOccurrenceDuration()) / 1440.0;
        }
        else
        {
            item.Start = source->GetStartTime();
            item.Finish = source->GetEndTime();
        }
        item.AllDay = source->GetWholeDayFlag();
        item.LabelColor = ColorOf(source->GetColor());
        item.State = 2;
    }
    StoreItem(eventID, ATime, std::move(item));
}

void TQvCxSchedulerStorage::StoreItem(int AEventID, TDateTime ATime, TSchedulerItem AItem)
{
    const int eventID = AEventID;
    const qint64 key = TimeKey(ATime);
    TSchedulerItem &item = AItem;
    if (TDateUtils::IsNullDateTime(item.Finish) || item.Finish < item.Start)
        item.Finish = item.Start;
    if (item.AllDay)
    {
        // Whole days from midnight to midnight; one stored without length covers its day.
        item.Start = TDateUtils::DateOf(item.Start);
        if (item.Finish > TDateUtils::DateOf(item.Finish) + 1e-9)
            item.Finish = TDateUtils::DateOf(item.Finish) + 1;
        if (item.Finish < item.Start + 1)
            item.Finish = item.Start + 1;
    }
    item.CustomValues = {eventID, key >= 0 ? QVariant(ATime) : QVariant()};
    FStorage->AddItem(std::move(item));
    FPresent[eventID].insert(key);
}

void TQvCxSchedulerStorage::AddEventToLoadedRanges(Qv::TEvent *AEvent)
{
    FStorage->BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { FStorage->EndUpdate(); });
    for (const auto &range : GetLoadedRanges())
        AddEvent(AEvent, range.first, range.second);
}

void TQvCxSchedulerStorage::RemoveEvent(int AEventID)
{
    FPresent.remove(AEventID);
    const int field = FEventIDField;
    FStorage->RemoveItems([AEventID, field](const TSchedulerItem &AItem) {
        const QVariant value = AItem.CustomValue(field);
        return value.isValid() && value.toInt() == AEventID;
    });
}

void TQvCxSchedulerStorage::ReloadEvent(int AEventID)
{
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(AEventID, false);
    if (event->GetDeletedFlag())
        return;
    AddEventToLoadedRanges(event.get());
}

void TQvCxSchedulerStorage::ApplyReloadParas(const TReloadEventParas &AParas)
{
    FStorage->BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { FStorage->EndUpdate(); });
    FStorage->RemoveItems([this, &AParas](const TSchedulerItem &AItem) {
        const int id = GetEventID(AItem);
        const TDateTime time = GetScheduledTime(AItem);
        if (!AParas.Matches(id, time))
            return false;
        if (FPresent.contains(id))
            FPresent[id].remove(TimeKey(time));
        return true;
    });
    for (int id : AParas.ReloadEvents())
    {
        RemoveEvent(id);
        ReloadEvent(id);
    }
}

void TQvCxSchedulerStorage::ObjectInserted(TDomainObject *AObject)
{
    if (FLockCount != 0)
        return;
    auto *event = dynamic_cast<Qv::TEvent *>(AObject);
    if (!event || event->GetDeletedFlag())
        return;
    AddEventToLoadedRanges(event);
}

void TQvCxSchedulerStorage::ObjectChanged(TDomainObject *AObject)
{
    if (FLockCount != 0)
        return;
    auto *event = dynamic_cast<Qv::TEvent *>(AObject);
    if (!event)
        return;
    FStorage->BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { FStorage->EndUpdate(); });
    RemoveEvent(event->GetID());
    if (!event->GetDeletedFlag())
        AddEventToLoadedRanges(event);
}

void TQvCxSchedulerStorage::ObjectDeleted(TDomainObject *AObject)
{
    if (FLockCount != 0)
        return;
    RemoveEvent(AObject->GetID());
}
