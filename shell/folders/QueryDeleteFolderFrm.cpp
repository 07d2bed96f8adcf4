/*
 * Deletes a folder of one kind after first dealing with the records it holds. Execute refuses a
 * root folder and a folder that has sub-folders, and it deletes an empty folder after a yes/no
 * question. Otherwise it opens the dialog with the folder's records already selected. In the
 * dialog the user either picks another folder to move the records to or chooses to delete them;
 * btnOKClick then runs that pass over the records through ForEachRecord and deletes the folder,
 * all inside one transaction. While the pass runs, SetWorking locks the controls and closeEvent
 * refuses to close the dialog.
 */
#include "shell/folders/QueryDeleteFolderFrm.h"

#include "foundation/app/kqCommandGuard.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/Folder.h"
#include "model/records/FolderUtils.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "shell/folders/SelectFolderFrm.h"
#include "platform/system/SysUtils.h"
#include "foundation/ui/kqTreeView.h"
#include "foundation/ui/kqUIUtils.h"
#include "shell/widgets/FolderTreeWidgets.h"
#include "platform/system/ScopeExit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
// Keeps the busy cursor up while records are processed, whatever way the work ends.
class TWaitCursorGuard
{
public:
    TWaitCursorGuard()
    {
        TUIUtils::ShowWaitCursor(true, true);
    }
    ~TWaitCursorGuard()
    {
        TUIUtils::ShowWaitCursor(false);
    }
};
} // namespace

IDataSetSourcePtr TQueryDeleteFolderForm::SelectRecordsOfFolder(int AInfoTypeID, int AFolderID)
{
    const TDomainClass *infoClass = TInfoTypeMgr::GetInstance(true)->GetInfoClass(AInfoTypeID);
    KQ_ASSERT(infoClass != nullptr);
    // A detached copy: the records are walked while they are saved one by one.
    return TInfoObjectGateway::SelectUndeletedInfosInFolder(infoClass->GetTableName(), 1, AFolderID);
}

TQueryDeleteFolderForm::TQueryDeleteFolderForm(int AInfoTypeID, int AFolderID, const IDataSetSourcePtr &ARecords,
                                               QWidget *AOwner)
    : TkqBaseForm(AOwner), FInfoTypeID(AInfoTypeID),
      FInfoClass(TInfoTypeMgr::GetInstance(true)->GetInfoClass(AInfoTypeID)), FFolderID(AFolderID), FRecords(ARecords)
{
    KQ_ASSERT(FInfoClass != nullptr);
    setObjectName(QStringLiteral("QueryDeleteFolderForm"));
    setWindowTitle(QStringLiteral("删除文件夹"));
    setWindowFlag(Qt::Dialog);
    resize(360, 440);

    // This folder object is used only for its name in the prompt and its parent in the tree; the
    // deletion later creates its own copy.
    TDomainPtr<TFolder> folder = TFolder::Create(AFolderID, false);
    const TInfoObjectClass *infoClass = AsInfoClass(FInfoClass);

    lblPrompt = new QLabel(
        QStringLiteral("文件夹“%1”中包含有%2记录。请选择:").arg(folder->GetName(), infoClass->GetItemCaption()), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    // Plain text, because the folder name is inserted into the prompt as typed.
    lblPrompt->setTextFormat(Qt::PlainText);
    lblPrompt->setWordWrap(true);
    rbMoveToOtherFolder = new QRadioButton(QStringLiteral("将文件夹中的记录移动到其他文件夹:"), this);
    rbMoveToOtherFolder->setObjectName(QStringLiteral("rbMoveToOtherFolder"));
    // Moving is the default choice, so the tree starts out enabled.
    rbMoveToOtherFolder->setChecked(true);
    tvFolderList = new TkqTreeView(this);
    tvFolderList->setObjectName(QStringLiteral("tvFolderList"));
    tvFolderList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TSelectFolderForm::PrepareFolderTree(tvFolderList);
    rbDeleteAllRecords = new QRadioButton(QStringLiteral("删除文件夹中的所有记录"), this);
    rbDeleteAllRecords->setObjectName(QStringLiteral("rbDeleteAllRecords"));
    lblProgressPrompt = new QLabel(this);
    lblProgressPrompt->setObjectName(QStringLiteral("lblProgressPrompt"));
    lblProgressPrompt->setVisible(false);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setTextVisible(false);
    pbProgress->setVisible(false);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    // Grouping the two radio buttons makes them exclusive; UpdateControls reacts whenever
    // rbMoveToOtherFolder is toggled, in either direction.
    auto *options = new QButtonGroup(this);
    options->addButton(rbMoveToOtherFolder);
    options->addButton(rbDeleteAllRecords);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(rbMoveToOtherFolder);
    layout->addWidget(tvFolderList, 1);
    layout->addWidget(rbDeleteAllRecords);
    layout->addWidget(lblProgressPrompt);
    layout->addWidget(pbProgress);
    layout->addLayout(buttons);

    ConnectCommand(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(rbMoveToOtherFolder, &QRadioButton::toggled, this, [this] { UpdateControls(); });

    TFolderTreeWidgets::FillFolderTree(AInfoTypeID, tvFolderList, false, false);
    // The folder that goes away, and everything below it, is no place to move its records to.
    delete TFolderTreeWidgets::FindNode(tvFolderList, AFolderID);
    TSelectFolderForm::ApplyFolderIcons(tvFolderList);
    tvFolderList->expandAll();
    // Proposes the deleted folder's parent as the move target, provided it is still in the tree.
    if (QTreeWidgetItem *parent = TFolderTreeWidgets::FindNode(tvFolderList, folder->GetParentID()))
    {
        tvFolderList->setCurrentItem(parent);
        tvFolderList->scrollToItem(parent);
    }
    UpdateControls();
}

TQueryDeleteFolderForm::~TQueryDeleteFolderForm() = default;

int TQueryDeleteFolderForm::GetTargetFolderID() const
{
    const QList<QTreeWidgetItem *> selected = tvFolderList->selectedItems();
    // Returns MinInt when nothing is selected; otherwise returns the id of the first selected
    // node.
    return selected.isEmpty() ? MinInt : TFolderTreeWidgets::NodeData(selected.first());
}

void TQueryDeleteFolderForm::UpdateControls()
{
    // The tree is usable only while the dialog is idle and the move choice is checked; for
    // example, with rbDeleteAllRecords checked it is disabled even when idle.
    tvFolderList->setEnabled(!FWorking && rbMoveToOtherFolder->isChecked());
}

void TQueryDeleteFolderForm::SetWorking(bool AWorking)
{
    // FWorking is set before UpdateControls runs at the end, so the tree is disabled too;
    // closeEvent also reads this flag.
    FWorking = AWorking;
    btnOK->setEnabled(!AWorking);
    btnCancel->setEnabled(!AWorking);
    rbMoveToOtherFolder->setEnabled(!AWorking);
    rbDeleteAllRecords->setEnabled(!AWorking);
    TUIUtils::EnableSystemMenuItem(this, 0xF060, !AWorking);
    lblProgressPrompt->setVisible(AWorking);
    pbProgress->setVisible(AWorking);
    UpdateControls();
}

void TQueryDeleteFolderForm::closeEvent(QCloseEvent *AEvent)
{
    // Half-moved records are no state to walk away from.
    if (FWorking)
    {
        AEvent->ignore();
        return;
    }
    TkqBaseForm::closeEvent(AEvent);
}

void TQueryDeleteFolderForm::ForEachRecord(const QString &APrompt, const std::function<void(TInfoObject *)> &AAction)
{
    lblProgressPrompt->setText(APrompt);
    TDataSet *records = FRecords->GetDataSet();
    // The bar runs from 0 to the number of records and moves one step per record; for example, 40
    // records give 40 steps.
    pbProgress->setRange(0, records->RecordCount());
    pbProgress->setValue(0);
    for (records->First(); !records->Eof(); records->Next())
    {
        // Each row supplies only the key; the full record is built from it through the kind's
        // class, so AAction works on a complete domain object.
        const int id = records->FieldByName(FInfoClass->GetKeyFieldName())->AsInteger();
        TDomainObjectPtr object = FInfoClass->Create(id, true);
        auto *info = dynamic_cast<TInfoObject *>(object.get());
        KQ_ASSERT(info != nullptr);
        AAction(info);
        pbProgress->setValue(pbProgress->value() + 1);
        // Painting only: a click elsewhere must not write into the open transaction.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void TQueryDeleteFolderForm::MoveRecords(int ATargetFolderID, const QString &ATargetName)
{
    ForEachRecord(QStringLiteral("正移动文件夹中记录，请稍候..."),
                  [this, ATargetFolderID, &ATargetName](TInfoObject *AInfo) {
                      // Removing this folder and then adding the target swaps the folder in the
                      // record's folder list; the name passed with the id is the tree node's text.
                      AInfo->GetFolders()->Remove(FFolderID);
                      AInfo->GetFolders()->Add(ATargetFolderID, ATargetName);
                      AInfo->Save();
                  });
}

void TQueryDeleteFolderForm::DeleteRecords()
{
    // A record in this folder alone goes to the recycle bin; others only leave the folder.
    ForEachRecord(QStringLiteral("正删除文件夹中记录，请稍候..."), [this](TInfoObject *AInfo) {
        TInfoFolders *folders = AInfo->GetFolders();
        if (folders->GetCount() == 1 && folders->ContainsID(FFolderID))
            AInfo->Delete();
        else
        {
            folders->Remove(FFolderID);
            AInfo->Save();
        }
    });
}

void TQueryDeleteFolderForm::btnOKClick()
{
    int targetID = MinInt;
    QString targetName;
    if (rbMoveToOtherFolder->isChecked())
    {
        // The current item must also be selected; a node that is current but not selected does not
        // count as a choice.
        QTreeWidgetItem *node = tvFolderList->currentItem();
        if (node == nullptr || !node->isSelected())
        {
            TMsgBoxUtils::ShowInfo(QStringLiteral("请选择要将记录移动到的文件夹。"), this);
            tvFolderList->setFocus();
            return;
        }
        targetID = TFolderTreeWidgets::NodeData(node);
        // Column 0 holds the folder name shown in the tree, which is passed on with the id to each
        // moved record.
        targetName = node->text(0);
    }
    // Locks the dialog before the work starts; the scope guard below unlocks it however the block
    // is left.
    SetWorking(true);
    {
        const TScopeExit cleanup([&] { SetWorking(false); });
        TWaitCursorGuard wait;
        // The records and the folder go together or not at all: an error on the way leaves every
        // record where it was, and the lists hear of the changes only after the commit.
        TkqConnectionBase *connection = GetDataFileConnection();
        KQ_ASSERT(connection != nullptr);
        connection->BeginTrans();
        // The rollback guard covers every step up to CommitTrans, including the folder's own
        // deletion.
        const TScopeFail rollback([&] { connection->RollbackTrans(); });
        if (targetID != MinInt)
            MoveRecords(targetID, targetName);
        else
            DeleteRecords();
        // The folder is deleted last, inside the same transaction as the records it held.
        TDomainPtr<TFolder> folder = TFolder::Create(FFolderID, true);
        folder->Delete();
        connection->CommitTrans();
    }
    // This line is reached only after the transaction has committed.
    SetModalResult(mrOk);
}

bool TQueryDeleteFolderForm::Execute(int AInfoTypeID, int AFolderID, QWidget *AOwner)
{
    QWidget *owner = TSelectFolderForm::OwnerForm(AOwner);
    TDomainPtr<TFolder> folder = TFolder::Create(AFolderID, false);
    KQ_ASSERT(!folder->IsNew());
    // A root folder cannot be deleted; the user is told, and nothing changes.
    if (folder->IsRootFolder())
    {
        TMsgBoxUtils::ShowInfo(
            QStringLiteral("不能删除根文件夹“%1”。").arg(TMsgBoxUtils::QuotedName(folder->GetName())), owner);
        return false;
    }
    // Only a folder without sub-folders is deleted here, so the records to handle are those of
    // this one folder.
    if (TFolderGateway::HasChildFolders(AInfoTypeID, AFolderID))
    {
        TMsgBoxUtils::ShowInfo(QStringLiteral("文件夹“%1”中包含有子文件夹，请先删除其子文件夹。")
                                   .arg(TMsgBoxUtils::QuotedName(folder->GetName())),
                               owner);
        return false;
    }
    // The same selection that decides between the quick path and the dialog is handed to the
    // dialog, so its pass covers exactly the records checked here.
    IDataSetSourcePtr records = SelectRecordsOfFolder(AInfoTypeID, AFolderID);
    if (records->GetDataSet()->IsEmpty())
    {
        if (!TMsgBoxUtils::ConfirmYesNo(
                QStringLiteral("确实要删除“%1”吗？").arg(TMsgBoxUtils::QuotedName(folder->GetName())), 1, owner))
            return false;
        // An empty folder needs neither a transaction nor the dialog: a yes deletes it directly
        // and returns true.
        TDomainPtr<TFolder> connected = TFolder::Create(AFolderID, true);
        connected->Delete();
        return true;
    }
    TQueryDeleteFolderForm form(AInfoTypeID, AFolderID, records, owner);
    TSelectFolderForm::CenterOnOwner(&form);
    return form.ShowModal() == mrOk;
}
