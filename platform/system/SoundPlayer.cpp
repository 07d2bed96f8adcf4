#include "platform/system/SoundPlayer.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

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
} // namespace

QString TSoundPlayer::FindPlayer()
{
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
    if (!process.waitForFinished(60000))
    {
        process.kill();
        process.waitForFinished(1000);
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void TSoundPlayer::SetRecording(bool AValue)
{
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
