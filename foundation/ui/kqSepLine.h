#pragma once

#include <QFrame>

enum class TkqSepLineOrientation
{
    sloHorizontal,
    sloVertical
};

// A plain etched line, 2 pixels thick.
class TkqSepLine : public QFrame
{
    Q_OBJECT
public:
    explicit TkqSepLine(QWidget *AParent = nullptr);
    TkqSepLineOrientation GetOrientation() const
    {
        return FOrientation;
    }
    // Asserts on a value that is no orientation. A line left 2 pixels or shorter gets length 60.
    void SetOrientation(TkqSepLineOrientation AValue);

private:
    TkqSepLineOrientation FOrientation = TkqSepLineOrientation::sloHorizontal;
};
