#pragma once

#include "shell/workpage/WorkPageNavigatorIntf.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

class QMenu;
class QWidget;
class TDomainClass;
class TNavBarPanel;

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
// Whether the program has what the panel's navigator shows (its pages are registered).
bool CanMakeNavigator(const TNavBarPanelInfo &AInfo);
// The classes of a several-types panel, by name; nullptr entries for names not registered.
QList<const TDomainClass *> PanelClasses(const TNavBarPanelInfo &AInfo);

// The navigators of the navigation bar's panels, one per panel, made on first use. Freeing the
// factory frees them all, so nothing of a closed file's folder trees survives it.
class TNavigatorFactory
{
public:
    // AFolderMenu is the popup menu of the information navigators' folder trees.
    explicit TNavigatorFactory(QMenu *AFolderMenu = nullptr);
    ~TNavigatorFactory();
    TNavigatorFactory(const TNavigatorFactory &) = delete;
    TNavigatorFactory &operator=(const TNavigatorFactory &) = delete;
    // The panel's navigator, made on first use and placed in the panel; nullptr for a panel
    // without a navigator of its own (the host then uses the null navigator).
    IWorkPageNavigator *GetNavigator(TNavBarPanel *APanel, IWorkPageNavigatorListener *AListener);
    // The navigator made for the panel so far; nullptr when none.
    IWorkPageNavigator *FindNavigator(TNavBarPanel *APanel) const;

private:
    QMap<QString, QPointer<QWidget>> FNavigators;
    QPointer<QMenu> FFolderMenu;
};

// Stands in where no navigator can show a page: shows a plain page without caption.
class TNullWorkPageNavigator : public IWorkPageNavigator
{
public:
    explicit TNullWorkPageNavigator(IWorkPageNavigatorListener *AListener) : FListener(AListener)
    {
    }
    IWorkPageNavigatorListener *GetListener() override
    {
        return nullptr;
    }
    void SetListener(IWorkPageNavigatorListener *AListener) override
    {
        FListener = AListener;
    }
    void ShowSelectedPage() override;

private:
    IWorkPageNavigatorListener *FListener;
};
