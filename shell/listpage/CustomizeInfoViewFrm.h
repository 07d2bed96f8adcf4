#pragma once

#include "foundation/ui/kqBaseFrm.h"

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TCustomizeGridColumnsFrame;
class TGeneralViewSetting;
class TGridViewCustomizer;
class TGridViewSetting;
class TViewSetting;
class TViewSettingManager;
class TkqGroupLine;

// Called after every apply of the dialog with the data given to Execute (the list page passes its
// ApplyViewSetting).
using TApplyViewSettingCallback = std::function<void(void *ACallbackData)>;

// "自定义视图": the columns, the sort order and the panes of a list page's view setting. The dialog
// edits the page's setting in memory (the page stores it at its next save); resetting and applying
// to other places are saved at once.
class TCustomizeInfoViewForm : public TkqBaseForm
{
    Q_OBJECT
public:
    static constexpr int SortRowCount = 4;

    // Shows the dialog modally over AOwner's window (the main window when AOwner is nullptr) and
    // frees it; true when closed with "确定".
    static bool Execute(TViewSetting *AViewSetting, TGridViewCustomizer *AGridCustomizer, QWidget *AOwner,
                        const TApplyViewSettingCallback &AApplyCallback, void *ACallbackData);

    TCustomizeInfoViewForm(TViewSetting *AViewSetting, TGridViewCustomizer *AGridCustomizer, QWidget *AOwner,
                           const TApplyViewSettingCallback &AApplyCallback, void *ACallbackData);
    ~TCustomizeInfoViewForm() override;

    // Fills every control from the setting (at creation and after a reset).
    void LoadControls();
    // False (after telling the user) when the controls cannot be written: no visible column, or
    // one column chosen in two sort rows.
    bool ValidateControls();
    // Writes the controls into the given settings.
    void SaveControls(TGridViewSetting *AGridSetting, TGeneralViewSetting *AGeneralSetting);
    // Whether the controls differ from the setting in memory (compared as XML).
    bool ControlsChanged();

    // The buttons' and actions' operations.
    void OKClick();
    void ApplyClick();
    void ResetClick();
    void ApplyToExecute(QAction *AAction);

    TViewSetting *GetViewSetting() const
    {
        return FViewSetting;
    }

    QTabWidget *pcMain;
    QWidget *tsColumns;
    QWidget *tsSort;
    QWidget *tsGeneral;
    TCustomizeGridColumnsFrame *frmColumns = nullptr;
    QLabel *lblSortByField[SortRowCount];
    QComboBox *cbSortByField[SortRowCount];
    QComboBox *cbSortDirection[SortRowCount];
    TkqGroupLine *glDetails;
    QCheckBox *cbShowDetails;
    QLabel *lblShowDetailsFieldRange;
    QComboBox *cbShowDetailsFieldRange;
    QRadioButton *rbShowDetailsAtLeftSide;
    QRadioButton *rbShowDetailsAtRightSide;
    TkqGroupLine *glComment;
    QCheckBox *cbShowComment;
    QRadioButton *rbShowCommentAtLeftSide;
    QRadioButton *rbShowCommentAtRightSide;
    QPushButton *btnReset;
    QPushButton *btnApplyTo;
    QMenu *pmApplyTo;
    QAction *actApplyToAllSubFolders;
    QAction *actApplyToAllCongeners;
    QAction *actApplyToAllInfos;
    QAction *actApplyToDeletedInfos;
    QAction *actApplyToFindResults;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnApply;

private:
    void BuildControls();
    void LoadSortControls();
    void LoadGeneralControls();
    void LoadApplyToActions();
    // The controls into the page's setting, then the callback.
    void SaveAndApply();
    void CallApplyCallback();
    // The coupling of the four position buttons: details on one side puts the comment on the other.
    // Only the user's clicks couple; setting a button from code does not.
    void DetailsPositionClicked(bool ALeft);
    void CommentPositionClicked(bool ALeft);
    QAction *AddApplyToAction(const char *AName);

    TViewSetting *FViewSetting;
    TGridViewCustomizer *FGridCustomizer;
    std::unique_ptr<TViewSettingManager> FManager;
    TApplyViewSettingCallback FApplyCallback;
    void *FCallbackData;
};
