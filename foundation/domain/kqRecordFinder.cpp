/*
 * Builds a SQL condition from field names and values and asks the database, with one existence
 * query on the table, whether any row matches it. Both the key field and this finder's table name
 * are fixed at construction, and the connection turns each value into SQL text.
 */
#include "foundation/domain/kqRecordFinder.h"

#include "foundation/domain/kqDataGatewayBase.h"
#include "foundation/domain/kqDomainBase.h"

TRecordFinder::TRecordFinder(TkqConnectionBase *AConnection, const QString &AKeyField, const QString &ATableName)
    : FConnection(AConnection), FTableName(ATableName), FKeyFieldName(AKeyField)
{
    KQ_ASSERT(FConnection != nullptr);
}

QString TRecordFinder::BuildCondition(const QString &AFieldNames, const QVariant &AValues,
                                      TDomainObject *AExcludeObject, int AExcludeID) const
{
    // The names come from one string split on ';'. For example, "Code;Year" with a QVariantList of
    // two values yields "(Code=v1) AND (Year=v2)", where each value is rendered by VariantToSQL.
    const QStringList names = AFieldNames.split(QLatin1Char(';'));
    KQ_ASSERT(!names.isEmpty() && !names.first().isEmpty());
    QVariantList values;
    if (names.size() == 1)
        values << AValues;
    else
    {
        KQ_ASSERT(AValues.metaType().id() == QMetaType::QVariantList);
        values = AValues.toList();
        KQ_ASSERT(values.size() == names.size());
    }

    QStringList conditions;
    for (int i = 0; i < names.size(); ++i)
    {
        const QVariant &value = values[i];
        // An invalid or null value becomes IS NULL, because "=NULL" matches no row in SQL.
        if (!value.isValid() || value.isNull())
            conditions << QStringLiteral("(%1 IS NULL)").arg(names[i]);
        else
            conditions << QStringLiteral("(%1=%2)").arg(names[i], FConnection->VariantToSQL(value));
    }
    QString condition = conditions.join(QStringLiteral(" AND "));
    // MinInt means there is no key to exclude.
    if (AExcludeID != MinInt)
        condition += QStringLiteral(" AND (%1<>%2)").arg(FKeyFieldName, FConnection->IntToSQL(AExcludeID));
    // The object's own key is excluded as well. When it equals AExcludeID, that clause was already
    // added above, so it is skipped.
    if (AExcludeObject != nullptr && AExcludeObject->GetID() != AExcludeID)
        condition += QStringLiteral(" AND (%1<>%2)").arg(FKeyFieldName, FConnection->IntToSQL(AExcludeObject->GetID()));
    return condition;
}

bool TRecordFinder::FindDuplicate(const QString &AFieldNames, const QVariant &AValues, TDomainObject *AExcludeObject,
                                  int AExcludeID)
{
    return TDataGateway::RecordExists(FConnection, FTableName, QStringLiteral("*"),
                                      BuildCondition(AFieldNames, AValues, AExcludeObject, AExcludeID));
}
