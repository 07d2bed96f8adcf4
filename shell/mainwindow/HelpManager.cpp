/*
 * Maps a work page, given as a kind plus an information type id, to a key of HelpInfo.ini, reads
 * its topic from the General section and opens that topic in the help. For information pages the
 * key is built from the kind's class name. The type id is matched against each kind's id in the
 * open file, or against its built-in id when no file is open. The static helpers build a fresh
 * manager for each question.
 */
#include "shell/mainwindow/HelpManager.h"

#include "model/records/InfoTypeMgr.h"
#include "model/records/InfoTypeRegistry.h"
#include "platform/system/IniFiles.h"
#include "model/options/Options.h"
#include "platform/system/SysUtils.h"
#include "foundation/ui/kqUIUtils.h"

#include "platform/system/ShellOpen.h"

#include <QFileInfo>

namespace
{
// The help topic of a kind's list page: "ContactView" for TContact.
QString InfoTopicKey(const TInfoTypeDef &ADef)
{
    return ADef.ClassName.mid(1) + QStringLiteral("View");
}

// The type id of a kind: the open file's row for the kind's GUID; with no file open, the id every
// data file of this program gives the kind.
int InfoTypeIDOf(const TInfoTypeDef &ADef)
{
    // No manager, or a manager with no types loaded, means no open file, so the built-in id is
    // used.
    TInfoTypeMgr *mgr = TInfoTypeMgr::GetInstance(false);
    if (mgr && mgr->Count() > 0)
    {
        TInfoType *type = mgr->FindByGUID(ADef.GUID);
        // A kind missing from the open file gets MinInt, which TopicKeyOf never matches.
        return type ? type->GetID() : MinInt;
    }
    return ADef.ID;
}
} // namespace

THelpManager::THelpManager() : THelpManager(TLocal::GetHelpInfoFileName())
{
}

THelpManager::THelpManager(const QString &AHelpInfoFileName) : FIni(std::make_unique<TMemIniFile>(AHelpInfoFileName))
{
}

THelpManager::~THelpManager() = default;

namespace
{
// The key of the page, empty for a type id of no kind or a kind outside TWorkPageKind.
QString TopicKeyOf(int AKind, int AInfoTypeID)
{
    // An integer outside the listed kinds gives an empty key.
    switch (AKind)
    {
    case wpkInfo:
        // The first definition whose id matches wins.
        for (const TInfoTypeDef &def : TInfoTypeDefs::All())
        {
            const int typeID = InfoTypeIDOf(def);
            if (typeID != MinInt && typeID == AInfoTypeID)
                return InfoTopicKey(def);
        }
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
        return QString();
    }
}
} // namespace

QString THelpManager::GetTopicKey(int AKind, int AInfoTypeID)
{
    const QString key = TopicKeyOf(AKind, AInfoTypeID);
    KQ_ASSERT(!key.isEmpty());
    return key;
}

bool THelpManager::HasTopicKey(int AKind, int AInfoTypeID)
{
    return !TopicKeyOf(AKind, AInfoTypeID).isEmpty();
}

QString THelpManager::GetTopicForWorkPage(int AKind, int AInfoTypeID) const
{
    // A missing key reads as empty, and surrounding whitespace in the ini value is dropped.
    return FIni->ReadString(QStringLiteral("General"), GetTopicKey(AKind, AInfoTypeID), QString()).trimmed();
}

QString THelpManager::GetHelpTopic(int AKind, int AInfoTypeID)
{
    const THelpManager manager;
    return manager.GetTopicForWorkPage(AKind, AInfoTypeID);
}

void THelpManager::ShowHelp(int AKind, int AInfoTypeID)
{
    ShowHelpTopic(GetHelpTopic(AKind, AInfoTypeID));
}

void THelpManager::ShowHelpTopic(const QString &ATopic)
{
    const QString helpFile = TAppInfo::GetHelpFileName();
    // A missing path or a directory both count as a missing help file.
    if (!QFileInfo(helpFile).isFile())
    {
        TMsgBoxUtils::ShowError(QStringLiteral("找不到帮助文件 %1，不能显示帮助。").arg(helpFile));
        return;
    }
    const QUrl url = THelpUtils::HelpUrl(helpFile, ATopic);
    // Failing to build a URL and failing to open the document both produce the same message.
    if (url.isEmpty() || TShellOpen::OpenDocument(url) != TShellOpenResult::Opened)
        TMsgBoxUtils::ShowError(QStringLiteral("不能打开帮助文件 %1。\n请确认系统中已安装网页浏览器。").arg(helpFile));
}

void THelpManager::VisitProductWebsite()
{
    const QString url = TLocal::GetInstance()->GetProductWebsiteURL().trimmed();
    if (url.isEmpty())
    {
        TMsgBoxUtils::ShowError(QStringLiteral("没有设置%1网站的网址。").arg(TAppInfo::GetProductName()));
        return;
    }
    // Any non-zero result of OpenURL is treated as failure.
    if (TShellUtils::OpenURL(url) != 0)
        TMsgBoxUtils::ShowError(QStringLiteral("不能打开网址 %1。\n请确认系统中已安装网页浏览器。").arg(url));
}
