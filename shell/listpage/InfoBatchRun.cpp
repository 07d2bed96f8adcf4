#include "shell/listpage/InfoBatchRun.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqUIUtils.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "platform/system/ScopeExit.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace
{
int &ShowAfter()
{
    static int value = 1000;
    return value;
}
} // namespace

void TInfoBatchRun::SetShowAfter(int AMilliseconds)
{
    ShowAfter() = AMilliseconds;
}

TInfoBatchRun::TInfoBatchRun(std::unique_ptr<IBatchJob> ACommand, const QString &ACaption, QWidget *AOwner)
    : FCommand(std::move(ACommand)), FCaption(ACaption), FOwner(AOwner)
{
}

TInfoBatchRun::~TInfoBatchRun()
{
    delete FDialog.data();
}

QProgressDialog *TInfoBatchRun::ProgressDialog() const
{
    return FDialog.data();
}

void TInfoBatchRun::Start()
{
    FRunning = !FCommand->Finished();
    FCancelled = false;
    FStarted.start();
    if (!FRunning)
    {
        Finish();
        return;
    }
    // What a record costs is learnt from a small first batch, not from a long wait.
    FCommand->SetBatchSize(qMin(FCommand->BatchSize(), FirstBatchSize));
    QTimer::singleShot(0, this, [this] { RunNext(); });
}

void TInfoBatchRun::RunNext()
{
    if (!FRunning)
        return;
    if (FCancelled)
    {
        Finish();
        return;
    }
    // A run that took a second already shows how far it got before its next batch.
    if (FDialog == nullptr && FStarted.elapsed() >= ShowAfter())
        ShowProgress();
    QElapsedTimer batchTimer;
    batchTimer.start();
    const bool ok = TCommandGuard::Run([this] { FCommand->RunBatch(); }, FOwner);
    AdaptBatchSize(batchTimer.elapsed());
    if (!ok || FCommand->Finished())
    {
        Finish();
        return;
    }
    if (FDialog == nullptr && FStarted.elapsed() >= ShowAfter())
        ShowProgress();
    if (FDialog != nullptr)
        FDialog->setValue(FCommand->Done());
    QTimer::singleShot(0, this, [this] { RunNext(); });
}

void TInfoBatchRun::AdaptBatchSize(qint64 AElapsedMs)
{
    // Batches of about a tenth of a second: the window answers between them, and the commits do
    // not outweigh the work. A batch grows or shrinks by half at most, within limits.
    constexpr qint64 aimMs = 100;
    const int size = FCommand->BatchSize();
    const int wanted = int(qMin<qint64>(qint64(size) * aimMs / qMax<qint64>(AElapsedMs, 1), qint64(size) * 2));
    FCommand->SetBatchSize(qBound(LeastBatchSize, qMax(wanted, size / 2), IBatchJob::DefaultBatchSize * 16));
}

void TInfoBatchRun::ShowProgress()
{
    QWidget *owner = FOwner ? FOwner->window() : TUIUtils::MainForm();
    auto *dialog = new QProgressDialog(owner);
    dialog->setObjectName(QStringLiteral("BatchProgressForm"));
    dialog->setWindowTitle(FCaption);
    dialog->setLabelText(QStringLiteral("%1 %2 项记录，请稍候...").arg(FCaption).arg(FCommand->Total()));
    // 取消 stops a long command only when it is pressed: it is no default button, so a Return typed
    // for the window or a menu beneath never reaches it, and the window does not take the keyboard
    // from the one the user types in as it comes up.
    auto *cancel = new QPushButton(QStringLiteral("取消"), dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    cancel->setDefault(false);
    dialog->setCancelButton(cancel);
    dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->setRange(0, FCommand->Total());
    dialog->setValue(FCommand->Done());
    connect(dialog, &QProgressDialog::canceled, this, [this] { Cancel(); });
    FDialog = dialog;
    FProgressShown = true;
    dialog->show();
}

void TInfoBatchRun::Cancel()
{
    if (FRunning)
        FCancelled = true;
}

void TInfoBatchRun::RunToEnd()
{
    if (!FRunning || FCancelled)
        return;
    TUIUtils::ShowWaitCursor(true);
    const TScopeExit restore([] { TUIUtils::ShowWaitCursor(false); });
    // Nobody waits between batches now: the largest batches, the fewest commits.
    FCommand->SetBatchSize(IBatchJob::DefaultBatchSize * 16);
    while (FRunning && !FCommand->Finished())
    {
        if (!TCommandGuard::Run([this] { FCommand->RunBatch(); }, FOwner))
            break;
    }
    Finish();
}

void TInfoBatchRun::Finish()
{
    qCInfo(lcInfoLists).noquote() << QStringLiteral("%1: %2 of %3 records in %4 ms, progress %5")
                                         .arg(FCaption)
                                         .arg(FCommand->Done())
                                         .arg(FCommand->Total())
                                         .arg(FStarted.elapsed())
                                         .arg(FDialog != nullptr || FProgressShown ? QStringLiteral("shown")
                                                                                   : QStringLiteral("not shown"));
    if (FDialog != nullptr)
    {
        FDialog->hide();
        FDialog->deleteLater();
        FDialog = nullptr;
    }
    FRunning = false;
    const bool cancelled = FCancelled && !FCommand->Finished();
    const QString message = cancelled ? CancelledMessage() : QString();
    const QPointer<QWidget> owner = FOwner;
    emit Finished();
    // The one who cancelled hears what was done: told after the list took the run's end in.
    if (cancelled)
        TCommandGuard::Run([&] { TMsgBoxUtils::ShowInfo(message, owner ? owner->window() : nullptr); });
}

QString TInfoBatchRun::CancelledMessage() const
{
    // The caption says what the run does ("正在删除"); the message says it was done to so many.
    QString verb = FCaption;
    if (verb.startsWith(QStringLiteral("正在")))
        verb.remove(0, 2);
    const int done = FCommand->Done();
    return QStringLiteral("已取消%1：已%1 %2 项记录，其余 %3 项记录保持原样。")
        .arg(verb)
        .arg(done)
        .arg(qMax(0, FCommand->Total() - done));
}
