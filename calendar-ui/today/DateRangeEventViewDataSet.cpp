/*
 * Implements the Today page's event data set and the helper that runs a data set's filter again.
 * The constructors pass straight to the event view data set. The reference time starts at midnight
 * of the current day. For a recurring event, OccurrenceToShow picks the first occurrence that
 * overlaps the reference day and is not deleted, and otherwise leaves the choice to the base
 * class. AcceptsObject admits any information object whose deleted flag is clear, and each
 * appended or updated row is followed by a filter pass, so the range filter decides whether that
 * row stays.
 */
#include "calendar-ui/today/DateRangeEventViewDataSet.h"

#include "foundation/core/kqUtils.h"
#include "model/events/Event.h"
#include "model/events/EventItem.h"
#include "model/events/EventTaskUtils.h"
#include "model/records/InfoObject.h"

void ReapplyRangeFilter(TInfoViewDataSet *ADataSet)
{
    TDataSet *dataSet = ADataSet->GetDataSet();
    // Without an active filter there is nothing to apply again.
    if (!dataSet->Filtered())
        return;
    // The row is remembered before the filter is toggled. It is restored only if it is still valid
    // and still passes the filter.
    const TBookmark bookmark = dataSet->GetBookmark();
    dataSet->DisableControls();
    // Turning the filter off and on makes it test every row anew, including rows posted since it
    // was last applied.
    dataSet->SetFiltered(false);
    dataSet->SetFiltered(true);
    if (bookmark != NullBookmark && dataSet->BookmarkValid(bookmark) && dataSet->RowOfBookmark(bookmark) >= 0)
        dataSet->GotoBookmark(bookmark);
    dataSet->EnableControls();
}

TDateRangeEventViewDataSet::TDateRangeEventViewDataSet(const TDataMapperClass *AMapperClass,
                                                       const QList<int> &ASubFolderIDs, bool AIncludeSubFolders,
                                                       const QString &ASortText, bool ADeletedInfos, bool AAllInfos,
                                                       int AFolderID, const TDomainClass *AInfoClass)
    : TEventViewDataSet(AMapperClass, ASubFolderIDs, AIncludeSubFolders, ASortText, ADeletedInfos, AAllInfos, AFolderID,
                        AInfoClass)
{
}

TDateRangeEventViewDataSet::TDateRangeEventViewDataSet(const IDataSetSourcePtr &ASource, const QString &ASortText,
                                                       const TDomainClass *AInfoClass)
    : TEventViewDataSet(ASource, ASortText, AInfoClass)
{
}

const TInfoViewDataSetClass *TDateRangeEventViewDataSet::ClassInfo()
{
    return TInfoViewDataSetClass::Of<TDateRangeEventViewDataSet>(QStringLiteral("TDateRangeEventViewDataSet"));
}

TDateTime TDateRangeEventViewDataSet::InitialReferenceTime() const
{
    return TDateUtils::DateOf(NowDateTime());
}

TDateTime TDateRangeEventViewDataSet::OccurrenceToShow(Qv::TEvent *AEvent) const
{
    // The pattern's own search looks no further back than the reference day: an occurrence that
    // began earlier and still runs into that day is found by the calendar's walk.
    const TDateTime day = TDateUtils::DateOf(GetReferenceTime());
    // The duration is converted from minutes to days: a 90-minute occurrence gives 90 / 1440 =
    // 0.0625 day.
    const TDateTime length = double(AEvent->GetOccurrenceDuration()) / 1440.0;
    for (const TDateTime occurrence : TEventTaskUtils::OccurrencesOverlapping(
             *AEvent->GetRecurrencePatternObject(), TDateUtils::TimeOf(AEvent->GetStartTime()), length, day, day))
    {
        if (AEvent->IsOccurrenceDeleted(occurrence))
            continue;
        // A changed occurrence counts where it now lies.
        TEventItem *changed = AEvent->GetHasSpecialItem() ? AEvent->FindSpecialItem(occurrence) : nullptr;
        // A moved occurrence is skipped when its new start and end no longer touch the half-open
        // range from day to day + 1.
        if (changed && !TEventTaskUtils::OverlapsRange(changed->GetStartTime(), changed->GetEndTime(), day, day + 1))
            continue;
        return occurrence;
    }
    // When the reference day has no occurrence, the base class chooses.
    return TEventViewDataSet::OccurrenceToShow(AEvent);
}

bool TDateRangeEventViewDataSet::AcceptsObject(TDomainObject *AObject)
{
    auto *info = dynamic_cast<TInfoObject *>(AObject);
    return info && !info->GetDeletedFlag();
}

void TDateRangeEventViewDataSet::AfterAppendRow()
{
    TEventViewDataSet::AfterAppendRow();
    ReapplyRangeFilter(this);
}

void TDateRangeEventViewDataSet::AfterUpdateRow()
{
    TEventViewDataSet::AfterUpdateRow();
    ReapplyRangeFilter(this);
}
