#include "shell/contacts/EditContactFrm.h"
#include "foundation/domain/kqSaveConflict.h"
#include "shell/editwindow/ScrollingPage.h"

#include "model/contacts/ContactFieldGroups.h"
#include "model/contacts/ContactNames.h"
#include "platform/widgets/DataBinding.h"
#include "platform/widgets/FilledTextSelection.h"
#include "platform/widgets/PlainTextEdit.h"
#include "shell/editwindow/EditInfoContactsCategoriesFram.h"
#include "shell/simplekinds/EditPasswordFrm.h"
#include "shell/editwindow/MRUItemsManager.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"
#include "shell/contacts/RegionManager.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "foundation/ui/kqDateEdit.h"
#include "foundation/ui/kqDialogFactory.h"
#include "foundation/ui/kqUIUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
const QString SBusinessPhoneType = QStringLiteral("cboBusinessPhoneType");
const QString SHomePhoneType = QStringLiteral("cboHomePhoneType");
const QString SFaxType = QStringLiteral("cboFaxType");
const QString SMobileOrPagerType = QStringLiteral("cboMobileOrPagerType");
const QString SEmailType = QStringLiteral("cboEmailType");
const QString SWebPageType = QStringLiteral("cboWebPageType");
const QString SIMType = QStringLiteral("cboIMType");

// The name-entry options come from the user's options file: a value this version does not know
// is read as the first layout rather than making every contact impossible to open.
int NameEntryKind()
{
    const int kind = TOptions::GetInstance()->GetEnterContactNameKind();
    return kind == 0 || kind == 1 ? kind : 0;
}

int PartialNameOrder()
{
    const int order = TOptions::GetInstance()->GetEnterPartialNameOrder();
    return order == 0 || order == 1 ? order : 0;
}

QLabel *AddRow(QGridLayout *AGrid, int ARow, const QString &ACaption, QWidget *AField)
{
    auto *label = new QLabel(ACaption, AGrid->parentWidget());
    label->setBuddy(AField->focusProxy() ? AField->focusProxy() : AField);
    AGrid->addWidget(label, ARow, 0);
    AGrid->addWidget(AField, ARow, 1);
    return label;
}

QLineEdit *NewEdit(QWidget *AParent, const QString &AName)
{
    auto *edit = new QLineEdit(AParent);
    edit->setObjectName(AName);
    return edit;
}
// The name a save question gives the photo list (the window names it 照片).
QString PhotosFieldName()
{
    return QStringLiteral("C_PhotoFilePathName");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// construction

TEditContactForm::TEditContactForm(QObject *AOwner) : TEditInfoBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditContactForm"));
    setWindowTitle(QStringLiteral("联系人"));
    resize(780, 620);

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    ClientLayout()->addWidget(pcMain);
    CreateGeneralTab();
    CreateDetailsTab();
    CreatePhotoTab();

    tsAllFields = new QWidget(pcMain);
    tsAllFields->setObjectName(QStringLiteral("tsAllFields"));
    auto *allFieldsLayout = new QVBoxLayout(tsAllFields);
    allFieldsLayout->setContentsMargins(0, 0, 0, 0);
    pcMain->addTab(tsAllFields, QStringLiteral("所有字段"));

    tsComment = new QWidget(pcMain);
    tsComment->setObjectName(QStringLiteral("tsComment"));
    auto *commentLayout = new QVBoxLayout(tsComment);
    commentLayout->setContentsMargins(0, 0, 0, 0);
    edtCommentAll = TSimpleKindEditUtils::CreateCommentEditor(tsComment, QStringLiteral("edtCommentAll"), true);
    commentLayout->addWidget(edtCommentAll);
    pcMain->addTab(tsComment, QStringLiteral("备注"));

    // The controls whose column never changes; the type-box edits and the address block are bound
    // on each load, to the column their box shows.
    BindControl(edtFirstName, QStringLiteral("C_FirstName"));
    BindControl(edtLastName, QStringLiteral("C_LastName"));
    BindControl(cboFullName, QStringLiteral("C_FullName"));
    BindControl(edtFullName, QStringLiteral("C_FullName"));
    BindControl(cboSalutation, QStringLiteral("C_Salutation"));
    BindControl(cboTitle, QStringLiteral("C_Title"));
    BindControl(cboCompany, QStringLiteral("C_Company"));
    BindControl(cboWorkPosition, QStringLiteral("C_WorkPosition"));
    BindControl(cboDepartment, QStringLiteral("C_Department"));
    BindControl(edtOffice, QStringLiteral("C_Office"));
    BindControl(edtChief, QStringLiteral("C_Chief"));
    BindControl(edtAssistant, QStringLiteral("C_Assistant"));
    BindControl(cboGender, QStringLiteral("C_Gender"));
    BindControl(chkRemindBirthday, QStringLiteral("C_RemindBirthday"));
    BindControl(chkRemindAnniversary, QStringLiteral("C_RemindAnniversary"));
    BindControl(edtSpouse, QStringLiteral("C_Spouse"));
    BindControl(edtFamily, QStringLiteral("C_Family"));
    BindControl(edtHobby, QStringLiteral("C_Hobby"));
    BindControl(edtSpecialty, QStringLiteral("C_Specialty"));
    BindControl(edtNickname, QStringLiteral("C_Nickname"));
    BindControl(edtStrength, QStringLiteral("C_Strength"));

    connect(cboAddressType, &QComboBox::currentIndexChanged, this, &TEditContactForm::cboAddressTypePropertiesChange);
    connect(cboBusinessPhoneType, &QComboBox::currentIndexChanged, this,
            &TEditContactForm::cboBusinessPhoneTypePropertiesChange);
    connect(cboHomePhoneType, &QComboBox::currentIndexChanged, this,
            &TEditContactForm::cboHomePhoneTypePropertiesChange);
    connect(cboFaxType, &QComboBox::currentIndexChanged, this, &TEditContactForm::cboFaxTypePropertiesChange);
    connect(cboMobileOrPagerType, &QComboBox::currentIndexChanged, this,
            &TEditContactForm::cboMobileOrPagerTypePropertiesChange);
    connect(cboEmailType, &QComboBox::currentIndexChanged, this, &TEditContactForm::cboEmailTypePropertiesChange);
    connect(cboWebPageType, &QComboBox::currentIndexChanged, this, &TEditContactForm::cboWebPageTypePropertiesChange);
    connect(cboIMType, &QComboBox::currentIndexChanged, this, &TEditContactForm::cboIMTypePropertiesChange);
    connect(chkIsMailingAddress, &QCheckBox::toggled, this, &TEditContactForm::chkIsMailingAddressPropertiesChange);
    connect(btnEmail, &QToolButton::clicked, this, &TEditContactForm::edtEmailPropertiesButtonClick);
    connect(btnWebPage, &QToolButton::clicked, this, &TEditContactForm::edtWebPagePropertiesButtonClick);

    // FormCreate
    TOptionsNotificationMgr::GetInstance()->AddOptionsChangedHandler(
        TOptionsNotificationMgr::THandler(this, &TEditContactForm::OptionsChanged));
}

TEditContactForm::~TEditContactForm()
{
    // FormDestroy
    if (TOptionsNotificationMgr *notifier = TOptionsNotificationMgr::GetInstance(false))
        notifier->RemoveOptionsChangedHandler(
            TOptionsNotificationMgr::THandler(this, &TEditContactForm::OptionsChanged));
    // Values used since the last close (a window freed at program end without closing) are
    // written quietly: no message box may come up while windows are being destroyed.
    if (!FMRUSaved)
    {
        const QList<QPair<QString, QComboBox *>> lists{{QStringLiteral("Salutations"), cboSalutation},
                                                       {QStringLiteral("Companies"), cboCompany},
                                                       {QStringLiteral("WorkPositions"), cboWorkPosition},
                                                       {QStringLiteral("Departments"), cboDepartment}};
        for (const auto &[name, box] : lists)
        {
            try
            {
                TMRUItemsManager::WriteItems(name, MRUItems(box));
            }
            catch (...)
            {
            }
        }
    }
    // The base frees the record after this part of the window is gone: nothing may call back here.
    sbPhoto->viewport()->removeEventFilter(this);
    if (dsInfo)
        disconnect(dsInfo, nullptr, this, nullptr);
    UnbindOwnEditors();
}

QComboBox *TEditContactForm::CreateDropDown(const QString &AName, QWidget *AParent)
{
    auto *box = new QComboBox(AParent);
    box->setObjectName(AName);
    box->setEditable(true);
    // The list offers values; typing one never adds it to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(8);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QComboBox *TEditContactForm::CreateTypeBox(const QString &AName, const QStringList &AItems)
{
    auto *box = new QComboBox(tsGeneral);
    box->setObjectName(AName);
    box->addItems(AItems);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

void TEditContactForm::CreateGeneralTab()
{
    tsGeneral = new QWidget(pcMain);
    tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    pcMain->addTab(tsGeneral, QStringLiteral("常规"));
    auto *layout = TScrollingPage::Create(tsGeneral);

    // The name row; LayoutNameFields arranges it by the options.
    pnlName = new QWidget(tsGeneral);
    pnlName->setObjectName(QStringLiteral("pnlName"));
    auto *nameLayout = new QHBoxLayout(pnlName);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    lblFirstName = new QLabel(QStringLiteral("名字:"), pnlName);
    lblFirstName->setObjectName(QStringLiteral("lblFirstName"));
    edtFirstName = NewEdit(pnlName, QStringLiteral("edtFirstName"));
    lblFirstName->setBuddy(edtFirstName);
    lblLastName = new QLabel(QStringLiteral("姓氏:"), pnlName);
    lblLastName->setObjectName(QStringLiteral("lblLastName"));
    edtLastName = NewEdit(pnlName, QStringLiteral("edtLastName"));
    lblLastName->setBuddy(edtLastName);
    lblFullName = new QLabel(QStringLiteral("姓名:"), pnlName);
    lblFullName->setObjectName(QStringLiteral("lblFullName"));
    cboFullName = CreateDropDown(QStringLiteral("cboFullName"), pnlName);
    edtFullName = NewEdit(pnlName, QStringLiteral("edtFullName"));
    layout->addWidget(pnlName);

    auto *columns = new QHBoxLayout();
    layout->addLayout(columns);

    // Left: titles, work, address.
    auto *left = new QGridLayout();
    left->setColumnStretch(1, 1);
    columns->addLayout(left, 1);
    cboSalutation = CreateDropDown(QStringLiteral("cboSalutation"), tsGeneral);
    cboTitle = CreateDropDown(QStringLiteral("cboTitle"), tsGeneral);
    cboCompany = CreateDropDown(QStringLiteral("cboCompany"), tsGeneral);
    cboWorkPosition = CreateDropDown(QStringLiteral("cboWorkPosition"), tsGeneral);
    int row = 0;
    AddRow(left, row++, QStringLiteral("称谓:"), cboSalutation);
    AddRow(left, row++, QStringLiteral("表示为:"), cboTitle);
    AddRow(left, row++, QStringLiteral("单位名称:"), cboCompany);
    AddRow(left, row++, QStringLiteral("职位:"), cboWorkPosition);

    cboAddressType =
        CreateTypeBox(QStringLiteral("cboAddressType"), {QStringLiteral("单位地址"), QStringLiteral("家庭地址")});
    chkIsMailingAddress = new QCheckBox(QStringLiteral("此处为通讯地址"), tsGeneral);
    chkIsMailingAddress->setObjectName(QStringLiteral("chkIsMailingAddress"));
    left->addWidget(cboAddressType, row, 0);
    left->addWidget(chkIsMailingAddress, row++, 1);
    // Made in the order the block reads, which Tab follows.
    cboCountry = CreateDropDown(QStringLiteral("cboCountry"), tsGeneral);
    cboState = CreateDropDown(QStringLiteral("cboState"), tsGeneral);
    cboCity = CreateDropDown(QStringLiteral("cboCity"), tsGeneral);
    memStreet = new TPlainTextEdit(tsGeneral);
    memStreet->setObjectName(QStringLiteral("memStreet"));
    memStreet->setTabChangesFocus(true);
    memStreet->setFixedHeight(48);
    edtZipcode = NewEdit(tsGeneral, QStringLiteral("edtZipcode"));
    // A code found for the city is selected when the box takes the focus: typing replaces it.
    TFilledTextSelection::Attach(edtZipcode, [this] { return ShowsFilledZipcode(); });
    AddRow(left, row++, QStringLiteral("国家/地区:"), cboCountry);
    AddRow(left, row++, QStringLiteral("省/市/自治区:"), cboState);
    AddRow(left, row++, QStringLiteral("市/县:"), cboCity);
    AddRow(left, row++, QStringLiteral("街道:"), memStreet);
    AddRow(left, row++, QStringLiteral("邮政编码:"), edtZipcode);

    // Right: numbers and addresses, each edit showing the column its type box selects.
    auto *right = new QGridLayout();
    right->setColumnStretch(1, 1);
    columns->addLayout(right, 1);
    cboBusinessPhoneType =
        CreateTypeBox(SBusinessPhoneType, {QStringLiteral("单位电话"), QStringLiteral("单位电话2"),
                                           QStringLiteral("单位电话3"), QStringLiteral("单位电话4")});
    edtBusinessPhone = NewEdit(tsGeneral, QStringLiteral("edtBusinessPhone"));
    cboHomePhoneType = CreateTypeBox(SHomePhoneType, {QStringLiteral("家庭电话"), QStringLiteral("家庭电话2"),
                                                      QStringLiteral("家庭电话3"), QStringLiteral("家庭电话4")});
    edtHomePhone = NewEdit(tsGeneral, QStringLiteral("edtHomePhone"));
    cboFaxType = CreateTypeBox(SFaxType, {QStringLiteral("单位传真"), QStringLiteral("家庭传真")});
    edtFax = NewEdit(tsGeneral, QStringLiteral("edtFax"));
    cboMobileOrPagerType =
        CreateTypeBox(SMobileOrPagerType, {QStringLiteral("手机"), QStringLiteral("手机2"), QStringLiteral("手机3"),
                                           QStringLiteral("手机4"), QStringLiteral("小灵通"), QStringLiteral("呼机")});
    edtMobileOrPager = NewEdit(tsGeneral, QStringLiteral("edtMobileOrPager"));
    cboEmailType = CreateTypeBox(SEmailType, {QStringLiteral("电子邮件"), QStringLiteral("电子邮件2"),
                                              QStringLiteral("电子邮件3"), QStringLiteral("电子邮件4")});
    edtEmail = NewEdit(tsGeneral, QStringLiteral("edtEmail"));
    cboWebPageType = CreateTypeBox(SWebPageType, {QStringLiteral("单位主页"), QStringLiteral("个人主页")});
    edtWebPage = NewEdit(tsGeneral, QStringLiteral("edtWebPage"));
    // Captions from the options (ApplyIMTitles).
    cboIMType = CreateTypeBox(SIMType, {QString(), QString(), QString(), QString()});
    edtIM = NewEdit(tsGeneral, QStringLiteral("edtIM"));

    row = 0;
    const auto addTyped = [&](QComboBox *ABox, QWidget *AEdit) {
        right->addWidget(ABox, row, 0);
        right->addWidget(AEdit, row++, 1);
    };
    addTyped(cboBusinessPhoneType, edtBusinessPhone);
    addTyped(cboHomePhoneType, edtHomePhone);
    addTyped(cboFaxType, edtFax);
    addTyped(cboMobileOrPagerType, edtMobileOrPager);
    addTyped(cboEmailType, TSimpleKindEditUtils::EditWithButton(edtEmail, btnEmail, QStringLiteral("btnEmail")));
    addTyped(cboWebPageType,
             TSimpleKindEditUtils::EditWithButton(edtWebPage, btnWebPage, QStringLiteral("btnWebPage")));
    addTyped(cboIMType, edtIM);
    right->setRowStretch(row, 1);

    layout->addWidget(new QLabel(QStringLiteral("备注:"), tsGeneral));
    edtComment = TSimpleKindEditUtils::CreateCommentEditor(tsGeneral, QStringLiteral("edtComment"), false);
    layout->addWidget(edtComment, 1);
    frmLinks = new TEditInfoContactsCategoriesFrame(tsGeneral);
    frmLinks->setObjectName(QStringLiteral("frmLinks"));
    layout->addWidget(frmLinks);
}

void TEditContactForm::CreateDetailsTab()
{
    tsDetails = new QWidget(pcMain);
    tsDetails->setObjectName(QStringLiteral("tsDetails"));
    pcMain->addTab(tsDetails, QStringLiteral("细节"));
    auto *layout = TScrollingPage::Create(tsDetails);
    auto *columns = new QHBoxLayout();
    layout->addLayout(columns);
    layout->addStretch(1);

    auto *work = new QGridLayout();
    work->setColumnStretch(1, 1);
    columns->addLayout(work, 1);
    cboDepartment = CreateDropDown(QStringLiteral("cboDepartment"), tsDetails);
    edtOffice = NewEdit(tsDetails, QStringLiteral("edtOffice"));
    edtChief = NewEdit(tsDetails, QStringLiteral("edtChief"));
    edtAssistant = NewEdit(tsDetails, QStringLiteral("edtAssistant"));
    cboGender = new QComboBox(tsDetails);
    cboGender->setObjectName(QStringLiteral("cboGender"));
    cboGender->addItem(QStringLiteral("男"), 0);
    cboGender->addItem(QStringLiteral("女"), 1);
    cboGender->addItem(QString(), 2);
    edtNickname = NewEdit(tsDetails, QStringLiteral("edtNickname"));
    int row = 0;
    AddRow(work, row++, QStringLiteral("部门:"), cboDepartment);
    AddRow(work, row++, QStringLiteral("办公室:"), edtOffice);
    AddRow(work, row++, QStringLiteral("上级:"), edtChief);
    AddRow(work, row++, QStringLiteral("助理:"), edtAssistant);
    AddRow(work, row++, QStringLiteral("性别:"), cboGender);
    AddRow(work, row++, QStringLiteral("昵称:"), edtNickname);

    const auto dateRow = [&](QGridLayout *AGrid, const QString &ACaption, const QString &AName, TkqDBDateEdit *&AEdit,
                             QCheckBox *&ACheck, const QString &ACheckName) {
        AEdit = new TkqDBDateEdit(tsDetails);
        AEdit->setObjectName(AName);
        AEdit->SetAllowSelectCalendar(true);
        ACheck = new QCheckBox(QStringLiteral("提醒我"), tsDetails);
        ACheck->setObjectName(ACheckName);
        auto *box = new QWidget(tsDetails);
        auto *boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->addWidget(AEdit, 1);
        boxLayout->addWidget(ACheck);
        AddRow(AGrid, AGrid->rowCount(), ACaption, box);
    };
    auto *personal = new QGridLayout();
    personal->setColumnStretch(1, 1);
    columns->addLayout(personal, 1);
    dateRow(personal, QStringLiteral("生日:"), QStringLiteral("deBirthday"), deBirthday, chkRemindBirthday,
            QStringLiteral("chkRemindBirthday"));
    dateRow(personal, QStringLiteral("纪念日:"), QStringLiteral("deAnniversary"), deAnniversary, chkRemindAnniversary,
            QStringLiteral("chkRemindAnniversary"));
    edtSpouse = NewEdit(tsDetails, QStringLiteral("edtSpouse"));
    edtFamily = NewEdit(tsDetails, QStringLiteral("edtFamily"));
    edtHobby = NewEdit(tsDetails, QStringLiteral("edtHobby"));
    edtSpecialty = NewEdit(tsDetails, QStringLiteral("edtSpecialty"));
    edtStrength = NewEdit(tsDetails, QStringLiteral("edtStrength"));
    AddRow(personal, personal->rowCount(), QStringLiteral("配偶:"), edtSpouse);
    AddRow(personal, personal->rowCount(), QStringLiteral("家庭成员:"), edtFamily);
    AddRow(personal, personal->rowCount(), QStringLiteral("业余爱好:"), edtHobby);
    AddRow(personal, personal->rowCount(), QStringLiteral("特长:"), edtSpecialty);
    AddRow(personal, personal->rowCount(), QStringLiteral("优势:"), edtStrength);
}

void TEditContactForm::CreatePhotoTab()
{
    tsPhoto = new QWidget(pcMain);
    tsPhoto->setObjectName(QStringLiteral("tsPhoto"));
    pcMain->addTab(tsPhoto, QStringLiteral("照片"));
    auto *layout = new QVBoxLayout(tsPhoto);

    auto *commentRow = new QHBoxLayout();
    layout->addLayout(commentRow);
    edtPhotoComment = NewEdit(tsPhoto, QStringLiteral("edtPhotoComment"));
    auto *commentLabel = new QLabel(QStringLiteral("备注:"), tsPhoto);
    commentLabel->setBuddy(edtPhotoComment);
    commentRow->addWidget(commentLabel);
    commentRow->addWidget(edtPhotoComment, 1);

    tbPhoto = new QToolBar(tsPhoto);
    tbPhoto->setObjectName(QStringLiteral("tbPhoto"));
    tbPhoto->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto action = [this](const char *AName, const QString &ACaption, void (TEditContactForm::*AMember)()) {
        auto *result = new QAction(ACaption, this);
        result->setObjectName(QLatin1String(AName));
        tbPhoto->addAction(result);
        connect(result, &QAction::triggered, this, AMember);
        return result;
    };
    actPhotoPrev = action("actPhotoPrev", QStringLiteral("上一张"), &TEditContactForm::actPhotoPrevExecute);
    actPhotoNext = action("actPhotoNext", QStringLiteral("下一张"), &TEditContactForm::actPhotoNextExecute);
    tbPhoto->addSeparator();
    actPhotoNew = action("actPhotoNew", QStringLiteral("增加图片"), &TEditContactForm::actPhotoNewExecute);
    actPhotoDel = action("actPhotoDel", QStringLiteral("删除图片"), &TEditContactForm::actPhotoDelExecute);
    tbPhoto->addSeparator();
    actPhotoBestSize =
        action("actPhotoBestSize", QStringLiteral("最适合大小"), &TEditContactForm::actPhotoBestSizeExecute);
    actPhotoActualSize =
        action("actPhotoActualSize", QStringLiteral("实际大小"), &TEditContactForm::actPhotoActualSizeExecute);
    layout->addWidget(tbPhoto);

    sbPhoto = new QScrollArea(tsPhoto);
    sbPhoto->setObjectName(QStringLiteral("sbPhoto"));
    sbPhoto->setWidgetResizable(false);
    sbPhoto->setAlignment(Qt::AlignCenter);
    sbPhoto->setBackgroundRole(QPalette::Dark);
    imgPhoto = new QLabel();
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setAlignment(Qt::AlignCenter);
    sbPhoto->setWidget(imgPhoto);
    imgPhoto->hide();
    sbPhoto->viewport()->installEventFilter(this);
    layout->addWidget(sbPhoto, 1);

    // In the picture's place when its file cannot be shown.
    lblPhotoMissing = new QLabel(tsPhoto);
    lblPhotoMissing->setObjectName(QStringLiteral("lblPhotoMissing"));
    lblPhotoMissing->setTextFormat(Qt::PlainText);
    lblPhotoMissing->setAlignment(Qt::AlignCenter);
    lblPhotoMissing->setWordWrap(true);
    lblPhotoMissing->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path without blanks is cut rather than widening the window.
    lblPhotoMissing->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    lblPhotoMissing->setFrameShape(QFrame::StyledPanel);
    lblPhotoMissing->hide();
    layout->addWidget(lblPhotoMissing, 1);
}

QString TEditContactForm::PhotoProblemText(const QString &AFileName)
{
    const QString path = QDir::toNativeSeparators(AFileName);
    if (!QFileInfo(AFileName).isFile())
        return QStringLiteral("找不到这张照片的图片文件，它可能已被移动、改名或删除。\n原来的位置：%1").arg(path);
    return QStringLiteral("无法读取这张照片的图片文件，它可能已损坏或不是图片。\n位置：%1").arg(path);
}

// ---------------------------------------------------------------------------------------------
// type boxes

QStringList TEditContactForm::TypeBoxFields(const QString &ABoxName)
{
    using TGroups = TContactFieldGroups;
    static const QHash<QString, QStringList> fields{
        {SBusinessPhoneType, TGroups::BusinessPhones()},
        {SHomePhoneType, TGroups::HomePhones()},
        {SFaxType, TGroups::Faxes()},
        {SMobileOrPagerType, TGroups::MobilesAndPagers()},
        {SEmailType, TGroups::Emails()},
        {SWebPageType, TGroups::WebPages()},
        {SIMType, TGroups::IMs()},
    };
    return fields.value(ABoxName);
}

QString TEditContactForm::TypeBoxField(const QString &ABoxName, int AIndex)
{
    const QStringList fields = TypeBoxFields(ABoxName);
    KQ_ASSERT(AIndex >= 0 && AIndex < fields.size());
    return fields.at(AIndex);
}

void TEditContactForm::RebindControl(QWidget *AControl, const QString &AFieldName)
{
    if (dsInfo)
        dsInfo->Bind(AControl, AFieldName);
}

void TEditContactForm::RebindTypeBoxEdit(QComboBox *ABox, QLineEdit *AEdit)
{
    RebindControl(AEdit, TypeBoxField(ABox->objectName(), ABox->currentIndex()));
}

void TEditContactForm::cboBusinessPhoneTypePropertiesChange()
{
    RebindTypeBoxEdit(cboBusinessPhoneType, edtBusinessPhone);
}

void TEditContactForm::cboHomePhoneTypePropertiesChange()
{
    RebindTypeBoxEdit(cboHomePhoneType, edtHomePhone);
}

void TEditContactForm::cboFaxTypePropertiesChange()
{
    RebindTypeBoxEdit(cboFaxType, edtFax);
}

void TEditContactForm::cboMobileOrPagerTypePropertiesChange()
{
    RebindTypeBoxEdit(cboMobileOrPagerType, edtMobileOrPager);
}

void TEditContactForm::cboEmailTypePropertiesChange()
{
    RebindTypeBoxEdit(cboEmailType, edtEmail);
}

void TEditContactForm::cboWebPageTypePropertiesChange()
{
    RebindTypeBoxEdit(cboWebPageType, edtWebPage);
}

void TEditContactForm::cboIMTypePropertiesChange()
{
    RebindTypeBoxEdit(cboIMType, edtIM);
}

// ---------------------------------------------------------------------------------------------
// address block

QString TEditContactForm::AddressField(const QString &APart) const
{
    const int type = cboAddressType->currentIndex();
    KQ_ASSERT(type == atBusiness || type == atHome);
    return TContactFieldGroups::AddressField(type == atHome, APart);
}

QString TEditContactForm::AddressValue(const QString &APart) const
{
    TContact *contact = GetContact();
    if (!contact || !contact->HasRecord())
        return QString();
    return contact->FieldByName(AddressField(APart))->AsString();
}

void TEditContactForm::cboAddressTypePropertiesChange()
{
    BindAddressFields();
}

void TEditContactForm::BindAddressFields()
{
    SyncMailingAddressCheck();
    RebindControl(edtZipcode, AddressField(QStringLiteral("Zipcode")));
    RebindControl(cboState, AddressField(QStringLiteral("State")));
    RebindControl(cboCity, AddressField(QStringLiteral("City")));
    RebindControl(memStreet, AddressField(QStringLiteral("Street")));
    RebindControl(cboCountry, AddressField(QStringLiteral("Country")));
    FillStates();
    FillCities();
}

void TEditContactForm::SetDropDownItems(QComboBox *ABox, const QStringList &AItems)
{
    const QSignalBlocker blocker(ABox);
    const QString text = ABox->currentText();
    ABox->clear();
    ABox->addItems(AItems);
    ABox->setCurrentIndex(-1);
    ABox->setEditText(text);
}

void TEditContactForm::FillStates()
{
    QStringList items;
    if (FRegionManager)
        FRegionManager->GetStates(AddressValue(QStringLiteral("Country")), items);
    SetDropDownItems(cboState, items);
}

void TEditContactForm::FillCities()
{
    QStringList items;
    if (FRegionManager)
        FRegionManager->GetCities(AddressValue(QStringLiteral("Country")), AddressValue(QStringLiteral("State")),
                                  items);
    SetDropDownItems(cboCity, items);
}

void TEditContactForm::FillZipcodeFromRegion()
{
    TContact *contact = GetContact();
    if (!contact || !FRegionManager)
        return;
    const QString zipcodeField = AddressField(QStringLiteral("Zipcode"));
    TField *zipcode = contact->FieldByName(zipcodeField);
    // A code the user typed is theirs.
    if (!zipcode->AsString().trimmed().isEmpty())
        return;
    const QString country = AddressValue(QStringLiteral("Country"));
    const QString state = AddressValue(QStringLiteral("State"));
    const QString city = AddressValue(QStringLiteral("City"));
    if (country.isEmpty() || state.isEmpty() || city.isEmpty())
        return;
    QString code;
    FRegionManager->GetZipcode(country, state, city, code);
    if (code.isEmpty())
        return;
    zipcode->SetAsString(code);
    FFilledZipcodes.insert(zipcodeField, code);
}

bool TEditContactForm::ShowsFilledZipcode() const
{
    const QString filled = FFilledZipcodes.value(AddressField(QStringLiteral("Zipcode")));
    return !filled.isEmpty() && AddressValue(QStringLiteral("Zipcode")) == filled;
}

void TEditContactForm::SyncMailingAddressCheck()
{
    TContact *contact = GetContact();
    const int mailing = contact && contact->HasRecord() ? contact->GetMailingAddressType() : NoMailingAddress;
    const int shown = cboAddressType->currentIndex();
    const QSignalBlocker blocker(chkIsMailingAddress);
    chkIsMailingAddress->setChecked((shown == atBusiness && mailing == 0) || (shown == atHome && mailing == 1));
}

void TEditContactForm::chkIsMailingAddressPropertiesChange()
{
    TContact *contact = GetContact();
    if (!contact)
        return;
    if (chkIsMailingAddress->isChecked())
        contact->SetMailingAddressType(cboAddressType->currentIndex() == atHome ? 1 : 0);
    else
        contact->SetMailingAddressType(NoMailingAddress);
}

// ---------------------------------------------------------------------------------------------
// address buttons

void TEditContactForm::edtEmailPropertiesButtonClick()
{
    QString address = edtEmail->text().trimmed();
    if (address.isEmpty())
        return;
    // An address stored as a link already ("mailto:a@b") is the same address.
    if (address.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        address.remove(0, 7);
    TContact *contact = GetContact();
    TShellUtils::SendMail(address, contact ? contact->GetTitle() : QString());
}

void TEditContactForm::edtWebPagePropertiesButtonClick()
{
    TSimpleKindEditUtils::OpenAddress(edtWebPage->text(), this);
}

// ---------------------------------------------------------------------------------------------
// names and suggestions

void TEditContactForm::LayoutNameFields()
{
    const int kind = NameEntryKind();
    auto *layout = static_cast<QHBoxLayout *>(pnlName->layout());
    for (QWidget *widget :
         {static_cast<QWidget *>(lblFirstName), static_cast<QWidget *>(edtFirstName),
          static_cast<QWidget *>(lblLastName), static_cast<QWidget *>(edtLastName), static_cast<QWidget *>(lblFullName),
          static_cast<QWidget *>(cboFullName), static_cast<QWidget *>(edtFullName)})
        layout->removeWidget(widget);
    if (kind == 1)
    {
        lblFirstName->hide();
        edtFirstName->hide();
        lblLastName->hide();
        edtLastName->hide();
        cboFullName->hide();
        layout->addWidget(lblFullName);
        layout->addWidget(edtFullName, 1);
        lblFullName->setBuddy(edtFullName);
        lblFullName->show();
        edtFullName->show();
        return;
    }
    KQ_ASSERT(kind == 0);
    const bool surnameFirst = PartialNameOrder() == 1;
    QLabel *firstLabel = surnameFirst ? lblLastName : lblFirstName;
    QLineEdit *firstEdit = surnameFirst ? edtLastName : edtFirstName;
    QLabel *secondLabel = surnameFirst ? lblFirstName : lblLastName;
    QLineEdit *secondEdit = surnameFirst ? edtFirstName : edtLastName;
    edtFullName->hide();
    layout->addWidget(firstLabel);
    layout->addWidget(firstEdit, 1);
    layout->addWidget(secondLabel);
    layout->addWidget(secondEdit, 1);
    layout->addWidget(lblFullName);
    layout->addWidget(cboFullName, 2);
    lblFullName->setBuddy(cboFullName);
    for (QWidget *widget :
         {static_cast<QWidget *>(firstLabel), static_cast<QWidget *>(firstEdit), static_cast<QWidget *>(secondLabel),
          static_cast<QWidget *>(secondEdit), static_cast<QWidget *>(lblFullName), static_cast<QWidget *>(cboFullName)})
        widget->show();
    setTabOrder(firstEdit, secondEdit);
    setTabOrder(secondEdit, cboFullName);
}

void TEditContactForm::ApplyIMTitles()
{
    TOptions *options = TOptions::GetInstance();
    for (int i = 0; i < cboIMType->count(); ++i)
        cboIMType->setItemText(i, options->GetIMTitle(i + 1));
}

void TEditContactForm::OptionsChanged(quint8 AChangedBits)
{
    if (!(AChangedBits & ocbContact))
        return;
    LayoutNameFields();
    ApplyIMTitles();
}

void TEditContactForm::FillFullNameSuggestions()
{
    QStringList items;
    if (TContact *contact = GetContact(); contact && contact->HasRecord())
        TContactFullNameMgr(contact, TContactNameSettings::FromOptions()).GetFullNameSuggestions(items);
    SetDropDownItems(cboFullName, items);
}

void TEditContactForm::FillTitleSuggestions()
{
    QStringList items;
    if (TContact *contact = GetContact(); contact && contact->HasRecord())
        TContactTitleMgr(contact, TContactNameSettings::FromOptions()).GetTitleSuggestions(items);
    SetDropDownItems(cboTitle, items);
}

void TEditContactForm::FillSuggestionLists()
{
    FillFullNameSuggestions();
    FillTitleSuggestions();
    FillStates();
    FillCities();
}

// ---------------------------------------------------------------------------------------------
// hooks

int TEditContactForm::MaxHiddenInstances() const
{
    return 1;
}

void TEditContactForm::InitializeForm()
{
    TEditInfoBaseForm::InitializeForm();
    // Chosen by the check box 此处为通讯地址 beside each address.
    NameFields({QStringLiteral("C_MailingAddressType")}, QStringLiteral("通讯地址"));
    NameFields({PhotosFieldName()}, QStringLiteral("照片"));
    LayoutNameFields();
    SetDropDownItems(cboSalutation, TMRUItemsManager::LoadSalutations());
    SetDropDownItems(cboCompany, TMRUItemsManager::LoadCompanies());
    SetDropDownItems(cboWorkPosition, TMRUItemsManager::LoadWorkPositions());
    SetDropDownItems(cboDepartment, TMRUItemsManager::LoadDepartments());
    FRegionManager = std::make_unique<TRegionManager>();
    QStringList countries;
    FRegionManager->GetCountries(countries);
    SetDropDownItems(cboCountry, countries);
    ApplyIMTitles();
}

QWidget *TEditContactForm::GetAllFieldsFrameParent()
{
    return tsAllFields;
}

TContact *TEditContactForm::GetContact() const
{
    return static_cast<TContact *>(GetInfo());
}

TContactPhotos *TEditContactForm::Photos() const
{
    TContact *contact = GetContact();
    return contact ? contact->GetPhotos() : nullptr;
}

void TEditContactForm::SubscribeFieldHandlers()
{
    TContact *contact = GetContact();
    const auto on = [contact, this](const char *AField, void (TEditContactForm::*AMember)()) {
        contact->AddFieldChangeHandler(QLatin1String(AField), TMethod<>(this, AMember));
    };
    on("C_FirstName", &TEditContactForm::FillFullNameSuggestions);
    on("C_LastName", &TEditContactForm::FillFullNameSuggestions);
    on("C_FullName", &TEditContactForm::FillTitleSuggestions);
    on("C_Company", &TEditContactForm::FillTitleSuggestions);
    on("C_Nickname", &TEditContactForm::FillTitleSuggestions);
    // The handlers read the columns the address controls show, whichever address changed: a
    // change of the hidden address never disturbs the lists of the shown one.
    for (const bool business : {true, false})
    {
        const QString prefix = business ? QStringLiteral("C_Business") : QStringLiteral("C_Home");
        const auto field = [&prefix](const char *APart) { return prefix + QLatin1String(APart); };
        const auto handler = [this](void (TEditContactForm::*AMember)()) { return TMethod<>(this, AMember); };
        contact->AddFieldChangeHandler(field("Country"), handler(&TEditContactForm::FillStates));
        contact->AddFieldChangeHandler(field("Country"), handler(&TEditContactForm::FillCities));
        contact->AddFieldChangeHandler(field("State"), handler(&TEditContactForm::FillCities));
        contact->AddFieldChangeHandler(field("Country"), handler(&TEditContactForm::FillZipcodeFromRegion));
        contact->AddFieldChangeHandler(field("State"), handler(&TEditContactForm::FillZipcodeFromRegion));
        contact->AddFieldChangeHandler(field("City"), handler(&TEditContactForm::FillZipcodeFromRegion));
    }
    // Columns that handlers compose while the user types elsewhere (the full name from its parts,
    // the title, the parts from a full name, a postal code from the city).
    for (const char *field :
         {"C_FirstName", "C_LastName", "C_FullName", "C_Company", "C_Nickname", "C_Title", "C_BusinessCountry",
          "C_BusinessState", "C_BusinessCity", "C_HomeCountry", "C_HomeState", "C_HomeCity"})
        on(field, &TEditContactForm::RefreshDependentControls);
}

void TEditContactForm::RefreshDependentControls()
{
    TContact *contact = GetContact();
    if (!dsInfo || !contact || !contact->HasRecord())
        return;
    // The binding leaves the other controls alone while it writes the control the user types in;
    // what the handlers composed meanwhile is shown here. The control being typed in keeps its text.
    QWidget *typing = focusWidget();
    const QStringList fields{QStringLiteral("C_FirstName"), QStringLiteral("C_LastName"), QStringLiteral("C_FullName"),
                             QStringLiteral("C_Title"), AddressField(QStringLiteral("Zipcode"))};
    for (QWidget *control : dsInfo->Controls())
    {
        const QString fieldName = dsInfo->FieldOfControl(control);
        if (!fields.contains(fieldName, Qt::CaseInsensitive) || control == typing ||
            (typing && control->isAncestorOf(typing)))
            continue;
        const QString text = contact->FieldByName(fieldName)->AsString();
        const QSignalBlocker blocker(control);
        if (auto *edit = qobject_cast<QLineEdit *>(control); edit && edit->text() != text)
            edit->setText(text);
        else if (auto *box = qobject_cast<QComboBox *>(control); box && box->currentText() != text)
            box->setEditText(text);
    }
}

void TEditContactForm::SelectInitialTypes()
{
    TContact *contact = GetContact();
    const auto select = [](QComboBox *ABox, int AIndex) {
        const QSignalBlocker blocker(ABox);
        ABox->setCurrentIndex(AIndex);
    };
    select(cboAddressType, contact->GetMailingAddressType() == 1 ? atHome : atBusiness);
    BindAddressFields();

    select(cboBusinessPhoneType, 0);
    select(cboHomePhoneType, 0);
    select(cboEmailType, 0);
    select(cboFaxType, contact->GetBusinessFax().isEmpty() && !contact->GetHomeFax().isEmpty() ? 1 : 0);
    int mobile = 0;
    if (contact->GetMobile().isEmpty())
    {
        if (!contact->GetPAS().isEmpty())
            mobile = 4;
        else if (!contact->GetPager().isEmpty())
            mobile = 5;
    }
    select(cboMobileOrPagerType, mobile);
    select(cboWebPageType, contact->GetBusinessWebPage().isEmpty() && !contact->GetPersonalWebPage().isEmpty() ? 1 : 0);
    const QStringList ims{contact->GetIM(), contact->GetIM2(), contact->GetIM3(), contact->GetIM4()};
    int im = 0;
    for (int i = 0; i < ims.size(); ++i)
        if (!ims.at(i).isEmpty())
        {
            im = i;
            break;
        }
    select(cboIMType, im);

    // The same selection as before gives no change signal: bind every edit now.
    RebindTypeBoxEdit(cboBusinessPhoneType, edtBusinessPhone);
    RebindTypeBoxEdit(cboHomePhoneType, edtHomePhone);
    RebindTypeBoxEdit(cboFaxType, edtFax);
    RebindTypeBoxEdit(cboMobileOrPagerType, edtMobileOrPager);
    RebindTypeBoxEdit(cboEmailType, edtEmail);
    RebindTypeBoxEdit(cboWebPageType, edtWebPage);
    RebindTypeBoxEdit(cboIMType, edtIM);
}

void TEditContactForm::InfoLoaded()
{
    TEditInfoBaseForm::InfoLoaded();
    // Controls bound outside the data binding let go of the row before it goes away.
    connect(dsInfo, &QObject::destroyed, this, &TEditContactForm::UnbindOwnEditors);
    TDataSet *dataSet = dsInfo->DataSet();
    TSimpleKindEditUtils::BindRichEditor(edtComment, dsInfo, QStringLiteral("C_Comment"));
    TSimpleKindEditUtils::BindRichEditor(edtCommentAll, dsInfo, QStringLiteral("C_Comment"));
    deBirthday->SetDataSourceOfDate(dataSet);
    deBirthday->SetDataFieldOfDate(QStringLiteral("C_Birthday"));
    deBirthday->SetDataSourceOfCalendar(dataSet);
    deBirthday->SetDataFieldOfCalendar(QStringLiteral("C_BirthdayCalendarID"));
    deAnniversary->SetDataSourceOfDate(dataSet);
    deAnniversary->SetDataFieldOfDate(QStringLiteral("C_Anniversary"));
    deAnniversary->SetDataSourceOfCalendar(dataSet);
    deAnniversary->SetDataFieldOfCalendar(QStringLiteral("C_AnniversaryCalendarID"));

    FFilledZipcodes.clear();
    SubscribeFieldHandlers();
    FillSuggestionLists();
    SyncMailingAddressCheck();
    FCurrentPhotoIndex = 0;
    ShowCurrentPhoto();
    frmLinks->SetInfo(GetInfo());
    SelectInitialTypes();
}

void TEditContactForm::UnbindOwnEditors()
{
    TSimpleKindEditUtils::BindRichEditor(edtComment, nullptr, QStringLiteral("C_Comment"));
    TSimpleKindEditUtils::BindRichEditor(edtCommentAll, nullptr, QStringLiteral("C_Comment"));
    for (TkqDBDateEdit *edit : {deBirthday, deAnniversary})
    {
        edit->SetDataSourceOfDate(nullptr);
        edit->SetDataSourceOfCalendar(nullptr);
    }
    frmLinks->SetInfo(nullptr);
}

void TEditContactForm::AfterValidateInfo()
{
    TEditInfoBaseForm::AfterValidateInfo();
    // Photos changed here that another place changed and saved too: which list to keep.
    TContact *contact = GetContact();
    TContactPhotos *photos = Photos();
    if (!contact || contact->IsNew() || !photos->GetModified() || !photos->ChangedElsewhere())
        return;
    TSaveConflicts::SettleList(contact, PhotosFieldName(), [this, contact] {
        contact->ReloadPhotos();
        ShowCurrentPhoto();
    });
}

void TEditContactForm::ShowSavedElsewhere(TInfoObject *ASaved)
{
    TContact *contact = GetContact();
    auto *saved = dynamic_cast<TContact *>(ASaved);
    if (!contact || !saved)
        return;
    contact->TakeInSavedDetails(saved);
    const int count = Photos()->GetCount();
    if (FCurrentPhotoIndex >= count)
        FCurrentPhotoIndex = count - 1;
    if (FCurrentPhotoIndex < 0 && count > 0)
        FCurrentPhotoIndex = 0;
    ShowCurrentPhoto();
}

void TEditContactForm::AfterSaveInfo()
{
    TEditInfoBaseForm::AfterSaveInfo();
    RememberMRUValues();
}

void TEditContactForm::CommitActiveControlEdit()
{
    TEditInfoBaseForm::CommitActiveControlEdit();
    StorePhotoComment();
}

QWidget *TEditContactForm::GetInitialFocusControl()
{
    if (NameEntryKind() == 1)
        return edtFullName;
    return PartialNameOrder() == 1 ? edtLastName : edtFirstName;
}

// ---------------------------------------------------------------------------------------------
// recently used lists

QStringList TEditContactForm::MRUItems(QComboBox *ABox) const
{
    QStringList items;
    for (int i = 0; i < ABox->count(); ++i)
        items << ABox->itemText(i);
    return items;
}

void TEditContactForm::RememberMRUValues()
{
    TContact *contact = GetContact();
    if (!contact || !contact->HasRecord())
        return;
    const auto use = [this](QComboBox *ABox, const QString &AValue) {
        QStringList items = MRUItems(ABox);
        const QStringList before = items;
        TMRUItemsManager::UseItem(items, AValue);
        if (items != before)
        {
            SetDropDownItems(ABox, items);
            FMRUSaved = false;
        }
    };
    use(cboSalutation, contact->GetSalutation());
    use(cboCompany, contact->GetCompany());
    use(cboWorkPosition, contact->GetWorkPosition());
    use(cboDepartment, contact->GetDepartment());
}

void TEditContactForm::SaveMRULists()
{
    // Each list on its own: one that cannot be written does not keep the others from being saved.
    bool saved = TMRUItemsManager::SaveSalutations(MRUItems(cboSalutation), this);
    saved = TMRUItemsManager::SaveCompanies(MRUItems(cboCompany), this) && saved;
    saved = TMRUItemsManager::SaveWorkPositions(MRUItems(cboWorkPosition), this) && saved;
    saved = TMRUItemsManager::SaveDepartments(MRUItems(cboDepartment), this) && saved;
    // A failure has been shown once; the window does not ask again when it is destroyed.
    Q_UNUSED(saved);
    FMRUSaved = true;
}

void TEditContactForm::closeEvent(QCloseEvent *AEvent)
{
    TEditInfoBaseForm::closeEvent(AEvent);
    if (AEvent->isAccepted() && !FMRUSaved)
        SaveMRULists();
}

// ---------------------------------------------------------------------------------------------
// photos

bool TEditContactForm::IsPhotoShown() const
{
    return !imgPhoto->isHidden();
}

void TEditContactForm::ShowCurrentPhoto()
{
    TContactPhotos *photos = Photos();
    const bool valid = photos && FCurrentPhotoIndex >= 0 && FCurrentPhotoIndex < photos->GetCount();
    QPixmap picture;
    QString problem;
    if (valid)
    {
        const TContactPhoto *photo = photos->GetItem(FCurrentPhotoIndex);
        const QString fileName = photo->GetFilePathName();
        if (QFileInfo(fileName).isFile())
        {
            QImageReader reader(fileName);
            reader.setAutoTransform(true);
            const QImage image = reader.read();
            if (!image.isNull())
                picture = QPixmap::fromImage(image);
        }
        if (picture.isNull())
            problem = PhotoProblemText(fileName);
        edtPhotoComment->setText(photo->GetComment());
    }
    else
        edtPhotoComment->clear();
    lblPhotoMissing->setText(problem);
    lblPhotoMissing->setToolTip(problem);
    lblPhotoMissing->setVisible(!problem.isEmpty());
    sbPhoto->setVisible(problem.isEmpty());
    FPicture = picture;
    if (picture.isNull())
    {
        imgPhoto->clear();
        imgPhoto->hide();
    }
    else
    {
        imgPhoto->show();
        if (FPhotoActualSize)
            actPhotoActualSizeExecute();
        else
            actPhotoBestSizeExecute();
    }
    UpdatePhotoActions();
}

void TEditContactForm::StorePhotoComment()
{
    TContactPhotos *photos = Photos();
    if (!photos || FCurrentPhotoIndex < 0 || FCurrentPhotoIndex >= photos->GetCount())
        return;
    TContactPhoto *photo = photos->GetItem(FCurrentPhotoIndex);
    if (photo->GetComment() != edtPhotoComment->text())
        photo->SetComment(edtPhotoComment->text());
}

void TEditContactForm::UpdatePhotoActions()
{
    TContactPhotos *photos = Photos();
    const int count = photos ? photos->GetCount() : 0;
    actPhotoPrev->setEnabled(FCurrentPhotoIndex > 0 && FCurrentPhotoIndex < count);
    actPhotoNext->setEnabled(FCurrentPhotoIndex >= 0 && FCurrentPhotoIndex < count - 1);
    actPhotoDel->setEnabled(FCurrentPhotoIndex >= 0 && FCurrentPhotoIndex < count);
    actPhotoNew->setEnabled(photos != nullptr);
    alMainUpdate();
}

void TEditContactForm::alMainUpdate()
{
    const bool shown = IsPhotoShown();
    actPhotoBestSize->setEnabled(shown);
    actPhotoActualSize->setEnabled(shown);
    edtPhotoComment->setEnabled(shown);
}

void TEditContactForm::actPhotoPrevExecute()
{
    TContactPhotos *photos = Photos();
    if (!photos || FCurrentPhotoIndex <= 0 || FCurrentPhotoIndex >= photos->GetCount())
        return;
    StorePhotoComment();
    --FCurrentPhotoIndex;
    ShowCurrentPhoto();
}

void TEditContactForm::actPhotoNextExecute()
{
    TContactPhotos *photos = Photos();
    if (!photos || FCurrentPhotoIndex < 0 || FCurrentPhotoIndex >= photos->GetCount() - 1)
        return;
    StorePhotoComment();
    ++FCurrentPhotoIndex;
    ShowCurrentPhoto();
}

void TEditContactForm::actPhotoNewExecute()
{
    TContactPhotos *photos = Photos();
    if (!photos)
        return;
    std::unique_ptr<TkqFileDialog> dialog = TDialogFactory::CreateOpenPictureDialog(this, FPhotoDialogFolder);
    if (!dialog->Execute())
        return;
    const QString fileName = QFileInfo(dialog->FileName).absoluteFilePath();
    FPhotoDialogFolder = QFileInfo(fileName).absolutePath();
    StorePhotoComment();
    photos->AddPhoto(fileName);
    FCurrentPhotoIndex = photos->GetCount() - 1;
    ShowCurrentPhoto();
}

void TEditContactForm::actPhotoDelExecute()
{
    TContactPhotos *photos = Photos();
    if (!photos || FCurrentPhotoIndex < 0 || FCurrentPhotoIndex >= photos->GetCount())
        return;
    photos->Delete(FCurrentPhotoIndex);
    if (FCurrentPhotoIndex == photos->GetCount())
        --FCurrentPhotoIndex;
    ShowCurrentPhoto();
}

void TEditContactForm::actPhotoBestSizeExecute()
{
    FPhotoActualSize = false;
    if (FPicture.isNull())
        return;
    const QSize area = sbPhoto->viewport()->size();
    imgPhoto->setPixmap(FPicture.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    imgPhoto->resize(area);
    imgPhoto->move(0, 0);
}

void TEditContactForm::actPhotoActualSizeExecute()
{
    FPhotoActualSize = true;
    if (FPicture.isNull())
        return;
    imgPhoto->setPixmap(FPicture);
    imgPhoto->resize(FPicture.size());
    CenterPhoto();
}

void TEditContactForm::CenterPhoto()
{
    if (!FPhotoActualSize || imgPhoto->isHidden())
        return;
    const QSize area = sbPhoto->viewport()->size();
    const QSize picture = imgPhoto->size();
    if (area.width() >= picture.width() && area.height() >= picture.height())
        imgPhoto->move((area.width() - picture.width()) / 2, (area.height() - picture.height()) / 2);
    else
        imgPhoto->move(-sbPhoto->horizontalScrollBar()->value(), -sbPhoto->verticalScrollBar()->value());
}

bool TEditContactForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == sbPhoto->viewport() && AEvent->type() == QEvent::Resize && IsPhotoShown())
    {
        if (FPhotoActualSize)
            QMetaObject::invokeMethod(this, &TEditContactForm::CenterPhoto, Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(this, &TEditContactForm::actPhotoBestSizeExecute, Qt::QueuedConnection);
    }
    return TEditInfoBaseForm::eventFilter(AWatched, AEvent);
}

void RegisterEditContactFrmUnit()
{
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditContactForm>());
}
