#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// Opening web addresses, mail addresses and files with the desktop's programs. Only http, https,
// ftp and mailto addresses are opened; a file that would be run as a program (an executable file,
// a script, a desktop entry, an installer) is opened only after the user agreed.
enum class TShellOpenResult
{
    Opened,
    Refused,   // a scheme that is not allowed, or an empty or malformed address
    Cancelled, // the user declined to run an executable file
    Failed     // the desktop could not open it
};

class TShellOpen
{
public:
    static TShellOpenResult OpenUrl(const QString &AUrl, QWidget *AOwner = nullptr);
    static TShellOpenResult OpenFile(const QString &AFileName, QWidget *AOwner = nullptr);
    // A local document at an anchor ("file:///.../page.htm#topic"); executable files are refused.
    static TShellOpenResult OpenDocument(const QUrl &AFileUrl);
    // "mailto:" with the address (and "显示名 <address>" when a display name is given),
    // percent-encoded so that nothing in it can add headers, recipients or attachments.
    static QUrl MailtoUrl(const QString &AAddress, const QString &ADisplayName = QString());
    static TShellOpenResult SendMail(const QString &AAddress, const QString &ADisplayName = QString(),
                                     QWidget *AOwner = nullptr);

    // Whether the address's scheme may be opened.
    static bool IsAllowedUrl(const QUrl &AUrl);
    // Whether opening the file would run or install a program: by its exec bit, or by its content
    // type as the desktop sees it (from the name without trailing blanks and dots, and from the
    // content): executables, scripts, desktop entries, installers.
    static bool IsExecutableFile(const QString &AFileName);

    // What actually opens a URL (QDesktopServices::openUrl unless replaced; tests record instead).
    using TOpener = std::function<bool(const QUrl &AUrl)>;
    static void SetOpener(TOpener AOpener);
};
