/*
 * Models one occurrence of a recurring event as its own record, which copies every field group
 * whose UseOwn flag is off from its series. CreateForOccurrence loads the stored row for the event
 * and scheduled time, or makes a new one. AttachSeries then links the series, either given by the
 * caller or loaded and owned here, fills the record from it and marks it unmodified. Before
 * saving, PrepareForSave normalises whole-day times and recomputes the UseOwn flags by comparing
 * the record with the series.
 */
#include "model/events/EventItem.h"

#include "model/events/Event.h"
#include "model/events/EventItemGateway.h"
#include "model/events/EventItemMapper.h"
#include "model/events/EventTaskUtils.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/core/kqUtils.h"

KQ_DEFINE_DOMAIN_CLASS(TEventItem)

namespace
{
// A missing or NULL comment field gives an empty byte array, so a NULL comment and an empty one
// compare equal.
QByteArray CommentOf(const IEventInfo *AInfo)
{
    TField *field = AInfo->GetCommentField();
    return field == nullptr || field->IsNull() ? QByteArray() : field->AsBytes();
}

// The end is the start plus the series duration in minutes: a 90-minute series occurring at 14:00
// ends at 15:30.
TDateTime SeriesEnd(const IEventInfo *ASeries, TDateTime AStart)
{
    return TEventTaskUtils::IncMinutes(AStart, TEventTaskUtils::GetDurationMinutes(ASeries));
}
} // namespace

QString TEventItemClass::GetNameFieldName() const
{
    return QStringLiteral("C_Content");
}

TEventItem::~TEventItem() = default;

// With AEventID = MinInt no lookup is made and the new item gets no event ID, so ASeries must be
// given for AttachSeries to succeed.
TDomainPtr<TEventItem> TEventItem::CreateForOccurrence(int AEventID, TDateTime AScheduledTime,
                                                       const IEventInfo *ASeries)
{
    TDomainPtr<TEventItem> item;
    if (AEventID != MinInt)
    {
        IDataSetSourcePtr source = TEventItemGateway::FindItem(AEventID, AScheduledTime, 0);
        TDataSet *dataSet = source->GetDataSet();
        // A stored row is loaded by its C_ID, keeping its own scheduled time and values; only the
        // group fields whose UseOwn flag is off are then replaced from the series.
        if (!dataSet->IsEmpty())
            item = TEventItem::Create(dataSet->FieldByName(QStringLiteral("C_ID"))->AsInteger(), false);
    }
    if (!item)
    {
        item = TEventItem::Create(MinInt, false);
        if (AEventID != MinInt)
            item->SetEventID(AEventID);
        item->SetScheduledTime(AScheduledTime);
    }
    item->AttachSeries(AEventID, ASeries);
    return item;
}

const TDomainObject *TEventItem::GetEditedRecord() const
{
    // The dynamic_cast yields null for a series that is no TDomainObject; the item itself is then
    // the edited record.
    if (const auto *series = dynamic_cast<const TDomainObject *>(FSeries))
        return series;
    return this;
}

void TEventItem::AttachSeries(int AEventID, const IEventInfo *ASeries)
{
    if (ASeries == nullptr)
    {
        const int eventID = AEventID != MinInt ? AEventID : GetEventID();
        KQ_ASSERT(eventID != MinInt);
        // A series loaded here is kept alive by FOwnedSeries for the item's lifetime, while
        // FSeries only points at it. A series given by the caller is not owned and must outlive
        // the item.
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(eventID, false);
        FSeries = event.get();
        FOwnedSeries = TDomainObjectPtr(event.release());
    }
    else
        FSeries = ASeries;
    FillFromSeries();
    // Copying from the series is no user edit; without this line a fresh item would already count
    // as modified.
    SetModified(false);
}

void TEventItem::FillFromSeries()
{
    KQ_ASSERT(FSeries != nullptr);
    if (!GetUseOwnLabelAndColor())
    {
        SetColor(FSeries->GetColor());
        SetLabelID(FSeries->GetLabelID());
    }
    if (!GetUseOwnContent())
        SetContent(FSeries->GetContent());
    if (!GetUseOwnPlace())
        SetPlace(FSeries->GetPlace());
    if (!GetUseOwnTimeSetting())
    {
        // When the item keeps no times of its own, it starts at its scheduled time and lasts as
        // long as the series.
        const TDateTime start = GetScheduledTime();
        SetStartTime(start);
        SetEndTime(SeriesEnd(FSeries, start));
        SetWholeDayFlag(FSeries->GetWholeDayFlag());
    }
    if (!GetUseOwnPriority())
        SetPriority(FSeries->GetPriority());
    if (!GetUseOwnRemindSetting())
    {
        SetRemindType(FSeries->GetRemindType());
        SetRemindBeforeMinutes(FSeries->GetRemindBeforeMinutes());
        SetRemindSpecialTime(FSeries->GetRemindSpecialTime());
    }
    if (!GetUseOwnRemindSoundFile())
        SetRemindSoundFile(FSeries->GetRemindSoundFile());
    if (!GetUseOwnComment())
    {
        TField *own = GetCommentField();
        TField *series = FSeries->GetCommentField();
        if (own != nullptr && series != nullptr)
            own->SetValue(series->Value());
    }
    // The flags are columns that may not be NULL: a new row starts with all of them False.
    for (const char *flag : {"C_UseOwnLabelAndColor", "C_UseOwnContent", "C_UseOwnPlace", "C_UseOwnTimeSetting",
                             "C_UseOwnPriority", "C_UseOwnRemindSetting", "C_UseOwnRemindSoundFile", "C_UseOwnComment"})
    {
        TField *field = FieldByName(QString::fromLatin1(flag));
        if (field->IsNull())
            field->SetAsBoolean(false);
    }
}

void TEventItem::UpdateUseOwnFlags()
{
    KQ_ASSERT(FSeries != nullptr);
    // Each flag is true exactly when its group differs from the series, so a group edited back to
    // the series values loses its flag. The sound file is compared without regard to case.
    SetUseOwnLabelAndColor(GetLabelID() != FSeries->GetLabelID() || GetColor() != FSeries->GetColor());
    SetUseOwnContent(GetContent() != FSeries->GetContent());
    SetUseOwnPlace(GetPlace() != FSeries->GetPlace());
    SetUseOwnTimeSetting(!(TDateUtils::SameDateTime(GetStartTime(), FSeries->GetStartTime()) &&
                           TDateUtils::SameDateTime(GetEndTime(), FSeries->GetEndTime()) &&
                           GetWholeDayFlag() == FSeries->GetWholeDayFlag()));
    SetUseOwnPriority(GetPriority() != FSeries->GetPriority());
    SetUseOwnRemindSetting(!(GetRemindType() == FSeries->GetRemindType() &&
                             GetRemindBeforeMinutes() == FSeries->GetRemindBeforeMinutes() &&
                             TDateUtils::SameDateTime(GetRemindSpecialTime(), FSeries->GetRemindSpecialTime())));
    SetUseOwnRemindSoundFile(GetRemindSoundFile().compare(FSeries->GetRemindSoundFile(), Qt::CaseInsensitive) != 0);
    SetUseOwnComment(CommentOf(this) != CommentOf(FSeries));
}

bool TEventItem::IsDifferentFromSeries()
{
    // The flags are rewritten from the current values before they are read, so this call changes
    // the record.
    UpdateUseOwnFlags();
    return GetUseOwnLabelAndColor() || GetUseOwnContent() || GetUseOwnPlace() || GetUseOwnTimeSetting() ||
           GetUseOwnPriority() || GetUseOwnRemindSetting() || GetUseOwnRemindSoundFile() || GetUseOwnComment();
}

void TEventItem::PrepareForSave()
{
    TEventItemRec::PrepareForSave();
    const TDateTime start = GetStartTime();
    const TDateTime end = GetEndTime();
    const bool hasStart = !TDateUtils::IsNullDateTime(start);
    const bool hasEnd = !TDateUtils::IsNullDateTime(end);
    // A whole-day item keeps only the dates. Otherwise an item whose start and end are both at
    // midnight becomes whole-day: 3 Mar 00:00 to 4 Mar 00:00 sets the flag. A missing start or end
    // blocks this.
    if (GetWholeDayFlag())
    {
        if (hasStart)
            SetStartTime(TDateUtils::DateOf(start));
        if (hasEnd)
            SetEndTime(TDateUtils::DateOf(end));
    }
    else if (hasStart && hasEnd && TDateUtils::SameTime(start, 0) && TDateUtils::SameTime(end, 0))
        SetWholeDayFlag(true);
    // Without an attached series the flags are kept as loaded.
    if (FSeries)
        UpdateUseOwnFlags();
}

void RegisterEventItemClasses()
{
    TMapperRegistry::RegisterMapper(TEventItem::ClassInfo(), TEventItemMapper::ClassInfo());
}
