#pragma once

#include "platform/db/SQLiteBackgroundReader.h"
#include "platform/db/SQLiteDatabase.h"

#include <QThread>

#include <atomic>
#include <memory>

// Keeps both threads of a background reader busy with reads of its own until Release (or its
// end): a read started meanwhile waits, so that a test sees what happens before its rows come.
class TBusyReader
{
public:
    explicit TBusyReader(TSQLiteBackgroundReader *AReader) : FReader(AReader)
    {
        Occupy();
    }
    ~TBusyReader()
    {
        Release();
    }
    TBusyReader(const TBusyReader &) = delete;
    TBusyReader &operator=(const TBusyReader &) = delete;

    // Both threads busy again (after Release).
    void Occupy()
    {
        FReleased = std::make_shared<std::atomic<bool>>(false);
        const auto occupy = [released = FReleased](TSQLiteDatabase &) {
            while (!*released)
                QThread::msleep(1);
            return std::unique_ptr<TDataSet>();
        };
        FBusy = FReader->Start(occupy, {});
        FBusyToo = FReader->Start(occupy, {});
    }
    void Release()
    {
        *FReleased = true;
    }

private:
    TSQLiteBackgroundReader *FReader;
    std::shared_ptr<std::atomic<bool>> FReleased;
    std::shared_ptr<TSQLiteBackgroundReader::TRead> FBusy;
    std::shared_ptr<TSQLiteBackgroundReader::TRead> FBusyToo;
};
