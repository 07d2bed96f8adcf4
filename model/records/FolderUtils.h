#pragma once

#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class TDomainClass;
class TFolder;

// Fills folder trees and walks the folder hierarchy of a kind. A node's text is the folder name and
// its data (NodeDataRole) the folder id; the all-items node holds MinInt, the deleted-items node
// MinInt + 1. The image indexes (into the small image list) are kept in ImageIndexRole and
// SelectedImageIndexRole for the view that draws them.
class TFolderUtils
{
public:
    static constexpr int NodeDataRole = 0x0100;               // Qt::UserRole
    static constexpr int ImageIndexRole = 0x0100 + 1;         // Qt::UserRole + 1
    static constexpr int SelectedImageIndexRole = 0x0100 + 2; // Qt::UserRole + 2
    static constexpr int AllItemsNodeData = -2147483647 - 1;
    static constexpr int DeletedItemsNodeData = -2147483647;

    // Asserts that the type id has a class. The folders come depth first, siblings in C_Order order.
    static void FillFolderTree(int AInfoTypeID, QTreeWidget *ATree, bool AWithDeletedItemsNode, bool AWithAllItemsNode);
    // A node for the folder, under AParent (nullptr: at the top).
    static QTreeWidgetItem *AddFolderNode(const TDomainClass *AInfoClass, TFolder *AFolder, QTreeWidgetItem *AParent,
                                          QTreeWidget *ATree);
    // Loads the folder and adds it under the node of its parent folder.
    static QTreeWidgetItem *AddFolderNodeOfID(const TDomainClass *AInfoClass, int AFolderID, QTreeWidget *ATree);
    // The node whose data is AData; nullptr when none.
    static QTreeWidgetItem *FindNode(QTreeWidget *ATree, int AData);

    static int NodeData(const QTreeWidgetItem *ANode);
    static bool IsAllItemsNode(const QTreeWidgetItem *ANode);
    static bool IsDeletedItemsNode(const QTreeWidgetItem *ANode);
    static bool IsFolderNode(const QTreeWidgetItem *ANode);

    // The folders below AFolderID, depth first in C_Order order, after the folder itself when
    // AIncludeSelf.
    static QList<int> GetDescendantFolderIDs(int AInfoTypeID, int AFolderID, bool AIncludeSelf);
    // Whether AAncestorID is above AFolderID. A folder is not its own descendant.
    static bool IsDescendantFolder(int AInfoTypeID, int AFolderID, int AAncestorID);
};
