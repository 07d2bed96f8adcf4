#include "platform/system/ShellOpen.h"

#include "platform/system/DialogService.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>

namespace
{
TShellOpen::TOpener &Opener()
{
    static TShellOpen::TOpener opener;
    return opener;
}

bool Open(const QUrl &AUrl)
{
    return Opener() ? Opener()(AUrl) : QDesktopServices::openUrl(AUrl);
}
} // namespace

void TShellOpen::SetOpener(TOpener AOpener)
{
    Opener() = std::move(AOpener);
}

bool TShellOpen::IsAllowedUrl(const QUrl &AUrl)
{
    if (!AUrl.isValid())
        return false;
    const QString scheme = AUrl.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !AUrl.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")) &&
           !AUrl.host().isEmpty();
}

bool TShellOpen::IsExecutableFile(const QString &AFileName)
{
    const QFileInfo info(AFileName);
    if (info.isDir())
        return false;
    static const QStringList runnable{QStringLiteral("desktop"), QStringLiteral("sh"),  QStringLiteral("bash"),
                                      QStringLiteral("run"),     QStringLiteral("bin"), QStringLiteral("appimage"),
                                      QStringLiteral("exe"),     QStringLiteral("com"), QStringLiteral("bat"),
                                      QStringLiteral("cmd"),     QStringLiteral("jar"), QStringLiteral("py"),
                                      QStringLiteral("pl")};
    return info.isExecutable() || runnable.contains(info.suffix().toLower());
}

TShellOpenResult TShellOpen::OpenUrl(const QString &AUrl, QWidget *AOwner)
{
    const QString text = AUrl.trimmed();
    if (text.isEmpty())
        return TShellOpenResult::Refused;
    const QUrl url(text, QUrl::StrictMode);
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
        if (TDialogService::MessageBox(request) != QMessageBox::Yes)
            return TShellOpenResult::Cancelled;
    }
    return Open(QUrl::fromLocalFile(path)) ? TShellOpenResult::Opened : TShellOpenResult::Failed;
}

TShellOpenResult TShellOpen::OpenDocument(const QUrl &AFileUrl)
{
    if (!AFileUrl.isLocalFile() || !QFileInfo::exists(AFileUrl.toLocalFile()))
        return TShellOpenResult::Failed;
    if (IsExecutableFile(AFileUrl.toLocalFile()))
        return TShellOpenResult::Refused;
    return Open(AFileUrl) ? TShellOpenResult::Opened : TShellOpenResult::Failed;
}

QUrl TShellOpen::MailtoUrl(const QString &AAddress, const QString &ADisplayName)
{
    const QString recipient =
        ADisplayName.isEmpty() ? AAddress.trimmed() : QStringLiteral("%1 <%2>").arg(ADisplayName, AAddress.trimmed());
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(recipient, "@"), QUrl::StrictMode);
}

TShellOpenResult TShellOpen::SendMail(const QString &AAddress, const QString &ADisplayName, QWidget *AOwner)
{
    Q_UNUSED(AOwner);
    if (AAddress.trimmed().isEmpty())
        return TShellOpenResult::Refused;
    return Open(MailtoUrl(AAddress, ADisplayName)) ? TShellOpenResult::Opened : TShellOpenResult::Failed;
}
