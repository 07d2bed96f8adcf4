/*
 * Builds and runs the options dialog: a tree of page captions on the left, and on the right a
 * gradient title strip over a stack of the six pages, with OK, Cancel and Apply below. Each page
 * loads its options during construction. Tree row i stores i in its user data and stands for
 * FPages[i]. A change of the tree's current node goes through CurrentNodeChanged, which validates
 * the page being left and puts the selection back on a refusal. ApplyOptions validates every page,
 * then saves each in turn, ORing their change bits into one notification through
 * TOptionsNotificationMgr.
 */
#include "calendar-ui/options/OptionsFrm.h"

#include "calendar-ui/options/CalendarOptionsFram.h"
#include "calendar-ui/options/ContactOptionsFram.h"
#include "calendar-ui/options/EventOptionsFram.h"
#include "calendar-ui/options/GeneralOptionsFram.h"
#include "calendar-ui/options/StickyNoteOptionsFram.h"
#include "calendar-ui/options/TaskOptionsFram.h"
#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqOffice2003Colors.h"
#include "foundation/ui/kqUIUtils.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoObject.h"
#include "platform/system/SysUtils.h"
#include "shell/workpage/WorkPageShower.h"
#include "platform/system/ScopeExit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// The type ID of the info class registered under that name, or MinInt when no such class is found.
int TypeIDOf(const char *AClassName)
{
    const TDomainClass *infoClass = FindInfoClassByName(QString::fromLatin1(AClassName));
    return infoClass ? static_cast<const TInfoObjectClass *>(infoClass)->GetInfoTypeID() : MinInt;
}
} // namespace

TOptionsForm::TOptionsForm(int AStartPage, QWidget *AOwner) : TkqBaseForm(AOwner)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("选项"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    tvPages = new QTreeWidget(this);
    tvPages->setObjectName(QStringLiteral("tvPages"));
    tvPages->setHeaderHidden(true);
    tvPages->setRootIsDecorated(false);
    tvPages->setFixedWidth(130);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setMinimumHeight(24);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 2);
    lblTitle->setFont(titleFont);
    pnlPages = new QStackedWidget(this);
    pnlPages->setObjectName(QStringLiteral("pnlPages"));
    // Made before the buttons, so Tab goes from the tree through the shown page to the buttons.
    FPages = {new TGeneralOptionsFrame(pnlPages),  new TContactOptionsFrame(pnlPages),
              new TCalendarOptionsFrame(pnlPages), new TEventOptionsFrame(pnlPages),
              new TTaskOptionsFrame(pnlPages),     new TStickyNoteOptionsFrame(pnlPages)};
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnApply = new QPushButton(QStringLiteral("应用"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));

    auto *right = new QVBoxLayout;
    right->addWidget(lblTitle);
    right->addWidget(pnlPages, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(tvPages);
    body->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    UpdateTitleColors();

    // Pages enter the stack in FPages order, so stack index, tree row and TPageIndex agree; each
    // loads its values before the dialog shows.
    for (TOptionsBaseFrame *page : std::as_const(FPages))
    {
        pnlPages->addWidget(page);
        page->LoadOptions();
    }

    TImagesForm *images = TImagesForm::Instance();
    for (int i = 0; i < FPages.size(); ++i)
    {
        auto *node = new QTreeWidgetItem(tvPages, QStringList{FPages.at(i)->GetPageCaption()});
        // CurrentNodeChanged reads this row index back to find the page.
        node->setData(0, Qt::UserRole, i);
        const int image = FPages.at(i)->GetPageImageIndex();
        // An image index outside the small image list leaves the node without an icon.
        if (images && image >= 0 && image < images->SmallMainCount())
            node->setIcon(0, images->SmallMain(image));
    }
    // For example AStartPage 7 or -1 falls back to 0, the general page.
    const int start = AStartPage >= 0 && AStartPage < FPages.size() ? AStartPage : 0;
    {
        // Signals are held back because the handler is not yet connected and the first page is
        // shown by the explicit call below.
        const QSignalBlocker blocker(tvPages);
        tvPages->setCurrentItem(tvPages->topLevelItem(start));
    }
    // A null previous node skips validation, so the start page is simply shown.
    CurrentNodeChanged(tvPages->currentItem(), nullptr);
    connect(tvPages, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *ACurrent, QTreeWidgetItem *APrevious) { CurrentNodeChanged(ACurrent, APrevious); });

    ConnectCommand(btnOK, &QPushButton::clicked, this, [this] { OK(); });
    ConnectCommand(btnApply, &QPushButton::clicked, this, [this] { ApplyOptions(); });
    ConnectCommand(btnCancel, &QPushButton::clicked, this, [this] { Cancel(); });
    resize(620, 500);
    tvPages->setFocus();
}

bool TOptionsForm::Execute(int AStartPage, QWidget *AOwner)
{
    // The form lives on the stack and is destroyed once the modal loop ends.
    TOptionsForm form(AStartPage, TUIUtils::ControlOrMainForm(AOwner));
    return form.ShowModal() == mrOk;
}

bool TOptionsForm::ExecuteForWorkPage(TWorkPageKind AKind, int AInfoTypeID, QWidget *AOwner)
{
    return Execute(GetOptionsPageForWorkPage(AKind, AInfoTypeID), AOwner);
}

int TOptionsForm::GetOptionsPageForWorkPage(TWorkPageKind AKind, int AInfoTypeID)
{
    switch (AKind)
    {
    case wpkToday:
    case wpkCalendar:
        return opCalendar;
    case wpkInfo:
    case wpkAdvancedFind:
    case wpkRecycleBin:
        // Checked before the lookups, because TypeIDOf also answers MinInt for an unknown class
        // and would otherwise match.
        if (AInfoTypeID == MinInt)
            return opGeneral;
        if (AInfoTypeID == TypeIDOf("TContact"))
            return opContact;
        if (AInfoTypeID == TypeIDOf("TEvent"))
            return opEvent;
        if (AInfoTypeID == TypeIDOf("TTask"))
            return opTask;
        if (AInfoTypeID == TypeIDOf("TStickyNote"))
            return opStickyNote;
        return opGeneral;
    }
    // Reached only for a kind the switch does not list; the assert flags it and the general page
    // is used.
    KQ_ASSERT(false);
    return opGeneral;
}

TOptionsBaseFrame *TOptionsForm::GetPage(int AIndex) const
{
    // Null for an index out of range; ShowPage ignores null.
    return AIndex >= 0 && AIndex < FPages.size() ? FPages.at(AIndex) : nullptr;
}

TOptionsBaseFrame *TOptionsForm::GetVisiblePage() const
{
    // Null while the stack has no current widget.
    return qobject_cast<TOptionsBaseFrame *>(pnlPages->currentWidget());
}

void TOptionsForm::UpdateTitleColors()
{
    // The strip shades from the caption colour into the palette's button colour, so it is rebuilt
    // whenever the palette changes.
    const QColor start = TkqOffice2003Colors::GetCaptionGradientStartColor();
    const QColor stop = palette().color(QPalette::Button);
    lblTitle->setStyleSheet(QStringLiteral("QLabel { color: white; padding: 2px; background: qlineargradient(x1:0, "
                                           "y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2); }")
                                .arg(start.name(), stop.name()));
}

void TOptionsForm::ShowPage(TOptionsBaseFrame *APage)
{
    // Any page not in FPages, null included, gives -1 and is ignored.
    const int index = FPages.indexOf(APage);
    if (index < 0)
        return;
    // The node is moved without signals, so a page that ApplyOptions brings forward is not
    // validated again by CurrentNodeChanged.
    if (tvPages->currentItem() != tvPages->topLevelItem(index))
    {
        const QSignalBlocker blocker(tvPages);
        tvPages->setCurrentItem(tvPages->topLevelItem(index));
    }
    pnlPages->setCurrentWidget(APage);
    // The leading space keeps the caption off the strip's edge.
    lblTitle->setText(QStringLiteral(" ") + APage->GetPageCaption());
}

void TOptionsForm::SelectNodeOfShownPage()
{
    // With no page shown, indexOf gives -1 and topLevelItem(-1) gives null.
    QTreeWidgetItem *node = tvPages->topLevelItem(FPages.indexOf(GetVisiblePage()));
    if (!node)
        return;
    const QSignalBlocker blocker(tvPages);
    tvPages->setCurrentItem(node);
    // ClearAndSelect leaves the shown page's node as the only selected one.
    tvPages->selectionModel()->select(tvPages->currentIndex(), QItemSelectionModel::ClearAndSelect);
}

void TOptionsForm::CurrentNodeChanged(QTreeWidgetItem *ACurrent, QTreeWidgetItem *APrevious)
{
    // FChangingPage stops the handler from reacting while it moves the current node back itself.
    if (!ACurrent || FChangingPage)
        return;
    TOptionsBaseFrame *shown = GetVisiblePage();
    TOptionsBaseFrame *next = GetPage(ACurrent->data(0, Qt::UserRole).toInt());
    // No previous node means the first display, and staying on the same page needs no check.
    if (APrevious && shown && shown != next)
    {
        // The page being left must be right first; on a refusal its node stays selected and the
        // control it complained about keeps the focus.
        const bool valid = TCommandGuard::Run([shown] { shown->Validate({}); }, this);
        // Run gives false when the page's check aborted, e.g. through ValidationFailed.
        if (!valid)
        {
            FChangingPage = true;
            SelectNodeOfShownPage();
            FChangingPage = false;
            // The click or key that chose the node selects it once this handler returns: the
            // shown page's node is selected again after it.
            QPointer<QWidget> focused = QApplication::focusWidget();
            // A zero timeout runs after the pending click or key has finished selecting the new
            // node.
            QTimer::singleShot(0, this, [this, focused] {
                FChangingPage = true;
                SelectNodeOfShownPage();
                FChangingPage = false;
                // The QPointer is null if the focused widget was destroyed meanwhile, so focus is
                // then left alone.
                if (focused)
                    focused->setFocus();
            });
            return;
        }
    }
    // A node whose user data names no page yields null, which ShowPage ignores.
    ShowPage(next);
}

bool TOptionsForm::SelectPage(int AIndex)
{
    QTreeWidgetItem *node = tvPages->topLevelItem(AIndex);
    if (!node)
        return false;
    // setCurrentItem emits currentItemChanged, so the shown page is validated and may refuse; the
    // comparison below tells whether the switch happened.
    tvPages->setCurrentItem(node);
    return GetVisiblePage() == GetPage(AIndex);
}

bool TOptionsForm::ApplyOptions()
{
    // Passed to every page so a refusing page can bring itself to the front before its message.
    const TOptionsBaseFrame::TShowPageProc showPage = [this](TOptionsBaseFrame *APage) { ShowPage(APage); };
    const bool valid = TCommandGuard::Run(
        [&] {
            // Pages are checked in order; the first refusal aborts the loop, so later pages are
            // not checked and nothing is saved.
            for (TOptionsBaseFrame *page : std::as_const(FPages))
                page->Validate(showPage);
        },
        this);
    if (!valid)
        return false;
    // Each page adds its bits, e.g. general and sticky note changes give ocbGeneral |
    // ocbStickyNote in one notification.
    quint8 bits = 0;
    {
        // What the pages saved has taken effect in the files: the program follows it, also when
        // a later page fails (before its error is shown).
        const TScopeExit notify([&bits] {
            if (bits != 0)
                TOptionsNotificationMgr::GetInstance()->NotifyOptionsChanged(bits);
        });
        // If a SaveOptions call throws, the scope exit still notifies the bits gathered so far
        // while the error passes on.
        for (TOptionsBaseFrame *page : std::as_const(FPages))
            bits |= page->SaveOptions();
    }
    return true;
}

void TOptionsForm::OK()
{
    // A refused check keeps the dialog open on the page that refused.
    if (ApplyOptions())
        SetModalResult(mrOk);
}

void TOptionsForm::Cancel()
{
    SetModalResult(mrCancel);
}

void TOptionsForm::showEvent(QShowEvent *AEvent)
{
    TkqBaseForm::showEvent(AEvent);
    // Repaints the shown page once the dialog becomes visible.
    if (TOptionsBaseFrame *page = GetVisiblePage())
        page->update();
}

void TOptionsForm::changeEvent(QEvent *AEvent)
{
    TkqBaseForm::changeEvent(AEvent);
    // A new desktop theme brings its own colours, which the title strip shades into.
    if (AEvent->type() == QEvent::PaletteChange || AEvent->type() == QEvent::ThemeChange ||
        AEvent->type() == QEvent::StyleChange)
        UpdateTitleColors();
}
