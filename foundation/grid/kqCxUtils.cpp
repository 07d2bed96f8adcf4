/*
 * Converts ISO weekday numbers and weekday bit sets to a Sunday-zero numbering and to the
 * scheduler's start of week. It also reads integer limits and a clamped value from spin boxes,
 * through Limits, which handles QSpinBox and QDoubleSpinBox. Each spin-box helper truncates toward
 * zero.
 */
#include "foundation/grid/kqCxUtils.h"

#include "platform/system/SysUtils.h"

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <cmath>

int TcxUtils::WeekDayToDay(int AWeekDay)
{
    KQ_ASSERT(AWeekDay >= 1 && AWeekDay <= 7);
    // Monday 1 stays 1, and Sunday 7 becomes 7 % 7 = 0.
    return AWeekDay % 7;
}

quint8 TcxUtils::WeekDaysToDays(quint8 AWeekDays)
{
    quint8 days = 0;
    for (int d = 1; d <= 7; ++d)
        if (AWeekDays & (1 << d))
            days |= quint8(1 << WeekDayToDay(d));
    return days;
}

int TcxUtils::ToCxStartOfWeek(int AWeekDay)
{
    // Sunday gives 0 + 1 = 1 and Monday 1 + 1 = 2.
    return WeekDayToDay(AWeekDay) + 1;
}

namespace
{
// Other spin box kinds assert and leave the outputs as the caller set them, which each caller here
// sets to 0.
void Limits(const QAbstractSpinBox *ASpinEdit, double &AMin, double &AMax, double &AValue)
{
    if (auto *spin = qobject_cast<const QSpinBox *>(ASpinEdit))
    {
        AMin = spin->minimum();
        AMax = spin->maximum();
        AValue = spin->value();
    }
    else if (auto *real = qobject_cast<const QDoubleSpinBox *>(ASpinEdit))
    {
        AMin = real->minimum();
        AMax = real->maximum();
        AValue = real->value();
    }
    else
        KQ_ASSERT(false);
}
} // namespace

int TcxUtils::GetSpinEditMinValue(const QAbstractSpinBox *ASpinEdit)
{
    double minValue = 0, maxValue = 0, value = 0;
    Limits(ASpinEdit, minValue, maxValue, value);
    return int(std::trunc(minValue));
}

int TcxUtils::GetSpinEditMaxValue(const QAbstractSpinBox *ASpinEdit)
{
    double minValue = 0, maxValue = 0, value = 0;
    Limits(ASpinEdit, minValue, maxValue, value);
    return int(std::trunc(maxValue));
}

int TcxUtils::GetSpinEditValueInRange(const QAbstractSpinBox *ASpinEdit)
{
    double minValue = 0, maxValue = 0, value = 0;
    Limits(ASpinEdit, minValue, maxValue, value);
    // A value of 12.7 with limits 0.5 and 9.9 becomes qBound(0, 12, 9) = 9.
    return qBound(int(std::trunc(minValue)), int(std::trunc(value)), int(std::trunc(maxValue)));
}

bool IsValidDiaryIconKind(int AValue)
{
    return AValue >= 0 && AValue <= 11;
}
