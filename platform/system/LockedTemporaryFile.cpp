#include "platform/system/LockedTemporaryFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int MaxAttempts = 100;

bool IsMarker(const QString &AMarker)
{
    static const QRegularExpression marker(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return marker.match(AMarker).hasMatch();
}

// A name beside AFileName that nothing has yet.
QString TemporarySibling(const QString &AFileName, const QString &AMarker)
{
    const QFileInfo info(AFileName);
    QString name;
    do
    {
        name = info.absoluteDir().filePath(
            QStringLiteral(".%1.%2-%3.tmp")
                .arg(info.fileName(), AMarker, QUuid::createUuid().toString(QUuid::Id128).left(12)));
    } while (QFileInfo::exists(name));
    return name;
}

QString CannotCreateText(const QString &AFileName, int AError)
{
    if (AError == ENOSPC || AError == EDQUOT)
        return QStringLiteral("磁盘空间已满，不能写入文件 %1。请腾出磁盘空间后再试。").arg(AFileName);
    return QStringLiteral("不能打开文件 %1，或不能在它所在的文件夹中建立临时文件。").arg(AFileName);
}
} // namespace

TLockedTemporaryFile::TLockedTemporaryFile(const QString &AFileName, const QString &AMarker)
{
    KQ_ASSERT(IsMarker(AMarker));
    for (int attempt = 0;; ++attempt)
    {
        FName = TemporarySibling(AFileName, AMarker);
        const QByteArray path = QFile::encodeName(FName);
        FFd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (FFd < 0)
        {
            const int error = errno;
            if (error == EEXIST && attempt < MaxAttempts)
                continue;
            qWarning().noquote()
                << QStringLiteral("Cannot create \"%1\": %2").arg(FName, QString::fromLocal8Bit(std::strerror(error)));
            throw ETemporaryFileError(CannotCreateText(AFileName, error));
        }
        const bool locked = ::flock(FFd, LOCK_EX | LOCK_NB) == 0;
        // A file system without locks: no clean-up can take the file there either.
        if (!locked && errno != EWOULDBLOCK)
            return;
        // Locked, and still under its name: a clean-up elsewhere may have taken the name in the
        // moment before the lock; then another name.
        struct stat opened;
        struct stat named;
        if (locked && ::fstat(FFd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            return;
        ::close(FFd);
        FFd = -1;
        if (attempt >= MaxAttempts)
            throw ETemporaryFileError(CannotCreateText(AFileName, 0));
    }
}

TLockedTemporaryFile::~TLockedTemporaryFile()
{
    if (FFd >= 0)
        ::close(FFd);
}

void TLockedTemporaryFile::TakePermissionsOf(const QString &AFileName, bool AOwner, mode_t AAlsoBits) const
{
    struct stat status;
    if (::stat(QFile::encodeName(AFileName).constData(), &status) != 0)
        return;
    if (AOwner && ::fchown(FFd, status.st_uid, status.st_gid) != 0 && ::fchown(FFd, uid_t(-1), status.st_gid) != 0)
        qWarning().noquote() << QStringLiteral("Cannot give \"%1\" the group of \"%2\": %3")
                                    .arg(FName, AFileName, QString::fromLocal8Bit(std::strerror(errno)));
    // After the owner: a change of owner clears the set-id bits.
    TakeMode((status.st_mode & 07777) | AAlsoBits);
}

void TLockedTemporaryFile::TakeMode(mode_t AMode) const
{
    if (::fchmod(FFd, AMode) != 0)
        qWarning().noquote() << QStringLiteral("Cannot set the permissions of \"%1\": %2")
                                    .arg(FName, QString::fromLocal8Bit(std::strerror(errno)));
}

int TLockedTemporaryFile::RemoveLeftovers(const QString &AFileName, const QString &AMarker)
{
    KQ_ASSERT(IsMarker(AMarker));
    // The names TemporarySibling gives with this marker, beside any file of the folder.
    const QRegularExpression ours(
        QStringLiteral("^\\..+\\.%1-[0-9a-f]{12}\\.tmp(-journal)?$").arg(QRegularExpression::escape(AMarker)));
    const QDir folder = QFileInfo(AFileName).absoluteDir();
    int removed = 0;
    // Only this user's own plain files, never through a link.
    const auto isOurs = [&](const QString &AName, struct stat &AStatus) {
        const QByteArray path = QFile::encodeName(folder.filePath(AName));
        return ours.match(AName).hasMatch() && ::lstat(path.constData(), &AStatus) == 0 && S_ISREG(AStatus.st_mode) &&
               AStatus.st_uid == ::geteuid();
    };
    const auto removeFile = [&](const QString &AName) {
        struct stat status;
        if (isOurs(AName, status) && ::unlink(QFile::encodeName(folder.filePath(AName)).constData()) == 0)
            ++removed;
    };
    const QStringList entries =
        folder.entryList({QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
    {
        struct stat status;
        if (entry.endsWith(QLatin1String("-journal")) || !isOurs(entry, status))
            continue;
        // Every process holds its temporary file's lock while it writes it; a file whose lock is
        // free was left by one that stopped. The lock is held while it goes, so that no writer
        // takes the name meanwhile.
        const QByteArray path = QFile::encodeName(folder.filePath(entry));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat opened;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && opened.st_ino == status.st_ino &&
            opened.st_dev == status.st_dev)
        {
            removeFile(entry + QStringLiteral("-journal"));
            removeFile(entry);
        }
        ::close(fd);
    }
    // A journal whose file is gone belongs to nobody.
    for (const QString &entry : entries)
        if (entry.endsWith(QLatin1String("-journal")) &&
            !QFileInfo::exists(folder.filePath(entry.chopped(int(qstrlen("-journal"))))))
            removeFile(entry);
    return removed;
}
