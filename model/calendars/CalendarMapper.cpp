/*
 * Registers the calendar row mapper for TCalendar with the mapper registry.
 */
#include "model/calendars/CalendarMapper.h"

#include "model/calendars/Calendar.h"
#include "foundation/domain/kqMapperRegistry.h"

void TCalendarMapper::Register()
{
    TMapperRegistry::RegisterMapper(TCalendar::ClassInfo(), ClassInfo());
}
