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
//
// A long table is laid out in pieces of a few rows (LayOut): each piece a table of its own in the
// copy, with the same columns, so that a step takes a fraction of a second and the progress can
// stop it between steps. The pieces' rows follow each other on the pages as the rows of the one
// table would: the pages, the rows and the head are given in the places they have in one long
// table (the document of a piece lies elsewhere, PaintPage finds it).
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

    // Asked after each step of a layout with (steps done, step count); stops it when it answers false.
    using TProgress = std::function<bool(int ADone, int ACount)>;

    // Lays out the whole document at once, its table in one piece.
    TPagedDocument(const QTextDocument *ASource, QPrinter *APrinter);
    ~TPagedDocument();

    // Lays out in steps of about ACellsPerStep cells of the table; nothing when AProgress stopped it.
    static constexpr int DefaultCellsPerStep = 600;
    static std::unique_ptr<TPagedDocument> LayOut(const QTextDocument *ASource, QPrinter *APrinter,
                                                  const TProgress &AProgress, int ACellsPerStep = DefaultCellsPerStep);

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

    // Prints every page; AProgress(pages done, page count) is asked before the layout with (0, 0),
    // before each page and after the last, ALayoutProgress after each step of the layout; either
    // stops the print when it answers false, before anything is printed when it is the layout's.
    // Answers whether every page was printed.
    static bool Print(const QTextDocument *ASource, QPrinter *APrinter, const TProgress &AProgress = {},
                      const TProgress &ALayoutProgress = {});

private:
    // Rows from FirstRow on (and what follows them) lie Shift below their place in the document.
    struct TPiece
    {
        int FirstRow;
        qreal Top;
        qreal Shift;
    };

    TPagedDocument() = default;
    // Lays out in pieces of about ACellsPerStep cells, or whole when it is 0; false when stopped.
    bool Build(const QTextDocument *ASource, QPrinter *APrinter, const TProgress &AProgress, int ACellsPerStep);
    // Cuts the rows into pages; what follows them, to AEnd, in pages of full height.
    void Paginate(qreal AEnd, bool ARepeatsHead);
    void PaintBand(QPainter *APainter, qreal ATop, qreal ABottom, qreal AAt) const;
    // Paints the band from ATop to ABottom of the one long table, piece by piece.
    void PaintRows(QPainter *APainter, qreal ATop, qreal ABottom, qreal AAt) const;

    std::unique_ptr<QTextDocument> FDocument;
    QList<TPiece> FPieces;
    QRectF FBody;
    qreal FFootHeight = 0;
    qreal FScale = 1;
    // How much smaller than the document the pages show it: less than 1 for a table too wide.
    qreal FZoom = 1;
    // How far the bands of a page reach past their rows' lines, so that the lines show whole.
    qreal FOverlap = 0;
    QList<TPage> FPages;
    QList<TRow> FRows;
    TRow FHead{0, 0};
};
