#pragma once

#include "model/contacts/Contact.h"
#include "shell/editwindow/EditInfoBaseFrm.h"

#include <QHash>
#include <QPixmap>
#include <QStringList>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QToolButton;
class TEditInfoContactsCategoriesFrame;
class TRegionManager;
class TkqDBDateEdit;
class TkqDBRichViewEditFrame;

// The edit window of a contact: name entry in the two layouts of the options (surname and given
// name, or the full name at once) with suggestions for the full name and the display title; type
// boxes that let one edit show one of several columns (phones, faxes, mobiles, e-mail, web pages,
// instant messengers, the two addresses); province and city lists that fill the postal code from
// the locale's region file; a photo strip; recently used lists for salutation, company, work
// position and department. One closed window stays hidden for reuse.
class TEditContactForm : public TEditInfoBaseForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TContact)
public:
    // The choices of the type boxes.
    enum TAddressType : int
    {
        atBusiness = 0,
        atHome = 1
    };
    // C_MailingAddressType: neither address is the mailing address.
    static constexpr int NoMailingAddress = 3;

    explicit TEditContactForm(QObject *AOwner = nullptr);
    ~TEditContactForm() override;

    // The columns a type box offers, in the order of its items; an index outside them is an
    // internal error.
    static QStringList TypeBoxFields(const QString &ABoxName);
    static QString TypeBoxField(const QString &ABoxName, int AIndex);

    // --- hooks of the edit-window base ---------------------------------------------------------
    int MaxHiddenInstances() const override;
    void InitializeForm() override;
    QWidget *GetAllFieldsFrameParent() override;
    void InfoLoaded() override;
    void AfterValidateInfo() override;
    void AfterSaveInfo() override;
    void ShowSavedElsewhere(TInfoObject *ASaved) override;
    void CommitActiveControlEdit() override;
    QWidget *GetInitialFocusControl() override;

    // --- operations ------------------------------------------------------------------------------
    TContact *GetContact() const;
    // Arranges the name row by the options Contact/EnterContactNameKind and EnterPartialNameOrder.
    void LayoutNameFields();
    // The instant-messenger items take their captions from the options.
    void ApplyIMTitles();
    void OptionsChanged(quint8 AChangedBits);
    void FillSuggestionLists();
    void FillFullNameSuggestions();
    void FillTitleSuggestions();
    void FillStates();
    void FillCities();
    void FillZipcodeFromRegion();
    // Whether the postal code shown is the one FillZipcodeFromRegion filled in (the user has not
    // typed over it).
    bool ShowsFilledZipcode() const;
    void BindAddressFields();
    void SyncMailingAddressCheck();
    void ShowCurrentPhoto();
    // What the photo tab says in the picture's place when the photo's file is gone or is no
    // picture: the reason and where the file was.
    static QString PhotoProblemText(const QString &AFileName);
    void StorePhotoComment();
    void CenterPhoto();
    void UpdatePhotoActions();
    int GetCurrentPhotoIndex() const
    {
        return FCurrentPhotoIndex;
    }
    TRegionManager *GetRegionManager() const
    {
        return FRegionManager.get();
    }
    // The values offered by the recently used lists (in the order they are offered).
    QStringList MRUItems(QComboBox *ABox) const;
    // Writes the four recently used lists (merged with what the files hold); a failure is shown in
    // a warning box and never raised.
    void SaveMRULists();

    // --- handlers ----------------------------------------------------------------------------
    void cboAddressTypePropertiesChange();
    void cboBusinessPhoneTypePropertiesChange();
    void cboHomePhoneTypePropertiesChange();
    void cboFaxTypePropertiesChange();
    void cboMobileOrPagerTypePropertiesChange();
    void cboEmailTypePropertiesChange();
    void cboWebPageTypePropertiesChange();
    void cboIMTypePropertiesChange();
    void chkIsMailingAddressPropertiesChange();
    void edtEmailPropertiesButtonClick();
    void edtWebPagePropertiesButtonClick();
    void actPhotoPrevExecute();
    void actPhotoNextExecute();
    void actPhotoNewExecute();
    void actPhotoDelExecute();
    void actPhotoBestSizeExecute();
    void actPhotoActualSizeExecute();
    void alMainUpdate();

    // --- components ----------------------------------------------------------------------------
    QTabWidget *pcMain;
    QWidget *tsGeneral;
    QWidget *tsDetails;
    QWidget *tsPhoto;
    QWidget *tsAllFields;
    QWidget *tsComment;

    // name row
    QWidget *pnlName;
    QLabel *lblFirstName;
    QLineEdit *edtFirstName;
    QLabel *lblLastName;
    QLineEdit *edtLastName;
    QLabel *lblFullName;
    QComboBox *cboFullName;
    QLineEdit *edtFullName;

    QComboBox *cboSalutation;
    QComboBox *cboTitle;
    QComboBox *cboCompany;
    QComboBox *cboWorkPosition;

    // address block
    QComboBox *cboAddressType;
    QLineEdit *edtZipcode;
    QComboBox *cboState;
    QComboBox *cboCity;
    QPlainTextEdit *memStreet;
    QComboBox *cboCountry;
    QCheckBox *chkIsMailingAddress;

    // type boxes and their edits
    QComboBox *cboBusinessPhoneType;
    QLineEdit *edtBusinessPhone;
    QComboBox *cboHomePhoneType;
    QLineEdit *edtHomePhone;
    QComboBox *cboFaxType;
    QLineEdit *edtFax;
    QComboBox *cboMobileOrPagerType;
    QLineEdit *edtMobileOrPager;
    QComboBox *cboEmailType;
    QLineEdit *edtEmail;
    QToolButton *btnEmail;
    QComboBox *cboWebPageType;
    QLineEdit *edtWebPage;
    QToolButton *btnWebPage;
    QComboBox *cboIMType;
    QLineEdit *edtIM;

    TkqDBRichViewEditFrame *edtComment;
    TEditInfoContactsCategoriesFrame *frmLinks;

    // details
    QComboBox *cboDepartment;
    QLineEdit *edtOffice;
    QLineEdit *edtChief;
    QLineEdit *edtAssistant;
    QComboBox *cboGender;
    TkqDBDateEdit *deBirthday;
    QCheckBox *chkRemindBirthday;
    TkqDBDateEdit *deAnniversary;
    QCheckBox *chkRemindAnniversary;
    QLineEdit *edtSpouse;
    QLineEdit *edtFamily;
    QLineEdit *edtHobby;
    QLineEdit *edtSpecialty;
    QLineEdit *edtNickname;
    QLineEdit *edtStrength;

    // photos
    QLineEdit *edtPhotoComment;
    QToolBar *tbPhoto;
    QScrollArea *sbPhoto;
    QLabel *imgPhoto;
    QLabel *lblPhotoMissing;
    QAction *actPhotoPrev;
    QAction *actPhotoNext;
    QAction *actPhotoNew;
    QAction *actPhotoDel;
    QAction *actPhotoBestSize;
    QAction *actPhotoActualSize;

    TkqDBRichViewEditFrame *edtCommentAll;

protected:
    void closeEvent(QCloseEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void CreateGeneralTab();
    void CreateDetailsTab();
    void CreatePhotoTab();
    QComboBox *CreateTypeBox(const QString &AName, const QStringList &AItems);
    QComboBox *CreateDropDown(const QString &AName, QWidget *AParent);
    // Rebinds AControl to AField of the current record (nothing while the window is idle).
    void RebindControl(QWidget *AControl, const QString &AFieldName);
    void RebindTypeBoxEdit(QComboBox *ABox, QLineEdit *AEdit);
    // The bound column of an address control (business or home by the address box).
    QString AddressField(const QString &APart) const;
    QString AddressValue(const QString &APart) const;
    // Replaces a drop-down's items without touching its text (and so the bound column).
    static void SetDropDownItems(QComboBox *ABox, const QStringList &AItems);
    void SubscribeFieldHandlers();
    void RefreshDependentControls();
    void SelectInitialTypes();
    // Whether the current photo's picture is shown.
    bool IsPhotoShown() const;
    void UnbindOwnEditors();
    TContactPhotos *Photos() const;
    // The recently used values the user has just used go to the front of their lists.
    void RememberMRUValues();

    std::unique_ptr<TRegionManager> FRegionManager;
    int FCurrentPhotoIndex = -1;
    bool FPhotoActualSize = false;
    // Whether the recently used lists hold nothing that their files lack.
    bool FMRUSaved = true;
    // The postal codes the window filled in, by column, as filled.
    QHash<QString, QString> FFilledZipcodes;
    QString FPhotoDialogFolder;
    // The current photo as loaded; the label shows it scaled or at its size.
    QPixmap FPicture;
};

// Start-up registration of the unit: the window class for TContact.
void RegisterEditContactFrmUnit();
