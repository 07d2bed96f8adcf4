/*
 * Shows the attached files of a record in a list and edits the record's attachment list in place.
 * Each command changes the TEventTaskAttachments list first and then rebuilds the whole list
 * widget through FillList, which picks a row and calls UpdateActions. The toolbar and the context
 * menu share one set of actions, so a single enable state covers both. Nothing can be edited until
 * SetAttachments gives a list. Read-only turns off every command that changes the list but still
 * lets a file be opened.
 */
#include "calendar-ui/eventedit/EventTaskAttachmentFram.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/ui/kqDialogFactory.h"
#include "model/events/EventTaskBase.h"
#include "platform/system/ShellOpen.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

TEventTaskAttachmentFrame::TEventTaskAttachmentFrame(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("EventTaskAttachmentFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    tbAttachment = new QToolBar(this);
    tbAttachment->setObjectName(QStringLiteral("tbAttachment"));
    tbAttachment->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pmAttachment = new QMenu(this);
    pmAttachment->setObjectName(QStringLiteral("pmAttachment"));
    // Builds one action per command and adds it to both the toolbar and the popup menu, so
    // UpdateActions reaches both with a single setEnabled; the trigger runs the given member
    // through ConnectCommand.
    const auto make = [this](const char *AName, const QString &ACaption, void (TEventTaskAttachmentFrame::*AMember)()) {
        auto *action = new QAction(ACaption, this);
        action->setObjectName(QLatin1String(AName));
        ConnectCommand(action, &QAction::triggered, this, [this, AMember] { (this->*AMember)(); });
        tbAttachment->addAction(action);
        pmAttachment->addAction(action);
        return action;
    };
    actAdd = make("actAdd", QStringLiteral("添加"), &TEventTaskAttachmentFrame::AddExecute);
    actDelete = make("actDelete", QStringLiteral("删除"), &TEventTaskAttachmentFrame::DeleteExecute);
    tbAttachment->addSeparator();
    pmAttachment->addSeparator();
    actOpen = make("actOpen", QStringLiteral("打开"), &TEventTaskAttachmentFrame::OpenExecute);
    tbAttachment->addSeparator();
    pmAttachment->addSeparator();
    actMoveUp = make("actMoveUp", QStringLiteral("上移"), &TEventTaskAttachmentFrame::MoveUpExecute);
    actMoveDown = make("actMoveDown", QStringLiteral("下移"), &TEventTaskAttachmentFrame::MoveDownExecute);
    layout->addWidget(tbAttachment);

    lvAttachment = new QListWidget(this);
    lvAttachment->setObjectName(QStringLiteral("lvAttachment"));
    lvAttachment->setSelectionMode(QAbstractItemView::SingleSelection);
    lvAttachment->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvAttachment->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(lvAttachment, 1);
    connect(lvAttachment, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    connect(lvAttachment, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &APos) { pmAttachment->popup(lvAttachment->viewport()->mapToGlobal(APos)); });
    // A double-click opens only when actOpen is enabled, which means a valid row is selected; in
    // read-only mode a double-click still opens.
    ConnectCommand(lvAttachment, &QListWidget::itemDoubleClicked, this, [this] {
        if (actOpen->isEnabled())
            OpenExecute();
    });
    // No list is set yet, so every action starts disabled.
    UpdateActions();
}

void TEventTaskAttachmentFrame::SetAttachments(TEventTaskAttachments *AAttachments)
{
    FAttachments = AAttachments;
    FillList(0);
}

void TEventTaskAttachmentFrame::SetReadOnly(bool AValue)
{
    FReadOnly = AValue;
    UpdateActions();
}

int TEventTaskAttachmentFrame::SelectedIndex() const
{
    if (!FAttachments)
        return -1;
    const int row = lvAttachment->currentRow();
    // currentRow is -1 when nothing is selected; the check against the count also turns a row
    // beyond the record's list into -1.
    return row >= 0 && row < FAttachments->GetCount() ? row : -1;
}

void TEventTaskAttachmentFrame::SelectIndex(int AIndex)
{
    lvAttachment->setCurrentRow(AIndex);
    UpdateActions();
}

// Rebuilds every item from the record's list, showing native separators while the tooltip keeps
// the stored path, then selects ASelect clamped to the rows that exist; an empty list leaves no
// selection.
void TEventTaskAttachmentFrame::FillList(int ASelect)
{
    lvAttachment->clear();
    if (FAttachments)
        for (int i = 0; i < FAttachments->GetCount(); ++i)
        {
            const QString path = FAttachments->GetItem(i)->GetFilePathName();
            auto *item = new QListWidgetItem(QDir::toNativeSeparators(path), lvAttachment);
            item->setToolTip(path);
        }
    if (lvAttachment->count() > 0)
        lvAttachment->setCurrentRow(qBound(0, ASelect, lvAttachment->count() - 1));
    UpdateActions();
}

void TEventTaskAttachmentFrame::UpdateActions()
{
    const int index = SelectedIndex();
    const int count = FAttachments ? FAttachments->GetCount() : 0;
    // Add needs a list but no selection. Move down needs a row that is not the last: with 3 items
    // it is enabled at index 0 and 1 and disabled at 2.
    actAdd->setEnabled(FAttachments && !FReadOnly);
    actDelete->setEnabled(!FReadOnly && index >= 0);
    actOpen->setEnabled(index >= 0);
    actMoveUp->setEnabled(!FReadOnly && index > 0);
    actMoveDown->setEnabled(!FReadOnly && index >= 0 && index < count - 1);
}

void TEventTaskAttachmentFrame::AddExecute()
{
    if (!FAttachments || FReadOnly)
        return;
    std::unique_ptr<TkqFileDialog> dialog = TDialogFactory::CreateOpenAnyFileDialog(this, QString());
    if (!dialog->Execute())
        return;
    const QString fileName = dialog->FileName;
    // A file that is already attached is not added twice; its row is selected instead.
    if (TEventTaskAttachment *existing = FAttachments->FindByFileName(fileName))
    {
        SelectIndex(FAttachments->IndexOf(existing));
        return;
    }
    FAttachments->Add(fileName);
    // The new file is appended, so the last row is selected.
    FillList(FAttachments->GetCount() - 1);
}

void TEventTaskAttachmentFrame::DeleteExecute()
{
    const int index = SelectedIndex();
    // SelectedIndex is -1 when there is no list, so past this check FAttachments is non-null.
    if (FReadOnly || index < 0)
        return;
    FAttachments->Delete(index);
    // Keeps the selection at the same position, or on the new last row when the last one was
    // deleted: with 3 items, deleting index 2 selects min(2, 1) = 1.
    FillList(qMin(index, FAttachments->GetCount() - 1));
}

void TEventTaskAttachmentFrame::OpenExecute()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    const QString fileName = FAttachments->GetItem(index)->GetFilePathName();
    // A missing file gets its own warning before the shell is asked; a failed shell open gives the
    // second warning.
    if (!QFileInfo::exists(fileName))
    {
        TMsgBoxUtils::ShowWarning(QStringLiteral("文件 %1 不存在。").arg(QDir::toNativeSeparators(fileName)), this);
        return;
    }
    if (TShellOpen::OpenFile(fileName, this) == TShellOpenResult::Failed)
        TMsgBoxUtils::ShowWarning(QStringLiteral("不能打开文件 %1。").arg(QDir::toNativeSeparators(fileName)), this);
}

// Swaps the items in the record's list, then rebuilds the widget and selects AOther so the
// selection follows the moved file.
void TEventTaskAttachmentFrame::Exchange(int AIndex, int AOther)
{
    FAttachments->Exchange(AIndex, AOther);
    FillList(AOther);
}

void TEventTaskAttachmentFrame::MoveUpExecute()
{
    const int index = SelectedIndex();
    if (!FReadOnly && index > 0)
        Exchange(index, index - 1);
}

void TEventTaskAttachmentFrame::MoveDownExecute()
{
    const int index = SelectedIndex();
    if (!FReadOnly && index >= 0 && index < FAttachments->GetCount() - 1)
        Exchange(index, index + 1);
}
