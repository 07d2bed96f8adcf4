/*
 * Draws a column of month blocks and lets the user pick days from them with the mouse. Each block
 * is a header, a row of weekday initials and a six-week grid of 42 days. Metrics derives every
 * size from the font, and BlockStart finds each block's first cell. DayRect, DayAt, the arrow
 * rectangles and paintEvent all build on those two, so layout changes belong there. The selection
 * is a pair of dates set by SetSelection or by the mouse handlers; only the mouse path raises
 * UserPicked, on the release of a drag or at once for a week-margin click.
 */
#include "platform/scheduler/DateNavigator.h"

#include "platform/system/Clock.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace
{
const QColor HeaderTop(0xE3, 0xEF, 0xFF);
const QColor HeaderBottom(0xB9, 0xD1, 0xF5);
const QColor LineColor(0x8C, 0xAA, 0xD8);
const QColor SelectionColor(0xFB, 0xE6, 0x94);
const QColor TodayFrame(0xBB, 0x55, 0x03);
} // namespace

TDateNavigator::TDateNavigator(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("DateNavigator"));
    setMouseTracking(false);
    // The first month and the selection start at today's month and today.
    const QDate today = TClock::Today();
    FFirstMonth = QDate(today.year(), today.month(), 1);
    FSelFirst = FSelLast = today;
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TDateNavigator::SetRowCount(int ACount)
{
    // At least one month block, so sizeHint and LastMonth never work with zero rows.
    FRowCount = qMax(1, ACount);
    updateGeometry();
    update();
}

void TDateNavigator::SetFirstDayOfWeek(int AIsoDay)
{
    // Kept to ISO 1..7 because BlockStart and the weekday header both compute modulo 7 from it.
    FFirstDayOfWeek = qBound(1, AIsoDay, 7);
    update();
}

void TDateNavigator::SetFirstMonth(const QDate &ADate)
{
    if (!ADate.isValid())
        return;
    // Normalised to day 1, so the comparisons in SetSelection and the day < month test in
    // paintEvent work against the month's start.
    FFirstMonth = QDate(ADate.year(), ADate.month(), 1);
    update();
}

void TDateNavigator::SetSelection(const QDate &AFirst, const QDate &ALast)
{
    FSelFirst = qMin(AFirst, ALast);
    FSelLast = qMax(AFirst, ALast);
    // Keep the selection's first day in sight; a selection that starts in the last days of the
    // month before (a month view's leading days) keeps the month it mostly covers.
    QDate focus = FSelFirst;
    // Example: a month view's 42 days starting on 26 February are more than 27 days long, so the
    // focus moves 14 days on, into March, and March is kept in sight.
    if (FSelFirst.daysTo(FSelLast) >= 27)
        focus = FSelFirst.addDays(14);
    const QDate focusMonth(focus.year(), focus.month(), 1);
    // The first month changes only when the focus month lies outside the shown months, and then
    // the focus month becomes the top block; a selection already in sight leaves the blocks still.
    if (focusMonth < FFirstMonth || focusMonth > LastMonth())
        FFirstMonth = focusMonth;
    update();
}

void TDateNavigator::SetBoldDays(std::function<bool(const QDate &)> AIsBold)
{
    FIsBold = std::move(AIsBold);
    update();
}

TDateNavigator::TMetrics TDateNavigator::Metrics() const
{
    const QFontMetrics fm(font());
    TMetrics m;
    // A cell is one text line plus 3 pixels tall. Its width fits the widest two-digit day with 10
    // pixels of padding but never falls below the height plus 4, which keeps cells about square.
    m.CellH = fm.height() + 3;
    m.CellW = qMax(fm.horizontalAdvance(QStringLiteral("30")) + 10, m.CellH + 4);
    m.HeaderH = fm.height() + 6;
    m.WeekdayH = fm.height() + 3;
    m.MarginW = 10;
    // Six week rows are enough for any month once the grid starts on BlockStart; 4 pixels are
    // added as a gap.
    m.BlockH = m.HeaderH + m.WeekdayH + 6 * m.CellH + 4;
    return m;
}

QSize TDateNavigator::sizeHint() const
{
    const TMetrics m = Metrics();
    // The width is the seven columns plus a margin on each side, and the left margin takes
    // week-margin clicks. The height stacks FRowCount blocks. minimumSizeHint returns the same and
    // the vertical policy is fixed, so a block is never squeezed.
    return QSize(m.MarginW * 2 + 7 * m.CellW, FRowCount * m.BlockH);
}

QSize TDateNavigator::minimumSizeHint() const
{
    return sizeHint();
}

QDate TDateNavigator::BlockStart(const QDate &AMonth) const
{
    const QDate first(AMonth.year(), AMonth.month(), 1);
    // Example: with Monday first (1) and day 1 on a Thursday (4), back is (4 - 1 + 7) % 7 = 3, so
    // the block starts three days earlier, on Monday. A month that starts on the first weekday
    // gets back = 0.
    const int back = (first.dayOfWeek() - FFirstDayOfWeek + 7) % 7;
    return first.addDays(-back);
}

QRect TDateNavigator::DayRect(const QDate &ADate) const
{
    const TMetrics m = Metrics();
    // The grid is centred horizontally; the space left of it is the week margin.
    const int left = (width() - 7 * m.CellW) / 2;
    for (int row = 0; row < FRowCount; ++row)
    {
        const QDate month = FFirstMonth.addMonths(row);
        // Only the block whose own month holds the date answers, even though the block before or
        // after may draw it as a neighbour day.
        if (ADate.year() != month.year() || ADate.month() != month.month())
            continue;
        // The date's offset from the block's first cell gives its column (index % 7) and its week
        // row (index / 7).
        const int index = int(BlockStart(month).daysTo(ADate));
        const int top = row * m.BlockH + m.HeaderH + m.WeekdayH;
        return QRect(left + (index % 7) * m.CellW, top + (index / 7) * m.CellH, m.CellW, m.CellH);
    }
    return {};
}

QDate TDateNavigator::DayAt(const QPoint &APos, bool *AWeekMargin) const
{
    if (AWeekMargin)
        *AWeekMargin = false;
    const TMetrics m = Metrics();
    const int left = (width() - 7 * m.CellW) / 2;
    // Integer division finds the block. A point below the last block gives row FRowCount and
    // returns an invalid date.
    const int row = APos.y() / m.BlockH;
    if (row < 0 || row >= FRowCount)
        return {};
    const int y = APos.y() - row * m.BlockH - m.HeaderH - m.WeekdayH;
    if (y < 0 || y >= 6 * m.CellH)
        return {};
    // A point left of the grid gets column -1, which marks the week margin and then counts as the
    // first column, so the returned day is the week's first day. A point right of the grid gets a
    // column above 6 and returns no day.
    int column = APos.x() < left ? -1 : (APos.x() - left) / m.CellW;
    if (column < 0)
    {
        if (AWeekMargin)
            *AWeekMargin = true;
        column = 0;
    }
    if (column > 6)
        return {};
    const QDate month = FFirstMonth.addMonths(row);
    // Every one of the 42 cells maps to a date, so a hit on a neighbour month's day returns that
    // day even where paintEvent leaves the cell blank.
    return BlockStart(month).addDays((y / m.CellH) * 7 + column);
}

QRect TDateNavigator::PriorButtonRect() const
{
    const TMetrics m = Metrics();
    // The arrow buttons are squares of the header's height at the left and right ends of the top
    // block's header.
    return QRect(2, 0, m.HeaderH, m.HeaderH);
}

QRect TDateNavigator::NextButtonRect() const
{
    const TMetrics m = Metrics();
    return QRect(width() - m.HeaderH - 2, 0, m.HeaderH, m.HeaderH);
}

void TDateNavigator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TMetrics m = Metrics();
    // Weekday initials come from the Chinese locale, and the header shows year and month in that
    // language's order.
    const QLocale locale(QLocale::Chinese, QLocale::China);
    const QDate today = TClock::Today();
    const int left = (width() - 7 * m.CellW) / 2;
    p.fillRect(rect(), Qt::white);
    QFont bold = font();
    bold.setBold(true);
    for (int row = 0; row < FRowCount; ++row)
    {
        const int top = row * m.BlockH;
        const QDate month = FFirstMonth.addMonths(row);
        QRect header(0, top, width(), m.HeaderH);
        QLinearGradient gradient(header.topLeft(), header.bottomLeft());
        gradient.setColorAt(0, HeaderTop);
        gradient.setColorAt(1, HeaderBottom);
        p.fillRect(header, gradient);
        p.setPen(LineColor);
        p.drawLine(header.bottomLeft(), header.bottomRight());
        p.setPen(Qt::black);
        p.setFont(bold);
        p.drawText(header, Qt::AlignCenter, QStringLiteral("%1年%2月").arg(month.year()).arg(month.month()));
        p.setFont(font());
        // Only the top block carries the arrows, since they page the whole column at once.
        if (row == 0)
        {
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(Qt::black);
            const QRect prior = PriorButtonRect().adjusted(6, 5, -6, -5);
            // The triangles are inset into the button squares: the prior arrow points left and the
            // next arrow points right.
            p.drawPolygon(QPolygon({QPoint(prior.left(), prior.center().y()), prior.topRight(), prior.bottomRight()}));
            const QRect next = NextButtonRect().adjusted(6, 5, -6, -5);
            p.drawPolygon(QPolygon({next.topLeft(), next.bottomLeft(), QPoint(next.right(), next.center().y())}));
            p.setBrush(Qt::NoBrush);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        // Weekday initials.
        const int weekdayTop = top + m.HeaderH;
        for (int c = 0; c < 7; ++c)
        {
            // Maps column c to an ISO weekday starting at FFirstDayOfWeek. With Sunday first (7),
            // column 0 is (7 - 1 + 0) % 7 + 1 = 7 and column 1 is 1, Monday.
            const int day = (FFirstDayOfWeek - 1 + c) % 7 + 1;
            p.drawText(QRect(left + c * m.CellW, weekdayTop, m.CellW, m.WeekdayH), Qt::AlignCenter,
                       locale.dayName(day, QLocale::NarrowFormat));
        }
        p.setPen(LineColor);
        p.drawLine(left, weekdayTop + m.WeekdayH - 1, left + 7 * m.CellW, weekdayTop + m.WeekdayH - 1);
        const QDate start = BlockStart(month);
        // All six weeks are walked so cell positions match DayAt, even where cells are skipped
        // below.
        for (int i = 0; i < 42; ++i)
        {
            const QDate day = start.addDays(i);
            const QRect cell(left + (i % 7) * m.CellW, weekdayTop + m.WeekdayH + (i / 7) * m.CellH, m.CellW, m.CellH);
            const bool own = day.month() == month.month();
            // Days of the neighbouring months are drawn only in the first and last block.
            if (!own && !((row == 0 && day < month) || (row == FRowCount - 1 && day > month)))
                continue;
            // The selection fill is drawn first so the today frame and the day number stay on top
            // of it.
            const bool selected = day >= FSelFirst && day <= FSelLast;
            if (selected)
                p.fillRect(cell, SelectionColor);
            if (day == today)
            {
                p.setPen(TodayFrame);
                p.drawRect(cell.adjusted(0, 0, -1, -1));
            }
            p.setPen(own ? Qt::black : Qt::gray);
            // The bold test runs once for each drawn cell, so the callback is asked up to 42 times
            // per block on every repaint.
            p.setFont(FIsBold && FIsBold(day) ? bold : font());
            p.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
            p.setFont(font());
        }
    }
}

void TDateNavigator::mousePressEvent(QMouseEvent *AEvent)
{
    if (AEvent->button() != Qt::LeftButton)
        return;
    const QPoint pos = AEvent->position().toPoint();
    // The arrows lie in the header, where DayAt returns nothing anyway. Paging goes through
    // SetFirstMonth and so leaves the selection as it was.
    if (PriorButtonRect().contains(pos))
    {
        SetFirstMonth(FFirstMonth.addMonths(-1));
        return;
    }
    if (NextButtonRect().contains(pos))
    {
        SetFirstMonth(FFirstMonth.addMonths(1));
        return;
    }
    bool weekMargin = false;
    const QDate day = DayAt(pos, &weekMargin);
    if (!day.isValid())
        return;
    // A week-margin click selects seven days from the row's first cell and reports them at once,
    // without a drag.
    if (weekMargin)
    {
        FSelFirst = day;
        FSelLast = day.addDays(6);
        update();
        emit UserPicked(FSelFirst, FSelLast, TDateNavigatorPick::Week);
        return;
    }
    // A press on a day starts a drag anchored there; UserPicked waits for the release.
    FDragging = true;
    FDragMoved = false;
    FDragAnchor = day;
    FSelFirst = FSelLast = day;
    update();
}

void TDateNavigator::mouseMoveEvent(QMouseEvent *AEvent)
{
    if (!FDragging)
        return;
    const QDate day = DayAt(AEvent->position().toPoint());
    if (!day.isValid())
        return;
    // The selection always runs from the anchor to the day under the mouse, in either direction.
    // Moves over points with no day leave it unchanged.
    FDragMoved = FDragMoved || day != FDragAnchor;
    FSelFirst = qMin(FDragAnchor, day);
    FSelLast = qMax(FDragAnchor, day);
    update();
}

void TDateNavigator::mouseReleaseEvent(QMouseEvent *AEvent)
{
    // A release with no drag in progress raises nothing, for example after a week-margin click or
    // with another button.
    if (!FDragging || AEvent->button() != Qt::LeftButton)
        return;
    FDragging = false;
    // A drag that ends on its starting day is reported as a Day pick, and any other as a Range.
    emit UserPicked(FSelFirst, FSelLast, FSelFirst == FSelLast ? TDateNavigatorPick::Day : TDateNavigatorPick::Range);
}
