#pragma once

#include "foundation/ui/kqEventManager.h"
#include "model/recurrence/RecurrenceInfo.h"
#include "model/recurrence/TaskRecurrenceIntf.h"

#include <QList>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class TkqDateEdit;
class TRecurrencePatternBase;

// The recurrence editor of the event and task windows: the pattern, its frequency and calendar,
// the range and, for events, the time of day and length of each occurrence. It edits a working
// copy of a recurrence description and keeps the controls consistent with the range start (the
// options offered, their texts, the ticked weekday) and the range end with the number of times.
class TRecurrenceSettingFrame : public QWidget
{
    Q_OBJECT
public:
    enum TMode
    {
        rsmUnset = 0,
        rsmEvent = 1,
        rsmTask = 2
    };
    // The choices of the pattern buttons; the last only in task mode.
    enum TPatternButton
    {
        pbDaily = 0,
        pbWeekly,
        pbMonthly,
        pbAnnually,
        pbRegular,
        pbOnCompletion
    };

    explicit TRecurrenceSettingFrame(QWidget *AParent = nullptr);
    ~TRecurrenceSettingFrame() override;

    // Once only.
    void SetMode(int AMode);
    int GetMode() const
    {
        return FMode;
    }
    // Event mode takes no task information, task mode requires it.
    void LoadFrom(const IRecurrenceInfo *AInfo, const ITaskRecurrenceInfo *ATaskInfo);
    void SaveTo(IWritableRecurrenceInfo *ATarget, IWritableTaskRecurrenceInfo *ATaskTarget);
    // False (the message shown) when the controls describe no valid recurrence.
    bool Validate();
    bool IsModified();
    void ResetModified();
    QString GetDescription();

    // The working copy as the controls describe it; with ARaiseErrors an unreadable or out-of-range
    // number raises the recurrence error instead of taking its default.
    void WriteControls(bool ARaiseErrors);
    const TRecurrenceInfo *GetWorkingCopy() const
    {
        return FInfo.get();
    }
    int GetPatternButton() const;

    // --- reactions to the user, public so that the windows and tests can drive them ----------
    void PatternButtonClicked(int AButton);
    void StartDateChanged(TDateTime ADate);
    void EndDateChanged(TDateTime ADate);
    void TimesChanged();
    void StartTimeChanged();
    void EndTimeChanged();
    void DurationChanged();
    void DurationUnitChanged();
    void MoveStartToFirstOccurrence();
    void CalendarChanged(QComboBox *ACombo);
    void FestivalChanged();
    void RangeTypeClicked();

    // --- components ---------------------------------------------------------------------------
    QGroupBox *gbTime;
    QComboBox *cboStartTime;
    QComboBox *cboEndTime;
    QComboBox *cboDuration;
    QComboBox *cboDurationUnit;

    QGroupBox *gbPattern;
    QWidget *pnlPatternButtons;
    QButtonGroup *grpPattern;
    QRadioButton *rbDaily;
    QRadioButton *rbWeekly;
    QRadioButton *rbMonthly;
    QRadioButton *rbAnnually;
    QRadioButton *rbRegular;
    QRadioButton *rbOnCompletion;
    QStackedWidget *pcPattern;

    QButtonGroup *grpDaily;
    QRadioButton *rbDailyEveryNDays;
    QLineEdit *edtDailyFrequency;
    QRadioButton *rbDailyWorkdays;
    QRadioButton *rbDailyRestDays;

    QLineEdit *edtWeeklyFrequency;
    QList<QCheckBox *> chkWeekdays;

    QLineEdit *edtMonthlyFrequency;
    QButtonGroup *grpMonthly;
    QList<QRadioButton *> rbMonthlyOptions;
    QLabel *lblMonthlyCalendar;
    QComboBox *cboMonthlyCalendar;

    QLineEdit *edtAnnualFrequency;
    QButtonGroup *grpAnnual;
    QList<QRadioButton *> rbAnnualOptions;
    QLabel *lblAnnualCalendar;
    QComboBox *cboAnnualCalendar;

    QLineEdit *edtRegularFrequency;
    QLabel *lblRegularCalendar;
    QComboBox *cboRegularCalendar;
    QComboBox *cboFestival;
    QLabel *lblFestivalOffset;

    QLineEdit *edtOnCompletionFrequency;
    QComboBox *cboOnCompletionUnit;
    QLabel *lblOnCompletionCalendar;
    QComboBox *cboOnCompletionCalendar;

    QGroupBox *gbRange;
    TkqDateEdit *deRangeStart;
    QButtonGroup *grpRange;
    QRadioButton *rbNoEnd;
    QRadioButton *rbTimes;
    QLineEdit *edtTimes;
    QRadioButton *rbEndDate;
    TkqDateEdit *deRangeEnd;

private:
    class TSuspend;

    void CreateTimeGroup();
    void CreatePatternGroup();
    void CreateRangeGroup();
    QLineEdit *CreateFrequencyEdit(QWidget *AParent, const QString &AName);
    QComboBox *CreateCalendarCombo(QWidget *AParent, const QString &AName);
    void ConnectHandlers();

    void LoadTimeGroup();
    void LoadPattern();
    void LoadRange();
    void LoadWeekdayBoxes();
    void LoadCalendarCombo(QComboBox *ACombo, QLabel *ALabel, bool AFestivalFilter, int ACalendarID);
    void LoadFestivals(int ACalendarID, qint64 ASelectedKey);
    void UpdateRangeControls();
    void UpdateDateLimits();
    // AKeepWeekdays: the weekly pattern keeps its ticked weekdays (a stored series loaded); else
    // only the date's weekday stays ticked unless it was.
    void UpdateStartDependentControls(TDateTime ADate, bool AKeepWeekdays = false);
    void UpdateFestivalOffset();
    void ShowPatternPanel(int AButton);
    void RecomputeRangeEnd();
    void RecomputeTimes();
    TDateTime NthOccurrence(int AN) const;

    bool IsOnCompletionChosen() const;
    ITaskRecurrenceInfo *TaskInfo() const;
    IWritableTaskRecurrenceInfo *WritableTaskInfo() const;
    int ChosenCalendarID(QComboBox *ACombo) const;
    int ReadNumber(QLineEdit *AEdit, int AMin, int AMax, int ADefault, bool ARaise, void (*ACheck)(int)) const;

    int FMode = rsmUnset;
    std::unique_ptr<TRecurrenceInfo> FInfo;
    std::unique_ptr<TRecurrenceInfo> FLoaded;
    TOnChangedEventManager FChangeEvents;
};
