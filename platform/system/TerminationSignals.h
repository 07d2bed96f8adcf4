#pragma once

#include <QList>
#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns the signals that ask a program to end into a Qt signal of the thread that made the object:
// the handler only writes the signal's number into a pipe (all it does is safe in a signal
// handler), and a socket notifier reads it in the event loop, where the program can end in order.
// One object at a time; destroying it puts back what the signals did before.
class TTerminationSignals : public QObject
{
    Q_OBJECT
public:
    // SIGTERM (kill, the end of the session), SIGHUP (the terminal went) and SIGINT (Ctrl+C).
    static QList<int> Watched();

    explicit TTerminationSignals(QObject *AParent = nullptr);
    ~TTerminationSignals() override;
    TTerminationSignals(const TTerminationSignals &) = delete;
    TTerminationSignals &operator=(const TTerminationSignals &) = delete;

signals:
    // One of the watched signals came (once for each time it came).
    void Received(int ASignal);

private:
    void ReadPending();

    int FReadFd = -1;
    int FWriteFd = -1;
    QSocketNotifier *FNotifier = nullptr;
    struct sigaction FPrevious[3] = {};
};
