/*
 * Builds the main window's commands, menus, toolbar, navigation-bar panels and tray menu, and
 * rebuilds the menu items that depend on the open file or the shown page. CreateActions and
 * CreateInfoActions make the QAction objects and connect each one to the page, navigator or
 * manager it drives. CreateMenus then places those same objects in the menu bar, the popup menus
 * and the toolbar, so an action's enabled and checked state shows wherever it appears; for that
 * reason it must run after both. Most commands look up the current work page, list view or
 * navigator when they run, not when they are connected, and many menus refresh their states on
 * aboutToShow. ApplyImages sets the icons, which needs CreateMenus to have run, and builds the
 * Go-to and New menus; the Build methods clear and refill their items next to separators kept in
 * fields.
 */
#include "shell/mainwindow/MainFrmMenus.h"
#include "shell/mainwindow/MainFrm.h"
#include "shell/mainwindow/ReminderHooks.h"
#include "model/events/Event.h"

#include "shell/desktopnotes/DesktopStickyNoteManager.h"

#include "shell/mainwindow/CalendarCommands.h"
#include "shell/mainwindow/ListTransferCommands.h"
#include "foundation/app/kqCommandGuard.h"

#include "shell/mainwindow/AboutFrm.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "model/options/FileOptions.h"
#include "shell/mainwindow/HelpManager.h"
#include "model/records/ImagesForm.h"
#include "model/records/ImagesStore.h"
#include "shell/listpage/InfoActions.h"
#include "shell/navigation/InfoNavigatorFram.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/InfoTypeRegistry.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "platform/widgets/NavBar.h"
#include "model/options/Options.h"
#include "shell/datafile/QvDBFileMgr.h"
#include "shell/workpage/WorkPageBaseFrm.h"
#include "foundation/app/kqApplicationEvents.h"
#include "foundation/app/kqCheckForSoftUpdates.h"
#include "foundation/app/kqHasNewSoftVersionPromptFrm.h"
#include "foundation/ui/kqUIUtils.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

// Returns the small main image at AIndex, or an empty QIcon when the image form does not exist yet
// or the index is outside 0 to SmallMainCount()-1. With 40 images, for example, index 45 and index
// -1 both give an empty icon, so no caller reads past the store.
QIcon SmallImage(int AIndex)
{
    TImagesForm *images = TImagesForm::Instance();
    return images && AIndex >= 0 && AIndex < images->SmallMainCount() ? images->SmallMain(AIndex) : QIcon();
}

// Creates an action owned by the form, with an object name so it can be found by name; an empty
// sequence leaves it without a shortcut. Adding it to the form itself lets its shortcut match even
// when the action is in no shown menu or toolbar, because Qt only matches the shortcuts of actions
// added to a shown widget.
QAction *TMainForm::MakeAction(const QString &AName, const QString &ACaption, const QKeySequence &AShortcut)
{
    auto *action = new QAction(ACaption, this);
    action->setObjectName(AName);
    if (!AShortcut.isEmpty())
        action->setShortcut(AShortcut);
    addAction(action);
    return action;
}

void TMainForm::CreateActions()
{
    // Lets each call leave out the shortcut; it only forwards to MakeAction.
    const auto make = [this](const QString &AName, const QString &ACaption, const QKeySequence &AShortcut = {}) {
        return MakeAction(AName, ACaption, AShortcut);
    };
    // The file commands all act through the data-file manager FDBFileMgr. Exit calls close(), so
    // the form gets its close event rather than the program ending directly.
    actFileNew = make(QStringLiteral("actFileNew"), QStringLiteral("新建..."));
    actFileOpen = make(QStringLiteral("actFileOpen"), QStringLiteral("打开..."));
    actFileSaveAs = make(QStringLiteral("actFileSaveAs"), QStringLiteral("另存为..."));
    actFilePassword = make(QStringLiteral("actFilePassword"), QStringLiteral("密码..."));
    actFileExit = make(QStringLiteral("actFileExit"), QStringLiteral("退出"));
    ConnectCommand(actFileNew, &QAction::triggered, this, [this] { FDBFileMgr->NewFile(); });
    ConnectCommand(actFileOpen, &QAction::triggered, this, [this] { FDBFileMgr->OpenFile(); });
    ConnectCommand(actFileSaveAs, &QAction::triggered, this, [this] { FDBFileMgr->SaveAs(); });
    ConnectCommand(actFilePassword, &QAction::triggered, this, [this] { FDBFileMgr->ChangePassword(); });
    ConnectCommand(actFileExit, &QAction::triggered, this, [this] { close(); });

    actEditCut = make(QStringLiteral("actEditCut"), QStringLiteral("剪切"), QKeySequence(QStringLiteral("Ctrl+X")));
    actEditCopy = make(QStringLiteral("actEditCopy"), QStringLiteral("复制"), QKeySequence(QStringLiteral("Ctrl+C")));
    actEditPaste = make(QStringLiteral("actEditPaste"), QStringLiteral("粘贴"), QKeySequence(QStringLiteral("Ctrl+V")));
    actEditDelete =
        make(QStringLiteral("actEditDelete"), QStringLiteral("删除"), QKeySequence(QStringLiteral("Ctrl+D")));
    actEditSelectAll =
        make(QStringLiteral("actEditSelectAll"), QStringLiteral("全选"), QKeySequence(QStringLiteral("Ctrl+A")));
    // In the window context these keys work anywhere inside the main window, but not while another
    // top-level window is active.
    for (QAction *action : {actEditCut, actEditCopy, actEditPaste, actEditDelete, actEditSelectAll})
        action->setShortcutContext(Qt::WindowShortcut);
    // What was cut or copied can be pasted at once, by the key as well: the states follow each
    // of these commands.
    const std::pair<QAction *, void (*)(TWorkPageBaseForm *)> editCommands[] = {{actEditCut, &PageCut},
                                                                                {actEditCopy, &PageCopy},
                                                                                {actEditPaste, &PagePaste},
                                                                                {actEditDelete, &PageDeleteSelection},
                                                                                {actEditSelectAll, &PageSelectAll}};
    // Each pair is bound and the function pointer copied into the lambda through an init-capture,
    // because a structured binding cannot be captured directly before C++20. FCurrWorkPage is read
    // when the command runs, so it is whichever page is current at that moment.
    for (const auto &[action, command] : editCommands)
        ConnectCommand(action, &QAction::triggered, this, [this, command = command] {
            command(FCurrWorkPage);
            UpdateActions();
        });
    // Find is hidden from menus and toolbars but stays on the window with Ctrl+F. It does nothing
    // when no work page is current.
    actEditFind = make(QStringLiteral("actEditFind"), QStringLiteral("查找"), QKeySequence(QStringLiteral("Ctrl+F")));
    actEditFind->setVisible(false);
    actEditFind->setShortcutContext(Qt::WindowShortcut);
    ConnectCommand(actEditFind, &QAction::triggered, this, [this] {
        if (FCurrWorkPage)
            FCurrWorkPage->Find();
    });

    actViewToolbar = make(QStringLiteral("actViewToolbar"), QStringLiteral("工具栏"));
    actViewStatusBar = make(QStringLiteral("actViewStatusBar"), QStringLiteral("状态栏"));
    // Both bars are checkable, so triggered passes the new checked state. The state is written to
    // the options before the bar is shown or hidden, which keeps the stored setting and the screen
    // in step.
    actViewToolbar->setCheckable(true);
    actViewStatusBar->setCheckable(true);
    ConnectCommand(actViewToolbar, &QAction::triggered, this, [this](bool AChecked) {
        TOptions::GetInstance()->SetShowToolbar(AChecked);
        tbToolbar->setVisible(AChecked);
    });
    ConnectCommand(actViewStatusBar, &QAction::triggered, this, [this](bool AChecked) {
        TOptions::GetInstance()->SetShowStatusBar(AChecked);
        sbMain->setVisible(AChecked);
    });

    actHelpContents = make(QStringLiteral("actHelpContents"), QStringLiteral("帮助"), QKeySequence(Qt::Key_F1));
    actHelpTipOfTheDay = make(QStringLiteral("actHelpTipOfTheDay"), QStringLiteral("每日一帖"));
    actHelpVisitSoftwareWebsite = make(QStringLiteral("actHelpVisitSoftwareWebsite"), QStringLiteral("访问软件网站"));
    actHelpAbout = make(QStringLiteral("actHelpAbout"), QStringLiteral("关于..."));
    actHelpCheckForSoftUpdates = make(QStringLiteral("actHelpCheckForSoftUpdates"), QStringLiteral("检查软件新版本"));
    actHelpSendEmailToAuthor = make(QStringLiteral("actHelpSendEmailToAuthor"), QStringLiteral("给作者写信"));
    // When the prompt about a newer version is already open, it is shown and raised, and no second
    // check starts. Otherwise the check runs against the trimmed URL from the locale settings, and
    // this form is passed along.
    ConnectCommand(actHelpCheckForSoftUpdates, &QAction::triggered, this, [this] {
        if (THasNewSoftVersionPromptForm *prompt = THasNewSoftVersionPromptForm::Instance())
        {
            TUIUtils::ShowForm(prompt);
            TUIUtils::BringToFront(prompt);
            return;
        }
        TCheckForSoftUpdates::CheckForUpdates(TLocal::GetInstance()->GetLatestVerInfoFileURL().trimmed(), this);
    });
    ConnectCommand(actHelpSendEmailToAuthor, &QAction::triggered, this,
                   [] { TShellUtils::SendMail(TLocal::GetInstance()->GetSupportEmail().trimmed()); });
    // Without an address in the locale file there is nothing for them to do.
    actHelpCheckForSoftUpdates->setVisible(!TLocal::GetInstance()->GetLatestVerInfoFileURL().trimmed().isEmpty());
    actHelpSendEmailToAuthor->setVisible(!TLocal::GetInstance()->GetSupportEmail().trimmed().isEmpty());
    actHelpVisitSoftwareWebsite->setVisible(!TLocal::GetInstance()->GetProductWebsiteURL().trimmed().isEmpty());
    ConnectCommand(actHelpContents, &QAction::triggered, this, [this] {
        // Each page opens its own topic; without a page (no file open), or on a page of no known
        // kind or type, the help opens on its index.
        TWorkPageKind kind = wpkInfo;
        // kind and typeID start as wpkInfo and MinInt and are filled by GetShownWorkPage only when
        // a page is current. ShowHelp is used only when the help manager has a topic for that
        // pair, and FCurrWorkPage is tested again so the starting values are never looked up.
        int typeID = MinInt;
        if (FCurrWorkPage)
            GetShownWorkPage(kind, typeID);
        if (FCurrWorkPage && THelpManager::HasTopicKey(kind, typeID))
            THelpManager::ShowHelp(kind, typeID);
        else
            THelpManager::ShowHelpTopic(QString());
    });
    ConnectCommand(actHelpTipOfTheDay, &QAction::triggered, this, [this] { ShowTipOfTheDay(); });
    ConnectCommand(actHelpVisitSoftwareWebsite, &QAction::triggered, this, [] { THelpManager::VisitProductWebsite(); });
    ConnectCommand(actHelpAbout, &QAction::triggered, this, [this] { TAboutForm::ShowAbout(this); });

    actViewReminder = make(QStringLiteral("actViewReminder"), QStringLiteral("提醒窗口"));
    // The action is checkable, but the slot ignores the new checked state and leaves the toggling
    // to ToggleReminderWindow.
    actViewReminder->setCheckable(true);
    ConnectCommand(actViewReminder, &QAction::triggered, this, [this] { ToggleReminderWindow(); });

    actTrayMinimize = make(QStringLiteral("actTrayMinimize"), QStringLiteral("最小化"));
    actTrayRestore = make(QStringLiteral("actTrayRestore"), QStringLiteral("还原"));
    ConnectCommand(actTrayMinimize, &QAction::triggered, this, [this] { showMinimized(); });
    // Back in the state the window had (it starts maximised, but the user may have changed that),
    // with a modal window that was open on top of it.
    ConnectCommand(actTrayRestore, &QAction::triggered, this, [this] { TModalFormMonitor::RestoreWindow(this); });
}

void TMainForm::CreateInfoActions()
{
    const auto make = [this](const QString &AName, const QString &ACaption, const QKeySequence &AShortcut = {}) {
        return MakeAction(AName, ACaption, AShortcut);
    };
    // Turns a navigator member function into a slot. The active navigator is looked up each time
    // the command runs, so the folder commands follow whichever navigator is active then and do
    // nothing when there is none.
    const auto onInfoNavigator = [this](void (IInfoNavigator::*AMethod)()) {
        return [this, AMethod] {
            if (IInfoNavigator *navigator = GetActiveInfoNavigator())
                (navigator->*AMethod)();
        };
    };
    actFileFolderNew = make(QStringLiteral("actFileFolderNew"), QStringLiteral("新文件夹..."));
    actFileFolderProperties = make(QStringLiteral("actFileFolderProperties"), QStringLiteral("文件夹属性..."));
    actFileFolderDelete = make(QStringLiteral("actFileFolderDelete"), QStringLiteral("删除文件夹"));
    actFileFolderMoveUp = make(QStringLiteral("actFileFolderMoveUp"), QStringLiteral("上移"));
    actFileFolderMoveDown = make(QStringLiteral("actFileFolderMoveDown"), QStringLiteral("下移"));
    actFileFolderMoveTo = make(QStringLiteral("actFileFolderMoveTo"), QStringLiteral("移动到..."));
    ConnectCommand(actFileFolderNew, &QAction::triggered, this, onInfoNavigator(&IInfoNavigator::NewFolder));
    ConnectCommand(actFileFolderProperties, &QAction::triggered, this,
                   onInfoNavigator(&IInfoNavigator::EditFolderProperties));
    ConnectCommand(actFileFolderDelete, &QAction::triggered, this, onInfoNavigator(&IInfoNavigator::DeleteFolder));
    ConnectCommand(actFileFolderMoveUp, &QAction::triggered, this, onInfoNavigator(&IInfoNavigator::MoveFolderUp));
    ConnectCommand(actFileFolderMoveDown, &QAction::triggered, this, onInfoNavigator(&IInfoNavigator::MoveFolderDown));
    ConnectCommand(actFileFolderMoveTo, &QAction::triggered, this, onInfoNavigator(&IInfoNavigator::MoveFolderTo));

    // The locate or filter box of the toolbar.
    actEditInfoLocateOrFilter = make(QStringLiteral("actEditInfoLocateOrFilter"), QStringLiteral("定位"));
    actEditInfoLocate = make(QStringLiteral("actEditInfoLocate"), QStringLiteral("定位"));
    actEditInfoFilter = make(QStringLiteral("actEditInfoFilter"), QStringLiteral("过滤"));
    actEditInfoCancelLocate = make(QStringLiteral("actEditInfoCancelLocate"), QStringLiteral("取消定位"));
    actEditInfoCancelFilter = make(QStringLiteral("actEditInfoCancelFilter"), QStringLiteral("取消过滤"));
    // A QActionGroup is exclusive by default, so checking Locate unchecks Filter and the other way
    // round. Locate starts out checked.
    auto *locateGroup = new QActionGroup(this);
    for (QAction *action : {actEditInfoLocate, actEditInfoFilter})
    {
        action->setCheckable(true);
        locateGroup->addAction(action);
    }
    actEditInfoLocate->setChecked(true);
    // The combined toolbar command uses FFilterMode as it stands when it runs, while Locate and
    // Filter pass false and true themselves. Both cancel commands end in the same
    // CancelLocateOrFilter.
    ConnectCommand(actEditInfoLocateOrFilter, &QAction::triggered, this, [this] { LocateOrFilter(FFilterMode); });
    ConnectCommand(actEditInfoLocate, &QAction::triggered, this, [this] { LocateOrFilter(false); });
    ConnectCommand(actEditInfoFilter, &QAction::triggered, this, [this] { LocateOrFilter(true); });
    ConnectCommand(actEditInfoCancelLocate, &QAction::triggered, this, [this] { CancelLocateOrFilter(); });
    ConnectCommand(actEditInfoCancelFilter, &QAction::triggered, this, [this] { CancelLocateOrFilter(); });

    // Does for the current list page what onInfoNavigator does for navigators. The generic
    // parameter lets each wrapped lambda keep its own captures, and the command is ignored when no
    // list page is current.
    const auto onInfoView = [this](auto AFunction) {
        return [this, AFunction] {
            if (TInfoViewBaseForm *page = GetCurrentInfoView())
                AFunction(page);
        };
    };
    // Each view command below acts on the list page current when it runs. None of these slots sets
    // a checked state itself.
    actViewInfoShowRecordsOfSubFolders =
        make(QStringLiteral("actViewInfoShowRecordsOfSubFolders"), QStringLiteral("显示子文件夹的记录"));
    actViewInfoShowRecordsOfSubFolders->setCheckable(true);
    actViewInfoFields = make(QStringLiteral("actViewInfoFields"), QStringLiteral("显示字段..."));
    actViewInfoSortAscending = make(QStringLiteral("actViewInfoSortAscending"), QStringLiteral("升序"));
    actViewInfoSortDescending = make(QStringLiteral("actViewInfoSortDescending"), QStringLiteral("降序"));
    actViewInfoDetailsShow = make(QStringLiteral("actViewInfoDetailsShow"), QStringLiteral("显示详细信息"));
    actViewInfoDetailsLeft = make(QStringLiteral("actViewInfoDetailsLeft"), QStringLiteral("显示在左侧"));
    actViewInfoDetailsRight = make(QStringLiteral("actViewInfoDetailsRight"), QStringLiteral("显示在右侧"));
    actViewInfoCommentShow = make(QStringLiteral("actViewInfoCommentShow"), QStringLiteral("显示注释"));
    actViewInfoCommentLeft = make(QStringLiteral("actViewInfoCommentLeft"), QStringLiteral("显示在左侧"));
    actViewInfoCommentRight = make(QStringLiteral("actViewInfoCommentRight"), QStringLiteral("显示在右侧"));
    for (QAction *action :
         {actViewInfoSortAscending, actViewInfoSortDescending, actViewInfoDetailsShow, actViewInfoDetailsLeft,
          actViewInfoDetailsRight, actViewInfoCommentShow, actViewInfoCommentLeft, actViewInfoCommentRight})
        action->setCheckable(true);
    ConnectCommand(actViewInfoShowRecordsOfSubFolders, &QAction::triggered, this,
                   onInfoView([](TInfoViewBaseForm *APage) { APage->ToggleShowSubFolderRecords(); }));
    // Changing the columns can change which columns exist, so the page-dependent actions are
    // refreshed right after it.
    ConnectCommand(actViewInfoFields, &QAction::triggered, this, onInfoView([this](TInfoViewBaseForm *APage) {
                       APage->CustomizeColumns();
                       UpdateActionsForPage();
                   }));
    ConnectCommand(actViewInfoSortAscending, &QAction::triggered, this,
                   onInfoView([](TInfoViewBaseForm *APage) { APage->SetSortDirection(1); }));
    ConnectCommand(actViewInfoSortDescending, &QAction::triggered, this,
                   onInfoView([](TInfoViewBaseForm *APage) { APage->SetSortDirection(2); }));
    ConnectCommand(actViewInfoDetailsShow, &QAction::triggered, this,
                   onInfoView([](TInfoViewBaseForm *APage) { APage->ToggleShowDetails(); }));
    ConnectCommand(actViewInfoDetailsLeft, &QAction::triggered, this,
                   onInfoView([](TInfoViewBaseForm *APage) { APage->SetDetailsAtLeft(true); }));
    ConnectCommand(actViewInfoDetailsRight, &QAction::triggered, this,
                   onInfoView([](TInfoViewBaseForm *APage) { APage->SetDetailsAtLeft(false); }));
    ConnectCommand(actViewInfoCommentShow, &QAction::triggered, this,
                   onInfoView([](TInfoViewBaseForm *APage) { APage->ToggleShowComment(); }));
    // The comment pane always sits opposite the details pane.
    ConnectCommand(actViewInfoCommentLeft, &QAction::triggered, this,
                   onInfoView([](TInfoViewBaseForm *APage) { APage->SetDetailsAtLeft(false); }));
    ConnectCommand(actViewInfoCommentRight, &QAction::triggered, this,
                   onInfoView([](TInfoViewBaseForm *APage) { APage->SetDetailsAtLeft(true); }));

    // Advanced find is checkable, with Ctrl+Shift+F, and each trigger goes through
    // ToggleAdvancedFind.
    actToolsAdvancedFind = make(QStringLiteral("actToolsAdvancedFind"), QStringLiteral("搜索"),
                                QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    actToolsAdvancedFind->setCheckable(true);
    ConnectCommand(actToolsAdvancedFind, &QAction::triggered, this, [this] { ToggleAdvancedFind(); });
    actToolsImportHolidays = make(QStringLiteral("actToolsImportHolidays"), QStringLiteral("导入节日..."));
    ConnectCommand(actToolsImportHolidays, &QAction::triggered, this, [this] { ImportHolidays(); });
    actToolsEmptyAllDeletedInfos = make(QStringLiteral("actToolsEmptyAllDeletedInfos"), QStringLiteral("清空回收站"));
    ConnectCommand(actToolsEmptyAllDeletedInfos, &QAction::triggered, this, [this] { EmptyRecycleBin(); });
    actToolsOptions = make(QStringLiteral("actToolsOptions"), QStringLiteral("选项..."));
    // Options is shown only if OptionsDialog() returns an object at the time the actions are
    // created; the check is not repeated later.
    actToolsOptions->setVisible(OptionsDialog() != nullptr);
    ConnectCommand(actToolsOptions, &QAction::triggered, this, [this] { ShowOptions(); });

    // Ctrl+N and Ctrl+D are each shared by two commands. Qt would treat a key held by two enabled
    // commands as ambiguous, so one command of each pair holds the key and the other shows it: the
    // New-record command runs the list page's insert there, and the edit command's delete reaches
    // the list page's selection when no edit control has the focus.
    actActionInfoInsert = make(QStringLiteral("actActionInfoInsert"), QStringLiteral("插入"));
    actActionInfoEdit =
        make(QStringLiteral("actActionInfoEdit"), QStringLiteral("编辑"), QKeySequence(QStringLiteral("Ctrl+O")));
    actActionInfoDelete = make(QStringLiteral("actActionInfoDelete"), QStringLiteral("删除"));
    actActionInfoUndelete = make(QStringLiteral("actActionInfoUndelete"), QStringLiteral("还原"));
    actActionInfoCopyTo = make(QStringLiteral("actActionInfoCopyTo"), QStringLiteral("复制到文件夹..."));
    actActionInfoFolders = make(QStringLiteral("actActionInfoFolders"), QStringLiteral("所属文件夹..."));
    actActionInfoCategories = make(QStringLiteral("actActionInfoCategories"), QStringLiteral("所属类别..."));
    actActionInfoContacts = make(QStringLiteral("actActionInfoContacts"), QStringLiteral("相关联系人..."));
    actActionNewInfo =
        make(QStringLiteral("actActionNewInfo"), QStringLiteral("新建"), QKeySequence(QStringLiteral("Ctrl+N")));
    actActionContactNewEvent = make(QStringLiteral("actActionContactNewEvent"), QStringLiteral("新事件"));
    actActionContactNewTask = make(QStringLiteral("actActionContactNewTask"), QStringLiteral("新任务"));
    actActionContactNewDiary = make(QStringLiteral("actActionContactNewDiary"), QStringLiteral("新日记"));
    // Each contact command holds its class name, turned into a QString once when it is connected.
    // The class itself is looked up by FindInfoClassByName each time the command runs.
    const std::pair<QAction *, const char *> contactCommands[] = {
        {actActionContactNewEvent, "TEvent"}, {actActionContactNewTask, "TTask"}, {actActionContactNewDiary, "TDiary"}};
    for (const auto &[action, className] : contactCommands)
        ConnectCommand(action, &QAction::triggered, this, [this, name = QString::fromLatin1(className)] {
            NewInfoForSelectedContacts(FindInfoClassByName(name));
        });
    // Ctrl+O and Ctrl+N fire only inside the main window.
    actActionInfoEdit->setShortcutContext(Qt::WindowShortcut);
    actActionNewInfo->setShortcutContext(Qt::WindowShortcut);
    actActionInfoDelete->setShortcutVisibleInContextMenu(true);

    // Each record command runs only when the list page allows it now; opening windows may take a
    // moment, so those two show the wait cursor.
    using TCan = bool (TInfoViewBaseForm::*)();
    using TRun = void (TInfoViewBaseForm::*)();
    // Connects a record command that first asks the current list page whether it may run. The test
    // is made at trigger time because a key can reach the slot as well as a menu item. The scope
    // guard restores the override cursor when ARun returns or throws, and only when one was set,
    // so setOverrideCursor and restoreOverrideCursor stay paired. Delete, for example, passes
    // false and leaves the cursor alone.
    const auto bindInfoCommand = [this](QAction *AAction, TCan ACan, TRun ARun, bool AWaitCursor) {
        ConnectCommand(AAction, &QAction::triggered, this, [this, ACan, ARun, AWaitCursor] {
            TInfoViewBaseForm *page = GetCurrentInfoView();
            if (!page || !(page->*ACan)())
                return;
            if (AWaitCursor)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto restore = qScopeGuard([AWaitCursor] {
                if (AWaitCursor)
                    QApplication::restoreOverrideCursor();
            });
            (page->*ARun)();
        });
    };
    // Insert and Edit pass true for the wait cursor; the other six commands pass false.
    bindInfoCommand(actActionInfoInsert, &TInfoViewBaseForm::CanInsert, &TInfoViewBaseForm::NewInfo, true);
    bindInfoCommand(actActionInfoEdit, &TInfoViewBaseForm::CanEdit, &TInfoViewBaseForm::EditSelected, true);
    bindInfoCommand(actActionInfoDelete, &TInfoViewBaseForm::CanDelete, &TInfoViewBaseForm::DeleteSelected, false);
    bindInfoCommand(actActionInfoUndelete, &TInfoViewBaseForm::CanUndelete, &TInfoViewBaseForm::UndeleteSelected,
                    false);
    bindInfoCommand(actActionInfoCopyTo, &TInfoViewBaseForm::CanCopyToFolder, &TInfoViewBaseForm::CopySelectedToFolder,
                    false);
    bindInfoCommand(actActionInfoFolders, &TInfoViewBaseForm::CanEditFolders, &TInfoViewBaseForm::EditSelectedFolders,
                    false);
    bindInfoCommand(actActionInfoCategories, &TInfoViewBaseForm::CanEditCategories,
                    &TInfoViewBaseForm::EditSelectedCategories, false);
    bindInfoCommand(actActionInfoContacts, &TInfoViewBaseForm::CanEditContacts,
                    &TInfoViewBaseForm::EditSelectedContacts, false);
    // Tries three targets in order. On a list page it triggers actActionInfoInsert, so the same
    // CanInsert test and wait cursor apply. Otherwise a calendar-view page makes an event, if an
    // event editor is registered. Otherwise it makes a new record of the current info class. When
    // none of these applies the command does nothing. dynamic_cast gives null when FCurrWorkPage
    // is null or is not a calendar view, so that branch is then skipped.
    ConnectCommand(actActionNewInfo, &QAction::triggered, this, [this] {
        if (GetCurrentInfoView())
            actActionInfoInsert->trigger();
        // The calendar and Today pages make the event for the day or time the user has selected,
        // as their own new-event command does.
        else if (auto *calendar = dynamic_cast<ICalendarViewAction *>(FCurrWorkPage);
                 calendar && TEditInfoBaseForm::FindEditorClass(QStringLiteral("TEvent")))
            calendar->NewEvent();
        else if (const TDomainClass *infoClass = GetCurrentInfoClass())
            NewInfoOfClass(infoClass);
    });
}

void TMainForm::CreateMenus()
{
    // The menu titles carry & mnemonics for Alt access.
    mnuFile = tbMainMenu->addMenu(QStringLiteral("文件(&F)"));
    mnuFile->addAction(actFileNew);
    mnuFile->addAction(actFileOpen);
    mnuFile->addAction(actFileSaveAs);
    mnuFile->addSeparator();
    mnuFolder = mnuFile->addMenu(QStringLiteral("文件夹"));
    for (QAction *action : {actFileFolderNew, actFileFolderProperties, actFileFolderDelete})
        mnuFolder->addAction(action);
    mnuFolder->addSeparator();
    for (QAction *action : {actFileFolderMoveUp, actFileFolderMoveDown, actFileFolderMoveTo})
        mnuFolder->addAction(action);
    // The folder states are refreshed each time the submenu opens.
    ConnectCommand(mnuFolder, &QMenu::aboutToShow, this, [this] { UpdateFolderActions(); });
    mnuFile->addSeparator();
    mnuFile->addAction(actFilePassword);
    mnuFile->addSeparator();
    // mnuRecentFiles starts empty; RebuildRecentFilesMenu fills it.
    mnuRecentFiles = mnuFile->addMenu(QStringLiteral("最近使用的文件"));
    mnuFile->addSeparator();
    mnuFile->addAction(actFileExit);
    // The File menu holds general and folder commands, so both sets of states are refreshed when
    // it opens.
    ConnectCommand(mnuFile, &QMenu::aboutToShow, this, [this] {
        UpdateActions();
        UpdateFolderActions();
    });

    QMenu *edit = tbMainMenu->addMenu(QStringLiteral("编辑(&E)"));
    for (QAction *action : {actEditCut, actEditCopy, actEditPaste, actEditDelete})
        edit->addAction(action);
    edit->addSeparator();
    edit->addAction(actEditSelectAll);
    ConnectCommand(edit, &QMenu::aboutToShow, this, [this] { UpdateActions(); });

    QMenu *view = tbMainMenu->addMenu(QStringLiteral("视图(&V)"));
    view->addAction(actViewReminder);
    view->addSeparator();
    view->addAction(actViewToolbar);
    view->addAction(actViewStatusBar);
    view->addSeparator();
    view->addAction(actViewInfoShowRecordsOfSubFolders);
    view->addAction(actViewInfoFields);
    // The separator goes in before the direction items so that BuildSortMenu can insert the column
    // items above it, leaving Ascending and Descending at the bottom.
    mnuViewInfoSort = view->addMenu(QStringLiteral("排序方式"));
    FSortSeparator = mnuViewInfoSort->addSeparator();
    mnuViewInfoSort->addAction(actViewInfoSortAscending);
    mnuViewInfoSort->addAction(actViewInfoSortDescending);
    mnuViewInfoDetails = view->addMenu(QStringLiteral("详细信息"));
    mnuViewInfoDetails->addAction(actViewInfoDetailsShow);
    mnuViewInfoDetails->addSeparator();
    mnuViewInfoDetails->addAction(actViewInfoDetailsLeft);
    mnuViewInfoDetails->addAction(actViewInfoDetailsRight);
    // This separator ends the submenu. BuildDetailsFieldRangeMenu appends the range items after it
    // and hides it when there are none.
    FDetailsFieldSeparator = mnuViewInfoDetails->addSeparator();
    mnuViewInfoComment = view->addMenu(QStringLiteral("注释"));
    mnuViewInfoComment->addAction(actViewInfoCommentShow);
    mnuViewInfoComment->addSeparator();
    mnuViewInfoComment->addAction(actViewInfoCommentLeft);
    mnuViewInfoComment->addAction(actViewInfoCommentRight);
    // The View menu and each of its three submenus refresh on their own aboutToShow, so a submenu
    // is current even when it opens some time after its parent.
    ConnectCommand(view, &QMenu::aboutToShow, this, [this] {
        UpdateActions();
        UpdateViewInfoMenus();
    });
    for (QMenu *menu : {mnuViewInfoSort, mnuViewInfoDetails, mnuViewInfoComment})
        ConnectCommand(menu, &QMenu::aboutToShow, this, [this] { UpdateViewInfoMenus(); });

    mnuGoto = tbMainMenu->addMenu(QStringLiteral("转到(&G)"));
    // Adds no items; it only sets the checks on the items BuildGotoMenu made. Each item's data is
    // its index in GetWorkPageKindInfos(), which is read again here, and an index outside the list
    // is skipped. An item is checked when its kind matches the shown page and, for info pages
    // only, its class is the class of typeID. On an info page whose typeID maps to class C, only
    // the info item for C is checked; on a page of another kind the class is not compared.
    ConnectCommand(mnuGoto, &QMenu::aboutToShow, this, [this] {
        TWorkPageKind kind = wpkInfo;
        int typeID = MinInt;
        GetShownWorkPage(kind, typeID);
        const QList<TWorkPageKindInfo> infos = GetWorkPageKindInfos();
        for (QAction *item : mnuGoto->actions())
        {
            const int index = item->data().toInt();
            if (index < 0 || index >= infos.size())
                continue;
            const TWorkPageKindInfo &info = infos.at(index);
            const TInfoTypeMgr *types = TInfoTypeMgr::GetInstance(false);
            const TDomainClass *shownClass = types && typeID != MinInt ? types->GetInfoClass(typeID) : nullptr;
            item->setChecked(info.Kind == kind && (kind != wpkInfo || info.InfoClass == shownClass));
        }
    });

    mnuTools = tbMainMenu->addMenu(QStringLiteral("工具(&T)"));
    mnuTools->addAction(actToolsAdvancedFind);
    mnuTools->addSeparator();
    mnuTools->addAction(actToolsImportHolidays);
    mnuTools->addAction(actToolsEmptyAllDeletedInfos);
    mnuTools->addSeparator();
    mnuTools->addAction(actToolsOptions);
    ConnectCommand(mnuTools, &QMenu::aboutToShow, this, [this] { UpdateActions(); });

    mnuAction = tbMainMenu->addMenu(QStringLiteral("动作(&A)"));
    mnuNew = mnuAction->addMenu(QStringLiteral("新建"));
    mnuAction->addSeparator();
    for (QAction *action : {actActionInfoInsert, actActionInfoEdit, actActionInfoDelete, actActionInfoUndelete})
        mnuAction->addAction(action);
    mnuAction->addSeparator();
    for (QAction *action : {actActionInfoCopyTo, actActionInfoFolders, actActionInfoCategories, actActionInfoContacts})
        mnuAction->addAction(action);
    // The contact separator is kept in a field. sepitmInfoActionsMainMenu is the separator that
    // BuildQuickActions is given for this menu.
    sepitmContactActionsMainMenu = mnuAction->addSeparator();
    for (QAction *action : {actActionContactNewEvent, actActionContactNewTask, actActionContactNewDiary})
        mnuAction->addAction(action);
    sepitmInfoActionsMainMenu = mnuAction->addSeparator();
    // The states are updated first, and then the quick actions are rebuilt, each time the menu
    // opens.
    ConnectCommand(mnuAction, &QMenu::aboutToShow, this, [this] {
        UpdateInfoActionStates();
        BuildQuickActions(mnuAction, sepitmInfoActionsMainMenu);
    });

    QMenu *help = tbMainMenu->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(actHelpContents);
    help->addAction(actHelpTipOfTheDay);
    help->addSeparator();
    help->addAction(actHelpCheckForSoftUpdates);
    help->addAction(actHelpVisitSoftwareWebsite);
    help->addAction(actHelpSendEmailToAuthor);
    help->addSeparator();
    help->addAction(actHelpAbout);

    // Popup menus of the list grid, the details pane and the folder trees.
    pmInfoViewList = new QMenu(this);
    // The list popup holds the same action objects as the Action menu, so enabled states and keys
    // are shared; only its separators are its own.
    for (QAction *action : {actActionInfoInsert, actActionInfoEdit, actActionInfoDelete, actActionInfoUndelete})
        pmInfoViewList->addAction(action);
    pmInfoViewList->addSeparator();
    for (QAction *action : {actActionInfoCopyTo, actActionInfoFolders, actActionInfoCategories, actActionInfoContacts})
        pmInfoViewList->addAction(action);
    sepitmContactActionsPopup = pmInfoViewList->addSeparator();
    for (QAction *action : {actActionContactNewEvent, actActionContactNewTask, actActionContactNewDiary})
        pmInfoViewList->addAction(action);
    sepitmInfoActionsPopup = pmInfoViewList->addSeparator();
    ConnectCommand(pmInfoViewList, &QMenu::aboutToShow, this, [this] {
        UpdateInfoActionStates();
        BuildQuickActions(pmInfoViewList, sepitmInfoActionsPopup);
    });
    // Mirrors the Details submenu, with its own closing separator FDetailsPopupFieldSeparator for
    // the range items.
    pmInfoViewDetails = new QMenu(this);
    pmInfoViewDetails->addAction(actViewInfoDetailsShow);
    pmInfoViewDetails->addSeparator();
    pmInfoViewDetails->addAction(actViewInfoDetailsLeft);
    pmInfoViewDetails->addAction(actViewInfoDetailsRight);
    FDetailsPopupFieldSeparator = pmInfoViewDetails->addSeparator();
    ConnectCommand(pmInfoViewDetails, &QMenu::aboutToShow, this, [this] { UpdateViewInfoMenus(); });
    // Shares the folder actions with the folder submenu of the File menu, and refreshes them the
    // same way.
    pmFolder = new QMenu(this);
    for (QAction *action : {actFileFolderNew, actFileFolderProperties, actFileFolderDelete})
        pmFolder->addAction(action);
    pmFolder->addSeparator();
    for (QAction *action : {actFileFolderMoveUp, actFileFolderMoveDown, actFileFolderMoveTo})
        pmFolder->addAction(action);
    ConnectCommand(pmFolder, &QMenu::aboutToShow, this, [this] { UpdateFolderActions(); });

    // Toolbar: file, edit, the New-record button, edit and delete, the locate box, help.
    tbToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbToolbar->addAction(actFileNew);
    tbToolbar->addAction(actFileOpen);
    // The recent-files drop-down is made here, but only RebuildRecentFilesMenu attaches it to the
    // Open button, and only when it has items.
    pmOpenRecentFiles = new QMenu(this);
    pmOpenRecentFiles->setObjectName(QStringLiteral("pmOpenRecentFiles"));
    // widgetForAction gives the button the toolbar made for the action. In MenuButtonPopup mode a
    // click on it runs Open and its arrow opens the attached menu.
    if (auto *openButton = qobject_cast<QToolButton *>(tbToolbar->widgetForAction(actFileOpen)))
    {
        openButton->setObjectName(QStringLiteral("tbOpen"));
        openButton->setPopupMode(QToolButton::MenuButtonPopup);
    }
    tbToolbar->addSeparator();
    tbToolbar->addAction(actEditCut);
    tbToolbar->addAction(actEditCopy);
    tbToolbar->addAction(actEditPaste);
    tbToolbar->addSeparator();
    // New is a separate tool button so it can carry its own drop-down of record types, which
    // BuildNewMenus fills; its main part triggers actActionNewInfo.
    tbNewInfo = new QToolButton(tbToolbar);
    tbNewInfo->setObjectName(QStringLiteral("tbNewInfo"));
    tbNewInfo->setDefaultAction(actActionNewInfo);
    tbNewInfo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbNewInfo->setPopupMode(QToolButton::MenuButtonPopup);
    mnuNewToolbar = new QMenu(tbNewInfo);
    tbNewInfo->setMenu(mnuNewToolbar);
    tbToolbar->addWidget(tbNewInfo);
    tbToolbar->addAction(actActionInfoEdit);
    tbToolbar->addAction(actActionInfoDelete);
    tbToolbar->addSeparator();
    // An editable combo box for the locate text. NoInsert keeps typed text out of the item list,
    // so the list stays the 26 letters A to Z, and 26 visible rows show them all without
    // scrolling. Clearing the index and the edit text afterwards makes the box start empty rather
    // than on the first letter.
    cbiLocateOrFilterText = new QComboBox(tbToolbar);
    cbiLocateOrFilterText->setObjectName(QStringLiteral("cbiLocateOrFilterText"));
    cbiLocateOrFilterText->setEditable(true);
    cbiLocateOrFilterText->setInsertPolicy(QComboBox::NoInsert);
    cbiLocateOrFilterText->setFixedWidth(120);
    cbiLocateOrFilterText->setMaxVisibleItems(26);
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        cbiLocateOrFilterText->addItem(QString(QLatin1Char(letter)));
    cbiLocateOrFilterText->setCurrentIndex(-1);
    cbiLocateOrFilterText->setEditText(QString());
    // Every change of the text, typed or picked, is stored and passed on to ShowLocateFound at
    // once. Return and choosing an item also run the combined command in the current mode.
    ConnectCommand(cbiLocateOrFilterText, &QComboBox::editTextChanged, this, [this](const QString &AText) {
        FLocateText = AText;
        ShowLocateFound(true);
    });
    ConnectCommand(cbiLocateOrFilterText->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        FLocateText = cbiLocateOrFilterText->currentText();
        actEditInfoLocateOrFilter->trigger();
    });
    // activated is sent whenever the user chooses a row, even the one already shown, so picking
    // the same letter again still runs the command.
    ConnectCommand(cbiLocateOrFilterText, &QComboBox::activated, this, [this](int AIndex) {
        FLocateText = cbiLocateOrFilterText->itemText(AIndex);
        actEditInfoLocateOrFilter->trigger();
    });
    // The button's main part runs actEditInfoLocateOrFilter. Its drop-down offers the two modes
    // and both cancels, and UpdateLocateOrFilterMenu sets their states as it opens.
    siLocateOrFilter = new QToolButton(tbToolbar);
    siLocateOrFilter->setObjectName(QStringLiteral("siLocateOrFilter"));
    siLocateOrFilter->setDefaultAction(actEditInfoLocateOrFilter);
    siLocateOrFilter->setPopupMode(QToolButton::MenuButtonPopup);
    pmLocateOrFilter = new QMenu(siLocateOrFilter);
    pmLocateOrFilter->addAction(actEditInfoLocate);
    pmLocateOrFilter->addAction(actEditInfoFilter);
    pmLocateOrFilter->addSeparator();
    pmLocateOrFilter->addAction(actEditInfoCancelLocate);
    pmLocateOrFilter->addAction(actEditInfoCancelFilter);
    ConnectCommand(pmLocateOrFilter, &QMenu::aboutToShow, this, [this] { UpdateLocateOrFilterMenu(); });
    siLocateOrFilter->setMenu(pmLocateOrFilter);
    // addWidget returns the action for the widget, and it is kept because a widget on a toolbar is
    // shown or hidden through that action, not through the widget itself.
    FLocateBoxAction = tbToolbar->addWidget(cbiLocateOrFilterText);
    FLocateButtonAction = tbToolbar->addWidget(siLocateOrFilter);
    tbToolbar->addSeparator();
    tbToolbar->addAction(actHelpContents);
    // The calendar commands get a getter, not the page, so they use whichever page is current when
    // they run. AddToMenus receives the View and Action menus, the toolbar and actHelpContents.
    FCalendarCommands = new TCalendarCommands(this, [this] { return FCurrWorkPage; });
    FCalendarCommands->AddToMenus(view, mnuAction, tbToolbar, actHelpContents);
    // The first callback describes what a transfer works on: the current info type, the folder
    // selected in the active navigator when a list page is current (MinInt otherwise), and the
    // list view, which may be null. The second is called with an info type ID and first refreshes
    // the current page.
    FListTransferCommands = new TListTransferCommands(
        this,
        [this] {
            IInfoNavigator *navigator = GetCurrentInfoView() ? GetActiveInfoNavigator() : nullptr;
            return TListTransferContext{GetCurrentInfoTypeID(), navigator ? navigator->GetSelectedFolderID() : MinInt,
                                        GetCurrentInfoView()};
        },
        [this](int AInfoTypeID) {
            if (FCurrWorkPage)
                FCurrWorkPage->RefreshPage();
            // Imported notes marked for the desktop stand there at once, and imported events and
            // tasks join the reminders' due lists.
            const TInfoTypeMgr *types = TInfoTypeMgr::GetInstance(false);
            const TDomainClass *infoClass = types ? types->GetInfoClass(AInfoTypeID) : nullptr;
            const QString className = infoClass ? infoClass->ClassName() : QString();
            if (className == QLatin1String("TStickyNote"))
                if (TDesktopStickyNoteManager *notes = TDesktopStickyNoteManager::GetInstance())
                    notes->ShowMarkedNotes();
            // Rebuild is tested before it is called, so when no reminder hook is set the events
            // and tasks are simply not listed again.
            if ((className == QLatin1String("TEvent") || className == QLatin1String("TTask")) &&
                TReminderHooks::Instance().Rebuild)
                TReminderHooks::Instance().Rebuild();
        });
    FListTransferCommands->AddToMenus(mnuFile, actFilePassword, mnuTools, actToolsEmptyAllDeletedInfos, tbToolbar,
                                      actEditCut);
    // Inserting before actHelpContents puts Search just before Help, with Help still last after
    // the other groups were added.
    tbToolbar->insertAction(actHelpContents, actToolsAdvancedFind);
    if (auto *findButton = qobject_cast<QToolButton *>(tbToolbar->widgetForAction(actToolsAdvancedFind)))
        findButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    pmNavBar = new QMenu(this);
    QAction *more = pmNavBar->addAction(QStringLiteral("显示更多按钮"));
    QAction *fewer = pmNavBar->addAction(QStringLiteral("显示更少按钮"));
    // The two states keep SplitterPosition within 0 to PanelCount(): with 10 panels, position 10
    // disables the more item and position 0 disables the fewer item. The bar's PopupMenu signal
    // opens this menu at the point it gives.
    ConnectCommand(pmNavBar, &QMenu::aboutToShow, this, [this, more, fewer] {
        more->setEnabled(nbMain->SplitterPosition() < nbMain->PanelCount());
        fewer->setEnabled(nbMain->SplitterPosition() > 0);
    });
    ConnectCommand(more, &QAction::triggered, this,
                   [this] { nbMain->SetSplitterPosition(nbMain->SplitterPosition() + 1); });
    ConnectCommand(fewer, &QAction::triggered, this,
                   [this] { nbMain->SetSplitterPosition(nbMain->SplitterPosition() - 1); });
    ConnectCommand(nbMain, &TNavBar::PopupMenu, this, [this](const QPoint &APos) { pmNavBar->popup(APos); });
}

void TMainForm::CreateNavBarPanels()
{
    // Top to bottom as the bar shows them; a panel whose navigator the program cannot make yet
    // is left out, so no button leads nowhere.
    static const char *const BarOrder[] = {"pnlCalendars",    "pnlContact",   "pnlEvent",    "pnlTask",
                                           "pnlDiary",        "pnlNote",      "pnlPassword", "pnlFavorite",
                                           "pnlAdvancedFind", "pnlRecycleBin"};
    for (const char *name : BarOrder)
    {
        // The panel info holds the name as Latin-1 and the caption as UTF-8 bytes.
        const TNavBarPanelInfo info = FindNavBarPanelInfo(QString::fromLatin1(name));
        if (!CanMakeNavigator(info))
            continue;
        const QString caption = QString::fromUtf8(info.Caption);
        const QList<const TDomainClass *> classes = PanelClasses(info);
        // The icon comes from the first class of the panel. A panel without a class gets an empty
        // icon here, which ApplyImages later replaces for the names it knows. The hint repeats the
        // caption.
        const QIcon icon = classes.isEmpty() ? QIcon() : SmallImage(AsInfoClass(classes.constFirst())->GetImageIndex());
        TNavBarPanel *panel = nbMain->AddPanel(QString::fromLatin1(info.PanelName), caption, icon);
        panel->SetHint(caption);
    }
}

// Uses FCalendarCommands and FListTransferCommands without a check, so CreateMenus must have run
// before it. An index that the image form does not have gives an empty icon through SmallImage. It
// ends by building the Go-to and New menus, whose items take their icons from the same images, and
// by refreshing the page-dependent actions.
void TMainForm::ApplyImages()
{
    const QList<QPair<QAction *, int>> images = {{actFileNew, ImageIndex::New},
                                                 {actFileOpen, ImageIndex::Open},
                                                 {actFileSaveAs, ImageIndex::Save},
                                                 {actFilePassword, ImageIndex::Properties},
                                                 {actFileExit, ImageIndex::Exit},
                                                 {actEditCut, ImageIndex::Cut},
                                                 {actEditCopy, ImageIndex::Copy},
                                                 {actEditPaste, ImageIndex::Paste},
                                                 {actEditDelete, ImageIndex::Delete},
                                                 {actActionInfoEdit, ImageIndex::Properties},
                                                 {actActionInfoDelete, ImageIndex::Delete},
                                                 {actActionInfoCategories, ImageIndex::Category},
                                                 {actFileFolderNew, ImageIndex::NewFolder},
                                                 {actHelpContents, ImageIndex::HelpContents},
                                                 {actHelpAbout, ImageIndex::About},
                                                 {actViewInfoFields, ImageIndex::ListView},
                                                 {actToolsAdvancedFind, 44},
                                                 {actToolsEmptyAllDeletedInfos, 20}};
    for (const auto &[action, index] : images)
        action->setIcon(SmallImage(index));
    // For each panel the image of its first class wins. Only a panel with no class, or with a null
    // first entry, takes its icon from the fixed names below; any other such panel keeps the icon
    // it had.
    for (int i = 0; i < nbMain->PanelCount(); ++i)
    {
        TNavBarPanel *panel = nbMain->Panels(i);
        const QList<const TDomainClass *> classes = PanelClasses(FindNavBarPanelInfo(panel->objectName()));
        if (!classes.isEmpty() && classes.constFirst())
            panel->SetIcon(SmallImage(AsInfoClass(classes.constFirst())->GetImageIndex()));
        else if (panel->objectName() == QLatin1String("pnlCalendars"))
            panel->SetIcon(SmallImage(24));
        else if (panel->objectName() == QLatin1String("pnlDiary"))
            panel->SetIcon(SmallImage(TImagesStore::GetDiaryNodeImageIndex()));
        else if (panel->objectName() == QLatin1String("pnlAdvancedFind"))
            panel->SetIcon(SmallImage(44));
        else if (panel->objectName() == QLatin1String("pnlRecycleBin"))
            panel->SetIcon(SmallImage(TImagesStore::GetRecycleBinImageIndex()));
    }
    // The calendar actions exist only once FCalendarCommands has been made in CreateMenus.
    const QList<QPair<QAction *, int>> calendarImages = {
        {FCalendarCommands->actActionCalendarToday, 35},
        {FCalendarCommands->actViewCalendarDay, 37},
        {FCalendarCommands->actViewCalendarWeek, ImageIndex::WeekView},
        {FCalendarCommands->actViewCalendarMonth, ImageIndex::MonthView}};
    for (const auto &[action, index] : calendarImages)
        action->setIcon(SmallImage(index));
    FListTransferCommands->actFilePageSetup->setIcon(SmallImage(ImageIndex::PageSetup));
    FListTransferCommands->actFilePrint->setIcon(SmallImage(ImageIndex::Print));
    FListTransferCommands->actFilePrintPreview->setIcon(SmallImage(ImageIndex::PrintPreview));
    FListTransferCommands->actToolsImport->setIcon(SmallImage(ImageIndex::Import));
    FListTransferCommands->actToolsExport->setIcon(SmallImage(ImageIndex::Export));
    BuildGotoMenu();
    BuildNewMenus();
    UpdateActionsForPage();
}

// clear() deletes the items the menu owns, and an item is made only for kinds that have a nav bar
// panel. The data holds i, the index in the full list, not the row in the menu, so skipped kinds
// leave gaps. With kinds 0 to 5 and no panel for kind 2, the items carry 0, 1, 3, 4 and 5. A
// trigger reads the list again and checks the bound in case it has shrunk.
void TMainForm::BuildGotoMenu()
{
    mnuGoto->clear();
    const QList<TWorkPageKindInfo> infos = GetWorkPageKindInfos();
    for (int i = 0; i < infos.size(); ++i)
    {
        const TWorkPageKindInfo &info = infos.at(i);
        if (!FindPanelForPage(info.Kind, info.InfoClass))
            continue;
        QAction *item = mnuGoto->addAction(SmallImage(info.ImageIndex), info.Caption);
        item->setCheckable(true);
        item->setData(i);
        ConnectCommand(item, &QAction::triggered, this, [this, item, i] {
            const QList<TWorkPageKindInfo> current = GetWorkPageKindInfos();
            if (i < current.size())
                ShowWorkPageKind(current.at(i));
            Q_UNUSED(item);
        });
    }
}

// Refills the New submenu of the Action menu, the drop-down of the New button and, once the tray
// exists, the New submenu of the tray, all from the same list of shown classes. Classes without a
// registered editor are skipped. One slot is connected to each of the up to three items of a
// class, and the toolbar and tray captions get the same prefix. An empty submenu is hidden; the
// toolbar drop-down is not.
void TMainForm::BuildNewMenus()
{
    mnuNew->clear();
    mnuNewToolbar->clear();
    if (mnuNewTray)
        mnuNewTray->clear();
    for (const TDomainClass *infoClass : TInfoTypeRegistry::ShownInfoClasses())
    {
        if (!TEditInfoBaseForm::FindEditorClass(infoClass->ClassName()))
            continue;
        const QIcon icon = SmallImage(AsInfoClass(infoClass)->GetImageIndex());
        const QString caption = AsInfoClass(infoClass)->GetItemCaption();
        const auto open = [this, infoClass] { NewInfoOfClass(infoClass); };
        ConnectCommand(mnuNew->addAction(icon, caption), &QAction::triggered, this, open);
        ConnectCommand(mnuNewToolbar->addAction(icon, QStringLiteral("新%1").arg(caption)), &QAction::triggered, this,
                       open);
        if (mnuNewTray)
            ConnectCommand(mnuNewTray->addAction(icon, QStringLiteral("新%1").arg(caption)), &QAction::triggered, this,
                           open);
    }
    mnuNew->menuAction()->setVisible(!mnuNew->isEmpty());
    if (mnuNewTray)
        mnuNewTray->menuAction()->setVisible(!mnuNewTray->isEmpty());
}

void TMainForm::CreateTrayIcon()
{
    pmTrayIcon = new QMenu(this);
    // The tray's New submenu is filled only by BuildNewMenus. If the tray is made after that has
    // run, the submenu stays empty until BuildNewMenus runs again.
    mnuNewTray = pmTrayIcon->addMenu(QStringLiteral("新建"));
    pmTrayIcon->addSeparator();
    pmTrayIcon->addAction(actTrayMinimize);
    pmTrayIcon->addAction(actTrayRestore);
    pmTrayIcon->addSeparator();
    pmTrayIcon->addAction(actViewReminder);
    pmTrayIcon->addSeparator();
    pmTrayIcon->addAction(actHelpContents);
    pmTrayIcon->addSeparator();
    pmTrayIcon->addAction(actFileExit);
    ConnectCommand(pmTrayIcon, &QMenu::aboutToShow, this, [this] {
        // Refreshes the shared action states first, since the tray menu can open while the main
        // window is minimised.
        UpdateActions();
        // An edit window opened under a modal window would take no input until it closes.
        if (mnuNewTray)
            mnuNewTray->setEnabled(mnuNewTray->isEnabled() && QApplication::activeModalWidget() == nullptr);
    });

    tiMain = new QSystemTrayIcon(this);
    tiMain->setContextMenu(pmTrayIcon);
    // Only a plain click toggles the window. Other activation reasons are ignored here; Qt opens
    // the right-click menu from setContextMenu.
    ConnectCommand(tiMain, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason AReason) {
        if (AReason == QSystemTrayIcon::Trigger)
            ToggleMinimized();
    });
}

void TMainForm::RebuildRecentFilesMenu()
{
    // The item being chosen may be what changed the list: the old items go once it has finished.
    for (QMenu *menu : {mnuRecentFiles, pmOpenRecentFiles})
    {
        for (QAction *action : menu->actions())
        {
            // Only actions parented to the menu are deleted. Any action owned elsewhere is just
            // taken out of the menu.
            menu->removeAction(action);
            if (action->parent() == menu)
                action->deleteLater();
        }
        // The File submenu and the Open drop-down are both filled in the same way by
        // mrulRecentFiles.
        mrulRecentFiles->FillMenu(menu);
    }
    // With no recent files the File submenu is disabled.
    mnuRecentFiles->setEnabled(!mnuRecentFiles->isEmpty());
    // Without a recently used file the Open button has no drop-down to offer.
    if (auto *openButton = qobject_cast<QToolButton *>(tbToolbar->widgetForAction(actFileOpen)))
        openButton->setMenu(pmOpenRecentFiles->isEmpty() ? nullptr : pmOpenRecentFiles);
}

// Deleting the old column items also takes them out of the menu. Without a list page only the
// separator and the direction items remain.
void TMainForm::BuildSortMenu()
{
    for (QAction *item : std::as_const(FSortItems))
        delete item;
    FSortItems.clear();
    TInfoViewBaseForm *page = GetCurrentInfoView();
    if (!page)
        return;
    QStringList captions;
    QStringList fields;
    // captions and fields are read as parallel lists, item i of each standing for column i. A
    // column with an empty caption gets no item.
    page->GetColumnList(captions, fields);
    for (int i = 0; i < captions.size(); ++i)
    {
        if (captions.at(i).isEmpty())
            continue;
        // The items go above FSortSeparator in column order. Each one sorts by its captured field
        // name on the page that is current when it is chosen.
        auto *item = new QAction(captions.at(i), mnuViewInfoSort);
        item->setCheckable(true);
        item->setData(fields.at(i));
        mnuViewInfoSort->insertAction(FSortSeparator, item);
        const QString field = fields.at(i);
        ConnectCommand(item, &QAction::triggered, this, [this, field] {
            if (TInfoViewBaseForm *current = GetCurrentInfoView())
                current->SortByColumn(field);
        });
        FSortItems.append(item);
    }
}

// Each range gets two actions, one in the Details submenu and one in the details popup, and both
// are kept in FDetailsFieldItems, so 3 ranges give 6 items. They are appended after the closing
// separators and carry the range both as data and as a capture.
void TMainForm::BuildDetailsFieldRangeMenu()
{
    for (QAction *item : std::as_const(FDetailsFieldItems))
        delete item;
    FDetailsFieldItems.clear();
    TInfoViewBaseForm *page = GetCurrentInfoView();
    if (!page)
        return;
    QStringList captions;
    QList<int> ranges;
    page->GetDetailsFieldRangeItems(captions, ranges);
    for (int i = 0; i < captions.size(); ++i)
    {
        const int range = ranges.at(i);
        for (QMenu *menu : {mnuViewInfoDetails, pmInfoViewDetails})
        {
            auto *item = new QAction(captions.at(i), menu);
            item->setCheckable(true);
            item->setData(range);
            menu->addAction(item);
            ConnectCommand(item, &QAction::triggered, this, [this, range] {
                if (TInfoViewBaseForm *current = GetCurrentInfoView())
                    current->SetDetailsFieldRange(range);
            });
            FDetailsFieldItems.append(item);
        }
    }
    // The separators are shown only when at least one range exists.
    FDetailsFieldSeparator->setVisible(!captions.isEmpty());
    FDetailsPopupFieldSeparator->setVisible(!captions.isEmpty());
}

// No record is passed when no list page is current or when the page shows deleted records;
// otherwise the focused record is passed. The builder also gets the menu and the separator kept
// for it.
void TMainForm::BuildQuickActions(QMenu *AMenu, QAction *ASeparator)
{
    TInfoViewBaseForm *page = GetCurrentInfoView();
    TDomainObject *info = page && !page->IsShowingDeletedInfos() ? page->GetFocusedInfo() : nullptr;
    TInfoActionsBuilder::BuildMenu(info, AMenu, ASeparator);
}
