/*
 * Keeps each band as a list of field names and derives everything else from the grid's horizontal
 * header: the band order from where each band's first column stands, and a band's rectangle from
 * the positions of its shown columns. Every column move reaches SectionMoved. A move from the
 * user's drag of a section is undone when it splits a band. Moves made by code schedule one
 * Normalize on the next event-loop pass, which regroups all bands in their current order.
 * FArranging marks the moves this class makes itself, and FUserDragging, set by a filter on the
 * header's viewport, tells a drag from code.
 */
#include "platform/widgets/GridBands.h"

#include "platform/widgets/GridView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTimer>

#include <algorithm>
#include <climits>

TGridBands::TGridBands(TGridView *AGrid, QWidget *AParent) : QWidget(AParent), FGrid(AGrid)
{
    setObjectName(QStringLiteral("GridBands"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without a grid the widget is an empty strip: Header() is null and every lookup answers none.
    if (!FGrid)
        return;
    // Registers this widget with the grid, so that the grid's Bands() returns it.
    FGrid->SetBands(this);
    QHeaderView *header = Header();
    auto repaint = [this]() { update(); };
    // sectionMoved drives the band check as well as a repaint; the other signals only change where
    // the captions are drawn.
    connect(header, &QHeaderView::sectionMoved, this, &TGridBands::SectionMoved);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionCountChanged, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(FGrid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(FGrid->model(), &QAbstractItemModel::modelReset, this, repaint);
    FHeaderViewport = header->viewport();
    // Presses and releases on the section area mark the user's drags for SectionMoved.
    FHeaderViewport->installEventFilter(this);
    // A whole layout applied at once moves the sections with the header's signals blocked.
    connect(FGrid, &TGridView::LayoutChanged, this, [this]() {
        // Skipped for moves this class makes and for a drag, which SectionMoved handles itself;
        // what remains are moves from code, including the single LayoutChanged sent after a whole
        // layout.
        if (!FArranging && !FUserDragging)
            ScheduleNormalize();
    });
}

bool TGridBands::eventFilter(QObject *AObject, QEvent *AEvent)
{
    // A section moved while the mouse is down on the header is the user's drag; any other move
    // comes from code (a layout being applied one column at a time).
    // The viewport remembered at the start is compared, not asked of the grid: the filter also
    // sees the events of the grid's own destruction, when the grid is no grid any more.
    if (FHeaderViewport && AObject == FHeaderViewport)
    {
        if (AEvent->type() == QEvent::MouseButtonPress)
            FUserDragging = true;
        else if (AEvent->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, this, [this]() { FUserDragging = false; });
    }
    return QWidget::eventFilter(AObject, AEvent);
}

TGridBands::~TGridBands() = default;

QHeaderView *TGridBands::Header() const
{
    return FGrid ? FGrid->horizontalHeader() : nullptr;
}

int TGridBands::LogicalOf(const QString &AFieldName) const
{
    // -1 also when the field has no column in the model.
    return FGrid ? FGrid->DataModel()->ColumnOfField(AFieldName) : -1;
}

int TGridBands::AddBand(const QString &ACaption, bool AMovable)
{
    TBand band;
    band.Caption = ACaption;
    band.Movable = AMovable;
    FBands << band;
    update();
    // The index is the band's place in FBands; no method here removes a band, so the index stays
    // valid.
    return FBands.size() - 1;
}

QString TGridBands::BandCaption(int ABand) const
{
    return ABand >= 0 && ABand < FBands.size() ? FBands[ABand].Caption : QString();
}

bool TGridBands::BandMovable(int ABand) const
{
    return ABand >= 0 && ABand < FBands.size() && FBands[ABand].Movable;
}

void TGridBands::SetColumnBand(const QString &AFieldName, int ABand)
{
    // The column is first taken out of every band, comparing names without regard to case, so a
    // column is in at most one band. A band index out of range, such as -1, therefore only removes
    // it.
    for (TBand &band : FBands)
        band.Columns.removeIf(
            [&](const QString &AName) { return AName.compare(AFieldName, Qt::CaseInsensitive) == 0; });
    if (ABand >= 0 && ABand < FBands.size())
        FBands[ABand].Columns << AFieldName;
    update();
}

int TGridBands::BandOfColumn(const QString &AFieldName) const
{
    for (int n = 0; n < FBands.size(); ++n)
        if (FBands[n].Columns.contains(AFieldName, Qt::CaseInsensitive))
            return n;
    return -1;
}

QStringList TGridBands::BandColumns(int ABand) const
{
    return ABand >= 0 && ABand < FBands.size() ? FBands[ABand].Columns : QStringList();
}

QString TGridBands::FullCaption(const QString &AFieldName) const
{
    const QString caption = FGrid ? FGrid->DataModel()->Caption(AFieldName) : AFieldName;
    const int band = BandOfColumn(AFieldName);
    // For example, "Address|City" for the column City in the band Address.
    return band < 0 ? caption : FBands[band].Caption + QLatin1Char('|') + caption;
}

QList<int> TGridBands::BandOrder() const
{
    QList<int> order;
    if (QHeaderView *header = Header())
        for (int visual = 0; visual < header->count(); ++visual)
        {
            // Hidden sections count too, so a band whose columns are all hidden keeps its place.
            // Example: visual columns A(band 1), B(no band), C(band 0), D(band 1) give [1, 0].
            const int band = BandOfColumn(FGrid->DataModel()->FieldNameOfColumn(header->logicalIndex(visual)));
            if (band >= 0 && !order.contains(band))
                order << band;
        }
    // Bands whose columns the grid does not have keep their place at the end.
    for (int band = 0; band < FBands.size(); ++band)
        if (!order.contains(band))
            order << band;
    return order;
}

void TGridBands::ArrangeColumns(const QList<int> &ABandOrder)
{
    QHeaderView *header = Header();
    if (!header)
        return;
    QList<int> current;
    for (int visual = 0; visual < header->count(); ++visual)
        current << header->logicalIndex(visual);
    QList<int> wanted;
    // The columns of each band, in the given band order, keep their current relative order;
    // columns in no band follow after all the banded ones. Example: current [A1, B-, C0, D1] with
    // order [0, 1] becomes [C, A, D, B].
    for (int band : ABandOrder)
        for (int logical : current)
            if (BandOfColumn(FGrid->DataModel()->FieldNameOfColumn(logical)) == band)
                wanted << logical;
    for (int logical : current)
        if (!wanted.contains(logical))
            wanted << logical;

    FArranging = true;
    // Placing left to right settles one slot per step: later moves only shift sections to the
    // right of it. FArranging keeps SectionMoved from judging these moves.
    for (int visual = 0; visual < wanted.size(); ++visual)
    {
        const int from = header->visualIndex(wanted[visual]);
        if (from != visual)
            header->moveSection(from, visual);
    }
    FArranging = false;
    update();
}

void TGridBands::ScheduleNormalize()
{
    // Many moves in one pass lead to a single Normalize.
    if (FNormalizePending)
        return;
    FNormalizePending = true;
    QTimer::singleShot(0, this, [this]() {
        FNormalizePending = false;
        Normalize();
    });
}

void TGridBands::Normalize()
{
    ArrangeColumns(BandOrder());
}

void TGridBands::MoveBand(int ABand, int APosition)
{
    if (ABand < 0 || ABand >= FBands.size())
        return;
    QList<int> order = BandOrder();
    // from is always found, because BandOrder lists every band. Example: order [2, 0, 1] and
    // MoveBand(1, 0) give from 2, the list [2, 0], to 0 and the result [1, 2, 0].
    const int from = order.indexOf(ABand);
    order.removeAt(from);
    const int to = std::clamp(APosition, 0, int(order.size()));
    order.insert(to, ABand);
    if (to == from)
        return;
    ArrangeColumns(order);
    emit BandMoved(ABand);
}

void TGridBands::SectionMoved(int ALogical, int AOldVisual, int ANewVisual)
{
    Q_UNUSED(ALogical);
    if (FArranging)
        return;
    // A move from code is not undone here. The bands are regrouped later through
    // ScheduleNormalize.
    if (!FUserDragging)
    {
        // Code moves columns one by one; the bands are put together once it is done.
        ScheduleNormalize();
        return;
    }
    QHeaderView *header = Header();
    // A band is whole when its columns stand side by side; any move that splits one is undone.
    bool whole = true;
    // Every band is checked, not only the moved column's band, so an unbanded column dropped
    // inside a band is undone too. Example: a band whose columns stand at visuals 2, 3 and 5 spans
    // 4 slots for 3 columns and counts as split.
    for (const TBand &band : FBands)
    {
        QList<int> visuals;
        for (const QString &name : band.Columns)
        {
            const int logical = LogicalOf(name);
            if (logical >= 0)
                visuals << header->visualIndex(logical);
        }
        if (visuals.isEmpty())
            continue;
        const auto [lo, hi] = std::minmax_element(visuals.begin(), visuals.end());
        if (*hi - *lo + 1 != visuals.size())
        {
            whole = false;
            break;
        }
    }
    if (whole)
        return;
    FArranging = true;
    // Undoing moves the section back from where it landed; FArranging stops this move from coming
    // back here.
    header->moveSection(ANewVisual, AOldVisual);
    FArranging = false;
}

QRect TGridBands::BandRect(int ABand) const
{
    QHeaderView *header = Header();
    if (!header || ABand < 0 || ABand >= FBands.size())
        return QRect();
    // Starting from INT_MAX and INT_MIN, left >= right afterwards means no shown column was found.
    int left = INT_MAX;
    int right = INT_MIN;
    for (const QString &name : FBands[ABand].Columns)
    {
        const int logical = LogicalOf(name);
        if (logical < 0 || header->isSectionHidden(logical))
            continue;
        const int x = header->sectionViewportPosition(logical);
        left = std::min(left, x);
        right = std::max(right, x + header->sectionSize(logical));
    }
    if (left >= right)
        return QRect();
    // Going through global coordinates turns header-viewport positions into this widget's,
    // allowing for horizontal scrolling and for whatever stands left of the header viewport in the
    // grid.
    const QPoint origin = mapFromGlobal(header->viewport()->mapToGlobal(QPoint(0, 0)));
    return QRect(origin.x() + left, 0, right - left, height());
}

int TGridBands::BandAt(const QPoint &APos) const
{
    // The first band, by index, whose rectangle holds the point wins; bands with no shown column
    // have empty rectangles and never match.
    for (int band = 0; band < FBands.size(); ++band)
        if (BandRect(band).contains(APos))
            return band;
    return -1;
}

int TGridBands::DropPosition(int AX) const
{
    // The result is an index into BandOrder: the first band whose centre lies right of x. Bands
    // with no shown column are skipped, and order.size() means after the last band. Example:
    // centres at 50 and 150 and x = 120 give 1.
    const QList<int> order = BandOrder();
    for (int n = 0; n < order.size(); ++n)
    {
        const QRect rect = BandRect(order[n]);
        if (!rect.isEmpty() && AX < rect.center().x())
            return n;
    }
    return order.size();
}

QSize TGridBands::sizeHint() const
{
    // The bands take the column header's height, so the two rows look alike; without a header, the
    // font height plus 8.
    const int height = Header() ? Header()->sizeHint().height() : fontMetrics().height() + 8;
    return QSize(FGrid ? FGrid->width() : 100, height);
}

QSize TGridBands::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void TGridBands::paintEvent(QPaintEvent *AEvent)
{
    Q_UNUSED(AEvent);
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    QHeaderView *header = Header();
    if (!header)
        return;
    // Bands scrolled out of the header's viewport must not be drawn over the grid's frame.
    const QPoint origin = mapFromGlobal(header->viewport()->mapToGlobal(QPoint(0, 0)));
    painter.setClipRect(QRect(origin.x(), 0, header->viewport()->width(), height()));
    for (int band : BandOrder())
    {
        const QRect bandRect = BandRect(band);
        if (bandRect.isEmpty())
            continue;
        QStyleOptionHeader option;
        // Each caption is drawn as a header section by the current style; the band being dragged
        // shows pressed.
        option.initFrom(this);
        option.rect = bandRect;
        option.text = FBands[band].Caption;
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        option.orientation = Qt::Horizontal;
        option.state |= QStyle::State_Raised | QStyle::State_Horizontal;
        if (band == FDragBand)
            option.state |= QStyle::State_Sunken;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    }
    if (FDragBand >= 0 && FDropX >= 0)
    {
        // The drop line stands at the left edge of the band the drop would land before, or just
        // right of the rightmost band when it would go last.
        const QList<int> order = BandOrder();
        const int position = DropPosition(FDropX);
        int x = 0;
        if (position < order.size())
            x = BandRect(order[position]).left();
        else
            for (int band : order)
                x = std::max(x, BandRect(band).right() + 1);
        painter.fillRect(QRect(x - 1, 0, 3, height()), palette().highlight());
    }
}

void TGridBands::mousePressEvent(QMouseEvent *AEvent)
{
    if (AEvent->button() == Qt::LeftButton)
    {
        const int band = BandAt(AEvent->position().toPoint());
        // Only a movable band starts a drag; BandMovable(-1) is false, so a press off the captions
        // starts nothing.
        if (BandMovable(band))
        {
            FDragBand = band;
            FDropX = -1;
            update();
        }
    }
    QWidget::mousePressEvent(AEvent);
}

void TGridBands::mouseMoveEvent(QMouseEvent *AEvent)
{
    if (FDragBand >= 0)
    {
        // FDropX stays -1 until the first move, so a plain click on a caption shows no drop line.
        FDropX = AEvent->position().toPoint().x();
        update();
    }
    QWidget::mouseMoveEvent(AEvent);
}

void TGridBands::mouseReleaseEvent(QMouseEvent *AEvent)
{
    if (FDragBand >= 0 && AEvent->button() == Qt::LeftButton)
    {
        const int band = FDragBand;
        FDragBand = -1;
        FDropX = -1;
        const int current = BandOrder().indexOf(band);
        // Example: order [0, 1, 2], band 0 dropped on the left half of band 2 gives position 2,
        // reduced to 1. Removing band 0 gives [1, 2], and inserting at 1 gives [1, 0, 2]. A drop
        // anywhere on band 0 itself leaves the order as it was.
        int position = DropPosition(AEvent->position().toPoint().x());
        // Dropping a band on itself leaves it where it is; after it, the band's own place closes.
        if (position > current)
            --position;
        MoveBand(band, position);
        update();
    }
    QWidget::mouseReleaseEvent(AEvent);
}
