#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

// Helpers for tests that put files into states a user meets: unreadable files, folders that may
// not be written, a full disk.
namespace KqFileProbes
{
// While alive, permission bits bind this thread even when the tests run as root: root's override
// of file permissions is taken out of the effective capabilities (and put back afterwards).
class TPermissionsBind
{
public:
    TPermissionsBind()
    {
        if (::geteuid() != 0)
            return;
        FHeader.version = _LINUX_CAPABILITY_VERSION_3;
        FHeader.pid = 0;
        if (::syscall(SYS_capget, &FHeader, FSaved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {FSaved[0], FSaved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        FDropped = ::syscall(SYS_capset, &FHeader, reduced) == 0;
    }
    ~TPermissionsBind()
    {
        if (FDropped)
            ::syscall(SYS_capset, &FHeader, FSaved);
    }
    TPermissionsBind(const TPermissionsBind &) = delete;
    TPermissionsBind &operator=(const TPermissionsBind &) = delete;
    // False only for root that could not give up its override: permission tests must skip.
    bool Binds() const
    {
        return ::geteuid() != 0 || FDropped;
    }

private:
    __user_cap_header_struct FHeader{};
    __user_cap_data_struct FSaved[2]{};
    bool FDropped = false;
};

// A small tmpfs mounted on a new folder while alive; Mounted() is false where the machine does
// not allow it (not root, no capability, a container without mount rights).
class TSmallDisk
{
public:
    TSmallDisk(const QString &AFolder, qint64 ASizeBytes) : FFolder(AFolder)
    {
        QDir().mkpath(FFolder);
        const QByteArray options = "size=" + QByteArray::number(ASizeBytes) + ",mode=0777";
        FMounted = ::mount("tmpfs", QFile::encodeName(FFolder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.constData()) == 0;
        if (!FMounted)
            FError = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~TSmallDisk()
    {
        if (FMounted)
            ::umount2(QFile::encodeName(FFolder).constData(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk &) = delete;
    TSmallDisk &operator=(const TSmallDisk &) = delete;
    bool Mounted() const
    {
        return FMounted;
    }
    QString Error() const
    {
        return FError;
    }
    QString Folder() const
    {
        return FFolder;
    }
    // Writes a file that takes the disk's free space up to the last byte.
    bool Fill(const QString &AName = QStringLiteral("filler")) const
    {
        QFile filler(QDir(FFolder).filePath(AName));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush())
        {
        }
        QByteArray byte(1, 'f');
        while (filler.write(byte) == 1 && filler.flush())
        {
        }
        return true;
    }

private:
    QString FFolder;
    bool FMounted = false;
    QString FError;
};
} // namespace KqFileProbes
