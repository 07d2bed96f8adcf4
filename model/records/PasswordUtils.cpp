/*
 * Converts password-record values for display and import: it masks a secret as asterisks, maps the
 * outgoing-authentication code 0 or 1 to its text and back, and checks that the code is 0 or 1.
 */
#include "model/records/PasswordUtils.h"

#include "platform/system/SysUtils.h"

namespace
{
const QString NoAuthenticationText = QStringLiteral("不要求身份验证");
const QString AuthenticationText = QStringLiteral("要求身份验证");
} // namespace

QString TPasswordUtils::MaskPassword(const QString &AText)
{
    return QString(AText.size(), QLatin1Char('*'));
}

QString TPasswordUtils::AuthenticationToText(int AValue)
{
    KQ_ASSERT(IsValidOutgoingAuthenticationType(AValue));
    return AValue == 0 ? NoAuthenticationText : AuthenticationText;
}

bool TPasswordUtils::TextToAuthentication(const QString &AText)
{
    // The "Login" test is case-sensitive, unlike the comparison with the authentication text.
    return AText.compare(AuthenticationText, Qt::CaseInsensitive) == 0 || AText.contains(QStringLiteral("Login"));
}

bool TPasswordUtils::IsValidOutgoingAuthenticationType(int AValue)
{
    return AValue == 0 || AValue == 1;
}
