#pragma once

#include "model/records/InfoObject.h"

#include <QString>

// The columns that events and tasks share, as typed values, and the event-information interfaces
// through which the calendar user interface reads and writes events, changed occurrences and tasks.

// Remind types, as stored in "C_RemindType".
constexpr int rtNoRemind = 0;
constexpr int rtBeforeStart = 1;
constexpr int rtBeforeEnd = 2;
constexpr int rtSpecialTime = 3;

// Priorities, as stored in "C_Priority".
constexpr int epLow = 0;
constexpr int epNormal = 1;
constexpr int epHigh = 2;

class IEventInfo
{
public:
    virtual ~IEventInfo() = default;
    virtual int GetLabelID() const = 0;
    virtual int GetColor() const = 0;
    virtual QString GetContent() const = 0;
    virtual QString GetPlace() const = 0;
    virtual TDateTime GetStartTime() const = 0;
    virtual TDateTime GetEndTime() const = 0;
    virtual bool GetWholeDayFlag() const = 0;
    virtual int GetPriority() const = 0;
    virtual int GetRemindType() const = 0;
    virtual qint64 GetRemindBeforeMinutes() const = 0;
    virtual QString GetRemindSoundFile() const = 0;
    virtual TDateTime GetRemindSpecialTime() const = 0;
    // The rich-text comment column; nullptr when the row has none.
    virtual TField *GetCommentField() const = 0;
};

class IWritableEventInfo : public IEventInfo
{
public:
    virtual void SetLabelID(int AValue) = 0;
    virtual void SetColor(int AValue) = 0;
    virtual void SetContent(const QString &AValue) = 0;
    virtual void SetPlace(const QString &AValue) = 0;
    virtual void SetStartTime(TDateTime AValue) = 0;
    virtual void SetEndTime(TDateTime AValue) = 0;
    virtual void SetWholeDayFlag(bool AValue) = 0;
    virtual void SetPriority(int AValue) = 0;
    virtual void SetRemindType(int AValue) = 0;
    // Values beyond the column's range are stored as 2147483647.
    virtual void SetRemindBeforeMinutes(qint64 AValue) = 0;
    virtual void SetRemindSoundFile(const QString &AValue) = 0;
    virtual void SetRemindSpecialTime(TDateTime AValue) = 0;
};

// The event-information accessors over any row that has these columns (events, tasks and changed
// occurrences share them); TDomainObject is the row's owner.
class TEventInfoColumns
{
public:
    static int GetLabelID(const TDomainObject *AObject);
    static void SetLabelID(TDomainObject *AObject, int AValue);
    static qint64 GetRemindBeforeMinutes(const TDomainObject *AObject);
    static void SetRemindBeforeMinutes(TDomainObject *AObject, qint64 AValue);
    static QString GetString(const TDomainObject *AObject, const QString &AName);
    static void SetString(TDomainObject *AObject, const QString &AName, const QString &AValue);
    static bool GetBool(const TDomainObject *AObject, const QString &AName);
    static void SetBool(TDomainObject *AObject, const QString &AName, bool AValue);
};

// Dates read NULL as the null date and write it as NULL; integers read NULL as MinInt.
class TEventTaskBaseRec : public TInfoObject, public IWritableEventInfo
{
    KQ_DOMAIN_CLASS(TEventTaskBaseRec, TInfoObject)

public:
    int GetLabelID() const override;
    void SetLabelID(int AValue) override;
    int GetColor() const override;
    void SetColor(int AValue) override;
    QString GetContent() const override;
    void SetContent(const QString &AValue) override;
    QString GetPlace() const override;
    void SetPlace(const QString &AValue) override;
    TDateTime GetStartTime() const override;
    void SetStartTime(TDateTime AValue) override;
    TDateTime GetEndTime() const override;
    void SetEndTime(TDateTime AValue) override;
    bool GetWholeDayFlag() const override;
    void SetWholeDayFlag(bool AValue) override;
    int GetPriority() const override;
    void SetPriority(int AValue) override;
    int GetRemindType() const override;
    void SetRemindType(int AValue) override;
    qint64 GetRemindBeforeMinutes() const override;
    void SetRemindBeforeMinutes(qint64 AValue) override;
    QString GetRemindSoundFile() const override;
    void SetRemindSoundFile(const QString &AValue) override;
    TDateTime GetRemindSpecialTime() const override;
    void SetRemindSpecialTime(TDateTime AValue) override;
    TField *GetCommentField() const override
    {
        return TInfoObject::GetCommentField();
    }

    TDateTime GetNextRemindTime() const;
    virtual void SetNextRemindTime(TDateTime AValue);

    int GetRecurrencePatternValue() const;
    void SetRecurrencePatternValue(int AValue);
    int GetRecurrenceFrequency() const;
    void SetRecurrenceFrequency(int AValue);
    int GetRecurrenceSubPattern() const;
    void SetRecurrenceSubPattern(int AValue);
    int GetRecurrenceFestivalIdentifier() const;
    void SetRecurrenceFestivalIdentifier(int AValue);
    int GetCalendarIDValue() const;
    void SetCalendarIDValue(int AValue);
    quint8 GetWorkdaysValue() const;
    void SetWorkdaysValue(quint8 AValue);
    int GetFirstDayOfWeekValue() const;
    void SetFirstDayOfWeekValue(int AValue);
    int GetRecurrenceRangeType() const;
    void SetRecurrenceRangeType(int AValue);
    TDateTime GetRecurrenceStartDate() const;
    void SetRecurrenceStartDate(TDateTime AValue);
    TDateTime GetRecurrenceEndDate() const;
    void SetRecurrenceEndDate(TDateTime AValue);
    int GetRecurrenceTimes() const;
    void SetRecurrenceTimes(int AValue);
    bool GetConsiderDST() const;
    void SetConsiderDST(bool AValue);
};
