#pragma once

#include <QFrame>

// A container without bevel and without caption.
class TkqCtrlPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TkqCtrlPanel(QWidget *AParent = nullptr) : QFrame(AParent)
    {
        setFrameShape(QFrame::NoFrame);
        setContentsMargins(0, 0, 0, 0);
    }
};
