#pragma once

#include "model/contacts/ContactNames.h"
#include "model/records/InfoObject.h"
#include "foundation/core/kqObjectList.h"
#include "foundation/domain/kqSaveConflict.h"

#include <QString>

#include <memory>

// The contact: the richest information kind. Its name columns keep themselves consistent through
// TContactFieldRelations; its photos are file paths kept in T_ContactPhoto; its birthday and
// anniversary can remind the user through yearly events that the contact mapper keeps up to date.

class TContact;
class TContactPhotos;

// One photo: a file path and a comment. Only the path is stored, never the picture.
class TContactPhoto
{
public:
    TContactPhoto(TContactPhotos *AOwner, const QString &AFilePathName, const QString &AComment = QString());

    TContactPhotos *GetOwner() const
    {
        return FOwner;
    }
    QString GetFilePathName() const
    {
        return FFilePathName;
    }
    void SetFilePathName(const QString &AValue);
    QString GetComment() const
    {
        return FComment;
    }
    void SetComment(const QString &AValue);
    // The extension of the path without the dot ("jpg"); empty when the name has none.
    QString GetPhotoType() const;

private:
    friend class TContactPhotos;
    TContactPhotos *FOwner;
    QString FFilePathName;
    QString FComment;
};

// The photos of one contact in order. The modified flag marks the set for rewriting on save; a
// change of a photo's path or comment sets it too.
class TContactPhotos : public TkqObjectListEx<TContactPhoto>
{
    using Base = TkqObjectListEx<TContactPhoto>;

public:
    explicit TContactPhotos(TContact *AContact = nullptr);

    TContact *GetContact() const
    {
        return FContact;
    }
    TContactPhoto *AddPhoto(const QString &AFilePathName, const QString &AComment = QString());

    using Base::Add;
    // An added photo belongs to this list from then on (copies of another list's photos too).
    int Add(TContactPhoto *AItem) override;
    void SetItem(int AIndex, TContactPhoto *AItem) override;
    // A copy carries the path and the comment.
    TContactPhoto *CloneItem(int AIndex) const override;
    // The list is as the file holds it (loaded or saved): what a later save elsewhere is told against.
    void MarkStored();
    // Another place saved the contact, its photos now ASaved: a list not changed here takes them; one
    // changed here keeps its items, and ChangedElsewhere() then says whether the other place changed
    // the photos too, until the list is stored again.
    void TakeInSavedElsewhere(const TContactPhotos &ASaved);
    bool ChangedElsewhere() const
    {
        return FState.ChangedElsewhere();
    }

private:
    friend class TContactPhoto;
    void PhotoChanged();
    TContact *FContact;
    TSavedListState FState;
};

// The columns of T_Contact as typed values. Dates read NULL as the null date and write it as NULL;
// integers read NULL as MinInt.
class TContactRec : public TInfoObject
{
    KQ_DOMAIN_CLASS(TContactRec, TInfoObject)

public:
    QString GetSalutation() const;
    void SetSalutation(const QString &AValue);
    QString GetFirstName() const;
    void SetFirstName(const QString &AValue);
    QString GetMiddleName() const;
    void SetMiddleName(const QString &AValue);
    QString GetLastName() const;
    void SetLastName(const QString &AValue);
    QString GetFullName() const;
    void SetFullName(const QString &AValue);
    int GetFullNameOrder() const;
    void SetFullNameOrder(int AValue);
    QString GetFullNameAbbr() const;
    void SetFullNameAbbr(const QString &AValue);
    QString GetTitle() const;
    void SetTitle(const QString &AValue);
    int GetTitleOrder() const;
    void SetTitleOrder(int AValue);
    QString GetTitleAbbr() const;
    void SetTitleAbbr(const QString &AValue);
    QString GetNickname() const;
    void SetNickname(const QString &AValue);
    int GetGender() const;
    void SetGender(int AValue);
    TDateTime GetBirthday() const;
    void SetBirthday(TDateTime AValue);
    int GetBirthdayCalendarID() const;
    void SetBirthdayCalendarID(int AValue);
    bool GetRemindBirthday() const;
    void SetRemindBirthday(bool AValue);
    TDateTime GetAnniversary() const;
    void SetAnniversary(TDateTime AValue);
    int GetAnniversaryCalendarID() const;
    void SetAnniversaryCalendarID(int AValue);
    bool GetRemindAnniversary() const;
    void SetRemindAnniversary(bool AValue);
    QString GetSpouse() const;
    void SetSpouse(const QString &AValue);
    QString GetFamily() const;
    void SetFamily(const QString &AValue);
    QString GetHobby() const;
    void SetHobby(const QString &AValue);
    QString GetSpecialty() const;
    void SetSpecialty(const QString &AValue);
    QString GetStrength() const;
    void SetStrength(const QString &AValue);
    int GetMailingAddressType() const;
    void SetMailingAddressType(int AValue);
    QString GetHomeStreet() const;
    void SetHomeStreet(const QString &AValue);
    QString GetHomeCity() const;
    void SetHomeCity(const QString &AValue);
    QString GetHomeState() const;
    void SetHomeState(const QString &AValue);
    QString GetHomeZipcode() const;
    void SetHomeZipcode(const QString &AValue);
    QString GetHomeCountry() const;
    void SetHomeCountry(const QString &AValue);
    QString GetHomePhone() const;
    void SetHomePhone(const QString &AValue);
    QString GetHomePhone2() const;
    void SetHomePhone2(const QString &AValue);
    QString GetHomePhone3() const;
    void SetHomePhone3(const QString &AValue);
    QString GetHomePhone4() const;
    void SetHomePhone4(const QString &AValue);
    QString GetHomeFax() const;
    void SetHomeFax(const QString &AValue);
    QString GetPersonalWebPage() const;
    void SetPersonalWebPage(const QString &AValue);
    QString GetCompany() const;
    void SetCompany(const QString &AValue);
    QString GetWorkPosition() const;
    void SetWorkPosition(const QString &AValue);
    QString GetDepartment() const;
    void SetDepartment(const QString &AValue);
    QString GetOffice() const;
    void SetOffice(const QString &AValue);
    QString GetChief() const;
    void SetChief(const QString &AValue);
    QString GetAssistant() const;
    void SetAssistant(const QString &AValue);
    QString GetBusinessStreet() const;
    void SetBusinessStreet(const QString &AValue);
    QString GetBusinessCity() const;
    void SetBusinessCity(const QString &AValue);
    QString GetBusinessState() const;
    void SetBusinessState(const QString &AValue);
    QString GetBusinessZipcode() const;
    void SetBusinessZipcode(const QString &AValue);
    QString GetBusinessCountry() const;
    void SetBusinessCountry(const QString &AValue);
    QString GetBusinessPhone() const;
    void SetBusinessPhone(const QString &AValue);
    QString GetBusinessPhone2() const;
    void SetBusinessPhone2(const QString &AValue);
    QString GetBusinessPhone3() const;
    void SetBusinessPhone3(const QString &AValue);
    QString GetBusinessPhone4() const;
    void SetBusinessPhone4(const QString &AValue);
    QString GetBusinessFax() const;
    void SetBusinessFax(const QString &AValue);
    QString GetBusinessWebPage() const;
    void SetBusinessWebPage(const QString &AValue);
    QString GetEmail() const;
    void SetEmail(const QString &AValue);
    QString GetEmail2() const;
    void SetEmail2(const QString &AValue);
    QString GetEmail3() const;
    void SetEmail3(const QString &AValue);
    QString GetEmail4() const;
    void SetEmail4(const QString &AValue);
    QString GetMobile() const;
    void SetMobile(const QString &AValue);
    QString GetMobile2() const;
    void SetMobile2(const QString &AValue);
    QString GetMobile3() const;
    void SetMobile3(const QString &AValue);
    QString GetMobile4() const;
    void SetMobile4(const QString &AValue);
    QString GetPAS() const;
    void SetPAS(const QString &AValue);
    QString GetPager() const;
    void SetPager(const QString &AValue);
    QString GetIM() const;
    void SetIM(const QString &AValue);
    QString GetIM2() const;
    void SetIM2(const QString &AValue);
    QString GetIM3() const;
    void SetIM3(const QString &AValue);
    QString GetIM4() const;
    void SetIM4(const QString &AValue);
};

// The contact's class-level values beyond those of the kind table.
class TContactClass : public TDomainClassOf<TContact, TContactRec::TMetaClass>
{
public:
    // "C_FullNameAbbr", "C_TitleAbbr".
    QStringList GetAbbreviationFieldNames() const override;
};

// The birthday and the anniversary, the kinds of the yearly events that remind of them.
enum TContactAnniversaryKind
{
    cakBirthday = 1,
    cakAnniversary = 2
};

class TContact : public TContactRec
{
    KQ_DOMAIN_CLASS_META(TContact, TContactRec, TContactClass)

public:
    ~TContact() override;

    // Created, and loaded for a stored contact, on first use.
    TContactPhotos *GetPhotos();
    bool IsPhotosModified() const;
    // After this contact's row took in another save of it (ASaved): the photos follow that save
    // where this place left them as they were.
    void TakeInSavedDetails(TContact *ASaved);
    // The photos as the file holds them now, this place's changes to them dropped.
    void ReloadPhotos();

    // Changes against the values remembered when the row was loaded or last saved.
    bool IsNameChanged() const; // letter case ignored
    bool IsBirthdayChanged() const;
    bool IsAnniversaryChanged() const;
    bool IsRemindBirthdayChanged() const;
    bool IsRemindAnniversaryChanged() const;

    // The row, a created list or the photos are modified. (Hides the test of the bases.)
    bool GetModified() const;
    void SetModified(bool AValue) override;
    void PrepareForSave() override;
    // Parts split off on load are stored by this save: from now on they are the file's own.
    void BeforeSave() override;
    // The full name, the title, their abbreviations and the name order follow the name parts
    // (and the title the company and nickname); a contact with a full name only keeps it.
    QStringList GetDerivedFieldNames() const override;
    void DeriveFields() override;
    // The full name becomes "复件 " + full name; the title and abbreviations follow it.
    void Duplicate() override;
    // The name as a file gives it: the parts as given; a full name that is given is kept as given
    // (its order is the one that composes the parts into it, else 0) and, when parts are given
    // too, is not split into them. Only without a full name is it composed from the parts.
    void SetGivenName(const TContactNameParts &AParts, const QString &AFullName);

    // Empties the four columns of a group from the end: the values keep their order and the gaps
    // move to the end.
    static void CompactGroup(TDomainObject *AObject, const QStringList &AFieldNames);

protected:
    void InitNew() override;
    void AfterCreate() override;
    void AssignFrom(TDomainObject *ASource) override;
    void Changed() override;
    void LoadDetails() override;

private:
    void RememberValues();
    // The full name and its abbreviation are composed from the parts: there are parts, and the
    // current edit did not set the full name alone.
    bool FullNameFollowsParts() const;
    // Sets the full name without splitting it into the parts.
    void SetFullNameKeepingParts(const QString &AValue);

    std::unique_ptr<TContactPhotos> FPhotos;
    std::unique_ptr<TContactFieldRelations> FFieldRelations;
    // The name parts were split off a full name stored alone when this contact was read: the
    // first save of a part writes them all, and until a save stores them they follow the file.
    bool FPartsSplitOnLoad = false;
    QString FOldName;
    TDateTime FOldBirthday = NullDateTime;
    int FOldBirthdayCalendarID = MinInt;
    TDateTime FOldAnniversary = NullDateTime;
    int FOldAnniversaryCalendarID = MinInt;
    bool FOldRemindBirthday = false;
    bool FOldRemindAnniversary = false;
};
