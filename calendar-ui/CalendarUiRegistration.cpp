#include "CalendarUiRegistration.h"

void RegisterCalendarUiUnits()
{
}
