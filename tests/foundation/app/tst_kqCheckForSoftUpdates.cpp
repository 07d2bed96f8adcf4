/*
 * Tests the check for a newer program version. TLatestSoftVerInfo parses a text of name=value
 * header lines, then a blank line, then release notes. TCheckForSoftUpdates::CheckForUpdates
 * fetches that text through a replaceable fetcher. It then either shows a message box through the
 * scripted dialog service or opens or refills the one THasNewSoftVersionPromptForm. init swaps
 * opening addresses for recording them, and cleanup deletes any prompt and clears the fetcher and
 * opener hooks.
 */
#include "KqTest.h"

#include "platform/system/DialogService.h"
#include "platform/system/ShellOpen.h"
#include "foundation/app/kqCheckForSoftUpdates.h"
#include "foundation/app/kqHasNewSoftVersionPromptFrm.h"
#include "foundation/core/kqUtils.h"
#include "foundation/core/kqVersionInfo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpServer>

namespace
{
// The single message the tests expect both for a failed download and for a reply that does not
// parse as a valid record.
const QString CannotGet =
    QStringLiteral("从网上获取软件最新版本信息失败。可能是您还未连接到Internet或相关网络服务器暂时不能访问。");
const QString UpToDate = QStringLiteral("您当前使用的软件已经是最新版本。");

QString VersionFile(int AMajor, int AMinor, int ARelease, int ABuild, const QString &AExtra = QString())
{
    return QStringLiteral("MajorVer=%1\r\nMinorVer=%2\r\nReleaseVer=%3\r\nBuildVer=%4\r\nReleaseDate=20250301\r\n"
                          "FileURL=https://example.org/setup.exe\r\nNewsURL=https://example.org/news.html\r\n%5"
                          "\r\n修正了提醒窗口的问题。\r\n\r\n新增农历生日。\r\n")
        .arg(AMajor)
        .arg(AMinor)
        .arg(ARelease)
        .arg(ABuild)
        .arg(AExtra);
}
} // namespace

class TestKqCheckForSoftUpdates : public QObject
{
    Q_OBJECT

    TScriptedDialogService *FDialogs = nullptr;
    // Holds every address the shell opener was asked to open, in order.
    QList<QUrl> FOpened;

private slots:
    void init()
    {
        // A new service for each test, so the recorded message boxes start empty.
        FDialogs = new TScriptedDialogService;
        FDialogs->Install();
        FOpened.clear();
        TShellOpen::SetOpener([this](const QUrl &AUrl) {
            FOpened.append(AUrl);
            return true;
        });
    }
    void cleanup()
    {
        // Deletes any prompt window that a test left open before the fetcher and opener hooks are
        // cleared.
        delete THasNewSoftVersionPromptForm::Instance();
        TCheckForSoftUpdates::SetUrlTextFetcher(nullptr);
        TShellOpen::SetOpener(nullptr);
        delete FDialogs;
        FDialogs = nullptr;
    }

    void ParsesHeaderAndNotes()
    {
        TLatestSoftVerInfo info(VersionFile(2, 1, 0, 5, "majorver=9\r\n"));
        QCOMPARE(info.GetMajorVer(), 2); // the first occurrence counts, names ignore letter case
        QCOMPARE(info.GetMinorVer(), 1);
        QCOMPARE(info.GetBuildVer(), 5);
        QCOMPARE(info.GetReleaseDate(), EncodeDate(2025, 3, 1));
        QCOMPARE(info.GetFileURL(), QStringLiteral("https://example.org/setup.exe"));
        QCOMPARE(info.GetReleaseNotes(), QStringLiteral("修正了提醒窗口的问题。\n\n新增农历生日。"));
        // A missing name returns the given default, here 42.
        QCOMPARE(info.GetIntValue("Missing", 42), 42);
        QVERIFY(info.IsValid());

        // Without a blank line all three lines count as header lines, so there are no release
        // notes.
        TLatestSoftVerInfo noBlankLine("MajorVer=1\nReleaseDate=20240101\nSome text");
        QCOMPARE(noBlankLine.GetReleaseNotes(), QString());
        QCOMPARE(noBlankLine.HeaderLines().size(), 3);
    }

    // MajorVer must be a positive number, and ReleaseDate must be eight digits forming a real
    // date. 20240229 passes because 2024 is a leap year, while 20230229 fails.
    void Validity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ok") << "MajorVer=1\nReleaseDate=20240229\n" << true;
        QTest::newRow("date with separators") << "MajorVer=1\nReleaseDate=2024-02-29\n" << false;
        QTest::newRow("impossible date") << "MajorVer=1\nReleaseDate=20230229\n" << false;
        QTest::newRow("major 0") << "MajorVer=0\nReleaseDate=20240101\n" << false;
        QTest::newRow("major not a number") << "MajorVer=x\nReleaseDate=20240101\n" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("html page") << "<html><body>404</body></html>" << false;
    }
    void Validity()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(TLatestSoftVerInfo(text).IsValid(), valid);
    }

    void Comparison_data()
    {
        QTest::addColumn<QList<int>>("published");
        QTest::addColumn<QList<int>>("own");
        QTest::addColumn<bool>("newer");
        QTest::newRow("equal") << QList<int>{2, 1, 0, 5} << QList<int>{2, 1, 0, 5} << false;
        QTest::newRow("build") << QList<int>{2, 1, 0, 6} << QList<int>{2, 1, 0, 5} << true;
        QTest::newRow("major decides") << QList<int>{3, 0, 0, 0} << QList<int>{2, 9, 9, 9} << true;
        QTest::newRow("older minor") << QList<int>{2, 0, 9, 9} << QList<int>{2, 1, 0, 0} << false;
    }
    void Comparison()
    {
        QFETCH(QList<int>, published);
        QFETCH(QList<int>, own);
        QFETCH(bool, newer);
        TLatestSoftVerInfo info(VersionFile(published[0], published[1], published[2], published[3]));
        QCOMPARE(info.IsNewerThan(own[0], own[1], own[2], own[3]), newer);
    }

    // The fetcher returns the program's own version, so nothing is newer. The check only shows a
    // top-most box with the program's caption and opens no prompt.
    void UpToDateSaysSo()
    {
        const TkqVersionInfo own;
        TCheckForSoftUpdates::SetUrlTextFetcher([&](const QString &) {
            return VersionFile(own.GetFileMajor(), own.GetFileMinor(), own.GetFileRelease(), own.GetFileBuild());
        });
        TCheckForSoftUpdates::CheckForUpdates("https://example.org/ver.txt");
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes[0].Text, UpToDate);
        QCOMPARE(FDialogs->MessageBoxes[0].Caption, QStringLiteral("个人信息管家"));
        QVERIFY(FDialogs->MessageBoxes[0].TopMost);
        QVERIFY(THasNewSoftVersionPromptForm::Instance() == nullptr);
    }

    // A fetcher that throws and a reply whose date has separators end the same way, even though
    // MajorVer=9 would otherwise be newer.
    void FailuresShowTheOneMessage_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("fail");
        QTest::newRow("download failed") << QString() << true;
        QTest::newRow("malformed date") << "MajorVer=9\nReleaseDate=2025-03-01\n" << false;
    }
    void FailuresShowTheOneMessage()
    {
        QFETCH(QString, reply);
        QFETCH(bool, fail);
        TCheckForSoftUpdates::SetUrlTextFetcher([&](const QString &) -> QString {
            if (fail)
                throw Exception("connection refused");
            return reply;
        });
        TCheckForSoftUpdates::CheckForUpdates("https://example.org/ver.txt");
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes[0].Text, CannotGet);
        QVERIFY(THasNewSoftVersionPromptForm::Instance() == nullptr);
    }

    // The local server only checks whether a connection arrives. Both the plain http address and
    // the file address must throw without contacting it.
    void PlainHttpIsNeverRequested()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString address = QStringLiteral("http://127.0.0.1:%1/ver.txt").arg(server.serverPort());
        QVERIFY_THROWS_EXCEPTION(ECannotGetLatestSoftVerInfoException,
                                 TCheckForSoftUpdates::GetLatestSoftVerInfo(address));
        QVERIFY_THROWS_EXCEPTION(ECannotGetLatestSoftVerInfoException,
                                 TCheckForSoftUpdates::GetLatestSoftVerInfo("file:///etc/passwd"));
        // Gives any stray connection 50 ms to reach the server before the check.
        QTest::qWait(50);
        QVERIFY(!server.hasPendingConnections());
    }

    void NewerVersionOpensThePrompt()
    {
        const TkqVersionInfo own;
        TCheckForSoftUpdates::SetUrlTextFetcher([&](const QString &AAddress) {
            // QCOMPARE returns on failure, which a lambda returning QString cannot do. The check
            // therefore runs inside a void lambda that is called immediately.
            [&] { QCOMPARE(AAddress, QStringLiteral("https://example.org/ver.txt")); }();
            // Raising the build number by one makes the published version just newer than the
            // running one.
            return VersionFile(own.GetFileMajor(), own.GetFileMinor(), own.GetFileRelease(), own.GetFileBuild() + 1,
                               "X=<b>bold</b>\r\n");
        });
        TCheckForSoftUpdates::CheckForUpdates("https://example.org/ver.txt");
        QCOMPARE(FDialogs->MessageBoxes.size(), 0);
        THasNewSoftVersionPromptForm *form = THasNewSoftVersionPromptForm::Instance();
        QVERIFY(form != nullptr);
        QCOMPARE(form->windowTitle(), QStringLiteral("软件有新版本发布"));
        QVERIFY(qobject_cast<TkqAppWindowBaseForm *>(form) != nullptr);
        QCOMPARE(form->parentWidget(), nullptr); // a taskbar button of its own
        QCOMPARE(form->font().families().constFirst(), QStringLiteral("宋体"));
        QCOMPARE(form->lblTitle->text(), QStringLiteral("软件有新版本！"));
        QCOMPARE(form->lblLatestVersion->text(), TkqUtils::FormatVersion(own.GetFileMajor(), own.GetFileMinor(),
                                                                         own.GetFileRelease(), own.GetFileBuild() + 1));
        QCOMPARE(form->lblReleaseDate->text(), QStringLiteral("2025/3/1"));
        QCOMPARE(form->lblCurrentVersion->text(), own.GetVersionText());
        QCOMPARE(form->mmoReleaseNotes->toPlainText(), QStringLiteral("修正了提醒窗口的问题。\n\n新增农历生日。"));
        QCOMPARE(form->edtFileURL->text(), QStringLiteral("https://example.org/setup.exe"));
        QVERIFY(form->edtFileURL->isReadOnly());

        // The links open their addresses through the recording opener, download first and then
        // news.
        emit form->lnkDownload->linkActivated("#open");
        emit form->lnkNews->linkActivated("#open");
        QCOMPARE(FOpened, (QList<QUrl>{QUrl("https://example.org/setup.exe"), QUrl("https://example.org/news.html")}));

        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(form->grab().save(KqTest::ShotPath(QStringLiteral("kqHasNewSoftVersionPrompt.png"))));

        // A second check with another record refills the one open window.
        TCheckForSoftUpdates::SetUrlTextFetcher([&](const QString &) {
            return QStringLiteral("MajorVer=%1\nReleaseDate=20300101\n\n下一版").arg(own.GetFileMajor() + 1);
        });
        TCheckForSoftUpdates::CheckForUpdates("https://example.org/ver.txt");
        QCOMPARE(THasNewSoftVersionPromptForm::Instance(), form);
        QCOMPARE(form->mmoReleaseNotes->toPlainText(), QStringLiteral("下一版"));
        QVERIFY(!form->lnkDownload->isEnabled());
    }

    // Only http and https addresses enable the download link and reach the opener. Both addresses
    // in the record are the same, so it is two opens or none.
    void OnlyWebAddressesAreOpened_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.org/a.exe" << true;
        QTest::newRow("http") << "http://example.org/news" << true;
        QTest::newRow("file") << "file:///usr/bin/xterm" << false;
        QTest::newRow("relative path") << "../../bin/sh" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("empty") << "" << false;
    }
    void OnlyWebAddressesAreOpened()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        auto info = std::make_shared<TLatestSoftVerInfo>(
            QStringLiteral("MajorVer=99\nReleaseDate=20300101\nFileURL=%1\nNewsURL=%1\n").arg(address));
        THasNewSoftVersionPromptForm *form = THasNewSoftVersionPromptForm::ShowPrompt(info);
        QCOMPARE(form->edtFileURL->text(), address);
        QCOMPARE(form->lnkDownload->isEnabled(), opened);
        form->OpenDownloadAddress();
        form->OpenNewsAddress();
        QCOMPARE(FOpened.size(), opened ? 2 : 0);
    }

    // A record without ReleaseDate hides both the date and its caption on the prompt.
    void NoDateHidesItsLabels()
    {
        auto info = std::make_shared<TLatestSoftVerInfo>(QStringLiteral("MajorVer=99\n"));
        THasNewSoftVersionPromptForm *form = THasNewSoftVersionPromptForm::ShowPrompt(info);
        QVERIFY(form->lblReleaseDate->isHidden());
        QVERIFY(form->lblReleaseDateCaption->isHidden());
    }
};

KQ_TEST_MAIN(TestKqCheckForSoftUpdates)
#include "tst_kqCheckForSoftUpdates.moc"
