/*
 * Builds the e-mail account edit window in code. The constructor adds the address rows to the
 * general grid, then incoming and outgoing server groups on the general tab, then an advanced tab
 * with one group per server made by AddAdvancedGroup, and finishes the tabs before binding the
 * authentication combo. Each row helper binds its control to the field name passed with it;
 * AddAdvancedGroup builds those names from a server prefix, so the two servers' groups differ only
 * in that prefix. InitializeForm fills the authentication items after the base initialization.
 */
#include "shell/simplekinds/EditEmailAccountFrm.h"
#include "shell/editwindow/ScrollingPage.h"

#include "model/records/PasswordUtils.h"
#include "shell/widgets/PasswordWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// Makes a named group box with its own grid, handed back through AGrid; column 1 stretches so the
// edit fields take the spare width.
QGroupBox *NewGroup(QWidget *AParent, const QString &ACaption, const QString &AName, QGridLayout *&AGrid)
{
    auto *group = new QGroupBox(ACaption, AParent);
    group->setObjectName(AName);
    AGrid = new QGridLayout(group);
    AGrid->setColumnStretch(1, 1);
    return group;
}
} // namespace

TEditEmailAccountForm::TEditEmailAccountForm(QObject *AOwner)
    : TSimpleKindEditForm(AOwner, QStringLiteral("EditEmailAccountForm"), QStringLiteral("Email帐户"), QSize(560, 680))
{
    AddEditRows(
        GeneralGrid(),
        {MailAddress(QStringLiteral("Email地址:"), QStringLiteral("EmailAddress"), edtEmailAddress, btnEmailAddress),
         Address(QStringLiteral("Webmail网址:"), QStringLiteral("WebmailURL"), edtWebmailURL, btnWebmailURL)});
    // The general tab's scrolling content, where both server groups are stacked below the general
    // grid.
    QVBoxLayout *generalLayout = TScrollingPage::ContentLayout(tsGeneral);
    const QString hideCaption = QStringLiteral("隐藏密码内容");

    // One grid variable is reused, because each NewGroup call replaces it with the new group's
    // grid.
    QGridLayout *grid = nullptr;
    gbIncoming = NewGroup(tsGeneral, QStringLiteral("接收邮件服务器"), QStringLiteral("gbIncoming"), grid);
    AddEditRows(grid, {Text(QStringLiteral("服务器地址:"), QStringLiteral("IncomingHost"), edtIncomingHost),
                       Text(QStringLiteral("帐户名:"), QStringLiteral("IncomingUserName"), edtIncomingUserName),
                       Secret(QStringLiteral("密码:"), QStringLiteral("IncomingPassword"), edtIncomingPassword,
                              hideCaption, cbHideIncomingPassword)});
    generalLayout->addWidget(gbIncoming);

    gbOutgoing = NewGroup(tsGeneral, QStringLiteral("发送邮件服务器"), QStringLiteral("gbOutgoing"), grid);
    AddEditRows(grid, {Text(QStringLiteral("服务器地址:"), QStringLiteral("OutgoingHost"), edtOutgoingHost)});
    // The combo is not made by a row helper, so it is added by hand and bound only at the end of
    // the constructor.
    cboOutgoingAuthenticationType = new QComboBox(gbOutgoing);
    cboOutgoingAuthenticationType->setObjectName(QStringLiteral("cboOutgoingAuthenticationType"));
    TSimpleKindEditUtils::AddRow(grid, QStringLiteral("登录验证类型:"), cboOutgoingAuthenticationType);
    cbOutgoingSameAsIncoming = AddBoundCheckBox(grid, QStringLiteral("登录使用与接收服务器相同的设置"),
                                                QStringLiteral("OutgoingSameAsIncoming"));
    AddEditRows(grid, {Text(QStringLiteral("帐户名:"), QStringLiteral("OutgoingUserName"), edtOutgoingUserName),
                       Secret(QStringLiteral("密码:"), QStringLiteral("OutgoingPassword"), edtOutgoingPassword,
                              hideCaption, cbHideOutgoingPassword)});
    generalLayout->addWidget(gbOutgoing);

    // Must exist before AddAdvancedGroup runs, since that parents its groups to tsAdvanced and
    // adds them to its scrolling layout.
    tsAdvanced = new QWidget(pcMain);
    tsAdvanced->setObjectName(QStringLiteral("tsAdvanced"));
    pcMain->addTab(tsAdvanced, QStringLiteral("高级"));
    QVBoxLayout *advancedLayout = TScrollingPage::Create(tsAdvanced);
    gbIncomingAdvanced = AddAdvancedGroup(QStringLiteral("接收邮件服务器"), QStringLiteral("Incoming"), edtIncomingPort,
                                          cbIncomingUseSecurePasswordAuth, cbIncomingRequireSSL);
    gbOutgoingAdvanced = AddAdvancedGroup(QStringLiteral("发送邮件服务器"), QStringLiteral("Outgoing"), edtOutgoingPort,
                                          cbOutgoingUseSecurePasswordAuth, cbOutgoingRequireSSL);
    // The stretch after both groups keeps them packed at the top of the tab.
    advancedLayout->addStretch(1);

    FinishTabs();
    // Bound under a C_ field name, unlike the plain names the row helpers use.
    BindControl(cboOutgoingAuthenticationType, QStringLiteral("C_OutgoingAuthenticationType"));
}

QGroupBox *TEditEmailAccountForm::AddAdvancedGroup(const QString &ACaption, const QString &AServer, QLineEdit *&APort,
                                                   QCheckBox *&ASecureAuth, QCheckBox *&ARequireSSL)
{
    QGridLayout *grid = nullptr;
    // Names follow the server prefix, e.g. AServer "Incoming" gives gbIncomingAdvanced and the
    // fields IncomingPort, IncomingUseSecurePasswordAuth and IncomingRequireSSL.
    QGroupBox *group = NewGroup(tsAdvanced, ACaption, QStringLiteral("gb%1Advanced").arg(AServer), grid);
    AddEditRows(grid, {Port(QStringLiteral("端口号:"), AServer + QStringLiteral("Port"), APort)});
    ASecureAuth =
        AddBoundCheckBox(grid, QStringLiteral("安全密码验证登录"), AServer + QStringLiteral("UseSecurePasswordAuth"));
    ARequireSSL = AddBoundCheckBox(grid, QStringLiteral("要求安全连接"), AServer + QStringLiteral("RequireSSL"));
    // Relies on TScrollingPage::Create having already run on tsAdvanced, as the constructor does
    // before calling here.
    TScrollingPage::ContentLayout(tsAdvanced)->addWidget(group);
    return group;
}

void TEditEmailAccountForm::InitializeForm()
{
    TSimpleKindEditForm::InitializeForm();
    // The authentication combo's items are filled only here, after the base form's own
    // initialization.
    TPasswordWidgets::FillAuthenticationItems(cboOutgoingAuthenticationType);
}

void RegisterEditEmailAccountFrmUnit()
{
    // Registers the window class that edits TEmailAccount records.
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditEmailAccountForm>());
}
