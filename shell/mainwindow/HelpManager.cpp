#include "shell/mainwindow/HelpManager.h"

#include "model/records/InfoTypeMgr.h"
#include "model/records/InfoTypeRegistry.h"
#include "platform/system/IniFiles.h"
#include "model/options/Options.h"
#include "platform/system/SysUtils.h"
#include "foundation/core/kqUtils.h"

namespace
{
struct TInfoTopicKey
{
    const char *ClassName;
    const char *Key;
};

// In the order the kinds are compared.
const TInfoTopicKey InfoTopicKeys[] = {
    {"TContact", "ContactView"},
    {"TEvent", "EventView"},
    {"TTask", "TaskView"},
    {"TDiary", "DiaryView"},
    {"TStickyNote", "StickyNoteView"},
    {"TNote", "NoteView"},
    {"TPassword", "PasswordView"},
    {"TSoftRegCode", "SoftRegCodeView"},
    {"TEmailAccount", "EmailAccountView"},
    {"TFTPAccount", "FTPAccountView"},
    {"TFavoriteURL", "FavoriteURLView"},
};

// The type id of a kind: the open file's row for the kind's GUID; with no file open, the id every
// data file of this program gives the kind.
int InfoTypeIDOf(const QString &AClassName)
{
    const TInfoTypeDef *def = TInfoTypeDefs::FindByClassName(AClassName);
    KQ_ASSERT(def != nullptr);
    TInfoTypeMgr *mgr = TInfoTypeMgr::GetInstance(false);
    if (mgr && mgr->Count() > 0)
    {
        TInfoType *type = mgr->FindByGUID(def->GUID);
        return type ? type->GetID() : MinInt;
    }
    return def->ID;
}
} // namespace

THelpManager::THelpManager() : THelpManager(TLocal::GetHelpInfoFileName())
{
}

THelpManager::THelpManager(const QString &AHelpInfoFileName) : FIni(std::make_unique<TMemIniFile>(AHelpInfoFileName))
{
}

THelpManager::~THelpManager() = default;

QString THelpManager::GetTopicKey(int AKind, int AInfoTypeID)
{
    switch (AKind)
    {
    case wpkInfo:
        for (const TInfoTopicKey &entry : InfoTopicKeys)
        {
            const int typeID = InfoTypeIDOf(QString::fromLatin1(entry.ClassName));
            if (typeID != MinInt && typeID == AInfoTypeID)
                return QString::fromLatin1(entry.Key);
        }
        KQ_ASSERT(false);
        return QString();
    case wpkToday:
        return QStringLiteral("TodayView");
    case wpkCalendar:
        return QStringLiteral("CalendarView");
    case wpkAdvancedFind:
        return QStringLiteral("AdvancedFind");
    case wpkRecycleBin:
        return QStringLiteral("RecycleBin");
    default:
        KQ_ASSERT(false);
        return QString();
    }
}

QString THelpManager::GetTopicForWorkPage(int AKind, int AInfoTypeID) const
{
    return FIni->ReadString(QStringLiteral("General"), GetTopicKey(AKind, AInfoTypeID), QString()).trimmed();
}

QString THelpManager::GetHelpTopic(int AKind, int AInfoTypeID)
{
    const THelpManager manager;
    return manager.GetTopicForWorkPage(AKind, AInfoTypeID);
}

void THelpManager::ShowHelp(int AKind, int AInfoTypeID)
{
    const QString topic = GetHelpTopic(AKind, AInfoTypeID);
    THelpUtils::ShowHelp(TAppInfo::GetHelpFileName(), topic);
}
