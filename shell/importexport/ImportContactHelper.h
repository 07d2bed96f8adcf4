#pragma once

#include "model/contacts/ContactNames.h"
#include "shell/importexport/ImportInfoHelper.h"
#include "shell/importexport/LabelledValueRouter.h"

#include <QHash>

#include <array>

// A birthday in three columns, year, month and day, as some address books write it.
struct TDatePartColumns
{
    int Year = -1;
    int Month = -1;
    int Day = -1;
    bool Any() const
    {
        return Year >= 0 || Month >= 0 || Day >= 0;
    }
};

class TImportContactHelper : public TImportInfoHelper
{
public:
    QList<int> Prepare(const QStringList &AHeaders, const QStringList &ATargets) override;
    QString DerivedFrom(const QString &AColumn) override;
    void RouteRecord(IImportDataProvider *AProvider, TDomainObject *AInfo, const TImportRouteSink &ASink) override;
    void BeforeSetFields(TDomainObject *AInfo) override;
    void FinishRecord(TDomainObject *AInfo) override;
    void SetFieldValue(TField *AField, const QString &ATargetField, const QVariant &AValue) override;

private:
    // What the helper does with a value of a field, worked out once per field of the run's row.
    struct TFieldRole
    {
        // The name part or full name the value is kept in until the record is finished.
        QString *Name = nullptr;
        // A street: a second value is a line of its own.
        bool Street = false;
        // A country: the side (0 business, 1 home) it is given for, else -1.
        int CountrySide = -1;
    };
    const TFieldRole &RoleOf(TField *AField);
    QString *NameValueOf(const QString &AColumn);

    // The year, month and day columns make the birthday together; a month and day without a year
    // have no place in the field and are named.
    void RouteBirthday(IImportDataProvider *AProvider, const TImportRouteSink &ASink);
    // An extension ("8021", "转601") is joined to the number of the nearest landline column, in
    // the field that number went to (else the first free work number takes it alone), unless the
    // number carries it already; joined past the field's length it is named, and the number stays.
    // A district leads the first line of its address's street.
    void RouteExtensions(IImportDataProvider *AProvider, TDomainObject *AInfo, const TImportRouteSink &ASink);
    void RouteDistricts(IImportDataProvider *AProvider, TDomainObject *AInfo, const TImportRouteSink &ASink);
    // A region ("广东省 深圳市 南山区") fills the province, the city and, leading the street line, the
    // district of its address.
    void RouteRegions(IImportDataProvider *AProvider, TDomainObject *AInfo, const TImportRouteSink &ASink);
    // What a contact without a name is shown as: the edit window's first choice of 表示为 (its
    // company, its nickname), else its first e-mail address, else its first number; "" when the
    // record has none of them.
    static bool CarriesExtension(const QString &ANumber, const QString &AExtension);
    static QString NamelessTitle(TDomainObject *AInfo, const TContactNameSettings &ASettings);

    TContactNameParts FNameParts;
    QString FFullName;
    TContactNameSettings FNameSettings;
    TLabelledValueRouter FLabelled;
    TDatePartColumns FBirthdayParts;
    // The extension columns, each with the landline columns its number may be in, nearest first.
    QList<QPair<int, QList<int>>> FExtensions;
    // The district columns and the street field of each.
    QList<QPair<int, QString>> FDistricts;
    // The region columns and the side (home: true) of each.
    QList<QPair<int, bool>> FRegions;
    QStringList FHeaders;
    // Per side (home: true) whether the file gave the current record its country.
    std::array<bool, 2> FCountryGiven{};
    QHash<const TField *, TFieldRole> FRoles;
};
