#pragma once

#include "shell/editwindow/EditInfoBaseFrm.h"
#include "model/records/PasswordObject.h"

#include <QList>

#include <initializer_list>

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
    // A new check box named AName in column 1 of a row of its own, returned.
    static QCheckBox *AddCheckBox(QGridLayout *AGrid, const QString &ACaption, const QString &AName);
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
    // calls FinishTabs.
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

// The base of the simple kinds' edit windows built on TSimpleKindEditUtils::TTabs. A kind lists its
// line edits in a table of TEditRow (AddEditRows); the base makes, names and binds them, wires the
// address buttons and the hide-secret boxes (ticked, and their secrets hidden, whenever the window
// opens), focuses the first edit, and binds the comment editors and the links after every load.
// The constructor builds the pages; the kind adds its rows to GeneralGrid() and ends with
// FinishTabs().
class TSimpleKindEditForm : public TEditInfoBaseForm
{
    Q_OBJECT
public:
    enum class TEditKind
    {
        Text,
        Port,        // digits only, at most nine
        Address,     // its button opens the address (TSimpleKindEditUtils::OpenAddress)
        MailAddress, // its button starts a message to the address
        Secret       // shown masked while the box below it is ticked
    };
    // One line edit of a field grid. Column names both: the edit is "edt" + Column, bound to
    // "C_" + Column; the button of an address is "btn" + Column, the box of a secret
    // "cbHide" + Column. The made controls are stored through Edit, Button and HideBox.
    struct TEditRow
    {
        QString Caption;
        QString Column;
        QLineEdit **Edit = nullptr;
        TEditKind Kind = TEditKind::Text;
        QToolButton **Button = nullptr;
        QCheckBox **HideBox = nullptr;
        QString HideCaption;
    };
    static TEditRow Text(const QString &ACaption, const QString &AColumn, QLineEdit *&AEdit);
    static TEditRow Port(const QString &ACaption, const QString &AColumn, QLineEdit *&AEdit);
    static TEditRow Address(const QString &ACaption, const QString &AColumn, QLineEdit *&AEdit, QToolButton *&AButton);
    static TEditRow MailAddress(const QString &ACaption, const QString &AColumn, QLineEdit *&AEdit,
                                QToolButton *&AButton);
    static TEditRow Secret(const QString &ACaption, const QString &AColumn, QLineEdit *&AEdit,
                           const QString &AHideCaption, QCheckBox *&AHideBox);

    void InitializeForm() override;
    QWidget *GetAllFieldsFrameParent() override;
    void InfoLoaded() override;
    QWidget *GetInitialFocusControl() override;

    QTabWidget *pcMain;
    QWidget *tsGeneral;
    QWidget *tsAllFields = nullptr;
    QWidget *tsComment = nullptr;
    TkqDBRichViewEditFrame *edtComment = nullptr;
    TEditInfoContactsCategoriesFrame *frmLinks = nullptr;
    TkqDBRichViewEditFrame *edtCommentAll = nullptr;

protected:
    // AName is the window's object name, ACaption its title.
    TSimpleKindEditForm(QObject *AOwner, const QString &AName, const QString &ACaption, const QSize &ASize);

    QGridLayout *GeneralGrid() const
    {
        return FTabs.Grid;
    }
    // Adds the rows in order below those AGrid already has.
    void AddEditRows(QGridLayout *AGrid, std::initializer_list<TEditRow> ARows);
    // A check box "cb" + AColumn bound to "C_" + AColumn, in a row of its own.
    QCheckBox *AddBoundCheckBox(QGridLayout *AGrid, const QString &ACaption, const QString &AColumn);
    // The comment editor and the links below the general tab's fields, then the all-fields and
    // comment tabs (after any tab the kind added).
    void FinishTabs();

private:
    struct TSecret
    {
        QLineEdit *Edit;
        QCheckBox *HideBox;
    };
    TSimpleKindEditUtils::TTabs FTabs;
    QList<TSecret> FSecrets;
    QLineEdit *FFirstEdit = nullptr;
};

// The edit window of a password: title, related address (opened by its button), user and account
// names, the password (hidden while "隐藏密码内容" is ticked, as it is whenever the window opens),
// comment and links; the all-fields tab and a comment tab with the advanced editor.
class TEditPasswordForm : public TSimpleKindEditForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TPassword)
public:
    explicit TEditPasswordForm(QObject *AOwner = nullptr);

    QLineEdit *edtTitle;
    QLineEdit *edtLocation;
    QToolButton *btnLocation;
    QLineEdit *edtUserName;
    QLineEdit *edtAccountID;
    QLineEdit *edtPassword;
    QCheckBox *cbHidePassword;
};

// Start-up registration of the unit: the window class for TPassword.
void RegisterEditPasswordFrmUnit();
