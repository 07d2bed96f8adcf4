/*
 * Builds a type list on top of a single TInfoNavigatorFrame and lets that inner navigator do all
 * folder, filter and page work. Each node of the type list carries its TDomainClass pointer, and
 * choosing a node switches the inner navigator's type and shows its page. That switch first asks
 * the listener whether the current page may be left. On refusal, the old node is put back from a
 * queued call, so the change handler must not run again. FLastShownNode, FRefusalMessage and
 * FReselectPosted link the change handler to ReselectLastNode.
 */
#include "shell/navigation/MultiTypesInfoNavigatorFram.h"

#include "foundation/app/kqCommandGuard.h"

#include "model/records/ImagesForm.h"
#include "model/records/InfoObject.h"
#include "foundation/ui/kqTreeView.h"
#include "foundation/ui/kqUIUtils.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{
// Every class given to the navigator must be an info class; the assert guards the casts made from
// a node's stored pointer.
const TInfoObjectClass *InfoClassOf(const TDomainClass *AClass)
{
    const auto *infoClass = dynamic_cast<const TInfoObjectClass *>(AClass);
    KQ_ASSERT(infoClass != nullptr);
    return infoClass;
}

// Reads back the class pointer that SetInfoClasses stored as a quintptr in column 0's UserRole; a
// null node (the tree was cleared) gives nullptr.
const TDomainClass *NodeClass(const QTreeWidgetItem *ANode)
{
    return ANode == nullptr ? nullptr
                            : reinterpret_cast<const TDomainClass *>(ANode->data(0, Qt::UserRole).value<quintptr>());
}
} // namespace

TMultiTypesInfoNavigatorFrame::TMultiTypesInfoNavigatorFrame(QWidget *AOwner) : QFrame(AOwner)
{
    setObjectName(QStringLiteral("MultiTypesInfoNavigatorFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlInfoTypes = new QFrame(this);
    pnlInfoTypes->setObjectName(QStringLiteral("pnlInfoTypes"));
    auto *typesLayout = new QVBoxLayout(pnlInfoTypes);
    typesLayout->setContentsMargins(0, 0, 0, 0);
    typesLayout->setSpacing(0);
    tvInfoTypes = new TkqTreeView(pnlInfoTypes);
    tvInfoTypes->setObjectName(QStringLiteral("tvInfoTypes"));
    // The same look as the all-records list of the inner navigator.
    tvInfoTypes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvInfoTypes->setSelectionMode(QAbstractItemView::SingleSelection);
    tvInfoTypes->setFrameShape(QFrame::NoFrame);
    tvInfoTypes->setRootIsDecorated(false);
    tvInfoTypes->setIndentation(4);
    tvInfoTypes->setMouseTracking(true);
    tvInfoTypes->setIconSize(QSize(16, 16));
    tvInfoTypes->SetNoScroll(true);
    // Inactive highlight colours are copied from the active ones, so the chosen type stays marked
    // when focus moves into the inner navigator.
    QPalette palette = tvInfoTypes->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    tvInfoTypes->setPalette(palette);
    typesLayout->addWidget(tvInfoTypes);
    layout->addWidget(pnlInfoTypes);

    FInfoNavigator = new TInfoNavigatorFrame(this);
    FInfoNavigator->setObjectName(QStringLiteral("FInfoNavigator"));
    layout->addWidget(FInfoNavigator, 1);

    // Every change of the current type node, by mouse, keys or setCurrentItem, goes through
    // tvInfoTypesChange.
    ConnectCommand(tvInfoTypes, &QTreeWidget::currentItemChanged, this,
                   [this](QTreeWidgetItem *ACurrent, QTreeWidgetItem *) { tvInfoTypesChange(ACurrent); });
}

TMultiTypesInfoNavigatorFrame::~TMultiTypesInfoNavigatorFrame() = default;

void TMultiTypesInfoNavigatorFrame::SetInfoClasses(const QList<const TDomainClass *> &AClasses)
{
    KQ_ASSERT(!AClasses.isEmpty());
    FInfoClasses = AClasses;
    {
        // With signals blocked, clearing and refilling the tree does not switch the inner
        // navigator's type once per node.
        QSignalBlocker blocker(tvInfoTypes);
        tvInfoTypes->clear();
        // The old nodes were deleted by clear(), so a reselect must not go back to one of them.
        FLastShownNode = nullptr;
        const TImagesForm *images = TImagesForm::Instance();
        for (const TDomainClass *domainClass : AClasses)
        {
            const TInfoObjectClass *infoClass = InfoClassOf(domainClass);
            auto *node = new QTreeWidgetItem(tvInfoTypes);
            node->setText(0, infoClass->GetInfoTypeCaption());
            node->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(domainClass)));
            if (images != nullptr && infoClass->GetImageIndex() >= 0)
                node->setIcon(0, images->SmallMain(infoClass->GetImageIndex()));
        }
        // Leaving no current item makes the later selection of the first node a real change that
        // emits currentItemChanged.
        tvInfoTypes->setCurrentItem(nullptr);
    }
    FitInfoTypesPanel();
    // Selecting the first node sets the inner navigator's type (and shows its page when a listener
    // is set).
    tvInfoTypes->setCurrentItem(tvInfoTypes->topLevelItem(0));
}

// Fixes the panel's height to fit all type nodes, so the list never scrolls. The row pitch comes
// from the distance between the tops of the first two nodes, so spacing is counted. For example, 3
// nodes with a pitch of 20, the first top at 0 and the tree at y 0 give 20*3 + 0 + 0 + 8 = 68.
// SetInfoClasses calls it only after asserting that there is at least one node.
void TMultiTypesInfoNavigatorFrame::FitInfoTypesPanel()
{
    tvInfoTypes->doItemsLayout();
    QTreeWidgetItem *first = tvInfoTypes->topLevelItem(0);
    const QRect firstRect = tvInfoTypes->visualItemRect(first);
    int nodeHeight = firstRect.height();
    if (tvInfoTypes->topLevelItemCount() > 1)
        nodeHeight = tvInfoTypes->visualItemRect(tvInfoTypes->topLevelItem(1)).top() - firstRect.top();
    // With a single node or no layout yet, the height falls back to the font height plus 4.
    if (nodeHeight <= 0)
        nodeHeight = tvInfoTypes->fontMetrics().height() + 4;
    const int height =
        nodeHeight * tvInfoTypes->topLevelItemCount() + 2 * qMax(0, firstRect.top()) + 2 * tvInfoTypes->y() + 8;
    pnlInfoTypes->setFixedHeight(height);
}

void TMultiTypesInfoNavigatorFrame::tvInfoTypesChange(QTreeWidgetItem *ANode)
{
    const TDomainClass *infoClass = NodeClass(ANode);
    if (infoClass == nullptr)
        return;
    IWorkPageNavigatorListener *listener = GetListener();
    if (listener != nullptr)
    {
        // Cleared first, so a message from an earlier refusal is not shown again.
        FRefusalMessage.clear();
        QString message;
        if (!listener->CanLeaveWorkPage(message))
        {
            FRefusalMessage = message;
            // Several refused changes before the event loop runs post only one reselect.
            if (!FReselectPosted)
            {
                FReselectPosted = true;
                // The tree's current item is still the refused node here. The reset is queued so
                // that it runs after the tree has finished its own change.
                QMetaObject::invokeMethod(this, &TMultiTypesInfoNavigatorFrame::ReselectLastNode, Qt::QueuedConnection);
            }
            return;
        }
        // The listener is told before the type switches, while its current page still belongs to
        // the old type.
        listener->LeavingWorkPage();
    }
    FInfoNavigator->SetInfoTypeID(InfoClassOf(infoClass)->GetInfoTypeID());
    // SetInfoTypeID shows no page, so the page is shown here, and only when a listener can show
    // it.
    if (listener != nullptr)
        FInfoNavigator->ShowSelectedPage();
    // Only a switch that was allowed updates the node that a later refusal returns to.
    FLastShownNode = ANode;
}

void TMultiTypesInfoNavigatorFrame::ReselectLastNode()
{
    FReselectPosted = false;
    {
        // Blocked so that putting back the old node does not ask the listener again. Before the
        // first allowed switch FLastShownNode is nullptr and the current item is cleared.
        QSignalBlocker blocker(tvInfoTypes);
        tvInfoTypes->setCurrentItem(FLastShownNode);
    }
    tvInfoTypes->setFocus();
    // The message is shown after the tree is put back, owned by the top window.
    if (!FRefusalMessage.isEmpty())
        TMsgBoxUtils::ShowInfo(FRefusalMessage, window());
}

void TMultiTypesInfoNavigatorFrame::ShowWorkPage(TWorkPageKind, int AInfoTypeID)
{
    for (int i = 0; i < tvInfoTypes->topLevelItemCount(); ++i)
    {
        QTreeWidgetItem *node = tvInfoTypes->topLevelItem(i);
        // InfoClassOf asserts if a node holds no info class, so a node missing its class pointer
        // trips the assert here.
        if (InfoClassOf(NodeClass(node))->GetInfoTypeID() != AInfoTypeID)
            continue;
        // setCurrentItem on the node that is already current emits no change, so the handler is
        // called directly to run the leave check and show the page again.
        if (tvInfoTypes->currentItem() == node)
            tvInfoTypesChange(node);
        else
            tvInfoTypes->setCurrentItem(node);
        return;
    }
}

// The shown page, the listener and all folder and filter calls below belong to the inner navigator
// and are passed to it unchanged.
void TMultiTypesInfoNavigatorFrame::GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID)
{
    FInfoNavigator->GetShownWorkPage(AKind, AInfoTypeID);
}

IWorkPageNavigatorListener *TMultiTypesInfoNavigatorFrame::GetListener()
{
    return FInfoNavigator->GetListener();
}

void TMultiTypesInfoNavigatorFrame::SetListener(IWorkPageNavigatorListener *AListener)
{
    FInfoNavigator->SetListener(AListener);
}

void TMultiTypesInfoNavigatorFrame::ShowSelectedPage()
{
    FInfoNavigator->ShowSelectedPage();
}

QString TMultiTypesInfoNavigatorFrame::GetFilterSettingsText()
{
    return FInfoNavigator->GetFilterSettingsText();
}

void TMultiTypesInfoNavigatorFrame::SetFilterSettingsText(const QString &AText)
{
    FInfoNavigator->SetFilterSettingsText(AText);
}

QString TMultiTypesInfoNavigatorFrame::GetFilterCondition()
{
    return FInfoNavigator->GetFilterCondition();
}

int TMultiTypesInfoNavigatorFrame::GetInfoTypeID()
{
    return FInfoNavigator->GetInfoTypeID();
}

// The type list is not updated here; only the inner navigator changes type.
void TMultiTypesInfoNavigatorFrame::SetInfoTypeID(int AInfoTypeID)
{
    FInfoNavigator->SetInfoTypeID(AInfoTypeID);
}

int TMultiTypesInfoNavigatorFrame::GetSelectedFolderID()
{
    return FInfoNavigator->GetSelectedFolderID();
}

QMenu *TMultiTypesInfoNavigatorFrame::GetFolderPopupMenu()
{
    return FInfoNavigator->GetFolderPopupMenu();
}

void TMultiTypesInfoNavigatorFrame::SetFolderPopupMenu(QMenu *AMenu)
{
    FInfoNavigator->SetFolderPopupMenu(AMenu);
}

void TMultiTypesInfoNavigatorFrame::NewFolder()
{
    FInfoNavigator->NewFolder();
}

void TMultiTypesInfoNavigatorFrame::DeleteFolder()
{
    FInfoNavigator->DeleteFolder();
}

void TMultiTypesInfoNavigatorFrame::EditFolderProperties()
{
    FInfoNavigator->EditFolderProperties();
}

void TMultiTypesInfoNavigatorFrame::MoveFolderUp()
{
    FInfoNavigator->MoveFolderUp();
}

void TMultiTypesInfoNavigatorFrame::MoveFolderDown()
{
    FInfoNavigator->MoveFolderDown();
}

void TMultiTypesInfoNavigatorFrame::MoveFolderTo()
{
    FInfoNavigator->MoveFolderTo();
}

bool TMultiTypesInfoNavigatorFrame::CanNewFolder()
{
    return FInfoNavigator->CanNewFolder();
}

bool TMultiTypesInfoNavigatorFrame::CanDeleteFolder()
{
    return FInfoNavigator->CanDeleteFolder();
}

bool TMultiTypesInfoNavigatorFrame::CanEditFolderProperties()
{
    return FInfoNavigator->CanEditFolderProperties();
}

bool TMultiTypesInfoNavigatorFrame::CanMoveFolderUp()
{
    return FInfoNavigator->CanMoveFolderUp();
}

bool TMultiTypesInfoNavigatorFrame::CanMoveFolderDown()
{
    return FInfoNavigator->CanMoveFolderDown();
}

bool TMultiTypesInfoNavigatorFrame::CanMoveFolderTo()
{
    return FInfoNavigator->CanMoveFolderTo();
}
