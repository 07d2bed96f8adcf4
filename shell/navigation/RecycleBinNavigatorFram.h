#pragma once

#include "shell/workpage/WorkPageNavigatorIntf.h"
#include "shell/workpage/WorkPageShower.h"

#include <QFrame>

class QAction;
class QLabel;
class QMenu;
class QTreeWidgetItem;
class TDomainClass;
class TInfoViewBaseForm;
class TkqTreeView;

// The navigation pane "回收站": one node per information type; selecting one shows that type's
// deleted records on its list page in deleted-records mode, where they are restored or removed
// for good. The pane also empties the recycle bin of the selected type.
class TRecycleBinNavigatorFrame : public QFrame, public IWorkPageShower, public IWorkPageNavigator
{
    Q_OBJECT
public:
    explicit TRecycleBinNavigatorFrame(QWidget *AParent = nullptr);

    // IWorkPageShower: AKind must be wpkRecycleBin; a type id other than MinInt selects that type's
    // node first (no such node: the selection stays); then the page of the selected node is shown.
    void ShowWorkPage(TWorkPageKind AKind, int AInfoTypeID) override;
    void GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID) override;

    // IWorkPageNavigator
    IWorkPageNavigatorListener *GetListener() override
    {
        return FListener;
    }
    void SetListener(IWorkPageNavigatorListener *AListener) override
    {
        FListener = AListener;
    }
    // The first node is selected when none is; a new page of the selected type is shown.
    void ShowSelectedPage() override;

    // The class of the selected node; nullptr when none is selected.
    const TDomainClass *GetSelectedInfoClass() const;
    // The type id of the selected node; MinInt when none is selected.
    int GetInfoTypeID() const;
    // The node of a type; nullptr when the pane lists no such type.
    QTreeWidgetItem *NodeOfType(int AInfoTypeID) const;

    // "清空…": asks, then removes every deleted record of the selected type for good and refreshes
    // the page.
    void EmptyDeletedInfos();
    // "自定义当前视图...".
    void CustomizeCurrentView();

    TkqTreeView *tvInfoTypes;
    QMenu *pmInfoTypes;
    QAction *actEmptyDeletedInfos;
    QLabel *lblCustomizeView;

private:
    void FillInfoTypes();
    void SelectNodeQuietly(QTreeWidgetItem *ANode);
    void NodeSelected(QTreeWidgetItem *ANode);
    void ShowContextMenu(const QPoint &APos);
    TInfoViewBaseForm *GetCurrentInfoView() const;

    IWorkPageNavigatorListener *FListener = nullptr;
};

// Start-up: the main window makes this pane for the recycle-bin panel.
void RegisterRecycleBinNavigatorFramUnit();
