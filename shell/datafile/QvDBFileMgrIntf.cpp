/*
 * Helpers shared by the data-file workflow. File names are compared after resolving them to one
 * canonical form, and a data file is copied through a QSaveFile so the target changes only once
 * the copy is complete. Read-only state is tested for the file itself and for its folder, and
 * messages and error texts are built in one style. TRecentFilesList keeps the recent-file names
 * deduplicated by that same comparison, emits Changed when its contents change, and turns its
 * entries into menu actions whose Click carries the file name.
 */
#include "shell/datafile/QvDBFileMgrIntf.h"

#include "platform/system/SysUtils.h"
#include "foundation/ui/kqUIUtils.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

QString CanonicalDataFileName(const QString &AFileName)
{
    if (AFileName.isEmpty())
        return QString();
    const QFileInfo info(AFileName);
    // Empty when the file does not exist, which sends a name still to be created down to the
    // folder-based forms below.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // Neither the file nor its folder exists: only "." and ".." are removed, and links stay
    // unresolved.
    if (folder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    // Example: "docs/./new.qvf" with an existing docs folder gives the resolved docs path plus
    // "/new.qvf".
    return QDir(folder).filePath(info.fileName());
}

bool IsSameDataFile(const QString &AFileName1, const QString &AFileName2)
{
    // An empty name matches nothing, not even another empty name.
    if (AFileName1.isEmpty() || AFileName2.isEmpty())
        return false;
    return CanonicalDataFileName(AFileName1) == CanonicalDataFileName(AFileName2);
}

bool CopyDataFile(const QString &ASource, const QString &ATarget, QString &AError)
{
    if (IsSameDataFile(ASource, ATarget))
    {
        AError = QStringLiteral("源文件和目标文件是同一个文件。");
        return false;
    }
    // A read-only file is not replaced, whoever runs the program (root could write it anyway).
    if (QFileInfo::exists(ATarget) && IsFileReadOnly(ATarget))
    {
        AError = QStringLiteral("文件 %1 是只读文件，不能被覆盖。").arg(QDir::toNativeSeparators(ATarget));
        return false;
    }
    QString reason;
    // Checked only for an existing target; a new target has nobody holding it open.
    if (QFileInfo::exists(ATarget) && !TFileUtils::CanOpenExclusively(ATarget, reason))
    {
        AError = reason;
        return false;
    }
    QFile source(ASource);
    if (!source.open(QIODevice::ReadOnly))
    {
        AError = source.errorString();
        return false;
    }
    QSaveFile target(ATarget);
    // Replacing a read-only target is a deliberate choice of the user (the dialogs asked).
    target.setDirectWriteFallback(false);
    if (!target.open(QIODevice::WriteOnly))
    {
        AError = target.errorString();
        return false;
    }
    QByteArray buffer;
    while (!source.atEnd())
    {
        // Reads in pieces of 1 MiB; an empty piece without an error means the end was reached.
        buffer = source.read(1 << 20);
        if (buffer.isEmpty() && source.error() != QFileDevice::NoError)
        {
            AError = source.errorString();
            // Discards the temporary copy, so an existing target stays as it was.
            target.cancelWriting();
            return false;
        }
        if (target.write(buffer) != buffer.size())
        {
            AError = target.errorString();
            target.cancelWriting();
            return false;
        }
    }
    if (!target.commit())
    {
        AError = target.errorString();
        return false;
    }
    // A copy is made to be worked on: it is writable even when the source was not.
    TFileUtils::SetFileReadOnly(ATarget, false);
    return true;
}

bool IsFileReadOnly(const QString &AFileName)
{
    const QFileInfo info(AFileName);
    const QFileDevice::Permissions writable =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Read-only when no write bit is set for anyone, or when the bits allow writing but this
    // process may not write.
    return !(info.permissions() & writable) || !info.isWritable();
}

bool IsFolderReadOnly(const QString &AFileName)
{
    // Checked with the rights the program works with (effective user and capabilities), as the
    // writes will be.
    const QByteArray folder = QFile::encodeName(QFileInfo(AFileName).absolutePath());
    // Nonzero also when the folder does not exist, so a removed folder counts as read-only.
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) != 0;
}

void ShowDataFileMessage(const QString &AText)
{
    TMsgBoxUtils::ShowInfo(AText, nullptr, mboTaskModal | mboTopMost);
}

void ShowDataFileError(const QString &AText)
{
    TMsgBoxUtils::ShowError(AText, nullptr, mboTaskModal | mboTopMost);
}

QString ErrorText(const std::exception &AError)
{
    const auto *exception = dynamic_cast<const Exception *>(&AError);
    // The program's own Exception carries its text in Message(); any other exception gives what().
    const QString text = exception ? exception->Message() : QString::fromUtf8(AError.what());
    return text.isEmpty() ? QStringLiteral("未知错误。") : text;
}

QString CopyFailureMessage(const QString &ASource, const QString &ATarget, const QString &AError)
{
    return QStringLiteral("不能复制文件 %1 到 %2。\n可能原因是：\n%3").arg(ASource, ATarget, AError);
}

TRecentFilesList::TRecentFilesList(QObject *AParent) : QObject(AParent)
{
}

int TRecentFilesList::IndexOf(const QString &AFileName) const
{
    // Stops at the first entry that matches exactly or resolves to the same file.
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems.at(i) == AFileName || IsSameDataFile(FItems.at(i), AFileName))
            return i;
    return -1;
}

void TRecentFilesList::SetItems(const QStringList &AItems)
{
    QStringList items;
    for (const QString &item : AItems)
    {
        // Once five entries are kept, every later one is skipped without being compared.
        if (item.isEmpty() || items.size() >= MaxItems)
            continue;
        bool repeated = false;
        for (const QString &kept : items)
            repeated = repeated || kept == item || IsSameDataFile(kept, item);
        if (!repeated)
            items.append(item);
    }
    // Changed is emitted only when the resulting list differs from the current one.
    if (items == FItems)
        return;
    FItems = items;
    emit Changed();
}

void TRecentFilesList::Add(const QString &AFileName)
{
    if (AFileName.isEmpty())
        return;
    const int index = IndexOf(AFileName);
    // Removing the old entry first keeps a file listed once even when it is named differently; the
    // new name replaces the old.
    if (index >= 0)
        FItems.removeAt(index);
    FItems.prepend(AFileName);
    // Only a new file can push the list past MaxItems; the oldest entry falls off.
    while (FItems.size() > MaxItems)
        FItems.removeLast();
    // Emitted even when the file was already at the top.
    emit Changed();
}

void TRecentFilesList::Remove(const QString &AFileName)
{
    const int index = IndexOf(AFileName);
    if (index < 0)
        return;
    FItems.removeAt(index);
    emit Changed();
}

void TRecentFilesList::FillMenu(QMenu *AMenu)
{
    for (int i = 0; i < FItems.size(); ++i)
    {
        const QString fileName = FItems.at(i);
        // A single "&" in a path would otherwise become a shortcut marker.
        QString shown = QDir::toNativeSeparators(fileName);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Numbered from 1, so "&1" makes the first entry reachable with the key 1.
        QAction *action = AMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        // Object names "File1" to "File5" match the keys the list is stored under.
        action->setObjectName(KeyPrefix() + QString::number(i + 1));
        // The lambda holds its own copy of the name, so a click reports the file the entry showed
        // even after the list has changed.
        connect(action, &QAction::triggered, this, [this, fileName] { emit Click(fileName); });
    }
}
