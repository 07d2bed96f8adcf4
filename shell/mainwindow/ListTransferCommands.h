#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QToolBar;
class QWidget;
class THtmlPrintSystem;
class TInfoViewBaseForm;

// The list the main window shows, as the import, export and report commands need it.
struct TListTransferContext
{
    int InfoTypeID;
    // The folder the navigation pane has selected; MinInt when it shows no folder.
    int FolderID;
    // The list page shown; nullptr on other pages.
    TInfoViewBaseForm *Page;
};

// The main window's commands that move lists in and out: "页面设置..." (paper, orientation and
// margins of the prints that follow), "打印..." and "打印预览..." (a report of the list, then Qt's
// print or print preview dialog), "导入..." (a CSV file into the kind shown) and "导出..." (a CSV or
// HTML file). The actions belong to the main window; the print system is made on first use.
class TListTransferCommands : public QObject
{
    Q_OBJECT
public:
    using TContextFunction = std::function<TListTransferContext()>;
    // AImported: called with the kind after records were imported (the page is refreshed there).
    TListTransferCommands(QWidget *AOwner, TContextFunction AContext, std::function<void(int)> AImported);
    ~TListTransferCommands() override;

    // The File menu gets page setup, print and print preview before AFileBefore, the Tools menu import and
    // export before AToolsBefore, the toolbar print and print preview before AToolbarBefore.
    void AddToMenus(QMenu *AFileMenu, QAction *AFileBefore, QMenu *AToolsMenu, QAction *AToolsBefore,
                    QToolBar *AToolbar, QAction *AToolbarBefore);
    // Enabled while a data file is open and the kind shown has a list (page setup always).
    void UpdateStates(bool AFileOpen);

    void Import();
    void Export();
    // APreview false: print, true: print preview.
    void PrintReport(bool APreview);
    void PageSetup();
    THtmlPrintSystem *PrintSystem();

    QAction *actFilePageSetup;
    QAction *actFilePrint;
    QAction *actFilePrintPreview;
    QAction *actToolsImport;
    QAction *actToolsExport;

private:
    QAction *Make(const QString &AName, const QString &ACaption);

    QWidget *FOwner;
    TContextFunction FContext;
    std::function<void(int)> FImported;
    std::unique_ptr<THtmlPrintSystem> FPrintSystem;
};
