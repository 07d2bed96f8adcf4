#pragma once

#include <QList>
#include <QString>

class QWidget;
class TDomainClass;

// What kind of navigator a navigation-bar panel holds.
enum TNavigatorKind : quint8
{
    nkNone = 0,
    nkInfo = 1,      // one information type
    nkMultiInfo = 2, // several information types
    nkCalendars = 3,
    nkDiary = 4,
    nkAdvancedFind = 5,
    nkRecycleBin = 6
};

// One panel of the navigation bar, fixed in the program.
struct TNavBarPanelInfo
{
    const char *PanelName;
    TNavigatorKind NavigatorKind;
    const char *InfoClass;      // one-type panels
    const char *InfoClassNames; // several-types panels: class names separated by ","
    const char *Caption;
};

// Makes the navigator frame of a panel kind that the shell does not make itself (the calendars
// pane); the frame implements IWorkPageNavigator (and IWorkPageShower to select its nodes).
// Filled at start-up by the library that has the frame.
using TNavigatorFrameFactory = QWidget *(*)(QWidget *AParent);
void RegisterNavigatorFrameClass(TNavigatorKind AKind, TNavigatorFrameFactory AFactory);
TNavigatorFrameFactory FindNavigatorFrameClass(TNavigatorKind AKind);

// The ten panels in the order they are searched.
const QList<TNavBarPanelInfo> &GetNavBarPanelInfos();
// The entry of the panel named so (letter case ignored); an entry of kind nkNone when none.
TNavBarPanelInfo FindNavBarPanelInfo(const QString &APanelName);
// The classes of a several-types panel, by name; nullptr entries for names not registered.
QList<const TDomainClass *> PanelClasses(const TNavBarPanelInfo &AInfo);
