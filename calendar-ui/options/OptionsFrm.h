#pragma once

#include "foundation/ui/kqBaseFrm.h"
#include "model/options/FileOptions.h"

#include <QList>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TOptionsBaseFrame;

// "选项": the pages of the user's options beside a tree of them, shown one at a time. OK and Apply
// check every page, save them in order and tell the option listeners once which groups changed.
class TOptionsForm : public TkqBaseForm
{
    Q_OBJECT
public:
    // The page indexes, in the order of the tree.
    enum TPageIndex
    {
        opGeneral = 0,
        opContact = 1,
        opCalendar = 2,
        opEvent = 3,
        opTask = 4,
        opStickyNote = 5
    };

    // AStartPage out of range starts on the first page.
    explicit TOptionsForm(int AStartPage = opGeneral, QWidget *AOwner = nullptr);

    // Runs the dialog modally, owned by AOwner or else the main window; true when closed with OK.
    static bool Execute(int AStartPage, QWidget *AOwner = nullptr);
    static bool ExecuteForWorkPage(TWorkPageKind AKind, int AInfoTypeID, QWidget *AOwner = nullptr);
    // The page that belongs to a work page: the calendar page for Today and the calendar; for the
    // other pages by the information type.
    static int GetOptionsPageForWorkPage(TWorkPageKind AKind, int AInfoTypeID);

    // Validates and saves every page, then notifies; false when a page refused its entries (that
    // page is shown). A save that fails notifies what the pages before it saved, then passes the
    // error on.
    bool ApplyOptions();
    void OK();
    void Cancel();

    TOptionsBaseFrame *GetPage(int AIndex) const;
    int GetPageCount() const
    {
        return FPages.size();
    }
    TOptionsBaseFrame *GetVisiblePage() const;
    // Selects a page's tree node, as a click would: the shown page is checked first and a refusal
    // keeps it. False when refused.
    bool SelectPage(int AIndex);

    QTreeWidget *tvPages;
    QLabel *lblTitle;
    QStackedWidget *pnlPages;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnApply;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

private:
    void UpdateTitleColors();
    void ShowPage(TOptionsBaseFrame *APage);
    void CurrentNodeChanged(QTreeWidgetItem *ACurrent, QTreeWidgetItem *APrevious);
    // The tree's current and only selected node is the shown page's, its signals held back.
    void SelectNodeOfShownPage();

    QList<TOptionsBaseFrame *> FPages;
    bool FChangingPage = false;
};
