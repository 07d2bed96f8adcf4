#include "ShellRegistration.h"

#include "ContactAllFieldsFram.h"
#include "ContactViewFrm.h"
#include "EditContactFrm.h"
#include "EditEmailAccountFrm.h"
#include "EditFTPAccountFrm.h"
#include "EditFavoriteURLFrm.h"
#include "EditInfoBaseFrm.h"
#include "EditNoteFrm.h"
#include "EditPasswordFrm.h"
#include "EditSoftRegCodeFrm.h"
#include "EditStickyNoteFrm.h"
#include "EmailAccountAllFieldsFram.h"
#include "EmailAccountViewFrm.h"
#include "FTPAccountAllFieldsFram.h"
#include "FTPAccountViewFrm.h"
#include "FavoriteURLAllFieldsFram.h"
#include "FavoriteURLViewFrm.h"
#include "InfoActions.h"
#include "InfoDetailsFram.h"
#include "InfoViewBaseFrm.h"
#include "InfoViewDataSet.h"
#include "InfoViewFilterFram.h"
#include "NoteAllFieldsFram.h"
#include "NoteViewFrm.h"
#include "PasswordAllFieldsFram.h"
#include "PasswordViewFrm.h"
#include "QvDBFileBase.h"
#include "SoftRegCodeAllFieldsFram.h"
#include "SoftRegCodeViewFrm.h"
#include "StickyNoteAllFieldsFram.h"
#include "StickyNoteViewFrm.h"
#include "ViewSetting.h"

void RegisterShellUnits()
{
    RegisterViewSettingUnit();
    RegisterInfoViewDataSetUnit();
    RegisterInfoViewBaseFrmUnit();
    RegisterEditInfoBaseFrmUnit();

    // The kinds, in the order of the information-type table: details frames, list pages, edit
    // windows.
    RegisterContactAllFieldsFramUnit();
    RegisterContactViewFrmUnit();
    RegisterEditContactFrmUnit();
    RegisterStickyNoteAllFieldsFramUnit();
    RegisterStickyNoteViewFrmUnit();
    RegisterEditStickyNoteFrmUnit();
    RegisterNoteAllFieldsFramUnit();
    RegisterNoteViewFrmUnit();
    RegisterEditNoteFrmUnit();
    RegisterPasswordAllFieldsFramUnit();
    RegisterPasswordViewFrmUnit();
    RegisterEditPasswordFrmUnit();
    RegisterSoftRegCodeAllFieldsFramUnit();
    RegisterSoftRegCodeViewFrmUnit();
    RegisterEditSoftRegCodeFrmUnit();
    RegisterEmailAccountAllFieldsFramUnit();
    RegisterEmailAccountViewFrmUnit();
    RegisterEditEmailAccountFrmUnit();
    RegisterFTPAccountAllFieldsFramUnit();
    RegisterFTPAccountViewFrmUnit();
    RegisterEditFTPAccountFrmUnit();
    RegisterFavoriteURLAllFieldsFramUnit();
    RegisterFavoriteURLViewFrmUnit();
    RegisterEditFavoriteURLFrmUnit();
    RegisterInfoActionsUnit();

    // A new data file takes the template layouts of the registered list pages.
    TViewSettingDefaultLayoutProvider::Instance()->SetGridTextFunc(
        &TInfoViewBaseForm::GetDefaultGridViewSettingTextOfClass);
    TDefaultLayoutRegistry::SetProvider(TViewSettingDefaultLayoutProvider::Instance());
}

void FinalizeShellUnits()
{
    TDefaultLayoutRegistry::SetProvider(nullptr);
    FinalizeEditInfoBaseFrmUnit();
    TInfoDetailsFrame::FreeDetailsFrameClasses();
    TInfoViewFilterFrame::FreeFilterFrameClasses();
}
