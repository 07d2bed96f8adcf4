#pragma once

#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/workpage/WorkPageNavigatorIntf.h"
#include "shell/workpage/WorkPageShower.h"
#include "foundation/domain/kqDomainBase.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QMenu;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class TDomainClass;
class TInfoViewBaseForm;
class TInfoViewFilterFrame;
class TkqTreeView;

// The folder commands of an information navigator, used by the main window's File and Folder
// menus and by the folder tree's popup menu.
class IInfoNavigator : public IWorkPageNavigator
{
public:
    virtual int GetInfoTypeID() = 0;
    virtual void SetInfoTypeID(int AInfoTypeID) = 0;
    // MinInt when no folder node is selected.
    virtual int GetSelectedFolderID() = 0;
    virtual QMenu *GetFolderPopupMenu() = 0;
    virtual void SetFolderPopupMenu(QMenu *AMenu) = 0;
    virtual void NewFolder() = 0;
    virtual void DeleteFolder() = 0;
    virtual void EditFolderProperties() = 0;
    virtual void MoveFolderUp() = 0;
    virtual void MoveFolderDown() = 0;
    virtual void MoveFolderTo() = 0;
    virtual bool CanNewFolder() = 0;
    virtual bool CanDeleteFolder() = 0;
    virtual bool CanEditFolderProperties() = 0;
    virtual bool CanMoveFolderUp() = 0;
    virtual bool CanMoveFolderDown() = 0;
    virtual bool CanMoveFolderTo() = 0;
};

// A thin bar drawn in the light bar gradient of the colour scheme, optionally with a caption.
class TNavigatorSepBar : public QWidget
{
    Q_OBJECT
public:
    explicit TNavigatorSepBar(QWidget *AParent = nullptr);
    QString GetCaption() const
    {
        return FCaption;
    }
    void SetCaption(const QString &AValue);
    QColor GetStartColor() const
    {
        return FStart;
    }
    QColor GetStopColor() const
    {
        return FStop;
    }
    // Takes the colour scheme's bar colours again.
    void UpdateColors();

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

private:
    QString FCaption;
    QColor FStart;
    QColor FStop;
};

// The modal dialogs the folder commands open. The defaults are the program's folder dialogs; tests
// and other hosts may put others in their place.
struct TInfoNavigatorFolderDialogs
{
    // True when a folder was created; ANewFolderID its id.
    std::function<bool(int AInfoTypeID, int AParentFolderID, QWidget *AOwner, int &ANewFolderID)> NewFolder;
    // True when the new name was saved.
    std::function<bool(int AFolderID, QWidget *AOwner)> EditFolder;
    // True when the folder was deleted (its records moved or deleted as the user chose).
    std::function<bool(int AInfoTypeID, int AFolderID, QWidget *AOwner)> DeleteFolder;
    // True on OK; AFolderID is then the chosen folder. AValidate refuses a folder with a message.
    std::function<bool(int AInfoTypeID, int &AFolderID, QWidget *AOwner,
                       const std::function<bool(int AFolderID, QString &AMessage)> &AValidate, const QString &APrompt,
                       const QString &ACaption)>
        SelectFolder;

    static TInfoNavigatorFolderDialogs Default();
};

// The navigation pane of one information type: the all-records node, the type's folder tree, the
// type's filter frame when it has one, and the link that customises the current view. It asks its
// listener (the main window) for the type's list page in the mode of the selected node, and keeps
// its folder tree in step with every folder saved or deleted anywhere in the program.
class TInfoNavigatorFrame : public QFrame,
                            public IWorkPageShower,
                            public IInfoViewFilterInfo,
                            public IInfoNavigator,
                            public IDomainChangeObserver
{
    Q_OBJECT
public:
    // The message the navigator posts to itself when the current page refused to be left.
    static constexpr int WM_RESELECT_LAST_NODE = 2999;

    explicit TInfoNavigatorFrame(QWidget *AOwner = nullptr);
    ~TInfoNavigatorFrame() override;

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

    // IWorkPageShower: AKind must be wpkInfo; shows the selected node's page.
    void ShowWorkPage(TWorkPageKind AKind, int AInfoTypeID) override;
    void GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID) override;

    // IInfoViewFilterInfo: empty texts without a filter frame.
    QString GetFilterSettingsText() override;
    void SetFilterSettingsText(const QString &AText) override;
    QString GetFilterCondition() override;

    // IInfoNavigator
    int GetInfoTypeID() override
    {
        return FInfoTypeID;
    }
    // Asserts that the type is registered. Replaces the filter frame, fills the folder tree and
    // selects the all-records node (no page is shown: that is ShowSelectedPage's task).
    void SetInfoTypeID(int AInfoTypeID) override;
    int GetSelectedFolderID() override;
    QMenu *GetFolderPopupMenu() override;
    void SetFolderPopupMenu(QMenu *AMenu) override;
    void NewFolder() override;
    void DeleteFolder() override;
    void EditFolderProperties() override;
    void MoveFolderUp() override;
    void MoveFolderDown() override;
    void MoveFolderTo() override;
    bool CanNewFolder() override;
    bool CanDeleteFolder() override;
    bool CanEditFolderProperties() override;
    bool CanMoveFolderUp() override;
    bool CanMoveFolderDown() override;
    bool CanMoveFolderTo() override;

    // IDomainChangeObserver, for TFolder: folders of this type saved or deleted anywhere.
    void ObjectInserted(TDomainObject *AObject) override;
    void ObjectChanged(TDomainObject *AObject) override;
    void ObjectDeleted(TDomainObject *AObject) override;

    const TDomainClass *GetInfoClass() const
    {
        return FInfoClass;
    }
    TInfoViewFilterFrame *GetFilterFrame() const
    {
        return FFilterFrame;
    }
    // The node shown last (all-records node or a folder node); nullptr before the first type.
    QTreeWidgetItem *GetLastShownNode() const
    {
        return FLastShownNode;
    }
    QString GetRefusalMessage() const
    {
        return FRefusalMessage;
    }
    // The dialogs of the folder commands.
    void SetFolderDialogs(const TInfoNavigatorFolderDialogs &ADialogs)
    {
        FFolderDialogs = ADialogs;
    }
    // The window that owns the folder dialogs: the window of the navigator (the main window).
    QWidget *DialogOwner() const;

    // Asks the listener whether the current page may be left; on refusal the navigator reselects
    // the last shown node after the current event.
    bool CanLeaveCurrentPage();
    // The current page as a list page; nullptr when the listener shows none.
    TInfoViewBaseForm *GetCurrentInfoView() const;
    // The filter frame told that its filter changed.
    void FilterChanged(const QString &ACondition);
    // "自定义当前视图...": the current list page customises its view.
    void CustomizeCurrentView();
    // The handler of WM_RESELECT_LAST_NODE.
    void ReselectLastNode();

    TNavigatorSepBar *pnlInfoFolderSepBar;
    QFrame *pnlInfos;
    TkqTreeView *tvInfos;
    TNavigatorSepBar *pnlInfosSepBar;
    QFrame *pnlInfoFolder;
    TkqTreeView *tvInfoFolder;
    TNavigatorSepBar *pnlFilterSepBar;
    QScrollArea *sbFilter;
    QFrame *pnlFilter; // inside sbFilter
    TNavigatorSepBar *pnlLinksSepBar;
    QFrame *pnlLinks;
    QLabel *lblCustomizeView;

protected:
    void changeEvent(QEvent *AEvent) override;

private:
    void CreateFilterFrame();
    void FreeFilterFrame();
    void FillInfosList();
    void FillFolderTree();
    void ResetObservers(bool ARegister);
    void tvInfosChange(QTreeWidgetItem *ANode);
    void tvInfoFolderChange(QTreeWidgetItem *ANode);
    void tvInfoFolderContextMenu(const QPoint &APos);
    // Shows ANode's records on APage under the wait cursor and sets the caption.
    void ShowNodeOnPage(TInfoViewBaseForm *APage, QTreeWidgetItem *ANode);
    // A node of either tree became the current one: the node of the other tree is let go, and the
    // node's records are shown.
    void TreeNodeChanged(QTreeWidgetItem *ANode, QTreeWidget *AOtherTree);
    // Selects ANode (in either tree) with both trees' change events suspended, clearing the other
    // tree's selection.
    void SelectNodeSilently(QTreeWidgetItem *ANode);
    QTreeWidgetItem *AllItemsNode() const;
    QTreeWidgetItem *SelectedFolderNode() const;
    // The node AStep places after (before, when negative) the selected folder's node among its
    // siblings; nullptr when there is none.
    QTreeWidgetItem *SelectedFolderSibling(int AStep) const;
    // Swaps the orders of the selected folder and ASibling, and moves their nodes.
    void SwapSelectedFolderWith(QTreeWidgetItem *ASibling);
    QTreeWidgetItem *FolderNode(int AFolderID) const;
    bool IsRootFolderNode(QTreeWidgetItem *ANode) const;
    // Puts ANode under AParent (nullptr: the top level) at the place its folder order gives.
    void PlaceFolderNode(QTreeWidgetItem *ANode, QTreeWidgetItem *AParent);
    void ExpandSubtree(QTreeWidgetItem *ANode);
    void ApplyNodeIcons(QTreeWidgetItem *ANode);
    void ApplyBarColors();
    // A folder node that is shown has gone: show its parent's (or the all-records node's) page.
    void ShownNodeRemoved(QTreeWidgetItem *AReplacement);
    void RemoveFolderNode(QTreeWidgetItem *ANode);

    int FInfoTypeID = MinInt;
    const TDomainClass *FInfoClass = nullptr;
    IWorkPageNavigatorListener *FListener = nullptr;
    TInfoViewFilterFrame *FFilterFrame = nullptr;
    QTreeWidgetItem *FLastShownNode = nullptr;
    QString FRefusalMessage;
    QPointer<QMenu> FFolderPopupMenu;
    QHash<int, int> FFolderOrders;
    TInfoNavigatorFolderDialogs FFolderDialogs;
    bool FObserving = false;
    bool FReselectPosted = false;
};
