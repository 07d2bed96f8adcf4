#include "shell/importexport/ImportExportEnumTexts.h"

#include "model/contacts/ContactTypes.h"
#include "model/events/EventTaskUtils.h"
#include "model/records/PasswordUtils.h"

#include <QHash>

namespace
{
QHash<QString, TImportExportEnumTexts::TEntry> &Entries()
{
    static QHash<QString, TImportExportEnumTexts::TEntry> entries;
    return entries;
}

QString KeyOf(const QString &ATable, const QString &AColumn)
{
    return ATable.toLower() + QLatin1Char('.') + AColumn.toLower();
}
} // namespace

void TImportExportEnumTexts::Register(const QString &ATable, const QString &AColumn, const TEntry &AEntry)
{
    Entries().insert(KeyOf(ATable, AColumn), AEntry);
}

void TImportExportEnumTexts::Unregister(const QString &ATable, const QString &AColumn)
{
    Entries().remove(KeyOf(ATable, AColumn));
}

const TImportExportEnumTexts::TEntry *TImportExportEnumTexts::Find(const QString &ATable, const QString &AColumn)
{
    const auto it = Entries().constFind(KeyOf(ATable, AColumn));
    return it == Entries().cend() ? nullptr : &it.value();
}

QString TImportExportEnumTexts::ToText(const TEntry &AEntry, int AValue)
{
    if (AValue < AEntry.MinValue || AValue > AEntry.MaxValue)
        return AEntry.EmptyOutside ? QString() : QString::number(AValue);
    return AEntry.ValueToText(AValue);
}

void RegisterImportExportEnumTextsUnit()
{
    using T = TImportExportEnumTexts;
    T::Register(QStringLiteral("T_Contact"), QStringLiteral("C_Gender"),
                {&TContactTypesUtils::TextToGender, &TContactTypesUtils::GenderToText, 0, 1, true});
    const T::TEntry priority{&TEventTaskUtils::ParsePriority, &TEventTaskUtils::GetPriorityItemText, 0, 2};
    T::Register(QStringLiteral("T_Event"), QStringLiteral("C_Priority"), priority);
    T::Register(QStringLiteral("T_Task"), QStringLiteral("C_Priority"), priority);
    T::Register(QStringLiteral("T_Task"), QStringLiteral("C_State"),
                {&TEventTaskUtils::ParseTaskState, &TEventTaskUtils::GetTaskStateText, 0, 4});
    T::Register(QStringLiteral("T_EmailAccount"), QStringLiteral("C_OutgoingAuthenticationType"),
                {[](const QString &AText) { return TPasswordUtils::TextToAuthentication(AText) ? 1 : 0; },
                 &TPasswordUtils::AuthenticationToText, 0, 1});
}
