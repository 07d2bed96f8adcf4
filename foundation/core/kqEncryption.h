#pragma once

#include <QString>

// A reversible scrambling of text into printable ASCII (codes 32 to 126) under an integer key.
// It is no cipher: it only keeps stored values from being readable at a glance.
//
// The text is scrambled as its UTF-8 bytes, so any text (Chinese included) comes back unchanged;
// the scrambled form has two characters per byte.
class TkqEncryption
{
public:
    static QString Scramble(const QString &AText, int AKey);
    // Never fails: a text not scrambled with this key gives meaningless text, or the empty string
    // when its length is odd.
    static QString Unscramble(const QString &AText, int AKey);
    // The strict form for stored values: false, with APlain untouched, unless AText is exactly what
    // Scramble makes (even length, printable characters that unshift to hex digits, bytes that are
    // UTF-8). A damaged value or one scrambled under another key is then told apart from an empty one.
    static bool TryUnscramble(const QString &AText, int AKey, QString &APlain);
};
