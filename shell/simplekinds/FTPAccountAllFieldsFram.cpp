/*
 * Lists the fields of an FTP account as five ungrouped rows in the details pane, with the password
 * masked, and registers this frame for TFTPAccount records.
 */
#include "shell/simplekinds/FTPAccountAllFieldsFram.h"

#include "model/records/PasswordObject.h"

TFTPAccountAllFieldsFrame::TFTPAccountAllFieldsFrame(QWidget *AOwner) : TInfoAllFieldsFrame(AOwner)
{
    setObjectName(QStringLiteral("FTPAccountAllFieldsFrame"));
    // Every row gets the empty category string and no AddCategoryRow is made, so the rows form one
    // ungrouped list.
    AddFieldRow(QString(), QStringLiteral("C_Name"), QStringLiteral("名称"));
    AddFieldRow(QString(), QStringLiteral("C_Host"), QStringLiteral("服务器"));
    AddFieldRow(QString(), QStringLiteral("C_Port"), QStringLiteral("端口号"));
    AddFieldRow(QString(), QStringLiteral("C_UserName"), QStringLiteral("用户名"));
    AddFieldRow(QString(), QStringLiteral("C_Password"), QStringLiteral("密码"), MaskedText());
}

void RegisterFTPAccountAllFieldsFramUnit()
{
    TInfoDetailsFrame::RegisterDetailsFrameClass(TFTPAccount::ClassInfo(),
                                                 TInfoDetailsFrameClass::Of<TFTPAccountAllFieldsFrame>());
}
