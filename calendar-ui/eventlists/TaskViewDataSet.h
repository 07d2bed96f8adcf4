#pragma once

#include "shell/listpage/InfoViewDataSet.h"

#include <vector>

// The list behind the task list page. Completing a recurring task in the grid stores a completed
// copy while the row is still being posted (inserted, then written again with its completion);
// what is told of that copy is held back until the post is over and then applied like any other
// save, so it can neither be mistaken for the echo of the row's own save nor disturb the post.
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
    void ObjectChanged(TDomainObject *AObject) override;

protected:
    void DoAfterPost() override;
    void CommitPendingChanges() override;

private:
    // True (and the notice kept) for a notice of another task while the row is being posted.
    bool Defer(TDomainObject *AObject, bool AInserted);
    void ApplyDeferredNotices();

    struct TDeferredNotice
    {
        TDomainObjectPtr Object;
        bool Inserted;
    };
    std::vector<TDeferredNotice> FDeferred;
};

// Start-up registration: the list data set of TTask.
void RegisterTaskViewDataSetUnit();
