/*
 * Two frames make up the calendars pane. The link frame builds one clickable label for each
 * LinkInfos entry; a click finds the current work page through the navigator's listener and calls
 * that entry's ICalendarViewAction operation on it. The calendars frame builds a tree with one
 * node for each page kind whose page class is registered, and hosts the link frame with itself as
 * that frame's navigator. A change of node first asks the listener whether the current page may be
 * left. On refusal it posts a queued reselect of FShownNode; otherwise it leaves, creates,
 * captions and activates the new page. SelectSilently changes the selection without reaching
 * NodeChanged.
 */
#include "calendar-ui/calendar/CalendarsNavigatorFram.h"

#include "calendar-ui/options/OptionsFrm.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/mainwindow/CalendarViewIntf.h"
#include "shell/workpage/WorkPageBaseFrm.h"
#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/ui/kqTreeView.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoObject.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{
// Item data role holding each node's TWorkPageKind as an int; NodeOfKind, GetShownWorkPage and
// NodeChanged read it back.
constexpr int KindRole = Qt::UserRole + 1;

struct TLinkInfo
{
    const char *Caption;
    const char *InfoClass;
    // Member pointer called on the current page, so one table row gives a link its caption, its
    // visibility (InfoClass is looked up as an editor class) and its action.
    void (ICalendarViewAction::*Run)();
};

// Link i, its object name lnkNew{i} and FLinks[i] all index this table, so UpdateLinks and
// LinkActivated depend on FLinks being filled in table order.
const TLinkInfo LinkInfos[] = {
    {"新事件", "TEvent", &ICalendarViewAction::NewEvent},
    {"新全天事件", "TEvent", &ICalendarViewAction::NewWholeDayEvent},
    {"新定期事件", "TEvent", &ICalendarViewAction::NewRecurrenceEvent},
    {"新任务", "TTask", &ICalendarViewAction::NewTask},
    {"新日记", "TDiary", &ICalendarViewAction::NewDiary},
};

QLabel *MakeLink(QWidget *AParent, const QString &ACaption)
{
    // The caption is HTML-escaped so that characters like < or & show literally; the "#" href only
    // makes the text a link whose activation emits linkActivated.
    auto *label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(ACaption.toHtmlEscaped()), AParent);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setContentsMargins(12, 2, 4, 2);
    return label;
}
} // namespace

// -- TCalendarNavigatorFrame ---------------------------------------------------------------------

TCalendarNavigatorFrame::TCalendarNavigatorFrame(QWidget *AParent, IWorkPageNavigator *ANavigator)
    : QFrame(AParent), FNavigator(ANavigator)
{
    setObjectName(QStringLiteral("CalendarNavigatorFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(2);
    for (int i = 0; i < int(std::size(LinkInfos)); ++i)
    {
        QLabel *link = MakeLink(this, QString::fromUtf8(LinkInfos[i].Caption));
        link->setObjectName(QStringLiteral("lnkNew%1").arg(i));
        // Each link captures its own table index i, which LinkActivated uses to pick the
        // operation.
        ConnectCommand(link, &QLabel::linkActivated, this, [this, i] { LinkActivated(i); });
        layout->addWidget(link);
        FLinks.append(link);
    }
    layout->addStretch(1);
    // Applied at construction too, so links without an edit window are hidden from the start.
    UpdateLinks();
}

void TCalendarNavigatorFrame::UpdateLinks()
{
    for (int i = 0; i < FLinks.size(); ++i)
        FLinks.at(i)->setVisible(TEditInfoBaseForm::FindEditorClass(QString::fromLatin1(LinkInfos[i].InfoClass)));
}

void TCalendarNavigatorFrame::LinkActivated(int AIndex)
{
    // Without a navigator or a listener a click does nothing.
    IWorkPageNavigatorListener *listener = FNavigator ? FNavigator->GetListener() : nullptr;
    if (!listener)
        return;
    // A current page that is not an ICalendarViewAction ignores the link.
    auto *page = dynamic_cast<ICalendarViewAction *>(listener->GetCurrentWorkPage());
    if (!page)
        return;
    (page->*LinkInfos[AIndex].Run)();
}

// -- TCalendarsNavigatorFrame --------------------------------------------------------------------

TCalendarsNavigatorFrame::TCalendarsNavigatorFrame(QWidget *AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("CalendarsNavigatorFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tvCalendars = new TkqTreeView(this);
    tvCalendars->setObjectName(QStringLiteral("tvCalendars"));
    tvCalendars->setRootIsDecorated(false);
    tvCalendars->setItemsExpandable(false);
    tvCalendars->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvCalendars->setFrameShape(QFrame::NoFrame);
    TImagesForm *images = TImagesForm::Instance();
    // Gives an empty icon when there is no images form or the index is not below SmallMainCount.
    const auto icon = [images](int AIndex) {
        return images && AIndex < images->SmallMainCount() ? images->SmallMain(AIndex) : QIcon();
    };
    const QList<QPair<TWorkPageKind, QPair<QString, int>>> nodes = {{wpkToday, {QStringLiteral("今日"), 35}},
                                                                    {wpkCalendar, {QStringLiteral("日历"), 24}}};
    for (const auto &[kind, node] : nodes)
    {
        // The Today node shows once the program has the Today page.
        if (!FindWorkPageClass(kind))
            continue;
        auto *item = new QTreeWidgetItem(tvCalendars, {node.first});
        item->setData(0, KindRole, int(kind));
        item->setIcon(0, icon(node.second));
    }
    // Fits the rows at 24 pixels each plus 6, and keeps room for one row when empty: two nodes
    // give 54, none gives 30.
    tvCalendars->setFixedHeight(qMax(1, tvCalendars->topLevelItemCount()) * 24 + 6);
    layout->addWidget(tvCalendars);
    // The pane passes itself as the links' navigator, so a link reaches the page through the
    // FListener that SetListener stores later.
    fraLinks = new TCalendarNavigatorFrame(this, this);
    layout->addWidget(fraLinks, 1);
    lblCustomize = MakeLink(this, QStringLiteral("自定义当前视图..."));
    lblCustomize->setObjectName(QStringLiteral("lblCustomize"));
    layout->addWidget(lblCustomize);
    ConnectCommand(lblCustomize, &QLabel::linkActivated, this, [this] { CustomizeView(); });
    // Only user-driven changes reach NodeChanged here; programmatic ones go through
    // SelectSilently, which blocks this signal.
    ConnectCommand(tvCalendars, &QTreeWidget::currentItemChanged, this,
                   [this](QTreeWidgetItem *ACurrent, QTreeWidgetItem *) { NodeChanged(ACurrent); });
}

QTreeWidgetItem *TCalendarsNavigatorFrame::NodeOfKind(TWorkPageKind AKind) const
{
    for (int i = 0; i < tvCalendars->topLevelItemCount(); ++i)
        if (tvCalendars->topLevelItem(i)->data(0, KindRole).toInt() == int(AKind))
            return tvCalendars->topLevelItem(i);
    return nullptr;
}

void TCalendarsNavigatorFrame::CustomizeView()
{
    // Does nothing while no node is current.
    if (tvCalendars->currentItem())
        TOptionsForm::Execute(TOptionsForm::opCalendar, window());
}

void TCalendarsNavigatorFrame::SelectSilently(QTreeWidgetItem *ANode)
{
    // Blocking the tree's signals keeps currentItemChanged from re-entering NodeChanged.
    const QSignalBlocker blocker(tvCalendars);
    tvCalendars->setCurrentItem(ANode);
    if (ANode)
        ANode->setSelected(true);
}

void TCalendarsNavigatorFrame::ShowSelectedPage()
{
    // On the first show with nothing selected, the first node is chosen; with an empty tree
    // NodeChanged gets null and returns.
    if (!tvCalendars->currentItem() && tvCalendars->topLevelItemCount() > 0)
        SelectSilently(tvCalendars->topLevelItem(0));
    NodeChanged(tvCalendars->currentItem());
}

void TCalendarsNavigatorFrame::ShowWorkPage(TWorkPageKind AKind, int AInfoTypeID)
{
    // AInfoTypeID is ignored. A kind outside Today and the calendar fails the assertion, and a
    // kind without a node (Today not registered) returns without change.
    Q_UNUSED(AInfoTypeID);
    KQ_ASSERT(AKind == wpkToday || AKind == wpkCalendar);
    QTreeWidgetItem *node = NodeOfKind(AKind);
    if (!node)
        return;
    SelectSilently(node);
    NodeChanged(node);
}

void TCalendarsNavigatorFrame::GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID)
{
    // The shown node is preferred over the tree's current item, which can differ while a refused
    // change waits for its reselect.
    QTreeWidgetItem *node = FShownNode ? FShownNode : tvCalendars->currentItem();
    // With no node at all, the calendar kind is reported.
    AKind = node ? TWorkPageKind(node->data(0, KindRole).toInt()) : wpkCalendar;
    const TDomainClass *eventClass = FindInfoClassByName(QStringLiteral("TEvent"));
    // The info type is always that of the TEvent class, or MinInt when that class is not found.
    AInfoTypeID = eventClass ? static_cast<const TInfoObjectClass *>(eventClass)->GetInfoTypeID() : MinInt;
}

void TCalendarsNavigatorFrame::NodeChanged(QTreeWidgetItem *ANode)
{
    // Nothing happens before a listener is set or for a null node.
    if (!FListener || !ANode)
        return;
    QString message;
    // On refusal the reselect is queued so that the tree's selection goes back to FShownNode after
    // the current signal has finished. FReselectPosted merges several refusals into one post, and
    // the latest message is the one shown.
    if (!FListener->CanLeaveWorkPage(message))
    {
        FRefusalMessage = message;
        if (!FReselectPosted)
        {
            FReselectPosted = true;
            QMetaObject::invokeMethod(
                this, [this] { TCommandGuard::Run([this] { ReselectLastNode(); }, this); }, Qt::QueuedConnection);
        }
        return;
    }
    // Order: leave the old page, create the new one, caption it, record it as shown, activate it,
    // then re-evaluate link visibility.
    FListener->LeavingWorkPage();
    const TWorkPageClass *pageClass = FindWorkPageClass(TWorkPageKind(ANode->data(0, KindRole).toInt()));
    KQ_ASSERT(pageClass);
    FListener->CreateWorkPage(pageClass);
    FListener->SetWorkPageCaption(ANode->text(0));
    FShownNode = ANode;
    FListener->ActivateWorkPage();
    fraLinks->UpdateLinks();
}

void TCalendarsNavigatorFrame::ReselectLastNode()
{
    // Cleared first, so a refusal raised during this reselect can post again.
    FReselectPosted = false;
    SelectSilently(FShownNode);
    tvCalendars->setFocus();
    // An empty refusal message shows no box.
    if (!FRefusalMessage.isEmpty())
        TMsgBoxUtils::ShowInfo(FRefusalMessage, window(), 1 | 2);
}

QWidget *CreateCalendarsNavigatorFrame(QWidget *AParent)
{
    // The new frame is parented to AParent, which owns it through Qt.
    return new TCalendarsNavigatorFrame(AParent);
}
