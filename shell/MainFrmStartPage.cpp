// The start page lives in the per-file options, whose page-kind enumeration is a scoped twin of
// the shell's; this unit reads it apart from the shell's declarations.
#include "MainFrmStartPage.h"

#include "FileOptions.h"
#include "InfoTypeMgr.h"
#include "SysUtils.h"

void GetFileStartPage(int &AKind, int &AInfoTypeID)
{
    AKind = 0;
    AInfoTypeID = MinInt;
    TFileOptions *options = TFileOptions::GetInstance(false);
    if (!options)
        return;
    TGeneralFileOptions *general = options->GetGeneralFileOptions();
    AKind = general->StartupShowWorkPageKindOrdinal();
    if (TInfoTypeMgr *mgr = TInfoTypeMgr::GetInstance(false))
        if (TInfoType *type = mgr->FindByGUIDString(general->StartupShowInfoTypeGUIDString()))
            AInfoTypeID = type->GetID();
}
