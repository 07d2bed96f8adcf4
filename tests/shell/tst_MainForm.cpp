#include "CalendarUiRegistration.h"
#include "FoundationRegistration.h"
#include "KqTest.h"
#include "MainFrm.h"
#include "ModelRegistration.h"
#include "NavBar.h"
#include "Options.h"
#include "QvDBFileBase.h"
#include "QvDBFileMgr.h"
#include "SQLiteDatabase.h"
#include "ShellRegistration.h"
#include "WorkPageBaseFrm.h"
#include "kqSQLiteDB.h"
#include "kqUniqueAppInstance.h"
#include "kqUtils.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

// The main window's life: the initial file on the first showing, the caption, "/startup", the
// commands it offers and the shutdown that leaves the data file closed normally.
namespace
{
TQvDBFileBase *DBFile()
{
    return TQvDBFileBase::GetInstance(true);
}

const QString DemoCaption = QStringLiteral("复件 Demo.qvf - 个人信息管家 - ");

QStringList ActionTexts(QMenu *AMenu)
{
    QStringList texts;
    for (QAction *action : AMenu->actions())
        if (!action->isSeparator())
            texts << (action->menu() ? action->menu()->title() : action->text());
    return texts;
}
} // namespace

// A page with unsaved work that will not be left.
class TRefusingPage : public TWorkPageBaseForm
{
    Q_OBJECT
public:
    using TWorkPageBaseForm::TWorkPageBaseForm;
    bool Refuse = true;
    int Asked = 0;
    bool CanLeavePage(QString &AMessage) override
    {
        ++Asked;
        AMessage = QStringLiteral("busy");
        return !Refuse;
    }
};

class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterFoundationUnits();
        RegisterModelUnits();
        RegisterShellUnits();
        RegisterCalendarUiUnits();
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        QVERIFY(QFileInfo::exists(TAppInfo::GetDemoDataFileName()));
        // The tip window would take the focus from the window under test.
        TOptions::GetInstance()->SetShowTipsAtStartup(false);
        TOptions::GetInstance()->SaveRecentFiles({});
        QFile::remove(TQvDBFileMgr::GetDemoCopyFileName());
    }

    void startupArgumentMinimizesOnceTheFileIsOpen_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("minimized");
        QTest::newRow("/startup") << QStringList{QStringLiteral("infokeeper"), QStringLiteral("/startup")} << true;
        QTest::newRow("/STARTUP in a longer argument")
            << QStringList{QStringLiteral("infokeeper"), QStringLiteral("x/STARTUPy")} << true;
        QTest::newRow("second argument") << QStringList{QStringLiteral("infokeeper"), QStringLiteral("a"),
                                                        QStringLiteral("/startup")}
                                         << false;
        QTest::newRow("none") << QStringList{QStringLiteral("infokeeper")} << false;
    }
    void startupArgumentMinimizesOnceTheFileIsOpen()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, minimized);
        // No tray on the offscreen platform, so a minimised window stays minimised, not hidden.
        TOptions::GetInstance()->SetMinimizeToSystemTray(false);
        auto form = std::make_unique<TMainForm>();
        form->SetCommandLine(arguments);
        QVERIFY(form->IsFirstShow());
        form->show();
        QTRY_VERIFY(!form->IsFirstShow());
        QVERIFY(DBFile()->IsOpen());
        QCOMPARE(QFileInfo(DBFile()->GetFileName()).fileName(), QStringLiteral("复件 Demo.qvf"));
        QCOMPARE(form->windowTitle(), DemoCaption);
        if (minimized)
            QTRY_VERIFY(form->isMinimized());
        else
        {
            QTest::qWait(50);
            QVERIFY(!form->isMinimized());
        }
        form->actFileExit->trigger();
        QVERIFY(!form->isVisible());
        form.reset();
        DBFile()->Close();
        TOptions::GetInstance()->SetMinimizeToSystemTray(true);
    }

    void closingTheFileEmptiesTheWindowAndOpeningShowsItsPage()
    {
        TMainForm form;
        form.show();
        QTRY_VERIFY(!form.IsFirstShow());
        QVERIFY(form.GetCurrentWorkPage() != TWorkPageBaseForm::GetNullPage());
        QCOMPARE(form.lblStatus->text(), QStringLiteral("需要帮助，请按 F1"));
        QVERIFY(form.actFileSaveAs->isEnabled());

        const QString fileName = DBFile()->GetFileName();
        form.BeforeCloseFile();
        DBFile()->Close();
        emit form.mnuFile->aboutToShow();
        QCOMPARE(form.GetCurrentWorkPage(), TWorkPageBaseForm::GetNullPage());
        QCOMPARE(form.windowTitle(), QStringLiteral("个人信息管家"));
        QVERIFY(!form.actFileSaveAs->isEnabled());
        QVERIFY(!form.actFilePassword->isEnabled());

        // The recently used list's click opens through the data-file workflow.
        emit form.mrulRecentFiles->Click(fileName);
        QVERIFY(DBFile()->IsOpen());
        QCOMPARE(form.windowTitle(), DemoCaption);
        form.close();
        QVERIFY(!form.isVisible());
        DBFile()->Close();
    }

    void aPageThatRefusesKeepsTheWindowOpen()
    {
        TMainForm form;
        form.show();
        QTRY_VERIFY(!form.IsFirstShow());
        form.SetWorkPageCaption(QStringLiteral("忙"));
        auto *page = static_cast<TRefusingPage *>(form.CreateWorkPage(TWorkPageClass::Of<TRefusingPage>()));
        form.ActivateWorkPage();
        QCOMPARE(form.GetCurrentWorkPage(), page);
        QVERIFY(page->isVisible());

        form.actFileExit->trigger();
        QVERIFY(form.isVisible());
        QVERIFY(!form.CanCloseFile());
        QVERIFY(DBFile()->IsOpen());
        QCOMPARE(page->Asked, 2);

        // Opening another file needs the page's consent too: the open file stays.
        const QString fileName = DBFile()->GetFileName();
        QVERIFY(!form.DBFileMgr()->OpenFile(fileName));
        QCOMPARE(form.GetCurrentWorkPage(), page);

        page->Refuse = false;
        form.actFileExit->trigger();
        QVERIFY(!form.isVisible());
        DBFile()->Close();
    }

    void pageMessageIsQueued()
    {
        TMainForm form;
        form.show();
        QTRY_VERIFY(!form.IsFirstShow());
        form.PostShowWorkPage(0x100 | wpkRecycleBin, 7);
        TWorkPageKind kind = wpkInfo;
        int typeID = 0;
        form.GetShownWorkPage(kind, typeID);
        QVERIFY(kind != wpkRecycleBin);
        QTRY_VERIFY([&] {
            form.GetShownWorkPage(kind, typeID);
            return kind == wpkRecycleBin;
        }());
        QCOMPARE(typeID, 7);
        form.close();
        DBFile()->Close();
    }

    void everyCommandShownDoesSomething()
    {
        TMainForm form;
        QStringList titles;
        for (QAction *action : form.tbMainMenu->actions())
            titles << action->text();
        QCOMPARE(titles, (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("编辑(&E)"),
                                      QStringLiteral("视图(&V)"), QStringLiteral("帮助(&H)")}));
        QCOMPARE(ActionTexts(form.mnuFile),
                 (QStringList{QStringLiteral("新建..."), QStringLiteral("打开..."), QStringLiteral("另存为..."),
                              QStringLiteral("密码..."), QStringLiteral("最近使用的文件"), QStringLiteral("退出")}));
        QCOMPARE(ActionTexts(form.pmTrayIcon), (QStringList{QStringLiteral("最小化"), QStringLiteral("恢复"),
                                                            QStringLiteral("帮助"), QStringLiteral("退出")}));
        QCOMPARE(form.actHelpVisitSoftwareWebsite->text(), QStringLiteral("访问个人信息管家网站"));
        // No navigation pane is built yet, so the bar has no panel that would do nothing.
        QCOMPARE(form.nbMain->PanelCount(), 0);
    }

    void viewCommandsToggleTheBarsAndTheOptions()
    {
        TMainForm form;
        form.show();
        QTRY_VERIFY(!form.IsFirstShow());
        QVERIFY(form.tbToolbar->isVisible());
        form.actViewToolbar->trigger();
        QVERIFY(!form.tbToolbar->isVisible());
        QVERIFY(!TOptions::GetInstance()->GetShowToolbar());
        form.actViewStatusBar->trigger();
        QVERIFY(!form.sbMain->isVisible());
        QVERIFY(!TOptions::GetInstance()->GetShowStatusBar());
        form.actViewToolbar->trigger();
        form.actViewStatusBar->trigger();
        QVERIFY(form.tbToolbar->isVisible() && form.sbMain->isVisible());
        QVERIFY(TOptions::GetInstance()->GetShowToolbar() && TOptions::GetInstance()->GetShowStatusBar());
        form.close();
        DBFile()->Close();
    }

    void outOfRangeSplitterPositionIsIgnored_data()
    {
        QTest::addColumn<int>("stored");
        QTest::newRow("negative") << -1;
        QTest::newRow("above the panels") << 11;
    }
    void outOfRangeSplitterPositionIsIgnored()
    {
        QFETCH(int, stored);
        TOptions::GetInstance()->SetNavBarSplitterPosition(stored);
        TMainForm form;
        QCOMPARE(form.nbMain->SplitterPosition(), 0);
    }

    // Last: the whole program start and end, which finalises the units.
    void programStartShowsTheDemoCopyAndExitClosesTheFileNormally()
    {
        TOptions::GetInstance()->SetNavBarWidth(220);
        QVERIFY(StartProgram(qApp));
        TMainForm *form = TMainForm::Instance();
        QVERIFY(form);
        QTRY_VERIFY(!form->IsFirstShow());
        QCOMPARE(form->windowTitle(), DemoCaption);
        const QString fileName = DBFile()->GetFileName();

        QDir().mkpath(QStringLiteral("/tmp/mainform"));
        form->resize(1000, 700);
        QTest::qWait(50);
        QVERIFY(form->grab().save(QStringLiteral("/tmp/mainform/main.png")));

        form->actFileExit->trigger();
        QVERIFY(!form->isVisible());
        ShutdownProgram();
        QVERIFY(!TMainForm::Instance());
        QVERIFY(!TUniqueAppInstance::Instance());

        // The file was closed with its close flag, so the next open does not report it as not
        // closed normally.
        TSQLiteDatabase db;
        db.Open(fileName, TkqSQLiteConnection::PassphraseOf(TQvDBFileBase::MakeDatabasePassword(QString())),
                TSQLiteDatabase::ofNoLock);
        auto common = db.OpenQuery(QStringLiteral("SELECT C_CloseOK FROM T_Common"), TOpenMode::omReadOnly);
        QCOMPARE(common->FieldByName(QStringLiteral("C_CloseOK"))->AsInteger(), 1);
    }
};

KQ_TEST_MAIN(TestMainForm)
#include "tst_MainForm.moc"
