#pragma once

#include "foundation/ui/kqBaseFrm.h"

class QLineEdit;
class QPushButton;

// Asks for the current password and a new one typed twice. An empty new password removes the
// protection.
class TChangePasswordForm : public TkqBaseForm
{
    Q_OBJECT
public:
    TChangePasswordForm(const QString &ACurrentPassword, QWidget *AOwner = nullptr);

    // True with the new password in ANewPassword when the user confirmed valid entries.
    static bool Execute(const QString &ACurrentPassword, QString &ANewPassword, QWidget *AOwner = nullptr);

    // The OK button's checks: the old password, then the confirmation (letter case counts).
    bool CheckInput();
    QString NewPassword() const;

    QLineEdit *edtOldPassword;
    QLineEdit *edtNewPassword;
    QLineEdit *edtConfirmPassword;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    QString FCurrentPassword;
};
