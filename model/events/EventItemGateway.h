#pragma once

#include "model/datafile/QvDataMapperBase.h"

// The queries on the changed occurrences of events.
class TEventItemGateway
{
public:
    static IDataSetSourcePtr FindItem(int AEventID, TDateTime AScheduledTime, quint8 AMode);
    static IDataSetSourcePtr FindItemsOfEvent(int AEventID, quint8 AMode);
};
