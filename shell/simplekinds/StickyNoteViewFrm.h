#pragma once

#include "shell/simplekinds/PasswordViewFrm.h"
#include "model/records/StickyNote.h"

// The list of sticky notes: whether each stands on the desktop, its text in five lines (not
// sortable), and the creation and change times, newest change first; the comment pane edits the
// text in a memo.
class TStickyNoteViewForm : public TInfoViewBaseForm
{
    Q_OBJECT
    KQ_INFO_VIEW_CLASS(TStickyNote)
public:
    // Lines of text a row shows of a note.
    static constexpr int ContentLines = 5;

    explicit TStickyNoteViewForm(QWidget *AOwner = nullptr);

protected:
    TInfoCommentFrame *CreateCommentFrame(QWidget *AParent) override;
};

// Start-up registration of the unit: the list page of TStickyNote.
void RegisterStickyNoteViewFrmUnit();
