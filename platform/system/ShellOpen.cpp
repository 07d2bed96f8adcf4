/*
 * Every open goes through Open, which hands the URL to the opener set by SetOpener or, while none
 * is set, to QDesktopServices. OpenUrl trims the text and sends file URLs and bare absolute paths
 * to OpenFile; any other address must pass IsAllowedUrl. OpenFile asks the user through
 * TDialogService before opening a file that IsExecutableFile flags, while OpenDocument refuses
 * such a file outright, with no dialog. SendMail builds its address with MailtoUrl and opens it
 * like any other URL.
 */
#include "platform/system/ShellOpen.h"

#include "platform/system/DialogService.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>

namespace
{
// One opener for the whole program, made on first use; an empty std::function means none was set.
TShellOpen::TOpener &Opener()
{
    static TShellOpen::TOpener opener;
    return opener;
}

bool Open(const QUrl &AUrl)
{
    // Checked on each call, so setting an empty opener brings QDesktopServices back.
    return Opener() ? Opener()(AUrl) : QDesktopServices::openUrl(AUrl);
}
} // namespace

void TShellOpen::SetOpener(TOpener AOpener)
{
    Opener() = std::move(AOpener);
}

bool TShellOpen::IsAllowedUrl(const QUrl &AUrl)
{
    // An invalid URL, such as one that strict parsing in OpenUrl rejected, is refused before its
    // scheme is looked at.
    if (!AUrl.isValid())
        return false;
    // Lower-cased, so "HTTPS:" or "MailTo:" count as their lower-case forms.
    const QString scheme = AUrl.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !AUrl.path().isEmpty();
    // Web and ftp addresses need a host: "http:foo" parses but has an empty host and is refused.
    // "file" and every other scheme give false here.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")) &&
           !AUrl.host().isEmpty();
}

namespace
{
// Content types the desktop runs, or installs from, when it opens them: programs, scripts,
// desktop entries, installers and packages. A type that inherits one of these counts too (the
// scripts of perl, python, ruby and the shells inherit application/x-executable).
bool IsProgramType(const QMimeType &AType)
{
    static const QStringList types{QStringLiteral("application/x-executable"),
                                   QStringLiteral("application/x-shellscript"),
                                   QStringLiteral("application/x-pie-executable"),
                                   QStringLiteral("application/x-sharedlib"),
                                   QStringLiteral("application/x-desktop"),
                                   QStringLiteral("application/x-php"),
                                   QStringLiteral("application/x-shar"),
                                   QStringLiteral("text/tcl"),
                                   QStringLiteral("application/x-ms-dos-executable"),
                                   QStringLiteral("application/x-msdownload"),
                                   QStringLiteral("application/x-ms-ne-executable"),
                                   QStringLiteral("application/x-ms-shortcut"),
                                   QStringLiteral("application/vnd.microsoft.portable-executable"),
                                   QStringLiteral("application/x-msi"),
                                   QStringLiteral("application/x-java-archive"),
                                   QStringLiteral("application/x-java-jnlp-file"),
                                   QStringLiteral("application/vnd.debian.binary-package"),
                                   QStringLiteral("application/x-rpm"),
                                   QStringLiteral("application/vnd.flatpak"),
                                   QStringLiteral("application/vnd.flatpak.ref"),
                                   QStringLiteral("application/vnd.flatpak.repo"),
                                   QStringLiteral("application/vnd.snap"),
                                   QStringLiteral("application/vnd.appimage"),
                                   QStringLiteral("application/x-iso9660-appimage")};
    if (!AType.isValid())
        return false;
    // inherits is also true for the type itself, so an exact match counts as well as a descendant.
    for (const QString &type : types)
        if (AType.inherits(type))
            return true;
    return false;
}

// The name as the desktop may read it: "run.sh " and "run.sh." open as "run.sh" does.
QString TrimmedFileName(const QString &AFileName)
{
    qsizetype end = AFileName.size();
    // Walks back over trailing blanks and dots: "run.sh . " gives "run.sh". A name made only of
    // dots and blanks gives an empty string.
    while (end > 0 && (AFileName.at(end - 1).isSpace() || AFileName.at(end - 1) == QLatin1Char('.')))
        --end;
    return AFileName.left(end);
}
} // namespace

bool TShellOpen::IsExecutableFile(const QString &AFileName)
{
    const QFileInfo info(AFileName);
    // A folder is opened in a file manager and not run, so its search bit must not count as an
    // exec bit.
    if (info.isDir())
        return false;
    // The exec bit as this user sees it settles the question before the slower type lookups.
    if (info.isExecutable())
        return true;
    const QString name = TrimmedFileName(info.fileName());
    const QMimeDatabase mimeTypes;
    // A name can match several types; one program type among them is enough.
    for (const QMimeType &type : mimeTypes.mimeTypesForFileName(name))
        if (IsProgramType(type))
            return true;
    // The content decides where the name says nothing or says something else ("photo.jpg" that is a
    // program, a script without a suffix).
    if (info.exists() && IsProgramType(mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchContent)))
        return true;
    // Scripts and programs whose names the content-type database may not know.
    static const QStringList runnable{
        QStringLiteral("sh"),  QStringLiteral("bash"), QStringLiteral("zsh"),      QStringLiteral("ksh"),
        QStringLiteral("csh"), QStringLiteral("tcsh"), QStringLiteral("fish"),     QStringLiteral("desktop"),
        QStringLiteral("run"), QStringLiteral("bin"),  QStringLiteral("appimage"), QStringLiteral("exe"),
        QStringLiteral("com"), QStringLiteral("bat"),  QStringLiteral("cmd"),      QStringLiteral("ps1"),
        QStringLiteral("vbs"), QStringLiteral("jar"),  QStringLiteral("jnlp"),     QStringLiteral("py"),
        QStringLiteral("pl"),  QStringLiteral("rb"),   QStringLiteral("php"),      QStringLiteral("flatpakref")};
    // Last comes the suffix alone, compared in lower case: "tool.PS1" gives "ps1" and counts. A
    // name without a dot has an empty suffix, which is not in the list.
    return runnable.contains(QFileInfo(name).suffix().toLower());
}

TShellOpenResult TShellOpen::OpenUrl(const QString &AUrl, QWidget *AOwner)
{
    const QString text = AUrl.trimmed();
    if (text.isEmpty())
        return TShellOpenResult::Refused;
    // Strict parsing makes a malformed address invalid, so IsAllowedUrl refuses it rather than
    // opening a tolerant guess.
    const QUrl url(text, QUrl::StrictMode);
    // A file: URL or a bare absolute path such as "/home/u/a.txt" (no scheme) takes the file route
    // with its executable check. A relative "a.txt" also has no scheme, but IsAllowedUrl refuses
    // it.
    if (url.isLocalFile() || (url.scheme().isEmpty() && text.startsWith(QLatin1Char('/'))))
        return OpenFile(url.isLocalFile() ? url.toLocalFile() : text, AOwner);
    if (!IsAllowedUrl(url))
        return TShellOpenResult::Refused;
    return Open(url) ? TShellOpenResult::Opened : TShellOpenResult::Failed;
}

TShellOpenResult TShellOpen::OpenFile(const QString &AFileName, QWidget *AOwner)
{
    if (AFileName.isEmpty() || !QFileInfo::exists(AFileName))
        return TShellOpenResult::Failed;
    // Made absolute so that the check, the message and the opened URL all name the same file,
    // whatever the working directory.
    const QString path = QFileInfo(AFileName).absoluteFilePath();
    if (IsExecutableFile(path))
    {
        TMessageBoxRequest request;
        request.Owner = AOwner;
        request.Caption = QGuiApplication::applicationDisplayName();
        request.Text =
            QStringLiteral("文件“%1”是可以运行的程序，运行它可能会损害您的计算机。确定要打开它吗？").arg(path);
        request.Icon = QMessageBox::Warning;
        request.Buttons = QMessageBox::Yes | QMessageBox::No;
        request.DefaultButton = QMessageBox::No;
        // Any answer but Yes counts as declining, and nothing is opened.
        if (TDialogService::MessageBox(request) != QMessageBox::Yes)
            return TShellOpenResult::Cancelled;
    }
    return Open(QUrl::fromLocalFile(path)) ? TShellOpenResult::Opened : TShellOpenResult::Failed;
}

TShellOpenResult TShellOpen::OpenDocument(const QUrl &AFileUrl)
{
    // The check uses the local path, which carries no anchor, while the desktop gets the whole URL
    // with its "#topic".
    if (!AFileUrl.isLocalFile() || !QFileInfo::exists(AFileUrl.toLocalFile()))
        return TShellOpenResult::Failed;
    if (IsExecutableFile(AFileUrl.toLocalFile()))
        return TShellOpenResult::Refused;
    return Open(AFileUrl) ? TShellOpenResult::Opened : TShellOpenResult::Failed;
}

QUrl TShellOpen::MailtoUrl(const QString &AAddress, const QString &ADisplayName)
{
    // With a display name this gives "Name <a@b>"; without one, the trimmed address alone. The
    // display name itself is not trimmed.
    const QString recipient =
        ADisplayName.isEmpty() ? AAddress.trimmed() : QStringLiteral("%1 <%2>").arg(ADisplayName, AAddress.trimmed());
    // Everything except unreserved characters and "@" is percent-encoded, so "a@b?cc=c@d" becomes
    // "a@b%3Fcc%3Dc@d": the "?" can no longer start header fields.
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(recipient, "@"), QUrl::StrictMode);
}

TShellOpenResult TShellOpen::SendMail(const QString &AAddress, const QString &ADisplayName, QWidget *AOwner)
{
    Q_UNUSED(AOwner);
    // A blank address is refused before any URL is built.
    if (AAddress.trimmed().isEmpty())
        return TShellOpenResult::Refused;
    return Open(MailtoUrl(AAddress, ADisplayName)) ? TShellOpenResult::Opened : TShellOpenResult::Failed;
}
