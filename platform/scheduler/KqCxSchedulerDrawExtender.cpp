/*
 * Keeps one process-wide date-text callback in a function-local static created on first use.
 * Setting it replaces the callback, and asking with none set gives an empty text.
 */
#include "platform/scheduler/KqCxSchedulerDrawExtender.h"

namespace
{
TSchedulerDateTextHook &Hook()
{
    static TSchedulerDateTextHook Value;
    return Value;
}
} // namespace

void SetSchedulerDateTextHook(TSchedulerDateTextHook ACallback)
{
    Hook() = std::move(ACallback);
}

void GetSchedulerDateText(bool AMonthPrefix, bool AFestivalName, bool AMonthNameOnFirstDay, QString &AText,
                          TDateTime ADate)
{
    if (!Hook())
    {
        AText.clear();
        return;
    }
    Hook()(AMonthPrefix, AFestivalName, AMonthNameOnFirstDay, AText, ADate);
}
