#include "MainFrm.h"

#include "AboutFrm.h"
#include "FileOptions.h"
#include "HelpManager.h"
#include "ImagesForm.h"
#include "InfoTypeMgr.h"
#include "KqPanel.h"
#include "ModelRegistration.h"
#include "NavBar.h"
#include "Options.h"
#include "OptionsNotificationMgr.h"
#include "QvDBFileBase.h"
#include "QvDBFileMgr.h"
#include "RVStyleFrm.h"
#include "WorkPageBaseFrm.h"
#include "kqGuiStartup.h"
#include "kqTipOfTheDayFrm.h"
#include "kqUniqueAppInstance.h"
#include "kqUtils.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSessionManager>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{
TMainForm *MainFormInstance = nullptr;
QPointer<TImagesForm> ImagesFormInstance;

// The navigation bar's panels and the page kinds they show. Only panels whose navigation pane
// exists are put on the bar; a request for a page of a panel that is not there falls to the null
// navigator.
struct TPanelOfKind
{
    TWorkPageKind Kind;
    const char *PanelName;
};
constexpr TPanelOfKind PanelsOfKinds[] = {{wpkToday, "pnlCalendars"},
                                          {wpkCalendar, "pnlCalendars"},
                                          {wpkAdvancedFind, "pnlAdvancedFind"},
                                          {wpkRecycleBin, "pnlRecycleBin"}};
} // namespace

// -- TNavigatorFactory ---------------------------------------------------------------------------

TNavigatorFactory::TNavigatorFactory() = default;

TNavigatorFactory::~TNavigatorFactory()
{
    for (const QPointer<QWidget> &navigator : std::as_const(FNavigators))
        delete navigator.data();
}

IWorkPageNavigator *TNavigatorFactory::GetNavigator(TNavBarPanel *APanel, IWorkPageNavigatorListener *AListener)
{
    Q_UNUSED(AListener);
    if (!APanel)
        return nullptr;
    if (QWidget *navigator = FNavigators.value(APanel->objectName()))
        return dynamic_cast<IWorkPageNavigator *>(navigator);
    // No panel has a navigation pane of its own yet; the host shows the null navigator's page.
    return nullptr;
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
    nbMain->setMinimumWidth(50);
    nbMain->setMaximumWidth(300);
    pnlClient = new TKqPanel(spltrNavbar);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto *clientLayout = new QStackedLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    spltrNavbar->addWidget(nbMain);
    spltrNavbar->addWidget(pnlClient);
    spltrNavbar->setStretchFactor(1, 1);
    nbMain->SetPanelActivateQuery([this](TNavBarPanel *APanel) { return NavBarPanelActivate(APanel); });
    connect(nbMain, &TNavBar::Change, this, [this] { NavBarChange(); });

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
    CreateMenus();
    CreateTrayIcon();

    FNavigatorFactory = std::make_unique<TNavigatorFactory>();
    FDBFileMgr = std::make_unique<TQvDBFileMgr>(this);
    RebuildRecentFilesMenu();
    connect(mrulRecentFiles, &TRecentFilesList::Changed, this, [this] { RebuildRecentFilesMenu(); });
    connect(mrulRecentFiles, &TRecentFilesList::Click, this,
            [this](const QString &AFileName) { FDBFileMgr->OpenFile(AFileName); });

    TOptionsNotificationMgr::GetInstance()->AddOptionsChangedHandler(
        TOptionsNotificationMgr::THandler(this, &TMainForm::OptionsChanged));

    // Log-off and shut-down ask the windows first; a refusal keeps the session.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &AManager) {
        if (!CanCloseAll())
            AManager.cancel();
    });
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateActions(); });

    MainFormInstance = this;
    SetWorkPageShower(this);
    ApplyViewOptions();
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
    if (MainFormInstance == this)
        MainFormInstance = nullptr;
}

TMainForm *TMainForm::Instance()
{
    return MainFormInstance;
}

void TMainForm::CreateActions()
{
    const auto make = [this](const QString &AName, const QString &ACaption, const QKeySequence &AShortcut = {}) {
        auto *action = new QAction(ACaption, this);
        action->setObjectName(AName);
        if (!AShortcut.isEmpty())
            action->setShortcut(AShortcut);
        addAction(action);
        return action;
    };
    actFileNew = make(QStringLiteral("actFileNew"), QStringLiteral("新建..."));
    actFileOpen = make(QStringLiteral("actFileOpen"), QStringLiteral("打开..."));
    actFileSaveAs = make(QStringLiteral("actFileSaveAs"), QStringLiteral("另存为..."));
    actFilePassword = make(QStringLiteral("actFilePassword"), QStringLiteral("密码..."));
    actFileExit = make(QStringLiteral("actFileExit"), QStringLiteral("退出"));
    connect(actFileNew, &QAction::triggered, this, [this] { FDBFileMgr->NewFile(); });
    connect(actFileOpen, &QAction::triggered, this, [this] { FDBFileMgr->OpenFile(); });
    connect(actFileSaveAs, &QAction::triggered, this, [this] { FDBFileMgr->SaveAs(); });
    connect(actFilePassword, &QAction::triggered, this, [this] { FDBFileMgr->ChangePassword(); });
    connect(actFileExit, &QAction::triggered, this, [this] { close(); });

    actEditCut = make(QStringLiteral("actEditCut"), QStringLiteral("剪切"), QKeySequence(QStringLiteral("Ctrl+X")));
    actEditCopy = make(QStringLiteral("actEditCopy"), QStringLiteral("复制"), QKeySequence(QStringLiteral("Ctrl+C")));
    actEditPaste = make(QStringLiteral("actEditPaste"), QStringLiteral("粘贴"), QKeySequence(QStringLiteral("Ctrl+V")));
    actEditDelete =
        make(QStringLiteral("actEditDelete"), QStringLiteral("删除"), QKeySequence(QStringLiteral("Ctrl+D")));
    actEditSelectAll =
        make(QStringLiteral("actEditSelectAll"), QStringLiteral("全选"), QKeySequence(QStringLiteral("Ctrl+A")));
    for (QAction *action : {actEditCut, actEditCopy, actEditPaste, actEditDelete, actEditSelectAll})
        action->setShortcutContext(Qt::WindowShortcut);
    connect(actEditCut, &QAction::triggered, this, [this] { PageCut(FCurrWorkPage); });
    connect(actEditCopy, &QAction::triggered, this, [this] { PageCopy(FCurrWorkPage); });
    connect(actEditPaste, &QAction::triggered, this, [this] { PagePaste(FCurrWorkPage); });
    connect(actEditDelete, &QAction::triggered, this, [this] { PageDeleteSelection(FCurrWorkPage); });
    connect(actEditSelectAll, &QAction::triggered, this, [this] { PageSelectAll(FCurrWorkPage); });

    actViewToolbar = make(QStringLiteral("actViewToolbar"), QStringLiteral("工具栏"));
    actViewStatusBar = make(QStringLiteral("actViewStatusBar"), QStringLiteral("状态栏"));
    actViewToolbar->setCheckable(true);
    actViewStatusBar->setCheckable(true);
    connect(actViewToolbar, &QAction::triggered, this, [this](bool AChecked) {
        TOptions::GetInstance()->SetShowToolbar(AChecked);
        tbToolbar->setVisible(AChecked);
    });
    connect(actViewStatusBar, &QAction::triggered, this, [this](bool AChecked) {
        TOptions::GetInstance()->SetShowStatusBar(AChecked);
        sbMain->setVisible(AChecked);
    });

    actHelpContents = make(QStringLiteral("actHelpContents"), QStringLiteral("帮助"), QKeySequence(Qt::Key_F1));
    actHelpTipOfTheDay = make(QStringLiteral("actHelpTipOfTheDay"), QStringLiteral("每日一帖"));
    actHelpVisitSoftwareWebsite = make(QStringLiteral("actHelpVisitSoftwareWebsite"), QStringLiteral("访问软件网站"));
    actHelpAbout = make(QStringLiteral("actHelpAbout"), QStringLiteral("关于..."));
    connect(actHelpContents, &QAction::triggered, this, [this] {
        // The plain page that stands in without a navigator has no topic: the help opens
        // on its index.
        if (FCurrWorkPage && FShownKind != wpkInfo)
            THelpManager::ShowHelp(FShownKind, FShownInfoTypeID);
        else
            THelpUtils::ShowHelp(TAppInfo::GetHelpFileName(), QString());
    });
    connect(actHelpTipOfTheDay, &QAction::triggered, this, [this] { ShowTipOfTheDay(); });
    connect(actHelpVisitSoftwareWebsite, &QAction::triggered, this,
            [] { TShellUtils::OpenURL(TLocal::GetInstance()->GetProductWebsiteURL()); });
    connect(actHelpAbout, &QAction::triggered, this, [this] { TAboutForm::ShowAbout(this); });

    actTrayMinimize = make(QStringLiteral("actTrayMinimize"), QStringLiteral("最小化"));
    actTrayRestore = make(QStringLiteral("actTrayRestore"), QStringLiteral("恢复"));
    connect(actTrayMinimize, &QAction::triggered, this, [this] { showMinimized(); });
    connect(actTrayRestore, &QAction::triggered, this, [this] {
        showMaximized();
        raise();
        activateWindow();
    });
}

void TMainForm::CreateMenus()
{
    mnuFile = tbMainMenu->addMenu(QStringLiteral("文件(&F)"));
    mnuFile->addAction(actFileNew);
    mnuFile->addAction(actFileOpen);
    mnuFile->addAction(actFileSaveAs);
    mnuFile->addSeparator();
    mnuFile->addAction(actFilePassword);
    mnuFile->addSeparator();
    mnuRecentFiles = mnuFile->addMenu(QStringLiteral("最近使用的文件"));
    mnuFile->addSeparator();
    mnuFile->addAction(actFileExit);
    connect(mnuFile, &QMenu::aboutToShow, this, [this] { UpdateActions(); });

    QMenu *edit = tbMainMenu->addMenu(QStringLiteral("编辑(&E)"));
    for (QAction *action : {actEditCut, actEditCopy, actEditPaste, actEditDelete})
        edit->addAction(action);
    edit->addSeparator();
    edit->addAction(actEditSelectAll);
    connect(edit, &QMenu::aboutToShow, this, [this] { UpdateActions(); });

    QMenu *view = tbMainMenu->addMenu(QStringLiteral("视图(&V)"));
    view->addAction(actViewToolbar);
    view->addAction(actViewStatusBar);

    QMenu *help = tbMainMenu->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(actHelpContents);
    help->addAction(actHelpTipOfTheDay);
    help->addSeparator();
    help->addAction(actHelpVisitSoftwareWebsite);
    help->addSeparator();
    help->addAction(actHelpAbout);

    tbToolbar->addAction(actFileNew);
    tbToolbar->addAction(actFileOpen);
    tbToolbar->addSeparator();
    tbToolbar->addAction(actEditCut);
    tbToolbar->addAction(actEditCopy);
    tbToolbar->addAction(actEditPaste);
    tbToolbar->addSeparator();
    tbToolbar->addAction(actHelpContents);

    pmNavBar = new QMenu(this);
    connect(nbMain, &TNavBar::PopupMenu, this, [this](const QPoint &APos) {
        if (!pmNavBar->isEmpty())
            pmNavBar->popup(APos);
    });
}

void TMainForm::CreateTrayIcon()
{
    pmTrayIcon = new QMenu(this);
    pmTrayIcon->addAction(actTrayMinimize);
    pmTrayIcon->addAction(actTrayRestore);
    pmTrayIcon->addSeparator();
    pmTrayIcon->addAction(actHelpContents);
    pmTrayIcon->addSeparator();
    pmTrayIcon->addAction(actFileExit);
    connect(pmTrayIcon, &QMenu::aboutToShow, this, [this] { UpdateActions(); });

    tiMain = new QSystemTrayIcon(this);
    tiMain->setContextMenu(pmTrayIcon);
    connect(tiMain, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason AReason) {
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

void TMainForm::RebuildRecentFilesMenu()
{
    mnuRecentFiles->clear();
    mrulRecentFiles->FillMenu(mnuRecentFiles);
    mnuRecentFiles->setEnabled(!mnuRecentFiles->isEmpty());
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
    const int width = qBound(50, options->GetNavBarWidth(), 300);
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
}

void TMainForm::UpdateStatusBar()
{
    lblStatus->setText(QStringLiteral("需要帮助，请按 F1"));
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
    // The shared images are made after the main window, so the tray icon gets its picture here.
    if (TImagesForm *images = TImagesForm::Instance(); images && images->SmallMainCount() > 0)
    {
        tiMain->setIcon(images->SmallMain(0));
        setWindowIcon(images->SmallMain(0));
    }
    if (!tiMain->icon().isNull())
        tiMain->show();
    repaint();
    if (!FDBFileMgr->OpenStartupFile())
    {
        FFirstShow = false;
        close();
        return;
    }
    FFirstShow = false;
    if (IsLaunchedAtStartup(FArguments))
        PostMinimize();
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
    if (isMinimized() && TOptions::GetInstance()->GetMinimizeToSystemTray() && QSystemTrayIcon::isSystemTrayAvailable())
        QMetaObject::invokeMethod(
            this, [this] { hide(); }, Qt::QueuedConnection);
    UpdateActions();
}

void TMainForm::closeEvent(QCloseEvent *AEvent)
{
    if (!FFirstShow && !CanCloseAll())
    {
        AEvent->ignore();
        return;
    }
    tiMain->hide();
    AEvent->accept();
    TkqBaseForm::closeEvent(AEvent);
    // Closing the main window ends the program, also while other top-level windows (the tip of
    // the day, edit windows) are still open; shutdown then closes them in order.
    QCoreApplication::quit();
}

bool TMainForm::CanCloseAll()
{
    QString message;
    TWorkPageBaseForm *page = CurrentOrNullPage();
    return page->CanLeavePage(message);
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
    const bool showTip = FFirstShow && TOptions::GetInstance()->GetShowTipsAtStartup();
    if (showTip)
        ShowTipOfTheDay();
    else
    {
        activateWindow();
        if (FCurrWorkPage)
            FCurrWorkPage->setFocus();
    }
    UpdateActions();
}

void TMainForm::BeforeCloseFile()
{
    FreeCurrentPage();
    FNavigatorFactory = std::make_unique<TNavigatorFactory>();
    setWindowTitle(TAppInfo::GetProductName());
    UpdateStatusBar();
    UpdateActions();
    repaint();
}

void TMainForm::FreeCurrentPage()
{
    delete FPrevWorkPage;
    FPrevWorkPage = nullptr;
    delete FCurrWorkPage;
    FCurrWorkPage = nullptr;
}

TWorkPageBaseForm *TMainForm::CurrentOrNullPage() const
{
    return FCurrWorkPage ? FCurrWorkPage : TWorkPageBaseForm::GetNullPage();
}

void TMainForm::ShowWorkPage(TWorkPageKind AKind, int AInfoTypeID)
{
    KQ_ASSERT(int(AKind) <= WorkPageKindHigh);
    TNavBarPanel *panel = nullptr;
    for (const TPanelOfKind &entry : PanelsOfKinds)
        if (entry.Kind == AKind)
            panel = nbMain->FindPanel(QString::fromLatin1(entry.PanelName));
    FShownKind = AKind;
    FShownInfoTypeID = AInfoTypeID;
    ActivateNavBarPanel(panel, AKind, AInfoTypeID);
}

void TMainForm::ActivateNavBarPanel(TNavBarPanel *APanel, TWorkPageKind AKind, int AInfoTypeID)
{
    if (APanel)
    {
        const QSignalBlocker blocker(nbMain);
        if (!nbMain->SetActivePanel(APanel))
            return;
        if (auto *shower = dynamic_cast<IWorkPageShower *>(FNavigatorFactory->GetNavigator(APanel, this)))
        {
            shower->ShowWorkPage(AKind, AInfoTypeID);
            return;
        }
    }
    TNullWorkPageNavigator(this).ShowSelectedPage();
}

void TMainForm::GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID)
{
    AKind = FShownKind;
    AInfoTypeID = FShownInfoTypeID;
}

bool TMainForm::NavBarPanelActivate(TNavBarPanel *APanel)
{
    Q_UNUSED(APanel);
    if (FPanelChanging)
        return false;
    QString message;
    return CurrentOrNullPage()->CanLeavePage(message);
}

void TMainForm::NavBarChange()
{
    FPanelChanging = true;
    IWorkPageNavigator *navigator = FNavigatorFactory->GetNavigator(nbMain->ActivePanel(), this);
    if (navigator)
        navigator->ShowSelectedPage();
    else
        TNullWorkPageNavigator(this).ShowSelectedPage();
    FPanelChanging = false;
}

TWorkPageBaseForm *TMainForm::CreateWorkPage(const TWorkPageClass *APageClass)
{
    KQ_ASSERT(APageClass);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    delete FPrevWorkPage;
    FPrevWorkPage = FCurrWorkPage;
    FCurrWorkPage = APageClass->Create(pnlClient);
    auto *stack = static_cast<QStackedLayout *>(pnlClient->layout());
    stack->addWidget(FCurrWorkPage);
    if (FPrevWorkPage)
        stack->setCurrentWidget(FPrevWorkPage);
    UpdateActions();
    UpdateStatusBar();
    return FCurrWorkPage;
}

void TMainForm::ActivateWorkPage()
{
    if (!FCurrWorkPage)
        return;
    auto *stack = static_cast<QStackedLayout *>(pnlClient->layout());
    stack->setCurrentWidget(FCurrWorkPage);
    FCurrWorkPage->show();
    delete FPrevWorkPage;
    FPrevWorkPage = nullptr;
    UpdateActions();
}

TWorkPageBaseForm *TMainForm::GetCurrentWorkPage()
{
    return CurrentOrNullPage();
}

bool TMainForm::CanLeaveWorkPage(QString &AMessage)
{
    return CurrentOrNullPage()->CanLeavePage(AMessage);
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

// -- Program start and end -----------------------------------------------------------------------

bool StartProgram(QApplication *AApplication)
{
    if (TUniqueAppInstance::HasPreviousInstance(TUniqueAppInstance::ProgramInstanceName()))
        return false;
    SetApplicationTitle();
    StartGuiFoundation(AApplication);
    auto *mainForm = new TMainForm();
    TUIUtils::SetMainForm(mainForm);
    ImagesFormInstance = new TImagesForm(AApplication);
    CreateRVStyleForm();
    mainForm->showMaximized();
    return true;
}

void ShutdownProgram()
{
    if (TMainForm *mainForm = TMainForm::Instance())
    {
        TUIUtils::SetMainForm(nullptr);
        delete mainForm;
        FreeRVStyleForm();
        delete ImagesFormInstance.data();
        StopGuiFoundation();
    }
    TWorkPageBaseForm::FreeNullPage();
    // The file closes while every listener and option store is still registered, so each saves
    // what it holds into the file before the units go.
    if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsOpen())
        file->Close();
    FinalizeModelUnits();
    TUniqueAppInstance::ReleaseInstance();
}
