#pragma once

#include "shell/workpage/NavBarPanelInfo.h"
#include "shell/workpage/WorkPageNavigatorIntf.h"

#include <QMap>
#include <QPointer>
#include <QString>

class QMenu;
class TNavBarPanel;

// Whether the program has what the panel's navigator shows (its pages are registered).
bool CanMakeNavigator(const TNavBarPanelInfo &AInfo);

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
