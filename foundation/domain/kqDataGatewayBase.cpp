/*
 * Builds SELECT statements as text by filling placeholders with the table, columns, condition and
 * order the caller passes in. Each statement is then opened through the connection's OpenQuery, or
 * through OpenQueryInBackground for the background variant. SelectWhere and
 * SelectWhereInBackground build their text with the same helper. SelectByFieldValue goes through
 * SelectWhere with an equality condition.
 */
#include "foundation/domain/kqDataGatewayBase.h"

namespace
{
// An empty order gives an empty clause, so the statement just ends with a trailing space.
QString OrderClause(const QString &AOrderBy)
{
    return AOrderBy.isEmpty() ? QString() : QStringLiteral("ORDER BY %1").arg(AOrderBy);
}

QString SelectWhereText(const QString &ATable, const QString &AOrderBy, const QString &AColumns, const QString &AWhere)
{
    // The arguments fill %1 to %4 by position, whatever order the placeholders take in the text.
    // For example ("T", "ID", "A = 1", "*") gives "SELECT * FROM T WHERE A = 1 ORDER BY ID".
    return QStringLiteral("SELECT %3 FROM %1 WHERE %2 %4").arg(ATable, AWhere, AColumns, OrderClause(AOrderBy));
}
} // namespace

bool TDataGateway::RecordExists(TkqConnectionBase *AConnection, const QString &ATable, const QString &AColumns,
                                const QString &AWhere)
{
    // LIMIT 1 stops at the first match, since only whether the result is empty matters. The query
    // is opened in mode 0.
    const QString sql = QStringLiteral("SELECT %3 FROM %1 WHERE %2 LIMIT 1").arg(ATable, AWhere, AColumns);
    return !AConnection->OpenQuery(sql, 0)->GetDataSet()->IsEmpty();
}

IDataSetSourcePtr TDataGateway::SelectByID(TkqConnectionBase *AConnection, const QString &ATable,
                                           const QString &AColumns, quint8 AMode, int AID, const QString &AKeyField)
{
    // For example, table "Person", key "ID", AID 7 and columns "*" give "SELECT * FROM Person
    // WHERE ID = 7".
    return AConnection->OpenQuery(
        QStringLiteral("SELECT %4 FROM %1 WHERE %2 = %3").arg(ATable, AKeyField, QString::number(AID), AColumns),
        AMode);
}

IDataSetSourcePtr TDataGateway::SelectAll(TkqConnectionBase *AConnection, const QString &ATable,
                                          const QString &AOrderBy, const QString &AColumns, quint8 AMode)
{
    // With no order this reads "SELECT * FROM T ", in the file's own row order.
    return AConnection->OpenQuery(QStringLiteral("SELECT %2 FROM %1 %3").arg(ATable, AColumns, OrderClause(AOrderBy)),
                                  AMode);
}

IDataSetSourcePtr TDataGateway::SelectWhere(TkqConnectionBase *AConnection, const QString &ATable,
                                            const QString &AOrderBy, const QString &AColumns, quint8 AMode,
                                            const QString &AWhere)
{
    return AConnection->OpenQuery(SelectWhereText(ATable, AOrderBy, AColumns, AWhere), AMode);
}

IkqPendingRowsPtr TDataGateway::SelectWhereInBackground(TkqConnectionBase *AConnection, const QString &ATable,
                                                        const QString &AColumns, quint8 AMode, const QString &AWhere,
                                                        std::function<void()> ADone)
{
    // No order is passed here, so background rows come back without an ORDER BY.
    return AConnection->OpenQueryInBackground(SelectWhereText(ATable, QString(), AColumns, AWhere), AMode,
                                              std::move(ADone));
}

IDataSetSourcePtr TDataGateway::SelectByFieldValue(TkqConnectionBase *AConnection, const QString &ATable,
                                                   const QString &AColumns, quint8 AMode, int AValue,
                                                   const QString &AFieldName)
{
    // For example, AFieldName "Kind" and AValue 3 give the condition "Kind = 3", with no order.
    return SelectWhere(AConnection, ATable, QString(), AColumns, AMode,
                       QStringLiteral("%1 = %2").arg(AFieldName, QString::number(AValue)));
}

IDataSetSourcePtr TDataGateway::SelectByIDs(TkqConnectionBase *AConnection, const QString &ATable,
                                            const QString &AColumns, quint8 AMode, const QList<int> &AIDs,
                                            const QString &AKeyField)
{
    // An empty list gives a query whose condition is never true. The caller still gets a data set
    // with the asked-for columns and no rows.
    if (AIDs.isEmpty())
        return AConnection->OpenQuery(QStringLiteral("SELECT %2 FROM %1 WHERE 1<>1").arg(ATable, AColumns), AMode);
    QStringList keys;
    keys.reserve(AIDs.size());
    for (int id : AIDs)
        keys << QString::number(id);
    // For example, IDs 4 and 9 with key "ID" give "WHERE ID IN (4,9)". A repeated ID matches its
    // row only once.
    return AConnection->OpenQuery(QStringLiteral("SELECT %4 FROM %1 WHERE %2 IN (%3)")
                                      .arg(ATable, AKeyField, keys.join(QLatin1Char(',')), AColumns),
                                  AMode);
}
