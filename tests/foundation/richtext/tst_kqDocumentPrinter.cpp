#include "KqTest.h"

#include "foundation/richtext/kqDocumentPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

// A printed list: the head on every page, no row across a page break, words broken only where
// their column is too narrow, progress and cancel.
class TestKqDocumentPrinter : public QObject
{
    Q_OBJECT

    static constexpr int RowCount = 150;

    // A list as the report writes it: every third address too long for any column, every seventh
    // row of four lines.
    static QString ListHtml()
    {
        QString rows;
        for (int i = 0; i < RowCount; ++i)
        {
            const QString mail =
                i % 3 == 0 ? QStringLiteral("zhang.san.very.long.address%1@subdomain.example-company.com.cn").arg(i)
                           : QStringLiteral("li%1@qq.com").arg(i);
            const QString note =
                i % 7 == 0 ? QStringLiteral("第一行<br>第二行<br>第三行<br>第四行") : QStringLiteral("&nbsp;");
            rows +=
                QStringLiteral("<tr><td>联系人%1</td><td>%2</td><td>1380000%1</td><td>北京市海淀区中关村大街%1号</td>"
                               "<td>某某科技有限公司</td><td>研发部</td><td>010-62345678</td><td>%3</td></tr>\r\n")
                    .arg(i, 4, 10, QLatin1Char('0'))
                    .arg(mail, note);
        }
        return QStringLiteral("<html><head><meta charset=\"utf-8\"><style>th, td { padding: 3px; }</style></head><body>"
                              "<h1>联系人</h1><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
                              "<thead><tr><th>姓名</th><th>电子邮件</th><th>手机</th><th>地址</th><th>单位</"
                              "th><th>部门</th><th>办公电话</th><th>备注</th></tr></thead>") +
               rows + QStringLiteral("</table></body></html>");
    }

    static std::unique_ptr<QPrinter> PdfPrinter(const QString &AFileName)
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(AFileName);
        // Wide margins, as a page setup may give them: the columns must make do with less.
        printer->setPageMargins(QMarginsF(25, 25, 25, 25), QPageLayout::Millimeter);
        return printer;
    }

    static QTextTable *Table(QTextDocument *ADocument)
    {
        for (QTextFrame *frame : ADocument->rootFrame()->childFrames())
            if (auto *table = qobject_cast<QTextTable *>(frame))
                return table;
        return nullptr;
    }

    static QString PdfText(const QString &AFileName, int APage)
    {
        return KqTest::PdfText(
            AFileName, {QStringLiteral("-f"), QString::number(APage), QStringLiteral("-l"), QString::number(APage)});
    }

private slots:
    void headOnEveryPageAndNoRowSplit()
    {
        QTextDocument source;
        source.setHtml(ListHtml());
        const QString pdf = KqTest::NewTempFileName(QStringLiteral(".pdf"));
        const std::unique_ptr<QPrinter> printer = PdfPrinter(pdf);
        const TPagedDocument paged(&source, printer.get());
        QVERIFY2(paged.PageCount() >= 3, qPrintable(QString::number(paged.PageCount())));
        QCOMPARE(paged.Rows().size(), RowCount);
        QVERIFY(paged.Head().Bottom > paged.Head().Top);
        // Page after page the bands follow each other; all but the first repeat the head.
        for (int i = 0; i < paged.PageCount(); ++i)
        {
            const TPagedDocument::TPage &page = paged.Pages().at(i);
            QCOMPARE(page.RepeatsHead, i > 0);
            if (i > 0)
                QCOMPARE(page.Top, paged.Pages().at(i - 1).Bottom);
        }
        // Each row lies on one page whole.
        for (int row = 0; row < RowCount; ++row)
        {
            const TPagedDocument::TRow &band = paged.Rows().at(row);
            int pages = 0;
            for (const TPagedDocument::TPage &page : paged.Pages())
                if (band.Top < page.Bottom && band.Bottom > page.Top)
                {
                    ++pages;
                    QVERIFY2(band.Top >= page.Top && band.Bottom <= page.Bottom, qPrintable(QString::number(row)));
                }
            QCOMPARE(pages, 1);
        }

        QVERIFY(TPagedDocument::Print(&source, printer.get()));
        QFile::remove(KqTest::ShotPath(QStringLiteral("kqDocumentPrinter.pdf")));
        QFile::copy(pdf, KqTest::ShotPath(QStringLiteral("kqDocumentPrinter.pdf")));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not available");
        // The head above the rows of page 2, with the page's number at its foot.
        const QString second = PdfText(pdf, 2);
        const qsizetype head = second.indexOf(KqTest::Nfkc(QStringLiteral("姓名")));
        QVERIFY2(head >= 0 && second.indexOf(KqTest::Nfkc(QStringLiteral("电子邮件"))) > head &&
                     second.indexOf(QStringLiteral("1380000")) > head,
                 qPrintable(second));
        QVERIFY2(second.contains(KqTest::Nfkc(QStringLiteral("第 2 页，共 %1 页").arg(paged.PageCount()))),
                 qPrintable(second));
    }

    // A word breaks only where its column cannot hold it; the table keeps within the page.
    void wordsBreakOnlyWhereTheColumnIsTooNarrow()
    {
        QTextDocument source;
        source.setHtml(ListHtml());
        const std::unique_ptr<QPrinter> printer = PdfPrinter(KqTest::NewTempFileName(QStringLiteral(".pdf")));
        const TPagedDocument paged(&source, printer.get());
        QTextDocument *document = paged.Document();
        QTextTable *table = Table(document);
        QVERIFY(table);
        const QRectF body = printer->pageRect(QPrinter::DevicePixel);
        QVERIFY2(document->documentLayout()->frameBoundingRect(table).width() <= body.width() + 1,
                 qPrintable(QString::number(document->documentLayout()->frameBoundingRect(table).width())));
        int brokenAddresses = 0;
        for (int row = 1; row < table->rows(); ++row)
        {
            // Phone numbers stay on one line.
            const QTextBlock phone = table->cellAt(row, 2).firstCursorPosition().block();
            QCOMPARE(phone.layout()->lineCount(), 1);
            const QTextBlock mail = table->cellAt(row, 1).firstCursorPosition().block();
            if (!mail.text().startsWith(QStringLiteral("li")) && mail.layout()->lineCount() > 1)
                ++brokenAddresses;
        }
        // The long ones are too wide for any column of the page, and break.
        QCOMPARE(brokenAddresses, RowCount / 3);
    }

    // A table whose columns cannot all be as wide as their widest character is printed smaller,
    // whole on the page's width, instead of running off the page's edge.
    void aTableTooWideIsPrintedSmaller()
    {
        QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><thead><tr>");
        for (int column = 0; column < 60; ++column)
            html += QStringLiteral("<th>第%1列</th>").arg(column);
        html += QStringLiteral("</tr></thead>");
        for (int row = 0; row < 20; ++row)
            html +=
                QStringLiteral("<tr>") + QStringLiteral("<td>北京市海淀区</td>").repeated(60) + QStringLiteral("</tr>");
        QTextDocument source;
        source.setHtml(html + QStringLiteral("</table>"));
        const std::unique_ptr<QPrinter> printer = PdfPrinter(KqTest::NewTempFileName(QStringLiteral(".pdf")));
        const std::unique_ptr<TPagedDocument> paged = TPagedDocument::LayOut(&source, printer.get(), {}, 100);
        QVERIFY(paged);
        QTextDocument *document = paged->Document();
        const qreal page = printer->pageRect(QPrinter::DevicePixel).width();
        QVERIFY2(document->pageSize().width() > page * 1.2, qPrintable(QString::number(document->pageSize().width())));
        for (QTextFrame *frame : document->rootFrame()->childFrames())
            QVERIFY2(document->documentLayout()->frameBoundingRect(frame).width() <= document->pageSize().width() + 1,
                     qPrintable(QString::number(document->documentLayout()->frameBoundingRect(frame).width())));
        QCOMPARE(paged->Rows().size(), 20);
        QVERIFY(TPagedDocument::Print(&source, printer.get()));
    }

    // Laid out in pieces of a few rows, the list has the pages, rows and head of one pass.
    void layoutInPiecesGivesTheSamePages_data()
    {
        QTest::addColumn<int>("cellsPerStep");
        QTest::newRow("one row a step") << 1;
        QTest::newRow("a few rows a step") << 100;
        QTest::newRow("the usual step") << TPagedDocument::DefaultCellsPerStep;
        QTest::newRow("all in one step") << 1000000;
    }
    void layoutInPiecesGivesTheSamePages()
    {
        QFETCH(int, cellsPerStep);
        QTextDocument source;
        source.setHtml(ListHtml());
        const std::unique_ptr<QPrinter> printer = PdfPrinter(KqTest::NewTempFileName(QStringLiteral(".pdf")));
        const TPagedDocument whole(&source, printer.get());
        QList<QPair<int, int>> steps;
        const std::unique_ptr<TPagedDocument> pieces = TPagedDocument::LayOut(
            &source, printer.get(),
            [&](int ADone, int ACount) {
                steps.append({ADone, ACount});
                return true;
            },
            cellsPerStep);
        QVERIFY(pieces);
        // The steps count up to their number; a row a step takes a step for each row.
        QVERIFY(!steps.isEmpty());
        const int count = steps.last().second;
        for (int i = 0; i < steps.size(); ++i)
            QCOMPARE(steps.at(i), qMakePair(i + 1, count));
        QVERIFY2(count >= (cellsPerStep == 1 ? RowCount : 1), qPrintable(QString::number(count)));
        QCOMPARE(pieces->PageCount(), whole.PageCount());
        QCOMPARE(pieces->Head().Top, whole.Head().Top);
        QCOMPARE(pieces->Head().Bottom, whole.Head().Bottom);
        QCOMPARE(pieces->Rows().size(), whole.Rows().size());
        for (int row = 0; row < whole.Rows().size(); ++row)
        {
            QCOMPARE(pieces->Rows().at(row).Top, whole.Rows().at(row).Top);
            QCOMPARE(pieces->Rows().at(row).Bottom, whole.Rows().at(row).Bottom);
        }
        for (int page = 0; page < whole.PageCount(); ++page)
        {
            QCOMPARE(pieces->Pages().at(page).Top, whole.Pages().at(page).Top);
            QCOMPARE(pieces->Pages().at(page).Bottom, whole.Pages().at(page).Bottom);
            QCOMPARE(pieces->Pages().at(page).RepeatsHead, whole.Pages().at(page).RepeatsHead);
        }
    }

    // A layout stopped part way gives nothing and is asked nothing more; a print stopped in its
    // layout writes no file.
    void layoutStopsPartWay()
    {
        QTextDocument source;
        source.setHtml(ListHtml());
        const QString html = source.toHtml();
        const QString pdf = KqTest::NewTempFileName(QStringLiteral(".pdf"));
        const std::unique_ptr<QPrinter> printer = PdfPrinter(pdf);
        int asked = 0;
        QVERIFY(!TPagedDocument::LayOut(
            &source, printer.get(),
            [&](int ADone, int ACount) {
                ++asked;
                return ADone < ACount / 2;
            },
            100));
        QVERIFY(asked > 2);
        const int stoppedAt = asked;
        QTest::qWait(50);
        QCOMPARE(asked, stoppedAt);

        int pagesAsked = 0;
        asked = 0;
        QVERIFY(!TPagedDocument::Print(
            &source, printer.get(),
            [&](int, int ACount) {
                pagesAsked += ACount > 0 ? 1 : 0;
                return true;
            },
            [&](int, int) { return ++asked < 3; }));
        QCOMPARE(asked, 3);
        QCOMPARE(pagesAsked, 0);
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(source.toHtml(), html);
    }

    // The progress hears of every page and can stop the print.
    void progressAndCancel()
    {
        QTextDocument source;
        source.setHtml(ListHtml());
        const QString pdf = KqTest::NewTempFileName(QStringLiteral(".pdf"));
        const std::unique_ptr<QPrinter> printer = PdfPrinter(pdf);
        QList<QPair<int, int>> calls;
        QVERIFY(TPagedDocument::Print(&source, printer.get(), [&](int ADone, int ACount) {
            calls.append({ADone, ACount});
            return true;
        }));
        QVERIFY(calls.size() >= 4);
        QCOMPARE(calls.first(), qMakePair(0, 0));
        const int count = calls.last().second;
        QCOMPARE(calls.last(), qMakePair(count, count));
        for (int i = 1; i < calls.size(); ++i)
            QCOMPARE(calls.at(i), qMakePair(i - 1, count));

        calls.clear();
        QVERIFY(!TPagedDocument::Print(&source, printer.get(), [&](int ADone, int ACount) {
            calls.append({ADone, ACount});
            return ADone < 2;
        }));
        QCOMPARE(calls.last(), qMakePair(2, count));
        // Cancelled before the layout, nothing is laid out.
        calls.clear();
        QVERIFY(!TPagedDocument::Print(&source, printer.get(), [&](int ADone, int ACount) {
            calls.append({ADone, ACount});
            return false;
        }));
        QCOMPARE(calls.size(), 1);
    }
};

KQ_TEST_MAIN(TestKqDocumentPrinter)
#include "tst_kqDocumentPrinter.moc"
