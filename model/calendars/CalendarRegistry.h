#pragma once

#include <QList>
#include <QString>
#include <QUuid>

// The calendar systems the program knows, by GUID, in registration order. Filled once at start-up
// (the Gregorian calendar first, as the default, then the lunar calendar), so the calendar rows of a
// new data file get the ids 1, 2, ... in this order.
class TCalendarRegistry
{
public:
    // Asserts that the GUID is not registered yet; with AIsDefault the GUID becomes the default.
    static void RegisterCalendar(const QUuid &AGUID, const QString &AName, bool AIsDefault);
    // Registers every calendar class of CalendarClasses in its order (start-up).
    static void RegisterCalendars();
    // Forgets every calendar (program end and tests).
    static void Clear();

    static bool IsRegistered(const QUuid &AGUID);
    // Position in registration order, -1 when absent.
    static int IndexOf(const QUuid &AGUID);
    // Asserts that the GUID is registered.
    static QString GetCalendarName(const QUuid &AGUID);
    static QList<QUuid> GetCalendarGUIDs();
    static bool IsDefaultCalendar(const QUuid &AGUID);
    static QUuid GetDefaultCalendarGUID();
};
