#include "shell/importexport/ImportContactHelper.h"

#include "foundation/core/kqUtils.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactFieldGroups.h"
#include "model/contacts/ContactHeaderReader.h"
#include "platform/system/ScopeExit.h"

#include <QDate>
#include <QRegularExpression>

namespace
{
bool SameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// A district leads the first line of the street, unless it does already or the field cannot hold
// both.
void LeadStreet(TField *AStreet, const QString &ADistrict)
{
    const QString text = AStreet->IsNull() ? QString() : AStreet->AsString();
    if (!text.startsWith(ADistrict) && (AStreet->Size() <= 0 || ADistrict.size() + text.size() <= AStreet->Size()))
        AStreet->SetAsString(ADistrict + text);
}
} // namespace

QList<int> TImportContactHelper::Prepare(const QStringList &AHeaders, const QStringList &ATargets)
{
    FHeaders = AHeaders;
    FRoles.clear();
    FNameSettings = TContactNameSettings::FromOptions();
    // A full name alone is split into its parts as the edit window splits a full name typed.
    FNameSettings.EnterContactNameKind = 1;
    // An extension and a district are joined to the number and the street they belong to: the
    // router does not place them as values of their own.
    FExtensions.clear();
    FDistricts.clear();
    FRegions.clear();
    QStringList targets = ATargets;
    QList<int> joined;
    for (int i = 0; i < targets.size() && i < AHeaders.size(); ++i)
    {
        QString part;
        bool home = true;
        if (SameText(targets.at(i), QLatin1String("C_BusinessPhone")) &&
            TContactHeaderReader::IsExtension(AHeaders.at(i)))
            FExtensions.append(qMakePair(i, QList<int>()));
        else if (TContactFieldGroups::IsAddressField(targets.at(i), &home, &part) && part == QLatin1String("State") &&
                 TContactHeaderReader::IsRegion(AHeaders.at(i)))
            FRegions.append({i, home});
        else if (TContactFieldGroups::IsAddressField(targets.at(i), nullptr, &part) &&
                 part == QLatin1String("Street") && TContactHeaderReader::IsDistrict(AHeaders.at(i)))
            FDistricts.append({i, targets.at(i)});
        else
            continue;
        targets[i].clear();
        joined << i;
    }
    // The numbers an extension may belong to: the landline columns, the nearest before it first,
    // then the nearest after it.
    const auto isLandline = [&](int AColumn) {
        const QString &target = targets.at(AColumn);
        return TContactFieldGroups::Contains(TContactFieldGroups::BusinessPhones(), target) ||
               TContactFieldGroups::Contains(TContactFieldGroups::HomePhones(), target);
    };
    for (auto &[column, numberColumns] : FExtensions)
    {
        for (int i = column - 1; i >= 0; --i)
            if (isLandline(i))
                numberColumns << i;
        for (int i = column + 1; i < targets.size(); ++i)
            if (isLandline(i))
                numberColumns << i;
    }
    QList<int> columns = FLabelled.Prepare(AHeaders, targets) + joined;
    for (int i = 0; i < ATargets.size(); ++i)
    {
        const QString &target = ATargets.at(i);
        int *part = SameText(target, QLatin1String("Birthday_Year"))    ? &FBirthdayParts.Year
                    : SameText(target, QLatin1String("Birthday_Month")) ? &FBirthdayParts.Month
                    : SameText(target, QLatin1String("Birthday_Day"))   ? &FBirthdayParts.Day
                                                                        : nullptr;
        if (part && *part < 0)
        {
            *part = i;
            columns << i;
        }
    }
    return columns;
}

QString TImportContactHelper::DerivedFrom(const QString &AColumn)
{
    for (const char *part : {"C_FirstName", "C_MiddleName", "C_LastName"})
        if (SameText(AColumn, QLatin1String(part)))
            return QStringLiteral("C_FullName");
    return QString();
}

void TImportContactHelper::RouteRecord(IImportDataProvider *AProvider, TDomainObject *AInfo,
                                       const TImportRouteSink &ASink)
{
    FLabelled.Route(AProvider, AInfo, ASink);
    RouteExtensions(AProvider, AInfo, ASink);
    RouteDistricts(AProvider, AInfo, ASink);
    RouteRegions(AProvider, AInfo, ASink);
    if (FBirthdayParts.Any())
        RouteBirthday(AProvider, ASink);
}

void TImportContactHelper::BeforeSetFields(TDomainObject *AInfo)
{
    TImportInfoHelper::BeforeSetFields(AInfo);
    FNameParts = TContactNameParts();
    FFullName.clear();
    FCountryGiven = {false, false};
}

void TImportContactHelper::FinishRecord(TDomainObject *AInfo)
{
    // The names go in together, whatever the order of their columns: a full name the file
    // gives stays as given, the parts never overwrite it; a full name without parts is split.
    auto *contact = dynamic_cast<TContact *>(AInfo);
    KQ_ASSERT(contact != nullptr);
    if (FNameParts.FirstName.isEmpty() && FNameParts.MiddleName.isEmpty() && FNameParts.LastName.isEmpty())
        TContactFullNameMgr::Split(FFullName, 0, FNameSettings, FNameParts);
    contact->SetGivenName(FNameParts, FFullName);
    // A contact without a name is not a blank row: it is shown as what identifies it.
    if (contact->GetTitle().trimmed().isEmpty())
    {
        const QString title = NamelessTitle(contact, FNameSettings);
        if (!title.isEmpty())
        {
            contact->SetTitle(title);
            TContactTitleMgr titles(contact, FNameSettings);
            titles.DetectTitleOrder();
            titles.UpdateTitleAbbr();
            // A title made of an e-mail address or a number is the program's own, not typed by
            // hand: once the contact is given a name, the title follows it, as a new contact's does.
            // (Set without the field relations, which would compose the title of no name now.)
            if (contact->GetTitleOrder() == 0)
            {
                contact->BeginUpdate();
                const TScopeExit endUpdate([contact] { contact->EndUpdate(); });
                const int order = FNameSettings.DefaultTitleOrder;
                contact->SetTitleOrder(order == 1 || order == 3 || order == 4 ? order : 1);
            }
        }
    }
    RepairRange(AInfo, QStringLiteral("C_Gender"), 0, 2, 2);
    // Each date with the column of its calendar; the names made once, not per record.
    static const QString dates[][2] = {{QStringLiteral("C_Birthday"), QStringLiteral("C_BirthdayCalendarID")},
                                       {QStringLiteral("C_Anniversary"), QStringLiteral("C_AnniversaryCalendarID")}};
    for (const auto &[date, calendarID] : dates)
    {
        TField *field = AInfo->FieldByName(date);
        KeepDatePart(field);
        TField *calendar = AInfo->FieldByName(calendarID);
        if (!IsEmptyDate(field) && !IsDateInCalendarRange(field->AsDateTime(), calendar->AsInteger()))
            field->Clear();
    }
    // The country a new contact gets from the options is the user's for contacts typed in: an
    // imported contact has the countries its file gives, none else (the file's contacts may live
    // anywhere, and one without an address has none).
    for (const bool home : {true, false})
        if (!FCountryGiven[home])
            AInfo->FieldByName(TContactFieldGroups::AddressField(home, QStringLiteral("Country")))
                ->SetAsString(QString());
    TImportInfoHelper::FinishRecord(AInfo);
}

const TImportContactHelper::TFieldRole &TImportContactHelper::RoleOf(TField *AField)
{
    auto it = FRoles.constFind(AField);
    if (it != FRoles.cend())
        return it.value();
    const QString name = AField->FieldName();
    TFieldRole role;
    role.Name = NameValueOf(name);
    bool home = false;
    QString part;
    if (TContactFieldGroups::IsAddressField(name, &home, &part))
    {
        role.Street = part == QLatin1String("Street");
        role.CountrySide = part == QLatin1String("Country") ? int(home) : -1;
    }
    return FRoles.insert(AField, role).value();
}

void TImportContactHelper::SetFieldValue(TField *AField, const QString &ATargetField, const QVariant &AValue)
{
    const TFieldRole &role = RoleOf(AField);
    if (role.CountrySide >= 0 && !AValue.toString().trimmed().isEmpty())
        FCountryGiven[role.CountrySide] = true;
    if (role.Name)
    {
        // Two columns of one name part: the later value counts unless it is empty.
        const QString value = AValue.toString();
        if (!value.isEmpty() || role.Name->isEmpty())
            *role.Name = value;
        return;
    }
    if (role.Street && !AField->IsNull() && !AField->AsString().isEmpty())
    {
        if (!AValue.toString().isEmpty())
            AField->SetAsString(AField->AsString() + QLatin1Char('\n') + AValue.toString());
        return;
    }
    TImportInfoHelper::SetFieldValue(AField, ATargetField, AValue);
}

QString *TImportContactHelper::NameValueOf(const QString &AColumn)
{
    if (SameText(AColumn, QLatin1String("C_FullName")))
        return &FFullName;
    if (SameText(AColumn, QLatin1String("C_FirstName")))
        return &FNameParts.FirstName;
    if (SameText(AColumn, QLatin1String("C_MiddleName")))
        return &FNameParts.MiddleName;
    if (SameText(AColumn, QLatin1String("C_LastName")))
        return &FNameParts.LastName;
    return nullptr;
}

void TImportContactHelper::RouteBirthday(IImportDataProvider *AProvider, const TImportRouteSink &ASink)
{
    const auto text = [&](int AColumn) {
        return AColumn < 0 ? QString() : AProvider->GetFieldValue(AColumn).trimmed();
    };
    const QString year = text(FBirthdayParts.Year);
    const QString month = text(FBirthdayParts.Month);
    const QString day = text(FBirthdayParts.Day);
    if (year.isEmpty() && month.isEmpty() && day.isEmpty())
        return;
    const int first = !year.isEmpty()    ? FBirthdayParts.Year
                      : !month.isEmpty() ? FBirthdayParts.Month
                                         : FBirthdayParts.Day;
    bool yearOk = false;
    bool monthOk = false;
    bool dayOk = false;
    const int y = year.toInt(&yearOk);
    const int m = month.toInt(&monthOk);
    const int d = day.toInt(&dayOk);
    if (yearOk && monthOk && dayOk && y > 0 && QDate::isValid(y, m, d))
    {
        if (ASink.Place(QStringLiteral("C_Birthday"), QDate(y, m, d).toString(Qt::ISODate), first))
            for (int column : {FBirthdayParts.Year, FBirthdayParts.Month, FBirthdayParts.Day})
                if (column >= 0 && column != first && !text(column).isEmpty())
                    ASink.Taken(column);
        return;
    }
    // Named with each column's text as the file holds it.
    QStringList given;
    for (int column : {FBirthdayParts.Year, FBirthdayParts.Month, FBirthdayParts.Day})
        if (!text(column).isEmpty())
            given << QStringLiteral("“%1”的值“%2”").arg(FHeaders.value(column).trimmed(), text(column));
    ASink.RefuseAll(first, given.join(QStringLiteral("、")) +
                               ((year.isEmpty() || (yearOk && y == 0)) && monthOk && dayOk && QDate::isValid(2000, m, d)
                                    ? QStringLiteral("没有年份，而该字段只能存放完整的日期")
                                    : QStringLiteral("不是能识别的日期")) +
                               QStringLiteral("，未导入。"));
}

void TImportContactHelper::RouteExtensions(IImportDataProvider *AProvider, TDomainObject *AInfo,
                                           const TImportRouteSink &ASink)
{
    static const QRegularExpression mark(QStringLiteral("^(?:转|分机|ext\\.?|x|-)\\s*"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto textOf = [&](const QString &AField) {
        TField *field = AInfo->FieldByName(AField);
        return field->IsNull() ? QString() : field->AsString().trimmed();
    };
    for (const auto &[column, numberColumns] : std::as_const(FExtensions))
    {
        QString extension = AProvider->GetFieldValue(column).trimmed();
        extension.remove(mark);
        if (extension.isEmpty())
            continue;
        // The field that holds the number of the nearest landline column with one (a list's first
        // number), else the first free work number.
        QString numberText;
        for (const int numberColumn : numberColumns)
            if (numberText.isEmpty())
                numberText = AProvider->GetFieldValue(numberColumn).trimmed();
        QString target;
        for (const QStringList *fields : {&TContactFieldGroups::BusinessPhones(), &TContactFieldGroups::HomePhones()})
            for (const QString &field : *fields)
            {
                const QString number = textOf(field);
                if (target.isEmpty() && !number.isEmpty() && !numberText.isEmpty() && numberText.startsWith(number))
                    target = field;
            }
        if (target.isEmpty())
        {
            for (const QString &field : TContactFieldGroups::BusinessPhones())
                if (target.isEmpty() && textOf(field).isEmpty())
                    target = field;
            if (target.isEmpty())
            {
                ASink.Left(column);
                continue;
            }
        }
        const QString number = textOf(target);
        if (CarriesExtension(number, extension))
        {
            ASink.Taken(column);
            continue;
        }
        const QString joined = number + QStringLiteral("转") + extension;
        const int size = AInfo->FieldByName(target)->Size();
        if (size > 0 && joined.size() > size)
            ASink.Refuse(column, extension,
                         QStringLiteral("加在号码“%1”后超出了该字段的长度（最多 %2 个字符）").arg(number).arg(size));
        else
            ASink.Place(target, joined, column);
    }
}

bool TImportContactHelper::CarriesExtension(const QString &ANumber, const QString &AExtension)
{
    // "010-62345678转601", "010-62345678 ext. 601", or the extension after a dash that follows a
    // whole number with its area code ("010-62345678-8021"); not the last digits of the number
    // itself ("010-62345678" and "678").
    if (!ANumber.endsWith(AExtension))
        return false;
    static const QRegularExpression markBefore(QStringLiteral("(?:转|分机|ext\\.?|x|#)\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QString before = ANumber.left(ANumber.size() - AExtension.size());
    if (markBefore.match(before).hasMatch())
        return true;
    if (!before.endsWith(QLatin1Char('-')) && !before.endsWith(QLatin1Char(' ')))
        return false;
    QString number = before.trimmed();
    if (number.endsWith(QLatin1Char('-')))
        number.chop(1);
    return TContactHeaderReader::IsPhoneForm(number.trimmed());
}

void TImportContactHelper::RouteDistricts(IImportDataProvider *AProvider, TDomainObject *AInfo,
                                          const TImportRouteSink &ASink)
{
    for (const auto &[column, fieldName] : std::as_const(FDistricts))
    {
        const QString district = AProvider->GetFieldValue(column).trimmed();
        if (district.isEmpty())
            continue;
        LeadStreet(AInfo->FieldByName(fieldName), district);
        ASink.Taken(column);
    }
}

void TImportContactHelper::RouteRegions(IImportDataProvider *AProvider, TDomainObject *AInfo,
                                        const TImportRouteSink &ASink)
{
    for (const auto &[column, home] : std::as_const(FRegions))
    {
        const QString value = AProvider->GetFieldValue(column).trimmed();
        if (value.isEmpty())
            continue;
        const TContactHeaderReader::TRegion region = TContactHeaderReader::RegionOf(value);
        const QString stateField = TContactFieldGroups::AddressField(home, QStringLiteral("State"));
        const QString cityField = TContactFieldGroups::AddressField(home, QStringLiteral("City"));
        // The first part the value names is counted for the column; the others join it where the
        // file gave their fields nothing, the district leading the street.
        const bool state = !region.State.isEmpty();
        if (!ASink.Place(state ? stateField : cityField, state ? region.State : region.City, column))
            continue;
        TField *city = AInfo->FieldByName(cityField);
        if (state && !region.City.isEmpty() && (city->IsNull() || city->AsString().trimmed().isEmpty()) &&
            (city->Size() <= 0 || region.City.size() <= city->Size()))
            city->SetAsString(region.City);
        if (!region.District.isEmpty())
            LeadStreet(AInfo->FieldByName(TContactFieldGroups::AddressField(home, QStringLiteral("Street"))),
                       region.District);
    }
}

QString TImportContactHelper::NamelessTitle(TDomainObject *AInfo, const TContactNameSettings &ASettings)
{
    QStringList suggestions;
    TContactTitleMgr(AInfo, ASettings).GetTitleSuggestions(suggestions);
    if (!suggestions.isEmpty())
        return suggestions.first();
    for (const QStringList *fields :
         {&TContactFieldGroups::Emails(), &TContactFieldGroups::Mobiles(), &TContactFieldGroups::BusinessPhones(),
          &TContactFieldGroups::HomePhones(), &TContactFieldGroups::Phones()})
        for (const QString &name : *fields)
        {
            TField *field = AInfo->FieldByName(name);
            if (!field->IsNull() && !field->AsString().trimmed().isEmpty())
                return field->AsString().trimmed();
        }
    return QString();
}
