/*
 * Provides the scheduler's date-text hook: for a date inside the spare calendar's range it returns
 * that calendar's day text, with its parts chosen by three flags.
 */
#include "calendar-ui/calendar/QvCxSchedulerDrawExtender.h"

#include "model/calendars/CalendarMgr.h"
#include "platform/scheduler/KqCxSchedulerDrawExtender.h"
#include "foundation/core/kqUtils.h"

void SpareCalendarDateText(bool AMonthPrefix, bool AFestivalName, bool AMonthNameOnFirstDay, QString &AText,
                           TDateTime ADate)
{
    // Cleared first, so every early return leaves the text empty.
    AText.clear();
    TCalendarMgr *manager = TCalendarMgr::GetInstance(false);
    TCalendar *spare = manager ? manager->GetSpareCalendarFromOptions() : nullptr;
    const TCalendarArithmetic *arithmetic = spare ? spare->GetArithmetic() : nullptr;
    const TDateTime date = TDateUtils::DateOf(ADate);
    if (!arithmetic || !arithmetic->IsDateInRange(date))
        return;
    int flags = 0;
    if (AMonthPrefix)
        flags |= DayTextMonthPrefix;
    if (AFestivalName)
        flags |= DayTextFestival;
    if (AMonthNameOnFirstDay)
        flags |= DayTextMonthOnFirstDay;
    AText = arithmetic->GetDayTextOfDate(flags, date);
}

void RegisterQvCxSchedulerDrawExtenderUnit()
{
    SetSchedulerDateTextHook(&SpareCalendarDateText);
}
