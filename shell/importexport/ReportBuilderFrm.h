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

// The report of a list for printing: the chosen range of records is written as an HTML file from
// the report template (into the "Files" folder of the per-user report folder, named after the
// kind), then the print system loads it; the dialog closes with OK once the document is loaded, so
// the caller can print it or show its preview. A cancel while the file is written lets the file
// be finished but loads nothing.
class TReportBuilderForm : public TkqBaseForm
{
    Q_OBJECT
public:
    TReportBuilderForm(THtmlPrintSystem *APrintSystem, int AInfoTypeID, QWidget *AOwner,
                       TGridViewSetting *AGridSetting, TDataSet *APageRecords, int AFolderID);
    ~TReportBuilderForm() override;

    // Shows the dialog modally; the report file's name on OK (loaded by the print system), else "".
    static QString Execute(THtmlPrintSystem *APrintSystem, int AInfoTypeID, QWidget *AOwner,
                           TGridViewSetting *AGridSetting, TDataSet *APageRecords, int AFolderID);

    QString GetReportFileName() const
    {
        return FReportFileName;
    }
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
    QString FReportFileName;
    bool FWorking = false;
    bool FCancelled = false;
};
