#pragma once

#include <QString>

#include <memory>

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

private:
    struct TImpl;
    std::unique_ptr<TImpl> d;
};
