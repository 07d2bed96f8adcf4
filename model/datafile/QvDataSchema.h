#pragma once

#include "foundation/domain/kqDataSchema.h"

// The checks a record passes before it is saved, beyond what the database reports itself: names of
// folders and categories, the times of events and their occurrences, and the length of the secret
// columns (stored scrambled at twice their length in a 255-character column).
class TQvDataSchema : public TkqDataSchema
{
public:
    TQvDataSchema();

    // Registers the class and makes the instance (start-up).
    static void Register();
};
