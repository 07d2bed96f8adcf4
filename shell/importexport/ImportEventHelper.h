#pragma once

#include "shell/importexport/ImportInfoHelper.h"

// Start and end come from separate date and time columns. An event whose dates come without a
// time (no time column, or empty cells), or that the file marks as all-day, is an all-day event
// over those days: the file's end date is its last day, stored as the day after it (a date with
// the time 0:00 is that moment, the day before being the last). An event the file gives a start
// but no end for lasts an hour (a day when all-day), as a new one does. An event that ended
// before the import has no reminder.
//
// A file's reminder columns say whether the event reminds and when: a reminder switched off stays
// off, a reminder moment before the start reminds that many minutes before it, one after the start
// at that moment. A file that says nothing of a reminder leaves the new event's default.
class TImportEventHelper : public TImportInfoHelper
{
public:
    // The columns the start and the end are stored in, each set from a date and a time column.
    static inline const QString StartTimeField = QStringLiteral("C_StartTime");
    static inline const QString EndTimeField = QStringLiteral("C_EndTime");

    QList<int> Prepare(const QStringList &, const QStringList &ATargets) override;
    void RouteRecord(IImportDataProvider *AProvider, TDomainObject *, const TImportRouteSink &ASink) override;
    void BeforeSetFields(TDomainObject *AInfo) override;
    void FinishRecord(TDomainObject *AInfo) override;
    QString GetDataFieldName(const QString &ATargetField) override;
    void SetFieldValue(TField *AField, const QString &ATargetField, const QVariant &AValue) override;

protected:
    void ApplyReminder(TDomainObject *AInfo);

    // The start and end from the parts the file gave; the new event's defaults stand for the rest.
    void ApplyStartEnd(TDomainObject *AInfo);

    // Start and end outside the range of the record's calendar are cleared; an end before the start
    // becomes the start.
    static void RepairStartEnd(TDomainObject *AInfo);

private:
    struct TParts
    {
        bool HasDate = false;
        bool HasTime = false;
        TDateTime Date = 0;
        TDateTime Time = 0;
        bool Given() const
        {
            return HasDate || HasTime;
        }
    };
    TParts FStart;
    TParts FEnd;
    TParts FRemind;
    bool FRemindOnGiven = false;
    bool FRemindOn = false;
    int FRemindOnColumn = -1;
    int FRemindDateColumn = -1;
    int FRemindTimeColumn = -1;
    bool FWholeDay = false;
};
