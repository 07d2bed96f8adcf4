#pragma once

#include "model/options/FileOptions.h"
#include "platform/system/SysUtils.h"

#include <QString>

class QComboBox;

// The texts of calendar values that the calendar page, its go-to-date dialog and the Today page
// show: view-kind names, the week-and-day text, the date caption with the second calendar's date,
// and the names of the first-week-of-year choices.
class TQvCalendarUtils
{
public:
    // "天", "周", "月"; any other kind fails an assertion.
    static QString GetViewKindName(TCalendarViewKind AKind);
    // The three kinds, each item carrying its kind as item data.
    static void FillViewKindItems(QComboBox *AItems);
    static int GetViewKindIndex(QComboBox *AItems, TCalendarViewKind AKind);
    static TCalendarViewKind GetViewKindFromIndex(QComboBox *AItems, int AIndex);
    // "第N周 第M天" with the calendar options' first day of week and first-week rule.
    static QString GetWeekAndDayText(TDateTime ADate);
    // The long weekday name and the long date, and the second calendar's long date when one is
    // configured and the date lies in its range.
    static QString GetDateCaption(TDateTime ADate);
    // 0 "使用系统设置", 1 "开始于一月一日", 2 "第一个全周", 3 "第一个满四天的周".
    static QString GetFirstWeekOfYearName(int AChoice);
    // The choices 1 to 3 (not the system's), each carrying its number as item data.
    static void FillFirstWeekOfYearItems(QComboBox *AItems);
};
