#include "platform/widgets/RichTextCodec.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <QUrl>

namespace
{
const QStringList &EmbeddedImageTypes()
{
    static const QStringList types{QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                                   QStringLiteral("bmp")};
    return types;
}

// The payload of "data:image/<type>;base64,<data>", with the type checked against what we read.
bool SplitDataUri(const QString &AName, QString *AType, QByteArray *APayload)
{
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
    if (AType != nullptr)
        *AType = type;
    if (APayload != nullptr)
        *APayload = QByteArray::fromBase64(match.captured(2).toLatin1());
    return true;
}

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
    static const QRegularExpression importRe(QStringLiteral("@import[^;]*;?"),
                                             QRegularExpression::CaseInsensitiveOption);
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
    static const QRegularExpression nameRe(QStringLiteral("^<\\s*/?\\s*([A-Za-z0-9]+)"));
    const QString name = nameRe.match(ATag).captured(1).toLower();
    if (name == QLatin1String("link") || name == QLatin1String("script") || name == QLatin1String("iframe") ||
        name == QLatin1String("object") || name == QLatin1String("embed") || name == QLatin1String("base"))
        return QString();
    static const QRegularExpression attrRe(
        QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>\"']+)"));
    QString result;
    qsizetype last = 0;
    auto it = attrRe.globalMatch(ATag);
    while (it.hasNext())
    {
        const QRegularExpressionMatch match = it.next();
        result += ATag.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const QString attribute = match.captured(1).toLower();
        QString value = match.captured(2);
        const QChar quote =
            value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')) ? value.at(0) : QChar();
        if (!quote.isNull())
            value = value.mid(1, value.size() - 2);
        if (attribute == QLatin1String("src") || attribute == QLatin1String("background") ||
            attribute == QLatin1String("srcset") || attribute == QLatin1String("lowsrc"))
        {
            if (!TRichTextCodec::IsEmbeddedImage(UnescapeAttribute(value)))
                value.clear();
        }
        else if (attribute == QLatin1String("style"))
            value = SanitizeCss(value);
        else if (attribute.startsWith(QLatin1String("on")))
            continue; // event handlers mean nothing to us
        const QString q = quote.isNull() ? QStringLiteral("\"") : QString(quote);
        result += match.captured(1) + QLatin1Char('=') + q + value + q;
    }
    result += ATag.mid(last);
    return result;
}
} // namespace

QVariant TRichTextDocument::loadResource(int AType, const QUrl &AName)
{
    // Only pictures that travel inside the text; the base class would read files and ask the
    // parent widget, which could reach anything the user can read.
    if (AType == QTextDocument::ImageResource && TRichTextCodec::IsEmbeddedImage(AName.toString()))
    {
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
    QImageReader reader(&buffer);
    const QString format = QString::fromLatin1(reader.format()).toLower();
    const QImage image = reader.read();
    if (image.isNull())
        return QString();
    if (AImage != nullptr)
        *AImage = image;
    QString type = format == QLatin1String("jpg") ? QStringLiteral("jpeg") : format;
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
    AImage.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

QString TRichTextCodec::Sanitize(const QString &AHtml)
{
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
        if (tag.startsWith(QLatin1String("<!--")))
            continue;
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
    const QString head = AText.left(512).trimmed();
    return head.startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive) ||
           head.startsWith(QLatin1String("<html"), Qt::CaseInsensitive) ||
           head.contains(QLatin1String("qrichtext"), Qt::CaseInsensitive);
}

QString TRichTextCodec::ToHtml(const QTextDocument *ADocument)
{
    return ADocument->toHtml();
}

QByteArray TRichTextCodec::Encode(const QTextDocument *ADocument)
{
    return ToHtml(ADocument).toUtf8();
}

void TRichTextCodec::FromHtml(QTextDocument *ADocument, const QString &AHtml)
{
    if (AHtml.isEmpty())
        ADocument->clear();
    else if (LooksLikeHtml(AHtml))
        ADocument->setHtml(Sanitize(AHtml));
    else
        ADocument->setPlainText(AHtml);
    ADocument->clearUndoRedoStacks();
    ADocument->setModified(false);
}

void TRichTextCodec::Decode(QTextDocument *ADocument, const QByteArray &AData)
{
    FromHtml(ADocument, QString::fromUtf8(AData));
}
