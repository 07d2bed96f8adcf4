/*
 * Declares the monthly pattern on the shared monthly/annual base: the base does the occurrence
 * search, while this class supplies month steps, month counts, the sub-pattern and the period
 * limit.
 */
#pragma once

#include "model/recurrence/MonthlyAnnuallyRecurrenceBase.h"

// Every N-th month of the description's calendar.
class TMonthlyRecurrence : public TMonthlyAnnuallyRecurrenceBase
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
