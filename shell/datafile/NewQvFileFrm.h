#pragma once

#include "model/datafile/QvDBFileBase.h"
#include "foundation/ui/kqBaseFrm.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Creates a new data file with an optional password and makes it the current one.
class TNewQvFileForm : public TkqBaseForm
{
    Q_OBJECT
public:
    // Posted to itself when the dialog starts without a location: it asks for one at once.
    static constexpr int WM_BROWSE_LOCATION = 2997;

    // The holiday import dialog lives above the shell; it registers here at start-up. It returns
    // true when it was closed with OK.
    using THolidayImportDialog = std::function<bool(QWidget *AOwner)>;
    static void SetHolidayImportDialog(THolidayImportDialog ADialog);

    TNewQvFileForm(const QString &AFileName, QWidget *AOwner = nullptr,
                   const TQvDBFileBase::TBeforeCloseCallback &ABeforeClose = TQvDBFileBase::TBeforeCloseCallback());

    // True when the new file was created and opened.
    static bool Execute(const QString &AFileName, QWidget *AOwner,
                        const TQvDBFileBase::TBeforeCloseCallback &ABeforeClose);

    // The "浏览..." button.
    void Browse();
    // The OK button's checks; true when the file may be created.
    bool CheckInput();
    // The OK button: checks, creates the file and offers the holidays; true when the dialog closes.
    bool CreateNewFile();

    QLineEdit *edtLocation;
    QPushButton *btnBrowse;
    QLineEdit *edtPassword;
    QLineEdit *edtConfirmPassword;
    QLabel *lblPasswordNote;
    QCheckBox *chkImportHolidays;
    QLabel *lblProgress;
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    void customEvent(QEvent *AEvent) override;

private:
    // The target may be replaced: another program does not hold it open. Shows why not.
    bool CheckTargetFree(const QString &AFileName);
    void SetButtonsEnabled(bool AEnabled);

    TQvDBFileBase::TBeforeCloseCallback FBeforeClose;
};
