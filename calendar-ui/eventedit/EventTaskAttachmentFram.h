#pragma once

#include <QWidget>

class QAction;
class QListWidget;
class QMenu;
class QToolBar;
class TEventTaskAttachments;

// The attached files of an event or task: a one-column list of paths with add, delete, open and
// move commands. The frame edits the record's attachment list directly; the record counts as
// modified through it.
class TEventTaskAttachmentFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TEventTaskAttachmentFrame(QWidget *AParent = nullptr);

    // Shows the list (nullptr: nothing) and selects its first item.
    void SetAttachments(TEventTaskAttachments *AAttachments);
    TEventTaskAttachments *GetAttachments() const
    {
        return FAttachments;
    }
    void SetReadOnly(bool AValue);
    bool IsReadOnly() const
    {
        return FReadOnly;
    }
    // The selected row, -1 when none.
    int SelectedIndex() const;
    void SelectIndex(int AIndex);

    void AddExecute();
    void DeleteExecute();
    void OpenExecute();
    void MoveUpExecute();
    void MoveDownExecute();
    void UpdateActions();

    QToolBar *tbAttachment;
    QListWidget *lvAttachment;
    QMenu *pmAttachment;
    QAction *actAdd;
    QAction *actDelete;
    QAction *actOpen;
    QAction *actMoveUp;
    QAction *actMoveDown;

private:
    void FillList(int ASelect);
    void Exchange(int AIndex, int AOther);

    TEventTaskAttachments *FAttachments = nullptr;
    bool FReadOnly = false;
};
