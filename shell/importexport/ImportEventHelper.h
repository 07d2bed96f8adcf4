#pragma once

#include "shell/importexport/ImportInfoHelper.h"
#include "shell/importexport/ImportOriginalDataParser.h"

// Start and end come from date and time columns. A cell of either may hold a date, a time of day
// or both ("2026/12/28 14:00"), or a range of times ("14:00-15:30", "2027-01-04 下午2:00-3:30"),
// which gives the other side's time where its own columns give none: the date column's date and the
// time column's time come first, what the other cell gives stands for what they lack (a time of day other than midnight
// in a date column is the event's time). An event whose dates come without a time (no time column, or empty cells, or
// only a date in the time column), or that the file marks as all-day, is an all-day event over those days: the file's
// end date is its last day, stored as the day after it (a date with the time 0:00 is that moment, the day before being
// the last). A file that writes the end as iCalendar does (its end column is "DTEND", or its all-day events end the day
// after they start and none on its first day) gives the day after the last day. An end time before the start time with
// no end date, or the start's, is the next day's: the event goes on over midnight. An event the
// file gives a start but no end for lasts an hour (a day when all-day), as a new one does. An event
// that ended before the import has no reminder.
//
// An event is never put on a day the file did not give: a record whose start cannot be read (an
// impossible date, a text that is none) or gives no date is not stored, and is named with its line;
// so is every record of a file with no start column. An end that cannot be read is named and left
// out whole (none of its cells counted as stored); the event then lasts as a new one does.
//
// A file's reminder columns say whether the event reminds and when: a reminder switched off stays
// off, a reminder moment before the start reminds that many minutes before it, one after the start
// at that moment. A lead before the end ("结束前15分钟", "15 minutes before the end", iCalendar's
// "RELATED=END", or any lead in a column whose header says so: "结束前提醒") is the lead before the
// start it makes with the event's length; one that comes after the start reminds at its moment and
// is named. The switch column may instead give the lead as calendars write it ("提前15分钟",
// "提前1小时", "提前一天", "提前两小时", "提前半小时", "提前15分钟提醒", "15分钟前", "会前30分钟",
// "30分钟", "1小时30分钟前", "提前1天 09:00", "准时", "15 minutes before", "an hour before", and
// iCalendar's trigger "-PT15M"), kept as the minutes before the start that the event window offers
// (a longer lead than it offers is kept as its longest and named), or say "不提醒"/"无". A number
// alone is a lead when the column's header gives its unit ("提前提醒(分钟)"). A switch column that
// says "on" without a lead or a moment gives the new event's lead. An event whose file did not
// switch its reminder on does not remind.
//
// A duration column ("时长", "Duration") gives the end of an event whose file gives none: the start
// and that length ("1:30", "90分钟", "1.5小时", "1小时30分钟", "一个半小时", "2 hours", "45 min",
// iCalendar's "PT1H30M"; a number alone in the unit its header gives, "时长(分钟)"). An all-day
// event lasts the whole days of it. A length that cannot be read is named and left out.
//
// A priority is a word of any list or a number on the scale of the file's column (see
// TPriorityScale); what is neither is named and left out, not guessed.
class TImportEventHelper : public TImportInfoHelper
{
public:
    // The columns the start and the end are stored in, each set from a date and a time column.
    static inline const QString StartTimeField = QStringLiteral("C_StartTime");
    static inline const QString EndTimeField = QStringLiteral("C_EndTime");

    // A reminder's lead as a calendar writes it: minutes before the start, or a number of days
    // before the start's day at a time of day.
    struct TReminderLead
    {
        qint64 Minutes = 0;
        bool AtTime = false;
        int Days = 0;
        TDateTime Time = 0;
        // A lead longer than the event window offers in its unit, kept as the longest it offers:
        // that lead in words ("366 天").
        bool Clamped = false;
        QString Given;
        QString Kept;
        // The lead is before the event's end ("结束前15分钟"), not its start.
        bool FromEnd = false;
    };
    // What a reminder column's text says: a lead (switched on), "off", "on" without a lead, or
    // nothing it knows.
    enum class TReminderText
    {
        Lead,
        Off,
        On,
        Unknown
    };
    static TReminderText ReadReminderText(const QString &AText, TReminderLead &ALead);

    // How a file numbers its priorities, as its whole priority column shows: 0 to 2 as this
    // program does (low, normal, high); else ranks from 1, the most urgent, of three (1 high, 2
    // normal, 3 low), of five (1-2 high, 3 normal, 4-5 low) or of nine as iCalendar writes them
    // (1-4 high, 5 normal, 6-9 low, 0 none).
    enum class TPriorityScale
    {
        None,
        Own,
        Three,
        Five,
        Nine
    };
    static TPriorityScale PriorityScaleOf(const QStringList &ATexts);
    // A priority as task lists write it: a number on the file's scale ("1", "P1"), or a word
    // ("高", "中", "低", "紧急", "High", "Normal", "Low", "Urgent", "高优先级"); -1 when the text
    // is none of them.
    static int ReadPriority(const QString &AText, TPriorityScale AScale);
    // The minutes of a duration as calendars write it; -1 when the text is none. AUnit: the unit of
    // a number alone (tuMinute, tuHour, tuDay), -1 when a number alone is no duration.
    static qint64 ReadDuration(const QString &AText, int AUnit);

    QList<int> Prepare(const QStringList &AHeaders, const QStringList &ATargets) override;
    void Survey(IImportDataProvider *AProvider) override;
    QString RefusedFile(int ARecordCount) const override;
    void RouteRecord(IImportDataProvider *AProvider, TDomainObject *, const TImportRouteSink &ASink) override;
    void BeforeSetFields(TDomainObject *AInfo) override;
    void FinishRecord(TDomainObject *AInfo) override;
    QString GetDataFieldName(const QString &ATargetField) override;
    void SetFieldValue(TField *AField, const QString &ATargetField, const QVariant &AValue) override;

protected:
    void ApplyReminder(TDomainObject *AInfo);

    // The priority column, which the kind places itself (RouteRecord): its numbers are read on the
    // scale the whole column shows. Returns the columns to route (it, or none).
    QList<int> PreparePriority(const QStringList &ATargets);
    void SurveyPriority(IImportDataProvider *AProvider);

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
        // The other end's time of a range written in one cell ("14:00-15:30"): the end's for a
        // start, the start's for an end.
        bool HasOther = false;
        TDateTime Other = 0;
        bool Given() const
        {
            return HasDate || HasTime;
        }
    };
    // Reads a range written in one cell into this side's moment (AParts' value) and the other
    // end's time; false when the text is no range, or one that cannot be read.
    static bool ReadRange(const QString &AText, bool AEndSide, bool ADayFirst,
                          TImportOriginalDataParser::TDateTimeParts &AParts, TDateTime &AOther);
    // The date and time columns of the start or the end, in the file's order.
    struct TColumns
    {
        QList<int> Date;
        QList<int> Time;
        bool IsEmpty() const
        {
            return Date.isEmpty() && Time.isEmpty();
        }
    };
    // Reads the start's or the end's cells of the current record into AParts; false with the
    // column and its text when a cell cannot be read.
    bool ReadParts(IImportDataProvider *AProvider, const TColumns &AColumns, const TImportRouteSink &ASink,
                   TParts &AParts, int &ABadColumn, QString &ABadText) const;

    QStringList FHeaders;
    TColumns FStartColumns;
    TColumns FEndColumns;
    TParts FStart;
    TParts FEnd;
    TParts FRemind;
    bool FRemindOnGiven = false;
    bool FRemindOn = false;
    bool FLeadGiven = false;
    TReminderLead FLead;
    int FRemindOnColumn = -1;
    int FRemindDateColumn = -1;
    int FRemindTimeColumn = -1;
    int FDurationColumn = -1;
    int FDurationUnit = -1;
    // The current record's duration in minutes, -1 when it gives none.
    qint64 FDuration = -1;
    bool FWholeDay = false;
    int FWholeDayColumn = -1;
    // The unit a reminder column's header gives its bare numbers ("提前分钟数", "Reminder (hours)"),
    // -1 when none.
    int FRemindUnit = -1;
    // Whether the file writes an all-day event's end date as the day after its last day.
    bool FExclusiveEnd = false;
    // An event's file must give its start (set by the event's own Prepare, not a task's).
    bool FNeedsStart = false;
    // The reminder column's header ties its leads to the end ("结束前提醒").
    bool FRemindFromEnd = false;
    // The current record's lead before its end, placed once its start and end are known: the
    // sink that names it then.
    bool FEndLeadPending = false;
    QString FEndLeadText;
    TImportRouteSink FSink;
    int FPriorityColumn = -1;
    TPriorityScale FPriorityScale = TPriorityScale::None;
};
