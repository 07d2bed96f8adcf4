#pragma once

#include "shell/importexport/ImportInfoHelper.h"

// A diary entry's date is a day; its icon one of the kinds.
class TImportDiaryHelper : public TImportInfoHelper
{
public:
    void FinishRecord(TDomainObject *AInfo) override;
};
