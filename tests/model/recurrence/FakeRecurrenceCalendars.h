#pragma once

#include "model/calendars/GregorianCalendar.h"
#include "model/calendars/LunarCalendar.h"
#include "model/recurrence/RecurrenceInfo.h"

// The calendars of a new data file (1 Gregorian, 2 lunar) and the calendar options, as the calendar manager serves
// them to recurrence descriptions; installed for the lifetime of the object.
class TFakeRecurrenceCalendars : public IRecurrenceCalendarProvider
{
public:
    static constexpr int GregorianID = 1;
    static constexpr int LunarID = 2;

    TFakeRecurrenceCalendars()
    {
        SetRecurrenceCalendarProvider(this);
    }
    ~TFakeRecurrenceCalendars() override
    {
        SetRecurrenceCalendarProvider(nullptr);
    }

    int GetDefaultCalendarID() const override
    {
        return GregorianID;
    }
    const TCalendarArithmetic *GetCalendarArithmetic(int ACalendarID) const override
    {
        if (ACalendarID == GregorianID)
            return &Gregorian;
        if (ACalendarID == LunarID && LunarLoaded)
            return &Lunar;
        return nullptr;
    }
    QString GetCalendarName(int ACalendarID) const override
    {
        const TCalendarArithmetic *arithmetic = GetCalendarArithmetic(ACalendarID);
        return arithmetic != nullptr ? arithmetic->GetName() : QString();
    }
    quint8 GetWorkdays() const override
    {
        return Workdays;
    }
    int GetFirstDayOfWeek() const override
    {
        return FirstDayOfWeek;
    }

    TGregorianCalendar Gregorian;
    TLunarCalendar Lunar;
    bool LunarLoaded = true;
    quint8 Workdays = 62;
    int FirstDayOfWeek = 7;
};

// A weekday set from ISO day numbers.
inline quint8 Weekdays(std::initializer_list<int> ADays)
{
    quint8 set = 0;
    for (int day : ADays)
        set |= static_cast<quint8>(1u << day);
    return set;
}
