/*
 * Builds and runs the about dialog. The constructor lays out fixed-geometry labels, a divider and
 * the OK button on a 420×190 dialog. FillLabels then replaces the placeholder captions with the
 * version information of the program file, the locale's web and mail addresses and the logo image.
 * PlaceVersionLabel must run after the product name has its final text, because it positions the
 * version from the name's width. Clicks on the web and mail labels reach eventFilter, and Escape
 * and OK both end the dialog with mrOk.
 */
#include "shell/mainwindow/AboutFrm.h"
#include "platform/system/Clock.h"

#include "model/options/Options.h"
#include "platform/system/SysUtils.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/core/kqVersionInfo.h"

#include <QDate>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace
{
// The x of the text column: the logo starts at 16 and is 96 wide, followed by a 16-pixel gap (16 +
// 96 + 16 = 128).
const int LabelLeft = 128;
// Pixels between the end of the product name and the start of the version text.
const int VersionGap = 8;

// Creates a child label with an object name and a fixed geometry. The parent widget owns it, so it
// is never deleted here.
QLabel *MakeLabel(QWidget *AParent, const char *AName, const QString &AText, const QRect &AGeometry)
{
    auto *label = new QLabel(AText, AParent);
    label->setObjectName(QLatin1String(AName));
    label->setGeometry(AGeometry);
    return label;
}

// Only styles the label as a link: hand cursor, blue WindowText and underline. Clicks are handled
// in eventFilter, which the caller must install separately.
void MakeLink(QLabel *ALabel)
{
    ALabel->setCursor(Qt::PointingHandCursor);
    QPalette palette = ALabel->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    ALabel->setPalette(palette);
    QFont font = ALabel->font();
    font.setUnderline(true);
    ALabel->setFont(font);
}
} // namespace

TAboutForm::TAboutForm(QWidget *AOwner, const QString &AVersionFileName)
    : TkqBaseForm(AOwner), FVersionInfo(std::make_unique<TkqVersionInfo>(AVersionFileName))
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("关于"));
    // Only a title and a close button; no minimize or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The dialog cannot be resized, and all the hard-coded geometries below assume this size.
    setFixedSize(420, 190);

    // Scaled contents stretch a logo of any size into the 96×96 box.
    imgLogo = MakeLabel(this, "imgLogo", QString(), QRect(16, 16, 96, 96));
    imgLogo->setScaledContents(true);
    imgLogo->setFrameShape(QFrame::NoFrame);

    lblProductName = MakeLabel(this, "lblProductName", QStringLiteral("产品名称"), QRect(LabelLeft, 18, 150, 22));
    QFont nameFont = lblProductName->font();
    nameFont.setPointSize(12);
    nameFont.setBold(true);
    lblProductName->setFont(nameFont);
    // This geometry is a placeholder; PlaceVersionLabel moves the label next to the real product
    // name.
    lblVersion = MakeLabel(this, "lblVersion", QStringLiteral("版本"), QRect(LabelLeft + 158, 18, 120, 22));
    lblCopyright = MakeLabel(this, "lblCopyright", QStringLiteral("版权信息"), QRect(LabelLeft, 50, 280, 18));
    lblWebsiteCaption = MakeLabel(this, "lblWebsiteCaption", QStringLiteral("网址:"), QRect(LabelLeft, 76, 44, 18));
    lblWebsite = MakeLabel(this, "lblWebsite", QStringLiteral("网址"), QRect(LabelLeft + 46, 76, 234, 18));
    lblEmailCaption = MakeLabel(this, "lblEmailCaption", QStringLiteral("Email:"), QRect(LabelLeft, 98, 44, 18));
    lblEmail = MakeLabel(this, "lblEmail", QStringLiteral("电子邮件"), QRect(LabelLeft + 46, 98, 234, 18));
    MakeLink(lblWebsite);
    MakeLink(lblEmail);
    // Without these filters, clicks on the two link labels would never reach eventFilter.
    lblWebsite->installEventFilter(this);
    lblEmail->installEventFilter(this);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(16, 132, 388, 2);

    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(324, 148, 80, 26);
    btnOK->setDefault(true);
    // Sets the result to mrOk. A modeless form also closes itself; in the modal case only
    // SetModalResult is relied on to end the dialog.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        SetModalResult(mrOk);
        if (!IsModal())
            close();
    });

    // Runs last because it needs every label. An exception from a failed logo load therefore
    // aborts construction.
    FillLabels();
}

TAboutForm::~TAboutForm() = default;

// %1 is filled with the year and %2 with the rights holder.
QString TAboutForm::GetRightsText(int AYear, const QString &AHolder)
{
    return QStringLiteral("版权所有 © %1 %2，保留所有权利。").arg(AYear).arg(AHolder);
}

// Major is printed as is, minor always goes through FormatVersionPart, and release is appended
// only when non-zero. For example, (3, m, 0, 120) yields "<3>.<m> 版（内部版本 120）" with no third part.
// The build number is printed unformatted.
QString TAboutForm::GetVersionText(int AMajor, int AMinor, int ARelease, int ABuild)
{
    QString number = QStringLiteral("%1.%2").arg(AMajor).arg(TkqUtils::FormatVersionPart(AMinor));
    if (ARelease != 0)
        number += QLatin1Char('.') + TkqUtils::FormatVersionPart(ARelease);
    return QStringLiteral("%1 版（内部版本 %2）").arg(number).arg(ABuild);
}

void TAboutForm::FillLabels()
{
    // Without version information every placeholder caption stays, and the logo is neither loaded
    // nor checked.
    if (!FVersionInfo->HasVersionInfo())
        return;
    lblProductName->setText(FVersionInfo->GetProductName());
    lblVersion->setText(GetVersionText(FVersionInfo->GetFileMajor(), FVersionInfo->GetFileMinor(),
                                       FVersionInfo->GetFileRelease(), FVersionInfo->GetFileBuild()));
    // Must follow the name's setText so that adjustSize measures the real name.
    PlaceVersionLabel();

    // The rights holder falls back to the product name when the company name is empty.
    const QString holder =
        FVersionInfo->GetCompanyName().isEmpty() ? FVersionInfo->GetProductName() : FVersionInfo->GetCompanyName();
    lblCopyright->setText(GetRightsText(TClock::Today().year(), holder));
    // The label grows to fit its text, even beyond the 280 pixels it was given.
    lblCopyright->adjustSize();

    TLocal *local = TLocal::GetInstance();
    lblWebsite->setText(local->GetProductWebsiteURL());
    lblEmail->setText(local->GetSupportEmail());

    const QString logoFile = TAppInfo::GetLogoFileName();
    QImageReader reader(logoFile);
    const QImage logo = reader.read();
    // A null image means the read failed. The exception carries the file name and the reader's
    // reason, and the logo keeps no pixmap.
    if (logo.isNull())
        throw Exception(QStringLiteral("无法载入图片文件“%1”：%2").arg(logoFile, reader.errorString()));
    imgLogo->setPixmap(QPixmap::fromImage(logo));
}

void TAboutForm::PlaceVersionLabel()
{
    // Both labels are shrunk to their text first, so that width() is the width of the name text.
    // For example, a name at x 128 that is 90 wide puts the version at x 128 + 90 + 8 = 226.
    lblProductName->adjustSize();
    lblVersion->adjustSize();
    // Both texts share one baseline, the version 8 pixels after the end of the name.
    const int nameBaseline = lblProductName->y() + lblProductName->fontMetrics().ascent();
    // If the name is at y 18 with ascent 16 and the version has ascent 12, the version's top is 18
    // + 16 − 12 = 22.
    lblVersion->move(lblProductName->x() + lblProductName->width() + VersionGap,
                     nameBaseline - lblVersion->fontMetrics().ascent());
}

bool TAboutForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Only a left-button release counts, so pressing a link and releasing the button elsewhere
    // does nothing.
    if (AEvent->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton)
    {
        // A label with empty text is not consumed and falls through to the base filter.
        if (AWatched == lblWebsite && !lblWebsite->text().isEmpty())
        {
            TShellUtils::OpenURL(lblWebsite->text());
            return true;
        }
        if (AWatched == lblEmail && !lblEmail->text().isEmpty())
        {
            TShellUtils::SendMail(lblEmail->text());
            return true;
        }
    }
    // Events on other watched objects, and unhandled events, go to the base form.
    return TkqBaseForm::eventFilter(AWatched, AEvent);
}

void TAboutForm::keyPressEvent(QKeyEvent *AEvent)
{
    // The one button is the cancel button too: Escape closes with OK.
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier)
    {
        // click() emits clicked, so the same handler as the OK button sets mrOk. Escape with any
        // modifier goes to the base class instead.
        btnOK->click();
        return;
    }
    TkqBaseForm::keyPressEvent(AEvent);
}

void TAboutForm::showEvent(QShowEvent *AEvent)
{
    if (QWidget *owner = parentWidget())
    {
        // Keeps the form's own size and centers it on the owner's top-level window. Without a
        // parent, placement is left to the base class.
        QRect frame = geometry();
        frame.moveCenter(owner->window()->geometry().center());
        move(frame.topLeft());
    }
    TkqBaseForm::showEvent(AEvent);
}

void TAboutForm::ShowAbout(QWidget *AOwner)
{
    // The unique_ptr frees the form once ShowModal returns. ControlOrMainForm supplies the owner.
    const std::unique_ptr<TAboutForm> form = std::make_unique<TAboutForm>(TUIUtils::ControlOrMainForm(AOwner));
    form->ShowModal();
}
