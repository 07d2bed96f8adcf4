/*
 * A two-step export dialog. The first page picks CSV or HTML, a target file and one of four ranges
 * of records; the second shows the file, range and record count, then runs the export.
 * TInfoRecordRangeSelectionController turns the checked range radio into a record source and a
 * grid layout, and builds them only when the checked radio differs from the last one built.
 * GoToStep(1) takes the record source so the count shown is of the rows later exported;
 * StartExport takes the matching layout, picks the exportable fields and a writer, and calls
 * TExporter::Export. While FExporting is set, going back, restarting and closing are refused, and
 * a cancel only sets FCancelled after confirmation.
 */
#include "shell/importexport/ExportFrm.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqDialogButtons.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "foundation/ui/kqDialogFactory.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/options/Options.h"
#include "model/records/FolderUtils.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/db/DataSet.h"
#include "platform/system/ScopeExit.h"
#include "shell/folders/SelectFolderFrm.h"
#include "shell/importexport/Exporter.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/listpage/ViewSetting.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{
// Null when the type's class is not a TInfoObjectClass; both constructors below assert against
// that.
const TInfoObjectClass *InfoClassOf(int AInfoTypeID)
{
    return dynamic_cast<const TInfoObjectClass *>(TInfoTypeMgr::GetInstance()->GetInfoClass(AInfoTypeID));
}

// The ORDER BY clause of a layout's sort, naming only columns the table has.
QString OrderByOf(TGridViewSetting *ASetting, const QString &ATable)
{
    // No layout, or a layout without a sort, gives an empty clause, so the query keeps whatever
    // order it has.
    if (!ASetting || !ASetting->GetSortInfo())
        return QString();
    TDataSet *structure = OpenDataFileConnection()->GetTableStructure(ATable);
    TDataSetSortInfo *sort = ASetting->GetSortInfo();
    QStringList items;
    for (int i = 0; i < sort->GetCount(); ++i)
    {
        const QString field = sort->GetFieldName(i);
        // Sort fields the table lacks are skipped: a sort of Name descending then a vanished
        // column Gone gives " ORDER BY Name DESC", and one of only Gone gives an empty clause.
        if (!structure->FindField(field))
            continue;
        items << (sort->GetDirection(i) == TSortDirection::sdDescending ? field + QStringLiteral(" DESC") : field);
    }
    return items.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + items.join(QLatin1Char(','));
}

// The ORDER BY of the rows as the kind's list page shows them with ASetting: the sort of its stored
// layout, or where it stores none (a file made without the pages' layouts, the demo file among
// them) the sort the page is designed with, which the page shows then.
QString ShownOrderByOf(TViewSetting *ASetting, const TInfoObjectClass *AInfoClass)
{
    const QString table = AInfoClass->GetTableName();
    // Read before the layout is: once loaded, its text is never empty.
    if (ASetting->GetGridSettingText().isEmpty())
        if (const TInfoViewClass *viewClass = TInfoViewBaseForm::FindViewClass(AInfoClass))
        {
            // The designed layout is loaded into a local setting only to read its sort; the view
            // setting itself is left without a layout.
            QString designed;
            TInfoViewBaseForm::GetDefaultGridViewSettingText(viewClass, designed);
            TGridViewSetting layout;
            layout.LoadFromXml(designed);
            return OrderByOf(&layout, table);
        }
    // Here the stored layout's sort is used.
    return OrderByOf(ASetting->GetGridSetting(), table);
}
} // namespace

// --- the range --------------------------------------------------------------------------------

TInfoRecordRangeSelectionController::TInfoRecordRangeSelectionController(
    QRadioButton *ACurrentView, TGridViewSetting *APageSetting, TDataSet *APageRecords, int AFolderID, int AInfoTypeID,
    QRadioButton *AAll, QRadioButton *AFolderAndSubFolders, QRadioButton *AFolder)
    : FCurrentView(ACurrentView), FAll(AAll), FFolderAndSubFolders(AFolderAndSubFolders), FFolder(AFolder),
      FPageSetting(APageSetting), FPageRecords(APageRecords), FFolderID(AFolderID), FInfoTypeID(AInfoTypeID),
      FInfoClass(InfoClassOf(AInfoTypeID))
{
    // Precondition: AInfoTypeID names an info-object class, otherwise FInfoClass is null and every
    // later call dereferences it.
    KQ_ASSERT(FInfoClass != nullptr);
    FAll->setText(FInfoClass->GetAllItemsCaption());
    // MinInt stands for no folder: then neither folder range can be chosen.
    FFolder->setEnabled(AFolderID != MinInt);
    FFolderAndSubFolders->setEnabled(AFolderID != MinInt);
    // The current view is offered only when the page handed over its records.
    FCurrentView->setEnabled(APageRecords != nullptr);
    // The first choice is the current view, else the folder, else all records, so an enabled radio
    // is always checked at the start.
    if (FCurrentView->isEnabled())
        FCurrentView->setChecked(true);
    else if (FFolder->isEnabled())
        FFolder->setChecked(true);
    else
        FAll->setChecked(true);
}

TInfoRecordRangeSelectionController::~TInfoRecordRangeSelectionController() = default;

QRadioButton *TInfoRecordRangeSelectionController::SelectedRadio() const
{
    // The first checked radio in this order wins; FAll is the answer when none is checked.
    for (QRadioButton *radio : {FCurrentView, FFolder, FFolderAndSubFolders, FAll})
        if (radio->isChecked())
            return radio;
    return FAll;
}

void TInfoRecordRangeSelectionController::Rebuild()
{
    QRadioButton *selected = SelectedRadio();
    // Building only on a change lets GetGridViewSetting and GetRecordSource share one built range:
    // the count shown on the summary page and the export read the same dataset.
    if (selected == FBuiltRadio)
        return;
    FBuiltRadio = selected;
    // The old range's rows and view setting are released before the new ones are built, and
    // FBuildCount counts every rebuild, the current view's included.
    FRecords.reset();
    FViewSetting.reset();
    ++FBuildCount;
    // The current view builds nothing: the page's own setting and records are handed out.
    if (selected == FCurrentView)
        return;
    const QString table = FInfoClass->GetTableName();
    IDataSetSourcePtr rows;
    if (selected == FAll)
    {
        // All records use the all-items view with no folder; both folder ranges use the folder's
        // view setting, whose layout then decides the sort and the exported fields.
        FViewSetting = TViewSetting::Create(FInfoTypeID, false, MinInt, vstAllInfos);
        rows = TInfoObjectGateway::SelectUndeletedInfos(table, 1, QString());
    }
    else
    {
        FViewSetting = TViewSetting::Create(FInfoTypeID, false, FFolderID, vstFolder);
        if (selected == FFolder)
            rows = TInfoObjectGateway::SelectUndeletedInfosInFolder(table, 1, FFolderID, QString());
        else
            rows = TInfoObjectGateway::SelectUndeletedInfosInFolders(
                table, 1, TFolderUtils::GetDescendantFolderIDs(FInfoTypeID, FFolderID, true), QString());
    }
    // The rows as the kind's list shows them (a series at its current or next occurrence), sorted
    // as that list sorts: by what it shows.
    FRecords = TInfoViewDataSet::FindDataSetClass(FInfoClass)
                   ->CreateForRecordset(rows, ShownOrderByOf(FViewSetting.get(), FInfoClass), FInfoClass);
}

TGridViewSetting *TInfoRecordRangeSelectionController::GetGridViewSetting()
{
    Rebuild();
    // The page's layout for the current view, else the layout of the view setting built for the
    // range; this chooses the exported fields and the HTML writer's arrangement.
    return FBuiltRadio == FCurrentView ? FPageSetting : FViewSetting->GetGridSetting();
}

TDataSet *TInfoRecordRangeSelectionController::GetRecordSource()
{
    Rebuild();
    // Null only when the current view is chosen and the page passed no records, a choice the
    // constructor disables.
    return FBuiltRadio == FCurrentView ? FPageRecords : FRecords->GetDataSet();
}

QString TInfoRecordRangeSelectionController::GetRangeCaption() const
{
    // The radio's own text, so the all-records range shows the kind's caption set in the
    // controller's constructor.
    return SelectedRadio()->text();
}

void TInfoRecordRangeSelectionController::DisableRadios()
{
    // Locks the range choice by disabling all four radios.
    for (QRadioButton *radio : {FCurrentView, FFolder, FFolderAndSubFolders, FAll})
        radio->setEnabled(false);
}

// The radios are only created here; TExportForm hands them to the range controller, which sets
// their captions, enabled state and first choice.
void TRangeRadios::Create(QWidget *AParent)
{
    CurrentView = new QRadioButton(QStringLiteral("当前视图中所有记录"), AParent);
    Folder = new QRadioButton(QStringLiteral("当前文件夹中所有记录"), AParent);
    FolderAndSubFolders = new QRadioButton(QStringLiteral("当前文件夹及其子文件夹中所有记录"), AParent);
    All = new QRadioButton(QStringLiteral("所有记录"), AParent);
    CurrentView->setObjectName(QStringLiteral("rbCurrentView"));
    Folder->setObjectName(QStringLiteral("rbCurrentFolder"));
    FolderAndSubFolders->setObjectName(QStringLiteral("rbCurrentFolderAndSubFolders"));
    All->setObjectName(QStringLiteral("rbAll"));
}

// --- the dialog -------------------------------------------------------------------------------

TExportForm::TExportForm(int AInfoTypeID, int AFolderID, QWidget *AOwner, TGridViewSetting *AGridSetting,
                         TDataSet *APageRecords)
    : TkqBaseForm(TSelectFolderForm::OwnerForm(AOwner)), FInfoTypeID(AInfoTypeID), FInfoClass(InfoClassOf(AInfoTypeID))
{
    setObjectName(QStringLiteral("ExportForm"));
    KQ_ASSERT(FInfoClass != nullptr);
    setWindowTitle(QStringLiteral("导出%1").arg(FInfoClass->GetItemCaption()));
    CreateControls();
    // Made after CreateControls because it takes the radios, and before GoToStep, which asks it
    // for the record source once the second page is reached.
    FRange = std::make_unique<TInfoRecordRangeSelectionController>(Radios.CurrentView, AGridSetting, APageRecords,
                                                                   AFolderID, AInfoTypeID, Radios.All,
                                                                   Radios.FolderAndSubFolders, Radios.Folder);
    GoToStep(0);
}

TExportForm::~TExportForm() = default;

void TExportForm::CreateControls()
{
    resize(500, 380);
    auto *layout = new QVBoxLayout(this);
    pgSteps = new QStackedWidget(this);
    layout->addWidget(pgSteps, 1);

    auto *general = new QWidget(pgSteps);
    auto *generalLayout = new QVBoxLayout(general);
    auto *target = new QGroupBox(QStringLiteral("导出到"), general);
    auto *targetLayout = new QGridLayout(target);
    // CSV is the default target kind.
    rbCSV = new QRadioButton(QStringLiteral("逗号分隔文件"), target);
    rbHTML = new QRadioButton(QStringLiteral("Html文件"), target);
    rbCSV->setObjectName(QStringLiteral("rbCSV"));
    rbHTML->setObjectName(QStringLiteral("rbHTML"));
    rbCSV->setChecked(true);
    targetLayout->addWidget(rbCSV, 0, 0);
    targetLayout->addWidget(rbHTML, 0, 1);
    targetLayout->addWidget(new QLabel(QStringLiteral("文件名:"), target), 1, 0);
    edtFileName = new QLineEdit(target);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    // The name is typed only through BrowseFile's save dialog, so it always comes from a save-file
    // dialog.
    TUIUtils::SetEditReadOnly(edtFileName, true);
    btnBrowse = new QPushButton(QStringLiteral("..."), target);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setFixedWidth(32);
    auto *fileRow = new QHBoxLayout();
    fileRow->addWidget(edtFileName, 1);
    fileRow->addWidget(btnBrowse);
    targetLayout->addLayout(fileRow, 1, 1);
    generalLayout->addWidget(target);
    auto *range = new QGroupBox(QStringLiteral("导出以下记录"), general);
    auto *rangeLayout = new QVBoxLayout(range);
    Radios.Create(range);
    for (QRadioButton *radio : {Radios.CurrentView, Radios.Folder, Radios.FolderAndSubFolders, Radios.All})
        rangeLayout->addWidget(radio);
    generalLayout->addWidget(range);
    generalLayout->addStretch(1);
    pgSteps->addWidget(general);

    auto *summary = new QWidget(pgSteps);
    auto *summaryLayout = new QGridLayout(summary);
    summaryLayout->addWidget(new QLabel(QStringLiteral("导出到文件:"), summary), 0, 0);
    lblTargetFile = new QLabel(summary);
    lblTargetFile->setObjectName(QStringLiteral("lblTargetFile"));
    summaryLayout->addWidget(lblTargetFile, 0, 1);
    summaryLayout->addWidget(new QLabel(QStringLiteral("导出以下数据:"), summary), 1, 0);
    lblRange = new QLabel(summary);
    lblRange->setObjectName(QStringLiteral("lblRange"));
    summaryLayout->addWidget(lblRange, 1, 1);
    summaryLayout->addWidget(new QLabel(QStringLiteral("待导出记录总数:"), summary), 2, 0);
    lblRecordCount = new QLabel(summary);
    lblRecordCount->setObjectName(QStringLiteral("lblRecordCount"));
    summaryLayout->addWidget(lblRecordCount, 2, 1);
    cbOpenAfterExport = new QCheckBox(QStringLiteral("导出完成后查看目标文件"), summary);
    cbOpenAfterExport->setObjectName(QStringLiteral("cbOpenAfterExport"));
    summaryLayout->addWidget(cbOpenAfterExport, 3, 0, 1, 2);
    // The prompt and the progress bar stay hidden until StartExport shows them.
    lblExportingPrompt = new QLabel(QStringLiteral("正执行导出，请稍候..."), summary);
    lblExportingPrompt->setObjectName(QStringLiteral("lblExportingPrompt"));
    lblExportingPrompt->hide();
    summaryLayout->addWidget(lblExportingPrompt, 4, 0, 1, 2);
    pbProgress = new QProgressBar(summary);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setTextVisible(false);
    pbProgress->hide();
    summaryLayout->addWidget(pbProgress, 5, 0, 1, 2);
    summaryLayout->setColumnStretch(1, 1);
    summaryLayout->setRowStretch(6, 1);
    pgSteps->addWidget(summary);

    layout->addLayout(
        TkqDialogButtons::CreateStepButtons(this, QStringLiteral("开始导出"), btnPrev, btnNext, btnStart, btnCancel));

    // Changing the target kind clears the file name, so a name chosen in the other kind's save
    // dialog is not kept.
    for (QRadioButton *kind : {rbCSV, rbHTML})
        ConnectCommand(kind, &QRadioButton::clicked, this, [this] { edtFileName->clear(); });
    ConnectCommand(btnBrowse, &QPushButton::clicked, this, [this] { BrowseFile(); });
    ConnectCommand(btnNext, &QPushButton::clicked, this, [this] { NextStep(); });
    ConnectCommand(btnPrev, &QPushButton::clicked, this, [this] { PrevStep(); });
    ConnectCommand(btnStart, &QPushButton::clicked, this, [this] { StartExport(); });
    ConnectCommand(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

bool TExportForm::Execute(int AInfoTypeID, int AFolderID, QWidget *AOwner, TGridViewSetting *AGridSetting,
                          TDataSet *APageRecords)
{
    TExportForm form(AInfoTypeID, AFolderID, AOwner, AGridSetting, APageRecords);
    TSelectFolderForm::CenterOnOwner(&form);
    // True only for mrOk, which CancelClick and closeEvent set after an export finished with a
    // count of zero or more.
    return form.ShowModal() == mrOk;
}

void TExportForm::GoToStep(int AStep)
{
    FStep = AStep;
    pgSteps->setCurrentIndex(AStep);
    // Previous and Start work only on the summary page, Next only on the first page.
    btnPrev->setEnabled(AStep == 1);
    btnNext->setEnabled(AStep == 0);
    btnStart->setEnabled(AStep == 1);
    (AStep == 1 ? btnStart : btnNext)->setDefault(true);
    if (AStep != 1)
        return;
    // Reaching the summary page builds the chosen range, and FRecordSource is what StartExport
    // exports, so the count shown matches.
    FRecordSource = FRange->GetRecordSource();
    lblTargetFile->setText(QFileInfo(edtFileName->text()).fileName());
    lblRange->setText(FRange->GetRangeCaption());
    // Zero when there is no record source.
    lblRecordCount->setText(QString::number(FRecordSource ? FRecordSource->RecordCount() : 0));
}

void TExportForm::BrowseFile()
{
    // The dialog opens in the folder of the file already chosen, or its default when none is.
    const QString folder = edtFileName->text().isEmpty() ? QString() : QFileInfo(edtFileName->text()).absolutePath();
    const std::unique_ptr<TkqFileDialog> dialog = rbHTML->isChecked()
                                                      ? TDialogFactory::CreateSaveHtmlFileDialog(this, folder)
                                                      : TDialogFactory::CreateSaveCsvFileDialog(this, folder);
    // The suggested name is the kind's caption until a file has been chosen.
    dialog->FileName = edtFileName->text().isEmpty() ? FInfoClass->GetInfoTypeCaption() : edtFileName->text();
    if (dialog->Execute())
        edtFileName->setText(dialog->FileName);
}

void TExportForm::NextStep()
{
    if (FStep != 0)
        return;
    // Next with no file opens the save dialog first; a cancelled dialog leaves the first page
    // shown.
    if (edtFileName->text().isEmpty())
        BrowseFile();
    if (edtFileName->text().isEmpty())
        return;
    GoToStep(1);
}

void TExportForm::PrevStep()
{
    // Going back is refused while exporting.
    if (FStep == 1 && !FExporting)
        GoToStep(0);
}

void TExportForm::StartExport()
{
    if (FExporting || FStep != 1)
        return;
    const QString fileName = edtFileName->text();
    QString reason;
    // Checked before any control changes, so a refusal leaves the summary page as it was with only
    // a message shown.
    if (!TFileUtils::CanOpenExclusively(fileName, reason))
    {
        // The reason says what stands in the way: another program holding the file, a missing
        // folder, no permission.
        TMsgBoxUtils::ShowInfo(reason, this);
        return;
    }
    FExporting = true;
    FCancelled = false;
    // FExporting is cleared whenever StartExport returns or throws.
    const TScopeExit done([this] { FExporting = false; });
    lblExportingPrompt->setText(QStringLiteral("正执行导出，请稍候..."));
    lblExportingPrompt->show();
    pbProgress->show();
    for (QWidget *control : std::initializer_list<QWidget *>{btnPrev, btnNext, btnStart, cbOpenAfterExport})
        control->setEnabled(false);

    // The range is already built by GoToStep(1) and the radios sit on the first page, so this
    // layout belongs to FRecordSource.
    TGridViewSetting *setting = FRange->GetGridViewSetting();
    TExportableFieldInfoDynArray fields;
    TExportableFieldInfoProvider(FInfoTypeID).GetExportableFields(setting, fields);
    std::unique_ptr<IExportFileWriter> writer;
    // The HTML title is the item caption for fewer than two records, the kind's caption otherwise.
    if (rbHTML->isChecked())
        writer = std::make_unique<THtmlFileWriter>(fileName,
                                                   FRecordSource && FRecordSource->RecordCount() < 2
                                                       ? FInfoClass->GetItemCaption()
                                                       : FInfoClass->GetInfoTypeCaption(),
                                                   TAppInfo::GetReportTemplateFileName());
    else
        writer = std::make_unique<TCSVFileWriter>(fileName);
    TExportFieldFormatter formatter(FInfoClass->GetTableName());
    FProgress.Start(pbProgress);
    {
        // Undoes the started state of the page so the export can be started again.
        const TScopeFail offerRetry([&] {
            // The target is as it was; the dialog stays for another try.
            lblExportingPrompt->hide();
            pbProgress->hide();
            btnPrev->setEnabled(true);
            btnStart->setEnabled(true);
            cbOpenAfterExport->setEnabled(true);
        });
        TUIUtils::ShowWaitCursor(true);
        // The wait cursor is reset when the block is left.
        const TScopeExit cursor([] { TUIUtils::ShowWaitCursor(false); });
        FExported = TExporter::Export(
            FInfoTypeID, FRecordSource,
            [this](int APosition, bool &AAbort, int ATotal) { FProgress.Step(APosition, AAbort, ATotal); }, &formatter,
            writer.get(), fields, setting);
    }
    // A negative count closes the dialog as cancelled; FExporting is cleared first because
    // closeEvent ignores a close while it is set and the scope exit clears it only on return.
    if (FExported < 0)
    {
        FExporting = false;
        SetModalResult(mrCancel);
        close();
        return;
    }
    // On success the prompt reports the count and the cancel button becomes a close button that
    // ends the dialog with mrOk.
    lblExportingPrompt->setText(QStringLiteral("导出成功！共导出了 %1 条记录。").arg(FExported));
    if (cbOpenAfterExport->isChecked())
        TShellUtils::OpenFile(fileName);
    btnCancel->setText(QStringLiteral("关闭"));
    btnCancel->setDefault(true);
}

void TExportForm::CancelClick()
{
    if (FExporting)
    {
        // During an export the click only asks, once, whether to cancel; FCancelled records the
        // answer.
        if (!FCancelled && TMsgBoxUtils::ConfirmYesNo(QStringLiteral("确实要取消导出吗？"), 1, this))
            FCancelled = true;
        return;
    }
    // Closing after an export of zero or more records reports mrOk, else mrCancel.
    SetModalResult(FExported >= 0 ? mrOk : mrCancel);
    close();
}

void TExportForm::closeEvent(QCloseEvent *AEvent)
{
    if (FExporting)
    {
        // The window cannot be closed mid-export; the close asks to cancel instead.
        AEvent->ignore();
        if (!FCancelled && TMsgBoxUtils::ConfirmYesNo(QStringLiteral("确实要取消导出吗？"), 1, this))
            FCancelled = true;
        return;
    }
    // A title-bar close after a finished export still reports mrOk when no result was set.
    if (FExported >= 0 && ModalResult() == mrNone)
        SetModalResult(mrOk);
    TkqBaseForm::closeEvent(AEvent);
}
