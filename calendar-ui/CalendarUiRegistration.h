#pragma once

// Registers the classes of this library with the program's registries; called once at start-up
// (and by tests) in the fixed start-up order.
void RegisterCalendarUiUnits();
// Program end, after the data file has closed: the reminder window and service go.
void FinalizeCalendarUiUnits();
