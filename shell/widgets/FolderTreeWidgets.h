#pragma once

class QTreeWidget;
class QTreeWidgetItem;
class TDomainClass;
class TFolder;

// Fills folder trees of a kind, with the node roles of TFolderUtils.
class TFolderTreeWidgets
{
public:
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
};
