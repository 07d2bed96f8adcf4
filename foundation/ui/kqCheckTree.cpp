/*
 * Keeps each row of a check-box tree at least as tall as the style's check indicator plus 2
 * pixels, through a delegate that raises the default size hint's height.
 */
#include "foundation/ui/kqCheckTree.h"

#include <QStyle>

namespace
{
class TMinimumRowDelegate : public QStyledItemDelegate
{
public:
    TMinimumRowDelegate(TkqCheckTree *ATree) : QStyledItemDelegate(ATree), FTree(ATree)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(AOption, AIndex);
        size.setHeight(qMax(size.height(), FTree->StateImageHeight()));
        return size;
    }

private:
    TkqCheckTree *FTree;
};
} // namespace

TkqCheckTree::TkqCheckTree(QWidget *AParent) : QTreeWidget(AParent)
{
    setHeaderHidden(true);
    setItemDelegate(new TMinimumRowDelegate(this));
}

int TkqCheckTree::StateImageHeight() const
{
    // For example, an indicator 13 pixels high gives rows at least 15 pixels high.
    return style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this) + 2;
}
