#include "EditSoftRegCodeFrm.h"

#include "EditInfoContactsCategoriesFram.h"
#include "PasswordUtils.h"
#include "kqDBRichViewEditFram.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

TEditSoftRegCodeForm::TEditSoftRegCodeForm(QObject *AOwner) : TEditInfoBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditSoftRegCodeForm"));
    setWindowTitle(QStringLiteral("软件注册码"));
    resize(520, 500);

    using U = TSimpleKindEditUtils;
    U::TTabs tabs = U::CreateTabs(this);
    edtSoftwareName = U::AddEdit(tabs.Grid, QStringLiteral("软件名称:"), QStringLiteral("edtSoftwareName"));
    edtSoftwareURL =
        U::AddButtonEdit(tabs.Grid, QStringLiteral("软件网址:"), QStringLiteral("edtSoftwareURL"), btnSoftwareURL);
    edtRegUserName = U::AddEdit(tabs.Grid, QStringLiteral("注册用户名:"), QStringLiteral("edtRegUserName"));
    edtSoftwareVersion = U::AddEdit(tabs.Grid, QStringLiteral("软件版本号:"), QStringLiteral("edtSoftwareVersion"));
    edtRegCode = U::AddEdit(tabs.Grid, QStringLiteral("注册码:"), QStringLiteral("edtRegCode"));
    cbHideRegCode = new QCheckBox(QStringLiteral("隐藏注册码内容"), edtRegCode->parentWidget());
    cbHideRegCode->setObjectName(QStringLiteral("cbHideRegCode"));
    tabs.Grid->addWidget(cbHideRegCode, tabs.Grid->rowCount(), 1);
    U::FinishTabs(tabs);
    pcMain = tabs.Pages;
    tsGeneral = tabs.General;
    tsAllFields = tabs.AllFields;
    tsComment = tabs.Comment;
    edtComment = tabs.GeneralComment;
    edtCommentAll = tabs.CommentAll;
    frmLinks = tabs.Links;

    BindControl(edtSoftwareName, QStringLiteral("C_SoftwareName"));
    BindControl(edtSoftwareURL, QStringLiteral("C_SoftwareURL"));
    BindControl(edtRegUserName, QStringLiteral("C_RegUserName"));
    BindControl(edtSoftwareVersion, QStringLiteral("C_SoftwareVersion"));
    BindControl(edtRegCode, QStringLiteral("C_RegCode"));

    connect(cbHideRegCode, &QCheckBox::toggled, this, &TEditSoftRegCodeForm::cbHideRegCodePropertiesEditValueChanged);
    connect(btnSoftwareURL, &QToolButton::clicked, this, &TEditSoftRegCodeForm::edtSoftwareURLPropertiesButtonClick);
}

void TEditSoftRegCodeForm::InitializeForm()
{
    TEditInfoBaseForm::InitializeForm();
    cbHideRegCode->setChecked(true);
    TPasswordUtils::SetPasswordHidden(edtRegCode, cbHideRegCode->isChecked());
}

QWidget *TEditSoftRegCodeForm::GetAllFieldsFrameParent()
{
    return tsAllFields;
}

void TEditSoftRegCodeForm::InfoLoaded()
{
    TEditInfoBaseForm::InfoLoaded();
    TSimpleKindEditUtils::BindRichEditor(edtComment, dsInfo, QStringLiteral("C_Comment"));
    TSimpleKindEditUtils::BindRichEditor(edtCommentAll, dsInfo, QStringLiteral("C_Comment"));
    frmLinks->SetInfo(GetInfo());
}

QWidget *TEditSoftRegCodeForm::GetInitialFocusControl()
{
    return edtSoftwareName;
}

void TEditSoftRegCodeForm::cbHideRegCodePropertiesEditValueChanged()
{
    TPasswordUtils::SetPasswordHidden(edtRegCode, cbHideRegCode->isChecked());
}

void TEditSoftRegCodeForm::edtSoftwareURLPropertiesButtonClick()
{
    TSimpleKindEditUtils::OpenAddress(edtSoftwareURL->text(), this);
}

void RegisterEditSoftRegCodeFrmUnit()
{
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditSoftRegCodeForm>());
}
