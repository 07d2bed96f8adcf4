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
    TJob Job;
    std::function<void()> Done;
    bool Finished = false;
    bool Cancelled = false;
    bool Taken = false;
    // The reader's connection while the job runs on it, for Cancel to interrupt.
    sqlite3 *Running = nullptr;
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
    if (FState->Running)
        sqlite3_interrupt(FState->Running);
    FState->Changed.notify_all();
}

struct TSQLiteBackgroundReader::TPrivate
{
    QString FileName;
    QByteArray Passphrase;
    std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<std::shared_ptr<TRead::TState>> Queue;
    std::vector<std::shared_ptr<TRead::TState>> Running;
    bool Stopping = false;
    std::vector<std::thread> Threads;

    void Run()
    {
        std::unique_ptr<TSQLiteDatabase> database;
        // The connection opens before the first read is asked for: deriving its key takes a while,
        // better spent now than by a read the user waits for. A connection that cannot open now
        // is tried again by the first read, which then reports why.
        try
        {
            if (!IsStopping())
                Open(database);
        }
        catch (...)
        {
            database.reset();
        }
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
                read.Running = ADatabase->Handle();
            }
            result = read.Job(*ADatabase);
        }
        catch (...)
        {
            error = std::current_exception();
        }
        bool notify = false;
        bool cancelled = false;
        {
            const std::lock_guard<std::mutex> lock(read.Mutex);
            read.Running = nullptr;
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

TSQLiteBackgroundReader::TSQLiteBackgroundReader(const QString &AFileName, const QByteArray &APassphrase)
    : d(std::make_unique<TPrivate>())
{
    d->FileName = AFileName;
    d->Passphrase = APassphrase;
    // The rows a reader makes are freed in the user's thread, later, when the list goes. With a
    // heap of its own per thread, that memory would wait in the reader thread's heap while the
    // next list fills another: one heap for all threads lets each list reuse what the last freed.
    static const bool oneHeap = [] { return mallopt(M_ARENA_MAX, 1) == 1; }();
    Q_UNUSED(oneHeap);
    // Two threads: a read the user waits for need not wait behind one still running (the rows of a
    // page left before they came).
    for (int i = 0; i < 2; ++i)
        d->Threads.emplace_back([this] { d->Run(); });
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
    for (std::thread &thread : d->Threads)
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
