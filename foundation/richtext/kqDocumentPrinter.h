#pragma once

#include <QList>
#include <QRectF>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QTextDocument;
class QTextTable;

// A document laid out on a printer's pages the way a printed list wants it: the head rows of its
// table (<thead>) come again at the top of every page, a row never breaks across a page (only a
// row taller than a page does), and the columns are as wide as their longest word where the page
// has room for that, so that a word (an e-mail address, a number) breaks only where its column
// is too narrow for it. The document is copied; the source stays as it is.
class TPagedDocument
{
public:
    // A page shows the band of the document from Top to Bottom (document units), below the
    // table's head rows when RepeatsHead.
    struct TPage
    {
        qreal Top;
        qreal Bottom;
        bool RepeatsHead;
    };
    // A row of the table, from the line above it to the line below it.
    struct TRow
    {
        qreal Top;
        qreal Bottom;
    };

    TPagedDocument(const QTextDocument *ASource, QPrinter *APrinter);
    ~TPagedDocument();

    int PageCount() const
    {
        return int(FPages.size());
    }
    const QList<TPage> &Pages() const
    {
        return FPages;
    }
    // The body rows of the table (the head rows left out); empty without a table.
    const QList<TRow> &Rows() const
    {
        return FRows;
    }
    // The head rows' band; empty without head rows.
    TRow Head() const
    {
        return FHead;
    }
    QTextDocument *Document() const
    {
        return FDocument.get();
    }
    // Paints page APage (from 0) with its number at the foot.
    void PaintPage(QPainter *APainter, int APage) const;

    // Prints every page; AProgress(pages done, page count) is asked before each page and after the
    // last, and stops the print when it answers false. Answers whether every page was printed.
    using TProgress = std::function<bool(int ADone, int APageCount)>;
    static bool Print(const QTextDocument *ASource, QPrinter *APrinter, const TProgress &AProgress = {});

private:
    void FitColumns(QTextTable *ATable, qreal AWidth);
    void Paginate(QTextTable *ATable);
    void PaintBand(QPainter *APainter, qreal ATop, qreal ABottom, qreal AAt) const;

    std::unique_ptr<QTextDocument> FDocument;
    QRectF FBody;
    qreal FFootHeight = 0;
    qreal FScale = 1;
    // How far the bands of a page reach past their rows' lines, so that the lines show whole.
    qreal FOverlap = 0;
    QList<TPage> FPages;
    QList<TRow> FRows;
    TRow FHead{0, 0};
};
