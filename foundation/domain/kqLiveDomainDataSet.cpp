#include "foundation/domain/kqLiveDomainDataSet.h"

#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/domain/kqSaveConflict.h"
#include "foundation/core/kqUtils.h"
#include "platform/system/ScopeExit.h"

#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// The user's pending edit of a list's stored row, refused or called off (取消) while changes saved
// elsewhere come in: it is taken off its row while they are applied (a row in an edit cannot
// change under it) and put back on it afterwards. The row then holds what the file holds in the
// fields not edited and the edited ones as typed, each still with what its edit started from, so
// that its save asks again about a field changed in both places.
class TPendingEditAside
{
public:
    explicit TPendingEditAside(TDataSet *ADataSet) : FDataSet(ADataSet)
    {
        if (FDataSet->State() != TDataSetState::dsEdit || !FDataSet->EditedFields(FFields))
            return;
        for (int field : std::as_const(FFields))
        {
            FStarted << FDataSet->EditStartValue(field);
            FTyped << FDataSet->Fields(field)->Value();
        }
        FBookmark = FDataSet->GetBookmark();
        FDataSet->Cancel();
        FActive = true;
    }
    // False when there was no such edit: the changes then leave the rows as they are.
    bool Active() const
    {
        return FActive;
    }
    void Restore(TDomainObject *ARow)
    {
        if (!FActive || FBookmark == NullBookmark || !FDataSet->BookmarkValid(FBookmark))
            return;
        FDataSet->GotoBookmark(FBookmark);
        ARow->BeginUpdate();
        const TScopeExit endUpdate([ARow] { ARow->EndUpdate(); });
        ARow->Edit();
        for (qsizetype k = 0; k < FFields.size(); ++k)
        {
            FDataSet->TakeStoredValue(FFields.at(k), FStarted.at(k));
            FDataSet->Fields(FFields.at(k))->SetValue(FTyped.at(k));
        }
        FDataSet->SetModified(true);
    }

private:
    TDataSet *FDataSet;
    QList<int> FFields;
    QVariantList FStarted;
    QVariantList FTyped;
    TBookmark FBookmark = NullBookmark;
    bool FActive = false;
};
} // namespace

TLiveDomainDataSet::TLiveDomainDataSet(const IDataSetSourcePtr &ASource, IDataEditor *AEditor,
                                       const TDomainClass *ADomainClass)
    : TDomainDataSet(ASource, ADomainClass), FEditor(AEditor)
{
    // Rows appended, rewritten or removed because of notifications must not reach the database.
    KQ_ASSERT(!GetDataSet()->IsAttached());
    TDataSet *dataSet = GetDataSet();
    FConnections[heBeforePost] = dataSet->BeforePost.Connect(this, &TLiveDomainDataSet::HandleBeforePost);
    FConnections[heBeforeDelete] = dataSet->BeforeDelete.Connect(this, &TLiveDomainDataSet::HandleBeforeDelete);
    FConnections[heBeforeScroll] = dataSet->BeforeScroll.Connect(this, &TLiveDomainDataSet::HandleBeforeScroll);
    FConnections[heAfterPost] = dataSet->AfterPost.Connect(this, &TLiveDomainDataSet::HandleAfterPost);
    FConnections[heAfterDelete] = dataSet->AfterDelete.Connect(this, &TLiveDomainDataSet::HandleAfterDelete);
    FConnections[heAfterScroll] = dataSet->AfterScroll.Connect(this, &TLiveDomainDataSet::HandleAfterScroll);
    UpdateReadOnly();
    RegisterObserver(true);
}

TLiveDomainDataSet::~TLiveDomainDataSet()
{
    if (FSaveOnDestroy)
    {
        // The editor window may already be gone: nothing is focused any more, but a refused save
        // is still told, so that the loss of the edit is not silent.
        FEditor = nullptr;
        try
        {
            // The last chance to keep the edit: a field also saved elsewhere cannot be left unsaved.
            const TSaveConflicts::TNoCancel lastChance;
            SaveIfModified();
        }
        catch (const EAbort &)
        {
        }
        catch (const Exception &e)
        {
            if (TkqDataChecker::GetShowMessageHook())
                TkqDataChecker::GetShowMessageHook()(e.Message());
        }
    }
    RegisterObserver(false);
    for (TConnection &connection : FConnections)
        connection.Disconnect();
}

void TLiveDomainDataSet::AddAfterScrollListener(const TMethod<TDataSet *> &AMethod)
{
    if (FScrollListeners.IndexOf(AMethod) < 0)
        FScrollListeners.Add(AMethod);
}

void TLiveDomainDataSet::RemoveAfterScrollListener(const TMethod<TDataSet *> &AMethod)
{
    FScrollListeners.Remove(AMethod);
}

void TLiveDomainDataSet::SetForceReadOnly(bool AValue)
{
    FForceReadOnly = AValue;
    UpdateReadOnly();
}

void TLiveDomainDataSet::UpdateReadOnly()
{
    const bool readOnly = (GetDataSet()->Bof() && GetDataSet()->Eof()) || FForceReadOnly;
    if (readOnly != FReadOnly)
        FReadOnly = readOnly;
}

bool TLiveDomainDataSet::IsEditing() const
{
    const TDataSetState state = GetDataSet()->State();
    return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
}

void TLiveDomainDataSet::PostIfEditing()
{
    if (IsEditing())
        GetDataSet()->Post();
}

bool TLiveDomainDataSet::ValidateCurrent(QString &AMessage)
{
    AMessage.clear();
    if (!IsEditing())
        return true;
    return TkqDataChecker::CheckSilently(FEditor, AMessage, TMethod<>(GetRowObject(), &TDomainObject::Validate));
}

void TLiveDomainDataSet::SaveChanges()
{
    SaveIfModified();
}

void TLiveDomainDataSet::SaveIfModified()
{
    TDomainObject *row = GetRowObject();
    if (!row->HasRecord())
        return;
    TPendingEditUtils::CommitActiveEdit();
    if (!row->GetModified())
        return;
    SaveEditedRow();
    PostSilently();
}

void TLiveDomainDataSet::SaveEditedRow()
{
    ValidateOrAbort();
    SaveRowObject();
}

void TLiveDomainDataSet::CommitPendingChanges()
{
    SaveIfModified();
}

void TLiveDomainDataSet::ValidateOrAbort()
{
    if (!TkqDataChecker::Check(FEditor, TMethod<>(GetRowObject(), &TDomainObject::Validate)))
        Abort();
}

void TLiveDomainDataSet::SaveRowObject()
{
    FOwnSave = true;
    SetBeforePostEnabled(false);
    SetAfterPostEnabled(false);
    const TScopeExit enablePost([this] {
        SetBeforePostEnabled(true);
        SetAfterPostEnabled(true);
    });
    // A failed save sends no notification; one that failed in an observer after the commit has
    // already been seen here. Either way no echo is pending any more.
    const TScopeFail noEcho([this] { FOwnSave = false; });
    GetRowObject()->Save();
}

void TLiveDomainDataSet::AppendRow(TDomainObject *AObject)
{
    KQ_ASSERT(AObject != nullptr);
    TDataSet *dataSet = GetDataSet();
    if (!CommitPendingRow())
        return;
    // Many rows appended together go back to the current row once, at their end.
    const bool oneOfMany = FAppendingMany > 0;
    if (oneOfMany && AppendsAsLoaded())
    {
        AppendAsLoaded(AObject->GetDataSet());
        FAppendedMany = true;
        return;
    }
    if (!oneOfMany)
        SaveBookmark();
    SetBeforePostEnabled(false);
    SetAfterPostEnabled(false);
    dataSet->DisableControls();
    TDomainObject *row = GetRowObject();
    row->BeginUpdate();
    auto restore = [&] {
        row->EndUpdate();
        if (!oneOfMany)
            RestoreBookmark();
        SetBeforePostEnabled(true);
        SetAfterPostEnabled(true);
        dataSet->EnableControls();
    };
    {
        const TScopeExit cleanup([&] { restore(); });
        dataSet->Append();
        TDataSetUtils::CopyFieldValues(AObject->GetDataSet(), dataSet);
        dataSet->Post();
        AfterRowChanged();
    }
    if (oneOfMany)
        FAppendedMany = true;
    else
        AfterAppendRow();
}

void TLiveDomainDataSet::AppendAsLoaded(const TDataSet *ASource, int ARow)
{
    TDataSet *dataSet = GetDataSet();
    const int count = dataSet->FieldCount();
    // The columns matched by name once for the rows of one table.
    const void *columnsOf = ASource->FieldDefs().constData();
    if (columnsOf != FAppendColumnsOf || int(FAppendColumns.size()) != count)
    {
        FAppendColumns.assign(size_t(count), -1);
        for (int i = 0; i < count; ++i)
            if (const TField *source = ASource->FindField(dataSet->Fields(i)->FieldName()))
                FAppendColumns[size_t(i)] = source->Index();
        FAppendColumnsOf = columnsOf;
    }
    QVector<QVariant> values(count);
    for (int i = 0; i < count; ++i)
    {
        const int column = FAppendColumns[size_t(i)];
        if (column < 0)
            continue;
        const QVariant value = ARow < 0 ? ASource->Fields(column)->Value() : ASource->ValueAt(ARow, column);
        if (!value.isNull())
            values[i] = dataSet->Fields(i)->ConvertValue(value);
    }
    dataSet->AppendLoadedRow(std::move(values), true);
}

bool TLiveDomainDataSet::AppendsAsLoaded() const
{
    return true;
}

bool TLiveDomainDataSet::TakesRows() const
{
    return false;
}

std::vector<bool> TLiveDomainDataSet::AcceptsRows(const TDataSet &ARows)
{
    return std::vector<bool>(size_t(ARows.RecordCount()), false);
}

void TLiveDomainDataSet::UpdateRow(TDomainObject *AObject)
{
    RewriteRow(AObject);
    AfterUpdateRow();
}

void TLiveDomainDataSet::RewriteRow(TDomainObject *AObject)
{
    KQ_ASSERT(AObject != nullptr);
    TDataSet *dataSet = GetDataSet();
    SetBeforePostEnabled(false);
    SetAfterPostEnabled(false);
    TDomainObject *row = GetRowObject();
    row->BeginUpdate();
    auto restore = [&] {
        row->EndUpdate();
        SetBeforePostEnabled(true);
        SetAfterPostEnabled(true);
    };
    {
        const TScopeExit cleanup([&] { restore(); });
        dataSet->Edit();
        TDataSetUtils::CopyFieldValues(AObject->GetDataSet(), dataSet);
        dataSet->Post();
        row->Changed();
        AfterRowChanged();
    }
}

void TLiveDomainDataSet::DeleteRow()
{
    SetBeforeDeleteEnabled(false);
    {
        const TScopeExit cleanup([&] { SetBeforeDeleteEnabled(true); });
        GetDataSet()->Delete();
    }
    AfterDeleteRow();
}

bool TLiveDomainDataSet::CommitPendingRow()
{
    if (!IsEditing())
        return true;
    if (!GetDataSet()->Modified())
    {
        // Nothing typed yet: leaving the edit loses nothing (an empty new row disappears).
        GetDataSet()->Cancel();
        return true;
    }
    // A change saved elsewhere must not post the user's pending row without saving it: the row is
    // checked and saved, and when it is refused (the message was shown) or called off it stays as
    // the user left it (BesidePendingEdit sets it aside while the change is applied).
    try
    {
        SaveIfModified();
    }
    catch (const EAbort &)
    {
        return false;
    }
    return true;
}

bool TLiveDomainDataSet::BesidePendingEdit(const std::function<void(bool ASetAside)> &AApply,
                                           const std::function<bool()> &ATakenInByEdit)
{
    if (CommitPendingRow())
    {
        AApply(false);
        return true;
    }
    if (ATakenInByEdit && ATakenInByEdit())
        return true;
    TPendingEditAside aside(GetDataSet());
    if (!aside.Active())
        return false;
    AApply(true);
    aside.Restore(GetRowObject());
    return true;
}

void TLiveDomainDataSet::PostSilently()
{
    if (!IsEditing())
        return;
    SetBeforePostEnabled(false);
    SetAfterPostEnabled(false);
    const TScopeExit cleanup([&] {
        SetBeforePostEnabled(true);
        SetAfterPostEnabled(true);
    });
    GetDataSet()->Post();
}

void TLiveDomainDataSet::CancelRow()
{
    TDomainObject *row = GetRowObject();
    const bool stored = IsEditing() && row->HasRecord() && !row->IsNew();
    const int id = row->GetID();
    if (IsEditing())
        GetDataSet()->Cancel();
    if (stored)
    {
        // The edit is given up: Cancel puts back what it started from, but a save of the record
        // elsewhere meanwhile (whose question was answered 取消 here) may have written other
        // values into the fields it had changed. The row shows what the file holds.
        const TDomainObjectPtr saved = GetDomainClass()->Create(id, false);
        if (saved->HasRecord() && !saved->IsNew() && IsAtID(id))
            UpdateRow(saved.get());
    }
    GetRowObject()->Changed();
}

void TLiveDomainDataSet::SetHookEnabled(THookedEvent AEvent, bool AValue)
{
    if (AValue)
    {
        KQ_ASSERT(FHookDisabled[AEvent] > 0);
        --FHookDisabled[AEvent];
    }
    else
        ++FHookDisabled[AEvent];
}

void TLiveDomainDataSet::SetEventsEnabled(bool AEnabled)
{
    for (int i = 0; i < heCount; ++i)
        SetHookEnabled(static_cast<THookedEvent>(i), AEnabled);
}

// Own handlers

void TLiveDomainDataSet::HandleBeforePost(TDataSet *)
{
    if (IsHookEnabled(heBeforePost))
        DoBeforePost();
}

void TLiveDomainDataSet::HandleAfterPost(TDataSet *)
{
    if (!IsHookEnabled(heAfterPost))
        return;
    DoAfterPost();
    UpdateReadOnly();
}

void TLiveDomainDataSet::HandleBeforeDelete(TDataSet *)
{
    if (!IsHookEnabled(heBeforeDelete))
        return;
    TDomainObject *row = GetRowObject();
    if (!TkqDataChecker::Check(FEditor, TMethod<>(row, &TDomainObject::ValidateDelete)))
        Abort();
    // Deleting a row that was never saved writes and tells nothing, so no echo is awaited.
    if (row->IsNew())
        return;
    FOwnDelete = true;
    const TScopeFail noEcho([this] { FOwnDelete = false; });
    row->Delete();
}

void TLiveDomainDataSet::HandleAfterDelete(TDataSet *)
{
    if (!IsHookEnabled(heAfterDelete))
        return;
    DoAfterDelete();
    UpdateReadOnly();
}

void TLiveDomainDataSet::HandleBeforeScroll(TDataSet *)
{
    if (!IsHookEnabled(heBeforeScroll))
        return;
    TDomainObject *row = GetRowObject();
    const bool pendingInDataSet = IsEditing() && GetDataSet()->Modified();
    if (!pendingInDataSet && row->HasRecord() && row->GetModified())
    {
        ValidateOrAbort();
        SaveRowObject();
    }
}

void TLiveDomainDataSet::HandleAfterScroll(TDataSet *ADataSet)
{
    if (!IsHookEnabled(heAfterScroll))
        return;
    UpdateReadOnly();
    FScrollListeners.Call(ADataSet);
}

// Notifications

bool TLiveDomainDataSet::IsOwnClass(TDomainObject *AObject) const
{
    return AObject != nullptr && AObject->GetDomainClass() == GetDomainClass();
}

void TLiveDomainDataSet::ObjectInserted(TDomainObject *AObject)
{
    if (!IsOwnClass(AObject))
        return;
    if (FOwnSave)
    {
        FOwnSave = false;
        TookIn(AObject->GetID());
        return;
    }
    // Where a pending edit can be neither saved nor set aside, the record gets no row now and is
    // not taken in: the list reads it when next shown.
    if (!AcceptsObject(AObject) || BesidePendingEdit([this, AObject](bool) { AppendRow(AObject); }))
        TookIn(AObject->GetID());
}

void TLiveDomainDataSet::ObjectChanged(TDomainObject *AObject)
{
    if (!IsOwnClass(AObject))
        return;
    if (FOwnSave)
    {
        FOwnSave = false;
        TookIn(AObject->GetID());
        return;
    }
    // The user's pending edit of this very record is saved after the other one (a field both
    // changed is settled on the way), and the row then shows what the file holds. When it stays
    // unsaved (refused, or called off), the row takes in the other save in the fields not edited.
    const bool samePending = IsEditing() && GetDataSet()->Modified() && IsAtID(AObject->GetID());
    BesidePendingEdit(
        [this, AObject, samePending](bool ASetAside) {
            if (samePending && !ASetAside)
                return;
            ApplyWithFilterOff(AObject, [this, AObject] {
                const bool accepted = AcceptsObject(AObject);
                const bool found = LocateObject(AObject);
                if (accepted && !found)
                    AppendRow(AObject);
                else if (accepted && found)
                    UpdateRow(AObject);
                else if (found)
                {
                    DeleteRow();
                    return true;
                }
                return false;
            });
            TookIn(AObject->GetID());
        },
        // A pending edit of this very record that stays takes the other save in itself (the fields
        // it did not edit); another record's save is applied beside it.
        [this, AObject, samePending] {
            if (!samePending || !IsEditing() || !IsAtID(AObject->GetID()))
                return false;
            TakeInNotEdited(AObject);
            return true;
        });
}

void TLiveDomainDataSet::TakeInNotEdited(TDomainObject *AObject)
{
    GetRowObject()->TakeInSavedElsewhere(AObject->GetDataSet());
}

void TLiveDomainDataSet::ObjectDeleted(TDomainObject *AObject)
{
    if (!IsOwnClass(AObject))
        return;
    // Not taken in (TookIn): a delete says the record left the lists of live records, not what
    // its row holds now (moved to the recycle bin, it belongs in that one's list).
    if (FOwnDelete)
    {
        FOwnDelete = false;
        return;
    }
    // The pending edit of this very record keeps its row when its save is refused or called off.
    BesidePendingEdit([this, AObject](bool ASetAside) {
        if (ASetAside && IsAtID(AObject->GetID()))
            return;
        ApplyWithFilterOff(AObject, [this, AObject] {
            if (!LocateObject(AObject))
                return false;
            DeleteRow();
            return true;
        });
    });
}

bool TLiveDomainDataSet::FollowsBatch(const TDomainBatch &ABatch) const
{
    if (ABatch.Class != GetDomainClass())
        return false;
    if (ABatch.Kind == TDomainBatch::bkDeleted)
        return true;
    if (ABatch.Kind == TDomainBatch::bkChanged)
        return !ABatch.Objects.empty() || (ABatch.RowsAlone() && TakesRows() && AppendsAsLoaded());
    // Told by rows alone: not the data set's own save, which it takes in as an object.
    return !ABatch.RowsAlone() || (TakesRows() && AppendsAsLoaded() && !FOwnSave);
}

void TLiveDomainDataSet::BatchWritten(const TDomainBatch &ABatch)
{
    if (ABatch.Class != GetDomainClass())
        return;
    if (ABatch.Kind == TDomainBatch::bkInserted)
    {
        if (ABatch.RowsAlone())
            InsertedRowsTogether(*ABatch.Rows, ABatch.MoreFollow);
        else
            InsertedTogether(ABatch.Objects, ABatch.MoreFollow);
        return;
    }
    if (ABatch.Kind == TDomainBatch::bkChanged && !ABatch.Objects.empty())
    {
        ChangedTogether(RecordsOf(ABatch.Objects));
        return;
    }
    if (ABatch.Kind == TDomainBatch::bkChanged && ABatch.RowsAlone())
    {
        ChangedTogether(RecordsOf(*ABatch.Rows));
        return;
    }
    const int pendingID = IsEditing() ? GetRowObject()->GetID() : MinInt;
    BesidePendingEdit([&](bool ASetAside) {
        QList<int> ids = ABatch.IDs;
        // The pending edit of one of them keeps its row when its save is refused or called off.
        if (ASetAside)
            ids.removeAll(pendingID);
        RemoveRowsOf(ids);
    });
}

void TLiveDomainDataSet::WithFilterOff(const std::function<void()> &AApply)
{
    TDataSet *dataSet = GetDataSet();
    dataSet->DisableControls();
    const TBookmark bookmark = dataSet->GetBookmark();
    const bool filtered = dataSet->Filtered();
    ++FApplyingChange;
    const TScopeExit restore([&] {
        --FApplyingChange;
        dataSet->SetFiltered(filtered);
        if (bookmark != NullBookmark && dataSet->BookmarkValid(bookmark))
            dataSet->GotoBookmark(bookmark);
        dataSet->EnableControls();
    });
    dataSet->SetFiltered(false);
    AApply();
}

QHash<int, int> TLiveDomainDataSet::RowsOfRecords(const QList<int> &AIDs)
{
    TDataSet *dataSet = GetDataSet();
    const int keyIndex = dataSet->FieldByName(GetDomainClass()->GetKeyFieldName())->Index();
    QHash<int, int> rowOf;
    rowOf.reserve(AIDs.size());
    bool allKnown = true;
    for (const int id : AIDs)
    {
        const auto known = FKeyRows.constFind(id);
        const int row = known != FKeyRows.constEnd() && dataSet->BookmarkValid(known.value())
                            ? dataSet->RowOfBookmark(known.value())
                            : -1;
        const QVariant key = row >= 0 ? dataSet->ValueAt(row, keyIndex) : QVariant();
        if (key.isNull() || key.toInt() != id)
        {
            allKnown = false;
            break;
        }
        rowOf.insert(id, row);
    }
    if (allKnown)
        return rowOf;
    rowOf.clear();
    for (const int id : AIDs)
        rowOf.insert(id, -1);
    FKeyRows.clear();
    FKeyRows.reserve(dataSet->RecordCount());
    for (int row = 0; row < dataSet->RecordCount(); ++row)
    {
        const QVariant key = dataSet->ValueAt(row, keyIndex);
        if (key.isNull())
            continue;
        FKeyRows.insert(key.toInt(), dataSet->BookmarkAt(row));
        if (const auto found = rowOf.find(key.toInt()); found != rowOf.end())
            found.value() = row;
    }
    return rowOf;
}

TLiveDomainDataSet::TChangedRecords TLiveDomainDataSet::RecordsOf(const std::vector<TDomainObject *> &AObjects)
{
    TChangedRecords records;
    records.IDs.reserve(qsizetype(AObjects.size()));
    for (const TDomainObject *object : AObjects)
        records.IDs << object->GetID();
    records.Accepted = [this, &AObjects] {
        std::vector<bool> accepted;
        accepted.reserve(AObjects.size());
        for (TDomainObject *object : AObjects)
            accepted.push_back(AcceptsObject(object));
        return accepted;
    };
    // Each row reached by its bookmark, in their order in the rows: rows near each other are read
    // whole together where the rows hold only their first values.
    records.Rewrite = [this, &AObjects](std::vector<std::pair<int, int>> ARewrites) {
        TDataSet *dataSet = GetDataSet();
        std::sort(ARewrites.begin(), ARewrites.end(),
                  [](const auto &ALeft, const auto &ARight) { return ALeft.first < ARight.first; });
        std::vector<TBookmark> bookmarks;
        bookmarks.reserve(ARewrites.size());
        for (const auto &[row, record] : ARewrites)
            bookmarks.push_back(dataSet->BookmarkAt(row));
        for (size_t i = 0; i < ARewrites.size(); ++i)
        {
            dataSet->GotoBookmark(bookmarks[i]);
            RewriteRow(AObjects[size_t(ARewrites[i].second)]);
        }
        return int(ARewrites.size());
    };
    records.Append = [this, &AObjects](int ARecord) { AppendRow(AObjects[size_t(ARecord)]); };
    return records;
}

TLiveDomainDataSet::TChangedRecords TLiveDomainDataSet::RecordsOf(const TDataSet &ARows)
{
    TChangedRecords records;
    const int keyIndex = ARows.FieldByName(GetDomainClass()->GetKeyFieldName())->Index();
    records.IDs.reserve(ARows.RecordCount());
    for (int row = 0; row < ARows.RecordCount(); ++row)
        records.IDs << ARows.ValueAt(row, keyIndex).toInt();
    records.Accepted = [this, &ARows] { return AcceptsRows(ARows); };
    // The rows take in the records where they stand, without the cursor on each.
    records.Rewrite = [this, &ARows](const std::vector<std::pair<int, int>> &ARewrites) {
        TDataSet *dataSet = GetDataSet();
        std::vector<std::pair<TBookmark, int>> rewrites;
        rewrites.reserve(ARewrites.size());
        for (const auto &[row, record] : ARewrites)
            rewrites.emplace_back(dataSet->BookmarkAt(row), record);
        return dataSet->RewriteRows(ARows, rewrites);
    };
    records.Append = [this, &ARows](int ARecord) {
        AppendAsLoaded(&ARows, ARecord);
        FAppendedMany = true;
    };
    return records;
}

void TLiveDomainDataSet::ChangedTogether(const TChangedRecords &ARecords)
{
    TDataSet *dataSet = GetDataSet();
    if (dataSet == nullptr || !dataSet->Active())
        return;
    // The user's pending edit of one of these records is saved after them: a field it changed that
    // they changed too is settled by the question on the way (TSaveConflicts), every other field
    // keeps both, and its row then shows what the file holds. When that save is refused or called
    // off (取消), its edit stays as typed and is set aside while the batch is applied: every row,
    // and that one's fields not edited, show what the file holds.
    const int pendingID = IsEditing() && dataSet->Modified() ? GetRowObject()->GetID() : MinInt;
    BesidePendingEdit([&](bool ASetAside) {
        QList<int> gone;
        std::vector<int> added;
        int rewritten = 0;
        // Rows filtered out follow too.
        WithFilterOff([&] {
            const std::vector<bool> accepted = ARecords.Accepted();
            // The rows of the records: where they were found before and still are, else found in
            // one pass over the rows (a command's batches find theirs without a pass each).
            const QHash<int, int> rowOf = RowsOfRecords(ARecords.IDs);
            std::vector<std::pair<int, int>> rewrites;
            for (int record = 0; record < int(ARecords.IDs.size()); ++record)
            {
                const int id = ARecords.IDs.at(record);
                const int row = rowOf.value(id, -1);
                const bool accepts = accepted[size_t(record)];
                // The pending edit's row, set aside, takes the file's values where it stays.
                if (id == pendingID && !(ASetAside && accepts && row >= 0))
                    continue;
                if (accepts && row >= 0)
                    rewrites.emplace_back(row, record);
                else if (accepts)
                    added.push_back(record);
                else if (row >= 0)
                    gone << id;
                if (!accepts || row >= 0)
                    TookIn(id);
            }
            rewritten = ARecords.Rewrite(rewrites);
        });
        if (rewritten > 0)
            AfterUpdateRow();
        if (!gone.isEmpty())
            RemoveRowsOf(gone);
        if (!added.empty())
            AppendPart(
                [&] {
                    for (const int record : added)
                    {
                        ARecords.Append(record);
                        TookIn(ARecords.IDs.at(record));
                    }
                },
                false);
        AfterChangeApplied();
    });
}

void TLiveDomainDataSet::InsertedTogether(const std::vector<TDomainObject *> &AObjects, bool AMoreFollow)
{
    TDataSet *dataSet = GetDataSet();
    const auto append = [&](bool) {
        AppendPart(
            [&] {
                for (TDomainObject *object : AObjects)
                    ObjectInserted(object);
            },
            AMoreFollow);
    };
    // Without an edit to save or set aside the records get no rows and are not taken in: the list
    // reads them when next shown.
    if (dataSet == nullptr || !BesidePendingEdit(append))
        EndInsertedPart(false, AMoreFollow);
}

void TLiveDomainDataSet::InsertedRowsTogether(const TDataSet &ARows, bool AMoreFollow)
{
    TDataSet *dataSet = GetDataSet();
    const auto append = [&](bool) {
        const std::vector<bool> accepted = AcceptsRows(ARows);
        const int keyIndex = ARows.FieldByName(GetDomainClass()->GetKeyFieldName())->Index();
        AppendPart(
            [&] {
                for (int row = 0; row < int(accepted.size()); ++row)
                {
                    if (accepted[size_t(row)])
                    {
                        AppendAsLoaded(&ARows, row);
                        FAppendedMany = true;
                    }
                    TookIn(ARows.ValueAt(row, keyIndex).toInt());
                }
            },
            AMoreFollow);
    };
    // Without an edit to save or set aside the rows stay; those not taken in make the list read
    // again when it is next shown.
    if (dataSet == nullptr || !dataSet->Active() || !BesidePendingEdit(append))
        EndInsertedPart(false, AMoreFollow);
}

void TLiveDomainDataSet::AppendPart(const std::function<void()> &AAppend, bool AMoreFollow)
{
    TDataSet *dataSet = GetDataSet();
    bool appended = false;
    {
        SaveBookmark();
        dataSet->DisableControls();
        ++FAppendingMany;
        const TScopeExit cleanup([&] {
            --FAppendingMany;
            FAppendColumnsOf = nullptr;
            appended = std::exchange(FAppendedMany, false);
            RestoreBookmark();
            dataSet->EnableControls();
        });
        AAppend();
    }
    EndInsertedPart(appended, AMoreFollow);
}

void TLiveDomainDataSet::EndInsertedPart(bool AAppended, bool AMoreFollow)
{
    // What follows appended rows is done once, after the last part of a run.
    FAppendOwed = FAppendOwed || AAppended;
    if (!AMoreFollow && std::exchange(FAppendOwed, false))
        AfterAppendRow();
}

void TLiveDomainDataSet::RemoveRowsOf(const QList<int> &AIDs)
{
    TDataSet *dataSet = GetDataSet();
    if (dataSet == nullptr || !dataSet->Active() || AIDs.isEmpty())
        return;
    const int keyIndex = dataSet->FieldByName(GetDomainClass()->GetKeyFieldName())->Index();
    const QSet<int> ids(AIDs.begin(), AIDs.end());
    int removed = 0;
    {
        ++FApplyingChange;
        const TScopeExit cleanup([this] { --FApplyingChange; });
        removed = dataSet->RemoveRows(
            keyIndex, [&ids](const QVariant &AKey) { return !AKey.isNull() && ids.contains(AKey.toInt()); });
    }
    if (removed > 0)
        AfterDeleteRow();
    AfterChangeApplied();
}

void TLiveDomainDataSet::TookIn(int AID)
{
    Q_UNUSED(AID);
}

// A change saved elsewhere is applied with filtering off, so that rows filtered out follow it too;
// afterwards the filter is back and the cursor returns to its row (unless that row was the one
// removed). AApply answers whether it removed the object's row.
void TLiveDomainDataSet::ApplyWithFilterOff(TDomainObject *AObject, const std::function<bool()> &AApply)
{
    {
        TDataSet *dataSet = GetDataSet();
        const bool wasAtObject = IsAtID(AObject->GetID());
        dataSet->DisableControls();
        const TBookmark bookmark = dataSet->GetBookmark();
        const bool filtered = dataSet->Filtered();
        bool removed = false;
        ++FApplyingChange;
        auto restore = [&] {
            --FApplyingChange;
            dataSet->SetFiltered(filtered);
            if (!(wasAtObject && removed) && bookmark != NullBookmark && dataSet->BookmarkValid(bookmark))
                dataSet->GotoBookmark(bookmark);
            dataSet->EnableControls();
        };
        const TScopeExit cleanup([&] { restore(); });
        dataSet->SetFiltered(false);
        removed = AApply();
    }
    AfterChangeApplied();
}

void TLiveDomainDataSet::AfterChangeApplied()
{
}

// Overridable steps

void TLiveDomainDataSet::AfterAppendRow()
{
}

void TLiveDomainDataSet::AfterUpdateRow()
{
}

void TLiveDomainDataSet::AfterDeleteRow()
{
}

void TLiveDomainDataSet::RegisterObserver(bool ARegister)
{
    auto *mgr = TDomainNotificationMgr::GetInstance();
    mgr->RegisterInsertedObserver(this, GetDomainClass(), ARegister);
    mgr->RegisterChangedObserver(this, GetDomainClass(), ARegister);
    mgr->RegisterDeletedObserver(this, GetDomainClass(), ARegister);
}

void TLiveDomainDataSet::DoBeforePost()
{
    ValidateOrAbort();
    SaveRowObject();
}

void TLiveDomainDataSet::DoAfterPost()
{
}

void TLiveDomainDataSet::DoAfterDelete()
{
}

bool TLiveDomainDataSet::AcceptsObject(TDomainObject *)
{
    return true;
}

void TLiveDomainDataSet::AfterRowChanged()
{
}
