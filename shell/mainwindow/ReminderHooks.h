#pragma once

#include <QWidget>

#include <functional>

// What the main window asks of the reminders and the holiday import. Both live above the shell
// and fill these in at start-up; an empty hook means the piece is not there (some tests).
struct TReminderHooks
{
    // The reminder service on or off (file opened, file about to close).
    std::function<void(bool AOn)> SetActive;
    // The due lists read again. Call it after events or tasks were written without the model's
    // change notifications (a holiday import with reminders, an import from a CSV file).
    std::function<void()> Rebuild;
    // The file closed and opened again with the same records (a Save As, a new password), before
    // the service is switched on again: the lines the user closed the window on stay closed.
    std::function<void()> SameRecordsReopened;
    // The reminder window of the program run: made at start, freed at the end.
    std::function<QWidget *()> CreateWindow;
    std::function<void()> FreeWindow;
    std::function<QWidget *()> Window;
    // The holiday import dialog; true when holidays were imported, ARemindersAdded then whether
    // they remind.
    std::function<bool(QWidget *AOwner, bool &ARemindersAdded)> ImportHolidays;

    static TReminderHooks &Instance()
    {
        static TReminderHooks hooks;
        return hooks;
    }
};
