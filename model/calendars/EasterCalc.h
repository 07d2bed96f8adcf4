#pragma once

#include "platform/system/SysUtils.h"

// Easter Sunday of the western churches in the Gregorian years 1900..2099, where one short formula holds.
class TEasterCalc
{
public:
    static constexpr int FirstYear = 1900;
    static constexpr int LastYear = 2099;

    // D of the formula: Easter Sunday is April D when D > 0, else March 31 + D. Asserts the year range.
    static int GetEasterDay(int AYear);
    static TDateTime GetEasterDate(int AYear);
};
