#pragma once

#include <QString>
#include <QStringList>

// The contact's fields that come in groups of one kind: the phones, the e-mail addresses, the web
// pages, the instant-messenger names and the two addresses. The edit window shows each group in
// one edit with a box that chooses the field; the import puts a value whose label names its kind
// into the first free field of that kind. Each list is in the order the edit window offers it.
class TContactFieldGroups
{
public:
    static const QStringList &BusinessPhones(); // C_BusinessPhone .. C_BusinessPhone4
    static const QStringList &HomePhones();     // C_HomePhone .. C_HomePhone4
    static const QStringList &Mobiles();        // C_Mobile .. C_Mobile4
    // The mobiles, then the personal handy phone and the pager: the edit window's mobile box.
    static const QStringList &MobilesAndPagers();
    static const QStringList &Faxes();    // the work fax, then the home fax
    static const QStringList &Emails();   // C_Email .. C_Email4
    static const QStringList &WebPages(); // the work web page, then the personal one
    static const QStringList &IMs();      // C_IM .. C_IM4
    // Every phone field: the groups above and the faxes.
    static const QStringList &Phones();

    // The parts of an address, each a field per side: "Street", "City", "State", "Zipcode",
    // "Country".
    static const QStringList &AddressParts();
    // The field of a part on the home or the work side ("C_HomeCity", "C_BusinessCity").
    static QString AddressField(bool AHome, const QString &APart);
    // Whether the field is a part of an address (letter case ignored), with its side and part.
    static bool IsAddressField(const QString &AField, bool *AHome = nullptr, QString *APart = nullptr);
    // Whether a list holds the field, letter case ignored.
    static bool Contains(const QStringList &AFields, const QString &AField);
};
