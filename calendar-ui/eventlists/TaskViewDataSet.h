#pragma once

#include "shell/listpage/InfoViewDataSet.h"

#include <vector>

// The list behind the task list page. Completing a recurring task in the grid stores a completed
// copy while the row is still being posted; that copy's insertion is held back until the post is
// over and then joins the list like any other new task, so it cannot be mistaken for the echo of
// the row's own save.
class TTaskViewDataSet : public TInfoViewDataSet
{
public:
    TTaskViewDataSet(const TDataMapperClass *AMapperClass, const QList<int> &ASubFolderIDs, bool AIncludeSubFolders,
                     const QString &ASortText, bool ADeletedInfos, bool AAllInfos, int AFolderID,
                     const TDomainClass *AInfoClass);
    TTaskViewDataSet(const IDataSetSourcePtr &ASource, const QString &ASortText, const TDomainClass *AInfoClass);
    ~TTaskViewDataSet() override;

    static const TInfoViewDataSetClass *ClassInfo();

    void ObjectInserted(TDomainObject *AObject) override;

protected:
    void DoAfterPost() override;
    void CommitPendingChanges() override;

private:
    void ApplyDeferredInserts();

    std::vector<TDomainObjectPtr> FDeferredInserts;
};

// Start-up registration: the list data set of TTask.
void RegisterTaskViewDataSetUnit();
