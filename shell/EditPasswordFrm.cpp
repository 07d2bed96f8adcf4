#include "EditPasswordFrm.h"

#include "DataBinding.h"
#include "EditInfoContactsCategoriesFram.h"
#include "PasswordUtils.h"
#include "ShellOpen.h"
#include "kqDBRichViewEditFram.h"
#include "kqUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------
// TSimpleKindEditUtils

QLabel *TSimpleKindEditUtils::AddRow(QGridLayout *AGrid, const QString &ACaption, QWidget *AField,
                                     const QString &ALabelName)
{
    const int row = AGrid->rowCount();
    auto *label = new QLabel(ACaption, AGrid->parentWidget());
    if (!ALabelName.isEmpty())
        label->setObjectName(ALabelName);
    label->setBuddy(AField->focusProxy() ? AField->focusProxy() : AField);
    AGrid->addWidget(label, row, 0);
    AGrid->addWidget(AField, row, 1);
    return label;
}

QWidget *TSimpleKindEditUtils::EditWithButton(QLineEdit *AEdit, QToolButton *&AButton, const QString &AButtonName)
{
    auto *box = new QWidget(AEdit->parentWidget());
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    AEdit->setParent(box);
    layout->addWidget(AEdit, 1);
    AButton = new QToolButton(box);
    AButton->setObjectName(AButtonName);
    AButton->setText(QStringLiteral("..."));
    AButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(AButton);
    box->setFocusProxy(AEdit);
    return box;
}

QLineEdit *TSimpleKindEditUtils::AddEdit(QGridLayout *AGrid, const QString &ACaption, const QString &AName)
{
    auto *edit = new QLineEdit(AGrid->parentWidget());
    edit->setObjectName(AName);
    AddRow(AGrid, ACaption, edit);
    return edit;
}

QLineEdit *TSimpleKindEditUtils::AddButtonEdit(QGridLayout *AGrid, const QString &ACaption, const QString &AName,
                                               QToolButton *&AButton)
{
    auto *edit = new QLineEdit(AGrid->parentWidget());
    edit->setObjectName(AName);
    QString buttonName = AName;
    if (buttonName.startsWith(QStringLiteral("edt")))
        buttonName.remove(0, 3);
    AddRow(AGrid, ACaption, EditWithButton(edit, AButton, QStringLiteral("btn") + buttonName));
    return edit;
}

void TSimpleKindEditUtils::MakePortEdit(QLineEdit *AEdit)
{
    AEdit->setMaxLength(9);
    AEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), AEdit));
}

TSimpleKindEditUtils::TTabs TSimpleKindEditUtils::CreateTabs(TEditInfoBaseForm *AForm)
{
    TTabs tabs;
    tabs.Pages = new QTabWidget(AForm);
    tabs.Pages->setObjectName(QStringLiteral("pcMain"));
    AForm->ClientLayout()->addWidget(tabs.Pages);
    tabs.General = new QWidget(tabs.Pages);
    tabs.General->setObjectName(QStringLiteral("tsGeneral"));
    tabs.Pages->addTab(tabs.General, QStringLiteral("常规"));
    auto *layout = new QVBoxLayout(tabs.General);
    auto *gridHost = new QWidget(tabs.General);
    tabs.Grid = new QGridLayout(gridHost);
    tabs.Grid->setContentsMargins(0, 0, 0, 0);
    tabs.Grid->setColumnStretch(1, 1);
    layout->addWidget(gridHost);
    return tabs;
}

void TSimpleKindEditUtils::FinishTabs(TTabs &ATabs, bool AWithAllFields)
{
    auto *layout = static_cast<QVBoxLayout *>(ATabs.General->layout());
    layout->addWidget(new QLabel(QStringLiteral("备注:"), ATabs.General));
    ATabs.GeneralComment = CreateCommentEditor(ATabs.General, QStringLiteral("edtComment"), false);
    layout->addWidget(ATabs.GeneralComment, 1);
    ATabs.Links = new TEditInfoContactsCategoriesFrame(ATabs.General);
    ATabs.Links->setObjectName(QStringLiteral("frmLinks"));
    layout->addWidget(ATabs.Links);

    if (AWithAllFields)
    {
        ATabs.AllFields = new QWidget(ATabs.Pages);
        ATabs.AllFields->setObjectName(QStringLiteral("tsAllFields"));
        auto *allFieldsLayout = new QVBoxLayout(ATabs.AllFields);
        allFieldsLayout->setContentsMargins(0, 0, 0, 0);
        ATabs.Pages->addTab(ATabs.AllFields, QStringLiteral("所有字段"));
    }

    ATabs.Comment = new QWidget(ATabs.Pages);
    ATabs.Comment->setObjectName(QStringLiteral("tsComment"));
    auto *commentLayout = new QVBoxLayout(ATabs.Comment);
    commentLayout->setContentsMargins(0, 0, 0, 0);
    ATabs.CommentAll = CreateCommentEditor(ATabs.Comment, QStringLiteral("edtCommentAll"), true);
    commentLayout->addWidget(ATabs.CommentAll);
    ATabs.Pages->addTab(ATabs.Comment, QStringLiteral("备注"));
}

TkqDBRichViewEditFrame *TSimpleKindEditUtils::CreateCommentEditor(QWidget *AParent, const QString &AName,
                                                                  bool AAdvanced)
{
    auto *editor = new TkqDBRichViewEditFrame(AParent);
    editor->setObjectName(AName);
    editor->SetAdvancedEdit(AAdvanced);
    return editor;
}

void TSimpleKindEditUtils::BindRichEditor(TkqDBRichViewEditFrame *AEditor, TDataBinding *ABinding,
                                          const QString &AFieldName)
{
    AEditor->SetDataSource(ABinding ? ABinding->DataSet() : nullptr);
    AEditor->SetDataField(AFieldName);
}

QUrl TSimpleKindEditUtils::AddressToUrl(const QString &AText)
{
    QString text = AText.trimmed();
    if (text.isEmpty())
        return QUrl();
    // Addresses typed without a scheme ("www.example.com") are web addresses.
    static const QRegularExpression hasScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (!hasScheme.match(text).hasMatch())
    {
        // A path is a file, never a web address: "/x", "\\server\share", "./x", "~/x".
        if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('\\')) ||
            text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('~')))
            return QUrl();
        text.prepend(QStringLiteral("http://"));
    }
    const QUrl url(text, QUrl::StrictMode);
    return TShellOpen::IsAllowedUrl(url) ? url : QUrl();
}

bool TSimpleKindEditUtils::OpenAddress(const QString &AText, QWidget *AOwner)
{
    if (AText.trimmed().isEmpty())
        return false;
    const QUrl url = AddressToUrl(AText);
    if (!url.isValid())
    {
        TMsgBoxUtils::ShowWarning(
            QStringLiteral("无法打开“%1”：只能打开以 http、https、ftp 或 mailto 开头的网址。").arg(AText.trimmed()),
            AOwner);
        return false;
    }
    if (TShellUtils::OpenURL(url.toString(QUrl::FullyEncoded)) != 0)
    {
        TMsgBoxUtils::ShowWarning(QStringLiteral("无法打开网址“%1”。").arg(AText.trimmed()), AOwner);
        return false;
    }
    return true;
}

bool TSimpleKindEditUtils::SendMailTo(const QString &AAddress, QWidget *AOwner)
{
    Q_UNUSED(AOwner);
    if (AAddress.trimmed().isEmpty())
        return false;
    TShellUtils::SendMail(AAddress.trimmed());
    return true;
}

// ---------------------------------------------------------------------------------------------
// TEditPasswordForm

TEditPasswordForm::TEditPasswordForm(QObject *AOwner) : TEditInfoBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditPasswordForm"));
    setWindowTitle(QStringLiteral("密码"));
    resize(520, 500);

    using U = TSimpleKindEditUtils;
    U::TTabs tabs = U::CreateTabs(this);
    edtTitle = U::AddEdit(tabs.Grid, QStringLiteral("标题:"), QStringLiteral("edtTitle"));
    edtLocation = U::AddButtonEdit(tabs.Grid, QStringLiteral("相关网址:"), QStringLiteral("edtLocation"), btnLocation);
    edtUserName = U::AddEdit(tabs.Grid, QStringLiteral("用户名:"), QStringLiteral("edtUserName"));
    edtAccountID = U::AddEdit(tabs.Grid, QStringLiteral("帐户名:"), QStringLiteral("edtAccountID"));
    edtPassword = U::AddEdit(tabs.Grid, QStringLiteral("密码:"), QStringLiteral("edtPassword"));
    cbHidePassword = new QCheckBox(QStringLiteral("隐藏密码内容"), tabs.General);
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
    BindControl(edtLocation, QStringLiteral("C_Location"));
    BindControl(edtUserName, QStringLiteral("C_UserName"));
    BindControl(edtAccountID, QStringLiteral("C_AccountID"));
    BindControl(edtPassword, QStringLiteral("C_Password"));

    connect(cbHidePassword, &QCheckBox::toggled, this, &TEditPasswordForm::cbHidePasswordPropertiesEditValueChanged);
    connect(btnLocation, &QToolButton::clicked, this, &TEditPasswordForm::edtLocationPropertiesButtonClick);
}

void TEditPasswordForm::InitializeForm()
{
    TEditInfoBaseForm::InitializeForm();
    // Whoever opens the window may have someone looking over their shoulder.
    cbHidePassword->setChecked(true);
    TPasswordUtils::SetPasswordHidden(edtPassword, cbHidePassword->isChecked());
}

QWidget *TEditPasswordForm::GetAllFieldsFrameParent()
{
    return tsAllFields;
}

void TEditPasswordForm::InfoLoaded()
{
    TEditInfoBaseForm::InfoLoaded();
    TSimpleKindEditUtils::BindRichEditor(edtComment, dsInfo, QStringLiteral("C_Comment"));
    TSimpleKindEditUtils::BindRichEditor(edtCommentAll, dsInfo, QStringLiteral("C_Comment"));
    frmLinks->SetInfo(GetInfo());
}

QWidget *TEditPasswordForm::GetInitialFocusControl()
{
    return edtTitle;
}

void TEditPasswordForm::cbHidePasswordPropertiesEditValueChanged()
{
    TPasswordUtils::SetPasswordHidden(edtPassword, cbHidePassword->isChecked());
}

void TEditPasswordForm::edtLocationPropertiesButtonClick()
{
    TSimpleKindEditUtils::OpenAddress(edtLocation->text(), this);
}

void RegisterEditPasswordFrmUnit()
{
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditPasswordForm>());
}
