/*
 * Tests the quick actions that a record's kind adds after an anchor in a menu. Each test builds
 * unsaved records in a temporary file and lets TInfoActionsBuilder fill a plain menu after an "编辑"
 * item and a separator anchor. It then compares the texts that follow the anchor, or triggers the
 * actions. A replaced shell opener collects each URL instead of handing it to the desktop. A
 * scripted dialog service records every message box, so a refused address shows up as one recorded
 * warning and no opened URL.
 */
#include "model/contacts/Contact.h"
#include "platform/system/DialogService.h"
#include "foundation/core/FoundationRegistration.h"
#include "shell/listpage/InfoActions.h"
#include "KqTest.h"
#include "model/datafile/ModelRegistration.h"
#include "model/records/Note.h"
#include "model/options/Options.h"
#include "model/records/PasswordObject.h"
#include "model/datafile/QvDBFileBase.h"
#include "platform/system/ShellOpen.h"
#include "foundation/domain/kqDomainBase.h"

#include <QMenu>
#include <QUrlQuery>

#include <memory>

// The quick actions of the Action menu and the list popup: which actions each kind offers, how the
// menu is rebuilt, and that only web and mail addresses ever reach the desktop.
namespace
{
// Sets the columns of a record (the new, unsaved row keeps them where they are put, so the
// e-mail groups are not compacted).
void SetFields(TDomainObject *AInfo, const QVariantMap &AValues)
{
    // QVariantMap is sorted by key, so the columns are set in alphabetical order, not in the order
    // the caller wrote them; C_BusinessWebPage is set before C_Email3.
    for (auto it = AValues.cbegin(); it != AValues.cend(); ++it)
        AInfo->FieldByName(it.key())->SetValue(it.value());
}

// Any class name not listed here gives a note. Each record is created with the id MinInt and is
// never saved; only its columns are set.
TDomainObjectPtr NewRecord(const QString &AClassName, const QVariantMap &AValues)
{
    TDomainObjectPtr info;
    if (AClassName == QLatin1String("TContact"))
        info = TDomainObjectPtr(TContact::Create(MinInt, true).release());
    else if (AClassName == QLatin1String("TPassword"))
        info = TDomainObjectPtr(TPassword::Create(MinInt, true).release());
    else if (AClassName == QLatin1String("TSoftRegCode"))
        info = TDomainObjectPtr(TSoftRegCode::Create(MinInt, true).release());
    else if (AClassName == QLatin1String("TEmailAccount"))
        info = TDomainObjectPtr(TEmailAccount::Create(MinInt, true).release());
    else if (AClassName == QLatin1String("TFavoriteURL"))
        info = TDomainObjectPtr(TFavoriteURL::Create(MinInt, true).release());
    else if (AClassName == QLatin1String("TFTPAccount"))
        info = TDomainObjectPtr(TFTPAccount::Create(MinInt, true).release());
    else
        info = TDomainObjectPtr(TNote::Create(MinInt, true).release());
    SetFields(info.get(), AValues);
    return info;
}

// A set whose group has a caption: its actions go into a submenu.
class TCaptionedActions : public TInfoActions
{
public:
    explicit TCaptionedActions(TDomainObject *AInfo) : TInfoActions(AInfo)
    {
    }
    // Reports the FTP account class, which otherwise gets no set; registering this class makes FTP
    // accounts show these two items.
    static const TDomainClass *HandledClass()
    {
        return TFTPAccount::ClassInfo();
    }
    // One group with a caption, so its actions go into a submenu rather than straight after the
    // anchor.
    int GetGroupCount() const override
    {
        return 1;
    }
    void GetGroupCaption(int, QString &ACaption) const override
    {
        ACaption = QStringLiteral("站点");
    }
    int GetItemCount(int) const override
    {
        return 2;
    }
    // AIndex 0 and 1 give site0 and site1; the test checks the second submenu item for site1.
    QAction *CreateAction(int, int AIndex, QObject *AOwner) const override
    {
        return new TVisitWebpageAction(AOwner, QString(), QStringLiteral("ftp://site%1.example.com").arg(AIndex));
    }
};

// If the anchor is not in the menu, indexOf returns -1, the loop starts at 0, and every text of
// the menu is returned.
QStringList TextsAfter(QMenu *AMenu, QAction *AAnchor)
{
    QStringList texts;
    const QList<QAction *> items = AMenu->actions();
    for (int i = items.indexOf(AAnchor) + 1; i < items.size(); ++i)
        texts << items.at(i)->text();
    return texts;
}
} // namespace

class TestQuickActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedDialogService> FDialogs;
    // The URLs the shell opener received, in order; cleared before each test.
    QList<QUrl> FOpened;
    // Rebuilt for each test so that nothing left by an earlier test sits after the anchor.
    std::unique_ptr<QMenu> FMenu;
    // The separator after which BuildMenu puts its actions; owned by FMenu.
    QAction *FAnchor = nullptr;

    // The warnings shown since the test began.
    QStringList Warnings() const
    {
        // Collects the text of every recorded message box whatever its icon, so callers check the
        // icon separately.
        QStringList texts;
        for (const TMessageBoxRequest &request : FDialogs->MessageBoxes)
            texts << request.Text;
        return texts;
    }

private slots:
    // The opener lambda records the URL and reports success, so actions go on as if the desktop
    // had opened it. The new temporary file gives the records a database to be created in.
    void initTestCase()
    {
        RegisterFoundationUnits();
        RegisterModelUnits();
        RegisterInfoActionsUnit();
        TShellOpen::SetOpener([this](const QUrl &AUrl) {
            FOpened << AUrl;
            return true;
        });
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
    }

    // The opener is reset first because its lambda captures this test object.
    void cleanupTestCase()
    {
        TShellOpen::SetOpener({});
        TQvDBFileBase::GetInstance()->Close();
    }

    void init()
    {
        // A fresh service for each test, so MessageBoxes starts empty and its counts belong to
        // this test only.
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        FOpened.clear();
        FMenu = std::make_unique<QMenu>();
        FMenu->addAction(QStringLiteral("编辑"));
        FAnchor = FMenu->addSeparator();
    }

    void cleanup()
    {
        FMenu.reset();
        FDialogs.reset();
    }

    // Expected texts after the anchor: mail items come before web items, and columns left empty
    // give no item.
    void eachKindOffersItsAddresses_data()
    {
        QTest::addColumn<QString>("infoClass");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QStringList>("texts");
        // Only the third e-mail is set, so exactly one mail item appears; the missing first and
        // second add nothing.
        QTest::newRow("contact: third e-mail and business page only")
            << "TContact"
            << QVariantMap{{"C_Email3", "wang@example.com"}, {"C_BusinessWebPage", "http://biz.example.com"}}
            << QStringList{"发送邮件到: wang@example.com", "浏览网页: http://biz.example.com"};
        QTest::newRow("contact: every address, mail first, in column order")
            << "TContact"
            << QVariantMap{{"C_Email", "a@example.com"},
                           {"C_Email2", "b@example.com"},
                           {"C_Email3", "c@example.com"},
                           {"C_Email4", "d@example.com"},
                           {"C_PersonalWebPage", "home.example.com"},
                           {"C_BusinessWebPage", "https://work.example.com"}}
            << QStringList{"发送邮件到: a@example.com",  "发送邮件到: b@example.com",
                           "发送邮件到: c@example.com",  "发送邮件到: d@example.com",
                           "浏览网页: home.example.com", "浏览网页: https://work.example.com"};
        QTest::newRow("contact without addresses")
            << "TContact" << QVariantMap{{"C_Mobile", "13800000000"}} << QStringList{};
        QTest::newRow("password") << "TPassword" << QVariantMap{{"C_Location", "https://bank.example.com"}}
                                  << QStringList{"浏览网页: https://bank.example.com"};
        QTest::newRow("password without address") << "TPassword" << QVariantMap{} << QStringList{};
        QTest::newRow("software code") << "TSoftRegCode" << QVariantMap{{"C_SoftwareURL", "http://soft.example.com"}}
                                       << QStringList{"浏览网页: http://soft.example.com"};
        QTest::newRow("e-mail account") << "TEmailAccount"
                                        << QVariantMap{{"C_EmailAddress", "me@example.com"},
                                                       {"C_WebmailURL", "https://mail.example.com"}}
                                        << QStringList{"发送邮件到: me@example.com",
                                                       "浏览网页: https://mail.example.com"};
        QTest::newRow("e-mail account, web mail only")
            << "TEmailAccount" << QVariantMap{{"C_WebmailURL", "https://mail.example.com"}}
            << QStringList{"浏览网页: https://mail.example.com"};
        QTest::newRow("favourite URL") << "TFavoriteURL" << QVariantMap{{"C_URL", "ftp://files.example.com"}}
                                       << QStringList{"浏览网页: ftp://files.example.com"};
        // No set is registered for FTP accounts here; captionedGroupGoesIntoASubmenu registers one
        // and unregisters it again before it ends.
        QTest::newRow("FTP account: no set") << "TFTPAccount" << QVariantMap{} << QStringList{};
        QTest::newRow("note: no set") << "TNote" << QVariantMap{} << QStringList{};
    }

    void eachKindOffersItsAddresses()
    {
        QFETCH(QString, infoClass);
        QFETCH(QVariantMap, values);
        QFETCH(QStringList, texts);
        TDomainObjectPtr info = NewRecord(infoClass, values);
        // BuildMenu returns the number of actions it made, which here equals the number of texts
        // after the anchor.
        QCOMPARE(TInfoActionsBuilder::BuildMenu(info.get(), FMenu.get(), FAnchor), texts.size());
        QCOMPARE(TextsAfter(FMenu.get(), FAnchor), texts);
        // The menu's own items stay where they were.
        QCOMPARE(FMenu->actions().first()->text(), QString("编辑"));
    }

    // A contact's mail item addresses its full name, and its web item opens the page with the
    // query kept.
    void contactMailsWithItsTitleAndOpensItsPage()
    {
        TDomainObjectPtr info = NewRecord(
            "TContact", {{"C_Email3", "wang@example.com"}, {"C_BusinessWebPage", "http://biz.example.com/a?b=1"}});
        static_cast<TContact *>(info.get())->SetFullName(QStringLiteral("王五"));
        TInfoActionsBuilder::BuildMenu(info.get(), FMenu.get(), FAnchor);
        const QList<QAction *> items = FMenu->actions();
        // Mail items come before web items, so the second-to-last item sends mail and the last one
        // opens the page.
        items.at(items.size() - 2)->trigger();
        items.last()->trigger();
        QCOMPARE(FOpened.size(), 2);
        QCOMPARE(FOpened.at(0).scheme(), QString("mailto"));
        QCOMPARE(FOpened.at(0).path(QUrl::FullyDecoded), QString("王五 <wang@example.com>"));
        QCOMPARE(FOpened.at(1), QUrl("http://biz.example.com/a?b=1"));
        QVERIFY(Warnings().isEmpty());
    }

    void reopeningTheMenuReplacesThePreviousActions()
    {
        // An item of the menu's own after the anchor stays, after the quick actions.
        QAction *own = FMenu->addAction(QStringLiteral("属性"));
        TDomainObjectPtr contact = NewRecord("TContact", {{"C_Email", "a@example.com"}});
        TDomainObjectPtr password = NewRecord("TPassword", {{"C_Location", "http://p.example.com"}});
        TInfoActionsBuilder::BuildMenu(contact.get(), FMenu.get(), FAnchor);
        // Built twice for the same contact, yet only one mail item follows the anchor, because
        // each build first removes the previous quick actions.
        TInfoActionsBuilder::BuildMenu(contact.get(), FMenu.get(), FAnchor);
        QCOMPARE(TextsAfter(FMenu.get(), FAnchor), (QStringList{"发送邮件到: a@example.com", "属性"}));
        TInfoActionsBuilder::BuildMenu(password.get(), FMenu.get(), FAnchor);
        QCOMPARE(TextsAfter(FMenu.get(), FAnchor), (QStringList{"浏览网页: http://p.example.com", "属性"}));
        // Without a record (or with a note) nothing stays after the anchor but the menu's own.
        TInfoActionsBuilder::BuildMenu(nullptr, FMenu.get(), FAnchor);
        QCOMPARE(TextsAfter(FMenu.get(), FAnchor), QStringList{"属性"});
        // RemoveItemsAfter spares items like this one, which IsQuickActionItem does not report as
        // quick actions.
        QVERIFY(!TInfoActionsBuilder::IsQuickActionItem(own));
        // The removed actions are freed with the next turn of the event loop.
        QPointer<QAction> removed;
        TInfoActionsBuilder::BuildMenu(contact.get(), FMenu.get(), FAnchor);
        // The first item after the anchor is the contact's mail action.
        removed = FMenu->actions().at(FMenu->actions().indexOf(FAnchor) + 1);
        TInfoActionsBuilder::RemoveItemsAfter(FMenu.get(), FAnchor);
        // QTRY_VERIFY keeps the event loop turning until the QPointer is null, which shows the
        // removed action was deleted later rather than at once.
        QTRY_VERIFY(removed.isNull());
    }

    void captionedGroupGoesIntoASubmenu()
    {
        const TInfoActionsClass *captioned = TInfoActionsClass::Of<TCaptionedActions>("TCaptionedActions");
        TInfoActionsBuilder::RegisterActionsClass(captioned);
        TDomainObjectPtr site = NewRecord("TFTPAccount", {});
        // Returns 2 although only the "站点" entry follows the anchor, because the count is of
        // actions, and both sit in the submenu.
        QCOMPARE(TInfoActionsBuilder::BuildMenu(site.get(), FMenu.get(), FAnchor), 2);
        QCOMPARE(TextsAfter(FMenu.get(), FAnchor), QStringList{"站点"});
        QPointer<QMenu> submenu = FMenu->actions().last()->menu();
        QVERIFY(submenu);
        QCOMPARE(submenu->actions().size(), 2);
        QCOMPARE(submenu->actions().at(1)->text(), QString("浏览网页: ftp://site1.example.com"));
        // Rebuilding for the same record still shows one "站点" entry, so the old submenu was
        // removed.
        TInfoActionsBuilder::BuildMenu(site.get(), FMenu.get(), FAnchor);
        QCOMPARE(TextsAfter(FMenu.get(), FAnchor), QStringList{"站点"});
        TInfoActionsBuilder::BuildMenu(nullptr, FMenu.get(), FAnchor);
        QVERIFY(TextsAfter(FMenu.get(), FAnchor).isEmpty());
        // The submenu, like removed actions, is freed only once the event loop runs.
        QTRY_VERIFY(submenu.isNull());
        TInfoActionsBuilder::UnregisterActionsClass(captioned);
        // Once unregistered, no set class is found for FTP accounts by name.
        QVERIFY(!TInfoActionsBuilder::FindActionsClass("TFTPAccount"));
    }

    // Rows: a title with characters special in addresses or URLs is quoted, with embedded quotes
    // and backslashes escaped. CR LF becomes one space. A mailto: prefix in the field is dropped.
    void mailAddressIsPercentEncoded_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("recipient");
        QTest::newRow("no title: bare address") << ""
                                                << "a@example.com"
                                                << "a@example.com";
        QTest::newRow("?, & and # in the title") << "A?cc=x@evil.com&bcc=y#z"
                                                 << "a@example.com"
                                                 << "\"A?cc=x@evil.com&bcc=y#z\" <a@example.com>";
        QTest::newRow("a second recipient in the title") << "Boss <boss@evil.com>, \"x\""
                                                         << "a@example.com"
                                                         << "\"Boss <boss@evil.com>, \\\"x\\\"\" <a@example.com>";
        QTest::newRow("a header line in the title") << "张三\r\nBcc: evil@example.com"
                                                    << "a@example.com"
                                                    << "\"张三 Bcc: evil@example.com\" <a@example.com>";
        QTest::newRow("mailto: kept in the field") << ""
                                                   << "mailto:a@example.com"
                                                   << "a@example.com";
    }

    void mailAddressIsPercentEncoded()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QString, recipient);
        TSendEmailAction action(FMenu.get(), QString(), title, address);
        action.trigger();
        QCOMPARE(FOpened.size(), 1);
        const QUrl url = FOpened.first();
        QCOMPARE(url.scheme(), QString("mailto"));
        // Nothing of the title becomes a header or a fragment.
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        QCOMPARE(url.path(QUrl::FullyDecoded), recipient);
        // Every '@' stays literal in the encoded URL and none is added. Row two, for example, has
        // two in its recipient and must have exactly two in the URL.
        QCOMPARE(url.toEncoded().count('@'), recipient.count('@'));
    }

    // Web actions accept only http, https or ftp, with a separate message for values that look
    // like file paths. Mail actions accept one bare address, without a second recipient, headers
    // or a scheme other than mailto.
    void addressesOtherThanWebAndMailAreRefused_data()
    {
        QTest::addColumn<bool>("mail");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("web: absolute path") << false << "/usr/bin/xterm"
                                            << "是文件路径，不是网址";
        QTest::newRow("web: file URL") << false << "file:///etc/passwd"
                                       << "是文件路径，不是网址";
        QTest::newRow("web: drive path") << false << "C:\\Windows\\calc.exe"
                                         << "是文件路径，不是网址";
        QTest::newRow("web: home path") << false << "~/bin/run.sh"
                                        << "是文件路径，不是网址";
        QTest::newRow("web: javascript") << false << "javascript:alert(1)"
                                         << "只打开以 http、https 或 ftp 开头的网址";
        QTest::newRow("web: mailto with headers") << false << "mailto:a@example.com?attach=/etc/passwd"
                                                  << "只打开以 http、https 或 ftp 开头的网址";
        QTest::newRow("web: smb") << false << "smb://server/share"
                                  << "只打开以 http、https 或 ftp 开头的网址";
        // The scheme is allowed but the URL has no host, so it gets the invalid-address message.
        QTest::newRow("web: no host") << false << "http://"
                                      << "不是有效的网址";
        QTest::newRow("mail: a path") << true << "/home/user/.ssh/id_rsa"
                                      << "不是有效的电子邮件地址";
        QTest::newRow("mail: a web address") << true << "http://x@example.com"
                                             << "不是有效的电子邮件地址";
        QTest::newRow("mail: extra recipient") << true << "a@example.com,b@evil.com"
                                               << "不是有效的电子邮件地址";
        QTest::newRow("mail: headers") << true << "a@example.com?cc=b@evil.com"
                                       << "不是有效的电子邮件地址";
    }

    void addressesOtherThanWebAndMailAreRefused()
    {
        QFETCH(bool, mail);
        QFETCH(QString, value);
        QFETCH(QString, message);
        std::unique_ptr<QAction> action;
        if (mail)
            action = std::make_unique<TSendEmailAction>(FMenu.get(), QString(), QString(), value);
        else
            action = std::make_unique<TVisitWebpageAction>(FMenu.get(), QString(), value);
        action->trigger();
        // On failure, the message shows the URL that was opened.
        QVERIFY2(FOpened.isEmpty(), qPrintable(FOpened.value(0).toString()));
        QCOMPARE(Warnings().size(), 1);
        QVERIFY2(Warnings().first().contains(message), qPrintable(Warnings().first()));
        // Refusals are warnings; contactMailsWithItsTitleAndOpensItsPage shows no message box at
        // all on success.
        QCOMPARE(FDialogs->MessageBoxes.first().Icon, QMessageBox::Warning);
    }

    void webAddressWithoutSchemeOpensAsHttp_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("opened");
        QTest::newRow("host and path with a blank") << "www.example.com/a b"
                                                    << "http://www.example.com/a%20b";
        QTest::newRow("host and port") << "intranet.example.com:8080/wiki"
                                       << "http://intranet.example.com:8080/wiki";
        QTest::newRow("https kept") << " https://example.com/?q=1#top "
                                    << "https://example.com/?q=1#top";
    }

    void webAddressWithoutSchemeOpensAsHttp()
    {
        QFETCH(QString, value);
        QFETCH(QString, opened);
        TVisitWebpageAction action(FMenu.get(), QString(), value);
        // The caption shows the trimmed value, not the value with its blanks.
        QCOMPARE(action.text(), QString("浏览网页: ") + value.trimmed());
        action.trigger();
        QCOMPARE(FOpened.size(), 1);
        QCOMPARE(QString::fromLatin1(FOpened.first().toEncoded()), opened);
        QVERIFY(Warnings().isEmpty());
    }

    void captionsAndMnemonics()
    {
        TSendEmailAction mail(FMenu.get(), QStringLiteral("张三"), QString(), QStringLiteral("a@example.com"));
        QCOMPARE(mail.text(), QString("发送邮件到: 张三"));
        // "&" is shown, not taken for a mnemonic.
        TVisitWebpageAction web(FMenu.get(), QString(), QStringLiteral("http://x.example.com/?a=1&b=2"));
        // A '&' in the URL is doubled in the caption, so Qt shows it literally rather than making
        // the next character an access key.
        QCOMPARE(web.text(), QString("浏览网页: http://x.example.com/?a=1&&b=2"));
    }

    // Misuse raises EAssertionFailed: a set built for the wrong kind, an index past the groups or
    // items, a null owner, or an anchor that is not in the menu.
    void faultsAreAssertions()
    {
        TDomainObjectPtr note = NewRecord("TNote", {});
        TDomainObjectPtr contact = NewRecord("TContact", {{"C_Email", "a@example.com"}});
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TContactActions{note.get()});
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TPasswordActions{contact.get()});
        TContactActions actions(contact.get());
        // The contact has one group, so group 2 is out of range. With only C_Email set it has one
        // item, so item 1 in the next call is out of range too.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, actions.GetItemCount(2));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, actions.CreateAction(0, 1, FMenu.get()));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, actions.CreateAction(0, 0, nullptr));
        TNullInfoActions none(note.get());
        // The null set reports zero groups, so any group index is out of range for GetItemCount.
        QCOMPARE(none.GetGroupCount(), 0);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, none.GetItemCount(0));
        // The registry serves by exact class name and falls back to the null set.
        QVERIFY(dynamic_cast<TNullInfoActions *>(TInfoActionsBuilder::CreateActions(note.get()).get()));
        QVERIFY(dynamic_cast<TContactActions *>(TInfoActionsBuilder::CreateActions(contact.get()).get()));
        // Lookup matches the exact class name, so "tcontact" finds nothing.
        QVERIFY(!TInfoActionsBuilder::FindActionsClass("tcontact"));
        // An anchor that is not in the menu is a fault of the caller.
        QAction stray;
        // The stray action is not in FMenu, so BuildMenu asserts instead of putting items at an
        // arbitrary place.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TInfoActionsBuilder::BuildMenu(contact.get(), FMenu.get(), &stray));
    }
};

KQ_TEST_MAIN(TestQuickActions)
#include "tst_QuickActions.moc"
