/*
 * Fetches the published version file over https, splits it into "Name=Value" header lines and
 * release notes, and compares the published version with the running program's. CheckForUpdates
 * calls GetLatestSoftVerInfo, which calls FetchUrlText; that uses the fetcher set by
 * SetUrlTextFetcher when there is one, otherwise DownloadHttps. Any failure to fetch, and any file
 * that is not valid, becomes ECannotGetLatestSoftVerInfoException, whose message CheckForUpdates
 * shows in an information box. TInternetUtils::GetURLText is a separate https reader that reports
 * failures as EGetURLException.
 */
#include "foundation/app/kqCheckForSoftUpdates.h"

#include "platform/system/DialogService.h"
#include "foundation/app/kqHasNewSoftVersionPromptFrm.h"
#include "foundation/core/kqVersionInfo.h"

#include <QApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace
{
// Limit on bytes received; the download is aborted once progress passes it, and at most this much
// is read from the reply.
constexpr qint64 MaxVersionFileSize = 64 * 1024;
constexpr int FetchTimeoutMs = 30000;

// The one replaceable fetcher; while it is empty, FetchUrlText uses DownloadHttps.
TCheckForSoftUpdates::TUrlTextFetcher &Fetcher()
{
    static TCheckForSoftUpdates::TUrlTextFetcher fetcher;
    return fetcher;
}

// Tries strict UTF-8 first and decodes again as GB18030 only when the bytes are not valid UTF-8; a
// leading byte-order mark is dropped either way.
QString DecodeText(const QByteArray &ABytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(ABytes);
    if (utf8.hasError())
        text = QStringDecoder("GB18030").decode(ABytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString DownloadHttps(const QString &AAddress)
{
    // Surrounding spaces are trimmed; a string that is not a strict URL, or that has no host, is
    // refused like a non-https address.
    const QUrl url(AAddress.trimmed(), QUrl::StrictMode);
    // Only https: a plain-http file could be changed on its way to point the user at anything.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        throw ECannotGetLatestSoftVerInfoException();

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects are followed unless they lead to a less safe scheme; the scheme check after the
    // download adds to this.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(FetchTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Progress past 64 KB aborts the transfer; the flag tells that failure apart, and the error
    // check below rejects it either way.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 AReceived, qint64) {
        if (AReceived > MaxVersionFileSize)
        {
            tooLarge = true;
            reply->abort();
        }
    });
    // A second limit one second past the transfer timeout, in case the reply never finishes; the
    // abort ends the loop through finished.
    QTimer::singleShot(FetchTimeoutMs + 1000, &loop, [&] { reply->abort(); });
    // Only network events: the user cannot start another command while the check runs.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The final URL's scheme is checked again, so a redirect that ended anywhere but https fails.
    if (tooLarge || reply->error() != QNetworkReply::NoError || reply->url().scheme() != QLatin1String("https"))
        throw ECannotGetLatestSoftVerInfoException();
    return DecodeText(reply->read(MaxVersionFileSize));
}

// The box stays on top and carries the product name as its caption; it is used both for errors and
// for the up-to-date message.
void ShowInformation(const QString &AText)
{
    TMessageBoxRequest request;
    request.Caption = TkqVersionInfo().GetProductName();
    request.Text = AText;
    request.Icon = QMessageBox::Information;
    request.TopMost = true;
    TDialogService::MessageBox(request);
}
} // namespace

// ---------------------------------------------------------------------------------------------

TLatestSoftVerInfo::TLatestSoftVerInfo(const QString &AText)
{
    // Splits on CRLF, LF or CR, so files saved on any platform give the same lines.
    const QStringList lines = AText.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    int i = 0;
    for (; i < lines.size(); ++i)
    {
        // The first line that is empty or only spaces ends the header and is not kept; with no
        // such line every line is header and there are no notes.
        if (lines.at(i).trimmed().isEmpty())
        {
            ++i;
            break;
        }
        FHeaderLines.append(lines.at(i));
    }
    for (; i < lines.size(); ++i)
        FNotesLines.append(lines.at(i));
    // The line break that ends the file's last line starts no further line of notes.
    if (!FNotesLines.isEmpty() && FNotesLines.last().isEmpty() && AText.endsWith(QLatin1Char('\n')))
        FNotesLines.removeLast();
}

QString TLatestSoftVerInfo::GetValue(const QString &AName) const
{
    // The first header line whose name matches wins; names are compared trimmed and without regard
    // to case, and a line that starts with '=' is skipped because pos must be above 0.
    for (const QString &line : FHeaderLines)
    {
        const int pos = line.indexOf(QLatin1Char('='));
        if (pos > 0 && line.left(pos).trimmed().compare(AName, Qt::CaseInsensitive) == 0)
            return line.mid(pos + 1).trimmed();
    }
    return QString();
}

int TLatestSoftVerInfo::GetIntValue(const QString &AName, int ADefault) const
{
    bool ok = false;
    // An absent value, or one such as "2.1" or "abc", fails toInt and gives ADefault.
    const int value = GetValue(AName).toInt(&ok);
    return ok ? value : ADefault;
}

TDateTime TLatestSoftVerInfo::GetDateValue(const QString &AName, TDateTime ADefault) const
{
    static const QRegularExpression eightDigits(QStringLiteral("^\\d{8}$"));
    const QString text = GetValue(AName);
    // Exactly eight digits are required; QDate then rejects an impossible day or month, such as
    // month 13.
    if (!eightDigits.match(text).hasMatch())
        return ADefault;
    const QDate date(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    return date.isValid() ? QDateToDateTime(date) : ADefault;
}

int TLatestSoftVerInfo::GetMajorVer() const
{
    return GetIntValue(QStringLiteral("MajorVer"), 0);
}

int TLatestSoftVerInfo::GetMinorVer() const
{
    return GetIntValue(QStringLiteral("MinorVer"), 0);
}

int TLatestSoftVerInfo::GetReleaseVer() const
{
    return GetIntValue(QStringLiteral("ReleaseVer"), 0);
}

int TLatestSoftVerInfo::GetBuildVer() const
{
    return GetIntValue(QStringLiteral("BuildVer"), 0);
}

TDateTime TLatestSoftVerInfo::GetReleaseDate() const
{
    return GetDateValue(QStringLiteral("ReleaseDate"), NullDateTime);
}

QString TLatestSoftVerInfo::GetFileURL() const
{
    return GetValue(QStringLiteral("FileURL"));
}

QString TLatestSoftVerInfo::GetNewsURL() const
{
    return GetValue(QStringLiteral("NewsURL"));
}

QString TLatestSoftVerInfo::GetReleaseNotes() const
{
    return FNotesLines.join(QLatin1Char('\n'));
}

bool TLatestSoftVerInfo::IsNewerThan(int AMajor, int AMinor, int ARelease, int ABuild) const
{
    const int published[] = {GetMajorVer(), GetMinorVer(), GetReleaseVer(), GetBuildVer()};
    const int own[] = {AMajor, AMinor, ARelease, ABuild};
    for (int i = 0; i < 4; ++i)
        if (published[i] != own[i])
            return published[i] > own[i];
    return false;
}

bool TLatestSoftVerInfo::IsNewerThanCurrent() const
{
    const TkqVersionInfo own;
    return IsNewerThan(own.GetFileMajor(), own.GetFileMinor(), own.GetFileRelease(), own.GetFileBuild());
}

bool TLatestSoftVerInfo::IsValid() const
{
    // A file without MajorVer reads as 0 and is invalid, as is one without a readable ReleaseDate.
    return GetMajorVer() > 0 && GetReleaseDate() != NullDateTime;
}

// ---------------------------------------------------------------------------------------------

ECannotGetLatestSoftVerInfoException::ECannotGetLatestSoftVerInfoException()
    : Exception(
          QStringLiteral("从网上获取软件最新版本信息失败。可能是您还未连接到Internet或相关网络服务器暂时不能访问。"))
{
}

void TCheckForSoftUpdates::SetUrlTextFetcher(TUrlTextFetcher AFetcher)
{
    // Storing an empty function brings back DownloadHttps, because FetchUrlText tests the fetcher
    // before calling it.
    Fetcher() = std::move(AFetcher);
}

QString TCheckForSoftUpdates::FetchUrlText(const QString &AAddress)
{
    return Fetcher() ? Fetcher()(AAddress) : DownloadHttps(AAddress);
}

ILatestSoftVerInfoPtr TCheckForSoftUpdates::GetLatestSoftVerInfo(const QString &AAddress)
{
    QString text;
    // The wait cursor is restored on both the failing and the succeeding path before anything else
    // is reported.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try
    {
        text = FetchUrlText(AAddress);
    }
    catch (const Exception &)
    {
        QApplication::restoreOverrideCursor();
        // Whatever Exception the fetcher raised is replaced, so the user always reads the same
        // message about not reaching the server.
        throw ECannotGetLatestSoftVerInfoException();
    }
    QApplication::restoreOverrideCursor();
    auto info = std::make_shared<TLatestSoftVerInfo>(text);
    if (!info->IsValid())
        throw ECannotGetLatestSoftVerInfoException();
    return info;
}

void TCheckForSoftUpdates::CheckForUpdates(const QString &AAddress, QWidget *AOwner)
{
    ILatestSoftVerInfoPtr info;
    try
    {
        info = GetLatestSoftVerInfo(AAddress);
    }
    catch (const Exception &e)
    {
        // The error appears as an information box with the exception's message, not as an error
        // box; nothing is raised to the caller.
        ShowInformation(e.Message());
        return;
    }
    if (info->IsNewerThanCurrent())
        THasNewSoftVersionPromptForm::ShowPrompt(info, AOwner);
    else
        ShowInformation(QStringLiteral("您当前使用的软件已经是最新版本。"));
}

// ---------------------------------------------------------------------------------------------
// TInternetUtils

QString TInternetUtils::GetURLText(const QString &AURL, int ATimeoutMs)
{
    // The address is used as given, without trimming, and must be a strict URL with a host and the
    // https scheme.
    const QUrl url(AURL, QUrl::StrictMode);
    // Version information decides what the user is told to download: only an authenticated
    // server may give it.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        throw EGetURLException(QStringLiteral("Cannot open url '%1'").arg(AURL));
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // The request names itself and always goes to the network without saving to the cache, so each
    // call sees the current file.
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Application"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(ATimeoutMs);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is entered only when the reply has not finished already, since finished would
    // otherwise never arrive to end it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QNetworkReply::NetworkError error = reply->error();
    const QByteArray data = reply->readAll();
    reply->deleteLater();
    // A connection that was closed, timed out or cancelled after some data arrived is reported as
    // a broken read; with no data it falls through to the "Cannot open url" error below.
    if (error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::TimeoutError ||
        error == QNetworkReply::OperationCanceledError)
    {
        if (!data.isEmpty())
            throw EGetURLException(QStringLiteral("Cannot read file"));
    }
    if (error != QNetworkReply::NoError)
        throw EGetURLException(QStringLiteral("Cannot open url '%1'").arg(AURL));
    // As the blocks were read: text up to the first zero byte.
    const qsizetype zero = data.indexOf('\0');
    return QString::fromUtf8(zero >= 0 ? data.left(zero) : data);
}
