#pragma once

#include "shell/simplekinds/EditPasswordFrm.h"

class QComboBox;
class QGroupBox;

// The edit window of an e-mail account. "常规": the address (its button starts a new message to
// it), the webmail address (opened by its button), the incoming server (host, account, password) and
// the outgoing server (host, authentication type, same-as-incoming, account, password), each
// password hidden while its own "隐藏密码内容" box is ticked, as both are whenever the window opens;
// comment and links. "高级": per server the port (up to nine digits), secure password
// authentication and SSL. Then the all-fields tab and a comment tab with the advanced editor.
class TEditEmailAccountForm : public TSimpleKindEditForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TEmailAccount)
public:
    explicit TEditEmailAccountForm(QObject *AOwner = nullptr);

    void InitializeForm() override;

    QWidget *tsAdvanced;
    QLineEdit *edtEmailAddress;
    QToolButton *btnEmailAddress;
    QLineEdit *edtWebmailURL;
    QToolButton *btnWebmailURL;
    QGroupBox *gbIncoming;
    QLineEdit *edtIncomingHost;
    QLineEdit *edtIncomingUserName;
    QLineEdit *edtIncomingPassword;
    QCheckBox *cbHideIncomingPassword;
    QGroupBox *gbOutgoing;
    QLineEdit *edtOutgoingHost;
    QComboBox *cboOutgoingAuthenticationType;
    QCheckBox *cbOutgoingSameAsIncoming;
    QLineEdit *edtOutgoingUserName;
    QLineEdit *edtOutgoingPassword;
    QCheckBox *cbHideOutgoingPassword;
    QGroupBox *gbIncomingAdvanced;
    QLineEdit *edtIncomingPort;
    QCheckBox *cbIncomingUseSecurePasswordAuth;
    QCheckBox *cbIncomingRequireSSL;
    QGroupBox *gbOutgoingAdvanced;
    QLineEdit *edtOutgoingPort;
    QCheckBox *cbOutgoingUseSecurePasswordAuth;
    QCheckBox *cbOutgoingRequireSSL;

private:
    // A server's group on "高级": the port, secure password authentication and SSL of AServer
    // ("Incoming" or "Outgoing").
    QGroupBox *AddAdvancedGroup(const QString &ACaption, const QString &AServer, QLineEdit *&APort,
                                QCheckBox *&ASecureAuth, QCheckBox *&ARequireSSL);
};

// Start-up registration of the unit: the window class for TEmailAccount.
void RegisterEditEmailAccountFrmUnit();
