#pragma once

#include "model/records/Diary.h"
#include "shell/listpage/InfoViewBaseFrm.h"

// The list of diary entries: icon, day (newest first) and subject; the comment pane shows the
// current entry with its day, icon, subject and content. Diary entries live in no folders.
class TDiaryViewForm : public TInfoViewBaseForm
{
    Q_OBJECT
    KQ_INFO_VIEW_CLASS(TDiary)
public:
    explicit TDiaryViewForm(QWidget *AOwner = nullptr);

    bool IsCopyToFolderVisible() override;
    bool IsFoldersVisible() override;
    // The day and the icon count as well, though the grid does not edit them in place.
    bool IsFindableColumn(const QString &AColumnName) override;
    bool IsImportableColumn(const QString &AColumnName) override;
    bool IsExportableColumn(const QString &AColumnName) override;

protected:
    TInfoCommentFrame *CreateCommentFrame(QWidget *AParent) override;
};

// Start-up registration of the unit: the list page of TDiary.
void RegisterDiaryViewFrmUnit();
