#pragma once

#include <QComboBox>
#include <QList>

// Colour values are stored as the library's colour numbers: 0x00BBGGRR, with two special values.
constexpr int clNoColor = 0x1FFFFFFF;      // no colour
constexpr int clDefaultColor = 0x20000000; // the default colour; "no colour" in event and task columns

// The items of a colour list: each with a swatch of its colour.
class TkqImageComboBoxProperties
{
public:
    // A 16 x 16 swatch: a black frame filled with the colour (no colour and the default colour are
    // drawn in the window colour); returns its index in Images.
    int AddColorImage(int AColor);
    // Appends an item showing the colour's swatch; AValue is what the bound column holds.
    void AddColorItem(QComboBox *ACombo, const QString &ADescription, int AColor, int ATag, const QVariant &AValue);
    static QColor ToQColor(int AColor);

    QList<QIcon> Images;
};

// A list of colours with swatches. Bind it to a column with TDataBinding: the column holds the
// chosen item's value.
class TkqDBColorImageComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TkqDBColorImageComboBox(QWidget *AParent = nullptr);
    TkqImageComboBoxProperties &Properties()
    {
        return FProperties;
    }
    void AddColorItem(const QString &ADescription, int AColor, int ATag, const QVariant &AValue)
    {
        FProperties.AddColorItem(this, ADescription, AColor, ATag, AValue);
    }
    static constexpr int TagRole = Qt::UserRole + 1;

private:
    TkqImageComboBoxProperties FProperties;
};
