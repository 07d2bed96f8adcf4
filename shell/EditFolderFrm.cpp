#include "EditFolderFrm.h"

#include "Folder.h"
#include "SelectFolderFrm.h"
#include "SysUtils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEditFolderForm::TEditFolderForm(int AFolderID, QWidget *AOwner) : TDataEditorBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditFolderForm"));
    setWindowTitle(QStringLiteral("编辑文件夹"));
    setWindowFlag(Qt::Dialog);
    resize(340, 120);

    TDomainPtr<TFolder> folder = TFolder::Create(AFolderID, false);
    KQ_ASSERT(!folder->IsNew());
    FFolder.reset(folder.release());

    auto *lblOldName = new QLabel(QStringLiteral("旧文件夹名称:"), this);
    stOldName = new QLabel(FFolder->GetName(), this);
    stOldName->setObjectName(QStringLiteral("stOldName"));
    stOldName->setTextFormat(Qt::PlainText);
    auto *lblNewName = new QLabel(QStringLiteral("新文件夹名称:"), this);
    edtNewName = new QLineEdit(FFolder->GetName(), this);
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

    connect(btnOK, &QPushButton::clicked, this, &TEditFolderForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    edtNewName->selectAll();
    edtNewName->setFocus();
}

TEditFolderForm::~TEditFolderForm() = default;

TFolder *TEditFolderForm::GetFolder() const
{
    return static_cast<TFolder *>(FFolder.get());
}

void TEditFolderForm::FillControlFieldMap(TCtrlFieldMap *AMap)
{
    AMap->Add(edtNewName, QStringLiteral("C_Name"));
}

void TEditFolderForm::ValidateFolder(TDomainObject *AObject)
{
    AObject->Validate();
}

void TEditFolderForm::btnOKClick()
{
    TFolder *folder = GetFolder();
    folder->SetName(edtNewName->text().trimmed());
    if (!TkqDataChecker::CheckDomainMethod(folder, this,
                                           TMethod<TDomainObject *>(this, &TEditFolderForm::ValidateFolder)))
        return;
    folder->Save();
    SetModalResult(mrOk);
}

bool TEditFolderForm::Execute(int AFolderID, QWidget *AOwner)
{
    TEditFolderForm form(AFolderID, TSelectFolderForm::OwnerForm(AOwner));
    TSelectFolderForm::CenterOnOwner(&form);
    return form.ShowModal() == mrOk;
}
