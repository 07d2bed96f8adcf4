#include "platform/system/TerminationSignals.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// The pipe's end the handler writes to; -1 while no object watches.
volatile sig_atomic_t GWriteFd = -1;

const int WatchedSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Async-signal-safe: one write(2), errno as it was. A full pipe drops the byte: the signals
// already in it end the program all the same.
void Handler(int ASignal)
{
    const int savedErrno = errno;
    const int fd = GWriteFd;
    if (fd >= 0)
    {
        const unsigned char byte = static_cast<unsigned char>(ASignal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}
} // namespace

QList<int> TTerminationSignals::Watched()
{
    return QList<int>(std::begin(WatchedSignals), std::end(WatchedSignals));
}

TTerminationSignals::TTerminationSignals(QObject *AParent) : QObject(AParent)
{
    Q_ASSERT(GWriteFd < 0);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        qWarning().noquote() << QStringLiteral("No pipe for the termination signals: %1")
                                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    FReadFd = fds[0];
    FWriteFd = fds[1];
    FNotifier = new QSocketNotifier(FReadFd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TTerminationSignals::ReadPending);
    GWriteFd = FWriteFd;
    struct sigaction action = {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    // Calls the signal breaks off go on by themselves.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(WatchedSignals); ++i)
        ::sigaction(WatchedSignals[i], &action, &FPrevious[i]);
}

TTerminationSignals::~TTerminationSignals()
{
    if (FWriteFd < 0)
        return;
    GWriteFd = -1;
    for (size_t i = 0; i < std::size(WatchedSignals); ++i)
        ::sigaction(WatchedSignals[i], &FPrevious[i], nullptr);
    ::close(FReadFd);
    ::close(FWriteFd);
}

void TTerminationSignals::ReadPending()
{
    unsigned char bytes[16];
    ssize_t count;
    while ((count = ::read(FReadFd, bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < count; ++i)
            emit Received(bytes[i]);
}
