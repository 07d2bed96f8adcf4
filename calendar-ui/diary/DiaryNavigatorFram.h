#pragma once

#include "foundation/domain/kqDomainBase.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/workpage/WorkPageNavigatorIntf.h"
#include "shell/workpage/WorkPageShower.h"

#include <QDate>
#include <QFrame>
#include <QPointer>
#include <QString>

class QLabel;
class QTreeWidgetItem;
class TkqTreeView;

// One node of the diary's date tree: its data is one 32-bit value, the year in the high half and
// the month (year and month nodes) or the range kind (nodes of year 0) in the low half.
class TDateRangeTreeNode
{
public:
    enum TRangeKind
    {
        rkAll = 0,
        rkToday = 1,
        rkThisMonth = 2,
        rkThisYear = 3,
        rkLast7Days = 4,
        rkLast30Days = 5
    };
    static quint32 MakeData(int AYear, int ALow)
    {
        return (quint32(quint16(AYear)) << 16) | quint16(ALow);
    }
    static int YearOf(quint32 AData)
    {
        return int(AData >> 16);
    }
    static int LowOf(quint32 AData)
    {
        return int(AData & 0xFFFF);
    }
    static quint32 DataOf(const QTreeWidgetItem *ANode);
    // The first and last day the node stands for, on the day AToday; false for the root (no limit).
    static bool GetDateRange(quint32 AData, const QDate &AToday, QDate &AStart, QDate &AEnd);
};

// The diary's pane on the navigation bar: "所有日记" with the ranges today, this month, this year,
// the last 7 and 30 days, then a node per year and month that has entries. The selected node's
// dates become the filter of the diary's list page. Years and months of entries saved anywhere in
// the program are added while the pane lives.
class TDiaryNavigatorFrame : public QFrame,
                             public IWorkPageShower,
                             public IWorkPageNavigator,
                             public IInfoViewFilterInfo,
                             public IDomainChangeObserver
{
    Q_OBJECT
public:
    explicit TDiaryNavigatorFrame(QWidget *AOwner = nullptr);
    ~TDiaryNavigatorFrame() override;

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

    // IWorkPageShower: only the diary's list page.
    void ShowWorkPage(TWorkPageKind AKind, int AInfoTypeID) override;
    void GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID) override;

    // IInfoViewFilterInfo: the range condition of the selected node; nothing is stored.
    QString GetFilterSettingsText() override
    {
        return QString();
    }
    void SetFilterSettingsText(const QString &) override
    {
    }
    QString GetFilterCondition() override
    {
        return GetRangeCondition();
    }

    // IDomainChangeObserver: diaries inserted or updated anywhere.
    void ObjectInserted(TDomainObject *AObject) override;
    void ObjectChanged(TDomainObject *AObject) override;
    void ObjectDeleted(TDomainObject *AObject) override;

    // "C_Date >= start AND C_Date < the day after the end" of the selected node; empty for the
    // root or no selection.
    QString GetRangeCondition() const;
    // The same for any node data on the clock's today.
    static QString RangeConditionOf(quint32 AData);

    QTreeWidgetItem *RootNode() const;
    // The node of a range kind, a year (AMonth 0) or a month; nullptr when missing.
    QTreeWidgetItem *FindNode(int AYear, int ALow) const;
    QTreeWidgetItem *GetLastShownNode() const
    {
        return FLastShownNode;
    }
    QString GetRefusalMessage() const
    {
        return FRefusalMessage;
    }
    // "自定义当前视图...".
    void CustomizeCurrentView();

    TkqTreeView *tvDateRange;
    QLabel *lblCustomizeView;

private:
    void BuildTree();
    void AddYearMonth(int AYear, int AMonth);
    QTreeWidgetItem *NewNode(QTreeWidgetItem *AParent, int AIndex, const QString &ACaption, quint32 AData);
    void SelectNodeSilently(QTreeWidgetItem *ANode);
    void tvDateRangeChange(QTreeWidgetItem *ANode);
    void ReselectLastNode();
    TInfoViewBaseForm *GetCurrentDiaryView() const;
    void ShowNodeOnPage(TInfoViewBaseForm *APage, QTreeWidgetItem *ANode);
    void DiarySaved(TDomainObject *AObject);

    IWorkPageNavigatorListener *FListener = nullptr;
    QTreeWidgetItem *FLastShownNode = nullptr;
    QString FRefusalMessage;
    bool FReselectPosted = false;
    bool FObserving = false;
};

// Start-up registration of the unit: the navigator of the diary panel.
void RegisterDiaryNavigatorFramUnit();
