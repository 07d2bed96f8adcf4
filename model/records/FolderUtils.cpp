/*
 * Loads the folders of one kind into memory as id, parent and name rows, then walks that list to
 * find descendants or to test ancestry, with no further queries per step.
 */
#include "model/records/FolderUtils.h"

#include "model/records/Folder.h"

#include <QHash>

#include <functional>

QList<TFolderUtils::TFolderRow> TFolderUtils::GetFolderRows(int AInfoTypeID)
{
    QList<TFolderRow> rows;
    const IDataSetSourcePtr source = TFolderGateway::SelectFoldersOfInfoType(AInfoTypeID, 0);
    TDataSet *dataSet = source->GetDataSet();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
    {
        TField *parent = dataSet->FieldByName(QStringLiteral("C_ParentID"));
        // A null C_ParentID becomes MinInt, the value both walks treat as having no parent.
        rows.append({dataSet->FieldByName(QStringLiteral("C_ID"))->AsInteger(),
                     parent->IsNull() ? MinInt : parent->AsInteger(),
                     dataSet->FieldByName(QStringLiteral("C_Name"))->AsString()});
    }
    return rows;
}

QList<int> TFolderUtils::GetDescendantFolderIDs(int AInfoTypeID, int AFolderID, bool AIncludeSelf)
{
    const QList<TFolderRow> rows = GetFolderRows(AInfoTypeID);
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
    for (const TFolderRow &row : GetFolderRows(AInfoTypeID))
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
