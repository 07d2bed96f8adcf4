#include "shell/contacts/ContactViewFrm.h"

#include "model/contacts/ContactTypes.h"
#include "model/records/ImagesStore.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"
#include "shell/simplekinds/PasswordViewFrm.h"
#include "foundation/grid/kqCxGridViewCustomizer.h"
#include "foundation/ui/kqUIUtils.h"
#include "platform/system/ScopeExit.h"

#include <QHash>

namespace
{
const QString IMFields[4] = {QStringLiteral("C_IM"), QStringLiteral("C_IM2"), QStringLiteral("C_IM3"),
                             QStringLiteral("C_IM4")};

struct TFieldCaption
{
    const char *Field;
    const char *Caption;
};

// The captioned columns in the list page's order; the instant-messenger columns follow them.
const TFieldCaption FieldCaptions[] = {
    {"C_Title", "表示为"},
    {"C_Salutation", "称谓"},
    {"C_FirstName", "名"},
    {"C_MiddleName", "中间名"},
    {"C_LastName", "姓"},
    {"C_FullName", "姓名"},
    {"C_Company", "单位"},
    {"C_Nickname", "昵称"},
    {"C_Gender", "性别"},
    {"C_Birthday", "生日"},
    {"C_Anniversary", "纪念日"},
    {"C_Spouse", "配偶"},
    {"C_Family", "家庭成员"},
    {"C_Hobby", "业余爱好"},
    {"C_Specialty", "特长"},
    {"C_Strength", "优势"},
    {"C_WorkPosition", "职务"},
    {"C_Department", "部门"},
    {"C_Office", "办公室"},
    {"C_Chief", "上级"},
    {"C_Assistant", "助理"},
    {"C_BusinessStreet", "街道(单位)"},
    {"C_BusinessCity", "市/县(单位)"},
    {"C_BusinessState", "省/市/自治区(单位)"},
    {"C_BusinessZipcode", "邮政编码(单位)"},
    {"C_BusinessCountry", "国家/地区(单位)"},
    {"C_BusinessPhone", "单位电话"},
    {"C_BusinessPhone2", "单位电话2"},
    {"C_BusinessPhone3", "单位电话3"},
    {"C_BusinessPhone4", "单位电话4"},
    {"C_BusinessFax", "单位传真"},
    {"C_BusinessWebPage", "单位主页"},
    {"C_HomeStreet", "街道(家庭)"},
    {"C_HomeCity", "市/县(家庭)"},
    {"C_HomeState", "省/市/自治区(家庭)"},
    {"C_HomeZipcode", "邮政编码(家庭)"},
    {"C_HomeCountry", "国家/地区(家庭)"},
    {"C_HomePhone", "家庭电话"},
    {"C_HomePhone2", "家庭电话2"},
    {"C_HomePhone3", "家庭电话3"},
    {"C_HomePhone4", "家庭电话4"},
    {"C_HomeFax", "家庭传真"},
    {"C_PersonalWebPage", "个人主页"},
    {"C_Mobile", "手机"},
    {"C_Mobile2", "手机2"},
    {"C_Mobile3", "手机3"},
    {"C_Mobile4", "手机4"},
    {"C_Pager", "呼机"},
    {"C_Email", "电子邮件"},
    {"C_Email2", "电子邮件2"},
    {"C_Email3", "电子邮件3"},
    {"C_Email4", "电子邮件4"},
};

const QHash<QString, QString> &Captions()
{
    static const QHash<QString, QString> captions = [] {
        QHash<QString, QString> result;
        for (const TFieldCaption &entry : FieldCaptions)
            result.insert(QString::fromLatin1(entry.Field), QString::fromUtf8(entry.Caption));
        return result;
    }();
    return captions;
}

TOptionsNotificationMgr::THandler ViewOptionsHandler(TContactViewForm *AForm)
{
    return TOptionsNotificationMgr::THandler(AForm, &TContactViewForm::OptionsChanged);
}
} // namespace

QString TContactFieldCaptions::Caption(const QString &AFieldName)
{
    for (int i = 0; i < 4; ++i)
        if (AFieldName == IMFields[i])
            return TOptions::GetInstance()->GetIMTitle(i + 1);
    return Captions().value(AFieldName);
}

const QStringList &TContactFieldCaptions::Fields()
{
    static const QStringList fields = [] {
        QStringList result;
        for (const TFieldCaption &entry : FieldCaptions)
            result << QString::fromLatin1(entry.Field);
        for (const QString &field : IMFields)
            result << field;
        return result;
    }();
    return fields;
}

QStringList TContactFieldCaptions::Fields(const QString &AFirst, const QString &ALast)
{
    const QStringList &fields = Fields();
    const qsizetype first = fields.indexOf(AFirst);
    const qsizetype last = fields.indexOf(ALast);
    KQ_ASSERT(first >= 0 && last >= first);
    return fields.mid(first, last - first + 1);
}

QString TContactFieldCaptions::GenderText(const QVariant &AValue)
{
    return AValue.isValid() && !AValue.isNull() ? TContactTypesUtils::GenderToText(AValue.toInt()) : QString();
}

TContactViewForm::TContactViewForm(QWidget *AOwner) : TInfoViewBaseForm(AOwner)
{
    setObjectName(QStringLiteral("ContactViewForm"));
    using U = TSimpleKindViewUtils;
    // Shown by default: what identifies the contact and the first number and address of each kind.
    const QStringList shown{"C_FullName", "C_Company", "C_BusinessPhone", "C_HomePhone", "C_Mobile", "C_Email"};
    static const QHash<QString, int> widths{
        {"C_FullName", 90},        {"C_Title", 120},      {"C_Company", 150},         {"C_Email", 170},
        {"C_Email2", 170},         {"C_Email3", 170},     {"C_Email4", 170},          {"C_Gender", 40},
        {"C_BusinessStreet", 160}, {"C_HomeStreet", 160}, {"C_BusinessWebPage", 160}, {"C_PersonalWebPage", 160}};
    QList<TGridColumnDef> columns{U::IconColumn(grdListMainView, TImagesStore::GetContactImageIndex())};
    for (const QString &field : TContactFieldCaptions::Fields())
    {
        TGridColumnDef column = U::Column(field, TContactFieldCaptions::Caption(field), widths.value(field, 100));
        column.Visible = shown.contains(field);
        if (field == QLatin1String("C_Gender"))
            column.Text = &TContactFieldCaptions::GenderText;
        columns << column;
    }
    grdListMainView->SetColumnDefs(columns);
    TcxGridViewCustomizer::SetHiddenFromCustomization(grdListMainView,
                                                      {grdListMainView->objectName() + QStringLiteral("Icon")});
    ApplyTitleSortOrder();
    TOptionsNotificationMgr::GetInstance()->AddOptionsChangedHandler(ViewOptionsHandler(this));
    FOptionsSubscribed = true;
}

TContactViewForm::~TContactViewForm()
{
    if (FOptionsSubscribed)
        if (TOptionsNotificationMgr *mgr = TOptionsNotificationMgr::GetInstance(false))
            mgr->RemoveOptionsChangedHandler(ViewOptionsHandler(this));
}

bool TContactViewForm::SupportsContactActions()
{
    return true;
}

void TContactViewForm::ApplyTitleSortOrder()
{
    TGridView *grid = GetGridView();
    QString field;
    if (grid->IsColumnVisible(QStringLiteral("C_Title")))
        field = QStringLiteral("C_Title");
    else if (grid->IsColumnVisible(QStringLiteral("C_FullName")))
        field = QStringLiteral("C_FullName");
    if (field.isEmpty())
        return;
    TUIUtils::SuspendEventHandler(grid, QStringLiteral("SortChanged"), true);
    const TScopeExit cleanup([&] { TUIUtils::SuspendEventHandler(grid, QStringLiteral("SortChanged"), false); });
    grid->SetSortFields({TGridSortField{field, false}});
}

void TContactViewForm::ApplyIMTitles()
{
    TOptions *options = TOptions::GetInstance();
    for (int i = 0; i < 4; ++i)
        GetGridView()->DataModel()->SetCaption(IMFields[i], options->GetIMTitle(i + 1));
}

void TContactViewForm::OptionsChanged(quint8 AChangedBits)
{
    if (AChangedBits & ocbContact)
        ApplyIMTitles();
}

void TContactViewForm::GetImportableFields(TFieldNameDisplayNamePairDynArray &AFields)
{
    TInfoViewBaseForm::GetImportableFields(AFields);
    AFields.append({QStringLiteral("Birthday_Year"), QStringLiteral("生日（年）")});
    AFields.append({QStringLiteral("Birthday_Month"), QStringLiteral("生日（月）")});
    AFields.append({QStringLiteral("Birthday_Day"), QStringLiteral("生日（日）")});
}

void RegisterContactViewFrmUnit()
{
    TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TContactViewForm>());
}
