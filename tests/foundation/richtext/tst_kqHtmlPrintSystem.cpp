/*
 * Tests for THtmlPrintSystem. Each test puts the system on a form, navigates it to an HTML report
 * (a temp file or a string), and issues Print, PrintPreview or PageSetup. The command runner
 * installed in init then records each command, the document's plain text and the printer's
 * orientation at that moment. For cmdPrint the runner writes a real PDF through
 * TPagedDocument::Print, so pdftotext and pdfinfo can check the output when they are installed.
 * The listener fields and the runner are reset for every test function, and cleanup removes the
 * runner so nothing keeps calling into a finished test.
 */
#include "KqTest.h"

#include "foundation/richtext/kqDocumentPrinter.h"
#include "foundation/richtext/kqHtmlPrintSystem.h"
#include "platform/system/DialogService.h"

#include <QFile>
#include <QPrinter>
#include <QPageLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>

class TestKqHtmlPrintSystem : public QObject
{
    Q_OBJECT

    struct TRun
    {
        // Held as int and compared against int(THtmlPrintSystem::cmdX), the form in which the
        // runner receives it.
        int Command;
        QString Text; // the document's text when the command ran
    };
    // One entry per command run, in order. Commands may run later from the event loop, so the
    // tests wait on its size with QTRY macros.
    QList<TRun> FRuns;
    // What the page setup sets; the printer of each run as the run saw it.
    QPageLayout::Orientation FSetUpOrientation = QPageLayout::Landscape;
    QList<QPageLayout::Orientation> FOrientations;
    // A new name for each test in init, so an existing file proves that this test's print ran.
    QString FPdfFileName;
    QList<QString> FCompleted;
    QList<QPair<int, int>> FProgress;
    // Parent window for every system under test; NeedsAWindow shows that the constructor throws
    // without one.
    QWidget FForm;

    // Records the address at completion, so a completion for the blank page that follows a command
    // would show up as an extra "about:blank" entry.
    void DocumentComplete(THtmlPrintSystem *ASender)
    {
        FCompleted.append(ASender->GetAddress());
    }
    void Progress(THtmlPrintSystem *, int AProgress, int AMax)
    {
        FProgress.append({AProgress, AMax});
    }

    // Written as UTF-8 with a meta charset so the Chinese cells load intact; returns an empty
    // string if the file cannot be opened.
    static QString WriteReport()
    {
        const QString name = KqTest::NewTempFileName(".htm");
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(QStringLiteral("<html><head><meta charset=\"utf-8\"><title>联系人</title></head><body>"
                                  "<h2>联系人列表</h2><table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"
                                  "<tr><th>姓名</th><th>手机</th><th>生日</th></tr>"
                                  "<tr><td>张三</td><td>13800000000</td><td>农历正月初一</td></tr>"
                                  "<tr><td>李四</td><td>13900000000</td><td>1990/5/4</td></tr>"
                                  "</table></body></html>")
                       .toUtf8());
        return name;
    }

private slots:
    // QtTest calls this before each test function, and before each data row, so no run,
    // orientation, completion or progress leaks between tests.
    void init()
    {
        FRuns.clear();
        FOrientations.clear();
        FCompleted.clear();
        FProgress.clear();
        FPdfFileName = KqTest::NewTempFileName(".pdf");
        // Takes the place of the real dialog or print step; its bool result becomes the command's
        // result.
        THtmlPrintSystem::SetCommandRunner(
            [this](int ACommand, QPrinter *APrinter, QTextDocument *ADocument, QWidget *) {
                // The text is captured at run time, which shows whether the report was loaded when
                // the command ran.
                FRuns.append({ACommand, ADocument->toPlainText()});
                FOrientations.append(APrinter->pageLayout().orientation());
                // Turning the printer to landscape here lets later runs show whether the system
                // keeps the page setup's choice.
                if (ACommand == THtmlPrintSystem::cmdPageSetup)
                    APrinter->setPageOrientation(FSetUpOrientation);
                if (ACommand == THtmlPrintSystem::cmdPrint)
                {
                    APrinter->setOutputFormat(QPrinter::PdfFormat);
                    APrinter->setOutputFileName(FPdfFileName);
                    return TPagedDocument::Print(ADocument, APrinter);
                }
                return true;
            });
    }
    // The runner captures this, so it must not outlive the test object.
    void cleanup()
    {
        THtmlPrintSystem::SetCommandRunner(nullptr);
    }

    void NeedsAWindow()
    {
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, THtmlPrintSystem(nullptr));
    }

    void PrintWaitsForTheDocument()
    {
        THtmlPrintSystem system(&FForm);
        system.AddDocumentCompleteListener({this, &TestKqHtmlPrintSystem::DocumentComplete});
        system.AddProgressListener({this, &TestKqHtmlPrintSystem::Progress});
        const QString report = WriteReport();
        system.Navigate(report);
        // Print is called right after Navigate, while loading is still underway, so the command is
        // held as pending rather than run.
        system.Print();
        QVERIFY(!system.IsLoaded());
        QCOMPARE(system.GetPendingCommand(), int(THtmlPrintSystem::cmdPrint));
        // Nothing has run yet because the load finishes only in the event loop that QTRY_COMPARE
        // spins.
        QVERIFY(FRuns.isEmpty());
        QTRY_COMPARE(FRuns.size(), 1);
        QCOMPARE(FRuns[0].Command, int(THtmlPrintSystem::cmdPrint));
        QVERIFY(FRuns[0].Text.contains(QStringLiteral("张三")));
        // The blank page after the command reaches no document-complete listener.
        QTRY_COMPARE(system.GetAddress(), QStringLiteral("about:blank"));
        QTRY_VERIFY(system.IsLoaded());
        // Only the report's address appears, not about:blank.
        QCOMPARE(FCompleted, QList<QString>{report});
        QCOMPARE(FRuns.size(), 1);
        // Progress reaches 100 of 100 at some point during the load.
        QVERIFY(FProgress.contains(qMakePair(100, 100)));

        // The PDF holds the table with its Chinese text.
        QFile pdf(FPdfFileName);
        QVERIFY(pdf.exists());
        // A rough size floor showing that pages were actually written.
        QVERIFY(pdf.size() > 1000);
        QFile::remove(KqTest::ShotPath(QStringLiteral("kqHtmlPrintSystem.pdf")));
        QVERIFY(QFile::copy(FPdfFileName, KqTest::ShotPath(QStringLiteral("kqHtmlPrintSystem.pdf"))));
        // pdftotext is optional; without it the text check is skipped rather than failed.
        if (!QStandardPaths::findExecutable("pdftotext").isEmpty())
        {
            const QString text = KqTest::PdfText(FPdfFileName);
            QVERIFY2(text.contains(KqTest::Nfkc(QStringLiteral("联系人列表"))), qPrintable(text));
            QVERIFY(text.contains(KqTest::Nfkc(QStringLiteral("李四"))));
        }
    }

    void LoadedDocumentPrintsAtOnce()
    {
        THtmlPrintSystem system(&FForm);
        system.Navigate(WriteReport());
        QTRY_VERIFY(system.IsLoaded());
        system.PrintPreview();
        // The document is already loaded, so the command runs synchronously inside PrintPreview
        // and no QTRY is needed.
        QCOMPARE(FRuns.size(), 1);
        QCOMPARE(FRuns[0].Command, int(THtmlPrintSystem::cmdPrintPreview));
        QTRY_COMPARE(system.GetAddress(), QStringLiteral("about:blank"));
        QTRY_VERIFY(system.IsLoaded());
        // Reloading the blank page does not trigger the command a second time.
        QCOMPARE(FRuns.size(), 1);
    }

    void PageSetupNeverPrints()
    {
        THtmlPrintSystem system(&FForm);
        system.AddDocumentCompleteListener({this, &TestKqHtmlPrintSystem::DocumentComplete});
        system.Navigate(WriteReport());
        QTRY_VERIFY(system.IsLoaded());
        // Cleared so that only completions after PageSetup are counted.
        FCompleted.clear();
        system.PageSetup();
        QTRY_COMPARE(FRuns.size(), 1);
        QCOMPARE(FRuns[0].Command, int(THtmlPrintSystem::cmdPageSetup));
        // Page setup runs against an empty document even though the report had loaded.
        QCOMPARE(FRuns[0].Text, QString());
        QVERIFY(FCompleted.isEmpty());
        QVERIFY(!QFile::exists(FPdfFileName));
    }

    // What the page setup chose holds for the print and the preview that follow, down to the
    // pages printed.
    void PageSetupHoldsForTheNextPrints()
    {
        THtmlPrintSystem system(&FForm);
        // A new system's printer starts in portrait.
        QCOMPARE(system.Printer()->pageLayout().orientation(), QPageLayout::Portrait);
        system.PageSetup();
        QTRY_COMPARE(FRuns.size(), 1);
        system.Navigate(WriteReport());
        system.Print();
        QTRY_COMPARE(FRuns.size(), 2);
        system.Navigate(WriteReport());
        system.PrintPreview();
        QTRY_COMPARE(FRuns.size(), 3);
        // The page setup recorded portrait before it changed the printer; the print and the
        // preview that follow both see landscape.
        QCOMPARE(FOrientations, (QList<QPageLayout::Orientation>{QPageLayout::Portrait, QPageLayout::Landscape,
                                                                 QPageLayout::Landscape}));
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        if (pdfinfo.isEmpty())
            QSKIP("pdfinfo is not available");
        QProcess process;
        process.start(pdfinfo, {FPdfFileName});
        QVERIFY(process.waitForFinished(20000));
        const QString info = QString::fromUtf8(process.readAllStandardOutput());
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        // Width greater than height means the landscape choice reached the PDF file.
        QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), qPrintable(info));
    }

    // The page setup refuses margins that leave too little of the paper to print on, with a
    // message, and shows again; cancelled then, the printer keeps what it had. Each step of a
    // row is one showing of the dialog: the left and right margins it sets (mm) and whether it is
    // accepted.
    void PageSetupRefusesMarginsThatLeaveNoPaper_data()
    {
        // Each inner list is {left mm, right mm, 1 if accepted}.
        QTest::addColumn<QList<QList<int>>>("steps");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("leftMargin"); // of the printer afterwards
        QTest::newRow("usual margins") << QList<QList<int>>{{20, 20, 1}} << true << 0 << 20;
        QTest::newRow("cancelled") << QList<QList<int>>{{20, 20, 0}} << false << 0 << 10;
        // On A4's 210 mm width, margins of 200 + 3 leave 7 mm, which is refused; 30 + 30 leaves
        // 150 mm, which is taken.
        QTest::newRow("too wide, then mended") << QList<QList<int>>{{200, 3, 1}, {30, 30, 1}} << true << 1 << 30;
        // Cancelling after a refusal leaves the printer at the 10 mm it had before, not the 200 mm
        // the dialog set.
        QTest::newRow("too wide, then cancelled") << QList<QList<int>>{{200, 3, 1}, {200, 3, 0}} << false << 1 << 10;
        // Leaving 30 mm and then 35 mm is refused, while 160 mm is taken, so the limit in this
        // data lies above 35 mm.
        QTest::newRow("too wide twice") << QList<QList<int>>{{90, 90, 1}, {100, 75, 1}, {25, 25, 1}} << true << 2 << 25;
    }
    void PageSetupRefusesMarginsThatLeaveNoPaper()
    {
        QFETCH(QList<QList<int>>, steps);
        QFETCH(bool, taken);
        QFETCH(int, messages);
        QFETCH(int, leftMargin);
        // A4, full page, 10 mm margins: this is the baseline that a cancelled run must restore.
        QPrinter printer;
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setFullPage(true);
        QVERIFY(printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        // Message boxes are recorded into MessageBoxes instead of being shown, so their count,
        // icon and text can be checked.
        TScriptedDialogService dialogs;
        dialogs.Install();
        int shown = 0;
        // Each call stands for one showing of the dialog: it applies the step's margins to the
        // printer and returns whether that showing was accepted.
        const bool result = THtmlPrintSystem::RunPageSetup(&printer, &FForm, [&] {
            // value() gives an empty list past the end, so an unexpected extra showing counts as a
            // cancel and makes shown exceed steps.size().
            const QList<int> step = steps.value(shown++);
            if (step.isEmpty())
                return false;
            printer.setPageMargins(QMarginsF(step[0], 10, step[1], 10), QPageLayout::Millimeter);
            return step[2] == 1;
        });
        QCOMPARE(result, taken);
        QCOMPARE(shown, steps.size());
        QCOMPARE(printer.pageLayout().margins(QPageLayout::Millimeter).left(), double(leftMargin));
        QCOMPARE(dialogs.MessageBoxes.size(), messages);
        for (const TMessageBoxRequest &box : dialogs.MessageBoxes)
        {
            QCOMPARE(box.Icon, QMessageBox::Critical);
            QVERIFY2(box.Text.startsWith(QStringLiteral("页边距太大")), qPrintable(box.Text));
        }
        if (messages > 0)
            QVERIFY2(dialogs.MessageBoxes.constFirst().Text.contains(QStringLiteral("210 × 297 毫米")),
                     qPrintable(dialogs.MessageBoxes.constFirst().Text));
    }

    void NewNavigationDropsThePendingCommand()
    {
        THtmlPrintSystem system(&FForm);
        system.Navigate(WriteReport());
        system.Print();
        // A second navigation before the first load finishes must drop the pending Print.
        system.Navigate(WriteReport());
        QTRY_VERIFY(system.IsLoaded());
        // This short wait gives any queued command a chance to run before FRuns is checked.
        QTest::qWait(10);
        QVERIFY(FRuns.isEmpty());
    }

    // A report given as text prints as a loaded file does, and is let go once printed.
    void TextPrintsAndIsLetGo()
    {
        THtmlPrintSystem system(&FForm);
        system.AddDocumentCompleteListener({this, &TestKqHtmlPrintSystem::DocumentComplete});
        // The report is given as HTML text rather than as a file address.
        system.NavigateToHtml(QStringLiteral("<table><tr><td>网上银行</td><td>zhangsan</td></tr></table>"));
        system.PrintPreview();
        QTRY_COMPARE(FRuns.size(), 1);
        QCOMPARE(FRuns[0].Command, int(THtmlPrintSystem::cmdPrintPreview));
        QVERIFY(FRuns[0].Text.contains(QStringLiteral("zhangsan")));
        // The HTML text fires the document-complete listener once, as a file would.
        QCOMPARE(FCompleted.size(), 1);
        QTRY_COMPARE(system.GetAddress(), QStringLiteral("about:blank"));
        QTRY_VERIFY(system.IsLoaded());
        // After the command the blank page replaces the printed report, so the document is empty.
        QVERIFY(system.Document()->isEmpty());
        QCOMPARE(FCompleted.size(), 1);
    }

    void MissingFileIsShownAsSuch()
    {
        THtmlPrintSystem system(&FForm);
        // This path was never written, so the load must fail.
        system.Navigate(KqTest::TempPath() + "/missing.htm");
        QTRY_VERIFY(system.IsLoaded());
        // Loading still completes, and the document shows an error text containing "无法打开" instead
        // of staying empty.
        QVERIFY(system.Document()->toPlainText().contains(QStringLiteral("无法打开")));
    }
};

KQ_TEST_MAIN(TestKqHtmlPrintSystem)
#include "tst_kqHtmlPrintSystem.moc"
