#pragma once

#include "model/records/PasswordObject.h"
#include "shell/simplekinds/PasswordViewFrm.h"

// The list of favourite addresses: title (sorted), address, login user name and the login password masked.
class TFavoriteURLViewForm : public TInfoViewBaseForm
{
    Q_OBJECT
    KQ_INFO_VIEW_CLASS(TFavoriteURL)
public:
    explicit TFavoriteURLViewForm(QWidget *AOwner = nullptr);
};

// Start-up registration of the unit: the list page of TFavoriteURL.
void RegisterFavoriteURLViewFrmUnit();
