#include "platform/system/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace
{
const QByteArray ActivateRequest = "activate\n";
// "open " and the file's name in Base64 of UTF-8 (any name fits on one line).
const QByteArray OpenRequest = "open ";
// The longest request line read; longer input is dropped with its connection.
constexpr qint64 MaxRequestLine = 16384;

// Key texts such as "{GUID}" become a safe file name.
QString FileStem(const QString &AKey)
{
    QString stem;
    for (const QChar c : AKey)
        if (c.isLetterOrNumber() || c == QLatin1Char('-'))
            stem += c;
    if (stem.isEmpty() || stem.size() > 64)
        stem = QString::fromLatin1(QCryptographicHash::hash(AKey.toUtf8(), QCryptographicHash::Sha1).toHex());
    return stem;
}

// The user's private runtime folder (XDG_RUNTIME_DIR, mode 0700); Qt makes one in the temporary
// folder when the session has none.
QString PrivateFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(::getuid());
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}
} // namespace

TSingleInstance::TSingleInstance(const QString &AKey, QObject *AParent)
    : QObject(AParent), FKey(AKey), FFolder(PrivateFolder())
{
}

TSingleInstance::~TSingleInstance()
{
    Release();
}

QString TSingleInstance::LockFileName() const
{
    return FFolder + QLatin1Char('/') + FileStem(FKey) + QStringLiteral(".lock");
}

QString TSingleInstance::ServerName() const
{
    return FFolder + QLatin1Char('/') + FileStem(FKey) + QStringLiteral(".sock");
}

bool TSingleInstance::OtherInstanceRuns() const
{
    if (FResult == TResult::Primary)
        return false;
    QLockFile probe(LockFileName());
    probe.setStaleLockTime(0);
    if (probe.tryLock(0))
    {
        probe.unlock();
        return false;
    }
    return probe.error() == QLockFile::LockFailedError;
}

TSingleInstance::TResult TSingleInstance::Acquire(const QString &AFileToOpen)
{
    if (FAcquired)
        return FResult;
    FAcquired = true;
    FLock = std::make_unique<QLockFile>(LockFileName());
    // A running instance may run for weeks: the lock is stale only when its process is gone.
    FLock->setStaleLockTime(0);
    if (!FLock->tryLock(0))
    {
        const QLockFile::LockError error = FLock->error();
        FLock.reset();
        // A folder (or any other thing but a file) where the lock file belongs is no lock another
        // instance holds: Qt reports it as taken, and no instance would ever answer.
        const QFileInfo lockPath(LockFileName());
        if (error != QLockFile::LockFailedError || (lockPath.exists() && !lockPath.isFile()))
        {
            FError = QStringLiteral("不能建立锁文件 %1。").arg(LockFileName());
            return FResult = TResult::Error;
        }
        WakeRunningInstance(AFileToOpen);
        return FResult = TResult::Secondary;
    }
    // Holding the lock, any socket file left by a crashed instance is ours to remove.
    QLocalServer::removeServer(ServerName());
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(ServerName()))
    {
        qWarning().noquote() << QStringLiteral("Cannot listen on \"%1\": %2").arg(ServerName(), FServer->errorString());
        FError = QStringLiteral("不能建立本地套接字 %1。").arg(ServerName());
        delete FServer;
        FServer = nullptr;
        FLock->unlock();
        FLock.reset();
        return FResult = TResult::Error;
    }
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::NewConnection);
    return FResult = TResult::Primary;
}

bool TSingleInstance::WakeRunningInstance(const QString &AFileToOpen)
{
    // The running instance may have taken the lock a moment ago and not listen yet: try for a
    // little while, never long enough to keep this process from ending within a second.
    const QDeadlineTimer deadline(700);
    do
    {
        QLocalSocket socket;
        socket.connectToServer(ServerName());
        if (socket.waitForConnected(200))
        {
            if (!AFileToOpen.isEmpty())
                socket.write(OpenRequest + AFileToOpen.toUtf8().toBase64() + '\n');
            socket.write(ActivateRequest);
            const bool written = socket.waitForBytesWritten(300);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(100);
            return written;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

void TSingleInstance::NewConnection()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection())
    {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto handle = [this, socket]() {
            // Only the two requests are understood; anything else is dropped unread.
            while (socket->canReadLine())
            {
                const QByteArray line = socket->readLine(MaxRequestLine);
                if (line == ActivateRequest)
                    emit ActivationRequested();
                else if (line.startsWith(OpenRequest) && line.endsWith('\n'))
                {
                    const QByteArray encoded = line.mid(OpenRequest.size()).chopped(1);
                    const auto decoded =
                        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
                    const QString fileName = decoded ? QString::fromUtf8(*decoded) : QString();
                    if (!fileName.isEmpty() && QDir::isAbsolutePath(fileName))
                        emit FileOpenRequested(fileName);
                }
            }
            if (socket->bytesAvailable() > MaxRequestLine)
                socket->abort();
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        if (socket->bytesAvailable() > 0)
            handle();
    }
}

void TSingleInstance::Release()
{
    if (FServer)
    {
        FServer->close();
        delete FServer;
        FServer = nullptr;
    }
    if (FLock)
    {
        FLock->unlock();
        FLock.reset();
    }
    // Released, the guard may try again.
    FAcquired = false;
    FResult = TResult::Error;
}
