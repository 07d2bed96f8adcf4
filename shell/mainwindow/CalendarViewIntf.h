#pragma once

#include "model/options/FileOptions.h"

// What the calendar and Today pages offer the main window and the calendars pane. The pages
// themselves live in the calendar library; the shell reaches them only through these.

// The quick-new operations of the calendar and Today pages, in this order.
class ICalendarViewAction
{
public:
    virtual ~ICalendarViewAction() = default;
    virtual void NewEvent() = 0;
    virtual void NewWholeDayEvent() = 0;
    virtual void NewRecurrenceEvent() = 0;
    virtual void NewTask() = 0;
    virtual void NewDiary() = 0;
};

// Told whenever the calendar page's view kind changes (the main window).
class ICalendarViewKindListener
{
public:
    virtual ~ICalendarViewKindListener() = default;
    virtual void ViewKindChanged(TCalendarViewKind AKind) = 0;
};

// The calendar page as the main window drives it.
class ICalendarPage
{
public:
    virtual ~ICalendarPage() = default;
    virtual TCalendarViewKind GetViewKind() const = 0;
    virtual void SetViewKind(TCalendarViewKind AKind) = 0;
    virtual void GoToToday() = 0;
    virtual void GoToDate() = 0;
    // Adding one that is registered already fails an assertion.
    virtual void AddViewListener(ICalendarViewKindListener *AListener) = 0;
    virtual void RemoveViewListener(ICalendarViewKindListener *AListener) = 0;
    // The task pane shows as the per-file option says.
    virtual void UpdateTaskPaneVisibility() = 0;
    // The task pane applies its filter again (its view kind or option changed).
    virtual void RefreshTaskPane() = 0;
};
