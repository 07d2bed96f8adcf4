#include "calendar-ui/CalendarUiRegistration.h"

#include "calendar-ui/calendar/CalendarFrm.h"
#include "calendar-ui/diary/DiaryAllFieldsFram.h"
#include "calendar-ui/diary/DiaryNavigatorFram.h"
#include "calendar-ui/diary/DiaryViewFrm.h"
#include "calendar-ui/diary/EditDiaryFrm.h"
#include "calendar-ui/eventedit/EditEventFrm.h"
#include "calendar-ui/eventedit/EditTaskFrm.h"
#include "calendar-ui/eventlists/EventAllFieldsFram.h"
#include "calendar-ui/eventlists/EventTaskViewFilterFrams.h"
#include "calendar-ui/eventlists/EventViewDataSet.h"
#include "calendar-ui/eventlists/EventViewFrm.h"
#include "calendar-ui/eventlists/TaskAllFieldsFram.h"
#include "calendar-ui/eventlists/TaskViewDataSet.h"
#include "calendar-ui/eventlists/TaskViewFrm.h"
#include "calendar-ui/today/TodayFrm.h"
#include "calendar-ui/holidays/ImportHolidaysFrm.h"
#include "calendar-ui/options/OptionsFrm.h"
#include "calendar-ui/reminders/Reminder.h"
#include "calendar-ui/reminders/ReminderFrm.h"
#include "shell/datafile/NewQvFileFrm.h"
#include "shell/mainwindow/MainFrm.h"
#include "shell/mainwindow/ReminderHooks.h"

#include <QPointer>

namespace
{
QPointer<TReminderForm> &ReminderWindow()
{
    static QPointer<TReminderForm> window;
    return window;
}

void RegisterReminderHooks()
{
    TReminderHooks &hooks = TReminderHooks::Instance();
    hooks.SetActive = [](bool AOn) {
        if (TReminder *reminder = TReminder::GetInstance(false))
            reminder->SetActive(AOn);
    };
    hooks.Rebuild = [] {
        if (TReminder *reminder = TReminder::GetInstance(false))
            reminder->Rebuild();
    };
    hooks.SameRecordsReopened = [] {
        if (ReminderWindow())
            ReminderWindow()->KeepClosedLines();
    };
    hooks.CreateWindow = []() -> QWidget * {
        if (!ReminderWindow())
            ReminderWindow() = new TReminderForm();
        return ReminderWindow().data();
    };
    hooks.FreeWindow = [] { delete ReminderWindow().data(); };
    hooks.Window = []() -> QWidget * { return ReminderWindow().data(); };
    hooks.ImportHolidays = [](QWidget *AOwner, bool &ARemindersAdded) {
        return TImportHolidaysForm::Execute(ARemindersAdded, AOwner);
    };
    // After a new file: the imported events reach the reminder lists through the model's
    // notifications, so nothing needs rebuilding.
    TNewQvFileForm::SetHolidayImportDialog([](QWidget *AOwner) {
        bool remindersAdded = false;
        return TImportHolidaysForm::Execute(remindersAdded, AOwner);
    });
}
} // namespace

void RegisterCalendarUiUnits()
{
    RegisterEditEventFrmUnit();
    RegisterEditTaskFrmUnit();

    // The event and task lists: their data sets, details and filter frames, then the pages.
    RegisterEventViewDataSetUnit();
    RegisterTaskViewDataSetUnit();
    RegisterEventAllFieldsFramUnit();
    RegisterTaskAllFieldsFramUnit();
    RegisterEventTaskViewFilterFramsUnit();
    RegisterEventViewFrmUnit();
    RegisterTaskViewFrmUnit();

    // The calendar page and its navigation pane, and the Today page that pane also shows.
    RegisterCalendarFrmUnit();
    RegisterTodayFrmUnit();

    // The diary: its details frame, list page, edit window and navigation pane.
    RegisterDiaryAllFieldsFramUnit();
    RegisterDiaryViewFrmUnit();
    RegisterEditDiaryFrmUnit();
    RegisterDiaryNavigatorFramUnit();

    // The reminder service and its window.
    TReminder::RegisterInstance();
    RegisterReminderHooks();

    // The options dialog of the main window's Tools menu.
    RegisterOptionsDialog([](TWorkPageKind AKind, int AInfoTypeID, QWidget *AOwner) {
        return TOptionsForm::ExecuteForWorkPage(AKind, AInfoTypeID, AOwner);
    });
}

void FinalizeCalendarUiUnits()
{
    TReminderHooks &hooks = TReminderHooks::Instance();
    if (hooks.FreeWindow)
        hooks.FreeWindow();
    hooks = TReminderHooks();
    TNewQvFileForm::SetHolidayImportDialog({});
    RegisterOptionsDialog({});
    TReminder::UnregisterInstance();
}
