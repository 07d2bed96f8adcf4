/*
 * One function-local TSoundState holds the recording switch, the requests recorded and the folders
 * searched for a player. Play starts a player detached or waits for it. PlayInTurn hands files to
 * a single TSoundQueue owned by the application, which runs one QProcess at a time and starts the
 * next from the event loop. Both check the file and the player before looking at the recording
 * switch, so a missing file or player gives a beep even while recording, where the beep is listed.
 */
#include "platform/system/SoundPlayer.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <utility>

namespace
{
struct TSoundState
{
    bool Recording = false;
    QStringList Played;
    QStringList SearchPath;
};

TSoundState &State()
{
    static TSoundState state;
    return state;
}

// A queued player still running after this long is killed, so one stuck player cannot hold up the
// queue.
constexpr int LongestSoundMs = 60000;

// The files of PlayInTurn: one player at a time, the next started when it has ended. It lives as
// a child of the application, so that a sound still playing is stopped when the program ends.
class TSoundQueue : public QObject
{
public:
    explicit TSoundQueue(QObject *AParent) : QObject(AParent)
    {
        // One timer is restarted for each player; being single-shot, it fires at most once per
        // start.
        FTimeout.setSingleShot(true);
        FTimeout.setInterval(LongestSoundMs);
        connect(&FTimeout, &QTimer::timeout, this, [this] {
            // After the kill the process sends finished, which goes through Ended and starts the
            // next file.
            if (FProcess)
                FProcess->kill();
        });
    }
    ~TSoundQueue() override
    {
        // Files still waiting are dropped, and StopPlayer kills the one sounding.
        FWaiting.clear();
        StopPlayer();
    }

    static TSoundQueue *Instance(bool ACreate)
    {
        // QPointer turns null when the application deletes its child queue, so a later call makes
        // a new queue rather than using a deleted one.
        static QPointer<TSoundQueue> instance;
        // Without an application object there is no parent, so nothing is made and PlayInTurn does
        // nothing. PlayingInTurn passes false, so asking never creates a queue.
        if (!instance && ACreate && QCoreApplication::instance())
            instance = new TSoundQueue(QCoreApplication::instance());
        return instance;
    }

    void Append(const QStringList &AFileNames)
    {
        FWaiting.append(AFileNames);
        // With a player running, the new files wait until Ended starts them.
        if (!FProcess)
            PlayNext();
    }
    bool Busy() const
    {
        // Between two files FProcess is null, but the next file is still in FWaiting, so the queue
        // stays busy.
        return FProcess || !FWaiting.isEmpty();
    }

private:
    void PlayNext()
    {
        // Files that only beep or are only recorded are taken in the same pass; the loop stops at
        // the first player it starts.
        while (!FProcess && !FWaiting.isEmpty())
        {
            const QFileInfo info(FWaiting.takeFirst());
            const QString player = TSoundPlayer::FindPlayer();
            if (!info.isFile() || !info.isReadable() || player.isEmpty())
            {
                TSoundPlayer::Beep();
                continue;
            }
            if (State().Recording)
            {
                State().Played << info.absoluteFilePath();
                continue;
            }
            auto *process = new QProcess(this);
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            connect(process, &QProcess::finished, this, [this, process] { Ended(process); });
            connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError AError) {
                // A player that never started sends no finished signal; the beep sounds instead.
                if (AError != QProcess::FailedToStart)
                    return;
                TSoundPlayer::Beep();
                Ended(process);
            });
            FProcess = process;
            FTimeout.start();
            // The file name is one argument of its own: no shell ever reads it.
            process->start(player, {info.absoluteFilePath()});
        }
    }
    void Ended(QProcess *AProcess)
    {
        // A signal from a process that is no longer current is ignored, so a second signal from
        // the same process does nothing.
        if (AProcess != FProcess)
            return;
        FTimeout.stop();
        FProcess = nullptr;
        // deleteLater, because the process is still emitting the signal that led here.
        AProcess->deleteLater();
        // The next file starts from the event loop, not inside the signal of the one that ended.
        QMetaObject::invokeMethod(
            this, [this] { PlayNext(); }, Qt::QueuedConnection);
    }
    void StopPlayer()
    {
        FTimeout.stop();
        if (QProcess *process = std::exchange(FProcess, nullptr))
        {
            // Disconnected first, so the kill below does not run Ended and queue another file.
            process->disconnect(this);
            if (process->state() != QProcess::NotRunning)
            {
                process->kill();
                // Waits up to a second so the killed player has ended before its QProcess is
                // deleted.
                process->waitForFinished(1000);
            }
            delete process;
        }
    }

    QStringList FWaiting;
    QProcess *FProcess = nullptr;
    QTimer FTimeout;
};
} // namespace

QString TSoundPlayer::FindPlayer()
{
    // Tried in this order; the first one found is used.
    for (const QString &name : {QStringLiteral("pw-play"), QStringLiteral("paplay"), QStringLiteral("aplay")})
    {
        const QString path = QStandardPaths::findExecutable(name, State().SearchPath);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

void TSoundPlayer::SetSearchPath(const QStringList &AFolders)
{
    State().SearchPath = AFolders;
}

void TSoundPlayer::Beep()
{
    if (State().Recording)
    {
        State().Played << QStringLiteral("beep");
        return;
    }
    QApplication::beep();
}

bool TSoundPlayer::Play(const QString &AFileName, bool ASynchronous)
{
    const QFileInfo info(AFileName);
    const QString player = FindPlayer();
    // Checked before the recording switch, so tests also see "beep" for a missing file or player.
    if (!info.isFile() || !info.isReadable() || player.isEmpty())
    {
        Beep();
        return false;
    }
    if (State().Recording)
    {
        State().Played << info.absoluteFilePath();
        return true;
    }
    // The file name is one argument of its own: no shell ever reads it.
    const QStringList arguments{info.absoluteFilePath()};
    if (!ASynchronous)
        return QProcess::startDetached(player, arguments);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(player, arguments);
    if (!process.waitForStarted(5000))
    {
        Beep();
        return false;
    }
    // After a minute the player is killed; it then has a crash exit, so the call answers false.
    if (!process.waitForFinished(60000))
    {
        process.kill();
        process.waitForFinished(1000);
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void TSoundPlayer::PlayInTurn(const QStringList &AFileNames)
{
    // An empty list creates no queue.
    if (AFileNames.isEmpty())
        return;
    if (TSoundQueue *queue = TSoundQueue::Instance(true))
        queue->Append(AFileNames);
}

bool TSoundPlayer::PlayingInTurn()
{
    const TSoundQueue *queue = TSoundQueue::Instance(false);
    return queue && queue->Busy();
}

void TSoundPlayer::SetRecording(bool AValue)
{
    // Turning recording off keeps what Played lists; only ClearPlayed empties it.
    State().Recording = AValue;
}

bool TSoundPlayer::Recording()
{
    return State().Recording;
}

QStringList TSoundPlayer::Played()
{
    return State().Played;
}

void TSoundPlayer::ClearPlayed()
{
    State().Played.clear();
}
