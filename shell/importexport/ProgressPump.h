#pragma once

#include <QElapsedTimer>

class QProgressBar;

// The progress of a long run of a dialog (an import, an export): the bar shows the records done,
// the window answers the user every 40 ms and at the end, and the run is told to stop once the
// dialog's cancel flag is set.
class TProgressPump
{
public:
    explicit TProgressPump(const bool &ACancelled) : FCancelled(ACancelled)
    {
    }
    // A new run shown on the bar.
    void Start(QProgressBar *ABar);
    // The run's progress callback: APosition of ATotal records done; AAbort set once cancelled.
    void Step(int APosition, bool &AAbort, int ATotal);

private:
    const bool &FCancelled;
    QProgressBar *FBar = nullptr;
    QElapsedTimer FLastProcess;
};
