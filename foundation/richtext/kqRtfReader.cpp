/*
 * Turns RTF bytes into a QTextDocumentFragment. TRtfParser walks the bytes once and keeps a TState
 * for each open group on a stack. ControlWord routes each control word, by the current
 * destination, to the font table, the colour table or TextWord. Text bytes gather in FBytes and
 * are decoded in the code page of the current font. Decoded text gathers in FRun while its
 * properties stay the same and reaches the document through FCursor. Paragraph breaks wait in
 * FPendingBreak, so a trailing \par adds no empty paragraph. Read gives nothing when the bytes are
 * not RTF, nest deeper than MaxGroupDepth, or end before the outer group closes.
 */
#include "foundation/richtext/kqRtfReader.h"
#include "foundation/core/kqEastAsianText.h"
#include "platform/system/ScopeExit.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// Numbers beyond this are taken as this (a parameter of RTF is a 32-bit number at most).
constexpr qint64 ParamLimit = 0x7FFFFFFF;
// Indents and spacing are kept within the widest page a word processor offers, 22 inches.
constexpr int MaxTwips = 22 * 1440;
// Font sizes in half points, as \fsN gives them: 1638 points at most.
constexpr int MaxHalfPoints = 3276;

// What a control word does; words that act alike share a value, so \par, \sect and \page all end a
// paragraph.
enum class TWord : quint8
{
    Unknown,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    FontTable,
    ColorTable,
    SkipDest,
    Upr,
    Ud,
    Font,
    FontCharset,
    CodePage,
    Red,
    Green,
    Blue,
    Par,
    Line,
    Tab,
    Cell,
    Row,
    Char,
    Unicode,
    UnicodeSkip,
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    StrikeOut,
    Hidden,
    Super,
    Sub,
    NoSuperSub,
    FontSize,
    Color,
    Back,
    Pard,
    AlignLeft,
    AlignRight,
    AlignCenter,
    AlignJustify,
    LeftIndent,
    FirstIndent,
    RightIndent,
    SpaceBefore,
    SpaceAfter,
    LowAnsi,
    HighAnsi,
    DoubleByte,
    RightToLeft,
    LeftToRight,
    AssocFont,
    AssocFontSize,
    AssocBold,
    AssocItalic,
};

struct TWordEntry
{
    // Char holds the character to emit, used only by TWord::Char entries.
    TWord Word;
    char16_t Char = 0;
};

// Destinations whose content is no text of the document, marked ignorable or not.
constexpr std::string_view SkippedDestinations =
    "aftncn aftnsep aftnsepc annotation atnauthor atndate atnicn atnid atnparent atnref atntime atrfend "
    "atrfstart author background bkmkend bkmkstart buptim category colorschememapping comment company "
    "creatim datastore do doccomm docvar falt fchars ffdeftext ffentrymcr ffexitmcr ffformat ffhelptext "
    "ffl ffname ffstattext file filetbl fldinst fontemb fontfile footer footerf footerl footerr footnote "
    "ftncn ftnsep ftnsepc generator header headerf headerl headerr hlinkbase info keywords latentstyles "
    "lchars listoverridetable listpicture listtable manager mmathPr nonshppict object objdata operator "
    "panose pgdsctbl pict pn pnseclvl pntxta pntxtb printim private revtbl revtim rsidtbl shp shpinst "
    "shprslt sn sp stylesheet subject sv tc template themedata title txe userprops xe xmlnstbl xmlopen";

const std::unordered_map<std::string_view, TWordEntry> &Words()
{
    // The map is built once, on the first call. Its keys view string literals and
    // SkippedDestinations, which last for the whole program, so they never dangle.
    static const std::unordered_map<std::string_view, TWordEntry> words = [] {
        std::unordered_map<std::string_view, TWordEntry> map = {
            {"ansi", {TWord::Ansi}},
            {"mac", {TWord::Mac}},
            {"pc", {TWord::Pc}},
            {"pca", {TWord::Pca}},
            {"ansicpg", {TWord::AnsiCpg}},
            {"deff", {TWord::Deff}},
            {"fonttbl", {TWord::FontTable}},
            {"colortbl", {TWord::ColorTable}},
            {"upr", {TWord::Upr}},
            {"ud", {TWord::Ud}},
            {"f", {TWord::Font}},
            {"fcharset", {TWord::FontCharset}},
            {"cpg", {TWord::CodePage}},
            {"red", {TWord::Red}},
            {"green", {TWord::Green}},
            {"blue", {TWord::Blue}},
            {"par", {TWord::Par}},
            {"sect", {TWord::Par}},
            {"page", {TWord::Par}},
            {"line", {TWord::Line}},
            {"tab", {TWord::Tab}},
            {"cell", {TWord::Cell}},
            {"nestcell", {TWord::Cell}},
            {"row", {TWord::Row}},
            {"nestrow", {TWord::Row}},
            {"emdash", {TWord::Char, 0x2014}},
            {"endash", {TWord::Char, 0x2013}},
            {"emspace", {TWord::Char, 0x2003}},
            {"enspace", {TWord::Char, 0x2002}},
            {"qmspace", {TWord::Char, 0x2005}},
            {"bullet", {TWord::Char, 0x2022}},
            {"lquote", {TWord::Char, 0x2018}},
            {"rquote", {TWord::Char, 0x2019}},
            {"ldblquote", {TWord::Char, 0x201C}},
            {"rdblquote", {TWord::Char, 0x201D}},
            {"zwj", {TWord::Char, 0x200D}},
            {"zwnj", {TWord::Char, 0x200C}},
            {"zwbo", {TWord::Char, 0x200B}},
            {"ltrmark", {TWord::Char, 0x200E}},
            {"rtlmark", {TWord::Char, 0x200F}},
            {"u", {TWord::Unicode}},
            {"uc", {TWord::UnicodeSkip}},
            {"plain", {TWord::Plain}},
            {"b", {TWord::Bold}},
            {"i", {TWord::Italic}},
            {"ulnone", {TWord::UnderlineNone}},
            {"strike", {TWord::StrikeOut}},
            {"striked", {TWord::StrikeOut}},
            {"v", {TWord::Hidden}},
            {"super", {TWord::Super}},
            {"sub", {TWord::Sub}},
            {"nosupersub", {TWord::NoSuperSub}},
            {"fs", {TWord::FontSize}},
            {"cf", {TWord::Color}},
            {"cb", {TWord::Back}},
            {"highlight", {TWord::Back}},
            {"chcbpat", {TWord::Back}},
            {"pard", {TWord::Pard}},
            {"ql", {TWord::AlignLeft}},
            {"qr", {TWord::AlignRight}},
            {"qc", {TWord::AlignCenter}},
            {"qj", {TWord::AlignJustify}},
            {"qd", {TWord::AlignJustify}},
            {"li", {TWord::LeftIndent}},
            {"lin", {TWord::LeftIndent}},
            {"fi", {TWord::FirstIndent}},
            {"ri", {TWord::RightIndent}},
            {"rin", {TWord::RightIndent}},
            {"sb", {TWord::SpaceBefore}},
            {"sa", {TWord::SpaceAfter}},
            {"loch", {TWord::LowAnsi}},
            {"hich", {TWord::HighAnsi}},
            {"dbch", {TWord::DoubleByte}},
            {"rtlch", {TWord::RightToLeft}},
            {"ltrch", {TWord::LeftToRight}},
            {"af", {TWord::AssocFont}},
            {"afs", {TWord::AssocFontSize}},
            {"ab", {TWord::AssocBold}},
            {"ai", {TWord::AssocItalic}},
        };
        // Every kind of underline the word processors know is an underline here (\ulc is its colour).
        for (const std::string_view word :
             {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd", "ulthdash",
              "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            map.emplace(word, TWordEntry{TWord::Underline});
        // Splits the list at spaces. After the last name, find gives npos, which min turns into
        // the rest's size, and remove_prefix then empties the rest. emplace keeps any entry
        // already in the map.
        for (std::string_view rest = SkippedDestinations; !rest.empty();)
        {
            const size_t space = std::min(rest.find(' '), rest.size());
            map.emplace(rest.substr(0, space), TWordEntry{TWord::SkipDest});
            rest.remove_prefix(std::min(space + 1, rest.size()));
        }
        return map;
    }();
    return words;
}

TWordEntry LookUp(std::string_view AWord)
{
    const auto &words = Words();
    const auto found = words.find(AWord);
    // A word not in the map is Unknown, which every switch below passes over.
    return found == words.end() ? TWordEntry{TWord::Unknown} : found->second;
}

// The Windows code page of a font's character set (\fcharsetN); 0 where the file's own code page
// stands (the default character set, and any the table does not know).
int CharsetCodePage(int ACharset)
{
    switch (ACharset)
    {
    case 0: // ANSI
    case 2: // symbol: the bytes are the font's own; shown as the Western letters they are
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    // 0 makes CodePage fall back to the file's code page.
    default:
        return 0;
    }
}

std::unique_ptr<QStringDecoder> NewDecoder(int ACodePage)
{
    // A stateless decoder keeps nothing between calls, so each decode must get whole characters;
    // FBytes gathers them first.
    constexpr auto flags = QStringConverter::Flag::Stateless;
    if (ACodePage == 65001)
        return std::make_unique<QStringDecoder>(QStringConverter::Utf8, flags);
    QList<QByteArray> names;
    if (ACodePage == 936)
        names << "GB18030"; // a superset of GBK: the same characters for the same bytes
    else if (ACodePage == 10000)
        names << "macintosh";
    // Names are tried in order and the first valid decoder wins; for 1252 that means
    // "windows-1252", then "cp1252", then "IBM1252". Latin-1 comes last because it decodes every
    // byte.
    const QByteArray number = QByteArray::number(ACodePage);
    names << "windows-" + number << "cp" + number << "IBM" + number;
    for (const QByteArray &name : names)
    {
        auto decoder = std::make_unique<QStringDecoder>(name.constData(), flags);
        if (decoder->isValid())
            return decoder;
    }
    return std::make_unique<QStringDecoder>(QStringConverter::Latin1, flags);
}

// A character that would change the structure of the document rather than be text in it: control
// characters (tab aside), the paragraph separator, the marks of frames and objects.
bool IsUnwanted(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return (c < 0x20 && c != u'\t') || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC;
}

bool IsLetter(char AChar)
{
    return (AChar >= 'a' && AChar <= 'z') || (AChar >= 'A' && AChar <= 'Z');
}

bool IsDigit(char AChar)
{
    return AChar >= '0' && AChar <= '9';
}

int HexValue(char AChar)
{
    if (IsDigit(AChar))
        return AChar - '0';
    if (AChar >= 'a' && AChar <= 'f')
        return AChar - 'a' + 10;
    if (AChar >= 'A' && AChar <= 'F')
        return AChar - 'A' + 10;
    // -1 marks a byte that is not a hex digit, which ends a \'hh.
    return -1;
}

// Where the text of the current group goes. Skip drops text and control words alike until the
// group closes.
enum class TDest : quint8
{
    Text,
    FontTable,
    ColorTable,
    Skip
};

enum class TAlign : quint8
{
    Left,
    Right,
    Center,
    Justify
};

// The class of characters the associated properties (\af, \afs, \ab, \ai) that follow describe.
enum class TFontClass : quint8
{
    LowAnsi,    // \loch
    HighAnsi,   // \hich
    DoubleByte, // \dbch: East Asian text
};

struct TCharProps
{
    int Font = -1;      // the default font (\deffN)
    int HalfPoints = 0; // the editor's own size
    // Color and Back index the colour table. -1, an index past the table, or an automatic entry
    // sets no colour.
    int Color = -1;
    int Back = -1;
    QTextCharFormat::VerticalAlignment Vertical = QTextCharFormat::AlignNormal;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool Hidden = false;
    // East Asian text's own font, size, bold and italic, where a \dbch run gave them (word
    // processors write them apart from the Western ones: \dbch\af8\afs32\ab); -1 where the
    // Western ones stand.
    int EastAsianFont = -1;
    int EastAsianHalfPoints = -1;
    qint8 EastAsianBold = -1;
    qint8 EastAsianItalic = -1;
    // What the associated properties that follow describe: only those of left-to-right text of the
    // double-byte class are read (those of \rtlch describe right-to-left scripts).
    TFontClass Class = TFontClass::LowAnsi;
    bool RightToLeft = false;
    // Compares every field; AppendRun starts a new run on any difference.
    bool operator==(const TCharProps &) const = default;

    bool HasEastAsian() const
    {
        return EastAsianFont >= 0 || EastAsianHalfPoints >= 0 || EastAsianBold >= 0 || EastAsianItalic >= 0;
    }
    bool ReadsEastAsian() const
    {
        return Class == TFontClass::DoubleByte && !RightToLeft;
    }
    // The properties of text of the one class or the other, without the East Asian ones apart.
    TCharProps Of(bool AEastAsian) const
    {
        // Example: \b\dbch\ab0 gives Bold true and EastAsianBold 0, so Of(true) is not bold and
        // Of(false) is bold. The East Asian fields, the class and the direction are then cleared.
        // Two results differing only in those fields compare equal and stay in one run.
        TCharProps result = *this;
        if (AEastAsian)
        {
            if (EastAsianFont >= 0)
                result.Font = EastAsianFont;
            if (EastAsianHalfPoints >= 0)
                result.HalfPoints = EastAsianHalfPoints;
            if (EastAsianBold >= 0)
                result.Bold = EastAsianBold != 0;
            if (EastAsianItalic >= 0)
                result.Italic = EastAsianItalic != 0;
        }
        result.EastAsianFont = result.EastAsianHalfPoints = -1;
        result.EastAsianBold = result.EastAsianItalic = -1;
        result.Class = TFontClass::LowAnsi;
        result.RightToLeft = false;
        return result;
    }
};

// Whether the character at AIndex (a whole surrogate pair) is East Asian text: Chinese, Japanese,
// Korean and Yi letters, and the punctuation and full-width forms written with them.
bool IsEastAsian(QStringView AText, qsizetype AIndex)
{
    char32_t code = AText.at(AIndex).unicode();
    // An unpaired high surrogate is taken as the code unit it is.
    if (QChar::isHighSurrogate(code) && AIndex + 1 < AText.size() && AText.at(AIndex + 1).isLowSurrogate())
        code = QChar::surrogateToUcs4(AText.at(AIndex), AText.at(AIndex + 1));
    if (IsEastAsianLetter(code))
        return true;
    // CJK symbols and punctuation, vertical and compatibility forms, full-width forms.
    return (code >= 0x3000 && code <= 0x303F) || (code >= 0xFE10 && code <= 0xFE1F) ||
           (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFFEF);
}

// The length of the character at AIndex: 2 for a surrogate pair.
qsizetype CharLength(QStringView AText, qsizetype AIndex)
{
    return AText.at(AIndex).isHighSurrogate() && AIndex + 1 < AText.size() && AText.at(AIndex + 1).isLowSurrogate() ? 2
                                                                                                                    : 1;
}

// In twips.
struct TParaProps
{
    TAlign Align = TAlign::Left;
    int LeftIndent = 0;
    int FirstIndent = 0;
    int RightIndent = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
};

// The whole state is copied on '{' and restored on '}', so every property holds until its group
// closes.
struct TState
{
    TDest Dest = TDest::Text;
    // Where an \ud group inside this \upr group goes: the destination the \upr stood in.
    TDest UnicodeDest = TDest::Skip;
    int UnicodeSkip = 1;
    TCharProps Char;
    TParaProps Para;
};

struct TFontEntry
{
    QString Name;
    int CodePage = 0;
};

class TRtfParser
{
public:
    // FDocument is declared before FCursor, so it is built before the cursor is made on it.
    explicit TRtfParser(const QByteArray &ABytes) : FData(ABytes), FCursor(&FDocument)
    {
        FDocument.setUndoRedoEnabled(false);
    }
    bool Parse();
    const QTextDocument *Document() const
    {
        return &FDocument;
    }

private:
    qsizetype Control(qsizetype APos);
    void ControlWord(std::string_view AWord, bool AHasParam, int AParam);
    void ControlSymbol(char ASymbol);
    void TextWord(const TWordEntry &AEntry, bool AHasParam, int AParam);
    void PlainChar(uchar AChar);
    void Byte(uchar AByte);
    void FlushBytes();
    void Emit(QStringView AText);
    void EmitText(QStringView AText);
    void AppendRun(QStringView AText, const TCharProps &AProps);
    void FlushRun();
    void Paragraph();
    void Finish();
    void CommitFont();
    void CommitColor();
    int CodePage() const;
    QStringDecoder &Decoder(int ACodePage);
    QTextCharFormat CharFormat(const TCharProps &AProps) const;
    static QTextBlockFormat BlockFormat(const TParaProps &AProps);

    const QByteArray FData;
    QTextDocument FDocument;
    QTextCursor FCursor;
    TState FState;
    std::vector<TState> FStack;
    // Fallback characters of a \uN still to pass over.
    int FSkipCount = 0;
    // \* came: the next control word names a destination that may be passed over.
    bool FStar = false;
    // The file's code page: \ansi, \mac, \pc, \pca or \ansicpgN change it. It stands for any font
    // whose own code page is 0.
    int FCodePage = 1252;
    int FDefaultFont = 0;
    QHash<int, TFontEntry> FFonts;
    // The number of the font table entry being read, -1 before its first \fN.
    int FFontIndex = -1;
    // The code page of that entry, 0 for the file's own.
    int FFontCodePage = 0;
    QString FFontName;
    // One entry per ';' of the colour table, in order, so a \cfN or \cbN index matches its
    // position.
    QList<QColor> FColors;
    int FRed = 0, FGreen = 0, FBlue = 0;
    bool FColorSet = false;
    // Bytes of text not yet decoded (a character of GBK is two \'hh), and their code page.
    QByteArray FBytes;
    int FBytesCodePage = 0;
    // One decoder per code page, made the first time that code page is met.
    std::map<int, std::unique_ptr<QStringDecoder>> FDecoders;
    // Text of one format not yet in the document.
    QString FRun;
    TCharProps FRunProps;
    // A paragraph ended: the next text starts a new one. The last \par of a file ends its last
    // paragraph and starts none.
    bool FPendingBreak = false;
    // A table cell ended: the next text of the row is set off by a tab.
    bool FPendingCell = false;
};

bool TRtfParser::Parse()
{
    // One edit: a cursor outside an edit block lays its paragraph out after every insertion, which
    // takes time that grows with the square of a paragraph's length.
    FCursor.beginEditBlock();
    // Ends the edit block on every return, the failing ones included.
    const TScopeExit endEdit([this] { FCursor.endEditBlock(); });
    const char *data = FData.constData();
    const qsizetype size = FData.size();
    qsizetype pos = 0;
    // A UTF-8 byte-order mark and leading white space are allowed before "{\rtf".
    if (FData.startsWith("\xEF\xBB\xBF"))
        pos = 3;
    while (pos < size && (data[pos] == ' ' || data[pos] == '\t' || data[pos] == '\r' || data[pos] == '\n'))
        ++pos;
    if (!QByteArrayView(data + pos, size - pos).startsWith("{\\rtf"))
        return false;
    while (pos < size)
    {
        const char c = data[pos++];
        switch (c)
        {
        case '{':
            FlushBytes();
            FStar = false;
            FSkipCount = 0;
            // The depth limit bounds the state stack.
            if (qsizetype(FStack.size()) >= TkqRtfReader::MaxGroupDepth)
                return false;
            FStack.push_back(FState);
            break;
        case '}':
            FlushBytes();
            FStar = false;
            FSkipCount = 0;
            // A font entry in its own group may close without a ';'. The name gathered so far is
            // committed before the state is popped; after a ';', CommitFont finds no name and
            // stores nothing.
            if (FState.Dest == TDest::FontTable)
                CommitFont();
            // The first '{' pushed the starting state, so one saved state means the outer group is
            // closing.
            if (FStack.size() == 1)
            {
                // The file's outermost group ends: anything after it is no part of the document.
                Finish();
                return true;
            }
            FState = FStack.back();
            FStack.pop_back();
            break;
        case '\\':
            pos = Control(pos);
            break;
        // Raw line breaks are no text in RTF.
        case '\r':
        case '\n':
            break;
        default:
            PlainChar(uchar(c));
        }
    }
    // Cut short: a group is still open.
    return false;
}

// Reads one control after a backslash and returns the position after it.
qsizetype TRtfParser::Control(qsizetype APos)
{
    const char *data = FData.constData();
    const qsizetype size = FData.size();
    qsizetype pos = APos;
    if (pos >= size)
        return pos;
    const char c = data[pos];
    if (IsLetter(c))
    {
        const qsizetype start = pos;
        while (pos < size && IsLetter(data[pos]))
            ++pos;
        const std::string_view word(data + start, size_t(pos - start));
        bool negative = false;
        // A '-' counts as a sign only when a digit follows, as in \li-360.
        if (pos + 1 < size && data[pos] == '-' && IsDigit(data[pos + 1]))
        {
            negative = true;
            ++pos;
        }
        bool hasParam = false;
        qint64 value = 0;
        while (pos < size && IsDigit(data[pos]))
        {
            hasParam = true;
            // The value stops at ParamLimit, so no digit string can overflow it. For example,
            // \fs99999999999 reads as 2147483647, and FontSize then cuts that to 3276.
            value = std::min(value * 10 + (data[pos] - '0'), ParamLimit);
            ++pos;
        }
        // A single space ends a control word and is no text.
        if (pos < size && data[pos] == ' ')
            ++pos;
        const int param = int(negative ? -value : value);
        if (word == "bin")
        {
            // Binary data of that many bytes follows: never text, whichever destination holds it.
            FlushBytes();
            pos += std::min<qsizetype>(std::max(param, 0), size - pos);
            if (FSkipCount > 0)
                --FSkipCount;
            return pos;
        }
        if (FSkipCount > 0)
        {
            --FSkipCount;
            return pos;
        }
        ControlWord(word, hasParam, param);
        return pos;
    }
    if (c == '\'')
    {
        ++pos;
        int value = 0;
        int digits = 0;
        // Reads at most two hex digits. A \' with fewer than two emits nothing, though it still
        // counts as one fallback character.
        while (digits < 2 && pos < size && HexValue(data[pos]) >= 0)
        {
            value = value * 16 + HexValue(data[pos]);
            ++pos;
            ++digits;
        }
        if (FSkipCount > 0)
        {
            --FSkipCount;
            return pos;
        }
        // A \* must be followed directly by its control word; anything else cancels it.
        FStar = false;
        if (digits == 2)
            Byte(uchar(value));
        return pos;
    }
    // Any other control symbol is the one character after the backslash.
    ++pos;
    if (FSkipCount > 0)
    {
        --FSkipCount;
        return pos;
    }
    ControlSymbol(c);
    return pos;
}

void TRtfParser::ControlSymbol(char ASymbol)
{
    if (ASymbol == '*')
    {
        FStar = true;
        return;
    }
    FStar = false;
    switch (ASymbol)
    {
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes go through Byte like any other text byte, so they join
        // the bytes gathered in the current code page.
        Byte(uchar(ASymbol));
        break;
    case '~':
        FlushBytes();
        Emit(u"\u00A0");
        break;
    case '-':
        FlushBytes();
        Emit(u"\u00AD");
        break;
    case '_':
        FlushBytes();
        Emit(u"\u2011");
        break;
    // A backslash before a line break ends a paragraph, as \par does.
    case '\r':
    case '\n':
        FlushBytes();
        Paragraph();
        break;
    default:
        break;
    }
}

void TRtfParser::ControlWord(std::string_view AWord, bool AHasParam, int AParam)
{
    // Gathered bytes are decoded before the word can change the font, the code page or the
    // destination.
    FlushBytes();
    const bool star = std::exchange(FStar, false);
    const TWordEntry entry = LookUp(AWord);
    if (entry.Word == TWord::Ud)
    {
        FState.Dest = FState.UnicodeDest;
        return;
    }
    if (FState.Dest == TDest::Skip)
        return;
    // Every starred destination is skipped here, known or not.
    if (star)
    {
        // An ignorable destination: none of those is read here.
        FState.Dest = TDest::Skip;
        return;
    }
    switch (entry.Word)
    {
    case TWord::SkipDest:
        FState.Dest = TDest::Skip;
        return;
    case TWord::Upr:
        // The text twice: once in the code page (skipped), once in Unicode in an \ud group.
        FState.UnicodeDest = FState.Dest;
        FState.Dest = TDest::Skip;
        return;
    case TWord::Unicode:
        if (AHasParam && AParam >= -32768 && AParam <= 65535)
        {
            const QChar unit(char16_t(AParam < 0 ? AParam + 65536 : AParam));
            Emit(QStringView(&unit, 1));
        }
        // The fallback characters are skipped even when the value was out of range and nothing was
        // emitted.
        FSkipCount = FState.UnicodeSkip;
        return;
    case TWord::UnicodeSkip:
        FState.UnicodeSkip = std::clamp(AParam, 0, 255);
        return;
    default:
        break;
    }
    switch (FState.Dest)
    {
    case TDest::FontTable:
        switch (entry.Word)
        {
        case TWord::Font:
            // A new \fN commits the entry before it, which covers tables whose entries are not
            // closed by ';'.
            CommitFont();
            FFontIndex = AParam;
            FFontCodePage = 0;
            break;
        case TWord::FontCharset:
            // \fcharset1 and any character set the table does not know both give 0, the file's
            // code page.
            FFontCodePage = AParam == 1 ? 0 : CharsetCodePage(AParam);
            break;
        case TWord::CodePage:
            // \cpgN overrides the code page the character set gave.
            if (AParam > 0 && AParam < 65536)
                FFontCodePage = AParam;
            break;
        default:
            break;
        }
        return;
    case TDest::ColorTable:
        switch (entry.Word)
        {
        case TWord::Red:
            // Components are held until the ';' that ends the entry, and FColorSet records that at
            // least one came.
            FRed = std::clamp(AParam, 0, 255);
            FColorSet = true;
            break;
        case TWord::Green:
            FGreen = std::clamp(AParam, 0, 255);
            FColorSet = true;
            break;
        case TWord::Blue:
            FBlue = std::clamp(AParam, 0, 255);
            FColorSet = true;
            break;
        default:
            break;
        }
        return;
    case TDest::Text:
        TextWord(entry, AHasParam, AParam);
        return;
    case TDest::Skip:
        return;
    }
}

void TRtfParser::TextWord(const TWordEntry &AEntry, bool AHasParam, int AParam)
{
    // A toggle is on without a parameter or with any non-zero one, so \b turns bold on and \b0
    // turns it off.
    const bool on = !AHasParam || AParam != 0;
    TCharProps &chars = FState.Char;
    TParaProps &para = FState.Para;
    switch (AEntry.Word)
    {
    case TWord::Ansi:
        FCodePage = 1252;
        break;
    case TWord::Mac:
        FCodePage = 10000;
        break;
    case TWord::Pc:
        FCodePage = 437;
        break;
    case TWord::Pca:
        FCodePage = 850;
        break;
    case TWord::AnsiCpg:
        if (AParam > 0 && AParam < 65536)
            FCodePage = AParam;
        break;
    case TWord::Deff:
        FDefaultFont = AParam;
        break;
    case TWord::FontTable:
        FState.Dest = TDest::FontTable;
        FFontIndex = -1;
        FFontName.clear();
        break;
    case TWord::ColorTable:
        FState.Dest = TDest::ColorTable;
        // A new colour table starts empty, so indexes count from its first entry.
        FColors.clear();
        FColorSet = false;
        break;
    case TWord::Par:
        Paragraph();
        break;
    case TWord::Row:
        // The row's last cell gets no tab after it.
        FPendingCell = false;
        Paragraph();
        break;
    case TWord::Cell:
        // The tab is written when the next cell's text comes, so the last cell of a row has none.
        // Example: a\cell\cell c\cell\row gives "a", a tab for the empty cell, then a tab and "c".
        if (FPendingCell)
        {
            FPendingCell = false;
            EmitText(u"\t");
        }
        FPendingCell = true;
        break;
    case TWord::Line:
        // U+2028 breaks the line inside the paragraph.
        Emit(u"\u2028");
        break;
    case TWord::Tab:
        Emit(u"\t");
        break;
    case TWord::Char:
        Emit(QStringView(&AEntry.Char, 1));
        break;
    case TWord::Plain:
        // \plain resets every character property, the class and direction included.
        chars = TCharProps();
        break;
    case TWord::LowAnsi:
        chars.Class = TFontClass::LowAnsi;
        break;
    case TWord::HighAnsi:
        chars.Class = TFontClass::HighAnsi;
        break;
    case TWord::DoubleByte:
        chars.Class = TFontClass::DoubleByte;
        break;
    case TWord::RightToLeft:
        chars.RightToLeft = true;
        break;
    case TWord::LeftToRight:
        chars.RightToLeft = false;
        break;
    case TWord::AssocFont:
        // The associated properties are read only in left-to-right double-byte text, so an \af
        // under \loch or \rtlch changes nothing.
        if (chars.ReadsEastAsian() && AHasParam)
            chars.EastAsianFont = std::max(AParam, 0);
        break;
    case TWord::AssocFontSize:
        // Zero and negative sizes are ignored, and large ones are cut to MaxHalfPoints.
        if (chars.ReadsEastAsian() && AParam > 0)
            chars.EastAsianHalfPoints = std::min(AParam, MaxHalfPoints);
        break;
    case TWord::AssocBold:
        if (chars.ReadsEastAsian())
            chars.EastAsianBold = on ? 1 : 0;
        break;
    case TWord::AssocItalic:
        if (chars.ReadsEastAsian())
            chars.EastAsianItalic = on ? 1 : 0;
        break;
    case TWord::Bold:
        chars.Bold = on;
        break;
    case TWord::Italic:
        chars.Italic = on;
        break;
    case TWord::Underline:
        chars.Underline = on;
        break;
    case TWord::UnderlineNone:
        chars.Underline = false;
        break;
    case TWord::StrikeOut:
        chars.StrikeOut = on;
        break;
    case TWord::Hidden:
        chars.Hidden = on;
        break;
    case TWord::Super:
        chars.Vertical = QTextCharFormat::AlignSuperScript;
        break;
    case TWord::Sub:
        chars.Vertical = QTextCharFormat::AlignSubScript;
        break;
    case TWord::NoSuperSub:
        chars.Vertical = QTextCharFormat::AlignNormal;
        break;
    case TWord::Font:
        chars.Font = AParam;
        break;
    case TWord::FontSize:
        if (AParam > 0)
            chars.HalfPoints = std::min(AParam, MaxHalfPoints);
        break;
    case TWord::Color:
        chars.Color = AParam;
        break;
    case TWord::Back:
        chars.Back = AParam;
        break;
    case TWord::Pard:
        // \pard resets the paragraph properties; the character properties stay.
        para = TParaProps();
        break;
    case TWord::AlignLeft:
        para.Align = TAlign::Left;
        break;
    case TWord::AlignRight:
        para.Align = TAlign::Right;
        break;
    case TWord::AlignCenter:
        para.Align = TAlign::Center;
        break;
    case TWord::AlignJustify:
        para.Align = TAlign::Justify;
        break;
    case TWord::LeftIndent:
        // Indents may be negative, within ±MaxTwips; spacing cannot be.
        para.LeftIndent = std::clamp(AParam, -MaxTwips, MaxTwips);
        break;
    case TWord::FirstIndent:
        para.FirstIndent = std::clamp(AParam, -MaxTwips, MaxTwips);
        break;
    case TWord::RightIndent:
        para.RightIndent = std::clamp(AParam, -MaxTwips, MaxTwips);
        break;
    case TWord::SpaceBefore:
        para.SpaceBefore = std::clamp(AParam, 0, MaxTwips);
        break;
    case TWord::SpaceAfter:
        para.SpaceAfter = std::clamp(AParam, 0, MaxTwips);
        break;
    default:
        break;
    }
}

void TRtfParser::PlainChar(uchar AChar)
{
    if (FSkipCount > 0)
    {
        --FSkipCount;
        return;
    }
    FStar = false;
    switch (FState.Dest)
    {
    case TDest::Skip:
        return;
    case TDest::ColorTable:
        // Text in the colour table is never text: only ';' counts, ending an entry.
        if (AChar == ';')
            CommitColor();
        return;
    case TDest::FontTable:
        if (AChar == ';')
        {
            // The last bytes of the name are decoded into FFontName before it is committed.
            FlushBytes();
            CommitFont();
            return;
        }
        break;
    case TDest::Text:
        break;
    }
    Byte(AChar);
}

void TRtfParser::Byte(uchar AByte)
{
    // Bytes count only where text is read: the document or a font name.
    if (FState.Dest != TDest::Text && FState.Dest != TDest::FontTable)
        return;
    // No code page has a control character in the middle of a character.
    if (AByte < 0x20 && AByte != '\t')
        return;
    const int codePage = CodePage();
    // A new code page first decodes the bytes gathered in the old one, so each decode sees one
    // code page.
    if (!FBytes.isEmpty() && codePage != FBytesCodePage)
        FlushBytes();
    FBytesCodePage = codePage;
    FBytes.append(char(AByte));
}

void TRtfParser::FlushBytes()
{
    if (FBytes.isEmpty())
        return;
    // The code page comes from when the bytes were gathered, not from the current state.
    const QString text = Decoder(FBytesCodePage).decode(FBytes);
    FBytes.clear();
    Emit(text);
}

void TRtfParser::Emit(QStringView AText)
{
    if (FState.Dest == TDest::Text)
        EmitText(AText);
    else if (FState.Dest == TDest::FontTable)
        FFontName += AText;
}

void TRtfParser::EmitText(QStringView AText)
{
    // Hidden text is dropped whole. Empty text leaves a pending break waiting.
    if (FState.Char.Hidden || AText.isEmpty())
        return;
    if (FPendingBreak)
    {
        // The block for a break is made only here, when text follows it, which is how a last \par
        // adds no empty block.
        FlushRun();
        FCursor.insertBlock();
        FPendingBreak = false;
    }
    const TCharProps &chars = FState.Char;
    if (!chars.HasEastAsian())
    {
        AppendRun(AText, chars.Of(false));
        return;
    }
    // East Asian text takes the properties a \dbch run gave it, the rest the run's own.
    qsizetype start = 0;
    while (start < AText.size())
    {
        const bool eastAsian = IsEastAsian(AText, start);
        qsizetype end = start + CharLength(AText, start);
        while (end < AText.size() && IsEastAsian(AText, end) == eastAsian)
            end += CharLength(AText, end);
        AppendRun(AText.sliced(start, end - start), chars.Of(eastAsian));
        start = end;
    }
}

void TRtfParser::AppendRun(QStringView AText, const TCharProps &AProps)
{
    if (!(AProps == FRunProps))
    {
        // A change of properties sends the run gathered so far into the document first.
        FlushRun();
        FRunProps = AProps;
    }
    if (FPendingCell)
    {
        FPendingCell = false;
        // The tab of a pending cell goes in with the new text's format.
        FRun += u'\t';
    }
    // The character-by-character copy runs only when an unwanted character is present.
    if (std::any_of(AText.begin(), AText.end(), IsUnwanted))
    {
        for (const QChar c : AText)
            if (!IsUnwanted(c))
                FRun += c;
    }
    else
        FRun += AText;
}

void TRtfParser::FlushRun()
{
    if (FRun.isEmpty())
        return;
    // The run is inserted with one format for all of it.
    FCursor.insertText(FRun, CharFormat(FRunProps));
    FRun.clear();
}

void TRtfParser::Paragraph()
{
    // A \par inside a font table, colour table or skipped group ends nothing.
    if (FState.Dest != TDest::Text)
        return;
    FlushRun();
    // An earlier break that no text followed gets its block now, so \par\par leaves an empty
    // paragraph. Example: a\par\par b gives three blocks: "a", an empty one, and "b".
    if (FPendingBreak)
        FCursor.insertBlock();
    // The format goes to the block this \par ends, using the paragraph properties in force when
    // the \par comes.
    FCursor.setBlockFormat(BlockFormat(FState.Para));
    FPendingBreak = true;
    FPendingCell = false;
}

void TRtfParser::Finish()
{
    FlushRun();
    // A last paragraph without a closing \par still gets its format. After a \par its block
    // already has one.
    if (!FPendingBreak)
        FCursor.setBlockFormat(BlockFormat(FState.Para));
}

void TRtfParser::CommitFont()
{
    // An entry without a number or a name is not stored. A later entry with the same number
    // replaces the earlier one.
    const QString name = FFontName.trimmed();
    FFontName.clear();
    if (FFontIndex < 0 || name.isEmpty())
        return;
    FFonts.insert(FFontIndex, TFontEntry{name, FFontCodePage});
}

void TRtfParser::CommitColor()
{
    // An entry without components is the automatic colour: the editor's own.
    FColors.append(FColorSet ? QColor(FRed, FGreen, FBlue) : QColor());
    FRed = FGreen = FBlue = 0;
    FColorSet = false;
}

int TRtfParser::CodePage() const
{
    int codePage = 0;
    // Inside the font table, a name decodes in the code page of the entry being read.
    if (FState.Dest == TDest::FontTable)
        codePage = FFontCodePage;
    else
    {
        // A font of -1 means the default font from \deffN. A font with no table entry, or with a
        // code page of 0, falls back to the file's code page.
        const auto font = FFonts.constFind(FState.Char.Font >= 0 ? FState.Char.Font : FDefaultFont);
        if (font != FFonts.constEnd())
            codePage = font->CodePage;
    }
    return codePage > 0 ? codePage : FCodePage;
}

QStringDecoder &TRtfParser::Decoder(int ACodePage)
{
    std::unique_ptr<QStringDecoder> &decoder = FDecoders[ACodePage];
    if (!decoder)
        decoder = NewDecoder(ACodePage);
    return *decoder;
}

QTextCharFormat TRtfParser::CharFormat(const TCharProps &AProps) const
{
    QTextCharFormat format;
    // Families are set only for fonts in the table; otherwise the editor's font stands.
    const auto font = FFonts.constFind(AProps.Font >= 0 ? AProps.Font : FDefaultFont);
    if (font != FFonts.constEnd())
        format.setFontFamilies(QStringList{font->Name});
    if (AProps.HalfPoints > 0)
        format.setFontPointSize(AProps.HalfPoints / 2.0);
    if (AProps.Bold)
        format.setFontWeight(QFont::Bold);
    if (AProps.Italic)
        format.setFontItalic(true);
    if (AProps.Underline)
        format.setFontUnderline(true);
    if (AProps.StrikeOut)
        format.setFontStrikeOut(true);
    if (AProps.Vertical != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(AProps.Vertical);
    // An automatic entry is an invalid QColor, so it sets no colour, just as a missing index does.
    if (AProps.Color >= 0 && AProps.Color < FColors.size() && FColors.at(AProps.Color).isValid())
        format.setForeground(QBrush(FColors.at(AProps.Color)));
    if (AProps.Back >= 0 && AProps.Back < FColors.size() && FColors.at(AProps.Back).isValid())
        format.setBackground(QBrush(FColors.at(AProps.Back)));
    return format;
}

QTextBlockFormat TRtfParser::BlockFormat(const TParaProps &AProps)
{
    // Twips to the editor's pixels, 96 to the inch.
    const auto pixels = [](int ATwips) { return ATwips / 15.0; };
    QTextBlockFormat format;
    switch (AProps.Align)
    {
    case TAlign::Left:
        break;
    case TAlign::Right:
        // AlignAbsolute keeps right as right whatever the layout direction.
        format.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        break;
    case TAlign::Center:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case TAlign::Justify:
        format.setAlignment(Qt::AlignJustify);
        break;
    }
    // Negative left and right indents are ignored. A negative first-line indent stays and hangs
    // the first line: \fi-360 gives -24 pixels.
    if (AProps.LeftIndent > 0)
        format.setLeftMargin(pixels(AProps.LeftIndent));
    if (AProps.RightIndent > 0)
        format.setRightMargin(pixels(AProps.RightIndent));
    if (AProps.FirstIndent != 0)
        format.setTextIndent(pixels(AProps.FirstIndent));
    if (AProps.SpaceBefore > 0)
        format.setTopMargin(pixels(AProps.SpaceBefore));
    if (AProps.SpaceAfter > 0)
        format.setBottomMargin(pixels(AProps.SpaceAfter));
    return format;
}
} // namespace

std::optional<QTextDocumentFragment> TkqRtfReader::Read(const QByteArray &ABytes)
{
    TRtfParser parser(ABytes);
    if (!parser.Parse())
        return std::nullopt;
    // The fragment takes the parser's document before the parser goes out of scope.
    return QTextDocumentFragment(parser.Document());
}
