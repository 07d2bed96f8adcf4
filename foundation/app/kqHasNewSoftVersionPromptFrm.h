#pragma once

#include "foundation/app/kqAppWindowBaseFrm.h"
#include "foundation/app/kqCheckForSoftUpdates.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "软件有新版本发布": the published version, its notes and its two addresses. One window at a time,
// with a taskbar button of its own.
class THasNewSoftVersionPromptForm : public TkqAppWindowBaseForm
{
    Q_OBJECT
public:
    static THasNewSoftVersionPromptForm *ShowPrompt(const ILatestSoftVerInfoPtr &AInfo, QWidget *AOwner = nullptr);
    static THasNewSoftVersionPromptForm *Instance();
    ~THasNewSoftVersionPromptForm() override;

    ILatestSoftVerInfoPtr GetInfo() const
    {
        return FInfo;
    }
    // Only web addresses (http, https) are opened; anything else is shown but never opened.
    static bool IsOpenableAddress(const QString &AAddress);
    void OpenDownloadAddress();
    void OpenNewsAddress();

    QLabel *lblTitle;
    QLabel *lblLatestVersionCaption;
    QLabel *lblLatestVersion;
    QLabel *lblReleaseDateCaption;
    QLabel *lblReleaseDate;
    QLabel *lblCurrentVersionCaption;
    QLabel *lblCurrentVersion;
    QLabel *lblReleaseNotesCaption;
    QPlainTextEdit *mmoReleaseNotes;
    QLabel *lnkDownload;
    QLineEdit *edtFileURL;
    QLabel *lnkNews;
    QLineEdit *edtNewsURL;
    QLabel *lblNotice;
    QPushButton *btnClose;

private:
    explicit THasNewSoftVersionPromptForm(QWidget *AOwner);
    void Fill(const ILatestSoftVerInfoPtr &AInfo);
    static void SetLink(QLabel *ALink, const QString &ACaption, const QString &AAddress);

    ILatestSoftVerInfoPtr FInfo;
};
