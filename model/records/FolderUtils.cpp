#include "model/records/FolderUtils.h"

#include "model/records/Folder.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"

#include <QHash>
#include <QTreeWidget>

#include <functional>

namespace
{
struct TFolderRow
{
    int ID;
    int ParentID;
    QString Name;
};

// The folders of a kind in C_Order order.
QList<TFolderRow> FoldersOfInfoType(int AInfoTypeID)
{
    QList<TFolderRow> rows;
    const IDataSetSourcePtr source = TFolderGateway::SelectFoldersOfInfoType(AInfoTypeID, 0);
    TDataSet *dataSet = source->GetDataSet();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
    {
        TField *parent = dataSet->FieldByName(QStringLiteral("C_ParentID"));
        rows.append({dataSet->FieldByName(QStringLiteral("C_ID"))->AsInteger(),
                     parent->IsNull() ? MinInt : parent->AsInteger(),
                     dataSet->FieldByName(QStringLiteral("C_Name"))->AsString()});
    }
    return rows;
}

const TInfoObjectClass *InfoClassOf(const TDomainClass *AClass)
{
    const auto *infoClass = dynamic_cast<const TInfoObjectClass *>(AClass);
    KQ_ASSERT(infoClass != nullptr);
    return infoClass;
}

QTreeWidgetItem *NewNode(QTreeWidgetItem *AParent, QTreeWidget *ATree, const QString &AText, int AData, int AImage,
                         int ASelectedImage)
{
    auto *node = AParent != nullptr ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(ATree);
    node->setText(0, AText);
    node->setData(0, TFolderUtils::NodeDataRole, AData);
    node->setData(0, TFolderUtils::ImageIndexRole, AImage);
    node->setData(0, TFolderUtils::SelectedImageIndexRole, ASelectedImage);
    return node;
}

QTreeWidgetItem *AddFolderRow(const TInfoObjectClass *AClass, const TFolderRow &ARow, QTreeWidgetItem *AParent,
                              QTreeWidget *ATree)
{
    const bool root = ARow.ParentID == MinInt;
    return NewNode(AParent, ATree, ARow.Name, ARow.ID,
                   root ? AClass->GetRootFolderImageIndex() : AClass->GetFolderImageIndex(),
                   root ? AClass->GetRootFolderSelectedImageIndex() : AClass->GetFolderSelectedImageIndex());
}
} // namespace

void TFolderUtils::FillFolderTree(int AInfoTypeID, QTreeWidget *ATree, bool AWithDeletedItemsNode,
                                  bool AWithAllItemsNode)
{
    KQ_ASSERT(ATree != nullptr);
    TInfoTypeMgr *mgr = TInfoTypeMgr::GetInstance(false);
    const TDomainClass *domainClass = mgr == nullptr ? nullptr : mgr->GetInfoClass(AInfoTypeID);
    KQ_ASSERT(domainClass != nullptr);
    const TInfoObjectClass *infoClass = InfoClassOf(domainClass);

    const QList<TFolderRow> rows = FoldersOfInfoType(AInfoTypeID);
    const bool updates = ATree->updatesEnabled();
    ATree->setUpdatesEnabled(false);
    try
    {
        ATree->clear();
        if (AWithAllItemsNode)
            NewNode(nullptr, ATree, infoClass->GetAllItemsCaption(), AllItemsNodeData,
                    infoClass->GetAllItemsImageIndex(), infoClass->GetAllItemsSelectedImageIndex());
        if (AWithDeletedItemsNode)
            NewNode(nullptr, ATree, infoClass->GetDeletedItemsCaption(), DeletedItemsNodeData,
                    infoClass->GetDeletedItemsImageIndex(), infoClass->GetDeletedItemsSelectedImageIndex());
        const std::function<void(int, QTreeWidgetItem *)> addChildren = [&](int AParentID, QTreeWidgetItem *AParent) {
            for (const TFolderRow &row : rows)
                if (row.ParentID == AParentID)
                    addChildren(row.ID, AddFolderRow(infoClass, row, AParent, ATree));
        };
        addChildren(MinInt, nullptr);
    }
    catch (...)
    {
        ATree->setUpdatesEnabled(updates);
        throw;
    }
    ATree->setUpdatesEnabled(updates);
}

QTreeWidgetItem *TFolderUtils::AddFolderNode(const TDomainClass *AInfoClass, TFolder *AFolder, QTreeWidgetItem *AParent,
                                             QTreeWidget *ATree)
{
    KQ_ASSERT(AFolder != nullptr);
    return AddFolderRow(InfoClassOf(AInfoClass), {AFolder->GetID(), AFolder->GetParentID(), AFolder->GetName()},
                        AParent, ATree);
}

QTreeWidgetItem *TFolderUtils::AddFolderNodeOfID(const TDomainClass *AInfoClass, int AFolderID, QTreeWidget *ATree)
{
    TDomainPtr<TFolder> folder = TFolder::Create(AFolderID, false);
    KQ_ASSERT(!folder->IsNew());
    QTreeWidgetItem *parent = folder->IsRootFolder() ? nullptr : FindNode(ATree, folder->GetParentID());
    return AddFolderNode(AInfoClass, folder.get(), parent, ATree);
}

QTreeWidgetItem *TFolderUtils::FindNode(QTreeWidget *ATree, int AData)
{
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

int TFolderUtils::NodeData(const QTreeWidgetItem *ANode)
{
    KQ_ASSERT(ANode != nullptr);
    return ANode->data(0, NodeDataRole).toInt();
}

bool TFolderUtils::IsAllItemsNode(const QTreeWidgetItem *ANode)
{
    return NodeData(ANode) == AllItemsNodeData;
}

bool TFolderUtils::IsDeletedItemsNode(const QTreeWidgetItem *ANode)
{
    return NodeData(ANode) == DeletedItemsNodeData;
}

bool TFolderUtils::IsFolderNode(const QTreeWidgetItem *ANode)
{
    return !IsAllItemsNode(ANode) && !IsDeletedItemsNode(ANode);
}

QList<int> TFolderUtils::GetDescendantFolderIDs(int AInfoTypeID, int AFolderID, bool AIncludeSelf)
{
    const QList<TFolderRow> rows = FoldersOfInfoType(AInfoTypeID);
    QList<int> ids;
    if (AIncludeSelf)
        ids << AFolderID;
    const std::function<void(int)> addChildren = [&](int AParentID) {
        for (const TFolderRow &row : rows)
            if (row.ParentID == AParentID && !ids.contains(row.ID))
            {
                ids << row.ID;
                addChildren(row.ID);
            }
    };
    addChildren(AFolderID);
    if (!AIncludeSelf)
        ids.removeAll(AFolderID);
    return ids;
}

bool TFolderUtils::IsDescendantFolder(int AInfoTypeID, int AFolderID, int AAncestorID)
{
    QHash<int, int> parents;
    for (const TFolderRow &row : FoldersOfInfoType(AInfoTypeID))
        parents.insert(row.ID, row.ParentID);
    int current = AFolderID;
    // Bounded, so that a damaged parent chain cannot loop.
    for (qsizetype steps = 0; steps <= parents.size(); ++steps)
    {
        const auto it = parents.constFind(current);
        if (it == parents.constEnd() || it.value() == MinInt)
            return false;
        current = it.value();
        if (current == AAncestorID)
            return true;
    }
    return false;
}
