#pragma once

#include "shell/navigation/InfoNavigatorFram.h"

#include <QList>

class TDomainClass;

// The navigation pane of several information types: a list of the types on top and, below it, the
// navigator of the type selected there. The folder commands, the filter and the page showing are
// the inner navigator's.
class TMultiTypesInfoNavigatorFrame : public QFrame,
                                      public IWorkPageShower,
                                      public IInfoViewFilterInfo,
                                      public IInfoNavigator
{
    Q_OBJECT
public:
    explicit TMultiTypesInfoNavigatorFrame(QWidget *AOwner = nullptr);
    ~TMultiTypesInfoNavigatorFrame() override;

    // At least one class (asserted): one node per class in this order; the first is selected.
    void SetInfoClasses(const QList<const TDomainClass *> &AClasses);
    QList<const TDomainClass *> GetInfoClasses() const
    {
        return FInfoClasses;
    }

    // IWorkPageNavigator
    IWorkPageNavigatorListener *GetListener() override;
    void SetListener(IWorkPageNavigatorListener *AListener) override;
    void ShowSelectedPage() override;

    // IWorkPageShower: selects the node of the type (the kind is not looked at); nothing happens
    // for a type without a node.
    void ShowWorkPage(TWorkPageKind AKind, int AInfoTypeID) override;
    void GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID) override;

    // IInfoViewFilterInfo
    QString GetFilterSettingsText() override;
    void SetFilterSettingsText(const QString &AText) override;
    QString GetFilterCondition() override;

    // IInfoNavigator
    int GetInfoTypeID() override;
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

    TInfoNavigatorFrame *GetInfoNavigator() const
    {
        return FInfoNavigator;
    }
    QTreeWidgetItem *GetLastShownNode() const
    {
        return FLastShownNode;
    }
    QString GetRefusalMessage() const
    {
        return FRefusalMessage;
    }
    // The handler of the reselect message (TInfoNavigatorFrame::WM_RESELECT_LAST_NODE).
    void ReselectLastNode();

    QFrame *pnlInfoTypes;
    TkqTreeView *tvInfoTypes;
    TInfoNavigatorFrame *FInfoNavigator;

private:
    void tvInfoTypesChange(QTreeWidgetItem *ANode);
    void FitInfoTypesPanel();

    QList<const TDomainClass *> FInfoClasses;
    QTreeWidgetItem *FLastShownNode = nullptr;
    QString FRefusalMessage;
    bool FReselectPosted = false;
};
