#include "EditEmailAccountFrm.h"

#include "EditInfoContactsCategoriesFram.h"
#include "PasswordUtils.h"
#include "kqDBRichViewEditFram.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
QGroupBox *NewGroup(QWidget *AParent, const QString &ACaption, const QString &AName, QGridLayout *&AGrid)
{
    auto *group = new QGroupBox(ACaption, AParent);
    group->setObjectName(AName);
    AGrid = new QGridLayout(group);
    AGrid->setColumnStretch(1, 1);
    return group;
}

QCheckBox *NewCheckBox(QGridLayout *AGrid, const QString &ACaption, const QString &AName)
{
    auto *box = new QCheckBox(ACaption, AGrid->parentWidget());
    box->setObjectName(AName);
    AGrid->addWidget(box, AGrid->rowCount(), 1);
    return box;
}
} // namespace

TEditEmailAccountForm::TEditEmailAccountForm(QObject *AOwner) : TEditInfoBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditEmailAccountForm"));
    setWindowTitle(QStringLiteral("Email帐户"));
    resize(560, 680);

    using U = TSimpleKindEditUtils;
    U::TTabs tabs = U::CreateTabs(this);
    edtEmailAddress =
        U::AddButtonEdit(tabs.Grid, QStringLiteral("Email地址:"), QStringLiteral("edtEmailAddress"), btnEmailAddress);
    edtWebmailURL =
        U::AddButtonEdit(tabs.Grid, QStringLiteral("Webmail网址:"), QStringLiteral("edtWebmailURL"), btnWebmailURL);
    auto *generalLayout = static_cast<QVBoxLayout *>(tabs.General->layout());

    QGridLayout *grid = nullptr;
    gbIncoming = NewGroup(tabs.General, QStringLiteral("接收邮件服务器"), QStringLiteral("gbIncoming"), grid);
    edtIncomingHost = U::AddEdit(grid, QStringLiteral("服务器地址:"), QStringLiteral("edtIncomingHost"));
    edtIncomingUserName = U::AddEdit(grid, QStringLiteral("帐户名:"), QStringLiteral("edtIncomingUserName"));
    edtIncomingPassword = U::AddEdit(grid, QStringLiteral("密码:"), QStringLiteral("edtIncomingPassword"));
    cbHideIncomingPassword =
        NewCheckBox(grid, QStringLiteral("隐藏密码内容"), QStringLiteral("cbHideIncomingPassword"));
    generalLayout->addWidget(gbIncoming);

    gbOutgoing = NewGroup(tabs.General, QStringLiteral("发送邮件服务器"), QStringLiteral("gbOutgoing"), grid);
    edtOutgoingHost = U::AddEdit(grid, QStringLiteral("服务器地址:"), QStringLiteral("edtOutgoingHost"));
    cboOutgoingAuthenticationType = new QComboBox(gbOutgoing);
    cboOutgoingAuthenticationType->setObjectName(QStringLiteral("cboOutgoingAuthenticationType"));
    U::AddRow(grid, QStringLiteral("登录验证类型:"), cboOutgoingAuthenticationType);
    cbOutgoingSameAsIncoming =
        NewCheckBox(grid, QStringLiteral("登录使用与接收服务器相同的设置"), QStringLiteral("cbOutgoingSameAsIncoming"));
    edtOutgoingUserName = U::AddEdit(grid, QStringLiteral("帐户名:"), QStringLiteral("edtOutgoingUserName"));
    edtOutgoingPassword = U::AddEdit(grid, QStringLiteral("密码:"), QStringLiteral("edtOutgoingPassword"));
    cbHideOutgoingPassword =
        NewCheckBox(grid, QStringLiteral("隐藏密码内容"), QStringLiteral("cbHideOutgoingPassword"));
    generalLayout->addWidget(gbOutgoing);

    tsAdvanced = new QWidget(tabs.Pages);
    tsAdvanced->setObjectName(QStringLiteral("tsAdvanced"));
    tabs.Pages->addTab(tsAdvanced, QStringLiteral("高级"));
    auto *advancedLayout = new QVBoxLayout(tsAdvanced);
    gbIncomingAdvanced =
        NewGroup(tsAdvanced, QStringLiteral("接收邮件服务器"), QStringLiteral("gbIncomingAdvanced"), grid);
    edtIncomingPort = U::AddEdit(grid, QStringLiteral("端口号:"), QStringLiteral("edtIncomingPort"));
    U::MakePortEdit(edtIncomingPort);
    cbIncomingUseSecurePasswordAuth =
        NewCheckBox(grid, QStringLiteral("安全密码验证登录"), QStringLiteral("cbIncomingUseSecurePasswordAuth"));
    cbIncomingRequireSSL = NewCheckBox(grid, QStringLiteral("要求安全连接"), QStringLiteral("cbIncomingRequireSSL"));
    advancedLayout->addWidget(gbIncomingAdvanced);
    gbOutgoingAdvanced =
        NewGroup(tsAdvanced, QStringLiteral("发送邮件服务器"), QStringLiteral("gbOutgoingAdvanced"), grid);
    edtOutgoingPort = U::AddEdit(grid, QStringLiteral("端口号:"), QStringLiteral("edtOutgoingPort"));
    U::MakePortEdit(edtOutgoingPort);
    cbOutgoingUseSecurePasswordAuth =
        NewCheckBox(grid, QStringLiteral("安全密码验证登录"), QStringLiteral("cbOutgoingUseSecurePasswordAuth"));
    cbOutgoingRequireSSL = NewCheckBox(grid, QStringLiteral("要求安全连接"), QStringLiteral("cbOutgoingRequireSSL"));
    advancedLayout->addWidget(gbOutgoingAdvanced);
    advancedLayout->addStretch(1);

    U::FinishTabs(tabs);
    pcMain = tabs.Pages;
    tsGeneral = tabs.General;
    tsAllFields = tabs.AllFields;
    tsComment = tabs.Comment;
    edtComment = tabs.GeneralComment;
    edtCommentAll = tabs.CommentAll;
    frmLinks = tabs.Links;

    BindControl(edtEmailAddress, QStringLiteral("C_EmailAddress"));
    BindControl(edtWebmailURL, QStringLiteral("C_WebmailURL"));
    BindControl(edtIncomingHost, QStringLiteral("C_IncomingHost"));
    BindControl(edtIncomingUserName, QStringLiteral("C_IncomingUserName"));
    BindControl(edtIncomingPassword, QStringLiteral("C_IncomingPassword"));
    BindControl(edtOutgoingHost, QStringLiteral("C_OutgoingHost"));
    BindControl(cboOutgoingAuthenticationType, QStringLiteral("C_OutgoingAuthenticationType"));
    BindControl(cbOutgoingSameAsIncoming, QStringLiteral("C_OutgoingSameAsIncoming"));
    BindControl(edtOutgoingUserName, QStringLiteral("C_OutgoingUserName"));
    BindControl(edtOutgoingPassword, QStringLiteral("C_OutgoingPassword"));
    BindControl(edtIncomingPort, QStringLiteral("C_IncomingPort"));
    BindControl(cbIncomingUseSecurePasswordAuth, QStringLiteral("C_IncomingUseSecurePasswordAuth"));
    BindControl(cbIncomingRequireSSL, QStringLiteral("C_IncomingRequireSSL"));
    BindControl(edtOutgoingPort, QStringLiteral("C_OutgoingPort"));
    BindControl(cbOutgoingUseSecurePasswordAuth, QStringLiteral("C_OutgoingUseSecurePasswordAuth"));
    BindControl(cbOutgoingRequireSSL, QStringLiteral("C_OutgoingRequireSSL"));

    connect(cbHideIncomingPassword, &QCheckBox::toggled, this,
            &TEditEmailAccountForm::cbHideIncomingPasswordPropertiesEditValueChanged);
    connect(cbHideOutgoingPassword, &QCheckBox::toggled, this,
            &TEditEmailAccountForm::cbHideOutgoingPasswordPropertiesEditValueChanged);
    connect(btnEmailAddress, &QToolButton::clicked, this, &TEditEmailAccountForm::edtEmailAddressPropertiesButtonClick);
    connect(btnWebmailURL, &QToolButton::clicked, this, &TEditEmailAccountForm::edtWebmailURLPropertiesButtonClick);
}

void TEditEmailAccountForm::InitializeForm()
{
    TEditInfoBaseForm::InitializeForm();
    cbHideIncomingPassword->setChecked(true);
    cbHideOutgoingPassword->setChecked(true);
    TPasswordUtils::SetPasswordHidden(edtIncomingPassword, true);
    TPasswordUtils::SetPasswordHidden(edtOutgoingPassword, true);
    TPasswordUtils::FillAuthenticationItems(cboOutgoingAuthenticationType);
}

QWidget *TEditEmailAccountForm::GetAllFieldsFrameParent()
{
    return tsAllFields;
}

void TEditEmailAccountForm::InfoLoaded()
{
    TEditInfoBaseForm::InfoLoaded();
    TSimpleKindEditUtils::BindRichEditor(edtComment, dsInfo, QStringLiteral("C_Comment"));
    TSimpleKindEditUtils::BindRichEditor(edtCommentAll, dsInfo, QStringLiteral("C_Comment"));
    frmLinks->SetInfo(GetInfo());
}

QWidget *TEditEmailAccountForm::GetInitialFocusControl()
{
    return edtEmailAddress;
}

void TEditEmailAccountForm::cbHideIncomingPasswordPropertiesEditValueChanged()
{
    TPasswordUtils::SetPasswordHidden(edtIncomingPassword, cbHideIncomingPassword->isChecked());
}

void TEditEmailAccountForm::cbHideOutgoingPasswordPropertiesEditValueChanged()
{
    TPasswordUtils::SetPasswordHidden(edtOutgoingPassword, cbHideOutgoingPassword->isChecked());
}

void TEditEmailAccountForm::edtEmailAddressPropertiesButtonClick()
{
    TSimpleKindEditUtils::SendMailTo(edtEmailAddress->text(), this);
}

void TEditEmailAccountForm::edtWebmailURLPropertiesButtonClick()
{
    TSimpleKindEditUtils::OpenAddress(edtWebmailURL->text(), this);
}

void RegisterEditEmailAccountFrmUnit()
{
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditEmailAccountForm>());
}
