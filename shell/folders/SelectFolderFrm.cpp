/*
 * Holds helpers shared by the folder dialogs, plus a dialog that picks one folder of a kind. The
 * helpers resolve a dialog's owner window, center a dialog on it, and set up a folder tree. They
 * also load the tree with icons and build the expand-all button. SelectFolder builds the dialog,
 * attaches an optional validation callback that btnOKClick consults before closing, and hands back
 * the selected id on OK. The copy path runs through Execute, SelectCopyTarget and then
 * CopyInfoToFolder. MoveFolder repeats SelectFolder with ValidateMoveTarget, then checks the
 * folder itself, reopening the dialog until the new place is valid or the user cancels.
 */
#include "shell/folders/SelectFolderFrm.h"

#include "foundation/ui/kqDialogButtons.h"
#include "model/records/Folder.h"
#include "model/records/FolderUtils.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoCopier.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/system/SysUtils.h"
#include "foundation/domain/kqDataChecker.h"
#include "foundation/ui/kqTreeView.h"
#include "foundation/ui/kqUIUtils.h"
#include "shell/widgets/FolderTreeWidgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace
{
const QString DefaultCaption = QStringLiteral("选择文件夹");
const QString DefaultPrompt = QStringLiteral("请选择文件夹:");
} // namespace

// AOwner may be any widget inside a window, so its top-level window becomes the owner. With no
// owner, the main form is used.
QWidget *TSelectFolderForm::OwnerForm(QWidget *AOwner)
{
    if (AOwner != nullptr)
        return AOwner->window();
    return TUIUtils::MainForm();
}

void TSelectFolderForm::CenterOnOwner(QWidget *AForm)
{
    // With no parent window, the form keeps its position.
    QWidget *owner = AForm->parentWidget() != nullptr ? AForm->parentWidget()->window() : nullptr;
    if (owner == nullptr)
        return;
    const QRect area = owner->frameGeometry();
    // Example: an owner frame at (100,100) sized 800×600 has its center at (499,399). A 320×400
    // form is then moved to (339,199). The size used is the one set before showing.
    AForm->move(area.center() - QPoint(AForm->width() / 2, AForm->height() / 2));
}

void TSelectFolderForm::PrepareFolderTree(QTreeWidget *ATree)
{
    ATree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ATree->setHeaderHidden(true);
    ATree->setRootIsDecorated(false);
    ATree->setSelectionMode(QAbstractItemView::SingleSelection);
    ATree->setIconSize(QSize(16, 16));
}

void TSelectFolderForm::ApplyFolderIcons(QTreeWidget *ATree)
{
    const TImagesForm *images = TImagesForm::Instance();
    // Without the images instance, the nodes keep no icon.
    if (images == nullptr)
        return;
    // Every node is visited again, so a call after adding nodes also gives the new ones their
    // icons. Only nodes carrying an image index get an icon.
    for (QTreeWidgetItemIterator it(ATree); *it != nullptr; ++it)
    {
        const QVariant index = (*it)->data(0, TFolderUtils::ImageIndexRole);
        if (index.isValid())
            (*it)->setIcon(0, images->SmallMain(index.toInt()));
    }
}

void TSelectFolderForm::LoadFolderTree(QTreeWidget *ATree, int AInfoTypeID, int ACurrentFolderID)
{
    TFolderTreeWidgets::FillFolderTree(AInfoTypeID, ATree, false, false);
    ApplyFolderIcons(ATree);
    ATree->expandAll();
    // MinInt means no folder to make current. A folder id that is not in the tree also leaves no
    // current node.
    if (ACurrentFolderID == MinInt)
        return;
    if (QTreeWidgetItem *node = TFolderTreeWidgets::FindNode(ATree, ACurrentFolderID))
    {
        ATree->setCurrentItem(node);
        ATree->scrollToItem(node);
    }
}

QPushButton *TSelectFolderForm::CreateExpandAllButton(QWidget *AParent, QTreeWidget *ATree)
{
    auto *button = new QPushButton(QStringLiteral("全部展开"), AParent);
    button->setObjectName(QStringLiteral("btnExpandAll"));
    // The button only expands the tree; it is owned by AParent.
    QObject::connect(button, &QPushButton::clicked, ATree, &QTreeWidget::expandAll);
    return button;
}

TSelectFolderForm::TSelectFolderForm(int AInfoTypeID, int AFolderID, QWidget *AOwner)
    : TkqBaseForm(AOwner), FInfoTypeID(AInfoTypeID)
{
    setObjectName(QStringLiteral("SelectFolderForm"));
    setWindowTitle(DefaultCaption);
    setWindowFlag(Qt::Dialog);
    resize(320, 400);

    lblPrompt = new QLabel(DefaultPrompt, this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    tvFolders = new TkqTreeView(this);
    tvFolders->setObjectName(QStringLiteral("tvFolders"));
    PrepareFolderTree(tvFolders);
    lblPrompt->setBuddy(tvFolders);
    btnExpandAll = CreateExpandAllButton(this, tvFolders);
    QHBoxLayout *buttons = TkqDialogButtons::CreateOKCancel(this, btnOK, btnCancel, btnExpandAll);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(tvFolders, 1);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TSelectFolderForm::btnOKClick);
    // A double-click goes through the same validation as OK.
    connect(tvFolders, &QTreeWidget::itemDoubleClicked, this, [this] { btnOKClick(); });

    // The tree is loaded last, once every widget exists.
    LoadFolderTree(tvFolders, AInfoTypeID, AFolderID);
}

TSelectFolderForm::~TSelectFolderForm() = default;

void TSelectFolderForm::SetPrompt(const QString &APrompt)
{
    lblPrompt->setText(APrompt);
}

int TSelectFolderForm::GetSelectedFolderID() const
{
    const QList<QTreeWidgetItem *> selected = tvFolders->selectedItems();
    if (selected.isEmpty())
        return MinInt;
    // The tree allows a single selection, so the first selected item is the only one.
    return TFolderTreeWidgets::NodeData(selected.first());
}

void TSelectFolderForm::btnOKClick()
{
    // Without a validator, any choice is accepted, including no selection.
    if (FValidate)
    {
        QString message;
        // A refused choice shows the validator's message and returns focus to the tree. The dialog
        // stays open.
        if (!FValidate(FValidateData, GetSelectedFolderID(), message))
        {
            TMsgBoxUtils::ShowInfo(message, this);
            tvFolders->setFocus();
            return;
        }
    }
    SetModalResult(mrOk);
}

bool TSelectFolderForm::SelectFolder(int AInfoTypeID, int &AFolderID, QWidget *AOwner,
                                     const TSelectFolderValidate &AValidate, void *AValidateData,
                                     const QString &APrompt, const QString &ACaption)
{
    // AFolderID seeds the dialog's current node. It is written back only on OK, so a cancel leaves
    // the caller's value untouched.
    TSelectFolderForm form(AInfoTypeID, AFolderID, OwnerForm(AOwner));
    form.SetValidate(AValidate, AValidateData);
    if (!APrompt.isEmpty())
        form.SetPrompt(APrompt);
    if (!ACaption.isEmpty())
        form.setWindowTitle(ACaption);
    TSelectFolderForm::CenterOnOwner(&form);
    if (form.ShowModal() != mrOk)
        return false;
    AFolderID = form.GetSelectedFolderID();
    return true;
}

int TSelectFolderForm::CopyInfoToFolder(TInfoObject *AInfo, int AFolderID)
{
    KQ_ASSERT(AInfo != nullptr);
    // The target folder's name is looked up by id and handed to the copier along with the id.
    return TInfoCopier::CopyRecord(AInfo, AFolderID, TDomainObject::GetNameOfID(TFolder::ClassInfo(), AFolderID));
}

bool TSelectFolderForm::SelectCopyTarget(int AInfoTypeID, int &AFolderID, QWidget *AOwner)
{
    // A copy always lands in a folder: OK without a selected folder keeps the dialog open.
    const TSelectFolderValidate needFolder = [](void *, int AFolderID, QString &AMessage) {
        if (AFolderID != MinInt)
            return true;
        AMessage = QStringLiteral("请选择一个目标文件夹。");
        return false;
    };
    // The extra MinInt check means that a true result always leaves a real folder in AFolderID.
    return SelectFolder(AInfoTypeID, AFolderID, AOwner, needFolder) && AFolderID != MinInt;
}

bool TSelectFolderForm::Execute(TInfoObject *AInfo, int AFolderID, QWidget *AOwner)
{
    KQ_ASSERT(AInfo != nullptr);
    // The caller's AFolderID is only the starting point; the chosen folder stays in a local
    // variable.
    int folderID = AFolderID;
    if (!SelectCopyTarget(AInfo->GetInfoTypeID(), folderID, AOwner))
        return false;
    CopyInfoToFolder(AInfo, folderID);
    return true;
}

bool TSelectFolderForm::ValidateMoveTarget(void *AData, int AFolderID, QString &AMessage)
{
    KQ_ASSERT(AData != nullptr);
    // AData must point to a live int for as long as the dialog is open.
    const int movedID = *static_cast<int *>(AData);
    if (AFolderID == MinInt)
    {
        AMessage = QStringLiteral("请选择一个目标文件夹。");
        return false;
    }
    const int infoTypeID = TFolderMapper::GetInfoTypeIDOfFolder(movedID);
    // Putting a folder under itself or under its own descendant would make a cycle. Example: when
    // folder 7 with child 12 is moved, choosing 7 or 12 is refused.
    if (AFolderID == movedID || TFolderUtils::IsDescendantFolder(infoTypeID, AFolderID, movedID))
    {
        AMessage = QStringLiteral("不能将文件夹移动到它自身或它的子文件夹中，请选择其他文件夹。");
        return false;
    }
    return true;
}

bool TSelectFolderForm::MoveFolder(int AFolderID, QWidget *AOwner)
{
    TDomainPtr<TFolder> folder = TFolder::Create(AFolderID, false);
    KQ_ASSERT(!folder->IsNew());
    // The root folder of a kind has no place to go.
    if (folder->IsRootFolder())
        return false;
    // The address of this local is the validation data, so it must outlive each SelectFolder call
    // in the loop.
    int movedID = AFolderID;
    const int oldParentID = folder->GetParentID();
    // The dialog first opens at the folder's current parent.
    int targetID = oldParentID;
    while (true)
    {
        if (!SelectFolder(folder->GetInfoTypeID(), targetID, AOwner, &TSelectFolderForm::ValidateMoveTarget, &movedID,
                          QStringLiteral("请选择“%1”的新位置:").arg(folder->GetName()), QStringLiteral("移动文件夹")))
            return false;
        // Choosing the current parent changes nothing, so the method returns false without saving.
        if (targetID == oldParentID)
            return false;
        // The parent is set tentatively so the folder's own checks see the new place, for example
        // a name clash below the target.
        folder->SetParentID(targetID);
        QString message;
        const bool valid =
            TkqDataChecker::CheckSilently(nullptr, message, TMethod<>([&folder] { folder->Validate(); }, &folder));
        if (valid)
            break;
        // On failure the old parent is restored before the message. The loop then reopens the
        // dialog at the refused target, since targetID keeps it.
        folder->SetParentID(oldParentID);
        TMsgBoxUtils::ShowInfo(message, OwnerForm(AOwner));
    }
    // The folder is saved only after a target has passed both the move validation and the folder's
    // own checks.
    folder->Save();
    return true;
}
