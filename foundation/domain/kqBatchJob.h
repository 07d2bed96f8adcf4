#pragma once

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
