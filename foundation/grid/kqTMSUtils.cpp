/*
 * Finds the first direct child widget of a navigation bar whose object name equals AName without
 * regard to letter case, giving nullptr for a null bar or no match.
 */
#include "foundation/grid/kqTMSUtils.h"

#include <QWidget>

QWidget *TTMSUtils::FindNavBarPanelByName(QWidget *ANavBar, const QString &AName)
{
    if (ANavBar == nullptr)
        return nullptr;
    for (QWidget *panel : ANavBar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (panel->objectName().compare(AName, Qt::CaseInsensitive) == 0)
            return panel;
    return nullptr;
}
