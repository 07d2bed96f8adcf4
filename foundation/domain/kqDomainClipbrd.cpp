/*
 * Keeps one entry of stored domain objects per class name and pastes them back, copies as new
 * records and cuts as moves of the existing records. Copy and Cut store one clone at once.
 * CopyByIDs, CutByIDs and the *InBatches methods drive a TClipboardLoadJob, which loads rows by
 * key and hands one finished entry to Store only after its last batch. Paste and
 * TClipboardPasteJob both go through PasteRange, which pastes each index with PasteObject or
 * MoveRecord and, for a cut, marks it in Spent. The single instance sits in a function-local
 * unique_ptr that GetInstance creates and FreeInstance resets.
 */
#include "foundation/domain/kqDomainClipbrd.h"

#include "foundation/domain/kqDataMapperBase.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/domain/kqPreloadedRows.h"
#include "platform/system/ScopeExit.h"

namespace
{
// Function-local static holder, so the instance is created only on request and can be destroyed at
// a chosen point rather than at static teardown.
std::unique_ptr<TDomainClipboard> &Instance()
{
    static std::unique_ptr<TDomainClipboard> instance;
    return instance;
}

bool CheckDelete(TDomainObject *AObject, IDataEditor *AEditor)
{
    // The data checker runs ValidateDelete with AEditor; a false result makes every cut path
    // refuse the record.
    return TkqDataChecker::Check(AEditor, TMethod<>(AObject, &TDomainObject::ValidateDelete));
}
} // namespace

TDomainClipboard::TDomainClipboard() = default;
TDomainClipboard::~TDomainClipboard() = default;

TDomainClipboard *TDomainClipboard::GetInstance(bool ACreate)
{
    // With ACreate false and no instance yet, the result is nullptr and nothing is created.
    if (!Instance() && ACreate)
        Instance() = std::make_unique<TDomainClipboard>();
    return Instance().get();
}

void TDomainClipboard::FreeInstance()
{
    Instance().reset();
}

bool TDomainClipboard::HasData(const TDomainClass *ADomainClass) const
{
    KQ_ASSERT(ADomainClass != nullptr);
    // Any stored entry counts, including one with no objects, such as a CopyByIDs whose keys all
    // lost their records.
    return FItems.ContainsKey(ADomainClass->ClassName());
}

bool TDomainClipboard::HasCutData(const TDomainClass *ADomainClass) const
{
    KQ_ASSERT(ADomainClass != nullptr);
    const TEntry *entry = FItems.GetItem(ADomainClass->ClassName());
    // False for a copy entry, and false for a cut entry whose Spent flags are all true.
    return entry != nullptr && entry->Cut &&
           std::find(entry->Spent.begin(), entry->Spent.end(), false) != entry->Spent.end();
}

void TDomainClipboard::Store(const TDomainClass *ADomainClass, TEntry *AEntry)
{
    // Put replaces whatever the class held before. Callers release their unique_ptr into this
    // call, so the map holds the entry from then on.
    FItems.Put(ADomainClass->ClassName(), AEntry);
}

void TDomainClipboard::Copy(TDomainObject *AObject)
{
    KQ_ASSERT(AObject != nullptr);
    auto entry = std::make_unique<TEntry>();
    // A copy entry keeps Cut false and Spent empty; PasteRange reads Spent only when Cut is set.
    entry->Objects.push_back(AObject->Clone(false));
    Store(AObject->GetDomainClass(), entry.release());
}

namespace
{
// A job of the clipboard: its records are counted when it starts.
class TClipboardJob : public TBatchJobBase
{
public:
    // ATotal is fixed here, so Done() is measured against the number present when the job was
    // made.
    explicit TClipboardJob(int ATotal) : FTotal(ATotal)
    {
    }
    int Total() const override
    {
        return FTotal;
    }

private:
    int FTotal;
};
} // namespace

// The copy or cut of records by key in batches: each batch's records loaded together (and, for a
// cut, checked for whether they may be deleted); the clipboard takes them after the last batch.
class TClipboardLoadJob : public TClipboardJob
{
public:
    // The total is the number of keys. Keys whose records have gone still count toward it, because
    // RunBatch advances by keys, not by objects loaded.
    TClipboardLoadJob(TDomainClipboard *AClipboard, const TDomainClass *AClass, const QList<int> &AIDs, bool ACut,
                      IDataEditor *AEditor)
        : TClipboardJob(int(AIDs.size())), FClipboard(AClipboard), FClass(AClass), FIDs(AIDs), FCut(ACut),
          FEditor(AEditor)
    {
    }
    void RunBatch() override
    {
        // Calls after the job finished or was stopped do nothing.
        if (Finished())
            return;
        const int count = NextBatchCount();
        // The slice starts at Done(), so each batch depends on CountDone having advanced past the
        // previous one. LoadObjects leaves out keys without a record, so objects can be shorter
        // than count.
        std::vector<TDomainObjectPtr> objects = TDomainClipboard::LoadObjects(FClass, FIDs.mid(Done(), count));
        if (FCut)
            for (const TDomainObjectPtr &object : objects)
                if (!CheckDelete(object.get(), FEditor))
                {
                    // A refused delete stops the job with FEntry unstored. The clipboard keeps its
                    // earlier content, Stored() stays false, and the objects gathered so far are
                    // dropped with the job.
                    Stop();
                    return;
                }
        for (TDomainObjectPtr &object : objects)
            FEntry->Objects.push_back(std::move(object));
        // Counting keys rather than loaded objects lets a slice with missing records still bring
        // Done() up to Total().
        CountDone(count);
        // Every batch but the last returns here, leaving the entry with the job.
        if (Done() < Total())
            return;
        // Cut and Spent are set only once all keys are loaded, with one false flag per loaded
        // object. For example, 5 keys of which 4 still exist give Spent of size 4.
        FEntry->Cut = FCut;
        if (FCut)
            FEntry->Spent.assign(FEntry->Objects.size(), false);
        // release() hands the entry to the clipboard and leaves FEntry null, which is what
        // Stored() reports.
        FClipboard->Store(FClass, FEntry.release());
    }
    // Whether the clipboard took the records.
    bool Stored() const
    {
        // Null only after the last batch handed the entry to Store.
        return FEntry == nullptr;
    }

private:
    TDomainClipboard *FClipboard;
    const TDomainClass *FClass;
    QList<int> FIDs;
    bool FCut;
    IDataEditor *FEditor;
    // Created with the job and filled across all batches; it is handed over only once every key is
    // done.
    std::unique_ptr<TDomainClipboard::TEntry> FEntry = std::make_unique<TDomainClipboard::TEntry>();
};

std::unique_ptr<IBatchJob> TDomainClipboard::CopyInBatches(const TDomainClass *ADomainClass, const QList<int> &AIDs)
{
    KQ_ASSERT(ADomainClass != nullptr);
    // An empty key list gives no job, so callers must handle nullptr.
    if (AIDs.isEmpty())
        return nullptr;
    // No editor is given because a copy runs no delete check.
    return std::make_unique<TClipboardLoadJob>(this, ADomainClass, AIDs, false, nullptr);
}

std::unique_ptr<IBatchJob> TDomainClipboard::CutInBatches(const TDomainClass *ADomainClass, const QList<int> &AIDs,
                                                          IDataEditor *AEditor)
{
    KQ_ASSERT(ADomainClass != nullptr);
    if (AIDs.isEmpty())
        return nullptr;
    return std::make_unique<TClipboardLoadJob>(this, ADomainClass, AIDs, true, AEditor);
}

void TDomainClipboard::CopyByIDs(const TDomainClass *ADomainClass, const QList<int> &AIDs)
{
    KQ_ASSERT(ADomainClass != nullptr);
    if (AIDs.isEmpty())
        return;
    TClipboardLoadJob job(this, ADomainClass, AIDs, false, nullptr);
    // The batch size equals the key count, so the single RunBatch that follows is the last one and
    // stores the entry straight away.
    job.SetBatchSize(job.Total());
    job.RunBatch();
}

bool TDomainClipboard::Cut(TDomainObject *AObject, IDataEditor *AEditor)
{
    KQ_ASSERT(AObject != nullptr);
    // The check comes before anything is stored, so a refused cut leaves the previous entry
    // untouched.
    if (!CheckDelete(AObject, AEditor))
        return false;
    auto entry = std::make_unique<TEntry>();
    // A record that was never saved has no original to move: its paste saves it.
    entry->Objects.push_back(AObject->Clone(false));
    entry->Cut = true;
    // Objects and Spent stay index-aligned; PasteRange indexes both with the same i.
    entry->Spent.push_back(false);
    Store(AObject->GetDomainClass(), entry.release());
    return true;
}

bool TDomainClipboard::CutByIDs(const TDomainClass *ADomainClass, const QList<int> &AIDs, IDataEditor *AEditor)
{
    KQ_ASSERT(ADomainClass != nullptr);
    if (AIDs.isEmpty())
        return false;
    TClipboardLoadJob job(this, ADomainClass, AIDs, true, AEditor);
    job.SetBatchSize(job.Total());
    job.RunBatch();
    // False when an empty key list was given or a record refused deletion; in both cases the
    // clipboard is unchanged.
    return job.Stored();
}

bool TDomainClipboard::Paste(const TDomainClass *ADomainClass, IDataEditor *AEditor, const TPrepareMethod &AOnPrepare)
{
    KQ_ASSERT(ADomainClass != nullptr);
    const TEntry *entry = FItems.GetItem(ADomainClass->ClassName());
    // Nothing stored for the class: false, and nothing is saved.
    if (entry == nullptr)
        return false;
    const int count = int(entry->Objects.size());
    // Already-spent cut records also count in PasteRange's result. A cut whose remaining records
    // all paste therefore still returns true, even when some records went in an earlier paste.
    return PasteRange(ADomainClass, 0, count, AEditor, AOnPrepare) == count;
}

int TDomainClipboard::Count(const TDomainClass *ADomainClass) const
{
    KQ_ASSERT(ADomainClass != nullptr);
    const TEntry *entry = FItems.GetItem(ADomainClass->ClassName());
    // The count includes cut records already spent; only a fully spent cut has left the map.
    return entry == nullptr ? 0 : int(entry->Objects.size());
}

int TDomainClipboard::PasteRange(const TDomainClass *ADomainClass, int AFrom, int ACount, IDataEditor *AEditor,
                                 const TPrepareMethod &AOnPrepare)
{
    // No assertion here because callers check the class first. A missing entry pastes nothing.
    TEntry *entry = FItems.GetItem(ADomainClass->ClassName());
    if (entry == nullptr)
        return 0;
    // Copies are made from the stored objects, cut records moved as the file holds them: the
    // records' rows (those that still exist) are read together.
    const int to = qMin(AFrom + ACount, int(entry->Objects.size()));
    // The range is clamped to the stored size: AFrom 8 and ACount 5 over 10 objects give to = 10.
    // Only saved, unspent records supply keys, since objects with ID MinInt have no row to read.
    QList<int> keys;
    for (int i = AFrom; i < to; ++i)
        if (!(entry->Cut && entry->Spent[size_t(i)]) && entry->Objects[size_t(i)]->GetID() != MinInt)
            keys << entry->Objects[size_t(i)]->GetID();
    // Held until the function returns, so it spans every PasteObject and MoveRecord call in the
    // loop.
    const TPreloadedRows rows(ADomainClass, keys);
    int pasted = 0;
    // The size and null checks are repeated on each pass because entry is fetched again after
    // every paste and may have shrunk or gone.
    for (int i = AFrom; entry != nullptr && i < to && i < int(entry->Objects.size()); ++i)
    {
        if (entry->Cut)
        {
            if (!entry->Spent[size_t(i)])
            {
                TDomainObject *stored = entry->Objects[size_t(i)].get();
                // A cut object that was never saved (ID MinInt) has no record to move, so it is
                // pasted as a new record instead.
                const bool done = stored->GetID() == MinInt
                                      ? PasteObject(stored, AEditor, AOnPrepare)
                                      : MoveRecord(ADomainClass, stored->GetID(), AEditor, AOnPrepare);
                // A refusal leaves this flag and all later ones false, so a later paste starts
                // again from this record.
                if (!done)
                    break;
                // The flag is set only after success, so a failed move can be retried.
                entry->Spent[size_t(i)] = true;
            }
        }
        else if (!PasteObject(entry->Objects[size_t(i)].get(), AEditor, AOnPrepare))
            break;
        // Spent records reach this line too, so they count as pasted; Paste and the paste job rely
        // on the count covering the whole range.
        ++pasted;
        // A handler of the saves may have replaced the content.
        entry = FItems.GetItem(ADomainClass->ClassName());
    }
    // The cut is spent by its paste.
    if (entry != nullptr && entry->Cut &&
        std::find(entry->Spent.begin(), entry->Spent.end(), false) == entry->Spent.end())
        FItems.Remove(ADomainClass->ClassName());
    // Fewer than the range size when a record was refused, or when the entry shrank or vanished.
    return pasted;
}

bool TDomainClipboard::MoveRecord(const TDomainClass *ADomainClass, int AID, IDataEditor *AEditor,
                                  const TPrepareMethod &AOnPrepare)
{
    // The record as the file holds it now; one deleted since the cut is left where it is.
    TDomainObjectPtr record = ADomainClass->Create(AID, false);
    // A key no longer in the file comes back new; returning true lets PasteRange mark it spent and
    // move on.
    if (record->IsNew() || record->IsInRecycleBin())
        return true;
    // The prepare handler runs before validation, so its changes are the ones checked and saved.
    if (AOnPrepare)
        AOnPrepare(record.get());
    // A validation refusal returns false, which stops PasteRange with this record unspent.
    if (!TkqDataChecker::Check(AEditor, TMethod<>(record.get(), &TDomainObject::Validate)))
        return false;
    // Pasted where it already is (a page of all records), it stays as it is.
    if (record->GetModified())
        record->Save();
    // An unmodified record is not saved, yet still counts as moved.
    return true;
}

// The paste of a stored list in batches: each batch's saves (copies as new records, cut records
// moved as the file holds them) in one transaction, whose notifications go out when it commits.
class TClipboardPasteJob : public TClipboardJob
{
public:
    TClipboardPasteJob(TDomainClipboard *AClipboard, const TDomainClass *AClass, IDataEditor *AEditor,
                       const TDomainClipboard::TPrepareMethod &AOnPrepare, int ATotal)
        : TClipboardJob(ATotal), FClipboard(AClipboard), FClass(AClass), FEditor(AEditor), FOnPrepare(AOnPrepare)
    {
    }
    void RunBatch() override
    {
        // A stopped or finished job ignores further calls.
        if (Finished())
            return;
        const int count = NextBatchCount();
        // The transaction is begun on the connection reached through a mapper created for the
        // class.
        TkqConnectionBase *connection = TMapperRegistry::GetMapperClass(FClass)->Create()->GetConnection();
        connection->BeginTrans();
        // Rolls back only when the scope is left by an exception. A refusal inside PasteRange
        // returns normally, so the records pasted before it are committed.
        const TScopeFail rollback([&] { connection->RollbackTrans(); });
        // Done() is the start index into the stored objects, which assumes the entry was not
        // replaced since the job began.
        const int pasted = FClipboard->PasteRange(FClass, Done(), count, FEditor, FOnPrepare);
        connection->CommitTrans();
        // The job advances by what was actually pasted, then stops on a short batch. Records
        // committed by earlier batches stay.
        CountDone(pasted);
        if (pasted < count)
            Stop();
    }

private:
    TDomainClipboard *FClipboard;
    const TDomainClass *FClass;
    IDataEditor *FEditor;
    TDomainClipboard::TPrepareMethod FOnPrepare;
};

std::unique_ptr<IBatchJob> TDomainClipboard::PasteInBatches(const TDomainClass *ADomainClass, IDataEditor *AEditor,
                                                            const TPrepareMethod &AOnPrepare)
{
    KQ_ASSERT(ADomainClass != nullptr);
    const TEntry *entry = FItems.GetItem(ADomainClass->ClassName());
    if (entry == nullptr)
        return nullptr;
    // The total is taken from the current object count, spent cut records included, because
    // PasteRange counts those as pasted.
    return std::make_unique<TClipboardPasteJob>(this, ADomainClass, AEditor, AOnPrepare, int(entry->Objects.size()));
}

bool TDomainClipboard::PasteObject(TDomainObject *AStored, IDataEditor *AEditor, const TPrepareMethod &AOnPrepare)
{
    // The clone loses its key and is marked modified, so the save below writes it as a new record.
    TDomainObjectPtr copy = AStored->Clone(false);
    copy->ClearID();
    copy->SetModified(true);
    // The prepare handler sees the new record before the checker, as in MoveRecord.
    if (AOnPrepare)
        AOnPrepare(copy.get());
    if (!TkqDataChecker::Check(AEditor, TMethod<>(copy.get(), &TDomainObject::Validate)))
        return false;
    // A stored object that was never saved is simply saved. Otherwise the mapper's SaveCopyOf is
    // given the source key alongside the copy.
    const int storedID = AStored->GetID();
    if (storedID == MinInt)
        copy->Save();
    else
        TDataMapper::GetMapperSource(copy->GetDomainClass())->GetMapper()->SaveCopyOf(copy.get(), storedID);
    return true;
}

std::vector<TDomainObjectPtr> TDomainClipboard::LoadObjects(const TDomainClass *ADomainClass, const QList<int> &AIDs)
{
    KQ_ASSERT(ADomainClass != nullptr);
    std::vector<TDomainObjectPtr> objects;
    objects.reserve(size_t(AIDs.size()));
    // Keys go in slices of DefaultBatchSize, each read through one TPreloadedRows; for example,
    // 2.5 slices' worth of keys make three reads.
    for (int from = 0; from < AIDs.size(); from += IBatchJob::DefaultBatchSize)
    {
        const QList<int> keys = AIDs.mid(from, IBatchJob::DefaultBatchSize);
        const TPreloadedRows rows(ADomainClass, keys);
        for (int id : keys)
        {
            // A key with no row in the read is skipped, so no object is created for it.
            if (!rows.Contains(id))
                continue;
            TDomainObjectPtr object = ADomainClass->Create(id, false);
            // An object that comes back new has no stored record and is left out as well.
            if (object->IsNew())
                continue;
            // Details are loaded before the object is kept, so clipboard objects carry them when
            // pasted later.
            object->LoadDetails();
            objects.push_back(std::move(object));
        }
    }
    return objects;
}

void TDomainClipboard::Clear()
{
    // Removes every class's entry, unpasted cuts included.
    FItems.Clear();
}
