#pragma once

#include "QvDBFileMgrIntf.h"
#include "WorkPageNavigatorIntf.h"
#include "WorkPageShower.h"
#include "kqBaseFrm.h"

#include <QMap>
#include <QPointer>
#include <memory>

class QAction;
class QApplication;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QSystemTrayIcon;
class QToolBar;
class TKqPanel;
class TNavBar;
class TNavBarPanel;
class TQvDBFileMgr;

// The navigators of the navigation bar's panels, one per panel, made on first use. Freeing the
// factory frees them all, so nothing of a closed file's folder trees survives it.
class TNavigatorFactory
{
public:
    TNavigatorFactory();
    ~TNavigatorFactory();
    TNavigatorFactory(const TNavigatorFactory &) = delete;
    TNavigatorFactory &operator=(const TNavigatorFactory &) = delete;
    // The panel's navigator; nullptr for a panel without a navigator of its own (the host then
    // uses the null navigator).
    IWorkPageNavigator *GetNavigator(TNavBarPanel *APanel, IWorkPageNavigatorListener *AListener);

private:
    QMap<QString, QPointer<QWidget>> FNavigators;
};

// Stands in where no navigator can show a page: shows a plain page without caption.
class TNullWorkPageNavigator : public IWorkPageNavigator
{
public:
    explicit TNullWorkPageNavigator(IWorkPageNavigatorListener *AListener) : FListener(AListener)
    {
    }
    IWorkPageNavigatorListener *GetListener() override
    {
        return nullptr;
    }
    void SetListener(IWorkPageNavigatorListener *AListener) override
    {
        FListener = AListener;
    }
    void ShowSelectedPage() override;

private:
    IWorkPageNavigatorListener *FListener;
};

// The main window: the navigation bar on the left, the current work page on the right, the menu
// bar, toolbar, status bar and tray icon. It drives the data-file workflow and hosts the pages the
// navigators ask for.
class TMainForm : public TkqBaseForm,
                  public IWorkPageShower,
                  public IQvDBFileMgrClient,
                  public IWorkPageNavigatorListener
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *AOwner = nullptr);
    ~TMainForm() override;

    static TMainForm *Instance();

    // IWorkPageShower
    void ShowWorkPage(TWorkPageKind AKind, int AInfoTypeID) override;
    void GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID) override;

    // IQvDBFileMgrClient
    TRecentFilesList *GetRecentFilesList() override
    {
        return mrulRecentFiles;
    }
    bool CanCloseFile() override
    {
        return CanCloseAll();
    }
    void BeforeCloseFile() override;
    void FileOpened() override;
    QWidget *GetOwnerForm() override
    {
        return this;
    }

    // IWorkPageNavigatorListener
    TWorkPageBaseForm *CreateWorkPage(const TWorkPageClass *APageClass) override;
    void ActivateWorkPage() override;
    TWorkPageBaseForm *GetCurrentWorkPage() override;
    bool CanLeaveWorkPage(QString &AMessage) override;
    void LeavingWorkPage() override;
    void SetWorkPageCaption(const QString &ACaption) override;

    // The current page and every open edit window agree to close.
    bool CanCloseAll();
    void ApplyViewOptions();
    void UpdateStatusBar();
    void UpdateTrayOption();
    // Enables and checks the commands for the current state.
    void UpdateActions();

    // The message the window posts to itself at start with "/startup": runs after the current
    // event, so the window minimises only once the initial file is open and its page shown.
    void PostMinimize();
    // The page message of the Today page's links: AWParam's low byte is the page kind.
    void PostShowWorkPage(quintptr AWParam, qintptr ALParam);

    // The command line the first showing looks at ("/startup"); the process's own by default.
    void SetCommandLine(const QStringList &AArguments)
    {
        FArguments = AArguments;
    }

    TQvDBFileMgr *DBFileMgr() const
    {
        return FDBFileMgr.get();
    }
    bool IsFirstShow() const
    {
        return FFirstShow;
    }

    QMenuBar *tbMainMenu;
    QToolBar *tbToolbar;
    TNavBar *nbMain;
    QSplitter *spltrNavbar;
    TKqPanel *pnlClient;
    QStatusBar *sbMain;
    QLabel *lblStatus;
    TRecentFilesList *mrulRecentFiles;
    QSystemTrayIcon *tiMain;
    QMenu *pmTrayIcon;
    QMenu *pmNavBar;
    QMenu *mnuFile;
    QMenu *mnuRecentFiles;

    QAction *actFileNew;
    QAction *actFileOpen;
    QAction *actFileSaveAs;
    QAction *actFilePassword;
    QAction *actFileExit;
    QAction *actEditCut;
    QAction *actEditCopy;
    QAction *actEditPaste;
    QAction *actEditDelete;
    QAction *actEditSelectAll;
    QAction *actViewToolbar;
    QAction *actViewStatusBar;
    QAction *actHelpContents;
    QAction *actHelpTipOfTheDay;
    QAction *actHelpVisitSoftwareWebsite;
    QAction *actHelpAbout;
    QAction *actTrayMinimize;
    QAction *actTrayRestore;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateTrayIcon();
    void FirstShow();
    void RebuildRecentFilesMenu();
    void ActivateNavBarPanel(TNavBarPanel *APanel, TWorkPageKind AKind, int AInfoTypeID);
    void NavBarChange();
    bool NavBarPanelActivate(TNavBarPanel *APanel);
    void ShowTipOfTheDay();
    void OptionsChanged(quint8 AChangedBits);
    void ToggleMinimized();
    void FreeCurrentPage();
    TWorkPageBaseForm *CurrentOrNullPage() const;

    bool FFirstShow = true;
    bool FPanelChanging = false;
    std::unique_ptr<TNavigatorFactory> FNavigatorFactory;
    std::unique_ptr<TQvDBFileMgr> FDBFileMgr;
    TWorkPageBaseForm *FPrevWorkPage = nullptr;
    TWorkPageBaseForm *FCurrWorkPage = nullptr;
    TWorkPageKind FShownKind = wpkInfo;
    int FShownInfoTypeID;
    QStringList FArguments;
};

// The program's start: the single-instance guard, the application title, the user-interface
// services, the main window and the windows made after it. False when another instance runs
// (it has been asked to come to the front); nothing is shown then. The units' registration has run.
bool StartProgram(QApplication *AApplication);
// The windows in reverse order, then the units' singletons (which closes the open data file), then
// the instance guard. Safe to call when StartProgram answered false.
void ShutdownProgram();
