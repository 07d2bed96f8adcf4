/*
 * Renames a label row by key with one UPDATE, built from the table, name column and key column of
 * the given domain class.
 */
#include "model/events/EventTaskLabelGatewayBase.h"

#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDomainBase.h"

int TEventTaskLabelGatewayBase::UpdateLabelName(const TDomainClass *ALabelClass, int AID, const QString &AName)
{
    KQ_ASSERT(ALabelClass != nullptr);
    TkqConnectionBase *connection = GetConnection();
    // Only the name and the key pass through the connection's literal conversions; the table and
    // column names are inserted as the class gives them.
    return connection->ExecSQL(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                                   .arg(ALabelClass->GetTableName(), ALabelClass->GetNameFieldName(),
                                        connection->StrToSQL(AName), ALabelClass->GetKeyFieldName(),
                                        connection->IntToSQL(AID)));
}
