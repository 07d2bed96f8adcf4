/*
 * Implements a modal dialog that edits one view setting on three tabs: the visible columns through
 * an embedded frame, up to SortRowCount sort keys, and the general options for the details and
 * comment panes. LoadControls fills the controls from FViewSetting, and SaveControls writes them
 * into any grid and general setting pair. That pair is either the real setting (SaveAndApply) or a
 * pair of copies used only to detect unsaved edits (ControlsChanged). OK and Apply validate, save
 * and call the optional apply callback. Reset restores defaults through FManager, reloads the
 * controls and applies them at once. The apply-to menu first saves pending edits, after
 * confirmation, and then has FManager copy the setting to other views.
 */
#include "shell/listpage/CustomizeInfoViewFrm.h"

#include "foundation/app/kqCommandGuard.h"

#include "model/records/Folder.h"
#include "shell/listpage/ViewSetting.h"
#include "foundation/grid/kqCustomizeGridColumnsFram.h"
#include "foundation/grid/kqGridViewCustomizer.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "foundation/ui/kqGroupLine.h"
#include "foundation/core/kqMessages.h"
#include "foundation/ui/kqUIUtils.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// One caption per sort row. The array is sized by SortRowCount, so BuildControls can index it by
// row directly.
const char *const SortRowCaptions[TCustomizeInfoViewForm::SortRowCount] = {
    "第一排序字段:", "第二排序字段:", "第三排序字段:", "第四排序字段:"};

QString NoneItemText()
{
    return QStringLiteral("[无]");
}

// Falls back to the main form, then to the first top-level QMainWindow, and returns null when
// neither exists, so the dialog has no owner.
QWidget *DefaultOwner()
{
    if (QWidget *mainForm = TUIUtils::MainForm())
        return mainForm;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(widget) != nullptr)
            return widget;
    return nullptr;
}

// The caption of the comment column belongs to the record class, not to its metaclass, so a
// throw-away record answers it.
QString CommentCaptionOf(const TInfoObjectClass *AInfoClass)
{
    if (AInfoClass != nullptr)
    {
        try
        {
            TDomainObjectPtr record = AInfoClass->Create(MinInt, false);
            if (auto *info = dynamic_cast<TInfoObject *>(record.get()))
                return info->GetCommentCaption();
        }
        catch (const Exception &)
        {
        }
    }
    // Reached when the class is null, the created record is not a TInfoObject, or creating it
    // throws an Exception.
    return QStringLiteral("备注");
}
} // namespace

bool TCustomizeInfoViewForm::Execute(TViewSetting *AViewSetting, TGridViewCustomizer *AGridCustomizer, QWidget *AOwner,
                                     const TApplyViewSettingCallback &AApplyCallback, void *ACallbackData)
{
    // The dialog is owned by the caller's window, not by the widget that was passed in.
    QWidget *owner = AOwner != nullptr ? AOwner->window() : DefaultOwner();
    auto form =
        std::make_unique<TCustomizeInfoViewForm>(AViewSetting, AGridCustomizer, owner, AApplyCallback, ACallbackData);
    const bool result = form->ShowModal() == mrOk;
    // The result is read before the form is destroyed, and the form is destroyed before Execute
    // returns.
    form.reset();
    return result;
}

TCustomizeInfoViewForm::TCustomizeInfoViewForm(TViewSetting *AViewSetting, TGridViewCustomizer *AGridCustomizer,
                                               QWidget *AOwner, const TApplyViewSettingCallback &AApplyCallback,
                                               void *ACallbackData)
    : TkqBaseForm(AOwner), FViewSetting(AViewSetting), FGridCustomizer(AGridCustomizer),
      FManager(std::make_unique<TViewSettingManager>(AViewSetting)), FApplyCallback(AApplyCallback),
      FCallbackData(ACallbackData)
{
    KQ_ASSERT(FViewSetting != nullptr && FGridCustomizer != nullptr);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("CustomizeInfoViewForm"));
    setWindowTitle(QStringLiteral("自定义视图"));
    BuildControls();
    LoadControls();
    resize(420, 400);
    // Centers the dialog over the owner's window after the final resize. With the owner's center
    // at (500,400) and rect() centered at (209,199), the dialog moves to (291,201).
    if (AOwner != nullptr)
        move(AOwner->window()->geometry().center() - rect().center());
}

TCustomizeInfoViewForm::~TCustomizeInfoViewForm() = default;

void TCustomizeInfoViewForm::BuildControls()
{
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));

    // The tab pages have no parent here; addTab gives them pcMain as parent.
    tsColumns = new QWidget;
    tsColumns->setObjectName(QStringLiteral("tsColumns"));
    auto *columnsLayout = new QVBoxLayout(tsColumns);
    columnsLayout->setContentsMargins(8, 8, 8, 8);
    pcMain->addTab(tsColumns, QStringLiteral("显示字段"));

    tsSort = new QWidget;
    tsSort->setObjectName(QStringLiteral("tsSort"));
    auto *sortLayout = new QGridLayout(tsSort);
    sortLayout->setContentsMargins(12, 12, 12, 12);
    sortLayout->setVerticalSpacing(10);
    // Row i of the grid holds the label, the field combo and the direction combo of sort key i.
    for (int i = 0; i < SortRowCount; ++i)
    {
        const QString number = QString::number(i + 1);
        lblSortByField[i] = new QLabel(QString::fromUtf8(SortRowCaptions[i]), tsSort);
        lblSortByField[i]->setObjectName(QStringLiteral("lblSortByField") + number);
        cbSortByField[i] = new QComboBox(tsSort);
        cbSortByField[i]->setObjectName(QStringLiteral("cbSortByField") + number);
        cbSortDirection[i] = new QComboBox(tsSort);
        cbSortDirection[i]->setObjectName(QStringLiteral("cbSortDirection") + number);
        cbSortDirection[i]->setMinimumWidth(80);
        lblSortByField[i]->setBuddy(cbSortByField[i]);
        sortLayout->addWidget(lblSortByField[i], i, 0);
        sortLayout->addWidget(cbSortByField[i], i, 1);
        sortLayout->addWidget(cbSortDirection[i], i, 2);
    }
    sortLayout->setColumnStretch(1, 1);
    // The stretch row below the last sort row keeps the rows at the top of the tab.
    sortLayout->setRowStretch(SortRowCount, 1);
    pcMain->addTab(tsSort, QStringLiteral("排序方式"));

    tsGeneral = new QWidget;
    tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    auto *generalLayout = new QVBoxLayout(tsGeneral);
    generalLayout->setContentsMargins(12, 12, 12, 12);
    glDetails = new TkqGroupLine(QStringLiteral("详细信息"), tsGeneral);
    glDetails->setObjectName(QStringLiteral("glDetails"));
    cbShowDetails = new QCheckBox(QStringLiteral("显示详细信息"), tsGeneral);
    cbShowDetails->setObjectName(QStringLiteral("cbShowDetails"));
    lblShowDetailsFieldRange = new QLabel(QStringLiteral("显示字段:"), tsGeneral);
    lblShowDetailsFieldRange->setObjectName(QStringLiteral("lblShowDetailsFieldRange"));
    cbShowDetailsFieldRange = new QComboBox(tsGeneral);
    cbShowDetailsFieldRange->setObjectName(QStringLiteral("cbShowDetailsFieldRange"));
    lblShowDetailsFieldRange->setBuddy(cbShowDetailsFieldRange);
    rbShowDetailsAtLeftSide = new QRadioButton(QStringLiteral("显示在左侧"), tsGeneral);
    rbShowDetailsAtLeftSide->setObjectName(QStringLiteral("rbShowDetailsAtLeftSide"));
    rbShowDetailsAtRightSide = new QRadioButton(QStringLiteral("显示在右侧"), tsGeneral);
    rbShowDetailsAtRightSide->setObjectName(QStringLiteral("rbShowDetailsAtRightSide"));
    glComment = new TkqGroupLine(QStringLiteral("注释"), tsGeneral);
    glComment->setObjectName(QStringLiteral("glComment"));
    cbShowComment = new QCheckBox(QStringLiteral("显示注释"), tsGeneral);
    cbShowComment->setObjectName(QStringLiteral("cbShowComment"));
    rbShowCommentAtLeftSide = new QRadioButton(QStringLiteral("显示在左侧"), tsGeneral);
    rbShowCommentAtLeftSide->setObjectName(QStringLiteral("rbShowCommentAtLeftSide"));
    rbShowCommentAtRightSide = new QRadioButton(QStringLiteral("显示在右侧"), tsGeneral);
    rbShowCommentAtRightSide->setObjectName(QStringLiteral("rbShowCommentAtRightSide"));
    // Each pair is exclusive on its own; the pairs are coupled by the click handlers.
    auto *detailsGroup = new QButtonGroup(this);
    detailsGroup->addButton(rbShowDetailsAtLeftSide);
    detailsGroup->addButton(rbShowDetailsAtRightSide);
    auto *commentGroup = new QButtonGroup(this);
    commentGroup->addButton(rbShowCommentAtLeftSide);
    commentGroup->addButton(rbShowCommentAtRightSide);

    // Each option row is indented 20 pixels so it sits under its group line.
    auto *rangeRow = new QHBoxLayout;
    rangeRow->setContentsMargins(20, 0, 0, 0);
    rangeRow->addWidget(lblShowDetailsFieldRange);
    rangeRow->addWidget(cbShowDetailsFieldRange, 1);
    auto *detailsSideRow = new QHBoxLayout;
    detailsSideRow->setContentsMargins(20, 0, 0, 0);
    detailsSideRow->addWidget(rbShowDetailsAtLeftSide);
    detailsSideRow->addWidget(rbShowDetailsAtRightSide);
    detailsSideRow->addStretch(1);
    auto *commentCheckRow = new QHBoxLayout;
    commentCheckRow->setContentsMargins(20, 0, 0, 0);
    commentCheckRow->addWidget(cbShowComment);
    commentCheckRow->addStretch(1);
    auto *detailsCheckRow = new QHBoxLayout;
    detailsCheckRow->setContentsMargins(20, 0, 0, 0);
    detailsCheckRow->addWidget(cbShowDetails);
    detailsCheckRow->addStretch(1);
    auto *commentSideRow = new QHBoxLayout;
    commentSideRow->setContentsMargins(20, 0, 0, 0);
    commentSideRow->addWidget(rbShowCommentAtLeftSide);
    commentSideRow->addWidget(rbShowCommentAtRightSide);
    commentSideRow->addStretch(1);
    generalLayout->addWidget(glDetails);
    generalLayout->addLayout(detailsCheckRow);
    generalLayout->addLayout(rangeRow);
    generalLayout->addLayout(detailsSideRow);
    generalLayout->addSpacing(8);
    generalLayout->addWidget(glComment);
    generalLayout->addLayout(commentCheckRow);
    generalLayout->addLayout(commentSideRow);
    generalLayout->addStretch(1);
    pcMain->addTab(tsGeneral, QStringLiteral("显示设置"));

    // With auto-default off on every other button, Enter triggers only OK.
    btnReset = new QPushButton(QStringLiteral("恢复为默认"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnReset->setAutoDefault(false);
    btnApplyTo = new QPushButton(QStringLiteral("应用到"), this);
    btnApplyTo->setObjectName(QStringLiteral("btnApplyTo"));
    btnApplyTo->setAutoDefault(false);
    pmApplyTo = new QMenu(btnApplyTo);
    pmApplyTo->setObjectName(QStringLiteral("pmApplyTo"));
    // The actions get no text here; LoadApplyToActions sets their text and visibility, which
    // depend on the info class and the view type.
    actApplyToAllSubFolders = AddApplyToAction("actApplyToAllSubFolders");
    actApplyToAllCongeners = AddApplyToAction("actApplyToAllCongeners");
    actApplyToAllInfos = AddApplyToAction("actApplyToAllInfos");
    actApplyToDeletedInfos = AddApplyToAction("actApplyToDeletedInfos");
    actApplyToFindResults = AddApplyToAction("actApplyToFindResults");
    btnApplyTo->setMenu(pmApplyTo);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    btnApply = new QPushButton(QStringLiteral("应用"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnApply->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnReset);
    buttons->addWidget(btnApplyTo);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcMain, 1);
    layout->addLayout(buttons);

    ConnectCommand(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
    // Cancel saves nothing, but changes already made through Apply, Reset or the apply-to menu
    // stay in effect.
    ConnectCommand(btnCancel, &QPushButton::clicked, this, [this]() { SetModalResult(mrCancel); });
    ConnectCommand(btnApply, &QPushButton::clicked, this, [this] { ApplyClick(); });
    ConnectCommand(btnReset, &QPushButton::clicked, this, [this] { ResetClick(); });
    ConnectCommand(rbShowDetailsAtLeftSide, &QRadioButton::clicked, this, [this]() { DetailsPositionClicked(true); });
    ConnectCommand(rbShowDetailsAtRightSide, &QRadioButton::clicked, this, [this]() { DetailsPositionClicked(false); });
    ConnectCommand(rbShowCommentAtLeftSide, &QRadioButton::clicked, this, [this]() { CommentPositionClicked(true); });
    ConnectCommand(rbShowCommentAtRightSide, &QRadioButton::clicked, this, [this]() { CommentPositionClicked(false); });
}

QAction *TCustomizeInfoViewForm::AddApplyToAction(const char *AName)
{
    QAction *action = pmApplyTo->addAction(QString());
    action->setObjectName(QString::fromLatin1(AName));
    // Each action captures itself, so ApplyToExecute can tell which target was chosen.
    ConnectCommand(action, &QAction::triggered, this, [this, action]() { ApplyToExecute(action); });
    return action;
}

void TCustomizeInfoViewForm::LoadControls()
{
    // The columns frame is rebuilt on every load, for example after Reset, instead of being
    // reloaded in place.
    if (frmColumns != nullptr)
    {
        tsColumns->layout()->removeWidget(frmColumns);
        delete frmColumns;
    }
    frmColumns = new TCustomizeGridColumnsFrame(tsColumns);
    tsColumns->layout()->addWidget(frmColumns);
    frmColumns->LoadSetting(FViewSetting->GetGridSetting(), FGridCustomizer);

    LoadSortControls();
    LoadGeneralControls();
    LoadApplyToActions();
}

void TCustomizeInfoViewForm::LoadSortControls()
{
    TGridViewSetting *grid = FViewSetting->GetGridSetting();
    int sortableCount = 0;
    for (int row = 0; row < SortRowCount; ++row)
    {
        // Every row starts with a none item: an empty column name for the field and sdNone for the
        // direction. Index 0 therefore always means "not sorted".
        cbSortByField[row]->clear();
        cbSortByField[row]->addItem(NoneItemText(), QString());
        cbSortDirection[row]->clear();
        cbSortDirection[row]->addItem(NoneItemText(), int(sdNone));
        cbSortDirection[row]->addItem(QStringLiteral("升序"), int(sdAscending));
        cbSortDirection[row]->addItem(QStringLiteral("降序"), int(sdDescending));
    }
    // Only sortable columns are offered, in grid column order, and every row gets the same list.
    for (int i = 0; i < grid->GetColumnInfoCount(); ++i)
    {
        const QString column = grid->GetColumnInfo(i)->ColumnName();
        if (!FGridCustomizer->CanSortColumn(column))
            continue;
        ++sortableCount;
        for (int row = 0; row < SortRowCount; ++row)
            cbSortByField[row]->addItem(FGridCustomizer->GetColumnCaption(column), column);
    }

    // Shows one row per sortable column, up to SortRowCount. For example, with 6 columns of which
    // 2 are sortable, rows 0 and 1 are shown and rows 2 and 3 are hidden.
    const int visibleRows = std::min({grid->GetColumnInfoCount(), sortableCount, int(SortRowCount)});
    for (int row = 0; row < SortRowCount; ++row)
    {
        const bool visible = row < visibleRows;
        lblSortByField[row]->setVisible(visible);
        cbSortByField[row]->setVisible(visible);
        cbSortDirection[row]->setVisible(visible);
        // Every row is reset to none before the stored sort is applied.
        cbSortByField[row]->setCurrentIndex(0);
        cbSortDirection[row]->setCurrentIndex(0);
    }

    TDataSetSortInfo *sortInfo = grid->GetSortInfo();
    // Sort entries past the visible rows are not shown. SaveControls skips hidden rows, so saving
    // keeps only the entries that are shown.
    for (int i = 0; i < sortInfo->GetCount() && i < visibleRows; ++i)
    {
        const QString fieldName = sortInfo->GetFieldName(i);
        // Matching skips the none item at index 0 and compares field names without regard to case.
        // A field that has no match leaves the row at none.
        for (int item = 1; item < cbSortByField[i]->count(); ++item)
        {
            const QString column = cbSortByField[i]->itemData(item).toString();
            if (FGridCustomizer->GetColumnFieldName(column).compare(fieldName, Qt::CaseInsensitive) == 0)
            {
                cbSortByField[i]->setCurrentIndex(item);
                break;
            }
        }
        const int direction = cbSortDirection[i]->findData(int(sortInfo->GetDirection(i)));
        // A stored direction that is not among the three items shows as none.
        cbSortDirection[i]->setCurrentIndex(direction < 0 ? 0 : direction);
    }
}

void TCustomizeInfoViewForm::LoadGeneralControls()
{
    TGeneralViewSetting *general = FViewSetting->GetGeneralSetting();
    const TInfoObjectClass *infoClass = FViewSetting->GetInfoClass();

    // Setting a radio button from code sends no click, so the coupling stays out of the way here.
    cbShowDetails->setChecked(general->GetShowDetails());
    cbShowComment->setChecked(general->GetShowComment());
    // The comment side is always the opposite of the details side, and both come from
    // GetShowDetailsAtLeft. Details at left checks details-left and comment-right.
    rbShowDetailsAtLeftSide->setChecked(general->GetShowDetailsAtLeft());
    rbShowDetailsAtRightSide->setChecked(!general->GetShowDetailsAtLeft());
    rbShowCommentAtLeftSide->setChecked(!general->GetShowDetailsAtLeft());
    rbShowCommentAtRightSide->setChecked(general->GetShowDetailsAtLeft());

    cbShowDetailsFieldRange->clear();
    // When the range is not allowed, or findData finds no item and returns -1, the combo has no
    // current data. SaveControls then stores the default range.
    const bool rangeAllowed = general->GetAllowSetShowDetailsFieldRange();
    if (rangeAllowed)
    {
        // The three ranges of the all-fields frames, which every kind's details frame offers.
        cbShowDetailsFieldRange->addItem(QStringLiteral("所有字段"), int(sdfrAllFields));
        cbShowDetailsFieldRange->addItem(QStringLiteral("已填充字段"), int(sdfrFilledFields));
        cbShowDetailsFieldRange->addItem(QStringLiteral("未填充字段"), int(sdfrEmptyFields));
        cbShowDetailsFieldRange->setCurrentIndex(
            cbShowDetailsFieldRange->findData(general->GetShowDetailsFieldRange()));
    }

    // The side radios choose between the two panes, so they are shown only when both can be
    // toggled. The General tab is hidden when neither can.
    const bool details = general->GetAllowToggleShowDetails();
    const bool comment = general->GetAllowToggleShowComment();
    glDetails->setVisible(details);
    cbShowDetails->setVisible(details);
    lblShowDetailsFieldRange->setVisible(details && rangeAllowed);
    cbShowDetailsFieldRange->setVisible(details && rangeAllowed);
    glComment->setVisible(comment);
    cbShowComment->setVisible(comment);
    for (QRadioButton *button :
         {rbShowDetailsAtLeftSide, rbShowDetailsAtRightSide, rbShowCommentAtLeftSide, rbShowCommentAtRightSide})
        button->setVisible(details && comment);
    pcMain->setTabVisible(pcMain->indexOf(tsGeneral), details || comment);

    const QString commentCaption = CommentCaptionOf(infoClass);
    glComment->SetCaption(commentCaption);
    cbShowComment->setText(QStringLiteral("显示%1").arg(commentCaption));
}

void TCustomizeInfoViewForm::LoadApplyToActions()
{
    const TInfoObjectClass *infoClass = FViewSetting->GetInfoClass();
    // A null info class leaves the captions in the action texts empty.
    const QString allItems = infoClass ? infoClass->GetAllItemsCaption() : QString();
    const QString deletedItems = infoClass ? infoClass->GetDeletedItemsCaption() : QString();
    const QString itemCaption = infoClass ? infoClass->GetItemCaption() : QString();
    actApplyToAllSubFolders->setText(QStringLiteral("所有下级文件夹视图"));
    actApplyToAllCongeners->setText(QStringLiteral("所有同类视图"));
    actApplyToAllInfos->setText(QStringLiteral("“%1”视图").arg(allItems));
    actApplyToDeletedInfos->setText(QStringLiteral("“%1”视图").arg(deletedItems));
    actApplyToFindResults->setText(QStringLiteral("“搜索%1结果”视图").arg(itemCaption));

    const int type = FViewSetting->GetViewSettingType();
    // Apply to subfolders is offered only for a folder view whose folder has child folders. Each
    // type-wide target is hidden for the view's own type, and congeners is always offered.
    actApplyToAllSubFolders->setVisible(
        type == vstFolder &&
        TFolderGateway::HasChildFolders(FViewSetting->GetInfoTypeID(), FViewSetting->GetFolderID()));
    actApplyToAllInfos->setVisible(type != vstAllInfos);
    actApplyToDeletedInfos->setVisible(type != vstDeletedInfos);
    actApplyToFindResults->setVisible(type != vstFindResults);
    actApplyToAllCongeners->setVisible(true);
}

// Picking a side for one pane moves the other pane to the opposite side. setChecked from code
// sends no click, so the two handlers do not trigger each other. Checking one button of a group
// unchecks its partner.
void TCustomizeInfoViewForm::DetailsPositionClicked(bool ALeft)
{
    (ALeft ? rbShowCommentAtRightSide : rbShowCommentAtLeftSide)->setChecked(true);
}

void TCustomizeInfoViewForm::CommentPositionClicked(bool ALeft)
{
    (ALeft ? rbShowDetailsAtRightSide : rbShowDetailsAtLeftSide)->setChecked(true);
}

bool TCustomizeInfoViewForm::ValidateControls()
{
    // At least one column must stay checked.
    if (frmColumns->CheckedCount() == 0)
    {
        TUIUtils::FocusControl(frmColumns->lbColumns);
        TMsgBoxUtils::ShowInfo(SkqSelectAtLeastOneColumn(), this);
        return false;
    }
    // Two visible rows may not name the same column. Rows set to none and hidden rows are ignored.
    // If rows 0 and 2 both pick one column, focus goes to row 0.
    for (int i = 0; i < SortRowCount; ++i)
    {
        if (cbSortByField[i]->isHidden() || cbSortByField[i]->currentData().toString().isEmpty())
            continue;
        for (int j = i + 1; j < SortRowCount; ++j)
        {
            if (!cbSortByField[j]->isHidden() &&
                cbSortByField[j]->currentData().toString() == cbSortByField[i]->currentData().toString())
            {
                TUIUtils::FocusControl(cbSortByField[i]);
                TMsgBoxUtils::ShowInfo(QStringLiteral("不能选择相同的排序字段。"), this);
                return false;
            }
        }
    }
    return true;
}

void TCustomizeInfoViewForm::SaveControls(TGridViewSetting *AGridSetting, TGeneralViewSetting *AGeneralSetting)
{
    frmColumns->SaveSetting(AGridSetting);
    TDataSetSortInfo *sortInfo = AGridSetting->GetSortInfo();
    // The sort is rebuilt from scratch in row order. Rows without a field or without a direction
    // are skipped and the gaps close up, so rows 0 and 2 become entries 0 and 1.
    sortInfo->Clear();
    for (int row = 0; row < SortRowCount; ++row)
    {
        if (cbSortByField[row]->isHidden())
            continue;
        const QString column = cbSortByField[row]->currentData().toString();
        const int direction = cbSortDirection[row]->currentData().toInt();
        if (column.isEmpty() || direction == sdNone)
            continue;
        sortInfo->AddField(FGridCustomizer->GetColumnFieldName(column), static_cast<TSortDirection>(direction));
    }

    AGeneralSetting->SetShowDetails(cbShowDetails->isChecked());
    // Only the details side is stored; the comment side follows as its opposite.
    AGeneralSetting->SetShowDetailsAtLeft(rbShowDetailsAtLeftSide->isChecked());
    const QVariant range = cbShowDetailsFieldRange->currentData();
    AGeneralSetting->SetShowDetailsFieldRange(
        range.isValid() ? range.toInt() : FViewSetting->GetDefaultGeneralViewSetting().ShowDetailsFieldRange);
    AGeneralSetting->SetShowComment(cbShowComment->isChecked());
}

// Detects unsaved edits without touching the real settings. Copies are rebuilt from the XML of the
// current settings, the controls are saved into the copies, and the XML is compared.
bool TCustomizeInfoViewForm::ControlsChanged()
{
    TGridViewSetting *grid = FViewSetting->GetGridSetting();
    TGeneralViewSetting *general = FViewSetting->GetGeneralSetting();
    const QString gridXml = grid->SaveToXml();
    const QString generalXml = general->SaveToXml();
    TGridViewSetting gridCopy(grid->StretchColumnName(), gridXml);
    TGeneralViewSetting generalCopy;
    generalCopy.Assign(*general);
    SaveControls(&gridCopy, &generalCopy);
    return gridCopy.SaveToXml() != gridXml || generalCopy.SaveToXml() != generalXml;
}

void TCustomizeInfoViewForm::CallApplyCallback()
{
    // The callback is optional; an empty one is skipped.
    if (FApplyCallback)
        FApplyCallback(FCallbackData);
}

void TCustomizeInfoViewForm::SaveAndApply()
{
    SaveControls(FViewSetting->GetGridSetting(), FViewSetting->GetGeneralSetting());
    CallApplyCallback();
}

void TCustomizeInfoViewForm::OKClick()
{
    if (!ValidateControls())
        return;
    SaveAndApply();
    SetModalResult(mrOk);
}

void TCustomizeInfoViewForm::ApplyClick()
{
    if (!ValidateControls())
        return;
    SaveAndApply();
}

void TCustomizeInfoViewForm::ResetClick()
{
    if (!TMsgBoxUtils::ConfirmYesNo(QStringLiteral("确实要将当前视图设置恢复为默认视图设置吗？"), 1, this))
        return;
    // Reset takes effect at once. A later Cancel does not undo it.
    FManager->ResetToDefault();
    LoadControls();
    SaveAndApply();
}

void TCustomizeInfoViewForm::ApplyToExecute(QAction *AAction)
{
    KQ_ASSERT(AAction != nullptr);
    const QString caption = AAction->text();
    if (!ValidateControls())
        return;
    if (ControlsChanged())
    {
        // Pending edits must first reach FViewSetting, which FManager was built on. Any answer
        // other than the one checked below stops the whole action.
        const int answer = TMsgBoxUtils::ConfirmYesNoCancel(
            QStringLiteral("应用到%1前，需要先保存当前视图设置。\n确认要保存当前视图设置吗？").arg(caption), 1, this);
        if (answer != 1)
            return;
        SaveAndApply();
    }
    if (!TMsgBoxUtils::ConfirmYesNo(QStringLiteral("确实要将当前视图设置应用到 %1 吗？").arg(caption), 1, this))
        return;

    // The operation is chosen by which action was triggered. The last branch asserts that it is
    // the find-results action.
    std::function<void()> operation;
    if (AAction == actApplyToAllSubFolders)
        operation = [this]() { FManager->ApplyToAllSubFoldersViews(); };
    else if (AAction == actApplyToAllCongeners)
        operation = [this]() { FManager->ApplyToAllCongenerViews(); };
    else if (AAction == actApplyToAllInfos)
        operation = [this]() { FManager->ApplyToViewSettingType(vstAllInfos); };
    else if (AAction == actApplyToDeletedInfos)
        operation = [this]() { FManager->ApplyToViewSettingType(vstDeletedInfos); };
    else
    {
        KQ_ASSERT(AAction == actApplyToFindResults);
        operation = [this]() { FManager->ApplyToViewSettingType(vstFindResults); };
    }
    // The confirmation below is shown after the operation has run.
    TUIUtils::RunWithWaitCursor(false, operation);
    TMsgBoxUtils::ShowInfo(QStringLiteral("已成功将当前视图设置应用到%1。").arg(caption), this);
}
