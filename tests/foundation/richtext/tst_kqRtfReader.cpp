/*
 * Checks the RTF reader by reading byte arrays and fixture files into a QTextDocument, then
 * comparing its paragraphs, text and formats with what each case expects. Fixture loads bytes and
 * ReadDocument passes them through TkqRtfReader::Read into a fresh document. BlockTexts, FormatOf
 * and BlockFormatOf then pull out what the slots compare. Family, Foreground, Background and
 * IsBold turn an unset property into an empty or invalid value, so a missing colour or font can be
 * asserted. Input the reader refuses must give an empty optional, not a document.
 */
#include "KqTest.h"
#include "foundation/richtext/kqRtfReader.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <memory>

namespace
{
// Reads a fixture from the rtf folder of the test fixtures; a missing or unreadable file stops the
// whole run with qFatal rather than letting one case fail on empty bytes.
QByteArray Fixture(const QString &AName)
{
    QFile file(KqTest::FixturePath(QStringLiteral("rtf/") + AName));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", qPrintable(AName));
    return file.readAll();
}

// The document the bytes hold, as the editor would get it; none when they cannot be read.
std::unique_ptr<QTextDocument> ReadDocument(const QByteArray &ABytes)
{
    // An empty optional means the reader refused the bytes; the caller gets a null pointer and its
    // QVERIFY reports the failure.
    const std::optional<QTextDocumentFragment> fragment = TkqRtfReader::Read(ABytes);
    if (!fragment)
        return nullptr;
    auto document = std::make_unique<QTextDocument>();
    // Inserting the fragment through a cursor at the start of an empty document gives the blocks
    // and formats an editor holds after a paste.
    QTextCursor(document.get()).insertFragment(*fragment);
    return document;
}

// Lists each block's text in order; an empty document still has one empty block, which is why the
// empty RTF case expects a list of one empty string.
QStringList BlockTexts(const QTextDocument *ADocument)
{
    QStringList result;
    for (QTextBlock block = ADocument->begin(); block.isValid(); block = block.next())
        result << block.text();
    return result;
}

// The format of a text found in the document, which must be one run of one format.
QTextCharFormat FormatOf(const QTextDocument *ADocument, const QString &AText)
{
    // The first case-sensitive match from the document's start is used, so a text that also
    // appears earlier is checked at its first place.
    const QTextCursor found = ADocument->find(AText, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull())
        return QTextCharFormat();
    const QTextBlock block = ADocument->findBlock(found.selectionStart());
    // Walks the fragments of the matched block and returns the one that wholly covers the match. A
    // match spanning two runs of different formats finds none and falls through to a default
    // format, so the caller's checks fail instead of reading a neighbour's format.
    for (auto it = block.begin(); !it.atEnd(); ++it)
    {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() <= found.selectionStart() &&
            found.selectionEnd() <= fragment.position() + fragment.length())
            return fragment.charFormat();
    }
    return QTextCharFormat();
}

QTextBlockFormat BlockFormatOf(const QTextDocument *ADocument, const QString &AText)
{
    const QTextCursor found = ADocument->find(AText, 0, QTextDocument::FindCaseSensitively);
    // The found cursor's block format is that of the block holding the match; no match gives a
    // default block format.
    return found.isNull() ? QTextBlockFormat() : found.blockFormat();
}

QString Family(const QTextCharFormat &AFormat)
{
    // Only the first family is compared; a format with no families gives an empty string.
    const QStringList families = AFormat.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

QColor Foreground(const QTextCharFormat &AFormat)
{
    // An unset brush gives an invalid colour, so a test can assert that no colour was applied, as
    // distinct from black.
    return AFormat.hasProperty(QTextFormat::ForegroundBrush) ? AFormat.foreground().color() : QColor();
}

QColor Background(const QTextCharFormat &AFormat)
{
    return AFormat.hasProperty(QTextFormat::BackgroundBrush) ? AFormat.background().color() : QColor();
}

bool IsBold(const QTextCharFormat &AFormat)
{
    // Qt reports QFont::Normal for a format with no weight, so an unset weight counts as not bold.
    return AFormat.fontWeight() > QFont::Normal;
}
} // namespace

// Each private slot is a test; a slot named X_data supplies rows for X through addColumn and
// newRow, and QFETCH reads them back.
class TestKqRtfReader : public QObject
{
    Q_OBJECT
private slots:
    // A word processor of Chinese Windows: the file's code page 936, the font names and the text
    // as GBK bytes (\'hh), a Latin font between, Big5 bytes in a font of that character set.
    void ReadsGbkBytesWithTheirFormats()
    {
        const auto doc = ReadDocument(Fixture(QStringLiteral("wordpad-gbk.rtf")));
        QVERIFY(doc);
        // The escaped backslash and braces of the third paragraph must arrive as text, not as a
        // control symbol or a group.
        QCOMPARE(BlockTexts(doc.get()),
                 QStringList({QStringLiteral("中文备忘 Bold, italic, underline, strike, 加粗"),
                              QStringLiteral("红色标题"), QStringLiteral("繁體 back\\slash {braces}")}));

        // The Chinese run must keep its own font at 11 pt and stay plain, before the bold Latin
        // run begins.
        const QTextCharFormat chinese = FormatOf(doc.get(), QStringLiteral("中文备忘"));
        QCOMPARE(Family(chinese), QStringLiteral("宋体"));
        QCOMPARE(chinese.fontPointSize(), 11.0);
        QVERIFY(!IsBold(chinese));
        const QTextCharFormat bold = FormatOf(doc.get(), QStringLiteral("Bold"));
        QVERIFY(IsBold(bold));
        // The bold Latin run takes the Latin font while the later bold Chinese run keeps 宋体, so
        // the font follows each run's bytes.
        QCOMPARE(Family(bold), QStringLiteral("Calibri"));
        QVERIFY(!bold.fontItalic());
        QVERIFY(FormatOf(doc.get(), QStringLiteral("italic")).fontItalic());
        QVERIFY(!IsBold(FormatOf(doc.get(), QStringLiteral("italic"))));
        QVERIFY(FormatOf(doc.get(), QStringLiteral("underline")).fontUnderline());
        QVERIFY(FormatOf(doc.get(), QStringLiteral("strike")).fontStrikeOut());
        QVERIFY(IsBold(FormatOf(doc.get(), QStringLiteral("加粗"))));
        QCOMPARE(Family(FormatOf(doc.get(), QStringLiteral("加粗"))), QStringLiteral("宋体"));

        const QTextCharFormat heading = FormatOf(doc.get(), QStringLiteral("红色标题"));
        QCOMPARE(Family(heading), QStringLiteral("黑体"));
        QCOMPARE(heading.fontPointSize(), 16.0);
        QCOMPARE(Foreground(heading), QColor(255, 0, 0));
        QCOMPARE(BlockFormatOf(doc.get(), QStringLiteral("红色标题")).alignment(), Qt::AlignHCenter);

        const QTextCharFormat big5 = FormatOf(doc.get(), QStringLiteral("繁體"));
        QCOMPARE(Family(big5), QStringLiteral("PMingLiU"));
        // The Big5 run takes its colour from the colour table; the following "back" must not
        // inherit it.
        QCOMPARE(Foreground(big5), QColor(0, 77, 187));
        QCOMPARE(BlockFormatOf(doc.get(), QStringLiteral("繁體")).leftMargin(), 48.0);
        QVERIFY(!Foreground(FormatOf(doc.get(), QStringLiteral("back"))).isValid());
    }

    // A word processor's own format: \uN escapes with GBK fallbacks (\uc2), a surrogate pair, and all
    // that goes around the text (style sheet, information, headers, theme data, field instructions).
    void ReadsUnicodeEscapesAndPassesOverTheRest()
    {
        const auto doc = ReadDocument(Fixture(QStringLiteral("word-unicode.rtf")));
        QVERIFY(doc);
        QCOMPARE(BlockTexts(doc.get()),
                 QStringList({QStringLiteral("工作计划"),
                              QStringLiteral("Meeting 会议 \U0001F600link\u201Cquoted\u201D\u2013 \u20AC \u0432")}));

        const QTextCharFormat title = FormatOf(doc.get(), QStringLiteral("工作计划"));
        QVERIFY(IsBold(title));
        QCOMPARE(title.fontPointSize(), 18.0);
        QCOMPARE(Foreground(title), QColor(255, 0, 0));
        QCOMPARE(Family(title), QStringLiteral("宋体"));
        QCOMPARE(BlockFormatOf(doc.get(), QStringLiteral("工作计划")).alignment(), Qt::AlignHCenter);

        const QTextCharFormat meeting = FormatOf(doc.get(), QStringLiteral("Meeting"));
        QVERIFY(meeting.fontItalic());
        QCOMPARE(Family(meeting), QStringLiteral("Calibri"));
        QCOMPARE(meeting.fontPointSize(), 10.5);
        QVERIFY(FormatOf(doc.get(), QStringLiteral("会议")).fontItalic());
        QCOMPARE(Family(FormatOf(doc.get(), QStringLiteral("会议"))), QStringLiteral("宋体"));
        // "link" is a field result: its instruction is dropped but its underline and colour stay
        // on the shown text.
        const QTextCharFormat link = FormatOf(doc.get(), QStringLiteral("link"));
        QVERIFY(link.fontUnderline());
        QCOMPARE(Foreground(link), QColor(5, 99, 193));
        QCOMPARE(BlockFormatOf(doc.get(), QStringLiteral("Meeting")).alignment(), Qt::AlignJustify);
    }

    // macOS-style: a font table without groups, a colour table whose first entry is the automatic
    // colour, windows-1252 bytes, background colours, sizes, super- and subscript, indents.
    void ReadsColourAndFontTables()
    {
        const auto doc = ReadDocument(Fixture(QStringLiteral("textedit-colors.rtf")));
        QVERIFY(doc);
        QCOMPARE(BlockTexts(doc.get()),
                 QStringList({QStringLiteral("Green Helvetica été \u201Cquoted\u201D \u20AC"),
                              QStringLiteral("Purple on yellow中文2 H2O"), QStringLiteral("Indented\tparagraph")}));

        const QTextCharFormat green = FormatOf(doc.get(), QStringLiteral("Green Helvetica été"));
        QCOMPARE(Foreground(green), QColor(0, 128, 0));
        QCOMPARE(Family(green), QStringLiteral("Helvetica"));
        QCOMPARE(green.fontPointSize(), 12.0);
        const QTextCharFormat purple = FormatOf(doc.get(), QStringLiteral("Purple on yellow"));
        QCOMPARE(Foreground(purple), QColor(128, 0, 128));
        QCOMPARE(Background(purple), QColor(255, 255, 0));
        QCOMPARE(Family(purple), QStringLiteral("Times-Roman"));
        QCOMPARE(purple.fontPointSize(), 14.0);
        const QTextCharFormat chinese = FormatOf(doc.get(), QStringLiteral("中文"));
        QCOMPARE(Family(chinese), QStringLiteral("PingFangSC-Regular"));
        QVERIFY(!Foreground(chinese).isValid()); // \cf0: the automatic colour
        // Right alignment comes back as AlignRight with AlignAbsolute, which stays right in either
        // layout direction.
        QCOMPARE(BlockFormatOf(doc.get(), QStringLiteral("Purple")).alignment(), Qt::AlignRight | Qt::AlignAbsolute);

        const QTextBlock formulas = doc->findBlockByNumber(1);
        // The first "2 H" in the block is the superscript 2 after 中文, followed by a space and the
        // H of H2O.
        const int at = formulas.position() + formulas.text().indexOf(QStringLiteral("2 H"));
        QTextCursor cursor(doc.get());
        // A cursor's char format is that of the character before it, so at + 1 reads the "2"
        // itself, at + 3 reads "H", and the position of "O" reads the subscript 2 before it.
        cursor.setPosition(at + 1);
        QCOMPARE(cursor.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QCOMPARE(cursor.charFormat().fontPointSize(), 10.0);
        cursor.setPosition(at + 3);
        QCOMPARE(cursor.charFormat().verticalAlignment(), QTextCharFormat::AlignNormal);
        cursor.setPosition(formulas.position() + formulas.text().indexOf(QStringLiteral("O")));
        QCOMPARE(cursor.charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);

        const QTextBlockFormat indented = BlockFormatOf(doc.get(), QStringLiteral("Indented"));
        QCOMPARE(indented.alignment(), Qt::AlignJustify);
        QCOMPARE(indented.leftMargin(), 48.0);
        // A negative text indent is a hanging first line, reaching 24 pixels left of the 48-pixel
        // margin.
        QCOMPARE(indented.textIndent(), -24.0);
        QCOMPARE(indented.rightMargin(), 24.0);
        QCOMPARE(indented.topMargin(), 16.0);
        QCOMPARE(indented.bottomMargin(), 8.0);
    }

    // Tables come as text, a tab between cells and a row to a paragraph; pictures (in hex and in
    // binary), objects, shapes, headers, footers and footnotes leave nothing.
    void TablesAsTextAndPicturesLeftOut()
    {
        const auto doc = ReadDocument(Fixture(QStringLiteral("tables-pictures.rtf")));
        QVERIFY(doc);
        // An empty cell still yields its tab, so A2 and C2 stay two tabs apart; the text on either
        // side of the picture joins in one paragraph.
        QCOMPARE(
            BlockTexts(doc.get()),
            QStringList({QStringLiteral("Before the table"), QStringLiteral("A1\t表格\tC1"), QStringLiteral("A2\t\tC2"),
                         QStringLiteral("Picture: after picture end"), QStringLiteral("After shapes")}));
        // Every fragment of every block is checked, so an image format anywhere fails the test.
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                QVERIFY(!it.fragment().charFormat().isImageFormat());
    }

    void ReadsText_data()
    {
        // Each row pairs raw RTF bytes with the whole raw text expected.
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("GBK by the file's code page")
            << QByteArray(R"({\rtf1\ansi\ansicpg936 \'d6\'d0\'ce\'c4})") << QStringLiteral("中文");
        // Arial (f0) reads with the file's 1252 code page while SimSun (f1) takes GBK from
        // \fcharset134, so the decoding switches with the font inside one paragraph.
        QTest::newRow("GBK by the font's character set")
            << QByteArray(R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fswiss Arial;}{\f1\fnil\fcharset134 SimSun;}})"
                          R"(\f0 caf\'e9 \f1\'d6\'d0})")
            << QStringLiteral("café 中");
        QTest::newRow("GBK by the font's code page")
            << QByteArray(R"({\rtf1\ansi{\fonttbl{\f0\cpg936 X;}}\f0\'d6\'d0})") << QStringLiteral("中");
        QTest::newRow("windows-1252") << QByteArray(R"({\rtf1\ansi \'93x\'94 \'80})")
                                      << QStringLiteral("\u201Cx\u201D \u20AC");
        // The second byte of the first character is a literal letter, not an \'hh escape, and must
        // still pair with the escaped lead byte before it.
        QTest::newRow("Big5 with a plain trail byte")
            << QByteArray(R"({\rtf1\ansi\ansicpg950 \'c1c\'c5\'e9})") << QStringLiteral("繁體");
        // The escaped trail byte equals the brace byte; coming from an escape it is data and must
        // not open a group.
        QTest::newRow("Shift_JIS with an escaped brace as trail byte")
            << QByteArray(R"({\rtf1\ansi\ansicpg932 \'93\'fa\'96\'7b})") << QStringLiteral("日本");
        QTest::newRow("Cyrillic font") << QByteArray(R"({\rtf1\ansi{\fonttbl{\f0\fcharset204 Arial;}}\f0\'cf\'f0\'e8})")
                                       << QStringLiteral("При");
        // Under code page 65001 the three escaped bytes join into one character.
        QTest::newRow("UTF-8 code page") << QByteArray(R"({\rtf1\ansi\ansicpg65001 \'e4\'b8\'ad})")
                                         << QStringLiteral("中");
        // An unknown code page is not refused; the test expects the byte still read as é.
        QTest::newRow("unknown code page") << QByteArray(R"({\rtf1\ansi\ansicpg12345 \'e9})") << QStringLiteral("é");
        QTest::newRow("surrogate pair") << QByteArray(R"({\rtf1\uc1\u-10179?\u-8704?})")
                                        << QStringLiteral("\U0001F600");
        QTest::newRow("\\uc2 passes over two bytes")
            << QByteArray(R"({\rtf1\ansicpg936\uc2\u20013\'d6\'d0\u25991\'ce\'c4!})") << QStringLiteral("中文!");
        QTest::newRow("\\uc0") << QByteArray(R"({\rtf1\uc0\u20013\u25991 x})") << QStringLiteral("中文x");
        QTest::newRow("\\uc belongs to its group")
            << QByteArray(R"({\rtf1{\uc2\u20013\'d6\'d0}\u25991?})") << QStringLiteral("中文");
        QTest::newRow("a group ends the fallback")
            << QByteArray(R"({\rtf1\uc3\u20013{ab}c})") << QStringLiteral("中abc");
        QTest::newRow("special characters") << QByteArray(R"({\rtf1 a\~b\-c\_d\emdash\bullet\lquote\rquote})")
                                            << QStringLiteral("a\u00A0b\u00ADc\u2011d\u2014\u2022\u2018\u2019");
        // \line gives U+2028, a line break inside the paragraph, not a new block.
        QTest::newRow("line and tab") << QByteArray(R"({\rtf1 a\line b\tab c})") << QStringLiteral("a\u2028b\tc");
        QTest::newRow("hidden text") << QByteArray(R"({\rtf1 a{\v hidden}b})") << QStringLiteral("ab");
        QTest::newRow("field result without instruction")
            << QByteArray(R"({\rtf1{\field{\fldinst HYPERLINK "x"}{\fldrslt shown}}})") << QStringLiteral("shown");
        // \* marks a destination the reader may drop whole, its nested groups included.
        QTest::newRow("unknown ignorable destination")
            << QByteArray(R"({\rtf1 a{\*\unknownthing b{c}}d})") << QStringLiteral("ad");
        // Unknown control words are dropped with their numeric parameters, negative ones too, and
        // the space that delimits them.
        QTest::newRow("unknown control word") << QByteArray(R"({\rtf1 a\foo12 b\bar-3 c})") << QStringLiteral("abc");
        QTest::newRow("list text kept") << QByteArray(R"({\rtf1{\listtext 1.\tab}Item})") << QStringLiteral("1.\tItem");
        QTest::newRow("control characters") << QByteArray(R"({\rtf1 a\'00\'0a)"
                                                          "\x01"
                                                          R"(\uc0\u13 \u65533 b\u64976 c\u8233 d})")
                                            << QStringLiteral("a\uFFFDbcd");
        // Reading stops when the outermost group closes; whatever follows, even a second document,
        // is ignored.
        QTest::newRow("text after the document") << QByteArray(R"({\rtf1 a}b}{\rtf1 c})") << QStringLiteral("a");
        // A UTF-8 byte-order mark and blank space before the opening brace are accepted.
        QTest::newRow("byte-order mark and blank lines first")
            << QByteArray("\xEF\xBB\xBF\r\n {\\rtf1 a}") << QStringLiteral("a");
    }
    void ReadsText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        const auto doc = ReadDocument(rtf);
        QVERIFY(doc);
        // toRawText keeps U+00A0 and U+2028 as they are, which toPlainText would turn into a space
        // and a line break.
        QCOMPARE(doc->toRawText(), text);
    }

    // A \par ends a paragraph: the one at the end of a file starts no empty one.
    void Paragraphs_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("empty") << QByteArray(R"({\rtf1})") << QStringList({QString()});
        QTest::newRow("no last \\par") << QByteArray(R"({\rtf1 a\par b})") << QStringList({"a", "b"});
        QTest::newRow("last \\par") << QByteArray(R"({\rtf1 a\par b\par})") << QStringList({"a", "b"});
        QTest::newRow("empty paragraph") << QByteArray(R"({\rtf1 a\par\par b\par})") << QStringList({"a", "", "b"});
        // A backslash right before a line feed or a CR LF acts as \par, both line-end forms.
        QTest::newRow("backslash and line end") << QByteArray("{\\rtf1 a\\\nb\\\r\n}") << QStringList({"a", "b"});
        // \page and \sect each end a paragraph as \par does.
        QTest::newRow("page and section") << QByteArray(R"({\rtf1 a\page b\sect c})") << QStringList({"a", "b", "c"});
    }
    void Paragraphs()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QStringList, paragraphs);
        const auto doc = ReadDocument(rtf);
        QVERIFY(doc);
        QCOMPARE(BlockTexts(doc.get()), paragraphs);
    }

    void ParagraphAndCharacterStateFollowGroups()
    {
        // \qc centres a; \pard clears it for b; the group gives c right alignment and bold, and
        // closing it drops bold for d; {\i e} makes only e italic; \b makes g bold until \plain
        // resets h.
        const auto doc =
            ReadDocument(QByteArray(R"({\rtf1\qc a\par\pard b\par{\qr\b c\par}d{\i e}f\b g\plain h\par})"));
        QVERIFY(doc);
        QCOMPARE(BlockTexts(doc.get()), QStringList({"a", "b", "c", "defgh"}));
        QCOMPARE(doc->findBlockByNumber(0).blockFormat().alignment(), Qt::AlignHCenter);
        // After \pard the block carries no alignment property at all, rather than an explicit left
        // alignment.
        QVERIFY(!doc->findBlockByNumber(1).blockFormat().hasProperty(QTextFormat::BlockAlignment));
        QCOMPARE(doc->findBlockByNumber(2).blockFormat().alignment(), Qt::AlignRight | Qt::AlignAbsolute);
        QVERIFY(IsBold(FormatOf(doc.get(), QStringLiteral("c"))));
        QVERIFY(!IsBold(FormatOf(doc.get(), QStringLiteral("d"))));
        QVERIFY(FormatOf(doc.get(), QStringLiteral("e")).fontItalic());
        QVERIFY(!FormatOf(doc.get(), QStringLiteral("f")).fontItalic());
        QVERIFY(IsBold(FormatOf(doc.get(), QStringLiteral("g"))));
        QVERIFY(!IsBold(FormatOf(doc.get(), QStringLiteral("h"))));
    }

    // A word processor that keeps East Asian text's font, size and bold apart from the Western
    // ones (saved as RTF by an office suite from one with Chinese text in SimHei 16 pt bold italic
    // and Latin text in 12 pt): each takes its own, and a font named "A\" keeps its backslash.
    void EastAsianTextTakesItsOwnFormat()
    {
        const auto doc = ReadDocument(Fixture(QStringLiteral("libreoffice-cjk.rtf")));
        QVERIFY(doc);
        QCOMPARE(BlockTexts(doc.get()),
                 QStringList({QStringLiteral("中文粗体 Latin 文字 普通"), QStringLiteral("全粗 Both"),
                              QStringLiteral("Backslash 字体"), QString(), QStringLiteral("End")}));
        // Both Chinese runs take the East Asian bold, italic, 16 pt size and SimHei font, even
        // beside Latin text that is plain.
        for (const QString &text : {QStringLiteral("中文粗体"), QStringLiteral("文字")})
        {
            const QTextCharFormat chinese = FormatOf(doc.get(), text);
            QVERIFY2(IsBold(chinese), qPrintable(text));
            QVERIFY(chinese.fontItalic());
            QCOMPARE(chinese.fontPointSize(), 16.0);
            QCOMPARE(Family(chinese), QStringLiteral("SimHei"));
        }
        const QTextCharFormat latin = FormatOf(doc.get(), QStringLiteral("Latin"));
        QVERIFY(!IsBold(latin));
        QCOMPARE(latin.fontPointSize(), 12.0);
        QCOMPARE(Family(latin), QStringLiteral("Liberation Serif"));
        // The paragraph's East Asian font, in the Western size.
        const QTextCharFormat plain = FormatOf(doc.get(), QStringLiteral("普通"));
        QVERIFY(!IsBold(plain));
        QCOMPARE(plain.fontPointSize(), 12.0);
        QCOMPARE(Family(plain), QStringLiteral("WenQuanYi Micro Hei"));
        // Bold and 14 pt given to the Chinese text alone, and to the Latin text alone.
        for (const QString &text : {QStringLiteral("全粗"), QStringLiteral("Both")})
        {
            QVERIFY2(IsBold(FormatOf(doc.get(), text)), qPrintable(text));
            QCOMPARE(FormatOf(doc.get(), text).fontPointSize(), 14.0);
        }
        // The font whose name ends in a backslash keeps it in its family, for Latin and Chinese
        // text alike.
        for (const QString &text : {QStringLiteral("Backslash"), QStringLiteral("字体")})
            QCOMPARE(Family(FormatOf(doc.get(), text)), QStringLiteral("A\\"));
    }

    // The associated properties describe the text of their class only: those of right-to-left
    // text and of the single-byte classes leave Chinese text as it is.
    void AssociatedPropertiesOfTheirClassOnly_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<double>("points");
        QTest::addColumn<QString>("family");
        // f0 is the Western font and f1 the Eastern one; \fs20 is 10 pt and \afs30 is 15 pt, both
        // counted in half-points.
        const QByteArray fonts = R"({\fonttbl{\f0 Western;}{\f1 Eastern;}})";
        // Under \dbch the associated font, size and bold apply to double-byte text, so 中 reads as
        // 15 pt bold in Eastern.
        QTest::newRow("double-byte") << QByteArray(R"({\rtf1)" + fonts + R"(\f0\fs20\dbch\af1\afs30\ab \u20013?})")
                                     << true << 15.0 << "Eastern";
        // \rtlch comes first, so the associated properties stay with right-to-left text and 中
        // keeps the 10 pt Western format.
        QTest::newRow("right-to-left") << QByteArray(R"({\rtf1)" + fonts +
                                                     R"(\f0\fs20\rtlch\dbch\af1\afs30\ab\ltrch \u20013?})")
                                       << false << 10.0 << "Western";
        // Properties given under \loch and \hich belong to the single-byte classes and leave 中 as
        // it was.
        QTest::newRow("low and high ANSI")
            << QByteArray(R"({\rtf1)" + fonts + R"(\f0\fs20\loch\af1\afs30\ab\hich\af1\ab \u20013?})") << false << 10.0
            << "Western";
        // \ab0 under \dbch turns bold off for double-byte text, so 中 is not bold although \b is
        // on.
        QTest::newRow("switched off") << QByteArray(R"({\rtf1)" + fonts + R"(\f0\b\fs20\dbch\ab0 \u20013?})") << false
                                      << 10.0 << "Western";
        // \plain drops the associated properties too, and the \f0\fs20 after it sets only the
        // Western ones.
        QTest::newRow("plain resets") << QByteArray(R"({\rtf1)" + fonts +
                                                    R"(\f0\fs20\dbch\af1\afs30\ab\plain\f0\fs20 \u20013?})")
                                      << false << 10.0 << "Western";
    }
    void AssociatedPropertiesOfTheirClassOnly()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(bool, bold);
        QFETCH(double, points);
        QFETCH(QString, family);
        const auto doc = ReadDocument(rtf);
        QVERIFY(doc);
        QCOMPARE(doc->toPlainText(), QStringLiteral("中"));
        const QTextCharFormat format = FormatOf(doc.get(), QStringLiteral("中"));
        QCOMPARE(IsBold(format), bold);
        QCOMPARE(format.fontPointSize(), points);
        QCOMPARE(Family(format), family);
    }

    // The Unicode form of a font name (\upr with \ud) is the one taken.
    void FontNameInUnicode()
    {
        const auto doc = ReadDocument(QByteArray(
            R"({\rtf1{\fonttbl{\upr{\f0\fcharset134 Ansi;}{\*\ud{\f0\fcharset134 \u23435?\u20307?;}}}}\f0 x})"));
        QVERIFY(doc);
        QCOMPARE(doc->toPlainText(), QStringLiteral("x"));
        QCOMPARE(Family(FormatOf(doc.get(), QStringLiteral("x"))), QStringLiteral("宋体"));
    }

    void RefusesWhatIsNoReadableRtf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain text named .rtf") << Fixture(QStringLiteral("plain-text.rtf"));
        QTest::newRow("cut short") << Fixture(QStringLiteral("truncated.rtf"));
        QTest::newRow("empty file") << QByteArray();
        // Sixteen bytes of a PNG header; the explicit length keeps the zero bytes inside the
        // array.
        QTest::newRow("a PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        // A group still open when the bytes end counts as cut short.
        QTest::newRow("a group left open") << QByteArray(R"({\rtf1 a{\b b})");
        QTest::newRow("a backslash last") << QByteArray("{\\rtf1 a\\");
        // \bin announces a byte count far past the end of the data.
        QTest::newRow("binary data longer than the file") << QByteArray(R"({\rtf1 a{\pict\bin99999999999999 xyz}})");
        // 100000 opening braces go far past MaxGroupDepth, so the reader must refuse rather than
        // nest without bound.
        QTest::newRow("nested too deep") << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "x" +
                                                QByteArray(100001, '}');
    }
    void RefusesWhatIsNoReadableRtf()
    {
        QFETCH(QByteArray, bytes);
        // Refusal is an empty optional, not an empty document.
        QVERIFY(!TkqRtfReader::Read(bytes));
    }

    // Numbers of any length and nesting up to the limit read without harm; what a number sets
    // stays within what its property holds.
    void HostileInputReadsWithinBounds()
    {
        // The outer group plus MaxGroupDepth - 1 more makes exactly MaxGroupDepth levels, closed
        // by as many braces: the limit itself must still read, with \b set in the deepest group.
        const QByteArray nested = "{\\rtf1" + QByteArray(TkqRtfReader::MaxGroupDepth - 1, '{') + "\\b x" +
                                  QByteArray(TkqRtfReader::MaxGroupDepth, '}');
        auto doc = ReadDocument(nested);
        QVERIFY(doc);
        QCOMPARE(doc->toPlainText(), QStringLiteral("x"));
        QVERIFY(IsBold(FormatOf(doc.get(), QStringLiteral("x"))));

        // Replacing each brace with {} gives two million empty groups in a row; depth never passes
        // two, so this tests length rather than nesting, and only y remains.
        doc = ReadDocument("{\\rtf1" + QByteArray(2000000, '{').replace("{", "{}") + "y}");
        QVERIFY(doc);
        QCOMPARE(doc->toPlainText(), QStringLiteral("y"));

        doc = ReadDocument(QByteArray(
            R"({\rtf1{\colortbl;\red99999999999\green-5\blue256;}\fs999999999999999999999999\cf1 big\fs-4 \cf99999999999 )"
            R"(a\u99999999999 ?b\u-99999999 ?c\uc99999999999 \u20013 skipped{d}\par)"
            R"(\li999999999999\ri-99999999999\fi-99999999999\sb99999999999\f99999999999999 x})"));
        QVERIFY(doc);
        QCOMPARE(BlockTexts(doc.get()), QStringList({"bigabc中d", "x"}));
        const QTextCharFormat big = FormatOf(doc.get(), QStringLiteral("big"));
        // The huge \fs is capped so the size reads 1638 pt, and \fs-4 is ignored, leaving abc at
        // the same size.
        QCOMPARE(big.fontPointSize(), 1638.0);
        // Colour parts are held to 0..255: 99999999999 gives 255, -5 gives 0 and 256 gives 255.
        QCOMPARE(Foreground(big), QColor(255, 0, 255));
        QCOMPARE(FormatOf(doc.get(), QStringLiteral("abc")).fontPointSize(), 1638.0);
        // \cf99999999999 points past the colour table, so abc gets no colour at all.
        QVERIFY(!Foreground(FormatOf(doc.get(), QStringLiteral("abc"))).isValid());
        const QTextBlockFormat last = doc->lastBlock().blockFormat();
        // The left indent and the spacing before are capped at 22 * 96 = 2112 pixels and the
        // first-line indent at -2112, while the huge negative right indent sets no right margin;
        // the unknown font index still leaves x readable.
        QCOMPARE(last.leftMargin(), 22 * 96.0);
        QVERIFY(!last.hasProperty(QTextFormat::BlockRightMargin));
        QCOMPARE(last.textIndent(), -22 * 96.0);
        QCOMPARE(last.topMargin(), 22 * 96.0);
    }
};

// Runs the slots above; the .moc file included next holds the meta-object code for the Q_OBJECT
// class declared in this source file.
KQ_TEST_MAIN(TestKqRtfReader)
#include "tst_kqRtfReader.moc"
