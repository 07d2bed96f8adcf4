/*
 * Tests the rich text codec and the two editors that use it. The sanitizer must remove outside
 * references while keeping embedded PNG data URIs. The document must refuse to load anything else,
 * and Encode/Decode must round-trip byte for byte, font names included. Bytes that are not HTML
 * come back as plain text. Ctrl+click follows links through TShellOpen's replaceable opener,
 * pasting from an empty clipboard must change nothing, and a TDBRichTextEdit bound to a blob field
 * must follow the data set's current row. PngBytes and PngUri make small single-colour pictures,
 * so decoded pixels can be compared with the colour put in.
 */
#include "KqTest.h"

#include "platform/widgets/DBRichTextEdit.h"
#include "platform/widgets/PlainTextEdit.h"
#include "platform/widgets/RichTextCodec.h"
#include "platform/db/SQLiteDatabase.h"
#include "platform/system/ShellOpen.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QFile>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QTextTable>

namespace
{
// Encodes a single-colour image of ASize (20×10 by default) as PNG in memory.
QByteArray PngBytes(const QColor &AColor, QSize ASize = QSize(20, 10))
{
    QImage image(ASize, QImage::Format_RGB32);
    image.fill(AColor);
    QByteArray bytes;
    // The buffer writes into bytes; bytes is declared first, so it outlives the buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString PngUri(const QColor &AColor)
{
    // Base64 output is ASCII, so Latin-1 converts it exactly.
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(PngBytes(AColor).toBase64());
}
} // namespace

class TestRichTextCodec : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the input, a substring that must disappear and a substring that must stay, so
    // the reference goes but the element, its other attributes and the text around it remain.
    void SanitizeDropsOutsideReferences_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QString>("kept");
        QTest::newRow("file picture") << "<p><img src=\"file:///etc/passwd\" width=\"5\"></p>"
                                      << "passwd"
                                      << "width=\"5\"";
        // A single-quoted plain path, then an unquoted network address, so that each form of
        // attribute quoting is covered.
        QTest::newRow("plain path") << "<p><img src='/home/u/a.png'></p>"
                                    << "a.png"
                                    << "<img";
        QTest::newRow("unquoted network") << "<p><img src=http://example.com/x.png></p>"
                                          << "example.com"
                                          << "<p>";
        QTest::newRow("style sheet link") << "<html><head><link rel=\"stylesheet\" href=\"http://h/s.css\"></head>"
                                             "<body>正文</body></html>"
                                          << "s.css"
                                          << "正文";
        // Only the url() declaration goes; the color declaration in the same style stays.
        QTest::newRow("css url") << "<p style=\"background-image: url('file:///tmp/b.png'); color:red\">x</p>"
                                 << "b.png"
                                 << "color:red";
        QTest::newRow("import in style element") << "<style>@import url(http://h/i.css); p {color: red}</style><p>x</p>"
                                                 << "i.css"
                                                 << "p {color: red}";
        QTest::newRow("table background") << "<table background=\"//server/share/t.png\"><tr><td>格</td></tr></table>"
                                          << "t.png"
                                          << "格";
        // The input does not contain "NOT-PRESENT", so only the kept check matters: text that
        // merely looks like an attribute must stay as it is.
        QTest::newRow("text that looks like an attribute") << "<p>src=&quot;/etc/hosts&quot; 说明</p>"
                                                           << "NOT-PRESENT"
                                                           << "src=&quot;/etc/hosts&quot; 说明";
    }
    void SanitizeDropsOutsideReferences()
    {
        QFETCH(QString, html);
        QFETCH(QString, gone);
        QFETCH(QString, kept);
        const QString clean = TRichTextCodec::Sanitize(html);
        // On failure, the sanitized HTML is printed.
        QVERIFY2(!clean.contains(gone), qPrintable(clean));
        QVERIFY2(clean.contains(kept), qPrintable(clean));
    }

    void EmbeddedPicturesSurvive()
    {
        const QString uri = PngUri(Qt::red);
        const QString html = QStringLiteral("<p><img src=\"%1\"></p>").arg(uri);
        QVERIFY(TRichTextCodec::Sanitize(html).contains(uri));
        QVERIFY(TRichTextCodec::IsEmbeddedImage(uri));
        // Only data URIs of an image type count as embedded, and SVG is refused even though it is
        // an image type.
        QVERIFY(!TRichTextCodec::IsEmbeddedImage(QStringLiteral("data:text/html;base64,PGI+")));
        QVERIFY(!TRichTextCodec::IsEmbeddedImage(QStringLiteral("data:image/svg+xml;base64,PHN2Zz4=")));
        QCOMPARE(TRichTextCodec::DecodeEmbeddedImage(uri).pixelColor(3, 3), QColor(Qt::red));
    }

    // The document itself refuses to load anything but embedded pictures, even HTML that bypassed
    // the sanitizer (pasted, or set directly).
    void DocumentNeverReadsFiles()
    {
        // A real PNG on disk, so a null resource shows that the document declined to load it, not
        // that the file was missing.
        const QString picture = KqTest::NewTempFileName(QStringLiteral(".png"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(PngBytes(Qt::green));
        file.close();
        TRichTextDocument doc;
        doc.setHtml(QStringLiteral("<p><img src=\"%1\"><img src=\"file://%1\"><img src=\"%2\"></p>")
                        .arg(picture, PngUri(Qt::blue)));
        // Neither the file URL nor the bare path loads.
        QVERIFY(doc.resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture)).isNull());
        QVERIFY(doc.resource(QTextDocument::ImageResource, QUrl(picture)).isNull());
        // The data URI loads as the decoded picture, blue at (1,1).
        const QVariant embedded = doc.resource(QTextDocument::ImageResource, QUrl(PngUri(Qt::blue)));
        QCOMPARE(embedded.value<QImage>().pixelColor(1, 1), QColor(Qt::blue));

        QTextDocument plain; // a stock document would fetch it; the codec strips it first
        TRichTextCodec::FromHtml(&plain, QStringLiteral("<html><body><img src=\"%1\"></body></html>").arg(picture));
        // After FromHtml, the path no longer appears anywhere in the document's HTML.
        QVERIFY(!plain.toHtml().contains(picture));
    }

    void RoundTripIsStable()
    {
        TRichTextDocument doc;
        QTextCursor cursor(&doc);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("中文标题"), bold);
        cursor.insertBlock();
        // Tables carry their margins and padding explicitly, as the editor makes them; Qt writes a
        // table without them differently once they have been read back.
        QTextTableFormat tableFormat;
        tableFormat.setMargin(0);
        tableFormat.setCellPadding(2);
        QTextTable *table = cursor.insertTable(2, 3, tableFormat);
        table->cellAt(1, 2).firstCursorPosition().insertText(QStringLiteral("单元格"));
        // Merges the first two cells of row 0, so merged spans are part of the round trip.
        table->mergeCells(0, 0, 1, 2);
        cursor.movePosition(QTextCursor::End);
        const QString uri = PngUri(Qt::magenta);
        // The picture is registered under its data URI, and the image format names the same URI,
        // so the encoded bytes contain it inline, as the next check shows.
        doc.addResource(QTextDocument::ImageResource, QUrl(uri), TRichTextCodec::DecodeEmbeddedImage(uri));
        QTextImageFormat image;
        image.setName(uri);
        cursor.insertImage(image);
        const QByteArray stored = TRichTextCodec::Encode(&doc);
        QVERIFY(stored.contains(uri.toLatin1()));

        TRichTextDocument again;
        TRichTextCodec::Decode(&again, stored);
        // Decoding counts as neither an edit nor an undo step.
        QVERIFY(!again.isModified());
        QVERIFY(!again.isUndoAvailable());
        // Encoding the decoded document gives back exactly the same bytes.
        QCOMPARE(TRichTextCodec::Encode(&again), stored);
        QVERIFY(again.toPlainText().startsWith(QStringLiteral("中文标题")));
        QVERIFY(again.toPlainText().contains(QStringLiteral("单元格")));
        // The inserted picture is the last character, an object replacement character.
        QVERIFY(again.toPlainText().endsWith(QChar::ObjectReplacementCharacter));
        QCOMPARE(again.resource(QTextDocument::ImageResource, QUrl(uri)).value<QImage>().pixelColor(0, 0),
                 QColor(Qt::magenta));
    }

    // Any font name comes back as it was, and the paragraphs with it: a name ending in a backslash
    // (an RTF file's) swallowed the style after it, and each empty paragraph in it gained a line.
    void FontNamesSurviveASaveAndAReload_data()
    {
        // Names with backslashes and both kinds of quote test how font-family values are escaped.
        QTest::addColumn<QString>("family");
        QTest::newRow("plain") << QStringLiteral("宋体");
        QTest::newRow("backslash at the end") << QStringLiteral("A\\");
        QTest::newRow("backslash inside") << QStringLiteral("C:\\Fonts\\x");
        QTest::newRow("both quotes") << QStringLiteral("B'C\"D");
    }
    void FontNamesSurviveASaveAndAReload()
    {
        QFETCH(QString, family);
        TRichTextDocument doc;
        QTextCursor cursor(&doc);
        QTextCharFormat font;
        font.setFontFamilies(QStringList{family});
        // The block char format carries the font too, so the empty middle block also reports the
        // family.
        cursor.setBlockCharFormat(font);
        cursor.insertText(QStringLiteral("甲"), font);
        cursor.insertBlock(QTextBlockFormat(), font);
        cursor.insertBlock(QTextBlockFormat(), font);
        cursor.insertText(QStringLiteral("乙"), font);
        // For each block, reads the char format of an empty block and the format of each fragment;
        // here "甲", the empty block and "乙" each give the family once, so three entries.
        const auto families = [](const QTextDocument &ADocument) {
            QStringList result;
            for (QTextBlock block = ADocument.begin(); block.isValid(); block = block.next())
            {
                if (block.text().isEmpty())
                    result << block.charFormat().fontFamilies().toStringList();
                for (auto it = block.begin(); !it.atEnd(); ++it)
                    result << it.fragment().charFormat().fontFamilies().toStringList();
            }
            return result;
        };
        const QStringList before = families(doc);
        QCOMPARE(before, QStringList({family, family, family}));
        QByteArray stored = TRichTextCodec::Encode(&doc);
        // Twice: what a reload gives is stored again as it was.
        for (int round = 0; round < 2; ++round)
        {
            TRichTextDocument again;
            TRichTextCodec::Decode(&again, stored);
            // Still three blocks: the empty paragraph gained no line.
            QCOMPARE(again.blockCount(), 3);
            QCOMPARE(again.toPlainText(), QStringLiteral("甲\n\n乙"));
            QCOMPARE(families(again), before);
            // The re-encoded bytes feed the next round, so the second round checks that a reload
            // stores the same thing again.
            stored = TRichTextCodec::Encode(&again);
        }
        // The document written keeps its names as they are.
        QCOMPARE(families(doc), before);
    }

    // Bytes not recognised as HTML come back verbatim as text; the binary row expects those bytes
    // read as UTF-8.
    void NonHtmlTextIsPlainText_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("old plain comment")
            << QByteArray("<b> is not markup here\n第二行") << "<b> is not markup here\n第二行";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("binary garbage") << QByteArray("\x00\x01\xFF", 3)
                                        << QString::fromUtf8(QByteArray("\x00\x01\xFF", 3));
    }
    void NonHtmlTextIsPlainText()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, text);
        TRichTextDocument doc;
        TRichTextCodec::Decode(&doc, stored);
        QCOMPARE(doc.toPlainText(), text);
    }

    // Ctrl+click follows a link through the checked opener; a plain click only moves the caret, and
    // a link of a scheme the opener does not allow goes nowhere.
    void CtrlClickFollowsLinks()
    {
        QList<QUrl> opened;
        // Replaces the opener with one that records each URL and reports success; it is reset to
        // nullptr at the end.
        TShellOpen::SetOpener([&opened](const QUrl &AUrl) {
            opened << AUrl;
            return true;
        });
        TDBRichTextEdit edit;
        edit.resize(400, 200);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        TRichTextCodec::FromHtml(edit.document(),
                                 QStringLiteral("<html><body><p><a href=\"https://example.com/a\">链接链接链接</a> "
                                                "<a href=\"javascript:alert(1)\">脚本脚本脚本</a></p></body></html>"));
        // Takes the centre of the caret rectangle at APos and moves 4 pixels right, into the
        // character after it. The first link's six characters span positions 0 to 5 and the space
        // is 6, so 2 falls in the first link and 9 in the second.
        auto pointAt = [&edit](int APos) {
            QTextCursor cursor(edit.document());
            cursor.setPosition(APos);
            return edit.cursorRect(cursor).center() + QPoint(4, 0);
        };
        QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(2));
        // A plain click opens nothing.
        QVERIFY(opened.isEmpty());
        QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::ControlModifier, pointAt(2));
        QCOMPARE(opened, QList<QUrl>({QUrl(QStringLiteral("https://example.com/a"))}));
        QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::ControlModifier, pointAt(9));
        // The javascript link never reaches the recorder, so the count stays 1.
        QCOMPARE(opened.size(), 1);
        TShellOpen::SetOpener(nullptr);
    }

    // Paste (Ctrl+V, Shift+Insert) over a clipboard that holds nothing, as one nobody has copied to
    // since the session began, leaves the text as it was; text on the clipboard is pasted.
    void PasteFromAnEmptyClipboard_data()
    {
        QTest::addColumn<bool>("rich");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("rich text, Ctrl+V") << true << int(Qt::Key_V) << int(Qt::ControlModifier);
        QTest::newRow("rich text, Shift+Insert") << true << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
        QTest::newRow("plain text, Ctrl+V") << false << int(Qt::Key_V) << int(Qt::ControlModifier);
        QTest::newRow("plain text, Shift+Insert") << false << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
    }
    void PasteFromAnEmptyClipboard()
    {
        QFETCH(bool, rich);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // Each row builds one kind of box; the unique_ptr owns it.
        const std::unique_ptr<QWidget> edit(rich ? static_cast<QWidget *>(new TDBRichTextEdit) : new TPlainTextEdit);
        // Both kinds of box have the property.
        const auto text = [&edit] { return edit->property("plainText").toString(); };
        edit->resize(300, 120);
        edit->show();
        QVERIFY(QTest::qWaitForWindowExposed(edit.get()));
        edit->setFocus();
        QTest::keyClicks(edit.get(), QStringLiteral("Note"));
        QClipboard *clipboard = QGuiApplication::clipboard();
        // An empty QMimeData, with no formats, stands for a clipboard nobody has written to; the
        // clipboard takes ownership of it.
        clipboard->setMimeData(new QMimeData);
        QVERIFY(clipboard->mimeData() != nullptr && clipboard->mimeData()->formats().isEmpty());
        QTest::keyClick(edit.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Pasting over the empty clipboard leaves the typed text as it was.
        QCOMPARE(text(), QStringLiteral("Note"));
        // Real text on the clipboard is then pasted at the caret, after "Note".
        clipboard->setText(QStringLiteral("：电话"));
        QTest::keyClick(edit.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(text(), QStringLiteral("Note：电话"));
        // Clears the clipboard so later tests start from an empty one.
        clipboard->clear();
    }

    // The editor bound to a blob column of a plain data set: showing rows never edits them.
    void EditorFollowsTheCurrentRow()
    {
        // An in-memory data set with an integer ID and a blob body; row 2 is posted with no body.
        TDataSet dataSet;
        TFieldDef id;
        id.Name = QStringLiteral("C_ID");
        id.DataType = TFieldType::ftInteger;
        TFieldDef body;
        body.Name = QStringLiteral("C_Body");
        body.DataType = TFieldType::ftBlob;
        dataSet.SetFieldDefs({id, body});
        dataSet.Append();
        dataSet.FieldByName(QStringLiteral("C_ID"))->SetAsInteger(1);
        dataSet.FieldByName(QStringLiteral("C_Body"))->SetAsBytes("<html><body><p>第一条</p></body></html>");
        dataSet.Post();
        dataSet.Append();
        dataSet.FieldByName(QStringLiteral("C_ID"))->SetAsInteger(2);
        dataSet.Post();

        TDBRichTextEdit edit;
        edit.SetDataSource(&dataSet);
        edit.SetDataField(QStringLiteral("C_Body"));
        QCOMPARE(edit.property("DataField").toString(), QStringLiteral("C_Body"));
        // After the last Post, row 2 is current and has no body, so the editor starts empty.
        QVERIFY(edit.toPlainText().isEmpty());
        dataSet.First();
        QCOMPARE(edit.toPlainText(), QStringLiteral("第一条"));
        // Loading the first row into the editor neither changes the data set's state nor marks it
        // modified.
        QCOMPARE(dataSet.State(), TDataSetState::dsBrowse);
        QVERIFY(!dataSet.Modified());

        QTextCursor cursor = edit.textCursor();
        cursor.movePosition(QTextCursor::End);
        edit.setTextCursor(cursor);
        // Typing writes the encoded document back into the field, as decoding it below shows.
        QTest::keyClicks(&edit, QStringLiteral("!"));
        QVERIFY(dataSet.State() != TDataSetState::dsBrowse); // the appended row is not in a database: insert state
        QVERIFY(dataSet.Modified());
        TRichTextDocument doc;
        TRichTextCodec::Decode(&doc, dataSet.FieldByName(QStringLiteral("C_Body"))->AsBytes());
        QCOMPARE(doc.toPlainText(), QStringLiteral("第一条!"));
        QVERIFY(edit.document()->isUndoAvailable());
        dataSet.Post();
        QVERIFY(edit.document()->isUndoAvailable()); // posting what is shown does not reload it
        // The caret stays at 4, just after "第一条!".
        QCOMPARE(edit.textCursor().position(), 4);
        dataSet.Edit();
        // Changing the field while the row is being edited reloads the editor; Cancel puts the
        // posted text back.
        dataSet.FieldByName(QStringLiteral("C_Body"))->SetAsBytes("<html><body><p>改了</p></body></html>");
        QCOMPARE(edit.toPlainText(), QStringLiteral("改了"));
        dataSet.Cancel();
        QCOMPARE(edit.toPlainText(), QStringLiteral("第一条!"));

        edit.setReadOnly(true);
        edit.selectAll();
        // Inserting through a cursor changes the document even in read-only mode; the data set
        // must still stay in browse state.
        edit.textCursor().insertText(QStringLiteral("不写入"));
        QCOMPARE(dataSet.State(), TDataSetState::dsBrowse);
    }
};

KQ_TEST_MAIN(TestRichTextCodec)
#include "tst_RichTextCodec.moc"
