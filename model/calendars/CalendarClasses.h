#pragma once

#include "model/calendars/CalendarArithmetic.h"

#include <functional>

// The calendar systems the program knows, in registration order: the Gregorian calendar (the default) first,
// then the Chinese lunar calendar. The calendar registry takes them in this order at start-up, so a new data
// file numbers its calendar rows 1 (Gregorian) and 2 (lunar).
const QList<const TCalendarClassInfo *> &GetCalendarClasses();

// The calendar system with that GUID; nullptr for an unknown GUID.
const TCalendarClassInfo *FindCalendarClass(const QUuid &AGUID);

// Makes the arithmetic object of a calendar row.
class TCalendarArithmeticFactory
{
public:
    // A new arithmetic object for a calendar row's GUID; nullptr for an unknown GUID (the row then has none).
    static std::unique_ptr<TCalendarArithmetic> CreateArithmetic(const QUuid &AGUID);
};

// Hands each calendar system to ARegister in registration order as (GUID, display name, is-default); the
// calendar registry passes its RegisterCalendar here.
void RegisterCalendarClasses(const std::function<void(const QUuid &, const QString &, bool)> &ARegister);
