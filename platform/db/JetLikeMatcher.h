#pragma once

#include <QString>

#include <memory>
#include <string>

// A Jet LIKE pattern (%, _ and [..], letter case ignored) compiled once, for matching many texts
// in C++ exactly as the connections' like(pattern, text) does.
class TJetLikeMatcher
{
public:
    explicit TJetLikeMatcher(const QString &APattern);
    ~TJetLikeMatcher();
    TJetLikeMatcher(TJetLikeMatcher &&) noexcept;
    TJetLikeMatcher &operator=(TJetLikeMatcher &&) noexcept;
    bool Matches(const QString &AText) const;
    // AText already folded by JetLikeFold: one byte per character when every character is below
    // U+0100, UTF-16 otherwise; ALength counts its units.
    bool MatchesFolded(const uchar *AText, qsizetype ALength) const;
    bool MatchesFolded(const char16_t *AText, qsizetype ALength) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> d;
};

// Sets AOut to AText as LIKE compares it (letter case folded, UTF-16) and tells whether every
// character of it is below U+0100.
bool JetLikeFold(const QString &AText, std::u16string &AOut);
