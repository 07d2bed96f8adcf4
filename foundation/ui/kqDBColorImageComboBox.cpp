/*
 * Makes colour swatch icons from the library's colour numbers and appends combo-box items that
 * carry them, each with its value as item data and its tag under TagRole.
 */
#include "foundation/ui/kqDBColorImageComboBox.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

QColor TkqImageComboBoxProperties::ToQColor(int AColor)
{
    if (AColor == clNoColor || AColor == clDefaultColor)
        return QApplication::palette().color(QPalette::Base);
    // Bytes are read from low to high as red, green, blue: 0x00FF8040 gives red 0x40, green 0x80
    // and blue 0xFF.
    return QColor(AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
}

int TkqImageComboBoxProperties::AddColorImage(int AColor)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(AColor));
    painter.drawRect(1, 1, 14, 14);
    painter.end();
    Images.append(QIcon(pixmap));
    return Images.size() - 1;
}

void TkqImageComboBoxProperties::AddColorItem(QComboBox *ACombo, const QString &ADescription, int AColor, int ATag,
                                              const QVariant &AValue)
{
    const int image = AddColorImage(AColor);
    ACombo->addItem(Images.at(image), ADescription, AValue);
    // The item just added is the last one, so its row is count() - 1.
    ACombo->setItemData(ACombo->count() - 1, ATag, TkqDBColorImageComboBox::TagRole);
}

TkqDBColorImageComboBox::TkqDBColorImageComboBox(QWidget *AParent) : QComboBox(AParent)
{
    setIconSize(QSize(16, 16));
}
