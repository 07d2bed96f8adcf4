#include "calendar-ui/today/DateRangeEventViewDataSet.h"

#include "foundation/core/kqUtils.h"
#include "model/records/InfoObject.h"

void ReapplyRangeFilter(TInfoViewDataSet *ADataSet)
{
    TDataSet *dataSet = ADataSet->GetDataSet();
    if (!dataSet->Filtered())
        return;
    const TBookmark bookmark = dataSet->GetBookmark();
    dataSet->DisableControls();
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
