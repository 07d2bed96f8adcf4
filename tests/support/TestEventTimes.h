#pragma once

#include "platform/system/SysUtils.h"

#include <QString>

// Times and stored values as the event and task tests write and read them.
namespace KqTest
{
// The moment of that day, to the minute.
TDateTime At(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0);
// "yyyy-MM-dd HH:mm"; "-" for the null date-time.
QString TimeText(TDateTime AValue);
// The number in the first column of the first row a query on the open data file gives.
int QueryCount(const QString &ASQL);
} // namespace KqTest
