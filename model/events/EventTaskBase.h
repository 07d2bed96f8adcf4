#pragma once

#include "model/events/EventTaskBaseRec.h"
#include "model/recurrence/RecurrencePattern.h"
#include "foundation/core/kqObjectList.h"
#include "foundation/domain/kqSaveConflict.h"

#include <QString>

#include <functional>
#include <memory>

// What events and tasks share beyond their columns: the recurrence description over the row, the
// attachment list, the defaults of a new record, the preparation before saving and the reminder
// times.

class TEventTaskBase;
class TEventTaskAttachments;

// One attached file: its path and a comment. Only the path is stored, never the file.
class TEventTaskAttachment
{
public:
    TEventTaskAttachment(TEventTaskAttachments *AOwner, const QString &AFilePathName, const QString &AComment = {});

    TEventTaskAttachments *GetOwner() const
    {
        return FOwner;
    }
    QString GetFilePathName() const
    {
        return FFilePathName;
    }
    QString GetComment() const
    {
        return FComment;
    }
    // A change other than of letter case marks the list modified.
    void SetComment(const QString &AValue);

private:
    friend class TEventTaskAttachments;
    TEventTaskAttachments *FOwner;
    QString FFilePathName;
    QString FComment;
};

// The ordered attachments of one event or task.
class TEventTaskAttachments : public TkqObjectListEx<TEventTaskAttachment>
{
    using Base = TkqObjectListEx<TEventTaskAttachment>;

public:
    // The list of a stored owner is loaded at once; either way it starts not modified.
    explicit TEventTaskAttachments(TEventTaskBase *AOwner);

    TEventTaskBase *GetOwner() const
    {
        return FOwner;
    }
    TEventTaskAttachment *Add(const QString &AFilePathName, const QString &AComment = {});
    using Base::Add;
    int Add(TEventTaskAttachment *AItem) override;
    // Letter case ignored; nullptr when not listed.
    TEventTaskAttachment *FindByFileName(const QString &AFilePathName) const;
    // Through the owner class's mapper; not modified afterwards.
    void Load();
    TEventTaskAttachment *CloneItem(int AIndex) const override;
    // The list is as the file holds it (loaded or saved): what a later save elsewhere is told against.
    void MarkStored();
    // Another place saved the owner, its list now ASaved: a list not changed here takes it; one
    // changed here keeps its items, and ChangedElsewhere() then says whether the other place
    // changed the list too, until the list is stored again.
    void TakeInSavedElsewhere(const TEventTaskAttachments &ASaved);
    bool ChangedElsewhere() const
    {
        return FState.ChangedElsewhere();
    }

private:
    friend class TEventTaskAttachment;
    void ItemChanged();
    TEventTaskBase *FOwner;
    TSavedListState FState;
};

// The recurrence description of an event or task over its row. It is a separate object because the
// description's start time is a time of day while the record's start time is a full date-time.
class TEventTaskRecurrence : public IWritableRecurrenceInfo
{
public:
    explicit TEventTaskRecurrence(TEventTaskBase *AOwner) : FOwner(AOwner)
    {
    }

    int GetPattern() const override;
    TDateTime GetStartTime() const override;
    qint64 GetDuration() const override;
    int GetRangeType() const override;
    TDateTime GetRangeStartDate() const override;
    TDateTime GetRangeEndDate() const override;
    int GetTimes() const override;
    int GetFrequency() const override;
    int GetCalendarID() const override;
    const TCalendarArithmetic *GetCalendarArithmetic() const override;
    quint8 GetWorkdays() const override;
    int GetFirstDayOfWeek() const override;
    // The four sub-pattern getters assert that the pattern is theirs and the column is set.
    int GetDailySubPattern() const override;
    quint8 GetWeekdays() const override;
    int GetMonthlySubPattern() const override;
    int GetAnnualSubPattern() const override;
    // NULL reads as NoFestivalID.
    int GetFestivalID() const override;

    void SetPattern(int AValue) override;
    void SetStartTime(TDateTime AValue) override;
    void SetDuration(qint64 AValue) override;
    void SetRangeType(int AValue) override;
    void SetRangeStartDate(TDateTime AValue) override;
    void SetRangeEndDate(TDateTime AValue) override;
    void SetTimes(int AValue) override;
    void SetFrequency(int AValue) override;
    void SetFirstDayOfWeek(int AValue) override;
    void SetWorkdays(quint8 AValue) override;
    void SetCalendarID(int AValue) override;
    // The four sub-pattern setters write only when the pattern is theirs.
    void SetDailySubPattern(int AValue) override;
    void SetWeekdays(quint8 AValue) override;
    void SetMonthlySubPattern(int AValue) override;
    void SetAnnualSubPattern(int AValue) override;
    // NoFestivalID stores NULL.
    void SetFestivalID(int AValue) override;

private:
    int GetSubPattern(int APattern) const;
    void SetSubPattern(int APattern, int AValue);
    TEventTaskBase *FOwner;
};

class TEventTaskBase : public TEventTaskBaseRec
{
    KQ_DOMAIN_CLASS(TEventTaskBase, TEventTaskBaseRec)

public:
    ~TEventTaskBase() override;

    // The moment new records take their defaults from; nullptr restores the system clock. For tests.
    static TDateTime Now();

    // The record's recurrence description (IRecurrenceInfo and IWritableRecurrenceInfo over the row).
    TEventTaskRecurrence *GetRecurrenceInfo()
    {
        return &FRecurrence;
    }
    const TEventTaskRecurrence *GetRecurrenceInfo() const
    {
        return &FRecurrence;
    }
    bool IsRecurring() const
    {
        return GetRecurrencePatternValue() != rpNone;
    }

    // The six operations below belong to the kinds; the class-level constructors need a concrete
    // base, so here they only assert.
    virtual TDateTime GetOccurrenceStartTime() const;
    virtual qint64 GetOccurrenceDuration() const;
    virtual void SetOccurrenceStartTime(TDateTime AValue);
    virtual void SetOccurrenceDuration(qint64 AValue);
    // The label class of the kind (event or task labels).
    virtual const TDomainClass *GetLabelClass() const;
    // nullptr for a record without row.
    virtual std::unique_ptr<TRecurrenceInfo> CreateRecurrenceCopy() const;
    virtual void UpdateNextRemindTime();
    // The start of the first occurrence after / in progress at or after the moment; the empty date
    // when there is none. Assert a recurring record.
    virtual TDateTime GetNextOccurrence(TDateTime AMoment);
    virtual TDateTime GetCurrentOrNextOccurrence(TDateTime AMoment);

    // nullptr for a record without recurrence.
    TRecurrencePatternBase *GetRecurrencePatternObject();
    const TCalendarArithmetic *GetCalendarArithmetic() const;
    bool IsRecurrenceChanged() const;
    TDateTime GetRecurrenceEndDateTime() const;

    TEventTaskAttachments *GetAttachments();
    bool AreAttachmentsModified() const;
    // After this record's row took in another save of it (ASaved): the attachments follow that save
    // where this place left them as they were, and the moment of the next reminder the file holds
    // stands as long as the settings it was computed from are unchanged here.
    void TakeInSavedDetails(TEventTaskBase *ASaved);

    // The moment of the next reminder. A stored next-remind time (a snoozed reminder) counts only
    // while the start, end and remind settings are those it was stored with: an edit of any of them
    // computes the time afresh.
    TDateTime GetRemindTime() const;
    // A snooze: the reminder fires next at that moment.
    void SetNextRemindTime(TDateTime AValue) override;

    bool GetModified() const override;
    void SetModified(bool AValue) override;
    void PrepareForSave() override;
    void Changed() override;
    void LoadDetails() override;

    // Loads the record of that class with that key, turns its reminder off and saves it.
    static void ClearReminder(const TDomainClass *AClass, int AID);

protected:
    void InitNew() override;
    void AfterCreate() override;
    void AssignFrom(TDomainObject *ASource) override;

    void LabelIDChanged();
    void CalendarIDChanged();
    void RebuildRecurrencePattern();
    void SaveLoadedRecurrence();

private:
    struct TRemindInputs
    {
        TDateTime Start = NullDateTime;
        TDateTime End = NullDateTime;
        int Type = 0;
        qint64 Minutes = 0;
        TDateTime Special = NullDateTime;
        bool operator==(const TRemindInputs &AOther) const;
    };
    TRemindInputs CurrentRemindInputs() const;
    void RememberRemindInputs();

    TEventTaskRecurrence FRecurrence{this};
    std::unique_ptr<TEventTaskAttachments> FAttachments;
    std::unique_ptr<TRecurrencePatternBase> FPattern;
    bool FPatternBuilt = false;
    std::unique_ptr<TRecurrenceInfo> FLoadedRecurrence;
    TRemindInputs FRemindInputs;
    mutable const TCalendarArithmetic *FArithmetic = nullptr;
    mutable bool FArithmeticResolved = false;
};
