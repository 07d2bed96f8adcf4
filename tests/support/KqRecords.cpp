// Kept apart from KqTest.cpp so that only the tests that use it link the records.
#include "KqTest.h"

#include "model/records/Folder.h"
#include "platform/system/SysUtils.h"

namespace KqTest
{
int NewFolder(int AInfoTypeID, int AParentID, const QString &AName)
{
    auto folder = TFolder::Create(MinInt, true);
    folder->SetInfoTypeID(AInfoTypeID);
    folder->SetParentID(AParentID);
    folder->SetName(AName);
    folder->Save();
    return folder->GetID();
}
} // namespace KqTest
