#pragma once

#include "foundation/ui/kqBaseFrm.h"
#include "foundation/db/kqFindIntf.h"

#include <QString>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidgetItem;
class TDomainDataSetEx;
class TGridView;
class TGridViewSetting;
class TInfoObject;
class TInfoViewDataSet;
class TkqCxGridTableViewExtender;
class TkqTreeView;

// The contacts linked to one record: all contacts by folder on the left, filtered by text if the
// user likes, and the composed list on the right. Only OK writes the list into the record (in
// memory; the caller decides when to save).
class TSelectContactsForm : public TkqBaseForm
{
    Q_OBJECT
public:
    TSelectContactsForm(TInfoObject *AInfo, QWidget *AOwner);
    ~TSelectContactsForm() override;

    // True when closed with OK; AInfo's contact list has then been replaced in memory.
    static bool Execute(TInfoObject *AInfo, QWidget *AOwner);

    // Loads the contacts of the selected folder node (all contacts for the first node), keeping
    // the text filter in force.
    void LoadContacts();
    // Appends the contacts of the selected rows of the contacts grid to the composed list.
    void SelectContacts();
    // Removes the selected rows of the composed list.
    void UnselectContacts();
    void Filter();
    void CancelFilter();
    void UpdateActions();

    TInfoViewDataSet *GetContactsDataSet() const
    {
        return FContactsDataSet.get();
    }
    TDomainDataSetEx *GetSelectedDataSet() const
    {
        return FSelectedDataSet.get();
    }
    // The ids of the composed list, in its current order.
    QList<int> GetSelectedContactIDs() const;

    QLabel *lblFolders = nullptr;
    TkqTreeView *tvFolders = nullptr;
    QPushButton *btnExpandAll = nullptr;
    TGridView *grdContactsMainView = nullptr;
    QLabel *lblSelectedContacts = nullptr;
    TGridView *grdSelectedContactsMainView = nullptr;
    QComboBox *cbFieldGroupKind = nullptr;
    QComboBox *cbTextConditionKind = nullptr;
    QLineEdit *edtTextConditionText = nullptr;
    QAction *actSelect = nullptr;
    QAction *actUnselect = nullptr;
    QAction *actFilter = nullptr;
    QAction *actCancelFilter = nullptr;
    QPushButton *btnFilter = nullptr;
    QPushButton *btnCancelFilter = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnUnselect = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *pmContacts = nullptr;
    QMenu *pmSelectedContacts = nullptr;

public slots:
    void btnOKClick();

protected:
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
    void CreateSelectedDataSet();
    void FillFilterLists();
    void ContactsSortChanged();
    void SelectedSortChanged();
    static void ReadSortInfo(TGridView *AView, TGridViewSetting *ASetting);
    static QString OrderByOf(TGridViewSetting *ASetting);
    static void SetupGrid(TGridView *AView);

    TInfoObject *FInfo;
    std::unique_ptr<TInfoViewDataSet> FContactsDataSet;
    std::unique_ptr<TDomainDataSetEx> FSelectedDataSet;
    std::unique_ptr<TGridViewSetting> FContactsViewSetting;
    std::unique_ptr<TGridViewSetting> FSelectedViewSetting;
    std::unique_ptr<TkqCxGridTableViewExtender> FContactsExtender;
    std::unique_ptr<TkqCxGridTableViewExtender> FSelectedExtender;
    TFindFieldInfoDynArray FFieldInfos;
};
