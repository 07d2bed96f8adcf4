#pragma once

#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDomainBase.h"

#include <QHash>
#include <QList>
#include <QString>

// The rows of many records of one class read with one query, for the loads by key (not connected)
// that follow in this thread while it lives (TDataMapper::Load): a command over many records
// reads a batch's rows at once instead of a query per record, and the objects are the same as
// those loaded one by one. Loads of other keys, of other tables and connected loads query as
// before. The rows are those read when it was made: it lives only while the work it serves
// writes none of them before loading them. Scopes nest; the innermost answers first.
class TPreloadedRows
{
public:
    TPreloadedRows(const TDomainClass *ADomainClass, const QList<int> &AIDs);
    ~TPreloadedRows();
    TPreloadedRows(const TPreloadedRows &) = delete;
    TPreloadedRows &operator=(const TPreloadedRows &) = delete;

    // Whether the record of the key exists (was read).
    bool Contains(int AID) const
    {
        return FRowOfKey.contains(AID);
    }
    // A source of the key's row alone, detached and in edit state, as a load by key gives; nullptr
    // when no scope of this thread holds the table's row of that key.
    static IDataSetSourcePtr SourceOf(const QString &ATable, int AID);

private:
    QString FTable;
    QString FKeyField;
    IDataSetSourcePtr FRows;
    QHash<int, int> FRowOfKey;
    TPreloadedRows *FOuter;
};
