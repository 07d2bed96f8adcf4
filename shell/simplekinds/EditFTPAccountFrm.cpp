/*
 * Builds the FTP account edit window: one general grid of name, host, port, user name and a
 * password row with its hide check box, each row bound to its field, then the standard tabs;
 * registration makes it the edit window for its record type.
 */
#include "shell/simplekinds/EditFTPAccountFrm.h"

TEditFTPAccountForm::TEditFTPAccountForm(QObject *AOwner)
    : TSimpleKindEditForm(AOwner, QStringLiteral("EditFTPAccountForm"), QStringLiteral("FTP帐户"), QSize(520, 500))
{
    AddEditRows(GeneralGrid(), {Text(QStringLiteral("名称:"), QStringLiteral("Name"), edtName),
                                Text(QStringLiteral("服务器:"), QStringLiteral("Host"), edtHost),
                                Port(QStringLiteral("端口号:"), QStringLiteral("Port"), edtPort),
                                Text(QStringLiteral("用户名:"), QStringLiteral("UserName"), edtUserName),
                                Secret(QStringLiteral("密码:"), QStringLiteral("Password"), edtPassword,
                                       QStringLiteral("隐藏密码内容"), cbHidePassword)});
    // Called after all rows are added, so the remaining tabs are set up around a complete general
    // grid.
    FinishTabs();
}

void RegisterEditFTPAccountFrmUnit()
{
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditFTPAccountForm>());
}
