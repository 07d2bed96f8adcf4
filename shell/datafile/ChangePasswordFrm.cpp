/*
 * Builds a fixed-width dialog with three password edits and OK and Cancel buttons. OK runs
 * CheckInput and ends the modal run with mrOk only when both checks pass; otherwise the dialog
 * stays open for another try. Execute runs the form on the stack and reads the new password before
 * the form is destroyed.
 */
#include "shell/datafile/ChangePasswordFrm.h"

#include "foundation/ui/kqUIUtils.h"
#include "shell/widgets/PasswordWidgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TChangePasswordForm::TChangePasswordForm(const QString &ACurrentPassword, QWidget *AOwner)
    : TkqBaseForm(AOwner), FCurrentPassword(ACurrentPassword)
{
    setObjectName(QStringLiteral("ChangePasswordForm"));
    setWindowTitle(QStringLiteral("更改密码"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    edtOldPassword = TPasswordWidgets::NewDataFilePasswordEdit(this, "edtOldPassword");
    edtNewPassword = TPasswordWidgets::NewDataFilePasswordEdit(this, "edtNewPassword");
    edtConfirmPassword = TPasswordWidgets::NewDataFilePasswordEdit(this, "edtConfirmPassword");
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("旧密码:"), edtOldPassword);
    form->addRow(QStringLiteral("新密码:"), edtNewPassword);
    form->addRow(QStringLiteral("确认新密码:"), edtConfirmPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // Only the width is fixed; the height follows the layout.
    setFixedWidth(300);

    // A failed check sets no modal result, so the dialog keeps running with the offending edit
    // focused.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (CheckInput())
            SetModalResult(mrOk);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    edtOldPassword->setFocus();
}

bool TChangePasswordForm::Execute(const QString &ACurrentPassword, QString &ANewPassword, QWidget *AOwner)
{
    // The form lives only for this call, so the new password must be copied out before returning.
    TChangePasswordForm form(ACurrentPassword, AOwner);
    if (form.ShowModal() != mrOk)
        return false;
    ANewPassword = form.NewPassword();
    return true;
}

QString TChangePasswordForm::NewPassword() const
{
    return edtNewPassword->text();
}

bool TChangePasswordForm::CheckInput()
{
    // Exact text comparison against the password passed to the constructor; nothing is trimmed.
    if (edtOldPassword->text() != FCurrentPassword)
    {
        // Focus and selection are set before the warning so that, once it is closed, typing
        // replaces the wrong entry.
        TUIUtils::FocusAndSelectAll(edtOldPassword);
        TMsgBoxUtils::ShowWarning(QStringLiteral("密码不对，请重新输入。"), nullptr, mboTaskModal | mboTopMost);
        return false;
    }
    // Reached only when the old password matched. Two empty edits count as equal, so an empty new
    // password passes.
    if (edtNewPassword->text() != edtConfirmPassword->text())
    {
        TUIUtils::FocusAndSelectAll(edtConfirmPassword);
        TMsgBoxUtils::ShowWarning(QStringLiteral("密码与确认密码不一致。请重新输入。"), nullptr,
                                  mboTaskModal | mboTopMost);
        return false;
    }
    return true;
}
