/*
 * Each group getter returns a reference to a function-local static list, built on its first call
 * and shared by all later callers. The combined lists are joined from the smaller ones, so their
 * order follows theirs: Phones holds the business, home, mobile-and-pager, then fax fields,
 * sixteen in all (4+4+6+2). AddressField composes a field name from a side prefix and a part, and
 * IsAddressField reverses that composition.
 */
#include "model/contacts/ContactFieldGroups.h"

#include <array>

const QStringList &TContactFieldGroups::BusinessPhones()
{
    static const QStringList fields{"C_BusinessPhone", "C_BusinessPhone2", "C_BusinessPhone3", "C_BusinessPhone4"};
    return fields;
}

const QStringList &TContactFieldGroups::HomePhones()
{
    static const QStringList fields{"C_HomePhone", "C_HomePhone2", "C_HomePhone3", "C_HomePhone4"};
    return fields;
}

const QStringList &TContactFieldGroups::Mobiles()
{
    static const QStringList fields{"C_Mobile", "C_Mobile2", "C_Mobile3", "C_Mobile4"};
    return fields;
}

const QStringList &TContactFieldGroups::MobilesAndPagers()
{
    // Mobiles() is built first if needed, so its four mobiles lead, then "C_PAS" and "C_Pager".
    static const QStringList fields = Mobiles() + QStringList{"C_PAS", "C_Pager"};
    return fields;
}

const QStringList &TContactFieldGroups::Faxes()
{
    static const QStringList fields{"C_BusinessFax", "C_HomeFax"};
    return fields;
}

const QStringList &TContactFieldGroups::Emails()
{
    static const QStringList fields{"C_Email", "C_Email2", "C_Email3", "C_Email4"};
    return fields;
}

const QStringList &TContactFieldGroups::WebPages()
{
    static const QStringList fields{"C_BusinessWebPage", "C_PersonalWebPage"};
    return fields;
}

const QStringList &TContactFieldGroups::IMs()
{
    static const QStringList fields{"C_IM", "C_IM2", "C_IM3", "C_IM4"};
    return fields;
}

const QStringList &TContactFieldGroups::Phones()
{
    static const QStringList fields = BusinessPhones() + HomePhones() + MobilesAndPagers() + Faxes();
    return fields;
}

const QStringList &TContactFieldGroups::AddressParts()
{
    static const QStringList parts{"Street", "City", "State", "Zipcode", "Country"};
    return parts;
}

QString TContactFieldGroups::AddressField(bool AHome, const QString &APart)
{
    // The names of the known parts are made once: they are asked for with every contact saved.
    static const std::array<QStringList, 2> known = [] {
        // Slot 0 holds the home names and slot 1 the business names, each in AddressParts order,
        // so the index of a part picks its own name.
        std::array<QStringList, 2> names;
        for (const QString &part : AddressParts())
        {
            names[0] << QStringLiteral("C_Home") + part;
            names[1] << QStringLiteral("C_Business") + part;
        }
        return names;
    }();
    // The lookup is case-sensitive: "city" misses the cache and the fallback gives "C_Homecity".
    const qsizetype index = AddressParts().indexOf(APart);
    if (index >= 0)
        return known[AHome ? 0 : 1].at(index);
    // A part outside the list is still joined to the prefix, so any text yields a name.
    return (AHome ? QStringLiteral("C_Home") : QStringLiteral("C_Business")) + APart;
}

bool TContactFieldGroups::IsAddressField(const QString &AField, bool *AHome, QString *APart)
{
    // The home side is tried first over all ten names, and the first case-insensitive match wins:
    // "c_businesszipcode" sets home false and part "Zipcode". On no match the outputs are left
    // unchanged.
    for (const bool home : {true, false})
        for (const QString &part : AddressParts())
            if (AField.compare(AddressField(home, part), Qt::CaseInsensitive) == 0)
            {
                if (AHome)
                    *AHome = home;
                if (APart)
                    *APart = part;
                return true;
            }
    return false;
}

bool TContactFieldGroups::Contains(const QStringList &AFields, const QString &AField)
{
    return AFields.contains(AField, Qt::CaseInsensitive);
}
