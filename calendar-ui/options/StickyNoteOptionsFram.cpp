/*
 * Builds the sticky note page: a background colour palette, a font button with a font colour
 * palette and font description, and a preview label. The chosen font is held in FFont and the
 * colours in the two palettes. Any change to them repaints the font label and preview through
 * UpdatePreview. LoadOptions takes the defaults from TOptions, converting the stored background
 * value into a colour. SaveOptions writes back only what differs from TOptions and answers
 * ocbStickyNote when anything was written.
 */
#include "calendar-ui/options/StickyNoteOptionsFram.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/core/kqUtils.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/records/StickyNote.h"
#include "platform/system/DialogService.h"
#include "shell/simplekinds/EditStickyNoteFrm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Without autoFillBackground the Window colour set below would not be painted behind the text.
void PaintLabel(QLabel *ALabel, const QFont &AFont, const QColor &ATextColor, const QColor &AColor)
{
    ALabel->setFont(AFont);
    ALabel->setAutoFillBackground(true);
    QPalette palette = ALabel->palette();
    palette.setColor(QPalette::Window, AColor);
    palette.setColor(QPalette::WindowText, ATextColor);
    ALabel->setPalette(palette);
}
} // namespace

TStickyNoteOptionsFrame::TStickyNoteOptionsFrame(QWidget *AParent) : TOptionsBaseFrame(AParent)
{
    setObjectName(QStringLiteral("StickyNoteOptionsFrame"));
    cpBackColor = new TStickyNoteColorPalette(QString(), this);
    cpBackColor->setObjectName(QStringLiteral("cpBackColor"));
    cpBackColor->setMinimumWidth(60);
    btnFont = new QPushButton(QStringLiteral("默认字体..."), this);
    btnFont->setObjectName(QStringLiteral("btnFont"));
    cpFontColor = new TStickyNoteColorPalette(QStringLiteral("字体颜色"), TStickyNoteColorPalette::TextColors(), this);
    cpFontColor->setObjectName(QStringLiteral("cpFontColor"));
    lblFont = new QLabel(this);
    lblFont->setObjectName(QStringLiteral("lblFont"));
    lblFont->setMargin(4);
    lblPreview = new QLabel(QStringLiteral("桌面便笺\n桌面便笺"), this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    lblPreview->setMargin(8);
    lblPreview->setMinimumSize(160, 80);
    lblPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblPreview->setFrameShape(QFrame::Box);

    // The group is titled with the sticky note class's item caption, the same text GetPageCaption
    // returns.
    auto *group =
        new QGroupBox(static_cast<const TInfoObjectClass *>(TStickyNote::ClassInfo())->GetItemCaption(), this);
    auto *form = new QFormLayout(group);
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(cpBackColor);
    colorRow->addStretch();
    form->addRow(QStringLiteral("默认背景色:"), colorRow);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(btnFont);
    fontRow->addWidget(cpFontColor);
    fontRow->addWidget(lblFont, 1);
    form->addRow(fontRow);
    form->addRow(QStringLiteral("预览:"), lblPreview);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    layout->addStretch();

    ConnectCommand(cpBackColor, &TStickyNoteColorPalette::ColorChanged, this, [this] { UpdatePreview(); });
    ConnectCommand(cpFontColor, &TStickyNoteColorPalette::ColorChanged, this, [this] { UpdatePreview(); });
    ConnectCommand(btnFont, &QPushButton::clicked, this, [this] { ChooseFont(); });
}

QString TStickyNoteOptionsFrame::GetPageCaption() const
{
    return static_cast<const TInfoObjectClass *>(TStickyNote::ClassInfo())->GetItemCaption();
}

void TStickyNoteOptionsFrame::LoadOptions()
{
    TOptions *options = TOptions::GetInstance();
    FFont = options->GetDefaultStickyNoteFont();
    cpFontColor->SetColor(options->GetDefaultStickyNoteFontColor());
    // The background is stored as a value rather than a colour; ColorToValue in SaveOptions
    // converts it back.
    cpBackColor->SetColor(TStickyNote::ValueToColor(options->GetDefaultStickyNoteBackColor()));
    // Both palettes and FFont are set before this call, so the preview matches the stored
    // defaults.
    UpdatePreview();
}

void TStickyNoteOptionsFrame::UpdatePreview()
{
    // The font label shows the font's short text in the font itself, drawn in the chosen colours.
    lblFont->setText(TFontUtils::FontToShortText(FFont));
    PaintLabel(lblFont, FFont, cpFontColor->Color(), cpBackColor->Color());
    PaintLabel(lblPreview, FFont, cpFontColor->Color(), cpBackColor->Color());
}

void TStickyNoteOptionsFrame::ChooseFont()
{
    QFont font = FFont;
    // The dialog edits a copy, so a cancelled dialog leaves FFont and the preview unchanged.
    if (!TDialogService::FontDialog(window(), font))
        return;
    FFont = font;
    UpdatePreview();
}

quint8 TStickyNoteOptionsFrame::SaveOptions()
{
    TOptions *options = TOptions::GetInstance();
    bool written = false;
    // The font is stored with its colour, and compared as stored.
    const QString stored =
        TFontUtils::FontToText(options->GetDefaultStickyNoteFont(), options->GetDefaultStickyNoteFontColor(), true);
    // Font and colour are compared as one text in the stored form, ignoring letter case, so a font
    // equal to the stored one writes nothing.
    if (TFontUtils::FontToText(FFont, cpFontColor->Color(), true).compare(stored, Qt::CaseInsensitive) != 0)
    {
        options->SetDefaultStickyNoteFont(FFont, cpFontColor->Color());
        written = true;
    }
    // The chosen colour is turned into the stored value first, so two colours giving the same
    // value count as unchanged.
    const int color = TStickyNote::ColorToValue(cpBackColor->Color());
    if (color != options->GetDefaultStickyNoteBackColor())
    {
        options->SetDefaultStickyNoteBackColor(color);
        written = true;
    }
    // Zero when neither the font nor the background differed from TOptions.
    return written ? ocbStickyNote : 0;
}
