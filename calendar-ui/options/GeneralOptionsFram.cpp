/*
 * Builds the general page: a combo box of work page kinds for the start page, and two check boxes
 * for minimising to the tray and starting with the session. LoadOptions fills the combo from
 * GetWorkPageKindInfos and keeps that list in FInfos. It selects the entry whose kind and type
 * GUID match what the open file's general options store. SaveOptions writes the chosen entry back
 * into those file options and the two check boxes into the global TOptions. FLoadedIndex holds the
 * combo index as loaded or last saved, which is how a start page change is detected.
 */
#include "calendar-ui/options/GeneralOptionsFram.h"

#include "model/options/FileOptions.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/records/InfoObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QUuid>
#include <QVBoxLayout>

namespace
{
// Gives the class's type GUID as uppercase text in braces, the form written by SaveOptions; a null
// class gives an empty string, which matches only an empty stored string.
QString TypeGUIDText(const TDomainClass *AInfoClass)
{
    if (!AInfoClass)
        return QString();
    // The cast assumes every class passed in is an info object class.
    return static_cast<const TInfoObjectClass *>(AInfoClass)->GetInfoTypeGUID().toString(QUuid::WithBraces).toUpper();
}

// Null when TFileOptions has no instance or its options are not loaded; both callers treat null as
// "no file open".
TGeneralFileOptions *OpenFileOptions()
{
    TFileOptions *options = TFileOptions::GetInstance(false);
    return options && options->IsLoaded() ? options->GetGeneralFileOptions() : nullptr;
}
} // namespace

TGeneralOptionsFrame::TGeneralOptionsFrame(QWidget *AParent) : TOptionsBaseFrame(AParent)
{
    setObjectName(QStringLiteral("GeneralOptionsFrame"));
    cbStartupShowView = new QComboBox(this);
    cbStartupShowView->setObjectName(QStringLiteral("cbStartupShowView"));
    cbStartupShowView->setEditable(false);
    chkMinimizeToSystemTray = new QCheckBox(QStringLiteral("最小化到系统托盘区"), this);
    chkMinimizeToSystemTray->setObjectName(QStringLiteral("chkMinimizeToSystemTray"));
    chkAutoRun = new QCheckBox(QStringLiteral("登录系统后自动运行"), this);
    chkAutoRun->setObjectName(QStringLiteral("chkAutoRun"));

    auto *group = new QGroupBox(QStringLiteral("通用"), this);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("启动后默认显示视图:"), cbStartupShowView);
    form->addRow(chkMinimizeToSystemTray);
    form->addRow(chkAutoRun);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    layout->addStretch();
}

QString TGeneralOptionsFrame::GetPageCaption() const
{
    return QStringLiteral("通用");
}

void TGeneralOptionsFrame::LoadOptions()
{
    FInfos = GetWorkPageKindInfos();
    cbStartupShowView->clear();
    for (const TWorkPageKindInfo &info : std::as_const(FInfos))
        cbStartupShowView->addItem(info.Caption);
    // The first entry stays selected when no entry matches the stored kind and GUID, or when no
    // file is open.
    int selected = 0;
    // An entry wins only if both its kind and its GUID text match, the GUID compared without
    // regard to letter case.
    if (TGeneralFileOptions *general = OpenFileOptions())
        for (int i = 0; i < FInfos.size(); ++i)
            if (FInfos.at(i).Kind == general->StartupShowWorkPageKind() &&
                TypeGUIDText(FInfos.at(i).InfoClass)
                        .compare(general->StartupShowInfoTypeGUIDString(), Qt::CaseInsensitive) == 0)
            {
                selected = i;
                break;
            }
    // With no kinds the combo gets -1, no current item, which SaveOptions then skips.
    cbStartupShowView->setCurrentIndex(FInfos.isEmpty() ? -1 : selected);
    // Without an open file there is no start page to choose.
    cbStartupShowView->setEnabled(OpenFileOptions() != nullptr);
    TOptions *options = TOptions::GetInstance();
    chkAutoRun->setChecked(options->GetAutoStart());
    chkMinimizeToSystemTray->setChecked(options->GetMinimizeToSystemTray());
    // Taken after setCurrentIndex so the baseline is the index actually shown.
    FLoadedIndex = cbStartupShowView->currentIndex();
}

quint8 TGeneralOptionsFrame::SaveOptions()
{
    TOptions *options = TOptions::GetInstance();
    const int index = cbStartupShowView->currentIndex();
    // Computed before anything is written, since the check boxes are compared with the values
    // TOptions still holds.
    const bool changed = index != FLoadedIndex || chkAutoRun->isChecked() != options->GetAutoStart() ||
                         chkMinimizeToSystemTray->isChecked() != options->GetMinimizeToSystemTray();
    TGeneralFileOptions *general = OpenFileOptions();
    // Without an open file or a current entry the stored start page is left as it is.
    if (general && index >= 0 && index < FInfos.size())
    {
        general->SetStartupShowWorkPageKind(FInfos.at(index).Kind);
        general->SetStartupShowInfoTypeGUIDString(TypeGUIDText(FInfos.at(index).InfoClass));
    }
    options->SetAutoStart(chkAutoRun->isChecked());
    options->SetMinimizeToSystemTray(chkMinimizeToSystemTray->isChecked());
    // The saved index becomes the new baseline, so a second Apply without edits reports no change.
    FLoadedIndex = index;
    return changed ? ocbGeneral : 0;
}
