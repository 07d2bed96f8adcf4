#pragma once

#include "shell/workpage/WorkPageShower.h"

#include <QString>

#include <memory>

class TCustomIniFile;

// Which help topic belongs to which work page. The topics live in the locale folder's
// "HelpInfo.ini" (section "General", one key per page), so each language maps the pages to its own
// help pages; a topic is a page of the help folder, usually with "#anchor".
class THelpManager
{
public:
    // Opens the HelpInfo.ini of the active locale (a missing file reads as empty topics).
    THelpManager();
    // Reads AHelpInfoFileName instead.
    explicit THelpManager(const QString &AHelpInfoFileName);
    ~THelpManager();

    // The topic of the page; empty when the file has none. For wpkInfo the type id is looked up
    // among the eleven information kinds; a type id of no kind, or a kind outside TWorkPageKind,
    // fails an assertion.
    QString GetTopicForWorkPage(int AKind, int AInfoTypeID) const;
    // The key of HelpInfo.ini for the page (same rules).
    static QString GetTopicKey(int AKind, int AInfoTypeID);
    // Whether the page has a key: a kind of TWorkPageKind and, for wpkInfo, the type id of one of
    // the information kinds.
    static bool HasTopicKey(int AKind, int AInfoTypeID);

    // A manager made for one question.
    static QString GetHelpTopic(int AKind, int AInfoTypeID);
    // The help command: the page's topic in the program's help (an empty topic or one the help
    // lacks opens its index page). When the help is missing or nothing can show it, the user is
    // told so.
    static void ShowHelp(int AKind, int AInfoTypeID);
    // The same for a topic (empty: the index page).
    static void ShowHelpTopic(const QString &ATopic);
    // The command that visits the product's web site; says so when there is no address or
    // nothing can open it.
    static void VisitProductWebsite();

private:
    std::unique_ptr<TCustomIniFile> FIni;
};
