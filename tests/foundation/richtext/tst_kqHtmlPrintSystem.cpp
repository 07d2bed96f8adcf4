#include "KqTest.h"

#include "foundation/richtext/kqDocumentPrinter.h"
#include "foundation/richtext/kqHtmlPrintSystem.h"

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
        int Command;
        QString Text; // the document's text when the command ran
    };
    QList<TRun> FRuns;
    // What the page setup sets; the printer of each run as the run saw it.
    QPageLayout::Orientation FSetUpOrientation = QPageLayout::Landscape;
    QList<QPageLayout::Orientation> FOrientations;
    QString FPdfFileName;
    QList<QString> FCompleted;
    QList<QPair<int, int>> FProgress;
    QWidget FForm;

    void DocumentComplete(THtmlPrintSystem *ASender)
    {
        FCompleted.append(ASender->GetAddress());
    }
    void Progress(THtmlPrintSystem *, int AProgress, int AMax)
    {
        FProgress.append({AProgress, AMax});
    }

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
    void init()
    {
        FRuns.clear();
        FOrientations.clear();
        FCompleted.clear();
        FProgress.clear();
        FPdfFileName = KqTest::NewTempFileName(".pdf");
        THtmlPrintSystem::SetCommandRunner(
            [this](int ACommand, QPrinter *APrinter, QTextDocument *ADocument, QWidget *) {
                FRuns.append({ACommand, ADocument->toPlainText()});
                FOrientations.append(APrinter->pageLayout().orientation());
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
        system.Print();
        QVERIFY(!system.IsLoaded());
        QCOMPARE(system.GetPendingCommand(), int(THtmlPrintSystem::cmdPrint));
        QVERIFY(FRuns.isEmpty());
        QTRY_COMPARE(FRuns.size(), 1);
        QCOMPARE(FRuns[0].Command, int(THtmlPrintSystem::cmdPrint));
        QVERIFY(FRuns[0].Text.contains(QStringLiteral("张三")));
        // The blank page after the command reaches no document-complete listener.
        QTRY_COMPARE(system.GetAddress(), QStringLiteral("about:blank"));
        QTRY_VERIFY(system.IsLoaded());
        QCOMPARE(FCompleted, QList<QString>{report});
        QCOMPARE(FRuns.size(), 1);
        QVERIFY(FProgress.contains(qMakePair(100, 100)));

        // The PDF holds the table with its Chinese text.
        QFile pdf(FPdfFileName);
        QVERIFY(pdf.exists());
        QVERIFY(pdf.size() > 1000);
        QFile::remove(KqTest::ShotPath(QStringLiteral("kqHtmlPrintSystem.pdf")));
        QVERIFY(QFile::copy(FPdfFileName, KqTest::ShotPath(QStringLiteral("kqHtmlPrintSystem.pdf"))));
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (!pdftotext.isEmpty())
        {
            QProcess process;
            process.start(pdftotext, {"-enc", "UTF-8", FPdfFileName, "-"});
            QVERIFY(process.waitForFinished(20000));
            const QString text = QString::fromUtf8(process.readAllStandardOutput());
            QVERIFY2(text.contains(QStringLiteral("联系人列表")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("李四")));
        }
    }

    void LoadedDocumentPrintsAtOnce()
    {
        THtmlPrintSystem system(&FForm);
        system.Navigate(WriteReport());
        QTRY_VERIFY(system.IsLoaded());
        system.PrintPreview();
        QCOMPARE(FRuns.size(), 1);
        QCOMPARE(FRuns[0].Command, int(THtmlPrintSystem::cmdPrintPreview));
        QTRY_COMPARE(system.GetAddress(), QStringLiteral("about:blank"));
        QTRY_VERIFY(system.IsLoaded());
        QCOMPARE(FRuns.size(), 1);
    }

    void PageSetupNeverPrints()
    {
        THtmlPrintSystem system(&FForm);
        system.AddDocumentCompleteListener({this, &TestKqHtmlPrintSystem::DocumentComplete});
        system.Navigate(WriteReport());
        QTRY_VERIFY(system.IsLoaded());
        FCompleted.clear();
        system.PageSetup();
        QTRY_COMPARE(FRuns.size(), 1);
        QCOMPARE(FRuns[0].Command, int(THtmlPrintSystem::cmdPageSetup));
        QCOMPARE(FRuns[0].Text, QString());
        QVERIFY(FCompleted.isEmpty());
        QVERIFY(!QFile::exists(FPdfFileName));
    }

    // What the page setup chose holds for the print and the preview that follow, down to the
    // pages printed.
    void PageSetupHoldsForTheNextPrints()
    {
        THtmlPrintSystem system(&FForm);
        QCOMPARE(system.Printer()->pageLayout().orientation(), QPageLayout::Portrait);
        system.PageSetup();
        QTRY_COMPARE(FRuns.size(), 1);
        system.Navigate(WriteReport());
        system.Print();
        QTRY_COMPARE(FRuns.size(), 2);
        system.Navigate(WriteReport());
        system.PrintPreview();
        QTRY_COMPARE(FRuns.size(), 3);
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
        QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), qPrintable(info));
    }

    void NewNavigationDropsThePendingCommand()
    {
        THtmlPrintSystem system(&FForm);
        system.Navigate(WriteReport());
        system.Print();
        system.Navigate(WriteReport());
        QTRY_VERIFY(system.IsLoaded());
        QTest::qWait(10);
        QVERIFY(FRuns.isEmpty());
    }

    // A report given as text prints as a loaded file does, and is let go once printed.
    void TextPrintsAndIsLetGo()
    {
        THtmlPrintSystem system(&FForm);
        system.AddDocumentCompleteListener({this, &TestKqHtmlPrintSystem::DocumentComplete});
        system.NavigateToHtml(QStringLiteral("<table><tr><td>网上银行</td><td>zhangsan</td></tr></table>"));
        system.PrintPreview();
        QTRY_COMPARE(FRuns.size(), 1);
        QCOMPARE(FRuns[0].Command, int(THtmlPrintSystem::cmdPrintPreview));
        QVERIFY(FRuns[0].Text.contains(QStringLiteral("zhangsan")));
        QCOMPARE(FCompleted.size(), 1);
        QTRY_COMPARE(system.GetAddress(), QStringLiteral("about:blank"));
        QTRY_VERIFY(system.IsLoaded());
        QVERIFY(system.Document()->isEmpty());
        QCOMPARE(FCompleted.size(), 1);
    }

    void MissingFileIsShownAsSuch()
    {
        THtmlPrintSystem system(&FForm);
        system.Navigate(KqTest::TempPath() + "/missing.htm");
        QTRY_VERIFY(system.IsLoaded());
        QVERIFY(system.Document()->toPlainText().contains(QStringLiteral("无法打开")));
    }
};

KQ_TEST_MAIN(TestKqHtmlPrintSystem)
#include "tst_kqHtmlPrintSystem.moc"
