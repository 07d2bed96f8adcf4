/*
 * Maps the columns that events, tasks and changed occurrences share onto typed getters and
 * setters, each reading or writing one named field of the row through the domain object's field
 * accessors. TEventInfoColumns holds, as static functions over any TDomainObject, the accessors
 * with special handling of NULL, empty text or range, so other row classes with the same columns
 * can reuse them. The TEventTaskBaseRec members either delegate to those helpers or call the
 * integer and date-time field accessors directly. Several integer getters turn the MinInt that
 * NULL reads as into a default, so callers see a usable value.
 */
#include "model/events/EventTaskBaseRec.h"

#include <limits>

KQ_DEFINE_DOMAIN_CLASS(TEventTaskBaseRec)

namespace
{
// The two column names used by the shared helpers, defined once for both the getter and the setter
// of each column.
const QString cLabelID = QStringLiteral("C_LabelID");
const QString cRemindBeforeMinutes = QStringLiteral("C_RemindBeforeMinutes");
} // namespace

// TEventInfoColumns

int TEventInfoColumns::GetLabelID(const TDomainObject *AObject)
{
    return AObject->GetIntegerField(cLabelID);
}

void TEventInfoColumns::SetLabelID(TDomainObject *AObject, int AValue)
{
    AObject->SetIntegerField(cLabelID, AValue);
}

qint64 TEventInfoColumns::GetRemindBeforeMinutes(const TDomainObject *AObject)
{
    // A NULL column reads as MinInt and is reported as 0 minutes instead.
    const int value = AObject->GetIntegerField(cRemindBeforeMinutes);
    return value == MinInt ? 0 : value;
}

void TEventInfoColumns::SetRemindBeforeMinutes(TDomainObject *AObject, qint64 AValue)
{
    // Clamps to [MinInt + 1, int max] before narrowing, so the cast cannot wrap. The lower bound
    // stays one above MinInt because MinInt is what NULL reads as, and it would come back as 0.
    // Example: 3000000000 stores 2147483647, and -3000000000 stores -2147483647.
    const qint64 max = std::numeric_limits<int>::max();
    AObject->SetIntegerField(cRemindBeforeMinutes, static_cast<int>(qBound<qint64>(qint64(MinInt) + 1, AValue, max)));
}

QString TEventInfoColumns::GetString(const TDomainObject *AObject, const QString &AName)
{
    return AObject->FieldByName(AName)->AsString();
}

void TEventInfoColumns::SetString(TDomainObject *AObject, const QString &AName, const QString &AValue)
{
    TField *field = AObject->FieldByName(AName);
    // An empty value clears the field to NULL rather than storing an empty string.
    if (AValue.isEmpty())
        field->Clear();
    else
        field->SetAsString(AValue);
}

bool TEventInfoColumns::GetBool(const TDomainObject *AObject, const QString &AName)
{
    TField *field = AObject->FieldByName(AName);
    // NULL reads as false. The null test comes first, so AsBoolean is only asked of a field that
    // holds a value.
    return !field->IsNull() && field->AsBoolean();
}

void TEventInfoColumns::SetBool(TDomainObject *AObject, const QString &AName, bool AValue)
{
    // Writes the value itself, so false is stored as false and never as NULL.
    AObject->FieldByName(AName)->SetAsBoolean(AValue);
}

// TEventTaskBaseRec

int TEventTaskBaseRec::GetLabelID() const
{
    return TEventInfoColumns::GetLabelID(this);
}

void TEventTaskBaseRec::SetLabelID(int AValue)
{
    TEventInfoColumns::SetLabelID(this, AValue);
}

int TEventTaskBaseRec::GetColor() const
{
    // No NULL mapping here, unlike the remind type: an unset color comes back as whatever the
    // integer accessor returns for NULL.
    return GetIntegerField(QStringLiteral("C_Color"));
}

void TEventTaskBaseRec::SetColor(int AValue)
{
    SetIntegerField(QStringLiteral("C_Color"), AValue);
}

QString TEventTaskBaseRec::GetContent() const
{
    return TEventInfoColumns::GetString(this, QStringLiteral("C_Content"));
}

void TEventTaskBaseRec::SetContent(const QString &AValue)
{
    TEventInfoColumns::SetString(this, QStringLiteral("C_Content"), AValue);
}

QString TEventTaskBaseRec::GetPlace() const
{
    return TEventInfoColumns::GetString(this, QStringLiteral("C_Place"));
}

void TEventTaskBaseRec::SetPlace(const QString &AValue)
{
    TEventInfoColumns::SetString(this, QStringLiteral("C_Place"), AValue);
}

TDateTime TEventTaskBaseRec::GetStartTime() const
{
    return GetDateTimeField(QStringLiteral("C_StartTime"));
}

void TEventTaskBaseRec::SetStartTime(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_StartTime"), AValue);
}

TDateTime TEventTaskBaseRec::GetEndTime() const
{
    return GetDateTimeField(QStringLiteral("C_EndTime"));
}

void TEventTaskBaseRec::SetEndTime(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_EndTime"), AValue);
}

bool TEventTaskBaseRec::GetWholeDayFlag() const
{
    return TEventInfoColumns::GetBool(this, QStringLiteral("C_WholeDayFlag"));
}

void TEventTaskBaseRec::SetWholeDayFlag(bool AValue)
{
    TEventInfoColumns::SetBool(this, QStringLiteral("C_WholeDayFlag"), AValue);
}

int TEventTaskBaseRec::GetPriority() const
{
    return GetIntegerField(QStringLiteral("C_Priority"));
}

void TEventTaskBaseRec::SetPriority(int AValue)
{
    SetIntegerField(QStringLiteral("C_Priority"), AValue);
}

int TEventTaskBaseRec::GetRemindType() const
{
    // A row with no remind type stored is reported as rtNoRemind, so the MinInt of a NULL never
    // reaches reminder code as a type.
    const int value = GetIntegerField(QStringLiteral("C_RemindType"));
    return value == MinInt ? rtNoRemind : value;
}

void TEventTaskBaseRec::SetRemindType(int AValue)
{
    SetIntegerField(QStringLiteral("C_RemindType"), AValue);
}

qint64 TEventTaskBaseRec::GetRemindBeforeMinutes() const
{
    // Delegates so this column keeps the same NULL-to-0 reading and clamping as every other row
    // class that goes through TEventInfoColumns.
    return TEventInfoColumns::GetRemindBeforeMinutes(this);
}

void TEventTaskBaseRec::SetRemindBeforeMinutes(qint64 AValue)
{
    TEventInfoColumns::SetRemindBeforeMinutes(this, AValue);
}

QString TEventTaskBaseRec::GetRemindSoundFile() const
{
    return TEventInfoColumns::GetString(this, QStringLiteral("C_RemindSoundFile"));
}

void TEventTaskBaseRec::SetRemindSoundFile(const QString &AValue)
{
    TEventInfoColumns::SetString(this, QStringLiteral("C_RemindSoundFile"), AValue);
}

TDateTime TEventTaskBaseRec::GetRemindSpecialTime() const
{
    return GetDateTimeField(QStringLiteral("C_RemindSpecialTime"));
}

void TEventTaskBaseRec::SetRemindSpecialTime(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_RemindSpecialTime"), AValue);
}

TDateTime TEventTaskBaseRec::GetNextRemindTime() const
{
    return GetDateTimeField(QStringLiteral("C_NextRemindTime"));
}

void TEventTaskBaseRec::SetNextRemindTime(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_NextRemindTime"), AValue);
}

int TEventTaskBaseRec::GetRecurrencePatternValue() const
{
    // A row with no pattern stored reads as pattern 0 rather than MinInt.
    const int value = GetIntegerField(QStringLiteral("C_RecurrencePattern"));
    return value == MinInt ? 0 : value;
}

void TEventTaskBaseRec::SetRecurrencePatternValue(int AValue)
{
    SetIntegerField(QStringLiteral("C_RecurrencePattern"), AValue);
}

int TEventTaskBaseRec::GetRecurrenceFrequency() const
{
    return GetIntegerField(QStringLiteral("C_RecurrenceFrequency"));
}

void TEventTaskBaseRec::SetRecurrenceFrequency(int AValue)
{
    SetIntegerField(QStringLiteral("C_RecurrenceFrequency"), AValue);
}

int TEventTaskBaseRec::GetRecurrenceSubPattern() const
{
    return GetIntegerField(QStringLiteral("C_RecurrenceSubPattern"));
}

void TEventTaskBaseRec::SetRecurrenceSubPattern(int AValue)
{
    SetIntegerField(QStringLiteral("C_RecurrenceSubPattern"), AValue);
}

int TEventTaskBaseRec::GetRecurrenceFestivalIdentifier() const
{
    // Returned raw. A NULL here is turned into NoFestivalID by the recurrence object, not by this
    // getter.
    return GetIntegerField(QStringLiteral("C_RecurrenceFestivalIdentifier"));
}

void TEventTaskBaseRec::SetRecurrenceFestivalIdentifier(int AValue)
{
    SetIntegerField(QStringLiteral("C_RecurrenceFestivalIdentifier"), AValue);
}

int TEventTaskBaseRec::GetCalendarIDValue() const
{
    return GetIntegerField(QStringLiteral("C_CalendarID"));
}

void TEventTaskBaseRec::SetCalendarIDValue(int AValue)
{
    SetIntegerField(QStringLiteral("C_CalendarID"), AValue);
}

quint8 TEventTaskBaseRec::GetWorkdaysValue() const
{
    // NULL reads as 0. Any other value keeps only its low 8 bits through the cast; for example,
    // 257 reads as 1.
    const int value = GetIntegerField(QStringLiteral("C_Workdays"));
    return value == MinInt ? 0 : static_cast<quint8>(value);
}

void TEventTaskBaseRec::SetWorkdaysValue(quint8 AValue)
{
    // The quint8 widens to int, so the column is only written with values from 0 to 255.
    SetIntegerField(QStringLiteral("C_Workdays"), AValue);
}

int TEventTaskBaseRec::GetFirstDayOfWeekValue() const
{
    return GetIntegerField(QStringLiteral("C_FirstDayOfWeek"));
}

void TEventTaskBaseRec::SetFirstDayOfWeekValue(int AValue)
{
    SetIntegerField(QStringLiteral("C_FirstDayOfWeek"), AValue);
}

int TEventTaskBaseRec::GetRecurrenceRangeType() const
{
    return GetIntegerField(QStringLiteral("C_RecurrenceRangeType"));
}

void TEventTaskBaseRec::SetRecurrenceRangeType(int AValue)
{
    SetIntegerField(QStringLiteral("C_RecurrenceRangeType"), AValue);
}

TDateTime TEventTaskBaseRec::GetRecurrenceStartDate() const
{
    return GetDateTimeField(QStringLiteral("C_RecurrenceStartDate"));
}

void TEventTaskBaseRec::SetRecurrenceStartDate(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_RecurrenceStartDate"), AValue);
}

TDateTime TEventTaskBaseRec::GetRecurrenceEndDate() const
{
    return GetDateTimeField(QStringLiteral("C_RecurrenceEndDate"));
}

void TEventTaskBaseRec::SetRecurrenceEndDate(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_RecurrenceEndDate"), AValue);
}

int TEventTaskBaseRec::GetRecurrenceTimes() const
{
    // No NULL mapping: callers get the accessor's NULL value when the count is unset.
    return GetIntegerField(QStringLiteral("C_RecurrenceTimes"));
}

void TEventTaskBaseRec::SetRecurrenceTimes(int AValue)
{
    SetIntegerField(QStringLiteral("C_RecurrenceTimes"), AValue);
}

bool TEventTaskBaseRec::GetConsiderDST() const
{
    // Goes through GetBool, so a NULL flag reads as false.
    return TEventInfoColumns::GetBool(this, QStringLiteral("C_ConsiderDST"));
}

void TEventTaskBaseRec::SetConsiderDST(bool AValue)
{
    TEventInfoColumns::SetBool(this, QStringLiteral("C_ConsiderDST"), AValue);
}
