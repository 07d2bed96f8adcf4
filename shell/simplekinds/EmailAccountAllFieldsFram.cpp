/*
 * Builds the details frame of an e-mail account as three captioned groups of field rows (general,
 * incoming server and outgoing server) and registers that frame for TEmailAccount records. Each
 * row ties a dataset field name to a caption. Passwords are shown through MaskedText and the
 * outgoing authentication type through IndexedText, not as their stored values.
 */
#include "shell/simplekinds/EmailAccountAllFieldsFram.h"

#include "model/records/PasswordObject.h"
#include "model/records/PasswordUtils.h"

TEmailAccountAllFieldsFrame::TEmailAccountAllFieldsFrame(QWidget *AOwner) : TInfoAllFieldsFrame(AOwner)
{
    setObjectName(QStringLiteral("EmailAccountAllFieldsFrame"));
    // These strings are passed both to AddCategoryRow as heading rows and to AddFieldRow as the
    // group a row belongs to, so the two calls must use the same text; this is what lets both
    // servers reuse captions such as 服务器地址.
    const QString general = QStringLiteral("通用");
    const QString incoming = QStringLiteral("接收邮件服务器");
    const QString outgoing = QStringLiteral("发送邮件服务器");
    AddCategoryRow(general);
    AddFieldRow(general, QStringLiteral("C_EmailAddress"), QStringLiteral("邮件地址"));
    AddFieldRow(general, QStringLiteral("C_WebmailURL"), QStringLiteral("Webmail网址"));
    AddCategoryRow(incoming);
    AddFieldRow(incoming, QStringLiteral("C_IncomingHost"), QStringLiteral("服务器地址"));
    AddFieldRow(incoming, QStringLiteral("C_IncomingPort"), QStringLiteral("端口号"));
    AddFieldRow(incoming, QStringLiteral("C_IncomingUserName"), QStringLiteral("帐户名"));
    AddFieldRow(incoming, QStringLiteral("C_IncomingPassword"), QStringLiteral("密码"), MaskedText());
    AddFieldRow(incoming, QStringLiteral("C_IncomingUseSecurePasswordAuth"), QStringLiteral("安全密码验证登录"));
    AddFieldRow(incoming, QStringLiteral("C_IncomingRequireSSL"), QStringLiteral("要求安全连接"));
    AddCategoryRow(outgoing);
    AddFieldRow(outgoing, QStringLiteral("C_OutgoingHost"), QStringLiteral("服务器地址"));
    AddFieldRow(outgoing, QStringLiteral("C_OutgoingPort"), QStringLiteral("端口号"));
    // The stored integer picks an entry of this list by position: 0 shows AuthenticationToText(0)
    // and 1 shows AuthenticationToText(1).
    AddFieldRow(outgoing, QStringLiteral("C_OutgoingAuthenticationType"), QStringLiteral("登录验证类型"),
                IndexedText({TPasswordUtils::AuthenticationToText(0), TPasswordUtils::AuthenticationToText(1)}));
    AddFieldRow(outgoing, QStringLiteral("C_OutgoingSameAsIncoming"), QStringLiteral("登录使用与接收服务器相同设置"));
    AddFieldRow(outgoing, QStringLiteral("C_OutgoingUserName"), QStringLiteral("帐户名"));
    AddFieldRow(outgoing, QStringLiteral("C_OutgoingPassword"), QStringLiteral("密码"), MaskedText());
    AddFieldRow(outgoing, QStringLiteral("C_OutgoingUseSecurePasswordAuth"), QStringLiteral("安全密码验证登录"));
    AddFieldRow(outgoing, QStringLiteral("C_OutgoingRequireSSL"), QStringLiteral("要求安全连接"));
}

// Maps TEmailAccount's class info to this frame class, so the details of e-mail account records
// are built with this frame.
void RegisterEmailAccountAllFieldsFramUnit()
{
    TInfoDetailsFrame::RegisterDetailsFrameClass(TEmailAccount::ClassInfo(),
                                                 TInfoDetailsFrameClass::Of<TEmailAccountAllFieldsFrame>());
}
