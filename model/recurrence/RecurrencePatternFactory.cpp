#include "model/recurrence/RecurrencePatternFactory.h"

#include "model/recurrence/AnnuallyRecurrence.h"
#include "model/recurrence/DailyRecurrence.h"
#include "model/recurrence/MonthlyRecurrence.h"
#include "model/recurrence/RegularRecurrence.h"
#include "model/recurrence/WeeklyRecurrence.h"

std::unique_ptr<TRecurrencePatternBase> TRecurrencePatternFactory::CreatePattern(const IRecurrenceInfo *AInfo)
{
    KQ_ASSERT(AInfo != nullptr);
    switch (AInfo->GetPattern())
    {
    case rpDaily:
        return std::make_unique<TDailyRecurrence>(AInfo);
    case rpWeekly:
        return std::make_unique<TWeeklyRecurrence>(AInfo);
    case rpMonthly:
        return std::make_unique<TMonthlyRecurrence>(AInfo);
    case rpAnnually:
        return std::make_unique<TAnnuallyRecurrence>(AInfo);
    case rpRegular:
        return std::make_unique<TRegularRecurrence>(AInfo);
    default:
        KQ_ASSERT(false && "recurrence pattern");
        return nullptr;
    }
}
