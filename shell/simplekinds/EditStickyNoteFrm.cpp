/*
 * Builds the sticky note edit window and the colour-picker buttons on its toolbar.
 * TStickyNoteColorPalette is a tool button whose menu offers preset colours and a colour dialog;
 * it emits ColorChanged only when the pick differs. The window binds the text and the desktop flag
 * to columns. Font, colours, auto-size, gradient and transparency are read from the TStickyNote on
 * load and written back to it, either at once or on commit. FAutoSizeChanged tracks an unsaved
 * auto-size toggle through HasOwnChanges, CommitActiveControlEdit, AfterValidateInfo and
 * RefreshAfterSave.
 */
#include "shell/simplekinds/EditStickyNoteFrm.h"

#include "foundation/app/kqCommandGuard.h"
#include "platform/system/DialogService.h"
#include "platform/widgets/PlainTextEdit.h"
#include "shell/editwindow/EditInfoContactsCategoriesFram.h"
#include "model/records/StickyNoteMapper.h"
#include "shell/widgets/StickyNoteWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{
int &LayeredWindowsOverride()
{
    // -1 means no override, so the platform check decides. The function-local static is one value
    // shared by every window and set through SetLayeredWindowsAvailable.
    static int value = -1;
    return value;
}

QIcon ColorIcon(const QColor &AColor, int ASize = 16)
{
    QPixmap pixmap(ASize, ASize);
    // An invalid colour is painted white, so an unset colour still gives a visible swatch.
    pixmap.fill(AColor.isValid() ? AColor : QColor(Qt::white));
    QPainter painter(&pixmap);
    painter.setPen(QColor(128, 128, 128));
    // Example: with size 16 the grey border covers pixels 0 to 15, the full edge of the swatch.
    painter.drawRect(0, 0, ASize - 1, ASize - 1);
    return QIcon(pixmap);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TStickyNoteColorPalette

TStickyNoteColorPalette::TStickyNoteColorPalette(const QString &ACaption, QWidget *AParent)
    : TStickyNoteColorPalette(ACaption, PaletteColors(), AParent)
{
}

TStickyNoteColorPalette::TStickyNoteColorPalette(const QString &ACaption, const QList<QColor> &AColors,
                                                 QWidget *AParent)
    : QToolButton(AParent)
{
    setText(ACaption);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmColors"));
    for (const QColor &color : AColors)
    {
        // Each entry is captioned with its upper-case hex name; for example QColor(255, 255, 204)
        // shows "#FFFFCC".
        QAction *action = menu->addAction(ColorIcon(color), color.name(QColor::HexRgb).toUpper());
        // The colour is captured by value, so each entry keeps its own colour.
        connect(action, &QAction::triggered, this, [this, color]() { ChooseColor(color); });
    }
    menu->addSeparator();
    QAction *more = menu->addAction(QStringLiteral("其他颜色..."));
    connect(more, &QAction::triggered, this, [this]() {
        // The dialog starts from the current colour, and ChooseColor runs only when the dialog
        // returns true.
        QColor color = FColor;
        if (TDialogService::ColorDialog(window(), color))
            ChooseColor(color);
    });
    setMenu(menu);
    // The icon is drawn for the current colour once the menu is in place; an invalid FColor shows
    // as white.
    UpdateFace();
}

// These sixteen colours are the menu of any palette built without its own list, as the background
// palette is.
QList<QColor> TStickyNoteColorPalette::PaletteColors()
{
    // The pale shades that notes are usually given first, then the basic colours.
    return {QColor(255, 255, 204), QColor(255, 255, 153), QColor(204, 255, 204), QColor(204, 255, 255),
            QColor(204, 230, 255), QColor(230, 204, 255), QColor(255, 204, 230), QColor(255, 230, 204),
            QColor(255, 255, 255), QColor(192, 192, 192), QColor(255, 255, 0),   QColor(0, 255, 0),
            QColor(0, 255, 255),   QColor(255, 0, 255),   QColor(255, 128, 0),   QColor(255, 0, 0)};
}

QList<QColor> TStickyNoteColorPalette::TextColors()
{
    // These are the entries of the font-colour palette.
    return {QColor(0, 0, 0),    QColor(64, 64, 64),  QColor(128, 128, 128), QColor(128, 0, 0),    QColor(192, 0, 0),
            QColor(153, 51, 0), QColor(128, 128, 0), QColor(0, 100, 0),     QColor(0, 128, 128),  QColor(0, 0, 128),
            QColor(0, 0, 255),  QColor(102, 0, 153), QColor(128, 0, 128),   QColor(255, 255, 255)};
}

void TStickyNoteColorPalette::SetColor(const QColor &AColor)
{
    // No signal is sent here, so InfoLoaded can show the record's colours without writing them
    // back to the note.
    FColor = AColor;
    UpdateFace();
}

void TStickyNoteColorPalette::ChooseColor(const QColor &AColor)
{
    // Picking the colour already shown does nothing and emits nothing.
    if (AColor == FColor)
        return;
    SetColor(AColor);
    emit ColorChanged(AColor);
}

void TStickyNoteColorPalette::UpdateFace()
{
    setIcon(ColorIcon(FColor));
}

// ---------------------------------------------------------------------------------------------
// TEditStickyNoteForm

TEditStickyNoteForm::TEditStickyNoteForm(QObject *AOwner) : TEditInfoBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditStickyNoteForm"));
    setWindowTitle(QStringLiteral("便笺"));
    setMinimumSize(385, 200);
    resize(600, 380);

    actActionFont = new QAction(QStringLiteral("字体..."), this);
    actActionFont->setObjectName(QStringLiteral("actActionFont"));
    // Both palettes sit on tbMain after a separator and the font command. The font palette gets
    // the text colours, the background palette the default list.
    cpFontColor =
        new TStickyNoteColorPalette(QStringLiteral("字体颜色"), TStickyNoteColorPalette::TextColors(), tbMain);
    cpFontColor->setObjectName(QStringLiteral("cpFontColor"));
    cpBackColor = new TStickyNoteColorPalette(QStringLiteral("背景色"), tbMain);
    cpBackColor->setObjectName(QStringLiteral("cpBackColor"));
    tbMain->addSeparator();
    tbMain->addAction(actActionFont);
    tbMain->addWidget(cpFontColor);
    tbMain->addWidget(cpBackColor);

    // The scroll bar is always shown, so the text area keeps the same width whether or not the
    // text overflows.
    mmContent = new TPlainTextEdit(this);
    mmContent->setObjectName(QStringLiteral("mmContent"));
    mmContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ClientLayout()->addWidget(mmContent, 1);

    auto *options = new QWidget(this);
    options->setObjectName(QStringLiteral("pnlOptions"));
    auto *grid = new QGridLayout(options);
    grid->setContentsMargins(4, 4, 4, 0);
    cbShowOnDesktop = new QCheckBox(QStringLiteral("在桌面显示"), options);
    cbShowOnDesktop->setObjectName(QStringLiteral("cbShowOnDesktop"));
    cbAutoSize = new QCheckBox(QStringLiteral("自动设置窗体大小"), options);
    cbAutoSize->setObjectName(QStringLiteral("cbAutoSize"));
    cbUseGradientBackground = new QCheckBox(QStringLiteral("使用渐进背景色"), options);
    cbUseGradientBackground->setObjectName(QStringLiteral("cbUseGradientBackground"));
    lblTransparency = new QLabel(QStringLiteral("窗体透明度:"), options);
    lblTransparency->setObjectName(QStringLiteral("lblTransparency"));
    cboTransparency = new QComboBox(options);
    cboTransparency->setObjectName(QStringLiteral("cboTransparency"));
    lblTransparency->setBuddy(cboTransparency);
    grid->addWidget(cbShowOnDesktop, 0, 0);
    grid->addWidget(cbAutoSize, 0, 1);
    grid->addWidget(cbUseGradientBackground, 1, 0);
    auto *transparency = new QHBoxLayout();
    transparency->addWidget(lblTransparency);
    transparency->addWidget(cboTransparency, 1);
    grid->addLayout(transparency, 1, 1);
    ClientLayout()->addWidget(options);

    frmLinks = new TEditInfoContactsCategoriesFrame(this);
    frmLinks->setObjectName(QStringLiteral("frmLinks"));
    ClientLayout()->addWidget(frmLinks);

    // Only the text and the desktop flag are bound to columns. Font, colours, auto-size, gradient
    // and transparency go through the note object instead.
    BindControl(mmContent, QStringLiteral("C_Content"));
    BindControl(cbShowOnDesktop, QStringLiteral("C_ShowOnDesktop"));

    // Any toggle marks the auto-size as changed. InfoLoaded blocks this box's signals and resets
    // the flag, so loading a record does not count.
    connect(cbAutoSize, &QCheckBox::toggled, this, [this]() { FAutoSizeChanged = true; });
    // A colour pick writes to the note at once through cpBackColorChange or cpFontColorChange.
    ConnectCommand(cpBackColor, &TStickyNoteColorPalette::ColorChanged, this,
                   [this](const QColor &AColor) { cpBackColorChange(AColor); });
    ConnectCommand(cpFontColor, &TStickyNoteColorPalette::ColorChanged, this,
                   [this](const QColor &AColor) { cpFontColorChange(AColor); });
    ConnectCommand(actActionFont, &QAction::triggered, this, [this] { actActionFontExecute(); });
}

bool TEditStickyNoteForm::LayeredWindowsAvailable()
{
    // The override wins when set: 0 gives false, any positive value gives true, and -1 falls
    // through to the platform check.
    if (LayeredWindowsOverride() >= 0)
        return LayeredWindowsOverride() != 0;
    // Window opacity needs a windowing system that composes windows; the headless platforms have
    // none.
    static const QStringList composing{QStringLiteral("xcb"), QStringLiteral("wayland"), QStringLiteral("windows"),
                                       QStringLiteral("cocoa")};
    // The platform name is matched case-insensitively. Any other platform, such as "offscreen",
    // gives false.
    return composing.contains(QGuiApplication::platformName(), Qt::CaseInsensitive);
}

void TEditStickyNoteForm::SetLayeredWindowsAvailable(int AValue)
{
    // Passing -1 restores the platform check.
    LayeredWindowsOverride() = AValue;
}

void TEditStickyNoteForm::InitializeForm()
{
    // The base initialisation runs first; the field names below are the captions for the columns
    // the toolbar sets.
    TEditInfoBaseForm::InitializeForm();
    // Set from the toolbar's font command and colour palettes.
    NameFields({QStringLiteral("C_FontName"), QStringLiteral("C_FontSize"), QStringLiteral("C_FontHeight"),
                QStringLiteral("C_FontStyle"), QStringLiteral("C_FontCharset"), QStringLiteral("C_FontPitch")},
               QStringLiteral("字体"));
    NameFields({QStringLiteral("C_FontColor")}, QStringLiteral("字体颜色"));
    NameFields({QStringLiteral("C_BackColor")}, QStringLiteral("背景色"));
    TStickyNoteWidgets::FillTransparencyItems(cboTransparency);
    // Letting the list show as many rows as there are items means the drop-down shows every
    // transparency level without scrolling.
    cboTransparency->setMaxVisibleItems(cboTransparency->count());
    // Without layered windows the transparency controls are hidden, but CommitActiveControlEdit
    // still writes the combo's current value.
    const bool layered = LayeredWindowsAvailable();
    lblTransparency->setVisible(layered);
    cboTransparency->setVisible(layered);
}

void TEditStickyNoteForm::ApplyNoteLook()
{
    TStickyNote *note = GetStickyNote();
    // With no note loaded, the text area keeps its current font and colours.
    if (!note)
        return;
    mmContent->setFont(note->GetFont());
    QPalette palette = mmContent->palette();
    // Base is the text area background, converted from the note's stored value, and Text is the
    // font colour.
    palette.setColor(QPalette::Base, TStickyNote::ValueToColor(note->GetBackColor()));
    palette.setColor(QPalette::Text, note->GetFontQColor());
    mmContent->setPalette(palette);
}

void TEditStickyNoteForm::InfoLoaded()
{
    TEditInfoBaseForm::InfoLoaded();
    TStickyNote *note = GetStickyNote();
    // The links frame gets the note before the null check, so with no note it is given null.
    frmLinks->SetInfo(note);
    if (!note)
        return;
    // The blockers keep loading from marking the auto-size as changed or firing palette and combo
    // signals. They are released when the method returns.
    const QSignalBlocker blockAutoSize(cbAutoSize);
    const QSignalBlocker blockGradient(cbUseGradientBackground);
    const QSignalBlocker blockTransparency(cboTransparency);
    const QSignalBlocker blockPalette(cpBackColor);
    const QSignalBlocker blockFontPalette(cpFontColor);
    cpBackColor->SetColor(TStickyNote::ValueToColor(note->GetBackColor()));
    cpFontColor->SetColor(note->GetFontQColor());
    ApplyNoteLook();
    cbAutoSize->setChecked(note->IsSizedToContent());
    // This is cleared after setting the box, so a freshly loaded note has no auto-size change
    // pending.
    FAutoSizeChanged = false;
    TStickyNoteSettings *settings = note->GetSettings();
    cbUseGradientBackground->setChecked(settings->GetFormUseGradientBackground());
    // findData returns -1 when the stored transparency is not among the items, and the first item
    // is used then.
    const int index = cboTransparency->findData(settings->GetFormTransparency());
    cboTransparency->setCurrentIndex(index >= 0 ? index : 0);
}

QWidget *TEditStickyNoteForm::GetInitialFocusControl()
{
    return mmContent;
}

bool TEditStickyNoteForm::HasOwnChanges()
{
    // Only the auto-size toggle counts here; font and colour picks are written to the note at
    // once.
    return FAutoSizeChanged;
}

void TEditStickyNoteForm::CommitActiveControlEdit()
{
    // The text goes into the record first: the size that fits it depends on it.
    TEditInfoBaseForm::CommitActiveControlEdit();
    // With no note there is nothing to write the options into.
    TStickyNote *note = GetStickyNote();
    if (!note)
        return;
    // The note is resized only when the box was toggled, so an untouched box leaves the note's
    // size alone.
    if (FAutoSizeChanged)
        note->SizeToContentIf(cbAutoSize->isChecked());
    TStickyNoteSettings *settings = note->GetSettings();
    settings->SetFormUseGradientBackground(cbUseGradientBackground->isChecked());
    // An empty combo has index -1, and the stored transparency is left unchanged then.
    if (cboTransparency->currentIndex() >= 0)
        settings->SetFormTransparency(cboTransparency->currentData().toInt());
}

void TEditStickyNoteForm::AfterValidateInfo()
{
    TEditInfoBaseForm::AfterValidateInfo();
    TStickyNote *note = GetStickyNote();
    // The rest runs only for a saved note whose auto-size was just switched on and that does not
    // yet count as sized to its text.
    if (!note || IsNewInfo() || !FAutoSizeChanged || !cbAutoSize->isChecked() || note->IsSizedToContent())
        return;
    // The note re-evaluates whether it follows its text only when it is marked saved, so right after
    // SizeToContent it still counts as sized by hand, and its mapper would put the stored size back.
    // Storing the new size first (at the desktop window's stored position, which the save keeps
    // anyway) lets the save carry it, and its notification tells the desktop window.
    QRect stored;
    // With no stored bounds for this note, nothing is written ahead of the save.
    if (!TStickyNoteGateway::FindFormBounds(note->GetID(), stored))
        return;
    note->SizeToContent();
    note->SetFormLeft(stored.left());
    note->SetFormTop(stored.top());
    // The mapper writes the new bounds now, before the save, so the save keeps them.
    TStickyNoteMapper().UpdateFormBounds(note);
}

void TEditStickyNoteForm::RefreshAfterSave()
{
    TEditInfoBaseForm::RefreshAfterSave();
    // Once saved, the auto-size toggle is no longer a pending change.
    FAutoSizeChanged = false;
}

void TEditStickyNoteForm::cpBackColorChange(const QColor &AColor)
{
    TStickyNote *note = GetStickyNote();
    if (!note)
        return;
    // The colour goes into the note at once and the text area is repainted to preview it.
    note->SetBackColor(TStickyNote::ColorToValue(AColor));
    ApplyNoteLook();
}

void TEditStickyNoteForm::cpFontColorChange(const QColor &AColor)
{
    TStickyNote *note = GetStickyNote();
    if (!note)
        return;
    // The font colour goes into the note at once and the preview follows.
    note->SetFontQColor(AColor);
    ApplyNoteLook();
}

void TEditStickyNoteForm::actActionFontExecute()
{
    TStickyNote *note = GetStickyNote();
    if (!note)
        return;
    QFont font = note->GetFont();
    // The dialog starts from the note's font; cancelling leaves the note unchanged.
    if (!TDialogService::FontDialog(this, font))
        return;
    note->SetFont(font);
    ApplyNoteLook();
}

void RegisterEditStickyNoteFrmUnit()
{
    // Called at start-up so the base window can create this class for sticky note records.
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditStickyNoteForm>());
}
