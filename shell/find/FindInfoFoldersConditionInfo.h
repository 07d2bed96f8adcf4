#pragma once

#include <QList>
#include <QString>

// The folders the advanced find searches, as its navigation pane offers them to the list page that
// shows the results.
// GUID {AD240179-34D8-4AA6-B4EF-F8752889CFC0}
class IFindInfoFoldersConditionInfo
{
public:
    virtual ~IFindInfoFoldersConditionInfo() = default;
    // The folders to search: those checked, and below a checked folder all its sub-folders when
    // sub-folders are included; depth first from the root.
    virtual QList<int> GetCheckedFolderIDs() = 0;
    virtual bool IncludeSubFolders() = 0;
    // The SQL condition over the type's table that keeps the records of those folders that are
    // not in the recycle bin; "1<>1" when no folder is checked.
    virtual QString GetFoldersCondition() = 0;
};
