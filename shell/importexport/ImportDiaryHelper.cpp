/*
 * Finishing a diary record keeps only the day of its date and repairs its icon kind's range, then
 * runs the base helper's finishing.
 */
#include "shell/importexport/ImportDiaryHelper.h"

#include "foundation/domain/kqDomainBase.h"

void TImportDiaryHelper::FinishRecord(TDomainObject *AInfo)
{
    KeepDatePart(AInfo->FieldByName(QStringLiteral("C_Date")));
    RepairRange(AInfo, QStringLiteral("C_IconKind"), 0, 11, 0);
    TImportInfoHelper::FinishRecord(AInfo);
}
