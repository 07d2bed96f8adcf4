#pragma once

#include "platform/system/SysUtils.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

// The latest published version, read from a small text file: "Name=Value" header lines up to the
// first blank line, the release notes after it.
class ILatestSoftVerInfo
{
public:
    virtual ~ILatestSoftVerInfo() = default;
    virtual QString GetValue(const QString &AName) const = 0;
    virtual int GetIntValue(const QString &AName, int ADefault) const = 0;
    virtual TDateTime GetDateValue(const QString &AName, TDateTime ADefault) const = 0;
    virtual int GetMajorVer() const = 0;
    virtual int GetMinorVer() const = 0;
    virtual int GetReleaseVer() const = 0;
    virtual int GetBuildVer() const = 0;
    virtual TDateTime GetReleaseDate() const = 0;
    virtual QString GetFileURL() const = 0;
    virtual QString GetNewsURL() const = 0;
    virtual QString GetReleaseNotes() const = 0;
    virtual bool IsNewerThanCurrent() const = 0;
};
using ILatestSoftVerInfoPtr = std::shared_ptr<ILatestSoftVerInfo>;

class TLatestSoftVerInfo : public ILatestSoftVerInfo
{
public:
    explicit TLatestSoftVerInfo(const QString &AText);

    QString GetValue(const QString &AName) const override;
    int GetIntValue(const QString &AName, int ADefault) const override;
    // A date written yyyymmdd; ADefault when absent or written otherwise.
    TDateTime GetDateValue(const QString &AName, TDateTime ADefault) const override;
    int GetMajorVer() const override;
    int GetMinorVer() const override;
    int GetReleaseVer() const override;
    int GetBuildVer() const override;
    TDateTime GetReleaseDate() const override;
    QString GetFileURL() const override;
    QString GetNewsURL() const override;
    QString GetReleaseNotes() const override;
    bool IsNewerThanCurrent() const override;

    // Major, minor, release, build in that order: the first pair that differs decides.
    bool IsNewerThan(int AMajor, int AMinor, int ARelease, int ABuild) const;
    // A major version above 0 and a release date.
    bool IsValid() const;

    const QStringList &HeaderLines() const
    {
        return FHeaderLines;
    }
    const QStringList &NotesLines() const
    {
        return FNotesLines;
    }

private:
    QStringList FHeaderLines;
    QStringList FNotesLines;
};

class ECannotGetLatestSoftVerInfoException : public Exception
{
public:
    ECannotGetLatestSoftVerInfoException();
};

class TCheckForSoftUpdates
{
public:
    // Fetches the file and, when a newer version is published, opens the prompt window; otherwise,
    // or when the file cannot be had, says so in an information box.
    static void CheckForUpdates(const QString &AAddress, QWidget *AOwner = nullptr);
    // Raises ECannotGetLatestSoftVerInfoException when the file cannot be fetched or is invalid.
    static ILatestSoftVerInfoPtr GetLatestSoftVerInfo(const QString &AAddress);

    // What fetches the text of an address. The built-in one accepts https addresses only, follows
    // no redirect to a less safe scheme, reads at most 64 KB and gives up after 30 seconds; nothing
    // fetched is ever run. Tests replace it; an empty function restores the built-in one. A fetcher
    // reports failure by raising any Exception.
    using TUrlTextFetcher = std::function<QString(const QString &AAddress)>;
    static void SetUrlTextFetcher(TUrlTextFetcher AFetcher);
    static QString FetchUrlText(const QString &AAddress);
};

class EGetURLException : public Exception
{
public:
    using Exception::Exception;
};

class TInternetUtils
{
public:
    // The text at an https address (bypassing caches), waiting at most ATimeoutMs. Raises
    // EGetURLException "Cannot open url '...'" for other schemes and when the server cannot be
    // reached or answers with an error, "Cannot read file" when the answer breaks off.
    static QString GetURLText(const QString &AURL, int ATimeoutMs = 30000);
};
