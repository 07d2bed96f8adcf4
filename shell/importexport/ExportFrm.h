#pragma once

#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDomainBase.h"
#include "foundation/ui/kqBaseFrm.h"
#include "shell/importexport/ProgressPump.h"

#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TDataSet;
class TGridViewSetting;
class TInfoObjectClass;
class TInfoViewDataSet;
class TViewSetting;

// The records a list command works on: the current view (the page's rows, filtered and sorted as
// shown), the current folder, the current folder with its sub-folders, or all records of the kind.
// The folder ranges are offered only when the page shows a folder, the current view only when the
// page has rows to give. The data of a range is built when first asked for after the range changed.
class TInfoRecordRangeSelectionController
{
public:
    // The page's setting and records may be nullptr; AFolderID is MinInt when the page shows no
    // folder. The all-records radio gets the kind's all-items caption.
    TInfoRecordRangeSelectionController(QRadioButton *ACurrentView, TGridViewSetting *APageSetting,
                                        TDataSet *APageRecords, int AFolderID, int AInfoTypeID, QRadioButton *AAll,
                                        QRadioButton *AFolderAndSubFolders, QRadioButton *AFolder);
    ~TInfoRecordRangeSelectionController();

    TGridViewSetting *GetGridViewSetting();
    TDataSet *GetRecordSource();
    QString GetRangeCaption() const;
    void DisableRadios();
    // How many times the range's data was built (tests).
    int GetBuildCount() const
    {
        return FBuildCount;
    }

private:
    QRadioButton *SelectedRadio() const;
    void Rebuild();

    QRadioButton *FCurrentView;
    QRadioButton *FAll;
    QRadioButton *FFolderAndSubFolders;
    QRadioButton *FFolder;
    TGridViewSetting *FPageSetting;
    TDataSet *FPageRecords;
    int FFolderID;
    int FInfoTypeID;
    const TInfoObjectClass *FInfoClass;
    QRadioButton *FBuiltRadio = nullptr;
    TDomainPtr<TViewSetting> FViewSetting;
    std::unique_ptr<TInfoViewDataSet> FRecords;
    int FBuildCount = 0;
};

// The four range radios of the export and report dialogs, in a layout of their own.
struct TRangeRadios
{
    QRadioButton *CurrentView = nullptr;
    QRadioButton *Folder = nullptr;
    QRadioButton *FolderAndSubFolders = nullptr;
    QRadioButton *All = nullptr;
    void Create(QWidget *AParent);
};

// The two steps of an export: the kind of file, the file and the range; then the summary, the
// export with its progress and a cancel that leaves the target as it was.
class TExportForm : public TkqBaseForm
{
    Q_OBJECT
public:
    TExportForm(int AInfoTypeID, int AFolderID, QWidget *AOwner, TGridViewSetting *AGridSetting,
                TDataSet *APageRecords);
    ~TExportForm() override;

    // Shows the dialog modally; true when it closed after an export.
    static bool Execute(int AInfoTypeID, int AFolderID, QWidget *AOwner, TGridViewSetting *AGridSetting,
                        TDataSet *APageRecords);

    int GetStep() const
    {
        return FStep;
    }
    void GoToStep(int AStep);
    TInfoRecordRangeSelectionController *GetRangeController() const
    {
        return FRange.get();
    }
    // The number of records written by the last export; -1 before and after a cancel.
    int GetExportedCount() const
    {
        return FExported;
    }

    QRadioButton *rbCSV = nullptr;
    QRadioButton *rbHTML = nullptr;
    QLineEdit *edtFileName = nullptr;
    QPushButton *btnBrowse = nullptr;
    TRangeRadios Radios;
    QLabel *lblTargetFile = nullptr;
    QLabel *lblRange = nullptr;
    QLabel *lblRecordCount = nullptr;
    QCheckBox *cbOpenAfterExport = nullptr;
    QLabel *lblExportingPrompt = nullptr;
    QProgressBar *pbProgress = nullptr;
    QStackedWidget *pgSteps = nullptr;
    QPushButton *btnPrev = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnCancel = nullptr;

    void BrowseFile();
    void NextStep();
    void PrevStep();
    void StartExport();
    void CancelClick();

protected:
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void CreateControls();

    int FInfoTypeID;
    const TInfoObjectClass *FInfoClass;
    std::unique_ptr<TInfoRecordRangeSelectionController> FRange;
    TDataSet *FRecordSource = nullptr;
    int FStep = -1;
    bool FExporting = false;
    bool FCancelled = false;
    int FExported = -1;
    TProgressPump FProgress{FCancelled};
};
