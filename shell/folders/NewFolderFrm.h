#pragma once

#include "foundation/ui/kqDataEditorBaseFrm.h"
#include "foundation/domain/kqDomainBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TFolder;
class TkqTreeView;

// A new folder of a kind: its name and the folder it goes under.
class TNewFolderForm : public TDataEditorBaseForm
{
    Q_OBJECT
public:
    // AParentFolderID MinInt proposes the kind's root folder.
    TNewFolderForm(int AInfoTypeID, int AParentFolderID, QWidget *AOwner);
    ~TNewFolderForm() override;

    // True when a folder was created; ANewFolderID is then its id.
    static bool Execute(int AInfoTypeID, int AParentFolderID, QWidget *AOwner, int &ANewFolderID);

    TFolder *GetFolder() const;
    void FillControlFieldMap(TCtrlFieldMap *AMap) override;

    QLabel *lblFolders = nullptr;
    TkqTreeView *tvFolders = nullptr;
    QLabel *lblName = nullptr;
    QLineEdit *edtName = nullptr;
    QPushButton *btnExpandAll = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void btnOKClick();

private:
    void ValidateFolder(TDomainObject *AObject);

    int FInfoTypeID;
    TDomainObjectPtr FFolder;
};
