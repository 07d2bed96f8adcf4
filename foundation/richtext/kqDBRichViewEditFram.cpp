/*
 * Builds the editor frame: a data-bound TDBRichTextEdit below a dock of two toolbars, plus a
 * context menu, all driven by QAction commands. The commands cover the clipboard, inserting files,
 * pictures, dates, rules and emoticons, character and paragraph formatting, lists and table
 * editing; the emoticons are drawn here from small part specs and offered in TkqFacePalette grids.
 * Commands use pending values (font style bits, alignment index, font name and size, colours) that
 * SelectionChanged refreshes from the caret and the Apply methods merge into the text. FConverting
 * stops that refresh while a command edits, and FUpdatingToolbar stops the font boxes from
 * applying what CurrentFormatChanged writes into them. UpdateActions enables each command from the
 * read-only state, the selection and whether the caret is in a table, and it touches both
 * palettes, so CreateActions, CreateToolbars and CreateContextMenu must all run before the signal
 * connections.
 */
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "platform/system/Clock.h"

#include "platform/system/DialogService.h"
#include "platform/system/ScopeExit.h"
#include "foundation/richtext/RVStyleFrm.h"
#include "platform/widgets/RichTextCodec.h"
#include "foundation/ui/kqDialogFactory.h"
#include "foundation/ui/kqDialogs.h"
#include "foundation/richtext/kqGridSizePicker.h"
#include "foundation/richtext/kqRtfReader.h"
#include "foundation/richtext/kqSplitCellsFrm.h"
#include "foundation/richtext/kqTableSizeFrm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <cmath>

#include <set>

namespace
{
// Caption of the message boxes that Warning raises.
const QString ProductCaption = QStringLiteral("个人信息管家");

// The three QTextFormat property ids (width, style, brush) for one side of a table cell's border,
// so one code path can read or write any side.
struct TBorderProps
{
    int Width;
    int Style;
    int Brush;
};

// Maps a side to its property ids; cbBottom, and any value not handled by the switch, falls
// through to the bottom-border ids after it.
TBorderProps BorderProps(TkqCellBorder ABorder)
{
    switch (ABorder)
    {
    case TkqCellBorder::cbLeft:
        return {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
                QTextFormat::TableCellLeftBorderBrush};
    case TkqCellBorder::cbRight:
        return {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
                QTextFormat::TableCellRightBorderBrush};
    case TkqCellBorder::cbTop:
        return {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
                QTextFormat::TableCellTopBorderBrush};
    case TkqCellBorder::cbBottom:
        break;
    }
    return {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
            QTextFormat::TableCellBottomBorderBrush};
}

// All four sides, for the commands that set or test every side at once; each side is written
// separately, so the order has no effect on the result.
const TkqCellBorder AllBorders[] = {TkqCellBorder::cbLeft, TkqCellBorder::cbRight, TkqCellBorder::cbTop,
                                    TkqCellBorder::cbBottom};

// Writes one side as a solid line of width 1 or as width 0 with style None. The brush is set even
// when the side is turned off, and the width property is always written, so afterwards
// CellBorderOn reads the cell's own setting instead of falling back to the table border.
void SetBorder(QTextTableCellFormat &AFormat, TkqCellBorder ABorder, bool AOn, const QColor &AColor)
{
    const TBorderProps props = BorderProps(ABorder);
    AFormat.setProperty(props.Width, AOn ? 1.0 : 0.0);
    AFormat.setProperty(props.Style,
                        int(AOn ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None));
    AFormat.setProperty(props.Brush, QBrush(AColor));
}

// Text of a file whose encoding the user did not name: a byte-order mark decides, else UTF-8 when
// the bytes are valid UTF-8, else the Chinese ANSI code page.
QString DecodeTextFile(const QByteArray &ABytes)
{
    // A UTF-16 byte-order mark in either byte order sends the whole file to the UTF-16 decoder.
    if (ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF"))
    {
        QStringDecoder decoder(QStringConverter::Utf16);
        return decoder.decode(ABytes);
    }
    // Stateless: an incomplete sequence at the end counts as an error instead of being held back
    // for a later call, so hasError judges the whole file after this one decode.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(ABytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    // This codec exists only where Qt's build provides it; when isValid is false, the system's
    // local 8-bit encoding is used instead.
    QStringDecoder gb("GB18030");
    if (gb.isValid())
        return gb.decode(ABytes);
    return QString::fromLocal8Bit(ABytes);
}

// Columns of equal share, as new tables have; kept so after columns are added or removed.
void EqualizeColumns(QTextTable *ATable)
{
    // Tables without column constraints (for example, ones that came in as HTML) keep their own
    // layout; only tables with constraints are reset. Example: after adding a column to a 3-column
    // table, each of the 4 columns gets 25%.
    QTextTableFormat format = ATable->format();
    if (format.columnWidthConstraints().isEmpty())
        return;
    format.setColumnWidthConstraints(
        QList<QTextLength>(ATable->columns(), QTextLength(QTextLength::PercentageLength, 100.0 / ATable->columns())));
    ATable->setFormat(format);
}

// A 16 x 16 swatch for the colour menus; the outline runs along the outermost pixels (0 to 15) so
// that white and other light colours still show an edge.
QIcon ColorIcon(const QColor &AColor)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(AColor);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}
// ---------------------------------------------------------------------------------------------
// Emoticons. Each face is a skin, a pair of eyes, a mouth and at most one extra, drawn in a
// 20 x 20 box with paths only (no text), so that the pictures come out the same on every machine.

enum TFaceSkin : quint8
{
    // Body colours; SkinColor turns each into an RGB value, and skYellow is also the colour for
    // any value it does not list.
    skYellow,
    skRed,
    skGreen,
    skBlue,
    skPurple,
    skPink,
    skOrange
};

enum TFaceEyes : quint8
{
    // DrawEye draws each kind once per eye at the eye's centre, so every kind fits a box of about
    // 5 units around that point.
    eyDots,
    eyWide,
    eyHappy,
    eyWink,
    eyClosed,
    eyHearts,
    eyStars,
    eyCross,
    eySpiral,
    eyAngry,
    eyWorried,
    eyShades,
    eySquint,
    eyLookUp,
    eySide,
    eyGlasses
};

enum TFaceMouth : quint8
{
    // DrawMouth draws each kind at fixed coordinates in the 20-unit box, centred on x 10.
    mSmile,
    mGrin,
    mLaugh,
    mFrown,
    mFlat,
    mOpen,
    mSmallO,
    mTongue,
    mKiss,
    mWavy,
    mTeeth,
    mSmirk,
    mCat,
    mMask,
    mDrool
};

enum TFaceExtra : quint8
{
    // DrawExtra paints these over the face, except exHorns, which DrawExtraBehind paints under it.
    // DrawExtra hands the question mark, exclamation mark, Zzz and note to DrawGlyph, and
    // exMoustache also moves the mouth above the extra.
    exNone,
    exBlush,
    exSweat,
    exTears,
    exTear,
    exVein,
    exZzz,
    exHalo,
    exHorns,
    exHeart,
    exQuestion,
    exExclaim,
    exNote,
    exPartyHat,
    exThermometer,
    exBandage,
    exSteam,
    exBow,
    exCrown,
    exSparkle,
    exMoustache,
    exSnow,
    exFlower
};

// One palette entry: Name is the tooltip text the palette shows, and the other four fields choose
// the drawing branches in DrawFace.
struct TFaceSpec
{
    const char *Name; // UTF-8
    TFaceSkin Skin;
    TFaceEyes Eyes;
    TFaceMouth Mouth;
    TFaceExtra Extra;
};

// Palette order: row by row, nine to a row; a stored index (the action's image index) names the
// same face in every version, so new faces only ever go to the end.
const TFaceSpec FaceSpecs[TkqFaceImageList::Count] = {
    {"微笑", skYellow, eyDots, mSmile, exNone},      {"开心", skYellow, eyHappy, mGrin, exNone},
    {"大笑", skYellow, eyHappy, mLaugh, exNone},     {"笑哭", skYellow, eyHappy, mLaugh, exTears},
    {"眨眼", skYellow, eyWink, mSmile, exNone},      {"调皮", skYellow, eyWink, mTongue, exNone},
    {"害羞", skYellow, eyHappy, mSmile, exBlush},    {"色", skYellow, eyHearts, mGrin, exNone},
    {"飞吻", skYellow, eyClosed, mKiss, exHeart},

    {"得意", skYellow, eyShades, mSmirk, exNone},    {"酷", skYellow, eyShades, mSmile, exNone},
    {"惊讶", skYellow, eyWide, mOpen, exNone},       {"吃惊", skYellow, eyWide, mSmallO, exExclaim},
    {"疑问", skYellow, eyDots, mWavy, exQuestion},   {"尴尬", skYellow, eyDots, mTeeth, exSweat},
    {"流汗", skYellow, eyClosed, mFlat, exSweat},    {"难过", skYellow, eyWorried, mFrown, exNone},
    {"大哭", skYellow, eyWorried, mOpen, exTears},

    {"流泪", skYellow, eyWorried, mFrown, exTear},   {"发怒", skRed, eyAngry, mFrown, exVein},
    {"生气", skRed, eyAngry, mTeeth, exSteam},       {"咒骂", skRed, eyAngry, mLaugh, exVein},
    {"撇嘴", skYellow, eyDots, mFrown, exNone},      {"无语", skYellow, eyDots, mFlat, exNone},
    {"睡觉", skYellow, eyClosed, mSmallO, exZzz},    {"困", skBlue, eyClosed, mFlat, exZzz},
    {"晕", skYellow, eySpiral, mWavy, exNone},

    {"晕倒", skYellow, eyCross, mOpen, exNone},      {"星星眼", skYellow, eyStars, mGrin, exNone},
    {"天使", skYellow, eyClosed, mSmile, exHalo},    {"恶魔", skPurple, eyAngry, mSmirk, exHorns},
    {"坏笑", skPurple, eyAngry, mGrin, exHorns},     {"生病", skGreen, eyWorried, mFlat, exThermometer},
    {"恶心", skGreen, eySquint, mWavy, exNone},      {"口罩", skYellow, eyDots, mMask, exNone},
    {"受伤", skYellow, eyCross, mFrown, exBandage},

    {"冷", skBlue, eyWorried, mTeeth, exSnow},       {"热", skOrange, eyClosed, mTongue, exSweat},
    {"馋", skYellow, eyLookUp, mDrool, exNone},      {"思考", skYellow, eySide, mFlat, exQuestion},
    {"白眼", skYellow, eyLookUp, mFlat, exNone},     {"斜眼", skYellow, eySide, mSmirk, exNone},
    {"书呆子", skYellow, eyGlasses, mTeeth, exNone}, {"学者", skYellow, eyGlasses, mSmile, exNone},
    {"抓狂", skRed, eySquint, mOpen, exVein},

    {"憨笑", skYellow, eySquint, mGrin, exNone},     {"偷笑", skYellow, eyHappy, mCat, exNone},
    {"可爱", skPink, eyWide, mCat, exBlush},         {"唱歌", skYellow, eyClosed, mOpen, exNote},
    {"庆祝", skYellow, eyHappy, mLaugh, exPartyHat}, {"生日快乐", skPink, eyHappy, mGrin, exPartyHat},
    {"国王", skYellow, eyDots, mSmirk, exCrown},     {"公主", skPink, eyHappy, mSmile, exBow},
    {"绅士", skYellow, eyDots, mSmile, exMoustache},

    {"爱你", skPink, eyHearts, mSmile, exHeart},     {"亲亲", skPink, eyClosed, mKiss, exBlush},
    {"示爱", skYellow, eyDots, mKiss, exHeart},      {"闪亮", skYellow, eyStars, mSmile, exSparkle},
    {"机智", skYellow, eyWink, mGrin, exSparkle},    {"鼓掌", skOrange, eyHappy, mLaugh, exNone},
    {"花痴", skPink, eyHearts, mDrool, exNone},      {"送花", skYellow, eyHappy, mSmile, exFlower},
    {"悠闲", skYellow, eyClosed, mSmile, exNote},

    {"委屈", skYellow, eyWorried, mWavy, exTear},    {"害怕", skBlue, eyWide, mTeeth, exSweat},
    {"惊恐", skBlue, eyWide, mOpen, exExclaim},      {"失望", skBlue, eyWorried, mFlat, exNone},
    {"伤心", skBlue, eyWorried, mFrown, exTears},    {"哼", skOrange, eyAngry, mFlat, exSteam},
    {"鄙视", skYellow, eySide, mFrown, exNone},      {"疑惑", skYellow, eyWorried, mSmallO, exQuestion},
    {"惊喜", skYellow, eyWide, mGrin, exExclaim},

    {"困惑", skGreen, eySpiral, mFlat, exQuestion},  {"奋斗", skOrange, eyAngry, mGrin, exBandage},
    {"骷髅", skPurple, eyCross, mTeeth, exNone},     {"嘘", skYellow, eyDots, mSmallO, exNone},
    {"吐舌", skYellow, eyDots, mTongue, exNone},     {"鬼脸", skGreen, eyWink, mTongue, exNone},
    {"冷汗", skGreen, eyDots, mFlat, exSweat},       {"打哈欠", skYellow, eyClosed, mOpen, exTear},
    {"再见", skYellow, eyHappy, mSmile, exSparkle},

    {"憧憬", skPink, eyStars, mSmallO, exNone},      {"满足", skOrange, eyClosed, mCat, exBlush},
    {"发呆", skYellow, eyWide, mFlat, exNone},       {"傲慢", skYellow, eyShades, mFlat, exCrown},
    {"阴险", skGreen, eyAngry, mSmirk, exNone},      {"可怜", skBlue, eyWide, mFrown, exTear},
    {"快哭了", skYellow, eyWide, mWavy, exTear},     {"晚安", skBlue, eyClosed, mSmile, exZzz},
    {"强", skOrange, eyShades, mGrin, exSparkle},
};

// The dark brown used for outlines, pupils and strokes wherever a part does not choose its own
// colour.
const QColor FaceInk(74, 44, 10);

// Yellow is returned after the switch, both for skYellow and for any value the switch does not
// list.
QColor SkinColor(TFaceSkin ASkin)
{
    switch (ASkin)
    {
    case skRed:
        return QColor(244, 96, 64);
    case skGreen:
        return QColor(158, 211, 106);
    case skBlue:
        return QColor(132, 186, 240);
    case skPurple:
        return QColor(168, 120, 214);
    case skPink:
        return QColor(255, 178, 200);
    case skOrange:
        return QColor(255, 170, 60);
    case skYellow:
        break;
    }
    return QColor(255, 214, 64);
}

// Two mirrored cubics from the bottom point (ACenter.y + ASize/2) up round each lobe to the notch
// at ACenter.y - ASize/4.
QPainterPath HeartPath(const QPointF &ACenter, double ASize)
{
    const double s = ASize / 2;
    const double x = ACenter.x();
    const double y = ACenter.y();
    QPainterPath path(QPointF(x, y + s));
    path.cubicTo(x - s * 1.6, y - s * 0.2, x - s * 0.9, y - s * 1.5, x, y - s * 0.5);
    path.cubicTo(x + s * 0.9, y - s * 1.5, x + s * 1.6, y - s * 0.2, x, y + s);
    return path;
}

// Alternates outer and inner radii over 2 x APoints vertices, starting straight up (-pi/2) and
// stepping pi/APoints. Example: 5 points give 10 vertices 36 degrees apart (the star eyes); 4
// points give 8 vertices 45 degrees apart (the sparkle).
QPainterPath StarPath(const QPointF &ACenter, double AOuter, double AInner, int APoints)
{
    QPainterPath path;
    for (int i = 0; i < APoints * 2; ++i)
    {
        const double r = (i % 2 == 0) ? AOuter : AInner;
        const double angle = -M_PI / 2 + i * M_PI / APoints;
        const QPointF p(ACenter.x() + r * std::cos(angle), ACenter.y() + r * std::sin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// A drop hanging from its tip at ATop, about 0.45 x AHeight wide. The three cubics run down the
// left side, round the bottom and back up the right side to the tip.
QPainterPath DropPath(const QPointF &ATop, double AHeight)
{
    const double w = AHeight * 0.45;
    QPainterPath path(ATop);
    path.cubicTo(ATop.x() - w * 0.2, ATop.y() + AHeight * 0.35, ATop.x() - w, ATop.y() + AHeight * 0.55,
                 ATop.x() - w * 0.9, ATop.y() + AHeight * 0.75);
    path.cubicTo(ATop.x() - w * 0.7, ATop.y() + AHeight * 1.05, ATop.x() + w * 0.7, ATop.y() + AHeight * 1.05,
                 ATop.x() + w * 0.9, ATop.y() + AHeight * 0.75);
    path.cubicTo(ATop.x() + w, ATop.y() + AHeight * 0.55, ATop.x() + w * 0.2, ATop.y() + AHeight * 0.35, ATop.x(),
                 ATop.y());
    return path;
}

// Round caps and joins, so short strokes and arcs in the small box end rounded instead of square.
QPen InkPen(double AWidth = 1.2, const QColor &AColor = FaceInk)
{
    return QPen(AColor, AWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The gradient is centred up and to the left of the face centre, so the face is lit from the upper
// left. The circle runs from y 2.2 to 18.8 and from x 1.7 to 18.3, leaving the corners for extras.
void DrawFaceBase(QPainter &APainter, TFaceSkin ASkin)
{
    const QColor skin = SkinColor(ASkin);
    QRadialGradient gradient(QPointF(7.5, 7.5), 10);
    gradient.setColorAt(0, skin.lighter(125));
    gradient.setColorAt(1, skin);
    APainter.setPen(QPen(skin.darker(160), 1.0));
    APainter.setBrush(gradient);
    APainter.drawEllipse(QPointF(10, 10.5), 8.3, 8.3);
}

// ALeft mirrors the kinds that differ between the eyes. A wink keeps the left eye as a dot and
// makes the right an arc, spirals wind opposite ways, brows slope toward the nose, and only the
// left eye draws the bridge of shades and glasses, so each bridge is drawn once.
void DrawEye(QPainter &APainter, TFaceEyes AEyes, const QPointF &AAt, bool ALeft)
{
    const double x = AAt.x();
    const double y = AAt.y();
    auto dot = [&](double ARx = 1.1, double ARy = 1.5) {
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(FaceInk);
        APainter.drawEllipse(QPointF(x, y), ARx, ARy);
    };
    auto upArc = [&] {
        QPainterPath path(QPointF(x - 1.8, y + 0.8));
        path.quadTo(x, y - 1.8, x + 1.8, y + 0.8);
        APainter.setPen(InkPen());
        APainter.setBrush(Qt::NoBrush);
        APainter.drawPath(path);
    };
    auto downArc = [&] {
        QPainterPath path(QPointF(x - 1.8, y));
        path.quadTo(x, y + 1.8, x + 1.8, y);
        APainter.setPen(InkPen());
        APainter.setBrush(Qt::NoBrush);
        APainter.drawPath(path);
    };
    auto eyeball = [&](const QPointF &APupil) {
        APainter.setPen(QPen(FaceInk, 0.8));
        APainter.setBrush(Qt::white);
        APainter.drawEllipse(QPointF(x, y), 1.9, 2.3);
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(FaceInk);
        APainter.drawEllipse(APupil, 0.95, 0.95);
    };
    switch (AEyes)
    {
    case eyDots:
        dot();
        break;
    case eyWide:
        eyeball(QPointF(x, y + 0.3));
        break;
    case eyHappy:
        upArc();
        break;
    case eyWink:
        if (ALeft)
            dot();
        else
            upArc();
        break;
    case eyClosed:
        downArc();
        break;
    case eyHearts:
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(230, 30, 60));
        APainter.drawPath(HeartPath(QPointF(x, y), 3.8));
        break;
    case eyStars:
        APainter.setPen(QPen(QColor(200, 90, 0), 0.5));
        APainter.setBrush(QColor(255, 140, 0));
        APainter.drawPath(StarPath(QPointF(x, y), 2.5, 1.1, 5));
        break;
    case eyCross:
        APainter.setPen(InkPen());
        APainter.drawLine(QPointF(x - 1.4, y - 1.4), QPointF(x + 1.4, y + 1.4));
        APainter.drawLine(QPointF(x - 1.4, y + 1.4), QPointF(x + 1.4, y - 1.4));
        break;
    // 24 steps of 30 degrees make two full turns, with the radius growing by 0.09 each step to
    // 2.16.
    case eySpiral: {
        QPainterPath path(QPointF(x, y));
        for (int i = 1; i <= 24; ++i)
        {
            const double angle = i * M_PI / 6 * (ALeft ? 1 : -1);
            const double r = 0.09 * i;
            path.lineTo(x + r * std::cos(angle), y + r * std::sin(angle));
        }
        APainter.setPen(InkPen(0.8));
        APainter.setBrush(Qt::NoBrush);
        APainter.drawPath(path);
        break;
    }
    // Both kinds share the smaller dot and differ only in the brow. The angry brow's outer end
    // sits higher (y - 3.0 against y - 1.6 at the inner end), so it slants down toward the nose;
    // the worried brow's inner end is the higher one (y - 3.2 against y - 1.8).
    case eyAngry:
    case eyWorried: {
        dot(1.0, 1.3);
        const bool angry = AEyes == eyAngry;
        const double outer = ALeft ? x - 2.2 : x + 2.2;
        const double inner = ALeft ? x + 1.6 : x - 1.6;
        APainter.setPen(InkPen(1.1));
        APainter.drawLine(QPointF(outer, angry ? y - 3.0 : y - 1.8), QPointF(inner, angry ? y - 1.6 : y - 3.2));
        break;
    }
    // Dark lens with a translucent highlight at its upper left. The left eye's bridge runs from x
    // + 2.4 to x + 3.6 and so covers the 0.8 gap to the right lens, whose left edge is 6 - 2.6 =
    // 3.4 past the left eye's centre.
    case eyShades: {
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(30, 30, 30));
        APainter.drawRoundedRect(QRectF(x - 2.6, y - 1.8, 5.2, 3.6), 1.2, 1.2);
        APainter.setBrush(QColor(255, 255, 255, 160));
        APainter.drawEllipse(QPointF(x - 1.1, y - 0.7), 0.7, 0.5);
        if (ALeft)
        {
            APainter.setPen(QPen(QColor(30, 30, 30), 1.0));
            APainter.drawLine(QPointF(x + 2.4, y - 1.0), QPointF(x + 3.6, y - 1.0));
        }
        break;
    }
    case eySquint: {
        const double dir = ALeft ? 1 : -1;
        QPainterPath path(QPointF(x - 1.3 * dir, y - 1.5));
        path.lineTo(x + 1.3 * dir, y);
        path.lineTo(x - 1.3 * dir, y + 1.5);
        APainter.setPen(InkPen());
        APainter.setBrush(Qt::NoBrush);
        APainter.drawPath(path);
        break;
    }
    case eyLookUp:
        eyeball(QPointF(x, y - 1.1));
        break;
    case eySide:
        eyeball(QPointF(x + 0.9, y + 0.2));
        break;
    // The bridge ends exactly on the right lens: the left eye is at x 7 and the bridge ends at 7 +
    // 3.5 = 10.5, which is where the right lens (centre 13, radius 2.5) begins.
    case eyGlasses:
        APainter.setPen(QPen(QColor(40, 40, 40), 0.9));
        APainter.setBrush(QColor(255, 255, 255, 110));
        APainter.drawEllipse(QPointF(x, y), 2.5, 2.5);
        if (ALeft)
            APainter.drawLine(QPointF(x + 2.5, y), QPointF(x + 3.5, y));
        dot(0.8, 1.0);
        break;
    }
}

// The setBrush before the switch leaves the stroked mouths, which do not set a brush, unfilled;
// the lambda sets it again because it is also called after other drawing.
void DrawMouth(QPainter &APainter, TFaceMouth AMouth)
{
    const QColor dark(122, 42, 16);
    const QColor tongue(240, 90, 100);
    APainter.setBrush(Qt::NoBrush);
    auto smile = [&] {
        QPainterPath path(QPointF(6.2, 12.6));
        path.quadTo(10, 16.8, 13.8, 12.6);
        APainter.setPen(InkPen());
        APainter.setBrush(Qt::NoBrush);
        APainter.drawPath(path);
    };
    switch (AMouth)
    {
    case mSmile:
        smile();
        break;
    // A D shape: a straight top from left to 20 - left, closed by a curve through a control point
    // at y 18.0 (grin) or 19.6 (laugh), giving 6.0 to 14.0 or 5.2 to 14.8 across. Inside a clip to
    // that shape go a white band 1.5 high along the top for the teeth and a tongue near the
    // bottom; save and restore stop the clip from cutting later parts.
    case mGrin:
    case mLaugh: {
        const bool laugh = AMouth == mLaugh;
        const double top = laugh ? 11.8 : 12.3;
        const double left = laugh ? 5.2 : 6.0;
        QPainterPath path(QPointF(left, top));
        path.lineTo(20 - left, top);
        path.quadTo(10, laugh ? 19.6 : 18.0, left, top);
        APainter.setPen(QPen(FaceInk, 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        APainter.setBrush(dark);
        APainter.drawPath(path);
        APainter.save();
        APainter.setClipPath(path);
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(Qt::white);
        APainter.drawRect(QRectF(0, top, 20, 1.5));
        APainter.setBrush(tongue);
        APainter.drawEllipse(QPointF(10, laugh ? 17.4 : 16.2), 2.6, 1.6);
        APainter.restore();
        break;
    }
    case mFrown: {
        QPainterPath path(QPointF(6.8, 15.6));
        path.quadTo(10, 11.8, 13.2, 15.6);
        APainter.setPen(InkPen());
        APainter.drawPath(path);
        break;
    }
    case mFlat:
        APainter.setPen(InkPen());
        APainter.drawLine(QPointF(7.2, 14.2), QPointF(12.8, 14.2));
        break;
    case mOpen:
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(dark);
        APainter.drawEllipse(QPointF(10, 14.6), 2.1, 2.6);
        break;
    case mSmallO:
        APainter.setPen(InkPen(0.9));
        APainter.setBrush(dark);
        APainter.drawEllipse(QPointF(10, 14.4), 1.1, 1.3);
        break;
    case mTongue: {
        smile();
        QPainterPath path(QPointF(9.0, 14.6));
        path.lineTo(12.4, 14.0);
        path.quadTo(13.2, 17.8, 10.8, 17.6);
        path.quadTo(9.2, 17.4, 9.0, 14.6);
        APainter.setPen(QPen(QColor(180, 40, 60), 0.6));
        APainter.setBrush(tongue);
        APainter.drawPath(path);
        break;
    }
    case mKiss: {
        QPainterPath path(QPointF(9.3, 11.9));
        path.quadTo(12.2, 12.8, 9.8, 14.0);
        path.quadTo(12.2, 15.2, 9.3, 16.1);
        APainter.setPen(InkPen(1.1, QColor(200, 40, 70)));
        APainter.drawPath(path);
        break;
    }
    case mWavy: {
        QPainterPath path(QPointF(6.4, 14.6));
        path.quadTo(7.6, 13.0, 8.8, 14.4);
        path.quadTo(10.0, 15.8, 11.2, 14.4);
        path.quadTo(12.4, 13.0, 13.6, 14.4);
        APainter.setPen(InkPen(1.0));
        APainter.drawPath(path);
        break;
    }
    // A rounded white box split by one horizontal and three vertical lines into two rows of four
    // teeth.
    case mTeeth: {
        const QRectF rect(6.0, 12.6, 8.0, 3.4);
        APainter.setPen(QPen(FaceInk, 0.8));
        APainter.setBrush(Qt::white);
        APainter.drawRoundedRect(rect, 1.2, 1.2);
        APainter.setPen(QPen(FaceInk, 0.5));
        APainter.drawLine(QPointF(6.2, 14.3), QPointF(13.8, 14.3));
        for (double x : {8.0, 10.0, 12.0})
            APainter.drawLine(QPointF(x, 12.7), QPointF(x, 15.9));
        break;
    }
    case mSmirk: {
        QPainterPath path(QPointF(7.2, 14.6));
        path.quadTo(11.4, 15.6, 13.6, 12.4);
        APainter.setPen(InkPen());
        APainter.drawPath(path);
        break;
    }
    case mCat: {
        QPainterPath path(QPointF(6.8, 13.2));
        path.quadTo(8.4, 16.2, 10.0, 13.8);
        path.quadTo(11.6, 16.2, 13.2, 13.2);
        APainter.setPen(InkPen(1.0));
        APainter.drawPath(path);
        break;
    }
    // The ear loops are drawn first so the mask covers their inner ends; the loop pen then also
    // outlines the mask and draws its two pleats.
    case mMask: {
        APainter.setPen(QPen(QColor(150, 150, 160), 0.6));
        APainter.drawLine(QPointF(4.6, 12.4), QPointF(2.4, 9.6));
        APainter.drawLine(QPointF(15.4, 12.4), QPointF(17.6, 9.6));
        APainter.setBrush(QColor(245, 248, 252));
        APainter.drawRoundedRect(QRectF(4.4, 11.4, 11.2, 6.0), 2.2, 2.2);
        APainter.drawLine(QPointF(5.4, 13.4), QPointF(14.6, 13.4));
        APainter.drawLine(QPointF(5.4, 15.4), QPointF(14.6, 15.4));
        break;
    }
    // A smile with a drop hanging from its right end.
    case mDrool:
        smile();
        APainter.setPen(QPen(QColor(40, 120, 220), 0.5));
        APainter.setBrush(QColor(120, 190, 255));
        APainter.drawPath(DropPath(QPointF(13.0, 13.6), 4.0));
        break;
    }
}

// A mark in the upper right, drawn in strokes.
void DrawGlyph(QPainter &APainter, TFaceExtra AExtra)
{
    switch (AExtra)
    {
    case exQuestion: {
        QPainterPath path(QPointF(14.6, 2.6));
        path.quadTo(15.6, 0.8, 17.2, 1.4);
        path.quadTo(19.0, 2.4, 17.4, 4.0);
        path.quadTo(16.4, 4.8, 16.4, 6.0);
        APainter.setPen(QPen(QColor(30, 90, 200), 1.4, Qt::SolidLine, Qt::RoundCap));
        APainter.setBrush(Qt::NoBrush);
        APainter.drawPath(path);
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(30, 90, 200));
        APainter.drawEllipse(QPointF(16.4, 8.0), 0.8, 0.8);
        break;
    }
    case exExclaim:
        APainter.setPen(QPen(QColor(220, 30, 30), 1.8, Qt::SolidLine, Qt::RoundCap));
        APainter.drawLine(QPointF(17.0, 0.9), QPointF(17.0, 5.2));
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(220, 30, 30));
        APainter.drawEllipse(QPointF(17.0, 7.4), 0.9, 0.9);
        break;
    case exZzz: {
        APainter.setPen(QPen(QColor(40, 90, 200), 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        APainter.setBrush(Qt::NoBrush);
        auto z = [&](double AX, double AY, double AS) {
            QPainterPath path(QPointF(AX, AY));
            path.lineTo(AX + AS, AY);
            path.lineTo(AX, AY + AS);
            path.lineTo(AX + AS, AY + AS);
            APainter.drawPath(path);
        };
        // Two Zs, a small one lower left and a larger one upper right.
        z(12.6, 3.6, 2.4);
        z(16.0, 0.6, 3.2);
        break;
    }
    case exNote: {
        APainter.setPen(QPen(QColor(40, 40, 160), 0.9));
        APainter.drawLine(QPointF(17.6, 1.0), QPointF(17.6, 5.8));
        APainter.drawLine(QPointF(17.6, 1.0), QPointF(19.2, 2.4));
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(40, 40, 160));
        APainter.drawEllipse(QPointF(16.4, 6.0), 1.4, 1.0);
        break;
    }
    default:
        break;
    }
}

// Only exHorns has a part here; the bases of the horns at y 6.0 are hidden by the face circle,
// which DrawFace paints next.
void DrawExtraBehind(QPainter &APainter, TFaceExtra AExtra)
{
    if (AExtra == exHorns)
    {
        APainter.setPen(QPen(QColor(120, 20, 40), 0.6));
        APainter.setBrush(QColor(200, 30, 50));
        QPainterPath left(QPointF(3.2, 6.0));
        left.quadTo(1.6, 2.4, 2.6, 0.6);
        left.lineTo(6.6, 3.4);
        left.closeSubpath();
        QPainterPath right(QPointF(16.8, 6.0));
        right.quadTo(18.4, 2.4, 17.4, 0.6);
        right.lineTo(13.4, 3.4);
        right.closeSubpath();
        APainter.drawPath(left);
        APainter.drawPath(right);
    }
}

// Runs after the eyes and mouth, so these parts lie over them; exNone and exHorns draw nothing
// here.
void DrawExtra(QPainter &APainter, TFaceExtra AExtra)
{
    const QColor blue(80, 160, 240);
    switch (AExtra)
    {
    case exNone:
    case exHorns:
        break;
    case exBlush:
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(255, 90, 110, 110));
        APainter.drawEllipse(QPointF(5.0, 12.0), 1.9, 1.2);
        APainter.drawEllipse(QPointF(15.0, 12.0), 1.9, 1.2);
        break;
    case exSweat:
        APainter.setPen(QPen(QColor(40, 120, 220), 0.6));
        APainter.setBrush(QColor(150, 205, 255));
        APainter.drawPath(DropPath(QPointF(16.2, 1.6), 5.0));
        break;
    case exTears:
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(blue.red(), blue.green(), blue.blue(), 210));
        APainter.drawRoundedRect(QRectF(5.6, 10.0, 1.8, 7.0), 0.9, 0.9);
        APainter.drawRoundedRect(QRectF(12.6, 10.0, 1.8, 7.0), 0.9, 0.9);
        break;
    case exTear:
        APainter.setPen(QPen(QColor(40, 120, 220), 0.5));
        APainter.setBrush(QColor(120, 190, 255));
        APainter.drawPath(DropPath(QPointF(6.2, 10.4), 4.2));
        break;
    // Four 90-degree arcs on small circles placed 2 units from the centre at 45, 135, 225 and 315
    // degrees. drawArc takes sixteenths of a degree counter-clockwise with y up, which is why the
    // screen angle is negated and the span is negative.
    case exVein: {
        APainter.setPen(QPen(QColor(210, 20, 20), 1.0, Qt::SolidLine, Qt::RoundCap));
        APainter.setBrush(Qt::NoBrush);
        const QPointF c(15.8, 4.0);
        for (int i = 0; i < 4; ++i)
        {
            const double a = i * M_PI / 2 + M_PI / 4;
            const QPointF p(c.x() + 2.0 * std::cos(a), c.y() + 2.0 * std::sin(a));
            APainter.drawArc(QRectF(p.x() - 1.3, p.y() - 1.3, 2.6, 2.6), int((-a * 180 / M_PI + 135) * 16), -90 * 16);
        }
        break;
    }
    case exHalo:
        APainter.setPen(QPen(QColor(255, 200, 0), 1.2));
        APainter.setBrush(Qt::NoBrush);
        APainter.drawEllipse(QPointF(10, 1.6), 5.2, 1.3);
        break;
    case exHeart:
        APainter.setPen(QPen(Qt::white, 0.6));
        APainter.setBrush(QColor(235, 30, 70));
        APainter.drawPath(HeartPath(QPointF(16.4, 3.6), 5.4));
        break;
    case exQuestion:
    case exExclaim:
    case exZzz:
    case exNote:
        DrawGlyph(APainter, AExtra);
        break;
    // The hat is drawn, then stripes are clipped to its outline; save and restore drop that clip
    // before the bobble is drawn at the tip.
    case exPartyHat: {
        QPainterPath hat(QPointF(6.0, 4.4));
        hat.lineTo(12.6, 0.2);
        hat.lineTo(12.8, 6.2);
        hat.closeSubpath();
        APainter.setPen(QPen(QColor(40, 60, 160), 0.6));
        APainter.setBrush(QColor(70, 110, 230));
        APainter.drawPath(hat);
        APainter.save();
        APainter.setClipPath(hat);
        APainter.setPen(QPen(QColor(255, 230, 60), 1.0));
        APainter.drawLine(QPointF(8.4, 1.0), QPointF(10.6, 6.4));
        APainter.drawLine(QPointF(10.8, 0.0), QPointF(12.4, 4.0));
        APainter.restore();
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(255, 80, 120));
        APainter.drawEllipse(QPointF(12.6, 0.9), 1.1, 1.1);
        break;
    }
    // The thermometer is drawn in a local frame moved to the mouth corner and turned 28 degrees;
    // the red bulb sits at the local origin, and save and restore undo the transform and pen for
    // later parts.
    case exThermometer:
        APainter.setPen(QPen(QColor(120, 120, 130), 0.6));
        APainter.setBrush(Qt::white);
        APainter.save();
        APainter.translate(12.4, 14.6);
        APainter.rotate(28);
        APainter.drawRoundedRect(QRectF(0, -0.9, 7.2, 1.8), 0.9, 0.9);
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(220, 30, 30));
        APainter.drawRect(QRectF(0.4, -0.4, 3.4, 0.8));
        APainter.drawEllipse(QPointF(0.6, 0), 1.1, 1.1);
        APainter.restore();
        break;
    // Same local-frame approach as the thermometer: the plaster is turned 35 degrees about its
    // centre, with a darker pad across the middle.
    case exBandage:
        APainter.save();
        APainter.translate(13.6, 4.6);
        APainter.rotate(35);
        APainter.setPen(QPen(QColor(180, 140, 100), 0.5));
        APainter.setBrush(QColor(240, 215, 180));
        APainter.drawRoundedRect(QRectF(-3.4, -1.2, 6.8, 2.4), 1.0, 1.0);
        APainter.setBrush(QColor(220, 190, 150));
        APainter.drawRect(QRectF(-1.0, -1.2, 2.0, 2.4));
        APainter.restore();
        break;
    case exSteam:
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(190, 190, 200, 220));
        for (const QPointF &p : {QPointF(2.0, 14.6), QPointF(1.2, 12.6), QPointF(18.0, 14.6), QPointF(18.8, 12.6)})
            APainter.drawEllipse(p, 1.3, 1.1);
        break;
    case exBow: {
        APainter.setPen(QPen(QColor(200, 40, 110), 0.5));
        APainter.setBrush(QColor(255, 90, 160));
        QPainterPath left(QPointF(15.6, 3.6));
        left.lineTo(12.6, 1.4);
        left.lineTo(12.8, 5.8);
        left.closeSubpath();
        QPainterPath right(QPointF(15.6, 3.6));
        right.lineTo(18.8, 1.4);
        right.lineTo(18.6, 5.8);
        right.closeSubpath();
        APainter.drawPath(left);
        APainter.drawPath(right);
        APainter.drawEllipse(QPointF(15.6, 3.6), 1.1, 1.1);
        break;
    }
    case exCrown: {
        QPainterPath crown(QPointF(5.6, 5.0));
        crown.lineTo(5.0, 0.8);
        crown.lineTo(7.8, 2.8);
        crown.lineTo(10.0, 0.2);
        crown.lineTo(12.2, 2.8);
        crown.lineTo(15.0, 0.8);
        crown.lineTo(14.4, 5.0);
        crown.closeSubpath();
        APainter.setPen(QPen(QColor(170, 110, 0), 0.6));
        APainter.setBrush(QColor(255, 200, 20));
        APainter.drawPath(crown);
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(220, 30, 60));
        APainter.drawEllipse(QPointF(10.0, 3.4), 0.8, 0.8);
        break;
    }
    case exSparkle:
        APainter.setPen(QPen(QColor(230, 160, 0), 0.4));
        APainter.setBrush(QColor(255, 240, 120));
        APainter.drawPath(StarPath(QPointF(16.6, 3.2), 3.0, 0.9, 4));
        break;
    case exMoustache: {
        QPainterPath path(QPointF(10, 12.0));
        path.quadTo(7.6, 11.0, 6.0, 12.8);
        path.quadTo(5.0, 13.6, 4.6, 12.6);
        path.quadTo(6.0, 14.6, 10, 12.8);
        path.quadTo(14.0, 14.6, 15.4, 12.6);
        path.quadTo(15.0, 13.6, 14.0, 12.8);
        path.quadTo(12.4, 11.0, 10, 12.0);
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(90, 50, 20));
        APainter.drawPath(path);
        break;
    }
    case exSnow: {
        APainter.setPen(QPen(QColor(60, 140, 230), 0.8, Qt::SolidLine, Qt::RoundCap));
        const QPointF c(16.4, 3.4);
        for (int i = 0; i < 3; ++i)
        {
            const double a = i * M_PI / 3;
            const QPointF d(2.6 * std::cos(a), 2.6 * std::sin(a));
            APainter.drawLine(c - d, c + d);
        }
        break;
    }
    case exFlower: {
        APainter.setPen(QPen(QColor(200, 60, 100), 0.4));
        APainter.setBrush(QColor(255, 120, 160));
        const QPointF c(16.2, 3.6);
        for (int i = 0; i < 5; ++i)
        {
            const double a = -M_PI / 2 + i * 2 * M_PI / 5;
            APainter.drawEllipse(QPointF(c.x() + 1.6 * std::cos(a), c.y() + 1.6 * std::sin(a)), 1.3, 1.3);
        }
        APainter.setBrush(QColor(255, 220, 40));
        APainter.drawEllipse(c, 1.0, 1.0);
        break;
    }
    }
}

// The painter is scaled so the 20-unit design box fills the Size x Size image. Parts are layered
// as: extras behind, face, eyes at (7, 8.6) and (13, 8.6), mouth, extras in front. A moustache
// swaps the last two, so the mouth is drawn over the moustache.
QImage DrawFace(const TFaceSpec &ASpec)
{
    QImage image(TkqFaceImageList::Size, TkqFaceImageList::Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(TkqFaceImageList::Size / 20.0, TkqFaceImageList::Size / 20.0);
    DrawExtraBehind(painter, ASpec.Extra);
    DrawFaceBase(painter, ASpec.Skin);
    DrawEye(painter, ASpec.Eyes, QPointF(7.0, 8.6), true);
    DrawEye(painter, ASpec.Eyes, QPointF(13.0, 8.6), false);
    if (ASpec.Extra != exMoustache)
        DrawMouth(painter, ASpec.Mouth);
    DrawExtra(painter, ASpec.Extra);
    if (ASpec.Extra == exMoustache)
        DrawMouth(painter, ASpec.Mouth);
    painter.end();
    // Straight alpha, as PNG stores it: a face read back from a document is the same image.
    return image.convertToFormat(QImage::Format_ARGB32);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Emoticon list and palette

QImage TkqFaceImageList::Image(int AIndex)
{
    // Indices outside 0..Count-1 give a null image, which InsertFace treats as failure. All Count
    // faces are drawn once, on the first valid call, into a static list; later calls return the
    // stored image.
    if (AIndex < 0 || AIndex >= Count)
        return QImage();
    static const QList<QImage> images = [] {
        QList<QImage> list;
        list.reserve(Count);
        for (const TFaceSpec &spec : FaceSpecs)
            list << DrawFace(spec);
        return list;
    }();
    return images.at(AIndex);
}

// A null string for indices out of range, so the tooltip code needs no check of its own.
QString TkqFaceImageList::Name(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count)
        return QString();
    return QString::fromUtf8(FaceSpecs[AIndex].Name);
}

// Mouse tracking lets the hover highlight follow the pointer with no button held; the fixed size
// lets the menu that hosts the palette size itself exactly.
TkqFacePalette::TkqFacePalette(QWidget *AParent) : QWidget(AParent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

QSize TkqFacePalette::sizeHint() const
{
    // The + 2 is a one-pixel border on each side, matching the 1-pixel offset in CellRect and
    // IndexAt.
    return QSize(ColCount * CellSize + 2, RowCount * CellSize + 2);
}

// Cells are laid out row by row: cell i is at column i % ColCount and row i / ColCount, offset by
// the border. An index outside the grid gives an empty rect, which update() ignores, so
// SetHotIndex may pass -1.
QRect TkqFacePalette::CellRect(int AIndex) const
{
    if (AIndex < 0 || AIndex >= ColCount * RowCount)
        return QRect();
    return QRect(1 + (AIndex % ColCount) * CellSize, 1 + (AIndex / ColCount) * CellSize, CellSize, CellSize);
}

// Returns -1 for points on the border or outside the grid, and for empty cells past the last face
// when the bottom row is not full.
int TkqFacePalette::IndexAt(const QPoint &APos) const
{
    const int x = APos.x() - 1;
    const int y = APos.y() - 1;
    if (x < 0 || y < 0 || x >= ColCount * CellSize || y >= RowCount * CellSize)
        return -1;
    const int index = (y / CellSize) * ColCount + x / CellSize;
    return index < TkqFaceImageList::Count ? index : -1;
}

// Only the old and the new cell are repainted.
void TkqFacePalette::SetHotIndex(int AIndex)
{
    if (AIndex == FHotIndex)
        return;
    update(CellRect(FHotIndex));
    FHotIndex = AIndex;
    update(CellRect(FHotIndex));
}

// The tooltip is tied to the cell's rect, so Qt hides it once the pointer leaves that cell.
// Returning true consumes the event so the widget's default tooltip handling does not run.
bool TkqFacePalette::event(QEvent *AEvent)
{
    if (AEvent->type() == QEvent::ToolTip)
    {
        auto *help = static_cast<QHelpEvent *>(AEvent);
        const int index = IndexAt(help->pos());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), TkqFaceImageList::Name(index), this, CellRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(AEvent);
}

// The hot cell gets a translucent fill inset by one pixel and an outline; each face is centred in
// its cell by the margin.
void TkqFacePalette::paintEvent(QPaintEvent *AEvent)
{
    Q_UNUSED(AEvent);
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QColor highlight = palette().color(QPalette::Highlight);
    for (int i = 0; i < TkqFaceImageList::Count; ++i)
    {
        const QRect cell = CellRect(i);
        if (i == FHotIndex)
        {
            QColor fill = highlight;
            fill.setAlpha(60);
            painter.fillRect(cell.adjusted(1, 1, -1, -1), fill);
            painter.setPen(highlight);
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
        }
        const int margin = (CellSize - TkqFaceImageList::Size) / 2;
        painter.drawImage(cell.topLeft() + QPoint(margin, margin), TkqFaceImageList::Image(i));
    }
}

void TkqFacePalette::mouseMoveEvent(QMouseEvent *AEvent)
{
    SetHotIndex(IndexAt(AEvent->position().toPoint()));
}

void TkqFacePalette::mouseReleaseEvent(QMouseEvent *AEvent)
{
    if (AEvent->button() != Qt::LeftButton)
        return;
    const int index = IndexAt(AEvent->position().toPoint());
    if (index >= 0)
        emit FaceClicked(index);
}

void TkqFacePalette::leaveEvent(QEvent *AEvent)
{
    QWidget::leaveEvent(AEvent);
    SetHotIndex(-1);
}

// With no hot cell, any arrow key lands on face 0. Otherwise the move is one step, clamped to the
// grid and then to the last face, so Down into an empty part of the bottom row stops on the last
// face. Return, Enter and Space pick the hot face, and other keys go to QWidget.
void TkqFacePalette::keyPressEvent(QKeyEvent *AEvent)
{
    const int hot = FHotIndex < 0 ? 0 : FHotIndex;
    int row = hot / ColCount;
    int col = hot % ColCount;
    switch (AEvent->key())
    {
    case Qt::Key_Left:
        col = FHotIndex < 0 ? 0 : qMax(0, col - 1);
        break;
    case Qt::Key_Right:
        col = FHotIndex < 0 ? 0 : qMin(ColCount - 1, col + 1);
        break;
    case Qt::Key_Up:
        row = FHotIndex < 0 ? 0 : qMax(0, row - 1);
        break;
    case Qt::Key_Down:
        row = FHotIndex < 0 ? 0 : qMin(RowCount - 1, row + 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (FHotIndex >= 0)
            emit FaceClicked(FHotIndex);
        return;
    default:
        QWidget::keyPressEvent(AEvent);
        return;
    }
    SetHotIndex(qMin(row * ColCount + col, TkqFaceImageList::Count - 1));
}

TkqDBRichViewEditFrame::TkqDBRichViewEditFrame(QWidget *AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("kqDBRichViewEditFrame"));
    setFocusPolicy(Qt::StrongFocus);
    // The colour buttons apply these, the palette's text and base colours, until a colour is
    // picked from the menus.
    FPendingFontColor = palette().color(QPalette::WindowText);
    FPendingBackColor = palette().color(QPalette::Base);

    // rvsTemplate always holds the template's styles, from which SetDataSource and ApplyTextStyle
    // take styles the editor sheet lacks. The editor sheet copies the program-wide sheet when the
    // style window exists and builds its own copy otherwise.
    rvsTemplate = new TRVStyle(this);
    rvsTemplate->setObjectName(QStringLiteral("rvsTemplate"));
    rvsTemplate->LoadTemplate();
    FEditorStyle = new TRVStyle(this);
    FEditorStyle->setObjectName(QStringLiteral("rvsEditor"));
    if (RVStyleForm() != nullptr)
        FEditorStyle->Assign(*RVStyleForm()->rvsMain);
    else
        FEditorStyle->LoadMain();

    rveMain = new TDBRichTextEdit(this);
    rveMain->setObjectName(QStringLiteral("rveMain"));
    // ApplyList divides a list style's pixel indent by this width; with the default list indent of
    // 24 this gives one indent level.
    rveMain->document()->setIndentWidth(24);
    // A custom menu, so a right-click shows pmEditor after UpdateActions has refreshed which
    // commands are enabled.
    rveMain->setContextMenuPolicy(Qt::CustomContextMenu);
    setFocusProxy(rveMain);

    dlgOpen = new TkqOpenDialog(this);
    dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
    dlgOpen->Title = QStringLiteral("插入文件中的内容");
    // Documents are stored as HTML: that, the files of word processors (RTF) and plain text are what
    // can be inserted.
    dlgOpen->Filter = QStringLiteral("HTML文件(*.htm;*.html)|*.htm;*.html|RTF文件(*.rtf)|*.rtf|文本文件(*.txt)|*.txt");
    dlgOpen->Options = TDialogFactory::OpenOptions();
    dlgOpenPicture = new TkqOpenPictureDialog(this);
    dlgOpenPicture->setObjectName(QStringLiteral("dlgOpenPicture"));
    dlgOpenPicture->Title = QStringLiteral("插入图片");
    dlgOpenPicture->Filter = QStringLiteral("图片文件(*.bmp;*.ico;*.jpg;*.jpeg;*.png;*.gif)|*.bmp;*.ico;*.jpg;*.jpeg;*."
                                            "png;*.gif|所有文件(*.*)|*.*");
    dlgOpenPicture->Options = TDialogFactory::OpenOptions();
    dlgColor = new TkqColorDialog(this);
    dlgColor->setObjectName(QStringLiteral("dlgColor"));
    dlgFont = new TkqFontDialog(this);
    dlgFont->setObjectName(QStringLiteral("dlgFont"));

    GridSizePicker = new TkqGridSizePicker(this);
    // Picking a size in the grid inserts the table right away and gives the focus back to the
    // text.
    connect(GridSizePicker, &TkqGridSizePicker::LayoutChanged, this, [this](int ARows, int ACols) {
        InsertTable(ARows, ACols);
        FocusEditor();
    });

    // Actions must exist before the toolbars and menus add them; the palettes that UpdateActions
    // enables are created in CreateToolbars and CreateContextMenu, so these three calls must come
    // before the signal connections below.
    CreateActions();
    CreateToolbars();
    CreateContextMenu();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbDock);
    layout->addWidget(rveMain, 1);

    connect(rveMain, &QTextEdit::cursorPositionChanged, this, &TkqDBRichViewEditFrame::SelectionChanged);
    connect(rveMain, &QTextEdit::selectionChanged, this, &TkqDBRichViewEditFrame::SelectionChanged);
    connect(rveMain, &QTextEdit::currentCharFormatChanged, this, &TkqDBRichViewEditFrame::CurrentFormatChanged);
    connect(rveMain, &QTextEdit::textChanged, this, &TkqDBRichViewEditFrame::UpdateActions);
    connect(rveMain, &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
        UpdateActions();
        pmEditor->popup(rveMain->viewport()->mapToGlobal(APos));
    });
    // A change of clipboard contents can enable or disable Paste.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TkqDBRichViewEditFrame::UpdateActions);
    // The toolbar shows the format at the caret from the start and for each row shown, before the
    // caret moves.
    const auto showFormat = [this] {
        SelectionChanged();
        CurrentFormatChanged(rveMain->currentCharFormat());
    };
    connect(rveMain, &TDBRichTextEdit::FieldShown, this, showFormat);
    showFormat();
}

TkqDBRichViewEditFrame::~TkqDBRichViewEditFrame() = default;

// Every action is added to the frame with WidgetWithChildrenShortcut, so its shortcut fires only
// while the focus is inside this frame, and several editors on one window do not clash. An empty
// icon name or shortcut leaves that part unset; icons come from the desktop icon theme.
QAction *TkqDBRichViewEditFrame::NewAction(const char *AName, const QString &ACaption, const QString &AIcon,
                                           const QString &AShortcut)
{
    auto *action = new QAction(ACaption, this);
    action->setObjectName(QString::fromLatin1(AName));
    if (!AIcon.isEmpty())
        action->setIcon(QIcon::fromTheme(AIcon));
    if (!AShortcut.isEmpty())
    {
        action->setShortcut(QKeySequence(AShortcut));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    addAction(action);
    return action;
}

void TkqDBRichViewEditFrame::CreateActions()
{
    actEditCut = NewAction("actEditCut", QStringLiteral("剪切"), QStringLiteral("edit-cut"), QStringLiteral("Ctrl+X"));
    connect(actEditCut, &QAction::triggered, rveMain, &QTextEdit::cut);
    actEditCopy =
        NewAction("actEditCopy", QStringLiteral("复制"), QStringLiteral("edit-copy"), QStringLiteral("Ctrl+C"));
    connect(actEditCopy, &QAction::triggered, rveMain, &QTextEdit::copy);
    actEditPaste =
        NewAction("actEditPaste", QStringLiteral("粘贴"), QStringLiteral("edit-paste"), QStringLiteral("Ctrl+V"));
    connect(actEditPaste, &QAction::triggered, rveMain, &QTextEdit::paste);
    actEditSelectAll = NewAction("actEditSelectAll", QStringLiteral("全选"), QStringLiteral("edit-select-all"),
                                 QStringLiteral("Ctrl+A"));
    // Selecting all from a menu or toolbar also moves the focus back to the text, and the viewport
    // is repainted so the new selection is drawn at once.
    connect(actEditSelectAll, &QAction::triggered, this, [this] {
        rveMain->selectAll();
        FocusEditor();
        rveMain->viewport()->update();
    });
    actEditDelete =
        NewAction("actEditDelete", QStringLiteral("删除"), QStringLiteral("edit-delete"), QStringLiteral("Del"));
    // Only a selection is removed; with none, nothing happens (UpdateActions also disables the
    // action then).
    connect(actEditDelete, &QAction::triggered, this, [this] {
        if (!rveMain->isReadOnly())
            rveMain->textCursor().removeSelectedText();
    });

    actInsTextFromFile =
        NewAction("actInsTextFromFile", QStringLiteral("文件中的内容"), QStringLiteral("document-open"));
    connect(actInsTextFromFile, &QAction::triggered, this, &TkqDBRichViewEditFrame::RunInsertTextFromFile);
    actInsPicture = NewAction("actInsPicture", QStringLiteral("图片"), QStringLiteral("insert-image"),
                              QStringLiteral("Ctrl+Shift+I"));
    connect(actInsPicture, &QAction::triggered, this, &TkqDBRichViewEditFrame::RunInsertPicture);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // The long date and time as the Chinese desktop writes them ("2024年5月1日", "9:05:00").
    auto longDate = [](const QDateTime &ANow) { return ANow.date().toString(QStringLiteral("yyyy年M月d日")); };
    auto longTime = [](const QDateTime &ANow) { return ANow.time().toString(QStringLiteral("H:mm:ss")); };
    actInsDateTime =
        NewAction("actInsDateTime", QStringLiteral("日期和时间"), QString(), QStringLiteral("Ctrl+Shift+J"));
    // The clock is read once, so the date and the time come from the same instant.
    connect(actInsDateTime, &QAction::triggered, this, [this, longDate, longTime] {
        const QDateTime now = TClock::Now();
        InsertText(longDate(now) + QLatin1Char(' ') + longTime(now));
    });
    actInsDate = NewAction("actInsDate", QStringLiteral("日期"), QString(), QStringLiteral("Ctrl+Shift+D"));
    connect(actInsDate, &QAction::triggered, this, [this, longDate] { InsertText(longDate(TClock::Now())); });
    actInsTime = NewAction("actInsTime", QStringLiteral("时间"), QString(), QStringLiteral("Ctrl+Shift+T"));
    connect(actInsTime, &QAction::triggered, this, [this, longTime] { InsertText(longTime(TClock::Now())); });
    // The rule goes in as an HTML horizontal rule at the caret, replacing any selection.
    actInsSeparator = NewAction("actInsSeparator", QStringLiteral("分割线"), QString(), QStringLiteral("Ctrl+Shift+S"));
    connect(actInsSeparator, &QAction::triggered, this, [this] {
        if (!rveMain->isReadOnly())
            rveMain->textCursor().insertHtml(QStringLiteral("<hr />"));
    });

    actFmtParaIncIndent =
        NewAction("actFmtParaIncIndent", QStringLiteral("增加缩进"), QStringLiteral("format-indent-more"));
    connect(actFmtParaIncIndent, &QAction::triggered, this, [this] { ApplyParaConversion(pcIncIndent); });
    actFmtParaDecIndent =
        NewAction("actFmtParaDecIndent", QStringLiteral("减少缩进"), QStringLiteral("format-indent-less"));
    connect(actFmtParaDecIndent, &QAction::triggered, this, [this] { ApplyParaConversion(pcDecIndent); });
    // Each alignment action stores its index in FPendingAlignment, which ApplyParaConversion uses
    // as an index into its alignment table.
    auto alignAction = [this](const char *AName, const QString &ACaption, const QString &AIcon, int AAlignment) {
        QAction *action = NewAction(AName, ACaption, AIcon);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, AAlignment] {
            FPendingAlignment = AAlignment;
            ApplyParaConversion(pcAlignment);
        });
        return action;
    };
    actFmtParaAlignLeft =
        alignAction("actFmtParaAlignLeft", QStringLiteral("左对齐"), QStringLiteral("format-justify-left"), paLeft);
    actFmtParaAlignCenter =
        alignAction("actFmtParaAlignCenter", QStringLiteral("居中"), QStringLiteral("format-justify-center"), paCenter);
    actFmtParaAlignRight =
        alignAction("actFmtParaAlignRight", QStringLiteral("右对齐"), QStringLiteral("format-justify-right"), paRight);
    actFmtParaAlignJustify = alignAction("actFmtParaAlignJustify", QStringLiteral("两端对齐"),
                                         QStringLiteral("format-justify-fill"), paJustify);
    actFmtParaBullets =
        NewAction("actFmtParaBullets", QStringLiteral("项目符号"), QStringLiteral("format-list-unordered"));
    // The first and second list styles of the editor's sheet; ApplyList indexes ListStyles
    // directly, so both must exist there.
    connect(actFmtParaBullets, &QAction::triggered, this, [this] { ApplyList(0); });
    actFmtParaNumbering =
        NewAction("actFmtParaNumbering", QStringLiteral("项目编号"), QStringLiteral("format-list-ordered"));
    connect(actFmtParaNumbering, &QAction::triggered, this, [this] { ApplyList(1); });
    actFmtRemoveList = NewAction("actFmtRemoveList", QStringLiteral("取消编号"), QStringLiteral("format-remove-node"));
    connect(actFmtRemoveList, &QAction::triggered, this, &TkqDBRichViewEditFrame::RemoveList);

    actFmtFont = NewAction("actFmtFont", QStringLiteral("字体..."), QStringLiteral("preferences-desktop-font"));
    // The dialog opens on the caret's font; an accepted font is merged as a whole into the
    // selection.
    connect(actFmtFont, &QAction::triggered, this, [this] {
        dlgFont->Font = rveMain->currentCharFormat().font();
        if (dlgFont->Execute())
            ApplyTextConversion(tcFont);
    });
    // A toggle flips one bit of FPendingFontStyle and applies it. Because SelectionChanged copies
    // the caret's state into those bits, pressing Bold on bold text gives normal text, and the
    // reverse.
    auto styleAction = [this](const char *AName, const QString &ACaption, const QString &AIcon,
                              const QString &AShortcut, int ABit, int ACode) {
        QAction *action = NewAction(AName, ACaption, AIcon, AShortcut);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, ABit, ACode] { ToggleFontStyle(ABit, ACode); });
        return action;
    };
    actFmtBold = styleAction("actFmtBold", QStringLiteral("加粗"), QStringLiteral("format-text-bold"),
                             QStringLiteral("Ctrl+B"), fsBold, tcBold);
    actFmtItalic = styleAction("actFmtItalic", QStringLiteral("斜体"), QStringLiteral("format-text-italic"),
                               QStringLiteral("Ctrl+I"), fsItalic, tcItalic);
    actFmtUnderline = styleAction("actFmtUnderline", QStringLiteral("下划线"), QStringLiteral("format-text-underline"),
                                  QStringLiteral("Ctrl+U"), fsUnderline, tcUnderline);
    actFmtStrikeout = styleAction("actFmtStrikeout", QStringLiteral("删除线"),
                                  QStringLiteral("format-text-strikethrough"), QString(), fsStrikeOut, tcStrikeOut);
    // Super- and subscript are named text styles rather than style bits; ApplyTextStyle turns one
    // off when the caret is already in it.
    actFmtSuperscript =
        NewAction("actFmtSuperscript", QStringLiteral("上标"), QStringLiteral("format-text-superscript"));
    actFmtSuperscript->setCheckable(true);
    connect(actFmtSuperscript, &QAction::triggered, this, [this] { ApplyTextStyle(QStringLiteral("Superscript")); });
    actFmtSubscript = NewAction("actFmtSubscript", QStringLiteral("下标"), QStringLiteral("format-text-subscript"));
    actFmtSubscript->setCheckable(true);
    connect(actFmtSubscript, &QAction::triggered, this, [this] { ApplyTextStyle(QStringLiteral("Subscript")); });
    // The size comes from the caret's format, or the document's default font when the format sets
    // none. It is rounded before the step, e.g. 10.6 pt grows to 11 + 1 = 12; shrinking never goes
    // below 1 pt.
    auto growAction = [this](const char *AName, const QString &ACaption, const QString &AIcon, int ADelta) {
        QAction *action = NewAction(AName, ACaption, AIcon);
        connect(action, &QAction::triggered, this, [this, ADelta] {
            const QTextCharFormat current = rveMain->currentCharFormat();
            const double size =
                current.fontPointSize() > 0 ? current.fontPointSize() : rveMain->document()->defaultFont().pointSizeF();
            FPendingFontSize = qMax(1, qRound(size) + ADelta);
            ApplyTextConversion(tcFontSize);
        });
        return action;
    };
    actFmtGrowFontByOnePt =
        growAction("actFmtGrowFontByOnePt", QStringLiteral("增大字体"), QStringLiteral("zoom-in"), 1);
    actFmtShrinkFontByOnePt =
        growAction("actFmtShrinkFontByOnePt", QStringLiteral("缩小字体"), QStringLiteral("zoom-out"), -1);
    actFmtFontColor = NewAction("actFmtFontColor", QStringLiteral("字体色"), QStringLiteral("format-text-color"));
    connect(actFmtFontColor, &QAction::triggered, this, [this] { ApplyTextConversion(tcFontColor); });
    actFmtBackColor = NewAction("actFmtBackColor", QStringLiteral("背景色"), QStringLiteral("format-fill-color"));
    connect(actFmtBackColor, &QAction::triggered, this, [this] { ApplyTextConversion(tcBackColor); });
    actFmtMoreFontColor = NewAction("actFmtMoreFontColor", QStringLiteral("更多颜色..."));
    // The dialog opens on the pending colour. An accepted choice becomes the pending colour and is
    // applied through the plain colour action, so later clicks on the button reuse it.
    connect(actFmtMoreFontColor, &QAction::triggered, this, [this] {
        dlgColor->Color = FPendingFontColor;
        if (dlgColor->Execute())
        {
            FPendingFontColor = dlgColor->Color;
            actFmtFontColor->trigger();
        }
    });
    actFmtMoreBackColor = NewAction("actFmtMoreBackColor", QStringLiteral("更多颜色..."));
    connect(actFmtMoreBackColor, &QAction::triggered, this, [this] {
        dlgColor->Color = FPendingBackColor;
        if (dlgColor->Execute())
        {
            FPendingBackColor = dlgColor->Color;
            actFmtBackColor->trigger();
        }
    });
    actFmtUpperCase = NewAction("actFmtUpperCase", QStringLiteral("大写"));
    connect(actFmtUpperCase, &QAction::triggered, this, [this] { ChangeCase(true); });
    actFmtLowerCase = NewAction("actFmtLowerCase", QStringLiteral("小写"));
    connect(actFmtLowerCase, &QAction::triggered, this, [this] { ChangeCase(false); });

    actTabInsertTable = NewAction("actTabInsertTable", QStringLiteral("表格"), QStringLiteral("insert-table"));
    connect(actTabInsertTable, &QAction::triggered, this, &TkqDBRichViewEditFrame::RunInsertTable);
    actTabAddRow = NewAction("actTabAddRow", QStringLiteral("添加行"), QStringLiteral("edit-table-insert-row-below"));
    connect(actTabAddRow, &QAction::triggered, this, &TkqDBRichViewEditFrame::AddRow);
    actTabAddColumn =
        NewAction("actTabAddColumn", QStringLiteral("添加列"), QStringLiteral("edit-table-insert-column-right"));
    connect(actTabAddColumn, &QAction::triggered, this, &TkqDBRichViewEditFrame::AddColumn);
    actTabDeleteRows = NewAction("actTabDeleteRows", QStringLiteral("删除行"), QStringLiteral("edit-table-delete-row"));
    connect(actTabDeleteRows, &QAction::triggered, this, &TkqDBRichViewEditFrame::DeleteRows);
    actTabDeleteColumns =
        NewAction("actTabDeleteColumns", QStringLiteral("删除列"), QStringLiteral("edit-table-delete-column"));
    connect(actTabDeleteColumns, &QAction::triggered, this, &TkqDBRichViewEditFrame::DeleteColumns);
    actTabMergeCells =
        NewAction("actTabMergeCells", QStringLiteral("合并单元格"), QStringLiteral("edit-table-cell-merge"));
    connect(actTabMergeCells, &QAction::triggered, this, &TkqDBRichViewEditFrame::MergeCells);
    actTabUnmerge = NewAction("actTabUnmerge", QStringLiteral("取消合并"), QStringLiteral("edit-table-cell-split"));
    connect(actTabUnmerge, &QAction::triggered, this, &TkqDBRichViewEditFrame::UnmergeCells);
    actTabSplitCells = NewAction("actTabSplitCells", QStringLiteral("分割单元格"));
    connect(actTabSplitCells, &QAction::triggered, this, &TkqDBRichViewEditFrame::RunSplitCells);
    auto borderAction = [this](const char *AName, const QString &ACaption, TkqCellBorder ABorder) {
        QAction *action = NewAction(AName, ACaption);
        connect(action, &QAction::triggered, this, [this, ABorder] { ToggleCellBorder(ABorder); });
        return action;
    };
    actTabCBLeft = borderAction("actTabCBLeft", QStringLiteral("左边线"), TkqCellBorder::cbLeft);
    actTabCBRight = borderAction("actTabCBRight", QStringLiteral("右边线"), TkqCellBorder::cbRight);
    actTabCBTop = borderAction("actTabCBTop", QStringLiteral("上边线"), TkqCellBorder::cbTop);
    actTabCBBottom = borderAction("actTabCBBottom", QStringLiteral("下边线"), TkqCellBorder::cbBottom);
    actTabCBAll = NewAction("actTabCBAll", QStringLiteral("全部边线"));
    connect(actTabCBAll, &QAction::triggered, this, &TkqDBRichViewEditFrame::SetAllCellBorders);
    actTabCBNo = NewAction("actTabCBNo", QStringLiteral("无边线"));
    connect(actTabCBNo, &QAction::triggered, this, &TkqDBRichViewEditFrame::ClearCellBorders);
    auto vAlignAction = [this](const char *AName, const QString &ACaption,
                               QTextCharFormat::VerticalAlignment AAlignment) {
        QAction *action = NewAction(AName, ACaption);
        connect(action, &QAction::triggered, this, [this, AAlignment] { SetCellVerticalAlignment(AAlignment); });
        return action;
    };
    actTabAlignCellTop = vAlignAction("actTabAlignCellTop", QStringLiteral("上对齐"), QTextCharFormat::AlignTop);
    actTabAlignCellMiddle = vAlignAction("actTabAlignCellMiddle", QStringLiteral("居中"), QTextCharFormat::AlignMiddle);
    actTabAlignCellBottom =
        vAlignAction("actTabAlignCellBottom", QStringLiteral("下对齐"), QTextCharFormat::AlignBottom);

    // The icon shows the face in FFaceIndex, which a click on the action inserts; SetFaceIndex
    // changes both.
    actInsFace = NewAction("actInsFace", QStringLiteral("表情"));
    actInsFace->setIcon(QIcon(QPixmap::fromImage(TkqFaceImageList::Image(FFaceIndex))));
    connect(actInsFace, &QAction::triggered, this, [this] { InsertFace(FFaceIndex); });
}

// Sixteen fixed colours (the list is static, shared by both menus); each entry sets the matching
// pending colour and triggers the colour action, so the button keeps that colour for later clicks.
// The menu ends with the matching "more colours" action.
QMenu *TkqDBRichViewEditFrame::CreateColorMenu(bool AFontColor)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(AFontColor ? QStringLiteral("pmFontColor") : QStringLiteral("pmBackColor"));
    static const QList<QColor> colors = {
        Qt::black,     Qt::darkGray, Qt::gray,     Qt::white, Qt::darkRed,  Qt::red,  Qt::darkYellow,  Qt::yellow,
        Qt::darkGreen, Qt::green,    Qt::darkCyan, Qt::cyan,  Qt::darkBlue, Qt::blue, Qt::darkMagenta, Qt::magenta};
    for (const QColor &color : colors)
    {
        QAction *action = menu->addAction(ColorIcon(color), color.name());
        connect(action, &QAction::triggered, this, [this, color, AFontColor] {
            if (AFontColor)
            {
                FPendingFontColor = color;
                actFmtFontColor->trigger();
            }
            else
            {
                FPendingBackColor = color;
                actFmtBackColor->trigger();
            }
        });
    }
    menu->addSeparator();
    menu->addAction(AFontColor ? actFmtMoreFontColor : actFmtMoreBackColor);
    return menu;
}

void TkqDBRichViewEditFrame::CreateToolbars()
{
    // The dock holds both toolbars, so ToolbarVisible shows or hides them together, while
    // AdvancedEdit shows or hides only tbAdvanced.
    tbDock = new QWidget(this);
    tbDock->setObjectName(QStringLiteral("tbDock"));
    auto *dockLayout = new QVBoxLayout(tbDock);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    dockLayout->setSpacing(0);

    tbMain = new QToolBar(tbDock);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setIconSize(QSize(16, 16));
    tbMain->addAction(actEditCut);
    tbMain->addAction(actEditCopy);
    tbMain->addAction(actEditPaste);
    tbMain->addAction(actEditDelete);
    tbMain->addSeparator();
    cbFontName = new QFontComboBox(tbMain);
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    cbFontName->setMaximumWidth(150);
    tbMain->addWidget(cbFontName);
    cbFontSize = new QComboBox(tbMain);
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    cbFontSize->setEditable(true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        cbFontSize->addItem(QString::number(size));
    cbFontSize->setMinimumContentsLength(3);
    tbMain->addWidget(cbFontSize);
    // CurrentFormatChanged writes the caret's font into these boxes with FUpdatingToolbar set;
    // without the guard, those writes would be applied back to the text as if the user had chosen
    // them.
    connect(cbFontName, &QFontComboBox::currentFontChanged, this, [this](const QFont &AFont) {
        if (!FUpdatingToolbar)
            ApplyFontName(AFont.family());
    });
    // textActivated fires only when the user picks an item or confirms typed text, not when the
    // code sets the box.
    connect(cbFontSize, &QComboBox::textActivated, this, [this](const QString &AText) {
        if (!FUpdatingToolbar)
            ApplyFontSizeText(AText);
    });
    tbMain->addSeparator();
    tbMain->addAction(actFmtBold);
    tbMain->addAction(actFmtItalic);
    tbMain->addAction(actFmtUnderline);
    auto colorButton = [this](QAction *AAction, bool AFont) {
        auto *button = new QToolButton(tbMain);
        button->setDefaultAction(AAction);
        button->setMenu(CreateColorMenu(AFont));
        button->setPopupMode(QToolButton::MenuButtonPopup);
        tbMain->addWidget(button);
        return button;
    };
    btnFontColor = colorButton(actFmtFontColor, true);
    btnFontColor->setObjectName(QStringLiteral("btnFontColor"));
    btnBackColor = colorButton(actFmtBackColor, false);
    btnBackColor->setObjectName(QStringLiteral("btnBackColor"));
    tbMain->addSeparator();
    tbMain->addAction(actFmtParaAlignLeft);
    tbMain->addAction(actFmtParaAlignCenter);
    tbMain->addAction(actFmtParaAlignRight);
    tbMain->addAction(actFmtParaAlignJustify);
    tbMain->addSeparator();
    tbMain->addAction(actInsPicture);
    dockLayout->addWidget(tbMain);

    tbAdvanced = new QToolBar(tbDock);
    tbAdvanced->setObjectName(QStringLiteral("tbAdvanced"));
    tbAdvanced->setIconSize(QSize(16, 16));
    btnInsertTable = new QToolButton(tbAdvanced);
    btnInsertTable->setObjectName(QStringLiteral("btnInsertTable"));
    btnInsertTable->setIcon(QIcon::fromTheme(QStringLiteral("insert-table")));
    btnInsertTable->setText(QStringLiteral("表格"));
    btnInsertTable->setToolTip(QStringLiteral("表格"));
    // The toolbar button opens the grid picker under itself; the menu's table command asks for the
    // size in a dialog instead.
    connect(btnInsertTable, &QToolButton::clicked, this, &TkqDBRichViewEditFrame::ShowGridSizePicker);
    tbAdvanced->addWidget(btnInsertTable);
    tbAdvanced->addAction(actTabMergeCells);
    tbAdvanced->addAction(actTabUnmerge);
    tbAdvanced->addAction(actTabAddColumn);
    tbAdvanced->addAction(actTabAddRow);
    tbAdvanced->addAction(actTabDeleteColumns);
    tbAdvanced->addAction(actTabDeleteRows);
    auto *borders = new QMenu(this);
    borders->setObjectName(QStringLiteral("pmCellBorders"));
    borders->addActions({actTabCBLeft, actTabCBRight, actTabCBTop, actTabCBBottom});
    borders->addSeparator();
    borders->addActions({actTabCBAll, actTabCBNo});
    btnCellBorders = new QToolButton(tbAdvanced);
    btnCellBorders->setObjectName(QStringLiteral("btnCellBorders"));
    btnCellBorders->setText(QStringLiteral("边线"));
    btnCellBorders->setIcon(QIcon::fromTheme(QStringLiteral("border-all")));
    btnCellBorders->setMenu(borders);
    btnCellBorders->setPopupMode(QToolButton::InstantPopup);
    tbAdvanced->addWidget(btnCellBorders);
    btnInsFace = new QToolButton(tbAdvanced);
    btnInsFace->setObjectName(QStringLiteral("btnInsFace"));
    btnInsFace->setDefaultAction(actInsFace);
    // The menu's palette is stored in palFace, for UpdateActions to enable.
    btnInsFace->setMenu(CreateFaceMenu(this, "pmFace", "palFace", &palFace));
    btnInsFace->setPopupMode(QToolButton::MenuButtonPopup);
    tbAdvanced->addWidget(btnInsFace);
    tbAdvanced->addSeparator();
    tbAdvanced->addActions(
        {actFmtParaBullets, actFmtParaNumbering, actFmtRemoveList, actFmtParaDecIndent, actFmtParaIncIndent});
    tbAdvanced->addSeparator();
    tbAdvanced->addActions({actFmtSuperscript, actFmtSubscript, actFmtGrowFontByOnePt, actFmtShrinkFontByOnePt});
    // The advanced toolbar starts hidden until AdvancedEdit turns it on.
    tbAdvanced->setVisible(false);
    dockLayout->addWidget(tbAdvanced);
}

void TkqDBRichViewEditFrame::CreateContextMenu()
{
    pmEditor = new QMenu(this);
    pmEditor->setObjectName(QStringLiteral("pmEditor"));
    pmEditor->addActions({actEditCut, actEditCopy, actEditPaste});
    pmEditor->addSeparator();
    pmEditor->addAction(actEditSelectAll);
    pmEditor->addSeparator();
    QMenu *insert = pmEditor->addMenu(QStringLiteral("插入"));
    insert->setObjectName(QStringLiteral("pmInsert"));
    insert->addActions({actInsTextFromFile, actInsPicture});
    // A second palette for the context menu, stored in palInsFace; the submenu copies the caption
    // and icon the face action has at this moment.
    QMenu *faces = CreateFaceMenu(insert, "pmInsFace", "palInsFace", &palInsFace);
    faces->setTitle(actInsFace->text());
    faces->setIcon(actInsFace->icon());
    insert->addMenu(faces);
    insert->addSeparator();
    insert->addActions({actInsDateTime, actInsDate, actInsTime});
    insert->addSeparator();
    insert->addAction(actInsSeparator);
    QMenu *format = pmEditor->addMenu(QStringLiteral("格式"));
    format->setObjectName(QStringLiteral("pmFormat"));
    format->addAction(actFmtFont);
    QMenu *paragraph = format->addMenu(QStringLiteral("段落"));
    paragraph->setObjectName(QStringLiteral("pmParagraph"));
    paragraph->addActions({actFmtParaAlignLeft, actFmtParaAlignCenter, actFmtParaAlignRight, actFmtParaAlignJustify});
    paragraph->addSeparator();
    paragraph->addActions({actFmtParaIncIndent, actFmtParaDecIndent});
    paragraph->addSeparator();
    paragraph->addActions({actFmtParaBullets, actFmtParaNumbering, actFmtRemoveList});
    QMenu *caseMenu = format->addMenu(QStringLiteral("大小写转化"));
    caseMenu->setObjectName(QStringLiteral("pmCase"));
    caseMenu->addActions({actFmtUpperCase, actFmtLowerCase});
    format->addSeparator();
    format->addActions({actFmtBold, actFmtItalic, actFmtUnderline, actFmtStrikeout, actFmtSuperscript, actFmtSubscript,
                        actFmtGrowFontByOnePt, actFmtShrinkFontByOnePt});
    QMenu *table = pmEditor->addMenu(QStringLiteral("表格"));
    table->setObjectName(QStringLiteral("pmTable"));
    table->addAction(actTabInsertTable);
    table->addSeparator();
    table->addActions({actTabAddRow, actTabAddColumn, actTabDeleteRows, actTabDeleteColumns});
    table->addSeparator();
    table->addActions({actTabMergeCells, actTabUnmerge, actTabSplitCells});
    QMenu *borders = table->addMenu(QStringLiteral("边线"));
    borders->setObjectName(QStringLiteral("pmTableBorders"));
    borders->addActions({actTabCBLeft, actTabCBRight, actTabCBTop, actTabCBBottom});
    borders->addSeparator();
    borders->addActions({actTabCBAll, actTabCBNo});
    QMenu *cellAlign = table->addMenu(QStringLiteral("对齐单元格内容"));
    cellAlign->setObjectName(QStringLiteral("pmCellAlign"));
    cellAlign->addActions({actTabAlignCellTop, actTabAlignCellMiddle, actTabAlignCellBottom});
}

// Every style in the editor sheet is marked Unicode. Superscript and Subscript are copied from the
// template when the editor sheet lacks them, once each, since the name is checked first. The
// template must contain both, which the assert checks. The data source is then bound to the
// editor.
void TkqDBRichViewEditFrame::SetDataSource(TDataSet *ADataSet)
{
    // Every text style is Unicode here; the super- and subscript commands need their styles.
    for (TRVTextStyle &style : FEditorStyle->TextStyles)
        style.Unicode = true;
    for (const QString &name : {QStringLiteral("Superscript"), QStringLiteral("Subscript")})
    {
        const int index = rvsTemplate->FindTextStyle(name);
        KQ_ASSERT(index >= 0);
        if (FEditorStyle->FindTextStyle(name) < 0)
            FEditorStyle->TextStyles << rvsTemplate->TextStyles.at(index);
    }
    rveMain->SetDataSource(ADataSet);
}

void TkqDBRichViewEditFrame::SetDataField(const QString &AFieldName)
{
    rveMain->SetDataField(AFieldName);
}

void TkqDBRichViewEditFrame::SetReadOnly(bool AValue)
{
    rveMain->setReadOnly(AValue);
    UpdateActions();
}

// AdvancedEdit reads isHidden rather than isVisible, so the answer matches the last setting even
// while the frame itself is not yet shown; the same holds for ToolbarVisible.
void TkqDBRichViewEditFrame::SetAdvancedEdit(bool AValue)
{
    tbAdvanced->setVisible(AValue);
}

bool TkqDBRichViewEditFrame::AdvancedEdit() const
{
    return !tbAdvanced->isHidden();
}

void TkqDBRichViewEditFrame::SetToolbarVisible(bool AValue)
{
    tbDock->setVisible(AValue);
}

bool TkqDBRichViewEditFrame::ToolbarVisible() const
{
    return !tbDock->isHidden();
}

// The frame hands the focus straight to the editor, keeping the reason (tab, click and so on).
void TkqDBRichViewEditFrame::focusInEvent(QFocusEvent *AEvent)
{
    QFrame::focusInEvent(AEvent);
    rveMain->setFocus(AEvent->reason());
}

// A frame that is not visible does not take the focus.
void TkqDBRichViewEditFrame::FocusEditor()
{
    if (isVisible())
        rveMain->setFocus();
}

// The box is owned by this frame's top-level window.
void TkqDBRichViewEditFrame::Warning(const QString &AText)
{
    TMessageBoxRequest request;
    request.Owner = window();
    request.Caption = ProductCaption;
    request.Text = AText;
    request.Icon = QMessageBox::Warning;
    TDialogService::MessageBox(request);
}

// ---------------------------------------------------------------------------------------------
// Formatting

void TkqDBRichViewEditFrame::ToggleFontStyle(int ABit, int ACode)
{
    // XOR flips just the one bit, leaving the other style bits as they are.
    FPendingFontStyle ^= ABit;
    ApplyTextConversion(ACode);
}

// Builds a format with only the one property the command sets and merges it into the selection, or
// into the format for the next typed text when nothing is selected. A read-only editor or an
// unknown code changes nothing; an unknown code returns before FConverting is set.
void TkqDBRichViewEditFrame::ApplyTextConversion(int ACode)
{
    if (rveMain->isReadOnly())
        return;
    QTextCharFormat format;
    switch (ACode)
    {
    case tcStrikeOut:
        format.setFontStrikeOut(FPendingFontStyle & fsStrikeOut);
        break;
    case tcBold:
        format.setFontWeight((FPendingFontStyle & fsBold) ? QFont::Bold : QFont::Normal);
        break;
    case tcItalic:
        format.setFontItalic(FPendingFontStyle & fsItalic);
        break;
    case tcUnderline:
        format.setFontUnderline(FPendingFontStyle & fsUnderline);
        break;
    case tcFontName:
        format.setFontFamilies({FPendingFontName});
        break;
    case tcFont:
        format.setFont(dlgFont->Font);
        break;
    case tcFontSize:
        format.setFontPointSize(FPendingFontSize);
        break;
    case tcFontColor:
        format.setForeground(FPendingFontColor);
        break;
    case tcBackColor:
        format.setBackground(FPendingBackColor);
        break;
    default:
        return;
    }
    // Signals raised by the merge reach SelectionChanged while FConverting is set, so it leaves
    // the pending values as the command set them.
    FConverting = true;
    rveMain->mergeCurrentCharFormat(format);
    FConverting = false;
    UpdateActions();
}

// Changes every block from the one holding the selection start to the one holding its end, inside
// one edit block, so a single undo reverts the whole command.
void TkqDBRichViewEditFrame::ApplyParaConversion(int ACode)
{
    if (rveMain->isReadOnly())
        return;
    QTextCursor cursor = rveMain->textCursor();
    QTextDocument *doc = rveMain->document();
    QTextBlock block = doc->findBlock(cursor.selectionStart());
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    FConverting = true;
    cursor.beginEditBlock();
    while (block.isValid())
    {
        QTextBlockFormat format = block.blockFormat();
        switch (ACode)
        {
        case pcAlignment: {
            // Left and right carry AlignAbsolute so they do not flip in right-to-left text. The
            // index is clamped to 0..3, so any out-of-range value falls back to the table's first
            // or last entry.
            static const Qt::Alignment alignments[] = {Qt::AlignLeft | Qt::AlignAbsolute,
                                                       Qt::AlignRight | Qt::AlignAbsolute, Qt::AlignHCenter,
                                                       Qt::AlignJustify};
            format.setAlignment(alignments[qBound(0, FPendingAlignment, 3)]);
            break;
        }
        case pcIncIndent:
            // Indenting adds IndentStep to the left margin up to MaxIndent; outdenting takes it
            // away down to 0.
            format.setLeftMargin(qMin<qreal>(MaxIndent, format.leftMargin() + IndentStep));
            break;
        case pcDecIndent:
            format.setLeftMargin(qMax<qreal>(0, format.leftMargin() - IndentStep));
            break;
        }
        QTextCursor blockCursor(block);
        blockCursor.setBlockFormat(format);
        // The loop stops at the block holding the selection end; isValid ends it at the document's
        // end.
        if (block == last)
            break;
        block = block.next();
    }
    cursor.endEditBlock();
    FConverting = false;
    UpdateActions();
}

// Toggles a named text style. If the caret is already in that style, the editor sheet's first
// style is merged instead. Otherwise the style comes from the editor sheet, or from the template
// when the editor sheet lacks it (e.g. Superscript before SetDataSource added it).
void TkqDBRichViewEditFrame::ApplyTextStyle(const QString &AStyleName)
{
    if (rveMain->isReadOnly())
        return;
    // The same command again on text already in that style returns it to normal text.
    const bool inStyle = TRVStyle::StyleNameOf(rveMain->currentCharFormat()) == AStyleName;
    int index = inStyle ? 0 : FEditorStyle->FindTextStyle(AStyleName);
    if (index < 0)
        index = rvsTemplate->FindTextStyle(AStyleName);
    KQ_ASSERT(index >= 0);
    // The sheet is chosen by the same test as the index, so the index always refers to the sheet
    // it was found in.
    const TRVStyle *sheet = !inStyle && FEditorStyle->FindTextStyle(AStyleName) < 0 ? rvsTemplate : FEditorStyle;
    QTextCharFormat format = sheet->TextStyleFormat(index);
    // A merge overwrites only the properties the format sets, so the vertical alignment is set
    // explicitly to undo super- or subscript.
    if (inStyle)
        format.setVerticalAlignment(QTextCharFormat::AlignNormal);
    FConverting = true;
    rveMain->mergeCurrentCharFormat(format);
    FConverting = false;
    UpdateActions();
}

void TkqDBRichViewEditFrame::ApplyFontName(const QString &AFamily)
{
    FPendingFontName = AFamily;
    ApplyTextConversion(tcFontName);
    FocusEditor();
}

// Text that does not parse, or a size of 0 or less, falls back to 10 pt, e.g. "abc" or "0" gives
// 10 and " 14 " gives 14.
void TkqDBRichViewEditFrame::ApplyFontSizeText(const QString &AText)
{
    bool ok = false;
    const int size = AText.trimmed().toInt(&ok);
    FPendingFontSize = ok && size > 0 ? size : 10;
    ApplyTextConversion(tcFontSize);
    FocusEditor();
}

void TkqDBRichViewEditFrame::ApplyList(int AListStyle)
{
    if (rveMain->isReadOnly())
        return;
    // AListStyle must be a valid index into the editor sheet's list styles.
    const TRVListStyle &style = FEditorStyle->ListStyles.at(AListStyle);
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    // With the caret in a list and nothing selected, the whole existing list takes the new style;
    // otherwise createList makes the selected blocks, or the caret's block, a new list.
    if (QTextList *list = cursor.currentList(); list != nullptr && !cursor.hasSelection())
    {
        QTextListFormat format = list->format();
        format.setStyle(style.Style);
        list->setFormat(format);
    }
    else
    {
        QTextListFormat format;
        format.setStyle(style.Style);
        // The pixel indent becomes indent levels, at least one: 24 pixels at an indent width of 24
        // gives level 1, and 12 gives round(0.5) = 1.
        format.setIndent(std::max(1, qRound(style.Indent / rveMain->document()->indentWidth())));
        cursor.createList(format);
    }
    cursor.endEditBlock();
}

// Every block in the selected range leaves its list, if it has one; the block's own indent is set
// to 0 so the text returns to the left margin. It is all one edit block.
void TkqDBRichViewEditFrame::RemoveList()
{
    if (rveMain->isReadOnly())
        return;
    QTextCursor cursor = rveMain->textCursor();
    QTextDocument *doc = rveMain->document();
    QTextBlock block = doc->findBlock(cursor.selectionStart());
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    cursor.beginEditBlock();
    while (block.isValid())
    {
        if (QTextList *list = block.textList())
        {
            list->remove(block);
            QTextCursor blockCursor(block);
            QTextBlockFormat format = block.blockFormat();
            format.setIndent(0);
            blockCursor.setBlockFormat(format);
        }
        if (block == last)
            break;
        block = block.next();
    }
    cursor.endEditBlock();
}

// Needs an editable editor and a selection. The case is changed one position at a time, so each
// character keeps its own format, and it is all one undo step.
void TkqDBRichViewEditFrame::ChangeCase(bool AUpper)
{
    QTextCursor cursor = rveMain->textCursor();
    if (rveMain->isReadOnly() || !cursor.hasSelection())
        return;
    // Run by run, so that each keeps its format.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    cursor.beginEditBlock();
    for (int pos = start; pos < end;)
    {
        QTextCursor run(rveMain->document());
        run.setPosition(pos);
        run.setPosition(pos + 1, QTextCursor::KeepAnchor);
        const QString text = run.selectedText();
        // Only letters whose mapping keeps the length are replaced, so "ß", whose uppercase is
        // "SS", is left as it is; unchanged letters are not rewritten at all.
        if (!text.isEmpty() && text.at(0).isLetter())
        {
            const QString changed = AUpper ? text.toUpper() : text.toLower();
            if (changed != text && changed.size() == text.size())
            {
                const QTextCharFormat format = run.charFormat();
                run.insertText(changed, format);
            }
        }
        ++pos;
    }
    cursor.endEditBlock();
}

// Inserts at the caret, replacing any selection.
void TkqDBRichViewEditFrame::InsertText(const QString &AText)
{
    if (!rveMain->isReadOnly())
        rveMain->textCursor().insertText(AText);
}

void TkqDBRichViewEditFrame::SelectionChanged()
{
    // Skipped while a command is converting, so the pending values stay as that command set them.
    if (!FConverting)
    {
        const Qt::Alignment alignment = rveMain->textCursor().blockFormat().alignment();
        // The checks run in order: centre, then justify, then right (or trailing without
        // AlignAbsolute), and anything else counts as left.
        if (alignment & Qt::AlignHCenter)
            FPendingAlignment = paCenter;
        else if (alignment & Qt::AlignJustify)
            FPendingAlignment = paJustify;
        else if ((alignment & Qt::AlignRight) || ((alignment & Qt::AlignTrailing) && !(alignment & Qt::AlignAbsolute)))
            FPendingAlignment = paRight;
        else
            FPendingAlignment = paLeft;
        const QTextCharFormat format = rveMain->currentCharFormat();
        // Any weight above Normal counts as bold, e.g. DemiBold.
        FPendingFontStyle = (format.fontWeight() > QFont::Normal ? fsBold : 0) | (format.fontItalic() ? fsItalic : 0) |
                            (format.fontUnderline() ? fsUnderline : 0) | (format.fontStrikeOut() ? fsStrikeOut : 0);
    }
    // UpdateActions runs even while converting, so enabled states follow the new selection.
    UpdateActions();
}

void TkqDBRichViewEditFrame::CurrentFormatChanged(const QTextCharFormat &AFormat)
{
    // The guard keeps the font boxes' change signals from applying these values back to the text.
    FUpdatingToolbar = true;
    const QFont font = AFormat.font();
    cbFontName->setCurrentFont(font);
    // The format's point size wins; otherwise the font's size is used. Example: 10.5 pt shows as
    // "11".
    const double size = AFormat.fontPointSize() > 0 ? AFormat.fontPointSize() : font.pointSizeF();
    // The size is the box's current item where the list has it: a box whose text differs from its
    // current item takes the text as chosen when it loses the focus, and would apply it.
    const QString sizeText = size > 0 ? QString::number(qRound(size)) : QString();
    // findText gives -1 for a size not in the list, such as 13, which clears the current item;
    // setEditText then shows the size anyway.
    cbFontSize->setCurrentIndex(cbFontSize->findText(sizeText));
    cbFontSize->setEditText(sizeText);
    FUpdatingToolbar = false;
    const QString styleName = TRVStyle::StyleNameOf(AFormat);
    actFmtSuperscript->setChecked(styleName == QLatin1String("Superscript"));
    // Checked state comes from the style name on the caret's format, not from its vertical
    // alignment.
    actFmtSubscript->setChecked(styleName == QLatin1String("Subscript"));
}

// Copy needs only a selection, so it works in a read-only editor; cut, delete and paste also need
// an editable editor, and paste needs something pasteable on the clipboard.
void TkqDBRichViewEditFrame::UpdateActions()
{
    const QTextCursor cursor = rveMain->textCursor();
    const bool editable = !rveMain->isReadOnly();
    const bool selection = cursor.hasSelection();
    actEditCut->setEnabled(editable && selection);
    actEditCopy->setEnabled(selection);
    actEditDelete->setEnabled(editable && selection);
    actEditPaste->setEnabled(editable && rveMain->canPaste());
    actFmtBold->setChecked(FPendingFontStyle & fsBold);
    actFmtItalic->setChecked(FPendingFontStyle & fsItalic);
    actFmtUnderline->setChecked(FPendingFontStyle & fsUnderline);
    actFmtStrikeout->setChecked(FPendingFontStyle & fsStrikeOut);
    actFmtParaAlignLeft->setChecked(FPendingAlignment == paLeft);
    actFmtParaAlignCenter->setChecked(FPendingAlignment == paCenter);
    actFmtParaAlignRight->setChecked(FPendingAlignment == paRight);
    actFmtParaAlignJustify->setChecked(FPendingAlignment == paJustify);
    const bool inTable = CanChangeTable();
    int firstRow = -1, numRows = -1, firstCol = -1, numCols = -1;
    // Without a cell selection numRows stays -1, so Merge stays disabled.
    cursor.selectedTableCells(&firstRow, &numRows, &firstCol, &numCols);
    // All table commands except Merge need only the caret inside a table of an editable editor.
    for (QAction *action : {actTabAddRow, actTabAddColumn, actTabDeleteRows, actTabDeleteColumns, actTabUnmerge,
                            actTabSplitCells, actTabCBLeft, actTabCBRight, actTabCBTop, actTabCBBottom, actTabCBAll,
                            actTabCBNo, actTabAlignCellTop, actTabAlignCellMiddle, actTabAlignCellBottom})
        action->setEnabled(inTable);
    // Merge needs a cell selection larger than one cell, e.g. 1 row by 2 columns.
    actTabMergeCells->setEnabled(inTable && numRows > 0 && (numRows > 1 || numCols > 1));
    for (QAction *action : {actInsTextFromFile, actInsPicture, actInsDateTime, actInsDate, actInsTime, actInsSeparator,
                            actTabInsertTable, actInsFace})
        action->setEnabled(editable);
    for (TkqFacePalette *faces : {palFace, palInsFace})
        faces->setEnabled(editable);
    btnInsertTable->setEnabled(editable);
}

// ---------------------------------------------------------------------------------------------
// Inserting files and pictures

void TkqDBRichViewEditFrame::RunInsertTextFromFile()
{
    // A cancelled dialog inserts nothing and shows no warning.
    if (rveMain->isReadOnly() || !dlgOpen->Execute())
        return;
    InsertTextFile(dlgOpen->FileName);
}

// The kind is chosen from the file suffix only: RTF through TkqRtfReader, HTM/HTML sanitized and
// then parsed against this document, TXT as plain text, the last two decoded by DecodeTextFile.
// Any other suffix, or a file that will not open, gives the warning and false.
bool TkqDBRichViewEditFrame::InsertTextFile(const QString &AFileName)
{
    QFile file(AFileName);
    const QString suffix = QFileInfo(AFileName).suffix().toLower();
    const bool html = suffix == QLatin1String("htm") || suffix == QLatin1String("html");
    bool ok = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The wait cursor is restored when this block ends, on every path, so the warning below
        // appears with the normal cursor.
        const TScopeExit restoreCursor([] { QApplication::restoreOverrideCursor(); });
        if (suffix == QLatin1String("rtf") && file.open(QIODevice::ReadOnly))
        {
            // Nothing goes in unless the whole file was read.
            if (const std::optional<QTextDocumentFragment> fragment = TkqRtfReader::Read(file.readAll()))
            {
                rveMain->textCursor().insertFragment(*fragment);
                ok = true;
            }
        }
        else if ((html || suffix == QLatin1String("txt")) && file.open(QIODevice::ReadOnly))
        {
            const QString text = DecodeTextFile(file.readAll());
            QTextCursor cursor = rveMain->textCursor();
            if (html)
                cursor.insertFragment(
                    QTextDocumentFragment::fromHtml(TRichTextCodec::Sanitize(text), rveMain->document()));
            else
                cursor.insertText(text);
            ok = true;
        }
    }
    if (!ok)
        Warning(QStringLiteral("文件格式不支持！"));
    return ok;
}

void TkqDBRichViewEditFrame::RunInsertPicture()
{
    if (rveMain->isReadOnly() || !dlgOpenPicture->Execute())
        return;
    InsertPictureFile(dlgOpenPicture->FileName);
}

// A file that will not open and bytes the editor refuses give the same warning and false.
bool TkqDBRichViewEditFrame::InsertPictureFile(const QString &AFileName)
{
    QFile file(AFileName);
    const bool ok = file.open(QIODevice::ReadOnly) && rveMain->InsertImageBytes(file.readAll());
    if (!ok)
        Warning(QStringLiteral("不支持的图片格式！"));
    return ok;
}

// The palette is embedded in the menu through a QWidgetAction, and its pointer is written to
// *APalette. The click handler captures the palette so FacePicked knows which menus to close.
QMenu *TkqDBRichViewEditFrame::CreateFaceMenu(QWidget *AParent, const char *AMenuName, const char *APaletteName,
                                              TkqFacePalette **APalette)
{
    auto *menu = new QMenu(AParent);
    menu->setObjectName(QString::fromLatin1(AMenuName));
    auto *palette = new TkqFacePalette(menu);
    palette->setObjectName(QString::fromLatin1(APaletteName));
    auto *holder = new QWidgetAction(menu);
    holder->setDefaultWidget(palette);
    menu->addAction(holder);
    connect(palette, &TkqFacePalette::FaceClicked, this, [this, palette](int AIndex) { FacePicked(palette, AIndex); });
    *APalette = palette;
    return menu;
}

// The loop closes the menu that holds the palette and then each parent menu, stopping at the first
// parent that is not a QMenu. For the context menu that is pmInsFace, pmInsert and pmEditor, and
// then the frame.
void TkqDBRichViewEditFrame::FacePicked(TkqFacePalette *APalette, int AIndex)
{
    // The palette sits in a menu, perhaps a submenu of the context menu: the whole chain closes.
    for (QWidget *widget = APalette->parentWidget(); auto *menu = qobject_cast<QMenu *>(widget);
         widget = menu->parentWidget())
        menu->close();
    // The chosen face becomes the face the button inserts, and it is inserted through the action.
    SetFaceIndex(AIndex);
    actInsFace->trigger();
    FocusEditor();
}

// An index out of range, or the face already chosen, changes nothing.
void TkqDBRichViewEditFrame::SetFaceIndex(int AIndex)
{
    if (AIndex < 0 || AIndex >= TkqFaceImageList::Count || AIndex == FFaceIndex)
        return;
    FFaceIndex = AIndex;
    // The button shows the face a click on it inserts.
    actInsFace->setIcon(QIcon(QPixmap::fromImage(TkqFaceImageList::Image(AIndex))));
}

// A bad index gives a null image, and that or a read-only editor returns false without inserting.
bool TkqDBRichViewEditFrame::InsertFace(int AIndex)
{
    const QImage image = TkqFaceImageList::Image(AIndex);
    if (rveMain->isReadOnly() || image.isNull())
        return false;
    return rveMain->InsertImage(image);
}

// ---------------------------------------------------------------------------------------------
// Tables

QTextTable *TkqDBRichViewEditFrame::CurrentTable() const
{
    return rveMain->textCursor().currentTable();
}

// Every table command checks this first, so the table pointer from CurrentTable is never null
// after it.
bool TkqDBRichViewEditFrame::CanChangeTable() const
{
    return CurrentTable() != nullptr && !rveMain->isReadOnly();
}

// With a rectangular cell selection, that rectangle is returned. With none, the result is the
// whole table when AWholeTableWhenNone is set, and otherwise the caret's cell with its spans.
// Example: a caret in a cell merged over rows 1 to 2 of column 0 gives {1, 2, 0, 1}. Outside a
// table the range is left at its default.
TkqDBRichViewEditFrame::TCellRange TkqDBRichViewEditFrame::SelectedCells(bool AWholeTableWhenNone) const
{
    TCellRange range;
    QTextTable *table = CurrentTable();
    if (table == nullptr)
        return range;
    const QTextCursor cursor = rveMain->textCursor();
    int firstRow = -1, numRows = -1, firstCol = -1, numCols = -1;
    cursor.selectedTableCells(&firstRow, &numRows, &firstCol, &numCols);
    if (numRows > 0 && numCols > 0)
        return {firstRow, numRows, firstCol, numCols};
    if (AWholeTableWhenNone)
        return {0, table->rows(), 0, table->columns()};
    const QTextTableCell cell = table->cellAt(cursor);
    return {cell.row(), cell.rowSpan(), cell.column(), cell.columnSpan()};
}

// A merged cell covers several grid positions but has one first position, so the set makes each
// cell reach AFunc exactly once.
template <class F> void TkqDBRichViewEditFrame::ForEachCell(QTextTable *ATable, const TCellRange &ARange, F AFunc)
{
    std::set<int> seen;
    for (int r = ARange.Row; r < ARange.Row + ARange.Rows; ++r)
        for (int c = ARange.Col; c < ARange.Col + ARange.Cols; ++c)
        {
            QTextTableCell cell = ATable->cellAt(r, c);
            if (cell.isValid() && seen.insert(cell.firstPosition()).second)
                AFunc(cell);
        }
}

// Needs an editable editor and at least one row and one column. The table gets a collapsed 1-pixel
// border in the text colour, padding 2 and no spacing or margin. Each cell and its first block
// take the surrounding font, all in one edit block, and the caret ends in the first cell.
void TkqDBRichViewEditFrame::InsertTable(int ARows, int ACols)
{
    if (rveMain->isReadOnly() || ARows <= 0 || ACols <= 0)
        return;
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Outset);
    format.setBorderBrush(palette().color(QPalette::WindowText));
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    format.setMargin(0);
    // Empty columns would otherwise shrink to nothing: the table spans the page in equal columns.
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(
        QList<QTextLength>(ACols, QTextLength(QTextLength::PercentageLength, 100.0 / ACols)));
    QTextCursor cursor = rveMain->textCursor();
    // The cells are written in the font of the text around the table, not in the document's own.
    QTextCharFormat font;
    // Only the properties the font actually specifies are copied, so anything else stays
    // inherited.
    font.setFont(rveMain->currentCharFormat().font(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    cursor.beginEditBlock();
    QTextTable *table = cursor.insertTable(ARows, ACols, format);
    for (int row = 0; row < ARows; ++row)
        for (int column = 0; column < ACols; ++column)
        {
            QTextTableCell cell = table->cellAt(row, column);
            QTextCharFormat cellFormat = cell.format();
            cellFormat.merge(font);
            cell.setFormat(cellFormat);
            QTextCursor inCell = cell.firstCursorPosition();
            inCell.mergeBlockCharFormat(font);
        }
    cursor.endEditBlock();
    rveMain->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
}

void TkqDBRichViewEditFrame::RunInsertTable()
{
    if (rveMain->isReadOnly())
        return;
    // A modal size dialog; only OK inserts, with the sizes from its two spin boxes.
    TkqTableSizeForm form(this);
    if (form.ShowModal() == mrOk)
        InsertTable(form.seRowCount->value(), form.seColCount->value());
}

void TkqDBRichViewEditFrame::ShowGridSizePicker()
{
    if (rveMain->isReadOnly())
        return;
    // The picker opens 3 pixels below the button's bottom edge.
    GridSizePicker->Popup(btnInsertTable->mapToGlobal(QPoint(0, btnInsertTable->height() + 3)));
}

void TkqDBRichViewEditFrame::AddRow()
{
    if (!CanChangeTable())
        return;
    const TCellRange range = SelectedCells(false);
    QTextTable *table = CurrentTable();
    // The new row goes below the selection or the caret's cell, e.g. a caret in a single cell on
    // row 2 inserts row 3. FormatRowLike then gets the new row and the row above it.
    table->insertRows(range.Row + range.Rows, 1);
    TDBRichTextEdit::FormatRowLike(table, range.Row + range.Rows, range.Row + range.Rows - 1);
}

void TkqDBRichViewEditFrame::AddColumn()
{
    if (!CanChangeTable())
        return;
    const TCellRange range = SelectedCells(false);
    // The new column goes to the right of the selection or caret cell, and the column shares are
    // then made equal again.
    CurrentTable()->insertColumns(range.Col + range.Cols, 1);
    EqualizeColumns(CurrentTable());
}

void TkqDBRichViewEditFrame::DeleteRows()
{
    if (!CanChangeTable())
        return;
    QTextTable *table = CurrentTable();
    // The range is the selection or the caret's cell with its spans; removing it must leave at
    // least one row.
    const TCellRange range = SelectedCells(false);
    // A table keeps at least one row: deleting them all is refused.
    if (range.Rows >= table->rows())
        return;
    table->removeRows(range.Row, range.Rows);
}

void TkqDBRichViewEditFrame::DeleteColumns()
{
    if (!CanChangeTable())
        return;
    QTextTable *table = CurrentTable();
    const TCellRange range = SelectedCells(false);
    // As with rows, the table keeps at least one column, and the shares are made equal afterwards.
    if (range.Cols >= table->columns())
        return;
    table->removeColumns(range.Col, range.Cols);
    EqualizeColumns(table);
}

void TkqDBRichViewEditFrame::MergeCells()
{
    if (!CanChangeTable())
        return;
    // Merges the cells selected by the editor's cursor.
    CurrentTable()->mergeCells(rveMain->textCursor());
}

// Every merged cell in the range is split back into single cells, in one edit block. The merged
// cells are collected first and split afterwards, so the splits do not change cells while
// ForEachCell is still reading them.
void TkqDBRichViewEditFrame::UnmergeCells()
{
    if (!CanChangeTable())
        return;
    QTextTable *table = CurrentTable();
    const TCellRange range = SelectedCells(false);
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    QList<QPoint> merged;
    ForEachCell(table, range, [&merged](QTextTableCell &ACell) {
        if (ACell.rowSpan() > 1 || ACell.columnSpan() > 1)
            merged << QPoint(ACell.column(), ACell.row());
    });
    for (const QPoint &cell : std::as_const(merged))
        table->splitCell(cell.y(), cell.x(), 1, 1);
    cursor.endEditBlock();
}

// Divides one cell into ARows x ACols pieces. When the cell spans fewer rows or columns than asked
// for, rows or columns are added after it, and the cells alongside are stretched over them.
// Example: a single cell split into 2 x 3 adds 2 columns and 1 row, then leaves six single cells.
// A cell spanning 4 columns split into 1 x 3 adds nothing and merges column groups of 2, 1 and 1.
void TkqDBRichViewEditFrame::SplitCells(int ARows, int ACols, bool AMergeFirst)
{
    if (!CanChangeTable() || ARows <= 0 || ACols <= 0)
        return;
    QTextTable *table = CurrentTable();
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    int firstRow = -1, numRows = -1, firstCol = -1, numCols = -1;
    cursor.selectedTableCells(&firstRow, &numRows, &firstCol, &numCols);
    // With a cell selection, merging first makes the whole selection the cell that is split.
    if (AMergeFirst && numRows > 0)
        table->mergeCells(cursor);
    const TCellRange range = SelectedCells(false);
    const int row0 = range.Row;
    const int col0 = range.Col;
    const QTextTableCell target = table->cellAt(row0, col0);
    const int rowSpan = target.rowSpan();
    const int colSpan = target.columnSpan();
    // More pieces than the cell spans: new columns (rows) are added after it, and the other
    // cells alongside are widened (heightened) over them so that only this cell is divided.
    if (ACols > colSpan)
    {
        const int extra = ACols - colSpan;
        const int edge = col0 + colSpan;
        table->insertColumns(edge, extra);
        // The loop skips the target's own rows. Only cells ending exactly at the edge are widened;
        // cells reaching past it are left as they are. Advancing by each cell's row span handles a
        // merged cell once.
        for (int r = 0; r < table->rows();)
        {
            if (r >= row0 && r < row0 + rowSpan)
            {
                r = row0 + rowSpan;
                continue;
            }
            const QTextTableCell cell = table->cellAt(r, edge - 1);
            if (cell.column() + cell.columnSpan() == edge)
                table->mergeCells(cell.row(), cell.column(), cell.rowSpan(), cell.columnSpan() + extra);
            r = cell.row() + cell.rowSpan();
        }
    }
    // Column shares are made equal again, whether or not columns were added.
    EqualizeColumns(table);
    const int width = std::max(ACols, colSpan);
    if (ARows > rowSpan)
    {
        const int extra = ARows - rowSpan;
        const int edge = row0 + rowSpan;
        table->insertRows(edge, extra);
        // Same as the column pass, across the columns outside the target's now widened area.
        for (int c = 0; c < table->columns();)
        {
            if (c >= col0 && c < col0 + width)
            {
                c = col0 + width;
                continue;
            }
            const QTextTableCell cell = table->cellAt(edge - 1, c);
            if (cell.row() + cell.rowSpan() == edge)
                table->mergeCells(cell.row(), cell.column(), cell.rowSpan() + extra, cell.columnSpan());
            c = cell.column() + cell.columnSpan();
        }
    }
    const int height = std::max(ARows, rowSpan);
    // Now the area is height x width single cells once the original is undone; group them evenly.
    table->splitCell(row0, col0, 1, 1);
    int r = row0;
    for (int i = 0; i < ARows; ++i)
    {
        // Rows are shared out evenly, with the remainder going to the first groups; the same holds
        // for columns below. Example: a height of 5 in 2 pieces gives 3 and 2.
        const int rows = height / ARows + (i < height % ARows ? 1 : 0);
        int c = col0;
        for (int j = 0; j < ACols; ++j)
        {
            const int cols = width / ACols + (j < width % ACols ? 1 : 0);
            if (rows > 1 || cols > 1)
                table->mergeCells(r, c, rows, cols);
            c += cols;
        }
        r += rows;
    }
    cursor.endEditBlock();
    // The caret goes to the first piece.
    rveMain->setTextCursor(table->cellAt(row0, col0).firstCursorPosition());
}

void TkqDBRichViewEditFrame::RunSplitCells()
{
    if (!CanChangeTable())
        return;
    TkqSplitCellsForm form(this);
    if (form.ShowModal() == mrOk)
        SplitCells(form.seRowCount->value(), form.seColCount->value(), form.cbMergeBefore->isChecked());
}

// Decides from the given cell only. A cell without its own width for that side shows the table's
// border, so the table's border width and style decide instead.
bool TkqDBRichViewEditFrame::CellBorderOn(QTextTable *ATable, int ARow, int AColumn, TkqCellBorder ABorder)
{
    const QTextTableCellFormat format = ATable->cellAt(ARow, AColumn).format().toTableCellFormat();
    const TBorderProps props = BorderProps(ABorder);
    // A cell without a border of its own shows the table's.
    if (!format.hasProperty(props.Width))
        return ATable->format().border() > 0 && ATable->format().borderStyle() != QTextFrameFormat::BorderStyle_None;
    return format.doubleProperty(props.Width) > 0 &&
           format.intProperty(props.Style) != int(QTextFrameFormat::BorderStyle_None);
}

// Applies to the selected cells, or to the whole table when no cells are selected, so a lone caret
// in a cell affects every cell. The on/off state of the range's top-left cell decides, and every
// cell gets the opposite, in one edit block.
void TkqDBRichViewEditFrame::ToggleCellBorder(TkqCellBorder ABorder)
{
    if (!CanChangeTable())
        return;
    QTextTable *table = CurrentTable();
    const TCellRange range = SelectedCells(true);
    const bool on = !CellBorderOn(table, range.Row, range.Col, ABorder);
    const QColor color = palette().color(QPalette::WindowText);
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    ForEachCell(table, range, [&](QTextTableCell &ACell) {
        QTextTableCellFormat format = ACell.format().toTableCellFormat();
        SetBorder(format, ABorder, on, color);
        ACell.setFormat(format);
    });
    cursor.endEditBlock();
}

// Works as a toggle: if the top-left cell of the range shows all four sides, all are turned off
// across the range; otherwise all are turned on.
void TkqDBRichViewEditFrame::SetAllCellBorders()
{
    if (!CanChangeTable())
        return;
    QTextTable *table = CurrentTable();
    const TCellRange range = SelectedCells(true);
    bool allOn = true;
    for (TkqCellBorder border : AllBorders)
        allOn = allOn && CellBorderOn(table, range.Row, range.Col, border);
    const QColor color = palette().color(QPalette::WindowText);
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    ForEachCell(table, range, [&](QTextTableCell &ACell) {
        QTextTableCellFormat format = ACell.format().toTableCellFormat();
        for (TkqCellBorder border : AllBorders)
            SetBorder(format, border, !allOn, color);
        ACell.setFormat(format);
    });
    cursor.endEditBlock();
}

// All four sides are written explicitly as off, so the table's own border no longer shows through
// in CellBorderOn or on screen. Like the other border commands, it affects the whole table when no
// cells are selected.
void TkqDBRichViewEditFrame::ClearCellBorders()
{
    if (!CanChangeTable())
        return;
    QTextTable *table = CurrentTable();
    const TCellRange range = SelectedCells(true);
    const QColor color = palette().color(QPalette::WindowText);
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    ForEachCell(table, range, [&](QTextTableCell &ACell) {
        QTextTableCellFormat format = ACell.format().toTableCellFormat();
        for (TkqCellBorder border : AllBorders)
            SetBorder(format, border, false, color);
        ACell.setFormat(format);
    });
    cursor.endEditBlock();
}

// Applies to the selected cells, or to every cell of the table when none are selected, in one edit
// block.
void TkqDBRichViewEditFrame::SetCellVerticalAlignment(QTextCharFormat::VerticalAlignment AAlignment)
{
    if (!CanChangeTable())
        return;
    QTextTable *table = CurrentTable();
    const TCellRange range = SelectedCells(true);
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    ForEachCell(table, range, [&](QTextTableCell &ACell) {
        QTextTableCellFormat format = ACell.format().toTableCellFormat();
        format.setVerticalAlignment(AAlignment);
        ACell.setFormat(format);
    });
    cursor.endEditBlock();
}
