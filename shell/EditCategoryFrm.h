#pragma once

#include "kqDataEditorBaseFrm.h"
#include "kqDomainBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TCategory;
class TDomainObjectList;

// Renames one category of the category list, in memory; the list checks the new name against
// its other members, saved or not.
class TEditCategoryForm : public TDataEditorBaseForm
{
    Q_OBJECT
public:
    TEditCategoryForm(TCategory *ACategory, TDomainObjectList *AList, QWidget *AOwner);
    ~TEditCategoryForm() override;

    // True on OK (the name has changed in memory, or was left as it was).
    static bool Execute(TCategory *ACategory, TDomainObjectList *AList, QWidget *AOwner);

    void FillControlFieldMap(TCtrlFieldMap *AMap) override;
    // Puts the category back as it was when the dialog opened, unless it closed with OK.
    void RestoreUnlessOK();

    QLabel *stOldName = nullptr;
    QLineEdit *edtNewName = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void btnOKClick();

private:
    void ValidateCategory(TDomainObject *AObject);

    TCategory *FCategory;
    TDomainObjectList *FList;
    IDomainMementoPtr FMemento;
    QString FOldName;
};
