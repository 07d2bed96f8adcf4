#pragma once

#include <QtGlobal>

// A long command over many records, run a batch at a time (each batch one transaction), so that
// the one who runs it can show its progress, let the window answer between batches and stop it
// after any batch: what the batches run did stays done, the rest stays as it was.
class IBatchJob
{
public:
    // A batch's size to start with: small enough for the window to answer between batches, large
    // enough that the statements, not the commits, are most of the work.
    static constexpr int DefaultBatchSize = 2000;

    virtual ~IBatchJob() = default;
    // The records the job works on, and those of the batches run so far.
    virtual int Total() const = 0;
    virtual int Done() const = 0;
    // Nothing is left to run: every record is done, or the job ended early (a record refused).
    virtual bool Finished() const = 0;
    // Runs the next batch; raises the error of a batch that failed, which is rolled back whole.
    virtual void RunBatch() = 0;
    // The records of one batch.
    virtual int BatchSize() const = 0;
    virtual void SetBatchSize(int AValue) = 0;
};

// What every job keeps of its run: the records of the batches run so far, the size of a batch and
// an end before the last record. A job says how many records it has (Total) and runs
// NextBatchCount() of them a batch, then counts them with CountDone; one that meets a record it
// may not go past (a record refused) ends early with Stop.
class TBatchJobBase : public IBatchJob
{
public:
    int Done() const override
    {
        return FDone;
    }
    bool Finished() const override
    {
        return FStopped || FDone >= Total();
    }
    int BatchSize() const override
    {
        return FBatchSize;
    }
    void SetBatchSize(int AValue) override
    {
        FBatchSize = qMax(1, AValue);
    }

protected:
    // A batch's size, or the records left when they are fewer.
    int NextBatchCount() const
    {
        return qMin(FBatchSize, Total() - FDone);
    }
    void CountDone(int ACount)
    {
        FDone += ACount;
    }
    void Stop()
    {
        FStopped = true;
    }

private:
    int FBatchSize = DefaultBatchSize;
    int FDone = 0;
    bool FStopped = false;
};
