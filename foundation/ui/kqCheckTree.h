#pragma once

#include <QStyledItemDelegate>
#include <QTreeWidget>

// A tree of check boxes whose rows are never lower than the check box itself.
class TkqCheckTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TkqCheckTree(QWidget *AParent = nullptr);
    // The smallest row height: the height of the check box image.
    int StateImageHeight() const;
};
