#include "SelectFolderFrm.h"

#include "Folder.h"
#include "FolderUtils.h"
#include "ImagesForm.h"
#include "InfoObject.h"
#include "InfoTypeMgr.h"
#include "SysUtils.h"
#include "kqDataChecker.h"
#include "kqTreeView.h"
#include "kqUtils.h"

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

QWidget *TSelectFolderForm::OwnerForm(QWidget *AOwner)
{
    if (AOwner != nullptr)
        return AOwner->window();
    return TUIUtils::MainForm();
}

void TSelectFolderForm::CenterOnOwner(QWidget *AForm)
{
    QWidget *owner = AForm->parentWidget() != nullptr ? AForm->parentWidget()->window() : nullptr;
    if (owner == nullptr)
        return;
    const QRect area = owner->frameGeometry();
    AForm->move(area.center() - QPoint(AForm->width() / 2, AForm->height() / 2));
}

void TSelectFolderForm::PrepareFolderTree(QTreeWidget *ATree)
{
    ATree->setHeaderHidden(true);
    ATree->setRootIsDecorated(false);
    ATree->setSelectionMode(QAbstractItemView::SingleSelection);
    ATree->setIconSize(QSize(16, 16));
}

void TSelectFolderForm::ApplyFolderIcons(QTreeWidget *ATree)
{
    const TImagesForm *images = TImagesForm::Instance();
    if (images == nullptr)
        return;
    for (QTreeWidgetItemIterator it(ATree); *it != nullptr; ++it)
    {
        const QVariant index = (*it)->data(0, TFolderUtils::ImageIndexRole);
        if (index.isValid())
            (*it)->setIcon(0, images->SmallMain(index.toInt()));
    }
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
    tvFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PrepareFolderTree(tvFolders);
    lblPrompt->setBuddy(tvFolders);
    btnExpandAll = new QPushButton(QStringLiteral("全部展开"), this);
    btnExpandAll->setObjectName(QStringLiteral("btnExpandAll"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnExpandAll);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(tvFolders, 1);
    layout->addLayout(buttons);

    connect(btnExpandAll, &QPushButton::clicked, this, &TSelectFolderForm::btnExpandAllClick);
    connect(btnOK, &QPushButton::clicked, this, &TSelectFolderForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(tvFolders, &QTreeWidget::itemDoubleClicked, this, [this] { btnOKClick(); });

    TFolderUtils::FillFolderTree(AInfoTypeID, tvFolders, false, false);
    ApplyFolderIcons(tvFolders);
    tvFolders->expandAll();
    if (QTreeWidgetItem *node = TFolderUtils::FindNode(tvFolders, AFolderID))
    {
        tvFolders->setCurrentItem(node);
        tvFolders->scrollToItem(node);
    }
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
    return TFolderUtils::NodeData(selected.first());
}

void TSelectFolderForm::btnExpandAllClick()
{
    tvFolders->expandAll();
}

void TSelectFolderForm::btnOKClick()
{
    if (FValidate)
    {
        QString message;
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
    TDomainObjectPtr cloned = AInfo->Clone(false);
    auto *copy = dynamic_cast<TInfoObject *>(cloned.get());
    KQ_ASSERT(copy != nullptr);
    copy->ClearID();
    copy->Duplicate();
    copy->GetFolders()->Clear();
    copy->GetFolders()->Add(AFolderID, TDomainObject::GetNameOfID(TFolder::ClassInfo(), AFolderID));
    copy->Save();
    return copy->GetID();
}

bool TSelectFolderForm::Execute(TInfoObject *AInfo, int AFolderID, QWidget *AOwner)
{
    KQ_ASSERT(AInfo != nullptr);
    int folderID = AFolderID;
    if (!SelectFolder(AInfo->GetInfoTypeID(), folderID, AOwner) || folderID == MinInt)
        return false;
    CopyInfoToFolder(AInfo, folderID);
    return true;
}

bool TSelectFolderForm::ValidateMoveTarget(void *AData, int AFolderID, QString &AMessage)
{
    KQ_ASSERT(AData != nullptr);
    const int movedID = *static_cast<int *>(AData);
    if (AFolderID == MinInt)
    {
        AMessage = QStringLiteral("请选择一个目标文件夹。");
        return false;
    }
    const int infoTypeID = TFolderMapper::GetInfoTypeIDOfFolder(movedID);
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
    int movedID = AFolderID;
    const int oldParentID = folder->GetParentID();
    int targetID = oldParentID;
    while (true)
    {
        if (!SelectFolder(folder->GetInfoTypeID(), targetID, AOwner, &TSelectFolderForm::ValidateMoveTarget, &movedID,
                          QStringLiteral("请选择“%1”的新位置:").arg(folder->GetName()), QStringLiteral("移动文件夹")))
            return false;
        if (targetID == oldParentID)
            return false;
        folder->SetParentID(targetID);
        QString message;
        const bool valid =
            TkqDataChecker::CheckSilently(nullptr, message, TMethod<>([&folder] { folder->Validate(); }, &folder));
        if (valid)
            break;
        folder->SetParentID(oldParentID);
        TMsgBoxUtils::ShowInfo(message, OwnerForm(AOwner));
    }
    folder->Save();
    return true;
}
