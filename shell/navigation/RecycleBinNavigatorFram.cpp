/*
 * Implements the recycle-bin navigation pane: a flat tree with one node per shown information type
 * that has a list page, each node carrying its TDomainClass pointer in its Qt::UserRole data.
 * Every selection, whether by the user, ShowWorkPage or ShowSelectedPage, ends in NodeSelected,
 * which has the listener create that type's list page, switches it to deleted records, then
 * captions and activates it. The context menu empties the selected type's bin through
 * TRecycleBinManager and refreshes the current page; the link under the tree opens view
 * customizing of the current list page. Selections made by code go through SelectNodeQuietly, so
 * currentItemChanged does not show the page a second time.
 */
#include "shell/navigation/RecycleBinNavigatorFram.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/ui/kqSepLine.h"
#include "foundation/ui/kqTreeView.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeRegistry.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/workpage/NavBarPanelInfo.h"
#include "shell/workpage/WorkPageBaseFrm.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{
// Reads back the class pointer FillInfoTypes stored as an integer in the node's UserRole data; a
// null node gives nullptr.
const TDomainClass *NodeClass(const QTreeWidgetItem *ANode)
{
    return ANode == nullptr ? nullptr
                            : reinterpret_cast<const TDomainClass *>(ANode->data(0, Qt::UserRole).value<quintptr>());
}

// The factory registered for nkRecycleBin; GetNavigator calls it with the panel as parent.
QWidget *CreateRecycleBinNavigatorFrame(QWidget *AParent)
{
    return new TRecycleBinNavigatorFrame(AParent);
}
} // namespace

TRecycleBinNavigatorFrame::TRecycleBinNavigatorFrame(QWidget *AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("RecycleBinNavigatorFrame"));
    tvInfoTypes = new TkqTreeView(this);
    tvInfoTypes->setObjectName(QStringLiteral("tvInfoTypes"));
    tvInfoTypes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvInfoTypes->setSelectionMode(QAbstractItemView::SingleSelection);
    tvInfoTypes->setFrameShape(QFrame::NoFrame);
    tvInfoTypes->setRootIsDecorated(false);
    tvInfoTypes->setIndentation(4);
    tvInfoTypes->setMouseTracking(true);
    tvInfoTypes->setIconSize(QSize(16, 16));
    tvInfoTypes->setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection stays visible while the list page has the focus.
    QPalette palette = tvInfoTypes->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    tvInfoTypes->setPalette(palette);

    actEmptyDeletedInfos = new QAction(QStringLiteral("清空已删除信息"), this);
    actEmptyDeletedInfos->setObjectName(QStringLiteral("actEmptyDeletedInfos"));
    pmInfoTypes = new QMenu(this);
    pmInfoTypes->setObjectName(QStringLiteral("pmInfoTypes"));
    pmInfoTypes->addAction(actEmptyDeletedInfos);

    auto *separator = new TkqSepLine(this);
    lblCustomizeView = new QLabel(this);
    lblCustomizeView->setObjectName(QStringLiteral("lblCustomizeView"));
    lblCustomizeView->setText(QStringLiteral("<a href=\"customize\">自定义当前视图...</a>"));
    lblCustomizeView->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    lblCustomizeView->setContentsMargins(8, 4, 4, 4);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tvInfoTypes, 1);
    layout->addWidget(separator);
    layout->addWidget(lblCustomizeView);

    // Filled before the signals are connected, and with signals blocked inside, so building the
    // list shows no page.
    FillInfoTypes();
    // Any change of current node made without signal blocking shows that type's deleted records at
    // once.
    ConnectCommand(tvInfoTypes, &QTreeWidget::currentItemChanged, this,
                   [this](QTreeWidgetItem *ACurrent, QTreeWidgetItem *) { NodeSelected(ACurrent); });
    ConnectCommand(tvInfoTypes, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint &APos) { ShowContextMenu(APos); });
    ConnectCommand(actEmptyDeletedInfos, &QAction::triggered, this, [this] { EmptyDeletedInfos(); });
    ConnectCommand(lblCustomizeView, &QLabel::linkActivated, this, [this](const QString &) { CustomizeCurrentView(); });
}

void TRecycleBinNavigatorFrame::FillInfoTypes()
{
    // Blocked so that clearing and refilling do not fire currentItemChanged and create pages.
    const QSignalBlocker blocker(tvInfoTypes);
    tvInfoTypes->clear();
    const TImagesForm *images = TImagesForm::Instance();
    for (const TDomainClass *infoClass : TInfoTypeRegistry::ShownInfoClasses())
    {
        // A type without a list page has nowhere to show its deleted records.
        if (!TInfoViewBaseForm::FindViewClass(infoClass))
            continue;
        const TInfoObjectClass *info = AsInfoClass(infoClass);
        auto *node = new QTreeWidgetItem(tvInfoTypes);
        node->setText(0, info->GetDeletedItemsCaption());
        // The pointer is stored as quintptr because QVariant holds it as a plain integer;
        // NodeClass converts it back.
        node->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(infoClass)));
        // Without the image store, nodes are left without icons.
        if (images)
            node->setIcon(
                0, images->SmallMainNode(info->GetDeletedItemsImageIndex(), info->GetDeletedItemsSelectedImageIndex()));
    }
    // No node is current after filling; ShowSelectedPage later falls back to the first node.
    tvInfoTypes->setCurrentItem(nullptr);
}

const TDomainClass *TRecycleBinNavigatorFrame::GetSelectedInfoClass() const
{
    return NodeClass(tvInfoTypes->currentItem());
}

int TRecycleBinNavigatorFrame::GetInfoTypeID() const
{
    const TDomainClass *infoClass = GetSelectedInfoClass();
    // MinInt stands for no type, the same value ShowWorkPage takes as no selection request.
    return infoClass ? AsInfoClass(infoClass)->GetInfoTypeID() : MinInt;
}

QTreeWidgetItem *TRecycleBinNavigatorFrame::NodeOfType(int AInfoTypeID) const
{
    // A linear search over top-level nodes only, which is where FillInfoTypes puts every node.
    for (int i = 0; i < tvInfoTypes->topLevelItemCount(); ++i)
    {
        QTreeWidgetItem *node = tvInfoTypes->topLevelItem(i);
        if (AsInfoClass(NodeClass(node))->GetInfoTypeID() == AInfoTypeID)
            return node;
    }
    return nullptr;
}

void TRecycleBinNavigatorFrame::SelectNodeQuietly(QTreeWidgetItem *ANode)
{
    const QSignalBlocker blocker(tvInfoTypes);
    // Quiet so that the caller decides when the page is shown, and it is shown once.
    tvInfoTypes->setCurrentItem(ANode);
}

void TRecycleBinNavigatorFrame::ShowWorkPage(TWorkPageKind AKind, int AInfoTypeID)
{
    KQ_ASSERT(AKind == wpkRecycleBin);
    // A pane made before its file was open lists the types at its first use.
    if (tvInfoTypes->topLevelItemCount() == 0)
        FillInfoTypes();
    // An id with no node leaves the current selection unchanged.
    if (AInfoTypeID != MinInt)
        if (QTreeWidgetItem *node = NodeOfType(AInfoTypeID))
            SelectNodeQuietly(node);
    ShowSelectedPage();
}

void TRecycleBinNavigatorFrame::GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID)
{
    AKind = wpkRecycleBin;
    AInfoTypeID = GetInfoTypeID();
}

void TRecycleBinNavigatorFrame::ShowSelectedPage()
{
    if (tvInfoTypes->topLevelItemCount() == 0)
        FillInfoTypes();
    // With an empty list topLevelItem(0) is null, nothing becomes current and NodeSelected returns
    // without making a page.
    if (!tvInfoTypes->currentItem())
        SelectNodeQuietly(tvInfoTypes->topLevelItem(0));
    NodeSelected(tvInfoTypes->currentItem());
}

void TRecycleBinNavigatorFrame::NodeSelected(QTreeWidgetItem *ANode)
{
    const TDomainClass *infoClass = NodeClass(ANode);
    // Nothing is shown without a listener to host the page or for a node without a class.
    if (!FListener || !infoClass)
        return;
    const TInfoObjectClass *info = AsInfoClass(infoClass);
    // The menu action is renamed after the selected type's deleted-items caption, so it follows
    // the selection.
    actEmptyDeletedInfos->setText(QStringLiteral("清空%1").arg(info->GetDeletedItemsCaption()));
    const TInfoViewClass *viewClass = TInfoViewBaseForm::FindViewClass(infoClass);
    KQ_ASSERT(viewClass != nullptr);
    // The page must be a TInfoViewBaseForm, because only that class can switch into
    // deleted-records mode.
    auto *page = qobject_cast<TInfoViewBaseForm *>(FListener->CreateWorkPage(viewClass->PageClass()));
    KQ_ASSERT(page != nullptr);
    TUIUtils::RunWithWaitCursor(false, [page] { page->ShowDeletedInfos(); });
    // Caption and activation come only after the page has loaded its deleted records.
    FListener->SetWorkPageCaption(ANode->text(0));
    FListener->ActivateWorkPage();
}

void TRecycleBinNavigatorFrame::ShowContextMenu(const QPoint &APos)
{
    QTreeWidgetItem *node = tvInfoTypes->itemAt(APos);
    if (!node)
        return;
    // The node under the mouse is selected first, and so its records are shown.
    if (node != tvInfoTypes->currentItem())
        tvInfoTypes->setCurrentItem(node);
    // customContextMenuRequested on a view reports viewport coordinates, so the point is mapped
    // from the viewport to place the menu.
    pmInfoTypes->popup(tvInfoTypes->viewport()->mapToGlobal(APos));
}

TInfoViewBaseForm *TRecycleBinNavigatorFrame::GetCurrentInfoView() const
{
    // The listener's current work page when it is a list page; any other page, or no listener,
    // gives nullptr.
    return FListener ? qobject_cast<TInfoViewBaseForm *>(FListener->GetCurrentWorkPage()) : nullptr;
}

void TRecycleBinNavigatorFrame::EmptyDeletedInfos()
{
    const TDomainClass *infoClass = GetSelectedInfoClass();
    if (!infoClass)
        return;
    const TInfoObjectClass *info = AsInfoClass(infoClass);
    // Nothing is removed unless the user confirms the question naming the type's deleted items.
    if (!TMsgBoxUtils::ConfirmYesNo(QStringLiteral("确实要清空所有%1吗？").arg(info->GetDeletedItemsCaption()), 2,
                                    window()))
        return;
    // Empties the bin by the selected type's id through TRecycleBinManager.
    TRecycleBinManager::EmptyInfoType(info->GetInfoTypeID());
    // The current page is refreshed so it drops the removed records; with no listener or page only
    // the stored data changes.
    if (FListener)
        if (TWorkPageBaseForm *page = FListener->GetCurrentWorkPage())
            page->RefreshPage();
}

void TRecycleBinNavigatorFrame::CustomizeCurrentView()
{
    // Does nothing unless the current work page is a list page.
    if (TInfoViewBaseForm *page = GetCurrentInfoView())
        page->CustomizeView();
}

void RegisterRecycleBinNavigatorFramUnit()
{
    // Maps nkRecycleBin to the frame factory that GetNavigator looks up by kind.
    RegisterNavigatorFrameClass(nkRecycleBin, &CreateRecycleBinNavigatorFrame);
}
