#pragma once

#include "platform/system/Method.h"
#include "platform/system/SysUtils.h"

#include <QFrame>
#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDataSet;
class TField;
enum class TDataEvent;
class IkqCalendarStore;

enum class TkqDateButton
{
    dbClear = 1,
    dbToday = 2
};
using TkqDateButtons = int; // a set of TkqDateButton bits
constexpr TkqDateButtons AllDateButtons = int(TkqDateButton::dbClear) | int(TkqDateButton::dbToday);

// The year, month and day lists of a non-Gregorian calendar, shown as the popup of the
// calendar-text editor.
class TkqDateEditPopupControl : public QFrame
{
    Q_OBJECT
public:
    explicit TkqDateEditPopupControl(QWidget *AParent = nullptr);

    // Fills the lists; asserts that a store exists and knows the calendar.
    void Initialize(int ACalendarID, TkqDateButtons AButtons, TDateTime ADate, TDateTime AMinDate, TDateTime AMaxDate);
    // Called with the chosen date (the null date for "清除") when a button closes the popup.
    std::function<void(TDateTime)> OnDatePicked;

    TDateTime GetSelectedDate() const;
    int GetCalendarID() const
    {
        return FCalendarID;
    }

    // Reactions of the lists and buttons, public so that the owner and tests can drive them.
    void YearChanged();
    bool StepYear(int ADelta); // the up-down button; false when the step leaves the supported years
    void MonthChanged();
    void DayChanged();
    void TodayClick();
    void ClearClick();
    void OKClick();

    QLabel *lblCaption;
    QComboBox *cbYear;
    QToolButton *btnYearUp;
    QToolButton *btnYearDown;
    QComboBox *cbMonth;
    QComboBox *cbDay;
    QLabel *lblGregorianCaption;
    QLabel *lblGregorianDate;
    QPushButton *btnToday;
    QPushButton *btnClear;
    QPushButton *btnOK;

private:
    IkqCalendarStore *Store() const;
    int SelectedYear() const;
    void FillMonths(int AYear);
    void FillDays(int AYear, int AMonth);
    void UpdateGregorianText();
    void ArrangeLists(int ADateOrder);
    void Pick(TDateTime ADate);

    int FCalendarID = MinInt;
    TDateTime FMinDate = 0;
    TDateTime FMaxDate = 0;
    int FLastMonth = 0;
    int FLastDay = 0;
    int FMinYear = 0;
    int FMaxYear = 0;
    bool FFilling = false;
};

// A date entry in a calendar the user may choose: an ordinary date editor in the default
// (Gregorian) calendar, the calendar's date text with a popup of lists in any other.
class TkqDateEditBase : public QWidget
{
    Q_OBJECT
public:
    explicit TkqDateEditBase(QWidget *AParent = nullptr);
    ~TkqDateEditBase() override;

    static constexpr TDateTime NullDate = DateEditNullDate;

    // The first day of the week in the drop-down calendar (1 Monday to 7 Sunday), asked each time it
    // opens; without a provider the locale's.
    static void SetFirstDayOfWeekProvider(std::function<int()> AProvider);

    TDateTime GetDate() const
    {
        return FDate;
    }
    int GetCalendarID() const
    {
        return FCalendarID;
    }
    void SetCalendarID(int AID);
    // The null date, and an empty box whatever was typed into it (as the "清除" button does).
    void ClearDate();
    bool IsDateNull() const;
    static bool IsNullDate(TDateTime ADate);

    TDateTime GetMinDate() const
    {
        return FMinDate;
    }
    void SetMinDate(TDateTime AValue);
    TDateTime GetMaxDate() const
    {
        return FMaxDate;
    }
    void SetMaxDate(TDateTime AValue);
    bool GetAllowSelectCalendar() const
    {
        return FAllowSelectCalendar;
    }
    void SetAllowSelectCalendar(bool AValue);
    int GetCalendarListWidth() const
    {
        return FCalendarListWidth;
    }
    void SetCalendarListWidth(int AValue);
    TkqDateButtons GetDateButtons() const
    {
        return FDateButtons;
    }
    void SetDateButtons(TkqDateButtons AValue);
    bool GetHotTrackUltraFlatStyle() const
    {
        return FHotTrackUltraFlatStyle;
    }
    void SetHotTrackUltraFlatStyle(bool AValue);
    bool GetReadOnly() const
    {
        return FReadOnly;
    }
    void SetReadOnly(bool AValue);

    // Effective bounds: MinDate/MaxDate narrowed to the calendar's supported range.
    TDateTime GetEffectiveMinDate() const;
    TDateTime GetEffectiveMaxDate() const;

    // While loading (a window restoring its controls) no change event is fired.
    void BeginLoading();
    void EndLoading();

    // Inner controls; exactly one of the two editors exists at a time, the list only when shown.
    QComboBox *CalendarCombo() const
    {
        return FCalendarCombo;
    }
    QDateEdit *DateEditor() const
    {
        return FDateEditor;
    }
    QLineEdit *CalendarTextEditor() const
    {
        return FCalendarTextEditor;
    }
    QToolButton *ClearButton() const
    {
        return FClearButton;
    }
    QToolButton *TodayButton() const
    {
        return FTodayButton;
    }
    TkqDateEditPopupControl *Popup() const
    {
        return FPopup;
    }
    // Opens the popup of the calendar-text editor; false when there is none (default calendar, read-only).
    bool ShowPopup();
    // Takes the date being typed, as leaving the box does (a command such as Ctrl+S acts on it
    // while the box keeps the focus); a text that is no date leaves the date as it was.
    void CommitTyping();
    // Whether the box holds a typed text that is no date (the date stays the one it had), and the
    // message that refuses it, the box keeping the focus and the text to mend.
    bool HoldsTextThatIsNoDate() const;
    void RefuseTextThatIsNoDate();

    QSize sizeHint() const override;

signals:
    void OnDateChanged();
    void OnCalendarChanged();

protected:
    virtual void PostDate(TDateTime ADate);
    virtual void PostCalendarID(int AID);
    // The calendar list's selection changed by the user.
    virtual void CalendarComboChanged(int AID);
    // The Gregorian editor's value changed by the user.
    virtual void DateEditorChanged(TDateTime ADate);
    // Stores the date, fires OnDateChanged, refreshes the text; then PostDate.
    void SetDateValue(TDateTime ADate);
    void SwitchCalendar(int AID);
    bool IsLoading() const
    {
        return FLoadingCount > 0;
    }
    void resizeEvent(QResizeEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

private:
    bool IsDefaultCalendar() const;
    TDateTime ClampDate(TDateTime ADate) const;
    void ClampAndNotify();
    void UpdateCalendarCombo();
    void RecreateEditor();
    void CreateGregorianEditor();
    void CreateCalendarTextEditor();
    void FreeEditors();
    void ApplyEditorSettings();
    void ShowDateInEditor();
    void UpdateCalendarText();
    void LayoutControls();
    void PopupPicked(TDateTime ADate);

    TDateTime FDate;
    int FCalendarID = MinInt;
    TDateTime FMinDate;
    TDateTime FMaxDate;
    bool FAllowSelectCalendar = false;
    int FCalendarListWidth = 60;
    TkqDateButtons FDateButtons = AllDateButtons;
    bool FHotTrackUltraFlatStyle = false;
    bool FReadOnly = false;
    int FLoadingCount = 0;
    bool FUpdatingEditor = false;

    QComboBox *FCalendarCombo = nullptr;
    QWidget *FEditorHost = nullptr;
    QDateEdit *FDateEditor = nullptr;
    QToolButton *FClearButton = nullptr;
    QToolButton *FTodayButton = nullptr;
    QLineEdit *FCalendarTextEditor = nullptr;
    QToolButton *FDropDownButton = nullptr;
    TkqDateEditPopupControl *FPopup = nullptr;
};

// The date held in a property.
class TkqDateEdit : public TkqDateEditBase
{
    Q_OBJECT
public:
    explicit TkqDateEdit(QWidget *AParent = nullptr);
    void SetDate(TDateTime ADate);
    TDateTime Date() const
    {
        return GetDate();
    }
};

// The date and its calendar bound to two columns of data sets. A NULL date column is the
// control's null date and back; the calendar column holds the calendar's id.
class TkqDBDateEdit : public TkqDateEditBase
{
    Q_OBJECT
public:
    explicit TkqDBDateEdit(QWidget *AParent = nullptr);
    ~TkqDBDateEdit() override;

    void SetDataSourceOfDate(TDataSet *ADataSet);
    void SetDataFieldOfDate(const QString &AFieldName);
    void SetDataSourceOfCalendar(TDataSet *ADataSet);
    void SetDataFieldOfCalendar(const QString &AFieldName);
    TDataSet *DataSourceOfDate() const
    {
        return FDateDataSet;
    }
    TDataSet *DataSourceOfCalendar() const
    {
        return FCalendarDataSet;
    }
    QString DataFieldOfDate() const
    {
        return FDateFieldName;
    }
    QString DataFieldOfCalendar() const
    {
        return FCalendarFieldName;
    }
    // Rereads both columns of the current rows. A data set must outlive its binding, or be
    // unbound (set to nullptr) before it is destroyed.
    void ReadFields();

protected:
    void PostDate(TDateTime ADate) override;
    void PostCalendarID(int AID) override;
    void CalendarComboChanged(int AID) override;

private:
    TField *DateField() const;
    TField *CalendarField() const;
    void Rebind();
    void DataSetEvent(TDataSet *ADataSet, TDataEvent AEvent, int AInfo);
    void ReadDateField();
    void ReadCalendarField();
    static bool PrepareEdit(TField *AField);

    TDataSet *FDateDataSet = nullptr;
    TDataSet *FCalendarDataSet = nullptr;
    QString FDateFieldName;
    QString FCalendarFieldName;
    TConnection FDateLink;
    TConnection FCalendarLink;
    bool FWriting = false;
    bool FReadingDate = false;
};
