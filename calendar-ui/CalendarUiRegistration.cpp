#include "calendar-ui/CalendarUiRegistration.h"

#include "calendar-ui/eventedit/EditEventFrm.h"
#include "calendar-ui/eventedit/EditTaskFrm.h"

void RegisterCalendarUiUnits()
{
    RegisterEditEventFrmUnit();
    RegisterEditTaskFrmUnit();
}
