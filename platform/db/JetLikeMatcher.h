#pragma once

#include <QString>

#include <memory>
#include <vector>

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
    // AText already folded by JetLikeFold.
    bool MatchesFolded(const char32_t *AText, qsizetype ALength) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> d;
};

// Appends AText as LIKE compares it (code points, letter case folded) to AOut.
void JetLikeFold(const QString &AText, std::vector<char32_t> &AOut);
