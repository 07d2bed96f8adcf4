/*
 * Holds one program-wide calendar store provider and a few helpers over the store it yields.
 */
#include "foundation/core/kqCalendarStore.h"

namespace
{
TCalendarStoreProvider &Provider()
{
    static TCalendarStoreProvider provider;
    return provider;
}
} // namespace

void SetCalendarStoreProvider(TCalendarStoreProvider AProvider)
{
    Provider() = std::move(AProvider);
}

IkqCalendarStore *GetCalendarStore()
{
    // Calls the provider on every request, so the store it returns is not cached here.
    return Provider() ? Provider()() : nullptr;
}

int GetCalendarMinYear(IkqCalendarStore *AStore, int AID)
{
    int year = 0, month = 0, day = 0;
    // Only the year of the store's earliest date is kept; AStore must not be null.
    AStore->DecodeDate(AID, AStore->GetMinDate(AID), year, month, day);
    return year;
}

int GetCalendarMaxYear(IkqCalendarStore *AStore, int AID)
{
    int year = 0, month = 0, day = 0;
    AStore->DecodeDate(AID, AStore->GetMaxDate(AID), year, month, day);
    return year;
}

bool IsDefaultCalendar(IkqCalendarStore *AStore, int AID)
{
    // The null check comes first, so the later calls never reach a null store.
    return AStore == nullptr || AID == MinInt || AID == AStore->GetDefaultCalendarID() || !AStore->CalendarExists(AID);
}

QString FormatCalendarDate(IkqCalendarStore *AStore, int AID, TDateTime ADate, bool AWithName)
{
    const QString text = AStore->FormatDate(AID, ADate);
    return AWithName ? AStore->GetCalendarName(AID) + QLatin1Char(' ') + text : text;
}
