#pragma once

#include "foundation/ui/kqDataEditorBaseFrm.h"
#include "foundation/domain/kqDomainBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TFolder;

// The base of the dialogs that rename one object: the old name shown (stOldName), the new one
// edited (edtNewName, the control of "C_Name" for the data checker), "确定" running btnOKClick and
// "取消". A derived dialog hands the old name to SetOldName once it knows it.
class TEditNameBaseForm : public TDataEditorBaseForm
{
    Q_OBJECT
public:
    void FillControlFieldMap(TCtrlFieldMap *AMap) override;
    virtual void btnOKClick() = 0;

    QLabel *stOldName = nullptr;
    QLineEdit *edtNewName = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    // AName is the dialog's object name, ACaption its title; AOldCaption and ANewCaption label the
    // two names.
    TEditNameBaseForm(QWidget *AOwner, const QString &AName, const QString &ACaption, const QSize &ASize,
                      const QString &AOldCaption, const QString &ANewCaption);
    // Shows AName as the old name and proposes it, selected and focused, as the new one.
    void SetOldName(const QString &AName);
};

// Renames one folder.
class TEditFolderForm : public TEditNameBaseForm
{
    Q_OBJECT
public:
    TEditFolderForm(int AFolderID, QWidget *AOwner);
    ~TEditFolderForm() override;

    // True when the new name was saved.
    static bool Execute(int AFolderID, QWidget *AOwner);

    TFolder *GetFolder() const;

public slots:
    void btnOKClick() override;

private:
    void ValidateFolder(TDomainObject *AObject);

    TDomainObjectPtr FFolder;
};
