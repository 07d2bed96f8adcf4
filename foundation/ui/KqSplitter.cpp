/*
 * Paints splitter handles in one colour. The splitter creates its handles through createHandle,
 * and each handle reads the colour from its splitter at paint time, so a colour change only needs
 * every handle repainted.
 */
#include "foundation/ui/KqSplitter.h"

#include <QPainter>
#include <QPaintEvent>
#include <QSplitterHandle>

namespace
{
class TKqSplitterHandle : public QSplitterHandle
{
public:
    TKqSplitterHandle(Qt::Orientation AOrientation, TKqSplitter *AParent)
        : QSplitterHandle(AOrientation, AParent), FSplitter(AParent)
    {
    }

protected:
    void paintEvent(QPaintEvent *AEvent) override
    {
        const QColor color = FSplitter->HandleColor();
        // An invalid colour, which is what a new splitter holds, leaves painting to the style.
        if (!color.isValid())
        {
            QSplitterHandle::paintEvent(AEvent);
            return;
        }
        QPainter painter(this);
        painter.fillRect(AEvent->rect(), color);
    }

private:
    TKqSplitter *FSplitter;
};
} // namespace

TKqSplitter::TKqSplitter(Qt::Orientation AOrientation, QWidget *AParent) : QSplitter(AOrientation, AParent)
{
}

void TKqSplitter::SetHandleColor(const QColor &AColor)
{
    if (AColor == FHandleColor)
        return;
    FHandleColor = AColor;
    for (int i = 0; i < count(); ++i)
        handle(i)->update();
}

QSplitterHandle *TKqSplitter::createHandle()
{
    return new TKqSplitterHandle(orientation(), this);
}
