#pragma once

#include "foundation/ui/kqBaseFrm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Offers two ways to open a read-only data file: clear its read-only attribute, or open a writable
// copy. A writable file in a folder that may not be written gets the copy only. Nothing changes on
// disk before OK.
class TQueryOpenReadOnlyFileForm : public TkqBaseForm
{
    Q_OBJECT
public:
    TQueryOpenReadOnlyFileForm(const QString &AFileName, QWidget *AOwner = nullptr);

    // True when the file (or its copy, whose name then replaces AFileName) may now be opened.
    static bool Execute(QString &AFileName, QWidget *AOwner = nullptr);

    // The "..." button: asks for the copy's name.
    void BrowseCopyName();
    // The OK button's work; true when the dialog may close with OK.
    bool Apply();
    QString FileToOpen() const
    {
        return FFileToOpen;
    }

    QLabel *lblPrompt;
    QRadioButton *rbRemoveReadOnly;
    QRadioButton *rbOpenCopy;
    QLineEdit *edtCopyName;
    QPushButton *btnBrowseCopy;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    void UpdateControls();

    QString FFileName;
    QString FFileToOpen;
    bool FFolderReadOnly = false;
};
