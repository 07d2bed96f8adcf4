#pragma once

#include "foundation/ui/kqBaseFrm.h"
#include "model/holidays/HolidayFileImporter.h"

#include <QList>
#include <QStringList>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The dialog "导入节日": the user picks a predefined holiday file of the locale (or all of them, or
// any other holiday file), ticks the holidays wanted and imports them as yearly whole-day events,
// with an optional reminder some days ahead and an optional skip of holidays that exist already.
class TImportHolidaysForm : public TkqBaseForm
{
    Q_OBJECT
public:
    explicit TImportHolidaysForm(QWidget *AOwner = nullptr);
    ~TImportHolidaysForm() override;

    // Shows the dialog modally; true when it closed after an import that was not cancelled.
    // ARemindersAdded is then whether the holidays got reminders.
    static bool Execute(bool &ARemindersAdded, QWidget *AOwner = nullptr);

    // The predefined files that yield at least one holiday, in name order.
    const QStringList &GetPredefinedFiles() const
    {
        return FPredefinedFiles;
    }
    const QList<IHolidayFileInfoPtr> &GetShownFiles() const
    {
        return FShownFiles;
    }
    void LoadHolidayList();
    void UpdateEnabledStates();
    // The commands, also for tests.
    void BrowseHolidaysFile();
    void ImportFromFileClicked();
    void SelectAll(int AMode);
    void Import();
    void Cancel();
    bool IsImporting() const
    {
        return FImporting;
    }
    const THolidayImportResult &GetLastResult() const
    {
        return FLastResult;
    }

    QRadioButton *rbImportPredefinedHolidays;
    QComboBox *cbPredefinedHolidayGroups;
    QRadioButton *rbImportFromHolidaysFile;
    QLineEdit *edtHolidaysFile;
    QPushButton *btnBrowse;
    QLabel *lblHolidayGroupTitle;
    QListWidget *clbHolidays;
    QPushButton *btnSelectAll;
    QPushButton *btnUnselectAll;
    QPushButton *btnReverseSelect;
    QCheckBox *cbRemind;
    QComboBox *cbRemindBeforeDays;
    QCheckBox *cbCheckDupHoliday;
    QLabel *lblImportingPrompt;
    QProgressBar *pbProgress;
    QPushButton *btnImport;
    QPushButton *btnCancel;
    QAction *actBrowseHolidaysFile;
    QAction *actSelectAll;
    QAction *actUnselectAll;
    QAction *actReverseSelect;
    QAction *actImport;
    QAction *actCancel;

protected:
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void FindPredefinedFiles();
    // Tells the user about a file of their own that yields nothing or has entries it cannot read.
    void CheckChosenFile(const QString &AFileName, const IHolidayFileInfoPtr &AInfo);
    void Progress(int APosition, bool &ACancel, int ATotal);
    void SetImportingState(bool AImporting);
    void ShowResult(const THolidayImportResult &AResult);
    bool AskCancel();

    QStringList FPredefinedFiles;
    QList<IHolidayFileInfoPtr> FShownFiles;
    bool FAllGroupItem = false;
    bool FImporting = false;
    bool FCancelRequested = false;
    THolidayImportResult FLastResult;
};
