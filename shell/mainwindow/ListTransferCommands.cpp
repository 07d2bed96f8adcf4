/*
 * Provides the page setup, print, print preview, import and export commands. Each command asks
 * FContext for the current type, page and folder when it runs, and a type id of MinInt makes it do
 * nothing. Print and export use the page's fully loaded rows and its current grid layout through
 * PageListOf; without a page they pass nulls. One print system is created lazily and shared, so a
 * page setup carries over to later prints and previews.
 */
#include "shell/mainwindow/ListTransferCommands.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "foundation/richtext/kqHtmlPrintSystem.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/db/DataSet.h"
#include "shell/importexport/ExportFrm.h"
#include "shell/importexport/ImportFrm.h"
#include "shell/importexport/ReportBuilderFrm.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/listpage/ViewSetting.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

namespace
{
// The page's rows and its grid layout as shown (the layout is stored into the setting first).
void PageListOf(TInfoViewBaseForm *APage, TDataSet *&ARecords, TGridViewSetting *&ASetting)
{
    // Reset first, so that every early exit leaves null outputs.
    ARecords = nullptr;
    ASetting = nullptr;
    if (!APage)
        return;
    // A list still being read is waited for: the command works on all of it.
    APage->WaitForLoad();
    // A page without a dataset leaves ARecords null.
    if (APage->GetDataSet())
        ARecords = APage->GetDataSet()->GetDataSet();
    if (APage->GetViewSetting())
    {
        // The stored layout may name only some of the kind's columns (the others would print, hidden
        // or not): the setting takes the grid's columns as the list shows them.
        APage->StoreGridIntoSetting();
        // The layout is stored after the grid columns, and only then is the grid setting taken.
        APage->StoreLayoutIntoSetting();
        ASetting = APage->GetViewSetting()->GetGridSetting();
    }
}
} // namespace

TListTransferCommands::TListTransferCommands(QWidget *AOwner, TContextFunction AContext,
                                             std::function<void(int)> AImported)
    : QObject(AOwner), FOwner(AOwner), FContext(std::move(AContext)), FImported(std::move(AImported))
{
    actFilePageSetup = Make(QStringLiteral("actFilePageSetup"), QStringLiteral("页面设置..."));
    actFilePrint = Make(QStringLiteral("actFilePrint"), QStringLiteral("打印..."));
    // Only Print gets a keyboard shortcut.
    actFilePrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    actFilePrintPreview = Make(QStringLiteral("actFilePrintPreview"), QStringLiteral("打印预览..."));
    actToolsImport = Make(QStringLiteral("actToolsImport"), QStringLiteral("导入..."));
    actToolsExport = Make(QStringLiteral("actToolsExport"), QStringLiteral("导出..."));
    ConnectCommand(actFilePageSetup, &QAction::triggered, FOwner, [this] { PageSetup(); });
    ConnectCommand(actFilePrint, &QAction::triggered, FOwner, [this] { PrintReport(false); });
    ConnectCommand(actFilePrintPreview, &QAction::triggered, FOwner, [this] { PrintReport(true); });
    ConnectCommand(actToolsImport, &QAction::triggered, FOwner, [this] { Import(); });
    ConnectCommand(actToolsExport, &QAction::triggered, FOwner, [this] { Export(); });
}

TListTransferCommands::~TListTransferCommands() = default;

QAction *TListTransferCommands::Make(const QString &AName, const QString &ACaption)
{
    // Unlike the calendar commands, these actions carry no hint.
    auto *action = new QAction(ACaption, FOwner);
    action->setObjectName(AName);
    FOwner->addAction(action);
    return action;
}

void TListTransferCommands::AddToMenus(QMenu *AFileMenu, QAction *AFileBefore, QMenu *AToolsMenu, QAction *AToolsBefore,
                                       QToolBar *AToolbar, QAction *AToolbarBefore)
{
    // Both menus are dereferenced unchecked, so they must not be null; the toolbar is optional.
    // Each insertion goes before the given action, which keeps this order.
    AFileMenu->insertAction(AFileBefore, actFilePageSetup);
    AFileMenu->insertAction(AFileBefore, actFilePrint);
    AFileMenu->insertAction(AFileBefore, actFilePrintPreview);
    AFileMenu->insertSeparator(AFileBefore);
    AToolsMenu->insertAction(AToolsBefore, actToolsImport);
    AToolsMenu->insertAction(AToolsBefore, actToolsExport);
    AToolsMenu->insertSeparator(AToolsBefore);
    if (AToolbar)
    {
        AToolbar->insertAction(AToolbarBefore, actFilePrint);
        AToolbar->insertAction(AToolbarBefore, actFilePrintPreview);
        AToolbar->insertSeparator(AToolbarBefore);
    }
}

void TListTransferCommands::UpdateStates(bool AFileOpen)
{
    // Page setup is not touched and stays enabled. The other four need an open file, a known type
    // with a domain class and a list view class for that class.
    bool hasList = false;
    if (AFileOpen)
    {
        const TListTransferContext context = FContext();
        const TInfoTypeMgr *types = TInfoTypeMgr::GetInstance(false);
        const TDomainClass *infoClass =
            types && context.InfoTypeID != MinInt ? types->GetInfoClass(context.InfoTypeID) : nullptr;
        hasList = infoClass && TInfoViewBaseForm::FindViewClass(infoClass);
    }
    for (QAction *action : {actFilePrint, actFilePrintPreview, actToolsImport, actToolsExport})
        action->setEnabled(hasList);
}

THtmlPrintSystem *TListTransferCommands::PrintSystem()
{
    // Created on first use with FOwner as its parent and kept until this object is destroyed.
    if (!FPrintSystem)
        FPrintSystem = std::make_unique<THtmlPrintSystem>(FOwner);
    return FPrintSystem.get();
}

void TListTransferCommands::PageSetup()
{
    // The print system's printer keeps the setting for the prints and previews that follow.
    PrintSystem()->PageSetup();
}

void TListTransferCommands::Import()
{
    const TListTransferContext context = FContext();
    if (context.InfoTypeID == MinInt)
        return;
    // The page's folder is used only when a page exists. Otherwise, or when the page gives MinInt,
    // the import goes to the type's root folder.
    int folderID = context.Page ? context.FolderID : MinInt;
    if (folderID == MinInt)
        folderID = TInfoTypeMgr::GetInstance()->GetRootFolderID(context.InfoTypeID);
    // The callback fires only when the import form reports success, and it receives the type id.
    if (TImportForm::Execute(context.InfoTypeID, folderID, FOwner) && FImported)
        FImported(context.InfoTypeID);
}

void TListTransferCommands::Export()
{
    const TListTransferContext context = FContext();
    if (context.InfoTypeID == MinInt)
        return;
    TDataSet *records = nullptr;
    TGridViewSetting *setting = nullptr;
    // Without a page, records and setting stay null and the export works on the type alone.
    PageListOf(context.Page, records, setting);
    TExportForm::Execute(context.InfoTypeID, context.Page ? context.FolderID : MinInt, FOwner, setting, records);
}

void TListTransferCommands::PrintReport(bool APreview)
{
    const TListTransferContext context = FContext();
    if (context.InfoTypeID == MinInt)
        return;
    TDataSet *records = nullptr;
    TGridViewSetting *setting = nullptr;
    PageListOf(context.Page, records, setting);
    // A false result, for example a cancelled builder, prints nothing. The builder prepares the
    // shared print system, which the print or preview then uses.
    if (!TReportBuilderForm::Execute(PrintSystem(), context.InfoTypeID, FOwner, setting, records,
                                     context.Page ? context.FolderID : MinInt))
        return;
    if (APreview)
        PrintSystem()->PrintPreview();
    else
        PrintSystem()->Print();
}
