/*
 * Checks that TkqVersionInfo reads the version data of a program file. With no argument it
 * describes the running program. A path to a missing file falls back to the running program. An
 * existing file without version data gives empty texts and zero numbers, and a link to the program
 * reads as the program. Expected numbers come from the KQ_VERSION_* macros, so the checks follow
 * the build's own version.
 */
#include "KqTest.h"
#include "kqProductVersion.h"
#include "foundation/core/kqVersionInfo.h"

class TestKqVersionInfo : public QObject
{
    Q_OBJECT

private slots:
    void runningProgramCarriesTheProductIdentity()
    {
        // A default-constructed instance reads the running program, so its file name must equal
        // the application file path.
        const TkqVersionInfo info;
        QCOMPARE(info.GetFileName(), QCoreApplication::applicationFilePath());
        QVERIFY(info.HasVersionInfo());
        QCOMPARE(info.GetProductName(), QStringLiteral("个人信息管家"));
        // The static overload given an empty path also resolves to the running program.
        QCOMPARE(TkqVersionInfo::GetProductName(QString()), QStringLiteral("个人信息管家"));
        QCOMPARE(info.GetOriginalFilename(), QStringLiteral("infokeeper"));
        // All four parts are compared as one list, so a failure prints both lists side by side.
        QCOMPARE(QList<int>({info.GetFileMajor(), info.GetFileMinor(), info.GetFileRelease(), info.GetFileBuild()}),
                 QList<int>({KQ_VERSION_MAJOR, KQ_VERSION_MINOR, KQ_VERSION_RELEASE, KQ_VERSION_BUILD}));
        QCOMPARE(info.GetProductBuild(), KQ_VERSION_BUILD);
        QCOMPARE(info.GetFileVersion(), QStringLiteral("%1.%2.%3.%4")
                                            .arg(KQ_VERSION_MAJOR)
                                            .arg(KQ_VERSION_MINOR)
                                            .arg(KQ_VERSION_RELEASE)
                                            .arg(KQ_VERSION_BUILD));
        // Only the ends of the version text are fixed: it starts with the major number and a dot
        // and ends with the build in parentheses.
        QVERIFY(info.GetVersionText().endsWith(QStringLiteral(" (Build %1)").arg(KQ_VERSION_BUILD)));
        QVERIFY(info.GetVersionText().startsWith(QStringLiteral("%1.").arg(KQ_VERSION_MAJOR)));
    }

    void missingFileFallsBackToTheRunningProgram()
    {
        // The temp name is never created on disk, so the constructor finds no file and falls back
        // to the running program.
        const TkqVersionInfo info(KqTest::NewTempFileName(QStringLiteral(".exe")));
        QCOMPARE(info.GetFileName(), QCoreApplication::applicationFilePath());
        QCOMPARE(info.GetProductName(), QStringLiteral("个人信息管家"));
    }

    void otherFilesHaveNoVersionInformation()
    {
        const QString other = KqTest::NewTempFileName(QStringLiteral(".bin"));
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a program");
        file.close();
        // The file exists but holds plain bytes, so its own name is kept rather than replaced by
        // the program's.
        const TkqVersionInfo info(other);
        QCOMPARE(info.GetFileName(), other);
        QVERIFY(!info.HasVersionInfo());
        QVERIFY(info.GetProductName().isEmpty());
        QVERIFY(info.GetCompanyName().isEmpty());
        QCOMPARE(info.GetFileMajor() + info.GetFileMinor() + info.GetFileRelease() + info.GetFileBuild(), 0);
        // Even with no version data the text keeps its shape, major and minor joined by a dot and
        // then the build in parentheses.
        QCOMPARE(info.GetVersionText(), QStringLiteral("0.0 (Build 0)"));
        QVERIFY(TkqVersionInfo::GetProductName(other).isEmpty());
    }

    void aLinkToTheRunningProgramIsTheProgram()
    {
        // The link gets no extension, and the static lookup follows it to the program it points
        // at.
        const QString link = KqTest::NewTempFileName(QStringLiteral(""));
        QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), link));
        QCOMPARE(TkqVersionInfo::GetProductName(link), QStringLiteral("个人信息管家"));
    }
};

KQ_TEST_MAIN(TestKqVersionInfo)
#include "tst_kqVersionInfo.moc"
