#pragma once

#include "model/recurrence/RecurrencePattern.h"

#include <memory>

class TRecurrencePatternFactory
{
public:
    // The pattern object of the description's kind (daily, weekly, monthly, annually, festival); asserts any other
    // kind. The description must outlive the pattern.
    static std::unique_ptr<TRecurrencePatternBase> CreatePattern(const IRecurrenceInfo *AInfo);
};
