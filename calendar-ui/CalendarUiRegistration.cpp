#include "calendar-ui/CalendarUiRegistration.h"

#include "calendar-ui/calendar/CalendarFrm.h"
#include "calendar-ui/diary/DiaryAllFieldsFram.h"
#include "calendar-ui/diary/DiaryNavigatorFram.h"
#include "calendar-ui/diary/DiaryViewFrm.h"
#include "calendar-ui/diary/EditDiaryFrm.h"
#include "calendar-ui/eventedit/EditEventFrm.h"
#include "calendar-ui/eventedit/EditTaskFrm.h"
#include "calendar-ui/eventlists/EventAllFieldsFram.h"
#include "calendar-ui/eventlists/EventTaskViewFilterFrams.h"
#include "calendar-ui/eventlists/EventViewDataSet.h"
#include "calendar-ui/eventlists/EventViewFrm.h"
#include "calendar-ui/eventlists/TaskAllFieldsFram.h"
#include "calendar-ui/eventlists/TaskViewDataSet.h"
#include "calendar-ui/eventlists/TaskViewFrm.h"
#include "calendar-ui/today/TodayFrm.h"

void RegisterCalendarUiUnits()
{
    RegisterEditEventFrmUnit();
    RegisterEditTaskFrmUnit();

    // The event and task lists: their data sets, details and filter frames, then the pages.
    RegisterEventViewDataSetUnit();
    RegisterTaskViewDataSetUnit();
    RegisterEventAllFieldsFramUnit();
    RegisterTaskAllFieldsFramUnit();
    RegisterEventTaskViewFilterFramsUnit();
    RegisterEventViewFrmUnit();
    RegisterTaskViewFrmUnit();

    // The calendar page and its navigation pane, and the Today page that pane also shows.
    RegisterCalendarFrmUnit();
    RegisterTodayFrmUnit();

    // The diary: its details frame, list page, edit window and navigation pane.
    RegisterDiaryAllFieldsFramUnit();
    RegisterDiaryViewFrmUnit();
    RegisterEditDiaryFrmUnit();
    RegisterDiaryNavigatorFramUnit();
}
