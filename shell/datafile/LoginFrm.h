#pragma once

#include "foundation/ui/kqBaseFrm.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the password of a protected data file and accepts only one that opens it.
class TLoginForm : public TkqBaseForm
{
    Q_OBJECT
public:
    TLoginForm(const QString &AFileName, QWidget *AOwner = nullptr);

    // True with the password in APassword when the user confirmed a right password.
    static bool Execute(const QString &AFileName, QString &APassword, QWidget *AOwner = nullptr);

    QString Password() const;
    // The OK button's work: true (and the dialog ends) when the password opens the file.
    bool CheckPassword();

    QLabel *lblPrompt;
    QLineEdit *edtPassword;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    QString FFileName;
};
