#pragma once

#include "foundation/core/kqContnrs.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QPageLayout;
class QPrinter;
class QTextDocument;
class QWidget;

// Prints an HTML file (a report written from its template): load it, then print, preview or set
// up the page. Loading completes asynchronously, so a command given right after Navigate waits
// for the document and runs once.
class THtmlPrintSystem
{
public:
    enum TCommand
    {
        cmdNone = 0,
        cmdPrint = 6,
        cmdPrintPreview = 7,
        cmdPageSetup = 8
    };

    // Dialogs are shown over AForm, or over the main window when none is given (an assertion fails
    // when there is neither).
    explicit THtmlPrintSystem(QWidget *AForm = nullptr);
    ~THtmlPrintSystem();

    void Navigate(const QString &AAddress);
    // Loads a document given as text (a report that never goes to disk) as Navigate loads a file;
    // the text is let go once the document holds it, the document once a command has run.
    void NavigateToHtml(const QString &AHtml);
    void Print();
    void PrintPreview();
    void PageSetup();

    void AddDocumentCompleteListener(const TMethod<THtmlPrintSystem *> &AListener);
    void RemoveDocumentCompleteListener(const TMethod<THtmlPrintSystem *> &AListener);
    void AddProgressListener(const TMethod<THtmlPrintSystem *, int, int> &AListener);
    void RemoveProgressListener(const TMethod<THtmlPrintSystem *, int, int> &AListener);

    QString GetAddress() const
    {
        return FAddress;
    }
    bool IsLoaded() const
    {
        return FLoaded;
    }
    int GetPendingCommand() const
    {
        return FPendingCommand;
    }
    QTextDocument *Document() const
    {
        return FDocument.get();
    }
    // The printer that every command shares, so a page setup holds for later prints.
    QPrinter *Printer() const
    {
        return FPrinter.get();
    }

    // Runs the dialog of a command over AParent and, for print and preview, prints the document
    // (TPagedDocument, with its progress shown when it takes longer than a second, and a button to
    // cancel); returns whether the user went on. Replaced in tests, where no dialog may open; an
    // empty function restores Qt's print, preview and page-setup dialogs.
    using TCommandRunner =
        std::function<bool(int ACommand, QPrinter *APrinter, QTextDocument *ADocument, QWidget *AParent)>;
    static void SetCommandRunner(TCommandRunner ARunner);

    // What keeps a page layout from printing a list, as the message that says so (margins that
    // leave less than MinPrintableMM of the paper either way); empty when it prints.
    static constexpr double MinPrintableMM = 40;
    static QString PageLayoutProblem(const QPageLayout &ALayout);
    // The page setup of APrinter: AShowDialog shows the dialog (false when it was cancelled). A
    // layout it accepts that cannot print is refused with a message and the dialog shows again;
    // cancelled after that, the printer keeps the layout it had before. Returns whether a layout
    // was taken.
    static bool RunPageSetup(QPrinter *APrinter, QWidget *AParent, const std::function<bool()> &AShowDialog);

    // The loaded document was shown; public for the loader's queued call.
    void WebBrowserDocumentComplete();

private:
    void RunCommand(int ACommand);
    void Load(int AGeneration);

    QPointer<QWidget> FForm;
    QString FAddress;
    QString FHtml;
    bool FLoaded = false;
    int FPendingCommand = cmdNone;
    int FGeneration = 0;
    std::unique_ptr<QTextDocument> FDocument;
    std::unique_ptr<QPrinter> FPrinter;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    TMethodList<THtmlPrintSystem *> FDocumentCompleteListeners;
    TMethodList<THtmlPrintSystem *, int, int> FProgressListeners;
};
