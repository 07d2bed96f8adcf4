/*
 * A task list data set that holds back insert and change notices about other tasks while the grid
 * row is in edit or insert state, then replays them. ObjectInserted and ObjectChanged ask Defer
 * first. A deferred notice is stored in FDeferred as a clone, together with its kind. DoAfterPost,
 * after the base post handling, and CommitPendingChanges, before the base commit, drain FDeferred
 * through the base class handlers in arrival order.
 */
#include "calendar-ui/eventlists/TaskViewDataSet.h"

#include "model/events/Task.h"

TTaskViewDataSet::TTaskViewDataSet(const TDataMapperClass *AMapperClass, const QList<int> &ASubFolderIDs,
                                   bool AIncludeSubFolders, const QString &ASortText, bool ADeletedInfos,
                                   bool AAllInfos, int AFolderID, const TDomainClass *AInfoClass)
    : TInfoViewDataSet(AMapperClass, ASubFolderIDs, AIncludeSubFolders, ASortText, ADeletedInfos, AAllInfos, AFolderID,
                       AInfoClass)
{
}

TTaskViewDataSet::TTaskViewDataSet(const IDataSetSourcePtr &ASource, const QString &ASortText,
                                   const TDomainClass *AInfoClass)
    : TInfoViewDataSet(ASource, ASortText, AInfoClass)
{
}

TTaskViewDataSet::~TTaskViewDataSet() = default;

const TInfoViewDataSetClass *TTaskViewDataSet::ClassInfo()
{
    return TInfoViewDataSetClass::Of<TTaskViewDataSet>(QStringLiteral("TTaskViewDataSet"));
}

bool TTaskViewDataSet::Defer(TDomainObject *AObject, bool AInserted)
{
    const TDataSetState state = GetDataSet()->State();
    // Non-task objects, and any notice arriving while the data set is not editing or inserting, go
    // straight to the base handling.
    if (!dynamic_cast<TTask *>(AObject) || (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert))
        return false;
    // The row's own save is answered at once: that is the echo the post waits for.
    TDomainObject *row = GetRowObject();
    // A notice about the row being posted passes through. That row already has a record, is not
    // new and has the same ID as the object in the notice.
    if (row && row->HasRecord() && !row->IsNew() && row->GetID() == AObject->GetID())
        return false;
    // A clone is kept instead of the caller's pointer, because the notice is applied only after
    // this call has returned.
    FDeferred.push_back({AObject->Clone(false), AInserted});
    return true;
}

void TTaskViewDataSet::ObjectInserted(TDomainObject *AObject)
{
    if (!Defer(AObject, true))
        TInfoViewDataSet::ObjectInserted(AObject);
}

void TTaskViewDataSet::ObjectChanged(TDomainObject *AObject)
{
    if (!Defer(AObject, false))
        TInfoViewDataSet::ObjectChanged(AObject);
}

void TTaskViewDataSet::ApplyDeferredNotices()
{
    std::vector<TDeferredNotice> notices;
    // Swapping empties FDeferred before the replay starts. A call made again during the loop finds
    // an empty list, so no notice is applied twice.
    notices.swap(FDeferred);
    for (const TDeferredNotice &notice : notices)
    {
        if (notice.Inserted)
            TInfoViewDataSet::ObjectInserted(notice.Object.get());
        else
            TInfoViewDataSet::ObjectChanged(notice.Object.get());
    }
}

void TTaskViewDataSet::DoAfterPost()
{
    // The base post runs first, so the data set has finished the post when the held notices are
    // applied like any other save.
    TInfoViewDataSet::DoAfterPost();
    ApplyDeferredNotices();
}

void TTaskViewDataSet::CommitPendingChanges()
{
    // Held notices are applied before the base commit, so the commit also covers them.
    ApplyDeferredNotices();
    TInfoViewDataSet::CommitPendingChanges();
}

void RegisterTaskViewDataSetUnit()
{
    TInfoViewDataSet::RegisterDataSetClass(TTask::ClassInfo()->ClassName(), TTaskViewDataSet::ClassInfo());
}
