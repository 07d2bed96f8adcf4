#pragma once

#include "platform/system/SysUtils.h"

#include <QList>
#include <QString>

#include <functional>

// The calendars as the library's controls see them. The library knows no calendar itself: the
// application registers a provider (its calendar manager) at start-up; without one the date
// controls are plain Gregorian editors.
class IkqCalendarStore
{
public:
    virtual ~IkqCalendarStore() = default;

    // AKind: 0 the calendars the user may choose, 1 the default only, 2 default and spare, 3 all.
    virtual void GetCalendarIDs(quint8 AKind, QList<int> &AIDs) = 0;
    virtual QString GetCalendarName(int AID) = 0;
    virtual int GetDefaultCalendarID() = 0;
    virtual bool CalendarExists(int AID) = 0;
    virtual TDateTime GetMinDate(int AID) = 0;
    virtual TDateTime GetMaxDate(int AID) = 0;
    virtual int GetPlainMonth(int AID, int AMonth) = 0;
    virtual int GetMonthsInYear(int AID, int AYear) = 0;
    virtual bool IsValidMonth(int AID, int AYear, int AMonth) = 0;
    virtual int GetMonthOfIndex(int AID, int AYear, int AIndex) = 0;
    virtual int GetIndexOfMonth(int AID, int AYear, int AMonth) = 0;
    virtual QString GetMonthName(int AID, int AMonth) = 0;
    virtual int GetDaysInMonth(int AID, int AYear, int AMonth) = 0;
    virtual QString GetDayText(int AID, int AYear, int AMonth, int ADay) = 0;
    virtual TDateTime EncodeDate(int AID, int AYear, int AMonth, int ADay) = 0;
    virtual void DecodeDate(int AID, TDateTime ADate, int &AYear, int &AMonth, int &ADay) = 0;
    virtual QString FormatDate(int AID, TDateTime ADate) = 0;
    // 0 the system's order, 1 Y-M-D, 2 Y-D-M, 3 M-Y-D, 4 M-D-Y, 5 D-Y-M, 6 D-M-Y.
    virtual int GetDateOrder(int AID) = 0;
};

// The store is owned by whoever provides it (the calendar manager outlives every control).
using TCalendarStoreProvider = std::function<IkqCalendarStore *()>;

// One provider for the whole program; an empty function clears it.
void SetCalendarStoreProvider(TCalendarStoreProvider AProvider);
// The provider's store, or nullptr when no provider is registered.
IkqCalendarStore *GetCalendarStore();
int GetCalendarMinYear(IkqCalendarStore *AStore, int AID);
// Whether a date of calendar AID is shown as an ordinary (default calendar) date: without a store,
// for no calendar (MinInt), the default one, or one the store does not know.
bool IsDefaultCalendar(IkqCalendarStore *AStore, int AID);
// A date of another calendar as the date boxes show it: the calendar's own text of the date
// ("一九五八年正月初八"); with AWithName after the calendar's name, which the box shows in its
// calendar list beside that text ("农历 一九五八年正月初八"). Only for a calendar that is not the
// default one (IsDefaultCalendar false).
QString FormatCalendarDate(IkqCalendarStore *AStore, int AID, TDateTime ADate, bool AWithName = false);
int GetCalendarMaxYear(IkqCalendarStore *AStore, int AID);
