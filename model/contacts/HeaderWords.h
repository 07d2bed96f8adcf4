#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

// The header of a column of a file, read for its words whatever program wrote it: in lower case,
// full-width letters, digits and marks as their ASCII forms, Traditional characters as their
// Simplified forms, without a byte-order mark. Its Latin
// words stand between blanks (" phone mobile "), so that a word is found whole ("mail" is not in
// "mailing", "tel" not in "hotel"); a Chinese word is found anywhere. A reader of a kind of record
// keeps tables of words (a kind of field, a label, a side) and asks which entry a header holds.
class THeaderWords
{
public:
    using TWords = std::initializer_list<const char *>;

    // An entry of a table of words: the header names the kind when it holds one of the words
    // (AWhole: when it is one of them and nothing else).
    template <class TKind> struct TEntry
    {
        TKind Kind;
        TWords Words;
        bool Whole = false;
    };

    explicit THeaderWords(const QString &AHeader);

    // The text of a header as it is read: trimmed, lower case, full-width forms folded, in
    // Simplified characters, no byte-order mark.
    static QString Normalized(const QString &AHeader);

    // Whether the header holds one of the words: a Latin word or phrase whole, a Chinese word
    // anywhere.
    bool Has(TWords AWords) const;
    // The first of the words the header holds, nullptr for none.
    const char *Find(TWords AWords) const;
    // Whether the header is one of the words and nothing else (wrappings and numbers aside).
    bool Is(TWords AWords) const;
    // Whether the header holds the word other than inside one of the longer words ("家" but not in
    // "国家").
    bool HasApart(const char *AWord, TWords ALonger) const;
    // The kind of the first entry of the table whose words the header holds, ANone for none.
    template <class TKind> TKind Read(std::initializer_list<TEntry<TKind>> ATable, TKind ANone) const
    {
        for (const TEntry<TKind> &entry : ATable)
            if (entry.Whole ? Is(entry.Words) : Has(entry.Words))
                return entry.Kind;
        return ANone;
    }

    // The number the header ends with ("电话2", "Email 2", "手机号码1", "Phone (3)"), -1 for none.
    int Number() const;

    // The normalised text.
    const QString &Text() const
    {
        return FText;
    }
    // The Latin words between blanks.
    const QString &Words() const
    {
        return FWords;
    }
    // The text without wrappings, blanks, separators and the word "所在" ("所在城市" is "城市").
    const QString &Bare() const
    {
        return FBare;
    }

private:
    QString FText;
    QString FWords;
    QString FBare;
};
