#pragma once

#include "foundation/ui/kqBaseFrm.h"
#include "shell/importexport/CSVImporter.h"
#include "shell/importexport/ProgressPump.h"

#include <functional>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class TkqTreeView;

// The three steps of a CSV import into one kind: the file and the folder, the mapping of the file's
// columns to the kind's fields (proposed by the matching rules; what the user changes is learned
// when the import runs), then the import with its progress, a cancel that leaves nothing, and the
// counts of records imported and left out, with the lines and reasons of those left out.
class TImportForm : public TkqBaseForm
{
    Q_OBJECT
public:
    TImportForm(int AInfoTypeID, int AFolderID, QWidget *AOwner);
    ~TImportForm() override;

    // Shows the dialog modally; true when records were imported.
    static bool Execute(int AInfoTypeID, int AFolderID, QWidget *AOwner);

    // Told the kind after records of it were imported. Services that keep their own lists of
    // records (the reminders of events and tasks, the desktop sticky notes) register here to
    // rebuild them, since an import sends no record notifications.
    using TImportedListener = std::function<void(int AInfoTypeID)>;
    static int AddImportedListener(TImportedListener AListener);
    static void RemoveImportedListener(int AID);

    int GetStep() const
    {
        return FStep;
    }
    void GoToStep(int AStep);
    // Reads the file; a file that cannot be imported gives the message and leaves the dialog as it
    // was. True when the file was taken.
    bool LoadFile(const QString &AFileName);
    const TImportResult &GetResult() const
    {
        return FResult;
    }
    bool IsImporting() const
    {
        return FImporting;
    }

    // Step 0.
    QLineEdit *edtFileName = nullptr;
    QPushButton *btnBrowse = nullptr;
    QComboBox *cbFileType = nullptr;
    TkqTreeView *tvFolders = nullptr;
    QLabel *lblFolder = nullptr;
    // Step 1.
    QLabel *lblReadingNote = nullptr;
    QTreeWidget *lvMapping = nullptr;
    QLabel *lblSourceField = nullptr;
    QComboBox *cbTargetField = nullptr;
    QPushButton *btnRestoreDefault = nullptr;
    QMenu *pmMapping = nullptr;
    // Step 2.
    QLabel *lblImportFile = nullptr;
    QLabel *lblImportFolderCaption = nullptr;
    QLabel *lblImportFolder = nullptr;
    QLabel *lblRecordCount = nullptr;
    QLabel *lblImportingPrompt = nullptr;
    QProgressBar *pbProgress = nullptr;
    QPlainTextEdit *memProblems = nullptr;
    // Buttons.
    QStackedWidget *pgSteps = nullptr;
    QPushButton *btnPrev = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnCancel = nullptr;

    void BrowseFile();
    void NextStep();
    void PrevStep();
    void StartImport();
    void RestoreDefaultMapping();
    void CancelClick();

protected:
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void CreateControls();
    bool LeaveStep(int AStep);
    void EnterStep(int AStep);
    void FillMappingList();
    void MappingRowChanged();
    void TargetFieldChanged();
    void ShowMappingMenu(const QPoint &AGlobalPos);
    void SetRowTarget(const QString &ADisplayName);
    QString FieldNameOfDisplayName(const QString &ADisplayName) const;
    QString DisplayNameOfFieldName(const QString &AFieldName) const;
    // Asks whether to cancel the running import; true when the user said yes.
    bool ConfirmCancel();

    int FInfoTypeID;
    int FFolderID;
    int FStep = -1;
    bool FImporting = false;
    bool FCancelled = false;
    bool FFillingMapping = false;
    TFieldNameDisplayNamePairDynArray FFields;
    std::unique_ptr<TImportFieldMatchRuleManager> FRuleManager;
    std::unique_ptr<TCSVFileReader> FProvider;
    std::unique_ptr<TImportTableDataFieldMapping> FMapping;
    TImportResult FResult;
    TProgressPump FProgress{FCancelled};
};
