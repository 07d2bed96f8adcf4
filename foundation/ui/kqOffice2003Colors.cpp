/*
 * Maps a desktop colour theme name to one of four schemes, and each scheme to four gradient
 * colours: two for captions and two for bars. GetThemeColorName returns a null string, which
 * matches none of the three names, so the four colour getters all read the default grey row.
 */
#include "foundation/ui/kqOffice2003Colors.h"

QString TkqOffice2003Colors::GetThemeColorName()
{
    return QString();
}

int TkqOffice2003Colors::GetColorSchemeOf(const QString &AThemeColorName)
{
    if (AThemeColorName == QLatin1String("NormalColor"))
        return csBlue;
    if (AThemeColorName == QLatin1String("Metallic"))
        return csSilver;
    if (AThemeColorName == QLatin1String("HomeStead"))
        return csOlive;
    return csNoTheme;
}

int TkqOffice2003Colors::GetColorScheme()
{
    return GetColorSchemeOf(GetThemeColorName());
}

// Any value other than the three named schemes, csNoTheme included, takes the default row.
void TkqOffice2003Colors::GetSchemeColors(int AScheme, QColor &ACaptionStart, QColor &ACaptionStop, QColor &ABarStart,
                                          QColor &ABarStop)
{
    switch (AScheme)
    {
    case csBlue:
        ACaptionStart = QColor(89, 135, 214);
        ACaptionStop = QColor(3, 56, 147);
        ABarStart = QColor(196, 218, 250);
        ABarStop = QColor(160, 191, 245);
        break;
    case csSilver:
        ACaptionStart = QColor(165, 164, 189);
        ACaptionStop = QColor(117, 116, 149);
        ABarStart = QColor(243, 243, 247);
        ABarStop = QColor(216, 216, 230);
        break;
    case csOlive:
        ACaptionStart = QColor(175, 192, 130);
        ACaptionStop = QColor(99, 122, 68);
        ABarStart = QColor(242, 241, 228);
        ABarStop = QColor(218, 218, 170);
        break;
    default:
        ACaptionStart = QColor(128, 128, 128);
        ACaptionStop = QColor(128, 128, 128);
        ABarStart = QColor(246, 245, 244);
        ABarStop = QColor(214, 210, 202);
        break;
    }
}

namespace
{
// Indices follow the order of the output parameters: 0 caption start, 1 caption stop, 2 bar start,
// 3 bar stop. The scheme is looked up again on every call.
QColor SchemeColor(int AWhich)
{
    QColor colors[4];
    TkqOffice2003Colors::GetSchemeColors(TkqOffice2003Colors::GetColorScheme(), colors[0], colors[1], colors[2],
                                         colors[3]);
    return colors[AWhich];
}
} // namespace

QColor TkqOffice2003Colors::GetCaptionGradientStartColor()
{
    return SchemeColor(0);
}

QColor TkqOffice2003Colors::GetCaptionGradientStopColor()
{
    return SchemeColor(1);
}

QColor TkqOffice2003Colors::GetBarGradientStartColor()
{
    return SchemeColor(2);
}

QColor TkqOffice2003Colors::GetBarGradientStopColor()
{
    return SchemeColor(3);
}
