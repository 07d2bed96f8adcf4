#pragma once

#include <QString>

class QWidget;

class TTMSUtils
{
public:
    // The navigation bar's panel (a direct child) whose object name equals AName without regard
    // to letter case, or nullptr.
    static QWidget *FindNavBarPanelByName(QWidget *ANavBar, const QString &AName);
};
