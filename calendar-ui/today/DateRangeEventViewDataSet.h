#pragma once

#include "calendar-ui/eventlists/EventViewDataSet.h"

// The events of the Today page: the rows of a range query, each recurring one at its first
// occurrence that overlaps the reference day or comes after it (one that began the day before and
// runs past midnight counts), so that every occurrence of that day counts whether it has passed or
// not. Any event saved elsewhere may join; the range filter decides what
// shows, and it is applied again whenever a row joins or changes.
class TDateRangeEventViewDataSet : public TEventViewDataSet
{
public:
    TDateRangeEventViewDataSet(const TDataMapperClass *AMapperClass, const QList<int> &ASubFolderIDs,
                               bool AIncludeSubFolders, const QString &ASortText, bool ADeletedInfos, bool AAllInfos,
                               int AFolderID, const TDomainClass *AInfoClass);
    TDateRangeEventViewDataSet(const IDataSetSourcePtr &ASource, const QString &ASortText,
                               const TDomainClass *AInfoClass);

    static const TInfoViewDataSetClass *ClassInfo();

protected:
    TDateTime InitialReferenceTime() const override;
    TDateTime OccurrenceToShow(Qv::TEvent *AEvent) const override;
    bool AcceptsObject(TDomainObject *AObject) override;
    void AfterAppendRow() override;
    void AfterUpdateRow() override;
};

// Applies a data set's filter again (rows posted since stay visible until then), keeping the row.
void ReapplyRangeFilter(TInfoViewDataSet *ADataSet);
