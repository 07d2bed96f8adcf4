/*
 * A window that shows a newly published version: its number and date, the running version, the
 * release notes and links to the download and news addresses. Only one exists at a time: the
 * constructor records it in GOpenPrompt, the destructor clears it, and ShowPrompt reuses the open
 * one, refilling it only for different information. Texts from the file are shown as plain text,
 * and a link opens its address only through OpenDownloadAddress or OpenNewsAddress, which check it
 * again with IsOpenableAddress.
 */
#include "foundation/app/kqHasNewSoftVersionPromptFrm.h"

#include "platform/system/ShellOpen.h"
#include "foundation/core/kqUtils.h"
#include "foundation/core/kqVersionInfo.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
THasNewSoftVersionPromptForm *GOpenPrompt = nullptr;

// The owner used when none is given: the first top-level QMainWindow, or nullptr when there is
// none.
QWidget *MainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->inherits("QMainWindow"))
            return widget;
    return nullptr;
}

QLabel *PlainLabel(const QString &AName, QWidget *AParent, const QString &AText = QString())
{
    auto *label = new QLabel(AText, AParent);
    label->setObjectName(AName);
    // Texts that come from the downloaded file are never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

THasNewSoftVersionPromptForm *THasNewSoftVersionPromptForm::Instance()
{
    return GOpenPrompt;
}

THasNewSoftVersionPromptForm *THasNewSoftVersionPromptForm::ShowPrompt(const ILatestSoftVerInfoPtr &AInfo,
                                                                       QWidget *AOwner)
{
    // A prompt that is already open is brought back instead of opening a second one.
    THasNewSoftVersionPromptForm *form = GOpenPrompt;
    if (form == nullptr)
    {
        // The prompt belongs to the top-level window of AOwner, not to AOwner itself.
        form = new THasNewSoftVersionPromptForm(AOwner != nullptr ? AOwner->window() : MainWindow());
        // The form is the connection's context, so a form already closed and deleted drops the
        // connection instead of being deleted twice.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, form, [form] { delete form; });
    }
    // Compares the shared pointers, not their contents: the same information object is not filled
    // again, while a new one from another check always is.
    if (form->FInfo != AInfo)
        form->Fill(AInfo);
    if (form->isMinimized())
        form->showNormal();
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

THasNewSoftVersionPromptForm::THasNewSoftVersionPromptForm(QWidget *AOwner) : TkqAppWindowBaseForm(AOwner)
{
    // A separate window with title, system menu, close and minimise buttons, and no maximise
    // button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    // Cleared in the destructor; with WA_DeleteOnClose, closing the window deletes it, so a later
    // ShowPrompt creates a new one.
    GOpenPrompt = this;
    setObjectName(QStringLiteral("HasNewSoftVersionPromptForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("软件有新版本发布"));

    lblTitle = PlainLabel(QStringLiteral("lblTitle"), this, QStringLiteral("软件有新版本！"));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    lblTitle->setFont(titleFont);
    lblLatestVersionCaption =
        PlainLabel(QStringLiteral("lblLatestVersionCaption"), this, QStringLiteral("最新版本号:"));
    lblLatestVersion = PlainLabel(QStringLiteral("lblLatestVersion"), this);
    lblReleaseDateCaption = PlainLabel(QStringLiteral("lblReleaseDateCaption"), this, QStringLiteral("发布日期:"));
    lblReleaseDate = PlainLabel(QStringLiteral("lblReleaseDate"), this);
    lblCurrentVersionCaption =
        PlainLabel(QStringLiteral("lblCurrentVersionCaption"), this, QStringLiteral("您当前使用的软件版本号:"));
    lblCurrentVersion = PlainLabel(QStringLiteral("lblCurrentVersion"), this, TkqVersionInfo().GetVersionText());
    lblReleaseNotesCaption = PlainLabel(QStringLiteral("lblReleaseNotesCaption"), this, QStringLiteral("升级信息:"));
    mmoReleaseNotes = new QPlainTextEdit(this);
    mmoReleaseNotes->setObjectName(QStringLiteral("mmoReleaseNotes"));
    mmoReleaseNotes->setReadOnly(true);
    lnkDownload = new QLabel(this);
    lnkDownload->setObjectName(QStringLiteral("lnkDownload"));
    edtFileURL = new QLineEdit(this);
    edtFileURL->setObjectName(QStringLiteral("edtFileURL"));
    edtFileURL->setReadOnly(true);
    lnkNews = new QLabel(this);
    lnkNews->setObjectName(QStringLiteral("lnkNews"));
    edtNewsURL = new QLineEdit(this);
    edtNewsURL->setObjectName(QStringLiteral("edtNewsURL"));
    edtNewsURL->setReadOnly(true);
    lblNotice =
        PlainLabel(QStringLiteral("lblNotice"), this,
                   QStringLiteral("提示：下载完最新版本的安装文件后，请先退出此程序，然后再运行安装程序升级本软件。"));
    lblNotice->setWordWrap(true);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *grid = new QGridLayout;
    grid->addWidget(lblLatestVersionCaption, 0, 0);
    grid->addWidget(lblLatestVersion, 0, 1);
    grid->addWidget(lblReleaseDateCaption, 1, 0);
    grid->addWidget(lblReleaseDate, 1, 1);
    grid->addWidget(lblCurrentVersionCaption, 2, 0);
    grid->addWidget(lblCurrentVersion, 2, 1);
    grid->setColumnStretch(1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(grid);
    layout->addWidget(lblReleaseNotesCaption);
    // The release notes take any extra height; every other row keeps its own size.
    layout->addWidget(mmoReleaseNotes, 1);
    layout->addWidget(lnkDownload);
    layout->addWidget(edtFileURL);
    layout->addWidget(lnkNews);
    layout->addWidget(edtNewsURL);
    layout->addWidget(lblNotice);
    layout->addLayout(bottom);
    resize(460, 420);

    connect(lnkDownload, &QLabel::linkActivated, this, [this] { OpenDownloadAddress(); });
    connect(lnkNews, &QLabel::linkActivated, this, [this] { OpenNewsAddress(); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // Centres the 460 by 420 window on the available area of its screen.
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

THasNewSoftVersionPromptForm::~THasNewSoftVersionPromptForm()
{
    if (GOpenPrompt == this)
        GOpenPrompt = nullptr;
}

// Accepts http as well as https, with a host, after trimming spaces; any other scheme, such as a
// local file, is refused.
bool THasNewSoftVersionPromptForm::IsOpenableAddress(const QString &AAddress)
{
    const QUrl url(AAddress.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void THasNewSoftVersionPromptForm::SetLink(QLabel *ALink, const QString &ACaption, const QString &AAddress)
{
    // The link's target is never the address itself: a click goes through IsOpenableAddress.
    const bool openable = IsOpenableAddress(AAddress);
    // Rich text is needed for the anchor, so the caption is HTML-escaped; a refused address leaves
    // a disabled, plain caption with the normal cursor.
    ALink->setTextFormat(Qt::RichText);
    ALink->setText(openable ? QStringLiteral("<a href=\"#open\">%1</a>").arg(ACaption.toHtmlEscaped())
                            : ACaption.toHtmlEscaped());
    ALink->setEnabled(openable);
    ALink->setCursor(openable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void THasNewSoftVersionPromptForm::Fill(const ILatestSoftVerInfoPtr &AInfo)
{
    FInfo = AInfo;
    lblLatestVersion->setText(TkqUtils::FormatVersion(AInfo->GetMajorVer(), AInfo->GetMinorVer(),
                                                      AInfo->GetReleaseVer(), AInfo->GetBuildVer()));
    const TDateTime releaseDate = AInfo->GetReleaseDate();
    // A missing date hides both the caption and the value, and the value is cleared.
    const bool hasDate = releaseDate != NullDateTime;
    lblReleaseDateCaption->setVisible(hasDate);
    lblReleaseDate->setVisible(hasDate);
    lblReleaseDate->setText(
        hasDate ? QLocale(QLocale::Chinese, QLocale::China).toString(DateTimeToQDate(releaseDate), QLocale::ShortFormat)
                : QString());
    mmoReleaseNotes->setPlainText(AInfo->GetReleaseNotes());
    edtFileURL->setText(AInfo->GetFileURL());
    edtNewsURL->setText(AInfo->GetNewsURL());
    SetLink(lnkDownload, QStringLiteral("单击此处下载软件最新版本..."), AInfo->GetFileURL());
    SetLink(lnkNews, QStringLiteral("单击此处获得有关软件升级的更多信息..."), AInfo->GetNewsURL());
}

void THasNewSoftVersionPromptForm::OpenDownloadAddress()
{
    // The address is checked again before opening, and the trimmed form that was checked is what
    // gets opened; before any Fill FInfo is empty and nothing happens.
    if (FInfo && IsOpenableAddress(FInfo->GetFileURL()))
        TShellOpen::OpenUrl(FInfo->GetFileURL().trimmed(), this);
}

void THasNewSoftVersionPromptForm::OpenNewsAddress()
{
    if (FInfo && IsOpenableAddress(FInfo->GetNewsURL()))
        TShellOpen::OpenUrl(FInfo->GetNewsURL().trimmed(), this);
}
