/*
 * A dialog for choosing the folders that hold one record, shown as a check tree of the record's
 * kind. The tree is loaded with the shared helpers of TSelectFolderForm, and every node is made
 * checkable and ticked when the record is in that folder. Folder inserts, changes and deletes are
 * observed while the form exists, so nodes appear, are renamed, move under a new parent or vanish.
 * OK requires at least one tick, then adds and removes folders in the record's in-memory list to
 * match the ticks.
 */
#include "shell/folders/SelectFoldersFrm.h"

#include "foundation/ui/kqDialogButtons.h"
#include "model/records/Folder.h"
#include "model/records/FolderUtils.h"
#include "model/records/InfoObject.h"
#include "shell/folders/SelectFolderFrm.h"
#include "platform/system/SysUtils.h"
#include "foundation/ui/kqCheckTree.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/ui/kqUIUtils.h"
#include "shell/widgets/FolderTreeWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace
{
void MakeCheckable(QTreeWidgetItem *ANode, bool AChecked)
{
    // Auto-tristate is removed so that each folder's tick is its own. A parent then never ticks or
    // unticks with its children.
    ANode->setFlags((ANode->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
    ANode->setCheckState(0, AChecked ? Qt::Checked : Qt::Unchecked);
}
} // namespace

TSelectFoldersForm::TSelectFoldersForm(TInfoObject *AInfo, QWidget *AOwner) : TkqBaseForm(AOwner), FInfo(AInfo)
{
    KQ_ASSERT(AInfo != nullptr);
    setObjectName(QStringLiteral("SelectFoldersForm"));
    setWindowTitle(QStringLiteral("选择文件夹"));
    setWindowFlag(Qt::Dialog);
    resize(320, 400);

    lblFolders = new QLabel(QStringLiteral("请选择文件夹:"), this);
    tvFolders = new TkqCheckTree(this);
    tvFolders->setObjectName(QStringLiteral("tvFolders"));
    TSelectFolderForm::PrepareFolderTree(tvFolders);
    lblFolders->setBuddy(tvFolders);
    btnExpandAll = TSelectFolderForm::CreateExpandAllButton(this, tvFolders);
    QHBoxLayout *buttons = TkqDialogButtons::CreateOKCancel(this, btnOK, btnCancel, btnExpandAll);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblFolders);
    layout->addWidget(tvFolders, 1);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TSelectFoldersForm::btnOKClick);

    // No current folder is given, so no node starts current.
    TSelectFolderForm::LoadFolderTree(tvFolders, FInfo->GetInfoTypeID());
    // Ticks are set only after the tree is full, and the observers are registered after that, so
    // notifications always meet a complete tree.
    CheckNodesOfInfo();
    RegisterObservers(true);
}

TSelectFoldersForm::~TSelectFoldersForm()
{
    RegisterObservers(false);
}

void TSelectFoldersForm::RegisterObservers(bool ARegister)
{
    TDomainNotificationMgr *mgr = TDomainNotificationMgr::GetInstance();
    mgr->RegisterInsertedObserver(this, TFolder::ClassInfo(), ARegister);
    mgr->RegisterChangedObserver(this, TFolder::ClassInfo(), ARegister);
    mgr->RegisterDeletedObserver(this, TFolder::ClassInfo(), ARegister);
}

void TSelectFoldersForm::CheckNodesOfInfo()
{
    TInfoFolders *folders = FInfo->GetFolders();
    for (QTreeWidgetItemIterator it(tvFolders); *it != nullptr; ++it)
        MakeCheckable(*it, folders->ContainsID(TFolderTreeWidgets::NodeData(*it)));
}

QTreeWidgetItem *TSelectFoldersForm::NodeOfFolder(int AFolderID) const
{
    return TFolderTreeWidgets::FindNode(tvFolders, AFolderID);
}

void TSelectFoldersForm::ObjectInserted(TDomainObject *AObject)
{
    auto *folder = dynamic_cast<TFolder *>(AObject);
    KQ_ASSERT(folder != nullptr);
    // Folders of other kinds and nodes already in the tree are ignored, so a repeated notice adds
    // nothing.
    if (folder->GetInfoTypeID() != FInfo->GetInfoTypeID() || NodeOfFolder(folder->GetID()) != nullptr)
        return;
    QTreeWidgetItem *parent = NodeOfFolder(folder->GetParentID());
    QTreeWidgetItem *node = TFolderTreeWidgets::AddFolderNode(FInfo->GetDomainClass(), folder, parent, tvFolders);
    MakeCheckable(node, false);
    // Icons are applied over the whole tree, which gives the new node its image.
    TSelectFolderForm::ApplyFolderIcons(tvFolders);
    // The parent is expanded so the new node is visible.
    if (parent != nullptr)
        parent->setExpanded(true);
}

void TSelectFoldersForm::ObjectChanged(TDomainObject *AObject)
{
    auto *folder = dynamic_cast<TFolder *>(AObject);
    KQ_ASSERT(folder != nullptr);
    QTreeWidgetItem *node = NodeOfFolder(folder->GetID());
    if (node == nullptr)
        return;
    node->setText(0, folder->GetName());
    // A folder moved elsewhere in the tree follows its new parent.
    QTreeWidgetItem *parent = NodeOfFolder(folder->GetParentID());
    if (parent != nullptr && node->parent() != parent)
    {
        QTreeWidgetItem *oldParent = node->parent();
        QTreeWidgetItem *taken = oldParent != nullptr
                                     ? oldParent->takeChild(oldParent->indexOfChild(node))
                                     : tvFolders->takeTopLevelItem(tvFolders->indexOfTopLevelItem(node));
        parent->addChild(taken);
        parent->setExpanded(true);
    }
}

void TSelectFoldersForm::ObjectDeleted(TDomainObject *AObject)
{
    auto *folder = dynamic_cast<TFolder *>(AObject);
    KQ_ASSERT(folder != nullptr);
    // A folder that is not listed gives nullptr, and deleting nullptr does nothing. Deleting a
    // node removes it from the tree together with its children.
    delete NodeOfFolder(folder->GetID());
}

void TSelectFoldersForm::btnOKClick()
{
    bool anyChecked = false;
    // The scan stops at the first tick found.
    for (QTreeWidgetItemIterator it(tvFolders); *it != nullptr && !anyChecked; ++it)
        anyChecked = (*it)->checkState(0) == Qt::Checked;
    if (!anyChecked)
    {
        // A record must stay in at least one folder, so OK with no tick keeps the dialog open.
        TMsgBoxUtils::ShowInfo(QStringLiteral("请至少选择一个文件夹。"), this);
        return;
    }
    TInfoFolders *folders = FInfo->GetFolders();
    // Only the differences are applied. Ticked folders missing from the record are added under the
    // node's text, and unticked ones the record holds are removed.
    for (QTreeWidgetItemIterator it(tvFolders); *it != nullptr; ++it)
    {
        const int id = TFolderTreeWidgets::NodeData(*it);
        const bool checked = (*it)->checkState(0) == Qt::Checked;
        if (checked && !folders->ContainsID(id))
            folders->Add(id, (*it)->text(0));
        else if (!checked && folders->ContainsID(id))
            folders->Remove(id);
    }
    SetModalResult(mrOk);
}

bool TSelectFoldersForm::Execute(TInfoObject *AInfo, QWidget *AOwner)
{
    // The form lives on the stack, so its destructor unregisters the observers when Execute
    // returns.
    TSelectFoldersForm form(AInfo, TSelectFolderForm::OwnerForm(AOwner));
    TSelectFolderForm::CenterOnOwner(&form);
    return form.ShowModal() == mrOk;
}
