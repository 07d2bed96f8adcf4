#include "NewFolderFrm.h"

#include "Folder.h"
#include "FolderUtils.h"
#include "InfoTypeMgr.h"
#include "SelectFolderFrm.h"
#include "SysUtils.h"
#include "kqTreeView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewFolderForm::TNewFolderForm(int AInfoTypeID, int AParentFolderID, QWidget *AOwner)
    : TDataEditorBaseForm(AOwner), FInfoTypeID(AInfoTypeID)
{
    setObjectName(QStringLiteral("NewFolderForm"));
    setWindowTitle(QStringLiteral("新文件夹"));
    setWindowFlag(Qt::Dialog);
    resize(340, 420);

    lblFolders = new QLabel(QStringLiteral("请选择待新建文件夹的父文件夹:"), this);
    lblFolders->setObjectName(QStringLiteral("lblFolders"));
    tvFolders = new TkqTreeView(this);
    tvFolders->setObjectName(QStringLiteral("tvFolders"));
    tvFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TSelectFolderForm::PrepareFolderTree(tvFolders);
    lblFolders->setBuddy(tvFolders);
    lblName = new QLabel(QStringLiteral("文件夹名称:"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    lblName->setBuddy(edtName);
    btnExpandAll = new QPushButton(QStringLiteral("全部展开"), this);
    btnExpandAll->setObjectName(QStringLiteral("btnExpandAll"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(lblName);
    nameRow->addWidget(edtName, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnExpandAll);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(lblFolders);
    layout->addWidget(tvFolders, 1);
    layout->addLayout(buttons);

    connect(btnExpandAll, &QPushButton::clicked, this, &TNewFolderForm::btnExpandAllClick);
    connect(btnOK, &QPushButton::clicked, this, &TNewFolderForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

    TDomainPtr<TFolder> folder = TFolder::Create(MinInt, false);
    folder->SetInfoTypeID(AInfoTypeID);
    const int parentID =
        AParentFolderID == MinInt ? TInfoTypeMgr::GetInstance(true)->GetRootFolderID(AInfoTypeID) : AParentFolderID;
    folder->SetParentID(parentID);
    FFolder.reset(folder.release());

    TFolderUtils::FillFolderTree(AInfoTypeID, tvFolders, false, false);
    TSelectFolderForm::ApplyFolderIcons(tvFolders);
    tvFolders->expandAll();
    if (QTreeWidgetItem *node = TFolderUtils::FindNode(tvFolders, parentID))
    {
        tvFolders->setCurrentItem(node);
        tvFolders->scrollToItem(node);
    }
    edtName->setFocus();
}

TNewFolderForm::~TNewFolderForm() = default;

TFolder *TNewFolderForm::GetFolder() const
{
    return static_cast<TFolder *>(FFolder.get());
}

void TNewFolderForm::FillControlFieldMap(TCtrlFieldMap *AMap)
{
    AMap->Add(edtName, QStringLiteral("C_Name"));
}

void TNewFolderForm::btnExpandAllClick()
{
    tvFolders->expandAll();
}

void TNewFolderForm::ValidateFolder(TDomainObject *AObject)
{
    AObject->Validate();
}

void TNewFolderForm::btnOKClick()
{
    TFolder *folder = GetFolder();
    folder->SetName(edtName->text().trimmed());
    QTreeWidgetItem *node = tvFolders->currentItem();
    // No node selected leaves the proposed parent.
    if (node != nullptr)
        folder->SetParentID(TFolderUtils::NodeData(node));
    if (!TkqDataChecker::CheckDomainMethod(folder, this,
                                           TMethod<TDomainObject *>(this, &TNewFolderForm::ValidateFolder)))
        return;
    folder->Save();
    SetModalResult(mrOk);
}

bool TNewFolderForm::Execute(int AInfoTypeID, int AParentFolderID, QWidget *AOwner, int &ANewFolderID)
{
    TNewFolderForm form(AInfoTypeID, AParentFolderID, TSelectFolderForm::OwnerForm(AOwner));
    TSelectFolderForm::CenterOnOwner(&form);
    if (form.ShowModal() != mrOk)
        return false;
    ANewFolderID = form.GetFolder()->GetID();
    return true;
}
