#pragma once

#include <QTimer>
#include <QTreeWidget>

// A tree that can go without scroll bars. Its one column is as wide as its widest shown node, and
// at least as wide as the tree: a deep folder tree scrolls sideways instead of cutting the names,
// and a selected row is highlighted across the whole tree.
class TkqTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TkqTreeView(QWidget *AParent = nullptr);
    bool GetNoScroll() const
    {
        return FNoScroll;
    }
    void SetNoScroll(bool AValue);
    // Sizes the column to the nodes shown now (also done by itself after every change of them).
    void FitColumnToNodes();

protected:
    void updateGeometries() override;

private:
    bool FNoScroll = false;
    QTimer FFitTimer;
};
