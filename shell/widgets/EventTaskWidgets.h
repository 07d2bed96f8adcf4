#pragma once

#include "model/events/EventTaskUtils.h"

#include <Qt>

class QComboBox;
class QDateEdit;
class TCalendar;
class TCalendarArithmetic;
class TkqDateEditBase;
class TkqDBColorImageComboBox;

// The combo boxes and date edits of the event and task windows, lists and dialogs, filled from the
// value lists of TEventTaskUtils. Each Fill... replaces what the combo box held; items carry their
// value as item data and, where they have a picture, the image index of the shared small image list
// under ImageIndexRole.
class TEventTaskWidgets
{
public:
    static constexpr int ImageIndexRole = Qt::UserRole + 2;

    // Units 0..3 (lead times) and 2..5 (periods).
    static void FillTimeUnitItems(QComboBox *ACombo);
    static void FillPeriodUnitItems(QComboBox *ACombo);
    static void FillPriorityItems(QComboBox *ACombo);
    static void FillTaskStateItems(QComboBox *ACombo);
    static void FillTaskRemindTypeItems(QComboBox *ACombo);
    // An editable box whose presets are numbers keeps a typed number as typed: completed from the
    // presets, a typed 1 became 10 when the user left the box.
    static void KeepTypedNumbers(QComboBox *ACombo);

    // The edit's date when it lies within the calendar's supported dates (any date without an
    // arithmetic); otherwise, an empty edit included, the error routine when given and AShowError,
    // and the default.
    static TDateTime GetDateEditValue(TkqDateEditBase *AEdit, bool AShowError,
                                      const TEventTaskUtils::TErrorProc &AOnError,
                                      const TCalendarArithmetic *AArithmetic, TDateTime ADefault);
    static TDateTime GetDateEditValue(QDateEdit *AEdit, bool AShowError, const TEventTaskUtils::TErrorProc &AOnError,
                                      const TCalendarArithmetic *AArithmetic, TDateTime ADefault);

    // The usable calendars (TCalendarMgr::GetCalendars): text = name, value = calendar id.
    static void FillCalendarItems(QComboBox *ACombo, bool AFestivalFilter);
    // The usable calendars, the default one only with AWithDefault: text = name, value = calendar id.
    static void FillCalendarNames(QComboBox *ACombo, bool AWithDefault);
    // The festivals recurrences can follow in that calendar: text = festival name, value = festival
    // key. The Gregorian calendar offers its own Gregorian-dated festivals, then those of every
    // other usable calendar; any other calendar its calendar-dated festivals.
    static void FillFestivalItems(const TCalendar *ACalendar, QComboBox *ACombo);

    // The label rows of the open file in key order: text = "C_Name", colour = "C_Color", value =
    // "C_ID". The Update... forms give existing items (found by value) the rows' current names.
    static void FillEventLabelItems(TkqDBColorImageComboBox *ACombo);
    static void FillTaskLabelItems(TkqDBColorImageComboBox *ACombo);
    static void UpdateEventLabelItems(QComboBox *ACombo);
    static void UpdateTaskLabelItems(QComboBox *ACombo);
};
