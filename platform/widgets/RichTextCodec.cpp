/*
 * Stores formatted text as sanitized HTML and reads it back. Reading goes Decode, then FromHtml,
 * then LooksLikeHtml, and then Sanitize, which splits the HTML into comments, style elements and
 * tags and passes each to SanitizeTag or SanitizeCss. Writing goes Encode, then ToHtml: it tests
 * copies of every format with EscapeFamilies and, only when a font name needs it, writes the HTML
 * from a cloned document whose formats were rewritten. SplitDataUri is the single test for an
 * embedded picture. IsEmbeddedImage, DecodeEmbeddedImage, the sanitizers and
 * TRichTextDocument::loadResource all rely on it, and ImageDataUri makes the URIs that test
 * accepts.
 */
#include "platform/widgets/RichTextCodec.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace
{
// The only picture types a data URI may name. SplitDataUri maps "jpg" to "jpeg" before looking a
// type up here, so "image/tiff" is refused.
const QStringList &EmbeddedImageTypes()
{
    static const QStringList types{QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                                   QStringLiteral("bmp")};
    return types;
}

// The payload of "data:image/<type>;base64,<data>", with the type checked against what we read.
bool SplitDataUri(const QString &AName, QString *AType, QByteArray *APayload)
{
    // The pattern is anchored at both ends and the payload may hold only base64 characters and
    // whitespace, so a URI with any parameter or other character fails as a whole. For example,
    // "data:image/JPG;base64,AAAA" gives the type "jpeg".
    static const QRegularExpression re(QStringLiteral("^\\s*data:image/([a-z]+);base64,([A-Za-z0-9+/=\\s]*)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = re.match(AName);
    if (!match.hasMatch())
        return false;
    QString type = match.captured(1).toLower();
    if (type == QLatin1String("jpg"))
        type = QStringLiteral("jpeg");
    if (!EmbeddedImageTypes().contains(type))
        return false;
    // With both out-pointers null this is a pure check: IsEmbeddedImage calls it that way and
    // nothing gets decoded.
    if (AType != nullptr)
        *AType = type;
    if (APayload != nullptr)
        *APayload = QByteArray::fromBase64(match.captured(2).toLatin1());
    return true;
}

// Attribute and CSS text is matched raw, so encoded quotes and ampersands are turned back before
// the data-URI test. Only these three entities are undone, and "&amp;" comes last so that
// "&amp;quot;" yields "&quot;" rather than a quote.
QString UnescapeAttribute(QString AValue)
{
    AValue.replace(QLatin1String("&quot;"), QLatin1String("\""));
    AValue.replace(QLatin1String("&#39;"), QLatin1String("'"));
    AValue.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return AValue.trimmed();
}

// CSS inside a style attribute or element: url(...) that is not an embedded picture becomes
// "none", and @import rules go.
QString SanitizeCss(const QString &ACss)
{
    // Removes everything from "@import" to the next semicolon, or to the end of the text when
    // there is none.
    static const QRegularExpression importRe(QStringLiteral("@import[^;]*;?"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The back-reference makes the closing quote match the opening one, the entity "&quot;"
    // included. The lazy group stops at the first such close, so "url('back.png')" captures
    // "back.png" and is replaced by "none".
    static const QRegularExpression urlRe(QStringLiteral("url\\(\\s*(&quot;|[\"']?)(.*?)\\1\\s*\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString css = ACss;
    css.remove(importRe);
    QString result;
    qsizetype last = 0;
    auto it = urlRe.globalMatch(css);
    while (it.hasNext())
    {
        const QRegularExpressionMatch match = it.next();
        result += css.mid(last, match.capturedStart() - last);
        // An embedded picture keeps its whole original url(...) text, quotes included.
        result += TRichTextCodec::IsEmbeddedImage(UnescapeAttribute(match.captured(2))) ? match.captured(0)
                                                                                        : QStringLiteral("none");
        last = match.capturedEnd();
    }
    result += css.mid(last);
    return result;
}

// One start tag with its outside references removed; nullptr-equivalent (empty) for tags that
// only load something (<link>).
QString SanitizeTag(const QString &ATag)
{
    // The optional slash lets closing tags get a name too, so "</script>" is dropped just like
    // "<script>".
    static const QRegularExpression nameRe(QStringLiteral("^<\\s*/?\\s*([A-Za-z0-9]+)"));
    const QString name = nameRe.match(ATag).captured(1).toLower();
    if (name == QLatin1String("link") || name == QLatin1String("script") || name == QLatin1String("iframe") ||
        name == QLatin1String("object") || name == QLatin1String("embed") || name == QLatin1String("base"))
        return QString();
    // A value is double-quoted, single-quoted or unquoted up to whitespace, ">" or a quote.
    // Attributes without a value never match and pass through with the text between matches.
    static const QRegularExpression attrRe(
        QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>\"']+)"));
    QString result;
    qsizetype last = 0;
    auto it = attrRe.globalMatch(ATag);
    while (it.hasNext())
    {
        const QRegularExpressionMatch match = it.next();
        result += ATag.mid(last, match.capturedStart() - last);
        // last moves past the attribute before any continue, so a dropped on... handler leaves no
        // trace in the result.
        last = match.capturedEnd();
        const QString attribute = match.captured(1).toLower();
        QString value = match.captured(2);
        const QChar quote =
            value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')) ? value.at(0) : QChar();
        // The quotes are removed so that the bare value can be tested and rewritten. They are put
        // back when the attribute is written.
        if (!quote.isNull())
            value = value.mid(1, value.size() - 2);
        if (attribute == QLatin1String("src") || attribute == QLatin1String("background") ||
            attribute == QLatin1String("srcset") || attribute == QLatin1String("lowsrc"))
        {
            // A reference that is not an embedded picture keeps its attribute with an empty value,
            // so src="a.png" becomes src="".
            if (!TRichTextCodec::IsEmbeddedImage(UnescapeAttribute(value)))
                value.clear();
        }
        else if (attribute == QLatin1String("style"))
            value = SanitizeCss(value);
        else if (attribute.startsWith(QLatin1String("on")))
            continue; // event handlers mean nothing to us
        // Unquoted values are written back in double quotes. The attribute keeps its own letter
        // case; only the comparisons use the lower-case copy.
        const QString q = quote.isNull() ? QStringLiteral("\"") : QString(quote);
        result += match.captured(1) + QLatin1Char('=') + q + value + q;
    }
    result += ATag.mid(last);
    return result;
}

// A font name as the style sheet reads it back from between the quotes Qt's HTML writer puts
// around it. The writer escapes nothing: a backslash (a font "A\" of an RTF file) escaped the
// closing quote and swallowed the declarations after it (each empty paragraph in that font gained a
// line at every save), and a name with both kinds of quote ended early.
bool NeedsEscaping(const QString &AName)
{
    // A name with one kind of quote and no backslash is left exactly as the writer gives it.
    return AName.contains(QLatin1Char('\\')) || (AName.contains(QLatin1Char('\'')) && AName.contains(QLatin1Char('"')));
}

QString EscapedFamily(const QString &AName)
{
    const auto isHexDigit = [](QChar AChar) {
        return (AChar >= u'0' && AChar <= u'9') || (AChar >= u'a' && AChar <= u'f') || (AChar >= u'A' && AChar <= u'F');
    };
    // A name with an apostrophe goes between double quotes.
    const bool doubleQuoted = AName.contains(QLatin1Char('\''));
    QString result;
    for (qsizetype i = 0; i < AName.size(); ++i)
    {
        const QChar c = AName.at(i);
        if (c == u'\\')
        {
            // Example: for the name "A\1", the backslash becomes two and the hex digit "1" becomes
            // the code "\000031", giving "A\\\000031".
            result += QLatin1String("\\\\");
            // Qt's style sheets read the second backslash of "\\" again, as the start of a
            // character code, when a hex digit follows: that digit goes as a code of its own.
            if (i + 1 < AName.size() && isHexDigit(AName.at(i + 1)))
                result += QStringLiteral("\\%1").arg(AName.at(++i).unicode(), 6, 16, QLatin1Char('0'));
        }
        else if (c == u'"' && doubleQuoted)
            result += QLatin1String("\\\"");
        else
            result += c;
    }
    return result;
}

// AFormat's font names escaped for the HTML writer; false when none needed it.
bool EscapeFamilies(QTextFormat &AFormat)
{
    bool changed = false;
    // Both the family list and the single family property are checked, and changed reports a
    // change in either.
    if (AFormat.hasProperty(QTextFormat::FontFamilies))
    {
        QStringList families = AFormat.property(QTextFormat::FontFamilies).toStringList();
        for (QString &family : families)
            if (NeedsEscaping(family))
            {
                family = EscapedFamily(family);
                changed = true;
            }
        // The list is written back only when some entry changed, so a format with no such name
        // keeps its property untouched.
        if (changed)
            AFormat.setProperty(QTextFormat::FontFamilies, families);
    }
    if (AFormat.hasProperty(QTextFormat::FontFamily))
    {
        const QString family = AFormat.stringProperty(QTextFormat::FontFamily);
        if (NeedsEscaping(family))
        {
            AFormat.setProperty(QTextFormat::FontFamily, EscapedFamily(family));
            changed = true;
        }
    }
    return changed;
}

// The document's HTML with its font names escaped, written from a copy (the document itself keeps
// the names as they are).
QString HtmlWithEscapedFamilies(const QTextDocument *ADocument)
{
    // The clone belongs to the unique_ptr and is freed on return. All rewriting happens on it.
    const std::unique_ptr<QTextDocument> copy(ADocument->clone());
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next())
    {
        QTextCursor cursor(block);
        // The block's own character format is what an empty paragraph carries. The fragments below
        // do not cover it.
        QTextFormat blockChars = block.charFormat();
        if (EscapeFamilies(blockChars))
            cursor.setBlockCharFormat(blockChars.toCharFormat());
        struct TRun
        {
            int Position;
            int Length;
            QTextCharFormat Format;
        };
        // Fragments are only collected during the walk and formatted after it, so that the
        // fragments under the iterator are not changed while it runs.
        QList<TRun> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it)
        {
            QTextFormat format = it.fragment().charFormat();
            if (EscapeFamilies(format))
                runs.append({it.fragment().position(), it.fragment().length(), format.toCharFormat()});
        }
        for (const TRun &run : runs)
        {
            // The selection spans exactly the fragment's characters, and setCharFormat replaces
            // their format with the escaped one.
            cursor.setPosition(run.Position);
            cursor.setPosition(run.Position + run.Length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(run.Format);
        }
    }
    return copy->toHtml();
}
} // namespace

QVariant TRichTextDocument::loadResource(int AType, const QUrl &AName)
{
    // Only pictures that travel inside the text; the base class would read files and ask the
    // parent widget, which could reach anything the user can read.
    if (AType == QTextDocument::ImageResource && TRichTextCodec::IsEmbeddedImage(AName.toString()))
    {
        // A URI that passes the test but whose bytes do not decode gives a null image, and the
        // call falls through to an empty QVariant.
        const QImage image = TRichTextCodec::DecodeEmbeddedImage(AName.toString());
        if (!image.isNull())
            return image;
    }
    return QVariant();
}

bool TRichTextCodec::IsEmbeddedImage(const QString &AName)
{
    return SplitDataUri(AName, nullptr, nullptr);
}

QImage TRichTextCodec::DecodeEmbeddedImage(const QString &AName)
{
    QString type;
    QByteArray payload;
    // The checked type is passed to loadFromData as the format name for the payload.
    if (!SplitDataUri(AName, &type, &payload))
        return QImage();
    QImage image;
    image.loadFromData(payload, type.toLatin1().constData());
    return image;
}

QString TRichTextCodec::ImageDataUri(const QByteArray &AFileBytes, QImage *AImage)
{
    QBuffer buffer;
    buffer.setData(AFileBytes);
    buffer.open(QIODevice::ReadOnly);
    // QImageReader finds the format from the bytes themselves. The format is read before read() so
    // that it can be used afterwards.
    QImageReader reader(&buffer);
    const QString format = QString::fromLatin1(reader.format()).toLower();
    const QImage image = reader.read();
    if (image.isNull())
        return QString();
    if (AImage != nullptr)
        *AImage = image;
    QString type = format == QLatin1String("jpg") ? QStringLiteral("jpeg") : format;
    // BMP and any other format Qt reads goes through the QImage overload and is re-encoded as PNG.
    // PNG, JPEG and GIF bytes are embedded unchanged.
    if (type != QLatin1String("png") && type != QLatin1String("jpeg") && type != QLatin1String("gif"))
        return ImageDataUri(image);
    return QStringLiteral("data:image/%1;base64,%2").arg(type, QString::fromLatin1(AFileBytes.toBase64()));
}

QString TRichTextCodec::ImageDataUri(const QImage &AImage)
{
    if (AImage.isNull())
        return QString();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The picture is always written as PNG, whatever it was loaded from.
    AImage.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

QString TRichTextCodec::Sanitize(const QString &AHtml)
{
    // The alternatives are tried in order: comments, then whole style elements with their content
    // captured, then any other tag. Dot-matches-everything lets comments and style elements span
    // lines. Text between matches is copied unchanged.
    static const QRegularExpression tagRe(QStringLiteral("<!--.*?-->|<style[^>]*>(.*?)</style\\s*>|<[^>]*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    QString result;
    result.reserve(AHtml.size());
    qsizetype last = 0;
    auto it = tagRe.globalMatch(AHtml);
    while (it.hasNext())
    {
        const QRegularExpressionMatch match = it.next();
        result += AHtml.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const QString tag = match.captured(0);
        // Comments are dropped whole.
        if (tag.startsWith(QLatin1String("<!--")))
            continue;
        // Group 1 is set only when a style element matched. Its opening tag, up to the first ">",
        // goes through SanitizeTag, its content through SanitizeCss, and the closing tag is
        // written back as "</style>".
        if (match.capturedStart(1) >= 0)
        {
            const qsizetype open = tag.indexOf(QLatin1Char('>')) + 1;
            result += SanitizeTag(tag.left(open)) + SanitizeCss(match.captured(1)) + QStringLiteral("</style>");
        }
        else
            result += SanitizeTag(tag);
    }
    result += AHtml.mid(last);
    return result;
}

bool TRichTextCodec::LooksLikeHtml(const QString &AText)
{
    // Only the first 512 characters are looked at. For example, "Call back tomorrow" counts as
    // plain text.
    const QString head = AText.left(512).trimmed();
    return head.startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive) ||
           head.startsWith(QLatin1String("<html"), Qt::CaseInsensitive) ||
           head.contains(QLatin1String("qrichtext"), Qt::CaseInsensitive);
}

QString TRichTextCodec::ToHtml(const QTextDocument *ADocument)
{
    const QList<QTextFormat> formats = ADocument->allFormats();
    // The lambda takes each format by value, so the document's formats stay unchanged. any_of
    // stops at the first format that needs escaping, and the document is cloned only then.
    if (std::any_of(formats.begin(), formats.end(), [](QTextFormat AFormat) { return EscapeFamilies(AFormat); }))
        return HtmlWithEscapedFamilies(ADocument);
    return ADocument->toHtml();
}

QByteArray TRichTextCodec::Encode(const QTextDocument *ADocument)
{
    return ToHtml(ADocument).toUtf8();
}

void TRichTextCodec::FromHtml(QTextDocument *ADocument, const QString &AHtml)
{
    // An empty text clears the document. HTML is sanitized before setHtml, so loading never sees
    // an outside reference.
    if (AHtml.isEmpty())
        ADocument->clear();
    else if (LooksLikeHtml(AHtml))
        ADocument->setHtml(Sanitize(AHtml));
    else
        ADocument->setPlainText(AHtml);
    // Runs after every branch, so loading never shows up as an edit or as a step to undo.
    ADocument->clearUndoRedoStacks();
    ADocument->setModified(false);
}

void TRichTextCodec::Decode(QTextDocument *ADocument, const QByteArray &AData)
{
    // The stored bytes are read as UTF-8, as Encode writes them.
    FromHtml(ADocument, QString::fromUtf8(AData));
}
