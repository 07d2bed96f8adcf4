/*
 * Implements the list page for one kind of record: a grid showing a folder's records, all records,
 * the recycle bin or find results, with an optional lower panel holding a details frame and a
 * comment frame side by side. LoadData loads the mode's view setting and then reuses rows the
 * connection kept under a key, starts a background read that FinishLoading completes, or builds
 * the data set at once; BindDataSet then hands the rows to the grid and frames. FreeDataSet
 * detaches every consumer and passes the rows to KeepRows. The page also serves as record
 * navigator, find executor, import/export field provider and folder-deletion observer.
 */
#include "shell/listpage/InfoViewBaseFrm.h"

#include "foundation/db/kqDB.h"
#include "foundation/db/kqFind.h"
#include "shell/find/AdvancedFindFrm.h"
#include "shell/find/FindFieldGroupInfo.h"
#include "shell/find/FindInfoFoldersConditionInfo.h"

#include "model/datafile/QvDBFileBase.h"

#include "shell/listpage/CustomizeInfoViewFrm.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "model/records/Folder.h"
#include "model/records/FolderUtils.h"
#include "platform/widgets/GridView.h"
#include "model/records/ImagesForm.h"
#include "shell/listpage/InfoCommentFram.h"
#include "shell/listpage/InfoDetailsFram.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoCopier.h"
#include "model/records/InfoLinksJob.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "foundation/ui/KqPanel.h"
#include "foundation/ui/KqSplitter.h"
#include "model/records/PasswordObject.h"
#include "model/datafile/QvDBFileBase.h"
#include "shell/folders/SelectCategoriesFrm.h"
#include "shell/editwindow/SelectContactsFrm.h"
#include "shell/folders/SelectFolderFrm.h"
#include "shell/folders/SelectFoldersFrm.h"
#include "shell/listpage/ViewSetting.h"
#include "foundation/grid/kqCustomizeGridColumnsFrm.h"
#include "foundation/grid/kqCxGridExtender.h"
#include "foundation/grid/kqCxGridViewCustomizer.h"
#include "foundation/domain/kqDomainClipbrd.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/ui/kqOffice2003Colors.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/app/kqCommandGuard.h"
#include "platform/system/ScopeExit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QCloseEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// Width in pixels of both splitter handles; the layout percentages are computed over the panel
// size minus this, so it must match the handle width for a stored percentage to come back as the
// same size.
constexpr int SplitterSize = 4;
// Minimum height of the lower panel and minimum width of each of its panes, in pixels; with
// collapsing turned off, a drag cannot shrink them below this.
constexpr int MinPaneSize = 50;

// View classes keyed by their info class name, at most one per name. A function-local static is
// constructed on first use, so registering from another unit's static initialisation finds the map
// ready.
QHash<QString, const TInfoViewClass *> &ViewClasses()
{
    static QHash<QString, const TInfoViewClass *> map;
    return map;
}

// Rounds to the nearest integer, a half to the even neighbour (the default rounding mode).
int RoundEven(double AValue)
{
    // For example 2.5 gives 2 and 3.5 gives 4; used to turn layout percentages into pixel sizes.
    return static_cast<int>(std::nearbyint(AValue));
}

// Image provider of the grid models: the shared small icon at AIndex, or an empty icon while no
// images form exists.
QIcon SharedSmallImage(int AIndex)
{
    TImagesForm *images = TImagesForm::Instance();
    return images ? images->SmallMain(AIndex) : QIcon();
}

// The panel's layout is the QVBoxLayout made here, with no margins or spacing, so later code can
// add a frame through panel->layout() and have it fill the panel.
QWidget *NewPanel(const QString &AName, QWidget *AParent)
{
    auto *panel = new QWidget(AParent);
    panel->setObjectName(AName);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return panel;
}

// Restores the cursor and the grid's painting however a load ends.
class TLoadGuard
{
public:
    explicit TLoadGuard(QWidget *AGrid) : FGrid(AGrid)
    {
        TUIUtils::ShowWaitCursor(true);
        // Painting stays off until the guard is destroyed, so the grid is redrawn once after the
        // rows are swapped rather than at each step.
        FGrid->setUpdatesEnabled(false);
    }
    ~TLoadGuard()
    {
        FGrid->setUpdatesEnabled(true);
        TUIUtils::ShowWaitCursor(false);
    }

private:
    QWidget *FGrid;
};

// Only the wait cursor, for a blocking step that does not swap the grid's rows.
class TWaitCursor
{
public:
    TWaitCursor()
    {
        TUIUtils::ShowWaitCursor(true);
    }
    ~TWaitCursor()
    {
        TUIUtils::ShowWaitCursor(false);
    }
};
} // namespace

// A page made here has run FormCreate, so it has its customizer, controller and frames;
// GetDefaultGridViewSettingText uses CreateBare instead and gets only the declared grid.
TInfoViewBaseForm *TInfoViewClass::Create(QWidget *AOwner) const
{
    TInfoViewBaseForm *page = FFactory(AOwner);
    page->EnsureFormCreated();
    return page;
}

// Builds only the widget tree: a bordered panel holding a vertical splitter with the list above
// and the hidden lower panel below, which in turn holds a horizontal splitter with the details and
// comment panes. The customizer, controller and frames come later in FormCreate.
TInfoViewBaseForm::TInfoViewBaseForm(QWidget *AOwner) : TWorkPageBaseForm(AOwner)
{
    pnlBorder = new TKqPanel(this);
    pnlBorder->setObjectName(QStringLiteral("pnlBorder"));
    auto *borderLayout = new QVBoxLayout(pnlBorder);
    borderLayout->setContentsMargins(1, 0, 1, 1);
    borderLayout->setSpacing(0);
    PageLayout()->addWidget(pnlBorder, 1);

    spltrList = new TKqSplitter(Qt::Vertical, pnlBorder);
    spltrList->setObjectName(QStringLiteral("spltrList"));
    spltrList->setHandleWidth(SplitterSize);
    // Without this a splitter handle could be dragged until a pane vanished; with it the minimum
    // sizes set below hold.
    spltrList->setChildrenCollapsible(false);
    borderLayout->addWidget(spltrList);

    pnlList = NewPanel(QStringLiteral("pnlList"), spltrList);
    grdListMainView = new TGridView(pnlList);
    grdListMainView->setObjectName(QStringLiteral("grdListMainView"));
    // Several rows can be selected, which the batch commands (copy, cut, undelete, link editing)
    // act on.
    grdListMainView->SetMultiSelect(true);
    // The page's data set sorts; the grid keeps the marks and tells of clicks.
    grdListMainView->SetSortsDataSet(false);
    // A double click opens the edit window and typing finds a row; a cell is edited in place only
    // after F2, so that no click or key meant for the record changes one of its fields.
    grdListMainView->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // The grid asks for a menu instead of showing one, so the page can show the menu set by
    // SetListPopupMenu at the click point.
    grdListMainView->setContextMenuPolicy(Qt::CustomContextMenu);
    pnlList->layout()->addWidget(grdListMainView);
    spltrList->addWidget(pnlList);
    // Tab goes on to the next pane of the main window; the arrow keys move inside the list.
    grdListMainView->setTabKeyNavigation(false);

    pnlDetailsComment = NewPanel(QStringLiteral("pnlDetailsComment"), spltrList);
    pnlDetailsComment->setMinimumHeight(MinPaneSize);
    spltrList->addWidget(pnlDetailsComment);
    // On a resize the list takes the extra height and the lower panel keeps its own, until
    // ApplyLayout sets it from the stored percentage.
    spltrList->setStretchFactor(0, 1);
    spltrList->setStretchFactor(1, 0);

    spltrDetails = new TKqSplitter(Qt::Horizontal, pnlDetailsComment);
    spltrDetails->setObjectName(QStringLiteral("spltrDetails"));
    spltrDetails->setHandleWidth(SplitterSize);
    spltrDetails->setChildrenCollapsible(false);
    pnlDetailsComment->layout()->addWidget(spltrDetails);
    pnlDetails = NewPanel(QStringLiteral("pnlDetails"), spltrDetails);
    pnlDetails->setMinimumWidth(MinPaneSize);
    pnlComment = NewPanel(QStringLiteral("pnlComment"), spltrDetails);
    pnlComment->setMinimumWidth(MinPaneSize);
    spltrDetails->addWidget(pnlDetails);
    spltrDetails->addWidget(pnlComment);
    // Hidden until ApplyLayout finds the setting asks for the details or the comment pane.
    pnlDetailsComment->hide();

    // After a drag the pane order and the handle width are set again; the new sizes themselves are
    // stored only by StoreLayoutIntoSetting.
    ConnectCommand(spltrList, &QSplitter::splitterMoved, this, [this]() { PlaceListSplitter(); });
    ConnectCommand(spltrDetails, &QSplitter::splitterMoved, this, [this]() { PlaceDetailsSplitter(); });
    // The viewport, not the grid, receives mouse clicks; eventFilter turns its double clicks into
    // edit or new-record commands.
    grdListMainView->viewport()->installEventFilter(this);
    ConnectCommand(grdListMainView, &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
        // With no menu set a right click on the list shows nothing.
        if (FListPopupMenu)
            FListPopupMenu->exec(grdListMainView->viewport()->mapToGlobal(APos));
    });
    // Focusing the page focuses the grid, so keyboard commands reach the list.
    setFocusProxy(grdListMainView);
}

// Teardown order matters: the pending read is cancelled, the find form and the folder observer go,
// the layout is saved while the rows still exist (SaveViewSetting needs them), and only then are
// the rows freed and the setting, customizer and controller released.
TInfoViewBaseForm::~TInfoViewBaseForm()
{
    // A read still pending is dropped first, so its rows never become a data set of a page being
    // destroyed.
    CancelLoading();
    // The find form goes first: it talks to the page as its executor and field provider.
    delete FFindForm;
    FFindForm = nullptr;
    // Only a page whose FormCreate ran registered the observer, so only such a page unregisters
    // it.
    if (FFolderObserverRegistered)
        TDomainNotificationMgr::GetInstance()->RegisterDeletedObserver(this, TFolder::ClassInfo(), false);
    try
    {
        // A page outliving its data file (the file closed first) has nowhere to save to.
        if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsOpen())
            SaveViewSetting();
    }
    catch (const std::exception &E)
    {
        // A page being freed has nobody to tell; the layout of this visit is lost, nothing else.
        qWarning("%s", E.what());
    }
    // Runs before the controller is released, since it clears the controller's data set and may
    // hand the rows to the connection to keep.
    FreeDataSet();
    FViewSetting.reset();
    // Covers a page with no rows, where FreeDataSet returned early without clearing the
    // controller.
    if (FController)
        FController->SetDataSet(nullptr);
    FGridCustomizer.reset();
    FController.reset();
}

// A page with no info class of its own gets no details frame in FormCreate, and IsScrambledField
// falls back to FInfoClass only.
const TDomainClass *TInfoViewBaseForm::GetViewInfoClass() const
{
    return nullptr;
}

// One-shot guard: FormCreate runs once, whichever of Create, SetInfoTypeID, LoadData or showEvent
// reaches it first.
void TInfoViewBaseForm::EnsureFormCreated()
{
    if (FFormCreated)
        return;
    FFormCreated = true;
    FormCreate();
}

// One-time setup around the grid: customizer and controller, the icon provider, the icon column
// kept out of customization, the grid's handlers, the details frame for the page's info class, the
// splitter colours and the folder-deletion observer.
void TInfoViewBaseForm::FormCreate()
{
    TGridView *grid = GetGridView();
    FGridCustomizer = std::make_unique<TcxGridViewCustomizer>(grid);
    FController = std::make_unique<TInfoViewController>(grid, nullptr);
    grid->DataModel()->SetImageProvider(SharedSmallImage);
    // The icon column is named after the grid object plus "Icon", e.g. a grid named
    // grdListMainView has grdListMainViewIcon; GridColumnMoved keeps it leftmost.
    const QString iconColumn = grid->objectName() + QStringLiteral("Icon");
    if (grid->DataModel()->ColumnOfField(iconColumn) >= 0)
        TcxGridViewCustomizer::SetHiddenFromCustomization(grid, {iconColumn});
    // The grid's own keys: Delete on a row deletes the records, as the delete command does.
    grid->installEventFilter(this);
    // A click on a column header changes the grid's sort; GridSortChanged stores it and sorts the
    // rows.
    ConnectCommand(grid, &TGridView::SortChanged, this, [this]() { GridSortChanged(); });
    // A value typed into a cell that the record's rules refuse is not stored; say why.
    ConnectCommand(grid->DataModel(), &TDataSetModel::EditFailed, this,
                   [this](const QString &AMessage) { TMsgBoxUtils::ShowError(AMessage, this); });
    // A row whose edit could not be saved (a file that cannot be written) is not left; say why.
    ConnectCommand(grid, &TGridView::RowChangeFailed, this,
                   [](const std::exception_ptr &AError) { std::rethrow_exception(AError); });
    ConnectCommand(grid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this]() { GridColumnMoved(); });

    // A details frame is made only when the page names an info class and a frame class exists for
    // it; otherwise pnlDetails stays empty.
    if (const TDomainClass *infoClass = GetViewInfoClass())
        if (const TInfoDetailsFrameClass *frameClass = TInfoDetailsFrame::FindDetailsFrameClass(infoClass))
        {
            FDetailsFrame = frameClass->Create(pnlDetails);
            pnlDetails->layout()->addWidget(FDetailsFrame);
            FDetailsFrame->show();
            // Hook for subclasses, called once the frame is in its pane and shown.
            DetailsFrameCreated();
        }
    spltrList->SetHandleColor(TkqOffice2003Colors::GetBarGradientStopColor());
    spltrDetails->SetHandleColor(TkqOffice2003Colors::GetBarGradientStopColor());
    // Deleted folders are reported to ObjectDeleted; the flag tells the destructor to unregister.
    TDomainNotificationMgr::GetInstance()->RegisterDeletedObserver(this, TFolder::ClassInfo(), true);
    FFolderObserverRegistered = true;
}

// The comment frame is made lazily and once, only after FormCreate; a nullptr from
// CreateCommentFrame is remembered too, so a page without a comment frame never asks again.
void TInfoViewBaseForm::EnsureCommentFrame()
{
    if (FCommentFrameMade || !FFormCreated)
        return;
    FCommentFrameMade = true;
    FCommentFrame = CreateCommentFrame(pnlComment);
    if (!FCommentFrame)
        return;
    pnlComment->layout()->addWidget(FCommentFrame);
    // No data source until CurrentRowChanged gives it the rows and the comment field.
    FCommentFrame->SetDataSource(nullptr);
    FCommentFrame->show();
    // Rows shown before the frame came: it shows the current one's comment.
    if (FDataSet)
        CurrentRowChanged();
}

// The default comment frame; a subclass may return another frame or nullptr for none.
TInfoCommentFrame *TInfoViewBaseForm::CreateCommentFrame(QWidget *AParent)
{
    return new TInfoRichViewEditCommentFrame(AParent);
}

// Empty hook for subclasses that wire up their details frame.
void TInfoViewBaseForm::DetailsFrameCreated()
{
}

// --- registry ---------------------------------------------------------------------------------

void TInfoViewBaseForm::RegisterViewClass(const TInfoViewClass *AViewClass)
{
    // A view class must name its info class, whose class name is the registry key.
    KQ_ASSERT(AViewClass != nullptr && AViewClass->InfoClass() != nullptr);
    // A later registration under the same class name replaces the earlier one.
    ViewClasses().insert(AViewClass->InfoClass()->ClassName(), AViewClass);
}

void TInfoViewBaseForm::UnregisterViewClass(const TInfoViewClass *AViewClass)
{
    // Removes the entry only while it still points at this view class, so unregistering a class
    // that another has replaced leaves the newer one registered.
    if (AViewClass && AViewClass->InfoClass())
    {
        const QString name = AViewClass->InfoClass()->ClassName();
        if (ViewClasses().value(name) == AViewClass)
            ViewClasses().remove(name);
    }
}

const TInfoViewClass *TInfoViewBaseForm::FindViewClass(const TDomainClass *AInfoClass)
{
    // nullptr for a null info class, otherwise as the lookup by name.
    return AInfoClass ? FindViewClassByName(AInfoClass->ClassName()) : nullptr;
}

const TInfoViewClass *TInfoViewBaseForm::FindViewClassByName(const QString &AInfoClassName)
{
    // nullptr for a class name nobody registered.
    return ViewClasses().value(AInfoClassName, nullptr);
}

// In the hash's order, which is no particular order.
QList<const TInfoViewClass *> TInfoViewBaseForm::GetViewClasses()
{
    return ViewClasses().values();
}

// The default layout is the XML of a fresh page's grid, as the page class declares it; the page is
// deleted when the function returns.
void TInfoViewBaseForm::GetDefaultGridViewSettingText(const TInfoViewClass *AViewClass, QString &AText)
{
    KQ_ASSERT(AViewClass != nullptr);
    // Only the grid as the page class declares it matters: the frames are not made.
    std::unique_ptr<TInfoViewBaseForm> page(AViewClass->CreateBare(nullptr));
    AText = TcxGridViewCustomizer::GetViewSettingXml(page->GetGridView());
}

// false, with AText untouched, for a class name without a registered view class.
bool TInfoViewBaseForm::GetDefaultGridViewSettingTextOfClass(const QString &AInfoClassName, QString &AText)
{
    const TInfoViewClass *viewClass = FindViewClassByName(AInfoClassName);
    if (!viewClass)
        return false;
    GetDefaultGridViewSettingText(viewClass, AText);
    return true;
}

// --- type and modes ---------------------------------------------------------------------------

void TInfoViewBaseForm::SetInfoTypeID(int AID)
{
    // The form is set up before the type so that the first SetInfoTypeID of a bare page still
    // builds it; the same ID again changes nothing.
    EnsureFormCreated();
    if (AID == FInfoTypeID)
        return;
    // The ID must map to an info class with a registered mapper whose instances are info object
    // mappers; the mapper made in the block only proves this and is freed at its closing brace.
    const TDomainClass *infoClass = TInfoTypeMgr::GetInstance()->GetInfoClass(AID);
    KQ_ASSERT(infoClass != nullptr);
    const TDataMapperClass *mapperClass = TMapperRegistry::GetMapperClass(infoClass);
    KQ_ASSERT(mapperClass != nullptr);
    {
        std::unique_ptr<TDataMapper> mapper = mapperClass->Create();
        KQ_ASSERT(dynamic_cast<TInfoObjectMapper *>(mapper.get()) != nullptr);
    }
    // The fields change only after every check passed.
    FInfoTypeID = AID;
    FInfoClass = infoClass;
    FMapperClass = mapperClass;
}

// Picks which stored layout the page uses; with several flags set, all records win over deleted,
// deleted over find, and the folder layout is the rest.
int TInfoViewBaseForm::GetViewSettingType() const
{
    if (FShowAllInfos)
        return vstAllInfos;
    if (FShowDeletedInfos)
        return vstDeletedInfos;
    if (FShowFindResults)
        return vstFindResults;
    return vstFolder;
}

// The current layout is saved before the fields change, so it is stored under the mode being left;
// LoadData then loads the new mode's setting and rows.
void TInfoViewBaseForm::ChangeMode(int AFolderID, bool AAll, bool ADeleted, bool AFind, const QString &ACondition)
{
    SaveViewSetting();
    FFolderID = AFolderID;
    FShowAllInfos = AAll;
    FShowDeletedInfos = ADeleted;
    FShowFindResults = AFind;
    FFindCondition = ACondition;
    LoadData();
}

void TInfoViewBaseForm::ShowFolder(int AFolderID)
{
    ChangeMode(AFolderID, false, false, false, QString());
}

void TInfoViewBaseForm::ShowAllInfos()
{
    // MinInt as folder ID means no folder; the folder-only code (sub-folders, paste, folder
    // deletion) compares against it.
    ChangeMode(MinInt, true, false, false, QString());
}

void TInfoViewBaseForm::ShowDeletedInfos()
{
    ChangeMode(MinInt, false, true, false, QString());
}

void TInfoViewBaseForm::ShowFindResults(const QString &ACondition)
{
    ChangeMode(MinInt, false, false, true, ACondition);
}

// --- advanced find ---------------------------------------------------------------------------

void TInfoViewBaseForm::ShowFindPage()
{
    // Clearing runs even when the find form already exists, so reopening find always starts from
    // an empty list in find mode.
    ClearFindResult();
    if (FFindForm)
        return;
    FFindForm = new TAdvancedFindForm(this);
    FFindForm->setObjectName(QStringLiteral("AdvancedFindForm"));
    // Below the caption strip, above the list.
    PageLayout()->insertWidget(PageLayout()->indexOf(pnlBorder), FFindForm);
    // The find form's height is subtracted from the page height when the lower panel is sized, so
    // the layout is applied again with it in place.
    ApplyLayout();
    // The page is passed twice: as the executor of finds and as the provider of their fields.
    FFindForm->SetUp(FInfoClass, this, this);
    FFindForm->show();
}

// The folder condition of the find is always applied; a user condition is ANDed with it, and an
// empty one leaves the folder condition alone. The answer is the number of rows found, 0 without
// rows. FFindFoldersInfo must be set before a find runs.
int TInfoViewBaseForm::ExecuteFind(const QString &ACondition)
{
    KQ_ASSERT(FFindFoldersInfo != nullptr);
    const QString base = FFindFoldersInfo->GetFoldersCondition();
    ShowFindResults(ACondition.isEmpty() ? base : TFindUtils::CombineConditions(flAnd, ACondition, base));
    // Find results are never read in the background (StartLoading refuses them), so this counts
    // the new rows.
    return FDataSet ? FDataSet->GetDataSet()->RecordCount() : 0;
}

void TInfoViewBaseForm::ClearFindResult()
{
    // A condition no row meets: the page is in find mode with an empty list.
    ShowFindResults(QStringLiteral("1<>1"));
}

// Group fields come first, then every grid column that is findable and whose table field fits the
// kind: string, wide string or memo for text, date-time for dates. Date finds also get the
// creation and last-modification time columns.
void TInfoViewBaseForm::GetFindFieldInfos(int AKind, TFindFieldInfoDynArray &AInfos)
{
    KQ_ASSERT(AKind == ffkText || AKind == ffkDate);
    KQ_ASSERT(FInfoClass != nullptr);
    TFindFieldGroupInfo::GetFindFieldInfos(FInfoClass, AKind, AInfos);
    TkqConnectionBase *connection = GetDataFileConnection();
    KQ_ASSERT(connection != nullptr);
    // The table structure serves only to look up column types; a grid column without a table field
    // (FindField gives null) is skipped.
    TDataSet *structure = connection->GetTableStructure(FInfoClass->GetTableName());
    QStringList captions;
    QStringList fieldNames;
    GetColumnList(captions, fieldNames);
    for (int i = 0; i < fieldNames.size(); ++i)
    {
        const TField *field = structure->FindField(fieldNames.at(i));
        if (!field || !IsFindableColumn(fieldNames.at(i)))
            continue;
        const TFieldType type = field->DataType();
        const bool fits = AKind == ffkText ? (type == TFieldType::ftString || type == TFieldType::ftWideString ||
                                              type == TFieldType::ftMemo)
                                           : type == TFieldType::ftDateTime;
        if (fits)
            TFindUtils::AddFindFieldInfo(AInfos, captions.at(i), fieldNames.at(i));
    }
    // The two timestamp columns are added for dates whether the grid shows them or not.
    if (AKind == ffkDate)
    {
        TFindUtils::AddFindFieldInfo(AInfos, QStringLiteral("创建时间"), QStringLiteral("C_CreationTime"));
        TFindUtils::AddFindFieldInfo(AInfos, QStringLiteral("上次更改时间"), QStringLiteral("C_LastModificationTime"));
    }
}

// Columns come in the grid's display order, as GetColumnList gives them, and only those
// IsImportableColumn accepts.
void TInfoViewBaseForm::GetImportableFields(TFieldNameDisplayNamePairDynArray &AFields)
{
    QStringList captions;
    QStringList fieldNames;
    GetColumnList(captions, fieldNames);
    for (int i = 0; i < fieldNames.size(); ++i)
        if (IsImportableColumn(fieldNames.at(i)))
            AFields.append({fieldNames.at(i), captions.at(i)});
}

// Order: the setting's columns in its order, each once and only those the grid has, then the
// grid's other columns in grid order; exportable ones are then kept. Example: grid A, B, C and
// setting C, X, A give C, A, B, and X is dropped.
void TInfoViewBaseForm::GetExportableFields(TGridViewSetting *ASetting, TExportableFieldInfoDynArray &AFields)
{
    QStringList captions;
    QStringList fieldNames;
    GetColumnList(captions, fieldNames);
    QStringList order;
    if (ASetting)
        for (int i = 0; i < ASetting->GetColumnInfoCount(); ++i)
        {
            const QString name = ASetting->GetColumnInfo(i)->ColumnName();
            if (fieldNames.contains(name) && !order.contains(name))
                order << name;
        }
    for (const QString &name : std::as_const(fieldNames))
        if (!order.contains(name))
            order << name;
    for (const QString &name : std::as_const(order))
        if (IsExportableColumn(name))
            AFields.append({name, captions.at(fieldNames.indexOf(name)), name});
}

// --- loading ----------------------------------------------------------------------------------

Q_LOGGING_CATEGORY(lcInfoLists, "infokeeper.lists", QtWarningMsg)

namespace
{
// A list's rows while the connection keeps them.
struct TKeptList : IkqKeptRows
{
    // The rows' caches are released as the data set is handed to the connection to keep.
    explicit TKeptList(std::unique_ptr<TInfoViewDataSet> ADataSet) : DataSet(std::move(ADataSet))
    {
        DataSet->GetDataSet()->ReleaseCaches();
    }
    bool StillCurrent(TkqConnectionBase &) override
    {
        // The connection keeps offering the rows only while the data set says they are still
        // current.
        return DataSet->StillCurrent();
    }
    std::unique_ptr<TInfoViewDataSet> DataSet;
};
} // namespace

// A background read in progress: the key of the list, the pending rows, and the sub-folders, flag
// and sort text used to start it, which FinishLoading needs again to build the data set; the timer
// feeds the log line.
struct TInfoViewBaseForm::TLoading
{
    QString Key;
    IkqPendingRowsPtr Rows;
    QList<int> SubFolderIDs;
    bool IncludeSubFolders = false;
    QString SortText;
    QElapsedTimer Started;
};

// Requires SetInfoTypeID first. Steps: drop any read and rows, load the mode's setting (the grid's
// columns and sort then feed the key and sort text), then show kept rows, start a read, or build
// the data set at once; the last case binds here.
void TInfoViewBaseForm::LoadData()
{
    KQ_ASSERT(FMapperClass != nullptr && FInfoClass != nullptr);
    EnsureFormCreated();
    TGridView *grid = GetGridView();
    // The guard spans the whole load, so painting and the cursor come back when LoadData returns,
    // even while a read is still pending.
    TLoadGuard guard(grid);
    // A read of the previous mode is dropped first; with FLoading cleared, its late completion
    // finds nothing in FinishLoading and shows nothing.
    CancelLoading();
    FreeDataSet();
    LoadViewSetting();
    // Told before any row of the new list exists.
    emit ListLoaded();
    {
        const TScopeFail freeRows([&] {
            // A load that failed half-way leaves no rows behind, rather than rows nothing shows.
            CancelLoading();
            FreeDataSet();
        });
        if (StartLoading())
        {
            // Made while the rows are read.
            EnsureCommentFrame();
            // The main window shows that the rows are coming; they show when read.
            if (FLoading)
                FNavigatorListeners.Call(this);
            return;
        }
        EnsureCommentFrame();
        // Find results, and kinds whose data set class gives no pending read, are built here
        // synchronously.
        CreateDataSet();
    }
    // Binding is outside the fail guard: a data set that was made stays even if binding fails.
    BindDataSet();
}

// true when the rows are handled here (shown from the keep, shown at once, or pending); false
// tells LoadData to build them itself.
bool TInfoViewBaseForm::StartLoading()
{
    if (FShowFindResults)
        return false;
    auto loading = std::make_unique<TLoading>();
    loading->SubFolderIDs = GetSubFolderIDs();
    loading->IncludeSubFolders = FViewSetting->GetGeneralSetting()->GetShowRecordsOfSubFolders();
    loading->SortText = GetSortText();
    loading->Started.start();
    // Everything the rows depend on: a list kept with the same key is the same list.
    QStringList subFolders;
    for (int id : std::as_const(loading->SubFolderIDs))
        subFolders << QString::number(id);
    // The parts are joined with the control character U+001F. The mapper class address is part of
    // the key, so two mappers for one class never share a kept list.
    loading->Key = QStringList{FInfoClass->ClassName(),
                               QString::number(quintptr(FMapperClass), 16),
                               subFolders.join(QLatin1Char(',')),
                               QString::number(int(loading->IncludeSubFolders)),
                               loading->SortText,
                               QString::number(int(FShowDeletedInfos)),
                               QString::number(int(FShowAllInfos)),
                               QString::number(FFolderID),
                               ShownFields().join(QLatin1Char(',')),
                               FFilterInfo ? FFilterInfo->GetFilterCondition() : QString()}
                       .join(QChar(0x1F));
    // A kept list with this key is shown at once and nothing is read.
    if (ShowKeptRows(loading->Key, loading->Started.elapsed()))
        return true;
    // When the read completes, the callback runs FinishLoading inside a command guard with the
    // page as its window.
    loading->Rows = TInfoViewDataSet::FindDataSetClass(FInfoClass)
                        ->StartReading(loading->SubFolderIDs, loading->IncludeSubFolders, loading->SortText,
                                       FShowDeletedInfos, FShowAllInfos, FFolderID, FInfoClass, ShownFields(),
                                       [this] { TCommandGuard::Run([this] { FinishLoading(); }, this); });
    // No pending rows: this kind cannot read in the background and LoadData builds the data set.
    if (!loading->Rows)
        return false;
    FLoading = std::move(loading);
    // Rows read at once show at once.
    if (FLoading->Rows->IsDone())
        FinishLoading();
    else
        GetGridView()->viewport()->setCursor(Qt::BusyCursor);
    return true;
}

void TInfoViewBaseForm::FinishLoading()
{
    // Nothing pending (cancelled, or finished by WaitForLoad before the callback came) makes this
    // a no-op.
    if (!FLoading)
        return;
    // FLoading is empty from here on, so a second call during the rest returns at once.
    const std::unique_ptr<TLoading> loading = std::move(FLoading);
    GetGridView()->viewport()->unsetCursor();
    TLoadGuard guard(GetGridView());
    {
        const TScopeFail freeRows([&] {
            FreeDataSet();
            // The main window no longer shows rows coming.
            FNavigatorListeners.Call(this);
        });
        // Built with the same parameters the read used, so the data set matches the key
        // RememberShownState stores.
        FDataSet = TInfoViewDataSet::FindDataSetClass(FInfoClass)
                       ->CreateFromRead(*loading->Rows, FMapperClass, loading->SubFolderIDs, loading->IncludeSubFolders,
                                        loading->SortText, FShowDeletedInfos, FShowAllInfos, FFolderID, FInfoClass);
        DataSetCreated();
        RememberShownState(loading->Key);
        // Logs at info level of the page's category: the class, the row count and the time since
        // the read began.
        qCInfo(lcInfoLists, "%s: %d rows shown %lld ms after their read began", qPrintable(FInfoClass->ClassName()),
               FDataSet->GetDataSet()->RecordCount(), qint64(loading->Started.elapsed()));
    }
    BindDataSet();
}

// Takes the list kept under AKey from the connection; false without a connection or without such a
// list. On a hit the kept data set becomes the page's, is wired up and bound. AStarted is the
// elapsed time for the log.
bool TInfoViewBaseForm::ShowKeptRows(const QString &AKey, qint64 AStarted)
{
    TkqConnectionBase *connection = GetDataFileConnection();
    if (!connection)
        return false;
    std::unique_ptr<IkqKeptRows> kept = connection->TakeKeptRows(AKey);
    if (!kept)
        return false;
    // Lists are kept under these keys only by KeepRows, which wraps each in a TKeptList.
    FDataSet = std::move(static_cast<TKeptList &>(*kept).DataSet);
    {
        const TScopeFail freeRows([&] { FreeDataSet(); });
        // As a list just read: from its first row.
        FDataSet->GetDataSet()->First();
        DataSetCreated();
        RememberShownState(AKey);
    }
    qCInfo(lcInfoLists, "%s: %d rows shown %lld ms after their read began (kept)", qPrintable(FInfoClass->ClassName()),
           FDataSet->GetDataSet()->RecordCount(), qint64(AStarted));
    BindDataSet();
    return true;
}

// Remembers the key and the sort, filter and filtered flag the rows are shown with, plus the
// connection's change count (-1 without a connection). The data set is marked current only when
// there is a connection.
void TInfoViewBaseForm::RememberShownState(const QString &AKey)
{
    const TDataSet *rows = FDataSet->GetDataSet();
    const TkqConnectionBase *connection = GetDataFileConnection();
    FShown = {AKey, rows->Sort(), rows->Filter(), rows->Filtered(), connection ? connection->ChangeCount() : -1};
    if (connection)
        FDataSet->MarkCurrent();
}

// FShown is reset on every call, so a list is never kept twice under one key. If the rows are not
// kept, the data set is destroyed when ADataSet goes out of scope.
void TInfoViewBaseForm::KeepRows(std::unique_ptr<TInfoViewDataSet> ADataSet)
{
    const TShownState shown = std::exchange(FShown, TShownState());
    TDataSet *rows = ADataSet->GetDataSet();
    TkqConnectionBase *connection = GetDataFileConnection();
    // A key without which nothing can be found, no connection, a row being edited, or rows sorted
    // or filtered otherwise than when shown (e.g. after GridSortChanged or SetListFilter) mean the
    // key no longer describes the rows; they are not kept.
    if (shown.Key.isEmpty() || !connection || rows->State() != TDataSetState::dsBrowse || rows->Sort() != shown.Sort ||
        rows->Filter() != shown.Filter || rows->Filtered() != shown.Filtered)
        return;
    // The size is measured before the rows are wrapped, and the change count is the one taken when
    // the rows were shown.
    const qsizetype bytes = rows->MemoryUsed();
    connection->KeepRows(shown.Key, std::make_unique<TKeptList>(std::move(ADataSet)), bytes, shown.Changes);
}

// A command that needs the rows finishes a pending read now, under a wait cursor; with nothing
// pending it does nothing.
void TInfoViewBaseForm::WaitForLoad()
{
    if (!FLoading)
        return;
    TWaitCursor wait;
    FinishLoading();
}

// Stops the pending read, drops its state and restores the viewport cursor; no-op when nothing is
// pending.
void TInfoViewBaseForm::CancelLoading()
{
    if (!FLoading)
        return;
    FLoading->Rows->Cancel();
    FLoading.reset();
    GetGridView()->viewport()->unsetCursor();
}

// Requires FDataSet. dsInfo caches its data set for the comment frame; the read-only flag of the
// data set (as in the recycle bin) becomes the grid's, the frames get the current row and only the
// focused row stays selected.
void TInfoViewBaseForm::BindDataSet()
{
    TGridView *grid = GetGridView();
    dsInfo = FDataSet->GetDataSet();
    grid->SetDataSet(dsInfo, true);
    grid->DataModel()->SetReadOnly(FDataSet->GetForceReadOnly());
    CurrentRowChanged();
    FController->GetExtender()->SelectFocusedRecordOnly();
}

// Order: grid, controller and frames let go of the rows, the page's listeners are removed, the
// edit place is cleared, and only then does KeepRows keep or destroy the data set.
void TInfoViewBaseForm::FreeDataSet()
{
    if (!FDataSet)
        return;
    // Everything that reaches the rows lets go of them before they go.
    GetGridView()->SetDataSet(nullptr, true);
    if (FController)
        FController->SetDataSet(nullptr);
    dsInfo = nullptr;
    if (FCommentFrame)
    {
        FCommentFrame->SetInfo(nullptr);
        FCommentFrame->SetDataSource(nullptr);
    }
    if (FDetailsFrame)
        FDetailsFrame->SetInfoDataSet(nullptr);
    // The listener objects equal the ones DataSetCreated added, so the same ones are removed.
    FDataSet->RemoveChangeListener(TChangeListener(this, &TInfoViewBaseForm::DataSetChanged));
    FDataSet->RemoveAfterScrollListener(TMethod<TDataSet *>(this, &TInfoViewBaseForm::DataSetScrolled));
    // Rows kept for later, or freed (saving a pending row), are shown by no page.
    FDataSet->GetRowObject()->SetEditPlace(nullptr);
    KeepRows(std::move(FDataSet));
}

void TInfoViewBaseForm::LoadViewSetting()
{
    // The old setting is released before the new one is made.
    FViewSetting.reset();
    FViewSetting = TViewSetting::Create(FInfoTypeID, false, FFolderID, GetViewSettingType());
    ApplyViewSetting();
}

// Applies the setting to the grid (columns and sort), the filter, the details field range and the
// pane layout; also the apply callback of the view customization dialog.
void TInfoViewBaseForm::ApplyViewSetting()
{
    if (!FViewSetting)
        return;
    TGridViewSetting *gridSetting = FViewSetting->GetGridSetting();
    FGridCustomizer->ApplySetting(gridSetting);
    if (FFilterInfo)
        FFilterInfo->SetFilterSettingsText(gridSetting->FilterInfo());
    TGeneralViewSetting *general = FViewSetting->GetGeneralSetting();
    if (general->GetAllowSetShowDetailsFieldRange() && IsAllFieldsDetailsFrame())
        static_cast<TInfoAllFieldsFrame *>(FDetailsFrame)->SetFieldRange(general->GetShowDetailsFieldRange());
    ApplyLayout();
}

QString TInfoViewBaseForm::GetSortText() const
{
    // The sort the grid took from the layout: the grid keeps only its sortable columns, all of them
    // columns of the table, so whatever a stored layout names, nothing else reaches the ORDER BY.
    // It is also the sort the user sees when a layout did not fit the grid and was not applied.
    TDataSetSortInfo sortInfo;
    for (const TGridSortField &field : GetGridView()->SortFields())
        if (!GetGridView()->DataModel()->IsColumnUnbound(field.FieldName))
            sortInfo.AddField(field.FieldName,
                              field.Descending ? TSortDirection::sdDescending : TSortDirection::sdAscending);
    if (FViewSetting)
    {
        TDataSetSortInfo *stored = FViewSetting->GetGridSetting()->GetSortInfo();
        // The stored sort is replaced by the one the grid kept, so a saved layout holds only sort
        // fields that reached the ORDER BY.
        stored->Clear();
        for (int i = 0; i < sortInfo.GetCount(); ++i)
            stored->AddField(sortInfo.GetFieldName(i), sortInfo.GetDirection(i));
    }
    // The ORDER BY text from the grid's bound sort fields, which also goes into the key of the
    // list.
    return sortInfo.GetOrderByClause();
}

QStringList TInfoViewBaseForm::ShownFields() const
{
    // What the grid shows and sorts by is read with the rows; a column shown later, the details
    // pane and an edit read the rest of a record when they need it.
    QStringList fields;
    TDataSetModel *model = GetGridView()->DataModel();
    for (const TGridColumnSetting &column : GetGridView()->ColumnSettings())
        if (column.Visible && !model->IsColumnUnbound(column.FieldName))
            fields << column.FieldName;
    // Sort fields are added even when hidden, and a visible sorted column appears twice: Name
    // shown and sorted by Date gives Name, Date; Name shown and sorted by Name gives Name, Name.
    for (const TGridSortField &field : GetGridView()->SortFields())
        fields << field.FieldName;
    return fields;
}

// Descendant folders only in folder mode with the sub-folder setting on; every other case gives an
// empty list, meaning the folder alone.
QList<int> TInfoViewBaseForm::GetSubFolderIDs() const
{
    if (FFolderID == MinInt || FShowAllInfos || FShowDeletedInfos || FShowFindResults || !FViewSetting ||
        !FViewSetting->GetGeneralSetting()->GetShowRecordsOfSubFolders())
        return {};
    return TFolderUtils::GetDescendantFolderIDs(FInfoTypeID, FFolderID, false);
}

// The synchronous path. Find results take only the condition, the sort and the class; the folder,
// mode flags and shown fields are not passed.
void TInfoViewBaseForm::CreateDataSet()
{
    const QString sortText = GetSortText();
    const TInfoViewDataSetClass *dataSetClass = TInfoViewDataSet::FindDataSetClass(FInfoClass);
    if (FShowFindResults)
        FDataSet = dataSetClass->CreateFindResults(FFindCondition, sortText, FInfoClass);
    else
        FDataSet = dataSetClass->Create(FMapperClass, GetSubFolderIDs(),
                                        FViewSetting->GetGeneralSetting()->GetShowRecordsOfSubFolders(), sortText,
                                        FShowDeletedInfos, FShowAllInfos, FFolderID, FInfoClass, ShownFields());
    DataSetCreated();
}

// Wires a new data set into the page: edit place, controller, the filter condition, the scroll and
// change listeners, and a notice to the navigator listeners that the list changed.
void TInfoViewBaseForm::DataSetCreated()
{
    // A question the save of a row asks names this page's window as the place of the edit.
    FDataSet->GetRowObject()->SetEditPlace(this);
    FController->SetDataSet(FDataSet.get());
    if (FFilterInfo)
    {
        const QString condition = FFilterInfo->GetFilterCondition();
        // A condition of only spaces counts as no filter.
        if (!condition.trimmed().isEmpty())
            FDataSet->SetFilter(condition);
    }
    FDataSet->AddAfterScrollListener(TMethod<TDataSet *>(this, &TInfoViewBaseForm::DataSetScrolled));
    FDataSet->AddChangeListener(TChangeListener(this, &TInfoViewBaseForm::DataSetChanged));
    FNavigatorListeners.Call(this);
}

void TInfoViewBaseForm::SetListFilter(const QString &ACondition)
{
    WaitForLoad();
    // No rows, nothing to filter.
    if (!FDataSet)
        return;
    FDataSet->SetFilter(ACondition);
    // Other rows are shown now: the main window counts them again.
    FNavigatorListeners.Call(this);
}

// Pushes the current row to the frames; with no data set the row is null and the frames are
// cleared. A row that is not an info object gives the comment frame an empty field name.
void TInfoViewBaseForm::CurrentRowChanged()
{
    TDomainObject *row = FDataSet ? FDataSet->GetRowObject() : nullptr;
    if (FCommentFrame)
    {
        auto *info = dynamic_cast<TInfoObject *>(row);
        FCommentFrame->SetReadOnly(FDataSet && FDataSet->GetForceReadOnly());
        FCommentFrame->SetDataSource(dsInfo);
        FCommentFrame->SetDataField(info ? info->GetCommentFieldName() : QString());
        FCommentFrame->SetInfo(row);
    }
    if (FDetailsFrame)
        FDetailsFrame->SetInfoDataSet(row);
    // The field range is applied after the details frame has the row.
    if (IsAllFieldsDetailsFrame())
        static_cast<TInfoAllFieldsFrame *>(FDetailsFrame)->ApplyFieldRange();
}

void TInfoViewBaseForm::DataSetScrolled(TDataSet *ADataSet)
{
    // Rows appended or moved with the controls off: the frame follows the row they end on when
    // the controls are told.
    if (ADataSet != nullptr && ADataSet->ControlsDisabled())
        return;
    if (IsAllFieldsDetailsFrame())
        static_cast<TInfoAllFieldsFrame *>(FDetailsFrame)->ApplyFieldRange();
}

// A change of the data set's rows or order is forwarded to the page's own listeners, with the page
// as sender.
void TInfoViewBaseForm::DataSetChanged(IInfoRecordNavigator *)
{
    FNavigatorListeners.Call(this);
}

// qobject_cast of a null frame gives null, so a page without a details frame is never an
// all-fields page.
bool TInfoViewBaseForm::IsAllFieldsDetailsFrame() const
{
    return qobject_cast<TInfoAllFieldsFrame *>(FDetailsFrame) != nullptr;
}

// --- layout -----------------------------------------------------------------------------------

void TInfoViewBaseForm::SaveViewSetting()
{
    // A page with no rows or no setting saves nothing: before its first load, or after its folder
    // was deleted.
    if (!FDataSet || !FViewSetting)
        return;
    StoreGridIntoSetting();
    if (FFilterInfo)
        FViewSetting->GetGridSetting()->SetFilterInfo(FFilterInfo->GetFilterSettingsText());
    StoreLayoutIntoSetting();
    // A file opened read-only cannot take the layout: it lives in the setting for the session.
    if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsReadOnly())
        return;
    FViewSetting->Save();
}

void TInfoViewBaseForm::StoreGridIntoSetting()
{
    // Reads the grid's columns and sort into the setting.
    if (!FDataSet || !FViewSetting)
        return;
    FGridCustomizer->ReadSetting(FViewSetting->GetGridSetting());
}

void TInfoViewBaseForm::StoreLayoutIntoSetting()
{
    if (!FDataSet || !FViewSetting)
        return;
    TGeneralViewSetting *general = FViewSetting->GetGeneralSetting();
    // The field range is stored only when the setting allows it and the frame is the all-fields
    // frame.
    if (general->GetAllowSetShowDetailsFieldRange() && IsAllFieldsDetailsFrame())
        general->SetShowDetailsFieldRange(static_cast<TInfoAllFieldsFrame *>(FDetailsFrame)->GetFieldRange());
    // Sizes of a page that was never laid out say nothing about what the user chose.
    if (!FLayoutShown)
        return;
    const bool lowerShown = !pnlDetailsComment->isHidden();
    const bool bothShown = lowerShown && !pnlDetails->isHidden() && !pnlComment->isHidden();
    // Percent of the space beside the handle: a 404-pixel lower panel with a 160-pixel comment
    // pane gives 160 * 100 / 400 = 40. A panel exactly as wide as the handle would divide by zero
    // and is skipped.
    if (bothShown && pnlDetailsComment->width() != SplitterSize)
        general->SetCommentWidthPercent(pnlComment->width() * 100.0 / (pnlDetailsComment->width() - SplitterSize));
    const int findFormHeight = FFindForm ? FFindForm->height() : 0;
    // Percent of the page height without the find form: a 600-pixel page, a 100-pixel find form
    // and a 125-pixel lower panel give 125 * 100 / 500 = 25. A zero divisor is skipped.
    if (lowerShown && height() != findFormHeight)
        general->SetDetailsCommentHeightPercent(pnlDetailsComment->height() * 100.0 / (height() - findFormHeight));
}

// The reverse of StoreLayoutIntoSetting: hides the lower panel when there is no setting or neither
// pane is wanted, otherwise sizes it and its panes from the stored percentages.
void TInfoViewBaseForm::ApplyLayout()
{
    if (!FViewSetting)
    {
        pnlDetailsComment->hide();
        return;
    }
    TGeneralViewSetting *general = FViewSetting->GetGeneralSetting();
    const bool showDetails = general->GetShowDetails();
    const bool showComment = general->GetShowComment();
    if (!showDetails && !showComment)
    {
        pnlDetailsComment->hide();
        return;
    }
    const int findFormHeight = FFindForm ? FFindForm->height() : 0;
    // For example (600 - 100) * 25 / 100 gives 125 pixels for the lower panel.
    const int lowerHeight = RoundEven((height() - findFormHeight) * general->GetDetailsCommentHeightPercent() / 100.0);
    pnlDetailsComment->show();
    PlaceListSplitter();
    const int total = spltrList->height() - SplitterSize;
    // The list gets the rest, never a negative size.
    spltrList->setSizes({qMax(0, total - lowerHeight), lowerHeight});
    if (showDetails && !showComment)
    {
        pnlComment->hide();
        pnlDetails->show();
    }
    else if (showComment && !showDetails)
    {
        pnlDetails->hide();
        pnlComment->show();
    }
    else
    {
        pnlDetails->show();
        pnlComment->show();
        PlaceDetailsSplitter();
        const int inner = pnlDetailsComment->width() - SplitterSize;
        // For example 400 inner pixels at 40 percent give 160 for the comment pane.
        const int commentWidth = RoundEven(inner * general->GetCommentWidthPercent() / 100.0);
        // The side comes from the order PlaceDetailsSplitter just set, so each size goes to the
        // pane it was computed for.
        const bool commentLeft = spltrDetails->indexOf(pnlComment) == 0;
        if (commentLeft)
            spltrDetails->setSizes({commentWidth, qMax(0, inner - commentWidth)});
        else
            spltrDetails->setSizes({qMax(0, inner - commentWidth), commentWidth});
    }
}

void TInfoViewBaseForm::PlaceListSplitter()
{
    // The lower panel stays below the list with a 4-pixel handle between them.
    if (spltrList->indexOf(pnlDetailsComment) != 1)
        spltrList->insertWidget(1, pnlDetailsComment);
    spltrList->setHandleWidth(SplitterSize);
}

void TInfoViewBaseForm::PlaceDetailsSplitter()
{
    // The comment pane goes to the side away from the details pane; the handle lies between them.
    const bool detailsLeft = FViewSetting && FViewSetting->GetGeneralSetting()->GetShowDetailsAtLeft();
    QWidget *first = detailsLeft ? pnlDetails : pnlComment;
    if (spltrDetails->indexOf(first) != 0)
        spltrDetails->insertWidget(0, first);
    spltrDetails->setHandleWidth(SplitterSize);
}

void TInfoViewBaseForm::resizeEvent(QResizeEvent *AEvent)
{
    // Pane sizes follow the stored percentages on every resize.
    TWorkPageBaseForm::resizeEvent(AEvent);
    ApplyLayout();
}

void TInfoViewBaseForm::showEvent(QShowEvent *AEvent)
{
    EnsureFormCreated();
    EnsureCommentFrame();
    TWorkPageBaseForm::showEvent(AEvent);
    // Panes sized while the page was hidden had no widths of their own yet to share out.
    ApplyLayout();
    // From now on the pane sizes count as the user's and StoreLayoutIntoSetting stores them.
    FLayoutShown = true;
}

void TInfoViewBaseForm::closeEvent(QCloseEvent *AEvent)
{
    // The page closes only if CanLeavePage agrees and LeavingPage runs; any exception from either
    // keeps it open.
    bool canClose = false;
    try
    {
        QString message;
        canClose = CanLeavePage(message);
        if (canClose)
            LeavingPage();
    }
    catch (...)
    {
        canClose = false;
    }
    if (canClose)
        TWorkPageBaseForm::closeEvent(AEvent);
    else
        AEvent->ignore();
}

void TInfoViewBaseForm::ToggleShowDetails()
{
    if (!FViewSetting)
        return;
    // The current sizes are stored first, so turning the pane back on restores them.
    StoreLayoutIntoSetting();
    TGeneralViewSetting *general = FViewSetting->GetGeneralSetting();
    general->SetShowDetails(!general->GetShowDetails());
    ApplyLayout();
}

void TInfoViewBaseForm::SetDetailsAtLeft(bool AValue)
{
    if (!FViewSetting)
        return;
    // Stored first, so the panes keep their sizes on the other side.
    StoreLayoutIntoSetting();
    FViewSetting->GetGeneralSetting()->SetShowDetailsAtLeft(AValue);
    ApplyLayout();
}

void TInfoViewBaseForm::SetDetailsFieldRange(int ARange)
{
    // Only the all-fields frame has a field range; the setting takes it when the layout is next
    // stored.
    if (IsAllFieldsDetailsFrame())
        static_cast<TInfoAllFieldsFrame *>(FDetailsFrame)->SetFieldRange(ARange);
}

void TInfoViewBaseForm::ToggleShowComment()
{
    if (!FViewSetting)
        return;
    StoreLayoutIntoSetting();
    TGeneralViewSetting *general = FViewSetting->GetGeneralSetting();
    general->SetShowComment(!general->GetShowComment());
    ApplyLayout();
}

bool TInfoViewBaseForm::CustomizeColumns()
{
    if (!FViewSetting)
        return false;
    // The dialog's answer, or false without a setting.
    return TCustomizeGridColumnsForm::Execute(FViewSetting->GetGridSetting(), FGridCustomizer.get(),
                                              TUIUtils::MainForm());
}

bool TInfoViewBaseForm::CustomizeView()
{
    if (!FViewSetting)
        return false;
    // Saved first so the dialog starts from what the user sees; ApplyViewSetting is its apply
    // callback.
    SaveViewSetting();
    return TCustomizeInfoViewForm::Execute(
        FViewSetting.get(), FGridCustomizer.get(), TUIUtils::MainForm(), [this](void *) { ApplyViewSetting(); },
        nullptr);
}

// --- grid -------------------------------------------------------------------------------------

TGridView *TInfoViewBaseForm::GetGridView() const
{
    return grdListMainView;
}

void TInfoViewBaseForm::SetListPopupMenu(QMenu *AMenu)
{
    // The page only points to the menu and shows it on a context request.
    FListPopupMenu = AMenu;
}

void TInfoViewBaseForm::SetDetailsPopupMenu(QMenu *AMenu)
{
    // Only the all-fields frame takes a menu.
    if (IsAllFieldsDetailsFrame())
        static_cast<TInfoAllFieldsFrame *>(FDetailsFrame)->SetPopupMenu(AMenu);
}

QString TInfoViewBaseForm::GetColumnFullCaption(const QString &AColumnName) const
{
    return TkqCxGridUtils::GetColumnFullCaption(GetGridView(), AColumnName);
}

// Both lists in the grid's display order, aligned by index; the find, import and export fields
// depend on that alignment.
void TInfoViewBaseForm::GetColumnList(QStringList &ACaptions, QStringList &AFieldNames) const
{
    ACaptions.clear();
    AFieldNames.clear();
    for (const QString &name : GetGridView()->ColumnOrder())
    {
        ACaptions << GetColumnFullCaption(name);
        AFieldNames << name;
    }
}

bool TInfoViewBaseForm::HasSortOrder(int AOrder) const
{
    // AOrder 1 asks for an ascending sort field, 2 for a descending one; any other value gives
    // false.
    for (const TGridSortField &field : GetGridView()->SortFields())
        if ((AOrder == 1 && !field.Descending) || (AOrder == 2 && field.Descending))
            return true;
    return false;
}

bool TInfoViewBaseForm::IsSortedColumn(const QString &AColumnName) const
{
    // Case-insensitive, unlike the exact lookups elsewhere.
    for (const TGridSortField &field : GetGridView()->SortFields())
        if (field.FieldName.compare(AColumnName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TInfoViewBaseForm::IsSortableColumn(const QString &AColumnName) const
{
    const TGridView *grid = GetGridView();
    // The column must exist in the model and the grid must allow sorting by it.
    return grid->DataModel()->ColumnOfField(AColumnName) >= 0 && grid->IsColumnSortable(AColumnName);
}

// Without a setting nothing happens; without rows only the setting takes the new sort. With rows,
// they are sorted by its ORDER BY with painting off until the scope ends.
void TInfoViewBaseForm::GridSortChanged()
{
    WaitForLoad();
    if (!FViewSetting)
        return;
    TDataSetSortInfo *sortInfo = FViewSetting->GetGridSetting()->GetSortInfo();
    FController->GetExtender()->GetSortInfo(sortInfo);
    if (FDataSet)
    {
        TGridView *grid = GetGridView();
        grid->setUpdatesEnabled(false);
        const TScopeExit cleanup([&] { grid->setUpdatesEnabled(true); });
        FDataSet->SetSortText(sortInfo->GetOrderByClause());
    }
}

// Replaces every sort field with this one column. It sorts descending only when the current sort
// has descending fields and no ascending one: none gives ascending, Date descending gives
// descending, mixed gives ascending.
void TInfoViewBaseForm::SortByColumn(const QString &AColumnName)
{
    if (!IsSortableColumn(AColumnName))
        return;
    bool anyAscending = false;
    bool anyDescending = false;
    for (const TGridSortField &field : GetGridView()->SortFields())
        (field.Descending ? anyDescending : anyAscending) = true;
    GetGridView()->SetSortFields({TGridSortField{AColumnName, !anyAscending && anyDescending}});
}

void TInfoViewBaseForm::SetSortDirection(int ADirection)
{
    QList<TGridSortField> fields = GetGridView()->SortFields();
    // ADirection 2 makes every sort field descending; any other value makes every one ascending.
    for (TGridSortField &field : fields)
        field.Descending = ADirection == 2;
    GetGridView()->SetSortFields(fields);
}

void TInfoViewBaseForm::GridColumnMoved()
{
    TGridView *grid = GetGridView();
    const int logical = grid->DataModel()->ColumnOfField(grid->objectName() + QStringLiteral("Icon"));
    QHeaderView *header = grid->horizontalHeader();
    // The icon column goes back to the leftmost place after any move; the blocker keeps the move
    // from firing sectionMoved and calling this again.
    if (logical >= 0 && header->visualIndex(logical) != 0)
    {
        const QSignalBlocker blocker(header);
        header->moveSection(header->visualIndex(logical), 0);
    }
}

bool TInfoViewBaseForm::eventFilter(QObject *AObject, QEvent *AEvent)
{
    TGridView *grid = GetGridView();
    if (AObject == grid->viewport() && AEvent->type() == QEvent::MouseButtonDblClick)
    {
        auto *event = static_cast<QMouseEvent *>(AEvent);
        // Only a plain left double click; one with another button also held goes to the grid.
        if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton)
        {
            const QModelIndex index = grid->indexAt(event->position().toPoint());
            TCommandGuard::Run(
                [&] {
                    // On a row the record is edited, on the empty area below the rows a new one is
                    // made, each only if allowed.
                    if (index.isValid())
                    {
                        if (CanEdit())
                            EditSelected();
                    }
                    else if (CanInsert())
                        NewInfo();
                },
                this);
            // The double click is consumed whether a command ran or not.
            return true;
        }
    }
    // Keys typed in an open cell editor go to the editor.
    if (AObject == grid && AEvent->type() == QEvent::KeyPress && !grid->IsEditing())
    {
        auto *event = static_cast<QKeyEvent *>(AEvent);
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier)
        {
            TCommandGuard::Run(
                [this] {
                    if (CanDelete())
                        DeleteSelected();
                },
                this);
            // Delete is consumed even when deleting is not allowed.
            return true;
        }
        // Enter opens the focused record, as a double-click on it does.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && grid->currentIndex().isValid())
        {
            TCommandGuard::Run(
                [this] {
                    if (CanEdit())
                        EditSelected();
                },
                this);
            return true;
        }
    }
    return TWorkPageBaseForm::eventFilter(AObject, AEvent);
}

void TInfoViewBaseForm::GetDetailsFieldRangeItems(QStringList &ACaptions, QList<int> &ARanges) const
{
    ACaptions.clear();
    ARanges.clear();
    // Both lists come back empty without the all-fields frame.
    if (!IsAllFieldsDetailsFrame())
        return;
    TFieldRangeItems items;
    FDetailsFrame->FillFieldRangeItems(items);
    for (const TFieldRangeItem &item : items)
    {
        ACaptions << item.Caption;
        ARanges << item.Range;
    }
}

bool TInfoViewBaseForm::IsDetailsFieldRange(int ARange) const
{
    // Without that frame only range 0 counts as the one shown.
    if (!IsAllFieldsDetailsFrame())
        return ARange == 0;
    return static_cast<TInfoAllFieldsFrame *>(FDetailsFrame)->GetFieldRange() == ARange;
}

bool TInfoViewBaseForm::HasSelection() const
{
    return FController && FController->HasSelection();
}

QList<int> TInfoViewBaseForm::GetSelectedIDs() const
{
    // Empty without a controller or rows.
    if (!FController || !FDataSet)
        return {};
    return FController->GetExtender()->GetSelectedIDs();
}

TDomainObject *TInfoViewBaseForm::GetFocusedInfo() const
{
    // nullptr with no rows or an empty list; otherwise the data set's row object, which the data
    // set owns.
    if (!FDataSet || FDataSet->GetDataSet()->IsEmpty())
        return nullptr;
    return FDataSet->GetRowObject();
}

// --- record commands --------------------------------------------------------------------------

void TInfoViewBaseForm::NewInfo()
{
    // A new record of the page's kind in the page's folder (MinInt outside folder mode).
    TEditInfoBaseForm::OpenNewInfoEditor(qApp, FInfoClass, TInitInfoCallback(), FFolderID);
}

void TInfoViewBaseForm::EditSelected()
{
    FController->EditSelected(FFolderID);
}

void TInfoViewBaseForm::DeleteSelected()
{
    FController->DeleteSelected();
}

void TInfoViewBaseForm::UndeleteSelected()
{
    WaitForLoad();
    // Nothing in the recycle bin without rows, or while a batch runs.
    if (!FDataSet || IsBusy())
        return;
    TkqCxGridTableViewExtender *extender = FController->GetExtender();
    // One focused row is undeleted directly in a transaction; a wider selection runs as a batch.
    if (extender->IsFocusedRecordOnlySelection())
    {
        std::unique_ptr<TDataMapper> mapper = FMapperClass->Create();
        auto *infoMapper = dynamic_cast<TInfoObjectMapper *>(mapper.get());
        KQ_ASSERT(infoMapper != nullptr);
        TDataSet *dataSet = FDataSet->GetDataSet();
        // The recycle bin's rows are read-only; the record's row takes the new flag.
        dataSet->DisableControls();
        FDataSet->SetForceReadOnly(false);
        // Runs even when the undelete throws: read-only back on, controls on, only the focused row
        // selected.
        const TScopeExit restore([&] {
            FDataSet->SetForceReadOnly(true);
            dataSet->EnableControls();
            extender->SelectFocusedRecordOnly();
        });
        infoMapper->UndeleteInTransaction(static_cast<TInfoObject *>(FDataSet->GetRowObject()));
        return;
    }
    // The batch runs on the selected IDs with a progress caption.
    FController->RunOnRecords(TInfoBatchCommand::bcUndelete, extender->GetSelectedIDs(), QStringLiteral("正在还原"));
}

bool TInfoViewBaseForm::IsBusy() const
{
    return FController && FController->IsBusy();
}

void TInfoViewBaseForm::SaveChangesOfDataSet()
{
    // A pending edit of the current row is saved before a command reads records on its own.
    if (FDataSet)
        FDataSet->SaveChanges();
}

namespace
{
// The selected record for a dialog: freed afterwards unless it is the row object of the list.
class TSelectedInfo
{
public:
    // Owned only when it is not the list's row object; a null record is never owned.
    TSelectedInfo(TDomainObject *AInfo, TDomainObject *ARowObject) : FInfo(AInfo), FOwned(AInfo && AInfo != ARowObject)
    {
    }
    ~TSelectedInfo()
    {
        if (FOwned)
            TDomainObjectDeleter()(FInfo);
    }
    TInfoObject *Info() const
    {
        // nullptr for an object that is not an info object.
        return dynamic_cast<TInfoObject *>(FInfo);
    }

private:
    TDomainObject *FInfo;
    bool FOwned;
};
} // namespace

namespace
{
// The record's list of links of that kind, loaded.
TAssociatedInfos *LinksOf(TInfoObject *AInfo, TAssociatedInfoType AType)
{
    switch (AType)
    {
    case TAssociatedInfoType::aitFolder:
        return AInfo->GetFolders();
    case TAssociatedInfoType::aitCategory:
        return AInfo->GetCategories();
    default:
        // Any type other than folder or category gives the contacts.
        return AInfo->GetContacts();
    }
}
} // namespace

QList<int> TInfoViewBaseForm::SelectedIDsOfMany() const
{
    // IDs only for a selection of more than one record; an empty answer sends callers down the
    // single-record path.
    if (!FController || !FDataSet || !HasSelection() || FController->GetExtender()->IsFocusedRecordOnlySelection())
        return {};
    const QList<int> ids = GetSelectedIDs();
    return ids.size() > 1 ? ids : QList<int>();
}

// One record: the dialog edits it and it is saved if the dialog says so. Several: the dialog edits
// a fresh load of the focused record, and a job writes the chosen links to every selected record;
// the list's row object is not changed.
void TInfoViewBaseForm::EditLinksOfSelected(TAssociatedInfoType AType, const std::function<bool(TInfoObject *)> &AEdit)
{
    WaitForLoad();
    if (IsBusy())
        return;
    SaveChangesOfDataSet();
    const QList<int> ids = SelectedIDsOfMany();
    if (ids.isEmpty())
    {
        TSelectedInfo selected(GetSelectedInfo(), FDataSet ? FDataSet->GetRowObject() : nullptr);
        if (TInfoObject *info = selected.Info())
            if (AEdit(info))
                info->Save();
        return;
    }
    // Several records: the dialog starts from the focused one's links, on a copy of its own, and
    // the links chosen go to every selected record.
    TInfoObject *focused = dynamic_cast<TInfoObject *>(GetFocusedInfo());
    if (focused == nullptr)
        return;
    TDomainObjectPtr sample = FInfoClass->Create(focused->GetID(), false);
    auto *info = dynamic_cast<TInfoObject *>(sample.get());
    if (info == nullptr || !AEdit(info))
        return;
    const auto *infoClass = dynamic_cast<const TInfoObjectClass *>(FInfoClass);
    KQ_ASSERT(infoClass != nullptr);
    // The link IDs are those of the edited copy after the dialog, the whole set each record gets.
    FController->RunJob(std::make_unique<TInfoLinksJob>(infoClass, AType, LinksOf(info, AType)->GetIDs(), ids),
                        QStringLiteral("正在保存"));
}

void TInfoViewBaseForm::CopySelectedToFolder()
{
    WaitForLoad();
    if (IsBusy())
        return;
    SaveChangesOfDataSet();
    const QList<int> ids = SelectedIDsOfMany();
    if (!ids.isEmpty())
    {
        // Several records: one folder chosen, then a copy of each saved there.
        int folderID = FFolderID;
        if (!TSelectFolderForm::SelectCopyTarget(FInfoTypeID, folderID, TUIUtils::MainForm()))
            return;
        const auto *infoClass = dynamic_cast<const TInfoObjectClass *>(FInfoClass);
        KQ_ASSERT(infoClass != nullptr);
        FController->RunJob(std::make_unique<TInfoCopyJob>(infoClass, folderID, ids), QStringLiteral("正在复制"));
        return;
    }
    TSelectedInfo selected(GetSelectedInfo(), FDataSet ? FDataSet->GetRowObject() : nullptr);
    TInfoObject *info = selected.Info();
    if (!info)
        return;
    int folderID = FFolderID;
    // Outside folder mode the dialog starts at the record's first folder, when it has one.
    if (folderID == MinInt && info->GetFolders()->GetCount() > 0)
        folderID = info->GetFolders()->GetItem(0)->ID;
    TSelectFolderForm::Execute(info, folderID, TUIUtils::MainForm());
}

void TInfoViewBaseForm::EditSelectedFolders()
{
    EditLinksOfSelected(TAssociatedInfoType::aitFolder,
                        [](TInfoObject *AInfo) { return TSelectFoldersForm::Execute(AInfo, TUIUtils::MainForm()); });
}

void TInfoViewBaseForm::EditSelectedCategories()
{
    EditLinksOfSelected(TAssociatedInfoType::aitCategory,
                        [](TInfoObject *AInfo) { return TSelectCategoriesForm::Execute(AInfo, TUIUtils::MainForm()); });
}

void TInfoViewBaseForm::EditSelectedContacts()
{
    EditLinksOfSelected(TAssociatedInfoType::aitContact,
                        [](TInfoObject *AInfo) { return TSelectContactsForm::Execute(AInfo, TUIUtils::MainForm()); });
}

TDomainObject *TInfoViewBaseForm::GetSelectedInfo()
{
    // Base hook: the focused record; subclasses may answer otherwise.
    return GetFocusedInfo();
}

bool TInfoViewBaseForm::CanInsert()
{
    return true;
}

bool TInfoViewBaseForm::CanEdit()
{
    // False while a batch runs; copy-to-folder and the link commands share this rule.
    return FController && !FController->IsBusy() && FController->CanEditSelection();
}

bool TInfoViewBaseForm::CanDelete()
{
    return FController && !FController->IsBusy() && FController->HasSelection();
}

bool TInfoViewBaseForm::CanUndelete()
{
    // Only in the recycle bin, with rows and no batch running.
    return FDataSet && !IsBusy() && FShowDeletedInfos && GetGridView()->DataModel()->rowCount() > 0;
}

bool TInfoViewBaseForm::CanCopyToFolder()
{
    return CanEdit();
}

bool TInfoViewBaseForm::CanEditFolders()
{
    return CanEdit();
}

bool TInfoViewBaseForm::CanEditCategories()
{
    return CanEdit();
}

bool TInfoViewBaseForm::CanEditContacts()
{
    return CanEdit();
}

bool TInfoViewBaseForm::IsUndeleteVisible()
{
    return FShowDeletedInfos;
}

bool TInfoViewBaseForm::IsCopyToFolderVisible()
{
    return true;
}

bool TInfoViewBaseForm::IsFoldersVisible()
{
    return true;
}

QString TInfoViewBaseForm::GetNewInfoCaption()
{
    const auto *infoClass = dynamic_cast<const TInfoObjectClass *>(FInfoClass);
    // The class's item caption is filled into the new-record caption; a class that is not an info
    // class fills in an empty caption.
    return QStringLiteral("新%1").arg(infoClass ? infoClass->GetItemCaption() : QString());
}

bool TInfoViewBaseForm::LocateOrFilter(bool AFilter, const QString &AText)
{
    WaitForLoad();
    // true when there are no rows to search.
    return !FDataSet || FDataSet->LocateOrFilter(AFilter, AText);
}

void TInfoViewBaseForm::ClearFilter()
{
    WaitForLoad();
    if (FDataSet)
        FDataSet->ClearQuickFilter();
}

void TInfoViewBaseForm::ToggleShowSubFolderRecords()
{
    // Only in folder mode; ShowFolder saves the setting with the flipped flag and reloads the
    // folder with or without its sub-folders.
    if (FFolderID == MinInt || FShowAllInfos || FShowDeletedInfos || FShowFindResults || !FViewSetting)
        return;
    TGeneralViewSetting *general = FViewSetting->GetGeneralSetting();
    general->SetShowRecordsOfSubFolders(!general->GetShowRecordsOfSubFolders());
    ShowFolder(FFolderID);
}

bool TInfoViewBaseForm::IsScrambledField(const QString &AFieldName) const
{
    // A page made only to name its columns has no type yet: its class says the same.
    const TDomainClass *infoClass = FInfoClass ? FInfoClass : GetViewInfoClass();
    if (!infoClass || !infoClass->InheritsFrom(TPasswordObject::ClassInfo()))
        return false;
    const auto *passwordClass = dynamic_cast<const TPasswordObjectClass *>(infoClass);
    // The field name must match a scrambled field exactly, case included.
    return passwordClass && passwordClass->GetScrambledFieldNames().contains(AFieldName, Qt::CaseSensitive);
}

bool TInfoViewBaseForm::IsFindableColumn(const QString &AColumnName)
{
    const TDataSetModel *model = GetGridView()->DataModel();
    // Findable means in the model, not read-only and not scrambled; import and export use the same
    // rule below.
    return model->ColumnOfField(AColumnName) >= 0 && !model->IsColumnReadOnly(AColumnName) &&
           !IsScrambledField(AColumnName);
}

bool TInfoViewBaseForm::IsImportableColumn(const QString &AColumnName)
{
    return IsFindableColumn(AColumnName);
}

bool TInfoViewBaseForm::IsExportableColumn(const QString &AColumnName)
{
    return IsFindableColumn(AColumnName);
}

// --- edit commands ----------------------------------------------------------------------------

void TInfoViewBaseForm::GetEditCommandStates(bool &ACanCut, bool &ACanCopy, bool &ACanPaste, bool &ACanDelete,
                                             bool &ACanSelectAll)
{
    // Without rows the base page answers.
    if (!FDataSet)
    {
        TWorkPageBaseForm::GetEditCommandStates(ACanCut, ACanCopy, ACanPaste, ACanDelete, ACanSelectAll);
        return;
    }
    // A command on many records runs: the records wait for it.
    const bool rows = GetGridView()->DataModel()->rowCount() > 0 && !IsBusy();
    ACanCut = rows && !FShowDeletedInfos;
    ACanCopy = ACanCut;
    TDomainClipboard *clipboard = TDomainClipboard::GetInstance(false);
    // Paste needs no rows but needs a clipboard holding data of this class; GetInstance(false) may
    // give none, which counts as nothing to paste.
    ACanPaste = !FShowDeletedInfos && !IsBusy() && clipboard && clipboard->HasData(FInfoClass);
    ACanDelete = rows;
    ACanSelectAll = GetGridView()->MultiSelect() && rows;
}

void TInfoViewBaseForm::CopyToClipboard()
{
    WaitForLoad();
    if (!FDataSet)
        return;
    SaveChangesOfDataSet();
    TDomainClipboard *clipboard = TDomainClipboard::GetInstance(true);
    // The focused row alone is copied directly; a wider selection is read as a batch, and not at
    // all while another batch runs.
    if (FController->GetExtender()->IsFocusedRecordOnlySelection())
        clipboard->Copy(FDataSet->GetRowObject());
    else if (!IsBusy())
        // Read in batches, with the progress shown; the rows stay selected.
        FController->RunJob(clipboard->CopyInBatches(FInfoClass, GetSelectedIDs()), QStringLiteral("正在复制"), true);
}

void TInfoViewBaseForm::CutToClipboard()
{
    WaitForLoad();
    if (!FDataSet)
        return;
    SaveChangesOfDataSet();
    TDomainClipboard *clipboard = TDomainClipboard::GetInstance(true);
    // As copying: one focused row directly, a wider selection as a batch when none runs.
    if (FController->GetExtender()->IsFocusedRecordOnlySelection())
        clipboard->Cut(FDataSet->GetRowObject(), nullptr);
    else if (!IsBusy())
        FController->RunJob(clipboard->CutInBatches(FInfoClass, GetSelectedIDs(), nullptr), QStringLiteral("正在剪切"),
                            true);
}

void TInfoViewBaseForm::PasteFromClipboard()
{
    if (IsBusy())
        return;
    SaveChangesOfDataSet();
    TDomainClipboard *clipboard = TDomainClipboard::GetInstance(true);
    const TDomainClipboard::TPrepareMethod prepare(this, &TInfoViewBaseForm::PrepareForPaste);
    // Many records go in batches, with the progress shown.
    if (FController && clipboard->Count(FInfoClass) > 1)
    {
        FController->RunJob(clipboard->PasteInBatches(FInfoClass, nullptr, prepare), QStringLiteral("正在粘贴"));
        return;
    }
    TWaitCursor wait;
    clipboard->Paste(FInfoClass, nullptr, prepare);
}

// In folder mode a pasted record not already in the shown folder gets that folder as its only
// folder link, so it shows in the list; outside folder mode it keeps its folders.
void TInfoViewBaseForm::PrepareForPaste(TDomainObject *AInfo)
{
    if (FFolderID == MinInt || FShowAllInfos || FShowDeletedInfos || FShowFindResults)
        return;
    auto *info = dynamic_cast<TInfoObject *>(AInfo);
    KQ_ASSERT(info != nullptr);
    TInfoFolders *folders = info->GetFolders();
    if (folders->ContainsID(FFolderID))
        return;
    folders->Clear();
    folders->Add(FFolderID, TDomainObject::GetDisplayNameOfID(TFolder::ClassInfo(), FFolderID));
}

void TInfoViewBaseForm::DeleteSelection()
{
    // As the Delete key: only when deleting is allowed.
    if (CanDelete())
        DeleteSelected();
}

void TInfoViewBaseForm::SelectAll()
{
    GetGridView()->selectAll();
}

// --- leaving ----------------------------------------------------------------------------------

namespace
{
// Writes an open cell editor of the grid into its row.
void PostGridEditor(TGridView *AGrid)
{
    // Only a focused widget inside the viewport, i.e. an open cell editor, is committed.
    QWidget *focused = QApplication::focusWidget();
    if (focused && AGrid->viewport()->isAncestorOf(focused))
        TUIUtils::CommitControlEdit(focused);
}
} // namespace

// Order: a running batch finishes, an open cell editor is committed, then the current row is
// validated, which may fill AMessage. With no rows the page may always be left.
bool TInfoViewBaseForm::CanLeavePage(QString &AMessage)
{
    AMessage.clear();
    // A command on many records finishes before anything takes the page away.
    if (FController)
        FController->FinishBatchRun();
    PostGridEditor(GetGridView());
    if (!FDataSet)
        return true;
    return FDataSet->ValidateCurrent(AMessage);
}

void TInfoViewBaseForm::CancelPendingEdit()
{
    // Drops a pending edit of the current row.
    if (FDataSet)
        FDataSet->CancelRow();
}

void TInfoViewBaseForm::LeavingPage()
{
    // A command on many records finishes before the page goes.
    if (FController)
        FController->FinishBatchRun();
    PostGridEditor(GetGridView());
    // The committed row is posted if it is still being edited.
    if (FDataSet)
        FDataSet->PostIfEditing();
}

bool TInfoViewBaseForm::SupportsInfoActions()
{
    return true;
}

void TInfoViewBaseForm::RefreshPage()
{
    // Reloads the same mode, folder and find condition.
    LoadData();
}

// --- IInfoRecordNavigator ---------------------------------------------------------------------

bool TInfoViewBaseForm::CanGoFirst(int)
{
    // True whenever the page has rows and the grid shows more than one; the ID is not looked at.
    // Prior, next and last answer the same.
    return FDataSet && GetGridView()->DataModel()->rowCount() > 1;
}

bool TInfoViewBaseForm::CanGoPrior(int ACurrentID)
{
    return CanGoFirst(ACurrentID);
}

bool TInfoViewBaseForm::CanGoNext(int ACurrentID)
{
    return CanGoFirst(ACurrentID);
}

bool TInfoViewBaseForm::CanGoLast(int ACurrentID)
{
    return CanGoFirst(ACurrentID);
}

// Moves the grid's focus to ARow, keeping the focused column or else the leftmost one, and selects
// the whole row. The ID comes only if the data set followed: RecNo is 1-based, so row 0 must give
// RecNo 1. No rows or a row out of range gives MinInt.
int TInfoViewBaseForm::FocusRowAndGetID(int ARow)
{
    if (!FDataSet)
        return MinInt;
    TGridView *grid = GetGridView();
    const int rows = grid->DataModel()->rowCount();
    if (ARow < 0 || ARow >= rows)
        return MinInt;
    const int column = qMax(0, grid->currentIndex().isValid() ? grid->currentIndex().column()
                                                              : grid->horizontalHeader()->logicalIndex(0));
    grid->selectionModel()->setCurrentIndex(grid->DataModel()->index(ARow, column),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A row change the data set did not follow gives MinInt, not the ID of the row it stayed on.
    if (FDataSet->GetDataSet()->RecNo() - 1 != ARow)
        return MinInt;
    return FDataSet->GetRowObject()->GetID();
}

namespace
{
int CurrentRowOf(TGridView *AGrid, TDataSet *ADataSet)
{
    // The grid's current row, or the data set's record when the grid has no current index.
    return AGrid->currentIndex().isValid() ? AGrid->currentIndex().row() : ADataSet->RecNo() - 1;
}
} // namespace

int TInfoViewBaseForm::GetFirstID()
{
    return FocusRowAndGetID(0);
}

// Past either end of the list there is no record: the focus stays where it is and the answer is
// MinInt, which closes an edit window asking for it (after its save question).
int TInfoViewBaseForm::GetPriorID(int)
{
    if (!FDataSet)
        return MinInt;
    // Relative to the focused row, not to the ID asked for: at row 0 this asks for row -1 and gets
    // MinInt.
    return FocusRowAndGetID(CurrentRowOf(GetGridView(), FDataSet->GetDataSet()) - 1);
}

int TInfoViewBaseForm::GetNextID(int)
{
    if (!FDataSet)
        return MinInt;
    return FocusRowAndGetID(CurrentRowOf(GetGridView(), FDataSet->GetDataSet()) + 1);
}

int TInfoViewBaseForm::GetLastID()
{
    // With no rows this asks for row -1 and gets MinInt.
    return FocusRowAndGetID(GetGridView()->DataModel()->rowCount() - 1);
}

void TInfoViewBaseForm::AddChangeListener(const TChangeListener &AListener)
{
    // Listeners are told with the page as sender whenever its list changes or starts loading.
    FNavigatorListeners.Add(AListener);
}

void TInfoViewBaseForm::RemoveChangeListener(const TChangeListener &AListener)
{
    FNavigatorListeners.Remove(AListener);
}

// --- IDomainChangeObserver --------------------------------------------------------------------

void TInfoViewBaseForm::ObjectInserted(TDomainObject *)
{
}

void TInfoViewBaseForm::ObjectChanged(TDomainObject *)
{
}

void TInfoViewBaseForm::ObjectDeleted(TDomainObject *AObject)
{
    // Only the folder shown in folder mode matters; other deletions and other modes are ignored.
    if (!AObject || FFolderID == MinInt || FShowAllInfos || FShowDeletedInfos || FShowFindResults)
        return;
    if (AObject->GetID() != FFolderID)
        return;
    // The folder is gone, and with it its setting row: nothing of it is written back.
    FreeDataSet();
    FViewSetting.reset();
    // With no setting the lower panel is hidden.
    ApplyLayout();
}

void RegisterInfoViewBaseFrmUnit()
{
    // Every grid model gets the shared small icons by default.
    TDataSetModel::SetDefaultImageProvider(SharedSmallImage);
}
