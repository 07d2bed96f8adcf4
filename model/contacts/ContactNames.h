#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TDomainObject;
class TSurnameManager;
class TAbbrArithmetic;

// How a contact's name parts, full name and display title stay consistent while the user types:
// name parts compose the full name, a full name typed as a whole is split into parts, the title is
// composed from the full name, the company or the nickname, and the full name and the title carry
// ";"-wrapped lists of pinyin initials for quick finding.

// The options the rules follow and the services those options name. A missing service (an empty or
// unknown GUID in the options) is nullptr, and the step that needs it is skipped.
class TContactNameSettings
{
public:
    int DefaultFullNameOrder = 1;
    int DefaultEngFullNameOrder = 1;
    int DefaultTitleOrder = 1;
    int EnterContactNameKind = 0;
    std::shared_ptr<const TSurnameManager> SurnameManager;
    std::shared_ptr<const TAbbrArithmetic> AbbrArithmetic;

    // The options as they stand now (Contact/DefaultFullNameOrder, DefaultEngFullNameOrder,
    // DefaultContactTitleOrder, EnterContactNameKind, SurnameManager, AbbrArithmetic), or those a
    // TKept of this thread holds.
    static TContactNameSettings FromOptions();

    // While it lives, FromOptions answers in this thread with the settings read when it was made:
    // work over many contacts that changes no option reads them once.
    class TKept
    {
    public:
        TKept();
        ~TKept();
        TKept(const TKept &) = delete;
        TKept &operator=(const TKept &) = delete;

    private:
        std::unique_ptr<TContactNameSettings> FSettings;
        TKept *FOuter;
        friend class TContactNameSettings;
    };
};

struct TContactNameParts
{
    QString FirstName;
    QString MiddleName;
    QString LastName;
};

// The full name and its parts (columns C_FirstName, C_MiddleName, C_LastName, C_FullName,
// C_FullNameOrder, C_FullNameAbbr). The static functions are the rules on plain values; an
// instance applies them to one contact for one operation.
class TContactFullNameMgr
{
public:
    TContactFullNameMgr(TDomainObject *AContact, const TContactNameSettings &ASettings);

    // Recomposes C_FullName from the parts; an order of 0 is first chosen and stored.
    void ComposeFullName();
    // Stores the order whose composition of the parts reproduces the typed full name, else 0.
    void DetectFullNameOrder();
    // Splits a typed full name into the parts (only when names are entered as a whole).
    void SplitFullName();
    void UpdateFullNameAbbr();
    // The texts the edit window offers for the full name: the default order first, then orders
    // 1..10, without empty or repeated texts.
    void GetFullNameSuggestions(QStringList &AList) const;

    // Appends a name part: spaced orders (1..5) put a blank between parts; compact orders
    // (6..10) only between two ASCII letters or digits, so that Chinese parts join directly.
    static QString AppendPart(const QString &AText, const QString &APart, int AOrder);
    // The full name in an order of 1..10.
    static QString Compose(const TContactNameParts &AParts, int AOrder);
    // The order used for a contact whose order is 0: the western default for printable ASCII
    // names, else the default.
    static int ChooseOrder(const TContactNameParts &AParts, const TContactNameSettings &ASettings);
    static int DetectOrder(const QString &AFullName, const TContactNameParts &AParts,
                           const TContactNameSettings &ASettings);
    // Splits the full name into AParts; false (parts untouched) when names are not entered as a
    // whole or the name is blank.
    static bool Split(const QString &AFullName, int AOrder, const TContactNameSettings &ASettings,
                      TContactNameParts &AParts);
    static QString GetAbbr(const QString &AFullName, const TContactNameParts &AParts, int AOrder,
                           const TContactNameSettings &ASettings);
    // Whether the order puts the surname first (2, 3, 4, 7, 8, 9).
    static bool IsSurnameFirst(int AOrder);

private:
    TContactNameParts GetParts() const;
    TDomainObject *FContact;
    TContactNameSettings FSettings;
};

// The display title (C_Title, C_TitleOrder, C_TitleAbbr).
class TContactTitleMgr
{
public:
    TContactTitleMgr(TDomainObject *AContact, const TContactNameSettings &ASettings);

    // Recomposes C_Title unless the title order is 0 (a title typed by hand).
    void ComposeTitle();
    void DetectTitleOrder();
    void UpdateTitleAbbr();
    // The default order's title first, then orders 1..5, without empty or repeated texts.
    void GetTitleSuggestions(QStringList &AList) const;

    // 1 full name, 2 company, 3 "full name, company", 4 "company, full name", 5 nickname.
    static QString Compose(int AOrder, const QString &AFullName, const QString &ACompany, const QString &ANickname);
    static int DetectOrder(const QString &ATitle, const QString &AFullName, const QString &ACompany,
                           const QString &ANickname, const TContactNameSettings &ASettings);
    static QString GetAbbr(const QString &ATitle, const TContactNameSettings &ASettings);

private:
    TDomainObject *FContact;
    TContactNameSettings FSettings;
};

// The field-change handlers that keep one contact's names consistent; made for each contact object
// after construction and living as long as it.
class TContactFieldRelations
{
public:
    explicit TContactFieldRelations(TDomainObject *AContact);

    // While set, a new full name is not split into parts (the title and abbreviations still
    // follow it): a copy named "复件 " + full name keeps the parts of its original.
    void SetKeepNameParts(bool AValue)
    {
        FKeepNameParts = AValue;
    }
    // Sets the parts (AParts not all empty) and then, when it is given and differs, the full name
    // without splitting it. The full name, its order and abbreviation, the title and its
    // abbreviation end as the handlers leave them when the parts are typed one by one (first,
    // middle, last; the first one typed chooses the order of a contact that has none) and the full
    // name after them, but they are worked out on the values and written once, each abbreviation
    // computed once.
    void SetGivenName(const TContactNameParts &AParts, const QString &AFullName);

private:
    void ComposeFullName();
    void DetectFullNameOrder();
    void SplitFullName();
    void UpdateFullNameAbbr();
    void ComposeTitle();
    void DetectTitleOrder();
    void UpdateTitleAbbr();

    TDomainObject *FContact;
    // A handler that writes a column it listens to must not run again inside itself.
    bool FInComposeFullName = false;
    bool FInComposeTitle = false;
    bool FKeepNameParts = false;
};
