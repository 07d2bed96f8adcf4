#pragma once

#include "model/records/Note.h"
#include "shell/simplekinds/PasswordViewFrm.h"

// The list of notes: title and the creation and change times, newest change first; the comment pane edits the note's
// body with the advanced editor.
class TNoteViewForm : public TInfoViewBaseForm
{
    Q_OBJECT
    KQ_INFO_VIEW_CLASS(TNote)
public:
    explicit TNoteViewForm(QWidget *AOwner = nullptr);

protected:
    TInfoCommentFrame *CreateCommentFrame(QWidget *AParent) override;
};

// Start-up registration of the unit: the list page of TNote.
void RegisterNoteViewFrmUnit();
