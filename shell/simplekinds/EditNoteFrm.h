#pragma once

#include "shell/simplekinds/EditPasswordFrm.h"
#include "model/records/Note.h"

// The edit window of a note: its subject, its rich-text body and its links.
class TEditNoteForm : public TEditInfoBaseForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TNote)
public:
    explicit TEditNoteForm(QObject *AOwner = nullptr);

    void InfoLoaded() override;
    QWidget *GetInitialFocusControl() override;

    QLineEdit *edtTitle;
    TkqDBRichViewEditFrame *edtContent;
    TEditInfoContactsCategoriesFrame *frmLinks;
};

// Start-up registration of the unit: the window class for TNote.
void RegisterEditNoteFrmUnit();
