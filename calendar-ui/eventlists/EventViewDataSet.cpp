#include "calendar-ui/eventlists/EventViewDataSet.h"

#include "foundation/core/kqUtils.h"
#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDataChecker.h"
#include "foundation/domain/kqSaveConflict.h"
#include "platform/system/ScopeExit.h"
#include "model/events/Event.h"
#include "model/events/EventTaskUtils.h"

#include <QScopeGuard>

#include <utility>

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
    // The row's changes are saved through it: a question its save asks names the row's place.
    fresh->SetEditPlace(row->GetEditPlace());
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
            KeepPendingStarts();
            return;
        }
    }
    // The event as the file holds it takes what this row changed. The row of a series shows one
    // occurrence; the series keeps its own start and length.
    const QStringList except =
        fresh->IsRecurring() ? QStringList{QStringLiteral("C_StartTime"), QStringLiteral("C_EndTime")} : QStringList();
    if (!TakeRowEdits(fresh->GetDataSet(), except))
    {
        // A row whose edit does not know what it started from gives every field.
        TDataSet *rows = GetDataSet();
        TDataSet *stored = fresh->GetDataSet();
        stored->Edit();
        for (int i = 0; i < rows->FieldCount(); ++i)
        {
            TField *field = stored->FindField(rows->Fields(i)->FieldName());
            if (field && !except.contains(field->FieldName(), Qt::CaseInsensitive) &&
                !TDataSetUtils::SameFieldValue(field->Value(), rows->Fields(i)->Value()))
                field->SetValue(rows->Fields(i)->Value());
        }
    }
    if (!TkqDataChecker::Check(GetEditor(),
                               TMethod<>(static_cast<TDomainObject *>(fresh.get()), &TDomainObject::Validate)))
        Abort();
    FPendingEvent = std::move(fresh);
    KeepPendingStarts();
}

void TEventViewDataSet::KeepPendingStarts()
{
    FPendingStarts.clear();
    TDataSet *row = GetDataSet();
    QList<int> edited;
    if (row->EditedFields(edited))
        for (int i : std::as_const(edited))
            FPendingStarts.append({i, row->EditStartValue(i)});
}

bool TEventViewDataSet::TakeRowEdits(TDataSet *ATarget, const QStringList &AExcept)
{
    TDataSet *row = GetDataSet();
    QList<int> edited;
    if (!row->EditedFields(edited))
        return false;
    QList<int> taken;
    for (int i : std::as_const(edited))
        if (ATarget->FindField(row->Fields(i)->FieldName()) != nullptr &&
            !AExcept.contains(row->Fields(i)->FieldName(), Qt::CaseInsensitive))
            taken << i;
    // The target was read from the file now: a field changed here and, since this row's edit began,
    // to something else there asks (all of a group of fields that holds one value).
    const QList<int> both = TSaveConflicts::ChangedInBoth(GetRowObject(), row, taken, ATarget);
    const TSaveConflictChoice choice = TSaveConflicts::Resolve(GetRowObject(), row, both);
    if (choice == TSaveConflictChoice::Cancel)
        Abort();
    if (ATarget->State() != TDataSetState::dsEdit)
        ATarget->Edit();
    // Only what this row changed: a field saved elsewhere since and not touched here keeps that save.
    for (int i = 0; i < row->FieldCount(); ++i)
    {
        const bool inBoth = both.contains(i);
        if (!taken.contains(i) && !inBoth)
            continue;
        if (inBoth && choice == TSaveConflictChoice::KeepStored)
            continue;
        TField *target = ATarget->FindField(row->Fields(i)->FieldName());
        if (!TDataSetUtils::SameFieldValue(target->Value(), row->Fields(i)->Value()))
            target->SetValue(row->Fields(i)->Value());
    }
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
    const QList<std::pair<int, QVariant>> starts = std::exchange(FPendingStarts, {});
    // The row is posted already: a save that fails (a full disk) leaves it in its edit again,
    // showing what was typed, so that leaving the row or saving again tries once more.
    const TScopeFail keepEdit([this, &starts] {
        TDataSet *row = GetDataSet();
        if (row->State() != TDataSetState::dsBrowse || starts.isEmpty())
            return;
        // Runs while the save's error unwinds: nothing may escape from here.
        try
        {
            row->Edit();
            for (const auto &[field, value] : starts)
                row->KeepOverStoredValue(field, value);
        }
        catch (...)
        {
        }
    });
    SetBeforePostEnabled(false);
    SetAfterPostEnabled(false);
    const auto restore = qScopeGuard([this] {
        SetBeforePostEnabled(true);
        SetAfterPostEnabled(true);
    });
    // The save's notification brings the stored values back into the row, placed at the
    // occurrence again.
    event->Save();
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
