/*
 * Drives the navigation pane of one information type: a one-row list holding the all-records node,
 * a folder tree, an optional filter frame and a link that customizes the current view. Choosing a
 * node in either tree first asks the listener whether the current work page may be left. The
 * node's records then go onto this type's list page, and a new page is made when another page is
 * up. FLastShownNode holds what the page shows and is where a refused change returns to. Folder
 * commands go through the replaceable dialogs in FFolderDialogs, and the tree follows folder
 * inserts, changes and deletes from the domain notification manager, placing each node among its
 * siblings by the orders in FFolderOrders. SetInfoTypeID must run before the trees, the filter or
 * the folder commands are used.
 */
#include "shell/navigation/InfoNavigatorFram.h"

#include "foundation/app/kqCommandGuard.h"

#include "shell/folders/EditFolderFrm.h"
#include "model/records/Folder.h"
#include "model/records/FolderUtils.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "shell/listpage/InfoViewFilterFram.h"
#include "shell/folders/NewFolderFrm.h"
#include "shell/folders/QueryDeleteFolderFrm.h"
#include "shell/folders/SelectFolderFrm.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/ui/kqOffice2003Colors.h"
#include "foundation/ui/kqTreeView.h"
#include "foundation/ui/kqUIUtils.h"
#include "shell/widgets/FolderTreeWidgets.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <climits>
#include <functional>

namespace
{
// Only asserts, and returns the cast result as it is; FillInfosList dereferences it at once.
const TInfoObjectClass *InfoClassOf(const TDomainClass *AClass)
{
    const auto *infoClass = dynamic_cast<const TInfoObjectClass *>(AClass);
    KQ_ASSERT(infoClass != nullptr);
    return infoClass;
}

// Without an image holder, nodes get an empty icon.
QIcon NodeIcon(int AImageIndex, int ASelectedImageIndex)
{
    const TImagesForm *images = TImagesForm::Instance();
    return images ? images->SmallMainNode(AImageIndex, ASelectedImageIndex) : QIcon();
}

void SetNodeImages(QTreeWidgetItem *ANode, int AImageIndex, int ASelectedImageIndex)
{
    // The indices are kept on the node as well as turned into an icon, so ApplyNodeIcons can
    // rebuild the icon from the node alone.
    ANode->setData(0, TFolderUtils::ImageIndexRole, AImageIndex);
    ANode->setData(0, TFolderUtils::SelectedImageIndexRole, ASelectedImageIndex);
    ANode->setIcon(0, NodeIcon(AImageIndex, ASelectedImageIndex));
}

// The lists and trees of the navigation panes: read-only, and the selection stays visible while
// another control has the focus.
void SetupNavigatorTree(TkqTreeView *ATree, bool AList)
{
    ATree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ATree->setSelectionMode(QAbstractItemView::SingleSelection);
    ATree->setFrameShape(QFrame::NoFrame);
    ATree->setMouseTracking(true);
    ATree->setAttribute(Qt::WA_Hover);
    ATree->setIconSize(QSize(16, 16));
    // The all-records list holds a single row, so it gets no expand markers, a 4-pixel indentation
    // and no scrolling.
    if (AList)
    {
        ATree->setRootIsDecorated(false);
        ATree->setIndentation(4);
        ATree->SetNoScroll(true);
    }
    QPalette palette = ATree->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    ATree->setPalette(palette);
}

QFrame *NewPanel(const QString &AName, QWidget *AParent)
{
    auto *panel = new QFrame(AParent);
    panel->setObjectName(AName);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return panel;
}

// The least height of the filter's choices on a low screen: about three of them, the rest scroll.
constexpr int FilterMinHeight = 64;

// Walks up from ANode through its parents. A node counts as inside its own subtree, so the answer
// is true when ARoot is ANode itself or any ancestor of it.
bool IsInSubtree(const QTreeWidgetItem *ANode, const QTreeWidgetItem *ARoot)
{
    for (const QTreeWidgetItem *node = ANode; node != nullptr; node = node->parent())
        if (node == ARoot)
            return true;
    return false;
}
} // namespace

// TNavigatorSepBar ---------------------------------------------------------------------------------------

TNavigatorSepBar::TNavigatorSepBar(QWidget *AParent) : QWidget(AParent)
{
    // The gradient colours come from TkqOffice2003Colors, not from the palette. They are read here
    // and again on each theme or palette change.
    UpdateColors();
}

void TNavigatorSepBar::SetCaption(const QString &AValue)
{
    FCaption = AValue;
    update();
}

void TNavigatorSepBar::UpdateColors()
{
    FStart = TkqOffice2003Colors::GetBarGradientStartColor();
    FStop = TkqOffice2003Colors::GetBarGradientStopColor();
    update();
}

void TNavigatorSepBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A top-to-bottom gradient over the whole bar; a caption, when set, is drawn bold over it,
    // centred vertically, with 2 pixels spare at either side.
    QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
    gradient.setColorAt(0, FStart);
    gradient.setColorAt(1, FStop);
    painter.fillRect(rect(), gradient);
    if (FCaption.isEmpty())
        return;
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, FCaption);
}

void TNavigatorSepBar::changeEvent(QEvent *AEvent)
{
    QWidget::changeEvent(AEvent);
    if (AEvent->type() == QEvent::ThemeChange || AEvent->type() == QEvent::PaletteChange)
        UpdateColors();
}

// TInfoNavigatorFolderDialogs ------------------------------------------------------------------------------

TInfoNavigatorFolderDialogs TInfoNavigatorFolderDialogs::Default()
{
    // The defaults forward to the program's folder dialogs. An empty member makes the matching
    // command of the frame do nothing.
    TInfoNavigatorFolderDialogs dialogs;
    dialogs.NewFolder = [](int AInfoTypeID, int AParentFolderID, QWidget *AOwner, int &ANewFolderID) {
        return TNewFolderForm::Execute(AInfoTypeID, AParentFolderID, AOwner, ANewFolderID);
    };
    dialogs.EditFolder = [](int AFolderID, QWidget *AOwner) { return TEditFolderForm::Execute(AFolderID, AOwner); };
    dialogs.DeleteFolder = [](int AInfoTypeID, int AFolderID, QWidget *AOwner) {
        return TQueryDeleteFolderForm::Execute(AInfoTypeID, AFolderID, AOwner);
    };
    dialogs.SelectFolder = [](int AInfoTypeID, int &AFolderID, QWidget *AOwner,
                              const std::function<bool(int, QString &)> &AValidate, const QString &APrompt,
                              const QString &ACaption) {
        // An empty AValidate leaves validate empty. The adapted check drops the untyped first
        // argument that the select dialog passes.
        TSelectFolderValidate validate;
        if (AValidate)
            validate = [AValidate](void *, int AID, QString &AMessage) { return AValidate(AID, AMessage); };
        return TSelectFolderForm::SelectFolder(AInfoTypeID, AFolderID, AOwner, validate, nullptr, APrompt, ACaption);
    };
    return dialogs;
}

// TInfoNavigatorFrame --------------------------------------------------------------------------------------

TInfoNavigatorFrame::TInfoNavigatorFrame(QWidget *AOwner)
    : QFrame(AOwner), FFolderDialogs(TInfoNavigatorFolderDialogs::Default())
{
    // Builds the pane from top to bottom: caption bar, all-records list, thin bar, folder tree,
    // thin bar with the scrolling filter area, and thin bar with the link panel.
    setObjectName(QStringLiteral("InfoNavigatorFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlInfoFolderSepBar = new TNavigatorSepBar(this);
    pnlInfoFolderSepBar->setObjectName(QStringLiteral("pnlInfoFolderSepBar"));
    pnlInfoFolderSepBar->SetCaption(QStringLiteral(" 我的信息"));
    pnlInfoFolderSepBar->setFixedHeight(20);
    layout->addWidget(pnlInfoFolderSepBar);

    pnlInfos = NewPanel(QStringLiteral("pnlInfos"), this);
    tvInfos = new TkqTreeView(pnlInfos);
    tvInfos->setObjectName(QStringLiteral("tvInfos"));
    SetupNavigatorTree(tvInfos, true);
    pnlInfos->layout()->addWidget(tvInfos);
    layout->addWidget(pnlInfos);

    pnlInfosSepBar = new TNavigatorSepBar(this);
    pnlInfosSepBar->setObjectName(QStringLiteral("pnlInfosSepBar"));
    pnlInfosSepBar->setFixedHeight(3);
    layout->addWidget(pnlInfosSepBar);

    pnlInfoFolder = NewPanel(QStringLiteral("pnlInfoFolder"), this);
    tvInfoFolder = new TkqTreeView(pnlInfoFolder);
    tvInfoFolder->setObjectName(QStringLiteral("tvInfoFolder"));
    SetupNavigatorTree(tvInfoFolder, false);
    tvInfoFolder->setContextMenuPolicy(Qt::CustomContextMenu);
    pnlInfoFolder->layout()->addWidget(tvInfoFolder);
    // Stretch factor 1: the folder tree is the only part that takes the height the others leave.
    layout->addWidget(pnlInfoFolder, 1);

    pnlFilterSepBar = new TNavigatorSepBar(this);
    pnlFilterSepBar->setObjectName(QStringLiteral("pnlFilterSepBar"));
    pnlFilterSepBar->setFixedHeight(3);
    layout->addWidget(pnlFilterSepBar);
    // The filter's choices take the height they need while there is room; on a low screen they
    // scroll, so that the pane (and with it the main window) is not taller than the screen.
    sbFilter = new QScrollArea(this);
    sbFilter->setObjectName(QStringLiteral("sbFilter"));
    sbFilter->setFrameShape(QFrame::NoFrame);
    sbFilter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The Maximum vertical policy keeps the scroll area no taller than its maximum height, which
    // CreateFilterFrame sets to the filter's content height.
    sbFilter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    sbFilter->setWidgetResizable(true);
    pnlFilter = NewPanel(QStringLiteral("pnlFilter"), sbFilter);
    sbFilter->setWidget(pnlFilter);
    layout->addWidget(sbFilter);
    // The filter parts stay hidden until CreateFilterFrame finds a filter class for the type.
    pnlFilterSepBar->hide();
    pnlFilter->hide();
    sbFilter->hide();

    pnlLinksSepBar = new TNavigatorSepBar(this);
    pnlLinksSepBar->setObjectName(QStringLiteral("pnlLinksSepBar"));
    pnlLinksSepBar->setFixedHeight(3);
    layout->addWidget(pnlLinksSepBar);
    pnlLinks = NewPanel(QStringLiteral("pnlLinks"), this);
    // The link panel is filled with the Base colour, the background of lists, instead of the
    // window colour.
    pnlLinks->setAutoFillBackground(true);
    QPalette linksPalette = pnlLinks->palette();
    linksPalette.setColor(QPalette::Window, linksPalette.color(QPalette::Base));
    pnlLinks->setPalette(linksPalette);
    lblCustomizeView = new QLabel(pnlLinks);
    lblCustomizeView->setObjectName(QStringLiteral("lblCustomizeView"));
    lblCustomizeView->setText(QStringLiteral("<a href=\"customize\">自定义当前视图...</a>"));
    lblCustomizeView->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    lblCustomizeView->setContentsMargins(8, 4, 4, 4);
    pnlLinks->layout()->addWidget(lblCustomizeView);
    layout->addWidget(pnlLinks);

    // Qt also emits currentItemChanged when code sets the current item. This is why the fill and
    // select methods below block the trees' signals around such calls.
    ConnectCommand(tvInfos, &QTreeWidget::currentItemChanged, this,
                   [this](QTreeWidgetItem *ACurrent, QTreeWidgetItem *) { tvInfosChange(ACurrent); });
    ConnectCommand(tvInfoFolder, &QTreeWidget::currentItemChanged, this,
                   [this](QTreeWidgetItem *ACurrent, QTreeWidgetItem *) { tvInfoFolderChange(ACurrent); });
    ConnectCommand(tvInfoFolder, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint &APos) { tvInfoFolderContextMenu(APos); });
    ConnectCommand(lblCustomizeView, &QLabel::linkActivated, this, [this](const QString &) { CustomizeCurrentView(); });
}

TInfoNavigatorFrame::~TInfoNavigatorFrame()
{
    // Unregisters if still registered, so no folder notification reaches a destroyed frame.
    ResetObservers(false);
}

void TInfoNavigatorFrame::ResetObservers(bool ARegister)
{
    // The FObserving flag makes repeated calls with the same value do nothing. The three
    // notifications are switched together.
    if (FObserving == ARegister)
        return;
    TDomainNotificationMgr *mgr = TDomainNotificationMgr::GetInstance();
    mgr->RegisterInsertedObserver(this, TFolder::ClassInfo(), ARegister);
    mgr->RegisterChangedObserver(this, TFolder::ClassInfo(), ARegister);
    mgr->RegisterDeletedObserver(this, TFolder::ClassInfo(), ARegister);
    FObserving = ARegister;
}

QWidget *TInfoNavigatorFrame::DialogOwner() const
{
    // Dialogs and message boxes get the top-level window as their owner, not this pane.
    return window();
}

void TInfoNavigatorFrame::SetInfoTypeID(int AInfoTypeID)
{
    TInfoTypeMgr *mgr = TInfoTypeMgr::GetInstance(false);
    // With no manager, or no class for the ID, infoClass is null and only the assertion reacts.
    const TDomainClass *infoClass = mgr == nullptr ? nullptr : mgr->GetInfoClass(AInfoTypeID);
    KQ_ASSERT(infoClass != nullptr);
    FInfoTypeID = AInfoTypeID;
    FInfoClass = infoClass;
    // Cleared before the refills because they delete the nodes it could point at.
    FLastShownNode = nullptr;
    // The order is filter frame, observers, both trees, and then the all-records node selected
    // with signals blocked. Switching the type therefore shows no page and asks the listener
    // nothing.
    CreateFilterFrame();
    ResetObservers(true);
    FillInfosList();
    FillFolderTree();
    QTreeWidgetItem *allNode = AllItemsNode();
    SelectNodeSilently(allNode);
    FLastShownNode = allNode;
}

void TInfoNavigatorFrame::FreeFilterFrame()
{
    if (FFilterFrame == nullptr)
        return;
    // The member is cleared before the delete, so nothing reached during the frame's destruction
    // still sees the frame.
    TInfoViewFilterFrame *frame = FFilterFrame;
    FFilterFrame = nullptr;
    delete frame;
}

void TInfoNavigatorFrame::CreateFilterFrame()
{
    FreeFilterFrame();
    // A type without a registered filter class hides all three filter parts.
    const TInfoViewFilterFrameClass *frameClass = TInfoViewFilterFrame::FindFilterFrameClass(FInfoClass);
    if (frameClass == nullptr)
    {
        pnlFilterSepBar->hide();
        pnlFilter->hide();
        sbFilter->hide();
        return;
    }
    FFilterFrame = frameClass->Create(pnlFilter);
    pnlFilter->layout()->addWidget(FFilterFrame);
    const int border = pnlFilter->frameWidth();
    // The panel is fixed at the content height plus its frame on both sides. The scroll area may
    // grow to that height but only shrinks as far as FilterMinHeight. For example, content 120
    // with border 1 gives a 122 panel and a scroll area between 64 and 122; content 40 gives 42
    // for both, with no scrolling.
    const int contentHeight = FFilterFrame->GetContentHeight() + 2 * border;
    pnlFilter->setFixedHeight(contentHeight);
    sbFilter->setMaximumHeight(contentHeight);
    sbFilter->setMinimumHeight(qMin(contentHeight, FilterMinHeight));
    FFilterFrame->SetPlacement(pnlFilter->width(), pnlFilter->height());
    ApplyBarColors();
    // FilterChanged passes the condition on only while the current page is this type's list page.
    FFilterFrame->SetOnFilterChanged([this](const QString &ACondition) { FilterChanged(ACondition); });
    pnlFilterSepBar->show();
    pnlFilter->show();
    sbFilter->show();
}

void TInfoNavigatorFrame::ApplyBarColors()
{
    // All four bars read the gradient again. The filter frame, when there is one, is filled with
    // the gradient's start colour.
    for (TNavigatorSepBar *bar : {pnlInfoFolderSepBar, pnlInfosSepBar, pnlFilterSepBar, pnlLinksSepBar})
        bar->UpdateColors();
    if (FFilterFrame != nullptr)
    {
        // The frame sits on the lighter end of the bar gradient.
        QPalette palette = FFilterFrame->palette();
        palette.setColor(QPalette::Window, TkqOffice2003Colors::GetBarGradientStartColor());
        FFilterFrame->setPalette(palette);
        FFilterFrame->setAutoFillBackground(true);
    }
}

void TInfoNavigatorFrame::changeEvent(QEvent *AEvent)
{
    QFrame::changeEvent(AEvent);
    // Only ThemeChange is handled here, because each bar handles its own palette changes.
    if (AEvent->type() == QEvent::ThemeChange)
        ApplyBarColors();
}

void TInfoNavigatorFrame::FillInfosList()
{
    const TInfoObjectClass *infoClass = InfoClassOf(FInfoClass);
    // Replaces the constructor's fixed caption with the type's own, keeping the leading space.
    pnlInfoFolderSepBar->SetCaption(QStringLiteral(" %1").arg(infoClass->GetMyItemsCaption()));
    // Blocked so that clearing the list and adding its row report no current-item change and
    // switch no page.
    QSignalBlocker blocker(tvInfos);
    tvInfos->clear();
    auto *node = new QTreeWidgetItem(tvInfos);
    node->setText(0, infoClass->GetAllItemsCaption());
    node->setData(0, TFolderUtils::NodeDataRole, TFolderUtils::AllItemsNodeData);
    SetNodeImages(node, infoClass->GetAllItemsImageIndex(), infoClass->GetAllItemsSelectedImageIndex());
    // One row, and no more room than it needs.
    tvInfos->doItemsLayout();
    const int rowHeight = qMax(tvInfos->visualItemRect(node).height(), tvInfos->fontMetrics().height() + 4);
    tvInfos->setFixedHeight(rowHeight + 2 * tvInfos->frameWidth() + 4);
}

void TInfoNavigatorFrame::FillFolderTree()
{
    QSignalBlocker blocker(tvInfoFolder);
    TFolderTreeWidgets::FillFolderTree(FInfoTypeID, tvInfoFolder, false, false);
    FFolderOrders.clear();
    // The orders of the type's folders are read again, C_ID to C_Order, because PlaceFolderNode
    // sorts siblings by them.
    const IDataSetSourcePtr source = TFolderGateway::SelectFoldersOfInfoType(FInfoTypeID, 0);
    TDataSet *dataSet = source->GetDataSet();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        FFolderOrders.insert(dataSet->FieldByName(QStringLiteral("C_ID"))->AsInteger(),
                             dataSet->FieldByName(QStringLiteral("C_Order"))->AsInteger());
    // Every node, children included, gets its icon rebuilt from the image-index roles it carries.
    const std::function<void(QTreeWidgetItem *)> applyIcons = [&](QTreeWidgetItem *ANode) {
        ApplyNodeIcons(ANode);
        for (int i = 0; i < ANode->childCount(); ++i)
            applyIcons(ANode->child(i));
    };
    for (int i = 0; i < tvInfoFolder->topLevelItemCount(); ++i)
        applyIcons(tvInfoFolder->topLevelItem(i));
    // The tree opens fully and starts with no current folder and no selection, leaving the
    // all-records node as what SetInfoTypeID selects.
    tvInfoFolder->expandAll();
    tvInfoFolder->setCurrentItem(nullptr);
    tvInfoFolder->clearSelection();
}

void TInfoNavigatorFrame::ApplyNodeIcons(QTreeWidgetItem *ANode)
{
    ANode->setIcon(0, NodeIcon(ANode->data(0, TFolderUtils::ImageIndexRole).toInt(),
                               ANode->data(0, TFolderUtils::SelectedImageIndexRole).toInt()));
}

QTreeWidgetItem *TInfoNavigatorFrame::AllItemsNode() const
{
    // Null before the first fill.
    return tvInfos->topLevelItemCount() > 0 ? tvInfos->topLevelItem(0) : nullptr;
}

QTreeWidgetItem *TInfoNavigatorFrame::SelectedFolderNode() const
{
    QTreeWidgetItem *node = tvInfoFolder->currentItem();
    // Being current is not enough; the node must also be selected, because the handlers clear the
    // selection of the tree not in use.
    return node != nullptr && node->isSelected() ? node : nullptr;
}

QTreeWidgetItem *TInfoNavigatorFrame::FolderNode(int AFolderID) const
{
    return TFolderTreeWidgets::FindNode(tvInfoFolder, AFolderID);
}

bool TInfoNavigatorFrame::IsRootFolderNode(QTreeWidgetItem *ANode) const
{
    // Top-level items of the folder tree are its root folders, which can be neither deleted nor
    // moved.
    return ANode != nullptr && ANode->treeWidget() == tvInfoFolder && ANode->parent() == nullptr;
}

void TInfoNavigatorFrame::SelectNodeSilently(QTreeWidgetItem *ANode)
{
    QSignalBlocker infosBlocker(tvInfos);
    QSignalBlocker foldersBlocker(tvInfoFolder);
    // A null node or a folder node makes the folder tree the own one. A null ANode therefore
    // clears only the all-records list and leaves the folder tree as it is.
    TkqTreeView *own = ANode != nullptr && ANode->treeWidget() == tvInfos ? tvInfos : tvInfoFolder;
    TkqTreeView *other = own == tvInfos ? tvInfoFolder : tvInfos;
    other->setCurrentItem(nullptr);
    other->clearSelection();
    if (ANode == nullptr)
        return;
    own->setCurrentItem(ANode);
    ANode->setSelected(true);
    own->scrollToItem(ANode);
}

// Page changes ----------------------------------------------------------------------------------------------

bool TInfoNavigatorFrame::CanLeaveCurrentPage()
{
    // With no listener there is no page to keep, and leaving is always allowed.
    if (FListener == nullptr)
        return true;
    FRefusalMessage.clear();
    QString message;
    if (FListener->CanLeaveWorkPage(message))
    {
        // Before any switch happens, the page is told it is being left.
        FListener->LeavingWorkPage();
        return true;
    }
    FRefusalMessage = message;
    // The reselect is posted to the event loop instead of done here, because this runs inside the
    // tree's currentItemChanged. Refusals before it runs share the one post and leave the latest
    // message.
    if (!FReselectPosted)
    {
        FReselectPosted = true;
        QMetaObject::invokeMethod(this, &TInfoNavigatorFrame::ReselectLastNode, Qt::QueuedConnection);
    }
    return false;
}

void TInfoNavigatorFrame::ReselectLastNode()
{
    FReselectPosted = false;
    // The last shown node is selected again without signals and its tree takes the focus; then the
    // refusal message, if there is one, is shown.
    if (FLastShownNode != nullptr)
    {
        SelectNodeSilently(FLastShownNode);
        FLastShownNode->treeWidget()->setFocus();
    }
    if (!FRefusalMessage.isEmpty())
        TMsgBoxUtils::ShowInfo(FRefusalMessage, DialogOwner());
}

TInfoViewBaseForm *TInfoNavigatorFrame::GetCurrentInfoView() const
{
    if (FListener == nullptr)
        return nullptr;
    // Answers the current page only when it is a list page of this same type; any other page, or
    // another type's list page, gives null.
    auto *page = dynamic_cast<TInfoViewBaseForm *>(FListener->GetCurrentWorkPage());
    return page != nullptr && page->GetInfoTypeID() == FInfoTypeID ? page : nullptr;
}

void TInfoNavigatorFrame::ShowNodeOnPage(TInfoViewBaseForm *APage, QTreeWidgetItem *ANode)
{
    KQ_ASSERT(APage != nullptr && ANode != nullptr);
    const int data = TFolderTreeWidgets::NodeData(ANode);
    // The list is filled under a wait cursor. The all-records node shows every record, and a
    // folder node shows the folder its node data names.
    TUIUtils::RunWithWaitCursor(false, [&] {
        if (ANode->treeWidget() == tvInfos)
            APage->ShowAllInfos();
        else
            APage->ShowFolder(data);
    });
    FListener->SetWorkPageCaption(ANode->text(0));
}

void TInfoNavigatorFrame::tvInfosChange(QTreeWidgetItem *ANode)
{
    TreeNodeChanged(ANode, tvInfoFolder);
}

void TInfoNavigatorFrame::tvInfoFolderChange(QTreeWidgetItem *ANode)
{
    TreeNodeChanged(ANode, tvInfos);
}

void TInfoNavigatorFrame::TreeNodeChanged(QTreeWidgetItem *ANode, QTreeWidget *AOtherTree)
{
    // Choosing again the node already shown does nothing, and so does a null current item, as when
    // a tree is cleared.
    if (ANode == nullptr || ANode == FLastShownNode)
        return;
    // On refusal the tree keeps the new current item until the posted ReselectLastNode puts the
    // old one back.
    if (!CanLeaveCurrentPage())
        return;
    // One node of the two trees is the current one.
    {
        // Blocked so that clearing the other tree does not enter TreeNodeChanged again for that
        // tree.
        QSignalBlocker blocker(AOtherTree);
        AOtherTree->setCurrentItem(nullptr);
        AOtherTree->clearSelection();
    }
    if (FListener == nullptr)
    {
        FLastShownNode = ANode;
        return;
    }
    // The current page is this type's list page; should anything else be shown, a new page is made.
    TInfoViewBaseForm *page = GetCurrentInfoView();
    // When the current page is not this type's list page, ShowSelectedPage makes one and sets
    // FLastShownNode itself.
    if (page == nullptr)
    {
        ShowSelectedPage();
        return;
    }
    ShowNodeOnPage(page, ANode);
    FLastShownNode = ANode;
}

void TInfoNavigatorFrame::tvInfoFolderContextMenu(const QPoint &APos)
{
    // The right button has already made the node under the mouse the current one (and shown its
    // records), so the popup acts on it.
    if (FFolderPopupMenu == nullptr)
        return;
    FFolderPopupMenu->popup(tvInfoFolder->viewport()->mapToGlobal(APos));
}

void TInfoNavigatorFrame::ShowSelectedPage()
{
    KQ_ASSERT(FListener != nullptr);
    KQ_ASSERT(FInfoClass != nullptr);
    const TInfoViewClass *viewClass = TInfoViewBaseForm::FindViewClass(FInfoClass);
    KQ_ASSERT(viewClass != nullptr);
    // The selected folder is shown, or the all-records node when no folder is selected. It is
    // selected silently before the page is made, so page and trees agree.
    QTreeWidgetItem *node = SelectedFolderNode();
    if (node == nullptr)
        node = AllItemsNode();
    SelectNodeSilently(node);
    // CreateWorkPage gets the page class of this type's view class, and the page it answers must
    // be a list page.
    auto *page = dynamic_cast<TInfoViewBaseForm *>(FListener->CreateWorkPage(viewClass->PageClass()));
    KQ_ASSERT(page != nullptr);
    ShowNodeOnPage(page, node);
    FLastShownNode = node;
    // The page is activated only after it holds the node's records and caption.
    FListener->ActivateWorkPage();
}

void TInfoNavigatorFrame::ShowWorkPage(TWorkPageKind AKind, int)
{
    // This pane only shows list pages of its own type, so the ID argument is ignored.
    KQ_ASSERT(AKind == wpkInfo);
    ShowSelectedPage();
}

void TInfoNavigatorFrame::GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID)
{
    AKind = wpkInfo;
    AInfoTypeID = FInfoTypeID;
}

// Filter -------------------------------------------------------------------------------------------------------

QString TInfoNavigatorFrame::GetFilterSettingsText()
{
    // With no filter frame the settings text and the condition are empty, and setting the settings
    // text does nothing.
    return FFilterFrame != nullptr ? FFilterFrame->GetFilterSettingText() : QString();
}

void TInfoNavigatorFrame::SetFilterSettingsText(const QString &AText)
{
    if (FFilterFrame != nullptr)
        FFilterFrame->SetFilterSettingText(AText);
}

QString TInfoNavigatorFrame::GetFilterCondition()
{
    return FFilterFrame != nullptr ? FFilterFrame->GetFilterText() : QString();
}

void TInfoNavigatorFrame::FilterChanged(const QString &ACondition)
{
    if (TInfoViewBaseForm *page = GetCurrentInfoView())
        page->SetListFilter(ACondition);
}

void TInfoNavigatorFrame::CustomizeCurrentView()
{
    if (TInfoViewBaseForm *page = GetCurrentInfoView())
        page->CustomizeView();
}

// Folder commands ---------------------------------------------------------------------------------------------

int TInfoNavigatorFrame::GetSelectedFolderID()
{
    QTreeWidgetItem *node = SelectedFolderNode();
    // MinInt is answered when no folder is selected; NewFolder passes it on to the dialog as the
    // parent.
    return node != nullptr ? TFolderTreeWidgets::NodeData(node) : MinInt;
}

QMenu *TInfoNavigatorFrame::GetFolderPopupMenu()
{
    return FFolderPopupMenu;
}

void TInfoNavigatorFrame::SetFolderPopupMenu(QMenu *AMenu)
{
    FFolderPopupMenu = AMenu;
}

bool TInfoNavigatorFrame::CanNewFolder()
{
    // Always allowed; GetSelectedFolderID decides the parent given to the dialog.
    return true;
}

bool TInfoNavigatorFrame::CanDeleteFolder()
{
    QTreeWidgetItem *node = SelectedFolderNode();
    // CanMoveFolderTo uses this same test, so root folders can be neither deleted nor moved.
    return node != nullptr && !IsRootFolderNode(node);
}

bool TInfoNavigatorFrame::CanEditFolderProperties()
{
    return SelectedFolderNode() != nullptr;
}

QTreeWidgetItem *TInfoNavigatorFrame::SelectedFolderSibling(int AStep) const
{
    QTreeWidgetItem *node = SelectedFolderNode();
    if (node == nullptr)
        return nullptr;
    QTreeWidgetItem *parent = node->parent();
    // Both give nullptr for a place outside the list.
    return parent != nullptr ? parent->child(parent->indexOfChild(node) + AStep)
                             : tvInfoFolder->topLevelItem(tvInfoFolder->indexOfTopLevelItem(node) + AStep);
}

bool TInfoNavigatorFrame::CanMoveFolderUp()
{
    return SelectedFolderSibling(-1) != nullptr;
}

bool TInfoNavigatorFrame::CanMoveFolderDown()
{
    return SelectedFolderSibling(1) != nullptr;
}

bool TInfoNavigatorFrame::CanMoveFolderTo()
{
    return CanDeleteFolder();
}

void TInfoNavigatorFrame::NewFolder()
{
    if (!CanNewFolder() || !FFolderDialogs.NewFolder)
        return;
    int newFolderID = MinInt;
    if (!FFolderDialogs.NewFolder(FInfoTypeID, GetSelectedFolderID(), DialogOwner(), newFolderID))
        return;
    // The saved folder's notification has normally placed the node already.
    QTreeWidgetItem *node = FolderNode(newFolderID);
    if (node == nullptr)
    {
        // Otherwise the folder is loaded by its ID and fed through ObjectInserted as a
        // notification would be. If the node does exist by then, ObjectInserted passes on to
        // ObjectChanged.
        TDomainPtr<TFolder> folder = TFolder::Create(newFolderID, false);
        ObjectInserted(folder.get());
        node = FolderNode(newFolderID);
    }
    if (node != nullptr)
        tvInfoFolder->scrollToItem(node);
}

void TInfoNavigatorFrame::DeleteFolder()
{
    if (!CanDeleteFolder() || !FFolderDialogs.DeleteFolder)
        return;
    QTreeWidgetItem *node = SelectedFolderNode();
    const int folderID = TFolderTreeWidgets::NodeData(node);
    // A folder that has sub-folders is refused before the dialog is shown.
    if (TFolderGateway::HasChildFolders(FInfoTypeID, folderID))
    {
        TMsgBoxUtils::ShowInfo(
            QStringLiteral("文件夹“%1”包含子文件夹，不能被删除。").arg(TMsgBoxUtils::QuotedName(node->text(0))),
            DialogOwner());
        return;
    }
    if (!FFolderDialogs.DeleteFolder(FInfoTypeID, folderID, DialogOwner()))
        return;
    // The deletion's notification has normally removed the node (and moved the page elsewhere).
    if (QTreeWidgetItem *left = FolderNode(folderID))
        RemoveFolderNode(left);
}

void TInfoNavigatorFrame::EditFolderProperties()
{
    if (!CanEditFolderProperties() || !FFolderDialogs.EditFolder)
        return;
    const int folderID = GetSelectedFolderID();
    if (!FFolderDialogs.EditFolder(folderID, DialogOwner()))
        return;
    // The folder is read again after the dialog. If it no longer exists, the tree is not touched.
    TDomainPtr<TFolder> folder = TFolder::Create(folderID, false);
    if (folder->IsNew())
        return;
    // Called directly so the node is renamed and placed again even when no change notification
    // arrived.
    ObjectChanged(folder.get());
}

void TInfoNavigatorFrame::MoveFolderUp()
{
    if (CanMoveFolderUp())
        SwapSelectedFolderWith(SelectedFolderSibling(-1));
}

void TInfoNavigatorFrame::MoveFolderDown()
{
    if (CanMoveFolderDown())
        SwapSelectedFolderWith(SelectedFolderSibling(1));
}

void TInfoNavigatorFrame::SwapSelectedFolderWith(QTreeWidgetItem *ASibling)
{
    const int id1 = TFolderTreeWidgets::NodeData(SelectedFolderNode());
    const int id2 = TFolderTreeWidgets::NodeData(ASibling);
    // The two orders are swapped in storage. Each folder is then reloaded and passed to
    // ObjectChanged, which updates FFolderOrders and places its node again; after the second call
    // both nodes stand in their new order.
    TFolderMapper::SwapFolderOrders(id1, id2);
    for (int id : {id1, id2})
    {
        TDomainPtr<TFolder> folder = TFolder::Create(id, false);
        ObjectChanged(folder.get());
    }
}

void TInfoNavigatorFrame::MoveFolderTo()
{
    if (!CanMoveFolderTo() || !FFolderDialogs.SelectFolder)
        return;
    const int folderID = GetSelectedFolderID();
    TDomainPtr<TFolder> folder = TFolder::Create(folderID, false);
    KQ_ASSERT(!folder->IsNew());
    const int infoTypeID = FInfoTypeID;
    // The check is kept as a value so that it can run twice: once inside the dialog and once after
    // it, against the tree as it is then.
    const auto validate = [folderID, infoTypeID](int ATargetID, QString &AMessage) {
        if (ATargetID == folderID)
        {
            AMessage = QStringLiteral("不能将文件夹移动到该文件夹的自身下。");
            return false;
        }
        // A MinInt target, meaning none, skips the descendant query.
        if (ATargetID != MinInt && TFolderUtils::IsDescendantFolder(infoTypeID, ATargetID, folderID))
        {
            AMessage = QStringLiteral("不能将文件夹移动到该文件夹的子文件夹下。");
            return false;
        }
        return true;
    };
    // The dialog starts on the folder's current parent and writes the chosen target back into
    // targetID.
    int targetID = folder->GetParentID();
    if (!FFolderDialogs.SelectFolder(FInfoTypeID, targetID, DialogOwner(), validate,
                                     QStringLiteral("将文件夹移动到新的父文件夹下:"), QStringLiteral("移动文件夹")))
        return;
    // No target chosen, or the parent it already has: nothing to do. (Asking for a name clash first
    // would find the folder itself and refuse a move that changes nothing.)
    if (targetID == MinInt || targetID == folder->GetParentID())
        return;
    // The dialog's own check ran on the tree as the dialog showed it; the tree may have changed.
    QString message;
    if (!validate(targetID, message))
    {
        TMsgBoxUtils::ShowInfo(message, DialogOwner());
        return;
    }
    if (TFolderGateway::FolderNameExists(FInfoTypeID, targetID, folder->GetName()))
    {
        TMsgBoxUtils::ShowInfo(QStringLiteral("文件夹不能移动到目标位置，因为该父文件夹下已存在同名子文件夹。"),
                               DialogOwner());
        return;
    }
    // The new parent and a fresh order from GetNextOrder are saved together; ObjectChanged then
    // moves the node in the tree.
    folder->SetParentID(targetID);
    folder->SetOrder(TFolderGateway::GetNextOrder());
    folder->Save();
    ObjectChanged(folder.get());
}

// Folder notifications ------------------------------------------------------------------------------------------

void TInfoNavigatorFrame::PlaceFolderNode(QTreeWidgetItem *ANode, QTreeWidgetItem *AParent)
{
    QSignalBlocker blocker(tvInfoFolder);
    // The current item and whether it was selected are kept, because taking the node out and
    // putting it back can move the tree's current item; both are restored at the end.
    QTreeWidgetItem *current = tvInfoFolder->currentItem();
    const bool currentSelected = current != nullptr && current->isSelected();
    if (QTreeWidgetItem *oldParent = ANode->parent())
        oldParent->takeChild(oldParent->indexOfChild(ANode));
    else if (const int index = tvInfoFolder->indexOfTopLevelItem(ANode); index >= 0)
        tvInfoFolder->takeTopLevelItem(index);

    // Folders with no known order sort last, as INT_MAX. The node goes before the first sibling
    // with a greater order, so it follows siblings with an equal one. For example, siblings
    // ordered 1, 3, 5 and a node of order 3 give position 2, between 3 and 5.
    const int order = FFolderOrders.value(TFolderTreeWidgets::NodeData(ANode), INT_MAX);
    const int count = AParent != nullptr ? AParent->childCount() : tvInfoFolder->topLevelItemCount();
    int position = count;
    for (int i = 0; i < count; ++i)
    {
        QTreeWidgetItem *sibling = AParent != nullptr ? AParent->child(i) : tvInfoFolder->topLevelItem(i);
        if (FFolderOrders.value(TFolderTreeWidgets::NodeData(sibling), INT_MAX) > order)
        {
            position = i;
            break;
        }
    }
    if (AParent != nullptr)
        AParent->insertChild(position, ANode);
    else
        tvInfoFolder->insertTopLevelItem(position, ANode);
    // The re-inserted subtree is expanded again, and its new parent is opened so the node can be
    // seen.
    ExpandSubtree(ANode);
    if (AParent != nullptr)
        AParent->setExpanded(true);
    if (current != nullptr)
    {
        tvInfoFolder->setCurrentItem(current);
        current->setSelected(currentSelected);
        if (!currentSelected)
            tvInfoFolder->clearSelection();
    }
    else
    {
        tvInfoFolder->setCurrentItem(nullptr);
        tvInfoFolder->clearSelection();
    }
}

void TInfoNavigatorFrame::ExpandSubtree(QTreeWidgetItem *ANode)
{
    ANode->setExpanded(true);
    for (int i = 0; i < ANode->childCount(); ++i)
        ExpandSubtree(ANode->child(i));
}

void TInfoNavigatorFrame::ObjectInserted(TDomainObject *AObject)
{
    auto *folder = dynamic_cast<TFolder *>(AObject);
    KQ_ASSERT(folder != nullptr);
    // Folders of other information types are ignored, and so is any notification before
    // SetInfoTypeID.
    if (FInfoClass == nullptr || folder->GetInfoTypeID() != FInfoTypeID)
        return;
    // An insert for a folder already in the tree is handled as a change, so a repeated
    // notification adds no second node.
    if (FolderNode(folder->GetID()) != nullptr)
    {
        ObjectChanged(AObject);
        return;
    }
    FFolderOrders.insert(folder->GetID(), folder->GetOrder());
    // A parent not in the tree gives null, which places the node at the top level.
    QTreeWidgetItem *parent = folder->IsRootFolder() ? nullptr : FolderNode(folder->GetParentID());
    QSignalBlocker blocker(tvInfoFolder);
    QTreeWidgetItem *node = TFolderTreeWidgets::AddFolderNode(FInfoClass, folder, parent, tvInfoFolder);
    ApplyNodeIcons(node);
    PlaceFolderNode(node, parent);
}

void TInfoNavigatorFrame::ObjectChanged(TDomainObject *AObject)
{
    auto *folder = dynamic_cast<TFolder *>(AObject);
    KQ_ASSERT(folder != nullptr);
    if (FInfoClass == nullptr || folder->GetInfoTypeID() != FInfoTypeID)
        return;
    QTreeWidgetItem *node = FolderNode(folder->GetID());
    if (node == nullptr)
    {
        // A change for a folder not in the tree is handled as an insert.
        ObjectInserted(AObject);
        return;
    }
    const QString name = folder->GetName();
    // Taken before setText, so the page caption is updated only when the text really changes.
    const bool renamed = node->text(0) != name;
    node->setText(0, name);
    FFolderOrders.insert(folder->GetID(), folder->GetOrder());
    QTreeWidgetItem *parent = folder->IsRootFolder() ? nullptr : FolderNode(folder->GetParentID());
    // A parent that is the folder itself or one of its own sub-folders cannot be (the database
    // would hold a cycle); keep the node where it is then.
    if (parent != nullptr && IsInSubtree(parent, node))
        parent = node->parent();
    PlaceFolderNode(node, parent);
    // The caption follows only when this folder is what this type's current list page shows.
    if (renamed && node == FLastShownNode && GetCurrentInfoView() != nullptr)
        FListener->SetWorkPageCaption(name);
}

void TInfoNavigatorFrame::ObjectDeleted(TDomainObject *AObject)
{
    auto *folder = dynamic_cast<TFolder *>(AObject);
    KQ_ASSERT(folder != nullptr);
    // There is no type check here; only a node that this tree holds under the folder's ID is
    // removed.
    if (FInfoClass == nullptr)
        return;
    if (QTreeWidgetItem *node = FolderNode(folder->GetID()))
        RemoveFolderNode(node);
}

void TInfoNavigatorFrame::RemoveFolderNode(QTreeWidgetItem *ANode)
{
    // Decided before deleting: whether the shown node is the removed folder or lies below it. The
    // replacement is the removed node's parent, or the all-records node for a top-level folder.
    const bool shown = FLastShownNode != nullptr && IsInSubtree(FLastShownNode, ANode);
    QTreeWidgetItem *replacement = ANode->parent() != nullptr ? ANode->parent() : AllItemsNode();
    const std::function<void(QTreeWidgetItem *)> forget = [&](QTreeWidgetItem *ANodeToForget) {
        // The order entries of the node and of every descendant are dropped, since deleting the
        // item deletes its children too.
        FFolderOrders.remove(TFolderTreeWidgets::NodeData(ANodeToForget));
        for (int i = 0; i < ANodeToForget->childCount(); ++i)
            forget(ANodeToForget->child(i));
    };
    forget(ANode);
    {
        QSignalBlocker blocker(tvInfoFolder);
        QTreeWidgetItem *current = tvInfoFolder->currentItem();
        const bool currentGoes = current != nullptr && IsInSubtree(current, ANode);
        // Cleared before the delete, so FLastShownNode never points at a freed item.
        if (shown)
            FLastShownNode = nullptr;
        delete ANode;
        // When the current item was inside the removed subtree, the tree is left with no current
        // item and no selection.
        if (currentGoes)
        {
            tvInfoFolder->setCurrentItem(nullptr);
            tvInfoFolder->clearSelection();
        }
    }
    if (shown)
        ShownNodeRemoved(replacement);
}

void TInfoNavigatorFrame::ShownNodeRemoved(QTreeWidgetItem *AReplacement)
{
    // The page cannot stay on a folder that no longer exists: it moves to the folder above (the
    // all-records node for a top-level folder), whether or not the page would like to be left.
    // The tree follows at once; the page only after the deletion's notification has reached
    // everyone, the page itself included, which then lets go of the folder's setting unsaved.
    SelectNodeSilently(AReplacement);
    FLastShownNode = AReplacement;
    const bool all = AReplacement->treeWidget() == tvInfos;
    const int folderID = all ? MinInt : TFolderTreeWidgets::NodeData(AReplacement);
    // The posted call finds the node again by ID, because it may have been deleted meanwhile. It
    // shows the node only if it is still the last shown node and the current page is still this
    // type's list page.
    QMetaObject::invokeMethod(
        this,
        [this, all, folderID] {
            QTreeWidgetItem *node = all ? AllItemsNode() : FolderNode(folderID);
            if (node == nullptr || node != FLastShownNode)
                return;
            if (TInfoViewBaseForm *page = GetCurrentInfoView())
                ShowNodeOnPage(page, node);
        },
        Qt::QueuedConnection);
}
