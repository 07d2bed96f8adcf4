#pragma once

#include "shell/simplekinds/EditPasswordFrm.h"

// The edit window of an FTP account: name, server, port (up to nine digits), user name and the password (hidden while
// "隐藏密码内容" is ticked, as it is whenever the window opens), comment and links; the all-fields tab and a comment
// tab with the advanced editor.
class TEditFTPAccountForm : public TSimpleKindEditForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TFTPAccount)
public:
    explicit TEditFTPAccountForm(QObject *AOwner = nullptr);

    QLineEdit *edtName;
    QLineEdit *edtHost;
    QLineEdit *edtPort;
    QLineEdit *edtUserName;
    QLineEdit *edtPassword;
    QCheckBox *cbHidePassword;
};

// Start-up registration of the unit: the window class for TFTPAccount.
void RegisterEditFTPAccountFrmUnit();
