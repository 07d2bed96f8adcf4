/*
 * Builds the sticky-note list page and registers it at start-up. The grid has an icon column, the
 * desktop flag, an unsortable content column and two date-time columns, newest change first. Rows
 * have a fixed height sized for ContentLines lines of wrapped text, and the comment pane is a memo
 * frame.
 */
#include "shell/simplekinds/StickyNoteViewFrm.h"

#include "model/records/ImagesStore.h"
#include "shell/listpage/InfoCommentFram.h"

#include <QHeaderView>

TStickyNoteViewForm::TStickyNoteViewForm(QWidget *AOwner) : TInfoViewBaseForm(AOwner)
{
    setObjectName(QStringLiteral("StickyNoteViewForm"));
    using U = TSimpleKindViewUtils;
    // Column has no sortable parameter, so the content column is built first and changed before it
    // goes into SetupGrid.
    TGridColumnDef content = U::Column(QStringLiteral("C_Content"), QStringLiteral("内容"), 300);
    content.Sortable = false;
    U::SetupGrid(grdListMainView,
                 {U::IconColumn(grdListMainView, TImagesStore::GetStickyNoteImageIndex()),
                  U::Column(QStringLiteral("C_ShowOnDesktop"), QStringLiteral("在桌面显示"), 80), content,
                  U::DateTimeColumn(QStringLiteral("C_CreationTime"), QStringLiteral("创建时间"), 130),
                  U::DateTimeColumn(QStringLiteral("C_LastModificationTime"), QStringLiteral("更改时间"), 130)},
                 QStringLiteral("C_LastModificationTime"), true);
    // Wrapping lets long note text fill the row's lines instead of running off to the right.
    grdListMainView->setWordWrap(true);
    // With Fixed mode every row keeps the height set below rather than growing with its content.
    grdListMainView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // For example, a line spacing of 17 pixels gives 17 × 5 + 6 = 91 pixels per row.
    grdListMainView->verticalHeader()->setDefaultSectionSize(
        grdListMainView->fontMetrics().lineSpacing() * ContentLines + 6);
}

// Replaces the base's comment frame with a memo frame created with AParent as its parent.
TInfoCommentFrame *TStickyNoteViewForm::CreateCommentFrame(QWidget *AParent)
{
    return new TInfoMemoCommentFrame(AParent);
}

void RegisterStickyNoteViewFrmUnit()
{
    TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TStickyNoteViewForm>());
}
