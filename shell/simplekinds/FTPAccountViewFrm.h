#pragma once

#include "model/records/PasswordObject.h"
#include "shell/simplekinds/PasswordViewFrm.h"

// The list of FTP accounts: name (sorted), server, port, user name and the password masked.
class TFTPAccountViewForm : public TInfoViewBaseForm
{
    Q_OBJECT
    KQ_INFO_VIEW_CLASS(TFTPAccount)
public:
    explicit TFTPAccountViewForm(QWidget *AOwner = nullptr);
};

// Start-up registration of the unit: the list page of TFTPAccount.
void RegisterFTPAccountViewFrmUnit();
