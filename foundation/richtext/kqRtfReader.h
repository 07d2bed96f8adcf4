#pragma once

#include <QByteArray>
#include <QTextDocumentFragment>

#include <optional>

// Reads a document in Rich Text Format, as word processors write it, into formatted text for the
// rich-text editor: paragraphs with their alignment, indents and spacing; bold, italic, underline,
// strike-out, super- and subscript, font name and size, text and background colours; East Asian
// text takes the font, size, bold and italic a \dbch run gives it apart from the Western ones (the
// associated properties \af, \afs, \ab, \ai, as word processors write them). Text comes as
// \uN escapes (with the \ucN count of fallback characters after each) or as bytes in the code page
// of the file or of the font they are written in (\ansicpgN, \fcharsetN, \cpgN): GBK, Big5,
// windows-1252 and the other Windows code pages.
//
// What the editor has no use for is passed over: style sheets, document information, headers and
// footers, footnotes, pictures, objects, field instructions and every destination marked ignorable.
// A table's cells come as text separated by tabs, each row a paragraph.
//
// The reader takes any bytes without harm: it keeps no recursion, takes numbers of any length (each
// value is clamped to what its property can hold), and counts a nesting of groups deeper than
// MaxGroupDepth as a broken file.
class TkqRtfReader
{
public:
    static constexpr int MaxGroupDepth = 500;

    // The document the bytes hold; none when they are not RTF or the file is broken (cut short with
    // groups left open, nested too deep).
    static std::optional<QTextDocumentFragment> Read(const QByteArray &ABytes);
};
