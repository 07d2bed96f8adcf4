#pragma once

#include "model/recurrence/MonthlyAnnuallyRecurrenceBase.h"

// Every N-th year of the description's calendar, in the month of the first occurrence; a lunar leap month falls
// back to its plain month in the years that lack it.
class TAnnuallyRecurrence : public TMonthlyAnnuallyRecurrenceBase
{
public:
    using TMonthlyAnnuallyRecurrenceBase::TMonthlyAnnuallyRecurrenceBase;

    int GetSubPattern() const override;
    TDateTime AddPeriods(int AN, TDateTime ADate) const override;
    int PeriodsBetween(TDateTime ADateA, TDateTime ADateB) const override;
    TDateTime NormalizeDate(TDateTime APeriodDate, TDateTime AFirst) const override;

protected:
    qint64 GetMaxPeriods() const override;
};
