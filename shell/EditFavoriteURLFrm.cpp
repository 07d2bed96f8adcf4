#include "EditFavoriteURLFrm.h"

#include "EditInfoContactsCategoriesFram.h"
#include "PasswordUtils.h"
#include "kqDBRichViewEditFram.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

TEditFavoriteURLForm::TEditFavoriteURLForm(QObject *AOwner) : TEditInfoBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditFavoriteURLForm"));
    setWindowTitle(QStringLiteral("网址"));
    resize(520, 500);

    using U = TSimpleKindEditUtils;
    U::TTabs tabs = U::CreateTabs(this);
    edtTitle = U::AddEdit(tabs.Grid, QStringLiteral("标题:"), QStringLiteral("edtTitle"));
    edtURL = U::AddButtonEdit(tabs.Grid, QStringLiteral("网址:"), QStringLiteral("edtURL"), btnURL);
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

    BindControl(edtTitle, QStringLiteral("C_Title"));
    BindControl(edtURL, QStringLiteral("C_URL"));
    BindControl(edtUserName, QStringLiteral("C_UserName"));
    BindControl(edtPassword, QStringLiteral("C_Password"));

    connect(cbHidePassword, &QCheckBox::toggled, this, &TEditFavoriteURLForm::cbHidePasswordPropertiesEditValueChanged);
    connect(btnURL, &QToolButton::clicked, this, &TEditFavoriteURLForm::edtURLPropertiesButtonClick);
}

void TEditFavoriteURLForm::InitializeForm()
{
    TEditInfoBaseForm::InitializeForm();
    cbHidePassword->setChecked(true);
    TPasswordUtils::SetPasswordHidden(edtPassword, cbHidePassword->isChecked());
}

QWidget *TEditFavoriteURLForm::GetAllFieldsFrameParent()
{
    return tsAllFields;
}

void TEditFavoriteURLForm::InfoLoaded()
{
    TEditInfoBaseForm::InfoLoaded();
    TSimpleKindEditUtils::BindRichEditor(edtComment, dsInfo, QStringLiteral("C_Comment"));
    TSimpleKindEditUtils::BindRichEditor(edtCommentAll, dsInfo, QStringLiteral("C_Comment"));
    frmLinks->SetInfo(GetInfo());
}

QWidget *TEditFavoriteURLForm::GetInitialFocusControl()
{
    return edtTitle;
}

void TEditFavoriteURLForm::cbHidePasswordPropertiesEditValueChanged()
{
    TPasswordUtils::SetPasswordHidden(edtPassword, cbHidePassword->isChecked());
}

void TEditFavoriteURLForm::edtURLPropertiesButtonClick()
{
    TSimpleKindEditUtils::OpenAddress(edtURL->text(), this);
}

void RegisterEditFavoriteURLFrmUnit()
{
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditFavoriteURLForm>());
}
