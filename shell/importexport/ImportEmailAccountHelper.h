#pragma once

#include "shell/importexport/ImportInfoHelper.h"

// An e-mail account's outgoing authentication is one of its two kinds.
class TImportEmailAccountHelper : public TImportInfoHelper
{
public:
    void FinishRecord(TDomainObject *AInfo) override;
};
