#pragma once

class QApplication;

// The start-up wiring of the library's user-interface services, in this order: Qt's own Chinese
// texts, the shared edit menu, the modal-window monitor, the hint window and the message box of
// the data checker. Called once by the program after the application object exists and before
// the first window opens; calling it again changes nothing.
void StartGuiFoundation(QApplication *AApplication);
// Its counterpart at program end, while the application object still exists: undoes the wiring
// in the reverse order (Qt's translations stay until the application object goes).
void StopGuiFoundation();
