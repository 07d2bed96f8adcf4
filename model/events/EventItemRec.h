/*
 * Declares the record of one changed occurrence. It implements the writable event-info interface
 * over its own row, so it can be read and edited like an event. C_EventID and C_ScheduledTime tie
 * it to its series, and one use-own flag for each group of columns says whether the occurrence's
 * own copy of that group counts.
 */
#pragma once

#include "model/events/EventTaskBaseRec.h"
#include "model/datafile/QvDataMapperBase.h"

// A changed occurrence of a recurring event: a row of "T_EventItem" with its own copy of the
// displayable columns and, per group of columns, whether the occurrence uses its own values.
class TEventItemRec : public TQvModificationTrackObjectBase, public IWritableEventInfo
{
    KQ_DOMAIN_CLASS(TEventItemRec, TQvModificationTrackObjectBase)

public:
    // With the scheduled time, these form the pair that an occurrence is looked up by.
    int GetEventID() const;
    void SetEventID(int AValue);
    TDateTime GetScheduledTime() const;
    void SetScheduledTime(TDateTime AValue);

    // These interface overrides read and write this row only: none of them looks at the use-own
    // flags or at the series.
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
    TField *GetCommentField() const override;

    // Plain stored booleans, one for each group; label and color share a single flag.
    bool GetUseOwnLabelAndColor() const;
    void SetUseOwnLabelAndColor(bool AValue);
    bool GetUseOwnContent() const;
    void SetUseOwnContent(bool AValue);
    bool GetUseOwnPlace() const;
    void SetUseOwnPlace(bool AValue);
    bool GetUseOwnTimeSetting() const;
    void SetUseOwnTimeSetting(bool AValue);
    bool GetUseOwnPriority() const;
    void SetUseOwnPriority(bool AValue);
    bool GetUseOwnRemindSetting() const;
    void SetUseOwnRemindSetting(bool AValue);
    bool GetUseOwnRemindSoundFile() const;
    void SetUseOwnRemindSoundFile(bool AValue);
    bool GetUseOwnComment() const;
    void SetUseOwnComment(bool AValue);
};
