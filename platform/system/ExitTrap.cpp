#include "platform/system/ExitTrap.h"

#include <QList>
#include <QPair>

#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <unistd.h>

namespace
{
// Plain values, but for the list of messages, which only the armed thread reads before exit().
TExitTrap::TEnd GEnd = nullptr;
pthread_t GThread;
bool GEnding = false;
QtMessageHandler GPreviousHandler = nullptr;
bool GHandlerInstalled = false;

QList<QPair<QString, int>> &Announcements()
{
    static QList<QPair<QString, int>> list;
    return list;
}

// The last of exit()'s handlers registered, so the first it runs: the end goes on where it was
// left (an exit() from inside it), and the process ends with the status.
void Finish(int AStatus, void *)
{
    if (GEnd != nullptr)
        GEnd();
    std::fflush(nullptr);
    ::_exit(AStatus);
}

// Runs the end once; an exit() from inside it comes to Finish before exit() runs anything else.
void RunEnd()
{
    GEnding = true;
    ::on_exit(Finish, nullptr);
    GEnd();
}

// exit() runs the destructors of the calling thread's thread_local objects before anything else,
// static objects or its handlers: this one's is where the trap takes the end up.
struct TWatch
{
    TWatch() = default;
    TWatch(const TWatch &) = delete;
    TWatch &operator=(const TWatch &) = delete;
    ~TWatch()
    {
        if (GEnd == nullptr || GEnding)
            return;
        RunEnd();
        // exit() goes on, and its newest handler, Finish, ends the process before the others.
    }
};

TWatch &Watch()
{
    thread_local TWatch watch;
    return watch;
}

void MessageHandler(QtMsgType AType, const QMessageLogContext &AContext, const QString &AMessage)
{
    if (GPreviousHandler != nullptr)
        GPreviousHandler(AType, AContext, AMessage);
    if (GEnd == nullptr || GEnding || !pthread_equal(pthread_self(), GThread))
        return;
    for (const QPair<QString, int> &announcement : Announcements())
        if (AMessage.startsWith(announcement.first))
        {
            RunEnd();
            std::fflush(nullptr);
            ::_exit(announcement.second);
        }
}
} // namespace

void TExitTrap::Arm(TEnd AEnd)
{
    Watch();
    GThread = pthread_self();
    GEnd = AEnd;
    if (!GHandlerInstalled)
    {
        GHandlerInstalled = true;
        GPreviousHandler = qInstallMessageHandler(MessageHandler);
    }
}

void TExitTrap::Disarm()
{
    GEnd = nullptr;
}

bool TExitTrap::Armed()
{
    return GEnd != nullptr;
}

void TExitTrap::ExpectExitAfterMessage(const QString &AText, int AStatus)
{
    for (const QPair<QString, int> &announcement : Announcements())
        if (announcement.first == AText)
            return;
    Announcements().append({AText, AStatus});
}
