#pragma once

#include "shell/workpage/WorkPageNavigatorIntf.h"
#include "shell/workpage/WorkPageShower.h"

#include <QFrame>
#include <QList>

class QLabel;
class QTreeWidgetItem;
class TkqTreeView;

// The quick-new links under the calendars tree: each takes the current page as
// ICalendarViewAction and runs the matching operation, so they work on the Today page and on the
// calendar page alike. A link whose edit window does not exist yet is hidden.
class TCalendarNavigatorFrame : public QFrame
{
    Q_OBJECT
public:
    TCalendarNavigatorFrame(QWidget *AParent, IWorkPageNavigator *ANavigator);

    // Hides the links whose kind has no edit window.
    void UpdateLinks();
    QList<QLabel *> Links() const
    {
        return FLinks;
    }

private:
    void LinkActivated(int AIndex);

    IWorkPageNavigator *FNavigator;
    QList<QLabel *> FLinks;
};

// The calendars pane of the navigation bar: a tree with the Today page (when the program has it)
// and the calendar page, the quick-new links under it, and a link to the calendar options.
class TCalendarsNavigatorFrame : public QFrame, public IWorkPageNavigator, public IWorkPageShower
{
    Q_OBJECT
public:
    explicit TCalendarsNavigatorFrame(QWidget *AParent = nullptr);

    // IWorkPageNavigator
    IWorkPageNavigatorListener *GetListener() override
    {
        return FListener;
    }
    void SetListener(IWorkPageNavigatorListener *AListener) override
    {
        FListener = AListener;
    }
    void ShowSelectedPage() override;

    // IWorkPageShower: Today (kind 1) and the calendar (kind 2) only.
    void ShowWorkPage(TWorkPageKind AKind, int AInfoTypeID) override;
    void GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID) override;

    QTreeWidgetItem *NodeOfKind(TWorkPageKind AKind) const;
    // "自定义当前视图...": the options dialog on its calendar page, while a node is selected.
    void CustomizeView();

    TkqTreeView *tvCalendars;
    TCalendarNavigatorFrame *fraLinks;
    QLabel *lblCustomize;

private:
    void NodeChanged(QTreeWidgetItem *ANode);
    void SelectSilently(QTreeWidgetItem *ANode);
    void ReselectLastNode();

    IWorkPageNavigatorListener *FListener = nullptr;
    QTreeWidgetItem *FShownNode = nullptr;
    QString FRefusalMessage;
    bool FReselectPosted = false;
};

// The pane as the main window's navigator factory makes it.
QWidget *CreateCalendarsNavigatorFrame(QWidget *AParent);
