#pragma once

#include <QString>

class TWorkPageBaseForm;
class TWorkPageClass;
class IWorkPageNavigatorListener;

// A navigator frame: it lists what can be shown and asks its listener (the main window) for the
// pages. A navigator switches pages in this order: it may ask CanLeaveWorkPage and LeavingWorkPage,
// then CreateWorkPage, configures the page, sets the caption with SetWorkPageCaption and finally
// calls ActivateWorkPage.
class IWorkPageNavigator
{
public:
    virtual ~IWorkPageNavigator() = default;
    virtual IWorkPageNavigatorListener *GetListener() = 0;
    virtual void SetListener(IWorkPageNavigatorListener *AListener) = 0;
    // Shows the page of the navigator's current selection.
    virtual void ShowSelectedPage() = 0;
};

// The host of the pages (the main window).
class IWorkPageNavigatorListener
{
public:
    virtual ~IWorkPageNavigatorListener() = default;
    // The new current page, created but not yet shown.
    virtual TWorkPageBaseForm *CreateWorkPage(const TWorkPageClass *APageClass) = 0;
    // Shows the page created last and discards the one before.
    virtual void ActivateWorkPage() = 0;
    // The page shown now; the null page when none.
    virtual TWorkPageBaseForm *GetCurrentWorkPage() = 0;
    virtual bool CanLeaveWorkPage(QString &AMessage) = 0;
    virtual void LeavingWorkPage() = 0;
    // The caption of the current page and of the main window.
    virtual void SetWorkPageCaption(const QString &ACaption) = 0;
};
