/*
 * Lists a password record's title, related address, user name, account and masked password as
 * ungrouped details rows, and registers the frame for TPassword records.
 */
#include "shell/simplekinds/PasswordAllFieldsFram.h"

#include "model/records/PasswordObject.h"

TPasswordAllFieldsFrame::TPasswordAllFieldsFrame(QWidget *AOwner) : TInfoAllFieldsFrame(AOwner)
{
    setObjectName(QStringLiteral("PasswordAllFieldsFrame"));
    AddFieldRow(QString(), QStringLiteral("C_Title"), QStringLiteral("标题"));
    AddFieldRow(QString(), QStringLiteral("C_Location"), QStringLiteral("相关网址"));
    AddFieldRow(QString(), QStringLiteral("C_UserName"), QStringLiteral("用户名"));
    AddFieldRow(QString(), QStringLiteral("C_AccountID"), QStringLiteral("帐号"));
    // Only this row gets MaskedText, so the password is the only value hidden in the details.
    AddFieldRow(QString(), QStringLiteral("C_Password"), QStringLiteral("密码"), MaskedText());
}

void RegisterPasswordAllFieldsFramUnit()
{
    TInfoDetailsFrame::RegisterDetailsFrameClass(TPassword::ClassInfo(),
                                                 TInfoDetailsFrameClass::Of<TPasswordAllFieldsFrame>());
}
