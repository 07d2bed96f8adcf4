/*
 * Maps contact records onto their C_ columns and adds the behaviour around them. TContactRec reads
 * and writes each column by name. TContactPhotos holds a contact's photos and marks itself
 * modified when one of them changes. TContact ties both together: it loads its photos lazily
 * through the TContactMapper, remembers its title, dates and reminders so the Is*Changed methods
 * can compare against them, and derives the full name, the title and their abbreviations. On
 * creation, a stored contact with only a full name gets its parts split off; PrepareForSave and
 * BeforeSave then decide when those parts are written, and SetModified(false) or Changed resets
 * the remembered values.
 */
#include "model/contacts/Contact.h"

#include "model/calendars/CalendarMgr.h"
#include "model/contacts/ContactMapper.h"
#include "model/contacts/ContactNames.h"
#include "model/contacts/ContactTypes.h"
#include "model/options/Options.h"
#include "foundation/domain/kqDataMapperBase.h"
#include "platform/system/ScopeExit.h"

#include <algorithm>
#include <QFileInfo>
#include <QVarLengthArray>

KQ_DEFINE_DOMAIN_CLASS(TContactRec)
KQ_DEFINE_DOMAIN_CLASS(TContact)

namespace
{
// The id of the default (Gregorian) calendar of the open file; 1 in every file this program makes.
int DefaultCalendarID()
{
    // When GetInstance(false) returns no manager, or the manager has no default calendar, the
    // result is 1.
    if (TCalendarMgr *mgr = TCalendarMgr::GetInstance(false))
        if (TCalendar *calendar = mgr->GetDefaultCalendar())
            return calendar->GetID();
    return 1;
}

// The columns of a name's parts, in the order the name order setting counts them.
const QStringList &NamePartFields()
{
    // Built once. PrepareForSave, FullNameFollowsParts, BeforeSave and GetDerivedFieldNames all
    // walk this list.
    static const QStringList fields{QStringLiteral("C_FirstName"), QStringLiteral("C_MiddleName"),
                                    QStringLiteral("C_LastName")};
    return fields;
}

// Whether this edit of ARow changed the field AName.
bool EditedHere(const TDataSet *ARow, const QString &AName)
{
    const TField *field = ARow->FieldByName(AName);
    // Compares the value at the start of the row's edit with the value now, so a field typed over
    // and then set back to its start value counts as not edited.
    return !TDataSetUtils::SameFieldValue(ARow->EditStartValue(field->Index()), field->Value());
}

QStringList GroupFields(const QString &AFirst)
{
    // "C_Email" gives C_Email, C_Email2, C_Email3 and C_Email4: the first column has no number.
    return {AFirst, AFirst + QLatin1Char('2'), AFirst + QLatin1Char('3'), AFirst + QLatin1Char('4')};
}
} // namespace

// TContactPhoto

TContactPhoto::TContactPhoto(TContactPhotos *AOwner, const QString &AFilePathName, const QString &AComment)
    : FOwner(AOwner), FFilePathName(AFilePathName), FComment(AComment)
{
}

void TContactPhoto::SetFilePathName(const QString &AValue)
{
    // An equal value returns early, so setting a photo to what it already holds marks nothing
    // modified.
    if (FFilePathName == AValue)
        return;
    FFilePathName = AValue;
    // A photo made by CloneItem has no owner and reports to nobody until Add or SetItem gives it
    // one.
    if (FOwner)
        FOwner->PhotoChanged();
}

void TContactPhoto::SetComment(const QString &AValue)
{
    if (FComment == AValue)
        return;
    FComment = AValue;
    if (FOwner)
        FOwner->PhotoChanged();
}

QString TContactPhoto::GetPhotoType() const
{
    // The extension without its dot: "a.tar.gz" gives "gz", and a name without a dot gives an
    // empty type.
    return QFileInfo(FFilePathName).suffix();
}

// TContactPhotos

TContactPhotos::TContactPhotos(TContact *AContact) : Base(true), FContact(AContact)
{
}

TContactPhoto *TContactPhotos::AddPhoto(const QString &AFilePathName, const QString &AComment)
{
    // Made with this list as its owner, so its later setters call PhotoChanged here.
    auto *photo = new TContactPhoto(this, AFilePathName, AComment);
    Add(photo);
    return photo;
}

int TContactPhotos::Add(TContactPhoto *AItem)
{
    KQ_ASSERT(AItem != nullptr);
    // Taking ownership here lets a clone, or a photo of another list, report its changes to this
    // list.
    AItem->FOwner = this;
    return Base::Add(AItem);
}

void TContactPhotos::SetItem(int AIndex, TContactPhoto *AItem)
{
    KQ_ASSERT(AItem != nullptr);
    AItem->FOwner = this;
    Base::SetItem(AIndex, AItem);
}

TContactPhoto *TContactPhotos::CloneItem(int AIndex) const
{
    const TContactPhoto *source = GetItem(AIndex);
    // The copy has no owner, so edits to it mark no list modified.
    return new TContactPhoto(nullptr, source->GetFilePathName(), source->GetComment());
}

void TContactPhotos::MarkStored()
{
    FState.MarkStored(*this);
}

void TContactPhotos::TakeInSavedElsewhere(const TContactPhotos &ASaved)
{
    // Assign is handed to FState.TakeIn as the step that copies the saved list in.
    FState.TakeIn(*this, ASaved, [&] { Assign(ASaved); });
}

void TContactPhotos::PhotoChanged()
{
    // The flag is set before Changed, so whatever Changed notifies already sees the list as
    // modified.
    SetModified(true);
    Changed();
}

// TContactRec

QString TContactRec::GetSalutation() const
{
    // Each text property reads or writes its column by name through FieldByName on every call.
    // Integer and date properties go through GetIntegerField, GetDateTimeField and their setters.
    return FieldByName(QStringLiteral("C_Salutation"))->AsString();
}

void TContactRec::SetSalutation(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Salutation"))->SetAsString(AValue);
}

QString TContactRec::GetFirstName() const
{
    return FieldByName(QStringLiteral("C_FirstName"))->AsString();
}

void TContactRec::SetFirstName(const QString &AValue)
{
    FieldByName(QStringLiteral("C_FirstName"))->SetAsString(AValue);
}

QString TContactRec::GetMiddleName() const
{
    return FieldByName(QStringLiteral("C_MiddleName"))->AsString();
}

void TContactRec::SetMiddleName(const QString &AValue)
{
    FieldByName(QStringLiteral("C_MiddleName"))->SetAsString(AValue);
}

QString TContactRec::GetLastName() const
{
    return FieldByName(QStringLiteral("C_LastName"))->AsString();
}

void TContactRec::SetLastName(const QString &AValue)
{
    FieldByName(QStringLiteral("C_LastName"))->SetAsString(AValue);
}

QString TContactRec::GetFullName() const
{
    return FieldByName(QStringLiteral("C_FullName"))->AsString();
}

void TContactRec::SetFullName(const QString &AValue)
{
    FieldByName(QStringLiteral("C_FullName"))->SetAsString(AValue);
}

int TContactRec::GetFullNameOrder() const
{
    // FillMissingNameParts reads a MinInt order as 0, and InitNew starts a new contact at 0.
    return GetIntegerField(QStringLiteral("C_FullNameOrder"));
}

void TContactRec::SetFullNameOrder(int AValue)
{
    SetIntegerField(QStringLiteral("C_FullNameOrder"), AValue);
}

QString TContactRec::GetFullNameAbbr() const
{
    return FieldByName(QStringLiteral("C_FullNameAbbr"))->AsString();
}

void TContactRec::SetFullNameAbbr(const QString &AValue)
{
    FieldByName(QStringLiteral("C_FullNameAbbr"))->SetAsString(AValue);
}

QString TContactRec::GetTitle() const
{
    return FieldByName(QStringLiteral("C_Title"))->AsString();
}

void TContactRec::SetTitle(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Title"))->SetAsString(AValue);
}

int TContactRec::GetTitleOrder() const
{
    // An order of 0 marks a title typed by hand, and GetDerivedFieldNames then leaves C_Title and
    // C_TitleAbbr out.
    return GetIntegerField(QStringLiteral("C_TitleOrder"));
}

void TContactRec::SetTitleOrder(int AValue)
{
    SetIntegerField(QStringLiteral("C_TitleOrder"), AValue);
}

QString TContactRec::GetTitleAbbr() const
{
    return FieldByName(QStringLiteral("C_TitleAbbr"))->AsString();
}

void TContactRec::SetTitleAbbr(const QString &AValue)
{
    FieldByName(QStringLiteral("C_TitleAbbr"))->SetAsString(AValue);
}

QString TContactRec::GetNickname() const
{
    return FieldByName(QStringLiteral("C_Nickname"))->AsString();
}

void TContactRec::SetNickname(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Nickname"))->SetAsString(AValue);
}

int TContactRec::GetGender() const
{
    return GetIntegerField(QStringLiteral("C_Gender"));
}

void TContactRec::SetGender(int AValue)
{
    SetIntegerField(QStringLiteral("C_Gender"), AValue);
}

TDateTime TContactRec::GetBirthday() const
{
    // PrepareForSave takes a value equal to NullDateTime as no birthday and switches the birthday
    // reminder off.
    return GetDateTimeField(QStringLiteral("C_Birthday"));
}

void TContactRec::SetBirthday(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_Birthday"), AValue);
}

int TContactRec::GetBirthdayCalendarID() const
{
    // IsBirthdayChanged counts a change of this calendar alone as a change of the birthday.
    return GetIntegerField(QStringLiteral("C_BirthdayCalendarID"));
}

void TContactRec::SetBirthdayCalendarID(int AValue)
{
    SetIntegerField(QStringLiteral("C_BirthdayCalendarID"), AValue);
}

bool TContactRec::GetRemindBirthday() const
{
    return FieldByName(QStringLiteral("C_RemindBirthday"))->AsBoolean();
}

void TContactRec::SetRemindBirthday(bool AValue)
{
    FieldByName(QStringLiteral("C_RemindBirthday"))->SetAsBoolean(AValue);
}

TDateTime TContactRec::GetAnniversary() const
{
    // As with the birthday, NullDateTime means no anniversary, and its reminder is switched off on
    // save.
    return GetDateTimeField(QStringLiteral("C_Anniversary"));
}

void TContactRec::SetAnniversary(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_Anniversary"), AValue);
}

int TContactRec::GetAnniversaryCalendarID() const
{
    return GetIntegerField(QStringLiteral("C_AnniversaryCalendarID"));
}

void TContactRec::SetAnniversaryCalendarID(int AValue)
{
    SetIntegerField(QStringLiteral("C_AnniversaryCalendarID"), AValue);
}

bool TContactRec::GetRemindAnniversary() const
{
    return FieldByName(QStringLiteral("C_RemindAnniversary"))->AsBoolean();
}

void TContactRec::SetRemindAnniversary(bool AValue)
{
    FieldByName(QStringLiteral("C_RemindAnniversary"))->SetAsBoolean(AValue);
}

QString TContactRec::GetSpouse() const
{
    return FieldByName(QStringLiteral("C_Spouse"))->AsString();
}

void TContactRec::SetSpouse(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Spouse"))->SetAsString(AValue);
}

QString TContactRec::GetFamily() const
{
    return FieldByName(QStringLiteral("C_Family"))->AsString();
}

void TContactRec::SetFamily(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Family"))->SetAsString(AValue);
}

QString TContactRec::GetHobby() const
{
    return FieldByName(QStringLiteral("C_Hobby"))->AsString();
}

void TContactRec::SetHobby(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Hobby"))->SetAsString(AValue);
}

QString TContactRec::GetSpecialty() const
{
    return FieldByName(QStringLiteral("C_Specialty"))->AsString();
}

void TContactRec::SetSpecialty(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Specialty"))->SetAsString(AValue);
}

QString TContactRec::GetStrength() const
{
    return FieldByName(QStringLiteral("C_Strength"))->AsString();
}

void TContactRec::SetStrength(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Strength"))->SetAsString(AValue);
}

int TContactRec::GetMailingAddressType() const
{
    return GetIntegerField(QStringLiteral("C_MailingAddressType"));
}

void TContactRec::SetMailingAddressType(int AValue)
{
    SetIntegerField(QStringLiteral("C_MailingAddressType"), AValue);
}

QString TContactRec::GetHomeStreet() const
{
    return FieldByName(QStringLiteral("C_HomeStreet"))->AsString();
}

void TContactRec::SetHomeStreet(const QString &AValue)
{
    FieldByName(QStringLiteral("C_HomeStreet"))->SetAsString(AValue);
}

QString TContactRec::GetHomeCity() const
{
    return FieldByName(QStringLiteral("C_HomeCity"))->AsString();
}

void TContactRec::SetHomeCity(const QString &AValue)
{
    FieldByName(QStringLiteral("C_HomeCity"))->SetAsString(AValue);
}

QString TContactRec::GetHomeState() const
{
    return FieldByName(QStringLiteral("C_HomeState"))->AsString();
}

void TContactRec::SetHomeState(const QString &AValue)
{
    FieldByName(QStringLiteral("C_HomeState"))->SetAsString(AValue);
}

QString TContactRec::GetHomeZipcode() const
{
    return FieldByName(QStringLiteral("C_HomeZipcode"))->AsString();
}

void TContactRec::SetHomeZipcode(const QString &AValue)
{
    FieldByName(QStringLiteral("C_HomeZipcode"))->SetAsString(AValue);
}

QString TContactRec::GetHomeCountry() const
{
    return FieldByName(QStringLiteral("C_HomeCountry"))->AsString();
}

void TContactRec::SetHomeCountry(const QString &AValue)
{
    FieldByName(QStringLiteral("C_HomeCountry"))->SetAsString(AValue);
}

QString TContactRec::GetHomePhone() const
{
    // C_HomePhone and C_HomePhone2 to C_HomePhone4 form one group that PrepareForSave compacts,
    // with filled values moving up over empty ones.
    return FieldByName(QStringLiteral("C_HomePhone"))->AsString();
}

void TContactRec::SetHomePhone(const QString &AValue)
{
    FieldByName(QStringLiteral("C_HomePhone"))->SetAsString(AValue);
}

QString TContactRec::GetHomePhone2() const
{
    return FieldByName(QStringLiteral("C_HomePhone2"))->AsString();
}

void TContactRec::SetHomePhone2(const QString &AValue)
{
    FieldByName(QStringLiteral("C_HomePhone2"))->SetAsString(AValue);
}

QString TContactRec::GetHomePhone3() const
{
    return FieldByName(QStringLiteral("C_HomePhone3"))->AsString();
}

void TContactRec::SetHomePhone3(const QString &AValue)
{
    FieldByName(QStringLiteral("C_HomePhone3"))->SetAsString(AValue);
}

QString TContactRec::GetHomePhone4() const
{
    return FieldByName(QStringLiteral("C_HomePhone4"))->AsString();
}

void TContactRec::SetHomePhone4(const QString &AValue)
{
    FieldByName(QStringLiteral("C_HomePhone4"))->SetAsString(AValue);
}

QString TContactRec::GetHomeFax() const
{
    return FieldByName(QStringLiteral("C_HomeFax"))->AsString();
}

void TContactRec::SetHomeFax(const QString &AValue)
{
    FieldByName(QStringLiteral("C_HomeFax"))->SetAsString(AValue);
}

QString TContactRec::GetPersonalWebPage() const
{
    return FieldByName(QStringLiteral("C_PersonalWebPage"))->AsString();
}

void TContactRec::SetPersonalWebPage(const QString &AValue)
{
    FieldByName(QStringLiteral("C_PersonalWebPage"))->SetAsString(AValue);
}

QString TContactRec::GetCompany() const
{
    return FieldByName(QStringLiteral("C_Company"))->AsString();
}

void TContactRec::SetCompany(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Company"))->SetAsString(AValue);
}

QString TContactRec::GetWorkPosition() const
{
    return FieldByName(QStringLiteral("C_WorkPosition"))->AsString();
}

void TContactRec::SetWorkPosition(const QString &AValue)
{
    FieldByName(QStringLiteral("C_WorkPosition"))->SetAsString(AValue);
}

QString TContactRec::GetDepartment() const
{
    return FieldByName(QStringLiteral("C_Department"))->AsString();
}

void TContactRec::SetDepartment(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Department"))->SetAsString(AValue);
}

QString TContactRec::GetOffice() const
{
    return FieldByName(QStringLiteral("C_Office"))->AsString();
}

void TContactRec::SetOffice(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Office"))->SetAsString(AValue);
}

QString TContactRec::GetChief() const
{
    return FieldByName(QStringLiteral("C_Chief"))->AsString();
}

void TContactRec::SetChief(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Chief"))->SetAsString(AValue);
}

QString TContactRec::GetAssistant() const
{
    return FieldByName(QStringLiteral("C_Assistant"))->AsString();
}

void TContactRec::SetAssistant(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Assistant"))->SetAsString(AValue);
}

QString TContactRec::GetBusinessStreet() const
{
    return FieldByName(QStringLiteral("C_BusinessStreet"))->AsString();
}

void TContactRec::SetBusinessStreet(const QString &AValue)
{
    FieldByName(QStringLiteral("C_BusinessStreet"))->SetAsString(AValue);
}

QString TContactRec::GetBusinessCity() const
{
    return FieldByName(QStringLiteral("C_BusinessCity"))->AsString();
}

void TContactRec::SetBusinessCity(const QString &AValue)
{
    FieldByName(QStringLiteral("C_BusinessCity"))->SetAsString(AValue);
}

QString TContactRec::GetBusinessState() const
{
    return FieldByName(QStringLiteral("C_BusinessState"))->AsString();
}

void TContactRec::SetBusinessState(const QString &AValue)
{
    FieldByName(QStringLiteral("C_BusinessState"))->SetAsString(AValue);
}

QString TContactRec::GetBusinessZipcode() const
{
    return FieldByName(QStringLiteral("C_BusinessZipcode"))->AsString();
}

void TContactRec::SetBusinessZipcode(const QString &AValue)
{
    FieldByName(QStringLiteral("C_BusinessZipcode"))->SetAsString(AValue);
}

QString TContactRec::GetBusinessCountry() const
{
    return FieldByName(QStringLiteral("C_BusinessCountry"))->AsString();
}

void TContactRec::SetBusinessCountry(const QString &AValue)
{
    FieldByName(QStringLiteral("C_BusinessCountry"))->SetAsString(AValue);
}

QString TContactRec::GetBusinessPhone() const
{
    // One of the four business phone columns that are compacted together on save.
    return FieldByName(QStringLiteral("C_BusinessPhone"))->AsString();
}

void TContactRec::SetBusinessPhone(const QString &AValue)
{
    FieldByName(QStringLiteral("C_BusinessPhone"))->SetAsString(AValue);
}

QString TContactRec::GetBusinessPhone2() const
{
    return FieldByName(QStringLiteral("C_BusinessPhone2"))->AsString();
}

void TContactRec::SetBusinessPhone2(const QString &AValue)
{
    FieldByName(QStringLiteral("C_BusinessPhone2"))->SetAsString(AValue);
}

QString TContactRec::GetBusinessPhone3() const
{
    return FieldByName(QStringLiteral("C_BusinessPhone3"))->AsString();
}

void TContactRec::SetBusinessPhone3(const QString &AValue)
{
    FieldByName(QStringLiteral("C_BusinessPhone3"))->SetAsString(AValue);
}

QString TContactRec::GetBusinessPhone4() const
{
    return FieldByName(QStringLiteral("C_BusinessPhone4"))->AsString();
}

void TContactRec::SetBusinessPhone4(const QString &AValue)
{
    FieldByName(QStringLiteral("C_BusinessPhone4"))->SetAsString(AValue);
}

QString TContactRec::GetBusinessFax() const
{
    return FieldByName(QStringLiteral("C_BusinessFax"))->AsString();
}

void TContactRec::SetBusinessFax(const QString &AValue)
{
    FieldByName(QStringLiteral("C_BusinessFax"))->SetAsString(AValue);
}

QString TContactRec::GetBusinessWebPage() const
{
    return FieldByName(QStringLiteral("C_BusinessWebPage"))->AsString();
}

void TContactRec::SetBusinessWebPage(const QString &AValue)
{
    FieldByName(QStringLiteral("C_BusinessWebPage"))->SetAsString(AValue);
}

QString TContactRec::GetEmail() const
{
    // The four e-mail columns are compacted together on save, so a value can move to another
    // column between edit and save.
    return FieldByName(QStringLiteral("C_Email"))->AsString();
}

void TContactRec::SetEmail(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Email"))->SetAsString(AValue);
}

QString TContactRec::GetEmail2() const
{
    return FieldByName(QStringLiteral("C_Email2"))->AsString();
}

void TContactRec::SetEmail2(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Email2"))->SetAsString(AValue);
}

QString TContactRec::GetEmail3() const
{
    return FieldByName(QStringLiteral("C_Email3"))->AsString();
}

void TContactRec::SetEmail3(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Email3"))->SetAsString(AValue);
}

QString TContactRec::GetEmail4() const
{
    return FieldByName(QStringLiteral("C_Email4"))->AsString();
}

void TContactRec::SetEmail4(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Email4"))->SetAsString(AValue);
}

QString TContactRec::GetMobile() const
{
    // One of the four mobile columns that are compacted together on save.
    return FieldByName(QStringLiteral("C_Mobile"))->AsString();
}

void TContactRec::SetMobile(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Mobile"))->SetAsString(AValue);
}

QString TContactRec::GetMobile2() const
{
    return FieldByName(QStringLiteral("C_Mobile2"))->AsString();
}

void TContactRec::SetMobile2(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Mobile2"))->SetAsString(AValue);
}

QString TContactRec::GetMobile3() const
{
    return FieldByName(QStringLiteral("C_Mobile3"))->AsString();
}

void TContactRec::SetMobile3(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Mobile3"))->SetAsString(AValue);
}

QString TContactRec::GetMobile4() const
{
    return FieldByName(QStringLiteral("C_Mobile4"))->AsString();
}

void TContactRec::SetMobile4(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Mobile4"))->SetAsString(AValue);
}

QString TContactRec::GetPAS() const
{
    return FieldByName(QStringLiteral("C_PAS"))->AsString();
}

void TContactRec::SetPAS(const QString &AValue)
{
    FieldByName(QStringLiteral("C_PAS"))->SetAsString(AValue);
}

QString TContactRec::GetPager() const
{
    return FieldByName(QStringLiteral("C_Pager"))->AsString();
}

void TContactRec::SetPager(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Pager"))->SetAsString(AValue);
}

QString TContactRec::GetIM() const
{
    return FieldByName(QStringLiteral("C_IM"))->AsString();
}

void TContactRec::SetIM(const QString &AValue)
{
    FieldByName(QStringLiteral("C_IM"))->SetAsString(AValue);
}

QString TContactRec::GetIM2() const
{
    return FieldByName(QStringLiteral("C_IM2"))->AsString();
}

void TContactRec::SetIM2(const QString &AValue)
{
    FieldByName(QStringLiteral("C_IM2"))->SetAsString(AValue);
}

QString TContactRec::GetIM3() const
{
    return FieldByName(QStringLiteral("C_IM3"))->AsString();
}

void TContactRec::SetIM3(const QString &AValue)
{
    FieldByName(QStringLiteral("C_IM3"))->SetAsString(AValue);
}

QString TContactRec::GetIM4() const
{
    return FieldByName(QStringLiteral("C_IM4"))->AsString();
}

void TContactRec::SetIM4(const QString &AValue)
{
    FieldByName(QStringLiteral("C_IM4"))->SetAsString(AValue);
}
// TContactClass

QStringList TContactClass::GetAbbreviationFieldNames() const
{
    // DeriveFields writes both columns: the full name's abbreviation through TContactFullNameMgr
    // and the title's through TContactTitleMgr.
    return {QStringLiteral("C_FullNameAbbr"), QStringLiteral("C_TitleAbbr")};
}

// TContact

TContact::~TContact() = default;

TContactPhotos *TContact::GetPhotos()
{
    // Photos are read only when first asked for. Changed drops them, so the next call reads them
    // again from the mapper.
    if (!FPhotos)
    {
        // The list is set before it is filled, because ReloadPhotos returns at once while FPhotos
        // is null.
        FPhotos = std::make_unique<TContactPhotos>(this);
        ReloadPhotos();
    }
    return FPhotos.get();
}

void TContact::TakeInSavedDetails(TContact *ASaved)
{
    // Only photos already loaded here are taken in. ASaved->GetPhotos() reads the saved contact's
    // photos if that has not happened yet.
    if (FPhotos)
        FPhotos->TakeInSavedElsewhere(*ASaved->GetPhotos());
}

void TContact::ReloadPhotos()
{
    if (!FPhotos)
        return;
    // A new contact has no stored photos, so its list stays empty.
    if (!IsNew())
    {
        IDataMapperSourcePtr source = TDataMapper::GetMapperSource(GetDomainClass());
        // The domain class's mapper must be a TContactMapper, which is what loads the photos.
        auto *mapper = dynamic_cast<TContactMapper *>(source->GetMapper());
        KQ_ASSERT(mapper != nullptr);
        mapper->LoadPhotos(FPhotos.get());
    }
    // Both paths end with the list unmodified and marked stored, so later edits compare against
    // what was just read.
    FPhotos->SetModified(false);
    FPhotos->MarkStored();
}

bool TContact::IsPhotosModified() const
{
    // Photos that were never loaded count as unmodified.
    return FPhotos && FPhotos->GetModified();
}

bool TContact::IsNameChanged() const
{
    // Compares the title with the remembered one: "zhang san" after "Zhang San" is no change.
    return GetTitle().compare(FOldName, Qt::CaseInsensitive) != 0;
}

bool TContact::IsBirthdayChanged() const
{
    // A new calendar for the same date value counts as a change, just as a new date does.
    return GetBirthday() != FOldBirthday || GetBirthdayCalendarID() != FOldBirthdayCalendarID;
}

bool TContact::IsAnniversaryChanged() const
{
    return GetAnniversary() != FOldAnniversary || GetAnniversaryCalendarID() != FOldAnniversaryCalendarID;
}

bool TContact::IsRemindBirthdayChanged() const
{
    return GetRemindBirthday() != FOldRemindBirthday;
}

bool TContact::IsRemindAnniversaryChanged() const
{
    return GetRemindAnniversary() != FOldRemindAnniversary;
}

bool TContact::GetModified() const
{
    return TContactRec::GetModified() || IsPhotosModified();
}

void TContact::SetModified(bool AValue)
{
    TContactRec::SetModified(AValue);
    if (FPhotos)
    {
        FPhotos->SetModified(AValue);
        // Marking the contact unmodified also marks its photos stored and makes the current values
        // the new reference for the Is*Changed methods.
        if (!AValue)
            FPhotos->MarkStored();
    }
    if (!AValue)
        RememberValues();
}

void TContact::PrepareForSave()
{
    TContactRec::PrepareForSave();
    // For an unmodified contact, nothing is done beyond the base preparation.
    if (!GetModified())
        return;
    // The name parts go into the file together: parts split off a full name stored alone, which
    // the contact started from, are written with the first part this save writes. Parts the file
    // holds are no edit of this place: marked so, a part changed elsewhere would be asked about.
    TDataSet *row = GetDataSet();
    // Needed only in an edit of a stored row whose parts were split on load.
    if (FPartsSplitOnLoad && row->State() == TDataSetState::dsEdit)
    {
        const QStringList parts = NamePartFields() + QStringList{QStringLiteral("C_FullNameOrder")};
        // Nothing is rewritten unless at least one part, or the order, was edited in this edit.
        if (std::any_of(parts.cbegin(), parts.cend(), [row](const QString &AName) { return EditedHere(row, AName); }))
        {
            BeginUpdate();
            // EndUpdate runs when the scope ends, even when a step throws.
            const TScopeExit endUpdate([this] { EndUpdate(); });
            // Each filled part not edited here gets a null start value and then its own value
            // again, so it reads as an edit. If only C_FirstName was typed over, C_MiddleName,
            // C_LastName and the order as split on load are written along with it.
            for (const QString &name : parts)
                if (TField *field = row->FieldByName(name); !field->IsNull() && !EditedHere(row, name))
                {
                    const QVariant value = field->Value();
                    row->TakeStoredValue(field->Index(), QVariant());
                    field->SetValue(value);
                }
        }
    }
    // A reminder of no date could never fire; its event would have no day to fall on.
    if (GetRemindBirthday() && GetBirthday() == NullDateTime)
        SetRemindBirthday(false);
    if (GetRemindAnniversary() && GetAnniversary() == NullDateTime)
        SetRemindAnniversary(false);
    // Four groups of four columns, built once and compacted on every save of a modified contact.
    static const QStringList groups[] = {
        GroupFields(QStringLiteral("C_BusinessPhone")), GroupFields(QStringLiteral("C_HomePhone")),
        GroupFields(QStringLiteral("C_Mobile")), GroupFields(QStringLiteral("C_Email"))};
    for (const QStringList &group : groups)
        CompactGroup(this, group);
}

bool TContact::FullNameFollowsParts() const
{
    // A contact with a full name only keeps it as given: it is its own source.
    if (GetFirstName().isEmpty() && GetMiddleName().isEmpty() && GetLastName().isEmpty())
        return false;
    // In an edit, a full name edited alone gives false. A full name edited together with
    // C_LastName, or no edit at all, gives true.
    const TDataSet *row = GetDataSet();
    // Outside an edit, a contact with any part always derives its full name.
    if (row->State() != TDataSetState::dsEdit)
        return true;
    // A full name set by itself, no part changed with it, is what this place gave, not derived.
    return !EditedHere(row, QStringLiteral("C_FullName")) ||
           std::any_of(NamePartFields().cbegin(), NamePartFields().cend(),
                       [row](const QString &AName) { return EditedHere(row, AName); });
}

void TContact::BeforeSave()
{
    TContactRec::BeforeSave();
    // PrepareForSave wrote all the parts with the first one this save writes.
    TDataSet *row = GetDataSet();
    QList<int> edited;
    // Nothing happens unless the parts were split on load, the row is in an edit, and EditedFields
    // fills the list of edited field indexes.
    if (!FPartsSplitOnLoad || row->State() != TDataSetState::dsEdit || !row->EditedFields(edited))
        return;
    // Once any part is written, the file holds parts of its own: the flag clears, and later saves
    // treat the parts as ordinary values.
    for (const QString &name : NamePartFields())
        if (edited.contains(row->FieldByName(name)->Index()))
            FPartsSplitOnLoad = false;
}

QStringList TContact::GetDerivedFieldNames() const
{
    QStringList names;
    // The full name, its abbreviation and its order are listed only while FullNameFollowsParts
    // holds.
    if (FullNameFollowsParts())
        names << QStringLiteral("C_FullName") << QStringLiteral("C_FullNameAbbr") << QStringLiteral("C_FullNameOrder");
    // Parts split off a full name stored alone are what the file's full name gives, not values of
    // the file of their own: a part typed over them follows the file's other parts where it holds
    // any, with nothing asked.
    if (FPartsSplitOnLoad)
        names << NamePartFields();
    // A title typed by hand (order 0) is the user's own.
    if (GetTitleOrder() != 0)
        names << QStringLiteral("C_Title") << QStringLiteral("C_TitleAbbr");
    return names;
}

void TContact::DeriveFields()
{
    // The settings are read once and serve both managers.
    const TContactNameSettings settings = TContactNameSettings::FromOptions();
    // Computed here in their order, not by the handlers one change at a time.
    BeginUpdate();
    const TScopeExit endUpdate([this] { EndUpdate(); });
    // The full name and its abbreviation come first, then the title and its abbreviation.
    if (FullNameFollowsParts())
    {
        TContactFullNameMgr names(this, settings);
        names.ComposeFullName();
        names.UpdateFullNameAbbr();
    }
    TContactTitleMgr title(this, settings);
    title.ComposeTitle();
    title.UpdateTitleAbbr();
}

void TContact::CompactGroup(TDomainObject *AObject, const QStringList &AFieldNames)
{
    // The values that are not empty move up over the empty fields before them, in their order.
    QVarLengthArray<TField *, 8> fields;
    for (const QString &name : AFieldNames)
        fields.append(AObject->FieldByName(name));
    // For example, the values "", "a", "", "b" end as "a" in the first field and "b" in the
    // second, with the last two cleared. A field already in its place is left alone.
    qsizetype filled = 0;
    for (TField *field : std::as_const(fields))
    {
        // Null and empty both count as empty; a value made only of spaces counts as filled.
        if (field->IsNull() || field->AsString().isEmpty())
            continue;
        // filled counts the values placed so far, so it indexes the next free field.
        TField *target = fields[filled++];
        if (target == field)
            continue;
        target->SetValue(field->Value());
        field->Clear();
    }
}

void TContact::SetFullNameKeepingParts(const QString &AValue)
{
    // The relations keep the name parts only while SetFullName runs, and the scope exit switches
    // that off again even when it throws. Without relations, the full name is simply set.
    if (FFieldRelations)
        FFieldRelations->SetKeepNameParts(true);
    const TScopeExit cleanup([&] {
        if (FFieldRelations)
            FFieldRelations->SetKeepNameParts(false);
    });
    SetFullName(AValue);
}

void TContact::Duplicate()
{
    // Split, "复件 张三" would become the given name 复件 with the surname 张三.
    SetFullNameKeepingParts(QStringLiteral("复件 %1").arg(GetFullName()));
}

void TContact::SetGivenName(const TContactNameParts &AParts, const QString &AFullName)
{
    // A name with no parts at all leaves the full name to be set on its own at the end.
    const bool noParts = AParts.FirstName.isEmpty() && AParts.MiddleName.isEmpty() && AParts.LastName.isEmpty();
    // The handlers' work done once (an import sets the names of thousands of contacts).
    if (FFieldRelations && !noParts)
    {
        // With relations and at least one part, the relations set the parts and the full name in
        // one step, and nothing below runs.
        FFieldRelations->SetGivenName(AParts, AFullName);
        return;
    }
    // Each part is written only when it differs, so equal values raise no change.
    if (GetFirstName() != AParts.FirstName)
        SetFirstName(AParts.FirstName);
    if (GetMiddleName() != AParts.MiddleName)
        SetMiddleName(AParts.MiddleName);
    if (GetLastName() != AParts.LastName)
        SetLastName(AParts.LastName);
    // An empty AFullName, or one equal to the current full name, leaves the full name as it is.
    if (AFullName.isEmpty() || AFullName == GetFullName())
        return;
    // Only a contact without parts gets its full name set on its own; otherwise it is set with the
    // parts just written kept as they are.
    if (noParts)
        SetFullName(AFullName);
    else
        SetFullNameKeepingParts(AFullName);
}

void TContact::InitNew()
{
    TContactRec::InitNew();
    // The default calendar's ID goes to both date calendars, so a new contact's dates start in
    // that calendar.
    const int calendarID = DefaultCalendarID();
    TOptions *options = TOptions::GetInstance();
    SetBirthdayCalendarID(calendarID);
    SetAnniversaryCalendarID(calendarID);
    SetRemindBirthday(false);
    SetRemindAnniversary(false);
    SetFullNameOrder(0);
    // The title order comes from the options, while the full name order starts at 0.
    SetTitleOrder(options->GetDefaultContactTitleOrder());
    SetGender(2);
    SetMailingAddressType(0);
    // One default country fills both the home and the business address.
    const QString country = options->GetDefaultCountry();
    SetHomeCountry(country);
    SetBusinessCountry(country);
}

namespace
{
// A contact stored with a full name only (older files, imports) would lose that name to the
// first part typed: its parts are split off when it is loaded. True when it split them.
bool FillMissingNameParts(TContact *AContact)
{
    const QString fullName = AContact->GetFullName();
    // Only a full name that is not blank, on a contact with every part empty, is split.
    if (fullName.trimmed().isEmpty() || !AContact->GetFirstName().isEmpty() || !AContact->GetMiddleName().isEmpty() ||
        !AContact->GetLastName().isEmpty())
        return false;
    // Split as the name entry splits a name typed whole, whatever the entry option says now.
    TContactNameSettings settings = TContactNameSettings::FromOptions();
    settings.EnterContactNameKind = 1;
    TContactNameParts parts;
    // A stored MinInt order is read as 0.
    const int storedOrder = AContact->GetFullNameOrder() == MinInt ? 0 : AContact->GetFullNameOrder();
    // A name that Split cannot take leaves the contact as it is.
    if (!TContactFullNameMgr::Split(fullName, storedOrder, settings, parts))
        return false;
    // The order must compose the parts back into the very same name, or the next part typed
    // would change it; without such an order the name is left as it is.
    int order = storedOrder >= 1 && storedOrder <= TContactTypesUtils::MaxFullNameOrder &&
                        TContactFullNameMgr::Compose(parts, storedOrder) == fullName
                    ? storedOrder
                    : TContactFullNameMgr::DetectOrder(fullName, parts, settings);
    // For example, a stored order of 0, or of 2 when composing with 2 gives a different string,
    // falls to DetectOrder. If DetectOrder returns 0, the name stays unsplit.
    if (order == 0)
        return false;
    // The handlers do not listen yet, and looking at a contact is no change of it: in an edit of
    // the stored row the parts are what the edit starts from, as if read so, not edits of this
    // place (a save elsewhere of another name is then taken in whole).
    TDataSet *row = AContact->GetDataSet();
    // The row's modified flag is kept and restored below, so the split leaves the contact as
    // modified, or as unmodified, as it was before.
    const bool modified = row->Modified();
    AContact->Edit();
    const auto set = [row](const QString &AField, const QVariant &AValue) {
        TField *field = row->FieldByName(AField);
        // In an edit the part becomes the stored start value, so EditedHere sees no edit. In any
        // other state the field is simply set.
        if (row->State() == TDataSetState::dsEdit)
            row->TakeStoredValue(field->Index(), AValue);
        else
            field->SetValue(AValue);
    };
    // Empty parts are not written, but the order always is.
    if (!parts.FirstName.isEmpty())
        set(QStringLiteral("C_FirstName"), parts.FirstName);
    if (!parts.MiddleName.isEmpty())
        set(QStringLiteral("C_MiddleName"), parts.MiddleName);
    if (!parts.LastName.isEmpty())
        set(QStringLiteral("C_LastName"), parts.LastName);
    set(QStringLiteral("C_FullNameOrder"), order);
    row->SetModified(modified);
    return true;
}
} // namespace

void TContact::AfterCreate()
{
    TContactRec::AfterCreate();
    // Also over an empty list: the handlers hang on the fields, which exist before any row does.
    if (GetRowSource() && OwnsRow() && HasRecord() && !IsNew())
        FPartsSplitOnLoad = FillMissingNameParts(this);
    // The parts are split before the relations exist, so no handler reacts to them. The relations
    // are made for any row source, with or without a record.
    if (GetRowSource())
        FFieldRelations = std::make_unique<TContactFieldRelations>(this);
    // Remembered last, so the remembered values include the split parts.
    RememberValues();
}

void TContact::AssignFrom(TDomainObject *ASource)
{
    TContactRec::AssignFrom(ASource);
    auto *source = dynamic_cast<TContact *>(ASource);
    // A source that is not a TContact fails the assertion.
    KQ_ASSERT(source != nullptr);
    // Assigning a contact to itself stops after the base copy.
    if (source == this)
        return;
    FPartsSplitOnLoad = source->FPartsSplitOnLoad;
    // GetPhotos loads the photos of both contacts if needed before the source's list is assigned
    // to this contact's list.
    GetPhotos()->Assign(*source->GetPhotos());
}

void TContact::Changed()
{
    // The photos are dropped before the base Changed, and GetPhotos reads them again on next use.
    // The values are then remembered anew.
    FPhotos.reset();
    TContactRec::Changed();
    RememberValues();
}

void TContact::LoadDetails()
{
    TContactRec::LoadDetails();
    // Reads the photos now instead of on first use.
    GetPhotos();
}

void TContact::RememberValues()
{
    // Without a record, the remembered values stay as they were.
    if (!HasRecord())
        return;
    FOldName = GetTitle();
    FOldBirthday = GetBirthday();
    FOldBirthdayCalendarID = GetBirthdayCalendarID();
    FOldAnniversary = GetAnniversary();
    FOldAnniversaryCalendarID = GetAnniversaryCalendarID();
    FOldRemindBirthday = GetRemindBirthday();
    FOldRemindAnniversary = GetRemindAnniversary();
}
