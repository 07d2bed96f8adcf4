/*
 * Sets up the note list page with the most recent change first, and replaces the comment pane with
 * the advanced rich edit frame.
 */
#include "shell/simplekinds/NoteViewFrm.h"

#include "model/records/ImagesStore.h"
#include "shell/listpage/InfoCommentFram.h"

TNoteViewForm::TNoteViewForm(QWidget *AOwner) : TInfoViewBaseForm(AOwner)
{
    setObjectName(QStringLiteral("NoteViewForm"));
    using U = TSimpleKindViewUtils;
    // The final true makes the sort on C_LastModificationTime descending, so the most recently
    // changed note is listed first.
    U::SetupGrid(grdListMainView,
                 {U::IconColumn(grdListMainView, TImagesStore::GetNoteImageIndex()),
                  U::Column(QStringLiteral("C_Title"), QStringLiteral("标题"), 260),
                  U::DateTimeColumn(QStringLiteral("C_CreationTime"), QStringLiteral("创建时间"), 130),
                  U::DateTimeColumn(QStringLiteral("C_LastModificationTime"), QStringLiteral("更改时间"), 130)},
                 QStringLiteral("C_LastModificationTime"), true);
}

// Overrides the base form's factory. The frame is parented to AParent, so Qt deletes it along with
// that widget.
TInfoCommentFrame *TNoteViewForm::CreateCommentFrame(QWidget *AParent)
{
    return new TInfoAdvancedRichViewEditCommentFrame(AParent);
}

void RegisterNoteViewFrmUnit()
{
    TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TNoteViewForm>());
}
