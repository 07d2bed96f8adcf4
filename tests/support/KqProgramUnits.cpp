// Kept apart from KqTest.cpp so that only the tests that register the whole program link it.
#include "KqTest.h"

#include "calendar-ui/CalendarUiRegistration.h"
#include "foundation/ui/kqDataEditorBaseFrm.h"
#include "foundation/core/FoundationRegistration.h"
#include "model/datafile/ModelRegistration.h"
#include "model/options/Options.h"
#include "model/records/ImagesForm.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/mainwindow/ShellRegistration.h"

namespace KqTest
{
// Registers the layers from the lowest up: foundation, model, shell, then the calendar interface.
void RegisterProgramUnits()
{
    RegisterFoundationUnits();
    RegisterModelUnits();
    RegisterShellUnits();
    RegisterCalendarUiUnits();
}

// Same layers as RegisterProgramUnits, with the edit-info unit registered after the shell and
// before the calendar interface, plus the data-checker message box and the image lists.
void RegisterEditWindowUnits()
{
    RegisterFoundationUnits();
    RegisterModelUnits();
    RegisterShellUnits();
    RegisterEditInfoBaseFrmUnit();
    RegisterCalendarUiUnits();
    InstallDataCheckerMessageBox();
    EnsureImagesForm();
}

// Points the application at the build's program folder before registering. No calendar interface
// units are registered here.
void StartShellUnits()
{
    TAppInfo::SetAppFolder(ProgramFolder());
    RegisterFoundationUnits();
    RegisterModelUnits();
    RegisterShellUnits();
    EnsureImagesForm();
}

// Creates the image lists only when no instance exists yet, parented to qApp so they last until
// the application ends; later calls reuse them.
void EnsureImagesForm()
{
    if (!TImagesForm::Instance())
        new TImagesForm(qApp);
}
} // namespace KqTest
