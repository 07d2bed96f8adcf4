#include "shell/importexport/ProgressPump.h"

#include <QApplication>
#include <QProgressBar>

void TProgressPump::Start(QProgressBar *ABar)
{
    FBar = ABar;
    FLastProcess.start();
}

void TProgressPump::Step(int APosition, bool &AAbort, int ATotal)
{
    FBar->setMaximum(ATotal <= 0 ? 1 : ATotal);
    FBar->setValue(ATotal <= 0 ? 1 : APosition);
    // The window stays responsive; a cancel is seen at the next record.
    if (FLastProcess.elapsed() >= 40 || APosition >= ATotal)
    {
        QApplication::processEvents();
        FLastProcess.restart();
    }
    AAbort = FCancelled;
}
