#include "EditFTPAccountFrm.h"

#include "EditInfoContactsCategoriesFram.h"
#include "PasswordUtils.h"
#include "kqDBRichViewEditFram.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

TEditFTPAccountForm::TEditFTPAccountForm(QObject *AOwner) : TEditInfoBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditFTPAccountForm"));
    setWindowTitle(QStringLiteral("FTP帐户"));
    resize(520, 500);

    using U = TSimpleKindEditUtils;
    U::TTabs tabs = U::CreateTabs(this);
    edtName = U::AddEdit(tabs.Grid, QStringLiteral("名称:"), QStringLiteral("edtName"));
    edtHost = U::AddEdit(tabs.Grid, QStringLiteral("服务器:"), QStringLiteral("edtHost"));
    edtPort = U::AddEdit(tabs.Grid, QStringLiteral("端口号:"), QStringLiteral("edtPort"));
    U::MakePortEdit(edtPort);
    edtUserName = U::AddEdit(tabs.Grid, QStringLiteral("用户名:"), QStringLiteral("edtUserName"));
    edtPassword = U::AddEdit(tabs.Grid, QStringLiteral("密码:"), QStringLiteral("edtPassword"));
    cbHidePassword = new QCheckBox(QStringLiteral("隐藏密码内容"), edtPassword->parentWidget());
    cbHidePassword->setObjectName(QStringLiteral("cbHidePassword"));
    tabs.Grid->addWidget(cbHidePassword, tabs.Grid->rowCount(), 1);
    U::FinishTabs(tabs);
    pcMain = tabs.Pages;
    tsGeneral = tabs.General;
    tsAllFields = tabs.AllFields;
    tsComment = tabs.Comment;
    edtComment = tabs.GeneralComment;
    edtCommentAll = tabs.CommentAll;
    frmLinks = tabs.Links;

    BindControl(edtName, QStringLiteral("C_Name"));
    BindControl(edtHost, QStringLiteral("C_Host"));
    BindControl(edtPort, QStringLiteral("C_Port"));
    BindControl(edtUserName, QStringLiteral("C_UserName"));
    BindControl(edtPassword, QStringLiteral("C_Password"));

    connect(cbHidePassword, &QCheckBox::toggled, this, &TEditFTPAccountForm::cbHidePasswordPropertiesEditValueChanged);
}

void TEditFTPAccountForm::InitializeForm()
{
    TEditInfoBaseForm::InitializeForm();
    cbHidePassword->setChecked(true);
    TPasswordUtils::SetPasswordHidden(edtPassword, cbHidePassword->isChecked());
}

QWidget *TEditFTPAccountForm::GetAllFieldsFrameParent()
{
    return tsAllFields;
}

void TEditFTPAccountForm::InfoLoaded()
{
    TEditInfoBaseForm::InfoLoaded();
    TSimpleKindEditUtils::BindRichEditor(edtComment, dsInfo, QStringLiteral("C_Comment"));
    TSimpleKindEditUtils::BindRichEditor(edtCommentAll, dsInfo, QStringLiteral("C_Comment"));
    frmLinks->SetInfo(GetInfo());
}

QWidget *TEditFTPAccountForm::GetInitialFocusControl()
{
    return edtName;
}

void TEditFTPAccountForm::cbHidePasswordPropertiesEditValueChanged()
{
    TPasswordUtils::SetPasswordHidden(edtPassword, cbHidePassword->isChecked());
}

void RegisterEditFTPAccountFrmUnit()
{
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditFTPAccountForm>());
}
