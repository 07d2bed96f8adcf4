#pragma once

#include "foundation/domain/kqBatchJob.h"
#include "foundation/domain/kqDomainBase.h"

#include <QList>

#include <functional>

// A command on many records of one kind, by key (the rows selected in a list), run in batches:
// each batch is one transaction of set-based statements, and once it is committed the observers
// hear of its records together (TDomainNotificationMgr::NotifyBatch). The records of the batches
// run stay done when the rest is left (a cancel between batches); a batch that fails is rolled
// back whole, its error raised, and the batches before it stay done.
class TInfoBatchCommand : public IBatchJob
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

    void SetBatchSize(int AValue) override
    {
        FBatchSize = qMax(1, AValue);
    }
    int BatchSize() const override
    {
        return FBatchSize;
    }
    TKind Kind() const
    {
        return FKind;
    }
    int Total() const override
    {
        return int(FIDs.size());
    }
    // The records of the batches run so far.
    int Done() const override
    {
        return FDone;
    }
    bool Finished() const override
    {
        return FDone >= Total();
    }
    // Runs the next batch.
    void RunBatch() override;
    // Runs every batch left.
    void RunAll();

private:
    const TDomainClass *FInfoClass;
    TKind FKind;
    QList<int> FIDs;
    int FBatchSize = DefaultBatchSize;
    int FDone = 0;
};

// A change made record by record (a copy into a folder, new folders or categories), over many
// records by key in batches: each batch's records in one transaction, whose notifications go out
// when it commits. The batches run stay done when the rest is left; a batch that fails is rolled
// back whole and its error raised. Given the records' class, each batch's rows are read with one
// query (TPreloadedRows) for the records AAction loads by key, and for a kind of records their
// folder, category and contact links too (TPreloadedLinks): AAction writes each record at most
// once, after it loaded it.
class TInfoRecordJob : public IBatchJob
{
public:
    using TAction = std::function<void(int AID)>;
    TInfoRecordJob(QList<int> AIDs, TAction AAction, const TDomainClass *AInfoClass = nullptr);

    int Total() const override
    {
        return int(FIDs.size());
    }
    int Done() const override
    {
        return FDone;
    }
    bool Finished() const override
    {
        return FDone >= Total();
    }
    void RunBatch() override;
    int BatchSize() const override
    {
        return FBatchSize;
    }
    void SetBatchSize(int AValue) override
    {
        FBatchSize = qMax(1, AValue);
    }

private:
    QList<int> FIDs;
    TAction FAction;
    const TDomainClass *FInfoClass;
    int FBatchSize = DefaultBatchSize;
    int FDone = 0;
};
