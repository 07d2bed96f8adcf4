#include "EditCategoryFrm.h"

#include "Folder.h"
#include "SelectFolderFrm.h"
#include "SysUtils.h"
#include "kqDomainObjectList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEditCategoryForm::TEditCategoryForm(TCategory *ACategory, TDomainObjectList *AList, QWidget *AOwner)
    : TDataEditorBaseForm(AOwner), FCategory(ACategory), FList(AList)
{
    KQ_ASSERT(ACategory != nullptr && AList != nullptr);
    setObjectName(QStringLiteral("EditCategoryForm"));
    setWindowTitle(QStringLiteral("编辑类别"));
    setWindowFlag(Qt::Dialog);
    resize(320, 120);
    FMemento = FCategory->CreateMemento();
    FOldName = FCategory->GetName();

    auto *lblOldName = new QLabel(QStringLiteral("旧类别名称:"), this);
    stOldName = new QLabel(FOldName, this);
    stOldName->setObjectName(QStringLiteral("stOldName"));
    stOldName->setTextFormat(Qt::PlainText);
    auto *lblNewName = new QLabel(QStringLiteral("新类别名称:"), this);
    edtNewName = new QLineEdit(FOldName, this);
    edtNewName->setObjectName(QStringLiteral("edtNewName"));
    lblNewName->setBuddy(edtNewName);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *grid = new QGridLayout;
    grid->addWidget(lblOldName, 0, 0);
    grid->addWidget(stOldName, 0, 1);
    grid->addWidget(lblNewName, 1, 0);
    grid->addWidget(edtNewName, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TEditCategoryForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    edtNewName->selectAll();
    edtNewName->setFocus();
}

TEditCategoryForm::~TEditCategoryForm()
{
    RestoreUnlessOK();
}

void TEditCategoryForm::FillControlFieldMap(TCtrlFieldMap *AMap)
{
    AMap->Add(edtNewName, QStringLiteral("C_Name"));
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
