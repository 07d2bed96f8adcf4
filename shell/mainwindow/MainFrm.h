#pragma once

#include "shell/listpage/InfoRecordNavigator.h"
#include "shell/datafile/QvDBFileMgrIntf.h"
#include "shell/navigation/NavigatorFactory.h"
#include "shell/workpage/WorkPageNavigatorIntf.h"
#include "shell/workpage/WorkPageShower.h"
#include "foundation/ui/kqBaseFrm.h"
#include "foundation/core/kqContnrs.h"

#include <QKeySequence>
#include <QMap>
#include <QPointer>
#include <functional>
#include <memory>
#include <utility>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QToolButton;
class TPaneFocusCycler;
class TDomainClass;
class TInfoViewBaseForm;
class IInfoNavigator;
class IInfoViewFilterInfo;
class IFindInfoFoldersConditionInfo;
class TKqPanel;
class TNavBar;
class TNavBarPanel;
class TQvDBFileMgr;
class TCalendarCommands;
class TListTransferCommands;

// The options dialog, opened on the page that belongs to the work page shown; true when it closed
// with OK. Filled at start-up by the library that has the dialog; without one the command is hidden.
using TOptionsDialogProc = std::function<bool(TWorkPageKind AKind, int AInfoTypeID, QWidget *AOwner)>;
void RegisterOptionsDialog(TOptionsDialogProc AProc);

// The main window: the navigation bar on the left, the current work page on the right, the menu
// bar, toolbar, status bar and tray icon. It drives the data-file workflow and hosts the pages the
// navigators ask for.
class TMainForm : public TkqBaseForm,
                  public IWorkPageShower,
                  public IInfoRecordNavigator,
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

    // IInfoRecordNavigator: the current list page's, if any.
    int GetInfoTypeID() override;
    bool CanGoFirst(int ACurrentID) override;
    bool CanGoPrior(int ACurrentID) override;
    bool CanGoNext(int ACurrentID) override;
    bool CanGoLast(int ACurrentID) override;
    int GetFirstID() override;
    int GetPriorID(int ACurrentID) override;
    int GetNextID(int ACurrentID) override;
    int GetLastID() override;
    void AddChangeListener(const TChangeListener &AListener) override;
    void RemoveChangeListener(const TChangeListener &AListener) override;

    // IQvDBFileMgrClient
    TRecentFilesList *GetRecentFilesList() override
    {
        return mrulRecentFiles;
    }
    bool CanCloseFile() override
    {
        return CanCloseAll();
    }
    bool CanCloseFileForCopy() override;
    void SaveIntoCopy() override;
    void CopyNotMade() override;
    void BeforeCloseFile() override;
    void FileOpened() override;
    void FileReopened() override;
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
    // Asks the current page whether it may be left; a page that refuses with a message (a grid
    // row that cannot be saved) is answered by the user: show the message and offer to discard
    // the edit. True when the page may be left.
    bool QueryLeaveCurrentPage();

    // The current page as a list page; nullptr on any other page.
    TInfoViewBaseForm *GetCurrentInfoView() const;
    // The type of the list shown; the event type on the calendar pages; else the contact type.
    int GetCurrentInfoTypeID();
    const TDomainClass *GetCurrentInfoClass();
    // The active panel's navigator when it is an information navigator; nullptr otherwise.
    IInfoNavigator *GetActiveInfoNavigator() const;
    IInfoViewFilterInfo *GetActiveFilterInfo() const;
    IFindInfoFoldersConditionInfo *GetActiveFindFoldersInfo() const;
    // Shows the page of a Go-to entry (its class's type, or the current type).
    void ShowWorkPageKind(const TWorkPageKindInfo &AInfo);
    // The page shown once a file is open, and what comes with it (reminders, the tip, the focus).
    void ShowOpenedFile(TWorkPageKind AKind, int AInfoTypeID);
    // Adapts the commands to the page shown.
    void UpdateActionsForPage();
    void UpdateInfoActionStates();
    void UpdateFolderActions();
    // The list's records changed: the edit windows and the status bar are told.
    void RecordNavigatorChanged();
    void ApplyViewOptions();
    void UpdateStatusBar();
    void UpdateTrayOption();
    // Whether minimising may hide the window in the tray: only where a tray shows the icon.
    // Tests decide it; std::nullopt asks the desktop again.
    static void SetSystemTrayAvailable(std::optional<bool> AAvailable);
    static bool IsSystemTrayAvailable();
    // Enables and checks the commands for the current state.
    void UpdateActions();

    // The message the window posts to itself at start with "/startup": runs after the current
    // event, so the window minimises only once the initial file is open and its page shown.
    void PostMinimize();
    // The page message of the Today page's links: AWParam's low byte is the page kind.
    void PostShowWorkPage(quintptr AWParam, qintptr ALParam);

    // The command line the first showing looks at ("/startup", a data file to open); the
    // process's own by default.
    void SetCommandLine(const QStringList &AArguments)
    {
        FArguments = AArguments;
    }
    // A data file named by a later start of the program: the window comes to the front and opens
    // it as File, Open does, after the open windows agreed to close the current file; while a
    // dialog is open, once it has closed.
    void OpenRequestedFile(const QString &AFileName);

    TCalendarCommands *CalendarCommands() const
    {
        return FCalendarCommands;
    }
    TListTransferCommands *ListTransferCommands() const
    {
        return FListTransferCommands;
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
    // The drop-down of the toolbar's Open button: the same recently used files.
    QMenu *pmOpenRecentFiles = nullptr;
    QMenu *mnuFolder = nullptr;
    QMenu *mnuGoto = nullptr;
    QMenu *mnuTools = nullptr;
    QMenu *mnuAction = nullptr;
    QMenu *mnuNew = nullptr;
    QMenu *mnuNewToolbar = nullptr;
    QMenu *mnuNewTray = nullptr;
    QMenu *mnuViewInfoSort;
    QMenu *mnuViewInfoDetails;
    QMenu *mnuViewInfoComment;
    QMenu *pmFolder;
    QMenu *pmInfoViewList;
    QMenu *pmInfoViewDetails;
    QMenu *pmLocateOrFilter;
    QAction *sepitmInfoActionsMainMenu = nullptr;
    QAction *sepitmInfoActionsPopup = nullptr;
    QAction *sepitmContactActionsMainMenu = nullptr;
    QAction *sepitmContactActionsPopup = nullptr;
    QComboBox *cbiLocateOrFilterText;
    QToolButton *siLocateOrFilter;
    QToolButton *tbNewInfo;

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
    // Never shown: Ctrl+F asks the page to find.
    QAction *actEditFind;
    QAction *actViewToolbar;
    QAction *actViewStatusBar;
    QAction *actViewReminder;
    QAction *actHelpContents;
    QAction *actHelpTipOfTheDay;
    QAction *actHelpVisitSoftwareWebsite;
    // Shown only while the locale file names the address of the version file and of the support.
    QAction *actHelpCheckForSoftUpdates;
    QAction *actHelpSendEmailToAuthor;
    QAction *actHelpAbout;
    QAction *actTrayMinimize;
    QAction *actTrayRestore;

    QAction *actFileFolderNew;
    QAction *actFileFolderProperties;
    QAction *actFileFolderDelete;
    QAction *actFileFolderMoveUp;
    QAction *actFileFolderMoveDown;
    QAction *actFileFolderMoveTo;
    QAction *actEditInfoLocateOrFilter;
    QAction *actEditInfoLocate;
    QAction *actEditInfoFilter;
    QAction *actEditInfoCancelLocate;
    QAction *actEditInfoCancelFilter;
    QAction *actViewInfoShowRecordsOfSubFolders;
    QAction *actViewInfoFields;
    QAction *actViewInfoSortAscending;
    QAction *actViewInfoSortDescending;
    QAction *actViewInfoDetailsShow;
    QAction *actViewInfoDetailsLeft;
    QAction *actViewInfoDetailsRight;
    QAction *actViewInfoCommentShow;
    QAction *actViewInfoCommentLeft;
    QAction *actViewInfoCommentRight;
    QAction *actToolsAdvancedFind;
    QAction *actToolsImportHolidays;
    QAction *actToolsEmptyAllDeletedInfos;
    QAction *actToolsOptions;
    QAction *actActionInfoInsert;
    QAction *actActionInfoEdit;
    QAction *actActionInfoDelete;
    QAction *actActionInfoUndelete;
    QAction *actActionInfoCopyTo;
    QAction *actActionInfoFolders;
    QAction *actActionInfoCategories;
    QAction *actActionInfoContacts;
    QAction *actActionNewInfo;
    // The contact page's commands: a new event, task or diary entry linked to the selected contacts.
    QAction *actActionContactNewEvent;
    QAction *actActionContactNewTask;
    QAction *actActionContactNewDiary;

    // F6 and Shift+F6, and Tab and Shift+Tab while a pane has the focus: the navigation trees, the
    // page's panes and the locate box in turn.
    TPaneFocusCycler *GetPaneFocusCycler() const
    {
        return FPaneFocusCycler;
    }
    QAction *actNextPane;
    QAction *actPriorPane;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;
    bool focusNextPrevChild(bool ANext) override;

private:
    // A command of the window, named and captioned.
    QAction *MakeAction(const QString &AName, const QString &ACaption, const QKeySequence &AShortcut = {});
    void CreateActions();
    void CreateMenus();
    void CreateTrayIcon();
    void CreatePaneFocusCycler();
    void FirstShow();
    void RebuildRecentFilesMenu();
    void ActivateNavBarPanel(TNavBarPanel *APanel, TWorkPageKind AKind, int AInfoTypeID);
    void NavBarChange();
    bool NavBarPanelActivate(TNavBarPanel *APanel);
    void ShowTipOfTheDay();
    void CreateInfoActions();
    void CreateInfoMenus();
    void CreateNavBarPanels();
    // The pictures of the commands, panels and New items (the shared images exist after the window).
    void ApplyImages();
    void BuildNewMenus();
    void BuildGotoMenu();
    void BuildSortMenu();
    void BuildDetailsFieldRangeMenu();
    void UpdateViewInfoMenus();
    void UpdateLocateOrFilterMenu();
    // The locate/filter box shows the state of the list shown: no text, and the list's
    // locate-or-filter choice.
    void ShowLocateStateOfPage();
    void LocateOrFilter(bool AFilter);
    void CancelLocateOrFilter();
    // The locate/filter box turns a light red, with a beep and 没有找到“…”。 in the status bar, when
    // its text matched no record, and back to its colour when found or typed again.
    void ShowLocateFound(bool AFound);
    void NewInfoOfClass(const TDomainClass *AInfoClass);
    // A new record of the class, owned by the application, in its root folder, linked to the
    // contacts selected on the contact page.
    // The contact page shows contacts, not the recycle bin's, and at least one is selected.
    bool CanNewInfoForSelectedContacts();
    void NewInfoForSelectedContacts(const TDomainClass *AInfoClass);
    void EmptyRecycleBin();
    // Tools, "搜索": the find page of the shown type, or back from it to the type's list.
    void ToggleAdvancedFind();
    void ToggleReminderWindow();
    void ImportHolidays();
    void ShowOptions();
    void PageRecordsChanged(IInfoRecordNavigator *ASender);
    // The record navigation of the list page shown: asked, or (asserting that one is shown) moved.
    bool PageCanGo(bool (TInfoViewBaseForm::*ACanGo)(int), int ACurrentID);
    TInfoViewBaseForm *ShownInfoView() const;
    // The quick actions of the focused record after the separator of the menu.
    void BuildQuickActions(QMenu *AMenu, QAction *ASeparator);
    // The panel that shows a page of the kind (and, for lists, of the class); nullptr when the
    // bar has none.
    TNavBarPanel *FindPanelForPage(TWorkPageKind AKind, const TDomainClass *AInfoClass) const;
    void OptionsChanged(quint8 AChangedBits);
    void ToggleMinimized();
    void FreeCurrentPage();
    // Forgets the page (APage becomes nullptr), then frees it.
    void DisposePage(TWorkPageBaseForm *&APage);
    TWorkPageBaseForm *CurrentOrNullPage() const;

    bool FFirstShow = true;
    bool FPanelChanging = false;
    TCalendarCommands *FCalendarCommands = nullptr;
    TListTransferCommands *FListTransferCommands = nullptr;
    std::unique_ptr<TNavigatorFactory> FNavigatorFactory;
    std::unique_ptr<TQvDBFileMgr> FDBFileMgr;
    TWorkPageBaseForm *FPrevWorkPage = nullptr;
    TWorkPageBaseForm *FCurrWorkPage = nullptr;
    TPaneFocusCycler *FPaneFocusCycler = nullptr;
    TWorkPageKind FShownKind = wpkInfo;
    int FShownInfoTypeID;
    // The page shown when the file last closed: kind and information type.
    std::optional<std::pair<TWorkPageKind, int>> FPageBeforeClose;
    QStringList FArguments;
    // A file a later start asked for while the first file was still being opened.
    QString FRequestedFile;
    QTimer *FRequestedFileTimer = nullptr;
    bool FActionsUpdatePosted = false;
    QString FLocateText;
    bool FFilterMode = false;
    TMethodList<IInfoRecordNavigator *> FNavigatorListeners;
    QList<QAction *> FSortItems;
    QList<QAction *> FDetailsFieldItems;
    QAction *FSortSeparator = nullptr;
    QAction *FDetailsFieldSeparator = nullptr;
    QAction *FDetailsPopupFieldSeparator = nullptr;
    QAction *FLocateBoxAction = nullptr;
    QAction *FLocateButtonAction = nullptr;
};
