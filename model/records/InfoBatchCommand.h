#pragma once

#include "foundation/domain/kqBatchJob.h"
#include "foundation/domain/kqDomainBase.h"

#include <QList>
#include <QString>

// A job over many records by key (the rows selected in a list), in batches of keys in the order
// kept here.
class TInfoKeysJob : public TBatchJobBase
{
public:
    int Total() const override
    {
        return int(FIDs.size());
    }

protected:
    explicit TInfoKeysJob(QList<int> AIDs);
    // The keys as a list for SQL's IN: "1,2,3".
    static QString KeyList(const QList<int> &AIDs);
    // The keys in ascending order, each once: a batch then writes rows that lie together in the
    // table, not rows spread over it.
    void SortKeys();
    // The keys of the next batch.
    QList<int> NextBatchIDs() const
    {
        return FIDs.mid(Done(), NextBatchCount());
    }

    QList<int> FIDs;
};

// A command on many records of one kind, by key (the rows selected in a list), run in batches:
// each batch is one transaction of set-based statements, and once it is committed the observers
// hear of its records together (TDomainNotificationMgr::NotifyBatch). The records of the batches
// run stay done when the rest is left (a cancel between batches); a batch that fails is rolled
// back whole, its error raised, and the batches before it stay done.
class TInfoBatchCommand : public TInfoKeysJob
{
public:
    enum TKind
    {
        bcMoveToRecycleBin, // live records into the recycle bin
        bcUndelete,         // records of the recycle bin back to their lists
        bcDeleteForGood     // records of the recycle bin, with what depends on them
    };
    // The records are taken in the order of their keys; a key given twice counts once.
    TInfoBatchCommand(const TDomainClass *AInfoClass, TKind AKind, QList<int> AIDs);

    TKind Kind() const
    {
        return FKind;
    }
    // Runs the next batch.
    void RunBatch() override;
    // Runs every batch left.
    void RunAll();

private:
    const TDomainClass *FInfoClass;
    TKind FKind;
};
