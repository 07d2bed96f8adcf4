#pragma once

#include <QDateTime>
#include <QList>

#include <memory>

class TEditInfoBaseForm;
class TMockClock;
class TScriptedDialogService;

namespace KqTest
{
// The edit windows open now (the top-level ones), in no set order.
QList<TEditInfoBaseForm *> EditWindows();
// Deletes every edit window still open; one that goes with another is not deleted twice.
void DeleteEditWindows();
} // namespace KqTest

// The frame of an edit window's test. Once per test program the units up to the edit windows and
// the program folder; for each test a mock clock, scripted message boxes and a new data file, and
// at its end the edit windows left open go, then the file.
class TEditWindowTestFrame
{
public:
    TEditWindowTestFrame();
    ~TEditWindowTestFrame();
    TEditWindowTestFrame(const TEditWindowTestFrame &) = delete;
    TEditWindowTestFrame &operator=(const TEditWindowTestFrame &) = delete;

    // For initTestCase and cleanupTestCase.
    static void RegisterUnits();
    static void UnregisterUnits();
    // For init and cleanup; ANow is where the clock stands.
    void Begin(const QDateTime &ANow);
    void End();

    std::unique_ptr<TScriptedDialogService> Dialogs;
    std::unique_ptr<TMockClock> Clock;
};
