#pragma once

#include "calendar-ui/eventlists/TaskViewDataSet.h"

// The tasks of the Today page: the rows of the Today query; any task saved elsewhere may join, and
// the page's condition, applied again whenever a row joins or changes, decides what shows (a task
// marked completed leaves unless it is due within the range).
class TDateRangeTaskViewDataSet : public TTaskViewDataSet
{
public:
    TDateRangeTaskViewDataSet(const TDataMapperClass *AMapperClass, const QList<int> &ASubFolderIDs,
                              bool AIncludeSubFolders, const QString &ASortText, bool ADeletedInfos, bool AAllInfos,
                              int AFolderID, const TDomainClass *AInfoClass);
    TDateRangeTaskViewDataSet(const IDataSetSourcePtr &ASource, const QString &ASortText,
                              const TDomainClass *AInfoClass);

    static const TInfoViewDataSetClass *ClassInfo();

protected:
    bool AcceptsObject(TDomainObject *AObject) override;
    void AfterAppendRow() override;
    void AfterUpdateRow() override;
};
