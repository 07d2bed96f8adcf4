/*
 * Wires this library's classes into the program's registries at start-up and undoes that at the
 * end. RegisterShellUnits first runs the shared list-page, edit-window and save-conflict units. It
 * then runs the details frame, list page and edit window of each kind, followed by actions,
 * navigators and import/export. Last, it installs two global providers: the default-layout
 * provider fed by the list pages' grid texts, and the first-day-of-week source of the date boxes.
 * FinalizeShellUnits clears both providers before it finalizes the edit-window unit and frees the
 * details and filter frame class lists.
 */
#include "shell/mainwindow/ShellRegistration.h"

#include "shell/find/AdvancedFindNavigatorFram.h"
#include "shell/navigation/RecycleBinNavigatorFram.h"

#include "shell/contacts/ContactAllFieldsFram.h"
#include "shell/contacts/ContactViewFrm.h"
#include "shell/contacts/EditContactFrm.h"
#include "shell/simplekinds/EditEmailAccountFrm.h"
#include "shell/simplekinds/EditFTPAccountFrm.h"
#include "shell/simplekinds/EditFavoriteURLFrm.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/simplekinds/EditNoteFrm.h"
#include "shell/simplekinds/EditPasswordFrm.h"
#include "shell/simplekinds/EditSoftRegCodeFrm.h"
#include "shell/simplekinds/EditStickyNoteFrm.h"
#include "shell/simplekinds/EmailAccountAllFieldsFram.h"
#include "shell/simplekinds/EmailAccountViewFrm.h"
#include "shell/simplekinds/FTPAccountAllFieldsFram.h"
#include "shell/simplekinds/FTPAccountViewFrm.h"
#include "shell/simplekinds/FavoriteURLAllFieldsFram.h"
#include "shell/simplekinds/FavoriteURLViewFrm.h"
#include "shell/listpage/InfoActions.h"
#include "shell/listpage/InfoDetailsFram.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/listpage/InfoViewFilterFram.h"
#include "shell/saving/SaveConflictQuestion.h"
#include "shell/simplekinds/NoteAllFieldsFram.h"
#include "shell/simplekinds/NoteViewFrm.h"
#include "shell/simplekinds/PasswordAllFieldsFram.h"
#include "shell/simplekinds/PasswordViewFrm.h"
#include "model/datafile/QvDBFileBase.h"
#include "shell/simplekinds/SoftRegCodeAllFieldsFram.h"
#include "shell/simplekinds/SoftRegCodeViewFrm.h"
#include "shell/simplekinds/StickyNoteAllFieldsFram.h"
#include "shell/simplekinds/StickyNoteViewFrm.h"
#include "shell/listpage/ViewSetting.h"
#include "shell/importexport/CSVImporter.h"
#include "shell/importexport/Exporter.h"
#include "shell/importexport/ImportExportEnumTexts.h"
#include "model/options/Options.h"
#include "foundation/ui/kqDateEdit.h"

void RegisterShellUnits()
{
    // The shared units are registered before any kind's units, and the kinds follow in one fixed
    // sequence.
    RegisterViewSettingUnit();
    RegisterInfoViewDataSetUnit();
    RegisterInfoViewBaseFrmUnit();
    RegisterEditInfoBaseFrmUnit();
    RegisterSaveConflictQuestionUnit();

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
    RegisterAdvancedFindNavigatorFramUnit();
    RegisterRecycleBinNavigatorFramUnit();
    RegisterImportExportEnumTextsUnit();
    RegisterCSVImporterUnit();
    RegisterExporterUnit();

    // A new data file takes the template layouts of the registered list pages.
    TViewSettingDefaultLayoutProvider::Instance()->SetGridTextFunc(
        &TInfoViewBaseForm::GetDefaultGridViewSettingTextOfClass);
    // The grid text function is set on the provider before the provider goes into the registry, so
    // a layout asked for right after installing already gets the list pages' grid texts.
    TDefaultLayoutRegistry::SetProvider(TViewSettingDefaultLayoutProvider::Instance());

    // The drop-down calendars of the date boxes start their weeks where the calendar options say.
    TkqDateEditBase::SetFirstDayOfWeekProvider([] {
        // The options are looked up on every call rather than captured once, so a later options
        // object is used as well. With no options object, the answer is 0.
        ICalendarOptions *options = TCalendarOptionsFactory::GetCalendarOptions();
        return options != nullptr ? options->GetFirstDayOfWeek() : 0;
    });
}

void FinalizeShellUnits()
{
    // Both providers point into this library (the list pages' text function, the lambda above).
    // Clearing them first keeps any layout request or date box from reaching that code while the
    // units below are finalized.
    TDefaultLayoutRegistry::SetProvider(nullptr);
    TkqDateEditBase::SetFirstDayOfWeekProvider(nullptr);
    FinalizeEditInfoBaseFrmUnit();
    TInfoDetailsFrame::FreeDetailsFrameClasses();
    TInfoViewFilterFrame::FreeFilterFrameClasses();
}
