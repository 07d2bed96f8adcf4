/*
 * Creates and sets up password line edits and fills the outgoing-authentication combo box.
 */
#include "shell/widgets/PasswordWidgets.h"

#include "model/datafile/QvDBFileBase.h"
#include "model/records/PasswordUtils.h"
#include "platform/system/SysUtils.h"

#include <QComboBox>
#include <QLineEdit>

QLineEdit *TPasswordWidgets::NewDataFilePasswordEdit(QWidget *AParent, const char *AName)
{
    auto *edit = new QLineEdit(AParent);
    edit->setObjectName(QLatin1String(AName));
    edit->setEchoMode(QLineEdit::Password);
    // The length limit is read from the data file instance once, when the edit is created.
    edit->setMaxLength(TQvDBFileBase::GetInstance()->GetMaxUserPasswordLength());
    return edit;
}

void TPasswordWidgets::SetPasswordHidden(QLineEdit *AEdit, bool AHide)
{
    KQ_ASSERT(AEdit != nullptr);
    AEdit->setEchoMode(AHide ? QLineEdit::Password : QLineEdit::Normal);
    // The echo character of the platform's style varies; the editors show "*".
    if (AHide)
        AEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    else
        AEdit->setStyleSheet(QString());
}

void TPasswordWidgets::FillAuthenticationItems(QComboBox *AItems)
{
    KQ_ASSERT(AItems != nullptr);
    AItems->clear();
    // The values 0 and 1 serve both as item data and as the argument for each item's text.
    AItems->addItem(TPasswordUtils::AuthenticationToText(0), 0);
    AItems->addItem(TPasswordUtils::AuthenticationToText(1), 1);
}
