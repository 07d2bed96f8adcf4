/*
 * A sunken QFrame line whose thickness is held at 2 pixels by its minimum and maximum size across
 * the chosen direction.
 */
#include "foundation/ui/kqSepLine.h"

#include "platform/system/SysUtils.h"

TkqSepLine::TkqSepLine(QWidget *AParent) : QFrame(AParent)
{
    setFrameShadow(QFrame::Sunken);
    resize(60, 2);
    SetOrientation(TkqSepLineOrientation::sloHorizontal);
}

void TkqSepLine::SetOrientation(TkqSepLineOrientation AValue)
{
    KQ_ASSERT(AValue == TkqSepLineOrientation::sloHorizontal || AValue == TkqSepLineOrientation::sloVertical);
    FOrientation = AValue;
    if (AValue == TkqSepLineOrientation::sloHorizontal)
    {
        setFrameShape(QFrame::HLine);
        setMinimumSize(0, 2);
        setMaximumSize(QWIDGETSIZE_MAX, 2);
        // The length carries over when the line turns. A vertical line's height greater than 2
        // becomes the width; failing that the current width is kept if greater than 2; otherwise
        // the width is 60. A 2 x 100 vertical line becomes 100 x 2.
        resize(height() > 2 ? height() : width() > 2 ? width() : 60, 2);
    }
    else
    {
        setFrameShape(QFrame::VLine);
        setMinimumSize(2, 0);
        setMaximumSize(2, QWIDGETSIZE_MAX);
        resize(2, width() > 2 ? width() : height() > 2 ? height() : 60);
    }
}
