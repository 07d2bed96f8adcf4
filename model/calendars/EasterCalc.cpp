/*
 * Computes Easter Sunday for 1900..2099 with one integer formula whose D counts from April.
 */
#include "model/calendars/EasterCalc.h"

int TEasterCalc::GetEasterDay(int AYear)
{
    KQ_ASSERT(AYear >= FirstYear && AYear <= LastYear);
    const int n = AYear - 1900;
    const int a = n % 19;
    const int b = (7 * a + 1) / 19;
    const int m = (11 * a + 4 - b) % 29;
    const int w = (n + n / 4 + 31 - m) % 7;
    return 25 - m - w;
}

TDateTime TEasterCalc::GetEasterDate(int AYear)
{
    const int d = GetEasterDay(AYear);
    // D = 0 gives March 31, and D = -5 gives March 26.
    return d > 0 ? EncodeDate(AYear, 4, d) : EncodeDate(AYear, 3, 31 + d);
}
