#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTextDocument>
#include <QVariant>

// How formatted text with its pictures is stored in a record's column: one self-contained HTML text
// (UTF-8 in binary columns) whose pictures are embedded as "data:" URIs. Reading never reaches
// outside the text: a picture, style sheet or background that names a file or a network address
// is dropped, never fetched.

// A document that resolves only embedded pictures; every other resource it would load stays empty.
class TRichTextDocument : public QTextDocument
{
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int AType, const QUrl &AName) override;
};

class TRichTextCodec
{
public:
    // The document as stored.
    static QString ToHtml(const QTextDocument *ADocument);
    static QByteArray Encode(const QTextDocument *ADocument);
    // Replaces the document's content with a stored text. Text that is not HTML (an old plain
    // comment) is taken as plain text. The undo history is cleared and the document is unmodified.
    static void FromHtml(QTextDocument *ADocument, const QString &AHtml);
    static void Decode(QTextDocument *ADocument, const QByteArray &AData);

    // HTML with every reference to an outside resource removed (pictures, style sheets, imports and
    // backgrounds that are not embedded pictures).
    static QString Sanitize(const QString &AHtml);
    static bool LooksLikeHtml(const QString &AText);

    // Whether a resource name is an embedded picture this program reads (PNG, JPEG, GIF, BMP).
    static bool IsEmbeddedImage(const QString &AName);
    static QImage DecodeEmbeddedImage(const QString &AName);
    // The "data:" URI of a picture file's bytes; JPEG, PNG and GIF stay as they are, anything else
    // Qt reads is converted to PNG. Empty when the bytes are no picture.
    static QString ImageDataUri(const QByteArray &AFileBytes, QImage *AImage = nullptr);
    static QString ImageDataUri(const QImage &AImage);
};
