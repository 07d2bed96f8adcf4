#pragma once

#include "model/holidays/HolidayFileParser.h"

#include <QList>
#include <QStringList>

#include <functional>

// Writes the selected holidays of holiday files as yearly whole-day events of the open data file,
// in one transaction: a cancel takes back everything the run wrote.

// The progress of a run: APosition holidays of ATotal handled; setting ACancel ends the run.
using THolidayImportProgressEvent = std::function<void(int APosition, bool &ACancel, int ATotal)>;

struct THolidayImportResult
{
    int Written = 0;
    // Holidays the data file holds already (the duplicate check).
    int Skipped = 0;
    // Holidays that could not be written, with their names and the reasons.
    int Failed = 0;
    QStringList Failures;
    bool Cancelled = false;
};

class THolidayFileImporter
{
public:
    static THolidayImportResult ImportHolidays(const QList<IHolidayFileInfoPtr> &AFiles,
                                               const THolidayImportProgressEvent &AProgress, bool ACheckDuplicate,
                                               int ARemindDays, bool ARemind);

    // An event outside the recycle bin with the holiday's name that falls on the holiday's day, or on
    // whose first day the holiday falls. Its place does not count: 元旦 of two countries' files is one
    // holiday on 1 January, not two.
    static bool HolidayExists(const THolidayInfo &AHoliday);

    // The selected holidays of the files.
    static int CountSelected(const QList<IHolidayFileInfoPtr> &AFiles);
};
