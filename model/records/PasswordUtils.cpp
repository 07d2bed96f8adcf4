#include "model/records/PasswordUtils.h"

#include "platform/system/SysUtils.h"

#include <QComboBox>
#include <QLineEdit>

namespace
{
const QString NoAuthenticationText = QStringLiteral("不要求身份验证");
const QString AuthenticationText = QStringLiteral("要求身份验证");
} // namespace

void TPasswordUtils::SetPasswordHidden(QLineEdit *AEdit, bool AHide)
{
    KQ_ASSERT(AEdit != nullptr);
    AEdit->setEchoMode(AHide ? QLineEdit::Password : QLineEdit::Normal);
    // The echo character of the platform's style varies; the editors show "*".
    if (AHide)
        AEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    else
        AEdit->setStyleSheet(QString());
}

QString TPasswordUtils::MaskPassword(const QString &AText)
{
    return QString(AText.size(), QLatin1Char('*'));
}

void TPasswordUtils::FillAuthenticationItems(QComboBox *AItems)
{
    KQ_ASSERT(AItems != nullptr);
    AItems->clear();
    AItems->addItem(AuthenticationToText(0), 0);
    AItems->addItem(AuthenticationToText(1), 1);
}

QString TPasswordUtils::AuthenticationToText(int AValue)
{
    KQ_ASSERT(IsValidOutgoingAuthenticationType(AValue));
    return AValue == 0 ? NoAuthenticationText : AuthenticationText;
}

bool TPasswordUtils::TextToAuthentication(const QString &AText)
{
    return AText.compare(AuthenticationText, Qt::CaseInsensitive) == 0 || AText.contains(QStringLiteral("Login"));
}

bool TPasswordUtils::IsValidOutgoingAuthenticationType(int AValue)
{
    return AValue == 0 || AValue == 1;
}
