/*
 * Draws a captioned separator: the text at FLabelLeft, padded with the configured spaces, and an
 * etched line on both sides of it, a dark row above a light row. The height is fixed at one pixel
 * more than the font's line height. The setters only repaint.
 */
#include "foundation/ui/kqGroupLine.h"

#include <QEvent>
#include <QPainter>

TkqGroupLine::TkqGroupLine(QWidget *AParent) : TkqGroupLine(QString(), AParent)
{
}

TkqGroupLine::TkqGroupLine(const QString &ACaption, QWidget *AParent) : QWidget(AParent), FCaption(ACaption)
{
    // Gives the widget its default width of 120 before the height is fixed from the font.
    resize(120, height());
    UpdateHeight();
}

void TkqGroupLine::SetCaption(const QString &AValue)
{
    FCaption = AValue;
    update();
}

void TkqGroupLine::SetLabelLeft(int AValue)
{
    FLabelLeft = AValue;
    update();
}

void TkqGroupLine::SetAddSpacesBeforeLabelCaption(int AValue)
{
    FSpacesBefore = AValue;
    update();
}

void TkqGroupLine::SetAddSpacesAfterLabelCaption(int AValue)
{
    FSpacesAfter = AValue;
    update();
}

QString TkqGroupLine::GetDisplayText() const
{
    // Negative space counts act as zero.
    return QString(qMax(0, FSpacesBefore), QLatin1Char(' ')) + FCaption +
           QString(qMax(0, FSpacesAfter), QLatin1Char(' '));
}

void TkqGroupLine::UpdateHeight()
{
    setFixedHeight(fontMetrics().height() + 1);
}

QSize TkqGroupLine::sizeHint() const
{
    return QSize(120, fontMetrics().height() + 1);
}

void TkqGroupLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QString text = GetDisplayText();
    const int textWidth = fontMetrics().horizontalAdvance(text);
    const int middle = height() / 2;
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(FLabelLeft, 0, textWidth, height()), Qt::AlignVCenter | Qt::TextExpandTabs, text);
    // Leaves two pixels of gap after the text. On the dark row the left line stops two pixels
    // short of FLabelLeft; on the light row it reaches FLabelLeft.
    const int textRight = FLabelLeft + textWidth + 2;
    painter.setPen(shadow);
    painter.drawLine(0, middle, FLabelLeft - 2, middle);
    painter.drawLine(textRight, middle, width() - 1, middle);
    painter.setPen(highlight);
    painter.drawLine(0, middle + 1, FLabelLeft, middle + 1);
    painter.drawLine(textRight, middle + 1, width() - 1, middle + 1);
}

void TkqGroupLine::changeEvent(QEvent *AEvent)
{
    QWidget::changeEvent(AEvent);
    // A new font changes the text height, so the fixed height is recomputed.
    if (AEvent->type() == QEvent::FontChange)
        UpdateHeight();
    if (AEvent->type() == QEvent::FontChange || AEvent->type() == QEvent::LayoutDirectionChange)
        update();
}
