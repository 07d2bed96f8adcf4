#pragma once

#include "model/datafile/QvDataMapperBase.h"

// The mapper of calendar rows: the product mapper, registered for TCalendar.
class TCalendarMapper : public TQvDataMapper
{
    KQ_MAPPER_CLASS(TCalendarMapper)

public:
    // Registers the mapper for TCalendar (start-up).
    static void Register();
};
