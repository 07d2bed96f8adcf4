#pragma once

#include "calendar-ui/options/OptionsBaseFram.h"

#include <QFont>

class QLabel;
class QPushButton;
class TStickyNoteColorPalette;

// The defaults of new sticky notes: background colour, font and the font's colour, with a preview.
class TStickyNoteOptionsFrame : public TOptionsBaseFrame
{
    Q_OBJECT
public:
    explicit TStickyNoteOptionsFrame(QWidget *AParent = nullptr);

    QString GetPageCaption() const override;
    void LoadOptions() override;
    quint8 SaveOptions() override;

    // "默认字体...": the font dialog with the page's font.
    void ChooseFont();
    void UpdatePreview();
    const QFont &GetFont() const
    {
        return FFont;
    }

    TStickyNoteColorPalette *cpBackColor;
    QPushButton *btnFont;
    TStickyNoteColorPalette *cpFontColor;
    QLabel *lblFont;
    QLabel *lblPreview;

private:
    QFont FFont;
};
