/*
 * Supplies the building blocks and the base class for the simple-kind edit windows, plus the
 * password window built from them. TSimpleKindEditUtils lays out caption/control grid rows,
 * address edits with an ellipsis button, port edits, the tab pages and the comment editors. It
 * also turns typed addresses into URLs before passing them to the desktop. TSimpleKindEditForm
 * turns a list of TEditRow into named, bound line edits, and remembers the first edit for focus
 * and the secret edits for hiding. A kind's constructor calls AddEditRows on GeneralGrid() and
 * then FinishTabs(), in that order.
 */
#include "shell/simplekinds/EditPasswordFrm.h"
#include "shell/editwindow/ScrollingPage.h"

#include "platform/widgets/DataBinding.h"
#include "shell/editwindow/EditInfoContactsCategoriesFram.h"
#include "model/records/PasswordUtils.h"
#include "platform/system/ShellOpen.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "foundation/ui/kqUIUtils.h"
#include "shell/widgets/PasswordWidgets.h"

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
    // The new row goes below every row the grid has so far, so rows appear in the order of the
    // calls.
    const int row = AGrid->rowCount();
    auto *label = new QLabel(ACaption, AGrid->parentWidget());
    if (!ALabelName.isEmpty())
        label->setObjectName(ALabelName);
    // Using the focus proxy means the caption's buddy is the line edit inside a compound widget,
    // such as the box EditWithButton builds, rather than the container.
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
    // The edit moves into the box, so the box is what goes into the grid cell. Zero margins keep
    // it aligned with the plain edits in the same column.
    AEdit->setParent(box);
    layout->addWidget(AEdit, 1);
    AButton = new QToolButton(box);
    AButton->setObjectName(AButtonName);
    AButton->setText(QStringLiteral("..."));
    // The button takes no focus, so tabbing through the grid goes from edit to edit and skips the
    // ellipsis buttons.
    AButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(AButton);
    // Focusing the box, for example through a label buddy, focuses the edit.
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
    // Example: "edtLocation" gives "btnLocation"; a name without the prefix, such as "Location",
    // also gives "btnLocation".
    QString buttonName = AName;
    if (buttonName.startsWith(QStringLiteral("edt")))
        buttonName.remove(0, 3);
    AddRow(AGrid, ACaption, EditWithButton(edit, AButton, QStringLiteral("btn") + buttonName));
    return edit;
}

QCheckBox *TSimpleKindEditUtils::AddCheckBox(QGridLayout *AGrid, const QString &ACaption, const QString &AName)
{
    auto *box = new QCheckBox(ACaption, AGrid->parentWidget());
    box->setObjectName(AName);
    // The box goes in column 1 only, so it lines up under the edits and leaves the caption column
    // empty.
    AGrid->addWidget(box, AGrid->rowCount(), 1);
    return box;
}

void TSimpleKindEditUtils::MakePortEdit(QLineEdit *AEdit)
{
    // The length cap stops typing past nine characters, and the validator matches the whole text
    // against the pattern. So "8021" and an empty field pass, while "80a" does not. The validator
    // is owned by the edit.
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
    // The general tab's content goes into the layout TScrollingPage returns; FinishTabs later
    // reaches the same layout through TScrollingPage::ContentLayout.
    QVBoxLayout *layout = TScrollingPage::Create(tabs.General);
    auto *gridHost = new QWidget(tabs.General);
    // The grid has its own host widget, so the comment and links can be added below it in the page
    // layout. Column 1 takes all the extra width.
    tabs.Grid = new QGridLayout(gridHost);
    tabs.Grid->setContentsMargins(0, 0, 0, 0);
    tabs.Grid->setColumnStretch(1, 1);
    layout->addWidget(gridHost);
    return tabs;
}

void TSimpleKindEditUtils::FinishTabs(TTabs &ATabs, bool AWithAllFields)
{
    // This is the same layout CreateTabs filled, so the comment label, editor and links follow the
    // field grid.
    QVBoxLayout *layout = TScrollingPage::ContentLayout(ATabs.General);
    layout->addWidget(new QLabel(QStringLiteral("备注:"), ATabs.General));
    ATabs.GeneralComment = CreateCommentEditor(ATabs.General, QStringLiteral("edtComment"), false);
    // Stretch 1 gives the simple comment editor the page's spare height.
    layout->addWidget(ATabs.GeneralComment, 1);
    ATabs.Links = new TEditInfoContactsCategoriesFrame(ATabs.General);
    ATabs.Links->setObjectName(QStringLiteral("frmLinks"));
    layout->addWidget(ATabs.Links);

    // The all-fields tab is only created here as an empty page, which GetAllFieldsFrameParent
    // hands to the base window. When it is skipped, AllFields stays null.
    if (AWithAllFields)
    {
        ATabs.AllFields = new QWidget(ATabs.Pages);
        ATabs.AllFields->setObjectName(QStringLiteral("tsAllFields"));
        auto *allFieldsLayout = new QVBoxLayout(ATabs.AllFields);
        allFieldsLayout->setContentsMargins(0, 0, 0, 0);
        ATabs.Pages->addTab(ATabs.AllFields, QStringLiteral("所有字段"));
    }

    // The comment tab is always added last, after the all-fields tab and after any tab the kind
    // added before calling this.
    ATabs.Comment = new QWidget(ATabs.Pages);
    ATabs.Comment->setObjectName(QStringLiteral("tsComment"));
    auto *commentLayout = new QVBoxLayout(ATabs.Comment);
    commentLayout->setContentsMargins(0, 0, 0, 0);
    // InfoLoaded binds both this editor and GeneralComment to C_Comment, so the two tabs show the
    // same column.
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
    // A null binding gives the editor a null data source, but the field name is still set.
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
    // In strict mode QUrl marks text with characters it would otherwise correct as invalid, so
    // such text is refused further down.
    const QUrl url(text, QUrl::StrictMode);
    // A URL that IsAllowedUrl turns down comes back as an empty, invalid QUrl, the same result as
    // empty text.
    return TShellOpen::IsAllowedUrl(url) ? url : QUrl();
}

bool TSimpleKindEditUtils::OpenAddress(const QString &AText, QWidget *AOwner)
{
    // Blank text returns false before any check, so an empty field never shows a warning.
    if (AText.trimmed().isEmpty())
        return false;
    const QUrl url = AddressToUrl(AText);
    // Any text that AddressToUrl turned into an invalid URL gets the warning and is not passed on.
    if (!url.isValid())
    {
        TMsgBoxUtils::ShowWarning(
            QStringLiteral("无法打开“%1”：只能打开以 http、https、ftp 或 mailto 开头的网址。").arg(AText.trimmed()),
            AOwner);
        return false;
    }
    // Any result from OpenURL other than 0 counts as failure and gets its own warning. The fully
    // encoded form is what gets passed on.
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
    // Blank text returns false. Otherwise the trimmed address is passed on and true is returned
    // whatever SendMail does.
    if (AAddress.trimmed().isEmpty())
        return false;
    TShellUtils::SendMail(AAddress.trimmed());
    return true;
}

// ---------------------------------------------------------------------------------------------
// TSimpleKindEditForm

TSimpleKindEditForm::TSimpleKindEditForm(QObject *AOwner, const QString &AName, const QString &ACaption,
                                         const QSize &ASize)
    : TEditInfoBaseForm(AOwner)
{
    setObjectName(AName);
    setWindowTitle(ACaption);
    resize(ASize);
    // The tabs are built before the derived constructor body runs, so GeneralGrid() is ready for
    // its AddEditRows call. pcMain and tsGeneral mirror FTabs for code that uses the named fields.
    FTabs = TSimpleKindEditUtils::CreateTabs(this);
    pcMain = FTabs.Pages;
    tsGeneral = FTabs.General;
}

TSimpleKindEditForm::TEditRow TSimpleKindEditForm::Text(const QString &ACaption, const QString &AColumn,
                                                        QLineEdit *&AEdit)
{
    TEditRow row;
    row.Caption = ACaption;
    row.Column = AColumn;
    // This stores the address of the caller's pointer member, so AddEditRows can write the created
    // edit straight into the derived window's field.
    row.Edit = &AEdit;
    return row;
}

TSimpleKindEditForm::TEditRow TSimpleKindEditForm::Port(const QString &ACaption, const QString &AColumn,
                                                        QLineEdit *&AEdit)
{
    // Port, Address, MailAddress and Secret all start from Text and change only the kind plus
    // their extra pointers.
    TEditRow row = Text(ACaption, AColumn, AEdit);
    row.Kind = TEditKind::Port;
    return row;
}

TSimpleKindEditForm::TEditRow TSimpleKindEditForm::Address(const QString &ACaption, const QString &AColumn,
                                                           QLineEdit *&AEdit, QToolButton *&AButton)
{
    TEditRow row = Text(ACaption, AColumn, AEdit);
    row.Kind = TEditKind::Address;
    row.Button = &AButton;
    return row;
}

TSimpleKindEditForm::TEditRow TSimpleKindEditForm::MailAddress(const QString &ACaption, const QString &AColumn,
                                                               QLineEdit *&AEdit, QToolButton *&AButton)
{
    // Starting from Address sets Button; only the kind changes, which decides what the button
    // does.
    TEditRow row = Address(ACaption, AColumn, AEdit, AButton);
    row.Kind = TEditKind::MailAddress;
    return row;
}

TSimpleKindEditForm::TEditRow TSimpleKindEditForm::Secret(const QString &ACaption, const QString &AColumn,
                                                          QLineEdit *&AEdit, const QString &AHideCaption,
                                                          QCheckBox *&AHideBox)
{
    TEditRow row = Text(ACaption, AColumn, AEdit);
    row.Kind = TEditKind::Secret;
    // This stores the address of the caller's check box pointer, filled when the row is built.
    row.HideBox = &AHideBox;
    row.HideCaption = AHideCaption;
    return row;
}

void TSimpleKindEditForm::AddEditRows(QGridLayout *AGrid, std::initializer_list<TEditRow> ARows)
{
    using U = TSimpleKindEditUtils;
    for (const TEditRow &row : ARows)
    {
        // Example: column "UserName" gives the edit "edtUserName", bound below to "C_UserName".
        const QString editName = QStringLiteral("edt") + row.Column;
        QLineEdit *edit = nullptr;
        if (row.Kind == TEditKind::Address || row.Kind == TEditKind::MailAddress)
        {
            // Both address kinds get the button edit. For column "URL" the button is named
            // "btnURL" and is written through row.Button.
            edit = U::AddButtonEdit(AGrid, row.Caption, editName, *row.Button);
            const bool mail = row.Kind == TEditKind::MailAddress;
            // The edit's text is read when clicked, so the button acts on what is typed at that
            // moment. The mail flag is fixed per row.
            connect(*row.Button, &QToolButton::clicked, this, [this, edit, mail] {
                if (mail)
                    TSimpleKindEditUtils::SendMailTo(edit->text(), this);
                else
                    TSimpleKindEditUtils::OpenAddress(edit->text(), this);
            });
        }
        else
            edit = U::AddEdit(AGrid, row.Caption, editName);
        *row.Edit = edit;
        // Only the first row of the first call sets this, and later rows and calls leave it alone.
        if (!FFirstEdit)
            FFirstEdit = edit;

        if (row.Kind == TEditKind::Port)
            U::MakePortEdit(edit);
        else if (row.Kind == TEditKind::Secret)
        {
            // The hide box gets its own row directly under its edit, named for example
            // "cbHidePassword" for column "Password".
            QCheckBox *box = U::AddCheckBox(AGrid, row.HideCaption, QStringLiteral("cbHide") + row.Column);
            connect(box, &QCheckBox::toggled, this,
                    [edit](bool AChecked) { TPasswordWidgets::SetPasswordHidden(edit, AChecked); });
            *row.HideBox = box;
            // Kept so InitializeForm can tick each box and mask its edit every time the window
            // opens.
            FSecrets.append({edit, box});
        }
        // Every row kind is bound to "C_" + Column, after its kind-specific setup.
        BindControl(edit, QStringLiteral("C_") + row.Column);
    }
}

QCheckBox *TSimpleKindEditForm::AddBoundCheckBox(QGridLayout *AGrid, const QString &ACaption, const QString &AColumn)
{
    // Example: column "Active" gives the box "cbActive", bound to "C_Active".
    QCheckBox *box = TSimpleKindEditUtils::AddCheckBox(AGrid, ACaption, QStringLiteral("cb") + AColumn);
    BindControl(box, QStringLiteral("C_") + AColumn);
    return box;
}

void TSimpleKindEditForm::FinishTabs()
{
    // This uses the default, so every kind built on this base gets the all-fields tab. The public
    // fields below stay null until this call copies them from FTabs.
    TSimpleKindEditUtils::FinishTabs(FTabs);
    tsAllFields = FTabs.AllFields;
    tsComment = FTabs.Comment;
    edtComment = FTabs.GeneralComment;
    edtCommentAll = FTabs.CommentAll;
    frmLinks = FTabs.Links;
}

void TSimpleKindEditForm::InitializeForm()
{
    // The base initialisation runs first, then the secrets are masked.
    TEditInfoBaseForm::InitializeForm();
    // Whoever opens the window may have someone looking over their shoulder.
    for (const TSecret &secret : FSecrets)
    {
        // setChecked emits toggled only when the state changes, so the explicit call below masks
        // the edit even when the box was already ticked and no signal fires.
        secret.HideBox->setChecked(true);
        TPasswordWidgets::SetPasswordHidden(secret.Edit, secret.HideBox->isChecked());
    }
}

QWidget *TSimpleKindEditForm::GetAllFieldsFrameParent()
{
    // This is null until FinishTabs has run.
    return tsAllFields;
}

void TSimpleKindEditForm::InfoLoaded()
{
    TEditInfoBaseForm::InfoLoaded();
    // Both comment editors are rebound to the same column after every load, and the links frame
    // gets the record now shown.
    TSimpleKindEditUtils::BindRichEditor(edtComment, dsInfo, QStringLiteral("C_Comment"));
    TSimpleKindEditUtils::BindRichEditor(edtCommentAll, dsInfo, QStringLiteral("C_Comment"));
    frmLinks->SetInfo(GetInfo());
}

QWidget *TSimpleKindEditForm::GetInitialFocusControl()
{
    // This is null when no rows were added.
    return FFirstEdit;
}

// ---------------------------------------------------------------------------------------------
// TEditPasswordForm

TEditPasswordForm::TEditPasswordForm(QObject *AOwner)
    : TSimpleKindEditForm(AOwner, QStringLiteral("EditPasswordForm"), QStringLiteral("密码"), QSize(520, 500))
{
    // Only the Location row has a button. The Secret row puts its hide box right below the
    // password.
    AddEditRows(GeneralGrid(),
                {Text(QStringLiteral("标题:"), QStringLiteral("Title"), edtTitle),
                 Address(QStringLiteral("相关网址:"), QStringLiteral("Location"), edtLocation, btnLocation),
                 Text(QStringLiteral("用户名:"), QStringLiteral("UserName"), edtUserName),
                 Text(QStringLiteral("帐户名:"), QStringLiteral("AccountID"), edtAccountID),
                 Secret(QStringLiteral("密码:"), QStringLiteral("Password"), edtPassword,
                        QStringLiteral("隐藏密码内容"), cbHidePassword)});
    // Must follow the rows, so the comment and links sit below them.
    FinishTabs();
}

void RegisterEditPasswordFrmUnit()
{
    // Called at start-up so the base window can create this class for password records.
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditPasswordForm>());
}
