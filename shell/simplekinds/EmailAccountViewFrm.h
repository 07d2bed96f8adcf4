#pragma once

#include "shell/simplekinds/PasswordViewFrm.h"

class TGridBands;

// The list of e-mail accounts in a banded grid: the icon band first (neither movable nor
// sizable), then "通用", "接收邮件服务器" and "发送邮件服务器"; columns stay inside their band and the icon
// band is put back first whenever a band is moved. Passwords are masked and the authentication
// type shows its text. Import and export name the columns "band|column".
class TEmailAccountViewForm : public TInfoViewBaseForm
{
    Q_OBJECT
    KQ_INFO_VIEW_CLASS(TEmailAccount)
public:
    explicit TEmailAccountViewForm(QWidget *AOwner = nullptr);

    TGridBands *grdListBands;
    int bndIcon;
    int bndGeneral;
    int bndIncoming;
    int bndOutgoing;

private:
    void BandMoved(int ABand);
};

// Start-up registration of the unit: the list page of TEmailAccount.
void RegisterEmailAccountViewFrmUnit();
