#include "shell/mainwindow/TBXThemeFrm.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace
{
TTBXThemeForm *GInstance = nullptr;
}

TTBXThemeForm::TTBXThemeForm(QApplication *AApplication) : QObject(AApplication)
{
    GInstance = this;
    if (AApplication == nullptr)
        return;
    // A style the platform lacks leaves the platform's own: the program still runs, only less uniform.
    if (QStyle *style = QStyleFactory::create(ThemeStyleName()))
    {
        AApplication->setStyle(style);
        AApplication->setPalette(style->standardPalette());
    }
}

TTBXThemeForm::~TTBXThemeForm()
{
    if (GInstance == this)
        GInstance = nullptr;
}

TTBXThemeForm *TTBXThemeForm::Instance()
{
    return GInstance;
}

QString TTBXThemeForm::ThemeStyleName()
{
    return QStringLiteral("Fusion");
}
