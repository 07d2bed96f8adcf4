#pragma once

#include "foundation/db/kqDB.h"

#include <QList>
#include <QString>

// The SELECT statements of the program, opened on a connection in the caller's open mode. Column
// lists, conditions and order clauses are passed in ready made: callers build them from names the
// program knows and the connection's literal functions.
class TDataGateway
{
public:
    static bool RecordExists(TkqConnectionBase *AConnection, const QString &ATable, const QString &AColumns,
                             const QString &AWhere);
    static IDataSetSourcePtr SelectByID(TkqConnectionBase *AConnection, const QString &ATable, const QString &AColumns,
                                        quint8 AMode, int AID, const QString &AKeyField);
    static IDataSetSourcePtr SelectAll(TkqConnectionBase *AConnection, const QString &ATable, const QString &AOrderBy,
                                       const QString &AColumns, quint8 AMode);
    static IDataSetSourcePtr SelectWhere(TkqConnectionBase *AConnection, const QString &ATable, const QString &AOrderBy,
                                         const QString &AColumns, quint8 AMode, const QString &AWhere);
    // The same rows read where the user's thread stays free (TkqConnectionBase::OpenQueryInBackground);
    // ADone runs when they can be taken.
    static IkqPendingRowsPtr SelectWhereInBackground(TkqConnectionBase *AConnection, const QString &ATable,
                                                     const QString &AColumns, quint8 AMode, const QString &AWhere,
                                                     std::function<void()> ADone);
    static IDataSetSourcePtr SelectByFieldValue(TkqConnectionBase *AConnection, const QString &ATable,
                                                const QString &AColumns, quint8 AMode, int AValue,
                                                const QString &AFieldName);
    static IDataSetSourcePtr SelectByIDs(TkqConnectionBase *AConnection, const QString &ATable, const QString &AColumns,
                                         quint8 AMode, const QList<int> &AIDs, const QString &AKeyField);
};
