/*
 * Builds a modal dialog in which the user picks a range of records, writes the report for those
 * records into an in-memory HTML string through TExporter, and hands that string to the print
 * system to load. The progress bar is split in half: the export fills the first half through its
 * callback, and the print system's load progress listener fills the second. FWorking, FLoading and
 * FCancelled are shared by all handlers. A cancel during the run only sets FCancelled after
 * confirmation; it is acted on after the export or when DocumentComplete closes the dialog. The
 * listeners are added in the constructor and removed in the destructor.
 */
#include "shell/importexport/ReportBuilderFrm.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/richtext/kqHtmlPrintSystem.h"
#include "model/options/Options.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/db/DataSet.h"
#include "platform/system/ScopeExit.h"
#include "shell/folders/SelectFolderFrm.h"
#include "shell/importexport/ExportFrm.h"
#include "shell/importexport/Exporter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

// FInfoClass comes from a dynamic_cast, so it is null when the registered class for AInfoTypeID is
// not a TInfoObjectClass; the assert below catches that.
TReportBuilderForm::TReportBuilderForm(THtmlPrintSystem *APrintSystem, int AInfoTypeID, QWidget *AOwner,
                                       TGridViewSetting *AGridSetting, TDataSet *APageRecords, int AFolderID)
    : TkqBaseForm(TSelectFolderForm::OwnerForm(AOwner)), Radios(std::make_unique<TRangeRadios>()),
      FPrintSystem(APrintSystem), FInfoTypeID(AInfoTypeID),
      FInfoClass(dynamic_cast<const TInfoObjectClass *>(TInfoTypeMgr::GetInstance()->GetInfoClass(AInfoTypeID)))
{
    KQ_ASSERT(FPrintSystem != nullptr && FInfoClass != nullptr);
    setObjectName(QStringLiteral("ReportBuilderForm"));
    setWindowTitle(QStringLiteral("%1报表").arg(FInfoClass->GetItemCaption()));
    resize(420, 300);
    auto *layout = new QVBoxLayout(this);
    pcReport = new QTabWidget(this);
    auto *page = new QWidget(pcReport);
    auto *pageLayout = new QVBoxLayout(page);
    auto *range = new QGroupBox(QStringLiteral("打印以下数据:"), page);
    auto *rangeLayout = new QVBoxLayout(range);
    Radios->Create(range);
    for (QRadioButton *radio : {Radios->CurrentView, Radios->Folder, Radios->FolderAndSubFolders, Radios->All})
        rangeLayout->addWidget(radio);
    pageLayout->addWidget(range);
    pageLayout->addStretch(1);
    pcReport->addTab(page, FInfoClass->GetInfoTypeCaption());
    layout->addWidget(pcReport, 1);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setTextVisible(false);
    // With a range of 0..100, each half of the run gets 50 steps.
    pbProgress->setRange(0, 100);
    pbProgress->hide();
    layout->addWidget(pbProgress);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // FRange owns the choice among the four radios and later supplies the record source and grid
    // setting for the chosen range.
    FRange = std::make_unique<TInfoRecordRangeSelectionController>(Radios->CurrentView, AGridSetting, APageRecords,
                                                                   AFolderID, AInfoTypeID, Radios->All,
                                                                   Radios->FolderAndSubFolders, Radios->Folder);
    ConnectCommand(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
    ConnectCommand(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    // These listeners hear every document the print system loads, not only this report, so
    // LoadProgress and DocumentComplete check FWorking and FLoading first.
    FPrintSystem->AddDocumentCompleteListener(TMethod<THtmlPrintSystem *>(this, &TReportBuilderForm::DocumentComplete));
    FPrintSystem->AddProgressListener(TMethod<THtmlPrintSystem *, int, int>(this, &TReportBuilderForm::LoadProgress));
}

TReportBuilderForm::~TReportBuilderForm()
{
    // The same method pairs are removed, so the print system does not keep calling this form after
    // it is destroyed.
    FPrintSystem->RemoveDocumentCompleteListener(
        TMethod<THtmlPrintSystem *>(this, &TReportBuilderForm::DocumentComplete));
    FPrintSystem->RemoveProgressListener(
        TMethod<THtmlPrintSystem *, int, int>(this, &TReportBuilderForm::LoadProgress));
}

bool TReportBuilderForm::Execute(THtmlPrintSystem *APrintSystem, int AInfoTypeID, QWidget *AOwner,
                                 TGridViewSetting *AGridSetting, TDataSet *APageRecords, int AFolderID)
{
    // The form lives on the stack, so its listeners are removed as soon as Execute returns.
    TReportBuilderForm form(APrintSystem, AInfoTypeID, AOwner, AGridSetting, APageRecords, AFolderID);
    TSelectFolderForm::CenterOnOwner(&form);
    return form.ShowModal() == mrOk;
}

void TReportBuilderForm::OKClick()
{
    // Events processed during the export could start a second run; this guard ignores it.
    if (FWorking)
        return;
    FWorking = true;
    FCancelled = false;
    // The range is locked so the record source cannot change while the report is written.
    FRange->DisableRadios();
    pbProgress->setValue(0);
    pbProgress->show();
    btnOK->setEnabled(false);
    QString report;
    TDataSet *records = FRange->GetRecordSource();
    TGridViewSetting *setting = FRange->GetGridViewSetting();
    TExportableFieldInfoDynArray fields;
    TExportableFieldInfoProvider(FInfoTypeID).GetExportableFields(setting, fields);
    // The title is the single-item caption when the source has fewer than two records; a null
    // source gets the type caption.
    THtmlFileWriter writer(&report,
                           records && records->RecordCount() < 2 ? FInfoClass->GetItemCaption()
                                                                 : FInfoClass->GetInfoTypeCaption(),
                           TAppInfo::GetReportTemplateFileName());
    TExportFieldFormatter formatter(FInfoClass->GetTableName());
    QElapsedTimer lastProcess;
    lastProcess.start();
    {
        // When the block is left through a failure, this restores the dialog so the user can press
        // OK again.
        const TScopeFail offerRetry([&] {
            FWorking = false;
            pbProgress->hide();
            btnOK->setEnabled(true);
        });
        TUIUtils::ShowWaitCursor(true);
        const TScopeExit cursor([] { TUIUtils::ShowWaitCursor(false); });
        // The report is always written whole; a cancel only keeps it from being loaded.
        TExporter::Export(
            FInfoTypeID, records,
            [&](int APosition, bool &, int ATotal) {
                // Maps export progress to the first half: record 30 of 60 with a maximum of 100
                // gives 30 * 50 / 60 = 25. The qint64 keeps the product from overflowing, and a
                // total of zero or less shows 50.
                const int half = pbProgress->maximum() / 2;
                pbProgress->setValue(ATotal <= 0 ? half : int(qint64(APosition) * half / ATotal));
                // Processing events at most every 40 ms lets a cancel click or a close reach
                // ConfirmCancel during the export.
                if (lastProcess.elapsed() >= 40)
                {
                    QApplication::processEvents();
                    lastProcess.restart();
                }
            },
            &formatter, &writer, fields, setting);
    }
    // A cancel confirmed during the export closes the dialog without loading the report.
    if (FCancelled)
    {
        FWorking = false;
        SetModalResult(mrCancel);
        close();
        return;
    }
    // Marks that the next completed document belongs to this report.
    FLoading = true;
    FPrintSystem->NavigateToHtml(report);
}

void TReportBuilderForm::LoadProgress(THtmlPrintSystem *, int AProgress, int AProgressMax)
{
    if (!FWorking)
        return;
    // Maps load progress to the second half: 3 of 4 gives 50 + 3 * 50 / 4 = 87. A negative
    // progress counts as 0, and a maximum of zero or less fills the bar.
    const int half = pbProgress->maximum() / 2;
    pbProgress->setValue(AProgressMax <= 0 ? pbProgress->maximum()
                                           : half + int(qint64(qMax(AProgress, 0)) * half / AProgressMax));
}

void TReportBuilderForm::DocumentComplete(THtmlPrintSystem *)
{
    if (!FWorking || !FLoading)
        return;
    // A cancel confirmed while the document was loading still ends the dialog with mrCancel.
    TCommandGuard::Run(
        [this] {
            pbProgress->setValue(pbProgress->maximum());
            FWorking = false;
            FLoading = false;
            SetModalResult(FCancelled ? mrCancel : mrOk);
            close();
        },
        this);
}

bool TReportBuilderForm::ConfirmCancel()
{
    // Asks only while no cancel is pending; after that it returns true without asking again.
    if (!FCancelled && TMsgBoxUtils::ConfirmYesNo(QStringLiteral("确实要取消当前操作吗？"), 1, this))
        FCancelled = true;
    return FCancelled;
}

void TReportBuilderForm::CancelClick()
{
    // While a run is in progress, Cancel only requests a stop; the dialog closes after the export
    // or in DocumentComplete.
    if (FWorking)
    {
        ConfirmCancel();
        return;
    }
    SetModalResult(mrCancel);
    close();
}

void TReportBuilderForm::closeEvent(QCloseEvent *AEvent)
{
    if (FWorking)
    {
        // The close is refused during a run so the form is not closed while the export or the load
        // still uses it.
        AEvent->ignore();
        ConfirmCancel();
        return;
    }
    TkqBaseForm::closeEvent(AEvent);
}
