#pragma once

#include "platform/system/SysUtils.h"

#include <QString>

// The second calendar's day text for the scheduler's day headers and month cells: the day text of
// the calendar manager's second calendar with the selected parts, or empty without one or for a
// date outside its range.
void SpareCalendarDateText(bool AMonthPrefix, bool AFestivalName, bool AMonthNameOnFirstDay, QString &AText,
                           TDateTime ADate);

// Start-up: installs SpareCalendarDateText as the scheduler's date-text hook.
void RegisterQvCxSchedulerDrawExtenderUnit();
