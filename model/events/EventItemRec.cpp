/*
 * Column accessors of a "T_EventItem" row. Plain integer and date-time columns use the record's
 * own field getters and setters, while the label, text and boolean columns go through the
 * TEventInfoColumns helpers, which these rows share with other event records. A macro at the end
 * writes the paired accessors of the eight use-own flags, each over a column named "C_" plus the
 * flag name.
 */
#include "model/events/EventItemRec.h"

KQ_DEFINE_DOMAIN_CLASS(TEventItemRec)

int TEventItemRec::GetEventID() const
{
    // The key of the series event; together with C_ScheduledTime it is the pair that
    // TEventItemGateway::FindItem looks an occurrence up by.
    return GetIntegerField(QStringLiteral("C_EventID"));
}

void TEventItemRec::SetEventID(int AValue)
{
    SetIntegerField(QStringLiteral("C_EventID"), AValue);
}

TDateTime TEventItemRec::GetScheduledTime() const
{
    // The start that the series gives this occurrence, used to find it; C_StartTime further down
    // holds the occurrence's own start.
    return GetDateTimeField(QStringLiteral("C_ScheduledTime"));
}

void TEventItemRec::SetScheduledTime(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_ScheduledTime"), AValue);
}

int TEventItemRec::GetLabelID() const
{
    // The label goes through the shared helper rather than a plain integer read, so its handling
    // of an unset value is the one used by the other event records.
    return TEventInfoColumns::GetLabelID(this);
}

void TEventItemRec::SetLabelID(int AValue)
{
    TEventInfoColumns::SetLabelID(this, AValue);
}

int TEventItemRec::GetColor() const
{
    return GetIntegerField(QStringLiteral("C_Color"));
}

void TEventItemRec::SetColor(int AValue)
{
    SetIntegerField(QStringLiteral("C_Color"), AValue);
}

QString TEventItemRec::GetContent() const
{
    return TEventInfoColumns::GetString(this, QStringLiteral("C_Content"));
}

void TEventItemRec::SetContent(const QString &AValue)
{
    TEventInfoColumns::SetString(this, QStringLiteral("C_Content"), AValue);
}

QString TEventItemRec::GetPlace() const
{
    return TEventInfoColumns::GetString(this, QStringLiteral("C_Place"));
}

void TEventItemRec::SetPlace(const QString &AValue)
{
    TEventInfoColumns::SetString(this, QStringLiteral("C_Place"), AValue);
}

TDateTime TEventItemRec::GetStartTime() const
{
    return GetDateTimeField(QStringLiteral("C_StartTime"));
}

void TEventItemRec::SetStartTime(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_StartTime"), AValue);
}

TDateTime TEventItemRec::GetEndTime() const
{
    return GetDateTimeField(QStringLiteral("C_EndTime"));
}

void TEventItemRec::SetEndTime(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_EndTime"), AValue);
}

bool TEventItemRec::GetWholeDayFlag() const
{
    return TEventInfoColumns::GetBool(this, QStringLiteral("C_WholeDayFlag"));
}

void TEventItemRec::SetWholeDayFlag(bool AValue)
{
    TEventInfoColumns::SetBool(this, QStringLiteral("C_WholeDayFlag"), AValue);
}

int TEventItemRec::GetPriority() const
{
    return GetIntegerField(QStringLiteral("C_Priority"));
}

void TEventItemRec::SetPriority(int AValue)
{
    SetIntegerField(QStringLiteral("C_Priority"), AValue);
}

int TEventItemRec::GetRemindType() const
{
    // An unset reminder type, which reads as MinInt here, is reported as rtNoRemind; any other
    // value is returned as stored. The setter writes AValue unchanged.
    const int value = GetIntegerField(QStringLiteral("C_RemindType"));
    return value == MinInt ? rtNoRemind : value;
}

void TEventItemRec::SetRemindType(int AValue)
{
    SetIntegerField(QStringLiteral("C_RemindType"), AValue);
}

qint64 TEventItemRec::GetRemindBeforeMinutes() const
{
    // Minutes go through the shared helper as qint64, like the other event records, and not as a
    // plain integer column.
    return TEventInfoColumns::GetRemindBeforeMinutes(this);
}

void TEventItemRec::SetRemindBeforeMinutes(qint64 AValue)
{
    TEventInfoColumns::SetRemindBeforeMinutes(this, AValue);
}

QString TEventItemRec::GetRemindSoundFile() const
{
    return TEventInfoColumns::GetString(this, QStringLiteral("C_RemindSoundFile"));
}

void TEventItemRec::SetRemindSoundFile(const QString &AValue)
{
    TEventInfoColumns::SetString(this, QStringLiteral("C_RemindSoundFile"), AValue);
}

TDateTime TEventItemRec::GetRemindSpecialTime() const
{
    return GetDateTimeField(QStringLiteral("C_RemindSpecialTime"));
}

void TEventItemRec::SetRemindSpecialTime(TDateTime AValue)
{
    SetDateTimeField(QStringLiteral("C_RemindSpecialTime"), AValue);
}

TField *TEventItemRec::GetCommentField() const
{
    // Returns the field itself rather than its text, so the caller reads and writes the comment
    // through the field.
    return FieldByName(QStringLiteral("C_Comment"));
}

// For a flag Name this defines GetName and SetName over the column "C_Name"; for example,
// KQ_EVENT_ITEM_FLAG(UseOwnContent) gives GetUseOwnContent, which reads "C_UseOwnContent" through
// TEventInfoColumns::GetBool.
#define KQ_EVENT_ITEM_FLAG(Name)                                                                                       \
    bool TEventItemRec::Get##Name() const                                                                              \
    {                                                                                                                  \
        return TEventInfoColumns::GetBool(this, QStringLiteral("C_" #Name));                                           \
    }                                                                                                                  \
    void TEventItemRec::Set##Name(bool AValue)                                                                         \
    {                                                                                                                  \
        TEventInfoColumns::SetBool(this, QStringLiteral("C_" #Name), AValue);                                          \
    }

// One flag for each group of columns that the occurrence may keep for itself; each flag also needs
// its declaration in the header.
KQ_EVENT_ITEM_FLAG(UseOwnLabelAndColor)
KQ_EVENT_ITEM_FLAG(UseOwnContent)
KQ_EVENT_ITEM_FLAG(UseOwnPlace)
KQ_EVENT_ITEM_FLAG(UseOwnTimeSetting)
KQ_EVENT_ITEM_FLAG(UseOwnPriority)
KQ_EVENT_ITEM_FLAG(UseOwnRemindSetting)
KQ_EVENT_ITEM_FLAG(UseOwnRemindSoundFile)
KQ_EVENT_ITEM_FLAG(UseOwnComment)
