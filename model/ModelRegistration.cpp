/*
 * Registers every model class at start-up and frees them at shut-down: data files, calendars,
 * label mappers, managers, the information kinds, and a listener that empties the domain clipboard
 * when a data file closes. RegisterModelUnits calls RegisterDataFileUnits first and registers the
 * clipboard listener last. FinalizeModelUnits frees the event classes and the calendar manager
 * before the data-file units.
 */
#include "ModelRegistration.h"

#include "CalendarMapper.h"
#include "CalendarMgr.h"
#include "CalendarRegistry.h"
#include "ContactMapper.h"
#include "DataFileRegistration.h"
#include "Diary.h"
#include "Event.h"
#include "EventLabelMapper.h"
#include "FileOptions.h"
#include "Folder.h"
#include "InfoObjectMapperBase.h"
#include "Note.h"
#include "PasswordObject.h"
#include "QvDBFileBase.h"
#include "StickyNoteMapper.h"
#include "Task.h"
#include "TaskLabelMapper.h"
#include "kqDomainClipbrd.h"

namespace
{
// Records cut to the domain clipboard belong to the file they came from: the clipboard empties
// when that file closes.
class TClipboardFileListener : public IQvDBFileListener
{
public:
    void FileOpened(TQvDBFileBase *) override
    {
    }
    // When GetInstance(false) yields no clipboard, there is nothing to clear.
    void FileClosing(TQvDBFileBase *) override
    {
        if (TDomainClipboard *clipboard = TDomainClipboard::GetInstance(false))
            clipboard->Clear();
    }
};

// A function-local static: it is built on the first call, and the pointer handed to
// RegisterListener stays valid until the program exits.
TClipboardFileListener &ClipboardFileListener()
{
    static TClipboardFileListener listener;
    return listener;
}
} // namespace

void RegisterModelUnits()
{
    RegisterDataFileUnits();
    TCalendarRegistry::RegisterCalendars();
    TCalendarMapper::Register();
    TEventLabelMapper::Register();
    TTaskLabelMapper::Register();
    TCalendarMgr::RegisterInstance();
    RegisterInfoTypeMgr();
    RegisterInfoObjectClasses();
    RegisterFolderClasses();
    RegisterFileOptions();
    // The kinds, in the order of the information-type table.
    RegisterTaskClasses();
    RegisterDiaryClasses();
    RegisterStickyNoteClasses();
    RegisterNoteClasses();
    RegisterPasswordClasses();
    RegisterContactClasses();
    RegisterEventClasses();
    TQvDBFileBase::RegisterListener(&ClipboardFileListener());
}

void FinalizeModelUnits()
{
    UnregisterEventClasses();
    TCalendarMgr::UnregisterInstance();
    FinalizeDataFileUnits();
    TFileOptions::FreeInstance();
    TDomainClipboard::FreeInstance();
    TCalendarRegistry::Clear();
}
