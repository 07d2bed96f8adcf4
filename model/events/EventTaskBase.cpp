/*
 * Shared behaviour of events and tasks. Attachment lists are loaded on first use through the
 * mapper and track their own changes. A recurrence adapter maps the recurrence interface onto the
 * record's columns, giving defaults for unset values. The record caches its recurrence pattern,
 * its calendar arithmetic and a copy of its recurrence as loaded, and it reuses the stored next
 * remind time only while the reminder's inputs are unchanged. Changed() and SetModified(false)
 * reset or refresh these caches after each reload and save. The members that events and tasks must
 * supply only assert here.
 */
#include "model/events/EventTaskBase.h"

#include "model/events/EventTaskLabelBase.h"
#include "model/events/EventTaskMapperBase.h"
#include "model/events/EventTaskUtils.h"
#include "model/events/RemindRule.h"
#include "model/options/Options.h"
#include "model/recurrence/RecurrencePatternFactory.h"
#include "foundation/domain/kqDataMapperBase.h"
#include "foundation/core/kqUtils.h"

KQ_DEFINE_DOMAIN_CLASS(TEventTaskBase)

namespace
{

// ASource receives the mapper source, and the caller keeps it in a local for as long as it uses
// the returned mapper.
TEventTaskMapperBase *MapperOf(TEventTaskBase *AObject, IDataMapperSourcePtr &ASource)
{
    ASource = TDataMapper::GetMapperSource(AObject->GetDomainClass());
    auto *mapper = dynamic_cast<TEventTaskMapperBase *>(ASource->GetMapper());
    KQ_ASSERT(mapper != nullptr);
    return mapper;
}
} // namespace

// TEventTaskAttachment

TEventTaskAttachment::TEventTaskAttachment(TEventTaskAttachments *AOwner, const QString &AFilePathName,
                                           const QString &AComment)
    : FOwner(AOwner), FFilePathName(AFilePathName), FComment(AComment)
{
}

void TEventTaskAttachment::SetComment(const QString &AValue)
{
    // The change is detected case-insensitively: changing "Note" to "note" stores the new text but
    // does not mark the list modified. An item with no owner, such as a clone, notifies nobody.
    const bool changed = FComment.compare(AValue, Qt::CaseInsensitive) != 0;
    FComment = AValue;
    if (changed && FOwner)
        FOwner->ItemChanged();
}

// TEventTaskAttachments

TEventTaskAttachments::TEventTaskAttachments(TEventTaskBase *AOwner) : Base(true), FOwner(AOwner)
{
    // A new owner has nothing stored, so loading is skipped; either way the list starts
    // unmodified.
    if (FOwner && !FOwner->IsNew())
        Load();
    SetModified(false);
}

TEventTaskAttachment *TEventTaskAttachments::Add(const QString &AFilePathName, const QString &AComment)
{
    auto *item = new TEventTaskAttachment(this, AFilePathName, AComment);
    Add(item);
    return item;
}

int TEventTaskAttachments::Add(TEventTaskAttachment *AItem)
{
    KQ_ASSERT(AItem != nullptr);
    // The list takes the item over, setting its owner even when it came with none, as clones do.
    AItem->FOwner = this;
    return Base::Add(AItem);
}

TEventTaskAttachment *TEventTaskAttachments::FindByFileName(const QString &AFilePathName) const
{
    // Returns the first item whose path matches case-insensitively, or nullptr.
    for (TEventTaskAttachment *item : *this)
        if (item->GetFilePathName().compare(AFilePathName, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

void TEventTaskAttachments::Load()
{
    KQ_ASSERT(FOwner != nullptr);
    IDataMapperSourcePtr source;
    MapperOf(FOwner, source)->LoadAttachments(this);
    SetModified(false);
    // Records the loaded contents in FState as the stored state that TakeInSavedElsewhere works
    // from.
    MarkStored();
}

TEventTaskAttachment *TEventTaskAttachments::CloneItem(int AIndex) const
{
    const TEventTaskAttachment *item = GetItem(AIndex);
    // The copy has no owner until Add gives it one.
    return new TEventTaskAttachment(nullptr, item->GetFilePathName(), item->GetComment());
}

void TEventTaskAttachments::ItemChanged()
{
    SetModified(true);
}

void TEventTaskAttachments::MarkStored()
{
    FState.MarkStored(*this);
}

void TEventTaskAttachments::TakeInSavedElsewhere(const TEventTaskAttachments &ASaved)
{
    // The lambda passed to FState.TakeIn replaces every item with a copy of ASaved's path and
    // comment.
    FState.TakeIn(*this, ASaved, [&] {
        Clear();
        for (const TEventTaskAttachment *item : ASaved)
            Add(item->GetFilePathName(), item->GetComment());
    });
}

// TEventTaskRecurrence

int TEventTaskRecurrence::GetPattern() const
{
    return FOwner->GetRecurrencePatternValue();
}

TDateTime TEventTaskRecurrence::GetStartTime() const
{
    return FOwner->GetOccurrenceStartTime();
}

qint64 TEventTaskRecurrence::GetDuration() const
{
    return FOwner->GetOccurrenceDuration();
}

int TEventTaskRecurrence::GetRangeType() const
{
    const int value = FOwner->GetRecurrenceRangeType();
    // Unset columns read as MinInt and get defaults: range type gives rrtNoEnd, times gives 0,
    // frequency gives 1 and festival gives NoFestivalID.
    return value == MinInt ? rrtNoEnd : value;
}

TDateTime TEventTaskRecurrence::GetRangeStartDate() const
{
    return FOwner->GetRecurrenceStartDate();
}

TDateTime TEventTaskRecurrence::GetRangeEndDate() const
{
    return FOwner->GetRecurrenceEndDate();
}

int TEventTaskRecurrence::GetTimes() const
{
    const int value = FOwner->GetRecurrenceTimes();
    return value == MinInt ? 0 : value;
}

int TEventTaskRecurrence::GetFrequency() const
{
    const int value = FOwner->GetRecurrenceFrequency();
    return value == MinInt ? 1 : value;
}

int TEventTaskRecurrence::GetCalendarID() const
{
    return FOwner->GetCalendarIDValue();
}

const TCalendarArithmetic *TEventTaskRecurrence::GetCalendarArithmetic() const
{
    return FOwner->GetCalendarArithmetic();
}

quint8 TEventTaskRecurrence::GetWorkdays() const
{
    return FOwner->GetWorkdaysValue();
}

int TEventTaskRecurrence::GetFirstDayOfWeek() const
{
    return FOwner->GetFirstDayOfWeekValue();
}

int TEventTaskRecurrence::GetSubPattern(int APattern) const
{
    // One column holds the sub-pattern of whichever pattern is current. Reading it under another
    // pattern, or while it is unset, fails these assertions.
    KQ_ASSERT(GetPattern() == APattern);
    const int value = FOwner->GetRecurrenceSubPattern();
    KQ_ASSERT(value != MinInt);
    return value;
}

void TEventTaskRecurrence::SetSubPattern(int APattern, int AValue)
{
    // A value for a pattern other than the current one is dropped without notice, so set the
    // pattern before its sub-pattern.
    if (GetPattern() == APattern)
        FOwner->SetRecurrenceSubPattern(AValue);
}

int TEventTaskRecurrence::GetDailySubPattern() const
{
    return GetSubPattern(rpDaily);
}

quint8 TEventTaskRecurrence::GetWeekdays() const
{
    return static_cast<quint8>(GetSubPattern(rpWeekly));
}

int TEventTaskRecurrence::GetMonthlySubPattern() const
{
    return GetSubPattern(rpMonthly);
}

int TEventTaskRecurrence::GetAnnualSubPattern() const
{
    return GetSubPattern(rpAnnually);
}

int TEventTaskRecurrence::GetFestivalID() const
{
    const int value = FOwner->GetRecurrenceFestivalIdentifier();
    return value == MinInt ? NoFestivalID : value;
}

void TEventTaskRecurrence::SetPattern(int AValue)
{
    FOwner->SetRecurrencePatternValue(AValue);
}

void TEventTaskRecurrence::SetStartTime(TDateTime AValue)
{
    FOwner->SetOccurrenceStartTime(AValue);
}

void TEventTaskRecurrence::SetDuration(qint64 AValue)
{
    FOwner->SetOccurrenceDuration(AValue);
}

void TEventTaskRecurrence::SetRangeType(int AValue)
{
    FOwner->SetRecurrenceRangeType(AValue);
}

void TEventTaskRecurrence::SetRangeStartDate(TDateTime AValue)
{
    FOwner->SetRecurrenceStartDate(AValue);
}

void TEventTaskRecurrence::SetRangeEndDate(TDateTime AValue)
{
    FOwner->SetRecurrenceEndDate(AValue);
}

void TEventTaskRecurrence::SetTimes(int AValue)
{
    FOwner->SetRecurrenceTimes(AValue);
}

void TEventTaskRecurrence::SetFrequency(int AValue)
{
    FOwner->SetRecurrenceFrequency(AValue);
}

void TEventTaskRecurrence::SetFirstDayOfWeek(int AValue)
{
    FOwner->SetFirstDayOfWeekValue(AValue);
}

void TEventTaskRecurrence::SetWorkdays(quint8 AValue)
{
    FOwner->SetWorkdaysValue(AValue);
}

void TEventTaskRecurrence::SetCalendarID(int AValue)
{
    FOwner->SetCalendarIDValue(AValue);
}

void TEventTaskRecurrence::SetDailySubPattern(int AValue)
{
    SetSubPattern(rpDaily, AValue);
}

void TEventTaskRecurrence::SetWeekdays(quint8 AValue)
{
    SetSubPattern(rpWeekly, AValue);
}

void TEventTaskRecurrence::SetMonthlySubPattern(int AValue)
{
    SetSubPattern(rpMonthly, AValue);
}

void TEventTaskRecurrence::SetAnnualSubPattern(int AValue)
{
    SetSubPattern(rpAnnually, AValue);
}

void TEventTaskRecurrence::SetFestivalID(int AValue)
{
    // The inverse of GetFestivalID: NoFestivalID is stored as MinInt.
    FOwner->SetRecurrenceFestivalIdentifier(AValue == NoFestivalID ? MinInt : AValue);
}

// TEventTaskBase

TEventTaskBase::~TEventTaskBase() = default;

TDateTime TEventTaskBase::GetOccurrenceStartTime() const
{
    // These base versions assert and then return zero or null; each class of events or tasks must
    // override them.
    KQ_ASSERT(false && "implemented by events and tasks");
    return 0;
}

qint64 TEventTaskBase::GetOccurrenceDuration() const
{
    KQ_ASSERT(false && "implemented by events and tasks");
    return 0;
}

void TEventTaskBase::SetOccurrenceStartTime(TDateTime)
{
    KQ_ASSERT(false && "implemented by events and tasks");
}

void TEventTaskBase::SetOccurrenceDuration(qint64)
{
    KQ_ASSERT(false && "implemented by events and tasks");
}

const TDomainClass *TEventTaskBase::GetLabelClass() const
{
    KQ_ASSERT(false && "implemented by events and tasks");
    return nullptr;
}

std::unique_ptr<TRecurrenceInfo> TEventTaskBase::CreateRecurrenceCopy() const
{
    KQ_ASSERT(false && "implemented by events and tasks");
    return nullptr;
}

TDateTime TEventTaskBase::Now()
{
    return NowDateTime();
}

bool TEventTaskBase::TRemindInputs::operator==(const TRemindInputs &AOther) const
{
    // Times are compared with TDateUtils::SameDateTime rather than with ==.
    return TDateUtils::SameDateTime(Start, AOther.Start) && TDateUtils::SameDateTime(End, AOther.End) &&
           Type == AOther.Type && Minutes == AOther.Minutes && TDateUtils::SameDateTime(Special, AOther.Special);
}

TEventTaskBase::TRemindInputs TEventTaskBase::CurrentRemindInputs() const
{
    TRemindInputs inputs;
    inputs.Start = GetStartTime();
    inputs.End = GetEndTime();
    inputs.Type = GetRemindType();
    inputs.Minutes = GetRemindBeforeMinutes();
    inputs.Special = GetRemindSpecialTime();
    return inputs;
}

void TEventTaskBase::RememberRemindInputs()
{
    // Without a record there are no columns to read, so the previous snapshot is kept.
    if (HasRecord())
        FRemindInputs = CurrentRemindInputs();
}

void TEventTaskBase::InitNew()
{
    TEventTaskBaseRec::InitNew();
    SetColor(EventTaskNoColor);
    SetPriority(epNormal);
    SetRemindType(rtNoRemind);
    SetRemindSoundFile(TOptions::GetInstance()->GetDefaultRemindSoundFile());
    SetRecurrencePatternValue(rpNone);
    IRecurrenceCalendarProvider *provider = GetRecurrenceCalendarProvider();
    // Without a calendar provider, calendar 1 is used.
    SetCalendarIDValue(provider ? provider->GetDefaultCalendarID() : 1);
    SetWorkdaysValue(TOptions::GetInstance()->GetWorkdays());
    SetFirstDayOfWeekValue(TOptions::GetInstance()->GetFirstDayOfWeek());
    SetConsiderDST(false);
}

void TEventTaskBase::AfterCreate()
{
    TEventTaskBaseRec::AfterCreate();
    // The handlers are added only when there is a row source: the color follows the label, a
    // calendar change drops the cached arithmetic, and a pattern change rebuilds the pattern.
    if (GetRowSource())
    {
        AddFieldChangeHandler(QStringLiteral("C_LabelID"), TMethod<>(this, &TEventTaskBase::LabelIDChanged));
        AddFieldChangeHandler(QStringLiteral("C_CalendarID"), TMethod<>(this, &TEventTaskBase::CalendarIDChanged));
        AddFieldChangeHandler(QStringLiteral("C_RecurrencePattern"),
                              TMethod<>(this, &TEventTaskBase::RebuildRecurrencePattern));
    }
    // Snapshots of the loaded recurrence and reminder inputs, which later comparisons use to
    // notice edits.
    SaveLoadedRecurrence();
    RememberRemindInputs();
}

void TEventTaskBase::AssignFrom(TDomainObject *ASource)
{
    TEventTaskBaseRec::AssignFrom(ASource);
    auto *source = dynamic_cast<TEventTaskBase *>(ASource);
    KQ_ASSERT(source != nullptr);
    // Attachments are copied only from another object, and only after the base has copied the
    // columns.
    if (source == this)
        return;
    GetAttachments()->Assign(*source->GetAttachments());
}

void TEventTaskBase::Changed()
{
    // The row's values have changed, so every cache is dropped; attachments reload on the next
    // GetAttachments.
    FAttachments.reset();
    FPattern.reset();
    FPatternBuilt = false;
    FArithmeticResolved = false;
    TEventTaskBaseRec::Changed();
    SaveLoadedRecurrence();
    RememberRemindInputs();
}

bool TEventTaskBase::GetModified() const
{
    return TEventTaskBaseRec::GetModified() || AreAttachmentsModified();
}

void TEventTaskBase::SetModified(bool AValue)
{
    TEventTaskBaseRec::SetModified(AValue);
    if (FAttachments)
    {
        FAttachments->SetModified(AValue);
        // On SetModified(false), the attachments are marked stored and both snapshots are
        // refreshed, so the saved state becomes the base for later comparisons.
        if (!AValue)
            FAttachments->MarkStored();
    }
    if (!AValue)
    {
        SaveLoadedRecurrence();
        RememberRemindInputs();
    }
}

void TEventTaskBase::LoadDetails()
{
    TEventTaskBaseRec::LoadDetails();
    // Calling the getter makes the lazily built attachment list load now.
    GetAttachments();
}

void TEventTaskBase::PrepareForSave()
{
    TEventTaskBaseRec::PrepareForSave();
    const TDateTime start = GetStartTime();
    const TDateTime end = GetEndTime();
    // Computed before the trimming below; DateOf keeps a non-null time non-null.
    const bool hasStart = !TDateUtils::IsNullDateTime(start);
    const bool hasEnd = !TDateUtils::IsNullDateTime(end);
    if (!IsRecurring() && GetWholeDayFlag())
    {
        if (hasStart)
            SetStartTime(TDateUtils::DateOf(start));
        if (hasEnd)
            SetEndTime(TDateUtils::DateOf(end));
    }
    // A start and an end that are both at 00:00 make the item whole-day, even when it recurs.
    if (hasStart && hasEnd && TDateUtils::SameTime(GetStartTime(), 0) && TDateUtils::SameTime(GetEndTime(), 0) &&
        !GetWholeDayFlag())
        SetWholeDayFlag(true);
    const int remindType = GetRemindType();
    // A reminder relative to a missing start or end is dropped. The next remind time is recomputed
    // last, after all these adjustments.
    if ((remindType == rtBeforeStart && !hasStart) || (remindType == rtBeforeEnd && !hasEnd))
        SetRemindType(rtNoRemind);
    UpdateNextRemindTime();
}

void TEventTaskBase::LabelIDChanged()
{
    const int labelID = GetLabelID();
    // An unset label, or a label row that is not found, gives EventTaskNoColor; otherwise the
    // label's C_Color is copied.
    if (labelID == MinInt)
    {
        SetColor(EventTaskNoColor);
        return;
    }
    const TDomainClass *labelClass = GetLabelClass();
    IDataSetSourcePtr source = TQvDataGateway::SelectByID(labelClass->GetTableName(), QStringLiteral("C_Color"), 0,
                                                          labelID, labelClass->GetKeyFieldName());
    TDataSet *dataSet = source->GetDataSet();
    SetColor(dataSet->IsEmpty() ? EventTaskNoColor : dataSet->FieldByName(QStringLiteral("C_Color"))->AsInteger());
}

void TEventTaskBase::CalendarIDChanged()
{
    FArithmeticResolved = false;
}

const TCalendarArithmetic *TEventTaskBase::GetCalendarArithmetic() const
{
    // While a calendar is set but not yet found, or no provider exists, the lookup is repeated on
    // every call.
    if (!FArithmeticResolved)
    {
        const int calendarID = GetCalendarIDValue();
        IRecurrenceCalendarProvider *provider = GetRecurrenceCalendarProvider();
        FArithmetic =
            (calendarID == MinInt || provider == nullptr) ? nullptr : provider->GetCalendarArithmetic(calendarID);
        // An unloaded calendar is looked for again next time: the manager may load it later.
        FArithmeticResolved = FArithmetic != nullptr || calendarID == MinInt;
    }
    return FArithmetic;
}

void TEventTaskBase::RebuildRecurrencePattern()
{
    FPattern.reset();
    // The pattern is marked built even when none results, so an item that does not recur is not
    // rebuilt on every call.
    FPatternBuilt = true;
    if (HasRecord() && IsRecurring())
        FPattern = TRecurrencePatternFactory::CreatePattern(&FRecurrence);
}

TRecurrencePatternBase *TEventTaskBase::GetRecurrencePatternObject()
{
    if (!FPatternBuilt)
        RebuildRecurrencePattern();
    return FPattern.get();
}

void TEventTaskBase::SaveLoadedRecurrence()
{
    FLoadedRecurrence.reset();
    // A new record has nothing stored, so no copy is kept, and IsRecurrenceChanged then answers
    // false.
    if (HasRecord() && !IsNew())
        FLoadedRecurrence = CreateRecurrenceCopy();
}

bool TEventTaskBase::IsRecurrenceChanged() const
{
    if (IsNew() || !FLoadedRecurrence)
        return false;
    const std::unique_ptr<TRecurrenceInfo> current = CreateRecurrenceCopy();
    return !current->SameAs(FLoadedRecurrence.get());
}

TDateTime TEventTaskBase::GetRecurrenceEndDateTime() const
{
    const TDateTime endDate = GetRecurrenceEndDate();
    if (TDateUtils::IsNullDateTime(endDate))
        return NullDateTime;
    // The end day at the occurrence's start time, or NullDateTime when there is no end date.
    return TDateUtils::DateOf(endDate) + GetOccurrenceStartTime();
}

TEventTaskAttachments *TEventTaskBase::GetAttachments()
{
    if (!FAttachments)
        FAttachments = std::make_unique<TEventTaskAttachments>(this);
    return FAttachments.get();
}

bool TEventTaskBase::AreAttachmentsModified() const
{
    return FAttachments && FAttachments->GetModified();
}

void TEventTaskBase::TakeInSavedDetails(TEventTaskBase *ASaved)
{
    // Only an attachment list that is already loaded takes in the saved one.
    if (FAttachments)
        FAttachments->TakeInSavedElsewhere(*ASaved->GetAttachments());
    // The moment the file holds was computed from the other place's settings.
    if (TDateUtils::SameDateTime(GetNextRemindTime(), ASaved->GetNextRemindTime()))
        FRemindInputs = ASaved->CurrentRemindInputs();
}

TDateTime TEventTaskBase::GetRemindTime() const
{
    const int remindType = GetRemindType();
    KQ_ASSERT(remindType >= rtNoRemind && remindType <= rtSpecialTime);
    if (!TRemindRule::Reminds(remindType))
        return NullDateTime;
    const TDateTime stored = GetNextRemindTime();
    // The stored time is reused only while the current inputs equal the snapshot; otherwise
    // TRemindRule computes it again.
    if (!TDateUtils::IsNullDateTime(stored) && CurrentRemindInputs() == FRemindInputs)
        return stored;
    return TRemindRule::RemindTime(this);
}

void TEventTaskBase::SetNextRemindTime(TDateTime AValue)
{
    TEventTaskBaseRec::SetNextRemindTime(AValue);
    // Setting the time also takes a snapshot, so the stored value counts as matching the current
    // inputs.
    RememberRemindInputs();
}

void TEventTaskBase::UpdateNextRemindTime()
{
    SetNextRemindTime(GetRemindTime());
}

TDateTime TEventTaskBase::GetNextOccurrence(TDateTime AMoment)
{
    TRecurrencePatternBase *pattern = GetRecurrencePatternObject();
    // Only an item that recurs and has a record has a pattern; the date comes from the pattern and
    // the time of day from GetStartTime.
    KQ_ASSERT(pattern != nullptr);
    const TDateTime date = pattern->GetNextOccurrence(AMoment);
    if (TDateUtils::IsNullDateTime(date))
        return NullDateTime;
    return TDateUtils::DateOf(date) + TDateUtils::TimeOf(GetStartTime());
}

TDateTime TEventTaskBase::GetCurrentOrNextOccurrence(TDateTime AMoment)
{
    TRecurrencePatternBase *pattern = GetRecurrencePatternObject();
    KQ_ASSERT(pattern != nullptr);
    const TDateTime date = pattern->GetCurrentOrNextOccurrence(AMoment);
    if (TDateUtils::IsNullDateTime(date))
        return NullDateTime;
    return TDateUtils::DateOf(date) + TDateUtils::TimeOf(GetStartTime());
}

void TEventTaskBase::ClearReminder(const TDomainClass *AClass, int AID)
{
    // Loads the object by AID, clears its reminder type and next remind time, and saves it. The
    // record-level setter is called, so no snapshot of the reminder inputs is taken here.
    TDomainObjectPtr object = AClass->Create(AID, false);
    auto *record = dynamic_cast<TEventTaskBase *>(object.get());
    KQ_ASSERT(record != nullptr && !record->IsNew());
    record->Edit();
    record->SetRemindType(rtNoRemind);
    record->TEventTaskBaseRec::SetNextRemindTime(NullDateTime);
    record->Save();
}
