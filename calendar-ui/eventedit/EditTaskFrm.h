#pragma once

#include "model/events/Task.h"
#include "shell/editwindow/EditInfoBaseFrm.h"

#include "calendar-ui/eventedit/EventTaskEditParts.h"
#include "calendar-ui/eventedit/RecurrenceSettingFram.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TEditInfoContactsCategoriesFrame;
class TEventTaskAttachmentFrame;
class TRecurrenceSettingFrame;
class TkqDBColorImageComboBox;
class TkqDBDateEdit;
class TkqDBRichViewEditFrame;
class TkqSepLine;

// The edit window of a task: subject, start and due date, state, completion, priority, label,
// reminder, attachments and a recurrence that may follow a pattern or the completion date. Every
// occurrence of a recurring task is a task row of its own, so the window has no occurrence mode.
class TEditTaskForm : public TEditInfoBaseForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TTask)
public:
    explicit TEditTaskForm(QObject *AOwner = nullptr);
    ~TEditTaskForm() override;

    // The text of the due panel: a task is overdue once its due time has passed (a due date without
    // a time of day passes at the end of that day).
    static QString GetTaskDueText(TDateTime ADue, TDateTime ANow);

    // --- hooks of the edit-window base ---------------------------------------------------------
    void InitializeForm() override;
    void RegisterChangeEventControls(TOnChangedEventManager *AManager) override;
    void InfoLoaded() override;
    void AfterValidateInfo() override;
    void RefreshAfterSave() override;
    void CommitActiveControlEdit() override;
    QWidget *GetInitialFocusControl() override;
    bool HasOwnChanges() override;

    // --- operations ------------------------------------------------------------------------------
    TTask *GetTask() const;
    TRecurrenceSettingFrame *GetRecurrenceFrame();
    TRecurrenceSettingFrame *FindRecurrenceFrame() const
    {
        return FRecurrence.Find();
    }
    void WriteRecurrence();
    void WriteReminder();
    void LoadReminderControls();
    void RemindUnitChanged();
    void AdjustRemindKind();
    void RemindTypeChanged();
    void UpdateDuePanel();
    void UpdateRecurrencePanel();
    void LayoutInfoPanels();
    void RecurrenceCheckClicked();
    bool LeaveRecurrenceTab();
    void SoundSettingExecute();
    void OptionsChanged(quint8 AChangedBits);

    // --- components ----------------------------------------------------------------------------
    QTabWidget *pcMain;
    QWidget *tsGeneral;
    QScrollArea *sbGeneral;
    QWidget *tsAttachment;
    QWidget *tsRecurrence;
    QWidget *tsComment;

    QWidget *pnlRecurrence;
    QLabel *lblRecurrenceTitle;
    QLabel *lblRecurrence;
    QWidget *pnlDue;
    QLabel *lblDue;
    TkqSepLine *slInfoPanels;

    QLineEdit *edtContent;
    TkqDBDateEdit *deStartDate;
    TkqDBDateEdit *deEndDate;
    QComboBox *cboState;
    QComboBox *cboCompletionPercent;
    TkqDBDateEdit *deCompletionTime;
    QComboBox *cboPriority;
    TkqDBColorImageComboBox *cboLabel;
    QCheckBox *chkRemind;
    QComboBox *cboRemindKind;
    QComboBox *cboRemindAmount;
    QComboBox *cboRemindUnit;
    QPushButton *btnSound;
    TkqDBRichViewEditFrame *edtComment;
    TEditInfoContactsCategoriesFrame *frmLinks;

    TEventTaskAttachmentFrame *frmAttachment = nullptr;
    QCheckBox *chkRecurrence;
    QWidget *pnlRecurrenceFrame;
    TkqDBRichViewEditFrame *edtCommentAll;

protected:
    void closeEvent(QCloseEvent *AEvent) override;
    void ShowSavedElsewhere(TInfoObject *ASaved) override;

private:
    void CreateGeneralTab();
    void CreateOtherTabs();
    void BindDateEdits(TDataSet *ADataSet);
    void RefreshPanels();
    // The controls that no data binding follows show what the task holds (the dates, the reminder,
    // the recurrence and the attachments); a recurrence editor the user has not changed is made
    // again.
    void ShowUnboundControls();

    TEventTaskRecurrencePart FRecurrence;
};

// Start-up registration of the unit: the window class for tasks.
void RegisterEditTaskFrmUnit();
