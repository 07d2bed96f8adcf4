#pragma once

#include "platform/system/SysUtils.h"

#include <QString>

#include <functional>

// The scheduler asks this hook for a second text beside the Gregorian dates of its day headers
// and month cells. The hook knows nothing of calendars: the program installs the callback.
// Flags select the parts of the text: the month prefix, the festival name and the month's name on
// the first day of a month.
using TSchedulerDateTextHook = std::function<void(bool AMonthPrefix, bool AFestivalName, bool AMonthNameOnFirstDay,
                                                  QString &AText, TDateTime ADate)>;

// The last one set wins; an empty function removes it.
void SetSchedulerDateTextHook(TSchedulerDateTextHook ACallback);
// Calls the hook with the same arguments; clears the text when none is set.
void GetSchedulerDateText(bool AMonthPrefix, bool AFestivalName, bool AMonthNameOnFirstDay, QString &AText,
                          TDateTime ADate);
