#pragma once

#include <QColor>
#include <QString>

// The Office 2003 caption and bar colours of the desktop's colour scheme. Linux desktops have no
// such schemes, so the theme colour name is empty and every query gives the "no theme" row; the
// mapping from a colour name is kept for the schemes the names stand for.
class TkqOffice2003Colors
{
public:
    enum TColorScheme
    {
        csBlue = 0,
        csSilver = 1,
        csOlive = 2,
        csNoTheme = 3
    };
    static QString GetThemeColorName();
    // "NormalColor" blue, "Metallic" silver, "HomeStead" olive, anything else no theme.
    static int GetColorSchemeOf(const QString &AThemeColorName);
    static int GetColorScheme();
    static void GetSchemeColors(int AScheme, QColor &ACaptionStart, QColor &ACaptionStop, QColor &ABarStart,
                                QColor &ABarStop);
    static QColor GetCaptionGradientStartColor();
    static QColor GetCaptionGradientStopColor();
    static QColor GetBarGradientStartColor();
    // Also the colour of splitters.
    static QColor GetBarGradientStopColor();
};
