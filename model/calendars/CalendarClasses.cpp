/*
 * Keeps a fixed list of the known calendar systems' class infos and builds GUID lookup, arithmetic
 * creation and registration on it. The list is built once, on first use, and each function here
 * walks it in the same order.
 */
#include "model/calendars/CalendarClasses.h"

#include "model/calendars/GregorianCalendar.h"
#include "model/calendars/LunarCalendar.h"

const QList<const TCalendarClassInfo *> &GetCalendarClasses()
{
    static const QList<const TCalendarClassInfo *> classes{&TGregorianCalendar::ClassInfo(),
                                                           &TLunarCalendar::ClassInfo()};
    return classes;
}

const TCalendarClassInfo *FindCalendarClass(const QUuid &AGUID)
{
    for (const TCalendarClassInfo *info : GetCalendarClasses())
        if (info->GUID == AGUID)
            return info;
    return nullptr;
}

std::unique_ptr<TCalendarArithmetic> TCalendarArithmeticFactory::CreateArithmetic(const QUuid &AGUID)
{
    const TCalendarClassInfo *info = FindCalendarClass(AGUID);
    // An unknown GUID yields nullptr, not a fallback calendar.
    return info ? info->Create() : nullptr;
}

void RegisterCalendarClasses(const std::function<void(const QUuid &, const QString &, bool)> &ARegister)
{
    for (const TCalendarClassInfo *info : GetCalendarClasses())
        ARegister(info->GUID, info->Name, info->IsDefault);
}
