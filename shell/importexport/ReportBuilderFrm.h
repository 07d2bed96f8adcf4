#pragma once

#include "foundation/ui/kqBaseFrm.h"

#include <QString>

#include <memory>

class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDataSet;
class TGridViewSetting;
class THtmlPrintSystem;
class TInfoObjectClass;
class TInfoRecordRangeSelectionController;
struct TRangeRadios;

// The report of a list for printing: the chosen range of records is written as HTML from the
// report template, in memory only (the rows may be passwords' titles and user names), then the
// print system loads it; the dialog closes with OK once the document is loaded, so the caller can
// print it or show its preview. A cancel while the report is written lets it be finished but
// loads nothing.
class TReportBuilderForm : public TkqBaseForm
{
    Q_OBJECT
public:
    TReportBuilderForm(THtmlPrintSystem *APrintSystem, int AInfoTypeID, QWidget *AOwner, TGridViewSetting *AGridSetting,
                       TDataSet *APageRecords, int AFolderID);
    ~TReportBuilderForm() override;

    // Shows the dialog modally; true on OK (the report is loaded by the print system).
    static bool Execute(THtmlPrintSystem *APrintSystem, int AInfoTypeID, QWidget *AOwner,
                        TGridViewSetting *AGridSetting, TDataSet *APageRecords, int AFolderID);

    TInfoRecordRangeSelectionController *GetRangeController() const
    {
        return FRange.get();
    }

    QTabWidget *pcReport = nullptr;
    std::unique_ptr<TRangeRadios> Radios;
    QProgressBar *pbProgress = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void OKClick();
    void CancelClick();

protected:
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void DocumentComplete(THtmlPrintSystem *ASender);
    void LoadProgress(THtmlPrintSystem *ASender, int AProgress, int AProgressMax);
    bool ConfirmCancel();

    THtmlPrintSystem *FPrintSystem;
    int FInfoTypeID;
    const TInfoObjectClass *FInfoClass;
    std::unique_ptr<TInfoRecordRangeSelectionController> FRange;
    bool FLoading = false;
    bool FWorking = false;
    bool FCancelled = false;
};
