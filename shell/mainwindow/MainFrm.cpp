#include "shell/mainwindow/MainFrm.h"
#include "shell/mainwindow/ReminderHooks.h"
#include "model/events/Event.h"

#include "shell/desktopnotes/DesktopStickyNoteManager.h"

#include "shell/find/FindInfoFoldersConditionInfo.h"

#include "shell/mainwindow/CalendarCommands.h"
#include "shell/mainwindow/ListTransferCommands.h"
#include "foundation/app/kqCommandGuard.h"

#include "shell/mainwindow/AboutFrm.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "model/options/FileOptions.h"
#include "platform/widgets/GridView.h"
#include "shell/mainwindow/HelpManager.h"
#include "shell/mainwindow/PaneFocusCycler.h"
#include "model/records/ImagesForm.h"
#include "model/records/ImagesStore.h"
#include "shell/listpage/InfoActions.h"
#include "shell/listpage/InfoCommentFram.h"
#include "shell/listpage/InfoDetailsFram.h"
#include "shell/navigation/InfoNavigatorFram.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/InfoTypeRegistry.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "foundation/ui/KqPanel.h"
#include "model/datafile/ModelRegistration.h"
#include "shell/navigation/MultiTypesInfoNavigatorFram.h"
#include "platform/widgets/NavBar.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/datafile/QvDBFileBase.h"
#include "shell/datafile/QvDBFileMgr.h"
#include "foundation/richtext/RVStyleFrm.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "shell/listpage/ViewSetting.h"
#include "shell/mainwindow/TBXThemeFrm.h"
#include "shell/mainwindow/WorkPageBaseFrm.h"
#include "foundation/app/kqApplicationEvents.h"
#include "foundation/app/kqGuiStartup.h"
#include "foundation/app/kqCheckForSoftUpdates.h"
#include "foundation/app/kqHasNewSoftVersionPromptFrm.h"
#include "foundation/app/kqTipOfTheDayFrm.h"
#include "foundation/app/kqUniqueAppInstance.h"
#include "foundation/ui/kqUIUtils.h"
#include "platform/system/DialogService.h"
#include "platform/system/TerminationSignals.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSessionManager>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QUrl>

#include <utility>

namespace
{
// The existing file named on the command line (a file manager's "file://" address included),
// made absolute against the current folder; empty when no argument names one, as for the
// start-up switch.
QString DataFileArgument(const QStringList &AArguments)
{
    for (int i = 1; i < AArguments.size(); ++i)
    {
        const QString argument = AArguments.at(i).trimmed();
        const QUrl url(argument);
        const QFileInfo file(url.isLocalFile() ? url.toLocalFile() : argument);
        if (!argument.isEmpty() && file.isFile())
            return file.absoluteFilePath();
    }
    return QString();
}
} // namespace

namespace
{
TMainForm *MainFormInstance = nullptr;
QPointer<TImagesForm> ImagesFormInstance;
QPointer<TTBXThemeForm> ThemeFormInstance;

QIcon SmallImage(int AIndex)
{
    TImagesForm *images = TImagesForm::Instance();
    return images && AIndex >= 0 && AIndex < images->SmallMainCount() ? images->SmallMain(AIndex) : QIcon();
}

const TInfoObjectClass *AsInfoClass(const TDomainClass *AClass)
{
    return static_cast<const TInfoObjectClass *>(AClass);
}

// The classes of a several-types panel, by name; nullptr entries for names not registered.
QList<const TDomainClass *> PanelClasses(const TNavBarPanelInfo &AInfo)
{
    QList<const TDomainClass *> classes;
    if (AInfo.NavigatorKind == nkInfo)
        classes.append(FindInfoClassByName(QString::fromLatin1(AInfo.InfoClass)));
    else if (AInfo.NavigatorKind == nkMultiInfo)
        for (const QString &name : QString::fromLatin1(AInfo.InfoClassNames).split(QLatin1Char(',')))
            classes.append(FindInfoClassByName(name.trimmed()));
    return classes;
}

constexpr int WorkPageKindInfoRole = Qt::UserRole + 1;
} // namespace

namespace
{
TOptionsDialogProc &OptionsDialog()
{
    static TOptionsDialogProc Proc;
    return Proc;
}
} // namespace

void RegisterOptionsDialog(TOptionsDialogProc AProc)
{
    OptionsDialog() = std::move(AProc);
}

// -- Navigation-bar panels -----------------------------------------------------------------------

const QList<TNavBarPanelInfo> &GetNavBarPanelInfos()
{
    static const QList<TNavBarPanelInfo> Infos = {
        {"pnlCalendars", nkCalendars, nullptr, nullptr, "日历"},
        {"pnlContact", nkInfo, "TContact", nullptr, "联系人"},
        {"pnlDiary", nkDiary, nullptr, nullptr, "日记"},
        {"pnlEvent", nkInfo, "TEvent", nullptr, "事件"},
        {"pnlTask", nkInfo, "TTask", nullptr, "任务"},
        {"pnlNote", nkMultiInfo, nullptr, "TStickyNote,TNote", "桌面便笺 & 备忘"},
        {"pnlPassword", nkMultiInfo, nullptr, "TPassword,TSoftRegCode,TEmailAccount,TFTPAccount", "密码管理器"},
        {"pnlFavorite", nkInfo, "TFavoriteURL", nullptr, "网址收藏夹"},
        {"pnlAdvancedFind", nkAdvancedFind, nullptr, nullptr, "搜索"},
        {"pnlRecycleBin", nkRecycleBin, nullptr, nullptr, "回收站"},
    };
    return Infos;
}

TNavBarPanelInfo FindNavBarPanelInfo(const QString &APanelName)
{
    for (const TNavBarPanelInfo &info : GetNavBarPanelInfos())
        if (APanelName.compare(QString::fromLatin1(info.PanelName), Qt::CaseInsensitive) == 0)
            return info;
    return {"", nkNone, nullptr, nullptr, ""};
}

namespace
{
QHash<int, TNavigatorFrameFactory> &NavigatorFrameClasses()
{
    static QHash<int, TNavigatorFrameFactory> Classes;
    return Classes;
}
} // namespace

void RegisterNavigatorFrameClass(TNavigatorKind AKind, TNavigatorFrameFactory AFactory)
{
    if (AFactory)
        NavigatorFrameClasses().insert(int(AKind), AFactory);
    else
        NavigatorFrameClasses().remove(int(AKind));
}

TNavigatorFrameFactory FindNavigatorFrameClass(TNavigatorKind AKind)
{
    return NavigatorFrameClasses().value(int(AKind));
}

bool CanMakeNavigator(const TNavBarPanelInfo &AInfo)
{
    if (AInfo.NavigatorKind != nkInfo && AInfo.NavigatorKind != nkMultiInfo)
        return AInfo.NavigatorKind != nkNone && FindNavigatorFrameClass(AInfo.NavigatorKind);
    const QList<const TDomainClass *> classes = PanelClasses(AInfo);
    for (const TDomainClass *infoClass : classes)
        if (!infoClass || !TInfoViewBaseForm::FindViewClass(infoClass))
            return false;
    return !classes.isEmpty();
}

// -- TNavigatorFactory ---------------------------------------------------------------------------

TNavigatorFactory::TNavigatorFactory(QMenu *AFolderMenu) : FFolderMenu(AFolderMenu)
{
}

TNavigatorFactory::~TNavigatorFactory()
{
    for (const QPointer<QWidget> &navigator : std::as_const(FNavigators))
        delete navigator.data();
}

IWorkPageNavigator *TNavigatorFactory::FindNavigator(TNavBarPanel *APanel) const
{
    if (!APanel)
        return nullptr;
    QWidget *navigator = FNavigators.value(APanel->objectName());
    return navigator ? dynamic_cast<IWorkPageNavigator *>(navigator) : nullptr;
}

IWorkPageNavigator *TNavigatorFactory::GetNavigator(TNavBarPanel *APanel, IWorkPageNavigatorListener *AListener)
{
    if (!APanel)
        return nullptr;
    if (IWorkPageNavigator *navigator = FindNavigator(APanel))
        return navigator;
    const TNavBarPanelInfo info = FindNavBarPanelInfo(APanel->objectName());
    KQ_ASSERT(int(info.NavigatorKind) <= int(nkRecycleBin));
    if (!CanMakeNavigator(info))
        return nullptr;
    if (TNavigatorFrameFactory factory = FindNavigatorFrameClass(info.NavigatorKind))
    {
        QWidget *frame = factory(APanel);
        auto *navigator = dynamic_cast<IWorkPageNavigator *>(frame);
        KQ_ASSERT(navigator);
        frame->setObjectName(QString::fromLatin1(info.PanelName) + QStringLiteral("Navigator"));
        APanel->InsertClientControl(frame);
        FNavigators.insert(APanel->objectName(), frame);
        navigator->SetListener(AListener);
        frame->show();
        return navigator;
    }
    QWidget *frame = nullptr;
    IInfoNavigator *infoNavigator = nullptr;
    if (info.NavigatorKind == nkInfo)
    {
        auto *navigator = new TInfoNavigatorFrame(APanel);
        frame = navigator;
        infoNavigator = navigator;
    }
    else
    {
        auto *navigator = new TMultiTypesInfoNavigatorFrame(APanel);
        navigator->SetInfoClasses(PanelClasses(info));
        frame = navigator;
        infoNavigator = navigator;
    }
    frame->setObjectName(QString::fromLatin1(info.PanelName) + QStringLiteral("Navigator"));
    APanel->InsertClientControl(frame);
    FNavigators.insert(APanel->objectName(), frame);
    infoNavigator->SetListener(AListener);
    infoNavigator->SetFolderPopupMenu(FFolderMenu);
    if (info.NavigatorKind == nkInfo)
        infoNavigator->SetInfoTypeID(AsInfoClass(PanelClasses(info).constFirst())->GetInfoTypeID());
    frame->show();
    return infoNavigator;
}

void TNullWorkPageNavigator::ShowSelectedPage()
{
    if (!FListener)
        return;
    FListener->SetWorkPageCaption(QString());
    FListener->CreateWorkPage(TWorkPageClass::Of<TWorkPageBaseForm>());
    FListener->ActivateWorkPage();
}

// -- TMainForm -----------------------------------------------------------------------------------

TMainForm::TMainForm(QWidget *AOwner)
    : TkqBaseForm(AOwner), FShownInfoTypeID(MinInt), FArguments(QCoreApplication::arguments())
{
    setObjectName(QStringLiteral("MainForm"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1000, 700);

    tbMainMenu = new QMenuBar(this);
    tbToolbar = new QToolBar(this);
    tbToolbar->setMovable(false);
    tbToolbar->setFloatable(false);

    spltrNavbar = new QSplitter(Qt::Horizontal, this);
    spltrNavbar->setChildrenCollapsible(true);
    nbMain = new TNavBar(spltrNavbar);
    nbMain->setObjectName(QStringLiteral("nbMain"));
    nbMain->setMinimumWidth(TOptions::MinNavBarWidth);
    nbMain->setMaximumWidth(TOptions::MaxNavBarWidth);
    pnlClient = new TKqPanel(spltrNavbar);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto *clientLayout = new QStackedLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    spltrNavbar->addWidget(nbMain);
    spltrNavbar->addWidget(pnlClient);
    spltrNavbar->setStretchFactor(1, 1);
    nbMain->SetPanelActivateQuery([this](TNavBarPanel *APanel) { return NavBarPanelActivate(APanel); });
    ConnectCommand(nbMain, &TNavBar::Change, this, [this] { NavBarChange(); });

    sbMain = new QStatusBar(this);
    sbMain->setSizeGripEnabled(false);
    lblStatus = new QLabel(sbMain);
    sbMain->addWidget(lblStatus, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(tbMainMenu);
    layout->addWidget(tbToolbar);
    layout->addWidget(spltrNavbar, 1);
    layout->addWidget(sbMain);

    mrulRecentFiles = new TRecentFilesList(this);

    CreateActions();
    CreateInfoActions();
    CreateMenus();
    CreateTrayIcon();
    CreateNavBarPanels();
    CreatePaneFocusCycler();
    BuildGotoMenu();
    BuildNewMenus();

    FNavigatorFactory = std::make_unique<TNavigatorFactory>(pmFolder);
    FDBFileMgr = std::make_unique<TQvDBFileMgr>(this);
    RebuildRecentFilesMenu();
    ConnectCommand(mrulRecentFiles, &TRecentFilesList::Changed, this, [this] { RebuildRecentFilesMenu(); });
    ConnectCommand(mrulRecentFiles, &TRecentFilesList::Click, this,
                   [this](const QString &AFileName) { FDBFileMgr->OpenFile(AFileName); });

    TOptionsNotificationMgr::GetInstance()->AddOptionsChangedHandler(
        TOptionsNotificationMgr::THandler(this, &TMainForm::OptionsChanged));

    // Log-off and shut-down ask the windows first; a refusal keeps the session.
    ConnectCommand(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &AManager) {
        if (!CanCloseAll())
            AManager.cancel();
    });
    ConnectCommand(qApp, &QApplication::focusChanged, this, [this] { UpdateActions(); });

    MainFormInstance = this;
    SetWorkPageShower(this);
    SetInfoRecordNavigator(this);
    ApplyViewOptions();
    UpdateActionsForPage();
}

TMainForm::~TMainForm()
{
    if (TOptions *options = TOptions::GetInstance(false))
    {
        options->SetNavBarWidth(nbMain->width());
        options->SetNavBarSplitterPosition(nbMain->SplitterPosition());
    }
    FreeCurrentPage();
    FNavigatorFactory.reset();
    FDBFileMgr.reset();
    if (TOptionsNotificationMgr *notifier = TOptionsNotificationMgr::GetInstance(false))
        notifier->RemoveOptionsChangedHandler(TOptionsNotificationMgr::THandler(this, &TMainForm::OptionsChanged));
    if (GetWorkPageShower() == this)
        SetWorkPageShower(nullptr);
    if (GetInfoRecordNavigator() == this)
        SetInfoRecordNavigator(nullptr);
    if (MainFormInstance == this)
        MainFormInstance = nullptr;
}

TMainForm *TMainForm::Instance()
{
    return MainFormInstance;
}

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
    const auto make = [this](const QString &AName, const QString &ACaption, const QKeySequence &AShortcut = {}) {
        return MakeAction(AName, ACaption, AShortcut);
    };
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
    for (QAction *action : {actEditCut, actEditCopy, actEditPaste, actEditDelete, actEditSelectAll})
        action->setShortcutContext(Qt::WindowShortcut);
    // What was cut or copied can be pasted at once, by the key as well: the states follow each
    // of these commands.
    const std::pair<QAction *, void (*)(TWorkPageBaseForm *)> editCommands[] = {{actEditCut, &PageCut},
                                                                                {actEditCopy, &PageCopy},
                                                                                {actEditPaste, &PagePaste},
                                                                                {actEditDelete, &PageDeleteSelection},
                                                                                {actEditSelectAll, &PageSelectAll}};
    for (const auto &[action, command] : editCommands)
        ConnectCommand(action, &QAction::triggered, this, [this, command = command] {
            command(FCurrWorkPage);
            UpdateActions();
        });
    actEditFind = make(QStringLiteral("actEditFind"), QStringLiteral("查找"), QKeySequence(QStringLiteral("Ctrl+F")));
    actEditFind->setVisible(false);
    actEditFind->setShortcutContext(Qt::WindowShortcut);
    ConnectCommand(actEditFind, &QAction::triggered, this, [this] {
        if (FCurrWorkPage)
            FCurrWorkPage->Find();
    });

    actViewToolbar = make(QStringLiteral("actViewToolbar"), QStringLiteral("工具栏"));
    actViewStatusBar = make(QStringLiteral("actViewStatusBar"), QStringLiteral("状态栏"));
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
    auto *locateGroup = new QActionGroup(this);
    for (QAction *action : {actEditInfoLocate, actEditInfoFilter})
    {
        action->setCheckable(true);
        locateGroup->addAction(action);
    }
    actEditInfoLocate->setChecked(true);
    ConnectCommand(actEditInfoLocateOrFilter, &QAction::triggered, this, [this] { LocateOrFilter(FFilterMode); });
    ConnectCommand(actEditInfoLocate, &QAction::triggered, this, [this] { LocateOrFilter(false); });
    ConnectCommand(actEditInfoFilter, &QAction::triggered, this, [this] { LocateOrFilter(true); });
    ConnectCommand(actEditInfoCancelLocate, &QAction::triggered, this, [this] { CancelLocateOrFilter(); });
    ConnectCommand(actEditInfoCancelFilter, &QAction::triggered, this, [this] { CancelLocateOrFilter(); });

    const auto onInfoView = [this](auto AFunction) {
        return [this, AFunction] {
            if (TInfoViewBaseForm *page = GetCurrentInfoView())
                AFunction(page);
        };
    };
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

    actToolsAdvancedFind = make(QStringLiteral("actToolsAdvancedFind"), QStringLiteral("搜索"),
                                QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    actToolsAdvancedFind->setCheckable(true);
    ConnectCommand(actToolsAdvancedFind, &QAction::triggered, this, [this] { ToggleAdvancedFind(); });
    actToolsImportHolidays = make(QStringLiteral("actToolsImportHolidays"), QStringLiteral("导入节日..."));
    ConnectCommand(actToolsImportHolidays, &QAction::triggered, this, [this] { ImportHolidays(); });
    actToolsEmptyAllDeletedInfos = make(QStringLiteral("actToolsEmptyAllDeletedInfos"), QStringLiteral("清空回收站"));
    ConnectCommand(actToolsEmptyAllDeletedInfos, &QAction::triggered, this, [this] { EmptyRecycleBin(); });
    actToolsOptions = make(QStringLiteral("actToolsOptions"), QStringLiteral("选项..."));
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
    const std::pair<QAction *, const char *> contactCommands[] = {
        {actActionContactNewEvent, "TEvent"}, {actActionContactNewTask, "TTask"}, {actActionContactNewDiary, "TDiary"}};
    for (const auto &[action, className] : contactCommands)
        ConnectCommand(action, &QAction::triggered, this, [this, name = QString::fromLatin1(className)] {
            NewInfoForSelectedContacts(FindInfoClassByName(name));
        });
    actActionInfoEdit->setShortcutContext(Qt::WindowShortcut);
    actActionNewInfo->setShortcutContext(Qt::WindowShortcut);
    actActionInfoDelete->setShortcutVisibleInContextMenu(true);

    // Each record command runs only when the list page allows it now; opening windows may take a
    // moment, so those two show the wait cursor.
    using TCan = bool (TInfoViewBaseForm::*)();
    using TRun = void (TInfoViewBaseForm::*)();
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
    ConnectCommand(mnuFolder, &QMenu::aboutToShow, this, [this] { UpdateFolderActions(); });
    mnuFile->addSeparator();
    mnuFile->addAction(actFilePassword);
    mnuFile->addSeparator();
    mnuRecentFiles = mnuFile->addMenu(QStringLiteral("最近使用的文件"));
    mnuFile->addSeparator();
    mnuFile->addAction(actFileExit);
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
    mnuViewInfoSort = view->addMenu(QStringLiteral("排序方式"));
    FSortSeparator = mnuViewInfoSort->addSeparator();
    mnuViewInfoSort->addAction(actViewInfoSortAscending);
    mnuViewInfoSort->addAction(actViewInfoSortDescending);
    mnuViewInfoDetails = view->addMenu(QStringLiteral("详细信息"));
    mnuViewInfoDetails->addAction(actViewInfoDetailsShow);
    mnuViewInfoDetails->addSeparator();
    mnuViewInfoDetails->addAction(actViewInfoDetailsLeft);
    mnuViewInfoDetails->addAction(actViewInfoDetailsRight);
    FDetailsFieldSeparator = mnuViewInfoDetails->addSeparator();
    mnuViewInfoComment = view->addMenu(QStringLiteral("注释"));
    mnuViewInfoComment->addAction(actViewInfoCommentShow);
    mnuViewInfoComment->addSeparator();
    mnuViewInfoComment->addAction(actViewInfoCommentLeft);
    mnuViewInfoComment->addAction(actViewInfoCommentRight);
    ConnectCommand(view, &QMenu::aboutToShow, this, [this] {
        UpdateActions();
        UpdateViewInfoMenus();
    });
    for (QMenu *menu : {mnuViewInfoSort, mnuViewInfoDetails, mnuViewInfoComment})
        ConnectCommand(menu, &QMenu::aboutToShow, this, [this] { UpdateViewInfoMenus(); });

    mnuGoto = tbMainMenu->addMenu(QStringLiteral("转到(&G)"));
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
    sepitmContactActionsMainMenu = mnuAction->addSeparator();
    for (QAction *action : {actActionContactNewEvent, actActionContactNewTask, actActionContactNewDiary})
        mnuAction->addAction(action);
    sepitmInfoActionsMainMenu = mnuAction->addSeparator();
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
    pmInfoViewDetails = new QMenu(this);
    pmInfoViewDetails->addAction(actViewInfoDetailsShow);
    pmInfoViewDetails->addSeparator();
    pmInfoViewDetails->addAction(actViewInfoDetailsLeft);
    pmInfoViewDetails->addAction(actViewInfoDetailsRight);
    FDetailsPopupFieldSeparator = pmInfoViewDetails->addSeparator();
    ConnectCommand(pmInfoViewDetails, &QMenu::aboutToShow, this, [this] { UpdateViewInfoMenus(); });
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
    pmOpenRecentFiles = new QMenu(this);
    pmOpenRecentFiles->setObjectName(QStringLiteral("pmOpenRecentFiles"));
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
    ConnectCommand(cbiLocateOrFilterText, &QComboBox::editTextChanged, this,
                   [this](const QString &AText) { FLocateText = AText; });
    ConnectCommand(cbiLocateOrFilterText->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        FLocateText = cbiLocateOrFilterText->currentText();
        actEditInfoLocateOrFilter->trigger();
    });
    ConnectCommand(cbiLocateOrFilterText, &QComboBox::activated, this, [this](int AIndex) {
        FLocateText = cbiLocateOrFilterText->itemText(AIndex);
        actEditInfoLocateOrFilter->trigger();
    });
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
    FLocateBoxAction = tbToolbar->addWidget(cbiLocateOrFilterText);
    FLocateButtonAction = tbToolbar->addWidget(siLocateOrFilter);
    tbToolbar->addSeparator();
    tbToolbar->addAction(actHelpContents);
    FCalendarCommands = new TCalendarCommands(this, [this] { return FCurrWorkPage; });
    FCalendarCommands->AddToMenus(view, mnuAction, tbToolbar, actHelpContents);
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
            if ((className == QLatin1String("TEvent") || className == QLatin1String("TTask")) &&
                TReminderHooks::Instance().Rebuild)
                TReminderHooks::Instance().Rebuild();
        });
    FListTransferCommands->AddToMenus(mnuFile, actFilePassword, mnuTools, actToolsEmptyAllDeletedInfos, tbToolbar,
                                      actEditCut);
    tbToolbar->insertAction(actHelpContents, actToolsAdvancedFind);
    if (auto *findButton = qobject_cast<QToolButton *>(tbToolbar->widgetForAction(actToolsAdvancedFind)))
        findButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    pmNavBar = new QMenu(this);
    QAction *more = pmNavBar->addAction(QStringLiteral("显示更多按钮"));
    QAction *fewer = pmNavBar->addAction(QStringLiteral("显示更少按钮"));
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
        const TNavBarPanelInfo info = FindNavBarPanelInfo(QString::fromLatin1(name));
        if (!CanMakeNavigator(info))
            continue;
        const QString caption = QString::fromUtf8(info.Caption);
        const QList<const TDomainClass *> classes = PanelClasses(info);
        const QIcon icon = classes.isEmpty() ? QIcon() : SmallImage(AsInfoClass(classes.constFirst())->GetImageIndex());
        TNavBarPanel *panel = nbMain->AddPanel(QString::fromLatin1(info.PanelName), caption, icon);
        panel->SetHint(caption);
    }
}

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
        UpdateActions();
        // An edit window opened under a modal window would take no input until it closes.
        if (mnuNewTray)
            mnuNewTray->setEnabled(mnuNewTray->isEnabled() && QApplication::activeModalWidget() == nullptr);
    });

    tiMain = new QSystemTrayIcon(this);
    tiMain->setContextMenu(pmTrayIcon);
    ConnectCommand(tiMain, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason AReason) {
        if (AReason == QSystemTrayIcon::Trigger)
            ToggleMinimized();
    });
}

void TMainForm::ToggleMinimized()
{
    if (isMinimized() || !isVisible())
        actTrayRestore->trigger();
    else
        showMinimized();
}

namespace
{
std::optional<bool> GSystemTrayAvailable;
}

void TMainForm::SetSystemTrayAvailable(std::optional<bool> AAvailable)
{
    GSystemTrayAvailable = AAvailable;
}

bool TMainForm::IsSystemTrayAvailable()
{
    return GSystemTrayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void TMainForm::RebuildRecentFilesMenu()
{
    // The item being chosen may be what changed the list: the old items go once it has finished.
    for (QMenu *menu : {mnuRecentFiles, pmOpenRecentFiles})
    {
        for (QAction *action : menu->actions())
        {
            menu->removeAction(action);
            if (action->parent() == menu)
                action->deleteLater();
        }
        mrulRecentFiles->FillMenu(menu);
    }
    mnuRecentFiles->setEnabled(!mnuRecentFiles->isEmpty());
    // Without a recently used file the Open button has no drop-down to offer.
    if (auto *openButton = qobject_cast<QToolButton *>(tbToolbar->widgetForAction(actFileOpen)))
        openButton->setMenu(pmOpenRecentFiles->isEmpty() ? nullptr : pmOpenRecentFiles);
}

void TMainForm::ApplyViewOptions()
{
    const QString title = TAppInfo::GetProductName();
    setWindowTitle(title);
    tiMain->setToolTip(title);
    TOptions *options = TOptions::GetInstance();
    tbToolbar->setVisible(options->GetShowToolbar());
    sbMain->setVisible(options->GetShowStatusBar());
    UpdateTrayOption();
    const int width = options->GetNavBarWidth();
    spltrNavbar->setSizes({width, qMax(1, this->width() - width)});
    const int splitterPosition = options->GetNavBarSplitterPosition();
    if (splitterPosition >= 0 && splitterPosition <= nbMain->PanelCount())
        nbMain->SetSplitterPosition(splitterPosition);
    actHelpVisitSoftwareWebsite->setText(QStringLiteral("访问%1网站").arg(TAppInfo::GetProductName()));
    UpdateActions();
    UpdateStatusBar();
}

void TMainForm::UpdateTrayOption()
{
    // Read when the window is minimised (changeEvent); nothing is cached here.
}

void TMainForm::OptionsChanged(quint8 AChangedBits)
{
    if (AChangedBits & ocbGeneral)
        UpdateTrayOption();
}

void TMainForm::UpdateActions()
{
    const bool fileOpen = TQvDBFileBase::GetInstance(false) && TQvDBFileBase::GetInstance(false)->IsOpen();
    actFileSaveAs->setEnabled(fileOpen);
    actFilePassword->setEnabled(fileOpen);
    const TEditCommandStates states = GetPageEditCommandStates(FCurrWorkPage);
    actEditCut->setEnabled(states.CanCut);
    actEditCopy->setEnabled(states.CanCopy);
    actEditPaste->setEnabled(states.CanPaste);
    actEditDelete->setEnabled(states.CanDelete);
    actEditSelectAll->setEnabled(states.CanSelectAll);
    TOptions *options = TOptions::GetInstance();
    actViewToolbar->setChecked(options->GetShowToolbar());
    actViewStatusBar->setChecked(options->GetShowStatusBar());
    actTrayMinimize->setEnabled(!isMinimized() && isVisible());
    actTrayRestore->setEnabled(isMinimized() || !isVisible());
    QWidget *reminderWindow = TReminderHooks::Instance().Window ? TReminderHooks::Instance().Window() : nullptr;
    actViewReminder->setEnabled(reminderWindow != nullptr);
    actViewReminder->setChecked(reminderWindow && reminderWindow->isVisible());
    actToolsImportHolidays->setEnabled(fileOpen && TReminderHooks::Instance().ImportHolidays != nullptr);
    actToolsOptions->setVisible(OptionsDialog() != nullptr);
    UpdateInfoActionStates();
    actActionNewInfo->setEnabled(fileOpen);
    {
        TWorkPageKind kind = wpkInfo;
        int typeID = MinInt;
        if (FNavigatorFactory)
            GetShownWorkPage(kind, typeID);
        actToolsAdvancedFind->setEnabled(fileOpen && nbMain->FindPanel(QStringLiteral("pnlAdvancedFind")));
        actToolsAdvancedFind->setChecked(fileOpen && kind == wpkAdvancedFind && GetCurrentInfoView());
    }
    for (QMenu *menu : {mnuNew, mnuNewToolbar, mnuNewTray})
        if (menu)
            menu->setEnabled(fileOpen);
    if (FListTransferCommands)
        FListTransferCommands->UpdateStates(fileOpen);
}

void TMainForm::UpdateStatusBar()
{
    if (TInfoViewBaseForm *page = GetCurrentInfoView(); page && page->IsLoading())
        lblStatus->setText(QStringLiteral("正在读取记录..."));
    else if (TInfoViewBaseForm *page = GetCurrentInfoView())
    {
        const TInfoViewDataSet *dataSet = page->GetDataSet();
        const int count = dataSet ? dataSet->GetDataSet()->RecordCount() : 0;
        lblStatus->setText(QStringLiteral("共 %1 项").arg(count));
    }
    else
        lblStatus->setText(QStringLiteral("需要帮助，请按 F1"));
    qCInfo(lcInfoLists) << "status bar:" << lblStatus->text();
}

void TMainForm::showEvent(QShowEvent *AEvent)
{
    TkqBaseForm::showEvent(AEvent);
    if (FFirstShow)
        QMetaObject::invokeMethod(
            this, [this] { FirstShow(); }, Qt::QueuedConnection);
}

void TMainForm::FirstShow()
{
    if (!FFirstShow)
        return;
    // The program's own icon, for the tray and this window (every other window takes it from the application).
    tiMain->setIcon(TImagesForm::ProgramIcon());
    setWindowIcon(TImagesForm::ProgramIcon());
    ApplyImages();
    if (!tiMain->icon().isNull())
        tiMain->show();
    repaint();
    if (!FDBFileMgr->OpenStartupFile(DataFileArgument(FArguments)))
    {
        FFirstShow = false;
        close();
        return;
    }
    FFirstShow = false;
    if (IsLaunchedAtStartup(FArguments))
        PostMinimize();
    if (!FRequestedFile.isEmpty())
        OpenRequestedFile(std::exchange(FRequestedFile, QString()));
}

void TMainForm::OpenRequestedFile(const QString &AFileName)
{
    TUniqueAppInstance::ActivateMainForm();
    if (FFirstShow)
    {
        // The start-up file is being opened (its dialogs may be up): this one comes next.
        FRequestedFile = AFileName;
        return;
    }
    if (QApplication::activeModalWidget())
    {
        // A dialog is open over the current file (the options with its labels, a password
        // change, an import): what it holds belongs to that file, so the other file opens once
        // the dialog has closed.
        FRequestedFile = AFileName;
        if (!FRequestedFileTimer)
        {
            FRequestedFileTimer = new QTimer(this);
            FRequestedFileTimer->setInterval(250);
            ConnectCommand(FRequestedFileTimer, &QTimer::timeout, this, [this] {
                if (QApplication::activeModalWidget())
                    return;
                FRequestedFileTimer->stop();
                if (!FRequestedFile.isEmpty())
                    OpenRequestedFile(std::exchange(FRequestedFile, QString()));
            });
        }
        FRequestedFileTimer->start();
        return;
    }
    FDBFileMgr->OpenFile(AFileName);
}

void TMainForm::PostMinimize()
{
    QMetaObject::invokeMethod(
        this, [this] { showMinimized(); }, Qt::QueuedConnection);
}

void TMainForm::PostShowWorkPage(quintptr AWParam, qintptr ALParam)
{
    const int kind = int(AWParam & 0xFF);
    const int typeID = int(ALParam);
    QMetaObject::invokeMethod(
        this,
        [this, kind, typeID] {
            KQ_ASSERT(kind <= WorkPageKindHigh);
            ShowWorkPage(TWorkPageKind(kind), typeID);
        },
        Qt::QueuedConnection);
}

void TMainForm::changeEvent(QEvent *AEvent)
{
    TkqBaseForm::changeEvent(AEvent);
    if (AEvent->type() != QEvent::WindowStateChange)
        return;
    // With the tray option on, a minimised program leaves only its tray icon.
    if (isMinimized() && TOptions::GetInstance()->GetMinimizeToSystemTray() && IsSystemTrayAvailable())
        QMetaObject::invokeMethod(
            this, [this] { hide(); }, Qt::QueuedConnection);
    UpdateActions();
}

void TMainForm::closeEvent(QCloseEvent *AEvent)
{
    if (!FFirstShow)
    {
        // A file whose folder went holds its data nowhere else: Save As is offered before
        // anything closes.
        if (!FDBFileMgr->QuerySaveGoneFile() || !CanCloseAll())
        {
            AEvent->ignore();
            return;
        }
        // The edit windows have been asked: the program's end closes them without asking again.
        if (TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance())
            editors->AgreeToCloseAll();
    }
    tiMain->hide();
    AEvent->accept();
    TkqBaseForm::closeEvent(AEvent);
    // Closing the main window ends the program, also while other top-level windows (the tip of
    // the day, edit windows) are still open; shutdown then closes them in order.
    QCoreApplication::quit();
}

void TMainForm::CreatePaneFocusCycler()
{
    FPaneFocusCycler = new TPaneFocusCycler(this, [this] {
        QList<QWidget *> panes;
        // Each tree of the navigation pane is a stop of its own (the all-records node and the
        // folder tree).
        for (QAbstractItemView *view : nbMain->findChildren<QAbstractItemView *>())
            panes.append(view);
        // A list page: the list, then its details and comment panes. Other pages keep Tab for
        // their own controls.
        if (TInfoViewBaseForm *page = GetCurrentInfoView())
        {
            panes.append(page->GetGridView());
            if (page->GetDetailsFrame())
                panes.append(page->GetDetailsFrame());
            if (page->GetCommentFrame())
                panes.append(page->GetCommentFrame());
        }
        panes.append(cbiLocateOrFilterText);
        return panes;
    });
    actNextPane = MakeAction(QStringLiteral("actNextPane"), QString(), QKeySequence(Qt::Key_F6));
    actPriorPane = MakeAction(QStringLiteral("actPriorPane"), QString(), QKeySequence(Qt::SHIFT | Qt::Key_F6));
    ConnectCommand(actNextPane, &QAction::triggered, this, [this] { FPaneFocusCycler->Cycle(true); });
    ConnectCommand(actPriorPane, &QAction::triggered, this, [this] { FPaneFocusCycler->Cycle(false); });
}

bool TMainForm::focusNextPrevChild(bool ANext)
{
    // Tab leaves a pane for the next one; inside a page without panes of its own, and in the
    // toolbar, Tab goes on as usual.
    if (FPaneFocusCycler && FPaneFocusCycler->CurrentStop() != nullptr)
        return FPaneFocusCycler->Cycle(ANext);
    return TkqBaseForm::focusNextPrevChild(ANext);
}

bool TMainForm::CanCloseAll()
{
    if (!QueryLeaveCurrentPage())
        return false;
    TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance();
    return !editors || editors->CloseQueryAll();
}

bool TMainForm::CanCloseFileForCopy()
{
    if (!QueryLeaveCurrentPage())
        return false;
    TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance();
    return !editors || editors->CloseQueryAllIntoCopy();
}

void TMainForm::SaveIntoCopy()
{
    if (TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance())
        editors->SaveChosenIntoCopy();
}

void TMainForm::CopyNotMade()
{
    if (TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance())
        editors->ForgetSavesIntoCopy();
}

void TMainForm::ShowTipOfTheDay()
{
    TTipOfTheDayForm::ShowTipOfTheDay(TLocal::GetTipsFileName(), TOptions::GetInstance(), this);
}

void TMainForm::FileOpened()
{
    // The page the open file wants shown: its kind and the id of its information type.
    int kind = 0;
    int typeID = MinInt;
    if (TFileOptions *options = TFileOptions::GetInstance(false))
    {
        TGeneralFileOptions *general = options->GetGeneralFileOptions();
        kind = general->StartupShowWorkPageKindOrdinal();
        if (TInfoTypeMgr *mgr = TInfoTypeMgr::GetInstance(false))
            if (TInfoType *type = mgr->FindByGUIDString(general->StartupShowInfoTypeGUIDString()))
                typeID = type->GetID();
    }
    if (kind < 0 || kind > WorkPageKindHigh)
        kind = wpkToday;
    ShowWorkPage(TWorkPageKind(kind), typeID);
    // A start page that this program has no panel for: the bar's first panel shows its page.
    if (!FCurrWorkPage && nbMain->PanelCount() > 0)
    {
        {
            const QSignalBlocker blocker(nbMain);
            nbMain->SetActivePanelIndex(0);
        }
        NavBarChange();
    }
    if (TReminderHooks::Instance().SetActive)
        TReminderHooks::Instance().SetActive(true);
    QWidget *reminderWindow = TReminderHooks::Instance().Window ? TReminderHooks::Instance().Window() : nullptr;
    const bool showTip = FFirstShow && TOptions::GetInstance()->GetShowTipsAtStartup();
    if (showTip)
        ShowTipOfTheDay();
    if (reminderWindow && reminderWindow->isVisible())
        reminderWindow->activateWindow();
    else if (!showTip)
    {
        activateWindow();
        if (FCurrWorkPage)
            FCurrWorkPage->setFocus();
    }
    UpdateActions();
}

void TMainForm::BeforeCloseFile()
{
    if (TReminderHooks::Instance().SetActive)
        TReminderHooks::Instance().SetActive(false);
    // The edit windows have agreed to close (CanCloseFile); none outlives its file.
    TEditInfoFormRegistry::GetInstance()->FreeAll();
    FreeCurrentPage();
    FNavigatorFactory = std::make_unique<TNavigatorFactory>(pmFolder);
    setWindowTitle(TAppInfo::GetProductName());
    UpdateStatusBar();
    UpdateActions();
    repaint();
}

void TMainForm::FreeCurrentPage()
{
    DisposePage(FPrevWorkPage);
    DisposePage(FCurrWorkPage);
}

void TMainForm::DisposePage(TWorkPageBaseForm *&APage)
{
    // The window forgets the page before it is destroyed: whatever runs while it goes (a focus
    // change asking for the command states, a notification) can no longer reach it.
    std::unique_ptr<TWorkPageBaseForm> page(std::exchange(APage, nullptr));
    if (!page)
        return;
    if (QWidget *focused = QApplication::focusWidget(); focused && page->isAncestorOf(focused))
        pnlClient->setFocus(Qt::OtherFocusReason);
    page->hide();
}

TWorkPageBaseForm *TMainForm::CurrentOrNullPage() const
{
    return FCurrWorkPage ? FCurrWorkPage : TWorkPageBaseForm::GetNullPage();
}

TNavBarPanel *TMainForm::FindPanelForPage(TWorkPageKind AKind, const TDomainClass *AInfoClass) const
{
    const auto panelNamed = [this](const char *AName) { return nbMain->FindPanel(QString::fromLatin1(AName)); };
    switch (AKind)
    {
    case wpkToday:
    case wpkCalendar:
        return FindWorkPageClass(AKind) ? panelNamed("pnlCalendars") : nullptr;
    case wpkAdvancedFind:
        return panelNamed("pnlAdvancedFind");
    case wpkRecycleBin:
        return panelNamed("pnlRecycleBin");
    case wpkInfo:
        break;
    default:
        KQ_ASSERT(false);
    }
    if (!AInfoClass)
        return nullptr;
    if (AInfoClass->ClassName() == QLatin1String("TDiary"))
        return panelNamed("pnlDiary");
    for (const TNavBarPanelInfo &info : GetNavBarPanelInfos())
    {
        if (info.NavigatorKind != nkInfo && info.NavigatorKind != nkMultiInfo)
            continue;
        if (PanelClasses(info).contains(AInfoClass))
            return panelNamed(info.PanelName);
    }
    return nullptr;
}

void TMainForm::ShowWorkPage(TWorkPageKind AKind, int AInfoTypeID)
{
    KQ_ASSERT(int(AKind) >= 0 && int(AKind) <= WorkPageKindHigh);
    const TInfoTypeMgr *types = TInfoTypeMgr::GetInstance(false);
    const TDomainClass *infoClass =
        AKind == wpkInfo && types && types->FindByID(AInfoTypeID) ? types->GetInfoClass(AInfoTypeID) : nullptr;
    TNavBarPanel *panel = FindPanelForPage(AKind, infoClass);
    if (!panel)
        return;
    FShownKind = AKind;
    FShownInfoTypeID = AInfoTypeID;
    ActivateNavBarPanel(panel, AKind, AInfoTypeID);
}

void TMainForm::ActivateNavBarPanel(TNavBarPanel *APanel, TWorkPageKind AKind, int AInfoTypeID)
{
    if (!APanel)
        return;
    {
        const QSignalBlocker blocker(nbMain);
        if (nbMain->ActivePanel() != APanel && !nbMain->SetActivePanel(APanel))
            return;
    }
    if (nbMain->ActivePanel() != APanel)
        return;
    if (auto *shower = dynamic_cast<IWorkPageShower *>(FNavigatorFactory->GetNavigator(APanel, this)))
        shower->ShowWorkPage(AKind, AInfoTypeID);
    else
        TNullWorkPageNavigator(this).ShowSelectedPage();
}

void TMainForm::GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID)
{
    if (auto *shower = dynamic_cast<IWorkPageShower *>(FNavigatorFactory->FindNavigator(nbMain->ActivePanel())))
    {
        shower->GetShownWorkPage(AKind, AInfoTypeID);
        return;
    }
    AKind = FShownKind;
    AInfoTypeID = FShownInfoTypeID;
}

void TMainForm::ShowWorkPageKind(const TWorkPageKindInfo &AInfo)
{
    const int typeID = AInfo.InfoClass ? AsInfoClass(AInfo.InfoClass)->GetInfoTypeID() : GetCurrentInfoTypeID();
    ShowWorkPage(AInfo.Kind, typeID);
}

bool TMainForm::NavBarPanelActivate(TNavBarPanel *APanel)
{
    Q_UNUSED(APanel);
    if (FPanelChanging)
        return false;
    return QueryLeaveCurrentPage();
}

void TMainForm::NavBarChange()
{
    FPanelChanging = true;
    const auto reset = qScopeGuard([this] { FPanelChanging = false; });
    // The find and the recycle bin open on the type shown so far.
    const QString panelName = nbMain->ActivePanel() ? nbMain->ActivePanel()->objectName() : QString();
    if (panelName.compare(QLatin1String("pnlAdvancedFind"), Qt::CaseInsensitive) == 0)
    {
        ShowWorkPage(wpkAdvancedFind, GetCurrentInfoTypeID());
        return;
    }
    if (panelName.compare(QLatin1String("pnlRecycleBin"), Qt::CaseInsensitive) == 0)
    {
        ShowWorkPage(wpkRecycleBin, GetCurrentInfoTypeID());
        return;
    }
    IWorkPageNavigator *navigator = FNavigatorFactory->GetNavigator(nbMain->ActivePanel(), this);
    if (navigator)
        navigator->ShowSelectedPage();
    else
        TNullWorkPageNavigator(this).ShowSelectedPage();
}

bool TMainForm::QueryLeaveCurrentPage()
{
    TWorkPageBaseForm *page = CurrentOrNullPage();
    QString message;
    if (page->CanLeavePage(message))
        return true;
    auto *infoView = qobject_cast<TInfoViewBaseForm *>(page);
    if (message.isEmpty() || !infoView)
        return false;
    // The list's current row holds an edit that cannot be saved: the user decides whether it
    // goes.
    if (!TMsgBoxUtils::ConfirmYesNo(QStringLiteral("%1\n\n要放弃对当前记录的修改吗？").arg(message), 2, this))
        return false;
    infoView->CancelPendingEdit();
    return infoView->CanLeavePage(message);
}

TWorkPageBaseForm *TMainForm::CreateWorkPage(const TWorkPageClass *APageClass)
{
    KQ_ASSERT(APageClass);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The new page is made and set up first; only then does it take the place of the current
    // one. A page that fails to come up is freed alone and the pages shown stay as they were.
    std::unique_ptr<TWorkPageBaseForm> created(APageClass->Create(pnlClient));
    if (auto *infoView = qobject_cast<TInfoViewBaseForm *>(created.get()))
    {
        const TDomainClass *infoClass = infoView->GetViewInfoClass();
        KQ_ASSERT(infoClass);
        infoView->SetInfoTypeID(AsInfoClass(infoClass)->GetInfoTypeID());
        infoView->SetListPopupMenu(pmInfoViewList);
        infoView->SetDetailsPopupMenu(pmInfoViewDetails);
        infoView->SetFilterInfo(GetActiveFilterInfo());
        infoView->SetFindFoldersInfo(GetActiveFindFoldersInfo());
    }
    DisposePage(FPrevWorkPage);
    auto *stack = static_cast<QStackedLayout *>(pnlClient->layout());
    FPrevWorkPage = std::exchange(FCurrWorkPage, nullptr);
    if (!FPrevWorkPage)
    {
        // Something stands behind the new page until it is activated.
        FPrevWorkPage = new TWorkPageBaseForm(pnlClient);
        FPrevWorkPage->pnlCaption->hide();
        stack->addWidget(FPrevWorkPage);
        FPrevWorkPage->show();
    }
    FCurrWorkPage = created.release();
    stack->addWidget(FCurrWorkPage);
    stack->setCurrentWidget(FPrevWorkPage);
    if (auto *infoView = qobject_cast<TInfoViewBaseForm *>(FCurrWorkPage))
    {
        infoView->AddChangeListener(TChangeListener(this, &TMainForm::PageRecordsChanged));
        // Another folder or range in the page: the box belongs to the list now shown.
        ConnectCommand(infoView, &TInfoViewBaseForm::ListLoaded, this, [this, infoView] {
            if (infoView == FCurrWorkPage)
                ShowLocateStateOfPage();
        });
    }
    FCalendarCommands->PageCreated(FCurrWorkPage);
    UpdateActionsForPage();
    RecordNavigatorChanged();
    return FCurrWorkPage;
}

void TMainForm::PageRecordsChanged(IInfoRecordNavigator *ASender)
{
    Q_UNUSED(ASender);
    RecordNavigatorChanged();
    // The commands that act on the current record follow it (a filter may leave no row at all).
    UpdateActions();
    // The grid takes a change after the page's listeners (a row restored from the recycle bin
    // leaves it then): the commands look again once it has.
    if (!FActionsUpdatePosted)
    {
        FActionsUpdatePosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                FActionsUpdatePosted = false;
                TCommandGuard::Run([this] { UpdateActions(); }, this);
            },
            Qt::QueuedConnection);
    }
}

void TMainForm::ActivateWorkPage()
{
    if (!FCurrWorkPage)
        return;
    auto *stack = static_cast<QStackedLayout *>(pnlClient->layout());
    stack->setCurrentWidget(FCurrWorkPage);
    FCurrWorkPage->show();
    FCurrWorkPage->raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    DisposePage(FPrevWorkPage);
    UpdateActions();
}

TWorkPageBaseForm *TMainForm::GetCurrentWorkPage()
{
    return CurrentOrNullPage();
}

bool TMainForm::CanLeaveWorkPage(QString &AMessage)
{
    // The user has been told and asked already; the navigator only keeps its node.
    AMessage.clear();
    return QueryLeaveCurrentPage();
}

void TMainForm::LeavingWorkPage()
{
    CurrentOrNullPage()->LeavingPage();
}

void TMainForm::SetWorkPageCaption(const QString &ACaption)
{
    CurrentOrNullPage()->SetPageCaption(ACaption);
    QString fileName;
    if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsOpen())
        fileName = QFileInfo(file->GetFileName()).fileName();
    setWindowTitle(QStringLiteral("%1 - %2 - %3").arg(fileName, TAppInfo::GetProductName(), ACaption));
    UpdateStatusBar();
}

TInfoViewBaseForm *TMainForm::GetCurrentInfoView() const
{
    return qobject_cast<TInfoViewBaseForm *>(FCurrWorkPage);
}

int TMainForm::GetCurrentInfoTypeID()
{
    if (TInfoViewBaseForm *page = GetCurrentInfoView())
        return page->GetInfoTypeID();
    const TInfoTypeMgr *types = TInfoTypeMgr::GetInstance(false);
    if (!types || types->Count() == 0)
        return MinInt;
    // The page shown, as its navigator tells: the user may have reached it through the bar.
    TWorkPageKind kind = wpkInfo;
    int shownTypeID = MinInt;
    if (FCurrWorkPage)
        GetShownWorkPage(kind, shownTypeID);
    const bool calendarPage = FCurrWorkPage && (kind == wpkToday || kind == wpkCalendar);
    const TDomainClass *infoClass =
        FindInfoClassByName(calendarPage ? QStringLiteral("TEvent") : QStringLiteral("TContact"));
    return infoClass ? AsInfoClass(infoClass)->GetInfoTypeID() : MinInt;
}

const TDomainClass *TMainForm::GetCurrentInfoClass()
{
    const int typeID = GetCurrentInfoTypeID();
    const TInfoTypeMgr *types = TInfoTypeMgr::GetInstance(false);
    return types && typeID != MinInt && types->FindByID(typeID) ? types->GetInfoClass(typeID) : nullptr;
}

IInfoNavigator *TMainForm::GetActiveInfoNavigator() const
{
    return dynamic_cast<IInfoNavigator *>(FNavigatorFactory ? FNavigatorFactory->FindNavigator(nbMain->ActivePanel())
                                                            : nullptr);
}

IInfoViewFilterInfo *TMainForm::GetActiveFilterInfo() const
{
    return dynamic_cast<IInfoViewFilterInfo *>(
        FNavigatorFactory ? FNavigatorFactory->FindNavigator(nbMain->ActivePanel()) : nullptr);
}

IFindInfoFoldersConditionInfo *TMainForm::GetActiveFindFoldersInfo() const
{
    return dynamic_cast<IFindInfoFoldersConditionInfo *>(
        FNavigatorFactory ? FNavigatorFactory->FindNavigator(nbMain->ActivePanel()) : nullptr);
}

void TMainForm::ToggleAdvancedFind()
{
    TWorkPageKind kind = wpkInfo;
    int typeID = MinInt;
    GetShownWorkPage(kind, typeID);
    if (kind == wpkAdvancedFind && GetCurrentInfoView())
        ShowWorkPage(wpkInfo, GetCurrentInfoTypeID());
    else
        ShowWorkPage(wpkAdvancedFind, GetCurrentInfoTypeID());
    UpdateActions();
}

void TMainForm::NewInfoOfClass(const TDomainClass *AInfoClass)
{
    if (!AInfoClass || !TEditInfoBaseForm::FindEditorClass(AInfoClass->ClassName()))
        return;
    const TInfoTypeMgr *types = TInfoTypeMgr::GetInstance(false);
    if (!types || types->Count() == 0)
        return;
    const int rootFolder = types->GetRootFolderID(AsInfoClass(AInfoClass)->GetInfoTypeID());
    TEditInfoBaseForm::OpenNewInfoEditor(this, AInfoClass, TInitInfoCallback(), rootFolder);
}

bool TMainForm::CanNewInfoForSelectedContacts()
{
    TInfoViewBaseForm *page = GetCurrentInfoView();
    return page && page->SupportsContactActions() && !page->IsShowingDeletedInfos() && page->HasSelection();
}

void TMainForm::NewInfoForSelectedContacts(const TDomainClass *AInfoClass)
{
    if (!AInfoClass || !TEditInfoBaseForm::FindEditorClass(AInfoClass->ClassName()) || !CanNewInfoForSelectedContacts())
        return;
    const TInfoTypeMgr *types = TInfoTypeMgr::GetInstance(false);
    if (!types || types->Count() == 0)
        return;
    TInfoViewBaseForm *page = GetCurrentInfoView();
    QList<QPair<int, QString>> contacts;
    for (const int id : page->GetSelectedIDs())
        contacts.append({id, TDomainObject::GetDisplayNameOfID(page->GetViewInfoClass(), id)});
    const int rootFolder = types->GetRootFolderID(AsInfoClass(AInfoClass)->GetInfoTypeID());
    TEditInfoBaseForm::OpenNewInfoEditor(
        qApp, AInfoClass,
        [AInfoClass, contacts](TInfoObject *AInfo) {
            KQ_ASSERT(AInfo->GetDomainClass()->InheritsFrom(AInfoClass));
            for (const auto &[id, name] : contacts)
                AInfo->GetContacts()->Add(id, name);
        },
        rootFolder);
}

void TMainForm::ToggleReminderWindow()
{
    QWidget *window = TReminderHooks::Instance().Window ? TReminderHooks::Instance().Window() : nullptr;
    if (window == nullptr)
        return;
    if (window->isVisible() && !window->isMinimized())
        window->hide();
    else
    {
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
    UpdateActions();
}

void TMainForm::ImportHolidays()
{
    TReminderHooks &hooks = TReminderHooks::Instance();
    if (!hooks.ImportHolidays)
        return;
    bool remindersAdded = false;
    if (!hooks.ImportHolidays(this, remindersAdded))
        return;
    if (GetCurrentInfoTypeID() == Qv::TEvent::ClassInfo()->GetInfoTypeID() && FCurrWorkPage)
        FCurrWorkPage->RefreshPage();
    if (remindersAdded && hooks.Rebuild)
        hooks.Rebuild();
}

void TMainForm::ShowOptions()
{
    if (!OptionsDialog())
        return;
    TWorkPageKind kind = wpkInfo;
    int typeID = MinInt;
    GetShownWorkPage(kind, typeID);
    OptionsDialog()(kind, typeID, this);
}

void TMainForm::EmptyRecycleBin()
{
    if (!TMsgBoxUtils::ConfirmYesNo(QStringLiteral("确实要清空回收站中的所有已删除信息吗？"), 2))
        return;
    TRecycleBinManager::EmptyAll();
    if (TInfoViewBaseForm *page = GetCurrentInfoView(); page && page->IsShowingDeletedInfos())
        page->RefreshPage();
}

void TMainForm::UpdateActionsForPage()
{
    TInfoViewBaseForm *page = GetCurrentInfoView();
    const bool infoActions = FCurrWorkPage && FCurrWorkPage->SupportsInfoActions();
    // EditInfo, ActionInfo and ViewInfo commands: list pages only.
    for (QAction *action : {actActionInfoInsert, actActionInfoEdit, actActionInfoDelete, actActionInfoUndelete,
                            actActionInfoCopyTo, actActionInfoFolders, actActionInfoCategories, actActionInfoContacts,
                            actViewInfoShowRecordsOfSubFolders, actViewInfoFields, actEditInfoLocateOrFilter,
                            actEditInfoLocate, actEditInfoFilter, actEditInfoCancelLocate, actEditInfoCancelFilter})
        action->setVisible(infoActions);
    // ActionContact commands: the contact page only, and only for kinds that have an edit window.
    const bool contactActions = FCurrWorkPage && FCurrWorkPage->SupportsContactActions();
    for (QAction *action : {actActionContactNewEvent, actActionContactNewTask, actActionContactNewDiary})
    {
        const TDomainClass *infoClass =
            action == actActionContactNewEvent  ? FindInfoClassByName(QStringLiteral("TEvent"))
            : action == actActionContactNewTask ? FindInfoClassByName(QStringLiteral("TTask"))
                                                : FindInfoClassByName(QStringLiteral("TDiary"));
        action->setVisible(contactActions && infoClass && TEditInfoBaseForm::FindEditorClass(infoClass->ClassName()));
    }
    sepitmContactActionsMainMenu->setVisible(contactActions);
    sepitmContactActionsPopup->setVisible(contactActions);
    mnuViewInfoSort->menuAction()->setVisible(infoActions);
    mnuViewInfoDetails->menuAction()->setVisible(infoActions);
    mnuViewInfoComment->menuAction()->setVisible(infoActions);
    if (page)
    {
        const TInfoObjectClass *infoClass = AsInfoClass(page->GetViewInfoClass());
        // The caption belongs to the kind; a blank record of it tells.
        QString commentCaption = QStringLiteral("备注");
        try
        {
            const TDomainObjectPtr probe = infoClass->Create(MinInt, false);
            if (const auto *info = dynamic_cast<const TInfoObject *>(probe.get()))
                commentCaption = info->GetCommentCaption();
        }
        catch (const Exception &)
        {
        }
        mnuViewInfoComment->setTitle(commentCaption);
        actViewInfoCommentShow->setText(QStringLiteral("显示%1").arg(commentCaption));
        const QString newCaption = page->GetNewInfoCaption();
        actActionInfoInsert->setText(newCaption + QStringLiteral("\tCtrl+N"));
        actActionInfoInsert->setIconText(newCaption);
        actActionNewInfo->setText(newCaption);
        actActionNewInfo->setIcon(SmallImage(infoClass->GetImageIndex()));
        actActionNewInfo->setVisible(true);
        actActionInfoDelete->setText(QStringLiteral("删除\tCtrl+D"));
        actActionInfoDelete->setIconText(QStringLiteral("删除"));
        actActionInfoCopyTo->setVisible(page->IsCopyToFolderVisible());
        actActionInfoFolders->setVisible(page->IsFoldersVisible());
        BuildSortMenu();
        const TGeneralViewSettingRec defaults = infoClass->GetDefaultGeneralViewSetting();
        mnuViewInfoDetails->menuAction()->setVisible(defaults.AllowToggleShowDetails);
        mnuViewInfoComment->menuAction()->setVisible(defaults.AllowToggleShowComment);
        BuildDetailsFieldRangeMenu();
        for (QAction *item : std::as_const(FDetailsFieldItems))
            item->setVisible(defaults.AllowToggleShowDetails && defaults.AllowSetShowDetailsFieldRange);
        const bool sides = defaults.AllowToggleShowDetails && defaults.AllowToggleShowComment;
        for (QAction *action :
             {actViewInfoDetailsLeft, actViewInfoDetailsRight, actViewInfoCommentLeft, actViewInfoCommentRight})
            action->setVisible(sides);
    }
    else
    {
        const TDomainClass *infoClass = FCurrWorkPage ? GetCurrentInfoClass() : nullptr;
        const bool canNew = infoClass && TEditInfoBaseForm::FindEditorClass(infoClass->ClassName());
        if (canNew)
        {
            actActionNewInfo->setText(QStringLiteral("新%1").arg(AsInfoClass(infoClass)->GetItemCaption()));
            actActionNewInfo->setIcon(SmallImage(AsInfoClass(infoClass)->GetImageIndex()));
        }
        actActionNewInfo->setVisible(canNew);
    }
    FLocateBoxAction->setVisible(infoActions);
    FLocateButtonAction->setVisible(infoActions);
    ShowLocateStateOfPage();
    tbNewInfo->setVisible(actActionNewInfo->isVisible());
    if (FCalendarCommands)
        FCalendarCommands->UpdateForPage();
    UpdateStatusBar();
}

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
    page->GetColumnList(captions, fields);
    for (int i = 0; i < captions.size(); ++i)
    {
        if (captions.at(i).isEmpty())
            continue;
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
    FDetailsFieldSeparator->setVisible(!captions.isEmpty());
    FDetailsPopupFieldSeparator->setVisible(!captions.isEmpty());
}

void TMainForm::UpdateViewInfoMenus()
{
    TInfoViewBaseForm *page = GetCurrentInfoView();
    if (!page)
        return;
    TViewSetting *setting = page->GetViewSetting();
    TGeneralViewSetting *general = setting ? setting->GetGeneralSetting() : nullptr;
    const bool folderMode = !page->IsShowingAllInfos() && !page->IsShowingDeletedInfos() &&
                            !page->IsShowingFindResults() && page->GetFolderID() != MinInt;
    actViewInfoShowRecordsOfSubFolders->setEnabled(folderMode && general);
    actViewInfoShowRecordsOfSubFolders->setChecked(folderMode && general && general->GetShowRecordsOfSubFolders());
    actViewInfoFields->setEnabled(general != nullptr);
    for (QAction *item : std::as_const(FSortItems))
    {
        const QString field = item->data().toString();
        item->setVisible(page->GetGridView()->IsColumnVisible(field) && page->IsSortableColumn(field));
        item->setChecked(page->IsSortedColumn(field));
    }
    const bool anySorted = page->HasSortOrder(1) || page->HasSortOrder(2);
    actViewInfoSortAscending->setEnabled(anySorted);
    actViewInfoSortDescending->setEnabled(anySorted);
    actViewInfoSortAscending->setChecked(page->HasSortOrder(1));
    actViewInfoSortDescending->setChecked(page->HasSortOrder(2));
    const bool details = general && general->GetShowDetails();
    const bool atLeft = general && general->GetShowDetailsAtLeft();
    for (QAction *action : {actViewInfoDetailsShow, actViewInfoDetailsLeft, actViewInfoDetailsRight,
                            actViewInfoCommentShow, actViewInfoCommentLeft, actViewInfoCommentRight})
        action->setEnabled(general != nullptr);
    actViewInfoDetailsShow->setChecked(details);
    actViewInfoDetailsLeft->setChecked(atLeft);
    actViewInfoDetailsRight->setChecked(general && !atLeft);
    actViewInfoCommentShow->setChecked(general && general->GetShowComment());
    actViewInfoCommentLeft->setChecked(general && !atLeft);
    actViewInfoCommentRight->setChecked(atLeft);
    for (QAction *item : std::as_const(FDetailsFieldItems))
    {
        item->setEnabled(general != nullptr);
        item->setChecked(page->IsDetailsFieldRange(item->data().toInt()));
    }
}

void TMainForm::UpdateInfoActionStates()
{
    TInfoViewBaseForm *page = GetCurrentInfoView();
    if (!page)
        return;
    actActionInfoInsert->setEnabled(page->CanInsert());
    actActionInfoEdit->setEnabled(page->CanEdit());
    actActionInfoDelete->setEnabled(page->CanDelete());
    actActionInfoUndelete->setVisible(page->IsUndeleteVisible());
    actActionInfoUndelete->setEnabled(page->CanUndelete());
    actActionInfoCopyTo->setVisible(page->IsCopyToFolderVisible());
    actActionInfoCopyTo->setEnabled(page->CanCopyToFolder());
    actActionInfoFolders->setVisible(page->IsFoldersVisible());
    actActionInfoFolders->setEnabled(page->CanEditFolders());
    actActionInfoCategories->setEnabled(page->CanEditCategories());
    actActionInfoContacts->setEnabled(page->CanEditContacts());
    const bool contactCommands = CanNewInfoForSelectedContacts();
    for (QAction *action : {actActionContactNewEvent, actActionContactNewTask, actActionContactNewDiary})
        action->setEnabled(contactCommands);
}

void TMainForm::BuildQuickActions(QMenu *AMenu, QAction *ASeparator)
{
    TInfoViewBaseForm *page = GetCurrentInfoView();
    TDomainObject *info = page && !page->IsShowingDeletedInfos() ? page->GetFocusedInfo() : nullptr;
    TInfoActionsBuilder::BuildMenu(info, AMenu, ASeparator);
}

void TMainForm::UpdateFolderActions()
{
    IInfoNavigator *navigator = GetActiveInfoNavigator();
    mnuFolder->menuAction()->setEnabled(navigator != nullptr);
    actFileFolderNew->setEnabled(navigator && navigator->CanNewFolder());
    actFileFolderProperties->setEnabled(navigator && navigator->CanEditFolderProperties());
    actFileFolderDelete->setEnabled(navigator && navigator->CanDeleteFolder());
    actFileFolderMoveUp->setEnabled(navigator && navigator->CanMoveFolderUp());
    actFileFolderMoveDown->setEnabled(navigator && navigator->CanMoveFolderDown());
    actFileFolderMoveTo->setEnabled(navigator && navigator->CanMoveFolderTo());
}

void TMainForm::UpdateLocateOrFilterMenu()
{
    actEditInfoLocate->setChecked(!FFilterMode);
    actEditInfoFilter->setChecked(FFilterMode);
    actEditInfoCancelLocate->setVisible(!FFilterMode);
    actEditInfoCancelFilter->setVisible(FFilterMode);
}

void TMainForm::ShowLocateStateOfPage()
{
    cbiLocateOrFilterText->setEditText(QString());
    FLocateText.clear();
    const TInfoViewBaseForm *page = GetCurrentInfoView();
    FFilterMode =
        page && page->GetViewSetting() &&
        page->GetViewSetting()->GetGeneralSetting()->GetLocateOrFilterType() == TLocateOrFilterType::loftFilter;
    (FFilterMode ? actEditInfoFilter : actEditInfoLocate)->setChecked(true);
    actEditInfoLocateOrFilter->setText(FFilterMode ? QStringLiteral("过滤") : QStringLiteral("定位"));
}

void TMainForm::LocateOrFilter(bool AFilter)
{
    FFilterMode = AFilter;
    actEditInfoLocateOrFilter->setText(AFilter ? QStringLiteral("过滤") : QStringLiteral("定位"));
    (AFilter ? actEditInfoFilter : actEditInfoLocate)->setChecked(true);
    TInfoViewBaseForm *page = GetCurrentInfoView();
    if (!page)
        return;
    page->LocateOrFilter(AFilter, FLocateText);
    if (TViewSetting *setting = page->GetViewSetting())
        setting->GetGeneralSetting()->SetLocateOrFilterType(AFilter ? TLocateOrFilterType::loftFilter
                                                                    : TLocateOrFilterType::loftLocate);
}

void TMainForm::CancelLocateOrFilter()
{
    cbiLocateOrFilterText->setEditText(QString());
    FLocateText.clear();
    actEditInfoLocateOrFilter->trigger();
}

void TMainForm::RecordNavigatorChanged()
{
    FNavigatorListeners.Call(static_cast<IInfoRecordNavigator *>(this));
    UpdateStatusBar();
}

// -- IInfoRecordNavigator: the current list page's -----------------------------------------------

int TMainForm::GetInfoTypeID()
{
    TInfoViewBaseForm *page = GetCurrentInfoView();
    return page ? page->GetInfoTypeID() : MinInt;
}

bool TMainForm::PageCanGo(bool (TInfoViewBaseForm::*ACanGo)(int), int ACurrentID)
{
    TInfoViewBaseForm *page = GetCurrentInfoView();
    return page && (page->*ACanGo)(ACurrentID);
}

TInfoViewBaseForm *TMainForm::ShownInfoView() const
{
    TInfoViewBaseForm *page = GetCurrentInfoView();
    KQ_ASSERT(page);
    return page;
}

bool TMainForm::CanGoFirst(int ACurrentID)
{
    return PageCanGo(&TInfoViewBaseForm::CanGoFirst, ACurrentID);
}

bool TMainForm::CanGoPrior(int ACurrentID)
{
    return PageCanGo(&TInfoViewBaseForm::CanGoPrior, ACurrentID);
}

bool TMainForm::CanGoNext(int ACurrentID)
{
    return PageCanGo(&TInfoViewBaseForm::CanGoNext, ACurrentID);
}

bool TMainForm::CanGoLast(int ACurrentID)
{
    return PageCanGo(&TInfoViewBaseForm::CanGoLast, ACurrentID);
}

int TMainForm::GetFirstID()
{
    return ShownInfoView()->GetFirstID();
}

int TMainForm::GetPriorID(int ACurrentID)
{
    return ShownInfoView()->GetPriorID(ACurrentID);
}

int TMainForm::GetNextID(int ACurrentID)
{
    return ShownInfoView()->GetNextID(ACurrentID);
}

int TMainForm::GetLastID()
{
    return ShownInfoView()->GetLastID();
}

void TMainForm::AddChangeListener(const TChangeListener &AListener)
{
    FNavigatorListeners.Add(AListener);
}

void TMainForm::RemoveChangeListener(const TChangeListener &AListener)
{
    FNavigatorListeners.Remove(AListener);
}

// -- Program start and end -----------------------------------------------------------------------

namespace
{
QPointer<TTerminationSignals> TerminationSignalsInstance;

// One step of the program's end: an error is said (in the log only once the program ends by a
// signal), and the end goes on with the next step.
void RunEndStep(const std::function<void()> &AStep, const std::function<QString(const QString &)> &AText = {})
{
    try
    {
        AStep();
    }
    catch (const std::exception &e)
    {
        qWarning().noquote() << "At the program's end:" << QString::fromUtf8(e.what());
        const QString text = TCommandGuard::ErrorText(e);
        try
        {
            TMsgBoxUtils::ShowError(AText ? AText(text) : text, nullptr, mboTaskModal | mboTopMost);
        }
        catch (...)
        {
            qCritical("The error box could not be shown.");
        }
    }
    catch (...)
    {
        qCritical("A step of the program's end failed with an unknown error.");
    }
}
} // namespace

void EndProgramOnSignal(int ASignal)
{
    qWarning("Signal %d: the program ends.", ASignal);
    // Nobody is there to answer: no box may wait, and the edit windows go without asking, their
    // changes unsaved.
    TDialogService::SetProgramEnding(true);
    if (TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance())
        editors->AgreeToCloseAll();
    // Every loop ends, the modal ones of open dialogs too (each answers as cancelled); the program
    // then ends as after Exit, closing its file.
    QCoreApplication::exit(0);
    // Before the main loop runs, exit() would be forgotten when it starts.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

TProgramStart StartProgram(QApplication *AApplication)
{
    bool previousInstance = false;
    try
    {
        previousInstance = TUniqueAppInstance::HasPreviousInstance(TUniqueAppInstance::ProgramInstanceName(),
                                                                   DataFileArgument(QCoreApplication::arguments()));
    }
    catch (const std::exception &e)
    {
        // Said in a box (with Qt's Chinese buttons), and the program ends before its loop.
        LoadQtChineseTranslations(AApplication);
        TCommandGuard::ShowError(e);
        return TProgramStart::Failed;
    }
    if (previousInstance)
        return TProgramStart::OtherInstanceRuns;
    // A termination signal (kill, the session's end) ends the program as Exit does.
    TerminationSignalsInstance = new TTerminationSignals(AApplication);
    QObject::connect(TerminationSignalsInstance.data(), &TTerminationSignals::Received, AApplication,
                     [](int ASignal) { TCommandGuard::Run([ASignal] { EndProgramOnSignal(ASignal); }); });
    SetApplicationTitle();
    AApplication->setWindowIcon(TImagesForm::ProgramIcon());
    StartGuiFoundation(AApplication);
    auto *mainForm = new TMainForm();
    TUIUtils::SetMainForm(mainForm);
    // Queued: the open asks its questions outside the socket's handler.
    QObject::connect(
        TUniqueAppInstance::Instance(), &TUniqueAppInstance::FileOpenRequested, mainForm,
        [mainForm](const QString &AFileName) {
            TCommandGuard::Run([&] { mainForm->OpenRequestedFile(AFileName); }, mainForm);
        },
        Qt::QueuedConnection);
    ImagesFormInstance = new TImagesForm(AApplication);
    ThemeFormInstance = new TTBXThemeForm(AApplication);
    CreateRVStyleForm();
    // Sticky notes marked for the desktop come up with every file the window opens.
    TDesktopStickyNoteManager::Start();
    // Made before the initial file opens, so that what fell due while the program was closed
    // shows at the first scan.
    if (TReminderHooks::Instance().CreateWindow)
        TReminderHooks::Instance().CreateWindow();
    mainForm->showMaximized();
    return TProgramStart::Started;
}

void ShutdownProgram()
{
    // The desktop notes go first, each storing its rectangle while the file is still open.
    RunEndStep([] { TDesktopStickyNoteManager::FreeInstance(); });
    if (TMainForm *mainForm = TMainForm::Instance())
    {
        TUIUtils::SetMainForm(nullptr);
        delete mainForm;
        if (TReminderHooks::Instance().FreeWindow)
            TReminderHooks::Instance().FreeWindow();
        FreeRVStyleForm();
        delete ThemeFormInstance.data();
        delete ImagesFormInstance.data();
        StopGuiFoundation();
    }
    RunEndStep([] { FinalizeShellUnits(); });
    TWorkPageBaseForm::FreeNullPage();
    // The file closes while every listener and option store is still registered, so each saves
    // what it holds into the file before the units go. A file that cannot be written (its folder
    // gone, a full disk) is closed all the same, and the user is told.
    if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsOpen())
    {
        const QString fileName = file->GetFileName();
        RunEndStep([file] { file->Close(); },
                   [&fileName](const QString &AError) {
                       return QStringLiteral("关闭文件 %1 时出错。\n可能原因是：\n%2").arg(fileName, AError);
                   });
    }
    RunEndStep([] { FinalizeModelUnits(); });
    TUniqueAppInstance::ReleaseInstance();
    // From here a termination signal ends the process at once, as it did before the start.
    delete TerminationSignalsInstance.data();
    TDialogService::SetProgramEnding(false);
}
