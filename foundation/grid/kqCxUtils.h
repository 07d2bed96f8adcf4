#pragma once

#include <QtGlobal>

class QAbstractSpinBox;

// Translations of the program's values into the widgets' values.
class TcxUtils
{
public:
    // ISO weekday 1..7 (Monday..Sunday) to the day numbering Monday 1 .. Saturday 6, Sunday 0.
    static int WeekDayToDay(int AWeekDay);
    // A weekday set (bit d for ISO day d) to a set with bit n for day n of that numbering.
    static quint8 WeekDaysToDays(quint8 AWeekDays);
    static int ToCxFirstWeekOfYear(int AValue)
    {
        return AValue;
    }
    // ISO weekday to the scheduler's start of week: Monday 2 .. Saturday 7, Sunday 1.
    static int ToCxStartOfWeek(int AWeekDay);
    // A spin box's limits truncated to integers, and its value clamped to them.
    static int GetSpinEditMinValue(const QAbstractSpinBox *ASpinEdit);
    static int GetSpinEditMaxValue(const QAbstractSpinBox *ASpinEdit);
    static int GetSpinEditValueInRange(const QAbstractSpinBox *ASpinEdit);
};

// Whether a stored diary icon kind (column "C_IconKind") is one the program knows: 0..11.
bool IsValidDiaryIconKind(int AValue);
