#include "calendar-ui/CalendarUiRegistration.h"
#include "calendar-ui/calendar/CalendarFrm.h"
#include "calendar-ui/eventedit/EditEventFrm.h"
#include "calendar-ui/reminders/Reminder.h"
#include "model/events/Event.h"
#include "model/options/FileOptions.h"
#include "platform/system/SoundPlayer.h"
#include "platform/scheduler/Scheduler.h"
#include "calendar-ui/today/TodayFrm.h"
#include "shell/mainwindow/CalendarCommands.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "foundation/core/FoundationRegistration.h"
#include "shell/listpage/InfoActions.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/InfoTypeRegistry.h"
#include "platform/system/IniFiles.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/listpage/ViewSetting.h"
#include "KqTest.h"
#include "shell/find/AdvancedFindFrm.h"
#include "shell/mainwindow/MainFrm.h"
#include "shell/mainwindow/ProgramLifecycle.h"
#include "shell/navigation/RecycleBinNavigatorFram.h"
#include "shell/navigation/InfoNavigatorFram.h"
#include "shell/widgets/FolderTreeWidgets.h"
#include "foundation/ui/kqTreeView.h"
#include "shell/mainwindow/PaneFocusCycler.h"
#include "platform/widgets/GridView.h"
#include "shell/mainwindow/ReminderHooks.h"
#include "shell/mainwindow/ListTransferCommands.h"
#include "foundation/richtext/kqHtmlPrintSystem.h"
#include "platform/system/ScopeExit.h"
#include "shell/importexport/ImportFrm.h"
#include "platform/system/Clock.h"
#include "model/datafile/ModelRegistration.h"
#include "platform/widgets/NavBar.h"
#include "model/options/Options.h"
#include "model/datafile/QvDBFileBase.h"
#include "shell/datafile/QvDBFileMgr.h"
#include "platform/db/SQLiteDatabase.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "shell/workpage/WorkPageBaseFrm.h"
#include "foundation/db/kqSQLiteDB.h"
#include "foundation/app/kqApplicationEvents.h"
#include "foundation/app/kqUniqueAppInstance.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/app/kqCommandGuard.h"
#include "foundation/app/kqCheckForSoftUpdates.h"
#include "platform/system/DialogService.h"
#include "platform/system/ShellOpen.h"
#include "model/records/ImagesForm.h"
#include "shell/mainwindow/TBXThemeFrm.h"

#include <QPageLayout>
#include <QPrinter>
#include <QAction>
#include <QActionGroup>
#include <QMetaMethod>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

// The main window's life: the initial file on the first showing, the caption, "/startup", the
// commands it offers and the shutdown that leaves the data file closed normally.
namespace
{
TQvDBFileBase *DBFile()
{
    return TQvDBFileBase::GetInstance(true);
}

// The demo file starts on the contact list.
const QString DemoCaption = QStringLiteral("复件 Demo.qvf - 个人信息管家 - 所有联系人");

// Whether choosing the action runs anything: a handler of its triggered or toggled signal, or of
// its group's. A grouped action's own triggered signal always reaches its group, which does not
// count.
class TActionProbe : public QObject
{
public:
    static bool IsHandled(QAction *AAction)
    {
        // QObject's own members, reached through this class's access to them; the objects are
        // never taken for a TActionProbe.
        int (QObject::*receiversOf)(const char *) const = &TActionProbe::receivers;
        bool (QObject::*connected)(const QMetaMethod &) const = &TActionProbe::isSignalConnected;
        QActionGroup *group = AAction->actionGroup();
        // Menus, menu bars, tool buttons and groups listen to their actions themselves.
        int own = (AAction->*receiversOf)(SIGNAL(triggered(bool))) - (group ? 1 : 0);
        for (QObject *holder : AAction->associatedObjects())
            if (qobject_cast<QMenu *>(holder) || qobject_cast<QMenuBar *>(holder) ||
                qobject_cast<QToolButton *>(holder))
                --own;
        return own > 0 || (AAction->*connected)(QMetaMethod::fromSignal(&QAction::toggled)) ||
               (group && (group->*connected)(QMetaMethod::fromSignal(&QActionGroup::triggered)));
    }
};

// Every entry of the menu and its submenus (opened first, as the user opens them, so they build
// their entries) that is shown and enabled but does nothing: "menu/entry".
QStringList DeadEntries(QMenu *AMenu, const QString &APath)
{
    emit AMenu->aboutToShow();
    QStringList dead;
    const QList<QAction *> actions = AMenu->actions();
    for (QAction *action : actions)
    {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        const QString path = APath + QLatin1Char('/') + action->text();
        if (QMenu *submenu = action->menu())
        {
            if (submenu->isEmpty())
                dead.append(path);
            else
                dead.append(DeadEntries(submenu, path));
        }
        else if (!TActionProbe::IsHandled(action))
            dead.append(path);
    }
    emit AMenu->aboutToHide();
    return dead;
}

QStringList ActionTexts(QMenu *AMenu)
{
    QStringList texts;
    for (QAction *action : AMenu->actions())
        if (!action->isSeparator())
            texts << (action->menu() ? action->menu()->title() : action->text());
    return texts;
}

// The main window a test drives, shown as the program shows it at start (the demo copy opens on
// its first show). When the test ends, passed or failed, the window closes and so does the data
// file. As the main form it is meanwhile the parent of the program's message boxes.
class TStartedMainForm
{
public:
    enum TRole
    {
        AsWindow,
        AsMainForm
    };

    explicit TStartedMainForm(TRole ARole = AsWindow) : FRole(ARole)
    {
        if (FRole == AsMainForm)
            TUIUtils::SetMainForm(&Form);
    }
    ~TStartedMainForm()
    {
        Form.close();
        DBFile()->Close();
        if (FRole == AsMainForm)
            TUIUtils::SetMainForm(nullptr);
    }
    TStartedMainForm(const TStartedMainForm &) = delete;
    TStartedMainForm &operator=(const TStartedMainForm &) = delete;

    // Shows the window and waits for the end of its first show; with AActivate also until it is
    // the active window.
    [[nodiscard]] bool Show(bool AActivate = false)
    {
        Form.show();
        if (!QTest::qWaitFor([this] { return !Form.IsFirstShow(); }))
            return false;
        if (!AActivate)
            return true;
        Form.activateWindow();
        return QTest::qWaitForWindowActive(&Form);
    }

    TMainForm Form;

private:
    TRole FRole;
};
// A copy of the open file beside it, named AName, made while the file is closed; the window is
// left on the copy or on the original again. Returns the copy's name, empty on a failure.
QString CopyOfTheOpenFile(TMainForm &AForm, const QString &AName, bool AReopenCopy)
{
    const QString first = DBFile()->GetFileName();
    const QString copy = QFileInfo(first).absolutePath() + QLatin1Char('/') + AName;
    AForm.BeforeCloseFile();
    DBFile()->Close();
    QFile::remove(copy);
    if (!QFile::copy(first, copy))
        return QString();
    emit AForm.mrulRecentFiles->Click(AReopenCopy ? copy : first);
    return DBFile()->GetFileName() == (AReopenCopy ? copy : first) ? copy : QString();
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

// A page whose copy command fails.
class TFailingPage : public TWorkPageBaseForm
{
    Q_OBJECT
public:
    using TWorkPageBaseForm::TWorkPageBaseForm;
    int Copies = 0;
    void GetEditCommandStates(bool &ACanCut, bool &ACanCopy, bool &ACanPaste, bool &ACanDelete,
                              bool &ACanSelectAll) override
    {
        ACanCut = ACanPaste = ACanDelete = ACanSelectAll = false;
        ACanCopy = true;
    }
    void CopyToClipboard() override
    {
        ++Copies;
        throw Exception(QStringLiteral("复制失败。"));
    }
};

// A page whose copy or cut gives it something to paste.
class TClipboardPage : public TWorkPageBaseForm
{
    Q_OBJECT
public:
    using TWorkPageBaseForm::TWorkPageBaseForm;
    bool Held = false;
    void GetEditCommandStates(bool &ACanCut, bool &ACanCopy, bool &ACanPaste, bool &ACanDelete,
                              bool &ACanSelectAll) override
    {
        ACanCut = ACanCopy = true;
        ACanPaste = Held;
        ACanDelete = ACanSelectAll = false;
    }
    void CutToClipboard() override
    {
        Held = true;
    }
    void CopyToClipboard() override
    {
        Held = true;
    }
    void PasteFromClipboard() override
    {
        Held = false;
    }
};

// A page that cannot come up.
class TBrokenPage : public TWorkPageBaseForm
{
    Q_OBJECT
public:
    explicit TBrokenPage(QWidget *AOwner = nullptr) : TWorkPageBaseForm(AOwner)
    {
        throw Exception(QStringLiteral("页面无法显示。"));
    }
};

class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KqTest::RegisterProgramUnits();
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        QVERIFY(QFileInfo::exists(TAppInfo::GetDemoDataFileName()));
        // The tip window would take the focus from the window under test.
        TOptions::GetInstance()->SetShowTipsAtStartup(false);
        TOptions::GetInstance()->SaveRecentFiles({});
        QFile::remove(TQvDBFileMgr::GetDemoCopyFileName());
    }

    // A test that failed half-way leaves no file open for the next one.
    void cleanup()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != TMainForm::Instance())
                window->close();
        if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsOpen() && !TMainForm::Instance())
            file->Close();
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
        // A list page: the status bar counts its records.
        TInfoViewBaseForm *page = form.GetCurrentInfoView();
        QVERIFY(page && page->GetDataSet());
        const int contacts = page->GetDataSet()->GetDataSet()->RecordCount();
        QVERIFY(contacts > 0);
        QVERIFY(form.actActionInfoEdit->isEnabled() && form.actActionInfoDelete->isEnabled());
        QCOMPARE(form.lblStatus->text(), QStringLiteral("共 %1 项").arg(contacts));
        QVERIFY(form.actFileSaveAs->isEnabled());

        const QString fileName = DBFile()->GetFileName();
        form.BeforeCloseFile();
        DBFile()->Close();
        emit form.mnuFile->aboutToShow();
        QCOMPARE(form.GetCurrentWorkPage(), TWorkPageBaseForm::GetNullPage());
        QCOMPARE(form.windowTitle(), QStringLiteral("个人信息管家"));
        QCOMPARE(form.lblStatus->text(), QStringLiteral("需要帮助，请按 F1"));
        QVERIFY(!form.actFileSaveAs->isEnabled());
        QVERIFY(!form.actFilePassword->isEnabled());
        // The toolbar's record commands of the list that went are off too.
        QVERIFY(!form.actActionInfoEdit->isEnabled());
        QVERIFY(!form.actActionInfoDelete->isEnabled());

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

    // A command of the window that fails shows its error and the program goes on.
    void aFailingCommandShowsItsErrorAndTheProgramGoesOn()
    {
        QStringList shown;
        TCommandGuard::SetErrorHook([&shown](const QString &AText) { shown << AText; });
        const auto unhook = qScopeGuard([] { TCommandGuard::SetErrorHook({}); });
        TStartedMainForm started(TStartedMainForm::AsMainForm);
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        auto *page = static_cast<TFailingPage *>(form.CreateWorkPage(TWorkPageClass::Of<TFailingPage>()));
        form.ActivateWorkPage();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.setFocus();
        form.actEditCopy->trigger();
        form.actEditCopy->trigger();
        QCOMPARE(page->Copies, 2);
        QCOMPARE(shown, (QStringList{QStringLiteral("复制失败。"), QStringLiteral("复制失败。")}));
        QVERIFY(form.isVisible());
        QCOMPARE(form.GetCurrentWorkPage(), page);
    }

    // What was copied or cut can be pasted at once, by the key too: a disabled command would
    // swallow Ctrl+V until something else asked for the states again.
    void pasteIsOfferedRightAfterACopyOrCut()
    {
        TStartedMainForm started(TStartedMainForm::AsMainForm);
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        auto *page = static_cast<TClipboardPage *>(form.CreateWorkPage(TWorkPageClass::Of<TClipboardPage>()));
        form.ActivateWorkPage();
        form.UpdateActions();
        QVERIFY(!form.actEditPaste->isEnabled());
        form.actEditCopy->trigger();
        QVERIFY(form.actEditPaste->isEnabled());
        form.actEditPaste->trigger();
        QVERIFY(!page->Held);
        QVERIFY(!form.actEditPaste->isEnabled());
        form.actEditCut->trigger();
        QVERIFY(form.actEditPaste->isEnabled());
    }

    // Another file chosen from the recently used list while a list has the focus: the list page
    // goes while the focus leaves it, and nothing reaches it once it is being destroyed.
    void switchingFilesFromTheRecentListWithAListFocused()
    {
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        const QString first = DBFile()->GetFileName();
        const QString second = CopyOfTheOpenFile(form, QStringLiteral("第二个.qvf"), true);
        QVERIFY(!second.isEmpty());
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        for (int i = 0; i < 8; ++i)
        {
            TInfoViewBaseForm *page = form.GetCurrentInfoView();
            QVERIFY(page);
            page->GetGridView()->setFocus();
            QTRY_VERIFY(page->GetGridView()->hasFocus());
            const QString target = i % 2 == 0 ? first : second;
            // The item of the File menu's recent list, as the user chooses it.
            emit form.mnuFile->aboutToShow();
            QAction *item = nullptr;
            for (QAction *action : form.mnuRecentFiles->actions())
                if (action->text().endsWith(QDir::toNativeSeparators(target)))
                    item = action;
            QVERIFY(item);
            item->trigger();
            QCoreApplication::processEvents();
            QCOMPARE(DBFile()->GetFileName(), target);
            QVERIFY(form.GetCurrentInfoView());
        }
        // The next window starts on the fixture's file again, not on the one removed here.
        emit form.mrulRecentFiles->Click(first);
        QCOMPARE(DBFile()->GetFileName(), first);
        QFile::remove(second);
    }

    // The toolbar's Open button drops down the recently used files of File → 最近使用的文件, and
    // choosing one opens it; without any it has no drop-down.
    void openButtonDropsDownTheRecentFiles()
    {
        TStartedMainForm started;
        auto *openButton = started.Form.findChild<QToolButton *>(QStringLiteral("tbOpen"));
        QVERIFY(openButton);
        QCOMPARE(openButton->defaultAction(), started.Form.actFileOpen);
        QCOMPARE(openButton->popupMode(), QToolButton::MenuButtonPopup);
        started.Form.mrulRecentFiles->SetItems({});
        QVERIFY(!openButton->menu());
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        const QString first = DBFile()->GetFileName();
        const QString second = CopyOfTheOpenFile(form, QStringLiteral("第二个.qvf"), true);
        QVERIFY(!second.isEmpty());
        const auto cleanUp = qScopeGuard([&] {
            emit form.mrulRecentFiles->Click(first);
            QFile::remove(second);
        });
        QCOMPARE(openButton->menu(), form.pmOpenRecentFiles);
        emit form.mnuFile->aboutToShow();
        QCOMPARE(ActionTexts(form.pmOpenRecentFiles), ActionTexts(form.mnuRecentFiles));
        QCOMPARE(ActionTexts(form.pmOpenRecentFiles).size(), 2);
        QVERIFY(ActionTexts(form.pmOpenRecentFiles).constLast().endsWith(QDir::toNativeSeparators(first)));
        form.pmOpenRecentFiles->actions().constLast()->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(DBFile()->GetFileName(), first);
        // The list follows: the file opened now comes first in both.
        QVERIFY(ActionTexts(form.pmOpenRecentFiles).constFirst().endsWith(QDir::toNativeSeparators(first)));
        QCOMPARE(ActionTexts(form.pmOpenRecentFiles), ActionTexts(form.mnuRecentFiles));
    }

    // A later start names another file while a dialog is open over the current one: the dialog
    // stays on this file (what it saves belongs to it), and the other file opens once it closes.
    void fileHandedOverWhileADialogIsOpenOpensAfterIt()
    {
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        const QString first = DBFile()->GetFileName();
        const QString second = CopyOfTheOpenFile(form, QStringLiteral("交来的.qvf"), false);
        QVERIFY(!second.isEmpty());

        QString underDialog;
        bool dialogOpen = false;
        QTimer::singleShot(0, &form, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            dialogOpen = dialog != nullptr;
            form.OpenRequestedFile(second);
            QTest::qWait(600);
            underDialog = DBFile()->GetFileName();
            if (dialog)
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        form.actFilePassword->trigger();
        QVERIFY(dialogOpen);
        QCOMPARE(underDialog, first);
        QTRY_COMPARE(DBFile()->GetFileName(), second);
        emit form.mrulRecentFiles->Click(first);
        QCOMPARE(DBFile()->GetFileName(), first);
        QFile::remove(second);
    }

    // A page that fails to come up is freed alone: the page shown stays, and later pages and the
    // window's end free each page once.
    void aPageThatFailsToComeUpLeavesTheShownPage()
    {
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        TWorkPageBaseForm *shown = form.GetCurrentWorkPage();
        QVERIFY(shown != TWorkPageBaseForm::GetNullPage());
        QVERIFY_THROWS_EXCEPTION(Exception, form.CreateWorkPage(TWorkPageClass::Of<TBrokenPage>()));
        QCOMPARE(form.GetCurrentWorkPage(), shown);
        QVERIFY(shown->isVisible());
        auto *next = form.CreateWorkPage(TWorkPageClass::Of<TFailingPage>());
        form.ActivateWorkPage();
        QCOMPARE(form.GetCurrentWorkPage(), next);
    }

    // The commands that act on the current record follow the rows shown, without waiting for the
    // focus to move: a folder without records leaves nothing to edit or delete.
    void recordCommandsFollowTheRowsShown()
    {
        TStartedMainForm started(TStartedMainForm::AsMainForm);
        QVERIFY(started.Show(true));
        TMainForm &form = started.Form;
        TInfoViewBaseForm *page = form.GetCurrentInfoView();
        QVERIFY(page);
        page->GetGridView()->setFocus();
        QTRY_VERIFY(page->GetGridView()->hasFocus());
        QVERIFY(page->GetDataSet()->GetDataSet()->RecordCount() > 0);
        QVERIFY(form.actActionInfoEdit->isEnabled());
        QVERIFY(form.actActionInfoDelete->isEnabled());

        const int typeID = page->GetInfoTypeID();
        const int empty =
            KqTest::NewFolder(typeID, TInfoTypeMgr::GetInstance()->GetRootFolderID(typeID), QStringLiteral("空"));
        page->ShowFolder(empty);
        QCOMPARE(page->GetDataSet()->GetDataSet()->RecordCount(), 0);
        QVERIFY(page->GetGridView()->hasFocus());
        QVERIFY(!form.actActionInfoEdit->isEnabled());
        QVERIFY(!form.actActionInfoDelete->isEnabled());
    }

    // The locate/filter box belongs to the folder shown: another folder shows with its own choice of
    // locate or filter and an empty box, unfiltered, and the next Enter there writes that folder's
    // choice, not the one of the folder left.
    void locateBoxFollowsTheFolderShown()
    {
        TStartedMainForm started(TStartedMainForm::AsMainForm);
        QVERIFY(started.Show(true));
        TMainForm &form = started.Form;
        TInfoViewBaseForm *page = form.GetCurrentInfoView();
        QVERIFY(page);
        TInfoNavigatorFrame *navigator = nullptr;
        for (TInfoNavigatorFrame *frame : form.findChildren<TInfoNavigatorFrame *>())
            if (frame->isVisible())
                navigator = frame;
        QVERIFY(navigator);
        auto folderNode = [navigator](const QString &AName) {
            const QList<QTreeWidgetItem *> found =
                navigator->tvInfoFolder->findItems(AName, Qt::MatchExactly | Qt::MatchRecursive);
            return found.value(0);
        };
        QTreeWidgetItem *colleagues = folderNode(QStringLiteral("同事"));
        QTreeWidgetItem *friends = folderNode(QStringLiteral("朋友"));
        QVERIFY(colleagues && friends);
        auto rows = [page] { return page->GetGridView()->model()->rowCount(); };

        navigator->tvInfoFolder->setCurrentItem(colleagues);
        QCOMPARE(page->GetFolderID(), TFolderTreeWidgets::NodeData(colleagues));
        const int colleagueRows = rows();
        QVERIFY(colleagueRows > 1);
        QLineEdit *box = form.cbiLocateOrFilterText->lineEdit();
        box->setFocus();
        box->insert(QStringLiteral("张")); // as an input method types it
        form.actEditInfoFilter->trigger();
        QCOMPARE(rows(), 1);
        QCOMPARE(form.actEditInfoLocateOrFilter->text(), QStringLiteral("过滤"));

        navigator->tvInfoFolder->setCurrentItem(friends);
        QCOMPARE(page->GetFolderID(), TFolderTreeWidgets::NodeData(friends));
        QCOMPARE(form.cbiLocateOrFilterText->currentText(), QString());
        QCOMPARE(form.actEditInfoLocateOrFilter->text(), QStringLiteral("定位"));
        QVERIFY(form.actEditInfoLocate->isChecked());
        const int friendRows = rows();
        QVERIFY(friendRows > 0);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(rows(), friendRows);
        QCOMPARE(page->GetViewSetting()->GetGeneralSetting()->GetLocateOrFilterType(), TLocateOrFilterType::loftLocate);

        // Back in the first folder: its own choice, filter, with an empty box over all its rows.
        navigator->tvInfoFolder->setCurrentItem(colleagues);
        QCOMPARE(form.cbiLocateOrFilterText->currentText(), QString());
        QCOMPARE(form.actEditInfoLocateOrFilter->text(), QStringLiteral("过滤"));
        QVERIFY(form.actEditInfoFilter->isChecked());
        QCOMPARE(rows(), colleagueRows);
    }

    // A text that matches no record turns the locate/filter box a light red, with a beep and a
    // word in the status bar, in both modes; typing again, or a text that matches, gives the box
    // back its colour and the status bar its count.
    void aLocateWithoutAMatchShowsInTheBox_data()
    {
        QTest::addColumn<bool>("filter");
        QTest::newRow("locate") << false;
        QTest::newRow("filter") << true;
    }
    void aLocateWithoutAMatchShowsInTheBox()
    {
        QFETCH(bool, filter);
        TStartedMainForm started(TStartedMainForm::AsMainForm);
        QVERIFY(started.Show(true));
        TMainForm &form = started.Form;
        QVERIFY(form.GetCurrentInfoView());
        QLineEdit *box = form.cbiLocateOrFilterText->lineEdit();
        const QColor normal = box->palette().color(QPalette::Base);
        const auto base = [box] { return box->palette().color(QPalette::Base); };
        TSoundPlayer::SetRecording(true);
        const auto stopRecording = qScopeGuard([] { TSoundPlayer::SetRecording(false); });
        TSoundPlayer::ClearPlayed();

        box->setFocus();
        box->insert(QStringLiteral("没有这个人"));
        (filter ? form.actEditInfoFilter : form.actEditInfoLocate)->trigger();
        QVERIFY(base() != normal);
        QVERIFY(base().red() > base().green() && base().red() > base().blue());
        QCOMPARE(TSoundPlayer::Played(), QStringList{QStringLiteral("beep")});
        QCOMPARE(form.sbMain->currentMessage(), QStringLiteral("没有找到“没有这个人”。"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(base(), normal);
        QCOMPARE(form.sbMain->currentMessage(), QString());

        box->clear();
        box->insert(QStringLiteral("张"));
        (filter ? form.actEditInfoFilter : form.actEditInfoLocate)->trigger();
        QCOMPARE(base(), normal);
        QCOMPARE(TSoundPlayer::Played().size(), 1);
    }

    // The record keys on a focused list row act on the record: it goes to the recycle bin and
    // none of its fields changes, however the row was clicked before.
    void recordKeysOnAFocusedRowDeleteTheRecord_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << int(Qt::ControlModifier);
    }
    void recordKeysOnAFocusedRowDeleteTheRecord()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TStartedMainForm started(TStartedMainForm::AsMainForm);
        QVERIFY(started.Show(true));
        TMainForm &form = started.Form;
        TInfoViewBaseForm *page = form.GetCurrentInfoView();
        QVERIFY(page);
        TGridView *grid = page->GetGridView();
        TDataSet *rows = page->GetDataSet()->GetDataSet();
        const int count = rows->RecordCount();
        QVERIFY(count > 1);
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        const int column = grid->DataModel()->ColumnOfField(QStringLiteral("C_FullName"));
        const QRect cell = grid->visualRect(grid->model()->index(1, column));
        // Two single clicks on the row: the second one lands on the selected row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QVERIFY(!grid->IsEditing());
        TDomainObject *focused = page->GetFocusedInfo();
        const int id = focused->GetID();
        const QString name = focused->GetDataSet()->FieldByName(QStringLiteral("C_FullName"))->AsString();

        QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(rows->RecordCount(), count - 1);
        QVERIFY(!rows->Locate(QStringLiteral("C_ID"), id, 0));
        const QString sql = QStringLiteral("SELECT C_DeletedFlag, C_FullName FROM T_Contact WHERE C_ID = %1").arg(id);
        IDataSetSourcePtr stored = DBFile()->GetConnection()->OpenQuery(sql, 0);
        QCOMPARE(stored->GetDataSet()->RecordCount(), 1);
        QVERIFY(stored->GetDataSet()->FieldByName(QStringLiteral("C_DeletedFlag"))->AsBoolean());
        QCOMPARE(stored->GetDataSet()->FieldByName(QStringLiteral("C_FullName"))->AsString(), name);
        stored.reset();
    }

    // Restoring the last record of the recycle bin leaves nothing to delete: the delete command
    // (menu and toolbar) is off, as it is on any empty list.
    void deleteIsOffOnceTheRecycleBinIsEmptied()
    {
        TStartedMainForm started(TStartedMainForm::AsMainForm);
        QVERIFY(started.Show(true));
        TMainForm &form = started.Form;
        TInfoViewBaseForm *contacts = form.GetCurrentInfoView();
        QVERIFY(contacts);
        contacts->GetGridView()->setFocus();
        QTRY_VERIFY(contacts->GetGridView()->hasFocus());
        QTest::keyClick(contacts->GetGridView(), Qt::Key_Delete);

        form.nbMain->SetActivePanel(form.nbMain->FindPanel(QStringLiteral("pnlRecycleBin")));
        TInfoViewBaseForm *bin = form.GetCurrentInfoView();
        QVERIFY(bin && bin->IsShowingDeletedInfos());
        TGridView *grid = bin->GetGridView();
        TDataSet *rows = bin->GetDataSet()->GetDataSet();
        QVERIFY(rows->RecordCount() > 0);
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        for (int left = rows->RecordCount(); left > 0; --left)
        {
            grid->selectRow(0);
            QTRY_VERIFY(form.actActionInfoUndelete->isEnabled());
            QVERIFY(form.actActionInfoDelete->isEnabled());
            form.actActionInfoUndelete->trigger();
            QCOMPARE(rows->RecordCount(), left - 1);
        }
        QCoreApplication::processEvents();
        QVERIFY(!form.actActionInfoUndelete->isEnabled());
        QVERIFY(!form.actActionInfoDelete->isEnabled());
        QVERIFY(!form.actActionInfoEdit->isEnabled());
    }

    void pageMessageIsQueued()
    {
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        const int noteType = TInfoTypeMgr::GetInstance()->FindByClassName(QStringLiteral("TNote"))->GetID();
        form.PostShowWorkPage(0x100 | wpkInfo, noteType);
        TWorkPageKind kind = wpkInfo;
        int typeID = 0;
        form.GetShownWorkPage(kind, typeID);
        QVERIFY(typeID != noteType);
        QTRY_VERIFY([&] {
            form.GetShownWorkPage(kind, typeID);
            return typeID == noteType;
        }());
        QCOMPARE(kind, wpkInfo);
        QCOMPARE(form.nbMain->ActivePanel()->objectName(), QStringLiteral("pnlNote"));
    }

    void reminderWindowAndHolidayImportCommands()
    {
        TReminderHooks &hooks = TReminderHooks::Instance();
        QWidget *reminder = hooks.CreateWindow();
        QVERIFY(reminder != nullptr);
        const TReminderHooks saved = hooks;
        int imports = 0;
        int rebuilds = 0;
        hooks.ImportHolidays = [&](QWidget *, bool &ARemindersAdded) {
            ++imports;
            ARemindersAdded = true;
            return true;
        };
        hooks.Rebuild = [&] { ++rebuilds; };
        const auto restore = qScopeGuard([&] {
            hooks = saved;
            hooks.FreeWindow();
        });

        auto form = std::make_unique<TMainForm>();
        QVERIFY(form->mnuTools->actions().contains(form->actToolsImportHolidays));
        QCOMPARE(form->actToolsImportHolidays->text(), QStringLiteral("导入节日..."));
        form->show();
        QTRY_VERIFY(!form->IsFirstShow());
        // The view command hides the window when it shows (the demo file may have something due)
        // and shows it otherwise, and is checked while it shows.
        const bool shown = reminder->isVisible();
        form->actViewReminder->trigger();
        QCOMPARE(reminder->isVisible(), !shown);
        QCOMPARE(form->actViewReminder->isChecked(), !shown);
        form->actViewReminder->trigger();
        QCOMPARE(reminder->isVisible(), shown);
        QCOMPARE(form->actViewReminder->isChecked(), shown);
        // An import that added reminders has the service read its lists again.
        QVERIFY(form->actToolsImportHolidays->isEnabled());
        form->actToolsImportHolidays->trigger();
        QCOMPARE(imports, 1);
        QCOMPARE(rebuilds, 1);
        form->close();
        form.reset();
        DBFile()->Close();
    }

    // An import writes without the model's notifications: events imported through "导入..." on
    // the event page still reach the reminder service's due list, which the main window has read
    // again.
    // "页面设置..." of the File menu sets up the printer that the print and the preview use.
    void pageSetupFromTheFileMenu()
    {
        QList<int> commands;
        THtmlPrintSystem::SetCommandRunner([&](int ACommand, QPrinter *APrinter, QTextDocument *, QWidget *) {
            commands << ACommand;
            APrinter->setPageOrientation(QPageLayout::Landscape);
            return true;
        });
        const TScopeExit restore([] { THtmlPrintSystem::SetCommandRunner(nullptr); });
        TMainForm form;
        QAction *setup = form.ListTransferCommands()->actFilePageSetup;
        QVERIFY(form.mnuFile->actions().contains(setup));
        QVERIFY(setup->isEnabled());
        setup->trigger();
        QTRY_COMPARE(commands, QList<int>{THtmlPrintSystem::cmdPageSetup});
        QCOMPARE(form.ListTransferCommands()->PrintSystem()->Printer()->pageLayout().orientation(),
                 QPageLayout::Landscape);
    }

    void importedEventsJoinTheReminders()
    {
        const TMockClock clock(QDateTime(QDate(2031, 5, 6), QTime(9, 0)));
        const QString csv = KqTest::NewTempFileName(QStringLiteral(".csv"));
        // Each reminds half an hour before it starts: the first is due at once, the second within
        // the day, the third not before the next rebuild.
        KqTest::WriteTextFile(csv, QStringLiteral("主题,开始日期,开始时间,提醒\r\n"
                                                  "导入的会议,2031-5-6,9:10,提前30分钟\r\n"
                                                  "导入的晚餐,2031-5-6,19:00,提前30分钟\r\n"
                                                  "导入的旅行,2031-6-1,9:00,提前30分钟\r\n"));
        TMainForm form;
        form.show();
        QTRY_VERIFY(!form.IsFirstShow());
        const int eventType = TInfoTypeMgr::GetInstance()->FindByClassName(QStringLiteral("TEvent"))->GetID();
        form.ShowWorkPage(wpkInfo, eventType);
        TReminder *reminder = TReminder::GetInstance(false);
        QVERIFY(reminder && reminder->GetEventList());

        QStringList steps;
        QTimer::singleShot(0, &form, [&] {
            auto *dialog = qobject_cast<TImportForm *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            steps << QString::number(dialog->LoadFile(csv));
            dialog->btnNext->click();
            dialog->btnNext->click();
            steps << QString::number(dialog->GetStep());
            dialog->btnStart->click();
            steps << QString::number(dialog->GetResult().Imported);
            dialog->btnCancel->click();
        });
        QVERIFY(form.ListTransferCommands()->actToolsImport->isEnabled());
        form.ListTransferCommands()->actToolsImport->trigger();
        QCOMPARE(steps, (QStringList{"1", "2", "3"}));

        const auto idOf = [](const QString &AContent) {
            IDataSetSourcePtr rows = DBFile()->GetConnection()->OpenReadOnly(
                QStringLiteral("SELECT C_ID FROM T_Event WHERE C_Content = '%1'").arg(AContent));
            return rows->GetDataSet()->IsEmpty() ? MinInt : rows->Fields(0)->AsInteger();
        };
        const TRemindEventDataSet *events = reminder->GetEventList();
        const TRemindRow *meeting = events->FindRow(idOf(QStringLiteral("导入的会议")));
        QVERIFY(meeting != nullptr);
        QVERIFY(TRemindEventTaskDataSetBase::IsDue(*meeting, NowDateTime()));
        const TRemindRow *dinner = events->FindRow(idOf(QStringLiteral("导入的晚餐")));
        QVERIFY(dinner != nullptr);
        QVERIFY(!TRemindEventTaskDataSetBase::IsDue(*dinner, NowDateTime()));
        QCOMPARE(events->FindRow(idOf(QStringLiteral("导入的旅行"))), nullptr);
        form.close();
        DBFile()->Close();
    }

    void everyCommandShownDoesSomething()
    {
        TMainForm form;
        QStringList titles;
        for (QAction *action : form.tbMainMenu->actions())
            titles << action->text();
        QCOMPARE(titles,
                 (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("编辑(&E)"), QStringLiteral("视图(&V)"),
                              QStringLiteral("转到(&G)"), QStringLiteral("工具(&T)"), QStringLiteral("动作(&A)"),
                              QStringLiteral("帮助(&H)")}));
        QCOMPARE(ActionTexts(form.mnuFile),
                 (QStringList{QStringLiteral("新建..."), QStringLiteral("打开..."), QStringLiteral("另存为..."),
                              QStringLiteral("文件夹"), QStringLiteral("页面设置..."), QStringLiteral("打印..."),
                              QStringLiteral("打印预览..."), QStringLiteral("密码..."),
                              QStringLiteral("最近使用的文件"), QStringLiteral("退出")}));
        QCOMPARE(ActionTexts(form.pmTrayIcon),
                 (QStringList{QStringLiteral("新建"), QStringLiteral("最小化"), QStringLiteral("还原"),
                              QStringLiteral("提醒窗口"), QStringLiteral("帮助"), QStringLiteral("退出")}));
        QCOMPARE(form.actHelpVisitSoftwareWebsite->text(), QStringLiteral("访问个人信息管家网站"));
        // Only panels whose pages exist are on the bar, and the Go-to menu leads only to them.
        QStringList panels;
        for (int i = 0; i < form.nbMain->PanelCount(); ++i)
            panels << form.nbMain->Panels(i)->objectName();
        QCOMPARE(panels,
                 (QStringList{QStringLiteral("pnlCalendars"), QStringLiteral("pnlContact"), QStringLiteral("pnlEvent"),
                              QStringLiteral("pnlTask"), QStringLiteral("pnlDiary"), QStringLiteral("pnlNote"),
                              QStringLiteral("pnlPassword"), QStringLiteral("pnlFavorite"),
                              QStringLiteral("pnlAdvancedFind"), QStringLiteral("pnlRecycleBin")}));
        QCOMPARE(ActionTexts(form.mnuGoto),
                 (QStringList{QStringLiteral("今日"), QStringLiteral("日历"), QStringLiteral("联系人"),
                              QStringLiteral("事件"), QStringLiteral("任务"), QStringLiteral("日记"),
                              QStringLiteral("桌面便笺"), QStringLiteral("备忘"), QStringLiteral("密码"),
                              QStringLiteral("软件注册码"), QStringLiteral("Email帐户"), QStringLiteral("FTP帐户"),
                              QStringLiteral("网址"), QStringLiteral("搜索"), QStringLiteral("回收站")}));
        // One New item per kind with an edit window, in the fixed order, in all three places.
        QCOMPARE(ActionTexts(form.mnuNew).size(), 11);
        QCOMPARE(ActionTexts(form.mnuNewToolbar).mid(0, 4),
                 (QStringList{QStringLiteral("新联系人"), QStringLiteral("新事件"), QStringLiteral("新任务"),
                              QStringLiteral("新日记")}));
        QCOMPARE(ActionTexts(form.mnuNewTray), ActionTexts(form.mnuNewToolbar));
    }

    void showWorkPageSelectsThePanelOfTheType_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("caption");
        QTest::newRow("event") << "TEvent"
                               << "pnlEvent" << QStringLiteral("所有事件");
        QTest::newRow("task") << "TTask"
                              << "pnlTask" << QStringLiteral("所有任务");
        QTest::newRow("note") << "TNote"
                              << "pnlNote" << QStringLiteral("所有备忘");
        QTest::newRow("software code") << "TSoftRegCode"
                                       << "pnlPassword" << QStringLiteral("所有软件注册码");
        QTest::newRow("favourite") << "TFavoriteURL"
                                   << "pnlFavorite" << QStringLiteral("所有网址");
    }
    void showWorkPageSelectsThePanelOfTheType()
    {
        QFETCH(QString, className);
        QFETCH(QString, panel);
        QFETCH(QString, caption);
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        const int typeID = TInfoTypeMgr::GetInstance()->FindByClassName(className)->GetID();
        form.ShowWorkPage(wpkInfo, typeID);
        QCOMPARE(form.nbMain->ActivePanel()->objectName(), panel);
        QVERIFY(form.GetCurrentInfoView());
        QCOMPARE(form.GetCurrentInfoTypeID(), typeID);
        QCOMPARE(form.GetInfoTypeID(), typeID);
        QCOMPARE(form.windowTitle(), QStringLiteral("复件 Demo.qvf - 个人信息管家 - %1").arg(caption));
        // The Go-to menu checks the page shown.
        emit form.mnuGoto->aboutToShow();
        QStringList checked;
        for (QAction *item : form.mnuGoto->actions())
            if (item->isChecked())
                checked << item->text();
        QCOMPARE(checked.size(), 1);
        QVERIFY(caption.endsWith(checked.constFirst()));
        // The recycle bin opens on the type shown, with its deleted records.
        form.nbMain->SetActivePanel(form.nbMain->FindPanel(QStringLiteral("pnlRecycleBin")));
        QCOMPARE(form.nbMain->ActivePanel()->objectName(), QStringLiteral("pnlRecycleBin"));
        QVERIFY(form.GetCurrentInfoView());
        QVERIFY(form.GetCurrentInfoView()->IsShowingDeletedInfos());
        QCOMPARE(form.GetCurrentInfoTypeID(), typeID);
        TWorkPageKind kind = wpkInfo;
        int shownType = MinInt;
        form.GetShownWorkPage(kind, shownType);
        QCOMPARE(kind, wpkRecycleBin);
        QCOMPARE(shownType, typeID);
        auto *bin = form.findChild<TRecycleBinNavigatorFrame *>();
        QVERIFY(bin);
        QCOMPARE(bin->tvInfoTypes->topLevelItemCount(), 11);
        QCOMPARE(form.windowTitle(),
                 QStringLiteral("复件 Demo.qvf - 个人信息管家 - %1").arg(bin->tvInfoTypes->currentItem()->text(0)));
    }

    // Save as goes on with the page that was shown, in the copy; so does a copy that failed, in
    // the file still open.
    void saveAsKeepsThePageShown_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("copyFails");
        QTest::newRow("note list") << int(wpkInfo) << "TNote" << QStringLiteral("所有备忘") << false;
        QTest::newRow("task recycle bin") << int(wpkRecycleBin) << "TTask" << QStringLiteral("任务") << false;
        QTest::newRow("calendar") << int(wpkCalendar) << QString() << QStringLiteral("日历") << false;
        QTest::newRow("note list, copy failed") << int(wpkInfo) << "TNote" << QStringLiteral("所有备忘") << true;
    }
    void saveAsKeepsThePageShown()
    {
        QFETCH(int, kind);
        QFETCH(QString, className);
        QFETCH(QString, caption);
        QFETCH(bool, copyFails);
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        const QString original = DBFile()->GetFileName();
        const auto forgetTarget = qScopeGuard([&form] { form.mrulRecentFiles->SetItems({}); });
        const int typeID =
            className.isEmpty() ? MinInt : TInfoTypeMgr::GetInstance()->FindByClassName(className)->GetID();
        form.ShowWorkPage(TWorkPageKind(kind), typeID);
        const QString shownTitle = form.windowTitle();
        QVERIFY2(shownTitle.endsWith(caption), qPrintable(shownTitle));
        QVERIFY(shownTitle != DemoCaption);

        TScriptedDialogService dialogs;
        dialogs.Install();
        // A folder that does not exist cannot take the copy.
        const QString target =
            copyFails ? KqTest::NewTempFileName() + QStringLiteral("/none/复件.qvf") : KqTest::NewTempFileName();
        dialogs.AnswerFileDialog(target);
        if (copyFails)
            dialogs.AnswerMessageBox(QMessageBox::Ok);
        form.actFileSaveAs->trigger();
        QCOMPARE(dialogs.MessageBoxes.size(), copyFails ? 1 : 0);
        QCOMPARE(DBFile()->GetFileName(), copyFails ? original : target);
        TWorkPageKind shownKind = wpkToday;
        int shownType = MinInt;
        form.GetShownWorkPage(shownKind, shownType);
        QCOMPARE(int(shownKind), kind);
        if (!className.isEmpty())
            QCOMPARE(shownType, typeID);
        QVERIFY(form.GetCurrentWorkPage() != TWorkPageBaseForm::GetNullPage());
        // The title names the file open now and the same page.
        const QString pagePart = shownTitle.mid(QFileInfo(original).fileName().size());
        QCOMPARE(form.windowTitle(), QFileInfo(DBFile()->GetFileName()).fileName() + pagePart);
    }

    // On a low screen no page makes the window taller than the screen's room: the event and task
    // lists' filter choices made the navigation pane, and with it the window, grow past the bottom.
    void noPageMakesTheWindowTallerThanTheScreen()
    {
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        // A 1024x600 screen less a panel of 24 and a title bar of 36.
        const int room = 600 - 24 - 36;
        auto check = [&](const QString &APage) {
            QCoreApplication::processEvents();
            const int needed = form.minimumSizeHint().height();
            QVERIFY2(needed <= room && form.minimumHeight() <= room,
                     qPrintable(QStringLiteral("%1: %2 needed, %3 on the screen").arg(APage).arg(needed).arg(room)));
        };
        for (int i = 0; i < form.nbMain->PanelCount(); ++i)
        {
            TNavBarPanel *panel = form.nbMain->Panels(i);
            form.nbMain->SetActivePanel(panel);
            check(panel->objectName());
        }
        for (const char *className : {"TEvent", "TTask"})
        {
            form.ShowWorkPage(wpkInfo, TInfoTypeMgr::GetInstance()->FindByClassName(className)->GetID());
            check(QString::fromLatin1(className));
        }
        form.ShowWorkPage(wpkToday, MinInt);
        check(QStringLiteral("today"));
    }

    void todayPageShowsInTheCalendarsPanel()
    {
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        form.ShowWorkPage(wpkToday, MinInt);
        QCOMPARE(form.nbMain->ActivePanel()->objectName(), QStringLiteral("pnlCalendars"));
        QVERIFY(qobject_cast<TTodayForm *>(form.GetCurrentWorkPage()));
        QCOMPARE(form.windowTitle(), QStringLiteral("复件 Demo.qvf - 个人信息管家 - 今日"));
        // The page stands for the events, and the calendar's quick-new commands work on it.
        QCOMPARE(form.GetCurrentInfoTypeID(), TInfoTypeMgr::GetInstance()->FindByClassName("TEvent")->GetID());
        QVERIFY(form.CalendarCommands()->actCalendarViewActionNewTask->isVisible());
    }

    void toolsFindOpensTheFindPageOfTheShownType()
    {
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        const int noteType = TInfoTypeMgr::GetInstance()->FindByClassName(QStringLiteral("TNote"))->GetID();
        form.ShowWorkPage(wpkInfo, noteType);
        QVERIFY(!form.actToolsAdvancedFind->isChecked());
        QCOMPARE(form.actToolsAdvancedFind->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
        form.actToolsAdvancedFind->trigger();
        QCOMPARE(form.nbMain->ActivePanel()->objectName(), QStringLiteral("pnlAdvancedFind"));
        TInfoViewBaseForm *page = form.GetCurrentInfoView();
        QVERIFY(page && page->IsFindPage());
        QCOMPARE(page->GetInfoTypeID(), noteType);
        // The page has the pane's folders to search in.
        QVERIFY(page->GetFindFoldersInfo());
        QCOMPARE(form.windowTitle(), QStringLiteral("复件 Demo.qvf - 个人信息管家 - 搜索备忘"));
        QVERIFY(form.actToolsAdvancedFind->isChecked());
        TWorkPageKind kind = wpkInfo;
        int typeID = MinInt;
        form.GetShownWorkPage(kind, typeID);
        QCOMPARE(kind, wpkAdvancedFind);
        QCOMPARE(typeID, noteType);
        // A search over every note of the demo.
        page->GetFindForm()->btnFind->click();
        QCOMPARE(page->GetFindForm()->GetFoundCount(),
                 DBFile()
                     ->GetConnection()
                     ->OpenQuery(QStringLiteral("SELECT C_ID FROM T_Note WHERE C_DeletedFlag = 0"), 0)
                     ->GetDataSet()
                     ->RecordCount());
        QVERIFY(page->GetFindForm()->GetFoundCount() > 0);
        // Again: back to the list of the type.
        form.actToolsAdvancedFind->trigger();
        QCOMPARE(form.nbMain->ActivePanel()->objectName(), QStringLiteral("pnlNote"));
        QVERIFY(form.GetCurrentInfoView() && !form.GetCurrentInfoView()->IsFindPage());
        QVERIFY(!form.actToolsAdvancedFind->isChecked());
    }

    void newRecordCommandFollowsThePage()
    {
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        const int noteType = TInfoTypeMgr::GetInstance()->FindByClassName(QStringLiteral("TNote"))->GetID();
        form.ShowWorkPage(wpkInfo, noteType);
        QCOMPARE(form.actActionNewInfo->text(), QStringLiteral("新备忘"));
        QVERIFY(form.actActionNewInfo->isVisible());
        const int before = TEditInfoFormRegistry::GetInstance()->Count();
        form.actActionNewInfo->trigger();
        QCOMPARE(TEditInfoFormRegistry::GetInstance()->Count(), before + 1);
        TEditInfoBaseForm *editor = TEditInfoFormRegistry::GetInstance()->Item(before);
        QCOMPARE(editor->InfoClass()->ClassName(), QStringLiteral("TNote"));
        QVERIFY(editor->isVisible());
        editor->close();
    }

    // Closing the program while an edit window holds changes asks once: the answer stands when the
    // program's end then closes that window.
    void exitAsksOnceForAnEditWindowsChanges()
    {
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        form.ShowWorkPage(wpkInfo, TInfoTypeMgr::GetInstance()->FindByClassName(QStringLiteral("TNote"))->GetID());
        const int before = TEditInfoFormRegistry::GetInstance()->Count();
        form.actActionNewInfo->trigger();
        QCOMPARE(TEditInfoFormRegistry::GetInstance()->Count(), before + 1);
        const QPointer<TEditInfoBaseForm> editor(TEditInfoFormRegistry::GetInstance()->Item(before));
        auto *title = editor->findChild<QLineEdit *>(QStringLiteral("edtTitle"));
        QVERIFY(title != nullptr);
        title->setFocus();
        title->insert(QStringLiteral("不存的备忘")); // as typed
        TScriptedDialogService dialogs;
        dialogs.Install();
        dialogs.AnswerMessageBox(QMessageBox::No);
        form.close();
        QVERIFY(!form.isVisible());
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
        QCOMPARE(dialogs.MessageBoxes.at(0).Text, QStringLiteral("是否保存对“不存的备忘”的更改？"));
        // As the program's end closes the windows left open.
        QVERIFY(editor->close());
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
        QTRY_VERIFY(editor.isNull());
        IDataSetSourcePtr saved = DBFile()->GetConnection()->OpenQuery(
            QStringLiteral("SELECT COUNT(*) FROM T_Note WHERE C_Title = '不存的备忘'"), 0);
        QCOMPARE(saved->Fields(0)->AsInteger(), 0);
    }

    // "新事件", "新任务" and "新日记" of the contact page are for the selected contacts: with none
    // selected, or on the recycle bin's contacts, they are off and do nothing.
    void contactCommandsNeedSelectedContacts()
    {
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        TInfoViewBaseForm *contacts = form.GetCurrentInfoView();
        QVERIFY(contacts && contacts->SupportsContactActions());
        const QList<QAction *> commands{form.actActionContactNewEvent, form.actActionContactNewTask,
                                        form.actActionContactNewDiary};
        const auto usable = [&form, &commands] {
            emit form.mnuAction->aboutToShow();
            QList<bool> states;
            for (QAction *command : commands)
                states << (command->isVisible() && command->isEnabled());
            emit form.mnuAction->aboutToHide();
            return states;
        };
        TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance();
        const int before = editors->Count();

        contacts->GetGridView()->selectRow(0);
        QCOMPARE(usable(), QList<bool>(3, true));
        const QList<int> selected = contacts->GetSelectedIDs();
        QCOMPARE(selected.size(), 1);
        form.actActionContactNewTask->trigger();
        QCOMPARE(editors->Count(), before + 1);
        TEditInfoBaseForm *editor = editors->Item(before);
        QCOMPARE(editor->InfoClass()->ClassName(), QStringLiteral("TTask"));
        QCOMPARE(editor->GetInfo()->GetContacts()->GetIDs(), selected);
        editor->close();
        QTRY_COMPARE(editors->Count(), before);

        contacts->GetGridView()->clearSelection();
        QVERIFY(!contacts->HasSelection());
        QCOMPARE(usable(), QList<bool>(3, false));
        form.actActionContactNewEvent->trigger();
        QCOMPARE(editors->Count(), before);

        // A contact in the recycle bin is shown there, with the commands visible but off.
        contacts->GetGridView()->selectRow(0);
        contacts->DeleteSelected();
        form.nbMain->SetActivePanel(form.nbMain->FindPanel(QStringLiteral("pnlRecycleBin")));
        TInfoViewBaseForm *bin = form.GetCurrentInfoView();
        QVERIFY(bin && bin->IsShowingDeletedInfos() && bin->SupportsContactActions());
        bin->GetGridView()->selectRow(0);
        QVERIFY(bin->HasSelection());
        emit form.mnuAction->aboutToShow();
        for (QAction *command : commands)
            QVERIFY(command->isVisible() && !command->isEnabled());
        emit form.mnuAction->aboutToHide();
        form.actActionContactNewDiary->trigger();
        QCOMPARE(editors->Count(), before);
        // Back again for the tests that follow.
        bin->UndeleteSelected();
        QCOMPARE(bin->GetDataSet()->GetDataSet()->RecordCount(), 0);
    }

    void quickActionsOfTheFocusedContactFollowTheSeparator()
    {
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        TInfoViewBaseForm *page = form.GetCurrentInfoView();
        QVERIFY(page && page->GetDataSet() && page->GetDataSet()->GetDataSet()->RecordCount() > 0);
        emit form.mnuAction->aboutToShow();
        const QList<QAction *> items = form.mnuAction->actions();
        const int separator = items.indexOf(form.sepitmInfoActionsMainMenu);
        QVERIFY(separator >= 0);
        int quick = 0;
        for (int i = separator + 1; i < items.size(); ++i)
            if (TInfoActionsBuilder::IsQuickActionItem(items.at(i)))
                ++quick;
        // Every demo contact has an address or a web page.
        QVERIFY(quick > 0);
        emit form.mnuAction->aboutToShow();
        int again = 0;
        for (QAction *item : form.mnuAction->actions())
            again += TInfoActionsBuilder::IsQuickActionItem(item) ? 1 : 0;
        QCOMPARE(again, quick);
    }

    void viewCommandsToggleTheBarsAndTheOptions()
    {
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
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
    }

    // Reached through the navigation bar, the Today and calendar pages stand for the events: the
    // New command (Ctrl+N) offers and opens a new event.
    void newCommandOnTheCalendarsPanelMakesAnEvent()
    {
        TStartedMainForm started(TStartedMainForm::AsMainForm);
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        form.ShowWorkPage(wpkInfo, TInfoTypeMgr::GetInstance()->FindByClassName("TContact")->GetID());
        QCOMPARE(form.actActionNewInfo->text(), QStringLiteral("新联系人"));
        QVERIFY(form.nbMain->SetActivePanel(form.nbMain->FindPanel(QStringLiteral("pnlCalendars"))));
        QVERIFY(qobject_cast<TTodayForm *>(form.GetCurrentWorkPage()) ||
                qobject_cast<TCalendarForm *>(form.GetCurrentWorkPage()));
        QCOMPARE(form.GetCurrentInfoTypeID(), TInfoTypeMgr::GetInstance()->FindByClassName("TEvent")->GetID());
        QCOMPARE(form.actActionNewInfo->text(), QStringLiteral("新事件"));
        form.actActionNewInfo->trigger();
        QList<TEditInfoBaseForm *> windows;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<TEditInfoBaseForm *>(widget); window && window->isVisible())
                windows << window;
        QCOMPARE(windows.size(), 1);
        QVERIFY(qobject_cast<TEditEventForm *>(windows.first()));
        qDeleteAll(windows);
    }

    // The calendar's commands show on the calendar page only; the view kinds drive the page and the
    // page's kind checks them; the task pane's item hides the pane and stores the choice.
    void calendarCommandsDriveTheCalendarPage()
    {
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        TCalendarCommands *commands = form.CalendarCommands();
        QVERIFY(!commands->actViewCalendarDay->isVisible());
        QVERIFY(!commands->actActionCalendarGotoDate->isVisible());
        form.ShowWorkPage(wpkCalendar, MinInt);
        auto *page = qobject_cast<TCalendarForm *>(form.GetCurrentWorkPage());
        QVERIFY(page);
        QCOMPARE(form.nbMain->ActivePanel()->objectName(), QStringLiteral("pnlCalendars"));
        QCOMPARE(form.windowTitle(), QStringLiteral("复件 Demo.qvf - 个人信息管家 - 日历"));
        for (QAction *action : {commands->actViewCalendarDay, commands->actViewCalendarWeek,
                                commands->actViewCalendarMonth, commands->actActionCalendarToday,
                                commands->actActionCalendarGotoDate, commands->actCalendarViewActionNewEvent})
            QVERIFY2(action->isVisible(), qPrintable(action->objectName()));

        commands->actViewCalendarWeek->trigger();
        QCOMPARE(page->GetViewKind(), TCalendarViewKind::cvkWeek);
        page->SetViewKind(TCalendarViewKind::cvkDay);
        QVERIFY(commands->actViewCalendarDay->isChecked());
        QVERIFY(!commands->actViewCalendarWeek->isChecked());

        const bool shown = TFileOptions::GetInstance()->GetGeneralFileOptions()->ShowCalendarTaskPane();
        QCOMPARE(page->Scheduler()->IsControlBoxVisible(), shown);
        commands->actViewCalendarTaskPane->trigger();
        QCOMPARE(page->Scheduler()->IsControlBoxVisible(), !shown);
        QCOMPARE(TFileOptions::GetInstance()->GetGeneralFileOptions()->ShowCalendarTaskPane(), !shown);
        commands->actViewCalendarTaskPane->trigger();
        QCOMPARE(page->Scheduler()->IsControlBoxVisible(), shown);

        // Ctrl+N on the calendar opens a new event at the time selected, as the page's own command
        // does.
        page->ShowDate(TCalendarViewKind::cvkDay, EncodeDate(2026, 3, 12));
        page->Scheduler()->SelectTime(EncodeDate(2026, 3, 12) + EncodeTime(14, 0, 0),
                                      EncodeDate(2026, 3, 12) + EncodeTime(15, 0, 0));
        const int before = TEditInfoFormRegistry::GetInstance()->Count();
        form.actActionNewInfo->trigger();
        QCOMPARE(TEditInfoFormRegistry::GetInstance()->Count(), before + 1);
        TEditInfoBaseForm *editor = TEditInfoFormRegistry::GetInstance()->Item(before);
        QCOMPARE(editor->InfoClass()->ClassName(), QStringLiteral("TEvent"));
        auto *event = static_cast<Qv::TEvent *>(editor->GetInfo());
        QCOMPARE(DateTimeToQDateTime(event->GetStartTime()), QDateTime(QDate(2026, 3, 12), QTime(14, 0)));
        editor->close();

        const int contactType = TInfoTypeMgr::GetInstance()->FindByClassName(QStringLiteral("TContact"))->GetID();
        form.ShowWorkPage(wpkInfo, contactType);
        QVERIFY(!commands->actViewCalendarMonth->isVisible());
        QVERIFY(!commands->actCalendarViewActionNewEvent->isVisible());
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
        // The bar keeps its own position: every panel with its large button.
        QCOMPARE(form.nbMain->SplitterPosition(), form.nbMain->PanelCount());
    }

    // By keyboard alone: Tab and Shift+Tab go from pane to pane (the navigation trees, the list,
    // the details and comment panes, the locate box), Ctrl+Tab leaves the rich-text comment box
    // where Tab writes a tab, F6 and Shift+F6 cycle the same panes, and the arrow keys move inside
    // the list.
    void keyboardGoesFromPaneToPane()
    {
        TMainForm form;
        form.resize(1000, 700);
        form.show();
        QTRY_VERIFY(!form.IsFirstShow());
        QVERIFY(QTest::qWaitForWindowActive(&form));
        TInfoViewBaseForm *page = form.GetCurrentInfoView();
        QVERIFY(page);
        TPaneFocusCycler *cycler = form.GetPaneFocusCycler();
        const QList<QWidget *> stops = cycler->Stops();
        QVERIFY2(stops.size() >= 4, qPrintable(QString::number(stops.size())));
        QVERIFY(stops.contains(page->GetGridView()));
        QCOMPARE(stops.last(), form.cbiLocateOrFilterText);
        QVERIFY(stops.first()->isAncestorOf(page) == false && form.nbMain->isAncestorOf(stops.first()));
        const auto commentBox = [](QWidget *AWidget) {
            auto *edit = qobject_cast<QTextEdit *>(AWidget);
            return edit != nullptr && !edit->isReadOnly();
        };

        stops.first()->setFocus();
        QTRY_COMPARE(cycler->CurrentStop(), stops.first());
        QList<QWidget *> forward;
        for (int i = 0; i < stops.size(); ++i)
        {
            QWidget *focus = QApplication::focusWidget();
            if (commentBox(focus))
            {
                const QString before = qobject_cast<QTextEdit *>(focus)->toHtml();
                QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
                QCOMPARE(qobject_cast<QTextEdit *>(focus)->toHtml(), before);
            }
            else
                QTest::keyClick(focus, Qt::Key_Tab);
            forward << cycler->CurrentStop();
        }
        // Round the panes once and back to the first.
        QCOMPARE(forward, stops.mid(1) + stops.mid(0, 1));

        // Shift+Tab goes back: from the first pane to the locate box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(cycler->CurrentStop(), form.cbiLocateOrFilterText);
        // F6 from the locate box comes round to the first pane; Shift+F6 goes back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QCOMPARE(cycler->CurrentStop(), stops.first());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(cycler->CurrentStop(), form.cbiLocateOrFilterText);

        // Inside the list the arrow keys move the current row and the focus stays.
        TGridView *grid = page->GetGridView();
        grid->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QVERIFY(grid->model()->rowCount() >= 3);
        int shownColumn = 1;
        while (shownColumn < grid->model()->columnCount() && grid->isColumnHidden(shownColumn))
            ++shownColumn;
        QVERIFY(shownColumn < grid->model()->columnCount());
        grid->setCurrentIndex(grid->model()->index(0, shownColumn));
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(QApplication::focusWidget(), grid);
        // Also from a cell whose column is hidden (the contact list hides 表示为).
        int hiddenColumn = 0;
        while (hiddenColumn < grid->model()->columnCount() && !grid->isColumnHidden(hiddenColumn))
            ++hiddenColumn;
        QVERIFY(hiddenColumn < grid->model()->columnCount());
        grid->setCurrentIndex(grid->model()->index(1, hiddenColumn));
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex().row(), 2);
        QVERIFY(!grid->isColumnHidden(grid->currentIndex().column()));

        form.actFileExit->trigger();
        DBFile()->Close();
    }

    // "更改密码" is open when the user minimises the main window into the tray. A click on the tray
    // icon, and later a second start of the program, each bring back the window as it was with the
    // dialog on top and focused; the tray menu offers no new record under the dialog.
    void aModalDialogComesBackWithTheWindowFromTheTray()
    {
        TMainForm::SetSystemTrayAvailable(true);
        TModalFormMonitor::Install();
        const auto restore = qScopeGuard([] {
            TMainForm::SetSystemTrayAvailable(std::nullopt);
            TModalFormMonitor::Uninstall();
            TUIUtils::SetMainForm(nullptr);
        });
        TMainForm form;
        TUIUtils::SetMainForm(&form);
        form.showMaximized();
        QTRY_VERIFY(!form.IsFirstShow());
        QVERIFY(DBFile()->IsOpen());

        struct TSeen
        {
            bool Hidden = false, Shown = false, Maximized = false, DialogShown = false;
            QWidget *Active = nullptr;
        };
        QList<TSeen> seen;
        QString dialogCaption;
        bool newDisabledUnderDialog = false;
        const auto minimizeAndRestore = [&](const std::function<void()> &ARestore) {
            QWidget *dialog = QApplication::activeModalWidget();
            TSeen state;
            form.showMinimized();
            state.Hidden = QTest::qWaitFor([&] { return !form.isVisible(); }, 2000);
            ARestore();
            state.Shown = form.isVisible() && !form.isMinimized();
            state.Maximized = form.isMaximized();
            state.DialogShown = dialog->isVisible() && !dialog->isMinimized();
            static_cast<void>(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }, 1000));
            state.Active = QApplication::activeWindow();
            seen << state;
        };
        QWidget *dialog = nullptr;
        QTimer::singleShot(0, &form, [&] {
            dialog = QApplication::activeModalWidget();
            dialogCaption = dialog->windowTitle();
            minimizeAndRestore([&] { emit form.tiMain->activated(QSystemTrayIcon::Trigger); });
            minimizeAndRestore([] { TUniqueAppInstance::ActivateMainForm(); });
            emit form.pmTrayIcon->aboutToShow();
            newDisabledUnderDialog = !form.mnuNewTray->isEnabled();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        form.actFilePassword->trigger();
        QCOMPARE(dialogCaption, QStringLiteral("更改密码"));
        QCOMPARE(seen.size(), 2);
        for (const TSeen &state : std::as_const(seen))
        {
            QVERIFY(state.Hidden);
            QVERIFY(state.Shown);
            QVERIFY(state.Maximized);
            QVERIFY(state.DialogShown);
            QCOMPARE(state.Active, dialog);
        }
        QVERIFY(newDisabledUnderDialog);
        // The dialog is gone and the window takes commands again.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        emit form.pmTrayIcon->aboutToShow();
        QVERIFY(form.mnuNewTray->isEnabled());

        // A window the user had restored to its normal size comes back normal, not maximised.
        form.showNormal();
        form.showMinimized();
        QTRY_VERIFY(!form.isVisible());
        emit form.tiMain->activated(QSystemTrayIcon::Trigger);
        QVERIFY(form.isVisible());
        QVERIFY(!form.isMaximized() && !form.isMinimized());
        form.actFileExit->trigger();
        DBFile()->Close();
    }

    // No entry of the menu bar, the tray menu or the list and folder popups is shown, enabled and
    // dead: on the list page, the calendar and the Today page.
    void everyMenuEntryDoesSomethingOrIsDisabled()
    {
        TMainForm form;
        form.show();
        QTRY_VERIFY(!form.IsFirstShow());
        QVERIFY(form.GetCurrentInfoView());
        QVERIFY(form.GetCurrentInfoView()->GetDataSet()->GetDataSet()->RecordCount() > 0);
        const auto check = [&form](const QString &APage) {
            QStringList dead;
            for (QAction *top : form.tbMainMenu->actions())
                if (top->menu() && top->isVisible())
                    dead.append(DeadEntries(top->menu(), top->text()));
            dead.append(DeadEntries(form.pmTrayIcon, QStringLiteral("tray")));
            dead.append(DeadEntries(form.pmInfoViewList, QStringLiteral("list popup")));
            dead.append(DeadEntries(form.pmFolder, QStringLiteral("folder popup")));
            QVERIFY2(dead.isEmpty(), qPrintable(APage + QStringLiteral(": ") + dead.join(QStringLiteral(", "))));
        };
        check(QStringLiteral("contacts"));
        // Tools, Options is there.
        QVERIFY(form.actToolsOptions->isVisible());
        QVERIFY(ActionTexts(form.mnuTools).contains(QStringLiteral("选项...")));
        form.ShowWorkPage(wpkCalendar, MinInt);
        QVERIFY(qobject_cast<TCalendarForm *>(form.GetCurrentWorkPage()));
        check(QStringLiteral("calendar"));
        form.ShowWorkPage(wpkToday, MinInt);
        check(QStringLiteral("today"));
        // The check sees an entry that does nothing, and lets it pass once disabled.
        QAction *dead = form.mnuTools->addAction(QStringLiteral("无用"));
        form.tbToolbar->addAction(dead);
        form.pmTrayIcon->addAction(dead);
        QCOMPARE(DeadEntries(form.mnuTools, QStringLiteral("工具")), QStringList{QStringLiteral("工具/无用")});
        dead->setEnabled(false);
        QVERIFY(DeadEntries(form.mnuTools, QStringLiteral("工具")).isEmpty());
        form.actFileExit->trigger();
        DBFile()->Close();
    }

    // "检查软件新版本", "访问个人信息管家网站" and "给作者写信" are there only where the locale file names
    // their addresses.
    void helpCommandsFollowTheLocaleAddresses()
    {
        {
            TMainForm form;
            QVERIFY(!form.actHelpCheckForSoftUpdates->isVisible());
            QVERIFY(!form.actHelpSendEmailToAuthor->isVisible());
            QVERIFY(!form.actHelpVisitSoftwareWebsite->isVisible());
        }
        const QString folder = KqTest::NewAppFolderWithAllCalendars();
        KqTest::WriteTextFile(folder + QStringLiteral("Language/Chs/Local.ini"),
                              QStringLiteral("[General]\nAllowUseAllCalendars=1\n[URL]\n"
                                             "LatestVerInfoFileURL=https://example.org/latest.txt\n"
                                             "SupportEmail=support@example.org\n"
                                             "ProductWebsiteURL=https://example.org/infokeeper/\n"));
        TAppInfo::SetAppFolder(folder);
        TLocal::FreeInstance();
        QStringList fetched;
        QList<QUrl> opened;
        TScriptedDialogService dialogs;
        dialogs.Install();
        TCheckForSoftUpdates::SetUrlTextFetcher([&fetched](const QString &AAddress) -> QString {
            fetched.append(AAddress);
            throw Exception(QStringLiteral("no network"));
        });
        TShellOpen::SetOpener([&opened](const QUrl &AUrl) {
            opened.append(AUrl);
            return true;
        });
        const auto restore = qScopeGuard([] {
            TCheckForSoftUpdates::SetUrlTextFetcher({});
            TShellOpen::SetOpener({});
            TAppInfo::SetAppFolder(KqTest::ProgramFolder());
            TLocal::FreeInstance();
        });
        TMainForm form;
        QVERIFY(form.actHelpCheckForSoftUpdates->isVisible());
        QVERIFY(form.actHelpSendEmailToAuthor->isVisible());
        form.actHelpCheckForSoftUpdates->trigger();
        QCOMPARE(fetched, QStringList{QStringLiteral("https://example.org/latest.txt")});
        QCOMPARE(dialogs.MessageBoxes.size(), 1); // the check says it could not get the file
        form.actHelpSendEmailToAuthor->trigger();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.constFirst().scheme(), QStringLiteral("mailto"));
        QVERIFY(opened.constFirst().toString().contains(QStringLiteral("support@example.org")));
        QVERIFY(form.actHelpVisitSoftwareWebsite->isVisible());
        form.actHelpVisitSoftwareWebsite->trigger();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.constLast(), QUrl(QStringLiteral("https://example.org/infokeeper/")));
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
    }

    // F1 on each list page opens that page's topic of HelpInfo.ini; only where no file (and so no
    // page) is open does the help open on its index.
    void helpOpensTheTopicOfTheListPage_data()
    {
        QTest::addColumn<QString>("className");
        QTest::newRow("no file open") << QString();
        for (const TInfoTypeDef &def : TInfoTypeDefs::All())
            QTest::newRow(qPrintable(def.ClassName)) << def.ClassName;
    }
    void helpOpensTheTopicOfTheListPage()
    {
        QFETCH(QString, className);
        QList<QUrl> opened;
        TShellOpen::SetOpener([&opened](const QUrl &AUrl) {
            opened.append(AUrl);
            return true;
        });
        const auto restore = qScopeGuard([] { TShellOpen::SetOpener({}); });
        TScriptedDialogService dialogs;
        dialogs.Install();
        const QString helpFile = TAppInfo::GetHelpFileName();
        if (className.isEmpty())
        {
            TMainForm form;
            form.actHelpContents->trigger();
            QCOMPARE(opened, QList<QUrl>{THelpUtils::HelpUrl(helpFile, QString())});
            return;
        }
        TStartedMainForm started;
        QVERIFY(started.Show());
        TMainForm &form = started.Form;
        const int typeID = TInfoTypeMgr::GetInstance()->FindByClassName(className)->GetID();
        form.ShowWorkPage(wpkInfo, typeID);
        QVERIFY(form.GetCurrentInfoView());
        QCOMPARE(form.GetCurrentInfoTypeID(), typeID);
        form.actHelpContents->trigger();
        const QString key = className.mid(1) + QStringLiteral("View");
        const QString topic =
            TMemIniFile(TLocal::GetHelpInfoFileName()).ReadString(QStringLiteral("General"), key, QString());
        QVERIFY2(!topic.isEmpty(), qPrintable(key));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.constFirst(), THelpUtils::HelpUrl(helpFile, topic));
        QCOMPARE(opened.constFirst().fragment(), key);
        QVERIFY(QFileInfo(opened.constFirst().toLocalFile()).fileName() != QStringLiteral("index.html"));
        QVERIFY(QFileInfo::exists(opened.constFirst().toLocalFile()));
        QVERIFY(dialogs.MessageBoxes.isEmpty());
    }

    // Last: the whole program start and end, which finalises the units.
    void programStartShowsTheDemoCopyAndExitClosesTheFileNormally()
    {
        TOptions::GetInstance()->SetNavBarWidth(220);
        QCOMPARE(StartProgram(qApp), TProgramStart::Started);
        TMainForm *form = TMainForm::Instance();
        QVERIFY(form);
        QTRY_VERIFY(!form->IsFirstShow());
        QCOMPARE(form->windowTitle(), DemoCaption);
        const QString fileName = DBFile()->GetFileName();

        form->resize(1000, 700);
        QVERIFY(form->grab().save(KqTest::ShotPath(QStringLiteral("main.png"))));

        // The program's own look and icon: on the application (so every window has it), the main window and the
        // tray, in place of the document picture of the image lists.
        QVERIFY(TTBXThemeForm::Instance());
        QCOMPARE(QApplication::style()->name().toLower(), TTBXThemeForm::ThemeStyleName().toLower());
        const QIcon icon = TImagesForm::ProgramIcon();
        for (const int size : {16, 32, 256})
            QCOMPARE(icon.pixmap(size, size).size(), QSize(size, size));
        QVERIFY(icon.cacheKey() != TImagesForm::Instance()->SmallMain(0).cacheKey());
        QCOMPARE(qApp->windowIcon().cacheKey(), icon.cacheKey());
        QCOMPARE(form->windowIcon().cacheKey(), icon.cacheKey());
        QCOMPARE(form->tiMain->icon().cacheKey(), icon.cacheKey());
        QVERIFY(icon.pixmap(64, 64).save(KqTest::ShotPath(QStringLiteral("program-icon.png"))));
        form->pmTrayIcon->popup(form->mapToGlobal(QPoint(40, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(form->pmTrayIcon));
        QVERIFY(form->pmTrayIcon->grab().save(KqTest::ShotPath(QStringLiteral("tray-menu.png"))));
        form->pmTrayIcon->hide();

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
