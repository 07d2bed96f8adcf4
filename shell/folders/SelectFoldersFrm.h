#pragma once

#include "foundation/ui/kqBaseFrm.h"
#include "foundation/domain/kqDomainBase.h"

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TInfoObject;
class TkqCheckTree;

// Which folders hold one record: a check tree of the record's kind. Folders made, renamed or
// deleted elsewhere while the dialog is up show at once.
class TSelectFoldersForm : public TkqBaseForm, public IDomainChangeObserver
{
    Q_OBJECT
public:
    TSelectFoldersForm(TInfoObject *AInfo, QWidget *AOwner);
    ~TSelectFoldersForm() override;

    // True on OK; AInfo's folder list has then been changed in memory (the caller saves).
    static bool Execute(TInfoObject *AInfo, QWidget *AOwner);

    void ObjectInserted(TDomainObject *AObject) override;
    void ObjectChanged(TDomainObject *AObject) override;
    void ObjectDeleted(TDomainObject *AObject) override;

    QLabel *lblFolders = nullptr;
    TkqCheckTree *tvFolders = nullptr;
    QPushButton *btnExpandAll = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void btnOKClick();

private:
    void RegisterObservers(bool ARegister);
    void CheckNodesOfInfo();
    QTreeWidgetItem *NodeOfFolder(int AFolderID) const;

    TInfoObject *FInfo;
};
