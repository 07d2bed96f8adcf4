/*
 * Draws an optional bold caption strip across the top of a frame and moves the contents below it.
 * Whether the strip is a gradient, and its colours, come from the setters. While the Office 2003
 * style is on, ApplyCaptionStyle overrides them with the scheme's colours each time a setter or a
 * style, palette or theme change calls it.
 */
#include "foundation/ui/KqPanel.h"

#include "foundation/ui/kqOffice2003Colors.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

TKqPanel::TKqPanel(QWidget *AParent) : QFrame(AParent)
{
    // Both ends start as the button colour, so a gradient shown before any colours are set paints
    // a flat strip.
    FStart = palette().color(QPalette::Button);
    FStop = FStart;
}

void TKqPanel::SetOffice2003CaptionStyle(bool AValue)
{
    FOffice2003CaptionStyle = AValue;
    ApplyCaptionStyle();
}

void TKqPanel::SetCaption(const QString &AValue)
{
    FCaption = AValue;
    // The top margin keeps child layouts below the strip; an empty caption draws no strip and
    // takes no space.
    setContentsMargins(0, FCaption.isEmpty() ? 0 : CaptionHeight(), 0, 0);
    update();
}

void TKqPanel::SetGradient(bool AValue)
{
    FGradient = AValue;
    ApplyCaptionStyle();
}

void TKqPanel::SetGradientColors(const QColor &AStart, const QColor &AStop)
{
    FStart = AStart;
    FStop = AStop;
    ApplyCaptionStyle();
}

void TKqPanel::ApplyCaptionStyle()
{
    if (FOffice2003CaptionStyle)
    {
        // Turning the style off later keeps the gradient flag and colours set here.
        FGradient = true;
        FStart = TkqOffice2003Colors::GetCaptionGradientStartColor();
        FStop = TkqOffice2003Colors::GetCaptionGradientStopColor();
    }
    update();
}

int TKqPanel::CaptionHeight() const
{
    // With no height set, a font 12 pixels high gives a 20-pixel strip.
    return FCaptionHeight > 0 ? FCaptionHeight : fontMetrics().height() + 8;
}

void TKqPanel::SetCaptionHeight(int AValue)
{
    // A negative height becomes 0, the font-based height.
    FCaptionHeight = qMax(0, AValue);
    setContentsMargins(0, FCaption.isEmpty() ? 0 : CaptionHeight(), 0, 0);
    update();
}

void TKqPanel::paintEvent(QPaintEvent *AEvent)
{
    QFrame::paintEvent(AEvent);
    if (FCaption.isEmpty())
        return;
    QPainter painter(this);
    const QRect strip(0, 0, width(), CaptionHeight());
    if (FGradient)
    {
        // Runs vertically from FStart at the top edge to FStop at the bottom, with white text over
        // it.
        QLinearGradient gradient(strip.topLeft(), strip.bottomLeft());
        gradient.setColorAt(0, FStart);
        gradient.setColorAt(1, FStop);
        painter.fillRect(strip, gradient);
        painter.setPen(Qt::white);
    }
    else
    {
        painter.fillRect(strip, palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::ButtonText));
    }
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(strip.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, FCaption);
}

void TKqPanel::changeEvent(QEvent *AEvent)
{
    QFrame::changeEvent(AEvent);
    // The desktop's theme changed: take the scheme's colours again.
    if (AEvent->type() == QEvent::StyleChange || AEvent->type() == QEvent::PaletteChange ||
        AEvent->type() == QEvent::ThemeChange)
        ApplyCaptionStyle();
}
