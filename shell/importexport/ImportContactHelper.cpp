#include "shell/importexport/ImportContactHelper.h"

#include "foundation/core/kqUtils.h"
#include "model/contacts/Contact.h"

#include <QDate>

namespace
{
bool SameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}
} // namespace

QList<int> TImportContactHelper::Prepare(const QStringList &AHeaders, const QStringList &ATargets)
{
    FNameSettings = TContactNameSettings::FromOptions();
    // A full name alone is split into its parts as the edit window splits a full name typed.
    FNameSettings.EnterContactNameKind = 1;
    QList<int> columns = FLabelled.Prepare(AHeaders, ATargets);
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
    if (FBirthdayParts.Any())
        RouteBirthday(AProvider, ASink);
}

void TImportContactHelper::BeforeSetFields(TDomainObject *AInfo)
{
    TImportInfoHelper::BeforeSetFields(AInfo);
    FNameParts = TContactNameParts();
    FFullName.clear();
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
    TImportInfoHelper::FinishRecord(AInfo);
}

void TImportContactHelper::SetFieldValue(TField *AField, const QString &ATargetField, const QVariant &AValue)
{
    const QString name = AField->FieldName();
    if (QString *given = NameValueOf(name))
    {
        // Two columns of one name part: the later value counts unless it is empty.
        const QString value = AValue.toString();
        if (!value.isEmpty() || given->isEmpty())
            *given = value;
        return;
    }
    if ((SameText(name, QLatin1String("C_HomeStreet")) || SameText(name, QLatin1String("C_BusinessStreet"))) &&
        !AField->IsNull() && !AField->AsString().isEmpty())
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
    const QString shown = QStringList{year, month, day}.join(QLatin1Char('-'));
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
    ASink.Refuse(first, shown,
                 (year.isEmpty() || (yearOk && y == 0)) && monthOk && dayOk && QDate::isValid(2000, m, d)
                     ? QStringLiteral("没有年份，而该字段只能存放完整的日期")
                     : QStringLiteral("不是能识别的日期"));
}
