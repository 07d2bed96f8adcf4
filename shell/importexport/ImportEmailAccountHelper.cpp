/*
 * Finishing an e-mail account record repairs the range of its outgoing authentication type, then
 * runs the base helper's finishing.
 */
#include "shell/importexport/ImportEmailAccountHelper.h"

#include "foundation/domain/kqDomainBase.h"

void TImportEmailAccountHelper::FinishRecord(TDomainObject *AInfo)
{
    RepairRange(AInfo, QStringLiteral("C_OutgoingAuthenticationType"), 0, 1, 0);
    TImportInfoHelper::FinishRecord(AInfo);
}
