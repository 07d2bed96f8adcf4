#pragma once

#include "shell/folders/EditFolderFrm.h"

class TCategory;
class TDomainObjectList;

// Renames one category of the category list, in memory; the list checks the new name against
// its other members, saved or not.
class TEditCategoryForm : public TEditNameBaseForm
{
    Q_OBJECT
public:
    TEditCategoryForm(TCategory *ACategory, TDomainObjectList *AList, QWidget *AOwner);
    ~TEditCategoryForm() override;

    // True on OK (the name has changed in memory, or was left as it was).
    static bool Execute(TCategory *ACategory, TDomainObjectList *AList, QWidget *AOwner);

    // Puts the category back as it was when the dialog opened, unless it closed with OK.
    void RestoreUnlessOK();

public slots:
    void btnOKClick() override;

private:
    void ValidateCategory(TDomainObject *AObject);

    TCategory *FCategory;
    TDomainObjectList *FList;
    IDomainMementoPtr FMemento;
    QString FOldName;
};
