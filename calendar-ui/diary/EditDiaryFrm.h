#pragma once

#include "model/records/Diary.h"
#include "shell/editwindow/EditInfoBaseFrm.h"

#include <QList>

class QAction;
class QTabBar;
class TEditDiaryFrame;

// The edit window of a diary entry. It edits one entry at a time and shows every entry of that
// day as a tab below the entry (no tabs while the day has a single entry); choosing a tab asks
// about unsaved changes first and then loads that entry. "新日记", "转到日期..." and "更改日记日期..."
// move between days.
class TEditDiaryForm : public TEditInfoBaseForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TDiary)
public:
    explicit TEditDiaryForm(QObject *AOwner = nullptr);

    void InfoLoaded() override;
    QWidget *GetInitialFocusControl() override;
    void RegisterChangeEventControls(TOnChangedEventManager *AManager) override;
    void RefreshAfterSave() override;

    TDiary *GetDiary() const
    {
        return static_cast<TDiary *>(GetInfo());
    }
    // The ids the tabs stand for, in tab order (MinInt: the new entry's tab).
    QList<int> GetTabInfoIDs() const;

    // The commands.
    void NewDiary();
    void GotoDate();
    void ChangeDiaryDate();
    // Reads the entries of the edited entry's day and shows their tabs again.
    void RebuildTabs();
    // A tab chosen by the user (index in the tab strip).
    void TabChosen(int AIndex);

    TEditDiaryFrame *frmDiary;
    QTabBar *tcDiaries;
    QAction *actFileNewDiary;
    QAction *actActionGotoDate;
    QAction *actActionChangeDiaryDate;

protected:
    void InfoInserted(TInfoObject *AInfo) override;
    void InfoUpdated(TInfoObject *AInfo) override;
    void InfoDeleted(TInfoObject *AInfo) override;
    bool FollowsOtherRecords() const override;

private:
    void DateChanged();
    void TitleOrIconChanged();
    void SelectOwnTab();
    int OwnTabIndex() const;
    void SetTabLook(int AIndex, const QString &ATitle, int AIconKind);
    // Another entry's save or delete touches the tabs when it is of the shown day or has a tab.
    void OtherDiaryChanged(TInfoObject *AInfo, bool ADeleted);

    TDateTime FGotoDate = NullDateTime;
    // The day the tabs were read for.
    TDateTime FTabsDate = NullDateTime;
};

// Start-up registration of the unit: the window class for TDiary.
void RegisterEditDiaryFrmUnit();
