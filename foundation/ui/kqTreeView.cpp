#include "foundation/ui/kqTreeView.h"

#include <QHeaderView>

TkqTreeView::TkqTreeView(QWidget *AParent) : QTreeWidget(AParent)
{
    setHeaderHidden(true);
    header()->setStretchLastSection(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The layout changes in bursts (a whole tree filled or expanded at once): one fit after it.
    FFitTimer.setSingleShot(true);
    FFitTimer.setInterval(0);
    connect(&FFitTimer, &QTimer::timeout, this, &TkqTreeView::FitColumnToNodes);
    // A renamed node lays nothing out again.
    connect(model(), &QAbstractItemModel::dataChanged, &FFitTimer, qOverload<>(&QTimer::start));
}

void TkqTreeView::SetNoScroll(bool AValue)
{
    FNoScroll = AValue;
    const Qt::ScrollBarPolicy policy = AValue ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    FFitTimer.start();
}

void TkqTreeView::FitColumnToNodes()
{
    if (columnCount() != 1)
    {
        // Several columns share the width as a table's do.
        header()->setStretchLastSection(true);
        return;
    }
    const int shown = viewport()->width();
    // Without scroll bars the names are cut at the edge, as before.
    const int needed = FNoScroll ? shown : qMax(shown, sizeHintForColumn(0));
    if (header()->sectionSize(0) != needed)
        header()->resizeSection(0, needed);
}

void TkqTreeView::updateGeometries()
{
    QTreeWidget::updateGeometries();
    // Expanding, collapsing, new or renamed nodes and a new size all end here.
    FFitTimer.start();
}
