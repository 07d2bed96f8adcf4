#pragma once

#include "platform/db/DataSet.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The texts of one text field as LIKE compares them (code points, letter case folded), one slot per
// row of a data set by its storage index, in one block of memory. The data set marks a row's slot
// stale whenever the row's value changes and computes stale slots again before they are read.
// Private to platform/db.
class TFoldedColumn
{
public:
    static constexpr qint32 Stale = -3; // not computed since the row's value last changed
    static constexpr qint32 Other = -2; // the value is not a text
    static constexpr qint32 Null = -1;

    void Clear();
    void Invalidate(int AStorage);
    bool IsStale(int AStorage) const
    {
        return size_t(AStorage) >= FSlots.size() || FSlots[size_t(AStorage)].Length == Stale;
    }
    void Set(int AStorage, const QVariant &AValue);
    // Drops the texts of changed rows once they take more room than the rows' own.
    void Compact();
    qint32 Length(int AStorage) const
    {
        return FSlots[size_t(AStorage)].Length;
    }
    const char32_t *Text(int AStorage) const
    {
        return FText.data() + FSlots[size_t(AStorage)].Start;
    }
    // For the processor: the slot of a row read soon.
    void Prefetch(int AStorage) const
    {
        if (size_t(AStorage) < FSlots.size())
            __builtin_prefetch(FText.data() + FSlots[size_t(AStorage)].Start);
    }

private:
    struct TSlot
    {
        quint32 Start = 0;
        qint32 Length = Stale;
    };
    std::vector<char32_t> FText;
    std::vector<TSlot> FSlots;
    size_t FLive = 0; // code points that slots refer to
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
