/*
 * Creates a folder of one kind under a parent the user picks. The constructor builds an unsaved
 * folder with the kind and a proposed parent: the given folder, or the kind's root when MinInt is
 * passed. It then loads the folder tree for that kind. On OK, btnOKClick takes the trimmed name
 * and, if a node is current, that node as the parent, validates the folder and saves it. Execute
 * then reports the saved folder's id.
 */
#include "shell/folders/NewFolderFrm.h"

#include "foundation/ui/kqDialogButtons.h"
#include "model/records/Folder.h"
#include "model/records/FolderUtils.h"
#include "model/records/InfoTypeMgr.h"
#include "shell/folders/SelectFolderFrm.h"
#include "platform/system/SysUtils.h"
#include "foundation/ui/kqTreeView.h"
#include "shell/widgets/FolderTreeWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewFolderForm::TNewFolderForm(int AInfoTypeID, int AParentFolderID, QWidget *AOwner)
    : TDataEditorBaseForm(AOwner), FInfoTypeID(AInfoTypeID)
{
    setObjectName(QStringLiteral("NewFolderForm"));
    setWindowTitle(QStringLiteral("新文件夹"));
    setWindowFlag(Qt::Dialog);
    resize(340, 420);

    lblFolders = new QLabel(QStringLiteral("请选择待新建文件夹的父文件夹:"), this);
    lblFolders->setObjectName(QStringLiteral("lblFolders"));
    tvFolders = new TkqTreeView(this);
    tvFolders->setObjectName(QStringLiteral("tvFolders"));
    TSelectFolderForm::PrepareFolderTree(tvFolders);
    lblFolders->setBuddy(tvFolders);
    lblName = new QLabel(QStringLiteral("文件夹名称:"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    lblName->setBuddy(edtName);
    btnExpandAll = TSelectFolderForm::CreateExpandAllButton(this, tvFolders);
    QHBoxLayout *buttons = TkqDialogButtons::CreateOKCancel(this, btnOK, btnCancel, btnExpandAll);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(lblName);
    nameRow->addWidget(edtName, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(lblFolders);
    layout->addWidget(tvFolders, 1);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TNewFolderForm::btnOKClick);

    TDomainPtr<TFolder> folder = TFolder::Create(MinInt, false);
    folder->SetInfoTypeID(AInfoTypeID);
    // For example, an AParentFolderID of MinInt, for a kind whose root folder is 7, gives a
    // parentID of 7; any other value is used as given.
    const int parentID =
        AParentFolderID == MinInt ? TInfoTypeMgr::GetInstance(true)->GetRootFolderID(AInfoTypeID) : AParentFolderID;
    folder->SetParentID(parentID);
    // FFolder owns the folder from here on; GetFolder casts it back to TFolder.
    FFolder.reset(folder.release());

    TSelectFolderForm::LoadFolderTree(tvFolders, AInfoTypeID, parentID);
    edtName->setFocus();
}

TNewFolderForm::~TNewFolderForm() = default;

TFolder *TNewFolderForm::GetFolder() const
{
    return static_cast<TFolder *>(FFolder.get());
}

void TNewFolderForm::FillControlFieldMap(TCtrlFieldMap *AMap)
{
    // Ties the name field to C_Name, so a failed name check can point the user at it.
    AMap->Add(edtName, QStringLiteral("C_Name"));
}

void TNewFolderForm::ValidateFolder(TDomainObject *AObject)
{
    AObject->Validate();
}

void TNewFolderForm::btnOKClick()
{
    TFolder *folder = GetFolder();
    folder->SetName(edtName->text().trimmed());
    QTreeWidgetItem *node = tvFolders->currentItem();
    // No node selected leaves the proposed parent.
    if (node != nullptr)
        folder->SetParentID(TFolderTreeWidgets::NodeData(node));
    if (!TkqDataChecker::CheckDomainMethod(folder, this,
                                           TMethod<TDomainObject *>(this, &TNewFolderForm::ValidateFolder)))
        return;
    // Save runs only after the check passes; on failure the dialog stays open and nothing is
    // written.
    folder->Save();
    SetModalResult(mrOk);
}

bool TNewFolderForm::Execute(int AInfoTypeID, int AParentFolderID, QWidget *AOwner, int &ANewFolderID)
{
    TNewFolderForm form(AInfoTypeID, AParentFolderID, TSelectFolderForm::OwnerForm(AOwner));
    TSelectFolderForm::CenterOnOwner(&form);
    if (form.ShowModal() != mrOk)
        return false;
    // The id is read only after OK, by which time btnOKClick has saved the folder.
    ANewFolderID = form.GetFolder()->GetID();
    return true;
}
