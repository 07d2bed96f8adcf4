#pragma once

#include <QByteArray>
#include <QString>

// Finds the code page a text file was written in and decodes it.
//
// A byte-order mark names its Unicode form; UTF-16 and UTF-32 without one show by the zero bytes of
// their ASCII characters; bytes that are valid UTF-8 (plain ASCII among them) are UTF-8. Anything
// else is judged by uchardet and decoded by ICU, with two corrections for what a statistical
// detector gets wrong on the few lines of a small file:
// - bytes that stand in the pairs of a Chinese double-byte code page (a lead byte and a trail byte
//   above ASCII) are read as GB18030 or Big5, whichever reads more of them as the frequent
//   characters of its own table (GB18030 when neither does), where the detector says nothing, a
//   Western code page, or one that does not decode them;
// - an ISO-8859 page is read as its Windows form when the bytes hold that form's letters at 0x80-0x9F
//   (the ISO form has only control characters there), and ISO-8859-1 always as Windows-1252.
// A detector that says nothing of bytes of no double-byte shape leaves the choice to ICU's
// detector, else Windows-1252 (which reads every byte).
class TCodePageDetector
{
public:
    // The code page of the bytes as ICU names it ("UTF-8", "GB18030", "Big5", "windows-1252", ...)
    // and the length of its byte-order mark.
    static QByteArray Detect(const QByteArray &ABytes, qsizetype &AMarkSize);
    // The text of the bytes and the code page it was read in; false when the code page cannot decode
    // them.
    static bool Decode(const QByteArray &ABytes, QString &AText, QByteArray &ACodePage);
    // The name users know a code page by ("Big5", "Windows-1252", "UTF-16LE").
    static QString ShownName(const QByteArray &ACodePage);
};
