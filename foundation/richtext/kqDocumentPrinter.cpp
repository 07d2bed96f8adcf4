#include "foundation/richtext/kqDocumentPrinter.h"

#include "platform/system/ScopeExit.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <numeric>

namespace
{
// One long page: the pages are cut from it between rows (far below the layout's limit).
constexpr qreal LongPage = 3e7;

QTextTable *FirstTable(QTextDocument *ADocument)
{
    for (QTextFrame *frame : ADocument->rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    return nullptr;
}

// The blocks of a cell in their order.
template <class TVisit> void ForEachBlock(const QTextTableCell &ACell, TVisit AVisit)
{
    const int last = ACell.lastCursorPosition().position();
    for (QTextBlock block = ACell.firstCursorPosition().block(); block.isValid() && block.position() <= last;
         block = block.next())
        AVisit(block);
}

// The widths a table's columns need: the longest line and the widest piece between two places a
// line may break, measured on the printer, row by row.
class TColumnMeasure
{
public:
    TColumnMeasure(const QTextTable *ATable, QPaintDevice *ADevice, qreal AScale)
        : FTable(ATable), FDevice(ADevice), FScale(AScale), FWord(ATable->columns(), 0), FLine(ATable->columns(), 0),
          FChar(ATable->columns(), 0), FPadding(ATable->columns(), 0)
    {
    }

    void Measure(int AFromRow, int AToRow)
    {
        const int columns = FTable->columns();
        const QTextTableFormat format = FTable->format();
        for (int row = AFromRow; row < AToRow; ++row)
            for (int column = 0; column < columns; ++column)
            {
                const QTextTableCell cell = FTable->cellAt(row, column);
                if (cell.row() != row || cell.column() != column || cell.columnSpan() != 1)
                    continue;
                const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                const qreal left = cellFormat.hasProperty(QTextFormat::TableCellLeftPadding) ? cellFormat.leftPadding()
                                                                                             : format.cellPadding();
                const qreal right = cellFormat.hasProperty(QTextFormat::TableCellRightPadding)
                                        ? cellFormat.rightPadding()
                                        : format.cellPadding();
                FPadding[column] = qMax(FPadding.at(column), (left + right) * FScale);
                ForEachBlock(cell, [&](const QTextBlock &ABlock) { MeasureBlock(ABlock, column); });
            }
    }

    // The columns' widths on a page AWidth wide, in document units. A column is never narrower
    // than its widest character: where the page is too narrow for that, the table is wider than
    // the page, AWidth is its width.
    QList<QTextLength> Constraints(qreal &AWidth) const;

private:
    void MeasureBlock(const QTextBlock &ABlock, int AColumn)
    {
        const QFont font =
            ABlock.begin().atEnd() ? ABlock.charFormat().font() : ABlock.begin().fragment().charFormat().font();
        auto found = FMetrics.find(font.key());
        if (found == FMetrics.end())
            found = FMetrics.insert(font.key(), {QFontMetricsF(font, FDevice), {}});
        const QFontMetricsF &fm = found->Metrics;
        QHash<char16_t, qreal> &chars = found->Chars;
        for (const QString &text : ABlock.text().split(QChar::LineSeparator))
        {
            FLine[AColumn] = qMax(FLine.at(AColumn), fm.horizontalAdvance(text));
            for (const QChar ch : text)
            {
                auto width = chars.find(ch.unicode());
                if (width == chars.end())
                    width = chars.insert(ch.unicode(), ch.isSurrogate() ? 0 : fm.horizontalAdvance(ch));
                FChar[AColumn] = qMax(FChar.at(AColumn), width.value());
            }
            // The widest piece between two places a line may break.
            QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
            int from = 0;
            for (int at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary())
            {
                FWord[AColumn] = qMax(FWord.at(AColumn), fm.horizontalAdvance(text.mid(from, at - from).trimmed()));
                from = at;
            }
        }
    }

    const QTextTable *FTable;
    QPaintDevice *FDevice;
    qreal FScale;
    QList<qreal> FWord, FLine, FChar, FPadding;
    struct TFontMeasure
    {
        QFontMetricsF Metrics;
        QHash<char16_t, qreal> Chars;
    };
    QHash<QString, TFontMeasure> FMetrics;
};

QList<QTextLength> TColumnMeasure::Constraints(qreal &AWidth) const
{
    const int columns = FTable->columns();
    const QTextTableFormat format = FTable->format();
    // What the borders and spacing take; a little is left over for rounding.
    const qreal frame = (format.border() + format.margin() + format.padding()) * 2 +
                        (columns + 1) * (format.cellSpacing() + format.border() * 2);
    const qreal available = AWidth - frame * FScale - columns * FScale * 2;
    QList<qreal> need(columns), whole(columns), widths(columns);
    for (int i = 0; i < columns; ++i)
    {
        need[i] = FWord.at(i) + FPadding.at(i) + FScale * 2;
        whole[i] = qMax(need.at(i), FLine.at(i) + FPadding.at(i) + FScale * 2);
    }
    // Each column gets an even share of the page, or less when its lines are shorter.
    const qreal share = available / columns;
    qreal left = available;
    for (int i = 0; i < columns; ++i)
    {
        widths[i] = qMin(whole.at(i), share);
        left -= widths.at(i);
    }
    // A column too narrow for its longest word widens to it while there is room, the words that
    // want least first: a number stays whole; a word too long for the page takes what is left,
    // and breaks there, in its own column.
    QList<int> order(columns);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int A, int B) { return need.at(A) - widths.at(A) < need.at(B) - widths.at(B); });
    for (int i : order)
    {
        const qreal more = qMin(need.at(i) - widths.at(i), left);
        if (more > 0)
        {
            widths[i] += more;
            left -= more;
        }
    }
    // What is left goes to the columns whose lines are longer than they are wide, then to all.
    qreal longer = 0;
    for (int i = 0; i < columns; ++i)
        longer += qMax(whole.at(i) - widths.at(i), qreal(0));
    if (longer > 0)
    {
        const qreal part = qMin(left, longer);
        for (int i = 0; i < columns; ++i)
            widths[i] += part * qMax(whole.at(i) - widths.at(i), qreal(0)) / longer;
        left -= part;
    }
    const qreal used = available - left;
    for (int i = 0; i < columns; ++i)
        widths[i] += left * widths.at(i) / qMax(used, qreal(1));
    qreal wider = 0;
    for (int i = 0; i < columns; ++i)
    {
        const qreal least = FChar.at(i) + FPadding.at(i) + FScale * 2;
        wider += qMax(least - widths.at(i), qreal(0));
        widths[i] = qMax(widths.at(i), least);
    }
    AWidth += wider;
    QList<QTextLength> constraints;
    for (qreal width : widths)
        constraints << QTextLength(QTextLength::FixedLength, width / FScale);
    return constraints;
}

// Keeps the layout from going on by itself while events are handled between two steps: the
// document is laid out as far as a step asks, one piece at a time.
class TLayoutTimerFilter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        return AEvent->type() == QEvent::Timer;
    }
};

// The text tops and bottoms of a table's rows, laid out as far as the table.
void RowExtents(QTextTable *ATable, QAbstractTextDocumentLayout *ALayout, QList<qreal> &ATops, QList<qreal> &ABottoms)
{
    const int rows = ATable->rows();
    ATops = QList<qreal>(rows, LongPage);
    ABottoms = QList<qreal>(rows, 0);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < ATable->columns(); ++column)
        {
            const QTextTableCell cell = ATable->cellAt(row, column);
            if (cell.row() == row)
                ATops[row] = qMin(ATops.at(row), ALayout->blockBoundingRect(cell.firstCursorPosition().block()).top());
            const int last = cell.row() + cell.rowSpan() - 1;
            ABottoms[last] =
                qMax(ABottoms.at(last), ALayout->blockBoundingRect(cell.lastCursorPosition().block()).bottom());
        }
}

// A copy of what lies between AFrom and ATo of ASource, or of the cells from row AFromRow to
// before AToRow of ATable.
QTextDocumentFragment Part(const QTextDocument *ASource, int AFrom, int ATo)
{
    QTextCursor cursor(const_cast<QTextDocument *>(ASource));
    cursor.setPosition(AFrom);
    cursor.setPosition(ATo, QTextCursor::KeepAnchor);
    return cursor.selection();
}

QTextDocumentFragment TableRows(const QTextDocument *ASource, const QTextTable *ATable, int AFromRow, int AToRow)
{
    return Part(ASource, ATable->cellAt(AFromRow, 0).firstPosition(),
                ATable->cellAt(AToRow - 1, ATable->columns() - 1).lastPosition());
}
} // namespace

TPagedDocument::TPagedDocument(const QTextDocument *ASource, QPrinter *APrinter)
{
    Build(ASource, APrinter, {}, 0);
}

TPagedDocument::~TPagedDocument() = default;

std::unique_ptr<TPagedDocument> TPagedDocument::LayOut(const QTextDocument *ASource, QPrinter *APrinter,
                                                       const TProgress &AProgress, int ACellsPerStep)
{
    std::unique_ptr<TPagedDocument> paged(new TPagedDocument);
    if (!paged->Build(ASource, APrinter, AProgress, qMax(ACellsPerStep, 1)))
        return nullptr;
    return paged;
}

bool TPagedDocument::Build(const QTextDocument *ASource, QPrinter *APrinter, const TProgress &AProgress,
                           int ACellsPerStep)
{
    FScale = APrinter->logicalDpiY() / 96.0;
    FBody = QRectF(QPointF(0, 0), APrinter->pageRect(QPrinter::DevicePixel).size());
    // The copy takes the source's settings as a clone would; it is laid out only once its table's
    // columns are set, and only as far as each step asks.
    FDocument = std::make_unique<QTextDocument>();
    // Nothing of the copy is undone; a null page size (QSizeF() is one of no width, which lays
    // out every piece as it comes) keeps the layout waiting while the copy is filled.
    FDocument->setUndoRedoEnabled(false);
    FDocument->setPageSize(QSizeF(0, 0));
    QAbstractTextDocumentLayout *layout = FDocument->documentLayout();
    layout->setPaintDevice(APrinter);
    TLayoutTimerFilter timers;
    layout->installEventFilter(&timers);
    const TScopeExit letTimersRun([&] { layout->removeEventFilter(&timers); });
    FDocument->setDefaultFont(ASource->defaultFont());
    FDocument->setUseDesignMetrics(ASource->useDesignMetrics());
    FDocument->setIndentWidth(ASource->indentWidth());
    FDocument->setBaseUrl(ASource->baseUrl());
    FDocument->setMetaInformation(QTextDocument::DocumentTitle, ASource->metaInformation(QTextDocument::DocumentTitle));
    // The printer's margins (the page setup's) are the page's only margins.
    QTextFrameFormat root = ASource->rootFrame()->frameFormat();
    root.setMargin(0);
    FDocument->rootFrame()->setFrameFormat(root);
    QTextOption option = ASource->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    FDocument->setDefaultTextOption(option);
    FFootHeight = QFontMetricsF(FDocument->defaultFont(), APrinter).height() * 2;

    const QTextTable *source = FirstTable(const_cast<QTextDocument *>(ASource));
    const int rows = source ? source->rows() : 0;
    const int columns = source ? source->columns() : 0;
    const int head = source ? qBound(0, source->format().headerRowCount(), rows) : 0;
    // The pieces' first rows: a piece ends where no cell reaches into the next row. A table of
    // one column is laid out whole (a selection of one of its cells is no table).
    QList<int> starts{0};
    if (ACellsPerStep > 0 && columns > 1)
    {
        const int perStep = qMax(1, ACellsPerStep / columns);
        for (int next = head + perStep; next < rows; next += perStep)
        {
            while (next < rows && [&] {
                for (int column = 0; column < columns; ++column)
                    if (source->cellAt(next, column).row() != next)
                        return true;
                return false;
            }())
                ++next;
            if (next < rows)
                starts << next;
        }
    }
    starts << rows;
    const int pieces = int(starts.size()) - 1;
    const bool whole = pieces <= 1;
    int done = 0;
    const int steps = qMax(pieces, 1) * 3;
    const auto stepped = [&] { return !AProgress || AProgress(++done, steps); };

    // The columns' widths, from every row's words.
    QList<QTextLength> constraints;
    if (source)
    {
        TColumnMeasure measure(source, APrinter, FScale);
        for (int piece = 0; piece < pieces; ++piece)
        {
            measure.Measure(starts.at(piece), starts.at(piece + 1));
            if (!stepped())
                return false;
        }
        qreal width = FBody.width();
        constraints = measure.Constraints(width);
        // A table too wide for the page is printed smaller, to the page's width.
        FZoom = FBody.width() / width;
    }
    else if (!stepped())
        return false;

    // The copy: what precedes the table, the pieces each a table of its own, what follows it.
    QTextCursor cursor(FDocument.get());
    QList<QTextTable *> tables;
    const auto setColumns = [&](QTextTable *ATable, int AHead) {
        QTextTableFormat format = ATable->format();
        format.setColumnWidthConstraints(constraints);
        format.setWidth(QTextLength());
        format.setHeaderRowCount(AHead);
        ATable->setFormat(format);
        tables << ATable;
    };
    if (whole)
    {
        cursor.insertFragment(QTextDocumentFragment(ASource));
        if (QTextTable *table = FirstTable(FDocument.get()); table && rows > 0)
            setColumns(table, head);
        if (!stepped())
            return false;
    }
    else
    {
        if (source->firstPosition() > 1)
            cursor.insertFragment(Part(ASource, 0, source->firstPosition() - 1));
        for (int piece = 0; piece < pieces; ++piece)
        {
            cursor.movePosition(QTextCursor::End);
            cursor.insertFragment(TableRows(ASource, source, starts.at(piece), starts.at(piece + 1)));
            setColumns(qobject_cast<QTextTable *>(FDocument->rootFrame()->childFrames().constLast()),
                       piece == 0 ? head : 0);
            if (piece == pieces - 1)
            {
                cursor.movePosition(QTextCursor::End);
                QTextCursor end(const_cast<QTextDocument *>(ASource));
                end.movePosition(QTextCursor::End);
                if (end.position() > source->lastPosition() + 1)
                    cursor.insertFragment(Part(ASource, source->lastPosition() + 1, end.position()));
            }
            if (!stepped())
                return false;
        }
    }

    // The layout, piece by piece: the rows' lines lie halfway between the text of one row and of
    // the next, and the pieces' rows follow each other as in one table.
    FDocument->setPageSize(QSizeF(FBody.width() / FZoom, LongPage));
    FPages.clear();
    FRows.clear();
    FPieces.clear();
    FHead = {0, 0};
    qreal gap = FScale * 8;
    for (int piece = 0; piece < int(tables.size()); ++piece)
    {
        QTextTable *table = tables.at(piece);
        const int count = table->rows();
        QList<qreal> tops, bottoms;
        RowExtents(table, layout, tops, bottoms);
        if (piece == 0 && count > 1)
            gap = qMax(tops.at(1) - bottoms.at(0), qreal(0));
        QList<qreal> lines(count + 1);
        lines[0] = tops.at(0) - gap / 2;
        for (int row = 1; row < count; ++row)
            lines[row] = (bottoms.at(row - 1) + tops.at(row)) / 2;
        lines[count] = bottoms.at(count - 1) + gap / 2;
        const int first = piece == 0 ? head : 0;
        const qreal top = piece == 0 ? lines.at(0) : FRows.constLast().Bottom;
        const qreal shift = lines.at(first) - (piece == 0 ? lines.at(first) : top);
        FPieces.append({int(FRows.size()), top, shift});
        if (piece == 0)
        {
            FOverlap = gap / 4;
            if (head > 0)
                FHead = {lines.at(0), lines.at(head)};
        }
        for (int row = first; row < count; ++row)
            FRows.append({lines.at(row) - shift, lines.at(row + 1) - shift});
        if (!whole && !stepped())
            return false;
    }
    if (FPieces.isEmpty())
        FPieces.append({0, 0, 0});
    // A table printed smaller fills the page's width: its columns took less than was allowed for
    // their lines and borders.
    if (FZoom < 1)
    {
        qreal right = 0;
        for (QTextTable *table : std::as_const(tables))
            right = qMax(right, layout->frameBoundingRect(table).right());
        if (right > 0)
            FZoom = qMin(qreal(1), qMax(FZoom, FBody.width() / right));
    }
    Paginate(layout->documentSize().height() - FPieces.constLast().Shift, head > 0);
    return !whole || !AProgress || AProgress(steps, steps);
}

void TPagedDocument::Paginate(qreal AEnd, bool ARepeatsHead)
{
    const qreal available = (FBody.height() - FFootHeight) / FZoom;
    qreal pageTop = 0;
    if (!FRows.isEmpty())
    {
        const qreal headHeight = ARepeatsHead ? FHead.Bottom - FHead.Top : 0;
        bool repeats = false;
        int next = 0;
        while (next < FRows.size())
        {
            const qreal room = available - FOverlap * (pageTop > 0 ? 2 : 1) - (repeats ? headHeight : 0);
            qreal bottom = pageTop;
            while (next < FRows.size() && FRows.at(next).Bottom - pageTop <= room)
                bottom = FRows.at(next++).Bottom;
            // A row taller than a page is cut where the page ends.
            if (bottom == pageTop)
                bottom = pageTop + room;
            FPages.append({pageTop, bottom, repeats});
            pageTop = bottom;
            repeats = ARepeatsHead;
        }
    }
    // What follows the table (or the whole of a document without one) in pages of full height;
    // the empty line after a table asks for no page of its own.
    while (AEnd - pageTop > FFootHeight / FZoom || FPages.isEmpty())
    {
        const qreal bottom = qMin(AEnd, pageTop + available - FOverlap * 2);
        FPages.append({pageTop, qMax(bottom, pageTop + 1), false});
        pageTop = bottom;
        if (bottom >= AEnd)
            break;
    }
    if (!FPages.isEmpty() && AEnd > FPages.last().Bottom)
        FPages.last().Bottom = AEnd;
}

void TPagedDocument::PaintBand(QPainter *APainter, qreal ATop, qreal ABottom, qreal AAt) const
{
    APainter->save();
    APainter->translate(0, AAt - ATop);
    const QRectF band(0, ATop, FBody.width() / FZoom, ABottom - ATop);
    APainter->setClipRect(band);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = band;
    context.palette.setColor(QPalette::Text, Qt::black);
    FDocument->documentLayout()->draw(APainter, context);
    APainter->restore();
}

void TPagedDocument::PaintRows(QPainter *APainter, qreal ATop, qreal ABottom, qreal AAt) const
{
    for (int i = 0; i < FPieces.size(); ++i)
    {
        const TPiece &piece = FPieces.at(i);
        const qreal top = i == 0 ? ATop : qMax(ATop, piece.Top);
        const qreal bottom = i + 1 < FPieces.size() ? qMin(ABottom, FPieces.at(i + 1).Top) : ABottom;
        if (top >= bottom)
            continue;
        // Where two pieces meet on a page, each paints the line between their rows whole.
        const qreal above = top > ATop ? FOverlap : 0;
        const qreal below = bottom < ABottom ? FOverlap : 0;
        PaintBand(APainter, top + piece.Shift - above, bottom + piece.Shift + below, AAt + top - ATop - above);
    }
}

void TPagedDocument::PaintPage(QPainter *APainter, int APage) const
{
    const TPage &page = FPages.at(APage);
    // The lines above and below the rows are painted whole, on both pages they part.
    const qreal above = page.Top > 0 ? FOverlap : 0;
    qreal at = above;
    APainter->save();
    APainter->scale(FZoom, FZoom);
    if (page.RepeatsHead)
    {
        PaintBand(APainter, FHead.Top - FOverlap, FHead.Bottom + FOverlap, 0);
        at = FOverlap + FHead.Bottom - FHead.Top;
    }
    PaintRows(APainter, page.Top - above, page.Bottom + FOverlap, at - above);
    APainter->restore();
    APainter->save();
    APainter->setFont(QFont(FDocument->defaultFont(), APainter->device()));
    APainter->setPen(Qt::black);
    APainter->drawText(QRectF(0, FBody.height() - FFootHeight, FBody.width(), FFootHeight),
                       Qt::AlignRight | Qt::AlignBottom,
                       QStringLiteral("第 %1 页，共 %2 页").arg(APage + 1).arg(FPages.size()));
    APainter->restore();
}

bool TPagedDocument::Print(const QTextDocument *ASource, QPrinter *APrinter, const TProgress &AProgress,
                           const TProgress &ALayoutProgress)
{
    // Laying out a long list takes a while: the progress is asked first.
    if (AProgress && !AProgress(0, 0))
        return false;
    const std::unique_ptr<TPagedDocument> paged = LayOut(ASource, APrinter, ALayoutProgress);
    if (!paged)
        return false;
    QPainter painter;
    if (!painter.begin(APrinter))
        return false;
    const int count = paged->PageCount();
    for (int page = 0; page < count; ++page)
    {
        if (AProgress && !AProgress(page, count))
            return false;
        if (page > 0)
            APrinter->newPage();
        paged->PaintPage(&painter, page);
    }
    painter.end();
    return !AProgress || AProgress(count, count);
}
