#pragma once

#include <QList>
#include <QString>

// Walks the folder hierarchy of a kind. The roles are those of the nodes of folder trees: a node's
// text is the folder name and its data (NodeDataRole) the folder id; the all-items node holds MinInt,
// the deleted-items node MinInt + 1. The image indexes (into the small image list) are kept in
// ImageIndexRole and SelectedImageIndexRole for the view that draws them.
class TFolderUtils
{
public:
    static constexpr int NodeDataRole = 0x0100;               // Qt::UserRole
    static constexpr int ImageIndexRole = 0x0100 + 1;         // Qt::UserRole + 1
    static constexpr int SelectedImageIndexRole = 0x0100 + 2; // Qt::UserRole + 2
    static constexpr int AllItemsNodeData = -2147483647 - 1;
    static constexpr int DeletedItemsNodeData = -2147483647;

    struct TFolderRow
    {
        int ID;
        int ParentID; // MinInt for a top folder
        QString Name;
    };
    // The folders of a kind in C_Order order.
    static QList<TFolderRow> GetFolderRows(int AInfoTypeID);

    // The folders below AFolderID, depth first in C_Order order, after the folder itself when
    // AIncludeSelf.
    static QList<int> GetDescendantFolderIDs(int AInfoTypeID, int AFolderID, bool AIncludeSelf);
    // Whether AAncestorID is above AFolderID. A folder is not its own descendant.
    static bool IsDescendantFolder(int AInfoTypeID, int AFolderID, int AAncestorID);
};
