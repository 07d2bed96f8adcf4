/*
 * Shows tips from a text file one at a time in a non-modal window, tracked by GOpenForm, which the
 * constructor sets and the destructor clears. ShowTipOfTheDay either raises the tracked window or
 * builds a new one. The constructor loads the file into FTips, clamps the index kept in the
 * ITipsOptions object and shows that tip. NextTip and PrevTip step round the list and write each
 * new index back at once, and the destructor stores the index after the last one shown.
 */
#include "foundation/app/kqTipOfTheDayFrm.h"

#include "foundation/core/kqTipOfTheDayIntf.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace
{
// The window now open; the destructor clears it only if it still points at that window.
TTipOfTheDayForm *GOpenForm = nullptr;

// The first top-level widget that is a QMainWindow, or nullptr when there is none; it is used as
// owner when the caller gives none.
QWidget *MainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->inherits("QMainWindow"))
            return widget;
    return nullptr;
}
} // namespace

TTipOfTheDayForm *TTipOfTheDayForm::Instance()
{
    return GOpenForm;
}

TTipOfTheDayForm *TTipOfTheDayForm::ShowTipOfTheDay(const QString &ATipsFileName, ITipsOptions *AOptions,
                                                    QWidget *AOwner)
{
    // A minimised window is restored before it is raised and activated, and no second window is
    // built.
    if (GOpenForm != nullptr)
    {
        if (GOpenForm->isMinimized())
            GOpenForm->showNormal();
        GOpenForm->raise();
        GOpenForm->activateWindow();
        return GOpenForm;
    }
    // An owner given by the caller is replaced by its top-level window, so the form is never owned
    // by a child widget.
    auto *form = new TTipOfTheDayForm(ATipsFileName, AOptions, AOwner != nullptr ? AOwner->window() : MainWindow());
    // A window still open when the program ends goes with it.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, form, [form] { delete form; });
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

TTipOfTheDayForm::TTipOfTheDayForm(const QString &ATipsFileName, ITipsOptions *AOptions, QWidget *AOwner)
    : TkqAppWindowBaseForm(AOwner), FOptions(AOptions)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    GOpenForm = this;
    setObjectName(QStringLiteral("TipOfTheDayForm"));
    // Closing deletes the window, which runs the destructor that stores the index and clears
    // GOpenForm.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("每日一帖"));

    lblTitle = new QLabel(QStringLiteral("您知道吗？"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    lblTitle->setFont(titleFont);
    mmoTip = new QPlainTextEdit(this);
    mmoTip->setObjectName(QStringLiteral("mmoTip"));
    mmoTip->setReadOnly(true);
    mmoTip->setFrameShape(QFrame::NoFrame);
    QFont tipFont = DefaultFont();
    tipFont.setPixelSize(14);
    mmoTip->setFont(tipFont);
    btnNext = new QPushButton(QStringLiteral("下一帖"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnPrev = new QPushButton(QStringLiteral("上一帖"), this);
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    chkShowTipsAtStartup = new QCheckBox(QStringLiteral("启动时显示每日一帖"), this);
    chkShowTipsAtStartup->setObjectName(QStringLiteral("chkShowTipsAtStartup"));

    auto *tipFrame = new QFrame(this);
    tipFrame->setFrameShape(QFrame::StyledPanel);
    tipFrame->setAutoFillBackground(true);
    QPalette palette = tipFrame->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    tipFrame->setPalette(palette);
    auto *tipLayout = new QVBoxLayout(tipFrame);
    tipLayout->addWidget(lblTitle);
    tipLayout->addWidget(mmoTip, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnNext);
    buttons->addWidget(btnPrev);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *top = new QHBoxLayout;
    top->addWidget(tipFrame, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(chkShowTipsAtStartup);
    // A single border: the window keeps its size.
    setFixedSize(440, 240);

    connect(btnNext, &QPushButton::clicked, this, &TTipOfTheDayForm::NextTip);
    connect(btnPrev, &QPushButton::clicked, this, &TTipOfTheDayForm::PrevTip);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // Escape closes the window, as its 关闭 button does.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    // Clamps the stored index into the loaded list: with 5 tips a stored 7 becomes 4 and a stored
    // -2 becomes 0, and with no tips the index is -1. A changed index is written back.
    LoadTips(ATipsFileName);
    const int count = FTips.size();
    const int stored = FOptions->GetCurrTipIndex();
    FTipIndex = count == 0 ? -1 : qBound(0, stored, count - 1);
    if (FTipIndex != stored)
        FOptions->SetCurrTipIndex(FTipIndex);
    chkShowTipsAtStartup->setChecked(FOptions->GetShowTipsAtStartup());
    connect(chkShowTipsAtStartup, &QCheckBox::toggled, this,
            [this](bool AChecked) { FOptions->SetShowTipsAtStartup(AChecked); });
    ShowTip();
    // With one tip or none there is nothing to step to, so both buttons are disabled.
    btnNext->setEnabled(count > 1);
    btnPrev->setEnabled(count > 1);

    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TTipOfTheDayForm::~TTipOfTheDayForm()
{
    // The next opening starts with the tip after the one shown last.
    if (FTips.size() > 1)
    {
        // Wraps past the end: with 3 tips and index 2 shown last, 0 is stored. With one tip or
        // none nothing is stored.
        FTipIndex = (FTipIndex + 1) % FTips.size();
        StoreIndex();
    }
    if (GOpenForm == this)
        GOpenForm = nullptr;
}

void TTipOfTheDayForm::LoadTips(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // Decodes as UTF-8 first; any invalid sequence makes the whole file be decoded again as
    // GB18030.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QStringDecoder("GB18030").decode(bytes);
    // A byte order mark left at the front would otherwise become part of the first tip.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Only CR LF is normalised, and then each LF-separated line becomes one tip.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    FTips = text.split(QLatin1Char('\n'));
    // A final line break ends the last line; it starts no further tip.
    if (!FTips.isEmpty() && FTips.last().isEmpty())
        FTips.removeLast();
}

void TTipOfTheDayForm::ShowTip()
{
    // Shows an empty text when the index is out of range, as it is (-1) when no tips were loaded.
    mmoTip->setPlainText(FTipIndex >= 0 && FTipIndex < FTips.size() ? FTips.at(FTipIndex) : QString());
}

void TTipOfTheDayForm::StoreIndex()
{
    FOptions->SetCurrTipIndex(FTipIndex);
}

void TTipOfTheDayForm::NextTip()
{
    if (FTips.isEmpty())
        return;
    // Steps forward, wrapping from the last tip to the first; the new index is saved before it is
    // shown.
    FTipIndex = FTipIndex + 1 >= FTips.size() ? 0 : FTipIndex + 1;
    StoreIndex();
    ShowTip();
}

void TTipOfTheDayForm::PrevTip()
{
    if (FTips.isEmpty())
        return;
    // Steps back, wrapping from the first tip to the last.
    FTipIndex = FTipIndex - 1 < 0 ? FTips.size() - 1 : FTipIndex - 1;
    StoreIndex();
    ShowTip();
}
