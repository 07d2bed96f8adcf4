#pragma once

#include "shell/find/FindInfoFoldersConditionInfo.h"
#include "shell/workpage/WorkPageNavigatorIntf.h"
#include "shell/workpage/WorkPageShower.h"

#include <QFrame>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QTreeWidgetItem;
class TDomainClass;
class TInfoViewBaseForm;
class TkqCheckTree;

// The navigation pane of the advanced find: the information type to search, the folders to
// search in, and the link that customises the shown view. It shows the type's list page as a find
// page and gives that page the folder condition of the search.
class TAdvancedFindNavigatorFrame : public QFrame,
                                    public IFindInfoFoldersConditionInfo,
                                    public IWorkPageShower,
                                    public IWorkPageNavigator
{
    Q_OBJECT
public:
    explicit TAdvancedFindNavigatorFrame(QWidget *AParent = nullptr);

    // IFindInfoFoldersConditionInfo
    QList<int> GetCheckedFolderIDs() override;
    bool IncludeSubFolders() override;
    QString GetFoldersCondition() override;

    // IWorkPageShower: AKind must be wpkAdvancedFind; a type id other than MinInt selects that type
    // first; the find page of the selected type is shown.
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
    void ShowSelectedPage() override;

    // The type selected; MinInt when the list is empty.
    int GetInfoTypeID() const;
    const TDomainClass *GetInfoClass() const;
    // Selects the type as the user would: the current page is asked first; the find page follows.
    void SelectInfoType(int AInfoTypeID);
    // "自定义当前视图...".
    void CustomizeCurrentView();
    // The tree node of a folder; nullptr when none.
    QTreeWidgetItem *FolderNode(int AFolderID) const;

    QLabel *lblInfoType;
    QComboBox *cbInfoType;
    QLabel *lblFolders;
    TkqCheckTree *tvFolders;
    QCheckBox *cbIncludeSubFolders;
    QLabel *lblCustomizeView;

private:
    void FillInfoTypes();
    void FillFolderTree();
    void InfoTypeChanged();
    void cbInfoTypeActivated(int AIndex);
    TInfoViewBaseForm *GetCurrentInfoView() const;

    IWorkPageNavigatorListener *FListener = nullptr;
    int FShownIndex = -1;
};

// Start-up: the main window makes this pane for the advanced-find panel.
void RegisterAdvancedFindNavigatorFramUnit();
