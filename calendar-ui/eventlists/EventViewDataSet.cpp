#include "calendar-ui/eventlists/EventViewDataSet.h"

#include "foundation/core/kqUtils.h"
#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDataChecker.h"
#include "foundation/domain/kqSaveConflict.h"
#include "model/events/Event.h"
#include "model/events/EventTaskUtils.h"

#include <QScopeGuard>

TEventViewDataSet::TEventViewDataSet(const TDataMapperClass *AMapperClass, const QList<int> &ASubFolderIDs,
                                     bool AIncludeSubFolders, const QString &ASortText, bool ADeletedInfos,
                                     bool AAllInfos, int AFolderID, const TDomainClass *AInfoClass)
    : TInfoViewDataSet(AMapperClass, ASubFolderIDs, AIncludeSubFolders, ASortText, ADeletedInfos, AAllInfos, AFolderID,
                       AInfoClass)
{
}

TEventViewDataSet::TEventViewDataSet(const IDataSetSourcePtr &ASource, const QString &ASortText,
                                     const TDomainClass *AInfoClass)
    : TInfoViewDataSet(ASource, ASortText, AInfoClass)
{
}

TEventViewDataSet::~TEventViewDataSet() = default;

const TInfoViewDataSetClass *TEventViewDataSet::ClassInfo()
{
    return TInfoViewDataSetClass::Of<TEventViewDataSet>(QStringLiteral("TEventViewDataSet"));
}

TDateTime TEventViewDataSet::InitialReferenceTime() const
{
    return NowDateTime();
}

TDateTime TEventViewDataSet::ShownOccurrenceOf(Qv::TEvent *AEvent, TDateTime AReference)
{
    KQ_ASSERT(AEvent != nullptr && AEvent->IsRecurring());
    const TDateTime occurrence = AEvent->GetCurrentOrNextOccurrence(AReference);
    return occurrence == NullDateTime ? AEvent->GetRecurrenceEndDateTime() : occurrence;
}

TDateTime TEventViewDataSet::OccurrenceToShow(Qv::TEvent *AEvent) const
{
    return ShownOccurrenceOf(AEvent, FReferenceTime);
}

void TEventViewDataSet::AfterDataLoaded()
{
    TInfoViewDataSet::AfterDataLoaded();
    FReferenceTime = InitialReferenceTime();
    PlaceAllRows();
}

void TEventViewDataSet::PlaceAllRows()
{
    TDataSet *dataSet = GetDataSet();
    const TField *pattern = dataSet->FindField(QStringLiteral("C_RecurrencePattern"));
    if (!pattern || dataSet->IsEmpty())
        return;
    // Only the rows of series change; single events are passed over by reading their pattern in
    // place, so a long list is not walked row object by row object.
    dataSet->DisableControls();
    SetBeforePostEnabled(false);
    SetAfterPostEnabled(false);
    const auto restore = qScopeGuard([&] {
        dataSet->First();
        SetBeforePostEnabled(true);
        SetAfterPostEnabled(true);
        dataSet->EnableControls();
    });
    const int patternIndex = pattern->Index();
    const int count = dataSet->RecordCount();
    for (int row = 0; row < count; ++row)
    {
        const QVariant value = dataSet->ValueAt(row, patternIndex);
        if (value.isNull() || value.toInt() == rpNone)
            continue;
        dataSet->SetRecNo(row + 1);
        PlaceRowAtOccurrence();
    }
}

void TEventViewDataSet::AfterRowChanged()
{
    TInfoViewDataSet::AfterRowChanged();
    SetBeforePostEnabled(false);
    SetAfterPostEnabled(false);
    const auto restore = qScopeGuard([this] {
        SetBeforePostEnabled(true);
        SetAfterPostEnabled(true);
    });
    PlaceRowAtOccurrence();
}

bool TEventViewDataSet::AppendsAsLoaded() const
{
    // Each new row is placed at its occurrence.
    return false;
}

void TEventViewDataSet::PlaceRowAtOccurrence()
{
    auto *event = GetRowObjectAs<Qv::TEvent>();
    if (!event || !event->HasRecord() || !event->IsRecurring())
        return;
    const TDateTime occurrence = OccurrenceToShow(event);
    if (occurrence == NullDateTime)
        return;
    TDataSet *dataSet = GetDataSet();
    TEventItem *changed = event->GetHasSpecialItem() ? event->FindSpecialItem(occurrence) : nullptr;
    if (changed)
    {
        // The item's values are read before the row changes under it.
        TDomainPtr<TEventItem> values(static_cast<TEventItem *>(changed->Clone(false).release()));
        dataSet->Edit();
        TEventTaskUtils::CopyEventInfo(values.get(), event);
    }
    else
    {
        const qint64 minutes = TEventTaskUtils::GetDurationMinutes(event->GetStartTime(), event->GetEndTime());
        dataSet->Edit();
        event->SetStartTime(occurrence);
        event->SetEndTime(TEventTaskUtils::IncMinutes(occurrence, minutes));
    }
    dataSet->Post();
}

TDateTime TEventViewDataSet::GetShownOccurrenceTime()
{
    auto *event = GetRowObjectAs<Qv::TEvent>();
    if (!event || !event->HasRecord())
        return NullDateTime;
    if (!event->IsRecurring())
        return event->GetStartTime();
    // The row shows the occurrence already; the series' own rule finds its scheduled start again
    // (a changed occurrence may have been moved away from it).
    TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(event->GetID(), true);
    return OccurrenceToShow(stored.get());
}

TEventItem *TEventViewDataSet::GetShownChangedOccurrence()
{
    auto *event = GetRowObjectAs<Qv::TEvent>();
    if (!event || !event->HasRecord() || !event->IsRecurring() || !event->GetHasSpecialItem())
        return nullptr;
    return event->FindSpecialItem(GetShownOccurrenceTime());
}

void TEventViewDataSet::DoBeforePost()
{
    auto *row = GetRowObjectAs<Qv::TEvent>();
    KQ_ASSERT(row != nullptr);
    // A row that is not yet stored is saved as it stands.
    if (row->IsNew())
    {
        TInfoViewDataSet::DoBeforePost();
        return;
    }
    TDomainPtr<Qv::TEvent> fresh = Qv::TEvent::Create(row->GetID(), true);
    if (fresh->IsRecurring())
    {
        const TDateTime scheduled = OccurrenceToShow(fresh.get());
        if (TEventItem *item = fresh->GetHasSpecialItem() ? fresh->FindSpecialItem(scheduled) : nullptr)
        {
            // A changed occurrence's row is saved apart from its series: what it changed goes into
            // the occurrence as the file holds it, asking about a field changed there too.
            if (!TakeRowEdits(item->GetDataSet()))
                TEventTaskUtils::CopyEventInfo(row, item);
            if (!TkqDataChecker::Check(GetEditor(),
                                       TMethod<>(static_cast<TDomainObject *>(item), &TDomainObject::Validate)))
                Abort();
            FPendingEvent = std::move(fresh);
            return;
        }
    }
    // The event as the file holds it takes what this row changed, each field starting from the
    // value this row's edit started from: a field saved elsewhere meanwhile and changed here too
    // asks, and one saved elsewhere alone keeps what was saved. The row of a series shows one
    // occurrence; the series keeps its own start and length.
    TDataSet *rows = GetDataSet();
    TDataSet *stored = fresh->GetDataSet();
    const bool series = fresh->IsRecurring();
    QList<int> edited;
    const bool knowsStart = rows->EditedFields(edited);
    if (!knowsStart)
    {
        // A row whose edit does not know what it started from gives every field.
        for (int i = 0; i < rows->FieldCount(); ++i)
            edited << i;
    }
    QList<std::pair<TField *, QVariant>> typed;
    stored->Edit();
    for (int i : std::as_const(edited))
    {
        const QString name = rows->Fields(i)->FieldName();
        TField *field = stored->FindField(name);
        if (!field || (series && (name.compare(QLatin1String("C_StartTime"), Qt::CaseInsensitive) == 0 ||
                                  name.compare(QLatin1String("C_EndTime"), Qt::CaseInsensitive) == 0)))
            continue;
        if (knowsStart)
            stored->TakeStoredValue(field->Index(), rows->EditStartValue(i));
        typed.append({field, rows->Fields(i)->Value()});
    }
    for (const auto &[field, value] : std::as_const(typed))
        if (!TDataSetUtils::SameFieldValue(field->Value(), value))
            field->SetValue(value);
    if (!TkqDataChecker::Check(GetEditor(),
                               TMethod<>(static_cast<TDomainObject *>(fresh.get()), &TDomainObject::Validate)))
        Abort();
    FPendingEvent = std::move(fresh);
}

bool TEventViewDataSet::TakeRowEdits(TDataSet *ATarget)
{
    TDataSet *row = GetDataSet();
    QList<int> edited;
    if (!row->EditedFields(edited))
        return false;
    // The fields changed here and, since this edit began, to something else in the file too.
    TSaveConflict conflict;
    conflict.Object = GetRowObject();
    conflict.CanCancel = TSaveConflicts::CancelAllowed();
    QList<int> both;
    for (int i : std::as_const(edited))
    {
        const TField *target = ATarget->FindField(row->Fields(i)->FieldName());
        if (target == nullptr)
            continue;
        const QVariant mine = row->Fields(i)->Value();
        const QVariant started = row->EditStartValue(i);
        const QVariant stored = target->Value();
        if (TDataSetUtils::SameFieldValue(mine, started) || TDataSetUtils::SameFieldValue(stored, started) ||
            TDataSetUtils::SameFieldValue(stored, mine))
            continue;
        both << i;
        conflict.FieldNames << row->Fields(i)->FieldName();
    }
    bool keepStored = false;
    if (!both.isEmpty())
        switch (TSaveConflicts::Resolve(conflict))
        {
        case TSaveConflictChoice::Cancel:
            Abort();
        case TSaveConflictChoice::KeepStored:
            keepStored = true;
            break;
        case TSaveConflictChoice::KeepThis:
            break;
        }
    if (ATarget->State() != TDataSetState::dsEdit)
        ATarget->Edit();
    // Only what this row changed: a field saved elsewhere since and not touched here keeps that save.
    for (int i : std::as_const(edited))
        if (TField *target = ATarget->FindField(row->Fields(i)->FieldName());
            target != nullptr && !(keepStored && both.contains(i)))
            target->SetValue(row->Fields(i)->Value());
    return true;
}

void TEventViewDataSet::DoAfterPost()
{
    SavePendingEvent();
    TInfoViewDataSet::DoAfterPost();
}

void TEventViewDataSet::SavePendingEvent()
{
    if (!FPendingEvent)
        return;
    TDomainPtr<Qv::TEvent> event = std::move(FPendingEvent);
    SetBeforePostEnabled(false);
    SetAfterPostEnabled(false);
    const auto restore = qScopeGuard([this] {
        SetBeforePostEnabled(true);
        SetAfterPostEnabled(true);
    });
    FSavingEvent = event.get();
    const auto saved = qScopeGuard([this] { FSavingEvent = nullptr; });
    // The save's notification brings the stored values back into the row, placed at the
    // occurrence again.
    event->Save();
}

bool TEventViewDataSet::SavesCurrentRow(const TDomainObject *AObject) const
{
    return TInfoViewDataSet::SavesCurrentRow(AObject) || (AObject != nullptr && AObject == FSavingEvent);
}

void TEventViewDataSet::SaveEditedRow()
{
    if (GetRowObject()->IsNew())
    {
        TInfoViewDataSet::SaveEditedRow();
        return;
    }
    const auto forget = qScopeGuard([this] { FPendingEvent.reset(); });
    DoBeforePost();
    // The row as typed is posted first, so that the save's notification finds it settled.
    PostSilently();
    SavePendingEvent();
}

bool TEventViewDataSet::TakesRows() const
{
    return false;
}

void RegisterEventViewDataSetUnit()
{
    TInfoViewDataSet::RegisterDataSetClass(Qv::TEvent::ClassInfo()->ClassName(), TEventViewDataSet::ClassInfo());
}
