/*
 * Holds the fixed table of navigation-bar panels, lookups over it, and a registry of
 * navigator-frame factories keyed by panel kind. Both the table and the registry are
 * function-local statics, built on first use.
 */
#include "shell/workpage/NavBarPanelInfo.h"

#include "shell/workpage/WorkPageShower.h"

#include <QHash>

QList<const TDomainClass *> PanelClasses(const TNavBarPanelInfo &AInfo)
{
    QList<const TDomainClass *> classes;
    // Only nkInfo and nkMultiInfo panels give classes; every other kind gives an empty list.
    if (AInfo.NavigatorKind == nkInfo)
        classes.append(FindInfoClassByName(QString::fromLatin1(AInfo.InfoClass)));
    else if (AInfo.NavigatorKind == nkMultiInfo)
        for (const QString &name : QString::fromLatin1(AInfo.InfoClassNames).split(QLatin1Char(',')))
            classes.append(FindInfoClassByName(name.trimmed()));
    return classes;
}

// -- Navigation-bar panels -----------------------------------------------------------------------

const QList<TNavBarPanelInfo> &GetNavBarPanelInfos()
{
    static const QList<TNavBarPanelInfo> Infos = {
        {"pnlCalendars", nkCalendars, nullptr, nullptr, "日历"},
        {"pnlContact", nkInfo, "TContact", nullptr, "联系人"},
        {"pnlDiary", nkDiary, nullptr, nullptr, "日记"},
        {"pnlEvent", nkInfo, "TEvent", nullptr, "事件"},
        {"pnlTask", nkInfo, "TTask", nullptr, "任务"},
        {"pnlNote", nkMultiInfo, nullptr, "TStickyNote,TNote", "桌面便笺 & 备忘"},
        {"pnlPassword", nkMultiInfo, nullptr, "TPassword,TSoftRegCode,TEmailAccount,TFTPAccount", "密码管理器"},
        {"pnlFavorite", nkInfo, "TFavoriteURL", nullptr, "网址收藏夹"},
        {"pnlAdvancedFind", nkAdvancedFind, nullptr, nullptr, "搜索"},
        {"pnlRecycleBin", nkRecycleBin, nullptr, nullptr, "回收站"},
    };
    return Infos;
}

TNavBarPanelInfo FindNavBarPanelInfo(const QString &APanelName)
{
    for (const TNavBarPanelInfo &info : GetNavBarPanelInfos())
        if (APanelName.compare(QString::fromLatin1(info.PanelName), Qt::CaseInsensitive) == 0)
            return info;
    // The not-found entry has empty names and null class fields, so callers must test
    // NavigatorKind for nkNone.
    return {"", nkNone, nullptr, nullptr, ""};
}

namespace
{
QHash<int, TNavigatorFrameFactory> &NavigatorFrameClasses()
{
    static QHash<int, TNavigatorFrameFactory> Classes;
    return Classes;
}
} // namespace

void RegisterNavigatorFrameClass(TNavigatorKind AKind, TNavigatorFrameFactory AFactory)
{
    // A null factory removes the kind's entry. Registering a kind again replaces the earlier
    // factory.
    if (AFactory)
        NavigatorFrameClasses().insert(int(AKind), AFactory);
    else
        NavigatorFrameClasses().remove(int(AKind));
}

TNavigatorFrameFactory FindNavigatorFrameClass(TNavigatorKind AKind)
{
    // A kind that was never registered gives a null factory.
    return NavigatorFrameClasses().value(int(AKind));
}
