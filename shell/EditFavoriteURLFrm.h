#pragma once

#include "EditPasswordFrm.h"

// The edit window of a favourite address: title, the address (opened by its button), login user name and password
// (hidden while "隐藏密码内容" is ticked, as it is whenever the window opens), comment and links; the all-fields tab
// and a comment tab with the advanced editor.
class TEditFavoriteURLForm : public TEditInfoBaseForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TFavoriteURL)
public:
    explicit TEditFavoriteURLForm(QObject *AOwner = nullptr);

    void InitializeForm() override;
    QWidget *GetAllFieldsFrameParent() override;
    void InfoLoaded() override;
    QWidget *GetInitialFocusControl() override;

    void cbHidePasswordPropertiesEditValueChanged();
    void edtURLPropertiesButtonClick();

    QTabWidget *pcMain;
    QWidget *tsGeneral;
    QWidget *tsAllFields;
    QWidget *tsComment;
    QLineEdit *edtTitle;
    QLineEdit *edtURL;
    QToolButton *btnURL;
    QLineEdit *edtUserName;
    QLineEdit *edtPassword;
    QCheckBox *cbHidePassword;
    TkqDBRichViewEditFrame *edtComment;
    TEditInfoContactsCategoriesFrame *frmLinks;
    TkqDBRichViewEditFrame *edtCommentAll;
};

// Start-up registration of the unit: the window class for TFavoriteURL.
void RegisterEditFavoriteURLFrmUnit();
