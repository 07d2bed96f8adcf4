/*
 * Supplies version details for a program file, filled only when that file resolves to the running
 * program and taken from values compiled into it. Any other file gets no details read. The
 * constructor picks the file and reads at once. The static GetProductName builds a temporary
 * instance to answer for one file.
 */
#include "foundation/core/kqVersionInfo.h"

#include "kqProductVersion.h"
#include "foundation/core/kqUtils.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace
{
// Before a QCoreApplication exists, the /proc link is read instead; where that link does not
// exist, the result is empty.
QString RunningProgramFile()
{
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

bool IsRunningProgram(const QString &AFileName)
{
    // Canonical paths make links and relative names match; an empty own path is refused so that
    // two unresolvable paths never compare equal.
    const QString own = QFileInfo(RunningProgramFile()).canonicalFilePath();
    return !own.isEmpty() && QFileInfo(AFileName).canonicalFilePath() == own;
}
} // namespace

// An empty or nonexistent name falls back to the running program, so a default instance describes
// this program.
TkqVersionInfo::TkqVersionInfo(const QString &AFileName)
    : FFileName(!AFileName.isEmpty() && QFileInfo::exists(AFileName) ? AFileName : RunningProgramFile())
{
    ReadVersionInfo();
}

void TkqVersionInfo::ReadVersionInfo()
{
    // Any other file returns here, leaving FHasVersionInfo untouched and no details read.
    if (!IsRunningProgram(FFileName))
        return;
    FHasVersionInfo = true;
    FFileMajor = FProductMajor = KQ_VERSION_MAJOR;
    FFileMinor = FProductMinor = KQ_VERSION_MINOR;
    FFileRelease = FProductRelease = KQ_VERSION_RELEASE;
    FFileBuild = FProductBuild = KQ_VERSION_BUILD;
    const QString version = QStringLiteral("%1.%2.%3.%4")
                                .arg(KQ_VERSION_MAJOR)
                                .arg(KQ_VERSION_MINOR)
                                .arg(KQ_VERSION_RELEASE)
                                .arg(KQ_VERSION_BUILD);
    FCompanyName = QStringLiteral(KQ_COMPANY_NAME);
    FFileDescription = QStringLiteral(KQ_FILE_DESCRIPTION);
    FFileVersion = version;
    FInternalName = QStringLiteral(KQ_PROGRAM_FILE);
    FOriginalFilename = QStringLiteral(KQ_PROGRAM_FILE);
    FProductName = QStringLiteral(KQ_PRODUCT_NAME);
    FProductVersion = version;
}

QString TkqVersionInfo::GetVersionText() const
{
    return TkqUtils::FormatVersion(FFileMajor, FFileMinor, FFileRelease, FFileBuild);
}

QString TkqVersionInfo::GetProductName(const QString &AFileName)
{
    return TkqVersionInfo(AFileName).GetProductName();
}
