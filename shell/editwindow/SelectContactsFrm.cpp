/*
 * Lets the user compose the list of contacts linked to one record. A folder tree picks which
 * contacts fill the left grid, an optional text filter narrows them, and select and unselect move
 * rows into or out of a second grid backed by its own data set. The constructor reads the initial
 * sort, loads the record's current contacts into the right-hand data set, fills the folder tree
 * and then makes its first node current, which triggers LoadContacts. Sorting flows from each grid
 * through its TGridViewSetting into its data set, and the user actions end with UpdateActions so
 * the actions follow the state. Only btnOKClick copies the composed rows back into the record's
 * contact list.
 */
#include "shell/editwindow/SelectContactsFrm.h"

#include "model/contacts/Contact.h"
#include "model/records/FolderUtils.h"
#include "platform/widgets/GridView.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "model/datafile/QvDBFileBase.h"
#include "shell/folders/SelectFolderFrm.h"
#include "platform/system/SysUtils.h"
#include "foundation/grid/kqCxGridExtender.h"
#include "foundation/domain/kqDomainDataSet.h"
#include "foundation/db/kqFind.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "foundation/ui/kqTreeView.h"
#include "shell/widgets/FolderTreeWidgets.h"
#include "platform/system/ScopeExit.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QVBoxLayout>

namespace
{
// Both grids show this column first and sort by it at start; SetupGrid also uses it as the default
// sort field.
const QString TitleField = QStringLiteral("C_Title");

// Asserts that the data file instance exists and has a connection, since every query of this form
// goes through it.
TkqConnectionBase *Connection()
{
    TQvDBFileBase *file = TQvDBFileBase::GetInstance(false);
    KQ_ASSERT(file != nullptr && file->GetConnection() != nullptr);
    return file->GetConnection();
}

// Disables a data set's controls for a block of work and enables them again whatever happens.
class TControlsDisabler
{
public:
    // A null data set is accepted and then nothing is disabled or enabled.
    explicit TControlsDisabler(TDataSet *ADataSet) : FDataSet(ADataSet)
    {
        if (FDataSet != nullptr)
            FDataSet->DisableControls();
    }
    ~TControlsDisabler()
    {
        if (FDataSet != nullptr)
            FDataSet->EnableControls();
    }

private:
    TDataSet *FDataSet;
};

// Pushes a domain data set's filter and position and pops them again.
class TStateKeeper
{
public:
    // Unlike TControlsDisabler, the data set must not be null. Each PushState is matched by one
    // PopState in the destructor, so nested keepers restore in reverse order of declaration.
    explicit TStateKeeper(TDomainDataSet *ADataSet) : FDataSet(ADataSet)
    {
        FDataSet->PushState();
    }
    ~TStateKeeper()
    {
        try
        {
            // Exceptions are swallowed because a destructor may run during unwinding; a failed
            // restore leaves the data set where the block left it.
            FDataSet->PopState();
        }
        catch (...)
        {
        }
    }

private:
    TDomainDataSet *FDataSet;
};

// The contact fields a text filter searches, in groups: first every text column, then the groups
// of related columns.
TFindFieldInfoDynArray ContactTextFieldInfos()
{
    // Filter reads the field combo's item data as an index into the returned array, so the groups
    // keep the order in which they are appended here.
    TFindFieldInfoDynArray infos;
    // SkipEmptyParts drops empty pieces of the comma-separated column list, such as one left by a
    // trailing comma.
    const QString allText = Connection()->GetColumnList(TContact::ClassInfo()->GetTableName(), 3);
    infos.append({QStringLiteral("[不限]"), allText.split(QLatin1Char(','), Qt::SkipEmptyParts)});
    // The group lists are fixed literals without empty entries, so they are split without
    // SkipEmptyParts.
    auto add = [&infos](const QString &ACaption, const char *AFields) {
        infos.append({ACaption, QString::fromLatin1(AFields).split(QLatin1Char(','))});
    };
    add(QStringLiteral("姓名相关字段"), "C_Title,C_TitleAbbr,C_FullName,C_FullNameAbbr");
    add(QStringLiteral("所属单位相关字段"), "C_Company,C_WorkPosition,C_Department,C_Office,C_Chief,C_Assistant");
    add(QStringLiteral("地址相关字段"), "C_HomeStreet,C_HomeCity,C_HomeState,C_HomeZipcode,C_HomeCountry,"
                                        "C_BusinessStreet,C_BusinessCity,C_BusinessState,C_BusinessZipcode,"
                                        "C_BusinessCountry");
    add(QStringLiteral("电话号码、手机等相关字段"),
        "C_HomePhone,C_HomePhone2,C_HomePhone3,C_HomePhone4,C_HomeFax,C_BusinessPhone,C_BusinessPhone2,"
        "C_BusinessPhone3,C_BusinessPhone4,C_BusinessFax,C_Mobile,C_Mobile2,C_Mobile3,C_Mobile4,C_PAS,C_Pager");
    add(QStringLiteral("电子邮件地址相关字段"), "C_Email,C_Email2,C_Email3,C_Email4");
    add(QStringLiteral("网页相关字段"), "C_PersonalWebPage,C_BusinessWebPage");
    add(QStringLiteral("即时通信号码相关字段"), "C_IM,C_IM2,C_IM3,C_IM4");
    return infos;
}
} // namespace

// AInfo is not owned. It must outlive the form, because CreateSelectedDataSet, SelectContacts and
// btnOKClick read or write it.
TSelectContactsForm::TSelectContactsForm(TInfoObject *AInfo, QWidget *AOwner) : TkqBaseForm(AOwner), FInfo(AInfo)
{
    KQ_ASSERT(AInfo != nullptr);
    setObjectName(QStringLiteral("SelectContactsForm"));
    setWindowTitle(QStringLiteral("相关联系人"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(900, 520);

    lblFolders = new QLabel(QStringLiteral("联系人文件夹:"), this);
    tvFolders = new TkqTreeView(this);
    tvFolders->setObjectName(QStringLiteral("tvFolders"));
    tvFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvFolders->setMouseTracking(true);
    TSelectFolderForm::PrepareFolderTree(tvFolders);
    lblFolders->setBuddy(tvFolders);
    btnExpandAll = new QPushButton(QStringLiteral("全部展开"), this);
    btnExpandAll->setObjectName(QStringLiteral("btnExpandAll"));

    grdContactsMainView = new TGridView(this);
    grdContactsMainView->setObjectName(QStringLiteral("grdContactsMainView"));
    SetupGrid(grdContactsMainView);
    lblSelectedContacts = new QLabel(QStringLiteral("已选择联系人:"), this);
    grdSelectedContactsMainView = new TGridView(this);
    grdSelectedContactsMainView->setObjectName(QStringLiteral("grdSelectedContactsMainView"));
    SetupGrid(grdSelectedContactsMainView);
    lblSelectedContacts->setBuddy(grdSelectedContactsMainView);

    cbFieldGroupKind = new QComboBox(this);
    cbFieldGroupKind->setObjectName(QStringLiteral("cbFieldGroupKind"));
    cbTextConditionKind = new QComboBox(this);
    cbTextConditionKind->setObjectName(QStringLiteral("cbTextConditionKind"));
    edtTextConditionText = new QLineEdit(this);
    edtTextConditionText->setObjectName(QStringLiteral("edtTextConditionText"));
    // The form filters this edit's keys, so Enter runs the filter instead of pressing the default
    // OK button; see eventFilter.
    edtTextConditionText->installEventFilter(this);

    actSelect = new QAction(QStringLiteral("选择"), this);
    actSelect->setObjectName(QStringLiteral("actSelect"));
    actUnselect = new QAction(QStringLiteral("取消选择"), this);
    actUnselect->setObjectName(QStringLiteral("actUnselect"));
    actFilter = new QAction(QStringLiteral("过滤"), this);
    actFilter->setObjectName(QStringLiteral("actFilter"));
    actCancelFilter = new QAction(QStringLiteral("取消过滤"), this);
    actCancelFilter->setObjectName(QStringLiteral("actCancelFilter"));
    // Each button triggers its action and copies the action's enabled state whenever the action
    // changes, so UpdateActions only has to touch the actions. Auto-default is off, so Enter does
    // not press these buttons.
    auto makeButton = [this](QAction *AAction, const QString &AName, const QString &ACaption) {
        auto *button = new QPushButton(ACaption, this);
        button->setObjectName(AName);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, AAction, &QAction::trigger);
        connect(AAction, &QAction::changed, button, [button, AAction] { button->setEnabled(AAction->isEnabled()); });
        return button;
    };
    btnFilter = makeButton(actFilter, QStringLiteral("btnFilter"), actFilter->text());
    btnCancelFilter = makeButton(actCancelFilter, QStringLiteral("btnCancelFilter"), actCancelFilter->text());
    btnSelect = makeButton(actSelect, QStringLiteral("btnSelect"), QStringLiteral("选择 >>"));
    btnUnselect = makeButton(actUnselect, QStringLiteral("btnUnselect"), QStringLiteral("<< 取消选择"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // OK is the dialog's default button; eventFilter keeps Enter in the filter edit from reaching
    // it.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    pmContacts = new QMenu(this);
    pmContacts->setObjectName(QStringLiteral("pmContacts"));
    pmContacts->addAction(actSelect);
    pmSelectedContacts = new QMenu(this);
    pmSelectedContacts->setObjectName(QStringLiteral("pmSelectedContacts"));
    pmSelectedContacts->addAction(actUnselect);
    grdContactsMainView->setContextMenuPolicy(Qt::CustomContextMenu);
    grdSelectedContactsMainView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The actions are refreshed before the menu opens, so the menu item's enabled state matches
    // the grid's selection at that moment.
    connect(grdContactsMainView, &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
        UpdateActions();
        pmContacts->popup(grdContactsMainView->viewport()->mapToGlobal(APos));
    });
    connect(grdSelectedContactsMainView, &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
        UpdateActions();
        pmSelectedContacts->popup(grdSelectedContactsMainView->viewport()->mapToGlobal(APos));
    });

    // Layout: the filter on top; below it folders | contacts | select buttons | selected contacts.
    auto *contactsLabel = new QLabel(QStringLiteral("联系人:"), this);
    contactsLabel->setBuddy(grdContactsMainView);
    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("过滤条件:"), this));
    filter->addWidget(cbFieldGroupKind);
    filter->addWidget(cbTextConditionKind);
    filter->addWidget(edtTextConditionText, 1);
    filter->addWidget(btnFilter);
    filter->addWidget(btnCancelFilter);
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(btnSelect);
    moves->addWidget(btnUnselect);
    moves->addStretch();
    tvFolders->setMinimumWidth(150);
    grdContactsMainView->setMinimumWidth(300);
    grdSelectedContactsMainView->setMinimumWidth(240);
    edtTextConditionText->setMinimumWidth(120);
    auto *body = new QGridLayout;
    body->addLayout(filter, 0, 0, 1, 4);
    body->addWidget(lblFolders, 1, 0);
    body->addWidget(contactsLabel, 1, 1);
    body->addWidget(lblSelectedContacts, 1, 3);
    body->addWidget(tvFolders, 2, 0);
    body->addWidget(grdContactsMainView, 2, 1);
    body->addLayout(moves, 2, 2);
    body->addWidget(grdSelectedContactsMainView, 2, 3);
    body->addWidget(btnExpandAll, 3, 0, Qt::AlignLeft);
    body->setColumnStretch(0, 2);
    body->setColumnStretch(1, 5);
    body->setColumnStretch(3, 4);
    body->setRowStretch(2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(btnExpandAll, &QPushButton::clicked, tvFolders, &QTreeWidget::expandAll);
    connect(actSelect, &QAction::triggered, this, &TSelectContactsForm::SelectContacts);
    connect(actUnselect, &QAction::triggered, this, &TSelectContactsForm::UnselectContacts);
    connect(actFilter, &QAction::triggered, this, &TSelectContactsForm::Filter);
    connect(actCancelFilter, &QAction::triggered, this, &TSelectContactsForm::CancelFilter);
    connect(btnOK, &QPushButton::clicked, this, &TSelectContactsForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(edtTextConditionText, &QLineEdit::textChanged, this, &TSelectContactsForm::UpdateActions);
    // A double-click selects only when the select action would be enabled, that is, when the
    // contacts grid has a selection.
    connect(grdContactsMainView, &QAbstractItemView::doubleClicked, this, [this] {
        UpdateActions();
        if (actSelect->isEnabled())
            SelectContacts();
    });
    connect(grdContactsMainView, &TGridView::SortChanged, this, &TSelectContactsForm::ContactsSortChanged);
    connect(grdSelectedContactsMainView, &TGridView::SortChanged, this, &TSelectContactsForm::SelectedSortChanged);
    // Selection changes in either grid re-evaluate the select and unselect actions.
    connect(grdContactsMainView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSelectContactsForm::UpdateActions);
    connect(grdSelectedContactsMainView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSelectContactsForm::UpdateActions);

    // 1. Both grids start sorted by the title.
    FContactsViewSetting = std::make_unique<TGridViewSetting>(TitleField);
    FSelectedViewSetting = std::make_unique<TGridViewSetting>(TitleField);
    // ReadSortInfo copies the sort that SetupGrid gave each grid (title ascending) into its
    // setting, so the first queries below already carry an ORDER BY.
    ReadSortInfo(grdContactsMainView, FContactsViewSetting.get());
    ReadSortInfo(grdSelectedContactsMainView, FSelectedViewSetting.get());
    // 2. The contacts linked now.
    CreateSelectedDataSet();
    // 3. The folder tree; selecting its first node loads the contacts.
    connect(tvFolders, &QTreeWidget::currentItemChanged, this, [this] { LoadContacts(); });
    const int contactTypeID = TContact::ClassInfo()->GetInfoTypeID();
    {
        // Signals are blocked while the tree is filled, so filling does not run LoadContacts once
        // for each node that becomes current; the setCurrentItem below loads once.
        const QSignalBlocker blocker(tvFolders);
        TFolderTreeWidgets::FillFolderTree(contactTypeID, tvFolders, false, true);
    }
    TSelectFolderForm::ApplyFolderIcons(tvFolders);
    tvFolders->expandAll();
    // With an empty tree no node becomes current, the contacts grid gets no data set, and select
    // stays disabled.
    if (tvFolders->topLevelItemCount() > 0)
        tvFolders->setCurrentItem(tvFolders->topLevelItem(0));
    // 4. The filter lists.
    FillFilterLists();
    UpdateActions();
}

TSelectContactsForm::~TSelectContactsForm()
{
    // The grids must let go of the data sets before these are freed.
    grdContactsMainView->SetDataSet(nullptr);
    grdSelectedContactsMainView->SetDataSet(nullptr);
    // The extenders hold both a grid and a data set, so they are released while both still exist.
    FContactsExtender.reset();
    FSelectedExtender.reset();
}

// Both grids get the same three read-only columns. SetSortsDataSet(false) is paired with the
// SortChanged handlers, which apply the order to the data sets themselves.
void TSelectContactsForm::SetupGrid(TGridView *AView)
{
    QList<TGridColumnDef> defs;
    TGridColumnDef title;
    title.Name = TitleField;
    title.Caption = QStringLiteral("表示为");
    title.Width = 110;
    title.ReadOnly = true;
    defs << title;
    TGridColumnDef company;
    company.Name = QStringLiteral("C_Company");
    company.Caption = QStringLiteral("单位");
    company.Width = 110;
    company.ReadOnly = true;
    defs << company;
    TGridColumnDef position;
    position.Name = QStringLiteral("C_WorkPosition");
    position.Caption = QStringLiteral("职务");
    position.Width = 80;
    position.ReadOnly = true;
    defs << position;
    AView->SetColumnDefs(defs);
    AView->DataModel()->SetReadOnly(true);
    AView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Multi-select lets SelectContacts and UnselectContacts move several rows at once.
    AView->SetMultiSelect(true);
    AView->setFocusPolicy(Qt::StrongFocus);
    AView->horizontalHeader()->setMinimumSectionSize(64);
    AView->horizontalHeader()->setStretchLastSection(true);
    AView->verticalHeader()->setVisible(false);
    AView->SetSortsDataSet(false);
    // The initial sort is the title, ascending (Descending is false); the constructor reads it
    // back into both settings.
    AView->SetSortFields({TGridSortField{TitleField, false}});
}

// Replaces the setting's sort info with the grid's sort fields, in their order, so the ORDER BY
// follows the columns the user sorted by.
void TSelectContactsForm::ReadSortInfo(TGridView *AView, TGridViewSetting *ASetting)
{
    TDataSetSortInfo *sortInfo = ASetting->GetSortInfo();
    sortInfo->Clear();
    for (const TGridSortField &field : AView->SortFields())
        sortInfo->AddField(field.FieldName,
                           field.Descending ? TSortDirection::sdDescending : TSortDirection::sdAscending);
}

// Gives the ORDER BY text of the setting without surrounding blanks; the data sets receive it as
// it is.
QString TSelectContactsForm::OrderByOf(TGridViewSetting *ASetting)
{
    return ASetting->GetSortInfo()->GetOrderByClause().trimmed();
}

// Builds the right-hand data set from the record's current contact ids, sorted as the selected
// grid says, and binds the data set and its extender to that grid.
void TSelectContactsForm::CreateSelectedDataSet()
{
    QStringList ids;
    for (int id : FInfo->GetContacts()->GetIDs())
        ids << QString::number(id);
    const TDomainClass *contactClass = TContact::ClassInfo();
    // The keys are numbers of our own, so the list needs no quoting; an empty list still gives
    // the table's columns, without rows.
    const QString condition = ids.isEmpty() ? QStringLiteral("1 = 0") : ids.join(QLatin1Char(','));
    // Example: ids 5 and 9 give "SELECT * FROM <table> WHERE <key> IN (5,9)"; no ids give "SELECT
    // * FROM <table> WHERE 1 = 0".
    const QString sql = ids.isEmpty() ? QStringLiteral("SELECT %3 FROM %1 WHERE %2")
                                            .arg(contactClass->GetTableName(), condition, QStringLiteral("*"))
                                      : QStringLiteral("SELECT %4 FROM %1 WHERE %2 IN (%3)")
                                            .arg(contactClass->GetTableName(), contactClass->GetKeyFieldName(),
                                                 condition, QStringLiteral("*"));
    TkqConnectionBase *connection = Connection();
    // The grid and the extender refer to this data set, so it must outlive both; the destructor
    // detaches them first.
    FSelectedDataSet = std::make_unique<TDomainDataSetEx>(connection->OpenQuery(sql, 1), connection, contactClass);
    FSelectedDataSet->SetSort(OrderByOf(FSelectedViewSetting.get()));
    grdSelectedContactsMainView->SetDataSet(FSelectedDataSet->GetDataSet(), true);
    FSelectedExtender =
        std::make_unique<TkqCxGridTableViewExtender>(grdSelectedContactsMainView, FSelectedDataSet.get());
}

// The field groups are kept in FFieldInfos because Filter looks them up by the combo's item data.
// Of the text condition kinds, the one with value 0 is left out.
void TSelectContactsForm::FillFilterLists()
{
    FFieldInfos = ContactTextFieldInfos();
    TFindItems fields;
    TFindUtils::FillFieldItems(FFieldInfos, fields);
    for (const auto &item : fields)
        cbFieldGroupKind->addItem(item.first, item.second);
    cbFieldGroupKind->setCurrentIndex(0);
    TFindItems kinds;
    TFindUtils::FillTextConditionKindItems(kinds);
    for (const auto &item : kinds)
        if (item.second != 0)
            cbTextConditionKind->addItem(item.first, item.second);
    cbTextConditionKind->setCurrentIndex(0);
}

// Rebuilds the contacts data set for the current folder node instead of changing the old one. The
// old extra filter is saved first, the grid and the extender let go of the old data set before it
// is freed, and the new data set gets the saved filter back.
void TSelectContactsForm::LoadContacts()
{
    QTreeWidgetItem *node = tvFolders->currentItem();
    // Without a current node the old data set stays as it is.
    if (node == nullptr)
        return;
    grdContactsMainView->setUpdatesEnabled(false);
    // Example: if "zhang" was filtered in one folder, the saved filter text is applied again to
    // the new folder's data set.
    const QString extraFilter = FContactsDataSet ? FContactsDataSet->GetExtraFilter() : QString();
    // Order matters: the grid leaves the data set, then the extender is freed, then the data set,
    // so nothing is left pointing at a freed object.
    grdContactsMainView->SetDataSet(nullptr, true);
    FContactsExtender.reset();
    FContactsDataSet.reset();
    {
        // Updates come back on even if Create or SetDataSet throws; the grid is then left without
        // a data set.
        const TScopeExit cleanup([&] { grdContactsMainView->setUpdatesEnabled(true); });
        const TDomainClass *contactClass = TContact::ClassInfo();
        // The all-items node loads every contact, and MinInt is passed in place of a folder id.
        const bool allInfos = TFolderTreeWidgets::IsAllItemsNode(node);
        FContactsDataSet = TInfoViewDataSet::FindDataSetClass(contactClass)
                               ->Create(nullptr, {}, false, OrderByOf(FContactsViewSetting.get()), false, allInfos,
                                        allInfos ? MinInt : TFolderTreeWidgets::NodeData(node), contactClass);
        if (!extraFilter.isEmpty())
            FContactsDataSet->SetExtraFilter(extraFilter);
        grdContactsMainView->SetDataSet(FContactsDataSet->GetDataSet(), true);
        FContactsExtender = std::make_unique<TkqCxGridTableViewExtender>(grdContactsMainView, FContactsDataSet.get());
    }
    UpdateActions();
}

// Builds a text condition over the chosen field group and installs it as the data set's extra
// filter, which LoadContacts carries over when the folder changes. An empty text or a missing data
// set does nothing; CancelFilter removes a filter.
void TSelectContactsForm::Filter()
{
    const QString text = edtTextConditionText->text().trimmed();
    if (text.isEmpty() || !FContactsDataSet)
        return;
    const int fieldIndex = cbFieldGroupKind->currentData().toInt();
    KQ_ASSERT(fieldIndex >= 0 && fieldIndex < FFieldInfos.size());
    const TFindTextCondition condition(Connection(), FFieldInfos[fieldIndex].FieldNames,
                                       cbTextConditionKind->currentData().toInt(), text);
    // The extra filter replaces any earlier one rather than adding to it.
    FContactsDataSet->SetExtraFilter(condition.GetSQL());
    UpdateActions();
}

// Clearing the edit fires textChanged, which disables Filter; the UpdateActions call below then
// also disables Cancel Filter, because no filter is installed.
void TSelectContactsForm::CancelFilter()
{
    edtTextConditionText->clear();
    if (FContactsDataSet)
        FContactsDataSet->SetExtraFilter(QString());
    UpdateActions();
}

// Walks the composed data set from its first row. The keeper restores the row and the filter
// afterwards, and the disabler keeps the grid from following the cursor. The ids come out in the
// data set's current sort order.
QList<int> TSelectContactsForm::GetSelectedContactIDs() const
{
    QList<int> ids;
    TDataSet *dataSet = FSelectedDataSet->GetDataSet();
    const QString key = TContact::ClassInfo()->GetKeyFieldName();
    TStateKeeper keeper(FSelectedDataSet.get());
    TControlsDisabler disabler(dataSet);
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        ids << dataSet->FieldByName(key)->AsInteger();
    return ids;
}

// Appends each chosen contact unless it is already composed or is the record itself. The set
// present also catches duplicates within the selection: with {3,7} composed and {7,8,8} chosen,
// only 8 is appended, and only once.
void TSelectContactsForm::SelectContacts()
{
    if (!FContactsDataSet || !FContactsExtender)
        return;
    const QList<int> chosen = FContactsExtender->GetSelectedIDs();
    if (chosen.isEmpty())
        return;
    QSet<int> present;
    for (int id : GetSelectedContactIDs())
        present.insert(id);
    // A contact is not linked to itself.
    const int ownID = FInfo->GetDomainClass()->InheritsFrom(TContact::ClassInfo()) ? FInfo->GetID() : MinInt;
    {
        // LocateID moves the contacts cursor and AppendObject moves the composed one, so both data
        // sets are saved and disabled. The keepers are declared after the disablers, so the states
        // are popped before the controls come back.
        TControlsDisabler contactsDisabler(FContactsDataSet->GetDataSet());
        TControlsDisabler selectedDisabler(FSelectedDataSet->GetDataSet());
        TStateKeeper contactsKeeper(FContactsDataSet.get());
        TStateKeeper selectedKeeper(FSelectedDataSet.get());
        for (int id : chosen)
        {
            if (present.contains(id) || (ownID != MinInt && id == ownID))
                continue;
            // A chosen id that the current contacts data set cannot locate is skipped.
            if (!FContactsDataSet->LocateID(id))
                continue;
            FSelectedDataSet->AppendObject(FContactsDataSet->GetRowObject());
            present.insert(id);
        }
    }
    UpdateActions();
}

// Deletes the selected ids from the composed data set only; the record is not touched until OK.
void TSelectContactsForm::UnselectContacts()
{
    if (!FSelectedExtender)
        return;
    const QList<int> chosen = FSelectedExtender->GetSelectedIDs();
    {
        TControlsDisabler disabler(FSelectedDataSet->GetDataSet());
        for (int id : chosen)
            if (FSelectedDataSet->LocateID(id))
                FSelectedDataSet->Delete();
    }
    // The deleted rows are gone, so the selection is cleared; UpdateActions then disables
    // unselect.
    grdSelectedContactsMainView->clearSelection();
    UpdateActions();
}

void TSelectContactsForm::UpdateActions()
{
    // The buttons follow these states through the changed signal wired in the constructor.
    actSelect->setEnabled(FContactsExtender != nullptr && FContactsExtender->HasSelection());
    // Unselect also needs a non-empty composed list.
    actUnselect->setEnabled(FSelectedExtender != nullptr && FSelectedExtender->HasSelection() &&
                            !FSelectedDataSet->GetDataSet()->IsEmpty());
    actFilter->setEnabled(!edtTextConditionText->text().trimmed().isEmpty());
    // Cancel Filter is enabled only when a filter is installed, not merely when text is typed.
    actCancelFilter->setEnabled(FContactsDataSet != nullptr && !FContactsDataSet->GetExtraFilter().isEmpty());
}

// Stores the grid's new sort in the setting, which LoadContacts also uses for the next folder, and
// applies it to the contacts data set. Without a data set only the setting changes.
void TSelectContactsForm::ContactsSortChanged()
{
    ReadSortInfo(grdContactsMainView, FContactsViewSetting.get());
    if (!FContactsDataSet)
        return;
    TControlsDisabler disabler(FContactsDataSet->GetDataSet());
    FContactsDataSet->SetSortText(OrderByOf(FContactsViewSetting.get()));
}

// Same for the composed list, whose data set exists from the constructor on.
void TSelectContactsForm::SelectedSortChanged()
{
    ReadSortInfo(grdSelectedContactsMainView, FSelectedViewSetting.get());
    TControlsDisabler disabler(FSelectedDataSet->GetDataSet());
    FSelectedDataSet->SetSort(OrderByOf(FSelectedViewSetting.get()));
}

// Return or Enter in the filter edit is consumed. It runs Filter when the filter action is
// enabled, and because it is not passed on, it does not reach the default OK button.
bool TSelectContactsForm::eventFilter(QObject *AObject, QEvent *AEvent)
{
    if (AObject == edtTextConditionText && AEvent->type() == QEvent::KeyPress)
    {
        const auto *key = static_cast<QKeyEvent *>(AEvent);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && edtTextConditionText->isEnabled())
        {
            UpdateActions();
            if (actFilter->isEnabled())
                Filter();
            return true;
        }
    }
    return TkqBaseForm::eventFilter(AObject, AEvent);
}

// First collects the id and display name of each composed row, in grid order, and only then
// replaces the record's list, so the list is cleared only after reading has succeeded.
void TSelectContactsForm::btnOKClick()
{
    TInfoContacts *contacts = FInfo->GetContacts();
    TDataSet *dataSet = FSelectedDataSet->GetDataSet();
    const QString key = TContact::ClassInfo()->GetKeyFieldName();
    QList<QPair<int, QString>> rows;
    {
        TStateKeeper keeper(FSelectedDataSet.get());
        TControlsDisabler disabler(dataSet);
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            rows.append({dataSet->FieldByName(key)->AsInteger(), FSelectedDataSet->GetRowObject()->GetDisplayName()});
    }
    contacts->Clear();
    for (const auto &row : rows)
        contacts->Add(row.first, row.second);
    SetModalResult(mrOk);
}

// Runs the form modally on the stack; AInfo's contacts change only when the result is mrOk.
bool TSelectContactsForm::Execute(TInfoObject *AInfo, QWidget *AOwner)
{
    TSelectContactsForm form(AInfo, TSelectFolderForm::OwnerForm(AOwner));
    TSelectFolderForm::CenterOnOwner(&form);
    return form.ShowModal() == mrOk;
}
