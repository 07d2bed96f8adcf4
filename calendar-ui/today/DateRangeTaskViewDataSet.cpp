/*
 * Implements the Today page's task data set. It mirrors the event one: the constructors pass to
 * the task view data set, and AcceptsObject admits any information object whose deleted flag is
 * clear. Each appended or updated row is followed by ReapplyRangeFilter, so the page's filter
 * decides whether the row stays visible.
 */
#include "calendar-ui/today/DateRangeTaskViewDataSet.h"

#include "calendar-ui/today/DateRangeEventViewDataSet.h"
#include "model/records/InfoObject.h"

TDateRangeTaskViewDataSet::TDateRangeTaskViewDataSet(const TDataMapperClass *AMapperClass,
                                                     const QList<int> &ASubFolderIDs, bool AIncludeSubFolders,
                                                     const QString &ASortText, bool ADeletedInfos, bool AAllInfos,
                                                     int AFolderID, const TDomainClass *AInfoClass)
    : TTaskViewDataSet(AMapperClass, ASubFolderIDs, AIncludeSubFolders, ASortText, ADeletedInfos, AAllInfos, AFolderID,
                       AInfoClass)
{
}

TDateRangeTaskViewDataSet::TDateRangeTaskViewDataSet(const IDataSetSourcePtr &ASource, const QString &ASortText,
                                                     const TDomainClass *AInfoClass)
    : TTaskViewDataSet(ASource, ASortText, AInfoClass)
{
}

const TInfoViewDataSetClass *TDateRangeTaskViewDataSet::ClassInfo()
{
    return TInfoViewDataSetClass::Of<TDateRangeTaskViewDataSet>(QStringLiteral("TDateRangeTaskViewDataSet"));
}

bool TDateRangeTaskViewDataSet::AcceptsObject(TDomainObject *AObject)
{
    // Objects that are not information objects are refused, and so are those flagged deleted.
    auto *info = dynamic_cast<TInfoObject *>(AObject);
    return info && !info->GetDeletedFlag();
}

void TDateRangeTaskViewDataSet::AfterAppendRow()
{
    // The base handling of the new row runs first, and only then is the filter applied again.
    TTaskViewDataSet::AfterAppendRow();
    ReapplyRangeFilter(this);
}

void TDateRangeTaskViewDataSet::AfterUpdateRow()
{
    // Same order as for appended rows: base handling first, then the filter pass.
    TTaskViewDataSet::AfterUpdateRow();
    ReapplyRangeFilter(this);
}
