#pragma once

#include "shell/simplekinds/EditPasswordFrm.h"

// The edit window of a favourite address: title, the address (opened by its button), login user name and password
// (hidden while "隐藏密码内容" is ticked, as it is whenever the window opens), comment and links; the all-fields tab
// and a comment tab with the advanced editor.
class TEditFavoriteURLForm : public TSimpleKindEditForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TFavoriteURL)
public:
    explicit TEditFavoriteURLForm(QObject *AOwner = nullptr);

    QLineEdit *edtTitle;
    QLineEdit *edtURL;
    QToolButton *btnURL;
    QLineEdit *edtUserName;
    QLineEdit *edtPassword;
    QCheckBox *cbHidePassword;
};

// Start-up registration of the unit: the window class for TFavoriteURL.
void RegisterEditFavoriteURLFrmUnit();
