#include "shell/mainwindow/MainFrm.h"
#include "shell/mainwindow/MainFrmMenus.h"
#include "shell/mainwindow/ProgramLifecycle.h"
#include "shell/mainwindow/ReminderHooks.h"
#include "model/events/Event.h"

#include "shell/find/FindInfoFoldersConditionInfo.h"

#include "shell/mainwindow/CalendarCommands.h"
#include "shell/mainwindow/ListTransferCommands.h"
#include "foundation/app/kqCommandGuard.h"

#include "shell/editwindow/EditInfoBaseFrm.h"
#include "model/options/FileOptions.h"
#include "platform/system/SoundPlayer.h"
#include "platform/widgets/GridView.h"
#include "shell/mainwindow/PaneFocusCycler.h"
#include "model/records/ImagesForm.h"
#include "shell/listpage/InfoCommentFram.h"
#include "shell/listpage/InfoDetailsFram.h"
#include "shell/navigation/InfoNavigatorFram.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "foundation/ui/KqPanel.h"
#include "platform/widgets/NavBar.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/datafile/QvDBFileBase.h"
#include "shell/datafile/QvDBFileMgr.h"
#include "shell/listpage/ViewSetting.h"
#include "shell/workpage/WorkPageBaseFrm.h"
#include "foundation/app/kqTipOfTheDayFrm.h"
#include "foundation/app/kqUniqueAppInstance.h"
#include "foundation/ui/kqUIUtils.h"
#include "platform/system/DialogService.h"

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
#include <QSessionManager>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace
{
// The one main window. The constructor sets it at its end, and the destructor clears it only if it
// still points to this object. Instance() returns it, so it is nullptr before construction and
// after destruction.
TMainForm *MainFormInstance = nullptr;

constexpr int WorkPageKindInfoRole = Qt::UserRole + 1;
} // namespace

// The options-dialog procedure lives in a function-local static, so it exists on first use
// whatever order statics start in. While it is empty, UpdateActions hides the Options command and
// ShowOptions returns at once.
TOptionsDialogProc &OptionsDialog()
{
    static TOptionsDialogProc Proc;
    return Proc;
}

// Replaces the procedure. Passing an empty one hides the Options command again at the next
// UpdateActions.
void RegisterOptionsDialog(TOptionsDialogProc AProc)
{
    OptionsDialog() = std::move(AProc);
}

// -- TMainForm -----------------------------------------------------------------------------------

TMainForm::TMainForm(QWidget *AOwner)
    : TkqBaseForm(AOwner), FShownInfoTypeID(MinInt), FArguments(QCoreApplication::arguments())
{
    setObjectName(QStringLiteral("MainForm"));
    // The object is not deleted when its window closes: closeEvent quits the application, and the
    // destructor runs when the owner frees the form.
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
    // Both the previous and the current work page are added to this stacked layout, and only the
    // widget set current is seen (CreateWorkPage, ActivateWorkPage).
    auto *clientLayout = new QStackedLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    spltrNavbar->addWidget(nbMain);
    spltrNavbar->addWidget(pnlClient);
    // On a resize the client panel takes the extra width and the navigation bar keeps its own.
    spltrNavbar->setStretchFactor(1, 1);
    // The bar asks before it switches panels; a false answer from NavBarPanelActivate keeps the
    // old panel active.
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

    // CreateActions and CreateInfoActions come first, because CreateMenus, the tray icon and the
    // later builders place these actions.
    CreateActions();
    CreateInfoActions();
    CreateMenus();
    CreateTrayIcon();
    CreateNavBarPanels();
    CreatePaneFocusCycler();
    BuildGotoMenu();
    BuildNewMenus();

    // The factory gets the folder popup menu pmFolder. BeforeCloseFile replaces it with a new
    // factory, which drops every navigator of the closing file.
    FNavigatorFactory = std::make_unique<TNavigatorFactory>(pmFolder);
    FDBFileMgr = std::make_unique<TQvDBFileMgr>(this);
    // Fills the recent-files menu once now. Each Changed signal rebuilds it, and a click opens the
    // chosen name through the file manager.
    RebuildRecentFilesMenu();
    ConnectCommand(mrulRecentFiles, &TRecentFilesList::Changed, this, [this] { RebuildRecentFilesMenu(); });
    ConnectCommand(mrulRecentFiles, &TRecentFilesList::Click, this,
                   [this](const QString &AFileName) { FDBFileMgr->OpenFile(AFileName); });

    // The same handler is removed again in the destructor, as long as the notification manager
    // still exists.
    TOptionsNotificationMgr::GetInstance()->AddOptionsChangedHandler(
        TOptionsNotificationMgr::THandler(this, &TMainForm::OptionsChanged));

    // Log-off and shut-down ask the windows first; a refusal keeps the session.
    ConnectCommand(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &AManager) {
        if (!CanCloseAll())
            AManager.cancel();
    });
    // UpdateActions takes the edit command states from the current page, so every focus move
    // within the application refreshes cut, copy, paste, delete and select all.
    ConnectCommand(qApp, &QApplication::focusChanged, this, [this] { UpdateActions(); });

    // Registered only after every member they use exists. From here on, other code reaches this
    // window as the work-page shower and the record navigator.
    MainFormInstance = this;
    SetWorkPageShower(this);
    SetInfoRecordNavigator(this);
    // ApplyViewOptions reads the stored options, and UpdateActionsForPage then sets up the
    // commands for the case where no page is shown yet.
    ApplyViewOptions();
    UpdateActionsForPage();
}

TMainForm::~TMainForm()
{
    // Closing the window moves the focus while this object is no longer a main form: nothing the
    // application tells from here on reaches it.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    // GetInstance(false) does not create the options: if they are already gone, nothing is kept.
    // Otherwise ApplyViewOptions reads the width and splitter position from them later.
    if (TOptions *options = TOptions::GetInstance(false))
    {
        options->SetNavBarWidth(nbMain->width());
        options->SetNavBarSplitterPosition(nbMain->SplitterPosition());
    }
    // The pages go first, then the navigators and the file manager, and after that the global
    // registrations are undone.
    FreeCurrentPage();
    FNavigatorFactory.reset();
    FDBFileMgr.reset();
    if (TOptionsNotificationMgr *notifier = TOptionsNotificationMgr::GetInstance(false))
        notifier->RemoveOptionsChangedHandler(TOptionsNotificationMgr::THandler(this, &TMainForm::OptionsChanged));
    // Each registration is cleared only while it still points to this window, so one made by
    // another object is left in place.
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

void TMainForm::ToggleMinimized()
{
    // A hidden window (in the tray) or a minimised one comes back through the tray's own Restore
    // command. Otherwise the window is minimised, and with the tray option on, changeEvent then
    // hides it.
    if (isMinimized() || !isVisible())
        actTrayRestore->trigger();
    else
        showMinimized();
}

namespace
{
// Unset means Qt's own check decides; a set value overrides it, for example false to act as if no
// tray existed.
std::optional<bool> GSystemTrayAvailable;
}

void TMainForm::SetSystemTrayAvailable(std::optional<bool> AAvailable)
{
    GSystemTrayAvailable = AAvailable;
}

bool TMainForm::IsSystemTrayAvailable()
{
    // Example: with nothing set, the result is QSystemTrayIcon::isSystemTrayAvailable(); after
    // SetSystemTrayAvailable(false) it is false whatever Qt says.
    return GSystemTrayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable());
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
    // Example: a stored width of 200 in a window 1000 wide gives the sizes {200, 800}. qMax keeps
    // the client's share at 1 or more when the window is narrower than the stored width.
    spltrNavbar->setSizes({width, qMax(1, this->width() - width)});
    const int splitterPosition = options->GetNavBarSplitterPosition();
    // A stored position outside 0..PanelCount is ignored, and the bar keeps the position it has.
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
    // Only a change to the general options concerns the tray; other changed bits are ignored here.
    if (AChangedBits & ocbGeneral)
        UpdateTrayOption();
}

void TMainForm::UpdateActions()
{
    // GetInstance(false): if no file object exists yet, this counts as no file open.
    const bool fileOpen = TQvDBFileBase::GetInstance(false) && TQvDBFileBase::GetInstance(false)->IsOpen();
    actFileSaveAs->setEnabled(fileOpen);
    actFilePassword->setEnabled(fileOpen);
    // FCurrWorkPage may be null; the states then come from GetPageEditCommandStates for no page.
    const TEditCommandStates states = GetPageEditCommandStates(FCurrWorkPage);
    actEditCut->setEnabled(states.CanCut);
    actEditCopy->setEnabled(states.CanCopy);
    actEditPaste->setEnabled(states.CanPaste);
    actEditDelete->setEnabled(states.CanDelete);
    actEditSelectAll->setEnabled(states.CanSelectAll);
    TOptions *options = TOptions::GetInstance();
    actViewToolbar->setChecked(options->GetShowToolbar());
    actViewStatusBar->setChecked(options->GetShowStatusBar());
    // Minimise and Restore are never enabled together: one needs a visible, normal window, the
    // other a minimised or hidden one.
    actTrayMinimize->setEnabled(!isMinimized() && isVisible());
    actTrayRestore->setEnabled(isMinimized() || !isVisible());
    // Each reminder hook may be unset and is called only when present. With no reminder window,
    // the reminder command is disabled and unchecked.
    QWidget *reminderWindow = TReminderHooks::Instance().Window ? TReminderHooks::Instance().Window() : nullptr;
    actViewReminder->setEnabled(reminderWindow != nullptr);
    actViewReminder->setChecked(reminderWindow && reminderWindow->isVisible());
    actToolsImportHolidays->setEnabled(fileOpen && TReminderHooks::Instance().ImportHolidays != nullptr);
    // Options is hidden, not disabled, when no dialog procedure has been registered.
    actToolsOptions->setVisible(OptionsDialog() != nullptr);
    UpdateInfoActionStates();
    actActionNewInfo->setEnabled(fileOpen);
    {
        TWorkPageKind kind = wpkInfo;
        int typeID = MinInt;
        // GetShownWorkPage needs the navigator factory. Without one, the kind stays wpkInfo, so
        // Advanced Find is not checked.
        if (FNavigatorFactory)
            GetShownWorkPage(kind, typeID);
        actToolsAdvancedFind->setEnabled(fileOpen && nbMain->FindPanel(QStringLiteral("pnlAdvancedFind")));
        // Checked only while the page shown is the advanced-find kind and is also a list page.
        actToolsAdvancedFind->setChecked(fileOpen && kind == wpkAdvancedFind && GetCurrentInfoView());
    }
    // Any New menu that has not been made is skipped; the others follow whether a file is open.
    for (QMenu *menu : {mnuNew, mnuNewToolbar, mnuNewTray})
        if (menu)
            menu->setEnabled(fileOpen);
    // Until the list-transfer commands exist, their states are not touched.
    if (FListTransferCommands)
        FListTransferCommands->UpdateStates(fileOpen);
}

void TMainForm::UpdateStatusBar()
{
    // Three cases, taken in order: a list page still loading shows the reading message; a loaded
    // list page shows its record count (0 without a data set); any other page, or no page, shows
    // the help hint.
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
    // Only the first show posts FirstShow. It is queued, so it runs from the event loop after this
    // show event has been handled.
    if (FFirstShow)
        QMetaObject::invokeMethod(
            this, [this] { FirstShow(); }, Qt::QueuedConnection);
}

void TMainForm::FirstShow()
{
    // A second queued call does nothing: FFirstShow is cleared further down and stays cleared.
    if (!FFirstShow)
        return;
    // The program's own icon, for the tray and this window (every other window takes it from the application).
    tiMain->setIcon(TImagesForm::ProgramIcon());
    setWindowIcon(TImagesForm::ProgramIcon());
    ApplyImages();
    if (!tiMain->icon().isNull())
        tiMain->show();
    // The window draws itself now, before the start-up file opens and any of its dialogs appear.
    repaint();
    // If the start-up file fails, FFirstShow is cleared before close(). closeEvent then takes its
    // usual path with the save and close queries, and quits unless one of them refuses.
    if (!FDBFileMgr->OpenStartupFile(DataFileArgument(FArguments)))
    {
        FFirstShow = false;
        close();
        return;
    }
    FFirstShow = false;
    // A start at log-on shows the window and then minimises it, through a queued call.
    if (IsLaunchedAtStartup(FArguments))
        PostMinimize();
    // A file asked for while the start-up file was opening opens now. std::exchange empties
    // FRequestedFile before the call, so the same name is never taken twice.
    if (!FRequestedFile.isEmpty())
        OpenRequestedFile(std::exchange(FRequestedFile, QString()));
}

void TMainForm::OpenRequestedFile(const QString &AFileName)
{
    // The program ends by a termination signal: no other file is opened on its way out.
    if (TDialogService::ProgramEnding())
        return;
    // The main window is brought forward for each request, whether the file opens now or later.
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
        // One timer is made on first need and reused. Every 250 ms it looks for a modal dialog;
        // once none is left, it stops and opens the stored name. A second request made while
        // waiting replaces the first.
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
    // No first show and no dialog open: the file manager opens the file at once.
    FDBFileMgr->OpenFile(AFileName);
}

void TMainForm::PostMinimize()
{
    // Queued, so the window is minimised after FirstShow has returned and the show has finished.
    QMetaObject::invokeMethod(
        this, [this] { showMinimized(); }, Qt::QueuedConnection);
}

void TMainForm::PostShowWorkPage(quintptr AWParam, qintptr ALParam)
{
    // Only the low byte of AWParam is the kind, so 0x0102 gives kind 2, always within 0..255.
    // ALParam becomes the information type id.
    const int kind = int(AWParam & 0xFF);
    const int typeID = int(ALParam);
    // The page is shown later from the event loop. The kind is checked against WorkPageKindHigh
    // only when the call runs.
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
    // The tray Minimise and Restore commands depend on the window state, so each state change
    // refreshes them.
    UpdateActions();
}

void TMainForm::closeEvent(QCloseEvent *AEvent)
{
    // While the first show is still running (the start-up file has not finished opening), nothing
    // is asked: the window closes and the program quits.
    if (!FFirstShow)
    {
        // A file whose folder went holds its data nowhere else, one whose folder became read-only
        // takes no change: Save As is offered before anything closes.
        if (!FDBFileMgr->QuerySaveGoneFile() || !CanCloseAll())
        {
            AEvent->ignore();
            return;
        }
        // The edit windows have been asked: the program's end closes them without asking again.
        if (TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance())
            editors->AgreeToCloseAll();
    }
    // The tray icon is hidden before quitting, on either path.
    tiMain->hide();
    AEvent->accept();
    TkqBaseForm::closeEvent(AEvent);
    // Closing the main window ends the program, also while other top-level windows (the tip of
    // the day, edit windows) are still open; shutdown then closes them in order.
    QCoreApplication::quit();
}

void TMainForm::CreatePaneFocusCycler()
{
    // The cycler gets a function rather than a fixed list, so the stops are gathered again on each
    // Tab or F6 and follow the page shown at that moment.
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
        // The locate-or-filter box is always the last stop, whatever page is shown.
        panes.append(cbiLocateOrFilterText);
        return panes;
    });
    // F6 moves to the next pane and Shift+F6 to the previous one, whether or not focus is in a
    // pane now.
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
    // The current page is asked first, then every edit window; a refusal at either step ends the
    // check. With no edit-window registry there is nothing more to ask.
    if (!QueryLeaveCurrentPage())
        return false;
    TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance();
    return !editors || editors->CloseQueryAll();
}

bool TMainForm::CanCloseFileForCopy()
{
    // Same order as CanCloseAll; the edit windows are asked through the registry's copy variant
    // instead.
    if (!QueryLeaveCurrentPage())
        return false;
    TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance();
    return !editors || editors->CloseQueryAllIntoCopy();
}

void TMainForm::SaveIntoCopy()
{
    // Both this and CopyNotMade do nothing when no edit-window registry exists.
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
    // GetInstance(false): with no file options, the kind stays 0 and the type stays MinInt.
    if (TFileOptions *options = TFileOptions::GetInstance(false))
    {
        TGeneralFileOptions *general = options->GetGeneralFileOptions();
        kind = general->StartupShowWorkPageKindOrdinal();
        if (TInfoTypeMgr *mgr = TInfoTypeMgr::GetInstance(false))
            if (TInfoType *type = mgr->FindByGUIDString(general->StartupShowInfoTypeGUIDString()))
                typeID = type->GetID();
    }
    // A stored ordinal outside 0..WorkPageKindHigh, for example -1, opens the today page instead.
    if (kind < 0 || kind > WorkPageKindHigh)
        kind = wpkToday;
    ShowOpenedFile(TWorkPageKind(kind), typeID);
}

void TMainForm::FileReopened()
{
    // The reminder hook is told before any page is shown.
    if (TReminderHooks::Instance().SameRecordsReopened)
        TReminderHooks::Instance().SameRecordsReopened();
    // The same records again (a save as, a password change): the user goes on with the page shown
    // before, not with the start page.
    std::optional<std::pair<TWorkPageKind, int>> page = FPageBeforeClose;
    if (FCurrWorkPage)
    {
        // The file did not close after all (a copy that failed).
        TWorkPageKind kind = wpkInfo;
        int typeID = MinInt;
        GetShownWorkPage(kind, typeID);
        page = std::make_pair(kind, typeID);
    }
    // No page was kept by BeforeCloseFile and no page is still shown: the file's own start page is
    // used, as for a first open.
    if (!page)
    {
        FileOpened();
        return;
    }
    ShowOpenedFile(page->first, page->second);
}

void TMainForm::ShowOpenedFile(TWorkPageKind AKind, int AInfoTypeID)
{
    // The remembered page is used only once.
    FPageBeforeClose.reset();
    ShowWorkPage(AKind, AInfoTypeID);
    // A start page that this program has no panel for: the bar's first panel shows its page.
    if (!FCurrWorkPage && nbMain->PanelCount() > 0)
    {
        {
            // The blocker keeps the bar's Change signal from firing during the switch;
            // NavBarChange is then called once, directly.
            const QSignalBlocker blocker(nbMain);
            nbMain->SetActivePanelIndex(0);
        }
        NavBarChange();
    }
    // The reminders become active only once a page has been shown.
    if (TReminderHooks::Instance().SetActive)
        TReminderHooks::Instance().SetActive(true);
    QWidget *reminderWindow = TReminderHooks::Instance().Window ? TReminderHooks::Instance().Window() : nullptr;
    // The tip appears only for the file opened at program start: FirstShow clears FFirstShow only
    // after OpenStartupFile has returned.
    const bool showTip = FFirstShow && TOptions::GetInstance()->GetShowTipsAtStartup();
    // The reminders due come first, and the tip of the day of a start last, in front of them.
    if (reminderWindow && reminderWindow->isVisible())
        reminderWindow->activateWindow();
    if (showTip)
        ShowTipOfTheDay();
    else if (!reminderWindow || !reminderWindow->isVisible())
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
    // The page shown is kept before the pages go, so FileReopened can return to it. With no page
    // shown, nothing is kept.
    FPageBeforeClose.reset();
    if (FCurrWorkPage)
    {
        TWorkPageKind kind = wpkInfo;
        int typeID = MinInt;
        GetShownWorkPage(kind, typeID);
        FPageBeforeClose = std::make_pair(kind, typeID);
    }
    FreeCurrentPage();
    // Assigning a new factory destroys the old one, and with it every navigator made for the
    // closing file.
    FNavigatorFactory = std::make_unique<TNavigatorFactory>(pmFolder);
    setWindowTitle(TAppInfo::GetProductName());
    UpdateStatusBar();
    UpdateActions();
    repaint();
}

void TMainForm::FreeCurrentPage()
{
    // The previous page goes first, then the current one. Afterwards both pointers are null.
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
    // If focus is inside the page, it moves to the client panel first, so focus never stays in a
    // widget that is being destroyed.
    if (QWidget *focused = QApplication::focusWidget(); focused && page->isAncestorOf(focused))
        pnlClient->setFocus(Qt::OtherFocusReason);
    // The page is only hidden here; the unique_ptr deletes it when this function returns.
    page->hide();
}

TWorkPageBaseForm *TMainForm::CurrentOrNullPage() const
{
    // Callers always get an object to call: the shared page from GetNullPage when none is shown.
    return FCurrWorkPage ? FCurrWorkPage : TWorkPageBaseForm::GetNullPage();
}

TNavBarPanel *TMainForm::FindPanelForPage(TWorkPageKind AKind, const TDomainClass *AInfoClass) const
{
    const auto panelNamed = [this](const char *AName) { return nbMain->FindPanel(QString::fromLatin1(AName)); };
    switch (AKind)
    {
    case wpkToday:
    case wpkCalendar:
        // Today and calendar share the calendars panel, and only while a page class is registered
        // for that kind.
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
    // An information page needs a class. An unknown type gives none, so there is no panel and
    // ShowWorkPage changes nothing.
    if (!AInfoClass)
        return nullptr;
    // Diary records have a panel of their own, matched by class name before the table of panels is
    // searched.
    if (AInfoClass->ClassName() == QLatin1String("TDiary"))
        return panelNamed("pnlDiary");
    // Otherwise the first single-kind or multi-kind information panel whose classes include
    // AInfoClass is chosen.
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
    // The class is looked up only for an information page with a type the manager knows; the other
    // kinds find their panel without one.
    const TDomainClass *infoClass =
        AKind == wpkInfo && types && types->FindByID(AInfoTypeID) ? types->GetInfoClass(AInfoTypeID) : nullptr;
    TNavBarPanel *panel = FindPanelForPage(AKind, infoClass);
    // With no panel, nothing changes, FShownKind and FShownInfoTypeID included.
    if (!panel)
        return;
    // Kept here so GetShownWorkPage can still answer when the active panel's navigator cannot
    // report the page itself.
    FShownKind = AKind;
    FShownInfoTypeID = AInfoTypeID;
    ActivateNavBarPanel(panel, AKind, AInfoTypeID);
}

void TMainForm::ActivateNavBarPanel(TNavBarPanel *APanel, TWorkPageKind AKind, int AInfoTypeID)
{
    if (!APanel)
        return;
    {
        // With signals blocked, the switch does not run NavBarChange, which would show the panel's
        // selected page instead of the one asked for. A false return from SetActivePanel ends the
        // call.
        const QSignalBlocker blocker(nbMain);
        if (nbMain->ActivePanel() != APanel && !nbMain->SetActivePanel(APanel))
            return;
    }
    // The page is shown only if the panel really is active after the switch.
    if (nbMain->ActivePanel() != APanel)
        return;
    // A navigator that can show a given kind gets the kind and type. Any other panel shows the
    // selected page of the null navigator.
    if (auto *shower = dynamic_cast<IWorkPageShower *>(FNavigatorFactory->GetNavigator(APanel, this)))
        shower->ShowWorkPage(AKind, AInfoTypeID);
    else
        TNullWorkPageNavigator(this).ShowSelectedPage();
}

void TMainForm::GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID)
{
    // The active panel's navigator answers if it reports pages; otherwise the kind and type that
    // ShowWorkPage recorded last are used.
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
    // With a class, its own type id is used; without one, the type of the current page as
    // GetCurrentInfoTypeID works it out.
    const int typeID = AInfo.InfoClass ? AsInfoClass(AInfo.InfoClass)->GetInfoTypeID() : GetCurrentInfoTypeID();
    ShowWorkPage(AInfo.Kind, typeID);
}

bool TMainForm::NavBarPanelActivate(TNavBarPanel *APanel)
{
    Q_UNUSED(APanel);
    // While NavBarChange runs, every panel switch is refused outright; otherwise the current page
    // decides.
    if (FPanelChanging)
        return false;
    return QueryLeaveCurrentPage();
}

void TMainForm::NavBarChange()
{
    // The flag stays set for the whole call, and the scope guard resets it on every return path.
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
    // GetNavigator may return no navigator for the panel; the null navigator then shows its
    // selected page.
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
    // A refusal without a message, or from a page that is not a list, is final.
    if (message.isEmpty() || !infoView)
        return false;
    // The list's current row holds an edit that cannot be saved: the user decides whether it
    // goes.
    if (!TMsgBoxUtils::ConfirmYesNo(QStringLiteral("%1\n\n要放弃对当前记录的修改吗？").arg(message), 2, this))
        return false;
    // After the pending edit is cancelled, the page is asked again and its answer stands; the new
    // message is not used.
    infoView->CancelPendingEdit();
    return infoView->CanLeavePage(message);
}

TWorkPageBaseForm *TMainForm::CreateWorkPage(const TWorkPageClass *APageClass)
{
    KQ_ASSERT(APageClass);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored on every return path by the scope guard.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The new page is made and set up first; only then does it take the place of the current
    // one. A page that fails to come up is freed alone and the pages shown stay as they were.
    std::unique_ptr<TWorkPageBaseForm> created(APageClass->Create(pnlClient));
    // A list page is set up fully (type, popup menus, filter and folder-search info from the
    // active navigator) before it replaces anything.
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
    // Any older previous page goes now. The current page then becomes the previous one and stays
    // in view behind the new one.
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
    // The previous page stays current in the stack; ActivateWorkPage switches to the new page.
    stack->setCurrentWidget(FPrevWorkPage);
    if (auto *infoView = qobject_cast<TInfoViewBaseForm *>(FCurrWorkPage))
    {
        infoView->AddChangeListener(TChangeListener(this, &TMainForm::PageRecordsChanged));
        // Another folder or range in the page: the box belongs to the list now shown.
        ConnectCommand(infoView, &TInfoViewBaseForm::ListLoaded, this, [this, infoView] {
            // infoView is captured, so a ListLoaded signal from a page that is no longer current
            // is ignored.
            if (infoView == FCurrWorkPage)
                ShowLocateStateOfPage();
        });
    }
    // The calendar commands learn of the new page before the actions and the record-navigator
    // listeners are updated.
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
        // Only one update is posted at a time. Changes that arrive before it runs share it, and
        // the flag is cleared as it starts.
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
    // Pending events except user input run before the previous page is disposed, so no click or
    // key press reaches the pages in between.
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
    // Example: with a file book.db open and the caption Contacts, the title reads "book.db -
    // product - Contacts". With no file open, the first part is empty.
    setWindowTitle(QStringLiteral("%1 - %2 - %3").arg(fileName, TAppInfo::GetProductName(), ACaption));
    UpdateStatusBar();
}

TInfoViewBaseForm *TMainForm::GetCurrentInfoView() const
{
    return qobject_cast<TInfoViewBaseForm *>(FCurrWorkPage);
}

int TMainForm::GetCurrentInfoTypeID()
{
    // A list page gives its own type. Otherwise, once types are loaded: the events type on a today
    // or calendar page, the contacts type on any other page or on none, and MinInt if that class
    // is not found.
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
    // FindByID guards GetInfoClass against an id the manager does not know, MinInt included.
    return types && typeID != MinInt && types->FindByID(typeID) ? types->GetInfoClass(typeID) : nullptr;
}

IInfoNavigator *TMainForm::GetActiveInfoNavigator() const
{
    // This and the next two methods each ask the active panel's navigator for one interface. A
    // navigator without it, no navigator, or no factory gives nullptr.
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
    // From a find page that shows a list, this returns to the list of the same type. In every
    // other case it opens the advanced find.
    if (kind == wpkAdvancedFind && GetCurrentInfoView())
        ShowWorkPage(wpkInfo, GetCurrentInfoTypeID());
    else
        ShowWorkPage(wpkAdvancedFind, GetCurrentInfoTypeID());
    UpdateActions();
}

void TMainForm::NewInfoOfClass(const TDomainClass *AInfoClass)
{
    // A kind without an edit window does nothing, and so does an empty type manager.
    if (!AInfoClass || !TEditInfoBaseForm::FindEditorClass(AInfoClass->ClassName()))
        return;
    const TInfoTypeMgr *types = TInfoTypeMgr::GetInstance(false);
    if (!types || types->Count() == 0)
        return;
    // The new record starts in the root folder of its kind's type.
    const int rootFolder = types->GetRootFolderID(AsInfoClass(AInfoClass)->GetInfoTypeID());
    TEditInfoBaseForm::OpenNewInfoEditor(this, AInfoClass, TInitInfoCallback(), rootFolder);
}

bool TMainForm::CanNewInfoForSelectedContacts()
{
    TInfoViewBaseForm *page = GetCurrentInfoView();
    // The page must show contacts, not deleted records, and have at least one row selected.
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
    // The ids and display names are read now, while the selection is current. The callback
    // captures them by value and adds each one to the new record.
    QList<QPair<int, QString>> contacts;
    for (const int id : page->GetSelectedIDs())
        contacts.append({id, TDomainObject::GetDisplayNameOfID(page->GetViewInfoClass(), id)});
    const int rootFolder = types->GetRootFolderID(AsInfoClass(AInfoClass)->GetInfoTypeID());
    // The editor's owner here is qApp, where NewInfoOfClass passes this window.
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
    // A visible window that is not minimised is hidden. A hidden or minimised one is shown
    // normally and brought to the front.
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
    // A false return (cancelled or failed) changes nothing here, so the pages and reminders stay
    // as they were.
    if (!hooks.ImportHolidays(this, remindersAdded))
        return;
    // After a successful import, the page is refreshed only while the events type is current.
    if (GetCurrentInfoTypeID() == Qv::TEvent::ClassInfo()->GetInfoTypeID() && FCurrWorkPage)
        FCurrWorkPage->RefreshPage();
    // The reminders are rebuilt only if the import added any and a rebuild hook is set.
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
    // The dialog gets the kind and type of the page shown.
    OptionsDialog()(kind, typeID, this);
}

void TMainForm::EmptyRecycleBin()
{
    if (!TMsgBoxUtils::ConfirmYesNo(QStringLiteral("确实要清空回收站中的所有已删除信息吗？"), 2))
        return;
    TRecycleBinManager::EmptyAll();
    // Only a page that shows deleted records needs refreshing after the bin is emptied.
    if (TInfoViewBaseForm *page = GetCurrentInfoView(); page && page->IsShowingDeletedInfos())
        page->RefreshPage();
}

void TMainForm::UpdateActionsForPage()
{
    TInfoViewBaseForm *page = GetCurrentInfoView();
    // This method sets visibility and captions for the page shown. UpdateActions and
    // UpdateInfoActionStates set enabled and checked states.
    const bool infoActions = FCurrWorkPage && FCurrWorkPage->SupportsInfoActions();
    // EditInfo, ActionInfo and ViewInfo commands: list pages only.
    for (QAction *action : {actActionInfoInsert, actActionInfoEdit, actActionInfoDelete, actActionInfoUndelete,
                            actActionInfoCopyTo, actActionInfoFolders, actActionInfoCategories, actActionInfoContacts,
                            actViewInfoShowRecordsOfSubFolders, actViewInfoFields, actEditInfoLocateOrFilter,
                            actEditInfoLocate, actEditInfoFilter, actEditInfoCancelLocate, actEditInfoCancelFilter})
        action->setVisible(infoActions);
    // ActionContact commands: the contact page only, and only for kinds that have an edit window.
    const bool contactActions = FCurrWorkPage && FCurrWorkPage->SupportsContactActions();
    // Each contact command shows only if its class exists and has an edit window; for example, no
    // diary editor hides New Diary.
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
        // A record that throws while being created keeps the default caption.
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
        // The class's default view setting decides which details and comment menus are offered.
        // The left and right items appear only when both panes can be toggled.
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
        // On a page that is not a list, the New command takes the current class, for example
        // events on a calendar page. It shows only if that class has an edit window.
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
    // The toolbar's New button shows exactly when the New command does.
    tbNewInfo->setVisible(actActionNewInfo->isVisible());
    if (FCalendarCommands)
        FCalendarCommands->UpdateForPage();
    UpdateStatusBar();
}

void TMainForm::UpdateViewInfoMenus()
{
    TInfoViewBaseForm *page = GetCurrentInfoView();
    if (!page)
        return;
    TViewSetting *setting = page->GetViewSetting();
    TGeneralViewSetting *general = setting ? setting->GetGeneralSetting() : nullptr;
    // Folder mode means one folder's list, not all records, deleted records or find results. Only
    // there can records of sub-folders be switched on.
    const bool folderMode = !page->IsShowingAllInfos() && !page->IsShowingDeletedInfos() &&
                            !page->IsShowingFindResults() && page->GetFolderID() != MinInt;
    actViewInfoShowRecordsOfSubFolders->setEnabled(folderMode && general);
    actViewInfoShowRecordsOfSubFolders->setChecked(folderMode && general && general->GetShowRecordsOfSubFolders());
    actViewInfoFields->setEnabled(general != nullptr);
    for (QAction *item : std::as_const(FSortItems))
    {
        const QString field = item->data().toString();
        // Each sort item's data holds a field name. The item shows only for a visible, sortable
        // column and is checked while the page sorts by it.
        item->setVisible(page->GetGridView()->IsColumnVisible(field) && page->IsSortableColumn(field));
        item->setChecked(page->IsSortedColumn(field));
    }
    // Order 1 checks Ascending and order 2 checks Descending. Both are disabled when neither order
    // is set.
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
    // Details and comment sit on opposite sides: details at the left checks Comment Right, and
    // details at the right checks Comment Left.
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
    {
        // No list shown (no file open): the record commands have nothing to act on.
        for (QAction *action :
             {actActionInfoInsert, actActionInfoEdit, actActionInfoDelete, actActionInfoUndelete, actActionInfoCopyTo,
              actActionInfoFolders, actActionInfoCategories, actActionInfoContacts, actActionContactNewEvent,
              actActionContactNewTask, actActionContactNewDiary})
            action->setEnabled(false);
        return;
    }
    actActionInfoInsert->setEnabled(page->CanInsert());
    actActionInfoEdit->setEnabled(page->CanEdit());
    actActionInfoDelete->setEnabled(page->CanDelete());
    // Undelete, Copy To and Folders change visibility as well as state here, since the page
    // decides both.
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

void TMainForm::UpdateFolderActions()
{
    IInfoNavigator *navigator = GetActiveInfoNavigator();
    // The folder commands need an information navigator; without one, the whole Folder menu is
    // disabled.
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
    // The checks follow the mode, and only the cancel command of that mode is visible.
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
    // The mode comes from the page's general view setting: filter only when it says so, and locate
    // otherwise, including when there is no page or no setting.
    FFilterMode =
        page && page->GetViewSetting() &&
        page->GetViewSetting()->GetGeneralSetting()->GetLocateOrFilterType() == TLocateOrFilterType::loftFilter;
    (FFilterMode ? actEditInfoFilter : actEditInfoLocate)->setChecked(true);
    actEditInfoLocateOrFilter->setText(FFilterMode ? QStringLiteral("过滤") : QStringLiteral("定位"));
}

void TMainForm::LocateOrFilter(bool AFilter)
{
    // The mode and its caption change even with no page. With a page, the page searches
    // FLocateText and the mode is stored for ShowLocateStateOfPage.
    FFilterMode = AFilter;
    actEditInfoLocateOrFilter->setText(AFilter ? QStringLiteral("过滤") : QStringLiteral("定位"));
    (AFilter ? actEditInfoFilter : actEditInfoLocate)->setChecked(true);
    TInfoViewBaseForm *page = GetCurrentInfoView();
    if (!page)
        return;
    // The page's true or false result sets the box colour and status message through
    // ShowLocateFound.
    ShowLocateFound(page->LocateOrFilter(AFilter, FLocateText));
    if (TViewSetting *setting = page->GetViewSetting())
        setting->GetGeneralSetting()->SetLocateOrFilterType(AFilter ? TLocateOrFilterType::loftFilter
                                                                    : TLocateOrFilterType::loftLocate);
}

void TMainForm::ShowLocateFound(bool AFound)
{
    QPalette palette = QApplication::palette(cbiLocateOrFilterText);
    // When nothing is found, the box turns light red, the status bar names the text, and a beep
    // sounds. When something is found, the application palette returns and the message is cleared.
    if (!AFound)
        palette.setColor(QPalette::Base, QColor(255, 204, 204));
    cbiLocateOrFilterText->setPalette(palette);
    if (AFound)
    {
        sbMain->clearMessage();
        return;
    }
    sbMain->showMessage(QStringLiteral("没有找到“%1”。").arg(TMsgBoxUtils::QuotedName(FLocateText)));
    TSoundPlayer::Beep();
}

void TMainForm::CancelLocateOrFilter()
{
    cbiLocateOrFilterText->setEditText(QString());
    FLocateText.clear();
    // The locate-or-filter command is triggered with the text now empty.
    actEditInfoLocateOrFilter->trigger();
}

void TMainForm::RecordNavigatorChanged()
{
    // Each listener gets this window as the navigator, then the status bar is refreshed.
    FNavigatorListeners.Call(static_cast<IInfoRecordNavigator *>(this));
    UpdateStatusBar();
}

// -- IInfoRecordNavigator: the current list page's -----------------------------------------------

int TMainForm::GetInfoTypeID()
{
    TInfoViewBaseForm *page = GetCurrentInfoView();
    // With no list page, the type is MinInt.
    return page ? page->GetInfoTypeID() : MinInt;
}

bool TMainForm::PageCanGo(bool (TInfoViewBaseForm::*ACanGo)(int), int ACurrentID)
{
    TInfoViewBaseForm *page = GetCurrentInfoView();
    // A member pointer lets the four CanGo methods share one check; without a list page, each
    // answers false.
    return page && (page->*ACanGo)(ACurrentID);
}

TInfoViewBaseForm *TMainForm::ShownInfoView() const
{
    TInfoViewBaseForm *page = GetCurrentInfoView();
    // Precondition (asserted): a list page is shown. The Get*ID methods rely on it, unlike the
    // CanGo methods.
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
    // The listeners added here are called by RecordNavigatorChanged whenever the page or its
    // records change.
    FNavigatorListeners.Add(AListener);
}

void TMainForm::RemoveChangeListener(const TChangeListener &AListener)
{
    FNavigatorListeners.Remove(AListener);
}
