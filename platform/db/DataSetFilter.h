#pragma once

#include "platform/db/DataSet.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The texts of one text field as LIKE compares them (letter case folded), one slot per row of a
// data set by its storage index, in one block of memory: a text whose characters all lie below
// U+0100 (pinyin abbreviations, Latin names) one byte per character, any other (Chinese) in
// UTF-16, each after its length. The data set marks a row's slot stale whenever the row's value
// changes and computes stale slots again before they are read. Private to platform/db.
class TFoldedColumn
{
public:
    enum class TKind
    {
        Null,
        Other, // the value is not a text, or the slot is stale
        Narrow,
        Wide
    };
    struct TText
    {
        TKind Kind;
        const void *Data; // uchar (Narrow) or char16_t (Wide)
        qsizetype Length; // in units
    };

    void Clear();
    void Invalidate(int AStorage);
    bool IsStale(int AStorage) const
    {
        return size_t(AStorage) >= FSlots.size() || FSlots[size_t(AStorage)] == Stale;
    }
    // False when the block has no room left for the text (the slot stays stale).
    bool Set(int AStorage, const QVariant &AValue);
    // Drops the texts of changed rows once they take more room than the rows' own.
    void Compact();
    // Room for the slots of ARows rows and about ABytes of text.
    void Reserve(size_t ARows, size_t ABytes);
    size_t MemoryUsed() const
    {
        return FText.capacity() + FSlots.capacity() * sizeof(quint32);
    }
    TText Text(int AStorage) const
    {
        return TextAt(FSlots[size_t(AStorage)]);
    }
    // For the processor: the slot of a row read soon.
    void Prefetch(int AStorage) const
    {
        if (size_t(AStorage) < FSlots.size() && FSlots[size_t(AStorage)] < Other)
            __builtin_prefetch(FText.data() + FSlots[size_t(AStorage)]);
    }

private:
    // A slot: the offset of the row's text in FText, or one of these.
    static constexpr quint32 Stale = 0xFFFFFFFF;
    static constexpr quint32 Null = 0xFFFFFFFE;
    static constexpr quint32 Other = 0xFFFFFFFD;
    TText TextAt(quint32 ASlot) const
    {
        const quint32 slot = ASlot;
        if (slot >= Other)
            return {slot == Null ? TKind::Null : TKind::Other, nullptr, 0};
        const uchar *p = FText.data() + slot;
        // The length in units, seven bits a byte, the lowest bit of the whole telling a wide text.
        quint64 header = *p & 0x7F;
        for (int shift = 7; *p++ & 0x80; shift += 7)
            header |= quint64(*p & 0x7F) << shift;
        const qsizetype length = qsizetype(header >> 1);
        if (!(header & 1))
            return {TKind::Narrow, p, length};
        p += (p - FText.data()) & 1; // UTF-16 starts at an even offset
        return {TKind::Wide, p, length};
    }
    // The bytes a slot's text takes from its offset on.
    size_t Extent(quint32 ASlot) const;
    void Append(const std::u16string &AFolded, bool ANarrow);
    std::vector<uchar> FText;
    std::vector<quint32> FSlots;
    size_t FLive = 0; // bytes that slots refer to
};

// Evaluates a filter condition over in-memory rows exactly as SQLite evaluates the same WHERE
// clause: the rows are offered to a private in-memory database as a virtual table whose columns
// carry the fields' declared types (affinity) and collations, and the connection's functions
// (Jet's LIKE, the date functions) are registered there. A condition made only of LIKE tests on
// text fields joined by OR and AND (the form the quick filter and locate build) is judged in C++
// with the same LIKE over the values in place, with SQL's rules for NULL. Private to platform/db.
class TDataSetFilter
{
public:
    // Raises EDatabaseError when the condition cannot be compiled.
    TDataSetFilter(const QList<TFieldDef> &ADefs, const QString &ACondition);
    ~TDataSetFilter();
    TDataSetFilter(const TDataSetFilter &) = delete;
    TDataSetFilter &operator=(const TDataSetFilter &) = delete;

    QString Condition() const
    {
        return FCondition;
    }

    // AMatch[i] tells whether ARows[i] meets the condition.
    void Evaluate(const std::vector<const QVector<QVariant> *> &ARows, std::vector<char> &AMatch);
    bool Matches(const QVector<QVariant> &AValues);

    // The text fields the condition's LIKE tests read when it is judged in C++; empty when it has
    // another form.
    const std::vector<int> &LikeFields() const;
    // Judges the rows AStorage (storage indexes) by their folded texts, AColumns[f] holding the
    // computed slots of each field f of LikeFields. False when a row's field holds a value that is
    // not a text: the caller judges through Evaluate then.
    bool EvaluateFolded(const std::vector<int> &AStorage, const std::vector<TFoldedColumn> &AColumns,
                        std::vector<char> &AMatch) const;

private:
    friend struct TFilterModule;
    struct TLikeCondition;
    std::unique_ptr<TLikeCondition> FLike; // the condition judged in C++, when it has that form
    void EvaluateInSQLite(const std::vector<const QVector<QVariant> *> &ARows, std::vector<char> &AMatch);
    QString FCondition;
    QByteArray FSchema;
    sqlite3 *FDb = nullptr;
    sqlite3_stmt *FStmt = nullptr;
    const std::vector<const QVector<QVariant> *> *FRows = nullptr;
};
