#pragma once

#include "platform/db/DataSet.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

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
