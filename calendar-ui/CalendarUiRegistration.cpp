#include "calendar-ui/CalendarUiRegistration.h"

void RegisterCalendarUiUnits()
{
}
