#include "platform/db/SQLiteBackgroundReader.h"

#include "platform/db/SQLiteDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QtGlobal>
#include <QMetaObject>

#include <atomic>
#include <algorithm>
#include <condition_variable>
#include <malloc.h>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

struct TSQLiteBackgroundReader::TRead::TState
{
    std::mutex Mutex;
    std::condition_variable Changed;
    TPartedJob Job;
    std::function<void()> Done;
    bool Finished = false;
    bool Cancelled = false;
    bool Taken = false;
    // The reader's connections while the job and its parts run on them, for Cancel to interrupt.
    std::vector<sqlite3 *> Running;
    std::unique_ptr<TDataSet> Result;
    std::exception_ptr Error;
};

TSQLiteBackgroundReader::TRead::TRead(std::shared_ptr<TState> AState) : FState(std::move(AState))
{
}

bool TSQLiteBackgroundReader::TRead::IsDone() const
{
    const std::lock_guard<std::mutex> lock(FState->Mutex);
    return FState->Finished || FState->Cancelled;
}

std::unique_ptr<TDataSet> TSQLiteBackgroundReader::TRead::Take()
{
    std::unique_lock<std::mutex> lock(FState->Mutex);
    FState->Changed.wait(lock, [this] { return FState->Finished || FState->Cancelled; });
    if (FState->Cancelled)
        throw EDatabaseError(QStringLiteral("The read was cancelled"));
    if (FState->Taken)
        throw EDatabaseError(QStringLiteral("The read was taken already"));
    FState->Taken = true;
    if (FState->Error)
        std::rethrow_exception(FState->Error);
    return std::move(FState->Result);
}

void TSQLiteBackgroundReader::TRead::Cancel()
{
    const std::lock_guard<std::mutex> lock(FState->Mutex);
    FState->Cancelled = true;
    FState->Done = nullptr;
    for (sqlite3 *connection : FState->Running)
        sqlite3_interrupt(connection);
    FState->Changed.notify_all();
}

struct TSQLiteBackgroundReader::TParts::TContext
{
    TPrivate *Reader = nullptr;
    std::shared_ptr<TRead::TState> Read;
    TSQLiteDatabase *Database = nullptr;
};

struct TSQLiteBackgroundReader::TPrivate
{
    // One TParts::Run: its parts not begun wait in the queue of parts.
    struct TPartRun
    {
        const std::function<void(TSQLiteDatabase &, int)> *Work = nullptr;
        std::shared_ptr<TRead::TState> Read;
        std::mutex Mutex;
        std::condition_variable Ended;
        int Left = 0;
        std::vector<std::exception_ptr> Errors;
    };

    struct TPart
    {
        std::shared_ptr<TPartRun> Run;
        int Index = 0;
    };

    QString FileName;
    QByteArray Passphrase;
    std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<std::shared_ptr<TRead::TState>> Queue;
    std::vector<std::shared_ptr<TRead::TState>> Running;
    bool Stopping = false;
    std::vector<std::thread> Threads;
    // Parts of reads, for the helpers (guarded by Mutex).
    std::condition_variable PartWake;
    std::deque<TPart> Parts;
    std::vector<std::thread> Helpers;

    // The connection opens before the first read is asked for: deriving its key takes a while,
    // better spent now than by a read the user waits for. A connection that cannot open now is
    // tried again by the first read, which then reports why.
    void OpenEarly(std::unique_ptr<TSQLiteDatabase> &ADatabase)
    {
        try
        {
            if (!IsStopping())
                Open(ADatabase);
        }
        catch (...)
        {
            ADatabase.reset();
        }
    }

    void Help()
    {
        std::unique_ptr<TSQLiteDatabase> database;
        OpenEarly(database);
        for (;;)
        {
            TPart part;
            {
                std::unique_lock<std::mutex> lock(Mutex);
                PartWake.wait(lock, [this] { return Stopping || !Parts.empty(); });
                if (Stopping)
                    break;
                part = std::move(Parts.front());
                Parts.pop_front();
            }
            std::exception_ptr openError;
            try
            {
                if (!database)
                    Open(database);
            }
            catch (...)
            {
                openError = std::current_exception();
            }
            // A connection that failed (a file replaced, a key changed meanwhile) opens afresh next time.
            if (!PerformPart(part, database.get(), openError))
                database.reset();
        }
        database.reset();
    }

    // Does APart on ADatabase, or records AOpenError, why there is no connection to do it on; false
    // when the part failed other than by the read's cancellation.
    static bool PerformPart(const TPart &APart, TSQLiteDatabase *ADatabase, std::exception_ptr AOpenError = {})
    {
        TPartRun &run = *APart.Run;
        TRead::TState &read = *run.Read;
        std::exception_ptr error = AOpenError;
        sqlite3 *handle = nullptr;
        if (!error)
            try
            {
                {
                    const std::lock_guard<std::mutex> lock(read.Mutex);
                    if (read.Cancelled)
                        throw EDatabaseError(QStringLiteral("The read was cancelled"));
                    handle = ADatabase->Handle();
                    read.Running.push_back(handle);
                }
                (*run.Work)(*ADatabase, APart.Index);
            }
            catch (...)
            {
                error = std::current_exception();
            }
        if (handle)
        {
            const std::lock_guard<std::mutex> lock(read.Mutex);
            read.Running.erase(std::find(read.Running.begin(), read.Running.end(), handle));
        }
        bool cancelled = false;
        {
            const std::lock_guard<std::mutex> lock(read.Mutex);
            cancelled = read.Cancelled;
        }
        {
            const std::lock_guard<std::mutex> lock(run.Mutex);
            run.Errors[size_t(APart.Index)] = error;
            --run.Left;
        }
        run.Ended.notify_all();
        return !error || cancelled;
    }

    void RunParts(const TParts::TContext &AContext, int ACount,
                  const std::function<void(TSQLiteDatabase &, int)> &AWork)
    {
        if (ACount <= 0)
            return;
        auto run = std::make_shared<TPartRun>();
        run->Work = &AWork;
        run->Read = AContext.Read;
        run->Left = ACount;
        run->Errors.resize(size_t(ACount));
        {
            const std::lock_guard<std::mutex> lock(Mutex);
            for (int i = 1; i < ACount; ++i)
                Parts.push_back({run, i});
        }
        if (ACount > 1)
            PartWake.notify_all();
        PerformPart({run, 0}, AContext.Database);
        // Parts no helper has begun are done here.
        for (;;)
        {
            TPart part;
            {
                const std::lock_guard<std::mutex> lock(Mutex);
                const auto found =
                    std::find_if(Parts.begin(), Parts.end(), [&run](const TPart &APart) { return APart.Run == run; });
                if (found == Parts.end())
                    break;
                part = std::move(*found);
                Parts.erase(found);
            }
            PerformPart(part, AContext.Database);
        }
        std::unique_lock<std::mutex> lock(run->Mutex);
        run->Ended.wait(lock, [&run] { return run->Left == 0; });
        for (const std::exception_ptr &error : run->Errors)
            if (error)
                std::rethrow_exception(error);
    }

    void Run()
    {
        std::unique_ptr<TSQLiteDatabase> database;
        OpenEarly(database);
        for (;;)
        {
            std::shared_ptr<TRead::TState> read;
            {
                std::unique_lock<std::mutex> lock(Mutex);
                Wake.wait(lock, [this] { return Stopping || !Queue.empty(); });
                if (Stopping)
                    break;
                read = Queue.front();
                Queue.pop_front();
                Running.push_back(read);
            }
            Perform(read, database);
            {
                const std::lock_guard<std::mutex> lock(Mutex);
                Running.erase(std::find(Running.begin(), Running.end(), read));
            }
        }
        // The connection closes in the thread that used it.
        database.reset();
    }

    bool IsStopping()
    {
        const std::lock_guard<std::mutex> lock(Mutex);
        return Stopping;
    }

    void Open(std::unique_ptr<TSQLiteDatabase> &ADatabase)
    {
        auto database = std::make_unique<TSQLiteDatabase>();
        database->Open(FileName, Passphrase, TSQLiteDatabase::ofReadOnly | TSQLiteDatabase::ofBeside);
        // Reads here scan whole tables once: a small page cache serves them as well.
        database->ExecSQL(QStringLiteral("PRAGMA cache_size = -256"));
        ADatabase = std::move(database);
    }

    void Perform(const std::shared_ptr<TRead::TState> &AState, std::unique_ptr<TSQLiteDatabase> &ADatabase)
    {
        TRead::TState &read = *AState;
        {
            const std::lock_guard<std::mutex> lock(read.Mutex);
            if (read.Cancelled)
                return;
        }
        std::unique_ptr<TDataSet> result;
        std::exception_ptr error;
        try
        {
            if (!ADatabase)
                Open(ADatabase);
            {
                const std::lock_guard<std::mutex> lock(read.Mutex);
                if (read.Cancelled)
                    return;
                read.Running.push_back(ADatabase->Handle());
            }
            TParts::TContext context{this, AState, ADatabase.get()};
            result = read.Job(*ADatabase, TParts(&context));
        }
        catch (...)
        {
            error = std::current_exception();
        }
        bool notify = false;
        bool cancelled = false;
        {
            const std::lock_guard<std::mutex> lock(read.Mutex);
            read.Running.clear();
            read.Job = nullptr;
            read.Result = std::move(result);
            read.Error = error;
            read.Finished = true;
            cancelled = read.Cancelled;
            notify = !cancelled && read.Done;
            read.Changed.notify_all();
        }
        // A connection that failed (a file replaced, a key changed meanwhile) opens afresh next time.
        if (error && !cancelled)
            ADatabase.reset();
        QCoreApplication *application = QCoreApplication::instance();
        if (!notify || application == nullptr)
            return;
        const std::weak_ptr<TRead::TState> weak = AState;
        QMetaObject::invokeMethod(
            application,
            [weak] {
                const std::shared_ptr<TRead::TState> state = weak.lock();
                if (!state)
                    return;
                std::function<void()> done;
                {
                    const std::lock_guard<std::mutex> lock(state->Mutex);
                    if (state->Cancelled)
                        return;
                    done = state->Done;
                }
                if (done)
                    done();
            },
            Qt::QueuedConnection);
    }
};

namespace
{
std::atomic<bool> ReadsEnabled{true};
}

void TSQLiteBackgroundReader::SetEnabled(bool AValue)
{
    ReadsEnabled = AValue;
}

bool TSQLiteBackgroundReader::Enabled()
{
    return ReadsEnabled;
}

void TSQLiteBackgroundReader::PrepareHeap()
{
    // The rows a reader makes are freed in the user's thread, later, when the list goes. With a
    // heap of its own per thread, that memory would wait in the reader thread's heap while the
    // next list fills another: one heap for all threads lets each list reuse what the last freed.
    // Lists of a large file are made and freed again and again: large blocks come from the heap
    // too (not from mappings of their own), and what a list freed stays there for the next one,
    // rather than going back to the system and each page being handed over afresh, which costs
    // more than the reading itself.
    static const bool oneHeap = [] {
        return mallopt(M_ARENA_MAX, 1) == 1 && mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 &&
               mallopt(M_TRIM_THRESHOLD, 128 << 20) == 1;
    }();
    Q_UNUSED(oneHeap);
}

TSQLiteBackgroundReader::TParts::TParts(TContext *AContext) : FContext(AContext)
{
}

int TSQLiteBackgroundReader::TParts::Count() const
{
    return 1 + int(FContext->Reader->Helpers.size());
}

void TSQLiteBackgroundReader::TParts::Run(int ACount,
                                          const std::function<void(TSQLiteDatabase &ADatabase, int APart)> &APart) const
{
    FContext->Reader->RunParts(*FContext, ACount, APart);
}

TSQLiteBackgroundReader::TSQLiteBackgroundReader(const QString &AFileName, const QByteArray &APassphrase)
    : d(std::make_unique<TPrivate>())
{
    d->FileName = AFileName;
    d->Passphrase = APassphrase;
    PrepareHeap();
    // Two threads: a read the user waits for need not wait behind one still running (the rows of a
    // page left before they came).
    for (int i = 0; i < 2; ++i)
        d->Threads.emplace_back([this] { d->Run(); });
    // Helpers for the parts of a read, leaving a processor for the user's thread.
    const int helpers = std::clamp(int(std::thread::hardware_concurrency()) - 2, 0, 3);
    for (int i = 0; i < helpers; ++i)
        d->Helpers.emplace_back([this] { d->Help(); });
}

TSQLiteBackgroundReader::~TSQLiteBackgroundReader()
{
    {
        const std::lock_guard<std::mutex> lock(d->Mutex);
        d->Stopping = true;
        for (const std::shared_ptr<TRead::TState> &read : d->Queue)
            TRead(read).Cancel();
        d->Queue.clear();
        for (const std::shared_ptr<TRead::TState> &read : d->Running)
            TRead(read).Cancel();
    }
    d->Wake.notify_all();
    d->PartWake.notify_all();
    for (std::thread &thread : d->Threads)
        thread.join();
    for (std::thread &thread : d->Helpers)
        thread.join();
    d->Passphrase.fill('\0');
}

QString TSQLiteBackgroundReader::FileName() const
{
    return d->FileName;
}

bool TSQLiteBackgroundReader::HasPassphrase(const QByteArray &APassphrase) const
{
    return d->Passphrase == APassphrase;
}

std::shared_ptr<TSQLiteBackgroundReader::TRead> TSQLiteBackgroundReader::Start(TJob AJob, std::function<void()> ADone)
{
    return Start(
        TPartedJob([job = std::move(AJob)](TSQLiteDatabase &ADatabase, const TParts &) { return job(ADatabase); }),
        std::move(ADone));
}

std::shared_ptr<TSQLiteBackgroundReader::TRead> TSQLiteBackgroundReader::Start(TPartedJob AJob,
                                                                               std::function<void()> ADone)
{
    auto state = std::make_shared<TRead::TState>();
    state->Job = std::move(AJob);
    state->Done = std::move(ADone);
    {
        const std::lock_guard<std::mutex> lock(d->Mutex);
        d->Queue.push_back(state);
    }
    d->Wake.notify_one();
    return std::shared_ptr<TRead>(new TRead(state));
}
