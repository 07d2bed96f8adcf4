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

void TTaskViewDataSet::ObjectInserted(TDomainObject *AObject)
{
    const TDataSetState state = GetDataSet()->State();
    auto *task = dynamic_cast<TTask *>(AObject);
    if (task && (state == TDataSetState::dsEdit || state == TDataSetState::dsInsert))
    {
        // The completed copy of the task being posted (or any task made meanwhile): kept until
        // the post is over.
        FDeferredInserts.push_back(AObject->Clone(false));
        return;
    }
    TInfoViewDataSet::ObjectInserted(AObject);
}

void TTaskViewDataSet::ApplyDeferredInserts()
{
    std::vector<TDomainObjectPtr> tasks;
    tasks.swap(FDeferredInserts);
    for (const TDomainObjectPtr &task : tasks)
        TInfoViewDataSet::ObjectInserted(task.get());
}

void TTaskViewDataSet::DoAfterPost()
{
    TInfoViewDataSet::DoAfterPost();
    ApplyDeferredInserts();
}

void TTaskViewDataSet::CommitPendingChanges()
{
    ApplyDeferredInserts();
    TInfoViewDataSet::CommitPendingChanges();
}

void RegisterTaskViewDataSetUnit()
{
    TInfoViewDataSet::RegisterDataSetClass(QStringLiteral("TTask"), TTaskViewDataSet::ClassInfo());
}
