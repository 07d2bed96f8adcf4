#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class TDataSet;
class TSQLiteDatabase;

// Reads on connections of its own, in threads of its own, so that a long read (a list of many
// thousand rows, sorted) leaves the user's thread free. Each connection opens the same file with the
// same key, read-only and without the file's lock (the user's connection holds that); it opens as
// the reader is made, before a read is asked for, and stays open for the reads. Two reads run at
// a time, each thread with a connection of its own; they begin in the order they were started.
// A read may split its work into parts that helper threads, each with a connection of its own,
// do side by side (TParts).
//
// What a read sees is the file as committed when it began: a caller that wrote meanwhile (or has a
// transaction open) reads again on its own connection. The data set a read makes belongs to nobody
// until Take hands it over; a connection then takes it with TSQLiteDatabase::Adopt.
class TSQLiteBackgroundReader
{
public:
    // The work of one read, on the reader's connection: a query into a new data set, and whatever
    // else the data set can do without the user's thread (a sort).
    using TJob = std::function<std::unique_ptr<TDataSet>(TSQLiteDatabase &ADatabase)>;

    // What a job may hand to the reader's helpers: parts of its work, each on a connection of its
    // own, side by side.
    class TParts
    {
    public:
        // How many parts can run at once: the job's own connection and the helpers'.
        int Count() const;
        // Runs APart(connection, i) for every i below ACount, side by side: the job's own thread
        // does part 0, and whatever parts no helper has begun when it is done. Returns when every
        // part has ended; raises the first error a part raised (in the order of the parts), or
        // an error of the read's cancellation.
        void Run(int ACount, const std::function<void(TSQLiteDatabase &ADatabase, int APart)> &APart) const;

    private:
        friend class TSQLiteBackgroundReader;
        struct TContext;
        explicit TParts(TContext *AContext);
        TContext *FContext;
    };
    using TPartedJob = std::function<std::unique_ptr<TDataSet>(TSQLiteDatabase &ADatabase, const TParts &AParts)>;

    class TRead
    {
    public:
        // The job finished (with its data set or its error), or the read was cancelled.
        bool IsDone() const;
        // Waits for the job to finish and hands over its data set; raises what the job raised (the
        // reader's connection could not open the file, a query failed, the read was cancelled).
        std::unique_ptr<TDataSet> Take();
        // The result is not wanted any more: a job not yet begun never runs, a running query is
        // interrupted, and the notification is not given. Call it from the user's thread.
        void Cancel();

    private:
        friend class TSQLiteBackgroundReader;
        struct TState;
        explicit TRead(std::shared_ptr<TState> AState);
        std::shared_ptr<TState> FState;
    };

    TSQLiteBackgroundReader(const QString &AFileName, const QByteArray &APassphrase);
    // Cancels the reads not taken yet and waits for the thread to end.
    ~TSQLiteBackgroundReader();
    TSQLiteBackgroundReader(const TSQLiteBackgroundReader &) = delete;
    TSQLiteBackgroundReader &operator=(const TSQLiteBackgroundReader &) = delete;

    // Whether the program reads in the background (on unless switched off): tests that check what
    // a list shows right after loading it switch it off, and their lists are read at once.
    static void SetEnabled(bool AValue);
    static bool Enabled();
    // Sets the heap up for the lists the reader makes (once; a reader does it when made). The
    // program calls it first thing at start, before any thread runs: a thread that allocated
    // before keeps a heap of its own, and threads made later may be handed such a heap too.
    static void PrepareHeap();

    QString FileName() const;
    // Whether the reader opens its connection with this key.
    bool HasPassphrase(const QByteArray &APassphrase) const;

    // Queues AJob. When it has finished, ADone (may be empty) runs in the thread of the
    // application's event loop, unless the read was cancelled by then.
    std::shared_ptr<TRead> Start(TJob AJob, std::function<void()> ADone);
    // The same for a job that hands parts of its work to the helpers.
    std::shared_ptr<TRead> Start(TPartedJob AJob, std::function<void()> ADone);

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};
