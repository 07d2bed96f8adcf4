#pragma once

#include "EditInfoBaseFrm.h"
#include "PasswordObject.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QUrl;
class TEditInfoContactsCategoriesFrame;
class TkqDBRichViewEditFrame;

// Pieces that the edit windows of the simple kinds (password, software code, e-mail, FTP,
// favourite URL, note, sticky note) share.
class TSimpleKindEditUtils
{
public:
    // A caption label in column 0 and the control in column 1 of the next row; the label's buddy is
    // the control (or AField's focus proxy). Returns the label.
    static QLabel *AddRow(QGridLayout *AGrid, const QString &ACaption, QWidget *AField, const QString &ALabelName = {});
    // A new line edit named AName in a row of its own, returned.
    static QLineEdit *AddEdit(QGridLayout *AGrid, const QString &ACaption, const QString &AName);
    // A new line edit with an ellipsis button (named "btn" + AName without its "edt") in a row.
    static QLineEdit *AddButtonEdit(QGridLayout *AGrid, const QString &ACaption, const QString &AName,
                                    QToolButton *&AButton);
    // A port number: digits only, at most nine of them.
    static void MakePortEdit(QLineEdit *AEdit);
    // The usual tab pages: a general tab with a field grid, and optionally the all-fields tab and a
    // comment tab holding the advanced comment editor. The general tab gets "备注:" with the simple
    // editor and the links frame below the grid when AComment is given.
    struct TTabs
    {
        QTabWidget *Pages = nullptr;
        QWidget *General = nullptr;
        QGridLayout *Grid = nullptr;
        QWidget *AllFields = nullptr;
        QWidget *Comment = nullptr;
        TkqDBRichViewEditFrame *GeneralComment = nullptr;
        TkqDBRichViewEditFrame *CommentAll = nullptr;
        TEditInfoContactsCategoriesFrame *Links = nullptr;
    };
    // Builds the pages into the window's client area; the caller adds its fields to Grid and then
    // calls FinishGeneralTab.
    static TTabs CreateTabs(TEditInfoBaseForm *AForm);
    // Adds the comment editor and the links below the fields, then the all-fields and comment tabs.
    static void FinishTabs(TTabs &ATabs, bool AWithAllFields = true);
    // An edit with an ellipsis button at its right, in one widget; the button is named ButtonName.
    static QWidget *EditWithButton(QLineEdit *AEdit, QToolButton *&AButton, const QString &AButtonName);
    // The comment editor of a general tab (simple toolbar) or of the comment tab (advanced toolbar).
    static TkqDBRichViewEditFrame *CreateCommentEditor(QWidget *AParent, const QString &AName, bool AAdvanced);
    // Points a rich-text editor at the record's column (nothing bound when the window is idle).
    static void BindRichEditor(TkqDBRichViewEditFrame *AEditor, TDataBinding *ABinding, const QString &AFieldName);

    // What an address edit's button opens: http, https, ftp and mailto addresses (an address
    // without a scheme is taken as a web address). Nothing happens for an empty text; an address of
    // any other kind (a file, a program, another scheme) is refused with a message and never
    // reaches the desktop. True when the address was handed on.
    static bool OpenAddress(const QString &AText, QWidget *AOwner);
    // A new message to the address, without display name; nothing for an empty text.
    static bool SendMailTo(const QString &AAddress, QWidget *AOwner);
    // The URL that OpenAddress would open; invalid when it would refuse the text.
    static QUrl AddressToUrl(const QString &AText);
};

// The edit window of a password: title, related address (opened by its button), user and account
// names, the password (hidden while "隐藏密码内容" is ticked, as it is whenever the window opens),
// comment and links; the all-fields tab and a comment tab with the advanced editor.
class TEditPasswordForm : public TEditInfoBaseForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TPassword)
public:
    explicit TEditPasswordForm(QObject *AOwner = nullptr);

    void InitializeForm() override;
    QWidget *GetAllFieldsFrameParent() override;
    void InfoLoaded() override;
    QWidget *GetInitialFocusControl() override;

    void cbHidePasswordPropertiesEditValueChanged();
    void edtLocationPropertiesButtonClick();

    QTabWidget *pcMain;
    QWidget *tsGeneral;
    QWidget *tsAllFields;
    QWidget *tsComment;
    QLineEdit *edtTitle;
    QLineEdit *edtLocation;
    QToolButton *btnLocation;
    QLineEdit *edtUserName;
    QLineEdit *edtAccountID;
    QLineEdit *edtPassword;
    QCheckBox *cbHidePassword;
    TkqDBRichViewEditFrame *edtComment;
    TEditInfoContactsCategoriesFrame *frmLinks;
    TkqDBRichViewEditFrame *edtCommentAll;
};

// Start-up registration of the unit: the window class for TPassword.
void RegisterEditPasswordFrmUnit();
