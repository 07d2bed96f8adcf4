#pragma once

#include "platform/system/SysUtils.h"
#include "shell/workpage/WorkPageNavigatorIntf.h"

#include <QHBoxLayout>
#include <QString>
#include <QStringList>
#include <QWidget>

class IFindInfoFoldersConditionInfo;
class IInfoViewFilterInfo;
class TInfoViewBaseForm;

// The main window's side of page hosting for tests of the navigation panes: it makes the page a
// pane asks for inside the given widget (added to its layout), shows it on activation and drops the
// one before, keeps the caption and answers whether the page may be left. As in the main window,
// the new page is the current one from its creation; the one before stays shown until activation.
// Every call is recorded: "Create:<page class>", "Activate", "CanLeave", "Leaving", "Caption:<text>".
class TTestPageHost : public IWorkPageNavigatorListener
{
public:
    explicit TTestPageHost(QWidget *APageParent);
    ~TTestPageHost() override;
    TTestPageHost(const TTestPageHost &) = delete;
    TTestPageHost &operator=(const TTestPageHost &) = delete;

    TWorkPageBaseForm *CreateWorkPage(const TWorkPageClass *APageClass) override;
    void ActivateWorkPage() override;
    TWorkPageBaseForm *GetCurrentWorkPage() override;
    bool CanLeaveWorkPage(QString &AMessage) override;
    void LeavingWorkPage() override;
    void SetWorkPageCaption(const QString &ACaption) override;

    // The current page as a list page; nullptr when there is none or it is no list page.
    TInfoViewBaseForm *Page() const;
    // How many recorded calls begin with ACall ("Create:", "CanLeave").
    int CallCount(const QString &ACall) const;

    QStringList Calls;
    QString Caption;
    // What CanLeaveWorkPage answers, and the message it gives with the answer.
    bool AllowLeave = true;
    QString RefusalMessage;
    // Handed to every list page made; not owned.
    IInfoViewFilterInfo *FilterInfo = nullptr;
    IFindInfoFoldersConditionInfo *FindFoldersInfo = nullptr;
    // The record kind set on list pages; MinInt: the kind of the page's own record class.
    int InfoTypeID = MinInt;

private:
    QWidget *FPageParent;
    TWorkPageBaseForm *FCurrent = nullptr;
    TWorkPageBaseForm *FPrevious = nullptr;
};

// The main window in small: a navigation pane of the given class at the left, with the window as
// its page host, and the pages it makes at the right.
template <class TNavigator> class TTestPaneWindow : public QWidget, public TTestPageHost
{
public:
    explicit TTestPaneWindow(int APaneWidth = 200) : TTestPageHost(this)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        Navigator = new TNavigator(this);
        Navigator->setFixedWidth(APaneWidth);
        layout->addWidget(Navigator);
        Navigator->SetListener(this);
    }

    TNavigator *Navigator;
};
