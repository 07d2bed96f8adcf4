#pragma once

#include "EditPasswordFrm.h"

// The edit window of an FTP account: name, server, port (up to nine digits), user name and the password (hidden while
// "隐藏密码内容" is ticked, as it is whenever the window opens), comment and links; the all-fields tab and a comment
// tab with the advanced editor.
class TEditFTPAccountForm : public TEditInfoBaseForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TFTPAccount)
public:
    explicit TEditFTPAccountForm(QObject *AOwner = nullptr);

    void InitializeForm() override;
    QWidget *GetAllFieldsFrameParent() override;
    void InfoLoaded() override;
    QWidget *GetInitialFocusControl() override;

    void cbHidePasswordPropertiesEditValueChanged();

    QTabWidget *pcMain;
    QWidget *tsGeneral;
    QWidget *tsAllFields;
    QWidget *tsComment;
    QLineEdit *edtName;
    QLineEdit *edtHost;
    QLineEdit *edtPort;
    QLineEdit *edtUserName;
    QLineEdit *edtPassword;
    QCheckBox *cbHidePassword;
    TkqDBRichViewEditFrame *edtComment;
    TEditInfoContactsCategoriesFrame *frmLinks;
    TkqDBRichViewEditFrame *edtCommentAll;
};

// Start-up registration of the unit: the window class for TFTPAccount.
void RegisterEditFTPAccountFrmUnit();
