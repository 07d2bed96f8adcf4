/*
 * Implements the shared harness. One temporary folder per process holds a fake home, the XDG
 * folders, a runtime folder and a work folder for test files. PrepareEnvironment points the
 * process environment at it, picks the offscreen platform when none is set, lowers the
 * key-derivation cost and turns off background reading. The path helpers then build names under
 * that folder, and TProgramKeyCost switches to the program's own cost for its lifetime.
 */
#include "KqTest.h"

#include "KqKeyCost.h"
#include "platform/db/KeyDerivation.h"
#include "platform/db/SQLiteBackgroundReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QProcess>
#include <QUuid>

namespace
{
// Made on the first call as a function-local static; QTemporaryDir removes the folder and its
// contents when the process exits.
QTemporaryDir *TheTempDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kqtest-XXXXXX"));
    return &dir;
}
} // namespace

namespace KqTest
{
void PrepareEnvironment()
{
    const QString root = TheTempDir()->path();
    // names and subs are paired by index, so the loop's count of 5 must match both arrays.
    const char *names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"};
    const char *subs[] = {"home", "home/.config", "home/.local/share", "home/.cache", "home/.local/state"};
    for (int i = 0; i < 5; ++i)
    {
        const QString path = root + QLatin1Char('/') + QLatin1String(subs[i]);
        QDir().mkpath(path);
        qputenv(names[i], path.toLocal8Bit());
    }
    QDir().mkpath(root + QStringLiteral("/work"));
    const QString runtime = root + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // The runtime folder is restricted to its owner, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    // A platform already chosen in the environment is kept; otherwise tests run offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TKeyDerivation::SetTestIterations(TestKeyIterations);
    // Lists are read at once, so that a test sees their rows right after loading them; the tests of
    // reading in the background switch it on.
    TSQLiteBackgroundReader::SetEnabled(false);
}

TProgramKeyCost::TProgramKeyCost()
{
    // Setting 0 gives files the program's own key cost while this object lives; the destructor
    // puts TestKeyIterations back.
    TKeyDerivation::SetTestIterations(0);
}

TProgramKeyCost::~TProgramKeyCost()
{
    TKeyDerivation::SetTestIterations(TestKeyIterations);
    // Lists are read at once, so that a test sees their rows right after loading them; the tests of
    // reading in the background switch it on.
    TSQLiteBackgroundReader::SetEnabled(false);
}

QFont ProgramFont()
{
    return QFont(QStringLiteral("WenQuanYi Micro Hei"), 9);
}

QString TempPath()
{
    return TheTempDir()->path() + QStringLiteral("/work");
}

void WriteTextFile(const QString &AFileName, const QString &AText)
{
    QDir().mkpath(QFileInfo(AFileName).absolutePath());
    QFile file(AFileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AText.toUtf8());
}

QString NewAppFolderWithAllCalendars()
{
    // Built from a fresh UUID name with a "-bin" suffix; the trailing slash lets callers append
    // relative paths directly.
    const QString folder = NewTempFileName(QStringLiteral("-bin")) + QLatin1Char('/');
    WriteTextFile(folder + QStringLiteral("Language/Language.ini"), QStringLiteral("[General]\nLanguage=Chs\n"));
    WriteTextFile(folder + QStringLiteral("Language/Chs/Local.ini"),
                  QStringLiteral("[General]\nAllowUseAllCalendars=1\n"));
    return folder;
}

QString ShotPath(const QString &AName)
{
    QString folder = qEnvironmentVariable("KQ_SCREENSHOTS");
    if (folder.isEmpty())
        folder = TempPath() + QStringLiteral("/shots");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + AName;
}

QString PdfText(const QString &AFileName, const QStringList &AOptions)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), QStringList(AOptions)
                                                   << QStringLiteral("-layout") << QStringLiteral("-enc")
                                                   << QStringLiteral("UTF-8") << AFileName << QStringLiteral("-"));
    // Waits up to 30 seconds. A timeout, a crash, a nonzero exit or a missing pdftotext all give a
    // null string.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return Nfkc(QString::fromUtf8(process.readAllStandardOutput()));
}

QString Nfkc(const QString &AText)
{
    return AText.normalized(QString::NormalizationForm_KC);
}

QString NewTempFileName(const QString &ASuffix)
{
    // A UUID without braces keeps each name unique within the run. Only the name is built; no file
    // is created.
    return TempPath() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) + ASuffix;
}

QString ProgramFolder()
{
    // Both folders come from macros that the build defines.
    return QStringLiteral(KQ_TEST_PROGRAM_FOLDER);
}

QString FixturePath(const QString &AName)
{
    return QStringLiteral(KQ_TEST_FIXTURES) + QLatin1Char('/') + AName;
}
} // namespace KqTest
