/*
 * Qt Test suite for the help topics of the work pages and for the about box. Most tests build a
 * throwaway program folder with MakeProgramFolder and switch the application to it with
 * UseProgramFolder, which drops the cached locale first so the new INI files are read. init
 * installs a shell opener that only records URLs in FOpened and reports success, and cleanup
 * removes it, so no browser ever starts and each test sees only its own openings. Error paths are
 * checked through a scripted dialog service whose recorded message boxes are compared with the
 * expected localized texts.
 */
#include "shell/mainwindow/AboutFrm.h"
#include "shell/mainwindow/HelpManager.h"
#include "model/records/InfoTypeRegistry.h"
#include "KqTest.h"
#include "model/options/Options.h"
#include "platform/system/DialogService.h"
#include "platform/system/ShellOpen.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/core/kqVersionInfo.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace
{
void WriteText(const QString &AFileName, const QString &AText)
{
    // Parent folders are created first so nested paths such as Language/Chs/HelpInfo.ini can be
    // written into a fresh temp folder.
    QDir().mkpath(QFileInfo(AFileName).absolutePath());
    QFile file(AFileName);
    // QVERIFY returns from this void helper on failure, so the write is skipped and the current
    // test is marked failed.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AText.toUtf8());
}

// Gives the registered ID of an info type by class name, so data rows name types instead of
// hard-coding numbers.
int TypeID(const char *AClassName)
{
    return TInfoTypeDefs::FindByClassName(QLatin1String(AClassName))->ID;
}

// One topic key per distinct work page, fifteen in all. They fill a complete INI in
// EveryPageHasItsKey and are checked against the shipped locale in ShippedTopicsNameRealPages.
const QString ShippedKeys[] = {
    QStringLiteral("ContactView"),    QStringLiteral("EventView"),       QStringLiteral("TaskView"),
    QStringLiteral("DiaryView"),      QStringLiteral("StickyNoteView"),  QStringLiteral("NoteView"),
    QStringLiteral("PasswordView"),   QStringLiteral("SoftRegCodeView"), QStringLiteral("EmailAccountView"),
    QStringLiteral("FTPAccountView"), QStringLiteral("FavoriteURLView"), QStringLiteral("TodayView"),
    QStringLiteral("CalendarView"),   QStringLiteral("AdvancedFind"),    QStringLiteral("RecycleBin")};
} // namespace

// Help topics of the work pages and the about box.
class TestHelpAbout : public QObject
{
    Q_OBJECT

    QList<QUrl> FOpened;

    // A program folder of the test's own: locale "Chs" with the given HelpInfo.ini and Local.ini,
    // and optionally a help folder and a logo.
    QString MakeProgramFolder(const QString &AHelpInfo, bool AHelpPages, bool ALogo)
    {
        // A new temp path per call, so tests never share program folders.
        const QString folder = KqTest::NewTempFileName(QStringLiteral("-app"));
        // Selects the locale "Chs", so the HelpInfo.ini and Local.ini written below are the files
        // the code reads.
        WriteText(folder + QStringLiteral("/Language/Language.ini"), QStringLiteral("[General]\nLanguage=Chs\n"));
        WriteText(folder + QStringLiteral("/Language/Chs/HelpInfo.ini"), AHelpInfo);
        // Website and support address read by VisitProductWebsite and shown in the about box.
        WriteText(folder + QStringLiteral("/Language/Chs/Local.ini"),
                  QStringLiteral("[URL]\nProductWebsiteURL=https://www.example.com/infokeeper/\n"
                                 "SupportEmail=support@example.com\n"));
        if (AHelpPages)
        {
            // index.html is the page used when a topic is empty or names a missing page;
            // contact.html carries the ContactView anchor.
            WriteText(folder + QStringLiteral("/help/index.html"), QStringLiteral("<h1>目录</h1>"));
            WriteText(folder + QStringLiteral("/help/contact.html"),
                      QStringLiteral("<h1 id=\"ContactView\">联系人</h1>"));
        }
        if (ALogo)
        {
            // The logo is drawn at run time and saved as Image/Logo.jpg, the file the about form
            // loads.
            QImage logo(128, 128, QImage::Format_RGB32);
            logo.fill(QColor(40, 90, 180));
            QPainter painter(&logo);
            painter.setPen(Qt::white);
            QFont font = painter.font();
            font.setPixelSize(64);
            painter.setFont(font);
            painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("信"));
            painter.end();
            QDir().mkpath(folder + QStringLiteral("/Image"));
            // QVERIFY can only return from a void function, so it runs in a lambda inside this
            // QString-returning method; a failed save still marks the test failed.
            [&] { QVERIFY(logo.save(folder + QStringLiteral("/Image/Logo.jpg"), "JPG")); }();
        }
        return folder;
    }

    void UseProgramFolder(const QString &AFolder)
    {
        // Frees the cached locale before changing folders; without this the previous folder's INI
        // values would still be served.
        TLocal::FreeInstance();
        TAppInfo::SetAppFolder(AFolder);
    }

private slots:
    void init()
    {
        FOpened.clear();
        // The stub records each URL and claims success; tests that need a failed launch replace it
        // with one returning false.
        TShellOpen::SetOpener([this](const QUrl &AUrl) {
            FOpened.append(AUrl);
            return true;
        });
    }
    void cleanup()
    {
        // Resets the opener, the locale and the app folder so no later test inherits this one's
        // folder.
        TShellOpen::SetOpener(nullptr);
        TLocal::FreeInstance();
        TAppInfo::SetAppFolder(QString());
    }

    void EveryPageHasItsKey_data()
    {
        // Each row gives a work page kind, a type ID and the key it must map to.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("typeID");
        QTest::addColumn<QString>("key");
        QTest::newRow("contacts") << int(wpkInfo) << TypeID("TContact") << QStringLiteral("ContactView");
        QTest::newRow("events") << int(wpkInfo) << TypeID("TEvent") << QStringLiteral("EventView");
        QTest::newRow("tasks") << int(wpkInfo) << TypeID("TTask") << QStringLiteral("TaskView");
        QTest::newRow("diary") << int(wpkInfo) << TypeID("TDiary") << QStringLiteral("DiaryView");
        QTest::newRow("sticky notes") << int(wpkInfo) << TypeID("TStickyNote") << QStringLiteral("StickyNoteView");
        QTest::newRow("notes") << int(wpkInfo) << TypeID("TNote") << QStringLiteral("NoteView");
        QTest::newRow("passwords") << int(wpkInfo) << TypeID("TPassword") << QStringLiteral("PasswordView");
        QTest::newRow("reg codes") << int(wpkInfo) << TypeID("TSoftRegCode") << QStringLiteral("SoftRegCodeView");
        QTest::newRow("mail accounts") << int(wpkInfo) << TypeID("TEmailAccount") << QStringLiteral("EmailAccountView");
        QTest::newRow("ftp accounts") << int(wpkInfo) << TypeID("TFTPAccount") << QStringLiteral("FTPAccountView");
        QTest::newRow("favourites") << int(wpkInfo) << TypeID("TFavoriteURL") << QStringLiteral("FavoriteURLView");
        // The today page keeps its own key even when given a record type, and the calendar page
        // takes type 0.
        QTest::newRow("today") << int(wpkToday) << TypeID("TContact") << QStringLiteral("TodayView");
        QTest::newRow("calendar") << int(wpkCalendar) << 0 << QStringLiteral("CalendarView");
        // Find and recycle bin whatever type they show.
        QTest::newRow("find on notes") << int(wpkAdvancedFind) << TypeID("TNote") << QStringLiteral("AdvancedFind");
        // MinInt stands for "no type"; the find page still maps to its own key.
        QTest::newRow("find, no type") << int(wpkAdvancedFind) << MinInt << QStringLiteral("AdvancedFind");
        QTest::newRow("recycle bin") << int(wpkRecycleBin) << TypeID("TTask") << QStringLiteral("RecycleBin");
    }
    void EveryPageHasItsKey()
    {
        QFETCH(int, kind);
        QFETCH(int, typeID);
        QFETCH(QString, key);
        // First the static key mapping, then the same key read from an INI through an instance.
        QCOMPARE(THelpManager::GetTopicKey(kind, typeID), key);
        // Each key reads its own value.
        const QString file = KqTest::NewTempFileName(QStringLiteral(".ini"));
        QString ini = QStringLiteral("[General]\n");
        // Every key gets a distinct value, e.g. ContactView=page-ContactView.html#ContactView, so
        // reading the wrong key yields a mismatched string.
        for (const QString &name : ShippedKeys)
            ini += name + QStringLiteral("=page-") + name + QStringLiteral(".html#") + name + QLatin1Char('\n');
        WriteText(file, ini);
        const THelpManager manager(file);
        QCOMPARE(manager.GetTopicForWorkPage(kind, typeID), QStringLiteral("page-%1.html#%1").arg(key));
    }

    void UnknownPagesFailAnAssertion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("typeID");
        // Rows: an unregistered type 999, an info page without a type, and kinds 5 and -1 outside
        // the known kinds.
        QTest::newRow("list of no kind") << int(wpkInfo) << 999;
        QTest::newRow("list without type") << int(wpkInfo) << MinInt;
        QTest::newRow("kind 5") << 5 << TypeID("TContact");
        QTest::newRow("kind -1") << -1 << TypeID("TContact");
    }
    void UnknownPagesFailAnAssertion()
    {
        QFETCH(int, kind);
        QFETCH(int, typeID);
        // A valid folder with help pages, so the failure can only come from the assertion and not
        // from missing files.
        UseProgramFolder(MakeProgramFolder(QStringLiteral("[General]\nContactView=contact.html\n"), true, false));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, THelpManager::GetHelpTopic(kind, typeID));
        // The help command ends with the assertion and opens nothing.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, THelpManager::ShowHelp(kind, typeID));
        QVERIFY(FOpened.isEmpty());
    }

    void MissingFileOrKeyGivesAnEmptyTopic()
    {
        // A file that does not exist gives an empty topic, not an error.
        const THelpManager missing(KqTest::NewTempFileName(QStringLiteral(".ini")));
        QCOMPARE(missing.GetTopicForWorkPage(wpkToday, 0), QString());
        const QString file = KqTest::NewTempFileName(QStringLiteral(".ini"));
        WriteText(file, QStringLiteral("[General]\nTodayView=today.html\n"));
        const THelpManager partial(file);
        QCOMPARE(partial.GetTopicForWorkPage(wpkToday, 0), QStringLiteral("today.html"));
        // A present key gives its value; an absent one gives an empty string.
        QCOMPARE(partial.GetTopicForWorkPage(wpkCalendar, 0), QString());
    }

    void HelpOpensThePageAtItsAnchor()
    {
        // ContactView points at an existing page with an anchor; TodayView points at missing.html,
        // which is never written, so it must fall back to the index.
        const QString folder = MakeProgramFolder(
            QStringLiteral("[General]\nContactView=contact.html#ContactView\nTodayView=missing.html#TodayView\n"), true,
            false);
        UseProgramFolder(folder);
        THelpManager::ShowHelp(wpkInfo, TypeID("TContact"));
        // No topic, or one the help lacks: the index page.
        THelpManager::ShowHelp(wpkCalendar, 0);
        THelpManager::ShowHelp(wpkToday, 0);
        // The canonical path resolves any symbolic links in the temp path, so it matches the local
        // file of the opened URLs.
        const QString help = QFileInfo(folder + QStringLiteral("/help")).canonicalFilePath();
        QCOMPARE(FOpened.size(), 3);
        QCOMPARE(FOpened.at(0).toLocalFile(), help + QStringLiteral("/contact.html"));
        QCOMPARE(FOpened.at(0).fragment(), QStringLiteral("ContactView"));
        QCOMPARE(FOpened.at(1).toLocalFile(), help + QStringLiteral("/index.html"));
        QCOMPARE(FOpened.at(2).toLocalFile(), help + QStringLiteral("/index.html"));

        // Without the help pages nothing opens, and the user is told why; so is a desktop that
        // cannot show the pages.
        TScriptedDialogService dialogs;
        dialogs.Install();
        // This folder still has help pages, so an empty topic opens the index; that is the fourth
        // URL counted below.
        THelpManager::ShowHelpTopic(QString());
        UseProgramFolder(MakeProgramFolder(QStringLiteral("[General]\nContactView=contact.html\n"), false, false));
        // The new folder has no help pages: nothing opens and the first message box is shown.
        THelpManager::ShowHelp(wpkInfo, TypeID("TContact"));
        QCOMPARE(FOpened.size(), 4);
        // Read while the help-less folder is current, because the first message names that path.
        const QString missingHelp = TAppInfo::GetHelpFileName();
        // With a failing opener and the valid folder back, the index cannot be opened, which gives
        // the second box.
        TShellOpen::SetOpener([](const QUrl &) { return false; });
        UseProgramFolder(folder);
        THelpManager::ShowHelpTopic(QString());
        QCOMPARE(dialogs.MessageBoxes.size(), 2);
        QCOMPARE(dialogs.MessageBoxes.at(0).Text, QStringLiteral("找不到帮助文件 %1，不能显示帮助。").arg(missingHelp));
        QCOMPARE(
            dialogs.MessageBoxes.at(1).Text,
            QStringLiteral("不能打开帮助文件 %1。\n请确认系统中已安装网页浏览器。").arg(TAppInfo::GetHelpFileName()));
        // Both failures are shown with the critical icon.
        for (const TMessageBoxRequest &box : dialogs.MessageBoxes)
            QCOMPARE(box.Icon, QMessageBox::Critical);
    }

    void VisitingTheWebsiteSaysWhenNothingOpens()
    {
        TScriptedDialogService dialogs;
        dialogs.Install();
        const QString folder = MakeProgramFolder(QString(), false, false);
        UseProgramFolder(folder);
        // A working opener gets the website URL from Local.ini and no message box appears.
        THelpManager::VisitProductWebsite();
        QCOMPARE(FOpened, QList<QUrl>{QUrl(QStringLiteral("https://www.example.com/infokeeper/"))});
        QVERIFY(dialogs.MessageBoxes.isEmpty());

        // A failing opener gives the first box; then an empty URL in Local.ini, reloaded through
        // UseProgramFolder, gives the second.
        TShellOpen::SetOpener([](const QUrl &) { return false; });
        THelpManager::VisitProductWebsite();
        WriteText(folder + QStringLiteral("/Language/Chs/Local.ini"), QStringLiteral("[URL]\nProductWebsiteURL=\n"));
        UseProgramFolder(folder);
        THelpManager::VisitProductWebsite();
        QCOMPARE(dialogs.MessageBoxes.size(), 2);
        QCOMPARE(dialogs.MessageBoxes.at(0).Text,
                 QStringLiteral("不能打开网址 https://www.example.com/infokeeper/。\n请确认系统中已安装网页浏览器。"));
        QCOMPARE(dialogs.MessageBoxes.at(1).Text, QStringLiteral("没有设置个人信息管家网站的网址。"));
    }

    // The shipped locale maps every page to a Chinese page of the shipped help that holds the anchor.
    void ShippedTopicsNameRealPages()
    {
        // Runs against the shipped program folder and its real help, not a temp folder.
        const QString programFolder = KqTest::ProgramFolder();
        const THelpManager manager(programFolder + QStringLiteral("/Language/Chs/HelpInfo.ini"));
        const QString index = programFolder + QStringLiteral("/help/index.html");
        QVERIFY(QFileInfo::exists(index));
        QStringList pages;
        for (const QString &key : ShippedKeys)
        {
            int kind = wpkInfo;
            int typeID = 0;
            // The kind is derived from the key. Record pages drop the four-letter "View" suffix
            // and add "T", so "ContactView" becomes class "TContact".
            if (key == QStringLiteral("TodayView"))
                kind = wpkToday;
            else if (key == QStringLiteral("CalendarView"))
                kind = wpkCalendar;
            else if (key == QStringLiteral("AdvancedFind"))
                kind = wpkAdvancedFind;
            else if (key == QStringLiteral("RecycleBin"))
                kind = wpkRecycleBin;
            else
                typeID = TInfoTypeDefs::FindByClassName(QLatin1Char('T') + key.chopped(4))->ID;
            const QString topic = manager.GetTopicForWorkPage(kind, typeID);
            QVERIFY2(!topic.isEmpty(), qPrintable(key));
            // HelpUrl resolves the topic relative to the index. The fragment must equal the key,
            // and the page must not be the index itself.
            const QUrl url = THelpUtils::HelpUrl(index, topic);
            QCOMPARE(url.fragment(), key);
            QVERIFY2(!url.toLocalFile().endsWith(QStringLiteral("/index.html")), qPrintable(topic));
            QFile page(url.toLocalFile());
            QVERIFY(page.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(page.readAll());
            QVERIFY2(html.contains(QStringLiteral("id=\"%1\"").arg(key)), qPrintable(topic));
            QVERIFY(html.contains(QStringLiteral("charset=\"utf-8\"")));
            // A real page: a few sentences of Chinese, not a stub.
            static const QRegularExpression paragraph(QStringLiteral("<p>[^<]*[\\x{4e00}-\\x{9fff}][^<]{20,}</p>"));
            QVERIFY2(html.count(paragraph) >= 2, qPrintable(topic));
            pages << url.toLocalFile();
        }
        // After removing duplicates, a count of 15 means each key has a page of its own.
        pages.removeDuplicates();
        QCOMPARE(pages.size(), 15);
    }

    void AboutBoxShowsNameAndVersion()
    {
        UseProgramFolder(MakeProgramFolder(QString(), false, true));
        QWidget owner;
        // A visible owner with a known geometry lets the centring check below compare centres.
        owner.setGeometry(100, 100, 800, 600);
        owner.show();
        TAboutForm form(&owner);
        const TkqVersionInfo version;
        // The test binary must carry version resources, or the labels would keep their
        // placeholders.
        QVERIFY(version.HasVersionInfo());
        QCOMPARE(form.windowTitle(), QStringLiteral("关于"));
        QCOMPARE(form.lblProductName->text(), version.GetProductName());
        QCOMPARE(form.lblProductName->text(), QStringLiteral("个人信息管家"));
        QCOMPARE(form.lblVersion->text(), QStringLiteral("%1.%2 版（内部版本 %3）")
                                              .arg(version.GetFileMajor())
                                              .arg(version.GetFileMinor())
                                              .arg(version.GetFileBuild()));
        // Per these cases, minor 10 is written "1" and a release of 0 is dropped, while minor 5
        // and release 2 become "05" and "02".
        QCOMPARE(TAboutForm::GetVersionText(3, 10, 0, 120), QStringLiteral("3.1 版（内部版本 120）"));
        QCOMPARE(TAboutForm::GetVersionText(3, 5, 2, 7), QStringLiteral("3.05.02 版（内部版本 7）"));
        // The version label sits 8 pixels right of the product name label.
        QCOMPARE(form.lblVersion->x(), form.lblProductName->x() + form.lblProductName->width() + 8);
        QVERIFY(form.lblCopyright->text().contains(QString::number(QDate::currentDate().year())));
        QVERIFY(form.lblCopyright->text().contains(version.GetCompanyName()));
        QCOMPARE(form.lblWebsiteCaption->text(), QStringLiteral("网址:"));
        QCOMPARE(form.lblWebsite->text(), QStringLiteral("https://www.example.com/infokeeper/"));
        QCOMPARE(form.lblEmailCaption->text(), QStringLiteral("Email:"));
        QCOMPARE(form.lblEmail->text(), QStringLiteral("support@example.com"));
        QCOMPARE(form.lblWebsite->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(form.lblEmail->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(!form.imgLogo->pixmap().isNull());
        QVERIFY(form.imgLogo->hasScaledContents());
        QCOMPARE(form.btnOK->text(), QStringLiteral("确定"));
        QVERIFY(form.btnOK->isDefault());

        // Clicking the website label opens the URL; clicking the email label opens a mailto URL
        // with the address as its path.
        QTest::mouseClick(form.lblWebsite, Qt::LeftButton);
        QTest::mouseClick(form.lblEmail, Qt::LeftButton);
        QCOMPARE(FOpened.size(), 2);
        QCOMPARE(FOpened.at(0), QUrl(QStringLiteral("https://www.example.com/infokeeper/")));
        QCOMPARE(FOpened.at(1).scheme(), QStringLiteral("mailto"));
        QCOMPARE(FOpened.at(1).path(), QStringLiteral("support@example.com"));

        form.show();
        // Centred on its owner (the frame may shift it by a pixel or two).
        QVERIFY((form.geometry().center() - owner.geometry().center()).manhattanLength() <= 4);
        const QImage image = form.grab().toImage();
        QVERIFY(!image.isNull());
        // Saves a screenshot only when KQ_SCREENSHOTS names a folder.
        const QString folder = qEnvironmentVariable("KQ_SCREENSHOTS");
        if (!folder.isEmpty())
            QVERIFY(image.save(folder + QStringLiteral("/about.png")));
    }

    void AboutBoxClosesWithOK_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("button") << false;
        QTest::newRow("escape") << true;
    }
    void AboutBoxClosesWithOK()
    {
        QFETCH(bool, escape);
        UseProgramFolder(MakeProgramFolder(QString(), false, true));
        TAboutForm form;
        // ShowModal blocks, so the click or Escape is queued with a zero timer and fires once the
        // modal loop runs; either way the result must be mrOk.
        QTimer::singleShot(0, &form, [&form, escape] {
            if (escape)
                QTest::keyClick(&form, Qt::Key_Escape);
            else
                QTest::mouseClick(form.btnOK, Qt::LeftButton);
        });
        QCOMPARE(form.ShowModal(), int(mrOk));
        QVERIFY(!form.isVisible());
    }

    void MissingLogoKeepsTheBoxClosed()
    {
        const QString folder = MakeProgramFolder(QString(), false, false);
        UseProgramFolder(folder);
        try
        {
            // Without Image/Logo.jpg, ShowAbout must throw an Exception naming the file; returning
            // normally fails the test.
            TAboutForm::ShowAbout(nullptr);
            QFAIL("the about box opened without its logo");
        }
        catch (const Exception &E)
        {
            QVERIFY(E.Message().contains(QStringLiteral("Image/Logo.jpg")));
        }
        // A damaged picture is no better than a missing one.
        WriteText(folder + QStringLiteral("/Image/Logo.jpg"), QStringLiteral("不是图片"));
        QVERIFY_THROWS_EXCEPTION(Exception, TAboutForm(nullptr));
    }

    void WithoutVersionInformationThePlaceholdersStay()
    {
        // Another existing file has no version information; then nothing is filled in, not even
        // the logo, so its absence does not matter.
        UseProgramFolder(MakeProgramFolder(QString(), false, false));
        const QString other = KqTest::NewTempFileName(QStringLiteral(".bin"));
        WriteText(other, QStringLiteral("x"));
        // The second argument names the file whose version information is read. This file has
        // none, so the designer placeholders stay and the logo is never loaded, which is why the
        // missing logo throws nothing.
        TAboutForm form(nullptr, other);
        QCOMPARE(form.lblProductName->text(), QStringLiteral("产品名称"));
        QCOMPARE(form.lblVersion->text(), QStringLiteral("版本"));
        QCOMPARE(form.lblWebsite->text(), QStringLiteral("网址"));
        QVERIFY(form.imgLogo->pixmap().isNull());
    }
};

KQ_TEST_MAIN(TestHelpAbout)
#include "tst_HelpAbout.moc"
