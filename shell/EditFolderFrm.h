#pragma once

#include "kqDataEditorBaseFrm.h"
#include "kqDomainBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TFolder;

// Renames one folder.
class TEditFolderForm : public TDataEditorBaseForm
{
    Q_OBJECT
public:
    TEditFolderForm(int AFolderID, QWidget *AOwner);
    ~TEditFolderForm() override;

    // True when the new name was saved.
    static bool Execute(int AFolderID, QWidget *AOwner);

    TFolder *GetFolder() const;
    void FillControlFieldMap(TCtrlFieldMap *AMap) override;

    QLabel *stOldName = nullptr;
    QLineEdit *edtNewName = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void btnOKClick();

private:
    void ValidateFolder(TDomainObject *AObject);

    TDomainObjectPtr FFolder;
};
