#include "foundation/richtext/kqDocumentPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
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
} // namespace

TPagedDocument::TPagedDocument(const QTextDocument *ASource, QPrinter *APrinter) : FDocument(ASource->clone())
{
    QAbstractTextDocumentLayout *layout = FDocument->documentLayout();
    layout->setPaintDevice(APrinter);
    FScale = APrinter->logicalDpiY() / 96.0;
    FBody = QRectF(QPointF(0, 0), APrinter->pageRect(QPrinter::DevicePixel).size());
    // The printer's margins (the page setup's) are the page's only margins.
    QTextFrameFormat root = FDocument->rootFrame()->frameFormat();
    root.setMargin(0);
    FDocument->rootFrame()->setFrameFormat(root);
    QTextOption option = FDocument->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    FDocument->setDefaultTextOption(option);
    FFootHeight = QFontMetricsF(FDocument->defaultFont(), APrinter).height() * 2;
    FDocument->setPageSize(QSizeF(FBody.width(), LongPage));
    QTextTable *table = FirstTable(FDocument.get());
    if (table)
        FitColumns(table, FBody.width());
    Paginate(table);
}

TPagedDocument::~TPagedDocument() = default;

void TPagedDocument::FitColumns(QTextTable *ATable, qreal AWidth)
{
    const int columns = ATable->columns();
    QTextTableFormat format = ATable->format();
    QList<qreal> word(columns, 0), line(columns, 0), padding(columns, 0);
    QHash<QString, QFontMetricsF> metrics;
    QPaintDevice *device = FDocument->documentLayout()->paintDevice();
    for (int row = 0; row < ATable->rows(); ++row)
        for (int column = 0; column < columns; ++column)
        {
            const QTextTableCell cell = ATable->cellAt(row, column);
            if (cell.row() != row || cell.column() != column || cell.columnSpan() != 1)
                continue;
            const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            const qreal left = cellFormat.hasProperty(QTextFormat::TableCellLeftPadding) ? cellFormat.leftPadding()
                                                                                         : format.cellPadding();
            const qreal right = cellFormat.hasProperty(QTextFormat::TableCellRightPadding) ? cellFormat.rightPadding()
                                                                                           : format.cellPadding();
            padding[column] = qMax(padding.at(column), (left + right) * FScale);
            ForEachBlock(cell, [&](const QTextBlock &ABlock) {
                const QFont font =
                    ABlock.begin().atEnd() ? ABlock.charFormat().font() : ABlock.begin().fragment().charFormat().font();
                auto found = metrics.find(font.key());
                if (found == metrics.end())
                    found = metrics.insert(font.key(), QFontMetricsF(font, device));
                const QFontMetricsF &fm = found.value();
                for (const QString &text : ABlock.text().split(QChar::LineSeparator))
                {
                    line[column] = qMax(line.at(column), fm.horizontalAdvance(text));
                    // The widest piece between two places a line may break.
                    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
                    int from = 0;
                    for (int at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary())
                    {
                        word[column] = qMax(word.at(column), fm.horizontalAdvance(text.mid(from, at - from).trimmed()));
                        from = at;
                    }
                }
            });
        }
    // What the borders and spacing take; a little is left over for rounding.
    const qreal frame = (format.border() + format.margin() + format.padding()) * 2 +
                        (columns + 1) * (format.cellSpacing() + format.border() * 2);
    const qreal available = AWidth - frame * FScale - columns * FScale * 2;
    QList<qreal> need(columns), whole(columns), widths(columns);
    for (int i = 0; i < columns; ++i)
    {
        need[i] = word.at(i) + padding.at(i) + FScale * 2;
        whole[i] = qMax(need.at(i), line.at(i) + padding.at(i) + FScale * 2);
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
    QList<QTextLength> constraints;
    for (qreal width : widths)
        constraints << QTextLength(QTextLength::FixedLength, width / FScale);
    format.setColumnWidthConstraints(constraints);
    format.setWidth(QTextLength());
    ATable->setFormat(format);
}

void TPagedDocument::Paginate(QTextTable *ATable)
{
    QAbstractTextDocumentLayout *layout = FDocument->documentLayout();
    const qreal end = layout->documentSize().height();
    const qreal available = FBody.height() - FFootHeight;
    FPages.clear();
    FRows.clear();
    FHead = {0, 0};
    qreal pageTop = 0;
    if (ATable && ATable->rows() > 0)
    {
        const int rows = ATable->rows();
        QList<qreal> tops(rows, LongPage), bottoms(rows, 0);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < ATable->columns(); ++column)
            {
                const QTextTableCell cell = ATable->cellAt(row, column);
                if (cell.row() == row)
                    tops[row] = qMin(tops.at(row), layout->blockBoundingRect(cell.firstCursorPosition().block()).top());
                const int last = cell.row() + cell.rowSpan() - 1;
                bottoms[last] =
                    qMax(bottoms.at(last), layout->blockBoundingRect(cell.lastCursorPosition().block()).bottom());
            }
        // The line between two rows lies halfway between the text of one and of the other.
        QList<qreal> lines(rows + 1);
        const qreal gap = rows > 1 ? qMax(tops.at(1) - bottoms.at(0), qreal(0)) : FScale * 8;
        lines[0] = tops.at(0) - gap / 2;
        for (int row = 1; row < rows; ++row)
            lines[row] = (bottoms.at(row - 1) + tops.at(row)) / 2;
        lines[rows] = bottoms.at(rows - 1) + gap / 2;
        FOverlap = gap / 4;
        const int head = qBound(0, ATable->format().headerRowCount(), rows);
        if (head > 0)
            FHead = {lines.at(0), lines.at(head)};
        for (int row = head; row < rows; ++row)
            FRows.append({lines.at(row), lines.at(row + 1)});
        const qreal headHeight = head > 0 ? FHead.Bottom - FHead.Top : 0;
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
            repeats = head > 0;
        }
    }
    // What follows the table (or the whole of a document without one) in pages of full height;
    // the empty line after a table asks for no page of its own.
    while (end - pageTop > FFootHeight || FPages.isEmpty())
    {
        const qreal bottom = qMin(end, pageTop + available - FOverlap * 2);
        FPages.append({pageTop, qMax(bottom, pageTop + 1), false});
        pageTop = bottom;
        if (bottom >= end)
            break;
    }
    if (!FPages.isEmpty() && end > FPages.last().Bottom)
        FPages.last().Bottom = end;
}

void TPagedDocument::PaintBand(QPainter *APainter, qreal ATop, qreal ABottom, qreal AAt) const
{
    APainter->save();
    APainter->translate(0, AAt - ATop);
    const QRectF band(0, ATop, FBody.width(), ABottom - ATop);
    APainter->setClipRect(band);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = band;
    context.palette.setColor(QPalette::Text, Qt::black);
    FDocument->documentLayout()->draw(APainter, context);
    APainter->restore();
}

void TPagedDocument::PaintPage(QPainter *APainter, int APage) const
{
    const TPage &page = FPages.at(APage);
    // The lines above and below the rows are painted whole, on both pages they part.
    const qreal above = page.Top > 0 ? FOverlap : 0;
    qreal at = above;
    if (page.RepeatsHead)
    {
        PaintBand(APainter, FHead.Top - FOverlap, FHead.Bottom + FOverlap, 0);
        at = FOverlap + FHead.Bottom - FHead.Top;
    }
    PaintBand(APainter, page.Top - above, page.Bottom + FOverlap, at - above);
    APainter->save();
    APainter->setFont(QFont(FDocument->defaultFont(), APainter->device()));
    APainter->setPen(Qt::black);
    APainter->drawText(QRectF(0, FBody.height() - FFootHeight, FBody.width(), FFootHeight),
                       Qt::AlignRight | Qt::AlignBottom,
                       QStringLiteral("第 %1 页，共 %2 页").arg(APage + 1).arg(FPages.size()));
    APainter->restore();
}

bool TPagedDocument::Print(const QTextDocument *ASource, QPrinter *APrinter, const TProgress &AProgress)
{
    // Laying out a long list takes a while: the progress is asked first.
    if (AProgress && !AProgress(0, 0))
        return false;
    const TPagedDocument paged(ASource, APrinter);
    QPainter painter;
    if (!painter.begin(APrinter))
        return false;
    const int count = paged.PageCount();
    for (int page = 0; page < count; ++page)
    {
        if (AProgress && !AProgress(page, count))
            return false;
        if (page > 0)
            APrinter->newPage();
        paged.PaintPage(&painter, page);
    }
    painter.end();
    return !AProgress || AProgress(count, count);
}
