/*
 * Loads an HTML report into a QTextDocument and runs print, preview or page setup on it through
 * one QPrinter. Navigate records the address and queues Load on the event loop. Load fills the
 * document and calls WebBrowserDocumentComplete, which tells the listeners and runs any command
 * that Print, PrintPreview or PageSetup left pending. RunCommand hands the command to the runner
 * set by SetCommandRunner, or to RunQtDialog when none is set. After print or preview it navigates
 * to the blank address, which empties the document. FGeneration drops stale loads, and the shared
 * FAlive flag keeps queued calls and code after listeners or dialogs from touching a destroyed
 * object.
 */
#include "foundation/richtext/kqHtmlPrintSystem.h"

#include "foundation/richtext/kqDocumentPrinter.h"
#include "foundation/ui/kqUIUtils.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMainWindow>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

namespace
{
// Loading this address leaves the document empty, and the document-complete listeners never hear
// of it.
const QString BlankAddress = QStringLiteral("about:blank");
// The address of a document given as text.
const QString TextAddress = QStringLiteral("about:report");

// One runner is shared by every instance; while it is empty, RunQtDialog is used.
THtmlPrintSystem::TCommandRunner &Runner()
{
    static THtmlPrintSystem::TCommandRunner runner;
    return runner;
}

QWidget *MainWindow()
{
    // The first top-level QMainWindow, or null when there is none.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(widget) != nullptr)
            return widget;
    return nullptr;
}

// The progress of a print or preview that takes longer than a second, with a button to cancel it.
class TPrintProgress
{
public:
    // The range 0 to 0 shows a busy bar until a page count sets a maximum. With autoClose and
    // autoReset off, reaching the maximum after the last page neither hides the dialog nor resets
    // it, so wasCanceled still answers.
    explicit TPrintProgress(QWidget *AParent)
        : FDialog(QStringLiteral("正在准备打印..."), QStringLiteral("取消"), 0, 0, AParent)
    {
        FDialog.setObjectName(QStringLiteral("PrintProgress"));
        FDialog.setWindowTitle(QStringLiteral("打印"));
        FDialog.setWindowModality(Qt::WindowModal);
        FDialog.setMinimumDuration(1000);
        FDialog.setAutoClose(false);
        FDialog.setAutoReset(false);
        FDialog.setValue(0);
    }
    // Laying out a long document takes a while before the first page: the progress shows at once
    // so that the wait is seen from its start.
    void ShowAtOnceFor(const QTextDocument *ADocument)
    {
        // 100000 characters is the size above which the dialog shows without waiting out its
        // minimum duration. processEvents paints it before the layout blocks the event loop. User
        // input is held back, so nothing can be clicked in the middle.
        if (ADocument->characterCount() > 100000)
        {
            FDialog.show();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    bool operator()(int ADone, int ACount)
    {
        // Print calls this first with (0, 0), which leaves the busy bar. With a count, the label
        // shows page ADone + 1 of ACount, capped at ACount for the call after the last page. For
        // example, (4, 10) reads page 5 of 10 and (10, 10) reads page 10 of 10.
        if (ACount > 0)
        {
            FDialog.setMaximum(ACount);
            FDialog.setLabelText(
                QStringLiteral("正在处理第 %1 页，共 %2 页...").arg(qMin(ADone + 1, ACount)).arg(ACount));
        }
        FDialog.setValue(ADone);
        return !FDialog.wasCanceled();
    }
    // The layout's steps before the first page; a cancel answers between two steps.
    TPagedDocument::TProgress LayoutSteps()
    {
        // The function holds this object's address, so it must not outlive it; here it is used
        // only within the Print call below.
        return [this](int ADone, int ACount) {
            FDialog.setMaximum(ACount);
            FDialog.setValue(ADone);
            return !FDialog.wasCanceled();
        };
    }

private:
    QProgressDialog FDialog;
};

bool RunQtDialog(int ACommand, QPrinter *APrinter, QTextDocument *ADocument, QWidget *AParent)
{
    switch (ACommand)
    {
    case THtmlPrintSystem::cmdPrint: {
        QPrintDialog dialog(APrinter, AParent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        TPrintProgress progress(AParent);
        progress.ShowAtOnceFor(ADocument);
        // std::ref makes the TProgress call this very object, since it holds a QProgressDialog,
        // which cannot be copied.
        return TPagedDocument::Print(ADocument, APrinter, std::ref(progress), progress.LayoutSteps());
    }
    case THtmlPrintSystem::cmdPrintPreview: {
        QPrintPreviewDialog dialog(APrinter, AParent);
        // paintRequested can come again for one preview. Once the user has cancelled, later
        // requests paint nothing.
        bool cancelled = false;
        QObject::connect(
            &dialog, &QPrintPreviewDialog::paintRequested, &dialog,
            [&dialog, &cancelled, ADocument](QPrinter *APreviewPrinter) {
                if (cancelled)
                    return;
                TPrintProgress progress(&dialog);
                progress.ShowAtOnceFor(ADocument);
                if (!TPagedDocument::Print(ADocument, APreviewPrinter, std::ref(progress), progress.LayoutSteps()))
                {
                    // Cancelled: the preview goes with its pages unfinished.
                    cancelled = true;
                    // The reject is queued, so it runs after this paint request has returned.
                    QTimer::singleShot(0, &dialog, &QDialog::reject);
                }
            });
        // A preview counts as accepted only when it was not cancelled midway.
        return dialog.exec() == QDialog::Accepted && !cancelled;
    }
    case THtmlPrintSystem::cmdPageSetup:
        // RunPageSetup shows the dialog again until the layout is accepted and usable, or the
        // dialog is cancelled.
        return THtmlPrintSystem::RunPageSetup(APrinter, AParent, [APrinter, AParent] {
            QPageSetupDialog dialog(APrinter, AParent);
            return dialog.exec() == QDialog::Accepted;
        });
    default:
        return false;
    }
}

// The text of an HTML file in the encoding its bytes or its meta tag declare.
QString ReadHtmlFile(const QString &AFileName, bool &AOk)
{
    // AOk is false only when the file cannot be opened.
    QFile file(AFileName);
    AOk = file.open(QIODevice::ReadOnly);
    if (!AOk)
        return QString();
    const QByteArray bytes = file.readAll();
    // decoderForHtml reads a byte-order mark or a meta charset. An invalid decoder means Qt cannot
    // convert the declared encoding, and UTF-8 is used instead.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}
} // namespace

// FForm is a QPointer, so a form destroyed later reads as null rather than dangling.
THtmlPrintSystem::THtmlPrintSystem(QWidget *AForm)
    : FForm(AForm != nullptr ? AForm : MainWindow()), FDocument(std::make_unique<QTextDocument>()),
      FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    KQ_ASSERT(FForm != nullptr);
}

// Clearing FAlive tells every queued load, and every caller holding its own copy of the pointer,
// that the object is gone.
THtmlPrintSystem::~THtmlPrintSystem()
{
    *FAlive = false;
}

QString THtmlPrintSystem::PageLayoutProblem(const QPageLayout &ALayout)
{
    // Any negative margin is refused before the size test.
    const QMarginsF margins = ALayout.margins(QPageLayout::Millimeter);
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return QStringLiteral("页边距不能小于 0 毫米。");
    // The margins hold in either mode of the layout: the printed list keeps within them.
    const QRectF paper = ALayout.fullRect(QPageLayout::Millimeter);
    const QRectF printable = paper.marginsRemoved(margins);
    // Example: A4 paper of 210 mm with 90 mm margins left and right leaves 30 mm of width. That is
    // under 40, so the layout is refused.
    if (printable.width() >= MinPrintableMM && printable.height() >= MinPrintableMM)
        return QString();
    // qMax shows a printable side eaten up entirely by the margins as 0, not as a negative number.
    return QStringLiteral("页边距太大：%1 × %2 毫米的纸张去掉页边距后只剩 %3 × %4 毫米可以打印，"
                          "宽和高都至少要留 %5 毫米。\n请减小页边距。")
        .arg(QLocale::c().toString(paper.width(), 'f', 0), QLocale::c().toString(paper.height(), 'f', 0),
             QLocale::c().toString(qMax(0.0, printable.width()), 'f', 0),
             QLocale::c().toString(qMax(0.0, printable.height()), 'f', 0))
        .arg(MinPrintableMM);
}

bool THtmlPrintSystem::RunPageSetup(QPrinter *APrinter, QWidget *AParent, const std::function<bool()> &AShowDialog)
{
    // Kept so that a cancel, even after a refused layout the dialog already set on the printer,
    // restores the layout the printer had on entry.
    const QPageLayout before = APrinter->pageLayout();
    for (;;)
    {
        if (!AShowDialog())
        {
            APrinter->setPageLayout(before);
            return false;
        }
        const QString problem = PageLayoutProblem(APrinter->pageLayout());
        if (problem.isEmpty())
            return true;
        TMsgBoxUtils::ShowError(problem, AParent);
    }
}

void THtmlPrintSystem::SetCommandRunner(TCommandRunner ARunner)
{
    Runner() = std::move(ARunner);
}

void THtmlPrintSystem::NavigateToHtml(const QString &AHtml)
{
    // Navigate clears FHtml, so the text must be stored after it; the queued Load reads it later.
    Navigate(TextAddress);
    FHtml = AHtml;
}

void THtmlPrintSystem::Navigate(const QString &AAddress)
{
    FHtml.clear();
    FAddress = AAddress;
    FLoaded = false;
    // A command pending for an earlier document is dropped; PageSetup sets its own after calling
    // here.
    FPendingCommand = cmdNone;
    const int generation = ++FGeneration;
    const std::shared_ptr<bool> alive = FAlive;
    // Loading finishes after the caller returns, as a browser's does; a newer navigation wins.
    QTimer::singleShot(0, qApp, [this, alive, generation] {
        // The copied shared pointer outlives this object, so the flag can still be read after
        // destruction.
        if (*alive)
            Load(generation);
    });
}

void THtmlPrintSystem::Load(int AGeneration)
{
    // Only the newest navigation's load runs, because each Navigate moves FGeneration on.
    if (AGeneration != FGeneration)
        return;
    FProgressListeners.Call(this, 0, 100);
    // The document is cleared for every address, so the blank address leaves it empty.
    FDocument->clear();
    if (FAddress == TextAddress)
    {
        FDocument->setHtml(FHtml);
        FHtml.clear();
        // squeeze frees the text's buffer as well, not just its length.
        FHtml.squeeze();
    }
    else if (FAddress.compare(BlankAddress, Qt::CaseInsensitive) != 0)
    {
        // AssumeLocalFile makes a plain path a file URL. An address with another scheme gives no
        // file name, and so the error paragraph.
        const QUrl url = QUrl::fromUserInput(FAddress, QString(), QUrl::AssumeLocalFile);
        const QString fileName = url.isLocalFile() ? url.toLocalFile() : QString();
        bool ok = false;
        const QString html = fileName.isEmpty() ? QString() : ReadHtmlFile(fileName, ok);
        if (ok)
        {
            // Pictures of the report resolve beside the file.
            FDocument->setBaseUrl(QUrl::fromLocalFile(QFileInfo(fileName).absolutePath() + QLatin1Char('/')));
            FDocument->setHtml(html);
        }
        else
        {
            // The address is escaped so that it shows as text, not markup.
            FDocument->setHtml(QStringLiteral("<p>无法打开 %1</p>").arg(FAddress.toHtmlEscaped()));
        }
    }
    FProgressListeners.Call(this, 100, 100);
    WebBrowserDocumentComplete();
}

void THtmlPrintSystem::WebBrowserDocumentComplete()
{
    // FLoaded is set before the listeners run, so they see the document as loaded.
    FLoaded = true;
    const std::shared_ptr<bool> alive = FAlive;
    if (FAddress.compare(BlankAddress, Qt::CaseInsensitive) != 0)
        FDocumentCompleteListeners.Call(this);
    // A listener may have destroyed this object.
    if (!*alive)
        return;
    if (FPendingCommand != cmdNone)
    {
        const int command = FPendingCommand;
        // Cleared before running, because RunCommand navigates again, and the command must run
        // only once.
        FPendingCommand = cmdNone;
        RunCommand(command);
    }
}

void THtmlPrintSystem::RunCommand(int ACommand)
{
    // The dialog's event loop may let this object be destroyed.
    const std::shared_ptr<bool> alive = FAlive;
    if (Runner())
        Runner()(ACommand, FPrinter.get(), FDocument.get(), FForm);
    else
        RunQtDialog(ACommand, FPrinter.get(), FDocument.get(), FForm);
    // Page setup leaves the document alone; print and preview let it go by loading the blank
    // address.
    if (*alive && ACommand != cmdPageSetup)
        Navigate(BlankAddress);
}

void THtmlPrintSystem::Print()
{
    // Before the load completes, the command waits; a later Print or PrintPreview replaces it.
    if (FLoaded)
        RunCommand(cmdPrint);
    else
        FPendingCommand = cmdPrint;
}

void THtmlPrintSystem::PrintPreview()
{
    if (FLoaded)
        RunCommand(cmdPrintPreview);
    else
        FPendingCommand = cmdPrintPreview;
}

void THtmlPrintSystem::PageSetup()
{
    // Page setup needs no document. It loads the blank address and runs once that empty load
    // completes.
    Navigate(BlankAddress);
    FPendingCommand = cmdPageSetup;
}

void THtmlPrintSystem::AddDocumentCompleteListener(const TMethod<THtmlPrintSystem *> &AListener)
{
    FDocumentCompleteListeners.Add(AListener);
}

void THtmlPrintSystem::RemoveDocumentCompleteListener(const TMethod<THtmlPrintSystem *> &AListener)
{
    FDocumentCompleteListeners.Remove(AListener);
}

void THtmlPrintSystem::AddProgressListener(const TMethod<THtmlPrintSystem *, int, int> &AListener)
{
    FProgressListeners.Add(AListener);
}

void THtmlPrintSystem::RemoveProgressListener(const TMethod<THtmlPrintSystem *, int, int> &AListener)
{
    FProgressListeners.Remove(AListener);
}
