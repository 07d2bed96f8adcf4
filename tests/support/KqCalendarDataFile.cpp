// Kept apart from KqTest.cpp so that only the tests that use it link the data-file units.
#include "KqTest.h"

#include "foundation/domain/kqMapperRegistry.h"
#include "model/calendars/CalendarMapper.h"
#include "model/calendars/CalendarMgr.h"
#include "model/calendars/CalendarRegistry.h"
#include "model/datafile/DataFileRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"

namespace KqTest
{
// Order matters: the app folder is set first, then the data-file units, calendars, calendar mapper
// and calendar manager are registered, and only then is a new file made in a fresh temp name. The
// folder is returned so a test can use it.
QString OpenCalendarDataFile()
{
    const QString appFolder = NewAppFolderWithAllCalendars();
    TAppInfo::SetAppFolder(appFolder);
    RegisterDataFileUnits();
    TCalendarRegistry::RegisterCalendars();
    TCalendarMapper::Register();
    TCalendarMgr::RegisterInstance();
    TQvDBFileBase::GetInstance()->NewFile(NewTempFileName(), QString());
    return appFolder;
}

// Undoes OpenCalendarDataFile: the calendar manager is unregistered before the data-file units are
// finalized. Then the mapper and calendar registries are cleared and the app folder is reset to an
// empty string.
void CloseCalendarDataFile()
{
    TCalendarMgr::UnregisterInstance();
    FinalizeDataFileUnits();
    TMapperRegistry::Clear();
    TCalendarRegistry::Clear();
    TAppInfo::SetAppFolder(QString());
}
} // namespace KqTest
