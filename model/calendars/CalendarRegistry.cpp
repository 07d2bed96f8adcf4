/*
 * Keeps registered calendar GUIDs and names in two parallel lists of one function-local static
 * state, so the position IndexOf finds for a GUID is also the position of its name.
 * RegisterCalendars passes RegisterCalendar to RegisterCalendarClasses to fill it. Every lookup
 * reads the same state, and Clear swaps in an empty one, default included.
 */
#include "model/calendars/CalendarRegistry.h"

#include "model/calendars/CalendarClasses.h"
#include "platform/system/SysUtils.h"

namespace
{
struct TRegistryState
{
    QList<QUuid> GUIDs;
    QStringList Names;
    QUuid DefaultGUID;
};

// Built on its first call, so registration that runs during static initialization still finds the
// lists ready.
TRegistryState &State()
{
    static TRegistryState state;
    return state;
}
} // namespace

void TCalendarRegistry::RegisterCalendar(const QUuid &AGUID, const QString &AName, bool AIsDefault)
{
    KQ_ASSERT(!IsRegistered(AGUID));
    State().GUIDs.append(AGUID);
    State().Names.append(AName);
    if (AIsDefault)
        State().DefaultGUID = AGUID;
}

void TCalendarRegistry::RegisterCalendars()
{
    RegisterCalendarClasses(&TCalendarRegistry::RegisterCalendar);
}

void TCalendarRegistry::Clear()
{
    State() = TRegistryState();
}

bool TCalendarRegistry::IsRegistered(const QUuid &AGUID)
{
    return IndexOf(AGUID) >= 0;
}

int TCalendarRegistry::IndexOf(const QUuid &AGUID)
{
    return int(State().GUIDs.indexOf(AGUID));
}

QString TCalendarRegistry::GetCalendarName(const QUuid &AGUID)
{
    const int index = IndexOf(AGUID);
    KQ_ASSERT(index >= 0);
    return State().Names.at(index);
}

QList<QUuid> TCalendarRegistry::GetCalendarGUIDs()
{
    return State().GUIDs;
}

bool TCalendarRegistry::IsDefaultCalendar(const QUuid &AGUID)
{
    // With no default registered, or after Clear, the null default matches no GUID, not even a
    // null one.
    return !State().DefaultGUID.isNull() && AGUID == State().DefaultGUID;
}

QUuid TCalendarRegistry::GetDefaultCalendarGUID()
{
    return State().DefaultGUID;
}
