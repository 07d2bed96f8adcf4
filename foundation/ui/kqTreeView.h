#pragma once

#include <QTreeWidget>

// A tree that can go without scroll bars.
class TkqTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TkqTreeView(QWidget *AParent = nullptr) : QTreeWidget(AParent)
    {
        setHeaderHidden(true);
    }
    bool GetNoScroll() const
    {
        return FNoScroll;
    }
    void SetNoScroll(bool AValue)
    {
        FNoScroll = AValue;
        const Qt::ScrollBarPolicy policy = AValue ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
        setHorizontalScrollBarPolicy(policy);
        setVerticalScrollBarPolicy(policy);
    }

private:
    bool FNoScroll = false;
};
