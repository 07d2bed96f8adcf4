/*
 * Reads a calendar row's fields and builds its arithmetic lazily.
 */
#include "model/calendars/Calendar.h"

#include "model/calendars/CalendarClasses.h"
#include "foundation/core/kqUtils.h"

KQ_DEFINE_DOMAIN_CLASS(TCalendar)

const TCalendarArithmetic *TCalendar::GetArithmetic() const
{
    // The flag, not a null check, records the attempt, so a GUID with no arithmetic (nullptr) is
    // not looked up again on each call.
    if (!FArithmeticMade)
    {
        FArithmetic = TCalendarArithmeticFactory::CreateArithmetic(GetCalendarGUID());
        FArithmeticMade = true;
    }
    return FArithmetic.get();
}

QUuid TCalendar::GetCalendarGUID() const
{
    QUuid guid;
    // Surrounding blanks are trimmed first; text that does not parse gives a null QUuid.
    if (!TkqUtils::TryStrToGUID(FieldByName(QStringLiteral("C_CalendarGUID"))->AsString().trimmed(), guid))
        return QUuid();
    return guid;
}

bool TCalendar::IsGregorianCalendar() const
{
    return FieldByName(QStringLiteral("C_IsGregorianCalendar"))->AsBoolean();
}
