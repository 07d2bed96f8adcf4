#include "shell/contacts/ContactAllFieldsFram.h"

#include "model/contacts/Contact.h"
#include "shell/contacts/ContactViewFrm.h"
#include "platform/db/DataSet.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"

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
    // The names first and the home before the work, unlike the list page's order.
    using C = TContactFieldCaptions;
    const QStringList rows =
        QStringList{"C_Title", "C_Salutation", "C_FullName", "C_FirstName", "C_MiddleName", "C_LastName"} +
        C::Fields("C_Nickname", "C_Strength") + C::Fields("C_HomeStreet", "C_PersonalWebPage") +
        QStringList{"C_Company"} + C::Fields("C_WorkPosition", "C_BusinessWebPage") + C::Fields("C_Email", "C_Email4") +
        C::Fields("C_Mobile", "C_Pager") + C::Fields("C_IM", "C_IM4");
    for (const QString &field : rows)
    {
        if (field == GenderField)
            // The stored number is no text for the user; it is chosen in the edit window.
            AddFieldRow(QString(), field, TContactFieldCaptions::Caption(field), IndexedText({"男", "女"}));
        else
            AddFieldRow(QString(), field, TContactFieldCaptions::Caption(field));
    }
    // A birthday or anniversary of another calendar (a lunar one) shows in that calendar.
    for (const QString &field : {QStringLiteral("C_Birthday"), QStringLiteral("C_Anniversary")})
        grdAllFields->SetRowTextFunc(FieldRow(field), DateInItsCalendar(field + QStringLiteral("CalendarID")));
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
