#pragma once

#include "foundation/domain/kqBatchJob.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// Runs a command on many records (an IBatchJob) from the event loop, one batch per turn, so
// that the window answers between batches. Once the run takes longer than about a second a
// progress dialog (not modal) shows how far it got; its "取消" button (only a click or Space on it,
// never a Return meant for another window) stops the run after the batch under way: the records
// done stay done, the others stay as they were, and a message says how many were done. A batch that
// fails ends the run with the error shown; the batches before it stay done.
class TInfoBatchRun : public QObject
{
    Q_OBJECT
public:
    // ACaption is what the progress dialog says the run does ("正在删除..."); the dialog shows over
    // AOwner's window.
    TInfoBatchRun(std::unique_ptr<IBatchJob> ACommand, const QString &ACaption, QWidget *AOwner);
    ~TInfoBatchRun() override;

    // The first batch runs on the next turn of the event loop.
    void Start();
    bool IsRunning() const
    {
        return FRunning;
    }
    bool WasCancelled() const
    {
        return FCancelled;
    }
    // Runs what is left at once, under the wait cursor (the page that started it goes away).
    void RunToEnd();
    // Stops after the batch under way (none runs while this is called).
    void Cancel();
    const IBatchJob &Command() const
    {
        return *FCommand;
    }
    // Shown once the run took this long; tests set 0 to see it at once.
    static void SetShowAfter(int AMilliseconds);
    // The records of the first batch: few, so that a command whose records are slow to write
    // answers and shows its progress within the first second; the batches after it grow to
    // about a tenth of a second each.
    static constexpr int FirstBatchSize = 50;
    // The fewest records a batch holds after the first.
    static constexpr int LeastBatchSize = 10;
    // nullptr until it shows.
    QProgressDialog *ProgressDialog() const;

signals:
    // The run ended: all done, cancelled, or stopped by an error.
    void Finished();

private:
    void RunNext();
    void AdaptBatchSize(qint64 AElapsedMs);
    void ShowProgress();
    void Finish();
    QString CancelledMessage() const;

    std::unique_ptr<IBatchJob> FCommand;
    QString FCaption;
    QPointer<QWidget> FOwner;
    QPointer<QProgressDialog> FDialog;
    QElapsedTimer FStarted;
    bool FRunning = false;
    bool FCancelled = false;
    bool FProgressShown = false;
};
