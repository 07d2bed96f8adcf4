#pragma once

#include "shell/listpage/InfoImportExportIntf.h"
#include "shell/listpage/InfoRecordNavigator.h"
#include "platform/system/Method.h"
#include "shell/workpage/WorkPageBaseFrm.h"
#include "foundation/core/kqContnrs.h"
#include "foundation/db/kqFindIntf.h"
#include "foundation/domain/kqDomainBase.h"
#include "foundation/ui/KqSplitter.h"

#include <QList>
#include <QLoggingCategory>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Diagnostics of the lists: how many rows a list showed and when, what the status bar counts.
// Off unless switched on (QT_LOGGING_RULES="infokeeper.lists.info=true").
Q_DECLARE_LOGGING_CATEGORY(lcInfoLists)

class QMenu;
class QSplitter;
class TDataMapperClass;
class TDataSet;
class TGridView;
class TAdvancedFindForm;
class TInfoCommentFrame;
class TInfoDetailsFrame;
class TInfoObject;
class TInfoViewBaseForm;
class TInfoViewController;
class TInfoViewDataSet;
class TKqPanel;
class TViewSetting;
class TcxGridViewCustomizer;
class IFindInfoFoldersConditionInfo;
enum class TAssociatedInfoType;

// The filter of a navigation pane's filter frame as the list page uses it: the stored setting of
// the filter (XML kept in the page's grid layout) and the SQL condition it gives.
class IInfoViewFilterInfo
{
public:
    virtual ~IInfoViewFilterInfo() = default;
    virtual QString GetFilterSettingsText() = 0;
    virtual void SetFilterSettingsText(const QString &AText) = 0;
    virtual QString GetFilterCondition() = 0;
};

// The class reference of a list page: the work-page class, the information class whose records it
// lists (the page class's class function InfoClass) and its constructor. One instance per class,
// from TInfoViewClass::Of<T>().
class TInfoViewClass
{
public:
    using TFactory = TInfoViewBaseForm *(*)(QWidget *AOwner);
    using TInfoClassFunction = const TDomainClass *(*)();

    TInfoViewClass(const TWorkPageClass *APageClass, TInfoClassFunction AInfoClass, TFactory AFactory)
        : FPageClass(APageClass), FInfoClass(AInfoClass), FFactory(AFactory)
    {
    }

    const TWorkPageClass *PageClass() const
    {
        return FPageClass;
    }
    QString ClassName() const
    {
        return FPageClass->ClassName();
    }
    const TDomainClass *InfoClass() const
    {
        return FInfoClass();
    }
    // A new page placed in AOwner (may be nullptr), its components created.
    TInfoViewBaseForm *Create(QWidget *AOwner) const;
    // A new page as its constructor leaves it (grid declared; no frames, no controller).
    TInfoViewBaseForm *CreateBare(QWidget *AOwner) const
    {
        return FFactory(AOwner);
    }

    template <class T> static const TInfoViewClass *Of()
    {
        static const TInfoViewClass Class(TWorkPageClass::Of<T>(), &T::InfoClass,
                                          [](QWidget *AOwner) -> TInfoViewBaseForm * { return new T(AOwner); });
        return &Class;
    }

private:
    const TWorkPageClass *FPageClass;
    TInfoClassFunction FInfoClass;
    TFactory FFactory;
};

// Declares, inside a per-kind page class, its class function InfoClass and the instance's answer to
// it: KQ_INFO_VIEW_CLASS(TNote) in TNoteViewForm.
#define KQ_INFO_VIEW_CLASS(TInfoKind)                                                                                  \
public:                                                                                                                \
    static const TDomainClass *InfoClass()                                                                             \
    {                                                                                                                  \
        return TInfoKind::ClassInfo();                                                                                 \
    }                                                                                                                  \
    const TDomainClass *GetViewInfoClass() const override                                                              \
    {                                                                                                                  \
        return InfoClass();                                                                                            \
    }                                                                                                                  \
                                                                                                                       \
private:

// The work page that lists the records of one information type in a grid, with an optional
// details pane and comment pane below it. It shows one of four modes: a folder, all records, the
// recycle bin or find results; each mode has its own saved layout (view setting). The main window
// routes the information commands to the virtual operations below, always asking the matching
// Can... operation first.
//
// A per-kind page derives from it, declares KQ_INFO_VIEW_CLASS(TKind), declares its columns on
// GetGridView() in its constructor (TGridView::SetColumnDefs; column names are the table's field
// names; an icon column is named GetGridView()->objectName() + "Icon") and registers itself with
// RegisterViewClass(TInfoViewClass::Of<TKindViewForm>()).
//
// The components that need the page's overrides (controller, details and comment frames) are made
// on first need after construction (EnsureFormCreated): by SetInfoTypeID, by the class reference's
// Create and when the page is first shown.
class TInfoViewBaseForm : public TWorkPageBaseForm,
                          public IInfoRecordNavigator,
                          public IDomainChangeObserver,
                          public IFindExecutor,
                          public IFindFieldInfoProvider,
                          public IImportableFieldInfoProvider,
                          public IExportableFieldInfoProvider
{
    Q_OBJECT
public:
    explicit TInfoViewBaseForm(QWidget *AOwner = nullptr);
    ~TInfoViewBaseForm() override;

    // Components (object names as given).
    TKqPanel *pnlBorder;
    QWidget *pnlList;
    TGridView *grdListMainView; // the grid and its table view in one
    TKqSplitter *spltrList;     // the list above the lower panel, 4-pixel handle
    QWidget *pnlDetailsComment;
    QWidget *pnlDetails;
    TKqSplitter *spltrDetails; // details and comment side by side, 4-pixel handle
    QWidget *pnlComment;

    // The class function InfoClass of the page class (see KQ_INFO_VIEW_CLASS); the base has none.
    static const TDomainClass *InfoClass()
    {
        return nullptr;
    }
    virtual const TDomainClass *GetViewInfoClass() const;

    // Runs the creation steps that need the descendant's overrides, once.
    void EnsureFormCreated();

    // Page-class registry, keyed by the class name of the page class's InfoClass (letter case
    // counts); a second class for the same information class replaces the first.
    static void RegisterViewClass(const TInfoViewClass *AViewClass);
    static const TInfoViewClass *FindViewClass(const TDomainClass *AInfoClass);
    static const TInfoViewClass *FindViewClassByName(const QString &AInfoClassName);
    static QList<const TInfoViewClass *> GetViewClasses();
    static void UnregisterViewClass(const TInfoViewClass *AViewClass);
    // The XML of the grid layout of a fresh page of the class (a new data file's template rows).
    static void GetDefaultGridViewSettingText(const TInfoViewClass *AViewClass, QString &AText);
    // The same for the page class registered for an information class; false when there is none
    // (the grid-text function of the new data file's default layouts).
    static bool GetDefaultGridViewSettingTextOfClass(const QString &AInfoClassName, QString &AText);

    // Set once right after creation. Asserts that the type has a class and that its mapper class
    // descends from TInfoObjectMapper.
    void SetInfoTypeID(int AID);
    int GetInfoTypeID() override
    {
        return FInfoTypeID;
    }
    const TDomainClass *GetInfoClass() const
    {
        return FInfoClass;
    }
    const TDataMapperClass *GetMapperClass() const
    {
        return FMapperClass;
    }

    // The modes. Each saves the layout of the mode shown before and loads records and layout.
    void ShowFolder(int AFolderID);
    void ShowAllInfos();
    void ShowDeletedInfos();
    void ShowFindResults(const QString &ACondition);
    // The advanced find: an empty result and the condition form at the top of the page (made once).
    void ShowFindPage();
    bool IsFindPage() const
    {
        return FFindForm != nullptr;
    }
    TAdvancedFindForm *GetFindForm() const
    {
        return FFindForm;
    }
    int GetFolderID() const
    {
        return FFolderID;
    }
    bool IsShowingAllInfos() const
    {
        return FShowAllInfos;
    }
    bool IsShowingDeletedInfos() const
    {
        return FShowDeletedInfos;
    }
    bool IsShowingFindResults() const
    {
        return FShowFindResults;
    }
    QString GetFindCondition() const
    {
        return FFindCondition;
    }
    // 0 all records, 1 deleted records, 2 folder, 3 find results.
    int GetViewSettingType() const;

    void SetListPopupMenu(QMenu *AMenu);
    void SetDetailsPopupMenu(QMenu *AMenu);
    // Every grid column in grid order: its full caption, and its field name in AFieldNames.
    void GetColumnList(QStringList &ACaptions, QStringList &AFieldNames) const;
    // The band's caption and the column's caption joined with "|" (the caption alone for a column
    // in no band).
    QString GetColumnFullCaption(const QString &AColumnName) const;
    // 1 ascending, 2 descending.
    bool HasSortOrder(int AOrder) const;
    bool IsSortedColumn(const QString &AColumnName) const;
    bool IsSortableColumn(const QString &AColumnName) const;
    // Field-range items of the all-fields details frame ("所有字段" 0, ...); empty without one.
    void GetDetailsFieldRangeItems(QStringList &ACaptions, QList<int> &ARanges) const;
    bool IsDetailsFieldRange(int ARange) const;
    bool HasSelection() const;
    QList<int> GetSelectedIDs() const;
    // A command on many selected records is running (TInfoBatchRun): the record commands wait.
    bool IsBusy() const;
    // nullptr while the rows are still being read (IsLoading) and without a scope.
    TInfoViewDataSet *GetDataSet() const
    {
        return FDataSet.get();
    }
    // The rows of the list are being read in the background: the page shows none yet, and its
    // commands that need them wait for them (WaitForLoad).
    bool IsLoading() const
    {
        return FLoading != nullptr;
    }
    // Takes the rows being read, waiting for them if need be (a wait cursor shows meanwhile).
    void WaitForLoad();
    // The object of the data set's current row; nullptr without a data set or rows.
    TDomainObject *GetFocusedInfo() const;
    TViewSetting *GetViewSetting() const
    {
        return FViewSetting.get();
    }
    TInfoViewController *GetController() const
    {
        return FController.get();
    }
    TInfoDetailsFrame *GetDetailsFrame() const
    {
        return FDetailsFrame;
    }
    TInfoCommentFrame *GetCommentFrame() const
    {
        return FCommentFrame;
    }
    TcxGridViewCustomizer *GetGridCustomizer() const
    {
        return FGridCustomizer.get();
    }

    // The navigation pane's filter (event and task pages) and the advanced find's folder condition;
    // set by the main window after SetInfoTypeID; not owned; nullptr when the pane offers none.
    void SetFilterInfo(IInfoViewFilterInfo *AValue)
    {
        FFilterInfo = AValue;
    }
    IInfoViewFilterInfo *GetFilterInfo() const
    {
        return FFilterInfo;
    }
    void SetFindFoldersInfo(IFindInfoFoldersConditionInfo *AValue)
    {
        FFindFoldersInfo = AValue;
    }
    IFindInfoFoldersConditionInfo *GetFindFoldersInfo() const
    {
        return FFindFoldersInfo;
    }

    // The navigation pane's filter changed: its condition becomes the list's main filter.
    void SetListFilter(const QString &ACondition);

    // Loads records and layout of the current mode again.
    void LoadData();
    void SaveViewSetting();
    // The grid's columns as the user sees them (order, widths, which show) and its sort, into the
    // view setting, so that what works from the setting (print, export) follows the list.
    void StoreGridIntoSetting();
    void StoreLayoutIntoSetting();
    void ApplyLayout();
    void ApplyViewSetting();

    // The record commands (the main window asks the Can... operation first).
    virtual TGridView *GetGridView() const;
    virtual void NewInfo();
    virtual void EditSelected();
    virtual void DeleteSelected();
    virtual void UndeleteSelected();
    virtual void CopySelectedToFolder();
    virtual void EditSelectedFolders();
    virtual void EditSelectedCategories();
    virtual void EditSelectedContacts();
    // The selected record: the focused row's object, owned by the data set. A page that returns
    // an object of its own (not the row object) hands it to the caller, who frees it.
    virtual TDomainObject *GetSelectedInfo();
    virtual bool CanInsert();
    virtual bool CanEdit();
    virtual bool CanDelete();
    virtual bool CanUndelete();
    virtual bool CanCopyToFolder();
    virtual bool CanEditFolders();
    virtual bool CanEditCategories();
    virtual bool CanEditContacts();
    virtual bool IsUndeleteVisible();
    virtual bool IsCopyToFolderVisible();
    virtual bool IsFoldersVisible();
    virtual QString GetNewInfoCaption();
    // False when AText matched no record.
    virtual bool LocateOrFilter(bool AFilter, const QString &AText);
    virtual void ClearFilter();
    virtual void ToggleShowSubFolderRecords();
    virtual bool CustomizeColumns();
    virtual void SortByColumn(const QString &AColumnName);
    // 1 ascending, 2 descending.
    virtual void SetSortDirection(int ADirection);
    virtual void ToggleShowDetails();
    virtual void SetDetailsAtLeft(bool AValue);
    virtual void SetDetailsFieldRange(int ARange);
    virtual void ToggleShowComment();
    virtual bool CustomizeView();

    // Columns that the advanced find, the import and the export may offer: editable columns whose
    // field is not a scrambled secret.
    virtual bool IsFindableColumn(const QString &AColumnName);
    virtual bool IsImportableColumn(const QString &AColumnName);
    virtual bool IsExportableColumn(const QString &AColumnName);
    // A secret column of a password-holding kind.
    bool IsScrambledField(const QString &AFieldName) const;

    // TWorkPageBaseForm
    void GetEditCommandStates(bool &ACanCut, bool &ACanCopy, bool &ACanPaste, bool &ACanDelete,
                              bool &ACanSelectAll) override;
    void CutToClipboard() override;
    void CopyToClipboard() override;
    void PasteFromClipboard() override;
    void DeleteSelection() override;
    void SelectAll() override;
    // False with the validation message when the grid's row holds an edit that cannot be saved;
    // the main window shows it and may then discard the edit with CancelPendingEdit.
    bool CanLeavePage(QString &AMessage) override;
    void LeavingPage() override;
    bool SupportsInfoActions() override;
    void RefreshPage() override;
    // Throws away an edit of the current row that has not been saved.
    void CancelPendingEdit();

    // IInfoRecordNavigator: the grid's visible order; moving also moves the grid's focus.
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

    // IFindExecutor: the condition joined with the navigation pane's folder condition; answers the
    // number of records found. ClearFindResult leaves the list empty.
    int ExecuteFind(const QString &ACondition) override;
    void ClearFindResult() override;
    // IFindFieldInfoProvider: the type's field groups, then the findable grid columns of the kind
    // (0 text, 1 date); dates end with the creation and last-change times.
    void GetFindFieldInfos(int AKind, TFindFieldInfoDynArray &AInfos) override;

    // IImportableFieldInfoProvider: the importable columns in grid order, with their full captions.
    void GetImportableFields(TFieldNameDisplayNamePairDynArray &AFields) override;
    // IExportableFieldInfoProvider: the exportable columns in the order of the layout's columns
    // (hidden ones included); columns the layout does not name follow in grid order.
    void GetExportableFields(TGridViewSetting *ASetting, TExportableFieldInfoDynArray &AFields) override;

    // IDomainChangeObserver: a deleted folder that the page shows leaves it without records.
    void ObjectInserted(TDomainObject *AObject) override;
    void ObjectChanged(TDomainObject *AObject) override;
    void ObjectDeleted(TDomainObject *AObject) override;

signals:
    // The page loaded its list and the layout of the place shown (another folder or range, or the
    // same one again): the list is not quick-filtered, and the layout's locate-or-filter choice
    // holds. Told before the rows may have been read.
    void ListLoaded();

protected:
    // Creates the comment frame in AParent (the rich-text frame by default).
    virtual TInfoCommentFrame *CreateCommentFrame(QWidget *AParent);
    virtual void DetailsFrameCreated();
    // Prepares a pasted record: in folder mode it goes into the shown folder only.
    void PrepareForPaste(TDomainObject *AInfo);

    void resizeEvent(QResizeEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;
    // Closed as a window: refused, without a message, when the page cannot be left.
    void closeEvent(QCloseEvent *AEvent) override;
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
    // The ids of the selected rows when more than one is selected (read once); empty otherwise.
    QList<int> SelectedIDsOfMany() const;
    // The folders, categories or contacts of the selection through the dialog AEdit shows for
    // one record: the focused record's own, or, with several selected, the links chosen there
    // given to every selected record in batches.
    void EditLinksOfSelected(TAssociatedInfoType AType, const std::function<bool(TInfoObject *)> &AEdit);
    void FormCreate();
    // The comment pane's frame, made the first time rows are asked for (while they are read) or
    // the page shows, whichever comes first.
    void EnsureCommentFrame();
    void ChangeMode(int AFolderID, bool AAll, bool ADeleted, bool AFind, const QString &ACondition);
    void LoadViewSetting();
    void CreateDataSet();
    void FreeDataSet();
    // Starts reading the rows of the scope in the background; false when this list reads at once.
    bool StartLoading();
    // Takes the rows read in the background (waiting if need be) and shows them.
    void FinishLoading();
    void CancelLoading();
    // The list kept by the connection since this page, or another for the same scope, last showed
    // it (TkqConnectionBase::KeepRows): shown at once when nothing was written since.
    bool ShowKeptRows(const QString &AKey, qint64 AStarted);
    // Hands the rows to the connection to keep, when they are as read: no pending edit, the sort
    // and filter they were shown with.
    void KeepRows(std::unique_ptr<TInfoViewDataSet> ADataSet);
    void RememberShownState(const QString &AKey);
    // The steps after the data set was made: the controller, the filter, the listeners, the grid.
    void DataSetCreated();
    void BindDataSet();
    void FreeViewSetting();
    QList<int> GetSubFolderIDs() const;
    // The fields of the shown grid columns and of the sort: the list reads them with its rows.
    QStringList ShownFields() const;
    QString GetSortText() const;
    void GridSortChanged();
    void GridColumnMoved();
    void DataSetChanged(IInfoRecordNavigator *ASender);
    void DataSetScrolled(TDataSet *ADataSet);
    void CurrentRowChanged();
    void SaveChangesOfDataSet();
    // Moves the grid's focus to the row (visible order) and answers its record's id.
    int FocusRowAndGetID(int ARow);
    void PlaceListSplitter();
    void PlaceDetailsSplitter();
    bool IsAllFieldsDetailsFrame() const;

    int FInfoTypeID = MinInt;
    int FFolderID = MinInt;
    QString FFindCondition;
    bool FShowAllInfos = false;
    bool FShowDeletedInfos = false;
    bool FShowFindResults = false;
    bool FFormCreated = false;
    bool FCommentFrameMade = false;
    bool FFolderObserverRegistered = false;
    // The panes have been laid out on screen: their sizes are the user's, also once the page is
    // hidden (a switch to another page hides it, then frees it).
    bool FLayoutShown = false;
    std::unique_ptr<TInfoViewDataSet> FDataSet;
    // The read of the scope's rows in the background, with what the data set is then made with.
    struct TLoading;
    std::unique_ptr<TLoading> FLoading;
    // What the rows were shown with, when they came from a read of the page's scope: the key
    // they may be kept by, their sort and filter.
    struct TShownState
    {
        QString Key;
        QString Sort;
        QString Filter;
        bool Filtered = false;
        qint64 Changes = -1; // the connection's ChangeCount when they showed
    };
    TShownState FShown;
    TInfoDetailsFrame *FDetailsFrame = nullptr;
    TInfoCommentFrame *FCommentFrame = nullptr;
    TAdvancedFindForm *FFindForm = nullptr;
    TDomainPtr<TViewSetting> FViewSetting;
    std::unique_ptr<TcxGridViewCustomizer> FGridCustomizer;
    std::unique_ptr<TInfoViewController> FController;
    const TDataMapperClass *FMapperClass = nullptr;
    const TDomainClass *FInfoClass = nullptr;
    IInfoViewFilterInfo *FFilterInfo = nullptr;
    IFindInfoFoldersConditionInfo *FFindFoldersInfo = nullptr;
    TMethodList<IInfoRecordNavigator *> FNavigatorListeners;
    TDataSet *dsInfo = nullptr; // what the grid and the comment frame show
    QPointer<QMenu> FListPopupMenu;
};

// Start-up: every grid of the program draws its image columns from the shared small image list
// (TImagesForm). The per-kind units register their page classes themselves.
void RegisterInfoViewBaseFrmUnit();
