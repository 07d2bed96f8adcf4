/*
 * Builds and searches the folder trees of information kinds. FillFolderTree clears the tree, adds
 * the optional all-items and deleted-items nodes at the top, then nests the folder rows of
 * TFolderUtils by parent id. Every node keeps its folder id or special value under NodeDataRole,
 * and its normal and selected image indexes under their own roles. FindNode and the Is... tests
 * read that data back. IsFolderNode treats any node whose data is neither special value as a
 * folder.
 */
#include "shell/widgets/FolderTreeWidgets.h"

#include "model/records/Folder.h"
#include "model/records/FolderUtils.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/system/ScopeExit.h"

#include <QTreeWidget>

#include <functional>

namespace
{
// The class must be an info-object class; callers use the result without a further test.
const TInfoObjectClass *InfoClassOf(const TDomainClass *AClass)
{
    const auto *infoClass = dynamic_cast<const TInfoObjectClass *>(AClass);
    KQ_ASSERT(infoClass != nullptr);
    return infoClass;
}

QTreeWidgetItem *NewNode(QTreeWidgetItem *AParent, QTreeWidget *ATree, const QString &AText, int AData, int AImage,
                         int ASelectedImage)
{
    // A null parent puts the node at the top level of ATree. Only column 0 is used.
    auto *node = AParent != nullptr ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(ATree);
    node->setText(0, AText);
    node->setData(0, TFolderUtils::NodeDataRole, AData);
    node->setData(0, TFolderUtils::ImageIndexRole, AImage);
    node->setData(0, TFolderUtils::SelectedImageIndexRole, ASelectedImage);
    return node;
}

QTreeWidgetItem *AddFolderRow(const TInfoObjectClass *AClass, const TFolderUtils::TFolderRow &ARow,
                              QTreeWidgetItem *AParent, QTreeWidget *ATree)
{
    // A row whose ParentID is MinInt is a root folder and takes the root images; every other row
    // takes the folder images.
    const bool root = ARow.ParentID == MinInt;
    return NewNode(AParent, ATree, ARow.Name, ARow.ID,
                   root ? AClass->GetRootFolderImageIndex() : AClass->GetFolderImageIndex(),
                   root ? AClass->GetRootFolderSelectedImageIndex() : AClass->GetFolderSelectedImageIndex());
}
} // namespace

void TFolderTreeWidgets::FillFolderTree(int AInfoTypeID, QTreeWidget *ATree, bool AWithDeletedItemsNode,
                                        bool AWithAllItemsNode)
{
    KQ_ASSERT(ATree != nullptr);
    TInfoTypeMgr *mgr = TInfoTypeMgr::GetInstance(false);
    const TDomainClass *domainClass = mgr == nullptr ? nullptr : mgr->GetInfoClass(AInfoTypeID);
    KQ_ASSERT(domainClass != nullptr);
    const TInfoObjectClass *infoClass = InfoClassOf(domainClass);

    const QList<TFolderUtils::TFolderRow> rows = TFolderUtils::GetFolderRows(AInfoTypeID);
    // Updates are switched off during the rebuild and restored to their previous state on every
    // exit, so a caller that had them off keeps them off.
    const bool updates = ATree->updatesEnabled();
    ATree->setUpdatesEnabled(false);
    const TScopeExit restoreUpdates([&] { ATree->setUpdatesEnabled(updates); });
    ATree->clear();
    // The special nodes go in before the folders, all-items first.
    if (AWithAllItemsNode)
        NewNode(nullptr, ATree, infoClass->GetAllItemsCaption(), TFolderUtils::AllItemsNodeData,
                infoClass->GetAllItemsImageIndex(), infoClass->GetAllItemsSelectedImageIndex());
    if (AWithDeletedItemsNode)
        NewNode(nullptr, ATree, infoClass->GetDeletedItemsCaption(), TFolderUtils::DeletedItemsNodeData,
                infoClass->GetDeletedItemsImageIndex(), infoClass->GetDeletedItemsSelectedImageIndex());
    // A std::function lets the lambda call itself. Each level scans every row, so n folders cost
    // about n² comparisons. Siblings keep their order in the list, and a row whose parent chain
    // never reaches MinInt is never added.
    const std::function<void(int, QTreeWidgetItem *)> addChildren = [&](int AParentID, QTreeWidgetItem *AParent) {
        for (const TFolderUtils::TFolderRow &row : rows)
            if (row.ParentID == AParentID)
                addChildren(row.ID, AddFolderRow(infoClass, row, AParent, ATree));
    };
    // MinInt is the parent id of root folders, so the walk starts there.
    addChildren(MinInt, nullptr);
}

QTreeWidgetItem *TFolderTreeWidgets::AddFolderNode(const TDomainClass *AInfoClass, TFolder *AFolder,
                                                   QTreeWidgetItem *AParent, QTreeWidget *ATree)
{
    KQ_ASSERT(AFolder != nullptr);
    // Turns the folder into a folder row, so the same root or folder image choice applies.
    return AddFolderRow(InfoClassOf(AInfoClass), {AFolder->GetID(), AFolder->GetParentID(), AFolder->GetName()},
                        AParent, ATree);
}

QTreeWidgetItem *TFolderTreeWidgets::AddFolderNodeOfID(const TDomainClass *AInfoClass, int AFolderID,
                                                       QTreeWidget *ATree)
{
    TDomainPtr<TFolder> folder = TFolder::Create(AFolderID, false);
    KQ_ASSERT(!folder->IsNew());
    // When the parent's node is not in the tree, FindNode gives nullptr and the folder lands at
    // the top level.
    QTreeWidgetItem *parent = folder->IsRootFolder() ? nullptr : FindNode(ATree, folder->GetParentID());
    return AddFolderNode(AInfoClass, folder.get(), parent, ATree);
}

QTreeWidgetItem *TFolderTreeWidgets::FindNode(QTreeWidget *ATree, int AData)
{
    // Searches depth first, each node before its children, and the first match wins. Starting
    // below the invisible root covers the special nodes and folders at every level.
    const std::function<QTreeWidgetItem *(QTreeWidgetItem *)> find = [&](QTreeWidgetItem *ANode) -> QTreeWidgetItem * {
        for (int i = 0; i < ANode->childCount(); ++i)
        {
            QTreeWidgetItem *child = ANode->child(i);
            if (NodeData(child) == AData)
                return child;
            if (QTreeWidgetItem *found = find(child))
                return found;
        }
        return nullptr;
    };
    return find(ATree->invisibleRootItem());
}

int TFolderTreeWidgets::NodeData(const QTreeWidgetItem *ANode)
{
    KQ_ASSERT(ANode != nullptr);
    // A node without this data reads as 0.
    return ANode->data(0, TFolderUtils::NodeDataRole).toInt();
}

bool TFolderTreeWidgets::IsAllItemsNode(const QTreeWidgetItem *ANode)
{
    return NodeData(ANode) == TFolderUtils::AllItemsNodeData;
}

bool TFolderTreeWidgets::IsDeletedItemsNode(const QTreeWidgetItem *ANode)
{
    return NodeData(ANode) == TFolderUtils::DeletedItemsNodeData;
}

bool TFolderTreeWidgets::IsFolderNode(const QTreeWidgetItem *ANode)
{
    return !IsAllItemsNode(ANode) && !IsDeletedItemsNode(ANode);
}
