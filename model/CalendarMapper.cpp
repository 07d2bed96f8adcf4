/*
 * Registers TCalendarMapper with the mapper registry as the mapper of TCalendar objects.
 */
#include "CalendarMapper.h"

#include "Calendar.h"
#include "kqMapperRegistry.h"

void TCalendarMapper::Register()
{
    TMapperRegistry::RegisterMapper(TCalendar::ClassInfo(), ClassInfo());
}
