/*
 * Renames one category object held by a domain list, without saving it. The constructor takes a
 * memento of the category and shows its name. btnOKClick sets the new name and has the list
 * validate it, putting the old name back on failure. The destructor calls RestoreUnlessOK, so any
 * close other than OK restores the category.
 */
#include "shell/folders/EditCategoryFrm.h"

#include "model/records/Folder.h"
#include "shell/folders/SelectFolderFrm.h"
#include "platform/system/SysUtils.h"
#include "foundation/domain/kqDomainObjectList.h"

#include <QLineEdit>

TEditCategoryForm::TEditCategoryForm(TCategory *ACategory, TDomainObjectList *AList, QWidget *AOwner)
    : TEditNameBaseForm(AOwner, QStringLiteral("EditCategoryForm"), QStringLiteral("编辑类别"), QSize(320, 120),
                        QStringLiteral("旧类别名称:"), QStringLiteral("新类别名称:")),
      FCategory(ACategory), FList(AList)
{
    KQ_ASSERT(ACategory != nullptr && AList != nullptr);
    // The memento is taken before anything changes, so RestoreUnlessOK can undo a rename that a
    // non-OK close leaves behind.
    FMemento = FCategory->CreateMemento();
    FOldName = FCategory->GetName();
    SetOldName(FOldName);
}

TEditCategoryForm::~TEditCategoryForm()
{
    RestoreUnlessOK();
}

void TEditCategoryForm::RestoreUnlessOK()
{
    if (ModalResult() == mrOk || FMemento == nullptr)
        return;
    // Only a changed category goes back, so that an untouched one is not written for nothing.
    if (FCategory->GetName() != FOldName)
        FCategory->RestoreMemento(FMemento);
    FMemento.reset();
}

void TEditCategoryForm::ValidateCategory(TDomainObject *AObject)
{
    FList->Validate(AObject);
}

void TEditCategoryForm::btnOKClick()
{
    const QString newName = edtNewName->text().trimmed();
    const QString current = FCategory->GetName();
    if (newName == current)
    {
        SetModalResult(mrOk);
        return;
    }
    FCategory->SetName(newName);
    if (!TkqDataChecker::CheckDomainMethod(FCategory, this,
                                           TMethod<TDomainObject *>(this, &TEditCategoryForm::ValidateCategory)))
    {
        // Puts back the name held before, so a rejected name never stays on the object.
        FCategory->SetName(current);
        return;
    }
    SetModalResult(mrOk);
}

bool TEditCategoryForm::Execute(TCategory *ACategory, TDomainObjectList *AList, QWidget *AOwner)
{
    TEditCategoryForm form(ACategory, AList, TSelectFolderForm::OwnerForm(AOwner));
    TSelectFolderForm::CenterOnOwner(&form);
    return form.ShowModal() == mrOk;
}
