#pragma once

#include <QAction>
#include <QString>
#include <QStringList>

#include <memory>

class QMenu;
class TDomainClass;
class TDomainObject;
class TInfoActions;

// One-click actions derived from the current record's fields: write an e-mail to one of a
// contact's addresses, open one of its web pages, open the address kept with a password, a
// software registration code or a favourite URL, write to an e-mail account's address or open its
// web mail. Each kind that offers such actions registers an action set; the builder turns the set
// of the focused record into menu items.
//
// Addresses only ever reach the desktop as http, https or ftp addresses (web actions) or as a
// percent-encoded mailto address (mail actions): a stored value that is a file path or carries
// another scheme is refused with a message and opens nothing.

// The class reference of an action set: the information class it serves and its constructor.
class TInfoActionsClass
{
public:
    using TFactory = TInfoActions *(*)(TDomainObject *AInfo);
    using THandledClassFunction = const TDomainClass *(*)();

    TInfoActionsClass(const QString &AClassName, THandledClassFunction AHandledClass, TFactory AFactory)
        : FClassName(AClassName), FHandledClass(AHandledClass), FFactory(AFactory)
    {
    }
    QString ClassName() const
    {
        return FClassName;
    }
    // nullptr for the set that serves no class.
    const TDomainClass *HandledClass() const
    {
        return FHandledClass();
    }
    std::unique_ptr<TInfoActions> Create(TDomainObject *AInfo) const;

    template <class T> static const TInfoActionsClass *Of(const QString &AClassName)
    {
        static const TInfoActionsClass Class(AClassName, &T::HandledClass,
                                             [](TDomainObject *AInfo) -> TInfoActions * { return new T(AInfo); });
        return &Class;
    }

private:
    QString FClassName;
    THandledClassFunction FHandledClass;
    TFactory FFactory;
};

// The actions of one record, in groups. A group with a caption goes into a submenu of that
// caption; a group without one goes straight into the parent menu.
class TInfoActions
{
public:
    // Holds the record, which it does not own.
    explicit TInfoActions(TDomainObject *AInfo);
    virtual ~TInfoActions();

    // The information class served; each set declares its own.
    static const TDomainClass *HandledClass()
    {
        return nullptr;
    }

    TDomainObject *GetInfo() const
    {
        return FInfo;
    }
    virtual int GetGroupCount() const = 0;
    virtual void GetGroupCaption(int AGroup, QString &ACaption) const;
    virtual int GetItemCount(int AGroup) const = 0;
    // A new action owned by AOwner (which must be given); the caller places it in a menu.
    virtual QAction *CreateAction(int AGroup, int AIndex, QObject *AOwner) const = 0;

protected:
    // Asserts a group of a set with two groups (0 and 1) or, with AGroupCount 1, only group 0.
    static void CheckGroup(int AGroup, int AGroupCount);
    // The text of a field of the record, empty for NULL.
    QString FieldText(const QString &AFieldName) const;

private:
    TDomainObject *FInfo;
};

// Group 0: one mail action per non-empty address among C_Email to C_Email4, in that order, with the
// contact's title as display name; group 1: one web action per non-empty address among
// C_PersonalWebPage and C_BusinessWebPage. The addresses are read once, when the set is made.
class TContactActions : public TInfoActions
{
public:
    explicit TContactActions(TDomainObject *AInfo);
    static const TDomainClass *HandledClass();
    int GetGroupCount() const override;
    int GetItemCount(int AGroup) const override;
    QAction *CreateAction(int AGroup, int AIndex, QObject *AOwner) const override;

private:
    QString FDisplayName;
    QStringList FEmails;
    QStringList FWebPages;
};

// Group 0: a mail action to C_EmailAddress (no display name); group 1: a web action to C_WebmailURL.
class TEmailAccountActions : public TInfoActions
{
public:
    explicit TEmailAccountActions(TDomainObject *AInfo);
    static const TDomainClass *HandledClass();
    int GetGroupCount() const override;
    int GetItemCount(int AGroup) const override;
    QAction *CreateAction(int AGroup, int AIndex, QObject *AOwner) const override;
};

// One group with one web action to the address of a field when the field is not empty: the base
// of the password, software registration code and favourite URL sets.
class TSingleWebPageActions : public TInfoActions
{
public:
    int GetGroupCount() const override;
    int GetItemCount(int AGroup) const override;
    QAction *CreateAction(int AGroup, int AIndex, QObject *AOwner) const override;

protected:
    TSingleWebPageActions(TDomainObject *AInfo, const QString &AFieldName);

private:
    QString FFieldName;
};

// C_Location of a password.
class TPasswordActions : public TSingleWebPageActions
{
public:
    explicit TPasswordActions(TDomainObject *AInfo);
    static const TDomainClass *HandledClass();
};

// C_SoftwareURL of a software registration code.
class TSoftRegCodeActions : public TSingleWebPageActions
{
public:
    explicit TSoftRegCodeActions(TDomainObject *AInfo);
    static const TDomainClass *HandledClass();
};

// C_URL of a favourite URL.
class TFavoriteURLActions : public TSingleWebPageActions
{
public:
    explicit TFavoriteURLActions(TDomainObject *AInfo);
    static const TDomainClass *HandledClass();
};

// The set of records without actions: no groups; asking it for anything else is a fault.
class TNullInfoActions : public TInfoActions
{
public:
    explicit TNullInfoActions(TDomainObject *AInfo);
    int GetGroupCount() const override;
    void GetGroupCaption(int AGroup, QString &ACaption) const override;
    int GetItemCount(int AGroup) const override;
    QAction *CreateAction(int AGroup, int AIndex, QObject *AOwner) const override;
};

// Writes a new mail. Caption "发送邮件到: " and the address (or the given caption). The recipient
// goes percent-encoded into the mailto address, so neither the address nor the display name can
// add headers, recipients or attachments; an address that is not a mail address (a file path, a
// web address) is refused with a message.
class TSendEmailAction : public QAction
{
    Q_OBJECT
public:
    TSendEmailAction(QObject *AOwner, const QString &ACaption, const QString &ADisplayName, const QString &AAddress);
    QString GetAddress() const
    {
        return FAddress;
    }
    QString GetDisplayName() const
    {
        return FDisplayName;
    }
    // What triggering does.
    void Execute();

    // The mail address in a stored value ("mailto:" in front is allowed); empty when the value is
    // no plain mail address.
    static QString CheckedAddress(const QString &AValue);
    // The display name as the recipient's phrase: line breaks and other control characters become
    // blanks, and a name with characters that have a meaning in an address list (angle brackets,
    // commas, "@" ...) becomes one quoted string.
    static QString QuotedDisplayName(const QString &AValue);

private:
    QString FDisplayName;
    QString FAddress;
};

// Opens a web page. Caption "浏览网页: " and the address (or the given caption). Only http, https
// and ftp addresses are opened (an address without a scheme is taken as http); a file path or
// another scheme is refused with a message.
class TVisitWebpageAction : public QAction
{
    Q_OBJECT
public:
    TVisitWebpageAction(QObject *AOwner, const QString &ACaption, const QString &AURL);
    QString GetURL() const
    {
        return FURL;
    }
    void Execute();

    // Why a stored value cannot be opened as a web page (a Chinese message for the user); empty
    // when it can.
    static QString RefusalMessage(const QString &AURL);

private:
    QString FURL;
};

class TInfoActionsBuilder
{
public:
    // Registers the set under the class name of its handled class (a second set for the same
    // class replaces the first).
    static void RegisterActionsClass(const TInfoActionsClass *AActionsClass);
    static void UnregisterActionsClass(const TInfoActionsClass *AActionsClass);
    static const TInfoActionsClass *FindActionsClass(const QString &AInfoClassName);
    // The set registered for AInfo's class name, else TNullInfoActions (also for nullptr).
    static std::unique_ptr<TInfoActions> CreateActions(TDomainObject *AInfo);

    // What the main window calls when its Action menu or the list popup opens: the quick actions
    // of AInfo (the page's focused record, nullptr when none) go right after AAfterItem (the
    // separator before the quick actions, which must be in AParentMenu). The quick actions of the
    // previous call are removed first, so opening the menu again does not repeat them; items of
    // the menu's own are left alone. Answers the number of actions added.
    static int BuildMenu(TDomainObject *AInfo, QMenu *AParentMenu, QAction *AAfterItem);
    // Removes (and frees) the quick actions and submenus that BuildMenu put after AAfterItem.
    static void RemoveItemsAfter(QMenu *AParentMenu, QAction *AAfterItem);
    // Whether an item of a menu is a quick action (or a quick-action submenu) of BuildMenu.
    static bool IsQuickActionItem(const QAction *AItem);
};

// Start-up registration of the unit: the sets of contacts, passwords, software registration codes,
// e-mail accounts and favourite URLs.
void RegisterInfoActionsUnit();
