/*
 * Registers the model's classes at start-up in a fixed order and removes them at program end. The
 * data-file units come first. The information-type manager follows the calendar manager, because
 * listeners hear of files in registration order. The record kinds follow the information-type
 * table's order, and a clipboard listener is added last.
 */
#include "model/datafile/ModelRegistration.h"

#include "model/calendars/CalendarMapper.h"
#include "model/calendars/CalendarMgr.h"
#include "model/calendars/CalendarRegistry.h"
#include "model/contacts/ContactMapper.h"
#include "model/datafile/DataFileRegistration.h"
#include "model/records/Diary.h"
#include "model/events/Event.h"
#include "model/events/EventLabelMapper.h"
#include "model/options/FileOptions.h"
#include "model/records/Folder.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/Note.h"
#include "model/records/PasswordObject.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/StickyNoteMapper.h"
#include "model/events/Task.h"
#include "model/events/TaskLabelMapper.h"
#include "foundation/domain/kqDomainClipbrd.h"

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
    void FileClosing(TQvDBFileBase *) override
    {
        // GetInstance(false) can return none, hence the null check before clearing.
        if (TDomainClipboard *clipboard = TDomainClipboard::GetInstance(false))
            clipboard->Clear();
    }
};

TClipboardFileListener &ClipboardFileListener()
{
    // A function-local static lives until the program ends, so the pointer held by the data file
    // stays valid.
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
    // DataFileRegistration.h requires this call to come right after the calendar manager
    // registers.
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
    // Registered last, this listener is told of a closing file after all earlier listeners.
    TQvDBFileBase::RegisterListener(&ClipboardFileListener());
}

void FinalizeModelUnits()
{
    UnregisterEventClasses();
    TCalendarMgr::UnregisterInstance();
    // The clipboard is freed only after this call closes the file. The clipboard listener can then
    // still clear it during FileClosing.
    FinalizeDataFileUnits();
    TFileOptions::FreeInstance();
    TDomainClipboard::FreeInstance();
    TCalendarRegistry::Clear();
}
