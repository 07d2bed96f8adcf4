/*
 * Maps a sticky-note row to Qt types and keeps its window size tied to its text. The font is
 * spread over name, size, height, style, pitch and charset columns, and colours are stored as
 * packed integers. Window settings live as XML text in one column; they are parsed on first use
 * into FSettings, compared with the column to report modification, and written back in
 * PrepareForSave. FSizedToContent records whether the stored size equals the size computed from
 * the content; it is re-derived when the row changes or the object is marked unmodified. The
 * gateway reads the desktop notes and a note's bounds straight from the table.
 */
#include "model/records/StickyNote.h"

#include "model/options/Options.h"
#include "foundation/domain/kqXmlSerializer.h"

#include <QFontMetrics>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

KQ_DEFINE_DOMAIN_CLASS(TStickyNote)

namespace
{
const QString ShowOnDesktopField = QStringLiteral("C_ShowOnDesktop");
const QString ContentField = QStringLiteral("C_Content");
const QString FontCharsetField = QStringLiteral("C_FontCharset");
const QString FontColorField = QStringLiteral("C_FontColor");
const QString FontHeightField = QStringLiteral("C_FontHeight");
const QString FontNameField = QStringLiteral("C_FontName");
const QString FontPitchField = QStringLiteral("C_FontPitch");
const QString FontSizeField = QStringLiteral("C_FontSize");
const QString FontStyleField = QStringLiteral("C_FontStyle");
const QString BackColorField = QStringLiteral("C_BackColor");
const QString FormLeftField = QStringLiteral("C_FormLeft");
const QString FormTopField = QStringLiteral("C_FormTop");
const QString FormWidthField = QStringLiteral("C_FormWidth");
const QString FormHeightField = QStringLiteral("C_FormHeight");
const QString SettingsField = QStringLiteral("C_Settings");

// The stored font values keep the meaning they have in files written elsewhere: style bits bold 1,
// italic 2, underline 4, strike-out 8; pitch 0 default, 1 variable, 2 fixed; height the negative
// pixel height at 96 dots per inch; character set 134 for the simplified Chinese set.
constexpr int StyleBold = 1;
constexpr int StyleItalic = 2;
constexpr int StyleUnderline = 4;
constexpr int StyleStrikeOut = 8;
constexpr int PitchDefault = 0;
constexpr int PitchFixed = 2;
constexpr int ChineseCharset = 134;
constexpr int StoredPixelsPerInch = 96;
// MinFormSize is the smallest side of a note window, and FormMargin is the padding ComputeSize
// adds to text extents.
constexpr int MinFormSize = 20;
constexpr int FormMargin = 8;
constexpr int NewNoteLeft = 10;
constexpr int NewNoteTop = 10;
constexpr int NewNoteTransparency = 30;
} // namespace

// TStickyNoteSettings

TStickyNoteSettings::TStickyNoteSettings(QObject *AParent) : QObject(AParent)
{
}

// Clamps to 0..90 and rounds down to a multiple of ten, the values GetTransparencyItems offers: 47
// gives 40, -5 gives 0 and 95 gives 90.
int TStickyNoteSettings::NormalizeTransparency(int AValue)
{
    if (AValue < 0)
        return 0;
    if (AValue > 90)
        return 90;
    return AValue / 10 * 10;
}

QString TStickyNoteSettings::ToText()
{
    return TXmlSerializer::Serialize(this);
}

void TStickyNoteSettings::FromText(const QString &AText)
{
    // Both values are reset first, so a value the parse does not assign reads as false or 0
    // instead of a leftover.
    FFormUseGradientBackground = false;
    FFormTransparency = 0;
    TXmlSerializer::Deserialize(this, AText);
}

// TStickyNote

TStickyNote::~TStickyNote() = default;

bool TStickyNote::GetShowOnDesktop() const
{
    return FieldByName(ShowOnDesktopField)->AsBoolean();
}

void TStickyNote::SetShowOnDesktop(bool AValue)
{
    FieldByName(ShowOnDesktopField)->SetAsBoolean(AValue);
}

QString TStickyNote::GetContent() const
{
    return FieldByName(ContentField)->AsString();
}

void TStickyNote::SetContent(const QString &AValue)
{
    FieldByName(ContentField)->SetAsString(AValue);
}

int TStickyNote::GetBackColor() const
{
    return GetIntegerField(BackColorField);
}

void TStickyNote::SetBackColor(int AValue)
{
    SetIntegerField(BackColorField, AValue);
}

int TStickyNote::GetFontColor() const
{
    return GetIntegerField(FontColorField);
}

void TStickyNote::SetFontColor(int AValue)
{
    SetIntegerField(FontColorField, AValue);
}

int TStickyNote::GetFormLeft() const
{
    return GetIntegerField(FormLeftField);
}

void TStickyNote::SetFormLeft(int AValue)
{
    SetIntegerField(FormLeftField, AValue);
}

int TStickyNote::GetFormTop() const
{
    return GetIntegerField(FormTopField);
}

void TStickyNote::SetFormTop(int AValue)
{
    SetIntegerField(FormTopField, AValue);
}

int TStickyNote::GetFormWidth() const
{
    return GetIntegerField(FormWidthField);
}

void TStickyNote::SetFormWidth(int AValue)
{
    SetIntegerField(FormWidthField, AValue);
}

int TStickyNote::GetFormHeight() const
{
    return GetIntegerField(FormHeightField);
}

void TStickyNote::SetFormHeight(int AValue)
{
    SetIntegerField(FormHeightField, AValue);
}

QRect TStickyNote::GetFormBounds() const
{
    return QRect(GetFormLeft(), GetFormTop(), GetFormWidth(), GetFormHeight());
}

QFont TStickyNote::GetFont() const
{
    QFont font;
    const QString name = FieldByName(FontNameField)->AsString();
    if (!name.isEmpty())
        font.setFamily(name);
    // Point size wins over pixel height, and MinInt counts as no value. Size 0 with height -16
    // gives a 16-pixel font; with neither set, QFont's default size stays.
    const int size = GetIntegerField(FontSizeField);
    const int height = GetIntegerField(FontHeightField);
    if (size > 0 && size != MinInt)
        font.setPointSize(size);
    else if (height != 0 && height != MinInt)
        font.setPixelSize(std::abs(height));
    // Each bit sets one attribute: style 5 gives bold and underline.
    const int style = GetIntegerField(FontStyleField);
    if (style != MinInt)
    {
        font.setBold(style & StyleBold);
        font.setItalic(style & StyleItalic);
        font.setUnderline(style & StyleUnderline);
        font.setStrikeOut(style & StyleStrikeOut);
    }
    // Only a stored pitch of 2 makes the font fixed; default and variable pitch both read as not
    // fixed.
    font.setFixedPitch(GetIntegerField(FontPitchField) == PitchFixed);
    return font;
}

void TStickyNote::SetFont(const QFont &AFont)
{
    FieldByName(FontNameField)->SetAsString(AFont.family());
    // Size and height are both stored, derived from whichever the font has. 12 pt gives height
    // -lround(12*96/72) = -16; a 16-pixel font, whose pointSize is -1, gives height -16 and size
    // lround(16*72/96) = 12.
    int size = AFont.pointSize();
    int height;
    if (size > 0)
        height = -static_cast<int>(std::lround(size * StoredPixelsPerInch / 72.0));
    else
    {
        height = -AFont.pixelSize();
        size = static_cast<int>(std::lround(AFont.pixelSize() * 72.0 / StoredPixelsPerInch));
    }
    SetIntegerField(FontSizeField, size);
    SetIntegerField(FontHeightField, height);
    int style = 0;
    if (AFont.bold())
        style |= StyleBold;
    if (AFont.italic())
        style |= StyleItalic;
    if (AFont.underline())
        style |= StyleUnderline;
    if (AFont.strikeOut())
        style |= StyleStrikeOut;
    SetIntegerField(FontStyleField, style);
    // A stored variable pitch stays what it was; only fixed pitch is known from the font.
    const int pitch = GetIntegerField(FontPitchField);
    if (AFont.fixedPitch())
        SetIntegerField(FontPitchField, PitchFixed);
    else if (pitch == MinInt || pitch == PitchFixed)
        SetIntegerField(FontPitchField, PitchDefault);
    // Only a null charset is filled in, so a stored value survives font edits.
    if (FieldByName(FontCharsetField)->IsNull())
        SetIntegerField(FontCharsetField, ChineseCharset);
}

void TStickyNote::SetFont(const QFont &AFont, const QColor &AColor)
{
    SetFont(AFont);
    SetFontQColor(AColor);
}

QColor TStickyNote::GetFontQColor() const
{
    return ValueToColor(GetFontColor());
}

void TStickyNote::SetFontQColor(const QColor &AColor)
{
    SetFontColor(ColorToValue(AColor));
}

int TStickyNote::ColorToValue(const QColor &AColor)
{
    // Red goes in the low byte, green next and blue above it: (255,128,0) gives 0x0080FF = 33023.
    // Alpha is dropped.
    return AColor.red() | (AColor.green() << 8) | (AColor.blue() << 16);
}

QColor TStickyNote::ValueToColor(int AValue)
{
    // A missing or negative value reads as black; otherwise the bytes unpack in the order
    // ColorToValue packs them, and higher bits are ignored.
    if (AValue == MinInt || AValue < 0)
        return QColor(Qt::black);
    return QColor(AValue & 0xFF, (AValue >> 8) & 0xFF, (AValue >> 16) & 0xFF);
}

TStickyNoteSettings *TStickyNote::GetSettings()
{
    // The settings are parsed from the column only on first use; Changed discards them so the next
    // row is parsed afresh.
    if (!FSettings)
    {
        FSettings = std::make_unique<TStickyNoteSettings>();
        FSettings->FromText(FieldByName(SettingsField)->AsString());
    }
    return FSettings.get();
}

bool TStickyNote::SettingsDiffer() const
{
    // Without a settings object nothing was read, so nothing differs. The comparison ignores
    // letter case.
    return FSettings && FSettings->ToText().compare(FieldByName(SettingsField)->AsString(), Qt::CaseInsensitive) != 0;
}

QSize TStickyNote::ComputeSize(const QString &AContent, const QFont &AFont)
{
    // Empty text gives the minimum 20x20 window.
    if (AContent.isEmpty())
        return QSize(MinFormSize, MinFormSize);
    const QFontMetrics metrics(AFont);
    QString text = AContent;
    text.remove(QLatin1Char('\r'));
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int width = widest + FormMargin;
    // The very tall rectangle leaves the height unbounded, so wrapping at that width measures the
    // full text height, and 8 is then added.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | Qt::TextExpandTabs, text);
    return QSize(std::max(width, MinFormSize), std::max(bounds.height() + FormMargin, MinFormSize));
}

QSize TStickyNote::ComputeSizeFromContent() const
{
    return ComputeSize(GetContent(), GetFont());
}

void TStickyNote::SizeToContent()
{
    const QSize size = ComputeSizeFromContent();
    SetFormWidth(size.width());
    SetFormHeight(size.height());
    // From now on the window follows its text until the user sizes it by hand.
    FSizedToContent = true;
}

void TStickyNote::SizeToContentIf(bool AFlag)
{
    if (AFlag)
        SizeToContent();
}

void TStickyNote::UpdateSizedToContent()
{
    // Without a row source or current record there is no stored size to compare with, so the note
    // is not treated as following its text.
    if (!GetRowSource() || !HasRecord())
    {
        FSizedToContent = false;
        return;
    }
    // This is true only when the stored size equals what the current content and font yield, as it
    // does after a saved SizeToContent.
    FSizedToContent = ComputeSizeFromContent() == QSize(GetFormWidth(), GetFormHeight());
}

QString TStickyNote::GetName() const
{
    const QString content = GetContent();
    // The name is the text up to the first CR or LF; text with neither is returned whole.
    const qsizetype end = content.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? content : content.left(end);
}

QString TStickyNote::GetCommentFieldName() const
{
    return ContentField;
}

QString TStickyNote::GetCommentCaption() const
{
    return QStringLiteral("桌面便笺内容");
}

void TStickyNote::Duplicate()
{
    // The content gets a fixed prefix, so the copy's first line, which is its name, differs from
    // the source's.
    SetContent(QStringLiteral("复件 %1").arg(GetContent()));
}

bool TStickyNote::GetModified() const
{
    // Settings edits count as modifications before they reach their column, which happens only in
    // PrepareForSave.
    return TInfoObject::GetModified() || SettingsDiffer();
}

void TStickyNote::SetModified(bool AValue)
{
    TInfoObject::SetModified(AValue);
    // After a save or revert, the stored size is the reference again, so whether the window
    // follows its text is re-derived. Passing true leaves it as it was.
    if (!AValue)
        UpdateSizedToContent();
}

void TStickyNote::PrepareForSave()
{
    // Read before the base call, so the decision uses the state from before it. A modified note is
    // resized to its text when it is new or still following its text; a size set by hand stays.
    const bool modified = GetModified();
    TInfoObject::PrepareForSave();
    if (modified && (IsNew() || FSizedToContent))
        SizeToContent();
    // Parsed settings that differ from the column are written back only here.
    if (SettingsDiffer())
        FieldByName(SettingsField)->SetAsString(FSettings->ToText());
}

void TStickyNote::Changed()
{
    TInfoObject::Changed();
    // Another row: its settings are read afresh on next use.
    FSettings.reset();
    UpdateSizedToContent();
}

void TStickyNote::InitNew()
{
    TInfoObject::InitNew();
    // Order matters here. The font is set before SizeToContent, which measures with the stored
    // font, so an empty note gets 20x20 and follows its text. The settings are written at once, so
    // SettingsDiffer reports no change for a fresh note.
    SetShowOnDesktop(true);
    SetContent(QString());
    TOptions *options = TOptions::GetInstance();
    SetBackColor(options->GetDefaultStickyNoteBackColor());
    SetFont(options->GetDefaultStickyNoteFont(), options->GetDefaultStickyNoteFontColor());
    SetFormLeft(NewNoteLeft);
    SetFormTop(NewNoteTop);
    SizeToContent();
    TStickyNoteSettings *settings = GetSettings();
    settings->SetFormUseGradientBackground(true);
    settings->SetFormTransparency(NewNoteTransparency);
    FieldByName(SettingsField)->SetAsString(settings->ToText());
}

void TStickyNote::AfterCreate()
{
    // This sets the initial follow-the-text state for the row the object starts on.
    TInfoObject::AfterCreate();
    UpdateSizedToContent();
}

void TStickyNote::AssignFrom(TDomainObject *ASource)
{
    TInfoObject::AssignFrom(ASource);
    auto *source = dynamic_cast<TStickyNote *>(ASource);
    KQ_ASSERT(source != nullptr);
    // Only the two settings values are copied, and only when the source has parsed its settings;
    // assigning from itself is skipped.
    if (source == this || !source->FSettings)
        return;
    GetSettings()->SetFormUseGradientBackground(source->FSettings->GetFormUseGradientBackground());
    GetSettings()->SetFormTransparency(source->FSettings->GetFormTransparency());
}

// TStickyNoteUtils

QString TStickyNoteUtils::TransparencyToText(int AValue)
{
    // Zero has its own wording; any other value puts the number before a percent sign, so 30 gives
    // "30% 透明".
    if (AValue == 0)
        return QStringLiteral("不透明");
    return QStringLiteral("%1% 透明").arg(AValue);
}

QList<QPair<QString, int>> TStickyNoteUtils::GetTransparencyItems()
{
    QList<QPair<QString, int>> items;
    // This gives ten items, 0 to 90 in steps of ten, the same values NormalizeTransparency yields.
    for (int value = 0; value <= 90; value += 10)
        items << qMakePair(TransparencyToText(value), value);
    return items;
}

// TStickyNoteGateway

IDataSetSourcePtr TStickyNoteGateway::SelectDesktopStickyNotes(quint8 AMode)
{
    TkqConnectionBase *connection = TQvDataGateway::GetConnection();
    // Selects notes that are not deleted and are shown on the desktop, with booleans written in
    // the connection's SQL form.
    return TQvDataGateway::SelectWhere(QStringLiteral("T_StickyNote"), QString(), QStringLiteral("*"), AMode,
                                       QStringLiteral("C_DeletedFlag = %1 AND C_ShowOnDesktop = %2")
                                           .arg(connection->BoolToSQL(false), connection->BoolToSQL(true)));
}

bool TStickyNoteGateway::FindFormBounds(int AID, QRect &ABounds)
{
    IDataSetSourcePtr source = TQvDataGateway::SelectByID(
        QStringLiteral("T_StickyNote"), QStringLiteral("C_FormLeft,C_FormTop,C_FormWidth,C_FormHeight"), 0, AID,
        QStringLiteral("C_ID"));
    TDataSet *dataSet = source->GetDataSet();
    // When no row has the ID, the method returns false and ABounds is left unchanged.
    if (dataSet->IsEmpty())
        return false;
    ABounds =
        QRect(dataSet->FieldByName(FormLeftField)->AsInteger(), dataSet->FieldByName(FormTopField)->AsInteger(),
              dataSet->FieldByName(FormWidthField)->AsInteger(), dataSet->FieldByName(FormHeightField)->AsInteger());
    return true;
}

QRect TStickyNoteGateway::GetFormBounds(int AID)
{
    // An unknown ID yields the empty rectangle at the origin.
    QRect bounds(0, 0, 0, 0);
    FindFormBounds(AID, bounds);
    return bounds;
}
