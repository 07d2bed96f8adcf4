/*
 * Turns a record's stored mail and web addresses into menu items that open them. A registry maps
 * each domain class name to an action-set class reference, which CreateActions uses to build the
 * set for a record, or a set with no groups when none is registered. BuildMenu first removes the
 * items it tagged on an earlier call after the anchor, then asks the set for groups, captions,
 * item counts and actions, and tags each new item with a property. The stored value is checked
 * only when an action is triggered: a mail address must match a plain pattern, and a web address
 * is refused when it is a path or has a scheme other than http, https or ftp.
 * RegisterInfoActionsUnit must run before BuildMenu can find any set.
 */
#include "shell/listpage/InfoActions.h"

#include "foundation/app/kqCommandGuard.h"

#include "model/contacts/Contact.h"
#include "model/records/PasswordObject.h"
#include "platform/system/SysUtils.h"
#include "foundation/ui/kqUIUtils.h"

#include <QHash>
#include <QMenu>
#include <QRegularExpression>
#include <QUrl>

namespace
{
// Marks the menu items that BuildMenu made, so that rebuilding removes exactly those.
const char *const QuickActionProperty = "kqQuickAction";

// A function-local static, so the table exists whenever a registration first runs, whatever the
// start-up order; it holds the class references without owning them.
QHash<QString, const TInfoActionsClass *> &ActionsClasses()
{
    static QHash<QString, const TInfoActionsClass *> classes;
    return classes;
}

// "&" would turn the next character into a mnemonic in a menu.
QString MenuText(const QString &AText)
{
    // For example "R&D" becomes "R&&D", which the menu shows as "R&D".
    QString text = AText;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString SchemeOf(const QString &AText)
{
    // "host:8080" is a host with a port, not a scheme.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?![0-9])"));
    const QRegularExpressionMatch match = scheme.match(AText);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// Catches absolute, home and relative forms ("/x", "\\\\srv", "~/x", "./x", but also ".hidden"),
// drive forms such as "C:\\x" or a bare "C:", and file: URLs.
bool LooksLikeFilePath(const QString &AText)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:([\\\\/]|$)"));
    return AText.startsWith(QLatin1Char('/')) || AText.startsWith(QLatin1Char('\\')) ||
           AText.startsWith(QLatin1Char('~')) || AText.startsWith(QLatin1Char('.')) || drive.match(AText).hasMatch() ||
           SchemeOf(AText) == QLatin1String("file");
}
} // namespace

// --- class reference ----------------------------------------------------------------------------

std::unique_ptr<TInfoActions> TInfoActionsClass::Create(TDomainObject *AInfo) const
{
    // Takes ownership of the object the factory allocates; the factory made by Of uses new T.
    return std::unique_ptr<TInfoActions>(FFactory(AInfo));
}

// --- TInfoActions -------------------------------------------------------------------------------

TInfoActions::TInfoActions(TDomainObject *AInfo) : FInfo(AInfo)
{
}

TInfoActions::~TInfoActions() = default;

// With no caption, each group goes straight into the parent menu; the group is checked first.
void TInfoActions::GetGroupCaption(int AGroup, QString &ACaption) const
{
    CheckGroup(AGroup, GetGroupCount());
    ACaption.clear();
}

void TInfoActions::CheckGroup(int AGroup, int AGroupCount)
{
    // The last term caps the range at groups 0 and 1 whatever AGroupCount says.
    KQ_ASSERT(AGroup >= 0 && AGroup < AGroupCount && AGroup <= 1);
}

QString TInfoActions::FieldText(const QString &AFieldName) const
{
    // An invalid variant (a NULL field) gives empty text, and trimming makes a blank-only field
    // empty too, so the item counts below treat it as absent.
    const QVariant value = FInfo->GetFieldValue(AFieldName);
    return value.isValid() ? value.toString().trimmed() : QString();
}

// --- TContactActions ----------------------------------------------------------------------------

TContactActions::TContactActions(TDomainObject *AInfo) : TInfoActions(AInfo)
{
    // The addresses are copied here, trimmed, and blanks are skipped, so the indices are dense:
    // with only C_Email and C_Email3 filled, FEmails holds two entries and index 1 is C_Email3.
    auto *contact = dynamic_cast<TContact *>(AInfo);
    KQ_ASSERT(contact != nullptr);
    FDisplayName = contact->GetTitle();
    for (const QString &address :
         {contact->GetEmail(), contact->GetEmail2(), contact->GetEmail3(), contact->GetEmail4()})
        if (!address.trimmed().isEmpty())
            FEmails << address.trimmed();
    for (const QString &page : {contact->GetPersonalWebPage(), contact->GetBusinessWebPage()})
        if (!page.trimmed().isEmpty())
            FWebPages << page.trimmed();
}

const TDomainClass *TContactActions::HandledClass()
{
    return TContact::ClassInfo();
}

int TContactActions::GetGroupCount() const
{
    return 2;
}

int TContactActions::GetItemCount(int AGroup) const
{
    CheckGroup(AGroup, 2);
    // These counts are the index ranges that CreateAction accepts.
    return AGroup == 0 ? FEmails.size() : FWebPages.size();
}

QAction *TContactActions::CreateAction(int AGroup, int AIndex, QObject *AOwner) const
{
    CheckGroup(AGroup, 2);
    const QStringList &addresses = AGroup == 0 ? FEmails : FWebPages;
    KQ_ASSERT(AIndex >= 0 && AIndex < addresses.size());
    if (AGroup == 0)
        return new TSendEmailAction(AOwner, QString(), FDisplayName, addresses.at(AIndex));
    return new TVisitWebpageAction(AOwner, QString(), addresses.at(AIndex));
}

// --- TEmailAccountActions -----------------------------------------------------------------------

TEmailAccountActions::TEmailAccountActions(TDomainObject *AInfo) : TInfoActions(AInfo)
{
    KQ_ASSERT(dynamic_cast<TEmailAccount *>(AInfo) != nullptr);
}

const TDomainClass *TEmailAccountActions::HandledClass()
{
    return TEmailAccount::ClassInfo();
}

int TEmailAccountActions::GetGroupCount() const
{
    return 2;
}

int TEmailAccountActions::GetItemCount(int AGroup) const
{
    CheckGroup(AGroup, 2);
    // Unlike the contact set, the field is read again on each call, so the count follows the
    // record's current value: 0 or 1 per group.
    return FieldText(AGroup == 0 ? QStringLiteral("C_EmailAddress") : QStringLiteral("C_WebmailURL")).isEmpty() ? 0 : 1;
}

QAction *TEmailAccountActions::CreateAction(int AGroup, int AIndex, QObject *AOwner) const
{
    // GetItemCount also checks the group, so one assertion covers both arguments.
    KQ_ASSERT(AIndex >= 0 && AIndex < GetItemCount(AGroup));
    if (AGroup == 0)
        return new TSendEmailAction(AOwner, QString(), QString(), FieldText(QStringLiteral("C_EmailAddress")));
    return new TVisitWebpageAction(AOwner, QString(), FieldText(QStringLiteral("C_WebmailURL")));
}

// --- single web page sets -----------------------------------------------------------------------

TSingleWebPageActions::TSingleWebPageActions(TDomainObject *AInfo, const QString &AFieldName)
    : TInfoActions(AInfo), FFieldName(AFieldName)
{
}

int TSingleWebPageActions::GetGroupCount() const
{
    return 1;
}

int TSingleWebPageActions::GetItemCount(int AGroup) const
{
    CheckGroup(AGroup, 1);
    // Zero when the field is NULL or blank, so BuildMenu adds nothing for this record.
    return FieldText(FFieldName).isEmpty() ? 0 : 1;
}

QAction *TSingleWebPageActions::CreateAction(int AGroup, int AIndex, QObject *AOwner) const
{
    KQ_ASSERT(AIndex >= 0 && AIndex < GetItemCount(AGroup));
    return new TVisitWebpageAction(AOwner, QString(), FieldText(FFieldName));
}

TPasswordActions::TPasswordActions(TDomainObject *AInfo) : TSingleWebPageActions(AInfo, QStringLiteral("C_Location"))
{
    KQ_ASSERT(dynamic_cast<TPassword *>(AInfo) != nullptr);
}

const TDomainClass *TPasswordActions::HandledClass()
{
    return TPassword::ClassInfo();
}

TSoftRegCodeActions::TSoftRegCodeActions(TDomainObject *AInfo)
    : TSingleWebPageActions(AInfo, QStringLiteral("C_SoftwareURL"))
{
    KQ_ASSERT(dynamic_cast<TSoftRegCode *>(AInfo) != nullptr);
}

const TDomainClass *TSoftRegCodeActions::HandledClass()
{
    return TSoftRegCode::ClassInfo();
}

TFavoriteURLActions::TFavoriteURLActions(TDomainObject *AInfo) : TSingleWebPageActions(AInfo, QStringLiteral("C_URL"))
{
    KQ_ASSERT(dynamic_cast<TFavoriteURL *>(AInfo) != nullptr);
}

const TDomainClass *TFavoriteURLActions::HandledClass()
{
    return TFavoriteURL::ClassInfo();
}

// --- TNullInfoActions ---------------------------------------------------------------------------

TNullInfoActions::TNullInfoActions(TDomainObject *AInfo) : TInfoActions(AInfo)
{
}

int TNullInfoActions::GetGroupCount() const
{
    return 0;
}

void TNullInfoActions::GetGroupCaption(int, QString &) const
{
    // GetGroupCount answers 0, so BuildMenu never reaches these three.
    KQ_ASSERT(false);
}

int TNullInfoActions::GetItemCount(int) const
{
    KQ_ASSERT(false);
    return 0;
}

QAction *TNullInfoActions::CreateAction(int, int, QObject *) const
{
    KQ_ASSERT(false);
    return nullptr;
}

// --- actions ------------------------------------------------------------------------------------

TSendEmailAction::TSendEmailAction(QObject *AOwner, const QString &ACaption, const QString &ADisplayName,
                                   const QString &AAddress)
    : QAction(AOwner), FDisplayName(ADisplayName), FAddress(AAddress.trimmed())
{
    KQ_ASSERT(AOwner != nullptr);
    // The stored address is already trimmed; MenuText keeps an "&" in it from becoming a mnemonic.
    setText(MenuText(QStringLiteral("发送邮件到: %1").arg(ACaption.isEmpty() ? FAddress : ACaption)));
    ConnectCommand(this, &QAction::triggered, this, [this]() { Execute(); });
}

QString TSendEmailAction::CheckedAddress(const QString &AValue)
{
    QString address = AValue.trimmed();
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address = address.mid(7).trimmed();
    // One "@" between a local part and a domain, and nothing that a mail client or the desktop
    // would read as a scheme, a path, a second recipient or a header.
    static const QRegularExpression plain(
        QStringLiteral("^[^\\s@<>()\\[\\],;:\"\\\\/?#&%]+@[^\\s@<>()\\[\\],;:\"\\\\/?#&%]+$"));
    if (!plain.match(address).hasMatch() || address.endsWith(QLatin1Char('.')) || address.contains(QLatin1String("..")))
        return QString();
    return address;
}

QString TSendEmailAction::QuotedDisplayName(const QString &AValue)
{
    QString name;
    // Control characters such as a line break become blanks, and simplified collapses the runs;
    // "Li, Lei\n" becomes "Li, Lei", which holds a comma and so is quoted as "\"Li, Lei\"".
    for (const QChar ch : AValue)
        name += ch.category() == QChar::Other_Control ? QChar(QLatin1Char(' ')) : ch;
    name = name.simplified();
    // A name with characters that mean something in an address list becomes one quoted string,
    // so that it can neither end the recipient nor add another one.
    static const QRegularExpression specials(QStringLiteral("[()<>\\[\\]:;@\\\\,.\"]"));
    if (!specials.match(name).hasMatch())
        return name;
    // Backslashes are doubled before quotes are escaped, so an added backslash is never doubled
    // again; since "." is special, "J. Smith" is quoted too.
    name.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

void TSendEmailAction::Execute()
{
    // The address is checked only now; the warning shows the stored text, not the checked form.
    const QString address = CheckedAddress(FAddress);
    if (address.isEmpty())
    {
        TMsgBoxUtils::ShowWarning(
            QStringLiteral("“%1”不是有效的电子邮件地址，无法发送邮件。\n\n请在记录中填写形如 name@example.com 的地址。")
                .arg(FAddress));
        return;
    }
    // Failures of the desktop's mail program are not reported, as with every address opened.
    TShellUtils::SendMail(address, QuotedDisplayName(FDisplayName));
}

TVisitWebpageAction::TVisitWebpageAction(QObject *AOwner, const QString &ACaption, const QString &AURL)
    : QAction(AOwner), FURL(AURL.trimmed())
{
    KQ_ASSERT(AOwner != nullptr);
    setText(MenuText(QStringLiteral("浏览网页: %1").arg(ACaption.isEmpty() ? FURL : ACaption)));
    ConnectCommand(this, &QAction::triggered, this, [this]() { Execute(); });
}

QString TVisitWebpageAction::RefusalMessage(const QString &AURL)
{
    const QString url = AURL.trimmed();
    if (url.isEmpty())
        return QStringLiteral("网址为空，无法打开。");
    if (LooksLikeFilePath(url))
        return QStringLiteral("“%1”是文件路径，不是网址。为了安全，这里只打开以 http、https 或 ftp 开头的网址。")
            .arg(url);
    const QString scheme = SchemeOf(url);
    if (!scheme.isEmpty() && scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
        scheme != QLatin1String("ftp"))
        return QStringLiteral("无法打开“%1”：为了安全，这里只打开以 http、https 或 ftp 开头的网址。").arg(url);
    return QString();
}

void TVisitWebpageAction::Execute()
{
    QString message = RefusalMessage(FURL);
    if (message.isEmpty())
    {
        // Typed addresses may hold blanks or other characters that a strict parser refuses; they
        // are encoded here, as a browser's address bar would.
        QString url = FURL;
        if (SchemeOf(url).isEmpty())
            url.prepend(QStringLiteral("http://"));
        url = QString::fromLatin1(QUrl(url, QUrl::TolerantMode).toEncoded());
        // The shell layer refuses what it cannot read as a web address (no host, say).
        if (TShellUtils::OpenURL(url) == 1)
            message = QStringLiteral("“%1”不是有效的网址，无法打开。").arg(FURL);
    }
    if (!message.isEmpty())
        TMsgBoxUtils::ShowWarning(message);
}

// --- builder ------------------------------------------------------------------------------------

void TInfoActionsBuilder::RegisterActionsClass(const TInfoActionsClass *AActionsClass)
{
    KQ_ASSERT(AActionsClass != nullptr && AActionsClass->HandledClass() != nullptr);
    // insert replaces any set already registered under the same class name.
    ActionsClasses().insert(AActionsClass->HandledClass()->ClassName(), AActionsClass);
}

void TInfoActionsBuilder::UnregisterActionsClass(const TInfoActionsClass *AActionsClass)
{
    if (!AActionsClass || !AActionsClass->HandledClass())
        return;
    const QString name = AActionsClass->HandledClass()->ClassName();
    // Removes the entry only when it is still this set, so unregistering a set that has been
    // replaced keeps its replacement.
    if (ActionsClasses().value(name) == AActionsClass)
        ActionsClasses().remove(name);
}

const TInfoActionsClass *TInfoActionsBuilder::FindActionsClass(const QString &AInfoClassName)
{
    return ActionsClasses().value(AInfoClassName, nullptr);
}

std::unique_ptr<TInfoActions> TInfoActionsBuilder::CreateActions(TDomainObject *AInfo)
{
    // A null record, or a class with no registered set, gets a set with zero groups; the record's
    // domain class is expected to be non-null.
    if (AInfo)
        if (const TInfoActionsClass *actionsClass = FindActionsClass(AInfo->GetDomainClass()->ClassName()))
            return actionsClass->Create(AInfo);
    return std::make_unique<TNullInfoActions>(AInfo);
}

bool TInfoActionsBuilder::IsQuickActionItem(const QAction *AItem)
{
    return AItem && AItem->property(QuickActionProperty).toBool();
}

void TInfoActionsBuilder::RemoveItemsAfter(QMenu *AParentMenu, QAction *AAfterItem)
{
    KQ_ASSERT(AParentMenu != nullptr);
    // A snapshot taken before any removal; the anchor must be in it.
    const QList<QAction *> items = AParentMenu->actions();
    const int anchor = items.indexOf(AAfterItem);
    KQ_ASSERT(anchor >= 0);
    // Last first; deleted later, since the menu may be rebuilt from a signal of one of them.
    for (int i = items.size() - 1; i > anchor; --i)
    {
        QAction *item = items.at(i);
        // Untagged items after the anchor belong to the menu itself and are kept.
        if (!IsQuickActionItem(item))
            continue;
        // The item is taken out of the menu at once, so it no longer shows even though it is freed
        // later.
        AParentMenu->removeAction(item);
        // A submenu's item belongs to the submenu and goes with it.
        if (QMenu *submenu = item->menu())
            submenu->deleteLater();
        else
            item->deleteLater();
    }
}

int TInfoActionsBuilder::BuildMenu(TDomainObject *AInfo, QMenu *AParentMenu, QAction *AAfterItem)
{
    RemoveItemsAfter(AParentMenu, AAfterItem);
    // Removal comes first, so the previous record's items are gone even when this call adds none.
    if (!AInfo || !AInfo->HasRecord())
        return 0;
    const std::unique_ptr<TInfoActions> actions = CreateActions(AInfo);
    // New items go right after the anchor, in order, before anything of the menu's own.
    const QList<QAction *> items = AParentMenu->actions();
    const int anchor = items.indexOf(AAfterItem);
    // The list is read again after the removal; when the anchor is last, before is nullptr and
    // insertAction appends. Each insert goes in front of the same item, so the items keep their
    // creation order.
    QAction *before = anchor + 1 < items.size() ? items.at(anchor + 1) : nullptr;
    int added = 0;
    for (int group = 0; group < actions->GetGroupCount(); ++group)
    {
        const int count = actions->GetItemCount(group);
        QString caption;
        actions->GetGroupCaption(group, caption);
        QMenu *target = AParentMenu;
        QAction *targetBefore = before;
        // A submenu is made only for a captioned group with items, so an empty group leaves no
        // empty submenu; only its menu item is tagged in the parent menu.
        if (!caption.isEmpty() && count > 0)
        {
            target = new QMenu(MenuText(caption), AParentMenu);
            QAction *submenuItem = target->menuAction();
            submenuItem->setProperty(QuickActionProperty, true);
            AParentMenu->insertAction(before, submenuItem);
            targetBefore = nullptr;
        }
        for (int index = 0; index < count; ++index)
        {
            // The action is owned by the menu it goes into, so freeing a submenu frees its actions
            // too.
            QAction *action = actions->CreateAction(group, index, target);
            action->setProperty(QuickActionProperty, true);
            target->insertAction(targetBefore, action);
            // Only actions are counted, not submenus: a contact with two addresses and one web
            // page gives 3.
            ++added;
        }
    }
    return added;
}

void RegisterInfoActionsUnit()
{
    // Of returns one static instance per type, so the registered pointers stay valid for the whole
    // run, and a second call registers the same pointer again.
    TInfoActionsBuilder::RegisterActionsClass(
        TInfoActionsClass::Of<TContactActions>(QStringLiteral("TContactActions")));
    TInfoActionsBuilder::RegisterActionsClass(
        TInfoActionsClass::Of<TPasswordActions>(QStringLiteral("TPasswordActions")));
    TInfoActionsBuilder::RegisterActionsClass(
        TInfoActionsClass::Of<TSoftRegCodeActions>(QStringLiteral("TSoftRegCodeActions")));
    TInfoActionsBuilder::RegisterActionsClass(
        TInfoActionsClass::Of<TEmailAccountActions>(QStringLiteral("TEmailAccountActions")));
    TInfoActionsBuilder::RegisterActionsClass(
        TInfoActionsClass::Of<TFavoriteURLActions>(QStringLiteral("TFavoriteURLActions")));
}
