/*
 * Lets the user pick an information type and the folders to search, and opens that type's list
 * page as a find page. A user choice in cbInfoType goes through cbInfoTypeActivated, which asks
 * the listener whether the current page may be left. It then reaches InfoTypeChanged, which
 * refills the folder tree, has the listener create the page and hands it this pane as its
 * folder-condition source. FShownIndex holds the index of the type whose page is shown, so a
 * refused change can be rolled back. The page later calls GetFoldersCondition, which turns the
 * checked folders into an SQL condition.
 */
#include "shell/find/AdvancedFindNavigatorFram.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/db/kqDB.h"
#include "foundation/ui/kqCheckTree.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/InfoTypeRegistry.h"
#include "shell/folders/SelectFolderFrm.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/workpage/NavBarPanelInfo.h"
#include "shell/widgets/FolderTreeWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <functional>

namespace
{
// Diary records are matched by class name; InfoTypeChanged hides the folder controls for them.
bool IsDiaryClass(const TDomainClass *AClass)
{
    return AClass && AClass->ClassName() == QLatin1String("TDiary");
}

// Factory handed to RegisterNavigatorFrameClass.
QWidget *CreateAdvancedFindNavigatorFrame(QWidget *AParent)
{
    return new TAdvancedFindNavigatorFrame(AParent);
}
} // namespace

TAdvancedFindNavigatorFrame::TAdvancedFindNavigatorFrame(QWidget *AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("AdvancedFindNavigatorFrame"));
    lblInfoType = new QLabel(QStringLiteral("搜索:"), this);
    cbInfoType = new QComboBox(this);
    cbInfoType->setObjectName(QStringLiteral("cbInfoType"));
    lblInfoType->setBuddy(cbInfoType);
    lblFolders = new QLabel(QStringLiteral("位置:"), this);
    tvFolders = new TkqCheckTree(this);
    tvFolders->setObjectName(QStringLiteral("tvFolders"));
    TSelectFolderForm::PrepareFolderTree(tvFolders);
    lblFolders->setBuddy(tvFolders);
    cbIncludeSubFolders = new QCheckBox(QStringLiteral("包含子文件夹"), this);
    cbIncludeSubFolders->setObjectName(QStringLiteral("cbIncludeSubFolders"));
    // On by default, so the checked root that FillFolderTree sets up lets GetFoldersCondition skip
    // the folder filter entirely.
    cbIncludeSubFolders->setChecked(true);
    lblCustomizeView = new QLabel(this);
    lblCustomizeView->setObjectName(QStringLiteral("lblCustomizeView"));
    lblCustomizeView->setText(QStringLiteral("<a href=\"customize\">自定义当前视图...</a>"));
    lblCustomizeView->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(lblInfoType);
    layout->addWidget(cbInfoType);
    layout->addSpacing(6);
    layout->addWidget(lblFolders);
    layout->addWidget(tvFolders, 1);
    layout->addWidget(cbIncludeSubFolders);
    // The room the tree takes; a kind without folders hides the tree, and the controls then stay
    // together at the top instead of spreading over the pane.
    layout->addStretch();
    layout->addSpacing(6);
    layout->addWidget(lblCustomizeView);

    // The combo is filled before any handler is connected. QComboBox::activated fires only on a
    // user's choice, so the setCurrentIndex calls made elsewhere never reach cbInfoTypeActivated
    // by themselves.
    FillInfoTypes();
    ConnectCommand(cbInfoType, &QComboBox::activated, this, [this](int AIndex) { cbInfoTypeActivated(AIndex); });
    ConnectCommand(lblCustomizeView, &QLabel::linkActivated, this, [this](const QString &) { CustomizeCurrentView(); });
}

void TAdvancedFindNavigatorFrame::FillInfoTypes()
{
    // Blocked so that clearing and refilling does not emit index changes.
    const QSignalBlocker blocker(cbInfoType);
    cbInfoType->clear();
    const TInfoTypeMgr *types = TInfoTypeMgr::GetInstance(false);
    // Without a type manager or types, the list stays empty and GetInfoTypeID gives MinInt;
    // InfoTypeChanged and ShowWorkPage refill it on their next call.
    if (!types || types->Count() == 0)
        return;
    const TImagesForm *images = TImagesForm::Instance();
    for (const TDomainClass *infoClass : TInfoTypeRegistry::ShownInfoClasses())
    {
        // A type without a list page has nothing to show its results in.
        if (!TInfoViewBaseForm::FindViewClass(infoClass))
            continue;
        const TInfoObjectClass *info = AsInfoClass(infoClass);
        const int image = info->GetImageIndex();
        // An image index outside the image list gives an empty icon rather than an out-of-range
        // lookup.
        const QIcon icon =
            images && image >= 0 && image < images->SmallMainCount() ? images->SmallMain(image) : QIcon();
        // The item data is the type id, which GetInfoTypeID reads back and findData searches.
        cbInfoType->addItem(icon, info->GetItemCaption(), info->GetInfoTypeID());
    }
    cbInfoType->setCurrentIndex(cbInfoType->count() > 0 ? 0 : -1);
}

int TAdvancedFindNavigatorFrame::GetInfoTypeID() const
{
    return cbInfoType->currentIndex() >= 0 ? cbInfoType->currentData().toInt() : MinInt;
}

const TDomainClass *TAdvancedFindNavigatorFrame::GetInfoClass() const
{
    const int typeID = GetInfoTypeID();
    const TInfoTypeMgr *types = TInfoTypeMgr::GetInstance(false);
    // The id is looked up with FindByID first, so an id unknown to the manager yields nullptr
    // rather than being passed to GetInfoClass.
    return typeID != MinInt && types && types->FindByID(typeID) ? types->GetInfoClass(typeID) : nullptr;
}

void TAdvancedFindNavigatorFrame::FillFolderTree()
{
    const QSignalBlocker blocker(tvFolders);
    tvFolders->clear();
    const int typeID = GetInfoTypeID();
    if (typeID == MinInt)
        return;
    // The tree is filled for the selected type only; with no type it stays empty.
    TFolderTreeWidgets::FillFolderTree(typeID, tvFolders, false, false);
    TSelectFolderForm::ApplyFolderIcons(tvFolders);
    // Plain check boxes: checking a folder checks nothing else.
    for (QTreeWidgetItemIterator it(tvFolders); *it; ++it)
    {
        (*it)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        (*it)->setCheckState(0, Qt::Unchecked);
    }
    tvFolders->expandAll();
    // The first top-level node starts checked and current, so a new search covers the whole tree;
    // with sub-folders included, GetFoldersCondition then filters only on the deleted flag.
    if (QTreeWidgetItem *root = tvFolders->topLevelItem(0))
    {
        root->setCheckState(0, Qt::Checked);
        tvFolders->setCurrentItem(root);
    }
}

QTreeWidgetItem *TAdvancedFindNavigatorFrame::FolderNode(int AFolderID) const
{
    return TFolderTreeWidgets::FindNode(tvFolders, AFolderID);
}

TInfoViewBaseForm *TAdvancedFindNavigatorFrame::GetCurrentInfoView() const
{
    // nullptr when there is no listener or the current page is not a list page.
    return FListener ? qobject_cast<TInfoViewBaseForm *>(FListener->GetCurrentWorkPage()) : nullptr;
}

void TAdvancedFindNavigatorFrame::cbInfoTypeActivated(int AIndex)
{
    // Choosing the type already shown does nothing. FShownIndex starts at -1, so the first choice
    // always proceeds, and no page is asked to be left then because none is shown yet.
    if (AIndex == FShownIndex)
        return;
    if (FListener && FShownIndex >= 0)
    {
        QString message;
        // The page may refuse and fill the message, which is shown only when it is not empty.
        if (!FListener->CanLeaveWorkPage(message))
        {
            // The page stays, and so does its type.
            const QSignalBlocker blocker(cbInfoType);
            cbInfoType->setCurrentIndex(FShownIndex);
            if (!message.isEmpty())
                TMsgBoxUtils::ShowInfo(message, window());
            return;
        }
        // The old page is told it is being left before InfoTypeChanged creates the new one.
        FListener->LeavingWorkPage();
    }
    InfoTypeChanged();
}

void TAdvancedFindNavigatorFrame::SelectInfoType(int AInfoTypeID)
{
    // An id missing from the list gives -1 and leaves everything as it is.
    const int index = cbInfoType->findData(AInfoTypeID);
    if (index < 0)
        return;
    {
        const QSignalBlocker blocker(cbInfoType);
        cbInfoType->setCurrentIndex(index);
    }
    // Goes through the same leave check as a user choice; on refusal the combo is set back to
    // FShownIndex.
    cbInfoTypeActivated(index);
}

void TAdvancedFindNavigatorFrame::InfoTypeChanged()
{
    cbInfoType->hidePopup();
    // A pane made before its file was open lists the types at its first use.
    if (cbInfoType->count() == 0)
        FillInfoTypes();
    FillFolderTree();
    const TDomainClass *infoClass = GetInfoClass();
    const bool folders = !IsDiaryClass(infoClass);
    lblFolders->setVisible(folders);
    tvFolders->setVisible(folders);
    cbIncludeSubFolders->setVisible(folders);
    // Recorded before the early return, so the same index is ignored next time even when no page
    // is made.
    FShownIndex = cbInfoType->currentIndex();
    if (!FListener || !infoClass)
        return;
    const TInfoViewClass *viewClass = TInfoViewBaseForm::FindViewClass(infoClass);
    KQ_ASSERT(viewClass != nullptr);
    auto *page = qobject_cast<TInfoViewBaseForm *>(FListener->CreateWorkPage(viewClass->PageClass()));
    KQ_ASSERT(page != nullptr);
    // A page that already has a folder-condition source keeps it.
    if (!page->GetFindFoldersInfo())
        page->SetFindFoldersInfo(this);
    TUIUtils::RunWithWaitCursor(false, [page] { page->ShowFindPage(); });
    FListener->SetWorkPageCaption(QStringLiteral("搜索%1").arg(AsInfoClass(infoClass)->GetItemCaption()));
    FListener->ActivateWorkPage();
}

void TAdvancedFindNavigatorFrame::ShowWorkPage(TWorkPageKind AKind, int AInfoTypeID)
{
    KQ_ASSERT(AKind == wpkAdvancedFind);
    if (cbInfoType->count() == 0)
        FillInfoTypes();
    // Unlike SelectInfoType, the current page is not asked whether it may be left. An id not in
    // the list keeps the current selection.
    if (AInfoTypeID != MinInt)
        if (const int index = cbInfoType->findData(AInfoTypeID); index >= 0)
        {
            const QSignalBlocker blocker(cbInfoType);
            cbInfoType->setCurrentIndex(index);
        }
    InfoTypeChanged();
}

void TAdvancedFindNavigatorFrame::GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID)
{
    AKind = wpkAdvancedFind;
    AInfoTypeID = GetInfoTypeID();
}

void TAdvancedFindNavigatorFrame::ShowSelectedPage()
{
    InfoTypeChanged();
}

void TAdvancedFindNavigatorFrame::CustomizeCurrentView()
{
    if (TInfoViewBaseForm *page = GetCurrentInfoView())
        page->CustomizeView();
}

// A node is listed when it is checked, or when some ancestor is checked and sub-folders are
// included. For example, take root unchecked, A checked and its child B unchecked. With the box on
// this gives A and B; with it off it gives only A. The std::function lets the lambda call itself.
QList<int> TAdvancedFindNavigatorFrame::GetCheckedFolderIDs()
{
    QList<int> ids;
    const bool subFolders = IncludeSubFolders();
    const std::function<void(QTreeWidgetItem *, bool)> walk = [&](QTreeWidgetItem *ANode, bool AAncestorChecked) {
        const bool checked = ANode->checkState(0) == Qt::Checked;
        if (checked || (AAncestorChecked && subFolders))
            ids << TFolderTreeWidgets::NodeData(ANode);
        for (int i = 0; i < ANode->childCount(); ++i)
            walk(ANode->child(i), AAncestorChecked || checked);
    };
    for (int i = 0; i < tvFolders->topLevelItemCount(); ++i)
        walk(tvFolders->topLevelItem(i), false);
    return ids;
}

bool TAdvancedFindNavigatorFrame::IncludeSubFolders()
{
    return cbIncludeSubFolders->isChecked();
}

QString TAdvancedFindNavigatorFrame::GetFoldersCondition()
{
    const QList<int> ids = GetCheckedFolderIDs();
    if (ids.isEmpty())
        return QStringLiteral("1<>1");
    TkqConnectionBase *connection = GetDataFileConnection();
    KQ_ASSERT(connection != nullptr);
    QString condition = QStringLiteral("C_DeletedFlag=") + connection->BoolToSQL(false);
    QTreeWidgetItem *root = tvFolders->topLevelItem(0);
    // A checked root with sub-folders included covers every folder, so only the deleted-flag test
    // remains.
    if (root && root->checkState(0) == Qt::Checked && IncludeSubFolders())
        return condition;
    const TDomainClass *infoClass = GetInfoClass();
    KQ_ASSERT(infoClass != nullptr);
    QStringList texts;
    for (const int id : ids)
        texts << QString::number(id);
    // The record's key must appear in T_InfoFolder for this type with one of the ids. For example,
    // ids 3 and 7 give "C_FolderID IN (3,7)".
    condition += QStringLiteral(" AND EXISTS (SELECT C_FolderID FROM T_InfoFolder WHERE C_InfoTypeID = %1 AND "
                                "C_InfoID = %2.%3 AND C_FolderID IN (%4))")
                     .arg(AsInfoClass(infoClass)->GetInfoTypeID())
                     .arg(infoClass->GetTableName(), infoClass->GetKeyFieldName(), texts.join(QLatin1Char(',')));
    return condition;
}

void RegisterAdvancedFindNavigatorFramUnit()
{
    // Called once at start-up so that the advanced-find panel can create this pane.
    RegisterNavigatorFrameClass(nkAdvancedFind, &CreateAdvancedFindNavigatorFrame);
}
