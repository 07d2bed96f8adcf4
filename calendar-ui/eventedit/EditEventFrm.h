#pragma once

#include "model/events/Event.h"
#include "foundation/core/kqUtils.h"
#include "shell/editwindow/EditInfoBaseFrm.h"

#include "calendar-ui/eventedit/EventTaskEditParts.h"
#include "calendar-ui/eventedit/RecurrenceSettingFram.h"

#include <QPointer>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTabWidget;
class TDataBinding;
class TEditInfoContactsCategoriesFrame;
class TEventTaskAttachmentFrame;
class TRecurrenceSettingFrame;
class TkqDBColorImageComboBox;
class TkqDBRichViewEditFrame;
class TkqDateEdit;
class TkqSepLine;

// The edit window of an event: a single or recurring event, or one occurrence of a series
// (opened with the occurrence's scheduled time as key). While an occurrence is edited the window
// shows the changed occurrence and hides what belongs to the series.
class TEditEventForm : public TEditInfoBaseForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(Qv::TEvent)
public:
    explicit TEditEventForm(QObject *AOwner = nullptr);
    ~TEditEventForm() override;

    // --- hooks of the edit-window base ---------------------------------------------------------
    void InitializeForm() override;
    void RegisterChangeEventControls(TOnChangedEventManager *AManager) override;
    void LoadInfo(int AFolderID, int AInfoID, const TInitInfoCallback &AInitCallback, const QVariant &AKey) override;
    void InfoLoaded() override;
    void AfterValidateInfo() override;
    void RefreshAfterSave() override;
    void DeleteInfo() override;
    void CommitActiveControlEdit() override;
    QWidget *GetInitialFocusControl() override;
    void GetInfoCaption(QString &AText) override;
    bool IsNewInfo() override;
    bool IsModified() override;
    bool HasOwnChanges() override;
    quint8 GetFieldControlOptions() override;
    void FillControlFieldMap(TCtrlFieldMap *AMap) override;
    void TakeInPartSavedElsewhere(TInfoObject *AInfo) override;

    // --- operations ------------------------------------------------------------------------------
    Qv::TEvent *GetEvent() const;
    // The changed occurrence being edited; nullptr while the series (or a single event) is edited.
    TEventItem *GetOccurrence() const
    {
        return FOccurrence;
    }
    TDateTime GetOccurrenceTime() const
    {
        return FOccurrenceTime;
    }
    bool IsOccurrenceMode() const
    {
        return !TDateUtils::IsNullDateTime(FOccurrenceTime);
    }
    // The occurrence when one is edited, else the event: every control writes through it.
    IWritableEventInfo *GetEditedInfo() const;
    void EditOccurrence(TDateTime ATime);
    TRecurrenceSettingFrame *GetRecurrenceFrame();
    TRecurrenceSettingFrame *FindRecurrenceFrame() const
    {
        return FRecurrence.Find();
    }
    void WriteRecurrence();
    void WriteStartTime();
    void WriteEndTime();
    void LoadStartControls();
    void LoadEndControls();
    void StartChanged();
    void EndChanged();
    void WriteReminder();
    void LoadReminderControls();
    void RemindUnitChanged();
    void PriorityClicked(QAction *AAction);
    void LoadPriority();
    void RefreshPanels();
    void LayoutInfoPanels();
    void UpdateOverduePanel();
    void UpdateTimeControls();
    void UpdateRemindControls();
    void UpdatePriorityPanel();
    void UpdateRecurrencePanel();
    void RecurrenceCheckClicked();
    // False when the recurrence tab may not be left (its settings are invalid).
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
    QWidget *pnlPriority;
    QLabel *lblPriority;
    QWidget *pnlOverdue;
    QLabel *lblOverdue;
    TkqSepLine *slInfoPanels;

    QLineEdit *edtContent;
    QLineEdit *edtPlace;
    TkqDBColorImageComboBox *cboLabel;
    QWidget *pnlTime;
    TkqDateEdit *deStartDate;
    QComboBox *cboStartTime;
    TkqDateEdit *deEndDate;
    QComboBox *cboEndTime;
    QCheckBox *chkWholeDay;
    QCheckBox *chkRemind;
    QLabel *lblRemindBefore;
    QComboBox *cboRemindAmount;
    QComboBox *cboRemindUnit;
    QPushButton *btnSound;
    TkqDBRichViewEditFrame *edtComment;
    TEditInfoContactsCategoriesFrame *frmLinks;

    TEventTaskAttachmentFrame *frmAttachment = nullptr;
    QCheckBox *chkRecurrence;
    QWidget *pnlRecurrenceFrame;
    TkqDBRichViewEditFrame *edtCommentAll;

    QAction *actPriorityHigh;
    QAction *actPriorityLow;
    // The binding of the data controls to the edited object (the event or the occurrence).
    TDataBinding *dsEdited = nullptr;

protected:
    void closeEvent(QCloseEvent *AEvent) override;
    void ShowSavedElsewhere(TInfoObject *ASaved) override;
    void KeepOwnChangesIn(TInfoObject *ACopy) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void CreateGeneralTab();
    void CreateOtherTabs();
    void BindEditedObject(TDomainObject *AObject);
    void UnbindAll();
    // The occurrence object goes with the event's next save or delete: the controls let go of it.
    // The controls take the stored occurrence again after a save that did not end in
    // RefreshAfterSave (it failed or was called off).
    void TakeOccurrenceAgain();
    void ReleaseOccurrence();
    void InstallFieldHandlers(TDomainObject *AObject, bool AIsEvent);
    void RemoveFieldHandlers(TDomainObject *AObject, bool AIsEvent);
    void WholeDayChanged();
    void TimesChangedByField();
    void LoadControls();
    // The controls that no data binding follows show what the event holds (LoadControls, the
    // recurrence and the attachments); a recurrence editor the user has not changed is made again.
    void ShowUnboundControls();
    void ApplyOccurrenceMode();
    void MarkEventModified();
    // A changed recurrence drops the series' changed and deleted occurrences on save: the user
    // says yes first, or the save ends (EAbort) with nothing written.
    void ConfirmDroppedOccurrences();

    TEventItem *FOccurrence = nullptr;
    TDateTime FOccurrenceTime = NullDateTime;
    TEventTaskRecurrencePart FRecurrence;
    // The height the window has grown by for the information lines shown.
    int FInfoPanelsHeight = 0;
};

// Start-up registration of the unit: the window class for events.
void RegisterEditEventFrmUnit();
