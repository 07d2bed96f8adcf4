#include "ContactAllFieldsFram.h"

#include "Contact.h"
#include "ContactViewFrm.h"
#include "DataSet.h"
#include "Options.h"
#include "OptionsNotificationMgr.h"

#include <QTreeWidgetItem>

namespace
{
TOptionsNotificationMgr::THandler FrameOptionsHandler(TContactAllFieldsFrame *AFrame)
{
    return TOptionsNotificationMgr::THandler(AFrame, &TContactAllFieldsFrame::OptionsChanged);
}

const QString GenderField = QStringLiteral("C_Gender");
} // namespace

TContactAllFieldsFrame::TContactAllFieldsFrame(QWidget *AOwner) : TInfoAllFieldsFrame(AOwner)
{
    setObjectName(QStringLiteral("ContactAllFieldsFrame"));
    const QStringList rows{"C_Title",
                           "C_Salutation",
                           "C_FullName",
                           "C_FirstName",
                           "C_MiddleName",
                           "C_LastName",
                           "C_Nickname",
                           "C_Gender",
                           "C_Birthday",
                           "C_Anniversary",
                           "C_Spouse",
                           "C_Family",
                           "C_Hobby",
                           "C_Specialty",
                           "C_Strength",
                           "C_HomeStreet",
                           "C_HomeCity",
                           "C_HomeState",
                           "C_HomeZipcode",
                           "C_HomeCountry",
                           "C_HomePhone",
                           "C_HomePhone2",
                           "C_HomePhone3",
                           "C_HomePhone4",
                           "C_HomeFax",
                           "C_PersonalWebPage",
                           "C_Company",
                           "C_WorkPosition",
                           "C_Department",
                           "C_Office",
                           "C_Chief",
                           "C_Assistant",
                           "C_BusinessStreet",
                           "C_BusinessCity",
                           "C_BusinessState",
                           "C_BusinessZipcode",
                           "C_BusinessCountry",
                           "C_BusinessPhone",
                           "C_BusinessPhone2",
                           "C_BusinessPhone3",
                           "C_BusinessPhone4",
                           "C_BusinessFax",
                           "C_BusinessWebPage",
                           "C_Email",
                           "C_Email2",
                           "C_Email3",
                           "C_Email4",
                           "C_Mobile",
                           "C_Mobile2",
                           "C_Mobile3",
                           "C_Mobile4",
                           "C_Pager",
                           "C_IM",
                           "C_IM2",
                           "C_IM3",
                           "C_IM4"};
    for (const QString &field : rows)
    {
        if (field == GenderField)
            // The stored number is no text for the user; it is chosen in the edit window.
            AddFieldRow(QString(), field, TContactFieldCaptions::Caption(field), IndexedText({"男", "女"}));
        else
            AddFieldRow(QString(), field, TContactFieldCaptions::Caption(field));
    }
    TOptionsNotificationMgr::GetInstance()->AddOptionsChangedHandler(FrameOptionsHandler(this));
    FOptionsSubscribed = true;
}

TContactAllFieldsFrame::~TContactAllFieldsFrame()
{
    if (FOptionsSubscribed)
        if (TOptionsNotificationMgr *mgr = TOptionsNotificationMgr::GetInstance(false))
            mgr->RemoveOptionsChangedHandler(FrameOptionsHandler(this));
}

bool TContactAllFieldsFrame::IsFieldRowVisible(QTreeWidgetItem *ARow, TField *AField) const
{
    const int range = GetFieldRange();
    if (range == frBusinessFields)
        return RowName(ARow).contains(QLatin1String("Business"));
    if (range == frHomeFields)
        return RowName(ARow).contains(QLatin1String("Home"));
    if (AField && AField->FieldName().compare(GenderField, Qt::CaseInsensitive) == 0)
    {
        // Gender 2 means "not given", so it counts as empty like a NULL.
        const bool given = !AField->IsNull() && AField->AsInteger() != 2;
        if (range == frFilledFields)
            return given;
        if (range == frEmptyFields)
            return !given;
    }
    return TInfoAllFieldsFrame::IsFieldRowVisible(ARow, AField);
}

void TContactAllFieldsFrame::FillFieldRangeItems(TFieldRangeItems &AItems) const
{
    TInfoAllFieldsFrame::FillFieldRangeItems(AItems);
    AItems << TFieldRangeItem{QStringLiteral("单位信息字段"), frBusinessFields}
           << TFieldRangeItem{QStringLiteral("家庭信息字段"), frHomeFields};
}

void TContactAllFieldsFrame::ApplyIMTitles()
{
    TOptions *options = TOptions::GetInstance();
    SetRowCaption(QStringLiteral("C_IM"), options->GetIMTitle(1));
    for (int i = 2; i <= 4; ++i)
        SetRowCaption(QStringLiteral("C_IM%1").arg(i), options->GetIMTitle(i));
}

void TContactAllFieldsFrame::OptionsChanged(quint8 AChangedBits)
{
    if (AChangedBits & ocbContact)
        ApplyIMTitles();
}

void RegisterContactAllFieldsFramUnit()
{
    TInfoDetailsFrame::RegisterDetailsFrameClass(TContact::ClassInfo(),
                                                 TInfoDetailsFrameClass::Of<TContactAllFieldsFrame>());
}
